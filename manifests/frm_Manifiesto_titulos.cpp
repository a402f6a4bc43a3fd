/*
 * Sorts, searches and changes titles that live inside the rows of lvTitulos and are reached from a
 * row through TituloDeFila. Changes arrive by two paths: the title editor returns a whole TTitulo,
 * which becomes a new row or is moved over the old title, while the quick view holds pointers
 * straight into the fields of the one selected title. Because of those pointers the quick view has
 * to be emptied before a title is replaced or deleted, and filled again afterwards. A change is
 * followed by refreshing what depends on it (row texts, totals, captions) and by SetSaved(false).
 * FTipo 3 shuts off editing in the quick view and discards the result of the title editor.
 */
#include "frm_Manifiesto.h"

// The titles page of the manifest editor: the list that owns the titles, its sorting and search,
// the title commands through the title editor, the title built from the containers of the selected
// titles, the menu's enabling and the quick view that edits the selected title in place.

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "frm_EzInput.h"
#include "frm_TituloMan.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <variant>

namespace {

using qbx::vistarapida::TListaCampos;

constexpr int kColNumero = 0;
constexpr int kColFecha = 2;
constexpr int kColMonto = 5;
constexpr int kLargoMemo = 200; // from this length on a text is edited on several lines
// Number of leading characters a row shows of such a long text.
constexpr int kMuestraMemo = 50;

QString texto(const char* s) {
    return QString::fromUtf8(s);
}

double monto(const TTitulo& t) {
    double suma = 0;
    // Absent amounts are skipped, so a FOB value of 100, no freight and other expenses of 5 give
    // 105. A title with none of the three gives 0 and sorts together with real zeros.
    for (const std::optional<TDouble>* o : {&t.valorFOB, &t.importeFlete, &t.importeOGastos})
        if (*o)
            suma += (*o)->Valor;
    return suma;
}

// Ascending comparison of two rows on a column: the number as text, the shipment date and the
// amount by value, any other column by its text, letters without regard to case.
int comparaFilas(QTreeWidgetItem* a, QTreeWidgetItem* b, int columna) {
    const TTitulo* ta = TfrmManifiesto::TituloDeFila(a);
    const TTitulo* tb = TfrmManifiesto::TituloDeFila(b);
    // Without a title on both sides the comparison falls through to the cell texts, even for the
    // three special columns.
    if (ta && tb) {
        // Being a comparison of text, it puts "10" before "9".
        if (columna == kColNumero)
            return QString::compare(ta->nroTitulo.trimmed(), tb->nroTitulo.trimmed(), Qt::CaseInsensitive);
        // Comparing the stored date avoids sorting by the formatted text, where the order of day
        // and month would decide.
        if (columna == kColFecha)
            return ta->fechaEmbarque < tb->fechaEmbarque ? -1 : (tb->fechaEmbarque < ta->fechaEmbarque ? 1 : 0);
        if (columna == kColMonto) {
            const double ma = monto(*ta), mb = monto(*tb);
            return ma < mb ? -1 : (mb < ma ? 1 : 0);
        }
    }
    return QString::compare(a->text(columna), b->text(columna), Qt::CaseInsensitive);
}

QList<QTreeWidgetItem*> filas(const QTreeWidget* lista) {
    QList<QTreeWidgetItem*> r;
    r.reserve(lista->topLevelItemCount());
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i);
    return r;
}

// The selected rows in list order.
QList<QTreeWidgetItem*> seleccionadas(const QTreeWidget* lista) {
    // QTreeWidget::selectedItems() promises no order, so the rows are walked from the top.
    // Duplicating and collecting containers depend on this order.
    QList<QTreeWidgetItem*> r;
    for (QTreeWidgetItem* f : filas(lista))
        if (f->isSelected())
            r << f;
    return r;
}

bool panelVisible(const QWidget* panel, const QWidget* boton) {
    // isHidden() tells whether a widget itself was hidden, unlike isVisible(), which is also false
    // while a parent is not on screen. A null panel or button counts as not visible.
    return boton && panel && !boton->isHidden() && !panel->isHidden();
}

