/*
 * Gathers error rows in a two-column tree and turns them into plain text, mail links or marks on
 * the editor that raised them. Rows enter through AddError, directly or from CargaErrores, and
 * each row holds its own TErrorListItem, which the other methods read back through itemDeFila or
 * Errores(). The transaction date decides whether the transaction is mentioned at all, in the
 * panel, the text and the mail. Double-clicking a row tied to a control ends the dialog with
 * accept(), after which the caller can ask GetSelectedControl where to go.
 */
#include "frm_Errores.h"

#include "IDuxelWS.h"
#include "frm_MsjError.h"
#include "frm_TxtLicencia.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::errores {

namespace {

const QString kAsunto = QStringLiteral("?subject=Error al consumir Servicio Web DUXEL para terceros");
// The encoded break is a new line inside the mail body; kLinea below is a raw one that only
// separates the pieces the link or text is joined from.
const QString kSaltoUrl = QStringLiteral("%0D%0A");
const QString kLinea = QStringLiteral("\r\n");

// Encodes the value as UTF-8 and escapes everything but letters, digits and "-", ".", "_", "~":
// "A&B 5%" becomes "A%26B%205%25".
QString cifra(const QString& valor) {
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

} // namespace

QString TextoTransaccion(const QString& FechaTrans, const QString& NroTrans) {
    return QStringLiteral("  Fecha:") + FechaTrans + QStringLiteral(" - Transacción:") + NroTrans;
}

// Without a date the transaction number is left out too, and no rows then give an empty text. A
// row with an empty Campo still gets the joining space before its Texto.
QString TextoErrores(const QList<TErrorListItem>& Errores, const QString& FechaTrans, const QString& NroTrans) {
    QStringList lineas;
    if (!FechaTrans.isEmpty())
        lineas << TextoTransaccion(FechaTrans, NroTrans).trimmed();
    for (const TErrorListItem& error : Errores)
        lineas << error.Campo + QLatin1Char(' ') + error.Texto;
    return lineas.join(kLinea);
}

// Only the inserted values go through cifra. The fixed sentences already carry "%0D%0A", so
// encoding the finished link would turn each break into "%250D%250A" and print it as text. The two
// addresses are inserted as they come, joined by ";".
QString EnlaceInforme(const QString& CorreoAduana, const QString& CorreoFabricante, const QString& Ahora,
                      const QList<TErrorListItem>& Errores, const QString& FechaTrans, const QString& NroTrans) {
    QStringList cuerpo;
    cuerpo << QStringLiteral("Estimados Señores:%0D%0A%0D%0A");
    cuerpo << QStringLiteral("El motivo del presente correo es para informarles que el día y hora ") + cifra(Ahora) +
                  QStringLiteral(", el servicio web DUXEL para terceros presenta los siguientes errores:") + kSaltoUrl;
    // The date alone decides: a number without a date does not reach the mail.
    if (!FechaTrans.isEmpty()) {
        cuerpo << QStringLiteral("*** %0D%0A");
        cuerpo << QStringLiteral("Fecha:") + cifra(FechaTrans) + kSaltoUrl;
        cuerpo << QStringLiteral("Transacción:") + cifra(NroTrans) + kSaltoUrl;
        cuerpo << QStringLiteral("*** %0D%0A");
    }
    // A row with Campo "C10" and Texto "a#b" becomes "C10 - a%23b%0D%0A"; unescaped, the "#" would
    // start the URL's fragment and end the body there.
    for (const TErrorListItem& error : Errores)
        cuerpo << cifra(error.Campo) + QStringLiteral(" - ") + cifra(error.Texto) + kSaltoUrl;
    cuerpo << QStringLiteral("%0D%0A%0D%0AAgradeciendo de antemano su atención.%0D%0AAtte.%0D%0A%0D%0A");

    QString enlace = QStringLiteral("mailto:") + CorreoAduana + QLatin1Char(';') + CorreoFabricante + kAsunto +
                     QStringLiteral("&body=");
    for (const QString& linea : cuerpo)
        enlace += linea + kLinea;
    return enlace + kSaltoUrl;
}

// The single-message form has no transaction block. The message is trimmed before it is encoded,
// since afterwards its outer line breaks would be "%0A" text that trimmed() does not remove.
QString EnlaceInformeMensaje(const QString& CorreoFabricante, const QString& Ahora, const QString& Mensaje) {
    const QStringList cuerpo{
        QStringLiteral("Estimados Señores:%0D%0A"),
        QStringLiteral("El motivo del presente correo es para informarles que el día y hora ") + cifra(Ahora) +
            QStringLiteral(", el servicio web DUXEL para terceros presenta el siguiente error:") + kSaltoUrl,
        cifra(Mensaje.trimmed()),
    };
    QString enlace = QStringLiteral("mailto:") + CorreoFabricante + kAsunto + QStringLiteral("&body=");
    for (const QString& linea : cuerpo)
        enlace += linea + kLinea;
    return enlace + QStringLiteral("%0D%0A%0D%0A");
}

} // namespace qbx::errores

