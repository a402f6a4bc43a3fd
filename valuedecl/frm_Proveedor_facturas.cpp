// The supplier editor's invoice list: rows, selection, quick view, the invoice commands and the
// "Asignar" and "Prorratear" menus.

#include "frm_Proveedor.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_EzInput.h"
#include "frm_Factura.h"
#include "qbx_datetime.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_prorrateo.h"
#include "qbx_valoresfactura.h"

#include <QtCore/QDate>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <cmath>

using qbx::decvalor::TCampoItemTexto;
using qbx::decvalor::proveedor::TFilaFactura;

namespace {

// An absent amount counts as 0, so the row totals and the sum that Prorratear proposes can add
// amounts without testing each one first.
double monto(const std::optional<TDouble>& m) {
    return m ? m->Valor : 0.0;
}

// Caption serves as both the menu entry and the dialog label, Maximo caps what can be typed, and
// Recorta makes AsignaTextoItems trim the answer before storing it.
struct TCampoTexto {
    QString Caption;
    int Maximo;
    bool Recorta;
};

// The two-character codes are kept as typed while the longer texts are trimmed: for Marca, " AB "
// becomes "AB" (limit 25), but for Estado "N " stays "N ". A new field needs a case here, one in
// asignaTexto and an entry in the list that creaMenuOpciones walks.
TCampoTexto campoTexto(TCampoItemTexto c) {
    switch (c) {
    case TCampoItemTexto::UnidadMedida:
        return {QStringLiteral("Unidad de Medida(30.1)"), 2, false};
    case TCampoItemTexto::Caracteristicas:
        return {QStringLiteral("Características mercancías(32)"), 50, true};
    case TCampoItemTexto::Marca:
        return {QStringLiteral("Marca(33)"), 25, true};
    case TCampoItemTexto::Modelo:
        return {QStringLiteral("Modelo y/o Estilo(34)"), 25, true};
    case TCampoItemTexto::Estado:
        return {QStringLiteral("Estado mercancías(35)"), 2, false};
    case TCampoItemTexto::Origen:
        return {QStringLiteral("Origen mercancías(36)"), 2, false};
    case TCampoItemTexto::Clasificacion:
        break;
    }
    // Clasificacion breaks out of the switch to reach this return, which also gives the function a
    // result for a value that no case covers.
    return {QStringLiteral("Clasificación Arancelaría(37)"), 16, true};
}

// Overwrites the field whatever it held, an empty text included. With no default branch, a value
// without a case leaves the item unchanged.
void asignaTexto(TItemDecValor& item, TCampoItemTexto c, const QString& texto) {
    switch (c) {
    case TCampoItemTexto::UnidadMedida:
        item.SetuniComercial(texto);
        break;
    case TCampoItemTexto::Caracteristicas:
        item.SetcaracteristicasMercancias(texto);
        break;
    case TCampoItemTexto::Marca:
        item.SetmarcaMercancias(texto);
        break;
    case TCampoItemTexto::Modelo:
        item.SetmodeloMercancias(texto);
        break;
    case TCampoItemTexto::Estado:
        item.SetestadoMercancias(texto);
        break;
    case TCampoItemTexto::Origen:
        item.SetpaisOriMercancias(texto);
        break;
    case TCampoItemTexto::Clasificacion:
        item.SetposArancelaria(texto);
        break;
    }
}

} // namespace

// ---- rows ----