// Makes a row the only selected one, current and in view.
void seleccionaSolo(QTreeWidget* lista, QTreeWidgetItem* fila) {
    // With a null row the call just clears the selection, which is what the deletion needs when
    // the list has become empty.
    lista->clearSelection();
    if (!fila)
        return;
    lista->setCurrentItem(fila);
    fila->setSelected(true);
    lista->scrollToItem(fila);
}

bool vistaRapidaExpandida(const TfrmManifiesto& f) {
    return f.lvVistaRapida && !f.lvVistaRapida->isHidden();
}

// The keys the title editor leaves to its caller.
void conservaClaves(TTitulo& nuevo, const TTitulo& viejo) {
    // Has to run while the old title is still intact, so lvTitulosDblClick calls it before moving
    // the new title over the old one.
    nuevo.AnioId = viejo.AnioId;
    nuevo.NroId = viejo.NroId;
    nuevo.TitId = viejo.TitId;
    nuevo.Estatus = viejo.Estatus;
    nuevo.itemsDeclaracion = viejo.itemsDeclaracion;
    nuevo.IdSolicitud = viejo.IdSolicitud;
}

// The value typed in the dialog of a quick-view row's kind; none when cancelled. A date is a double
// too, so it travels wrapped.
struct TFechaCampo {
    TDateTime Valor = 0;
};
using TValorCampo = std::variant<QString, TFechaCampo, double, qint32>;

std::optional<TValorCampo> pideValor(QWidget* owner, const TlvVRapidaItem& item) {
    // Each branch asks for the type letter and for the matching pointer. A descriptor that lacks
    // either ends in the same empty result as a cancelled dialog.
    if (item.Tipo == QLatin1String("S") && item.Valorstr) {
        // The field's limit decides, not the length of the present text: a limit of 200 opens the
        // memo, while 199 or 0 opens the single line, in the case of 0 without setting a maximum.
        if (item.MaxLength >= kLargoMemo) {
            TfrmEZInputMemo d(owner);
            d.lblValueName->setText(item.FieldName);
            d.memValue->setPlainText(*item.Valorstr);
            if (d.exec() != QDialog::Accepted)
                return std::nullopt;
            return TValorCampo(d.Valor());
        }
        TfrmEzInputStr d(owner);
        d.lblValueName->setText(item.FieldName);
        if (item.MaxLength > 0)
            d.edStr->setMaxLength(item.MaxLength);
        // Fields not marked UpCase drop the dialog's validator; the others keep it.
        if (!item.UpCase)
            d.edStr->setValidator(nullptr);
        d.edStr->setText(*item.Valorstr);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorCampo(d.Valor());
    }
    if (item.Tipo == QLatin1String("F") && item.Valordate) {
        TfrmEZInputDate d(owner);
        d.lblValueName->setText(item.FieldName);
        // Only the day passes through the dialog, so accepting it drops any time of day the field
        // had.
        d.dpFecha->setDate(qbx::toQDateTime(*item.Valordate).date());
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorCampo(TFechaCampo{qbx::fromQDate(d.dpFecha->date())});
    }
    if (item.Tipo == QLatin1String("D") && item.Valordouble) {
        TfrmEZInputDouble d(owner);
        d.lblValueName->setText(item.FieldName);
        d.edValue->setValue(*item.Valordouble);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorCampo(d.Valor());
    }
    if (item.Tipo == QLatin1String("I") && item.Valorint) {
        TfrmEzInputInt d(owner);
        d.lblValueName->setText(item.FieldName);
        d.edInteger->setValue(*item.Valorint);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        // The cast selects the integer alternative of the variant exactly, which escribeValor
        // later finds by type.
        return TValorCampo(qint32(d.Valor()));
    }
    return std::nullopt;
}

// Writes the value into the title's field and gives what the row shows for it.
QString escribeValor(const TlvVRapidaItem& item, const TValorCampo& valor) {
    // The pointers are dereferenced without a test because pideValor yields an alternative only
    // after checking the pointer that goes with it. The value must therefore come from pideValor
    // for this same descriptor.
    if (const auto* s = std::get_if<QString>(&valor)) {
        *item.Valorstr = *s;
        // The field receives the full text and only the row is shortened: with a limit of 250, a
        // text of 120 characters is stored whole and shown as its first 50.
        return item.MaxLength >= kLargoMemo ? s->left(kMuestraMemo) : *s;
    }
    if (const auto* f = std::get_if<TFechaCampo>(&valor)) {
        *item.Valordate = f->Valor;
        return qbx::FormateaFecha(false, f->Valor);
    }
    if (const auto* d = std::get_if<double>(&valor)) {
        *item.Valordouble = *d;
        return qbx::FormateaDouble(2, 0, *d);
    }
    const qint32 i = std::get<qint32>(valor);
    *item.Valorint = i;
    return qbx::FormateaInteger(i);
}

