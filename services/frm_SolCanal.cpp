/*
 * Presents a channel answer as rows of labels with a coloured box, and opens its printed report on
 * demand. The labels start empty and are filled from outside, except that MuestraCanal derives
 * both the channel's name and its colour from one code. Printing hands AnioId and NroId to the
 * report service and turns a failure into a message, so the window stays open.
 */
#include "frm_SolCanal.h"

#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_mensajes.h"
#include "qbx_reportecanal.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::canal {

// The comparison is exact: "r", "V " and an empty text all end as "AMARILLO". ColorCanal has to
// branch in the same way, or the name and the box would disagree.
QString DescripcionCanal(const QString& Canal) {
    if (Canal == u"R")
        return QStringLiteral("ROJO");
    if (Canal == u"V")
        return QStringLiteral("VERDE");
    return QStringLiteral("AMARILLO");
}

QColor ColorCanal(const QString& Canal) {
    if (Canal == u"R")
        return QColor(0xFF, 0x00, 0x00);
    if (Canal == u"V")
        return QColor(0x00, 0x80, 0x00);
    return QColor(0xFF, 0xFF, 0x00);
}

} // namespace qbx::canal

TfrmSolCanal::TfrmSolCanal(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Canal asignado con exito"));
    auto* formulario = new QFormLayout;
    auto agrega = [&](const QString& titulo, QWidget* valor) {
        auto* etiqueta = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        formulario->addRow(etiqueta, valor);
    };
    auto valor = [this](const char* nombre) {
        auto* dato = new QLabel(this);
        dato->setObjectName(QLatin1String(nombre));
        // Lets the clerk select a value with the mouse and copy it, which a plain label does not
        // allow.
        dato->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return dato;
    };
    lblDescFechaTrans = valor("lblDescFechaTrans");
    lblDescNroTrans = valor("lblDescNroTrans");
    lblDescDeclaracion = valor("lblDescDeclaracion");
    lblDescPreimpreso = valor("lblDescPreimpreso");
    lblDescCanal = valor("lblDescCanal");
    lblDescAforador = valor("lblDescAforador");
    lblTexto = valor("lblTexto");
    lblTexto->setWordWrap(true);
    // With word wrap on, a long text grows downwards at this width instead of stretching the
    // window.
    lblTexto->setMaximumWidth(360);

    shpCanal = new QFrame(this);
    shpCanal->setObjectName(QStringLiteral("shpCanal"));
    shpCanal->setFixedSize(40, 20);
    shpCanal->setFrameShape(QFrame::Box);
    // A child frame does not paint its own background by default; without this the colour set by
    // MuestraCanal would not show.
    shpCanal->setAutoFillBackground(true);
    auto* filaCanal = new QHBoxLayout;
    filaCanal->addWidget(lblDescCanal);
    filaCanal->addWidget(shpCanal);
    filaCanal->addStretch();
    // The name and the box share one form row, so they need a common widget to pass to agrega. Its
    // layout has no margins, which keeps the row in line with the other values.
    auto* celdaCanal = new QWidget(this);
    celdaCanal->setLayout(filaCanal);
    filaCanal->setContentsMargins(0, 0, 0, 0);

    agrega(QStringLiteral("Fecha de Transacción"), lblDescFechaTrans);
    agrega(QStringLiteral("Número de Transacción"), lblDescNroTrans);
    agrega(QStringLiteral("Id. registro"), lblDescDeclaracion);
    agrega(QStringLiteral("Número preimpreso"), lblDescPreimpreso);
    agrega(QStringLiteral("Canal"), celdaCanal);
    agrega(QStringLiteral("Nombre aforador"), lblDescAforador);
    agrega(QStringLiteral("Texto"), lblTexto);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    // An auto-default button becomes the default when it gets the focus; switching that off leaves
    // Enter with "Aceptar".
    btnImprimir->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmSolCanal::btnImprimirClick);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnImprimir);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);
}

void TfrmSolCanal::MuestraCanal(const QString& Canal) {
    lblDescCanal->setText(qbx::canal::DescripcionCanal(Canal));
    // Works on a copy of the palette and replaces only the background role, so the frame's other
    // colours stay as they were.
    QPalette paleta = shpCanal->palette();
    paleta.setColor(QPalette::Window, qbx::canal::ColorCanal(Canal));
    shpCanal->setPalette(paleta);
}

void TfrmSolCanal::btnImprimirClick() {
    // Exceptions must not leave a slot that Qt calls, so both kinds end in a message here. A
    // missing report service is thrown as an error to take the same path.
    try {
        qbx::servicio::IReporteCanal* reporte = qbx::servicio::ReporteCanal();
        if (!reporte)
            throw qbx::Error(QStringLiteral("El reporte de canal no está disponible."));
        reporte->ShowReporteCanal(this, AnioId, NroId);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}
