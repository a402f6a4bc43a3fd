/*
 * Checks a web site for a newer release of the program and replaces files in the program's folder.
 * RevisaActualizacion must run first: it downloads the control file and its signature, verifies
 * the bytes, parses them and keeps the control data and the comparison result in the object.
 * Actualiza works only from that kept state, takes each file from an IFuenteArchivos, checks it
 * against the control data in a temporary folder and then swaps the files in by renaming. The
 * control requests and TFuenteWeb share ObtieneWeb, which waits until the reply is over.
 */
#include "qbx_actualizador.h"

#include "qbx_esperared.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <openssl/evp.h>

#include <memory>

namespace qbx::platform {

namespace {

// Placeholders at the start of a path in the control file: ConviertePrefijo puts the full path of
// the executable in place of the first and its folder in place of the second.
const QString kPrefijoExe = QStringLiteral("<<APPEXE>>");
const QString kPrefijoRuta = QStringLiteral("<<APPPATH>>");

// Sections of the control file, keys in lower case.
using TSecciones = QHash<QString, QHash<QString, QString>>;

// Section names and keys are lowered, so lookups must use lower case; values keep their case. In
// [File1] the line "Size = 10" is found as "file1", "size", "10". A repeated section is merged
// with the earlier one, a repeated key keeps its last value, and keys before the first section go
// under an empty section name.
TSecciones leeIni(const QByteArray& texto) {
    TSecciones secciones;
    QString seccion;
    for (QByteArray linea : texto.split('\n')) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(';') || linea.startsWith('#'))
            continue;
        const QString l = QString::fromUtf8(linea);
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            seccion = l.mid(1, l.size() - 2).trimmed().toLower();
            // The bare index creates the entry, so that a section without keys is still found by
            // contains().
            secciones[seccion];
            continue;
        }
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        secciones[seccion].insert(l.left(igual).trimmed().toLower(), l.mid(igual + 1).trimmed());
    }
    return secciones;
}

// An absent key arrives here as an empty text and so counts as false.
bool esVerdadero(const QString& valor) {
    const QString v = valor.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") ||
           v == QLatin1String("si");
}

QString textoRed(QNetworkReply::NetworkError error) {
    return QStringLiteral("error de red %1").arg(static_cast<int>(error));
}

} // namespace

// Of the results of RevisaVersion only a later date or a later version counts; for the others
// Actualiza refuses to install.
bool EsActualizacion(int resultado) {
    return resultado == kFechaPosterior || resultado == kVersionPosterior;
}

