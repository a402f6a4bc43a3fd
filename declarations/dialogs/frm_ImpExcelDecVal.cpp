#include "frm_ImpExcelDecVal.h"

#include "dm_Globales.h"
#include "qbx_importagriditems.h"
#include "qbx_informe_vista.h"
#include "qbx_lectorxlsx.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_tablahoja.h"
#include "qbx_trim.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QStringList& titulosDecVal() {
    static const QStringList t = {
        QStringLiteral("CANTIDAD"),    QStringLiteral("POS.ARANCELARIA"), QStringLiteral("UNIDAD"),
        QStringLiteral("DESIGNACION"), QStringLiteral("CARACTERISTICAS"), QStringLiteral("MARCA"),
        QStringLiteral("MODELO"),      QStringLiteral("ESTADO"),          QStringLiteral("ORIGEN"),
        QStringLiteral("FOB"),         QStringLiteral("FLETE"),           QStringLiteral("SEGURO"),
        QStringLiteral("O.GASTOS"),    QStringLiteral("TOTAL FOB"),
    };
    return t;
}

const QStringList& titulosItems() {
    static const QStringList t = {
        QStringLiteral("TIPO"),          QStringLiteral("POS.ARANCEL"),   QStringLiteral("DESCRIPCION"),
        QStringLiteral("ORIGEN"),        QStringLiteral("PROC/DESTINO"),  QStringLiteral("ADQUISICION"),
        QStringLiteral("ESTADO"),        QStringLiteral("BULTOS"),        QStringLiteral("UNIDAD COM."),
        QStringLiteral("CANT. COM."),    QStringLiteral("UNIDAD EST."),   QStringLiteral("CANT. EST."),
        QStringLiteral("PESO NETO"),     QStringLiteral("PESO BRUTO"),    QStringLiteral("FOB"),
        QStringLiteral("FLETE"),         QStringLiteral("SEGURO"),        QStringLiteral("O.GASTOS"),
        QStringLiteral("ALMACENAJE"),    QStringLiteral("AJUSTE INC."),   QStringLiteral("AJUSTE DED."),
        QStringLiteral("CONVENIO"),      QStringLiteral("CUOTA ARAN."),   QStringLiteral("ID. MATRIZ"),
        QStringLiteral("DEC. CANCELAR"), QStringLiteral("ITEM CANCELAR"), QStringLiteral("TITULO MAN COUR."),
        QStringLiteral("CERTIF. IMP."),  QStringLiteral("EXONERACION"),
    };
    return t;
}

// The vehicles template: the trailing blanks make the written columns wide.
const QStringList& titulosVehiculos() {
    static const QStringList t = [] {
        const QList<std::pair<QString, int>> base = {
            {QStringLiteral("POS.ARANCELARIA"), 0},
            {QStringLiteral("VIN"), 23},
            {QStringLiteral("CHASIS"), 23},
            {QStringLiteral("MOTOR"), 23},
            {QStringLiteral("MARCA"), 20},
            {QStringLiteral("MODELO"), 20},
            {QStringLiteral("TIPO"), 20},
            {QStringLiteral("AÑO"), 10},
            {QStringLiteral("COLOR"), 15},
            {QStringLiteral("COMBUSTIBLE"), 0},
            {QStringLiteral("CILINDRAJE"), 0},
            {QStringLiteral("HP"), 6},
            {QStringLiteral("DESIGNACION COMERCIAL"), 24},
            {QStringLiteral("ESTADO"), 0},
            {QStringLiteral("ORIGEN"), 0},
            {QStringLiteral("PESO BRUTO"), 0},
            {QStringLiteral("PESO NETO"), 0},
            {QStringLiteral("FOB"), 0},
            {QStringLiteral("FLETE"), 0},
            {QStringLiteral("SEGURO"), 0},
            {QStringLiteral("O.GASTOS"), 0},
            {QStringLiteral("AÑO MOD"), 0},
        };
        QStringList r;
        for (const auto& [texto, ancho] : base)
            r.append(texto.leftJustified(ancho, u' '));
        return r;
    }();
    return t;
}

