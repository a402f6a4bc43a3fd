// TfrmDeclaracion: construction, modes and form states.

#include "frm_Declaracion.h"

#include <QtWidgets/QTabWidget>

// Opens a declaration by regime and import/export type. The controls are created first, and no
// record ids or mode are set here.
TfrmDeclaracion::TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp,
                                 const QString& ARegimen)
    : QDialog(AOwner), M(AModulos), FPestanas(std::make_unique<qbx::declaraciones::TPestanasDocumentosOcultas>()) {
    CreaControles();
    FRegimenDec = ARegimen;
    FTipoImpExp = ATipoImpExp;
}

// Opens a declaration under a given mode, with its year and number ids and its request id, all
// kept in fields once the controls exist.
TfrmDeclaracion::TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, TDatDec ADatDec, int ATipo, int AnioId,
                                 int NroId, const QString& IdSolicitud)
    : QDialog(AOwner), M(AModulos), FPestanas(std::make_unique<qbx::declaraciones::TPestanasDocumentosOcultas>()) {
    CreaControles();
    FTipo = ATipo;
    FAnioId = AnioId;
    FNroId = NroId;
    FIdSolicitud = IdSolicitud;
    Q_UNUSED(ADatDec);
}

// Defaulted here, where the type held by FPestanas is complete, as its unique_ptr needs for the
// deletion.
TfrmDeclaracion::~TfrmDeclaracion() = default;

// The form, the policy and the extra data each have their own flag; setting one leaves the other
// two unchanged.
void TfrmDeclaracion::SetSaved(bool AValue) {
    FSaved = AValue;
}
void TfrmDeclaracion::SetSavedPoliza(bool AValue) {
    FSavedPoliza = AValue;
}
void TfrmDeclaracion::SetSavedDatosExtra(bool AValue) {
    FSavedDatosExtra = AValue;
}
void TfrmDeclaracion::SetRTNExpImp(const QString&) {}
QString TfrmDeclaracion::RefExterno() const {
    return {};
}
void TfrmDeclaracion::OcultaHistorico() {}
void TfrmDeclaracion::DeshabilitaImpresion() {}
void TfrmDeclaracion::DeshabilitaValidarDEI() {}
void TfrmDeclaracion::DeshabilitaOpcionesExcel() {}
void TfrmDeclaracion::DeshabilitaImpresionLiquidacion() {}
void TfrmDeclaracion::InicializaForma() {}
void TfrmDeclaracion::SetFormaConsulta() {}
void TfrmDeclaracion::SetAlturaPantallaPrueba(int) {}
// The page is looked up by its widget, so the answer does not depend on the order of the tabs. A
// widget that is not a page has index -1 and counts as not visible.
bool TfrmDeclaracion::TabVisible(QWidget* ATab) const {
    return PagerDeclaracion->isTabVisible(PagerDeclaracion->indexOf(ATab));
}
// Hiding keeps the page in the pager, so its index remains valid and it can be shown again later.
void TfrmDeclaracion::SetTabVisible(QWidget* ATab, bool AVisible) {
    PagerDeclaracion->setTabVisible(PagerDeclaracion->indexOf(ATab), AVisible);
}
void TfrmDeclaracion::btnAceptarClick() {}
int TfrmDeclaracion::CantidadItems() const {
    return 0;
}
void TfrmDeclaracion::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
}
void TfrmDeclaracion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}
// The base class turns Escape into reject(), so that key closes the dialog.
void TfrmDeclaracion::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}
bool TfrmDeclaracion::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}
void TfrmDeclaracion::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
}
void TfrmDeclaracion::FormCreate() {}
void TfrmDeclaracion::FormShow() {}
void TfrmDeclaracion::PagerDeclaracionChange() {}
bool TfrmDeclaracion::EscapeCierra() const {
    return true;
}
bool TfrmDeclaracion::FormCloseQuery() {
    return true;
}
void TfrmDeclaracion::LayoutCompacto() {}
