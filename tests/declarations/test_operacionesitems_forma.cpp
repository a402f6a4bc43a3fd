// The declaration editor's mass operations headless on a real catalog and document database: the
// "Asignar" entries with their dialogs and questions, the selection they act on, the additional
// datum, the document removal, the copy to transport means, the treaty check box; and the two table
// downloads (local tariff, plate data) against the loopback data service.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "enlaces_prueba.h"
#include "escenario_simulado.h"
#include "frm_Declaracion.h"
#include "frm_Documento.h"
#include "frm_EzInput.h"
#include "frm_EzInputStr2.h"
#include "frm_ItemsTratados.h"
#include "frm_ReplicaTablas.h"
#include "frm_Ventaja.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

// What the tests read of the editor's own state.
struct TfrmDeclaracionAcceso {
    // Saved() gives one yes-or-no answer. This set tells which part of the declaration an
    // operation marked for saving, so a test can check that DATDECMT was set and DATDECL was not.
    static TSaveOptionsSet SaveOptions(const TfrmDeclaracion& f) { return f.FSaveOptions; }
};

namespace {

// The same two codes that declaracion() puts in each item's documents. eliminaDocumento looks up
// 001 by its text in the dialog's combo, where a text that is not found gives index -1 and leaves
// no code chosen.
const char* const kDocumentos = R"(
INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('001', 'FACTURA');
INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('004', 'GUIA');
)";

TDocumento documento(const QString& codigo, const QString& referencia) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    return d;
}

// Three items of three headings (two of them longer than three characters and one repeated) and two
// transport means, one with a plate.
TDatDec declaracion() {
    // The expected values of the tests are computed from this record, so a change here has to be
    // followed through them. The header says GT and the items say HN on purpose: a proposed GT can
    // then only have come from the header.
    TDatDec d;
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0101"));
    c.SetpaisOrigen(QStringLiteral("GT"));
    c.SetrucImpoExpo(QStringLiteral("08011999000001"));
    d.SetCaratula(c);
    QList<TItemDec> items;
    for (const char* posicion : {"0101.21.00.00.00", "2203.00.00.00.00", "0101.21.00.00.00"}) {
        TItemDec i;
        i.SetposArancelaria(QString::fromLatin1(posicion));
        i.SetpaisOrigen(QStringLiteral("HN"));
        i.Setdescripcion(QStringLiteral("CAJA"));
        i.SetimporteFOB(TDouble{100});
        i.SetpesoNeto(TDouble{10});
        // Code 001 appears twice with different references, on both sides of 004. A removal that
        // stopped at the first match, or that took the reference into account, would leave F2
        // behind and be noticed.
        i.SetDocumentos({documento("001", "F1"), documento("004", "G1"), documento("001", "F2")});
        items << i;
    }
    // This replaces the heading set in the loop, so the rows end up with 0101.21.00.00.00,
    // 2203.00.00.00.00 and 010. The short heading is the case that gets no catalog unit, no treaty
    // and no tariff request in the tests below.
    items[2].SetposArancelaria(QStringLiteral("010"));
    d.SetItems(items);
    TItemMedioTransporte conPlaca;
    conPlaca.SetmatriculaTransporte(QStringLiteral("PCA1234"));
    TItemMedioTransporte nueva;
    nueva.SetmatriculaTransporte(QStringLiteral("NUEVA99"));
    // The blank one in the middle is the case without a plate. The order matters, because the
    // tests address these records by position: copied items are expected from index 3 on.
    d.SetMediosTransporte({conPlaca, TItemMedioTransporte(), nueva});
    return d;
}

