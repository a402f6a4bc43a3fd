#pragma once
// TfrmMedioTransDec: the modal editor of one transport means of a declaration (vehicle, carrier,
// container, trailer, seal, driver, weights and packages). The caller creates it with one of the
// three constructors, runs it and, after OK, takes the result once with ObtieneItemMedioTransporte,
// which also remembers the vehicle in the catalog. A plate typed here fills motor, chassis, brand
// and axles from that catalog.
//
// TEditorMedioTransporte opens it for the transport-means rectification of the data-service layer.

#include "Comunes.h"
#include "qbx_mediostransporte.h"
#include "qbx_modulosdeclaracion.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TComboCodigos;
class TFloatEdit;
class TIntEdit;
class TfrmErrores;

class TfrmMedioTransDec : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // A new transport means (mode 1) under the regime's rules ADefDec, which must outlive the dialog.
    // AIdUsuarioDUXEL: the customs user of the plate lookup; AAnioId/ANroId: the declaration's key,
    // for the history.
    TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TDefDatDec& ADefDec, int AIdUsuarioDUXEL,
                      int AAnioId, int ANroId);
    // MedioTrans shown read-only (mode 3), without rules.
    TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TItemMedioTransporte& MedioTrans,
                      int AIdUsuarioDUXEL, int AAnioId, int ANroId);
    // MedioTrans modified (mode 2) under ADefDec. MedioTrans stays the caller's: the dialog never
    // writes into it.
    TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TItemMedioTransporte& MedioTrans,
                      const TDefDatDec& ADefDec, int AIdUsuarioDUXEL, int AAnioId, int ANroId);
    ~TfrmMedioTransDec() override;

    // The means as the dialog holds it: texts trimmed but the driver's name, the country's code
    // (empty for none), numbers as values, no carrier name and no key. Call it once after OK: it
    // also puts the vehicle into the catalog when its plate has more than five characters and its
    // motor, chassis and brand are filled.
    TItemMedioTransporte ObtieneItemMedioTransporte();

    int Tipo() const { return FTipo; }
    bool Modified() const { return FModified; }

    // ---- handlers ----
    // Every input control's change.
    void cbPaisConductorChange(QObject* Sender);
    // The focus leaving an input control.
    void edCodTransportistaExit(QWidget* Sender);
    // Both search buttons: the carrier's RTN and the plate at the customs service.
    void btnBuscaRtn2Click(QObject* Sender);
    // Local validation; true when the means has no errors.
    bool btnValidarClick();
    void btnErroresClick();
    void btnLimpiaErroresClick();
    void btnHistoricoClick();
    void btnAceptarClick();
    // Every way of closing decides the result here, and may keep the dialog open.
    void done(int r) override;

    // ---- controls ----
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnValidar = nullptr;
    QToolButton* btnErrores = nullptr;
    QToolButton* btnLimpiaErrores = nullptr;
    QToolButton* btnHistorico = nullptr;

    QLabel* lblCodTransportista = nullptr;
    QLineEdit* edCodTransportista = nullptr;
    QToolButton* btnBuscaRtn2 = nullptr;
    QLabel* lblNombreTrans = nullptr;
    QLabel* lblDescNombreTrans = nullptr;
    QLabel* lblMatriculaTrans = nullptr;
    QComboBox* cbMatriculaTrans = nullptr;
    QLineEdit* edMatriculaTrans = nullptr;
    QToolButton* btnBuscaPlaca = nullptr;
    QLabel* lblMatriculaRem = nullptr;
    QLineEdit* edMatriculaRem = nullptr;
    QLabel* lblNroEjesTrans = nullptr;
    TIntEdit* edNroEjesTrans = nullptr;
    QLabel* lblNroEjesRem = nullptr;
    TIntEdit* edNroEjesRem = nullptr;
    QLabel* lblPesoTrans = nullptr;
    TFloatEdit* edPesoTrans = nullptr;
    QLabel* lblPesoRem = nullptr;
    TFloatEdit* edPesoRem = nullptr;
    QLabel* lblPaisConductor = nullptr;
    TComboCodigos* cbPaisConductor = nullptr;
    QLineEdit* edPaisConductor = nullptr;
    QLabel* lblDescPaisConductor = nullptr;
    QLabel* lblNroContenedor = nullptr;
    QLineEdit* edNroContenedor = nullptr;
    QLabel* lblNombreConductor = nullptr;
    QLineEdit* edNombreConductor = nullptr;
    QLabel* lblNroMarchamo = nullptr;
    QLineEdit* edNroMarchamo = nullptr;
    QLabel* lblDocConductor = nullptr;
    QLineEdit* edDocConductor = nullptr;
    QLabel* lblMarcaTrans = nullptr;
    QLineEdit* edMarcaTrans = nullptr;
    QLabel* lblLicenciaConductor = nullptr;
    QLineEdit* edLicenciaConductor = nullptr;
    QLabel* lblMotorTrans = nullptr;
    QLineEdit* edMotorTrans = nullptr;
    QLabel* lblChasisTrans = nullptr;
    QLineEdit* edChasisTrans = nullptr;
    QLabel* lblCantBultos = nullptr;
    TFloatEdit* edCantBultos = nullptr;
    QLabel* lblPesoBultos = nullptr;
    TFloatEdit* edPesoBultos = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, int ATipo, const TDefDatDec* ADefDec,
                      int AIdUsuarioDUXEL, int AAnioId, int ANroId);
    void construye();
    void conecta();
    void FormCreate();
    void InicializaForma();
    void AplicaDefDatDec();
    void LlenaForma(const TItemMedioTransporte& MedioTrans);
    void SetFormaConsulta();
    void LlenaListaPlacas();
    // The plate branch of the change handler: caption, then the catalog's vehicle.
    void CambioMatricula();
    void BuscaRtnTransportista();
    void BuscaPlacaDuxel();
    // The means as the controls hold it, without touching the catalog.
    TItemMedioTransporte LeeMedio() const;
    // The control and caption label of a field of the rules.
    struct TControlCampo {
        QWidget* Control;
        QLabel* Etiqueta;
    };
    TControlCampo ControlDeCampo(const QString& ANombre) const;
    // The error view ends: highlights reset, controls enabled, rules applied again, error buttons off.
    void SalDeErrores();
    void EnfocaUltimoControl();
    bool EscapeCierra() const;

    TModulos M;
    int FTipo = 1;
    const TDefDatDec* FDefDec = nullptr;
    std::unique_ptr<TfrmErrores> FFormaErrores;
    QWidget* FLastControl = nullptr;
    bool FModified = false;
    bool FCloseConfirmed = false;
    int FAnioId = 0;
    int FNroId = 0;
    int FIdUsuarioDUXEL = 0;
    bool FCerrando = false;
    QList<QWidget*> FEntradas;
};

namespace qbx::declaraciones {

// The transport-means editor as the data-service layer asks for it: the dialog in mode 2 on a copy
// of the given means, with the modules in use when it opens.
class TEditorMedioTransporte : public qbx::servicio::IEditorMedioTransporte {
public:
    using TFuenteModulos = std::function<std::optional<TModulosDeclaracion>()>;
    explicit TEditorMedioTransporte(TFuenteModulos AModulos);

    // Without the modules (no database open) an "ERROR" box says so and nothing is returned.
    std::optional<TItemMedioTransporte> ObtieneItemMedioTransporte(QWidget* AOwner,
                                                                   const TItemMedioTransporte& MedioTrans,
                                                                   const TDefDatDec& ADefDec, int AIdUsuarioDUXEL,
                                                                   int AAnioId, int ANroId) override;

private:
    TFuenteModulos FModulos;
};

} // namespace qbx::declaraciones
