#include "frm_ConfirmarDec.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_LiquidacionDec.h"
#include "qbx_logger.h"
#include "qbx_rec_declaracion.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using qbx::declaraciones::TModulosDeclaracion;

namespace {

constexpr const char* kClaseConfirmarDec = "TfrmConfirmarDec";

QLabel* valorConfirmarDec(const char* nombre, QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The question for an operation indicator; empty keeps the design text.
QString pregunta(const QString& indicador) {
    if (indicador == u"V" || indicador == u"MV" || indicador == u"DV" || indicador == u"SV")
        return QStringLiteral("¿Está seguro(a) de validar remotamente?");
    if (indicador == u"R")
        return QStringLiteral("¿Está seguro(a) de registrar esta declaración?");
    if (indicador == u"S")
        return QStringLiteral("¿Está seguro(a) de solicitar canal para esta declaración?");
    if (indicador == u"I")
        return QStringLiteral("¿Está seguro(a) de asociar imagenes de la declaración?");
    return {};
}

} // namespace

TfrmConfirmarDec::TfrmConfirmarDec(QWidget* AOwner, const TModulosDeclaracion& AModulos, const TDatDec& ADatDec)
    : QDialog(AOwner), FModulos(AModulos), FDatDec(ADatDec) {
    QBX_TRACE(kClaseConfirmarDec, "Create");
    setObjectName(QStringLiteral("frmConfirmarDec"));
    setWindowTitle(QStringLiteral("Confirmar declaración"));
    setModal(true);

    lblAduanaUsuario = valorConfirmarDec("lblAduanaUsuario", this);
    lblNroPreimpreso = valorConfirmarDec("lblNroPreimpreso", this);
    lblBultosKilos = valorConfirmarDec("lblBultosKilos", this);
    lblTotalItems = valorConfirmarDec("lblTotalItems", this);
    lblTotalFactura = valorConfirmarDec("lblTotalFactura", this);
    lblTotalFlete = valorConfirmarDec("lblTotalFlete", this);
    lblTotalSeguro = valorConfirmarDec("lblTotalSeguro", this);
    lblTotalOGastos = valorConfirmarDec("lblTotalOGastos", this);
    lblTotalAlmacenaje = valorConfirmarDec("lblTotalAlmacenaje", this);
    lblTotal = valorConfirmarDec("lblTotal", this);
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold"));
    auto* resumen = new QFormLayout;
    resumen->addRow(QStringLiteral("Aduana registro / Usuario"), lblAduanaUsuario);
    resumen->addRow(QStringLiteral("Nro. preimpreso"), lblNroPreimpreso);
    resumen->addRow(QStringLiteral("Total bultos / kilos"), lblBultosKilos);
    resumen->addRow(QStringLiteral("Total ítems"), lblTotalItems);
    resumen->addRow(QStringLiteral("Total factura"), lblTotalFactura);
    resumen->addRow(QStringLiteral("Total flete"), lblTotalFlete);
    resumen->addRow(QStringLiteral("Total seguro"), lblTotalSeguro);
    resumen->addRow(QStringLiteral("Total de otros gastos"), lblTotalOGastos);
    resumen->addRow(QStringLiteral("Total almacenaje"), lblTotalAlmacenaje);
    resumen->addRow(QStringLiteral("T O T A L"), lblTotal);

    lblMensaje = new QLabel(QStringLiteral("¿Esta seguro de Liquidar esta Declaración?"), this);
    lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    lblMensaje->setWordWrap(true);
    AdvOfficeCheckBox1 = new QCheckBox(this);
    AdvOfficeCheckBox1->setObjectName(QStringLiteral("AdvOfficeCheckBox1"));
    AdvOfficeCheckBox1->hide();
    connect(AdvOfficeCheckBox1, &QCheckBox::toggled, this, &TfrmConfirmarDec::AdvOfficeCheckBox1Click);

    btnLiquidacion = new QPushButton(QStringLiteral("Liquidación"), this);
    btnLiquidacion->setObjectName(QStringLiteral("btnLiquidacion"));
    btnLiquidacion->setToolTip(QStringLiteral("Consulta Liquidación"));
    btnLiquidacion->setAutoDefault(false);
    btnLiquidacion->hide();
    btnAceptar = new QPushButton(QStringLiteral("Si"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("No"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnLiquidacion, &QPushButton::clicked, this, &TfrmConfirmarDec::btnLiquidacionClick);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnLiquidacion);
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* cuerpo = new QVBoxLayout(this);
    cuerpo->addLayout(resumen);
    cuerpo->addWidget(lblMensaje);
    cuerpo->addWidget(AdvOfficeCheckBox1);
    cuerpo->addLayout(botones);

    LlenaResumen();
    FormCreate();
}

void TfrmConfirmarDec::FormCreate() {
    FModulos.G.SetControlesDarkTheme(this, false);
}

void TfrmConfirmarDec::LlenaResumen() {
    const TdmGlobales& g = FModulos.G;
    if (const std::optional<TCaratulaDec>& c = FDatDec.Caratula) {
        lblAduanaUsuario->setText(g.EliminaAduanaFromDesc(FModulos.Ref.BuscaDescAduana(c->aduana)) +
                                  QStringLiteral(" / ") + QString::number(c->idDeclarante));
        lblNroPreimpreso->setText(c->nroPreimpreso);
        lblBultosKilos->setText(g.FormateaDouble(2, 0, c->cantidadBultos) + QStringLiteral(" / ") +
                                g.FormateaDouble(2, 0, c->pesoBruto));
        lblTotalItems->setText(g.FormateaInteger(c->canItems));
        lblTotalFactura->setText(g.FormateaDouble(2, 0, c->totalFactura));
        lblTotalFlete->setText(g.FormateaDouble(2, 0, c->totalFlete));
        lblTotalSeguro->setText(g.FormateaDouble(2, 0, c->totalSeguro));
        lblTotalOGastos->setText(g.FormateaDouble(2, 0, c->totalOGastos));
        lblTotalAlmacenaje->setText(g.FormateaDouble(2, 0, c->totalAlmacenaje));
        // Storage is shown but is not part of the total.
        lblTotal->setText(g.FormateaDouble(2, 0, c->totalFactura + c->totalFlete + c->totalSeguro + c->totalOGastos));
    }
    if (FDatDec.Operacion) {
        const QString texto = pregunta(FDatDec.Operacion->indicador);
        if (!texto.isEmpty())
            lblMensaje->setText(texto);
        if (FDatDec.Operacion->indicador == u"R")
            btnLiquidacion->show();
    }
}

void TfrmConfirmarDec::SetUpRectificacion(const QString& ANroRegistro) {
    FNroRegistro = ANroRegistro;
    lblMensaje->setText(QStringLiteral("¿Está seguro(a) de REGISTRAR RECTIFICACIÓN?"));
    AdvOfficeCheckBox1->setText(lblMensaje->text());
    AdvOfficeCheckBox1->setChecked(false);
    lblMensaje->hide();
    AdvOfficeCheckBox1->show();
    btnAceptar->setEnabled(false);
    lblNroPreimpreso->setText(lblNroPreimpreso->text() + QStringLiteral("(") + FNroRegistro + QStringLiteral(")"));
}

void TfrmConfirmarDec::AdvOfficeCheckBox1Click() {
    btnAceptar->setEnabled(AdvOfficeCheckBox1->isChecked());
}

void TfrmConfirmarDec::btnLiquidacionClick() {
    QBX_TRACE(kClaseConfirmarDec, "btnLiquidacionClick");
    TfrmLiquidacionDec liquidacion(this, FModulos, FDatDec);
    if (FDatDec.Caratula)
        liquidacion.lblDescRefExterna->setText(FDatDec.Caratula->nroPreimpreso);
    liquidacion.exec();
}