void TfrmProveedor::conectaLista() {
    connect(lvFacturas, &QTreeWidget::itemSelectionChanged, this, &TfrmProveedor::seleccionCambio);
    // The lambda drops the clicked item and column, because ModificarFactura works from the
    // selection and does nothing unless exactly one row is selected.
    connect(lvFacturas, &QTreeWidget::itemDoubleClicked, this, [this] { ModificarFactura(); });
    // Qt emits this signal only while the list's context menu policy is CustomContextMenu. exec
    // blocks until the menu closes, so the chosen command has run by the time deleteLater is
    // reached; without that call, the menus would pile up as children of the form until it is
    // destroyed.
    connect(lvFacturas, &QTreeWidget::customContextMenuRequested, this, [this] {
        QMenu* menu = creaMenuOpciones(true);
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
    connect(btnAgregar, &QToolButton::clicked, this, &TfrmProveedor::AgregarFactura);
    connect(btnDuplicar, &QToolButton::clicked, this, &TfrmProveedor::DuplicarFactura);
    connect(btnBuscar, &QToolButton::clicked, this, &TfrmProveedor::BuscarFactura);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmProveedor::EliminarFactura);
    connect(btnOpciones, &QToolButton::clicked, this, [this] {
        QMenu* menu = creaMenuOpciones(false);
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
    // The list's shortcuts work without its menu open; each follows its button.
    auto atajo = [this](const QKeySequence& teclas, QToolButton* b, void (TfrmProveedor::*accion)()) {
        // WidgetShortcut limits the keys to when the list itself has the focus, so Ctrl+A in a
        // text box of the form still selects its text.
        auto* a = new QAction(lvFacturas);
        a->setShortcut(teclas);
        a->setShortcutContext(Qt::WidgetShortcut);
        // The button is tested when the keys are pressed, not when the action is made, because
        // seleccionCambio switches it on and off as the selection changes.
        connect(a, &QAction::triggered, this, [this, b, accion] {
            if (b->isEnabled())
                (this->*accion)();
        });
        lvFacturas->addAction(a);
    };
    atajo(QKeySequence(Qt::CTRL | Qt::Key_A), btnAgregar, &TfrmProveedor::AgregarFactura);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_D), btnDuplicar, &TfrmProveedor::DuplicarFactura);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_E), btnEliminar, &TfrmProveedor::EliminarFactura);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_S), btnBuscar, &TfrmProveedor::BuscarFactura);
}

// The list takes ownership of the row. The cells are filled from the row's own Factura, the same
// object that facturaDe hands out later, and the row goes to the end, where DuplicarFactura picks
// it up.
void TfrmProveedor::agregaItemFactura(const TFactura& AFactura) {
    auto* fila = new TFilaFactura(AFactura);
    lvFacturas->addTopLevelItem(fila);
    modificaItemFactura(fila, fila->Factura);
}

