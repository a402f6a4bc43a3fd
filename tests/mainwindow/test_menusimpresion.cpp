// The print menus without the window, on a real document database: which items each menu offers
// for the page and the selected row's status, the buttons while a load runs, each item reaching
// its report, designer or printout with the selected document's key, the official printouts'
// fields (and the viewer or the browser), the listing of the list's last load, and the "ERROR" box
// of a failing report.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "editores_guion.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_consultaestructurada.h"
#include "qbx_error.h"
#include "qbx_informe_vista.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_menusimpresion.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QBuffer>
#include <QtCore/QItemSelectionModel>
#include <QtGui/QAction>
#include <QtPdf/QPdfDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QTreeView>

#include <functional>

using namespace qbx::mainwindow;
using qbx::disponibilidad::TEstadoComandos;
using qbx::disponibilidad::TPaginaDec;
using qbx::ventana::TFormularioDiseno;
using qbx::ventana::TImpresoOficial;
using qbx::ventana::TMenuImpresion;
using qbx::ventana::TMenusImpresion;
using qbx::ventana::TReporteDiseno;
using qbx::ventana::TReporteLocal;

Q_DECLARE_METATYPE(TPaginaDec)
Q_DECLARE_METATYPE(TImpresoOficial)

namespace {

// The items whose state the declaration menu sets, by the group they move with.
const QStringList kRegistrada{"itemImprimeDeclaracion", "AutorizacinLevante1", "DeclaracinDUXEL1",
                              "AsociacnDEVAS1",         "itemImprimeBoletin",  "BoletndepagoDUXEL1"};
// Narrower than kRegistrada: of the statuses in the table below, 1 and 5 enable that group, but
// only 5 enables this one.
const QStringList kConCanal{"Resumidaparainspeccinsanitaria1", "Declaracinresumidaparaentregadedocumentos1",
                            "SolicituddeMovilizacindeCarga1", "DTNADUXEL1"};
// On the declarations page these are enabled for each status in the table, 0 included, and keep
// their previous state when no declaration row is selected.
const QStringList kLocales{"DeclaracionLocal1", "DUCADQORVA1"};
// These follow the page and not the row: on for the declarations page even with nothing selected,
// off for the value-declaration page.
const QStringList kListados{"ListadodeOperaciones1", "ReportedeImportaciones1"};
// Needs the value-declaration page and a row with status 1; on the declarations page it is off
// even if such a row exists.
const QStringList kDecValResumida{"ImprimirDecValorResumida1"};

// The switch has no default, so a compiler can warn when an enumerator is added without a name
// here. A value outside the cases gives an empty string, which would show up as a gap in the
// recorded call.
QString nombreReporte(TReporteLocal r) {
    switch (r) {
    case TReporteLocal::Duca:
        return QStringLiteral("Duca");
    case TReporteLocal::Declaracion:
        return QStringLiteral("Declaracion");
    case TReporteLocal::Boletin:
        return QStringLiteral("Boletin");
    case TReporteLocal::ManifiestoContinuo:
        return QStringLiteral("ManifiestoContinuo");
    case TReporteLocal::ManifiestoTituloPorPagina:
        return QStringLiteral("ManifiestoTituloPorPagina");
    }
    return {};
}

// The enumerator's numeric value is the array index, so the names must stand in the enum's
// declared order and the array must grow together with the enum.
QString nombreDiseno(TReporteDiseno r) {
    const char* const nombres[] = {"Poliza",           "PolizaLineas",   "PolizaLineasSimple", "PolizaZonaLibre",
                                   "DecValorCaratula", "DecValorLineas", "ListadoDec",         "ListadoMan"};
    return QString::fromLatin1(nombres[static_cast<int>(r)]);
}

// Same rule as nombreDiseno: the array follows the numeric order of TFormularioDiseno.
QString nombreFormulario(TFormularioDiseno f) {
    const char* const nombres[] = {"Poliza", "PolizaZonaLibre", "DecValor"};
    return QString::fromLatin1(nombres[static_cast<int>(f)]);
}

// Records what the printing layer was asked for, and answers the dialogs from a script.
class ImpresionGuion : public qbx::ventana::IImpresionMenus {
public:
    // One entry per call, in call order. Each method appends before it answers or throws, so a
    // cancelled or failing request is recorded too, and comparing the whole list also checks the
    // order of the steps.
    QStringList llamadas;
    // The answer to PideCredenciales; false plays a cancelled login.
    bool credenciales = true;
    // The answer to PideTexto. It starts empty, which plays a cancelled dialog, so a test that
    // wants to go further must set it.
    std::optional<QString> texto;
    bool claveWeb = true;
    bool falla = false; // the reports and designers throw
    // Copy of the globals' TempIdDuxel taken at the moment the credentials are asked. It shows
    // that the handler had set the id by then, which a look at the globals after the handler could
    // not prove.
    QString tempIdAlPedir;
    QString pedido; // caption|label|length of the text asked
    // Runs in parallel with enVisor: the same index in both lists belongs to the same call.
    QList<TImpresoOficial> impresos;
    QList<bool> enVisor;
    // The query of the latest listing; it stays empty until one is requested, so a test can tell
    // "not asked" from "asked with an empty query".
    std::optional<qbx::localdb::ConsultaEstructurada> listado;
    // Not owned. It may be null, in which case tempIdAlPedir is recorded as an empty string.
    TdmGlobales* g = nullptr;

