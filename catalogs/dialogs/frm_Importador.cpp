/*
 * Edits one client record in a modal form and hands it to the client store when it is accepted.
 * The constructor builds the widgets, fills the countries, and then loads the stored client if a
 * tax id was given. Edits in the entries and combos run through cambio, which marks the record as
 * modified and decides whether btnAceptar is enabled. FModo and FModificado then steer
 * btnAceptarClick: whether to look for a duplicate tax id, and whether to store at all. The
 * signals must be connected after the widgets are built, and the combos filled before a client is
 * loaded.
 */
#include "frm_Importador.h"

#include "dm_Referencias.h"
#include "qbx_almacenclientes.h"
#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtGui/QValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::clientes {

// Counts characters only, whatever they are. Thirteen characters and a trailing space trim to 13
// and fail, and a name of blanks trims to empty and fails too.
bool HabilitaAceptarCliente(const QString& Rtn, const QString& Nombre) {
    return Rtn.trimmed().length() == 14 && !Nombre.trimmed().isEmpty();
}

// The code "OT" must stay equal to kNivelOtro: nivelCambio and ObtieneCliente compare against that
// constant to show and to keep the free text.
TListaCodigoDesc NivelesComerciales() {
    return {
        {QStringLiteral("DT"), QStringLiteral("DISTRIBUIDOR")}, {QStringLiteral("FB"), QStringLiteral("FABRICANTE")},
        {QStringLiteral("PR"), QStringLiteral("PRODUCTOR")},    {QStringLiteral("VE"), QStringLiteral("VENDEDOR")},
        {QStringLiteral("RV"), QStringLiteral("REVENDEDOR")},   {QStringLiteral("MA"), QStringLiteral("MAYORISTA")},
        {QStringLiteral("MI"), QStringLiteral("MINORISTA")},    {QStringLiteral("CO"), QStringLiteral("COMPRADOR")},
        {QStringLiteral("OT"), QStringLiteral("OTRO")}};
}

} // namespace qbx::clientes

namespace {

constexpr const char* kClaseImportador = "TfrmImportador";

// E-mail addresses are kept in lower case.
class ValidadorMinusculas : public QValidator {
public:
    using QValidator::QValidator;
    // The text comes by reference, so QLineEdit takes over the lowered version. Acceptable is
    // returned for whatever was typed, so this validator changes the case but rejects nothing, not
    // even a malformed address.
    State validate(QString& texto, int&) const override {
        texto = texto.toLower();
        return Acceptable;
    }
};

// Shared builder for the form's line edits. The limit also cuts text set by code, so values loaded
// by cargaCliente pass through it as well as typed ones.
QLineEdit* entrada(QWidget* padre, const char* nombre, int largo, bool mayusculas) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QLatin1StringView(nombre));
    e->setMaxLength(largo);
    if (mayusculas)
        e->setValidator(qbx::dialogos::CreaValidadorMayusculas(e));
    return e;
}

QLabel* etiqueta(QWidget* padre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    qbx::dialogos::ColoreaEtiqueta(l);
    return l;
}

// Turns the catalog's list into the code and description pairs that the combo takes. An entry
// without a description gets an empty one, so the row is kept.
TListaCodigoDesc comoPares(const TListaCodigos& lista) {
    TListaCodigoDesc pares;
    pares.reserve(lista.size());
    for (const TEntradaLista& e : lista)
        pares.append({e.Texto, e.Descripcion.value_or(QString())});
    return pares;
}

} // namespace

