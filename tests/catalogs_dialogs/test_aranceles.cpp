// The tariff search driven as a clerk would, on a small real catalog: the button rules, the word
// and code searches, the taxes and description of a row, the data service's classification
// counts, the download of a code, and how the dialog ends.

#include "captura_dialogo.h"
#include "catalog_fixture.h"
#include "frm_BuscaArancel.h"
#include "qbx_busquedaarancel_servicio.h"
#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_mensajes.h"
#include "qbx_replicatablas.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <functional>

using namespace qbxtest;
using namespace qbx::aranceles;

namespace {

// Beside the shared catalog fixture: a position whose code extends a full one, a description
// longer than the list shows, and the names of the tax concepts.
const char* const kMasArancel = R"(
INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES ('2203.00.00.00.009', 'CERVEZA ARTESANAL DE MALTA', 8, 'L');
INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES ('8471.30.00.00.00', 'MAQUINAS AUTOMATICAS PARA TRATAMIENTO O PROCESAMIENTO DE DATOS, PORTATILES, DE PESO INFERIOR O IGUAL A 10 KG', 9, 'U');
INSERT INTO TRI (CTRICOD, CTRIDESC) VALUES ('DAI', 'DERECHOS ARANCELARIOS A LA IMPORTACION');
INSERT INTO TRI (CTRICOD, CTRIDESC) VALUES ('ISV', 'IMPUESTO SOBRE VENTAS');
INSERT INTO TRI (CTRICOD, CTRIDESC) VALUES ('SEL', 'SELECTIVO AL CONSUMO');
)";

// Plays both services the dialog is given: tests pass the same object as the classification
// service and as the download window. Each call becomes one text line with its arguments parted by
// bars, kept in one list in call order, so a test can compare names, arguments and count at once.
// Replies are set beforehand; nothing is worked out here.
class ServicioFalso : public IServicioArancel, public IReplicaTablas {
public:
    // Returned unchanged by each search: the answer text and the seconds it took. {text, 7} makes
    // the dialog's heading end in 00:00:07.
    TRespuestaArancelQORVA respuesta;
    // Whether the download was cancelled, then how many records it stored. The default value acts
    // as a download that ran to its end and stored nothing.
    TResultadoReplica replica;
    // Runs inside the download, before it returns, so rows it writes are already in the catalog
    // when the dialog looks for them. Left empty, nothing is written.
    std::function<void()> alReplicar;
    QString falla; // the download window cannot run: it throws this text
    QStringList llamadas;

    // The call is logged before the owner is checked. The owner has to be the search dialog
    // itself; Q_ASSERT tests that in debug builds and is dropped when assertions are off.
    TRespuestaArancelQORVA BuscaArancelQORVA(QWidget* AOwner, const QString& APosArancel, const QString& ATexto,
                                             bool AContarRegistros) override {
        // An empty argument keeps its place between the bars: a search by words gives
        // "BuscaArancelQORVA||CABALLOS DE CARRERA|contar", one by code
        // "BuscaArancelQORVA|4819.10||contar".
        llamadas << QStringList{QStringLiteral("BuscaArancelQORVA"), APosArancel, ATexto,
                                AContarRegistros ? QStringLiteral("contar") : QStringLiteral("sin contar")}
                        .join(u'|');
        Q_ASSERT(qobject_cast<TfrmBusquedaArancel*>(AOwner));
        return respuesta;
    }
    // The order matters: the call is logged first, so one that fails still counts, and the failure
    // is thrown before alReplicar, so a failed download stores nothing.
    TResultadoReplica Replica(QWidget*, const QStringList& AListaTablas, const QStringList& ANombreTablas,
                              const QStringList& AFiltros, bool AShowMessage) override {
        // The three lists are joined with commas inside their own field, as in
        // "ReplicaTablas|KESP|Arancel|3004|avisa".
        llamadas << QStringList{QStringLiteral("ReplicaTablas"), AListaTablas.join(u','), ANombreTablas.join(u','),
                                AFiltros.join(u','), AShowMessage ? QStringLiteral("avisa") : QStringLiteral("calla")}
                        .join(u'|');
        if (!falla.isEmpty())
            throw qbx::Error(falla);
        // Calling an empty std::function throws std::bad_function_call, so the hook is tested
        // first.
        if (alReplicar)
            alReplicar();
        return replica;
    }
};