    // Writes the key as year/number, for example "Reporte Duca 2024/7". The expected rows hold
    // "Reporte Duca #" and get "#" replaced by a key in the same format, so both formats must
    // change together.
    void MuestraReporte(TReporteLocal r, int anio, int nro) override {
        llamadas << QStringLiteral("Reporte %1 %2/%3").arg(nombreReporte(r)).arg(anio).arg(nro);
        lanza();
    }
    // The query is copied before lanza() so that it remains available even when the call is set to
    // fail.
    void MuestraListadoDec(const qbx::localdb::ConsultaEstructurada& c) override {
        llamadas << QStringLiteral("Listado");
        listado = c;
        lanza();
    }
    void DisenaReporte(TReporteDiseno r) override {
        llamadas << QStringLiteral("Diseno %1").arg(nombreDiseno(r));
        lanza();
    }
    void DisenaFormulario(TFormularioDiseno f) override {
        llamadas << QStringLiteral("Formulario %1").arg(nombreFormulario(f));
        lanza();
    }
    bool PideCredenciales() override {
        llamadas << QStringLiteral("Credenciales");
        tempIdAlPedir = g ? g->TempIdDuxel : QString();
        return credenciales;
    }
    // Joins caption, label and length into one string, so a single comparison checks all three.
    // Only the latest request is kept.
    std::optional<QString> PideTexto(const QString& c, const QString& l, int n) override {
        llamadas << QStringLiteral("Texto");
        pedido = QStringLiteral("%1|%2|%3").arg(c, l).arg(n);
        return texto;
    }
    bool ObtieneClaveWeb() override {
        llamadas << QStringLiteral("ClaveWeb");
        return claveWeb;
    }
    void MuestraImpresoOficial(const TImpresoOficial& i, bool visor) override {
        llamadas << QStringLiteral("Impreso");
        impresos << i;
        enVisor << visor;
    }

private:
    // Called last by the report and designer methods, after they have recorded the call. The text
    // is what errorEnCajaError expects to find in the box, so the two must stay equal.
    void lanza() const {
        if (falla)
            throw qbx::Error(QStringLiteral("El reporte no se pudo preparar."));
    }
};

// Replaces just the import-report dialog, noting the importer it would open with; the other
// dialogs keep the behaviour of DialogosGuion.
class FabricaGuion : public qbxtest::DialogosGuion {
public:
    QStringList importaciones;
    void AbreReporteImportaciones(QWidget*, const QString& importador) override { importaciones << importador; }
};

// One object plays the window for both the lists and the menus, so the two cannot disagree about
// the page: changing pagina alters both PaginaDeclaraciones and PaginaDatDecActiva.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaMenusImpresion {
    // True plays a load in progress, during which the print buttons must not open a menu.
    bool indicador = false;
    TPaginaDec pagina = TPaginaDec::DatDec;
    QList<TMenuImpresion> menus;

    bool IndicadorActivo() const override { return indicador; }
    TPaginaDec PaginaDeclaraciones() const override { return pagina; }
    void MuestraMenu(TMenuImpresion m) override { menus << m; }

    bool PaginaDatDecActiva() const override { return pagina == TPaginaDec::DatDec; }
    // The button and quick-view callbacks do nothing, because the tests look at the print menus'
    // actions and not at the rest of the window.
    void HabilitaBotonesDeclaraciones(TItemListaDec*) override {}
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    void LimpiaVistaRapida() override {}
};

// A document database with the stores' tables, the lists over it, the menus' items as actions
// under one root, and the menus.
struct Menus {
    // Declared first because man and listas are built with pointers or references into it; members
    // are destroyed in reverse order, so the database outlives both.
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    FabricaGuion fabrica;
    ImpresionGuion impresion;
    // Parent of the actions, which are looked up under it by object name and deleted with it.
    // menus() passes it as the menus' Owner.
    QWidget raiz;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Menus() {
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        man->ActualizaBaseDatos();
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = man.get();
        e.loginName = QStringLiteral("ana");
        listas = std::make_unique<TListasPrincipales>(e);
        listas->setVentana(&ventana);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
        // The recorder reads the same globals object that menus() gives the handlers; with another
        // one, tempIdAlPedir would not see what a handler writes.
        impresion.g = &qbxtest::globalesDePrueba();
        // The actions of the declaration menu must exist before a popup handler runs, since the
        // rules name the items and their state is then read back from these actions.
        for (const QStringList& grupo : {kRegistrada, kConCanal, kLocales, kListados, kDecValResumida})
            for (const QString& nombre : grupo)
                accion(nombre);
        accion(QStringLiteral("MenuItem1"));
    }

    // Finds or creates: asking twice for a name returns the same action, so a state set by a test
    // is the one a handler later changes. Names outside the groups, such as "Normal1", are created
    // on first use and serve as senders.
    QAction* accion(const QString& nombre) {
        if (auto* a = raiz.findChild<QAction*>(nombre))
            return a;
        auto* a = new QAction(&raiz);
        a->setObjectName(nombre);
        return a;
    }

