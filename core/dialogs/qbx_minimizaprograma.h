#pragma once
// A document editor's minimise button minimises the whole program, as the main window's would: the
// editor keeps its state (it is modal over the window, which is minimised) and every other visible
// top-level window of the program is minimised.

class QEvent;
class QWidget;

namespace qbx::dialogos {

// Call from the editor's changeEvent before passing the event on; does nothing for other events.
void MinimizaProgramaDesde(QWidget& editor, const QEvent* event);

} // namespace qbx::dialogos