const QStringList& titulosPoliza() {
    static const QStringList t = {
        QStringLiteral("PDA"),
        QStringLiteral("CANTIDAD"),
        QStringLiteral("UNIDAD"),
        QStringLiteral("KILOS"),
        QStringLiteral("POS.ARANCELARIA"),
        QStringLiteral("DESCRIPCION"),
        QStringLiteral("VALOR FOB"),
        QStringLiteral("VALOR CIF"),
        QStringLiteral("GRAV."),
        QStringLiteral("TOTAL DERECHOS"),
    };
    return t;
}

const QStringList& titulosMedios() {
    static const QStringList t = {
        QStringLiteral("RTN TRANSPORTISTA"),
        QStringLiteral("MATRICULA TRANSPORTE"),
        QStringLiteral("PESO TRANSPORTE(KG)"),
        QStringLiteral("NRO. EJES TRANSPORTE"),
        QStringLiteral("MATRICULA REMOLQUE"),
        QStringLiteral("PESO REMOLQUE(KG)"),
        QStringLiteral("NRO. EJES REMOLQUE"),
        QStringLiteral("CANTIDAD BULTOS"),
        QStringLiteral("PESO BULTOS"),
        QStringLiteral("NRO. CONTENEDOR"),
        QStringLiteral("NRO. PRECINTO/MARCHAMO"),
        QStringLiteral("PAIS CONDUCTOR"),
        QStringLiteral("NOMBRE CONDUCTOR"),
        QStringLiteral("DOCUMENTO CONDUCTOR"),
        QStringLiteral("LICENCIA CONDUCTOR"),
        QStringLiteral("MARCA"),
        QStringLiteral("MOTOR"),
        QStringLiteral("CHASIS"),
    };
    return t;
}

// The names of the fields the item grids read by number.
const QStringList& camposItems() {
    static const QStringList t = [] {
        QStringList r = titulosItems();
        r.insert(14, QStringLiteral("PRECIO UNI."));
        r << QStringLiteral("GRUPO") << QStringLiteral("COMENTARIO") << QStringLiteral("ADICIONALES")
          << QStringLiteral("001");
        return r;
    }();
    return t;
}

const QString kMensajeVehiculos =
    QStringLiteral("Las columnas del archivo no coinciden con el formato esperado. Para verificar el formato, "
                   "seleccione EXPORTAR y así obtener un formato correcto.");
const QString kMensajeOtros =
    QStringLiteral("Las columnas del archivo no coinciden con el formato esperado. Para verificar el formato, "
                   "seleccione EXPORTAR desde la pantalla anterior y así obtener un formato correcto.");

QString textoCelda(const QTableWidget* grid, int fila, int columna) {
    const QTableWidgetItem* item = grid->item(fila, columna);
    return item ? item->text() : QString();
}

// A cell painted red by whoever filled the grid keeps its red; the rest alternate, odd rows in the
// shaded item colour and even rows in the window's own.
class ColoresFilas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fondo = index.data(Qt::BackgroundRole);
        if (fondo.canConvert<QBrush>() && fondo.value<QBrush>().color() == QColor(Qt::red))
            return;
        if (index.row() % 2 == 1)
            option->backgroundBrush =
                dmGlobales ? dmGlobales->DifuminaColorBackGroundItem() : option->palette.color(QPalette::AlternateBase);
        else
            option->backgroundBrush = QGuiApplication::palette().color(QPalette::Base);
    }
};

} // namespace

TfrmImpExcelDecVal::TfrmImpExcelDecVal(QWidget* AOwner, int ATipoArchivo) : QDialog(AOwner) {
    CreaControles();
    FTipoArchivo = ATipoArchivo;
    if (FTipoArchivo != kItemsDecVal)
        PreparaGrid(TitulosTipo(FTipoArchivo));
    btnExportar->setVisible(FTipoArchivo == kVehiculos || FTipoArchivo == kLineasPoliza);
}

