/*
 * Takes a user and a manifest number and turns them into the query for one manifest. Each text
 * change ends in edUserIdChange, which checks the lengths, asks the manifest store about a
 * complete number, and sets the accept button, the check box and the notice from the two answers.
 * An already registered manifest can still be accepted; it just cannot be marked for keeping.
 */
#include "frm_BuscaManDuxel.h"

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "qbx_dialogos.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::consultas {

bool HabilitaBuscaMan(const QString& Usuario, const QString& Manifiesto) {
    // The user field takes up to 8 digits but the rule wants 5, so "123456" leaves the button off.
    // With the field's limit of 17, a manifest number passes with 16 or 17 characters.
    return Usuario.trimmed().size() == 5 && Manifiesto.trimmed().size() >= 16;
}

} // namespace qbx::consultas

TfrmBuscaManDuxel::TfrmBuscaManDuxel(QWidget* AOwner, TdmPluvexMan& AMan) : QDialog(AOwner), FMan(AMan) {
    setWindowTitle(QStringLiteral("Buscar manifiesto DUXEL"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* formulario = new QFormLayout;
    auto agrega = [&](const QString& titulo, QWidget* control) {
        auto* etiqueta = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        formulario->addRow(etiqueta, control);
    };
    edUserIdDuxel = new QLineEdit(this);
    edUserIdDuxel->setMaxLength(8);
    edUserIdDuxel->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edUserIdDuxel));
    edManifiesto = new QLineEdit(this);
    edManifiesto->setMaxLength(17);
    chkboxGrabarDatos = new QCheckBox(QStringLiteral("Habilitar grabar datos localmente"), this);
    chkboxGrabarDatos->setEnabled(false);
    lblYaExiste = new QLabel(QStringLiteral("Número de registro ya existe"), this);
    qbx::dialogos::ColoreaAviso(lblYaExiste);
    lblYaExiste->hide();
    agrega(QStringLiteral("Usuario:"), edUserIdDuxel);
    agrega(QStringLiteral("Manifiesto:"), edManifiesto);
    formulario->addRow(QString(), chkboxGrabarDatos);
    formulario->addRow(QString(), lblYaExiste);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnAceptar->setEnabled(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(formulario);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);

    // This runs before the connections, so edUserIdChange is not called for it. Nothing is missed:
    // the manifest field is still empty, and the button, box and notice were already set to their
    // incomplete state above.
    if (dmGlobales)
        edUserIdDuxel->setText(QString::number(dmGlobales->UserId));
    connect(edUserIdDuxel, &QLineEdit::textChanged, this, &TfrmBuscaManDuxel::edUserIdChange);
    connect(edManifiesto, &QLineEdit::textChanged, this, &TfrmBuscaManDuxel::edUserIdChange);
}

TRetMan TfrmBuscaManDuxel::RetMan() const {
    TRetMan ret;
    ret.Setmanifiesto(edManifiesto->text().trimmed());
    ret.Settransportista(edUserIdDuxel->text().trimmed());
    ret.Setparametro(QStringLiteral("M"));
    return ret;
}

bool TfrmBuscaManDuxel::GrabarDatos() const {
    return chkboxGrabarDatos->isChecked();
}

// Runs inside the typing of both fields. The store is asked once the lengths pass, because the &&
// stops before the lookup otherwise: a 17-character number typed key by key after a valid user is
// looked up at the 16th character and again at the 17th, and the last answer stands.
void TfrmBuscaManDuxel::edUserIdChange() {
    const bool completo = qbx::consultas::HabilitaBuscaMan(edUserIdDuxel->text(), edManifiesto->text());
    btnAceptar->setEnabled(completo);
    // A manifest registered here already is not kept locally a second time.
    const bool yaExiste = completo && FMan.ExisteNroRegistro(edManifiesto->text().trimmed(), QStringLiteral("R"));
    // The tick is removed as well as the box being disabled, since a disabled check box keeps its
    // state and GrabarDatos reads nothing else. Shortening the number to 15 characters therefore
    // loses the tick, and completing it again does not bring it back.
    if (!completo || yaExiste)
        chkboxGrabarDatos->setChecked(false);
    chkboxGrabarDatos->setEnabled(completo && !yaExiste);
    lblYaExiste->setVisible(yaExiste);
}

void TfrmBuscaManDuxel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    qbx::dialogos::CentraEnPantalla(this);
}