// The selected rows of the item list become exactly these.
void selecciona(TfrmDeclaracion& f, const QList<int>& filas) {
    QItemSelectionModel* s = f.lvItems->selectionModel();
    // The old selection has to go first, because Select adds to what is already there. With an
    // empty list the function therefore leaves nothing selected.
    s->clearSelection();
    for (int fila : filas)
        s->select(f.lvItems->model()->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Reads the records of the model, not the texts on screen, and returns one value for every item in
// row order. Comparing the whole list also proves that the rows outside the selection stayed as
// they were.
QStringList campo(const TfrmDeclaracion& f, const std::function<QString(const TItemDec&)>& lee) {
    QStringList valores;
    for (const TItemDec& i : f.ModeloItems().Registros())
        valores << lee(i);
    return valores;
}

// The text of a column of the item list, found by its caption.
QStringList columnaItems(const TfrmDeclaracion& f, const QString& titulo) {
    const QAbstractItemModel* m = f.lvItems->model();
    int c = 0;
    // The caption must match exactly, accents included. Without a match the loop stops at
    // columnCount(), so c is then no valid column and the comparison in the test cannot find the
    // expected texts.
    while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString() != titulo)
        ++c;
    QStringList textos;
    for (int r = 0; r < m->rowCount(); ++r)
        textos << m->data(m->index(r, c)).toString();
    return textos;
}

// The code-table filters and the tariff headings that reached the service, in order.
QStringList pedidos(const qbxtest::EscenarioSimulado& e) {
    QStringList lista;
    for (const QJsonValue& v : e.Registro()) {
        const QJsonObject p = v.toObject();
        // The logged body is itself JSON kept as a string, so it is parsed a second time. For the
        // tariff query one of its fields, AJSon, again holds JSON as text and needs a third pass.
        const QJsonObject c = QJsonDocument::fromJson(p.value("cuerpo").toString().toUtf8()).object();
        if (p.value("operacion") == QLatin1String("ConsultaTablaReferencia")) {
            lista << c.value("Filtro").toString();
        } else if (p.value("operacion") == QLatin1String("ConsultaNomenclador")) {
            const QJsonObject j = QJsonDocument::fromJson(c.value("AJSon").toString().toUtf8()).object();
            // Gives one text for each request, such as "PYP/2203.00.00.00.00". Calls to other
            // operations are left out of the list, so they do not disturb the comparisons.
            lista << j.value("tipoConsulta").toString() + u'/' + j.value("filtroPosicion").toString();
        }
    }
    return lista;
}

// The session the downloads run under, against the scenario's service.
void sesion(const qbxtest::EscenarioSimulado& e) {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The globals are one shared object, and the dialogs and waits of a test run the event loop.
    // Stopping the timer keeps its timeout from firing in the middle of a scenario.
    g.Timer1->stop();
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
}

} // namespace

// The tests share a pattern: open a fresh form with abre(), select rows, queue the answers to the
// message boxes, arm a handler for the dialog, then trigger the action. The trigger comes last
// because the dialog and the questions are over when it returns; what follows it just reads boxes,
// records and save marks. The databases live for the whole run, while the message script is
// renewed for each test.
class TestOperacionesForma : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menus();
    void asignaTexto_data();
    void asignaTexto();
    void sinSeleccionSoloMarca();
    void textoDescripcion_data();
    void textoDescripcion();
    void pesoBruto();
    void unidadSegunArancel();
    void datoAdicional();
    void eliminaDocumento();
    void agregaVentaja();
    void verificaTratados_data();
    void verificaTratados();
    void copiaAMedios();
    void checkTratados();
    void arancelLocal_data();
    void arancelLocal();
    void motorChasisMarca();

private:
    std::unique_ptr<TfrmDeclaracion> abre();
    // Dereferences pointers that initTestCase() fills, so it must not be called earlier. Qt Test
    // runs no test function when initTestCase() fails, which keeps that precondition.
    TfrmDeclaracion::TModulos modulos() { return {qbxtest::globalesDePrueba(), *m_ref, *m_base->dat, *m_base->dec}; }

    // Members are destroyed in reverse order, and the order here relies on it: the replicator goes
    // before the m_ref it reads, and m_ref goes before the catalog fixture that opened it.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    QString m_archivo;
    std::unique_ptr<TdmReferencias> m_ref;
    std::unique_ptr<qbx::servicio::TReplicaTablasQORVA> m_replica;
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

