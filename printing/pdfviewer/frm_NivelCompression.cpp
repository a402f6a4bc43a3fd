/*
 * Builds a small dialog with nine percentage items and converts between item and level with one
 * subtraction, so a level from 1 to 9 set beforehand comes back unchanged if the user simply
 * accepts.
 */
#include "frm_NivelCompression.h"
#include "qbx_botonesdialogo.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmNivelCompression::TfrmNivelCompression(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmNivelCompression"));
    setWindowTitle(QStringLiteral("Seleccione"));
    cbNivel = new QComboBox(this);
    cbNivel->setObjectName(QStringLiteral("cbNivel"));
    for (int i = 1; i <= 9; ++i)
        cbNivel->addItem(QStringLiteral("%1%").arg(i * 10));
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nivel de compression"), cbNivel);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(campos);
    raiz->addWidget(aceptarCancelar.Caja);
}

void TfrmNivelCompression::SetNivelCompression(int ANivel) {
    // Level 3 gives index 6, "70%", and GetNivelCompression turns 6 back into 3. A level of 0
    // lands on index 0, "10%", and reads back as 9.
    cbNivel->setCurrentIndex(ANivel >= 1 && ANivel <= 9 ? 9 - ANivel : 0);
}

int TfrmNivelCompression::GetNivelCompression() const {
    const int item = cbNivel->currentIndex();
    return item < 0 ? 0 : 9 - item;
}