TfrmImpExcelDecVal::TfrmImpExcelDecVal(QWidget* AOwner, const QString& AFileName) : QDialog(AOwner) {
    CreaControles();
    QString error;
    if (!CargaLibro(AFileName, &error)) {
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
        return;
    }
    btnOpenFile->hide();
    btnAgregarItems->hide();
    setWindowTitle(AFileName);
}

void TfrmImpExcelDecVal::CreaControles() {
    setObjectName(QStringLiteral("frmImpExcelDecVal"));
    setWindowTitle(QStringLiteral("Importa Items desde archivo de Excel"));
    setWindowState(windowState() | Qt::WindowMaximized);

    GridItems = new QTableWidget(1, 14, this);
    GridItems->setObjectName(QStringLiteral("GridItems"));
    GridItems->verticalHeader()->hide();
    GridItems->horizontalHeader()->hide();
    GridItems->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridItems->setItemDelegate(new ColoresFilas(GridItems));
    for (int c = 0; c < titulosDecVal().size(); ++c)
        GridItems->setItem(0, c, new QTableWidgetItem(titulosDecVal().at(c)));
    GridItems->setRowCount(2);

    auto boton = [this](const char* nombre, const QString& texto, const QString& pista) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(pista);
        return b;
    };
    btnOpenFile =
        boton("btnOpenFile", QStringLiteral("Abrir archivo"), QStringLiteral("Abrir archivo de excel a importar"));
    btnExportar =
        boton("btnExportar", QStringLiteral("Exportar"), QStringLiteral("Exportar Ítems a un archivo de Excel"));
    btnExportar->hide();
    btnAgregarItems =
        boton("btnAgregarItems", QStringLiteral("Agregar"), QStringLiteral("Agregar nuevos ítems a declaración"));
    btnAgregarItems->setEnabled(false);
    btnCancelar = boton("btnCancelar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar ventana"));
    connect(btnOpenFile, &QPushButton::clicked, this, &TfrmImpExcelDecVal::btnOpenFileClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmImpExcelDecVal::btnExportarClick);
    connect(btnAgregarItems, &QPushButton::clicked, this, &TfrmImpExcelDecVal::btnAgregarItemsClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // "Cerrar" sits first, so with the open button hidden it takes that place.
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnCancelar);
    botones->addWidget(btnOpenFile);
    botones->addWidget(btnExportar);
    botones->addWidget(btnAgregarItems);
    botones->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(botones);
    raiz->addWidget(GridItems);
    IndexaTitulos();
}

QStringList TfrmImpExcelDecVal::TitulosTipo(int ATipoArchivo) {
    switch (ATipoArchivo) {
    case kItemsDecVal:
        return titulosDecVal();
    case kItemsDeclaracion:
        return titulosItems();
    case kVehiculos:
        return titulosVehiculos();
    case kLineasPoliza:
        return titulosPoliza();
    case kMediosTransporte:
        return titulosMedios();
    default:
        return {};
    }
}

const QStringList& TfrmImpExcelDecVal::CamposLectura(int ATipoArchivo) {
    return ATipoArchivo == kMediosTransporte ? titulosMedios() : camposItems();
}

void TfrmImpExcelDecVal::PreparaGrid(const QStringList& ATitulos) {
    GridItems->clear();
    GridItems->setRowCount(2);
    GridItems->setColumnCount(int(ATitulos.size()));
    for (int c = 0; c < ATitulos.size(); ++c)
        GridItems->setItem(0, c, new QTableWidgetItem(ATitulos.at(c)));
    GridItems->resizeColumnsToContents();
    IndexaTitulos();
}

