/*
 * Builds the options dialog out of the tables qbx::opciones::Textos and Casillas and moves values
 * between its controls and the global module g. Each table row becomes an edit or a check box kept
 * in FTextos or FCasillas under its control name, and loading and saving use those same names as
 * keys. The constructor creates the controls, loads them and then notes the current style, which
 * accepting compares against and cancelling puts back. The first show either leaves the dialog to
 * the user or, when FDoAutoBackUp is set, locks it and lets a timer run the online backup and
 * close it. Backup and restore share one popup menu, and menuOpcionesTag tells its two actions
 * which job was asked for.
 */
#include "frm_Opciones.h"

#include "RemoteDBServer.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "frm_AgregarUserUrl.h"
#include "frm_CambiarClave.h"
#include "frm_StylePreview.h"
#include "qbx_carpetasdialogo.h"
#include "qbx_dialogosventana.h"
#include "qbx_estilos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_opciones.h"
#include "qbx_respaldo.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

using qbx::opciones::TPagina;

namespace {

const QString kReiniciar = QStringLiteral("Debe reiniciar el programa para activar los cambios visuales.");
// Pairs each vehicle check box with the edit it governs. CreaPagina uses the pairs to put both on
// one row, and chkInclInfoAdicVehClick to enable them together. That handler dereferences both
// lookups, so each name here must also exist in the option tables.
const char* const kIncluyeVehiculo[][2] = {{"chkIncVIN", "edVIN"},
                                           {"chkIncCHASIS", "edCHASIS"},
                                           {"chkIncMOTOR", "edMOTOR"},
                                           {"chkIncCOMB", "edCOMB"},
                                           {"chkIncCILIN", "edCILIN"}};

// Formats a file's size in megabytes: 5242880 bytes divided twice by 1024 gives 5.0, which then
// gets the " MB" ending. An empty path counts as 0 bytes, and so does a file that does not exist,
// because QFileInfo reports size 0 for it.
QString megas(const TdmGlobales& g, const QString& archivo) {
    const qint64 bytes = archivo.isEmpty() ? 0 : QFileInfo(archivo).size();
    return g.FormateaDouble(2, 0, double(bytes) / 1024.0 / 1024.0) + QStringLiteral(" MB");
}

} // namespace

// Globales must not be null, since it is dereferenced in the initialiser list; the other pointers
// of the environment may be. The struct itself is copied, but what it points to has to outlive the
// dialog.
TfrmOpciones::TfrmOpciones(const TEntornoOpciones& entorno, QWidget* AOwner)
    : QDialog(AOwner), FEntorno(entorno), g(*entorno.Globales) {
    setObjectName(QStringLiteral("frmOpciones"));
    setWindowTitle(QStringLiteral("Opciones "));
    CreaControles();
    // FormCreate
    if (!FEntorno.Dat || !FEntorno.Dat->IsDBConnected()) {
        // Without an open document database the backup button and the days of the automatic backup
        // are switched off. The restore button is left as it is.
        btnBackup->setEnabled(false);
        Edicion(QStringLiteral("edDiasAutoRespaldo"))->setEnabled(false);
    }
    // Loading also clears FDoAutoBackUp, so a caller can only set that flag after construction.
    CargaOpciones();
    // The style in force on opening. The preview window writes its choice straight into g, so this
    // copy is what "Cancelar" returns to and what "Aceptar" compares with.
    FThemeAnt = g.AparienciaVcl();
    PageControl->setCurrentWidget(tabUsuario);
}

