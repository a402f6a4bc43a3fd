/*
 * Shows the liquidation of a customs declaration in a modal dialog: totals, taxes, items with
 * their own taxes, and messages. The three public ways of opening it all delegate to the basic
 * constructor, which builds the controls, and then fill them from a service response or from the
 * declaration itself. They also leave the identifiers and, in one case, the declaration in fields
 * that the print, verify and notify buttons read later. Selecting an item looks up its taxes in
 * FItems by row position, so rows and list must keep the same order.
 */
#include "frm_LiquidacionDec.h"

#include "dm_Globales.h"
#include "frm_Errores.h"
#include "frm_Navegador.h"
#include "frm_NotificarCliente.h"
#include "frm_PDFViewer2.h"
#include "qbx_ejecutorsolicitudes.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using qbx::declaraciones::TModulosDeclaracion;

namespace {

constexpr const char* kClaseLiquidacionDec = "TfrmLiquidacionDec";

QLabel* etiquetaLiquidacionDec(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setStyleSheet(QStringLiteral("font-weight: bold"));
    return l;
}

// Starts without text until one of the Muestra methods or a constructor fills it; the text can be
// selected with the mouse so that numbers can be copied.
QLabel* valorLiquidacionDec(const char* nombre, QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* seccion(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setStyleSheet(QStringLiteral("font-weight: bold; background-color: #dfe6ee"));
    return l;
}

// A read-only report list; the columns from `desde` on hold amounts and align right.
QTreeWidget* listaLiquidacionDec(const char* nombre, const QStringList& columnas, int desde, QWidget* padre) {
    // With three columns and desde 2 only the last header aligns right; desde equal to the number
    // of columns aligns none. This covers the headers alone, so rows need the same value to line
    // up with them.
    auto* l = new QTreeWidget(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setRootIsDecorated(false);
    // Spares the tree from measuring each row, which holds only while all rows have the same
    // height.
    l->setUniformRowHeights(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHeaderLabels(columnas);
    for (int c = desde; c < columnas.size(); ++c)
        l->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Passing the list as parent appends the row at once and gives the list its ownership. Use the
// desde the list was created with, or amounts and headers drift apart.
QTreeWidgetItem* filaLiquidacionDec(QTreeWidget* lista, const QStringList& textos, int desde) {
    auto* item = new QTreeWidgetItem(lista, textos);
    for (int c = desde; c < textos.size(); ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QPushButton* botonLiquidacionDec(const char* nombre, const QString& texto, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

} // namespace

// Common base of the other constructors. The printout goes through FMuestraImpreso, set here to
// AbreImpreso, so what opens it can be exchanged without touching the button's code. The controls
// must exist before FormCreate applies the theme to them.
TfrmLiquidacionDec::TfrmLiquidacionDec(QWidget* AOwner, const TModulosDeclaracion& AModulos)
    : QDialog(AOwner), FModulos(AModulos), FMuestraImpreso(&TfrmLiquidacionDec::AbreImpreso) {
    ConstruyeForma();
    FormCreate();
}

// Result view of a response. FDatDec stays unset and Imprimir stays disabled; Informar cliente
// appears if the response carries a registered declaration.
TfrmLiquidacionDec::TfrmLiquidacionDec(QWidget* AOwner, const TModulosDeclaracion& AModulos,
                                       const TDatDecResp* DatDecResp, int AAnioId, int ANroId,
                                       const QString& ARucExpImp)
    : TfrmLiquidacionDec(AOwner, AModulos) {
    QBX_TRACE(kClaseLiquidacionDec, "Create");
    FAnioId = AAnioId;
    FNroId = ANroId;
    FRucExpImp = ARucExpImp;
    MuestraRespuesta(DatDecResp, true);
}

// Confirmation view: Guardar and Cancelar take the place of Aceptar, and Guardar stays disabled
// until btnVerificarClick succeeds.
TfrmLiquidacionDec::TfrmLiquidacionDec(QWidget* AOwner, const TModulosDeclaracion& AModulos, const TDatDec* ADatDec,
                                       const TDatDecResp* DatDecResp, int AAnioId, int ANroId)
    : TfrmLiquidacionDec(AOwner, AModulos) {
    QBX_TRACE(kClaseLiquidacionDec, "Create");
    // A null declaration is accepted and leaves FDatDec unset; the methods that read it test for
    // that.
    if (ADatDec)
        FDatDec = *ADatDec;
    btnVerificar->show();
    btnCancelar->show();
    btnGuardar->show();
    btnAceptar->hide();
    btnGuardar->setDefault(true);
    FAnioId = AAnioId;
    FNroId = ANroId;
    btnImprimir->setEnabled(true);
    // The importer or exporter's number comes from the declaration here, since this constructor
    // does not receive it as an argument.
    if (FDatDec && FDatDec->Caratula)
        FRucExpImp = FDatDec->Caratula->rucImpoExpo;
    setWindowTitle(QStringLiteral("Confirme registro de declaración manual"));
    // False keeps Informar cliente hidden, even if the response carries a registration number.
    MuestraRespuesta(DatDecResp, false);
}

// View of a declaration that brings its own liquidation, with no service response. FDecRegistrada
// and FIdLiquidacion stay empty, and the buttons keep the state ConstruyeForma gave them.
TfrmLiquidacionDec::TfrmLiquidacionDec(QWidget* AOwner, const TModulosDeclaracion& AModulos, const TDatDec& ADatDec)
    : TfrmLiquidacionDec(AOwner, AModulos) {
    QBX_TRACE(kClaseLiquidacionDec, "Create");
    // Both parts are needed: if either is missing, only totals of zero are shown.
    if (ADatDec.Caratula && ADatDec.Liquidacion) {
        FRucExpImp = ADatDec.Caratula->rucImpoExpo;
        lblDescRefExterna->setText(ADatDec.Caratula->nroPreimpreso);
        MuestraTotales(ADatDec.Liquidacion->totalAPagarLiq, ADatDec.Liquidacion->totalAGarantizarLiq);
        MuestraTributos(ADatDec.Liquidacion->Tributos);
        MuestraItems(ADatDec.Items);
    } else {
        MuestraTotales(0, 0);
    }
}

TfrmLiquidacionDec::~TfrmLiquidacionDec() = default;

// Creates every control in its most restricted state, with the optional buttons hidden and Guardar
// and Imprimir disabled; the constructors then open up what their case allows.
void TfrmLiquidacionDec::ConstruyeForma() {
    setObjectName(QStringLiteral("frmLiquidacionDec"));
    setWindowTitle(QStringLiteral("Liquidación"));
    setModal(true);
    resize(820, 680);

    auto* cabecera = new QGridLayout;
    lblDescFechaTrans = valorLiquidacionDec("lblDescFechaTrans", this);
    lblDescNroTrans = valorLiquidacionDec("lblDescNroTrans", this);
    lblDescRefExterna = valorLiquidacionDec("lblDescRefExterna", this);
    lblDescIdRegistro = valorLiquidacionDec("lblDescIdRegistro", this);
    lblDescTotalPagar = valorLiquidacionDec("lblDescTotalPagar", this);
    lblDescTotalGarantizar = valorLiquidacionDec("lblDescTotalGarantizar", this);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Fecha de Transacción"), this), 0, 0);
    cabecera->addWidget(lblDescFechaTrans, 0, 1);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Número de Transacción"), this), 0, 2);
    cabecera->addWidget(lblDescNroTrans, 0, 3);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Referencia Externa"), this), 1, 0);
    cabecera->addWidget(lblDescRefExterna, 1, 1);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Id. Registro / Liquidación"), this), 1, 2);
    cabecera->addWidget(lblDescIdRegistro, 1, 3);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Total a Pagar"), this), 2, 0);
    cabecera->addWidget(lblDescTotalPagar, 2, 1);
    cabecera->addWidget(etiquetaLiquidacionDec(QStringLiteral("Total a Garantizar"), this), 2, 2);
    cabecera->addWidget(lblDescTotalGarantizar, 2, 3);

    // The number after the headers is the first right-aligned column: here just Importe, at index
    // 2.
    lvTributos = listaLiquidacionDec(
        "lvTributos", {QStringLiteral("Concepto"), QStringLiteral("Tipo"), QStringLiteral("Importe")}, 2, this);
    lvItems = listaLiquidacionDec("lvItems",
                                  {QStringLiteral("Número"), QStringLiteral("Valor Aduana"),
                                   QStringLiteral("Valor Ajuste"), QStringLiteral("Valor Ajust. Imp")},
                                  1, this);
    lvTributosItem = listaLiquidacionDec("lvTributosItem",
                                         {QStringLiteral("Concepto"), QStringLiteral("Base Imponible"),
                                          QStringLiteral("Tipo"), QStringLiteral("Tasa"), QStringLiteral("Importe")},
                                         1, this);
    // Two columns and a desde of 2 leave both aligned left, as this list holds no amounts.
    lvMensajes = listaLiquidacionDec("lvMensajes", {QStringLiteral("Item"), QStringLiteral("Descripción")}, 2, this);
    connect(lvItems, &QTreeWidget::itemSelectionChanged, this, &TfrmLiquidacionDec::lvItemsSelectItem);

    btnAceptar = botonLiquidacionDec("btnAceptar", QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnCancelar = botonLiquidacionDec("btnCancelar", QStringLiteral("Cancelar"), this);
    btnCancelar->hide();
    btnGuardar = botonLiquidacionDec("btnGuardar", QStringLiteral("Guardar"), this);
    btnGuardar->hide();
    // Only a successful btnVerificarClick enables it.
    btnGuardar->setEnabled(false);
    btnVerificar = botonLiquidacionDec("btnVerificar", QStringLiteral("Verificar Nro. de  registro"), this);
    btnVerificar->hide();
    btnImprimir = botonLiquidacionDec("btnImprimir", QStringLiteral("Imprimir"), this);
    btnImprimir->setEnabled(false);
    btnNotificar = botonLiquidacionDec("btnNotificar", QStringLiteral("Informar cliente"), this);
    btnNotificar->hide();
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmLiquidacionDec::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Guardar stores nothing here: it closes the dialog as accepted, and the caller acts on that
    // result.
    connect(btnGuardar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnVerificar, &QPushButton::clicked, this, &TfrmLiquidacionDec::btnVerificarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmLiquidacionDec::btnImprimirClick);
    connect(btnNotificar, &QPushButton::clicked, this, &TfrmLiquidacionDec::btnNotificarClick);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnNotificar);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnVerificar);
    botones->addStretch(1);
    botones->addWidget(btnGuardar);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* cuerpo = new QVBoxLayout(this);
    cuerpo->addLayout(cabecera);
    cuerpo->addWidget(seccion(QStringLiteral(" T R I B U T O S"), this));
    cuerpo->addWidget(lvTributos, 2);
    cuerpo->addWidget(seccion(QStringLiteral(" I T E M S"), this));
    // Of the nine stretch shares the items list takes three, and the other three lists two each.
    cuerpo->addWidget(lvItems, 3);
    cuerpo->addWidget(seccion(QStringLiteral(" T R I B U T O S  -  I T E M"), this));
    cuerpo->addWidget(lvTributosItem, 2);
    cuerpo->addWidget(seccion(QStringLiteral(" M E N S A J E S"), this));
    cuerpo->addWidget(lvMensajes, 2);
    cuerpo->addLayout(botones);
}

void TfrmLiquidacionDec::FormCreate() {
    FModulos.G.SetControlesDarkTheme(this, false);
}

// Without a response or its liquidation only zero totals appear, and FIdLiquidacion and
// FDecRegistrada stay empty. Otherwise it fills the header, keeps both identifiers for the buttons
// and passes each list to its own method.
void TfrmLiquidacionDec::MuestraRespuesta(const TDatDecResp* DatDecResp, bool AConNotificar) {
    if (!DatDecResp || !DatDecResp->Liquidacion) {
        MuestraTotales(0, 0);
        return;
    }
    const TLiqDec& liq = *DatDecResp->Liquidacion;
    // For a declaration "A1" with liquidation "7" the label reads "A1 / 7".
    lblDescIdRegistro->setText(DatDecResp->idDeclaracionRegistrada + QStringLiteral(" / ") + liq.externalAppLiqId);
    lblDescRefExterna->setText(DatDecResp->nroPreimpreso);
    FIdLiquidacion = liq.externalAppLiqId;
    FDecRegistrada = DatDecResp->idDeclaracionRegistrada;
    // The notice names the registered declaration, so without a number there is nothing to offer.
    if (AConNotificar && !FDecRegistrada.isEmpty())
        btnNotificar->show();
    MuestraTotales(liq.totalAPagarLiq, liq.totalAGarantizarLiq);
    if (!liq.Tributos.isEmpty())
        MuestraTributos(liq.Tributos);
    if (!DatDecResp->Items.isEmpty())
        MuestraItems(DatDecResp->Items);
    MuestraMensajes(DatDecResp->Mensajes);
}

// Each way of opening the dialog with data ends up here, with zeros if there is no liquidation, so
// the two totals are not left blank.
void TfrmLiquidacionDec::MuestraTotales(double APagar, double AGarantizar) {
    lblDescTotalPagar->setText(FModulos.G.FormateaDouble(2, 0, APagar));
    lblDescTotalGarantizar->setText(FModulos.G.FormateaDouble(2, 0, AGarantizar));
}

void TfrmLiquidacionDec::MuestraTributos(const QList<TTribDec>& ATributos) {
    lvTributos->setUpdatesEnabled(false);
    // Emptied first, so a new call replaces the rows instead of adding to them.
    lvTributos->clear();
    for (const TTribDec& t : ATributos)
        filaLiquidacionDec(lvTributos, {t.concepto, t.tipoObligacion, FModulos.G.FormateaDouble4(t.importe)}, 2);
    lvTributos->setUpdatesEnabled(true);
}

void TfrmLiquidacionDec::MuestraItems(const QList<TItemDec>& AItems) {
    lvItems->setUpdatesEnabled(false);
    // The item taxes belong to a row that is about to go, so they are cleared together with the
    // items.
    lvTributosItem->clear();
    lvItems->clear();
    // The list is shared, not copied: each row's taxes are read from it when the row is selected.
    FItems = AItems;
    // The rows are built loose and added in one step, in list order. Row n must stay FItems[n]:
    // skipping an item here or sorting the tree would show another item's taxes.
    QList<QTreeWidgetItem*> filas;
    filas.reserve(AItems.size());
    for (const TItemDec& item : AItems) {
        QStringList textos{QString::number(item.nroItem)};
        // An item without liquidation still gets a row, with its number only, which keeps the
        // positions matching.
        if (item.Liquidacion)
            textos << FModulos.G.FormateaDouble(2, 0, item.Liquidacion->valorAduana)
                   << FModulos.G.FormateaDouble(2, 0, item.Liquidacion->valorAduanaAjus)
                   << FModulos.G.FormateaDouble(2, 0, item.Liquidacion->valorAduanaAjusImp);
        auto* f = new QTreeWidgetItem(textos);
        // Runs over the texts present: columns 1 to 3 for a full row, none for a row with just the
        // number.
        for (int c = 1; c < textos.size(); ++c)
            f->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        filas << f;
    }
    lvItems->addTopLevelItems(filas);
    lvItems->setUpdatesEnabled(true);
}

// Lists one item's taxes and closes with their sum. The sum uses the amounts themselves, not their
// formatted texts: 10.5 and 4.25 give a last row of 14.75.
void TfrmLiquidacionDec::MuestraTributosItem(const QList<TItemTribDec>& ATributos) {
    lvTributosItem->setUpdatesEnabled(false);
    lvTributosItem->clear();
    double total = 0;
    for (const TItemTribDec& t : ATributos) {
        filaLiquidacionDec(lvTributosItem,
                           {t.concepto, FModulos.G.FormateaDouble(2, 0, t.baseImponible), t.tipoObligacion,
                            FModulos.G.FormateaDouble(2, 0, t.tasa), FModulos.G.FormateaDouble4(t.importe)},
                           1);
        total += t.importe;
    }
    // The label falls under Tasa, column 3, so that the sum lands under Importe, column 4.
    filaLiquidacionDec(lvTributosItem,
                       {QString(), QString(), QString(), QStringLiteral("TOTAL"), FModulos.G.FormateaDouble4(total)},
                       1);
    lvTributosItem->setUpdatesEnabled(true);
}

// Called for an empty list too, which simply leaves the messages empty.
void TfrmLiquidacionDec::MuestraMensajes(const QList<TMensajeDec>& AMensajes) {
    lvMensajes->setUpdatesEnabled(false);
    lvMensajes->clear();
    for (const TMensajeDec& m : AMensajes)
        new QTreeWidgetItem(lvMensajes, {QString::number(m.nroItem), m.descripcion});
    lvMensajes->setUpdatesEnabled(true);
}

void TfrmLiquidacionDec::btnAceptarClick() {
    accept();
}

void TfrmLiquidacionDec::lvItemsSelectItem() {
    const QList<QTreeWidgetItem*> elegidas = lvItems->selectedItems();
    // No selection gives -1, which the range test below turns into an empty tax list. The third
    // row gives 2 and so reads FItems.at(2).
    const int i = elegidas.isEmpty() ? -1 : lvItems->indexOfTopLevelItem(elegidas.first());
    // The tests run from left to right, each one making the next access valid. An item without
    // liquidation or taxes clears the list, so the previous item's taxes do not stay on screen and
    // no lone TOTAL row appears.
    if (i >= 0 && i < FItems.size() && FItems.at(i).Liquidacion && !FItems.at(i).Liquidacion->Tributos.isEmpty())
        MuestraTributosItem(FItems.at(i).Liquidacion->Tributos);
    else
        lvTributosItem->clear();
}

void TfrmLiquidacionDec::btnImprimirClick() {
    QBX_TRACE(kClaseLiquidacionDec, "btnImprimirClick");
    // Only the constructor that receives a declaration pointer sets FDatDec; without it there is
    // no company or regime to print for.
    if (!FDatDec)
        return;
    // The wait window provides the customs web password the printout needs.
    const qbx::servicio::TResultadoSolicitud clave =
        qbx::servicio::EjecutorO(FModulos.Ejecutor).Ejecuta(this, TSolicitudWS::ClaveWebDuxel(2000, 0));
    // Ends without a message from this method. The result is used only as a gate: nothing from it
    // is passed on to the printout.
    if (clave.Error || clave.Cancelado)
        return;
    TImpresoLiquidacion impreso;
    // Decides which of the two windows AbreImpreso opens.
    impreso.VisorPDF = FModulos.G.PdfiumAvailable(false);
    // Without the cover data RTN and Regimen keep their initial values, and the printout is still
    // opened.
    if (FDatDec->Caratula) {
        impreso.RTN = FDatDec->Caratula->rucEmpresa;
        impreso.Regimen = FDatDec->Caratula->regimen;
    }
    impreso.NroRegistro = FDecRegistrada;
    impreso.IdLiquidacion = FIdLiquidacion;
    // An empty function is allowed and means that nothing is opened.
    if (FMuestraImpreso)
        FMuestraImpreso(this, impreso);
}

// Opens the printout in the PDF viewer or, when that is not available, in the browser window. Both
// receive the same four values, so a new field has to be added to each branch.
void TfrmLiquidacionDec::AbreImpreso(QWidget* owner, const TImpresoLiquidacion& AImpreso) {
    if (AImpreso.VisorPDF) {
        TfrmPDFViewer2 visor(owner, QStringLiteral("Imprimir - DUXEL"));
        visor.FRTN = AImpreso.RTN;
        visor.FNroRegistro = AImpreso.NroRegistro;
        visor.FRegimen = AImpreso.Regimen;
        visor.FIdLiquidacion = AImpreso.IdLiquidacion;
        // The identifying fields must be set before this call, and the call comes before exec,
        // which blocks until the window closes.
        visor.LoadFromURL();
        visor.exec();
        return;
    }
    TfrmNavegador navegador(owner);
    navegador.FRTN = AImpreso.RTN;
    navegador.FNroRegistro = AImpreso.NroRegistro;
    navegador.FRegimen = AImpreso.Regimen;
    navegador.FIdLiquidacion = AImpreso.IdLiquidacion;
    navegador.exec();
}

// Asks the service for the declaration registered under FDecRegistrada and enables Guardar only if
// it comes back. Any other outcome leaves the button as it was.
void TfrmLiquidacionDec::btnVerificarClick() {
    QBX_TRACE(kClaseLiquidacionDec, "btnVerificarClick");
    TRetDec ret;
    ret.Setdeclaracion(FDecRegistrada);
    // The company and the declarant narrow the request when the cover data is there; otherwise it
    // carries the registration number alone.
    if (FDatDec && FDatDec->Caratula) {
        ret.SetrucEmpresa(FDatDec->Caratula->rucEmpresa);
        ret.idDeclarante = FDatDec->Caratula->idDeclarante;
    }
    const qbx::servicio::TResultadoSolicitud r =
        qbx::servicio::EjecutorO(FModulos.Ejecutor).Ejecuta(this, TSolicitudWS::DatosDeclaracion(ret));
    // Errors come first: if there are any, a response that came with them is not looked at. The
    // window gets a pointer to the list inside r, which lives until after exec returns.
    if (!r.Errores.isEmpty()) {
        TfrmErrores errores(this);
        errores.CargaErrores(&r.Errores, QString(), QString());
        errores.exec();
        return;
    }
    // Both levels must be present; a reply without the declaration's data does not count as
    // verified and shows no message.
    if (r.RespuestaDec && r.RespuestaDec->RetDecResp) {
        btnGuardar->setEnabled(true);
        qbx::MuestraInformacion(QStringLiteral("Número de registro verificado con éxito."),
                                qbx::kTituloInformacion.toString(), this);
    }
}

void TfrmLiquidacionDec::btnNotificarClick() {
    InformaCliente();
}

// Hands the notice window the importer or exporter's number and the registered declaration, so
// both fields must be filled before it runs. The button leading here is shown only once
// FDecRegistrada has a value, and the window's result is not used.
void TfrmLiquidacionDec::InformaCliente() {
    QBX_TRACE(kClaseLiquidacionDec, "InformaCliente");
    TfrmNotificarCliente aviso(this, FModulos, FRucExpImp, FDecRegistrada);
    aviso.exec();
}
