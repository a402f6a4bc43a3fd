/*
 * Walks two manifests side by side and writes a message for each difference it finds.
 * ComparaManifiestos hands a local message list to a Comparador, which compares the header first
 * and then pairs titles by number through recorre; a paired title does the same with its lines and
 * containers. The helpers for text, integers, dates and amounts decide equality and write both
 * values. A date that names no day may end the walk by exception, and the messages survive because
 * the list lives outside the Comparador.
 */
#include "Globales_ComparaMan.h"

#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_numbers.h"

#include <cmath>
#include <exception>

namespace qbx {

namespace {

const QString kDatoDuxel = QStringLiteral(" Dato DUXEL:");

// A value that cannot be compared or written (a date that names no day).
struct FalloComparacion : std::exception {
    const char* what() const noexcept override { return "manifest comparison failed"; }
};

// With duplicate keys the first element wins. The pointer leads into the list, which has to stay
// unchanged while it is used.
template <class T, class Key> const T* busca(const QList<T>& list, const Key& key, Key (*keyOf)(const T&)) {
    for (const T& element : list)
        if (keyOf(element) == key)
            return &element;
    return nullptr;
}

// The side with more elements is walked and looked up in the other; elements only on
// the side that is not walked are not reported.
template <class T, class Key, class FaltaLocal, class FaltaEnDuxel, class Par>
void recorre(const QList<T>& locales, const QList<T>& duxel, Key (*keyOf)(const T&), FaltaLocal faltaLocal,
             FaltaEnDuxel faltaEnDuxel, Par par) {
    // On equal sizes the local side is walked. Local titles 1 and 2 against 2 and 3 give a message
    // for 1 and a comparison of 2, and nothing for 3; with 4 added on the other side, that side is
    // walked and 3 and 4 are reported instead of 1.
    if (locales.size() < duxel.size()) {
        for (const T& d : duxel) {
            // The local element is passed first in both branches, whichever side is walked, so the
            // messages never swap the two values.
            if (const T* l = busca(locales, keyOf(d), keyOf))
                par(*l, d);
            else
                faltaLocal(d);
        }
    } else {
        for (const T& l : locales) {
            if (const T* d = busca(duxel, keyOf(l), keyOf))
                par(l, *d);
            else
                faltaEnDuxel(l);
        }
    }
}

QString nroTitulo(const TTitulo& t) {
    return t.nroTitulo;
}
qint32 nroLinea(const TLinea& l) {
    return l.nroLinea;
}
QString nroContenedor(const TContenedor& c) {
    return c.nroContenedor;
}

// Returns the day number without the time: 45000.25 and 45000.75 are the same day. The finite
// check is needed for NaN, which would pass both range tests because its comparisons are false.
double dia(TDateTime value) {
    if (!std::isfinite(value) || value < kMinTDateTime || value >= kMaxTDateTime)
        throw FalloComparacion();
    return std::trunc(value);
}

// Serves the message text only; monto decides equality on the unformatted values.
QString escribeMonto(const TDouble& value) {
    return FormateaDouble(2, 0, value.Valor);
}

class Comparador {
public:
    // Keeps a reference, so the list must outlive this object.
    explicit Comparador(QList<TMensajeError>& mensajes) : m_mensajes(mensajes) {}

    // Messages come out in walking order: the header first, then the titles as they stand in the
    // longer list.
    void compara(const TDatMan& l, const TDatMan& d) {
        caratula(l, d);
        recorre(
            l.Titulos, d.Titulos, &nroTitulo,
            [&](const TTitulo& t) {
                agrega(QStringLiteral("<CARATULA> Título ") + t.nroTitulo + QStringLiteral(" no existe localmente."));
            },
            [&](const TTitulo& t) {
                agrega(QStringLiteral("<CARATULA> Título ") + t.nroTitulo + QStringLiteral(" no existe en DUXEL."));
            },
            [&](const TTitulo& lt, const TTitulo& dt) { titulo(lt, dt); });
    }

private:
    // Every difference ends here. The additional reference is set to an empty text so that it goes
    // through its setter like the other two.
    void agrega(const QString& texto) {
        TMensajeError m;
        m.SetcodError(QStringLiteral("0000"));
        m.Setdescripcion(texto);
        m.SetrefAdicional(QString());
        m_mensajes.append(m);
    }

