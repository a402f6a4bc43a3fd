/*
 * Turns the record lists of a declaration into Qt table models, with free functions that build the
 * cell texts, captions, comparisons and row orders the models use. A model computes a cell on
 * request through Texto: column 0 is the row's caption and column n is sub-text n - 1. The items
 * model keeps its records beside a parallel list of caption numbers, and both must keep the same
 * length and order. Header clicks only update a sort column and direction held by the caller;
 * OrdenaItems and OrdenaDocumentos do the sorting. A drop only emits a signal, and the rows move
 * when MueveFilas is called.
 */
#include "qbx_listasdeclaracion.h"

#include "dm_Referencias.h"
#include "qbx_numbers.h"
#include "qbx_trim.h"

#include <QtCore/QMimeData>

#include <algorithm>

namespace qbx::declaraciones {

namespace {

const QString kNoDefinidoListasDec = QStringLiteral("NO DEFINIDO");
const QString kMimeItems = QStringLiteral("application/x-qbx-items");
constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

// A missing amount counts as 0, so totals and sorting cannot tell it from a stored zero.
double valorDeListasDec(const std::optional<TDouble>& monto) {
    return monto ? monto->Valor : 0.0;
}

QString dosDecimalesO(const std::optional<TDouble>& monto) {
    return TextoDosDecimales(valorDeListasDec(monto));
}

int comparaNumeros(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Case is ignored, so "ab" and "AB" tie, and the stable sorts that use this keep such rows in
// their previous order.
int comparaTextos(const QString& a, const QString& b) {
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The catalog compares codes as SQL does, where trailing blanks do not count.
QString claveCodigo(const QString& codigo) {
    // Only blanks at the end are cut: "A1  " and "A1" give the same key, while a leading blank
    // stays part of it.
    qsizetype n = codigo.size();
    while (n > 0 && codigo.at(n - 1) == u' ')
        --n;
    return codigo.left(n);
}

// The first entry of a code wins and later duplicates are ignored. Keys are stored through
// claveCodigo and busca looks them up the same way; if only one side did it, codes with trailing
// blanks would be missed.
QHash<QString, QString> tablaDescripciones(const QList<TEntradaLista>& lista) {
    QHash<QString, QString> tabla;
    tabla.reserve(lista.size());
    for (const TEntradaLista& e : lista)
        if (!tabla.contains(claveCodigo(e.Texto)))
            tabla.insert(claveCodigo(e.Texto), trimBlanks(e.Descripcion.value_or(QString())));
    return tabla;
}

// An unknown code gives the fixed text, while a known code without a description gives an empty
// one, so the two cases stay distinct on screen.
QString busca(const QHash<QString, QString>& tabla, const QString& codigo) {
    const auto it = tabla.constFind(claveCodigo(codigo));
    return it == tabla.constEnd() ? kNoDefinidoListasDec : it.value();
}

// The position in this list is the column number that ComparaItems and ClicColumnaItems use, and
// TextoItem uses it less one. A column added or moved here must be changed in all three, and in
// the loop limit of TextosItem.
QList<TColumnaLista> columnasItems() {
    return {{QStringLiteral("Nro.")},
            {QStringLiteral("Posición arancelaria"), 110},
            {QStringLiteral("Cantidad Bultos"), 100},
            {QStringLiteral("País Origen"), 80},
            {QStringLiteral("FOB"), 90, kDerecha},
            {QStringLiteral("Flete"), 90, kDerecha},
            {QStringLiteral("Seguro"), 90, kDerecha},
            {QStringLiteral("Otros Gastos"), 90, kDerecha},
            {QStringLiteral("Total CIF"), 110, kDerecha},
            {QStringLiteral("Peso Bruto"), 90, kDerecha},
            {QStringLiteral("Peso Neto"), 90, kDerecha}};
}

QList<TColumnaLista> columnasBultos() {
    return {{QStringLiteral("Nro.")},
            {QStringLiteral("Cantidad Afectada"), 120, kDerecha},
            {QStringLiteral("Peso Afectado"), 120, kDerecha}};
}

// The order after the first column must match TextosDocumento, and ClicColumnaDocumentos counts on
// the sortable columns being the first three.
QList<TColumnaLista> columnasDocumentos() {
    return {{QStringLiteral("Código")},
            {QStringLiteral("Descripción"), 250},
            {QStringLiteral("Referencia"), 170},
            {QStringLiteral("Presencia"), 70},
            {QStringLiteral("Imagenes"), 80}};
}

QList<TColumnaLista> columnasInfoComp() {
    return {{QStringLiteral("Código"), 110}, {QStringLiteral("Descripción"), 250}, {QStringLiteral("Valor"), 220}};
}

QList<TColumnaLista> columnasMediosTrans() {
    return {{QStringLiteral("Matricula"), 100},
            {QStringLiteral("Nombre Conductor"), 260},
            {QStringLiteral("Transportista"), 120},
            {QStringLiteral("Cantidad de Bultos"), 110},
            {QStringLiteral("Peso de Bultos"), 100}};
}

// Column 0 is the caption, the others index the sub-texts.
QString textoColumna(const QString& titulo, const QStringList& subtextos, int columna) {
    if (columna == 0)
        return titulo;
    // value() gives an empty string for an index out of range, so a column without a sub-text
    // shows blank instead of failing.
    return subtextos.value(columna - 1);
}

} // namespace

// ---- texts ----

QString TextoDosDecimales(double valor) {
    return FormateaDouble(2, 0, valor);
}

QString TextoCompleto(double valor) {
    return FormateaDouble22(true, valor);
}

QString TextoEntero(qint32 valor) {
    return FormateaInteger(valor);
}

QString TextoNroLinea(qint32 valor) {
    return formatFloat(u"##,###", valor);
}

QString TextoImagenes(const TDocumento& documento) {
    // A reader may leave the bytes out and keep only their size.
    const qint64 bytes = documento.Imagen.isEmpty() ? documento.TamanoImagen : documento.Imagen.size();
    // Without bytes the cell stays empty, even if the image count is not zero.
    if (bytes <= 0)
        return QString();
    // The division drops the remainder: 3500 bytes in 2 images read "3K(2)", and a single image of
    // 500 bytes reads "0K(1)".
    return QString::number(bytes / 1024) + QStringLiteral("K(") + QString::number(documento.CantImagenes) +
           QLatin1Char(')');
}

// Storage is part of the total but has no column of its own, so the total can exceed the visible
// amounts: FOB 100, freight 10, insurance 1, no other costs and storage 5 give 116.
double TotalCIFItem(const TItemDec& item) {
    return valorDeListasDec(item.importeFOB) + valorDeListasDec(item.importeFlete) +
           valorDeListasDec(item.importeSeguro) + valorDeListasDec(item.importeOGastos) +
           valorDeListasDec(item.importeAlmacenaje);
}

// ---- descriptions ----

TDescripcionesListas::TDescripcionesListas(const QList<TEntradaLista>& documentos,
                                           const QList<TEntradaLista>& datosComp)
    : m_documentos(tablaDescripciones(documentos)), m_datosComp(tablaDescripciones(datosComp)) {}

// Both lists are read once and indexed here; the object does not go back to the catalog, so a
// later change there needs a new object.
TDescripcionesListas TDescripcionesListas::DelCatalogo(TdmReferencias& referencias) {
    return TDescripcionesListas(referencias.ListaDocumentos(), referencias.ListaDatosSupDec());
}

QString TDescripcionesListas::DescDocumento(const QString& codigo) const {
    return busca(m_documentos, codigo);
}

QString TDescripcionesListas::DescDatoComp(const QString& codigo) const {
    return busca(m_datosComp, codigo);
}

// ---- sub-texts ----

QString TextoItem(const TItemDec& item, int subtexto) {
    // The index is the table column minus one. Sub-text 7 is the only one computed from several
    // fields; an index outside 0 to 9 gives an empty text.
    switch (subtexto) {
    case 0:
        return item.posArancelaria;
    case 1:
        // A missing package count reads "0", while the missing weights below read "0.00".
        return item.cantBultos ? TextoCompleto(item.cantBultos->Valor) : QStringLiteral("0");
    case 2:
        return item.paisOrigen;
    case 3:
        return dosDecimalesO(item.importeFOB);
    case 4:
        return dosDecimalesO(item.importeFlete);
    case 5:
        return dosDecimalesO(item.importeSeguro);
    case 6:
        return dosDecimalesO(item.importeOGastos);
    case 7:
        return TextoDosDecimales(TotalCIFItem(item));
    case 8:
        return item.pesoBruto ? TextoCompleto(item.pesoBruto->Valor) : QStringLiteral("0.00");
    case 9:
        return item.pesoNeto ? TextoCompleto(item.pesoNeto->Valor) : QStringLiteral("0.00");
    default:
        return QString();
    }
}

QStringList TextosItem(const TItemDec& item) {
    QStringList textos;
    // The limit must follow the cases of TextoItem, which run from 0 to 9.
    for (int k = 0; k < 10; ++k)
        textos.append(TextoItem(item, k));
    return textos;
}

QStringList TextosLineaBulto(const TLineaBultoDec& linea) {
    return {TextoEntero(linea.cantAfectada), TextoDosDecimales(linea.pesoAfectado)};
}

QStringList TextosDocumento(const TDocumento& documento, const TDescripcionesListas& descripciones) {
    // Descriptions are looked up on each call and not stored with the record, so after the tables
    // change a repaint is enough.
    return {descripciones.DescDocumento(documento.codDocumento), documento.referencia, documento.presencia,
            TextoImagenes(documento)};
}

QStringList TextosInfoComp(const TInfoComp& info, const TDescripcionesListas& descripciones) {
    return {descripciones.DescDatoComp(info.codDatoComp), info.valor};
}

QStringList TextosMedioTrans(const TItemMedioTransporte& medio) {
    return {medio.nombreConductor, medio.transportista, TextoDosDecimales(medio.cantidadBultos),
            TextoDosDecimales(medio.pesoBultos)};
}

// ---- tab captions ----

QString TituloTabItems(int cantidad) {
    if (cantidad == 0)
        return QStringLiteral("Ítems");
    return QStringLiteral("Ítems(") + QString::number(cantidad) + QLatin1Char(')');
}

QString TituloTabMediosTrans(int cantidad) {
    if (cantidad == 0)
        return QStringLiteral("Medios Transporte");
    // This caption has a blank before the parenthesis, unlike the items one: "Medios Transporte
    // (2)" against "Ítems(2)".
    return QStringLiteral("Medios Transporte (") + QString::number(cantidad) + QLatin1Char(')');
}

QString TituloTabBultos(bool verBultos, int cantBultos, bool verDocumentos, int cantDocumentos, bool verInfoComp,
                        int cantInfoComp) {
    // Only the visible lists contribute, and a zero count leaves the bare name: 3 packages, 0
    // documents and hidden complementary data give "Bultos(3) / Documentos". With nothing visible
    // the caption is empty.
    QStringList partes;
    const auto parte = [&](bool visible, const QString& nombre, int cantidad) {
        if (!visible)
            return;
        partes.append(cantidad > 0 ? nombre + QLatin1Char('(') + QString::number(cantidad) + QLatin1Char(')') : nombre);
    };
    parte(verBultos, QStringLiteral("Bultos"), cantBultos);
    parte(verDocumentos, QStringLiteral("Documentos"), cantDocumentos);
    parte(verInfoComp, QStringLiteral("Info. Complementaria"), cantInfoComp);
    return partes.join(QStringLiteral(" / "));
}

// ---- selection ----

int FilaAReseleccionar(int cantidad, int quitada) {
    // Picks the row above the removed one, or the first if there is none above. The result is
    // checked against cantidad, so that must be the count of rows left: with 5 left, removing row
    // 3 selects 2 and removing row 0 selects 0. An empty list gives -1.
    if (cantidad <= 0)
        return -1;
    const int fila = quitada - 1;
    return fila < 0 || fila >= cantidad ? 0 : fila;
}

// ---- sorting ----

int ComparaItems(const TItemDec& a, const TItemDec& b, int columna) {
    // Columns are numbered as in the table, one above the sub-texts of TextoItem. Column 0 and
    // unknown columns compare as equal, so a stable sort leaves the order alone.
    switch (columna) {
    case 1:
        return comparaTextos(a.posArancelaria, b.posArancelaria);
    case 2:
        return comparaNumeros(valorDeListasDec(a.cantBultos), valorDeListasDec(b.cantBultos));
    case 3:
        return comparaTextos(a.paisOrigen, b.paisOrigen);
    case 4:
        return comparaNumeros(valorDeListasDec(a.importeFOB), valorDeListasDec(b.importeFOB));
    case 5:
        return comparaNumeros(valorDeListasDec(a.importeFlete), valorDeListasDec(b.importeFlete));
    case 6:
        return comparaNumeros(valorDeListasDec(a.importeSeguro), valorDeListasDec(b.importeSeguro));
    case 7:
        return comparaNumeros(valorDeListasDec(a.importeOGastos), valorDeListasDec(b.importeOGastos));
    case 8: {
        // The column shows storage too, but the key leaves it out.
        const auto clave = [](const TItemDec& i) {
            // An item with 100 here and 50 of storage shows 150, yet it sorts before one that
            // shows 120 without storage.
            return valorDeListasDec(i.importeFOB) + valorDeListasDec(i.importeFlete) +
                   valorDeListasDec(i.importeSeguro) + valorDeListasDec(i.importeOGastos);
        };
        return comparaNumeros(clave(a), clave(b));
    }
    case 9:
        return comparaNumeros(valorDeListasDec(a.pesoBruto), valorDeListasDec(b.pesoBruto));
    case 10:
        return comparaNumeros(valorDeListasDec(a.pesoNeto), valorDeListasDec(b.pesoNeto));
    default:
        return 0;
    }
}

namespace {

void alternaOrden(int columna, int& columnToSort, bool& sortOrder) {
    // The comparison needs the previous column, so it must run before the next line overwrites it.
    // A second click on the same column flips the direction; another column starts again at true.
    sortOrder = columna == columnToSort ? !sortOrder : true;
    columnToSort = columna;
}

} // namespace

// False means the click was refused and the sort state is untouched. The caption column cannot be
// sorted, nor can anything while consulta is set.
bool ClicColumnaItems(int columna, bool consulta, int& columnToSort, bool& sortOrder) {
    if (consulta || columna < 1 || columna > 10)
        return false;
    alternaOrden(columna, columnToSort, sortOrder);
    return true;
}

bool ClicColumnaDocumentos(int columna, int& columnToSort, bool& sortOrder) {
    // Here the caption column can be sorted, unlike in the items list; presence and images cannot.
    if (columna < 0 || columna > 2)
        return false;
    alternaOrden(columna, columnToSort, sortOrder);
    return true;
}

// ---- drag and drop ----

QList<int> OrdenTrasSoltar(int cantidad, const QList<int>& movidas, int destino) {
    // One flag per row absorbs repeated rows and drops those out of range, so the result holds
    // each row exactly once.
    QList<bool> mueve(cantidad, false);
    for (int f : movidas)
        if (f >= 0 && f < cantidad)
            mueve[f] = true;
    QList<int> quedan, movidasEnOrden;
    // Walking the rows in order keeps the moved ones in list order, whatever order they were
    // selected in.
    for (int f = 0; f < cantidad; ++f)
        (mueve[f] ? movidasEnOrden : quedan).append(f);

    // The first row at or below the drop point that stays; the moved rows land before it.
    int ancla = -1;
    // A negative destination, or one with only moved rows from there down, leaves no anchor and
    // the moved rows go to the end. With 5 rows, moving 1 and 3 to 3 finds anchor 4 and gives 0,
    // 2, 1, 3, 4: each position holds the old row number.
    if (destino >= 0)
        for (int f = destino; f < cantidad; ++f)
            if (!mueve[f]) {
                ancla = f;
                break;
            }
    const qsizetype donde = ancla < 0 ? quedan.size() : quedan.indexOf(ancla);
    QList<int> orden = quedan.mid(0, donde);
    orden.append(movidasEnOrden);
    orden.append(quedan.mid(donde));
    return orden;
}

// ---- the liquidation item list ----

QList<int> FilasLiquidacionAQuitar(const QStringList& titulosLiquidacion, const QList<qint32>& nrosItem) {
    // Titles are matched as text against the plain digits of the number, so a title "01" does not
    // match item 1. Several rows may share a title and are kept in list order.
    QHash<QString, QList<int>> filasPorTitulo;
    for (int f = 0; f < titulosLiquidacion.size(); ++f)
        filasPorTitulo[titulosLiquidacion.at(f).toUpper()].append(f);
    QHash<QString, int> tomadas;
    QList<int> filas;
    for (qint32 nro : nrosItem) {
        const QString clave = QString::number(nro);
        const auto it = filasPorTitulo.constFind(clave);
        if (it == filasPorTitulo.constEnd())
            continue;
        // The operator inserts 0 the first time. Each repeat of a number then takes the next row
        // with that title, so no row is listed twice: titles 1, 2, 2, 3 and numbers 2, 2, 3 take
        // rows 1, 2 and 3.
        int& siguiente = tomadas[clave];
        if (siguiente < it->size())
            filas.append(it->at(siguiente++));
    }
    // Going from the last row to the first lets the caller remove them one by one without shifting
    // those still to go.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    return filas;
}

// ---- the base model ----

TModeloListaDec::TModeloListaDec(QList<TColumnaLista> columnas, QObject* parent)
    : QAbstractTableModel(parent), m_columnas(std::move(columnas)) {}

int TModeloListaDec::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : cuenta();
}

int TModeloListaDec::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columnas.size());
}

