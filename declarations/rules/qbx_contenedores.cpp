/*
 * Builds declaration items from typed numbers or inventory lines, and fills container data from
 * descriptions. The typed list goes through the same splitter for validation and for generation,
 * so both see the same numbers; generation does not validate, so the caller must do that first.
 * The inventory path queries the service, parses its JSON, and turns a line into either row texts
 * or an item. Both kinds of item carry the number as a complementary datum whose code tells
 * container from chassis.
 */
#include "qbx_contenedores.h"

#include "qbx_checks.h"
#include "qbx_clienteservicio.h"
#include "qbx_dates.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_palabras.h"
#include "qbx_trim.h"

#include <algorithm>

namespace qbx::declaraciones {

namespace {

TInfoComp datoComp(QStringView codigo, const QString& valor) {
    TInfoComp info;
    info.SetcodDatoComp(codigo.toString());
    info.Setvalor(valor);
    return info;
}

// Wraps the number so that the optional is engaged: monto(0) is an amount of zero, not an absent
// one.
std::optional<TDouble> monto(double valor) {
    return TDouble{valor};
}

} // namespace

// "A1", a blank line and " B2 " give A1 and B2. Since blank lines are dropped, a position in the
// result is not a line number of the text.
QStringList NumerosDeLista(const QString& ALista) {
    QStringList numeros;
    for (const QString& linea : ALista.split(u'\n')) {
        const QString numero = trimBlanks(linea);
        if (!numero.isEmpty())
            numeros.append(numero);
    }
    return numeros;
}

bool EsNroContenedor(const QString& ANumero) {
    const QString numero = trimBlanks(ANumero);
    // The length is tested first, so the check-digit routine gets only 11-character texts.
    return numero.size() == 11 && ValidaNroContenedor(numero);
}

QStringList ValidaContenedores(const TListaContenedores& ALista) {
    QStringList errores;
    // Leaves before the list is read, so a chassis list passes whatever it holds, even when it is
    // empty.
    if (ALista.Tipo == TTipoContenedor::Chasis)
        return errores;
    for (const QString& numero : NumerosDeLista(ALista.Lista)) {
        if (!EsNroContenedor(numero))
            errores.append(QStringLiteral("Número de contenedor <") + numero + QStringLiteral("> invalido."));
    }
    return errores;
}

// An empty list gives no items. The type chooses the datum code only; the heading is the one in
// ALista, not the constant for that type.
QList<TItemDec> GeneraItemsContenedores(const TListaContenedores& ALista) {
    const QStringView codigo = ALista.Tipo == TTipoContenedor::Chasis ? kCodDatoChasis : kCodDatoContenedor;
    const QString posicion = trimBlanks(ALista.PosArancel);
    QList<TItemDec> items;
    for (const QString& numero : NumerosDeLista(ALista.Lista)) {
        TItemDec& item = items.emplace_back();
        // The size already counts the item just added, so the first gets 1.
        item.nroItem = qint32(items.size());
        item.SettipoItem(QStringLiteral("N"));
        item.SetposArancelaria(posicion);
        item.SetInfoComp({datoComp(codigo, numero)});
        item.SetcantBultos(monto(1));
        item.SetestadoMercancia(QStringLiteral("US"));
        item.SetuniComercial(QStringLiteral("15"));
        item.SetuniEstadistica(QStringLiteral("15"));
        // Written as an explicit zero, unlike the weights and quantities below, which stay absent
        // when not given.
        item.SetimporteOGastos(monto(0));
        // With description "VACIO" and number N1 this gives "VACIO N1", or plain "VACIO" when the
        // flag is off.
        item.Setdescripcion(ALista.IncluyeNumero ? ALista.Descripcion + u' ' + numero : ALista.Descripcion);
        // One figure serves for both gross and net: 2200 sets both to 2200. Zero or less leaves
        // both unset.
        if (ALista.Peso > 0) {
            item.SetpesoBruto(monto(ALista.Peso));
            item.SetpesoNeto(monto(ALista.Peso));
        }
        // Both quantities take the same figure, which agrees with the equal unit codes set above.
        if (ALista.Cantidad > 0) {
            item.SetcantComercial(monto(ALista.Cantidad));
            item.SetcantEstadistica(monto(ALista.Cantidad));
        }
    }
    return items;
}

// nroItem is not set here, so the caller has to number the item when it joins a list.
TItemDec CreaItemDeInventario(const TXItemInvCont& ALinea) {
    const bool chasis = ALinea.Tipo != 0;
    TItemDec item;
    item.SettipoItem(QStringLiteral("N"));
    item.SetposArancelaria((chasis ? kPosArancelChasis : kPosArancelContenedor).toString());
    item.SetInfoComp({datoComp(chasis ? kCodDatoChasis : kCodDatoContenedor, ALinea.Numero)});
    // With a first advantage present, grouping by advantage joins this item only to groups whose
    // first code is also "00" or that have none.
    TVentaja ventaja;
    ventaja.SetcodVentaja(QStringLiteral("00"));
    item.SetVentajas({ventaja});
    // The entry id and the item number come from the same line and must stay a pair, as the number
    // has meaning only within that entry.
    item.SetdecACancelar(ALinea.IdRegistroIn);
    item.nroItemACancelar = ALinea.NroItem;
    item.SetuniComercial(ALinea.uniComercial);
    item.SetuniEstadistica(ALinea.uniEstadistica);
    item.Setdescripcion(ALinea.descripcion);
    // Amounts the inventory leaves out stay absent on the item.
    if (ALinea.pesoNeto)
        item.SetpesoNeto(ALinea.pesoNeto);
    if (ALinea.pesoBruto)
        item.SetpesoBruto(ALinea.pesoBruto);
    if (ALinea.cantBultos)
        item.SetcantBultos(ALinea.cantBultos);
    if (ALinea.cantEstadistica)
        item.SetcantEstadistica(ALinea.cantEstadistica);
    if (ALinea.cantComercial)
        item.SetcantComercial(ALinea.cantComercial);
    if (ALinea.importeFOB)
        item.SetimporteFOB(ALinea.importeFOB);
    if (ALinea.importeFlete)
        item.SetimporteFlete(ALinea.importeFlete);
    if (ALinea.importeSeguro)
        item.SetimporteSeguro(ALinea.importeSeguro);
    if (ALinea.importeOGastos)
        item.SetimporteOGastos(ALinea.importeOGastos);
    item.SetpaisOrigen(ALinea.paisOrigen);
    item.SetpaisProcDestino(ALinea.paisProcDestino);
    item.SetpaisAdquisicion(ALinea.paisAdquisicion);
    item.SetestadoMercancia(ALinea.estadoMercancia);
    return item;
}

// The first valid word wins and later ones are ignored. A word of 11 characters with a wrong check
// digit is skipped, and the search goes on.
QString NroContenedorDeDescripcion(const QString& ADescripcion) {
    for (const QString& palabra : GeneraPalabras(ADescripcion, false, true)) {
        if (palabra.size() == 11 && ValidaNroContenedor(palabra))
            return palabra;
    }
    return {};
}

// Rows are zero-based positions in AItems, not item numbers. A row is listed even when the datum
// it gets equals the one it had.
QList<int> GeneraDatoCompContenedor(QList<TItemDec>& AItems) {
    QList<int> cambiadas;
    for (int fila = 0; fila < AItems.size(); ++fila) {
        TItemDec& item = AItems[fila];
        if (trimBlanks(item.descripcion).isEmpty())
            continue;
        QString numero = NroContenedorDeDescripcion(item.descripcion);
        // The placeholder also replaces a number already in the entry, so the datum follows the
        // description alone.
        if (numero.isEmpty())
            numero = kContenedorDesconocido.toString();
        // Finds the first entry with the container code; a further one with the same code would
        // keep its value.
        auto existente = std::find_if(item.InfoComp.begin(), item.InfoComp.end(),
                                      [](const TInfoComp& i) { return i.codDatoComp == kCodDatoContenedor; });
        if (existente != item.InfoComp.end()) {
            existente->Setvalor(numero);
        } else {
            // The new entry is added to a copy of the list, which then goes back through the
            // setter; the item's other data keep their order.
            QList<TInfoComp> datos = item.InfoComp;
            datos.append(datoComp(kCodDatoContenedor, numero));
            item.SetInfoComp(std::move(datos));
        }
        cambiadas.append(fila);
    }
    return cambiadas;
}

QStringList TextosFilaInventario(const TXItemInvCont& ALinea) {
    // Stays empty for a type other than 0 or 1, although CreaItemDeInventario would treat such a
    // line as a chassis.
    QString tipo;
    if (ALinea.Tipo == 0)
        tipo = QStringLiteral("CONTENEDOR");
    else if (ALinea.Tipo == 1)
        tipo = QStringLiteral("CHASIS");
    // The order is the column order of the row, so a text added or moved here shifts the columns
    // after it. The days are widened before qAbs so that the lowest 32-bit value also has a
    // positive counterpart; -5 shows as 5.
    return {tipo,
            ALinea.Numero,
            QString::number(ALinea.NroItem),
            ALinea.paisOrigen,
            ALinea.IdRegistroIn,
            ALinea.PreImpreso,
            FormateaFecha(false, ALinea.Ingreso),
            FormateaFecha(false, ALinea.Vencimiento),
            QString::number(qAbs(qint64(ALinea.Dias)))};
}

// Blank text is turned away before parsing, and a parse that throws a std::exception gives the
// same empty answer, so the caller cannot tell the two apart.
std::optional<TXInventarioCont> LeeInventario(const QString& AJson) {
    if (trimBlanks(AJson).isEmpty())
        return std::nullopt;
    try {
        return TXInventarioCont::FromJSON(AJson);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Fallo and an empty Respuesta are different outcomes: an unreadable answer leaves Respuesta empty
// with Fallo false, while an exception from the call sets Fallo and Error. Check Fallo first, then
// whether there is a Respuesta.
TResultadoInventario ConsultaInventarioContenedores(TdmGlobales& g, TDateTime AFechaIni, TDateTime AFechaFin) {
    TResultadoInventario r;
    try {
        // The session's fields belong to the UI thread: the record is filled there, for this
        // query alone.
        TXControlReg control;
        EnHiloPrincipal([&control, &g] { control = servicio::GetControlReg(g); });
        const std::unique_ptr<servicio::TXDataClient> cliente = servicio::ObtieneDataClient(g, 0);
        r.Respuesta = LeeInventario(cliente->ObtieneInventarioContenedores(control, AFechaIni, AFechaFin));
    } catch (const Error& e) {
        r.Fallo = true;
        r.Error = e.message();
    } catch (const std::exception& e) {
        r.Fallo = true;
        r.Error = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace qbx::declaraciones
