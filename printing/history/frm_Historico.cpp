/*
 * Lists one document's past changes and opens the double-clicked row in a detail dialog. The first
 * show event runs the one automatic read: the document kind picks the table, year and number pick
 * the records, and each record becomes a tree item. The item's cells hold the texts of all six
 * columns, and its first cell also carries the snapshot bytes. The dialog is then filled from the
 * item alone, without a second query.
 */
#include "frm_Historico.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "frm_DetHistorico.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

using namespace qbx::historico;

namespace {

// Both roles sit on the item's colFecha cell. The flag is kept apart from the bytes so that an
// empty snapshot still differs from a null BINDATA.
constexpr int kRolInstantanea = Qt::UserRole;
constexpr int kRolTieneInstantanea = Qt::UserRole + 1;

// The table of a document kind; empty for a kind without history.
QString tablaHistorico(int ATipo) {
    // kTipoTransito lands in the default branch; the empty name makes CargaHistorico stop after
    // clearing the list, before a query is built.
    switch (ATipo) {
    case kTipoDeclaracion:
        return QStringLiteral("DATDECH");
    case kTipoManifiesto:
        return QStringLiteral("DATMANH");
    default:
        return {};
    }
}

} // namespace

namespace qbx::historico {

QString FormatoFechaHistorico(const QDateTime& AFecha) {
    if (!AFecha.isValid())
        return {};
    const QLocale local = QLocale::system();
    QString texto = local.toString(AFecha.date(), QLocale::ShortFormat);
    if (AFecha.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + local.toString(AFecha.time(), QLocale::LongFormat);
    return texto;
}

} // namespace qbx::historico

TfrmHistorico::TfrmHistorico(QWidget* AOwner, TdmPluvexDat& ADat, int AAnioId, int ANroId, int ATipo)
    : QDialog(AOwner), FAnioId(AAnioId), FNroId(ANroId), FTipo(ATipo), FDat(ADat) {
    setWindowTitle(QStringLiteral("Histórico de Documento(%1,%2)").arg(AAnioId).arg(ANroId));
    resize(680, 400);
    lvHistorico = new QTreeWidget(this);
    lvHistorico->setObjectName(QStringLiteral("lvHistorico"));
    lvHistorico->setRootIsDecorated(false);
    lvHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvHistorico->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Acción"), QStringLiteral("Descricpción"),
                                  QStringLiteral("Errores"), QStringLiteral("Fecha DUXEL"),
                                  QStringLiteral("Nro. Transacción")});
    lvHistorico->setColumnWidth(colFecha, 150);
    lvHistorico->setColumnWidth(colAccion, 200);
    lvHistorico->setColumnWidth(colDescripcion, 300);
    // Hidden columns still store their text, and lvHistoricoDblClick reads it back from the item.
    for (int columna : {colErrores, colFechaHoraTrans, colNroTrans})
        lvHistorico->setColumnHidden(columna, true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvHistorico);
    connect(lvHistorico, &QTreeWidget::itemDoubleClicked, this, [this] { lvHistoricoDblClick(); });
}

void TfrmHistorico::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is read once, when the window first shows.
    if (FCargado)
        return;
    // Set before the read, so a failed read is not repeated, nor its message shown again, the next
    // time the window is shown.
    FCargado = true;
    CargaHistorico();
}

void TfrmHistorico::CargaHistorico() {
    lvHistorico->clear();
    const QString tabla = tablaHistorico(FTipo);
    if (tabla.isEmpty())
        return;
    // Repainting stays off while rows are added. Both handlers below fall through to the line that
    // turns it on again, so a failed read does not leave the list frozen; rows added before the
    // failure stay in it.
    lvHistorico->setUpdatesEnabled(false);
    try {
        FDat.EnLectura([&] {
            // A table name cannot be a bound parameter, so it is joined in from the fixed names of
            // tablaHistorico; year and number are bound.
            auto q =
                FDat.CreateQuery(QStringLiteral("SELECT * FROM ") + tabla +
                                 QStringLiteral(" WHERE ANIOID = :ANIOID AND NROID = :NROID ORDER BY FECHAALTA DESC"));
            q->ParamByName(QStringLiteral("ANIOID")).setAsInteger(FAnioId);
            q->ParamByName(QStringLiteral("NROID")).setAsInteger(FNroId);
            q->Open();
            while (!q->Eof()) {
                // Building the item with the tree as parent appends it and hands it to the tree,
                // so the query's order, newest first, is the list's order.
                auto* fila = new QTreeWidgetItem(lvHistorico);
                fila->setText(colFecha,
                              FormatoFechaHistorico(q->FieldByName(QStringLiteral("FECHAALTA")).AsDateTime()));
                fila->setText(colAccion, q->FieldByName(QStringLiteral("ACCION")).AsString());
                fila->setText(colDescripcion, q->FieldByName(QStringLiteral("DESCRICPION")).AsString());
                fila->setText(colErrores, q->FieldByName(QStringLiteral("ERRORES")).AsString());
                fila->setText(colFechaHoraTrans, q->FieldByName(QStringLiteral("FECHAHORATRANS")).AsString());
                fila->setText(colNroTrans, q->FieldByName(QStringLiteral("NROTRANS")).AsString());
                const TQBXField datos = q->FieldByName(QStringLiteral("BINDATA"));
                if (!datos.IsNull()) {
                    fila->setData(colFecha, kRolInstantanea, datos.AsBytes());
                    fila->setData(colFecha, kRolTieneInstantanea, true);
                }
                q->Next();
            }
            q->Close();
        });
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message());
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromLocal8Bit(e.what()));
    }
    lvHistorico->setUpdatesEnabled(true);
}

std::optional<QByteArray> TfrmHistorico::Instantanea(const QTreeWidgetItem* AFila) {
    if (!AFila || !AFila->data(colFecha, kRolTieneInstantanea).toBool())
        return std::nullopt;
    return AFila->data(colFecha, kRolInstantanea).toByteArray();
}

void TfrmHistorico::lvHistoricoDblClick() {
    QTreeWidgetItem* fila = lvHistorico->currentItem();
    if (!fila)
        return;
    TfrmDetHistorico detalle(this);
    detalle.lblDescFechaTrans->setText(fila->text(colFecha));
    detalle.lblDescAccion->setText(fila->text(colAccion));
    detalle.lblDescDescripcion->setText(fila->text(colDescripcion));
    detalle.lblDescDescripcion->setToolTip(fila->text(colDescripcion));
    const QString errores = fila->text(colErrores);
    if (!errores.isEmpty()) {
        // The pair is tried first, so it counts as one break: "A\r\nB\r\n" splits into "A", "B"
        // and "", and the empty last piece is then dropped. Blank lines in the middle stay.
        QStringList lineas = errores.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (lineas.size() > 1 && lineas.last().isEmpty())
            lineas.removeLast();
        detalle.lbErrores->addItems(lineas);
    }
    detalle.lblDescFechaHoraTrans->setText(fila->text(colFechaHoraTrans));
    if (fila->text(colNroTrans) != QLatin1String("0"))
        detalle.lblDescNroTrans->setText(fila->text(colNroTrans));
    if (const auto instantanea = Instantanea(fila)) {
        detalle.btnVerDatos->setVisible(true);
        detalle.btnGuardar->setVisible(true);
        // The kind and the bytes must be in place before exec(), since the two buttons just made
        // visible work while it runs.
        detalle.Tipo = FTipo;
        detalle.DataStream = *instantanea;
    }
    detalle.exec();
}
