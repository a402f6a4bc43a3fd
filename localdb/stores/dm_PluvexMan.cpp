// Writing and deleting manifests: a new version with all its children, the full and the header
// rewrite, one document with its image, the notes, and the deletion of a manifest or a title.
#include "dm_PluvexMan_p.h"

#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDate>

using namespace qbx::localdb::man;

// Writes manifests and their child rows to the document database, and removes them again. Public
// methods open or join a transaction and hand the work to lower-case helpers that have no
// transaction of their own, so one error undoes the whole operation; GuardaTitulo is the exception
// and relies on its caller's. A save writes the header row first, then titles, lines, containers,
// complementary data and documents, numbering them by position from 1. A full rewrite deletes the
// children, updates the header in place and inserts the children again. Every row is found by
// year, number and version, and child rows also by title, where 0 stands for the header.
TdmPluvexMan::TdmPluvexMan(TdmPluvexDat& Dat, TdmReferencias& Refs) : m_dat(Dat), m_refs(Refs) {}

TdmPluvexMan::~TdmPluvexMan() = default;

namespace {

// Weight and volume are kept with two decimals.
std::optional<TDouble> dosDecimales(const std::optional<TDouble>& valor) {
    // Absent has to stay absent: turning it into 0 would store a real amount of zero instead of a
    // missing one.
    if (!valor)
        return std::nullopt;
    return TDouble{qbx::TruncaDoble2(2, valor->Valor)};
}

// The key that picks the one DATMAN row in actualizaCabecera; clave binds the same three
// parameters there, so the two must stay in step.
const QStringList kClaveVersion{QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("IDSOLICITUD")};

} // namespace

// ---- a new version ----

int TdmPluvexMan::siguienteNroIdMan() {
    // Asking the generator for a number uses it up even when the transaction is rolled back, so a
    // failed save leaves a gap in the numbering. Two sessions saving at once still get different
    // numbers.
    auto q = m_dat.CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROIDMAN, 1) FROM RDB$DATABASE"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

std::optional<TItemListaMan> TdmPluvexMan::GuardaManifiesto(const TDatMan& DatMan, const QString& IdSolicitud,
                                                            int AnioId, int NroId) {
    QBX_TRACE(kClase, "GuardaManifiesto");
    std::optional<TItemListaMan> fila;
    // The list row is filled inside the work but handed out only when the whole work succeeded. A
    // caller that saves a version other than "0" gets none on success too, so none does not by
    // itself mean failure.
    const bool guardado = unidaOPropiaConAviso(kClase, m_dat, [&] {
        int anio = AnioId;
        int numero = NroId;
        // Year 0 asks for a new manifest, and NroId is then ignored: a call with 0 and 57 takes
        // the current year and the next generator number, not 57. With any other year both values
        // are used as given.
        if (AnioId == 0) {
            anio = QDate::currentDate().year();
            numero = siguienteNroIdMan();
        }
        Escritura e(m_dat);
        escribeManifiesto(e, DatMan, IdSolicitud, anio, numero);
        // Only version "0" leaves a trace in the history. The history row belongs to the same
        // transaction, so it disappears with the manifest if anything fails.
        if (IdSolicitud == kActual) {
            agregaHistorico(anio, numero, QStringLiteral("NUEVO MANIFIESTO"),
                            QStringLiteral("Se agrego el manifiesto con éxito."), QString(), QString(), QString(), {});
            // Built from the values just written, without reading the row back. It must carry the
            // number chosen above, since the caller may have passed 0.
            TItemListaMan f;
            f.AnioId = anio;
            f.NroId = numero;
            f.FechaAlta = ahora();
            f.NroTitulos = int(DatMan.Titulos.size());
            f.Estatus = 0;
            f.NomUsuario = qbx::platform::GetLoginName();
            fila = f;
        }
    });
    return guardado ? fila : std::nullopt;
}

