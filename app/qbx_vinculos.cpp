#include "qbx_vinculos.h"

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "dm_ReportesDec.h"
#include "frm_ItemDec.h"
#include "frm_ListaProveedores.h"
#include "frm_Main.h"
#include "frm_MedioTransDec.h"
#include "frm_ReplicaTablas.h"
#include "qbx_almacenclientes.h"
#include "qbx_busquedaarancel_servicio.h"
#include "qbx_consultas.h"
#include "qbx_consultascaratula.h"
#include "qbx_dialogos.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoreshistorico.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_enlacesservicio.h"
#include "qbx_error.h"
#include "qbx_escritor_dec.h"
#include "qbx_mediostransporte.h"
#include "qbx_mensajes.h"
#include "qbx_modulos.h"
#include "qbx_replicatablas.h"
#include "qbx_reportecanal.h"
#include "qbx_servicioarancel.h"
#include "qbx_serviciosventana.h"
#include "qbx_sesionservicio.h"
#include "qbx_vistarapidamedio.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <memory>

namespace qbx::app {

namespace {

TListaCodigoDesc aCodigoDesc(const TListaCodigos& lista) {
    TListaCodigoDesc salida;
    salida.reserve(lista.size());
    for (const auto& entrada : lista)
        salida.append({entrada.Texto, entrada.Descripcion.value_or(QString())});
    return salida;
}

// The catalog as the global module's rules and the common dialogs see it. The catalog module is
// created again after every code-table download, so each call reads the one in use; while there is
// none, codes are not found.
class TCatalogoEnUso : public ICatalogoReglas,
                       public qbx::dialogos::ICatalogoDialogos,
                       public qbx::servicio::ILiquidacionLocal {
public:
    // Called on a request's worker thread: the catalog gives it a connection of its own, closed here.
    TRespuestaDec LiquidaDeclaracion(const TDatDec& DatDec) override {
        TdmReferencias* catalogo = dmReferencias;
        if (!catalogo)
            throw qbx::Error(QStringLiteral("El catálogo no está disponible."));
        struct Cierra {
            TdmReferencias* c;
            ~Cierra() { c->CierraConexionHilo(); }
        } cierra{catalogo};
        return catalogo->LiquidaDeclaracion(DatDec);
    }

    QString BuscaUnidadEstadistica(const QString& Codigo) override {
        return dmReferencias ? dmReferencias->ObtieneUnidadEstadistica(Codigo) : QString();
    }
    QString BuscaCasillaConceptoTax(const QString& Value, const QString& CodArancel, int tazaImpuesto,
                                    const QString& medioTransporte) override {
        return dmReferencias ? dmReferencias->BuscaCasillaConceptoTax(Value, CodArancel, tazaImpuesto, medioTransporte)
                             : QString();
    }

    TListaCodigoDesc ListaDatosSup(bool Manifiesto) override {
        if (!dmReferencias)
            return {};
        return aCodigoDesc(Manifiesto ? dmReferencias->ListaDatosSupMan() : dmReferencias->ListaDatosSupDec());
    }
    TListaCodigoDesc ListaVentajas() override {
        return dmReferencias ? aCodigoDesc(dmReferencias->ListaVentajas()) : TListaCodigoDesc();
    }
    QString BuscaDescVentaja(const QString& Codigo) override {
        return dmReferencias ? dmReferencias->BuscaDescVentaja(Codigo) : qbx::dialogos::kNoDefinido.toString();
    }
    QStringList LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen) override {
        return dmReferencias ? dmReferencias->LlenaTratadosArancel(posArancelaria, paisOrigen) : QStringList();
    }
};

// The client table as the data-service layer sees it: the one of the document database in use,
// none before the stores exist.
class TClientesEnUso : public IAlmacenClientes {
public:
    QList<TFilaCliente> ListaClientes() override {
        return almacen() ? almacen()->ListaClientes() : QList<TFilaCliente>();
    }
    std::optional<TDatosCliente> BuscaDatosCliente(const QString& Rtn) override {
        return almacen() ? almacen()->BuscaDatosCliente(Rtn) : std::nullopt;
    }
    bool AgregaDatosCliente(const TDatosCliente& Cliente) override {
        return almacen() && almacen()->AgregaDatosCliente(Cliente);
    }
    bool EliminaImportador(const QString& Rtn) override { return almacen() && almacen()->EliminaImportador(Rtn); }

private:
    static IAlmacenClientes* almacen() { return AlmacenClientes(); }
};

// The main window's handling of the maker's notifications: until the main window takes them over,
// they are dropped.
class TSinVentanaNotificaciones : public qbx::servicio::IReceptorNotificaciones {
public:
    void ProcesaNotificacionesQORVA(const TNotificacion&) override {}
};

// The document editors and files as the common dialogs see them: a consulted item opens the item
// editor read-only on the modules in use (nothing while they do not exist); "Informar" copies the
// declaration's "DAT-DEC" file.
class TEditoresDocumentos : public qbx::dialogos::IDocumentosDialogos {
public:
    void ConsultaItemDec(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec, const QString& ARegimen,
                         const QString& ATipoImpExp) override {
        if (!dmGlobales || !dmReferencias || !dmPluvexDat)
            return;
        qbx::declaraciones::ConsultaItemDec(
            AOwner, {*dmGlobales, *dmReferencias, *dmPluvexDat, ServicioArancel(), ReplicaTablas()}, AItemDec, ADefDec,
            ARegimen, ATipoImpExp);
    }
    QString GuardaDecXML(const TDatDec& DatDec) override {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        qbx::EntornoEscritura entorno;
        entorno.Referencias = dmReferencias;
        if (!qbx::GuardaDec(&buffer, DatDec, false, QStringLiteral("XML"), entorno))
            return {};
        return QString::fromLatin1(bytes);
    }
};

// The support desks: the installation names none, so the mail program opens without addresses;
// links go to the desktop's own handler.
class TSoporteEscritorio : public qbx::dialogos::ISoporteDialogos {
public:
    QString CorreoSoporteAduana() const override { return {}; }
    QString CorreoSoporteFabricante() const override { return {}; }
    bool AbreEnlace(const QUrl& Enlace) override { return QDesktopServices::openUrl(Enlace); }
};

// The channel report of a declaration, on the program's modules: one report module per print,
// owned by the window that asked. The module shows its own errors in an "ERROR" box.
class TReporteCanalImpreso : public qbx::servicio::IReporteCanal {
public:
    void ShowReporteCanal(QWidget* AOwner, int AnioId, int NroId) override {
        if (!dmPluvexDat || !dmPluvexDec || !dmReferencias || !dmGlobales)
            throw qbx::Error(QStringLiteral("La base de datos de documentos no está abierta."));
        TdmReportesDec reportes(AOwner, *dmPluvexDat, *dmPluvexDec, *dmReferencias, *dmGlobales);
        reportes.ShowReporteCanal(AnioId, NroId);
    }
};

// The implementations live as long as the program: the global module may reach them until its end.
TCatalogoEnUso& catalogoEnUso() {
    static TCatalogoEnUso catalogo;
    return catalogo;
}
// Made when handed over, for the global module that exists then.
qbx::servicio::TSesionServicioQORVA& sesionServicio() {
    static std::unique_ptr<qbx::servicio::TSesionServicioQORVA> sesion;
    static TdmGlobales* globales = nullptr;
    if (!sesion || globales != dmGlobales) {
        sesion = std::make_unique<qbx::servicio::TSesionServicioQORVA>(*dmGlobales);
        globales = dmGlobales;
    }
    return *sesion;
}
qbx::servicio::TServicioArancelQORVA& servicioArancel() {
    static qbx::servicio::TServicioArancelQORVA servicio;
    return servicio;
}
// The download goes into the catalog module in use when it starts.
qbx::servicio::TReplicaTablasQORVA& descargaTablas() {
    static qbx::servicio::TReplicaTablasQORVA descarga([] { return dmReferencias; });
    return descarga;
}
TClientesEnUso& clientesEnUso() {
    static TClientesEnUso clientes;
    return clientes;
}
TSinVentanaNotificaciones& sinVentanaNotificaciones() {
    static TSinVentanaNotificaciones receptor;
    return receptor;
}
// The editor families of this build; the declaration family's type chooser and editor read the
// modules in use.
qbx::declaraciones::TEditoresDeclaracion& editoresDeclaracion() {
    static qbx::declaraciones::TEditoresDeclaracion editores(
        [] { return dmReferencias; },
        []() -> std::optional<qbx::declaraciones::TModulosDeclaracion> {
            if (!dmGlobales || !dmReferencias || !dmPluvexDat || !dmPluvexDec)
                return std::nullopt;
            return qbx::declaraciones::TModulosDeclaracion{*dmGlobales, *dmReferencias, *dmPluvexDat, *dmPluvexDec};
        },
        [] { return ServicioArancel(); });
    return editores;
}
// The value-declaration editor reads the same modules.
qbx::decvalor::TEditoresDecValor& editoresDecValor() {
    static qbx::decvalor::TEditoresDecValor editores([]() -> std::optional<qbx::declaraciones::TModulosDeclaracion> {
        if (!dmGlobales || !dmReferencias || !dmPluvexDat || !dmPluvexDec)
            return std::nullopt;
        return qbx::declaraciones::TModulosDeclaracion{*dmGlobales, *dmReferencias, *dmPluvexDat, *dmPluvexDec};
    });
    return editores;
}
// The stored suppliers of the document database module in use when the list opens.
qbx::decvalor::TListaProveedores& listaProveedores() {
    static qbx::decvalor::TListaProveedores lista([] { return dmPluvexDat; });
    return lista;
}
// The manifest family opens its editors on the modules in use when it is asked.
qbx::manifiestos::TEditoresManifiesto& editoresManifiesto() {
    static qbx::manifiestos::TEditoresManifiesto editores([] {
        return TModulosManifiesto{dmReferencias, dmPluvexDat, dmPluvexMan, &clientesEnUso(), ReplicaTablas()};
    });
    return editores;
}
// The history's "Ver Datos" opens the family of the snapshot's document. The browser page has no
// customs tab in this build: nothing to set aside.
class TEditoresHistoricoPrograma : public qbx::historico::IEditoresHistorico {
public:
    void MuestraDeclaracion(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override {
        editoresDeclaracion().MuestraDeclaracion(AOwner, ADatDec, AModo, AAnioId, ANroId);
    }
    void MuestraFAUCA(QWidget* AOwner, const TDatDec& ADatDec, int AModo, int AAnioId, int ANroId) override {
        editoresDeclaracion().MuestraFAUCA(AOwner, ADatDec, AModo, AAnioId, ANroId);
    }
    void MuestraManifiesto(QWidget* AOwner, const qbx::TDatManLeido& ADatMan, int AModo, int AAnioId,
                           int ANroId) override {
        editoresManifiesto().MuestraManifiesto(AOwner, ADatMan, AModo, AAnioId, ANroId);
    }
    void ApartaPestanaDuxel() override {}
    void RestauraPestanaDuxel() override {}
};
TEditoresHistoricoPrograma& editoresHistorico() {
    static TEditoresHistoricoPrograma editores;
    return editores;
}
// The session in use at each call: it is made again for a new global module.
class TServiciosEnUso : public qbx::ventana::IServiciosVentana {
public:
    double ObtieneFechaRespaldo() override {
        return qbx::ventana::TServiciosPrograma(&sesionServicio()).ObtieneFechaRespaldo();
    }
    void ReiniciaPrograma() override { qbx::ventana::TServiciosPrograma(nullptr).ReiniciaPrograma(); }
};
TServiciosEnUso& serviciosVentana() {
    static TServiciosEnUso servicios;
    return servicios;
}
QPointer<TfrmMain> g_ventana;
TEditoresDocumentos& documentos() {
    static TEditoresDocumentos documentos;
    return documentos;
}
TSoporteEscritorio& soporte() {
    static TSoporteEscritorio soporte;
    return soporte;
}
TReporteCanalImpreso& reporteCanal() {
    static TReporteCanalImpreso reporte;
    return reporte;
}
// The transport-means editor of the rectification, on the modules in use when it opens.
qbx::declaraciones::TEditorMedioTransporte& editorMedioTransporte() {
    static qbx::declaraciones::TEditorMedioTransporte editor(
        []() -> std::optional<qbx::declaraciones::TModulosDeclaracion> {
            if (!dmGlobales || !dmReferencias || !dmPluvexDat || !dmPluvexDec)
                return std::nullopt;
            return qbx::declaraciones::TModulosDeclaracion{*dmGlobales, *dmReferencias, *dmPluvexDat, *dmPluvexDec};
        });
    return editor;
}
// The rows of a transport means as the editors' field loader builds them, on the modules in use.
qbx::vistarapida::TVistaRapidaMedio& vistaRapidaMedio() {
    static qbx::vistarapida::TVistaRapidaMedio vista(dmGlobales, dmReferencias);
    return vista;
}

// ---- customs queries ----
// The catalog module made again in place after a code download: the stores hold references to it.
// A failure shows its "ERROR" box through the module's own signal.
class TCatalogoPrograma : public qbx::ventana::ICatalogoPrograma {
public:
    void RecreaCatalogo() override {
        if (dmReferencias)
            dmReferencias->Recrea();
    }
    IAjustesReferencias& AjustesCatalogo() override { return AjustesReferencias(); }
};
TCatalogoPrograma& catalogoPrograma() {
    static TCatalogoPrograma catalogo;
    return catalogo;
}

qbx::aranceles::IServicioArancel* g_servicioArancel = nullptr;
IReplicaTablas* g_replicaTablas = nullptr;

// One seam of the list: how the program fills it (none: handed to a module's or the window's
// constructor when it is created), when (at start-up, or once the main window exists) and how to
// tell that it is filled.
enum class Momento { Inicio, Ventana };
struct Enlace {
    const char* nombre;
    void (*llena)();
    bool (*lleno)();
    Momento momento = Momento::Inicio;
};

const Enlace kEnlaces[] = {
    {"ICatalogoReglas (TdmGlobales: casillas de tributos, unidad estadistica)",
     [] { dmGlobales->setCatalogoReglas(&catalogoEnUso()); },
     [] { return dmGlobales && dmGlobales->CatalogoReglas(); }},
    {"TSesionServicio (TdmGlobales: sesion del servicio de datos)",
     [] { dmGlobales->setSesionServicio(&sesionServicio()); },
     [] { return dmGlobales && dmGlobales->SesionServicio(); }},
    {"ICatalogoDialogos (dialogos comunes: listas y descripciones del catalogo)",
     [] { qbx::dialogos::EstableceCatalogo(&catalogoEnUso()); },
     [] { return qbx::dialogos::CatalogoEstablecido() != nullptr; }},
    {"IDocumentosDialogos (dialogos comunes: editor de items, XML de la declaracion)",
     [] { qbx::dialogos::EstableceDocumentos(&documentos()); },
     [] { return qbx::dialogos::DocumentosEstablecidos() != nullptr; }},
    {"ISoporteDialogos (dialogos comunes: correos de soporte, enlaces)",
     [] { qbx::dialogos::EstableceSoporte(&soporte()); },
     [] { return qbx::dialogos::SoporteEstablecido() != nullptr; }},
    {"IServicioArancel (busqueda de aranceles: busqueda del servicio de datos)",
     [] { g_servicioArancel = &servicioArancel(); }, [] { return g_servicioArancel != nullptr; }},
    {"IReplicaTablas (busquedas de clientes y de aranceles: descarga de tablas)",
     [] { g_replicaTablas = &descargaTablas(); }, [] { return g_replicaTablas != nullptr; }},
    {"ILiquidacionLocal (servicio de datos: liquidacion local en el catalogo)",
     [] { qbx::servicio::EstableceLiquidacionLocal(&catalogoEnUso()); },
     [] { return qbx::servicio::LiquidacionLocal() != nullptr; }},
    {"IAlmacenClientes (servicio de datos: clave del importador)",
     [] { qbx::servicio::EstableceClientes(&clientesEnUso()); }, [] { return qbx::servicio::Clientes() != nullptr; }},
    {"IReceptorNotificaciones (servicio de datos: notificaciones a la ventana principal)",
     [] { qbx::servicio::EstableceReceptorNotificaciones(&sinVentanaNotificaciones()); },
     [] { return qbx::servicio::ReceptorNotificaciones() != nullptr; }},
    {"IEditoresHistorico (historico: editores de la instantanea, pestana de aduana)",
     [] { qbx::historico::EstableceEditoresHistorico(&editoresHistorico()); },
     [] { return qbx::historico::EditoresHistorico() != nullptr; }},
    {"IReporteCanal (resultado de canal: reporte de canal)",
     [] { qbx::servicio::EstableceReporteCanal(&reporteCanal()); },
     [] { return qbx::servicio::ReporteCanal() != nullptr; }},
    {"IListaProveedores (editor de declaraciones: lista de proveedores guardados)",
     [] { qbx::declaraciones::EstableceListaProveedores(&listaProveedores()); },
     [] { return qbx::declaraciones::ListaProveedores() != nullptr; }},
    {"IReplicaTablas (editor de declaraciones: busquedas de RTN y descarga de la agencia)",
     [] { qbx::declaraciones::EstableceReplicaTablas(&descargaTablas()); },
     [] { return qbx::declaraciones::ReplicaTablas() != nullptr; }},
    {"IEditorMedioTransporte (rectificacion de medios de transporte: editor del medio)",
     [] { qbx::servicio::EstableceEditorMedioTransporte(&editorMedioTransporte()); },
     [] { return qbx::servicio::EditorMedioTransporteEstablecido() != nullptr; }},
    {"IVistaRapidaMedio (rectificacion de medios de transporte: vista rapida del medio)",
     [] { qbx::servicio::EstableceVistaRapidaMedio(&vistaRapidaMedio()); },
     [] { return qbx::servicio::VistaRapidaMedioEstablecida() != nullptr; }},
    {"TVentanaPrincipal (TdmGlobales: disposicion de la ventana principal, al crearla)",
     [] { dmGlobales->setVentanaPrincipal(g_ventana.data()); },
     [] { return dmGlobales && g_ventana && dmGlobales->VentanaPrincipal() == g_ventana.data(); }, Momento::Ventana},
    {"IEditoresDeclaracion (ventana principal: declaraciones y FAUCA, al crearla)", nullptr,
     [] { return g_ventana && g_ventana->Editores().Declaraciones == &editoresDeclaracion(); }},
    {"IEditoresDecValor (ventana principal: declaraciones de valor, al crearla)", nullptr,
     [] { return g_ventana && g_ventana->Editores().DecValor == &editoresDecValor(); }},
    {"IEditoresManifiesto (ventana principal: manifiestos y titulos, al crearla)", nullptr,
     [] { return g_ventana && g_ventana->Editores().Manifiestos == &editoresManifiesto(); }},
    {"TActualizadorListas (TdmGlobales: listas de la ventana principal, con sus modulos)", nullptr,
     [] { return dmGlobales && dmGlobales->ActualizadorListas() != nullptr; }},
    {"IListaManifiestos (TdmPluvexMan: estatus de la lista de manifiestos, con la ventana)", nullptr,
     [] { return dmPluvexMan && dmPluvexMan->ListaManifiestos() != nullptr; }},
    {"IAjustesReferencias (TdmReferencias, al crearlo)", nullptr, [] { return dmReferencias != nullptr; }},
    {"ICatalogoPrograma (ventana principal: catalogo re-creado en su sitio tras la descarga de codigos)", nullptr,
     [] { return g_ventana && g_ventana->CatalogoPrograma() != nullptr; }},
    {"IPluvexDatEntorno (TdmPluvexDat, al crearlo)", nullptr, [] { return dmPluvexDat != nullptr; }},
    {"IAlmacenClientes (busqueda de clientes, con TdmPluvexDat)", nullptr, [] { return AlmacenClientes() != nullptr; }},
};

} // namespace

void EnlazaCapas() {
    for (const Enlace& enlace : kEnlaces) {
        if (enlace.llena && enlace.momento == Momento::Inicio)
            enlace.llena();
    }
}

QList<TEnlace> EnlacesDelPrograma() {
    QList<TEnlace> lista;
    for (const Enlace& enlace : kEnlaces)
        lista.append({QString::fromUtf8(enlace.nombre), enlace.lleno()});
    return lista;
}

qbx::ventana::TEditores EditoresVentana() {
    return {&editoresDeclaracion(), &editoresDecValor(), &editoresManifiesto()};
}

qbx::ventana::IServiciosVentana* ServiciosVentana() {
    return &serviciosVentana();
}

void EstableceVentana(TfrmMain* ventana) {
    g_ventana = ventana;
    if (ventana && dmGlobales) {
        for (const Enlace& enlace : kEnlaces) {
            if (enlace.llena && enlace.momento == Momento::Ventana)
                enlace.llena();
        }
    }
    // Notices go to the window while it lives; before and after, they are read and dropped.
    qbx::servicio::EstableceReceptorNotificaciones(
        ventana ? static_cast<qbx::servicio::IReceptorNotificaciones*>(ventana) : &sinVentanaNotificaciones());
    if (ventana)
        QObject::connect(ventana, &QObject::destroyed,
                         [] { qbx::servicio::EstableceReceptorNotificaciones(&sinVentanaNotificaciones()); });
}

void EnlazaVentana() {
    if (!g_ventana)
        return;
    g_ventana->EstableceModulos({dmPluvexDat, dmPluvexDec, dmPluvexMan, dmReferencias});
    g_ventana->EstableceConsultas(&catalogoPrograma(), &servicioArancel());
    if (dmPluvexMan)
        dmPluvexMan->setListaManifiestos(g_ventana->ListaManifiestos());
}

qbx::aranceles::IServicioArancel* ServicioArancel() {
    return g_servicioArancel;
}

IReplicaTablas* ReplicaTablas() {
    return g_replicaTablas;
}

} // namespace qbx::app
