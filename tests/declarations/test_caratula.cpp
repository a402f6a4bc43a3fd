// The declaration editor's header events on a real catalog and document database: the importer's
// tax id typed key by key, the code descriptions, the deposits of a chosen office, the agency and
// its download from the loopback data service, the items currency, the supplier and RTN searches,
// the additional data and the e-mail paste, and a consultation that never turns unsaved.

#include "MathCtrl.h"
#include "catalog_fixture.h"
#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "escenario_simulado.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_CampoValor.h"
#include "frm_Declaracion.h"
#include "frm_ReplicaTablas.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_mensajes.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

// What the tests read of the editor's own state.
struct TfrmDeclaracionAcceso {
    // Hands back a copy of the lines, so a test can compare them after the editor has changed its
    // own list.
    static QStringList DatosAdicionales(const TfrmDeclaracion& f) { return f.FDatosAdicionales; }
    // Hands back the widget pointer itself; a test compares it with the editor's own boxes and
    // doesn't own it.
    static QWidget* LastControl(const TfrmDeclaracion& f) { return f.FLastControl; }
};

namespace {

// The same digits as kAgencia: this number is a client in the document database and an agency in
// the catalog. The name on the label tells which lookup answered, "CAFE EL MAYA" or "AGENCIA
// MAYA".
const char* const kClienteMaya = "08011999000001";
// Differs from kClienteMaya within the first five digits, so typing "05019" is enough to single it
// out.
const char* const kClienteValle = "05019000000002";
const char* const kAgencia = "08011999000001"; // "AGENCIA MAYA" of class AGAD in the catalog
// Not in the catalog until replicaAgencia downloads it. From then on the shared catalog knows it,
// so a test that needs it unknown has to run before that one.
const char* const kAgenciaNueva = "08019000000077";

// Deposits of the catalog; every office shares them.
const char* const kCatalogo = R"(
INSERT INTO ETP (CETPCODETP, CETPCODBUR, LETPDESETP) VALUES ('D01', '0101', 'DEPOSITO UNO');
INSERT INTO ETP (CETPCODETP, CETPCODBUR, LETPDESETP) VALUES ('D02', '0101', 'DEPOSITO DOS');
)";

// The supplier list as the value-declaration family would answer it.
class ListaFija : public qbx::declaraciones::IListaProveedores {
public:
    // Empty stands for a list closed without a choice; init() empties it before each test.
    std::optional<int> numero;
    // Counts the openings, so a test can tell "opened and nothing chosen" from "never opened".
    int abierta = 0;
    std::optional<int> EligeProveedor(QWidget*) override {
        ++abierta;
        return numero;
    }
};

// Types a little script into the focused box: letters as they are, "<" Backspace, "#" Delete.
void teclea(QWidget* w, const QString& guion) {
    // Each key is sent by itself, so the box reacts after every one. A completed tail is then
    // selected when the next key arrives, and that key replaces it. The two marks can't be typed
    // as letters.
    for (const QChar c : guion) {
        if (c == u'<')
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == u'#')
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClicks(w, QString(c));
    }
}

// Llena puts a blank row first, so in the combo "0101" is row 1 and "0202" is row 2.
TListaCodigoDesc oficinas() {
    return {{"0101", "ADUANA TONCONTIN"}, {"0202", "ADUANA PUERTO HENECAN-SN LORENZO"}};
}

} // namespace

// The databases, the catalog and the downloader are built once and shared by the tests, while each
// test opens editors of its own. Whatever a test writes to the catalog is there for the tests that
// follow.
class TestCaratula : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of their declaration. That order matters in one place:
    // agencia needs kAgenciaNueva unknown, and replicaAgencia adds it to the catalog, so agencia
    // has to stay above it.
    void initTestCase();
    void init();
    void cleanup();
    void rtnTecleado_data();
    void rtnTecleado();
    void rtnZonaLibreLlenaProveedor();
    void descripciones_data();
    void descripciones();
    void aduanaRecargaDepositos();
    void agencia_data();
    void agencia();
    void divisaItems();
    void consultaNuncaSinGuardar();
    void salidaRecuerdaControl();
    void buscaProveedor();
    void buscaRtn();
    void datosAdicionales();
    void pegarCorreo_data();
    void pegarCorreo();
    void replicaAgencia();
    void replicaQueFalla();

