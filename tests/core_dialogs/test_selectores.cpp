// The two pickers driven as a clerk would: the item import list (check, check all, delete, look
// at an item, add) and the trade-agreement checklist per item (what is shown, what is written back
// on moving, accepting and cancelling).

#include "Comunes.h"
#include "IDuxelWS.h"
#include "captura_dialogo.h"
#include "enlaces_prueba.h"
#include "frm_ImportaItems.h"
#include "frm_ItemsTratados.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Wraps a number in the optional that the amount setters take. An amount that was not set stays
// empty, which is a different state from 0.
std::optional<TDouble> monto(double valor) {
    return TDouble{valor};
}

// Sets position and origin only. The default US turns up again in the recorded catalog queries,
// such as 8471.30.00/US.
TItemDec item(const QString& posicion, const QString& pais = QStringLiteral("US")) {
    TItemDec i;
    i.SetposArancelaria(posicion);
    i.SetpaisOrigen(pais);
    return i;
}

// Three items numbered as a file might number them, not as the list will.
TDatDec tresItems() {
    TDatDec declaracion;
    for (const char* posicion : {"8471.30.00", "8528.72.00", "9403.20.00"}) {
        // AgregaItem() returns a reference into the declaration, so the assignment below fills the
        // stored item. The setters must follow it, since it would overwrite what they had set.
        TItemDec& nuevo = declaracion.AgregaItem();
        nuevo = item(QString::fromLatin1(posicion));
        // All three get the same number, so 1, 2, 3 in the import list can come only from the
        // dialog's own numbering.
        nuevo.nroItem = 40;
        // This field and the insurance amount are the ones that the rules in
        // obtieneDatDecEntregaLosMarcados() blank.
        nuevo.SetpaisProcDestino(QStringLiteral("MX"));
        nuevo.SetimporteSeguro(monto(5));
    }
    return declaracion;
}

// Reads as many cells as the tree has columns, so a comparison checks the column count too. The
// row must exist, because topLevelItem() gives null past the end.
QStringList textosFila(const QTreeWidget* lista, int fila) {
    QStringList textos;
    for (int columna = 0; columna < lista->columnCount(); ++columna)
        textos << lista->topLevelItem(fila)->text(columna);
    return textos;
}

// The check boxes are in column 0. There is one state per row, so a comparison also checks how
// many rows there are.
QList<Qt::CheckState> marcas(const QTreeWidget* lista) {
    QList<Qt::CheckState> estados;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        estados << lista->topLevelItem(i)->checkState(0);
    return estados;
}

// The clerk moves to the row and presses the space bar on its check box.
void alternaMarca(QTreeWidget* lista, int fila) {
    // The space bar acts on the current item, so the row has to be made current first. It stays
    // current afterwards, which in the import picker also enables btnEliminar.
    lista->setCurrentItem(lista->topLevelItem(fila));
    QTest::keyClick(lista, Qt::Key_Space);
}

// Keeps the stored order, so comparisons check the order as well as the codes.
QStringList codigos(const TItemDec& i) {
    QStringList lista;
    for (const TVentaja& v : i.Ventajas)
        lista << v.codVentaja;
    return lista;
}

// Presses a button once the dialog's modal loop runs; never leaves the test waiting on it.
int ejecutaYPulsa(QDialog& dialogo, QPushButton* boton) {
    // The click waits for the loop that exec() starts. If the button closes the dialog, its own
    // result code is returned; if not, the dialog is still visible and is ended with -1. A result
    // of -1 therefore means that the button left it open.
    QTimer::singleShot(0, &dialogo, [&dialogo, boton] {
        boton->click();
        if (dialogo.isVisible())
            dialogo.done(-1);
    });
    return dialogo.exec();
}

} // namespace

class TestSelectores : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Item import picker
    void filaDeUnItem_data();
    void filaDeUnItem();
    void tomaLosItemsYLosNumera();
    void agregarSigueALasMarcas();
    void marcarTodosInvierte();
    void eliminarRenumeraYSeleccionaElAnterior();
    void eliminarSinConfirmarNoBorra();
    void agregarYCerrar_data();
    void agregarYCerrar();
    void obtieneDatDecEntregaLosMarcados_data();
    void obtieneDatDecEntregaLosMarcados();
    void sinMarcasNoHayItems();
    void dobleClicConsultaElItem();
    void terminaSoloConSusBotones();

    // Trade-agreement picker
    void muestraVentajasYTratados();
    void desmarcarYPasarAlSiguienteVaciaElItem();
    void cancelarConservaLoAplicadoAlMoverse();
    void aceptarAplicaElItemEnPantalla();
    void declaracionSinItems();
    void sinDeclaracionEsUnaListaDeCodigos();

    void capturas();