// All or nothing: the first missing or malformed entry gives nullopt and, if error is not null,
// the reason. On success error is left as it was.
std::optional<TControlActualizacion> LeeControlActualizacion(const QByteArray& texto, QString* error) {
    const auto falla = [error](const QString& porque) {
        if (error)
            *error = QStringLiteral("Archivo de actualización no válido: ") + porque;
        return std::nullopt;
    };
    const TSecciones ini = leeIni(texto);
    if (!ini.contains(QStringLiteral("update")))
        return falla(QStringLiteral("falta la sección [update]"));
    // value() returns a temporary copy; binding it to the const reference keeps it alive to the
    // end of the function.
    const QHash<QString, QString>& u = ini.value(QStringLiteral("update"));
    TControlActualizacion c;
    c.Descripcion = u.value(QStringLiteral("descr"));
    c.LocalVersion = u.value(QStringLiteral("localversion"));
    c.NuevaVersion = u.value(QStringLiteral("newversion"));
    c.NuevoTamano = u.value(QStringLiteral("newsize"));
    c.NuevoChecksum = u.value(QStringLiteral("newchecksum"));
    c.Incondicional = esVerdadero(u.value(QStringLiteral("unconditional")));
    const QString fecha = u.value(QStringLiteral("date"));
    // The date is optional. Without it Fecha is not set here, and RevisaVersion makes its date
    // comparison only with a valid one.
    if (!fecha.isEmpty()) {
        const QDate d = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            return falla(QStringLiteral("fecha '%1'").arg(fecha));
        const QString hora = u.value(QStringLiteral("time"));
        // A date without a time means midnight, local time.
        QTime t(0, 0);
        if (!hora.isEmpty()) {
            t = QTime::fromString(hora, QStringLiteral("hh:mm"));
            if (!t.isValid())
                return falla(QStringLiteral("hora '%1'").arg(hora));
        }
        c.Fecha = QDateTime(d, t);
    }

    bool ok = false;
    const int cuenta =
        ini.value(QStringLiteral("files")).value(QStringLiteral("count"), QStringLiteral("0")).toInt(&ok);
    // A missing [files] section or count reads as 0, which is accepted: the control file then
    // lists no files. Text that is not a number is refused, as is a count above 1000.
    if (!ok || cuenta < 0 || cuenta > 1000)
        return falla(QStringLiteral("número de archivos"));
    // Sections are numbered from 1 without gaps: count=2 needs [file1] and [file2], and a [file3]
    // would be ignored.
    for (int i = 1; i <= cuenta; ++i) {
        const QString nombre = QStringLiteral("file%1").arg(i);
        if (!ini.contains(nombre))
            return falla(QStringLiteral("falta la sección [%1]").arg(nombre));
        const QHash<QString, QString>& f = ini.value(nombre);
        TArchivoActualizacion a;
        a.Origen = f.value(QStringLiteral("url"));
        a.Destino = f.value(QStringLiteral("localfile"));
        // An absent size is an empty text, which fails to convert and is refused; a size of 0 is
        // accepted.
        a.Tamano = f.value(QStringLiteral("size")).toLongLong(&ok);
        if (!ok || a.Tamano < 0)
            return falla(QStringLiteral("[%1] sin tamaño").arg(nombre));
        const QString hex = f.value(QStringLiteral("sha256"));
        a.Sha256 = QByteArray::fromHex(hex.toLatin1());
        // fromHex skips characters that are not hex digits, so the decoded length is checked
        // beside the text length: 64 characters with four strays among them decode to 30 bytes.
        if (hex.size() != 64 || a.Sha256.size() != 32)
            return falla(QStringLiteral("[%1] sin SHA-256").arg(nombre));
        if (a.Origen.isEmpty() || a.Destino.isEmpty())
            return falla(QStringLiteral("[%1] sin origen o destino").arg(nombre));
        c.Archivos.append(a);
    }
    return c;
}

