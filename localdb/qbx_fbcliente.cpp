/*
 * Calls Firebird's client API directly, to test that a database opens and to run the backup and
 * restore services; creating a database is passed on to qbx::platform. Requests are built as
 * tagged byte blocks in Bloque, and Servicio holds one service manager connection, starts an
 * action on it and waits until it ends. A call that reports failure becomes a qbx::Error through
 * lanza. Backup and restore split the database name first, because the server part chooses which
 * service manager to attach to while the path travels inside the request.
 */
#include "qbx_fbcliente.h"

#include "qbx_error.h"
#include "qbx_firebird.h"

#include <QtCore/QStringList>

#include <ibase.h>

namespace qbx::localdb {

namespace {

// fb_interpret writes one message per call and moves the cursor forward, returning 0 once the
// status vector is used up, so an error with several parts is joined as "first - second".
QString textoEstado(const ISC_STATUS* status) {
    QStringList partes;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor))
        partes << QString::fromUtf8(buffer).trimmed();
    return partes.join(QStringLiteral(" - "));
}

// The fallback text is used only when the status vector yields no message.
[[noreturn]] void lanza(const ISC_STATUS* status, const QString& alternativo) {
    const QString texto = textoEstado(status);
    throw qbx::Error(texto.isEmpty() ? alternativo : texto);
}

// Parameter blocks: a tag, then the value as the block's kind wants it.
class Bloque {
public:
    explicit Bloque(std::initializer_list<char> cabecera) : m_bytes(cabecera.begin(), cabecera.size()) {}
    void texto1(char tag, const QByteArray& value) // one-byte length
    {
        // The length must fit in its single byte: a value of 6 bytes is written as the tag, 6,
        // then the bytes.
        if (value.size() > 255)
            throw qbx::Error(QStringLiteral("Valor demasiado largo para la conexión."));
        m_bytes.append(tag).append(static_cast<char>(value.size())).append(value);
    }
    void texto2(char tag, const QByteArray& value) // two-byte length, little-endian
    {
        if (value.size() > 65535)
            throw qbx::Error(QStringLiteral("Ruta demasiado larga."));
        // A path of 300 bytes (0x012C) is written as the tag, 0x2C, 0x01, then the path.
        const quint16 n = static_cast<quint16>(value.size());
        m_bytes.append(tag).append(static_cast<char>(n & 0xff)).append(static_cast<char>(n >> 8)).append(value);
    }
    void entero4(char tag, qint32 value) // tag then four bytes
    {
        m_bytes.append(tag);
        entero(value);
    }
    void marca(char tag) { m_bytes.append(tag); }
    const char* datos() const { return m_bytes.constData(); }
    // The database attach takes the block length as a signed short and the service calls take it
    // unsigned, hence the two forms.
    short largo() const { return static_cast<short>(m_bytes.size()); }
    unsigned short largoU() const { return static_cast<unsigned short>(m_bytes.size()); }

private:
    void entero(qint32 value) {
        // Low byte first and with no length before it: 4096 (0x1000) becomes 00 10 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    QByteArray m_bytes;
};

// Owns one service manager attachment for its lifetime. It cannot be copied, since two objects
// would then detach the same handle.
class Servicio {
public:
    Servicio(const QString& servidor, const QString& usuario, const QString& clave) {
        Bloque spb{isc_spb_version, isc_spb_current_version};
        spb.texto1(isc_spb_user_name, usuario.toUtf8());
        spb.texto1(isc_spb_password, clave.toUtf8());
        // Declares file names to be UTF-8, which matches the toUtf8 conversions used for the names
        // and paths.
        spb.texto1(isc_spb_utf8_filename, QByteArray());
        // With no server the local manager is addressed; "srv/3051" gives "srv/3051:service_mgr".
        const QByteArray nombre =
            (servidor.isEmpty() ? QStringLiteral("service_mgr") : servidor + QStringLiteral(":service_mgr")).toUtf8();
        ISC_STATUS_ARRAY status;
        if (isc_service_attach(status, static_cast<unsigned short>(nombre.size()), nombre.constData(), &m_handle,
                               spb.largoU(), spb.datos()))
            lanza(status, QStringLiteral("No se pudo conectar con el servicio de la base de datos."));
    }
    ~Servicio() {
        ISC_STATUS_ARRAY status;
        if (m_handle)
            isc_service_detach(status, &m_handle);
    }
    Servicio(const Servicio&) = delete;
    Servicio& operator=(const Servicio&) = delete;

