// The declaration editor's quick views on a real catalog and document database: the field
// descriptors naming their field apart from the record, loading and emptying on selection and
// expand, the in-place edit of each kind with the foreign-currency rule and the consultation, and
// a quick view kept open while the list's rows are removed, rebuilt, reordered or multiplied.

#include "dialogos_prueba.h"

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_datetime.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>

// What the tests read of the editor's private state.
struct TfrmDeclaracionAcceso {
    static TSaveOptionsSet opciones(const TfrmDeclaracion& f) { return f.FSaveOptions; }
};
using Acceso = TfrmDeclaracionAcceso;

using qbx::vistarapida::TListaCampos;

namespace {

TItemDec item(const QString& posicion, double fob, double peso) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    i.SetimporteFOB(TDouble(fob));
    i.SetpesoBruto(TDouble(peso));
    i.SetimporteFlete(TDouble(1));
    i.Setdescripcion(QStringLiteral("MERCANCIA ") + posicion);
    return i;
}

TItemMedioTransporte medio(const QString& matricula, int ejes) {
    TItemMedioTransporte m;
    m.SetmatriculaTransporte(matricula);
    m.SetnombreConductor(QStringLiteral("CONDUCTOR ") + matricula);
    m.nroEjesTransporte = ejes;
    m.pesoBultos = 100;
    return m;
}

// Regime 5100 with three items and two transport means; divisa: the items' foreign currency.
TDatDec declaracion(const QString& divisa = {}) {
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("5100"));
    c.Setaduana(QStringLiteral("0101"));
    c.SetrucImpoExpo(QStringLiteral("08011999000002"));
    c.SetdivisaFactura(QStringLiteral("USD"));
    c.cotDivFactura = 1;
    c.divisaItems = divisa;
    c.cotDivItems = divisa.isEmpty() ? 0 : 1.25;
    d.SetCaratula(c);
    d.SetItems({item(QStringLiteral("0101.21.00.01"), 100, 10), item(QStringLiteral("0101.21.00.02"), 200, 20),
                item(QStringLiteral("0101.21.00.03"), 300, 30)});
    d.SetMediosTransporte({medio(QStringLiteral("P100"), 2), medio(QStringLiteral("P200"), 3)});
    return d;
}

// The quick view's rows as "Campo|Contenido".
QStringList filasVista(const QTreeView* vista) {
    QStringList l;
    const QAbstractItemModel* m = vista->model();
    for (int r = 0; r < m->rowCount(); ++r)
        l << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString();
    return l;
}

// What the quick view shows for a caption; null when it has no such row.
QString contenido(const QTreeView* vista, const QString& campo) {
    const QAbstractItemModel* m = vista->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == campo)
            return m->index(r, 1).data().toString();
    return {};
}

// Selects rows of a list and tells the editor, as the lists' selection handler does.
void selecciona(TfrmDeclaracion& f, QTreeView* lista, const QList<int>& filas) {
    QItemSelection s;
    const QAbstractItemModel* m = lista->model();
    for (int r : filas)
        s.select(m->index(r, 0), m->index(r, m->columnCount() - 1));
    lista->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    f.CargaVistasSeleccion(lista, !filas.isEmpty());
}

// Selects the quick-view row of a caption and double-clicks it; false when there is no such row.
bool dobleClic(TfrmDeclaracion& f, bool medio, const QString& campo) {
    QTreeView* vista = medio ? f.lvVistaRapidaMedio : f.lvVistaRapida;
    const QAbstractItemModel* m = vista->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() != campo)
            continue;
        vista->selectionModel()->select(m->index(r, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (medio)
            f.lvVistaRapidaMedioDblClick();
        else
            f.lvVistaRapidaDblClick();
        return true;
    }
    return false;
}

// Answers whichever small input dialog opens: records its kind and label, types the text and
// accepts (or cancels with an empty text).
struct TRespuesta {
    QString tipo;
    QString etiqueta;
    std::unique_ptr<QTimer> memo, linea, importe, entero;