// Compares part by part as numbers, so "1.10" is later than "1.9". A missing part or one that is
// not a number counts as 0, which makes "1.2" equal to "1.2.0".
int ComparaVersiones(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const qint64 x = pa.value(i).toLongLong();
        const qint64 y = pb.value(i).toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Knows only the version of the running program, as set in QCoreApplication; another file gives an
// empty text, which RevisaVersion takes as version unknown.
QString FileVersionGet(const QString& sgFileName) {
    const QFileInfo archivo(sgFileName);
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    // Canonical paths make a symbolic link to the program match as well. They are empty for a file
    // that does not exist, hence the separate test.
    if (!archivo.exists() || archivo.canonicalFilePath() != programa.canonicalFilePath())
        return {};
    QStringList partes = QCoreApplication::applicationVersion().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return {};
    while (partes.size() < 4)
        partes.append(QStringLiteral("0"));
    return partes.mid(0, 4).join(QLatin1Char('.'));
}

// Gives the absolute path for a destination of the control file, or an empty text when it leaves
// the program's folder. For the program /opt/p/app, "<<APPPATH>>\lib\x" gives /opt/p/lib/x, while
// "../x" cleans to /opt/x and is refused. An absolute path without a placeholder is refused too,
// even one inside the folder.
QString ConviertePrefijo(const QString& destino, const QString& ejecutable) {
    const QFileInfo exe(ejecutable);
    const QString carpeta = QDir::cleanPath(exe.absolutePath());
    QString ruta;
    if (destino.startsWith(kPrefijoExe, Qt::CaseInsensitive))
        ruta = exe.absoluteFilePath() + destino.mid(kPrefijoExe.size());
    else if (destino.startsWith(kPrefijoRuta, Qt::CaseInsensitive))
        ruta = carpeta + QLatin1Char('/') + destino.mid(kPrefijoRuta.size());
    else if (QDir::isRelativePath(destino))
        ruta = carpeta + QLatin1Char('/') + destino;
    else
        return {};
    // Done before cleanPath, so that a ".." written with backslashes is also resolved before the
    // folder is compared.
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    ruta = QDir::cleanPath(ruta);
    // Only the program's own folder is the update's to change.
    if (!ruta.startsWith(carpeta + QLatin1Char('/')))
        return {};
    return ruta;
}

// Takes the raw 32-byte key and the raw 64-byte signature, already decoded from base64; other
// lengths are refused before OpenSSL reads from the buffers.
bool VerificaFirmaEd25519(const QByteArray& datos, const QByteArray& firma, const QByteArray& clavePublica) {
    if (clavePublica.size() != 32 || firma.size() != 64)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(clavePublica.constData()), 32),
        &EVP_PKEY_free);
    if (!clave)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing; for the same reason the
    // data goes in whole with one EVP_DigestVerify call.
    if (!contexto || EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, clave.get()) != 1)
        return false;
    // A mismatch gives 0 and other failures can give negative values, so only 1 may count as
    // valid.
    return EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char*>(firma.constData()),
                            static_cast<size_t>(firma.size()),
                            reinterpret_cast<const unsigned char*>(datos.constData()),
                            static_cast<size_t>(datos.size())) == 1;
}

// Returns the first reason that applies, in the order unconditional, size, checksum, version,
// date. The order matters, because EsActualizacion treats the results differently: a differing
// size hides a later date.
int RevisaVersion(const TControlActualizacion& control, const TProgramaInstalado& programa) {
    if (control.Incondicional)
        return kIncondicional;
    // Without a LocalVersion the file to compare is the program itself.
    const QString local = control.LocalVersion.isEmpty() ? programa.Ejecutable
                                                         : ConviertePrefijo(control.LocalVersion, programa.Ejecutable);
    const bool esPrograma =
        !local.isEmpty() && QFileInfo(local).absoluteFilePath() == QFileInfo(programa.Ejecutable).absoluteFilePath();
    if (!control.NuevoTamano.isEmpty()) {
        // A file that does not exist has size 0 here, so it differs from a published size above 0.
        if (control.NuevoTamano.toLongLong() != QFileInfo(local).size())
            return kTamanoDistinto;
    }
    if (!control.NuevoChecksum.isEmpty()) {
        QFile archivo(local);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A file that cannot be opened or read counts as different.
        if (!archivo.open(QIODevice::ReadOnly) || !hash.addData(&archivo) ||
            QString::fromLatin1(hash.result().toHex()).compare(control.NuevoChecksum, Qt::CaseInsensitive) != 0)
            return kChecksumDistinto;
    }
    // The version is compared only when the control file gives neither size nor checksum. With
    // either of them present, a match passes straight on to the date.
    if (!control.NuevaVersion.isEmpty() && control.NuevoTamano.isEmpty() && control.NuevoChecksum.isEmpty()) {
        const QString version = esPrograma ? programa.Version : FileVersionGet(local);
        if (!version.isEmpty() && ComparaVersiones(control.NuevaVersion, version) > 0)
            return kVersionPosterior;
    }
    // Both dates must be known; equal dates are no update.
    if (control.Fecha.isValid() && programa.Fecha.isValid() && control.Fecha > programa.Fecha)
        return kFechaPosterior;
    return kSinActualizacion;
}

bool EsDireccionPermitida(const QUrl& url, bool permiteHttp) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString esquema = url.scheme().toLower();
    return esquema == QLatin1String("https") || (permiteHttp && esquema == QLatin1String("http"));
}