// Rows as "code|share|description shown".
QStringList filas(const QTreeWidget* lista) {
    QStringList out;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* f = lista->topLevelItem(i);
        out << f->text(0) + u'|' + f->text(1) + u'|' + f->text(2);
    }
    return out;
}

// Codes from top to bottom as shown, so comparing them with a list checks the order of the rows as
// well as which ones are there.
QStringList codigos(const QTreeWidget* lista) {
    QStringList out;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        out << lista->topLevelItem(i)->text(0);
    return out;
}

// Joins title and text with a bar, so one comparison covers both and also proves that no further
// message appeared.
QStringList textos(const QList<qbx::MensajeMostrado>& mostrados) {
    QStringList out;
    for (const qbx::MensajeMostrado& m : mostrados)
        out << m.titulo + u'|' + m.texto;
    return out;
}

// Exact match on the code column, so "0101.21" does not pick the row "0101.21.00.00.00". Gives
// null when no row has the code, which callers must check before using it.
QTreeWidgetItem* filaDeCodigo(QTreeWidget* lista, const QString& codigo) {
    const QList<QTreeWidgetItem*> encontradas = lista->findItems(codigo, Qt::MatchExactly, 0);
    return encontradas.isEmpty() ? nullptr : encontradas.constFirst();
}

// The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the tree
// itself. The row must be laid out and on screen; callers wait for the window first. The single
// click comes first, as it would from a mouse.
void dobleClic(QTreeWidget* lista, QTreeWidgetItem* fila) {
    const QPoint punto = lista->visualItemRect(fila).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
}

// Types the text as the clerk would; characters outside ASCII go one by one.
void escribe(QLineEdit* campo, const QString& texto) {
    // Clearing first makes a second call replace the text instead of adding to it.
    campo->clear();
    // The field inserts the text carried by the event, so the key code need not be known. One
    // event per character also makes the dialog apply its button rules after each letter, as in
    // real typing.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Written as title, bar and text, the form that textos() returns.
const QString kSinRegistros = QStringLiteral("ERROR|No hay registros que cumplan con los criterios");

} // namespace

// All tests share one catalog and one connection, while each builds its own dialog. Qt Test runs
// initTestCase once, and init and cleanup around each data row. Rows added to the catalog by a
// test stay there for those that follow.
class TestAranceles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void estadoInicial();
    void habilitaBotones_data();
    void habilitaBotones();
    void busquedaPorPalabras_data();
    void busquedaPorPalabras();
    void sinPalabrasConservaFilas();
    void busquedaPorCodigo_data();
    void busquedaPorCodigo();
    void filaMuestraDescripcionEImpuestos();
    void terminaConDobleClicOCierre_data();
    void terminaConDobleClicOCierre();
    void clasificacionesDelServicio_data();
    void clasificacionesDelServicio();
    void terminosUsadosDeUnCodigo();
    void actualizaUnCodigo_data();
    void actualizaUnCodigo();
    void sinServicioNoHayRespuesta();
    void ventanaDeDescargaQueNoCorre();
    void captura();

private:
    // Declared before m_ref, so it is destroyed after it: the connection goes away while the
    // fixture that opened it still exists.
    std::unique_ptr<CatalogFixture> m_fx;
    // What createCatalog returned for the catalog; kept because the download test writes to it
    // again later.
    QString m_catalogo;
    std::unique_ptr<TdmReferencias> m_ref;
    // Lives through the whole run, so init must wipe its replies and its log or one test would see
    // the calls of another.
    ServicioFalso m_servicio;
};

// The extra rows go in before the connection is opened. Comparing the creation error with an empty
// string, instead of just testing for it, puts its text in the report; a failure here keeps the
// tests from running.
void TestAranceles::initTestCase() {
    m_fx = std::make_unique<CatalogFixture>();
    m_catalogo = m_fx->createCatalog(QStringLiteral("aranceles.fdb"), {QStringLiteral("catalogo.sql")});
    m_fx->runSql(m_catalogo, QString::fromUtf8(kMasArancel));
    m_ref = m_fx->open(m_catalogo);
    QCOMPARE(m_ref->ErrorCreacion(), QString());
}

// Puts the fake service back to "answers nothing, downloads nothing, does not fail". It also runs
// between the rows of a data-driven test.
void TestAranceles::init() {
    m_servicio.respuesta = {};
    m_servicio.replica = {};
    m_servicio.alReplicar = nullptr;
    m_servicio.falla.clear();
    m_servicio.llamadas.clear();
}

