// The lines of the printable form: each item's description, duty and amounts, its vehicle data,
// the blank and separator lines of the printed layout, and the totals line.

#include "dm_PluvexDec_Poliza.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_amounts.h"
#include "qbx_checks.h"
#include "qbx_logger.h"
#include "qbx_palabras.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// The printed form has room for twelve lines; the totals line closes them.
constexpr int kLineasFormulario = 12;
// Written only when the item lines reach twelve or more; the totals line of a shorter, padded form
// carries no text.
const QString kTotales = QStringLiteral("T O T A L E S");

// The complementary data of an item that describe a vehicle.
const QString kInfoVIN = QStringLiteral("C140");
const QString kInfoMotor = QStringLiteral("C145");
const QString kInfoChasis = QStringLiteral("C155");
const QString kInfoCilindraje = QStringLiteral("C185");
const QString kInfoCombustible = QStringLiteral("C190");

// The settings of the global module that shape the lines, read once per build.
struct AjustesLineas {
    bool LineaEntrePartidas = false;
    bool ImprimeLineaGrisPoliza = false;
    bool NoIncluirItemsMateriaPrima = false;
    // Used only when CreaItemsPoliza is asked to re-wrap; DivideDescripcion takes zero or a
    // negative value as 1.
    int MaxLenDescItemPoliza = 0;
    // Chooses between two places for the vehicle data: true writes it into the description, false
    // gives it lines of its own.
    bool OptPolizaVeh = false;
    bool IncluirVIN = false, IncluirCHASIS = false, IncluirMOTOR = false, IncluirCOMB = false, IncluirCILIN = false;
    // Labels set before their value, except that DescripcionConVehiculo puts TxtCILIN after it.
    QString TxtVIN, TxtCHASIS, TxtMOTOR, TxtCOMB, TxtCILIN;
    QString txtPolizaLIB;
    // Turns the -1 that marks a missing duty amount into 0, for declarations that are not in
    // transit.
    bool CeroTotDerechos = false;
    // Wins over UsarDescUniEnItems when both are on.
    bool UsarUniCarEnItems = false;
    bool UsarDescUniEnItems = false;

    // Throws std::logic_error when the global module does not exist. CreaItemsPoliza does not
    // catch it, so it reaches the caller.
    static AjustesLineas desdeGlobales() {
        if (!dmGlobales)
            throw std::logic_error("TdmGlobales no existe");
        const TdmGlobales& g = *dmGlobales;
        AjustesLineas a;
        a.LineaEntrePartidas = g.LineaEntrePartidas;
        a.ImprimeLineaGrisPoliza = g.ImprimeLineaGrisPoliza;
        a.NoIncluirItemsMateriaPrima = g.NoIncluirItemsMateriaPrima;
        a.MaxLenDescItemPoliza = g.MaxLenDescItemPoliza;
        a.OptPolizaVeh = g.OptPolizaVeh;
        a.IncluirVIN = g.IncluirVIN;
        a.IncluirCHASIS = g.IncluirCHASIS;
        a.IncluirMOTOR = g.IncluirMOTOR;
        a.IncluirCOMB = g.IncluirCOMB;
        a.IncluirCILIN = g.IncluirCILIN;
        a.TxtVIN = g.TxtVIN;
        a.TxtCHASIS = g.TxtCHASIS;
        a.TxtMOTOR = g.TxtMOTOR;
        a.TxtCOMB = g.TxtCOMB;
        a.TxtCILIN = g.TxtCILIN;
        a.txtPolizaLIB = g.txtPolizaLIB;
        a.CeroTotDerechos = g.CeroTotDerechos;
        a.UsarUniCarEnItems = g.UsarUniCarEnItems;
        a.UsarDescUniEnItems = g.UsarDescUniEnItems;
        return a;
    }
};

