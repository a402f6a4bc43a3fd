// The list commands without the window, on a real document database: what a duplicate leaves out
// of the copy it opens and in which editor, deletions with their confirmations (one document of
// each kind, a batch where one fails and one is not deletable, a value declaration registered at
// customs), the history of each button, opening read-only, and nothing while a load runs.

#include "dialogos_prueba.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "editores_guion.h"
#include "frm_ConfirmaDecs.h"
#include "frm_Historico.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_comandoslista.h"
#include "qbx_datetime.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QItemSelectionModel>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

using namespace qbx::mainwindow;
using qbx::disponibilidad::TPaginaDec;

namespace {

// What the editors' layer was asked to open.
struct Apertura {
    // Filled with a fixed word by each override of the factory below and compared as text by the
    // tests, so the two spellings must match exactly.
    QString editor; // Declaracion, FAUCA, Manifiesto, DecValor
    // The -1 defaults differ from the 0 that a new document is opened with, so a field nobody
    // filled cannot pass for a real value.
    int modo = 0, anio = -1, nro = -1;
    QString codigoMan;
    TDatDec dec;
    TDatMan man;
    TDecVal decVal;
    bool botonHabilitado = true; // the pressed button while the editor was open
};

// Records every editor opened and answers the deletion summaries from a script (yes by default).
class FabricaGuion : public qbxtest::EditoresGuion {
public:
    // One entry per editor call, in call order. The documents are copied in, so a test can inspect
    // them after the command has returned.
    QList<Apertura> abiertos;
    QStringList resumenes; // "caption|question" of each summary shown
    QList<bool> respuestas;
    // What AbreDeclaracion hands back as the row the editor saved. It is null unless a test sets
    // it, and the factory does not own it.
    TItemListaDec* filaGuardada = nullptr;
    // The button whose state each opening samples. While it is null, botonHabilitado is recorded
    // as true and says nothing about the real button.
    QToolButton* boton = nullptr;

    TItemListaDec* AbreDeclaracion(QWidget*, const TDatDec& d, int modo, int anio, int nro) override {
        Apertura a = abre(QStringLiteral("Declaracion"), modo, anio, nro);
        a.dec = d;
        abiertos << a;
        return filaGuardada;
    }
    // Unlike AbreDeclaracion this returns nothing, so after a FAUCA the command has no saved row
    // to follow. duplicaDeclaracion relies on that difference.
    void AbreFAUCA(QWidget*, const TDatDec& d, int modo, int anio, int nro) override {
        Apertura a = abre(QStringLiteral("FAUCA"), modo, anio, nro);
        a.dec = d;
        abiertos << a;
    }
    void AbreManifiesto(QWidget*, const TDatMan& m, int modo, int anio, int nro, const QString& codigo) override {
        Apertura a = abre(QStringLiteral("Manifiesto"), modo, anio, nro);
        a.man = m;
        a.codigoMan = codigo;
        abiertos << a;
    }
    void AbreDecValor(QWidget*, const TDecVal& d, int modo) override {
        // This opener receives neither year nor number, so both are recorded as 0. Tests must
        // identify a value declaration through decVal instead.
        Apertura a = abre(QStringLiteral("DecValor"), modo, 0, 0);
        a.decVal = d;
        abiertos << a;
    }
    bool ConfirmaEliminarManifiesto(QWidget*, const TDatMan&, const QString& c, const QString& m) override {
        return responde(c, m);
    }
    bool ConfirmaEliminarDeclaracion(QWidget*, const TDatDec&, const QString& c, const QString& m) override {
        return responde(c, m);
    }
    bool ConfirmaEliminarDecValor(QWidget*, const TDecVal&, const QString& c, const QString& m) override {
        return responde(c, m);
    }

private:
    // Builds the part common to all openings, and the caller then adds its document. The button is
    // read here because the command is still inside the editor call at this point; sampled after
    // the command returned, it would show the restored state.
    Apertura abre(const QString& editor, int modo, int anio, int nro) const {
        Apertura a;
        a.editor = editor;
        a.modo = modo;
        a.anio = anio;
        a.nro = nro;
        a.botonHabilitado = !boton || boton->isEnabled();
        return a;
    }
    // Records the text before choosing the answer, so refused summaries are also seen. Answers are
    // used up in order and an empty script means yes: with respuestas = {false}, the first summary
    // gets no and a second one gets yes. The isEmpty test must come first, since takeFirst needs a
    // non-empty list.
    bool responde(const QString& c, const QString& m) {
        resumenes << c + u'|' + m;
        return respuestas.isEmpty() || respuestas.takeFirst();
    }
};

// The window as the lists and the commands see it.
struct VentanaPrueba : IVentanaListas, qbx::ventana::IVentanaComandosLista {
    // Set to true by a test to stand for a load in progress. Nothing else in the fixture changes
    // it.
    bool indicador = false;
    // Single source for both PaginaDeclaraciones and PaginaDatDecActiva, so the two interfaces
    // cannot give contradictory answers about the visible page.
    TPaginaDec pagina = TPaginaDec::DatDec;
    QList<TipoLista> notasLimpias;
    QList<TItemListaDec*> botonesDec; // rows the declaration buttons were set for

    bool IndicadorActivo() const override { return indicador; }
    TPaginaDec PaginaDeclaraciones() const override { return pagina; }
    void LimpiaNotas(TipoLista lista) override { notasLimpias << lista; }

