// The main window's document lists without the window: the date-window loads into grouped models
// (by age, importer and login name, on a local database and through the sharing server), the user
// filter, pages read as the list is scrolled, a row that cannot be read, sorting, the updaters the
// editors call, reselection of rows not read yet, and the saved column widths.

#include "RemoteDBServer.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_datetime.h"
#include "qbx_descripcionlistas.h"
#include "qbx_listas.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_rec_transito.h"
#include "qbx_registry.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

using namespace qbx::mainwindow;

namespace {

const QString kAna = QStringLiteral("ana");
const QString kBeto = QStringLiteral("beto");
const QString kRuc1 = QStringLiteral("08011999000001");
const QString kRuc2 = QStringLiteral("08011999000002");

QDateTime haceDias(int dias, int hora = 12) {
    return QDateTime(QDate::currentDate().addDays(-dias), QTime(hora, 0));
}

// What the lists asked of the window.
struct VentanaPrueba : IVentanaListas {
    int botonesDec = 0, botonesDecVal = 0, botonesMan = 0, vistaDec = 0, vistaDecVal = 0, vistaMan = 0, vistaDti = 0,
        limpia = 0;
    bool paginaDec = true;
    bool PaginaDatDecActiva() const override { return paginaDec; }
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override { ++botonesDec; }
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override { ++botonesDecVal; }
    void HabilitaBotonesManifiestos(TItemListaMan*) override { ++botonesMan; }
    void CargaVistaRapidaDec(TItemListaDec*, bool) override { ++vistaDec; }
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override { ++vistaDecVal; }
    void CargaVistaRapidaMan(TItemListaMan*, bool) override { ++vistaMan; }
    void CargaVistaRapidaDti(TItemListaDti*, bool) override { ++vistaDti; }
    void LimpiaVistaRapida() override { ++limpia; }
};

// A document database with the declaration and manifest tables, rows inserted directly, and the
// lists over it with their views.
struct Listas {
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    TdmPluvexDat* dat = nullptr; // the module the lists read through
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Listas() {
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        man->ActualizaBaseDatos();
        dat = base.dat.get();
    }

    void crea(const QString& login, int filasPorPagina = 200, TdmPluvexDat* otro = nullptr) {
        if (otro)
            dat = otro;
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = dat;
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = otro ? nullptr : man.get();
        e.loginName = login;
        e.filasPorPagina = filasPorPagina;
        listas = std::make_unique<TListasPrincipales>(e);
        listas->setVentana(&ventana);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
    }

    void dec(int nro, const QDateTime& fmod, const QString& usuario = {}, const QString& ruc = {}, int estatus = 0,
             const QString& ref = {}) {
        base.dat->EnTransaccion([&] {
            auto q = base.dat->CreateQuery(QStringLiteral(
                "INSERT INTO DATDEC (ANIOID, NROID, IDSOLICITUD, TIPODEC, FMODIFICA, NOMUSRWIN, RUCIMPOEXPO, "
                "ESTATUS, REFEXTERNA, NOMDESTPROV, ADUANA, REGIMEN, IDDECLARANTE, CANITEMS, TOTALFACTURA, "
                "TOTALFLETE) VALUES (2026, :NROID, '0', 'D', :FMOD, :USR, :RUC, :EST, :REF, 'PROV', '0101', "
                "'4000', 7, 1234, 1000.5, 20)"));
            q->ParamByName(QStringLiteral("NROID")).setAsInteger(nro);
            q->ParamByName(QStringLiteral("FMOD")).setAsDateTime(fmod);
            if (usuario.isNull())
                q->ParamByName(QStringLiteral("USR")).Clear();
            else
                q->ParamByName(QStringLiteral("USR")).setAsString(usuario);
            q->ParamByName(QStringLiteral("RUC")).setAsString(ruc);
            q->ParamByName(QStringLiteral("EST")).setAsInteger(estatus);
            q->ParamByName(QStringLiteral("REF")).setAsString(ref.isEmpty() ? QStringLiteral("REF%1").arg(nro) : ref);
            q->ExecSQL();
        });
    }

    void decVal(int nro, const QDateTime& falta, const QString& usuario = {}, const QString& rtn = {}) {
        base.dat->EnTransaccion([&] {
            auto q = base.dat->CreateQuery(
                QStringLiteral("INSERT INTO DECVAL (ANIOID, NROID, FECHAALTA, NOMUSRWIN, RTNAGENTE, ESTATUS, "
                               "PREIMPRESO) VALUES (2026, :NROID, :F, :USR, :RTN, 0, :PRE)"));
            q->ParamByName(QStringLiteral("NROID")).setAsInteger(nro);
            q->ParamByName(QStringLiteral("F")).setAsDateTime(falta);
            if (usuario.isNull())
                q->ParamByName(QStringLiteral("USR")).Clear();
            else
                q->ParamByName(QStringLiteral("USR")).setAsString(usuario);
            q->ParamByName(QStringLiteral("RTN")).setAsString(rtn);
            q->ParamByName(QStringLiteral("PRE")).setAsString(QStringLiteral("PRE%1").arg(nro));
            q->ExecSQL();
        });
    }

    void manifiesto(int nro, const QDateTime& fmod, const QString& usuario = {}, int estatus = 0) {
        base.dat->EnTransaccion([&] {
            auto q = base.dat->CreateQuery(
                QStringLiteral("INSERT INTO DATMAN (ANIOID, NROID, IDSOLICITUD, TIPOMAN, FMODIFICA, NOMUSRWIN, "
                               "ESTATUS, ADUANA, TIPOMANIFIESTO, REFEXTERNA) VALUES (2026, :NROID, '0', 'D', :F, "
                               ":USR, :EST, '0101', 'MI', :REF)"));
            q->ParamByName(QStringLiteral("NROID")).setAsInteger(nro);
            q->ParamByName(QStringLiteral("F")).setAsDateTime(fmod);
            if (usuario.isNull())
                q->ParamByName(QStringLiteral("USR")).Clear();
            else
                q->ParamByName(QStringLiteral("USR")).setAsString(usuario);
            q->ParamByName(QStringLiteral("EST")).setAsInteger(estatus);
            q->ParamByName(QStringLiteral("REF")).setAsString(QStringLiteral("MREF%1").arg(nro));
            q->ExecSQL();
        });
    }

    TModeloLista& modelo(TipoLista t) { return *static_cast<TModeloLista*>(listas->Modelo(t)); }

