/*
 * Builds a help dialog with a fixed HTML text and a close button; it reads and stores nothing.
 */
#include "frm_AyudaDsgnReporte.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace {

// The text quotes buttons by their captions, so it has to follow when a caption in the designers
// changes.
const char* const kAyuda = R"(<h3>Diseñador de reporte</h3>
<p>Cada recuadro de la hoja es un campo impreso. Su posición en la hoja es la que tendrá en el papel.</p>
<p><b>Seleccionar un campo:</b> haga clic sobre él.</p>
<p><b>Seleccionar varios campos:</b> mantenga presionada la tecla Mayúsculas (Shift) y haga clic sobre cada uno,
o arrastre el ratón sobre una parte vacía de la hoja para encerrarlos en un rectángulo.</p>
<p><b>Mover los campos:</b> arrastre uno de los campos seleccionados con el ratón; los demás se mueven con él.
Las guías le ayudan a alinearlos con los campos vecinos.</p>
<p><b>Mover por pixeles:</b> use "Mover campos izquierda / derecha" o "Mover campos arriba / abajo" e indique la
cantidad de pixeles. Si no hay campos seleccionados se mueven todos los de la hoja.</p>
<p><b>Alto de las bandas:</b> arrastre el borde inferior de la banda.</p>
<p>Los cambios se conservan al presionar "Guardar cambios en reporte".</p>)";

} // namespace

TfrmAyudaDsgnReporte::TfrmAyudaDsgnReporte(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmAyudaDsgnReporte"));
    setWindowTitle(QStringLiteral("Ayuda diseñador de reporte"));
    // Removes the "?" button that Windows would otherwise put in the title bar of a dialog.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(460, 360);

    meAyuda = new QTextBrowser(this);
    meAyuda->setObjectName(QStringLiteral("meAyuda"));
    // The literal holds accented letters as UTF-8 bytes, so it is decoded explicitly.
    meAyuda->setHtml(QString::fromUtf8(kAyuda));
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Replaces Qt's standard caption, which would depend on the translation loaded; the "&" gives
    // the shortcut Alt+C.
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(meAyuda);
    capa->addWidget(botones);
    // A Close button has the reject role, so the box reports it as rejected and never as accepted.
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