    explicit TRespuesta(const QString& texto) {
        const auto acepta = [this, texto](const char* t, TfrmEzInputBase* d, const std::function<void()>& escribe) {
            tipo = QLatin1String(t);
            etiqueta = d->lblValueName->text();
            if (texto.isEmpty()) {
                d->reject();
                return;
            }
            escribe();
            d->accept();
        };
        memo = qbxtest::alAbrirse<TfrmEZInputMemo>(
            [=](TfrmEZInputMemo* d) { acepta("memo", d, [&] { d->memValue->setPlainText(texto); }); });
        linea = qbxtest::alAbrirse<TfrmEzInputStr>(
            [=](TfrmEzInputStr* d) { acepta("linea", d, [&] { d->edStr->setText(texto); }); });
        importe = qbxtest::alAbrirse<TfrmEZInputDouble>(
            [=](TfrmEZInputDouble* d) { acepta("importe", d, [&] { d->edValue->setValue(texto.toDouble()); }); });
        entero = qbxtest::alAbrirse<TfrmEzInputInt>(
            [=](TfrmEzInputInt* d) { acepta("entero", d, [&] { d->edInteger->setValue(texto.toInt()); }); });
    }
};

QList<TItemDec> items(const TfrmDeclaracion& f) {
    return f.ModeloItems().Registros();
}

} // namespace

class TestVistas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void campoSinRegistro_data();
    void campoSinRegistro();
    void campoAusenteOtroTipo();

    void seleccionItems();
    void seleccionMedios();

    void edicion_data();
    void edicion();
    void fleteActualizaFilaYTotales();
    void cancelarNoCambiaNada();
    void divisaExtranjera();
    void consultaNoEdita();

    void vistaAbiertaTrasCambios_data();
    void vistaAbiertaTrasCambios();
    void otroComandoReescribeLaFila();

private:
    TfrmDeclaracion::TModulos modulos() const;

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

TfrmDeclaracion::TModulos TestVistas::modulos() const {
    return {qbxtest::globalesDePrueba(), *m_refs, *m_base->dat, *m_base->dec};
}

void TestVistas::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    QVERIFY2(m_base->error.isEmpty(), qPrintable(m_base->error));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(catalogo, QStringLiteral("INSERT INTO DEV (CDEV, LDEV) VALUES ('EUR', 'EURO');\n"));
    m_refs = m_catalogo->open(catalogo);
    QVERIFY(m_refs);
}

