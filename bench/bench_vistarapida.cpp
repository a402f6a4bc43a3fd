// The quick view's declarations selected one after another: 100 declarations of 1,000 items, each
// with five documents carrying a 200 KB image (three of the header's, two of the first item's).
// Per selection: the read, the regime's field rules, the tree step and the field lists of the header
// and of the first item. The view's read (the items its tree lists, the images left in the database)
// is timed beside the full read, pass after pass, with the bytes the process read and the image bytes
// that reached the record, and against a bare fetch of the rows the view's read fetches. A selection
// must stay well under a second. SIGTERM or SIGINT ends the bench between two steps, its temporary
// databases removed.

#include "bench_desatendido.h"
#include "sample_documents.h"
#include "sample_pluvexdec.h"

#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "dm_Globales_VistaRapida.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "qbx_imagenes_stream.h"
#include "qbx_listacampos.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace qbx::vistarapida;

namespace {

constexpr int kDeclaraciones = 100;
constexpr int kItems = 1000;
constexpr int kBytesImagen = 200 * 1024;

// A document's image container holding one scan-like picture that no encoder shrinks.
QByteArray imagen(quint32 semilla) {
    QByteArray bytes(kBytesImagen, Qt::Uninitialized);
    QRandomGenerator aleatorio{semilla};
    aleatorio.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, {bytes});
    return buffer.data();
}

TDatDec declaracion(int n) {
    TDatDec d = sampleDeclaration(kItems);
    d.AnioId = 0;
    d.NroId = 0;
    for (int k = 0; k < 3; ++k) {
        TDocumento& doc = d.AgregaDocumento();
        doc.SetcodDocumento(QStringLiteral("380"));
        doc.Setreferencia(QStringLiteral("FAC-%1-%2").arg(n).arg(k));
        doc.Setpresencia(QStringLiteral("S"));
        doc.Formato = QStringLiteral("PDF");
        doc.Imagen = imagen(quint32(n * 10 + k));
    }
    for (int k = 0; k < d.Items[0].Documentos.size(); ++k)
        d.Items[0].Documentos[k].Imagen = imagen(quint32(n * 10 + 5 + k));
    return d;
}

// Bytes the process has read through system calls so far (the embedded engine reads its pages so).
qint64 bytesLeidos() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("rchar:"))
            return linea.mid(6).trimmed().toLongLong();
    return 0;
}

qint64 bytesDeImagenes(const TDatDec& d) {
    qint64 total = 0;
    const auto suma = [&](const QList<TDocumento>& docs) {
        for (const TDocumento& doc : docs)
            total += doc.Imagen.size();
    };
    suma(d.Documentos);
    for (const TItemDec& it : d.Items)
        suma(it.Documentos);
    return total;
}

// The quick view's tree of the declaration, timed on its own (it also reads the request lines).
void construyeArbol(TDatDec& d, int AnioId, int NroId, const TEntornoCampos& e) {
    qbx::vistarapida::TArbolVistaRapida arbol;
    qbx::vistarapida::LlenaVistaRapida(arbol, d, AnioId, NroId, e);
}

struct Paso {
    qint64 nsLectura = 0, nsArbol = 0, nsCampos = 0, bytes = 0, imagenes = 0;
    qint64 total() const { return nsLectura + nsArbol + nsCampos; }
};

using Lectura = std::function<std::optional<TDatDec>(int AnioId, int NroId)>;

// A signal that came while the bench ran: it unwinds to main, which ends the bench.
struct Interrumpido {
    int senal;
};

void atiendeSenales(qbxbench::Desatendido& d) {
    if (const int s = d.senal())
        throw Interrumpido{s};
}