namespace {

// A row of the list owns its error.
class FilaError : public QTreeWidgetItem {
public:
    // The texts are taken from m_error because the parameter has already been moved from. They are
    // set once and the error is only handed out as const, so columns and error stay in step.
    explicit FilaError(TErrorListItem error) : m_error(std::move(error)) {
        setText(0, m_error.Campo);
        setText(1, m_error.Texto);
    }
    const TErrorListItem& error() const { return m_error; }

private:
    TErrorListItem m_error;
};

// Page containers are told apart because disabling, enabling or hinting them affects whole pages:
// Qt shows a parent's tooltip over children that have none of their own.
bool esPaginador(const QWidget* control) {
    return qobject_cast<const QTabWidget*>(control) || qobject_cast<const QStackedWidget*>(control);
}

// Tests base classes, so date editors and number boxes count through QAbstractSpinBox. QTextEdit
// and QPlainTextEdit are both named because neither derives from the other.
bool esControlDeDatos(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QTextEdit*>(control) ||
           qobject_cast<const QPlainTextEdit*>(control);
}

} // namespace

// The declaration may be null. It is only stored here and read when "Informar" is pressed, so it
// has to stay alive until then.
TfrmErrores::TfrmErrores(QWidget* AOwner, const TDatDec* ADatDec) : QDialog(AOwner), FDatDec(ADatDec) {
    setWindowTitle(QStringLiteral("Errores en Documento"));

    Panel1 = new QWidget(this);
    lblTransaccion = new QLabel(Panel1);
    auto* capaPanel = new QHBoxLayout(Panel1);
    capaPanel->setContentsMargins(0, 0, 0, 0);
    capaPanel->addWidget(lblTransaccion);

    lvErrores = new QTreeWidget(this);
    lvErrores->setColumnCount(2);
    lvErrores->setHeaderLabels({QStringLiteral("Campo/Código"), QStringLiteral("Descripción del Error")});
    lvErrores->setColumnWidth(0, 130);
    lvErrores->setColumnWidth(1, 350);
    lvErrores->setRootIsDecorated(false);
    lvErrores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvErrores->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvErrores->setSelectionMode(QAbstractItemView::SingleSelection);
    lvErrores->setAlternatingRowColors(true);
    lvErrores->setMinimumSize(500, 220);

    btnVerTexto = new QPushButton(QStringLiteral("Ver texto"), this);
    btnInformar = new QPushButton(QStringLiteral("Informar"), this);
    btnInformar->setToolTip(QStringLiteral("Cerrar ventana"));
    btnInformar->setVisible(FDatDec != nullptr);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setToolTip(QStringLiteral("Cerrar ventana"));
    btnCerrar->setDefault(true);
    // Push buttons in a dialog are auto-default, so a focused one would take over Enter. Switching
    // that off here leaves Enter with "Cerrar".
    btnVerTexto->setAutoDefault(false);
    btnInformar->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnVerTexto);
    botones->addWidget(btnInformar);
    botones->addStretch();
    botones->addWidget(btnCerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Panel1);
    capa->addWidget(lvErrores);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);

    connect(lvErrores, &QTreeWidget::itemDoubleClicked, this, &TfrmErrores::lvErroresDblClick);
    connect(btnVerTexto, &QPushButton::clicked, this, &TfrmErrores::btnVerTextoClick);
    connect(btnInformar, &QPushButton::clicked, this, &TfrmErrores::btnInformarClick);
    // Closing gives Rejected; in this dialog accept() comes only from double-clicking a row with a
    // control, so the result tells the caller whether to jump to a field.
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmErrores::~TfrmErrores() = default;

