// The manifest editor headless: its modes under a manifest type whose rules mix "O", "F" and "P",
// saving new and modified manifests and header corrections into a real store, the closing protocol
// with a store that fails, the client lookup on the RTN, the totals, the complementary data, and the
// family's entries that open it.

#include "actualizador_prueba.h"
#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "frm_Errores.h"
#include "frm_Manifiesto.h"
#include "frm_TituloMan.h"
#include "pluvexman_fixture.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_compresion.h"
#include "qbx_datetime.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_flujos.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

using qbx::manifiestos::IEditoresManifiesto;
using qbx::manifiestos::TEditoresManifiesto;

namespace {

// Must match the 'XMX' written in each rule of kReglas. With a different code the editors would
// open under a type that has none of these rules.
const QString kTipo = QStringLiteral("XMX");

// The manifest type of these tests: office and external reference mandatory; carrier, departure
// country, transport unit and expedition date not allowed; everything else optional.
const char* const kReglas = "INSERT INTO SSA (ISSA, LSSA, CSSAIMPEXP, CSSAMOYTRA) VALUES ('XMX', 'MIXTO', 'I', 'M');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'CDSOCODBUR', 'O');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'IDSOEXT', 'O');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'LDSOTRN', 'P');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'CDSOORITRN', 'P');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'CDSOTYPTRN', 'P');\n"
                            "INSERT INTO JAN (CJAN, CJANREF, CJANPRES) VALUES ('XMX', 'DDSOEXP', 'P');\n"
                            "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('FAC', 'FACTURA COMERCIAL');\n";

// Without a weight the line keeps an empty optional, which is not the same as 0: it lets totales
// mix lines that have a weight with one that has none.
TLinea linea(int cantidad, std::optional<double> peso) {
    TLinea l;
    l.cantidad = cantidad;
    if (peso)
        l.pesoBruto = TDouble{*peso};
    return l;
}

// The manifest most cases start from: two titles of 10 + 5 packages, with a weight on the first
// line of each, and three complementary data. It fills paisPartidaTrn although kReglas marks that
// field "P", so that modos can see the editor empty it.
TDatMan manifiesto() {
    TDatMan d;
    d.tipoManifiesto = kTipo;
    d.FechaAlta = qbx::fromQDate(QDate(2026, 3, 2));
    // The same RTN as the client stored in initTestCase.
    d.RTN = QStringLiteral("08011999000011");
    d.idDeclarante = 1234;
    d.aduana = QStringLiteral("0101");
    d.refExterna = QStringLiteral("REF-1");
    d.fechaArvSalTrn = qbx::fromQDate(QDate(2026, 3, 1));
    d.paisTrn = QStringLiteral("HN");
    d.paisPartidaTrn = QStringLiteral("GT");
    d.paisProcedenciaTrn = QStringLiteral("US");
    d.paisDestinoTrn = QStringLiteral("HN");
    d.nomMedioTrn = QStringLiteral("MAR AZUL");
    d.indDesconsolidacion = QStringLiteral("N");
    d.fechaDesconsolidacion = qbx::fromQDate(QDate(2026, 3, 5));
    d.comentario = QStringLiteral("SIN NOVEDAD");
    for (int i = 0; i < 2; ++i) {
        TTitulo t;
        t.prefijo = QStringLiteral("HNPCR");
        t.nroTitulo = QStringLiteral("BL-%1").arg(i + 1);
        t.fechaEmbarque = qbx::fromQDate(QDate(2026, 2, 20));
        t.Lineas = {linea(10, 100.5), linea(5, std::nullopt)};
        d.Titulos.append(t);
    }
    for (int i = 0; i < 3; ++i) {
        TInfoComp info;
        info.codDatoComp = QStringLiteral("D%1").arg(i + 1);
        info.valor = QStringLiteral("VALOR %1").arg(i + 1);
        d.InfoComp.append(info);
    }
    return d;
}

// A store that refuses to write any manifest header while the guard lives.
class FallaAlmacen {
public:
    explicit FallaAlmacen(qbxtest::PluvexManFixture& base) : m_base(base) {
        // The exception has to exist before the trigger that raises it, and the destructor drops
        // them the other way round, since the trigger depends on the exception. All cases share
        // the database, so a trigger left behind would make each later save fail.
        m_base.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_MAN 'falla inyectada'"));
        m_base.ejecuta(QStringLiteral(
            "CREATE TRIGGER T_FALLA_MAN FOR DATMAN BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION E_FALLA_MAN; END"));
    }
    ~FallaAlmacen() {
        m_base.ejecuta(QStringLiteral("DROP TRIGGER T_FALLA_MAN"));
        m_base.ejecuta(QStringLiteral("DROP EXCEPTION E_FALLA_MAN"));
    }

private:
    // Used again in the destructor, so the fixture must outlive the guard.
    qbxtest::PluvexManFixture& m_base;
};

// Counts the boxes whose text equals the given one exactly, so a box with other words around it
// does not count.
int contarTexto(const QList<qbx::MensajeMostrado>& cajas, const QString& texto) {
    int n = 0;
    for (const qbx::MensajeMostrado& m : cajas)
        n += m.texto == texto ? 1 : 0;
    return n;
}

} // namespace

// One database and one catalog serve all the cases, and manifests stored by one case stay for the
// next. Cases therefore store their own copy with guarda() and work on the key it returns, rather
// than counting on an empty store.
class TestManifiesto : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void modos_data();
    void modos();
    void nuevoYDosModificaciones();
    void correccionCaratula();
    void cierre_data();
    void cierre();
    void rtn_data();
    void rtn();
    void totales();
    void datosComplementarios();
    void documentos();
    void imagenes_data();
    void imagenes();
    void entradas_data();
    void entradas();
    void entradaTitulo();
    void sinModulos();