// A blocking GET with a network manager of its own. The body goes to destino as it arrives, or
// into Cuerpo when destino is null. Callers read a Codigo of 0 as success; otherwise it holds the
// HTTP status or, without one, a QNetworkReply error. Conectado tells whether an HTTP status was
// received at all.
TRespuestaWeb ObtieneWeb(const QUrl& url, int timeOutMs, bool permiteHttp, QIODevice* destino,
                         const TProgresoDescarga& progreso, const std::atomic<bool>* cancelado) {
    TRespuestaWeb r;
    if (!EsDireccionPermitida(url, permiteHttp)) {
        r.Codigo = QNetworkReply::ProtocolUnknownError;
        r.Error = QStringLiteral("Dirección no permitida: %1").arg(url.toDisplayString());
        return r;
    }
    QNetworkAccessManager red;
    QNetworkRequest peticion(url);
    // This limits the time without any data moving, not the whole transfer, so a slow but steady
    // download is not cut off.
    peticion.setTransferTimeout(timeOutMs);
    peticion.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWebUpdate"));
    // Never from https down to http, whatever the server answers.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Declared after red so that it is destroyed first: the manager is the reply's parent and
    // would otherwise delete it too.
    std::unique_ptr<QNetworkReply> respuesta(red.get(peticion));
    bool escrituraFallida = false;
    QObject::connect(respuesta.get(), &QNetworkReply::readyRead, respuesta.get(), [&] {
        // Without a destino the data stays buffered in the reply until the end, where it is read
        // as one piece.
        if (!destino)
            return;
        // The HTTP status is judged only after the wait, so the body of an error answer can land
        // in destino as well; its content counts only when Codigo is 0.
        const QByteArray parte = respuesta->readAll();
        if (destino->write(parte) != parte.size()) {
            // abort() leaves the reply with a cancellation error; the flag keeps the real cause
            // for the result below.
            escrituraFallida = true;
            respuesta->abort();
        }
    });
    QObject::connect(respuesta.get(), &QNetworkReply::downloadProgress, respuesta.get(),
                     [&](qint64 recibido, qint64 total) {
                         if (cancelado && cancelado->load()) {
                             respuesta->abort();
                             return;
                         }
                         if (progreso)
                             progreso(recibido, total);
                     });
    QTimer vigia;
    // Progress signals come only while data moves. The timer looks at the flag ten times a second,
    // so cancelling also works while the server is silent.
    if (cancelado) {
        QObject::connect(&vigia, &QTimer::timeout, respuesta.get(), [&] {
            if (cancelado->load())
                respuesta->abort();
        });
        vigia.start(100);
    }
    EsperaRespuesta(*respuesta);
    vigia.stop();

    // Without an HTTP answer the attribute is empty and converts to 0.
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.Conectado = estado != 0;
    // A failed write and a cancellation are tested first because both abort the reply, which would
    // otherwise be reported as a plain network error.
    if (escrituraFallida) {
        r.Codigo = QNetworkReply::UnknownContentError;
        r.Error = destino->errorString();
    } else if (cancelado && cancelado->load()) {
        r.Codigo = QNetworkReply::OperationCanceledError;
        r.Error = QStringLiteral("Cancelado por el usuario.");
    } else if (respuesta->error() != QNetworkReply::NoError || estado != 200) {
        // Only status 200 is accepted. A transfer that breaks off after a 200 gets 200 as its
        // Codigo, which is not 0 and so still a failure.
        r.Codigo = estado != 0 ? estado : static_cast<int>(respuesta->error());
        r.Error = respuesta->errorString().isEmpty() ? textoRed(respuesta->error()) : respuesta->errorString();
    } else if (destino) {
        // Bytes that arrived after the last readyRead are still in the reply's buffer.
        const QByteArray resto = respuesta->readAll();
        if (destino->write(resto) != resto.size()) {
            r.Codigo = QNetworkReply::UnknownContentError;
            r.Error = destino->errorString();
        }
    } else {
        r.Cuerpo = respuesta->readAll();
    }
    return r;
}

