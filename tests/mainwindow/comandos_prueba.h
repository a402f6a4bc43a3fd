#pragma once
// The command table of a test window whose buttons and menu entries carry the commands' names,
// as the program's window gives them.

#include "qbx_disponibilidad.h"

#include <QtCore/QObject>

namespace qbxtest {

inline qbx::disponibilidad::TTablaComandos tablaPorNombres(QObject* raiz) {
    using qbx::disponibilidad::TComando;
    qbx::disponibilidad::TTablaComandos tabla;
    if (!raiz)
        return tabla;
    for (int i = 0; i < qbx::disponibilidad::kNumComandos; ++i) {
        const auto comando = static_cast<TComando>(i);
        tabla.Pon(comando, raiz->findChild<QObject*>(qbx::disponibilidad::NombreComando(comando)));
    }
    return tabla;
}

// The command of that name; the names are the controls' own.
inline qbx::disponibilidad::TComando comandoDe(const QString& nombre) {
    using qbx::disponibilidad::TComando;
    for (int i = 0; i < qbx::disponibilidad::kNumComandos; ++i)
        if (qbx::disponibilidad::NombreComando(static_cast<TComando>(i)) == nombre)
            return static_cast<TComando>(i);
    qFatal("no command is named %s", qPrintable(nombre));
}

} // namespace qbxtest