void TestVistas::init() {
    TfrmDeclaracion::SetAlturaPantallaPrueba(1080);
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestVistas::cleanup() {
    m_cajas.reset();
}

// ---- descriptors ----

// Every editable row of a loader names its field apart from the record it was loaded from: bound
// to a second record it shows that record's value, and writes there and nowhere else. The pointers
// into the first record stay as the main window's in-store edits use them.
void TestVistas::campoSinRegistro_data() {
    QTest::addColumn<int>("cargador");
    QTest::newRow("ítem en el editor") << 0;
    QTest::newRow("ítem guardado") << 1;
    QTest::newRow("medio en el editor") << 2;
    QTest::newRow("medio guardado") << 3;
}

void TestVistas::campoSinRegistro() {
    QFETCH(int, cargador);
    const qbx::vistarapida::TEntornoCampos e{qbxtest::globalesDePrueba(), *m_refs, nullptr, nullptr};
    const TDefDatDec reglas;
    TItemDec itemA = item(QStringLiteral("0101.21.00.01"), 100, 10);
    TItemDec itemB = item(QStringLiteral("8703.23.90.00"), 250.5, 7.25);
    itemA.SetcantComercial(TDouble(4));
    itemB.SetcantComercial(TDouble(9));
    itemB.SetpaisOrigen(QStringLiteral("GT"));
    itemB.Setcomentario(QStringLiteral("OTRO"));
    TItemMedioTransporte medioA = medio(QStringLiteral("P100"), 2);
    TItemMedioTransporte medioB = medio(QStringLiteral("Q999"), 5);
    medioB.pesoRemolqueKg = 12.5;
    TListaCampos a, b;
    const auto carga = [&](TListaCampos& l, bool segundo) {
        TItemDec& i = segundo ? itemB : itemA;
        TItemMedioTransporte& m = segundo ? medioB : medioA;
        switch (cargador) {
        case 0:
            qbx::vistarapida::CargaCamposItemDec(l, i, e);
            break;
        case 1:
            qbx::vistarapida::CargaCamposItemDec(l, i, reglas, QStringLiteral("5100"), e);
            break;
        case 2:
            qbx::vistarapida::CargaCamposMedioTransporte(l, m, e);
            break;
        default:
            qbx::vistarapida::CargaCamposMedioTransporte(l, m, reglas, e);
        }
    };
    carga(a, false);
    carga(b, true);
    QCOMPARE(a.Cantidad(), b.Cantidad());
    int editables = 0;
    for (qsizetype r = 0; r < a.Cantidad(); ++r) {
        TlvVRapidaItem* d = a.Descriptor(r);
        if (!d)
            continue;
        ++editables;
        const QString campo = a.Fila(r).Campo;
        QVERIFY2(!d->Campo.Vacio(), qPrintable(campo));
        const TlvVRapidaItem antes = *d;
        std::optional<TlvVRapidaItem> enB = cargador < 2 ? d->En(itemB) : d->En(medioB);
        QVERIFY2(enB, qPrintable(campo));
        QCOMPARE(qbx::vistarapida::TextoDescriptor(*enB), qbx::vistarapida::TextoDescriptor(*b.Descriptor(r)));
        // The same field of B, not of A.
        QVERIFY(enB->Valorstr == b.Descriptor(r)->Valorstr && enB->Valorint == b.Descriptor(r)->Valorint &&
                enB->Valordouble == b.Descriptor(r)->Valordouble);
        // The row's own pointers are left as loaded.
        QVERIFY(d->Valorstr == antes.Valorstr && d->Valordouble == antes.Valordouble && d->Valorint == antes.Valorint);
    }
    QVERIFY(editables > 5);
}

// An amount the other record does not hold, and a record of another kind, give no field.
void TestVistas::campoAusenteOtroTipo() {
    const qbx::vistarapida::TEntornoCampos e{qbxtest::globalesDePrueba(), *m_refs, nullptr, nullptr};
    TItemDec conPeso = item(QStringLiteral("0101.21.00.01"), 100, 10);
    TItemDec sinPeso = conPeso;
    sinPeso.pesoBruto.reset();
    TListaCampos l;
    qbx::vistarapida::CargaCamposItemDec(l, conPeso, e);
    const TlvVRapidaItem* peso = nullptr;
    const TlvVRapidaItem* texto = nullptr;
    for (qsizetype r = 0; r < l.Cantidad(); ++r) {
        if (l.Fila(r).Campo == QStringLiteral("Peso bruto"))
            peso = l.Descriptor(r);
        if (l.Fila(r).Campo == QStringLiteral("País origen"))
            texto = l.Descriptor(r);
    }
    QVERIFY(peso && texto);
    QVERIFY(!peso->En(sinPeso));
    QVERIFY(peso->En(conPeso));
    TItemMedioTransporte m;
    QVERIFY(!texto->En(m));
    TlvVRapidaItem sinCampo;
    sinCampo.Tipo = QStringLiteral("S");
    QVERIFY(!sinCampo.En(conPeso));
}

// ---- loading and emptying ----

void TestVistas::seleccionItems() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    QVERIFY(!f.VistaRapidaExpandida(f.panelVistaRapidaItem));
    QCOMPARE(f.btnVistaRapidaItem->text(), QStringLiteral("Vista Rapida"));
    QCOMPARE(f.lvVistaRapida->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Campo"));
    QCOMPARE(f.lvVistaRapida->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Contenido"));
    // Collapsed: a selection loads nothing; expanding loads the selected item.
    selecciona(f, f.lvItems, {1});
    QCOMPARE(f.lvVistaRapida->model()->rowCount(), 0);
    f.btnVistaRapidaItem->click();
    QVERIFY(f.VistaRapidaExpandida(f.panelVistaRapidaItem));
    QVERIFY(!f.lvVistaRapida->isHidden());
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), QStringLiteral("0101.21.00.02"));
    QCOMPARE(filasVista(f.lvVistaRapida).first(), QStringLiteral("Número de ítem|2"));
    // A second item with Ctrl empties it; a single item again reloads it.
    selecciona(f, f.lvItems, {1, 2});
    QCOMPARE(f.lvVistaRapida->model()->rowCount(), 0);
    selecciona(f, f.lvItems, {2});
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), QStringLiteral("0101.21.00.03"));
    // Deselected: emptied.
    selecciona(f, f.lvItems, {});
    QCOMPARE(f.lvVistaRapida->model()->rowCount(), 0);
    // A click's new row may be told before its old one: the row shown stays.
    selecciona(f, f.lvItems, {0});
    f.CargaVistasSeleccion(f.lvItems, false);
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), QStringLiteral("0101.21.00.01"));
    // Collapsing hides the list; the transport means are not touched by item selections.
    f.btnVistaRapidaItem->click();
    QVERIFY(f.lvVistaRapida->isHidden());
    QCOMPARE(f.lvVistaRapidaMedio->model()->rowCount(), 0);
}