    bool PaginaDatDecActiva() const override { return pagina == TPaginaDec::DatDec; }
    void HabilitaBotonesDeclaraciones(TItemListaDec* item) override { botonesDec << item; }
    // This and the empty overrides below only satisfy the interface. No test looks at these calls,
    // so they leave no record.
    void HabilitaBotonesDeclaracionesVal(TItemListaDecVal*) override {}
    void HabilitaBotonesManifiestos(TItemListaMan*) override {}
    void CargaVistaRapidaDec(TItemListaDec*, bool) override {}
    void CargaVistaRapidaDecVal(TItemListaDecVal*, bool) override {}
    void CargaVistaRapidaMan(TItemListaMan*, bool) override {}
    void CargaVistaRapidaDti(TItemListaDti*, bool) override {}
    void LimpiaVistaRapida() override {}
};

// These names are a contract: Comandos creates one button for each, boton() finds them by name,
// and nadaMientrasCarga picks the handler from the btnDup, btnDel or btnHis prefix.
const char* const kBotones[] = {"btnDupMan", "btnDupDec", "btnDelMan", "btnDelDec", "btnHisMan", "btnHisDec"};

// A document database with the three stores' tables, the lists over it with their views, the
// tab buttons under one root, and the commands.
struct Comandos {
    // Declared first so that it is destroyed last. Members go in reverse order, so the lists and
    // the manifest store are gone before the database object they were given. Keep base, man and
    // listas in this order.
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<TListasPrincipales> listas;
    VentanaPrueba ventana;
    FabricaGuion fabrica;
    QWidget raiz;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Comandos() {
        // Built on the same database object as base, so manifests and declarations share one
        // database, and cuenta() can query any of their tables through base.
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        // Runs before the lists are built and before any test saves a manifest.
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
        // eliminaVarias selects several declarations together, so this view is put in multiple
        // selection. The constructor leaves the other views' mode alone.
        vDec.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (const char* nombre : kBotones) {
            // The root widget owns the buttons and deletes them. Being its children is also what
            // lets boton() find them.
            auto* b = new QToolButton(&raiz);
            b->setObjectName(QString::fromLatin1(nombre));
        }
        // The double-click handler is given just a view, and abreSoloLectura looks its view up by
        // these names, so they must match the "lista" column of its data. The two import views
        // stay unnamed because no test presses them.
        vDti.setObjectName(QStringLiteral("lvTransitos"));
        vDec.setObjectName(QStringLiteral("lvDeclaraciones"));
        vDecVal.setObjectName(QStringLiteral("lvDecValor"));
        vMan.setObjectName(QStringLiteral("lvManifiestos"));
    }

    // Gives a new command object on each call, wired to the same stores, lists, factory and
    // window. Whatever must last between two clicks therefore lives in the fixture. In
    // c.comandos().btnDupManClick(...) the temporary lives until the handler returns, editor call
    // included.
    qbx::ventana::TComandosLista comandos() {
        qbx::ventana::TEntornoComandosLista e;
        e.Owner = &raiz;
        e.Globales = &qbxtest::globalesDePrueba();
        e.Dat = base.dat.get();
        e.Dec = base.dec.get();
        e.Man = man.get();
        e.Refs = &qbxtest::catalogoDePrueba();
        e.Listas = listas.get();
        e.Editores = fabrica.Familias();
        e.Ventana = &ventana;
        return qbx::ventana::TComandosLista(e);
    }

    // Returns null for a name that is not in kBotones.
    QToolButton* boton(const char* nombre) { return raiz.findChild<QToolButton*>(QString::fromLatin1(nombre)); }

    // Each stored and listed first, as an editor's save lists it; the new row is selected.
    TItemListaDec* guardaDec(TDatDec d) {
        // An empty result means the document was not stored. The helper then returns null and
        // lists nothing, which is why tests check the pointer before using it.
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila)
            return nullptr;
        auto item = std::make_unique<TItemListaDec>(*fila);
        // The row takes the status of the document passed in, whatever the stored row came back
        // with. eliminaVarias depends on this to have rows with statuses 0, 1 and 2.
        item->Estatus = d.Estatus;
        // Ownership of the row passes to the list and the caller keeps a plain pointer to it. A
        // test that deletes the document should copy the number first, as eliminaUno does.
        return listas->AgregaItemDeclaracion(std::move(item), d, true, false);
    }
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

    // The cast result is dereferenced directly, so t must be a list whose model is a TModeloLista.
    TModeloLista& modelo(TipoLista t) { return *qobject_cast<TModeloLista*>(listas->Modelo(t)); }
    // Numbers come out in model order, so comparing the result checks the order of the rows as
    // well as which ones are present.
    QList<int> nros(TipoLista t) {
        QList<int> l;
        for (const TFila* f : modelo(t).Filas())
            l << f->NroId();
        return l;
    }
    // Adds the row of the document to the list's selection.
    void seleccionaTambien(TipoLista t, int nro) {
        TModeloLista& m = modelo(t);
        // A document is identified by year and number together. The helpers assume it was saved in
        // the current year, which holds for documents the test has just stored.
        const QModelIndex i = m.IndiceFila(m.Busca(QDate::currentDate().year(), nro));
        // Select without Clear adds to what is already selected, so calling this in a loop builds
        // up a multiple selection. Rows extends it across all the columns.
        listas->Vista(t)->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Asks the database directly, not the list model, so a test can tell a row that merely left
    // the list from a document that was really deleted. The table name is put in as text because
    // SQL cannot bind an identifier as a parameter.
    int cuenta(const QString& tabla, int nro) {
        return base
            .consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = %2 AND NROID = %3")
                          .arg(tabla)
                          .arg(QDate::currentDate().year())
                          .arg(nro))
            .toInt();
    }
};

