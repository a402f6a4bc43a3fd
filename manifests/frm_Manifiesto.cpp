/*
 * Builds and runs the editor window of a transport manifest: header fields, titles, complementary
 * data, operations and documents, one tab page each. A constructor creates the controls, Inicia
 * sets up the mode in FTipo and CargaDatMan spreads the record over fields and list rows, which
 * from then on hold the data. Edits go through ControlCambio to SetSaved, which keeps the unsaved
 * state in FSaved. Salvar collects the screen again with ObtieneDatMan and passes it to the
 * routine for a new, modified or corrected manifest. Closing goes through done, which asks
 * PuedeCerrar whether the window may go. The controls must exist before the mode is set, and the
 * field rules must be applied before the pickers are filled.
 */
#include "frm_Manifiesto.h"

#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_DatoComp.h"
#include "frm_Documento.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "qbx_combocodigos.h"
#include "qbx_dates.h"
#include "qbx_error.h"
#include "qbx_instantaneas.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QHash>
#include <QtCore/QSignalBlocker>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Shown where a code has no description. It is also a marker: VerificaCaratula compares the
// description label with this text to recognise a picker without a valid code, so label and check
// must keep using the same constant.
const QString kNoDefinidoMan = QStringLiteral("NO DEFINIDO");
// Version text handed to the data module on each save here, both for the manifest and for its
// registration and presentation records.
const QString kVersionActualMan = QStringLiteral("0");
// Kind of correction used both when Configura reads the stored reason and when GuardaCorreccion
// writes it; the two must agree or the reason would not be found again.
constexpr int kTipoCorreccionCaratula = 3;
constexpr int kDocumentoManifiesto = 1;

// Text fields pass through this on loading and on collecting, so a field holding only blanks
// counts as empty in the checks.
QString recorta(const QString& s) {
    return qbx::trimBlanks(s);
}

TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// The texts of a title's row: number, prefix, shipment date, consolidated, shipper, total amount.
double montoTotal(const TTitulo& t) {
    // An amount that is absent counts as zero, so the sum exists for a title with none of the
    // three. With FOB 100, freight 20 and no other expenses the row shows the text for 120.
    const auto valor = [](const std::optional<TDouble>& v) { return v ? v->Valor : 0.0; };
    return valor(t.valorFOB) + valor(t.importeFlete) + valor(t.importeOGastos);
}

// Edits that hold text the customs system wants in capitals.
QLineEdit* editMayusculas(QLineEdit* e) {
    // textEdited fires for the user's typing and not for setText, so the correction below does not
    // call itself and text loaded by the program keeps its case. The edit is also the connection's
    // context, which ends the connection with the widget.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
        const QString mayus = texto.toUpper();
        if (mayus != texto) {
            // setText puts the cursor at the end; without saving and restoring its position, a
            // letter typed in the middle of a word would throw the user to the end of the field.
            const int pos = e->cursorPosition();
            e->setText(mayus);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

// Keeps a memo in capitals and within maximo characters, which QPlainTextEdit has no length
// property for. Unlike the line edits this reacts to textChanged, so pasted and loaded text is
// converted and cut as well.
void memoMayusculas(QPlainTextEdit* m, int maximo) {
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, maximo] {
        const QString texto = m->toPlainText();
        QString limpio = texto.toUpper();
        if (limpio.size() > maximo)
            limpio.truncate(maximo);
        if (limpio != texto) {
            // Replacing the text would otherwise emit textChanged and enter this same handler
            // again from inside setPlainText.
            const QSignalBlocker bloqueo(m);
            QTextCursor c = m->textCursor();
            const int pos = c.position();
            m->setPlainText(limpio);
            c = m->textCursor();
            // The old position may lie beyond the cut text, and a cursor cannot be placed there.
            // With a limit of 200 and the cursor at 205 after a paste, it lands at 200.
            c.setPosition(qMin(pos, int(limpio.size())));
            m->setTextCursor(c);
            emit m->textChanged();
        }
    });
}

// Sets the object name and returns the same pointer with its own type, so it can wrap a new
// expression inside an assignment without a cast.
template <class W> W* nombra(W* w, const char* nombre) {
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// Common set-up of the lists on the pages: flat rows, whole-row selection and no editing in place,
// since the rows carry records and are changed through dialogs.
QTreeWidget* listaReporte(QWidget* padre, const char* nombre, const QStringList& columnas, const QList<int>& anchos) {
    auto* lv = nombra(new QTreeWidget(padre), nombre);
    lv->setRootIsDecorated(false);
    lv->setAlternatingRowColors(true);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setUniformRowHeights(true);
    lv->setHeaderLabels(columnas);
    // A width of 0 means that the column keeps its default width; it does not hide it. The widths
    // are matched to the columns by position.
    for (int i = 0; i < anchos.size(); ++i)
        if (anchos[i] > 0)
            lv->setColumnWidth(i, anchos[i]);
    return lv;
}

} // namespace

// ---- construction ---------------------------------------------------------------------------------

TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, const QString& ACodigoMan)
    : QDialog(AOwner), FModulos(AModulos), FCodigoMan(ACodigoMan) {
    // The widgets come first because Inicia, and all that it calls, writes straight into them.
    CreaControles();
    FFechaAlta = ahora();
    const QDate hoy = QDate::currentDate();
    dtFecha->setDate(hoy);
    dpFechaExpedicion->setDate(hoy);
    dpFechaDesconsolidacion->setDate(hoy);
    // No record, so mode 1 and nothing to load: Configura leaves the keys at 0/0, which Salvar
    // later reads as not stored yet.
    Inicia(nullptr, 1, nullptr, nullptr);
}

TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan& ADatMan, int ATipo,
                               int AAnioId, int ANroId, const QString& ACodigoMan)
    : QDialog(AOwner), FModulos(AModulos), FAnioId(AAnioId), FNroId(ANroId), FCodigoMan(ACodigoMan) {
    CreaControles();
    // Only a first value: CargaDatMan replaces it with the creation date of the record, so that
    // saving a modification keeps the original date.
    FFechaAlta = ahora();
    Inicia(&ADatMan, ATipo, nullptr, nullptr);
}

TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan& ADatMan, int ATipo,
                               int AAnioId, int ANroId, const QString& ACodigoMan, const TRegistroMan* ARegMan,
                               const TRegistroMan* APreMan)
    : QDialog(AOwner), FModulos(AModulos), FAnioId(AAnioId), FNroId(ANroId), FCodigoMan(ACodigoMan) {
    CreaControles();
    FFechaAlta = ahora();
    // Copies, because the pointers belong to the caller while GuardaNuevo needs the records much
    // later, at the first save, to store them with the new manifest's keys.
    if (ARegMan)
        FRegMan = *ARegMan;
    if (APreMan)
        FPreMan = *APreMan;
    // Loading moves the titles and the complementary data out of ADatMan, so the caller gets its
    // record back without them.
    Inicia(&ADatMan, ATipo, ARegMan, APreMan);
    // A constructor that receives the records decides the page from them, whatever the loaded
    // manifest carried.
    CargaPanelRegistro(ARegMan);
    CargaPanelPresentacion(APreMan);
    // Set in both directions, since Configura or CargaDatMan may have hidden the page already. A
    // manifest without a registered number has no operations to show.
    pcManifiesto->setTabVisible(pcManifiesto->indexOf(tsOperaciones), !recorta(edManRegistrado->text()).isEmpty());
}

TfrmManifiesto::~TfrmManifiesto() {
    // The quick view model exists only once the titles page has been built, hence the test before
    // its list is emptied.
    if (FVistaRapida)
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
}

// Sets the mode, prepares the screen for it and then loads the record, if there is one. The order
// matters: Configura fills the pickers, and CargaDatMan can only select codes in pickers that
// already have their entries.
void TfrmManifiesto::Inicia(TDatMan* ADatMan, int ATipo, const TRegistroMan* ARegMan, const TRegistroMan* APreMan) {
    FTipo = ATipo;
    // Starts from blank rules; Configura reads the real ones when the reference module is present,
    // so without it no field counts as required or forbidden.
    FDefMan = TDefDatMan();
    Configura();
    if (!ADatMan)
        return;
    // Tells the constructor that receives a registration or presentation from the others; it
    // decides below whether the loaded record counts as saved.
    const bool registros = ARegMan || APreMan;
    if (APreMan) {
        // A presented manifest is shown as in consult mode whatever the opener asked for.
        BloqueaConsulta();
        // The mode is switched to 3 just for the load, so that CargaDatMan fills the read-only
        // edits which BloqueaConsulta has put in place of the pickers. Afterwards the opener's
        // mode returns, because Salvar and the closing question depend on it.
        FTipo = 3;
        CargaDatMan(*ADatMan);
        FTipo = ATipo;
    } else {
        CargaDatMan(*ADatMan);
    }
    // Loading fires the change signals and leaves the record marked as changed, so the mark is
    // cleared here, at the end. Mode 1 stays unsaved, and so does a header correction opened
    // without records, so that closing still offers to save it.
    if (FTipo == 2 || FTipo == 3 || (registros && FTipo != 1))
        SetSaved(true);
}

// Builds the tool bar and the five pages, then connects the signals. It runs once per window, from
// each constructor, before any mode is known; what depends on the mode is left to Configura.
void TfrmManifiesto::CreaControles() {
    setObjectName(QStringLiteral("frmManifiesto"));
    setWindowTitle(QStringLiteral("Datos Manifiesto"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(900, 640);
    auto* raiz = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    // Takes the member pointer by reference and fills it, so that each call below both creates a
    // button and stores it in the dialog.
    const auto boton = [&](QToolButton*& b, const char* nombre, const QString& texto, const QString& hint) {
        b = nombra(new QToolButton(this), nombre);
        b->setText(texto);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        barra->addWidget(b);
    };
    boton(btnAceptar, "btnAceptar", QStringLiteral("Aceptar"), QStringLiteral("Guardar y cerrar manifiesto"));
    boton(btnSalvar, "btnSalvar", QStringLiteral("Guardar"), QStringLiteral("Guardar manifiesto"));
    boton(btnRecuperar, "btnRecuperar", QStringLiteral("Recuperar"), QStringLiteral("Recuperar de DUXEL"));
    boton(btnHistorico, "btnHistorico", QStringLiteral("Histórico"), QStringLiteral("Histórico del manifiesto"));
    btnSalvar->setEnabled(false);
    btnRecuperar->setEnabled(false);
    barra->addStretch();
    raiz->addLayout(barra);

    pcManifiesto = nombra(new QTabWidget(this), "pcManifiesto");
    tsCaratula = CreaPaginaCaratula();
    tsTitulos = CreaPaginaTitulos();
    tsDatosComp = CreaPaginaDatosComp();
    tsOperaciones = CreaPaginaOperaciones();
    tsDocumentos = CreaPaginaDocumentos();
    pcManifiesto->addTab(tsCaratula, QStringLiteral("Caratula"));
    pcManifiesto->addTab(tsTitulos, QStringLiteral("Títulos"));
    pcManifiesto->addTab(tsDatosComp, QStringLiteral("Datos Complementarios"));
    pcManifiesto->addTab(tsOperaciones, QStringLiteral("Operaciones"));
    pcManifiesto->addTab(tsDocumentos, QStringLiteral("Documentos"));
    raiz->addWidget(pcManifiesto);

    connect(btnAceptar, &QToolButton::clicked, this, &TfrmManifiesto::btnAceptarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmManifiesto::btnSalvarClick);
    connect(btnRecuperar, &QToolButton::clicked, this, &TfrmManifiesto::btnRecuperarClick);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmManifiesto::btnHistoricoClick);
    connect(btnBuscaRtn, &QToolButton::clicked, this, &TfrmManifiesto::btnBuscaRtnClick);
    // Connected after the pages are in, because adding the first page to an empty tab widget
    // already changes the current page.
    connect(pcManifiesto, &QTabWidget::currentChanged, this, &TfrmManifiesto::pcManifiestoChange);
    // From here on, a change of a header field reaches ControlCambio, including changes made by
    // the program while it loads; Inicia corrects the saved mark afterwards.
    ConectaCambios();

    // Enter moves on as Tab does, and every key pressed is remembered (the client lookup reads it).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // A push button in a QDialog is auto-default and would be pressed by Enter. Here Enter moves
    // to the next field, so that behaviour is switched off for each of them.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Runs last so that it finds the controls of all pages.
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, true);
}

