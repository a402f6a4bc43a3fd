/*
 * Asks for the client's addresses and a message template, then launches the e-mail notice of a
 * registration. The constructor prefills the addresses from the client record found by RTN, and
 * the template from the kept setting or, when that is blank, from the standard text. Each change
 * of the addresses decides whether Aceptar is enabled. Aceptar launches the notice, may offer to
 * update the client's e-mail, then keeps the template and closes with OK, in that order.
 */
#include "frm_NotificarCliente.h"

#include "Comunes.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "qbx_avisocliente.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using qbx::declaraciones::TModulosDeclaracion;

namespace {

constexpr const char* kClaseNotificarCliente = "TfrmNotificarCliente";

// The memo's text, trimmed, its lines joined by CR LF as the template is kept and sent (the memo
// itself hands them back joined by LF).
QString textoMemo(const QPlainTextEdit* memo) {
    // Trimming also drops blank lines at both ends: "A", "B" and an empty last line come out as
    // "A\r\nB".
    QString texto = memo->toPlainText().trimmed();
    texto.replace(u'\n', QStringLiteral("\r\n"));
    return texto;
}

} // namespace

// The empty entries become the blank lines between paragraphs, because the join then puts two CR
// LF pairs in a row.
QString TfrmNotificarCliente::PlantillaEstandar() {
    const QStringList lineas{
        QStringLiteral("Estimado Cliente:"),
        QString(),
        QStringLiteral("La agencia aduanera <%nombreagente%>  le informa que se ha registrado la siguiente "
                       "declaración."),
        QString(),
        QStringLiteral("Regimen: <%nombreregimen%>"),
        QStringLiteral("RTN: <%rtnimpexp%> <%nombreimpexp%>"),
        QStringLiteral("Nro. de Registro: <%nroregistro%>"),
        QStringLiteral("Id. de Liquidación: <%idliquidacion%>"),
        QStringLiteral("Total a Pagar: <%totalpagar%>"),
        QString(),
        QStringLiteral("Para consultarla ingrese al siguiente enlace:"),
        QStringLiteral("<%enlaceconsulta%>"),
        QString(),
        QStringLiteral("Favor no responder a este correo, si tiene consultas al respeto, póngase en contacto con su "
                       "agente aduanero."),
    };
    return lineas.join(QStringLiteral("\r\n"));
}

