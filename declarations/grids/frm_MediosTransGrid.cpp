/*
 * Edits the means of transport of a declaration in a grid, one row per vehicle, with rows numbered
 * from 0 and no header row among them. The constructor builds the controls, restores the column
 * layout, fills the rows and then applies the regime's field rules. Fields are matched to columns
 * by header text, so code here works with field numbers whatever the column order. The grid calls
 * back to check carriers, complete a vehicle from its plate and report changes. FSaved gathers
 * those changes, and done() asks before they are dropped. ObtieneItemMedioFromRow turns a row back
 * into an item.
 */
#include "frm_MediosTransGrid.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_ImpExcelDecVal.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_consultascaratula.h"
#include "qbx_error.h"
#include "qbx_importagriditems.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_reglasmediosgrid.h"
#include "qbx_trim.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::declaraciones;

namespace {

const char* const kClaseMediosGrid = "TfrmMediosTransGrid";
// The carrier code under which the program remembers the vehicles it has seen.
const QString kTransportistaPropioGrid = QStringLiteral("QORVA");
const QString kTeclas = QStringLiteral("<Insert> Agregar Ítem  <Supr> Eliminar Ítem  <INTRO> Modificar Campo <TAB>  "
                                       "Cambiar Campo <Control+C> Copiar Ítem <Control+V> Pegar Ítem");
constexpr int kAltoFila = 22;

// Kinds that leave the switch by break become plain text columns. A country column becomes a list,
// whose entries CreaControles adds.
qbx::EditorCelda editorDeColumna(TEditorMedioGrid editor) {
    switch (editor) {
    case TEditorMedioGrid::Elipsis:
        return qbx::EditorCelda::Elipsis;
    case TEditorMedioGrid::Decimal:
        return qbx::EditorCelda::Decimal;
    case TEditorMedioGrid::Entero:
        return qbx::EditorCelda::Entero;
    case TEditorMedioGrid::Mayusculas:
        return qbx::EditorCelda::Mayusculas;
    case TEditorMedioGrid::ListaPaises:
        return qbx::EditorCelda::Lista;
    case TEditorMedioGrid::ListaPlacas: // its own editor below, over a text column
    case TEditorMedioGrid::Texto:
        break;
    }
    return qbx::EditorCelda::Texto;
}

// The plate cells: an editable drop-down of the remembered plates, rebuilt each time it opens. A
// chosen or typed plate is stored as the grid stores typed text, so the plate lookup follows.
class TDelegadoPlacas : public QStyledItemDelegate {
public:
    // Keeps a pointer to the plate list, not a copy, so the list may be filled after the delegate
    // is made but must outlive its use.
    TDelegadoPlacas(qbx::TGridQbx* grid, const QStringList* placas)
        : QStyledItemDelegate(grid), m_grid(grid), m_placas(placas) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const qbx::TModeloGrid* modelo = m_grid->Modelo();
        // A null editor means the cell cannot be edited. This delegate replaces the grid's own for
        // the column, so it has to check the read-only view, the locked cell and the dialog's
        // consent itself.
        if (modelo->Consulta() || modelo->SoloLectura(index.row(), index.column()) ||
            !m_grid->Eventos()->PuedeEditar(index.row(), index.column()))
            return nullptr;
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // A typed plate stays out of the drop-down list; it only becomes the text of the cell.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(*m_placas);
        // The combo box knows nothing of the column's length limit, so it is set on its line edit.
        combo->lineEdit()->setMaxLength(modelo->Definicion(index.column()).maxLongitud);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString guardado = m_grid->Modelo()->Texto(index.row(), index.column());
        // A plate that is not in the list gives index -1, which empties the edit text. The stored
        // text is therefore put in afterwards; in the other order it would be lost.
        combo->setCurrentIndex(combo->findText(guardado));
        combo->setEditText(guardado);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // Closing the editor with the same text writes nothing, so the plate lookup does not run
        // again over vehicle data the clerk has corrected by hand.
        const QString texto = static_cast<QComboBox*>(editor)->currentText();
        if (texto != m_grid->Modelo()->Texto(index.row(), index.column()))
            m_grid->EditaCelda(index.row(), index.column(), texto);
    }

private:
    qbx::TGridQbx* m_grid;
    const QStringList* m_placas;
};

} // namespace

// ---- construction ----

