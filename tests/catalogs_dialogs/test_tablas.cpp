// The table choice for a replication and the hand maintenance of catalog tables, driven as a
// clerk would on a fixture catalog.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "frm_MantTablasRef.h"
#include "frm_SelTablasReplicar.h"
#include "qbx_mensajes.h"
#include "qbx_modelotablaref.h"
#include "qbx_navegadortabla.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using qbxtest::CatalogFixture;

namespace {

// The zero timer fires only once the event loop of exec() runs, so f acts on the open dialog. A
// failed check inside f returns from f alone; the dialog is then still visible and is closed with
// -1, so exec() cannot hang. That code differs from both Accepted (1) and Rejected (0). What f
// captures by reference must outlive exec().
template <class F> void alEjecutar(QDialog* d, F f) {
    QTimer::singleShot(0, d, [d, f] {
        f();
        if (d->isVisible())
            d->done(-1);
    });
}

// Looks for the exact text, case included. A missing entry gives -1 plus a warning that names it,
// since the check that fails later would not.
int indiceDe(QComboBox* combo, const QString& texto) {
    const int i = combo->findText(texto);
    if (i < 0)
        qWarning("no entry %s", qPrintable(texto));
    return i;
}

// Keeps the row order of the model, so comparing the result checks the sorting as well as the
// contents.
QStringList valoresDe(const TModeloTablaRef* m, const QString& nombre) {
    QStringList valores;
    for (int fila = 0; fila < m->rowCount(); ++fila)
        valores << m->Valor(fila, nombre).toString();
    return valores;
}

// Types into a cell of the grid as a clerk does: opens its editor, types, presses Enter.
void escribeCelda(TRejillaTabla* rejilla, int fila, const QString& nombreColumna, const QString& texto) {
    // The cast is unchecked: the grid must have a TModeloTablaRef as its direct model, with no
    // proxy in between.
    auto* modelo = static_cast<TModeloTablaRef*>(rejilla->model());
    const QModelIndex celda = modelo->index(fila, modelo->Columna(nombreColumna));
    // Making the cell current can move the grid to another row, and leaving a row posts its edit.
    // Tests that fill several cells before a post therefore stay on one row.
    rejilla->setCurrentIndex(celda);
    rejilla->edit(celda);
    // While a cell is being edited, indexWidget gives its editor; it is null when none opened, as
    // for a cell that is not editable. The tests that type through here show the dialog first.
    auto* editor = qobject_cast<QLineEdit*>(rejilla->indexWidget(celda));
    // A failure here marks the test as failed but returns only from this helper; the calling test
    // carries on.
    QVERIFY(editor);
    // With the old value selected, the first key replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid hands the value over once the editor has seen the key.
    QTRY_VERIFY(!rejilla->indexWidget(celda));
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test function and around
// every row of a _data function. No test therefore sees the edits of another. The slots must stay
// private, and a _data slot must keep the name of its test.
class TestTablas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eleccion_data();
    void eleccion();
    void eleccionLimpiaElFiltroAnterior();
    void eleccionCancelada();

    void tablaYOrden_data();
    void tablaYOrden();
    void tablaQueNoAbre();
    void edicionSeConfirmaAlDejarLaFila();
    void edicionFallidaSeDeshace();
    void cancelarYCerrarNoEscriben();
    void insertaEnListaDePTR();
    void eliminaSoloUnaDeDosFilasIguales();
    void detalleDeImpuestos();
    void numeroInvalidoRechazado();
    void buscar();
    void capturas();

private:
    // Declared before m_ref, so at destruction it goes after the module that was opened through
    // it.
    std::unique_ptr<CatalogFixture> m_fx;
    // The catalog built once and afterwards only copied; a test that wrote to it would change the
    // start of the later ones.
    QString m_original;
    // The copy in use by the current test. Tests also read it through m_fx, apart from the module,
    // to see what was really committed.
    QString m_catalogo;
    std::unique_ptr<TdmReferencias> m_ref;
    // Made anew for each test, so the counts taken from shown() start from nothing.
    std::unique_ptr<qbx::MessageScript> m_mensajes;
    // Numbers the copies (catalogo1.fdb, catalogo2.fdb and so on), so a new copy never meets the
    // file name of an earlier one.
    int m_numero = 0;
};

void TestTablas::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_original = m_fx->createCatalog(QStringLiteral("original.fdb"), {QStringLiteral("catalogo.sql")});
}

