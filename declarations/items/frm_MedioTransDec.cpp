/*
 * Runs the dialog that edits one means of transport of a declaration, in three modes held in
 * FTipo: 1 for a new one, 2 to modify and 3 to view. Each public constructor builds and connects
 * the widgets, loads the record if there is one, and finishes in FormCreate, which applies the
 * declaration's field rules and sets the modified flag after the loading. Edits meet in
 * cbPaisConductorChange, which marks the change and looks up country, carrier or vehicle.
 * Validation locks the form around the faulty fields until the errors are cleared, and closing
 * goes through done, which decides between accepted and rejected. TEditorMedioTransporte opens the
 * dialog in mode 2 and reads the record back while the dialog still exists.
 */
#include "frm_MedioTransDec.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "qbx_almacenclientes_dat.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_reglasmedio.h"
#include "qbx_replicatablas.h"
#include "qbx_trim.h"

#include <QtCore/QHash>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const kClaseMedioTrans = "TfrmMedioTransDec";
// The carrier code under which the program remembers the vehicles it has seen.
const QString kTransportistaPropio = QStringLiteral("QORVA");
const QString kObligatorio = QStringLiteral("OBLIGATORIO");
const QString kErrorCampo = QStringLiteral("Valor requerido o Valor en el campo no es valido.");

// A blank or unreadable field reads as 0. InicializaForma relies on this to find zeros, and
// LeeMedio to turn a blank back into a number.
int leeEnteroMedioTrans(const TIntEdit* e) {
    int valor = 0;
    return e->LeeValor(valor) ? valor : 0;
}

double leeMonto(const TFloatEdit* e) {
    double valor = 0;
    return e->LeeValor(valor) ? valor : 0;
}

} // namespace

// ---- construction ----

TfrmMedioTransDec::TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, int ATipo, const TDefDatDec* ADefDec,
                                     int AIdUsuarioDUXEL, int AAnioId, int ANroId)
    : QDialog(AOwner), M(AModulos), FTipo(ATipo), FDefDec(ADefDec), FAnioId(AAnioId), FNroId(ANroId),
      FIdUsuarioDUXEL(AIdUsuarioDUXEL) {
    // The widgets must exist before conecta, which goes through FEntradas and dereferences the
    // buttons and lists.
    construye();
    conecta();
}

// Mode 1, a new record: there is nothing to load. The rules are kept by pointer, so ADefDec must
// outlive the dialog.
TfrmMedioTransDec::TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TDefDatDec& ADefDec,
                                     int AIdUsuarioDUXEL, int AAnioId, int ANroId)
    : TfrmMedioTransDec(AOwner, AModulos, 1, &ADefDec, AIdUsuarioDUXEL, AAnioId, ANroId) {
    FormCreate();
}

// Mode 3, viewing: it has no rules, so FDefDec is null. The record is loaded into the read-only
// boxes, and then SetFormaConsulta swaps them in for the lists.
TfrmMedioTransDec::TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TItemMedioTransporte& MedioTrans,
                                     int AIdUsuarioDUXEL, int AAnioId, int ANroId)
    : TfrmMedioTransDec(AOwner, AModulos, 3, nullptr, AIdUsuarioDUXEL, AAnioId, ANroId) {
    LlenaForma(MedioTrans);
    SetFormaConsulta();
    FormCreate();
}

TfrmMedioTransDec::TfrmMedioTransDec(QWidget* AOwner, const TModulos& AModulos, const TItemMedioTransporte& MedioTrans,
                                     const TDefDatDec& ADefDec, int AIdUsuarioDUXEL, int AAnioId, int ANroId)
    : TfrmMedioTransDec(AOwner, AModulos, 2, &ADefDec, AIdUsuarioDUXEL, AAnioId, ANroId) {
    // The countries must be listed before LlenaForma, which selects the driver's country by its
    // code among the rows. InicializaForma then finds the list filled and does not load it again.
    TdmReferencias::LlenaColumnCombo(M.Ref.ListaPaises(), cbPaisConductor, false);
    LlenaForma(MedioTrans);
    FormCreate();
}

TfrmMedioTransDec::~TfrmMedioTransDec() = default;