// Inserts only, and expects the version not to exist yet. It needs an open transaction, because a
// failure halfway would otherwise leave a header with part of its children.
void TdmPluvexMan::escribeManifiesto(Escritura& e, const TDatMan& DatMan, const QString& IdSolicitud, int AnioId,
                                     int NroId) {
    const auto& cabecera = e.inserta(tablas::kCabecera);
    clave(cabecera.q(), AnioId, NroId, IdSolicitud);
    cabecera.liga(DatMan);
    cabecera.param("FMODIFICA").setAsDateTime(QDateTime::currentDateTime());
    cabecera.param("NOMUSRWIN").setAsString(texto(qbx::platform::GetLoginName()));
    // "D" marks the manifest itself and "S" the copies that belong to correction requests. The
    // value is set at insert only; a header rewrite leaves it alone.
    cabecera.param("TIPOMAN").setAsString(IdSolicitud == kActual ? QStringLiteral("D") : QStringLiteral("S"));
    cabecera.q().ExecSQL();

    // The title number is the position in the list plus one, so the third title becomes TITID 3,
    // and each starts with status 0.
    for (qsizetype i = 0; i < DatMan.Titulos.size(); ++i)
        escribeTitulo(e, AnioId, NroId, int(i + 1), DatMan.Titulos.at(i), 0, IdSolicitud);
    escribeInfoComp(e, AnioId, NroId, 0, IdSolicitud, DatMan.InfoComp);
    // The header's own documents too, so a manifest imported with them keeps them.
    for (qsizetype i = 0; i < DatMan.Documentos.size(); ++i)
        e.escribe(tablas::kDocumentos, AnioId, NroId, 0, IdSolicitud, DatMan.Documentos.at(i), [&](const auto& p) {
            p.param("DOCID").setAsInteger(i + 1);
            const QByteArray& imagen = DatMan.Documentos.at(i).Imagen;
            // No bytes are stored as NULL instead of an empty blob.
            if (imagen.isEmpty())
                p.param("IMAGEN").Clear();
            else
                p.param("IMAGEN").setAsBlob(imagen);
        });
}

// Only adds rows: whatever is already stored under that title number is not removed here.
void TdmPluvexMan::GuardaTitulo(int AnioId, int NroId, int NumTitulo, const TTitulo& Titulo, int Estatus,
                                const QString& IdSolicitud) {
    Escritura e(m_dat);
    escribeTitulo(e, AnioId, NroId, NumTitulo, Titulo, Estatus, IdSolicitud);
}

// Lines, containers, complementary data and documents are each numbered from 1 within the title,
// so a title with two lines and one container gets NROLINEA 1 and 2 and CONTID 1.
void TdmPluvexMan::escribeTitulo(Escritura& e, int AnioId, int NroId, int NumTitulo, const TTitulo& Titulo, int Estatus,
                                 const QString& IdSolicitud) {
    e.escribe(tablas::kTitulos, AnioId, NroId, NumTitulo, IdSolicitud, Titulo,
              [&](const auto& p) { p.param("ESTATUS").setAsInteger(Estatus); });
    for (qsizetype i = 0; i < Titulo.Lineas.size(); ++i) {
        // Works on a copy because the title is the caller's and const; only the stored weight and
        // volume are cut to two decimals, not those in memory.
        TLinea linea = Titulo.Lineas.at(i);
        linea.pesoBruto = dosDecimales(linea.pesoBruto);
        linea.volumen = dosDecimales(linea.volumen);
        e.escribe(tablas::kLineas, AnioId, NroId, NumTitulo, IdSolicitud, linea,
                  [&](const auto& p) { p.param("NROLINEA").setAsInteger(i + 1); });
    }
    for (qsizetype i = 0; i < Titulo.Contenedores.size(); ++i)
        e.escribe(tablas::kContenedores, AnioId, NroId, NumTitulo, IdSolicitud, Titulo.Contenedores.at(i),
                  [&](const auto& p) { p.param("CONTID").setAsInteger(i + 1); });
    escribeInfoComp(e, AnioId, NroId, NumTitulo, IdSolicitud, Titulo.InfoComp);
    for (qsizetype i = 0; i < Titulo.Documentos.size(); ++i)
        e.escribe(tablas::kDocumentos, AnioId, NroId, NumTitulo, IdSolicitud, Titulo.Documentos.at(i),
                  [&](const auto& p) {
                      p.param("DOCID").setAsInteger(i + 1);
                      const QByteArray& imagen = Titulo.Documentos.at(i).Imagen;
                      if (imagen.isEmpty())
                          p.param("IMAGEN").Clear();
                      else
                          p.param("IMAGEN").setAsBlob(imagen);
                  });
}

