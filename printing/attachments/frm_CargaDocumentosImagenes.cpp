/*
 * Dialog that collects the scanned images and label values a customs declaration or a manifest
 * still owes, and sends them to the customs system. It works on its own copy of the system's
 * answer: a document's index in that copy is also its row in the documents grid and its index in
 * FDocumentoFila, which points to the local document holding the images. Edits change the copy or
 * the local document first, and the cells are redrawn from them. EjecutaCargaImagenes builds a
 * request from the rows concerned, checks it and sends it through a wait window, while
 * ProgresoCarga marks the rows one by one. A new answer replaces the copy and LlenaGrids rebuilds
 * all that depends on it.
 */
#include "frm_CargaDocumentosImagenes.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "frm_DatosEtiqueta.h"
#include "frm_Errores.h"
#include "frm_EzInputCombo2.h"
#include "frm_ImagenesDocumento.h"
#include "frm_Navegador.h"
#include "frm_PDFViewer2.h"
#include "frm_ProcesaWS.h"
#include "frm_RespCargaDocumentosImagenes.h"
#include "qbx_carpetasdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_imagenes_stream.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The order must match the six header labels set in Construye, since these values are used
// directly as column numbers.
enum ColDoc { cItem, cDocumento, cDescripcion, cReferencia, cCargada, cImagenes };
// Columns of the labels grid, in the order of its four headers; eReferencia is the one that gets
// the editor and accepts typing.
enum ColEtq { eCodigo, eDescripcion, eCargada, eReferencia };

// History action for a send that came back with errors; a successful registration is recorded
// under a text of its own.
const QString kAccionCarga = QStringLiteral("CARGA IMÁGENES");
// "S" marks a document or label as loaded in the customs system and "N" as pending. ConstruyeCarga
// chooses what to send by these two values.
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
// The form in which label dates are stored and sent, whatever the regional settings are.
const QString kFechaDuxel = QStringLiteral("yyyy-MM-dd");

// Tries the regional day-month-year order first, then the ISO forms. With "/" as separator,
// "5/3/2024" is 5 March 2024, while "2024-03-05" fails the first pattern and is read by the
// second. Text that fits none gives an invalid QDate, which callers must test.
QDate leeFecha(const QString& valor) {
    const QString v = valor.trimmed();
    const QChar sep = qbx::formatSettings().dateSeparator;
    QDate fecha = QDate::fromString(v, QStringLiteral("d%1M%1yyyy").arg(sep));
    if (!fecha.isValid())
        fecha = QDate::fromString(v, Qt::ISODate);
    if (!fecha.isValid())
        fecha = QDateTime::fromString(v, Qt::ISODate).date();
    return fecha;
}

// Tells whether the text is a number as the regional settings write it. Blank text is not a number
// here, so ValorEtiqueta deals with blanks before calling.
bool esNumeroRegional(const QString& valor) {
    const qbx::FormatSettings f = qbx::formatSettings();
    QString v = valor.trimmed();
    // Thousand separators must go before the decimal one is replaced. With "." for thousands and
    // "," for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; in the reverse order both
    // points would be removed and leave "12345".
    v.remove(f.thousandSeparator);
    v.replace(f.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

// Splits a label's list of allowed values for the combo, trimming each and dropping blanks: "A;
// B;;" gives "A" and "B".
QStringList valoresLista(const QString& lista) {
    QStringList valores;
    for (const QString& v : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!v.trimmed().isEmpty())
            valores << v.trimmed();
    return valores;
}

// Cells are read-only unless asked otherwise, so the edit triggers of the labels grid have an
// effect only in its reference column.
QTableWidgetItem* celda(const QString& texto, bool editable = false) {
    auto* item = new QTableWidgetItem(texto);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Packs a list of images into the single byte array kept in a document's Imagen; imagenesDe is its
// inverse.
QByteArray contenedorDe(const QList<QByteArray>& imagenes) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, imagenes);
    return buffer.data();
}

// An empty array means a document without images and is answered before the reader sees it. An
// unreadable container raises an exception, which EjecutaCargaImagenes catches around
// ConstruyeCarga.
QList<QByteArray> imagenesDe(const QByteArray& contenedor) {
    if (contenedor.isEmpty())
        return {};
    // QBuffer takes a pointer to a non-const array, so it gets a local copy that outlives it
    // within this function.
    QByteArray copia = contenedor;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return qbx::LeeImagenesDoctoStream(buffer);
}

// The value editor of the labels grid: one control per value kind of the row's label.
class EditorEtiqueta : public QStyledItemDelegate {
public:
    // The delegate knows nothing of the dialog: one callback finds the label behind a grid row,
    // the other receives the value entered.
    EditorEtiqueta(QObject* parent, std::function<const TItemEtiquetaCargaDocImagenes*(int)> etiqueta,
                   std::function<void(int, const QString&)> aplica)
        : QStyledItemDelegate(parent), m_etiqueta(std::move(etiqueta)), m_aplica(std::move(aplica)) {}

    // The label's value kind decides the control: a date editor, a list of its allowed values, or
    // a text box, limited to numbers for the numeric kind.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // No label gives an empty kind and so a plain text box; the list branch can therefore use
        // the pointer without testing it again.
        const TItemEtiquetaCargaDocImagenes* e = m_etiqueta(index.row());
        const QString tipo = e ? e->codTipoVal : QString();
        if (tipo == QLatin1String("FE1")) {
            auto* fecha = new QDateEdit(parent);
            fecha->setCalendarPopup(true);
            fecha->setDisplayFormat(kFechaDuxel);
            return fecha;
        }
        if (tipo == QLatin1String("TLI")) {
            auto* lista = new QComboBox(parent);
            lista->addItems(valoresLista(e->listaValores));
            return lista;
        }
        auto* texto = new QLineEdit(parent);
        if (tipo == QLatin1String("NDM")) {
            auto* validador = new QDoubleValidator(texto);
            // Typed numbers use the decimal point, independently of the regional separators.
            validador->setLocale(QLocale::c());
            texto->setValidator(validador);
        }
        Q_UNUSED(option);
        return texto;
    }

    // Loads the cell's text into whichever control createEditor made. A date that cannot be read
    // opens on today, so confirming the editor untouched enters today's date.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString valor = index.data(Qt::EditRole).toString();
        if (auto* fecha = qobject_cast<QDateEdit*>(editor)) {
            const QDate d = leeFecha(valor);
            fecha->setDate(d.isValid() ? d : QDate::currentDate());
        } else if (auto* lista = qobject_cast<QComboBox*>(editor)) {
            // The search ignores case. A value outside the list gives index -1, so nothing is
            // selected and confirming then passes an empty text.
            lista->setCurrentIndex(lista->findText(valor.trimmed(), Qt::MatchFixedString));
        } else if (auto* texto = qobject_cast<QLineEdit*>(editor)) {
            texto->setText(valor);
        }
    }

    // Leaves the model alone and passes the text on. AplicaValorEtiqueta updates the answer's copy
    // and then writes the cells, so the grid cannot drift from what will be sent.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString valor;
        if (auto* fecha = qobject_cast<QDateEdit*>(editor))
            valor = fecha->date().toString(kFechaDuxel);
        else if (auto* lista = qobject_cast<QComboBox*>(editor))
            valor = lista->currentText();
        else if (auto* texto = qobject_cast<QLineEdit*>(editor))
            valor = texto->text();
        m_aplica(index.row(), valor);
    }

private:
    // Asked for on each edit instead of being stored, because the label behind a row changes with
    // the document shown and the pointer is good only while the list stays as it is.
    std::function<const TItemEtiquetaCargaDocImagenes*(int)> m_etiqueta;
    std::function<void(int, const QString&)> m_aplica;
};

} // namespace

