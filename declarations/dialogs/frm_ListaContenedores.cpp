/*
 * Collects typed container or chassis numbers, plus the data their items share, and turns them
 * into the items of a declaration record. Lista gathers the controls into one structure, and both
 * the check and the generation start from it, so the two work on the same input. Aceptar asks for
 * confirmation and then runs the check: errors open a list and leave the dialog open, while an
 * empty result closes it with OK. The items are built only when ObtieneDatDec is called, from what
 * the controls hold at that moment.
 */
#include "frm_ListaContenedores.h"

#include "MathCtrl.h"
#include "frm_Errores.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_trim.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using qbx::declaraciones::TListaContenedores;
using qbx::declaraciones::TTipoContenedor;

namespace {
const QString kFormatoCantidad = QStringLiteral("##,###,###,##0.00##");
const QString kContenedor = QStringLiteral("CONTENEDOR");
const QString kChasis = QStringLiteral("CHASIS");
} // namespace

TfrmListaContenedores::TfrmListaContenedores(QWidget* AOwner) : TDialogoDetalle(AOwner) {
    setObjectName(QStringLiteral("frmListaContenedores"));
    setWindowTitle(QStringLiteral("Digite lista de contenedores"));
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setToolTip(QStringLiteral("Cancelar captura"));

    auto numero = [this](const char* nombre) {
        auto* e = new TFloatEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setFloatFormat(kFormatoCantidad);
        e->setAlignment(Qt::AlignRight);
        e->setValue(0);
        return e;
    };
    edPeso = numero("edPeso");
    edCantidad = numero("edCantidad");
    // This text matches the combo's first entry. cbTipoChange is not connected yet, so the
    // starting description and tariff heading have to be set by hand here.
    edDescripcion = new QLineEdit(kContenedor, this);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMaxLength(100);
    edDescripcion->setValidator(qbx::dialogos::CreaValidadorMayusculas(edDescripcion));
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // The order matters: Lista and cbTipoChange both take index 1 as chassis and any other index
    // as container.
    cbTipo->addItems({kContenedor, kChasis});
    edPosArancel = new QLineEdit(QStringLiteral("8609.00.00.00.00"), this);
    edPosArancel->setObjectName(QStringLiteral("edPosArancel"));
    edPosArancel->setMaxLength(16);
    chkIncContChasis = new QCheckBox(QStringLiteral("Incluir nro. de contenedor/chasis"), this);
    chkIncContChasis->setObjectName(QStringLiteral("chkIncContChasis"));
    memContenedores = new QPlainTextEdit(this);
    memContenedores->setObjectName(QStringLiteral("memContenedores"));
    // Tab moves on to the next control instead of typing a tab character among the numbers.
    memContenedores->setTabChangesFocus(true);

    auto* datos = new QGroupBox(QStringLiteral(" DATOS PARA CADA ÍTEM GENERADO"), this);
    auto* forma = new QFormLayout(datos);
    const std::pair<const char*, QWidget*> campos[] = {{"Peso:", edPeso},
                                                       {"Cantidad:", edCantidad},
                                                       {"Descripción:", edDescripcion},
                                                       {"Tipo:", cbTipo},
                                                       {"Pos.arancelaria:", edPosArancel}};
    for (const auto& [titulo, campo] : campos) {
        auto* etiqueta = new QLabel(QString::fromUtf8(titulo), datos);
        qbx::dialogos::ColoreaEtiqueta(etiqueta);
        forma->addRow(etiqueta, campo);
    }
    forma->addRow(chkIncContChasis);
    auto* lista = new QGroupBox(QStringLiteral(" LISTA DE CONTENEDORES/CHASIS"), this);
    auto* capaLista = new QVBoxLayout(lista);
    capaLista->addWidget(memContenedores);
    cuerpo->addWidget(datos);
    cuerpo->addWidget(lista, 1);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(420, 480);

    // Connected after the controls received their starting values, so no handler runs during that
    // setup.
    connect(memContenedores, &QPlainTextEdit::textChanged, this, &TfrmListaContenedores::memContenedoresChange);
    connect(cbTipo, &QComboBox::currentIndexChanged, this, &TfrmListaContenedores::cbTipoChange);
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmListaContenedores::btnAceptarClick);
}

void TfrmListaContenedores::showEvent(QShowEvent* event) {
    TDialogoDetalle::showEvent(event);
    edPeso->setFocus();
}

TListaContenedores TfrmListaContenedores::Lista() const {
    TListaContenedores l;
    l.Lista = memContenedores->toPlainText();
    // A text that is not a number counts as the 0 it started with.
    edPeso->LeeValor(l.Peso);
    edCantidad->LeeValor(l.Cantidad);
    l.Descripcion = edDescripcion->text();
    // An index of -1 (nothing selected) also counts as a container.
    l.Tipo = cbTipo->currentIndex() == 1 ? TTipoContenedor::Chasis : TTipoContenedor::Contenedor;
    l.PosArancel = edPosArancel->text();
    l.IncluyeNumero = chkIncContChasis->isChecked();
    return l;
}

QStringList TfrmListaContenedores::ValidaContenedores() const {
    return qbx::declaraciones::ValidaContenedores(Lista());
}

// Generates the items afresh at each call and does not run ValidaContenedores itself, so it relies
// on the dialog having ended with OK.
TDatDec TfrmListaContenedores::ObtieneDatDec() const {
    TDatDec d;
    d.SetItems(qbx::declaraciones::GeneraItemsContenedores(Lista()));
    return d;
}

// A list that trims to nothing disables Aceptar, so the confirmation cannot be reached with an
// emptied list.
void TfrmListaContenedores::memContenedoresChange() {
    btnAceptar->setEnabled(!qbx::trimBlanks(memContenedores->toPlainText()).isEmpty());
}

// Overwrites the description and the tariff heading even when the clerk had edited them:
// "CONTENEDOR USADO" becomes "CHASIS" when the type changes to chassis. Weight and quantity are
// kept.
void TfrmListaContenedores::cbTipoChange() {
    edDescripcion->setText(cbTipo->currentText());
    edPosArancel->setText((cbTipo->currentIndex() == 1 ? qbx::declaraciones::kPosArancelChasis
                                                       : qbx::declaraciones::kPosArancelContenedor)
                              .toString());
}

// The question comes first, so a "no" returns without checking any number.
void TfrmListaContenedores::btnAceptarClick() {
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de generar ítems?"), qbx::kTituloConfirmar.toString(), this))
        return;
    const QStringList errores = ValidaContenedores();
    if (errores.isEmpty()) {
        accept();
        return;
    }
    // The dialog stays open behind the error list with its text untouched, so the numbers can be
    // corrected and Aceptar pressed again.
    TfrmErrores lista(this);
    lista.CargaErrores(errores, QString(), QString());
    lista.exec();
}