private:
    // Opens and shows an editor on a new declaration of the given regime. The caller owns it, and
    // it is destroyed when the test ends.
    std::unique_ptr<TfrmDeclaracion> nueva(const QString& regimen = QStringLiteral("4000"));
    // Opens and shows an editor on an existing declaration. The tests use mode 2 for a
    // modification and mode 3 for a consultation.
    std::unique_ptr<TfrmDeclaracion> abre(const TDatDec& d, int modo);
    // Dereferences the shared members, so it can be called only after initTestCase() has filled
    // them.
    TfrmDeclaracion::TModulos modulos() { return {qbxtest::globalesDePrueba(), *m_ref, *m_base->dat, *m_base->dec}; }

    // Members are destroyed in the reverse of this order: the downloader goes before the catalog
    // module it reads, and that module before the fixture that opened it. Keep the order when
    // adding a member.
    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    QString m_archivo;
    // Opened on the catalog in m_archivo after the deposits have been inserted; every editor of
    // these tests works on this one.
    std::unique_ptr<TdmReferencias> m_ref;
    // The downloader registered for the whole run; replicaQueFalla swaps it for another and puts
    // it back.
    std::unique_ptr<qbx::servicio::TReplicaTablasQORVA> m_replica;
    // Registered by address in initTestCase(), so it has to be a member that outlives the editors,
    // not a local.
    ListaFija m_proveedores;
    // Made anew for each test, so the boxes it has recorded are those of the running test alone.
    std::unique_ptr<qbx::MessageScript> m_cajas;
};

// Builds the shared data in order: the machine folder, the document database with its clients and
// supplier, then the catalog. The supplier list and the downloader are registered last, once what
// they use exists.
void TestCaratula::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>(QStringLiteral("caratula.fdb"));
    // A failed check returns from this function, and Qt Test then runs none of the tests, so no
    // insert is tried on a database that did not open.
    QCOMPARE(m_base->error, QString());
    m_base->ejecuta(QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE, EMAIL) VALUES ('%1', 'CAFE EL MAYA', "
                                   "'cafe@maya.hn')")
                        .arg(kClienteMaya));
    // An e-mail of two spaces rather than none: pegarCorreo uses this client to see that a blank
    // address is not pasted.
    m_base->ejecuta(
        QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE, EMAIL) VALUES ('%1', 'CAFE DEL VALLE', '  ')")
            .arg(kClienteValle));
    // A name of 40 characters and an address of 60 exceed the 35 and 50 that buscaProveedor
    // expects, so the cut can be seen. Its number, 7, is the one that test chooses.
    m_base->ejecuta(QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO) VALUES (7, '%1', '%2')")
                        .arg(QString(40, u'N'), QString(60, u'D')));
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    m_archivo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The deposits go in before the module opens the catalog.
    m_catalogo->runSql(m_archivo, QString::fromUtf8(kCatalogo));
    m_ref = m_catalogo->open(m_archivo);
    QVERIFY(m_ref);
    // The lambda reads m_ref when the downloader asks for it, instead of keeping the pointer it
    // has now.
    m_replica = std::make_unique<qbx::servicio::TReplicaTablasQORVA>([this] { return m_ref.get(); });
    qbx::declaraciones::EstableceListaProveedores(&m_proveedores);
    qbx::declaraciones::EstableceReplicaTablas(m_replica.get());
}

// Qt Test calls this before each test, and for a test with data before each row, so no row sees
// the choice or the boxes of the previous one.
void TestCaratula::init() {
    m_cajas = std::make_unique<qbx::MessageScript>();
    m_proveedores.numero.reset();
    m_proveedores.abierta = 0;
}

void TestCaratula::cleanup() {
    // Dropped here rather than replaced in init(): assigning over it would build the new script
    // while the old one still existed.
    m_cajas.reset();
}

std::unique_ptr<TfrmDeclaracion> TestCaratula::nueva(const QString& regimen) {
    // show() does not wait for the window to become active; a test that depends on real focus
    // changes has to wait for that itself.
    auto f = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), QStringLiteral("I"), regimen);
    f->show();
    return f;
}

std::unique_ptr<TfrmDeclaracion> TestCaratula::abre(const TDatDec& d, int modo) {
    auto f = std::make_unique<TfrmDeclaracion>(nullptr, modulos(), d, modo, 2024, 5, QStringLiteral("0"));
    f->show();
    return f;
}