// The regime decides the editor: the tests expect "4000" to open Declaracion and "1100" to open
// FAUCA. A status of 0 is the one eliminaVarias counts as deletable.
TDatDec declaracion(const QString& regimen = QStringLiteral("4000"), int estatus = 0) {
    TDatDec d = qbxtest::datDecCompleta(2, 2, 1, 1);
    d.Caratula->Setregimen(regimen);
    d.Estatus = estatus;
    // From here on, the fields that a duplicate must leave empty all receive a value. Without one,
    // finding them empty in the copy would prove nothing.
    d.IdLiquidacion = QStringLiteral("LIQ-1");
    d.CorreoImpExp = QStringLiteral("imp@x.hn");
    d.NroFactura = QStringLiteral("FAC-9");
    d.NroGuia = QStringLiteral("GUIA-9");
    d.DatosGuia = QStringLiteral("G=1");
    d.DatosFactura = QStringLiteral("F=1");
    d.DatosExtra = QStringLiteral("X=1");
    return d;
}

// Two suppliers, each with an invoice; the second supplier was registered at customs when deva.
TDecVal decValor(bool deva = false) {
    TDecVal d;
    d.PreImpreso = QStringLiteral("PRE-1");
    d.rtnImportador = QStringLiteral("08019000000001");
    d.nomImportador = QStringLiteral("IMPORTADORA");
    for (int n = 1; n <= 2; ++n) {
        TProveedor p;
        p.nombre = QStringLiteral("PROVEEDOR %1").arg(n);
        // A fixed date in the past, so a copy whose FechaAlta is not earlier than the start of the
        // test must have been given a new one.
        p.FechaAlta = qbx::fromQDate(QDate(2024, 1, n));
        TFactura f;
        f.Divisa = QStringLiteral("USD");
        f.InfoFact.emplace().nroFactura = QStringLiteral("F-%1").arg(n);
        p.Facturas << f;
        d.Provedores << p;
    }
    if (deva) {
        // Index 1 is the second supplier. The first stays unregistered, so the document mixes both
        // cases and a single registered supplier has to be enough to block deletion.
        d.Provedores[1].idDva = QStringLiteral("DVA-77");
        d.Provedores[1].IdDecAsoc = QStringLiteral("DEC-77");
        d.Provedores[1].FechaRegistro = qbx::fromQDate(QDate(2024, 2, 1));
        d.Provedores[1].FechaDecAsoc = qbx::fromQDate(QDate(2024, 2, 2));
    }
    return d;
}

// A lower bound for dates set by the command, to be taken before the click. The two seconds leave
// room for lost fractions: at 10:00:05.8 it gives 10:00:03.8, so a copy dated 10:00:05.0 still
// passes.
TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime().addSecs(-2));
}

} // namespace

// Qt Test runs initTestCase once, then the other slots in order, repeating a test for each row of
// its _data slot. Every test builds its own Comandos, so no case depends on what an earlier one
// stored or selected.
class TestComandosLista : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void duplicaManifiesto();
    void duplicaDeclaracion_data();
    void duplicaDeclaracion();
    void duplicaDecValor();
    void eliminaUno_data();
    void eliminaUno();
    void eliminaVarias_data();
    void eliminaVarias();
    void decValConDevaNoSeElimina();
    void historico_data();
    void historico();
    void abreSoloLectura_data();
    void abreSoloLectura();
    void nadaMientrasCarga();
};

void TestComandosLista::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

// The copy opens as a new manifest without a document on its header or titles; the list is
// left as it was, and the button is off while the editor is open.
void TestComandosLista::duplicaManifiesto() {
    Comandos c;
    const TDatMan original = qbxtest::datManCompleto(2, 1, 1);
    TItemListaMan* fila = c.guardaMan(original);
    QVERIFY(fila);
    // Reads the stored manifest back to prove that it has documents on the header and on the first
    // title. Only then does their absence from the copy show that the command removed them.
    const std::optional<TDatMan> guardado = c.man->LeeManifiesto(fila->AnioId, fila->NroId, true, QStringLiteral("0"));
    QVERIFY(guardado && !guardado->Documentos.isEmpty() && !guardado->Titulos.constFirst().Documentos.isEmpty());
    const TDateTime antes = ahora();
    // Makes the factory sample this button during the opening; the check on botonHabilitado near
    // the end needs it.
    c.fabrica.boton = c.boton("btnDupMan");

    // Must exist before the click, so that any message box the command shows is recorded and can
    // be checked at the end.
    qbx::MessageScript cajas;
    c.comandos().btnDupManClick(c.boton("btnDupMan"));

    QCOMPARE(c.fabrica.abiertos.size(), 1);
    const Apertura& a = c.fabrica.abiertos.constFirst();
    QCOMPARE(a.editor, QStringLiteral("Manifiesto"));
    QCOMPARE(a.modo, 1);
    QCOMPARE(a.anio, 0);
    QCOMPARE(a.nro, 0);
    QCOMPARE(a.codigoMan, original.tipoManifiesto);
    QVERIFY(a.man.Documentos.isEmpty());
    // Two titles, as built by datManCompleto(2, 1, 1): the titles themselves are copied and only
    // their documents are dropped.
    QCOMPARE(a.man.Titulos.size(), 2);
    for (const TTitulo& t : a.man.Titulos)
        QVERIFY(t.Documentos.isEmpty());
    QCOMPARE(a.man.refExterna, original.refExterna);
    QVERIFY(a.man.FechaAlta >= antes);
    // The two checks go together: the button was off while the editor was open and is on again
    // once the handler has returned.
    QVERIFY(!a.botonHabilitado);
    QVERIFY(c.boton("btnDupMan")->isEnabled());
    QCOMPARE(c.nros(TipoLista::Manifiestos), QList<int>({fila->NroId}));
    QVERIFY(cajas.shown().isEmpty());
}

