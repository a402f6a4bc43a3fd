#pragma once
// A date with an optional check box in front, as the search dialogs use them: the check box says
// whether the date counts. clicked() follows every change the clerk makes to either part, so a
// dialog can check its rules after each one.

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

class QCheckBox;
class QDateEdit;

class TFechaMarcable : public QWidget {
    Q_OBJECT
public:
    explicit TFechaMarcable(bool conCasilla, QWidget* parent = nullptr);

    QDate date() const;
    void setDate(const QDate& fecha);
    // Always true without a check box.
    bool Checked() const;
    void setChecked(bool marcada);
    bool TieneCasilla() const { return casilla != nullptr; }

    QCheckBox* casilla = nullptr; // null without a check box
    QDateEdit* fecha = nullptr;

signals:
    void clicked();
};
