// Which commands of the declarations and manifests pages are offered for a selection: by status,
// by number of rows and declarants, by page; and the answer applied to a small window's buttons
// and menu items through the window's table of commands.

#include "comandos_prueba.h"
#include "qbx_disponibilidad.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

using namespace qbx::disponibilidad;
using qbx::TipoLista;

// QTest carries column values through the meta-type system, so both page enums are declared to it.
// The macro specialises a Qt template and has to stand at global scope, which is why the full
// names are written here, outside the unnamed namespace.
Q_DECLARE_METATYPE(qbx::disponibilidad::TPaginaDec)
Q_DECLARE_METATYPE(qbx::disponibilidad::TPaginaBarra)

namespace {

// One letter per command: E enabled, D disabled, - left as it is.
QString estados(const TEstadoComandos& e, const QStringList& nombres) {
    // The result has one letter per name in the order given, so a letter is read by its position.
    // An expected string must change whenever its list of names is reordered or extended.
    QString s;
    for (const QString& n : nombres) {
        // The answer has three values: an empty optional means that the rules do not name this
        // command, which is not the same as turning it off. Merging - with D would hide the cases
        // where a control must keep its earlier state.
        const auto h = e.Habilitado(qbxtest::comandoDe(n));
        s += !h ? u'-' : (*h ? u'E' : u'D');
    }
    return s;
}

// The face as a letter: R registrar, V validar, A asociar, - unchanged.
QChar cara(const TEstadoComandos& e) {
    // An answer without a face leaves the register button's caption, hint and image alone.
    if (!e.CaraRegDec)
        return u'-';
    // There is no default branch, so a compiler that checks switches over enums can point at a
    // face added later without a letter.
    switch (*e.CaraRegDec) {
    case TCaraRegDec::Registrar:
        return u'R';
    case TCaraRegDec::Validar:
        return u'V';
    case TCaraRegDec::Asociar:
        return u'A';
    }
    // Reached only by a value outside the three faces. No expected string contains ?, so the
    // comparison then fails visibly.
    return u'?';
}

// "0/7 4/7 5/8": status/declarant of each selected row, in list order.
QList<TFilaSel> filas(const QString& texto) {
    QList<TFilaSel> r;
    // SkipEmptyParts makes an empty text give an empty list. Without it, "" would split into one
    // empty part, and that would read as a row of status 0 and declarant 0 instead of no
    // selection.
    for (const QString& par : texto.split(u' ', Qt::SkipEmptyParts)) {
        TFilaSel f;
        // Section 0 is the status and section 1 the declarant: "4/7" gives status 4 and declarant
        // 7. A part that is not a number becomes 0, because toInt returns 0 on failure.
        f.Estatus = par.section(u'/', 0, 0).toInt();
        f.IdDeclarante = par.section(u'/', 1, 1).toInt();
        // The importer and user texts both derive from the declarant number, so rows of one
        // declarant agree in all three fields. For declarant 7 they are RTN-7 and usuario7, the
        // texts the side list cases expect.
        f.Rtn = QStringLiteral("RTN-%1").arg(f.IdDeclarante);
        f.NomUsuario = QStringLiteral("usuario%1").arg(f.IdDeclarante);
        r << f;
    }
    return r;
}

// The order here fixes the meaning of the seven-letter strings. EEDDEEE, for instance, says that
// only btnModDec and btnDelDec, the third and fourth names, are off.
const QStringList kTablaDec{
    "RectificaDeclaracion1", "btnDupDec", "btnModDec", "btnDelDec", "btnRegDec", "btnEventos", "btnSolCanal"};
// Kept apart from the table above because these three stay on even for statuses that leave all of
// kTablaDec unnamed.
const QStringList kSiempreDec{"btnHisDec", "btnExpDec", "btnRecDec"};
// Gives the order of the eight-letter strings of the manifest cases.
const QStringList kTablaMan{"btnExpMan", "btnDelMan", "btnDupMan", "btnModMan",
                            "btnRegMan", "btnPreMan", "btnCorMan", "btnModManDEI"};
// The title items of a manifest have their own list because their rule differs from the buttons':
// most statuses leave them unnamed, and only some turn them on or off.
const QStringList kTitulos{"mnItmModificaDatosTitulo", "mnItmModificatitulo", "mnItmAgregarTitulo",
                           "mnItmEliminarTitulo"};
// Compared as a block against one letter repeated size() times, so a new item needs no new
// expected string, only an answer that treats it like the rest.
const QStringList kImpresion{"itemImprimeDeclaracion",
                             "DeclaracinDUXEL1",
                             "AsociacnDEVAS1",
                             "BoletndepagoDUXEL1",
                             "AutorizacinLevante1",
                             "Resumidaparainspeccinsanitaria1",
                             "Declaracinresumidaparaentregadedocumentos1",
                             "SolicituddeMovilizacindeCarga1",
                             "DTNADUXEL1",
                             "DUCADQORVA1",
                             "DeclaracionLocal1",
                             "itemImprimeBoletin"};
// The three commands that can work on several declarations at once, in the order register,
// channel, delete. EDE therefore means register and delete on, channel off.
const QStringList kLotes{"btnRegDec", "btnSolCanal", "btnDelDec"};

// The declarations and manifests pages' commands as a window holds them: toolbar buttons and
// menu items, in the window's table of commands.
struct VentanaDePrueba {
    // Parent of each button and of the menu, directly or through the menu, so destroying it frees
    // them all. It is never shown, and isEnabled does not depend on that.
    QWidget raiz;
    // Not owned through this pointer: the menu is a child of raiz and dies with it.
    QMenu* menu = nullptr;
    VentanaDePrueba() {
        QStringList botones = kTablaDec + kSiempreDec + kTablaMan;
        botones << "btnHisMan"
                << "btnNewDec"
                << "btnNewMan";
        // This command is a menu item and is added with the menu below. Left in this list it would
        // exist twice under one name, and a search by name would find the button instead of the
        // item.
        botones.removeAll("RectificaDeclaracion1");
        for (const QString& n : botones) {
            auto* b = new QToolButton(&raiz);
            // The object name is what the searches below go by; the text is only a starting
            // caption that an applied answer may replace.
            b->setObjectName(n);
            b->setText(n);
        }
        menu = new QMenu(&raiz);
        // Items are actions, not widgets, so the window holds both kinds of control that an answer
        // has to reach.
        for (const QString& n : kImpresion + kTitulos + QStringList{"RectificaDeclaracion1"}) {
            auto* a = menu->addAction(n);
            a->setObjectName(n);
        }
    }
    bool habilitado(const QString& n) {
        // Widgets are searched first and actions second, so callers need not know which kind a
        // command has. findChild looks through the whole tree and so reaches the actions owned by
        // the menu.
        if (auto* w = raiz.findChild<QWidget*>(n))
            return w->isEnabled();
        auto* a = raiz.findChild<QAction*>(n);
        // A name without a control reads as disabled here, so a D from this window can also mean
        // that the name does not exist in it.
        return a && a->isEnabled();
    }
    // Reads the real controls, unlike the free function of the same name, which reads an answer. A
    // control is either on or off, so there is no - here, and "unchanged" has to be shown by
    // comparing two readings.
    QString estados(const QStringList& nombres) {
        QString s;
        for (const QString& n : nombres)
            s += habilitado(n) ? u'E' : u'D';
        return s;
    }
    // Gives null when no tool button has that name, as with the menu items. Callers use the
    // pointer at once, so they must pass the name of a button.
    QToolButton* boton(const QString& n) { return raiz.findChild<QToolButton*>(n); }
    // Asked for anew at each use; the callers keep no table between two answers.
    TTablaComandos tabla() { return qbxtest::tablaPorNombres(&raiz); }
};

// Builds the smallest row the rules need, a status with everything else at its default. The number
// of selected rows is passed separately because some rules depend on it: status 1 offers
// RectificaDeclaracion1 for one row and not for two.
TEstadoComandos declaracion(int estatus, int seleccionadas = 1) {
    TItemListaDec item;
    item.Estatus = estatus;
    return HabilitaBotonesDeclaraciones(&item, seleccionadas);
}

} // namespace

