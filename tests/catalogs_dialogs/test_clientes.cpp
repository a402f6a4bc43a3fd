// The client list, the search of the customs register and the client editor, driven as a clerk
// would over the real client store on an embedded document database and a fixture catalog.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_EzInput.h"
#include "frm_Importador.h"
#include "localdb_fixture.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using qbx::MessageScript;

namespace {

// Fourteen characters, the full length of a tax id; tests cut it to 13 to get one that is too
// short.
const QString kRtn = QStringLiteral("08019000123456");

// Runs f on the modal dialog that the next action opens, then closes it if f left it open, so a
// failing check never leaves the test waiting on a window.
template <class F> void enModal(F f) {
    // Must be called before the action: that action blocks inside the dialog's own event loop, and
    // the queued timer fires there. f is copied, but what it captures by reference has to live
    // until the action returns.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTest::qFail("no modal dialog opened", __FILE__, __LINE__);
            return;
        }
        f(d);
        // A failed check inside f leaves just f, so this still runs. The result -1 is neither
        // Accepted nor Rejected, so it can't pass for an ending that f brought about.
        if (d->isVisible())
            d->done(-1);
    });
}

void clicDoble(QTreeWidget* lista, QTreeWidgetItem* item) {
    // Rows just filled in are laid out lazily; without this they have no place to click yet.
    lista->doItemsLayout();
    // The rectangle is relative to the visible area; a row further down would give a point outside
    // it and the clicks would miss.
    lista->scrollToItem(item);
    const QPoint punto = lista->visualItemRect(item).center();
    // A widget's double-click event comes without its press: the first click is sent first.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
}

// The section's position is in the header's viewport coordinates, so the click goes to that
// viewport. Five pixels in falls inside the section and not on its edge. The column must be in
// view.
void clicColumna(QTreeWidget* lista, int columna) {
    QHeaderView* h = lista->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(columna) + 5, 5));
}

// One column from top to bottom as shown, so comparisons check the sorting too.
QStringList columna(const QTreeWidget* lista, int c) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(c);
    return textos;
}

// Empty when nothing is selected, so comparing it with a text also proves that there is a
// selection.
QString textoSeleccionado(const QTreeWidget* lista, int c) {
    const auto items = lista->selectedItems();
    return items.isEmpty() ? QString() : items.constFirst()->text(c);
}

// The download window: it records what it was asked and stores in the register what the customs
// service would have answered.
class ReplicaPrueba : public IReplicaTablas {
public:
    std::function<TResultadoReplica()> respuesta; // none: nothing downloaded
    QStringList tablas, nombres;
    // The tax id to download is not taken from the arguments but from the global filter. It is
    // read during the call because the dialog blanks it again afterwards.
    QString filtroDuranteDescarga;
    int llamadas = 0;

    TResultadoReplica Replica(QWidget*, const QStringList& AListaTablas, const QStringList& ANombreTablas,
                              const QStringList&, bool) override {
        ++llamadas;
        tablas = AListaTablas;
        nombres = ANombreTablas;
        // The global data module exists in just some tests, so its pointer is checked before
        // reading the filter.
        filtroDuranteDescarga = dmGlobales ? dmGlobales->Filtro1 : QString();
        return respuesta ? respuesta() : TResultadoReplica{};
    }
};

} // namespace

// The catalog and the database file are made once and shared. Each data row gets a fresh
// environment, connection and store over that same file, and cleanup empties the client table, so
// every test starts without clients.
class TestClientes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clienteAgregadoBuscadoModificadoYEliminado();
    void aceptarDelEditor_data();
    void aceptarDelEditor();
    void editorNuevoRechazaRTNExistente();
    void nivelOtroMuestraSuTexto();
    void claveEnBlancoOlvidaLaGuardada();
    void clienteQueNoSePudoGuardarNoSeLista();
    void listaClientesNombresYOrden();
    void buscarClienteEnLaLista();
    void busquedaDelRegistro();
    void busquedaPorRTNLimitada();
    void soloRTNDevuelveLaSociedad();
    void sociedadSeAgregaComoCliente();
    void buscarDuxel_data();
    void buscarDuxel();

private:
    // Writes straight through the data module, so a test can prepare clients without going through
    // the store or the editor. The default password "-1" is the mark for "none": it reads back as
    // an empty string.
    void guardaCliente(const QString& rtn, const QString& nombre, const QString& registro = QString(),
                       const QString& clave = QStringLiteral("-1"));

    qbxtest::CatalogFixture m_fixture;
    QString m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
    // Holds the database file and removes it when destroyed. Declared before the connection, so it
    // goes after it.
    QTemporaryDir m_dir;
    QString m_base;
    // The next two members lean on this one in turn: the data module refers to the environment,
    // and the store to the data module. They are built in this order and released in the opposite
    // one.
    std::unique_ptr<qbxtest::EntornoPrueba> m_entorno;
    std::unique_ptr<TdmPluvexDat> m_dat;
    std::unique_ptr<TAlmacenClientesDat> m_almacen;
    ReplicaPrueba m_replica; // no download is asked for
};

