/*
 * Asks for the QORVA and DUXEL credentials and closes as accepted only after a login with them
 * succeeded. Accepting copies the fields into the shared globals, drops the token if something
 * changed and runs LogInServicio on a pool thread. The result returns to the UI thread, where
 * TerminaLogIn shows the messages and then closes the dialog or unlocks it for another try.
 * FEnLogIn blocks a second login and closing in the meantime. The maximum length of the second
 * user field, 14 or not, selects which credentials that panel holds and how they are checked.
 */
#include "frm_UsrPass.h"

#include "IDuxelWS.h"
#include "dm_Globales.h"
#include "qbx_almacenclientes.h"
#include "qbx_botonesdialogo.h"
#include "qbx_clienteservicio.h"
#include "qbx_enlacesservicio.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>
#include <QtGui/QCloseEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::servicio {

namespace {
const QString kSinSesion = QStringLiteral("ERROR: No se logró iniciar sesión(Espere un momento y vuelva a intentar).");
const QString kSinToken =
    QStringLiteral("Error en respuesta de servidor QORVA(Espere un momento y vuelva a intentar).");
const QString kVerificacionIlegible = QStringLiteral("Error al verificar Usuario y clave DUXEL.");
} // namespace

// Goes through server, session, token and the requested key check, and stops at the first step
// that fails. It runs off the UI thread, so it shows nothing itself and collects messages for the
// dialog. Codigo is 0 on success and 2 when the key check fails; an earlier failure leaves its
// initial value. The caller must have stored the credentials in g beforehand, as the control
// record is built from it.
TResultadoLogIn LogInServicio(TdmGlobales& g, TVerificacionClave verificacion, const QString& rtnImportador,
                              const QString& claveImportador) {
    TResultadoLogIn r;
    auto muestra = [&r](const QString& texto, bool aduana = false) { r.Mensajes.append({texto, aduana}); };
    try {
        const TXControlReg control = GetControlReg(g);
        const std::unique_ptr<TXDataClient> cliente = ObtieneDataClient(g, 60000);
        const QString activo = cliente->VerificarServidorActivo();
        if (activo != QLatin1String("OK")) {
            muestra(activo);
            return r;
        }
        const std::optional<TXValidaResponse> sesion = cliente->AgregaSession(control);
        // A missing session is replaced by a fixed text, which also fails the comparison below.
        // That text is shown whole, while an answer from the service loses its first character.
        const QString respuesta = sesion ? sesion->Respuesta : kSinSesion;
        if (respuesta != QLatin1String("OK")) {
            g.SessionOK = false;
            // The service's answer starts with a status character the clerk is not shown.
            muestra(sesion ? respuesta.mid(1) : respuesta);
            return r;
        }
        g.SessionOK = true;
        // A token from an earlier login is used again, and a new one is requested only when there
        // is none. That is why btnAceptarClick empties it when the credentials change.
        QString token = g.vToken();
        if (token.isEmpty())
            token = cliente->IniciaSession(control);
        if (token.isEmpty()) {
            muestra(kSinToken);
            return r;
        }
        // An error can arrive in place of a token and must not be stored as one. Cutting six
        // characters removes the word and the character after it: "ERROR: sin acceso" is shown as
        // "sin acceso".
        if (token.startsWith(QLatin1String("ERROR"))) {
            muestra(token.mid(6).trimmed());
            return r;
        }
        g.setvToken(token);
        if (verificacion == TVerificacionClave::Ninguna) {
            r.Codigo = 0;
            return r;
        }
        // Only the importer check sends the number and key given as arguments; the other relies on
        // the control record alone.
        const QString texto = verificacion == TVerificacionClave::Pech
                                  ? cliente->VerificaClavePECH(control, rtnImportador, claveImportador)
                                  : cliente->VerificaClaveDUXEL(control);
        // A blank answer counts as a failed check and is caught before parsing, since an answer
        // without DatErr would mean success below.
        if (texto.trimmed().isEmpty()) {
            r.Codigo = 2;
            muestra(kVerificacionIlegible);
            return r;
        }
        const TRespuestaVarias respuestaVarias = TRespuestaVarias::FromJSON(texto);
        if (!respuestaVarias.DatErr) {
            r.Codigo = 0;
            return r;
        }
        r.Codigo = 2;
        const QList<TMensajeError>& mensajes = respuestaVarias.DatErr->Mensages;
        // The search covers the whole list, although only the first message is shown. The flag
        // makes TerminaLogIn mark the stored key, so it is set for this one error code and not for
        // other failures.
        if (verificacion == TVerificacionClave::Pech) {
            for (const TMensajeError& m : mensajes) {
                if (m.descripcion.contains(QLatin1String("APP-11075"))) {
                    r.ClaveImportadorErronea = true;
                    break;
                }
            }
        }
        // The true marks the text as coming from customs, which gives its message box the title
        // "Error DUXEL".
        if (!mensajes.isEmpty())
            muestra(mensajes.first().descripcion, true);
    } catch (const std::exception& e) {
        // A qbx::Error already holds its text as a QString; the text of other exceptions is
        // decoded from the local 8-bit encoding.
        const auto* error = dynamic_cast<const qbx::Error*>(&e);
        muestra(error ? error->message() : QString::fromLocal8Bit(e.what()));
    }
    return r;
}

} // namespace qbx::servicio