// The value of the first complementary datum of that code; empty when there is none.
QString BuscaInfoComp(const QString& codigo, const QList<TInfoComp>& infoComp) {
    // The first match ends the search even when its value is empty; a later datum with the same
    // code is not looked at.
    for (const TInfoComp& i : infoComp)
        if (i.codDatoComp == codigo)
            return i.valor;
    return {};
}

// The description wrapped to lines of at most `maximo` characters; a longer word is cut into
// pieces of that length, each on a line of its own.
QStringList DivideDescripcion(const QString& texto, int maximo) {
    // A non-positive maximum would never finish cutting a word.
    maximo = std::max(maximo, 1);
    // Words gather in pendiente until the next one would not fit: with a maximum of 10, "CAJA DE
    // TORNILLOS" gives "CAJA DE" and "TORNILLOS".
    QStringList lineas;
    QString pendiente;
    auto cierra = [&] {
        if (!pendiente.isEmpty())
            lineas << qbx::trimBlanks(pendiente);
        pendiente.clear();
    };
    // The text's own line breaks become blanks, so only the wrapping decides where lines end. The
    // pattern tries \r\n first; otherwise that pair would count as two breaks.
    const QString unido = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).join(QLatin1Char(' '));
    for (const QString& palabraLeida : qbx::GeneraPalabras(unido, true, false)) {
        QString palabra = qbx::trimBlanks(palabraLeida);
        if (palabra.isEmpty())
            continue;
        if (palabra.size() > maximo) {
            cierra();
            // Each pass takes up to maximo characters off the front: a word of 13 with a maximum
            // of 10 leaves pieces of 10 and 3. Nothing is pending afterwards, so the next word
            // does not join the last piece.
            while (!palabra.isEmpty()) {
                lineas << qbx::trimBlanks(palabra.left(maximo));
                palabra = qbx::trimBlanks(palabra.mid(maximo));
            }
        } else if (pendiente.size() + 1 + palabra.size() > maximo) {
            // The test counts a joining blank even when nothing is pending, so a word of exactly
            // maximo characters also lands here (0 + 1 + 10 > 10). Closing then adds nothing and
            // the word simply starts the line.
            cierra();
            pendiente = palabra;
        } else {
            pendiente = pendiente.isEmpty() ? palabra : pendiente + QLatin1Char(' ') + palabra;
        }
    }
    cierra();
    return lineas;
}