void TestOperacionesForma::initTestCase() {
    // Comes before either database is created, so that what follows already works with the private
    // machine folder.
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("operaciones.fdb"));
    QCOMPARE(m_base->error, QString());
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    // The script creates the tables first, the extra documents are inserted next, and the catalog
    // is opened for the forms last, with its content complete.
    m_archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    m_catalogo->runSql(m_archivo, QString::fromUtf8(kDocumentos));
    m_ref = m_catalogo->open(m_archivo);
    QVERIFY(m_ref);
    // The lambda fetches m_ref when the replicator asks for it, so it follows the member and does
    // not hold a copy of the pointer. Ownership of the module stays with m_ref.
    m_replica = std::make_unique<qbx::servicio::TReplicaTablasQORVA>([this] { return m_ref.get(); });
    qbx::declaraciones::EstableceReplicaTablas(m_replica.get());
}

void TestOperacionesForma::init() {
    // Runs before every data row as well as every test, so neither unused answers nor recorded
    // boxes pass from one case to the next.
    m_cajas = std::make_unique<qbx::MessageScript>();
}

void TestOperacionesForma::cleanup() {
    // Cleanup also runs after a failed comparison has left the test early. The form, being local
    // to the test function, is already destroyed by then.
    m_cajas.reset();
}

std::unique_ptr<TfrmDeclaracion> TestOperacionesForma::abre() {
    auto f = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), declaracion(), 2, 2024, 5, QStringLiteral("0"));
    f->show();
    // The mark is set after show(), so whatever the construction or the display did to it no
    // longer counts. From here on an unsaved declaration is the result of the operation under
    // test.
    f->SetSaved(true);
    return f;
}

// The three sub-menus and the whole-items commands sit in "Opciones", in that order.
void TestOperacionesForma::menus() {
    auto f = abre();
    QStringList textos;
    for (QAction* a : f->mnuOpciones->actions())
        textos << a->text();
    // Only the first six entries and their order are fixed here; entries further down may change
    // without breaking this comparison.
    QCOMPARE(textos.mid(0, 6), (QStringList{"Agregar", "Eliminar", "Asignar", "Copiar ítem a medios de transporte",
                                            "Actualizar arancel local", "Verificar tratados"}));
    QCOMPARE(f->mnuAgregarOpc->actions().size(), 5);
    QCOMPARE(f->mnuEliminarOpc->actions().size(), 5);
    QCOMPARE(f->mnuPeso->actions().size(), 2);
    // The lookup goes by object name, so the action must keep that name and have the form among
    // its ancestors.
    QCOMPARE(f->findChild<QAction*>(QStringLiteral("CaracterizarVehiculos1"))->text(),
             QStringLiteral("Caracterizar descricpión de vehiculos"));
}

// A row: the entry, what is typed, the answer to the question, and the field of the three items
// after it (rows 0 and 2 selected).
void TestOperacionesForma::asignaTexto_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("pregunta");
    QTest::addColumn<QStringList>("valores");
    // The typed "sv" is expected as SV in the question, in rows 0 and 2 and in the list column.
    // The proposal GT is the header's country, not the HN of the selected items.
    QTest::newRow("pais de origen") << "PaisOrigen1"
                                    << "sv" << true << "GT" << 2
                                    << "¿Está seguro(a) de asignar 'SV' a País de origen de los ítems seleccionados?"
                                    << QStringList{"SV", "HN", "SV"};
    // The question is the same as in the row above; answering No must leave HN in all three items.
    QTest::newRow("pais de origen, No") << "PaisOrigen1"
                                        << "sv" << false << "GT" << 2
                                        << "¿Está seguro(a) de asignar 'SV' a País de origen de los ítems "
                                           "seleccionados?"
                                        << QStringList{"HN", "HN", "HN"};
    // The question shows 'G1 ' with the typed blank, but the stored value is G1: trimming takes
    // effect on what is stored and not on what is asked. No group was set before, so nothing is
    // proposed and the unselected item stays empty.
    QTest::newRow("grupo, diez caracteres")
        << "Grupo1"
        << "g1 " << true << "" << 10 << "¿Está seguro(a) de asignar 'G1 ' a Grupo de los ítems seleccionados?"
        << QStringList{"G1", "", "G1"};
}

