// The main window's document lists over 100,000 declarations and 20,000 manifests inserted
// directly: the time to the first screen, the memory per row read, the time to read every page
// (scrolling to the end) and the statements per page, next to a QStandardItemModel that holds the
// same declarations all at once. "bench_listas lectura" reads whole lists instead, at 10k, 100k and
// 300k declarations, by age and by importer, against the bare statement over the same rows, with
// the share of the load, of the wait for the groups' counts and of the other pages.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "qbx_consultaestructurada.h"
#include "qbx_datetime.h"
#include "qbx_firebird.h"
#include "qbx_listas.h"
#include "qbx_modelolista.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtGui/QStandardItemModel>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <malloc.h>

using namespace qbx::mainwindow;

namespace {

std::atomic<int> g_sentencias{0};

// A stop asked from outside (a time limit's SIGTERM, Ctrl+C). The embedded engine's own handlers
// would shut every attachment down under the running read ("connection shutdown") and the bench
// would end in an uncaught error with its figures still in stdout's buffer; this one only asks the
// measuring loops to stop, so the bench ends normally with what it measured and removes its files.
volatile std::sig_atomic_t g_parar = 0;

extern "C" void pideParar(int) {
    g_parar = 1;
}

// After the engine has loaded (it installs its handlers once, at its first attachment).
void atiendeSenales() {
    struct sigaction accion = {};
    accion.sa_handler = pideParar;
    sigemptyset(&accion.sa_mask);
    sigaction(SIGTERM, &accion, nullptr);
    sigaction(SIGINT, &accion, nullptr);
}
QtMessageHandler g_anterior = nullptr;

void cuentaSentencias(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith(QLatin1String("CreateQuery ")))
        ++g_sentencias;
    else if (tipo != QtDebugMsg && g_anterior)
        g_anterior(tipo, contexto, texto);
}

// The rows are made inside the engine by one block each: dates spread over 90 days, five login
// names, 500 importers, five statuses.
// A connection of its own, so that the block's variables are not taken for parameters.
bool inserta(const QString& ruta, int declaraciones, int manifiestos, int desde = 0) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_inserta"));
    db.setDatabaseName(ruta);
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return false;
    }
    db.transaction();
    QSqlQuery q(db);
    const bool ok =
        q.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = %2; BEGIN WHILE (I < %1) DO BEGIN "
                   "INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD, TIPODEC, FMODIFICA, NOMUSRWIN, RUCIMPOEXPO, "
                   "ESTATUS, REFEXTERNA, NOMDESTPROV, ADUANA, REGIMEN, IDDECLARANTE, CANITEMS, TOTALFACTURA) VALUES "
                   "(2026, :I + 1, '0', 'D', DATEADD(-MOD(:I * 7919, 7776000) SECOND TO CURRENT_TIMESTAMP), "
                   "DECODE(MOD(:I, 5), 0, 'ana', 1, 'beto', 2, 'carla', 3, 'dario', 'elena'), "
                   "'0801199900' || LPAD(MOD(:I * 31, 500), 4, '0'), MOD(:I, 5), 'REF' || (:I + 1), 'PROVEEDOR', "
                   "'0101', '4000', 7, MOD(:I, 200), MOD(:I * 13, 100000)); I = I + 1; END END")
                   .arg(desde + declaraciones)
                   .arg(desde)) &&
        q.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = %2; BEGIN WHILE (I < %1) DO BEGIN "
                   "INSERT INTO DATMAN (ANIOID, NROID, IDSOLICITUD, TIPOMAN, FMODIFICA, NOMUSRWIN, ESTATUS, ADUANA, "
                   "TIPOMANIFIESTO, REFEXTERNA) VALUES (2026, :I + 1, '0', 'D', "
                   "DATEADD(-MOD(:I * 7919, 7776000) SECOND TO CURRENT_TIMESTAMP), "
                   "DECODE(MOD(:I, 5), 0, 'ana', 1, 'beto', 2, 'carla', 3, 'dario', 'elena'), MOD(:I, 5), '0101', "
                   "'MI', 'MREF' || (:I + 1)); I = I + 1; END END")
                   .arg(desde + manifiestos)
                   .arg(desde));
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    db.commit();
    db.close();
    return ok;
}