// QtTest calls each private slot as a test. A slot ending in _data only fills a table, and the
// slot with the same name without that ending runs once per row, so the two names must change
// together. Columns are fetched by name and type, and a mismatch shows up only at run time.
class TestDisponibilidad : public QObject {
    Q_OBJECT
private slots:
    void declaracionPorEstatus_data();
    void declaracionPorEstatus();
    void declaracionSinFila();
    void otroEstatusDejaLoQueHabia_data();
    void otroEstatusDejaLoQueHabia();
    void declaracionValor_data();
    void declaracionValor();
    void manifiestoPorEstatus_data();
    void manifiestoPorEstatus();
    void reinicios();
    void cuentaSeleccionados_data();
    void cuentaSeleccionados();
    void variasDeclaraciones_data();
    void variasDeclaraciones();
    void seleccionPorLista_data();
    void seleccionPorLista();
    void filaLateral_data();
    void filaLateral();
    void cambioDePagina_data();
    void cambioDePagina();
    void asociarYVuelta();
    void aplicaPorTabla();
    void nombresDeComandos();
};

// Pairs a status and a row count with the expected commands and face. The statuses 0, 1, 4 and 5
// have rules of their own; 2 and 15 stand for those without.
void TestDisponibilidad::declaracionPorEstatus_data() {
    QTest::addColumn<int>("estatus");
    QTest::addColumn<int>("seleccionadas");
    QTest::addColumn<QString>("esperado"); // kTablaDec
    QTest::addColumn<QString>("cara");
    // A saved declaration can be edited and deleted, yet btnRegDec is off although it shows the
    // register face: the face and the enabled state are separate parts of the answer.
    QTest::newRow("guardada") << 0 << 1 << "EEEEDDD"
                              << "R";
    QTest::newRow("registrada") << 1 << 1 << "EEDDEEE"
                                << "A";
    // The second row changes a single letter against the case above, the first one: rectifying
    // needs exactly one selected row.
    QTest::newRow("registrada, dos filas: sin rectificar") << 1 << 2 << "DEDDEEE"
                                                           << "A";
    // The only ruled status of a single row that combines the register face with an enabled
    // register button.
    QTest::newRow("validada") << 4 << 1 << "DEEEEDD"
                              << "R";
    QTest::newRow("canal solicitado") << 5 << 1 << "EEDDDED"
                                      << "R";
    QTest::newRow("canal solicitado, dos filas") << 5 << 2 << "DEDDDED"
                                                 << "R";
    // Seven dashes, not seven Ds: these statuses must not turn anything off, so the table's
    // controls keep what the previous row left.
    QTest::newRow("estatus 2") << 2 << 1 << "-------"
                               << "-";
    QTest::newRow("estatus 15") << 15 << 1 << "-------"
                                << "-";
}

void TestDisponibilidad::declaracionPorEstatus() {
    QFETCH(int, estatus);
    QFETCH(int, seleccionadas);
    QFETCH(QString, esperado);
    QFETCH(QString, cara);
    const TEstadoComandos e = declaracion(estatus, seleccionadas);
    QCOMPARE(estados(e, kTablaDec), esperado);
    // The fetched column cara hides the function of the same name, so the call is qualified with
    // ::, which also reaches the unnamed namespace. The QChar is wrapped in a QString to give both
    // sides of QCOMPARE the same type.
    QCOMPARE(QString(::cara(e)), cara);
    // History, export and rectification are offered for any stored declaration.
    QCOMPARE(estados(e, kSiempreDec), QStringLiteral("EEE"));
    // The print menu enables its own items when it opens.
    QCOMPARE(estados(e, kImpresion), QString(kImpresion.size(), u'-'));
}