private:
    // Lends the modules as plain pointers. The fixtures keep the ownership, so editors built from
    // them must be gone before cleanupTestCase.
    TModulosManifiesto modulos() const { return {m_refs.get(), m_base->dat.get(), m_base->man.get()}; }
    // A stored copy of the test manifest; its key.
    std::pair<int, int> guarda(const TDatMan& d = manifiesto());
    // The editor in mode AModo: a new manifest for mode 1, else a stored one (the opener's locks of
    // a header correction applied).
    std::unique_ptr<TfrmManifiesto> abre(int AModo);

    std::unique_ptr<qbxtest::PluvexManFixture> m_base;
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestManifiesto::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    // The document database first: the engine keeps the lock folder of its first start, which must
    // outlive the catalog fixture's folder.
    m_base = std::make_unique<qbxtest::PluvexManFixture>();
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // The rules are added before the catalog is opened as m_refs, so the module finds the type
    // 'XMX' already in place.
    m_catalogo->runSql(catalogo, QString::fromLatin1(kReglas));
    m_refs = m_catalogo->open(catalogo);
    // An empty text means that the catalog opened; without this check the cases would fail later
    // for reasons harder to trace.
    QCOMPARE(m_refs->ErrorCreacion(), QString());
    // The one client rtn() can find: typing the first five digits of this RTN completes the rest.
    TDatosCliente cliente;
    cliente.RTN = QStringLiteral("08011999000011");
    cliente.Nombre = QStringLiteral("CLIENTE UNO");
    m_base->dat->AgregaDatosCliente(cliente);
}

void TestManifiesto::cleanupTestCase() {
    // The document store and the catalog module are let go here; m_catalogo, which created the
    // catalog, stays until the test object itself is destroyed.
    m_base.reset();
    m_refs.reset();
}

// Runs before each case and each data row, so changes to these globals do not leak from one to the
// next. The office "0202" differs from the "0101" of manifiesto(), which lets a check tell the
// last office used from a stored one.
void TestManifiesto::init() {
    dmGlobales->LastAduanaMan = QStringLiteral("0202");
    dmGlobales->UserId = 77;
    dmGlobales->BotonesEnLista = true;
}

// Stores the manifest under key 0/0, for which the store hands out a new key. A failed save
// returns {0, 0}, which no saved manifest has in these cases.
std::pair<int, int> TestManifiesto::guarda(const TDatMan& d) {
    const std::optional<TItemListaMan> fila = m_base->man->GuardaManifiesto(d, QStringLiteral("0"), 0, 0);
    if (!fila)
        return {0, 0};
    return {fila->AnioId, fila->NroId};
}

std::unique_ptr<TfrmManifiesto> TestManifiesto::abre(int AModo) {
    if (AModo == 1)
        return std::make_unique<TfrmManifiesto>(nullptr, modulos(), kTipo);
    const auto [anio, nro] = guarda();
    // A manifest of its own for the editor, because the constructor moves the titles and
    // complementary data out of the one it is given, as datosComplementarios shows.
    TDatMan d = manifiesto();
    auto f = std::make_unique<TfrmManifiesto>(nullptr, modulos(), d, AModo, anio, nro, kTipo);
    // These locks belong to whoever opens a header correction, not to the constructor, so an
    // editor built directly needs them repeated. They let modos and correccionCaratula check that
    // the office is still read from a disabled picker.
    if (AModo == 4 || AModo == 5) {
        f->cbAduana->setEnabled(false);
        f->edUsuario->setEnabled(false);
    }
    return f;
}

// ---- modes ------------------------------------------------------------------------------------------

void TestManifiesto::modos_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("guardado"); // the saved flag after opening
    QTest::addColumn<bool>("salvar");
    QTest::addColumn<bool>("historico");
    QTest::addColumn<bool>("motivo");

    // A stored manifest opens as saved, so there is nothing to save until something changes. The
    // new one and both corrections open as unsaved, but of these the new one alone has its save
    // button enabled at once. History is offered in modes 2 and 3, and the reason field appears
    // for corrections.
    QTest::newRow("1 nuevo") << 1 << "Nuevo manifiesto" << false << true << false << false;
    QTest::newRow("2 modifica") << 2 << "Modifica manifiesto - REF-1" << true << false << true << false;
    QTest::newRow("3 consulta") << 3 << "Consulta manifiesto - REF-1" << true << false << true << false;
    QTest::newRow("4 correccion pendiente") << 4 << "Modificación de caratula" << false << false << false << true;
    QTest::newRow("5 correccion nueva") << 5 << "Modificación de caratula" << false << false << false << true;
}