namespace qbx::cargaimagenes {

// Decides whether a value found in the local document fits the label's kind. No value at all
// (nullopt) means refused, while an engaged empty string means blank, which is accepted for any
// kind. Dates come back rewritten, for example "5/3/2024" as "2024-03-05" with "/" as regional
// separator; the other kinds come back as they were given.
std::optional<QString> ValorEtiqueta(const QString& TipoVal, const QString& ListaValores, const QString& Valor) {
    if (Valor.trimmed().isEmpty())
        return QString();
    if (TipoVal == QLatin1String("FE1")) {
        const QDate fecha = leeFecha(Valor);
        if (!fecha.isValid())
            return std::nullopt;
        return fecha.toString(kFechaDuxel);
    }
    if (TipoVal == QLatin1String("TLI")) {
        // An entry must match as a whole, ignoring case. The caller's spelling is returned, not
        // the list's: with "SI;NO", the value "si" stays "si".
        for (const QString& v : ListaValores.split(QLatin1Char(';')))
            if (v.compare(Valor, Qt::CaseInsensitive) == 0)
                return Valor;
        return std::nullopt;
    }
    // The number is only checked; the text keeps its regional separators.
    if (TipoVal == QLatin1String("NDM"))
        return esNumeroRegional(Valor) ? std::optional<QString>(Valor) : std::nullopt;
    return Valor;
}

// Works out the missing-image counter after one document has been processed. A load (1) takes one
// off but stops at zero; a deletion (4) adds one but stops at the total, so with 5 in total and 5
// missing it stays 5. Other kinds of send leave the counter as it is.
int FaltantesImagenes(int ATipoCarga, int Faltantes, int Totales) {
    if (ATipoCarga == 1)
        return std::max(0, Faltantes - 1);
    if (ATipoCarga == 4)
        return std::min(Totales, Faltantes + 1);
    return Faltantes;
}

// Checks the request already built, not the grid, and gathers all the errors so the clerk sees
// them together. An empty list means it can be sent. Kinds 3 and 4 have nothing to check here.
QStringList ValidaCarga(const TCargaDocAsociaEtiquetas& Carga, int ATipoCarga) {
    QStringList errores;
    for (const TItemDocCargaDocImagenes& d : Carga.Documentos) {
        if (ATipoCarga == 1 && d.Imagenes.isEmpty())
            errores << QStringLiteral("ERROR: Debe cargar imagen. Documento = ") + d.codDocumento +
                           QStringLiteral(". Referencia = ") + d.referencia;
        // Every label of a chosen document must have a value, including those already loaded,
        // because ConstruyeCarga sends them all once one is pending.
        if (ATipoCarga == 2)
            for (const TItemEtiquetaCargaDocImagenes& e : d.Etiquetas)
                if (e.refEtiqueta.trimmed().isEmpty())
                    errores << QStringLiteral("ERROR: No se ha asignado valor a la etiqueta. Item = ") +
                                   QString::number(d.nroItem) + QStringLiteral(". Documento = ") + d.codDocumento +
                                   QStringLiteral(". Referencia = ") + d.referencia + QStringLiteral(". Etiqueta = ") +
                                   e.desEtiqueta + QLatin1Char('.');
    }
    return errores;
}

// Keeps the name built from a reference inside the folder chosen by the clerk. "FAC-001" passes;
// "A/12", "..\\X" and even "A..B" are refused, as is an empty reference, which would otherwise
// look for a file called just ".pdf".
bool ReferenciaEsNombreDeArchivo(const QString& Referencia) {
    return !Referencia.isEmpty() && !Referencia.contains(QLatin1Char('/')) && !Referencia.contains(QLatin1Char('\\')) &&
           !Referencia.contains(QLatin1String(".."));
}

} // namespace qbx::cargaimagenes

// ---- creation ----

TfrmCargaDocumentosImagenes::TfrmCargaDocumentosImagenes(QWidget* AOwner, TDatDec& ADatDec,
                                                         const TConsCargaDocImagenes& AConsCargaDocImagenes,
                                                         const TConsCargaDocImagenesResp& ACargaDocImagenesResp,
                                                         TdmPluvexDec& ADec, TdmReferencias& ARefs)
    : QDialog(AOwner), FDatDec(&ADatDec), FDec(&ADec), FRefs(ARefs), FAnioId(ADatDec.AnioId), FNroId(ADatDec.NroId),
      FCargaDocImagenesResp(ACargaDocImagenesResp), FConsCargaDocImagenes(AConsCargaDocImagenes) {
    // The widgets must exist before anything is filled in: LlenaGrids writes to both grids and to
    // the message label.
    Construye();
    // Must come before LlenaGrids, which adds every label of the answer to this dialog's list.
    FfrmDatosEtiqueta = new TfrmDatosEtiqueta(this, FRefs);
    FfrmDatosEtiqueta->lblDescEtiqueta->setVisible(true);
    FfrmDatosEtiqueta->btnAceptar->setEnabled(true);
    setWindowTitle(QStringLiteral("Carga Imágenes y Asocia Etiquetas - ") + FCargaDocImagenesResp->idDeclaracion +
                   QStringLiteral(" - ") + FCargaDocImagenesResp->modalidadCarga);
    LlenaGrids();
}

// The manifest variant sets FDatMan and FMan instead of FDatDec and FDec; other methods test those
// pointers to choose their branch. No label dialog is created, as the commands that open it are
// reachable only from the declaration's context menu.
TfrmCargaDocumentosImagenes::TfrmCargaDocumentosImagenes(QWidget* AOwner, TDatMan& ADatMan, const QString& ATitulo,
                                                         const QString& AMotivoCarga,
                                                         const TConsCargaManImagenes& AConsCargaManImagenes,
                                                         const TConsCargaManImagenesResp& AConsCargaManImagenesResp,
                                                         TdmPluvexMan& AMan, TdmReferencias& ARefs)
    : QDialog(AOwner), FDatMan(&ADatMan), FMan(&AMan), FRefs(ARefs), FAnioId(ADatMan.AnioId), FNroId(ADatMan.NroId),
      FTitulo(ATitulo), FMotivoCarga(AMotivoCarga), FConsCargaManImagenesResp(AConsCargaManImagenesResp),
      FConsCargaManImagenes(AConsCargaManImagenes) {
    Construye();
    setWindowTitle(QStringLiteral("Carga Imágenes - ") + FConsCargaManImagenesResp->manifiesto + QStringLiteral(" - ") +
                   FConsCargaManImagenesResp->motivoCarga);
    LlenaGrids();
}

TfrmCargaDocumentosImagenes::~TfrmCargaDocumentosImagenes() = default;