void TfrmMedioTransDec::construye() {
    setObjectName(QStringLiteral("frmMedioTransDec"));
    setWindowTitle(QStringLiteral("Medio de Transporte"));
    auto* raiz = new QVBoxLayout(this);

    auto* barra = new QToolBar(this);
    auto boton = [this, barra](const QString& nombre, const QString& texto, QStyle::StandardPixmap icono) {
        auto* b = new QToolButton(barra);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setToolTip(texto);
        b->setIcon(style()->standardIcon(icono));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        barra->addWidget(b);
        return b;
    };
    btnAceptar = boton(QStringLiteral("btnAceptar"), QStringLiteral("Guardar Item"), QStyle::SP_DialogSaveButton);
    btnValidar =
        boton(QStringLiteral("btnValidar"), QStringLiteral("Validar datos de caratula"), QStyle::SP_DialogApplyButton);
    btnErrores =
        boton(QStringLiteral("btnErrores"), QStringLiteral("Mostrar lista de errores"), QStyle::SP_MessageBoxWarning);
    btnLimpiaErrores = boton(QStringLiteral("btnLimpiaErrores"), QStringLiteral("Limpiar lista de errores"),
                             QStyle::SP_DialogResetButton);
    btnHistorico = boton(QStringLiteral("btnHistorico"), QStringLiteral("Historico de la declaración"),
                         QStyle::SP_FileDialogDetailedView);
    // Both stay off until a validation finds errors. The state of btnLimpiaErrores also tells done
    // whether the form is still locked by them.
    btnErrores->setEnabled(false);
    btnLimpiaErrores->setEnabled(false);
    raiz->addWidget(barra);

    auto* rejilla = new QGridLayout;
    raiz->addLayout(rejilla);
    auto etiqueta = [this](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nombre);
        return l;
    };
    auto texto = [this](const QString& nombre, int largo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        e->setValidator(qbx::dialogos::CreaValidadorMayusculas(e));
        return e;
    };
    auto entero = [this](const QString& nombre) {
        auto* e = new TIntEdit(this);
        e->setObjectName(nombre);
        e->setIntegerFormat(QStringLiteral("##,###,###,##0"));
        return e;
    };
    auto monto = [this](const QString& nombre) {
        auto* e = new TFloatEdit(this);
        e->setObjectName(nombre);
        e->setFloatFormat(QStringLiteral("##,###,###,##0.0000"));
        return e;
    };
    // Hidden read-only boxes that take the place of a list when viewing, so that a stored value
    // shows even if the list was never filled.
    auto caja = [this](const QString& nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->hide();
        return e;
    };
    auto buscar = [this](const QString& nombre, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(nombre);
        b->setToolTip(hint);
        return b;
    };

    lblCodTransportista = etiqueta(QStringLiteral("lblCodTransportista"), QStringLiteral("RTN del transportista"));
    edCodTransportista = texto(QStringLiteral("edCodTransportista"), 14);
    btnBuscaRtn2 = buscar(QStringLiteral("btnBuscaRtn2"), QStringLiteral("Buscar RTN de el transportista"));
    lblNombreTrans = etiqueta(QStringLiteral("lblNombreTrans"), QStringLiteral("Nombre del transportista"));
    lblDescNombreTrans = etiqueta(QStringLiteral("lblDescNombreTrans"), QString());
    lblMatriculaTrans = etiqueta(QStringLiteral("lblMatriculaTrans"), QStringLiteral("Matrícula del transporte"));
    cbMatriculaTrans = new QComboBox(this);
    cbMatriculaTrans->setObjectName(QStringLiteral("cbMatriculaTrans"));
    cbMatriculaTrans->setEditable(true);
    // A plate typed by hand stays in the edit text and is not added as a row of the list.
    cbMatriculaTrans->setInsertPolicy(QComboBox::NoInsert);
    cbMatriculaTrans->lineEdit()->setMaxLength(17);
    cbMatriculaTrans->setValidator(qbx::dialogos::CreaValidadorMayusculas(cbMatriculaTrans));
    edMatriculaTrans = caja(QStringLiteral("edMatriculaTrans"));
    btnBuscaPlaca = buscar(QStringLiteral("btnBuscaPlaca"), QStringLiteral("Consultar datos adicionales por placa"));
    lblMatriculaRem = etiqueta(QStringLiteral("lblMatriculaRem"), QStringLiteral("Matrícula remolque"));
    edMatriculaRem = texto(QStringLiteral("edMatriculaRem"), 17);
    lblNroEjesTrans = etiqueta(QStringLiteral("lblNroEjesTrans"), QStringLiteral("Nro. de ejes transporte"));
    edNroEjesTrans = entero(QStringLiteral("edNroEjesTrans"));
    lblNroEjesRem = etiqueta(QStringLiteral("lblNroEjesRem"), QStringLiteral("Nro. de ejes remolque"));
    edNroEjesRem = entero(QStringLiteral("edNroEjesRem"));
    lblPesoTrans = etiqueta(QStringLiteral("lblPesoTrans"), QStringLiteral("Peso del transporte(Kg)"));
    edPesoTrans = monto(QStringLiteral("edPesoTrans"));
    lblPesoRem = etiqueta(QStringLiteral("lblPesoRem"), QStringLiteral("Peso del remolque(Kg)"));
    edPesoRem = monto(QStringLiteral("edPesoRem"));
    lblPaisConductor = etiqueta(QStringLiteral("lblPaisConductor"), QStringLiteral("País del conductor"));
    cbPaisConductor = new TComboCodigos(this);
    cbPaisConductor->setObjectName(QStringLiteral("cbPaisConductor"));
    edPaisConductor = caja(QStringLiteral("edPaisConductor"));
    lblDescPaisConductor = etiqueta(QStringLiteral("lblDescPaisConductor"), qbx::dialogos::kNoDefinido.toString());
    lblNroContenedor = etiqueta(QStringLiteral("lblNroContenedor"), QStringLiteral("Nro. de contenedor"));
    edNroContenedor = texto(QStringLiteral("edNroContenedor"), 13);
    lblNombreConductor = etiqueta(QStringLiteral("lblNombreConductor"), QStringLiteral("Nombre del conductor"));
    edNombreConductor = texto(QStringLiteral("edNombreConductor"), 35);
    lblNroMarchamo = etiqueta(QStringLiteral("lblNroMarchamo"), QStringLiteral("Nro. precinto/marchamo"));
    edNroMarchamo = texto(QStringLiteral("edNroMarchamo"), 20);
    lblDocConductor = etiqueta(QStringLiteral("lblDocConductor"), QStringLiteral("Documento del conductor"));
    edDocConductor = texto(QStringLiteral("edDocConductor"), 35);
    lblMarcaTrans = etiqueta(QStringLiteral("lblMarcaTrans"), QStringLiteral("Marca del transporte"));
    edMarcaTrans = texto(QStringLiteral("edMarcaTrans"), 35);
    lblLicenciaConductor = etiqueta(QStringLiteral("lblLicenciaConductor"), QStringLiteral("Licencia del conductor"));
    edLicenciaConductor = texto(QStringLiteral("edLicenciaConductor"), 25);
    lblMotorTrans = etiqueta(QStringLiteral("lblMotorTrans"), QStringLiteral("Motor del transporte"));
    edMotorTrans = texto(QStringLiteral("edMotorTrans"), 35);
    lblChasisTrans = etiqueta(QStringLiteral("lblChasisTrans"), QStringLiteral("Chasis del transporte"));
    edChasisTrans = texto(QStringLiteral("edChasisTrans"), 35);
    lblCantBultos = etiqueta(QStringLiteral("lblCantBultos"), QStringLiteral("Cantidad de bultos"));
    edCantBultos = monto(QStringLiteral("edCantBultos"));
    lblPesoBultos = etiqueta(QStringLiteral("lblPesoBultos"), QStringLiteral("Peso de los bultos"));
    edPesoBultos = monto(QStringLiteral("edPesoBultos"));

    // The fields that are usually required show so before the rules say anything.
    for (QLineEdit* e : {edCodTransportista, cbMatriculaTrans->lineEdit(), edNombreConductor, edNroMarchamo,
                         edMarcaTrans, edLicenciaConductor, edMotorTrans, edChasisTrans})
        e->setPlaceholderText(kObligatorio);

    // Each logical column takes three grid columns: label, field and extra. Column 0 uses 0, 1 and
    // 2, and column 1 uses 3, 4 and 5.
    auto fila = [rejilla](int r, int c, QLabel* l, QWidget* w, QWidget* extra = nullptr) {
        rejilla->addWidget(l, r, c * 3);
        rejilla->addWidget(w, r, c * 3 + 1);
        if (extra)
            rejilla->addWidget(extra, r, c * 3 + 2);
    };
    fila(0, 0, lblCodTransportista, edCodTransportista, btnBuscaRtn2);
    fila(0, 1, lblNombreTrans, lblDescNombreTrans);
    fila(1, 0, lblMatriculaTrans, cbMatriculaTrans, btnBuscaPlaca);
    // The read-only box shares the cell of the plate list. That works because only one of the two
    // is shown: the list when editing, the box when viewing.
    rejilla->addWidget(edMatriculaTrans, 1, 1);
    fila(1, 1, lblMatriculaRem, edMatriculaRem);
    fila(2, 0, lblNroEjesTrans, edNroEjesTrans);
    fila(2, 1, lblNroEjesRem, edNroEjesRem);
    fila(3, 0, lblPesoTrans, edPesoTrans);
    fila(3, 1, lblPesoRem, edPesoRem);
    fila(4, 0, lblPaisConductor, cbPaisConductor, lblDescPaisConductor);
    rejilla->addWidget(edPaisConductor, 4, 1);
    fila(4, 1, lblNroContenedor, edNroContenedor);
    fila(5, 0, lblNombreConductor, edNombreConductor);
    fila(5, 1, lblNroMarchamo, edNroMarchamo);
    fila(6, 0, lblDocConductor, edDocConductor);
    fila(6, 1, lblMarcaTrans, edMarcaTrans);
    fila(7, 0, lblLicenciaConductor, edLicenciaConductor);
    fila(7, 1, lblMotorTrans, edMotorTrans);
    fila(8, 0, lblChasisTrans, edChasisTrans);
    fila(8, 1, lblCantBultos, edCantBultos);
    fila(9, 0, lblPesoBultos, edPesoBultos);

    // The fields the user fills in, watched for focus and text changes by conecta. A new input has
    // to be added here, or it will neither mark the form as modified nor be remembered as the last
    // field.
    FEntradas = {edCodTransportista, cbMatriculaTrans, edMatriculaRem,  edNroEjesTrans,      edNroEjesRem,
                 edPesoTrans,        edPesoRem,        cbPaisConductor, edNroContenedor,     edNombreConductor,
                 edNroMarchamo,      edDocConductor,   edMarcaTrans,    edLicenciaConductor, edMotorTrans,
                 edChasisTrans,      edCantBultos,     edPesoBultos};

    qbx::dialogos::AplicaAspecto(this, true);
    qbx::dialogos::EnterPasaAlSiguiente(this);
}