void TestManifiesto::modos() {
    QFETCH(int, modo);
    QFETCH(QString, caption);
    QFETCH(bool, guardado);
    QFETCH(bool, salvar);
    QFETCH(bool, historico);
    QFETCH(bool, motivo);
    // Collects any message box, so the last check of this case can demand that opening and reading
    // the editor showed none.
    qbx::MessageScript guion;
    std::unique_ptr<TfrmManifiesto> f = abre(modo);

    QCOMPARE(f->windowTitle(), caption);
    QCOMPARE(f->Saved(), guardado);
    QCOMPARE(f->btnSalvar->isEnabled(), salvar);
    QCOMPARE(f->btnHistorico->isEnabled(), historico);
    QCOMPARE(!f->memMotivoCorr->isHidden(), motivo);
    QVERIFY(!f->pcManifiesto->isTabVisible(f->pcManifiesto->indexOf(f->tsOperaciones)));
    // A header correction shows neither titles nor complementary data. They are still in the
    // editor: the checks at the end find two titles and three data in modes 4 and 5 as well.
    const bool paginas = modo <= 3;
    QCOMPARE(f->pcManifiesto->isTabVisible(f->pcManifiesto->indexOf(f->tsTitulos)), paginas);
    QCOMPARE(f->pcManifiesto->isTabVisible(f->pcManifiesto->indexOf(f->tsDatosComp)), paginas);

    // "O": the cue only while the manifest is being written; "P": disabled, emptied, no description.
    QCOMPARE(f->edRefExterno->placeholderText(), modo <= 2 ? QStringLiteral("OBLIGATORIO") : QString());
    QVERIFY(!f->edTransportista->isEnabled());
    QVERIFY(!f->cbPaisPartida->isEnabled());
    // The stored "GT" is not kept in view under a "P" rule: the picker has no selection, and the
    // manifest read back below has an empty country.
    QCOMPARE(f->cbPaisPartida->currentIndex(), -1);
    QVERIFY(f->lblDescPaisPartida->isHidden());
    QVERIFY(f->lblDescTipoTransporte->isHidden());
    QVERIFY(!f->lblDescpaisDestinoTrn->isHidden());
    QVERIFY(!f->dpFechaExpedicion->isEnabled());

    if (modo == 3) {
        // Consult mode swaps each picker for a read-only edit holding the bare code, with the
        // description in the label beside it.
        QVERIFY(f->cbAduana->isHidden());
        QVERIFY(!f->edAduana->isHidden());
        QCOMPARE(f->edAduana->text(), QStringLiteral("0101"));
        QCOMPARE(f->cbNacTransporte->count(), 0); // consult fills no picker
        QCOMPARE(f->edNacTransporte->text(), QStringLiteral("HN"));
        QCOMPARE(f->lblDescNacTransporte->text(), QStringLiteral("HONDURAS"));
        QCOMPARE(f->edFechaDesconsolidacion->text(), QStringLiteral("05/03/2026"));
        QVERIFY(f->edRefExterno->isReadOnly());
        QVERIFY(f->btnBuscaRtn->isHidden());
    } else {
        QVERIFY(!f->cbAduana->isHidden());
        QVERIFY(f->cbNacTransporte->count() > 0);
    }

    if (modo == 1) {
        QCOMPARE(TdmReferencias::ObtieneTexto(f->cbAduana, false), QStringLiteral("0202")); // LastAduanaMan
        QCOMPARE(f->edUsuario->text(), QStringLiteral("77"));
        QCOMPARE(f->dtFecha->date(), QDate::currentDate());
        QVERIFY(!f->chkFechaDesconsolidacion->isChecked());
        // The checks that follow compare against the stored manifest, which a new one does not
        // have.
        return;
    }

    const std::optional<TDatMan> d = f->ObtieneDatMan();
    QVERIFY(d);
    // The office survives the opener's lock of a header correction and the consult layout; the
    // transport country is read from its read-only edit in consult.
    QCOMPARE(d->aduana, QStringLiteral("0101"));
    QCOMPARE(d->paisTrn, QStringLiteral("HN"));
    QCOMPARE(d->paisDestinoTrn, QStringLiteral("HN"));
    QCOMPARE(d->paisProcedenciaTrn, QStringLiteral("US"));
    QCOMPARE(d->paisPartidaTrn, QString()); // "P"
    QCOMPARE(d->tipoUnidadTrn, QString());  // "P"
    QCOMPARE(d->idDeclarante, 1234);
    QCOMPARE(d->indDesconsolidacion, QStringLiteral("N"));
    // The date is kept although the indicator beside it is "N"; the one does not clear the other.
    QCOMPARE(d->fechaDesconsolidacion, qbx::fromQDate(QDate(2026, 3, 5)));
    QCOMPARE(d->Titulos.size(), modo <= 3 ? 2 : 2);
    QCOMPARE(d->InfoComp.size(), 3);
    QCOMPARE(f->lvTitulos->topLevelItemCount(), 2);
    QCOMPARE(guion.shown().size(), 0);
}

// ---- saving -----------------------------------------------------------------------------------------