TfrmMediosTransGrid::TfrmMediosTransGrid(QWidget* AOwner, const TModulos& AModulos,
                                         const QList<TItemMedioTransporte>& AlvItems, const TDefDatDec& ADefDec)
    : QDialog(AOwner), M(AModulos), FDefDec(ADefDec) {
    QBX_TRACE(kClaseMediosGrid, "Create");
    CreaControles();
    FSaved = true;
    // Without rules for means of transport the list of blocked fields stays empty, and every
    // column remains open.
    if (FDefDec.MediosTransporte)
        FNoPermitidos = CamposNoPermitidosMedio(*FDefDec.MediosTransporte);
    GridItems->setUpdatesEnabled(false);
    // The layout is kept per regime; the destructor saves it under this same name, so both calls
    // must build the name alike.
    GridItems->LeeDisposicion(NombreEstadosGridMedios(FDefDec.Regimen));
    LlenaFilas(AlvItems);
    GridItems->setUpdatesEnabled(true);
    // Comes after the rows are filled, because the field rules act on the rows present. It also
    // resets FConsulta, so SetFormaConculta has to be called after construction.
    FormCreate();
}

TfrmMediosTransGrid::~TfrmMediosTransGrid() {
    GridItems->GuardaDisposicion(NombreEstadosGridMedios(FDefDec.Regimen));
    // The grid outlives this part of the dialog: an editor it closes must not call back here.
    GridItems->setEventos(nullptr);
}

void TfrmMediosTransGrid::CreaControles() {
    setObjectName(QStringLiteral("frmMediosTransGrid"));
    setWindowTitle(QStringLiteral("Medios de transaporte"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* raiz = new QHBoxLayout(this);
    auto* izquierda = new QVBoxLayout;
    raiz->addLayout(izquierda, 1);

    auto* arriba = new QHBoxLayout;
    lblTeclas = new QLabel(kTeclas, this);
    lblTeclas->setObjectName(QStringLiteral("lblTeclas"));
    arriba->addWidget(lblTeclas, 1);
    pnlAyudaEscritura = new QFrame(this);
    pnlAyudaEscritura->setObjectName(QStringLiteral("pnlAyudaEscritura"));
    arriba->addWidget(pnlAyudaEscritura);
    izquierda->addLayout(arriba);

    GridItems = new qbx::TGridQbx(this);
    GridItems->setObjectName(QStringLiteral("GridItems"));
    // Set before any column or row exists, so the grid has its callbacks from the start.
    GridItems->setEventos(this);
    GridItems->verticalHeader()->setDefaultSectionSize(kAltoFila);
    GridItems->horizontalHeader()->setFixedHeight(kAltoFila);
    const QList<TColumnaMedioGrid>& columnas = ColumnasMediosGrid();
    // The position in the column table is the field number, which is why the numeric and carrier
    // tests below can use campo directly.
    for (int campo = 0; campo < columnas.size(); ++campo) {
        const TColumnaMedioGrid& c = columnas.at(campo);
        qbx::DefColumnaGrid def;
        def.titulo = c.Encabezado;
        def.ancho = c.Ancho;
        def.editor = editorDeColumna(c.Editor);
        def.maxLongitud = c.Largo;
        def.alineaDerecha = CampoDecimalMedio(campo) || CampoEnteroMedio(campo);
        // The typing help proposes known carriers and nothing else.
        def.ayudaEscritura = campo == cmRtnTransportista;
        if (c.Editor == TEditorMedioGrid::ListaPaises) {
            // A country without a description is listed with an empty one.
            for (const TEntradaLista& pais : M.Ref.ListaPaises())
                def.lista.append({pais.Texto, pais.Descripcion.value_or(QString())});
        }
        GridItems->AgregaColumna(def);
    }
    // The columns must exist by now: the column is found by its header, and a missing header would
    // give column 0. FMatriculas is still empty here and is filled in FormCreate.
    GridItems->setItemDelegateForColumn(ObtieneColumnaDeCampo(cmMatriculaTransporte),
                                        new TDelegadoPlacas(GridItems, &FMatriculas));
    GridItems->Modelo()->setColorAlterno(M.G.DifuminaColorBackGroundItem());
    izquierda->addWidget(GridItems, 1);

    // Checked at every opening: the choice is not remembered for this grid.
    GridItems->setAyudaEscritura(true);
    chkboxAyudaEscritura = GridItems->CreaCasillaAyuda(pnlAyudaEscritura);
    chkboxAyudaEscritura->setObjectName(QStringLiteral("chkboxAyudaEscritura"));
    auto* capaAyuda = new QHBoxLayout(pnlAyudaEscritura);
    capaAyuda->setContentsMargins(0, 0, 0, 0);
    capaAyuda->addWidget(chkboxAyudaEscritura);

    auto* derecha = new QVBoxLayout;
    // Buttons stack from top to bottom in the order of the calls.
    auto boton = [this, derecha](const char* nombre, const QString& texto, const QString& hint) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(hint);
        // In a dialog, Enter would otherwise press an auto-default button, while in this grid it
        // is the key that edits a cell.
        b->setAutoDefault(false);
        derecha->addWidget(b);
        return b;
    };
    btnAgregarItems = boton("btnAgregarItems", QStringLiteral("Guardar"), QStringLiteral("Guardar cambios"));
    btnCerrar = boton("btnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar cuadricula"));
    btnExportar =
        boton("btnExportar", QStringLiteral("Exportar"), QStringLiteral("Exportar Ítems a un archivo de Excel"));
    btnImpExcel =
        boton("btnImpExcel", QStringLiteral("Importar"), QStringLiteral("Importar ítems desde archivo externo"));
    derecha->addStretch(1);
    // Never shown: it only receives the remembered plates, which FormCreate then copies to
    // FMatriculas.
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    ComboBox->hide();
    raiz->addLayout(derecha);

    connect(btnAgregarItems, &QPushButton::clicked, this, &TfrmMediosTransGrid::btnAgregarItemsClick);
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmMediosTransGrid::btnCerrarClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmMediosTransGrid::btnExportarClick);
    connect(btnImpExcel, &QPushButton::clicked, this, &TfrmMediosTransGrid::btnImpExcelClick);
}

