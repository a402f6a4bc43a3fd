#include "captura_dialogo.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace qbxtest {

QString guardaCaptura(QWidget* ventana, const QString& nombre) {
    if (!ventana)
        return {};
    const QDir carpeta(QStringLiteral(QBX_CAPTURAS_DIR));
    if (!carpeta.mkpath(QStringLiteral(".")))
        return {};
    // A window never shown has not been laid out yet.
    ventana->ensurePolished();
    if (!ventana->isVisible()) {
        if (ventana->layout())
            ventana->layout()->activate();
        ventana->adjustSize();
    }
    const QString ruta = carpeta.filePath(nombre + QStringLiteral(".png"));
    return ventana->grab().save(ruta, "PNG") ? ruta : QString();
}

} // namespace qbxtest
