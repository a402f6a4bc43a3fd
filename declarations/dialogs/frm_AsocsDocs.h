#pragma once
// TfrmAsocsDocs: the rectification requests of one registered declaration. A new request is
// prepared in the declaration editor and stored as the pending copy "-2"; the editor sends it to
// the customs system. From here a request is opened again, deleted while not presented, accepted
// or denied by hand once the authority resolved it, or cancelled at the customs system.

#include "qbx_datetime.h"
#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TDatDec;

class TfrmAsocsDocs : public QDialog {
    Q_OBJECT
public:
    using TModulos = qbx::declaraciones::TModulosDeclaracion;

    // The requests of the declaration AAnioId/ANroId; Tipo 1: its rectifications (the only
    // requests listed here); Estatus: the declaration's status. The modules must outlive the
    // dialog.
    TfrmAsocsDocs(QWidget* AOwner, const TModulos& AModulos, int AAnioId, int ANroId, int Tipo, int Estatus);
    ~TfrmAsocsDocs() override;

    // (Re)loads the list; a failure shows "ERROR" and leaves it empty.
    void LeeAsociaciones();
    // One row: state letter, transaction date-time, creation date, transaction number, version
    // id, kind; at the top or at the end.
    void AgregaFilaSolicitud(const QString& AAceptada, const QString& AFechaHoraTrans, qbx::TDateTime AFechaAlta,
                             const QString& ANroTransaccion, const QString& AIdSolicitud, int ATipo, bool AlInicio);
    void HabilitaAgregar();
    // Opens the editor on a request: ATipo 3 read-only, 12-14 in the mode of that kind (a new
    // request or the stored pending one). True when the editor saved.
    bool AbreEditorRectificacion(int ATipo, const TDatDec& ADatDec, const QString& AIdSolicitud, bool ANueva);

    void btnAgregarClick();
    void btnEliminarClick();
    void btnAceptarSolClick();
    void btnDenegarSolClick();
    void btnCancelarSolClick();
    void lvAsocsDocsDblClick();
    void lvAsocsDocsSelectItem();
    void btnAceptarClick();

    // What a row carries besides its cells.
    static int TipoDeFila(const QTreeWidgetItem* AFila);
    static QString IdSolicitudDeFila(const QTreeWidgetItem* AFila);

    QLabel* lblDescDeclaracion = nullptr;
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QToolButton* btnAceptarSol = nullptr;
    QToolButton* btnDenegarSol = nullptr;
    QToolButton* btnCancelarSol = nullptr;
    QTreeWidget* lvAsocsDocs = nullptr;

    // The list's columns.
    enum Columna { colTipo, colFechaAlta, colEstado, colFechaHoraTrans, colNroTransaccion, colIdSolicitud };

private:
    QTreeWidgetItem* FilaSeleccionada() const;
    void SeleccionaPrimera();
    void PintaFilas();
    // The three resolution commands with their hints shown, or off with their hints hidden.
    void HabilitaResolver(bool AHabilita);
    // The selected row when it waits for the authority's resolution; none otherwise.
    QTreeWidgetItem* FilaPendienteResolucion() const;
    // Sends the cancellation of the row's request; true when the customs system answered with it.
    bool AnulaEnAduana(const QTreeWidgetItem& AFila, const QString& AMotivo);

    TModulos M;
    int FAnioId = 0;
    int FNroId = 0;
    int FEstatus = 0;
    QString FIdSolicitudInit;
    QString FRegistro;
};