void TestComandosLista::duplicaDeclaracion_data() {
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("editor");
    QTest::newRow("declaración") << "4000"
                                 << "Declaracion";
    QTest::newRow("FAUCA") << "1100"
                           << "FAUCA";
}

// The copy of a registered declaration opens as a new document in the editor of its regime,
// without anything that ties it to the stored one; the declaration buttons follow the row the
// declaration editor saved.
void TestComandosLista::duplicaDeclaracion() {
    QFETCH(QString, regimen);
    QFETCH(QString, editor);
    Comandos c;
    TDatDec registrada = declaracion(regimen, 1);
    registrada.IdRegistro = QStringLiteral("REG-1");
    registrada.FechaRegistro = qbx::fromQDate(QDate(2024, 5, 6));
    TItemListaDec* fila = c.guardaDec(registrada);
    QVERIFY(fila);
    const std::optional<TDatDec> guardada =
        c.base.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, QStringLiteral("0"), false);
    QVERIFY(guardada && guardada->IdRegistro == QStringLiteral("REG-1") && guardada->FechaRegistro != 0);
    // Confirms that the stored documents carry real keys, both on the header and on an item, so
    // the zeros expected in the copy are a change and not the starting state.
    QVERIFY(!guardada->Documentos.isEmpty() && guardada->Documentos.constFirst().NroId == fila->NroId);
    QVERIFY(guardada->Items.size() == 2 && guardada->Items.constFirst().Documentos.constFirst().NroLinea != 0);
    auto nueva = std::make_unique<TItemListaDec>();
    nueva->AnioId = fila->AnioId;
    // This row is added to the list without storing any document 999. It plays the part of the row
    // the editor saved, and has to be a different object from the original's row for the final
    // button check to mean something.
    nueva->NroId = 999;
    TItemListaDec* filaNueva = c.listas->AgregaItemDeclaracion(std::move(nueva), *guardada, true, true);
    c.fabrica.filaGuardada = filaNueva;
    // The command works on the selected row. Adding row 999 may have moved the selection, so the
    // original is selected again before the click.
    c.listas->ReseleccionaDeclaracion(fila->AnioId, fila->NroId);
    // Setting up the rows can already have updated the buttons. Clearing here leaves only the
    // calls made by the command.
    c.ventana.botonesDec.clear();
    const TDateTime antes = ahora();

    qbx::MessageScript cajas;
    // One handler serves both tabs, and the button passed in tells it which list to duplicate
    // from.
    c.comandos().btnDupManClick(c.boton("btnDupDec"));

    QCOMPARE(c.fabrica.abiertos.size(), 1);
    const Apertura& a = c.fabrica.abiertos.constFirst();
    QCOMPARE(a.editor, editor);
    QCOMPARE(a.modo, 1);
    QCOMPARE(a.anio, 0);
    QCOMPARE(a.nro, 0);
    const TDatDec& d = a.dec;
    for (const QString& texto : {d.IdRegistro, d.IdLiquidacion, d.CorreoImpExp, d.NroFactura, d.NroGuia, d.DatosGuia,
                                 d.DatosFactura, d.DatosExtra})
        QVERIFY2(texto.isEmpty(), qPrintable(texto));
    QCOMPARE(d.FechaRegistro, 0.0);
    QVERIFY(d.FechaAlta >= antes);
    QCOMPARE(d.Caratula->regimen, regimen);
    QCOMPARE(d.Documentos.size(), guardada->Documentos.size());
    // Unlike a manifest's copy, a declaration's keeps its documents: their number is the same, but
    // each loses its year, number and image. Documents on items also lose their line number.
    for (const TDocumento& doc : d.Documentos)
        QVERIFY(doc.AnioId == 0 && doc.NroId == 0 && doc.Imagen.isEmpty());
    QCOMPARE(d.Items.size(), 2);
    for (const TItemDec& item : d.Items) {
        QVERIFY(item.AnioId == 0 && item.NroId == 0);
        QVERIFY(!item.Documentos.isEmpty());
        for (const TDocumento& doc : item.Documentos)
            QVERIFY(doc.AnioId == 0 && doc.NroId == 0 && doc.NroLinea == 0 && doc.Imagen.isEmpty());
    }
    // Only the declaration editor returns a saved row, so the buttons are set exactly once, for
    // that row. The FAUCA case must not touch them.
    if (editor == QStringLiteral("Declaracion"))
        QCOMPARE(c.ventana.botonesDec, QList<TItemListaDec*>({filaNueva}));
    else
        QVERIFY(c.ventana.botonesDec.isEmpty());
    QVERIFY(cajas.shown().isEmpty());
}