private:
    // Treaty codes per tariff position, as the catalog would give them.
    QHash<QString, QStringList> m_tratados;
    // Each lookup as position/country, in call order, so a test can check how often and for which
    // item the catalog was asked.
    QStringList m_consultas;
    EnlacesPrueba m_enlaces;
};

// Runs before each test function and each data row, so all start with the same catalog and an
// empty query log. The first position lists 024 twice, which muestraVentajasYTratados() needs to
// see that repeats are dropped.
void TestSelectores::init() {
    m_tratados = {{QStringLiteral("8471.30.00"), {QStringLiteral("022"), QStringLiteral("024"), QStringLiteral("024")}},
                  {QStringLiteral("8528.72.00"), {QStringLiteral("031")}}};
    m_consultas.clear();
    // The answer depends on the position alone; the country is only recorded. A position that is
    // not in the table gives an empty list.
    m_enlaces.tratados = [this](const QString& posicion, const QString& pais) {
        m_consultas << posicion + QLatin1Char('/') + pais;
        return m_tratados.value(posicion);
    };
    m_enlaces.descVentaja = [](const QString& codigo) { return QStringLiteral("Tratado ") + codigo; };
}

void TestSelectores::cleanup() {
    m_enlaces.reinicia();
}

// The cells are number, position, packages, origin, total, gross weight and net weight. A package
// count that was not set shows as "0" and a count of zero as "0.00", so the two states can be told
// apart.
void TestSelectores::filaDeUnItem_data() {
    QTest::addColumn<TItemDec>("entrada");
    QTest::addColumn<QStringList>("textos");

    TItemDec vacio = item(QStringLiteral("0101.21.00"), QStringLiteral("HN"));
    QTest::newRow("sin bultos ni montos") << vacio << QStringList{"1", "0101.21.00", "0", "HN", "0.00", "0.00", "0.00"};

    // 100 + 10 gives the 110.00; amounts that were not set add nothing.
    TItemDec fobYFlete = vacio;
    fobYFlete.SetimporteFOB(monto(100));
    fobYFlete.SetimporteFlete(monto(10));
    fobYFlete.SetcantBultos(monto(0));
    QTest::newRow("FOB y flete; bultos cero")
        << fobYFlete << QStringList{"1", "0101.21.00", "0.00", "HN", "110.00", "0.00", "0.00"};

    // 1000.10 + 0.2 + 3 + 4.005 + 6 = 1013.305, shown as 1,013.31. The gross weight of 12.345 is
    // likewise rounded to 12.35.
    TItemDec completo = vacio;
    completo.SetcantBultos(monto(1234.5));
    completo.SetimporteFOB(monto(1000.10));
    completo.SetimporteFlete(monto(0.2));
    completo.SetimporteSeguro(monto(3));
    completo.SetimporteOGastos(monto(4.005));
    completo.SetimporteAlmacenaje(monto(6));
    completo.SetajusteAIncluir(monto(999)); // not part of the total
    completo.SetpesoBruto(monto(12.345));
    completo.SetpesoNeto(monto(10));
    QTest::newRow("los cinco montos") << completo
                                      << QStringList{"1", "0101.21.00", "1,234.50", "HN", "1,013.31", "12.35", "10.00"};
}

// The picker takes its items from a declaration, so the entry is copied into one first.
void TestSelectores::filaDeUnItem() {
    QFETCH(TItemDec, entrada);
    QFETCH(QStringList, textos);
    TDatDec declaracion;
    declaracion.AgregaItem() = entrada;
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    QCOMPARE(textosFila(dialogo.lvItems, 0), textos);
}