void TfrmImpExcelDecVal::IndexaTitulos() {
    FColumnasTitulo.clear();
    for (int c = GridItems->columnCount() - 1; c >= 0; --c)
        FColumnasTitulo.insert(textoCelda(GridItems, 0, c), c);
}

bool TfrmImpExcelDecVal::CargaLibro(const QString& AFileName, QString* AError) {
    // The sheet lives only until it is in the grid, which then holds the workbook's only copy.
    {
        const std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(AFileName, 0, AError);
        if (!hoja)
            return false;
        qbx::archivos::LlenaTablaHoja(GridItems, *hoja);
    }
    IndexaTitulos();
    return true;
}

bool TfrmImpExcelDecVal::VerificaTitulos() const {
    const auto iguales = [this](const QStringList& titulos, int cuantos, bool recortados) {
        if (GridItems->columnCount() < cuantos || GridItems->rowCount() < 1)
            return false;
        for (int c = 0; c < cuantos; ++c) {
            const QString celda = textoCelda(GridItems, 0, c);
            if (recortados ? qbx::trimBlanks(celda) != qbx::trimBlanks(titulos.at(c)) : celda != titulos.at(c))
                return false;
        }
        return true;
    };
    switch (FTipoArchivo) {
    case kItemsDeclaracion:
        return true;
    case kVehiculos:
        // The model year (column 21) came later and is not required.
        return iguales(titulosVehiculos(), 21, true);
    default: {
        const QStringList titulos = TitulosTipo(FTipoArchivo);
        return iguales(titulos, int(titulos.size()), false);
    }
    }
}

bool TfrmImpExcelDecVal::AbreArchivo(const QString& AFileName) {
    btnAgregarItems->setEnabled(false);
    FItemsOk = false;
    QString error;
    try {
        if (!CargaLibro(AFileName, &error)) {
            qbx::MuestraError(error, qbx::kTituloError.toString(), this);
            return false;
        }
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        return false;
    }
    if (!VerificaTitulos()) {
        qbx::MuestraError(FTipoArchivo == kVehiculos ? kMensajeVehiculos : kMensajeOtros, qbx::kTituloError.toString(),
                          this);
        return false;
    }
    FItemsOk = FTipoArchivo != kItemsDeclaracion;
    btnAgregarItems->setEnabled(true);
    return true;
}

void TfrmImpExcelDecVal::btnOpenFileClick() {
    const QString archivo = qbx::informes::PideArchivoAbrir(this, QStringLiteral("Seleccione archivo de excel"),
                                                            QStringLiteral("Archivos Excel (*.xls *.xlsx)"));
    if (!archivo.isEmpty())
        AbreArchivo(archivo);
}

void TfrmImpExcelDecVal::btnAgregarItemsClick() {
    Agregar = true;
    accept();
}

void TfrmImpExcelDecVal::btnExportarClick() {
    // Whatever the kind, the template written is the vehicles one.
    PreparaGrid(titulosVehiculos());
    qbx::declaraciones::ExportaGridConDialogo(this, titulosVehiculos(), {});
}

QString TfrmImpExcelDecVal::ObtieneValorCelda(int AColumna, int ARow) const {
    const QStringList& campos = CamposLectura(FTipoArchivo);
    if (AColumna < 0 || AColumna >= campos.size())
        return QString();
    const auto columna = FColumnasTitulo.constFind(campos.at(AColumna));
    if (columna == FColumnasTitulo.constEnd())
        return QString();
    return qbx::trimBlanks(textoCelda(GridItems, ARow, *columna));
}

int TfrmImpExcelDecVal::GetGridColumnIndex(int ACol) const {
    // The reading list up to "COMENTARIO": "ADICIONALES" and "001" are not told by their header.
    const QString titulo = textoCelda(GridItems, 0, ACol);
    const int campo = int(camposItems().indexOf(titulo));
    return campo >= 0 && campo <= 31 ? campo : -1;
}

void TfrmImpExcelDecVal::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}
