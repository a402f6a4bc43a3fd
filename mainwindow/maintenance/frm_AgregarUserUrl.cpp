/*
 * Lets the user edit a list of web addresses held only in the list widget: the constructor fills
 * it from the caller's strings, the buttons add and remove rows, and Urls() reads the rows back.
 * Nothing is written to the caller's list, so cancelling needs no undo, but Urls() would still
 * return the edited rows; the caller has to look at the dialog's result first.
 */
#include "frm_AgregarUserUrl.h"

#include "frm_EzInput.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmAgregarUserUrl::TfrmAgregarUserUrl(const QStringList& AUrls, QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmAgregarUserUrl"));
    setWindowTitle(QStringLiteral("Agregar Web"));
    auto* capa = new QVBoxLayout(this);
    lvUserUrls = new QListWidget(this);
    lvUserUrls->setObjectName(QStringLiteral("lvUserUrls"));
    lvUserUrls->addItems(AUrls);
    capa->addWidget(lvUserUrls);
    auto* botones = new QHBoxLayout;
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    btnAgregar->setObjectName(QStringLiteral("btnAgregar"));
    btnEliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    btnEliminar->setEnabled(false);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botones->addWidget(btnAgregar);
    botones->addWidget(btnEliminar);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    capa->addLayout(botones);
    connect(btnAgregar, &QPushButton::clicked, this, &TfrmAgregarUserUrl::btnAgregarClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmAgregarUserUrl::btnEliminarClick);
    // Both signals lead to the same test, so the button follows the selection whether it changes
    // by mouse, by keyboard or from code.
    connect(lvUserUrls, &QListWidget::itemClicked, this, &TfrmAgregarUserUrl::lvUserUrlsClick);
    connect(lvUserUrls, &QListWidget::itemSelectionChanged, this, &TfrmAgregarUserUrl::lvUserUrlsClick);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 320);
}

QStringList TfrmAgregarUserUrl::Urls() const {
    QStringList urls;
    // Rows come back in display order, with duplicates kept.
    for (int i = 0; i < lvUserUrls->count(); ++i)
        urls << lvUserUrls->item(i)->text();
    return urls;
}

void TfrmAgregarUserUrl::btnAgregarClick() {
    TfrmEzInputStr entrada(this);
    entrada.lblValueName->setText(QStringLiteral("Ingrese Dirección Web"));
    // The limit applies to the typed text, before trimming; AgregaDireccion() itself sets none.
    entrada.edStr->setMaxLength(100);
    if (entrada.exec() == QDialog::Accepted)
        AgregaDireccion(entrada.Valor());
}

void TfrmAgregarUserUrl::AgregaDireccion(const QString& ADireccion) {
    const QString direccion = ADireccion.trimmed();
    if (!direccion.isEmpty())
        lvUserUrls->addItem(direccion);
}

void TfrmAgregarUserUrl::lvUserUrlsClick() {
    // The current row need not be selected: after clearSelection() a row can still be current, and
    // "Eliminar" must stay off then.
    btnEliminar->setEnabled(lvUserUrls->currentItem() && lvUserUrls->currentItem()->isSelected());
}

void TfrmAgregarUserUrl::btnEliminarClick() {
    QListWidgetItem* fila = lvUserUrls->currentItem();
    if (!fila)
        return;
    if (!qbx::Confirma(QStringLiteral("Esta seguro(a) de elimiar pagina web?"), qbx::kTituloConfirmar.toString(), this))
        return;
    // Deleting the item also takes it out of the widget. Another row may then become current, so
    // the selection is cleared and a second click cannot remove a row the user did not pick.
    delete fila;
    lvUserUrls->clearSelection();
    btnEliminar->setEnabled(false);
}
