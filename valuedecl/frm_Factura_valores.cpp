// The invoice editor's "Valores" tab (boxes 39 to 46) and the amount operations over its items.
#include "frm_Factura.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "frm_EzInput.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_prorrateo.h"
#include "qbx_valoresfactura.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// One amount field of the tab, in the order of the typed amounts.
struct TCampoMonto {
    // Becomes the widget's object name, read as Latin-1, so it has to stay plain ASCII.
    const char* nombre;
    // Read as UTF-8, because the captions carry accented letters.
    const char* caption;
    // Shown as the tooltip of both the label and the field; an empty text gives no tooltip.
    const char* hint;
};

// The position in this table is the index into edMontos and into the array that montos() hands to
// the qbx::decvalor functions, so moving a row would book an amount under another box. The layout
// loop in creaValores also relies on it, breaking before index 2 (additions) and index 14
// (deductions).
constexpr TCampoMonto kCamposMonto[19] = {
    {"edImpFactura", "Importe factura(39)", "Precio según Factura"},
    {"edMontosIndirectos", "Monto pagos indirectos(40)", "Pagos Indirectos y/o descuentos retroactivos"},
    {"edImpContra", "Importe contraprestación(42.1)",
     "Monto de la Condición o contraprestación a que se refiere la casilla 25.1"},
    {"edImpReversion", "Importe reversión(42.2)", ""},
    {"edGastosCom", "Gastos comisiones(42.3)", ""},
    {"edGastosEmb", "Gastos embalajes(42.4)", ""},
    {"edlMatIncorporado", "Material incorporado(42.5)", ""},
    {"edHerrProd", "Herramientas producción(42.6)", ""},
    {"edMatCons", "Materiales consumidos(42.7)", ""},
    {"edValorIng", "Valor ingenieria(42.8)", ""},
    {"edDerLicencia", "Derecho licencia(42.9)", ""},
    {"edImpTransporte", "Importe transporte(42.10)", ""},
    {"edImpCargaDes", "Importe carga, descarga(42.11)", ""},
    {"edImpSeguros", "Importe seguros(42.12)", ""},
    {"edImpAsistencia", "Importe asistencia técnica(44.1)", ""},
    {"edImpTransPuerto", "Importe transporte puerto(44.2)", ""},
    {"edImpImpuestos", "Importe impuestos(44.3)", ""},
    {"edImpIntereses", "Importe intereses(44.4)", ""},
    {"edImpOtrasDed", "Importe otras deducciones(44.5)", ""},
};

// Positions in kCamposMonto counted from 0, for the fields that have buttons beside them:
// edImpSeguros is the fourteenth row, hence 13. They must follow any change in the table's order.
constexpr int kCampoFactura = 0;
constexpr int kCampoEmbalajes = 5;
constexpr int kCampoTransporte = 11;
constexpr int kCampoSeguros = 13;

// For display only. Totals show two decimals while the amount fields show four, and nothing reads
// a figure back from these labels.
QString formatoTotal(double valor) {
    return qbx::formatFloat(u"##,###,###,##0.00", valor);
}

} // namespace