void TestClientes::initTestCase() {
    // Makes Qt's standard locations point to test folders, so the run does not touch the user's
    // own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    m_catalogo = m_fixture.createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // Many companies under one tax-id prefix, for the row limit of the tax-id search.
    QString filas;
    // Row numbers 100 to 204, tax ids "08012000000000" to "08012000000104": the counter is padded
    // to four digits to keep the length at 14. The tests for the row limit and for prefixes count
    // on these values.
    for (int i = 0; i < 105; ++i)
        filas += QStringLiteral("INSERT INTO SOC (NROID, NSOCIMM, LSOCNOM, LSOCADR, ISOCEXPORG) VALUES "
                                "(%1, '0801200000%2', 'EMPRESA %1', 'DIRECCION %1', 'IMEX');\n")
                     .arg(100 + i)
                     .arg(i, 4, 10, QLatin1Char('0'));
    m_fixture.runSql(m_catalogo, filas);
    m_refs = m_fixture.open(m_catalogo);
    QVERIFY(m_refs->Conectada());
    m_base = qbxtest::creaBase(m_dir);
}

// The settings must point to the local database before the data module is opened. Comparing the
// last error with an empty string shows its text if opening fails.
void TestClientes::init() {
    m_entorno = std::make_unique<qbxtest::EntornoPrueba>();
    m_entorno->modifica([&](TPluvexDatAjustes& a) { a = qbxtest::ajustesLocales(m_base); });
    m_dat = std::make_unique<TdmPluvexDat>(*m_entorno);
    m_dat->AbrirBaseDatos();
    QCOMPARE(m_dat->LastError(), QString());
    m_almacen = std::make_unique<TAlmacenClientesDat>(*m_dat);
}

// The file outlives the test, so its rows are deleted while the connection is still there. Then
// the objects go in reverse order of dependence, each before the one it refers to.
void TestClientes::cleanup() {
    qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM IMPORTADORES"));
    m_almacen.reset();
    m_dat.reset();
    m_entorno.reset();
}

void TestClientes::guardaCliente(const QString& rtn, const QString& nombre, const QString& registro,
                                 const QString& clave) {
    TDatosCliente c;
    c.RTN = rtn;
    c.Nombre = nombre;
    c.numRegImportador = registro;
    c.Clave = clave;
    m_dat->AgregaDatosCliente(c);
    // The data module reports a failed write to the environment, so that is where the test looks
    // to learn that the client was stored.
    QCOMPARE(m_entorno->errores(), QStringList());
}