void TestVistas::seleccionMedios() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaMedio, true);
    selecciona(f, f.lvMediosTrans, {1});
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Matrícula del transporte")), QStringLiteral("P200"));
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Nro. de ejes transporte")), QStringLiteral("3"));
    // Several: empty; one: shown.
    selecciona(f, f.lvMediosTrans, {0, 1});
    QCOMPARE(f.lvVistaRapidaMedio->model()->rowCount(), 0);
    selecciona(f, f.lvMediosTrans, {0});
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Matrícula del transporte")), QStringLiteral("P100"));
    // Package and document selections touch neither quick view.
    f.CargaVistasSeleccion(f.lvBultos, false);
    f.CargaVistasSeleccion(f.lvDocumentos, true);
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Matrícula del transporte")), QStringLiteral("P100"));
    // Collapsed and expanded again: loaded from the selected row.
    f.SetVistaRapidaExpandida(f.panelVistaRapidaMedio, false);
    selecciona(f, f.lvMediosTrans, {1});
    QCOMPARE(f.lvVistaRapidaMedio->model()->rowCount(), 0);
    f.SetVistaRapidaExpandida(f.panelVistaRapidaMedio, true);
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Matrícula del transporte")), QStringLiteral("P200"));
}

// ---- in-place edits ----

void TestVistas::edicion_data() {
    QTest::addColumn<bool>("esMedio");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("muestra");   // the row right after the edit
    QTest::addColumn<QString>("recargado"); // the row loaded again from the list's record
    const QString largo = QString(120, u'X') + QStringLiteral("FIN");
    QTest::newRow("texto largo") << false << "Descripción"
                                 << "memo" << largo << largo.left(50) << largo;
    QTest::newRow("texto corto") << false << "Posición arancelaria"
                                 << "linea"
                                 << "8703.23.90.00"
                                 << "8703.23.90.00"
                                 << "8703.23.90.00";
    QTest::newRow("importe") << false << "Peso bruto"
                             << "importe"
                             << "1234.5"
                             << "1,234.50"
                             << "1,234.50";
    QTest::newRow("importe con decimales") << false << "Importe FOB"
                                           << "importe"
                                           << "0.1234"
                                           << "0.1234"
                                           << "0.1234";
    QTest::newRow("medio entero") << true << "Nro. de ejes transporte"
                                  << "entero"
                                  << "12345"
                                  << "12,345"
                                  << "12345";
    QTest::newRow("medio texto") << true << "Nombre del conductor"
                                 << "linea"
                                 << "Ana Pérez"
                                 << "Ana Pérez"
                                 << "Ana Pérez";
    QTest::newRow("medio importe") << true << "Peso de los bultos"
                                   << "importe"
                                   << "77.25"
                                   << "77.25"
                                   << "77.25";
}