void TestManifiesto::nuevoYDosModificaciones() {
    qbx::MessageScript guion;
    // Declared before the editor so that it is destroyed after it: the editor's ItemMan() points
    // to a row that this object owns.
    qbxtest::ActualizadorPrueba listas;
    TfrmManifiesto f(nullptr, modulos(), kTipo);
    f.edRefExterno->setText(QStringLiteral("REF-N"));
    QVERIFY(f.Salvar(true));
    QVERIFY(f.Guardada());
    QVERIFY(f.Saved());
    QVERIFY(f.AnioId() != 0 && f.NroId() != 0);
    // Exactly one call: a first save adds a row, with the insert flag set, and does not also
    // modify one.
    QCOMPARE(listas.llamadas, QStringList{QStringLiteral("AgregaItemManifesto(1)")});
    QCOMPARE(f.ItemMan(), listas.seleccionado);
    QCOMPARE(f.ItemMan()->NroId, f.NroId());
    const std::optional<TDatMan> nuevo = m_base->man->LeeManifiesto(f.AnioId(), f.NroId(), false, QStringLiteral("0"));
    QVERIFY(nuevo);
    QCOMPARE(nuevo->refExterna, QStringLiteral("REF-N"));
    QCOMPARE(nuevo->aduana, QStringLiteral("0202"));

    // Two modifications in the same editor. Each edit has to clear the saved flag, and each save
    // has to overwrite the same key instead of storing another manifest.
    for (const QString& ref : {QStringLiteral("REF-M1"), QStringLiteral("REF-M2")}) {
        f.edRefExterno->setText(ref);
        QVERIFY(!f.Saved());
        QVERIFY(f.Salvar(true));
    }
    QCOMPARE(m_base->man->LeeManifiesto(f.AnioId(), f.NroId(), false, QStringLiteral("0"))->refExterna,
             QStringLiteral("REF-M2"));
    // The 1 means that the editor passed the row it was given on adding, both as the item to
    // change and as the list's item.
    QCOMPARE(listas.llamadas.count(QStringLiteral("ModificaItemManifesto(1)")), 2);

    // Each modification keeps the manifest as it stood before it.
    QStringList antes;
    m_base->dat->EnLectura([&] {
        auto q = m_base->dat->CreateQuery(QStringLiteral(
            "SELECT BINDATA FROM DATMANH WHERE ANIOID = :ANIOID AND NROID = :NROID AND ACCION = :ACCION"));
        q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(f.AnioId());
        q->ParamByName(QStringLiteral("NROID")).setAsInteger(f.NroId());
        q->ParamByName(QStringLiteral("ACCION")).setAsString(QStringLiteral("MODIFICACION MANIFIESTO"));
        q->Open();
        while (!q->Eof()) {
            // Each history row holds a compressed stream: it is unpacked, wrapped in a buffer and
            // read back as a manifest. A failing QVERIFY in here records the failure but leaves
            // just this lambda, not the whole case.
            const std::optional<QByteArray> bytes = qbx::DescomprimeDynArray(q->Fields(0).AsBytes());
            QVERIFY(bytes);
            QBuffer flujo;
            // The bytes must go in before open(), because QBuffer ignores setData() once it is
            // open.
            flujo.setData(*bytes);
            flujo.open(QIODevice::ReadOnly);
            const std::optional<qbx::TDatManLeido> leido = qbx::LeeManFromStream(&flujo);
            QVERIFY(leido);
            antes << leido->Manifiesto.refExterna;
            q->Next();
        }
    });
    // The query gives no order, so the references are sorted before comparing.
    antes.sort();
    // The reference went from REF-N to REF-M1 to REF-M2. The two images hold what each save
    // replaced, REF-N and REF-M1; the current REF-M2 is not among them.
    QCOMPARE(antes, (QStringList{QStringLiteral("REF-M1"), QStringLiteral("REF-N")}));
    QCOMPARE(guion.shown().size(), 0);
}

void TestManifiesto::correccionCaratula() {
    qbx::MessageScript guion;
    std::unique_ptr<TfrmManifiesto> f = abre(5);
    const int anio = f->AnioId(), nro = f->NroId();
    // With the mandatory reference emptied and no reason given, one save must report both fields,
    // in form order, behind a single message box.
    f->edRefExterno->clear();
    QVERIFY(!f->Salvar(true));
    QCOMPARE(contarTexto(guion.shown(), QStringLiteral("El manifiesto presenta errores, verifique.")), 1);
    QStringList campos;
    for (const TErrorListItem& e : f->FFormaErrores->Errores())
        campos << e.Campo + QStringLiteral(": ") + e.Texto;
    QCOMPARE(campos, (QStringList{QStringLiteral("Referencia externa: Valor es requerido en el campo."),
                                  QStringLiteral("Motivo de correción: Valor es requerido en el campo.")}));
    // A refused save leaves nothing stored under "-1", the version a correction is written to,
    // while the manifest itself is read with "0".
    QCOMPARE(m_base->cuenta(QStringLiteral("DATMAN"), anio, nro, QStringLiteral("-1")), 0);

    f->edRefExterno->setText(QStringLiteral("REF-C"));
    f->memMotivoCorr->setPlainText(QStringLiteral("cambio de buque"));
    QVERIFY(f->Salvar(true));
    QVERIFY(f->Guardada());
    // The errors of the refused attempt must be gone after a good save.
    QVERIFY(!f->FFormaErrores->HayErrores());
    const std::optional<TDatMan> pendiente = m_base->man->LeeManifiesto(anio, nro, false, QStringLiteral("-1"));
    QVERIFY(pendiente);
    QCOMPARE(pendiente->refExterna, QStringLiteral("REF-C"));
    QCOMPARE(pendiente->aduana, QStringLiteral("0101")); // the locked office is kept
    // The reason was typed in lower case and is stored in capitals.
    QCOMPARE(m_base->man->ObtieneCorrecion(anio, nro, 0, 3, QStringLiteral("-1")), QStringLiteral("CAMBIO DE BUQUE"));
    // Saving the correction leaves the manifest itself in status 3.
    QCOMPARE(m_base->man->ObtieneEstatus(anio, nro), 3);
}

// ---- closing ----------------------------------------------------------------------------------------