// The copy carries no DVA id nor declaration, no supplier registered or associated, and no
// invoice linked to a declaration; the rest of the document stays.
void TestComandosLista::duplicaDecValor() {
    Comandos c;
    TDecVal original = decValor(true);
    original.declaracion = QStringLiteral("DEC-1");
    original.idDva = QStringLiteral("DVA-1");
    TItemListaDecVal* fila = c.guardaDecVal(original);
    QVERIFY(fila);
    // Links every stored invoice to a declaration directly in the table. No WHERE is needed
    // because this database holds a single value declaration.
    c.base.ejecuta(QStringLiteral("UPDATE DECVALF SET ANIOIDDEC = 2024, NROIDDEC = 5"));
    const std::optional<TDecVal> guardada = c.base.dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true);
    QVERIFY(guardada && guardada->Provedores.size() == 2);
    // The order in which the suppliers are read back is not assumed: the registered one is found
    // by its non-empty idDva. The checks that follow prove that it has something to lose in the
    // copy, including the invoice link of 5 set above.
    const TProveedor& registrado =
        guardada->Provedores.at(0).idDva.isEmpty() ? guardada->Provedores.at(1) : guardada->Provedores.at(0);
    QCOMPARE(registrado.idDva, QStringLiteral("DVA-77"));
    QVERIFY(!registrado.IdDecAsoc.isEmpty() && registrado.FechaRegistro != 0 && registrado.FechaDecAsoc != 0);
    QCOMPARE(registrado.Facturas.constFirst().NroIdDec, 5);
    // With the value page active, the same btnDupDec button must act on the value declaration
    // list.
    c.ventana.pagina = TPaginaDec::DecVal;
    const TDateTime antes = ahora();

    c.comandos().btnDupManClick(c.boton("btnDupDec"));

    QCOMPARE(c.fabrica.abiertos.size(), 1);
    const Apertura& a = c.fabrica.abiertos.constFirst();
    QCOMPARE(a.editor, QStringLiteral("DecValor"));
    QCOMPARE(a.modo, 1);
    const TDecVal& d = a.decVal;
    QVERIFY(d.declaracion.isEmpty() && d.idDva.isEmpty());
    QVERIFY(d.FechaAlta >= antes);
    QCOMPARE(d.rtnImportador, original.rtnImportador);
    QCOMPARE(d.Provedores.size(), 2);
    for (const TProveedor& p : d.Provedores) {
        QVERIFY(p.idDva.isEmpty() && p.IdDecAsoc.isEmpty());
        QCOMPARE(p.FechaRegistro, 0.0);
        QCOMPARE(p.FechaDecAsoc, 0.0);
        QVERIFY(p.FechaAlta >= antes);
        QCOMPARE(p.Facturas.size(), 1);
        QCOMPARE(p.Facturas.constFirst().AnioIdDec, 0);
        QCOMPARE(p.Facturas.constFirst().NroIdDec, 0);
        QVERIFY(p.nombre.startsWith(QStringLiteral("PROVEEDOR")));
    }
}

void TestComandosLista::eliminaUno_data() {
    QTest::addColumn<int>("tipo"); // TipoLista
    QTest::addColumn<bool>("resumen");
    QTest::addColumn<bool>("si");
    const struct {
        const char* nombre;
        TipoLista tipo;
    } tipos[] = {{"manifiesto", TipoLista::Manifiestos},
                 {"declaración", TipoLista::Declaraciones},
                 {"declaración de valor", TipoLista::DecValor}};
    for (const auto& t : tipos) {
        QTest::addRow("%s eliminado", t.nombre) << int(t.tipo) << true << true;
        // The box would still answer Yes here, so if the command went on after a cancelled summary
        // the document would be deleted and the test would fail.
        QTest::addRow("%s, resumen cancelado", t.nombre) << int(t.tipo) << false << true;
        QTest::addRow("%s, No a la pregunta", t.nombre) << int(t.tipo) << true << false;
    }
}