// Replaces the stored transaction but appends to the rows already listed; call LimpiaErrores first
// for a fresh list. A null list still stores the transaction. The rows carry no control or label,
// so double-clicking one opens its detail.
void TfrmErrores::CargaErrores(const QList<TMensajeError>* AErrores, const QString& AFechahora,
                               const QString& ANroTrans) {
    FFechaTrans = AFechahora;
    FNroTrans = ANroTrans;
    if (!AErrores)
        return;
    for (const TMensajeError& mensaje : *AErrores) {
        QString texto = mensaje.descripcion;
        // A description "Valor inválido" with refAdicional "12" is listed as "Valor inválido(12)".
        if (!mensaje.refAdicional.isEmpty())
            texto += QLatin1Char('(') + mensaje.refAdicional + QLatin1Char(')');
        AddError(mensaje.codError, texto);
    }
}

// Also appends. An empty line becomes a row as well, and counts for HayErrores.
void TfrmErrores::CargaErrores(const QStringList& AErrores, const QString& AFechahora, const QString& ANroTrans) {
    FFechaTrans = AFechahora;
    FNroTrans = ANroTrans;
    for (const QString& linea : AErrores)
        AddError(QString(), linea);
}

// The braces fill TErrorListItem in its own member order, control before label, the reverse of the
// parameters. The tree takes ownership of the new row.
void TfrmErrores::AddError(const QString& ACampo, const QString& ATexto, QLabel* ALabel, QWidget* AWinControl) {
    lvErrores->addTopLevelItem(new FilaError({ACampo, ATexto, AWinControl, ALabel}));
}

void TfrmErrores::LimpiaError(const QString& sError) {
    for (int i = 0; i < lvErrores->topLevelItemCount(); ++i) {
        const TErrorListItem* error = itemDeFila(lvErrores->topLevelItem(i));
        if (error && error->Campo.compare(sError, Qt::CaseInsensitive) == 0) {
            // takeTopLevelItem hands the row back to the caller, hence the delete. It also shifts
            // the later indexes and leaves "error" dangling, so the loop has to end here.
            delete lvErrores->takeTopLevelItem(i);
            return;
        }
    }
}

// Deletes the rows and with them the links to the editor. To undo marks, call
// ReseteaResaltaErrores before this, since it finds the controls and labels through the rows.
void TfrmErrores::LimpiaErrores() {
    lvErrores->clear();
}

bool TfrmErrores::HayErrores() const {
    return lvErrores->topLevelItemCount() > 0;
}

// Accepts null, as the tree returns for an empty list or no current row, and answers null. The
// pointer lasts only as long as the row.
const TErrorListItem* TfrmErrores::itemDeFila(const QTreeWidgetItem* fila) const {
    const auto* propia = dynamic_cast<const FilaError*>(fila);
    return propia ? &propia->error() : nullptr;
}

// Returns copies in list order. Their QPointers still turn null by themselves when the editor's
// widgets are destroyed.
QList<TErrorListItem> TfrmErrores::Errores() const {
    QList<TErrorListItem> errores;
    for (int i = 0; i < lvErrores->topLevelItemCount(); ++i) {
        if (const TErrorListItem* error = itemDeFila(lvErrores->topLevelItem(i)))
            errores << *error;
    }
    return errores;
}

// Looks at the first row only: null when the list is empty, when that row has no control or when
// the control is gone, even if later rows have one.
QWidget* TfrmErrores::ObtienePrimerControl() const {
    const TErrorListItem* error = itemDeFila(lvErrores->topLevelItem(0));
    return error ? error->Control.data() : nullptr;
}

QWidget* TfrmErrores::GetSelectedControl() const {
    const TErrorListItem* error = itemDeFila(lvErrores->currentItem());
    return error ? error->Control.data() : nullptr;
}

// Rows whose control is missing or destroyed are skipped together with their label. When several
// rows share a control, the tooltip of the last one stays.
bool TfrmErrores::ResaltaErrores() {
    bool hayControl = false;
    const QColor ventana = QGuiApplication::palette().color(QPalette::Base);
    for (const TErrorListItem& error : Errores()) {
        QWidget* control = error.Control.data();
        if (!control)
            continue;
        hayControl = true;
        if (!esPaginador(control)) {
            control->setEnabled(true);
            control->setToolTip(error.Texto);
        }
        // Only the Base role changes, to the application's own input background; the rest of the
        // control's palette is kept.
        if (esControlDeDatos(control)) {
            QPalette paleta = control->palette();
            paleta.setColor(QPalette::Base, ventana);
            control->setPalette(paleta);
        }
        if (error.DescLabel)
            qbx::dialogos::ColoreaAviso(error.DescLabel);
    }
    // Set even when no row had a control; the return value is what tells that.
    FErroresResaltados = true;
    return hayControl;
}

