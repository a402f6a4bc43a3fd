/*
 * Lets the user pick a document kind and a label kind and enter one value in the control that
 * suits the label. Label rows carry their value type and value list as extra data in the combo's
 * model; cbEtiquetasChange reads them to decide which of four stacked controls to show.
 * ObtieneValorEtiqueta later looks at which control is not hidden, so visibility is the state that
 * ties entry and result together. Each showing clears the entries, refills the enabled combos and
 * selects their first rows. A small expression parser serves the calculator button of the amount.
 */
#include "frm_DatosEtiqueta.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_formatsettings.h"

#include <QtCore/QDate>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Each label row keeps these two values in column 0 of the combo's model; writer and readers must
// use the same column and roles.
constexpr int kRolTipoValor = Qt::UserRole + 1;
constexpr int kRolListaValores = Qt::UserRole + 2;

// A small arithmetic calculator for the amount: + - * / and parentheses over decimal numbers.
// Returns false for anything else, so a typo never becomes an amount.
class Calculo {
public:
    // Spaces go first, so the parsing methods need not skip them: "1 200 + 5" is read as 1205.
    explicit Calculo(QString texto) : m_t(std::move(texto)) { m_t.remove(u' '); }
    // The whole text must be consumed: "2+3)" gives 5 but stops before the bracket, so it is
    // refused. The read position is not reset, so one object evaluates once, and resultado counts
    // only when true is returned.
    bool evalua(double& resultado) {
        if (!suma(resultado))
            return false;
        return m_p == m_t.size();
    }

private:
    // Works from left to right: 10-4-3 goes to 6 and then to 3.
    bool suma(double& v) {
        if (!producto(v))
            return false;
        while (m_p < m_t.size() && (m_t[m_p] == u'+' || m_t[m_p] == u'-')) {
            const QChar op = m_t[m_p++];
            double d = 0;
            if (!producto(d))
                return false;
            v = op == u'+' ? v + d : v - d;
        }
        return true;
    }
    // Binds tighter than suma, which asks it for each operand: 2+3*4 adds 2 and 12.
    bool producto(double& v) {
        if (!factor(v))
            return false;
        while (m_p < m_t.size() && (m_t[m_p] == u'*' || m_t[m_p] == u'/')) {
            const QChar op = m_t[m_p++];
            double d = 0;
            if (!factor(d))
                return false;
            // A zero divisor makes the whole expression invalid instead of letting infinity reach
            // the amount box.
            if (op == u'/' && d == 0)
                return false;
            v = op == u'*' ? v * d : v / d;
        }
        return true;
    }
    // Each bracket or minus sign nests one call deeper, and the limit keeps a long run of them
    // from exhausting the stack. The number itself takes a level too, so 63 brackets around it
    // pass and 64 fail. The early return leaves the counter raised, which does not matter because
    // the failure ends the evaluation.
    bool factor(double& v) {
        if (m_p >= m_t.size() || ++m_profundidad > 64)
            return false;
        bool ok = true;
        // The sign belongs to the next factor alone, so 5--2 gives 7.
        if (m_t[m_p] == u'-') {
            ++m_p;
            ok = factor(v);
            v = -v;
        } else if (m_t[m_p] == u'(') {
            ++m_p;
            // The closing bracket is looked for only after the inner sum succeeded and only while
            // text is left, so "(2+3" fails without reading past the end.
            ok = suma(v) && m_p < m_t.size() && m_t[m_p++] == u')';
        } else {
            const qsizetype inicio = m_p;
            while (m_p < m_t.size() && (m_t[m_p].isDigit() || m_t[m_p] == u'.' || m_t[m_p] == u','))
                ++m_p;
            QString numero = m_t.mid(inicio, m_p - inicio);
            numero.replace(qbx::formatSettings().decimalSeparator, u'.');
            v = numero.toDouble(&ok);
        }
        --m_profundidad;
        return ok;
    }

    QString m_t;
    qsizetype m_p = 0;
    int m_profundidad = 0;
};