// A row: what is typed into the empty box, then the box's text, its selected part, the name label
// and its hint.
void TestCaratula::rtnTecleado_data() {
    QTest::addColumn<QString>("guion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("hint");
    const QString maya = QString::fromLatin1(kClienteMaya);
    QTest::newRow("cuatro teclas: sin busqueda") << "0801"
                                                 << "0801"
                                                 << ""
                                                 << ""
                                                 << "";
    // The fifth key starts the search. "08011" fits one client, so the box gets all 14 digits and
    // the 9 that were not typed, "999000001", stay selected.
    QTest::newRow("la quinta completa") << "08011" << maya << "999000001"
                                        << "CAFE EL MAYA"
                                        << "CAFE EL MAYA";
    // The sixth key, "9", replaces the selected tail and leaves "080119"; a new search completes
    // it again, now with 8 digits selected.
    QTest::newRow("seguir tecleando reemplaza lo completado") << "080119" << maya << "99000001"
                                                              << "CAFE EL MAYA"
                                                              << "CAFE EL MAYA";
    // Backspace removes just the selected tail. Five digits remain, enough for a search, but a
    // deletion must not start one or the tail would come straight back and could never be erased.
    QTest::newRow("retroceso quita lo completado sin volver a buscar") << "08011<"
                                                                       << "08011"
                                                                       << ""
                                                                       << ""
                                                                       << "";
    QTest::newRow("suprimir tampoco busca") << "08011#"
                                            << "08011"
                                            << ""
                                            << ""
                                            << "";
    // Suppressing the search lasts for the deletion only: "9" makes it "080119" and the box is
    // completed as usual.
    QTest::newRow("otra tecla tras borrar vuelve a buscar") << "08011<9" << maya << "99000001"
                                                            << "CAFE EL MAYA"
                                                            << "CAFE EL MAYA";
    // An empty box reads "NO DEFINIDO", whereas an incomplete number leaves the label empty.
    QTest::newRow("todo borrado") << "0801<<<<"
                                  << ""
                                  << ""
                                  << "NO DEFINIDO"
                                  << "";
    // Only a number of the full 14 digits is reported as missing; the next row, one digit shorter,
    // leaves the label empty.
    QTest::newRow("14 desconocido") << "99999999999999"
                                    << "99999999999999"
                                    << ""
                                    << "RTN NO EXISTE EN CLIENTES"
                                    << "";
    QTest::newRow("13 desconocido") << "9999999999999"
                                    << "9999999999999"
                                    << ""
                                    << ""
                                    << "";
    // From the fifth key on, each digit replaces the tail completed before it, so after the
    // fourteenth nothing is left selected.
    QTest::newRow("completo y guardado") << maya << maya << ""
                                         << "CAFE EL MAYA"
                                         << "CAFE EL MAYA";
}

void TestCaratula::rtnTecleado() {
    QFETCH(QString, guion);
    QFETCH(QString, texto);
    QFETCH(QString, seleccion);
    QFETCH(QString, nombre);
    QFETCH(QString, hint);
    auto f = nueva();
    f->edRTNExpImp->clear();
    // Set after clear(), so that the check at the end sees the effect of the typed keys and not of
    // the emptying.
    f->SetSaved(true);
    f->edRTNExpImp->setFocus();
    teclea(f->edRTNExpImp, guion);
    QCOMPARE(f->edRTNExpImp->text(), texto);
    QCOMPARE(f->edRTNExpImp->selectedText(), seleccion);
    QCOMPARE(f->lblDescNombreExpImp->text(), nombre);
    QCOMPARE(f->lblDescNombreExpImp->toolTip(), hint);
    // Typing marks the declaration unsaved in every row, also in those where no client is found.
    QVERIFY(!f->Saved());
}

// In a free-zone transfer the importer is also the supplier.
void TestCaratula::rtnZonaLibreLlenaProveedor() {
    auto f = nueva(QStringLiteral("TMZL"));
    f->edRTNExpImp->setFocus();
    teclea(f->edRTNExpImp, QStringLiteral("05019"));
    QCOMPARE(f->edRTNExpImp->text(), QString::fromLatin1(kClienteValle));
    QCOMPARE(f->edNombreProvDest->text(), QStringLiteral("CAFE DEL VALLE"));
    QCOMPARE(f->edDocumento->text(), QString::fromLatin1(kClienteValle));

    // The same keys under the default regime: the importer is completed but the supplier stays
    // empty, so the copy depends on the regime.
    auto g = nueva();
    g->edRTNExpImp->setFocus();
    teclea(g->edRTNExpImp, QStringLiteral("05019"));
    QCOMPARE(g->edNombreProvDest->text(), QString());
}

// A row: the combo (by name), its rows, the row chosen, and what its description label reads.
void TestCaratula::descripciones_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QStringList>("filas"); // code|description; a combo of codes gets a blank first row
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("texto");
    const QStringList divisas{"USD|DOLAR", "EUR|EURO"};
    const QStringList aduanas{"0101|ADUANA TONCONTIN", "0202|ADUANA PUERTO HENECAN-SN LORENZO"};
    const QStringList paises{"HN|HONDURAS", "XX|VARIOS"};
    // With the blank row at 0, "USD" is row 1 and "EUR" is row 2.
    QTest::newRow("divisa") << "cbDivisaFactura"
                            << "lblDescDivisaFactura" << divisas << 2 << "EURO";
    QTest::newRow("divisa en blanco") << "cbDivisaFlete"
                                      << "lblDescDivisaFlete" << divisas << 0 << "NO DEFINIDO";
    // Row -1, nothing chosen, reads the same as the blank row.
    QTest::newRow("divisa sin eleccion") << "cbDivisaSeguro"
                                         << "lblDescDivisaSeguro" << divisas << -1 << "NO DEFINIDO";
    // The label drops the leading word: "ADUANA TONCONTIN" is shown as "TONCONTIN".
    QTest::newRow("aduana de salida sin la palabra ADUANA") << "cbAduanaSalida"
                                                            << "lblDescAduanaSalida" << aduanas << 1 << "TONCONTIN";
    QTest::newRow("aduana de destino") << "cbAduanaTransDestino"
                                       << "lblDescAduanaTransDestino" << aduanas << 2 << "PUERTO HENECAN-SN LORENZO";
    QTest::newRow("pais") << "cbPaisOrigen"
                          << "lblDescPaisOrigen" << paises << 1 << "HONDURAS";
    // For code "XX" the label shows a fixed text of its own, not the description "VARIOS" that the
    // list gives.
    QTest::newRow("paises diversos") << "cbPaisDestino"
                                     << "lblDescPaisDestino" << paises << 2 << "PAISES DIVERSOS";
    QTest::newRow("pais en blanco") << "cbPaisDestino"
                                    << "lblDescPaisDestino" << paises << 0 << "NO DEFINIDO";
    QTest::newRow("segundo medio de pago") << "cbMedioPago2"
                                           << "lblDescMedioPago2" << QStringList{"E|EFECTIVO"} << 1 << "EFECTIVO";
    // Its first row "NO" is a choice: no blank row.
    QTest::newRow("modalidad: la primera fila cuenta")
        << "cbModalidad"
        << "lblDescModalidadEspecial" << QStringList{"NO|SIN MODALIDAD", "EA|ENTREGA ANTICIPADA"} << 0
        << "SIN MODALIDAD";
    QTest::newRow("modalidad sin eleccion")
        << "cbModalidad"
        << "lblDescModalidadEspecial" << QStringList{"NO|SIN MODALIDAD"} << -1 << "NO DEFINIDO";
}

