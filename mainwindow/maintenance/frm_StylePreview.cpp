/*
 * Lets the user pick a style name from a list and see sample controls painted with that style's
 * palette. The list is filled in the constructor, but the first selection waits for the first
 * show, because the caller sets FPreVisualizar in between. From then on each change of the list
 * passes through cbEstilosChange to AplicaEstilo. Accepting writes the name into the global module
 * and applies nothing; closing in another way leaves the module untouched.
 */
#include "frm_StylePreview.h"

#include "dm_Globales.h"
#include "qbx_estilos.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmStylePreview::TfrmStylePreview(TdmGlobales& g, QWidget* AOwner) : QDialog(AOwner), FGlobales(g) {
    setObjectName(QStringLiteral("frmStylePreview"));
    setWindowTitle(QStringLiteral("Vista Preliminar"));
    auto* capa = new QVBoxLayout(this);
    cbEstilos = new QComboBox(this);
    cbEstilos->setObjectName(QStringLiteral("cbEstilos"));
    capa->addWidget(cbEstilos);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumSize(420, 240);
    capa->addWidget(Panel1, 1);

    // FormCreate: a sample of the controls the program uses, over the panel.
    FPreview = new QGroupBox(QStringLiteral("Vista preliminar"), Panel1);
    FPreview->setObjectName(QStringLiteral("FPreview"));
    // Makes the group box paint its own background, so the palette set by AplicaEstilo shows
    // behind the controls and not only on them.
    FPreview->setAutoFillBackground(true);
    auto* muestra = new QVBoxLayout(FPreview);
    muestra->addWidget(new QLabel(QStringLiteral("Declaraciones"), FPreview));
    muestra->addWidget(new QLineEdit(QStringLiteral("0801-1990-00000"), FPreview));
    auto* lista = new QListWidget(FPreview);
    lista->addItems({QStringLiteral("Importación definitiva"), QStringLiteral("Exportación definitiva")});
    muestra->addWidget(lista);
    muestra->addWidget(new QCheckBox(QStringLiteral("Mostrar botones en listas."), FPreview));
    muestra->addWidget(new QPushButton(QStringLiteral("Aceptar"), FPreview));
    auto* sobrePanel = new QVBoxLayout(Panel1);
    sobrePanel->setContentsMargins(0, 0, 0, 0);
    sobrePanel->addWidget(FPreview);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones);
    // Filled before the combo is connected, so no preview is drawn during construction.
    LlenaEstilos();
    connect(cbEstilos, &QComboBox::currentIndexChanged, this, &TfrmStylePreview::cbEstilosChange);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmStylePreview::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmStylePreview::~TfrmStylePreview() = default;

void TfrmStylePreview::LlenaEstilos() {
    // Adding items to an empty combo selects the first one and would signal a change; the blocker
    // keeps a refill from triggering a preview.
    const QSignalBlocker bloqueo(cbEstilos);
    cbEstilos->clear();
    // "Windows" is the platform's own look, not one of the program's styles.
    cbEstilos->addItems(qbx::estilos::NombresEstilos());
}

void TfrmStylePreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FMostrado)
        return;
    FMostrado = true;
    // The search falls back in steps: the current style, then "Windows10", then the first entry.
    // If neither name is listed, the index goes from -1 to 0. With an empty list it stays -1, and
    // cbEstilosChange returns on the empty text.
    int indice = cbEstilos->findText(FGlobales.AparienciaVcl());
    if (indice < 0)
        indice = cbEstilos->findText(QStringLiteral("Windows10"));
    if (indice < 0 && cbEstilos->count() > 0)
        indice = 0;
    // The signal is blocked and the handler called by hand, so it runs exactly once. Selecting the
    // index that is already current would send no signal and leave the preview undrawn.
    const QSignalBlocker bloqueo(cbEstilos);
    cbEstilos->setCurrentIndex(indice);
    cbEstilosChange();
}

void TfrmStylePreview::cbEstilosChange() {
    const QString nombre = cbEstilos->currentText();
    // The native style has no preview here, so the title and the sample keep what they last
    // showed.
    if (nombre.isEmpty() || nombre == qbx::estilos::kEstiloNativo)
        return;
    AplicaEstilo(nombre);
}

// The title follows the choice in any case; the palette changes only if the caller asked for it.
// It is set on FPreview alone, whose child controls inherit it, so the rest of the dialog keeps
// its look.
void TfrmStylePreview::AplicaEstilo(const QString& AEstilo) {
    setWindowTitle(QStringLiteral("Vista preliminar - ") + AEstilo);
    if (FPreVisualizar)
        FPreview->setPalette(qbx::estilos::PaletaEstilo(AEstilo));
}

// The name goes into the global module at once. TfrmOpciones puts the former one back if its own
// dialog is cancelled.
void TfrmStylePreview::btnAceptarClick() {
    if (!cbEstilos->currentText().isEmpty())
        FGlobales.setAparienciaVcl(cbEstilos->currentText());
    accept();
}
