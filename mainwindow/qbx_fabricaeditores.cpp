#include "qbx_fabricaeditores.h"

namespace qbx::ventana {

void TFabricaEditores::AbreOpciones(QWidget*, QObject*, bool) {}
void TFabricaEditores::AbreAcercaDe(QWidget*) {}
void TFabricaEditores::BuscaActualizacion(QWidget*, bool) {}
void TFabricaEditores::DescargaCodigos(QWidget*) {}

void TFabricaEditores::MuestraDeclaracion(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::MuestraFAUCA(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::MuestraManifiesto(QWidget*, const qbx::TDatManLeido&, int, int, int) {}
void TFabricaEditores::ApartaPestanaDuxel() {}
void TFabricaEditores::RestauraPestanaDuxel() {}

// ---- the list commands ----

TItemListaDec* TFabricaEditores::AbreDeclaracion(QWidget*, const TDatDec&, int, int, int) {
    return nullptr;
}
void TFabricaEditores::AbreFAUCA(QWidget*, const TDatDec&, int, int, int) {}
void TFabricaEditores::AbreManifiesto(QWidget*, const TDatMan&, int, int, int, const QString&) {}
void TFabricaEditores::AbreDecValor(QWidget*, const TDecVal&, int) {}
bool TFabricaEditores::ConfirmaEliminarManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return true;
}
bool TFabricaEditores::ConfirmaEliminarDeclaracion(QWidget*, const TDatDec&, const QString&, const QString&) {
    return true;
}
bool TFabricaEditores::ConfirmaEliminarDecValor(QWidget*, const TDecVal&, const QString&, const QString&) {
    return true;
}

} // namespace qbx::ventana