void TfrmMedioTransDec::conecta() {
    for (QWidget* w : std::as_const(FEntradas)) {
        w->installEventFilter(this);
        // The number edits are line edits too and are connected here. The two combo boxes fail the
        // cast and get their own signals below.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this, e] { cbPaisConductorChange(e); });
    }
    connect(cbPaisConductor, &QComboBox::currentIndexChanged, this, [this] { cbPaisConductorChange(cbPaisConductor); });
    connect(cbMatriculaTrans, &QComboBox::editTextChanged, this, [this] { cbPaisConductorChange(cbMatriculaTrans); });
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmMedioTransDec::btnAceptarClick);
    connect(btnValidar, &QToolButton::clicked, this, &TfrmMedioTransDec::btnValidarClick);
    connect(btnErrores, &QToolButton::clicked, this, &TfrmMedioTransDec::btnErroresClick);
    connect(btnLimpiaErrores, &QToolButton::clicked, this, &TfrmMedioTransDec::btnLimpiaErroresClick);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmMedioTransDec::btnHistoricoClick);
    // The two search buttons share a handler that tells them apart by Sender, hence the lambdas
    // that pass the button along.
    connect(btnBuscaRtn2, &QToolButton::clicked, this, [this] { btnBuscaRtn2Click(btnBuscaRtn2); });
    connect(btnBuscaPlaca, &QToolButton::clicked, this, [this] { btnBuscaRtn2Click(btnBuscaPlaca); });
}

