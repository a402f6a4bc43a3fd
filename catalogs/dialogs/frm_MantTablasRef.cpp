/*
 * Maintains the reference tables in a master grid and, for tables that have one, a dependent
 * detail grid below it. Choosing a table in the combo closes both models, opens the master and
 * then the detail for its current row. Moving to another master row posts the pending detail rows
 * and reopens the detail with the new link value. m_codigo, the code of the chosen table, decides
 * the source, filter and link column used in these steps. Closing the dialog discards whatever was
 * not posted.
 */
#include "frm_MantTablasRef.h"

#include "dm_Referencias.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_modelotablaref.h"
#include "qbx_navegadortabla.h"
#include "qbx_tablasref.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::referencias;

TfrmMantTablasRef::TfrmMantTablasRef(TdmReferencias& referencias, QWidget* AOwner)
    : QDialog(AOwner), m_ref(referencias) {
    setWindowTitle(QStringLiteral("Mantenimiento Tablas de Referencia"));
    setSizeGripEnabled(true);

    Button1 = new QPushButton(QStringLiteral("Buscar"), this);
    Button1->setAutoDefault(false);
    chklbTablas = new QComboBox(this);
    // The rows follow the order of EntradasMantenimiento, because tablaElegida uses the combo's
    // index as a position in that list.
    for (const TEntradaTabla& e : EntradasMantenimiento())
        chklbTablas->addItem(e.Texto, e.Codigo);
    // Starts with no table chosen; the signal is connected further down, so nothing opens yet.
    chklbTablas->setCurrentIndex(-1);
    chklbTablas->setMinimumWidth(260);
    chklbTablas->setMaxVisibleItems(20);
    auto* panel = new QHBoxLayout;
    panel->addWidget(Button1);
    panel->addWidget(chklbTablas);
    panel->addStretch();

    IBTable1 = new TModeloTablaRef(m_ref, this);
    IBTable2 = new TModeloTablaRef(m_ref, this);
    DBGrid1 = new TRejillaTabla(this);
    DBGrid1->setModel(IBTable1);
    DBGrid2 = new TRejillaTabla(this);
    DBGrid2->setModel(IBTable2);
    DBNavigator1 = new TNavegadorTabla(DBGrid1, IBTable1, this);
    DBNavigator2 = new TNavegadorTabla(DBGrid2, IBTable2, this);

    auto* arriba = new QWidget(this);
    auto* capaArriba = new QVBoxLayout(arriba);
    capaArriba->setContentsMargins(0, 0, 0, 0);
    capaArriba->addWidget(DBNavigator1);
    capaArriba->addWidget(DBGrid1);
    auto* abajo = new QWidget(this);
    auto* capaAbajo = new QVBoxLayout(abajo);
    capaAbajo->setContentsMargins(0, 0, 0, 0);
    capaAbajo->addWidget(DBGrid2);
    capaAbajo->addWidget(DBNavigator2);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(arriba);
    divisor->addWidget(abajo);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 1);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(panel);
    capa->addWidget(divisor, 1);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(820, 560);

    connect(Button1, &QPushButton::clicked, this, &TfrmMantTablasRef::Buscar);
    connect(chklbTablas, &QComboBox::currentIndexChanged, this, &TfrmMantTablasRef::tablaElegida);
    connect(DBNavigator1, &TNavegadorTabla::Fallo, this, &TfrmMantTablasRef::muestraFallo);
    connect(DBNavigator2, &TNavegadorTabla::Fallo, this, &TfrmMantTablasRef::muestraFallo);
    // setModel gives the grid a new selection model, so this connection must come after it, and
    // would have to be made again if the model were replaced.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmMantTablasRef::maestroCambio);
}

void TfrmMantTablasRef::muestraFallo(const QString& texto) {
    qbx::MuestraError(texto, qbx::kTituloError.toString(), this);
}

// Setting a combo to the index it already has emits no signal, so in that case the table is
// reopened by a direct call.
void TfrmMantTablasRef::SeleccionaTabla(int indice) {
    if (chklbTablas->currentIndex() == indice)
        tablaElegida(indice);
    else
        chklbTablas->setCurrentIndex(indice);
}