// Makes the form for one page by picking the table rows whose Pagina matches. The edits are
// created before the check boxes because a vehicle box looks up its partner in FTextos; in the
// reverse order it would find null and get a row without its edit. The returned widget has no
// parent until addTab takes it over.
QWidget* TfrmOpciones::CreaPagina(int pagina) {
    auto* hoja = new QWidget;
    auto* formulario = new QFormLayout(hoja);
    for (const auto& t : qbx::opciones::Textos()) {
        if (int(t.Pagina) != pagina)
            continue;
        auto* ed = new QLineEdit(hoja);
        const QString nombre = QLatin1String(t.Control);
        ed->setObjectName(nombre);
        // The pattern accepts digits only and also the empty text, so a numeric option can be left
        // blank.
        if (t.Digitos)
            ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
        if (t.Oculto)
            ed->setEchoMode(QLineEdit::Password);
        FTextos.insert(nombre, ed);
        // The vehicle texts sit beside their boxes, added with them below.
        if (t.Pagina != TPagina::PolizaVehiculos)
            formulario->addRow(QString::fromUtf8(t.Etiqueta), ed);
    }
    for (const auto& c : qbx::opciones::Casillas()) {
        if (int(c.Pagina) != pagina)
            continue;
        auto* casilla = new QCheckBox(QString::fromUtf8(c.Texto), hoja);
        const QString nombre = QLatin1String(c.Control);
        casilla->setObjectName(nombre);
        FCasillas.insert(nombre, casilla);
        // Stays null for a box outside kIncluyeVehiculo, which then fills a row alone. For
        // "chkIncVIN" it becomes the edit "edVIN", and the two share one row.
        QLineEdit* par = nullptr;
        for (const auto& v : kIncluyeVehiculo)
            if (nombre == QLatin1String(v[0]))
                par = FTextos.value(QLatin1String(v[1]));
        if (par)
            formulario->addRow(casilla, par);
        else
            formulario->addRow(casilla);
    }
    return hoja;
}