// The constructor takes the items out of the caller's declaration, so a caller cannot read them
// there afterwards. Numbers run from 1 in list order, in the first column and in nroItem alike,
// and replace the 40 the items came with.
void TestSelectores::tomaLosItemsYLosNumera() {
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    QVERIFY(declaracion.Items.isEmpty()); // the caller's declaration no longer holds them
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Importar ítems"));
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dialogo.lvItems->topLevelItem(i)->text(0), QString::number(i + 1));
        QCOMPARE(dialogo.ItemDeFila(i)->nroItem, i + 1);
    }
    QCOMPARE(marcas(dialogo.lvItems), QList<Qt::CheckState>(3, Qt::Unchecked));
    QVERIFY(!dialogo.btnAgregar->isEnabled());
    QVERIFY(!dialogo.btnEliminar->isEnabled());

    // The short constructor with an empty TDecVal must also work and give a list without rows.
    const TfrmImportaItems vacio(nullptr, TDecVal());
    QCOMPARE(vacio.lvItems->topLevelItemCount(), 0);
}

// The button is on while at least one row is checked. Rows 1 and 2 are checked, then row 1 is
// cleared and the button stays on; clearing row 2 turns it off.
void TestSelectores::agregarSigueALasMarcas() {
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    alternaMarca(dialogo.lvItems, 1);
    QCOMPARE(dialogo.lvItems->topLevelItem(1)->checkState(0), Qt::Checked);
    QVERIFY(dialogo.btnAgregar->isEnabled());
    QVERIFY(dialogo.btnEliminar->isEnabled()); // a row is selected
    alternaMarca(dialogo.lvItems, 2);
    alternaMarca(dialogo.lvItems, 1);
    QVERIFY(dialogo.btnAgregar->isEnabled());
    alternaMarca(dialogo.lvItems, 2);
    QVERIFY(!dialogo.btnAgregar->isEnabled());
}

// The button inverts each mark and does not simply set them all: checked, clear, clear becomes
// clear, checked, checked. With all rows checked the result is none, and btnAgregar goes off.
void TestSelectores::marcarTodosInvierte() {
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    alternaMarca(dialogo.lvItems, 0);
    dialogo.btnMarcarTodos->click();
    QCOMPARE(marcas(dialogo.lvItems), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Checked}));
    QVERIFY(dialogo.btnAgregar->isEnabled());

    alternaMarca(dialogo.lvItems, 0); // now all are checked
    dialogo.btnMarcarTodos->click();
    QCOMPARE(marcas(dialogo.lvItems), QList<Qt::CheckState>(3, Qt::Unchecked));
    QVERIFY(!dialogo.btnAgregar->isEnabled());
}

// Deletes the three rows one after another and checks the numbering, the current row and the
// buttons along the way.
void TestSelectores::eliminarRenumeraYSeleccionaElAnterior() {
    qbx::MessageScript guion;
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    alternaMarca(dialogo.lvItems, 1); // the only checked row goes
    // The answer must be queued before the click, because the question is asked and answered
    // inside it. Each deletion needs an answer of its own.
    guion.answer(QMessageBox::Yes);
    dialogo.btnEliminar->click();

    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().at(0).texto, QStringLiteral("¿Está seguro(a) de borrar ítem?"));
    QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("CONFIRMAR"));
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 2);
    QCOMPARE(textosFila(dialogo.lvItems, 0).mid(0, 2), (QStringList{"1", "8471.30.00"}));
    QCOMPARE(textosFila(dialogo.lvItems, 1).mid(0, 2), (QStringList{"2", "9403.20.00"}));
    // The item behind the row is renumbered along with the cell: 9403.20.00 goes from 3 to 2.
    QCOMPARE(dialogo.ItemDeFila(1)->nroItem, 2);
    // The row above the deleted one becomes current, so the next deletion has its target without
    // another click.
    QCOMPARE(dialogo.lvItems->currentItem(), dialogo.lvItems->topLevelItem(0));
    // The one checked row is gone, so there is nothing left to add.
    QVERIFY(!dialogo.btnAgregar->isEnabled());

    // Deleting the first row selects the new first row; the last one leaves the button off.
    guion.answer(QMessageBox::Yes);
    dialogo.btnEliminar->click();
    QCOMPARE(dialogo.lvItems->currentItem(), dialogo.lvItems->topLevelItem(0));
    QCOMPARE(dialogo.lvItems->topLevelItem(0)->text(1), QStringLiteral("9403.20.00"));
    QCOMPARE(dialogo.ItemDeFila(0)->nroItem, 1);
    QVERIFY(dialogo.btnEliminar->isEnabled());
    guion.answer(QMessageBox::Yes);
    dialogo.btnEliminar->click();
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 0);
    QVERIFY(!dialogo.btnEliminar->isEnabled());
}