// The cells are plain texts with no link to the invoice, so this must run again after a change to
// its number, date, item count or amounts. AItem may already show older values; all seven columns
// are rewritten.
void TfrmProveedor::modificaItemFactura(QTreeWidgetItem* AItem, const TFactura& f) {
    const TdmGlobales& g = FModulos.G;
    auto importe = [&g](double v) { return g.FormateaDouble(2, 0, v); };
    AItem->setText(0, f.InfoFact ? f.InfoFact->nroFactura : QString());
    // A missing header gives date 0. Only a date with a whole-day part above 0 is shown: 0.5, a
    // time without a day, floors to 0 and leaves the cell blank.
    const TDateTime fecha = f.InfoFact ? f.InfoFact->fecha : 0;
    AItem->setText(1, std::floor(fecha) > 0 ? g.FormateaFecha(false, fecha) : QString());
    AItem->setText(2, QString::number(f.Items.size()));
    // Without DetValorAdu the three amounts are 0, and within it an absent amount also counts as
    // 0. An invoice of 100 with freight 20 and no insurance shows 100, 20, 0 and a total of 120.
    const double factura = f.DetValorAdu ? monto(f.DetValorAdu->importeFactura) : 0;
    const double flete = f.DetValorAdu ? monto(f.DetValorAdu->importeTransporte) : 0;
    const double seguro = f.DetValorAdu ? monto(f.DetValorAdu->importeSeguro) : 0;
    AItem->setText(3, importe(factura));
    AItem->setText(4, importe(flete));
    AItem->setText(5, importe(seguro));
    AItem->setText(6, importe(factura + flete + seguro));
    for (int c = 3; c <= 6; ++c)
        AItem->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// Repaints the whole list and not just the selection, because a discount in Prorratear sums the
// amounts of unselected invoices again too.
void TfrmProveedor::refrescaFilas() {
    for (int i = 0; i < lvFacturas->topLevelItemCount(); ++i)
        modificaItemFactura(lvFacturas->topLevelItem(i), facturaDe(lvFacturas->topLevelItem(i)));
}

// The cast is unchecked, so top-level items must be TFilaFactura rows, as agregaItemFactura
// creates them. The reference is good only while the row exists.
TFactura& TfrmProveedor::facturaDe(QTreeWidgetItem* AItem) {
    return static_cast<TFilaFactura*>(AItem)->Factura;
}

// The pointers still belong to the list, so a result taken before a deletion must not be used for
// the deleted rows afterwards.
QList<QTreeWidgetItem*> TfrmProveedor::seleccionadas() const {
    // In list order, whatever order the clerk picked them in.
    QList<QTreeWidgetItem*> filas;
    for (int i = 0; i < lvFacturas->topLevelItemCount(); ++i)
        if (lvFacturas->topLevelItem(i)->isSelected())
            filas << lvFacturas->topLevelItem(i);
    return filas;
}

void TfrmProveedor::seleccionCambio() {
    const qsizetype n = seleccionadas().size();
    // With FTipo 3 both buttons stay off whatever is selected. Otherwise deleting takes one row or
    // more, while duplicating needs exactly one; the shortcuts and the context menu read these
    // same button states.
    btnEliminar->setEnabled(FTipo != 3 && n >= 1);
    btnDuplicar->setEnabled(FTipo != 3 && n == 1);
    cargaVistaRapida();
}

// An index outside the list falls back to the first row. EliminarFactura relies on this: after
// deleting row 0 it passes -1, and the row now at 0 gets selected.
void TfrmProveedor::seleccionaItemAnterior(int AIndex) {
    const int n = lvFacturas->topLevelItemCount();
    if (n == 0) {
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
        return;
    }
    const int i = AIndex >= 0 && AIndex < n ? AIndex : 0;
    lvFacturas->setCurrentItem(lvFacturas->topLevelItem(i));
    // The commands and the quick view go by the selected state, not by the current item, so the
    // row is marked explicitly as well.
    lvFacturas->topLevelItem(i)->setSelected(true);
}

// This currency and rate are shared state: prorrateoEnDolares and Prorratear read them later for
// the whole selection. ModificarFactura sets them only from the first row of the list.
void TfrmProveedor::escribeMonedaActual(const TFactura& AFactura) {
    FModulos.G.TipoMoneda = AFactura.Divisa;
    FModulos.G.TipoCambio = AFactura.CotDivisa;
}

// ---- quick view ----

bool TfrmProveedor::vistaRapidaExpandida() const {
    // isHidden reflects only the panel's own setting. isVisible would also be false while the form
    // around it is not shown.
    return !lvVistaRapida->isHidden();
}

void TfrmProveedor::btnVistaRapidaClick() {
    // The panel's own state decides the direction, and the button's check mark is then set to
    // match, so the two cannot drift apart.
    const bool expandir = lvVistaRapida->isHidden();
    lvVistaRapida->setVisible(expandir);
    btnVistaRapida->setChecked(expandir);
    if (!expandir)
        return;
    // This has to follow setVisible, because cargaVistaRapida only fills a panel that is expanded
    // and empties it otherwise.
    cargaVistaRapida();
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.size() == 1)
        lvFacturas->scrollToItem(filas.first());
}

// Runs on a selection change, when the panel opens and after edits that cleared it. It shows an
// invoice only when exactly one row is selected; with none or several the panel is emptied.
void TfrmProveedor::cargaVistaRapida() {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    // Emptied rather than left behind: its rows point into an invoice that may go meanwhile.
    if (filas.size() != 1 || !vistaRapidaExpandida()) {
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
        return;
    }
    const qbx::vistarapida::TEntornoCampos entorno{FModulos.G, FModulos.Ref, &FModulos.Dec, &FModulos.Dat};
    qbx::vistarapida::CargaCamposFactura(*FVistaRapida, facturaDe(filas.first()), entorno);
    // The invoice lives in this list until the supplier is handed back: nothing is stored from here.
    for (qsizetype i = 0; i < FVistaRapida->Cantidad(); ++i)
        if (TlvVRapidaItem* d = FVistaRapida->Descriptor(i))
            d->Query.clear();
}