TFuenteWeb::TFuenteWeb(QUrl carpeta, int timeOutMs, bool permiteHttp)
    : FCarpeta(std::move(carpeta)), FTimeOut(timeOutMs), FPermiteHttp(permiteHttp) {}

bool TFuenteWeb::Descarga(const QString& origen, QIODevice& destino, const TProgresoDescarga& progreso,
                          const std::atomic<bool>& cancelado, QString* error) {
    // A relative origen is resolved against the folder, whose path needs its final slash: /upd/
    // and a.bin give /upd/a.bin, but /upd gives /a.bin. An absolute origen replaces the folder
    // altogether and still has to pass EsDireccionPermitida.
    const QUrl url = FCarpeta.resolved(QUrl(origen));
    const TRespuestaWeb r = ObtieneWeb(url, FTimeOut, FPermiteHttp, &destino, progreso, &cancelado);
    if (r.Codigo != 0 && error)
        *error = r.Error;
    return r.Codigo == 0;
}

TConfigActualizacion ConfigDelPrograma(const QString& sitioWeb, const QString& clavePublica) {
    TConfigActualizacion c;
    c.SitioWeb = sitioWeb;
    c.ClavePublica = clavePublica;
    c.Programa.Ejecutable = QCoreApplication::applicationFilePath();
    c.Programa.Version = FileVersionGet(c.Programa.Ejecutable);
    // The modification time of the executable is what RevisaVersion compares with the date in the
    // control file.
    c.Programa.Fecha = QFileInfo(c.Programa.Ejecutable).lastModified();
    return c;
}