    // The counts (and, grouped by importer or login name, the groups after the first) come after
    // the first screen; a load called from the test's thread waits for them.
    bool esperaConteos(TipoLista t) {
        if (QThread::currentThread() != qApp->thread())
            return false;
        return QTest::qWaitFor([&] { return modelo(t).ConteosListos(); }, 20000);
    }
    bool cargaDec(bool limpiar = true) {
        const bool ok = listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, limpiar);
        esperaConteos(TipoLista::Declaraciones);
        return ok;
    }
    bool cargaDecVal() {
        const bool ok = listas->BuscaDecValPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false);
        esperaConteos(TipoLista::DecValor);
        return ok;
    }
    bool cargaMan() {
        const bool ok = listas->BuscaManPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false);
        esperaConteos(TipoLista::Manifiestos);
        return ok;
    }

    // Every page of every group.
    void leeTodo(TipoLista t) {
        TModeloLista& m = modelo(t);
        for (int g = 0; g < m.CantidadGrupos(); ++g) {
            while (!m.Grupo(g).completo) {
                const qint64 antes = m.Grupo(g).leidas;
                m.LeeSiguiente(g);
                if (m.Grupo(g).leidas == antes && !m.Grupo(g).completo)
                    break;
            }
        }
    }

    // group header -> the NroId of its rows, in list order.
    QMap<QString, QList<int>> porGrupo(TipoLista t) {
        leeTodo(t);
        QMap<QString, QList<int>> r;
        TModeloLista& m = modelo(t);
        for (int g = 0; g < m.CantidadGrupos(); ++g) {
            QList<int>& l = r[m.Grupo(g).cabecera];
            for (const auto& f : m.Grupo(g).filas)
                l << f->NroId();
        }
        return r;
    }

    QStringList cabeceras(TipoLista t) {
        QStringList l;
        for (int g = 0; g < modelo(t).CantidadGrupos(); ++g)
            l << modelo(t).Grupo(g).cabecera;
        return l;
    }

    QString texto(TipoLista t, int nro, int columna) {
        TModeloLista& m = modelo(t);
        TFila* f = m.Busca(2026, nro);
        return f ? m.data(m.IndiceFila(f).siblingAtColumn(columna)).toString() : QStringLiteral("<sin fila>");
    }
};

} // namespace

class TestListas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void gruposPorEdad_data();
    void gruposPorEdad();
    void gruposPorImportador_data();
    void gruposPorImportador();
    void gruposPorUsuario_data();
    void gruposPorUsuario();
    void filtroDeUsuario_data();
    void filtroDeUsuario();
    void paginas();
    void paginasComoUnaSola_data();
    void paginasComoUnaSola();
    void cambiosEntrePaginas_data();
    void cambiosEntrePaginas();
    void cargaDesdeOtroHilo();
    void filaQueNoSeLee_data();
    void filaQueNoSeLee();
    void recargaSinLimpiar();
    void ordenaDosVeces_data();
    void ordenaDosVeces();
    void agregaYModificaDeclaracion();
    void referenciaDecVal_data();
    void referenciaDecVal();
    void estatusYManifiestos();
    void reseleccion();
    void transitos();
    void anchosGuardados();
    void conteosTrasLaPrimeraPantalla_data();
    void conteosTrasLaPrimeraPantalla();
    void gruposAntesDeLosConteos();
    void esperaConteosAntesDeCerrar();
    void descripciones_data();
    void descripciones();

private:
    TdmGlobales& G() { return qbxtest::globalesDePrueba(); }
};

void TestListas::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

void TestListas::init() {
    TdmGlobales& g = G();
    g.AgruparDatos = false;
    g.AgruparUsuarioWin = false;
    g.AutoExpadirGrupo = true;
    g.DispTodosDocs = true;
    g.DiasReciente = 15;
    g.setLastError(QString());
}

void TestListas::gruposPorEdad_data() {
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("declaracion");
    QTest::addColumn<QString>("manifiesto");
    QTest::newRow("hoy") << 0 << "Esta semana..."
                         << "Esta semana...";
    QTest::newRow("7 días") << 7 << "Esta semana..."
                            << "Esta semana...";
    QTest::newRow("8 días") << 8 << "Reciente..."
                            << "Recientes...";
    QTest::newRow("30 días") << 30 << "Reciente..."
                             << "Recientes...";
    QTest::newRow("31 días") << 31 << "Hace dos meses..."
                             << "Hace dos meses...";
}

// The age groups hold whatever AgruparDatos says for manifests, and for declarations without it.
void TestListas::gruposPorEdad() {
    QFETCH(int, dias);
    QFETCH(QString, declaracion);
    QFETCH(QString, manifiesto);
    Listas l;
    // A row at the first minute of the day and one at the last, and a neighbour in another group.
    l.dec(1, haceDias(dias, 0));
    l.dec(2, QDateTime(QDate::currentDate().addDays(-dias), QTime(23, 59)));
    l.dec(3, haceDias(dias <= 7 ? 45 : 0));
    l.manifiesto(1, haceDias(dias, 0));
    l.manifiesto(2, haceDias(dias == 0 ? 45 : 0));
    for (bool agrupar : {false, true}) {
        G().AgruparDatos = agrupar;
        l.crea(kAna);
        QVERIFY(l.cargaMan());
        QVERIFY(l.porGrupo(TipoLista::Manifiestos).value(manifiesto).contains(1));
        QCOMPARE(l.cabeceras(TipoLista::Manifiestos),
                 QStringList({"Esta semana...", "Recientes...", "Hace dos meses..."}));
    }
    G().AgruparDatos = false;
    l.crea(kAna);
    QVERIFY(l.cargaDec());
    const auto grupos = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(grupos.value(declaracion).mid(0, 2), QList<int>({2, 1}));
    QCOMPARE(l.modelo(TipoLista::Declaraciones).CantidadFilas(), 3);
}

void TestListas::gruposPorImportador_data() {
    QTest::addColumn<bool>("compartida");
    QTest::newRow("local") << false;
    QTest::newRow("por el servidor de la base") << true;
}