void TestCaratula::descripciones() {
    QFETCH(QString, combo);
    QFETCH(QString, etiqueta);
    QFETCH(QStringList, filas);
    QFETCH(int, fila);
    QFETCH(QString, texto);
    auto f = nueva();
    // Found by object name, so the names in the rows must match those the form gives its widgets;
    // renaming one there means changing the row here.
    auto* c = f->findChild<TComboCodigos*>(combo);
    auto* l = f->findChild<QLabel*>(etiqueta);
    // Ends the test before a null pointer is used if a name does not match.
    QVERIFY(c && l);
    TListaCodigoDesc lista;
    // The code is what stands before the first bar, and the description everything after it.
    for (const QString& s : filas)
        lista.append({s.section(u'|', 0, 0), s.section(u'|', 1)});
    // This combo is filled row by row, so it gets no blank row. Its signals are blocked meanwhile,
    // so the label doesn't follow the half-filled list.
    if (c == f->cbModalidad) {
        const QSignalBlocker b(c);
        c->Limpia();
        for (const TCodigoDesc& par : lista)
            c->AgregaFila(par.Codigo, par.Descripcion);
        // Starts from a row other than the one under test: with two rows it starts on 1 and the
        // test moves to 0; with a single row it starts on -1.
        c->setCurrentIndex(1 < c->count() ? 1 : -1);
    } else {
        c->Llena(lista);
        c->setCurrentIndex(1);
    }
    c->setCurrentIndex(fila);
    // A combo emits no signal when the row set is already the current one, as with row 1 above or
    // with -1 in the single-row case. The direct call runs the handler for those rows too.
    f->cbDivisaFacturaChange(c);
    QCOMPARE(l->text(), texto);
}

// A chosen office empties the deposits, and reloads those of the catalog, even when a deposit was
// chosen; with the deposit field off under the regime's rules the list is left alone.
void TestCaratula::aduanaRecargaDepositos() {
    auto f = nueva();
    f->cbAduanaRegistro->Llena(oficinas());
    // "D09" is not in the catalog, so its absence later proves the list was replaced and not
    // merely added to.
    f->cbDepAlmacenamiento->Llena({{"D09", "DEPOSITO ANTERIOR"}});
    f->cbDepAlmacenamiento->setCurrentIndex(1);
    QCOMPARE(f->lblDescDepAlmacenamiento->text(), QStringLiteral("DEPOSITO ANTERIOR"));
    // Only now, because filling the combos above may itself mark the declaration unsaved.
    f->SetSaved(true);

    f->cbAduanaRegistro->setCurrentIndex(1);
    QCOMPARE(f->lblDescAduanaRegistro->text(), QStringLiteral("TONCONTIN"));
    // Either the blank row or no row at all will do; what matters is that no deposit stays chosen.
    QVERIFY(f->cbDepAlmacenamiento->currentIndex() <= 0);
    QCOMPARE(f->lblDescDepAlmacenamiento->text(), QStringLiteral("NO DEFINIDO"));
    QStringList codigos;
    for (int i = 0; i < f->cbDepAlmacenamiento->count(); ++i)
        codigos << f->cbDepAlmacenamiento->Codigo(i);
    QVERIFY2(codigos.contains(QStringLiteral("D01")) && codigos.contains(QStringLiteral("D02")) &&
                 !codigos.contains(QStringLiteral("D09")),
             qPrintable(codigos.join(u',')));
    QVERIFY(!f->Saved());

    // The blank row is no office: the deposits stay.
    f->cbDepAlmacenamiento->setCurrentIndex(2);
    f->cbAduanaRegistro->setCurrentIndex(0);
    QCOMPARE(f->cbDepAlmacenamiento->currentIndex(), 2);

    // With the field disabled the office's own description still changes, but row 2 of the
    // deposits stays chosen.
    f->cbDepAlmacenamiento->setEnabled(false);
    f->cbAduanaRegistro->setCurrentIndex(2);
    QCOMPARE(f->lblDescAduanaRegistro->text(), QStringLiteral("PUERTO HENECAN-SN LORENZO"));
    QCOMPARE(f->cbDepAlmacenamiento->currentIndex(), 2);
}

