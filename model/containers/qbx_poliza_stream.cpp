/*
 * Turns a TPoliza into its binary record and back, in a wide and a compact text variant told apart
 * by the tag at the start. The writer produces the newest layout alone; the reader takes versions
 * 1 to kVersionPoliza and leaves what an older layout lacks at the value a new TPoliza has. The
 * record holds bare values without names, so both sides agree only through the order of their
 * calls: a new member must go to the same place in both, behind a version test in the reader.
 */
#include "qbx_poliza_stream.h"

#include "qbx_binio.h"
#include "qbx_binstream.h"
#include "qbx_error.h"
#include "qbx_windows1252.h"

#include <QtCore/QIODevice>

namespace qbx {

namespace {

constexpr char16_t kTag[] = u"TPOLIZA";
constexpr char16_t kTagAnsi[] = u"TPOLIZAA";
// Passed to the reader as the least size of one line. A version 1 line has three integers, eight
// doubles and four texts, which gives 12 + 64 + 4 = 80 when an empty text takes one byte. Later
// versions only add to a line, so the figure holds for them too.
constexpr qint64 kMinLinea = 80;

// The compact variant keeps the form-header texts in the 8-bit code page; RTNAgente, which came
// later, stays a UTF-16 text there too, as do the line texts.
class HeaderTexts {
public:
    explicit HeaderTexts(bool ansi) : m_ansi(ansi) {}
    void write(StreamWriter& w, const QString& text) const {
        if (m_ansi)
            w.textoAnsi(text);
        else
            w.texto(text);
    }
    QString read(StreamReader& r) const { return m_ansi ? r.textoAnsi() : r.texto(); }

private:
    // One setting for a whole record: the writer gets it from its caller, the reader from the tag.
    bool m_ansi;
};

// What a text becomes after a trip through the 8-bit code page.
QString throughAnsi(const QString& text) {
    return fromWindows1252(toWindows1252(text));
}

void writeLinea(StreamWriter& w, const TItemPoliza& l, bool ansi) {
    // In the compact variant these texts keep their UTF-16 form but lose what the code page cannot
    // hold, just as the header texts do.
    auto lineText = [&](const QString& text) { w.texto(ansi ? throughAnsi(text) : text); };
    w.entero(l.NroLinea);
    w.entero(l.NroLinea2);
    w.entero(l.Pda);
    lineText(l.Descripcion);
    lineText(l.Grav);
    for (const double* x : {&l.ValorFob, &l.Flete, &l.Seguro, &l.OGastos, &l.ValorCif})
        w.doble(*x);
    lineText(l.PosArancel);
    lineText(l.CodUnidad);
    for (const double* x : {&l.Cantidad, &l.CantCom, &l.Kilos, &l.TotalDerechos})
        w.doble(*x);
    // These eleven texts are written as they are in both variants, without the trip through the
    // code page.
    for (const QString* s : {&l.Marca, &l.Modelo, &l.Tipo, &l.Anio, &l.Color, &l.Cilindraje, &l.Combustible, &l.Motor,
                             &l.Vin, &l.Chasis, &l.Hp})
        w.texto(*s);
}

void readLinea(StreamReader& r, qint32 v, TItemPoliza& l) {
    l.NroLinea = r.entero();
    l.NroLinea2 = r.entero();
    l.Pda = r.entero();
    l.Descripcion = r.texto();
    l.Grav = r.texto();
    for (double* x : {&l.ValorFob, &l.Flete, &l.Seguro, &l.OGastos, &l.ValorCif})
        *x = r.doble();
    l.PosArancel = r.texto();
    l.CodUnidad = r.texto();
    l.Cantidad = r.doble();
    // CantCom sits between two older members, so without this test the doubles of a version 4 line
    // would shift by one place: Kilos would land in CantCom.
    if (v >= 5)
        l.CantCom = r.doble();
    l.Kilos = r.doble();
    l.TotalDerechos = r.doble();
    if (v >= 4) {
        for (QString* s : {&l.Marca, &l.Modelo, &l.Tipo, &l.Anio, &l.Color, &l.Cilindraje, &l.Combustible, &l.Motor,
                           &l.Vin, &l.Chasis, &l.Hp})
            *s = r.texto();
    }
}

} // namespace

void EscribePolizaStream(QIODevice& stream, const TPoliza& p, bool useAnsiString) {
    const HeaderTexts text(useAnsiString);
    StreamWriter w;
    // The position kept here goes to escribeContenedor, which needs it once the whole body is
    // known.
    const qsizetype crcAt = w.cabecera(useAnsiString ? kTagAnsi : kTag, kVersionPoliza);
    w.entero(p.AnioId);
    text.write(w, p.TipoImpExp);
    text.write(w, p.CodRegimen);
    text.write(w, p.NomRegimen);
    w.doble(p.FechaAceptacion);
    for (const QString* s : {&p.CodAduana, &p.CodAduanaEntrada, &p.CodAduanaSalida, &p.NomAduana, &p.NomAduanaEntrada,
                             &p.NomAduanaSalida, &p.NroPreImpreso})
        text.write(w, *s);
    w.entero(p.CodAgente);
    text.write(w, p.NomAgente);
    w.texto(useAnsiString ? throughAnsi(p.RTNAgente) : p.RTNAgente);
    for (const QString* s : {&p.CodImportador, &p.RtnImportador, &p.NomImportador, &p.CodProveedor, &p.NomProveedor,
                             &p.DirImportador, &p.PaisProcedencia, &p.PaisOrigen, &p.PaisDestino})
        text.write(w, *s);
    w.doble(p.FechaEmbarque);
    text.write(w, p.ConEmbarque);
    text.write(w, p.Facturas);
    w.entero(p.CantFacturas);
    text.write(w, p.NroManifiesto);
    text.write(w, p.DecExportacion);
    w.doble(p.Cancelacion);
    for (const QString* s :
         {&p.Ubicacion, &p.Marcas, &p.MedioTrans, &p.PaisMedioTrans, &p.NomTransportista, &p.PlacaTrans, &p.PaisTrans,
          &p.NroFurgon, &p.PaisFurgon, &p.MarchamoOrigen, &p.MarchamoAduana, &p.TipoGarantia, &p.NroGarantia})
        text.write(w, *s);
    w.doble(p.FechaGarantia);
    w.doble(p.ValorGarantia);
    text.write(w, p.Observaciones);
    for (const double* x : {&p.CotDivisa, &p.TotFob, &p.TotFlete, &p.TotSeguro, &p.TotOGastos, &p.TotCif})
        w.doble(*x);
    // No dimensions are stored for this table. The reader loops over the table of a new TPoliza,
    // so a change to its shape changes the layout and needs a new version.
    for (const auto& row : p.ArrayLiquidacion) {
        for (double cell : row)
            w.doble(cell);
    }
    w.cuenta(p.Items.size());
    for (const TItemPoliza& l : p.Items)
        writeLinea(w, l, useAnsiString);
    escribeContenedor(stream, w.take(), crcAt);
}

std::optional<TPoliza> LeePolizaStream(QIODevice& stream) {
    StreamReader r(stream);
    r.seek(0);
    const QString tag = r.texto();
    const bool ansi = tag == QStringView(kTagAnsi);
    if (!ansi && tag != QStringView(kTag))
        return std::nullopt;
    const qint32 v = r.entero();
    // Tested before the CRC, so a record from a newer program is reported as an unknown version
    // whatever its checksum says.
    if (v < 1 || v > kVersionPoliza)
        throw Error(QString::fromUtf16(kErrorVersion));
    // Must pass before the first member is read; from here on the values are taken in order
    // without further tests of their content.
    if (!r.crcCoincide())
        throw Error(QString::fromUtf16(kErrorCRC));

    const HeaderTexts text(ansi);
    TPoliza p;
    if (v >= 2) {
        p.AnioId = r.entero();
        p.TipoImpExp = text.read(r);
    }
    p.CodRegimen = text.read(r);
    p.NomRegimen = text.read(r);
    p.FechaAceptacion = r.doble();
    for (QString* s : {&p.CodAduana, &p.CodAduanaEntrada, &p.CodAduanaSalida, &p.NomAduana, &p.NomAduanaEntrada,
                       &p.NomAduanaSalida, &p.NroPreImpreso})
        *s = text.read(r);
    if (v >= 2)
        p.CodAgente = r.entero();
    p.NomAgente = text.read(r);
    if (v >= 3)
        p.RTNAgente = r.texto();
    for (QString* s : {&p.CodImportador, &p.RtnImportador, &p.NomImportador, &p.CodProveedor, &p.NomProveedor,
                       &p.DirImportador, &p.PaisProcedencia, &p.PaisOrigen, &p.PaisDestino})
        *s = text.read(r);
    p.FechaEmbarque = r.doble();
    p.ConEmbarque = text.read(r);
    p.Facturas = text.read(r);
    p.CantFacturas = r.entero();
    p.NroManifiesto = text.read(r);
    p.DecExportacion = text.read(r);
    p.Cancelacion = r.doble();
    for (QString* s :
         {&p.Ubicacion, &p.Marcas, &p.MedioTrans, &p.PaisMedioTrans, &p.NomTransportista, &p.PlacaTrans, &p.PaisTrans,
          &p.NroFurgon, &p.PaisFurgon, &p.MarchamoOrigen, &p.MarchamoAduana, &p.TipoGarantia, &p.NroGarantia})
        *s = text.read(r);
    p.FechaGarantia = r.doble();
    p.ValorGarantia = r.doble();
    p.Observaciones = text.read(r);
    if (v >= 2)
        p.CotDivisa = r.doble();
    for (double* x : {&p.TotFob, &p.TotFlete, &p.TotSeguro, &p.TotOGastos, &p.TotCif})
        *x = r.doble();
    for (auto& row : p.ArrayLiquidacion) {
        for (double& cell : row)
            cell = r.doble();
    }
    // The count comes from the stream; kMinLinea goes along as the least number of bytes that each
    // announced line needs.
    const qint32 lineas = r.cuenta(kMinLinea);
    // A line is added first and then filled in place. If a read throws, the half-filled form is a
    // local object and goes with it.
    for (qint32 i = 0; i < lineas; ++i)
        readLinea(r, v, p.Items.emplace_back());
    return p;
}

} // namespace qbx