// Runs after a failed test too. The number format is global and one test switches it to a decimal
// comma, which would otherwise leak into the next. By now the test's dialog is gone, so a
// transaction still active on the shared connection was left open by it.
void TestAranceles::cleanup() {
    qbx::setFormatSettings(qbx::FormatSettings());
    QVERIFY(!m_ref->ActiveTransaction());
}

void TestAranceles::estadoInicial() {
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.show();
    // Focus and visibility mean something only once the window is up: isVisible() is false for any
    // child of a hidden window, so the checks on the two hidden buttons would pass without proving
    // anything.
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Busqueda en Arancel"));
    QCOMPARE(QApplication::focusWidget(), dialogo.edNombre);
    QVERIFY(dialogo.btnBuscarQORVA->isDefault());
    for (QPushButton* b :
         {dialogo.btnBuscarNom, dialogo.btnBuscarQORVA, dialogo.btnBuscarCodigo, dialogo.btnActualizar})
        QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    QVERIFY(!dialogo.btnBuscarCodigoQORVA->isVisible());
    QVERIFY(!dialogo.btnReplicar->isVisible());
    QCOMPARE(dialogo.GetSelected(), QString());

    // An item editor puts the item's code in before showing the dialog.
    TfrmBusquedaArancel desdeItem(*m_ref, m_servicio, m_servicio);
    // setText() emits textChanged but not textEdited, so this also shows that the button rules
    // hold for text put in by code. Sixteen characters are enough for both the search and the
    // download.
    desdeItem.edCodigo->setText(QStringLiteral("0101.21.00.00.00"));
    QVERIFY(desdeItem.btnBuscarCodigo->isEnabled());
    QVERIFY(desdeItem.btnActualizar->isEnabled());
}

// Lengths count after trimming: a search needs 3 characters, the download of a code needs 4. The
// description rows carry false in the last column just to fill it, since that branch does not
// compare it.
void TestAranceles::habilitaBotones_data() {
    QTest::addColumn<bool>("porCodigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("buscar");
    QTest::addColumn<bool>("actualizar");
    QTest::newRow("descripción de 2 letras") << false << "ab" << false << false;
    QTest::newRow("descripción de 3 letras") << false << "abc" << true << false;
    // Six characters typed, two left after trimming, so the search stays off.
    QTest::newRow("blancos no cuentan") << false << "  ab  " << false << false;
    QTest::newRow("código vacío") << true << "" << false << false;
    QTest::newRow("código de blancos") << true << "   " << false << false;
    QTest::newRow("código de 3") << true << "010" << true << false;
    // Five characters typed, three left after trimming: enough to search, one short of the
    // download.
    QTest::newRow("código de 3 entre blancos") << true << " 010 " << true << false;
    QTest::newRow("código de 4") << true << "0101" << true << true;
}

void TestAranceles::habilitaBotones() {
    QFETCH(bool, porCodigo);
    QFETCH(QString, texto);
    QFETCH(bool, buscar);
    QFETCH(bool, actualizar);
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    if (porCodigo) {
        // A longer code is typed first, which turns the buttons on. A "disabled" result then
        // proves that they were switched off again, not merely that they started that way.
        escribe(dialogo.edCodigo, QStringLiteral("01010"));
        escribe(dialogo.edCodigo, texto);
        QCOMPARE(dialogo.btnBuscarCodigo->isEnabled(), buscar);
        // This button is hidden from the clerk, yet it has to follow the same rule as the visible
        // search by code.
        QCOMPARE(dialogo.btnBuscarCodigoQORVA->isEnabled(), buscar);
        QCOMPARE(dialogo.btnActualizar->isEnabled(), actualizar);
    } else {
        escribe(dialogo.edNombre, QStringLiteral("caballo"));
        escribe(dialogo.edNombre, texto);
        QCOMPARE(dialogo.btnBuscarNom->isEnabled(), buscar);
        QCOMPARE(dialogo.btnBuscarQORVA->isEnabled(), buscar);
    }
}

// The expected codes are in the order the list must show them. An empty list also means that the
// "no records" message is expected.
void TestAranceles::busquedaPorPalabras_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("una palabra, en orden de código") << "caballos" << QStringList{"0101.21", "0101.21.00.00.00"};
    QTest::newRow("todas las palabras, en cualquier orden")
        << "reproductores caballos" << QStringList{"0101.21.00.00.00"};
    // The comma is dropped and "de" is too short to count, so CERVEZA and MALTA are both required.
    // They need not be adjacent: "CERVEZA ARTESANAL DE MALTA" is found too.
    QTest::newRow("signos y palabras cortas no cuentan")
        << "cerveza, de malta" << QStringList{"2203.00.00.00.00", "2203.00.00.00.009"};
    // The catalog has "VEHICULOS DE TURISMO" without the accent, so the accent must be taken off
    // the typed word before comparing.
    QTest::newRow("acentos") << "VEHÍCULOS" << QStringList{"8703.23.90.00.00"};
    // Seven characters turn the button on, but no word reaches three letters. With no rows in the
    // list from before, the clerk gets the "no records" message.
    QTest::newRow("nada que buscar") << "de la y" << QStringList{};
    QTest::newRow("sin coincidencias") << "jirafas" << QStringList{};
    // With quotes and the equals sign turned into blanks, what remains is CABALLOS, OR, A and A.
    // Just the first is long enough, so the result equals that of the first row.
    QTest::newRow("comillas quedan en blanco") << "caballos' OR 'A'='A" << QStringList{"0101.21", "0101.21.00.00.00"};
}