void TestManifiesto::cierre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("cambia");
    QTest::addColumn<QString>("como"); // "aceptar", "escape" or "cerrar"
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("falla");
    QTest::addColumn<bool>("cerrado");
    // Compared with Guardada(), which tells whether this editor has saved, not with the Saved()
    // that modos checks. An untouched stored manifest is Saved() on opening and yet ends here with
    // false.
    QTest::addColumn<bool>("guardado");
    QTest::addColumn<int>("preguntas");

    // The 0 for no answer matches none of the three buttons, so cierre can test it as a plain
    // condition.
    const int no = QMessageBox::No, si = QMessageBox::Yes, cancela = QMessageBox::Cancel, ninguna = 0;
    QTest::newRow("nuevo sin tocar, cerrar, no") << 1 << false << "cerrar" << no << false << true << false << 1;
    QTest::newRow("nuevo, escape") << 1 << false << "escape" << ninguna << false << true << true << 0;
    // Escape saves without asking. When the store refuses, the window stays open with the data
    // still in it, and no question is added.
    QTest::newRow("nuevo, escape, falla") << 1 << false << "escape" << ninguna << true << false << false << 0;
    QTest::newRow("modifica sin cambios, cerrar") << 2 << false << "cerrar" << ninguna << false << true << false << 0;
    QTest::newRow("modifica, aceptar") << 2 << true << "aceptar" << ninguna << false << true << true << 0;
    QTest::newRow("modifica, aceptar, falla") << 2 << true << "aceptar" << ninguna << true << false << false << 0;
    QTest::newRow("modifica, escape") << 2 << true << "escape" << ninguna << false << true << true << 0;
    QTest::newRow("modifica, cerrar, si") << 2 << true << "cerrar" << si << false << true << true << 1;
    QTest::newRow("modifica, cerrar, si, falla") << 2 << true << "cerrar" << si << true << false << false << 1;
    QTest::newRow("modifica, cerrar, no") << 2 << true << "cerrar" << no << false << true << false << 1;
    // Cancel is the answer that keeps the window open; Yes does so too when the save then fails.
    QTest::newRow("modifica, cerrar, cancelar") << 2 << true << "cerrar" << cancela << false << false << false << 1;
    // Consulting does not ask even though the row changes the fields.
    QTest::newRow("consulta, cerrar") << 3 << true << "cerrar" << ninguna << false << true << false << 0;
    // Nothing is wrong with the store here: the missing reason alone stops the save and keeps the
    // window open.
    QTest::newRow("correccion sin motivo, aceptar")
        << 5 << false << "aceptar" << ninguna << false << false << false << 0;
    QTest::newRow("correccion, cerrar, si") << 5 << true << "cerrar" << si << false << true << true << 1;
    QTest::newRow("correccion, aceptar, falla") << 5 << true << "aceptar" << ninguna << true << false << false << 0;
    QTest::newRow("correccion, cerrar, no") << 5 << true << "cerrar" << no << false << true << false << 1;
}

void TestManifiesto::cierre() {
    QFETCH(int, modo);
    QFETCH(bool, cambia);
    QFETCH(QString, como);
    QFETCH(int, respuesta);
    QFETCH(bool, falla);
    QFETCH(bool, cerrado);
    QFETCH(bool, guardado);
    QFETCH(int, preguntas);

    qbx::MessageScript guion;
    // The editor is opened before the failure is set up, because abre() stores a manifest first
    // and the trigger would refuse that one too.
    std::unique_ptr<TfrmManifiesto> f = abre(modo);
    if (cambia) {
        f->edRefExterno->setText(QStringLiteral("REF-CAMBIO"));
        // Filled in all modes for simplicity, but it matters for the corrections, which cannot be
        // saved without a reason.
        f->memMotivoCorr->setPlainText(QStringLiteral("MOTIVO"));
    }
    if (respuesta)
        guion.answer(QMessageBox::StandardButton(respuesta));
    // Declared after the editor, so it is destroyed first and the database accepts writes again
    // before the next row begins.
    std::unique_ptr<FallaAlmacen> fallo;
    if (falla)
        fallo = std::make_unique<FallaAlmacen>(*m_base);
    f->show();
    if (como == QLatin1String("aceptar"))
        f->btnAceptar->click();
    else if (como == QLatin1String("escape"))
        QTest::keyClick(f->edRefExterno, Qt::Key_Escape);
    else
        f->close();

    QCOMPARE(!f->isVisible(), cerrado);
    QCOMPARE(f->Guardada(), guardado);
    // Counts the boxes that offer Cancel, which the closing question does. An error box without
    // that button is left out, so a failed save does not spoil the count.
    int n = 0;
    for (const qbx::MensajeMostrado& m : guion.shown())
        n += m.botones.testFlag(QMessageBox::Cancel) ? 1 : 0;
    QCOMPARE(n, preguntas);
    if (falla)
        QVERIFY(!f->Saved());
    // hide() sends no close event, so an editor that had to stay open goes away without asking
    // again.
    f->hide();
}

// ---- the client lookup --------------------------------------------------------------------------------

void TestManifiesto::rtn_data() {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("retroceso");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("nombre");

    QTest::newRow("cuatro, sin busqueda") << "0801" << false << "0801"
                                          << ""
                                          << "";
    // The fifth digit starts the lookup. "08011" becomes "08011999000011" and the nine added
    // digits are selected, so further typing replaces them.
    QTest::newRow("cinco completa") << "08011" << false << "08011999000011"
                                    << "999000011"
                                    << "CLIENTE UNO";
    // Backspace removes the selected completion, which leaves "08011" again. That is five digits,
    // but a deletion must not complete them, or the user could not get rid of the suggestion.
    QTest::newRow("retroceso no completa") << "08011" << true << "08011"
                                           << ""
                                           << "";
    QTest::newRow("catorce desconocido") << "99999999999999" << false << "99999999999999"
                                         << ""
                                         << "RTN NO EXISTE EN CLIENTES";
    // One digit typed and deleted: the field is empty after an edit, and the label falls back to
    // its text for no client.
    QTest::newRow("vacio") << "0" << true << ""
                           << ""
                           << "NO DEFINIDO";
}