// RECIENTES first, then one group per importer, newest first; an old row without an importer
// stays in RECIENTES; the side list and the headers name each importer.
void TestListas::gruposPorImportador() {
    QFETCH(bool, compartida);
    Listas l;
    TDatosCliente cliente;
    cliente.RTN = kRuc1;
    cliente.Nombre = QStringLiteral("IMPORTADORA UNO");
    l.base.dat->AgregaDatosCliente(cliente);
    l.dec(1, haceDias(2), kAna, kRuc1);
    l.dec(2, haceDias(40), kAna, kRuc1);
    l.dec(3, haceDias(40), kAna, QString());
    l.dec(4, haceDias(60), kAna, kRuc2);
    l.dec(5, haceDias(50), kAna, kRuc2);
    l.decVal(1, haceDias(1), kAna, kRuc2);
    l.decVal(2, haceDias(30), kAna, kRuc2);
    l.decVal(3, haceDias(20), kAna, kRuc1);

    // The sharing server of the database on a free port, and a client workstation that reads
    // through it.
    qbxtest::EntornoPrueba entornoServidor, entornoCliente;
    std::unique_ptr<TdmPluvexDat> servidor, cliente2;
    if (compartida) {
        l.base.dat->CerrarBaseDatos();
        entornoServidor.modifica([&](TPluvexDatAjustes& a) {
            a = qbxtest::ajustesLocales(l.base.ruta);
            a.DoRemoteServer = true;
            a.UserIdQorvix = 1234567;
        });
        servidor = std::make_unique<TdmPluvexDat>(entornoServidor, 0);
        servidor->AbrirBaseDatos();
        QCOMPARE(servidor->LastError(), QString());
        QVERIFY(servidor->ServidorRemoto());
        entornoCliente.modifica([&](TPluvexDatAjustes& a) {
            a = qbxtest::ajustesLocales(l.base.ruta);
            a.RemoteDBUri =
                QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(servidor->ServidorRemoto()->Puerto());
            a.ClaveRemoteDB = QStringLiteral("clave-servidor");
            a.UserIdQorvix = 1234567;
        });
        cliente2 = std::make_unique<TdmPluvexDat>(entornoCliente);
        cliente2->AbrirBaseDatos();
        QCOMPARE(cliente2->LastError(), QString());
    }

    G().AgruparDatos = true;
    l.crea(kAna, 200, cliente2.get());
    QVERIFY2(l.cargaDec(), qPrintable(G().LastError()));
    const QString uno = kRuc1 + QStringLiteral(" - IMPORTADORA UNO");
    const QString dos = kRuc2 + QStringLiteral(" - NO EXISTE LOCALMENTE");
    QCOMPARE(l.cabeceras(TipoLista::Declaraciones), QStringList({"RECIENTES", uno, dos}));
    const auto grupos = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(grupos.value("RECIENTES"), QList<int>({1, 3}));
    QCOMPARE(grupos.value(uno), QList<int>({2}));
    QCOMPARE(grupos.value(dos), QList<int>({5, 4}));
    QCOMPARE(l.modelo(TipoLista::Declaraciones).Grupo(2).total, 2);
    // In an importer's group the column names the supplier alone; in RECIENTES the importer too.
    QCOMPARE(l.texto(TipoLista::Declaraciones, 2, 2), QStringLiteral("PROV"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 1, 2), QStringLiteral("IMPORTADORA UNO(PROV)"));
    QAbstractItemModel* lateral = l.listas->ModeloImportadoresDec();
    QCOMPARE(lateral->rowCount(), 2);
    QCOMPARE(lateral->index(0, 0).data().toString(), kRuc1);
    QCOMPARE(lateral->index(0, 1).data().toString(), QStringLiteral("IMPORTADORA UNO"));
    QCOMPARE(lateral->index(1, 1).data().toString(), QStringLiteral("NO EXISTE LOCALMENTE"));

    QVERIFY2(l.cargaDecVal(), qPrintable(G().LastError()));
    const auto val = l.porGrupo(TipoLista::DecValor);
    QCOMPARE(l.cabeceras(TipoLista::DecValor), QStringList({"RECIENTES", dos, uno}));
    QCOMPARE(val.value("RECIENTES"), QList<int>({1}));
    QCOMPARE(val.value(dos), QList<int>({2}));
    QCOMPARE(val.value(uno), QList<int>({3}));
    QCOMPARE(l.listas->ModeloImportadoresDecVal()->rowCount(), 2);
    QCOMPARE(l.texto(TipoLista::DecValor, 2, 1), kRuc2 + QStringLiteral(" - NO EXISTE"));

    // Without AutoExpadirGrupo the importers' groups start collapsed; RECIENTES stays open.
    G().AutoExpadirGrupo = false;
    QVERIFY(l.cargaDec());
    QVERIFY(l.modelo(TipoLista::Declaraciones).Grupo(0).abierto);
    QVERIFY(!l.modelo(TipoLista::Declaraciones).Grupo(1).abierto);
    QVERIFY(l.vDec.isExpanded(l.modelo(TipoLista::Declaraciones).IndiceGrupo(0)));
    QVERIFY(!l.vDec.isExpanded(l.modelo(TipoLista::Declaraciones).IndiceGrupo(1)));
    l.listas.reset();
    cliente2.reset();
    servidor.reset();
}

void TestListas::gruposPorUsuario_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("grupos");
    QTest::addColumn<QList<int>>("primero");
    QTest::addColumn<QList<int>>("segundo");
    QTest::newRow("ana") << kAna << QStringList({"ANA", "BETO"}) << QList<int>({1, 2, 4}) << QList<int>({3});
    QTest::newRow("beto") << kBeto << QStringList({"BETO", "ANA"}) << QList<int>({3, 4}) << QList<int>({1, 2});
}