// The amount as the general floating-point form of the regional settings writes it: up to 15
// significant digits, no thousands separators.
QString TextoMonto(double valor) {
    // Fifteen digits hide binary rounding: 0.1+0.2 is written as 0.3.
    QString texto = QString::number(valor, 'g', 15);
    texto.replace(u'.', qbx::formatSettings().decimalSeparator);
    return texto;
}

} // namespace

TfrmDatosEtiqueta::TfrmDatosEtiqueta(QWidget* AOwner, TdmReferencias& ARefs) : QDialog(AOwner), FRefs(ARefs) {
    setWindowTitle(QStringLiteral("Datos Etiqueta"));
    auto* rejilla = new QGridLayout;
    auto etiqueta = [this](const QString& titulo) {
        auto* e = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(e);
        return e;
    };

    lblCodDocumento = etiqueta(QStringLiteral("Código de documento"));
    cbCodDocumento = new TComboCodigos(this);
    cbCodDocumento->setAnchosColumnas(60, 300);
    lblDescDocumento = new QLabel(this);
    lblDescDocumento->setMinimumWidth(260);
    rejilla->addWidget(lblCodDocumento, 0, 0);
    rejilla->addWidget(cbCodDocumento, 0, 1);
    rejilla->addWidget(lblDescDocumento, 0, 2);

    lblCodEtiqueta = etiqueta(QStringLiteral("Código etiqueta"));
    cbEtiquetas = new TComboCodigos(this);
    cbEtiquetas->setAnchosColumnas(60, 300);
    lblDescEtiqueta = new QLabel(this);
    lblDescEtiqueta->setMinimumWidth(260);
    rejilla->addWidget(lblCodEtiqueta, 1, 0);
    rejilla->addWidget(cbEtiquetas, 1, 1);
    rejilla->addWidget(lblDescEtiqueta, 1, 2);

    // The four value controls share one place; only one shows at a time.
    lblValueEtiqueta = etiqueta(QStringLiteral("Valor etiqueta"));
    edValorTexto = new QLineEdit(this);
    edValorTexto->setMaxLength(100);
    edValorTexto->setValidator(qbx::dialogos::CreaValidadorMayusculas(edValorTexto));
    dtpValorFecha = new QDateEdit(this);
    dtpValorFecha->setCalendarPopup(true);
    dtpValorFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    FPanelMonto = new QWidget(this);
    edValorMonto = new TFloatEdit(FPanelMonto);
    edValorMonto->setAlignment(Qt::AlignRight);
    edValorMonto->setFloatFormat(QStringLiteral("##,###,###,##0.0000"));
    btnCalculadora = new QToolButton(FPanelMonto);
    btnCalculadora->setText(QStringLiteral(" ="));
    btnCalculadora->setToolTip(QStringLiteral("Calculadora"));
    auto* filaMonto = new QHBoxLayout(FPanelMonto);
    filaMonto->setContentsMargins(0, 0, 0, 0);
    filaMonto->addWidget(edValorMonto, 1);
    filaMonto->addWidget(btnCalculadora);
    cbValorLista = new QComboBox(this);
    rejilla->addWidget(lblValueEtiqueta, 2, 0);
    for (QWidget* control : {static_cast<QWidget*>(edValorTexto), static_cast<QWidget*>(dtpValorFecha), FPanelMonto,
                             static_cast<QWidget*>(cbValorLista)})
        rejilla->addWidget(control, 2, 1, 1, 2);
    rejilla->setColumnStretch(2, 1);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnAceptar->setEnabled(false);
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(rejilla);
    capa->addStretch();
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(640, 170);

    // Today's date is set once, here; showEvent leaves the date alone, so a chosen date is still
    // there at the next showing.
    dtpValorFecha->setDate(QDate::currentDate());
    OcultaControlesValor();

    // Connected last, so filling and arranging the controls above does not run the handlers.
    connect(cbCodDocumento, &QComboBox::currentIndexChanged, this, &TfrmDatosEtiqueta::cbCodDocumentoChange);
    connect(cbEtiquetas, &QComboBox::currentIndexChanged, this, &TfrmDatosEtiqueta::cbEtiquetasChange);
    connect(btnCalculadora, &QToolButton::clicked, this, &TfrmDatosEtiqueta::btnCalculadoraClick);
}