// Lays the tab out on a three-column grid (label, value, buttons), with fila as the next free row.
// It creates the fields and labels that montos(), cargaDetalle() and actualizaTotalesValor()
// dereference without a check, so it must run before any of them.
void TfrmFactura::creaValores(QWidget* pagina) {
    auto* v = new QVBoxLayout(pagina);
    auto* banner = new QLabel(QStringLiteral("   IMPORTANTE: Se recomienda que los valores de la factura se ingresen "
                                             "FOB, ya que el sistema al Validar/Registrar aplica automáticamente el "
                                             "Incoterm."),
                              pagina);
    banner->setObjectName(QStringLiteral("lblImportanteValores"));
    banner->setWordWrap(true);
    qbx::dialogos::ColoreaAviso(banner);
    v->addWidget(banner);
    auto* g = new QGridLayout;
    v->addLayout(g);
    v->addStretch();
    int fila = 0;
    // Puts the label on the current row without advancing fila, so the caller can still place a
    // widget beside it. A heading that stands alone on its row has to advance fila itself.
    auto etiqueta = [&](const QString& caption, const QString& hint) {
        auto* l = new QLabel(caption, pagina);
        l->setToolTip(hint);
        qbx::dialogos::ColoreaEtiqueta(l);
        g->addWidget(l, fila, 0);
        return l;
    };
    // Adds a whole row, label and read-only figure, and moves on to the next one. The figure
    // starts at 0.00 until actualizaTotalesValor() runs.
    auto total = [&](const char* nombre, const QString& caption, const QString& hint) {
        etiqueta(caption, hint);
        auto* l = new QLabel(formatoTotal(0), pagina);
        l->setObjectName(QLatin1String(nombre));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, fila++, 1);
        return l;
    };
    auto boton = [&](const char* nombre, const QString& hint) {
        auto* b = new QToolButton(pagina);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(hint);
        // The face follows from the object name: btnProrateaFlete gets the percent sign,
        // btnCalculaTotalFlete the sum sign. Renaming a button can therefore change what it shows.
        b->setText(QString::fromLatin1(nombre).startsWith(u"btnProratea") ? QStringLiteral("%") : QStringLiteral("Σ"));
        return b;
    };
    // Created before the loop because the loop places each one beside its field.
    btnCalculaTotalFactura = boton("btnCalculaTotalFactura", QStringLiteral("Sumar valor total de los items."));
    btnProrateaOGastos = boton("btnProrateaOGastos", QStringLiteral("Prorratear otros gastos"));
    btnProrateaFlete = boton("btnProrateaFlete", QStringLiteral("Prorratear flete"));
    btnCalculaTotalFlete = boton("btnCalculaTotalFlete", QStringLiteral("Sumar flete de los items."));
    btnProrateaSeguro = boton("btnProrateaSeguro", QStringLiteral("Prorratear seguro"));
    btnCalculaTotaSeguro = boton("btnCalculaTotaSeguro", QStringLiteral("Sumar valor seguro de los items."));

    // Indexes 0 and 1 take rows 0 and 1. At index 2 the total for box 41 takes row 2 and the
    // heading row 3, so that field lands on row 4. In the same way index 13 is on row 15, the
    // total for box 43 on row 16, the next heading on row 17 and index 14 on row 18.
    for (int i = 0; i < 19; ++i) {
        if (i == 2) {
            lblADescImpRealPagado = total("lblADescImpRealPagado", QStringLiteral("Importe real pagado(41)"),
                                          QStringLiteral("Precio realmente pagado o por pagar por las mercancías "
                                                         "Importadas (39+40)"));
            etiqueta(QStringLiteral("ADICIONES"), QStringLiteral("ADICIONES AL PRECIO REALMENTE PAGADO O POR PAGAR "
                                                                 "POR LAS MERCANCÍAS IMPORTADAS"));
            ++fila;
        } else if (i == 14) {
            lblADescImpAjustes = total("lblADescImpAjustes", QStringLiteral("Importe ajustes(43)"), QString());
            etiqueta(QStringLiteral("DEDUCCIONES"), QString());
            ++fila;
        }
        etiqueta(QString::fromUtf8(kCamposMonto[i].caption), QString::fromUtf8(kCamposMonto[i].hint));
        auto* e = new TFloatEdit(pagina);
        e->setObjectName(QLatin1String(kCamposMonto[i].nombre));
        e->setFloatFormat(QStringLiteral("##,###,###,##0.0000"));
        e->setAlignment(Qt::AlignRight);
        e->setToolTip(QString::fromUtf8(kCamposMonto[i].hint));
        edMontos[size_t(i)] = e;
        g->addWidget(e, fila, 1);
        auto* extras = new QHBoxLayout;
        if (i == kCampoFactura)
            extras->addWidget(btnCalculaTotalFactura);
        else if (i == kCampoEmbalajes)
            extras->addWidget(btnProrateaOGastos);
        else if (i == kCampoTransporte) {
            extras->addWidget(btnProrateaFlete);
            extras->addWidget(btnCalculaTotalFlete);
        } else if (i == kCampoSeguros) {
            extras->addWidget(btnProrateaSeguro);
            extras->addWidget(btnCalculaTotaSeguro);
        }
        // Keeps the buttons against the field; on rows without buttons the layout holds just this
        // stretch.
        extras->addStretch();
        g->addLayout(extras, fila++, 2);
        // Connected after the field is set up, so the formatting above cannot trigger it.
        // textChanged also fires for changes made by code, which is how ponMonto() and
        // cargaDetalle() reach the totals and the modified mark. The handler needs all 19 fields
        // and the four total labels, so no amount may change until this method has finished.
        connect(e, &QLineEdit::textChanged, this, [this] {
            actualizaTotalesValor();
            MarcaModificado();
        });
    }
    lblADescTotDeducc = total("lblADescTotDeducc", QStringLiteral("Total deducciones(45)"), QString());
    lblADescValorAduana = total("lblADescValorAduana", QStringLiteral("VALOR ADUANA(46)"),
                                QStringLiteral("(Ajustes + Real Pagado - Deducciones)"));

    connect(btnCalculaTotalFactura, &QToolButton::clicked, this, &TfrmFactura::SumaTotalFactura);
    connect(btnCalculaTotalFlete, &QToolButton::clicked, this, &TfrmFactura::SumaTotalFlete);
    connect(btnCalculaTotaSeguro, &QToolButton::clicked, this, &TfrmFactura::SumaTotalSeguro);
    connect(btnProrateaFlete, &QToolButton::clicked, this, &TfrmFactura::ProrrateaFlete);
    connect(btnProrateaSeguro, &QToolButton::clicked, this, &TfrmFactura::ProrrateaSeguro);
    connect(btnProrateaOGastos, &QToolButton::clicked, this, &TfrmFactura::ProrrateaOtrosGastos);
}