void TestManifiesto::rtn() {
    QFETCH(QString, teclas);
    QFETCH(bool, retroceso);
    QFETCH(QString, texto);
    QFETCH(QString, seleccion);
    QFETCH(QString, nombre);
    TfrmManifiesto f(nullptr, modulos(), kTipo);
    // Keys arrive one at a time, so the longer rows pass through the shorter texts: the fourteen
    // nines also cross the five-digit lookup and must find no client there.
    QTest::keyClicks(f.edRTNExpImp, teclas);
    if (retroceso)
        QTest::keyClick(f.edRTNExpImp, Qt::Key_Backspace);
    QCOMPARE(f.edRTNExpImp->text(), texto);
    QCOMPARE(f.edRTNExpImp->selectedText(), seleccion);
    QCOMPARE(f.lblDescNombreExpImp->text(), nombre);
    // The tooltip repeats the name of a client that was found; the notices for an unknown or empty
    // RTN get none.
    QCOMPARE(f.lblDescNombreExpImp->toolTip(), nombre == QLatin1String("CLIENTE UNO") ? nombre : QString());
}

// ---- totals, complementary data, documents --------------------------------------------------------------

void TestManifiesto::totales() {
    TDatMan d = manifiesto();
    // The second title is given 1000 packages and a weight above 1,000, so both totals need a
    // thousands separator.
    d.Titulos[1].Lineas = {linea(1000, 0.25), linea(3, 1234.5)};
    TfrmManifiesto f(nullptr, modulos(), d, 2, 1, 1, kTipo);
    // Two titles; 10 + 5 + 1000 + 3 packages; the weights given (the absent one counts nothing).
    QCOMPARE(f.lblADescCantTitulos->text(), QStringLiteral("2 / 1,018 / 1,335.25"));
    QCOMPARE(f.pcManifiesto->tabText(f.pcManifiesto->indexOf(f.tsTitulos)), QStringLiteral("Títulos(2)"));
    // No titles at all still give all three parts, the weight with its two decimals.
    QCOMPARE(TfrmManifiesto::TextoTotales({}), QStringLiteral("0 / 0 / 0.00"));
}

void TestManifiesto::datosComplementarios() {
    qbx::MessageScript guion;
    TDatMan d = manifiesto();
    TfrmManifiesto f(nullptr, modulos(), d, 2, 1, 1, kTipo);
    QVERIFY(d.InfoComp.isEmpty()); // moved into the list
    QCOMPARE(d.Titulos.size(), 0);
    QCOMPARE(f.pcManifiesto->tabText(f.pcManifiesto->indexOf(f.tsDatosComp)),
             QStringLiteral("Datos Complementarios(3)"));
    f.lvDatosComp->setCurrentItem(f.lvDatosComp->topLevelItem(1));
    QVERIFY(f.btnEliminarDatoComp->isEnabled());
    // The answer is queued first, because the confirmation comes up inside the call that deletes.
    // Deletion acts on the current row, here the second of three.
    guion.answer(QMessageBox::Yes);
    f.btnEliminarDatoCompClick();
    QCOMPARE(f.lvDatosComp->topLevelItemCount(), 2);
    QCOMPARE(f.lvDatosComp->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(f.lvDatosComp->topLevelItem(1)->text(0), QStringLiteral("3")); // numbers are kept
    // After deleting, the row above becomes the current one, so a second deletion has a target.
    QCOMPARE(f.lvDatosComp->currentItem(), f.lvDatosComp->topLevelItem(0));
    QCOMPARE(f.pcManifiesto->tabText(f.pcManifiesto->indexOf(f.tsDatosComp)),
             QStringLiteral("Datos Complementarios(2)"));
    QVERIFY(!f.Saved());
    const std::optional<TDatMan> obtenido = f.ObtieneDatMan();
    QCOMPARE(obtenido->InfoComp.size(), 2);
    // The manifest read back follows the list: with D2 gone, D3 takes index 1 even though its row
    // still shows number 3.
    QCOMPARE(obtenido->InfoComp[1].codDatoComp, QStringLiteral("D3"));

    guion.answer(QMessageBox::No);
    f.btnEliminarDatoCompClick();
    // Answering No leaves both rows in place.
    QCOMPARE(f.lvDatosComp->topLevelItemCount(), 2);
}

void TestManifiesto::documentos() {
    TDatMan d = manifiesto();
    TDocumento factura;
    factura.codDocumento = QStringLiteral("FAC");
    factura.referencia = QStringLiteral("F-100");
    factura.presencia = QStringLiteral("S");
    // 1500 bytes in two images appear as "1K(2)" in the fifth column. The second document has no
    // image and leaves that cell empty.
    factura.Imagen = QByteArray(1500, 'x');
    factura.CantImagenes = 2;
    TDocumento otro;
    otro.codDocumento = QStringLiteral("OTR");
    d.Documentos = {factura, otro};
    TfrmManifiesto f(nullptr, modulos(), d, 3, 1, 1, kTipo);
    QCOMPARE(d.Documentos.size(), 2); // copied, not taken
    QCOMPARE(f.lvDocumentos->topLevelItemCount(), 2);
    const QTreeWidgetItem* fila = f.lvDocumentos->topLevelItem(0);
    QCOMPARE(fila->text(1), QStringLiteral("FACTURA COMERCIAL"));
    QCOMPARE(fila->text(2), QStringLiteral("F-100"));
    QCOMPARE(fila->text(4), QStringLiteral("1K(2)"));
    QCOMPARE(f.lvDocumentos->topLevelItem(1)->text(4), QString());
    // The first document is selected on opening, with no click needed.
    QCOMPARE(f.lvDocumentos->currentItem(), fila);
    QCOMPARE(f.pcManifiesto->tabText(f.pcManifiesto->indexOf(f.tsDocumentos)), QStringLiteral("Documentos(2)"));
    const std::optional<TDatMan> obtenido = f.ObtieneDatMan();
    QCOMPARE(obtenido->Documentos.size(), 2);
    // The image content has to survive the trip through the editor, not just the size shown in the
    // list.
    QCOMPARE(obtenido->Documentos[0].Imagen.size(), 1500);
}

void TestManifiesto::imagenes_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<QString>("texto");
    // Sizes are given in whole K: 1500 bytes show as 1K, and 500 bytes as 0K. A blank is kept for
    // a document with no image, so a small image can still be told from none.
    QTest::newRow("1500 bytes en 2") << 1500 << 2 << "1K(2)";
    QTest::newRow("500 bytes") << 500 << 1 << "0K(1)";
    QTest::newRow("sin imagen") << 0 << 0 << "";
}

