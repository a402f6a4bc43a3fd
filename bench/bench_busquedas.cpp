// The local search over 100,000 declarations inserted directly: a notes search and a criteria
// search that each find most of them, time to the first screen through the lists' paged readers,
// beside the date-window load of the same list.

#include "dm_Globales.h"
#include "qbx_busquedas.h"
#include "qbx_listas.h"
#include "qbx_modelolista.h"
#include "sample_pluvexdec.h"

#include <QtCore/QElapsedTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <cstdio>
#include <functional>

using namespace qbx::mainwindow;
using namespace qbx::busquedas;

namespace {

// Made inside the engine by one block, on a connection of its own: dates over 90 days, nine in
// ten with coffee in the notes and regime 4000, five login names.
bool inserta(const QString& ruta, int declaraciones) {
    bool ok = false;
    {
        // The connection and its query live in this inner block so that both are destroyed before
        // removeDatabase runs below. Qt warns that a connection is still in use, and breaks its
        // queries, when a copy of it outlives the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_inserta"));
        db.setDatabaseName(ruta);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return false;
        }
        db.transaction();
        QSqlQuery q(db);
        // Each value derives from I, so every run inserts the same mix. 7,776,000 seconds are 90
        // days: row I = 1000 lies 7,919,000 mod 7,776,000 = 143,000 seconds back, about 1.7 days.
        // The same tenth of the rows (I = 0, 10, 20...) gets both regime 1000 and the maize notes,
        // so the notes search and the regime search have the same 90,000 of 100,000 rows to find.
        ok = q.exec(QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                        "INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD, TIPODEC, FMODIFICA, NOMUSRWIN, RUCIMPOEXPO, "
                        "ESTATUS, REFEXTERNA, ADUANA, REGIMEN, IDDECLARANTE, OBSERVACIONES) VALUES "
                        "(2026, :I + 1, '0', 'D', DATEADD(-MOD(:I * 7919, 7776000) SECOND TO CURRENT_TIMESTAMP), "
                        "DECODE(MOD(:I, 5), 0, 'ana', 1, 'beto', 2, 'carla', 3, 'dario', 'elena'), "
                        "'0801199900' || LPAD(MOD(:I * 31, 500), 4, '0'), MOD(:I, 5), 'REF' || (:I + 1), '0101', "
                        "IIF(MOD(:I, 10) = 0, '1000', '4000'), 7, "
                        "IIF(MOD(:I, 10) = 0, 'MAIZ AMARILLO', 'LOTE ' || :I || ' CAFE ORGANICO DE ALTURA')); "
                        "I = I + 1; END END")
                        .arg(declaraciones));
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_inserta"));
    return ok;
}

// Builds a new TListasPrincipales and a new view for each search, so no rows or layout carry over
// from the previous measurement. The caller's function runs the search and returns whether it
// worked; a failed one is still printed, marked FAILED.
double primeraPantalla(TdmPluvexDat& dat, const char* nombre, const std::function<bool(TListasPrincipales&)>& carga) {
    EntornoListas e;
    e.globales = &qbxsample::globalesDeMuestra();
    e.dat = &dat;
    e.referencias = &qbxsample::catalogoDeMuestra();
    e.loginName = QStringLiteral("ana");
    TListasPrincipales listas(e);
    QTreeView vista;
    vista.resize(1200, 800);
    listas.Conecta(&vista, nullptr, nullptr, nullptr, nullptr, nullptr);
    vista.show();
    // The window is shown and its pending events are handled before the clock starts, so the
    // figure leaves out the cost of creating and first laying out the view.
    QApplication::processEvents();
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = carga(listas);
    QApplication::processEvents();
    vista.grab(); // the first screen's texts are built as it paints
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    const auto& m = *static_cast<TModeloLista*>(listas.Modelo(TipoLista::Declaraciones));
    qint64 total = 0;
    // Adds up what the groups say they hold, to print beside the rows the model has read so far.
    // The gap between the two figures shows how much the paged reader left for later.
    for (int g = 0; g < m.CantidadGrupos(); ++g)
        total += m.Grupo(g).total;
    std::printf("%-40s first screen %8.1f ms | %7lld rows found, %5lld read%s\n", nombre, ms,
                static_cast<long long>(total), static_cast<long long>(m.CantidadFilas()), ok ? "" : " | FAILED");
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this has to be set
    // first. With it the bench runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qbxsample::usaCarpetasPrivadas())
        return 1;
    qbxsample::BaseDeclaraciones base(QStringLiteral("bench_busquedas.fdb"));
    if (!base.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(base.error));
        return 1;
    }
    const int declaraciones = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QElapsedTimer reloj;
    reloj.start();
    // The module's own connection is closed while inserta fills the same file through another one,
    // and is opened again before any search.
    base.dat->CerrarBaseDatos();
    if (!inserta(base.ruta, declaraciones))
        return 1;
    base.dat->AbrirBaseDatos();
    std::printf("inserted %d declarations in %.1f s\n", declaraciones, double(reloj.elapsed()) / 1000.0);

    TdmGlobales& g = qbxsample::globalesDeMuestra();
    g.DispTodosDocs = true;
    g.AgruparDatos = false;
    const EntornoBusqueda entorno{true, QStringLiteral("ana")};
    // Midnight of the day 90 days ago comes before the oldest inserted date, which is less than 90
    // full days back, so the window takes in all the rows.
    const QDateTime desde(QDate::currentDate().addDays(-90), QTime(0, 0));

    const double ventana = primeraPantalla(*base.dat, "date window, 90 days", [&](TListasPrincipales& l) {
        return l.BuscaDecPorFechasdeAlta(true, false, desde, {}, {}, false, true);
    });
    CriteriosDec notas;
    // The search text carries accents while the stored notes say CAFE ORGANICO without them, so
    // the printed row count also shows whether the match ignores accents.
    notas.notas = QStringLiteral("CAFÉ ORGÁNICO");
    const double porNotas = primeraPantalla(*base.dat, "notes \"CAFÉ ORGÁNICO\" (9 in 10)", [&](TListasPrincipales& l) {
        return EjecutaBusqueda(l, *base.dat, g, *BuscaDecPorCriterios(entorno, notas), nullptr);
    });
    // Only the regime narrows this search: every inserted row has office 0101 and a date inside
    // the window.
    CriteriosDec criterios;
    criterios.usaInicio = true;
    criterios.inicio = desde;
    criterios.regimen = QStringLiteral("4000");
    criterios.aduanaRegistro = QStringLiteral("0101");
    const double porCriterios =
        primeraPantalla(*base.dat, "regime 4000, office 0101, 90 days", [&](TListasPrincipales& l) {
            return EjecutaBusqueda(l, *base.dat, g, *BuscaDecPorCriterios(entorno, criterios), nullptr);
        });
    // Both ratios divide by the date-window time, so 1.00 means as quick as the plain list and
    // 2.00 twice as slow.
    std::printf("notes search / date window: %.2f; criteria search / date window: %.2f\n", porNotas / ventana,
                porCriterios / ventana);
    return 0;
}