// One group per login name, the current one first; a row with no user recorded joins it.
void TestListas::gruposPorUsuario() {
    QFETCH(QString, login);
    QFETCH(QStringList, grupos);
    QFETCH(QList<int>, primero);
    QFETCH(QList<int>, segundo);
    Listas l;
    l.dec(1, haceDias(1), QStringLiteral("ana"));
    l.dec(2, haceDias(2), QStringLiteral(" Ana "));
    l.dec(3, haceDias(3), QStringLiteral("BETO"));
    l.dec(4, haceDias(4), QString());
    G().AgruparDatos = true;
    G().AgruparUsuarioWin = true;
    l.crea(login);
    QVERIFY(l.cargaDec());
    QCOMPARE(l.cabeceras(TipoLista::Declaraciones), grupos);
    const auto r = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(r.value(grupos[0]), primero);
    QCOMPARE(r.value(grupos[1]), segundo);
    QAbstractItemModel* lateral = l.listas->ModeloImportadoresDec();
    QCOMPARE(lateral->rowCount(), 2);
    QCOMPARE(lateral->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
    QCOMPARE(lateral->index(0, 0).data().toString(), grupos[0]);
    // "Usuario Windows" shows the stored name, trimmed and upper-cased.
    QCOMPARE(l.texto(TipoLista::Declaraciones, 2, 9), QStringLiteral("ANA"));
}

void TestListas::filtroDeUsuario_data() {
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QList<int>>("listados");
    QTest::newRow("todos") << true << kAna << QList<int>({1, 2, 3});
    QTest::newRow("solo ana") << false << kAna << QList<int>({1, 3});
    QTest::newRow("solo beto") << false << kBeto << QList<int>({2, 3});
}

// Without DispTodosDocs a list holds the current user's documents and those with no user.
void TestListas::filtroDeUsuario() {
    QFETCH(bool, todos);
    QFETCH(QString, login);
    QFETCH(QList<int>, listados);
    Listas l;
    const QList<QString> usuarios = {kAna, kBeto, QString()};
    for (int i = 0; i < 3; ++i) {
        l.dec(i + 1, haceDias(i + 1), usuarios[i]);
        l.decVal(i + 1, haceDias(i + 1), usuarios[i]);
        l.manifiesto(i + 1, haceDias(i + 1), usuarios[i]);
    }
    G().DispTodosDocs = todos;
    l.crea(login);
    QVERIFY(l.cargaDec());
    QVERIFY(l.cargaDecVal());
    QVERIFY(l.cargaMan());
    for (TipoLista t : {TipoLista::Declaraciones, TipoLista::DecValor, TipoLista::Manifiestos}) {
        QList<int> nros;
        for (const TFila* f : (l.leeTodo(t), l.modelo(t).Filas()))
            nros << f->NroId();
        std::sort(nros.begin(), nros.end());
        QCOMPARE(nros, listados);
    }
}

// A group shows a page at first, the rest page by page in list order, each row once, also when a
// document saved meanwhile moves the offsets; an unread document counts as listed.
void TestListas::paginas() {
    Listas l;
    for (int i = 1; i <= 23; ++i)
        l.dec(i, haceDias(1).addSecs(-60 * i));
    l.crea(kAna, 5);
    QVERIFY(l.cargaDec());
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QCOMPARE(m.Grupo(0).total, 23);
    QCOMPARE(m.rowCount(m.IndiceGrupo(0)), 5);
    QVERIFY(!m.Grupo(0).completo);
    // A view asks every open group for more at each layout: that alone reads nothing.
    m.fetchMore(m.IndiceGrupo(0));
    QCOMPARE(m.rowCount(m.IndiceGrupo(0)), 5);

    // Already listed though not read yet: the updater leaves it alone.
    auto viejo = std::make_unique<TItemListaDec>();
    viejo->AnioId = 2026;
    viejo->NroId = 20;
    QVERIFY(!l.listas->AgregaItemDeclaracion(std::move(viejo), TDatDec{}, true, false));

    // A document saved after the load goes first, and the pages do not bring it again.
    l.dec(99, QDateTime::currentDateTime());
    auto nuevo = std::make_unique<TItemListaDec>();
    nuevo->AnioId = 2026;
    nuevo->NroId = 99;
    nuevo->FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    QVERIFY(l.listas->AgregaItemDeclaracion(std::move(nuevo), TDatDec{}, true, false));
    QCOMPARE(m.Grupo(0).filas.front()->NroId(), 99);

    l.leeTodo(TipoLista::Declaraciones);
    QVERIFY(m.Grupo(0).completo);
    QList<int> nros;
    for (const auto& f : m.Grupo(0).filas)
        nros << f->NroId();
    QList<int> esperado = {99};
    for (int i = 1; i <= 23; ++i)
        esperado << i;
    QCOMPARE(nros, esperado);
}

void TestListas::paginasComoUnaSola_data() {
    QTest::addColumn<int>("lista");
    QTest::addColumn<int>("columna"); // -1: the load's own order; else a header click (twice: ascending)
    QTest::addColumn<int>("clics");
    QTest::addColumn<bool>("porImportador"); // grouped by importer, the rows older than RECIENTES
    QTest::newRow("por fecha, iguales en los bordes") << int(TipoLista::Declaraciones) << -1 << 0 << false;
    QTest::newRow("situación descendente") << int(TipoLista::Declaraciones) << 8 << 1 << false;
    QTest::newRow("situación ascendente") << int(TipoLista::Declaraciones) << 8 << 2 << false;
    QTest::newRow("usuario con nulos, descendente") << int(TipoLista::Declaraciones) << 9 << 1 << false;
    QTest::newRow("usuario con nulos, ascendente") << int(TipoLista::Declaraciones) << 9 << 2 << false;
    QTest::newRow("manifiestos por fecha") << int(TipoLista::Manifiestos) << -1 << 0 << false;
    QTest::newRow("manifiestos por usuario") << int(TipoLista::Manifiestos) << 9 << 1 << false;
    QTest::newRow("por importador, iguales en los bordes") << int(TipoLista::Declaraciones) << -1 << 0 << true;
}

// Pages of two rows give the very list one page of everything gives, in the same order, each row
// once: runs of equal sort values (equal dates, statuses, users, no user) cross the page borders.
void TestListas::paginasComoUnaSola() {
    QFETCH(int, lista);
    QFETCH(int, columna);
    QFETCH(int, clics);
    QFETCH(bool, porImportador);
    const auto t = TipoLista(lista);
    Listas l;
    // Grouped by importer: the ten oldest rows go to two importers' groups or, without an importer,
    // to RECIENTES, which holds the newest rows of every importer too.
    const int antes = porImportador ? G().DiasReciente + 5 : 0;
    G().AgruparDatos = porImportador;
    const QDateTime mismo = haceDias(antes + 2);
    const QList<QString> usuarios = {kAna, QString(), kBeto, QString(), kAna};
    for (int i = 1; i <= 17; ++i) {
        // Runs of five equal dates, statuses cycling, users with and without a name.
        const QDateTime fecha = i <= 5 ? mismo : (i <= 10 ? haceDias(antes + 3) : haceDias(1).addSecs(-i));
        const QString ruc = !porImportador || i % 7 == 0 ? QString() : (i % 2 ? kRuc1 : kRuc2);
        if (t == TipoLista::Declaraciones)
            l.dec(i, fecha, usuarios[i % 5], ruc, i % 3);
        else
            l.manifiesto(i, fecha, usuarios[i % 5], i % 3);
    }
    const auto lee = [&](int porPagina) {
        l.crea(kAna, porPagina);
        if (columna < 0) {
            const bool ok = t == TipoLista::Declaraciones ? l.cargaDec() : l.cargaMan();
            if (!ok)
                return QList<int>();
        } else {
            for (int c = 0; c < clics; ++c) {
                if (!l.listas->OrdenaPorColumna(t, columna))
                    return QList<int>();
            }
        }
        l.leeTodo(t);
        QList<int> nros;
        for (const TFila* f : l.modelo(t).Filas())
            nros << f->NroId();
        return nros;
    };
    const QList<int> unaSola = lee(1000);
    QCOMPARE(unaSola.size(), 17);
    if (porImportador)
        QCOMPARE(l.modelo(t).CantidadGrupos(), 3); // RECIENTES and the two importers
    QCOMPARE(lee(2), unaSola);
    QCOMPARE(l.modelo(t).CantidadFilas(), 17);
}

void TestListas::cambiosEntrePaginas_data() {
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QList<int>>("listados");
    QList<int> todos;
    for (int i = 1; i <= 12; ++i)
        todos << i;
    QList<int> sin9 = todos;
    sin9.removeAll(9);
    // A row already read and deleted elsewhere stays listed until the next load, and no unread
    // row is lost for it.
    QTest::newRow("borrada ya leída") << "borra 2" << todos;
    QTest::newRow("borrada sin leer") << "borra 9" << sin9;
    // A newer document stored elsewhere was not part of the load; an older one falls among the
    // rows still to read and comes with them.
    QTest::newRow("insertada más nueva") << "nueva" << todos;
    QTest::newRow("insertada entre las que faltan") << "vieja" << (QList<int>(todos) << 50);
}

// Rows deleted or stored elsewhere between two pages.
void TestListas::cambiosEntrePaginas() {
    QFETCH(QString, cambio);
    QFETCH(QList<int>, listados);
    Listas l;
    for (int i = 1; i <= 12; ++i)
        l.dec(i, haceDias(1).addSecs(-60 * i));
    l.crea(kAna, 5);
    QVERIFY(l.cargaDec());
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QCOMPARE(m.CantidadFilas(), 5);
    if (cambio.startsWith(QStringLiteral("borra")))
        l.base.ejecuta(QStringLiteral("DELETE FROM DATDEC WHERE NROID = %1").arg(cambio.mid(6).toInt()));
    else if (cambio == QStringLiteral("nueva"))
        l.dec(40, haceDias(1).addSecs(60));
    else
        l.dec(50, haceDias(1).addSecs(-60 * 8 - 30));
    l.leeTodo(TipoLista::Declaraciones);
    QList<int> nros;
    for (const TFila* f : m.Filas())
        nros << f->NroId();
    std::sort(nros.begin(), nros.end());
    QCOMPARE(nros, listados);
}

// A load on a worker thread reads with that thread's connection and hands the rows to the
// thread of the lists.
void TestListas::cargaDesdeOtroHilo() {
    Listas l;
    for (int i = 1; i <= 12; ++i)
        l.dec(i, haceDias(i));
    l.crea(kAna, 4);
    bool ok = false;
    QThread* hilo = QThread::create([&] { ok = l.cargaDec(); });
    hilo->start();
    QTRY_VERIFY_WITH_TIMEOUT(hilo->isFinished(), 20000);
    delete hilo;
    QVERIFY2(ok, qPrintable(G().LastError()));
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QTRY_VERIFY(m.ConteosListos());
    QCOMPARE(m.Grupo(0).total + m.Grupo(1).total, 12);
    QCOMPARE(m.rowCount(m.IndiceGrupo(0)), 4);
    l.leeTodo(TipoLista::Declaraciones);
    QCOMPARE(m.CantidadFilas(), 12);
}

void TestListas::filaQueNoSeLee_data() {
    QTest::addColumn<int>("lista");
    QTest::newRow("declaraciones") << int(TipoLista::Declaraciones);
    QTest::newRow("declaraciones del valor") << int(TipoLista::DecValor);
}

// A row that cannot be read ends the load with its error; the rows before it stay listed.
void TestListas::filaQueNoSeLee() {
    QFETCH(int, lista);
    const auto t = TipoLista(lista);
    Listas l;
    for (int i = 1; i <= 6; ++i) {
        if (t == TipoLista::Declaraciones)
            l.dec(i, haceDias(1).addSecs(-60 * i));
        else
            l.decVal(i, haceDias(1).addSecs(-60 * i));
    }
    // An old database whose column lost its type: the fourth row holds no number.
    if (t == TipoLista::Declaraciones) {
        l.base.ejecuta(QStringLiteral("ALTER TABLE DATDEC ALTER CANITEMS TYPE VARCHAR(20)"));
        l.base.ejecuta(QStringLiteral("UPDATE DATDEC SET CANITEMS = 'doce' WHERE NROID = 4"));
    } else {
        l.base.ejecuta(QStringLiteral("ALTER TABLE DECVAL ALTER ESTATUS TYPE VARCHAR(20)"));
        l.base.ejecuta(QStringLiteral("UPDATE DECVAL SET ESTATUS = 'uno' WHERE NROID = 4"));
    }
    l.crea(kAna);
    const bool ok = t == TipoLista::Declaraciones ? l.cargaDec() : l.cargaDecVal();
    QVERIFY(!ok);
    QVERIFY(!G().LastError().isEmpty());
    QList<int> nros;
    for (const TFila* f : l.modelo(t).Filas())
        nros << f->NroId();
    QCOMPARE(nros, QList<int>({1, 2, 3}));
}

// A declaration reload without clearing adds only what is not listed yet.
void TestListas::recargaSinLimpiar() {
    Listas l;
    l.dec(1, haceDias(1));
    l.dec(2, haceDias(2));
    l.crea(kAna);
    QVERIFY(l.cargaDec());
    l.dec(3, haceDias(3));
    QVERIFY(l.cargaDec(false));
    QList<int> nros;
    for (const TFila* f : (l.leeTodo(TipoLista::Declaraciones), l.modelo(TipoLista::Declaraciones).Filas()))
        nros << f->NroId();
    std::sort(nros.begin(), nros.end());
    QCOMPARE(nros, QList<int>({1, 2, 3}));
}

void TestListas::ordenaDosVeces_data() {
    QTest::addColumn<int>("lista");
    QTest::newRow("declaraciones") << int(TipoLista::Declaraciones);
    QTest::newRow("manifiestos") << int(TipoLista::Manifiestos);
}

// "Situación" clicked twice: status descending, then ascending, each time reloading the window
// from today - (RangoDias + 30); grouped declarations do not sort.
void TestListas::ordenaDosVeces() {
    QFETCH(int, lista);
    const auto t = TipoLista(lista);
    Listas l;
    const QList<int> estatus = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        if (t == TipoLista::Declaraciones)
            l.dec(i + 1, haceDias(1).addSecs(-60 * i), {}, {}, estatus[i]);
        else
            l.manifiesto(i + 1, haceDias(1).addSecs(-60 * i), {}, estatus[i]);
    }
    // Outside the window of the sort.
    if (t == TipoLista::Declaraciones)
        l.dec(9, haceDias(G().RangoDias() + 31));
    else
        l.manifiesto(9, haceDias(G().RangoDias() + 31));
    l.crea(kAna);
    const auto estados = [&] {
        QList<int> r;
        for (const TFila* f : l.modelo(t).Filas())
            r << f->Estatus();
        return r;
    };
    QVERIFY(l.listas->OrdenaPorColumna(t, 8));
    QCOMPARE(estados(), QList<int>({2, 1, 0}));
    const auto sentencia = t == TipoLista::Declaraciones ? l.listas->FLastSQLDec() : l.listas->FLastSQLMan();
    QVERIFY(sentencia->Sentencia().contains(QStringLiteral("ORDER BY ESTATUS DESC")));
    QVERIFY(l.listas->OrdenaPorColumna(t, 8));
    QCOMPARE(estados(), QList<int>({0, 1, 2}));
    // A column that does not sort changes nothing.
    QVERIFY(!l.listas->OrdenaPorColumna(t, 5));
    QCOMPARE(estados(), QList<int>({0, 1, 2}));
    if (t == TipoLista::Declaraciones) {
        G().AgruparDatos = true;
        QVERIFY(!l.listas->OrdenaPorColumna(t, 8));
        QCOMPARE(estados(), QList<int>({0, 1, 2}));
    }
}