void TestManifiesto::imagenes() {
    QFETCH(int, bytes);
    QFETCH(int, cantidad);
    QFETCH(QString, texto);
    TDocumento doc;
    doc.Imagen = QByteArray(bytes, 'x');
    doc.CantImagenes = cantidad;
    QCOMPARE(TfrmManifiesto::TextoImagenes(doc), texto);
}

// ---- the family's entries -------------------------------------------------------------------------------

void TestManifiesto::entradas_data() {
    // The text chooses the branch in entradas(). A name added here needs a branch there, since
    // without one nothing is opened and the row passes without checking anything.
    QTest::addColumn<QString>("entrada");
    for (const char* e : {"NuevoManifiesto", "EditaManifiesto 2", "EditaManifiesto 5", "AbreManifiesto",
                          "MuestraManifiesto", "AbreManifiestoImportado"})
        QTest::newRow(e) << e;
}

void TestManifiesto::entradas() {
    QFETCH(QString, entrada);
    qbx::MessageScript guion;
    qbxtest::ActualizadorPrueba listas;
    TEditoresManifiesto editores([this] { return modulos(); });
    const auto [anio, nro] = guarda();
    TDatMan man = manifiesto();

    // Becomes null when the dialog is destroyed, which the last check uses to see that the entry
    // freed it.
    QPointer<TfrmManifiesto> visto;
    int modo = 0;
    QString caption;
    bool aduanaHabilitada = true, historico = true;
    // How the dialog is closed; by default it is rejected. The timer's lambda captures this by
    // reference, so a branch can replace it before calling its entry.
    std::function<void(TfrmManifiesto&)> cierra = [](TfrmManifiesto& f) { f.reject(); };
    // The entries block until their dialog closes. A timer set beforehand fires inside that modal
    // loop, where it can look at the dialog and end it. What the checks need is copied out,
    // because the dialog is gone when the entry returns.
    QTimer::singleShot(0, this, [&] {
        visto = qobject_cast<TfrmManifiesto*>(QApplication::activeModalWidget());
        if (!visto)
            return;
        modo = visto->Tipo();
        caption = visto->windowTitle();
        aduanaHabilitada = visto->cbAduana->isEnabled();
        historico = visto->btnHistorico->isEnabled();
        cierra(*visto);
    });

    if (entrada == QLatin1String("NuevoManifiesto")) {
        // Rejecting an untouched new manifest still asks whether to save, so an answer must be
        // waiting.
        guion.answer(QMessageBox::No);
        const IEditoresManifiesto::TManifiestoEditado r = editores.NuevoManifiesto(nullptr, kTipo);
        QCOMPARE(modo, 1);
        QCOMPARE(caption, QStringLiteral("Nuevo manifiesto"));
        QVERIFY(!r.Guardado);
        QVERIFY(!r.DatMan);
    } else if (entrada == QLatin1String("EditaManifiesto 2")) {
        cierra = [](TfrmManifiesto& f) {
            f.edRefExterno->setText(QStringLiteral("REF-E"));
            f.btnAceptar->click();
        };
        const IEditoresManifiesto::TManifiestoEditado r =
            editores.EditaManifiesto(nullptr, man, 2, anio, nro, kTipo, false);
        QCOMPARE(modo, 2);
        QVERIFY(r.Guardado);
        QVERIFY(r.DatMan);
        QCOMPARE(r.DatMan->refExterna, QStringLiteral("REF-E"));
        QVERIFY(r.FModifica > 0);
        // The editor's constructor empties the manifest it receives, so the entry has to work on a
        // copy for the caller's to keep its two titles.
        QCOMPARE(man.Titulos.size(), 2); // the caller's manifest is left whole
    } else if (entrada == QLatin1String("EditaManifiesto 5")) {
        guion.answer(QMessageBox::No);
        const IEditoresManifiesto::TManifiestoEditado r =
            editores.EditaManifiesto(nullptr, man, 5, anio, nro, kTipo, false);
        QCOMPARE(modo, 5);
        QVERIFY(!aduanaHabilitada);
        QVERIFY(!r.Guardado);
    } else if (entrada == QLatin1String("AbreManifiesto")) {
        editores.AbreManifiesto(nullptr, man, 3, anio, nro, kTipo);
        QCOMPARE(modo, 3);
        QCOMPARE(caption, QStringLiteral("Consulta manifiesto - REF-1"));
    } else if (entrada == QLatin1String("MuestraManifiesto")) {
        qbx::TDatManLeido leido;
        leido.Manifiesto = man;
        leido.Registro = TRegistroMan{};
        leido.Registro->IdManifiesto = QStringLiteral("MAN-REG-1");
        // Opened with key 0/0, so there is no stored manifest behind it: the history button must
        // be off, unlike in the consult mode that modos checks, and the caption is a different
        // one.
        editores.MuestraManifiesto(nullptr, leido, 3, 0, 0);
        QCOMPARE(modo, 3);
        QCOMPARE(caption, QStringLiteral("Datos previos a modificación"));
        QVERIFY(!historico);
    } else if (entrada == QLatin1String("AbreManifiestoImportado")) {
        cierra = [](TfrmManifiesto& f) { f.btnAceptar->click(); };
        TRegistroMan registro;
        registro.IdManifiesto = QStringLiteral("MAN-REG-9");
        registro.NroTrans = QStringLiteral("0000");
        registro.Texto = QStringLiteral("Manifiesto registrado localmente");
        const IEditoresManifiesto::TManifiestoGuardado r =
            editores.AbreManifiestoImportado(nullptr, man, kTipo, registro, std::nullopt);
        QCOMPARE(modo, 1);
        QVERIFY(r.Guardado);
        // The imported manifest must be stored as a new one, not over the copy that guarda() saved
        // at the start.
        QVERIFY(r.NroId != 0 && r.NroId != nro);
        const std::optional<TRegistroMan> guardado = m_base->man->ObtieneRegPresMan(r.AnioId, r.NroId, "R");
        QVERIFY(guardado);
        QCOMPARE(guardado->IdManifiesto, QStringLiteral("MAN-REG-9"));
        // The list receives a single row that already carries the registration, so it does not
        // have to be read from the store again to show it.
        QCOMPARE(listas.filasMan.size(), size_t(1));
        QCOMPARE(listas.filasMan.front()->Estatus, 1);
        QCOMPARE(listas.filasMan.front()->IdRegistro, QStringLiteral("MAN-REG-9"));
    }
    QVERIFY(visto.isNull()); // freed by the entry
}