// Two cases delete nothing: no current row, where no question appears, and the answer No, where it
// appears and all three rows stay.
void TestSelectores::eliminarSinConfirmarNoBorra() {
    qbx::MessageScript guion;
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    // The button starts out disabled, and click() does nothing on a disabled button.
    dialogo.btnEliminar->click(); // no row selected: nothing to ask
    QVERIFY(guion.shown().isEmpty());
    dialogo.lvItems->setCurrentItem(dialogo.lvItems->topLevelItem(2));
    guion.answer(QMessageBox::No);
    dialogo.btnEliminar->click();
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 3);
}

// The -1 is what ejecutaYPulsa() returns when the dialog stayed open, which is expected after No.
// NoButton marks the row where no question should come up.
void TestSelectores::agregarYCerrar_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("resultado");
    QTest::newRow("Agregar, sí") << "agregar" << int(QMessageBox::Yes) << int(QDialog::Accepted);
    QTest::newRow("Agregar, no") << "agregar" << int(QMessageBox::No) << -1;
    QTest::newRow("Cerrar") << "cerrar" << int(QMessageBox::NoButton) << int(QDialog::Rejected);
}

void TestSelectores::agregarYCerrar() {
    QFETCH(QString, boton);
    QFETCH(int, respuesta);
    QFETCH(int, resultado);
    qbx::MessageScript guion;
    if (respuesta != QMessageBox::NoButton)
        guion.answer(QMessageBox::StandardButton(respuesta));
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    // btnAgregar is disabled until a row is checked, so without this mark the click would have no
    // effect.
    alternaMarca(dialogo.lvItems, 0);
    QCOMPARE(ejecutaYPulsa(dialogo, boton == QLatin1String("agregar") ? dialogo.btnAgregar : dialogo.btnCerrar),
             resultado);
    if (boton == QLatin1String("agregar")) {
        QCOMPARE(guion.shown().size(), 1);
        QCOMPARE(guion.shown().at(0).texto, QStringLiteral("¿Está seguro(a) de agregar items selccionados?"));
        QCOMPARE(guion.shown().at(0).titulo, QStringLiteral("Confirme"));
    } else {
        QVERIFY(guion.shown().isEmpty());
    }
}

// The same marks are read with and without rules, to show that only the rules cause fields to be
// blanked.
void TestSelectores::obtieneDatDecEntregaLosMarcados_data() {
    QTest::addColumn<bool>("conReglas");
    QTest::newRow("con reglas del régimen") << true;
    QTest::newRow("sin reglas") << false;
}

// The checked items are handed over in list order, and when rules were given some of their fields
// come back empty. The handover is a move: afterwards the rows remain but have no item behind
// them.
void TestSelectores::obtieneDatDecEntregaLosMarcados() {
    QFETCH(bool, conReglas);
    TDefDatDec reglas;
    reglas.Item.emplace();
    // Fields marked "P" come back empty, while posArancelaria, marked "O", keeps its value.
    // Without rules the items come back as loaded, with MX and an insurance of 5.
    reglas.Item->paisProcDestino = QStringLiteral("P");
    reglas.Item->importeSeguro = QStringLiteral("P");
    reglas.Item->posArancelaria = QStringLiteral("O");

    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), conReglas ? &reglas : nullptr,
                             declaracion);
    // Row 2 is checked before row 0, so the order of the result cannot come from the order of the
    // marks.
    alternaMarca(dialogo.lvItems, 2);
    alternaMarca(dialogo.lvItems, 0);
    const TDatDec resultado = dialogo.ObtieneDatDec();

    QCOMPARE(resultado.Items.size(), 2);
    QCOMPARE(resultado.Items.at(0).posArancelaria, QStringLiteral("8471.30.00")); // list order
    QCOMPARE(resultado.Items.at(1).posArancelaria, QStringLiteral("9403.20.00"));
    // An item keeps its number from the list: the second one handed over is number 3, not 2.
    QCOMPARE(resultado.Items.at(1).nroItem, 3);
    for (const TItemDec& entregado : resultado.Items) {
        // One comparison covers both data rows: the field is empty exactly when rules were given.
        QCOMPARE(entregado.paisProcDestino.isEmpty(), conReglas);
        QCOMPARE(entregado.importeSeguro.has_value(), !conReglas);
        QCOMPARE(entregado.paisOrigen, QStringLiteral("US"));
    }
    // The handed-out items left their rows; the unchecked one stays with the dialog.
    QVERIFY(!dialogo.ItemDeFila(0));
    QVERIFY(dialogo.ItemDeFila(1));
    QVERIFY(!dialogo.ItemDeFila(2));
    // A second call returns nothing although the rows are still checked, so the caller has to keep
    // the first result.
    QVERIFY(dialogo.ObtieneDatDec().Items.isEmpty());
}