// Builds the same widgets for both uses and at the end removes what a manifest lacks, so the other
// methods can touch the labels grid without asking whether it exists.
void TfrmCargaDocumentosImagenes::Construye() {
    setObjectName(QStringLiteral("frmCargaDocumentosImagenes"));
    auto boton = [this](const QString& hint, QStyle::StandardPixmap icono) {
        auto* b = new QToolButton(this);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icono));
        b->setAutoRaise(true);
        return b;
    };
    btnProcesar = boton(QStringLiteral("Procesar carga de imágenes/asociar etiquetas"), QStyle::SP_ArrowUp);
    btnActualizar = boton(QStringLiteral("Actualizar Documentos/Indicadores de carga"), QStyle::SP_BrowserReload);
    btnCarpeta =
        boton(QStringLiteral("Cargar imágenes desde carpeta por nombre de archivo según referencia del documento"),
              QStyle::SP_DirOpenIcon);
    btnCancelar = boton(QStringLiteral("Cancelar carga de imágenes y etiquetas"), QStyle::SP_DialogCancelButton);
    popProcesar = new QMenu(this);
    QMenu* cargar = popProcesar->addMenu(QStringLiteral("Cargar..."));
    CargarImagenes1 = cargar->addAction(QStringLiteral("Imágenes"));
    CargarEtiquetas1 = cargar->addAction(QStringLiteral("Etiquetas"));
    // A manifest shows no labels, so sending them is not offered.
    CargarEtiquetas1->setVisible(!EsManifiesto());
    QMenu* borrar = popProcesar->addMenu(QStringLiteral("Borrar"));
    BorrarImagenes1 = borrar->addAction(QStringLiteral("Imagenes en DUXEL"));
    Registrar1 = popProcesar->addAction(QStringLiteral("Registrar"));
    btnProcesar->setMenu(popProcesar);
    btnProcesar->setPopupMode(QToolButton::InstantPopup);
    // The number passed is the kind of send: 1 loads images, 2 loads labels, 4 deletes images and
    // 3 registers what was loaded. It is also appended to the modality in the request, so it
    // cannot be renumbered freely.
    connect(CargarImagenes1, &QAction::triggered, this, [this] { EjecutaCargaImagenes(1); });
    connect(CargarEtiquetas1, &QAction::triggered, this, [this] { EjecutaCargaImagenes(2); });
    connect(BorrarImagenes1, &QAction::triggered, this, [this] { EjecutaCargaImagenes(4); });
    connect(Registrar1, &QAction::triggered, this, [this] { EjecutaCargaImagenes(3); });
    connect(btnActualizar, &QToolButton::clicked, this, &TfrmCargaDocumentosImagenes::btnActualizarClick);
    connect(btnCarpeta, &QToolButton::clicked, this, &TfrmCargaDocumentosImagenes::btnCarpetaClick);
    // Goes through close() so that closeEvent asks for confirmation.
    connect(btnCancelar, &QToolButton::clicked, this, &QWidget::close);

    lblMensaje = new QLabel(this);
    auto* barra = new QHBoxLayout;
    for (QToolButton* b : {btnProcesar, btnActualizar, btnCarpeta, btnCancelar})
        barra->addWidget(b);
    barra->addWidget(lblMensaje, 1);

    gridDocumentos = new QTableWidget(0, 6, this);
    gridDocumentos->setHorizontalHeaderLabels(
        {EsManifiesto() ? QStringLiteral("Nro. Título") : QStringLiteral("Nro. Item"), QStringLiteral("Documento"),
         QStringLiteral("Descripcíon"), QStringLiteral("Referencia"), QStringLiteral("Cargada"),
         QStringLiteral("Imágenes")});
    gridDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected because the bulk commands and the deletion of images act on the
    // selection.
    gridDocumentos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDocumentos->verticalHeader()->hide();
    gridDocumentos->horizontalHeader()->setStretchLastSection(true);
    // Moving to another row shows its labels. FLlenando silences this while LlenaGrids rebuilds
    // the rows, when the grid and FDocumentoFila do not yet match.
    connect(gridDocumentos, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (!FLlenando && !EsManifiesto())
            MuestraEtiquetas(fila);
    });

    pnlEtiquetas = new QWidget(this);
    lblEtiquetas = new QLabel(pnlEtiquetas);
    lblPieEtiquetas =
        new QLabel(QStringLiteral("  Después de ingresar el dato de la etiqueta, debe confirmar con la tecla <INTRO>"),
                   pnlEtiquetas);
    gridEtiquetas = new QTableWidget(0, 4, pnlEtiquetas);
    gridEtiquetas->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descripción"),
                                              QStringLiteral("Cargada"), QStringLiteral("Referencia")});
    gridEtiquetas->verticalHeader()->hide();
    gridEtiquetas->horizontalHeader()->setStretchLastSection(true);
    gridEtiquetas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // The first callback turns a row of the labels grid into a label of the document last shown.
    // It checks both indexes, since FLastItemDoc is -1 until a document has been shown, and
    // answers null when either is out of range.
    gridEtiquetas->setItemDelegateForColumn(
        eReferencia, new EditorEtiqueta(
                         gridEtiquetas,
                         [this](int fila) -> const TItemEtiquetaCargaDocImagenes* {
                             const QList<TItemDocCargaDocImagenes>& e = Entradas();
                             if (FLastItemDoc < 0 || FLastItemDoc >= e.size() || fila < 0 ||
                                 fila >= e[FLastItemDoc].Etiquetas.size())
                                 return nullptr;
                             return &e[FLastItemDoc].Etiquetas[fila];
                         },
                         [this](int fila, const QString& texto) { AplicaValorEtiqueta(fila, texto); }));
    auto* capaEtiquetas = new QVBoxLayout(pnlEtiquetas);
    capaEtiquetas->setContentsMargins(0, 0, 0, 0);
    capaEtiquetas->addWidget(lblEtiquetas);
    capaEtiquetas->addWidget(gridEtiquetas, 1);
    capaEtiquetas->addWidget(lblPieEtiquetas);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->addWidget(gridDocumentos);
    Splitter1->addWidget(pnlEtiquetas);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addWidget(Splitter1, 1);
    resize(900, 600);

    popDocumentos = new QMenu(this);
    SeleccionarTodos1 = popDocumentos->addAction(QStringLiteral("Seleccionar todos los documentos"));
    AsignarEtiquetas1 = popDocumentos->addAction(QStringLiteral("Asignar etiquetas"));
    LimpiarEtiquetas1 = popDocumentos->addAction(QStringLiteral("Limpiar etiquetas"));
    AgregarImagenes1 = popDocumentos->addAction(QStringLiteral("Agregar imágenes"));
    LimpiarImagenes1 = popDocumentos->addAction(QStringLiteral("Limpiar imágenes"));
    // The state of the commands is worked out at each opening, as it depends on the rows selected
    // at that moment.
    connect(popDocumentos, &QMenu::aboutToShow, this, &TfrmCargaDocumentosImagenes::popDocumentosPopup);
    connect(SeleccionarTodos1, &QAction::triggered, gridDocumentos, &QTableWidget::selectAll);
    connect(AsignarEtiquetas1, &QAction::triggered, this, [this] { AsignarEtiquetasClick(true); });
    connect(LimpiarEtiquetas1, &QAction::triggered, this, [this] { AsignarEtiquetasClick(false); });
    connect(AgregarImagenes1, &QAction::triggered, this, &TfrmCargaDocumentosImagenes::AgregarImagenesClick);
    connect(LimpiarImagenes1, &QAction::triggered, this, &TfrmCargaDocumentosImagenes::LimpiarImagenesClick);

    // A manifest uses the whole height for documents. Handle 1 is the bar between the two panes
    // and would otherwise be left over. The context menu is connected only in the other branch.
    if (EsManifiesto()) {
        pnlEtiquetas->hide();
        Splitter1->handle(1)->hide();
    } else {
        gridDocumentos->setToolTip(
            QStringLiteral("Seleccione varios documentos y use el menú para asignar etiquetas o imágenes"));
        gridDocumentos->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scrolling view this signal gives the point in viewport coordinates, so it is
        // mapped from the viewport and not from the grid.
        connect(gridDocumentos, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { popDocumentos->popup(gridDocumentos->viewport()->mapToGlobal(p)); });
    }
}

// ---- the answer's copy and the grids ----

const QList<TItemDocCargaDocImagenes>& TfrmCargaDocumentosImagenes::Entradas() const {
    // A static empty list gives the function something to return by reference when neither answer
    // is held.
    static const QList<TItemDocCargaDocImagenes> ninguna;
    if (FCargaDocImagenesResp)
        return FCargaDocImagenesResp->Documentos;
    if (FConsCargaManImagenesResp)
        return FConsCargaManImagenesResp->Documentos;
    return ninguna;
}

// Unlike Entradas this has no empty fallback: one of the two answers must be held.
QList<TItemDocCargaDocImagenes>& TfrmCargaDocumentosImagenes::EntradasMod() {
    return FCargaDocImagenesResp ? FCargaDocImagenesResp->Documentos : FConsCargaManImagenesResp->Documentos;
}

int TfrmCargaDocumentosImagenes::TotalesImagenes() const {
    return FCargaDocImagenesResp ? FCargaDocImagenesResp->cantidadImaDocsTotales
                                 : FConsCargaManImagenesResp->cantidadImaDocsTotales;
}

// ProgresoCarga moves this counter during a send, so it is a local estimate until the next answer
// brings the system's own figure.
int TfrmCargaDocumentosImagenes::FaltantesImagenes() const {
    return FCargaDocImagenesResp ? FCargaDocImagenesResp->cantidadImaDocsFaltantes
                                 : FConsCargaManImagenesResp->cantidadImaDocsFaltantes;
}

// Null for a row out of range. The pointers lead into the caller's declaration or manifest, or
// into FDocumentos, so they hold only while those lists are not rebuilt.
TDocumento* TfrmCargaDocumentosImagenes::DocumentoDeFila(int Fila) const {
    return Fila >= 0 && Fila < FDocumentoFila.size() ? FDocumentoFila[Fila] : nullptr;
}

// Rewrites the whole line from the counters, which makes it fit to call after any change to them.
// Labels are counted only for a declaration.
void TfrmCargaDocumentosImagenes::MuestraMensaje() {
    QString texto = QStringLiteral("Imagenes totales: ") + QString::number(TotalesImagenes()) +
                    QStringLiteral(" faltantes: ") + QString::number(FaltantesImagenes());
    if (FCargaDocImagenesResp)
        texto += QStringLiteral(" - ") + QStringLiteral(" Etiquetas totales: ") +
                 QString::number(FCargaDocImagenesResp->cantidadImaEtiqTotales) + QStringLiteral(" faltantes: ") +
                 QString::number(FCargaDocImagenesResp->cantidadImaEtiqFaltantes);
    lblMensaje->setText(texto);
}

