#pragma once
// TfrmInvContenedores: the maker's inventory of containers and chassis between two dates, asked
// for after the maker's-service login. The query runs on a worker thread with a client of its own;
// its result comes back to the dialog through one queued call. One query runs at a time: a second
// "Actualizar" meanwhile is ignored and the dialog does not close until the query has ended.
// "Guardar" keeps the ticked lines, in list order, for the caller (Items).

#include "qbx_contratoservicio.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QProgressBar;
class QTableView;
class QToolButton;
class QTreeWidget;
class QWidget;
class TdmGlobales;
class TdmReferencias;

namespace qbx::declaraciones {
struct TResultadoInventario;
} // namespace qbx::declaraciones

namespace qbx::vistarapida {
class TListaCampos;
} // namespace qbx::vistarapida

class TfrmInvContenedores : public QDialog {
    Q_OBJECT
public:
    // G and Ref must outlive the dialog.
    TfrmInvContenedores(QWidget* AOwner, TdmGlobales& G, TdmReferencias& Ref);
    ~TfrmInvContenedores() override;

    // The lines "Guardar" took, in list order.
    const QList<TXItemInvCont>& Items() const { return FItems; }
    // True while a query runs.
    bool EnConsulta() const { return FEnConsulta; }

    // Refused while a query runs.
    void done(int r) override;

    void btnActualziarClick();
    void btnSelTitulosClick();
    void btnAgregarItemsClick();

    QDateEdit* dtpFInicio = nullptr;
    QDateEdit* dtpFFin = nullptr;
    QToolButton* btnActualziar = nullptr;
    QTreeWidget* lvItems = nullptr;
    QToolButton* btnAgregarItems = nullptr;
    QToolButton* btnCerrar = nullptr;
    QToolButton* btnSelTitulos = nullptr;
    QLabel* lblDesCantTotal = nullptr;
    QWidget* panelVistaRapidaItem = nullptr;
    QToolButton* btnExpandeVistaRapida = nullptr;
    QTableView* lvVistaRapida = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The maker's-service login; true when it ended with OK.
    bool PideLogIn();
    void IniciaConsulta();
    void TerminaConsulta(const qbx::declaraciones::TResultadoInventario& AResultado);
    void MuestraRespuesta(const std::optional<TXInventarioCont>& ARespuesta);
    void PintaFilas();
    void lvItemsSelectItem();
    void CargaVistaRapida();

    TdmGlobales& G;
    TdmReferencias& Ref;
    TDateTime FFechaIni = 0;
    TDateTime FFechaFin = 0;
    QString FError;
    bool FEnConsulta = false;
    // The lines the rows show; each row names its line by index.
    QList<TXItemInvCont> FLineas;
    QList<TXItemInvCont> FItems;
    qbx::vistarapida::TListaCampos* FVistaRapida = nullptr;
};