// Lays the header out as a grid with captions in column 0 and fields in column 1. The small
// helpers share the row counter: etiqueta writes in the current row and agrega fills the field
// side and moves on, so each caption has to come right before its fields.
QWidget* TfrmManifiesto::CreaPaginaCaratula() {
    auto* pagina = nombra(new QWidget, "tsCaratula");
    auto* capa = new QVBoxLayout(pagina);
    sbCaratula = nombra(new QScrollArea(pagina), "sbCaratula");
    sbCaratula->setWidgetResizable(true);
    auto* interior = new QWidget;
    auto* grilla = new QGridLayout(interior);
    sbCaratula->setWidget(interior);
    capa->addWidget(sbCaratula);
    int fila = 0;

    const auto etiqueta = [&](QLabel*& l, const char* nombre, const QString& texto) {
        l = nombra(new QLabel(texto, interior), nombre);
        grilla->addWidget(l, fila, 0);
    };
    // Puts several widgets side by side in one cell. The stretch at the end keeps them at the
    // left, and because hidden widgets take no room, a read-only edit can replace its picker in
    // the same place.
    const auto agrega = [&](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        grilla->addLayout(h, fila, 1);
        ++fila;
    };
    // The maximum length applies to typing and to loaded text alike, since QLineEdit cuts both.
    // Fields longer than 25 characters get the wider minimum size.
    const auto edit = [&](QLineEdit*& e, const char* nombre, int largo, bool mayusculas) {
        e = nombra(new QLineEdit(interior), nombre);
        e->setMaxLength(largo);
        e->setMinimumWidth(largo > 25 ? 320 : 200);
        if (mayusculas)
            editMayusculas(e);
        return e;
    };
    // Creates the hidden, read-only partner of a picker or date. BloqueaConsulta shows it instead
    // of the editor, and ObtieneDatMan takes its being shown as the sign to read the code from it.
    const auto soloLectura = [&](QLineEdit*& e, const char* nombre) {
        e = nombra(new QLineEdit(interior), nombre);
        e->setMaxLength(20);
        e->setReadOnly(true);
        e->setFixedWidth(120);
        e->hide();
        return e;
    };
    // Starts with the text for no code, which is right as long as no picker has a choice.
    const auto desc = [&](QLabel*& l, const char* nombre) {
        l = nombra(new QLabel(kNoDefinidoMan, interior), nombre);
        return l;
    };
    const auto picker = [&](TComboCodigos*& c, const char* nombre) {
        c = nombra(new TComboCodigos(interior), nombre);
        c->setAnchosColumnas(50, 120);
        c->setFixedWidth(120);
        return c;
    };
    const auto fecha = [&](QDateEdit*& d, const char* nombre) {
        d = nombra(new QDateEdit(interior), nombre);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };

    etiqueta(lblRTNExpImp, "lblRTNExpImp", QStringLiteral("*RTN a Informar"));
    btnBuscaRtn = nombra(new QToolButton(interior), "btnBuscaRtn");
    btnBuscaRtn->setText(QStringLiteral("..."));
    btnBuscaRtn->setToolTip(QStringLiteral("Buscar RTN Exportador/Importador"));
    // The elements of a braced list are evaluated from left to right, so the edit is created and
    // assigned before the list is passed on. The same holds for the rows below that create their
    // widgets inside the call.
    agrega({edit(edRTNExpImp, "edRTNExpImp", 14, false), btnBuscaRtn});
    etiqueta(lblNombreExpImp, "lblNombreExpImp", QStringLiteral("Nombre Cliente"));
    agrega({desc(lblDescNombreExpImp, "lblDescNombreExpImp")});
    etiqueta(lblTipoManifiesto, "lblTipoManifiesto", QStringLiteral("Tipo de manifiesto"));
    lblCodManifiesto = nombra(new QLabel(interior), "lblCodManifiesto");
    agrega({lblCodManifiesto, desc(lblDescTipoManifiesto, "lblDescTipoManifiesto")});
    etiqueta(lblUsuario, "lblUsuario", QStringLiteral("Usuario DUXEL"));
    // Leaves only digits for ObtieneDatMan to convert with toInt. An empty field converts to 0,
    // which the header check treats as missing.
    edit(edUsuario, "edUsuario", 6, false)->setValidator(new QIntValidator(0, 9999999, edUsuario));
    agrega({edUsuario});
    etiqueta(lblAduana, "lblAduana", QStringLiteral("Aduana"));
    agrega({picker(cbAduana, "cbAduana"), soloLectura(edAduana, "edAduana"), desc(lblDescAduana, "lblDescAduana")});
    etiqueta(lblRefExterno, "lblRefExterno", QStringLiteral("Referencia externa"));
    agrega({edit(edRefExterno, "edRefExterno", 25, true)});
    etiqueta(lblFecha, "lblFecha", QStringLiteral("Fecha arribo / partida"));
    agrega({fecha(dtFecha, "dtFecha"), soloLectura(edFechaPartida, "edFechaPartida")});
    etiqueta(lblTransportista, "lblTransportista", QStringLiteral("Transportista"));
    agrega({edit(edTransportista, "edTransportista", 35, true)});
    etiqueta(lblMatTransporte, "lblMatTransporte", QStringLiteral("Matricula transporte"));
    agrega({edit(edMatTransporte, "edMatTransporte", 20, true)});
    etiqueta(lblNacTransporte, "lblNacTransporte", QStringLiteral("País transporte"));
    agrega({picker(cbNacTransporte, "cbNacTransporte"), soloLectura(edNacTransporte, "edNacTransporte"),
            desc(lblDescNacTransporte, "lblDescNacTransporte")});
    etiqueta(lblNomTransporte, "lblNomTransporte", QStringLiteral("Nombre medio transporte"));
    agrega({edit(edNomTransporte, "edNomTransporte", 35, true)});
    etiqueta(lblNroVuelo, "lblNroVuelo", QStringLiteral("Número de viaje/vuelo"));
    agrega({edit(edNroVuelo, "edNroVuelo", 20, true)});
    etiqueta(lblPaisProcedencia, "lblPaisProcedencia", QStringLiteral("País procedencia"));
    agrega({picker(cbPaisProcedencia, "cbPaisProcedencia"), soloLectura(edPaisProcedencia, "edPaisProcedencia"),
            desc(lblDescPaisProcedencia, "lblDescPaisProcedencia")});
    etiqueta(lblPaisPartida, "lblPaisPartida", QStringLiteral("País de partida"));
    agrega({picker(cbPaisPartida, "cbPaisPartida"), soloLectura(edPaisPartida, "edPaisPartida"),
            desc(lblDescPaisPartida, "lblDescPaisPartida")});
    etiqueta(lblpaisDestinoTrn, "lblpaisDestinoTrn", QStringLiteral("País destino"));
    agrega({picker(cbpaisDestinoTrn, "cbpaisDestinoTrn"), soloLectura(edpaisDestinoTrn, "edpaisDestinoTrn"),
            desc(lblDescpaisDestinoTrn, "lblDescpaisDestinoTrn")});
    etiqueta(lblAgenteNavega, "lblAgenteNavega", QStringLiteral("Agente de navegación"));
    agrega({edit(edAgenteNavega, "edAgenteNavega", 35, false)});
    etiqueta(lblLugarExpedicion, "lblLugarExpedicion", QStringLiteral("Lugar de expedición"));
    agrega({edit(edLugarExpedicion, "edLugarExpedicion", 50, true)});
    etiqueta(lblFechaExpedicion, "lblFechaExpedicion", QStringLiteral("Fecha de expedición"));
    // The check box says whether there is a date at all, because a QDateEdit cannot be empty.
    // Unchecked, the record gets 0 whatever date is displayed.
    chkFechaExpedicion = nombra(new QCheckBox(interior), "chkFechaExpedicion");
    agrega({chkFechaExpedicion, fecha(dpFechaExpedicion, "dpFechaExpedicion"),
            soloLectura(edFechaExpedicion, "edFechaExpedicion")});
    etiqueta(lblIndDesconsolida, "lblIndDesconsolida", QStringLiteral("Ind. desconsolidación"));
    cbIndDesconsolida = nombra(new QComboBox(interior), "cbIndDesconsolida");
    // CargaDatMan selects by position: 0 for blank, 1 for N and 2 for S. A change of order here
    // must be made there too.
    cbIndDesconsolida->addItems({QString(), QStringLiteral("N"), QStringLiteral("S")});
    agrega({cbIndDesconsolida, soloLectura(edIndDesconsolida, "edIndDesconsolida")});
    etiqueta(lblManifiestoConsolidado, "lblManifiestoConsolidado", QStringLiteral("Manifiesto consolidado"));
    agrega({edit(edManifiestoConsolidado, "edManifiestoConsolidado", 17, true)});
    etiqueta(lblTituloConsolidado, "lblTituloConsolidado", QStringLiteral("Título consolidado"));
    agrega({edit(edTituloConsolidado, "edTituloConsolidado", 23, true)});
    etiqueta(lblFechaDesconsolidacion, "lblFechaDesconsolidacion", QStringLiteral("Fecha desconsolidación"));
    chkFechaDesconsolidacion = nombra(new QCheckBox(interior), "chkFechaDesconsolidacion");
    agrega({chkFechaDesconsolidacion, fecha(dpFechaDesconsolidacion, "dpFechaDesconsolidacion"),
            soloLectura(edFechaDesconsolidacion, "edFechaDesconsolidacion")});
    etiqueta(lblTipoTransporte, "lblTipoTransporte", QStringLiteral("Tipo unidad transporte"));
    agrega({picker(cbTipoTransporte, "cbTipoTransporte"), soloLectura(edTipoTransporte, "edTipoTransporte"),
            desc(lblDescTipoTransporte, "lblDescTipoTransporte")});
    etiqueta(lblMarcaTransporte, "lblMarcaTransporte", QStringLiteral("Marca transporte"));
    agrega({edit(edMarcaTransporte, "edMarcaTransporte", 20, true)});
    etiqueta(lblModeloTransporte, "lblModeloTransporte", QStringLiteral("Modelo transporte"));
    agrega({edit(edModeloTransporte, "edModeloTransporte", 20, true)});
    etiqueta(lblMatriculaRem, "lblMatriculaRem", QStringLiteral("Matrícula remolque"));
    agrega({edit(edMatriculaRem, "edMatriculaRem", 20, true)});
    etiqueta(lblIdentDTI, "lblIdentDTI", QStringLiteral("Identificador DTI"));
    // The field is never shown by this code but still carries data: CargaDatMan writes the
    // record's identifier into it and ObtieneDatMan reads it back, so removing it would lose the
    // value on saving.
    agrega({edit(edIdentDTI, "edIdentDTI", 32767, true)});
    lblIdentDTI->hide();
    edIdentDTI->hide();
    etiqueta(lblCantTitulos, "lblCantTitulos", QStringLiteral("Total títulos/bultos/peso"));
    lblADescCantTitulos = nombra(new QLabel(QStringLiteral("0 / 0 / 0.00"), interior), "lblADescCantTitulos");
    agrega({lblADescCantTitulos});
    etiqueta(lblComentarios, "lblComentarios", QStringLiteral("Comentario"));
    memComentarios = nombra(new QPlainTextEdit(interior), "memComentarios");
    memComentarios->setFixedHeight(70);
    memoMayusculas(memComentarios, 500);
    // Placed directly in the grid rather than through agrega, so that the memo takes the full
    // width of the column; the row counter has to be advanced by hand.
    grilla->addWidget(memComentarios, fila++, 1);
    etiqueta(lblMotivoCorr, "lblMotivoCorr", QStringLiteral("Motivo de correción"));
    memMotivoCorr = nombra(new QPlainTextEdit(interior), "memMotivoCorr");
    memMotivoCorr->setFixedHeight(70);
    memoMayusculas(memMotivoCorr, 200);
    grilla->addWidget(memMotivoCorr, fila++, 1);
    // The reason for a correction belongs to modes 4 and 5; Configura shows it again there.
    lblMotivoCorr->hide();
    memMotivoCorr->hide();
    // An empty last row takes the spare height, which keeps the fields together at the top.
    grilla->setRowStretch(fila, 1);
    return pagina;
}