// Finds the local document that holds the images of an entry: first in the caller's data, then
// among those made for earlier rows, and failing both it makes a new one. The result is not null,
// so each row has somewhere to keep its images.
TDocumento* TfrmCargaDocumentosImagenes::BuscaDocumentoLocal(const TItemDocCargaDocImagenes& Entrada, int Fila) {
    const auto igual = [&](const TDocumento& d) {
        return d.codDocumento == Entrada.codDocumento && d.referencia == Entrada.referencia;
    };
    if (FDatDec) {
        QList<TDocumento>* lista = &FDatDec->Documentos;
        // Item number 0 means the header's documents. For an item the local declaration does not
        // have, the list stays null and the search goes on in FDocumentos.
        if (Entrada.nroItem != 0) {
            lista = nullptr;
            for (TItemDec& item : FDatDec->Items)
                if (item.nroItem == Entrada.nroItem) {
                    lista = &item.Documentos;
                    break;
                }
        }
        if (lista)
            for (TDocumento& d : *lista)
                if (igual(d))
                    return &d;
    } else {
        // An entry that refers to the registered manifest itself is matched by document code
        // alone; the local document's own reference is not compared. With no registration this
        // step is skipped.
        const QString registrado = FDatMan->Registro ? FDatMan->Registro->IdManifiesto : QString();
        if (!registrado.isEmpty() && Entrada.referencia == registrado)
            for (TDocumento& d : FDatMan->Documentos)
                if (d.codDocumento == Entrada.codDocumento)
                    return &d;
        // The remaining local candidates are the documents of the titles, matched by code and
        // reference.
        for (TTitulo& t : FDatMan->Titulos)
            for (TDocumento& d : t.Documentos)
                if (igual(d))
                    return &d;
    }
    // Rows with the same code and reference share one created document. For a declaration the item
    // must agree too, since two items may carry the same document. In a manifest NroLinea holds a
    // title id or 0, so it is not compared.
    for (const auto& d : FDocumentos)
        if (igual(*d) && (!FDatDec || d->NroLinea == Entrada.nroItem))
            return d.get();

    auto nuevo = std::make_unique<TDocumento>();
    const TTitulo* titulo = nullptr;
    // The reference may carry the title's prefix or not: with prefix "AB" and number "123", both
    // "AB123" and "123" find it. The first match is taken.
    if (FDatMan)
        for (const TTitulo& t : FDatMan->Titulos)
            if (t.prefijo + t.nroTitulo == Entrada.referencia || t.nroTitulo == Entrada.referencia) {
                titulo = &t;
                break;
            }
    if (titulo) {
        // A document that stands for a title takes that title's keys, so it is stored against the
        // title and not against the manifest as a whole.
        nuevo->AnioId = titulo->AnioId;
        nuevo->NroId = titulo->NroId;
        nuevo->NroLinea = titulo->TitId;
        nuevo->IdSolicitud = QStringLiteral("0");
    } else {
        // The item number is kept as the line, which is what the search among created documents
        // compares for a declaration.
        nuevo->NroLinea = Entrada.nroItem;
        nuevo->Setpresencia(QStringLiteral("-"));
        nuevo->AnioId = FAnioId;
        nuevo->NroId = FNroId;
        if (FDatDec) {
            nuevo->IdSolicitud = FDatDec->IdSolicitud;
        } else if (Entrada.nroTitulo == QLatin1String("-")) {
            nuevo->IdSolicitud = FDatMan->IdSolicitud;
            nuevo->NroLinea = 0;
            nuevo->DocId = Fila;
        }
    }
    nuevo->SetcodDocumento(Entrada.codDocumento);
    nuevo->Setreferencia(Entrada.referencia);
    nuevo->CantImagenes = 0;
    // The vector holds pointers to the documents, so the addresses already given to FDocumentoFila
    // survive when it grows.
    FDocumentos.push_back(std::move(nuevo));
    return FDocumentos.back().get();
}

// Fills the labels of an entry with values the local declaration already has, to spare typing
// them. Only refEtiqueta is written; the loaded indicator stays as the answer brought it. Needs a
// declaration, which LlenaGrids ensures.
void TfrmCargaDocumentosImagenes::PrecargaEtiquetas(const TItemDocCargaDocImagenes& Entrada,
                                                    TItemDocCargaDocImagenes& Destino) {
    // The local document of the same kind (header or item) whose labels fill the values asked for.
    const QList<TDocumento>* lista = &FDatDec->Documentos;
    // As in BuscaDocumentoLocal, 0 means the header; an item unknown locally leaves nothing to
    // copy from.
    if (Entrada.nroItem != 0) {
        lista = nullptr;
        for (const TItemDec& item : FDatDec->Items)
            if (item.nroItem == Entrada.nroItem)
                lista = &item.Documentos;
    }
    if (!lista)
        return;
    const TDocumento* local = nullptr;
    // The first document of the same code serves, whatever its reference.
    for (const TDocumento& d : *lista)
        if (d.codDocumento == Entrada.codDocumento) {
            local = &d;
            break;
        }
    if (!local || local->Etiquetas.isEmpty())
        return;
    for (TItemEtiquetaCargaDocImagenes& e : Destino.Etiquetas) {
        // Values are looked up by the label's description, not by its code.
        const QString valor = dmGlobales->ObtieneValorCampo(local->Etiquetas, e.desEtiqueta);
        if (valor.isEmpty())
            continue;
        // A refused value, such as an unreadable date, leaves the one that came in the answer.
        if (const std::optional<QString> aceptado =
                qbx::cargaimagenes::ValorEtiqueta(e.codTipoVal, e.listaValores, valor))
            e.refEtiqueta = *aceptado;
    }
}

// Rebuilds both grids, the row-to-document list and the counters from the answer's copy. It must
// run whenever that copy is replaced, because rows, entries and FDocumentoFila share one index.
void TfrmCargaDocumentosImagenes::LlenaGrids() {
    // Stops the row-change handler from showing labels while rows are being removed and added.
    FLlenando = true;
    MuestraMensaje();
    // The created documents and the raw pointers to them are dropped together; keeping
    // FDocumentoFila would leave it pointing at freed documents.
    FDocumentos.clear();
    FDocumentoFila.clear();
    // No document is shown until the end, so the label editor finds no label meanwhile.
    FLastItemDoc = -1;
    gridDocumentos->clearSelection();
    gridDocumentos->setRowCount(0);
    gridEtiquetas->setRowCount(0);
    QList<TItemDocCargaDocImagenes>& entradas = EntradasMod();
    gridDocumentos->setRowCount(int(entradas.size()));
    for (int fila = 0; fila < entradas.size(); ++fila) {
        TItemDocCargaDocImagenes& e = entradas[fila];
        gridDocumentos->setItem(fila, cItem, celda(FDatDec ? QString::number(e.nroItem) : e.nroTitulo));
        gridDocumentos->setItem(fila, cDocumento, celda(e.codDocumento));
        gridDocumentos->setItem(fila, cDescripcion, celda(e.desDocumento));
        gridDocumentos->setItem(fila, cReferencia, celda(e.referencia));
        // One document is appended per row, in order, and before the image button is made, as that
        // button reads its count through DocumentoDeFila.
        FDocumentoFila << BuscaDocumentoLocal(e, fila);
        PonCeldaCargada(fila);
        PonBotonImagenes(fila);
        // The bulk label dialog offers the labels gathered here from all the documents.
        if (FDatDec) {
            for (const TItemEtiquetaCargaDocImagenes& et : e.Etiquetas)
                FfrmDatosEtiqueta->AgregaEtiquetaAColumnCombo(et.codEtiqueta, et.desEtiqueta, et.codTipoVal,
                                                              et.listaValores);
            PrecargaEtiquetas(e, e);
        }
    }
    // Cleared before the current cell is set, so the row handler works again from the first move.
    // An empty answer leaves the grid with no current row.
    FLlenando = false;
    if (!entradas.isEmpty()) {
        gridDocumentos->setCurrentCell(0, cDocumento);
        if (FDatDec)
            MuestraEtiquetas(0);
    }
}