// Creates the pages first and makes the connections last, because Casilla and Edicion return null
// for a name whose page has not been built yet.
void TfrmOpciones::CreaControles() {
    auto* capa = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    capa->addWidget(PageControl);

    tabUsuario = CreaPagina(int(TPagina::Usuario));
    tabUsuario->setObjectName(QStringLiteral("tabUsuario"));
    {
        // The cast holds because CreaPagina gives each page a QFormLayout; a change of layout
        // there has to be followed here and on the database page.
        auto* formulario = static_cast<QFormLayout*>(tabUsuario->layout());
        lblCambiarClave = new QPushButton(QStringLiteral("Cambiar clave"), tabUsuario);
        lblCambiarClave->setObjectName(QStringLiteral("lblCambiarClave"));
        lblCambiarClave->setFlat(true);
        lblCambiarClave->setCursor(Qt::PointingHandCursor);
        // Row index 2 puts the button third, after the first two rows that the tables produced for
        // this page. Reordering the table rows of the user page therefore changes what the button
        // sits under.
        formulario->insertRow(2, QString(), lblCambiarClave);
        auto* fila = new QHBoxLayout;
        btnVerEstilo = new QPushButton(QStringLiteral("Ver estilo"), tabUsuario);
        btnVerEstilo->setObjectName(QStringLiteral("btnVerEstilo"));
        chkPreview = new QCheckBox(QStringLiteral("Vista previa"), tabUsuario);
        chkPreview->setObjectName(QStringLiteral("chkPreview"));
        chkPreview->setChecked(true);
        fila->addWidget(btnVerEstilo);
        fila->addWidget(chkPreview);
        fila->addStretch();
        formulario->addRow(fila);
    }
    PageControl->addTab(tabUsuario, QStringLiteral("Usuario"));

    tabBaseDatos = CreaPagina(int(TPagina::BaseDatos));
    tabBaseDatos->setObjectName(QStringLiteral("tabBaseDatos"));
    {
        auto* formulario = static_cast<QFormLayout*>(tabBaseDatos->layout());
        lblKbDatos = new QLabel(tabBaseDatos);
        lblKbDatos->setObjectName(QStringLiteral("lblKbDatos"));
        lblKbReferencia = new QLabel(tabBaseDatos);
        lblKbReferencia->setObjectName(QStringLiteral("lblKbReferencia"));
        formulario->addRow(QStringLiteral("Base de datos:"), lblKbDatos);
        formulario->addRow(QStringLiteral("Tablas de referencia:"), lblKbReferencia);
        btnVerificar = new QPushButton(QStringLiteral("Verificar"), tabBaseDatos);
        btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
        formulario->addRow(QString(), btnVerificar);
        auto* fila = new QHBoxLayout;
        btnBackup = new QPushButton(QStringLiteral("Crear respaldo"), tabBaseDatos);
        btnBackup->setObjectName(QStringLiteral("btnBackup"));
        btnRestore = new QPushButton(QStringLiteral("Restaurar respaldo"), tabBaseDatos);
        btnRestore->setObjectName(QStringLiteral("btnRestore"));
        fila->addWidget(btnBackup);
        fila->addWidget(btnRestore);
        fila->addStretch();
        formulario->addRow(fila);
    }
    PageControl->addTab(tabBaseDatos, QStringLiteral("Base de datos"));

    // The inner tab widget is itself one page of PageControl. The member is a plain QWidget
    // pointer, hence the casts to add its tabs.
    tabAvanzadas = new QTabWidget;
    tabAvanzadas->setObjectName(QStringLiteral("tabAvanzadas"));
    static_cast<QTabWidget*>(tabAvanzadas)->addTab(CreaPagina(int(TPagina::Generales)), QStringLiteral("Generales"));
    static_cast<QTabWidget*>(tabAvanzadas)->addTab(CreaPagina(int(TPagina::Valores)), QStringLiteral("Valores"));
    PageControl->addTab(tabAvanzadas, QStringLiteral("Avanzadas"));

    auto* adicionales = new QTabWidget;
    tabAdicionales = adicionales;
    tabAdicionales->setObjectName(QStringLiteral("tabAdicionales"));
    adicionales->addTab(CreaPagina(int(TPagina::Poliza)), QStringLiteral("Póliza"));
    adicionales->addTab(CreaPagina(int(TPagina::PolizaVehiculos)), QStringLiteral("Póliza Vehículos"));
    adicionales->addTab(CreaPagina(int(TPagina::DVA)), QStringLiteral("DVA"));
    adicionales->addTab(CreaPagina(int(TPagina::Declaraciones)), QStringLiteral("Declaraciones"));
    PageControl->addTab(tabAdicionales, QStringLiteral("Adicionales"));

    auto* botones = new QHBoxLayout;
    btnWebUsuarios = new QPushButton(QStringLiteral("Paginas Web Usuario"), this);
    btnWebUsuarios->setObjectName(QStringLiteral("btnWebUsuarios"));
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addWidget(btnWebUsuarios);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones);

    menuOpciones = new QMenu(this);
    menuOpciones->setObjectName(QStringLiteral("menuOpciones"));
    EnLinea1 = menuOpciones->addAction(QStringLiteral("En Línea"));
    EnLinea1->setObjectName(QStringLiteral("EnLinea1"));
    Local1 = menuOpciones->addAction(QStringLiteral("Local"));
    Local1->setObjectName(QStringLiteral("Local1"));

    // Only prepared here. showEvent starts it, and only in automatic-backup mode.
    Timer1 = new QTimer(this);
    Timer1->setInterval(250);

    connect(btnAceptar, &QPushButton::clicked, this, &TfrmOpciones::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmOpciones::btnCancelarClick);
    connect(lblCambiarClave, &QPushButton::clicked, this, &TfrmOpciones::lblCambiarClaveClick);
    connect(btnWebUsuarios, &QPushButton::clicked, this, &TfrmOpciones::btnWebUsuariosClick);
    connect(btnVerEstilo, &QPushButton::clicked, this, &TfrmOpciones::btnVerEstiloClick);
    connect(btnVerificar, &QPushButton::clicked, this, &TfrmOpciones::btnVerificarClick);
    connect(btnBackup, &QPushButton::clicked, this, &TfrmOpciones::btnBackupClick);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmOpciones::btnRestoreClick);
    connect(EnLinea1, &QAction::triggered, this, &TfrmOpciones::EnLinea1Click);
    connect(Local1, &QAction::triggered, this, &TfrmOpciones::Local1Click);
    connect(Timer1, &QTimer::timeout, this, &TfrmOpciones::Timer1Timer);
    // These handlers are connected before the options are loaded, which is why CargaOpciones
    // blocks the boxes' signals while it fills them.
    connect(Casilla(QStringLiteral("chkAgruparDatos")), &QCheckBox::toggled, this, &TfrmOpciones::chkAgruparDatosClick);
    connect(Casilla(QStringLiteral("chkInclInfoAdicVeh")), &QCheckBox::toggled, this,
            &TfrmOpciones::chkInclInfoAdicVehClick);
    connect(Casilla(QStringLiteral("chkIncluirDADVA")), &QCheckBox::toggled, this,
            &TfrmOpciones::chkInclInfoAdicVehClick);
    connect(Casilla(QStringLiteral("chkServidorDatos")), &QCheckBox::toggled, this,
            &TfrmOpciones::chkServidorDatosClick);
    // Only the clerk's edits: loading the controls keeps the session.
    for (const char* nombre : {"edUserIdQorvix", "edNombreUsuario", "edCorreoUsuario"})
        connect(Edicion(QLatin1String(nombre)), &QLineEdit::textEdited, this, &TfrmOpciones::edUserIdQorvixChange);
    resize(640, 520);
}