    // Builds a new object on each call, so whatever must last between two calls lives in the
    // fixture and not in the menus. The environment carries plain pointers into this fixture,
    // which therefore has to outlive the returned object.
    TMenusImpresion menus() {
        qbx::ventana::TEntornoMenusImpresion e;
        e.Owner = &raiz;
        e.Globales = &qbxtest::globalesDePrueba();
        e.Dec = base.dec.get();
        e.Listas = listas.get();
        e.Dialogos = &fabrica;
        e.Impresion = &impresion;
        e.Ventana = &ventana;
        return TMenusImpresion(e);
    }

    // Stored and listed as an editor's save lists it; the new row is selected.
    TItemListaDec* guardaDec(TDatDec d) {
        // An empty result means the document was not stored; the helper then returns null and the
        // caller's QVERIFY ends the test.
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila)
            return nullptr;
        auto item = std::make_unique<TItemListaDec>(*fila);
        // The availability rules read the status from the row, so the row is given the one the
        // test asked for, whatever the save returned.
        item->Estatus = d.Estatus;
        // Ownership passes to the list. The returned pointer is the listed item itself, so a test
        // can edit it, as impresoOficial does with IdDeclarante, and the handlers see the change.
        return listas->AgregaItemDeclaracion(std::move(item), d, true, false);
    }
    // Unlike guardaDec, this leaves the row's status as the store returned it; a test that needs
    // another one sets it through the returned pointer.
    TItemListaDecVal* guardaDecVal(TDecVal d) {
        const std::optional<TItemListaDecVal> fila = base.dec->GuardaDeclaracionValor(d);
        if (!fila)
            return nullptr;
        return listas->AgregaItemDeclaracionValor(std::make_unique<TItemListaDecVal>(*fila), d, true);
    }
    TItemListaMan* guardaMan(const TDatMan& m) {
        const std::optional<TItemListaMan> fila = man->GuardaManifiesto(m, QStringLiteral("0"), 0, 0);
        if (!fila)
            return nullptr;
        return listas->AgregaItemManifesto(std::make_unique<TItemListaMan>(*fila), m, true);
    }
    // Clears only the selection; the row stays in the list and the document in the database.
    void sinSeleccion(TipoLista t) { listas->Vista(t)->selectionModel()->clearSelection(); }
};

// The values set here come back as expected results: the company's number is the RTN of the DUCA-D
// and delivery printouts, the importer's that of the sanitary one and of the import report. They
// differ on purpose in the comparison, so taking the wrong field makes a test fail.
TDatDec declaracion(int estatus) {
    TDatDec d = qbxtest::datDecCompleta(1, 1, 1, 1);
    d.Caratula->Setregimen(QStringLiteral("4000"));
    d.Caratula->SetrucEmpresa(QStringLiteral("08011111654321"));
    d.Caratula->SetrucImpoExpo(QStringLiteral("08019999123456"));
    d.Estatus = estatus;
    d.IdRegistro = QStringLiteral("0801-2024-000123");
    d.IdLiquidacion = QStringLiteral("LIQ-777");
    return d;
}

// A value declaration with one supplier and one invoice. The importer's number is the RTN expected
// in decValResumida; the DVA id is not set here but on the listed row.
TDecVal decValor() {
    TDecVal d;
    d.PreImpreso = QStringLiteral("PRE-1");
    d.rtnImportador = QStringLiteral("08019000000001");
    d.nomImportador = QStringLiteral("IMPORTADORA");
    TProveedor p;
    p.nombre = QStringLiteral("PROVEEDOR");
    TFactura f;
    f.Divisa = QStringLiteral("USD");
    p.Facturas << f;
    d.Provedores << p;
    return d;
}

// -1: the rules leave the items as they were; 0 disabled; 1 enabled.
int estadoDe(const TEstadoComandos& estado, const QString& nombre) {
    const std::optional<bool> h = estado.Habilitado(nombre);
    return h ? int(*h) : -1;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name and initTestCase runs once before the others.
class TestMenusImpresion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void disponibilidadDec_data();
    void disponibilidadDec();
    void disponibilidadMan();
    void menusAlAbrirse();
    void botones_data();
    void botones();
    void itemsLleganASuReporte_data();
    void itemsLleganASuReporte();
    void impresoOficial_data();
    void impresoOficial();
    void impresoOficialSeDetiene();
    void decValResumida();
    void listadoDeLaUltimaCarga();
    void reporteImportaciones();
    void errorEnCajaError_data();
    void errorEnCajaError();
    void reportesDelPrograma();
};

// Being the first slot to run, it takes effect before any Menus fixture opens a database.
void TestMenusImpresion::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

