/*
 * Lets the user pick a date range, fetches the container and chassis inventory for it and returns
 * the lines the user ticks. btnActualziarClick takes the dates and the login, IniciaConsulta runs
 * the query on a pool thread, and TerminaConsulta receives the result on the UI thread and hands a
 * good one to MuestraRespuesta. That method fills FLineas and builds one row per line, each row
 * holding its line's index under kRolLinea. Painting, the quick view and the final selection all
 * go back through that index, so FLineas must not be reordered or shortened while rows exist.
 */
#include "frm_InvContenedores.h"

#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "frm_UsrPass.h"
#include "qbx_botonesdialogo.h"
#include "qbx_contenedores.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_listacampos.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using qbx::declaraciones::TResultadoInventario;

namespace {

// Shown when the query ends without a failure but brings no answer; a failed query shows its own
// error text instead.
const QString kSinRespuesta = QStringLiteral("Error al obtener listado, verifique usuario y contraseña QORVA");
// The line a row shows, as its index among the answer's lines.
constexpr int kRolLinea = Qt::UserRole + 1;

// The parent owns the new field, so callers only keep the pointer and place it in a layout.
QDateEdit* fecha(QWidget* padre, const char* nombre, QDate valor) {
    auto* f = new QDateEdit(valor, padre);
    f->setObjectName(QString::fromLatin1(nombre));
    f->setCalendarPopup(true);
    f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return f;
}

// Whether a list shows a scroll bar, so that the wheel has something to scroll.
bool muestraBarras(const QAbstractScrollArea* lista) {
    // isVisible is also false while the list itself is hidden, so a collapsed quick view does not
    // count as scrollable.
    return lista->horizontalScrollBar()->isVisible() || lista->verticalScrollBar()->isVisible();
}

} // namespace