// One document of each kind: the summary with its caption and question, then the Yes/No box;
// only both confirmed delete it, and then its notes are cleared, its row leaves the list, the
// tab's buttons are off and the row now at its place is selected.
void TestComandosLista::eliminaUno() {
    QFETCH(int, tipo);
    QFETCH(bool, resumen);
    QFETCH(bool, si);
    const auto lista = TipoLista(tipo);
    Comandos c;
    QList<int> nros;
    QString tabla, caption, pregunta, boton = QStringLiteral("btnDelDec");
    // Three documents, so that the deleted one has a neighbour on each side and both the remaining
    // order and the new selection can be checked.
    for (int i = 0; i < 3; ++i) {
        switch (lista) {
        case TipoLista::Manifiestos:
            nros << c.guardaMan(qbxtest::datManCompleto(1, 1, 1))->NroId;
            break;
        case TipoLista::Declaraciones:
            nros << c.guardaDec(declaracion())->NroId;
            break;
        default:
            nros << c.guardaDecVal(decValor())->NroId;
            break;
        }
    }
    switch (lista) {
    case TipoLista::Manifiestos:
        tabla = QStringLiteral("DATMAN");
        caption = QStringLiteral("Confirmar eliminación de manifiesto|¿Esta seguro(a) de eliminar este manifiesto?");
        pregunta = QStringLiteral("Confirmar|La información del manfiesto se eliminara ¿Esta seguro(a) de continuar?");
        boton = QStringLiteral("btnDelMan");
        break;
    case TipoLista::Declaraciones:
        tabla = QStringLiteral("DATDEC");
        caption = QStringLiteral("Confirmar eliminación de declaración|¿Está seguro(a) de eliminar esta declaración?");
        pregunta =
            QStringLiteral("Confirmar|La información de la declaración se eliminara ¿Está seguro(a) de continuar?");
        break;
    default:
        tabla = QStringLiteral("DECVAL");
        caption = QStringLiteral("Confirmar eliminación de declaración|¿Está seguro(a) de eliminar esta declaración?");
        pregunta = QStringLiteral(
            "Confirmar|La información de la declaración de valor se eliminara ¿Está seguro(a) de continuar?");
        c.ventana.pagina = TPaginaDec::DecVal;
        break;
    }
    // Newest first: the middle row is the second document.
    QCOMPARE(c.nros(lista), QList<int>({nros[2], nros[1], nros[0]}));
    c.listas->SeleccionaItemLista(lista, 1);
    // All buttons start enabled, so one found off after the deletion was turned off by the
    // command.
    for (const char* nombre : kBotones)
        c.boton(nombre)->setEnabled(true);
    c.fabrica.respuestas = {resumen};

    qbx::MessageScript cajas;
    cajas.answer(si ? QMessageBox::Yes : QMessageBox::No);
    c.comandos().btnDelManClick(c.boton(qPrintable(boton)));

    QCOMPARE(c.fabrica.resumenes, QStringList({caption}));
    const bool eliminado = resumen && si;
    // A cancelled summary must end the command before the question: no box is expected then, and
    // exactly one otherwise.
    QCOMPARE(qbxtest::cajasDe(cajas), resumen ? QStringList({pregunta}) : QStringList());
    QCOMPARE(c.cuenta(tabla, nros[1]), eliminado ? 0 : 1);
    // The neighbour is still stored, so the deletion hit one document and not the whole table.
    QCOMPARE(c.cuenta(tabla, nros[0]), 1);
    if (!eliminado) {
        QCOMPARE(c.nros(lista), QList<int>({nros[2], nros[1], nros[0]}));
        QVERIFY(c.ventana.notasLimpias.isEmpty());
        QVERIFY(c.boton(qPrintable(boton))->isEnabled());
        return;
    }
    QCOMPARE(c.nros(lista), QList<int>({nros[2], nros[0]}));
    QCOMPARE(c.ventana.notasLimpias, QList<TipoLista>({lista}));
    QVERIFY(!c.boton(qPrintable(boton))->isEnabled());
    const int seleccionado = lista == TipoLista::Manifiestos     ? c.listas->ManifiestoSeleccionado()->NroId
                             : lista == TipoLista::Declaraciones ? c.listas->DeclaracionSeleccionada()->NroId
                                                                 : c.listas->DecValSeleccionada()->NroId;
    // The list was nros[2], nros[1], nros[0] with position 1 selected. Once nros[1] is gone,
    // position 1 holds nros[0], and that row must be the selected one.
    QCOMPARE(seleccionado, nros[0]);
}

void TestComandosLista::eliminaVarias_data() {
    QTest::addColumn<QList<int>>("estatus"); // of the documents, in the order saved
    QTest::addColumn<int>("falla");          // position whose deletion the store refuses; -1 none
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<QList<int>>("quedan"); // positions still stored and listed
    QTest::addColumn<bool>("exito");
    QTest::newRow("todas eliminadas") << QList<int>{0, 0, 0} << -1 << true << QList<int>{} << true;
    // Position 1 is refused by the database and position 2 has status 1, so it is never offered;
    // positions 0 and 3 are deleted, leaving {1, 2}. The failing document has a deletable one on
    // each side, so whichever end the batch starts from, it must continue after the error.
    QTest::newRow("una falla, otra registrada") << QList<int>{0, 0, 1, 0} << 1 << true << QList<int>{1, 2} << false;
    QTest::newRow("cancelada") << QList<int>{0, 0} << -1 << false << QList<int>{0, 1} << false;
    // Neither status is 0, so there is nothing to confirm: no dialog, no message and both
    // documents stay.
    QTest::newRow("ninguna grabada") << QList<int>{1, 2} << -1 << true << QList<int>{0, 1} << false;
}

// Several declarations: the confirmation lists those not yet registered; each is tried, only
// those the store deleted leave the list, and success is told only when all were deleted.
void TestComandosLista::eliminaVarias() {
    QFETCH(QList<int>, estatus);
    QFETCH(int, falla);
    QFETCH(bool, acepta);
    QFETCH(QList<int>, quedan);
    QFETCH(bool, exito);
    Comandos c;
    QList<int> nros;
    for (int e : estatus)
        nros << c.guardaDec(declaracion(QStringLiteral("4000"), e))->NroId;
    if (falla >= 0) {
        c.base.ejecuta(QStringLiteral("CREATE EXCEPTION E_NO_BORRAR 'Documento protegido'"));
        // Created after the documents are saved because it needs the number of the one to protect.
        // Deleting any other declaration still works.
        c.base.ejecuta(QStringLiteral("CREATE TRIGGER T_NO_BORRAR FOR DATDEC BEFORE DELETE AS BEGIN IF (OLD.NROID = "
                                      "%1) THEN EXCEPTION E_NO_BORRAR; END")
                           .arg(nros[falla]));
    }
    for (int nro : nros)
        c.seleccionaTambien(TipoLista::Declaraciones, nro);
    // Guards the setup: if some row were not selected, a document left in place would look like a
    // correct refusal.
    QCOMPARE(c.listas->CantidadSeleccionados(TipoLista::Declaraciones), nros.size());

    int grabadas = 0;
    for (int e : estatus)
        grabadas += e == 0;
    QStringList filasDialogo;
    QString titulo;
    // Starts at true, the opposite of what is expected, so the later check passes only if the
    // dialog really opened and was read.
    bool validarVisible = true;
    // Set up before the click because the command does not return until the dialog is closed. The
    // callback reads the dialog's contents while it is open and then closes it with the scripted
    // answer.
    auto reloj = qbxtest::alAbrirse<TfrmConfirmaDecs>([&](TfrmConfirmaDecs* d) {
        titulo = d->windowTitle();
        validarVisible = d->chkValidar->isVisible();
        filasDialogo = qbxtest::columna(d->lvDecs, 0);
        d->done(acepta ? QDialog::Accepted : QDialog::Rejected);
    });
    qbx::MessageScript cajas;
    c.comandos().btnDelManClick(c.boton("btnDelDec"));
    reloj.reset();

    if (grabadas == 0) {
        // The title is only filled from inside the callback, so an empty one means the dialog
        // never opened.
        QVERIFY(titulo.isEmpty());
    } else {
        QCOMPARE(titulo, QStringLiteral("¿Está seguro(a) de eliminar las declaraciones?"));
        QVERIFY(!validarVisible);
        QCOMPARE(filasDialogo.size(), grabadas);
    }
    QList<int> listadas, esperadas;
    for (int i : quedan)
        esperadas << nros[i];
    for (int i = 0; i < nros.size(); ++i) {
        // The database and the list are checked separately for every position, so a row removed
        // from the list without its document being deleted, or the reverse, is caught.
        QCOMPARE(c.cuenta(QStringLiteral("DATDEC"), nros[i]), quedan.contains(i) ? 1 : 0);
        if (c.modelo(TipoLista::Declaraciones).Busca(QDate::currentDate().year(), nros[i]))
            listadas << nros[i];
    }
    // listadas is filled by ascending position, so the positions in "quedan" must be written in
    // ascending order too.
    QCOMPARE(listadas, esperadas);
    const QStringList mostradas = qbxtest::cajasDe(cajas);
    QCOMPARE(mostradas.contains(QStringLiteral("Información|Declaraciones eliminadas con éxito.")), exito);
    if (falla >= 0) {
        // With a refused deletion there is a single box, the error, and so no success message
        // besides it.
        QCOMPARE(mostradas.size(), 1);
        QVERIFY(mostradas.constFirst().startsWith(QStringLiteral("ERROR|")));
    } else if (!exito) {
        QVERIFY(mostradas.isEmpty());
    }
}

