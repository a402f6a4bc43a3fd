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

} // namespace qbx::ventana