void TestDisponibilidad::declaracionSinFila() {
    // The cast gives the null pointer the declarations row type. Null together with a count of 0
    // is the call for "no row".
    const TEstadoComandos e = HabilitaBotonesDeclaraciones(static_cast<const TItemListaDec*>(nullptr), 0);
    QCOMPARE(estados(e, {"btnHisDec", "btnDupDec", "btnModDec", "btnDelDec", "btnRegDec", "btnEventos"}),
             QStringLiteral("DDDDDD"));
    // Without a row the print items are turned off explicitly, whereas with a row the answer does
    // not name them.
    QCOMPARE(estados(e, kImpresion), QString(kImpresion.size(), u'D'));
    // These three are not named even without a row, so turning btnSolCanal off in that case is
    // left to the reset, which does name it.
    QCOMPARE(estados(e, {"btnExpDec", "btnRecDec", "btnSolCanal"}), QStringLiteral("---"));
    // No row leaves the face alone, unlike DeshabilitaBotonesDeclaraciones, which sets the
    // register face.
    QCOMPARE(cara(e), u'-');
}

void TestDisponibilidad::otroEstatusDejaLoQueHabia_data() {
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("despues");
    // Crosses three ruled statuses with four unruled ones, giving twelve cases with labels such as
    // "1 y luego 9".
    for (int antes : {0, 1, 4})
        for (int despues : {2, 3, 9, 15})
            QTest::addRow("%d y luego %d", antes, despues) << antes << despues;
}

// A row of a status without rules, refreshed after another: the commands it does not rule keep
// what the other row set, on real buttons.
void TestDisponibilidad::otroEstatusDejaLoQueHabia() {
    QFETCH(int, antes);
    QFETCH(int, despues);
    // A new window for each data row, so no state passes from one pair of statuses to the next.
    VentanaDePrueba v;
    // The reset comes first so that the commands it rules start from off. What is on after the
    // next step was then turned on by the first row and is not just a new control's default.
    AplicaEstado(v.tabla(), DeshabilitaBotonesDeclaraciones());
    AplicaEstado(v.tabla(), declaracion(antes));
    // Taken between the two rows as the reference. For status 1 it is EEDDEEE, and the second row
    // must leave exactly that.
    const QString tras = v.estados(kTablaDec);
    const QString caption = v.boton("btnRegDec")->text();
    // This answer leaves the table's commands and the face unnamed, so neither the states nor the
    // caption may move.
    AplicaEstado(v.tabla(), declaracion(despues));
    QCOMPARE(v.estados(kTablaDec), tras);
    QCOMPARE(v.boton("btnRegDec")->text(), caption);
    // Shows that the second answer is not empty: the reset turned btnHisDec off, and the rows turn
    // it on again even for a status without other rules.
    QCOMPARE(v.estados(kSiempreDec), QStringLiteral("EEE"));
}

void TestDisponibilidad::declaracionValor_data() {
    QTest::addColumn<int>("estatus"); // -1: no row
    QTest::addColumn<QString>("esperado");
    // btnHisDec btnExpDec btnDupDec btnModDec btnDelDec btnRegDec btnEventos btnSolCanal btnRecDec
    QTest::newRow("guardada") << 0 << "DEEEE-DDD";
    // Differs from the saved case only in letters four and five, btnModDec and btnDelDec.
    QTest::newRow("registrada: ni editar ni eliminar") << 1 << "DEEDD-DDD";
    // Here an unlisted status is answered like a saved one, whereas on the declarations page it
    // leaves the table's commands unnamed.
    QTest::newRow("otro estatus") << 7 << "DEEEE-DDD";
    // Without a row, export, channel and rectification are left as they were, and btnRegDec,
    // unnamed when there is a row, is turned off.
    QTest::newRow("sin fila") << -1 << "D-DDDDD--";
}

void TestDisponibilidad::declaracionValor() {
    QFETCH(int, estatus);
    QFETCH(QString, esperado);
    TItemListaDecVal item;
    item.Estatus = estatus;
    // A negative status stands for a null row. The other branch is a pointer to item, so nullptr
    // takes its type and needs no cast.
    const TEstadoComandos e = HabilitaBotonesDeclaracionesVal(estatus < 0 ? nullptr : &item);
    QCOMPARE(estados(e, {"btnHisDec", "btnExpDec", "btnDupDec", "btnModDec", "btnDelDec", "btnRegDec", "btnEventos",
                         "btnSolCanal", "btnRecDec"}),
             esperado);
    // The face is set only when there is no row; a value declaration itself does not touch the
    // register button's look.
    QCOMPARE(cara(e), estatus < 0 ? u'R' : u'-');
}

// Each case gives the eight commands, the four title items and the caption of btnRegMan, which are
// three independent parts of one answer.
void TestDisponibilidad::manifiestoPorEstatus_data() {
    QTest::addColumn<int>("estatus");
    QTest::addColumn<QString>("esperado"); // kTablaMan
    QTest::addColumn<QString>("titulos");
    QTest::addColumn<QString>("caption");
    QTest::newRow("guardado") << 0 << "EEEEEDDD"
                              << "----"
                              << "Registrar";
    // The only case with the caption "Actualizar": the same button now updates, delete goes off
    // and btnPreMan comes on.
    QTest::newRow("registrado") << 1 << "EDEEEEDD"
                                << "----"
                                << "Actualizar";
    // The only case that turns the title items on. Of the buttons, export, duplicate and
    // btnModManDEI remain.
    QTest::newRow("presentado") << 2 << "EDEDDDDE"
                                << "EEEE"
                                << "Registrar";
    // Four statuses share one rule. Against status 2, btnCorMan comes on and the title items are
    // turned off explicitly, which clears what a presented manifest left on.
    for (int e : {3, 6, 7, 8})
        QTest::addRow("corrección %d", e) << e << "EDEDDDEE"
                                          << "DDDD"
                                          << "Registrar";
    // Only export and duplicate are on, and the title items are not named, so they keep their
    // earlier state.
    QTest::newRow("pendiente de resolución") << 9 << "EDEDDDDD"
                                             << "----"
                                             << "Registrar";
    // No command of the table is named, but the caption is still expected, so "Actualizar" does
    // not linger after a registered manifest.
    QTest::newRow("otro estatus") << 4 << "--------"
                                  << "----"
                                  << "Registrar";
}

