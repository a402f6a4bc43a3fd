#include "qbx_opciones.h"

#include "RemoteDBDatabase.h"
#include "dm_Globales.h"
#include "qbx_clienteservicio.h"

#include <QtCore/QLocale>

namespace qbx::opciones {

namespace {

using G = TdmGlobales;
using P = TPagina;

// A number as the clerk types it: either decimal mark; none when it is not a number.
bool leeNumero(const QString& texto, double& valor) {
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok)
        valor = v;
    return ok;
}

QString textoNumero(double valor) {
    return QLocale::c().toString(valor, 'g', 15);
}

int entero(const QString& texto, int siVacio) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return siVacio;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

const QList<TCasilla>& Casillas() {
    static const QList<TCasilla> casillas = {
        {"chkUseVCLTheme", "Utilizar apariencia visual mejorada.", P::Usuario, &G::UseVCLTheme},
        {"chkAutoChagneTheme", "Auto cambiar apariencia.", P::Usuario, &G::AutoRandonTheme},
        {"chkServidorDatos", "Ejecutar servidor de datos local.", P::BaseDatos, &G::DoRemoteServer},
        {"chkboxLogDetallado", "Habilitar log detallado.", P::Generales, &G::LogDetallado},
        {"chkboxbtnModulos", "Habilitar módulos externos.", P::Generales, &G::btnModulosVisible},
        {"chkUsarDataSnap", "Usar servidor avanzado", P::Generales, &G::UsarDataSnap},
        {"chkboxDec", "Mostrar viñeta declaraciones.", P::Generales, &G::UseTabDec},
        {"chkboxMan", "Mostrar viñeta manifiestos.", P::Generales, &G::UseTabMan},
        {"chkboxTra", "Mostrar viñeta tránsitos.", P::Generales, &G::UseTabTra},
        {kTodosDocs, "Mostrar documentos de todos los usuarios.", P::Generales, &G::DispTodosDocs},
        {"chkboxNotiBack", "Notificar respaldo de datos.", P::Generales, &G::NotifResp},
        {"chkboxNotifAct", "Notificar actualización tablas de referencia.", P::Generales, &G::NotifAct},
        {"chkBotonesListas", "Mostrar botones en listas.", P::Generales, &G::BotonesEnLista},
        {"chkAgruparDatos", "Agrupar datos importador/exportador.(Debe reiniciar el programa)", P::Generales,
         &G::AgruparDatos},
        {"chkAutoExpandirGrupo", "Auto expandir agrupamiento.", P::Generales, &G::AutoExpadirGrupo},
        {"chkShowVentanaImpExp", "Mostrar ventana importador/exportador.", P::Generales, &G::ShowVentanaImpExp},
        {"chkAgruparUsuario", "Agrupar por usuario windows.", P::Generales, &G::AgruparUsuarioWin},
        {"chActualizarPorServicio", "Actualizar utilizando REST.", P::Generales, &G::ActualizarPorServicio},
        {"chkUsePDFViewer", "Consultar reportes con visor interno.", P::Generales, &G::UsePDFViewer},
        {"chkShowFGC", "Mostrar menú de Factura/Guía/Carta porte.", P::Generales, &G::ShowFGCinDec},
        {kLimpiarConf, "Limpiar configuración personal.", P::Generales, nullptr},
        {"chkDescCodigos", "Usar Descripción de codigos.", P::Poliza, &G::UsaDescEnCodPoliza},
        {"chkDUADescCorta", "Usar descripción corta de codigos.", P::Poliza, &G::UsaDescCortaCodPoliza},
        {"chkUnidadenItems", "Usar unidad de caratula en items.", P::Poliza, &G::UsarUniCarEnItems},
        {"chkImpTotalEnLetras", "Imprimir total en letras", P::Poliza, &G::ImpTotalLetrasPoliza},
        {"chkImprimirZonaGrisPoliza", "Auto generar ítems en zona gris.", P::Poliza, &G::ImprimeLineaGrisPoliza},
        {"chkTruncCantyKilos", "Imprimir cantidad y kilos en ítems sin decimales.", P::Poliza,
         &G::TruncarCantKilosEnItems},
        {"chkEspacioEntrePartidas", "Generar Ítems separadas con línea en blanco.", P::Poliza, &G::LineaEntrePartidas},
        {"chkPosArancelPoliza", "Imprimir 10 posiciones arancelarias.", P::Poliza, &G::Imp8PosArancel},
        {"chkCeroTotDerechos", "Imprimir 0.00 en Total Derechos.", P::Poliza, &G::CeroTotDerechos},
        {"chkOptPolizaVeh", "Optimizar espacio en póliza de vehículos.", P::PolizaVehiculos, &G::OptPolizaVeh},
        {"chkInclInfoAdicVeh", "Incluir Información Adicional de Vehículos", P::PolizaVehiculos, &G::IncInfoAdicVeh},
        {"chkIncVIN", "Incluir VIN", P::PolizaVehiculos, &G::IncluirVIN},
        {"chkIncCHASIS", "Incluir CHASIS", P::PolizaVehiculos, &G::IncluirCHASIS},
        {"chkIncMOTOR", "Incluir MOTOR", P::PolizaVehiculos, &G::IncluirMOTOR},
        {"chkIncCOMB", "Incluir COMBUSTIBLE", P::PolizaVehiculos, &G::IncluirCOMB},
        {"chkIncCILIN", "Incluir CILINDRAJE", P::PolizaVehiculos, &G::IncluirCILIN},
        {"chkDVADescCorta", "Usar descripción corta de codigos.", P::DVA, &G::UsaDescCortaCodDVA},
        {"chkIncluirDADVA", "Incluir Información Adicional de Vehículos", P::DVA, &G::IncluirDADVA},
        {"chkImp22LineasDVA", "Imprimir 22 Lineas en DVA", P::DVA, &G::Imprimir22LineasDVA},
        {"chkIncCodDVA", "Incluir código en descripciones", P::DVA, &G::IncCodenDVA},
        {"chkPuertosxNom", "Listar puertos por nombre en factura.", P::DVA, &G::PuertosxNom},
        {"chkPreguntarVentajaTratados", "Preguntar por ventaja de tratados.", P::Declaraciones, &G::PreguntarTratados},
        {"chkPreguntarUnidadEstad", "Preguntar por unidad estadística.", P::Declaraciones, &G::PreguntarUnidadEstad},
        {"chkCompPorArancel", "Auto completar Posición Arancelaria.", P::Declaraciones, &G::AutoCompPosArancel},
    };
    return casillas;
}

const QList<TTexto>& Textos() {
    static const QList<TTexto> textos = {
        {"edUserId", "Usuario DUXEL:", P::Usuario, nullptr, true, true, false},
        {"edUserIdQorvix", "Usuario QORVA:", P::Usuario, nullptr, true, true, false},
        {"edUserName", "Nombre del agente:", P::Usuario, &G::UserName, false, false, false},
        {"edRTN", "RTN del agente:", P::Usuario, &G::Rtn, false, false, false},
        {"edNombreUsuario", "Nombre del usuario:", P::Usuario, &G::NombreUsuario, true, false, false},
        {"edCorreoUsuario", "Correo del usuario:", P::Usuario, &G::CorreoUsuario, true, false, false},
        {"edDiasAutoRespaldo", "Días auto respaldo:", P::BaseDatos, nullptr, true, true, false},
        {"edDiasDocumento", "Días documentos:", P::BaseDatos, nullptr, true, true, false},
        {"edDiasReciente", "Días recientes:", P::BaseDatos, nullptr, true, true, false},
        {"edURLServidorRemoto", "URL Servidor Remoto:", P::BaseDatos, &G::RemoteDBUri, true, false, false},
        {"edClaveRemota", "Clave:", P::BaseDatos, nullptr, true, false, true},
        {"edManejador", "Manejador:", P::BaseDatos, nullptr, true, false, false},
        {"edPorcFlete", "Porcentaje flete:", P::Valores, nullptr, true, false, false},
        {"edPorcSeguro", "Porcentaje seguro:", P::Valores, nullptr, true, false, false},
        {"edLongDescItemPoliza", "Longitud descripcion items en poliza:", P::Poliza, nullptr, true, true, false},
        {"edGravEx", "Texto a imprimir Grav. exonerado:", P::Poliza, &G::txtPolizaLIB, true, false, false},
        {"edVIN", "", P::PolizaVehiculos, &G::TxtVIN, true, false, false},
        {"edCHASIS", "", P::PolizaVehiculos, &G::TxtCHASIS, true, false, false},
        {"edMOTOR", "", P::PolizaVehiculos, &G::TxtMOTOR, true, false, false},
        {"edCOMB", "", P::PolizaVehiculos, &G::TxtCOMB, true, false, false},
        {"edCILIN", "", P::PolizaVehiculos, &G::TxtCILIN, true, false, false},
        {"edMaxLenCarDVA", "Longitud designación/características items:", P::DVA, nullptr, true, true, false},
    };
    return textos;
}

int DiasRespaldoDe(const QString& texto) {
    const int v = entero(texto, 7);
    return v < 1 ? 1 : v;
}

int RangoDiasDe(const QString& texto) {
    const int v = entero(texto, 30);
    return v < 1 ? 15 : v;
}

int DiasRecienteDe(const QString& texto, int anterior) {
    const int v = entero(texto, anterior);
    return v < 1 ? 7 : v;
}

TValoresOpciones CargaOpciones(const TdmGlobales& g) {
    TValoresOpciones v;
    for (const TCasilla& c : Casillas())
        v.Casillas.insert(QLatin1String(c.Control), c.Propiedad ? g.*c.Propiedad : false);
    for (const TTexto& t : Textos())
        if (t.Propiedad)
            v.Textos.insert(QLatin1String(t.Control), g.*t.Propiedad);
    const auto pon = [&v](const char* control, const QString& texto) {
        v.Textos.insert(QLatin1String(control), texto);
    };
    pon("edUserId", g.UserId >= 1 ? QString::number(g.RegUserId) : QString());
    pon("edUserIdQorvix", g.UserIdQorvix >= 1 ? QString::number(g.UserIdQorvix) : QString());
    pon("edDiasAutoRespaldo", QString::number(g.DiasRespaldo));
    pon("edDiasDocumento", QString::number(g.RangoDias()));
    pon("edDiasReciente", QString::number(g.DiasReciente));
    pon("edClaveRemota", g.ClaveRemoteDB);
    pon("edManejador", g.DBSyntax);
    pon("edPorcFlete", textoNumero(g.PorcFlete));
    pon("edPorcSeguro", textoNumero(g.PorcSeguro));
    pon("edLongDescItemPoliza", QString::number(g.MaxLenDescItemPoliza));
    pon("edMaxLenCarDVA", QString::number(g.MaxLenCarDVA));
    // A workstation that uses another's database cannot serve its own.
    if (!g.RemoteDBUri.isEmpty())
        v.Casillas.insert(QStringLiteral("chkServidorDatos"), false);
    return v;
}

TResultadoGuardado GuardaOpciones(const TValoresOpciones& v, TdmGlobales& g, bool esAdministrador) {
    TResultadoGuardado r;
    const QString correo = v.texto("edCorreoUsuario").trimmed();
    if (!correo.isEmpty() && !g.EsCorreoValido(correo)) {
        r.Error = QStringLiteral("Correo del usuario invalido.");
        return r;
    }
    r.UseVCLThemeAnt = g.UseVCLTheme;

    // A changed account forgets the password kept for the old one.
    const int userId = std::max(0, entero(v.texto("edUserId"), 0));
    if (userId != g.UserId) {
        g.PassDuxel.clear();
        r.UsuarioCambiado = true;
    }
    g.UserId = userId;
    const int userIdQorvix = std::max(0, entero(v.texto("edUserIdQorvix"), 0));
    if (userIdQorvix != g.UserIdQorvix) {
        g.PassQorvix.clear();
        r.UsuarioCambiado = true;
    }
    g.UserIdQorvix = userIdQorvix;

    r.DisenoCambiado = v.casilla("chkboxDec") != g.UseTabDec || v.casilla("chkboxMan") != g.UseTabMan ||
                       v.casilla("chkboxTra") != g.UseTabTra;

    for (const TTexto& t : Textos())
        if (t.Propiedad)
            g.*t.Propiedad = t.Recorta ? v.texto(t.Control).trimmed() : v.texto(t.Control);
    for (const TCasilla& c : Casillas()) {
        if (!c.Propiedad || (c.Propiedad == &G::DispTodosDocs && !esAdministrador))
            continue;
        g.*c.Propiedad = v.casilla(c.Control);
    }

    g.DiasRespaldo = DiasRespaldoDe(v.texto("edDiasAutoRespaldo"));
    g.setRangoDias(RangoDiasDe(v.texto("edDiasDocumento")));
    g.DiasReciente = DiasRecienteDe(v.texto("edDiasReciente"), g.DiasReciente);
    // The shared database's password and driver mean nothing without its address.
    const bool conRemota = !g.RemoteDBUri.isEmpty();
    g.ClaveRemoteDB = conRemota ? v.texto("edClaveRemota").trimmed() : QString();
    g.DBSyntax = conRemota ? v.texto("edManejador").trimmed() : QString();
    double numero = 0;
    if (leeNumero(v.texto("edPorcFlete"), numero))
        g.PorcFlete = numero;
    if (leeNumero(v.texto("edPorcSeguro"), numero))
        g.PorcSeguro = numero;
    g.MaxLenDescItemPoliza = entero(v.texto("edLongDescItemPoliza"), g.MaxLenDescItemPoliza);
    g.MaxLenCarDVA = entero(v.texto("edMaxLenCarDVA"), g.MaxLenCarDVA);
    return r;
}

QString PruebaConexionRemota(const QString& AUrl, int ACuenta, const QString& AClave) {
    TRemoteDBOpciones opciones;
    opciones.Direccion = AUrl.trimmed() + QString::number(ACuenta) + QLatin1Char('/');
    opciones.Usuario = QString::number(ACuenta);
    opciones.Clave = AClave.trimmed();
    opciones.TiempoPeticionMs = 15000;
    try {
        TRemoteDBDatabase base(opciones);
        base.Conecta();
        base.Desconecta();
        return {};
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        return texto.isEmpty() ? QStringLiteral("No se pudo conectar.") : texto;
    }
}

QString DireccionServidorLocal() {
    return QStringLiteral("http://") + qbx::servicio::DireccionIpLocal() + QStringLiteral(":8080/QORVA/QBX/remotedb/");
}

} // namespace qbx::opciones