// A row: what the agency box holds before, what is typed at its end, the name label and whether the
// download button is on; "*" keeps the state before.
void TestCaratula::agencia_data() {
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("replicar");
    const QString conocida = QString::fromLatin1(kAgencia);
    // Thirteen digits are in place and the last is typed; the fourteenth sets off the lookup,
    // which names the agency and turns the download off.
    QTest::newRow("conocida") << conocida.left(13) << conocida.right(1) << "AGENCIA MAYA" << false;
    // Together these digits are kAgenciaNueva. The row holds only while the catalog lacks it, so
    // it has to run before replicaAgencia.
    QTest::newRow("desconocida") << QStringLiteral("0801900000007") << "7"
                                 << "NO DEFINIDO" << true;
    // Twelve digits plus one make 13: no lookup, so the label keeps "ANTES" and the button stays
    // on.
    QTest::newRow("13 no se busca: todo queda") << conocida.left(12) << conocida.mid(12, 1) << "*" << true;
}

void TestCaratula::agencia() {
    QFETCH(QString, antes);
    QFETCH(QString, tecleado);
    QFETCH(QString, nombre);
    QFETCH(bool, replicar);
    auto f = nueva();
    f->edRTNAgencia->setText(antes);
    // The state before: the button on and a name that a lookup would replace.
    f->btnReplicarAgente->setEnabled(true);
    f->lblDescNombreAgencia->setText(QStringLiteral("ANTES"));
    f->edRTNAgencia->setFocus();
    // Puts the cursor at the end with nothing selected, so the key is added to the digits instead
    // of replacing them.
    f->edRTNAgencia->end(false);
    teclea(f->edRTNAgencia, tecleado);
    QCOMPARE(f->lblDescNombreAgencia->text(), nombre == u"*" ? QStringLiteral("ANTES") : nombre);
    QCOMPARE(f->btnReplicarAgente->isEnabled(), replicar);
}

// A foreign items currency asks for its exchange rate; "USD" or none hides and empties it.
void TestCaratula::divisaItems() {
    auto f = nueva();
    f->cbDivisaItems->Llena({{"USD", "DOLAR"}, {"EUR", "EURO"}});
    // isVisibleTo() also counts hidden parents, and a tab widget hides the pages that are not
    // current. Without this the boxes of the items tab would read as hidden whatever the currency.
    f->PagerDeclaracion->setCurrentWidget(f->tabItems);
    f->cbDivisaItems->setCurrentIndex(2);
    QVERIFY(f->edTipoCambioExt->isVisibleTo(f.get()));
    QVERIFY(f->btnActualizaItemsCamb->isVisibleTo(f.get()));
    // Some text is needed here, or the check that "USD" empties the box would pass without proving
    // anything.
    f->edTipoCambioExt->setText(QStringLiteral("24.5"));
    f->cbDivisaItems->setCurrentIndex(1);
    QVERIFY(!f->edTipoCambioExt->isVisibleTo(f.get()));
    QVERIFY(!f->btnActualizaItemsCamb->isVisibleTo(f.get()));
    QCOMPARE(f->edTipoCambioExt->text(), QString());
    f->cbDivisaItems->setCurrentIndex(2);
    QVERIFY(f->edTipoCambioExt->isVisibleTo(f.get()));
    f->cbDivisaItems->setCurrentIndex(0);
    QVERIFY(!f->edTipoCambioExt->isVisibleTo(f.get()));
}