void TestDisponibilidad::manifiestoPorEstatus() {
    QFETCH(int, estatus);
    QFETCH(QString, esperado);
    QFETCH(QString, titulos);
    QFETCH(QString, caption);
    TItemListaMan item;
    item.Estatus = estatus;
    const TEstadoComandos e = HabilitaBotonesManifiestos(item);
    QCOMPARE(estados(e, kTablaMan), esperado);
    QCOMPARE(estados(e, kTitulos), titulos);
    // value() gives an empty text for a command without an entry, so an answer that omitted the
    // caption would fail here for every status in the table.
    QCOMPARE(e.Textos.value(TComando::btnRegMan), caption);
    // Compared with a filled optional, because "not named" must fail as well as "off". History is
    // on even for status 4.
    QCOMPARE(e.Habilitado(TComando::btnHisMan), std::optional<bool>(true));
}

// Both resets turn off every command they rule and nothing that is always offered.
void TestDisponibilidad::reinicios() {
    const TEstadoComandos dec = DeshabilitaBotonesDeclaraciones();
    QCOMPARE(
        estados(dec, {"btnDelDec", "btnModDec", "btnDupDec", "btnRegDec", "btnEventos", "btnSolCanal", "btnHisDec"}),
        QStringLiteral("DDDDDDD"));
    QCOMPARE(estados(dec, kImpresion), QString(kImpresion.size(), u'D'));
    // The commands the reset leaves alone. A D here would turn off new, export, import or search
    // whenever the selection is reset.
    QCOMPARE(estados(dec, {"btnNewDec", "btnExpDec", "btnRecDec", "btnImpDec", "btnBusDec"}), QStringLiteral("-----"));
    // The reset also gives back the register face, so an association or validate face does not
    // outlast its selection.
    QCOMPARE(cara(dec), u'R');

    const TEstadoComandos man = DeshabilitaBotonesManifiestos();
    QCOMPARE(estados(man, kTablaMan + QStringList{"btnHisMan"}), QStringLiteral("DDDDDDDDD"));
    QCOMPARE(estados(man, kTitulos + QStringList{"btnNewMan"}), QStringLiteral("-----"));
    // The manifest reset carries no caption, so btnRegMan keeps its text, switched off, until a
    // row's answer sets it.
    QVERIFY(man.Textos.isEmpty());

    TItemListaDti transito;
    // Transits have no commands to rule, so their answer is entirely empty and applying it changes
    // nothing.
    QVERIFY(HabilitaBotonesTransitos(transito).Vacio());
}

void TestDisponibilidad::cuentaSeleccionados_data() {
    QTest::addColumn<TipoLista>("lista");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<int>("estatus");
    QTest::addColumn<bool>("mismo");
    QTest::addColumn<int>("cuenta");
    // The same three rows are counted twice: all of them have status 0, giving 3, and asking for a
    // single declarant leaves out the row of declarant 2, giving 2.
    QTest::newRow("todas del estatus") << TipoLista::Declaraciones << "0/1 0/1 0/2" << 0 << false << 3;
    QTest::newRow("con un declarante") << TipoLista::Declaraciones << "0/1 0/1 0/2" << 0 << true << 2;
    // The first selected row fixes the declarant even when its status is another.
    QTest::newRow("la primera fija el declarante") << TipoLista::Declaraciones << "4/9 0/1 0/1" << 0 << true << 0;
    QTest::newRow("manifiestos") << TipoLista::Manifiestos << "2/3" << 2 << true << 1;
    // Both rows match the status and the count is still 0: this list takes no part in batches,
    // whatever its rows hold.
    QTest::newRow("valor: nunca") << TipoLista::DecValor << "0/0 0/0" << 0 << false << 0;
    QTest::newRow("tránsitos: nunca") << TipoLista::Transitos << "0/0" << 0 << false << 0;
    // With the same-declarant condition there is no first row to take the declarant from, and the
    // count must be 0.
    QTest::newRow("nada seleccionado") << TipoLista::Declaraciones << "" << 0 << true << 0;
}

void TestDisponibilidad::cuentaSeleccionados() {
    QFETCH(TipoLista, lista);
    QFETCH(QString, seleccion);
    QFETCH(int, estatus);
    QFETCH(bool, mismo);
    QFETCH(int, cuenta);
    // In the case where the first row decides, "4/9 0/1 0/1", the declarant is 9. Both rows of
    // status 0 belong to declarant 1, so none is counted.
    QCOMPARE(CuentaSeleccionadosEstatus(lista, filas(seleccion), estatus, mismo), cuenta);
}