// Called last by the three public constructors, once any record is loaded, because InicializaForma
// settles FModified.
void TfrmMedioTransDec::FormCreate() {
    FCloseConfirmed = false;
    M.G.SetControlesDarkTheme(this, false);
    for (QToolButton* b : {btnBuscaRtn2, btnBuscaPlaca})
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (TFloatEdit* e : {edPesoTrans, edPesoRem, edCantBultos, edPesoBultos})
        e->setAlignment(Qt::AlignRight);
    InicializaForma();
}

void TfrmMedioTransDec::InicializaForma() {
    QBX_TRACE(kClaseMedioTrans, "InicializaForma");
    // Viewing needs no rules, lists or blanked zeros, only the tooltip of the close button.
    if (FTipo == 3) {
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de medio de transporte"));
        return;
    }
    // The rules go first because they decide which controls are enabled, and the steps below skip
    // the disabled ones.
    AplicaDefDatDec();
    if (cbPaisConductor->isEnabled() && cbPaisConductor->count() == 0) {
        TdmReferencias::LlenaColumnCombo(M.Ref.ListaPaises(), cbPaisConductor, false);
        // Called by hand so that the description matches the row left current by the filling,
        // whether or not a signal was sent.
        cbPaisConductorChange(cbPaisConductor);
    }
    if (cbMatriculaTrans->isEnabled() && cbMatriculaTrans->count() == 0)
        LlenaListaPlacas();
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{edCantBultos, edPesoBultos, edNroEjesTrans, edPesoTrans,
                                                          edNroEjesRem, edPesoRem}) {
        if (!e->isEnabled())
            continue;
        // The static casts hold only because the list above contains nothing but TIntEdit and
        // TFloatEdit. A field of another type must not be added to it.
        const bool cero = qobject_cast<TIntEdit*>(e) ? leeEnteroMedioTrans(static_cast<TIntEdit*>(e)) == 0
                                                     : leeMonto(static_cast<TFloatEdit*>(e)) == 0;
        // A zero is shown as an empty field. A stored weight of 0 becomes blank here, and LeeMedio
        // reads the blank back as 0, so the record does not change.
        if (cero)
            e->clear();
    }
    if (FTipo == 1) {
        btnAceptar->setToolTip(QStringLiteral("Cerrar captura de nuevo de medio de transporte"));
        setWindowTitle(QStringLiteral("Nuevo medio de transporte"));
        // A new record counts as modified from the start. The accept button then returns it even
        // if untouched, and closing the window another way asks first.
        FModified = true;
    } else {
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de medio de transporte"));
        // Loading the record passed through the change handlers and may have set the flag.
        // Clearing it last makes it stand for the user's own edits.
        FModified = false;
    }
}

// Applies the declaration's rule to each field of the rules' table. It runs at opening and again
// whenever the form is unlocked, so that the rules have the last word over SetControlesForma.
void TfrmMedioTransDec::AplicaDefDatDec() {
    if (!FDefDec || !FDefDec->MediosTransporte)
        return;
    const TDefItemMedioTransporte& reglas = *FDefDec->MediosTransporte;
    for (const qbx::declaraciones::TCampoMedio& campo : qbx::declaraciones::CamposMedio()) {
        const TControlCampo c = ControlDeCampo(campo.Nombre);
        // The country alone has a read-only box and a description label besides its list, so only
        // for it are they handed on.
        const bool pais = c.Control == cbPaisConductor;
        TdmReferencias::VerificaControl(c.Control, c.Etiqueta,
                                        qbx::declaraciones::ReglaCampoMedio(reglas, campo.Nombre), FTipo,
                                        pais ? edPaisConductor : nullptr, pais ? lblDescPaisConductor : nullptr, true);
    }
    // The carrier search follows its field: where the rules disable the RTN, it cannot be filled
    // in through the search either.
    btnBuscaRtn2->setEnabled(edCodTransportista->isEnabled());
}

TfrmMedioTransDec::TControlCampo TfrmMedioTransDec::ControlDeCampo(const QString& ANombre) const {
    // Maps each field name to its position in the rules' table and is built once for all dialogs.
    // The array below cannot be shared in the same way, since its pointers belong to this dialog.
    static const QHash<QString, int> indices = [] {
        QHash<QString, int> h;
        const QList<qbx::declaraciones::TCampoMedio>& campos = qbx::declaraciones::CamposMedio();
        for (int i = 0; i < campos.size(); ++i)
            h.insert(campos.at(i).Nombre, i);
        return h;
    }();
    // In the order of the rules' field table.
    const TControlCampo controles[] = {
        {edCodTransportista, lblCodTransportista},
        {cbPaisConductor, lblPaisConductor},
        {edNombreConductor, lblNombreConductor},
        {edDocConductor, lblDocConductor},
        {edLicenciaConductor, lblLicenciaConductor},
        {edNroContenedor, lblNroContenedor},
        {edNroMarchamo, lblNroMarchamo},
        {edCantBultos, lblCantBultos},
        {edPesoBultos, lblPesoBultos},
        {cbMatriculaTrans, lblMatriculaTrans},
        {edNroEjesTrans, lblNroEjesTrans},
        {edPesoTrans, lblPesoTrans},
        {edMarcaTrans, lblMarcaTrans},
        {edMotorTrans, lblMotorTrans},
        {edChasisTrans, lblChasisTrans},
        {edMatriculaRem, lblMatriculaRem},
        {edNroEjesRem, lblNroEjesRem},
        {edPesoRem, lblPesoRem},
    };
    const int i = indices.value(ANombre, -1);
    // An unknown name gives -1, and a rules' table longer than the array gives an index past its
    // end. Both return null pointers. The two lists are matched by position alone, so a field
    // added or moved in one needs the same change in the other.
    if (i < 0 || i >= int(std::size(controles)))
        return {nullptr, nullptr};
    return controles[i];
}