void TfrmMediosTransGrid::LlenaFilas(const QList<TItemMedioTransporte>& AMedios) {
    qbx::TModeloGrid* modelo = GridItems->Modelo();
    // An empty list still gives one row to type in; that row gets no source item.
    modelo->setFilas(qMax(1, int(AMedios.size())));
    QStringList transportistas;
    // Each IniciaLote needs its TerminaLote, so nothing between the two may return early.
    modelo->IniciaLote();
    for (int i = 0; i < AMedios.size(); ++i) {
        const TItemMedioTransporte& medio = AMedios.at(i);
        EscribeFila(i, FilaDeMedio(medio));
        // The row keeps the item it was loaded from, and ObtieneItemMedioFromRow hands it to
        // MedioDeFila together with the cells.
        modelo->setObjeto(i, medio);
        const QString rtn = qbx::trimBlanks(medio.transportista);
        // The typing help gets each carrier once, in order of first appearance. Codes \"A\", \"A
        // \" and a blank one leave just \"A\".
        if (!rtn.isEmpty() && !transportistas.contains(rtn))
            transportistas.append(rtn);
    }
    modelo->TerminaLote();
    GridItems->setListaAyuda(transportistas);
}

void TfrmMediosTransGrid::FormCreate() {
    AplicaReglasCampos();
    FConsulta = false;
    // The reference module fills a combo box, so the hidden one serves as a go-between for the
    // plate list.
    M.Ref.LlenaListaMediosTransportista(kTransportistaPropioGrid, ComboBox);
    // Emptied first so that a second run would not double the plates.
    FMatriculas.clear();
    for (int i = 0; i < ComboBox->count(); ++i)
        FMatriculas.append(ComboBox->itemText(i));
}

void TfrmMediosTransGrid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Row 0 can be counted on, since filling and deleting rows both leave at least one.
    GridItems->SeleccionaFila(0);
}

// ---- columns ----

int TfrmMediosTransGrid::ObtieneColumnaDeCampo(int ACampo) const {
    // The result is 0 both for the first column and for a field that is not found, so it cannot be
    // used to test whether a field exists.
    if (ACampo < 0 || ACampo >= kCamposMediosGrid)
        return 0;
    const int col = GridItems->Columna(ColumnasMediosGrid().at(ACampo).Encabezado);
    return col < 0 ? 0 : col;
}

int TfrmMediosTransGrid::ObtieneCampoDeColumna(int ACol) const {
    // The reverse look-up also goes by header, so the titles shown must match the column table and
    // differ from one another.
    return CampoDeEncabezadoMedio(GridItems->Modelo()->Titulo(ACol));
}

int TfrmMediosTransGrid::RowCount() const {
    return GridItems->Modelo()->rowCount();
}

QStringList TfrmMediosTransGrid::FilaDeGrid(int ARow) const {
    // The list is indexed by field number, not by column, which is the form EscribeFila takes
    // back.
    QStringList fila(kCamposMediosGrid);
    for (int campo = 0; campo < kCamposMediosGrid; ++campo)
        fila[campo] = GridItems->Modelo()->Texto(ARow, ObtieneColumnaDeCampo(campo));
    return fila;
}