void leeTodo(TModeloLista& m) {
    for (int g = 0; g < m.CantidadGrupos() && !g_parar; ++g) {
        while (!m.Grupo(g).completo && !g_parar) {
            const qint64 antes = m.Grupo(g).leidas;
            m.LeeSiguiente(g);
            if (m.Grupo(g).leidas == antes && !m.Grupo(g).completo)
                break;
        }
    }
}

struct Resultado {
    QString nombre;
    double primeraPantallaMs = 0, cargaMs = 0, conteosMs = 0, paginaMs = 0, finalMs = 0, todoMs = 0, bytesPorFila = 0;
    qint64 filasPantalla = 0, filasFinal = 0, filas = 0;
    int sentenciasCarga = 0, sentenciasPagina = 0, sentenciasFinal = 0, sentenciasTodo = 0;
};

// Bytes the heap holds now.
qint64 heap() {
    const struct mallinfo2 i = mallinfo2();
    return qint64(i.uordblks + i.hblkhd);
}

double ms(const QElapsedTimer& reloj) {
    return double(reloj.nsecsElapsed()) / 1e6;
}

Resultado mide(TdmPluvexDat& dat, TdmPluvexMan* man, TipoLista t, const char* nombre) {
    EntornoListas e;
    e.globales = &qbxsample::globalesDeMuestra();
    e.dat = &dat;
    e.referencias = &qbxsample::catalogoDeMuestra();
    e.man = man;
    e.loginName = QStringLiteral("ana");
    TListasPrincipales listas(e);
    QTreeView vista;
    vista.resize(1200, 800);
    std::array<QTreeView*, 4> vistas = {nullptr, nullptr, nullptr, nullptr};
    vistas[size_t(t)] = &vista;
    listas.Conecta(vistas[0], vistas[1], vistas[2], vistas[3], nullptr, nullptr);
    vista.show();
    QApplication::processEvents();

    Resultado r;
    r.nombre = QString::fromUtf8(nombre);
    const QDateTime desde = QDateTime(QDate::currentDate().addDays(-90), QTime(0, 0));
    const qint64 heapAntes = heap();
    g_sentencias = 0;
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = t == TipoLista::Manifiestos
                        ? listas.BuscaManPorFechasdeAlta(true, false, desde, {}, {}, false)
                        : listas.BuscaDecPorFechasdeAlta(true, false, desde, {}, {}, false, true);
    r.cargaMs = ms(reloj);
    QApplication::processEvents();
    vista.grab(); // paints the first screen: the texts of the visible rows are built here
    r.primeraPantallaMs = ms(reloj);
    r.sentenciasCarga = g_sentencias;
    if (!ok)
        std::printf("%s: LOAD FAILED: %s\n", nombre, qPrintable(e.globales->LastError()));
    auto& m = *static_cast<TModeloLista*>(listas.Modelo(t));
    r.filasPantalla = m.CantidadFilas();
    // The groups' counts (and, grouped by importer or login name, the groups after the first) come
    // after the first screen, from a statement over every row.
    while (!m.ConteosListos() && !g_parar)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    r.conteosMs = ms(reloj);
    vista.grab();

    // One more page of the first group that has more.
    for (int g = 0; g < m.CantidadGrupos(); ++g) {
        if (!m.Grupo(g).completo) {
            g_sentencias = 0;
            reloj.restart();
            m.LeeSiguiente(g);
            r.paginaMs = ms(reloj);
            r.sentenciasPagina = g_sentencias;
            break;
        }
    }

    // The view scrolled to its bottom until the list's last row shows: a group's pages are read
    // as its end comes into view, so the groups passed over are not read.
    g_sentencias = 0;
    reloj.restart();
    for (int i = 0; i < 1000000 && !g_parar && m.CantidadGrupos() > 0; ++i) {
        vista.scrollToBottom();
        QApplication::processEvents();
        if (m.Grupo(m.CantidadGrupos() - 1).completo) {
            vista.scrollToBottom();
            vista.grab();
            break;
        }
    }
    r.finalMs = ms(reloj);
    r.sentenciasFinal = g_sentencias;
    r.filasFinal = m.CantidadFilas();

    // Every page of every group.
    g_sentencias = 0;
    reloj.restart();
    leeTodo(m);
    r.todoMs = ms(reloj);
    r.sentenciasTodo = g_sentencias;
    r.filas = m.CantidadFilas();
    if (r.filas > 0)
        r.bytesPorFila = double(heap() - heapAntes) / double(r.filas);
    std::printf("%-32s first screen %7.1f ms (read %6.1f, shown %6.1f), %3d statements, %5lld rows | counts in at "
                "%7.1f ms | one more page %6.1f ms, %d statements\n",
                nombre, r.primeraPantallaMs, r.cargaMs, r.primeraPantallaMs - r.cargaMs, r.sentenciasCarga,
                static_cast<long long>(r.filasPantalla), r.conteosMs, r.paginaMs, r.sentenciasPagina);
    std::printf("%-32s scroll to the end %8.1f ms, %4d statements, %6lld rows read | every page %8.1f ms, %4d "
                "statements, %6lld rows | %5.0f bytes/row\n",
                "", r.finalMs, r.sentenciasFinal, static_cast<long long>(r.filasFinal), r.todoMs, r.sentenciasTodo,
                static_cast<long long>(r.filas), r.bytesPorFila);
    return r;
}