// The five groups of the declaration menu for each page and status: -1 left as they were.
void TestMenusImpresion::disponibilidadDec_data() {
    QTest::addColumn<TPaginaDec>("pagina");
    QTest::addColumn<int>("estatusDec"); // -1: no declaration row
    QTest::addColumn<int>("estatusDecVal");
    QTest::addColumn<int>("registrada");
    QTest::addColumn<int>("conCanal");
    QTest::addColumn<int>("locales");
    QTest::addColumn<int>("listados");
    QTest::addColumn<int>("resumidaDva");

    const TPaginaDec dec = TPaginaDec::DatDec;
    const TPaginaDec dva = TPaginaDec::DecVal;
    // Reads as page, declaration status, DVA status, then the five expected states. Here status 0
    // turns the two official groups off and leaves the local sheets and the listings on.
    QTest::newRow("grabada") << dec << 0 << -1 << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("registrada") << dec << 1 << -1 << 1 << 0 << 1 << 1 << 0;
    // The statuses are a set and not a threshold: 1 and 5 enable the official items, while 4,
    // lying between them, and the higher 9 and 15 do not.
    QTest::newRow("validada: nada oficial") << dec << 4 << -1 << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("canal solicitado") << dec << 5 << -1 << 1 << 1 << 1 << 1 << 0;
    QTest::newRow("pendiente") << dec << 9 << -1 << 0 << 0 << 1 << 1 << 0;
    QTest::newRow("anulada") << dec << 15 << -1 << 0 << 0 << 1 << 1 << 0;
    // Without a declaration the first three groups are left alone, yet the listings are switched
    // on. The DVA row has status 1 but its summary is still off, because the page is the
    // declarations one.
    QTest::newRow("sin fila: el resto como estaba") << dec << -1 << 1 << -1 << -1 << -1 << 1 << 0;
    // A declaration selected on the hidden page offers nothing from the value-declaration page.
    QTest::newRow("DVA registrada") << dva << 5 << 1 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("DVA grabada") << dva << 5 << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("DVA sin fila") << dva << -1 << -1 << 0 << 0 << 0 << 0 << 0;
    // Both rows are present with status 1, so the missing page alone is what leaves all five
    // groups untouched.
    QTest::newRow("ninguna pagina") << TPaginaDec::Ninguna << 1 << 1 << -1 << -1 << -1 << -1 << -1;
}

void TestMenusImpresion::disponibilidadDec() {
    QFETCH(TPaginaDec, pagina);
    QFETCH(int, estatusDec);
    QFETCH(int, estatusDecVal);
    QFETCH(int, registrada);
    QFETCH(int, conCanal);
    QFETCH(int, locales);
    QFETCH(int, listados);
    QFETCH(int, resumidaDva);
    TItemListaDec filaDec;
    filaDec.Estatus = estatusDec;
    TItemListaDecVal filaDecVal;
    filaDecVal.Estatus = estatusDecVal;
    // Calls the rule function with plain rows, without database, lists or window. A negative
    // status in the table becomes a null pointer, which is how the function is told that no row is
    // selected.
    const TEstadoComandos estado = qbx::ventana::DisponibilidadImprimirDec(pagina, estatusDec < 0 ? nullptr : &filaDec,
                                                                           estatusDecVal < 0 ? nullptr : &filaDecVal);
    // Pairs each group with its expected column. The check below goes item by item and passes the
    // name as the failure message, so a mismatch points to the exact item.
    const std::pair<const QStringList*, int> grupos[] = {{&kRegistrada, registrada},
                                                         {&kConCanal, conCanal},
                                                         {&kLocales, locales},
                                                         {&kListados, listados},
                                                         {&kDecValResumida, resumidaDva}};
    for (const auto& [grupo, esperado] : grupos)
        for (const QString& nombre : *grupo)
            QVERIFY2(estadoDe(estado, nombre) == esperado, qPrintable(nombre));
}

// For manifests only the presence of a row counts, so a default-constructed one is enough.
void TestMenusImpresion::disponibilidadMan() {
    TItemListaMan fila;
    QCOMPARE(estadoDe(qbx::ventana::DisponibilidadImprimirMan(&fila), QStringLiteral("MenuItem1")), 1);
    QCOMPARE(estadoDe(qbx::ventana::DisponibilidadImprimirMan(nullptr), QStringLiteral("MenuItem1")), 0);
}