void TfrmMediosTransGrid::EscribeFila(int ARow, const QStringList& AFila) {
    // Every field is written. A list shorter than the field count blanks the remaining cells,
    // because value() gives an empty text past the end.
    for (int campo = 0; campo < kCamposMediosGrid; ++campo)
        GridItems->Modelo()->setTexto(ARow, ObtieneColumnaDeCampo(campo), AFila.value(campo));
}

bool TfrmMediosTransGrid::GridSinDatos() const {
    const qbx::TModeloGrid* modelo = GridItems->Modelo();
    // Cells holding only blanks count as empty, and so does a grid without rows.
    for (int r = 0; r < modelo->rowCount(); ++r)
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (!qbx::trimBlanks(modelo->Texto(r, c)).isEmpty())
                return false;
    return true;
}

// ---- field rules ----

void TfrmMediosTransGrid::AplicaReglasCampos() {
    const QColor apagado = palette().color(QPalette::Disabled, QPalette::Text);
    // The headings of blocked fields are greyed once for the whole column, while emptying and
    // locking the cells goes row by row.
    for (int campo : std::as_const(FNoPermitidos))
        GridItems->Modelo()->setColorTitulo(ObtieneColumnaDeCampo(campo), apagado);
    if (FNoPermitidos.isEmpty())
        return;
    GridItems->Modelo()->IniciaLote();
    for (int r = 0; r < RowCount(); ++r)
        AplicaReglasFila(r);
    GridItems->Modelo()->TerminaLote();
}

void TfrmMediosTransGrid::AplicaReglasFila(int ARow) {
    // A row number outside the grid is ignored, so callers need not check it.
    if (ARow < 0 || ARow >= RowCount())
        return;
    // Blocked fields lose any text they were loaded or imported with, and are then locked.
    // Repeating this on a row changes nothing more.
    for (int campo : std::as_const(FNoPermitidos)) {
        const int col = ObtieneColumnaDeCampo(campo);
        GridItems->Modelo()->setTexto(ARow, col, QString());
        GridItems->Modelo()->setSoloLectura(ARow, col, true);
    }
}

// ---- grid events ----

QString TfrmMediosTransGrid::TextoEdicion(int, int columna, const QString& guardado) const {
    return TextoEdicionMedio(ObtieneCampoDeColumna(columna), guardado);
}

QString TfrmMediosTransGrid::TextoMostrado(int, int columna, const QString& guardado) const {
    return TextoMostradoMedio(ObtieneCampoDeColumna(columna), guardado);
}

bool TfrmMediosTransGrid::ValidaCelda(int, int columna, const QString& texto, QString& error) {
    // Only the carrier is checked; any text is accepted in the other columns.
    if (ObtieneCampoDeColumna(columna) != cmRtnTransportista)
        return true;
    // RtnTransportistaAceptado holds the acceptance rule and is given the catalog search as a
    // function, so the rule itself does not depend on this dialog.
    if (RtnTransportistaAceptado(
            texto, [this](const QString& rtn) { return M.Ref.BuscaDescExportador(rtn, QStringLiteral("IMEX")); }))
        return true;
    error = QString::fromUtf8(kRtnTransportistaInvalido);
    return false;
}

void TfrmMediosTransGrid::EdicionTerminada(int fila, int columna) {
    if (ObtieneCampoDeColumna(columna) != cmMatriculaTransporte)
        return;
    // A plate the catalog does not know leaves the row as the clerk typed it.
    const std::optional<TDatosPlaca> datos = DatosPlacaCatalogo(M.Ref, GridItems->Modelo()->Texto(fila, columna));
    if (!datos)
        return;
    // The catalog's country is not used: the driver's country is not the vehicle's.
    QStringList valores = FilaDeGrid(fila);
    // Works on a copy of the row, and is told whether the axles cell is locked.
    AplicaDatosPlaca(valores, *datos, GridItems->Modelo()->SoloLectura(fila, ObtieneColumnaDeCampo(cmEjesTransporte)));
    // Only these four fields go back to the grid, so whatever else the copy holds cannot disturb
    // the row.
    for (int campo : {int(cmEjesTransporte), int(cmMotor), int(cmChasis), int(cmMarca)})
        GridItems->Modelo()->setTexto(fila, ObtieneColumnaDeCampo(campo), valores.at(campo));
}