// Serves both levels: TitId 0 stores the header's data, any other value that of the title. An
// empty list writes nothing.
void TdmPluvexMan::escribeInfoComp(Escritura& e, int AnioId, int NroId, int TitId, const QString& IdSolicitud,
                                   const QList<TInfoComp>& datos) {
    for (qsizetype i = 0; i < datos.size(); ++i)
        e.escribe(tablas::kInfoComp, AnioId, NroId, TitId, IdSolicitud, datos.at(i),
                  [&](const auto& p) { p.param("INFID").setAsInteger(i + 1); });
}

// ---- rewriting ----

bool TdmPluvexMan::ModificaManifiesto(int AnioId, int NroId, const TDatMan& DatMan, bool Modificado, bool FullMod,
                                      const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ModificaManifiesto");
    return unidaOPropiaConAviso(kClase, m_dat,
                                [&] { modificaManifiesto(AnioId, NroId, DatMan, Modificado, FullMod, IdSolicitud); });
}

void TdmPluvexMan::modificaManifiesto(int AnioId, int NroId, const TDatMan& DatMan, bool Modificado, bool FullMod,
                                      const QString& IdSolicitud) {
    // Modificado overrides FullMod: true with false rewrites everything, true with true touches
    // only the header row, and FullMod false does so in either case.
    const bool completa = FullMod && !Modificado;
    // The children of the version rewritten, which callers only ask for version "0".
    if (completa)
        borraManifiesto(AnioId, NroId, IdSolicitud, false);
    // Runs in both modes. It is an UPDATE, so it depends on the header row having survived the
    // deletion above, which holds for version "0".
    actualizaCabecera(AnioId, NroId, DatMan, IdSolicitud);
    if (!completa)
        return;
    // Header documents go back under the key each one carries, not by position as in a first save.
    // This has to follow the deletion, so that the lookup finds no old row and inserts the
    // document with its format and registration.
    for (const TDocumento& d : DatMan.Documentos)
        escribeImagenDocumento(d);
    Escritura e(m_dat);
    // Numbers are given afresh and the status returns to 0. If the second of three titles was
    // dropped from the list, the former third is now stored as TITID 2.
    for (qsizetype j = 0; j < DatMan.Titulos.size(); ++j)
        escribeTitulo(e, AnioId, NroId, int(j + 1), DatMan.Titulos.at(j), 0, IdSolicitud);
    escribeInfoComp(e, AnioId, NroId, 0, IdSolicitud, DatMan.InfoComp);
}

void TdmPluvexMan::actualizaCabecera(int AnioId, int NroId, const TDatMan& DatMan, const QString& IdSolicitud) {
    // These two columns keep the values from the insert. The same list must go to the statement
    // and to the parameters, or the binding would look for parameters the statement does not have.
    const std::initializer_list<const char*> sin{"FALTA", "TIPOMAN"};
    auto q = m_dat.CreateQuery(actualizacion(tablas::kCabecera, sin, kClaveVersion));
    const mapa::Parametros<TDatMan> p(tablas::kCabecera, *q, sin);
    p.liga(DatMan);
    clave(*q, AnioId, NroId, IdSolicitud);
    p.param("FMODIFICA").setAsDateTime(QDateTime::currentDateTime());
    p.param("NOMUSRWIN").setAsString(texto(qbx::platform::GetLoginName()));
    q->ExecSQL();
}

// ---- one document ----