void TestAranceles::busquedaPorPalabras() {
    QFETCH(QString, texto);
    QFETCH(QStringList, esperados);
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.show();
    escribe(dialogo.edNombre, texto);
    // A click on a disabled button does nothing, which would look the same as a search without
    // results, so the button is checked first.
    QVERIFY(dialogo.btnBuscarNom->isEnabled());
    QTest::mouseClick(dialogo.btnBuscarNom, Qt::LeftButton);

    QCOMPARE(codigos(dialogo.lvNombres), esperados);
    QCOMPARE(textos(guion.shown()), esperados.isEmpty() ? QStringList{kSinRegistros} : QStringList{});
    // Focus moves to the list when there are rows to choose from; for an empty result nothing is
    // asserted about it.
    if (!esperados.isEmpty())
        QCOMPARE(QApplication::focusWidget(), dialogo.lvNombres);
    QCOMPARE(dialogo.lvNombres->headerItem()->text(2), QStringLiteral("Descripción(DUXEL)"));
    // The search by words is answered from the local catalog, so the service must not be called at
    // all.
    QCOMPARE(m_servicio.llamadas, QStringList{});
}

// "DE LA" is five characters, enough for the button, but holds no word of three letters. With rows
// already in the list the search then changes nothing: the two earlier rows stay and no message
// comes up, unlike the same case on an empty list.
void TestAranceles::sinPalabrasConservaFilas() {
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    escribe(dialogo.edNombre, QStringLiteral("CABALLOS"));
    dialogo.btnBuscarNom->click();
    QCOMPARE(dialogo.lvNombres->topLevelItemCount(), 2);

    escribe(dialogo.edNombre, QStringLiteral("DE LA"));
    dialogo.btnBuscarNom->click();
    QCOMPARE(codigos(dialogo.lvNombres), (QStringList{"0101.21", "0101.21.00.00.00"}));
    QCOMPARE(guion.shown().size(), 0);
}

void TestAranceles::busquedaPorCodigo_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("partida con todo lo que cuelga de ella")
        << "0101" << QStringList{"0101", "0101.21", "0101.21.00.00", "0101.21.00.00.00"};
    // Sixteen characters are a full code and match exactly, so the longer "2203.00.00.00.009" is
    // left out even though it begins with the same text.
    QTest::newRow("16 caracteres: exacto") << "2203.00.00.00.00" << QStringList{"2203.00.00.00.00"};
    // One character less turns the same text into a prefix, and both codes that begin with it come
    // back.
    QTest::newRow("15 caracteres: comienzo")
        << "2203.00.00.00.0" << QStringList{"2203.00.00.00.00", "2203.00.00.00.009"};
    QTest::newRow("desconocido") << "7777" << QStringList{};
    // Unlike the search by words, quotes are not blanked here. The whole text is looked for as a
    // code, and none begins with it.
    QTest::newRow("comillas son parte del código") << "0101' OR '1'='1" << QStringList{};
}