// The editors' updaters: a stored declaration goes first in its group, selected, with its
// commands and quick view; the same document twice is refused; a rewrite follows the document.
void TestListas::agregaYModificaDeclaracion() {
    Listas l;
    l.dec(1, haceDias(1));
    l.dec(2, haceDias(2));
    l.crea(kAna);
    QVERIFY(l.cargaDec());
    TDatDec doc;
    TCaratulaDec c;
    c.aduana = QStringLiteral("0101");
    c.regimen = QStringLiteral("4000");
    c.idDeclarante = 33;
    c.rucImpoExpo = kRuc1;
    c.nroPreimpreso = QStringLiteral("P-77");
    c.canItems = 12345;
    c.totalFactura = 1000;
    c.totalFlete = 0.25;
    doc.Caratula = c;
    doc.IdRegistro = QStringLiteral("REG-1");
    auto item = std::make_unique<TItemListaDec>();
    item->AnioId = 2026;
    item->NroId = 50;
    item->FechaAlta = qbx::fromQDateTime(haceDias(0));
    item->NomUsuario = QStringLiteral("ANA");
    TItemListaDec* r = l.listas->AgregaItemDeclaracion(std::move(item), doc, true, false);
    QVERIFY(r);
    QCOMPARE(r->IdDeclarante, 33);
    QCOMPARE(r->ValorTotal, 1000.25);
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QCOMPARE(m.Grupo(0).filas.front()->NroId(), 50);
    QCOMPARE(l.listas->DeclaracionSeleccionada(), r);
    QCOMPARE(l.ventana.botonesDec, 1);
    QCOMPARE(l.ventana.vistaDec, 1);
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 4), QStringLiteral("P-77"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 5), QStringLiteral("REG-1"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 6), QStringLiteral("12,345"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 7), QStringLiteral("1,000.25"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 2), kRuc1 + QStringLiteral(" - NO EXISTE"));

    auto otra = std::make_unique<TItemListaDec>();
    otra->AnioId = 2026;
    otra->NroId = 50;
    QVERIFY(!l.listas->AgregaItemDeclaracion(std::move(otra), doc, true, false));
    QCOMPARE(m.CantidadFilas(), 3);

    // In bulk nothing is selected and the window is not asked.
    auto masiva = std::make_unique<TItemListaDec>();
    masiva->AnioId = 2026;
    masiva->NroId = 51;
    masiva->FechaAlta = qbx::fromQDateTime(haceDias(0));
    QVERIFY(l.listas->AgregaItemDeclaracion(std::move(masiva), doc, true, true));
    QCOMPARE(l.ventana.botonesDec, 1);

    c.nroPreimpreso = QStringLiteral("P-78");
    doc.Caratula = c;
    l.listas->ModificaItemDec(*r, r, doc);
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 4), QStringLiteral("P-78"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 9), kAna);

    l.listas->UpdateEstatusItemDec(2026, 50, 2);
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 8), QStringLiteral("PRESENTADO"));
    l.listas->ActualizaEstatusItemDecLista(r, 1, QStringLiteral("REG-2"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 8), QStringLiteral("REGISTRADO"));
    QCOMPARE(l.texto(TipoLista::Declaraciones, 50, 5), QStringLiteral("REG-2"));
    QCOMPARE(l.listas->ObtieneDeclaracionesSeleccionadas(1), QList<TItemListaDec*>({r}));
    QVERIFY(l.listas->ObtieneDeclaracionesSeleccionadas(0).isEmpty());
    QVERIFY(l.listas->SeleccionaDecPorPreimpreso(QStringLiteral("REF2")));
    QCOMPARE(l.listas->DeclaracionSeleccionada()->NroId, 2);
}