// As a menu opens its items follow the selected row; without a row, what the selection handler
// left stays.
void TestMenusImpresion::menusAlAbrirse() {
    Menus m;
    QVERIFY(m.guardaDec(declaracion(4)));
    // Starts from states that the popup must change: with status 4 the official items go from on
    // to off and the listing from off to on. Only the local item was already in its final state.
    for (const QString& nombre : kRegistrada + kConCanal + kLocales + kListados + kDecValResumida)
        m.accion(nombre)->setEnabled(nombre != u"ListadodeOperaciones1");
    m.menus().popmenuImprimirDecPopup();
    QVERIFY(!m.accion(QStringLiteral("itemImprimeDeclaracion"))->isEnabled());
    QVERIFY(!m.accion(QStringLiteral("DTNADUXEL1"))->isEnabled());
    QVERIFY(m.accion(QStringLiteral("DUCADQORVA1"))->isEnabled());
    QVERIFY(m.accion(QStringLiteral("ListadodeOperaciones1"))->isEnabled());
    QVERIFY(!m.accion(QStringLiteral("ImprimirDecValorResumida1"))->isEnabled());

    // With no row, one item set to on by hand must stay on and another left off by the previous
    // popup must stay off. Checking both values shows that they are untouched and not simply set
    // to one state.
    m.sinSeleccion(TipoLista::Declaraciones);
    m.accion(QStringLiteral("itemImprimeDeclaracion"))->setEnabled(true);
    m.menus().popmenuImprimirDecPopup();
    QVERIFY(m.accion(QStringLiteral("itemImprimeDeclaracion"))->isEnabled());
    QVERIFY(!m.accion(QStringLiteral("DTNADUXEL1"))->isEnabled());

    QAction* manifiesto = m.accion(QStringLiteral("MenuItem1"));
    // An action starts enabled, so this first popup has to turn it off: unlike the declaration
    // items, the manifest item does not keep its state when nothing is selected.
    m.menus().popmenuImprimirManPopup();
    QVERIFY(!manifiesto->isEnabled());
    QVERIFY(m.guardaMan(qbxtest::datManCompleto(1, 1, 1)));
    m.menus().popmenuImprimirManPopup();
    QVERIFY(manifiesto->isEnabled());
}

void TestMenusImpresion::botones_data() {
    QTest::addColumn<bool>("indicador");
    QTest::newRow("sin carga") << false;
    QTest::newRow("cargando: nada") << true;
}

void TestMenusImpresion::botones() {
    QFETCH(bool, indicador);
    Menus m;
    m.ventana.indicador = indicador;
    m.menus().btnImprDecClick();
    m.menus().btnImprManClick();
    // The order follows the two clicks above, declarations first; during a load neither click may
    // add an entry.
    const QList<TMenuImpresion> esperados =
        indicador ? QList<TMenuImpresion>{}
                  : QList<TMenuImpresion>{TMenuImpresion::Declaraciones, TMenuImpresion::Manifiestos};
    QCOMPARE(m.ventana.menus, esperados);
}

// Each item with the row it needs (or none), and what reaches the printing layer ("#" stands for
// the selected document's key).
void TestMenusImpresion::itemsLleganASuReporte_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("fila"); // dec, man or none
    QTest::addColumn<QStringList>("llamadas");

    // Names each row after the item and the kind of document, for example "DUCADQORVA1 dec", which
    // keeps apart the items that are tested both with and without a row.
    const auto fila = [](const char* item, const char* f, QStringList l) {
        QTest::addRow("%s %s", item, f) << QString::fromLatin1(item) << QString::fromLatin1(f) << l;
    };
    fila("DUCADQORVA1", "dec", {"Reporte Duca #"});
    fila("DeclaracionLocal1", "dec", {"Reporte Declaracion #"});
    fila("itemImprimeBoletin", "dec", {"Reporte Boletin #"});
    // Without a selected row a report item must do nothing at all: no call to the printing layer
    // and, as the test also checks, no message box.
    fila("DUCADQORVA1", "none", {});
    fila("DeclaracionLocal1", "none", {});
    fila("Normal1", "man", {"Reporte ManifiestoContinuo #"});
    fila("Untituloporpagina1", "man", {"Reporte ManifiestoTituloPorPagina #"});
    fila("Normal1", "none", {});
    // This item and Basico3 share InternoClick, and their actions differ only in object name, so
    // the name of the sender decides which form is opened.
    fila("Interno", "none", {"Formulario Poliza"});
    fila("Basico3", "none", {"Formulario PolizaZonaLibre"});
    fila("Basico2", "none", {"Formulario DecValor"});
    fila("DUA2", "none", {"Diseno Poliza"});
    fila("Lineas1", "none", {"Diseno PolizaLineas"});
    fila("AdicionalDatos1", "none", {"Diseno PolizaLineasSimple"});
    fila("Avanzado3", "none", {"Diseno PolizaZonaLibre"});
    fila("Caratula1", "none", {"Diseno DecValorCaratula"});
    fila("Lineas2", "none", {"Diseno DecValorLineas"});
    fila("Listadodedeclaraciones1", "none", {"Diseno ListadoDec"});
    fila("Listadodemanifiestos1", "none", {"Diseno ListadoMan"});
    fila("LeerCodigodeBarra1", "dec", {});
}