// In a consultation no header change marks the declaration unsaved; the extra documents' flag
// turns in every mode. A modification turns unsaved on the same changes.
void TestCaratula::consultaNuncaSinGuardar() {
    TDatDec d;
    d.Caratula.emplace().regimen = QStringLiteral("4000");
    // The same changes run in both modes, so the modification proves that they do mark a
    // declaration unsaved and the consultation that the mode stops it.
    for (int modo : {3, 2}) {
        auto f = abre(d, modo);
        f->SetSaved(true);
        f->edRTNExpImp->setText(QString::fromLatin1(kClienteMaya));
        f->edRTNAgencia->setText(QString::fromLatin1(kAgencia));
        f->cbDivisaFactura->Llena({{"USD", "DOLAR"}});
        f->cbDivisaFactura->setCurrentIndex(1);
        f->memoComentarios->setPlainText(QStringLiteral("NOTA"));
        f->edManifiesto->setText(QStringLiteral("MAN-1"));
        f->cbDivisaFacturaChange(f->edUsuario);
        QCOMPARE(f->Saved(), modo == 3);
        // The lookup works in both modes: a consultation blocks the unsaved mark, not the display
        // of the name.
        QCOMPARE(f->lblDescNombreExpImp->text(), QStringLiteral("CAFE EL MAYA"));
        // Set again before each of the two calls, so each handler is seen to clear the flag by
        // itself.
        f->SetSavedDatosExtra(true);
        f->edNroFacturaChange();
        QVERIFY(!f->SavedDatosExtra());
        f->SetSavedDatosExtra(true);
        f->edPolizaGChange();
        QVERIFY(!f->SavedDatosExtra());
        f->SetSavedDatosExtra(true);
        f->SetSaved(true);
    }
    // A disabled control changes nothing either.
    auto f = nueva();
    f->SetSaved(true);
    f->edDocumento->setEnabled(false);
    // setText() emits its change signal on a disabled box as well, so the handler does run here
    // and has to take the disabled state into account.
    f->edDocumento->setText(QStringLiteral("X"));
    QVERIFY(f->Saved());
}

// Leaving a header input remembers it; the Caratula tab gives it the focus back.
void TestCaratula::salidaRecuerdaControl() {
    auto f = nueva();
    QApplication::setActiveWindow(f.get());
    // Focus moves for real only in an active window; without the wait the focus checks below would
    // depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->edRTNAgencia->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f->edRTNAgencia);
    // Moving the focus here is what makes edRTNAgencia the control just left, so that is the one
    // remembered, not the box that receives the focus.
    f->edDocumento->setFocus();
    QTRY_COMPARE(TfrmDeclaracionAcceso::LastControl(*f), static_cast<QWidget*>(f->edRTNAgencia));
    // Changing tab takes the focus from edDocumento, which replaces edRTNAgencia as the remembered
    // control; coming back therefore has to focus edDocumento.
    f->PagerDeclaracion->setCurrentWidget(f->tabItems);
    f->PagerDeclaracion->setCurrentWidget(f->tabCaratula);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->edDocumento));
}

// The chosen supplier's name and address fill their boxes, cut to 35 and 50 characters; a list
// closed without a choice leaves them.
void TestCaratula::buscaProveedor() {
    auto f = nueva();
    f->edNombreProvDest->setText(QStringLiteral("ANTES"));
    // init() left the list without a choice, so this click opens it and comes back empty-handed.
    f->btnBuscaProv->click();
    QCOMPARE(m_proveedores.abierta, 1);
    QCOMPARE(f->edNombreProvDest->text(), QStringLiteral("ANTES"));
    // The number of the supplier inserted in initTestCase(), whose name and address are longer
    // than the boxes take.
    m_proveedores.numero = 7;
    f->btnBuscaProv->click();
    QCOMPARE(f->edNombreProvDest->text(), QString(35, u'N'));
    QCOMPARE(f->edDirProvDest->text(), QString(50, u'D'));
}

