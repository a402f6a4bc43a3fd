// TfrmDeclaracion: the quick-view panels of the item and transport-means lists and their in-place
// edits.
//
// The rows of a quick view point into a copy of the record shown, never into a list's model: the
// models hold their records by value, and any insert, removal or rebuild moves them. The list row
// shown is followed through the model as a persistent index; an edit takes the record from the
// model at that row, changes the field the row's descriptor names and hands the record back.
// Whatever drops, resets, moves or reorders a model's rows empties the quick view first and
// reloads it afterwards from the list's selection.

#include "MathCtrl.h"
#include "dm_Globales_CargaCampos.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <variant>

using qbx::vistarapida::TListaCampos;

struct TfrmDeclaracion::TVistasRapidas {
    // The records the rows point into, copied from the lists when loaded.
    std::optional<TItemDec> Item;
    std::optional<TItemMedioTransporte> Medio;
    // The list rows shown; invalid once the row has left its list.
    QPersistentModelIndex FilaItem;
    QPersistentModelIndex FilaMedio;
    // Counts the loads and emptyings, so that an edit knows whether its row is still the one shown.
    quint64 CargasItem = 0;
    quint64 CargasMedio = 0;
    // Set while an edit rewrites its own list row: the quick view already shows the new value.
    bool Editando = false;
    // Declared after the copies, so that the rows go before the records they point into.
    std::unique_ptr<TListaCampos> ListaItem = std::make_unique<TListaCampos>();
    std::unique_ptr<TListaCampos> ListaMedio = std::make_unique<TListaCampos>();
};

void TfrmDeclaracion::TBorraVistas::operator()(TVistasRapidas* AVistas) const {
    delete AVistas;
}