    // An exact comparison in which case and blanks count. A null and an empty QString are equal in
    // Qt, so they give no message.
    void texto(const QString& prefijo, const QString& l, const QString& d) {
        if (l != d)
            agrega(prefijo + l + kDatoDuxel + d);
    }

    // Takes 64 bits because it serves list sizes as well as 32-bit fields. Local 3 against 5 ends
    // the message with "Dato local:3 Dato DUXEL:5".
    void entero(const QString& prefijo, qint64 l, qint64 d) {
        if (l != d)
            agrega(prefijo + QString::number(l) + kDatoDuxel + QString::number(d));
    }

    // Both dates pass through dia before anything is written, so a bad date throws without leaving
    // half a message.
    void fecha(const QString& prefijo, TDateTime l, TDateTime d) {
        if (dia(l) != dia(d))
            agrega(prefijo + FormateaFecha(false, l) + kDatoDuxel + FormateaFecha(false, d));
    }

    // A date whose failure is ignored and adds no message.
    void fechaSinFallo(const QString& prefijo, TDateTime l, TDateTime d) {
        // Only this comparison is given up; the caller goes on with the next field. Other
        // exceptions still pass through.
        try {
            fecha(prefijo, l, d);
        } catch (const FalloComparacion&) {
        }
    }

    // Compared only when both sides hold an amount; when one side has none, the text
    // for that case is added, unless it is empty.
    void monto(const QString& prefijo, const QString& siFalta, const std::optional<TDouble>& l,
               const std::optional<TDouble>& d) {
        // When neither side has an amount, no branch applies and nothing is reported.
        if (l && d) {
            if (l->Valor != d->Valor)
                agrega(prefijo + escribeMonto(*l) + kDatoDuxel + escribeMonto(*d));
        } else if (l.has_value() != d.has_value() && !siFalta.isEmpty()) {
            agrega(siFalta);
        }
    }

    // The lambda wraps each label in the same sentence: "Aduana" becomes "<CARATULA> Aduana de
    // manifiestos no coinciden, Dato local:". The labels hold accented letters, so they are read
    // as UTF-8.
    void caratula(const TDatMan& l, const TDatMan& d) {
        auto t = [&](const char* texto_, const QString& lv, const QString& dv) {
            texto(QStringLiteral("<CARATULA> ") + QString::fromUtf8(texto_) +
                      QStringLiteral(" de manifiestos no coinciden, Dato local:"),
                  lv, dv);
        };
        t("Tipo", l.tipoManifiesto, d.tipoManifiesto);
        entero(QStringLiteral("<CARATULA> ID. Declarante de manifiestos no coinciden, Dato local:"), l.idDeclarante,
               d.idDeclarante);
        t("Aduana", l.aduana, d.aduana);
        t("Referencia externa", l.refExterna, d.refExterna);
        t("Transportista", l.transportista, d.transportista);
        // An unusable arrival or departure date does not stop the comparison, unlike the issue
        // date further down.
        fechaSinFallo(QStringLiteral("<CARATULA> Fecha arribo / partida de manifiestos no coinciden, Dato local:"),
                      l.fechaArvSalTrn, d.fechaArvSalTrn);
        t("Nacionalidad transporte", l.paisTrn, d.paisTrn);
        t("Matricula transporte", l.matriculaTrn, d.matriculaTrn);
        t("Número de vuelo", l.nroVueloTrn, d.nroVueloTrn);
        t("Nombre medio transporte", l.nomMedioTrn, d.nomMedioTrn);
        t("País de partida", l.paisPartidaTrn, d.paisPartidaTrn);
        t("País procedencia", l.paisProcedenciaTrn, d.paisProcedenciaTrn);
        t("País destino", l.paisDestinoTrn, d.paisDestinoTrn);
        t("Agente de navegación", l.agenteNavegacion, d.agenteNavegacion);
        t("Lugar de expedición", l.lugarExpedicion, d.lugarExpedicion);
        // A bad date on either side leaves by exception here: the rest of the header and all the
        // titles then go uncompared, and the closing message is what tells the user.
        fecha(QStringLiteral("<CARATULA> Fecha de expedición de manifiestos no coinciden, Dato local:"),
              l.fechaExpedicion, d.fechaExpedicion);
        t("Ind. desconsolidación", l.indDesconsolidacion, d.indDesconsolidacion);
        t("Manifiesto consolidado", l.manConsolidado, d.manConsolidado);
        t("Título consolidado", l.tituloConsolidado, d.tituloConsolidado);
        t("Tipo unidad transporte", l.tipoUnidadTrn, d.tipoUnidadTrn);
        t("Modelo transporte", l.modeloTrn, d.modeloTrn);
        t("Marca transporte", l.marcaTrn, d.marcaTrn);
        t("Matrícula remolque", l.matriculaRem, d.matriculaRem);
        // The count is a difference of its own: three titles against two give this message and
        // also one for each missing title that recorre finds.
        entero(QStringLiteral("<CARATULA> Cantidad de títulos de manifiestos no coinciden, Cantidad local:"),
               l.Titulos.size(), d.Titulos.size());
    }