// The importer's search starts from the importer's box and lists the clients; the agency's only
// searches the register, from the agency's box. The choice lands in the box and is looked up.
void TestCaratula::buscaRtn() {
    auto f = nueva();
    // Four digits stay below the five that start a completion, so the search window receives them
    // as they are.
    f->edRTNExpImp->setText(QStringLiteral("0501"));
    {
        // The handler is set up before the click, because the window is opened and answered while
        // click() is still running. The block ends its life before the second search sets up its
        // own.
        auto reloj = qbxtest::alAbrirse<TfrmBuscaImpoExpo>([](TfrmBuscaImpoExpo* b) {
            QCOMPARE(b->edRUC->text(), QStringLiteral("0501"));
            QVERIFY(b->pcPaginas->isTabVisible(b->pcPaginas->indexOf(b->tabClientes)));
            QTreeWidget* lista = b->lvImportadores;
            const QList<QTreeWidgetItem*> filas =
                lista->findItems(QString::fromLatin1(kClienteValle), Qt::MatchExactly, 0);
            QCOMPARE(filas.size(), 1);
            // Forces the layout now, so that the rectangle asked for next holds the row's real
            // position.
            lista->doItemsLayout();
            const QPoint p = lista->visualItemRect(filas.first()).center();
            // The rectangle is in viewport coordinates, so the mouse events go to the viewport and
            // not to the tree itself. The single click comes first and the double click then makes
            // the choice.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
        });
        f->btnBuscaRtn->click();
    }
    QCOMPARE(f->edRTNExpImp->text(), QString::fromLatin1(kClienteValle));
    QCOMPARE(f->lblDescNombreExpImp->text(), QStringLiteral("CAFE DEL VALLE"));

    // Thirteen digits of the agency: one short of a lookup, so the name checked at the end can
    // only come from the choice.
    f->edRTNAgencia->setText(QStringLiteral("0801199900000"));
    {
        auto reloj = qbxtest::alAbrirse<TfrmBuscaImpoExpo>([](TfrmBuscaImpoExpo* b) {
            QCOMPARE(b->edRUC->text(), QStringLiteral("0801199900000"));
            QVERIFY(!b->pcPaginas->isTabVisible(b->pcPaginas->indexOf(b->tabClientes)));
            // The register's names are listed only after this search, unlike the clients, which
            // the first window shows on opening.
            b->btnBuscarRUC->click();
            QTreeWidget* lista = b->lvNombres;
            const QList<QTreeWidgetItem*> filas = lista->findItems(QString::fromLatin1(kAgencia), Qt::MatchExactly, 0);
            QVERIFY(!filas.isEmpty());
            lista->doItemsLayout();
            const QPoint p = lista->visualItemRect(filas.first()).center();
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
        });
        f->btnBuscaRtn2->click();
    }
    QCOMPARE(f->edRTNAgencia->text(), QString::fromLatin1(kAgencia));
    QCOMPARE(f->lblDescNombreAgencia->text(), QStringLiteral("AGENCIA MAYA"));
}

// The name=value editor opens on the declaration's lines; OK keeps its non-blank lines and marks
// the declaration unsaved; in a consultation it is read-only and changes nothing.
void TestCaratula::datosAdicionales() {
    TDatDec d;
    d.Caratula.emplace().regimen = QStringLiteral("4000");
    // Ends in a line break; the empty line after it must not show up as a third row in the editor.
    d.DatosAdicionales = QStringLiteral("ORDEN=15\r\nLOTE=A7\r\n");
    for (int modo : {2, 3}) {
        auto f = abre(d, modo);
        f->SetSaved(true);
        QStringList leidas;
        auto reloj = qbxtest::alAbrirse<TfrmCampoValor>([&](TfrmCampoValor* c) {
            QCOMPARE(c->Tipo(), 2);
            // Read before the change below, so leidas holds what the window opened with: two rows,
            // joined again as name=value.
            for (int i = 0; i < c->edValues->rowCount(); ++i)
                leidas << c->edValues->item(i, 0)->text() + u'=' + c->edValues->item(i, 1)->text();
            // Only the modification edits a cell: row 1, column 1 is the value of "LOTE", which
            // goes from "A7" to "B9".
            if (modo == 2)
                c->edValues->item(1, 1)->setText(QStringLiteral("B9"));
            // Accepted in both modes, so the consultation is tested with OK and not with a cancel,
            // which would change nothing anyway.
            c->btnAceptar->click();
        });
        f->btnDatosAdicionales->click();
        QCOMPARE(leidas, QStringList({"ORDEN=15", "LOTE=A7"}));
        QCOMPARE(f->Saved(), modo == 3);
        QCOMPARE(TfrmDeclaracionAcceso::DatosAdicionales(*f),
                 modo == 3 ? QStringList({"ORDEN=15", "LOTE=A7"}) : QStringList({"ORDEN=15", "LOTE=B9"}));
    }
}

// A row: the importer's tax id, and the e-mail the box ends with (it starts with "antes@x.hn").
void TestCaratula::pegarCorreo_data() {
    QTest::addColumn<QString>("rtn");
    QTest::addColumn<QString>("correo");
    QTest::newRow("cliente con correo") << QString::fromLatin1(kClienteMaya) << "cafe@maya.hn";
    // This client's address is two spaces, which counts as none: the one in the box is kept.
    QTest::newRow("correo en blanco") << QString::fromLatin1(kClienteValle) << "antes@x.hn";
    // The first 13 digits of a client that has an e-mail; an incomplete number must not find it.
    QTest::newRow("rtn incompleto") << QString::fromLatin1(kClienteMaya).left(13) << "antes@x.hn";
    QTest::newRow("no es cliente") << "99999999999999"
                                   << "antes@x.hn";
}