// Follows one client through its whole life. The steps build on each other: the client added first
// is the one later found, changed and deleted, and the second one is there to be left over at the
// end.
void TestClientes::clienteAgregadoBuscadoModificadoYEliminado() {
    MessageScript guion;

    // Added: a new client typed into the editor appears at the top of the list, selected.
    {
        TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
        lista.show();
        QCOMPARE(lista.lvImportadores->topLevelItemCount(), 0);
        // Queued before the click on "Agregar", which does not return until the editor is closed.
        // The checks after that click therefore see the finished result.
        enModal([](QDialog* d) {
            auto* ed = qobject_cast<TfrmImportador*>(d);
            QVERIFY(ed);
            QCOMPARE(ed->ModoEdicion(), TfrmImportador::Modo::Nuevo);
            // Texts are typed in lower case on purpose: the editor turns them into capitals,
            // except the e-mail, which ends up in lower case.
            QTest::keyClicks(ed->edRTN, kRtn);
            QTest::keyClicks(ed->edRegistroImportador, QStringLiteral("reg-77"));
            QTest::keyClicks(ed->edNombre, QStringLiteral("importadora sol"));
            QTest::keyClicks(ed->edDireccion, QStringLiteral("barrio centro"));
            QTest::keyClicks(ed->edCiudad, QStringLiteral("tegucigalpa"));
            QTest::keyClicks(ed->edTelefono, QStringLiteral("2222-3333"));
            QTest::keyClicks(ed->edEmail, QStringLiteral("Ventas@Sol.HN"));
            // With no country chosen the label says "NO DEFINIDO"; picking a code must replace it
            // with the name from the catalog.
            QCOMPARE(ed->lblDescPais->text(), QStringLiteral("NO DEFINIDO"));
            ed->cbPais->SeleccionaCodigo(QStringLiteral("HN"));
            QCOMPARE(ed->lblDescPais->text(), QStringLiteral("HONDURAS"));
            ed->cbNivelComercial->SeleccionaCodigo(QStringLiteral("MA"));
            QCOMPARE(ed->lblDescNivelComercial->text(), QStringLiteral("MAYORISTA"));
            qbxtest::guardaCaptura(ed, QStringLiteral("frm_Importador"));
            QVERIFY(ed->btnAceptar->isEnabled());
            ed->btnAceptar->click();
            QCOMPARE(ed->result(), int(QDialog::Accepted));
        });
        lista.btnAgregar->click();
        QCOMPARE(columna(lista.lvImportadores, 0), QStringList{kRtn});
        QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("IMPORTADORA SOL"));
        QCOMPARE(textoSeleccionado(lista.lvImportadores, 1), QStringLiteral("REG-77"));
    }
    std::optional<TDatosCliente> guardado = m_almacen->BuscaDatosCliente(kRtn);
    QVERIFY(guardado);
    QCOMPARE(guardado->Nombre, QStringLiteral("IMPORTADORA SOL"));
    QCOMPARE(guardado->Direccion, QStringLiteral("BARRIO CENTRO"));
    QCOMPARE(guardado->Ciudad, QStringLiteral("TEGUCIGALPA"));
    QCOMPARE(guardado->Pais, QStringLiteral("HN"));
    QCOMPARE(guardado->NivelCom, QStringLiteral("MA"));
    // The free text for the level belongs to level "OT"; for any other, here "MA", it is stored
    // empty.
    QCOMPARE(guardado->ONivel, QString());
    QCOMPARE(guardado->Email, QStringLiteral("ventas@sol.hn"));
    QCOMPARE(guardado->Clave, QString());

    // Found by tax id: part of it, put in by the caller, selects the client when the list opens.
    guardaCliente(QStringLiteral("08011999000001"), QStringLiteral("AAA PRIMERO"));
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    // The text sits in the middle of 08019000123456, so the search is for a part and not for a
    // beginning. "AAA PRIMERO" sorts above that client, so selecting the first row would not pass.
    lista.edRUC->setText(QStringLiteral("9000123"));
    lista.show();
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 0), kRtn);
    QCOMPARE(lista.focusWidget(), lista.lvImportadores);
    QVERIFY(lista.btnModificar->isEnabled());
    QVERIFY(lista.btnEliminar->isEnabled());
    qbxtest::guardaCaptura(&lista, QStringLiteral("frm_BuscaImpoExpo"));

    // Opened and accepted without a change: nothing is stored, not even over a change made meanwhile.
    enModal([this](QDialog* d) {
        auto* ed = qobject_cast<TfrmImportador*>(d);
        QVERIFY(ed);
        QCOMPARE(ed->ModoEdicion(), TfrmImportador::Modo::Modifica);
        // The tax id identifies the client in the store, so it can't be edited once the client
        // exists.
        QVERIFY(ed->edRTN->isReadOnly());
        QCOMPARE(ed->edNombre->text(), QStringLiteral("IMPORTADORA SOL"));
        QCOMPARE(ed->cbPais->CodigoSeleccionado(), QStringLiteral("HN"));
        QCOMPARE(ed->lblDescNivelComercial->text(), QStringLiteral("MAYORISTA"));
        QCOMPARE(ed->focusWidget(), ed->edNombre);
        QVERIFY(!ed->Modificado());
        // Changes the city behind the open editor. If accepting wrote back the values loaded
        // earlier, "OTRA" would be lost; that it survives proves that nothing was stored.
        qbxtest::ejecuta(*m_dat, QStringLiteral("UPDATE IMPORTADORES SET CIUDAD = 'OTRA' WHERE RTN = '%1'").arg(kRtn));
        ed->btnAceptar->click();
        QCOMPARE(ed->result(), int(QDialog::Accepted));
    });
    lista.btnModificar->click();
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->Ciudad, QStringLiteral("OTRA"));

    // Changed: the new name reaches the store and the list row.
    enModal([](QDialog* d) {
        auto* ed = qobject_cast<TfrmImportador*>(d);
        QVERIFY(ed);
        ed->edNombre->clear();
        QTest::keyClicks(ed->edNombre, QStringLiteral("sol de oriente"));
        ed->edDireccion->clear();
        QTest::keyClicks(ed->edDireccion, QStringLiteral("col. kennedy"));
        ed->btnAceptar->click();
    });
    lista.btnModificar->click();
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("SOL DE ORIENTE"));
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->Nombre, QStringLiteral("SOL DE ORIENTE"));
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->Direccion, QStringLiteral("COL. KENNEDY"));

    // Deleted: "No" keeps it, "Yes" removes it from the store and the list.
    guion.answer(QMessageBox::No);
    lista.btnEliminar->click();
    QVERIFY(m_almacen->BuscaDatosCliente(kRtn));
    QCOMPARE(lista.lvImportadores->topLevelItemCount(), 2);
    guion.answer(QMessageBox::Yes);
    lista.btnEliminar->click();
    QCOMPARE(guion.shown().constLast().texto, QStringLiteral("¿Está seguro(a) de eliminar cliente?"));
    QCOMPARE(guion.shown().constLast().titulo, QStringLiteral("Confirmar"));
    QVERIFY(!m_almacen->BuscaDatosCliente(kRtn));
    QCOMPARE(columna(lista.lvImportadores, 0), QStringList{QStringLiteral("08011999000001")});
    // With the selected row gone nothing is selected, so the buttons that act on a client must go
    // off, even though one client is left in the list.
    QVERIFY(!lista.btnModificar->isEnabled());
    QVERIFY(!lista.btnEliminar->isEnabled());

    // The caller's pick: a double-click on a client ends the list with OK.
    clicDoble(lista.lvImportadores, lista.lvImportadores->topLevelItem(0));
    QCOMPARE(lista.result(), int(QDialog::Accepted));
    QCOMPARE(lista.RUCSeleccionado(), QStringLiteral("08011999000001"));
    QCOMPARE(lista.NombreSeleccionado(), QStringLiteral("AAA PRIMERO"));
}

