#include "qbx_editoresdecvalor.h"

namespace qbx::decvalor {

void TEditoresDecValor::AbreDecValor(QWidget*, const TDecVal&, int) {}
bool TEditoresDecValor::ConfirmaEliminarDecValor(QWidget*, const TDecVal&, const QString&, const QString&) {
    return true;
}
void TEditoresDecValor::AbreAsociarDEVAS(QWidget*, int, int, const TDatDec&) {}
IEditoresDecValor::TDecValEditada TEditoresDecValor::NuevaDecValor(QWidget*, const QString&) {
    return {};
}
IEditoresDecValor::TDecValEditada TEditoresDecValor::ModificaDecValor(QWidget*, const TDecVal&) {
    return {};
}

} // namespace qbx::decvalor