// ---- invoice commands ----

void TfrmProveedor::AgregarFactura() {
    // The supplier is read from the form as it stands now, unsaved edits included. The dialog gets
    // a pointer to this local, which therefore must be declared before it and outlive it.
    const TProveedor contexto = obtieneDatosProveedor();
    // The last argument is the position the invoice will take: with 3 rows in the list it is 3,
    // the index agregaItemFactura will give it.
    TfrmFactura dlg(this, FModulos, FDecVal, &contexto, nullptr, 1, edNombre->text().trimmed(),
                    lvFacturas->topLevelItemCount());
    if (dlg.exec() != QDialog::Accepted) {
        lvFacturas->setFocus();
        return;
    }
    agregaItemFactura(dlg.Factura());
    FModified = true;
    lvFacturas->setFocus();
}

void TfrmProveedor::ModificarFactura() {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.size() != 1)
        return;
    QTreeWidgetItem* fila = filas.first();
    // In this mode the dialog gets neither the declaration nor the supplier, and its result is
    // ignored, so the row and FModified stay as they were.
    if (FTipo == 3) {
        TfrmFactura dlg(this, FModulos, nullptr, nullptr, &facturaDe(fila), 3, edNombre->text().trimmed(), 0);
        dlg.exec();
        return;
    }
    const int indice = lvFacturas->indexOfTopLevelItem(fila);
    const TProveedor contexto = obtieneDatosProveedor();
    TfrmFactura dlg(this, FModulos, FDecVal, &contexto, &facturaDe(fila), 2, edNombre->text().trimmed(), indice);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The quick view's rows point into the invoice being replaced.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    // The new contents go into the existing row, so its position and selection are kept.
    facturaDe(fila) = dlg.Factura();
    // The first invoice of the list sets the shared currency and rate, so editing a later one
    // leaves them alone.
    if (indice == 0)
        escribeMonedaActual(facturaDe(fila));
    modificaItemFactura(fila, facturaDe(fila));
    // The selection has not changed, so no signal will refill the panel that was cleared above.
    cargaVistaRapida();
    FModified = true;
}

void TfrmProveedor::DuplicarFactura() {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.size() != 1)
        return;
    TFactura copia = FModulos.G.ClonaTFactura(facturaDe(filas.first()));
    // The copy is adjusted before it joins the list, because agregaItemFactura writes the cells
    // from it at once.
    qbx::decvalor::LimpiaFacturaDuplicada(copia, qbx::fromQDate(QDate::currentDate()));
    agregaItemFactura(copia);
    QTreeWidgetItem* nueva = lvFacturas->topLevelItem(lvFacturas->topLevelItemCount() - 1);
    // Dropping the old selection first leaves the copy as the only selected row, which is what
    // ModificarFactura and a further duplicate need.
    lvFacturas->clearSelection();
    lvFacturas->setCurrentItem(nueva);
    nueva->setSelected(true);
    lvFacturas->scrollToItem(nueva);
    FModified = true;
    lvFacturas->setFocus();
}

void TfrmProveedor::EliminarFactura() {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.isEmpty())
        return;
    // One row is named by the number in its first column; several are only counted.
    const QString pregunta =
        filas.size() == 1
            ? QStringLiteral("¿Está seguro(a) de eliminar factura(") + filas.first()->text(0) + QStringLiteral(")?")
            : QStringLiteral("¿Está seguro(a) de eliminar ") + QString::number(filas.size()) +
                  QStringLiteral(" facturas seleccionadas?");
    if (!qbx::Confirma(pregunta, qbx::kTituloConfirmar.toString(), this))
        return;
    FModified = true;
    // The quick view's rows point into an invoice, so they must go before the deletion destroys
    // it.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    if (filas.size() == 1) {
        // The position has to be read while the row exists, since deleting the item also takes it
        // out of the list. Deleting row 3 selects row 2; deleting row 0 passes -1, which
        // seleccionaItemAnterior turns into 0.
        const int indice = lvFacturas->indexOfTopLevelItem(filas.first());
        delete filas.first();
        seleccionaItemAnterior(indice - 1);
    } else {
        // After a group deletion there is no single neighbour to return to, so the first remaining
        // row is selected, if there is one.
        qDeleteAll(filas);
        if (lvFacturas->topLevelItemCount() > 0)
            seleccionaItemAnterior(0);
    }
    if (btnEliminar->isEnabled() && btnEliminar->isVisible())
        btnEliminar->setFocus();
}

