/*
 * Pairs a date editor with an optional check box and passes the clerk's changes to either one on
 * as a single clicked() signal. The constructor creates and wires both children; the remaining
 * methods read or set them, allowing for a null casilla.
 */
#include "qbx_fechamarcable.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>

TFechaMarcable::TFechaMarcable(bool conCasilla, QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    if (conCasilla) {
        casilla = new QCheckBox(this);
        casilla->setObjectName(QStringLiteral("casilla"));
        casilla->setChecked(true);
        fila->addWidget(casilla);
        connect(casilla, &QCheckBox::clicked, this, &TFechaMarcable::clicked);
    }
    fecha = new QDateEdit(this);
    fecha->setObjectName(QStringLiteral("fecha"));
    fecha->setCalendarPopup(true);
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setDate(QDate::currentDate());
    fila->addWidget(fecha, 1);
    setFocusProxy(fecha);
    // Unlike the check box's clicked, userDateChanged also fires for dates set in code, so setDate
    // has to block it.
    connect(fecha, &QDateEdit::userDateChanged, this, &TFechaMarcable::clicked);
}

QDate TFechaMarcable::date() const {
    return fecha->date();
}

// A date set by the program is no change of the clerk's.
void TFechaMarcable::setDate(const QDate& d) {
    const QSignalBlocker bloqueo(fecha);
    fecha->setDate(d);
}

bool TFechaMarcable::Checked() const {
    return !casilla || casilla->isChecked();
}

// Without a check box this does nothing, and Checked() stays true even after setChecked(false).
void TFechaMarcable::setChecked(bool marcada) {
    if (casilla)
        casilla->setChecked(marcada);
}
