/*
 * The dialog holds a pixel count and a direction fixed at construction, and turns each press of
 * the move button into one call on the designer it was given. The count is multiplied by the two
 * unit steps, so a step of 0 leaves that axis alone and the sign gives the direction. The designer
 * moves and redraws the boxes; nothing here stores a position.
 */
#include "frm_PixelsReporte.h"

#include "frm_DisenoReporte.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// The vertical step is tested first, as the move itself puts the top before the left. Steps 0 and
// 0 end in the last title.
QString titulo(int pasoTop, int pasoLeft) {
    if (pasoTop < 0)
        return QStringLiteral("Mover campos hacia arriba");
    if (pasoTop > 0)
        return QStringLiteral("Mover campos hacia abajo");
    if (pasoLeft < 0)
        return QStringLiteral("Mover campos a la izquierda");
    return QStringLiteral("Mover campos a la derecha");
}

} // namespace

TfrmPixelsReporte::TfrmPixelsReporte(QWidget* AOwner, TfrmDisenoReporte* AFormDesign, QWidget* APanel, int, int PasoTop,
                                     int PasoLeft)
    : QDialog(AOwner), FFormDesign(AFormDesign), FPanel(APanel), FPasoTop(PasoTop), FPasoLeft(PasoLeft) {
    setObjectName(QStringLiteral("frmPixelsReporte"));
    setWindowTitle(titulo(PasoTop, PasoLeft));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edPixeles = new QSpinBox(this);
    edPixeles->setObjectName(QStringLiteral("edPixeles"));
    edPixeles->setRange(0, 800);
    edPixeles->setValue(2);
    auto* etiqueta = new QLabel(QStringLiteral("Cantidad de pixeles:"), this);
    etiqueta->setBuddy(edPixeles);

    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Without auto-default, Enter still triggers the move button while this one has the focus.
    btnCancelar->setAutoDefault(false);
    btnMover = new QPushButton(QStringLiteral("&Mover"), this);
    btnMover->setObjectName(QStringLiteral("btnMover"));
    btnMover->setDefault(true);

    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(edPixeles);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCancelar);
    botones->addWidget(btnMover);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addLayout(botones);

    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMover, &QPushButton::clicked, this, &TfrmPixelsReporte::btnMoverClick);
}

void TfrmPixelsReporte::btnMoverClick() {
    const int n = edPixeles->value();
    // With 2 in the box and steps 0 and -1, the deltas are 0 and -2: two pixels to the left.
    FFormDesign->MueveCamposReporte(FPanel, n * FPasoTop, n * FPasoLeft);
    FFormDesign->RefrescaDisenador();
}