void TdmPluvexMan::ActualizaImagenDocumento(const TDocumento& Documento) {
    QBX_TRACE(kClase, "ActualizaImagenDocumento");
    // Checked before the transaction begins, so a document without a key costs no database work
    // and shows no error.
    if (Documento.AnioId == 0 || Documento.NroId == 0)
        return;
    Transaccion t(m_dat);
    try {
        escribeImagenDocumento(Documento);
        t.Confirma();
    } catch (const std::exception& e) {
        t.Revierte();
        muestraError(mensaje(e));
    }
}

// Inside a rewrite the error goes to the rewrite, which rolls back and shows it once.
void TdmPluvexMan::escribeImagenDocumento(const TDocumento& Documento) {
    if (Documento.AnioId == 0 || Documento.NroId == 0)
        return;
    // Shared by the lookup and the write so that both address the same row. NroLinea serves as the
    // title number.
    const auto claveDocumento = [&](TQBXQuery& q) {
        clave(q, Documento.AnioId, Documento.NroId, Documento.IdSolicitud);
        q.ParamByName(QStringLiteral("TITID")).setAsInteger(Documento.NroLinea);
        q.ParamByName(QStringLiteral("DOCID")).setAsInteger(Documento.DocId);
    };
    auto busca = m_dat.CreateQuery(
        QStringLiteral("SELECT COUNT(*) FROM DATMAND WHERE ANIOID = :ANIOID AND NROID = :NROID AND TITID = :TITID AND "
                       "IDSOLICITUD = :IDSOLICITUD AND DOCID = :DOCID AND CODDOCUMENTO = :CODDOCUMENTO"));
    claveDocumento(*busca);
    busca->ParamByName(QStringLiteral("CODDOCUMENTO")).setAsString(texto(Documento.codDocumento));
    busca->Open();
    const bool existe = busca->Fields(0).AsInteger() > 0;
    busca->Close();

    const bool conImagen = !Documento.Imagen.isEmpty();
    std::unique_ptr<TQBXQuery> q;
    if (!existe) {
        // The document's format and registration go in with it: a full rewrite inserts the header
        // documents anew, which would otherwise lose them at every save.
        q = m_dat.CreateQuery(
            QStringLiteral("INSERT INTO DATMAND (ANIOID, NROID, TITID, IDSOLICITUD, DOCID, REFERENCIA, CODDOCUMENTO, "
                           "PRESENCIA, REGISTRADA, FORMATO, IMAGEN) VALUES (:ANIOID, :NROID, :TITID, :IDSOLICITUD, "
                           ":DOCID, :REFERENCIA, :CODDOCUMENTO, :PRESENCIA, :REGISTRADA, :FORMATO, :IMAGEN)"));
        q->ParamByName(QStringLiteral("REGISTRADA")).setAsInteger(Documento.Registrada);
        q->ParamByName(QStringLiteral("FORMATO")).setAsString(texto(Documento.Formato));
        if (conImagen)
            q->ParamByName(QStringLiteral("IMAGEN")).setAsBlob(Documento.Imagen);
        else
            q->ParamByName(QStringLiteral("IMAGEN")).Clear();
    } else {
        // Format and registration are not in this statement, so an existing row keeps what it has.
        // An empty image does clear the stored one.
        q = m_dat.CreateQuery(QStringLiteral(
            "UPDATE DATMAND SET IMAGEN = :IMAGEN, CODDOCUMENTO = :CODDOCUMENTO, REFERENCIA = :REFERENCIA, "
            "PRESENCIA = :PRESENCIA WHERE ANIOID = :ANIOID AND NROID = :NROID AND TITID = :TITID AND "
            "IDSOLICITUD = :IDSOLICITUD AND DOCID = :DOCID"));
        if (conImagen)
            q->ParamByName(QStringLiteral("IMAGEN")).setAsBlob(Documento.Imagen);
        else
            q->ParamByName(QStringLiteral("IMAGEN")).Clear();
    }
    // Both statements use the same parameter names, which lets the common values be bound once
    // here.
    claveDocumento(*q);
    q->ParamByName(QStringLiteral("CODDOCUMENTO")).setAsString(texto(Documento.codDocumento));
    q->ParamByName(QStringLiteral("REFERENCIA")).setAsString(texto(Documento.referencia));
    // A document stored with its image is present, whatever the record says.
    q->ParamByName(QStringLiteral("PRESENCIA")).setAsString(QStringLiteral("S"));
    q->ExecSQL();
}

