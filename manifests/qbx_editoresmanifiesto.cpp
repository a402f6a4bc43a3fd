#include "qbx_editoresmanifiesto.h"

#include "qbx_mensajes.h"

namespace qbx::manifiestos {

// ---- the list commands ----

void TEditoresManifiesto::AbreManifiesto(QWidget*, const TDatMan&, int, int, int, const QString&) {}
bool TEditoresManifiesto::ConfirmaEliminarManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return true;
}

// ---- the history's "Ver Datos" ----

void TEditoresManifiesto::MuestraManifiesto(QWidget*, const qbx::TDatManLeido&, int, int, int) {}

// ---- document files ----

IEditoresManifiesto::TManifiestoGuardado
TEditoresManifiesto::AbreManifiestoImportado(QWidget*, const TDatMan&, const QString&,
                                             const std::optional<TRegistroMan>&, const std::optional<TRegistroMan>&) {
    return {};
}
std::optional<TDatMan> TEditoresManifiesto::EligeTitulos(QWidget*, const TDatMan&, const TDefDatMan&, const QString&,
                                                         bool) {
    return std::nullopt;
}
std::optional<TDatMan> TEditoresManifiesto::ImportaManifiestoExcel(QWidget*, const QString&) {
    return std::nullopt;
}

// ---- customs queries ----

bool TEditoresManifiesto::ConfirmaPresentarManifiesto(QWidget* owner, const TDatMan&, int, int,
                                                      const QString& AMensaje) {
    return qbx::Confirma(AMensaje, qbx::kTituloConfirmar.toString(), owner);
}

// ---- manifest commands ----

IEditoresManifiesto::TManifiestoEditado TEditoresManifiesto::NuevoManifiesto(QWidget*, const QString&) {
    return {};
}
IEditoresManifiesto::TManifiestoEditado TEditoresManifiesto::EditaManifiesto(QWidget*, const TDatMan&, int, int, int,
                                                                             const QString&, bool) {
    return {};
}
bool TEditoresManifiesto::ConfirmaManifiesto(QWidget*, const TDatMan&, const QString&, const QString&) {
    return false;
}
std::optional<IEditoresManifiesto::TTituloEditado>
TEditoresManifiesto::EditaTitulo(QWidget*, int, int, const TTitulo*, const TDefDatMan&, const TOpcionesTitulo&) {
    return std::nullopt;
}
int TEditoresManifiesto::EligeTituloManifiesto(QWidget*, const QList<TTitulo>&, const QString&) {
    return -1;
}
bool TEditoresManifiesto::ConfirmaTitulo(QWidget*, const TTitulo&) {
    return false;
}
void TEditoresManifiesto::AbreManifiestoExcel(QWidget*) {}

} // namespace qbx::manifiestos