struct Estandar {
    double ms = 0, bytesPorFila = 0;
    qint64 filas = 0;
};

// The same declarations read all at once into a QStandardItemModel, texts made as they are read,
// shown in a view of the same size.
Estandar mideEstandar(TdmPluvexDat& dat, TdmGlobales& g) {
    Estandar r;
    const qint64 heapAntes = heap();
    QElapsedTimer reloj;
    reloj.start();
    QStandardItemModel modelo;
    modelo.setColumnCount(10);
    QStandardItem* grupos[3] = {new QStandardItem(QStringLiteral("Esta semana...")),
                                new QStandardItem(QStringLiteral("Reciente...")),
                                new QStandardItem(QStringLiteral("Hace dos meses..."))};
    for (QStandardItem* i : grupos)
        modelo.appendRow(i);
    qint64 filas = 0;
    dat.EnLectura([&] {
        auto q = dat.CreateQuery(QStringLiteral(
            "SELECT ANIOID, NROID, FMODIFICA, NOMUSRWIN, ADUANA, IDDECLARANTE, REGIMEN, RUCIMPOEXPO, IDREGISTRADA, "
            "REFEXTERNA, CANITEMS, TOTALFACTURA, ESTATUS, NOMDESTPROV FROM DATDEC WHERE TIPODEC = 'D' AND "
            "FMODIFICA >= :F ORDER BY FMODIFICA DESC"));
        q->ParamByName(QStringLiteral("F")).setAsDateTime(QDateTime(QDate::currentDate().addDays(-90), QTime(0, 0)));
        q->Open();
        const QDate hoy = QDate::currentDate();
        for (; !q->Eof(); q->Next()) {
            const QDateTime f = q->Fields(2).AsDateTime();
            const qint64 e = f.date().daysTo(hoy);
            QList<QStandardItem*> fila;
            fila << new QStandardItem(q->Fields(4).AsString() + QStringLiteral("(%1)").arg(q->Fields(5).AsInteger()))
                 << new QStandardItem(q->Fields(6).AsString())
                 << new QStandardItem(q->Fields(7).AsString() + QStringLiteral("(") + q->Fields(13).AsString() +
                                      QStringLiteral(")"))
                 << new QStandardItem(g.FormateaFechaHora(qbx::fromQDateTime(f)))
                 << new QStandardItem(q->Fields(9).AsString()) << new QStandardItem(q->Fields(8).AsString())
                 << new QStandardItem(QString::number(q->Fields(10).AsInteger()))
                 << new QStandardItem(QString::number(q->Fields(11).AsFloat(), 'f', 2))
                 << new QStandardItem(g.ObtieneDescripcionEstatus(q->Fields(12).AsInteger()))
                 << new QStandardItem(q->Fields(3).AsString());
            grupos[e <= 7 ? 0 : (e <= 30 ? 1 : 2)]->appendRow(fila);
            ++filas;
        }
    });
    QTreeView vista;
    vista.resize(1200, 800);
    vista.setUniformRowHeights(true);
    vista.setModel(&modelo);
    vista.expandAll();
    vista.show();
    QApplication::processEvents();
    vista.grab();
    r.ms = ms(reloj);
    r.filas = filas;
    r.bytesPorFila = filas ? double(heap() - heapAntes) / double(filas) : 0;
    std::printf("%-32s first screen %7.1f ms, 1 statement, every row read first (%lld) | %5.0f bytes/row\n",
                "QStandardItemModel, by age", r.ms, static_cast<long long>(filas), r.bytesPorFila);
    return r;
}

