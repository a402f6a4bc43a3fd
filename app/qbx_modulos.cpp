#include "qbx_modulos.h"

#include "PluvexDatEntorno.h"
#include "Referencias_Ajustes.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_Intro.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_logger.h"
#include "qbx_machinefolder.h"
#include "qbx_mensajes.h"
#include "qbx_platformerror.h"
#include "qbx_registry.h"

TdmReferencias* dmReferencias = nullptr;
TdmPluvexDat* dmPluvexDat = nullptr;
TdmPluvexDec* dmPluvexDec = nullptr;
TdmPluvexMan* dmPluvexMan = nullptr;

namespace qbx::app {

namespace {

// The first start settles a database's path; it is kept at once, since the settings saved at the
// end of the run do not include the database paths.
void guardaRutaBaseDatos(const char* nombre, const QString& valor) {
    platform::Registry registro(platform::RegistryRoot::LocalMachine);
    if (!registro.openKey(platform::kQbxRegistryKey, true)) {
        platform::logError("TdmGlobales", nombre, registro.errorString());
        return;
    }
    try {
        registro.writeString(QString::fromLatin1(nombre), valor);
        registro.closeKey();
    } catch (const platform::PlatformError& e) {
        platform::logError("TdmGlobales", nombre, e.message());
    }
}

// The catalog module's view of the settings.
class TAjustesReferenciasGlobales : public IAjustesReferencias {
public:
    QString RefDatabase() const override { return dmGlobales->RefDatabase; }

    void SetRefDatabase(const QString& valor) override {
        dmGlobales->RefDatabase = valor;
        guardaRutaBaseDatos("RefDatabase", valor);
    }

    QString ClaveAdminDB() const override { return dmGlobales->ClaveAdminDB; }
    double CotDivisa() const override { return dmGlobales->CotDivisa; }
    // The catalog may open on the main window's load task: the splash window is the UI thread's.
    void MuestraPasoInicio(const QString& texto) override {
        EnHiloPrincipal([&texto] { ReportaPasoInicio(texto); });
    }
    void OcultaInicio() override {
        EnHiloPrincipal([] {
            if (frmIntro)
                frmIntro->hide();
        });
    }
};

// The module keeps them for its whole life, re-creations in place included.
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

// The document database module's view of the settings and of the user.
class TEntornoPluvexDat : public IPluvexDatEntorno {
public:
    TPluvexDatAjustes Ajustes() const override {
        TPluvexDatAjustes a;
        a.DatDatabase = dmGlobales->DatDatabase;
        a.RemoteDBUri = dmGlobales->RemoteDBUri;
        a.ClaveRemoteDB = dmGlobales->ClaveRemoteDB;
        a.DoRemoteServer = dmGlobales->DoRemoteServer;
        a.UserIdQorvix = dmGlobales->UserIdQorvix;
        a.ClaveAdminDB = dmGlobales->ClaveAdminDB;
        a.ClaveRespaldoDB = dmGlobales->ClaveRespaldoDB;
        a.ClaveServidorDB = dmGlobales->ClaveServidorDB;
        a.ClaveCifradoDB = dmGlobales->ClaveCifradoDB;
        a.AnioActual = dmGlobales->AnioActual;
        a.CarpetaDatos = platform::machineFolder();
        return a;
    }
    void GuardaDatDatabase(const QString& DatDatabase) override {
        dmGlobales->DatDatabase = DatDatabase;
        guardaRutaBaseDatos("DatDatabase", DatDatabase);
    }
    void GuardaAnioActual(int AnioActual) override {
        dmGlobales->AnioActual = quint16(AnioActual);
        dmGlobales->SaveRegistry(false);
    }
    void ApagaServidorRemoto() override { dmGlobales->DoRemoteServer = false; }
    QString BuscaDescExportador(const QString& Rtn, const QString& Clase) override {
        return dmReferencias ? dmReferencias->BuscaDescExportador(Rtn, Clase) : QStringLiteral("NO DEFINIDO");
    }
    void MuestraError(const QString& Texto) override { qbx::MuestraError(Texto); }
    // The database opens on the main window's load task: the splash window is the UI thread's.
    void MuestraProgreso(const QString& Texto) override {
        EnHiloPrincipal([&Texto] { ReportaPasoInicio(Texto); });
    }
    void AbreCatalogo() override {
        if (dmReferencias)
            dmReferencias->AbrirBaseDatos();
    }
    void CierraCatalogo() override {
        if (dmReferencias)
            dmReferencias->CerrarBaseDatos();
    }
};

IAlmacenClientes* g_almacenClientes = nullptr;

// Holds the document database module, and the client table on it, for the start-up, which owns
// its modules as objects.
class TModuloPluvexDat : public QObject {
public:
    TModuloPluvexDat() : m_modulo(m_entorno), m_clientes(m_modulo) {
        setObjectName(QStringLiteral("dmPluvexDat"));
        dmPluvexDat = &m_modulo;
        g_almacenClientes = &m_clientes;
    }
    ~TModuloPluvexDat() override {
        if (g_almacenClientes == &m_clientes)
            g_almacenClientes = nullptr;
        if (dmPluvexDat == &m_modulo)
            dmPluvexDat = nullptr;
    }

private:
    TEntornoPluvexDat m_entorno;
    TdmPluvexDat m_modulo;
    TAlmacenClientesDat m_clientes;
};

// Holds the declaration store for the start-up.
class TModuloPluvexDec : public QObject {
public:
    TModuloPluvexDec() : m_modulo(*dmPluvexDat, *dmReferencias) {
        setObjectName(QStringLiteral("dmPluvexDec"));
        dmPluvexDec = &m_modulo;
    }
    ~TModuloPluvexDec() override {
        if (dmPluvexDec == &m_modulo)
            dmPluvexDec = nullptr;
    }

private:
    TdmPluvexDec m_modulo;
};

// Holds the manifest store for the start-up.
class TModuloPluvexMan : public QObject {
public:
    TModuloPluvexMan() : m_modulo(*dmPluvexDat, *dmReferencias) {
        setObjectName(QStringLiteral("dmPluvexMan"));
        dmPluvexMan = &m_modulo;
    }
    ~TModuloPluvexMan() override {
        if (dmPluvexMan == &m_modulo)
            dmPluvexMan = nullptr;
    }

private:
    TdmPluvexMan m_modulo;
};

} // namespace

IAlmacenClientes* AlmacenClientes() {
    return g_almacenClientes;
}

std::unique_ptr<QObject> CreaModuloPluvexDec() {
    ReportaPasoInicio(QStringLiteral("Creando modulo datos declaraciones"));
    return std::make_unique<TModuloPluvexDec>();
}

std::unique_ptr<QObject> CreaModuloPluvexMan() {
    ReportaPasoInicio(QStringLiteral("Creando modulo datos manifiestos"));
    return std::make_unique<TModuloPluvexMan>();
}

std::unique_ptr<QObject> CreaModuloPluvexDat() {
    // The module reports its own step on the splash window.
    return std::make_unique<TModuloPluvexDat>();
}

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

// ---- customs queries ----

IAjustesReferencias& AjustesReferencias() {
    return ajustesReferencias();
}

} // namespace qbx::app