// Without marks the result is an empty declaration and the dialog keeps all its items.
void TestSelectores::sinMarcasNoHayItems() {
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    QVERIFY(!dialogo.btnAgregar->isEnabled());
    QVERIFY(dialogo.ObtieneDatDec().Items.isEmpty());
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 3);
    QVERIFY(dialogo.ItemDeFila(0));
}

// A double click hands the item, the rules, the regime, the type and the owner window to the
// consultaItem link. The link receives the item by reference, so the values needed are copied into
// Consulta and compared later.
void TestSelectores::dobleClicConsultaElItem() {
    struct Consulta {
        QString posicion;
        int nroItem = 0;
        const TDefDatDec* reglas = nullptr;
        QString regimen;
        QString tipo;
        QWidget* owner = nullptr;
    };
    QList<Consulta> consultas;
    // Captures a local of this test by reference, so the link must not be called once the test has
    // returned.
    m_enlaces.consultaItem = [&consultas](QWidget* owner, const TItemDec& i, const TDefDatDec* reglas,
                                          const QString& regimen, const QString& tipo) {
        consultas << Consulta{i.posArancelaria, i.nroItem, reglas, regimen, tipo, owner};
    };
    TDefDatDec reglas;
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("E"), &reglas, declaracion);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    const QPoint punto = dialogo.lvItems->visualItemRect(dialogo.lvItems->topLevelItem(1)).center();
    QTest::mouseClick(dialogo.lvItems->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(dialogo.lvItems->viewport(), Qt::LeftButton, {}, punto);

    QCOMPARE(consultas.size(), 1);
    QCOMPARE(consultas.at(0).posicion, QStringLiteral("8528.72.00"));
    // The number from the list, not the 40 that the item was loaded with.
    QCOMPARE(consultas.at(0).nroItem, 2);
    // Compares addresses: the caller's own rules object is passed on, not a copy, so it has to
    // outlive the dialog.
    QCOMPARE(consultas.at(0).reglas, &reglas);
    QCOMPARE(consultas.at(0).regimen, QStringLiteral("4000"));
    QCOMPARE(consultas.at(0).tipo, QStringLiteral("E"));
    QCOMPARE(consultas.at(0).owner, &dialogo);
}

// Escape and close() must not end the picker; a clerk leaves it through its buttons. Here
// btnCerrar does so with Rejected.
void TestSelectores::terminaSoloConSusBotones() {
    TDatDec declaracion = tresItems();
    TfrmImportaItems dialogo(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, declaracion);
    QVERIFY(!(dialogo.windowFlags() & Qt::WindowCloseButtonHint));
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QTest::keyClick(&dialogo, Qt::Key_Escape);
    QVERIFY(dialogo.isVisible());
    // close() returns false when the dialog ignores the close event.
    QVERIFY(!dialogo.close());
    QVERIFY(dialogo.isVisible());
    dialogo.btnCerrar->click();
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(dialogo.result(), int(QDialog::Rejected));
}

// The first item holds 022; its position gives 022, 024 and 024 again.
void TestSelectores::muestraVentajasYTratados() {
    TDatDec declaracion = tresItems();
    // Sixty characters, to see the cut: the row shows the position, " - " and only the first 50 of
    // them.
    declaracion.Items[0].Setdescripcion(QString(60, QLatin1Char('x')));
    declaracion.Items[0].AgregaVentaja().SetcodVentaja(QStringLiteral("022"));
    // Set by hand, because tresItems() gives each item 40 and the row is expected to show 1.
    declaracion.Items[0].nroItem = 1;
    TfrmItemsTratados dialogo(nullptr, &declaracion);

    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Agregar ventajas a ítems"));
    QCOMPARE(dialogo.lblTitulo->text(), QStringLiteral("  Seleccione tratados a aplicar"));
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 3);
    QCOMPARE(textosFila(dialogo.lvItems, 0),
             (QStringList{"1", QStringLiteral("8471.30.00 - ") + QString(50, QLatin1Char('x')), "US"}));
    QCOMPARE(dialogo.lvItems->currentItem(), dialogo.lvItems->topLevelItem(0));
    // Points at the caller's own item, not at a copy. The picker edits the declaration in place,
    // so the declaration must outlive it and its items must stay where they are.
    QCOMPARE(dialogo.LastItemDec(), &declaracion.Items[0]);
    // Opening asks the catalog once, for the current item only.
    QCOMPARE(m_consultas, QStringList{QStringLiteral("8471.30.00/US")});

    // One code held by the item and three from the catalog give two rows, because 022 is in both
    // and 024 is repeated.
    QCOMPARE(dialogo.lvVentajas->topLevelItemCount(), 2);
    QCOMPARE(textosFila(dialogo.lvVentajas, 0), (QStringList{"022", "Tratado 022"}));
    QCOMPARE(textosFila(dialogo.lvVentajas, 1), (QStringList{"024", "Tratado 024"}));
    QCOMPARE(marcas(dialogo.lvVentajas), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked}));
    // Nothing is written while the clerk only looks.
    QCOMPARE(codigos(declaracion.Items.at(0)), QStringList{"022"});
}

