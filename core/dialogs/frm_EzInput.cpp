/*
 * Implements a family of one-value dialogs on a shared base that builds the label, the row and the
 * two buttons. Each derived constructor creates its value control and passes it to ponControl, and
 * the text-like ones then enable "Aceptar" from the control's change signal. Callers set options
 * and start values after construction, so some dialogs settle the button, the focus or the control
 * in use again in showEvent.
 */
#include "frm_EzInput.h"

#include "MathCtrl.h"
#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"

#include <QtCore/QDate>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::entrada {

// AllowEmpty switches off minlength too. Otherwise "  AB " counts as 2, which passes with
// minlength 2 and fails with 3; a minlength of 0 still asks for one character.
bool HabilitaAceptarStr(const QString& Texto, bool AllowEmpty, int minlength) {
    if (AllowEmpty)
        return true;
    const qsizetype largo = Texto.trimmed().length();
    return largo >= 1 && largo >= minlength;
}

// Each start equals the prefix's length, so "VIN:ABC123" gives 4. The match is case-sensitive and
// the first prefix in the table wins.
int InicioSeleccionPrefijo(const QString& Texto) {
    struct Prefijo {
        const char* texto;
        int inicio;
    };
    // Checked in this order; the start is fixed by the prefix, wherever it stands.
    static const Prefijo prefijos[] = {
        {"VIN:", 4}, {"CHS:", 4}, {"MTR:", 4}, {"CILINDRAJE:", 11}, {"COMBUSTIBLE:", 12},
    };
    for (const Prefijo& p : prefijos) {
        if (Texto.contains(QLatin1StringView(p.texto)))
            return p.inicio;
    }
    return -1;
}

// The length is learned once a sixth character is there, and completion is judged on later
// changes. With "00003ABC", "00003A" sets FLongitud to 3 and answers false, and the full text
// answers true at 3 + 5 = 8 characters. A start that is not a positive number leaves 0, so the
// next change tries again; a known length is not read again.
bool LectorEscaner::Cambio(const QString& Texto) {
    if (FLongitud == 0) {
        if (Texto.length() > 5) {
            bool ok = false;
            const int longitud = Texto.left(5).toInt(&ok);
            FLongitud = ok && longitud > 0 ? longitud : 0;
        }
        return false;
    }
    return Texto.length() == FLongitud + 5;
}

} // namespace qbx::entrada

// ---- common layout ---------------------------------------------------------------------------------

TfrmEzInputBase::TfrmEzInputBase(QWidget* AOwner, const QString& ACaption) : QDialog(AOwner) {
    setWindowTitle(ACaption);
    lblValueName = new QLabel(QStringLiteral("Prefijo título transp."), this);
    lblValueName->setFixedWidth(150);
    qbx::dialogos::ColoreaEtiqueta(lblValueName);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnCancelar->setAutoDefault(false);

    filaValor = new QHBoxLayout;
    filaValor->addWidget(lblValueName, 0, Qt::AlignTop);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(filaValor);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, true);
}

// Needs the row and both buttons, which the base constructor has made by then. The control takes
// the width left by the label, and Tab goes from it to "Aceptar" and then "Cancelar".
void TfrmEzInputBase::ponControl(QWidget* control) {
    filaValor->addWidget(control, 1);
    setTabOrder(control, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);
}

// ---- text ------------------------------------------------------------------------------------------

TfrmEzInputStr::TfrmEzInputStr(QWidget* AOwner) : TfrmEzInputBase(AOwner, QStringLiteral("Digite nuevo valor")) {
    edStr = new QLineEdit(this);
    edStr->setMaxLength(100);
    edStr->setMinimumWidth(220);
    edStr->setValidator(qbx::dialogos::CreaValidadorMayusculas(edStr));
    ponControl(edStr);
    connect(edStr, &QLineEdit::textChanged, this, &TfrmEzInputStr::edStrChange);
}

QString TfrmEzInputStr::Valor() const {
    return edStr->text();
}

void TfrmEzInputStr::edStrChange() {
    btnAceptar->setEnabled(qbx::entrada::HabilitaAceptarStr(edStr->text(), AllowEmpty, minlength));
}

void TfrmEzInputStr::showEvent(QShowEvent* event) {
    TfrmEzInputBase::showEvent(event);
    // When empty is allowed the value may be kept as it is, so focus goes to the button and Enter
    // accepts at once.
    if (AllowEmpty && btnAceptar->isEnabled())
        btnAceptar->setFocus();
    else
        edStr->setFocus();
    // AllowEmpty and minlength are public and may have changed since the last text change, so the
    // button is worked out again.
    edStrChange();
    const int inicio = qbx::entrada::InicioSeleccionPrefijo(edStr->text());
    // For "VIN:ABC123" this selects 10 - 4 = 6 characters. The count cannot be negative, since the
    // text contains the whole prefix.
    if (inicio >= 0)
        edStr->setSelection(inicio, int(edStr->text().length()) - inicio);
}

// ---- choice ----------------------------------------------------------------------------------------

TfrmEzInputCombo::TfrmEzInputCombo(QWidget* AOwner)
    : TfrmEzInputBase(AOwner, QStringLiteral("Seleccione nuevo valor")) {
    cbCombo = new TComboCodigos(this);
    cbCombo->setAnchosColumnas(200, 120);
    cbCombo->view()->setMinimumSize(380, 200);
    cbCombo2 = new QComboBox(this);
    cbCombo2->setEditable(true);
    cbCombo2->setInsertPolicy(QComboBox::NoInsert);
    cbCombo2->setMinimumWidth(220);
    cbCombo2->hide();
    ponControl(cbCombo);
    // The second control joins the row without ponControl; its place in the tab order is set in
    // showEvent if it is used.
    filaValor->addWidget(cbCombo2, 1);
    connect(cbCombo2, &QComboBox::editTextChanged, this, [this](const QString& texto) {
        // Until the dialog is shown with this list in use, filling it must not touch the button.
        if (FUsaCombo2)
            btnAceptar->setEnabled(!texto.trimmed().isEmpty());
    });
}