// Shows the current sizes of the two database files. It runs on each load, so the figures are also
// renewed after a restore.
void TfrmOpciones::MuestraTamanos() {
    lblKbDatos->setText(megas(g, g.DatDatabase));
    lblKbReferencia->setText(megas(g, g.RefDatabase));
}

// Fills the controls from g and then brings the dependent ones into line. It runs at construction
// and again after a restore, when edits not yet accepted are overwritten.
void TfrmOpciones::CargaOpciones() {
    FDoAutoBackUp = false;
    const qbx::opciones::TValoresOpciones v = qbx::opciones::CargaOpciones(g);
    for (auto it = FCasillas.cbegin(); it != FCasillas.cend(); ++it) {
        // Keeps the toggled handlers quiet while the boxes are half loaded. They are called by
        // hand below, once all values are in place.
        const QSignalBlocker bloqueo(it.value());
        it.value()->setChecked(v.Casillas.value(it.key()));
    }
    for (auto it = FTextos.cbegin(); it != FTextos.cend(); ++it)
        it.value()->setText(v.Textos.value(it.key()));
    MuestraTamanos();
    chkAgruparDatosClick();
    chkInclInfoAdicVehClick();
    // The box named by kTodosDocs can be changed by an administrator only. GuardaOpciones is given
    // the same flag when saving.
    Casilla(QLatin1String(qbx::opciones::kTodosDocs))->setEnabled(FEntorno.EsAdministrador);
    QCheckBox* servidor = Casilla(QStringLiteral("chkServidorDatos"));
    // The local data server can be chosen only while no remote database address is set in g.
    servidor->setEnabled(g.RemoteDBUri.isEmpty());
    // The address is kept as a property on the box itself, and chkServidorDatosClick reads it for
    // the tooltip. It must be set before that call, or a checked box would start with an empty
    // tooltip.
    servidor->setProperty("direccion", qbx::opciones::DireccionServidorLocal());
    chkServidorDatosClick();
}

// Acts on the first show only, since Qt can send further show events to the same window. By then
// the caller has had its chance to set FDoAutoBackUp.
void TfrmOpciones::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FMostrado)
        return;
    FMostrado = true;
    if (!FDoAutoBackUp) {
        Edicion(QStringLiteral("edUserIdQorvix"))->setFocus();
        return;
    }
    // Automatic mode: only the database page stays visible and the buttons are disabled. Disabling
    // btnCancelar also makes reject() ignore Escape and the close box, so the window stays open
    // until Timer1Timer closes it.
    PageControl->setCurrentWidget(tabBaseDatos);
    for (QWidget* pagina : {tabUsuario, tabAvanzadas, tabAdicionales})
        PageControl->setTabVisible(PageControl->indexOf(pagina), false);
    for (QWidget* boton :
         {static_cast<QWidget*>(btnCancelar), static_cast<QWidget*>(btnAceptar), static_cast<QWidget*>(btnBackup),
          static_cast<QWidget*>(btnRestore), static_cast<QWidget*>(btnWebUsuarios)})
        boton->setEnabled(false);
    // The backup starts from the timer 250 ms later rather than from here, so the window can
    // finish showing first.
    Timer1->start();
}