// The reference of a whole list's read: the list's own statement over every row of the load, in its
// order, each field read once, with no model.
double selectDesnudo(TdmPluvexDat& dat, qint64& filas) {
    qbx::localdb::ConsultaEstructurada c = TListasPrincipales::SeleccionLista(TipoLista::Declaraciones);
    c.Donde(qbx::localdb::Condicion::Compara(QStringLiteral("FMODIFICA"), qbx::localdb::Operador::MayorOIgual,
                                             QDateTime(QDate::currentDate().addDays(-90), QTime(0, 0))));
    c.Ordena(QStringLiteral("FMODIFICA"), true);
    QElapsedTimer reloj;
    reloj.start();
    filas = 0;
    qint64 suma = 0;
    dat.EnLectura([&] {
        auto q = dat.CreateQuery(c.Sentencia());
        qbx::localdb::ConsultaEstructurada::AsignaValores(*q, c.Valores());
        q->Open();
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                suma += q->Fields(i).AsString().size();
            ++filas;
        }
    });
    const double r = ms(reloj);
    if (suma < 0)
        std::printf("\n");
    return r;
}

// Where a whole list's read went: the load with its first pages, the wait for the groups' counts
// (a statement over every row, on a thread of its own), and every other page.
struct Fases {
    double carga = 0, conteos = 0, paginas = 0;
};

// A whole list read page by page from its load: every group's every page, the groups' counts in.
double leeListaEntera(TdmPluvexDat& dat, TdmPluvexMan* man, qint64& filas, Fases& fases) {
    EntornoListas e;
    e.globales = &qbxsample::globalesDeMuestra();
    e.dat = &dat;
    e.referencias = &qbxsample::catalogoDeMuestra();
    e.man = man;
    e.loginName = QStringLiteral("ana");
    TListasPrincipales listas(e);
    QTreeView vista;
    vista.resize(1200, 800);
    listas.Conecta(&vista, nullptr, nullptr, nullptr, nullptr, nullptr);
    vista.show();
    QApplication::processEvents();
    QElapsedTimer reloj;
    reloj.start();
    listas.BuscaDecPorFechasdeAlta(true, false, QDateTime(QDate::currentDate().addDays(-90), QTime(0, 0)), {}, {},
                                   false, true);
    auto& m = *static_cast<TModeloLista*>(listas.Modelo(TipoLista::Declaraciones));
    fases.carga = ms(reloj);
    while (!m.ConteosListos() && !g_parar)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    fases.conteos = ms(reloj) - fases.carga;
    leeTodo(m);
    const double r = ms(reloj);
    fases.paginas = r - fases.carga - fases.conteos;
    filas = m.CantidadFilas();
    return r;
}

