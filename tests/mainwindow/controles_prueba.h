#pragma once
// The main window's controls as a test reaches them: by the object names the window gives them.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QToolButton>

namespace qbxtest {

// The control of that name and type; a missing one ends the test at once.
template <typename T> T* control(const QObject& ventana, const QString& nombre) {
    T* c = ventana.findChild<T*>(nombre);
    if (!c)
        qFatal("the window has no control named %s", qPrintable(nombre));
    return c;
}

inline QToolButton* boton(const QObject& ventana, const QString& nombre) {
    return control<QToolButton>(ventana, nombre);
}

} // namespace qbxtest
