#pragma once
// The client firm's import sheet turned into free-zone import declarations: each row names a
// transit declaration and its manifest; the customs system, asked through the maker's service,
// gives the declaration of a free-zone entry from that transit, which the sheet and the form
// complete. The clerk corrects the list and hands it to the main window, which confirms and stores
// the declarations.

#include "IDuxelWS.h"
#include "qbx_contratoservicio.h"
#include "qbx_lectorxlsx.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TdmGlobales;

namespace qbx::servicio {
class TXDataClient;
}

namespace qbx::archivos {

// A request with what the sheet adds for the declaration it brings.
struct TDuaZolInLocal : TDuaZolIn {
    QString NombreProveedor;
    QString NroFactura;
    QString DocTransporte;
    QString NroResolucion;
};

// The firm's own values, kept as installation settings (key "PlgTolmera"); empty by default.
struct TConfigTolmera {
    QString Regimen, AduanaIngSal, RtnImpoExpo, Declarante, AduanaZona;
    // A declarant's id offered in the list, with the tax id and the free-zone office it selects
    // (either may be empty: see SeleccionaDeclarante).
    struct TDeclarante {
        QString Id, Rtn, Aduana;
    };
    QList<TDeclarante> Declarantes;
    // The declarant whose declarations get a default consignee address, and that address.
    QString DeclaranteDomicilio, Domicilio;

    // Reads "Regimen", "AduanaIngSal", "RTNImpoExpo", "Declarante", "AduanaZona", "Declarantes"
    // (one "id|rtn|office" per line), "DeclaranteDomicilio" and "Domicilio".
    static TConfigTolmera Lee();
};

// The requests of the sheet: every row after the header with both a manifest and a transit
// declaration. Columns are found by their header (upper case compared); a header missing takes the
// first column.
QList<TDuaZolInLocal> SolicitudesTolmera(const qbx::xlsx::THoja& AHoja, const QString& ADeclarante,
                                         const QString& AAduana, const QString& ARtn);

// What a run leaves: the declarations obtained (each with the transit declaration in IdRegistro)
// and the error lines.
struct TResultadoTolmera {
    QList<TDatDec> Declaraciones;
    QStringList Errores;
};
// The values of the form a run uses, taken when it starts.
struct TDatosRunTolmera {
    QString Regimen;
    QString AduanaIngSal;
    QString Declarante; // the declarant box as typed
    std::optional<TConfigTolmera> Config;
};
// Where a run keeps the session token it opens, before its requests use it.
class IGuardaTokenTolmera {
public:
    virtual ~IGuardaTokenTolmera() = default;
    virtual void GuardaToken(const QString& AToken) = 0;
};
// One run against the service: the server check, the session (AToken, the session's token; empty:
// a new one is asked and given to AGuardaToken, when there is one, before the requests), then every
// request in order.
TResultadoTolmera ProcesaSolicitudesTolmera(qbx::servicio::TXDataClient& ACliente, TXControlReg AControl,
                                            const QString& AToken, IGuardaTokenTolmera* AGuardaToken,
                                            const QList<TDuaZolInLocal>& ASolicitudes, const TDatosRunTolmera& ADatos);

class TfrmMainPlgTolmeraImp : public QDialog {
    Q_OBJECT
public:
    TfrmMainPlgTolmeraImp(QWidget* AOwner, TdmGlobales& AGlobales);
    ~TfrmMainPlgTolmeraImp() override;

    QPushButton* btnGenerar = nullptr;
    QPushButton* btnAbrirExcel = nullptr;
    QPushButton* btnProcesar = nullptr;
    QLabel* indicador = nullptr;
    QLineEdit* edRegimen = nullptr;
    QLineEdit* edAduanaIngSal = nullptr;
    QLineEdit* edRTNImpoExpo = nullptr;
    QComboBox* cbUsuarioDUXEL = nullptr;
    QLineEdit* edClaveDUXEL = nullptr;
    QLineEdit* edAduana = nullptr;
    QLineEdit* edUsuarioQORVA = nullptr;
    QLineEdit* edClaveQORVA = nullptr;
    QTableWidget* gridDecs = nullptr;
    QTableWidget* gridExcel = nullptr;

    void cbUsuarioDUXELChange();
    void btnAbrirExcelClick();
    void btnProcesarClick();
    void btnGenerarClick();
    bool Procesando() const { return FProcesando; }

signals:
    // A run has ended and its results are listed.
    void procesoTerminado();
    // The declarations built, handed to the main window, which confirms and stores them.
    void declaracionesGeneradas(const QList<TDatDec>& ADatDecs);

private:
    void TerminaProceso(const TResultadoTolmera& resultado);

    TdmGlobales& g;
    TConfigTolmera FConfig;
    qbx::xlsx::THoja FHoja;
    QList<TDatDec> FRespuestas;
    QStringList FErrores;
    bool FProcesando = false;
};

// The confirmation of a run: the requests listed, numbered from 1.
class TfrmConfirma : public QDialog {
    Q_OBJECT
public:
    TfrmConfirma(QWidget* AOwner, const QList<TDuaZolInLocal>& ASolicitudes);
    QTableWidget* Grid = nullptr;
};

} // namespace qbx::archivos
