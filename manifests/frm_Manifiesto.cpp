#include "frm_Manifiesto.h"

#include <QtWidgets/QTreeWidget>

TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, const QString& ACodigoMan)
    : QDialog(AOwner), FModulos(AModulos), FCodigoMan(ACodigoMan) {}
TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan&, int ATipo, int AAnioId,
                               int ANroId, const QString& ACodigoMan)
    : QDialog(AOwner), FModulos(AModulos), FTipo(ATipo), FAnioId(AAnioId), FNroId(ANroId), FCodigoMan(ACodigoMan) {}
TfrmManifiesto::TfrmManifiesto(QWidget* AOwner, const TModulosManifiesto& AModulos, TDatMan&, int ATipo, int AAnioId,
                               int ANroId, const QString& ACodigoMan, const TRegistroMan*, const TRegistroMan*)
    : QDialog(AOwner), FModulos(AModulos), FTipo(ATipo), FAnioId(AAnioId), FNroId(ANroId), FCodigoMan(ACodigoMan) {}
TfrmManifiesto::~TfrmManifiesto() {}
std::optional<TDatMan> TfrmManifiesto::ObtieneDatMan() {
    return std::nullopt;
}
void TfrmManifiesto::SetSaved(bool ASaved) {
    FSaved = ASaved;
}
void TfrmManifiesto::CalculaTotales() {}
void TfrmManifiesto::ActualizaCaptions() {}
void TfrmManifiesto::CargaDatMan(TDatMan&) {}
bool TfrmManifiesto::VerificaCaratula() {
    return true;
}
bool TfrmManifiesto::Salvar(bool) {
    return false;
}
QString TfrmManifiesto::TextoTotales(const QList<const TTitulo*>&) {
    return {};
}
TTitulo* TfrmManifiesto::TituloDeFila(QTreeWidgetItem* AFila) {
    auto* f = dynamic_cast<TItemTitulo*>(AFila);
    return f ? &f->Titulo : nullptr;
}
QList<const TTitulo*> TfrmManifiesto::TitulosLista() const {
    return {};
}
void TfrmManifiesto::EscribeFilaTitulo(QTreeWidgetItem*) {}
void TfrmManifiesto::LlenaTitulos(QList<TTitulo>&) {}
TItemTitulo* TfrmManifiesto::AgregaFilaTitulo(TTitulo) {
    return nullptr;
}
QString TfrmManifiesto::TextoImagenes(const TDocumento&) {
    return {};
}
void TfrmManifiesto::btnAceptarClick() {}
void TfrmManifiesto::btnSalvarClick() {}
void TfrmManifiesto::btnHistoricoClick() {}
void TfrmManifiesto::btnBuscaRtnClick() {}
void TfrmManifiesto::edRTNExpImpChange() {}
void TfrmManifiesto::pcManifiestoChange(int) {}
void TfrmManifiesto::btnAgregarDatoCompClick() {}
void TfrmManifiesto::btnEliminarDatoCompClick() {}
void TfrmManifiesto::lvDatosCompDblClick(QTreeWidgetItem*) {}
void TfrmManifiesto::lvDatosCompSelectItem() {}
void TfrmManifiesto::popupDatosCompPopup() {}
void TfrmManifiesto::lvDocumentosDblClick(QTreeWidgetItem*) {}
void TfrmManifiesto::closeEvent(QCloseEvent* AEvent) {
    QDialog::closeEvent(AEvent);
}
void TfrmManifiesto::keyPressEvent(QKeyEvent* AEvent) {
    QDialog::keyPressEvent(AEvent);
}
bool TfrmManifiesto::eventFilter(QObject* AObjeto, QEvent* AEvento) {
    return QDialog::eventFilter(AObjeto, AEvento);
}
void TfrmManifiesto::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
}
void TfrmManifiesto::changeEvent(QEvent* AEvent) {
    QDialog::changeEvent(AEvent);
}
