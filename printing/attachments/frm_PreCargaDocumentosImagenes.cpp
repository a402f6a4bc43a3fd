/*
 * Builds one form for two cases, a declaration or a manifest, chosen by the constructor flag. The
 * widgets for both are created first; the flag then decides which ID widget shows, what the
 * captions say and which mode rows are loaded. For a manifest, a change of mode also runs the
 * handler that locks or frees the title list. That handler goes by row position, while Modalidad
 * turns the selected row back into its code.
 */
#include "frm_PreCargaDocumentosImagenes.h"

#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmPreCargaDocumentosImagenes::TfrmPreCargaDocumentosImagenes(QWidget* AOwner, bool AIsManifiesto)
    : QDialog(AOwner), FIsManifiesto(AIsManifiesto) {
    setObjectName(QStringLiteral("frmPreCargaDocumentosImagenes"));
    setWindowTitle(QStringLiteral("Carga de Imágenes/Etiquetas"));
    lblRTN = new QLabel(QStringLiteral("RTN Importador"), this);
    edRTN = new QLineEdit(this);
    edRTN->setReadOnly(true);
    lblIDDeclaracion = new QLabel(QStringLiteral("ID Declaración"), this);
    edIDDeclaracion = new QLineEdit(this);
    edIDDeclaracion->setReadOnly(true);
    cbTitulos = new QComboBox(this);
    cbTitulos->hide();
    lblModalidad = new QLabel(QStringLiteral("Modalida de carga"), this);
    cbModalidaCarga = new TComboCodigos(this);
    cbModalidaCarga->setModelColumn(1);
    cbModalidaCarga->setAnchosColumnas(50, 300);
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;

    // The read-only box and the title list share one grid cell. One of them is hidden in either
    // case, and a hidden widget takes no room in the layout, so the visible one fills the cell.
    auto* mismoLugar = new QHBoxLayout;
    mismoLugar->addWidget(edIDDeclaracion, 1);
    mismoLugar->addWidget(cbTitulos, 1);
    auto* rejilla = new QGridLayout;
    rejilla->addWidget(lblRTN, 0, 0);
    rejilla->addWidget(edRTN, 0, 1);
    rejilla->addWidget(lblIDDeclaracion, 1, 0);
    rejilla->addLayout(mismoLugar, 1, 1);
    rejilla->addWidget(lblModalidad, 2, 0);
    rejilla->addWidget(cbModalidaCarga, 2, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(rejilla);
    capa->addWidget(aceptarCancelar.Caja);

    if (!FIsManifiesto) {
        cbModalidaCarga->AgregaFila(QStringLiteral("N"),
                                    QStringLiteral("NORMAL, ASOCIACION A DECLARACION O SOLICITUD  RECTIFICACION "));
        cbModalidaCarga->AgregaFila(QStringLiteral("P"),
                                    QStringLiteral("SOLICITUD CAMBIO IMAGENES LUEGO DE AUTORIZADA LA DECLARACION"));
        cbModalidaCarga->AgregaFila(QStringLiteral("R"), QStringLiteral("RECHAZO EN RECEPCIÓN"));
    } else {
        edIDDeclaracion->hide();
        cbTitulos->show();
        lblRTN->setText(QStringLiteral("Manifiesto"));
        lblIDDeclaracion->setText(QStringLiteral("Título"));
        cbModalidaCarga->setMinimumWidth(400);
        cbModalidaCarga->setAnchosColumnas(50, 400);
        // This row must stay first: cbModalidaCargaChange recognises the general mode by index 0,
        // not by its code.
        cbModalidaCarga->AgregaFila(QStringLiteral("CDM"),
                                    QStringLiteral("CARGA DE DOCUMENTOS DEL MANIFIESTO A NIVEL GENERAL"));
        cbModalidaCarga->AgregaFila(QStringLiteral("CDT"),
                                    QStringLiteral("CARGA DE LOS DOCUMENTOS DE TRANSPORTE POR TITULO"));
        cbModalidaCarga->AgregaFila(QStringLiteral("RDT"),
                                    QStringLiteral("CARGA DE DOCUMENTOS A SOLICITUD DE CORRECIÓN DE MANIFIESTO"));
        connect(cbModalidaCarga, &QComboBox::currentIndexChanged, this,
                &TfrmPreCargaDocumentosImagenes::cbModalidaCargaChange);
    }
    cbModalidaCarga->setCurrentIndex(0);
}

QString TfrmPreCargaDocumentosImagenes::Modalidad() const {
    const int fila = cbModalidaCarga->currentIndex();
    // With no row selected the index is -1 and the result is an empty string, so Codigo is not
    // asked for a negative row.
    return fila < 0 ? QString() : cbModalidaCarga->Codigo(fila);
}

void TfrmPreCargaDocumentosImagenes::cbModalidaCargaChange() {
    // The method is public, so a direct call on a declaration form must leave the hidden title
    // list alone.
    if (!FIsManifiesto)
        return;
    if (cbModalidaCarga->currentIndex() == 0) {
        // The first title replaces whatever was picked under another mode before the list is
        // locked; an empty list is just locked.
        if (cbTitulos->count() > 0)
            cbTitulos->setCurrentIndex(0);
        cbTitulos->setEnabled(false);
    } else {
        cbTitulos->setEnabled(true);
        cbTitulos->setFocus();
    }
}
