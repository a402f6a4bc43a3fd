#include "qbx_modulos.h"

#include "dm_Globales.h"
#include "Referencias_Ajustes.h"
#include "dm_Referencias.h"
#include "frm_Intro.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_platformerror.h"
#include "qbx_registry.h"

TdmReferencias* dmReferencias = nullptr;

namespace qbx::app {

namespace {

// The catalog module's view of the settings.
class TAjustesReferenciasGlobales : public IAjustesReferencias {
public:
    QString RefDatabase() const override { return dmGlobales->RefDatabase; }

    // The first start settles the catalog's path; it is kept at once, since the
    // settings saved at the end of the run do not include it.
    void SetRefDatabase(const QString& valor) override {
        dmGlobales->RefDatabase = valor;
        platform::Registry registro(platform::RegistryRoot::LocalMachine);
        if (!registro.openKey(platform::kQbxRegistryKey, true)) {
            platform::logError("TdmReferencias", "SetRefDatabase", registro.errorString());
            return;
        }
        try {
            registro.writeString(QStringLiteral("RefDatabase"), valor);
            registro.closeKey();
        } catch (const platform::PlatformError& e) {
            platform::logError("TdmReferencias", "SetRefDatabase", e.message());
        }
    }

    QString ClaveAdminDB() const override { return dmGlobales->ClaveAdminDB; }
    double CotDivisa() const override { return dmGlobales->CotDivisa; }
    void MuestraPasoInicio(const QString& texto) override { ReportaPasoInicio(texto); }
    void OcultaInicio() override {
        if (frmIntro)
            frmIntro->hide();
    }
};

// The module is created again after every code-table download, so it outlives no settings.
TAjustesReferenciasGlobales& ajustesReferencias() {
    static TAjustesReferenciasGlobales ajustes;
    return ajustes;
}

// Clears the global pointer when the module ends.
class TModuloReferencias : public TdmReferencias {
public:
    using TdmReferencias::TdmReferencias;
    ~TModuloReferencias() override {
        if (dmReferencias == this)
            dmReferencias = nullptr;
    }
};

} // namespace

std::unique_ptr<QObject> CreaModuloReferencias() {
    auto modulo = std::make_unique<TModuloReferencias>(ajustesReferencias());
    modulo->setObjectName(QStringLiteral("dmReferencias"));
    QObject::connect(modulo.get(), &TdmReferencias::MensajeError, modulo.get(),
                     [](const QString& texto) { MuestraError(texto); });
    // A failure while the program starts is shown with the other start-up errors.
    if (!modulo->ErrorCreacion().isEmpty())
        dmGlobales->setLastError(modulo->ErrorCreacion());
    dmReferencias = modulo.get();
    return modulo;
}

} // namespace qbx::app
