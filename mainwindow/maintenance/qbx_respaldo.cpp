#include "qbx_respaldo.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "frm_BackUp.h"
#include "frm_ProcesaWS.h"
#include "qbx_dialogosventana.h"
#include "qbx_flujos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_reportes.h"
#include "qbx_sesionservicio.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <zip.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qbx::respaldo {

namespace {

constexpr const char* kClase = "TfrmBackUp";
const QString kConfirmacion = QStringLiteral("Confirmación");
const QString kTituloConfirmarRestaurar = QStringLiteral("Confirmar RESTAURAR RESPALDO");
const QString kTituloConfirmarCrear = QStringLiteral("Confirmar CREAR RESPALDO");
const QString kUsuarioInvalido = QStringLiteral("Usuario QORVA invalido.");
const QString kErrorFecha = QStringLiteral("Error al obtener fecha de respaldo en servidor QORVA.");

// Runs `trabajo` on the shared pool; the UI thread keeps serving events (boxes asked by the task
// included) until it ends. What the task throws is thrown here.
template <class F> auto EnSegundoPlano(F trabajo) -> decltype(trabajo()) {
    std::optional<decltype(trabajo())> resultado;
    std::exception_ptr error;
    QEventLoop bucle;
    QThreadPool::globalInstance()->start([&] {
        try {
            resultado = trabajo();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued: delivered once the loop runs, however soon the task ends.
        QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    bucle.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*resultado);
}

QString errorZip(zip_t* z) {
    return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(z)));
}

bool Pregunta(const QString& texto, const QString& titulo, QWidget* owner) {
    return qbx::Pregunta(texto, titulo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, owner) ==
           QMessageBox::Yes;
}

// The archive of an online backup or restore: a file in a folder of this user's that no other
// account may enter (QTemporaryDir makes it 0700), so that the database's documents are never open
// to them, neither while the archive is written, uploaded or downloaded, nor after a crash. The
// folder goes with everything in it.
struct ArchivoTemporal {
    QTemporaryDir carpeta{QDir::tempPath() + QStringLiteral("/qbx-respaldo-XXXXXX")};
    QString ruta = carpeta.isValid() ? carpeta.filePath(QStringLiteral("respaldo.ibk.zip")) : QString();
};

} // namespace

// ---- the program's modules ----

void TBaseRespaldoPrograma::GuardaReportes() {
    qbx::GuardaReportes(FGlobales, FDat);
}
bool TBaseRespaldoPrograma::RealizaBackUp(const QString& archivoTrabajo) {
    return FDat.RealizaBackUp(archivoTrabajo);
}
void TBaseRespaldoPrograma::CerrarBasesDatos() {
    FDat.CerrarBasesDatos();
}
bool TBaseRespaldoPrograma::RealizaRestore(const QString& archivoTrabajo) {
    return FDat.RealizaRestore(archivoTrabajo);
}
void TBaseRespaldoPrograma::AbrirBasesDatos() {
    FDat.AbrirBasesDatos();
}
void TBaseRespaldoPrograma::RestauraReportes() {
    qbx::RestauraReportes(FGlobales, FDat);
}
void TBaseRespaldoPrograma::ActualizaBaseDatosMan() {
    if (FMan)
        FMan->ActualizaBaseDatos();
}
void TBaseRespaldoPrograma::ActualizaBaseDatosDec() {
    if (FDec)
        FDec->ActualizaBaseDatos();
}
void TBaseRespaldoPrograma::CargaDatos() {
    if (FVentana)
        FVentana->CargaDatos();
}

// ---- archive ----

qint64 LimiteExtraccion(qint64 tamanoArchivo, qint64 libre) {
    const qint64 porRazon = std::max(kMinimoExtraccion, std::max<qint64>(tamanoArchivo, 0) * kRazonMaximaExtraccion);
    const qint64 reserva = std::max(kReservaDisco, libre / 20);
    return std::min(porRazon, std::max<qint64>(libre - reserva, 0));
}