// A value declaration one of whose suppliers is registered at customs is refused before any
// confirmation.
void TestComandosLista::decValConDevaNoSeElimina() {
    Comandos c;
    TItemListaDecVal* fila = c.guardaDecVal(decValor(true));
    QVERIFY(fila);
    // Copied now so that the later checks do not need the row pointer, which belongs to the list.
    const int nro = fila->NroId;
    c.ventana.pagina = TPaginaDec::DecVal;

    qbx::MessageScript cajas;
    c.comandos().btnDelManClick(c.boton("btnDelDec"));

    QCOMPARE(qbxtest::cajasDe(cajas),
             QStringList({QStringLiteral("ERROR|Declaración No se puede eliminar por contener registro de DEVA")}));
    QVERIFY(c.fabrica.resumenes.isEmpty());
    QCOMPARE(c.cuenta(QStringLiteral("DECVAL"), nro), 1);
    QCOMPARE(c.nros(TipoLista::DecValor), QList<int>({nro}));
}

void TestComandosLista::historico_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("tipo");
    QTest::newRow("manifiesto") << "btnHisMan" << int(TPaginaDec::DatDec) << qbx::historico::kTipoManifiesto;
    QTest::newRow("declaración") << "btnHisDec" << int(TPaginaDec::DatDec) << qbx::historico::kTipoDeclaracion;
    QTest::newRow("declaración desde la página de valor")
        << "btnHisDec" << int(TPaginaDec::DecVal) << qbx::historico::kTipoDeclaracion;
}

// Each button shows the history of its list's selected row, the button off meanwhile; the
// declarations tab always takes the declaration list's row.
void TestComandosLista::historico() {
    QFETCH(QString, boton);
    QFETCH(int, pagina);
    QFETCH(int, tipo);
    Comandos c;
    const TItemListaMan* man = c.guardaMan(qbxtest::datManCompleto(1, 1, 1));
    const TItemListaDec* dec = c.guardaDec(declaracion());
    // A value declaration is also stored and listed, so in the third case the visible page has a
    // row of its own that the history command must ignore.
    QVERIFY(c.guardaDecVal(decValor()));
    const int nro = tipo == qbx::historico::kTipoManifiesto ? man->NroId : dec->NroId;
    const int anio = tipo == qbx::historico::kTipoManifiesto ? man->AnioId : dec->AnioId;
    c.ventana.pagina = TPaginaDec(pagina);
    QToolButton* pulsado = c.boton(qPrintable(boton));

    int abiertoAnio = -1, abiertoNro = -1, abiertoTipo = -1;
    // Starts at true so that the check for a disabled button fails if the history window never
    // opened.
    bool habilitado = true;
    auto reloj = qbxtest::alAbrirse<TfrmHistorico>([&](TfrmHistorico* h) {
        abiertoAnio = h->FAnioId;
        abiertoNro = h->FNroId;
        abiertoTipo = h->FTipo;
        habilitado = pulsado->isEnabled();
        // Closes the window from inside, which lets the click handler return and turn the button
        // back on.
        h->reject();
    });
    qbx::MessageScript cajas;
    c.comandos().btnHisManClick(pulsado);
    reloj.reset();

    QCOMPARE(abiertoTipo, tipo);
    QCOMPARE(abiertoAnio, anio);
    QCOMPARE(abiertoNro, nro);
    QVERIFY(!habilitado);
    QVERIFY(pulsado->isEnabled());
}

