#pragma once
// The program's own update: the control file published on the maker's web site, which of its
// answers count as a newer version, and the replacement of the program's files.
//
// Nothing is trusted before it is checked. The control file counts only with a valid detached
// Ed25519 signature ("Update.html.sig", base64, beside it) made with the key whose public half is
// an installation setting; without that key there is no update at all. Each file of its list
// carries its size and SHA-256, and a downloaded file counts only when it matches both. Files are
// staged in a private folder inside the program's folder (the same file system, so the final
// renames are atomic), all verified first, then renamed in; a failure puts back what was already
// replaced.
//
// Control file (INI):
//   [update]  descr, date (dd/mm/yyyy), time (hh:nn), localversion, newversion, newsize,
//             newchecksum, unconditional
//   [files]   count
//   [fileN]   url (relative to the control file's folder, or an http(s) address), localfile (target,
//             "<<APPEXE>>" the program file, "<<APPPATH>>" its folder), size, sha256 (hex)

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <atomic>
#include <functional>
#include <optional>

class QIODevice;

namespace qbx::platform {

// Results of the version check. Only two of them are a newer version.
enum TResultadoVersion : int {
    kSinActualizacion = 0,
    kIncondicional = 1,    // "unconditional" set
    kTamanoDistinto = 2,   // "newsize" differs from the local file
    kChecksumDistinto = 3, // "newchecksum" differs from the local file
    kFechaPosterior = 6,   // the control file's date and time are later than the installed program's
    kVersionPosterior = 11 // "newversion" higher than the local version, no size or checksum given
};
bool EsActualizacion(int resultado);

struct TArchivoActualizacion {
    QString Origen;  // as the list gives it
    QString Destino; // as the list gives it, with its prefix
    qint64 Tamano = -1;
    QByteArray Sha256; // 32 bytes
};

struct TControlActualizacion {
    QString Descripcion;
    QDateTime Fecha; // invalid when the file gives none
    QString LocalVersion;
    QString NuevaVersion;
    QString NuevoTamano;
    QString NuevoChecksum;
    bool Incondicional = false;
    QList<TArchivoActualizacion> Archivos;
};

// The control file's entries; none (with the reason) when it cannot be used.
std::optional<TControlActualizacion> LeeControlActualizacion(const QByteArray& texto, QString* error);

// The installed program as the version check sees it.
struct TProgramaInstalado {
    QString Ejecutable; // the running program file
    QString Version;    // four numbers joined by "."
    QDateTime Fecha;    // when the program file was written
};
int RevisaVersion(const TControlActualizacion& control, const TProgramaInstalado& programa);

// "1.2.10" against "1.2.9": negative, 0 or positive; missing parts count as 0.
int ComparaVersiones(const QString& a, const QString& b);

// The program's own file version (the version the build gives it); empty for any other file,
// which carries no version here.
QString FileVersionGet(const QString& sgFileName);

// "<<APPEXE>>" becomes the program file, "<<APPPATH>>" its folder, and a plain relative name lies in
// that folder. Empty when the result would lie outside the program's folder.
QString ConviertePrefijo(const QString& destino, const QString& ejecutable);

// A detached Ed25519 signature of `datos` checked with a raw 32-byte public key.
bool VerificaFirmaEd25519(const QByteArray& datos, const QByteArray& firma, const QByteArray& clavePublica);

// Received and total bytes of the file being fetched (total -1 while unknown).
using TProgresoDescarga = std::function<void(qint64 recibido, qint64 total)>;

// Where the files of the list come from.
class IFuenteArchivos {
public:
    virtual ~IFuenteArchivos() = default;
    // Writes the file `origen` of the list into `destino`. False with the reason when it could not.
    virtual bool Descarga(const QString& origen, QIODevice& destino, const TProgresoDescarga& progreso,
                          const std::atomic<bool>& cancelado, QString* error) = 0;
};

// An HTTP GET on the calling thread, with its own network manager. Server certificates are checked;
// plain http only when allowed (a loopback site in tests).
struct TRespuestaWeb {
    bool Conectado = false; // an answer came back from the server
    int Codigo = 0;         // the failure's code: the network error, else the HTTP status
    QByteArray Cuerpo;
    QString Error;
};
bool EsDireccionPermitida(const QUrl& url, bool permiteHttp);
TRespuestaWeb ObtieneWeb(const QUrl& url, int timeOutMs, bool permiteHttp, QIODevice* destino = nullptr,
                         const TProgresoDescarga& progreso = {}, const std::atomic<bool>* cancelado = nullptr);

// The files straight from the update folder of the web site.
class TFuenteWeb : public IFuenteArchivos {
public:
    TFuenteWeb(QUrl carpeta, int timeOutMs, bool permiteHttp);
    bool Descarga(const QString& origen, QIODevice& destino, const TProgresoDescarga& progreso,
                  const std::atomic<bool>& cancelado, QString* error) override;

private:
    QUrl FCarpeta;
    int FTimeOut;
    bool FPermiteHttp;
};

struct TConfigActualizacion {
    QString SitioWeb;     // base address of the maker's web site
    QString ClavePublica; // base64 of the raw Ed25519 public key; empty: no update
    bool PermiteHttp = false;
    int TimeOutMs = 30000;
    TProgramaInstalado Programa;
};
// The settings given plus the running program.
TConfigActualizacion ConfigDelPrograma(const QString& sitioWeb, const QString& clavePublica);

inline constexpr char kRutaControl[] = "/Updates/QBX/Veltrano/Update.html";
inline constexpr char kRutaCambios[] = "/Updates/QBX/Veltrano/LoNuevo.html";

QUrl DireccionSitio(const QString& sitioWeb, const char* ruta);

class TActualizador {
public:
    explicit TActualizador(TConfigActualizacion config);

    const TConfigActualizacion& Config() const { return FConfig; }

    // Fetches and checks the control file. True when it offers a newer version; otherwise false,
    // with the reason in `error` when the check failed (empty when there is simply none).
    bool RevisaActualizacion(QString* error);
    int Resultado() const { return FResultado; }
    QString NuevaVersion() const;
    const std::optional<TControlActualizacion>& Control() const { return FControl; }

    // Fetches every file of the checked list through `fuente`, checks it, and puts it in place.
    // False with the reason when anything failed; then nothing is replaced.
    bool Actualiza(IFuenteArchivos& fuente, const TProgresoDescarga& progreso, const std::atomic<bool>& cancelado,
                   QString* error);

private:
    TConfigActualizacion FConfig;
    std::optional<TControlActualizacion> FControl;
    int FResultado = kSinActualizacion;
};

} // namespace qbx::platform