void TfrmOpciones::Timer1Timer() {
    // A QTimer repeats until stopped. If it were left running, an event loop opened during the
    // backup could fire it again and start a second one.
    Timer1->stop();
    RespaldoEnLinea();
    // done() is called directly because reject() does nothing while btnCancelar is disabled.
    done(QDialog::Rejected);
}

// Collects all controls, disabled ones included, and hands them to GuardaOpciones. An error leaves
// the dialog open with the input intact; otherwise the style is applied, the settings are written
// and the dialog closes as accepted.
void TfrmOpciones::btnAceptarClick() {
    qbx::opciones::TValoresOpciones v;
    for (auto it = FCasillas.cbegin(); it != FCasillas.cend(); ++it)
        v.Casillas.insert(it.key(), it.value()->isChecked());
    for (auto it = FTextos.cbegin(); it != FTextos.cend(); ++it)
        v.Textos.insert(it.key(), it.value()->text());
    const auto r = qbx::opciones::GuardaOpciones(v, g, FEntorno.EsAdministrador);
    if (!r.Error.isEmpty()) {
        qbx::MuestraError(r.Error, qbx::kTituloError.toString(), this);
        return;
    }
    FMainFormLayoutChanged = r.DisenoCambiado;
    if (TVentanaPrincipal* ventana = g.VentanaPrincipal())
        ventana->SetBotonesModulosVisibles(g.btnModulosVisible);

    // Set once a style has been put into effect in this run, so that the restart notice at the end
    // is not shown for it.
    bool aplicado = false;
    // A style is applied when styles have just been switched on, or when its name differs from the
    // one on opening. With styles on before and after, "Windows10" against "windows10" compares
    // equal and nothing is redone. The native style is not applied here but announced as needing a
    // restart.
    if (g.UseVCLTheme && (!r.UseVCLThemeAnt || g.AparienciaVcl().compare(FThemeAnt, Qt::CaseInsensitive) != 0)) {
        if (g.AparienciaVcl() != qbx::estilos::kEstiloNativo) {
            g.FromUpdVclGui = true;
            g.RandomTheme.clear();
            try {
                qbx::estilos::AplicaEstilo(g.AparienciaVcl());
                g.AplicaAdvStyler();
                if (FEntorno.Ventana)
                    FEntorno.Ventana->AplicaAdvStyler();
            } catch (const std::exception& e) {
                // A failing style is only logged. The other options are still saved and the dialog
                // still closes.
                qbx::platform::logError("TfrmOpciones", "btnAceptarClick", QString::fromUtf8(e.what()));
            }
            aplicado = true;
        } else {
            qbx::MuestraInformacion(kReiniciar, qbx::kTituloInformacion.toString(), this);
        }
    }
    g.SaveRegistry(true);
    // Covers styles being switched off: the block above is skipped, aplicado stays false, and the
    // user is told to restart.
    if (g.UseVCLTheme != r.UseVCLThemeAnt && !aplicado)
        qbx::MuestraInformacion(kReiniciar, qbx::kTituloInformacion.toString(), this);
    accept();
}

// Undoes a style picked in the preview, which was written to g at once. QDialog::reject is named
// in full because this class's reject() calls back into this method and would recurse without end.
void TfrmOpciones::btnCancelarClick() {
    g.setAparienciaVcl(FThemeAnt);
    QDialog::reject();
}

// Escape and the window's close box arrive here. They act as "Cancelar" while that button is
// enabled and are ignored during an automatic backup.
void TfrmOpciones::reject() {
    if (btnCancelar->isEnabled())
        btnCancelarClick();
}

