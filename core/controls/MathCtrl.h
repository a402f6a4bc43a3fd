#pragma once
// One-line edits for whole numbers and amounts. While the control has no focus the value is shown
// with its display pattern (thousands separators); while it is edited the separators go away.
// Values are kept within optional bounds, the arrow keys step them, and only characters that a
// number can hold are typed in.
//
// Reading Value from a text that is not a number throws qbx::Error with the conversion's message.
// Leaving the control with such a text brings the focus back and shows that message instead, since
// an exception must not cross Qt's event loop.

#include <QtWidgets/QLineEdit>

// What the two edits share: the bounds, the default, the arrow-key steps, the typed-character
// filter and the swap between the display pattern and the bare number as the focus comes and goes.
// T is the value's type; each edit says how a text reads, how a value is kept within the bounds and
// shown, which characters it takes and what the bounds do to the text when they change.
template <class T> class TEditNumero : public QLineEdit {
public:
    explicit TEditNumero(const QString& formato, QWidget* parent) : QLineEdit(parent), m_format(formato) {}

    void setValue(T value);
    // Reads the text without throwing; false (and the conversion's message) when unreadable. An
    // empty text reads as the default.
    virtual bool LeeValor(T& valor, QString* error = nullptr) const = 0;
    virtual T Clamp(T value) const = 0;
    virtual QString Formatea(T value) const = 0;

    T MinValue() const { return m_min; }
    void setMinValue(T value);
    T MaxValue() const { return m_max; }
    void setMaxValue(T value);
    T DefaultValue() const { return m_default; }
    // Throws qbx::Error when the bounds would change the value; the old default is kept.
    void setDefaultValue(T value);
    T Increment() const { return m_increment; }
    void setIncrement(T value) { m_increment = value; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Whether a typed character (no control key) may go in.
    virtual bool Admite(QChar c) const = 0;
    // What new bounds do to the text and the default.
    virtual void aplicaLimites() = 0;
    void ponTextoSilencioso(const QString& texto);

    T m_min{};
    T m_max{};
    T m_default{};
    T m_increment{};
    QString m_format;
};

class TIntEdit : public TEditNumero<int> {
    Q_OBJECT
public:
    explicit TIntEdit(QWidget* parent = nullptr);

    int Value() const;
    bool LeeValor(int& valor, QString* error = nullptr) const override;
    int Clamp(int value) const override;
    QString Formatea(int value) const override;

    QString IntegerFormat() const { return m_format; }
    void setIntegerFormat(const QString& pattern) { m_format = pattern; }

protected:
    bool Admite(QChar c) const override;
    void aplicaLimites() override;
};

class TFloatEdit : public TEditNumero<double> {
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    double Value() const;
    bool LeeValor(double& valor, QString* error = nullptr) const override;
    double Clamp(double value) const override;
    QString Formatea(double value) const override;

    bool IncludeBounds() const { return m_includeBounds; }
    void setIncludeBounds(bool value);
    QString FloatFormat() const { return m_format; }
    void setFloatFormat(const QString& pattern) { m_format = pattern; }

protected:
    bool Admite(QChar c) const override;
    void aplicaLimites() override;

private:
    bool m_includeBounds = true;
};