void TestAranceles::busquedaPorCodigo() {
    QFETCH(QString, codigo);
    QFETCH(QStringList, esperados);
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(codigo);
    QTest::mouseClick(dialogo.btnBuscarCodigo, Qt::LeftButton);

    QCOMPARE(codigos(dialogo.lvNombres), esperados);
    QCOMPARE(textos(guion.shown()), esperados.isEmpty() ? QStringList{kSinRegistros} : QStringList{});
}

void TestAranceles::filaMuestraDescripcionEImpuestos() {
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(QStringLiteral("8471"));
    dialogo.btnBuscarCodigo->click();
    QTreeWidgetItem* larga = filaDeCodigo(dialogo.lvNombres, QStringLiteral("8471.30.00.00.00"));
    QVERIFY(larga);
    const QString completa = QStringLiteral("MAQUINAS AUTOMATICAS PARA TRATAMIENTO O PROCESAMIENTO DE DATOS, "
                                            "PORTATILES, DE PESO INFERIOR O IGUAL A 10 KG");
    // The description has 108 characters. The list keeps the first 80, which end at the P of
    // "PESO", while the memo below shows the full text.
    QCOMPARE(larga->text(2), completa.left(80));
    // The share column is filled from the counts of the data service, so rows of a catalog search
    // leave it blank.
    QCOMPARE(larga->text(1), QString());
    dialogo.lvNombres->setCurrentItem(larga);
    QCOMPARE(dialogo.Memo1->toPlainText(), completa);
    QCOMPARE(dialogo.lvImptos->topLevelItemCount(), 0);

    // Concepts without a name in the catalog are left out; rates show 6 decimals.
    dialogo.edCodigo->setText(QStringLiteral("0101.21.00.00.00"));
    dialogo.btnBuscarCodigo->click();
    // The new search has already cleared the text of the row chosen before, though no new row has
    // been selected yet.
    QVERIFY(dialogo.Memo1->toPlainText().isEmpty());
    dialogo.lvNombres->setCurrentItem(dialogo.lvNombres->topLevelItem(0));
    QCOMPARE(dialogo.Memo1->toPlainText(), QStringLiteral("CABALLOS REPRODUCTORES"));
    QCOMPARE(filas(dialogo.lvImptos), (QStringList{"DAI|DERECHOS ARANCELARIOS A LA IMPORTACION|10.000000",
                                                   "ISV|IMPUESTO SOBRE VENTAS|15.000000"}));
    QCOMPARE(guion.shown().size(), 0);
}

// The action is either a code to double-click or the name of a way to close. The last column is
// what GetSelected() returns once the dialog has ended.
void TestAranceles::terminaConDobleClicOCierre_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("elegido");
    QTest::newRow("doble clic en posición") << "0101.21.00.00.00" << int(QDialog::Accepted) << "0101.21.00.00.00";
    // A heading of 13 characters can be selected but not accepted, so the test has to reject the
    // dialog itself. GetSelected() still returns the heading.
    QTest::newRow("doble clic en partida no cierra") << "0101.21.00.00" << int(QDialog::Rejected) << "0101.21.00.00";
    // Closing keeps the current row as the selection. A caller must therefore look at the result
    // of exec() and not take a filled GetSelected() for a choice.
    QTest::newRow("Cerrar") << "cerrar" << int(QDialog::Rejected) << "0101";
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << "0101";
}

void TestAranceles::terminaConDobleClicOCierre() {
    QFETCH(QString, accion);
    QFETCH(int, resultado);
    QFETCH(QString, elegido);
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(QStringLiteral("0101"));
    bool seguiaAbierto = false;
    // exec() blocks, so the steps are queued beforehand and run inside its event loop. With the
    // dialog as context they are dropped if it no longer exists.
    QTimer::singleShot(0, &dialogo, [&] {
        dialogo.btnBuscarCodigo->click();
        if (accion == QLatin1String("cerrar")) {
            dialogo.lvNombres->setCurrentItem(dialogo.lvNombres->topLevelItem(0));
            QTest::mouseClick(dialogo.btnCerrar, Qt::LeftButton);
            return;
        }
        if (accion == QLatin1String("escape")) {
            dialogo.lvNombres->setCurrentItem(dialogo.lvNombres->topLevelItem(0));
            QTest::keyClick(&dialogo, Qt::Key_Escape);
            return;
        }
        // The double click needs the row's place on screen, which is known once the window is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QTreeWidgetItem* fila = filaDeCodigo(dialogo.lvNombres, accion);
        QVERIFY(fila);
        dobleClic(dialogo.lvNombres, fila);
        QCOMPARE(dialogo.GetSelected(), accion);
        // Noted before reject(), because afterwards a dialog that stayed open can't be told from
        // one that closed itself with Rejected.
        seguiaAbierto = dialogo.isVisible();
        if (seguiaAbierto)
            dialogo.reject();
    });
    QCOMPARE(dialogo.exec(), resultado);
    QCOMPARE(dialogo.GetSelected(), elegido);
    QCOMPARE(seguiaAbierto, accion == QLatin1String("0101.21.00.00"));
}

