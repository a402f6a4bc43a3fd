#pragma once
// Backup and restore of the document database: a zip archive holding the single entry
// "backup.bck", the database engine's own backup. The steps run on the modules through
// IBaseRespaldo (the program's own, or a test's recorder); the long ones run off the UI thread
// while the UI thread keeps serving events. The commands of the options dialog (local and online
// backup and restore) are TComandosRespaldo.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
namespace qbx::ventana {
class IVentanaMantenimiento;
}

namespace qbx::servicio {
class TSesionServicioQORVA;
}

namespace qbx::respaldo {

inline constexpr QStringView kEntradaRespaldo = u"backup.bck";
inline constexpr QStringView kErrorDescomprimir = u"Error al descomprimir archivo.";

// The steps of a backup and a restore on the program's modules. RealizaBackUp and RealizaRestore
// run on a worker thread and show their own failures; the others run on the UI thread.
class IBaseRespaldo {
public:
    virtual ~IBaseRespaldo() = default;
    // What a backup would otherwise miss goes into the database first.
    virtual void GuardaReportes() = 0;
    virtual bool RealizaBackUp(const QString& archivoTrabajo) = 0;
    virtual void CerrarBasesDatos() = 0;
    virtual bool RealizaRestore(const QString& archivoTrabajo) = 0;
    virtual void AbrirBasesDatos() = 0;
    virtual void RestauraReportes() = 0;
    virtual void ActualizaBaseDatosMan() = 0;
    virtual void ActualizaBaseDatosDec() = 0;
    // The main window reloads its lists.
    virtual void CargaDatos() = 0;
};

// The program's modules; the stores and the window may be missing (nothing to upgrade or reload).
class TBaseRespaldoPrograma : public IBaseRespaldo {
public:
    TBaseRespaldoPrograma(TdmGlobales& g, TdmPluvexDat& dat, TdmPluvexDec* dec, TdmPluvexMan* man,
                          qbx::ventana::IVentanaMantenimiento* ventana)
        : FGlobales(g), FDat(dat), FDec(dec), FMan(man), FVentana(ventana) {}
    void GuardaReportes() override;
    bool RealizaBackUp(const QString& archivoTrabajo) override;
    void CerrarBasesDatos() override;
    bool RealizaRestore(const QString& archivoTrabajo) override;
    void AbrirBasesDatos() override;
    void RestauraReportes() override;
    void ActualizaBaseDatosMan() override;
    void ActualizaBaseDatosDec() override;
    void CargaDatos() override;

private:
    TdmGlobales& FGlobales;
    TdmPluvexDat& FDat;
    TdmPluvexDec* FDec;
    TdmPluvexMan* FMan;
    qbx::ventana::IVentanaMantenimiento* FVentana;
};

// A backup unpacks to no more than kRazonMaximaExtraccion times its archive's size (the database
// engine's backups pack some ten to one; a hostile archive packs a thousand to one), or
// kMinimoExtraccion for a small archive; and it leaves the larger of kReservaDisco and a twentieth
// of the free space on the disk.
inline constexpr qint64 kRazonMaximaExtraccion = 200;
inline constexpr qint64 kMinimoExtraccion = 16LL * 1024 * 1024;
inline constexpr qint64 kReservaDisco = 64LL * 1024 * 1024;
// The most an archive of `tamanoArchivo` bytes may unpack to on a disk with `libre` bytes free.
qint64 LimiteExtraccion(qint64 tamanoArchivo, qint64 libre);

// Writes only the entry "backup.bck" of the archive into `destino` (names of other entries never
// reach the disk), stopping at LimiteExtraccion(). Empty on success; else why the archive was
// refused: it cannot be opened as a zip archive, holds no such entry, is encrypted, its data is
// damaged, or it would unpack beyond the limit; in this last case `aviso`, when given, receives the
// message for the user (the free space of the folder, or the archive's ratio).
QString ExtraeRespaldo(const QString& archivoZip, const QString& destino, QString* aviso = nullptr);

// A backup file name gets the extension "ibk.zip" when it has none.
QString ConExtensionRespaldo(const QString& nombre);

// One backup or restore: what TfrmBackUp runs.
class TRespaldo {
public:
    explicit TRespaldo(IBaseRespaldo& base) : FBase(base) {}
    // The database into `archivo`, written through a temporary file: a failure keeps the old
    // archive. True when the archive was written; failures are shown, success only with
    // `muestraMensaje`.
    bool Respalda(const QString& archivo, bool muestraMensaje);
    // Checks and unpacks the archive before anything closes; then closes the databases, restores,
    // reopens them (whatever happened), and only after a good restore puts back the settings and
    // upgrades both stores; the lists reload at the end. True when the database was restored.
    bool Restaura(const QString& archivo);

private:
    IBaseRespaldo& FBase;
};

// The maker's service as the online commands use it.
class IServicioRespaldo {
public:
    virtual ~IServicioRespaldo() = default;
    // Days since 30 December 1899 of the stored backup: 0 none, negative a failure (-2 an unknown
    // user, -3 the service could not tell).
    virtual double ObtieneFechaRespaldo(bool AShowError) = 0;
    struct TTransferencia {
        bool Error = false;
        bool Cancelado = false;
    };
    // Upload ("B") or download ("R") of `archivo` behind the wait window.
    virtual TTransferencia Transfiere(QWidget* owner, const QString& archivo, QChar tipo) = 0;
};

// The program's: the session's date query and the wait window's transfer.
class TServicioRespaldoPrograma : public IServicioRespaldo {
public:
    explicit TServicioRespaldoPrograma(qbx::servicio::TSesionServicioQORVA* sesion) : FSesion(sesion) {}
    double ObtieneFechaRespaldo(bool AShowError) override;
    TTransferencia Transfiere(QWidget* owner, const QString& archivo, QChar tipo) override;

private:
    qbx::servicio::TSesionServicioQORVA* FSesion;
};

// The four commands of the options dialog, after its file dialogs.
class TComandosRespaldo {
public:
    TComandosRespaldo(TdmGlobales& g, TdmPluvexDat& dat, IBaseRespaldo& base, IServicioRespaldo& servicio,
                      QWidget* owner)
        : FGlobales(g), FDat(dat), FBase(base), FServicio(servicio), FOwner(owner) {}

    void RespaldoLocal(const QString& archivo);
    // Asks first; true when the restore ran.
    bool RestauraLocal(const QString& archivo);
    // Automatic: no questions and no success notice; a failure is still shown.
    void RespaldoEnLinea(bool automatico);
    void RestauraEnLinea();

private:
    bool EjecutaBackUp(const QString& archivo, QChar tipo, bool muestraMensaje);
    TdmGlobales& FGlobales;
    TdmPluvexDat& FDat;
    IBaseRespaldo& FBase;
    IServicioRespaldo& FServicio;
    QWidget* FOwner;
};

} // namespace qbx::respaldo
