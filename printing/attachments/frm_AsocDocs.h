#pragma once
// TfrmAsocDocs: associates further documents with a registered declaration, or gives documents it
// already has a new reference, through the customs system. The declaration shows as a tree (its
// header and its items) with the documents of the node chosen; the clerk adds documents, deletes
// the ones added here and types new references; "Presentar" sends what changed and, once the
// customs system accepts it, merges the documents into the stored declaration.
//
// Only a new association (request id "-1") can be edited and sent; any other id shows an
// association already sent.

#include "IDuxelWS.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmPluvexDec;
class TdmReferencias;

// What a node of the declaration's tree holds: the item number (0 for the header) and copies of
// its documents. The "ITEMS" node holds none.
struct TMyItemData {
    int NroItem = 0;
    QList<TDocumento> Documentos;
};

namespace qbx::asocdocs {

// A document goes into the request when it was added here (AnioId 0), has a new reference, or has
// presence "N"; a document only looked at stays out.
bool SeEnvia(const TDocumento& Documento);

// The request of the nodes: header documents that go, then for every item node in order those of
// its documents that go, each with the node's item number. CantDocs counts both lists.
TAsocDoc ConstruyeAsociacion(int IdDeclarante, const QString& IdDeclaracion, const TMyItemData& Raiz,
                             const QList<const TMyItemData*>& Items);

} // namespace qbx::asocdocs

class TfrmAsocDocs : public QDialog {
    Q_OBJECT
public:
    // Tipo is kept as the callers give it (1 new, 2 or 3 one already sent); only IdSolicitud "-1"
    // makes the dialog editable. ADatDec stays the caller's and receives the merged documents.
    TfrmAsocDocs(QWidget* AOwner, TDatDec& ADatDec, int AAnioId, int ANroId, int Tipo, const QString& IdSolicitud,
                 TdmPluvexDec& ADec, TdmReferencias& ARefs);
    ~TfrmAsocDocs() override;

    bool Editable() const { return FIdSolicitud == QLatin1String("-1"); }
    int Tipo() const { return FTipo; }
    QString Declaracion() const { return FDeclaracion; }
    // The documents of the node shown, in list order.
    QList<TDocumento> DocumentosActivos() const;

    void tvDeclaracionChange(QTreeWidgetItem* Node);
    void lvDocumentosSelectItem();
    void btnAgregarClick();
    void btnEliminarClick();
    void lvDocumentosDblClick(QTreeWidgetItem* Fila);
    void btnPresentarClick();

    QToolButton* btnPresentar = nullptr;
    QToolButton* btnCancelar = nullptr;
    QToolButton* btnAgregar = nullptr;
    QToolButton* btnEliminar = nullptr;
    QLabel* lblIdDeclaracion = nullptr;
    QLabel* lblAduanaRegistro = nullptr;
    QLabel* lblAduanaSalida = nullptr;
    QLabel* lblTotalItems = nullptr;
    QTreeWidget* tvDeclaracion = nullptr;
    QTreeWidget* lvDocumentos = nullptr;
    QMenu* popDocumentos = nullptr;
    QAction* Agregardocumento1 = nullptr;
    QAction* Eliminardocumento1 = nullptr;
    QTreeWidgetItem* FMainNode = nullptr;
    QTreeWidgetItem* FItemsNode = nullptr;

public slots:
    void reject() override; // through the closing question

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ConstruyeArbol();
    TMyItemData* DatosDe(QTreeWidgetItem* Node) const;
    void MuestraDocumentos();
    void HabilitaEdicion(bool Agregar, bool Eliminar);
    TAsocDoc ConstruyeSolicitud() const;
    void MuestraErroresServicio(const QList<TMensajeError>& Errores, const QString& Fecha, const QString& Nro);

    TDatDec& FDatDec;
    TdmPluvexDec& FDec;
    TdmReferencias& FRefs;
    int FAnioId = 0;
    int FNroId = 0;
    int FTipo = 0;
    QString FDeclaracion;
    QString FIdSolicitud;
    QTreeWidgetItem* FActNode = nullptr;
    QHash<const QTreeWidgetItem*, std::shared_ptr<TMyItemData>> FNodos;
    bool FCloseOk = false;
};