// The answer alternates lines of code and count. A share is the count times 100 over the sum of
// the counts, and rows are listed from the largest share down. The heading shows that sum and the
// time, here always 7 seconds.
void TestAranceles::clasificacionesDelServicio_data() {
    QTest::addColumn<QString>("respuesta");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<QString>("encabezado");
    QTest::addColumn<QStringList>("mensajes");
    const QString total = QStringLiteral("  Total Registros Seleccionados %1 - 00:00:07");
    // Counts 3 and 1 add up to 4, which gives 75.00 and 25.00.
    QTest::newRow("dos pares") << "8703.23.90.00.00\n3\n0101.21.00.00.00\n1\n"
                               << QChar(u'.')
                               << QStringList{"8703.23.90.00.00|75.00|VEHICULOS DE TURISMO",
                                              "0101.21.00.00.00|25.00|CABALLOS REPRODUCTORES"}
                               << total.arg(4) << QStringList{};
    QTest::newRow("mayor participación primero")
        << "0101.21.00.00.00\n1\n8703.23.90.00.00\n3" << QChar(u'.')
        << QStringList{"8703.23.90.00.00|75.00|VEHICULOS DE TURISMO", "0101.21.00.00.00|25.00|CABALLOS REPRODUCTORES"}
        << total.arg(4) << QStringList{};
    // 19 + 20 + 1 = 40, so the shares are 47,50, 50,00 and 2,50: the second pair moves to the top.
    // The carriage returns must not stay on the codes or the counts.
    QTest::newRow("coma decimal y CRLF")
        << "2203.00.00.00.00\r\n19\r\n8703.23.90.00.00\r\n20\r\n9999.99.99.99.99\r\n1\r\n"
        << QChar(u',')
        << QStringList{"8703.23.90.00.00|50,00|VEHICULOS DE TURISMO", "2203.00.00.00.00|47,50|CERVEZA DE MALTA",
                       "9999.99.99.99.99|2,50|SIN IMPUESTOS"}
        << total.arg(40) << QStringList{};
    // A count of zero leaves the share blank instead of showing 0.00, and the row goes last. The
    // other row holds the whole total of 2.
    QTest::newRow("cuenta cero al final")
        << "0101.21.00.00.00\n0\n2203.00.00.00.00\n2\n"
        << QChar(u'.')
        << QStringList{"2203.00.00.00.00|100.00|CERVEZA DE MALTA", "0101.21.00.00.00||CABALLOS REPRODUCTORES"}
        << total.arg(2) << QStringList{};
    // A last code without its count is dropped, so the total is 3 and the one complete pair has
    // 100.00.
    QTest::newRow("línea suelta al final")
        << "8703.23.90.00.00\n3\n0101.21.00.00.00" << QChar(u'.')
        << QStringList{"8703.23.90.00.00|100.00|VEHICULOS DE TURISMO"} << total.arg(3) << QStringList{};
    // An unknown code is still listed and counted; just its description falls back to "NO
    // DEFINIDO".
    QTest::newRow("código que no está en el arancel")
        << "1234.56.78.90.12\n5\n"
        << QChar(u'.') << QStringList{"1234.56.78.90.12|100.00|NO DEFINIDO"} << total.arg(5) << QStringList{};
    // One bad count discards the whole answer: the valid first pair is not listed either, and the
    // heading stays empty.
    QTest::newRow("cuenta no entera") << "8703.23.90.00.00\n3\n0101.21.00.00.00\ntres\n"
                                      << QChar(u'.') << QStringList{} << QString()
                                      << QStringList{"ERROR|'tres' no es un número entero válido"};
    // An empty answer is not an error: no message, no rows, and a total of 0 in the heading.
    QTest::newRow("servicio sin respuesta") << "" << QChar(u'.') << QStringList{} << total.arg(0) << QStringList{};
}