void TestDisponibilidad::variasDeclaraciones_data() {
    QTest::addColumn<bool>("seleccionada"); // a row was added (true) or taken out (false)
    QTest::addColumn<QString>("seleccion"); // what is selected afterwards
    QTest::addColumn<QString>("esperado");  // kLotes
    QTest::addColumn<QString>("cara");
    // Only saved rows of one declarant give the validate face. The register button is on here,
    // though a single saved row leaves it off.
    QTest::newRow("tres guardadas, un declarante") << true << "0/1 0/1 0/1"
                                                   << "EDE"
                                                   << "V";
    // Delete stays on because it accepts several declarants when a row is added; register does
    // not, and the face falls back to register.
    QTest::newRow("tres guardadas, dos declarantes") << true << "0/1 0/2 0/1"
                                                     << "DDE"
                                                     << "R";
    QTest::newRow("dos validadas") << true << "4/1 4/1"
                                   << "EDD"
                                   << "R";
    // Two of three rows match, which is not enough: the count for a status must equal the number
    // of selected rows.
    QTest::newRow("dos validadas y una con canal") << true << "4/1 4/1 5/1"
                                                   << "DDD"
                                                   << "R";
    QTest::newRow("validadas de dos declarantes") << true << "4/1 4/2"
                                                  << "DDD"
                                                  << "R";
    // Registered rows offer only the channel request, and the face stays on register, unlike the
    // association face of a single registered row.
    QTest::newRow("dos registradas") << true << "1/1 1/1"
                                     << "DED"
                                     << "R";
    QTest::newRow("registradas de dos declarantes") << true << "1/1 1/2"
                                                    << "DDD"
                                                    << "R";
    QTest::newRow("quitada: quedan dos guardadas") << false << "0/1 0/1"
                                                   << "EDE"
                                                   << "V";
    // Taking a row out is stricter than adding one: with two declarants delete is off here, while
    // the added case above keeps it on.
    QTest::newRow("quitada: guardadas de dos declarantes") << false << "0/1 0/2"
                                                           << "DDD"
                                                           << "R";
    QTest::newRow("quitada: quedan dos registradas") << false << "1/1 1/1"
                                                     << "DED"
                                                     << "R";
    // The same two rows give EDD when the second is added and DDD when a third is taken out. The
    // two directions have separate rules, so a change to one must not be assumed for the other.
    QTest::newRow("quitada: quedan dos validadas") << false << "4/1 4/1"
                                                   << "DDD"
                                                   << "R";
}

// Several declarations selected: the batch commands need one status, and most one declarant.
void TestDisponibilidad::variasDeclaraciones() {
    QFETCH(bool, seleccionada);
    QFETCH(QString, seleccion);
    QFETCH(QString, esperado);
    QFETCH(QString, cara);
    TSituacionSeleccion s;
    s.Lista = TipoLista::Declaraciones;
    s.PaginaDec = TPaginaDec::DatDec;
    s.Seleccionada = seleccionada;
    s.Seleccionadas = filas(seleccion);
    // With two or more rows the answer comes from the batch rules and not from the status of any
    // one row.
    const TReaccion r = SeleccionCambia(s);
    QCOMPARE(estados(r.Comandos, kLotes), esperado);
    QCOMPARE(QString(::cara(r.Comandos)), cara);
    // A batch shows no single document.
    QCOMPARE(r.Memo, TAccionMemo::Limpia);
    QCOMPARE(r.Vista, TAccionVista::Limpia);
    // These commands act on one document, so they are off for every batch, whatever its status or
    // declarants.
    QCOMPARE(estados(r.Comandos, {"btnModDec", "btnDupDec", "btnHisDec", "btnEventos"}), QStringLiteral("DDDD"));
}

// Each case fixes the whole reaction: the commands, the face, what happens to the memo and what
// happens to the view. Five letters cover two declaration and three manifest commands, so a list
// that touched the other page's buttons would show it.
void TestDisponibilidad::seleccionPorLista_data() {
    QTest::addColumn<TipoLista>("lista");
    QTest::addColumn<TPaginaDec>("pagina");
    QTest::addColumn<bool>("seleccionada");
    QTest::addColumn<bool>("conRegistro");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("botones"); // btnRegDec btnModDec btnDelMan btnRegMan btnHisMan
    QTest::addColumn<QString>("cara");
    QTest::addColumn<int>("memo");
    QTest::addColumn<int>("vista");

    // The actions travel as int columns, so these enums need no meta-type declaration. A failed
    // comparison prints the number.
    const int nada = int(TAccionMemo::Ninguna), muestra = int(TAccionMemo::Muestra), limpia = int(TAccionMemo::Limpia);
    const int sinVista = int(TAccionVista::Ninguna), carga = int(TAccionVista::Carga),
              forzada = int(TAccionVista::CargaForzada), limpiaVista = int(TAccionVista::Limpia);

    QTest::newRow("una declaración validada") << TipoLista::Declaraciones << TPaginaDec::DatDec << true << true << "4/1"
                                              << "EE---"
                                              << "R" << muestra << carga;
    // A row that has no record yet must leave everything as it is, including the view, rather than
    // clear it.
    QTest::newRow("fila sin registro: nada") << TipoLista::Declaraciones << TPaginaDec::DatDec << true << false << "4/1"
                                             << "-----"
                                             << "-" << nada << sinVista;
    // A declaration is answered only on its own page. Its list may report a change while the value
    // page is in front, and that must not alter the shared buttons.
    QTest::newRow("declaración en la página de valor: nada")
        << TipoLista::Declaraciones << TPaginaDec::DecVal << true << true << "4/1"
        << "-----"
        << "-" << nada << sinVista;
    // When one row is left after a removal, the view is loaded by force, not with the plain load
    // of an added row.
    QTest::newRow("queda una declaración: vista releída")
        << TipoLista::Declaraciones << TPaginaDec::DatDec << false << true << "1/1"
        << "ED---"
        << "A" << muestra << forzada;
    // The page check that stops an added row does not apply to a removed one: the remaining saved
    // row is shown and its commands are set.
    QTest::newRow("quitada en la página de valor: también")
        << TipoLista::Declaraciones << TPaginaDec::DecVal << false << true << "0/1"
        << "DE---"
        << "R" << muestra << forzada;
    // With nothing left the commands go off, the face returns to register, and both memo and view
    // are cleared.
    QTest::newRow("no queda ninguna declaración")
        << TipoLista::Declaraciones << TPaginaDec::DatDec << false << true << ""
        << "DD---"
        << "R" << limpia << limpiaVista;
    QTest::newRow("valor registrada") << TipoLista::DecValor << TPaginaDec::DecVal << true << true << "1/0"
                                      << "-D---"
                                      << "-" << muestra << carga;
    QTest::newRow("valor en la página de declaraciones: nada")
        << TipoLista::DecValor << TPaginaDec::DatDec << true << true << "1/0"
        << "-----"
        << "-" << nada << sinVista;
    // Unlike the other two lists, taking out the last value declaration causes no reaction at all,
    // not even a cleared view.
    QTest::newRow("valor quitada: nada") << TipoLista::DecValor << TPaginaDec::DecVal << false << true << ""
                                         << "-----"
                                         << "-" << nada << sinVista;
    QTest::newRow("un manifiesto registrado") << TipoLista::Manifiestos << TPaginaDec::DatDec << true << true << "1/1"
                                              << "--DEE"
                                              << "-" << muestra << carga;
    // Taking a row out with one left: delete and register off first, then that row's own rules.
    QTest::newRow("queda un manifiesto de estatus sin reglas")
        << TipoLista::Manifiestos << TPaginaDec::DatDec << false << true << "4/1"
        << "--DDE"
        << "-" << muestra << carga;
    QTest::newRow("no queda ningún manifiesto") << TipoLista::Manifiestos << TPaginaDec::DatDec << false << true << ""
                                                << "--DDD"
                                                << "-" << limpia << limpiaVista;
    // No command changes, yet the memo is shown and the view loaded, so an empty answer does not
    // mean an empty reaction.
    QTest::newRow("tránsito: sin comandos") << TipoLista::Transitos << TPaginaDec::DatDec << true << true << "0/0"
                                            << "-----"
                                            << "-" << muestra << carga;
}