// Appends ruta to the site's own path: the site "host/app/" with "/x" gives https, host "host" and
// path "/app/x". ruta must bring its leading slash, since those at the end of the site are
// removed. An empty or unusable site gives an empty QUrl, which EsDireccionPermitida refuses.
QUrl DireccionSitio(const QString& sitioWeb, const char* ruta) {
    const QString sitio = sitioWeb.trimmed();
    if (sitio.isEmpty())
        return {};
    QUrl url = sitio.contains(QStringLiteral("://")) ? QUrl(sitio) : QUrl(QStringLiteral("https://") + sitio);
    QString camino = url.path();
    while (camino.endsWith(QLatin1Char('/')))
        camino.chop(1);
    url.setPath(camino + QString::fromLatin1(ruta));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

TActualizador::TActualizador(TConfigActualizacion config) : FConfig(std::move(config)) {}

// Falls back on the description when the control file names no version. Empty before a check and
// after a failed one; filled even when the check found nothing newer.
QString TActualizador::NuevaVersion() const {
    if (!FControl)
        return {};
    return FControl->NuevaVersion.isEmpty() ? FControl->Descripcion : FControl->NuevaVersion;
}

// False means either nothing newer or a failure: error is emptied in the first case and holds the
// reason in the second, so a caller that passes null cannot tell them apart.
bool TActualizador::RevisaActualizacion(QString* error) {
    // Cleared first, so that a failed check cannot leave the control data of an earlier one for
    // Actualiza to install.
    FControl.reset();
    FResultado = kSinActualizacion;
    QString porque;
    const auto falla = [&](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    const QByteArray clave = QByteArray::fromBase64(FConfig.ClavePublica.trimmed().toLatin1());
    // Without a key of 32 bytes no signature can be verified, so the check ends before a request
    // is sent.
    if (FConfig.ClavePublica.trimmed().isEmpty() || clave.size() != 32)
        return falla(QStringLiteral("No hay una clave pública de actualización válida en la configuración de la "
                                    "instalación: no se pueden verificar ni instalar actualizaciones."));
    const QUrl direccion = DireccionSitio(FConfig.SitioWeb, kRutaControl);
    if (!EsDireccionPermitida(direccion, FConfig.PermiteHttp))
        return falla(QStringLiteral("Error al iniciar conexion(%1)").arg(int(QNetworkReply::ProtocolUnknownError)));

    const TRespuestaWeb control = ObtieneWeb(direccion, FConfig.TimeOutMs, FConfig.PermiteHttp);
    if (control.Codigo != 0)
        return falla(control.Conectado
                         ? QStringLiteral("Error al obtener archivo de actualización(%1)").arg(control.Codigo)
                         : QStringLiteral("Error al iniciar conexion(%1)").arg(control.Codigo));
    // The signature lies beside the control file under the same path plus ".sig", as base64 text.
    QUrl dirFirma = direccion;
    dirFirma.setPath(direccion.path() + QStringLiteral(".sig"));
    const TRespuestaWeb firma = ObtieneWeb(dirFirma, FConfig.TimeOutMs, FConfig.PermiteHttp);
    // The signature covers the bytes exactly as received, so even a changed line ending breaks it.
    // Parsing comes after this test, so that unverified content never reaches FControl.
    if (firma.Codigo != 0 ||
        !VerificaFirmaEd25519(control.Cuerpo, QByteArray::fromBase64(firma.Cuerpo.trimmed()), clave))
        return falla(QStringLiteral("La firma del archivo de actualización no es válida o no se pudo obtener: no se "
                                    "instala nada."));
    FControl = LeeControlActualizacion(control.Cuerpo, &porque);
    if (!FControl)
        return falla(porque);
    FResultado = RevisaVersion(*FControl, FConfig.Programa);
    if (error)
        error->clear();
    return EsActualizacion(FResultado);
}

namespace {

// One file of the list on its way in.
struct TPreparado {
    QString Destino;
    // Path of the staged copy. Once the copy is renamed to Destino nothing exists here any more,
    // and deshace reads that as a sign that the new file went in.
    QString Preparado;
    QString Apartado; // the old file set aside, when there was one
    bool Ejecutable = false;
};

} // namespace

// Works in two passes: the first downloads and checks the whole list, the second swaps the files.
// A failure or cancellation in the first pass leaves the installed files as they were. The flag is
// not looked at in the second pass, so a started swap runs to its end or is undone.
bool TActualizador::Actualiza(IFuenteArchivos& fuente, const TProgresoDescarga& progreso,
                              const std::atomic<bool>& cancelado, QString* error) {
    const auto falla = [error](const QString& texto) {
        if (error)
            *error = texto;
        return false;
    };
    // Needs a preceding RevisaActualizacion that returned true on this object.
    if (!FControl || !EsActualizacion(FResultado))
        return falla(QStringLiteral("No hay una actualización verificada que instalar."));
    const QString carpeta = QFileInfo(FConfig.Programa.Ejecutable).absolutePath();
    // Staged beside the program so that the final renames stay on one file system.
    QTemporaryDir preparacion(carpeta + QStringLiteral("/.qbx-actualizacion-XXXXXX"));
    // This doubles as the test for write permission in the program's folder, before anything is
    // downloaded.
    if (!preparacion.isValid())
        return falla(QStringLiteral("No se puede escribir en la carpeta del programa (%1): %2")
                         .arg(QDir::toNativeSeparators(carpeta), preparacion.errorString()));

    QList<TPreparado> archivos;
    for (qsizetype i = 0; i < FControl->Archivos.size(); ++i) {
        const TArchivoActualizacion& a = FControl->Archivos.at(i);
        TPreparado p;
        p.Destino = ConviertePrefijo(a.Destino, FConfig.Programa.Ejecutable);
        // One destination outside the program's folder ends the whole update, not just this file.
        if (p.Destino.isEmpty())
            return falla(QStringLiteral("Destino fuera de la carpeta del programa: %1").arg(a.Destino));
        p.Ejecutable = a.Destino.startsWith(kPrefijoExe, Qt::CaseInsensitive);
        // Named by position, so files with the same name in different folders do not collide.
        p.Preparado = preparacion.filePath(QStringLiteral("n%1").arg(i));
        QFile archivo(p.Preparado);
        if (!archivo.open(QIODevice::WriteOnly))
            return falla(QStringLiteral("No se puede escribir en la carpeta del programa (%1): %2")
                             .arg(QDir::toNativeSeparators(carpeta), archivo.errorString()));
        QString porque;
        const bool bajado = fuente.Descarga(a.Origen, archivo, progreso, cancelado, &porque);
        archivo.close();
        // Tested before the download's result, so that a cancelled download is reported as
        // cancelled and not as a network failure.
        if (cancelado.load())
            return falla(QStringLiteral("Actualización cancelada."));
        if (!bajado)
            return falla(QStringLiteral("No se pudo descargar %1: %2").arg(a.Origen, porque));
        // Asked after close(), which writes out what was still buffered.
        if (archivo.error() != QFileDevice::NoError)
            return falla(QStringLiteral("No se pudo guardar %1: %2").arg(a.Origen, archivo.errorString()));
        if (QFileInfo(p.Preparado).size() != a.Tamano)
            return falla(QStringLiteral("El archivo %1 no tiene el tamaño publicado (%2 bytes en lugar de %3).")
                             .arg(a.Origen)
                             .arg(QFileInfo(p.Preparado).size())
                             .arg(a.Tamano));
        // The file is read back from disk, so the hash covers what was stored and not just what
        // was received.
        QFile leido(p.Preparado);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!leido.open(QIODevice::ReadOnly) || !hash.addData(&leido) || hash.result() != a.Sha256)
            return falla(QStringLiteral("El archivo %1 no coincide con la suma SHA-256 publicada.").arg(a.Origen));
        archivos.append(p);
    }

    // Everything is here and checked: set the old files aside and rename the new ones in, putting
    // back what was done when a step fails.
    const auto deshace = [&](qsizetype hasta) {
        // Goes backwards from hasta, so that two entries with the same Destino unwind in the right
        // order; with hasta at -1 it does nothing. If the second of three files fails to go in,
        // deshace(1) restores the second and then the first.
        for (qsizetype j = hasta; j >= 0; --j) {
            const TPreparado& p = archivos.at(j);
            if (p.Apartado.isEmpty()) {
                // There was no old file. Destino is removed only if the staged copy is gone, that
                // is, if this step put it there.
                if (QFileInfo::exists(p.Destino) && !QFileInfo::exists(p.Preparado))
                    QFile::remove(p.Destino);
            } else if (QFileInfo::exists(p.Apartado)) {
                // QFile::rename does not overwrite, so a new file that already went in has to make
                // way for the old one.
                QFile::remove(p.Destino);
                QFile::rename(p.Apartado, p.Destino);
            }
        }
    };
    for (qsizetype i = 0; i < archivos.size(); ++i) {
        TPreparado& p = archivos[i];
        QFile::Permissions permisos =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (p.Ejecutable)
            permisos |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // The result is not tested: if the folder could not be made, the rename into it fails
        // below and is handled there.
        QDir().mkpath(QFileInfo(p.Destino).absolutePath());
        if (QFileInfo::exists(p.Destino)) {
            // A replacement takes over the permissions of the old file; the defaults above serve
            // only files that are new to the installation.
            permisos = QFile::permissions(p.Destino);
            p.Apartado = preparacion.filePath(QStringLiteral("v%1").arg(i));
            if (!QFile::rename(p.Destino, p.Apartado)) {
                // The old file is still in its place, so nothing counts as set aside, and the undo
                // starts with the file before this one.
                p.Apartado.clear();
                deshace(i - 1);
                return falla(QStringLiteral("No se puede reemplazar %1.").arg(QDir::toNativeSeparators(p.Destino)));
            }
        }
        // Set before the rename, so that the file has its permissions from the moment it appears
        // under its final name.
        QFile::setPermissions(p.Preparado, permisos);
        if (!QFile::rename(p.Preparado, p.Destino)) {
            // This file is included, because its old version may already have been set aside.
            deshace(i);
            return falla(QStringLiteral("No se puede reemplazar %1.").arg(QDir::toNativeSeparators(p.Destino)));
        }
    }
    if (error)
        error->clear();
    return true;
}

} // namespace qbx::platform