void TfrmProveedor::BuscarFactura() {
    TfrmEzInputStr dlg(this);
    dlg.setWindowTitle(QStringLiteral("Digite el número de factura a buscar"));
    dlg.lblValueName->setText(QStringLiteral("Número de factura"));
    dlg.edStr->setMaxLength(20);
    dlg.edStr->setText(FLastBusca);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The text is kept even when nothing matches and is offered again next time, so accepting the
    // dialog unchanged moves on to the next match.
    FLastBusca = dlg.Valor();
    if (!BuscaFactura(FLastBusca))
        qbx::MuestraError(QStringLiteral("No se encontró ningúna factura con ese número."),
                          qbx::kTituloError.toString(), this);
}

// Matches the start of the number, ignoring case, and goes once round the list beginning after the
// first selected row. With 5 rows and row 3 selected it tries 4, 0, 1, 2, 3, so the selected row
// comes last and is found again if it is the only match.
bool TfrmProveedor::BuscaFactura(const QString& ATexto) {
    const int n = lvFacturas->topLevelItemCount();
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    const int inicio = filas.isEmpty() ? 0 : lvFacturas->indexOfTopLevelItem(filas.first()) + 1;
    for (int k = 0; k < n; ++k) {
        // The remainder wraps past the end, also when the last row is selected and inicio equals
        // n. With an empty list the loop is never entered, so there is no division by zero.
        QTreeWidgetItem* fila = lvFacturas->topLevelItem((inicio + k) % n);
        if (fila->text(0).startsWith(ATexto, Qt::CaseInsensitive)) {
            lvFacturas->clearSelection();
            lvFacturas->setCurrentItem(fila);
            fila->setSelected(true);
            lvFacturas->scrollToItem(fila);
            return true;
        }
    }
    return false;
}

void TfrmProveedor::SeleccionarTodas() {
    // With more than one row selected, seleccionCambio disables duplicating and the quick view
    // empties.
    lvFacturas->selectAll();
    lvFacturas->setFocus();
}

// ---- menus ----