void TestOperacionesForma::asignaTexto() {
    QFETCH(QString, entrada);
    QFETCH(QString, tecleado);
    QFETCH(bool, si);
    QFETCH(QString, propuesto);
    QFETCH(int, longitud);
    auto f = abre();
    selecciona(*f, {0, 2});
    // The answer is queued before the action is triggered, since the question appears and closes
    // inside trigger().
    m_cajas->answer(si ? QMessageBox::Yes : QMessageBox::No);
    QString leido;
    int largo = 0;
    // The proposal and the length limit are copied out while the dialog exists and compared after
    // it has closed, in the test function itself, where a failed QCOMPARE ends the test.
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* d) {
        leido = d->edStr->text();
        largo = d->edStr->maxLength();
        // Needed because of the length limit: with GT still in a field of two characters there
        // would be no room for the typed text. Key clicks are used so that the text passes through
        // the field as a user's typing does.
        d->edStr->clear();
        QTest::keyClicks(d->edStr, tecleado);
        d->btnAceptar->click();
    });
    f->findChild<QAction*>(entrada)->trigger();
    QCOMPARE(leido, propuesto);
    QCOMPARE(largo, longitud);
    QFETCH(QString, pregunta);
    // Each box is compared as "title|text", and the list must match in full, so an additional box
    // would fail the test too.
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|" + pregunta});
    const bool grupo = entrada == QLatin1String("Grupo1");
    QTEST(campo(*f, [grupo](const TItemDec& i) { return grupo ? i.Grupo : i.paisOrigen; }), "valores");
    if (!grupo)
        QTEST(columnaItems(*f, QStringLiteral("País Origen")), "valores");
    // Both outcomes are covered: Yes turns the declaration unsaved and marks DATDECL, No leaves it
    // saved and unmarked.
    QCOMPARE(f->Saved(), !si);
    QCOMPARE(TfrmDeclaracionAcceso::SaveOptions(*f).contains(TSaveOptions::DATDECL), si);
}

// A confirmed assignment without selected rows changes no item, yet the declaration turns unsaved.
void TestOperacionesForma::sinSeleccionSoloMarca() {
    auto f = abre();
    // The empty list clears any row the form may have selected when it opened.
    selecciona(*f, {});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* d) {
        d->edStr->setText(QStringLiteral("US"));
        d->btnAceptar->click();
    });
    f->PaisOrigen1->trigger();
    QCOMPARE(campo(*f, [](const TItemDec& i) { return i.paisOrigen; }), (QStringList{"HN", "HN", "HN"}));
    QVERIFY(!f->Saved());
}

void TestOperacionesForma::textoDescripcion_data() {
    QTest::addColumn<bool>("alInicio");
    QTest::addColumn<QStringList>("descripciones");
    // The text is joined without a separator: CAJA and NUEVO give CAJANUEVO, or NUEVOCAJA at the
    // start. Row 1 is not selected and keeps CAJA.
    QTest::newRow("No: al final") << false << QStringList{"CAJANUEVO", "CAJA", "CAJANUEVO"};
    QTest::newRow("Si: al inicio") << true << QStringList{"NUEVOCAJA", "CAJA", "NUEVOCAJA"};
}

void TestOperacionesForma::textoDescripcion() {
    QFETCH(bool, alInicio);
    auto f = abre();
    selecciona(*f, {0, 2});
    // Answers are used in the order of the boxes: the first Yes confirms the change, the second
    // answer picks the position. Swapping them would turn the "al final" case into a refusal.
    m_cajas->answer(QMessageBox::Yes);
    m_cajas->answer(alInicio ? QMessageBox::Yes : QMessageBox::No);
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr>([](TfrmEzInputStr* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Agregar texto a Descripción"));
        QCOMPARE(d->edStr->maxLength(), 100);
        // The blanks and lower case are deliberate. The question and the description must both
        // show NUEVO, so here trimming happens before the question, unlike in the group
        // assignment.
        QTest::keyClicks(d->edStr, QStringLiteral(" nuevo "));
        d->btnAceptar->click();
    });
    f->AgregarTextoDescripcion1->trigger();
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             (QStringList{"Confirmar|¿Está seguro(a) de agregar 'NUEVO' a Descripción de los ítems seleccionados?",
                          "Confirmar|Agregar texto al inicio o al final?(Para agregar al final seleccione NO)"}));
    QTEST(campo(*f, [](const TItemDec& i) { return i.descripcion; }), "descripciones");
}

