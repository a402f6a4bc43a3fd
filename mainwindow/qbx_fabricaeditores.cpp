#include "qbx_fabricaeditores.h"

#include "dm_Globales.h"
#include "frm_About.h"
#include "frm_Main.h"
#include "frm_WebUpdate.h"

namespace qbx::ventana {

void TFabricaEditores::AbreOpciones(QWidget*, QObject*, bool) {}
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

// ---- about box and program update ----

namespace {

// The main window that owns `owner` (or is it): the one that restarts the program.
TfrmMain* ventanaPrincipal(QWidget* owner) {
    for (QWidget* w = owner; w; w = w->parentWidget())
        if (auto* v = qobject_cast<TfrmMain*>(w))
            return v;
    return nullptr;
}

} // namespace

void TFabricaEditores::AbreAcercaDe(QWidget* owner) {
    if (!dmGlobales)
        return;
    TfrmAbout acerca(owner, *dmGlobales, ConfigActualizacion(*dmGlobales));
    acerca.exec();
    if (acerca.ActualizacionInstalada())
        if (TfrmMain* v = ventanaPrincipal(owner))
            v->ReiniciaPrograma();
}

void TFabricaEditores::BuscaActualizacion(QWidget* owner, bool enSegundoPlano) {
    if (TfrmMain* v = ventanaPrincipal(owner))
        v->CheckNewFileVersion(enSegundoPlano);
}

} // namespace qbx::ventana