void TestDisponibilidad::seleccionPorLista() {
    QFETCH(TipoLista, lista);
    QFETCH(TPaginaDec, pagina);
    QFETCH(bool, seleccionada);
    QFETCH(bool, conRegistro);
    QFETCH(QString, seleccion);
    QFETCH(QString, botones);
    QFETCH(QString, cara);
    QFETCH(int, memo);
    QFETCH(int, vista);
    TSituacionSeleccion s;
    s.Lista = lista;
    s.PaginaDec = pagina;
    s.Seleccionada = seleccionada;
    s.ConRegistro = conRegistro;
    s.Seleccionadas = filas(seleccion);
    const TReaccion r = SeleccionCambia(s);
    QCOMPARE(estados(r.Comandos, {"btnRegDec", "btnModDec", "btnDelMan", "btnRegMan", "btnHisMan"}), botones);
    QCOMPARE(QString(::cara(r.Comandos)), cara);
    QCOMPARE(int(r.Memo), memo);
    QCOMPARE(int(r.Vista), vista);
    // The row index goes with the memo: the first and only selected row, 0, when a record is
    // shown, and -1 when there is none to show.
    QCOMPARE(r.Fila, r.Memo == TAccionMemo::Muestra ? 0 : -1);
    // Grouping is left at its default here, so no case may ask the side list to move.
    QVERIFY(!r.FilaLateral);
}

// The side list moves only when the data are grouped and the panel is visible; the user option
// then chooses which text it looks for.
void TestDisponibilidad::filaLateral_data() {
    QTest::addColumn<TipoLista>("lista");
    QTest::addColumn<bool>("agrupar");
    QTest::addColumn<bool>("porUsuario");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("esperado"); // empty: the side list is left alone
    QTest::newRow("por importador") << TipoLista::Declaraciones << true << false << true << "RTN-7";
    QTest::newRow("por usuario") << TipoLista::Declaraciones << true << true << true << "usuario7";
    QTest::newRow("panel oculto") << TipoLista::Declaraciones << true << false << false << "";
    QTest::newRow("sin agrupar") << TipoLista::Declaraciones << false << false << true << "";
    // The user option is on and yet the importer's text is expected: this list ignores that
    // option.
    QTest::newRow("valor: siempre por importador") << TipoLista::DecValor << true << true << true << "RTN-7";
}

// Grouped lists: the side list follows the single selected row.
void TestDisponibilidad::filaLateral() {
    QFETCH(TipoLista, lista);
    QFETCH(bool, agrupar);
    QFETCH(bool, porUsuario);
    QFETCH(bool, visible);
    QFETCH(QString, esperado);
    TSituacionSeleccion s;
    s.Lista = lista;
    // The page has to match the list, since a row added on the other page gets no reaction and
    // there would be no side text to compare.
    s.PaginaDec = lista == TipoLista::DecValor ? TPaginaDec::DecVal : TPaginaDec::DatDec;
    s.Seleccionadas = filas("0/7");
    s.AgruparDatos = agrupar;
    s.AgruparUsuarioWin = porUsuario;
    s.LateralVisible = visible;
    const TReaccion r = SeleccionCambia(s);
    // An absent text is turned into an empty one so that a single column can express both "leave
    // it alone" and the text to find.
    QCOMPARE(r.FilaLateral.value_or(QString()), esperado);
    // Never for a batch.
    s.Seleccionadas = filas("0/7 0/7");
    // Limited to the declarations list, whose batch rules are the ones covered here. The same
    // situation is reused, so only the number of rows differs from the call above.
    if (lista == TipoLista::Declaraciones)
        QVERIFY(!SeleccionCambia(s).FilaLateral);
}