// The weight is created in the selected items, shows in its column and in the totals.
void TestOperacionesForma::pesoBruto() {
    auto f = abre();
    selecciona(*f, {1});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmEZInputDouble>([](TfrmEZInputDouble* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Digite el peso a asignar"));
        QCOMPARE(d->lblValueName->text(), QStringLiteral("Peso bruto"));
        d->edValue->setText(QStringLiteral("12.5"));
        d->btnAceptar->click();
    });
    f->PesoBruto1->trigger();
    // A dash stands for an item without a gross weight. declaracion() never sets one, so this
    // separates a weight that is missing from one that is zero; the list column shows the missing
    // one as 0.00.
    QCOMPARE(campo(*f, [](const TItemDec& i) { return i.pesoBruto ? QString::number(i.pesoBruto->Valor) : "-"; }),
             (QStringList{"-", "12.5", "-"}));
    const QStringList columna = columnaItems(*f, QStringLiteral("Peso Bruto"));
    QCOMPARE(columna.at(0), QStringLiteral("0.00"));
    // Only the beginning is compared, which leaves the number of decimals of a filled weight open.
    QVERIFY2(columna.at(1).startsWith(QStringLiteral("12.5")), qPrintable(columna.at(1)));
    QVERIFY(!f->Saved());
}

// The unit of the catalog's tariff; a heading the catalog does not hold keeps the item's unit.
void TestOperacionesForma::unidadSegunArancel() {
    auto f = abre();
    // The record is a copy, so the changed unit reaches the form only through ActualizaFilaItem().
    // KG is given to the item with heading 010 to show that a failed lookup does not clear the
    // unit.
    TItemDec sinUnidad = f->ModeloItems().Registro(2);
    sinUnidad.SetuniEstadistica(QStringLiteral("KG"));
    f->ActualizaFilaItem(2, sinUnidad);
    selecciona(*f, {0, 1, 2});
    m_cajas->answer(QMessageBox::Yes);
    f->UnidadEstadisticaArancel1->trigger();
    // U and L can only come from the operation, because declaracion() gives the items no unit.
    QCOMPARE(campo(*f, [](const TItemDec& i) { return i.uniEstadistica; }), (QStringList{"U", "L", "KG"}));
}

void TestOperacionesForma::datoAdicional() {
    auto f = abre();
    selecciona(*f, {0});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmEzInputStr2>([](TfrmEzInputStr2* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Digite campo y valor a agregar/modificar"));
        QCOMPARE(d->lblValueName->text(), QStringLiteral("Campo/Valor"));
        // Both fields are typed with blanks around them. The question still shows them around the
        // equals sign, while the stored line is the trimmed LOTE=A-9, ended by a carriage return
        // and line feed.
        QTest::keyClicks(d->edStr1, QStringLiteral("lote "));
        d->edStr2->setText(QStringLiteral(" A-9 "));
        d->btnAceptar->click();
    });
    f->AgregarDatoAdicional1->trigger();
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             QStringList{"Confirme agregar/modificar dato adicional a ítems seleccionados|¿Está seguro(a) de "
                         "agregar/modificar este dato adicional LOTE  =  A-9 ?"});
    // The box asks a question but carries the information icon, which the "title|text" comparison
    // does not cover.
    QCOMPARE(m_cajas->shown().first().icono, QMessageBox::Information);
    QCOMPARE(campo(*f, [](const TItemDec& i) { return i.DatosAdicionales; }), (QStringList{"LOTE=A-9\r\n", "", ""}));
}

