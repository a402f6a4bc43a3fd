/*
 * Lists the events of one declaration and keeps the stored copy in step with what is shown. The
 * constructor fills the list from the answer it is given and saves that answer unless it came from
 * the database, in which case it offers the refresh button instead. A refresh reads the
 * declaration for its declarant, queries the service behind a waiting dialog, reports failures,
 * and then both lists and saves the new events under the key the dialog was opened with.
 */
#include "frm_EventosDec.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "frm_Errores.h"
#include "frm_ProcesaWS.h"
#include "qbx_dates.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>

TfrmEventosDec::TfrmEventosDec(QWidget* AOwner, int AAnioId, int ANroId, const TEvtDuaResp& EvtDuaResp,
                               bool EventosenDB, TdmPluvexDec& ADec)
    : QDialog(AOwner), FDec(ADec), FAnioId(AAnioId), FNroId(ANroId) {
    setObjectName(QStringLiteral("frmEventosDec"));
    setWindowTitle(QStringLiteral("Eventos Declaración"));

    // The widgets are made without a parent; they become children of the dialog, which then
    // deletes them, when their layouts are added to the one installed on it.
    lblNroRegistro = new QLabel;
    lblFechaRegistro = new QLabel;
    lblLiqPendiente = new QLabel;
    auto* datos = new QFormLayout;
    datos->addRow(QStringLiteral("Nro. de registro"), lblNroRegistro);
    datos->addRow(QStringLiteral("Fecha de registro"), lblFechaRegistro);
    datos->addRow(QStringLiteral("Liquidación pendiente"), lblLiqPendiente);

    btnActualizar = new QToolButton;
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    btnActualizar->setToolTip(QStringLiteral("Actualizar eventos"));
    btnActualizar->setAutoRaise(true);
    if (dmGlobales) {
        const QList<QPixmap>& imagenes = dmGlobales->ImageListSmallButons2();
        if (imagenes.size() > 38)
            btnActualizar->setIcon(QIcon(imagenes.at(38)));
    }
    btnActualizar->hide();
    auto* titulo = new QLabel(QStringLiteral(" Eventos"));
    titulo->setAutoFillBackground(true);
    titulo->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #3a6ea5, stop:1 #c9d9ea); color: white; font-weight: bold; }"));
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(titulo, 1);
    cabecera->addWidget(btnActualizar);

    lvEventos = new QTreeWidget;
    lvEventos->setObjectName(QStringLiteral("lvEventos"));
    lvEventos->setRootIsDecorated(false);
    lvEventos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvEventos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvEventos->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Evento")});

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"));
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(btnAceptar);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(datos);
    capa->addLayout(cabecera);
    capa->addWidget(lvEventos, 1);
    capa->addLayout(pie);
    setFixedSize(761, 412); // dialog border: not resized
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, true);

    lblNroRegistro->setText(EvtDuaResp.declaracion);
    lblFechaRegistro->setText(qbx::FormateaFechaHora(EvtDuaResp.fechaRegistro));
    CargaEventos(EvtDuaResp);
    // Events that did not come from the database are stored right away, and the button stays
    // hidden for as long as this dialog lives, as nothing else shows it.
    if (EventosenDB)
        btnActualizar->show();
    else
        FDec.GuardaEventosDec(AAnioId, ANroId, EvtDuaResp);

    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnActualizar, &QToolButton::clicked, this, &TfrmEventosDec::btnActualizarClick);
    // The signal also carries the column, which the lambda leaves out: a double click anywhere in
    // the row shows the event text.
    connect(lvEventos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* fila) { lvEventosDblClick(fila); });
}

// Serves the first filling and each refresh. Clearing first deletes the old rows, so a refresh
// replaces the list instead of adding to it. The registration number and date are not touched here
// and keep the values set by the constructor.
void TfrmEventosDec::CargaEventos(const TEvtDuaResp& EvtDuaResp) {
    lblLiqPendiente->setText(EvtDuaResp.indLiqPendiente);
    lvEventos->clear();
    for (const TEventos& evento : EvtDuaResp.Eventos)
        lvEventos->addTopLevelItem(new QTreeWidgetItem({evento.fechaEvento, evento.tipoUsuario, evento.tipoEvento}));
}

void TfrmEventosDec::btnActualizarClick() {
    // A refresh that cannot run (the declaration cannot be read, ...) shows nothing.
    try {
        // Qt does not support exceptions leaving a slot, so they end here. If saving is what
        // failed, the list already shows the new events, because Actualiza fills it before it
        // stores them.
        Actualiza();
    } catch (const std::exception&) {
    }
}

void TfrmEventosDec::Actualiza() {
    // The declaration is read just for its declarant, which the query needs; with no declaration
    // or no header part there is nobody to ask for, and the refresh ends.
    const std::optional<TDatDec> dec = FDec.LeeDeclaracion(FAnioId, FNroId, false, QStringLiteral("0"), false);
    if (!dec || !dec->Caratula)
        return;
    TEvtDua consulta;
    consulta.Setdeclaracion(lblNroRegistro->text());
    consulta.idDeclarante = dec->Caratula->idDeclarante;

    // The query is moved into the request, so consulta must not be used after this line.
    TfrmProcesaWS espera(this, TSolicitudWS::EventosDua(std::move(consulta)));
    espera.exec();
    // Errors listed by the service come first. A failure without such a list is shown by its
    // exception text, except when the user cancelled or the text is "0". Neither branch returns:
    // an answer that arrived along with errors is still processed below.
    if (!espera.Errores().isEmpty()) {
        TfrmErrores errores(this);
        errores.CargaErrores(&espera.Errores(), espera.fechaHoraTrn(), espera.nroTransaccion());
        errores.exec();
    } else if (espera.Error() && !espera.Cancelado() && espera.Excepcion() != QLatin1String("0")) {
        // No answer came: the clerk sees why instead of an empty list.
        TfrmErrores errores(this);
        errores.CargaErrores(QStringList{espera.Excepcion()}, QString(), QString());
        errores.exec();
    }
    // With no answer, or one without events data, the list and the stored events stay as they
    // were.
    const TRespuestaVarias* respuesta = espera.RespuestaVarios();
    if (!respuesta || !respuesta->EvtDuaResp)
        return;
    CargaEventos(*respuesta->EvtDuaResp);
    FDec.GuardaEventosDec(FAnioId, FNroId, *respuesta->EvtDuaResp);
}

// Column 2 holds the event text that CargaEventos put last in each row.
void TfrmEventosDec::lvEventosDblClick(QTreeWidgetItem* fila) {
    if (fila)
        qbx::MuestraInformacion(fila->text(2), QStringLiteral("Evento"), this);
}
