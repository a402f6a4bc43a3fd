/*
 * Shows an error text that the caller places in memError and can turn it into a support message.
 * The button and a double click on the lower panel lead to the same slot, which builds a link from
 * the current time and the text and has it opened. Reporting leaves the dialog open.
 */
#include "frm_MsjError.h"

#include "frm_Errores.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"

#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmMsjError::TfrmMsjError(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Detalle Mensaje de Error"));
    auto* etiqueta = new QLabel(QStringLiteral("Mensaje de Error"), this);
    memError = new QPlainTextEdit(this);
    memError->setReadOnly(true);
    memError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    panelInferior = new QWidget(this);
    btnInformar = new QPushButton(QStringLiteral("Informar"), panelInferior);
    btnInformar->setToolTip(QStringLiteral("Cerrar ventana"));
    btnInformar->setAutoDefault(false);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), panelInferior);
    btnAceptar->setDefault(true);
    auto* botones = new QHBoxLayout(panelInferior);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(btnInformar);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    // The panel is a plain QWidget, so its double clicks are caught by a filter instead of a
    // subclass.
    panelInferior->installEventFilter(this);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(etiqueta);
    capa->addWidget(memError);
    capa->addWidget(panelInferior);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(480, 300);

    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnInformar, &QPushButton::clicked, this, &TfrmMsjError::btnInformarClick);
}

void TfrmMsjError::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the accept button, so the keyboard can dismiss the dialog at once and does not
    // start in the text.
    btnAceptar->setFocus();
}

// Escape ends the dialog with OK too: "Aceptar" is also its cancel button.
void TfrmMsjError::reject() {
    // QDialog also sends a window close through reject(), so that ends as accepted too.
    accept();
}

bool TfrmMsjError::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == panelInferior && evento->type() == QEvent::MouseButtonDblClick) {
        btnInformarClick();
        // Returning true ends the handling of the double click; other events go on to the base
        // class.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmMsjError::btnInformarClick() {
    const QString ahora = qbx::FormateaFechaHora(qbx::fromQDateTime(QDateTime::currentDateTime()));
    const QString enlace = qbx::errores::EnlaceInformeMensaje(qbx::dialogos::Soporte().CorreoSoporteFabricante(), ahora,
                                                              memError->toPlainText());
    // Tolerant mode lets QUrl correct minor encoding mistakes in the link rather than refuse it.
    qbx::dialogos::Soporte().AbreEnlace(QUrl(enlace, QUrl::TolerantMode));
}