    // Starts the action and reads its output until it ends; the engine reports a failure of the
    // action on the last read.
    void ejecuta(const Bloque& accion) {
        ISC_STATUS_ARRAY status;
        if (isc_service_start(status, &m_handle, nullptr, accion.largoU(), accion.datos()))
            lanza(status, QStringLiteral("No se pudo iniciar el servicio de la base de datos."));
        const char pedido[] = {isc_info_svc_line};
        char respuesta[8192];
        for (;;) {
            // Querying for the next output line waits for the service, so the caller gets control
            // back only when the action has ended or failed.
            if (isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof pedido, pedido, sizeof respuesta,
                                  respuesta))
                lanza(status, QStringLiteral("El servicio de la base de datos falló."));
            if (respuesta[0] != isc_info_svc_line)
                break;
            // The reply holds the item byte, a two-byte length with the low byte first, then the
            // text: 5, 0 means five characters. Only the length matters here, as zero ends the
            // reading; the text itself is dropped.
            const int largo = isc_vax_integer(respuesta + 1, 2);
            if (largo == 0)
                break;
        }
    }

private:
    isc_svc_handle m_handle = 0;
};

} // namespace

NombreBaseDatos separaNombreBaseDatos(const QString& baseDatos) {
    // Tested before looking for a colon, so that "/datos/a:b.fdb" stays one local path.
    if (baseDatos.startsWith(QLatin1Char('/')))
        return {QString(), baseDatos};
    const qsizetype dosPuntos = baseDatos.indexOf(QLatin1Char(':'));
    if (dosPuntos <= 0)
        return {QString(), baseDatos};
    // The first colon separates the parts: "srv/3051:/datos/a.fdb" gives "srv/3051" and
    // "/datos/a.fdb".
    return {baseDatos.left(dosPuntos), baseDatos.mid(dosPuntos + 1)};
}

void creaBaseDatos(const QString& baseDatos, const QString& usuario, const QString& clave) {
    qbx::platform::FirebirdDatabaseParams params;
    params.database = baseDatos;
    params.user = usuario;
    params.password = clave;
    try {
        qbx::platform::createFirebirdDatabase(params);
    } catch (const qbx::platform::PlatformError& e) {
        // Callers then have a single error type to catch, as with the other functions here.
        throw qbx::Error(e.message());
    }
}

void verificaBaseDatos(const QString& baseDatos, const QString& usuario, const QString& clave) {
    qbx::platform::prepareFirebirdEnvironment();
    Bloque dpb{isc_dpb_version1};
    dpb.texto1(isc_dpb_user_name, usuario.toUtf8());
    dpb.texto1(isc_dpb_password, clave.toUtf8());
    dpb.texto1(isc_dpb_utf8_filename, QByteArray());
    const QByteArray nombre = baseDatos.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // The name goes in whole, server part included, because the client library resolves it itself.
    if (isc_attach_database(status, static_cast<short>(nombre.size()), nombre.constData(), &db, dpb.largo(),
                            dpb.datos()))
        lanza(status, QStringLiteral("No se pudo abrir la base de datos %1.").arg(baseDatos));
    isc_detach_database(status, &db);
}

void respaldaBaseDatos(const QString& baseDatos, const QString& archivo, const QString& usuario, const QString& clave) {
    qbx::platform::prepareFirebirdEnvironment();
    const NombreBaseDatos nombre = separaNombreBaseDatos(baseDatos);
    Servicio servicio(nombre.servidor, usuario, clave);
    Bloque accion{isc_action_svc_backup};
    accion.texto2(isc_spb_dbname, nombre.ruta.toUtf8());
    accion.texto2(isc_spb_bkp_file, archivo.toUtf8());
    // Asks the service for progress lines, which are what ejecuta reads until they run out.
    accion.marca(isc_spb_verbose);
    servicio.ejecuta(accion);
}

void restauraBaseDatos(const QString& archivo, const QString& baseDatos, bool reemplaza, const QString& usuario,
                       const QString& clave) {
    qbx::platform::prepareFirebirdEnvironment();
    const NombreBaseDatos nombre = separaNombreBaseDatos(baseDatos);
    Servicio servicio(nombre.servidor, usuario, clave);
    Bloque accion{isc_action_svc_restore};
    accion.texto2(isc_spb_bkp_file, archivo.toUtf8());
    accion.texto2(isc_spb_dbname, nombre.ruta.toUtf8());
    accion.entero4(isc_spb_options, reemplaza ? isc_spb_res_replace : isc_spb_res_create);
    accion.marca(isc_spb_verbose);
    servicio.ejecuta(accion);
}

} // namespace qbx::localdb