// The order matters: construye creates the widgets that the later steps use, and the countries
// must be in cbPais before cargaCliente can select one by its code.
TfrmImportador::TfrmImportador(QWidget* AOwner, const QString& ARTN, IAlmacenClientes& Almacen,
                               TdmReferencias& Referencias)
    : QDialog(AOwner), FAlmacen(Almacen), FReferencias(Referencias) {
    QBX_TRACE(kClaseImportador, "Create");
    construye();
    // The catalog is read only when the combo is usable and still has no rows.
    if (cbPais->isEnabled() && cbPais->count() == 0) {
        cbPais->Llena(comoPares(FReferencias.ListaPaises()));
        paisCambio();
    }
    // With no tax id the form stays in Modo::Nuevo with blank entries.
    if (!ARTN.isEmpty())
        cargaCliente(ARTN);
    qbx::dialogos::AplicaAspecto(this, false);
    qbx::dialogos::EnterPasaAlSiguiente(this);
}

void TfrmImportador::construye() {
    setWindowTitle(QStringLiteral("Datos cliente"));

    edRTN = entrada(this, "edRTN", 14, false);
    edRTN->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    edClavePECH = entrada(this, "edClavePECH", 30, false);
    edClavePECH->setEchoMode(QLineEdit::Password);
    edRegistroImportador = entrada(this, "edRegistroImportador", 20, true);
    edRegistroImportador->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    edNombre = entrada(this, "edNombre", 100, true);
    edNombre->setPlaceholderText(QStringLiteral("OBLIGATORIO"));
    edDireccion = entrada(this, "edDireccion", 100, true);
    edCiudad = entrada(this, "edCiudad", 35, true);
    cbPais = new TComboCodigos(this);
    cbPais->setObjectName(QStringLiteral("cbPais"));
    cbPais->setAnchosColumnas(40, 260);
    lblDescPais = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    edTelefono = entrada(this, "edTelefono", 30, true);
    edTelefono->setToolTip(QStringLiteral("Debe contener al menos 8 digitos."));
    edFAX = entrada(this, "edFAX", 30, true);
    cbNivelComercial = new TComboCodigos(this);
    cbNivelComercial->setObjectName(QStringLiteral("cbNivelComercial"));
    cbNivelComercial->setToolTip(QStringLiteral("OBLIGATORIO"));
    cbNivelComercial->setAnchosColumnas(40, 200);
    cbNivelComercial->Llena(qbx::clientes::NivelesComerciales());
    // Signals are not connected yet, so choosing the first row here does not mark the record as
    // modified.
    cbNivelComercial->setCurrentIndex(0);
    lblDescNivelComercial = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    edNivelComercial = entrada(this, "edNivelComercial", 40, true);
    // Hidden until nivelCambio finds the level "OT" selected.
    edNivelComercial->hide();
    edEmail = entrada(this, "edEmail", 50, false);
    edEmail->setValidator(new ValidadorMinusculas(edEmail));

    // With LoDecideDialogo the form keeps the decision to close: btnAceptar is connected below to
    // btnAceptarClick, which calls accept() only when nothing is left to store.
    const qbx::dialogos::TBotonesDialogo aceptarCancelar =
        qbx::dialogos::CreaBotonesAceptarCancelar(this, qbx::dialogos::AlAceptar::LoDecideDialogo);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    // Stays disabled until cambio finds a valid tax id and name.
    btnAceptar->setEnabled(false);
    btnCancelar->setAutoDefault(false);

    auto* encabezado = new QLabel(QStringLiteral(" General"), this);
    QFont negrita = encabezado->font();
    negrita.setBold(true);
    encabezado->setFont(negrita);

    auto* rejilla = new QGridLayout;
    int fila = 0;
    // Adds one labelled row and moves fila on, so the order of the calls is the order on screen.
    // With two widgets they take columns 1 and 2; with b null, a spans both. The first call fills
    // row 0 with edRTN and edClavePECH, the second puts edRegistroImportador across row 1.
    auto par = [&](const QString& texto, QWidget* a, QWidget* b) {
        rejilla->addWidget(etiqueta(this, texto), fila, 0);
        if (b) {
            rejilla->addWidget(a, fila, 1);
            rejilla->addWidget(b, fila, 2);
        } else {
            rejilla->addWidget(a, fila, 1, 1, 2);
        }
        ++fila;
    };
    par(QStringLiteral("RTN / Clave PECH"), edRTN, edClavePECH);
    par(QStringLiteral("Nro. de Registro"), edRegistroImportador, nullptr);
    par(QStringLiteral("Nombre"), edNombre, nullptr);
    par(QStringLiteral("Domicilio"), edDireccion, nullptr);
    par(QStringLiteral("Ciudad"), edCiudad, nullptr);
    par(QStringLiteral("País"), cbPais, lblDescPais);
    par(QStringLiteral("Telefono/FAX"), edTelefono, edFAX);
    // The free text of the level "OT" takes the place of the level's description.
    auto* nivel = new QWidget(this);
    auto* capaNivel = new QHBoxLayout(nivel);
    capaNivel->setContentsMargins(0, 0, 0, 0);
    capaNivel->addWidget(lblDescNivelComercial);
    capaNivel->addWidget(edNivelComercial);
    par(QStringLiteral("Nivel Comercial"), cbNivelComercial, nivel);
    par(QStringLiteral("Email"), edEmail, nullptr);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(2, 1);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(encabezado);
    capa->addLayout(rejilla);
    capa->addStretch();
    capa->addWidget(aceptarCancelar.Caja);
    resize(560, sizeHint().height());

    // Each call puts the second widget right after the first, so the pairs must form one unbroken
    // chain. Qt skips edNivelComercial while it is hidden.
    setTabOrder(edRTN, edClavePECH);
    setTabOrder(edClavePECH, edRegistroImportador);
    setTabOrder(edRegistroImportador, edNombre);
    setTabOrder(edNombre, edDireccion);
    setTabOrder(edDireccion, edCiudad);
    setTabOrder(edCiudad, cbPais);
    setTabOrder(cbPais, edTelefono);
    setTabOrder(edTelefono, edFAX);
    setTabOrder(edFAX, cbNivelComercial);
    setTabOrder(cbNivelComercial, edNivelComercial);
    setTabOrder(edNivelComercial, edEmail);
    setTabOrder(edEmail, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);

    // Connected at the end of the build, so the initial values set above do not count as changes
    // by the user.
    for (QLineEdit* e : {edRTN, edClavePECH, edRegistroImportador, edNombre, edDireccion, edCiudad, edTelefono, edFAX,
                         edNivelComercial, edEmail})
        connect(e, &QLineEdit::textChanged, this, &TfrmImportador::cambio);
    connect(cbPais, &QComboBox::currentIndexChanged, this, [this] {
        cambio();
        paisCambio();
    });
    connect(cbNivelComercial, &QComboBox::currentIndexChanged, this, [this] {
        cambio();
        nivelCambio();
    });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmImportador::btnAceptarClick);
}

