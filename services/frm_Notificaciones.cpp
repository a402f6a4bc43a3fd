/*
 * Shows the notifications of table MNT in two lists, recent and older, and purges old ones.
 * showEvent calls LlenaListas, which reads the whole table, files each row by EsReciente and keeps
 * the newest date that is not in the future in FLastFecha. btnLimpiarClick works out from that
 * date the latest day it lets the user purge, so a load has to come first; it then calls
 * BorraNotificaciones and loads again. The text of a notification travels inside its list item, so
 * selecting one needs no further query.
 */
#include "frm_Notificaciones.h"

#include "dm_Referencias.h"
#include "frm_EzInput.h"
#include "qbx_dates.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_transaccioncatalogo.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::notificaciones {

namespace {

// Used twice: as the age limit between the two lists and as the margin a purge leaves before the
// newest notification. Changing it moves both.
constexpr int kDiasRecientes = 10;
constexpr int kRolMensaje = Qt::UserRole;
constexpr int kRolFecha = Qt::UserRole + 1;

// The date of the program's day zero, where a purge starts when no notification gave a date.
const QDate kFechaCero(1899, 12, 30);

// An invalid date gives an empty text, so a row without a date shows a blank cell.
QString formatea(const QDate& fecha) {
    return fecha.isValid() ? qbx::FormateaFecha(false, qbx::fromQDate(fecha)) : QString();
}

// A column value that arrives as raw bytes is read as UTF-8; other types go through QVariant's own
// conversion.
QString textoDe(const QVariant& valor) {
    if (valor.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(valor.toByteArray());
    return valor.toString();
}

} // namespace

// daysTo gives 0 for an invalid date, so without the isValid test an undated notification would
// count as recent. The limit is inclusive: on 20 March, 10 March is 10 days back and recent, 9
// March is 11 days back and old.
bool EsReciente(const QDate& Fecha, const QDate& Hoy) {
    return Fecha.isValid() && Fecha.daysTo(Hoy) <= kDiasRecientes;
}

// The query lives in an inner block so that it is gone before the commit. Rows whose DMNTINS is
// null do not match the comparison and stay in the table.
void BorraNotificaciones(TdmReferencias& Ref, const QDate& Hasta) {
    CatalogTransaction t(Ref);
    {
        // The stored dates carry a time of day: every one before the next day's start is on or
        // before the chosen day.
        CatalogQuery q = Ref.CreateQuery(QStringLiteral("DELETE FROM MNT WHERE DMNTINS < ?"));
        // For Hasta 10 March the bound is 11 March 00:00, so a row of 10 March 23:59 goes and one
        // of 11 March 00:00 stays.
        q.addBindValue(QDateTime(Hasta.addDays(1), QTime(0, 0)));
        if (!q.exec())
            throw qbx::Error(q.lastError().text());
    }
    if (!t.Confirma())
        throw qbx::Error(QStringLiteral("No se pudieron eliminar las notificaciones."));
}

} // namespace qbx::notificaciones

using namespace qbx::notificaciones;

TfrmNotificaciones::TfrmNotificaciones(QWidget* AOwner, TdmReferencias& ARef) : QDialog(AOwner), FRef(ARef) {
    setWindowTitle(QStringLiteral("Notificaciones"));
    btnActualziar = new QPushButton(QStringLiteral("Actualizar"), this);
    btnActualziar->setToolTip(QStringLiteral("Extraer notificaciones nuevas"));
    // Without auto-default the two upper buttons do not take Enter over from "Cerrar", the default
    // button, when they have the focus.
    btnActualziar->setAutoDefault(false);
    btnLimpiar = new QPushButton(QStringLiteral("Limpiar"), this);
    btnLimpiar->setToolTip(QStringLiteral("limpiar notificaciones Antiguas"));
    btnLimpiar->setAutoDefault(false);
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnActualziar);
    barra->addWidget(btnLimpiar);
    barra->addStretch();

    auto encabezado = [this](const QString& texto) {
        auto* panel = new QLabel(texto, this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAlignment(Qt::AlignCenter);
        return panel;
    };
    Panel3 = encabezado(QStringLiteral("Notificaciones Recientes"));
    lvNotificaciones = creaLista();
    Panel4 = encabezado(QStringLiteral("Notificaciones Antiguas"));
    lvNotificaciones2 = creaLista();
    memTexto = new QPlainTextEdit(this);
    memTexto->setReadOnly(true);

    btnCancelar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCancelar->setDefault(true);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btnCancelar);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addWidget(Panel3);
    capa->addWidget(lvNotificaciones, 2);
    capa->addWidget(Panel4);
    capa->addWidget(lvNotificaciones2, 2);
    capa->addWidget(memTexto, 1);
    capa->addLayout(pie);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(542, 578);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmNotificaciones::Timer1Timer);
    connect(btnActualziar, &QPushButton::clicked, this, &TfrmNotificaciones::btnActualziarClick);
    connect(btnLimpiar, &QPushButton::clicked, this, &TfrmNotificaciones::btnLimpiarClick);
}

