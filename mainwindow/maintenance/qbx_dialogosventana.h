#pragma once
// The main window's own maintenance dialogs: options, about box, program update, the client firms'
// import and export windows and the imports report. What they need of the window they ask through
// IVentanaMantenimiento, which the window implements.

#include <QtCore/QList>
#include <QtCore/QString>

class IAlmacenClientes;
class IReplicaTablas;
class QObject;
class QWidget;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;
struct TDatDec;

// The data modules, handed over once the start-up has created them.
struct TModulosVentana {
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
    TdmReferencias* Refs = nullptr;
};

namespace qbx::ventana {

class IVentanaMantenimiento {
public:
    virtual ~IVentanaMantenimiento() = default;
    virtual TdmGlobales& Globales() const = 0;
    virtual const TModulosVentana& Modulos() const = 0;
    // The client table of the document database in use; the table download window (none: it
    // cannot download).
    virtual IAlmacenClientes* AlmacenClientes() = 0;
    virtual IReplicaTablas* ReplicaTablas() const = 0;
    // The declarations read by the client firms' import window, taken to the sending queue.
    virtual void ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) = 0;
    // The window's own update check; the restart after an update installed from the about box.
    virtual void CheckNewFileVersion(bool enSegundoPlano) = 0;
    virtual void ReiniciaPrograma() = 0;
    // The window's stylers follow a new style; the lists load again after a restore.
    virtual void AplicaAdvStyler() = 0;
    virtual void CargaDatos() = 0;
};

class IDialogosVentana {
public:
    virtual ~IDialogosVentana() = default;
    // The options dialog, modal under `owner`. `sender` is the control that asked (none at the
    // first show when a user id is missing); with `autoRespaldo` the dialog performs the
    // automatic online backup of closing.
    virtual void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) = 0;
    // The options dialog as AbreOpciones opens it, with what the caller reads back: Aceptado when
    // it ended with "Aceptar", DisenoCambiado when a tab box of the main window changed, and
    // LimpiarConf the "Limpiar configuración personal." box whichever way it ended.
    struct TResultadoOpciones {
        bool Aceptado = false;
        bool DisenoCambiado = false;
        bool LimpiarConf = false;
    };
    virtual TResultadoOpciones AbreOpcionesResultado(QWidget* owner, QObject* sender, bool autoRespaldo) = 0;
    // The about box; an update installed from it restarts the program through the main window.
    virtual void AbreAcercaDe(QWidget* owner) = 0;
    // Looks for a newer version of the program; in the background it tells nothing when there is none.
    virtual void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) = 0;
    // The client firms' import and export windows of the "Modulos" menu; the import window takes
    // the maker-account user and password.
    virtual void AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) = 0;
    virtual void AbrePlgExportaciones(QWidget* owner) = 0;
    // The imports report, its importer field set to AImportador (empty: none chosen).
    virtual void AbreReporteImportaciones(QWidget* owner, const QString& AImportador) = 0;
};

// The dialogs on the window's modules: without the document database module the options and the
// imports report open nothing (and the options' result is empty).
class TDialogosVentana : public IDialogosVentana {
public:
    explicit TDialogosVentana(IVentanaMantenimiento& ventana) : FVentana(ventana) {}

    void AbreOpciones(QWidget* owner, QObject* sender, bool autoRespaldo) override;
    TResultadoOpciones AbreOpcionesResultado(QWidget* owner, QObject* sender, bool autoRespaldo) override;
    void AbreAcercaDe(QWidget* owner) override;
    void BuscaActualizacion(QWidget* owner, bool enSegundoPlano) override;
    void AbrePlgImportaciones(QWidget* owner, const QString& AUsuario, const QString& AClave) override;
    void AbrePlgExportaciones(QWidget* owner) override;
    void AbreReporteImportaciones(QWidget* owner, const QString& AImportador) override;

private:
    IVentanaMantenimiento& FVentana;
};

} // namespace qbx::ventana
