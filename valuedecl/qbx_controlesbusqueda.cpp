/*
 * Builds text boxes, office combos and labels, giving each an object name and a parent that owns
 * and deletes it.
 */
#include "qbx_controlesbusqueda.h"

#include "qbx_dialogos.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace qbx::busqueda {

QLineEdit* CreaTexto(const QString& nombre, int largo, bool mayusculas, QWidget* parent) {
    auto* ed = new QLineEdit(parent);
    ed->setObjectName(nombre);
    ed->setMaxLength(largo);
    // The validator is a child of the box and goes with it.
    if (mayusculas)
        ed->setValidator(qbx::dialogos::CreaValidadorMayusculas(ed));
    return ed;
}

QComboBox* CreaAduana(const QString& nombre, const TListaCodigos& aduanas, QWidget* parent) {
    auto* cb = new QComboBox(parent);
    cb->setObjectName(nombre);
    cb->setEditable(true);
    // A typed code is accepted as text without joining the list of offices.
    cb->setInsertPolicy(QComboBox::NoInsert);
    for (const TEntradaLista& a : aduanas)
        cb->addItem(a.Texto);
    // Qt selects the first entry added, so this starts the box without an office.
    cb->setCurrentIndex(-1);
    cb->lineEdit()->setMaxLength(4);
    cb->lineEdit()->setValidator(qbx::dialogos::CreaValidadorMayusculas(cb));
    return cb;
}

QLabel* CreaEtiqueta(const QString& nombre, const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nombre);
    l->setMinimumWidth(220);
    return l;
}

} // namespace qbx::busqueda