// The text's own lines, as a string list takes them: a last line break adds no empty line.
QStringList LineasDeTexto(const QString& texto) {
    // Splitting an empty text would give one empty line; returning none lets CreaItemsPoliza skip
    // the item.
    if (texto.isEmpty())
        return {};
    QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // "A\nB\n" splits into "A", "B" and an empty piece, which is dropped. A text that is a single
    // line break still keeps one empty line.
    if (lineas.size() > 1 && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// The duty rate text and amount of an item from its tax lines: the first "DAI" line with a rate
// or an amount, else the settings' text for goods without duty and no amount (-1).
void TextoGravamen(const QList<TItemTribDec>& tributos, const QString& textoLibre, QString& gravamen, double& importe) {
    gravamen = textoLibre;
    importe = -1.0;
    for (const TItemTribDec& t : tributos) {
        if (t.concepto != u"DAI")
            continue;
        if (t.tasa != 0 || t.importe != 0) {
            // The cast drops decimals, so a rate of 7.5 prints as "7%".
            gravamen = QString::number(static_cast<qint64>(t.tasa)) + QLatin1Char('%');
            importe = t.importe;
        }
        // The first "DAI" line settles the result: if its rate and amount are both zero the
        // defaults stay, and later lines are not read.
        return;
    }
}

double valor(const std::optional<TDouble>& d) {
    return d ? d->Valor : 0.0;
}

// Appends lines and, unless grey lines print between them, a blank separator after every second
// line; the count runs across items.
class ArmadorLineas {
public:
    ArmadorLineas(const AjustesLineas& ajustes, int anioId, int nroId)
        : m_ajustes(ajustes), m_anioId(anioId), m_nroId(nroId) {}

    void agrega(const TItemPoliza& linea, int nroItem) {
        m_lineas.append(linea);
        ++m_contador;
        // With grey lines off, four lines come out as 1, 2, blank, 3, 4, blank. The separator is
        // appended directly, not through agrega, so it does not count as a line itself.
        if (m_contador == 2 && !m_ajustes.ImprimeLineaGrisPoliza) {
            m_lineas.append(lineaSimple(nroItem, QString()));
            m_contador = 0;
            m_separador = true;
        } else {
            m_separador = false;
        }
    }

    // A line that only carries a text (or nothing) under an item.
    TItemPoliza lineaSimple(int nroItem, const QString& texto) const {
        // Pda is not set here: CreaItemsPoliza gives it to an item's first line only, and
        // AgregaTotales uses it to find the lines to sum.
        TItemPoliza l;
        l.NroLinea = nroItem;
        l.Descripcion = texto;
        return l;
    }

    TItemPoliza lineaTexto(int nroItem, const QString& texto) const {
        TItemPoliza l = lineaSimple(nroItem, texto);
        l.AnioId = m_anioId;
        l.NroId = m_nroId;
        return l;
    }

    // Tells whether the last agrega ended with a separator, so that the caller does not add
    // another blank line after it.
    bool ultimaFueSeparador() const { return m_separador; }
    // Gives out the list itself, which CreaItemsPoliza moves from; add no lines after that.
    QList<TItemPoliza>& lineas() { return m_lineas; }

private:
    // Held by reference, so the settings must outlive the builder.
    const AjustesLineas& m_ajustes;
    int m_anioId;
    int m_nroId;
    QList<TItemPoliza> m_lineas;
    int m_contador = 0;
    bool m_separador = false;
};

// The vehicle data of an item as lines of their own, under its description.
void AgregaLineasVehiculo(ArmadorLineas& armador, const AjustesLineas& a, const TItemDec& item) {
    const int nro = item.nroItem;
    const QString vin = BuscaInfoComp(kInfoVIN, item.InfoComp);
    const QString chasis = BuscaInfoComp(kInfoChasis, item.InfoComp);
    const QString motor = BuscaInfoComp(kInfoMotor, item.InfoComp);
    const QString combustible = BuscaInfoComp(kInfoCombustible, item.InfoComp);
    const QString cilindraje = BuscaInfoComp(kInfoCilindraje, item.InfoComp);
    const bool conCombustible = !combustible.isEmpty() && a.IncluirCOMB;
    const QString textoCombustible = QLatin1Char(' ') + a.TxtCOMB + combustible;
    auto embarque = [&] {
        QString t = QStringLiteral("EMB:") + item.Embarque;
        if (!item.Stock.isEmpty())
            t += QStringLiteral(" STOCK:") + item.Stock;
        return t;
    };

    if (!vin.isEmpty() && a.IncluirVIN)
        armador.agrega(armador.lineaSimple(nro, a.TxtVIN + vin), nro);
    if (!chasis.isEmpty() && a.IncluirCHASIS)
        armador.agrega(armador.lineaSimple(nro, a.TxtCHASIS + chasis), nro);

    // Set once a line that can carry the fuel has been written, so the fuel is not repeated on a
    // line of its own at the end.
    bool combustibleVisto = false;
    if (!motor.isEmpty() && a.IncluirMOTOR) {
        QString t = a.TxtMOTOR + motor;
        if (!item.Embarque.isEmpty())
            t += QLatin1Char(' ') + embarque();
        if (conCombustible)
            t += textoCombustible;
        combustibleVisto = true;
        armador.agrega(armador.lineaSimple(nro, t), nro);
    }
    if (!item.Embarque.isEmpty()) {
        // With IncluirMOTOR on, the shipment belongs to the motor line above; this line replaces
        // it when that setting is off.
        if (!a.IncluirMOTOR) {
            QString t = embarque();
            if (conCombustible)
                t += textoCombustible;
            combustibleVisto = true;
            armador.agrega(armador.lineaSimple(nro, t), nro);
        }
    } else if (!cilindraje.isEmpty() && a.IncluirCILIN) {
        // Reached only for items without a shipment.
        armador.agrega(armador.lineaSimple(nro, a.TxtCILIN + cilindraje), nro);
    }
    if (!combustibleVisto && conCombustible)
        armador.agrega(armador.lineaSimple(nro, a.TxtCOMB + combustible), nro);
}

// The description with the vehicle data written into it.
QString DescripcionConVehiculo(const AjustesLineas& a, const TItemDec& item) {
    // Here the VIN, chassis and motor labels are followed by a blank, while AgregaLineasVehiculo
    // joins label and value directly. A change to the spacing of a label setting therefore shows
    // differently in the two layouts.
    QString t = qbx::trimBlanks(item.descripcion);
    const QString combustible = BuscaInfoComp(kInfoCombustible, item.InfoComp);
    const QString cilindraje = BuscaInfoComp(kInfoCilindraje, item.InfoComp);
    const QString vin = qbx::trimBlanks(BuscaInfoComp(kInfoVIN, item.InfoComp));
    const QString chasis = qbx::trimBlanks(BuscaInfoComp(kInfoChasis, item.InfoComp));
    const QString motor = BuscaInfoComp(kInfoMotor, item.InfoComp);
    if (!combustible.isEmpty() && a.IncluirCOMB)
        t += QLatin1Char(' ') + combustible;
    if (!cilindraje.isEmpty() && a.IncluirCILIN)
        t += QLatin1Char(' ') + cilindraje + a.TxtCILIN;
    if (!vin.isEmpty() && a.IncluirVIN)
        t += QLatin1Char(' ') + a.TxtVIN + QLatin1Char(' ') + vin;
    if (!chasis.isEmpty() && a.IncluirCHASIS)
        t += QLatin1Char(' ') + a.TxtCHASIS + QLatin1Char(' ') + chasis;
    if (!motor.isEmpty() && a.IncluirMOTOR)
        t += QLatin1Char(' ') + a.TxtMOTOR + QLatin1Char(' ') + motor;
    return t;
}

// Closes the lines: padding to the twelve-line layout and the totals of the items' first lines.
void AgregaTotales(QList<TItemPoliza>& lineas) {
    // Taken before any padding, because the choice of layout below depends on the number of item
    // lines. With no lines at all, neither padding nor totals are added.
    const qsizetype n = lineas.size();
    if (n == 0)
        return;

    int partidas = 0;
    qbx::Suma4 cantidad, cantCom, kilos, fob, cif, derechos;
    for (const TItemPoliza& l : lineas) {
        // An item may span several lines, but only its first has a Pda, so each item is counted
        // and summed once.
        if (l.Pda <= 0)
            continue;
        ++partidas;
        cantidad.add(l.Cantidad);
        cantCom.add(l.CantCom);
        kilos.add(l.Kilos);
        fob.add(l.ValorFob);
        cif.add(l.ValorCif);
        // Leaves out the -1 of items without a duty amount: 100, -1 and 50 sum to 150, not 149.
        if (l.TotalDerechos > 0)
            derechos.add(l.TotalDerechos);
    }
    TItemPoliza totales;
    // On this line Pda is the number of items, not an item number. A second pass over the finished
    // list would take it for one more item.
    totales.Pda = partidas;
    totales.Cantidad = cantidad.value();
    totales.CantCom = cantCom.value();
    totales.Kilos = kilos.value();
    totales.ValorFob = fob.value();
    totales.ValorCif = cif.value();
    totales.TotalDerechos = derechos.value() > 0 ? derechos.value() : -1.0;

    auto blanca = [](int numero) {
        TItemPoliza l;
        l.NroLinea = l.NroLinea2 = numero;
        return l;
    };

    if (n > kLineasFormulario) {
        totales.NroLinea = totales.NroLinea2 = int(n);
        totales.Descripcion = kTotales;
        lineas.append(totales);
    } else if (n == kLineasFormulario) {
        // The totals never share the twelfth line with an item: that line moves down.
        lineas.insert(n - 1, blanca(kLineasFormulario));
        // Twelve lines thus become fourteen entries: the first eleven, the blank, the former
        // twelfth line and the totals.
        totales.NroLinea = totales.NroLinea2 = kLineasFormulario + 1;
        totales.Descripcion = kTotales;
        lineas.append(totales);
    } else {
        // Fills up to eleven lines so that the totals are the twelfth: five lines get six blanks,
        // eleven get none. Each blank takes as its number the list size before it is added, here 5
        // to 10.
        while (lineas.size() < kLineasFormulario - 1)
            lineas.append(blanca(int(lineas.size())));
        totales.NroLinea = totales.NroLinea2 = kLineasFormulario;
        lineas.append(totales);
    }
}

} // namespace

// Each item yields a first line with all its data, then its remaining description lines and, in
// the separate layout, its vehicle lines. All pass through one ArmadorLineas, which keeps the
// separator count running; the totals are added last because they are summed from the finished
// lines.
QList<TItemPoliza> TdmPluvexDecPoliza::CreaItemsPoliza(int AnioId, int NroId, bool EsTransito, bool AddDatosVeh,
                                                       const QString& AUnidadCaratula,
                                                       const QList<TItemDec>& DatDecItems, bool DoGenPalabras,
                                                       int ANumeroItems) {
    QBX_TRACE("TdmPluvexDecPoliza", "CreaItemsPoliza");
    const AjustesLineas a = AjustesLineas::desdeGlobales();
    ArmadorLineas armador(a, AnioId, NroId);
    auto corta = [&](const QString& texto) {
        return DoGenPalabras ? DivideDescripcion(texto, a.MaxLenDescItemPoliza) : LineasDeTexto(texto);
    };

    int cuenta = 0;
    for (const TItemDec& item : DatDecItems) {
        if (a.NoIncluirItemsMateriaPrima && item.tipoItem == u"D")
            continue;
        // Counted after the "D" items are skipped, so those do not use up the limit, while an item
        // left out below for its empty description does. A limit of 0 gives an empty list.
        if (++cuenta > ANumeroItems)
            break;

        const bool esVehiculo = qbx::ArancelEsVehiculo(item.posArancelaria);
        QStringList descripcion;
        if (AddDatosVeh && a.OptPolizaVeh && esVehiculo) {
            descripcion = corta(DescripcionConVehiculo(a, item));
            // Added after the wrapping, so the shipment keeps a line of its own, is not cut to the
            // maximum length, and gives a line even to an item without a description.
            if (!item.Embarque.isEmpty())
                descripcion << QStringLiteral("EMB:") + item.Embarque +
                                   (item.Stock.isEmpty() ? QString() : QStringLiteral(" STOCK:") + item.Stock);
        } else {
            descripcion = corta(qbx::trimBlanks(item.descripcion));
        }
        // Guards the first() below, which needs a non-empty list. An item skipped here has no
        // first line, so its amounts are not part of the totals.
        if (descripcion.isEmpty())
            continue;

        TItemPoliza primera = armador.lineaTexto(item.nroItem, descripcion.first());
        primera.Pda = item.nroItem;
        const QString& adic = item.DatosAdicionales;
        // These fields come from the named values in DatosAdicionales, whereas the vehicle texts
        // are read from InfoComp by code; the two sources are independent.
        primera.Marca = qbx::ObtieneValorCampo(adic, QStringLiteral("MARCA"));
        primera.Modelo = qbx::ObtieneValorCampo(adic, QStringLiteral("MODELO"));
        primera.Tipo = qbx::ObtieneValorCampo(adic, QStringLiteral("TIPO"));
        primera.Anio = qbx::ObtieneValorCampo(adic, QStringLiteral("AÑO"));
        primera.Color = qbx::ObtieneValorCampo(adic, QStringLiteral("COLOR"));
        primera.Cilindraje = qbx::ObtieneValorCampo(adic, QStringLiteral("CILINDRAJE"));
        primera.Combustible = qbx::ObtieneValorCampo(adic, QStringLiteral("COMBUSTIBLE"));
        primera.Motor = qbx::ObtieneValorCampo(adic, QStringLiteral("MOTOR"));
        primera.Chasis = qbx::ObtieneValorCampo(adic, QStringLiteral("CHASIS"));
        primera.Vin = qbx::ObtieneValorCampo(adic, QStringLiteral("VIN"));
        primera.Hp = qbx::ObtieneValorCampo(adic, QStringLiteral("HP"));

        if (EsTransito) {
            // In transit no duty is shown, and CeroTotDerechos does not apply: the amount stays
            // -1.
            primera.Grav.clear();
            primera.TotalDerechos = -1.0;
        } else if (item.Liquidacion) {
            double importe = -1.0;
            TextoGravamen(item.Liquidacion->Tributos, a.txtPolizaLIB, primera.Grav, importe);
            // The exact comparison works because TextoGravamen assigns -1.0 itself when it finds
            // no duty. The resulting 0 changes only this line, since AgregaTotales adds positive
            // duties only.
            primera.TotalDerechos = (importe == -1.0 && a.CeroTotDerechos) ? 0.0 : importe;
        } else {
            primera.Grav = a.txtPolizaLIB;
            primera.TotalDerechos = a.CeroTotDerechos ? 0.0 : -1.0;
        }

        primera.PosArancel = item.posArancelaria;
        if (a.UsarUniCarEnItems)
            primera.CodUnidad = AUnidadCaratula;
        else if (a.UsarDescUniEnItems)
            primera.CodUnidad = m_refs.BuscaDescUnidadPeso(item.uniComercial, true).toUpper();
        else
            primera.CodUnidad = item.uniComercial;

        primera.Cantidad = valor(item.cantBultos);
        primera.CantCom = valor(item.cantComercial);
        primera.Kilos = valor(item.pesoBruto);
        primera.ValorFob = valor(item.importeFOB);
        qbx::Suma4 cif;
        // FOB, freight, insurance and other costs: 1000 + 80 + 15 + 5 gives 1100. A sum that is
        // not positive is stored as 0.
        cif.add(item.importeFOB).add(item.importeFlete).add(item.importeSeguro).add(item.importeOGastos);
        primera.ValorCif = cif.value() > 0 ? cif.value() : 0.0;
        // agrega stores a copy, so every field of the line must be set before this call.
        armador.agrega(primera, item.nroItem);

        for (qsizetype i = 1; i < descripcion.size(); ++i)
            armador.agrega(armador.lineaTexto(item.nroItem, descripcion.at(i)), item.nroItem);

        // Only items with a single description line get this blank. It goes through agrega and
        // counts like any other line, so it can itself complete a pair and bring a separator.
        if (descripcion.size() == 1 && a.LineaEntrePartidas && !armador.ultimaFueSeparador())
            armador.agrega(armador.lineaSimple(item.nroItem, QString()), item.nroItem);

        // The opposite OptPolizaVeh test to the one above, so the vehicle data is not written in
        // both places.
        if (AddDatosVeh && !a.OptPolizaVeh && esVehiculo)
            AgregaLineasVehiculo(armador, a, item);
    }

    QList<TItemPoliza> lineas = std::move(armador.lineas());
    AgregaTotales(lineas);
    return lineas;
}
