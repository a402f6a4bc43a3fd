/*
 * Writes windows and prepared report pages as files into the folder named by QBX_CAPTURAS_DIR,
 * creating it on first use. Both functions report failure by an empty result instead of stopping
 * the test, so a caller has to check what it gets back.
 */
#include "captura_dialogo.h"

#include "qbx_informe.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPixmap>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace qbxtest {

QString guardaCaptura(QWidget* ventana, const QString& nombre) {
    if (!ventana)
        return {};
    const QDir carpeta(QStringLiteral(QBX_CAPTURAS_DIR));
    // "." is the folder itself; mkpath also succeeds when it already exists.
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

QStringList guardaPaginas(const QList<qbx::informes::TPaginaPreparada>& paginas, const QString& nombre,
                          const QByteArray& pdf) {
    using qbx::informes::TInforme;
    const QDir carpeta(QStringLiteral(QBX_CAPTURAS_DIR));
    if (paginas.isEmpty() || !carpeta.mkpath(QStringLiteral(".")))
        return {};
    QStringList rutas;
    const QString rutaPdf = carpeta.filePath(nombre + QStringLiteral(".pdf"));
    QFile archivo(rutaPdf);
    const QByteArray bytes = pdf.isEmpty() ? TInforme::PdfDePaginas(paginas, nombre) : pdf;
    // A short write counts as a failure, just like a file that cannot be opened.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(bytes) != bytes.size())
        return {};
    archivo.close();
    rutas << rutaPdf;
    for (int i = 0; i < paginas.size(); ++i) {
        // With nombre "informe", the page at index 1 becomes "informe-2.png".
        const QString ruta = carpeta.filePath(QStringLiteral("%1-%2.png").arg(nombre).arg(i + 1));
        // One failed page empties the whole result, though files already written stay on disk.
        if (!TInforme::ImagenDePagina(paginas[i]).save(ruta, "PNG"))
            return {};
        rutas << ruta;
    }
    return rutas;
}

} // namespace qbxtest