// The signals are already connected, so these assignments run the change handlers. Setting the
// carrier, for example, also looks up its name.
void TfrmMedioTransDec::LlenaForma(const TItemMedioTransporte& MedioTrans) {
    QBX_TRACE(kClaseMedioTrans, "LlenaForma");
    edCodTransportista->setText(MedioTrans.transportista);
    edNroContenedor->setText(MedioTrans.nroContenedor);
    edMatriculaRem->setText(MedioTrans.matriculaRemolque);
    edNroEjesTrans->setValue(MedioTrans.nroEjesTransporte);
    edNroEjesRem->setValue(MedioTrans.nroEjesRemolque);
    edNroMarchamo->setText(MedioTrans.nroPrecinto);
    edPesoTrans->setValue(MedioTrans.pesoTransporteKg);
    edPesoRem->setValue(MedioTrans.pesoRemolqueKg);
    edMarcaTrans->setText(MedioTrans.marcaTransporte);
    edMotorTrans->setText(MedioTrans.motorTransporte);
    edChasisTrans->setText(MedioTrans.chasisTransporte);
    edNombreConductor->setText(MedioTrans.nombreConductor);
    edDocConductor->setText(MedioTrans.docConductor);
    edLicenciaConductor->setText(MedioTrans.licenciaConductor);
    edCantBultos->setValue(MedioTrans.cantidadBultos);
    edPesoBultos->setValue(MedioTrans.pesoBultos);
    if (FTipo == 3) {
        edPaisConductor->setText(MedioTrans.paisConductor);
        lblDescPaisConductor->setText(M.Ref.BuscaDescPais(MedioTrans.paisConductor));
        edMatriculaTrans->setText(MedioTrans.matriculaTransporte);
        setWindowTitle(QStringLiteral("Consulta medio ") + MedioTrans.matriculaTransporte);
    } else {
        cbPaisConductor->setCurrentIndex(
            TdmReferencias::ObtieneIndice(cbPaisConductor, MedioTrans.paisConductor, false));
        // The index signal comes only when the row really changes, so the description is refreshed
        // explicitly.
        cbPaisConductorChange(cbPaisConductor);
        {
            // The stored vehicle stays as it is: the catalog is not consulted for it.
            const QSignalBlocker sinConsulta(cbMatriculaTrans);
            // With the signal active, CambioMatricula would replace the axles, motor, chassis and
            // make loaded above with those of the catalog.
            cbMatriculaTrans->setEditText(MedioTrans.matriculaTransporte);
        }
        // The title is set here because the blocked signal kept CambioMatricula from doing it.
        setWindowTitle(QStringLiteral("Modifica medio ") + MedioTrans.matriculaTransporte);
    }
}

// Turns the built form into a view: the searches and lists are hidden, the read-only boxes shown,
// and validation disabled.
void TfrmMedioTransDec::SetFormaConsulta() {
    btnValidar->setEnabled(false);
    for (QToolButton* b : {btnValidar, btnErrores, btnLimpiaErrores})
        b->setToolTip(QString());
    btnBuscaRtn2->hide();
    btnBuscaPlaca->hide();
    cbMatriculaTrans->hide();
    cbPaisConductor->hide();
    edMatriculaTrans->show();
    edPaisConductor->show();
    // The search goes through all levels of children, so the line edit inside the plate list is
    // locked too.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edNroEjesTrans, edNroEjesRem, edPesoTrans, edPesoRem,
                                                      edCantBultos, edPesoBultos})
        w->setEnabled(false);
    // With a year id of 0 the history button is disabled.
    if (FAnioId == 0)
        btnHistorico->setEnabled(false);
}

void TfrmMedioTransDec::LlenaListaPlacas() {
    // Refilling the list must not change what the plate box holds, nor look it up again.
    const QString texto = cbMatriculaTrans->currentText();
    const QSignalBlocker sinConsulta(cbMatriculaTrans);
    cbMatriculaTrans->clear();
    M.Ref.LlenaListaMediosTransportista(kTransportistaPropio, cbMatriculaTrans);
    // A plate that is not in the list gives -1 and leaves no row chosen. The text goes back last,
    // since choosing a row rewrites it.
    cbMatriculaTrans->setCurrentIndex(cbMatriculaTrans->findText(texto));
    cbMatriculaTrans->setEditText(texto);
}

// ---- change and exit handlers ----