void TdmPluvexMan::ActualizaObsDatMan(const QString& Observaciones, int AnioId, int NroId, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "ActualizaObsDatMan");
    // Uses a transaction of its own instead of joining one. A failure is logged and rolled back,
    // and the caller is not told.
    Transaccion t(m_dat, Inicio::Propia);
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("UPDATE DATMAN SET OBSERVACIONES = :OBSERVACIONES WHERE ANIOID = "
                                                  ":ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
        q->ParamByName(QStringLiteral("OBSERVACIONES")).setAsString(texto(Observaciones));
        clave(*q, AnioId, NroId, IdSolicitud);
        q->ExecSQL();
        t.Confirma();
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "ActualizaObsDatMan", mensaje(e));
        t.Revierte();
    }
}

// ---- deleting ----

bool TdmPluvexMan::EliminaManifiesto(int AnioId, int NroId) {
    QBX_TRACE(kClase, "EliminaManifiesto");
    // The version is left empty because deleting all versions does not look at it.
    return propiaConAviso(kClase, m_dat, [&] { borraManifiesto(AnioId, NroId, QString(), true); });
}

// Has two modes: with todas every version and every manifest table, otherwise one version only.
// The caller provides the transaction.
void TdmPluvexMan::borraManifiesto(int AnioId, int NroId, const QString& IdSolicitud, bool todas) {
    // Table names are fixed here.
    if (todas) {
        // A table name cannot be a bound parameter, so it is put into the text, while the key
        // values are bound. DATMANH, DATMANR and DATMANM are emptied only in this mode; deleting a
        // single version leaves them untouched.
        for (const char* tabla :
             {"DATMAN", "DATMANH", "DATMANR", "DATMANT", "DATMANL", "DATMAND", "DATMANC", "DATMANI", "DATMANM"})
            ejecuta(
                m_dat,
                QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID").arg(QLatin1String(tabla)),
                [&](TQBXQuery& q) { clave(q, AnioId, NroId); });
        return;
    }
    QList<const char*> tablas;
    // The header row of version "0" stays: a full rewrite updates it.
    if (IdSolicitud != kActual)
        tablas << "DATMAN";
    tablas << "DATMANT"
           << "DATMAND"
           << "DATMANL"
           << "DATMANC"
           << "DATMANI";
    for (const char* tabla : tablas)
        ejecuta(
            m_dat,
            QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD")
                .arg(QLatin1String(tabla)),
            [&](TQBXQuery& q) { clave(q, AnioId, NroId, IdSolicitud); });
}

// With conTitulo false the DATMANT row stays and only its children go. TitId 0 would hit the
// header's own documents and complementary data, so pass a real title number.
void TdmPluvexMan::borraTitulo(int AnioId, int NroId, int TitId, const QString& IdSolicitud, bool conTitulo) {
    QList<const char*> tablas;
    if (conTitulo)
        tablas << "DATMANT";
    tablas << "DATMANL"
           << "DATMANC"
           << "DATMANI"
           << "DATMAND";
    for (const char* tabla : tablas)
        ejecuta(m_dat,
                QStringLiteral("DELETE FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID AND TITID = :TITID AND "
                               "IDSOLICITUD = :IDSOLICITUD")
                    .arg(QLatin1String(tabla)),
                [&](TQBXQuery& q) {
                    clave(q, AnioId, NroId, IdSolicitud);
                    q.ParamByName(QStringLiteral("TITID")).setAsInteger(TitId);
                });
}

bool TdmPluvexMan::ProcesaEliminaTituloPres(int AnioId, int NroId, int TitId) {
    QBX_TRACE(kClase, "ProcesaEliminaTituloPres");
    // The remaining titles keep their numbers: removing 2 of 3 leaves 1 and 3 until a full rewrite
    // numbers them again. The header row is not changed.
    return propiaConAviso(kClase, m_dat, [&] { borraTitulo(AnioId, NroId, TitId, kActual, true); });
}