// The tax id needs 14 characters and the name at least one, both counted without surrounding
// blanks.
void TestClientes::aceptarDelEditor_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("14 y nombre") << kRtn << "SOL" << true;
    QTest::newRow("13 caracteres") << kRtn.left(13) << "SOL" << false;
    // The field holds 14 characters, but the last is a blank and does not count, so the button
    // stays off.
    QTest::newRow("13 y un blanco") << kRtn.left(13) + QLatin1Char(' ') << "SOL" << false;
    QTest::newRow("nombre en blanco") << kRtn << "   " << false;
    QTest::newRow("sin RTN") << QString() << "SOL" << false;
}

void TestClientes::aceptarDelEditor() {
    QFETCH(QString, rtn);
    QFETCH(QString, nombre);
    QFETCH(bool, habilitado);
    // An empty tax id opens the editor for a new client; an existing one, as used in other tests,
    // opens it to modify that client.
    TfrmImportador ed(nullptr, QString(), *m_almacen, *m_refs);
    ed.show();
    QVERIFY(!ed.btnAceptar->isEnabled());
    QTest::keyClicks(ed.edRTN, rtn);
    QTest::keyClicks(ed.edNombre, nombre);
    QCOMPARE(ed.btnAceptar->isEnabled(), habilitado);
}

void TestClientes::editorNuevoRechazaRTNExistente() {
    guardaCliente(kRtn, QStringLiteral("EXISTENTE"));
    MessageScript guion;
    TfrmImportador ed(nullptr, QString(), *m_almacen, *m_refs);
    ed.show();
    QTest::keyClicks(ed.edRTN, kRtn);
    QTest::keyClicks(ed.edNombre, QStringLiteral("OTRO NOMBRE"));
    // The tax id is looked up on accepting, not while typing. A duplicate keeps the editor open
    // with what was typed and leaves the stored client as it was, here with the name "EXISTENTE".
    ed.btnAceptar->click();
    QVERIFY(ed.isVisible());
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().constFirst().texto, QStringLiteral("RTN Ya existe como cliente."));
    QCOMPARE(guion.shown().constFirst().titulo, QStringLiteral("ERROR"));
    QCOMPARE(guion.shown().constFirst().icono, QMessageBox::Critical);
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->Nombre, QStringLiteral("EXISTENTE"));
}

void TestClientes::nivelOtroMuestraSuTexto() {
    TfrmImportador ed(nullptr, QString(), *m_almacen, *m_refs);
    // The visibility checks below need a shown window, since children of a hidden one always
    // report false.
    ed.show();
    QCOMPARE(ed.cbNivelComercial->currentIndex(), 0);
    QCOMPARE(ed.cbNivelComercial->count(), 10);
    QVERIFY(!ed.edNivelComercial->isVisible());
    QTest::keyClicks(ed.edRTN, kRtn);
    QTest::keyClicks(ed.edNombre, QStringLiteral("SOL"));

    // Code "OT" swaps the description label for a field to type in and moves the focus there, so
    // the clerk can go on typing.
    ed.cbNivelComercial->SeleccionaCodigo(QStringLiteral("OT"));
    QVERIFY(ed.edNivelComercial->isVisible());
    QVERIFY(!ed.lblDescNivelComercial->isVisible());
    QCOMPARE(ed.focusWidget(), ed.edNivelComercial);
    QTest::keyClicks(ed.edNivelComercial, QStringLiteral("ferreteria"));
    QCOMPARE(ed.ObtieneCliente().ONivel, QStringLiteral("FERRETERIA"));

    // Another level hides the text, which is then not stored.
    ed.cbNivelComercial->SeleccionaCodigo(QStringLiteral("VE"));
    // "FERRETERIA" was typed before the level changed. Hiding the field has to keep it out of what
    // is stored, which is why the store is read back further down.
    QVERIFY(!ed.edNivelComercial->isVisible());
    QCOMPARE(ed.lblDescNivelComercial->text(), QStringLiteral("VENDEDOR"));
    ed.btnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->NivelCom, QStringLiteral("VE"));
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->ONivel, QString());

    // A stored "OT" opens with its text shown.
    TDatosCliente c = *m_almacen->BuscaDatosCliente(kRtn);
    c.NivelCom = QStringLiteral("OT");
    c.ONivel = QStringLiteral("BODEGA");
    // The tax id is already stored, so this replaces that client instead of adding a second one.
    QVERIFY(m_almacen->AgregaDatosCliente(c));
    TfrmImportador modifica(nullptr, kRtn, *m_almacen, *m_refs);
    modifica.show();
    QVERIFY(modifica.edNivelComercial->isVisible());
    QCOMPARE(modifica.edNivelComercial->text(), QStringLiteral("BODEGA"));
    QCOMPARE(modifica.ObtieneCliente().ONivel, QStringLiteral("BODEGA"));
}

