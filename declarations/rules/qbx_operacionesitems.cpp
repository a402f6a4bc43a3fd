/*
 * Applies one change to many selected items, and derives texts, transport means and query lists
 * from items without changing them. Each bulk function wraps its change in a lambda and passes it
 * to enSeleccionados, which runs it on the item of each valid row index. The functions that take a
 * field enumerator go on to asignaTexto or asignaNumero, which choose the member to write. The
 * bulk functions return nothing, so a caller is not told which items were skipped. No state is
 * kept between calls.
 */
#include "qbx_operacionesitems.h"

#include "Globales_Clonas.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QSet>

#include <algorithm>

namespace qbx::declaraciones {

namespace {

// Runs the change on each selected item; rows outside the list are ignored.
template <typename F> void enSeleccionados(QList<TItemDec>& items, const QList<int>& filas, F cambio) {
    // Rows run in the order given, and a row listed twice is changed twice. That makes no
    // difference to the appends that first look for an existing entry, but joining text to a
    // description would join it twice. The change must not add or remove items, since it holds a
    // reference into the list.
    for (int f : filas) {
        if (f >= 0 && f < items.size())
            cambio(items[f]);
    }
}

// Writes the text exactly as received, so any trimming belongs to the caller. The switch has no
// default: a new enumerator needs its own case here, or the assignment does nothing.
void asignaTexto(TItemDec& item, TCampoTextoItem campo, const QString& texto) {
    switch (campo) {
    case TCampoTextoItem::paisOrigen:
        item.SetpaisOrigen(texto);
        break;
    case TCampoTextoItem::paisProcDestino:
        item.SetpaisProcDestino(texto);
        break;
    case TCampoTextoItem::paisAdquisicion:
        item.SetpaisAdquisicion(texto);
        break;
    case TCampoTextoItem::estadoMercancia:
        item.SetestadoMercancia(texto);
        break;
    case TCampoTextoItem::decACancelar:
        item.SetdecACancelar(texto);
        break;
    case TCampoTextoItem::uniComercial:
        item.SetuniComercial(texto);
        break;
    case TCampoTextoItem::Grupo:
        item.Grupo = texto;
        break;
    case TCampoTextoItem::comentario:
        item.Setcomentario(texto);
        break;
    case TCampoTextoItem::descripcion:
        item.Setdescripcion(texto);
        break;
    case TCampoTextoItem::cuotaArancelaria:
        item.SetcuotaArancelaria(texto);
        break;
    }
}

void asignaNumero(TItemDec& item, TCampoNumeroItem campo, double valor) {
    // The value is wrapped as present, so 0 is stored as a number of zero, which differs from a
    // field that is absent.
    const std::optional<TDouble> numero = TDouble{valor};
    switch (campo) {
    case TCampoNumeroItem::pesoBruto:
        item.SetpesoBruto(numero);
        break;
    case TCampoNumeroItem::pesoNeto:
        item.SetpesoNeto(numero);
        break;
    case TCampoNumeroItem::cantComercial:
        item.SetcantComercial(numero);
        break;
    case TCampoNumeroItem::cantEstadistica:
        item.SetcantEstadistica(numero);
        break;
    case TCampoNumeroItem::cantBultos:
        item.SetcantBultos(numero);
        break;
    }
}

// The value of the last entry of that code, empty when there is none.
QString ultimoValor(const QList<TInfoComp>& datos, QStringView codigo) {
    // Walks backwards so that the latest entry wins: with C145=A followed by C145=B the result is
    // B, where primerValor gives A. An entry found with an empty value gives the same result as no
    // entry.
    for (auto i = datos.crbegin(); i != datos.crend(); ++i) {
        if (i->codDatoComp == codigo)
            return i->valor;
    }
    return QString();
}

// The value of the first entry of that code, empty when there is none.
QString primerValor(const QList<TInfoComp>& datos, QStringView codigo) {
    for (const TInfoComp& i : datos) {
        if (i.codDatoComp == codigo)
            return i.valor;
    }
    return QString();
}

} // namespace

// ---- children of the items ----

void AgregaVentajaItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodVentaja) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // This test makes the call repeatable: a second run with the same code finds the advantage
        // and leaves the item alone.
        const bool tiene = std::any_of(item.Ventajas.cbegin(), item.Ventajas.cend(),
                                       [&](const TVentaja& v) { return v.codVentaja == ACodVentaja; });
        if (tiene)
            return;
        TVentaja ventaja;
        ventaja.SetcodVentaja(ACodVentaja);
        QList<TVentaja> ventajas = item.Ventajas;
        ventajas.append(ventaja);
        item.SetVentajas(std::move(ventajas));
    });
}

void AgregaDocumentoItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TDocumento& ADocumento) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Code and reference must both match. An item holding code X with reference 1 still
        // receives code X with reference 2.
        const bool tiene = std::any_of(item.Documentos.cbegin(), item.Documentos.cend(), [&](const TDocumento& d) {
            return d.codDocumento == ADocumento.codDocumento && d.referencia == ADocumento.referencia;
        });
        if (tiene)
            return;
        QList<TDocumento> documentos = item.Documentos;
        // The clone is made inside the lambda, one for each item that receives the document,
        // rather than one shared by all the rows.
        documentos.append(qbx::ClonaTDocumento(ADocumento));
        item.SetDocumentos(std::move(documentos));
    });
}

void AgregaDatoCompItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TInfoComp& AInfoComp) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Only the code is compared, so an entry with the same code and another value also blocks
        // the append.
        const bool tiene = std::any_of(item.InfoComp.cbegin(), item.InfoComp.cend(),
                                       [&](const TInfoComp& i) { return i.codDatoComp == AInfoComp.codDatoComp; });
        if (tiene)
            return;
        QList<TInfoComp> datos = item.InfoComp;
        datos.append(qbx::ClonaTInfoComp(AInfoComp));
        item.SetInfoComp(std::move(datos));
    });
}

void AsignaDatoAdicionalItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ANombre,
                              const QString& AValor) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // The helper returns the new text instead of editing its argument, so the result has to be
        // assigned back.
        item.DatosAdicionales = qbx::SetValorCampo(item.DatosAdicionales, ANombre, AValor);
    });
}

void AsignaEtiquetaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento,
                              const QString& ACodEtiqueta, const QString& AValor) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Iterating by non-const reference makes the edit land in the item's own documents; a copy
        // would lose it. An item without a document of that code stays as it was.
        for (TDocumento& d : item.Documentos) {
            if (d.codDocumento == ACodDocumento)
                d.Etiquetas = qbx::SetValorCampo(d.Etiquetas, ACodEtiqueta, AValor);
        }
    });
}

void EliminaVentajas(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodVentaja) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        item.Ventajas.removeIf([&](const TVentaja& v) { return v.codVentaja == ACodVentaja; });
    });
}

void EliminaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Matches by code alone, more widely than AgregaDocumentoItems: documents X/1 and X/2 can
        // be added separately but go together here.
        item.Documentos.removeIf([&](const TDocumento& d) { return d.codDocumento == ACodDocumento; });
    });
}

void EliminaDatosCompItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const TInfoComp& AInfoComp) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Only the code of AInfoComp is read; its value plays no part in choosing what goes.
        item.InfoComp.removeIf([&](const TInfoComp& i) { return i.codDatoComp == AInfoComp.codDatoComp; });
    });
}

void EliminaDatoAdicionalItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ANombre) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        item.DatosAdicionales = qbx::EliminaValorCampo(item.DatosAdicionales, ANombre);
    });
}

void EliminaEtiquetaDocumentos(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ACodDocumento,
                               const QString& ACodEtiqueta) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        for (TDocumento& d : item.Documentos) {
            if (d.codDocumento == ACodDocumento)
                d.Etiquetas = qbx::EliminaValorCampo(d.Etiquetas, ACodEtiqueta);
        }
    });
}

// ---- fields of the items ----

void AsignaTextoItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoTextoItem ACampo,
                      const QString& ATexto) {
    // Trimmed once before the walk, as the text is the same for all rows. A text of blanks becomes
    // empty and so empties the field.
    const QString texto = qbx::trimBlanks(ATexto);
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) { asignaTexto(item, ACampo, texto); });
}

void AsignaNumeroItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoNumeroItem ACampo, double AValor) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) { asignaNumero(item, ACampo, AValor); });
}

void PaisOrigenAItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoTextoItem ACampo) {
    // Copies the origin as the item holds it, without the trimming of AsignaTextoItems; an empty
    // origin empties the target field.
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) { asignaTexto(item, ACampo, item.paisOrigen); });
}

void PesoBrutoACantidadItems(QList<TItemDec>& AItems, const QList<int>& AFilas, TCampoNumeroItem ACampo) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // An item without a gross weight keeps its quantity, while a weight of 0 counts as present
        // and is copied.
        if (item.pesoBruto)
            asignaNumero(item, ACampo, item.pesoBruto->Valor);
    });
}

void AsignaUnidadEstadisticaItems(QList<TItemDec>& AItems, const QList<int>& AFilas,
                                  const std::function<QString(const QString&)>& AUnidadDe) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // Called once per selected row, repeated headings included, so a costly lookup should
        // remember its answers.
        const QString unidad = AUnidadDe(item.posArancelaria);
        if (!unidad.isEmpty())
            item.SetuniEstadistica(unidad);
    });
}