    // The prefix leaves its last bracket open, and each remainder starts with the closing one:
    // title T1 gives "<TITULO><T1> Prefijo de títulos ...". A new text has to start with ">" as
    // well.
    void titulo(const TTitulo& l, const TTitulo& d) {
        const QString p = QStringLiteral("<TITULO><") + l.nroTitulo;
        auto t = [&](const char* resto, const QString& lv, const QString& dv) {
            texto(p + QString::fromUtf8(resto), lv, dv);
        };
        t("> Prefijo de títulos no coinciden, Dato local:", l.prefijo, d.prefijo);
        // A title with an unusable shipping date is still compared in its other fields.
        fechaSinFallo(p + QStringLiteral("> Fecha embarque de títulos no coinciden, Dato local:"), l.fechaEmbarque,
                      d.fechaEmbarque);
        t("> Indicador transbordo de títulos no coinciden, Dato local:", l.indTrasbordo, d.indTrasbordo);
        t("> Indicador consolidación de títulos no coinciden, Dato local:", l.indConsolidado, d.indConsolidado);
        t("> Indicador transito de títulos no coinciden, Dato local:", l.indTransito, d.indTransito);
        t("> Nombre del proveedor de títulos no coinciden, Dato local:", l.nomExpedidor, d.nomExpedidor);
        t("> Nombre consignatario de títulos no coinciden, Dato local:", l.nomConsignatario, d.nomConsignatario);
        t("> Notificar de títulos no coinciden, Dato local:", l.aNotificar, d.aNotificar);
        // The second text is used when one side has no amount, so it ends before the part that
        // would introduce the values.
        monto(p + QStringLiteral("> Importe flete de títulos no coinciden, Dato local:"),
              p + QStringLiteral("> Importe flete de títulos no coinciden"), l.importeFlete, d.importeFlete);
        // The empty second text means that a FOB value held by one side only is not reported.
        monto(p + QStringLiteral("> Valor FOB de títulos no coinciden, Dato local:"), QString(), l.valorFOB,
              d.valorFOB);
        monto(p + QStringLiteral("> Importe gastos de títulos no coinciden, Dato local:"),
              p + QStringLiteral("> Importe gastos de títulos no coinciden"), l.importeOGastos, d.importeOGastos);
        monto(p + QStringLiteral("> Monto seguro Courier de títulos no coinciden, Dato local:"),
              p + QStringLiteral("> Monto seguro Courier de títulos no coinciden"), l.MontoSeguroCou, d.MontoSeguroCou);
        t("> Indicador fraccionado no coinciden, Dato local:", l.indFraccionado, d.indFraccionado);
        t("> Indicador ultima fracción no coinciden, Dato local:", l.indUltimaFraccion, d.indUltimaFraccion);
        t("> Manifiesto fraccionado no coinciden, Dato local:", l.manFracionado, d.manFracionado);
        t("> RTN exportador no coinciden, Dato local:", l.rucExportador, d.rucExportador);
        t("> Indicador máster Courier no coinciden, Dato local:", l.indTitMasterCou, d.indTitMasterCou);
        t("> Categoria envio Courier no coinciden, Dato local:", l.CategoriaEnvioCou, d.CategoriaEnvioCou);

        const QString pl = p + QStringLiteral("><LINEA><");
        // The longer side is chosen anew for this pair of lists, so lines may be walked locally
        // while the titles were walked on the other side.
        recorre(
            l.Lineas, d.Lineas, &nroLinea,
            [&](const TLinea& x) {
                agrega(pl + QString::number(x.nroLinea) + QStringLiteral("> no existe localmente"));
            },
            [&](const TLinea& x) { agrega(pl + QString::number(x.nroLinea) + QStringLiteral("> no existe en DUXEL")); },
            [&](const TLinea& ll, const TLinea& dl) { linea(pl + QString::number(ll.nroLinea), ll, dl); });

        // Containers follow the pattern of the lines, with the container number as key.
        const QString pc = p + QStringLiteral("><CONTENEDOR><");
        recorre(
            l.Contenedores, d.Contenedores, &nroContenedor,
            [&](const TContenedor& x) { agrega(pc + x.nroContenedor + QStringLiteral("> no existe localmente")); },
            [&](const TContenedor& x) { agrega(pc + x.nroContenedor + QStringLiteral("> no existe en DUXEL")); },
            [&](const TContenedor& lc, const TContenedor& dc) { contenedor(pc + lc.nroContenedor, lc, dc); });
    }