// Each test edits a fresh copy, through the module as the program has it.
void TestTablas::init() {
    // Runs for each data row too: the twelve rows of eleccion take twelve copies.
    m_catalogo = m_fx->copyCatalog(m_original, QStringLiteral("catalogo%1.fdb").arg(++m_numero));
    m_ref = m_fx->open(m_catalogo);
    // An empty text means the module opened. Comparing the text, rather than testing for
    // emptiness, prints the reason on failure, and a failed init keeps the test itself from
    // running.
    QCOMPARE(m_ref->ErrorCreacion(), QString());
    m_mensajes = std::make_unique<qbx::MessageScript>();
}

// Runs after a failed test as well, so the module lets go of its copy before the next init opens
// another.
void TestTablas::cleanup() {
    m_mensajes.reset();
    m_ref.reset();
}

// ---- table choice ----

void TestTablas::eleccion_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("tecleado");
    // Whether the accept button must be enabled once the text is typed; false rows end with the
    // helper closing the dialog.
    QTest::addColumn<bool>("aceptar");
    // What Filtro() must give afterwards, also when the choice was not accepted.
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("tablas");

    // One letter is too short for a country, yet it is already turned into a capital: "h" reads
    // back as "H".
    QTest::newRow("ports need a country") << "Puertos"
                                          << "h" << false << "H" << QStringList{"POR"};
    QTest::newRow("ports with a country") << "Puertos"
                                          << "hn" << true << "HN" << QStringList{"POR"};
    // The third key is dropped by the field, so "HND" becomes "HN" and is accepted.
    QTest::newRow("ports take two characters at most") << "Puertos"
                                                       << "HND" << true << "HN" << QStringList{"POR"};
    // Two blanks have the required length but are refused, so length alone is not the rule.
    // Filtro() still returns them untrimmed.
    QTest::newRow("blanks are no country") << "Puertos"
                                           << "  " << false << "  " << QStringList{"POR"};
    // A tariff filter needs four to sixteen characters; these rows try three, four, sixteen and
    // seventeen.
    QTest::newRow("tariff under four") << "Arancel"
                                       << "010" << false << "010" << QStringList{"KESP"};
    QTest::newRow("tariff of four") << "Arancel"
                                    << "0101" << true << "0101" << QStringList{"KESP"};
    QTest::newRow("tariff of sixteen") << "Arancel"
                                       << "0101210000000000" << true << "0101210000000000" << QStringList{"KESP"};
    // Seventeen digits are typed and the last one, the 9, is lost.
    QTest::newRow("tariff cut at sixteen") << "Arancel"
                                           << "01012100000000009" << true << "0101210000000000" << QStringList{"KESP"};
    // Thirteen digits are one short; the next row has the fourteen that a tax id needs. The two
    // entries share that rule but lead to different tables, SOC and AGE.
    QTest::newRow("tax id short") << "Importador/Exportador(RTN)"
                                  << "0801199012345" << false << "0801199012345" << QStringList{"SOC"};
    QTest::newRow("tax id") << "Declarante(RTN)"
                            << "08011990123456" << true << "08011990123456" << QStringList{"AGE"};
    // One entry can stand for two tables. With no filter to type, it can be accepted at once.
    QTest::newRow("both warehouses") << "Depositos aduana"
                                     << "" << true << "" << QStringList{"MAG", "ETP"};
    QTest::newRow("plain table") << "Regimenes"
                                 << "" << true << "" << QStringList{"STA"};
}