void AgregaTextoDescripcionItems(QList<TItemDec>& AItems, const QList<int>& AFilas, const QString& ATexto,
                                 bool AAlInicio) {
    enSeleccionados(AItems, AFilas, [&](TItemDec& item) {
        // The caller supplies any blank wanted: "ROJO" added to "AUTO" gives "ROJOAUTO" at the
        // start or "AUTOROJO" at the end.
        item.Setdescripcion(AAlInicio ? ATexto + item.descripcion : item.descripcion + ATexto);
    });
}

// ---- vehicles and transport means ----

QString DescripcionVehiculo(const TItemDec& AItem) {
    struct Parte {
        const char16_t* codigo;
        const char16_t* prefijo;
    };
    // The order of this table is the order of the parts in the description.
    static const Parte partes[] = {
        {u"C335", u"MARCA:"},  {u"C340", u"MODELO:"},     {u"C350", u"TIPO:"},        {u"C355", u"AÑO:"},
        {u"C345", u"COLOR:"},  {u"C185", u"CILINDRAJE:"}, {u"C190", u"COMBUSTIBLE:"}, {u"C145", u"MOTOR:"},
        {u"C155", u"CHASIS:"}, {u"C140", u"VIN:"},
    };
    QStringList textos;
    for (const Parte& p : partes) {
        const QString valor = ultimoValor(AItem.InfoComp, p.codigo);
        // An absent part is still appended as an empty text, so its separator remains: MARCA:X and
        // TIPO:Z without a C340 entry come out with two blanks between them. Trimming removes such
        // blanks only at the ends.
        textos.append(valor.isEmpty() ? QString() : QString::fromUtf16(p.prefijo) + valor);
    }
    return qbx::trimBlanks(AItem.descripcion + textos.join(u' '));
}

void CaracterizaDescripcionVehiculos(QList<TItemDec>& AItems, const QList<int>& AFilas) {
    // The current description is part of the input, so a second run adds the parts again after
    // those already there.
    enSeleccionados(AItems, AFilas, [](TItemDec& item) { item.Setdescripcion(DescripcionVehiculo(item)); });
}

TItemMedioTransporte MedioTransporteDeItem(const TItemDec& AItem, const QString& ATransportista) {
    TItemMedioTransporte medio;
    medio.Settransportista(qbx::trimBlanks(ATransportista));
    medio.nroEjesTransporte = 2;
    medio.nroEjesRemolque = 2;
    medio.SetpaisConductor(QStringLiteral("HN"));
    // One net weight fills all three fields: 1200 gives 1200 in each. Without it they keep the
    // values of a newly made TItemMedioTransporte.
    if (AItem.pesoNeto) {
        medio.pesoTransporteKg = AItem.pesoNeto->Valor;
        medio.pesoRemolqueKg = AItem.pesoNeto->Valor;
        medio.pesoBultos = AItem.pesoNeto->Valor;
    }
    // Takes the first entry of the code, while DescripcionVehiculo takes the last, so an item with
    // a repeated C145 can show different motors in the two results.
    medio.SetmotorTransporte(qbx::trimBlanks(primerValor(AItem.InfoComp, u"C145")));
    medio.SetchasisTransporte(qbx::trimBlanks(primerValor(AItem.InfoComp, u"C155")));
    if (AItem.cantBultos)
        medio.cantidadBultos = AItem.cantBultos->Valor;
    return medio;
}

// ---- what the downloads ask for ----

QStringList PosicionesArancelItems(const QList<TItemDec>& AItems) {
    QStringList posiciones;
    QSet<QString> vistas;
    for (const TItemDec& item : AItems) {
        // The set answers whether a heading was seen and the list keeps the order of first
        // appearance. Headings "0101", "871", "0101" give just "0101": "871" is too short and the
        // repeat is dropped.
        if (item.posArancelaria.length() > 3 && !vistas.contains(item.posArancelaria)) {
            vistas.insert(item.posArancelaria);
            posiciones.append(item.posArancelaria);
        }
    }
    return posiciones;
}

QStringList FiltrosPlacasMedios(const QList<TItemMedioTransporte>& AMedios) {
    QStringList filtros;
    for (const TItemMedioTransporte& m : AMedios) {
        // Trimming comes before the cut so that leading blanks do not use up the seven characters:
        // "  ABC1234567" gives "ABC1234". A shorter plate stays whole, and repeated plates are
        // kept.
        const QString placa = qbx::trimBlanks(m.matriculaTransporte);
        if (!placa.isEmpty())
            filtros.append(placa.left(7));
    }
    return filtros;
}

} // namespace qbx::declaraciones