void TfrmMedioTransDec::cbPaisConductorChange(QObject* Sender) {
    auto* control = qobject_cast<QWidget*>(Sender);
    // Only a change in an enabled control counts as an edit. The fields the rules have disabled
    // may be written without marking the record as modified.
    if (FTipo != 3 && control && control->isEnabled())
        FModified = true;
    if (Sender == cbPaisConductor) {
        const int fila = cbPaisConductor->currentIndex();
        // Row 0 is the empty choice, so it shows the undefined text just as having no row does.
        lblDescPaisConductor->setText(fila <= 0 ? qbx::dialogos::kNoDefinido.toString()
                                                : M.Ref.BuscaDescPais(cbPaisConductor->Codigo(fila)));
    } else if (Sender == edCodTransportista) {
        const QString rtn = qbx::trimBlanks(edCodTransportista->text());
        QString nombre;
        // The name is looked up only for a complete RTN. While it is incomplete or unknown the
        // label is emptied, so it never shows the name of an earlier carrier.
        if (qbx::declaraciones::RtnTransportistaCompleto(rtn)) {
            if (const std::optional<TDatosCliente> cliente = M.Dat.BuscaDatosCliente(rtn))
                nombre = cliente->Nombre;
        }
        lblDescNombreTrans->setText(nombre);
    } else if (Sender == cbMatriculaTrans) {
        CambioMatricula();
    }
}

// Brings the title and the vehicle's data into line with the plate in the box. It runs on each
// change of the plate text and, called directly, after a plate has been fetched.
void TfrmMedioTransDec::CambioMatricula() {
    const QString texto = cbMatriculaTrans->currentText();
    if (FTipo == 1)
        setWindowTitle(QStringLiteral("Nuevo medio ") + texto);
    else if (FTipo == 2)
        setWindowTitle(QStringLiteral("Modifica medio ") + texto);
    // A plate not yet fit for a lookup leaves the vehicle fields as they are; only the title
    // follows the typing.
    if (!qbx::declaraciones::PlacaConsultable(texto))
        return;
    QString motor, chasis, marca, pais;
    int ejes = 0;
    M.Ref.BuscaDatosMedioTransporte(qbx::trimBlanks(texto), motor, chasis, marca, pais, ejes);
    // An empty motor is taken as a vehicle not found. The other values are then dropped too, so
    // the four fields end as 0 or blank rather than keeping those of the previous plate.
    if (qbx::trimBlanks(motor).isEmpty()) {
        ejes = 0;
        motor.clear();
        chasis.clear();
        marca.clear();
    }
    edNroEjesTrans->setValue(ejes);
    edMotorTrans->setText(qbx::trimBlanks(motor));
    edChasisTrans->setText(qbx::trimBlanks(chasis));
    edMarcaTrans->setText(qbx::trimBlanks(marca));
}

void TfrmMedioTransDec::edCodTransportistaExit(QWidget* Sender) {
    // Remembers the field just left, so that EnfocaUltimoControl can return to it after a
    // validation or after the errors are cleared.
    FLastControl = Sender;
}

// ---- searches ----

void TfrmMedioTransDec::btnBuscaRtn2Click(QObject* Sender) {
    if (Sender == btnBuscaPlaca)
        BuscaPlacaDuxel();
    else
        BuscaRtnTransportista();
}

void TfrmMedioTransDec::BuscaRtnTransportista() {
    QBX_TRACE(kClaseMedioTrans, "BuscaRtnTransportista");
    // Without a table replica there is nothing to search with, and the button does nothing.
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    TAlmacenClientesDat clientes(M.Dat);
    TfrmBuscaImpoExpo busqueda(this, clientes, M.Ref, *replica);
    busqueda.setWindowTitle(QStringLiteral("Búsqueda de RTN"));
    busqueda.edRUC->setText(qbx::trimBlanks(edCodTransportista->text()));
    if (busqueda.exec() != QDialog::Accepted)
        return;
    edCodTransportista->setText(busqueda.RUCSeleccionado());
    if (edCodTransportista->isEnabled())
        edCodTransportista->setFocus();
    // The name must come after the RTN. Setting the RTN runs the change handler, which writes the
    // name it finds itself, or none, and would overwrite the one chosen in the search.
    lblDescNombreTrans->setText(busqueda.NombreSeleccionado());
}