// Two functions answer a page change, one for the toolbar and one for the pager inside
// declarations. They share this table because they take the same situation, but their answers
// differ for the same rows.
void TestDisponibilidad::cambioDePagina_data() {
    QTest::addColumn<bool>("barra"); // toolbar page change (false: declarations pager)
    QTest::addColumn<TPaginaBarra>("paginaBarra");
    QTest::addColumn<TPaginaDec>("paginaDec");
    QTest::addColumn<bool>("bloqueada");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("botones"); // btnRegDec btnSolCanal btnDelDec btnRecDec btnModDec btnModMan
    QTest::addColumn<int>("vista");

    const auto D = TPaginaBarra::Declaraciones;
    const int nada = int(TAccionVista::Ninguna), carga = int(TAccionVista::Carga), limpia = int(TAccionVista::Limpia),
              limpiaYCarga = int(TAccionVista::LimpiaYCarga);

    // A single saved row gives that row's own commands and loads the view; btnModMan stays unnamed
    // because the pager does not rule the manifests page.
    QTest::newRow("declaraciones: una guardada") << false << D << TPaginaDec::DatDec << false << "0/1"
                                                 << "DDEEE-" << carga;
    // Rectification is on even without a selection, as in all the unlocked declarations cases of
    // this pager.
    QTest::newRow("declaraciones: ninguna") << false << D << TPaginaDec::DatDec << false << ""
                                            << "DDDED-" << limpia;
    // The page's own batch rule: register, channel and delete each need one status and one declarant.
    QTest::newRow("declaraciones: validadas de un declarante") << false << D << TPaginaDec::DatDec << false << "4/1 4/1"
                                                               << "EDDED-" << limpia;
    QTest::newRow("declaraciones: registradas de un declarante")
        << false << D << TPaginaDec::DatDec << false << "1/1 1/1"
        << "DEDED-" << limpia;
    // Here saved rows of one declarant allow delete but not register, whereas adding a row to the
    // same selection offers the validate face with the button on.
    QTest::newRow("declaraciones: guardadas de un declarante") << false << D << TPaginaDec::DatDec << false << "0/1 0/1"
                                                               << "DDEED-" << limpia;
    QTest::newRow("declaraciones: guardadas de dos declarantes")
        << false << D << TPaginaDec::DatDec << false << "0/1 0/2"
        << "DDDED-" << limpia;
    // A locked window gets no commands and no view action, so whatever the lock set stays in
    // force.
    QTest::newRow("declaraciones, bloqueada") << false << D << TPaginaDec::DatDec << true << "0/1"
                                              << "------" << nada;
    QTest::newRow("valor: registrada") << false << D << TPaginaDec::DecVal << false << "1/0"
                                       << "DDDDD-" << carga;
    QTest::newRow("valor: ninguna") << false << D << TPaginaDec::DecVal << false << ""
                                    << "DDDDD-" << limpia;
    // On the value page the lock still lets two commands be turned off, register and
    // rectification. Turning commands off is all it does; nothing is turned on.
    QTest::newRow("valor, bloqueada") << false << D << TPaginaDec::DecVal << true << "0/0"
                                      << "D--D--" << nada;
    // Without a page in front the five declaration commands go off and the view is cleared.
    QTest::newRow("ninguna página") << false << D << TPaginaDec::Ninguna << false << ""
                                    << "DDDDD-" << limpia;

    QTest::newRow("barra: manifiestos, uno guardado")
        << true << TPaginaBarra::Manifiestos << TPaginaDec::DatDec << false << "0/1"
        << "-----E" << carga;
    QTest::newRow("barra: manifiestos, ninguno")
        << true << TPaginaBarra::Manifiestos << TPaginaDec::DatDec << false << ""
        << "-----D" << limpia;
    QTest::newRow("barra: manifiestos, bloqueada")
        << true << TPaginaBarra::Manifiestos << TPaginaDec::DatDec << true << ""
        << "------" << nada;
    // The toolbar answers with the same letters as the selection rules, EDE for register, channel
    // and delete, and leaves rectification unnamed.
    QTest::newRow("barra: declaraciones, varias") << true << D << TPaginaDec::DatDec << false << "0/1 0/1"
                                                  << "EDE-D-" << limpia;
    // The letters match the value rules for a saved row, where btnRegDec is not named. The view is
    // cleared before it is loaded, which the pager does not ask for.
    QTest::newRow("barra: valor, una") << true << D << TPaginaDec::DecVal << false << "0/0"
                                       << "-DEDE-" << limpiaYCarga;
    QTest::newRow("barra: valor, ninguna") << true << D << TPaginaDec::DecVal << false << ""
                                           << "DDD-D-" << limpia;
    // The browser page has no commands of its own, so even an existing selection causes no change.
    QTest::newRow("barra: navegador") << true << TPaginaBarra::Navegador << TPaginaDec::DatDec << false << "0/1"
                                      << "------" << nada;
}

void TestDisponibilidad::cambioDePagina() {
    QFETCH(bool, barra);
    QFETCH(TPaginaBarra, paginaBarra);
    QFETCH(TPaginaDec, paginaDec);
    QFETCH(bool, bloqueada);
    QFETCH(QString, seleccion);
    QFETCH(QString, botones);
    QFETCH(int, vista);
    TSituacionPagina p;
    p.Barra = paginaBarra;
    p.PaginaDec = paginaDec;
    p.Bloqueada = bloqueada;
    p.Seleccionadas = filas(seleccion);
    // The flag only chooses the function. In the pager cases the toolbar page is set to
    // declarations, the page that holds that pager.
    const TReaccion r = barra ? CambiaPaginaBarra(p) : CambiaPaginaDeclaraciones(p);
    QCOMPARE(estados(r.Comandos, {"btnRegDec", "btnSolCanal", "btnDelDec", "btnRecDec", "btnModDec", "btnModMan"}),
             botones);
    QCOMPARE(int(r.Vista), vista);
}