void TestTablas::eleccion() {
    QFETCH(QString, entrada);
    QFETCH(QString, tecleado);
    QFETCH(bool, aceptar);
    QFETCH(QString, filtro);
    QFETCH(QStringList, tablas);

    TfrmSelTablasReplicar d;
    int resultado = -2;
    alEjecutar(&d, [&] {
        d.cbTipoTablas->setCurrentIndex(indiceDe(d.cbTipoTablas, entrada));
        // isHidden tells whether the field itself was hidden, whatever the state of its parent
        // window.
        const bool conFiltro = !d.edFiltro->isHidden();
        // Checked before typing: an entry that asks for a filter starts with accept disabled, and
        // one that does not starts with it enabled.
        QCOMPARE(conFiltro, d.btnAceptar->isEnabled() == false);
        if (conFiltro) {
            // Choosing such an entry must move the focus to the filter, so the clerk can type
            // without a click.
            QCOMPARE(d.focusWidget(), d.edFiltro);
            QTest::keyClicks(d.edFiltro, tecleado);
        }
        QCOMPARE(d.btnAceptar->isEnabled(), aceptar);
        // When accept must stay disabled nothing is clicked, and alEjecutar closes the dialog with
        // -1.
        if (aceptar)
            QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    });
    resultado = d.exec();
    QCOMPARE(resultado, aceptar ? int(QDialog::Accepted) : -1);
    // Read after exec() has returned: the dialog keeps its answers once closed.
    QCOMPARE(d.Filtro(), filtro);
    QCOMPARE(d.ListaTablas(), tablas);
    // The names and the codes are parallel lists. The first name is the text of the chosen entry,
    // also when the entry covers two tables.
    QCOMPARE(d.NombreTablas().size(), tablas.size());
    QCOMPARE(d.NombreTablas().first(), entrada);
}

// Works on the dialog without running or showing it, which is why visibility is tested with
// isHidden throughout.
void TestTablas::eleccionLimpiaElFiltroAnterior() {
    TfrmSelTablasReplicar d;
    // The first entry is chosen at creation: every common table, without a filter.
    QCOMPARE(d.cbTipoTablas->currentIndex(), 0);
    QVERIFY(d.btnAceptar->isEnabled());
    QVERIFY(d.edFiltro->isHidden());
    QCOMPARE(d.ListaTablas().size(), 26);
    // INC is listed twice under two names, so a code does not identify an entry; code and name
    // must be paired by position.
    QCOMPARE(d.ListaTablas().count(QStringLiteral("INC")), 2);
    QCOMPARE(d.ListaTablas().first(), QStringLiteral("STA"));
    QCOMPARE(d.ListaTablas().last(), QStringLiteral("JAN"));
    // PORT-like tables that need a filter are left out of the common list: it has no filter to
    // give them.
    QVERIFY(!d.ListaTablas().contains(QStringLiteral("POR")));
    QVERIFY(!d.ListaTablas().contains(QStringLiteral("KESP")));
    QVERIFY(!d.ListaTablas().contains(QStringLiteral("SOC")));
    const int primerInc = d.ListaTablas().indexOf(QStringLiteral("INC"));
    QCOMPARE(d.NombreTablas()[primerInc], QStringLiteral("Códigos Incoterms"));
    QCOMPARE(d.NombreTablas()[d.ListaTablas().lastIndexOf(QStringLiteral("INC"))],
             QStringLiteral("Condiciones de entrega"));

    d.cbTipoTablas->setCurrentIndex(indiceDe(d.cbTipoTablas, QStringLiteral("Arancel")));
    QCOMPARE(d.lblFiltro->text(), QStringLiteral("Posición Arancelaria:"));
    // Four characters are enough here, so accept is enabled before the entry changes; otherwise
    // the disabled state checked below would prove nothing.
    d.edFiltro->setText(QStringLiteral("0101"));
    QVERIFY(d.btnAceptar->isEnabled());
    d.cbTipoTablas->setCurrentIndex(indiceDe(d.cbTipoTablas, QStringLiteral("Puertos")));
    // Without the clearing, a tariff position would be left standing as a country code.
    QCOMPARE(d.Filtro(), QString());
    QVERIFY(!d.btnAceptar->isEnabled());
    QCOMPARE(d.lblFiltro->text(), QStringLiteral("Código de País:"));
    d.cbTipoTablas->setCurrentIndex(indiceDe(d.cbTipoTablas, QStringLiteral("Aduanas")));
    QVERIFY(d.edFiltro->isHidden());
    QVERIFY(d.lblFiltro->isHidden());
    QVERIFY(d.btnAceptar->isEnabled());
    QCOMPARE(d.ListaTablas(), QStringList{QStringLiteral("BUR")});
}

