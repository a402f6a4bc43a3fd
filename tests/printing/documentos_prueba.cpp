/*
 * Makes the inputs the document tests feed to the program: a catalog database seeded by SQL,
 * flat-colour PDFs and JPEGs written into memory, and image containers that pass through the
 * program's own stream functions. The byte helpers work on local buffers and share no state, while
 * the catalog is kept for the whole process. The modal helper polls from the event loop, so it has
 * to be armed before the action that opens the window.
 */
#include "documentos_prueba.h"

#include "catalog_fixture.h"
#include "qbx_imagenes_stream.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

namespace qbxtest {

TdmReferencias& catalogoDocumentos() {
    static CatalogFixture* fixture = new CatalogFixture;
    // The lambda runs on the first call and later calls return the same catalog. The fixture is a
    // raw pointer with no delete, so it outlives refs at exit.
    static std::unique_ptr<TdmReferencias> refs = [] {
        const QString archivo = fixture->createCatalog(QStringLiteral("ref.fdb"), {});
        fixture->runSql(archivo,
                        QStringLiteral("INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('001', 'FACTURA COMERCIAL');\n"
                                       "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('002', 'CONOCIMIENTO DE "
                                       "EMBARQUE');\n"
                                       "INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('003', 'CERTIFICADO DE "
                                       "ORIGEN');\n"));
        return fixture->open(archivo);
    }();
    return *refs;
}

QByteArray pdfEscaneado(QColor color, int paginas) {
    QImage imagen(120, 160, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray pdf;
    QBuffer destino(&pdf);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    // At 72 dpi one device unit is one point, so the 120 x 160 picture exactly fills the page.
    escritor.setResolution(72);
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    escritor.setPageSize(QPageSize(QSizeF(120, 160), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter pintor(&escritor);
    for (int i = 0; i < paginas; ++i) {
        // Starting the painter already opens the first page, so three pages need two newPage()
        // calls.
        if (i > 0)
            escritor.newPage();
        pintor.drawImage(QRect(0, 0, 120, 160), imagen);
    }
    pintor.end();
    return pdf;
}

QByteArray jpeg(QColor color, int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "JPEG", 90);
    return bytes;
}

QByteArray contenedor(const QList<QByteArray>& pdfs) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, pdfs);
    return buffer.data();
}

QList<QByteArray> leeContenedor(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return qbx::LeeImagenesDoctoStream(buffer);
}

void alAbrirModal(const char* clase, std::function<void(QWidget*)> accion) {
    auto* reloj = new QElapsedTimer;
    reloj->start();
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, reloj, clase, accion] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && QByteArray(modal->metaObject()->className()) == clase) {
            // The timer stops before accion runs, because accion may spin an event loop of its own
            // and the tick would then fire again on the same window.
            timer->stop();
            timer->deleteLater();
            delete reloj;
            accion(modal);
            return;
        }
        if (reloj->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete reloj;
            // QFAIL marks the running test as failed but returns from this lambda alone.
            QFAIL(qPrintable(QStringLiteral("no se abrió %1").arg(QLatin1String(clase))));
        }
    });
    timer->start();
}

} // namespace qbxtest