// A loaded document shows a button that opens its image in the customs system; any other shows the
// indicator as plain text. Call it after each change of indCargada.
void TfrmCargaDocumentosImagenes::PonCeldaCargada(int Fila) {
    const TItemDocCargaDocImagenes& e = Entradas()[Fila];
    // The row may be going from "S" to "N", and a button left in place would cover the new text.
    gridDocumentos->removeCellWidget(Fila, cCargada);
    auto* item = celda(e.indCargada == kS ? QString() : e.indCargada);
    item->setTextAlignment(Qt::AlignCenter);
    gridDocumentos->setItem(Fila, cCargada, item);
    if (e.indCargada == kS) {
        auto* ver = new QPushButton(kS, gridDocumentos);
        ver->setObjectName(QStringLiteral("btnVer"));
        // The button looks for the row that holds it at the time of the click instead of
        // remembering a number.
        connect(ver, &QPushButton::clicked, this, [this, ver] {
            for (int f = 0; f < gridDocumentos->rowCount(); ++f)
                if (gridDocumentos->cellWidget(f, cCargada) == ver) {
                    MuestraEtiquetas(f);
                    VerImagenServicio(f);
                }
        });
        gridDocumentos->setCellWidget(Fila, cCargada, ver);
    }
}

// Shows how many images the row's local document has, for example "Agregar(2)", and must be called
// after CantImagenes changes.
void TfrmCargaDocumentosImagenes::PonBotonImagenes(int Fila) {
    const TDocumento* d = DocumentoDeFila(Fila);
    const QString texto = QStringLiteral("Agregar(") + QString::number(d ? d->CantImagenes : 0) + QLatin1Char(')');
    auto* item = celda(QString());
    item->setBackground(palette().color(QPalette::Button));
    gridDocumentos->setItem(Fila, cImagenes, item);
    // An existing button is kept and only its text changes. The call may come from that same
    // button's click, through AbreImagenesFila and CambiaImagenesFila, so replacing it would
    // discard it while its handler runs.
    auto* b = qobject_cast<QPushButton*>(gridDocumentos->cellWidget(Fila, cImagenes));
    if (!b) {
        b = new QPushButton(gridDocumentos);
        b->setObjectName(QStringLiteral("btnImagenes"));
        connect(b, &QPushButton::clicked, this, [this, b] {
            for (int f = 0; f < gridDocumentos->rowCount(); ++f)
                if (gridDocumentos->cellWidget(f, cImagenes) == b) {
                    MuestraEtiquetas(f);
                    AbreImagenesFila(f);
                }
        });
        gridDocumentos->setCellWidget(Fila, cImagenes, b);
    }
    b->setText(texto);
}

// Shows a document's labels and makes it the one that edits apply to, through FLastItemDoc. A row
// out of range, such as -1, changes nothing, so callers can pass FLastItemDoc back just to
// refresh.
void TfrmCargaDocumentosImagenes::MuestraEtiquetas(int Fila) {
    if (EsManifiesto() || Fila < 0 || Fila >= Entradas().size())
        return;
    FLastItemDoc = Fila;
    const TItemDocCargaDocImagenes& e = Entradas()[Fila];
    lblEtiquetas->setText(QStringLiteral("  Etiquetas - ") + e.codDocumento + QStringLiteral(" - ") + e.desDocumento);
    // Keeps the grid's signals quiet while its rows are replaced; they return when the function
    // ends.
    const QSignalBlocker bloqueo(gridEtiquetas);
    gridEtiquetas->setRowCount(0);
    gridEtiquetas->setRowCount(int(e.Etiquetas.size()));
    for (int i = 0; i < e.Etiquetas.size(); ++i) {
        const TItemEtiquetaCargaDocImagenes& et = e.Etiquetas[i];
        gridEtiquetas->setItem(i, eCodigo, celda(et.codEtiqueta));
        gridEtiquetas->setItem(i, eDescripcion, celda(et.desEtiqueta));
        gridEtiquetas->setItem(i, eCargada, celda(et.indCargada));
        gridEtiquetas->setItem(i, eReferencia, celda(et.refEtiqueta, true));
    }
}

// Takes the value typed for a label of the document shown, stores it in the answer's copy and
// redraws the two cells it affects. A blank or unreadable date is ignored and the former value
// stays; other kinds are trimmed and may be left blank.
void TfrmCargaDocumentosImagenes::AplicaValorEtiqueta(int Fila, const QString& Texto) {
    if (FLastItemDoc < 0 || FLastItemDoc >= Entradas().size())
        return;
    QList<TItemEtiquetaCargaDocImagenes>& etiquetas = EntradasMod()[FLastItemDoc].Etiquetas;
    if (Fila < 0 || Fila >= etiquetas.size())
        return;
    TItemEtiquetaCargaDocImagenes& e = etiquetas[Fila];
    QString valor;
    if (e.codTipoVal == QLatin1String("FE1")) {
        if (Texto.trimmed().isEmpty())
            return;
        const QDate fecha = leeFecha(Texto);
        if (!fecha.isValid())
            return;
        valor = fecha.toString(kFechaDuxel);
    } else {
        valor = Texto.trimmed();
    }
    // Only a real change makes the label pending. Confirming "2024-03-05" over itself leaves an
    // "S" label loaded, while "2024-03-06" turns it to "N" and sends the document with the next
    // label load.
    if (valor != e.refEtiqueta) {
        e.refEtiqueta = valor;
        e.indCargada = kN;
    }
    if (QTableWidgetItem* item = gridEtiquetas->item(Fila, eReferencia))
        item->setText(e.refEtiqueta);
    if (QTableWidgetItem* item = gridEtiquetas->item(Fila, eCargada))
        item->setText(e.indCargada);
}

// ---- local documents ----

void TfrmCargaDocumentosImagenes::GuardaDocumento(TDocumento& Documento) {
    if (FDec)
        FDec->ActualizaImagenDocumento(Documento);
    else
        FMan->ActualizaImagenDocumento(Documento);
}

// Replaces a row's images after editing them. The document is updated before the cells are
// redrawn, since they read from it, and is stored last.
void TfrmCargaDocumentosImagenes::CambiaImagenesFila(int Fila, const QByteArray& Imagenes, int Cantidad) {
    TDocumento* d = DocumentoDeFila(Fila);
    if (!d)
        return;
    d->CantImagenes = Cantidad;
    d->Imagen = Imagenes;
    // New images make the document pending again, even if it was loaded before. With no images
    // left it is still chosen for the next load, and ValidaCarga then stops that load with an
    // error.
    EntradasMod()[Fila].indCargada = kN;
    PonCeldaCargada(Fila);
    PonBotonImagenes(Fila);
    GuardaDocumento(*d);
}

// Gives each document the file named after its reference: "FAC-001" takes "FAC-001.pdf". The file
// replaces the images the document had, and rows without one are skipped. An exception ends the
// run, but the rows already done keep their new image.
void TfrmCargaDocumentosImagenes::CargaImagenesCarpeta(const QString& Carpeta) {
    int encontrados = 0;
    try {
        const QDir carpeta(Carpeta);
        for (int fila = 0; fila < gridDocumentos->rowCount(); ++fila) {
            TDocumento* d = DocumentoDeFila(fila);
            // A reference is the customs system's text: it names a file in this folder or nothing.
            if (!d || !qbx::cargaimagenes::ReferenciaEsNombreDeArchivo(d->referencia))
                continue;
            QFile archivo(carpeta.filePath(d->referencia + QStringLiteral(".pdf")));
            // Leaves out a folder that happens to bear the name, and a file that cannot be opened.
            if (!QFileInfo(archivo).isFile() || !archivo.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = archivo.readAll();
            // The whole PDF counts as one image, whatever its number of pages.
            d->Imagen = contenedorDe({bytes});
            d->CantImagenes = 1;
            GuardaDocumento(*d);
            TItemDocCargaDocImagenes& e = EntradasMod()[fila];
            // A row already pending shows the right text, so only the others are redrawn.
            if (e.indCargada != kN) {
                e.indCargada = kN;
                PonCeldaCargada(fila);
            }
            PonBotonImagenes(fila);
            // Counts rows, not files: two documents with the same reference take the same file and
            // count twice.
            ++encontrados;
        }
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), QStringLiteral("Error"), this);
        return;
    }
    if (encontrados == 0)
        qbx::MuestraError(QStringLiteral("No se encontraron archivos válidos para procesar."), QStringLiteral("Error"),
                          this);
    else
        qbx::MuestraInformacion(QStringLiteral("Carpeta procesada, Verifique imágenes(") +
                                    QString::number(encontrados) + QStringLiteral(")."),
                                qbx::kTituloInformacion.toString(), this);
}