void TestTablas::eleccionCancelada() {
    TfrmSelTablasReplicar d;
    // The click gives Rejected, which is 0, while the helper's own closing would give -1; the
    // check thus proves that the button closed the dialog.
    alEjecutar(&d, [&] { QTest::mouseClick(d.btnCancelar, Qt::LeftButton); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
}

// ---- maintenance ----

void TestTablas::tablaYOrden_data() {
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QStringList>("valores");
    QTest::newRow("countries by code") << "Países"
                                       << "CPAY" << QStringList{"GT", "HN", "US"};
    // Several lists share the table PTR and are told apart by CTPT, so rows of other kinds must
    // not appear.
    QTest::newRow("a list of PTR holds its kind only") << "Estados Mercancías"
                                                       << "CPTRNAT" << QStringList{"NU", "US"};
    // The 6 before the 5 shows that the rows are sorted by position and not by KESPSEQ.
    QTest::newRow("tariff by position") << "Arancel"
                                        << "KESPSEQ" << QStringList{"1", "2", "3", "4", "6", "5", "7"};
}

void TestTablas::tablaYOrden() {
    QFETCH(QString, entrada);
    QFETCH(QString, columna);
    QFETCH(QStringList, valores);
    TfrmMantTablasRef d(*m_ref);
    d.SeleccionaTabla(indiceDe(d.chklbTablas, entrada));
    QCOMPARE(valoresDe(d.IBTable1, columna), valores);
    // These entries have no detail, so the second table stays closed; only an entry such as
    // "Tributos Arancel" opens it.
    QVERIFY(!d.IBTable2->Abierta());
    QVERIFY(m_mensajes->shown().isEmpty());
}

void TestTablas::tablaQueNoAbre() {
    // The module is closed before the table is dropped and reopened on the changed catalog, so its
    // connection does not hold the table during the drop.
    m_ref.reset();
    m_fx->runSql(m_catalogo, QStringLiteral("DROP TABLE CIE;"));
    m_ref = m_fx->open(m_catalogo);
    TfrmMantTablasRef d(*m_ref);
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Países")));
    // A good table is loaded first, so the zero rows and columns below show that the old contents
    // were cleared and not merely never filled.
    QVERIFY(d.IBTable1->rowCount() > 0);
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Compañias Aereas")));
    QCOMPARE(d.IBTable1->rowCount(), 0);
    QCOMPARE(d.IBTable1->columnCount(), 0);
    QCOMPARE(m_mensajes->shown().size(), 1);
    QCOMPARE(m_mensajes->shown()[0].titulo, QStringLiteral("ERROR"));
    QCOMPARE(m_mensajes->shown()[0].icono, QMessageBox::Critical);
    QVERIFY2(m_mensajes->shown()[0].texto.contains(QStringLiteral("CIE")), qPrintable(m_mensajes->shown()[0].texto));
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestTablas::edicionSeConfirmaAlDejarLaFila() {
    TfrmMantTablasRef d(*m_ref);
    d.show();
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Países")));
    // Countries are sorted by code (GT, HN, US), so row 1 is HN and row 2, used further down, is
    // US.
    escribeCelda(d.DBGrid1, 1, QStringLiteral("LPAY"), QStringLiteral("HONDURAS C.A."));
    // Up to here the new value lives in the model only; the query on the catalog still finds the
    // old one.
    QVERIFY(d.IBTable1->Pendiente(1));
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT LPAY FROM PAY WHERE CPAY = 'HN'")).toString(),
             QStringLiteral("HONDURAS"));
    // Leaving the row posts it, committed at once: another connection sees it and the module
    // holds no transaction.
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Siguiente));
    QCOMPARE(d.DBGrid1->currentIndex().row(), 2);
    QVERIFY(!d.IBTable1->Pendiente(1));
    QVERIFY(!m_ref->ActiveTransaction());
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT LPAY FROM PAY WHERE CPAY = 'HN'")).toString(),
             QStringLiteral("HONDURAS C.A."));
    // The post button does the same on the row itself.
    escribeCelda(d.DBGrid1, 2, QStringLiteral("LPAYNAT"), QStringLiteral("ESTADOUNIDENSE"));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Aplicar));
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT LPAYNAT FROM PAY WHERE CPAY = 'US'")).toString(),
             QStringLiteral("ESTADOUNIDENSE"));
    QVERIFY(m_mensajes->shown().isEmpty());
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestTablas::edicionFallidaSeDeshace() {
    // A second company is needed so that one row can be made to clash with another.
    m_fx->runSql(m_catalogo, QStringLiteral("INSERT INTO SOC (NSOCIMM, LSOCNOM, ISOCEXPORG) VALUES "
                                            "('08019999999999', 'OTRA', 'IMEX');"));
    TfrmMantTablasRef d(*m_ref);
    d.show();
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Importadores/Exportadores")));
    const QStringList antes = valoresDe(d.IBTable1, QStringLiteral("NSOCIMM"));
    const int fila = antes.indexOf(QStringLiteral("08019999999999"));
    QVERIFY(fila >= 0);
    // Takes any row but the edited one: row 1 when the company is in row 0, otherwise row 0.
    const int otra = fila == 0 ? 1 : 0;
    const QString clase = d.IBTable1->Valor(otra, QStringLiteral("ISOCEXPORG")).toString();
    // Giving the company the tax id and class of another breaks the unique index.
    escribeCelda(d.DBGrid1, fila, QStringLiteral("ISOCEXPORG"), clase);
    // Both cells belong to the same row, so they wait together and reach the table in a single
    // post, where the clash shows.
    escribeCelda(d.DBGrid1, fila, QStringLiteral("NSOCIMM"), antes[otra]);
    QVERIFY(!d.DBNavigator1->Pulsa(TNavegadorTabla::Aplicar));
    QCOMPARE(m_mensajes->shown().size(), 1);
    QCOMPARE(m_mensajes->shown()[0].titulo, QStringLiteral("ERROR"));
    QVERIFY(!m_mensajes->shown()[0].texto.isEmpty());
    // Rolled back: no transaction left, the table as it was, the edit still in the grid.
    QVERIFY(!m_ref->ActiveTransaction());
    // The count of 1 means the row still has its old tax id in the table.
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT COUNT(*) FROM SOC WHERE NSOCIMM = '08019999999999'"))
                 .toInt(),
             1);
    // The failed post keeps the edit pending, so the clerk can correct it or cancel it as done
    // next.
    QVERIFY(d.IBTable1->Pendiente(fila));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Cancelar));
    QCOMPARE(valoresDe(d.IBTable1, QStringLiteral("NSOCIMM")), antes);
    QVERIFY(!d.IBTable1->HayPendientes());
}