// An edit in place gives the field a value: its presence flag goes with it, so that the title's JSON
// form carries it.
void marcaPresente(TTitulo& t, const TlvVRapidaItem& item) {
    // The descriptor does not name its record field, so the field is found by address: the pointer
    // being edited is compared with the address of each flagged member of the title. One of the
    // four pointers must be set, which holds after escribeValor.
    const void* valor = item.Valorstr      ? static_cast<const void*>(item.Valorstr)
                        : item.Valordate   ? static_cast<const void*>(item.Valordate)
                        : item.Valordouble ? static_cast<const void*>(item.Valordouble)
                                           : static_cast<const void*>(item.Valorint);
    // The field table ends at the entry whose name is null.
    for (const qbx::FieldInfo* f = TTitulo::RecordInfo().fields; f->name; ++f) {
        if (!f->flag)
            continue;
        const void* dato = f->member(&t);
        // For an optional amount the descriptor points at the number inside it, so that inner
        // address is compared. An empty optional has none and gives null, which cannot equal the
        // pointer just written through.
        if (f->kind == qbx::FieldKind::O) {
            auto* o = static_cast<std::optional<TDouble>*>(f->member(&t));
            dato = *o ? &(*o)->Valor : nullptr;
        }
        if (dato == valor) {
            *f->flag(&t) = true;
            return;
        }
    }
}

} // namespace

// ---- the title editor ----

// The title editor works on the editor's own modules and on a client store over its database.
namespace {

// The order of the members matters: they are initialised in order of declaration, and modulos is
// built from clientes. An object of this type has to be declared before the dialog that uses its
// modules, so that it is destroyed later.
struct EditorTitulo {
    TAlmacenClientesDat clientes;
    TModulosTitulo modulos;
    explicit EditorTitulo(const TModulosManifiesto& m)
        : clientes(*m.Dat), modulos{*m.Refs, *m.Dat, clientes, nullptr, nullptr} {}
};

} // namespace

// ---- sorting ----

void TfrmManifiesto::lvTitulosColumnClick(int AColumna) {
    FColumnToSortTit = AColumna;
    // The direction flips on every click, also when the column changes: after an ascending sort by
    // number, a click on the amount sorts it descending.
    FSortOrderTit = FSortOrderTit == 0 ? 1 : 0;
    OrdenaTitulos();
}

void TfrmManifiesto::OrdenaTitulos() {
    QList<QTreeWidgetItem*> todas = filas(lvTitulos);
    if (todas.size() < 2)
        return;
    // Current row and selection are noted first because taking the rows out of the widget loses
    // both.
    QTreeWidgetItem* actual = lvTitulos->currentItem();
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    const int columna = FColumnToSortTit;
    const bool ascendente = FSortOrderTit != 0;
    // Descending order uses c > 0 instead of reversing the result or negating the test. Equal rows
    // thus keep their relative order in both directions, and the comparison stays strict, as
    // std::stable_sort requires.
    std::stable_sort(todas.begin(), todas.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = comparaFilas(a, b, columna);
        return ascendente ? c < 0 : c > 0;
    });
    // Without the blocker, emptying and refilling the list would run the selection handler in
    // half-built states. The quick view may keep its contents, since the rows are moved with their
    // titles and not created anew.
    const QSignalBlocker bloqueo(lvTitulos);
    lvTitulos->setUpdatesEnabled(false);
    // takeTopLevelItem releases a row without deleting it; until they are added again, the rows
    // are held only by the list todas.
    while (lvTitulos->topLevelItemCount() > 0)
        lvTitulos->takeTopLevelItem(lvTitulos->topLevelItemCount() - 1);
    lvTitulos->addTopLevelItems(todas);
    // NoUpdate makes the row current without selecting it, so the old selection can be restored
    // exactly.
    if (actual)
        lvTitulos->setCurrentItem(actual, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* f : elegidas)
        f->setSelected(true);
    lvTitulos->setUpdatesEnabled(true);
}

