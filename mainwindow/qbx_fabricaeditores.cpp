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

void TFabricaEditores::AbreDeclaracionImportada(QWidget*, const TDatDec&) {}
void TFabricaEditores::AbreFAUCAImportada(QWidget*, const TDatDec&) {}
void TFabricaEditores::AbreDecValImportada(QWidget*, const TDecVal&) {}
IFabricaEditores::TManifiestoGuardado TFabricaEditores::AbreManifiestoImportado(QWidget*, const TDatMan&,
                                                                                const QString&,
                                                                                const std::optional<TRegistroMan>&,
                                                                                const std::optional<TRegistroMan>&) {
    return {};
}
std::optional<QString> TFabricaEditores::EligeTipoDeclaracion(QWidget*) {
    return std::nullopt;
}
std::optional<TDatMan> TFabricaEditores::EligeTitulos(QWidget*, const TDatMan&, const TDefDatMan&, const QString&,
                                                      bool) {
    return std::nullopt;
}
std::optional<TDatMan> TFabricaEditores::ImportaManifiestoExcel(QWidget*, const QString&) {
    return std::nullopt;
}

} // namespace qbx::ventana
