/*
 * Runs the frame that a title's child editors share: it builds the toolbar and an empty body, sets
 * caption and flags by mode, and turns a close into one result. The save button and Escape go
 * through guarda, which raises the confirmed flag and calls reject; QDialog's reject leads to
 * done, where FTipo, FModified and FCloseConfirmed decide between accepting, rejecting and asking.
 * A subclass has to set FTipo and the manifest key before it calls aplicaModo, which reads all
 * three.
 */
#include "qbx_dialogohijoman.h"

#include "frm_Historico.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_reglastitulo.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// Both buttons come back through the reference arguments but belong to the toolbar, so the caller
// connects them and does not delete them.
QToolBar* CreaBarraGuardarHistorico(QWidget* padre, QToolButton*& btnAceptar, QToolButton*& btnHistorico) {
    auto* barra = new QToolBar(padre);
    btnAceptar = new QToolButton(barra);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setText(QStringLiteral("Guardar"));
    btnHistorico = new QToolButton(barra);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    btnHistorico->setText(QStringLiteral("Histórico"));
    btnHistorico->setToolTip(QStringLiteral("Histórico de manifiesto"));
    barra->addWidget(btnAceptar);
    barra->addWidget(btnHistorico);
    return barra;
}

TDialogoHijoMan::TDialogoHijoMan(QWidget* AOwner, TdmPluvexDat& ADat, const QString& APregunta,
                                 QMessageBox::Icon AIcono)
    : QDialog(AOwner), FDat(ADat), FPregunta(APregunta), FIcono(AIcono) {
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(CreaBarraGuardarHistorico(this, btnAceptar, btnHistorico));
    cuerpo = new QVBoxLayout;
    raiz->addLayout(cuerpo);
    connect(btnAceptar, &QToolButton::clicked, this, &TDialogoHijoMan::guarda);
    connect(btnHistorico, &QToolButton::clicked, this, &TDialogoHijoMan::muestraHistorico);
    qbx::dialogos::AplicaAspecto(this, true);
}

void TDialogoHijoMan::aplicaModo(const QString& ANuevo, const QString& AModifica, const QString& AConsulta,
                                 const QString& ANuevoHint, const QString& AModificaHint, const QString& AOtroCaption) {
    // Both halves of the key are needed: 2024/0 disables the history just as 0/0 does.
    if (FAnioId == 0 || FNroId == 0)
        btnHistorico->setEnabled(false);
    switch (FTipo) {
    case 1:
        setWindowTitle(ANuevo);
        btnAceptar->setToolTip(ANuevoHint);
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        // A new record counts as changed from the start, so closing it untouched still asks.
        FModified = true;
        break;
    case 2:
        setWindowTitle(AModifica);
        btnAceptar->setToolTip(AModificaHint);
        FModified = false;
        break;
    case 3:
        setWindowTitle(AConsulta);
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta"));
        FModified = false;
        break;
    default:
        if (!AOtroCaption.isEmpty())
            setWindowTitle(AOtroCaption);
        btnAceptar->setToolTip(QStringLiteral("Guardar Titulo"));
        break;
    }
}

void TDialogoHijoMan::marcaCambio() {
    // While FCargando is set, filling the fields from code does not count as an edit.
    if (!FCargando && FTipo != 3)
        FModified = true;
}

void TDialogoHijoMan::guarda() {
    FCloseConfirmed = true;
    reject(); // the close protocol decides the result
}

void TDialogoHijoMan::muestraHistorico() {
    TfrmHistorico historico(this, FDat, FAnioId, FNroId, 1);
    historico.exec();
}

// The incoming code is ignored, so accept and reject end in the same decision; the outcome comes
// from the flags alone.
void TDialogoHijoMan::done(int) {
    if (FCerrando)
        return;
    using qbx::titulo::TCierre;
    int resultado = QDialog::Rejected;
    switch (qbx::titulo::DecideCierre(FTipo, FModified, FCloseConfirmed, false)) {
    case TCierre::Cancela:
        break;
    case TCierre::Acepta:
    // This dialog has no separate checking step, so both answers simply accept.
    case TCierre::Verifica:
        resultado = QDialog::Accepted;
        break;
    case TCierre::Pregunta: {
        const auto r = qbx::Pregunta(FPregunta, windowTitle(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                     FIcono, this);
        if (r == QMessageBox::Yes)
            resultado = QDialog::Accepted;
        else if (r != QMessageBox::No)
            return; // Cancel keeps the dialog open
        break;
    }
    }
    // Set only around the base call: closing the window can come back into done, and the guard at
    // the top ends that nested call before it decides or asks again.
    FCerrando = true;
    QDialog::done(resultado);
    FCerrando = false;
}

void TDialogoHijoMan::keyPressEvent(QKeyEvent* event) {
    // An open drop-down takes Escape itself, so here it always means "save".
    if (event->key() == Qt::Key_Escape) {
        guarda();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogoHijoMan::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Clearing the minimized bit raises another state change, but by then the bit is off and
        // the condition fails, so this does not loop.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        if (QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr)
            principal->showMinimized();
    }
}