// Builds the list of titles with its quick view, the button column and the context menu. Buttons
// and menu entries for the same action share one handler, so both ways behave alike.
QWidget* TfrmManifiesto::CreaPaginaTitulos() {
    auto* pagina = nombra(new QWidget, "tsTitulos");
    auto* capa = new QHBoxLayout(pagina);
    splTitulos = nombra(new QSplitter(pagina), "splTitulos");
    lvTitulos = listaReporte(splTitulos, "lvTitulos",
                             {QStringLiteral("Número"), QStringLiteral("Prefijo"), QStringLiteral("Fecha Embarque"),
                              QStringLiteral("Consolidado"), QStringLiteral("Nombre del proveedor"),
                              QStringLiteral("Monto Total")},
                             {120, 70, 100, 70, 270, 110});
    // Several titles can be selected at once, so handlers must not take the current row for the
    // whole selection.
    lvTitulos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvTitulos->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    lvTitulos->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    lvTitulos->header()->setSectionsClickable(true);
    lvTitulos->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlVistaRapida = nombra(new QWidget(splTitulos), "pnlVistaRapida");
    auto* capaVista = new QVBoxLayout(pnlVistaRapida);
    btnExpandeVistaRapida = nombra(new QToolButton(pnlVistaRapida), "btnExpandeVistaRapida");
    btnExpandeVistaRapida->setText(QStringLiteral("Vista Rapida"));
    btnExpandeVistaRapida->setCheckable(true);
    capaVista->addWidget(btnExpandeVistaRapida);
    // The dialog owns the model and the table only shows it; the destructor empties it while the
    // window still exists.
    FVistaRapida = new qbx::vistarapida::TListaCampos(this);
    lvVistaRapida = nombra(new QTableView(pnlVistaRapida), "lvVistaRapida");
    lvVistaRapida->setModel(FVistaRapida);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setColumnWidth(0, 180);
    lvVistaRapida->setColumnWidth(1, 400);
    // Starts closed; the checkable button above it is what opens it.
    lvVistaRapida->hide();
    capaVista->addWidget(lvVistaRapida);
    capa->addWidget(splTitulos, 1);

    pnlBotonesTitulos = nombra(new QWidget(pagina), "pnlBotonesTitulos");
    auto* botones = new QVBoxLayout(pnlBotonesTitulos);
    const auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto, const QString& hint) {
        b = nombra(new QPushButton(texto, pnlBotonesTitulos), nombre);
        b->setToolTip(hint);
        botones->addWidget(b);
    };
    boton(btnAgregarTit, "btnAgregarTit", QStringLiteral("Agregar"), QStringLiteral("Agregar nuevo título "));
    boton(btnBuscarTit, "btnBuscarTit", QStringLiteral("Buscar"),
          QStringLiteral("Buscar un título en la lista de títulos"));
    boton(btnDuplicarTit, "btnDuplicarTit", QStringLiteral("Duplicar"),
          QStringLiteral("Copiar y agregar el título seleccionado"));
    boton(btnCuadricula, "btnCuadricula", QStringLiteral("Cuadricula"),
          QStringLiteral("Trabajar títulos en forma de cuadricula"));
    boton(btnEliminarTit, "btnEliminarTit", QStringLiteral("Eliminar"),
          QStringLiteral("Eliminar el título seleccionado"));
    boton(btnImportar, "btnImportar", QStringLiteral("Importar"),
          QStringLiteral("Importar títulos de un manifiesto exportado"));
    boton(btnOpciones, "btnOpciones", QStringLiteral("Opciones"),
          QStringLiteral("Asignar valor a campos de títulos/líneas/contenedores"));
    botones->addStretch();
    btnDuplicarTit->setEnabled(false);
    btnEliminarTit->setEnabled(false);
    capa->addWidget(pnlBotonesTitulos);

    popuplvItems = nombra(new QMenu(this), "popuplvItems");
    // An action with a shortcut is also added to the list itself. With the context limited to the
    // list and its children, Ctrl+A and Ctrl+E act on titles only while the focus is there; the
    // complementary data list uses the same two keys.
    const auto accion = [&](QAction*& a, const char* nombre, const QString& texto, const QKeySequence& atajo = {}) {
        a = popuplvItems->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        if (!atajo.isEmpty()) {
            a->setShortcut(atajo);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            lvTitulos->addAction(a);
        }
    };
    accion(mnItmAgregarTit, "mnItmAgregarTit", QStringLiteral("Agregar"), QKeySequence(QStringLiteral("Ctrl+A")));
    accion(mnItmDuplicarTit, "mnItmDuplicarTit", QStringLiteral("Duplicar"), QKeySequence(QStringLiteral("Ctrl+D")));
    popuplvItems->addSeparator();
    accion(mnItmEliminarTit, "mnItmEliminarTit", QStringLiteral("Eliminar"), QKeySequence(QStringLiteral("Ctrl+E")));
    popuplvItems->addSeparator();
    accion(mnItmBuscar, "mnItmBuscar", QStringLiteral("Buscar"));
    accion(mnItmBuscarSiguiente, "mnItmBuscarSiguiente", QStringLiteral("Buscar siguiente"));
    popuplvItems->addSeparator();
    accion(mnItmImportar, "mnItmImportar", QStringLiteral("Importar"));
    accion(mnItmExportarExcel, "mnItmExportarExcel", QStringLiteral("Exportar a Excel"));
    popuplvItems->addSeparator();
    accion(mnItmCuadricula, "mnItmCuadricula", QStringLiteral("Cuadricula"));
    mnItmOpciones = nombra(popuplvItems->addMenu(QStringLiteral("Opciones")), "mnItmOpciones");
    mnItmAsignar = mnItmOpciones->addAction(QStringLiteral("Asignar"));
    mnItmAsignar->setObjectName(QStringLiteral("mnItmAsignar"));
    mnItmAgregarOpc = mnItmOpciones->addAction(QStringLiteral("Agregar"));
    mnItmAgregarOpc->setObjectName(QStringLiteral("mnItmAgregarOpc"));
    mnItmEliminarOpc = mnItmOpciones->addAction(QStringLiteral("Eliminar"));
    mnItmEliminarOpc->setObjectName(QStringLiteral("mnItmEliminarOpc"));
    mnItmOpciones->addSeparator();
    mnItmCreaTituloCont = mnItmOpciones->addAction(QStringLiteral("Crear título con suma de contenedores"));
    mnItmCreaTituloCont->setObjectName(QStringLiteral("mnItmCreaTituloCont"));

    connect(lvTitulos->header(), &QHeaderView::sectionClicked, this, &TfrmManifiesto::lvTitulosColumnClick);
    connect(lvTitulos, &QTreeWidget::itemSelectionChanged, this, &TfrmManifiesto::lvTitulosSelectItem);
    // The lambda drops the column number that the signal also carries, since the handler works on
    // the whole row.
    connect(lvTitulos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* f) { lvTitulosDblClick(f); });
    connect(lvTitulos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popuplvItems->popup(lvTitulos->viewport()->mapToGlobal(p)); });
    // The state of the menu entries is refreshed each time the menu opens, as it depends on the
    // selection and the mode at that moment.
    connect(popuplvItems, &QMenu::aboutToShow, this, &TfrmManifiesto::popuplvItemsPopup);
    connect(btnAgregarTit, &QPushButton::clicked, this, &TfrmManifiesto::btnAgregarTitClick);
    connect(mnItmAgregarTit, &QAction::triggered, this, &TfrmManifiesto::btnAgregarTitClick);
    connect(btnDuplicarTit, &QPushButton::clicked, this, &TfrmManifiesto::btnDuplicarTitClick);
    connect(mnItmDuplicarTit, &QAction::triggered, this, &TfrmManifiesto::btnDuplicarTitClick);
    connect(btnEliminarTit, &QPushButton::clicked, this, &TfrmManifiesto::btnEliminarTitClick);
    connect(mnItmEliminarTit, &QAction::triggered, this, &TfrmManifiesto::btnEliminarTitClick);
    connect(btnBuscarTit, &QPushButton::clicked, this, &TfrmManifiesto::btnBuscarTitClick);
    connect(mnItmBuscar, &QAction::triggered, this, &TfrmManifiesto::mnItmBuscarClick);
    connect(mnItmBuscarSiguiente, &QAction::triggered, this, &TfrmManifiesto::mnItmBuscarSiguienteClick);
    connect(btnCuadricula, &QPushButton::clicked, this, &TfrmManifiesto::btnCuadriculaClick);
    connect(mnItmCuadricula, &QAction::triggered, this, &TfrmManifiesto::btnCuadriculaClick);
    connect(mnItmExportarExcel, &QAction::triggered, this, &TfrmManifiesto::mnItmExportarExcelClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmManifiesto::btnImportarClick);
    connect(mnItmImportar, &QAction::triggered, this, &TfrmManifiesto::btnImportarClick);
    connect(btnOpciones, &QPushButton::clicked, this, &TfrmManifiesto::btnOpcionesClick);
    connect(mnItmCreaTituloCont, &QAction::triggered, this, &TfrmManifiesto::mnItmCreaTituloContClick);
    connect(lvVistaRapida, &QTableView::doubleClicked, this, &TfrmManifiesto::lvVistaRapidaDblClick);
    connect(btnExpandeVistaRapida, &QToolButton::clicked, this, &TfrmManifiesto::btnExpandeVistaRapidaClick);
    return pagina;
}

// Builds the list of complementary data. Its delete button is the reference for whether deletion
// is possible: the menu entry and the shortcut both ask the button.
QWidget* TfrmManifiesto::CreaPaginaDatosComp() {
    auto* pagina = nombra(new QWidget, "tsDatosComp");
    auto* capa = new QVBoxLayout(pagina);
    pnlBotonesDatosComp = nombra(new QWidget(pagina), "pnlBotonesDatosComp");
    auto* botones = new QHBoxLayout(pnlBotonesDatosComp);
    btnAgregarDatoComp =
        nombra(new QPushButton(QStringLiteral("Agregar    "), pnlBotonesDatosComp), "btnAgregarDatoComp");
    btnAgregarDatoComp->setToolTip(QStringLiteral("Agregar nuevo dato complementario"));
    btnEliminarDatoComp =
        nombra(new QPushButton(QStringLiteral("Eliminar"), pnlBotonesDatosComp), "btnEliminarDatoComp");
    btnEliminarDatoComp->setToolTip(QStringLiteral("Eliminar dato complementario seleccionado"));
    // Nothing is selected yet; lvDatosCompSelectItem enables the button once a row is.
    btnEliminarDatoComp->setEnabled(false);
    botones->addWidget(btnAgregarDatoComp);
    botones->addWidget(btnEliminarDatoComp);
    botones->addStretch();
    capa->addWidget(pnlBotonesDatosComp);
    // The width 0 leaves the number column at its default size.
    lvDatosComp =
        listaReporte(pagina, "lvDatosComp", {QStringLiteral("Nro."), QStringLiteral("Codigo"), QStringLiteral("Valor")},
                     {0, 140, 380});
    lvDatosComp->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(lvDatosComp);

    popupDatosComp = nombra(new QMenu(this), "popupDatosComp");
    mnItmAgregarDatoComp = popupDatosComp->addAction(QStringLiteral("Agregar"));
    mnItmAgregarDatoComp->setObjectName(QStringLiteral("mnItmAgregarDatoComp"));
    mnItmAgregarDatoComp->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    mnItmAgregarDatoComp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvDatosComp->addAction(mnItmAgregarDatoComp);
    popupDatosComp->addSeparator();
    mnItmEliminarDatoComp = popupDatosComp->addAction(QStringLiteral("Eliminar"));
    mnItmEliminarDatoComp->setObjectName(QStringLiteral("mnItmEliminarDatoComp"));
    mnItmEliminarDatoComp->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    mnItmEliminarDatoComp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvDatosComp->addAction(mnItmEliminarDatoComp);

    connect(btnAgregarDatoComp, &QPushButton::clicked, this, &TfrmManifiesto::btnAgregarDatoCompClick);
    // The shortcut can fire without the menu having been opened, so the entry's own state may be
    // out of date. Asking the button here keeps Ctrl+A from adding a row in consult mode.
    connect(mnItmAgregarDatoComp, &QAction::triggered, this, [this] {
        if (btnAgregarDatoComp->isEnabled())
            btnAgregarDatoCompClick();
    });
    connect(btnEliminarDatoComp, &QPushButton::clicked, this, &TfrmManifiesto::btnEliminarDatoCompClick);
    connect(mnItmEliminarDatoComp, &QAction::triggered, this, [this] {
        if (btnEliminarDatoComp->isEnabled())
            btnEliminarDatoCompClick();
    });
    connect(lvDatosComp, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* f) { lvDatosCompDblClick(f); });
    connect(lvDatosComp, &QTreeWidget::itemSelectionChanged, this, &TfrmManifiesto::lvDatosCompSelectItem);
    // The entries are brought up to date before the menu is shown, otherwise it would open with
    // the state of the previous time.
    connect(lvDatosComp, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        popupDatosCompPopup();
        popupDatosComp->popup(lvDatosComp->viewport()->mapToGlobal(p));
    });
    return pagina;
}