TfrmNotificarCliente::TfrmNotificarCliente(QWidget* AOwner, const TModulosDeclaracion& AModulos, const QString& ARtn,
                                           const QString& ANroRegistro)
    : QDialog(AOwner), FModulos(AModulos), FRtn(ARtn), FNroRegistro(ANroRegistro) {
    QBX_TRACE(kClaseNotificarCliente, "Create");
    setObjectName(QStringLiteral("frmNotificarCliente"));
    setWindowTitle(QStringLiteral("Notificar cliente(s)"));
    setModal(true);
    resize(620, 460);

    lblPregunta = new QLabel(QStringLiteral("¿Desea informar al cliente del registro?"), this);
    lblPregunta->setObjectName(QStringLiteral("lblPregunta"));
    lblPregunta->setStyleSheet(QStringLiteral("font-weight: bold"));
    lblCorreo = new QLabel(QStringLiteral("Correo(s) del cliente, separados por \";\":"), this);
    lblCorreo->setObjectName(QStringLiteral("lblCorreo"));
    edCorreo = new QLineEdit(this);
    edCorreo->setObjectName(QStringLiteral("edCorreo"));
    edCorreo->setMaxLength(500);
    edCorreo->setPlaceholderText(QStringLiteral("cliente@empresa.com;gerencia@empresa.com"));
    lblMensaje = new QLabel(QStringLiteral("Plantilla de mensaje:"), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    edMensaje = new QPlainTextEdit(this);
    edMensaje->setObjectName(QStringLiteral("edMensaje"));
    edMensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnReset = new QToolButton(this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReset->setText(QStringLiteral("R"));
    btnReset->setToolTip(QStringLiteral("Cargar plantilla estandard."));
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnAceptar->setEnabled(false);
    connect(edCorreo, &QLineEdit::textChanged, this, &TfrmNotificarCliente::edCorreoChange);
    connect(btnReset, &QToolButton::clicked, this, &TfrmNotificarCliente::btnResetClick);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmNotificarCliente::btnAceptarClick);

    auto* plantilla = new QHBoxLayout;
    plantilla->addWidget(lblMensaje);
    plantilla->addStretch(1);
    plantilla->addWidget(btnReset);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    auto* cuerpo = new QVBoxLayout(this);
    cuerpo->addWidget(lblPregunta);
    cuerpo->addWidget(lblCorreo);
    cuerpo->addWidget(edCorreo);
    cuerpo->addLayout(plantilla);
    cuerpo->addWidget(edMensaje, 1);
    cuerpo->addLayout(botones);

    // With no record for this RTN the field stays empty, and Aceptar stays disabled until valid
    // addresses are typed.
    if (const std::optional<TDatosCliente> cliente = FModulos.Dat.BuscaDatosCliente(FRtn))
        edCorreo->setText(cliente->Email.trimmed());
    // A setting made only of blanks counts as no template.
    const QString guardada = FModulos.G.TemplateRegDec.trimmed();
    edMensaje->setPlainText(guardada.isEmpty() ? PlantillaEstandar() : guardada);
    // setText emits textChanged only when the text really changes, so an empty address would not
    // run the handler. This call sets the button's state in either case.
    edCorreoChange();
    edCorreo->setFocus();
}

// Trims just as EnviarCorreo does, so the text that passed the check is the text that is sent.
void TfrmNotificarCliente::edCorreoChange() {
    const QString correo = edCorreo->text().trimmed();
    btnAceptar->setEnabled(!correo.isEmpty() && FModulos.G.SonCorreosValidos(correo));
}

// Replaces only the text on screen; the kept setting changes when Aceptar is pressed.
void TfrmNotificarCliente::btnResetClick() {
    edMensaje->setPlainText(PlantillaEstandar());
}

// EnviarCorreo returns no result, and either answer to its question leads on to keeping the
// template and closing.
void TfrmNotificarCliente::btnAceptarClick() {
    QBX_TRACE(kClaseNotificarCliente, "btnAceptarClick");
    EnviarCorreo();
    // The standard text is kept too when it was not edited, and from then on it is loaded as the
    // saved template. An emptied memo is kept as an empty text, which the constructor replaces
    // with the standard one.
    FModulos.G.TemplateRegDec = textoMemo(edMensaje);
    FModulos.G.SaveRegistry(false);
    accept();
}

void TfrmNotificarCliente::EnviarCorreo() {
    QBX_TRACE(kClaseNotificarCliente, "EnviarCorreo");
    const QString correo = edCorreo->text().trimmed();
    // Launched before the question below, so the notice does not depend on the clerk's answer.
    qbx::declaraciones::LanzaAvisoCliente(FModulos.G, {FRtn, FNroRegistro, correo, textoMemo(edMensaje)});

    // Meanwhile: the typed addresses may become the client's e-mail.
    std::optional<TDatosCliente> cliente = FModulos.Dat.BuscaDatosCliente(FRtn);
    // Without a client record there is nothing to update, and none is created. The comparison
    // covers the whole text, so the same entries in another order ("a;b" against "b;a") still
    // bring up the question.
    if (!cliente || cliente->Email.trimmed() == correo)
        return;
    if (!qbx::Confirma(QStringLiteral("¿Desea actualizar correo del cliente?"), qbx::kTituloConfirmar.toString(), this))
        return;
    // Only the e-mail changes in the record just looked up; its other fields are handed back as
    // they were read.
    cliente->Email = correo;
    FModulos.Dat.AgregaDatosCliente(*cliente);
}