bool TfrmMediosTransGrid::PuedeEditar(int, int) const {
    // The plate delegate asks this too before it opens its editor.
    return !FConsulta;
}

void TfrmMediosTransGrid::BotonElipsis(int fila, int columna) {
    if (ObtieneCampoDeColumna(columna) != cmRtnTransportista)
        return;
    IReplicaTablas* replica = ReplicaTablas();
    // Without table replication the search cannot be built, and the button does nothing.
    if (!replica)
        return;
    TAlmacenClientesDat clientes(M.Dat);
    TfrmBuscaImpoExpo busqueda(this, clientes, M.Ref, *replica);
    busqueda.setWindowTitle(QStringLiteral("Búsqueda de RTN"));
    if (busqueda.exec() != QDialog::Accepted)
        return;
    // The chosen code goes straight into the cell, not through EditaCelda as a typed plate does,
    // so the change is noted here.
    GridItems->Modelo()->setTexto(fila, columna, busqueda.RUCSeleccionado());
    FSaved = false;
}

void TfrmMediosTransGrid::FilaNueva(int fila) {
    FSaved = false;
    // A new row starts with open cells, so blocked fields must be locked in it as in the loaded
    // ones.
    AplicaReglasFila(fila);
}

bool TfrmMediosTransGrid::ConfirmaEliminarFila(int) {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar línea?"), qbx::kTituloCONFIRMAR.toString(), this))
        return false;
    // Marked only once the clerk agrees; refusing leaves the saved state as it was.
    FSaved = false;
    return true;
}

void TfrmMediosTransGrid::FilaEliminada(int fila) {
    // The grid always keeps a row to type in.
    if (RowCount() == 0)
        GridItems->Modelo()->InsertaFila(0);
    // After the last of three rows is deleted, fila is 2 but only rows 0 and 1 remain, so row 1 is
    // used. If the only row was deleted, this locks the blocked fields of its replacement.
    AplicaReglasFila(qMin(fila, RowCount() - 1));
}

void TfrmMediosTransGrid::CeldaCambiada(int, int) {
    FSaved = false;
}

// ---- reading the rows ----

QString TfrmMediosTransGrid::NombreCliente(const QString& ARtn) {
    // Unknown codes are remembered too, with an empty name, so each code is searched for once
    // while the dialog is open.
    const auto conocido = FNombresClientes.constFind(ARtn);
    if (conocido != FNombresClientes.constEnd())
        return *conocido;
    const std::optional<TDatosCliente> cliente = M.Dat.BuscaDatosCliente(ARtn);
    const QString nombre = cliente ? cliente->Nombre : QString();
    FNombresClientes.insert(ARtn, nombre);
    return nombre;
}

std::optional<TItemMedioTransporte> TfrmMediosTransGrid::ObtieneItemMedioFromRow(int ARow) {
    if (ARow < 0 || ARow >= RowCount())
        return std::nullopt;
    const std::any& objeto = GridItems->Modelo()->Objeto(ARow);
    // This form of any_cast gives null, without throwing, for a row that holds no item, such as
    // one added by hand. The pointer refers to the row's own object and must not be kept beyond
    // this call.
    const auto* fuente = std::any_cast<TItemMedioTransporte>(&objeto);
    return MedioDeFila(FilaDeGrid(ARow), fuente, [this](const QString& rtn) { return NombreCliente(rtn); });
}

// ---- saving and closing ----

void TfrmMediosTransGrid::btnAgregarItemsClick() {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de guardar los cambios?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    // Set before done(), which would otherwise ask about closing without saving. Nothing is stored
    // here: the dialog just closes with Accepted.
    FSaved = true;
    done(QDialog::Accepted);
}

void TfrmMediosTransGrid::btnCerrarClick() {
    // The question about unsaved changes is left to done(), which Escape and the window's close
    // button also reach.
    done(QDialog::Rejected);
}

void TfrmMediosTransGrid::done(int r) {
    // Closing can lead back into this method; the second call returns at once, so the clerk is not
    // asked twice.
    if (FCerrando)
        return;
    if (!FSaved) {
        const auto respuesta = qbx::Pregunta(QStringLiteral("¿Está seguro(a) de cerrar sin guardar los cambios?"),
                                             qbx::kTituloConfirmar.toString(), QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::Warning, this);
        if (respuesta != QMessageBox::Yes)
            return;
    }
    FCerrando = true;
    // The read-only view ends as Rejected whatever was asked for, so its caller never sees an
    // acceptance.
    QDialog::done(FConsulta ? QDialog::Rejected : r);
    // Released again so that the same dialog can be shown and closed another time.
    FCerrando = false;
}

