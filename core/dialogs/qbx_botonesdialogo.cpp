/*
 * Builds the pieces dialogs use for their buttons: the Aceptar and Cancelar row, with a style of
 * its own that fixes the order, and single text-only tool buttons.
 */
#include "qbx_botonesdialogo.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace qbx::dialogos {

namespace {

// Asks the box for the order Aceptar, Cancelar whatever the desktop's style prefers; everything
// else is the style's.
class TOrdenAceptarCancelar : public QProxyStyle {
public:
    // Given the style's name, the proxy makes its own base instance. Given the application's style
    // object it would take ownership of it and delete it along with the box.
    TOrdenAceptarCancelar() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* widget,
                  QStyleHintReturn* retorno) const override {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, opcion, widget, retorno);
    }
};

} // namespace

// The pointers returned are borrowed: the box belongs to the dialog and the buttons to the box.
TBotonesDialogo CreaBotonesAceptarCancelar(QDialog* dialogo, AlAceptar alAceptar) {
    TBotonesDialogo b;
    b.Caja = new QDialogButtonBox(Qt::Horizontal, dialogo);
    auto* orden = new TOrdenAceptarCancelar;
    // setStyle does not take ownership, so the box is made the parent and deletes the style with
    // itself.
    orden->setParent(b.Caja);
    b.Caja->setStyle(orden);
    b.Aceptar = b.Caja->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    b.Aceptar->setObjectName(QStringLiteral("btnAceptar"));
    b.Aceptar->setDefault(true);
    b.Cancelar = b.Caja->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    b.Cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // With LoDecideDialogo nothing is connected to accepted; Cancelar still rejects.
    if (alAceptar == AlAceptar::Acepta)
        QObject::connect(b.Caja, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    QObject::connect(b.Caja, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    return b;
}

QToolButton* CreaBotonTexto(QWidget* padre, const char* nombre, const QString& texto, const QString& hint) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace qbx::dialogos