QVariant TModeloListaDec::data(const QModelIndex& index, int role) const {
    // The Texto overrides read their lists without checking the row, so the bounds are enforced
    // here.
    if (!index.isValid() || index.row() >= cuenta() || index.column() >= m_columnas.size())
        return {};
    if (role == Qt::DisplayRole)
        return Texto(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columnas.at(index.column()).Alineacion);
    return {};
}

QVariant TModeloListaDec::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columnas.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columnas.at(section).Titulo;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columnas.at(section).Alineacion);
    return {};
}

Qt::ItemFlags TModeloListaDec::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TModeloListaDec::LimpiaLista() {
    beginResetModel();
    vacia();
    endResetModel();
}

// Finds the text anywhere in the cell, ignoring case. columna counts sub-texts, so 0 searches
// table column 1. From row 2 of 5, a cyclic search that is not inclusive visits 3, 4, 0 and 1.
int TModeloListaDec::BuscaEnLista(int columna, int inicio, const QString& texto, bool inclusivo, bool ciclico) const {
    const QString buscado = texto.toUpper();
    // An empty text is found nowhere, as the search has nothing to look for.
    if (buscado.isEmpty())
        return -1;
    const int n = cuenta();
    const int col = columna + 1;
    const auto coincide = [&](int fila) { return Texto(fila, col).toUpper().contains(buscado); };
    // The clamp lets a caller pass -1 when no row is selected; the search then starts at row 0.
    for (int f = std::max(inclusivo ? inicio : inicio + 1, 0); f < n; ++f)
        if (coincide(f))
            return f;
    if (ciclico)
        for (int f = 0; f < std::min(inicio, n); ++f)
            if (coincide(f))
                return f;
    return -1;
}