QMenu* TfrmProveedor::creaMenuOpciones(bool AContextual) {
    // Built afresh for each opening, so the enabled states are those of this moment. The caller
    // must dispose of the menu after exec.
    auto* menu = new QMenu(this);
    menu->setObjectName(AContextual ? QStringLiteral("pmFacturas") : QStringLiteral("pmOpciones"));
    const bool hayFilas = lvFacturas->topLevelItemCount() > 0;
    const bool haySeleccion = !seleccionadas().isEmpty();
    // For the options button the entries go straight into the menu; for the context menu this
    // pointer is moved to an "Opciones" submenu, so the code below fills either one.
    QMenu* opciones = menu;
    if (AContextual) {
        auto entrada = [menu](const QString& texto, QToolButton* b, const QKeySequence& teclas) {
            QAction* a = menu->addAction(texto);
            a->setShortcut(teclas);
            a->setEnabled(b->isEnabled());
            return a;
        };
        connect(entrada(QStringLiteral("Agregar"), btnAgregar, QKeySequence(Qt::CTRL | Qt::Key_A)), &QAction::triggered,
                this, &TfrmProveedor::AgregarFactura);
        connect(entrada(QStringLiteral("Duplicar"), btnDuplicar, QKeySequence(Qt::CTRL | Qt::Key_D)),
                &QAction::triggered, this, &TfrmProveedor::DuplicarFactura);
        connect(entrada(QStringLiteral("Eliminar"), btnEliminar, QKeySequence(Qt::CTRL | Qt::Key_E)),
                &QAction::triggered, this, &TfrmProveedor::EliminarFactura);
        QAction* buscar = entrada(QStringLiteral("Buscar"), btnBuscar, QKeySequence(Qt::CTRL | Qt::Key_S));
        // Searching also needs at least one row, which the button's state does not tell.
        buscar->setEnabled(hayFilas && btnBuscar->isEnabled());
        connect(buscar, &QAction::triggered, this, &TfrmProveedor::BuscarFactura);
        opciones = menu->addMenu(QStringLiteral("Opciones"));
        opciones->menuAction()->setEnabled(btnOpciones->isEnabled());
    }
    QAction* todas = opciones->addAction(QStringLiteral("Seleccionar todas las facturas"));
    todas->setEnabled(hayFilas);
    connect(todas, &QAction::triggered, this, &TfrmProveedor::SeleccionarTodas);

    QMenu* asignar = opciones->addMenu(QStringLiteral("Asignar"));
    asignar->menuAction()->setEnabled(haySeleccion);
    QMenu* items = asignar->addMenu(QStringLiteral("Ítems"));
    // The field is captured by value, because the loop variable is gone by the time an entry is
    // chosen.
    for (TCampoItemTexto c :
         {TCampoItemTexto::UnidadMedida, TCampoItemTexto::Caracteristicas, TCampoItemTexto::Marca,
          TCampoItemTexto::Modelo, TCampoItemTexto::Estado, TCampoItemTexto::Origen, TCampoItemTexto::Clasificacion})
        connect(items->addAction(campoTexto(c).Caption), &QAction::triggered, this, [this, c] { AsignaTextoItems(c); });
    connect(items->addAction(QStringLiteral("Monto flete unitario")), &QAction::triggered, this,
            [this] { AsignaMontoItems(true); });
    connect(items->addAction(QStringLiteral("Monto seguro unitario")), &QAction::triggered, this,
            [this] { AsignaMontoItems(false); });

    QMenu* prorratear = opciones->addMenu(QStringLiteral("Prorratear"));
    prorratear->menuAction()->setEnabled(haySeleccion);
    connect(prorratear->addAction(QStringLiteral("Flete")), &QAction::triggered, this, [this] { Prorratear('F'); });
    connect(prorratear->addAction(QStringLiteral("Seguro")), &QAction::triggered, this, [this] { Prorratear('S'); });
    // The discount is offered only in the context menu, not under the options button.
    if (AContextual)
        connect(prorratear->addAction(QStringLiteral("Descuento")), &QAction::triggered, this,
                [this] { Prorratear('D'); });
    return menu;
}

// ---- group assignments ----

void TfrmProveedor::AsignaTextoItems(TCampoItemTexto ACampo) {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.isEmpty())
        return;
    const TCampoTexto c = campoTexto(ACampo);
    TfrmEzInputStr dlg(this);
    dlg.setWindowTitle(QStringLiteral("Digite ") + c.Caption + QStringLiteral(" a asignar"));
    dlg.lblValueName->setText(c.Caption);
    dlg.edStr->setMaxLength(c.Maximo);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Trimming comes before the question, so the user confirms exactly the text that will be
    // stored.
    const QString texto = c.Recorta ? dlg.Valor().trimmed() : dlg.Valor();
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de asignar '") + texto + QStringLiteral("' a ") + c.Caption +
                           QStringLiteral(" a las facturas seleccionadas?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // Each item of the selected invoices gets the same text. The list cells need no rewriting,
    // since none of the columns shows these fields.
    for (QTreeWidgetItem* fila : filas)
        for (TItemDecValor& item : facturaDe(fila).Items)
            asignaTexto(item, ACampo, texto);
    FModified = true;
}

void TfrmProveedor::AsignaMontoItems(bool AFlete) {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.isEmpty())
        return;
    const QString etiqueta = AFlete ? QStringLiteral("Monto flete") : QStringLiteral("Monto seguro");
    TfrmEZInputDouble dlg(this);
    dlg.setWindowTitle(AFlete ? QStringLiteral("Asignar Monto flete unitario")
                              : QStringLiteral("Asignar Monto seguro unitario"));
    dlg.lblValueName->setText(etiqueta);
    if (dlg.exec() != QDialog::Accepted)
        return;
    double valor = 0;
    // A text that cannot be read as a number ends the command before anything is changed.
    if (!dlg.edValue->LeeValor(valor))
        return;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de asignar '") + dlg.edValue->text() + QStringLiteral("' a ") +
                           etiqueta + QStringLiteral(" de los ítems seleccionados?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // The panel is emptied before the amounts under it change, and is filled again once the rows
    // are rewritten.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    for (QTreeWidgetItem* fila : filas) {
        TFactura& f = facturaDe(fila);
        // The flag is true for insurance, the opposite of AFlete, hence the negation.
        qbx::decvalor::AsignaMontoUnitario(f, !AFlete, valor);
        modificaItemFactura(fila, f);
    }
    cargaVistaRapida();
    FModified = true;
}

