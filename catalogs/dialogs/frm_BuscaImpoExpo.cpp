/*
 * Lets the user pick a client, or find a company in the register table SOC and turn it into a
 * client. The free functions in qbx::clientes hold the rules and queries, and the dialog shows
 * their results on two tabs: the client list, loaded from FAlmacen at construction, and the
 * register search. Both lists keep the address out of sight in an item role and share one sort
 * state. A double-click on a client accepts the dialog; on a register row it opens the client
 * editor, or accepts when the client tab is hidden. The RUC, REG and Nombre getters read the
 * selection of the current tab.
 */
#include "frm_BuscaImpoExpo.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_EzInput.h"
#include "frm_Importador.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qbx::clientes {

namespace {

const QString kClaseIMEX = QStringLiteral("IMEX");

// Runs a search of the register in the catalog's transaction, beginning one only when none is open
// and ending only the one it began.
QList<TFilaSociedad> consultaSociedades(TdmReferencias& Referencias, const QString& sql, const QVariantList& valores,
                                        int limite) {
    QList<TFilaSociedad> filas;
    QString error;
    {
        // The block closes the query and then the transaction, in reverse order of declaration,
        // before the error is logged and thrown.
        CatalogReadTransaction t(Referencias);
        CatalogQuery q = Referencias.CreateQuery(sql);
        // Values are bound by position, so the list must hold one value per placeholder, in the
        // order of the SQL text.
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores.at(i));
        if (q.exec()) {
            while (q.next()) {
                // The columns are read by index: a SELECT passed in has to give number, name and
                // address in that order.
                filas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
                // A limit of 0 reads to the end of the result.
                if (limite > 0 && filas.size() > limite)
                    break;
            }
        } else {
            error = q.lastError().text();
        }
    }
    // The message was copied out of the query, which no longer exists here. The search slots catch
    // the exception and show its text.
    if (!error.isEmpty()) {
        qbx::platform::logError("TfrmBuscaImpoExpo", "BuscaSociedades", error);
        throw qbx::Error(error);
    }
    return filas;
}

} // namespace

bool HabilitaBuscarNombre(const QString& Nombre) {
    // Outer blanks do not count: " AB " has 2 characters and keeps the button off, "ABC" turns it
    // on.
    return Nombre.trimmed().length() >= 3;
}

bool HabilitaBuscarRTN(const QString& Rtn) {
    return !Rtn.trimmed().isEmpty();
}

bool HabilitaReplicarRTN(const QString& Rtn) {
    // A download needs the complete number, so 13 characters are not enough, whereas the search
    // above accepts a beginning.
    return Rtn.trimmed().length() == 14;
}

// Prepares the stored clients for display: rows with a blank RTN are dropped, blank names are
// looked up by RTN, and the order is kept.
QList<TFilaCliente> FilasListaClientes(const QList<TFilaCliente>& Filas, TdmReferencias& Referencias) {
    QList<TFilaCliente> visibles;
    // Taken by value because the name may be filled in below, and the caller's list must stay
    // unchanged.
    for (TFilaCliente fila : Filas) {
        if (fila.RTN.trimmed().isEmpty())
            continue;
        if (fila.Nombre.trimmed().isEmpty())
            fila.Nombre = Referencias.BuscaDescExportador(fila.RTN, kClaseIMEX);
        visibles.append(fila);
    }
    return visibles;
}

