#include "qbx_editoresdeclaracion.h"

#include "frm_TipoDeclaracion.h"
#include "qbx_mensajes.h"

namespace qbx::declaraciones {

TEditoresDeclaracion::TEditoresDeclaracion(std::function<TdmReferencias*()> referencias)
    : FReferencias(std::move(referencias)) {}

// ---- the list commands ----

TItemListaDec* TEditoresDeclaracion::AbreDeclaracion(QWidget*, const TDatDec&, int, int, int) {
    return nullptr;
}
void TEditoresDeclaracion::AbreFAUCA(QWidget*, const TDatDec&, int, int, int) {}
bool TEditoresDeclaracion::ConfirmaEliminarDeclaracion(QWidget*, const TDatDec&, const QString&, const QString&) {
    return true;
}

// ---- the history's "Ver Datos" ----

void TEditoresDeclaracion::MuestraDeclaracion(QWidget*, const TDatDec&, int, int, int) {}
void TEditoresDeclaracion::MuestraFAUCA(QWidget*, const TDatDec&, int, int, int) {}

// ---- the type choosers ----

std::optional<QString> TEditoresDeclaracion::EligeTipoDeclaracion(QWidget* owner) {
    const std::optional<TTipoElegido> elegido = EligeTipo(owner, 0);
    if (!elegido)
        return std::nullopt;
    return elegido->Codigo;
}
std::optional<IEditoresDeclaracion::TTipoElegido> TEditoresDeclaracion::EligeTipo(QWidget* owner, int ATipo) {
    TdmReferencias* refs = FReferencias ? FReferencias() : nullptr;
    if (!refs)
        return std::nullopt;
    TfrmTipoDeclaracion dlg(ATipo, *refs, owner);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return TTipoElegido{dlg.ObtieneCodigoSeleccionado(), dlg.FTipo()};
}

// ---- rectification and liquidation ----

void TEditoresDeclaracion::AbreRectificaciones(QWidget*, int, int, int, int) {}
bool TEditoresDeclaracion::AbreLiquidacionRegistro(QWidget*, const TDatDecResp&, const TDatDec&, const QString&,
                                                   const QString&) {
    return false;
}

// ---- customs queries ----

void TEditoresDeclaracion::AbreDeclaracionDuxel(QWidget*, const TDatDec&, int, const QString&) {}

// ---- declaration commands ----

IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::NuevaDeclaracion(QWidget*, const QString&,
                                                                                 const QString&, const QString&) {
    return {};
}
IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::NuevaFAUCA(QWidget*) {
    return {};
}
IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::ModificaDeclaracion(QWidget*, const TDatDec&, int,
                                                                                    int) {
    return {};
}
IEditoresDeclaracion::TDeclaracionEditada TEditoresDeclaracion::ModificaFAUCA(QWidget*, const TDatDec&, int, int) {
    return {};
}

bool TEditoresDeclaracion::ConfirmaEnvioDeclaracion(QWidget* owner, const TDatDec& ADatDec) {
    const QString indicador = ADatDec.Operacion ? ADatDec.Operacion->indicador : QString();
    QString pregunta = QStringLiteral("¿Esta seguro de Liquidar esta Declaración?");
    if (indicador == QLatin1String("V") || indicador == QLatin1String("MV") || indicador == QLatin1String("DV") ||
        indicador == QLatin1String("SV"))
        pregunta = QStringLiteral("¿Está seguro(a) de validar remotamente?");
    else if (indicador == QLatin1String("R"))
        pregunta = QStringLiteral("¿Está seguro(a) de registrar esta declaración?");
    else if (indicador == QLatin1String("S"))
        pregunta = QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?");
    else if (indicador == QLatin1String("I"))
        pregunta = QStringLiteral("¿Está seguro(a) de asociar imagenes de la declaración?");
    return qbx::Confirma(pregunta, QStringLiteral("Confirmar declaración"), owner);
}

void TEditoresDeclaracion::MuestraLiquidacionDec(QWidget*, const QString&, int, int, const TDatDecResp&, const QString&,
                                                 const QString&) {}

} // namespace qbx::declaraciones