// ---- selection and quick view ----

void TfrmManifiesto::lvTitulosSelectItem() {
    const qsizetype n = seleccionadas(lvTitulos).size();
    if (n == 0) {
        btnEliminarTit->setEnabled(false);
        btnDuplicarTit->setEnabled(false);
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
        return;
    }
    // In mode 3 the two buttons are left as they are, and selecting a title only loads the quick
    // view.
    if (FTipo != 3) {
        btnEliminarTit->setEnabled(true);
        btnDuplicarTit->setEnabled(true);
    }
    CargaVistaRapidaTitulo();
}

void TfrmManifiesto::CargaVistaRapidaTitulo() {
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    // The quick view describes one title, so a multiple selection is treated like none.
    TTitulo* t = elegidas.size() == 1 ? TituloDeFila(elegidas.first()) : nullptr;
    // Emptied rather than left behind: its rows point into a title that may go before it shows again.
    if (!t || !vistaRapidaExpandida(*this)) {
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
        return;
    }
    const qbx::vistarapida::TEntornoCampos entorno{*dmGlobales, *FModulos.Refs, nullptr, FModulos.Dat};
    qbx::vistarapida::CargaCamposTitulo(*FVistaRapida, *t, entorno);
    // The title lives in the editor's list until the manifest is saved: an edit changes it there.
    for (qsizetype i = 0; i < FVistaRapida->Cantidad(); ++i)
        if (TlvVRapidaItem* d = FVistaRapida->Descriptor(i))
            d->Query.clear();
}

void TfrmManifiesto::btnExpandeVistaRapidaClick() {
    const bool expandir = lvVistaRapida->isHidden();
    lvVistaRapida->setVisible(expandir);
    btnExpandeVistaRapida->setChecked(expandir);
    if (!expandir)
        return;
    // This has to follow setVisible, because CargaVistaRapidaTitulo empties the view instead of
    // filling it while it is hidden.
    CargaVistaRapidaTitulo();
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.size() == 1)
        lvTitulos->scrollToItem(elegidas.first());
}

void TfrmManifiesto::lvVistaRapidaDblClick(const QModelIndex& AIndice) {
    if (FTipo == 3 || !FVistaRapidaEditable || !AIndice.isValid())
        return;
    // The descriptors point into the title of the single selected row, so the same row must supply
    // the title whose presence flag is set and whose texts are rewritten.
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.size() != 1 || !TituloDeFila(elegidas.first()))
        return;
    TlvVRapidaItem* item = FVistaRapida->Descriptor(AIndice.row());
    if (!item)
        return;
    std::optional<TValorCampo> valor;
    try {
        valor = pideValor(this, *item);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
        return;
    }
    if (!valor)
        return;
    SetSaved(false);
    // The order counts: escribeValor first changes the title through the descriptor, then
    // marcaPresente flags the field, and EscribeFilaTitulo last renders the row from the finished
    // title.
    FVistaRapida->CambiaContenido(AIndice.row(), escribeValor(*item, *valor));
    marcaPresente(*TituloDeFila(elegidas.first()), *item);
    EscribeFilaTitulo(elegidas.first());
    // Texts and dates do not enter the totals, so only the two numeric kinds recalculate them.
    if (item->Tipo == QLatin1String("D") || item->Tipo == QLatin1String("I"))
        CalculaTotales();
}

// ---- add, edit, duplicate, delete ----

void TfrmManifiesto::btnAgregarTitClick() {
    EditorTitulo e(FModulos);
    TfrmTituloMan dialogo(this, e.modulos, FAnioId, FNroId, FTipoMan, FTipoImpExp, FDefMan, QString());
    // A new title starts with the manifest's date, which is also the latest shipment date the
    // dialog accepts.
    dialogo.dpFechaEmbarque->setDate(dtFecha->date());
    dialogo.dpFechaEmbarque->setMaximumDate(dtFecha->date());
    if (dialogo.exec() == QDialog::Accepted) {
        TTitulo t = dialogo.ObtieneTTitulo(true);
        SetSaved(false);
        // Copied before std::move hands the title to the row, after which t can no longer be
        // relied on.
        const QString prefijo = t.prefijo;
        TItemTitulo* fila = AgregaFilaTitulo(std::move(t));
        dmGlobales->LastPrefijoTit = prefijo;
        seleccionaSolo(lvTitulos, fila);
        CalculaTotales();
        ActualizaCaptions();
    }
    if (panelVisible(pnlBotonesTitulos, btnAgregarTit))
        btnAgregarTit->setFocus();
}