// A registered declaration turns the register button into the association menu; a saved one
// afterwards gives back the register command, caption, hint and image together.
void TestDisponibilidad::asociarYVuelta() {
    VentanaDePrueba v;
    // Records each image number asked for, in order, so the requests can be checked as well as the
    // final look.
    QList<int> imagenes;
    // Stands in for the program's image source: it takes an image number and returns a real,
    // non-null icon. It holds imagenes by reference and is used only while that list is alive.
    const auto icono = [&imagenes](int i) {
        imagenes << i;
        QPixmap p(8, 8);
        p.fill(Qt::red);
        return QIcon(p);
    };
    QToolButton* reg = v.boton("btnRegDec");
    // A button that has not been given a face yet reads as the register face, even though its
    // caption is still its object name.
    QCOMPARE(CaraActual(reg), TCaraRegDec::Registrar);

    TSituacionSeleccion s;
    // Only the rows are set; list, page and direction keep the defaults of the situation.
    s.Seleccionadas = filas("1/1");
    AplicaEstado(v.tabla(), SeleccionCambia(s).Comandos, icono);
    QCOMPARE(reg->text(), QStringLiteral("Asociar"));
    QCOMPARE(CaraActual(reg), TCaraRegDec::Asociar);
    // The action is derived from the button's current face, so the look and the effect of a click
    // cannot drift apart.
    QCOMPARE(DatosCara(CaraActual(reg)).Accion, TAccionRegDec::MenuAsociar);
    QVERIFY(reg->toolTip().startsWith(QStringLiteral("Asocia DVA/Carga")));
    QVERIFY(reg->isEnabled());

    // The clerk adds a validated declaration of another declarant, then takes it out again.
    s.Seleccionadas = filas("1/1 4/2");
    AplicaEstado(v.tabla(), SeleccionCambia(s).Comandos, icono);
    // One row of status 1 and one of status 4 form no batch, so the face must go back to register
    // and the button off; otherwise the association menu would stay on offer for two rows.
    QCOMPARE(CaraActual(reg), TCaraRegDec::Registrar);
    QCOMPARE(DatosCara(CaraActual(reg)).Accion, TAccionRegDec::RegistraValida);
    QVERIFY(!reg->isEnabled());

    s.Seleccionada = false;
    s.Seleccionadas = filas("0/1");
    AplicaEstado(v.tabla(), SeleccionCambia(s).Comandos, icono);
    QCOMPARE(reg->text(), QStringLiteral("Registrar"));
    QCOMPARE(reg->toolTip(),
             QStringLiteral("Registra/Valida la declaración seleccionada en el Sistema Aduanero DUXEL."));
    QCOMPARE(CaraActual(reg), TCaraRegDec::Registrar);
    QVERIFY(!reg->isEnabled()); // a saved declaration is validated first
    // One image per applied answer: 4 for the association face, then 12 twice, because the
    // register face is set again even when it is already showing. The check stands before the
    // fourth answer so that only three are counted.
    QCOMPARE(imagenes, (QList<int>{4, 12, 12}));

    // Several saved ones of one declarant: the validate face, same command.
    s.Seleccionada = true;
    s.Seleccionadas = filas("0/1 0/1");
    AplicaEstado(v.tabla(), SeleccionCambia(s).Comandos, icono);
    QCOMPARE(reg->text(), QStringLiteral("Validar"));
    QCOMPARE(DatosCara(CaraActual(reg)).Imagen, 36);
    // Validate and register differ in caption and image (36 against 12) but run the same command,
    // which acts according to the rows.
    QCOMPARE(DatosCara(CaraActual(reg)).Accion, TAccionRegDec::RegistraValida);
    QVERIFY(reg->isEnabled());
}

// Buttons and menu items alike, through the table; commands without a control are skipped;
// commands the answer does not name keep their state.
void TestDisponibilidad::aplicaPorTabla() {
    VentanaDePrueba v;
    v.boton("btnNewDec")->setEnabled(false); // locked window: the rules never turn it on
    TEstadoComandos e = DeshabilitaBotonesDeclaraciones();
    e.Habilita(TComando::MenuItem1); // no control in this window: skipped
    AplicaEstado(v.tabla(), e);
    QCOMPARE(v.estados(kImpresion), QString(kImpresion.size(), u'D'));
    // Delete is off through the reset. Export and rectification are not named and keep a new
    // button's enabled state, and btnNewDec keeps the state set by hand above.
    QCOMPARE(v.estados({"btnDelDec", "btnExpDec", "btnNewDec", "btnRecDec"}), QStringLiteral("DEDE"));

    TItemListaMan man;
    man.Estatus = 2;
    // The three manifest answers that follow go to the same window without a reset between them,
    // so each one shows what it changes and what it leaves from the one before.
    AplicaEstado(v.tabla(), HabilitaBotonesManifiestos(man));
    QCOMPARE(v.estados(kTitulos), QStringLiteral("EEEE"));
    QCOMPARE(v.estados({"btnModManDEI", "btnModMan"}), QStringLiteral("ED"));
    man.Estatus = 1;
    AplicaEstado(v.tabla(), HabilitaBotonesManifiestos(man));
    QCOMPARE(v.boton("btnRegMan")->text(), QStringLiteral("Actualizar"));
    QCOMPARE(v.estados(kTitulos), QStringLiteral("EEEE")); // left as status 2 set them
    // From status 1 to 3 the caption must return to "Registrar", and the title items, still on
    // since status 2, must now go off.
    man.Estatus = 3;
    AplicaEstado(v.tabla(), HabilitaBotonesManifiestos(man));
    QCOMPARE(v.boton("btnRegMan")->text(), QStringLiteral("Registrar"));
    QCOMPARE(v.estados(kTitulos), QStringLiteral("DDDD"));
    QCOMPARE(v.estados({"btnCorMan", "btnModManDEI"}), QStringLiteral("EE"));

    // A default-made table has no controls; the call only has to return without touching anything.
    AplicaEstado(TTablaComandos(), e); // no window yet: nothing to do
}

// Each command names its own control: a name missing or given twice would leave a control out of
// the table.
void TestDisponibilidad::nombresDeComandos() {
    QSet<QString> nombres;
    // Goes through the commands by number, so the enum has to run without gaps from 0 to
    // kNumComandos - 1.
    for (int i = 0; i < kNumComandos; ++i) {
        const QString nombre = NombreComando(static_cast<TComando>(i));
        QVERIFY2(!nombre.isEmpty(), qPrintable(QString::number(i)));
        // Checked before the insertion, since a set accepts a repeated name silently. The message
        // carries the name that came twice.
        QVERIFY2(!nombres.contains(nombre), qPrintable(nombre));
        nombres.insert(nombre);
    }
    // Two samples tie the texts to the enum: names that were unique but shifted by one place would
    // pass the loop and fail here.
    QCOMPARE(NombreComando(TComando::btnNewDec), QStringLiteral("btnNewDec"));
    QCOMPARE(NombreComando(TComando::MenuItem1), QStringLiteral("MenuItem1"));
}

// With Qt Widgets in use this macro creates a QApplication before the slots run, which the buttons
// and menus need. The moc output is included afterwards because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestDisponibilidad)
#include "test_disponibilidad.moc"
