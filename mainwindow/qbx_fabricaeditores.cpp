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

// ---- document files ----

IFabricaEditores::TManifiestoGuardado TFabricaEditores::AbreManifiestoImportado(QWidget*, const TDatMan&,
                                                                                const QString&,
                                                                                const std::optional<TRegistroMan>&,
                                                                                const std::optional<TRegistroMan>&) {
    return {};
}
std::optional<QString> TFabricaEditores::EligeTipoDeclaracion(QWidget*) {
    return std::nullopt;
}
std::optional<IFabricaEditores::TTipoElegido> TFabricaEditores::EligeTipo(QWidget*, int) {
    return std::nullopt;
}
std::optional<TDatMan> TFabricaEditores::EligeTitulos(QWidget*, const TDatMan&, const TDefDatMan&, const QString&,
                                                      bool) {
    return std::nullopt;
}
std::optional<TDatMan> TFabricaEditores::ImportaManifiestoExcel(QWidget*, const QString&) {
    return std::nullopt;
}

// ---- print menus ----

void TFabricaEditores::AbreReporteImportaciones(QWidget*, const QString&) {}

} // namespace qbx::ventana