// Hides the amount's panel rather than its edit, which keeps the calculator button with it;
// ObtieneValorEtiqueta tests the same panel.
void TfrmDatosEtiqueta::OcultaControlesValor() {
    edValorTexto->hide();
    dtpValorFecha->hide();
    FPanelMonto->hide();
    cbValorLista->hide();
}

// Disabling a combo beforehand stops it from being refilled, but its first row is still selected
// if it has rows.
void TfrmDatosEtiqueta::showEvent(QShowEvent* event) {
    OcultaControlesValor();
    edValorTexto->clear();
    edValorMonto->clear();
    cbValorLista->clear();
    if (cbCodDocumento->isEnabled()) {
        // Each kind once, however often the dialog is shown.
        const QSignalBlocker bloqueo(cbCodDocumento);
        cbCodDocumento->Limpia();
        TdmReferencias::LlenaColumnCombo(FRefs.ListaDocumentos(), cbCodDocumento, false);
    }
    // The shared label kinds join those the caller added. A row with fewer than four columns
    // yields empty texts, and an empty value type means free text.
    if (cbEtiquetas->isEnabled() && dmGlobales) {
        for (const QStringList& kind : dmGlobales->EtiquetasDocs)
            AgregaEtiquetaAColumnCombo(kind.value(0), kind.value(1), kind.value(2), kind.value(3));
    }
    // Selecting row 0 signals nothing when it is already current, so the signal is blocked and the
    // handler called directly: it runs once at each showing either way.
    if (cbEtiquetas->count() > 0) {
        const QSignalBlocker bloqueo(cbEtiquetas);
        cbEtiquetas->setCurrentIndex(0);
    }
    if (cbEtiquetas->count() > 0)
        cbEtiquetasChange();
    if (cbCodDocumento->count() == 0) {
        cbCodDocumento->setEnabled(false);
        lblCodDocumento->setEnabled(false);
        lblDescDocumento->hide();
    } else {
        lblDescDocumento->show();
        {
            const QSignalBlocker bloqueo(cbCodDocumento);
            cbCodDocumento->setCurrentIndex(0);
        }
        cbCodDocumentoChange();
    }
    // The combo takes the focus last, replacing the focus cbEtiquetasChange gave to the value
    // control.
    QDialog::showEvent(event);
    if (cbCodDocumento->isEnabled())
        cbCodDocumento->setFocus();
    else if (cbEtiquetas->isEnabled())
        cbEtiquetas->setFocus();
}

// Row 0 shows no description, just like no selection.
void TfrmDatosEtiqueta::cbCodDocumentoChange() {
    const int fila = cbCodDocumento->currentIndex();
    lblDescDocumento->setText(fila < 1 ? QString() : cbCodDocumento->Descripcion(fila));
}

// With the value caption disabled the method stops after hiding the controls, so the dialog yields
// a description but an empty value.
void TfrmDatosEtiqueta::cbEtiquetasChange() {
    const int fila = cbEtiquetas->currentIndex();
    lblDescEtiqueta->setText(fila < 0 ? QString() : cbEtiquetas->Descripcion(fila));
    OcultaControlesValor();
    if (!lblValueEtiqueta->isEnabled() || fila < 0)
        return;
    const QString tipo = TipoValorEtiqueta(fila);
    QWidget* control = edValorTexto;
    if (tipo == QLatin1String("FE1")) {
        control = dtpValorFecha;
    } else if (tipo == QLatin1String("NDM")) {
        // The edit sits inside the panel, so showing the edit alone would not make it visible.
        FPanelMonto->show();
        control = edValorMonto;
    } else if (tipo == QLatin1String("TLI")) {
        cbValorLista->clear();
        // "A;B;C" gives three choices; a text without a semicolon gives one.
        cbValorLista->addItems(ListaValoresEtiqueta(fila).split(u';'));
        control = cbValorLista;
    }
    control->show();
    control->setFocus();
}