void TestTablas::cancelarYCerrarNoEscriben() {
    {
        TfrmMantTablasRef d(*m_ref);
        d.show();
        d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Países")));
        escribeCelda(d.DBGrid1, 0, QStringLiteral("LPAY"), QStringLiteral("CAMBIADO"));
        QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::CancelarTodo));
        // The blanks around the name are part of the stored value and must come back untouched.
        QCOMPARE(d.IBTable1->Valor(0, QStringLiteral("LPAY")).toString(), QStringLiteral(" GUATEMALA "));
        // Closing drops an edit not posted yet...
        escribeCelda(d.DBGrid1, 0, QStringLiteral("LPAY"), QStringLiteral("CAMBIADO"));
        d.reject();
        QVERIFY(!d.IBTable1->HayPendientes());
    }
    {
        // ... and a new row not posted yet.
        TfrmMantTablasRef d(*m_ref);
        d.show();
        d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Países")));
        QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Insertar));
        // Insertar makes the new row current, so its number is taken from the grid and not
        // assumed.
        escribeCelda(d.DBGrid1, d.DBGrid1->currentIndex().row(), QStringLiteral("CPAY"), QStringLiteral("SV"));
        d.reject();
    }
    QVERIFY(!m_ref->ActiveTransaction());
    // Read after both dialogs are gone: neither the changed name nor the new SV row may have
    // reached the table.
    QCOMPARE(m_fx->queryRows(m_catalogo, QStringLiteral("SELECT CPAY, LPAY FROM PAY ORDER BY CPAY")),
             (QList<QStringList>{{"GT", " GUATEMALA "}, {"HN", "HONDURAS"}, {"US", "ESTADOS UNIDOS"}}));
    QVERIFY(m_mensajes->shown().isEmpty());
}

