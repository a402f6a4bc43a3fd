/*
 * Shows one tree row per declaration and reports which rows are checked. A row made from a whole
 * declaration stores an index into FDatDecs, whose pointers lead back to the caller's objects;
 * IsChecked and the double-click both go through DeclaracionDe to follow it. Rows made from list
 * records store no index and so lead nowhere. SetCheckboxes has to come before either LlenaForma,
 * because the flag shapes the rows as they are created.
 */
#include "frm_ConfirmaDecs.h"

#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_botonesdialogo.h"
#include "qbx_texts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::confirmadecs {

// The four texts follow the order of the column headers set in the constructor, so both must
// change together.
QStringList TextosFila(TdmReferencias& ARefs, const QString& ANroPreimpreso, const QString& ARegimen,
                       const QString& AAduana, const QString& ARucImpoExpo) {
    // The catalog reports an unknown tax id through the text "NO DEFINIDO", matched exactly here.
    // An unknown id 123 is shown as "123 - NO EXISTE", so the clerk still sees which id it was.
    QString importador = ARefs.BuscaDescExportador(ARucImpoExpo, QString());
    if (importador == QLatin1String("NO DEFINIDO"))
        importador = ARucImpoExpo + QStringLiteral(" - NO EXISTE");
    return {ANroPreimpreso, ARegimen + QStringLiteral(" - ") + ARefs.BuscaDescRegimenAduanero(ARegimen),
            qbx::EliminaAduanaFromDesc(ARefs.BuscaDescAduana(AAduana)), importador};
}

} // namespace qbx::confirmadecs

namespace {

// The row's declaration, as an index in FDatDecs; rows of list records carry none.
constexpr int kRolDeclaracion = Qt::UserRole + 1;

} // namespace

// The two modules are held by reference and AConsulta as a plain pointer that is not deleted here,
// so they must outlive the dialog.
TfrmConfirmaDecs::TfrmConfirmaDecs(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDec& ADec,
                                   qbx::confirmadecs::IConsultaDeclaracion* AConsulta)
    : QDialog(AOwner), FRefs(ARefs), FDec(ADec), FConsulta(AConsulta) {
    setObjectName(QStringLiteral("frmConfirmaDecs"));
    setWindowTitle(QStringLiteral("Confirmación de declaraciones"));

    lvDecs = new QTreeWidget(this);
    lvDecs->setObjectName(QStringLiteral("lvDecs"));
    lvDecs->setHeaderLabels({QStringLiteral("PreImpreso"), QStringLiteral("Regimen"), QStringLiteral("Aduana"),
                             QStringLiteral("Importador/Exportador")});
    const int anchos[] = {120, 200, 150, 300};
    for (int c = 0; c < 4; ++c)
        lvDecs->setColumnWidth(c, anchos[c]);
    lvDecs->setRootIsDecorated(false);
    lvDecs->setUniformRowHeights(true);
    lvDecs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDecs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDecs->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this the last column would stretch to the window edge and ignore its width of 300.
    lvDecs->header()->setStretchLastSection(false);

    chkValidar = new QCheckBox(QStringLiteral("Validar al guardar"), this);
    chkValidar->setObjectName(QStringLiteral("chkValidar"));
    // Starts hidden; a caller that wants the option has to show it.
    chkValidar->setVisible(false);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;

    auto* botones = new QHBoxLayout;
    botones->addWidget(chkValidar);
    botones->addWidget(aceptarCancelar.Caja);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lvDecs);
    capa->addLayout(botones);
    resize(800, 300);

    // The check boxes are in column 0, so changes in other columns cannot affect "Aceptar".
    // FLoadingData keeps the handler quiet while rows are being added.
    connect(lvDecs, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int columna) {
        if (columna == 0 && !FLoadingData)
            ActualizaAceptar();
    });
    connect(lvDecs, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { AbreDeclaracion(item); });
}

// Only sets the flag. Rows already added keep the item flags they were created with, while
// filaMarcada would judge them by the new value.
void TfrmConfirmaDecs::SetCheckboxes(bool ACheckboxes) {
    FCheckboxes = ACheckboxes;
}