namespace {

constexpr const char* kClaseVistas = "TfrmDeclaracion";
constexpr int kLargoMemo = 200;  // texts allowed this long or longer are edited on several lines
constexpr int kMuestraMemo = 50; // what a row shows of such a text after an edit

// The four item amounts that a foreign currency of the items keeps from being edited here: they
// follow from the amounts in that currency.
bool importeEnDivisa(const QString& campo) {
    return campo == QStringLiteral("Importe FOB") || campo == QStringLiteral("Importe flete") ||
           campo == QStringLiteral("Importe seguro") || campo == QStringLiteral("Importe otros gastos");
}

// A date travels apart from the amounts: both are doubles.
struct TFecha {
    TDateTime Valor = 0;
};
using TValor = std::variant<QString, TFecha, double, qint32>;

// The dialog of the row's kind, starting from the field's value; the value typed, none on Cancel
// or for a kind without dialog.
std::optional<TValor> pideValor(QWidget* owner, const TlvVRapidaItem& d) {
    if (d.Tipo == QLatin1String("S") && d.Valorstr) {
        if (d.MaxLength >= kLargoMemo) {
            TfrmEZInputMemo dlg(owner);
            dlg.lblValueName->setText(d.FieldName);
            dlg.memValue->setPlainText(*d.Valorstr);
            if (dlg.exec() != QDialog::Accepted)
                return std::nullopt;
            return TValor(dlg.Valor());
        }
        TfrmEzInputStr dlg(owner);
        dlg.lblValueName->setText(d.FieldName);
        dlg.edStr->setMaxLength(d.MaxLength > 0 ? d.MaxLength : 32767);
        if (!d.UpCase)
            dlg.edStr->setValidator(nullptr);
        dlg.edStr->setText(*d.Valorstr);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValor(dlg.Valor());
    }
    if (d.Tipo == QLatin1String("F") && d.Valordate) {
        TfrmEZInputDate dlg(owner);
        dlg.lblValueName->setText(d.FieldName);
        dlg.dpFecha->setDate(qbx::toQDateTime(*d.Valordate).date());
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValor(TFecha{qbx::fromQDate(dlg.dpFecha->date())});
    }
    if (d.Tipo == QLatin1String("I") && d.Valorint) {
        TfrmEzInputInt dlg(owner);
        dlg.lblValueName->setText(d.FieldName);
        dlg.edInteger->setValue(*d.Valorint);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValor(qint32(dlg.Valor()));
    }
    if (d.Tipo == QLatin1String("D") && d.Valordouble) {
        TfrmEZInputDouble dlg(owner);
        dlg.lblValueName->setText(d.FieldName);
        dlg.edValue->setValue(*d.Valordouble);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValor(dlg.Valor());
    }
    return std::nullopt;
}

// Writes the value into the field the descriptor points at (bound to the record being changed).
void escribe(const TlvVRapidaItem& d, const TValor& valor) {
    if (const auto* s = std::get_if<QString>(&valor))
        *d.Valorstr = *s;
    else if (const auto* f = std::get_if<TFecha>(&valor))
        *d.Valordate = f->Valor;
    else if (const auto* n = std::get_if<double>(&valor))
        *d.Valordouble = *n;
    else
        *d.Valorint = std::get<qint32>(valor);
}

// What the row shows after the edit.
QString textoEditado(const TlvVRapidaItem& d, const TValor& valor) {
    if (const auto* s = std::get_if<QString>(&valor))
        return d.MaxLength >= kLargoMemo ? s->left(kMuestraMemo) : *s;
    if (const auto* f = std::get_if<TFecha>(&valor))
        return qbx::FormateaFecha(false, f->Valor);
    if (const auto* n = std::get_if<double>(&valor))
        return qbx::declaraciones::TextoCompleto(*n);
    return qbx::declaraciones::TextoEntero(std::get<qint32>(valor));
}

// The row selected in a quick view, -1 when none is.
int filaSeleccionada(const QTreeView* lista) {
    if (!lista || !lista->selectionModel())
        return -1;
    const QModelIndexList filas = lista->selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.first().row();
}

// A panel: its caption button over (or, collapsed, in place of) its field list.
QTreeView* creaPanel(QWidget* panel, QToolButton*& boton, const char* nombreBoton, const char* nombreLista,
                     TListaCampos* modelo) {
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    boton = new QToolButton(panel);
    boton->setObjectName(QLatin1String(nombreBoton));
    boton->setText(QStringLiteral("Vista Rapida"));
    boton->setCheckable(true);
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    boton->setArrowType(Qt::RightArrow);
    boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    capa->addWidget(boton);
    auto* lista = new QTreeView(panel);
    lista->setObjectName(QLatin1String(nombreLista));
    lista->setModel(modelo);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setColumnWidth(0, 180);
    lista->setColumnWidth(1, 400);
    lista->setVisible(false);
    capa->addWidget(lista, 1);
    capa->addStretch(0);
    return lista;
}

} // namespace

// ---- construction ----

void TfrmDeclaracion::CreaVistasRapidas() {
    FVistas.reset(new TVistasRapidas);
    lvVistaRapida = creaPanel(panelVistaRapidaItem, btnVistaRapidaItem, "btnVistaRapidaItem", "lvVistaRapida",
                              FVistas->ListaItem.get());
    lvVistaRapidaMedio = creaPanel(panelVistaRapidaMedio, btnVistaRapidaMedio, "btnVistaRapidaMedio",
                                   "lvVistaRapidaMedio", FVistas->ListaMedio.get());
    lvVistaRapida->setMinimumHeight(160);
    lvVistaRapidaMedio->setMinimumWidth(300);
    connect(btnVistaRapidaItem, &QToolButton::toggled, this,
            [this](bool expandida) { SetVistaRapidaExpandida(panelVistaRapidaItem, expandida); });
    connect(btnVistaRapidaMedio, &QToolButton::toggled, this,
            [this](bool expandida) { SetVistaRapidaExpandida(panelVistaRapidaMedio, expandida); });
    // A consultation shows the fields and edits none.
    connect(lvVistaRapida, &QTreeView::doubleClicked, this, [this] { lvVistaRapidaDblClick(); });
    connect(lvVistaRapidaMedio, &QTreeView::doubleClicked, this, [this] { lvVistaRapidaMedioDblClick(); });
    VigilaModeloVista(FModeloItems, true);
    VigilaModeloVista(FModeloMediosTrans, false);
}