void TestTablas::insertaEnListaDePTR() {
    TfrmMantTablasRef d(*m_ref);
    d.show();
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Estados Mercancías")));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Insertar));
    const int fila = d.DBGrid1->currentIndex().row();
    // The new row gets the kind of the chosen list by itself; without it the row would not belong
    // to this list.
    QCOMPARE(d.IBTable1->Valor(fila, QStringLiteral("CTPT")).toString(), QStringLiteral("ETAMRC"));
    escribeCelda(d.DBGrid1, fila, QStringLiteral("APTR"), QStringLiteral("3"));
    escribeCelda(d.DBGrid1, fila, QStringLiteral("CPTRNAT"), QStringLiteral("RE"));
    escribeCelda(d.DBGrid1, fila, QStringLiteral("LPTRNAT"), QStringLiteral("REACONDICIONADO"));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::AplicarTodo));
    QCOMPARE(m_fx->queryRows(m_catalogo, QStringLiteral("SELECT CTPT, APTR, LPTRNAT FROM PTR WHERE CPTRNAT = 'RE'")),
             (QList<QStringList>{{"ETAMRC", "3", "REACONDICIONADO"}}));
    QVERIFY(!m_ref->ActiveTransaction());

    // A new row dropped before its post never reaches the table.
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Insertar));
    // Two rows from the fixture, the posted RE and the new one not yet posted make 4; cancelling
    // brings it back to 3.
    QCOMPARE(d.IBTable1->rowCount(), 4);
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Cancelar));
    QCOMPARE(d.IBTable1->rowCount(), 3);
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT COUNT(*) FROM PTR WHERE CTPT = 'ETAMRC'")).toInt(), 3);
    QVERIFY(m_mensajes->shown().isEmpty());
}