// Greys out the boxes that only matter when data is grouped. Their checks are not cleared, so they
// are saved as they stand and reappear when grouping is switched on again.
void TfrmOpciones::chkAgruparDatosClick() {
    const bool agrupa = Casilla(QStringLiteral("chkAgruparDatos"))->isChecked();
    for (const char* nombre : {"chkAutoExpandirGrupo", "chkShowVentanaImpExp", "chkAgruparUsuario"})
        Casilla(QLatin1String(nombre))->setEnabled(agrupa);
}

// Enables or disables the vehicle pairs as a whole, following chkInclInfoAdicVeh. Checks and texts
// are kept while disabled.
void TfrmOpciones::chkInclInfoAdicVehClick() {
    const bool incluye = Casilla(QStringLiteral("chkInclInfoAdicVeh"))->isChecked();
    for (const auto& par : kIncluyeVehiculo) {
        Casilla(QLatin1String(par[0]))->setEnabled(incluye);
        // A disabled edit takes the button face colour of the style.
        Edicion(QLatin1String(par[1]))->setEnabled(incluye);
    }
}

// Shows the address stored by CargaOpciones as the tooltip while the box is checked, and no
// tooltip otherwise.
void TfrmOpciones::chkServidorDatosClick() {
    QCheckBox* servidor = Casilla(QStringLiteral("chkServidorDatos"));
    servidor->setToolTip(servidor->isChecked() ? servidor->property("direccion").toString() : QString());
}

void TfrmOpciones::edUserIdQorvixChange() {
    // Another account or user: the next request logs in again.
    g.setvToken(QString());
}

// PruebaConexionRemota reports through its text: empty means the connection worked, anything else
// is the message to show.
void TfrmOpciones::VerificaConexionRemota(const QString& AUrl, const QString& AClave) {
    const QString error = qbx::opciones::PruebaConexionRemota(AUrl, g.ObtieneUsuarioQORVA(), AClave);
    if (error.isEmpty())
        qbx::MuestraInformacion(QStringLiteral("Conexión a BD realizada con éxito."),
                                qbx::kTituloInformacion.toString(), this);
    else
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
}

// Tests the address and password as typed, so they can be tried before being saved. A blank
// address does nothing.
void TfrmOpciones::btnVerificarClick() {
    const QString url = Edicion(QStringLiteral("edURLServidorRemoto"))->text().trimmed();
    if (url.isEmpty())
        return;
    VerificaConexionRemota(url, Edicion(QStringLiteral("edClaveRemota"))->text());
}

void TfrmOpciones::lblCambiarClaveClick() {
    // The id must have exactly eight characters, or the click is ignored. Eight digits fit an int,
    // at most 99999999, and leading zeros drop out: "01234567" is passed on as 1234567.
    const QString id = Edicion(QStringLiteral("edUserIdQorvix"))->text().trimmed();
    if (id.size() != 8)
        return;
    TfrmCambiarClave dialogo(g, id.toInt(), this);
    dialogo.exec();
}