void TModeloListaDec::avisaCambio(int fila, int desde, int hasta) {
    emit dataChanged(index(fila, desde), index(fila, hasta), {Qt::DisplayRole});
}

// ---- items ----

TModeloItems::TModeloItems(QObject* parent) : TModeloRegistros(columnasItems(), parent) {}

QString TModeloItems::Texto(int fila, int columna) const {
    // The caption comes from the parallel list and not from nroItem, so replacing a record does
    // not change the number shown.
    if (columna == 0)
        return QString::number(m_titulos.at(fila));
    // One cell at a time: a view asks for every cell it paints.
    return TextoItem(m_registros.at(fila), columna - 1);
}

// Numbers records and captions from 1 in their present order. It emits nothing, so it must run
// inside a model reset, as OrdenaItems and MueveFilas do.
void TModeloItems::alLlenar() {
    m_titulos.resize(m_registros.size());
    for (int p = 0; p < m_registros.size(); ++p) {
        m_registros[p].nroItem = p + 1;
        m_titulos[p] = p + 1;
    }
}

// quedan holds the old indexes of the rows that stay. They keep their captions, so removing the
// second of 1, 2, 3, 4 leaves 1, 3, 4 until Renumera or ActualizaDatosItems closes the gap.
void TModeloItems::alQuitar(const QList<int>& quedan) {
    QList<qint32> titulos;
    titulos.reserve(quedan.size());
    for (int f : quedan)
        titulos.append(m_titulos.at(f));
    m_titulos = std::move(titulos);
}