// Works on the rows listed now. Tooltips become empty rather than returning to an earlier text,
// and the enabled state and Base colour remain as ResaltaErrores left them.
void TfrmErrores::ReseteaResaltaErrores() {
    for (const TErrorListItem& error : Errores()) {
        if (error.DescLabel)
            qbx::dialogos::ColoreaEtiqueta(error.DescLabel);
        QWidget* control = error.Control.data();
        if (control && !esPaginador(control))
            control->setToolTip(QString());
    }
    FErroresResaltados = false;
}

// Transaction and rows are loaded after construction, so panel and title are settled on each show:
// three rows give "Errores en Documento(3)". Rows added while the dialog is open are not counted
// until it is shown again.
void TfrmErrores::showEvent(QShowEvent* event) {
    if (!FFechaTrans.isEmpty()) {
        lblTransaccion->setText(qbx::errores::TextoTransaccion(FFechaTrans, FNroTrans));
        Panel1->show();
    } else {
        Panel1->hide();
    }
    setWindowTitle(QStringLiteral("Errores en Documento(%1)").arg(lvErrores->topLevelItemCount()));
    QDialog::showEvent(event);
    btnCerrar->setFocus();
}

void TfrmErrores::lvErroresDblClick(QTreeWidgetItem* fila) {
    const TErrorListItem* error = itemDeFila(fila);
    if (!error)
        return;
    if (error->Control) {
        // Makes the row current before closing, because GetSelectedControl reads the current row,
        // and this public slot may be called without a real click.
        lvErrores->setCurrentItem(fila);
        accept();
        return;
    }
    // No control to go to, so the full message opens instead, under the transaction line when
    // there is a date.
    TfrmMsjError detalle(this);
    QString texto = error->Texto;
    if (!FFechaTrans.isEmpty())
        texto = qbx::errores::TextoTransaccion(FFechaTrans, FNroTrans) + QLatin1Char('\n') + texto;
    detalle.memError->setPlainText(texto);
    detalle.exec();
}

void TfrmErrores::btnVerTextoClick() {
    TfrmTxtLicencia visor(this);
    visor.setWindowTitle(QStringLiteral("Errores"));
    visor.setTexto(qbx::errores::TextoErrores(Errores(), FFechaTrans, FNroTrans));
    visor.exec();
}

void TfrmErrores::btnInformarClick() {
    // Hiding the button is not enough, as the slot is public and the pointer is dereferenced
    // below.
    if (!FDatDec)
        return;
    qbx::dialogos::ISoporteDialogos& soporte = qbx::dialogos::Soporte();
    const QString ahora = qbx::FormateaFechaHora(qbx::fromQDateTime(QDateTime::currentDateTime()));
    const QString enlace = qbx::errores::EnlaceInforme(soporte.CorreoSoporteAduana(), soporte.CorreoSoporteFabricante(),
                                                       ahora, Errores(), FFechaTrans, FNroTrans);
    // The XML is written only for a declaration with a Caratula, and it reaches the clipboard
    // before the message below tells the clerk to paste it.
    if (FDatDec->Caratula) {
        // Nothing written leaves the clipboard as the clerk had it.
        const QString xml = qbx::dialogos::Documentos().GuardaDecXML(*FDatDec);
        QClipboard* portapapeles = QGuiApplication::clipboard();
        if (portapapeles && !xml.isEmpty())
            portapapeles->setText(xml);
    }
    qbx::MuestraInformacion(QStringLiteral("Adjunte al correo el archivo XML de la declaración(Puede usar Ctrl+V para "
                                           "pegar el texto XML al correo) y agregue cualquier información adicional "
                                           "que ayude a identificar la causa del problema."),
                            qbx::kTituloInformacion.toString(), this);
    // The fixed sentences contain bare spaces and accents; tolerant parsing encodes these and
    // keeps the escapes already present.
    soporte.AbreEnlace(QUrl(enlace, QUrl::TolerantMode));
}