void TestManifiesto::entradaTitulo() {
    qbx::MessageScript guion;
    // Declared before the editors that use it through the plain pointer set below, and so
    // destroyed after them.
    TAlmacenClientesDat clientes(*m_base->dat);
    TModulosManifiesto m = modulos();
    m.Clientes = &clientes;
    TEditoresManifiesto editores([m] { return m; });
    IEditoresManifiesto::TOpcionesTitulo opciones;
    opciones.Modo = 1;
    opciones.TipoMan = QStringLiteral("M");
    opciones.TipoImpExp = QStringLiteral("I");
    opciones.MuestraMotivo = true;
    opciones.Motivo = QStringLiteral("AGREGAR TITULO OLVIDADO");
    opciones.FechaEmbarqueMaxima = qbx::fromQDate(QDate(2026, 3, 1));

    QPointer<TfrmTituloMan> visto;
    QString motivo;
    QDate maxima;
    bool motivoVisible = false;
    // Runs inside the modal loop of EditaTitulo, as in entradas(). It notes what the options
    // became in the dialog and then rejects it, which must make the entry return no title.
    QTimer::singleShot(0, this, [&] {
        visto = qobject_cast<TfrmTituloMan*>(QApplication::activeModalWidget());
        if (!visto)
            return;
        motivo = visto->memMotivoCorr->toPlainText();
        motivoVisible = !visto->memMotivoCorr->isHidden();
        // The limit given in the options has to reach the date picker itself, so that a later
        // shipping date cannot be chosen.
        maxima = visto->dpFechaEmbarque->maximumDate();
        visto->reject();
    });
    const std::optional<IEditoresManifiesto::TTituloEditado> r =
        editores.EditaTitulo(nullptr, 1, 1, nullptr, m_refs->GetDefDatMan(kTipo), opciones);
    QVERIFY(!r);
    QCOMPARE(motivo, QStringLiteral("AGREGAR TITULO OLVIDADO"));
    QVERIFY(motivoVisible);
    QCOMPARE(maxima, QDate(2026, 3, 1));
    QVERIFY(visto.isNull());
}

// Without a store the family opens nothing and saves nothing.
void TestManifiesto::sinModulos() {
    TEditoresManifiesto editores;
    bool abierto = false;
    // Should a dialog open by mistake, this notes it and closes it, so the case fails instead of
    // hanging in a modal loop.
    QTimer::singleShot(0, this, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            abierto = true;
            w->close();
        }
    });
    const IEditoresManifiesto::TManifiestoEditado r = editores.NuevoManifiesto(nullptr, kTipo);
    QVERIFY(!r.Guardado);
    QVERIFY(!editores.EditaTitulo(nullptr, 1, 1, nullptr, TDefDatMan(), {}));
    // With no dialog opened, no event loop has run and the timer is still pending. It has to fire
    // here, while the flag it captured by reference still exists and before that flag is checked.
    QCoreApplication::processEvents();
    QVERIFY(!abierto);
}

QTEST_MAIN(TestManifiesto)
#include "test_manifiesto.moc"
