/*
 * Lets a clerk type numbers in a line edit whose text is the only store of the current value: each
 * read parses it and each set rewrites it. The template body handles keys, focus and bounds, and
 * calls the int and double classes for parsing, clamping, formatting and character checks. Gaining
 * the focus strips the thousands separators; leaving parses, clamps and formats again, or brings
 * the focus back when the text cannot be read.
 */
#include "MathCtrl.h"

#include "qbx_error.h"
#include "qbx_formatsettings.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

const QString kErrorDefault = QStringLiteral("DefaultValue must be between MinValue and MaxValue");

QString sinMiles(const QString& texto) {
    QString limpio = texto;
    limpio.remove(qbx::formatSettings().thousandSeparator);
    return limpio;
}

bool esControl(QChar c) {
    return c.unicode() < 32;
}

// Leaving a control for another window (a message box, a drop-down) is not leaving the field.
bool saleDelCampo(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// The value is refused: the clerk goes back to the field and is told why.
void devuelveFoco(QLineEdit* edit, const QString& error) {
    // The zero timer puts setFocus off until the focus change under way is over; with the edit as
    // context, the call is dropped if the edit is destroyed first.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
    qbx::MuestraError(error, qbx::kTituloError.toString(), edit->window());
}

} // namespace

// ---- the shared body ----------------------------------------------------------------------------------

template <class T> void TEditNumero<T>::setValue(T value) {
    setText(Formatea(Clamp(value)));
}

template <class T> void TEditNumero<T>::setMinValue(T value) {
    if (value == m_min)
        return;
    // Each bound is applied at once against the other as it stands, so order counts. To go from 0
    // and 0 to 5 and 10 with 7 in the field, the maximum first keeps 7; the minimum first clamps
    // it to the old maximum 0, and the later maximum then lifts it to 5.
    m_min = value;
    aplicaLimites();
}

template <class T> void TEditNumero<T>::setMaxValue(T value) {
    if (value == m_max)
        return;
    m_max = value;
    aplicaLimites();
}

template <class T> void TEditNumero<T>::setDefaultValue(T value) {
    if (value == m_default)
        return;
    // While both bounds are equal Clamp changes nothing, so any default passes.
    if (Clamp(value) != value)
        throw qbx::Error(kErrorDefault);
    m_default = value;
}

template <class T> void TEditNumero<T>::ponTextoSilencioso(const QString& texto) {
    // setText would emit textChanged; with the signals blocked, neither the swap of display nor a
    // clamp on leaving the field reaches listeners.
    const QSignalBlocker bloqueo(this);
    setText(texto);
}

template <class T> void TEditNumero<T>::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        T valor{};
        // An empty field steps from the default. The result goes through setValue, so it is
        // clamped and takes the display pattern even while the field has the focus.
        if (!LeeValor(valor)) {
            QApplication::beep();
            return;
        }
        setValue(event->key() == Qt::Key_Up ? valor + m_increment : valor - m_increment);
        return;
    }
    const QString typed = event->text();
    // Control characters such as backspace go on to QLineEdit. Only the first character of the
    // key's text is judged here; whether the whole text is a number is left to LeeValor.
    if (!typed.isEmpty() && !esControl(typed.at(0)) && !Admite(typed.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

template <class T> void TEditNumero<T>::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (text().isEmpty())
        return;
    ponTextoSilencioso(sinMiles(text()));
    selectAll();
}

template <class T> void TEditNumero<T>::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An empty field stays empty on leaving, and goes on reading as the default.
    if (text().isEmpty() || !saleDelCampo(event))
        return;
    T valor{};
    QString error;
    if (!LeeValor(valor, &error)) {
        devuelveFoco(this, error);
        return;
    }
    ponTextoSilencioso(Formatea(Clamp(valor)));
}

// The template bodies live in this source file, so each value type has to be instantiated here or
// its users fail to link.
template class TEditNumero<int>;
template class TEditNumero<double>;

// ---- TIntEdit ----------------------------------------------------------------------------------------

TIntEdit::TIntEdit(QWidget* parent) : TEditNumero(QStringLiteral("##,###,###,##0"), parent) {}