void TfrmMantTablasRef::tablaElegida(int indice) {
    // Closing a table drops what was not posted; nothing stays open in the catalog.
    IBTable2->Cierra();
    IBTable1->Cierra();
    m_codigo.clear();
    // Index -1, no choice, ends here with both tables closed and m_codigo empty.
    if (indice < 0 || indice >= EntradasMantenimiento().size())
        return;
    m_codigo = EntradasMantenimiento()[indice].Codigo;
    const QString filtro = ValorFiltroMaestro(m_codigo);
    // An empty filter value is passed as an invalid QVariant, not as an empty string.
    if (!IBTable1->Abre(OrigenMaestro(m_codigo), filtro.isEmpty() ? QVariant() : QVariant(filtro))) {
        muestraFallo(IBTable1->UltimoError());
        return;
    }
    DBGrid1->resizeColumnsToContents();
    if (IBTable1->rowCount() > 0)
        DBGrid1->setCurrentIndex(IBTable1->index(0, 0));
    // Needed for an empty master: no row becomes current, so maestroCambio does not run, and the
    // detail is opened here without a link value.
    abreDetalle();
}

// Runs when the grid has already moved, so abreDetalle reads the new row.
void TfrmMantTablasRef::maestroCambio(const QModelIndex&, const QModelIndex&) {
    if (OrigenDetalle(m_codigo).Tabla.isEmpty())
        return;
    // The cell still being edited must reach the model first, or AplicaTodo would post the rows
    // without it.
    DBGrid2->ConfirmaEdicion();
    if (!IBTable2->AplicaTodo())
        muestraFallo(IBTable2->UltimoError());
    abreDetalle();
}

// Opens the detail for the current master row. With row 3 current, the link is row 3's value in
// the column named by ColumnaEnlaceMaestro; with no current row it is an invalid QVariant.
void TfrmMantTablasRef::abreDetalle() {
    const TOrigenTabla detalle = OrigenDetalle(m_codigo);
    if (detalle.Tabla.isEmpty()) {
        IBTable2->Cierra();
        return;
    }
    const int fila = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const QVariant enlace = fila >= 0 ? IBTable1->Valor(fila, ColumnaEnlaceMaestro(m_codigo)) : QVariant();
    IBTable2->CancelaTodo();
    if (!IBTable2->Abre(detalle, enlace))
        muestraFallo(IBTable2->UltimoError());
    DBGrid2->resizeColumnsToContents();
}

// Searches from the current row, or from -1 when there is none. On a match the column is kept;
// qMax turns the -1 of an invalid index into column 0. Making the row current also runs
// maestroCambio, so pending detail rows are posted.
bool TfrmMantTablasRef::BuscaSiguiente(const QString& texto) {
    const int desde = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const int fila = IBTable1->BuscaTexto(texto, desde);
    if (fila < 0)
        return false;
    DBGrid1->setCurrentIndex(IBTable1->index(fila, qMax(0, DBGrid1->currentIndex().column())));
    DBGrid1->scrollTo(DBGrid1->currentIndex());
    return true;
}

void TfrmMantTablasRef::Buscar() {
    QInputDialog busqueda(this);
    busqueda.setWindowTitle(QStringLiteral("Buscar"));
    busqueda.setLabelText(QStringLiteral("Buscar:"));
    busqueda.setOkButtonText(QStringLiteral("Buscar"));
    busqueda.setCancelButtonText(QStringLiteral("Cancelar"));
    if (busqueda.exec() == QDialog::Accepted)
        BuscaSiguiente(busqueda.textValue());
}

// Accepting and rejecting both pass through here. The open cell editors are discarded before the
// models cancel their pending rows, detail first, and only then does the dialog end.
void TfrmMantTablasRef::done(int r) {
    DBGrid1->DescartaEdicion();
    DBGrid2->DescartaEdicion();
    IBTable2->CancelaTodo();
    IBTable1->CancelaTodo();
    QDialog::done(r);
}