void TfrmCargaDocumentosImagenes::btnCarpetaClick() {
    // The folders of scanned images are a kind of their own.
    const QString tipo = QStringLiteral("carpeta de imagenes");
    const QString carpeta = QFileDialog::getExistingDirectory(this, QStringLiteral("Seleccione carpeta"),
                                                              qbx::platform::dialogStartFolder(tipo));
    // An empty path means the clerk cancelled; the remembered folder is then left alone.
    if (carpeta.isEmpty())
        return;
    qbx::platform::rememberDialogFolder(tipo, carpeta);
    CargaImagenesCarpeta(carpeta);
}

// ---- bulk commands ----

QList<int> TfrmCargaDocumentosImagenes::FilasSeleccionadas() const {
    // Going through the rows in order gives each selected row once, in ascending order, however
    // the clerk picked them.
    QList<int> filas;
    for (int f = 0; f < gridDocumentos->rowCount(); ++f)
        if (gridDocumentos->selectionModel()->isRowSelected(f, QModelIndex()))
            filas << f;
    return filas;
}

// Narrows the selection to one document code; an empty code keeps every selected row.
QList<int> TfrmCargaDocumentosImagenes::FilasDeTipo(const QString& CodDocumento) const {
    QList<int> filas;
    for (int f : FilasSeleccionadas()) {
        const TDocumento* d = DocumentoDeFila(f);
        if (CodDocumento.isEmpty() || (d && d->codDocumento == CodDocumento))
            filas << f;
    }
    return filas;
}

// The bulk commands need at least two rows; a single document is handled through its own button
// and the labels grid.
void TfrmCargaDocumentosImagenes::popDocumentosPopup() {
    const bool varias = FilasSeleccionadas().size() > 1;
    for (QAction* a : {AsignarEtiquetas1, LimpiarEtiquetas1, AgregarImagenes1, LimpiarImagenes1})
        a->setEnabled(varias);
}

// Stores the value in the labels of that code in the selected documents of the given kind;
// documents without such a label are passed over.
void TfrmCargaDocumentosImagenes::AsignaEtiqueta(const QString& CodDocumento, const QString& CodEtiqueta,
                                                 const QString& Valor) {
    for (int f : FilasDeTipo(CodDocumento))
        for (TItemEtiquetaCargaDocImagenes& e : EntradasMod()[f].Etiquetas)
            if (e.codEtiqueta == CodEtiqueta)
                e.refEtiqueta = Valor;
    // The copy changed without the labels grid knowing, so the document on view is drawn again.
    MuestraEtiquetas(FLastItemDoc);
}

// Besides emptying the value it marks the label as pending. The document is then chosen for the
// next label load, which ValidaCarga stops until a value is typed again.
void TfrmCargaDocumentosImagenes::LimpiaEtiqueta(const QString& CodDocumento, const QString& CodEtiqueta) {
    for (int f : FilasDeTipo(CodDocumento))
        for (TItemEtiquetaCargaDocImagenes& e : EntradasMod()[f].Etiquetas)
            if (e.codEtiqueta == CodEtiqueta) {
                e.refEtiqueta.clear();
                e.indCargada = kN;
            }
    MuestraEtiquetas(FLastItemDoc);
}

// Puts the same set of images in every selected document of the kind, replacing what each had, and
// stores each one.
void TfrmCargaDocumentosImagenes::AsignaImagenes(const QString& CodDocumento, const QByteArray& Imagenes,
                                                 int Cantidad) {
    for (int f : FilasDeTipo(CodDocumento)) {
        TDocumento* d = DocumentoDeFila(f);
        if (!d)
            continue;
        d->Imagen = Imagenes;
        d->CantImagenes = Cantidad;
        PonBotonImagenes(f);
        GuardaDocumento(*d);
    }
}

// An empty container with a count of 0 is how a document without images is kept, so clearing
// follows the same path as assigning and is stored too.
void TfrmCargaDocumentosImagenes::LimpiaImagenes(const QString& CodDocumento) {
    AsignaImagenes(CodDocumento, QByteArray(), 0);
}

// Serves both assigning and clearing a label. Nothing changes unless the dialog is accepted and
// the question that follows is answered with yes.
void TfrmCargaDocumentosImagenes::AsignarEtiquetasClick(bool Asignar) {
    // Without value entry the dialog only names the label kind to clear.
    FfrmDatosEtiqueta->lblValueEtiqueta->setEnabled(Asignar);
    if (FfrmDatosEtiqueta->exec() != QDialog::Accepted)
        return;
    const QString tipo = FfrmDatosEtiqueta->cbCodDocumento->CodigoSeleccionado();
    // With no label chosen the index is -1; the code then stays empty instead of being asked for
    // at that position.
    const int fila = FfrmDatosEtiqueta->cbEtiquetas->currentIndex();
    const QString codigo = fila < 0 ? QString() : FfrmDatosEtiqueta->cbEtiquetas->Codigo(fila);
    const QString descripcion = FfrmDatosEtiqueta->ObtieneDescEtiqueta();
    const QString valor = FfrmDatosEtiqueta->ObtieneValorEtiqueta();
    if (Asignar) {
        if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de modificar etiqueta ") + descripcion +
                              QStringLiteral(" - ") + valor + QLatin1Char('?'),
                          QStringLiteral("Confirme modificar etiqueta a los documentos seleccionados"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, this) == QMessageBox::Yes)
            AsignaEtiqueta(tipo, codigo, valor);
    } else if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de limpiar contenido de etiqueta ") + descripcion +
                                 QLatin1Char('?'),
                             QStringLiteral("Confirme limpiar contenido de etiqueta a los documentos seleccionados"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, this) == QMessageBox::Yes) {
        LimpiaEtiqueta(tipo, codigo);
    }
}

// Opens the image editor without a document, to gather one set of images for all the selected rows
// of the kind chosen there.
void TfrmCargaDocumentosImagenes::AgregarImagenesClick() {
    TfrmImagenesDocumento imagenes(this, FRefs, nullptr, QByteArray());
    imagenes.panelDocumento->setVisible(true);
    // Accepting without any image does nothing; removing images has a command of its own with its
    // own question.
    if (imagenes.exec() != QDialog::Accepted || imagenes.ObtieneCantidadImagenes() < 1)
        return;
    const int fila = imagenes.cbCodDocumento->currentIndex();
    const QString descripcion = fila < 0 ? QString() : imagenes.cbCodDocumento->Descripcion(fila);
    if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de agregar/modificar imagenes ") + descripcion + QLatin1Char('?'),
                      QStringLiteral("Confirme agregar/modificar imagenes a los documentos seleccionados"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, this) != QMessageBox::Yes)
        return;
    AsignaImagenes(imagenes.cbCodDocumento->CodigoSeleccionado(), imagenes.ObtieneStreamImagenes(),
                   imagenes.ObtieneCantidadImagenes());
}

// Opens the images of one document. They are stored only if the editor was accepted and something
// changed, because CambiaImagenesFila marks the row as pending; just looking leaves a loaded
// document loaded.
void TfrmCargaDocumentosImagenes::AbreImagenesFila(int Fila) {
    TDocumento* d = DocumentoDeFila(Fila);
    if (!d)
        return;
    const TItemDocCargaDocImagenes& e = Entradas()[Fila];
    TfrmImagenesDocumento imagenes(this, FRefs, d, d->Imagen);
    imagenes.setWindowTitle(e.codDocumento + QStringLiteral(" - ") + e.desDocumento);
    if (imagenes.exec() == QDialog::Accepted && imagenes.ImageChanged)
        CambiaImagenesFila(Fila, imagenes.ObtieneStreamImagenes(), imagenes.ObtieneCantidadImagenes());
}

void TfrmCargaDocumentosImagenes::VerImagenServicio(int Fila) {
    const TItemDocCargaDocImagenes& e = Entradas()[Fila];
    // The viewers take the address in Base64, which is plain ASCII, so the Latin-1 conversion
    // loses nothing.
    const QString rtn = QString::fromLatin1(e.urlViewer.toUtf8().toBase64());
    // Uses the built-in PDF viewer where its library is available and the browser window
    // otherwise; both receive the same report kind and address.
    if (dmGlobales->PdfiumAvailable(false)) {
        TfrmPDFViewer2 visor(this, QStringLiteral("Documento - DUXEL"));
        visor.FTipoReporte = QStringLiteral("ImageDownload");
        visor.FRTN = rtn;
        visor.FFileName = e.desDocumento + e.referencia;
        visor.LoadFromURL();
        visor.exec();
    } else {
        TfrmNavegador navegador(this);
        navegador.setWindowTitle(QStringLiteral("DUXEL - ") + e.codDocumento + QStringLiteral(" - ") + e.desDocumento);
        navegador.FTipoReporte = QStringLiteral("ImageDownload");
        navegador.FRTN = rtn;
        navegador.exec();
    }
}