void TModeloItems::LlenaItems(QList<TItemDec> items) {
    Llena(std::move(items));
}

int TModeloItems::AgregaItemDec(TItemDec item, int posicion) {
    // A position out of range appends the item. Only the new row gets a number: inserted at 1
    // among three rows, the captions read 1, 2, 2, 3 until the list is renumbered.
    const int fila = posicion < 0 || posicion > m_registros.size() ? static_cast<int>(m_registros.size()) : posicion;
    item.nroItem = fila + 1;
    beginInsertRows(QModelIndex(), fila, fila);
    m_registros.insert(fila, std::move(item));
    m_titulos.insert(fila, fila + 1);
    endInsertRows();
    return fila;
}

// The row must exist, as it is not checked. Column 0 is left out of the notice because the caption
// does not change.
void TModeloItems::ActualizaFilaItem(int fila, TItemDec item) {
    m_registros[fila] = std::move(item);
    avisaCambio(fila, 1, columnCount() - 1);
}

// No column shows the liquidation, so the views need no notice.
void TModeloItems::AsignaLiquidacion(int fila, std::optional<TLiqItemDec> liquidacion) {
    m_registros[fila].Liquidacion = std::move(liquidacion);
}

void TModeloItems::ActualizaFilasItems() {
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void TModeloItems::Renumera() {
    for (int p = 0; p < m_registros.size(); ++p) {
        m_registros[p].nroItem = p + 1;
        m_titulos[p] = p + 1;
    }
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

TTotalesItems TModeloItems::ActualizaDatosItems() {
    // The qualified name is needed: inside the class, the plain one would find this method instead
    // of the free function.
    const TTotalesItems totales = declaraciones::ActualizaDatosItems(m_registros);
    for (int p = 0; p < m_titulos.size(); ++p)
        m_titulos[p] = p + 1;
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
    return totales;
}

void TModeloItems::OrdenaItems(int columna, bool ascendente) {
    beginResetModel();
    // Descending order reverses the test and not the result, so equal items keep their relative
    // order both ways.
    std::stable_sort(m_registros.begin(), m_registros.end(), [&](const TItemDec& a, const TItemDec& b) {
        const int r = ComparaItems(a, b, columna);
        return ascendente ? r < 0 : r > 0;
    });
    // The items are renumbered in the new order, so a sort also changes nroItem and the earlier
    // numbering is lost.
    alLlenar();
    endResetModel();
}

// Returns where the moved rows ended up, so that the caller can select them again after the reset.
// With 5 rows, moving 1 and 3 to 3 returns 2 and 3.
QList<int> TModeloItems::MueveFilas(const QList<int>& movidas, int destino) {
    const QList<int> orden = OrdenTrasSoltar(static_cast<int>(m_registros.size()), movidas, destino);
    QList<bool> mueve(m_registros.size(), false);
    for (int f : movidas)
        if (f >= 0 && f < m_registros.size())
            mueve[f] = true;
    beginResetModel();
    QList<TItemDec> nuevos;
    nuevos.reserve(m_registros.size());
    QList<int> posiciones;
    for (int p = 0; p < orden.size(); ++p) {
        // Moving the record out is valid because each old row appears once in the order.
        nuevos.append(std::move(m_registros[orden.at(p)]));
        if (mueve[orden.at(p)])
            posiciones.append(p);
    }
    m_registros = std::move(nuevos);
    alLlenar();
    endResetModel();
    return posiciones;
}

void TModeloItems::ActualizaTipoCambioItems(double tipoCambio) {
    for (TItemDec& item : m_registros)
        ActualizaTipoCambioItem(item, tipoCambio);
    // One notice for the whole block, after all the records have changed.
    ActualizaFilasItems();
}

Qt::ItemFlags TModeloItems::flags(const QModelIndex& index) const {
    // The invalid index stands for the empty area around the rows; accepting drops there lets the
    // user drop at the end of the list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return TModeloListaDec::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TModeloItems::mimeTypes() const {
    return {kMimeItems};
}

QMimeData* TModeloItems::mimeData(const QModelIndexList& indexes) const {
    QList<int> filas;
    // The view passes one index per selected cell, so a selected row comes several times and must
    // be kept once.
    for (const QModelIndex& i : indexes)
        if (i.isValid() && !filas.contains(i.row()))
            filas.append(i.row());
    QStringList textos;
    for (int f : filas)
        textos.append(QString::number(f));
    // The caller takes ownership, as Qt expects of mimeData.
    auto* datos = new QMimeData;
    datos->setData(kMimeItems, textos.join(QLatin1Char(',')).toLatin1());
    return datos;
}

Qt::DropActions TModeloItems::supportedDropActions() const {
    return Qt::MoveAction;
}

Qt::DropActions TModeloItems::supportedDragActions() const {
    return Qt::MoveAction;
}

bool TModeloItems::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent) const {
    Q_UNUSED(action)
    Q_UNUSED(row)
    Q_UNUSED(column)
    Q_UNUSED(parent)
    return data && data->hasFormat(kMimeItems);
}

bool TModeloItems::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Between rows Qt gives the row; on a row it gives -1 and that row as parent; on the empty
    // area neither. The last case, and a drop below the last row, become -1, which OrdenTrasSoltar
    // reads as the end.
    int destino = row >= 0 ? row : (parent.isValid() ? parent.row() : -1);
    if (destino >= rowCount())
        destino = -1;
    emit ItemsSoltados(destino);
    // The editor moves the rows itself; the view must not remove the dragged ones.
    return false;
}