void TfrmDeclaracion::VigilaModeloVista(QAbstractItemModel* AModelo, bool AItems) {
    const auto vacia = [this, AItems] {
        if (AItems)
            VaciaVistaItem();
        else
            VaciaVistaMedio();
    };
    const auto recarga = [this, AItems] {
        if (AItems)
            RecargaVistaRapidaItem();
        else
            RecargaVistaRapidaMedio();
    };
    // The row shown leaves with the removed ones; rows removed elsewhere leave it where it is.
    connect(AModelo, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, AItems, vacia](const QModelIndex&, int primera, int ultima) {
                if (!FVistas)
                    return;
                const QPersistentModelIndex& fila = AItems ? FVistas->FilaItem : FVistas->FilaMedio;
                if (!fila.isValid() || (fila.row() >= primera && fila.row() <= ultima))
                    vacia();
            });
    connect(AModelo, &QAbstractItemModel::modelAboutToBeReset, this, vacia);
    connect(AModelo, &QAbstractItemModel::rowsAboutToBeMoved, this, vacia);
    connect(AModelo, &QAbstractItemModel::layoutAboutToBeChanged, this, vacia);
    connect(AModelo, &QAbstractItemModel::rowsRemoved, this, recarga);
    connect(AModelo, &QAbstractItemModel::modelReset, this, recarga);
    connect(AModelo, &QAbstractItemModel::rowsMoved, this, recarga);
    connect(AModelo, &QAbstractItemModel::layoutChanged, this, recarga);
    // A command that rewrites the record shown (a prorate, an assignment) shows its new values.
    connect(AModelo, &QAbstractItemModel::dataChanged, this,
            [this, AItems, recarga](const QModelIndex& desde, const QModelIndex& hasta) {
                if (!FVistas || FVistas->Editando)
                    return;
                const QPersistentModelIndex& fila = AItems ? FVistas->FilaItem : FVistas->FilaMedio;
                if (fila.isValid() && fila.row() >= desde.row() && fila.row() <= hasta.row())
                    recarga();
            });
}

// ---- panels ----

bool TfrmDeclaracion::VistaRapidaExpandida(QWidget* APanel) const {
    if (APanel == panelVistaRapidaItem)
        return btnVistaRapidaItem && btnVistaRapidaItem->isChecked();
    if (APanel == panelVistaRapidaMedio)
        return btnVistaRapidaMedio && btnVistaRapidaMedio->isChecked();
    return false;
}

void TfrmDeclaracion::SetVistaRapidaExpandida(QWidget* APanel, bool AExpandida) {
    QToolButton* boton = APanel == panelVistaRapidaItem ? btnVistaRapidaItem : btnVistaRapidaMedio;
    QTreeView* lista = APanel == panelVistaRapidaItem ? lvVistaRapida : lvVistaRapidaMedio;
    if (!boton || !lista)
        return;
    {
        // The button's own toggle comes back here; one pass does the work.
        const QSignalBlocker bloqueo(boton);
        boton->setChecked(AExpandida);
    }
    boton->setArrowType(AExpandida ? Qt::DownArrow : Qt::RightArrow);
    lista->setVisible(AExpandida);
    panelVistaRapidaItemEndCollapsExpand(APanel);
}

void TfrmDeclaracion::panelVistaRapidaItemEndCollapsExpand(QWidget* APanel) {
    if (!FVistas || !VistaRapidaExpandida(APanel))
        return;
    const bool items = APanel == panelVistaRapidaItem;
    QTreeView* lista = items ? lvItems : lvMediosTrans;
    const QList<int> filas = FilasSeleccionadas(lista);
    if (filas.isEmpty())
        return;
    if (items)
        CargaVistaItem(filas.first());
    else
        CargaVistaMedio(filas.first());
    lista->scrollTo(lista->model()->index(filas.first(), 0));
}

// ---- loading and emptying ----