// Asks for the document kind with a simple list, as no images are needed, and then clears those of
// the selected rows of that kind.
void TfrmCargaDocumentosImagenes::LimpiarImagenesClick() {
    TfrmEzInputCombo2 tipo(this);
    tipo.lblValueName->setText(QStringLiteral("Documento:"));
    TListaCodigoDesc tipos;
    for (const TEntradaLista& e : FRefs.ListaDocumentos())
        tipos << TCodigoDesc{e.Texto, e.Descripcion.value_or(QString())};
    tipo.cbCombo->Llena(tipos);
    if (tipo.exec() != QDialog::Accepted)
        return;
    if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de eliminar imagenes de documentos ") + tipo.Descripcion() +
                          QLatin1Char('?'),
                      QStringLiteral("Confirme eliminar imagenes de los documentos seleccionados"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, this) != QMessageBox::Yes)
        return;
    LimpiaImagenes(tipo.Valor());
}

// ---- sending ----

TCargaDocAsociaEtiquetas TfrmCargaDocumentosImagenes::ConstruyeCarga(int ATipoCarga) const {
    // Builds the request for one kind of send from the answer's copy and the local documents,
    // changing neither. It may raise an exception when a stored image container cannot be read.
    TCargaDocAsociaEtiquetas carga;
    if (FDatDec) {
        // A declaration without its cover data goes with declarant 0.
        carga.idDeclarante = FDatDec->Caratula ? FDatDec->Caratula->idDeclarante : 0;
        carga.idDeclaracion = FCargaDocImagenesResp->idDeclaracion;
        // The kind of send travels as a last digit of the modality: "X" with kind 2 becomes "X2".
        // Manifests do the same with the reason for the load.
        carga.modalidadCarga = FCargaDocImagenesResp->modalidadCarga + QString::number(ATipoCarga);
    } else {
        carga.idDeclarante = FConsCargaManImagenesResp->idDeclarante;
        carga.Manifiesto = FConsCargaManImagenesResp->manifiesto;
        carga.modalidadCarga = FConsCargaManImagenesResp->motivoCarga + QString::number(ATipoCarga);
    }
    // Registering refers to what was loaded before, so it carries no documents;
    // EjecutaCargaImagenes allows the empty list for this kind alone.
    if (ATipoCarga == 3)
        return carga;
    const QList<TItemDocCargaDocImagenes>& entradas = Entradas();
    const QList<int> seleccionadas = FilasSeleccionadas();
    for (int f = 0; f < entradas.size(); ++f) {
        const TItemDocCargaDocImagenes& e = entradas[f];
        // Loading takes every pending document, or every document with a pending label, whether
        // selected or not. Deleting takes only rows that are both selected and loaded.
        bool va = false;
        if (ATipoCarga == 1)
            va = e.indCargada == kN;
        else if (ATipoCarga == 2)
            va = std::any_of(e.Etiquetas.begin(), e.Etiquetas.end(),
                             [](const TItemEtiquetaCargaDocImagenes& et) { return et.indCargada == kN; });
        else if (ATipoCarga == 4)
            va = seleccionadas.contains(f) && e.indCargada == kS;
        if (!va)
            continue;
        // A fresh entry carries only what identifies the document and the keys of its upload.
        // ProgresoCarga later uses some of these fields to find the row again, so they must be
        // copied unchanged.
        TItemDocCargaDocImagenes envio;
        envio.nroItem = e.nroItem;
        envio.nroTitulo = e.nroTitulo;
        envio.codDocumento = e.codDocumento;
        envio.referencia = e.referencia;
        envio.urlUpload = e.urlUpload;
        envio.referKey = e.referKey;
        if (ATipoCarga == 1) {
            const TDocumento* d = DocumentoDeFila(f);
            // A pending document without images still goes into the list with none, which lets
            // ValidaCarga name it in an error instead of leaving it out in silence.
            if (d && !d->Imagen.isEmpty())
                for (const QByteArray& imagen : imagenesDe(d->Imagen)) {
                    TItemImage item;
                    item.Imagen = imagen;
                    envio.Imagenes << item;
                }
        }
        // One pending label sends them all: with three labels and one changed, three are sent.
        if (ATipoCarga == 2)
            for (const TItemEtiquetaCargaDocImagenes& et : e.Etiquetas) {
                TItemEtiquetaCargaDocImagenes copia;
                copia.codEtiqueta = et.codEtiqueta;
                copia.desEtiqueta = et.desEtiqueta;
                copia.codTipoVal = et.codTipoVal;
                copia.desTipoVal = et.desTipoVal;
                copia.refEtiqueta = et.refEtiqueta;
                envio.Etiquetas << copia;
            }
        carga.Documentos << envio;
    }
    return carga;
}

// Called by the wait window as each document is done. The index counts the documents of the
// request, not the rows: if rows 1 and 3 were sent, index 1 means row 3. Outside a send FEnvio is
// empty and the call is ignored.
void TfrmCargaDocumentosImagenes::ProgresoCarga(int Indice) {
    if (!FEnvio || Indice < 0 || Indice >= FEnvio->Documentos.size())
        return;
    const TItemDocCargaDocImagenes& enviado = FEnvio->Documentos[Indice];
    QList<TItemDocCargaDocImagenes>& entradas = EntradasMod();
    for (int f = 0; f < entradas.size(); ++f) {
        TItemDocCargaDocImagenes& e = entradas[f];
        // The row is found by the fields copied unchanged into the request, and the first match is
        // the one updated.
        if (e.codDocumento != enviado.codDocumento || e.referencia != enviado.referencia ||
            e.urlUpload != enviado.urlUpload || e.referKey != enviado.referKey)
            continue;
        const int totales = TotalesImagenes();
        // A reference into whichever answer is held, so the assignments below change the counter
        // that MuestraMensaje shows.
        int& faltantes = FCargaDocImagenesResp ? FCargaDocImagenesResp->cantidadImaDocsFaltantes
                                               : FConsCargaManImagenesResp->cantidadImaDocsFaltantes;
        if (FTipoEnvio == 1) {
            e.indCargada = kS;
            faltantes = qbx::cargaimagenes::FaltantesImagenes(1, faltantes, totales);
        } else if (FTipoEnvio == 2 && FCargaDocImagenesResp) {
            int& etiquetas = FCargaDocImagenesResp->cantidadImaEtiqFaltantes;
            // All the document's labels were sent, so all are taken off, stopping at zero: 5
            // missing less 3 gives 2, and 2 less 3 gives 0.
            etiquetas = std::max(0, etiquetas - int(e.Etiquetas.size()));
            for (TItemEtiquetaCargaDocImagenes& et : e.Etiquetas)
                et.indCargada = kS;
        } else if (FTipoEnvio == 4) {
            e.indCargada = kN;
            faltantes = qbx::cargaimagenes::FaltantesImagenes(4, faltantes, totales);
        }
        MuestraMensaje();
        PonCeldaCargada(f);
        // Lets the grid follow the progress. This alters the selection, which does no harm to the
        // send because the request was built beforehand.
        gridDocumentos->setCurrentCell(f, cDocumento);
        break;
    }
}

void TfrmCargaDocumentosImagenes::AgregaHistorico(const QString& Accion, const QString& Descripcion,
                                                  const QString& Errores, const QString& Fecha, const QString& Nro) {
    if (FDec)
        FDec->AgregaHistorico(FAnioId, FNroId, Accion, Descripcion, Errores, Fecha, Nro);
    else
        FMan->AgregaHistorico(FAnioId, FNroId, Accion, Descripcion, Errores, Fecha, Nro);
}

// Takes the new answer only if it is of the kind the dialog holds, and then rebuilds the grids at
// once, as the old rows no longer correspond to the new list. Otherwise all stays as it was.
void TfrmCargaDocumentosImagenes::ReemplazaRespuesta(const TRespuestaDec* Dec, const TRespuestaMan* Man) {
    if (FCargaDocImagenesResp && Dec && Dec->ConsCargaDocImagenesResp) {
        FCargaDocImagenesResp = *Dec->ConsCargaDocImagenesResp;
        LlenaGrids();
    } else if (FConsCargaManImagenesResp && Man && Man->ConsCargaManImagenesResp) {
        FConsCargaManImagenesResp = *Man->ConsCargaManImagenesResp;
        LlenaGrids();
    }
}