void TestVistas::edicion() {
    QFETCH(bool, esMedio);
    QFETCH(QString, campo);
    QFETCH(QString, dialogo);
    QFETCH(QString, texto);
    QFETCH(QString, muestra);
    QFETCH(QString, recargado);
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    QVERIFY(f.Saved());
    QWidget* panel = esMedio ? f.panelVistaRapidaMedio : f.panelVistaRapidaItem;
    QTreeView* lista = esMedio ? f.lvMediosTrans : f.lvItems;
    QTreeView* vista = esMedio ? f.lvVistaRapidaMedio : f.lvVistaRapida;
    f.SetVistaRapidaExpandida(panel, true);
    selecciona(f, lista, {1});
    const QList<TItemDec> itemsAntes = items(f);
    const QList<TItemMedioTransporte> mediosAntes = f.ModeloMediosTrans().Registros();
    {
        TRespuesta r(texto);
        QVERIFY(dobleClic(f, esMedio, campo));
        QCOMPARE(r.tipo, dialogo);
        QCOMPARE(r.etiqueta, campo);
    }
    QCOMPARE(contenido(vista, campo), muestra);
    QVERIFY(!f.Saved());
    QVERIFY(Acceso::opciones(f).contains(esMedio ? TSaveOptions::DATDECMT : TSaveOptions::DATDECL));
    // Only the selected row's record changed.
    for (int r : {0, 2}) {
        if (esMedio && r < mediosAntes.size())
            QVERIFY(f.ModeloMediosTrans().Registro(r) == mediosAntes.at(r));
        if (!esMedio)
            QVERIFY(items(f).at(r) == itemsAntes.at(r));
    }
    if (esMedio)
        QVERIFY(!(f.ModeloMediosTrans().Registro(1) == mediosAntes.at(1)));
    else
        QVERIFY(!(items(f).at(1) == itemsAntes.at(1)));
    // The list's record holds the whole value.
    f.RecargaVistaRapidaItem();
    f.RecargaVistaRapidaMedio();
    QCOMPARE(contenido(vista, campo), recargado);
}

// A freight edit rewrites the item's row (freight and CIF) and the header's freight total.
void TestVistas::fleteActualizaFilaYTotales() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    selecciona(f, f.lvItems, {0});
    const QString totalAntes = f.lblDescTotalFlete->text();
    {
        TRespuesta r(QStringLiteral("50"));
        QVERIFY(dobleClic(f, false, QStringLiteral("Importe flete")));
    }
    const QAbstractItemModel* m = f.lvItems->model();
    QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("50.00"));
    QCOMPARE(m->index(0, 8).data().toString(), QStringLiteral("150.00"));
    QVERIFY(f.lblDescTotalFlete->text() != totalAntes);
    QVERIFY(f.lblDescTotalFlete->text().contains(QStringLiteral("52")));
    // The next read of the declaration carries it.
    QCOMPARE(f.ObtieneDatDec().Items.at(0).importeFlete->Valor, 50.0);
}

void TestVistas::cancelarNoCambiaNada() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    selecciona(f, f.lvItems, {0});
    const QList<TItemDec> antes = items(f);
    const QStringList vistaAntes = filasVista(f.lvVistaRapida);
    {
        TRespuesta r(QString{});
        QVERIFY(dobleClic(f, false, QStringLiteral("Peso bruto")));
        QCOMPARE(r.tipo, QStringLiteral("importe"));
    }
    QVERIFY(items(f) == antes);
    QCOMPARE(filasVista(f.lvVistaRapida), vistaAntes);
    QVERIFY(f.Saved());
    QVERIFY(!Acceso::opciones(f).contains(TSaveOptions::DATDECL));
    // A read-only row opens nothing.
    TRespuesta r(QStringLiteral("9"));
    QVERIFY(dobleClic(f, false, QStringLiteral("Número de ítem")));
    QTest::qWait(50);
    QVERIFY(r.tipo.isEmpty());
}