using namespace qbx::servicio;

TfrmUsrPass::TfrmUsrPass(QWidget* AOwner, IAlmacenClientes* AClientes) : QDialog(AOwner), FClientes(AClientes) {
    setWindowTitle(QStringLiteral("Ingrese Usuario y Clave "));
    setObjectName(QStringLiteral("frmUsrPass"));

    auto titulo = [](const QString& texto) {
        auto* l = new QLabel(texto);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    auto clave = [] {
        auto* e = new QLineEdit;
        e->setMaxLength(20);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };

    PanelQorva = new QFrame(this);
    PanelQorva->setFixedHeight(83);
    edUserIdQorvix = new QLineEdit;
    edUserIdQorvix->setReadOnly(true);
    // Tab passes over this read-only field, but a click still reaches it, for example to copy the
    // number.
    edUserIdQorvix->setFocusPolicy(Qt::ClickFocus);
    edUserIdQorvix->setMaxLength(8);
    edUserIdQorvix->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), this));
    edClaveQorvix = clave();
    auto* formaQ = new QFormLayout;
    formaQ->addRow(QStringLiteral("Usuario:"), edUserIdQorvix);
    formaQ->addRow(QStringLiteral("Contraseña:"), edClaveQorvix);
    auto* capaQ = new QVBoxLayout(PanelQorva);
    capaQ->addWidget(titulo(QStringLiteral("QORVA")));
    capaQ->addLayout(formaQ);

    PanelDuxel = new QFrame(this);
    lblTituloDuxel = titulo(QStringLiteral("DUXEL"));
    edUserIdDuxel = new QLineEdit;
    edUserIdDuxel->setReadOnly(true);
    edUserIdDuxel->setMaxLength(8);
    // The pattern leaves the number of digits open, so the maximum length alone limits it. That
    // length is also what tells the two modes apart.
    edUserIdDuxel->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));
    edClaveDuxel = clave();
    lblUsuarioDuxel = new QLabel(QStringLiteral("Usuario:"));
    lblClaveDuxel = new QLabel(QStringLiteral("Contraseña:"));
    auto* formaD = new QFormLayout;
    formaD->addRow(lblUsuarioDuxel, edUserIdDuxel);
    formaD->addRow(lblClaveDuxel, edClaveDuxel);
    auto* capaD = new QVBoxLayout(PanelDuxel);
    capaD->addWidget(lblTituloDuxel);
    capaD->addLayout(formaD);

    auto* panel4 = new QFrame(this);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFixedHeight(44);
    panel4->setAutoFillBackground(true);
    QPalette blanco = panel4->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    panel4->setPalette(blanco);
    // The click on "Aceptar" must not close the dialog by itself, because the login has yet to
    // succeed; btnAceptarClick handles it.
    const qbx::dialogos::TBotonesDialogo aceptarCancelar =
        qbx::dialogos::CreaBotonesAceptarCancelar(this, qbx::dialogos::AlAceptar::LoDecideDialogo);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnAceptar->setEnabled(false);
    scActivityIndicator1 = new QProgressBar;
    // Equal limits turn the bar into a moving busy indicator, as the length of a login is not
    // known.
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    scActivityIndicator1->setFixedWidth(40);
    scActivityIndicator1->hide();
    auto* capa4 = new QHBoxLayout(panel4);
    capa4->addWidget(scActivityIndicator1);
    capa4->addWidget(aceptarCancelar.Caja);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(PanelQorva);
    capa->addWidget(PanelDuxel, 1);
    capa->addWidget(panel4);
    resize(283, 223);

    // Connected before FormCreate fills the fields, so the stored values already bring the accept
    // button up to date.
    for (QLineEdit* e : {edUserIdQorvix, edClaveQorvix, edUserIdDuxel, edClaveDuxel})
        connect(e, &QLineEdit::textChanged, this, &TfrmUsrPass::edClaveDuxelChange);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmUsrPass::btnAceptarClick);
    FormCreate();
}

TfrmUsrPass::~TfrmUsrPass() = default;