// Runs a whole send: question, request, checks, wait window and result. Every early return leaves
// the dialog open. Kinds 1, 2 and 4 end by refreshing the grids; a completed registration (3)
// closes the dialog.
void TfrmCargaDocumentosImagenes::EjecutaCargaImagenes(int ATipoCarga) {
    QString titulo, texto;
    switch (ATipoCarga) {
    case 1:
        titulo = QStringLiteral("Confirmar carga de imágenes faltantes/no cargadas");
        texto = QStringLiteral("¿Esta seguro(a) de procesar carga de imágenes?");
        break;
    case 2:
        titulo = QStringLiteral("Confirmar carga de etiquetas faltantes/no cargadas");
        texto = QStringLiteral("¿Esta seguro(a) de procesar carga de etiquetas?");
        break;
    case 3:
        titulo = QStringLiteral("Finalizar(registrar) carga de imágenes/etiquetas");
        texto = EsManifiesto()
                    ? QStringLiteral("¿Está seguro(a) que desea asociar las imágenes cargadas?")
                    : QStringLiteral(
                          "¿Está seguro(a) que desea asociar las imágenes cargadas y las etiquetas proporcionadas?");
        break;
    case 4:
        titulo = QStringLiteral("Confirmar borrar imágenes en DUXEL");
        texto = QStringLiteral("¿Esta seguro(a) de borrar la imagen de los documentos seleccionados?");
        break;
    default:
        return;
    }
    if (qbx::Pregunta(texto, titulo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) !=
        QMessageBox::Yes)
        return;

    TCargaDocAsociaEtiquetas carga;
    try {
        carga = ConstruyeCarga(ATipoCarga);
    } catch (const std::exception& e) {
        // A stored image container that cannot be read.
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        return;
    }
    // Nothing pending, or for a deletion nothing loaded among the selected rows. A registration is
    // meant to have no documents.
    if (carga.Documentos.isEmpty() && ATipoCarga != 3) {
        qbx::MuestraError(QStringLiteral("No hay documentos por procesar."), QStringLiteral("Error"), this);
        return;
    }
    // One error is enough to send nothing.
    const QStringList invalidos = qbx::cargaimagenes::ValidaCarga(carga, ATipoCarga);
    if (!invalidos.isEmpty()) {
        TfrmErrores errores(this, FDatDec);
        errores.CargaErrores(invalidos, QString(), QString());
        errores.exec();
        return;
    }

    // The copy is kept before the request is moved into the wait window, since ProgresoCarga needs
    // both it and the kind to interpret each index.
    FEnvio = carga;
    FTipoEnvio = ATipoCarga;
    TfrmProcesaWS espera(
        this, TSolicitudWS::CargaImagenes(std::move(carga), FAnioId, FNroId, [this](int i) { ProgresoCarga(i); }));
    // Blocks until the work ends, while the callback marks the rows.
    espera.exec();
    // From here a progress call finds no request and does nothing.
    FEnvio.reset();
    // Rows that were marked before the cancellation keep their new state.
    if (espera.Cancelado())
        return;
    // Errors go both to the history, joined one per line, and to the screen. The grids are not
    // rebuilt, so what was typed remains.
    if (!espera.Errores().isEmpty()) {
        AgregaHistorico(kAccionCarga, QStringLiteral("Carga Imágenes presenta errores."),
                        espera.MensajesError().join(QLatin1Char('\n')), espera.fechaHoraTrn(), espera.nroTransaccion());
        TfrmErrores errores(this, FDatDec);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.exec();
        return;
    }
    const TRespuestaDec* dec = espera.RespuestaDec();
    const TRespuestaMan* man = espera.RespuestaMan();
    if (!dec && !man) {
        qbx::MuestraError(QStringLiteral("ERROR: Respuesta no valida."), qbx::kTituloError.toString(), this);
        return;
    }
    if (ATipoCarga != 3) {
        gridDocumentos->clearSelection();
        // NoUpdate moves to the first row without selecting it, so the selection stays empty and a
        // further deletion cannot reuse the former one.
        if (gridDocumentos->rowCount() > 0)
            gridDocumentos->setCurrentCell(0, cDocumento, QItemSelectionModel::NoUpdate);
        // Error data in either answer keeps the present copy and holds back the message of
        // success.
        const bool sinErrores = !(dec && dec->DatErr) && !(man && man->DatErr);
        if (sinErrores) {
            ReemplazaRespuesta(dec, man);
            qbx::MuestraInformacion(QStringLiteral("Proceso realizado con éxito."), qbx::kTituloInformacion.toString(),
                                    this);
        }
        return;
    }
    if (dec && dec->CargaDocAsociaEtiquetasResp) {
        AgregaHistorico(QStringLiteral("CARGA IMÁGENES/ETIQUETAS"),
                        QStringLiteral("Se registró la carga de las imágenes/etiquetas con éxito."), QString(),
                        QString(), QString());
        const int declarante = FDatDec ? (FDatDec->Caratula ? FDatDec->Caratula->idDeclarante : 0)
                                       : FConsCargaManImagenesResp->idDeclarante;
        TfrmRespCargaDocumentosImagenes resultado(this, declarante, dec->texto, *dec->CargaDocAsociaEtiquetasResp);
        resultado.exec();
        // Set before accepting, so that no close arising from it asks whether to cancel the work.
        FCloseOk = true;
        accept();
    }
}

// Repeats the query the dialog was opened with and rebuilds the grids from the new answer. Label
// values typed but not sent live only in the old copy and go with it, except those
// PrecargaEtiquetas can fill again from the declaration.
void TfrmCargaDocumentosImagenes::btnActualizarClick() {
    const bool declaracion = FConsCargaDocImagenes.has_value();
    // The request receives a copy made through JSON, so the stored query remains available for the
    // next refresh.
    TSolicitudWS solicitud =
        declaracion
            ? TSolicitudWS::ConsultaImagenesDec(TConsCargaDocImagenes::FromJSON(FConsCargaDocImagenes->ToJSON()),
                                                FAnioId, FNroId)
            : TSolicitudWS::ConsultaImagenesMan(TConsCargaManImagenes::FromJSON(FConsCargaManImagenes->ToJSON()),
                                                FAnioId, FNroId);
    TfrmProcesaWS espera(this, std::move(solicitud));
    espera.exec();
    if (!espera.Errores().isEmpty()) {
        TfrmErrores errores(this, FDatDec);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.exec();
        return;
    }
    const TRespuestaDec* dec = espera.RespuestaDec();
    const TRespuestaMan* man = espera.RespuestaMan();
    // The answer must be of the kind that was asked for; any other is treated as not valid further
    // down.
    if ((declaracion && dec && dec->ConsCargaDocImagenesResp) ||
        (!declaracion && man && man->ConsCargaManImagenesResp)) {
        ReemplazaRespuesta(dec, man);
        return;
    }
    // The wait window already told of a failure it could not get past.
    const bool yaMostrado = espera.Error() && dmGlobales->SiemprePedirClave && espera.Excepcion() != QLatin1String("0");
    // A cancelled query ends quietly and leaves the grids as they were.
    if (!yaMostrado && !espera.Cancelado())
        qbx::MuestraError(QStringLiteral("ERROR: Respuesta no valida."), qbx::kTituloError.toString(), this);
}

// ---- closing ----

void TfrmCargaDocumentosImagenes::reject() {
    // Escape arrives here without a close event. Until closing is confirmed it is turned into
    // close(), so closeEvent asks the question; afterwards the dialog is rejected directly.
    if (FCloseOk)
        QDialog::reject();
    else
        close();
}

// The single place where the closing question is asked. Answering no ignores the event and keeps
// the dialog open with its data.
void TfrmCargaDocumentosImagenes::closeEvent(QCloseEvent* event) {
    if (!FCloseOk &&
        !qbx::Confirma(QStringLiteral("¿Está seguro(a) de cancelar proceso de carga de imágenes/etiquetas?"),
                       qbx::kTituloCONFIRMAR.toString(), this)) {
        event->ignore();
        return;
    }
    // Must precede the base call: QDialog::closeEvent calls reject() on a visible dialog, and
    // without the flag reject() would call close() again instead of ending the dialog.
    FCloseOk = true;
    QDialog::closeEvent(event);
}