// Building the item with the tree as parent appends it and gives the tree ownership. The flag only
// permits checking; the box appears once the caller sets a check state.
QTreeWidgetItem* TfrmConfirmaDecs::AgregaFila(const QStringList& textos) {
    auto* item = new QTreeWidgetItem(lvDecs, textos);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                   (FCheckboxes ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
    return item;
}

void TfrmConfirmaDecs::LlenaForma(const QList<TDatDec>& ADatDecs) {
    // The fill itself decides "Aceptar" once, after the last row.
    const QSignalBlocker quieto(lvDecs);
    lvDecs->setUpdatesEnabled(false);
    for (const TDatDec& dec : ADatDecs) {
        bool marcada = true;
        // The database is asked only in checklist mode and only for a non-empty id; a declaration
        // without a registration id starts checked.
        if (FCheckboxes && !dec.IdRegistro.isEmpty() && FDec.ExisteRegistroDatDec(dec.IdRegistro))
            marcada = false;
        // A declaration without its header data still gets a row, with the blank fields of a
        // default one, so rows and declarations stay matched.
        const TCaratulaDec c = dec.Caratula.value_or(TCaratulaDec{});
        QTreeWidgetItem* item =
            AgregaFila(qbx::confirmadecs::TextosFila(FRefs, c.nroPreimpreso, c.regimen, c.aduana, c.rucImpoExpo));
        // The size before the append is the index the declaration is about to take: 0 for the
        // first row, 1 for the second. Storing it after the append would point each row one too
        // far.
        item->setData(0, kRolDeclaracion, static_cast<int>(FDatDecs.size()));
        FDatDecs << &dec;
        if (FCheckboxes)
            item->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    }
    lvDecs->setUpdatesEnabled(true);
    // Needed because the blocked signals reported none of the check states. With no rows, or with
    // every box unchecked, "Aceptar" ends up disabled.
    ActualizaAceptar();
}

void TfrmConfirmaDecs::LlenaForma(const QList<TItemListaDec*>& ADatDecs) {
    FLoadingData = true;
    lvDecs->setUpdatesEnabled(false);
    for (const TItemListaDec* fila : ADatDecs) {
        // Null entries are skipped, so there may be fewer rows than list entries.
        if (!fila)
            continue;
        QTreeWidgetItem* item = AgregaFila(
            qbx::confirmadecs::TextosFila(FRefs, fila->nroPreimpreso, fila->Regimen, fila->Aduana, fila->rucImpoExpo));
        // Unlike the whole declarations, these rows start unchecked, with no lookup of the
        // registration id.
        if (FCheckboxes)
            item->setCheckState(0, Qt::Unchecked);
    }
    lvDecs->setUpdatesEnabled(true);
    FLoadingData = false;
}

const TDatDec* TfrmConfirmaDecs::DeclaracionDe(const QTreeWidgetItem* item) const {
    if (!item)
        return nullptr;
    const QVariant v = item->data(0, kRolDeclaracion);
    // An invalid variant converts to 0, which would pass for the first declaration; this test
    // keeps rows without an index apart from row 0.
    if (!v.isValid())
        return nullptr;
    const int i = v.toInt();
    return i >= 0 && i < FDatDecs.size() ? FDatDecs[i] : nullptr;
}

// A row without check box counts as checked: it was added to be acted on.
static bool filaMarcada(const QTreeWidgetItem* item, bool casillas) {
    return !casillas || item->checkState(0) == Qt::Checked;
}

bool TfrmConfirmaDecs::IsChecked(const TDatDec& ADatDec) const {
    for (int i = 0; i < lvDecs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvDecs->topLevelItem(i);
        // Compares addresses, not contents: an equal copy of a declaration is not found and yields
        // false.
        if (DeclaracionDe(item) == &ADatDec)
            return filaMarcada(item, FCheckboxes);
    }
    return false;
}

// Stops at the first checked row, since one is enough. Without check boxes any row enables the
// button.
void TfrmConfirmaDecs::ActualizaAceptar() {
    bool alguna = false;
    for (int i = 0; i < lvDecs->topLevelItemCount() && !alguna; ++i)
        alguna = filaMarcada(lvDecs->topLevelItem(i), FCheckboxes);
    btnAceptar->setEnabled(alguna);
}

void TfrmConfirmaDecs::AbreDeclaracion(QTreeWidgetItem* item) {
    const TDatDec* dec = DeclaracionDe(item);
    // Both may be missing: the row may come from a list record, and the dialog may have been built
    // without AConsulta.
    if (dec && FConsulta)
        FConsulta->ConsultaDeclaracion(this, *dec);
}