// A saved password opens in the editor masked. Emptying the field gives "-1" and not an empty
// text, and this mark makes the store forget the old one: it reads back empty.
void TestClientes::claveEnBlancoOlvidaLaGuardada() {
    guardaCliente(kRtn, QStringLiteral("SOL"), QString(), QStringLiteral("secreto"));
    TfrmImportador ed(nullptr, kRtn, *m_almacen, *m_refs);
    QCOMPARE(ed.edClavePECH->text(), QStringLiteral("secreto"));
    QCOMPARE(ed.edClavePECH->echoMode(), QLineEdit::Password);
    ed.edClavePECH->clear();
    QCOMPARE(ed.ObtieneCliente().Clave, QStringLiteral("-1"));
    ed.btnAceptar->click();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    QCOMPARE(m_almacen->BuscaDatosCliente(kRtn)->Clave, QString());
}

void TestClientes::clienteQueNoSePudoGuardarNoSeLista() {
    // A table the store cannot write to: the editor stays open and the list gets no row.
    qbxtest::ejecuta(*m_dat, QStringLiteral("ALTER TABLE IMPORTADORES ADD CHECK (CIUDAD <> 'NINGUNA')"));
    MessageScript guion;
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.show();
    // Taken by reference, which works because the function given to enModal runs during the click
    // below, while this variable still exists.
    bool abierto = false;
    enModal([&abierto](QDialog* d) {
        auto* ed = qobject_cast<TfrmImportador*>(d);
        QVERIFY(ed);
        QTest::keyClicks(ed->edRTN, kRtn);
        QTest::keyClicks(ed->edNombre, QStringLiteral("SOL"));
        QTest::keyClicks(ed->edCiudad, QStringLiteral("NINGUNA"));
        ed->btnAceptar->click();
        // Must be noted inside the function: enModal closes an editor that is still open right
        // afterwards, so later it would be too late to tell.
        abierto = ed->isVisible();
    });
    lista.btnAgregar->click();
    QVERIFY(abierto);
    QCOMPARE(lista.lvImportadores->topLevelItemCount(), 0);
    QVERIFY(!m_almacen->BuscaDatosCliente(kRtn));
    // The refused write is reported once to the environment; the list and the store must show no
    // trace of the client.
    QCOMPARE(m_entorno->errores().size(), 1);
    qbxtest::ejecuta(*m_dat, QStringLiteral("DELETE FROM IMPORTADORES"));
}