void TestMenusImpresion::itemsLleganASuReporte() {
    QFETCH(QString, item);
    QFETCH(QString, fila);
    QFETCH(QStringList, llamadas);
    Menus m;
    // Stays empty when no document is needed; the expected calls of those rows contain no "#", so
    // the later replacement changes nothing.
    QString clave;
    if (fila == u"dec") {
        const TItemListaDec* d = m.guardaDec(declaracion(1));
        QVERIFY(d);
        clave = QStringLiteral("%1/%2").arg(d->AnioId).arg(d->NroId);
    } else if (fila == u"man") {
        const TItemListaMan* f = m.guardaMan(qbxtest::datManCompleto(1, 1, 1));
        QVERIFY(f);
        clave = QStringLiteral("%1/%2").arg(f->AnioId).arg(f->NroId);
    }
    QAction* sender = m.accion(item);
    // Maps an item's name to its handler. Member pointers are called on the menus object directly;
    // the lambdas serve the handler that also takes the sender.
    const QHash<QString, std::function<void(TMenusImpresion&)>> items = {
        {"DUCADQORVA1", &TMenusImpresion::DUCADQORVA1Click},
        {"DeclaracionLocal1", &TMenusImpresion::DeclaracionLocal1Click},
        {"itemImprimeBoletin", &TMenusImpresion::itemImprimeBoletinClick},
        {"Normal1", &TMenusImpresion::Normal1Click},
        {"Untituloporpagina1", &TMenusImpresion::Untituloporpagina1Click},
        {"Interno", [sender](TMenusImpresion& x) { x.InternoClick(sender); }},
        {"Basico3", [sender](TMenusImpresion& x) { x.InternoClick(sender); }},
        {"Basico2", &TMenusImpresion::Basico2Click},
        {"DUA2", &TMenusImpresion::DUA2Click},
        {"Lineas1", &TMenusImpresion::Lineas1Click},
        {"AdicionalDatos1", &TMenusImpresion::AdicionalDatos1Click},
        {"Avanzado3", &TMenusImpresion::Avanzado3Click},
        {"Caratula1", &TMenusImpresion::Caratula1Click},
        {"Lineas2", &TMenusImpresion::Lineas2Click},
        {"Listadodedeclaraciones1", &TMenusImpresion::Listadodedeclaraciones1Click},
        {"Listadodemanifiestos1", &TMenusImpresion::Listadodemanifiestos1Click},
        {"LeerCodigodeBarra1", &TMenusImpresion::LeerCodigodeBarra1Click},
    };
    // Checked first because value() returns an empty function for an unknown name, and calling
    // that would throw instead of giving a clear failure.
    QVERIFY(items.contains(item));
    qbx::MessageScript mensajes;
    TMenusImpresion menus = m.menus();
    items.value(item)(menus);
    llamadas.replaceInStrings(QStringLiteral("#"), clave);
    QCOMPARE(m.impresion.llamadas, llamadas);
    QCOMPARE(mensajes.shown().size(), 0);
}

// The official printouts of a declaration: the credentials offered for its declarant, then the
// fields read from the stored declaration, in the PDF viewer or, without it, the browser.
void TestMenusImpresion::impresoOficial_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("visorPDF");
    QTest::addColumn<TImpresoOficial>("esperado");

    TImpresoOficial duca;
    duca.TipoReporte = QStringLiteral("viewPrDec");
    duca.RTN = QStringLiteral("08011111654321");
    duca.NroRegistro = QStringLiteral("0801-2024-000123");
    duca.Regimen = QStringLiteral("4000");
    // Differs from the DUCA-D only in its report type, so the copy shows which fields the two
    // share. The sanitary one also changes the RTN and adds the liquidation id.
    TImpresoOficial entrega = duca;
    entrega.TipoReporte = QStringLiteral("viewPrDred");
    TImpresoOficial sanitaria = duca;
    sanitaria.TipoReporte = QStringLiteral("viewPrDris");
    sanitaria.RTN = QStringLiteral("08019999123456");
    sanitaria.IdLiquidacion = QStringLiteral("LIQ-777");

    // The same printout with and without the PDF viewer: the setting may change where it is shown,
    // but not its fields.
    QTest::newRow("DUCA-D") << "itemImprimeDeclaracion" << true << duca;
    QTest::newRow("DUCA-D sin visor PDF") << "itemImprimeDeclaracion" << false << duca;
    QTest::newRow("entrega de documentos") << "Declaracinresumidaparaentregadedocumentos1" << true << entrega;
    QTest::newRow("inspeccion sanitaria") << "Resumidaparainspeccinsanitaria1" << false << sanitaria;
}

void TestMenusImpresion::impresoOficial() {
    QFETCH(QString, item);
    QFETCH(bool, visorPDF);
    QFETCH(TImpresoOficial, esperado);
    Menus m;
    TDatDec d = declaracion(5);
    TItemListaDec* fila = m.guardaDec(d);
    QVERIFY(fila);
    // Set on the listed row after saving; the handler must pass it on as text, hence the "4321"
    // expected below.
    fila->IdDeclarante = 4321;
    TdmGlobales& g = qbxtest::globalesDePrueba();
    const bool antes = g.UsePDFViewer;
    g.UsePDFViewer = visorPDF;
    // Emptied so that an id left by an earlier data row cannot make the check pass.
    g.TempIdDuxel.clear();
    QAction* sender = m.accion(item);
    TMenusImpresion menus = m.menus();
    // The DUCA-D and the delivery printout go through one handler that tells them apart by the
    // sender; the sanitary printout has its own.
    if (item == u"Resumidaparainspeccinsanitaria1")
        menus.Resumidaparainspeccinsanitaria1Click();
    else
        menus.itemImprimeDeclaracionClick(sender);
    // Restored before the comparisons, because a failing QCOMPARE returns from the function at
    // once and would leave the shared setting changed for the following tests.
    g.UsePDFViewer = antes;
    QCOMPARE(m.impresion.tempIdAlPedir, QStringLiteral("4321"));
    QCOMPARE(m.impresion.llamadas, QStringList({"Credenciales", "Impreso"}));
    QCOMPARE(m.impresion.enVisor, QList<bool>{visorPDF});
    QCOMPARE(m.impresion.impresos.constFirst(), esperado);
}