bool TIntEdit::LeeValor(int& valor, QString* error) const {
    if (text().isEmpty()) {
        valor = m_default;
        return true;
    }
    bool ok = false;
    // Separators are dropped wherever they stand: with a comma as separator, "1,2,3" reads as 123.
    // Fractions and numbers beyond the range of int fail, and valor is then left untouched.
    const int leido = sinMiles(text()).toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' no es un valor entero válido").arg(text());
        return false;
    }
    valor = leido;
    return true;
}

int TIntEdit::Value() const {
    int valor = 0;
    QString error;
    if (!LeeValor(valor, &error)) {
        // The focus goes to the field before the throw, so the clerk lands on the text at fault;
        // setFocus is not const, hence the cast.
        const_cast<TIntEdit*>(this)->setFocus(Qt::OtherFocusReason);
        throw qbx::Error(error);
    }
    return valor;
}

int TIntEdit::Clamp(int value) const {
    // Equal bounds mean no limits, which is also the state of a new control (0 and 0).
    if (m_min == m_max)
        return value;
    if (value < m_min)
        return m_min;
    if (value > m_max)
        return m_max;
    return value;
}

QString TIntEdit::Formatea(int value) const {
    if (m_format.trimmed().isEmpty())
        return QString::number(value);
    return qbx::formatFloat(m_format, value);
}

bool TIntEdit::Admite(QChar c) const {
    return (c.isDigit() && c.unicode() < 128) || c == u'+' || c == u'-';
}

// The clamped number is shown bare, without its display pattern.
void TIntEdit::aplicaLimites() {
    // An empty text reads as the default, so changing the bounds fills an empty field with the
    // clamped default.
    int valor = 0;
    if (LeeValor(valor))
        setText(QString::number(Clamp(valor)));
    m_default = Clamp(m_default);
}

// ---- TFloatEdit --------------------------------------------------------------------------------------

TFloatEdit::TFloatEdit(QWidget* parent) : TEditNumero(QStringLiteral("##,###,###,##0.00##"), parent) {}

bool TFloatEdit::LeeValor(double& valor, QString* error) const {
    if (text().isEmpty()) {
        valor = m_default;
        return true;
    }
    QString limpio = sinMiles(text());
    limpio.replace(qbx::formatSettings().decimalSeparator, u'.');
    bool ok = false;
    const double leido = limpio.toDouble(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text());
        return false;
    }
    valor = leido;
    return true;
}

double TFloatEdit::Value() const {
    double valor = 0;
    QString error;
    if (!LeeValor(valor, &error))
        throw qbx::Error(error);
    return valor;
}

double TFloatEdit::Clamp(double value) const {
    if (m_min == m_max)
        return value;
    // With bounds 0 and 10, 12 becomes 10 when they are included; when they are not, 0, 10 and 12
    // all become 5.
    if (m_includeBounds) {
        if (value < m_min)
            return m_min;
        if (value > m_max)
            return m_max;
        return value;
    }
    // The bounds themselves are not allowed: what falls on or outside them goes to the middle.
    if (value <= m_min || value >= m_max)
        return m_min + (m_max - m_min) / 2;
    return value;
}

QString TFloatEdit::Formatea(double value) const {
    if (m_format.trimmed().isEmpty()) {
        QString texto = QString::number(value, 'g', 15);
        texto.replace(u'.', qbx::formatSettings().decimalSeparator);
        return texto;
    }
    return qbx::formatFloat(m_format, value);
}

bool TFloatEdit::Admite(QChar c) const {
    const QChar decimal = qbx::formatSettings().decimalSeparator;
    return (c.isDigit() && c.unicode() < 128) || (c == decimal && !text().contains(decimal));
}

void TFloatEdit::setIncludeBounds(bool value) {
    if (value == m_includeBounds)
        return;
    m_includeBounds = value;
    double valor = 0;
    // Writing the value again applies the new rule at once: a value resting on a bound moves to
    // the middle when bounds stop being included.
    if (LeeValor(valor))
        setValue(valor);
}

void TFloatEdit::aplicaLimites() {
    double valor = 0;
    if (LeeValor(valor))
        setValue(valor);
    // The default is clamped too, so it stays a value that setDefaultValue would accept.
    m_default = Clamp(m_default);
}