// Names sort without regard to case, so the lower-case "azul" comes before "BANCO". Of the six
// clients stored five are listed, and the names filled in for blank ones take part in the sorting
// like the rest.
void TestClientes::listaClientesNombresYOrden() {
    guardaCliente(QStringLiteral("08011999000009"), QStringLiteral("CASA"));
    guardaCliente(QStringLiteral("08011999000007"), QStringLiteral("azul"));
    guardaCliente(QStringLiteral("08011999000008"), QStringLiteral("BANCO"));
    // Blank names: the register's name of class "IMEX", or "NO DEFINIDO"; a blank tax id is not listed.
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('08011999000002', ' ')"));
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('08011999999999', '')"));
    qbxtest::ejecuta(*m_dat, QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES (' ', 'SIN RTN')"));

    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.show();
    const QStringList ascendente = {QStringLiteral("azul"), QStringLiteral("BANCO"), QStringLiteral("CAFE DEL VALLE"),
                                    QStringLiteral("CASA"), QStringLiteral("NO DEFINIDO")};
    QCOMPARE(columna(lista.lvImportadores, 2), ascendente);

    // The list is already sorted by name, so a click on that column reverses it.
    clicColumna(lista.lvImportadores, 2);
    QStringList descendente = ascendente;
    std::reverse(descendente.begin(), descendente.end());
    QCOMPARE(columna(lista.lvImportadores, 2), descendente);

    // Changing to another column starts in ascending order, whatever the direction was before; the
    // second click reverses it.
    clicColumna(lista.lvImportadores, 0);
    QCOMPARE(columna(lista.lvImportadores, 0),
             (QStringList{QStringLiteral("08011999000002"), QStringLiteral("08011999000007"),
                          QStringLiteral("08011999000008"), QStringLiteral("08011999000009"),
                          QStringLiteral("08011999999999")}));
    clicColumna(lista.lvImportadores, 0);
    QCOMPARE(columna(lista.lvImportadores, 0).constFirst(), QStringLiteral("08011999999999"));
}

void TestClientes::buscarClienteEnLaLista() {
    guardaCliente(QStringLiteral("08011999000001"), QStringLiteral("CAFE NORTE"));
    guardaCliente(QStringLiteral("08011999000002"), QStringLiteral("BANCO"));
    guardaCliente(QStringLiteral("08011999000003"), QStringLiteral("CAFE SUR"));
    MessageScript guion;
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.show();
    // Order by name: BANCO, CAFE NORTE, CAFE SUR.
    const auto busca = [&lista](const QString& texto, const QString& previo) {
        enModal([texto, previo](QDialog* d) {
            auto* entrada = qobject_cast<TfrmEzInputStr*>(d);
            QVERIFY(entrada);
            QCOMPARE(entrada->windowTitle(),
                     QStringLiteral("Digite el nombre o parte del nombre del cliente a buscar"));
            QCOMPARE(entrada->lblValueName->text(), QStringLiteral("Nombre cliente"));
            QCOMPARE(entrada->edStr->maxLength(), 50);
            QCOMPARE(entrada->edStr->text(), previo);
            entrada->edStr->clear();
            QTest::keyClicks(entrada->edStr, texto);
            entrada->btnAceptar->click();
        });
        lista.btnBuscar->click();
    };
    // The first search has no earlier text to offer. "cafe" then comes back as "CAFE" in the next
    // window, so the text is kept in capitals.
    busca(QStringLiteral("cafe"), QString());
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("CAFE NORTE"));
    // The search goes on from the row after the selected one, so repeating the same text moves
    // from "CAFE NORTE" to "CAFE SUR".
    busca(QStringLiteral("CAFE"), QStringLiteral("CAFE"));
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("CAFE SUR"));
    busca(QStringLiteral("CAFE"), QStringLiteral("CAFE"));
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("CAFE NORTE")); // round to the start
    QCOMPARE(guion.shown().size(), 0);

    // Only the selected row holds the text: it is not tested.
    busca(QStringLiteral("NORTE"), QStringLiteral("CAFE"));
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().constFirst().texto, QStringLiteral("No se encontró ningún cliente."));
    QCOMPARE(guion.shown().constFirst().titulo, QStringLiteral("ERROR"));
    // A search that finds nothing leaves the selection where it was.
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 2), QStringLiteral("CAFE NORTE"));
}

void TestClientes::busquedaDelRegistro() {
    MessageScript guion;
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.show();
    lista.pcPaginas->setCurrentWidget(lista.tabRTNS);

    // Two letters are too few to search by name; the third, typed next, turns the button on.
    QTest::keyClicks(lista.edNombre, QStringLiteral("ma"));
    QVERIFY(!lista.btnBuscarNom->isEnabled());
    QTest::keyClicks(lista.edNombre, QStringLiteral("y"));
    QVERIFY(lista.btnBuscarNom->isEnabled());
    QCOMPARE(lista.edNombre->text(), QStringLiteral("MAY"));

    // Every word must be in the name; words of fewer than three letters are not looked for.
    lista.edNombre->setText(QStringLiteral("MAYA"));
    lista.btnBuscarNom->click();
    QCOMPARE(lista.lvNombres->topLevelItemCount(), 2);
    QCOMPARE(lista.focusWidget(), lista.lvNombres);
    // "EL" has two letters and is skipped, so CAFE and MAYA are looked for in any order and
    // position. Of the two MAYA companies one has both. Its name is shown with the blanks it has
    // in the register.
    lista.edNombre->setText(QStringLiteral("EL CAFE MAYA"));
    lista.btnBuscarNom->click();
    QCOMPARE(columna(lista.lvNombres, 1), QStringList{QStringLiteral(" CAFE EL MAYA ")});
    // The address is kept as data on the first column, apart from the name shown in the second
    // one.
    QCOMPARE(lista.lvNombres->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("BARRIO ABAJO"));
    QCOMPARE(guion.shown().size(), 0);
    lista.edNombre->setText(QStringLiteral("INEXISTENTE"));
    lista.btnBuscarNom->click();
    QCOMPARE(lista.lvNombres->topLevelItemCount(), 0);
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().constFirst().texto, QStringLiteral("No hay registros que cumplan con los criterios"));

    // Tax id: "Buscar" with any text, "Buscar DUXEL" only with all 14 characters.
    QVERIFY(!lista.btnBuscarRUC->isEnabled());
    // Thirteen characters: a search by part of a tax id is allowed, a download is not, since that
    // needs the full 14.
    QTest::keyClicks(lista.edRUC, QStringLiteral("0801199900000"));
    QVERIFY(lista.btnBuscarRUC->isEnabled());
    QVERIFY(!lista.btnReplicarRTN->isEnabled());
    QTest::keyClicks(lista.edRUC, QStringLiteral("1"));
    QVERIFY(lista.btnReplicarRTN->isEnabled());
    lista.btnBuscarRUC->click();
    // One tax id can have several rows in the register, and an exact search lists them all.
    QCOMPARE(columna(lista.lvNombres, 0),
             (QStringList{QStringLiteral("08011999000001"), QStringLiteral("08011999000001")}));
    // Blanks alone count as an empty field for both buttons.
    lista.edRUC->setText(QStringLiteral("   "));
    QVERIFY(!lista.btnBuscarRUC->isEnabled());
    QVERIFY(!lista.btnReplicarRTN->isEnabled());
}