void TestComandosLista::abreSoloLectura_data() {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<QString>("editor"); // empty: nothing opens
    QTest::newRow("manifiesto") << "lvManifiestos"
                                << ""
                                << "Manifiesto";
    QTest::newRow("declaración") << "lvDeclaraciones"
                                 << "4000"
                                 << "Declaracion";
    QTest::newRow("FAUCA") << "lvDeclaraciones"
                           << "1100"
                           << "FAUCA";
    QTest::newRow("declaración de valor") << "lvDecValor"
                                          << ""
                                          << "DecValor";
    // Transits have a list but no editor here, so the double-click must open nothing.
    QTest::newRow("tránsito") << "lvTransitos"
                              << ""
                              << "";
}

// A double-click opens the stored document for consultation in its editor, read fresh and whole;
// the row stays as it was. It does not wait for a load to end.
void TestComandosLista::abreSoloLectura() {
    QFETCH(QString, lista);
    QFETCH(QString, regimen);
    QFETCH(QString, editor);
    Comandos c;
    const TItemListaMan* man = c.guardaMan(qbxtest::datManCompleto(2, 1, 1));
    // The manifest and value cases give no regime, but a declaration is stored in every case, so
    // "4000" fills the gap.
    const TItemListaDec* dec = c.guardaDec(declaracion(regimen.isEmpty() ? QStringLiteral("4000") : regimen));
    const TItemListaDecVal* decVal = c.guardaDecVal(decValor());
    QVERIFY(man && dec && decVal);
    // Copies by value, not pointers: the list's own rows could change during the command, and the
    // checks at the end compare against the state before it.
    const TItemListaMan antesMan = *man;
    const TItemListaDec antesDec = *dec;
    // The load is marked as running on purpose: this action must work anyway, unlike the buttons
    // in nadaMientrasCarga.
    c.ventana.indicador = true;
    QTreeView* vista = nullptr;
    for (QTreeView* v : {&c.vMan, &c.vDec, &c.vDecVal, &c.vDti})
        if (v->objectName() == lista)
            vista = v;
    QVERIFY(vista);

    qbx::MessageScript cajas;
    c.comandos().lvManifiestosDblClick(vista);

    if (editor.isEmpty()) {
        QVERIFY(c.fabrica.abiertos.isEmpty());
        return;
    }
    QCOMPARE(c.fabrica.abiertos.size(), 1);
    const Apertura& a = c.fabrica.abiertos.constFirst();
    QCOMPARE(a.editor, editor);
    // Mode 3 is the consultation mode, where the duplicates above open with 1. The year and number
    // are the stored document's own, not 0.
    QCOMPARE(a.modo, 3);
    if (editor == QStringLiteral("Manifiesto")) {
        QCOMPARE(a.anio, man->AnioId);
        QCOMPARE(a.nro, man->NroId);
        QCOMPARE(a.man.Titulos.size(), 2);
        QCOMPARE(a.codigoMan, a.man.tipoManifiesto);
    } else if (editor == QStringLiteral("DecValor")) {
        QCOMPARE(a.decVal.NroId, decVal->NroId);
        QCOMPARE(a.decVal.Provedores.size(), 2);
    } else {
        QCOMPARE(a.anio, dec->AnioId);
        QCOMPARE(a.nro, dec->NroId);
        QCOMPARE(a.dec.Items.size(), 2);
        QVERIFY(a.dec.Liquidacion.has_value());
    }
    // Compares pointers, so it checks that the very same row objects are still listed and
    // selected, not replaced by fresh ones with equal data.
    QCOMPARE(c.listas->ManifiestoSeleccionado(), man);
    QCOMPARE(c.listas->DeclaracionSeleccionada(), dec);
    QCOMPARE(man->Estatus, antesMan.Estatus);
    QCOMPARE(man->FechaAlta, antesMan.FechaAlta);
    QCOMPARE(dec->Estatus, antesDec.Estatus);
    QCOMPARE(dec->FechaAlta, antesDec.FechaAlta);
    QVERIFY(cajas.shown().isEmpty());
}

// While a load runs the three buttons do nothing at all.
void TestComandosLista::nadaMientrasCarga() {
    Comandos c;
    // A manifest and a declaration are stored and selected, so each button has something to act on
    // and doing nothing can only come from the running load.
    QVERIFY(c.guardaMan(qbxtest::datManCompleto(1, 1, 1)));
    QVERIFY(c.guardaDec(declaracion()));
    c.ventana.indicador = true;
    bool historico = false;
    auto reloj = qbxtest::alAbrirse<TfrmHistorico>([&](TfrmHistorico*) { historico = true; });
    qbx::MessageScript cajas;
    // Should a deletion get through, its question would be accepted, and the factory also says yes
    // by default, so the row counts at the end would reveal it.
    cajas.answer(QMessageBox::Yes);
    for (const char* nombre : kBotones) {
        const QString n = QString::fromLatin1(nombre);
        if (n.startsWith(QLatin1String("btnDup")))
            c.comandos().btnDupManClick(c.boton(nombre));
        else if (n.startsWith(QLatin1String("btnDel")))
            c.comandos().btnDelManClick(c.boton(nombre));
        else
            c.comandos().btnHisManClick(c.boton(nombre));
    }
    reloj.reset();
    QVERIFY(c.fabrica.abiertos.isEmpty());
    QVERIFY(c.fabrica.resumenes.isEmpty());
    QVERIFY(cajas.shown().isEmpty());
    QVERIFY(!historico);
    QCOMPARE(c.modelo(TipoLista::Declaraciones).CantidadFilas(), 1);
    QCOMPARE(c.modelo(TipoLista::Manifiestos).CantidadFilas(), 1);
}

QTEST_MAIN(TestComandosLista)
#include "test_comandoslista.moc"