QString ExtraeRespaldo(const QString& archivoZip, const QString& destino, QString* aviso) {
    if (aviso)
        aviso->clear();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(archivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return texto;
    }
    const std::unique_ptr<zip_t, void (*)(zip_t*)> cierra(z, zip_discard);
    const zip_int64_t indice = zip_name_locate(z, "backup.bck", ZIP_FL_ENC_RAW);
    if (indice < 0)
        return QStringLiteral("El archivo no contiene \"backup.bck\".");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(indice), 0, &st) != 0)
        return errorZip(z);
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return QStringLiteral("El respaldo está cifrado.");

    // What the unpacked backup may take: never the whole disk, and never more than a backup packs
    // into an archive of this size (a small archive must not fill the disk).
    const QString carpeta = QFileInfo(destino).absolutePath();
    const QStorageInfo disco(carpeta);
    const qint64 libre = disco.isValid() ? disco.bytesAvailable() : 0;
    const qint64 tamanoArchivo = QFileInfo(archivoZip).size();
    const qint64 limite = LimiteExtraccion(tamanoArchivo, libre);
    const auto excede = [&] {
        const qint64 mb = 1024 * 1024;
        const bool porEspacio = limite < std::max(kMinimoExtraccion, tamanoArchivo * kRazonMaximaExtraccion);
        const QString texto =
            porEspacio ? QStringLiteral("No hay espacio suficiente en la carpeta temporal '%1' para descomprimir el "
                                        "respaldo: caben %2 MB. Libere espacio en el disco y vuelva a intentarlo.")
                             .arg(carpeta)
                             .arg(limite / mb)
                       : QStringLiteral("El archivo '%1' se descomprime a más de %2 veces su tamaño, más de lo que "
                                        "ocupa un respaldo: no es un respaldo válido.")
                             .arg(archivoZip)
                             .arg(kRazonMaximaExtraccion);
        if (aviso)
            *aviso = texto;
        return texto;
    };
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limite))
        return excede();

    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(indice), 0);
    if (!f)
        return errorZip(z);
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> cierraEntrada(f, zip_fclose);
    QFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return salida.errorString();
    QByteArray bloque(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    while (true) {
        // The CRC is checked as the end is read: damaged data ends in an error here.
        const zip_int64_t leidos = zip_fread(f, bloque.data(), zip_uint64_t(bloque.size()));
        if (leidos < 0)
            return QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(f)));
        if (leidos == 0)
            break;
        // The declared size may lie: the data itself is counted too.
        if (total + zip_uint64_t(leidos) > zip_uint64_t(limite)) {
            salida.close();
            salida.remove();
            return excede();
        }
        if (salida.write(bloque.constData(), leidos) != leidos)
            return salida.errorString();
        total += zip_uint64_t(leidos);
    }
    if ((st.valid & ZIP_STAT_SIZE) && total != st.size)
        return QStringLiteral("El respaldo está incompleto.");
    if (!salida.flush())
        return salida.errorString();
    return {};
}

QString ConExtensionRespaldo(const QString& nombre) {
    if (nombre.isEmpty() || !QFileInfo(nombre).suffix().isEmpty())
        return nombre;
    return nombre + QStringLiteral(".ibk.zip");
}

// ---- one backup or restore ----

bool TRespaldo::Respalda(const QString& archivo, bool muestraMensaje) {
    QBX_TRACE(kClase, "Backup");
    // The engine's output goes to a folder of our own; the previous archive stays until the new
    // one is complete.
    QTemporaryDir trabajo;
    if (!trabajo.isValid()) {
        qbx::MuestraError(trabajo.errorString());
        return false;
    }
    const QString bck = trabajo.filePath(kEntradaRespaldo.toString());
    try {
        FBase.GuardaReportes();
    } catch (const std::exception& e) {
        // The backup is still worth having without them.
        qbx::platform::logError(kClase, "GuardaReportes", QString::fromUtf8(e.what()));
    }
    if (!EnSegundoPlano([this, bck] { return FBase.RealizaBackUp(bck); }))
        return false;
    QString error;
    try {
        error = EnSegundoPlano([archivo, carpeta = trabajo.path()] {
            return qbx::ComprimeArchivo(archivo, carpeta, kEntradaRespaldo.toString());
        });
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        qbx::MuestraError(error);
        return false;
    }
    if (muestraMensaje)
        qbx::MuestraInformacion(QStringLiteral("Respaldo realizado con éxito."), kConfirmacion);
    return true;
}

bool TRespaldo::Restaura(const QString& archivo) {
    QBX_TRACE(kClase, "Restore");
    QTemporaryDir trabajo;
    if (!trabajo.isValid()) {
        qbx::MuestraError(trabajo.errorString());
        return false;
    }
    const QString bck = trabajo.filePath(kEntradaRespaldo.toString());
    // A damaged or foreign archive, or one that would not fit, is refused while the databases are
    // still open and untouched.
    QString aviso;
    const QString problema = EnSegundoPlano([archivo, bck, &aviso] { return ExtraeRespaldo(archivo, bck, &aviso); });
    if (!problema.isEmpty()) {
        qbx::platform::logError(kClase, "Restore", problema);
        qbx::MuestraError(aviso.isEmpty() ? kErrorDescomprimir.toString() : aviso);
        return false;
    }
    bool ok = false;
    bool cerradas = false;
    try {
        FBase.CerrarBasesDatos();
        cerradas = true;
        ok = EnSegundoPlano([this, bck] { return FBase.RealizaRestore(bck); });
        if (ok)
            qbx::MuestraInformacion(QStringLiteral("Base de datos restaurada con éxito."), kConfirmacion);
        cerradas = false;
        FBase.AbrirBasesDatos();
        if (ok) {
            FBase.RestauraReportes();
            FBase.ActualizaBaseDatosMan();
            FBase.ActualizaBaseDatosDec();
        }
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()));
        if (cerradas) {
            try {
                FBase.AbrirBasesDatos();
            } catch (const std::exception& e2) {
                qbx::platform::logError(kClase, "Restore", QString::fromUtf8(e2.what()));
            }
        }
    }
    FBase.CargaDatos();
    return ok;
}

