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
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
    qbx::MuestraError(error, qbx::kTituloError.toString(), edit->window());
}

} // namespace

// ---- TIntEdit ----------------------------------------------------------------------------------------

TIntEdit::TIntEdit(QWidget* parent) : QLineEdit(parent) {}

bool TIntEdit::LeeValor(int& valor, QString* error) const {
    if (text().isEmpty()) {
        valor = m_default;
        return true;
    }
    bool ok = false;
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
        const_cast<TIntEdit*>(this)->setFocus(Qt::OtherFocusReason);
        throw qbx::Error(error);
    }
    return valor;
}

void TIntEdit::setValue(int value) {
    setText(Formatea(Clamp(value)));
}

int TIntEdit::Clamp(int value) const {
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

void TIntEdit::setMinValue(int value) {
    if (value == m_min)
        return;
    m_min = value;
    aplicaLimites();
}

void TIntEdit::setMaxValue(int value) {
    if (value == m_max)
        return;
    m_max = value;
    aplicaLimites();
}

void TIntEdit::aplicaLimites() {
    int valor = 0;
    if (LeeValor(valor))
        setText(QString::number(Clamp(valor)));
    m_default = Clamp(m_default);
}

void TIntEdit::setDefaultValue(int value) {
    if (value == m_default)
        return;
    if (Clamp(value) != value)
        throw qbx::Error(kErrorDefault);
    m_default = value;
}

void TIntEdit::ponTextoSilencioso(const QString& texto) {
    const QSignalBlocker bloqueo(this);
    setText(texto);
}

void TIntEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        int valor = 0;
        if (!LeeValor(valor)) {
            QApplication::beep();
            return;
        }
        setValue(event->key() == Qt::Key_Up ? valor + m_increment : valor - m_increment);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !esControl(typed.at(0))) {
        const QChar c = typed.at(0);
        if (!(c.isDigit() && c.unicode() < 128) && c != u'+' && c != u'-') {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TIntEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ponTextoSilencioso(sinMiles(text()));
    selectAll();
}

void TIntEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty() || !saleDelCampo(event))
        return;
    int valor = 0;
    QString error;
    if (!LeeValor(valor, &error)) {
        devuelveFoco(this, error);
        return;
    }
    ponTextoSilencioso(Formatea(Clamp(valor)));
}

// ---- TFloatEdit --------------------------------------------------------------------------------------

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent) {}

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

void TFloatEdit::setValue(double value) {
    setText(Formatea(Clamp(value)));
}

double TFloatEdit::Clamp(double value) const {
    if (m_min == m_max)
        return value;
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

void TFloatEdit::setMinValue(double value) {
    if (value == m_min)
        return;
    m_min = value;
    aplicaLimites();
}

void TFloatEdit::setMaxValue(double value) {
    if (value == m_max)
        return;
    m_max = value;
    aplicaLimites();
}

void TFloatEdit::setIncludeBounds(bool value) {
    if (value == m_includeBounds)
        return;
    m_includeBounds = value;
    double valor = 0;
    if (LeeValor(valor))
        setValue(valor);
}

void TFloatEdit::aplicaLimites() {
    double valor = 0;
    if (LeeValor(valor))
        setValue(valor);
    m_default = Clamp(m_default);
}

void TFloatEdit::setDefaultValue(double value) {
    if (value == m_default)
        return;
    if (Clamp(value) != value)
        throw qbx::Error(kErrorDefault);
    m_default = value;
}

void TFloatEdit::ponTextoSilencioso(const QString& texto) {
    const QSignalBlocker bloqueo(this);
    setText(texto);
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        double valor = 0;
        if (!LeeValor(valor)) {
            QApplication::beep();
            return;
        }
        setValue(event->key() == Qt::Key_Up ? valor + m_increment : valor - m_increment);
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !esControl(typed.at(0))) {
        const QChar c = typed.at(0);
        const QChar decimal = qbx::formatSettings().decimalSeparator;
        const bool digito = c.isDigit() && c.unicode() < 128;
        const bool separador = c == decimal && !text().contains(decimal);
        if (!digito && !separador) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (text().isEmpty())
        return;
    ponTextoSilencioso(sinMiles(text()));
    selectAll();
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty() || !saleDelCampo(event))
        return;
    double valor = 0;
    QString error;
    if (!LeeValor(valor, &error)) {
        devuelveFoco(this, error);
        return;
    }
    ponTextoSilencioso(Formatea(Clamp(valor)));
}
