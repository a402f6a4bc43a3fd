/*
 * Builds a small frameless window with one centred label that fills it, and delays its own
 * closing.
 */
#include "frm_Valida.h"

#include <QtCore/QThread>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

TfrmValida::TfrmValida(QWidget* AOwner) : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint) {
    lblValidando = new QLabel(QStringLiteral("Validando"), this);
    lblValidando->setAlignment(Qt::AlignCenter);
    QFont letra = lblValidando->font();
    letra.setPointSize(letra.pointSize() * 2);
    letra.setBold(true);
    lblValidando->setFont(letra);
    QPalette paleta = lblValidando->palette();
    const QColor resalte = paleta.color(QPalette::Highlight);
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::HighlightedText));
    lblValidando->setPalette(paleta);
    lblValidando->setAutoFillBackground(true);
    // The gradient runs from the highlight colour, 30% lighter, at the top to the plain one at the
    // bottom.
    lblValidando->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);")
            .arg(resalte.lighter(130).name(), resalte.name()));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(lblValidando);
    setFixedSize(220, 60);
}

void TfrmValida::closeEvent(QCloseEvent* event) {
    // Sleeps before the base class handles the event, so the window is still on screen; the
    // calling thread does nothing else for those 500 ms.
    QThread::msleep(kEsperaCierreMs);
    QWidget::closeEvent(event);
}