void TestAranceles::clasificacionesDelServicio() {
    QFETCH(QString, respuesta);
    QFETCH(QChar, decimal);
    QFETCH(QStringList, esperadas);
    QFETCH(QString, encabezado);
    QFETCH(QStringList, mensajes);
    qbx::FormatSettings formato;
    formato.decimalSeparator = decimal;
    // The two separators must differ, so the thousands separator takes whichever sign the decimals
    // do not use.
    formato.thousandSeparator = decimal == u',' ? u'.' : u',';
    qbx::setFormatSettings(formato);
    m_servicio.respuesta = {respuesta, 7};
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    // Rows, taxes and text of an earlier search go.
    dialogo.edCodigo->setText(QStringLiteral("0101.21.00.00.00"));
    dialogo.btnBuscarCodigo->click();
    dialogo.lvNombres->setCurrentItem(dialogo.lvNombres->topLevelItem(0));
    // Makes sure there are taxes on screen beforehand; otherwise the later check that they are
    // gone would prove nothing.
    QVERIFY(dialogo.lvImptos->topLevelItemCount() > 0);

    dialogo.show();
    escribe(dialogo.edNombre, QStringLiteral("  caballos de carrera "));
    QTest::keyClick(dialogo.edNombre, Qt::Key_Return); // the default button
    // The words arrive trimmed and in upper case. The code goes out empty although the code field
    // still holds the one from the earlier search: a search by words does not read it.
    QCOMPARE(m_servicio.llamadas, QStringList{"BuscaArancelQORVA||CABALLOS DE CARRERA|contar"});
    QCOMPARE(filas(dialogo.lvNombres), esperadas);
    QCOMPARE(dialogo.GradientLabel1->text(), encabezado);
    QCOMPARE(textos(guion.shown()), mensajes);
    QCOMPARE(dialogo.lvImptos->topLevelItemCount(), 0);
    QVERIFY(dialogo.Memo1->toPlainText().isEmpty());
    QCOMPARE(dialogo.lvNombres->headerItem()->text(2), QStringLiteral("Descripción(DUXEL)"));
}

// For a code the service answers with the terms used for it, one per line. The closing line, 2,
// gives no row. The code is sent trimmed, whereas the rows repeat the field as typed, with its
// trailing blank; the share stays blank.
void TestAranceles::terminosUsadosDeUnCodigo() {
    m_servicio.respuesta = {QStringLiteral("CAJAS DE CARTON\nCAJAS PLEGABLES\n2\n"), 1};
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(QStringLiteral("4819.10 "));
    // click() works on a hidden button as long as it is enabled, so this search can be tested
    // though the clerk does not see it.
    dialogo.btnBuscarCodigoQORVA->click();
    QCOMPARE(m_servicio.llamadas, QStringList{"BuscaArancelQORVA|4819.10||contar"});
    QCOMPARE(dialogo.lvNombres->headerItem()->text(2), QStringLiteral("Terminos usados"));
    QCOMPARE(filas(dialogo.lvNombres), (QStringList{"4819.10 ||CAJAS DE CARTON", "4819.10 ||CAJAS PLEGABLES"}));
}

// The question always comes first. Cancelling ends without a further message; "not cancelled but
// nothing stored" is what counts as an unknown code.
void TestAranceles::actualizaUnCodigo_data() {
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<int>("registros");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("mensajes");
    const QString pregunta = QStringLiteral("Confirmar|¿Está seguro(a) de actualizar el arancel?");
    // The rows of the earlier search stay unless the download stored something.
    const QStringList antes{"0101", "0101.21", "0101.21.00.00", "0101.21.00.00.00"};
    QTest::newRow("no confirma") << false << false << 0 << antes << QStringList{pregunta};
    QTest::newRow("cancelada") << true << true << 0 << antes << QStringList{pregunta};
    QTest::newRow("el servicio no lo conoce")
        << true << false << 0 << antes << QStringList{pregunta, "ERROR|Dato no existe en base de datos DUXEL."};
    QTest::newRow("descargado") << true << false << 1 << QStringList{"3004.90.00.00.00"} << QStringList{pregunta};
}

