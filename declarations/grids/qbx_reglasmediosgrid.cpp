/*
 * Holds the rules of the transport-means grid apart from its dialog: the column table, the
 * conversion between a record and a row of texts, and the checks on carriers, plates and
 * countries. A field is known by its number, which is at once the position of its column in the
 * table and its index in a row. A record becomes a row through FilaDeMedio and returns through
 * MedioDeFila, while Excel values enter through FilaImportadaMedio. Cells store plain number
 * texts; separate functions format them for display and for editing. The only state kept is two
 * constant tables built on first use.
 */
#include "qbx_reglasmediosgrid.h"

#include "dm_Referencias.h"
#include "qbx_dialogos.h"
#include "qbx_numbers.h"
#include "qbx_reglasmedio.h"
#include "qbx_trim.h"

#include <QtCore/QHash>

namespace qbx::declaraciones {

namespace {

using E = TEditorMedioGrid;
constexpr int kLargoNumero = 15;

QString recorta(const QString& texto) {
    return qbx::trimBlanks(texto);
}

} // namespace

// The position of each entry is its field number, which CampoDeEncabezadoMedio and
// CamposNoPermitidosMedio hand out, so the order must agree with the cm constants that index a
// row. Moving or inserting an entry without its constant would put texts under the wrong header.
// The last value names the regime rule of the field and is empty where the regime has none to ask
// for. The list is static, so references to it stay valid after the call.
const QList<TColumnaMedioGrid>& ColumnasMediosGrid() {
    // MARCA, MOTOR and CHASIS take what the transport-means editor takes. Number cells take 15
    // characters: a limit of 6 would cut a stored weight of 12000.50 the moment its editor opens.
    static const QList<TColumnaMedioGrid> columnas = {
        {QStringLiteral("RTN TRANSPORTISTA"), 142, E::Elipsis, 14, QStringLiteral("transportista")},
        {QStringLiteral("MATRICULA TRANSPORTE"), 163, E::ListaPlacas, 17, QString()},
        {QStringLiteral("PESO TRANSPORTE(KG)"), 139, E::Decimal, kLargoNumero, QStringLiteral("pesoTransporteKg")},
        {QStringLiteral("NRO. EJES TRANSPORTE"), 143, E::Entero, kLargoNumero, QStringLiteral("nroEjesTransporte")},
        {QStringLiteral("MATRICULA REMOLQUE"), 151, E::Mayusculas, 17, QStringLiteral("matriculaRemolque")},
        {QStringLiteral("PESO REMOLQUE(KG)"), 127, E::Decimal, kLargoNumero, QStringLiteral("pesoRemolqueKg")},
        {QStringLiteral("NRO. EJES REMOLQUE"), 128, E::Entero, kLargoNumero, QStringLiteral("nroEjesRemolque")},
        {QStringLiteral("CANTIDAD BULTOS"), 115, E::Decimal, kLargoNumero, QString()},
        {QStringLiteral("PESO BULTOS"), 86, E::Decimal, kLargoNumero, QString()},
        {QStringLiteral("NRO. CONTENEDOR"), 115, E::Mayusculas, 13, QStringLiteral("nroContenedor")},
        {QStringLiteral("NRO. PRECINTO/MARCHAMO"), 169, E::Mayusculas, 20, QString()},
        {QStringLiteral("PAIS CONDUCTOR"), 109, E::ListaPaises, 2, QStringLiteral("paisConductor")},
        {QStringLiteral("NOMBRE CONDUCTOR"), 200, E::Mayusculas, 35, QString()},
        {QStringLiteral("DOCUMENTO CONDUCTOR"), 154, E::Mayusculas, 35, QStringLiteral("docConductor")},
        {QStringLiteral("LICENCIA CONDUCTOR"), 138, E::Mayusculas, 25, QString()},
        {QStringLiteral("MARCA"), 136, E::Texto, 35, QString()},
        {QStringLiteral("MOTOR"), 150, E::Texto, 35, QString()},
        {QStringLiteral("CHASIS"), 152, E::Texto, 35, QString()},
    };
    return columnas;
}

// The header must match exactly, case and punctuation included. Headers must also stay unique,
// because a repeated one would replace the earlier field in the hash.
int CampoDeEncabezadoMedio(const QString& AEncabezado) {
    static const QHash<QString, int> campos = [] {
        QHash<QString, int> h;
        const QList<TColumnaMedioGrid>& columnas = ColumnasMediosGrid();
        for (int i = 0; i < columnas.size(); ++i)
            h.insert(columnas.at(i).Encabezado, i);
        return h;
    }();
    return campos.value(AEncabezado, kCampoMedioDesconocido);
}

bool CampoDecimalMedio(int ACampo) {
    return ACampo == cmPesoTransporte || ACampo == cmPesoRemolque || ACampo == cmCantidadBultos ||
           ACampo == cmPesoBultos;
}

bool CampoEnteroMedio(int ACampo) {
    return ACampo == cmEjesTransporte || ACampo == cmEjesRemolque;
}

// The regime is part of the name, so each regime keeps its own layout. Changing the prefix would
// leave layouts already saved under the old names unread.
QString NombreEstadosGridMedios(const QString& ARegimen) {
    return QLatin1String(kEstadosGridMedios) + ARegimen;
}

// A field is listed when its rule answers P. Columns with an empty rule name are passed over
// without asking, so the plate or the package count can never be listed here.
QList<int> CamposNoPermitidosMedio(const TDefItemMedioTransporte& AReglas) {
    QList<int> campos;
    const QList<TColumnaMedioGrid>& columnas = ColumnasMediosGrid();
    for (int i = 0; i < columnas.size(); ++i) {
        const QString& regla = columnas.at(i).Regla;
        if (!regla.isEmpty() && ReglaCampoMedio(AReglas, regla) == QLatin1String("P"))
            campos.append(i);
    }
    return campos;
}

// ---- cell texts ----

QString TextoCeldaDecimal(double AValor) {
    // The # places print only the decimals that are there, so 12000.50 is stored as 12000.5 and a
    // whole weight carries no decimals.
    return qbx::formatFloat(u"0.############", AValor);
}

QString TextoCeldaEntero(int AValor) {
    return QString::number(AValor);
}

// Blank and unreadable texts both count as 0. For example, "abc" reads as -1, but its text is not
// "-1", so the result is 0; a typed "-1" passes the comparison and stays -1.
double DecimalDeCelda(const QString& ATexto) {
    if (recorta(ATexto).isEmpty())
        return 0;
    const double valor = qbx::StringToDouble(ATexto);
    // StringToDouble answers -1 for what it cannot read; a typed -1 reads the same way.
    return valor == -1 && qbx::QuitaComas(ATexto) != QLatin1String("-1") ? 0 : valor;
}

// Follows the same rule as DecimalDeCelda, with -1 as the mark of an unreadable text.
int EnteroDeCelda(const QString& ATexto) {
    if (recorta(ATexto).isEmpty())
        return 0;
    const int valor = qbx::StringToInteger(ATexto);
    return valor == -1 && qbx::QuitaComas(ATexto) != QLatin1String("-1") ? 0 : valor;
}

// Works on a copy for the screen and leaves the stored text alone. A blank cell stays blank
// instead of showing a zero, although MedioDeFila will read it as 0.
QString TextoMostradoMedio(int ACampo, const QString& AGuardado) {
    if (recorta(AGuardado).isEmpty())
        return AGuardado;
    if (CampoDecimalMedio(ACampo))
        return qbx::FormateaDouble22(true, DecimalDeCelda(AGuardado));
    if (CampoEnteroMedio(ACampo))
        return qbx::FormateaInteger(EnteroDeCelda(AGuardado));
    return AGuardado;
}

// Only the two weights are reformatted when their editor opens; other fields, the package figures
// among them, open with the text as stored.
QString TextoEdicionMedio(int ACampo, const QString& AGuardado) {
    if ((ACampo == cmPesoTransporte || ACampo == cmPesoRemolque) && !recorta(AGuardado).isEmpty())
        return qbx::FormateaDouble2(true, 0, DecimalDeCelda(AGuardado));
    return AGuardado;
}

// ---- a row and its means ----

QStringList FilaDeMedio(const TItemMedioTransporte& AMedio) {
    // The row is created at full size so that each field can be assigned by its number. The
    // record's identifiers and the carrier's name have no column and are lost here, which is why
    // MedioDeFila takes them from elsewhere.
    QStringList fila(kCamposMediosGrid);
    fila[cmRtnTransportista] = AMedio.transportista;
    fila[cmMatriculaTransporte] = AMedio.matriculaTransporte;
    fila[cmPesoTransporte] = TextoCeldaDecimal(AMedio.pesoTransporteKg);
    fila[cmEjesTransporte] = TextoCeldaEntero(AMedio.nroEjesTransporte);
    fila[cmMatriculaRemolque] = AMedio.matriculaRemolque;
    fila[cmPesoRemolque] = TextoCeldaDecimal(AMedio.pesoRemolqueKg);
    fila[cmEjesRemolque] = TextoCeldaEntero(AMedio.nroEjesRemolque);
    fila[cmCantidadBultos] = TextoCeldaDecimal(AMedio.cantidadBultos);
    fila[cmPesoBultos] = TextoCeldaDecimal(AMedio.pesoBultos);
    fila[cmNroContenedor] = AMedio.nroContenedor;
    fila[cmNroPrecinto] = AMedio.nroPrecinto;
    fila[cmPaisConductor] = AMedio.paisConductor;
    fila[cmNombreConductor] = AMedio.nombreConductor;
    fila[cmDocConductor] = AMedio.docConductor;
    fila[cmLicenciaConductor] = AMedio.licenciaConductor;
    fila[cmMarca] = AMedio.marcaTransporte;
    fila[cmMotor] = AMedio.motorTransporte;
    fila[cmChasis] = AMedio.chasisTransporte;
    return fila;
}

// Only the plate and the carrier decide. A row holding just a weight or a driver counts as empty
// and yields no record. Reading with value() lets a short row pass as blank.
bool FilaMedioSinDatos(const QStringList& AFila) {
    return recorta(AFila.value(cmMatriculaTransporte)).isEmpty() && recorta(AFila.value(cmRtnTransportista)).isEmpty();
}

std::optional<TItemMedioTransporte> MedioDeFila(const QStringList& AFila, const TItemMedioTransporte* AFuente,
                                                const std::function<QString(const QString&)>& ANombreCliente) {
    if (FilaMedioSinDatos(AFila))
        return std::nullopt;
    auto texto = [&AFila](int campo) { return recorta(AFila.value(campo)); };
    TItemMedioTransporte m;
    // The identifiers tie the record to the one the row came from. Without a source, as for a
    // newly added row, they keep their defaults.
    if (AFuente) {
        m.AnioId = AFuente->AnioId;
        m.NroId = AFuente->NroId;
        m.MedioId = AFuente->MedioId;
        m.IdSolicitud = AFuente->IdSolicitud;
    }
    // The carrier is set first because the test below reads it back from the record, as the setter
    // left it.
    m.Settransportista(texto(cmRtnTransportista));
    // Only a complete tax id names a client: a partial one would name whichever client starts so.
    if (RtnTransportistaCompleto(m.transportista) && ANombreCliente)
        m.nomtransportista = ANombreCliente(m.transportista);
    m.SetmatriculaTransporte(texto(cmMatriculaTransporte));
    m.pesoTransporteKg = DecimalDeCelda(AFila.value(cmPesoTransporte));
    m.pesoRemolqueKg = DecimalDeCelda(AFila.value(cmPesoRemolque));
    m.cantidadBultos = DecimalDeCelda(AFila.value(cmCantidadBultos));
    m.pesoBultos = DecimalDeCelda(AFila.value(cmPesoBultos));
    m.nroEjesTransporte = EnteroDeCelda(AFila.value(cmEjesTransporte));
    m.nroEjesRemolque = EnteroDeCelda(AFila.value(cmEjesRemolque));
    m.SetmatriculaRemolque(texto(cmMatriculaRemolque));
    m.SetnroContenedor(texto(cmNroContenedor));
    m.SetnroPrecinto(texto(cmNroPrecinto));
    m.SetpaisConductor(texto(cmPaisConductor));
    m.SetnombreConductor(texto(cmNombreConductor));
    m.SetdocConductor(texto(cmDocConductor));
    m.SetlicenciaConductor(texto(cmLicenciaConductor));
    m.SetmarcaTransporte(texto(cmMarca));
    m.SetmotorTransporte(texto(cmMotor));
    m.SetchasisTransporte(texto(cmChasis));
    return m;
}

// ---- checks and lookups ----

bool RtnTransportistaAceptado(const QString& ATexto, const std::function<QString(const QString&)>& ADescExportador) {
    // A blank carrier is accepted, since a plate alone is enough for a row. An incomplete id is
    // refused before the lookup runs, so ADescExportador is asked only about complete ones. It
    // must be callable, as it is not tested here the way MedioDeFila tests ANombreCliente.
    const QString rtn = recorta(ATexto);
    if (rtn.isEmpty())
        return true;
    if (!RtnTransportistaCompleto(rtn))
        return false;
    return ADescExportador(rtn) != qbx::dialogos::kNoDefinido;
}

QString CodigoPaisDeEntrada(const QString& ATexto) {
    return TdmReferencias::ObtieneCodigoStr(ATexto);
}

// With code HN and description HONDURAS the entry reads "HN - HONDURAS"; without a description it
// is the bare code.
QString EntradaPais(const QString& ACodigo, const std::optional<QString>& ADescripcion) {
    if (!ADescripcion)
        return ACodigo;
    return ACodigo + QStringLiteral(" - ") + *ADescripcion;
}

QStringList EntradasPaises(const QList<TEntradaLista>& APaises) {
    QStringList entradas;
    entradas.reserve(APaises.size() + 1);
    // The blank first entry lets the user choose no country; the reserve above counts it.
    entradas.append(QString());
    for (const TEntradaLista& pais : APaises)
        entradas.append(EntradaPais(pais.Texto, pais.Descripcion));
    return entradas;
}

std::optional<TDatosPlaca> DatosPlacaCatalogo(TdmReferencias& ARef, const QString& APlaca) {
    TDatosPlaca datos;
    QString pais;
    ARef.BuscaDatosMedioTransporte(recorta(APlaca), datos.Motor, datos.Chasis, datos.Marca, pais, datos.Ejes);
    // The motor serves as the sign that the plate was found, so a catalog entry with no motor
    // gives no data even if its chassis or brand is filled. The country the lookup also returns is
    // not used.
    if (recorta(datos.Motor).isEmpty())
        return std::nullopt;
    datos.Motor = recorta(datos.Motor);
    datos.Chasis = recorta(datos.Chasis);
    datos.Marca = recorta(datos.Marca);
    return datos;
}

void AplicaDatosPlaca(QStringList& AFila, const TDatosPlaca& ADatos, bool AEjesSoloLectura) {
    if (AFila.size() < kCamposMediosGrid)
        AFila.resize(kCamposMediosGrid);
    // Axles the user may not edit keep their current text. Motor, chassis and brand are always
    // replaced, even by blanks, so nothing of a previous plate remains in them.
    if (!AEjesSoloLectura)
        AFila[cmEjesTransporte] = TextoCeldaEntero(ADatos.Ejes);
    AFila[cmMotor] = ADatos.Motor;
    AFila[cmChasis] = ADatos.Chasis;
    AFila[cmMarca] = ADatos.Marca;
}

// ---- import ----

int LargoImportacionMedio(int ACampo) {
    // Number fields fall to the default of 0, which does no harm because FilaImportadaMedio
    // handles them before asking for a length. A new text field needs a case here, or its imported
    // text would be cut to nothing.
    switch (ACampo) {
    case cmMatriculaTransporte:
    case cmMatriculaRemolque:
        return 17;
    case cmRtnTransportista:
        return 14;
    case cmNroContenedor:
        return 13;
    case cmNroPrecinto:
        return 20;
    case cmLicenciaConductor:
        return 25;
    case cmPaisConductor:
    case cmNombreConductor:
    case cmDocConductor:
    case cmMarca:
    case cmMotor:
    case cmChasis:
        return 35;
    default:
        return 0;
    }
}

// Calls AValor once per field, in field order. Text is cut to its import length.
std::optional<QStringList> FilaImportadaMedio(const std::function<QString(int)>& AValor) {
    QStringList fila(kCamposMediosGrid);
    for (int campo = 0; campo < kCamposMediosGrid; ++campo) {
        const QString valor = AValor(campo);
        if (CampoDecimalMedio(campo)) {
            const double numero = qbx::StringToDouble(valor);
            // Unreadable numbers come back as -1 and fail this test, as do real negatives, so the
            // cell stays blank instead of receiving a false figure. "12000.50" is stored as
            // 12000.5, while "abc" leaves the cell empty.
            if (numero >= 0)
                fila[campo] = TextoCeldaDecimal(numero);
        } else if (CampoEnteroMedio(campo)) {
            const int numero = qbx::StringToInteger(valor);
            if (numero >= 0)
                fila[campo] = TextoCeldaEntero(numero);
        } else {
            fila[campo] = valor.left(LargoImportacionMedio(campo));
        }
    }
    // Tested on the finished row, so an Excel line with neither plate nor carrier is dropped
    // whatever else it holds.
    if (FilaMedioSinDatos(fila))
        return std::nullopt;
    return fila;
}

} // namespace qbx::declaraciones
