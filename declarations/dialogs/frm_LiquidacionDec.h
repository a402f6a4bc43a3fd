#pragma once
// TfrmLiquidacionDec: a liquidation shown to the clerk: the transaction of the answer, the
// registration and liquidation ids, the totals to pay and to guarantee, the global taxes, the items
// with their values and, for the selected item, its taxes, and the customs system's messages.
// It opens in three forms: a service answer; the confirmation of a registration made outside the
// program, whose number the clerk verifies at the customs system before "Guardar" can be pressed;
// and the liquidation stored in a declaration. The records handed in are copied.

#include "qbx_modulosdeclaracion.h"
#include "qbx_rec_respuestas.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What names an official printout of a liquidation, and where it shows: the PDF viewer when the
// PDF engine serves, else the document browser.
struct TImpresoLiquidacion {
    bool VisorPDF = false;
    QString RTN;
    QString NroRegistro;
    QString Regimen;
    QString IdLiquidacion;
};

class TfrmLiquidacionDec : public QDialog {
    Q_OBJECT
public:
    // The answer of a service request (none: nothing to show) for the declaration AAnioId/ANroId
    // of the importer or exporter ARucExpImp.
    TfrmLiquidacionDec(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos,
                       const TDatDecResp* DatDecResp, int AAnioId, int ANroId, const QString& ARucExpImp);
    // A registration made outside the program: the declaration (none: no importer, no
    // verification request to build) and the liquidation to confirm. OK means the verified
    // registration is to be stored.
    TfrmLiquidacionDec(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos, const TDatDec* ADatDec,
                       const TDatDecResp* DatDecResp, int AAnioId, int ANroId);
    // The liquidation stored in the declaration.
    TfrmLiquidacionDec(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos,
                       const TDatDec& ADatDec);
    ~TfrmLiquidacionDec() override;

    QString DecRegistrada() const { return FDecRegistrada; }
    QString IdLiquidacion() const { return FIdLiquidacion; }
    QString RucExpImp() const { return FRucExpImp; }
    int AnioId() const { return FAnioId; }
    int NroId() const { return FNroId; }

    // Where the official printout shows; the program opens the viewer or the browser, a test
    // records what would show.
    using TMuestraImpreso = std::function<void(QWidget* owner, const TImpresoLiquidacion&)>;
    void SetMuestraImpreso(TMuestraImpreso AMuestra) { FMuestraImpreso = std::move(AMuestra); }

    void btnAceptarClick();
    void lvItemsSelectItem();
    // The official printout: the customs web password first, then the viewer or the browser.
    void btnImprimirClick();
    // Asks the customs system for the declaration of the registration number.
    void btnVerificarClick();
    // "Informar cliente": the client notice of this registration.
    void btnNotificarClick();

    QLabel* lblDescFechaTrans = nullptr;
    QLabel* lblDescNroTrans = nullptr;
    QLabel* lblDescRefExterna = nullptr;
    QLabel* lblDescIdRegistro = nullptr;
    QLabel* lblDescTotalPagar = nullptr;
    QLabel* lblDescTotalGarantizar = nullptr;
    QTreeWidget* lvTributos = nullptr;
    QTreeWidget* lvItems = nullptr;
    QTreeWidget* lvTributosItem = nullptr;
    QTreeWidget* lvMensajes = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnVerificar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnNotificar = nullptr;

private:
    explicit TfrmLiquidacionDec(QWidget* AOwner, const qbx::declaraciones::TModulosDeclaracion& AModulos);
    void ConstruyeForma();
    void FormCreate();
    void MuestraRespuesta(const TDatDecResp* DatDecResp, bool AConNotificar);
    void MuestraTotales(double APagar, double AGarantizar);
    void MuestraTributos(const QList<TTribDec>& ATributos);
    void MuestraItems(const QList<TItemDec>& AItems);
    void MuestraTributosItem(const QList<TItemTribDec>& ATributos);
    void MuestraMensajes(const QList<TMensajeDec>& AMensajes);
    void InformaCliente();
    static void AbreImpreso(QWidget* owner, const TImpresoLiquidacion& AImpreso);

    qbx::declaraciones::TModulosDeclaracion FModulos;
    // The declaration of the manual-registration form.
    std::optional<TDatDec> FDatDec;
    QString FDecRegistrada;
    QString FIdLiquidacion;
    QString FRucExpImp;
    int FAnioId = 0;
    int FNroId = 0;
    // The items of lvItems, row by row (their item taxes show on selection).
    QList<TItemDec> FItems;
    TMuestraImpreso FMuestraImpreso;
};