void TfrmUsrPass::FormCreate() {
    setParaPedirWeb(false);
    TdmGlobales& g = *dmGlobales;
    if (g.UserId != 0) {
        // A temporary user takes precedence over the current one and is used once. The stored
        // password is filled in only if both are the same user: with UserId 1234 and a temporary
        // 5678, the field shows 5678 and the password stays empty. Empty or non-numeric text
        // converts to 0 and counts as none.
        const int temporal = g.TempIdDuxel.toInt();
        if (temporal != 0) {
            edUserIdDuxel->setText(QString::number(temporal));
            edClaveDuxel->setText(temporal == g.UserId ? g.PassDuxel : QString());
            g.TempIdDuxel.clear();
        } else {
            edUserIdDuxel->setText(QString::number(g.UserId));
            edClaveDuxel->setText(g.PassDuxel);
        }
    } else {
        edUserIdDuxel->clear();
    }
    if (g.UserIdQorvix != 0) {
        edUserIdQorvix->setText(QString::number(g.UserIdQorvix));
        edClaveQorvix->setText(g.PassQorvix);
    } else {
        edUserIdQorvix->clear();
    }
    g.ResetPassCount();
}

void TfrmUsrPass::setParaPedirWeb(bool value) {
    FParaPedirWeb = value;
    edClaveDuxelChange();
}

void TfrmUsrPass::LogInSoloQORVA() {
    PanelDuxel->hide();
    // When this is called before the first show, the height is provisional, as FormShow works it
    // out again.
    resize(width(), 164);
    edClaveDuxelChange();
}

bool TfrmUsrPass::ModoAduana() const {
    // isHidden reports whether the field itself was hidden, not whether it can be seen. Hiding
    // only PanelDuxel therefore leaves the mode as it was.
    return !edUserIdDuxel->isHidden() && edUserIdDuxel->maxLength() != 14;
}

bool TfrmUsrPass::ModoImportador() const {
    return !edUserIdDuxel->isHidden() && edUserIdDuxel->maxLength() == 14;
}

void TfrmUsrPass::edClaveDuxelChange() {
    if (!btnAceptar)
        return;
    const bool cuenta = edUserIdQorvix->text().toInt() > 0 && !edClaveQorvix->text().trimmed().isEmpty();
    if (!edUserIdDuxel->isHidden()) {
        const QString usuario = edUserIdDuxel->text().trimmed();
        // A user of 14 characters needs a key as well, while a shorter one may go without: five
        // digits and an empty key enable the button, 14 digits and an empty key do not. The QORVA
        // account and password are required in both cases.
        btnAceptar->setEnabled(!usuario.isEmpty() && cuenta &&
                               !(edUserIdDuxel->text().size() == 14 && edClaveDuxel->text().trimmed().isEmpty()));
    } else {
        btnAceptar->setEnabled(cuenta);
    }
}

void TfrmUsrPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the focus and sets the height; later ones keep what the clerk
    // has.
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

void TfrmUsrPass::FormShow() {
    auto usable = [](QLineEdit* e) { return !e->isHidden() && e->isEnabled(); };
    // The focus goes to the first value still missing, from top to bottom. When nothing is missing
    // it lands on the accept button, so Enter is enough to log in.
    if (edUserIdQorvix->text().trimmed().isEmpty())
        edUserIdQorvix->setFocus();
    else if (edClaveQorvix->text().isEmpty())
        edClaveQorvix->setFocus();
    else if (edUserIdDuxel->text().trimmed().isEmpty() && usable(edUserIdDuxel))
        edUserIdDuxel->setFocus();
    else if (edClaveDuxel->text().isEmpty() && usable(edClaveDuxel) && !PanelDuxel->isHidden())
        edClaveDuxel->setFocus();
    else if (btnAceptar->isEnabled())
        btnAceptar->setFocus();
    // The QORVA panel is 83 high, so the sum is 83 + 44 + 12 = 139. With the second panel it is
    // 223, the height the constructor sets.
    int alto = PanelQorva->height() + 44 + 12;
    if (!PanelDuxel->isHidden())
        alto += 84;
    resize(width(), alto);
}