// Returns true to work in USD. An empty currency or USD needs no question; with "EUR", Yes returns
// false and any other answer returns true.
bool TfrmProveedor::prorrateoEnDolares() {
    const QString moneda = FModulos.G.TipoMoneda;
    if (moneda.isEmpty() || moneda == QLatin1String("USD"))
        return true;
    const auto respuesta = qbx::Pregunta(QStringLiteral("¿Desea prorratear el valor en ") + moneda +
                                             QStringLiteral("? Haga click en No para prorratear en USD"),
                                         QStringLiteral("Confirmar moneda de valor a prorratear"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this);
    return respuesta != QMessageBox::Yes;
}

// AClase is 'F' for freight, 'S' for insurance or 'D' for discount. The letter is cast directly to
// TTipoProrrato, so the menu's letters and the enumerators' values must agree.
void TfrmProveedor::Prorratear(char AClase) {
    const QList<QTreeWidgetItem*> filas = seleccionadas();
    if (filas.isEmpty())
        return;
    const bool enDolares = prorrateoEnDolares();
    const QString moneda = FModulos.G.TipoMoneda;
    TfrmEZInputDouble dlg(this);
    if (AClase == 'D') {
        dlg.setWindowTitle(QStringLiteral("Digite el monto del descuento"));
        dlg.lblValueName->setText(QStringLiteral("Monto descuento"));
    } else {
        const bool flete = AClase == 'F';
        dlg.setWindowTitle(flete ? QStringLiteral("Digite el valor flete a prorratear")
                                 : QStringLiteral("Digite el valor seguro a prorratear"));
        const QString base = flete ? QStringLiteral("Valor flete ") : QStringLiteral("Valor seguro ");
        dlg.lblValueName->setText(base + (enDolares ? QStringLiteral("USD") : moneda));
        // The dialog opens with what the selected invoices already carry: freights of 100, none
        // and 50 propose 150, which the user may replace.
        double suma = 0;
        for (QTreeWidgetItem* fila : filas) {
            const TFactura& f = facturaDe(fila);
            if (f.DetValorAdu)
                suma += monto(flete ? f.DetValorAdu->importeTransporte : f.DetValorAdu->importeSeguro);
        }
        dlg.edValue->setText(dlg.edValue->Formatea(suma));
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    double valor = 0;
    if (!dlg.edValue->LeeValor(valor))
        return;
    // A discount must be above zero, whereas a freight or insurance of 0 goes through to the
    // apportioning.
    if (AClase == 'D' && valor <= 0)
        return;
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    // These pointers lead into the rows themselves, so the apportioning changes the listed
    // invoices directly. They hold because no row is added or deleted before the call ends.
    QList<TFactura*> elegidas;
    for (QTreeWidgetItem* fila : filas)
        elegidas << &facturaDe(fila);
    qbx::decvalor::ProrrateaFacturas(elegidas, qbx::decvalor::TTipoProrrateo(AClase), enDolares, valor,
                                     FModulos.G.TipoCambio);
    if (AClase == 'D') {
        // Every invoice, selected or not, has its amount summed again from its items.
        for (int i = 0; i < lvFacturas->topLevelItemCount(); ++i)
            qbx::decvalor::ResumaImporteFactura(facturaDe(lvFacturas->topLevelItem(i)));
    }
    FModified = true;
    // The rows are rewritten only after the amounts are final, including the new sums that follow
    // a discount.
    refrescaFilas();
    cargaVistaRapida();
    lvFacturas->setFocus();
}