void TestTablas::eliminaSoloUnaDeDosFilasIguales() {
    // Both rows are equal in the columns given, so a delete that matched on those values would
    // remove the two of them.
    m_fx->runSql(m_catalogo, QStringLiteral("INSERT INTO SMA (CSMA, LSMA) VALUES ('DUP', 'REPETIDO');\n"
                                            "INSERT INTO SMA (CSMA, LSMA) VALUES ('DUP', 'REPETIDO');"));
    TfrmMantTablasRef d(*m_ref);
    d.show();
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Manipuleos Especiales")));
    const int fila = valoresDe(d.IBTable1, QStringLiteral("CSMA")).indexOf(QStringLiteral("DUP"));
    QVERIFY(fila >= 0);
    // Eliminar acts on the current row, so the row is chosen first.
    d.DBGrid1->setCurrentIndex(d.IBTable1->index(fila, 0));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Eliminar));
    QCOMPARE(m_fx->queryValue(m_catalogo, QStringLiteral("SELECT COUNT(*) FROM SMA WHERE CSMA = 'DUP'")).toInt(), 1);
    // Changing the other one changes it alone.
    const int queda = valoresDe(d.IBTable1, QStringLiteral("CSMA")).indexOf(QStringLiteral("DUP"));
    // The row was looked up again after the delete, since its number may have changed.
    escribeCelda(d.DBGrid1, queda, QStringLiteral("LSMA"), QStringLiteral("UNICO"));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Aplicar));
    QCOMPARE(m_fx->queryRows(m_catalogo, QStringLiteral("SELECT LSMA FROM SMA WHERE CSMA = 'DUP'")),
             (QList<QStringList>{{"UNICO"}}));
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestTablas::detalleDeImpuestos() {
    TfrmMantTablasRef d(*m_ref);
    d.show();
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Tributos Arancel")));
    // This entry shows KESP in the first grid and, in the second, the taxes linked to the current
    // position.
    QCOMPARE(d.IBTable1->Tabla(), QStringLiteral("KESP"));
    QCOMPARE(valoresDe(d.IBTable1, QStringLiteral("KESPSEQ")).first(), QStringLiteral("1"));
    QVERIFY(d.IBTable2->Abierta());
    // The first position has no taxes: the detail is open but empty, which is not the same as
    // closed.
    QCOMPARE(d.IBTable2->rowCount(), 0);
    // The detail follows the master's row.
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Ultimo));
    QVERIFY(d.DBNavigator1->Pulsa(TNavegadorTabla::Primero));
    d.DBGrid1->setCurrentIndex(d.IBTable1->index(3, 0));
    // Row numbers start at 0, so row 3 is the fourth position, the one with KESPSEQ 4.
    QCOMPARE(d.IBTable1->Valor(3, QStringLiteral("KESPSEQ")).toInt(), 4);
    QCOMPARE(valoresDe(d.IBTable2, QStringLiteral("NTAXCOD")).size(), 4);
    // All four taxes carry NTAXSEQ 4, the KESPSEQ of the master row; that is the link between the
    // tables.
    QCOMPARE(valoresDe(d.IBTable2, QStringLiteral("NTAXSEQ")).count(QStringLiteral("4")), 4);

    // A tax added under the position takes its link.
    QVERIFY(d.DBNavigator2->Pulsa(TNavegadorTabla::Insertar));
    const int fila = d.DBGrid2->currentIndex().row();
    // NTAXSEQ is not typed; the query below finds the tax under 4, so the link came from the
    // master row.
    escribeCelda(d.DBGrid2, fila, QStringLiteral("NTAXCOD"), QStringLiteral("ECO"));
    escribeCelda(d.DBGrid2, fila, QStringLiteral("NTAXVAL"), QStringLiteral("1.25"));
    // Moving the master posts the detail first.
    d.DBGrid1->setCurrentIndex(d.IBTable1->index(0, 0));
    // Row 0 has no taxes, so the detail is empty again. The new tax must have been posted before
    // this reload or it would be lost.
    QCOMPARE(d.IBTable2->rowCount(), 0);
    QCOMPARE(
        m_fx->queryValue(m_catalogo, QStringLiteral("SELECT NTAXVAL FROM NTAX WHERE NTAXSEQ = 4 AND NTAXCOD = 'ECO'"))
            .toDouble(),
        1.25);
    QVERIFY(!m_ref->ActiveTransaction());
    QVERIFY(m_mensajes->shown().isEmpty());
}