void TestClientes::busquedaPorRTNLimitada() {
    const QList<qbx::clientes::TFilaSociedad> prefijo =
        qbx::clientes::BuscaSociedadesPorRTN(*m_refs, QStringLiteral("0801200"));
    // At least 105 companies have this prefix, more than the limit. One row above the maximum
    // comes back, which is enough to tell that there were more without reading them all.
    QCOMPARE(prefijo.size(), qbx::clientes::kMaxFilasPorRTN + 1);
    // Fourteen characters look for that tax id only, never as a prefix.
    QCOMPARE(qbx::clientes::BuscaSociedadesPorRTN(*m_refs, QStringLiteral("08012000000001")).size(), 1);
    // Thirteen characters are still a prefix: "0801200000000" plus one more digit covers the ids
    // ending in 0 to 9, ten rows.
    QCOMPARE(qbx::clientes::BuscaSociedadesPorRTN(*m_refs, QStringLiteral("0801200000000")).size(), 10);
    QVERIFY(!m_refs->ActiveTransaction());
}

// This tax id is stored as a client under another name and with a registration. In this mode the
// pick comes from the register all the same: its own name is returned, and the registration stays
// empty.
void TestClientes::soloRTNDevuelveLaSociedad() {
    guardaCliente(QStringLiteral("08011999000002"), QStringLiteral("YA ES CLIENTE"), QStringLiteral("R-1"));
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.SetListaSoloRTN();
    lista.show();
    QVERIFY(!lista.pcPaginas->isTabVisible(lista.pcPaginas->indexOf(lista.tabClientes)));
    QCOMPARE(lista.pcPaginas->currentWidget(), lista.tabRTNS);
    QCOMPARE(lista.lblPieRTNS->text(), QStringLiteral("Doble clic para seleccionar RTN"));
    QCOMPARE(lista.lvNombres->toolTip(), QStringLiteral("Doble clic para seleccionar RTN"));
    QTest::keyClicks(lista.edRUC, QStringLiteral("08011999000002"));
    lista.btnBuscarRUC->click();
    // The row found is not a choice yet; the tax id is returned after the double click.
    QCOMPARE(lista.RUCSeleccionado(), QString());
    clicDoble(lista.lvNombres, lista.lvNombres->topLevelItem(0));
    QCOMPARE(lista.result(), int(QDialog::Accepted));
    QCOMPARE(lista.RUCSeleccionado(), QStringLiteral("08011999000002"));
    QCOMPARE(lista.NombreSeleccionado(), QStringLiteral("CAFE DEL VALLE"));
    QCOMPARE(lista.REGSeleccionado(), QString());
}

void TestClientes::sociedadSeAgregaComoCliente() {
    MessageScript guion;
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, m_replica);
    lista.show();
    lista.pcPaginas->setCurrentWidget(lista.tabRTNS);
    QTest::keyClicks(lista.edRUC, QStringLiteral("08011999000002"));
    lista.btnBuscarRUC->click();
    QCOMPARE(lista.lvNombres->topLevelItemCount(), 1);

    enModal([](QDialog* d) {
        auto* ed = qobject_cast<TfrmImportador*>(d);
        QVERIFY(ed);
        QCOMPARE(ed->ModoEdicion(), TfrmImportador::Modo::Nuevo);
        QCOMPARE(ed->edRTN->text(), QStringLiteral("08011999000002"));
        // The tax id comes from the register, so it is locked even though this is a new client,
        // and the focus starts on the name.
        QVERIFY(ed->edRTN->isReadOnly());
        QCOMPARE(ed->edNombre->text(), QStringLiteral("CAFE DEL VALLE"));
        QCOMPARE(ed->edDireccion->text(), QStringLiteral("COLONIA"));
        QCOMPARE(ed->focusWidget(), ed->edNombre);
        QTest::keyClicks(ed->edRegistroImportador, QStringLiteral("R-9"));
        ed->btnAceptar->click();
    });
    clicDoble(lista.lvNombres, lista.lvNombres->topLevelItem(0));
    // After saving, the list goes to the clients page with the new client selected. It stays open,
    // as the double click here adds a client instead of choosing one.
    QCOMPARE(lista.pcPaginas->currentWidget(), lista.tabClientes);
    QCOMPARE(textoSeleccionado(lista.lvImportadores, 0), QStringLiteral("08011999000002"));
    QCOMPARE(lista.REGSeleccionado(), QStringLiteral("R-9"));
    QCOMPARE(m_almacen->BuscaDatosCliente(QStringLiteral("08011999000002"))->numRegImportador, QStringLiteral("R-9"));
    QVERIFY(lista.isVisible());

    // The same company again is refused.
    lista.pcPaginas->setCurrentWidget(lista.tabRTNS);
    // No editor opens this time, so no enModal is queued: the client is refused before that, with
    // a message that the script takes.
    clicDoble(lista.lvNombres, lista.lvNombres->topLevelItem(0));
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().constFirst().texto, QStringLiteral("RTN ya existe en la base de clientes"));
    QCOMPARE(guion.shown().constFirst().titulo, QStringLiteral("ERROR"));
    QCOMPARE(guion.shown().constFirst().icono, QMessageBox::Question);
    QCOMPARE(lista.lvImportadores->topLevelItemCount(), 1);
}