// Only the code is asked for: "Aceptar" follows the code alone, and every document of that code
// leaves the selected items.
void TestOperacionesForma::eliminaDocumento() {
    auto f = abre();
    selecciona(*f, {0, 2});
    m_cajas->answer(QMessageBox::Yes);
    // Each flag starts at the opposite of what is expected, so the test also fails if the dialog
    // never opens and the handler never runs.
    bool referenciaHabilitada = true, aceptarSinCodigo = true, aceptarConCodigo = false;
    QString titulo;
    auto reloj = qbxtest::alAbrirse<TfrmDocumento>([&](TfrmDocumento* d) {
        // Lets the event loop run briefly, so that work queued while the dialog was opening is
        // done before its state is read.
        QTest::qWait(20);
        titulo = d->windowTitle();
        // True if either control is enabled, so the later check demands that both are disabled.
        referenciaHabilitada = d->edReferencia->isEnabled() || d->btnEtiquetas->isEnabled();
        aceptarSinCodigo = d->btnAceptar->isEnabled();
        d->cbCodDocumento->setCurrentIndex(d->cbCodDocumento->findText(QStringLiteral("001")));
        aceptarConCodigo = d->btnAceptar->isEnabled();
        d->btnAceptar->click();
    });
    f->EliminarDocumento1->trigger();
    QCOMPARE(titulo, QStringLiteral("Seleccione documento a eliminar"));
    QVERIFY(!referenciaHabilitada);
    QVERIFY(!aceptarSinCodigo);
    QVERIFY(aceptarConCodigo);
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirme eliminar documento a ítems seleccionados|¿Está "
                                                     "seguro(a) de eliminar el documento 001?"});
    auto documentos = [](const TItemDec& i) {
        QStringList d;
        for (const TDocumento& x : i.Documentos)
            d << x.codDocumento + u'/' + x.referencia;
        return d.join(u',');
    };
    // Rows 0 and 2 lose F1 and F2 together, since both carry code 001, and keep 004/G1. Row 1 was
    // not selected and keeps its three documents in order.
    QCOMPARE(campo(*f, documentos), (QStringList{"004/G1", "001/F1,004/G1,001/F2", "004/G1"}));
}

// The advantage chosen goes to the selected items that lack it, once.
void TestOperacionesForma::agregaVentaja() {
    // Declared before the form, so it outlives it: the replaced links stay in place until the form
    // has been destroyed.
    EnlacesPrueba enlaces;
    enlaces.ventajas = [] { return TListaCodigoDesc{{"TLC", "TRATADO"}, {"EXO", "EXONERACION"}}; };
    auto f = abre();
    TItemDec conVentaja = f->ModeloItems().Registro(0);
    TVentaja v;
    v.SetcodVentaja(QStringLiteral("EXO"));
    // Row 0 already has EXO, row 1 is selected without it and row 2 is not selected, which covers
    // the three cases at once.
    conVentaja.SetVentajas({v});
    f->ActualizaFilaItem(0, conVentaja);
    selecciona(*f, {0, 1});
    m_cajas->answer(QMessageBox::Yes);
    auto reloj = qbxtest::alAbrirse<TfrmVentaja>([](TfrmVentaja* d) {
        d->cbCodVentaja->setCurrentIndex(d->cbCodVentaja->findText(QStringLiteral("EXO")));
        d->accept();
    });
    f->AgregarVentaja1->trigger();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirme agregar ventaja a ítems seleccionados|Está seguro(a) "
                                                     "de agregar esta ventaja EXO"});
    auto ventajas = [](const TItemDec& i) {
        QStringList c;
        for (const TVentaja& x : i.Ventajas)
            c << x.codVentaja;
        return c.join(u',');
    };
    // A second copy in row 0 would read "EXO,EXO".
    QCOMPARE(campo(*f, ventajas), (QStringList{"EXO", "EXO", ""}));
    QVERIFY(!f->Saved());
}

// The treaty dialog works on a record of the screen; only a confirmed change rebuilds the items.
void TestOperacionesForma::verificaTratados_data() {
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("ventajas");
    QTest::newRow("aplicar") << true << QStringList{"TLC", "", ""};
    QTest::newRow("no aplicar") << false << QStringList{"", "", ""};
}