// Fetches one plate's data through the replica and then reads it from the local catalog like any
// other plate. With no match, or on a cancel or an error, the form's fields stay as they were.
void TfrmMedioTransDec::BuscaPlacaDuxel() {
    QBX_TRACE(kClaseMedioTrans, "BuscaPlacaDuxel");
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    const QString placa = qbx::trimBlanks(cbMatriculaTrans->currentText());
    M.G.TempIdDuxel = QString::number(FIdUsuarioDUXEL);
    try {
        const TResultadoReplica resultado =
            replica->Replica(this, {QStringLiteral("MTT")}, {QStringLiteral("Datos Placa")},
                             {qbx::declaraciones::FiltroPlacaDuxel(placa)}, false);
        if (!resultado.Cancelado) {
            if (resultado.NumRegistros == 0) {
                qbx::MuestraError(QStringLiteral("Matricula NO existe en base de datos DUXEL."),
                                  qbx::kTituloError.toString(), this);
            } else {
                // The list is filled again so that it can include the plate just fetched.
                LlenaListaPlacas();
                {
                    // The trimmed plate is set silently and CambioMatricula called once below.
                    // Relying on the signal would miss the case in which the text does not change,
                    // although the catalog data may have.
                    const QSignalBlocker sinConsulta(cbMatriculaTrans);
                    cbMatriculaTrans->setEditText(placa);
                }
                CambioMatricula();
            }
        }
    } catch (const qbx::Error& e) {
        // A lookup that could not run says why rather than seeming to have found nothing.
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    // Both handlers above fall through to here, so this also runs after a cancelled or failed
    // fetch.
    M.G.Filtro1.clear();
}

// ---- validation ----

bool TfrmMedioTransDec::btnValidarClick() {
    QBX_TRACE(kClaseMedioTrans, "ValidaMedio");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The error window is created once and reused. Old highlights are removed while its list still
    // holds the entries, and only then is the list emptied.
    if (FFormaErrores) {
        FFormaErrores->ReseteaResaltaErrores();
        FFormaErrores->LimpiaErrores();
    } else {
        FFormaErrores = std::make_unique<TfrmErrores>(nullptr, nullptr);
    }
    // Without rules for the means of transport no field is checked, and the validation succeeds.
    if (FDefDec && FDefDec->MediosTransporte) {
        TItemMedioTransporte medio = LeeMedio();
        // A country counts only as a chosen row with a known name, whatever the state of the list.
        const int fila = cbPaisConductor->currentIndex();
        // Only this copy is altered, for the check. A row above 0 whose description is still the
        // undefined text gives an empty country, which is then reported if the rules require one.
        medio.paisConductor = fila > 0 && lblDescPaisConductor->text() != qbx::dialogos::kNoDefinido
                                  ? cbPaisConductor->Codigo(fila)
                                  : QString();
        for (const QString& campo : qbx::declaraciones::CamposFaltantesMedio(*FDefDec->MediosTransporte, medio)) {
            const TControlCampo c = ControlDeCampo(campo);
            // The label is used without a null check, so the names returned by
            // CamposFaltantesMedio must be known to ControlDeCampo.
            FFormaErrores->AddError(c.Etiqueta->text(), kErrorCampo, c.Etiqueta, c.Control);
        }
    }
    QApplication::restoreOverrideCursor();

    if (FFormaErrores->HayErrores()) {
        // The field remembered before the validation is forgotten; from here on, only one left
        // while correcting the errors will get the focus back.
        FLastControl = nullptr;
        btnErrores->setEnabled(true);
        btnLimpiaErrores->setEnabled(true);
        // The whole form is locked first and the listed controls highlighted afterwards, so that
        // the locking does not undo what the highlighting sets.
        M.G.SetControlesForma(this, false);
        FFormaErrores->ResaltaErrores();
        // The plate box's own text field was locked with the rest; a faulty plate must be typed in.
        cbMatriculaTrans->lineEdit()->setEnabled(cbMatriculaTrans->isEnabled());
        if (QWidget* primero = FFormaErrores->ObtienePrimerControl(); primero && primero->isEnabled())
            primero->setFocus();
        qbx::MuestraError(QStringLiteral("El medio de transporte presenta errores, verifique"),
                          qbx::kTituloError.toString(), this);
        return false;
    }
    M.G.SetControlesForma(this, true);
    // Unlocking the form takes no account of the rules, so they are applied again right after it.
    AplicaDefDatDec();
    btnErrores->setEnabled(false);
    btnLimpiaErrores->setEnabled(false);
    EnfocaUltimoControl();
    return true;
}

void TfrmMedioTransDec::btnErroresClick() {
    if (!FFormaErrores)
        return;
    if (FFormaErrores->exec() != QDialog::Accepted)
        return;
    // Choosing an error in the list takes the user to its control, unless that control cannot take
    // the focus because it is disabled.
    if (QWidget* control = FFormaErrores->GetSelectedControl(); control && control->isEnabled())
        control->setFocus();
}

void TfrmMedioTransDec::btnLimpiaErroresClick() {
    if (!FFormaErrores)
        return;
    SalDeErrores();
}

// Leaves the error state without validating again. The caller must make sure that FFormaErrores
// exists. The list of errors is kept until the next validation empties it.
void TfrmMedioTransDec::SalDeErrores() {
    FFormaErrores->ReseteaResaltaErrores();
    M.G.SetControlesForma(this, true);
    AplicaDefDatDec();
    btnErrores->setEnabled(false);
    btnLimpiaErrores->setEnabled(false);
    EnfocaUltimoControl();
}

void TfrmMedioTransDec::EnfocaUltimoControl() {
    // A field that the rules have disabled, or that is hidden in this mode, is skipped and the
    // focus stays where it is.
    if (FLastControl && FLastControl->isEnabled() && FLastControl->isVisibleTo(this))
        FLastControl->setFocus();
}

void TfrmMedioTransDec::btnHistoricoClick() {
    TfrmHistorico historico(this, M.Dat, FAnioId, FNroId, qbx::historico::kTipoDeclaracion);
    historico.exec();
}

// ---- result ----

TItemMedioTransporte TfrmMedioTransDec::LeeMedio() const {
    // Builds the record from the screen without touching the form or the catalog, so the
    // validation can call it at any time.
    auto recorta = [](const QLineEdit* e) { return qbx::trimBlanks(e->text()); };
    TItemMedioTransporte m;
    m.Settransportista(recorta(edCodTransportista));
    // When viewing, the plate and the country come from the read-only boxes, because the lists are
    // hidden and were not given the record's values.
    m.SetmatriculaTransporte(qbx::trimBlanks(FTipo == 3 ? edMatriculaTrans->text() : cbMatriculaTrans->currentText()));
    m.SetmatriculaRemolque(recorta(edMatriculaRem));
    // The number fields that InicializaForma left blank come back as 0 here.
    m.nroEjesTransporte = leeEnteroMedioTrans(edNroEjesTrans);
    m.nroEjesRemolque = leeEnteroMedioTrans(edNroEjesRem);
    m.pesoTransporteKg = leeMonto(edPesoTrans);
    m.pesoRemolqueKg = leeMonto(edPesoRem);
    m.SetpaisConductor(FTipo == 3 ? recorta(edPaisConductor) : TdmReferencias::ObtieneTexto(cbPaisConductor, false));
    m.SetnroContenedor(recorta(edNroContenedor));
    m.SetnombreConductor(edNombreConductor->text());
    m.SetnroPrecinto(recorta(edNroMarchamo));
    m.SetdocConductor(recorta(edDocConductor));
    m.SetmarcaTransporte(recorta(edMarcaTrans));
    m.SetlicenciaConductor(recorta(edLicenciaConductor));
    m.SetmotorTransporte(recorta(edMotorTrans));
    m.SetchasisTransporte(recorta(edChasisTrans));
    m.cantidadBultos = leeMonto(edCantBultos);
    m.pesoBultos = leeMonto(edPesoBultos);
    return m;
}

// More than a getter: the record also goes through ActualizaMTT before it is returned. It is meant
// for an accepted dialog, while the validation uses LeeMedio to avoid that step.
TItemMedioTransporte TfrmMedioTransDec::ObtieneItemMedioTransporte() {
    QBX_TRACE(kClaseMedioTrans, "ObtieneItemMedioTransporte");
    TItemMedioTransporte medio = LeeMedio();
    M.Ref.ActualizaMTT(medio);
    return medio;
}

// ---- closing, keys, minimise ----

void TfrmMedioTransDec::btnAceptarClick() {
    // Confirms beforehand, so done does not ask whether to save. It still ends as rejected if
    // nothing was modified.
    FCloseConfirmed = true;
    done(QDialog::Accepted);
}

// Every way of closing ends here, and the requested result is ignored: the mode, the modified flag
// and the confirmation decide it. Viewing always ends as rejected.
void TfrmMedioTransDec::done(int) {
    // QDialog::done can lead back here while it closes the window; the flag keeps the second call
    // from asking or closing again.
    if (FCerrando)
        return;
    int resultado = QDialog::Rejected;
    if (FTipo != 3) {
        // If the form is still locked by errors it is unlocked first, so that a Cancel further
        // down leaves it ready for editing.
        if (btnLimpiaErrores->isEnabled())
            btnLimpiaErroresClick();
        // With nothing modified the result is rejected even through the accept button. A record
        // opened and accepted untouched thus reaches the caller as no change.
        if (!FModified) {
            resultado = QDialog::Rejected;
        } else if (FCloseConfirmed) {
            resultado = QDialog::Accepted;
        } else {
            const auto respuesta = qbx::Pregunta(
                QStringLiteral("Desea guardar los cambios realizados al medio de transporte?"), windowTitle(),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
            // Yes accepts, No keeps the rejected result set above and closes, and any other answer
            // returns before the dialog is closed.
            if (respuesta == QMessageBox::Yes)
                resultado = QDialog::Accepted;
            else if (respuesta != QMessageBox::No)
                return; // Cancel keeps the dialog open
        }
    }
    FCerrando = true;
    QDialog::done(resultado);
    FCerrando = false;
}

bool TfrmMedioTransDec::EscapeCierra() const {
    // The country list, dropped down, takes Escape to close itself.
    return !(cbPaisConductor->view() && cbPaisConductor->view()->isVisible());
}

void TfrmMedioTransDec::keyPressEvent(QKeyEvent* event) {
    // Escape takes the path of the accept button: changes are kept without a question. The key is
    // consumed even when the country list is open, so QDialog's own rejection does not run.
    if (event->key() == Qt::Key_Escape) {
        if (EscapeCierra())
            btnAceptarClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmMedioTransDec::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only notes which input lost the focus. The event still goes on to the base class and is
        // not held back here.
        if (auto* w = qobject_cast<QWidget*>(watched); w && FEntradas.contains(w))
            edCodTransportistaExit(w);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMedioTransDec::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}

// ---- the editor the data-service layer opens ----

namespace qbx::declaraciones {

// Keeps the function that supplies the modules, not the modules themselves, so they are asked for
// again each time an editor is opened.
TEditorMedioTransporte::TEditorMedioTransporte(TFuenteModulos AModulos) : FModulos(std::move(AModulos)) {}

std::optional<TItemMedioTransporte>
TEditorMedioTransporte::ObtieneItemMedioTransporte(QWidget* AOwner, const TItemMedioTransporte& MedioTrans,
                                                   const TDefDatDec& ADefDec, int AIdUsuarioDUXEL, int AAnioId,
                                                   int ANroId) {
    // An empty function and one that supplies nothing are treated alike: a message and no record.
    const std::optional<TModulosDeclaracion> modulos = FModulos ? FModulos() : std::nullopt;
    if (!modulos) {
        qbx::MuestraError(QStringLiteral("La base de datos de documentos no está abierta."),
                          qbx::kTituloError.toString(), AOwner);
        return std::nullopt;
    }
    TfrmMedioTransDec editor(AOwner, *modulos, MedioTrans, ADefDec, AIdUsuarioDUXEL, AAnioId, ANroId);
    // No record comes back after a cancel, after a No to saving, or when nothing was modified. The
    // caller cannot tell these apart and should keep the one it has.
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    // The record is read from the widgets, so it has to be taken before the editor goes out of
    // scope.
    return editor.ObtieneItemMedioTransporte();
}

} // namespace qbx::declaraciones
