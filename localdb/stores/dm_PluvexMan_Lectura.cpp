// Reading a manifest version back: the header, then each child table with one query for the whole
// version, grouped in memory by title.
#include "dm_PluvexMan_p.h"

#include "qbx_imagenes_stream.h"
#include "qbx_logger.h"

#include <QtCore/QBuffer>
#include <QtCore/QMap>

using namespace qbx::localdb::man;

namespace {

using mapa::Fila;

// How many images a document's bytes hold; 0 for a plain file or a damaged container.
qint32 cantidadImagenes(const QByteArray& bytes) {
    // Empty bytes give 0 before any stream is opened, so a document without an image costs nothing
    // here.
    if (bytes.isEmpty())
        return 0;
    // QBuffer wants a pointer to a non-const array. The copy shares its data with the original, so
    // no image bytes are duplicated for a read-only stream.
    QByteArray copia = bytes;
    QBuffer buffer(&copia);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    try {
        // A negative count is raised to 0, so callers can add or show the number without a check.
        return qMax(0, qbx::ObtieneCantImagenesDoctoStream(buffer));
    } catch (const std::exception&) {
        // One unreadable image must not stop the reading of the whole version: the document keeps
        // its bytes and counts 0 images.
        return 0;
    }
}

// The child rows of one version, by title (0: the header's own).
struct HijosVersion {
    // Each list keeps the order of its query. leeTitulos empties these maps as it goes, so an
    // instance serves one pass.
    QMap<int, QList<TLinea>> lineas;
    QMap<int, QList<TContenedor>> contenedores;
    QMap<int, QList<TInfoComp>> infoComp;
    QMap<int, QList<TDocumento>> documentos;
};

// Returns the query already bound and opened. Only the table and the order go into the SQL text;
// the three key values are parameters.
std::unique_ptr<TQBXQuery> abreVersion(TdmPluvexDat& dat, const char* tabla, const char* orden, int AnioId, int NroId,
                                       const QString& IdSolicitud) {
    // Table and column names are fixed by the callers.
    auto q = dat.CreateQuery(QStringLiteral("SELECT * FROM %1 WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                                            "IDSOLICITUD = :IDSOLICITUD ORDER BY %2")
                                 .arg(QLatin1String(tabla), QLatin1String(orden)));
    clave(*q, AnioId, NroId, IdSolicitud);
    q->Open();
    return q;
}

// Runs four queries however many titles there are: a version with 200 titles still costs four, not
// 800. The ORDER BY starts with TITID, so rows also arrive in order within each title.
HijosVersion leeHijos(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud) {
    HijosVersion h;
    // The query is a temporary that lives until the end of this whole statement, so it stays open
    // while recorre walks it.
    mapa::recorre(*abreVersion(dat, "DATMANL", "TITID, NROLINEA", AnioId, NroId, IdSolicitud), tablas::kLineas,
                  [&](TLinea&& l, const Fila& f) {
                      recortaTextos(l);
                      l.AnioId = AnioId;
                      l.NroId = NroId;
                      l.TitId = f.entero("TITID");
                      l.nroLinea = f.entero("NROLINEA");
                      l.IdSolicitud = IdSolicitud;
                      // std::move is only a cast: append does the actual moving, after l.TitId has
                      // already chosen the list.
                      h.lineas[l.TitId].append(std::move(l));
                  });
    mapa::recorre(*abreVersion(dat, "DATMANC", "TITID, CONTID", AnioId, NroId, IdSolicitud), tablas::kContenedores,
                  [&](TContenedor&& c, const Fila& f) {
                      recortaTextos(c);
                      c.AnioId = AnioId;
                      c.NroId = NroId;
                      c.TitId = f.entero("TITID");
                      c.ContId = f.entero("CONTID");
                      c.IdSolicitud = IdSolicitud;
                      h.contenedores[c.TitId].append(std::move(c));
                  });
    // Complementary data and documents are read as stored.
    mapa::recorre(*abreVersion(dat, "DATMANI", "TITID, INFID", AnioId, NroId, IdSolicitud), tablas::kInfoComp,
                  [&](TInfoComp&& i, const Fila& f) { h.infoComp[f.entero("TITID")].append(std::move(i)); });
    mapa::recorre(*abreVersion(dat, "DATMAND", "TITID, DOCID", AnioId, NroId, IdSolicitud), tablas::kDocumentos,
                  [&](TDocumento&& d, const Fila& f) {
                      d.AnioId = AnioId;
                      d.NroId = NroId;
                      d.IdSolicitud = IdSolicitud;
                      // For a document the title number is kept in NroLinea, which is also its key
                      // in the map; 0 marks a document of the header.
                      d.NroLinea = f.entero("TITID");
                      d.DocId = f.entero("DOCID");
                      // A CHAR(1) of a UTF-8 database comes back padded to its four bytes.
                      while (d.presencia.endsWith(QLatin1Char(' ')))
                          d.presencia.chop(1);
                      d.Imagen = f.campo("IMAGEN").AsBytes();
                      // Counted from the bytes just read, so Imagen has to be filled first.
                      d.CantImagenes = cantidadImagenes(d.Imagen);
                      h.documentos[d.NroLinea].append(std::move(d));
                  });
    return h;
}

// Takes each title's children out of h. What is left afterwards belongs to no title that was read,
// which is how leeVersion still finds the header's rows under 0.
QList<TTitulo> leeTitulos(TdmPluvexDat& dat, int AnioId, int NroId, const QString& IdSolicitud, HijosVersion& h) {
    QList<TTitulo> titulos;
    mapa::recorre(*abreVersion(dat, "DATMANT", "TITID", AnioId, NroId, IdSolicitud), tablas::kTitulos,
                  [&](TTitulo&& t, const Fila& f) {
                      recortaTextos(t);
                      t.AnioId = AnioId;
                      t.NroId = NroId;
                      t.TitId = f.entero("TITID");
                      t.IdSolicitud = IdSolicitud;
                      // take hands the list over and removes it from the map; a title without
                      // children simply gets an empty list.
                      t.Lineas = h.lineas.take(t.TitId);
                      t.Contenedores = h.contenedores.take(t.TitId);
                      t.InfoComp = h.infoComp.take(t.TitId);
                      t.Documentos = h.documentos.take(t.TitId);
                      titulos.append(std::move(t));
                  });
    return titulos;
}

} // namespace

QList<TTitulo> TdmPluvexMan::LeeTitulos(int AnioId, int NroId, const QString& IdSolicitud) {
    // The children must be in memory before the titles are read, since each title collects its own
    // while its row is visited.
    HijosVersion h = leeHijos(m_dat, AnioId, NroId, IdSolicitud);
    return leeTitulos(m_dat, AnioId, NroId, IdSolicitud, h);
}

// Opens no transaction itself: the header and its children come from several queries, so both
// LeeManifiesto methods wrap the call. FullRead false skips titles, children and corrections.
std::optional<TDatMan> TdmPluvexMan::leeVersion(int AnioId, int NroId, bool FullRead, const QString& IdSolicitud) {
    std::optional<TDatMan> leido;
    mapa::recorre(*abreVersion(m_dat, "DATMAN", "ANIOID", AnioId, NroId, IdSolicitud), tablas::kCabecera,
                  [&](TDatMan&& m, const Fila&) {
                      // Only the first row counts; a further one is ignored.
                      if (!leido)
                          leido = std::move(m);
                  });
    // Without a header row no other table is asked.
    if (!leido)
        return std::nullopt;
    TDatMan& m = *leido;
    recortaTextos(m);
    m.AnioId = AnioId;
    m.NroId = NroId;
    m.IdSolicitud = IdSolicitud;
    // These two are looked up by manifest and type, not by version, so a request's copy shows the
    // same records as the manifest itself.
    m.Registro = leeRegPres(AnioId, NroId, QStringLiteral("R"));
    m.Presentacion = leeRegPres(AnioId, NroId, QStringLiteral("P"));
    if (FullRead) {
        HijosVersion h = leeHijos(m_dat, AnioId, NroId, IdSolicitud);
        m.Titulos = leeTitulos(m_dat, AnioId, NroId, IdSolicitud, h);
        // Key 0 holds the header's own rows, as no title is numbered 0 in this grouping.
        m.InfoComp = h.infoComp.take(0);
        m.Correciones = leeCorreciones(AnioId, NroId);
        m.Documentos = h.documentos.take(0);
    }
    return leido;
}

// A read that fails part way gives no manifest: a later full rewrite of what it gave would delete
// the children it never read.
std::optional<TDatMan> TdmPluvexMan::LeeManifiesto(int AnioId, int NroId, bool FullRead, const QString& IdSolicitud) {
    QBX_TRACE(kClase, "LeeManifiesto");
    std::optional<TDatMan> leido;
    // A failed read and a manifest that does not exist both end in nullopt; the result alone does
    // not tell them apart.
    if (!unidaOPropiaConAviso(kClase, m_dat, [&] { leido = leeVersion(AnioId, NroId, FullRead, IdSolicitud); }))
        return std::nullopt;
    return leido;
}

// Searches by the identifier of the presentation record (type "P"), not of the registration, then
// reads that version in full.
std::optional<TDatMan> TdmPluvexMan::LeeManifiesto(const QString& IdRegistro) {
    QBX_TRACE(kClase, "LeeManifiesto");
    std::optional<TDatMan> leido;
    if (!unidaOPropiaConAviso(kClase, m_dat, [&] {
            auto q = m_dat.CreateQuery(QStringLiteral(
                "SELECT ANIOID, NROID, IDSOLICITUD FROM DATMANR WHERE TIPO = :TIPO AND IDMANIFIESTO = :IDMANIFIESTO"));
            q->ParamByName(QStringLiteral("TIPO")).setAsString(QStringLiteral("P"));
            q->ParamByName(QStringLiteral("IDMANIFIESTO")).setAsString(texto(IdRegistro));
            q->Open();
            if (q->Eof())
                return;
            // The key is copied out and the query closed before leeVersion starts its own queries.
            const int anio = q->Fields(0).AsInteger();
            const int numero = q->Fields(1).AsInteger();
            const QString version = q->Fields(2).AsString();
            q->Close();
            leido = leeVersion(anio, numero, true, version);
        }))
        return std::nullopt;
    return leido;
}

int TdmPluvexMan::ObtieneTotalTiulos(int AnioId, int NroId, const QString& IdSolicitud) {
    try {
        return m_dat.EnLectura([&] {
            auto q = m_dat.CreateQuery(QStringLiteral("SELECT COUNT(*) FROM DATMANT WHERE ANIOID = :ANIOID AND "
                                                      "NROID = :NROID AND IDSOLICITUD = :IDSOLICITUD"));
            clave(*q, AnioId, NroId, IdSolicitud);
            q->Open();
            return q->Eof() ? 0 : q->Fields(0).AsInteger();
        });
    } catch (const std::exception& e) {
        // A failure is only logged, not shown, and gives the same 0 as a version without titles.
        qbx::platform::logError(kClase, "ObtieneTotalTiulos", mensaje(e));
        return 0;
    }
}

// Finds a title by prefix and number and gives its TitId, or 0 when none matches. The comparison
// is exact, so case and blanks count, and the first match wins.
int TdmPluvexMan::ObtieneNroTitulo(const QList<TTitulo>& TitulosDB, const TTitulo& Titulo) {
    for (const TTitulo& t : TitulosDB)
        if (t.prefijo == Titulo.prefijo && t.nroTitulo == Titulo.nroTitulo)
            return t.TitId;
    return 0;
}