// With a foreign currency for the items the four amounts are not edited here; other amounts are.
void TestVistas::divisaExtranjera() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(QStringLiteral("EUR")), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    selecciona(f, f.lvItems, {0});
    for (const char* campo : {"Importe FOB", "Importe flete"}) {
        TRespuesta r(QStringLiteral("9"));
        QVERIFY(dobleClic(f, false, QString::fromUtf8(campo)));
        QTest::qWait(50);
        QVERIFY2(r.tipo.isEmpty(), campo);
    }
    QVERIFY(f.Saved());
    TRespuesta r(QStringLiteral("9"));
    QVERIFY(dobleClic(f, false, QStringLiteral("Peso bruto")));
    QCOMPARE(r.tipo, QStringLiteral("importe"));
    QCOMPARE(items(f).at(0).pesoBruto->Valor, 9.0);
}

void TestVistas::consultaNoEdita() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 3, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    f.SetVistaRapidaExpandida(f.panelVistaRapidaMedio, true);
    selecciona(f, f.lvItems, {0});
    selecciona(f, f.lvMediosTrans, {0});
    QVERIFY(f.lvVistaRapida->model()->rowCount() > 0);
    QVERIFY(f.lvVistaRapidaMedio->model()->rowCount() > 0);
    const QList<TItemDec> antes = items(f);
    TRespuesta r(QStringLiteral("9"));
    QVERIFY(dobleClic(f, false, QStringLiteral("Peso bruto")));
    QVERIFY(dobleClic(f, true, QStringLiteral("Nro. de ejes transporte")));
    QTest::qWait(50);
    QVERIFY(r.tipo.isEmpty());
    QVERIFY(items(f) == antes);
}

// ---- the open quick view while the list changes ----

// After each change the quick view is either empty (a double click then opens nothing), or it shows
// the record at the list's selected row, and an edit from it changes that record and no other.
void TestVistas::vistaAbiertaTrasCambios_data() {
    QTest::addColumn<QString>("cambio");
    QTest::newRow("eliminar la fila mostrada") << "elimina";
    QTest::newRow("eliminar otra fila") << "eliminaOtra";
    QTest::newRow("reagrupar") << "reagrupa";
    QTest::newRow("importar muchas filas") << "importa";
    QTest::newRow("duplicar delante") << "duplicaDelante";
    QTest::newRow("duplicar al final") << "duplicaFinal";
    QTest::newRow("ordenar") << "ordena";
    QTest::newRow("arrastrar") << "arrastra";
    QTest::newRow("vaciar la lista") << "vacia";
}