// ---- the maker's service ----

double TServicioRespaldoPrograma::ObtieneFechaRespaldo(bool AShowError) {
    return FSesion ? FSesion->ObtieneFechaRespaldo(AShowError) : -4.0;
}

IServicioRespaldo::TTransferencia TServicioRespaldoPrograma::Transfiere(QWidget* owner, const QString& archivo,
                                                                        QChar tipo) {
    TfrmProcesaWS ventana(owner, TSolicitudWS::Respaldo(archivo, tipo));
    ventana.exec();
    return {ventana.Error(), ventana.Cancelado()};
}

// ---- the commands ----

bool TComandosRespaldo::EjecutaBackUp(const QString& archivo, QChar tipo, bool muestraMensaje) {
    TfrmBackUp ventana(FOwner, FBase, archivo, tipo, muestraMensaje);
    ventana.exec();
    return ventana.BackUpOk();
}

void TComandosRespaldo::RespaldoLocal(const QString& archivo) {
    if (archivo.isEmpty())
        return;
    EjecutaBackUp(ConExtensionRespaldo(archivo), QLatin1Char('B'), true);
}

bool TComandosRespaldo::RestauraLocal(const QString& archivo) {
    if (archivo.isEmpty())
        return false;
    if (!Pregunta(QStringLiteral("Toda la información actual será reemplazada por la información contenida en el "
                                 "respaldo. ¿Está seguro(a) de continuar?"),
                  kTituloConfirmarRestaurar, FOwner))
        return false;
    EjecutaBackUp(archivo, QLatin1Char('R'), false);
    return true;
}

void TComandosRespaldo::RespaldoEnLinea(bool automatico) {
    if (!FDat.ExistenDatos()) {
        qbx::MuestraError(QStringLiteral("NO existen datos para respaldo."));
        return;
    }
    try {
        const double fecha = FServicio.ObtieneFechaRespaldo(true);
        if (!automatico) {
            if (fecha == -2) {
                qbx::MuestraError(kUsuarioInvalido);
                return;
            }
            if (fecha == -3) {
                qbx::MuestraError(kErrorFecha);
                return;
            }
            if (fecha < 0)
                return;
            const QString pregunta =
                fecha == 0 ? QStringLiteral("¿Está seguro(a) de realizar un nuevo respaldo en el servidor QORVA?")
                           : QStringLiteral("¿Está seguro(a) de reemplazar el respaldo del ") +
                                 FGlobales.FormateaFechaHora(fecha) + QStringLiteral("?");
            if (!Pregunta(pregunta, kTituloConfirmarCrear, FOwner))
                return;
        }
        ArchivoTemporal temporal;
        if (temporal.ruta.isEmpty())
            throw std::runtime_error("No se pudo crear un archivo temporal.");
        if (!EjecutaBackUp(temporal.ruta, QLatin1Char('B'), false))
            return;
        const auto envio = FServicio.Transfiere(FOwner, temporal.ruta, QLatin1Char('B'));
        if (envio.Cancelado) {
            // A clerk closing the program must know the backup did not happen.
            qbx::MuestraInformacion(QStringLiteral("Respaldo cancelado."));
        } else if (!envio.Error && !automatico) {
            qbx::MuestraInformacion(QStringLiteral("Respaldo generado y almacenado con éxito."));
        }
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "RespaldoEnLinea", QString::fromUtf8(e.what()));
        if (automatico)
            qbx::MuestraError(QString::fromUtf8(e.what()));
    }
}

void TComandosRespaldo::RestauraEnLinea() {
    try {
        const double fecha = FServicio.ObtieneFechaRespaldo(true);
        if (fecha == 0) {
            qbx::MuestraError(QStringLiteral("La instalación no tiene respaldo disponible en el servidor de QORVA."));
            return;
        }
        if (fecha == -2) {
            qbx::MuestraError(kUsuarioInvalido);
            return;
        }
        if (fecha == -3) {
            qbx::MuestraError(kErrorFecha);
            return;
        }
        if (fecha < 0)
            return;
        if (!Pregunta(QStringLiteral("Toda la información actual será reemplazada por la información contenida en "
                                     "el respaldo del ") +
                          FGlobales.FormateaFechaHora(fecha) + QStringLiteral(". ¿Está seguro(a) de continuar?"),
                      kTituloConfirmarRestaurar, FOwner))
            return;
        ArchivoTemporal temporal;
        if (temporal.ruta.isEmpty())
            throw std::runtime_error("No se pudo crear un archivo temporal.");
        const auto bajada = FServicio.Transfiere(FOwner, temporal.ruta, QLatin1Char('R'));
        if (bajada.Cancelado) {
            qbx::MuestraInformacion(QStringLiteral("Operación cancelada."));
            return;
        }
        if (bajada.Error)
            return;
        EjecutaBackUp(temporal.ruta, QLatin1Char('R'), false);
    } catch (const std::exception& e) {
        qbx::platform::logError(kClase, "RestauraEnLinea", QString::fromUtf8(e.what()));
    }
}

} // namespace qbx::respaldo