void TestListas::referenciaDecVal_data() {
    QTest::addColumn<QString>("preimpreso");
    QTest::addColumn<QString>("idDva");
    QTest::addColumn<QString>("referencia");
    QTest::newRow("solo número") << "P-1"
                                 << ""
                                 << "P-1";
    QTest::newRow("número y registro") << "P-1"
                                       << "DVA-9"
                                       << "P-1(DVA-9)";
    QTest::newRow("solo registro") << ""
                                   << "DVA-9"
                                   << "DVA-9";
}

void TestListas::referenciaDecVal() {
    QFETCH(QString, preimpreso);
    QFETCH(QString, idDva);
    QFETCH(QString, referencia);
    Listas l;
    l.crea(kAna);
    TDecVal doc;
    doc.PreImpreso = preimpreso;
    doc.idDva = idDva;
    doc.rtnImportador = kRuc1;
    auto item = std::make_unique<TItemListaDecVal>();
    item->AnioId = 2026;
    item->NroId = 7;
    item->FechaAlta = qbx::fromQDateTime(haceDias(0));
    TItemListaDecVal* r = l.listas->AgregaItemDeclaracionValor(std::move(item), doc, true);
    QVERIFY(r);
    QCOMPARE(l.texto(TipoLista::DecValor, 7, 2), referencia);
    QCOMPARE(l.listas->DecValSeleccionada(), r);
    QCOMPARE(l.ventana.botonesDecVal, 1);
    // The rewrite names the importer by its own rule.
    l.listas->ModificaItemDecVal(*r, r, doc);
    QCOMPARE(l.texto(TipoLista::DecValor, 7, 1), QStringLiteral(" NO EXISTE RTN"));
}

// A manifest's status set by an updater shows at once and, on the selected row, refreshes its
// commands and quick view; rows of the status asked for are handed back in list order.
void TestListas::estatusYManifiestos() {
    Listas l;
    l.manifiesto(1, haceDias(1), {}, 0);
    l.manifiesto(2, haceDias(2), {}, 1);
    // "Cant. Titulos" counts the titles of version "0" only.
    for (const auto& [titulo, version] : {std::pair{1, "0"}, std::pair{2, "0"}, std::pair{3, "1"}})
        l.base.ejecuta(
            QStringLiteral("INSERT INTO DATMANT (ANIOID, NROID, TITID, IDSOLICITUD) VALUES (2026, 1, %1, '%2')")
                .arg(titulo)
                .arg(QLatin1String(version)));
    l.crea(kAna);
    QVERIFY(l.cargaMan());
    QCOMPARE(l.texto(TipoLista::Manifiestos, 1, 7), QStringLiteral("2"));
    QCOMPARE(l.texto(TipoLista::Manifiestos, 2, 7), QStringLiteral("0"));
    QCOMPARE(l.texto(TipoLista::Manifiestos, 1, 8), QStringLiteral("GRABADO"));
    l.listas->SeleccionaItemLista(TipoLista::Manifiestos, 1);
    QCOMPARE(l.listas->ManifiestoSeleccionado()->NroId, 2);
    l.listas->UpdateEstatusItemMan(2026, 1, 2);
    QCOMPARE(l.texto(TipoLista::Manifiestos, 1, 8), QStringLiteral("PRESENTADO"));
    QCOMPARE(l.ventana.botonesMan, 0);
    l.listas->UpdateEstatusItemMan(2026, 2, 4);
    QCOMPARE(l.ventana.botonesMan, 1);
    QCOMPARE(l.ventana.vistaMan, 1);
    QCOMPARE(l.listas->ObtieneManifiestosSeleccionados(4).size(), 1);
    l.listas->UpdateEstatusItemMan(2026, 99, 4); // no such row: nothing
    // Out of range selects the first row.
    l.listas->SeleccionaItemLista(TipoLista::Manifiestos, 40);
    QCOMPARE(l.listas->ManifiestoSeleccionado()->NroId, 1);
    QCOMPARE(l.listas->ObtieneIndiceItem(TipoLista::Manifiestos, l.listas->ManifiestoSeleccionado()), 0);
    l.listas->LimpiaLista(TipoLista::Manifiestos);
    l.listas->SeleccionaItemLista(TipoLista::Manifiestos, 0);
    QCOMPARE(l.ventana.limpia, 1);
}

