#include "frm_Proveedor.h"

#include <QtWidgets/QTreeWidget>

namespace {

TfrmProveedor* gActual = nullptr;

} // namespace

TfrmProveedor::TfrmProveedor(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal,
                             const TProveedor* AProvedor, int ATipo)
    : QDialog(AOwner), FModulos(AModulos), FTipo(ATipo), FDecVal(ADecVal) {
    Q_UNUSED(AProvedor);
    FAnterior = gActual;
    gActual = this;
}

TfrmProveedor::~TfrmProveedor() {
    if (gActual == this)
        gActual = FAnterior;
}

TfrmProveedor* TfrmProveedor::Actual() {
    return gActual;
}

TProveedor TfrmProveedor::Provedor() const {
    return {};
}

void TfrmProveedor::SetCapturaProveedor() {}
void TfrmProveedor::MuestraPegarProv() {}

void TfrmProveedor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}
void TfrmProveedor::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
}
void TfrmProveedor::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}
void TfrmProveedor::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
}