// ---- the value detail ----

std::array<std::optional<double>, 19> TfrmFactura::montos() const {
    std::array<std::optional<double>, 19> m{};
    for (size_t i = 0; i < m.size(); ++i) {
        // A blank field stays without a value, which is different from a typed 0. Text that
        // LeeValor cannot read is treated like a blank one.
        double valor = 0;
        if (!edMontos[i]->text().trimmed().isEmpty() && edMontos[i]->LeeValor(valor))
            m[i] = valor;
    }
    return m;
}

// Replaces all 19 fields, clearing those that have no amount, so nothing from the invoice shown
// before remains. Every field whose text changes also runs the textChanged handler and so calls
// MarcaModificado().
void TfrmFactura::cargaDetalle(const std::optional<TDetValorAdu>& ADetalle) {
    const qbx::decvalor::MontosTecleados m = qbx::decvalor::MontosDeDetalle(ADetalle);
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i])
            edMontos[i]->setValue(*m[i]);
        else
            edMontos[i]->clear();
    }
    // The totals computed during the loop mix new and old amounts; this last call uses the full
    // set, and also covers the case where no text changed.
    actualizaTotalesValor();
}

// Built from the fields and not from the total labels, so the two-decimal display does not affect
// the result.
TDetValorAdu TfrmFactura::detalle() const {
    return qbx::decvalor::DetalleValor(montos());
}

// Recomputes the four figures from all the fields each time, with no running sums that could drift
// from what is typed.
void TfrmFactura::actualizaTotalesValor() {
    const qbx::decvalor::TTotalesValor t = qbx::decvalor::TotalesValor(montos());
    lblADescImpRealPagado->setText(formatoTotal(t.RealPagado));
    lblADescImpAjustes->setText(formatoTotal(t.Ajustes));
    lblADescTotDeducc->setText(formatoTotal(t.Deducciones));
    lblADescValorAduana->setText(formatoTotal(t.ValorAduana));
}

// The totals and the modified mark follow from the field's textChanged, so the sum buttons need no
// further calls. When the new text equals the old one, nothing fires.
void TfrmFactura::ponMonto(int AIndice, double AValor) {
    edMontos[size_t(AIndice)]->setValue(AValor);
}

// ---- the sum buttons ----

void TfrmFactura::SumaTotalFactura() {
    ponMonto(kCampoFactura, qbx::decvalor::SumaItems(FItems, qbx::decvalor::TSumaItems::FOB));
}

void TfrmFactura::SumaTotalFlete() {
    ponMonto(kCampoTransporte, qbx::decvalor::SumaItems(FItems, qbx::decvalor::TSumaItems::Flete));
}

void TfrmFactura::SumaTotalSeguro() {
    ponMonto(kCampoSeguros, qbx::decvalor::SumaItems(FItems, qbx::decvalor::TSumaItems::Seguro));
}

// ---- prorating ----

void TfrmFactura::ProrrateaFlete() {
    prorratea(QStringLiteral("Confirmar moneda de valor a prorratear"), QStringLiteral("valor flete"), kCampoTransporte,
              'F');
}

void TfrmFactura::ProrrateaSeguro() {
    prorratea(QStringLiteral("Confirmar moneda de valor a prorratear"), QStringLiteral("valor seguro"), kCampoSeguros,
              'S');
}

void TfrmFactura::ProrrateaOtrosGastos() {
    prorratea(QStringLiteral("Confirmar moneda de valor ai ingresar"), QStringLiteral("valor otros gastos"),
              kCampoEmbalajes, 'O');
}