void TfrmManifiesto::lvTitulosDblClick(QTreeWidgetItem*) {
    // The row passed by the signal is ignored; the selection decides, and a double click with
    // several rows selected opens nothing.
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.size() != 1)
        return;
    QTreeWidgetItem* fila = elegidas.first();
    TTitulo* actual = TituloDeFila(fila);
    if (!actual)
        return;
    EditorTitulo e(FModulos);
    std::unique_ptr<TfrmTituloMan> dialogo;
    if (FTipo == 3) {
        dialogo =
            std::make_unique<TfrmTituloMan>(this, e.modulos, FAnioId, FNroId, *actual, FDefMan, FCodigoMan, QString());
    } else {
        // The country of origin is passed only for manifest type "E" and when its combo box
        // exists; otherwise the editor gets an empty text.
        const QString pais =
            FTipoMan == QLatin1String("E") && cbPaisProcedencia ? cbPaisProcedencia->CodigoSeleccionado() : QString();
        dialogo = std::make_unique<TfrmTituloMan>(this, e.modulos, FAnioId, FNroId, *actual, 2, FTipoMan, FTipoImpExp,
                                                  FDefMan, pais);
    }
    // In mode 3 the title was only shown, so even an accepted dialog changes nothing.
    if (dialogo->exec() != QDialog::Accepted || FTipo == 3)
        return;
    TTitulo nuevo = dialogo->ObtieneTTitulo(true);
    conservaClaves(nuevo, *actual);
    // The quick view points into the title about to be replaced.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    *actual = std::move(nuevo);
    dmGlobales->LastPrefijoTit = actual->prefijo;
    // The title object stays at the same address and only its content was replaced, so the row
    // needs its texts written again before the totals and the quick view follow.
    EscribeFilaTitulo(fila);
    CalculaTotales();
    CargaVistaRapidaTitulo();
    SetSaved(false);
}

void TfrmManifiesto::btnDuplicarTitClick() {
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.isEmpty())
        return;
    if (elegidas.size() == 1) {
        // The original stays in its row and the new row gets a clone, so later edits of one do not
        // reach the other.
        const TTitulo* origen = TituloDeFila(elegidas.first());
        if (origen) {
            const QString prefijo = origen->prefijo;
            TItemTitulo* copia = AgregaFilaTitulo(dmGlobales->ClonaTTitulo(*origen));
            dmGlobales->LastPrefijoTit = prefijo;
            seleccionaSolo(lvTitulos, copia);
        }
    } else if (qbx::Confirma(texto("¿Está seguro(a) de duplicar títulos(") + QString::number(elegidas.size()) +
                                 QStringLiteral(")?"),
                             qbx::kTituloCONFIRMAR.toString(), this)) {
        // The selection was gathered before the first copy, so the rows added here are not
        // duplicated in turn. The last copy ends up selected, and a single copy is the only case
        // that updates the remembered prefix.
        TItemTitulo* ultima = nullptr;
        for (QTreeWidgetItem* f : elegidas)
            if (const TTitulo* origen = TituloDeFila(f))
                ultima = AgregaFilaTitulo(dmGlobales->ClonaTTitulo(*origen));
        seleccionaSolo(lvTitulos, ultima);
    }
    CalculaTotales();
    ActualizaCaptions();
    SetSaved(false);
    btnDuplicarTit->setFocus();
}

