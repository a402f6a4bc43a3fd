// TfrmItemsDecGrid: construction, columns, rows to items and back, cell editing, row commands and
// closing. The imports and the export are in frm_ItemsDecGrid_importa.cpp.

#include "frm_ItemsDecGrid.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_BuscaArancel.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"

#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using qbx::EditorCelda;
using namespace qbx::declaraciones;

namespace {

// Edits the items of a declaration as grid rows and turns the rows back into items. The
// constructor builds the fixed columns from one table, loads each item with AgregaItem2Grid, which
// also keeps a copy of it in the row, and then applies the field rules. ObtieneItemDecFromRow
// compares the cells with the texts that copy would give, so only changed cells overwrite item
// data. The dialog's own methods count rows from 1, the model and the grid's callbacks from 0.
// Edits and row commands clear FSaved, and done asks before closing while it is false.
constexpr const char* kClaseItemsGrid = "TfrmItemsDecGrid";
// The description by which the reference lookups mark an unknown code. The CodigoDocumentoValido,
// CodigoVentajaValido and CodigoDatoValido checks compare with it, so the text must match exactly.
const QString kNoDefinidoGrid = QStringLiteral("NO DEFINIDO");

// Names the reference list that fills a column's drop-down; CreaColumnas turns each value into the
// actual entries.
enum class ListaCampoGrid { Ninguna, Tipos, Paises, Estados, Unidades, Cuotas };

// One row of the column table. Its position is the field number that the kCampo constants stand
// for, so rows can't be reordered or inserted without changing those constants too.
struct DefCampoItemsGrid {
    // Also the key by which a column is found again, so no two columns may share a title.
    const char* titulo;
    int ancho;
    EditorCelda editor;
    int maxLongitud;
    const char* regla; // the TDefItemDec property holding the field's rule; null for none
    ListaCampoGrid lista;
};

// The fixed columns in field order.
const DefCampoItemsGrid kCamposItemsGrid[kColumnasFijasItemsGrid] = {
    {"TIPO", 35, EditorCelda::Lista, 1, "tipoItem", ListaCampoGrid::Tipos},
    {"POS.ARANCEL", 124, EditorCelda::Elipsis, 16, "posArancelaria", ListaCampoGrid::Ninguna},
    {"DESCRIPCION", 400, EditorCelda::Mayusculas, 500, "descripcion", ListaCampoGrid::Ninguna},
    {"ORIGEN", 52, EditorCelda::Lista, 2, "paisOrigen", ListaCampoGrid::Paises},
    {"PROC/DESTINO", 90, EditorCelda::Lista, 2, "paisProcDestino", ListaCampoGrid::Paises},
    {"ADQUISICION", 82, EditorCelda::Lista, 2, "paisAdquisicion", ListaCampoGrid::Paises},
    {"ESTADO", 53, EditorCelda::Lista, 2, "estadoMercancia", ListaCampoGrid::Estados},
    {"BULTOS", 60, EditorCelda::Decimal, 15, "cantBultos", ListaCampoGrid::Ninguna},
    {"UNIDAD COM.", 83, EditorCelda::Lista, 2, "uniComercial", ListaCampoGrid::Unidades},
    {"CANT. COM.", 70, EditorCelda::Decimal, 15, "cantComercial", ListaCampoGrid::Ninguna},
    {"UNIDAD EST.", 79, EditorCelda::Lista, 2, "uniEstadistica", ListaCampoGrid::Unidades},
    {"CANT. EST.", 70, EditorCelda::Decimal, 15, "cantEstadistica", ListaCampoGrid::Ninguna},
    {"PESO NETO", 67, EditorCelda::Decimal, 15, "pesoNeto", ListaCampoGrid::Ninguna},
    {"PESO BRUTO", 76, EditorCelda::Decimal, 15, "pesoBruto", ListaCampoGrid::Ninguna},
    {"PRECIO UNI.", 80, EditorCelda::Decimal, 15, "preciounitario", ListaCampoGrid::Ninguna},
    {"FOB", 65, EditorCelda::Decimal, 15, "importeFOB", ListaCampoGrid::Ninguna},
    {"FLETE", 65, EditorCelda::Decimal, 15, "importeFlete", ListaCampoGrid::Ninguna},
    {"SEGURO", 65, EditorCelda::Decimal, 15, "importeSeguro", ListaCampoGrid::Ninguna},
    {"O.GASTOS", 79, EditorCelda::Decimal, 15, "importeOGastos", ListaCampoGrid::Ninguna},
    {"ALMACENAJE", 80, EditorCelda::Decimal, 15, "importeAlmacenaje", ListaCampoGrid::Ninguna},
    {"AJUSTE INC.", 80, EditorCelda::Decimal, 15, "ajusteAIncluir", ListaCampoGrid::Ninguna},
    {"AJUSTE DED.", 75, EditorCelda::Decimal, 15, "ajusteADeducir", ListaCampoGrid::Ninguna},
    {"CONVENIO", 162, EditorCelda::Mayusculas, 30, "convenioPerfActivo", ListaCampoGrid::Ninguna},
    {"CUOTA ARAN.", 77, EditorCelda::Lista, 30, "cuotaArancelaria", ListaCampoGrid::Cuotas},
    {"ID. MATRIZ", 107, EditorCelda::Mayusculas, 30, "idMatrizInsumos", ListaCampoGrid::Ninguna},
    {"DEC. CANCELAR", 98, EditorCelda::Mayusculas, 17, "decACancelar", ListaCampoGrid::Ninguna},
    {"ITEM CANCELAR", 97, EditorCelda::Entero, 200, "nroItemACancelar", ListaCampoGrid::Ninguna},
    {"TITULO MAN COUR.", 97, EditorCelda::Mayusculas, 23, "tituloCourrier", ListaCampoGrid::Ninguna},
    {"CERTIF. IMP.", 94, EditorCelda::Mayusculas, 13, "nroResolucion", ListaCampoGrid::Ninguna},
    {"EXONERACION", 100, EditorCelda::Mayusculas, 20, "nroExoneracionAdu", ListaCampoGrid::Ninguna},
    {"GRUPO", 85, EditorCelda::Mayusculas, 10, nullptr, ListaCampoGrid::Ninguna},
    {"COMENTARIO", 297, EditorCelda::Mayusculas, 500, "comentario", ListaCampoGrid::Ninguna},
    {"ADICIONALES", 64, EditorCelda::Mayusculas, 100, nullptr, ListaCampoGrid::Ninguna},
};

bool esCampoNumericoGrid(int campo) {
    // The range relies on the table's order: from CANT. EST. to AJUSTE DED. the columns are all
    // decimals. BULTOS and CANT. COM. are named singly because the unit columns, which hold codes,
    // stand between the quantities.
    return campo == kCampoBultos || campo == kCampoCantComercial ||
           (campo >= kCampoCantEstadistica && campo <= kCampoAjusteDed);
}

bool esCampoImporteGrid(int campo) {
    return campo >= kCampoFOB && campo <= kCampoAjusteDed;
}

// Typing help is offered on the fields where a heading code may be typed or chosen, not on
// descriptions, quantities, amounts and the other free texts.
bool ayudaEnCampoGrid(int campo) {
    // The excluded range runs on past the amounts, so CONVENIO, CUOTA ARAN., ID. MATRIZ, DEC.
    // CANCELAR and ITEM CANCELAR get no typing help either.
    return !(campo == kCampoDescripcion || campo == kCampoBultos || campo == kCampoCantComercial ||
             (campo >= kCampoCantEstadistica && campo <= kCampoItemCancelar));
}

// The amount of an amount field: the local one, or with a rate the one in foreign currency.
std::optional<TDouble>& importeGrid(TItemDec& item, int campo, bool extranjero) {
    // Returns a reference to the member itself, so the caller can reset or assign it in place.
    // Writing this way bypasses the item's setters, which is why marcaCampoGrid has to follow an
    // assignment.
    switch (campo) {
    case kCampoFOB:
        return extranjero ? item.importeFOBExt : item.importeFOB;
    case kCampoFlete:
        return extranjero ? item.importeFleteExt : item.importeFlete;
    case kCampoSeguro:
        return extranjero ? item.importeSeguroExt : item.importeSeguro;
    case kCampoOGastos:
        return extranjero ? item.importeOGastosExt : item.importeOGastos;
    case kCampoAlmacenaje:
        return extranjero ? item.importeAlmacenajeExt : item.importeAlmacenaje;
    case kCampoAjusteInc:
        return extranjero ? item.ajusteAIncluirExt : item.ajusteAIncluir;
    // Stands for kCampoAjusteDed, but any field that is not an amount would land here too, so
    // callers must pass only fields for which esCampoImporteGrid holds.
    default:
        return extranjero ? item.ajusteADeducirExt : item.ajusteADeducir;
    }
}

const std::optional<TDouble>& importeGrid(const TItemDec& item, int campo, bool extranjero) {
    // The cast only lets both forms share one switch: the other overload selects a member without
    // writing, and the result is const again on return.
    return importeGrid(const_cast<TItemDec&>(item), campo, extranjero);
}

// The quantity or weight of a numeric field that is not an amount.
std::optional<TDouble>& cantidadGrid(TItemDec& item, int campo) {
    switch (campo) {
    case kCampoBultos:
        return item.cantBultos;
    case kCampoCantComercial:
        return item.cantComercial;
    case kCampoCantEstadistica:
        return item.cantEstadistica;
    case kCampoPesoNeto:
        return item.pesoNeto;
    case kCampoPesoBruto:
        return item.pesoBruto;
    // Stands for the unit price; as with the amounts, an unrelated field number would end up here
    // as well.
    default:
        return item.precioUnitario;
    }
}

// A number as the shortest decimal text that gives it back exactly (never in exponent form).
QString textoExactoGrid(double v) {
    // The C locale writes a point for decimals and no thousands separators, so numeroDeCeldaGrid
    // reads the text back to the same value. For example 1234.5 gives "1234.5" and 1e-7 gives
    // "0.0000001".
    return QLocale::c().toString(v, 'f', QLocale::FloatingPointShortest);
}

QString textoNumeroGrid(const std::optional<TDouble>& v) {
    return v ? textoExactoGrid(v->Valor) : QString();
}

// The number of a cell: thousands commas are dropped; nothing for an empty or unreadable text.
std::optional<double> numeroDeCeldaGrid(const QString& texto) {
    // "1,234.50" becomes "1234.50" and reads as 1234.5. The comma is dropped wherever it stands,
    // so it never acts as a decimal sign.
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Sets the presence flag of a field's item property, as its setter would.
void marcaCampoGrid(TItemDec& item, int campo) {
    // The rule's property name doubles as the name of the item's field. GRUPO and ADICIONALES have
    // none and are left alone.
    const char* nombre = kCamposItemsGrid[campo].regla;
    if (!nombre)
        return;
    // The field table ends with an entry whose name is null. Entries without a flag accessor are
    // passed over.
    for (const qbx::FieldInfo* f = TItemDec::RecordInfo().fields; f->name; ++f)
        if (f->flag && qstrcmp(f->name, nombre) == 0) {
            *f->flag(&item) = true;
            return;
        }
}

// Turns only a to z into capitals.
QString mayusAZGrid(const QString& s) {
    // Accented letters and ñ stay as typed, so "año" becomes "AñO"; toUpper would change them as
    // well. The length never changes, so cutting before or after gives the same result.
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

} // namespace

QString qbx::declaraciones::TituloCampoItemsGrid(int ACampo) {
    // An empty title for a number out of range matches none of the fixed columns, which lets
    // callers pass unchecked field numbers.
    if (ACampo < 0 || ACampo >= kColumnasFijasItemsGrid)
        return QString();
    return QString::fromLatin1(kCamposItemsGrid[ACampo].titulo);
}

// ---- construction ----

TfrmItemsDecGrid::TfrmItemsDecGrid(QWidget* AOwner, const TModulos& AModulos, const QList<TItemDec>& AItems,
                                   const TDefDatDec* ADefDec, double ATipoCambio)
    : QDialog(AOwner), M(AModulos), FDefDec(ADefDec), FTipoCambio(ATipoCambio) {
    QBX_TRACE(kClaseItemsGrid, "Create");
    setWindowTitle(QStringLiteral("Ítems en cuadricula"));
    FRegimen = ADefDec ? ADefDec->Regimen : QString();
    // The columns need the grid that CreaControles makes, and the remembered layout read further
    // down needs the columns.
    CreaControles();
    CreaColumnas();

    QStringList partidas;
    partidas.reserve(M.Ref.LUPartidas().size());
    for (const TEntradaLista& e : M.Ref.LUPartidas())
        partidas.append(e.Texto);
    GridItems->setListaAyuda(partidas);

    // The layout is kept per regime; the destructor saves it under the same name.
    GridItems->LeeDisposicion(M.G, QStringLiteral("GridItemsDecStates") + FRegimen);

    const int n = int(AItems.size());
    // Without items the grid still opens with one blank row to type in.
    Modelo().setFilas(n > 0 ? n : 1);
    // The batch brackets the whole load, and every IniciaLote needs its TerminaLote.
    Modelo().IniciaLote();
    for (int i = 0; i < n; ++i)
        AgregaItem2Grid(&AItems[i], i + 1);
    Modelo().TerminaLote();
    // FmaxDesc has been gathered while the items were loaded, so this must follow the loop. Coming
    // after the layout is read, it also overrides the remembered width of the description column.
    GridItems->setColumnWidth(ObtieneColumnaDeCampo(kCampoDescripcion), FmaxDesc + 10);

    // Runs after the load because it blanks the cells of the fields EsCampoP marks; run earlier,
    // the loaded texts would fill them again.
    AplicaReglasCampos();
    chkAyudaEscritura->setChecked(M.G.AyudaEscrituraGrid);
    GridItems->setAyudaEscritura(M.G.AyudaEscrituraGrid);
    // The session state is read once here, so the button does not follow later changes of it.
    btnExportar->setEnabled(M.G.SessionOK.load());
    // Set last, so that nothing done while filling the grid counts as an unsaved change.
    FSaved = true;
}

// Saves the layout under the regime's name that the constructor reads, so the next grid of that
// regime opens with it.
TfrmItemsDecGrid::~TfrmItemsDecGrid() {
    // The fixed tail and the extra columns are never part of the remembered layout.
    GridItems->GuardaDisposicion(M.G, QStringLiteral("GridItemsDecStates") + FRegimen);
    // The grid outlives this part of the dialog: from here on it asks nobody.
    GridItems->setEventos(nullptr);
}

void TfrmItemsDecGrid::CreaControles() {
    auto* capa = new QVBoxLayout(this);
    lblTeclas = new QLabel(QStringLiteral("<Insert> Agregar Ítem  <Supr> Eliminar Ítem  <INTRO> Modificar Campo <TAB>  "
                                          "Cambiar Campo <Control+C> Copiar Ítem <Control+V> Pegar Ítem"),
                           this);
    lblTeclas->setObjectName(QStringLiteral("lblTeclas"));
    capa->addWidget(lblTeclas);

    GridItems = new qbx::TGridQbx(this);
    GridItems->setObjectName(QStringLiteral("GridItems"));
    // From here on the grid calls this object for cell texts, validation and row events; the
    // destructor has to undo it.
    GridItems->setEventos(this);
    // Columns from kInicioColaItemsGrid on form the fixed tail, which is kept out of the
    // remembered layout.
    GridItems->setColaFijaDesde(kInicioColaItemsGrid);
    GridItems->setToolTip(QStringLiteral("[INS] Agregar Linea [DEL] Eliminar Linea [INTRO] Modificar Linea"));
    GridItems->Modelo()->setColorAlterno(M.G.DifuminaColorBackGroundItem());
    GridItems->setContextMenuPolicy(Qt::CustomContextMenu);
    capa->addWidget(GridItems, 1);

    auto* pie = new QHBoxLayout;
    pnlAyuda = new QWidget(this);
    auto* capaAyuda = new QHBoxLayout(pnlAyuda);
    capaAyuda->setContentsMargins(0, 0, 0, 0);
    chkAyudaEscritura = GridItems->CreaCasillaAyuda(pnlAyuda);
    chkAyudaEscritura->setObjectName(QStringLiteral("chkAyudaEscritura"));
    capaAyuda->addWidget(chkAyudaEscritura);
    pie->addWidget(pnlAyuda);
    pie->addStretch(1);
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnImportar->setToolTip(QStringLiteral("Importar ítems desde archivo externo"));
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setToolTip(QStringLiteral("Exportar Ítems a un archivo de Excel"));
    btnGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    btnGuardar->setToolTip(QStringLiteral("Guardar cambios"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setToolTip(QStringLiteral("Cerrar cuadricula"));
    for (QPushButton* b : {btnImportar, btnExportar, btnGuardar, btnCerrar}) {
        // In a dialog an auto-default button answers the Enter key, which here has to stay with
        // the grid for editing a cell.
        b->setAutoDefault(false);
        pie->addWidget(b);
    }
    capa->addLayout(pie);
    resize(1000, 560);

    PopupGrid = new QMenu(this);
    Agregar1 = PopupGrid->addAction(QStringLiteral("Agregar"));
    PopupGrid->addSeparator();
    Copiar1 = PopupGrid->addAction(QStringLiteral("Copiar"));
    Pegar1 = PopupGrid->addAction(QStringLiteral("Pegar"));
    PopupImportar = new QMenu(this);
    ArchivoExcel1 = PopupImportar->addAction(QStringLiteral("Archivo Excel"));
    ArchivoXML1 = PopupImportar->addAction(QStringLiteral("Archivo XML"));
    PopupImportar->addSeparator();
    ArchivoExcelVehiculos1 = PopupImportar->addAction(QStringLiteral("Archivo Excel(Vehículos)"));

    // The requested point is in viewport coordinates, so it is mapped from the viewport and not
    // from the grid widget.
    connect(GridItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupGrid->popup(GridItems->viewport()->mapToGlobal(p)); });
    connect(Agregar1, &QAction::triggered, this, &TfrmItemsDecGrid::AgregarClick);
    connect(Copiar1, &QAction::triggered, this, &TfrmItemsDecGrid::CopiarClick);
    connect(Pegar1, &QAction::triggered, this, &TfrmItemsDecGrid::PegarClick);
    // The number tells ImportaExcel which kind of workbook to read: 1 for the general one, 2 for
    // the vehicles' one.
    connect(ArchivoExcel1, &QAction::triggered, this, [this] { ImportaExcel(1); });
    connect(ArchivoXML1, &QAction::triggered, this, &TfrmItemsDecGrid::ImportaXML);
    connect(ArchivoExcelVehiculos1, &QAction::triggered, this, [this] { ImportaExcel(2); });
    connect(GridItems, &qbx::TGridQbx::TeclaControl, this, &TfrmItemsDecGrid::TeclaControl);
    connect(btnGuardar, &QPushButton::clicked, this, &TfrmItemsDecGrid::btnGuardarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmItemsDecGrid::btnCerrarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmItemsDecGrid::btnImportarClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmItemsDecGrid::btnExportarClick);
    // The choice carries over to the next opening of any items grid.
    connect(chkAyudaEscritura, &QCheckBox::toggled, this, [this](bool marcada) { M.G.AyudaEscrituraGrid = marcada; });
}

void TfrmItemsDecGrid::CreaColumnas() {
    // Converts a reference list to the grid's code and description pairs; an entry without a
    // description gets an empty one.
    auto lista = [](const TListaCodigos& codigos) {
        TListaCodigoDesc r;
        r.reserve(codigos.size());
        for (const TEntradaLista& e : codigos)
            r.append({e.Texto, e.Descripcion.value_or(QString())});
        return r;
    };
    // The fixed columns must be added before any extra one, since the code that reads extra
    // columns starts at index kColumnasFijasItemsGrid.
    for (int campo = 0; campo < kColumnasFijasItemsGrid; ++campo) {
        const DefCampoItemsGrid& d = kCamposItemsGrid[campo];
        qbx::DefColumnaGrid def;
        def.titulo = QString::fromLatin1(d.titulo);
        def.ancho = d.ancho;
        def.editor = d.editor;
        def.maxLongitud = d.maxLongitud;
        def.alineaDerecha = esCampoNumericoGrid(campo);
        def.ayudaEscritura = ayudaEnCampoGrid(campo);
        switch (d.lista) {
        case ListaCampoGrid::Ninguna:
            break;
        case ListaCampoGrid::Tipos:
            def.lista = {
                {QStringLiteral("N"), QString()}, {QStringLiteral("D"), QString()}, {QStringLiteral("G"), QString()}};
            // Only the item type turns this off; the other lists keep the default of
            // DefColumnaGrid.
            def.entradaVacia = false;
            break;
        case ListaCampoGrid::Paises:
            def.lista = lista(M.Ref.ListaPaises());
            break;
        case ListaCampoGrid::Estados:
            def.lista = lista(M.Ref.ListaEstadosMercancia());
            break;
        case ListaCampoGrid::Unidades:
            def.lista = lista(M.Ref.ListaUnidadesPeso());
            break;
        case ListaCampoGrid::Cuotas:
            def.lista = lista(M.Ref.ListaCuotasArancel());
            break;
        }
        GridItems->AgregaColumna(def);
    }
}

void TfrmItemsDecGrid::changeEvent(QEvent* event) {
    // Sees the event before the base class does, so that minimizing this dialog can act on the
    // whole program.
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}

// ---- columns ----

int TfrmItemsDecGrid::ObtieneColumnaDeCampo(int ACampo) const {
    // The column is looked up by title and not taken to equal the field number. A title that is
    // not found gives column 0, not -1, so callers must pass a valid field.
    const int col = GridItems->Columna(TituloCampoItemsGrid(ACampo));
    return col < 0 ? 0 : col;
}

int TfrmItemsDecGrid::ObtieneCampoDeColumna(int AColumna) const {
    // Gives -1 for the extra columns, because their titles are not in the fixed table.
    return ObtieneCampoDeTitulo(Modelo().Titulo(AColumna));
}

int TfrmItemsDecGrid::ObtieneCampoDeTitulo(const QString& ATitulo) {
    for (int campo = 0; campo < kColumnasFijasItemsGrid; ++campo)
        if (ATitulo == QLatin1String(kCamposItemsGrid[campo].titulo))
            return campo;
    return -1;
}

QString TfrmItemsDecGrid::Celda(int ACampo, int ARow) const {
    // ARow counts from 1, hence the step down to the model's row.
    return Modelo().Texto(ARow - 1, ObtieneColumnaDeCampo(ACampo));
}

QString TfrmItemsDecGrid::CeldaTitulo(const QString& ATitulo, int ARow) const {
    const int col = GridItems->Columna(ATitulo);
    // A title without a column reads as empty, so callers can ask for extra columns that may not
    // have been created.
    return col < 0 ? QString() : Modelo().Texto(ARow - 1, col);
}

int TfrmItemsDecGrid::ColumnaExtra(const QString& ATitulo) {
    // Reuses the column when the title is already there, so items sharing a document code share
    // one column.
    int col = GridItems->Columna(ATitulo);
    if (col >= 0)
        return col;
    qbx::DefColumnaGrid def;
    def.titulo = ATitulo;
    def.editor = EditorCelda::Mayusculas;
    def.maxLongitud = 100;
    col = GridItems->AgregaColumna(def);
    return col;
}

int TfrmItemsDecGrid::RowCount() const {
    // Counts the title row as row 0, so with three data rows it returns 4 and valid rows satisfy 1
    // <= row < RowCount().
    return Modelo().rowCount() + 1;
}

bool TfrmItemsDecGrid::TieneItemFuente(int ARow) const {
    // The range is tested first because Objeto must not be asked for a row outside the model.
    return ARow >= 1 && ARow < RowCount() && Modelo().Objeto(ARow - 1).has_value();
}

void TfrmItemsDecGrid::SeleccionaFila(int ARow) {
    GridItems->SeleccionaFila(ARow - 1);
}

int TfrmItemsDecGrid::FilaActual() const {
    const QModelIndex i = GridItems->currentIndex();
    // 0 means no current row. PegarClick relies on it to paste as the first row.
    return i.isValid() ? i.row() + 1 : 0;
}

// ---- field rules ----

QString TfrmItemsDecGrid::ReglaCampo(int ACampo) const {
    // With no definition, no item rules, a field out of range or a field without a rule name, the
    // rule is empty.
    if (!FDefDec || !FDefDec->Item || ACampo < 0 || ACampo >= kColumnasFijasItemsGrid ||
        !kCamposItemsGrid[ACampo].regla)
        return QString();
    // Finds the rule by its property name in the record's field table. The const_cast is there
    // because member() takes a mutable pointer; the text is only read.
    for (const qbx::FieldInfo* f = TDefItemDec::RecordInfo().fields; f->name; ++f)
        if (qstrcmp(f->name, kCamposItemsGrid[ACampo].regla) == 0)
            return *static_cast<const QString*>(f->member(const_cast<TDefItemDec*>(&*FDefDec->Item)));
    return QString();
}

void TfrmItemsDecGrid::AplicaReglasCampos() {
    const QColor gris = palette().color(QPalette::Disabled, QPalette::Text);
    // An invalid QColor stands for no special colour, so titles of the other fields go back to the
    // normal one.
    for (int campo = 0; campo < kColumnasFijasItemsGrid; ++campo)
        Modelo().setColorTitulo(ObtieneColumnaDeCampo(campo), EsCampoP(campo) ? gris : QColor());
    Modelo().IniciaLote();
    for (int fila = 1; fila < RowCount(); ++fila)
        AplicaReglasFila(fila);
    Modelo().TerminaLote();
}

// Has to be applied to a row after its texts are set, since it blanks cells. Loading, pasting and
// adding rows all end with it.
void TfrmItemsDecGrid::AplicaReglasFila(int ARow) {
    if (ARow < 1 || ARow >= RowCount())
        return;
    const int r = ARow - 1;
    for (int campo = 0; campo < kColumnasFijasItemsGrid; ++campo) {
        const int col = ObtieneColumnaDeCampo(campo);
        // Alignment is set before the EsCampoP test, so numeric cells are aligned to the right
        // whether or not the field is blocked.
        if (esCampoNumericoGrid(campo))
            Modelo().setAlineaDerecha(r, col, true);
        if (!EsCampoP(campo))
            continue;
        // Clearing the cell also clears the data: when the row is read back, the blank differs
        // from the loaded item's text and so counts as a change that empties the field.
        Modelo().setTexto(r, col, QString());
        Modelo().setSoloLectura(r, col, true);
        Modelo().setFondo(r, col, QColor(192, 192, 192));
    }
}

// ---- item to row ----

QString TfrmItemsDecGrid::TextoCampo(const TItemDec& AItem, int ACampo) const {
    // Gives the text a cell gets on loading and also the text it is compared with on reading back.
    // A change in formatting here therefore applies to both sides, and an untouched cell still
    // counts as unchanged.
    switch (ACampo) {
    case kCampoTipo:
        return AItem.tipoItem;
    case kCampoPosArancel:
        return AItem.posArancelaria;
    case kCampoDescripcion:
        // Only the cell is in capitals. While it is untouched, the item keeps its description in
        // the original case.
        return AItem.descripcion.toUpper();
    case kCampoOrigen:
        return AItem.paisOrigen;
    case kCampoProcDestino:
        return AItem.paisProcDestino;
    case kCampoAdquisicion:
        return AItem.paisAdquisicion;
    case kCampoEstado:
        return AItem.estadoMercancia;
    case kCampoUniComercial:
        return AItem.uniComercial;
    case kCampoUniEstadistica:
        return AItem.uniEstadistica;
    case kCampoConvenio:
        return AItem.convenioPerfActivo;
    case kCampoCuotaArancel:
        return AItem.cuotaArancelaria;
    case kCampoIdMatriz:
        return AItem.idMatrizInsumos;
    case kCampoDecCancelar:
        return AItem.decACancelar;
    case kCampoItemCancelar:
        // Zero or less shows as a blank cell, and a blank cell reads back as 0.
        return AItem.nroItemACancelar >= 1 ? QString::number(AItem.nroItemACancelar) : QString();
    case kCampoTituloCourier:
        return AItem.tituloCourrier;
    case kCampoCertifImp:
        return AItem.nroResolucion;
    case kCampoExoneracion:
        return AItem.nroExoneracionAdu;
    case kCampoGrupo:
        return AItem.Grupo;
    case kCampoComentario:
        return AItem.comentario;
    case kCampoAdicionales:
        return AItem.DatosAdicionales;
    default:
        break;
    }
    // Cells hold the full value; the grid shows it rounded.
    if (esCampoImporteGrid(ACampo))
        return textoNumeroGrid(importeGrid(AItem, ACampo, FTipoCambio != 0));
    // Quantities, weights and the unit price do not depend on the exchange rate; only the amounts
    // switch to their foreign members when it is not zero.
    return textoNumeroGrid(cantidadGrid(const_cast<TItemDec&>(AItem), ACampo));
}

// Builds the title and text of each extra column of an item, in the order the codes first appear.
// Two documents of code 001 with references A1 and B2 give one entry, "D001" with "A1;B2".
QList<QPair<QString, QString>> TfrmItemsDecGrid::TextosExtra(const TItemDec& AItem) const {
    QList<QPair<QString, QString>> r;
    // Maps a title to its position in r, so a repeated code finds its entry without losing the
    // order.
    QHash<QString, qsizetype> donde;
    // With junta a repeated title joins its texts with a semicolon. Without it, or while the
    // earlier text is empty, the later text replaces it, so of several data with one code the cell
    // shows the last.
    auto pon = [&](const QString& titulo, const QString& texto, bool junta) {
        const auto it = donde.constFind(titulo);
        if (it == donde.cend()) {
            donde.insert(titulo, r.size());
            r.append({titulo, texto});
        } else if (junta && !r[*it].second.isEmpty()) {
            r[*it].second += QLatin1Char(';') + texto;
        } else {
            r[*it].second = texto;
        }
    };
    for (const TDocumento& d : AItem.Documentos)
        pon(QLatin1Char('D') + d.codDocumento, d.referencia, true);
    for (const TInfoComp& i : AItem.InfoComp)
        pon(QLatin1Char('I') + i.codDatoComp, i.valor, false);
    // An advantage has no value of its own; "S" in the cell marks that the item has it.
    for (const TVentaja& v : AItem.Ventajas)
        pon(QLatin1Char('V') + v.codVentaja, QStringLiteral("S"), false);
    return r;
}

QString TfrmItemsDecGrid::DescPosArancel(const QString& ACodigo) {
    // Each heading is looked up once and then answered from the hash. An empty answer is kept too,
    // so an unknown code is not searched for again.
    auto it = FDescPartidas.constFind(ACodigo);
    if (it == FDescPartidas.cend())
        it = FDescPartidas.insert(ACodigo, M.Ref.BuscaDescPosArancel2(ACodigo));
    return *it;
}

QString TfrmItemsDecGrid::UnidadEstadistica(const QString& ACodigo) {
    auto it = FUnidadesPartidas.constFind(ACodigo);
    if (it == FUnidadesPartidas.cend())
        it = FUnidadesPartidas.insert(ACodigo, M.Ref.ObtieneUnidadEstadistica(ACodigo));
    return *it;
}

bool TfrmItemsDecGrid::CodigoDocumentoValido(const QString& ACodigo) {
    auto it = FDocumentosValidos.constFind(ACodigo);
    // A code is valid when its description is anything but kNoDefinidoGrid. The verdict is cached,
    // since the same column's code is checked again for each row that needs it.
    if (it == FDocumentosValidos.cend())
        it = FDocumentosValidos.insert(ACodigo, M.Ref.BuscaDescDocumento(ACodigo) != kNoDefinidoGrid);
    return *it;
}

bool TfrmItemsDecGrid::CodigoVentajaValido(const QString& ACodigo) {
    auto it = FVentajasValidas.constFind(ACodigo);
    if (it == FVentajasValidas.cend())
        it = FVentajasValidas.insert(ACodigo, M.Ref.BuscaDescVentaja(ACodigo) != kNoDefinidoGrid);
    return *it;
}

bool TfrmItemsDecGrid::CodigoDatoValido(const QString& ACodigo) {
    auto it = FDatosValidos.constFind(ACodigo);
    if (it == FDatosValidos.cend())
        it = FDatosValidos.insert(ACodigo, M.Ref.BuscaDescDatoSup(ACodigo, false) != kNoDefinidoGrid);
    return *it;
}

void TfrmItemsDecGrid::AgregaItem2Grid(const TItemDec* AItem, int ARow) {
    QBX_TRACE(kClaseItemsGrid, "AgregaItem2Grid");
    // The row must already exist; this method fills rows and never adds one.
    if (!AItem || ARow < 1 || ARow >= RowCount())
        return;
    if (lcQbxTrace().isDebugEnabled())
        qCDebug(lcQbxTrace).noquote() << "TITEMDEC" << AItem->ToJSON();
    const int r = ARow - 1;
    qbx::TModeloGrid& m = Modelo();
    for (int campo = 0; campo < kColumnasFijasItemsGrid; ++campo)
        m.setTexto(r, ObtieneColumnaDeCampo(campo), TextoCampo(*AItem, campo));
    m.setGlobo(r, ObtieneColumnaDeCampo(kCampoTipo), QString(), QString::number(AItem->nroItem));
    // The stored copy is what ObtieneItemDecFromRow later starts from and compares with. Without
    // it the row would be read as a new item, and data without a column would be lost.
    m.setObjeto(r, *AItem);
    m.setGlobo(r, ObtieneColumnaDeCampo(kCampoPosArancel), QString(), DescPosArancel(AItem->posArancelaria));
    // Measured in capitals because that is how TextoCampo puts the description in the cell.
    const int anchoDesc = GridItems->fontMetrics().horizontalAdvance(AItem->descripcion.toUpper());
    FmaxDesc = qMax(FmaxDesc, anchoDesc);

    for (const auto& [titulo, texto] : TextosExtra(*AItem)) {
        // Has to be asked before ColumnaExtra, which creates the column and would make the answer
        // always false.
        const bool nueva = GridItems->Columna(titulo) < 0;
        const int col = ColumnaExtra(titulo);
        m.setTexto(r, col, texto);
        // Only a new column is sized, so later rows don't change its width. A text 100 pixels wide
        // gives 115, one of 20 gives the minimum of 64; advantage columns hold just "S" and keep
        // their default.
        if (nueva && !titulo.startsWith(QLatin1Char('V')))
            GridItems->setColumnWidth(col, qMax(64, GridItems->fontMetrics().horizontalAdvance(texto) + 15));
    }
}

// ---- row to item ----

QString TfrmItemsDecGrid::ObtieneEtiquetasDocumento(int AFila, const QString& ACodigo) const {
    static const std::pair<const char*, const char*> kEtiquetas[] = {
        {"E10-D", "FECHA DE EMISION="}, {"E20-D", "ENTIDAD EMISORA="}, {"E30-D", "MONTO EN DOCUMENTO="}};
    QStringList lineas;
    // Goes through all extra columns, so the label lines follow the order of the columns and not
    // that of kEtiquetas. For code 001, a column "E20-D001" holding "banco" gives the line
    // "ENTIDAD EMISORA=BANCO".
    for (int col = kColumnasFijasItemsGrid; col < Modelo().columnCount(); ++col) {
        const QString h = Modelo().Titulo(col).left(50).trimmed();
        for (const auto& [prefijo, etiqueta] : kEtiquetas)
            if (h == QLatin1String(prefijo) + ACodigo)
                lineas << QLatin1String(etiqueta) + mayusAZGrid(Modelo().Texto(AFila - 1, col).left(60).trimmed());
    }
    return lineas.join(QStringLiteral("\r\n"));
}

bool TfrmItemsDecGrid::EtiquetasEscritas(int AFila, const QString& ACodigo) const {
    // True as soon as one of the document's three label columns has text in this row. The caller
    // then rebuilds the labels of a loaded document; otherwise it leaves them as they were.
    for (const char* prefijo : {"E10-D", "E20-D", "E30-D"}) {
        const int col = GridItems->Columna(QLatin1String(prefijo) + ACodigo);
        if (col >= 0 && !Modelo().Texto(AFila - 1, col).trimmed().isEmpty())
            return true;
    }
    return false;
}

std::optional<TItemDec> TfrmItemsDecGrid::ObtieneItemDecFromRow(int ARow) {
    QBX_TRACE(kClaseItemsGrid, "ObtieneItemDecFromRow");
    if (ARow < 1 || ARow >= RowCount())
        return std::nullopt;
    const int r = ARow - 1;
    // Null for a row that was typed in and not loaded. It points into the model's own object, so
    // the model must not be changed while it is in use.
    const TItemDec* fuente = std::any_cast<TItemDec>(&Modelo().Objeto(r));
    auto celda = [&](int campo) { return Modelo().Texto(r, ObtieneColumnaDeCampo(campo)); };
    // A new row without a tariff heading is not an item yet. A loaded row still is one, even with
    // its heading emptied.
    if (celda(kCampoPosArancel).trimmed().isEmpty() && !fuente)
        return std::nullopt;

    // A loaded row starts from its item: what the grid has no column for stays as it was, and a
    // cell the clerk left as loaded gives the item's own value.
    TItemDec item = fuente ? *fuente : TItemDec();
    // In a new row every field counts as changed, so the cells alone decide its content.
    auto cambia = [&](int campo) { return !fuente || celda(campo) != TextoCampo(*fuente, campo); };
    // The item takes the number of its row, so moving or inserting rows renumbers it.
    item.nroItem = ARow;

    // Applies a field's clean-up to the trimmed cell and passes it on through the setter, so the
    // presence flag is set as well. An unchanged cell skips the setter and leaves both value and
    // flag alone.
    auto texto = [&](int campo, void (TItemDec::*set)(QString), auto trata) {
        if (cambia(campo))
            (item.*set)(trata(celda(campo).trimmed()));
    };
    auto upper = [](const QString& s) { return mayusAZGrid(s); };
    // The unit codes are taken over in the case they have in the list.
    auto tal = [](const QString& s) { return s; };
    texto(kCampoTipo, &TItemDec::SettipoItem, [](const QString& s) { return mayusAZGrid(s.left(1)); });
    texto(kCampoPosArancel, &TItemDec::SetposArancelaria, [](const QString& s) { return s.left(16); });
    texto(kCampoTituloCourier, &TItemDec::SettituloCourrier, [](const QString& s) { return mayusAZGrid(s.left(23)); });
    texto(kCampoIdMatriz, &TItemDec::SetidMatrizInsumos, [](const QString& s) { return mayusAZGrid(s.left(30)); });
    texto(kCampoDecCancelar, &TItemDec::SetdecACancelar, [](const QString& s) { return mayusAZGrid(s.left(17)); });
    texto(kCampoOrigen, &TItemDec::SetpaisOrigen, upper);
    texto(kCampoProcDestino, &TItemDec::SetpaisProcDestino, upper);
    texto(kCampoAdquisicion, &TItemDec::SetpaisAdquisicion, upper);
    texto(kCampoEstado, &TItemDec::SetestadoMercancia, upper);
    texto(kCampoUniComercial, &TItemDec::SetuniComercial, tal);
    texto(kCampoUniEstadistica, &TItemDec::SetuniEstadistica, tal);
    // The description uses full upper case, accents included, to match TextoCampo. The cut comes
    // last because toUpper can lengthen a text: "ß" becomes "SS".
    texto(kCampoDescripcion, &TItemDec::Setdescripcion, [](const QString& s) { return s.toUpper().left(500); });
    texto(kCampoCuotaArancel, &TItemDec::SetcuotaArancelaria, [](const QString& s) { return mayusAZGrid(s).left(30); });
    texto(kCampoConvenio, &TItemDec::SetconvenioPerfActivo, [](const QString& s) { return mayusAZGrid(s).left(30); });
    texto(kCampoExoneracion, &TItemDec::SetnroExoneracionAdu, [](const QString& s) { return mayusAZGrid(s).left(20); });
    texto(kCampoCertifImp, &TItemDec::SetnroResolucion, [](const QString& s) { return mayusAZGrid(s).left(13); });
    texto(kCampoComentario, &TItemDec::Setcomentario, [](const QString& s) { return mayusAZGrid(s).left(500); });
    // Grupo and DatosAdicionales are assigned directly; they have no rule name in the table, so
    // there is no flag to look up for them.
    if (cambia(kCampoGrupo))
        item.Grupo = mayusAZGrid(celda(kCampoGrupo).trimmed()).left(10);
    if (cambia(kCampoAdicionales))
        item.DatosAdicionales = mayusAZGrid(celda(kCampoAdicionales).trimmed());
    if (cambia(kCampoItemCancelar)) {
        const QString t = celda(kCampoItemCancelar).trimmed();
        // toInt gives 0 for a text that is not a whole number or does not fit an int, the same
        // value as for an empty cell.
        item.nroItemACancelar = t.isEmpty() ? 0 : t.toInt();
    }

    // Quantities, weights and the unit price.
    for (int campo : {kCampoBultos, kCampoCantComercial, kCampoCantEstadistica, kCampoPesoNeto, kCampoPesoBruto,
                      kCampoPrecioUnitario}) {
        if (!cambia(campo))
            continue;
        std::optional<TDouble>& destino = cantidadGrid(item, campo);
        // Cleared first, so an emptied or unreadable cell leaves the quantity without a value and
        // not with its old one.
        destino.reset();
        if (const auto v = numeroDeCeldaGrid(celda(campo))) {
            destino = TDouble{*v};
            marcaCampoGrid(item, campo);
        }
    }

    // Amounts: local ones, or with a rate the foreign ones and the local ones they give.
    for (int campo = kCampoFOB; campo <= kCampoAjusteDed; ++campo) {
        if (!cambia(campo))
            continue;
        const auto v = numeroDeCeldaGrid(celda(campo));
        std::optional<TDouble>& local = importeGrid(item, campo, false);
        // The same column holds local amounts when the rate is 0 and foreign ones otherwise,
        // matching what TextoCampo wrote into it.
        if (FTipoCambio == 0) {
            local.reset();
            if (v) {
                local = TDouble{*v};
                marcaCampoGrid(item, campo);
            }
        } else {
            std::optional<TDouble>& ext = importeGrid(item, campo, true);
            ext.reset();
            if (v) {
                ext = TDouble{*v};
                // The local amount follows from the foreign one: 100 at a rate of 3.5 gives 350.
                // It is computed only for a changed cell, so a loaded pair that doesn't match the
                // rate stays as it was.
                local = TDouble{M.G.TruncaDoble(2, *v * FTipoCambio)};
                marcaCampoGrid(item, campo);
            } else if (EsCampoP(campo) || !fuente) {
                // A field EsCampoP marks must end up with neither amount, and a new row has no
                // earlier local amount to keep.
                local.reset();
            }
            // An emptied foreign amount leaves the local one of the loaded item as it was.
        }
    }

    // ---- extra columns: documents, advantages and complementary data ----
    struct Columna {
        // The column's title without its first letter, so "D001" gives "001".
        QString codigo;
        QString celda;
        bool cambiada;
    };
    // The hashes find a column by its code, and the lists beside them keep the order of the
    // columns, which a QHash doesn't.
    QHash<QString, Columna> docs, ventajas, datos;
    QList<QString> ordenDocs, ordenVentajas, ordenDatos;
    // The extra texts the item had when loaded, by column title, as the basis for telling which
    // cells changed.
    QHash<QString, QString> cargados;
    if (fuente)
        for (const auto& [titulo, t] : TextosExtra(*fuente))
            cargados.insert(titulo, t);
    // Starts after the fixed columns; titles such as DESCRIPCION or DEC. CANCELAR would otherwise
    // be taken for document columns because of their first letter.
    for (int col = kColumnasFijasItemsGrid; col < Modelo().columnCount(); ++col) {
        const QString h = Modelo().Titulo(col).left(50).trimmed();
        if (h.size() < 2)
            continue;
        const QString valor = Modelo().Texto(r, col);
        // A title the item had no data for gives an empty text, so an empty cell under another
        // item's column counts as unchanged.
        const bool cambiada = !fuente || valor != cargados.value(Modelo().Titulo(col));
        const Columna c{h.mid(1), valor, cambiada};
        // Label columns begin with E and match none of these branches; ObtieneEtiquetasDocumento
        // reads them by document code.
        if (h.startsWith(QLatin1Char('D'))) {
            docs.insert(c.codigo, c);
            ordenDocs << c.codigo;
        } else if (h.startsWith(QLatin1Char('V'))) {
            ventajas.insert(c.codigo, c);
            ordenVentajas << c.codigo;
        } else if (h.startsWith(QLatin1Char('I'))) {
            datos.insert(c.codigo, c);
            ordenDatos << c.codigo;
        }
    }

    // Documents: a loaded document stays whole (image, format, presence, labels) while its code and
    // reference are still in the cell; labels change only through label columns.
    {
        QList<TDocumento> nuevos;
        // One mark for each loaded document, at the same index, telling whether it stays. For a
        // new row it is empty, and the loops over it do nothing.
        QList<bool> guardado(fuente ? fuente->Documentos.size() : 0, false);
        QList<TDocumento> agregados;
        // Code and reference pairs already dealt with, so a reference typed twice counts once.
        QSet<QPair<QString, QString>> tomados;
        for (const QString& codigo : ordenDocs) {
            const Columna& c = docs[codigo];
            if (!c.cambiada) {
                // An untouched cell keeps all loaded documents of its code, even those whose
                // reference is empty and so not visible in it.
                for (qsizetype i = 0; i < guardado.size(); ++i)
                    if (fuente->Documentos[i].codDocumento == codigo)
                        guardado[i] = true;
                continue;
            }
            // With the cell emptied nothing gets marked, so the loaded documents of this code are
            // dropped below.
            const QString w = c.celda.trimmed().toUpper();
            if (w.isEmpty())
                continue;
            QStringList referencias;
            if (!w.contains(QLatin1Char(';'))) {
                referencias << w;
            } else {
                // Empty parts are ignored, so "A1;;B2;" gives just A1 and B2.
                for (const QString& parte : w.split(QLatin1Char(';')))
                    if (!parte.trimmed().isEmpty())
                        referencias << parte.trimmed().left(60);
            }
            for (const QString& ref : referencias) {
                if (tomados.contains({codigo, ref}))
                    continue;
                tomados.insert({codigo, ref});
                qsizetype igual = -1;
                // Looks for a loaded document with the same code and reference, ignoring case and
                // outer blanks. If "A1;B2" was changed to "B2;C3", B2 keeps its document, A1 is
                // dropped and C3 is added as new.
                for (qsizetype i = 0; i < guardado.size() && igual < 0; ++i)
                    if (!guardado[i] && fuente->Documentos[i].codDocumento == codigo &&
                        fuente->Documentos[i].referencia.trimmed().toUpper() == ref)
                        igual = i;
                if (igual >= 0) {
                    guardado[igual] = true;
                } else if (CodigoDocumentoValido(codigo)) {
                    // Reached only for a code CodigoDocumentoValido accepts; a reference under any
                    // other code adds no document.
                    TDocumento d;
                    d.SetcodDocumento(codigo);
                    d.Setreferencia(ref);
                    d.Setpresencia(QStringLiteral("S"));
                    d.Etiquetas = ObtieneEtiquetasDocumento(ARow, codigo);
                    agregados << d;
                }
            }
        }
        // Walks the loaded documents in their own order, so those that stay are not rearranged by
        // the order of the columns.
        for (qsizetype i = 0; i < guardado.size(); ++i) {
            const TDocumento& d = fuente->Documentos[i];
            // A document whose code has no column is not the grid's to drop.
            if (!guardado[i] && docs.contains(d.codDocumento))
                continue;
            TDocumento copia = d;
            // Labels are replaced only when a label cell has text, because rebuilding them from
            // blank cells would wipe the loaded ones.
            if (EtiquetasEscritas(ARow, d.codDocumento))
                copia.Etiquetas = ObtieneEtiquetasDocumento(ARow, d.codDocumento);
            nuevos << copia;
        }
        nuevos << agregados;
        item.SetDocumentos(nuevos);
    }

    // Advantages.
    {
        QList<TVentaja> nuevas;
        QSet<QString> tomadas;
        for (const QString& codigo : ordenVentajas) {
            const Columna& c = ventajas[codigo];
            // Only "S", in either case and with blanks around it, asks for the advantage; any
            // other changed text takes it away.
            if (c.cambiada && mayusAZGrid(c.celda.left(60).trimmed()) == QLatin1String("S"))
                tomadas.insert(codigo);
        }
        if (fuente)
            for (const TVentaja& v : fuente->Ventajas) {
                const auto c = ventajas.constFind(v.codVentaja);
                // remove() both tells whether the code is wanted and takes it off the set, so the
                // loop below doesn't add a second one for an advantage that is already loaded.
                if (c == ventajas.cend() || !c->cambiada || tomadas.remove(v.codVentaja))
                    nuevas << v;
            }
        for (const QString& codigo : ordenVentajas)
            if (tomadas.contains(codigo) && CodigoVentajaValido(codigo)) {
                // Taken off once used, so a code that appears in two columns gives one advantage.
                tomadas.remove(codigo);
                TVentaja v;
                v.SetcodVentaja(codigo);
                nuevas << v;
            }
        item.SetVentajas(nuevas);
    }

    // Complementary data: a loaded code keeps all its data (several of one code too) while its
    // cell is as loaded.
    {
        QList<TInfoComp> nuevos;
        QSet<QPair<QString, QString>> tomados;
        for (const QString& codigo : ordenDatos) {
            const Columna& c = datos[codigo];
            const QString v = mayusAZGrid(c.celda.left(60).trimmed());
            // A changed cell that is now empty enters nothing here, so the loaded data of its code
            // are dropped.
            if (c.cambiada && !v.isEmpty())
                tomados.insert({codigo, v});
        }
        if (fuente)
            for (const TInfoComp& i : fuente->InfoComp) {
                const auto c = datos.constFind(i.codDatoComp);
                // A loaded entry stays if its code has no column, if its cell is untouched, or if
                // its value equals the new text. In the last case the pair is removed, which stops
                // the next loop from adding it again.
                if (c == datos.cend() || !c->cambiada || tomados.remove({i.codDatoComp, i.valor}))
                    nuevos << i;
            }
        for (const QString& codigo : ordenDatos) {
            const Columna& c = datos[codigo];
            const QString v = mayusAZGrid(c.celda.left(60).trimmed());
            if (tomados.contains({codigo, v}) && CodigoDatoValido(codigo)) {
                tomados.remove({codigo, v});
                TInfoComp i;
                i.SetcodDatoComp(codigo);
                i.Setvalor(v);
                nuevos << i;
            }
        }
        item.SetInfoComp(nuevos);
    }

    if (lcQbxTrace().isDebugEnabled())
        qCDebug(lcQbxTrace).noquote() << "TITEMDEC" << item.ToJSON();
    return item;
}

QList<TItemDec> TfrmItemsDecGrid::ObtieneItems() {
    QList<TItemDec> items;
    items.reserve(RowCount() - 1);
    // Rows that give no item are left out, so the list can be shorter than the grid.
    for (int fila = 1; fila < RowCount(); ++fila)
        if (auto item = ObtieneItemDecFromRow(fila))
            items.append(std::move(*item));
    return items;
}

// ---- cell editing ----

QString TfrmItemsDecGrid::TextoEdicion(int, int columna, const QString& guardado) const {
    // Gives the text the editor opens with. Only quantities, weights and amounts are reformatted;
    // other fields and empty cells pass through as stored.
    const int campo = ObtieneCampoDeColumna(columna);
    if (!(campo == kCampoBultos || campo == kCampoCantComercial ||
          (campo >= kCampoCantEstadistica && campo <= kCampoAjusteDed)) ||
        guardado.isEmpty())
        return guardado;
    const auto v = numeroDeCeldaGrid(guardado);
    // The unit price is edited with all its decimals, and an unreadable one is offered as it
    // stands so it can be corrected.
    if (campo == kCampoPrecioUnitario)
        return v ? textoExactoGrid(*v) : guardado;
    return M.G.FormateaDouble2(true, 0, v.value_or(0));
}

QString TfrmItemsDecGrid::TextoMostrado(int, int columna, const QString& guardado) const {
    // Formats numbers for display only; the stored text keeps its full precision, so reading the
    // row back loses nothing to rounding.
    const int campo = ObtieneCampoDeColumna(columna);
    if (!(campo == kCampoBultos || campo == kCampoCantComercial ||
          (campo >= kCampoCantEstadistica && campo <= kCampoAjusteDed)) ||
        guardado.isEmpty())
        return guardado;
    const auto v = numeroDeCeldaGrid(guardado);
    if (campo == kCampoPrecioUnitario)
        return v ? textoExactoGrid(*v) : M.G.FormateaDouble22(true, 0);
    return M.G.FormateaDouble22(true, v.value_or(0));
}

bool TfrmItemsDecGrid::ValidaCelda(int, int columna, const QString& texto, QString& error) {
    if (ObtieneCampoDeColumna(columna) != kCampoPosArancel)
        return true;
    const QString t = texto.trimmed();
    // A heading is either left empty or exactly 16 characters long once trimmed, which is also the
    // length ObtieneItemDecFromRow cuts it to. Whether the code exists is not checked here.
    if (t.isEmpty() || t.size() == 16)
        return true;
    error = QStringLiteral("Posición arancelaria invalida.");
    return false;
}

void TfrmItemsDecGrid::PonUnidadEstadistica(int AFila, const QString& APartida, bool AUnBlanco) {
    // A field blanked by the rules must stay blank, even when the heading has a unit.
    if (EsCampoP(kCampoUniEstadistica))
        return;
    QString unidad = UnidadEstadistica(APartida);
    // With AUnBlanco a heading without a unit leaves a single space in the cell instead of an
    // empty text; the space is trimmed off when the row is read back.
    if (unidad.isEmpty() && AUnBlanco)
        unidad = QStringLiteral(" ");
    Modelo().setTexto(AFila - 1, ObtieneColumnaDeCampo(kCampoUniEstadistica), unidad);
}

void TfrmItemsDecGrid::EdicionTerminada(int fila, int columna) {
    const int campo = ObtieneCampoDeColumna(columna);
    const QString t = Modelo().Texto(fila, columna);
    // The grid reports rows from 0, while PonUnidadEstadistica expects them from 1.
    const int ARow = fila + 1;
    if (campo == kCampoPosArancel) {
        const QString codigo = t.trimmed();
        PonUnidadEstadistica(ARow, codigo, false);
        // The old description is taken off first, so it doesn't linger when the new heading is
        // incomplete or has no unit.
        Modelo().QuitaGlobo(fila, columna);
        if (codigo.size() == 16 && !UnidadEstadistica(codigo).isEmpty())
            Modelo().setGlobo(fila, columna, codigo, DescPosArancel(codigo));
    } else if (campo == kCampoBultos || campo == kCampoCantComercial || campo == kCampoCantEstadistica ||
               esCampoImporteGrid(campo)) {
        // A readable number is rewritten in a uniform form, with 2 passed for quantities and
        // amounts and 3 for weights. Unreadable text stays as typed, and the unit price is left
        // out to keep all its decimals.
        if (const auto v = numeroDeCeldaGrid(t))
            Modelo().setTexto(fila, columna, M.G.FormateaDouble2(false, 2, *v));
    } else if (campo == kCampoPesoNeto || campo == kCampoPesoBruto) {
        if (const auto v = numeroDeCeldaGrid(t))
            Modelo().setTexto(fila, columna, M.G.FormateaDouble2(false, 3, *v));
    }
}

void TfrmItemsDecGrid::CeldaCambiada(int, int) {
    FSaved = false;
}

void TfrmItemsDecGrid::BotonElipsis(int fila, int columna) {
    // The search needs both the tariff and the replica modules, either of which may be null, and a
    // grid open for consultation must not change.
    if (FConsulta || !M.Arancel || !M.Replica)
        return;
    TfrmBusquedaArancel dialogo(M.Ref, *M.Arancel, *M.Replica, this);
    dialogo.setWindowTitle(QStringLiteral("Busqueda en Arancel"));
    dialogo.edCodigo->setText(Modelo().Texto(fila, columna));
    dialogo.edCodigo->setFocus();
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString elegida = dialogo.GetSelected();
    Modelo().setTexto(fila, columna, elegida);
    // The search result fills the unit here directly, as EdicionTerminada does after typing, but
    // with a blank for a heading without one.
    PonUnidadEstadistica(fila + 1, elegida.trimmed(), true);
    FSaved = false;
}

// ---- rows ----

void TfrmItemsDecGrid::FilaNueva(int fila) {
    FSaved = false;
    Modelo().setTexto(fila, ObtieneColumnaDeCampo(kCampoTipo), QStringLiteral("N"));
    // Comes after the default type is written, so a regime that blocks the type blanks it again.
    AplicaReglasFila(fila + 1);
}

bool TfrmItemsDecGrid::ConfirmaEliminarFila(int fila) {
    // A row with no type and no loaded item holds nothing worth asking about and goes at once,
    // leaving FSaved as it was.
    const bool vacia = Modelo().Texto(fila, ObtieneColumnaDeCampo(kCampoTipo)).trimmed().isEmpty() &&
                       !Modelo().Objeto(fila).has_value();
    if (vacia)
        return true;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar línea?"), qbx::kTituloCONFIRMAR.toString(), this))
        return false;
    FSaved = false;
    return true;
}

void TfrmItemsDecGrid::FilaEliminada(int fila) {
    // The row that moved up into the deleted one's place gets its rules again. After deleting the
    // last row the number is out of range and AplicaReglasFila returns at once.
    AplicaReglasFila(fila + 1);
}

void TfrmItemsDecGrid::TeclaControl(int ATecla, bool AEditando) {
    if (ATecla == Qt::Key_C && !AEditando)
        CopiarClick();
    else if (ATecla == Qt::Key_V && !AEditando)
        PegarClick();
    else if (ATecla == Qt::Key_I)
        AgregarClick();
}

void TfrmItemsDecGrid::AgregarClick() {
    if (FConsulta)
        return;
    FSaved = false;
    const int fila = Modelo().rowCount();
    Modelo().InsertaFila(fila);
    AplicaReglasFila(fila + 1);
    // Takes the column that is first on screen, which need not be column 0 once the user has moved
    // columns.
    const QModelIndex primera = Modelo().index(fila, GridItems->ColumnaEnPosicion(0));
    GridItems->setCurrentIndex(primera);
    // An editor can only be opened in a grid that is showing; a hidden one just gets the new
    // current cell.
    if (GridItems->isVisible())
        GridItems->edit(primera);
}

void TfrmItemsDecGrid::CopiarClick() {
    const int fila = FilaActual();
    // Copies the item as its cells stand now, edits included, so later changes to the row don't
    // reach the copy. Without a current row, or from a row that gives no item, the earlier copy is
    // discarded.
    FItemDecCopy = fila > 0 ? ObtieneItemDecFromRow(fila) : std::nullopt;
}

void TfrmItemsDecGrid::PegarClick() {
    if (FConsulta || !FItemDecCopy)
        return;
    const int nueva = FilaActual() + 1; // after the current row (the first row when none)
    // With row 3 current, nueva is 4 and the model's index is 3, which places the new row right
    // below.
    Modelo().InsertaFila(nueva - 1);
    AgregaItem2Grid(&*FItemDecCopy, nueva);
    // The copied item may carry values in blocked fields, and loading it has just written them
    // into the cells.
    AplicaReglasFila(nueva);
    FSaved = false;
}

// ---- consult form and closing ----

void TfrmItemsDecGrid::SetFormaConsulta() {
    // Hiding buttons is not enough, since the keyboard still reaches the commands; AgregarClick,
    // PegarClick and BotonElipsis test this flag themselves. Copying and exporting remain
    // available.
    FConsulta = true;
    lblTeclas->setVisible(false);
    pnlAyuda->setVisible(false);
    btnGuardar->setVisible(false);
    btnImportar->setVisible(false);
    GridItems->setConsulta(true);
    GridItems->setPermiteFilas(false);
    Agregar1->setEnabled(false);
    Pegar1->setEnabled(false);
}

void TfrmItemsDecGrid::btnGuardarClick() {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de guardar los cambios?"), qbx::kTituloConfirmar.toString(),
                       this))
        return;
    // Must come before done, which would otherwise ask about closing without saving.
    FSaved = true;
    done(QDialog::Accepted);
}

void TfrmItemsDecGrid::btnCerrarClick() {
    done(QDialog::Rejected);
}

void TfrmItemsDecGrid::done(int r) {
    // QDialog sends Escape, the window's close button and both results through done, so the
    // question asked here covers every way of closing. Any answer but Yes leaves the dialog open
    // with its changes.
    if (!FSaved && qbx::Pregunta(QStringLiteral("¿Está seguro(a) de cerrar sin guardar los cambios?"),
                                 qbx::kTituloConfirmar.toString(), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Warning, this) != QMessageBox::Yes)
        return;
    QDialog::done(r);
}