void TfrmDeclaracion::CargaVistasSeleccion(QTreeView* ALista, bool ASeleccion) {
    if (!FVistas)
        return;
    const bool items = ALista == lvItems;
    if (!items && ALista != lvMediosTrans)
        return;
    const QList<int> filas = FilasSeleccionadas(ALista);
    const QPersistentModelIndex& mostrada = items ? FVistas->FilaItem : FVistas->FilaMedio;
    if (!ASeleccion) {
        // A row left the selection. Kept only when the row shown is still the one selected: the
        // selection handler may hear of a click's new row before its old one.
        if (!(filas.size() == 1 && mostrada.isValid() && mostrada.row() == filas.first())) {
            if (items)
                VaciaVistaItem();
            else
                VaciaVistaMedio();
        }
        return;
    }
    if (items) {
        if (filas.size() == 1 && VistaRapidaExpandida(panelVistaRapidaItem))
            CargaVistaItem(filas.first());
        else
            VaciaVistaItem();
        return;
    }
    // A consultation leaves a shown transport means in place while more are selected.
    if (FTipo != 3)
        VaciaVistaMedio();
    if (filas.size() == 1 && VistaRapidaExpandida(panelVistaRapidaMedio))
        CargaVistaMedio(filas.first());
}

void TfrmDeclaracion::RecargaVistaRapidaItem() {
    if (!FVistas)
        return;
    const QList<int> filas = FilasSeleccionadas(lvItems);
    if (filas.size() == 1 && VistaRapidaExpandida(panelVistaRapidaItem))
        CargaVistaItem(filas.first());
    else
        VaciaVistaItem();
}

void TfrmDeclaracion::RecargaVistaRapidaMedio() {
    if (!FVistas)
        return;
    const QList<int> filas = FilasSeleccionadas(lvMediosTrans);
    if (filas.size() == 1 && VistaRapidaExpandida(panelVistaRapidaMedio))
        CargaVistaMedio(filas.first());
    else
        VaciaVistaMedio();
}

void TfrmDeclaracion::VaciaVistasRapidas() {
    VaciaVistaItem();
    VaciaVistaMedio();
}

void TfrmDeclaracion::VaciaVistaItem() {
    if (!FVistas)
        return;
    TVistasRapidas& v = *FVistas;
    ++v.CargasItem;
    v.FilaItem = QPersistentModelIndex();
    if (v.ListaItem->Cantidad() > 0)
        qbx::vistarapida::LimpiaListaVistaRapida(*v.ListaItem);
    v.Item.reset();
}

void TfrmDeclaracion::VaciaVistaMedio() {
    if (!FVistas)
        return;
    TVistasRapidas& v = *FVistas;
    ++v.CargasMedio;
    v.FilaMedio = QPersistentModelIndex();
    if (v.ListaMedio->Cantidad() > 0)
        qbx::vistarapida::LimpiaListaVistaRapida(*v.ListaMedio);
    v.Medio.reset();
}

void TfrmDeclaracion::CargaVistaItem(int AFila) {
    // Emptied first: the old rows point into the copy about to be replaced.
    VaciaVistaItem();
    if (AFila < 0 || AFila >= FModeloItems->Count())
        return;
    TVistasRapidas& v = *FVistas;
    v.Item = FModeloItems->Registro(AFila);
    v.FilaItem = QPersistentModelIndex(FModeloItems->index(AFila, 0));
    try {
        qbx::vistarapida::CargaCamposItemDec(*v.ListaItem, *v.Item, {M.G, M.Ref, nullptr, &M.Dat});
    } catch (const qbx::Error& e) {
        // The rows added until the failing look-up stay.
        qbx::platform::logError(kClaseVistas, "CargaVistaItem", e.message());
    }
}

void TfrmDeclaracion::CargaVistaMedio(int AFila) {
    VaciaVistaMedio();
    if (AFila < 0 || AFila >= FModeloMediosTrans->Count())
        return;
    TVistasRapidas& v = *FVistas;
    v.Medio = FModeloMediosTrans->Registro(AFila);
    v.FilaMedio = QPersistentModelIndex(FModeloMediosTrans->index(AFila, 0));
    try {
        qbx::vistarapida::CargaCamposMedioTransporte(*v.ListaMedio, *v.Medio, {M.G, M.Ref, nullptr, &M.Dat});
    } catch (const qbx::Error& e) {
        qbx::platform::logError(kClaseVistas, "CargaVistaMedio", e.message());
    }
}

// ---- in-place edits ----