// Fills the form from the store. When the tax id is unknown, it stays in edRTN and the form
// remains in Modo::Nuevo, ready to be completed as a new client.
void TfrmImportador::cargaCliente(const QString& ARTN) {
    edRTN->setText(ARTN);
    const std::optional<TDatosCliente> cliente = FAlmacen.BuscaDatosCliente(ARTN);
    if (!cliente)
        return;
    edRegistroImportador->setText(cliente->numRegImportador);
    edNombre->setText(cliente->Nombre);
    edDireccion->setText(cliente->Direccion);
    edCiudad->setText(cliente->Ciudad);
    edTelefono->setText(cliente->Telefono);
    edFAX->setText(cliente->Fax);
    edEmail->setText(cliente->Email);
    edClavePECH->setText(cliente->Clave);
    cbPais->SeleccionaCodigo(cliente->Pais);
    cbNivelComercial->SeleccionaCodigo(cliente->NivelCom);
    edNivelComercial->setText(cliente->ONivel);
    // Called directly because a combo emits no currentIndexChanged when its index stays the same;
    // the labels and the button would then keep their earlier state.
    cambio();
    paisCambio();
    nivelCambio();
    FModo = Modo::Modifica;
    // Must follow the setters and cambio, which set the flag to true. Left true, accepting an
    // untouched client would write it to the store again.
    FModificado = false;
    // The tax id is the key the client was found by, so it cannot be edited once the client is
    // loaded.
    edRTN->setReadOnly(true);
    // Comes after nivelCambio, which moves the focus to edNivelComercial when the level is "OT".
    edNombre->setFocus();
}