void TfrmUsrPass::btnAceptarClick() {
    if (FEnLogIn)
        return;
    TdmGlobales& g = *dmGlobales;
    const int cuenta = edUserIdQorvix->text().toInt();
    const QString usuarioDuxel = edUserIdDuxel->text();
    // Compares the fields with the globals, so it has to come before the assignments below, after
    // which no difference would be left. A change of account, user or password drops the token and
    // makes the login request a new one.
    bool olvida = g.UserId == 0 || cuenta != g.UserIdQorvix || edClaveQorvix->text() != g.PassQorvix;
    // An empty user field is not a change of user, but a different password is a change even then.
    if (ModoAduana() &&
        ((!usuarioDuxel.isEmpty() && usuarioDuxel.toInt() != g.UserId) || edClaveDuxel->text() != g.PassDuxel))
        olvida = true;
    if (olvida)
        g.setvToken(QString());

    // Each mode writes its own globals: an importer's number and key go to the PECH fields and
    // leave the customs user and password untouched. A blank customs user keeps the stored one.
    if (ModoAduana()) {
        g.PassDuxel = edClaveDuxel->text().trimmed();
        if (!usuarioDuxel.trimmed().isEmpty() && usuarioDuxel.trimmed().toInt() != g.UserId)
            g.UserId = usuarioDuxel.trimmed().toInt();
    } else if (ModoImportador()) {
        g.PECHClave = edClaveDuxel->text().trimmed();
        g.PECHUserId = usuarioDuxel;
    }
    g.PassQorvix = edClaveQorvix->text().trimmed();
    if (cuenta != g.UserIdQorvix)
        g.UserIdQorvix = cuenta;
    // Comes last because the login task reads the credentials from the globals.
    HaceLogIn();
}

void TfrmUsrPass::HaceLogIn() {
    FEnLogIn = true;
    scActivityIndicator1->show();
    btnAceptar->setEnabled(false);
    btnCancelar->setEnabled(false);
    edClaveQorvix->setEnabled(false);
    edClaveDuxel->setEnabled(false);

    // The hidden user field means that no key check is made. In importer mode with the panel
    // hidden there is no importer key to enter, so the customs check takes its place.
    TVerificacionClave verificacion = TVerificacionClave::Ninguna;
    if (ModoAduana())
        verificacion = TVerificacionClave::Duxel;
    else if (ModoImportador())
        verificacion = PanelDuxel->isHidden() ? TVerificacionClave::Duxel : TVerificacionClave::Pech;
    // Widgets may be used only on the UI thread, so the task gets copies of the texts.
    const QString rtn = edUserIdDuxel->text().trimmed();
    const QString clave = edClaveDuxel->text().trimmed();

    // The task does not touch the dialog. It passes this guarded pointer to a function queued on
    // qApp, which does not depend on the dialog. The pointer is tested on the thread that also
    // destroys the dialog, so it cannot turn null between the test and the call.
    QPointer<TfrmUsrPass> dialogo(this);
    // Captured as a plain pointer, so the globals have to outlive the task.
    TdmGlobales* g = dmGlobales;
    QThreadPool::globalInstance()->start([dialogo, g, verificacion, rtn, clave] {
        const TResultadoLogIn resultado = LogInServicio(*g, verificacion, rtn, clave);
        // The last step runs on the UI thread, and only while the dialog exists.
        QMetaObject::invokeMethod(
            qApp,
            [dialogo, resultado, rtn] {
                if (dialogo)
                    dialogo->TerminaLogIn(resultado, rtn);
            },
            Qt::QueuedConnection);
    });
}

void TfrmUsrPass::TerminaLogIn(const TResultadoLogIn& resultado, const QString& rtn) {
    scActivityIndicator1->hide();
    // FEnLogIn is still true while these messages are open, so the dialog beneath them can neither
    // close nor start another login.
    for (const TMensajeLogIn& m : resultado.Mensajes)
        qbx::MuestraError(m.texto, m.aduana ? QStringLiteral("Error DUXEL") : QStringLiteral("Error QORVA"), this);
    // A store given to the constructor goes before the shared one. If both are null, the wrong key
    // is reported but not marked.
    IAlmacenClientes* clientes = FClientes ? FClientes : Clientes();
    if (resultado.ClaveImportadorErronea && clientes) {
        // The stored key is marked as wrong, so the next prompt asks for it.
        if (std::optional<TDatosCliente> cliente = clientes->BuscaDatosCliente(rtn)) {
            cliente->Clave = QStringLiteral("-1");
            clientes->AgregaDatosCliente(*cliente);
        }
    }
    // Has to be cleared on both paths: a failed login must leave a dialog that can be closed and
    // tried again.
    FEnLogIn = false;
    if (resultado.Codigo == 0) {
        accept();
        return;
    }
    btnAceptar->setEnabled(true);
    btnCancelar->setEnabled(true);
    edClaveQorvix->setEnabled(true);
    edClaveDuxel->setEnabled(true);
    // The fields are enabled first because a disabled widget does not take the focus. Code 2 moves
    // it to the second password only if that panel is shown.
    if (resultado.Codigo == 1)
        edClaveQorvix->setFocus();
    else if (resultado.Codigo == 2 && !PanelDuxel->isHidden())
        edClaveDuxel->setFocus();
}

void TfrmUsrPass::reject() {
    if (FEnLogIn)
        return; // the login task is running: the dialog stays until it ends
    QDialog::reject();
}

void TfrmUsrPass::closeEvent(QCloseEvent* event) {
    // Covers the close box; reject covers Escape, and the Cancel button is disabled during the
    // login.
    if (FEnLogIn) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