// The remembered row is selected again after a reload, also when its page was not read yet; a
// document no longer listed clears the quick view.
void TestListas::reseleccion() {
    Listas l;
    for (int i = 1; i <= 30; ++i)
        l.dec(i, haceDias(1).addSecs(-60 * i));
    l.crea(kAna, 5);
    QVERIFY(l.cargaDec());
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QCOMPARE(m.CantidadFilas(), 5);
    QVERIFY(l.listas->ReseleccionaDeclaracion(2026, 27));
    QCOMPARE(l.listas->DeclaracionSeleccionada()->NroId, 27);
    QCOMPARE(m.CantidadFilas(), 30);
    QVERIFY(l.cargaDec());
    QVERIFY(l.listas->SeleccionaDecPorPreimpreso(QStringLiteral("REF18")));
    QCOMPARE(l.listas->DeclaracionSeleccionada()->NroId, 18);
    QVERIFY(!l.listas->SeleccionaDecPorPreimpreso(QStringLiteral("NINGUNA")));
    QVERIFY(!l.listas->ReseleccionaDeclaracion(2026, 444));
    QCOMPARE(l.ventana.limpia, 1);
}

// Nothing loads the transit list; its updaters add and rewrite rows, grouped by age from id 1,
// every second row shaded.
void TestListas::transitos() {
    Listas l;
    l.crea(kAna);
    TModeloLista& m = l.modelo(TipoLista::Transitos);
    QCOMPARE(m.Grupo(0).id, 1);
    TDatDtiDB doc;
    doc.identificadorDTI = QStringLiteral("DTI-1");
    doc.Items.resize(3);
    QList<TItemListaDti*> filas;
    for (int i = 1; i <= 2; ++i) {
        auto item = std::make_unique<TItemListaDti>();
        item->AnioId = 2026;
        item->NroId = i;
        item->TotBultos = 1234.9;
        item->NroItems = 2;
        item->FechaAlta = qbx::fromQDateTime(haceDias(40));
        filas << l.listas->AgregaItemTransito(std::move(item), doc, true);
        QVERIFY(filas.last());
    }
    QCOMPARE(l.porGrupo(TipoLista::Transitos).value("Hace dos meses..."), QList<int>({2, 1}));
    QCOMPARE(l.texto(TipoLista::Transitos, 1, 0), QStringLiteral("DTI-1"));
    QCOMPARE(l.texto(TipoLista::Transitos, 1, 5), QStringLiteral("1,234"));
    QCOMPARE(l.listas->TransitoSeleccionado(), filas.last());
    QCOMPARE(l.ventana.vistaDti, 2);
    const QModelIndex primera = m.IndiceFila(m.Busca(2026, 2)), segunda = m.IndiceFila(m.Busca(2026, 1));
    QVERIFY(!m.data(primera, Qt::BackgroundRole).isValid());
    QVERIFY(m.data(segunda, Qt::BackgroundRole).isValid());
    doc.identificadorTransito = QStringLiteral("T-9");
    TItemListaDti cambios = *filas.first();
    l.listas->ModificaItemTransito(filas.first(), doc, cambios);
    QCOMPARE(l.texto(TipoLista::Transitos, 1, 8), QStringLiteral("3"));
    QCOMPARE(l.texto(TipoLista::Transitos, 1, 10), QStringLiteral("REGISTRADO"));
    // Its sort columns reload nothing: there is nothing to read.
    QVERIFY(!l.listas->OrdenaPorColumna(TipoLista::Transitos, 0));
}

// Saved widths come back; one saved with the wrong type keeps the default.
void TestListas::anchosGuardados() {
    {
        qbx::platform::Registry r(qbx::platform::RegistryRoot::CurrentUser);
        QVERIFY(r.openKey(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("lvDeclaraciones"), true));
        r.writeString(QStringLiteral("Col0"), QStringLiteral("ancho"));
        r.writeInteger(QStringLiteral("Col1"), 55);
        r.closeKey();
    }
    Listas l;
    l.crea(kAna);
    const QList<int> anchos = l.listas->AnchosColumnas(TipoLista::Declaraciones);
    QCOMPARE(anchos.value(0), 180);
    QCOMPARE(anchos.value(1), 55);
    QCOMPARE(l.vDec.columnWidth(1), 55);
    l.vDec.setColumnWidth(2, 222);
    l.listas->GuardaAnchos();
    QCOMPARE(l.listas->AnchosColumnas(TipoLista::Declaraciones).value(2), 222);
}

QTEST_MAIN(TestListas)
// The first screen comes before the statement over every row: the rows of the groups known
// beforehand show at once, and the counts, the groups that come from them and their side list
// follow. A document stored between the two is counted and listed once, in its group.
void TestListas::conteosTrasLaPrimeraPantalla_data() {
    QTest::addColumn<int>("agrupa"); // 0 by age, 1 by importer, 2 by login name
    QTest::addColumn<QList<int>>("primeraPantalla");
    QTest::addColumn<QStringList>("cabeceras");
    QTest::addColumn<QList<qint64>>("totales");
    QTest::addColumn<QString>("grupoNuevo");     // the group of the document stored in between
    QTest::addColumn<QList<int>>("primerGrupo"); // the first group's rows once all are read
    QTest::newRow("por edad") << 0 << QList<int>({1, 2})
                              << QStringList({"Esta semana...", "Reciente...", "Hace dos meses..."})
                              << QList<qint64>({2, 2, 1}) << "Hace dos meses..." << QList<int>({1, 2});
    QTest::newRow("por importador") << 1 << QList<int>({1, 2})
                                    << QStringList({"RECIENTES", kRuc1 + " - IMPORTADORA UNO",
                                                    kRuc2 + " - NO EXISTE LOCALMENTE"})
                                    << QList<qint64>({2, 2, 1}) << kRuc2 + " - NO EXISTE LOCALMENTE"
                                    << QList<int>({1, 2});
    // The current user's first page is read before the raw names are known; the next pages go on
    // after its last row, past another user's row.
    QTest::newRow("por usuario") << 2 << QList<int>({1, 2}) << QStringList({"ANA", "BETO"}) << QList<qint64>({3, 2})
                                 << "BETO" << QList<int>({1, 2, 4});
}

void TestListas::conteosTrasLaPrimeraPantalla() {
    QFETCH(int, agrupa);
    QFETCH(QList<int>, primeraPantalla);
    QFETCH(QStringList, cabeceras);
    QFETCH(QList<qint64>, totales);
    QFETCH(QString, grupoNuevo);
    QFETCH(QList<int>, primerGrupo);
    Listas l;
    TDatosCliente cliente;
    cliente.RTN = kRuc1;
    cliente.Nombre = QStringLiteral("IMPORTADORA UNO");
    l.base.dat->AgregaDatosCliente(cliente);
    l.dec(1, haceDias(1), kAna, kRuc1);
    l.dec(2, haceDias(2), kAna, kRuc1);
    l.dec(3, haceDias(20), kBeto, kRuc1);
    l.dec(4, haceDias(25), kAna, kRuc1);
    G().AgruparDatos = agrupa != 0;
    G().AgruparUsuarioWin = agrupa == 2;
    // Pages of two rows: the first screen is the first group's first page.
    l.crea(kAna, 2);
    QVERIFY(l.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, true));
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    // The first screen, before the counts.
    QVERIFY(!m.ConteosListos());
    QList<int> vistas;
    for (const TFila* f : m.Filas())
        vistas << f->NroId();
    QCOMPARE(vistas, primeraPantalla);
    QCOMPARE(m.CantidadGrupos(), agrupa == 0 ? 3 : 1);

    // Stored after the first screen, before the counts: an old document of another importer and
    // another user.
    l.dec(5, haceDias(40), kBeto, kRuc2);
    QTRY_VERIFY(m.ConteosListos());
    QCOMPARE(l.cabeceras(TipoLista::Declaraciones), cabeceras);
    QList<qint64> cuentas;
    for (int g = 0; g < m.CantidadGrupos(); ++g)
        cuentas << m.Grupo(g).total;
    QCOMPARE(cuentas, totales);
    const auto grupos = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(grupos.value(grupoNuevo).count(5), 1);
    QCOMPARE(grupos.value(cabeceras[0]), primerGrupo);
    QCOMPARE(m.CantidadFilas(), 5);
    if (agrupa != 0) {
        QAbstractItemModel* lateral = l.listas->ModeloImportadoresDec();
        QCOMPARE(lateral->rowCount(), cabeceras.size() - (agrupa == 1 ? 1 : 0));
    }
}