// Moving to another item writes the marks of the one being left. With 022 cleared, the first item
// ends up with an empty list that still counts as specified.
void TestSelectores::desmarcarYPasarAlSiguienteVaciaElItem() {
    TDatDec declaracion = tresItems();
    declaracion.Items[0].AgregaVentaja().SetcodVentaja(QStringLiteral("022"));
    TfrmItemsTratados dialogo(nullptr, &declaracion);
    alternaMarca(dialogo.lvVentajas, 0);
    // The picker opens on the first row, so Down moves to the second and sets off the write.
    QTest::keyClick(dialogo.lvItems, Qt::Key_Down);

    QVERIFY(declaracion.Items.at(0).Ventajas.isEmpty());
    QVERIFY(declaracion.Items.at(0).Ventajas_Specified());
    QCOMPARE(dialogo.LastItemDec(), &declaracion.Items[1]);
    QCOMPARE(textosFila(dialogo.lvVentajas, 0), (QStringList{"031", "Tratado 031"}));
    QCOMPARE(marcas(dialogo.lvVentajas), QList<Qt::CheckState>{Qt::Unchecked});
}

// Cancelling drops only the marks on screen. The first item received 024 when the clerk moved on
// and keeps it; 031 was marked on the second item but not written, so that item stays empty and
// unspecified.
void TestSelectores::cancelarConservaLoAplicadoAlMoverse() {
    TDatDec declaracion = tresItems();
    declaracion.Items[0].AgregaVentaja().SetcodVentaja(QStringLiteral("022"));
    TfrmItemsTratados dialogo(nullptr, &declaracion);
    alternaMarca(dialogo.lvVentajas, 1); // 024 on the first item
    QTest::keyClick(dialogo.lvItems, Qt::Key_Down);
    alternaMarca(dialogo.lvVentajas, 0); // 031 on the second, never applied
    QCOMPARE(ejecutaYPulsa(dialogo, dialogo.btnCancelar), int(QDialog::Rejected));

    QCOMPARE(codigos(declaracion.Items.at(0)), (QStringList{"022", "024"}));
    QVERIFY(declaracion.Items.at(1).Ventajas.isEmpty());
    QVERIFY(!declaracion.Items.at(1).Ventajas_Specified());
}

// Accepting writes the item on screen, which otherwise is written only when the clerk moves to
// another. The items not visited stay as they were.
void TestSelectores::aceptarAplicaElItemEnPantalla() {
    TDatDec declaracion = tresItems();
    // Refers into the list that accepting rebuilds, so it must not be used after the dialog has
    // run.
    TVentaja& guardada = declaracion.Items[0].AgregaVentaja();
    guardada.SetcodVentaja(QStringLiteral("022"));
    // Values beside the code, so that the checks below can tell a rebuilt entry from one that was
    // kept.
    guardada.AnioId = 2024;
    guardada.NroId = 77;
    guardada.IdSolicitud = QStringLiteral("0");
    TfrmItemsTratados dialogo(nullptr, &declaracion);
    alternaMarca(dialogo.lvVentajas, 1);
    QCOMPARE(ejecutaYPulsa(dialogo, dialogo.btnAceptar), int(QDialog::Accepted));

    QCOMPARE(codigos(declaracion.Items.at(0)), (QStringList{"022", "024"}));
    // The advantages are new ones: only their code is carried over.
    const TVentaja& nueva = declaracion.Items.at(0).Ventajas.at(0);
    QCOMPARE(nueva.AnioId, 0);
    QCOMPARE(nueva.NroId, 0);
    QVERIFY(nueva.IdSolicitud.isEmpty());
    QVERIFY(nueva.codVentaja_Specified());
    QVERIFY(declaracion.Items.at(1).Ventajas.isEmpty());
}

