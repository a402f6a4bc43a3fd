/*
 * Keeps the report set in the REPORTES table and puts it back: one row for the global settings,
 * one for each layout and one for each template. GuardaReportes collects the data from the
 * settings object, the registry and the template files, and guardaFila stores each row by itself.
 * RestauraReportes reads the rows with leeFila and sends each kind to its own place. A row that is
 * missing or fails is passed over and the rest go on. Both directions of the settings snapshot run
 * through valores, which fixes its layout.
 */
#include "qbx_reportes.h"

#include "QBXQuery.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "qbx_binio.h"
#include "qbx_error.h"
#include "qbx_plantillas.h"
#include "qbx_registry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace qbx {

namespace {

// Shares the REPNAME column with the report names, so no report may bear this name.
const QString kGlobales = QStringLiteral("GLOBALES");

// The snapshot's values in their stored order; each visitor writes or reads them.
template <class G, class V> void valores(G& g, V&& v) {
    // The stream carries no names or tags. A value added, moved or removed here, or given another
    // type, shifts everything read after it from rows already stored.
    v.entero(g.AnioActual);
    v.entero(g.NotifAct);
    v.entero(g.NotifResp);
    v.entero(g.UsaDescEnCodPoliza);
    v.entero(g.LogDetallado);
    v.entero(g.LineaInitCorrImpLineaAdic);
    v.doble(g.CantCorrImpLineaAdic);
    v.texto(g.LastAduanaMan);
    v.texto(g.LastAduanaDec);
    v.texto(g.LastAduanaDecVal);
    v.entero(g.UseTabDec);
    v.entero(g.UseTabMan);
    v.entero(g.UseTabTra);
    v.texto(g.Rtn);
    v.doble(g.CotDivisa);
    v.entero(g.SiemprePedirClave);
    v.entero(g.CompData);
    v.texto(g.txtPolizaLIB);
    v.texto(g.NomAgentePoliza);
    v.entero(g.Imp8PosArancel);
    v.entero(g.LineaEntrePartidas);
    v.entero(g.DispTodosDocs);
    v.entero(g.MaxLenDescItemPoliza);
    v.entero(g.TruncarCantKilosEnItems);
    v.entero(g.ImprimeLineaGrisPoliza);
    v.entero(g.OptPolizaVeh);
    v.entero(g.IncluirVIN);
    v.entero(g.IncluirCHASIS);
    v.entero(g.IncluirMOTOR);
    v.entero(g.IncluirCOMB);
    v.entero(g.IncluirCILIN);
    v.texto(g.TxtVIN);
    v.texto(g.TxtCHASIS);
    v.texto(g.TxtMOTOR);
    v.texto(g.TxtCOMB);
    v.texto(g.TxtCILIN);
    v.entero(g.ImpTotalLetrasPoliza);
    v.entero(g.IncCodenDVA);
    v.doble(g.PorcFlete);
    v.doble(g.PorcSeguro);
    v.entero(g.UsarUniCarEnItems);
}

// Flags and integers are all stored as qint32, so a bool takes the same room as a number.
struct Escritor {
    StreamWriter w;
    template <class T> void entero(const T& v) { w.entero(qint32(v)); }
    void doble(double v) { w.doble(v); }
    void texto(const QString& v) { w.texto(v); }
};

// Holds the reader by reference, so the reader must outlive it. For a bool the plain overload wins
// over the template, and any value but 0 becomes true.
struct Lector {
    StreamReader& r;
    void entero(bool& v) { v = r.entero() != 0; }
    template <class T> void entero(T& v) { v = T(r.entero()); }
    void doble(double& v) { v = r.doble(); }
    void texto(QString& v) { v = r.texto(); }
};

// One row replaced in its own transaction; a failure rolls back and keeps the old row.
void guardaFila(TdmPluvexDat& dat, const QString& nombre, const QString& archivo, const QByteArray& datos) {
    TdmPluvexDat::Transaccion t(dat);
    // Without a transaction of its own nothing is deleted or inserted, and the caller is not told.
    if (!t.EsPropia())
        return;
    try {
        // Deleting first serves a new name and a stored one alike: a DELETE that matches no row is
        // not an error.
        auto borra = dat.CreateQuery(QStringLiteral("DELETE FROM REPORTES WHERE REPNAME = :REPNAME"));
        borra->ParamByName(QStringLiteral("REPNAME")).setAsString(nombre);
        borra->ExecSQL();
        auto inserta = dat.CreateQuery(
            QStringLiteral("INSERT INTO REPORTES (REPNAME, REPFILE, REPDATA) VALUES (:REPNAME, :REPFILE, :REPDATA)"));
        inserta->ParamByName(QStringLiteral("REPNAME")).setAsString(nombre);
        inserta->ParamByName(QStringLiteral("REPFILE")).setAsString(archivo);
        inserta->ParamByName(QStringLiteral("REPDATA")).setAsBlob(datos);
        inserta->ExecSQL();
        // Reached only when both statements succeeded; an exception from either one skips it.
        t.Confirma();
    } catch (const std::exception&) {
        // The guard rolls back; the old row stays.
    }
}

// What a row holds besides its name. The settings and layout rows are saved with an empty archivo;
// only template rows carry a file name.
struct Fila {
    QString archivo;
    QByteArray datos;
};

// None stands for a missing row as well as a failed read. The callers treat both alike and leave
// what this machine already has.
std::optional<Fila> leeFila(TdmPluvexDat& dat, const QString& nombre) {
    try {
        return dat.EnLectura([&]() -> std::optional<Fila> {
            auto q = dat.CreateQuery(QStringLiteral("SELECT REPFILE, REPDATA FROM REPORTES WHERE REPNAME = :REPNAME"));
            q->ParamByName(QStringLiteral("REPNAME")).setAsString(nombre);
            q->Open();
            std::optional<Fila> fila;
            if (!q->Eof())
                fila = Fila{q->FieldByName(QStringLiteral("REPFILE")).AsString(),
                            q->FieldByName(QStringLiteral("REPDATA")).AsBytes()};
            q->Close();
            return fila;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A stored file name reduced to its bare name: a restored database may name folders or "..", and
// the template belongs in the documents folder only.
QString nombreSimple(const QString& repfile) {
    QString nombre = repfile;
    // Both kinds of slash count as separators: "..\x\a.fr3" gives "a.fr3", and a name that ends in
    // a slash gives an empty one, which the caller skips.
    nombre.replace(u'\\', u'/');
    nombre = nombre.section(u'/', -1);
    if (nombre == u"." || nombre == u"..")
        return {};
    return nombre;
}

void restauraPlantilla(const QString& reporte, const Fila& fila, const QString& carpeta) {
    const QString nombre = nombreSimple(fila.archivo);
    if (nombre.isEmpty())
        return;
    const QString ruta = QDir(carpeta).filePath(nombre);
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // write leaves an existing template as it was.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(fila.datos) != fila.datos.size() || !archivo.flush() ||
        !archivo.commit())
        return;
    // The registry is written only after the commit, so it is never pointed at a template that
    // could not be saved. If this part fails, the file stays in the folder.
    try {
        platform::Registry r(platform::RegistryRoot::LocalMachine);
        if (!r.openKey(platform::kQbxRegistryKey, true))
            return;
        r.writeInteger(QStringLiteral("Tipo_") + reporte, 0);
        r.writeInteger(QStringLiteral("Opc_") + reporte, 1);
        r.writeString(QStringLiteral("Ext_") + reporte, QDir::toNativeSeparators(ruta));
        r.closeKey();
    } catch (const std::exception&) {
    }
}

} // namespace

// Each name is both the layout's registry key and its REPNAME, so a renamed entry no longer finds
// its stored row.
QStringList ReportesDiseno() {
    return {QStringLiteral("Poliza"), QStringLiteral("PolizaT"), QStringLiteral("DecValorH")};
}

// These names complete the "Opc_" and "Ext_" registry values and also serve as REPNAME.
QStringList ReportesPlantilla() {
    return {QStringLiteral("frxReportDecValH"), QStringLiteral("frxReportDecVall"), QStringLiteral("frxReportPolizaC"),
            QStringLiteral("frxReportPolizaL"), QStringLiteral("frxReportPolizaT"), QStringLiteral("frxReportFAUCA"),
            QStringLiteral("frxReporteDTI"),    QStringLiteral("frxReporteDTI2")};
}

QByteArray SnapshotGlobales(const TdmGlobales& g) {
    Escritor e;
    // The version goes ahead of the values, and LeeSnapshotGlobales has to read it first.
    e.w.entero(1);
    valores(g, e);
    return e.w.take();
}

// Fills g in place, one value after another in the order valores sets. Only Error becomes false;
// any other exception passes to the caller.
bool LeeSnapshotGlobales(const QByteArray& datos, TdmGlobales& g) {
    QByteArray copia = datos;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    StreamReader r(buffer);
    try {
        r.entero(); // the format version
        Lector l{r};
        valores(g, l);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void GuardaReportes(TdmGlobales& g, TdmPluvexDat& dat) {
    guardaFila(dat, kGlobales, QString(), SnapshotGlobales(g));
    for (const QString& nombre : ReportesDiseno()) {
        // A layout this machine does not have leaves its stored row alone instead of deleting it.
        if (const std::optional<QByteArray> datos = SaveReportRegistryToStream(nombre))
            guardaFila(dat, nombre, QString(), *datos);
    }
    for (const QString& nombre : ReportesPlantilla()) {
        QString archivo;
        const std::optional<QByteArray> datos = ObtieneStreamReportePlantilla(archivo, nombre);
        // An unreadable template arrives as empty bytes and is skipped like an absent one, so the
        // copy stored earlier survives. When there are bytes, archivo is already the bare file
        // name.
        if (datos && !datos->isEmpty())
            guardaFila(dat, nombre, archivo, *datos);
    }
}

void RestauraReportes(TdmGlobales& g, TdmPluvexDat& dat, const QString& CarpetaDocumentos) {
    if (const std::optional<Fila> fila = leeFila(dat, kGlobales)) {
        // The settings are saved to the registry only when the snapshot was read to its end, and a
        // failed save does not hold back the layouts and templates.
        if (LeeSnapshotGlobales(fila->datos, g)) {
            try {
                g.SaveRegistry(false);
            } catch (const std::exception&) {
            }
        }
    }
    for (const QString& nombre : ReportesDiseno()) {
        if (const std::optional<Fila> fila = leeFila(dat, nombre))
            CreateRegistryFromReportStream(nombre, fila->datos);
    }
    // Only the templates need a folder, so when none can be found the settings and layouts have
    // already been restored.
    const QString carpeta = CarpetaDocumentos.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                : CarpetaDocumentos;
    if (carpeta.isEmpty())
        return;
    for (const QString& nombre : ReportesPlantilla()) {
        if (const std::optional<Fila> fila = leeFila(dat, nombre))
            restauraPlantilla(nombre, *fila, carpeta);
    }
}

} // namespace qbx