void TfrmManifiesto::btnEliminarTitClick() {
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.isEmpty())
        return;
    const QString pregunta =
        elegidas.size() > 1
            ? texto("¿Está seguro(a) de eliminar ") + QString::number(elegidas.size()) +
                  texto(" títulos seleccionados?")
            : texto("¿Está seguro(a) de eliminar título?(") + elegidas.first()->text(kColNumero) + QLatin1Char(')');
    if (!qbx::Confirma(pregunta, qbx::kTituloCONFIRMAR.toString(), this))
        return;
    // The quick view may point into a title about to go.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    if (elegidas.size() == 1) {
        const int indice = lvTitulos->indexOfTopLevelItem(elegidas.first());
        // Taking the row out passes its ownership to this code, so deleting it frees the row
        // together with its title.
        delete lvTitulos->takeTopLevelItem(indice);
        // The row above takes over the selection: deleting index 3 selects index 2, and deleting
        // index 0 selects the new first row. On an emptied list topLevelItem gives null and
        // nothing is selected.
        seleccionaSolo(lvTitulos, lvTitulos->topLevelItem(indice > 0 ? indice - 1 : 0));
        // Called directly so that buttons and quick view match the new state whether or not the
        // selection change was signalled.
        lvTitulosSelectItem();
    } else {
        {
            // Blocks the selection handler while rows disappear one by one. The inner braces lift
            // the block before the new row is selected.
            const QSignalBlocker bloqueo(lvTitulos);
            // The index is looked up afresh for each row, because every removal shifts the ones
            // behind it.
            for (QTreeWidgetItem* f : elegidas)
                delete lvTitulos->takeTopLevelItem(lvTitulos->indexOfTopLevelItem(f));
        }
        seleccionaSolo(lvTitulos, lvTitulos->topLevelItem(0));
        lvTitulosSelectItem();
    }
    CalculaTotales();
    ActualizaCaptions();
    SetSaved(false);
    // The selection handler may have just disabled the button, as it does when no row is left, and
    // a disabled button cannot take the focus.
    if (btnEliminarTit->isEnabled() && panelVisible(pnlBotonesTitulos, btnEliminarTit))
        btnEliminarTit->setFocus();
}

// ---- search ----

void TfrmManifiesto::mnItmBuscarClick() {
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(texto("Digite número de título a buscar"));
    dialogo.lblValueName->setText(texto("Número de título"));
    dialogo.edStr->setMaxLength(18);
    dialogo.AllowEmpty = false;
    dialogo.edStr->setText(FLastTitBusca);
    if (dialogo.exec() != QDialog::Accepted) {
        // Cancelling forgets the previous text, which also disables the search for the next match
        // in the menu.
        FLastTitBusca.clear();
        return;
    }
    BuscaTitulo(dialogo.Valor());
}

void TfrmManifiesto::btnBuscarTitClick() {
    // Repeats the search with the remembered text and so moves on to the next match; with no text
    // remembered, no row is touched.
    BuscaTitulo(FLastTitBusca);
}

void TfrmManifiesto::mnItmBuscarSiguienteClick() {
    BuscaTitulo(FLastTitBusca);
}

void TfrmManifiesto::BuscaTitulo(const QString& AText) {
    // A new text starts again from the top, whereas the same text goes on from the last match.
    if (FLastTitBusca.isEmpty() || AText != FLastTitBusca)
        FLastIndex = -1;
    FLastTitBusca = AText;
    const int total = lvTitulos->topLevelItemCount();
    // An empty text is in every number and would only step through the rows.
    for (int paso = 1; !AText.isEmpty() && paso <= total; ++paso) {
        // The search wraps around: with 5 rows and the last match at 3, it tries 4, 0, 1, 2 and
        // finally 3 again, so a single match is found repeatedly. After a reset, -1 makes row 0
        // the first. The remainder also keeps the index in range when rows were deleted in
        // between, and an empty list never enters the loop.
        const int i = (FLastIndex + paso) % total;
        QTreeWidgetItem* fila = lvTitulos->topLevelItem(i);
        const TTitulo* t = TituloDeFila(fila);
        const QString numero = t ? t->nroTitulo : fila->text(kColNumero);
        if (!numero.contains(AText, Qt::CaseSensitive))
            continue;
        lvTitulos->scrollToItem(fila);
        // The match joins the present selection and does not replace it; NoUpdate on the next line
        // keeps the other selected rows as well.
        fila->setSelected(true);
        lvTitulos->setCurrentItem(fila, 0, QItemSelectionModel::NoUpdate);
        lvTitulos->setFocus();
        FLastIndex = i;
        break;
    }
    if (panelVisible(pnlBotonesTitulos, btnBuscarTit))
        btnBuscarTit->setFocus();
}