void TestOperacionesForma::verificaTratados() {
    EnlacesPrueba enlaces;
    enlaces.tratados = [](const QString& posicion, const QString&) {
        // Only row 0 has this heading once declaracion() has finished, so the dialog must list
        // exactly one entry. Its second argument plays no part in the answer.
        return posicion == QLatin1String("0101.21.00.00.00") ? QStringList{"TLC"} : QStringList();
    };
    QFETCH(bool, si);
    auto f = abre();
    m_cajas->answer(si ? QMessageBox::Yes : QMessageBox::No);
    auto reloj = qbxtest::alAbrirse<TfrmItemsTratados>([](TfrmItemsTratados* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Agregar ventajas a ítems"));
        QCOMPARE(d->lvVentajas->topLevelItemCount(), 1);
        // Ticking the entry changes the dialog's own record; the items are compared after the
        // confirmation, and with No they must still have no advantage.
        d->lvVentajas->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d->btnAceptar->click();
    });
    f->VerificarTratados1->trigger();
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirme cambios|¡Esta seguto(a) de aplicar cambios?"});
    auto ventajas = [](const TItemDec& i) {
        QStringList c;
        for (const TVentaja& x : i.Ventajas)
            c << x.codVentaja;
        return c.join(u',');
    };
    QTEST(campo(*f, ventajas), "ventajas");
    QCOMPARE(f->Saved(), !si);
}

void TestOperacionesForma::copiaAMedios() {
    auto f = abre();
    selecciona(*f, {1, 2});
    // One answer is enough for the two boxes: the first asks, the second just informs.
    m_cajas->answer(QMessageBox::Yes);
    f->CopiarItemMedios1->trigger();
    QCOMPARE(qbxtest::cajasDe(*m_cajas),
             (QStringList{"Confirmar|¿Está seguro(a) de copiar ítems seleccionados a medios de transporte?",
                          "Información|Ítems agregados a medios de transporte con exito"}));
    const QList<TItemMedioTransporte>& medios = f->ModeloMediosTrans().Registros();
    // Three existing records plus two selected items make five. The copies are appended, so index
    // 3 is item 1 and index 4 is item 2.
    QCOMPARE(medios.size(), 5);
    QCOMPARE(medios.at(3).transportista, f->edRTNExpImp->text().trimmed());
    // The 10 is the item's net weight; declaracion() sets no gross weight.
    QCOMPARE(medios.at(4).pesoBultos, 10.0);
    QCOMPARE(medios.at(4).nroEjesRemolque, 2);
    QVERIFY(!f->Saved());
    QVERIFY(TfrmDeclaracionAcceso::SaveOptions(*f).contains(TSaveOptions::DATDECMT));
    // Copying reads the items without changing them, so only the transport part may be marked for
    // saving.
    QVERIFY(!TfrmDeclaracionAcceso::SaveOptions(*f).contains(TSaveOptions::DATDECL));
}

void TestOperacionesForma::checkTratados() {
    TdmGlobales& g = qbxtest::globalesDePrueba();
    // The setting lives in the shared globals, so it is given a known start value. Two clicks then
    // switch it off and on again, which also leaves it as it was set here.
    g.PreguntarTratados = true;
    auto f = abre();
    f->chkVerificarTratados->setVisible(true);
    // click() does nothing on a disabled button, so the box is enabled first, whatever state the
    // form gave it.
    f->chkVerificarTratados->setEnabled(true);
    f->chkVerificarTratados->click();
    QVERIFY(!g.PreguntarTratados);
    f->chkVerificarTratados->click();
    QVERIFY(g.PreguntarTratados);
}

// A row: started from the menu or by a local liquidation, the answer to the question, what reached
// the service and the boxes.
void TestOperacionesForma::arancelLocal_data() {
    QTest::addColumn<bool>("desdeLiquidacion");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QStringList>("cajas");
    const QString pregunta = QStringLiteral("Confirmar|¿Está seguro(a) de actualizar el arancel local?");
    // There are three items but two requests: the heading 010 of the last one is not sent.
    const QStringList posiciones{"PYP/0101.21.00.00.00", "PYP/2203.00.00.00.00"};
    QTest::newRow("menu, Si") << false << true << posiciones
                              << QStringList{pregunta, "INFORMACION|Replicación de tablas realizada con éxito."};
    QTest::newRow("menu, No") << false << false << QStringList() << QStringList{pregunta};
    // No answer is queued here, and the expected list of boxes is empty: this path must neither
    // ask nor announce, yet it sends the same requests.
    QTest::newRow("liquidacion local: sin pregunta ni aviso") << true << false << posiciones << QStringList();
}