// The lambda ties each list to its own selection. The lists hold no items until LlenaListas runs,
// so it is not called before the constructor has created memTexto.
QTreeWidget* TfrmNotificaciones::creaLista() {
    auto* lista = new QTreeWidget(this);
    lista->setColumnCount(2);
    lista->setHeaderLabels({QStringLiteral("Asunto"), QStringLiteral("Fecha")});
    lista->setColumnWidth(0, 400);
    lista->setColumnWidth(1, 110);
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->installEventFilter(this);
    connect(lista, &QTreeWidget::itemSelectionChanged, this, [this, lista] { lvNotificacionesSelectItem(lista); });
    return lista;
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored; they neither reload the lists nor start the timer again.
void TfrmNotificaciones::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    LlenaListas();
    if (AutoUpdate)
        Timer1->start();
}

// Moving the mouse into a list gives it the focus and shows its selected notification.
bool TfrmNotificaciones::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && (watched == lvNotificaciones || watched == lvNotificaciones2)) {
        auto* lista = static_cast<QTreeWidget*>(watched);
        lista->setFocus();
        lvNotificacionesSelectItem(lista);
    }
    return QDialog::eventFilter(watched, event);
}

// With nothing selected the text pane keeps what it last showed.
void TfrmNotificaciones::lvNotificacionesSelectItem(QTreeWidget* lista) {
    const QList<QTreeWidgetItem*> seleccion = lista->selectedItems();
    if (!seleccion.isEmpty())
        memTexto->setPlainText(seleccion.constFirst()->data(0, kRolMensaje).toString());
}

void TfrmNotificaciones::LlenaListas() {
    const QDate hoy = QDate::currentDate();
    for (QTreeWidget* lista : {lvNotificaciones, lvNotificaciones2}) {
        lista->setUpdatesEnabled(false);
        lista->clear();
    }
    // Reset first, so that an empty table or a failed read leaves a null date and not the one of
    // the previous load.
    FLastFecha = QDate();
    QString error;
    // A failure is only noted here and reported at the end, once the lists repaint again and the
    // headings have their counts. Rows read before the failure stay listed.
    try {
        CatalogReadTransaction t(FRef);
        CatalogQuery q =
            FRef.CreateQuery(QStringLiteral("SELECT DMNTINS, CMNTSUBJECT, CMNTTXT FROM MNT ORDER BY DMNTINS DESC"));
        if (!q.exec())
            throw qbx::Error(q.lastError().text());
        while (q.next()) {
            const QDate fecha = q.value(0).toDateTime().date();
            // Rows come newest first, so the first date not after today is the newest one: on 20
            // March, rows of 25, 18 and 12 March give 18 March.
            if (!FLastFecha.isValid() && fecha.isValid() && fecha <= hoy)
                FLastFecha = fecha;
            QTreeWidget* lista = EsReciente(fecha, hoy) ? lvNotificaciones : lvNotificaciones2;
            auto* item = new QTreeWidgetItem(lista, {textoDe(q.value(1)), formatea(fecha)});
            item->setData(0, kRolFecha, fecha);
            item->setData(0, kRolMensaje, textoDe(q.value(2)));
        }
    } catch (const qbx::Error& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    for (QTreeWidget* lista : {lvNotificaciones, lvNotificaciones2})
        lista->setUpdatesEnabled(true);
    Panel3->setText(QStringLiteral("Notificaciones Recientes(%1)").arg(lvNotificaciones->topLevelItemCount()));
    Panel4->setText(QStringLiteral("Notificaciones Antiguas(%1)").arg(lvNotificaciones2->topLevelItemCount()));
    lvNotificaciones->setFocus();
    if (!error.isEmpty())
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
}

void TfrmNotificaciones::btnLimpiarClick() {
    // The latest day on offer lies 10 days before the newest notification: 20 March gives 10
    // March, and the date field accepts nothing later.
    const QDate inicial = (FLastFecha.isValid() ? FLastFecha : kFechaCero).addDays(-kDiasRecientes);
    TfrmEZInputDate entrada(this);
    entrada.setWindowTitle(QStringLiteral("Ingrese la fecha hasta la cual se borraran notificaciones locales"));
    entrada.lblValueName->setText(QStringLiteral("Fecha desde"));
    entrada.dpFecha->setMaximumDate(inicial);
    entrada.dpFecha->setDate(inicial);
    if (entrada.exec() != QDialog::Accepted)
        return;
    const QDate hasta = entrada.dpFecha->date();
    if (!qbx::Confirma(
            QStringLiteral("¿Está seguro(a) de eliminar notificaciones con fecha menor a %1?").arg(formatea(hasta)),
            QStringLiteral("Eliminar notificaciones locales antiguas"), this))
        return;
    // After a failed delete the error is shown and the lists are still reloaded from the table.
    try {
        BorraNotificaciones(FRef, hasta);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    LlenaListas();
}

// The catalog services fill the table; there is nothing to fetch from here.
void TfrmNotificaciones::btnActualziarClick() {}

// The timer repeats every 500 ms, so it is stopped first to make this a single run for each show.
void TfrmNotificaciones::Timer1Timer() {
    Timer1->stop();
    btnActualziarClick();
}