void TestAranceles::actualizaUnCodigo() {
    QFETCH(bool, confirma);
    QFETCH(bool, cancelada);
    QFETCH(int, registros);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, mensajes);
    m_servicio.replica = {cancelada, registros};
    // Stores the record the download claims to have stored, so that the dialog can find it
    // afterwards. The row stays in the catalog, and no later test searches for it.
    if (registros > 0)
        m_servicio.alReplicar = [this] {
            m_fx->runSql(m_catalogo, QStringLiteral("INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ, KESPUMM) VALUES "
                                                    "('3004.90.00.00.00', 'MEDICAMENTOS', 10, 'U');"));
        };
    qbx::MessageScript guion;
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(QStringLiteral("0101"));
    dialogo.btnBuscarCodigo->click();
    // Drops whatever the preparatory search showed, so the first message on record is the
    // question. The answer has to be queued before the click that asks it.
    guion.clear();
    guion.answer(confirma ? QMessageBox::Yes : QMessageBox::No);

    dialogo.edCodigo->setText(QStringLiteral("3004"));
    dialogo.btnActualizar->click();
    // Without a "Yes" the service is not called. With it, the typed code goes along as the filter
    // for the table.
    QCOMPARE(m_servicio.llamadas, confirma ? QStringList{"ReplicaTablas|KESP|Arancel|3004|avisa"} : QStringList{});
    QCOMPARE(codigos(dialogo.lvNombres), esperados);
    QCOMPARE(textos(guion.shown()), mensajes);
    QCOMPARE(guion.shown().constFirst().botones, QMessageBox::Yes | QMessageBox::No);
}

void TestAranceles::sinServicioNoHayRespuesta() {
    // A service that cannot be reached answers nothing and downloads nothing.
    ServicioFalso sinServicio;
    qbx::MessageScript guion;
    guion.answer(QMessageBox::Yes);
    TfrmBusquedaArancel dialogo(*m_ref, sinServicio, sinServicio);
    escribe(dialogo.edNombre, QStringLiteral("CERVEZA"));
    dialogo.btnBuscarQORVA->click();
    QCOMPARE(dialogo.GradientLabel1->text(), QStringLiteral("  Total Registros Seleccionados 0 - 00:00:00"));
    QCOMPARE(dialogo.lvNombres->topLevelItemCount(), 0);

    // The catalog does have codes under 2203, so the error that follows rests on what the download
    // stored, not on what was already there.
    dialogo.edCodigo->setText(QStringLiteral("2203"));
    dialogo.btnActualizar->click();
    QCOMPARE(textos(guion.shown()), (QStringList{"Confirmar|¿Está seguro(a) de actualizar el arancel?",
                                                 "ERROR|Dato no existe en base de datos DUXEL."}));
}

// The exception thrown by the download must end inside the dialog as a message with its text. It
// must not also be taken for a download that stored nothing, which has a message of its own.
void TestAranceles::ventanaDeDescargaQueNoCorre() {
    m_servicio.falla = QStringLiteral("No se pudo iniciar la descarga");
    qbx::MessageScript guion;
    guion.answer(QMessageBox::Yes);
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    dialogo.edCodigo->setText(QStringLiteral("3004"));
    dialogo.btnActualizar->click();
    // The window's failure is shown once; nothing claims that the code is unknown.
    QCOMPARE(textos(guion.shown()), (QStringList{"Confirmar|¿Está seguro(a) de actualizar el arancel?",
                                                 "ERROR|No se pudo iniciar la descarga"}));
}

void TestAranceles::captura() {
    m_servicio.respuesta = {QStringLiteral("8703.23.90.00.00\n3\n0101.21.00.00.00\n1\n2203.00.00.00.00\n2\n"), 3};
    TfrmBusquedaArancel dialogo(*m_ref, m_servicio, m_servicio);
    escribe(dialogo.edNombre, QStringLiteral("CABALLOS"));
    dialogo.btnBuscarQORVA->click();
    // Counts 3, 2 and 1 put 0101.21.00.00.00 in the third row with 16.67 percent. It is picked
    // because it has taxes, so the picture shows the lower list filled.
    dialogo.lvNombres->setCurrentItem(dialogo.lvNombres->topLevelItem(2));
    dialogo.show();
    const QString ruta = guardaCaptura(&dialogo, QStringLiteral("frm_BuscaArancel"));
    QVERIFY(!ruta.isEmpty());
    // QFileInfo gives size 0 for a missing file too, so this covers both a file that was not
    // written and an empty one.
    QVERIFY(QFileInfo(ruta).size() > 0);
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAranceles)
#include "test_aranceles.moc"