void TfrmMediosTransGrid::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}

// ---- read-only form ----

void TfrmMediosTransGrid::SetFormaConculta() {
    // FConsulta makes PuedeEditar refuse and done() reject, while the grid gets its own read-only
    // switch below. Exporting remains available.
    FConsulta = true;
    lblTeclas->hide();
    pnlAyudaEscritura->hide();
    // Hidden, they leave their places to the buttons below them.
    btnAgregarItems->hide();
    btnImpExcel->hide();
    GridItems->setConsulta(true);
    GridItems->setPermiteFilas(false);
}

// ---- Excel ----

void TfrmMediosTransGrid::btnExportarClick() {
    QBX_TRACE(kClaseMediosGrid, "btnExportarClick");
    // The columns as the screen shows them, each cell as it is stored.
    const qbx::TModeloGrid* modelo = GridItems->Modelo();
    QList<int> orden;
    QStringList titulos;
    for (int pos = 0; pos < modelo->columnCount(); ++pos) {
        // Each screen position is turned into its logical column once, and the rows below reuse
        // that order so cells stay under their titles.
        orden.append(GridItems->ColumnaEnPosicion(pos));
        titulos.append(modelo->Titulo(orden.last()));
    }
    QList<QStringList> filas;
    filas.reserve(modelo->rowCount());
    for (int r = 0; r < modelo->rowCount(); ++r) {
        QStringList fila;
        for (int col : std::as_const(orden))
            fila.append(modelo->Texto(r, col));
        filas.append(fila);
    }
    ExportaGridConDialogo(this, titulos, filas);
}

void TfrmMediosTransGrid::btnImpExcelClick() {
    QBX_TRACE(kClaseMediosGrid, "ImportaExcel");
    TfrmImpExcelDecVal dialogo(this, TfrmImpExcelDecVal::kMediosTransporte);
    dialogo.exec();
    // The dialog's Agregar flag decides, not the result of exec().
    if (dialogo.Agregar)
        ImportaFilasExcel(dialogo);
}

void TfrmMediosTransGrid::ImportaFilasExcel(const TfrmImpExcelDecVal& ADialogo) {
    // The question appears only if some cell has text. Yes leaves a single row; when the rows are
    // kept, the imported ones are added after them.
    if (!GridSinDatos()) {
        const auto respuesta =
            qbx::Pregunta(QStringLiteral("¿Desea eliminar los items actuales?"), QStringLiteral("Confirme"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this);
        if (respuesta == QMessageBox::Yes)
            GridItems->Modelo()->setFilas(1);
    }
    qbx::TModeloGrid* modelo = GridItems->Modelo();
    GridItems->setUpdatesEnabled(false);
    // Runs on every way out, errors included, so the grid is never left without repainting. The
    // rules go last because imported rows may bring text for blocked fields, which is then
    // removed.
    const auto reanuda = qScopeGuard([this] {
        GridItems->setUpdatesEnabled(true);
        AplicaReglasCampos();
    });
    // Tested after the question, so a grid that has just been emptied counts as empty.
    bool vacio = GridSinDatos();
    int escritas = 0;
    try {
        // With no grid in the dialog the count is 0 and the loop does not run.
        const int ultima = ADialogo.GridItems ? ADialogo.GridItems->rowCount() : 0;
        // Row 0 of the dialog's grid is not imported.
        for (int r = 1; r < ultima; ++r) {
            const std::optional<QStringList> fila =
                FilaImportadaMedio([&ADialogo, r](int campo) { return ADialogo.ObtieneValorCelda(campo, r); });
            // Rows for which FilaImportadaMedio gives nothing are skipped and use up no row of the
            // grid.
            if (!fila)
                continue;
            // An empty grid takes the first row into its empty row; kept rows are never written over.
            int destino = 0;
            if (vacio && RowCount() > 0) {
                vacio = false;
            } else {
                // Appends at the end. In an empty grid the first imported row goes to row 0 and
                // the second to row 1; with three rows kept they go to rows 3 and 4.
                destino = RowCount();
                modelo->InsertaFila(destino);
            }
            EscribeFila(destino, *fila);
            // Counted only after the row is fully written, for the check made after an error.
            ++escritas;
        }
        FSaved = false;
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    // Rows written before an error stay, and closing must not drop them without a question.
    if (escritas > 0)
        FSaved = false;
}
