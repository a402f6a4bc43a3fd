/*
 * Shows the result of a load as a grid of titles and values above a message and a close button.
 * The constructor builds it all from the response, which it reads there and does not keep. Whether
 * the response has a declaration ID decides the second row's content and whether the label count
 * is visible.
 */
#include "frm_RespCargaDocumentosImagenes.h"

#include "IDuxelWS.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmRespCargaDocumentosImagenes::TfrmRespCargaDocumentosImagenes(QWidget* AOwner, int AUsuarioDuxel,
                                                                 const QString& ATexto,
                                                                 const TCargaDocAsociaEtiquetasResp& AResp)
    : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmRespCargaDocumentosImagenes"));
    setWindowTitle(QStringLiteral("Carga de Imágenes de Documentos"));
    auto* rejilla = new QGridLayout;
    // Adds one title and value pair at grid row f and returns the value label. Rows whose title
    // must be reachable later pass tituloOut.
    auto fila = [&](int f, const QString& titulo, const QString& valor, QLabel** tituloOut = nullptr) {
        auto* t = new QLabel(titulo, this);
        auto* v = new QLabel(valor, this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rejilla->addWidget(t, f, 0);
        rejilla->addWidget(v, f, 1);
        if (tituloOut)
            *tituloOut = t;
        return v;
    };
    // An empty declaration ID means a manifest, even if Manifiesto is empty too; when both are
    // filled, the declaration wins.
    const bool declaracion = !AResp.idDeclaracion.isEmpty();
    lblUsuarioDuxel = fila(0, QStringLiteral("Usuario DUXEL"), QString::number(AUsuarioDuxel));
    lblId = fila(1, declaracion ? QStringLiteral("ID Declaración") : QStringLiteral("Id Manifiesto"),
                 declaracion ? AResp.idDeclaracion : AResp.Manifiesto, &lblTituloId);
    lblImagenes = fila(2, QStringLiteral("Imágenes Confirmadas"), QString::number(AResp.imgConfirmadas));
    lblEtiquetas =
        fila(3, QStringLiteral("Etiquetas Confirmadas"), QString::number(AResp.etiConfirmadas), &lblTituloEtiquetas);
    // Row 3 is built in either case and only hidden here, so both label pointers are valid for a
    // manifest as well.
    if (!declaracion) {
        lblTituloEtiquetas->hide();
        lblEtiquetas->hide();
    }
    lblMensaje = new QLabel(ATexto, this);
    lblMensaje->setWordWrap(true);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setDefault(true);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(rejilla);
    capa->addWidget(lblMensaje);
    capa->addLayout(botones);
}