// ---- menu ----

void TfrmManifiesto::popuplvItemsPopup() {
    // The entries copy the state of their buttons, so the rules for enabling stay with the buttons
    // and the menu follows them when this runs.
    mnItmAgregarTit->setEnabled(btnAgregarTit->isEnabled());
    mnItmDuplicarTit->setEnabled(btnDuplicarTit->isEnabled());
    mnItmEliminarTit->setEnabled(btnEliminarTit->isEnabled());
    mnItmImportar->setEnabled(btnImportar->isEnabled());
    mnItmCuadricula->setEnabled(btnCuadricula->isEnabled());
    mnItmOpciones->menuAction()->setEnabled(btnOpciones->isEnabled());
    mnItmExportarExcel->setEnabled(dmGlobales->SessionOK.load());
    const bool conFilas = lvTitulos->topLevelItemCount() > 0;
    mnItmBuscar->setEnabled(conFilas);
    // Searching on needs a remembered text, which BuscaTitulo sets and a cancelled search dialog
    // clears.
    mnItmBuscarSiguiente->setEnabled(conFilas && !FLastTitBusca.isEmpty());
    const bool conSeleccion = !seleccionadas(lvTitulos).isEmpty();
    for (QAction* a : {mnItmCreaTituloCont, mnItmAsignar, mnItmAgregarOpc, mnItmEliminarOpc})
        if (a)
            a->setEnabled(conSeleccion);
}

void TfrmManifiesto::btnOpcionesClick() {
    // The entries are brought up to date before the menu opens, since popup() does not wait for a
    // choice.
    popuplvItemsPopup();
    popuplvItems->popup(QCursor::pos());
}

// The titles grid, the file import and the Excel exchange are not part of this program: the
// entries stand in the menu with their enabling, and the grid and the export end once the manifest
// copy they would work on is made, or at once when it cannot be made.
void TfrmManifiesto::btnCuadriculaClick() {
    const std::optional<TDatMan> copia = ObtieneDatMan();
    if (copia && panelVisible(pnlBotonesTitulos, btnCuadricula))
        btnCuadricula->setFocus();
}

void TfrmManifiesto::mnItmExportarExcelClick() {
    const std::optional<TDatMan> copia = ObtieneDatMan();
    Q_UNUSED(copia)
}

void TfrmManifiesto::btnImportarClick() {}

// ---- a title from the containers of the selected titles ----

void TfrmManifiesto::mnItmCreaTituloContClick() {
    const QList<QTreeWidgetItem*> elegidas = seleccionadas(lvTitulos);
    if (elegidas.isEmpty())
        return;
    // The new title takes nothing from the selected ones except their containers; its prefix is
    // the one last used.
    TTitulo nuevo;
    nuevo.Setprefijo(dmGlobales->LastPrefijoTit);
    // Container numbers already taken. If one title holds A and B and the next B and C, the result
    // is A, B and C, with B as it stands in the title higher in the list.
    QSet<QString> numeros;
    for (QTreeWidgetItem* f : elegidas)
        if (const TTitulo* t = TituloDeFila(f))
            for (const TContenedor& c : t->Contenedores)
                if (!numeros.contains(c.nroContenedor)) {
                    numeros.insert(c.nroContenedor);
                    // Containers are cloned, so the selected titles keep theirs and edits in the
                    // dialog do not reach them.
                    nuevo.Contenedores.append(dmGlobales->ClonaTContenedor(c));
                }
    EditorTitulo e(FModulos);
    TfrmTituloMan dialogo(this, e.modulos, FAnioId, FNroId, nuevo, 1, FTipoMan, FTipoImpExp, FDefMan, QString());
    // Up to here only local objects were changed, so cancelling leaves the list and the saved
    // state untouched.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    TTitulo t = dialogo.ObtieneTTitulo(true);
    SetSaved(false);
    // Unlike a title added by hand, the new row is not selected, so the selection it was built
    // from remains.
    AgregaFilaTitulo(std::move(t));
    CalculaTotales();
    ActualizaCaptions();
}