// With no items there is no current one: LastItemDec() is null, the catalog is not asked, and
// accepting must cope with having nothing to write.
void TestSelectores::declaracionSinItems() {
    TDatDec declaracion;
    TfrmItemsTratados dialogo(nullptr, &declaracion);
    QCOMPARE(dialogo.lvItems->topLevelItemCount(), 0);
    QCOMPARE(dialogo.lvVentajas->topLevelItemCount(), 0);
    QVERIFY(!dialogo.LastItemDec());
    QCOMPARE(ejecutaYPulsa(dialogo, dialogo.btnAceptar), int(QDialog::Accepted));
    QVERIFY(declaracion.Items.isEmpty());
    QVERIFY(m_consultas.isEmpty());
}

// Without a declaration the picker is a plain list of codes: the item tree is hidden, the title is
// in the singular and the window is 450 wide. The choice is then read with TratadosMarcados(), as
// there is no item to write it to.
void TestSelectores::sinDeclaracionEsUnaListaDeCodigos() {
    TfrmItemsTratados dialogo(nullptr, nullptr);
    // The codes have to be passed in, since there is no item whose position could be looked up.
    // The descriptions still come through the descVentaja link.
    dialogo.LLenaTratados({QStringLiteral("022"), QStringLiteral("024"), QStringLiteral("031")});
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Agregar ventajas a ítem"));
    QVERIFY(!dialogo.lvItems->isVisible());
    QCOMPARE(dialogo.width(), 450);
    QCOMPARE(marcas(dialogo.lvVentajas), QList<Qt::CheckState>(3, Qt::Unchecked));
    QCOMPARE(textosFila(dialogo.lvVentajas, 2), (QStringList{"031", "Tratado 031"}));
    alternaMarca(dialogo.lvVentajas, 2);
    alternaMarca(dialogo.lvVentajas, 0);
    dialogo.btnAceptar->click();
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    // The last row was marked before the first, but the codes come back in list order.
    QCOMPARE(dialogo.TratadosMarcados(), (QStringList{"022", "031"}));

    dialogo.LLenaTratados({QStringLiteral("040")}); // a new fill starts empty
    QCOMPARE(dialogo.lvVentajas->topLevelItemCount(), 1);
    QVERIFY(dialogo.TratadosMarcados().isEmpty());
}

// Gives both pickers some content and saves a picture of each. Only the presence of a non-empty
// file is checked, not what it shows.
void TestSelectores::capturas() {
    TDatDec importados = tresItems();
    importados.Items[1].SetcantBultos(monto(12));
    importados.Items[1].SetimporteFOB(monto(1500));
    TfrmImportaItems importa(nullptr, QStringLiteral("4000"), QStringLiteral("I"), nullptr, importados);
    alternaMarca(importa.lvItems, 1);
    importa.show();

    TDatDec declaracion = tresItems();
    // tresItems() gives all items the same number, so they are numbered here before the treaty
    // picker shows them.
    for (int i = 0; i < declaracion.Items.size(); ++i)
        declaracion.Items[i].nroItem = i + 1;
    declaracion.Items[0].Setdescripcion(QStringLiteral("COMPUTADORAS PORTATILES"));
    declaracion.Items[0].AgregaVentaja().SetcodVentaja(QStringLiteral("022"));
    TfrmItemsTratados tratados(nullptr, &declaracion);
    tratados.show();

    // The first pair is written out in full to fix the element type of the list. The second is
    // converted to it, which turns both dialog pointers into QWidget*.
    for (const auto& [ventana, nombre] : {std::pair<QWidget*, QString>{&importa, QStringLiteral("frm_ImportaItems")},
                                          {&tratados, QStringLiteral("frm_ItemsTratados")}}) {
        const QString ruta = qbxtest::guardaCaptura(ventana, nombre);
        QVERIFY(!ruta.isEmpty());
        QVERIFY(QFileInfo(ruta).size() > 0);
    }
}

QTEST_MAIN(TestSelectores)
#include "test_selectores.moc"