// A cancelled login, a declaration the store does not have, or no row: nothing is shown, and no
// box of the command's own.
void TestMenusImpresion::impresoOficialSeDetiene() {
    qbx::MessageScript mensajes;
    {
        Menus m;
        QVERIFY(m.guardaDec(declaracion(1)));
        m.impresion.credenciales = false;
        m.menus().itemImprimeDeclaracionClick(m.accion(QStringLiteral("itemImprimeDeclaracion")));
        QCOMPARE(m.impresion.llamadas, QStringList({"Credenciales"}));
    }
    {
        Menus m;
        TItemListaDec* fila = m.guardaDec(declaracion(1));
        QVERIFY(fila);
        // Removes the document from the store while its row stays listed and selected. The
        // credentials are therefore still asked, and the handler stops afterwards when it cannot
        // read the declaration.
        m.base.dec->EliminaDeclaracion(fila->AnioId, fila->NroId);
        m.menus().Resumidaparainspeccinsanitaria1Click();
        QCOMPARE(m.impresion.llamadas, QStringList({"Credenciales"}));
    }
    {
        Menus m;
        // With no row selected the handler has to stop before it needs its sender, so null is
        // passed.
        m.menus().itemImprimeDeclaracionClick(nullptr);
        m.menus().ImprimirDecValorResumida1Click();
        QCOMPARE(m.impresion.llamadas, QStringList());
    }
    QCOMPARE(mensajes.shown().size(), 0);
}

// The value-declaration summary: the registration id asked (blanks dropped), the web password,
// then the printout of the DVA without a report type; a cancel or a failed password stops it.
void TestMenusImpresion::decValResumida() {
    Menus m;
    TItemListaDecVal* fila = m.guardaDecVal(decValor());
    QVERIFY(fila);
    // The id and status go on the listed row only and are not saved again, so finding this id in
    // the printout shows that it is taken from the row.
    fila->IdDva = QStringLiteral("DVA-2024-9");
    fila->Estatus = 1;

    m.impresion.texto = QStringLiteral("  0801-2024-000123 ");
    m.menus().ImprimirDecValorResumida1Click();
    QCOMPARE(m.impresion.pedido, QStringLiteral("El estatus de la DVA en DUXEL debe ser ASOCIADO|Id. Registro DUA|13"));
    QCOMPARE(m.impresion.llamadas, QStringList({"Texto", "ClaveWeb", "Impreso"}));
    TImpresoOficial esperado;
    esperado.RTN = QStringLiteral("08019000000001");
    esperado.IdDva = QStringLiteral("DVA-2024-9");
    esperado.NroRegistro = QStringLiteral("0801-2024-000123");
    QCOMPARE(m.impresion.impresos.constFirst(), esperado);

    // Emptied before each further run so that the comparison covers just that run; the same row
    // stays selected throughout.
    m.impresion.llamadas.clear();
    m.impresion.claveWeb = false;
    m.menus().ImprimirDecValorResumida1Click();
    QCOMPARE(m.impresion.llamadas, QStringList({"Texto", "ClaveWeb"}));

    m.impresion.llamadas.clear();
    // An empty answer means the dialog was cancelled. The web password is still set to fail, but
    // it must not even be asked.
    m.impresion.texto.reset();
    m.menus().ImprimirDecValorResumida1Click();
    QCOMPARE(m.impresion.llamadas, QStringList({"Texto"}));
}

// The listing prints the selection the list was last loaded with, and only from the declarations
// page; before any load there is nothing to print.
void TestMenusImpresion::listadoDeLaUltimaCarga() {
    Menus m;
    m.menus().ListadodeOperaciones1Click();
    QCOMPARE(m.impresion.llamadas, QStringList());

    QVERIFY(m.guardaDec(declaracion(0)));
    // The range, from three days ago to tomorrow, takes in the declaration just saved.
    const QDateTime ahora = QDateTime::currentDateTime();
    QVERIFY(m.listas->BuscaDecPorFechasdeAlta(true, true, ahora.addDays(-3), ahora.addDays(1), {}, false, true));
    const std::optional<qbx::localdb::ConsultaEstructurada> ultima = m.listas->FLastSQLDec();
    QVERIFY(ultima);

    // A query is now available, so the page alone is what keeps the listing from being printed.
    m.ventana.pagina = TPaginaDec::DecVal;
    m.menus().ListadodeOperaciones1Click();
    QCOMPARE(m.impresion.llamadas, QStringList());

    m.ventana.pagina = TPaginaDec::DatDec;
    m.menus().ListadodeOperaciones1Click();
    QCOMPARE(m.impresion.llamadas, QStringList({"Listado"}));
    QVERIFY(m.impresion.listado);
    // Comparing the statement alone would miss a listing with other dates, so each bound value is
    // compared as well. The sizes are checked first, which keeps the loop's index within both
    // lists.
    QCOMPARE(m.impresion.listado->Sentencia(), ultima->Sentencia());
    QCOMPARE(m.impresion.listado->Valores().size(), ultima->Valores().size());
    for (int i = 0; i < ultima->Valores().size(); ++i)
        QCOMPARE(m.impresion.listado->Valores()[i].Valor(), ultima->Valores()[i].Valor());
}