// An existing client is found before the download, hence 0 calls. Among those that do call,
// cancelling is silent, a failure shows its own text, and just a finished download leaves a row in
// the list.
void TestClientes::buscarDuxel_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("llamadas");
    QTest::addColumn<int>("filas");
    QTest::newRow("ya es cliente") << "cliente"
                                   << "RTN ya existe en base de clientes." << 0 << 0;
    QTest::newRow("no existe en el servicio") << "cero"
                                              << "RTN no existe en base de datos DUXEL." << 1 << 0;
    QTest::newRow("cancelada") << "cancelada"
                               << "" << 1 << 0;
    QTest::newRow("falla la ventana") << "error"
                                      << "sin conexión" << 1 << 0;
    QTest::newRow("descargada") << "descargada"
                                << "" << 1 << 1;
}

void TestClientes::buscarDuxel() {
    QFETCH(QString, caso);
    QFETCH(QString, mensaje);
    QFETCH(int, llamadas);
    QFETCH(int, filas);
    const QString rtn = QStringLiteral("08019999000077");
    if (caso == QLatin1String("cliente"))
        guardaCliente(rtn, QStringLiteral("CLIENTE"));
    // Has to exist before the click: the dialog hands the tax id to the download through this
    // module's filter.
    TdmGlobales globales;
    ReplicaPrueba replica;
    replica.respuesta = [&]() -> TResultadoReplica {
        if (caso == QLatin1String("error"))
            throw qbx::Error(QStringLiteral("sin conexión"));
        if (caso == QLatin1String("cancelada"))
            return {true, 0};
        if (caso == QLatin1String("cero"))
            return {false, 0};
        // The row goes into the catalog before the download returns, because the dialog searches
        // the register again right after it. Number 900 lies outside the range 100 to 204 used for
        // the bulk rows.
        m_fixture.runSql(m_catalogo, QStringLiteral("INSERT INTO SOC (NROID, NSOCIMM, LSOCNOM, LSOCADR, ISOCEXPORG) "
                                                    "VALUES (900, '%1', 'DESCARGADA', 'LEJOS', 'IMEX');")
                                         .arg(rtn));
        return {false, 1};
    };
    MessageScript guion;
    TfrmBuscaImpoExpo lista(nullptr, *m_almacen, *m_refs, replica);
    lista.show();
    lista.pcPaginas->setCurrentWidget(lista.tabRTNS);
    QTest::keyClicks(lista.edRUC, rtn);
    lista.btnReplicarRTN->click();

    QCOMPARE(replica.llamadas, llamadas);
    if (llamadas > 0) {
        QCOMPARE(replica.tablas, QStringList{QStringLiteral("SOC")});
        QCOMPARE(replica.nombres, QStringList{QStringLiteral("Exportador/Importador especifico")});
        QCOMPARE(replica.filtroDuranteDescarga, rtn);
    }
    // The filter must be blank again in each case, also when the download threw; otherwise it
    // would narrow whatever reads it next.
    QCOMPARE(globales.Filtro1, QString());
    QCOMPARE(guion.shown().size(), mensaje.isEmpty() ? 0 : 1);
    if (!mensaje.isEmpty()) {
        QCOMPARE(guion.shown().constFirst().texto, mensaje);
        QCOMPARE(guion.shown().constFirst().titulo, QStringLiteral("ERROR"));
    }
    QCOMPARE(lista.lvNombres->topLevelItemCount(), filas);
    if (filas > 0) {
        QCOMPARE(lista.lvNombres->topLevelItem(0)->text(1), QStringLiteral("DESCARGADA"));
        // The catalog is shared by the whole run, so the company is taken out again.
        m_fixture.runSql(m_catalogo, QStringLiteral("DELETE FROM SOC WHERE NROID = 900;"));
    }
}

// Creates the QApplication and runs the test functions. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestClientes)
#include "test_clientes.moc"