void TestCaratula::pegarCorreo() {
    QFETCH(QString, rtn);
    QFETCH(QString, correo);
    auto f = nueva();
    {
        const QSignalBlocker sinCompletar(f->edRTNExpImp); // as it stands, not completed
        f->edRTNExpImp->setText(rtn);
    }
    f->edCorreoImpExp->setText(QStringLiteral("antes@x.hn"));
    // Called directly, so the result does not depend on whether the button is enabled.
    f->btnPegarCorreoClick();
    QCOMPARE(f->edCorreoImpExp->text(), correo);
}

// An unknown agency is fetched from the customs register by its tax id alone; the catalog then
// names it and the download is no longer offered.
void TestCaratula::replicaAgencia() {
    // Needs the simulated service, so the test is skipped where none is set up; the catalog then
    // never receives kAgenciaNueva.
    if (qbxtest::DireccionServicioSimulado().isEmpty())
        QSKIP("QBX_TEST_DATASERVICE is not set (scripts/fixtures/dataservice.sh)");
    TdmGlobales& g = qbxtest::globalesDePrueba();
    g.Timer1->stop();
    qbxtest::EscenarioSimulado e;
    // Both the server list and the current address point at the simulated service, so the request
    // goes nowhere else.
    g.setServidoresQORVA({e.Base()});
    g.setServerUri(e.Base());
    g.UserIdQorvix = 10077;
    g.PassQorvix = QStringLiteral("q");
    g.UserId = 512;
    g.PassDuxel = QStringLiteral("d");
    g.SiemprePedirClave = false;
    g.setvToken(QStringLiteral("T0"));
    const QString rtn = QString::fromLatin1(kAgenciaNueva);
    // One scripted answer with a single row, whose code is the requested tax id; the description
    // is the name the label must end with.
    e.Guion(QStringLiteral("ConsultaTablaReferencia"),
            {qbxtest::Respuesta::Valor(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TABLAREF><ROW>"
                                                      "<CODIGO>%1</CODIGO><DESCRIPCION>AGENCIA NUEVA</DESCRIPCION>"
                                                      "</ROW></TABLAREF>")
                                           .arg(rtn))});

    auto f = nueva();
    f->edRTNAgencia->setText(rtn);
    // The full number is looked up as soon as it is set and not found, which is what turns the
    // download on.
    QCOMPARE(f->lblDescNombreAgencia->text(), QStringLiteral("NO DEFINIDO"));
    QVERIFY(f->btnReplicarAgente->isEnabled());
    f->btnReplicarRTNClick();

    const QList<QJsonObject> pedidos = e.Peticiones(QStringLiteral("ConsultaTablaReferencia"));
    // Exactly one request: the download is neither repeated nor split.
    QCOMPARE(pedidos.size(), 1);
    // The recorded request keeps its body as text, so that text has to be parsed as JSON again
    // before its fields can be read.
    const QJsonObject cuerpo = QJsonDocument::fromJson(pedidos.first().value("cuerpo").toString().toUtf8()).object();
    QCOMPARE(cuerpo.value("Tabla").toString(), QStringLiteral("rsSociedadesImpoExpo"));
    QCOMPARE(cuerpo.value("Filtro").toString(), rtn);
    // The filter lives in the shared globals; left filled, it would still be there for the next
    // download.
    QCOMPARE(g.Filtro1, QString());
    // Nobody typed again: the handler itself looks the box up after the download, which also turns
    // the button off.
    QCOMPARE(f->lblDescNombreAgencia->text(), QStringLiteral("AGENCIA NUEVA"));
    QVERIFY(!f->btnReplicarAgente->isEnabled());
}

// A download that cannot run says why in an "ERROR" box; the filter is emptied all the same.
void TestCaratula::replicaQueFalla() {
    // A downloader with no catalog to write to. The cast gives the lambda the pointer type
    // expected, which a bare nullptr would not.
    qbx::servicio::TReplicaTablasQORVA sinCatalogo([] { return static_cast<TdmReferencias*>(nullptr); });
    qbx::declaraciones::EstableceReplicaTablas(&sinCatalogo);
    auto f = nueva();
    // A different number from kAgenciaNueva, so it is still unknown after replicaAgencia has run.
    f->edRTNAgencia->setText(QStringLiteral("08019000000088"));
    f->btnReplicarRTNClick();
    // Put back before the checks: a failed QCOMPARE returns at once and would leave the
    // registration pointing at a local object already destroyed.
    qbx::declaraciones::EstableceReplicaTablas(m_replica.get());
    QCOMPARE(m_cajas->shown().size(), 1);
    QCOMPARE(m_cajas->shown().first().titulo, QStringLiteral("ERROR"));
    QCOMPARE(qbxtest::globalesDePrueba().Filtro1, QString());
    // With nothing downloaded, the agency remains without a name.
    QCOMPARE(f->lblDescNombreAgencia->text(), QStringLiteral("NO DEFINIDO"));
}

// Provides main() with the application object that the widgets need. The include after it is
// required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestCaratula)
#include "test_caratula.moc"