// Marks the record as modified on any change, even one that restores the earlier value, and checks
// again whether it may be accepted.
void TfrmImportador::cambio() {
    FModificado = true;
    btnAceptar->setEnabled(qbx::clientes::HabilitaAceptarCliente(edRTN->text(), edNombre->text()));
}

// Row 0 and no selection (-1) both show kNoDefinido; from row 1 on, the label shows that row's
// description.
void TfrmImportador::paisCambio() {
    const int fila = cbPais->currentIndex();
    lblDescPais->setText(fila > 0 ? cbPais->Descripcion(fila) : qbx::dialogos::kNoDefinido.toString());
}

// Swaps the description label and the free-text entry, which share one cell of the grid, so that
// just one of them shows. The label's text is updated even while it is hidden.
void TfrmImportador::nivelCambio() {
    const int fila = cbNivelComercial->currentIndex();
    if (cbNivelComercial->CodigoSeleccionado() == qbx::clientes::kNivelOtro) {
        lblDescNivelComercial->hide();
        edNivelComercial->show();
        edNivelComercial->setFocus();
    } else {
        lblDescNivelComercial->show();
        edNivelComercial->hide();
    }
    lblDescNivelComercial->setText(fila > 0 ? cbNivelComercial->Descripcion(fila)
                                            : qbx::dialogos::kNoDefinido.toString());
}

TDatosCliente TfrmImportador::ObtieneCliente() const {
    TDatosCliente c;
    c.RTN = edRTN->text().trimmed();
    c.numRegImportador = edRegistroImportador->text().trimmed();
    c.Nombre = edNombre->text().trimmed();
    c.Direccion = edDireccion->text().trimmed();
    c.Ciudad = edCiudad->text().trimmed();
    c.Telefono = edTelefono->text().trimmed();
    c.Fax = edFAX->text().trimmed();
    c.Email = edEmail->text().trimmed();
    const QString clave = edClavePECH->text().trimmed();
    // "-1" tells the store that no password was typed.
    c.Clave = clave.isEmpty() ? QStringLiteral("-1") : clave;
    c.Pais = cbPais->CodigoSeleccionado();
    c.NivelCom = cbNivelComercial->CodigoSeleccionado();
    // The entry keeps its text when it is hidden. If a text is typed under "OT" and the level is
    // then changed to "FB", ONivel goes out empty.
    c.ONivel = c.NivelCom == qbx::clientes::kNivelOtro ? edNivelComercial->text().trimmed() : QString();
    return c;
}

// Closes with OK at once when nothing changed, without touching the store. Otherwise the record
// must be stored first, and each early return leaves the dialog open with the entries as typed.
void TfrmImportador::btnAceptarClick() {
    QBX_TRACE(kClaseImportador, "btnAceptarClick");
    if (FModificado) {
        // Only a new client is checked for a duplicate; a loaded one would find itself in the
        // store and could not be saved.
        if (FModo == Modo::Nuevo && FAlmacen.BuscaDatosCliente(edRTN->text().trimmed())) {
            qbx::MuestraError(QStringLiteral("RTN Ya existe como cliente."), qbx::kTituloError.toString(), this);
            return;
        }
        // A client that could not be stored keeps the dialog open; the store has said why.
        if (!FAlmacen.AgregaDatosCliente(ObtieneCliente()))
            return;
    }
    accept();
}