// ---- package lines ----

TModeloBultos::TModeloBultos(QObject* parent) : TModeloRegistros(columnasBultos(), parent) {}

QString TModeloBultos::Texto(int fila, int columna) const {
    const TLineaBultoDec& linea = m_registros.at(fila);
    return textoColumna(TextoNroLinea(linea.nroLinea), TextosLineaBulto(linea), columna);
}

void TModeloBultos::RenumeraBultos() {
    // The caption is built from nroLinea itself, so there is no separate list to keep in step as
    // in the items model.
    for (int p = 0; p < m_registros.size(); ++p)
        m_registros[p].nroLinea = p + 1;
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

// ---- documents ----

TModeloDocumentos::TModeloDocumentos(QObject* parent) : TModeloRegistros(columnasDocumentos(), parent) {}

void TModeloDocumentos::SetDescripciones(TDescripcionesListas descripciones) {
    m_descripciones = std::move(descripciones);
    // Only the description column depends on the tables.
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1), {Qt::DisplayRole});
}

QString TModeloDocumentos::Texto(int fila, int columna) const {
    const TDocumento& documento = m_registros.at(fila);
    return textoColumna(documento.codDocumento, TextosDocumento(documento, m_descripciones), columna);
}

void TModeloDocumentos::OrdenaDocumentos(int columna, bool ascendente) {
    if (columna < 0 || columna > 2)
        return;
    // The keys once per row, not once per comparison.
    QList<int> orden(m_registros.size());
    // The keys are taken before any record is moved. Column 1 sorts by the description shown, so
    // codes not in the catalog group together under the same text.
    QStringList claves;
    claves.reserve(m_registros.size());
    for (int f = 0; f < m_registros.size(); ++f) {
        orden[f] = f;
        claves.append(Texto(f, columna));
    }
    // Row numbers are sorted instead of records, and the model stays unchanged until the reset
    // begins below.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const int r = comparaTextos(claves.at(a), claves.at(b));
        return ascendente ? r < 0 : r > 0;
    });
    beginResetModel();
    QList<TDocumento> nuevos;
    nuevos.reserve(m_registros.size());
    for (int f : orden)
        nuevos.append(std::move(m_registros[f]));
    m_registros = std::move(nuevos);
    endResetModel();
}

// ---- complementary data ----

TModeloInfoComp::TModeloInfoComp(QObject* parent) : TModeloRegistros(columnasInfoComp(), parent) {}

void TModeloInfoComp::SetDescripciones(TDescripcionesListas descripciones) {
    // The tables replace the previous ones as a whole, so until this is called each code is looked
    // up in whatever m_descripciones started with.
    m_descripciones = std::move(descripciones);
    if (!m_registros.isEmpty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1), {Qt::DisplayRole});
}

QString TModeloInfoComp::Texto(int fila, int columna) const {
    const TInfoComp& info = m_registros.at(fila);
    return textoColumna(info.codDatoComp, TextosInfoComp(info, m_descripciones), columna);
}

// ---- transport means ----

TModeloMediosTrans::TModeloMediosTrans(QObject* parent) : TModeloRegistros(columnasMediosTrans(), parent) {}

QString TModeloMediosTrans::Texto(int fila, int columna) const {
    const TItemMedioTransporte& medio = m_registros.at(fila);
    // The plate is the caption; the remaining texts must keep the order of columnasMediosTrans.
    return textoColumna(medio.matriculaTransporte, TextosMedioTrans(medio), columna);
}

} // namespace qbx::declaraciones