void TestVistas::vistaAbiertaTrasCambios() {
    QFETCH(QString, cambio);
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    selecciona(f, f.lvItems, {1});
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), QStringLiteral("0101.21.00.02"));

    if (cambio == QLatin1String("elimina")) {
        f.EliminaFilas(f.lvItems, {1});
    } else if (cambio == QLatin1String("eliminaOtra")) {
        f.EliminaFilas(f.lvItems, {0});
    } else if (cambio == QLatin1String("reagrupa")) {
        f.LlenaItems({item(QStringLiteral("0101.21.00.09"), 600, 60)});
    } else if (cambio == QLatin1String("importa")) {
        for (int i = 0; i < 2000; ++i)
            f.AgregaItemDec(item(QStringLiteral("9999.%1").arg(i), i, i), -1);
        f.ActualizaDatosItems();
    } else if (cambio == QLatin1String("duplicaDelante")) {
        for (int i = 0; i < 40; ++i)
            f.AgregaItemDec(items(f).at(1), 0);
    } else if (cambio == QLatin1String("duplicaFinal")) {
        for (int i = 0; i < 40; ++i)
            f.AgregaItemDec(items(f).at(1), -1);
    } else if (cambio == QLatin1String("ordena")) {
        f.lvItemsColumnClick(4); // FOB
        f.lvItemsColumnClick(4); // descending
    } else if (cambio == QLatin1String("arrastra")) {
        m_cajas->answer(QMessageBox::Yes);
        f.lvItemsDragDrop(0);
    } else if (cambio == QLatin1String("vacia")) {
        f.LimpiaLista(f.lvItems);
    }

    // The edit recomputes the totals, which renumbers the items: so do the commands after a change.
    f.ActualizaDatosItems();
    const QList<TItemDec> antes = items(f);
    const QList<int> seleccion = f.FilasSeleccionadas(f.lvItems);
    if (f.lvVistaRapida->model()->rowCount() == 0) {
        TRespuesta r(QStringLiteral("77"));
        QVERIFY(dobleClic(f, false, QStringLiteral("Peso bruto")) == false);
        f.lvVistaRapidaDblClick();
        QTest::qWait(50);
        QVERIFY(r.tipo.isEmpty());
        QVERIFY(items(f) == antes);
        return;
    }
    // Shown: the record of the one selected row.
    QCOMPARE(seleccion.size(), 1);
    const int fila = seleccion.first();
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), antes.at(fila).posArancelaria);
    {
        TRespuesta r(QStringLiteral("77"));
        QVERIFY(dobleClic(f, false, QStringLiteral("Peso bruto")));
        QCOMPARE(r.tipo, QStringLiteral("importe"));
    }
    const QList<TItemDec> despues = items(f);
    QCOMPARE(despues.size(), antes.size());
    for (int r = 0; r < despues.size(); ++r) {
        if (r == fila)
            QCOMPARE(despues.at(r).pesoBruto->Valor, 77.0);
        else
            QVERIFY2(despues.at(r) == antes.at(r), qPrintable(QString::number(r)));
    }
}

// A command that rewrites the record shown (an assignment, a prorate) shows its new values.
void TestVistas::otroComandoReescribeLaFila() {
    TfrmDeclaracion f(nullptr, modulos(), declaracion(), 2, 2026, 5, QStringLiteral("0"));
    f.SetVistaRapidaExpandida(f.panelVistaRapidaItem, true);
    f.SetVistaRapidaExpandida(f.panelVistaRapidaMedio, true);
    selecciona(f, f.lvItems, {2});
    selecciona(f, f.lvMediosTrans, {0});
    TItemDec i = items(f).at(2);
    i.SetimporteFlete(TDouble(8.5));
    f.ActualizaFilaItem(2, i);
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Importe flete")), QStringLiteral("8.50"));
    // Another row's rewrite leaves the one shown.
    TItemDec otro = items(f).at(0);
    otro.SetposArancelaria(QStringLiteral("1111.11.11.11"));
    f.ActualizaFilaItem(0, otro);
    QCOMPARE(contenido(f.lvVistaRapida, QStringLiteral("Posición arancelaria")), QStringLiteral("0101.21.00.03"));
    TItemMedioTransporte m = f.ModeloMediosTrans().Registro(0);
    m.SetnombreConductor(QStringLiteral("NUEVO"));
    f.ModificaItemMedioTrans(0, m);
    QCOMPARE(contenido(f.lvVistaRapidaMedio, QStringLiteral("Nombre del conductor")), QStringLiteral("NUEVO"));
    // A removed transport means takes its quick view along.
    f.EliminaFilas(f.lvMediosTrans, {0});
    QCOMPARE(f.lvVistaRapidaMedio->model()->rowCount(), 0);
}

QTEST_MAIN(TestVistas)
#include "test_vistas.moc"