// Three-way comparison behind the column sort: -1, 0 or 1. It folds the letters a to z to capitals
// and compares code units without regard to locale, so "ana" equals "ANA", "Ñ" (209) comes after
// "Z" (90), and numbers sort as text, "10" before "9".
int ComparaTextos(const QString& a, const QString& b) {
    const auto pliega = [](QChar c) {
        const char16_t u = c.unicode();
        // Small letters lie 32 above their capitals: b is 98 and becomes 66. Accented letters and
        // ñ pass unchanged, so "ñ" and "Ñ" differ.
        return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = pliega(a.at(i));
        const char16_t y = pliega(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: "ANA" before "ANABEL".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Finds the next name containing the text, going round past the end of the list. Returns its row,
// or -1. An empty text is contained in any name, so it simply moves on to the next row.
int BuscaSiguienteNombre(const QStringList& Nombres, int Seleccionado, const QString& Texto) {
    const int total = int(Nombres.size());
    if (total == 0)
        return -1;
    // With no selection every row is tested, from the first one.
    const int inicio = Seleccionado < 0 ? 0 : Seleccionado + 1;
    // With a selection the selected row itself is left out. For 5 rows with row 3 selected the
    // start is 4 and the rows tested are 4, 0, 1 and 2; a single selected row gives no test and
    // -1.
    const int pruebas = Seleccionado < 0 ? total : total - 1;
    for (int k = 0; k < pruebas; ++k) {
        // The remainder also covers a selection on the last row, where the start equals the total:
        // 5 % 5 is row 0.
        const int fila = (inicio + k) % total;
        if (Nombres.at(fila).contains(Texto, Qt::CaseInsensitive))
            return fila;
    }
    return -1;
}

// Searches for names that contain all the words, in whatever order. No usable word gives nullopt,
// which differs from an empty list: no query was run, and the caller keeps the rows on screen.
std::optional<QList<TFilaSociedad>> BuscaSociedadesPorNombre(TdmReferencias& Referencias, const QString& Texto) {
    const QStringList palabras = TdmReferencias::GeneraPalabras(Texto, false, false);
    if (palabras.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT NSOCIMM, LSOCNOM, LSOCADR FROM SOC WHERE ");
    QVariantList valores;
    for (int i = 0; i < palabras.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(" AND ");
        // Two words give "LSOCNOM LIKE ? AND LSOCNOM LIKE ?" with two values. The words travel as
        // bound values, so a quote in a name cannot break the statement.
        sql += QStringLiteral("LSOCNOM LIKE ?");
        valores << QVariant(QLatin1Char('%') + palabras.at(i) + QLatin1Char('%'));
    }
    // The 0 asks for all matches, unlike the search by RTN.
    return consultaSociedades(Referencias, sql, valores, 0);
}

QList<TFilaSociedad> BuscaSociedadesPorRTN(TdmReferencias& Referencias, const QString& Rtn) {
    // From 14 characters on the number counts as complete and is matched exactly. A shorter one is
    // taken as a beginning: "0801" is searched as "0801%".
    const bool completo = Rtn.length() > 13;
    const QString sql = completo ? QStringLiteral("SELECT NSOCIMM, LSOCNOM, LSOCADR FROM SOC WHERE NSOCIMM = ?")
                                 : QStringLiteral("SELECT NSOCIMM, LSOCNOM, LSOCADR FROM SOC WHERE NSOCIMM LIKE ?");
    return consultaSociedades(Referencias, sql, {completo ? Rtn : Rtn + QLatin1Char('%')}, kMaxFilasPorRTN);
}

} // namespace qbx::clientes

namespace {

constexpr const char* kClaseImpoExpo = "TfrmBuscaImpoExpo";
// Holds the address with column 0 of both lists, which have no column for it. lvNombresDblClick
// reads it back to fill the editor.
constexpr int kRolDireccion = Qt::UserRole;

// The hourglass while the register is searched, restored however the search ends.
class CursorEsperaRegistro {
public:
    // Pushes onto the override cursor stack, so it must be paired with the one restore in the
    // destructor; a copy would restore twice.
    CursorEsperaRegistro() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEsperaRegistro() { QGuiApplication::restoreOverrideCursor(); }
    CursorEsperaRegistro(const CursorEsperaRegistro&) = delete;
    CursorEsperaRegistro& operator=(const CursorEsperaRegistro&) = delete;
};

// Shared set-up of both lists. Widths are matched to columns by position.
QTreeWidget* creaLista(QWidget* padre, const QStringList& columnas, const QList<int>& anchos, const QString& hint) {
    auto* lista = new QTreeWidget(padre);
    lista->setColumnCount(int(columnas.size()));
    lista->setHeaderLabels(columnas);
    for (int i = 0; i < anchos.size(); ++i)
        lista->setColumnWidth(i, anchos.at(i));
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setAlternatingRowColors(true);
    lista->setAllColumnsShowFocus(true);
    // Qt's own sorting stays off because it would use another order than ComparaTextos and would
    // move a client just added at the top.
    lista->setSortingEnabled(false);
    // The header of a tree view emits sectionClicked only when its sections are clickable, and
    // columnaClick depends on that signal.
    lista->header()->setSectionsClickable(true);
    lista->setToolTip(hint);
    return lista;
}

// With an empty text the button shows just its icon, and the tooltip is then what tells the user
// its purpose.
QToolButton* botonHerramienta(QWidget* padre, const QString& texto, QStyle::StandardPixmap icono, const QString& hint) {
    auto* b = new QToolButton(padre);
    b->setIcon(padre->style()->standardIcon(icono));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (!texto.isEmpty()) {
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

// Goes by the selection and not by the current item, because a row can be current without being
// selected. Callers must handle the null result.
QTreeWidgetItem* seleccionado(const QTreeWidget* lista) {
    const QList<QTreeWidgetItem*> items = lista->selectedItems();
    return items.isEmpty() ? nullptr : items.constFirst();
}

// Makes the item current and selected and brings it into view. The item must already belong to the
// list and must not be null.
void seleccionaYMuestra(QTreeWidget* lista, QTreeWidgetItem* item) {
    lista->clearSelection();
    lista->setCurrentItem(item);
    item->setSelected(true);
    lista->scrollToItem(item);
}

} // namespace

// The widgets have to exist before the clients are loaded, since cargaClientes writes straight
// into lvImportadores.
TfrmBuscaImpoExpo::TfrmBuscaImpoExpo(QWidget* AOwner, IAlmacenClientes& Almacen, TdmReferencias& Referencias,
                                     IReplicaTablas& Replica)
    : QDialog(AOwner), FAlmacen(Almacen), FReferencias(Referencias), FReplica(Replica) {
    QBX_TRACE(kClaseImpoExpo, "Create");
    construye();
    cargaClientes();
}

void TfrmBuscaImpoExpo::construye() {
    setWindowTitle(QStringLiteral("Búsqueda de RTN"));
    // Created before the pages, which take it as their parent.
    pcPaginas = new QTabWidget(this);
    tabClientes = construyeClientes();
    tabRTNS = construyeBuscaRTN();
    pcPaginas->addTab(tabClientes, QStringLiteral("Clientes"));
    pcPaginas->addTab(tabRTNS, QStringLiteral("Buscar RTN"));
    pcPaginas->setCurrentWidget(tabClientes);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(pcPaginas);
    resize(760, 480);
    qbx::dialogos::AplicaAspecto(this, false);
}

QWidget* TfrmBuscaImpoExpo::construyeClientes() {
    auto* pagina = new QWidget(pcPaginas);
    btnBuscar = botonHerramienta(pagina, QStringLiteral("Buscar"), QStyle::SP_FileDialogContentsView,
                                 QStringLiteral("Buscar Cliente"));
    btnModificar = botonHerramienta(pagina, QString(), QStyle::SP_FileDialogDetailedView,
                                    QStringLiteral("Modificar/Consultar datos del cliente"));
    // Editing and deleting need a selected row, so both buttons wait for the selection handler
    // below.
    btnModificar->setEnabled(false);
    btnAgregar = botonHerramienta(pagina, QString(), QStyle::SP_FileIcon, QStringLiteral("Agregar cliente"));
    btnEliminar = botonHerramienta(pagina, QString(), QStyle::SP_TrashIcon, QStringLiteral("Eliminar cliente"));
    btnEliminar->setEnabled(false);
    btnReplicar = botonHerramienta(pagina, QString(), QStyle::SP_BrowserReload, QStringLiteral("replicar RTN"));
    // Hidden here; btnReplicarRTN on the other tab runs the same slot.
    btnReplicar->hide();
    auto* barra = new QHBoxLayout;
    for (QToolButton* b : {btnBuscar, btnModificar, btnAgregar, btnEliminar, btnReplicar})
        barra->addWidget(b);
    barra->addStretch();

    lvImportadores =
        creaLista(pagina, {QStringLiteral("RTN"), QStringLiteral("Nro. Registro"), QStringLiteral("Nombre")},
                  {110, 110, 500}, QStringLiteral("Doble clic para seleccionar"));
    lblPieClientes = new QLabel(
        QStringLiteral("Seleccione un cliente de la lista para editar o doble clic para seleccionarlo."), pagina);
    auto* btnCerrar = new QPushButton(QStringLiteral("Cerrar"), pagina);
    // Keeps Return from closing the dialog through a default button.
    btnCerrar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblPieClientes, 1);
    pie->addWidget(btnCerrar);

    auto* capa = new QVBoxLayout(pagina);
    capa->addLayout(barra);
    capa->addWidget(lvImportadores, 1);
    capa->addLayout(pie);

    connect(btnBuscar, &QToolButton::clicked, this, &TfrmBuscaImpoExpo::btnBuscarClick);
    connect(btnModificar, &QToolButton::clicked, this, &TfrmBuscaImpoExpo::btnModificarClick);
    connect(btnAgregar, &QToolButton::clicked, this, &TfrmBuscaImpoExpo::btnAgregarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmBuscaImpoExpo::btnEliminarClick);
    connect(btnReplicar, &QToolButton::clicked, this, &TfrmBuscaImpoExpo::btnReplicarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // This handler only enables. btnEliminarClick turns the buttons off itself after it removes a
    // row.
    connect(lvImportadores, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (seleccionado(lvImportadores)) {
            btnModificar->setEnabled(true);
            btnEliminar->setEnabled(true);
        }
    });
    connect(lvImportadores, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The getters read the selection, so a double-click on an unselected row must not accept
        // the dialog.
        if (item && item->isSelected())
            accept();
    });
    // The list is passed along because one slot sorts both lists.
    connect(lvImportadores->header(), &QHeaderView::sectionClicked, this,
            [this](int columna) { columnaClick(lvImportadores, columna); });
    return pagina;
}

// Builds the register page. Its buttons start disabled and follow the text of the two edits.
QWidget* TfrmBuscaImpoExpo::construyeBuscaRTN() {
    auto* pagina = new QWidget(pcPaginas);

    auto* grupoNombre = new QGroupBox(QStringLiteral("Por Nombre"), pagina);
    edNombre = new QLineEdit(grupoNombre);
    edNombre->setMaxLength(90);
    edNombre->setValidator(qbx::dialogos::CreaValidadorMayusculas(edNombre));
    btnBuscarNom = new QPushButton(QStringLiteral("Buscar"), grupoNombre);
    btnBuscarNom->setEnabled(false);
    auto* capaNombre = new QHBoxLayout(grupoNombre);
    capaNombre->addWidget(new QLabel(QStringLiteral("Nombre a buscar:"), grupoNombre));
    capaNombre->addWidget(edNombre, 1);
    capaNombre->addWidget(btnBuscarNom);

    auto* grupoRTN = new QGroupBox(QStringLiteral("Por RTN"), pagina);
    edRUC = new QLineEdit(grupoRTN);
    // The same 14 characters that HabilitaReplicarRTN requires and that make BuscaSociedadesPorRTN
    // search for an exact match.
    edRUC->setMaxLength(14);
    edRUC->setValidator(qbx::dialogos::CreaValidadorMayusculas(edRUC));
    btnBuscarRUC = new QPushButton(QStringLiteral("Buscar"), grupoRTN);
    btnBuscarRUC->setEnabled(false);
    btnReplicarRTN = new QPushButton(QStringLiteral("Buscar DUXEL"), grupoRTN);
    btnReplicarRTN->setEnabled(false);
    auto* capaRTN = new QHBoxLayout(grupoRTN);
    capaRTN->addWidget(new QLabel(QStringLiteral("RTN a buscar:"), grupoRTN));
    capaRTN->addWidget(edRUC, 1);
    capaRTN->addWidget(btnBuscarRUC);
    capaRTN->addWidget(btnReplicarRTN);

    lvNombres = creaLista(pagina, {QStringLiteral("RTN"), QStringLiteral("Nombre")}, {110, 500},
                          QStringLiteral("Doble click para agregar RTN a lista de clientes"));
    lblPieRTNS = new QLabel(QStringLiteral("Doble clic en RTN seleccionado para agregar a lista de clientes"), pagina);
    auto* btnCerrar = new QPushButton(QStringLiteral("Cerrar"), pagina);
    btnCerrar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblPieRTNS, 1);
    pie->addWidget(btnCerrar);

    auto* capa = new QVBoxLayout(pagina);
    capa->addWidget(grupoNombre);
    capa->addWidget(grupoRTN);
    capa->addWidget(lvNombres, 1);
    capa->addLayout(pie);

    connect(edNombre, &QLineEdit::textChanged, this, &TfrmBuscaImpoExpo::edNombreChange);
    // Also fires when code sets the text, so a number put in before the dialog is shown enables
    // the buttons.
    connect(edRUC, &QLineEdit::textChanged, this, &TfrmBuscaImpoExpo::edRUCChange);
    connect(btnBuscarNom, &QPushButton::clicked, this, &TfrmBuscaImpoExpo::btnBuscarNomClick);
    connect(btnBuscarRUC, &QPushButton::clicked, this, &TfrmBuscaImpoExpo::btnBuscarRUCClick);
    connect(btnReplicarRTN, &QPushButton::clicked, this, &TfrmBuscaImpoExpo::btnReplicarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvNombres, &QTreeWidget::itemDoubleClicked, this, &TfrmBuscaImpoExpo::lvNombresDblClick);
    connect(lvNombres->header(), &QHeaderView::sectionClicked, this,
            [this](int columna) { columnaClick(lvNombres, columna); });
    return pagina;
}

// Reloads the client list from the store. If reading fails the message is shown and the list ends
// up empty, because filas was not filled.
void TfrmBuscaImpoExpo::cargaClientes() {
    QBX_TRACE(kClaseImpoExpo, "CargaClientes");
    QList<TFilaCliente> filas;
    try {
        filas = qbx::clientes::FilasListaClientes(FAlmacen.ListaClientes(), FReferencias);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    }
    lvImportadores->clear();
    for (const TFilaCliente& f : filas) {
        // Passing the list as parent appends the item and hands over its ownership.
        auto* item = new QTreeWidgetItem(lvImportadores, {f.RTN, f.NumRegistro, f.Nombre});
        item->setData(0, kRolDireccion, f.Direccion);
    }
    // The list starts ordered by name, column 2, ascending. These fields must be set before ordena
    // reads them.
    FColumnaOrden = 2;
    FAscendente = true;
    ordena(lvImportadores);
    FUltimaBusqueda.clear();
}

// Sorts by taking all the rows out, ordering the pointers and putting the same items back, so the
// addresses stored with them survive. Taking rows out loses the current item and the selection,
// which are therefore noted first.
void TfrmBuscaImpoExpo::ordena(QTreeWidget* lista) {
    QTreeWidgetItem* actual = lista->currentItem();
    const QList<QTreeWidgetItem*> seleccion = lista->selectedItems();
    QList<QTreeWidgetItem*> items;
    while (lista->topLevelItemCount() > 0)
        items.append(lista->takeTopLevelItem(0));
    const int columna = FColumnaOrden;
    const bool ascendente = FAscendente;
    // Equal texts keep their earlier order in both directions: descending tests for c > 0 instead
    // of negating the ascending test, which would make equal rows precede each other and break the
    // ordering the sort requires.
    std::stable_sort(items.begin(), items.end(), [columna, ascendente](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = qbx::clientes::ComparaTextos(a->text(columna), b->text(columna));
        return ascendente ? c < 0 : c > 0;
    });
    lista->addTopLevelItems(items);
    if (actual)
        lista->setCurrentItem(actual);
    // Done after setCurrentItem, since that call can change the selection too.
    for (QTreeWidgetItem* item : seleccion)
        item->setSelected(true);
}

// The direction turns round with each click, whichever column or list is clicked. After loading,
// which sorts ascending, a first click on the RTN column sorts descending and a second one
// ascending.
void TfrmBuscaImpoExpo::columnaClick(QTreeWidget* lista, int columna) {
    FColumnaOrden = columna;
    FAscendente = !FAscendente;
    ordena(lista);
}

// When edRUC already holds a number as the dialog appears, the first client containing it is
// selected. Nothing happens if the edit is blank, the client tab is hidden or the list is empty.
void TfrmBuscaImpoExpo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString rtn = edRUC->text().trimmed();
    if (rtn.isEmpty() || !pcPaginas->isTabVisible(pcPaginas->indexOf(tabClientes)) ||
        lvImportadores->topLevelItemCount() == 0)
        return;
    for (int i = 0; i < lvImportadores->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvImportadores->topLevelItem(i);
        // The number may match anywhere in the RTN, and the first hit in the present order of the
        // list wins.
        if (item->text(0).contains(rtn, Qt::CaseInsensitive)) {
            seleccionaYMuestra(lvImportadores, item);
            lvImportadores->setFocus();
            return;
        }
    }
}

// Turns the dialog into a plain picker of register rows. The hidden client tab is itself the mode
// flag: showEvent and lvNombresDblClick test it, so hiding that tab for another reason would
// change what a double-click does.
void TfrmBuscaImpoExpo::SetListaSoloRTN() {
    pcPaginas->setTabVisible(pcPaginas->indexOf(tabRTNS), true);
    pcPaginas->setTabVisible(pcPaginas->indexOf(tabClientes), false);
    pcPaginas->setCurrentWidget(tabRTNS);
    lblPieRTNS->setText(QStringLiteral("Doble clic para seleccionar RTN"));
    lvNombres->setToolTip(QStringLiteral("Doble clic para seleccionar RTN"));
}

// Reads from the list of the tab in front, so switching tabs changes the answer. Empty when that
// list has no selection.
QString TfrmBuscaImpoExpo::RUCSeleccionado() const {
    const QTreeWidgetItem* item = seleccionado(pcPaginas->currentWidget() == tabClientes ? lvImportadores : lvNombres);
    return item ? item->text(0) : QString();
}

QString TfrmBuscaImpoExpo::REGSeleccionado() const {
    // The register list has no registration number, so the answer there is empty.
    if (pcPaginas->currentWidget() != tabClientes)
        return QString();
    const QTreeWidgetItem* item = seleccionado(lvImportadores);
    return item ? item->text(1) : QString();
}

QString TfrmBuscaImpoExpo::NombreSeleccionado() const {
    const bool clientes = pcPaginas->currentWidget() == tabClientes;
    const QTreeWidgetItem* item = seleccionado(clientes ? lvImportadores : lvNombres);
    // The name is in column 2 of the client list but in column 1 of the register list.
    return item ? item->text(clientes ? 2 : 1) : QString();
}

// Puts a new client in row 0, whatever the sort order, and selects it, so the getters return it
// while the client tab is in front. It moves to its ordered place at the next header click. The
// list owns the returned item.
QTreeWidgetItem* TfrmBuscaImpoExpo::agregaClienteArriba(const QString& rtn, const QString& registro,
                                                        const QString& nombre, const QString& direccion) {
    auto* item = new QTreeWidgetItem({rtn, registro, nombre});
    item->setData(0, kRolDireccion, direccion);
    lvImportadores->insertTopLevelItem(0, item);
    seleccionaYMuestra(lvImportadores, item);
    return item;
}

// ---- client list ---------------------------------------------------------------------------------

void TfrmBuscaImpoExpo::btnBuscarClick() {
    QBX_TRACE(kClaseImpoExpo, "btnBuscarClick");
    TfrmEzInputStr entrada(this);
    entrada.setWindowTitle(QStringLiteral("Digite el nombre o parte del nombre del cliente a buscar"));
    entrada.lblValueName->setText(QStringLiteral("Nombre cliente"));
    entrada.edStr->setMaxLength(50);
    // Offering the last text again lets the user step through the matches by confirming
    // repeatedly, because the search starts after the selected row.
    entrada.edStr->setText(FUltimaBusqueda);
    if (entrada.exec() != QDialog::Accepted)
        return;
    FUltimaBusqueda = entrada.Valor();
    QStringList nombres;
    for (int i = 0; i < lvImportadores->topLevelItemCount(); ++i)
        nombres << lvImportadores->topLevelItem(i)->text(2);
    QTreeWidgetItem* actual = seleccionado(lvImportadores);
    // A row number of -1 tells the search that nothing is selected. The names are collected in
    // list order, so the row returned can be used directly as an index.
    const int fila = qbx::clientes::BuscaSiguienteNombre(
        nombres, actual ? lvImportadores->indexOfTopLevelItem(actual) : -1, FUltimaBusqueda);
    if (fila < 0) {
        qbx::MuestraError(QStringLiteral("No se encontró ningún cliente."), qbx::kTituloError.toString(), this);
        return;
    }
    seleccionaYMuestra(lvImportadores, lvImportadores->topLevelItem(fila));
}

// Opens the editor on the selected client and, once accepted, copies its fields into the row. The
// row keeps its place even if the name changed.
void TfrmBuscaImpoExpo::btnModificarClick() {
    QBX_TRACE(kClaseImpoExpo, "btnModificarClick");
    QTreeWidgetItem* item = seleccionado(lvImportadores);
    if (!item)
        return;
    TfrmImportador editor(this, item->text(0), FAlmacen, FReferencias);
    if (editor.exec() != QDialog::Accepted)
        return;
    item->setText(0, editor.edRTN->text());
    item->setText(1, editor.edRegistroImportador->text());
    item->setText(2, editor.edNombre->text());
    item->setData(0, kRolDireccion, editor.edDireccion->text());
}

void TfrmBuscaImpoExpo::btnAgregarClick() {
    QBX_TRACE(kClaseImpoExpo, "btnAgregarClick");
    // An empty RTN opens the editor without an existing client, whereas btnModificarClick passes
    // the number of the selected one.
    TfrmImportador editor(this, QString(), FAlmacen, FReferencias);
    // What was typed in the register search serves as a proposal for both numbers; it may be
    // empty.
    editor.edRTN->setText(edRUC->text());
    editor.edRegistroImportador->setText(edRUC->text());
    if (editor.exec() != QDialog::Accepted)
        return;
    agregaClienteArriba(editor.edRTN->text(), editor.edRegistroImportador->text(), editor.edNombre->text(),
                        editor.edDireccion->text());
}

void TfrmBuscaImpoExpo::btnEliminarClick() {
    QBX_TRACE(kClaseImpoExpo, "btnEliminarClick");
    QTreeWidgetItem* item = seleccionado(lvImportadores);
    if (!item)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de eliminar cliente?"), qbx::kTituloConfirmar.toString(), this))
        return;
    // The row goes only after the store reports success, so the list does not lose a client that
    // is still stored.
    if (!FAlmacen.EliminaImportador(item->text(0)))
        return;
    // Deleting a tree item also takes it out of its list.
    delete item;
    // Must follow the deletion: the selection handler never turns these off, and they would stay
    // enabled with their client gone.
    btnModificar->setEnabled(false);
    btnEliminar->setEnabled(false);
}

// ---- register search -----------------------------------------------------------------------------

void TfrmBuscaImpoExpo::edNombreChange() {
    btnBuscarNom->setEnabled(qbx::clientes::HabilitaBuscarNombre(edNombre->text()));
}

// The search accepts a beginning of the number while the download wants it complete, so the two
// buttons switch separately.
void TfrmBuscaImpoExpo::edRUCChange() {
    btnBuscarRUC->setEnabled(qbx::clientes::HabilitaBuscarRTN(edRUC->text()));
    btnReplicarRTN->setEnabled(qbx::clientes::HabilitaReplicarRTN(edRUC->text()));
}

// Replaces the rows of the register list. Repainting is held while they are added, and the address
// goes into the hidden role.
void TfrmBuscaImpoExpo::llenaNombres(const QList<qbx::clientes::TFilaSociedad>& filas) {
    lvNombres->setUpdatesEnabled(false);
    lvNombres->clear();
    for (const qbx::clientes::TFilaSociedad& f : filas) {
        auto* item = new QTreeWidgetItem(lvNombres, {f.RTN, f.Nombre});
        item->setData(0, kRolDireccion, f.Direccion);
    }
    lvNombres->setUpdatesEnabled(true);
}

// Last step of both register searches. It looks at the rows in the list, so a search that left
// earlier rows in place just gives them the focus.
void TfrmBuscaImpoExpo::terminaBusqueda() {
    if (lvNombres->topLevelItemCount() == 0)
        qbx::MuestraError(QStringLiteral("No hay registros que cumplan con los criterios"),
                          qbx::kTituloError.toString(), this);
    else
        lvNombres->setFocus();
}

void TfrmBuscaImpoExpo::btnBuscarNomClick() {
    QBX_TRACE(kClaseImpoExpo, "btnBuscarNomClick");
    {
        // The block restores the cursor before terminaBusqueda can open its message.
        const CursorEsperaRegistro espera;
        // Lets pending paint events through before the query blocks the event loop.
        QCoreApplication::processEvents();
        try {
            // Without usable words the optional is empty and the list is not touched; an empty
            // list of matches does clear it.
            if (const auto filas = qbx::clientes::BuscaSociedadesPorNombre(FReferencias, edNombre->text()))
                llenaNombres(*filas);
        } catch (const qbx::Error& e) {
            qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
        }
    }
    terminaBusqueda();
}

// Searches by the number in edRUC. btnReplicarClick calls it too, to show a company it has just
// downloaded.
void TfrmBuscaImpoExpo::btnBuscarRUCClick() {
    QBX_TRACE(kClaseImpoExpo, "btnBuscarRUCClick");
    {
        const CursorEsperaRegistro espera;
        QCoreApplication::processEvents();
        try {
            llenaNombres(qbx::clientes::BuscaSociedadesPorRTN(FReferencias, edRUC->text()));
        } catch (const qbx::Error& e) {
            qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
        }
    }
    terminaBusqueda();
}

// Downloads one company into the register. A number that is already a client is refused before the
// download starts.
void TfrmBuscaImpoExpo::btnReplicarClick() {
    QBX_TRACE(kClaseImpoExpo, "btnReplicarClick");
    const QString rtn = edRUC->text();
    if (FAlmacen.BuscaDatosCliente(rtn)) {
        qbx::MuestraError(QStringLiteral("RTN ya existe en base de clientes."), qbx::kTituloError.toString(), this);
        return;
    }
    TResultadoReplica resultado;
    bool fallo = false;
    // The RTN is not among the arguments of Replica. It stands in this shared filter while the
    // call runs, and dmGlobales may be null.
    if (dmGlobales)
        dmGlobales->Filtro1 = rtn;
    try {
        resultado = FReplica.Replica(this, {QStringLiteral("SOC")},
                                     {QStringLiteral("Exportador/Importador especifico")}, {}, false);
    } catch (const std::exception& e) {
        // Noted instead of returning at once, so that the shared filter below is cleared after a
        // failure too.
        fallo = true;
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    if (dmGlobales)
        dmGlobales->Filtro1.clear();
    // A window that could not run has said why; a cancelled download says nothing.
    if (fallo || resultado.Cancelado)
        return;
    if (resultado.NumRegistros == 0)
        qbx::MuestraError(QStringLiteral("RTN no existe en base de datos DUXEL."), qbx::kTituloError.toString(), this);
    else
        btnBuscarRUCClick();
}

void TfrmBuscaImpoExpo::lvNombresDblClick(QTreeWidgetItem* item) {
    QBX_TRACE(kClaseImpoExpo, "lvNombresDblClick");
    if (!item)
        return;
    // In the picker mode set by SetListaSoloRTN the row is the answer, and RUCSeleccionado reads
    // it from this list.
    if (!pcPaginas->isTabVisible(pcPaginas->indexOf(tabClientes))) {
        accept();
        return;
    }
    const QString rtn = item->text(0);
    // Checked before the editor opens, so the user does not fill in a client that already exists.
    if (FAlmacen.BuscaDatosCliente(rtn)) {
        qbx::Pregunta(QStringLiteral("RTN ya existe en la base de clientes"), qbx::kTituloError.toString(),
                      QMessageBox::Ok, QMessageBox::Question, this);
        return;
    }
    TfrmImportador editor(this, QString(), FAlmacen, FReferencias);
    editor.edRTN->setText(rtn);
    // The number comes from the register and must stay the one checked above; in btnAgregarClick
    // it remains editable.
    editor.edRTN->setReadOnly(true);
    editor.edNombre->setText(item->text(1));
    editor.edDireccion->setText(item->data(0, kRolDireccion).toString());
    editor.edNombre->setFocus();
    if (editor.exec() != QDialog::Accepted)
        return;
    // The client tab comes to the front so that the getters read the new row, which
    // agregaClienteArriba selects. The dialog stays open until that row is double-clicked.
    pcPaginas->setCurrentWidget(tabClientes);
    agregaClienteArriba(editor.edRTN->text(), editor.edRegistroImportador->text(), editor.edNombre->text(),
                        editor.edDireccion->text());
}