// Builds the registration panel, the presentation panel and the list of requests. The first two
// have the same layout, so one helper creates both and fills the member pointers it gets by
// reference.
QWidget* TfrmManifiesto::CreaPaginaOperaciones() {
    auto* pagina = nombra(new QWidget, "tsOperaciones");
    auto* capa = new QVBoxLayout(pagina);
    const auto panel = [&](const QString& titulo, QLabel*& fecha, QLineEdit*& man, const QString& captionMan,
                           const char* nombreFecha, const char* nombreMan, QLineEdit*& ref, const char* nombreRef,
                           QLabel*& nro, const char* nombreNro, QPlainTextEdit*& memo, const char* nombreMemo) {
        auto* grupo = new QGroupBox(titulo, pagina);
        auto* g = new QGridLayout(grupo);
        fecha = nombra(new QLabel(grupo), nombreFecha);
        man = nombra(new QLineEdit(grupo), nombreMan);
        man->setMaxLength(40);
        // Registration and presentation data are results to look at, so no control in either panel
        // can be typed in.
        man->setReadOnly(true);
        ref = nombra(new QLineEdit(grupo), nombreRef);
        ref->setMaxLength(40);
        ref->setReadOnly(true);
        nro = nombra(new QLabel(grupo), nombreNro);
        memo = nombra(new QPlainTextEdit(grupo), nombreMemo);
        memo->setReadOnly(true);
        memo->setFixedHeight(50);
        g->addWidget(new QLabel(QStringLiteral("Fecha de Transacción"), grupo), 0, 0);
        g->addWidget(fecha, 0, 1);
        g->addWidget(new QLabel(captionMan, grupo), 1, 0);
        g->addWidget(man, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Referencia Externa"), grupo), 2, 0);
        g->addWidget(ref, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Número de Transacción"), grupo), 3, 0);
        g->addWidget(nro, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Texto"), grupo), 4, 0);
        g->addWidget(memo, 4, 1);
        capa->addWidget(grupo);
        // The grid is returned so that the caller can add more to the panel, as is done for the
        // reversal button beside the presented number, in row 1, column 2.
        return g;
    };
    panel(QStringLiteral(" Registro"), lblDescFechaTransR, edManRegistrado, QStringLiteral("Manifiesto Registrado"),
          "lblDescFechaTransR", "edManRegistrado", edRefExternaR, "edRefExternaR", lblDescNroTransR, "lblDescNroTransR",
          memoTextoR, "memoTextoR");
    QGridLayout* pres =
        panel(QStringLiteral(" Presentación"), lblDescFechaTransP, edManPresentado,
              QStringLiteral("Manifiesto Presentado"), "lblDescFechaTransP", "edManPresentado", edRefExternaP,
              "edRefExternaP", lblDescNroTransP, "lblDescNroTransP", memoTextoP, "memoTextoP");
    btnReversaPres = nombra(new QToolButton(tsOperaciones), "btnReversaPres");
    btnReversaPres->setText(QStringLiteral("Reversar"));
    btnReversaPres->setToolTip(QStringLiteral("Reversar Presentación local"));
    // Hidden at the start, as no presentation has been loaded at this point.
    btnReversaPres->hide();
    pres->addWidget(btnReversaPres, 1, 2);

    auto* solicitudes = new QGroupBox(QStringLiteral(" Solicitudes"), pagina);
    auto* s = new QHBoxLayout(solicitudes);
    lvOperaciones =
        listaReporte(solicitudes, "lvOperaciones",
                     {QStringLiteral("Tipo"), QStringLiteral("Fecha de Alta"), QStringLiteral("Id. Solicitud"),
                      QStringLiteral("Nro. Transacción"), QStringLiteral("Fecha/Hora"), QStringLiteral("Situación")},
                     {200, 110, 130, 120, 150, 70});
    s->addWidget(lvOperaciones, 1);
    auto* botones = new QVBoxLayout;
    btnProcesarMov = nombra(new QPushButton(QStringLiteral("Procesar"), solicitudes), "btnProcesarMov");
    btnCancelarMov = nombra(new QPushButton(QStringLiteral("Cancelar"), solicitudes), "btnCancelarMov");
    // Both buttons act on a request in the list and nothing is selected yet.
    btnProcesarMov->setEnabled(false);
    btnCancelarMov->setEnabled(false);
    botones->addWidget(btnProcesarMov);
    botones->addWidget(btnCancelarMov);
    botones->addStretch();
    s->addLayout(botones);
    capa->addWidget(solicitudes, 1);

    popupRecuperar = nombra(new QMenu(this), "popupRecuperar");
    mnItmManCompleto = popupRecuperar->addAction(QStringLiteral("Manifiesto completo"));
    mnItmManCompleto->setObjectName(QStringLiteral("mnItmManCompleto"));
    QMenu* titulos = popupRecuperar->addMenu(QStringLiteral("Títulos"));
    mnItmTitDecTraExp = titulos->addAction(QStringLiteral("Declaración TRA/EXP "));
    mnItmTitDecTraExp->setObjectName(QStringLiteral("mnItmTitDecTraExp"));

    connect(lvOperaciones, &QTreeWidget::itemSelectionChanged, this, &TfrmManifiesto::lvOperacionesSelectItem);
    connect(lvOperaciones, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* f) { lvOperacionesDblClick(f); });
    connect(btnProcesarMov, &QPushButton::clicked, this, &TfrmManifiesto::btnProcesarMovClick);
    connect(btnCancelarMov, &QPushButton::clicked, this, &TfrmManifiesto::btnCancelarMovClick);
    connect(btnReversaPres, &QToolButton::clicked, this, &TfrmManifiesto::btnReversaPresClick);
    connect(mnItmManCompleto, &QAction::triggered, this, &TfrmManifiesto::mnItmManCompletoClick);
    connect(mnItmTitDecTraExp, &QAction::triggered, this, &TfrmManifiesto::mnItmTitDecTraExpClick);
    return pagina;
}

// Builds the list of attached documents. There are no buttons for adding or deleting here; a
// double click opens the document for viewing.
QWidget* TfrmManifiesto::CreaPaginaDocumentos() {
    auto* pagina = nombra(new QWidget, "tsDocumentos");
    auto* capa = new QVBoxLayout(pagina);
    lvDocumentos = listaReporte(pagina, "lvDocumentos",
                                {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Referencia"),
                                 QStringLiteral("Presencia"), QStringLiteral("Imagenes")},
                                {0, 250, 170, 70, 80});
    lvDocumentos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDocumentos->setToolTip(QStringLiteral("Haga clic derecho para más opciones."));
    capa->addWidget(lvDocumentos);
    connect(lvDocumentos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* f) { lvDocumentosDblClick(f); });
    return pagina;
}

// Connects the header controls to ControlCambio, each passing itself so that the handler can tell
// which description to refresh. A new header field has to be added here too, or editing it would
// not mark the manifest as changed.
void TfrmManifiesto::ConectaCambios() {
    for (QLineEdit* e : {edRTNExpImp, edUsuario, edRefExterno, edTransportista, edMatTransporte, edNomTransporte,
                         edNroVuelo, edAgenteNavega, edLugarExpedicion, edManifiestoConsolidado, edTituloConsolidado,
                         edMarcaTransporte, edModeloTransporte, edMatriculaRem, edIdentDTI})
        connect(e, &QLineEdit::textChanged, this, [this, e] { ControlCambio(e); });
    // A second connection for the same signal. Slots run in the order of connection, so the change
    // is already recorded when the lookup rewrites the text with signals blocked.
    connect(edRTNExpImp, &QLineEdit::textChanged, this, &TfrmManifiesto::edRTNExpImpChange);
    for (QPlainTextEdit* m : {memComentarios, memMotivoCorr})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { ControlCambio(m); });
    for (QDateEdit* d : {dtFecha, dpFechaExpedicion, dpFechaDesconsolidacion})
        connect(d, &QDateEdit::dateChanged, this, [this, d] { ControlCambio(d); });
    for (QCheckBox* c : {chkFechaExpedicion, chkFechaDesconsolidacion})
        connect(c, &QCheckBox::toggled, this, [this, c] { ControlCambio(c); });
    for (TComboCodigos* c :
         {cbAduana, cbNacTransporte, cbPaisProcedencia, cbPaisPartida, cbpaisDestinoTrn, cbTipoTransporte})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] { ControlCambio(c); });
    // This one is a plain combo without a description label, so it only needs the unsaved mark.
    connect(cbIndDesconsolida, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (FTipo != 3)
            SetSaved(false);
    });
}

// ---- set-up of the mode ---------------------------------------------------------------------------