// On a repeated code the first row wins and the new description, type and list are dropped. The
// signal stays blocked until the row's data is stored, because the handler would read the type too
// early.
void TfrmDatosEtiqueta::AgregaEtiquetaAColumnCombo(const QString& AcodEtiqueta, const QString& AdesEtiqueta,
                                                   const QString& AcodTipoVal, const QString& AlistaValores) {
    for (int fila = 0; fila < cbEtiquetas->count(); ++fila) {
        if (cbEtiquetas->Codigo(fila) == AcodEtiqueta)
            return;
    }
    const QSignalBlocker bloqueo(cbEtiquetas);
    const bool vacio = cbEtiquetas->count() == 0;
    cbEtiquetas->AgregaFila(AcodEtiqueta, AdesEtiqueta);
    const int fila = cbEtiquetas->count() - 1;
    QAbstractItemModel* modelo = cbEtiquetas->model();
    modelo->setData(modelo->index(fila, 0), AcodTipoVal, kRolTipoValor);
    modelo->setData(modelo->index(fila, 0), AlistaValores, kRolListaValores);
    // A combo selects its first row by itself; the dialog chooses when it is shown.
    if (vacio)
        cbEtiquetas->setCurrentIndex(-1);
}

QString TfrmDatosEtiqueta::TipoValorEtiqueta(int fila) const {
    const QAbstractItemModel* modelo = cbEtiquetas->model();
    return modelo->data(modelo->index(fila, 0), kRolTipoValor).toString();
}

QString TfrmDatosEtiqueta::ListaValoresEtiqueta(int fila) const {
    const QAbstractItemModel* modelo = cbEtiquetas->model();
    return modelo->data(modelo->index(fila, 0), kRolListaValores).toString();
}

// At most one of the four controls is not hidden, since cbEtiquetasChange hides them all before
// showing one; the order of the tests does not affect the result.
QString TfrmDatosEtiqueta::ObtieneValorEtiqueta() const {
    // isHidden, not isVisible: callers read the value after the dialog has closed.
    if (!dtpValorFecha->isHidden())
        return qbx::FormateaFechaDUXEL(true, qbx::fromQDate(dtpValorFecha->date()));
    if (!FPanelMonto->isHidden()) {
        // An empty box holds no amount: it gives no value rather than a zero nobody typed.
        double monto = 0;
        if (edValorMonto->text().trimmed().isEmpty() || !edValorMonto->LeeValor(monto))
            return QString();
        return TextoMonto(monto);
    }
    if (!cbValorLista->isHidden())
        return cbValorLista->currentText();
    if (!edValorTexto->isHidden())
        return edValorTexto->text().trimmed();
    return QString();
}

QString TfrmDatosEtiqueta::ObtieneDescEtiqueta() const {
    const int fila = cbEtiquetas->currentIndex();
    return fila < 0 ? QString() : cbEtiquetas->Descripcion(fila);
}

// The current amount is offered without its thousands separators, which the parser refuses:
// "1,234.50" is offered as "1234.50" where the comma groups digits.
void TfrmDatosEtiqueta::btnCalculadoraClick() {
    bool aceptado = false;
    const QString expresion =
        QInputDialog::getText(this, QStringLiteral("Calculadora"), QString(), QLineEdit::Normal,
                              edValorMonto->text().remove(qbx::formatSettings().thousandSeparator), &aceptado);
    double resultado = 0;
    // Cancelling or an invalid expression leaves the amount as it was.
    if (aceptado && Calculo(expresion).evalua(resultado))
        edValorMonto->setValue(resultado);
    edValorMonto->setFocus();
}
