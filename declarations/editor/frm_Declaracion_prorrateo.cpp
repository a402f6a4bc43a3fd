// TfrmDeclaracion: spreading a total over the items in proportion to their FOB amount, and the
// direct assignment of amounts to the selected items.

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_prorrateoitems.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <cmath>
#include <limits>

using namespace qbx::declaraciones;

namespace {

// Trace label of every method here that opens a QBX_TRACE; the method's own name goes in as the
// second argument.
constexpr char kClaseProrrateo[] = "TfrmDeclaracion";

// The action belongs to the menu that creates it, so the pointer kept by the form must not be
// deleted. The object name is read as Latin-1, so it has to stay plain ASCII like the names passed
// below.
QAction* accion(QMenu* menu, const char* nombre, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

// As with accion, the new menu is owned by its parent menu and goes away with it.
QMenu* submenu(QMenu* menu, const char* nombre, const QString& texto) {
    QMenu* m = menu->addMenu(texto);
    m->setObjectName(QString::fromLatin1(nombre));
    return m;
}

// The whole part of a total, as the integer dialog proposes it.
int entero(qint64 diezmilesimas) {
    // trunc cuts toward zero, so a total of 123.9 is proposed as 123 and one of -123.9 as -123;
    // nothing is rounded up.
    const double valor = std::trunc(DiezmilesimasADouble(diezmilesimas));
    // The limits are tested while the value is still a double, because casting a double outside
    // the range of int is undefined behaviour. A total of 3000000000 is proposed as the largest
    // int.
    if (valor >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (valor <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(valor);
}

// The amount typed in the one-number dialog; an unreadable text shows its message and reads as
// nothing, since an exception must not cross the event loop.
std::optional<double> pideMonto(QWidget* owner, const QString& caption, const QString& etiqueta,
                                std::optional<double> propuesto) {
    TfrmEZInputDouble dialogo(owner);
    dialogo.setWindowTitle(caption);
    dialogo.lblValueName->setText(etiqueta);
    // Without a proposal the box keeps whatever the dialog starts with. A proposal of 0 is still
    // written, since the optional tells zero apart from nothing.
    if (propuesto)
        dialogo.edValue->setValue(*propuesto);
    // Cancelling gives the same empty result as an unreadable text, so callers need a single test
    // and stop without changing anything.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    double valor = 0;
    QString error;
    if (!dialogo.edValue->LeeValor(valor, &error)) {
        qbx::MuestraError(error, qbx::kTituloError.toString(), owner);
        return std::nullopt;
    }
    return valor;
}

// The integer counterpart of pideMonto, used for spreading without decimals. Here a proposal is
// mandatory, and both a cancelled dialog and an unreadable text come back empty, the latter after
// its message.
std::optional<int> pideEntero(QWidget* owner, const QString& caption, const QString& etiqueta, int propuesto) {
    TfrmEzInputInt dialogo(owner);
    dialogo.setWindowTitle(caption);
    dialogo.lblValueName->setText(etiqueta);
    dialogo.edInteger->setValue(propuesto);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    int valor = 0;
    QString error;
    if (!dialogo.edInteger->LeeValor(valor, &error)) {
        qbx::MuestraError(error, qbx::kTituloError.toString(), owner);
        return std::nullopt;
    }
    return valor;
}

} // namespace

// Either menu may be null: its actions are then not created and their members are not assigned
// here, while the two popups and the toolbar buttons are still set up. It must run once per form,
// after the buttons exist, because a second call would add the entries again and connect each
// button twice, running its handler twice per click.
void TfrmDeclaracion::CreaMenuProrrateo(QMenu* AAsignar, QMenu* AItems) {
    if (AAsignar) {
        const auto asignacion = [this](QAction* a, TImporteAsignado tipo) {
            // The kind of amount travels inside the action as an int. FOB1Click reads it back, so
            // a single handler serves the invoice, freight, insurance and other-expenses entries.
            a->setData(static_cast<int>(tipo));
            // The lambda hands over its own action because FOB1Click works from its sender. Naming
            // the form as context drops the connection when the form is destroyed.
            connect(a, &QAction::triggered, this, [this, a] { FOB1Click(a); });
            return a;
        };
        FOB1 = asignacion(accion(AAsignar, "FOB1", QStringLiteral("Importe factura")), TImporteAsignado::FOB);
        mnuImporteFlete = submenu(AAsignar, "mnuImporteFlete", QStringLiteral("Importe flete"));
        ValorFlete1 =
            asignacion(accion(mnuImporteFlete, "ValorFlete1", QStringLiteral("Valor")), TImporteAsignado::FleteValor);
        PorcentajeFlete1 = asignacion(accion(mnuImporteFlete, "PorcentajeFlete1", QStringLiteral("Porcentaje")),
                                      TImporteAsignado::FletePorcentaje);
        mnuImporteSeguro = submenu(AAsignar, "mnuImporteSeguro", QStringLiteral("Importe seguro"));
        ValorSeguro1 = asignacion(accion(mnuImporteSeguro, "ValorSeguro1", QStringLiteral("Valor")),
                                  TImporteAsignado::SeguroValor);
        PorcentajeSeguro1 = asignacion(accion(mnuImporteSeguro, "PorcentajeSeguro1", QStringLiteral("Porcentaje")),
                                       TImporteAsignado::SeguroPorcentaje);
        mnuImporteOGastos = submenu(AAsignar, "mnuImporteOGastos", QStringLiteral("Importe otros gastos"));
        ValorOGastos1 = asignacion(accion(mnuImporteOGastos, "ValorOGastos1", QStringLiteral("Valor")),
                                   TImporteAsignado::OGastosValor);
        PorcentajeOGastos1 = asignacion(accion(mnuImporteOGastos, "PorcentajeOGastos1", QStringLiteral("Porcentaje")),
                                        TImporteAsignado::OGastosPorcentaje);
    }
    if (AItems) {
        // These entries carry no data, unlike the assignment ones. Each has its own handler, which
        // fixes the kind letter and the amount to propose.
        ProrratearCantidad1 =
            accion(AItems, "ProrratearCantidad1", QStringLiteral("Prorratear cantidad comercial-estadística"));
        ProrratearPesoBruto1 = accion(AItems, "ProrratearPesoBruto1", QStringLiteral("Prorratear peso bruto"));
        ProrratearPesoNeto1 = accion(AItems, "ProrratearPesoNeto1", QStringLiteral("Prorratear peso neto"));
        connect(ProrratearCantidad1, &QAction::triggered, this, &TfrmDeclaracion::ProrratearCantidad1Click);
        connect(ProrratearPesoBruto1, &QAction::triggered, this, &TfrmDeclaracion::ProrratearPesoBruto1Click);
        connect(ProrratearPesoNeto1, &QAction::triggered, this, &TfrmDeclaracion::ProrratearPesoNeto1Click);
    }

    // The popups are children of the form and are not attached to a button; the click handlers of
    // the two package buttons open them at the cursor.
    popupProratearPesoBultos = new QMenu(this);
    popupProratearPesoBultos->setObjectName(QStringLiteral("popupProratearPesoBultos"));
    ProrratearConDecimales1 =
        accion(popupProratearPesoBultos, "ProrratearConDecimales1", QStringLiteral("Prorratear con decimales"));
    ProrratearSinDecimales1 =
        accion(popupProratearPesoBultos, "ProrratearSinDecimales1", QStringLiteral("Prorratear sin decimales"));
    // Both entries reach the same handler and differ only in the flag: true asks for a whole
    // number and spreads without decimals.
    connect(ProrratearConDecimales1, &QAction::triggered, this, [this] { ProrratearPesoBultosClick(false); });
    connect(ProrratearSinDecimales1, &QAction::triggered, this, [this] { ProrratearPesoBultosClick(true); });
    popupProratearCantidadBultos = new QMenu(this);
    popupProratearCantidadBultos->setObjectName(QStringLiteral("popupProratearCantidadBultos"));
    ProrratearConDecimales2 =
        accion(popupProratearCantidadBultos, "ProrratearConDecimales2", QStringLiteral("Prorratear con decimales"));
    ProrratearSinDecimales2 =
        accion(popupProratearCantidadBultos, "ProrratearSinDecimales2", QStringLiteral("Prorratear sin decimales"));
    connect(ProrratearConDecimales2, &QAction::triggered, this, [this] { ProrratearCantidadBultosClick(false); });
    connect(ProrratearSinDecimales2, &QAction::triggered, this, [this] { ProrratearCantidadBultosClick(true); });

    // The button spreads the gross weight of the packages, which its hint says.
    btnProrateaPesoBultos->setToolTip(QStringLiteral("Prorratear peso de bultos"));
    connect(btnProrateaflete, &QToolButton::clicked, this, &TfrmDeclaracion::btnProrateafleteClick);
    connect(btnProrateaseguro, &QToolButton::clicked, this, &TfrmDeclaracion::btnProrateaseguroClick);
    connect(btnProrateaOGastos, &QToolButton::clicked, this, &TfrmDeclaracion::btnProrateaOGastosClick);
    connect(btnProrateaPesoBultos, &QToolButton::clicked, this, &TfrmDeclaracion::btnProrateaPesoBultosClick);
    connect(btnProrateaCantBultos, &QToolButton::clicked, this, &TfrmDeclaracion::btnProrateaCantBultosClick);
}

// Common core of every spreading command. It returns true only when the items were recalculated
// and written back; a false result means that no row was touched, so callers must then leave
// totals and labels alone. Callers ask for the amount first and refresh the screen afterwards.
bool TfrmDeclaracion::ProrrateaItems(QChar AKind, bool ASinDecimales, double AMonto) {
    QBX_TRACE(kClaseProrrateo, "ProrrateaItems");
    TRespuestaCero respuesta = TRespuestaCero::Cero;
    // A zero amount is ambiguous, so the user decides: Yes passes Cero, No passes Vacio, and
    // Cancel or closing the box gives up. For any other amount the question is skipped and
    // respuesta stays at Cero.
    if (AMonto == 0) {
        switch (qbx::Pregunta(QString::fromUtf8(kPreguntaProrrateoCero), qbx::kTituloConfirmar.toString(),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this)) {
        case QMessageBox::Yes:
            respuesta = TRespuestaCero::Cero;
            break;
        case QMessageBox::No:
            respuesta = TRespuestaCero::Vacio;
            break;
        default:
            return false;
        }
    }
    // The work is done on a copy of the list, so a calculation that ends without Hecho leaves the
    // model as it was.
    QList<TItemDec> items = FModeloItems->Registros();
    // The qualified name picks the free function; unqualified, it would find this member instead.
    // The FOB total comes from FTotales, so it has to be up to date with the items before
    // spreading.
    const TResultadoProrrateo resultado =
        qbx::declaraciones::ProrrateaItems(items, AKind, ASinDecimales, AMonto, FTotales.FTotalFob, respuesta);
    if (!resultado.Hecho)
        return false;
    {
        // Painting is suspended while the rows are replaced one by one, and the guard turns it
        // back on even if a row update throws. The inner block ends before the warning further
        // down, so the list is painting again while that message is open.
        lvItems->setUpdatesEnabled(false);
        const auto pinta = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
        // Each record is moved out of the copy as its row is written, so items must not be read
        // after this loop.
        for (int fila = 0; fila < items.size(); ++fila)
            ActualizaFilaItem(fila, std::move(items[fila]));
    }
    // The unsaved mark and the DATDECL option go together: SalvaDeclaracion hands both to the
    // save.
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    // An inexact result is only a warning. The rows are already written by now, and the method
    // still returns true so that the caller refreshes the screen.
    if (resultado.Inexacto)
        qbx::MuestraAdvertencia(QString::fromUtf8(kAdvertenciaProrrateoInexacto), QString::fromUtf8(kTituloAdvertencia),
                                this);
    return true;
}

// Shared by freight, insurance and other expenses. ATotal is a reference to the field in FTotales:
// it supplies the proposed amount and receives the accepted one, but only after the items were
// spread successfully.
void TfrmDeclaracion::ProrrateaImporteCabecera(QChar AKind, const QString& ACaption, const QString& AEtiqueta,
                                               qint64& ATotal, QLabel* ALabel) {
    if (FModeloItems->Count() == 0)
        return;
    const std::optional<double> monto = pideMonto(this, ACaption, AEtiqueta, DiezmilesimasADouble(ATotal));
    // The empty result is tested first, so a cancelled dialog never reaches the dereference.
    if (!monto || !ProrrateaItems(AKind, false, *monto))
        return;
    // The header keeps the amount entered until the next recomputation sums the items again.
    ATotal = SumaDiezmilesimas(0, *monto);
    // An exchange rate that cannot be read counts as zero without a message, which makes the
    // converted amount in the label zero.
    double cotizacion = 0;
    if (!edCotDivisa->LeeValor(cotizacion))
        cotizacion = 0;
    // The label starts from the stored total rather than from the typed amount, so it shows what
    // was kept. A total of 150 with a rate of 24.5 shows 150 followed by 3675 in parentheses.
    const double total = DiezmilesimasADouble(ATotal);
    ALabel->setText(TextoDosDecimales(total) + QStringLiteral(" (") + TextoDosDecimales(total * cotizacion) +
                    QLatin1Char(')'));
    // ProrrateaBultos goes on to call ActualizaDatosItems at this point; this path does not, and
    // so leaves the entered header amount in place.
    ActualizaFilasItems();
}

// The letter tells the calculation which amount of the items to fill, and must match the total and
// the label passed with it; the same holds for the insurance and other-expenses handlers.
void TfrmDeclaracion::btnProrateafleteClick() {
    QBX_TRACE(kClaseProrrateo, "btnProrateafleteClick");
    ProrrateaImporteCabecera(u'F', QStringLiteral("Digite el valor del flete a prorratear"),
                             QStringLiteral("Valor total flete"), FTotales.FTotalFlete, lblDescTotalFlete);
}

void TfrmDeclaracion::btnProrateaseguroClick() {
    QBX_TRACE(kClaseProrrateo, "btnProrateaseguroClick");
    ProrrateaImporteCabecera(u'S', QStringLiteral("Digite el valor del seguro a prorratear"),
                             QStringLiteral("Valor total seguro"), FTotales.FTotalSeguro, lblDescTotalSeguro);
}

void TfrmDeclaracion::btnProrateaOGastosClick() {
    QBX_TRACE(kClaseProrrateo, "btnProrateaOGastosClick");
    ProrrateaImporteCabecera(u'O', QStringLiteral("Digite el valor de los otros gastos a prorratear"),
                             QStringLiteral("Valor total otros gasto"), FTotales.FTotalOGastos,
                             lblDescTotalOtrosGastos);
}

// With no items there is nothing to spread and no menu appears. popup returns at once, so the work
// starts later, when one of the entries fires.
void TfrmDeclaracion::btnProrateaPesoBultosClick() {
    if (FModeloItems->Count() > 0)
        popupProratearPesoBultos->popup(QCursor::pos());
}

void TfrmDeclaracion::btnProrateaCantBultosClick() {
    if (FModeloItems->Count() > 0)
        popupProratearCantidadBultos->popup(QCursor::pos());
}

// Here ATotal is passed by value and serves only as the proposal; the header total is not
// overwritten with the typed amount, as ProrrateaImporteCabecera does.
void TfrmDeclaracion::ProrrateaBultos(QChar AKind, bool ASinDecimales, const QString& ACaption,
                                      const QString& AEtiqueta, qint64 ATotal) {
    if (FModeloItems->Count() == 0)
        return;
    std::optional<double> monto;
    // Without decimals the proposal loses its fraction: a total of 12.75 is offered as 12, and
    // accepting it spreads 12. The int is then widened to double, so both branches continue with
    // the same variable, which stays empty on cancel.
    if (ASinDecimales) {
        if (const std::optional<int> n = pideEntero(this, ACaption, AEtiqueta, entero(ATotal)))
            monto = *n;
    } else {
        monto = pideMonto(this, ACaption, AEtiqueta, DiezmilesimasADouble(ATotal));
    }
    if (!monto || !ProrrateaItems(AKind, ASinDecimales, *monto))
        return;
    ActualizaFilasItems();
    ActualizaDatosItems();
}

// Kind P starts from the total held in FTotales. The similar entry of the items menu,
// ProrratearPesoBruto1Click, uses kind M and proposes a sum taken from the item records.
void TfrmDeclaracion::ProrratearPesoBultosClick(bool ASinDecimales) {
    QBX_TRACE(kClaseProrrateo, "ProrratearPesoBultosClick");
    ProrrateaBultos(u'P', ASinDecimales, QStringLiteral("Digite el valor del peso de los bultos a prorratear"),
                    QStringLiteral("Valor peso de bultos"), FTotales.FTotalPesoBruto);
}

void TfrmDeclaracion::ProrratearCantidadBultosClick(bool ASinDecimales) {
    QBX_TRACE(kClaseProrrateo, "ProrratearCantidadBultosClick");
    // The package count goes through the same conversion as the amounts, so FCantBultos must be
    // held in the same scaled integer unit as the other totals.
    ProrrateaBultos(u'B', ASinDecimales, QStringLiteral("Digite el valor de la cantidad de bultos a prorratear"),
                    QStringLiteral("Valor cantidad de bultos"), FTotales.FCantBultos);
}

// Spreads a field chosen from the items menu. APropuesto is already a plain double added up by the
// caller, so it needs no conversion from the scaled totals.
void TfrmDeclaracion::ProrrateaCampoItems(QChar AKind, const QString& ACaption, const QString& AEtiqueta,
                                          double APropuesto) {
    if (FModeloItems->Count() == 0)
        return;
    // Created after the empty check, the guard gives the focus back to the list on every later way
    // out, including a cancelled dialog.
    const auto foco = qScopeGuard([this] { lvItems->setFocus(); });
    const std::optional<double> monto = pideMonto(this, ACaption, AEtiqueta, APropuesto);
    if (!monto || !ProrrateaItems(AKind, false, *monto))
        return;
    // The commercial quantity shows in no column and no total.
    if (AKind == u'C')
        return;
    ActualizaFilasItems();
    ActualizaDatosItems();
}

// The sum is an argument, so it is worked out before ProrrateaCampoItems checks for an empty list;
// it therefore runs on an empty list too.
void TfrmDeclaracion::ProrratearCantidad1Click() {
    QBX_TRACE(kClaseProrrateo, "ProrratearCantidad1Click");
    ProrrateaCampoItems(u'C', QStringLiteral("Digite el valor de la cantidad comercial/estadística a prorratear"),
                        QStringLiteral("Valor cantidad"), SumaCantComercial(FModeloItems->Registros()));
}

void TfrmDeclaracion::ProrratearPesoBruto1Click() {
    QBX_TRACE(kClaseProrrateo, "ProrratearPesoBruto1Click");
    ProrrateaCampoItems(u'M', QStringLiteral("Digite el valor del peso bruto a prorratear"),
                        QStringLiteral("Valor peso"), SumaPesoBruto(FModeloItems->Registros()));
}

void TfrmDeclaracion::ProrratearPesoNeto1Click() {
    QBX_TRACE(kClaseProrrateo, "ProrratearPesoNeto1Click");
    ProrrateaCampoItems(u'N', QStringLiteral("Digite el valor del peso neto a prorratear"),
                        QStringLiteral("Valor peso"), SumaPesoNeto(FModeloItems->Registros()));
}

// Sets one amount or percentage directly on the selected rows, without spreading. The sender must
// be an action prepared by CreaMenuProrrateo; null or any other object ends the call quietly.
void TfrmDeclaracion::FOB1Click(QObject* Sender) {
    QBX_TRACE(kClaseProrrateo, "FOB1Click");
    const auto* entrada = qobject_cast<const QAction*>(Sender);
    if (!entrada)
        return;
    // An action without data would read as 0 and be taken for the kind with that value, so every
    // action connected here needs its setData.
    const auto tipo = static_cast<TImporteAsignado>(entrada->data().toInt());
    const TTextosAsignacion textos = TextosAsignacion(tipo);
    // Only the freight and insurance percentages have a configured default to propose. For the
    // other kinds, the other-expenses percentage included, the dialog opens without one.
    std::optional<double> propuesto;
    if (tipo == TImporteAsignado::FletePorcentaje)
        propuesto = M.G.PorcFlete;
    else if (tipo == TImporteAsignado::SeguroPorcentaje)
        propuesto = M.G.PorcSeguro;
    const std::optional<double> valor = pideMonto(this, textos.Caption, textos.Etiqueta, propuesto);
    // The confirmation repeats the value and its label. The empty test comes first, since building
    // the question dereferences the value.
    if (!valor ||
        !qbx::Confirma(PreguntaAsignacionImporte(*valor, textos.Etiqueta), qbx::kTituloConfirmar.toString(), this))
        return;
    {
        lvItems->setUpdatesEnabled(false);
        const auto pinta = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
        QList<TItemDec> items = FModeloItems->Registros();
        // AsignaImporteItems runs once, before the first pass, so all the values are set before
        // any record is moved out. Only the rows it returns are written back, and a row must
        // appear once there, because its record is spent after the move.
        for (int fila : AsignaImporteItems(items, FilasSeleccionadas(lvItems), tipo, *valor))
            ActualizaFilaItem(fila, std::move(items[fila]));
    }
    // Same marking as in ProrrateaItems, which this path does not go through.
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    ActualizaDatosItems();
}