void TfrmManifiesto::Configura() {
    // Each set-up starts from the header page with the title sorting and the remembered prefix
    // reset, so nothing is carried over from another manifest.
    pcManifiesto->setCurrentWidget(tsCaratula);
    FColumnToSortTit = 0;
    FSortOrderTit = 0;
    if (dmGlobales)
        dmGlobales->LastPrefijoTit.clear();
    // Must come before AplicaReglas and BloqueaConsulta, which both work from these rules.
    if (FModulos.Refs)
        FDefMan = FModulos.Refs->GetDefDatMan(FCodigoMan);

    // In consult mode the pickers are hidden and stay unfilled; CargaDatMan looks the descriptions
    // up by code instead.
    if (FTipo == 3) {
        BloqueaConsulta();
    } else {
        lblCodManifiesto->setText(FCodigoMan);
        if (FModulos.Refs) {
            lblDescTipoManifiesto->setText(FModulos.Refs->BuscaDescTipoManifiesto(FCodigoMan));
            FTipoMan = FModulos.Refs->ObtieneTipoManifiesto(FCodigoMan);
            FTipoImpExp = FModulos.Refs->ObtieneImpExpManifiesto(FCodigoMan);
        }
        // The rules come before the lists on purpose: LlenaCombos skips disabled pickers, so a
        // picker that the rules switch off stays empty and yields no code.
        AplicaReglas();
        LlenaCombos();
        // Proposes the customs office of the last saved manifest. When a record is loaded
        // afterwards, its own office replaces the proposal.
        const QString ultima = dmGlobales ? recorta(dmGlobales->LastAduanaMan) : QString();
        if (cbAduana->isEnabled() && !ultima.isEmpty()) {
            cbAduana->setCurrentIndex(TdmReferencias::ObtieneIndice(cbAduana, ultima, false));
            // Called directly as well, because setCurrentIndex sends no signal when the index does
            // not change.
            RefrescaDescripcion(cbAduana, lblDescAduana, true);
        }
        // A new manifest has no registration yet, hence no operations.
        if (FTipo == 1)
            pcManifiesto->setTabVisible(pcManifiesto->indexOf(tsOperaciones), false);
    }

    switch (FTipo) {
    case 1: {
        setWindowTitle(QStringLiteral("Nuevo manifiesto"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar nuevo manifiesto"));
        // Zero keys are what sends Salvar to GuardaNuevo. They are cleared even if the opener
        // passed keys, so a record loaded in mode 1 is stored as a new manifest and does not
        // overwrite the one it came from.
        FAnioId = 0;
        FNroId = 0;
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        const QDate hoy = QDate::currentDate();
        dpFechaExpedicion->setDate(hoy);
        dpFechaDesconsolidacion->setDate(hoy);
        chkFechaExpedicion->setChecked(false);
        chkFechaDesconsolidacion->setChecked(false);
        // User id 0 means that there is none, and the field is left blank rather than showing a
        // zero.
        const int usuario = dmGlobales ? dmGlobales->UserId : 0;
        edUsuario->setText(usuario != 0 ? QString::number(usuario) : QString());
        SetSaved(false);
        btnSalvar->setEnabled(true);
        break;
    }
    case 2:
        setWindowTitle(QStringLiteral("Modifica"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de manifiesto"));
        SetSaved(true);
        break;
    case 3:
        setWindowTitle(QStringLiteral("Consulta"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta"));
        SetSaved(true);
        break;
    case 4:
    // Both modes edit the header for a correction request. Titles, complementary data and
    // operations are hidden, but their rows are still loaded and are part of the record that
    // ObtieneDatMan collects.
    case 5:
        setWindowTitle(QStringLiteral("Modificación de caratula"));
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de caratula"));
        btnSalvar->setToolTip(QStringLiteral("Guardar modificación de caratula"));
        for (QWidget* pagina : {tsTitulos, tsDatosComp, tsOperaciones})
            pcManifiesto->setTabVisible(pcManifiesto->indexOf(pagina), false);
        lblMotivoCorr->show();
        memMotivoCorr->show();
        // Mode 4 starts from the reason already stored for this correction; mode 5 starts with the
        // field empty.
        if (FTipo == 4 && FModulos.Man)
            memMotivoCorr->setPlainText(
                FModulos.Man->ObtieneCorrecion(FAnioId, FNroId, 0, kTipoCorreccionCaratula, QStringLiteral("-1")));
        // Left unsaved from the start, so that closing the window leads to saving or to the
        // question. The save button stays off in these modes: a correction is stored on closing.
        SetSaved(false);
        btnSalvar->setEnabled(false);
        btnSalvar->setToolTip(QString());
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        break;
    default:
        break;
    }
}

// Applies the manifest type's rule to each header control. Rules are short codes; in this code "P"
// marks a field that may not be given and "O" one that is required. It can be called repeatedly,
// and VerificaCaratula does so after resetting the look of the controls.
void TfrmManifiesto::AplicaReglas() {
    const TDefDatMan& d = FDefMan;
    // The optional edit is the read-only partner of a picker, passed along so that the rule can
    // cover both.
    const auto regla = [&](QWidget* control, QLabel* caption, const QString& tipo, QWidget* edit = nullptr) {
        TdmReferencias::VerificaControl(control, caption, tipo, FTipo, edit, nullptr, true);
    };
    regla(cbAduana, lblAduana, d.aduana, edAduana);
    regla(edRefExterno, lblRefExterno, d.refExterna);
    regla(dtFecha, lblFecha, d.fechaArvSalTrn);
    regla(edTransportista, lblTransportista, d.transportista);
    regla(edMatTransporte, lblMatTransporte, d.matriculaTrn);
    regla(cbNacTransporte, lblNacTransporte, d.paisTrn, edNacTransporte);
    regla(edNomTransporte, lblNomTransporte, d.nomMedioTrn);
    regla(edNroVuelo, lblNroVuelo, d.nroVueloTrn);
    regla(cbPaisProcedencia, lblPaisProcedencia, d.paisProcedenciaTrn, edPaisProcedencia);
    regla(cbPaisPartida, lblPaisPartida, d.paisPartidaTrn, edPaisPartida);
    regla(cbpaisDestinoTrn, lblpaisDestinoTrn, d.paisDestinoTrn, edpaisDestinoTrn);
    regla(edAgenteNavega, lblAgenteNavega, d.agenteNavegacion);
    regla(edLugarExpedicion, lblLugarExpedicion, d.lugarExpedicion);
    regla(dpFechaExpedicion, lblFechaExpedicion, d.fechaExpedicion);
    regla(cbIndDesconsolida, lblIndDesconsolida, d.indDesconsolidacion);
    regla(edManifiestoConsolidado, lblManifiestoConsolidado, d.manConsolidado);
    regla(edTituloConsolidado, lblTituloConsolidado, d.tituloConsolidado);
    regla(dpFechaDesconsolidacion, lblFechaDesconsolidacion, d.fechaDesconsolidacion);
    regla(cbTipoTransporte, lblTipoTransporte, d.tipoUnidadTrn, edTipoTransporte);
    regla(edMarcaTransporte, lblMarcaTransporte, d.marcaTrn);
    regla(edModeloTransporte, lblModeloTransporte, d.modeloTrn);
    regla(edMatriculaRem, lblMatriculaRem, d.matriculaRem);
    regla(memComentarios, lblComentarios, d.comentario);
    // A date that may not be given cannot be checked either.
    if (d.fechaExpedicion == QLatin1String("P")) {
        // Unchecking matters as much as disabling: ObtieneDatMan looks at the check mark, not at
        // whether the box is enabled.
        chkFechaExpedicion->setChecked(false);
        chkFechaExpedicion->setEnabled(false);
    }
    if (d.fechaDesconsolidacion == QLatin1String("P")) {
        chkFechaDesconsolidacion->setChecked(false);
        chkFechaDesconsolidacion->setEnabled(false);
    }
    // With the field itself ruled out, its description would be left standing alone in the row.
    const auto ocultaDesc = [](const QString& tipo, QLabel* l) {
        if (tipo == QLatin1String("P"))
            l->hide();
    };
    ocultaDesc(d.paisTrn, lblDescNacTransporte);
    ocultaDesc(d.paisPartidaTrn, lblDescPaisPartida);
    ocultaDesc(d.paisProcedenciaTrn, lblDescPaisProcedencia);
    ocultaDesc(d.paisDestinoTrn, lblDescpaisDestinoTrn);
    ocultaDesc(d.tipoUnidadTrn, lblDescTipoTransporte);
}

// Turns the header into a read-only view and takes away the editing buttons. It serves consult
// mode and also a manifest that comes with a presentation, whatever its mode.
void TfrmManifiesto::BloqueaConsulta() {
    FVistaRapidaEditable = false;
    // Applied first, so that the swaps below have the last word on what is shown.
    AplicaReglas();
    const TDefDatMan& d = FDefMan;
    // A field ruled out with "P" gets no read-only edit either; showing it would bring back a
    // field that the type does not have.
    const auto noP = [](const QString& tipo) { return tipo != QLatin1String("P"); };
    const auto cambia = [](QWidget* control, QWidget* edit) {
        control->hide();
        edit->show();
    };
    if (noP(d.indDesconsolidacion))
        cambia(cbIndDesconsolida, edIndDesconsolida);
    if (noP(d.fechaDesconsolidacion)) {
        cambia(dpFechaDesconsolidacion, edFechaDesconsolidacion);
        chkFechaDesconsolidacion->hide();
    }
    if (noP(d.fechaArvSalTrn))
        cambia(dtFecha, edFechaPartida);
    if (noP(d.fechaExpedicion)) {
        cambia(dpFechaExpedicion, edFechaExpedicion);
        chkFechaExpedicion->hide();
    }
    // Each row joins a picker with its read-only edit, its description and its rule. The rule is a
    // reference into FDefMan, which outlives this local table.
    const struct {
        TComboCodigos* combo;
        QLineEdit* edit;
        QLabel* desc;
        const QString& tipo;
    } pickers[] = {{cbAduana, edAduana, lblDescAduana, d.aduana},
                   {cbNacTransporte, edNacTransporte, lblDescNacTransporte, d.paisTrn},
                   {cbPaisProcedencia, edPaisProcedencia, lblDescPaisProcedencia, d.paisProcedenciaTrn},
                   {cbPaisPartida, edPaisPartida, lblDescPaisPartida, d.paisPartidaTrn},
                   {cbpaisDestinoTrn, edpaisDestinoTrn, lblDescpaisDestinoTrn, d.paisDestinoTrn},
                   {cbTipoTransporte, edTipoTransporte, lblDescTipoTransporte, d.tipoUnidadTrn}};
    for (const auto& p : pickers) {
        if (noP(p.tipo))
            cambia(p.combo, p.edit); // the description follows the edit in the row
        else
            p.desc->hide();
    }
    // Read-only instead of disabled, so the text can still be selected and copied.
    for (QLineEdit* e : {edManifiestoConsolidado, edTituloConsolidado, edUsuario, edRTNExpImp, edRefExterno,
                         edTransportista, edMatTransporte, edNroVuelo, edNomTransporte, edAgenteNavega,
                         edLugarExpedicion, edMarcaTransporte, edModeloTransporte, edMatriculaRem, edIdentDTI})
        e->setReadOnly(true);
    memComentarios->setReadOnly(true);
    // Disabling also matters for hidden controls: ControlCambio ignores changes of a disabled
    // control, so the dates and combos that CargaDatMan sets do not mark the manifest as changed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbAduana, cbNacTransporte, cbPaisProcedencia, cbPaisPartida, cbpaisDestinoTrn,
                                         cbTipoTransporte, cbIndDesconsolida, dtFecha, dpFechaExpedicion,
                                         dpFechaDesconsolidacion, chkFechaExpedicion, chkFechaDesconsolidacion})
        w->setEnabled(false);
    btnBuscaRtn->hide();
    btnRecuperar->setEnabled(false);
    btnRecuperar->setToolTip(QString());

    for (QPushButton* b : {btnAgregarTit, btnEliminarTit, btnImportar, btnDuplicarTit, btnOpciones})
        b->hide();
    // Hiding alone would not be enough for code that asks isEnabled to decide whether an action is
    // allowed.
    for (QPushButton* b : {btnAgregarTit, btnImportar, btnOpciones})
        b->setEnabled(false);
    btnAgregarDatoComp->hide();
    btnEliminarDatoComp->hide();
    // The menu entry and the shortcut for adding test this state. The delete button needs no such
    // line, because it is created disabled and is not enabled in mode 3.
    btnAgregarDatoComp->setEnabled(false);
}

void TfrmManifiesto::LlenaCombos() {
    if (!FModulos.Refs)
        return;
    TdmReferencias& r = *FModulos.Refs;
    const auto llena = [](TComboCodigos* c, const TListaCodigos& lista) {
        // Only enabled pickers that are still empty are filled, so a second call adds no
        // duplicates and keeps the current choice.
        if (c->isEnabled() && c->count() == 0) {
            // Filling a combo selects its first entry and would signal a change; blocked, it does
            // not mark the manifest as unsaved.
            const QSignalBlocker bloqueo(c);
            TdmReferencias::LlenaColumnCombo(lista, c, false);
            // No choice at first. Elsewhere an index of 0 or less counts as no code, so -1 and the
            // first entry are treated alike.
            c->setCurrentIndex(-1);
        }
    };
    llena(cbAduana, r.ListaAduanas());
    for (TComboCodigos* c : {cbNacTransporte, cbPaisProcedencia, cbPaisPartida, cbpaisDestinoTrn})
        llena(c, r.ListaPaises());
    llena(cbTipoTransporte, r.ListaModosTransporte());
}

// ---- change tracking ------------------------------------------------------------------------------

void TfrmManifiesto::SetSaved(bool ASaved) {
    // The single place that sets the saved flag. In modes 1 to 3 the save button follows it, so it
    // is enabled exactly while there is something to save; in the correction modes it stays off.
    FSaved = ASaved;
    if (FTipo >= 1 && FTipo <= 3)
        btnSalvar->setEnabled(!ASaved);
    else
        btnSalvar->setEnabled(false);
}

// Called for each change of a header control, by the user or by the program. It records the change
// and then refreshes the description when the control is a picker.
void TfrmManifiesto::ControlCambio(QWidget* AControl) {
    // The unsaved mark is skipped in consult mode and for disabled controls, but the description
    // below is refreshed in any case, since it has to match the code whoever set it.
    if (FTipo != 3 && AControl->isEnabled())
        SetSaved(false);
    if (AControl == cbAduana)
        RefrescaDescripcion(cbAduana, lblDescAduana, true);
    else if (AControl == cbNacTransporte)
        RefrescaDescripcion(cbNacTransporte, lblDescNacTransporte, false);
    else if (AControl == cbPaisProcedencia)
        RefrescaDescripcion(cbPaisProcedencia, lblDescPaisProcedencia, false);
    else if (AControl == cbPaisPartida)
        RefrescaDescripcion(cbPaisPartida, lblDescPaisPartida, false);
    else if (AControl == cbpaisDestinoTrn)
        RefrescaDescripcion(cbpaisDestinoTrn, lblDescpaisDestinoTrn, false);
    else if (AControl == cbTipoTransporte)
        RefrescaDescripcion(cbTipoTransporte, lblDescTipoTransporte, false);
}

void TfrmManifiesto::RefrescaDescripcion(TComboCodigos* ACombo, QLabel* ALabel, bool AAduana) {
    // Index 0 is treated like no selection at all, the same limit that VerificaCaratula uses for a
    // required picker.
    if (ACombo->currentIndex() <= 0) {
        ALabel->setText(kNoDefinidoMan);
        return;
    }
    const QString texto = TdmReferencias::ObtieneTexto2(ACombo, true);
    // Office descriptions have a part removed that the other catalogues do not contain, hence the
    // flag.
    ALabel->setText(AAduana ? qbx::EliminaAduanaFromDesc(texto) : texto);
}

// ---- the client lookup on the RTN -------------------------------------------------------------------

void TfrmManifiesto::edRTNExpImpChange() {
    // Completes the RTN while it is typed. From five characters on, a client is looked up and the
    // missing rest is filled in and selected, so that the next key typed replaces the proposal.
    // Loading a record or choosing one in the search window also comes through here and fills in
    // the client's name.
    const QString texto = edRTNExpImp->text();
    // 8 and 46 are the codes that eventFilter stores for Backspace and Delete. Completing after
    // those keys would put back at once what the user has just removed.
    if (texto.size() < 5 || FLastKey == 46 || FLastKey == 8) {
        // An empty field shows the text for no client, a partly typed one shows nothing yet.
        lblDescNombreExpImp->setText(recorta(texto).isEmpty() ? kNoDefinidoMan : QString());
        lblDescNombreExpImp->setToolTip(QString());
        return;
    }
    std::optional<TDatosCliente> cliente;
    if (FModulos.Dat)
        cliente = FModulos.Dat->BuscaDatosCliente(texto);
    if (cliente) {
        {
            // Without this the new text would start another lookup from inside this one. It ends
            // with the inner block, before the labels are written.
            const QSignalBlocker bloqueo(edRTNExpImp);
            edRTNExpImp->setText(cliente->RTN);
            const int largo = int(edRTNExpImp->text().size());
            // Selects what was added. After 5 typed characters and a 14-character RTN, the
            // selection starts at 5 and covers 9.
            edRTNExpImp->setSelection(int(texto.size()), largo - int(texto.size()));
        }
        lblDescNombreExpImp->setText(cliente->Nombre);
        lblDescNombreExpImp->setToolTip(cliente->Nombre);
    } else {
        lblDescNombreExpImp->clear();
        lblDescNombreExpImp->setToolTip(QString());
        // 14 is the full length allowed in the field, so only then is a missing client worth
        // reporting; with fewer characters the user may still be typing.
        if (texto.size() == 14)
            lblDescNombreExpImp->setText(QStringLiteral("RTN NO EXISTE EN CLIENTES"));
    }
}

void TfrmManifiesto::btnBuscaRtnClick() {
    // The search window takes references, so all three modules must exist before it is created.
    if (!FModulos.Clientes || !FModulos.Refs || !FModulos.Replica)
        return;
    TfrmBuscaImpoExpo busqueda(this, *FModulos.Clientes, *FModulos.Refs, *FModulos.Replica);
    busqueda.setWindowTitle(QStringLiteral("Búsqueda de RTN"));
    busqueda.edRUC->setText(edRTNExpImp->text());
    if (busqueda.exec() != QDialog::Accepted)
        return;
    // Setting the text sends the change signal, which marks the manifest as unsaved and looks up
    // the client's name.
    edRTNExpImp->setText(busqueda.RUCSeleccionado());
    if (edRTNExpImp->isEnabled())
        edRTNExpImp->setFocus();
}

// ---- loading --------------------------------------------------------------------------------------

void TfrmManifiesto::CargaDatMan(TDatMan& ADatMan) {
    // A read-only view of the same record. The record itself is changed further down, where its
    // titles and complementary data are moved into the lists, so anything that needs them must
    // read them before that.
    const TDatMan& d = ADatMan;
    // Keeps the creation date for ObtieneDatMan, as no control displays it.
    FFechaAlta = d.FechaAlta;
    edRTNExpImp->setText(d.RTN);
    edUsuario->setText(QString::number(d.idDeclarante));
    // The record's own type replaces the code given by the opener and goes back into the record on
    // saving.
    FCodigoMan = d.tipoManifiesto;
    lblCodManifiesto->setText(d.tipoManifiesto);
    if (FModulos.Refs)
        lblDescTipoManifiesto->setText(FModulos.Refs->BuscaDescTipoManifiesto(d.tipoManifiesto));

    edRefExterno->setText(recorta(d.refExterna));
    edTransportista->setText(recorta(d.transportista));
    edMatTransporte->setText(recorta(d.matriculaTrn));
    edNroVuelo->setText(recorta(d.nroVueloTrn));
    edNomTransporte->setText(recorta(d.nomMedioTrn));
    edAgenteNavega->setText(recorta(d.agenteNavegacion));
    edLugarExpedicion->setText(recorta(d.lugarExpedicion));
    edManifiestoConsolidado->setText(recorta(d.manConsolidado));
    edTituloConsolidado->setText(recorta(d.tituloConsolidado));
    edMarcaTransporte->setText(recorta(d.marcaTrn));
    edModeloTransporte->setText(recorta(d.modeloTrn));
    edMatriculaRem->setText(recorta(d.matriculaRem));
    edIdentDTI->setText(recorta(d.identificador));
    memComentarios->setPlainText(recorta(d.comentario));

    // Zero stands for no date. This date has no check box, so without a value the control simply
    // keeps what it had.
    if (d.fechaArvSalTrn > 0)
        dtFecha->setDate(qbx::toQDate(d.fechaArvSalTrn));
    // Without a value the control shows today, unchecked: ticking the box then starts from a
    // useful date, and leaving it alone still saves 0.
    const auto fechaMarcable = [](QDateEdit* fecha, QCheckBox* casilla, TDateTime valor) {
        const bool hay = valor > 0;
        fecha->setDate(hay ? qbx::toQDate(valor) : QDate::currentDate());
        casilla->setChecked(hay);
    };
    fechaMarcable(dpFechaExpedicion, chkFechaExpedicion, d.fechaExpedicion);
    fechaMarcable(dpFechaDesconsolidacion, chkFechaDesconsolidacion, d.fechaDesconsolidacion);
    // The positions follow the order in which CreaPaginaCaratula adds the entries. Any value other
    // than S or N selects the blank one.
    if (d.indDesconsolidacion == QLatin1String("S"))
        cbIndDesconsolida->setCurrentIndex(2);
    else if (d.indDesconsolidacion == QLatin1String("N"))
        cbIndDesconsolida->setCurrentIndex(1);
    else
        cbIndDesconsolida->setCurrentIndex(0);

    // The pickers are hidden in this branch and may have no entries, so the codes go into the
    // read-only edits and the descriptions are fetched by code. Without the reference module the
    // descriptions stay empty.
    if (FTipo == 3) {
        const QString ref = recorta(d.refExterna);
        setWindowTitle(ref.isEmpty() ? QStringLiteral("Consulta manifiesto")
                                     : QStringLiteral("Consulta manifiesto - ") + ref);
        TdmReferencias* r = FModulos.Refs;
        const auto codigo = [](QLineEdit* e, QLabel* l, const QString& valor, const QString& descripcion) {
            e->setText(recorta(valor));
            l->setText(descripcion);
        };
        codigo(edAduana, lblDescAduana, d.aduana,
               r ? qbx::EliminaAduanaFromDesc(r->BuscaDescAduana(recorta(d.aduana))) : QString());
        codigo(edNacTransporte, lblDescNacTransporte, d.paisTrn, r ? r->BuscaDescPais(recorta(d.paisTrn)) : QString());
        codigo(edPaisPartida, lblDescPaisPartida, d.paisPartidaTrn,
               r ? r->BuscaDescPais(recorta(d.paisPartidaTrn)) : QString());
        codigo(edpaisDestinoTrn, lblDescpaisDestinoTrn, d.paisDestinoTrn,
               r ? r->BuscaDescPais(recorta(d.paisDestinoTrn)) : QString());
        codigo(edPaisProcedencia, lblDescPaisProcedencia, d.paisProcedenciaTrn,
               r ? r->BuscaDescPais(recorta(d.paisProcedenciaTrn)) : QString());
        codigo(edTipoTransporte, lblDescTipoTransporte, d.tipoUnidadTrn,
               r ? r->BuscaDescModoTransporte(recorta(d.tipoUnidadTrn)) : QString());
        const auto fechaTexto = [](QLineEdit* e, TDateTime valor) {
            if (valor > 0)
                e->setText(qbx::FormateaFecha(false, valor));
        };
        fechaTexto(edFechaPartida, d.fechaArvSalTrn);
        fechaTexto(edFechaExpedicion, d.fechaExpedicion);
        fechaTexto(edFechaDesconsolidacion, d.fechaDesconsolidacion);
        edIndDesconsolida->setText(d.indDesconsolidacion);
    } else {
        const QString ref = recorta(d.refExterna);
        if (FTipo == 2) {
            setWindowTitle(ref.isEmpty() ? QStringLiteral("Modifica manifiesto")
                                         : QStringLiteral("Modifica manifiesto - ") + ref);
            // Snapshot of the record as it was opened, kept as the previous state for the history
            // entry of the next save. It must be taken here, before the titles and complementary
            // data are moved out of the record.
            FOldDatMan = qbx::SaveDatManToDynArray(d, true, false);
        }
        // A code is selected by its position in the list, so this works only because Configura has
        // filled the pickers before loading.
        const auto selecciona = [](TComboCodigos* c, const QString& valor) {
            c->setCurrentIndex(TdmReferencias::ObtieneIndice(c, recorta(valor), false));
        };
        selecciona(cbAduana, d.aduana);
        selecciona(cbNacTransporte, d.paisTrn);
        selecciona(cbPaisPartida, d.paisPartidaTrn);
        selecciona(cbpaisDestinoTrn, d.paisDestinoTrn);
        selecciona(cbPaisProcedencia, d.paisProcedenciaTrn);
        selecciona(cbTipoTransporte, d.tipoUnidadTrn);
        // Called for each picker even though most changes signal themselves: selecting the index
        // that is already current, such as the proposed customs office, sends nothing and would
        // leave the old description. The unsaved mark this sets is settled at the end of Inicia.
        for (TComboCodigos* c :
             {cbAduana, cbNacTransporte, cbPaisPartida, cbpaisDestinoTrn, cbPaisProcedencia, cbTipoTransporte})
            ControlCambio(c);
    }

    // Takes the titles out of the record and leaves that list empty.
    LlenaTitulos(ADatMan.Titulos);
    lvDatosComp->clear();
    {
        // Holds back repainting while the rows are added one by one.
        lvDatosComp->setUpdatesEnabled(false);
        for (TInfoComp& info : ADatMan.InfoComp)
            AgregaDatoComp(std::move(info));
        lvDatosComp->setUpdatesEnabled(true);
    }
    // The elements have been moved from and hold nothing dependable, so they are dropped rather
    // than left for the caller to find.
    ADatMan.InfoComp.clear();
    // Only now, as the totals are computed from the rows of the titles list.
    CalculaTotales();

    // A null pointer tells the panel that the manifest has no such record.
    CargaPanelRegistro(d.Registro ? &*d.Registro : nullptr);
    CargaPanelPresentacion(d.Presentacion ? &*d.Presentacion : nullptr);
    // Recovery becomes available once the manifest is registered, except in consult mode. A
    // presentation, tested next, takes it away again, so the order of the two tests matters.
    if (d.Registro)
        btnRecuperar->setEnabled(FTipo != 3);
    if (d.Presentacion) {
        btnRecuperar->setEnabled(false);
        CargaOperaciones();
    }
    if (recorta(edManRegistrado->text()).isEmpty())
        pcManifiesto->setTabVisible(pcManifiesto->indexOf(tsOperaciones), false);

    CargaDocumentos(d.Documentos);
    // Last, because the captions count the rows of the lists filled above.
    ActualizaCaptions();
}

void TfrmManifiesto::CargaDocumentos(const QList<TDocumento>& ADocumentos) {
    lvDocumentos->clear();
    TdmReferencias* r = FModulos.Refs;
    // Descriptions from the catalog's cached list, not a query per row.
    QHash<QString, QString> descripciones;
    // The list is fetched only if there are rows to describe. If a code appears twice in it, the
    // later description replaces the earlier one.
    if (r && !ADocumentos.isEmpty())
        for (const TEntradaLista& e : r->ListaDocumentos())
            descripciones.insert(e.Texto, e.Descripcion.value_or(QString()));
    const auto descripcion = [&](const QString& codigo) {
        const auto it = descripciones.constFind(codigo);
        if (it != descripciones.cend())
            return *it;
        // A code missing from the cached list is still looked up singly, so a document with an
        // unusual code gets its description at the price of one call.
        return r ? r->BuscaDescDocumento(codigo) : QString();
    };
    QList<QTreeWidgetItem*> filas;
    filas.reserve(ADocumentos.size());
    for (const TDocumento& doc : ADocumentos) {
        // Each row carries its own copy of the document. ObtieneDatMan collects the documents from
        // these rows, so the texts in the columns are display only.
        auto* fila = new TItemDocumentoMan(doc);
        fila->setText(0, doc.codDocumento);
        fila->setText(1, descripcion(doc.codDocumento));
        fila->setText(2, doc.referencia);
        fila->setText(3, doc.presencia);
        fila->setText(4, TextoImagenes(doc));
        filas.append(fila);
    }
    // Added in one go; the list takes ownership of the rows here.
    lvDocumentos->addTopLevelItems(filas);
    if (!filas.isEmpty())
        lvDocumentos->setCurrentItem(filas.first());
}

QString TfrmManifiesto::TextoImagenes(const TDocumento& ADocumento) {
    // When the image itself has not been loaded, the size stored with the document is used, so the
    // column can be filled without fetching images.
    const qint64 bytes = ADocumento.Imagen.isEmpty() ? ADocumento.TamanoImagen : qint64(ADocumento.Imagen.size());
    if (bytes <= 0)
        return {};
    // Whole kilobytes, rounded down, then the number of images: 5000 bytes in 2 images gives
    // "4K(2)", and less than 1024 bytes gives 0K.
    return QString::number(bytes / 1024) + QStringLiteral("K(") + QString::number(ADocumento.CantImagenes) +
           QLatin1Char(')');
}

// ---- the titles list's rows ---------------------------------------------------------------------------

TTitulo* TfrmManifiesto::TituloDeFila(QTreeWidgetItem* AFila) {
    // Gives access to the title inside the row, not a copy: changes go straight into the data that
    // will be saved, and the pointer is valid only as long as the row. A null row or one of
    // another type yields null.
    auto* fila = dynamic_cast<TItemTitulo*>(AFila);
    return fila ? &fila->Titulo : nullptr;
}

// Collects pointers in the order of the rows, which is also the order in which the titles are
// saved. They belong to the rows, so the result must not be kept across a deletion or a reload.
QList<const TTitulo*> TfrmManifiesto::TitulosLista() const {
    QList<const TTitulo*> titulos;
    const int n = lvTitulos->topLevelItemCount();
    titulos.reserve(n);
    for (int i = 0; i < n; ++i)
        if (const TTitulo* t = TituloDeFila(lvTitulos->topLevelItem(i)))
            titulos.append(t);
    return titulos;
}

// Rewrites the columns from the title held by the row. The columns do not follow the data by
// themselves, so this has to be called after a title has been changed.
void TfrmManifiesto::EscribeFilaTitulo(QTreeWidgetItem* AFila) {
    const TTitulo* t = TituloDeFila(AFila);
    if (!t)
        return;
    AFila->setText(0, recorta(t->nroTitulo));
    AFila->setText(1, t->prefijo);
    // A shipment date of 0 means none and is shown as blank instead of as a date.
    AFila->setText(2, t->fechaEmbarque > 0 ? qbx::FormateaFecha(false, t->fechaEmbarque) : QString());
    AFila->setText(3, t->indConsolidado);
    AFila->setText(4, t->nomExpedidor);
    AFila->setText(5, qbx::FormateaDouble(2, 0, montoTotal(*t)));
    AFila->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
}

// Takes the title by value and moves it into the row, so a caller that gives it up with std::move
// avoids copying its lines. The caller refreshes totals and captions itself.
TItemTitulo* TfrmManifiesto::AgregaFilaTitulo(TTitulo ATitulo) {
    auto* fila = new TItemTitulo(std::move(ATitulo));
    EscribeFilaTitulo(fila);
    lvTitulos->addTopLevelItem(fila);
    return fila;
}

// Replaces the whole list with the given titles and empties the source. The rows are prepared
// outside the list and added together, which avoids an update per title in large manifests.
void TfrmManifiesto::LlenaTitulos(QList<TTitulo>& ATitulos) {
    lvTitulos->setUpdatesEnabled(false);
    {
        // Keeps the selection handler from running while the old rows go and the new ones arrive.
        // The block ends before the first row is selected, so the handler runs once, with the list
        // complete.
        const QSignalBlocker bloqueo(lvTitulos);
        lvTitulos->clear();
        QList<QTreeWidgetItem*> filas;
        filas.reserve(ATitulos.size());
        for (TTitulo& t : ATitulos) {
            auto* fila = new TItemTitulo(std::move(t));
            EscribeFilaTitulo(fila);
            filas.append(fila);
        }
        lvTitulos->addTopLevelItems(filas);
        // Remembers the prefix of the last title; an empty list leaves the remembered one as it
        // is.
        if (!filas.isEmpty() && dmGlobales)
            dmGlobales->LastPrefijoTit = TituloDeFila(filas.last())->prefijo;
    }
    ATitulos.clear();
    lvTitulos->setUpdatesEnabled(true);
    if (lvTitulos->topLevelItemCount() > 0)
        lvTitulos->setCurrentItem(lvTitulos->topLevelItem(0));
}

// ---- totals and captions ----------------------------------------------------------------------------

QString TfrmManifiesto::TextoTotales(const QList<const TTitulo*>& ATitulos) {
    // Returns the number of titles, of packages and the weight as one text. Packages and weight
    // are added up over the lines, and a line without weight adds nothing to it: two titles with
    // lines of 10 packages at 5.5 and 3 packages without weight give 2 titles, 13 packages and a
    // weight of 5.5.
    qint64 bultos = 0;
    double peso = 0;
    for (const TTitulo* t : ATitulos) {
        for (const TLinea& l : t->Lineas) {
            bultos += l.cantidad;
            if (l.pesoBruto)
                peso += l.pesoBruto->Valor;
        }
    }
    return qbx::FormateaInteger(int(ATitulos.size())) + QStringLiteral(" / ") + qbx::FormateaInteger(int(bultos)) +
           QStringLiteral(" / ") + qbx::FormateaDouble(2, 0, peso);
}

void TfrmManifiesto::CalculaTotales() {
    // Has to be called after each change of titles or lines, as nothing updates the label by
    // itself.
    lblADescCantTitulos->setText(TextoTotales(TitulosLista()));
}

void TfrmManifiesto::ActualizaCaptions() {
    // The count is shown only when there is something to count: three titles give "Títulos(3)",
    // none gives the plain name.
    const auto caption = [this](QWidget* pagina, const QString& texto, int cuenta) {
        pcManifiesto->setTabText(pcManifiesto->indexOf(pagina),
                                 cuenta > 0 ? texto + QLatin1Char('(') + QString::number(cuenta) + QLatin1Char(')')
                                            : texto);
    };
    caption(tsTitulos, QStringLiteral("Títulos"), lvTitulos->topLevelItemCount());
    caption(tsDatosComp, QStringLiteral("Datos Complementarios"), lvDatosComp->topLevelItemCount());
    caption(tsDocumentos, QStringLiteral("Documentos"), lvDocumentos->topLevelItemCount());
}

// ---- the screen as a record ---------------------------------------------------------------------------

std::optional<TDatMan> TfrmManifiesto::ObtieneDatMan() {
    // Builds a complete record from header fields and list rows without changing the screen. An
    // exception on the way is shown to the user and returned as an empty result, which makes
    // Salvar stop before anything is written.
    try {
        TDatMan d;
        d.tipoManifiesto = FCodigoMan;
        d.refExterna = recorta(edRefExterno->text());
        d.transportista = recorta(edTransportista->text());
        // A blank or unreadable user number becomes 0.
        d.idDeclarante = edUsuario->text().trimmed().toInt();
        d.FechaAlta = FFechaAlta;
        d.RTN = recorta(edRTNExpImp->text());

        // A code comes from the read-only edit where that edit took the picker's place (consult,
        // or a manifest shown locked); otherwise from the picker, also when the opener disabled it
        // (the office of a header correction keeps the stored code). A "P" rule emptied its picker.
        const auto codigo = [](TComboCodigos* c, QLineEdit* e) -> QString {
            // isHidden tells whether the edit itself was hidden. isVisible would also be false
            // when another page is in front, and the code would then be taken from the wrong
            // control.
            if (!e->isHidden())
                return recorta(e->text());
            return TdmReferencias::ObtieneTexto(c, true);
        };
        d.aduana = codigo(cbAduana, edAduana);
        d.paisPartidaTrn = codigo(cbPaisPartida, edPaisPartida);
        d.paisProcedenciaTrn = codigo(cbPaisProcedencia, edPaisProcedencia);
        d.paisDestinoTrn = codigo(cbpaisDestinoTrn, edpaisDestinoTrn);
        d.fechaArvSalTrn = qbx::fromQDate(dtFecha->date());
        d.paisTrn = codigo(cbNacTransporte, edNacTransporte);
        d.tipoUnidadTrn = codigo(cbTipoTransporte, edTipoTransporte);

        d.matriculaTrn = recorta(edMatTransporte->text());
        d.nroVueloTrn = recorta(edNroVuelo->text());
        d.nomMedioTrn = recorta(edNomTransporte->text());
        d.agenteNavegacion = recorta(edAgenteNavega->text());
        d.lugarExpedicion = recorta(edLugarExpedicion->text());
        // Read from the combo even when its read-only edit is displayed, because CargaDatMan sets
        // the combo in every mode. The same is true of the dates below.
        d.indDesconsolidacion = recorta(cbIndDesconsolida->currentText());
        d.manConsolidado = recorta(edManifiestoConsolidado->text());
        d.tituloConsolidado = recorta(edTituloConsolidado->text());
        d.marcaTrn = recorta(edMarcaTransporte->text());
        d.modeloTrn = recorta(edModeloTransporte->text());
        d.matriculaRem = recorta(edMatriculaRem->text());
        d.identificador = recorta(edIdentDTI->text());
        d.comentario = recorta(memComentarios->toPlainText());
        // 0 is the record's form of no date, the counterpart of the test for values above 0 on
        // loading.
        d.fechaExpedicion = chkFechaExpedicion->isChecked() ? qbx::fromQDate(dpFechaExpedicion->date()) : 0;
        d.fechaDesconsolidacion =
            chkFechaDesconsolidacion->isChecked() ? qbx::fromQDate(dpFechaDesconsolidacion->date()) : 0;

        const QList<const TTitulo*> titulos = TitulosLista();
        d.Titulos.reserve(titulos.size());
        // Copies, not moves: the window may stay open after saving, and its rows must keep their
        // titles.
        for (const TTitulo* t : titulos)
            d.Titulos.append(*t);
        for (int i = 0; i < lvDocumentos->topLevelItemCount(); ++i)
            if (auto* f = dynamic_cast<TItemDocumentoMan*>(lvDocumentos->topLevelItem(i)))
                d.Documentos.append(f->Documento);
        for (int i = 0; i < lvDatosComp->topLevelItemCount(); ++i)
            if (auto* f = dynamic_cast<TItemDatoComp*>(lvDatosComp->topLevelItem(i)))
                d.InfoComp.append(f->InfoComp);
        return d;
    } catch (const std::exception& e) {
        qbx::Pregunta(QString::fromLocal8Bit(e.what()), QStringLiteral("ERROR AL OBTENER DATMAN"), QMessageBox::Ok,
                      QMessageBox::Critical, this);
        return std::nullopt;
    }
}

// ---- the header check -------------------------------------------------------------------------------

bool TfrmManifiesto::VerificaCaratula() {
    // Checks the header before a correction is stored; Salvar calls it for modes 4 and 5 only.
    // Errors are collected in one window, which is created once and reused, so the highlighting of
    // the previous check has to be undone before its list is emptied.
    if (!FFormaErrores) {
        FFormaErrores = new TfrmErrores(this);
    } else {
        FFormaErrores->ReseteaResaltaErrores();
        FFormaErrores->LimpiaErrores();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDefDatMan& d = FDefMan;
    const QString requerido = QStringLiteral("Valor es requerido en el campo.");
    const QString invalido = QStringLiteral("Valor requerido o Valor en el campo no es valido.");
    const auto o = [](const QString& regla) { return regla == QLatin1String("O"); };
    const auto edit = [&](const QString& regla, QLineEdit* e, QLabel* caption) {
        if (o(regla) && recorta(e->text()).isEmpty())
            FFormaErrores->AddError(caption->text(), requerido, caption, e);
    };
    // The description is tested as well as the index, since a selected entry without a description
    // is not accepted as a valid code.
    const auto picker = [&](const QString& regla, TComboCodigos* c, QLabel* desc, QLabel* caption) {
        if (o(regla) && (c->currentIndex() <= 0 || desc->text() == kNoDefinidoMan))
            FFormaErrores->AddError(caption->text(), invalido, caption, c);
    };
    // 0 is refused as well as blank, because it is also what an unreadable number turns into.
    if (o(d.idDeclarante) && (recorta(edUsuario->text()).isEmpty() || edUsuario->text().trimmed().toInt() == 0))
        FFormaErrores->AddError(lblUsuario->text(), requerido, lblUsuario, edUsuario);
    edit(d.refExterna, edRefExterno, lblRefExterno);
    picker(d.aduana, cbAduana, lblDescAduana, lblAduana);
    edit(d.transportista, edTransportista, lblTransportista);
    picker(d.paisTrn, cbNacTransporte, lblDescNacTransporte, lblNacTransporte);
    edit(d.matriculaTrn, edMatTransporte, lblMatTransporte);
    edit(d.nroVueloTrn, edNroVuelo, lblNroVuelo);
    edit(d.nomMedioTrn, edNomTransporte, lblNomTransporte);
    picker(d.paisPartidaTrn, cbPaisPartida, lblDescPaisPartida, lblPaisPartida);
    picker(d.paisProcedenciaTrn, cbPaisProcedencia, lblDescPaisProcedencia, lblPaisProcedencia);
    picker(d.paisDestinoTrn, cbpaisDestinoTrn, lblDescpaisDestinoTrn, lblpaisDestinoTrn);
    edit(d.agenteNavegacion, edAgenteNavega, lblAgenteNavega);
    edit(d.lugarExpedicion, edLugarExpedicion, lblLugarExpedicion);
    edit(d.manConsolidado, edManifiestoConsolidado, lblManifiestoConsolidado);
    edit(d.tituloConsolidado, edTituloConsolidado, lblTituloConsolidado);
    picker(d.tipoUnidadTrn, cbTipoTransporte, lblDescTipoTransporte, lblTipoTransporte);
    edit(d.modeloTrn, edModeloTransporte, lblModeloTransporte);
    edit(d.marcaTrn, edMarcaTransporte, lblMarcaTransporte);
    edit(d.matriculaRem, edMatriculaRem, lblMatriculaRem);
    // Does not depend on the rules of the manifest type: a correction needs its reason in any
    // case.
    if (recorta(memMotivoCorr->toPlainText()).isEmpty())
        FFormaErrores->AddError(lblMotivoCorr->text(), requerido, lblMotivoCorr, memMotivoCorr);
    // Restored before the message below, which would otherwise appear with the wait cursor.
    QApplication::restoreOverrideCursor();

    if (FFormaErrores->HayErrores()) {
        // Cleared before the page changes, because pcManifiestoChange would otherwise send the
        // focus to the control used last, not to the first one in error.
        FLastControl = nullptr;
        pcManifiesto->setCurrentWidget(tsCaratula);
        if (dmGlobales)
            dmGlobales->SetControlesForma(this, false);
        // After the controls' look has been reset, so that the highlighting is not wiped out by
        // it.
        FFormaErrores->ResaltaErrores();
        if (QWidget* primero = FFormaErrores->ObtienePrimerControl())
            primero->setFocus();
        qbx::MuestraError(QStringLiteral("El manifiesto presenta errores, verifique."), qbx::kTituloError.toString(),
                          this);
        return false;
    }
    if (dmGlobales)
        dmGlobales->SetControlesForma(this, true);
    // The call above treats the whole form alike, so the rules for single fields have to be
    // applied again after it.
    AplicaReglas();
    if (pcManifiesto->currentWidget() == tsCaratula && FLastControl)
        FLastControl->setFocus();
    return true;
}

// ---- saving -----------------------------------------------------------------------------------------

bool TfrmManifiesto::Salvar(bool ADesdeBoton) {
    // Stores the manifest and tells whether that worked. The header check comes first and applies
    // to corrections only; the other modes can be saved incomplete.
    if ((FTipo == 4 || FTipo == 5) && !VerificaCaratula())
        return false;
    std::optional<TDatMan> d = ObtieneDatMan();
    // ObtieneDatMan has already told the user what went wrong.
    if (!d)
        return false;
    FFModifica = ahora();
    // The flag marks a call from the save button, the only one that shows the wait cursor; the
    // same flag guards the restore below, so the two calls stay paired.
    if (ADesdeBoton)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    bool guardado = false;
    // The keys are tested before the mode: as long as both are 0 there is no stored manifest to
    // modify. After the first save the keys are set, and a second save from the same window goes
    // on to GuardaModificacion.
    if (FAnioId == 0 && FNroId == 0)
        guardado = GuardaNuevo(*d);
    else if (FTipo == 4 || FTipo == 5)
        guardado = GuardaCorreccion(*d);
    else
        guardado = GuardaModificacion(*d);
    if (ADesdeBoton)
        QApplication::restoreOverrideCursor();
    return guardado;
}

bool TfrmManifiesto::GuardaModificacion(const TDatMan& ADatMan) {
    // A failed save returns with the unsaved mark untouched, so the window does not close and lose
    // the changes.
    if (!FModulos.Man || !FModulos.Man->ModificaManifiesto(FAnioId, FNroId, ADatMan, false, true, kVersionActualMan))
        return false;
    // The history entry receives the state before this save. The snapshot is renewed only
    // afterwards; the other way round the entry would hold the new values as the old ones.
    FModulos.Man->AgregaHistorico(FAnioId, FNroId, QStringLiteral("MODIFICACION MANIFIESTO"),
                                  QStringLiteral("Se modifico el manifiesto exitosamente."), QString(), QString(),
                                  QString(), FOldDatMan);
    FOldDatMan = qbx::SaveDatManToDynArray(ADatMan, true, false);
    SetSaved(true);
    FGuardada = true;
    // Becomes the office that Configura proposes for the next new manifest.
    if (dmGlobales)
        dmGlobales->LastAduanaMan = ADatMan.aduana;
    TActualizadorListas* listas = dmGlobales ? dmGlobales->ActualizadorListas() : nullptr;
    // Brings the list of manifests up to date, if there is one and this window has its row.
    // FItemMan belongs to that list or to FItemManPropio and is only borrowed here.
    if (FItemMan && listas) {
        listas->HabilitaBotonesManifiestos(FItemMan);
        if (TItemListaMan* seleccionado = listas->ManifiestoSeleccionado())
            listas->ModificaItemManifesto(*FItemMan, seleccionado, ADatMan);
    }
    return true;
}

bool TfrmManifiesto::GuardaCorreccion(const TDatMan& ADatMan) {
    // Stores the corrected header as a request with its reason, through a call of its own. The
    // modification routine is not used, so no history entry is written and the row in the list is
    // left alone.
    if (!FModulos.Man || !FModulos.Man->GuardaSolModifcacionCaratula(
                             FAnioId, FNroId, ADatMan, recorta(memMotivoCorr->toPlainText()), kTipoCorreccionCaratula))
        return false;
    SetSaved(true);
    FGuardada = true;
    return true;
}

bool TfrmManifiesto::GuardaNuevo(const TDatMan& ADatMan) {
    if (!FModulos.Man)
        return false;
    // Returns the row for the list of manifests, with the keys given to the new manifest, or
    // nothing if the save failed.
    std::optional<TItemListaMan> fila = FModulos.Man->GuardaManifiesto(ADatMan, kVersionActualMan, 0, 0);
    FOldDatMan = qbx::SaveDatManToDynArray(ADatMan, true, false);
    if (!fila)
        return false;
    if (dmGlobales)
        dmGlobales->LastAduanaMan = ADatMan.aduana;
    SetSaved(true);
    FGuardada = true;
    // From here on the window edits a stored manifest. This has to come before the lambda below is
    // used, as it stores its records under these keys.
    FAnioId = fila->AnioId;
    FNroId = fila->NroId;
    const auto guardaRegistro = [&](const TRegistroMan& r, const QString& tipo) {
        FModulos.Man->GuardaRegPresMan(FAnioId, FNroId, r.FechaHoraTrans, r.NroTrans, r.IdManifiesto, r.RefExterna,
                                       r.Texto, kVersionActualMan, tipo, kVersionActualMan);
    };
    // Records received with the manifest are stored only now, when there are keys for them. The
    // status ends at 1 with a registration and at 2 with a presentation, whose test comes second
    // so that it prevails when both exist.
    if (FRegMan) {
        fila->IdRegistro = FRegMan->IdManifiesto;
        guardaRegistro(*FRegMan, QStringLiteral("R"));
        fila->Estatus = 1;
    }
    if (FPreMan) {
        guardaRegistro(*FPreMan, QStringLiteral("P"));
        fila->Estatus = 2;
    }
    // With a list present, it receives a copy of the row and returns the pointer kept here.
    // Without one the dialog owns the row through FItemManPropio, so that FItemMan is valid in
    // both cases.
    TActualizadorListas* listas = dmGlobales ? dmGlobales->ActualizadorListas() : nullptr;
    if (listas) {
        FItemMan = listas->AgregaItemManifesto(std::make_unique<TItemListaMan>(*fila), ADatMan, true);
    } else {
        FItemManPropio = std::make_unique<TItemListaMan>(*fila);
        FItemMan = FItemManPropio.get();
    }
    return true;
}

void TfrmManifiesto::btnSalvarClick() {
    Salvar(true);
}

// ---- closing ----------------------------------------------------------------------------------------

void TfrmManifiesto::btnAceptarClick() {
    // Tells PuedeCerrar to save without asking. The call to close then runs through closeEvent,
    // reject and done, the same way as the window's close button.
    FCloseConfirmed = true;
    close();
}

bool TfrmManifiesto::PuedeCerrar() {
    // Nothing can be lost in consult mode or without changes. Otherwise the window may go if the
    // save succeeds or the user declines to save; Cancel and a failed save both keep it open.
    if (FTipo == 3 || FSaved)
        return true;
    const bool correccion = FTipo == 4 || FTipo == 5;
    if (FCloseConfirmed)
        return Salvar(false);
    const QMessageBox::StandardButton respuesta =
        correccion
            ? qbx::Pregunta(QStringLiteral("¿Desea guardar la modificacion de la caratula?"), windowTitle(),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this)
            : qbx::Pregunta(QStringLiteral("¿Desea guardar los cambios realizados al manifiesto?"), windowTitle(),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
    if (respuesta == QMessageBox::Yes)
        return Salvar(false);
    return respuesta == QMessageBox::No;
}

void TfrmManifiesto::done(int AResultado) {
    // Accepting, rejecting and closing all end in done, so this one test covers them. Returning
    // without calling the base class leaves the dialog open.
    if (!PuedeCerrar())
        return;
    QDialog::done(AResultado);
}

void TfrmManifiesto::closeEvent(QCloseEvent* AEvent) {
    // A window that is already hidden has been through the closing check, and asking again would
    // repeat the question.
    if (!isVisible()) {
        AEvent->accept();
        return;
    }
    // done() runs the closing protocol; a refusal leaves the window shown.
    reject();
    // Whether the window is still visible is the only sign of what done decided, since reject
    // returns nothing. The event must be ignored on a refusal, or Qt would hide the window all the
    // same.
    if (isVisible())
        AEvent->ignore();
    else
        AEvent->accept();
}

// Tells whether a combo list or a calendar is open, in which case Escape and Enter concern that
// popup and not the window.
bool TfrmManifiesto::DropDownAbierto() const {
    for (const QComboBox* c : findChildren<QComboBox*>())
        if (c->view() && c->view()->isVisible())
            return true;
    for (const QDateEdit* d : findChildren<QDateEdit*>())
        if (d->calendarWidget() && d->calendarWidget()->isVisible())
            return true;
    return false;
}

void TfrmManifiesto::keyPressEvent(QKeyEvent* AEvent) {
    // Escape acts like the accept button, so changes are saved without a question; the QDialog
    // default would reject instead. With a popup open the key is only consumed, and it does not
    // reach the base class in either case.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        if (!DropDownAbierto())
            btnAceptarClick();
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

bool TfrmManifiesto::eventFilter(QObject* AObjeto, QEvent* AEvento) {
    // Sees the key before the control does, so FLastKey is already up to date when the text change
    // that the key causes reaches edRTNExpImpChange.
    if (AEvento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(AEvento);
        switch (tecla->key()) {
        case Qt::Key_Backspace:
            FLastKey = 8;
            break;
        case Qt::Key_Delete:
            FLastKey = 46;
            break;
        default:
            // Keeps the low 16 bits. Letters and digits are not altered by this, for example 65
            // for A.
            FLastKey = tecla->key() & 0xFFFF;
            break;
        }
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        auto* control = qobject_cast<QWidget*>(AObjeto);
        // Enter moves to the next field only on the header page. In a memo it must insert a line,
        // and in a list or an open popup it chooses an entry, so those are left out.
        if (enter && control && tsCaratula->isAncestorOf(control) && !qobject_cast<QPlainTextEdit*>(control) &&
            !qobject_cast<QAbstractItemView*>(control) && !DropDownAbierto()) {
            focusNextChild();
            // Returning true swallows the key, otherwise the control would also handle it after
            // the focus has moved on.
            return true;
        }
    } else if (AEvento->type() == QEvent::FocusOut) {
        auto* control = qobject_cast<QWidget*>(AObjeto);
        // Remembers the last header control that had the focus, so that returning to the page or
        // finishing a check can put the user back there. Widgets that take no focus are left out,
        // since setFocus would be useless on them.
        if (control && tsCaratula->isAncestorOf(control) && control->focusPolicy() != Qt::NoFocus)
            FLastControl = control;
    }
    return QDialog::eventFilter(AObjeto, AEvento);
}

void TfrmManifiesto::showEvent(QShowEvent* AEvent) {
    // Read again each time the window is shown, so a changed setting takes effect then. Without
    // the buttons the context menus still offer the actions.
    const bool botones = dmGlobales && dmGlobales->BotonesEnLista;
    pnlBotonesTitulos->setVisible(botones);
    pnlBotonesDatosComp->setVisible(botones);
    QDialog::showEvent(AEvent);
}

void TfrmManifiesto::changeEvent(QEvent* AEvent) {
    // Minimizing the editor minimizes the whole program.
    if (AEvent->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Only windows without a parent are minimized by hand, and hidden ones are skipped because
        // showMinimized would bring them up.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && !w->parentWidget())
                w->showMinimized();
    }
    QDialog::changeEvent(AEvent);
}

void TfrmManifiesto::pcManifiestoChange(int) {
    QWidget* pagina = pcManifiesto->currentWidget();
    if (pagina == tsTitulos) {
        // isVisibleTo asks whether the control would be visible if the page were, so the answer is
        // right even before the window is on screen. In consult mode, or with the button column
        // off, the list takes the focus instead.
        if (btnAgregarTit->isVisibleTo(tsTitulos) && pnlBotonesTitulos->isVisibleTo(tsTitulos))
            btnAgregarTit->setFocus();
        else
            lvTitulos->setFocus();
    } else if (pagina == tsCaratula) {
        // Null until a header control has lost the focus, and also after a check that found
        // errors.
        if (FLastControl)
            FLastControl->setFocus();
    } else if (pagina == tsDocumentos) {
        lvDocumentos->setFocus();
    }
}

void TfrmManifiesto::btnHistoricoClick() {
    if (!FModulos.Dat)
        return;
    // The history is read by the keys; the button is disabled for a new manifest, which has none
    // yet.
    TfrmHistorico historico(this, *FModulos.Dat, FAnioId, FNroId, kDocumentoManifiesto);
    historico.exec();
}

// ---- complementary data ---------------------------------------------------------------------------------

void TfrmManifiesto::AgregaDatoComp(TInfoComp AInfoComp) {
    // The row takes the record over, and the columns are then filled from the row's copy, as the
    // parameter has been moved from. Marking the change is left to the caller, because loading
    // uses this method too.
    auto* fila = new TItemDatoComp(std::move(AInfoComp));
    lvDatosComp->addTopLevelItem(fila);
    // "Nro." is the row's position when it was added; later deletions do not renumber.
    fila->setText(0, qbx::FormateaInteger(lvDatosComp->topLevelItemCount()));
    fila->setText(1, fila->InfoComp.codDatoComp);
    fila->setText(2, fila->InfoComp.valor);
}

void TfrmManifiesto::btnAgregarDatoCompClick() {
    TfrmDatoComp dialogo(this, true);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    AgregaDatoComp(dialogo.ObtieneTInfoComp());
    // Rows are appended, so the new one is the last.
    QTreeWidgetItem* fila = lvDatosComp->topLevelItem(lvDatosComp->topLevelItemCount() - 1);
    lvDatosComp->clearSelection();
    lvDatosComp->setCurrentItem(fila);
    lvDatosComp->scrollToItem(fila);
    SetSaved(false);
    ActualizaCaptions();
}

void TfrmManifiesto::lvDatosCompDblClick(QTreeWidgetItem* AFila) {
    auto* fila = dynamic_cast<TItemDatoComp*>(AFila);
    if (!fila || !fila->isSelected())
        return;
    // The mode is passed on, so that in consult the dialog opens for viewing; its result is then
    // ignored even if it was accepted.
    TfrmDatoComp dialogo(this, true, FTipo, fila->InfoComp);
    if (dialogo.exec() != QDialog::Accepted || FTipo == 3)
        return;
    // Writes into the record held by the row, which is what gets saved; the two columns then have
    // to be rewritten by hand.
    dialogo.ModificaTInfoComp(fila->InfoComp);
    fila->setText(1, fila->InfoComp.codDatoComp);
    fila->setText(2, fila->InfoComp.valor);
    SetSaved(false);
}

void TfrmManifiesto::btnEliminarDatoCompClick() {
    QTreeWidgetItem* fila = lvDatosComp->currentItem();
    // A row can be current without being selected, and only a selected one may be deleted.
    if (!fila || !fila->isSelected())
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar dato complementario?"),
                       qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // The position is needed after the deletion and cannot be asked for once the row is gone.
    const int indice = lvDatosComp->indexOfTopLevelItem(fila);
    // Deleting the item takes it out of the list and frees its record with it.
    delete fila;
    const int n = lvDatosComp->topLevelItemCount();
    if (n > 0) {
        // Selects the row before the deleted one, or the new first row: after deleting position 3
        // it is 2, after deleting position 0 it is 0.
        QTreeWidgetItem* anterior = lvDatosComp->topLevelItem(qMax(0, indice - 1));
        lvDatosComp->clearSelection();
        lvDatosComp->setCurrentItem(anterior);
    } else {
        // Has to be done here, because lvDatosCompSelectItem only ever enables the button.
        btnEliminarDatoComp->setEnabled(false);
    }
    SetSaved(false);
    ActualizaCaptions();
}

void TfrmManifiesto::lvDatosCompSelectItem() {
    // Consult mode never enables deletion. An empty selection leaves the button as it is; the
    // click handler checks the selection once more.
    if (FTipo != 3 && !lvDatosComp->selectedItems().isEmpty())
        btnEliminarDatoComp->setEnabled(true);
}

void TfrmManifiesto::popupDatosCompPopup() {
    // The menu copies the state of the buttons, so the conditions are kept in one place.
    mnItmAgregarDatoComp->setEnabled(btnAgregarDatoComp->isEnabled());
    mnItmEliminarDatoComp->setEnabled(btnEliminarDatoComp->isEnabled());
}

void TfrmManifiesto::lvDocumentosDblClick(QTreeWidgetItem* AFila) {
    auto* fila = dynamic_cast<TItemDocumentoMan*>(AFila);
    if (!fila || !FModulos.Refs)
        return;
    // Mode 3 opens the document for viewing only, and nothing is read back from the dialog, so the
    // row and the manifest stay unchanged.
    TfrmDocumento dialogo(this, *FModulos.Refs, fila->Documento, 3);
    dialogo.exec();
}