// Signals are connected last, so nothing done during the set-up reaches the slots. G is already
// used here for a colour and must be ready before the dialog is created. No query starts on its
// own: the list stays empty until btnActualziar is used.
TfrmInvContenedores::TfrmInvContenedores(QWidget* AOwner, TdmGlobales& AG, TdmReferencias& ARef)
    : QDialog(AOwner), G(AG), Ref(ARef) {
    setObjectName(QStringLiteral("frmInvContenedores"));
    setWindowTitle(QStringLiteral("Inventario de Contenedores/Chasis"));

    const QDate hoy = QDate::currentDate();
    // addMonths keeps the day where it can and otherwise falls back to the month's last one:
    // opened on 30 June, the range starts on 28 February, or on the 29th in a leap year.
    dtpFInicio = fecha(this, "dtpFInicio", hoy.addMonths(-4));
    dtpFFin = fecha(this, "dtpFFin", hoy);
    btnActualziar = qbx::dialogos::CreaBotonTexto(this, "btnActualziar", QStringLiteral("Actualizar"),
                                                  QStringLiteral("Extraer notificaciones nuevas"));
    scActivityIndicator1 = new QProgressBar(this);
    scActivityIndicator1->setObjectName(QStringLiteral("scActivityIndicator1"));
    // A range of 0 to 0 makes the bar a busy indicator, since the query reports no progress.
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    scActivityIndicator1->setFixedWidth(40);
    scActivityIndicator1->hide();
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Fecha Inicio:"), this));
    periodo->addWidget(dtpFInicio);
    periodo->addWidget(new QLabel(QStringLiteral("Fecha Final:"), this));
    periodo->addWidget(dtpFFin);
    periodo->addWidget(btnActualziar);
    periodo->addWidget(scActivityIndicator1);
    periodo->addStretch();

    lvItems = new QTreeWidget(this);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    // The order must match the texts TextosFilaInventario returns. Column 0 also carries the check
    // box and the line index, and MuestraRespuesta aligns columns 2 and 8 to the right by number.
    lvItems->setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Número"), QStringLiteral(" Item"),
                              QStringLiteral("Origen"), QStringLiteral("Id. Registro Ingreso"),
                              QStringLiteral("PreImpreso Ingreso"), QStringLiteral("Fecha de Ingreso"),
                              QStringLiteral("Fecha de Vencimiento"), QStringLiteral("Dif. Dias")});
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setMinimumSize(700, 260);
    // Sends the list's events through eventFilter, which acts on the mouse entering it.
    lvItems->installEventFilter(this);

    panelVistaRapidaItem = new QWidget(this);
    panelVistaRapidaItem->setObjectName(QStringLiteral("panelVistaRapidaItem"));
    auto* capaVista = new QVBoxLayout(panelVistaRapidaItem);
    capaVista->setContentsMargins(0, 0, 0, 0);
    btnExpandeVistaRapida = qbx::dialogos::CreaBotonTexto(panelVistaRapidaItem, "btnExpandeVistaRapida",
                                                          QStringLiteral("Vista Rapida"), {});
    btnExpandeVistaRapida->setCheckable(true);
    capaVista->addWidget(btnExpandeVistaRapida);
    // The dialog is the model's parent because setModel does not pass ownership to the view.
    FVistaRapida = new qbx::vistarapida::TListaCampos(this);
    lvVistaRapida = new QTableView(panelVistaRapidaItem);
    lvVistaRapida->setObjectName(QStringLiteral("lvVistaRapida"));
    lvVistaRapida->setModel(FVistaRapida);
    lvVistaRapida->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVistaRapida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVistaRapida->setAlternatingRowColors(true);
    // As in the list: the blended colour on even rows (from 0), the window colour on odd ones.
    QPalette paleta = lvVistaRapida->palette();
    // The old base colour has to be copied to AlternateBase first, as the next line overwrites it.
    paleta.setColor(QPalette::AlternateBase, paleta.color(QPalette::Base));
    paleta.setColor(QPalette::Base, G.DifuminaColorBackGroundItem());
    lvVistaRapida->setPalette(paleta);
    lvVistaRapida->verticalHeader()->hide();
    // Comes after setModel, because without a model the header has no column to size.
    lvVistaRapida->setColumnWidth(0, 180);
    lvVistaRapida->horizontalHeader()->setStretchLastSection(true);
    lvVistaRapida->installEventFilter(this);
    // Starts hidden to agree with the unchecked button; from then on the toggled handler keeps the
    // two in step.
    lvVistaRapida->hide();
    capaVista->addWidget(lvVistaRapida);

    btnAgregarItems = qbx::dialogos::CreaBotonTexto(this, "btnAgregarItems", QStringLiteral("Guardar"),
                                                    QStringLiteral("Guardar cambios"));
    btnCerrar =
        qbx::dialogos::CreaBotonTexto(this, "btnCerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar cuadricula"));
    btnSelTitulos = qbx::dialogos::CreaBotonTexto(this, "btnSelTitulos", QStringLiteral("Marcar todos"),
                                                  QStringLiteral("Seleccionar/Deseleccionar todos las facturas"));
    lblDesCantTotal = new QLabel(QStringLiteral("0"), this);
    lblDesCantTotal->setObjectName(QStringLiteral("lblDesCantTotal"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(btnSelTitulos);
    pie->addWidget(new QLabel(QStringLiteral("Cantidad Total:"), this));
    pie->addWidget(lblDesCantTotal);
    pie->addStretch();
    pie->addWidget(btnAgregarItems);
    pie->addWidget(btnCerrar);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(periodo);
    capa->addWidget(lvItems, 1);
    capa->addWidget(panelVistaRapidaItem);
    capa->addLayout(pie);
    qbx::dialogos::AplicaAspecto(this, false);

    connect(btnActualziar, &QToolButton::clicked, this, &TfrmInvContenedores::btnActualziarClick);
    connect(btnSelTitulos, &QToolButton::clicked, this, &TfrmInvContenedores::btnSelTitulosClick);
    connect(btnAgregarItems, &QToolButton::clicked, this, &TfrmInvContenedores::btnAgregarItemsClick);
    // QDialog::reject ends in done(), so this button is also refused while a query runs.
    connect(btnCerrar, &QToolButton::clicked, this, &QDialog::reject);
    connect(lvItems, &QTreeWidget::itemSelectionChanged, this, &TfrmInvContenedores::lvItemsSelectItem);
    // Selection changes do not load the fields while the view is collapsed, so expanding it has to
    // load them for the current row.
    connect(btnExpandeVistaRapida, &QToolButton::toggled, this, [this](bool expandida) {
        lvVistaRapida->setVisible(expandida);
        if (expandida)
            CargaVistaRapida();
    });
}

TfrmInvContenedores::~TfrmInvContenedores() = default;

// accept(), reject(), Escape and the window's close button all come through here, so this one
// check covers every normal way of closing.
void TfrmInvContenedores::done(int r) {
    // The query writes into this dialog when it ends: it stays until then.
    if (FEnConsulta)
        return;
    QDialog::done(r);
}

bool TfrmInvContenedores::PideLogIn() {
    TfrmUsrPass dialogo(this);
    dialogo.LogInSoloQORVA();
    return dialogo.exec() == QDialog::Accepted;
}

void TfrmInvContenedores::btnActualziarClick() {
    // The button is disabled during a query, but this slot is public and can be called without it.
    if (FEnConsulta)
        return;
    // The dates are read from the widgets here, on the UI thread; the worker later gets plain
    // copies.
    FFechaIni = qbx::fromQDate(dtpFInicio->date());
    FFechaFin = qbx::fromQDate(dtpFFin->date());
    if (!PideLogIn())
        return;
    IniciaConsulta();
}

// FEnConsulta goes up before the worker starts, so from here on done() and btnActualziarClick
// refuse until TerminaConsulta lowers it.
void TfrmInvContenedores::IniciaConsulta() {
    FEnConsulta = true;
    scActivityIndicator1->show();
    btnActualziar->setEnabled(false);
    // The worker only carries this guarded pointer along and does not use the dialog. G travels as
    // a plain pointer, so it has to live until the query ends, even if the dialog is destroyed
    // earlier.
    QPointer<TfrmInvContenedores> dialogo(this);
    TdmGlobales* g = &G;
    const TDateTime inicio = FFechaIni;
    const TDateTime fin = FFechaFin;
    QThreadPool::globalInstance()->start([dialogo, g, inicio, fin] {
        // Blocks the pool thread, not the window. The result is then copied into the queued call,
        // whose context is qApp because the dialog may be gone by that time.
        const TResultadoInventario resultado = qbx::declaraciones::ConsultaInventarioContenedores(*g, inicio, fin);
        // Everything the answer changes on screen happens on the UI thread, and only while the
        // dialog exists.
        QMetaObject::invokeMethod(
            qApp,
            [dialogo, resultado] {
                // Tested on the thread that destroys the dialog, so it cannot disappear between
                // the test and the call.
                if (dialogo)
                    dialogo->TerminaConsulta(resultado);
            },
            Qt::QueuedConnection);
    });
}

// A failure leaves the previous rows and their lines as they were; only a query that did not fail
// replaces them. The flag is lowered last, so closing and new queries stay refused while the
// message or the new list is being shown.
void TfrmInvContenedores::TerminaConsulta(const TResultadoInventario& AResultado) {
    if (AResultado.Fallo) {
        FError = AResultado.Error;
        qbx::MuestraError(FError, qbx::kTituloError.toString(), this);
    } else {
        MuestraRespuesta(AResultado.Respuesta);
    }
    scActivityIndicator1->hide();
    btnActualziar->setEnabled(true);
    FEnConsulta = false;
}

void TfrmInvContenedores::MuestraRespuesta(const std::optional<TXInventarioCont>& ARespuesta) {
    // The quick view may show a line about to go.
    qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    // The rows go before the lines they index, so no row is left naming a line that no longer
    // exists.
    lvItems->clear();
    FLineas.clear();
    // No answer differs from an answer without lines: both end with an empty list and a total of
    // 0, but only the first shows the error.
    if (!ARespuesta) {
        lblDesCantTotal->setText(QStringLiteral("0"));
        qbx::MuestraError(kSinRespuesta, qbx::kTituloError.toString(), this);
        return;
    }
    lvItems->setUpdatesEnabled(false);
    FLineas = ARespuesta->Items;
    // Rows are built without a parent and added in one call, which is cheaper than one insertion
    // each; the tree owns them from then on.
    QList<QTreeWidgetItem*> filas;
    filas.reserve(FLineas.size());
    for (int i = 0; i < FLineas.size(); ++i) {
        auto* fila = new QTreeWidgetItem(qbx::declaraciones::TextosFilaInventario(FLineas.at(i)));
        fila->setFlags((fila->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        // The check box only appears once a state has been set, so this is needed even for
        // unticked rows.
        fila->setCheckState(0, Qt::Unchecked);
        fila->setData(0, kRolLinea, i);
        fila->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        fila->setTextAlignment(8, Qt::AlignRight | Qt::AlignVCenter);
        filas.append(fila);
    }
    lvItems->addTopLevelItems(filas);
    // Needs the rows already in the tree, since it walks the top-level items.
    PintaFilas();
    lvItems->setUpdatesEnabled(true);
    lblDesCantTotal->setText(qbx::formatFloat(u"##,###,###,##0", double(lvItems->topLevelItemCount())));
}

// Colours follow the row's position at the time of the call, so any later change of order or
// number of rows needs another call. The line comes from the stored index, not from the position.
void TfrmInvContenedores::PintaFilas() {
    const QBrush difuminado(G.DifuminaColorBackGroundItem());
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvItems->topLevelItem(i);
        const TXItemInvCont& linea = FLineas.at(fila->data(0, kRolLinea).toInt());
        // Lines past their expiry stand out.
        QFont letra = lvItems->font();
        // Dias of 0 keeps the normal font; from 1 on the row is bold.
        letra.setBold(linea.Dias > 0);
        for (int c = 0; c < lvItems->columnCount(); ++c) {
            // Row 0 gets the blended colour, row 1 the base colour, row 2 the blended one again.
            fila->setBackground(c, i % 2 == 1 ? palette().base() : difuminado);
            fila->setFont(c, letra);
        }
    }
}

// Flips each row on its own instead of setting one common state: with only the first of three rows
// ticked, the result is the second and third ticked.
void TfrmInvContenedores::btnSelTitulosClick() {
    lvItems->setUpdatesEnabled(false);
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvItems->topLevelItem(i);
        fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    lvItems->setUpdatesEnabled(true);
}

void TfrmInvContenedores::btnAgregarItemsClick() {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de agregar items seleccionados?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // Emptied first so that only this confirmation's lines are returned. The ticks decide, not the
    // highlighted rows; with none ticked the dialog is still accepted and Items() is empty.
    FItems.clear();
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* fila = lvItems->topLevelItem(i);
        if (fila->checkState(0) == Qt::Checked)
            FItems.append(FLineas.at(fila->data(0, kRolLinea).toInt()));
    }
    accept();
}

// The list allows several selected rows, and the quick view can describe just one, so none or
// several empty it.
void TfrmInvContenedores::lvItemsSelectItem() {
    if (lvItems->selectedItems().size() == 1) {
        if (btnExpandeVistaRapida->isChecked())
            CargaVistaRapida();
    } else {
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
    }
}

void TfrmInvContenedores::CargaVistaRapida() {
    const QList<QTreeWidgetItem*> elegidas = lvItems->selectedItems();
    // Checked again here because the expand button also calls this method, whatever the selection
    // is.
    if (elegidas.size() != 1) {
        qbx::vistarapida::LimpiaListaVistaRapida(*FVistaRapida);
        return;
    }
    const qbx::vistarapida::TEntornoCampos entorno{G, Ref};
    qbx::vistarapida::CargaCamposItemInvCont(*FVistaRapida, FLineas[elegidas.first()->data(0, kRolLinea).toInt()],
                                             entorno);
}

bool TfrmInvContenedores::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the list under the mouse, which needs the focus.
    if (event->type() == QEvent::Enter) {
        for (QAbstractScrollArea* lista :
             {static_cast<QAbstractScrollArea*>(lvItems), static_cast<QAbstractScrollArea*>(lvVistaRapida)}) {
            // A list with nothing to scroll leaves the focus where it was.
            if (watched == lista && muestraBarras(lista))
                lista->setFocus();
        }
    }
    // The event is passed on, not consumed, so the list still handles it itself.
    return QDialog::eventFilter(watched, event);
}