// Reading whole lists at 10k, 100k and 300k declarations against the bare statement.
int correTamanos(qbxsample::BaseDeclaraciones& base, TdmPluvexMan& man) {
    TdmGlobales& g = qbxsample::globalesDeMuestra();
    g.DispTodosDocs = true;
    g.AutoExpadirGrupo = true;
    g.AgruparUsuarioWin = false;
    int hay = 0;
    for (const int tamano : {10000, 100000, 300000}) {
        base.dat->CerrarBaseDatos();
        if (!inserta(base.ruta, tamano - hay, 0, hay))
            return 1;
        hay = tamano;
        base.dat->AbrirBaseDatos();
        qint64 filasDesnudo = 0, filasEdad = 0, filasImp = 0;
        selectDesnudo(*base.dat, filasDesnudo); // warms the cache
        const double desnudo = selectDesnudo(*base.dat, filasDesnudo);
        Fases fEdad, fImp;
        g.AgruparDatos = false;
        const double edad = leeListaEntera(*base.dat, &man, filasEdad, fEdad);
        g.AgruparDatos = true;
        const double imp = leeListaEntera(*base.dat, &man, filasImp, fImp);
        std::printf("%6d declarations: bare select %8.1f ms (%lld rows) | whole list by age %8.1f ms (%lld rows), "
                    "%5.2fx | by importer %8.1f ms (%lld rows), %5.2fx\n",
                    tamano, desnudo, static_cast<long long>(filasDesnudo), edad, static_cast<long long>(filasEdad),
                    edad / desnudo, imp, static_cast<long long>(filasImp), imp / desnudo);
        std::printf("%-19s by age: load %6.1f, counts wait %7.1f, pages %8.1f ms | by importer: load %6.1f, "
                    "counts wait %7.1f, pages %8.1f ms\n",
                    "", fEdad.carga, fEdad.conteos, fEdad.paginas, fImp.carga, fImp.conteos, fImp.paginas);
        if (g_parar)
            return 2;
    }
    return 0;
}

int corre(int argc, char** argv) {
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    qbx::platform::loadFirebirdEngine();
    atiendeSenales();
    qbxsample::BaseDeclaraciones base(QStringLiteral("bench_listas.fdb"));
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error));
        return 1;
    }
    TdmPluvexMan man(*base.dat, qbxsample::catalogoDeMuestra());
    man.ActualizaBaseDatos();
    if (argc > 1 && QByteArray(argv[1]) == "lectura")
        return correTamanos(base, man);
    const int declaraciones = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int manifiestos = argc > 2 ? QByteArray(argv[2]).toInt() : 20000;
    QElapsedTimer reloj;
    reloj.start();
    base.dat->CerrarBaseDatos();
    if (!inserta(base.ruta, declaraciones, manifiestos))
        return 1;
    base.dat->AbrirBaseDatos();
    std::printf("inserted %d declarations and %d manifests in %.1f s\n", declaraciones, manifiestos,
                double(reloj.elapsed()) / 1000.0);

    QLoggingCategory::setFilterRules(QStringLiteral("qbx.trace.debug=true"));
    g_anterior = qInstallMessageHandler(cuentaSentencias);
    TdmGlobales& g = qbxsample::globalesDeMuestra();
    g.DispTodosDocs = true;
    g.AgruparDatos = false;
    QList<Resultado> resultados;
    resultados << mide(*base.dat, &man, TipoLista::Declaraciones, "declarations by age");
    g.AgruparDatos = true;
    g.AgruparUsuarioWin = false;
    g.AutoExpadirGrupo = true;
    if (!g_parar)
        resultados << mide(*base.dat, &man, TipoLista::Declaraciones, "declarations by importer (500)");
    g.AgruparUsuarioWin = true;
    if (!g_parar)
        resultados << mide(*base.dat, &man, TipoLista::Declaraciones, "declarations by login name (5)");
    g.AgruparDatos = false;
    if (!g_parar)
        resultados << mide(*base.dat, &man, TipoLista::Manifiestos, "manifests by age");
    if (!g_parar) {
        const Estandar estandar = mideEstandar(*base.dat, g);
        std::printf("\nratios to the QStandardItemModel of the same declarations (%.1f ms, %.0f bytes/row):\n",
                    estandar.ms, estandar.bytesPorFila);
        for (const Resultado& r : resultados) {
            std::printf("  %-32s first screen %5.3f (%5.1f%% of the 200 ms aim) | bytes/row %5.2f\n",
                        qPrintable(r.nombre), r.primeraPantallaMs / estandar.ms, 100.0 * r.primeraPantallaMs / 200.0,
                        estandar.bytesPorFila > 0 ? r.bytesPorFila / estandar.bytesPorFila : 0.0);
        }
    }
    if (g_parar) {
        std::printf("stopped by a signal before the end\n");
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Each figure leaves at once, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return corre(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_listas: %s\n", e.what());
        return 1;
    }
}