void TestTablas::numeroInvalidoRechazado() {
    TfrmMantTablasRef d(*m_ref);
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Estados Mercancías")));
    const QModelIndex orden = d.IBTable1->index(0, d.IBTable1->Columna(QStringLiteral("APTR")));
    // The driver would store "abc" as 0; the grid refuses it instead.
    QVERIFY(!d.IBTable1->setData(orden, QStringLiteral("abc")));
    // A refused value leaves both the cell and the pending state of the row as they were.
    QCOMPARE(d.IBTable1->data(orden).toString(), QStringLiteral("1"));
    QVERIFY(!d.IBTable1->Pendiente(0));
    // The kind of a PTR list is the filter's, not the clerk's.
    const QModelIndex tipo = d.IBTable1->index(0, d.IBTable1->Columna(QStringLiteral("CTPT")));
    QVERIFY(!(d.IBTable1->flags(tipo) & Qt::ItemIsEditable));
    // An emptied number is stored as null.
    QVERIFY(d.IBTable1->setData(orden, QString()));
    // Posts row 0 directly, without the navigator; that row is NU, the one queried next.
    QVERIFY(d.IBTable1->Aplica(0));
    QVERIFY(
        m_fx->queryValue(m_catalogo, QStringLiteral("SELECT APTR FROM PTR WHERE CTPT = 'ETAMRC' AND CPTRNAT = 'NU'"))
            .isNull());
}

void TestTablas::buscar() {
    TfrmMantTablasRef d(*m_ref);
    d.SeleccionaTabla(indiceDe(d.chklbTablas, QStringLiteral("Países")));
    // Lower case finds HONDURAS, so the search ignores case.
    QVERIFY(d.BuscaSiguiente(QStringLiteral("hondu")));
    QCOMPARE(d.DBGrid1->currentIndex().row(), 1);
    // HONDURAS in row 1 holds an "a" too; landing on row 2 shows that the search starts after the
    // current row.
    QVERIFY(d.BuscaSiguiente(QStringLiteral("a"))); // the next one that holds it, round the end
    QCOMPARE(d.DBGrid1->currentIndex().row(), 2);
    // A search without a match returns false and leaves the current row alone.
    QVERIFY(!d.BuscaSiguiente(QStringLiteral("zzz")));
    QCOMPARE(d.DBGrid1->currentIndex().row(), 2);

    // "Buscar" asks for the text in a dialog of its own.
    QTimer::singleShot(0, &d, [] {
        // The timer is set before the click because the click does not return while the question
        // is open; this code runs inside that dialog's own loop.
        auto* pregunta = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(pregunta);
        auto* texto = pregunta->findChild<QLineEdit*>();
        texto->setText(QStringLiteral("GUATE"));
        pregunta->accept();
    });
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    // The search starts after row 2, passes the end and finds GUATEMALA in row 0.
    QCOMPARE(d.DBGrid1->currentIndex().row(), 0);
}

void TestTablas::capturas() {
    TfrmSelTablasReplicar seleccion;
    seleccion.cbTipoTablas->setCurrentIndex(indiceDe(seleccion.cbTipoTablas, QStringLiteral("Puertos")));
    // An empty result from guardaCaptura counts as a failed capture.
    QVERIFY(!qbxtest::guardaCaptura(&seleccion, QStringLiteral("frm_SelTablasReplicar")).isEmpty());

    TfrmMantTablasRef mantenimiento(*m_ref);
    mantenimiento.SeleccionaTabla(indiceDe(mantenimiento.chklbTablas, QStringLiteral("Tributos Arancel")));
    // Row 3 is the position with four taxes, so the capture shows the detail grid filled.
    mantenimiento.DBGrid1->setCurrentIndex(mantenimiento.IBTable1->index(3, 0));
    QStringList pistas;
    for (int b = 0; b < TNavegadorTabla::NumBotones; ++b)
        pistas << mantenimiento.DBNavigator1->BotonDe(TNavegadorTabla::Boton(b))->toolTip();
    // The hints follow the order of the button enum. "Aplicar cambios " with its final blank is a
    // different button from "Aplicar cambios", and the comparison is exact.
    QCOMPARE(pistas, (QStringList{"Primer registro", "Registro anterior", "Registro siguiente", "Ultimo registro",
                                  "Insertar registro", "Eliminar registro", "Editar registro", "Aplicar cambios",
                                  "Cancelar editar", "Actualizar datos", "Aplicar cambios ", "Cancelar cambios"}));
    QVERIFY(!qbxtest::guardaCaptura(&mantenimiento, QStringLiteral("frm_MantTablasRef")).isEmpty());
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestTablas)
#include "test_tablas.moc"
