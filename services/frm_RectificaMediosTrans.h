#pragma once
// TfrmRectMediosTrans: the transport means that the customs system holds for a registered
// declaration, edited here and sent back as a rectification behind the wait window. It goes from
// saved (nothing changed) to changed (any edit; "Registrar Rectificación" enabled) and then to
// sent (accepted: read-only, saved, the local copy of the declaration's transport means replaced)
// or to closed, after the clerk confirms dropping the changes.

#include "IDuxelWS.h"
#include "qbx_mediostransporte.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

#include <vector>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDec;
class TdmReferencias;

class TfrmRectMediosTrans : public QDialog {
    Q_OBJECT
public:
    // One row per transport means, in order. The rules of the transit regime come from the catalog;
    // an accepted rectification is stored through the declaration store.
    TfrmRectMediosTrans(QWidget* AOwner, QList<TItemMedioTransporte> AMediosTransporte, TdmPluvexDec& ADec,
                        TdmReferencias& ARefs);
    ~TfrmRectMediosTrans() override;

    // Set by the caller before showing the window.
    QString Declaracion;  // the declaration's registration number
    int IdDeclarante = 0; // the customs user number
    int AnioId = 0;       // the local key; 0 when the declaration is not stored here
    int NroId = 0;

    // No unsent change. False also enables "Registrar Rectificación".
    bool Saved() const { return FSaved; }
    void SetSaved(bool Value);
    // Read-only after an accepted rectification.
    bool Enviada() const { return FEnviada; }
    const TDefDatDec& DefDec() const { return FDefDec; }
    // The transport means as the rows hold them, in list order.
    QList<TItemMedioTransporte> MediosTransporte() const;
    // The caption the caller gives the window for a registration number.
    static QString Titulo(const QString& ADeclaracion);

    // The rows' double clicks, the tool bar and the quick view's panel, as the clerk uses them.
    void lvMediosTransDblClick(QTreeWidgetItem* fila);
    void lvVistaRapidaMedioDblClick(QTreeWidgetItem* fila);
    void btnValidarDEIClick();
    void ExpandeVistaRapida(bool expandida);
    bool VistaRapidaExpandida() const;

    QToolButton* btnAceptar = nullptr;
    QToolButton* btnValidarDEI = nullptr;
    QTreeWidget* lvMediosTrans = nullptr;
    QToolButton* btnVistaRapida = nullptr;
    QTreeWidget* lvVistaRapidaMedio = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

public slots:
    void reject() override; // Escape closes as the close box does

private:
    void PintaFila(int indice);
    void CargaVistaRapida();
    int FilaActual() const;
    bool EditaCampo(const TlvVRapidaItem& item);

    TdmPluvexDec& FDec;
    TDefDatDec FDefDec;
    // The objects of the rows: their places never move, as the quick view points into them.
    std::vector<TItemMedioTransporte> FMedios;
    QList<qbx::servicio::TCampoVistaRapida> FCampos; // the quick view's rows
    bool FSaved = true;
    bool FEnviada = false;
    bool FCerrando = false; // the close was confirmed; the dialog's own reject follows
};