// Before the data modules go, the counts of the loads shown end and reach their lists, whether
// still queued or already running on the count thread: nothing is left to read a closed database.
void TestListas::esperaConteosAntesDeCerrar() {
    Listas l;
    l.dec(1, haceDias(1), kAna, kRuc1);
    l.dec(2, haceDias(40), kAna, kRuc2);
    G().AgruparDatos = false;
    l.crea(kAna);
    QSignalSpy errores(l.listas.get(), &TListasPrincipales::errorLista);
    QVERIFY(l.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, true));
    // This count starts on the count thread; the next one stays queued.
    QCoreApplication::processEvents();
    QVERIFY(l.listas->BuscaDecValPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false));
    l.listas->EsperaConteos();
    for (TipoLista t : {TipoLista::Declaraciones, TipoLista::DecValor})
        QVERIFY(l.modelo(t).ConteosListos());
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    qint64 total = 0;
    for (int g = 0; g < m.CantidadGrupos(); ++g)
        total += m.Grupo(g).total;
    QCOMPARE(total, qint64(2));
    l.dat->CerrarBaseDatos();
    QTest::qWait(50);
    QCOMPARE(errores.count(), 0);
    QCOMPARE(l.base.entorno.errores(), QStringList());
}

// A routine that needs the groups of an importer grouping before the counts came waits for them:
// reselecting an old document finds it in its importer's group, and a row an editor adds meanwhile
// lands in its group.
void TestListas::gruposAntesDeLosConteos() {
    Listas l;
    l.dec(1, haceDias(1), kAna, kRuc1);
    l.dec(2, haceDias(40), kAna, kRuc2);
    G().AgruparDatos = true;
    l.crea(kAna);
    QVERIFY(l.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, true));
    TModeloLista& m = l.modelo(TipoLista::Declaraciones);
    QVERIFY(!m.ConteosListos());
    QVERIFY(l.listas->ReseleccionaDeclaracion(2026, 2));
    QVERIFY(m.ConteosListos());
    QCOMPARE(m.Grupo(m.GrupoDe(m.Busca(2026, 2))).cabecera, kRuc2 + QStringLiteral(" - NO EXISTE LOCALMENTE"));

    // Loaded again; an editor stores an old document of the first importer before the counts.
    QVERIFY(l.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, true));
    QVERIFY(!m.ConteosListos());
    auto nuevo = std::make_unique<TItemListaDec>();
    nuevo->AnioId = 2026;
    nuevo->NroId = 3;
    nuevo->FechaAlta = qbx::fromQDateTime(haceDias(50));
    TDatDec dd;
    TCaratulaDec caratula;
    caratula.rucImpoExpo = kRuc1;
    dd.Caratula = caratula;
    l.dec(3, haceDias(50), kAna, kRuc1);
    QVERIFY(l.listas->AgregaItemDeclaracion(std::move(nuevo), dd, true, false));
    const QString uno = kRuc1 + QStringLiteral(" - NO EXISTE LOCALMENTE");
    const QString dos = kRuc2 + QStringLiteral(" - NO EXISTE LOCALMENTE");
    QCOMPARE(l.cabeceras(TipoLista::Declaraciones), QStringList({"RECIENTES", uno, dos}));
    auto grupos = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(grupos.value(uno), QList<int>({3}));
    QCOMPARE(m.CantidadFilas(), 3);

    // A reload without clearing keeps the listed rows, each in its importer's group once the
    // groups are in.
    QVERIFY(l.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, false));
    QVERIFY(l.esperaConteos(TipoLista::Declaraciones));
    grupos = l.porGrupo(TipoLista::Declaraciones);
    QCOMPARE(grupos.value("RECIENTES"), QList<int>({1}));
    QCOMPARE(grupos.value(uno), QList<int>({3}));
    QCOMPARE(grupos.value(dos), QList<int>({2}));
    QCOMPARE(m.CantidadFilas(), 3);
}

// Each list's description holds together: a list read from the store reads every column its
// pages are ordered, aged or grouped by (a page's cursor is taken from the row read), its
// statement selects from the list's own table, and every view column has a caption and a text.
void TestListas::descripciones_data() {
    QTest::addColumn<int>("lista");
    for (TipoLista t : kListas)
        QTest::newRow(DescripcionLista(t).nombre) << int(t);
}

void TestListas::descripciones() {
    QFETCH(int, lista);
    const auto t = TipoLista(lista);
    const TDescripcionLista& d = DescripcionLista(t);
    QCOMPARE(d.tipo, t);
    QVERIFY(!d.columnas.isEmpty());
    QStringList titulos;
    for (const TColumnaLista& c : d.columnas) {
        QVERIFY(c.texto);
        QVERIFY(!QString::fromUtf8(c.titulo).isEmpty());
        titulos << QString::fromUtf8(c.titulo);
    }
    Listas l;
    l.crea(kAna, 10);
    QCOMPARE(l.listas->Modelo(t)->columnCount(), int(d.columnas.size()));
    QCOMPARE(l.listas->AnchosColumnas(t).size(), d.columnas.size());
    QCOMPARE(TListasPrincipales::ColumnasLista(t), d.columnasSql);
    if (!d.lee) {
        QVERIFY(d.columnasSql.isEmpty());
        return;
    }
    QCOMPARE(TListasPrincipales::SeleccionLista(t).Tabla(), QString::fromLatin1(d.tabla));
    QVERIFY(d.columnasSql.contains(QString::fromLatin1(d.columnaFecha)));
    if (d.columnaImportador)
        QVERIFY(d.columnasSql.contains(QString::fromLatin1(d.columnaImportador)));
    for (int c = 0; c < d.columnas.size(); ++c) {
        const QString campo = TListasPrincipales::CampoOrden(t, c);
        if (!campo.isEmpty())
            QVERIFY2(d.columnasSql.contains(campo), qPrintable(titulos[c] + QStringLiteral(": ") + campo));
    }
    QCOMPARE(TListasPrincipales::CampoOrden(t, -1), QString());
    QCOMPARE(TListasPrincipales::CampoOrden(t, int(d.columnas.size())), QString());
}

#include "test_listas.moc"