void TestMenusImpresion::reporteImportaciones() {
    Menus m;
    m.menus().ReportedeImportaciones1Click();
    QVERIFY(m.guardaDec(declaracion(1)));
    m.menus().ReportedeImportaciones1Click();
    // Both openings are recorded in order: without a row the report opens with an empty importer,
    // and with one it gets the importer's number from the declaration.
    QCOMPARE(m.fabrica.importaciones, QStringList({QString(), QStringLiteral("08019999123456")}));
}

// A report or designer that fails shows its text in an "ERROR" box; the next item runs as usual.
void TestMenusImpresion::errorEnCajaError_data() {
    // The four items cover the failing paths: a local report of a declaration, one of a manifest,
    // a report designer and a form designer.
    QTest::addColumn<QString>("item");
    QTest::newRow("reporte local") << "DeclaracionLocal1";
    QTest::newRow("manifiesto") << "Normal1";
    QTest::newRow("plantilla") << "Caratula1";
    QTest::newRow("formulario") << "Basico2";
}

void TestMenusImpresion::errorEnCajaError() {
    QFETCH(QString, item);
    Menus m;
    // Both documents are stored whatever the item, since the two report items stop silently
    // without a row and the failure would never be reached.
    QVERIFY(m.guardaDec(declaracion(1)));
    QVERIFY(m.guardaMan(qbxtest::datManCompleto(1, 1, 1)));
    m.impresion.falla = true;
    qbx::MessageScript mensajes;
    TMenusImpresion menus = m.menus();
    if (item == u"DeclaracionLocal1")
        menus.DeclaracionLocal1Click();
    else if (item == u"Normal1")
        menus.Normal1Click();
    else if (item == u"Caratula1")
        menus.Caratula1Click();
    else
        menus.Basico2Click();
    const QList<qbx::MensajeMostrado> cajas = mensajes.shown();
    // Exactly one box is expected, and the count is checked before the first element is read.
    QCOMPARE(cajas.size(), 1);
    QCOMPARE(cajas[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(cajas[0].icono, QMessageBox::Critical);
    QCOMPARE(cajas[0].texto, QStringLiteral("El reporte no se pudo preparar."));
}

// The program's own printing previews the stored document in the report the item names: the
// declaration sheet, and the manifest with its titles one after another or one per page.
void TestMenusImpresion::reportesDelPrograma() {
    Menus m;
    const TItemListaDec* dec = m.guardaDec(declaracion(1));
    // The first argument matches the minimum of three pages expected below when each title gets
    // its own page.
    const TItemListaMan* man = m.guardaMan(qbxtest::datManCompleto(3, 1, 1));
    QVERIFY(dec && man);
    // The program's own printing layer over the fixture's stores, called directly with the keys
    // and not through the menus.
    qbx::ventana::TImpresionPrograma impresion(&m.raiz, qbxtest::globalesDePrueba(), *m.base.dat, *m.base.dec,
                                               m.man.get(), qbxtest::catalogoDePrueba());
    // Counts pages by loading the PDF from memory; the buffer must be open for reading before the
    // load. Data that does not load leaves a count of 0, which the final check on the paged
    // manifest rejects.
    const auto paginas = [](const QByteArray& pdf) {
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument documento;
        documento.load(&buffer);
        return documento.pageCount();
    };
    qbx::MessageScript mensajes;
    // In place before the first preview, as it counts the previews and holds the PDF shown last.
    qbx::informes::GuionImpresion guion;
    impresion.MuestraReporte(TReporteLocal::Declaracion, dec->AnioId, dec->NroId);
    QCOMPARE(guion.vistasMostradas(), 1);
    impresion.MuestraReporte(TReporteLocal::ManifiestoContinuo, man->AnioId, man->NroId);
    QCOMPARE(guion.vistasMostradas(), 2);
    // Counted right away, because the next preview replaces the last PDF.
    const int continuo = paginas(guion.ultimoPdfMostrado());
    impresion.MuestraReporte(TReporteLocal::ManifiestoTituloPorPagina, man->AnioId, man->NroId);
    QCOMPARE(guion.vistasMostradas(), 3);
    const int porTitulo = paginas(guion.ultimoPdfMostrado());
    // One page per title needs at least three pages, and the continuous layout must take fewer: 1
    // against 3 passes, 3 against 3 fails. Both counts are printed on failure.
    QVERIFY2(porTitulo >= 3 && continuo < porTitulo, qPrintable(QStringLiteral("%1 %2").arg(continuo).arg(porTitulo)));
    // value(0) yields a default message when the list is empty, where indexing would go out of
    // range.
    QVERIFY2(mensajes.shown().isEmpty(), qPrintable(mensajes.shown().value(0).texto));
}

// Supplies main() with the application object that the fixture's widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMenusImpresion)
#include "test_menusimpresion.moc"