void TfrmDeclaracion::lvVistaRapidaDblClick() {
    if (!FVistas || FTipo == 3 || !VistaRapidaExpandida(panelVistaRapidaItem))
        return;
    TVistasRapidas& v = *FVistas;
    const int filaVista = filaSeleccionada(lvVistaRapida);
    if (filaVista < 0 || filaVista >= v.ListaItem->Cantidad() || FilasSeleccionadas(lvItems).isEmpty())
        return;
    const TlvVRapidaItem* fila = v.ListaItem->Descriptor(filaVista);
    if (!fila || !v.FilaItem.isValid())
        return;
    // A copy: the quick view may be emptied while the dialog is open.
    const TlvVRapidaItem descriptor = *fila;
    if (descriptor.Tipo == QLatin1String("D") && importeEnDivisa(descriptor.FieldName) &&
        !CodigoCombo(cbDivisaItems).isEmpty())
        return;
    const quint64 carga = v.CargasItem;
    std::optional<TValor> valor;
    {
        TItemDec item = FModeloItems->Registro(v.FilaItem.row());
        const std::optional<TlvVRapidaItem> campo = descriptor.En(item);
        if (!campo)
            return;
        try {
            valor = pideValor(this, *campo);
        } catch (const qbx::Error& e) {
            qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
            return;
        }
    }
    // The list may have changed while the dialog was open: the record is taken again from the row
    // shown, and nothing is written once that row has gone.
    if (!valor || v.CargasItem != carga || !v.FilaItem.isValid())
        return;
    const int filaLista = v.FilaItem.row();
    TItemDec item = FModeloItems->Registro(filaLista);
    const std::optional<TlvVRapidaItem> campo = descriptor.En(item);
    if (!campo)
        return;
    SetSaved(false);
    escribe(*campo, *valor);
    if (const std::optional<TlvVRapidaItem> copia = descriptor.En(*v.Item))
        escribe(*copia, *valor);
    v.ListaItem->CambiaContenido(filaVista, textoEditado(descriptor, *valor));
    {
        const QScopedValueRollback<bool> editando(v.Editando, true);
        ActualizaFilaItem(filaLista, std::move(item));
        ActualizaDatosItems();
    }
    FSaveOptions.insert(TSaveOptions::DATDECL);
}

void TfrmDeclaracion::lvVistaRapidaMedioDblClick() {
    if (!FVistas || FTipo == 3 || !VistaRapidaExpandida(panelVistaRapidaMedio))
        return;
    TVistasRapidas& v = *FVistas;
    const int filaVista = filaSeleccionada(lvVistaRapidaMedio);
    if (filaVista < 0 || filaVista >= v.ListaMedio->Cantidad() || FilasSeleccionadas(lvMediosTrans).isEmpty())
        return;
    const TlvVRapidaItem* fila = v.ListaMedio->Descriptor(filaVista);
    if (!fila || !v.FilaMedio.isValid())
        return;
    const TlvVRapidaItem descriptor = *fila;
    const quint64 carga = v.CargasMedio;
    std::optional<TValor> valor;
    {
        TItemMedioTransporte medio = FModeloMediosTrans->Registro(v.FilaMedio.row());
        const std::optional<TlvVRapidaItem> campo = descriptor.En(medio);
        if (!campo)
            return;
        try {
            valor = pideValor(this, *campo);
        } catch (const qbx::Error& e) {
            qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
            return;
        }
    }
    if (!valor || v.CargasMedio != carga || !v.FilaMedio.isValid())
        return;
    const int filaLista = v.FilaMedio.row();
    TItemMedioTransporte medio = FModeloMediosTrans->Registro(filaLista);
    const std::optional<TlvVRapidaItem> campo = descriptor.En(medio);
    if (!campo)
        return;
    SetSaved(false);
    escribe(*campo, *valor);
    if (const std::optional<TlvVRapidaItem> copia = descriptor.En(*v.Medio))
        escribe(*copia, *valor);
    v.ListaMedio->CambiaContenido(filaVista, textoEditado(descriptor, *valor));
    {
        const QScopedValueRollback<bool> editando(v.Editando, true);
        ModificaItemMedioTrans(filaLista, std::move(medio));
    }
    FSaveOptions.insert(TSaveOptions::DATDECMT);
}
