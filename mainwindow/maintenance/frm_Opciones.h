#pragma once
// TfrmOpciones: the options dialog. It shows the settings of the global module on four pages,
// saves them with "Aceptar", changes the maker's-service password, keeps the user's web pages,
// previews the visual styles, tests a shared database, and starts the backups and restores. In
// automatic-backup mode it runs the online backup of closing without input and closes itself.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;
class QTimer;
class TdmGlobales;
class TdmPluvexDat;
namespace qbx::ventana {
class IVentanaMantenimiento;
}

namespace qbx::respaldo {
class IBaseRespaldo;
class IServicioRespaldo;
} // namespace qbx::respaldo

// What the dialog works on. Without the document database module there is no backup and no
// sizes; without the backup's steps or the service, backup and restore do nothing.
struct TEntornoOpciones {
    TdmGlobales* Globales = nullptr;
    TdmPluvexDat* Dat = nullptr;
    qbx::respaldo::IBaseRespaldo* Base = nullptr;
    qbx::respaldo::IServicioRespaldo* Servicio = nullptr;
    qbx::ventana::IVentanaMantenimiento* Ventana = nullptr; // its stylers follow a new style
    bool EsAdministrador = false;
};

class TfrmOpciones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpciones(const TEntornoOpciones& entorno, QWidget* AOwner = nullptr);

    // Set by the caller before the dialog shows.
    bool FDoAutoBackUp = false;
    // After the dialog: one of the three tab boxes changed.
    bool FMainFormLayoutChanged = false;

    void CargaOpciones();
    void VerificaConexionRemota(const QString& AUrl, const QString& AClave);

    void btnAceptarClick();
    void btnCancelarClick();
    void lblCambiarClaveClick();
    void btnWebUsuariosClick();
    void btnVerEstiloClick();
    void btnVerificarClick();
    void chkAgruparDatosClick();
    void chkInclInfoAdicVehClick();
    void chkServidorDatosClick();
    void edUserIdQorvixChange();
    void btnBackupClick();
    void btnRestoreClick();
    void EnLinea1Click();
    void Local1Click();
    void Timer1Timer();

    void RespaldoLocal();
    void RespaldoEnLinea();
    void RestauraLocal();
    void RestauraEnLinea();

    QCheckBox* Casilla(const QString& nombre) const { return FCasillas.value(nombre); }
    QLineEdit* Edicion(const QString& nombre) const { return FTextos.value(nombre); }

    QTabWidget* PageControl = nullptr;
    QWidget* tabUsuario = nullptr;
    QWidget* tabBaseDatos = nullptr;
    QWidget* tabAvanzadas = nullptr;
    QWidget* tabAdicionales = nullptr;
    QLabel* lblKbDatos = nullptr;
    QLabel* lblKbReferencia = nullptr;
    QPushButton* lblCambiarClave = nullptr;
    QPushButton* btnVerEstilo = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* btnVerificar = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnWebUsuarios = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QMenu* menuOpciones = nullptr;
    QAction* EnLinea1 = nullptr;
    QAction* Local1 = nullptr;
    int menuOpcionesTag = 0; // 0 "Crear respaldo", 1 "Restaurar respaldo"
    QTimer* Timer1 = nullptr;

public slots:
    void reject() override; // as "Cancelar"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreaControles();
    QWidget* CreaPagina(int pagina);
    void MuestraTamanos();
    bool ServidorLocalActivo() const;

    TEntornoOpciones FEntorno;
    TdmGlobales& g;
    QString FThemeAnt;
    QHash<QString, QCheckBox*> FCasillas;
    QHash<QString, QLineEdit*> FTextos;
    bool FMostrado = false;
};