// FUsaCombo2 is decided in showEvent, so before the first show this reads cbCombo even if the
// caller has shown the plain list.
QString TfrmEzInputCombo::Valor() const {
    return FUsaCombo2 ? cbCombo2->currentText() : cbCombo->CodigoSeleccionado();
}

void TfrmEzInputCombo::showEvent(QShowEvent* event) {
    // isHidden tells whether the caller called show() on the list; isVisible would be false while
    // the dialog itself is not yet on screen. The switch is not undone on later shows.
    if (!FUsaCombo2 && !cbCombo2->isHidden()) {
        FUsaCombo2 = true;
        cbCombo->hide();
        // The lambda ignored the changes made before the switch, so the button is brought up to
        // date here.
        btnAceptar->setEnabled(!cbCombo2->currentText().trimmed().isEmpty());
        setTabOrder(cbCombo2, btnAceptar);
    }
    TfrmEzInputBase::showEvent(event);
    if (FUsaCombo2)
        cbCombo2->setFocus();
    else
        cbCombo->setFocus();
}

// ---- multi-line text -------------------------------------------------------------------------------

TfrmEZInputMemo::TfrmEZInputMemo(QWidget* AOwner) : TfrmEzInputBase(AOwner, QStringLiteral("Digite nuevo valor")) {
    memValue = new QPlainTextEdit(this);
    memValue->setMinimumSize(320, 120);
    memValue->setTabChangesFocus(true);
    ponControl(memValue);
    connect(memValue, &QPlainTextEdit::textChanged, this, &TfrmEZInputMemo::memValueChange);
}

// Returns the whole text; after a scan the five length digits are still at its start.
QString TfrmEZInputMemo::Valor() const {
    return memValue->toPlainText();
}

void TfrmEZInputMemo::showEvent(QShowEvent* event) {
    TfrmEzInputBase::showEvent(event);
    memValue->setFocus();
    memValue->moveCursor(QTextCursor::End);
    // setAllowEmpty does not touch the button, so a start text left empty is caught here.
    if (!FAllowEmpty)
        btnAceptar->setEnabled(!memValue->toPlainText().trimmed().isEmpty());
}

// Cuts first, so the scanner check sees at most 500 characters; with its five digits, the longest
// payload that can complete is 495.
void TfrmEZInputMemo::memValueChange() {
    QString texto = memValue->toPlainText();
    if (texto.length() > kMaxLongitud) {
        texto.truncate(kMaxLongitud);
        // Without the blocker setPlainText would call this method again from within itself. It
        // also puts the cursor at the start, hence the move to the end.
        const QSignalBlocker bloqueo(memValue);
        memValue->setPlainText(texto);
        memValue->moveCursor(QTextCursor::End);
    }
    // A complete scan closes the dialog as if "Aceptar" had been pressed. Other values of FTipo
    // never feed the reader.
    if (FTipo == 0 && FEscaner.Cambio(texto)) {
        accept();
        return;
    }
    if (!FAllowEmpty)
        btnAceptar->setEnabled(!texto.trimmed().isEmpty());
}

// ---- date ------------------------------------------------------------------------------------------

TfrmEZInputDate::TfrmEZInputDate(QWidget* AOwner) : TfrmEzInputBase(AOwner, QStringLiteral("Digite nuevo valor")) {
    // Starts at today. A date editor holds a date at all times, so "Aceptar" needs no rule;
    // callers read dpFecha itself.
    dpFecha = new QDateEdit(QDate::currentDate(), this);
    dpFecha->setCalendarPopup(true);
    dpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ponControl(dpFecha);
}

// ---- amount ----------------------------------------------------------------------------------------

TfrmEZInputDouble::TfrmEZInputDouble(QWidget* AOwner) : TfrmEzInputBase(AOwner, QStringLiteral("Digite nuevo valor")) {
    edValue = new TFloatEdit(this);
    edValue->setFloatFormat(QStringLiteral("##,###,###,##0.0000"));
    edValue->setAlignment(Qt::AlignRight);
    // A start of "0" gives Valor a number even if nothing is typed. The button does not follow the
    // text, so callers must expect the exception from Valor.
    edValue->setText(QStringLiteral("0"));
    ponControl(edValue);
}

double TfrmEZInputDouble::Valor() const {
    return edValue->Value();
}

// ---- whole number ----------------------------------------------------------------------------------

TfrmEzInputInt::TfrmEzInputInt(QWidget* AOwner) : TfrmEzInputBase(AOwner, QStringLiteral("Digite nuevo valor")) {
    edInteger = new TIntEdit(this);
    edInteger->setAlignment(Qt::AlignRight);
    edInteger->setIntegerFormat(QStringLiteral("##,###,###,##0"));
    edInteger->setIncrement(0);
    ponControl(edInteger);
    // Disabled until the text changes to something not blank, whether typed or set by the caller.
    // Only blankness is tested, not whether the text is a number.
    btnAceptar->setEnabled(false);
    connect(edInteger, &QLineEdit::textChanged, this,
            [this](const QString& texto) { btnAceptar->setEnabled(!texto.trimmed().isEmpty()); });
}

int TfrmEzInputInt::Valor() const {
    return edInteger->Value();
}
