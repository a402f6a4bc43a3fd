/*
 * Undoes an editor's minimising and minimises the program's other visible parentless windows
 * instead.
 */
#include "qbx_minimizaprograma.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qbx::dialogos {

void MinimizaProgramaDesde(QWidget& editor, const QEvent* event) {
    if (event->type() != QEvent::WindowStateChange || !(editor.windowState() & Qt::WindowMinimized))
        return;
    // This change raises another WindowStateChange, which the check above discards.
    editor.setWindowState(editor.windowState() & ~Qt::WindowMinimized);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &editor && w->isWindow() && w->isVisible() && !w->parentWidget())
            w->showMinimized();
}

} // namespace qbx::dialogos