// One selection: read, rules, tree, the header's fields and the first item's.
Paso selecciona(const Lectura& lee, qsizetype esperados, int AnioId, int NroId, TListaCampos& lista,
                const TEntornoCampos& e) {
    Paso p;
    QElapsedTimer reloj;
    const qint64 antes = bytesLeidos();
    reloj.start();
    std::optional<TDatDec> d = lee(AnioId, NroId);
    if (!d || d->Items.size() != esperados)
        throw std::runtime_error(QStringLiteral("declaration %1/%2 not read").arg(AnioId).arg(NroId).toStdString());
    const QString regimen = d->Caratula ? d->Caratula->regimen : QString();
    const TDefDatDec def = e.Referencias.GetDefDatDec(regimen, QString());
    p.nsLectura = reloj.nsecsElapsed();
    p.bytes = bytesLeidos() - antes;
    p.imagenes = bytesDeImagenes(*d);

    reloj.restart();
    construyeArbol(*d, AnioId, NroId, e);
    p.nsArbol = reloj.nsecsElapsed();

    reloj.restart();
    CargaCamposGenerales(lista, *d, def, e);
    CargaCamposItemDec(lista, d->Items[0], def, regimen, e);
    p.nsCampos = reloj.nsecsElapsed();
    LimpiaListaVistaRapida(lista);
    return p;
}

struct Pasada {
    double msMedia = 0, msMaxima = 0, msLectura = 0, msArbol = 0, msCampos = 0;
    double kbLeidos = 0, kbImagenes = 0;
};

Pasada pasada(const Lectura& lee, qsizetype esperados, const QList<std::pair<int, int>>& claves, TListaCampos& lista,
              const TEntornoCampos& e, qbxbench::Desatendido& desatendido) {
    Pasada r;
    for (const auto& [anio, nro] : claves) {
        const Paso p = selecciona(lee, esperados, anio, nro, lista, e);
        atiendeSenales(desatendido);
        r.msMedia += p.total() / 1e6;
        r.msMaxima = std::max(r.msMaxima, p.total() / 1e6);
        r.msLectura += p.nsLectura / 1e6;
        r.msArbol += p.nsArbol / 1e6;
        r.msCampos += p.nsCampos / 1e6;
        r.kbLeidos += p.bytes / 1024.0;
        r.kbImagenes += p.imagenes / 1024.0;
    }
    const double n = claves.size();
    for (double* v : {&r.msMedia, &r.msLectura, &r.msArbol, &r.msCampos, &r.kbLeidos, &r.kbImagenes})
        *v /= n;
    return r;
}

// The rows the view's read fetches, fetched bare: each value taken from the driver and nothing built
// of them. The header row, the first items, the lines up to the last of them in the child tables
// (the documents without their image bytes), the header's other tables. One transaction, as the
// store reads.
qint64 lecturaDesnuda(TdmPluvexDat& dat, int AnioId, int NroId, int maxItems) {
    static const QString columnasDocumento = [&dat] {
        auto q = dat.CreateQuery(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                                "RDB$RELATION_NAME = 'DATDECD' AND RDB$FIELD_NAME <> 'IMAGEN'"));
        q->Open();
        QStringList c;
        for (; !q->Eof(); q->Next())
            c << q->Fields(0).AsString();
        return c.join(QStringLiteral(", ")) + QStringLiteral(", OCTET_LENGTH(IMAGEN)");
    }();
    QElapsedTimer reloj;
    reloj.start();
    const bool propia = dat.BeginTransaction();
    qint64 valores = 0;
    const QString clave =
        QStringLiteral(" WHERE ANIOID = %1 AND NROID = %2 AND IDSOLICITUD = '0'").arg(AnioId).arg(NroId);
    const auto recorre = [&](const QString& sql) {
        auto q = dat.CreateQuery(sql);
        q->Open();
        int ultimo = 0;
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i) {
                const TQBXField campo = q->Fields(i);
                valores += campo.Value().isValid() ? 1 : 0;
                if (campo.FieldName() == QLatin1String("NROITEM"))
                    ultimo = campo.AsInteger();
            }
        }
        return ultimo;
    };
    recorre(QStringLiteral("SELECT * FROM DATDEC") + clave);
    const int tope = recorre(QStringLiteral("SELECT FIRST %1 * FROM DATDECL").arg(maxItems) + clave +
                             QStringLiteral(" ORDER BY NROITEM"));
    const QString lineas = clave + QStringLiteral(" AND NROLINEA <= %1").arg(tope);
    recorre(QStringLiteral("SELECT %1 FROM DATDECD").arg(columnasDocumento) + lineas);
    for (const char* tabla : {"DATDECI", "DATDECV", "DATDECLIQ", "DATDECT"})
        recorre(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabla)) + lineas);
    for (const char* tabla : {"DATDECB", "DATDECMT", "DATDECP"})
        recorre(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabla)) + clave);
    if (propia)
        dat.EndTransaction();
    if (valores == 0)
        throw std::runtime_error("the bare read found nothing");
    return reloj.nsecsElapsed();
}