    // The prefix arrives with the line number in an open bracket, which each text below closes.
    void linea(const QString& p, const TLinea& l, const TLinea& d) {
        texto(p + QStringLiteral("> Clase bulto de lineas no coinciden, Dato local:"), l.claseBulto, d.claseBulto);
        entero(p + QStringLiteral("> Cantidad total de lineas no coinciden, Dato local:"), l.cantidad, d.cantidad);
        entero(p + QStringLiteral("> Cantidad parcial de lineas no coinciden, Dato local:"), l.cantidadParcial,
               d.cantidadParcial);
        texto(p + QStringLiteral("> Estado mercancía de lineas no coinciden, Dato local:"), l.estadoMercancia,
              d.estadoMercancia);
        texto(p + QStringLiteral("> Manipuleo especial de lineas no coinciden, Dato local:"), l.manipuleoEsp,
              d.manipuleoEsp);
        // Weight and volume are optional, so each has a text for the case of one side lacking it.
        monto(p + QStringLiteral("> Peso bruto de lineas no coinciden, Dato local:"),
              p + QStringLiteral("> Peso bruto de lineas no coinciden"), l.pesoBruto, d.pesoBruto);
        monto(p + QStringLiteral("> Volumen de lineas no coinciden, Dato local:"),
              p + QStringLiteral("> Volumen de lineas no coinciden, Dato local"), l.volumen, d.volumen);
    }

    // The container number needs no comparison, since the two were paired by it.
    void contenedor(const QString& p, const TContenedor& l, const TContenedor& d) {
        texto(p + QStringLiteral("> Indicador vacío no coinciden, Dato local:"), l.indicadorVacio, d.indicadorVacio);
        texto(p + QStringLiteral("> Dimensiónes no coinciden, Dato local:"), l.dimensiones, d.dimensiones);
        texto(p + QStringLiteral("> Tipo de carga no coinciden, Dato local:"), l.tipoCarga, d.tipoCarga);
        texto(p + QStringLiteral("> Precintos no coinciden, Dato local:"), l.nroPrecinto, d.nroPrecinto);
    }

    QList<TMensajeError>& m_mensajes;
};

} // namespace

QString TextoComparacionIncompleta() {
    return QStringLiteral("<CARATULA> No se pudo completar la comparación de manifiestos; "
                          "la lista de diferencias puede estar incompleta.");
}

// The null test comes before any work, so the answer is not touched without two manifests.
void ComparaManifiestos(const TDatMan* DatManLocal, const TDatMan* DatManDUXEL, TRespuestaMan& RespuestaMan) {
    if (!DatManLocal || !DatManDUXEL)
        return;
    // Collected in a local list, so what was found before an exception is kept and the answer
    // changes only at the end.
    QList<TMensajeError> mensajes;
    // A failure must not read as agreement: what was found so far stays, and the last
    // message says that the list may be incomplete.
    bool completa = true;
    // The handler takes any exception, not only the one for dates, so none from the comparison
    // itself reaches the caller.
    try {
        Comparador(mensajes).compara(*DatManLocal, *DatManDUXEL);
    } catch (...) {
        completa = false;
    }
    // This message makes the list non-empty, so even a failure before the first difference reaches
    // the answer.
    if (!completa) {
        TMensajeError m;
        m.SetcodError(QStringLiteral("0000"));
        m.Setdescripcion(TextoComparacionIncompleta());
        m.SetrefAdicional(QString());
        mensajes.append(m);
    }
    // Leaving here keeps an error block that the answer already had.
    if (mensajes.isEmpty())
        return;
    // The block is built anew rather than extended: messages that the answer held before are
    // replaced.
    TDatErr datErr;
    datErr.SetMensages(std::move(mensajes));
    RespuestaMan.SetDatErr(std::move(datErr));
}

} // namespace qbx