// The page list is stored as soon as its own dialog is accepted. It does not wait for "Aceptar"
// here, and "Cancelar" does not take it back.
void TfrmOpciones::btnWebUsuariosClick() {
    TfrmAgregarUserUrl dialogo(g.UserUrls, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    g.UserUrls = dialogo.Urls();
    g.SaveRegistry(false);
}

// Looks at the box as it stands now, not at the saved setting, so a user can tick it and choose a
// style in the same visit.
void TfrmOpciones::btnVerEstiloClick() {
    if (!Casilla(QStringLiteral("chkUseVCLTheme"))->isChecked())
        return;
    TfrmStylePreview vista(g, this);
    // Has to be set before exec(), because the first show already draws the preview according to
    // it.
    vista.FPreVisualizar = chkPreview->isChecked();
    vista.exec();
}

// False also when there is no database module or it has no server object.
bool TfrmOpciones::ServidorLocalActivo() const {
    const TRemoteDBServer* servidor = FEntorno.Dat ? FEntorno.Dat->ServidorRemoto() : nullptr;
    return servidor && servidor->Activo();
}

void TfrmOpciones::btnBackupClick() {
    // The tag is set before the menu opens, since popup() returns at once and the chosen action
    // reads the tag later.
    menuOpcionesTag = 0;
    menuOpciones->popup(QCursor::pos());
}

void TfrmOpciones::btnRestoreClick() {
    // A restore is refused while the local data server is active. The check comes before the menu,
    // so it covers both the online and the local restore.
    if (ServidorLocalActivo()) {
        qbx::MuestraError(QStringLiteral("No se puede resturar BD si esta ejecutando el servidor de datos local."),
                          qbx::kTituloError.toString(), this);
        return;
    }
    menuOpcionesTag = 1;
    menuOpciones->popup(QCursor::pos());
}

// The tag decides the direction: 0 makes a backup, any other value restores. After the restore
// step the controls are loaded again from g, even if nothing was restored.
void TfrmOpciones::EnLinea1Click() {
    if (menuOpcionesTag == 0) {
        RespaldoEnLinea();
        return;
    }
    RestauraEnLinea();
    CargaOpciones();
}

void TfrmOpciones::Local1Click() {
    if (menuOpcionesTag == 0) {
        RespaldoLocal();
        return;
    }
    RestauraLocal();
    CargaOpciones();
}

// Asks for the target file and passes it to a command object that lives only for this call. It
// needs the database module, the backup steps and the service, and returns silently if one is
// missing.
void TfrmOpciones::RespaldoLocal() {
    if (!FEntorno.Dat || !FEntorno.Base || !FEntorno.Servicio)
        return;
    QFileDialog dialogo(this, QStringLiteral("Selecione archivo de respaldo"), QString(),
                        QStringLiteral("Archivos de Respaldo(*.ibk.zip)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("ibk.zip"));
    qbx::platform::startDialogIn(dialogo, dialogo.defaultSuffix(), QStringLiteral("*.bck.zip"));
    const QString archivo = qbx::platform::runFileDialog(dialogo, dialogo.defaultSuffix());
    // No file was chosen, so nothing is started.
    if (archivo.isEmpty())
        return;
    qbx::respaldo::TComandosRespaldo(g, *FEntorno.Dat, *FEntorno.Base, *FEntorno.Servicio, this).RespaldoLocal(archivo);
}

// Same path as RespaldoLocal, but the dialog accepts only a file that already exists. Local1Click
// reloads the options afterwards.
void TfrmOpciones::RestauraLocal() {
    if (!FEntorno.Dat || !FEntorno.Base || !FEntorno.Servicio)
        return;
    QFileDialog dialogo(this, QStringLiteral("Seleccionar archivo de respaldo"), QString(),
                        QStringLiteral("Archivos de Respaldo(*.ibk.zip)"));
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDefaultSuffix(QStringLiteral("ibk.zip"));
    qbx::platform::startDialogIn(dialogo, dialogo.defaultSuffix(), QStringLiteral("*.bck.zip"));
    const QString archivo = qbx::platform::runFileDialog(dialogo, dialogo.defaultSuffix());
    if (archivo.isEmpty())
        return;
    qbx::respaldo::TComandosRespaldo(g, *FEntorno.Dat, *FEntorno.Base, *FEntorno.Servicio, this).RestauraLocal(archivo);
}

void TfrmOpciones::RespaldoEnLinea() {
    if (!FEntorno.Dat || !FEntorno.Base || !FEntorno.Servicio)
        return;
    // FDoAutoBackUp tells the command who started it: true when it comes from Timer1Timer in
    // automatic mode, false when the user picked it from the menu.
    qbx::respaldo::TComandosRespaldo(g, *FEntorno.Dat, *FEntorno.Base, *FEntorno.Servicio, this)
        .RespaldoEnLinea(FDoAutoBackUp);
}

void TfrmOpciones::RestauraEnLinea() {
    if (!FEntorno.Dat || !FEntorno.Base || !FEntorno.Servicio)
        return;
    qbx::respaldo::TComandosRespaldo(g, *FEntorno.Dat, *FEntorno.Base, *FEntorno.Servicio, this).RestauraEnLinea();
}