void imprime(const char* nombre, const Pasada& p) {
    std::printf("  %-6s %7.1f ms/selection (max %7.1f; read %7.1f, tree %5.1f, fields %5.1f) | read %9.0f KB, "
                "images in the record %7.0f KB\n",
                nombre, p.msMedia, p.msMaxima, p.msLectura, p.msArbol, p.msCampos, p.kbLeidos, p.kbImagenes);
}

} // namespace

namespace {

int mide(qbxbench::Desatendido& desatendido) {
    qbxsample::BaseDeclaraciones f(QStringLiteral("vistarapida.fdb"));
    if (!f.error.isEmpty())
        throw std::runtime_error(f.error.toStdString());

    QElapsedTimer reloj;
    reloj.start();
    QList<std::pair<int, int>> claves;
    for (int n = 0; n < kDeclaraciones; ++n) {
        TDatDec d = declaracion(n);
        const auto fila = f.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila)
            throw std::runtime_error(QStringLiteral("declaration %1 not saved").arg(n).toStdString());
        claves.append({fila->AnioId, fila->NroId});
        atiendeSenales(desatendido);
    }
    std::printf("%d declarations of %d items, 5 images of %d KB each: stored in %.1f s\n", kDeclaraciones, kItems,
                kBytesImagen / 1024, reloj.elapsed() / 1000.0);

    TListaCampos lista;
    const TEntornoCampos e{qbxsample::globalesDeMuestra(), qbxsample::catalogoDeMuestra(), f.dec.get(), f.dat.get()};
    const Lectura ligera = [&](int anio, int nro) {
        // As the main window reads it: the items the tree lists and one more for its "..." node.
        return f.dec->LeeDeclaracionVista(anio, nro, QStringLiteral("0"), kMaxItemsArbol + 1);
    };
    const Lectura completa = [&](int anio, int nro) {
        return f.dec->LeeDeclaracion(anio, nro, true, QStringLiteral("0"), false);
    };

    // Two rounds, each light then full over every declaration: the first round warms the engine and
    // the system's caches, the second is the one to compare.
    Pasada l, c;
    double msDesnuda = 0;
    for (int ronda = 1; ronda <= 2; ++ronda) {
        l = pasada(ligera, kMaxItemsArbol + 1, claves, lista, e, desatendido);
        c = pasada(completa, kItems, claves, lista, e, desatendido);
        msDesnuda = 0;
        for (const auto& [anio, nro] : claves) {
            msDesnuda += lecturaDesnuda(*f.dat, anio, nro, kMaxItemsArbol + 1) / 1e6;
            atiendeSenales(desatendido);
        }
        msDesnuda /= double(claves.size());
        std::printf("round %d, per selection over %lld declarations:\n", ronda, static_cast<long long>(claves.size()));
        imprime("light", l);
        imprime("full", c);
        std::printf("  bare   %7.1f ms/read of the light read's rows\n", msDesnuda);
    }
    std::printf("light read / bare read of the same rows: %.2f; whole light selection / bare read: %.2f\n",
                l.msLectura / msDesnuda, l.msMedia / msDesnuda);
    std::printf("light/full: time %.2f, bytes read %.3f; image bytes left in the database per selection: %.0f KB\n",
                l.msMedia / c.msMedia, c.kbLeidos > 0 ? l.kbLeidos / c.kbLeidos : 0.0, c.kbImagenes - l.kbImagenes);
    std::printf("slowest light selection %.1f ms: %s\n", l.msMaxima,
                l.msMaxima < 1000 ? "under a second" : "OVER A SECOND");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas()) {
        std::fprintf(stderr, "bench_vistarapida: no temporary folder\n");
        return 1;
    }
    qbxbench::Desatendido desatendido;
    try {
        return mide(desatendido);
    } catch (const Interrumpido& i) {
        std::fprintf(stderr, "bench_vistarapida: ended by signal %d\n", i.senal);
        return 128 + i.senal;
    } catch (const std::exception& x) {
        const QString cajas = desatendido.mensajes();
        std::fprintf(stderr, "bench_vistarapida: %s%s%s\n", x.what(), cajas.isEmpty() ? "" : "\n", qPrintable(cajas));
        return 1;
    }
}
