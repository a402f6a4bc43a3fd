/*
 * Builds a dialog that collects the manifest and title to link to a declaration, and keeps its OK
 * button in step with them. Typed text is turned to upper case by enMayusculas(), and each text
 * change runs ActualizaAceptar(), which leaves the decision to HabilitaAceptar().
 */
#include "frm_AsocDecTit.h"

#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::asocdectit {

bool HabilitaAceptar(const QString& Manifiesto, const QString& Titulo) {
    // The manifest field takes at most 17 characters, so 17 typed with a leading space trim to 16
    // and do not pass.
    return Manifiesto.trimmed().size() == 17 && !Titulo.trimmed().isEmpty();
}

} // namespace qbx::asocdectit

namespace {

// Typing in upper case, as the customs system writes these ids.
void enMayusculas(QLineEdit* e) {
    // setText() emits textChanged but not textEdited, so this handler does not call itself, while
    // the OK button is still updated. setText() also moves the cursor to the end; without the
    // saved position, a correction in the middle of the text would jump there.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

} // namespace

TfrmAsocDecTit::TfrmAsocDecTit(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmAsocDecTit"));
    setWindowTitle(QStringLiteral(" Asociar Declaración con Título de Transporte"));
    edIdDeclaracion = new QLineEdit(this);
    edIdDeclaracion->setReadOnly(true);
    cbModalidad = new TComboCodigos(this);
    cbModalidad->AgregaFila(QStringLiteral("DATI"),
                            QStringLiteral("DECLARACION ANTICIPADA DE IMPORTACION CON TITULO DE TRANSPORTE"));
    cbModalidad->setModelColumn(1);
    cbModalidad->setCurrentIndex(0);
    edManifiesto = new QLineEdit(this);
    edManifiesto->setMaxLength(17);
    enMayusculas(edManifiesto);
    edTitulo = new QLineEdit(this);
    edTitulo->setMaxLength(23);
    enMayusculas(edTitulo);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    // Both texts start empty and no textChanged has been emitted, so the starting state is set by
    // hand.
    btnAceptar->setEnabled(false);

    auto* forma = new QFormLayout;
    forma->addRow(QStringLiteral("ID Declaración"), edIdDeclaracion);
    forma->addRow(QStringLiteral("Modalidad de Carga "), cbModalidad);
    forma->addRow(QStringLiteral("ID Manifiesto "), edManifiesto);
    forma->addRow(QStringLiteral("Título de Transporte "), edTitulo);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(forma);
    capa->addWidget(aceptarCancelar.Caja);

    // textChanged also comes for text set by the program, which textEdited would miss.
    connect(edManifiesto, &QLineEdit::textChanged, this, &TfrmAsocDecTit::ActualizaAceptar);
    connect(edTitulo, &QLineEdit::textChanged, this, &TfrmAsocDecTit::ActualizaAceptar);
}

void TfrmAsocDecTit::ActualizaAceptar() {
    btnAceptar->setEnabled(qbx::asocdectit::HabilitaAceptar(edManifiesto->text(), edTitulo->text()));
}