void TestOperacionesForma::arancelLocal() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::EscenarioSimulado e;
    sesion(e);
    TRespuestaVarias r;
    // The optional part has to be created before the list inside it can be filled.
    r.RetNomencResp.emplace();
    TPosicionNomenC& p = r.RetNomencResp->PosicionNomenC.emplace_back();
    p.codigo = QStringLiteral("2203.00.00.00.00");
    p.descripcion = QStringLiteral("CERVEZA DE MALTA");
    p.uniEstadistica = QStringLiteral("L");
    e.Guion(QStringLiteral("ConsultaNomenclador"), {qbxtest::Respuesta::Valor(r.ToJSON())});

    QFETCH(bool, desdeLiquidacion);
    QFETCH(bool, si);
    auto f = abre();
    // For "menu, No" nothing is queued. The question is still recorded, and the expected empty
    // request list shows that the command does not take the outcome as a Yes.
    if (si)
        m_cajas->answer(QMessageBox::Yes);
    f->ActualizaArancelLocal(desdeLiquidacion);
    QTEST(pedidos(e), "pedidos");
    QTEST(qbxtest::cajasDe(*m_cajas), "cajas");
    // Kept as the command always did: the declaration turns unsaved also on No.
    QVERIFY(!f->Saved());
    QVERIFY(TfrmDeclaracionAcceso::SaveOptions(*f).contains(TSaveOptions::DATDECL));
}

// The plates' first seven characters go as filters; every transport means whose plate the catalog
// then knows takes its motor, chassis and brand, and the plate is stored again under the program's
// own carrier code.
void TestOperacionesForma::motorChasisMarca() {
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    qbxtest::EscenarioSimulado e;
    sesion(e);
    // The replies are given in request order: the first belongs to PCA1234, the second to NUEVA99.
    // In the second, the description is split into its parts: brand KENWORTH after the dash, then
    // motor MOT-N and chassis CH-N between the bars.
    e.Guion(QStringLiteral("ConsultaTablaReferencia"),
            {qbxtest::Respuesta::Valor(QString()),
             qbxtest::Respuesta::Valor(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF><ROW>"
                                                      "<CODIGO>NUEVA99</CODIGO><DESCRIPCION>NUEVA99 - KENWORTH | "
                                                      "MOT-N | CH-N</DESCRIPCION></ROW></TABLAREF>"))});
    // A leftover filter is planted in the shared globals, so the check further down proves that
    // the operation clears it.
    qbxtest::globalesDePrueba().Filtro1 = QStringLiteral("RESTO");
    auto f = abre();
    m_cajas->answer(QMessageBox::Yes);
    f->ActualizarMotorChasisMarca1Click();
    // Two filters for three transport means: the one without a plate causes no request, and its
    // vehicle fields stay empty in the comparison below.
    QCOMPARE(pedidos(e), (QStringList{"PCA1234", "NUEVA99"}));
    QCOMPARE(qbxtest::cajasDe(*m_cajas), QStringList{"Confirmar|¿Está seguro(a) de actualizar?"});
    QStringList vehiculos;
    for (const TItemMedioTransporte& m : f->ModeloMediosTrans().Registros())
        vehiculos << m.motorTransporte + u'|' + m.chasisTransporte + u'|' + m.marcaTransporte;
    QCOMPARE(vehiculos, (QStringList{"MOT-9|CHS-9|VOLVO", "||", "MOT-N|CH-N|KENWORTH"}));
    QCOMPARE(qbxtest::globalesDePrueba().Filtro1, QString());
    QVERIFY(!f->Saved());
    QVERIFY(TfrmDeclaracionAcceso::SaveOptions(*f).contains(TSaveOptions::DATDECMT));
    // The count must be exactly one, so the plate has been stored under this carrier code and has
    // not been duplicated.
    QCOMPARE(
        m_catalogo
            ->queryValue(m_archivo,
                         QStringLiteral("SELECT COUNT(*) FROM MTT WHERE CMTTSIECA = 'QORVA' AND CMTTPLC = 'PCA1234'"))
            .toInt(),
        1);
}

// Creates the QApplication that the widgets need and runs the class. The moc file is included
// after it because a class with Q_OBJECT defined in a source file needs its generated code in the
// same unit.
QTEST_MAIN(TestOperacionesForma)
#include "test_operacionesitems_forma.moc"
