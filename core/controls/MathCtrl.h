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

class TIntEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TIntEdit(QWidget* parent = nullptr);

    int Value() const;
    void setValue(int value);
    // Reads the text without throwing; false (and the conversion's message) when unreadable.
    bool LeeValor(int& valor, QString* error = nullptr) const;

    int MinValue() const { return m_min; }
    void setMinValue(int value);
    int MaxValue() const { return m_max; }
    void setMaxValue(int value);
    int DefaultValue() const { return m_default; }
    // Throws qbx::Error when the bounds would change the value; the old default is kept.
    void setDefaultValue(int value);
    int Increment() const { return m_increment; }
    void setIncrement(int value) { m_increment = value; }
    QString IntegerFormat() const { return m_format; }
    void setIntegerFormat(const QString& pattern) { m_format = pattern; }

    int Clamp(int value) const;
    QString Formatea(int value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void aplicaLimites();
    void ponTextoSilencioso(const QString& texto);

    int m_min = 0;
    int m_max = 0;
    int m_default = 0;
    int m_increment = 0;
    QString m_format = QStringLiteral("##,###,###,##0");
};

class TFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double value);
    bool LeeValor(double& valor, QString* error = nullptr) const;

    double MinValue() const { return m_min; }
    void setMinValue(double value);
    double MaxValue() const { return m_max; }
    void setMaxValue(double value);
    double DefaultValue() const { return m_default; }
    void setDefaultValue(double value);
    double Increment() const { return m_increment; }
    void setIncrement(double value) { m_increment = value; }
    bool IncludeBounds() const { return m_includeBounds; }
    void setIncludeBounds(bool value);
    QString FloatFormat() const { return m_format; }
    void setFloatFormat(const QString& pattern) { m_format = pattern; }

    double Clamp(double value) const;
    QString Formatea(double value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void aplicaLimites();
    void ponTextoSilencioso(const QString& texto);

    double m_min = 0;
    double m_max = 0;
    double m_default = 0;
    double m_increment = 0;
    bool m_includeBounds = true;
    QString m_format = QStringLiteral("##,###,###,##0.00##");
};