// Shared path of the three prorating buttons: choose the currency, confirm the amount in box
// ACampo, spread it over FItems, then refresh. ATipo is cast directly to TTipoProrrateo, which
// checks nothing, so the letter must be a value of that enum.
void TfrmFactura::prorratea(const QString& ACaptionMoneda, const QString& ANombre, int ACampo, char ATipo) {
    // Without a foreign currency the question is skipped and the amount is in USD. With one, any
    // answer but Yes also means USD; the way to cancel is the confirmation that follows.
    bool enDolares = true;
    if (EsMonedaExtranjera()) {
        enDolares = qbx::Pregunta(QStringLiteral("¿Desea prorratear el valor en ") + FTipoMoneda +
                                      QStringLiteral("? Haga click en No para prorratear en USD"),
                                  ACaptionMoneda, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                                  this) != QMessageBox::Yes;
    }
    // A blank or unreadable field counts as 0, and the confirmation then shows 0.00.
    const double monto = montos()[size_t(ACampo)].value_or(0);
    const QString moneda = enDolares ? QStringLiteral("USD") : FTipoMoneda;
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de prorratear ") + ANombre + QStringLiteral(" de ") + moneda +
                           u' ' + formatoTotal(monto) + u'?',
                       QStringLiteral("Confirmar Prorateo"), this))
        return;
    qbx::decvalor::Prorratea(FItems, static_cast<qbx::decvalor::TTipoProrrateo>(ATipo), enDolares, monto, FTipoMoneda,
                             M.G.TipoCambio);
    MarcaModificado();
    // Freight and insurance boxes are refilled with the sum over the items, so box and items agree
    // after the spread. For 'O' the typed amount stays as it is.
    if (ATipo == 'F')
        SumaTotalFlete();
    else if (ATipo == 'S')
        SumaTotalSeguro();
    ActualizaTotalesItems();
    muestraFilas();
}

// Spreads a discount over the items, taken as dollars whatever the invoice currency is, since the
// currency flag is passed as true. With no items it returns before asking for an amount.
void TfrmFactura::AplicaDescuento() {
    if (FItems.isEmpty())
        return;
    TfrmEZInputDouble entrada(this);
    entrada.setWindowTitle(QStringLiteral("Digite el monto del descuento"));
    entrada.lblValueName->setText(QStringLiteral("Monto descuento"));
    if (entrada.exec() != QDialog::Accepted)
        return;
    double monto = 0;
    try {
        monto = entrada.Valor();
    } catch (const qbx::Error&) {
        // An amount that cannot be read ends the operation like a cancel, with the items
        // untouched.
        return;
    }
    // Written as a negation so that NaN is turned away too, along with 0 and negative amounts.
    if (!(monto > 0))
        return;
    qbx::decvalor::Prorratea(FItems, qbx::decvalor::TTipoProrrateo::Descuento, true, monto, FTipoMoneda,
                             M.G.TipoCambio);
    MarcaModificado();
    muestraFilas();
    ActualizaTotalesItems();
}

// ---- unit and total FOB, rate, conversion ----

void TfrmFactura::CalculaValorFOB(bool AUnitario) {
    if (qbx::Pregunta(QStringLiteral("¿Está seguro(a) de calcular valor?"), qbx::kTituloConfirmar.toString(),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, this) != QMessageBox::Yes)
        return;
    if (AUnitario)
        qbx::decvalor::CalculaFOBUnitario(FItems);
    else
        qbx::decvalor::CalculaTotalFOB(FItems);
    muestraFilas();
    MarcaModificado();
}

// Applies the rate held in M.G.TipoCambio to the items; without a foreign currency it does
// nothing. With APreguntar false the change goes ahead without a question.
void TfrmFactura::ActualizaTipoCambio(bool APreguntar) {
    if (!EsMonedaExtranjera())
        return;
    if (APreguntar &&
        !qbx::Confirma(QStringLiteral("¿Está seguro(a) de actualizar el tipo de cambio de moneda ext. en los ítems?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    qbx::decvalor::ActualizaTipoCambio(FItems, M.G.TipoCambio);
    muestraFilas();
    muestraPie();
    MarcaModificado();
}

// The rate comes from the edCotDivisa field, unlike ActualizaTipoCambio(), which uses
// M.G.TipoCambio.
void TfrmFactura::CambiaDolaresAMoneda(bool AConDecimales) {
    double tasa = 0;
    if (!edCotDivisa->LeeValor(tasa))
        tasa = 0;
    // A rate of 0 would put infinities into every item: refused before anything is asked or changed.
    if (tasa == 0) {
        qbx::MuestraError(qbx::decvalor::ErrorTipoCambioCero(), qbx::kTituloError.toString(), this);
        return;
    }
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de realizar cambio de dolares a moneda ext. en los ítems?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // When the conversion reports false, the invoice is not marked as modified.
    if (!qbx::decvalor::CambiaDolaresAMoneda(FItems, tasa, AConDecimales))
        return;
    MarcaModificado();
}
