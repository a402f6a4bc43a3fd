/*
 * Builds a form of five mutually exclusive criteria plus a notes field and copies its state into a
 * plain search record. The constructor lays out the controls and fills FCriterios, the table that
 * ties each radio button to its controls. That table is used both ways: FocoCambia goes from a
 * focused control to its radio button, and RadioClick from a clicked radio button to the control
 * that gets the focus. Datos reads the widgets on demand and changes nothing, so it can be called
 * repeatedly.
 */
#include "frm_BuscaManifiesto.h"

#include "dm_Globales.h"
#include "qbx_botonesdialogo.h"
#include "qbx_controlesbusqueda.h"
#include "qbx_dialogos.h"
#include "qbx_fechamarcable.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The check box is fixed at construction: the start dates of creation and departure have none and
// so always count, while the other dates can be left out by unchecking them.
TFechaMarcable* creaFecha(const QString& nombre, bool conCasilla, QWidget* parent) {
    auto* f = new TFechaMarcable(conCasilla, parent);
    f->setObjectName(nombre);
    return f;
}

} // namespace

TfrmBuscaManifiesto::TfrmBuscaManifiesto(QWidget* AOwner, TdmGlobales& Globales) : QDialog(AOwner), G(Globales) {
    setObjectName(QStringLiteral("frmBuscaManifiesto"));
    setWindowTitle(QStringLiteral("Busca manifiesto"));
    auto* raiz = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout;
    // Next free grid row. It advances on the last widget of each row, so a criterion's title takes
    // one row across four columns and its fields the next: creation date uses rows 0 and 1,
    // departure date 2 and 3, the title criterion 4 to 6. Dropping or doubling an increment would
    // make the rows below overlap or shift.
    int fila = 0;
    const auto etiqueta = [this](const QString& texto) { return new QLabel(texto, this); };

    rbFechaAlta = new QRadioButton(QStringLiteral("Fecha de alta"), this);
    rbFechaAlta->setObjectName(QStringLiteral("rbFechaAlta"));
    dpFAInicio = creaFecha(QStringLiteral("dpFAInicio"), false, this);
    dpFAFin = creaFecha(QStringLiteral("dpFAFin"), true, this);
    rejilla->addWidget(rbFechaAlta, fila++, 0, 1, 4);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha de inicio")), fila, 0);
    rejilla->addWidget(dpFAInicio, fila, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha fin")), fila, 2);
    rejilla->addWidget(dpFAFin, fila++, 3);

    rbFechaSalida = new QRadioButton(QStringLiteral("Fecha de salida"), this);
    rbFechaSalida->setObjectName(QStringLiteral("rbFechaSalida"));
    dpFSInicio = creaFecha(QStringLiteral("dpFSInicio"), false, this);
    dpFSFin = creaFecha(QStringLiteral("dpFSFin"), true, this);
    rejilla->addWidget(rbFechaSalida, fila++, 0, 1, 4);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha de inicio")), fila, 0);
    rejilla->addWidget(dpFSInicio, fila, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha fin")), fila, 2);
    rejilla->addWidget(dpFSFin, fila++, 3);

    rbNrotitulo = new QRadioButton(QStringLiteral("Número de titulo"), this);
    rbNrotitulo->setObjectName(QStringLiteral("rbNrotitulo"));
    dpFTInicio = creaFecha(QStringLiteral("dpFTInicio"), true, this);
    dpFTFin = creaFecha(QStringLiteral("dpFTFin"), true, this);
    // Both title dates start unchecked, so a title search begins by number alone, and RadioClick
    // sends the focus to edNroTitulo until the start date is checked.
    dpFTInicio->setChecked(false);
    dpFTFin->setChecked(false);
    edNroTitulo = qbx::busqueda::CreaTexto(QStringLiteral("edNroTitulo"), 20, true, this);
    rejilla->addWidget(rbNrotitulo, fila++, 0, 1, 4);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha de inicio")), fila, 0);
    rejilla->addWidget(dpFTInicio, fila, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Fecha fin")), fila, 2);
    rejilla->addWidget(dpFTFin, fila++, 3);
    rejilla->addWidget(etiqueta(QStringLiteral("Número de titulo")), fila, 0);
    rejilla->addWidget(edNroTitulo, fila++, 1, 1, 3);

    rbNroregistro = new QRadioButton(QStringLiteral("Número de registro / transacción"), this);
    rbNroregistro->setObjectName(QStringLiteral("rbNroregistro"));
    edNroRegistro = qbx::busqueda::CreaTexto(QStringLiteral("edNroRegistro"), 20, true, this);
    edNroTrasnaccion = qbx::busqueda::CreaTexto(QStringLiteral("edNroTrasnaccion"), 18, true, this);
    rejilla->addWidget(rbNroregistro, fila++, 0, 1, 4);
    rejilla->addWidget(etiqueta(QStringLiteral("Número de registro")), fila, 0);
    rejilla->addWidget(edNroRegistro, fila, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Transacción")), fila, 2);
    rejilla->addWidget(edNroTrasnaccion, fila++, 3);

    rbNrosolicitud = new QRadioButton(QStringLiteral("Número de solicitud"), this);
    rbNrosolicitud->setObjectName(QStringLiteral("rbNrosolicitud"));
    edNroSolicitud = qbx::busqueda::CreaTexto(QStringLiteral("edNroSolicitud"), 20, true, this);
    rejilla->addWidget(rbNrosolicitud, fila++, 0, 1, 4);
    rejilla->addWidget(etiqueta(QStringLiteral("Número de solicitud")), fila, 0);
    rejilla->addWidget(edNroSolicitud, fila++, 1, 1, 3);

    // The notes field has no radio button and is left out of FCriterios, so typing in it leaves
    // the chosen criterion as it was.
    edNotas = qbx::busqueda::CreaTexto(QStringLiteral("edNotas"), 100, true, this);
    rejilla->addWidget(etiqueta(QStringLiteral("Notas")), fila, 0);
    rejilla->addWidget(edNotas, fila++, 1, 1, 3);
    raiz->addLayout(rejilla);

    auto* botones = new QHBoxLayout;
    // The link target is a placeholder: a QLabel does not open links by itself unless told to, it
    // emits linkActivated, which is connected below to ReiniciarClick.
    Reiniciar = new QLabel(QStringLiteral("<a href=\"#\">Reiniciar fechas</a>"), this);
    Reiniciar->setObjectName(QStringLiteral("Reiniciar"));
    botones->addWidget(Reiniciar);
    botones->addStretch();
    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    BitBtn1 = aceptarCancelar.Cancelar;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botones->addWidget(aceptarCancelar.Caja);
    raiz->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);

    // The radio buttons share the dialog as parent, so Qt keeps them exclusive; checking one here
    // means a criterion is chosen from the start.
    rbFechaAlta->setChecked(true);
    // Each list must hold at least one control, because RadioClick takes the first one, and a
    // control belongs in one list only, because FocoCambia stops at the first match.
    FCriterios = {{rbFechaAlta, {dpFAInicio, dpFAFin}},
                  {rbFechaSalida, {dpFSInicio, dpFSFin}},
                  {rbNrotitulo, {dpFTInicio, dpFTFin, edNroTitulo}},
                  {rbNroregistro, {edNroRegistro, edNroTrasnaccion}},
                  {rbNrosolicitud, {edNroSolicitud}}};
    // The signal is clicked and not toggled: setChecked does not emit clicked, so when FocoCambia
    // checks a button the focus stays in the control the clerk entered instead of jumping to the
    // first of the group. The lambda keeps its own copy of the pointer, since the loop's binding
    // is gone when the click comes.
    for (const auto& [radio, controles] : FCriterios)
        connect(radio, &QRadioButton::clicked, this, [this, r = radio] { RadioClick(r); });
    // focusChanged reports every focus move in the application, so FocoCambia has to filter out
    // other windows. Passing this as context ends the connection when the dialog is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { FocoCambia(ahora); });
    connect(Reiniciar, &QLabel::linkActivated, this, [this] { ReiniciarClick(); });
}

TfrmBuscaManifiesto::~TfrmBuscaManifiesto() = default;

// Each time the dialog is shown the focus goes to a button outside every criterion, so opening it
// does not change the criterion kept from the previous search.
void TfrmBuscaManifiesto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btnAceptar->setFocus(Qt::OtherFocusReason);
}

// Entering a criterion's control makes it the criterion.
void TfrmBuscaManifiesto::FocoCambia(QWidget* ahora) {
    // The new focus widget is null when the application loses the focus, and it may belong to
    // another window; neither case may touch the criterion.
    if (!ahora || !isAncestorOf(ahora))
        return;
    for (const auto& [radio, controles] : FCriterios) {
        for (QWidget* c : controles) {
            // The second test covers composite controls: when the focus lands on a child widget
            // inside a date control, the reported widget is that child and not the control listed
            // in FCriterios.
            if (c == ahora || c->isAncestorOf(ahora)) {
                radio->setChecked(true);
                return;
            }
        }
    }
}

// Moves the focus to where the clerk will type next. The focus change then runs FocoCambia, which
// finds the same radio button already checked, so the two methods do not chase each other.
void TfrmBuscaManifiesto::RadioClick(QRadioButton* radio) {
    QWidget* destino = nullptr;
    // The title criterion is the exception to taking the first control: its start date is listed
    // first but gets the focus only while it is checked, otherwise the number field does.
    if (radio == rbNrotitulo)
        destino = dpFTInicio->Checked() ? static_cast<QWidget*>(dpFTInicio) : edNroTitulo;
    else {
        for (const auto& [r, controles] : FCriterios) {
            if (r == radio)
                destino = controles.first();
        }
    }
    if (destino)
        destino->setFocus(Qt::OtherFocusReason);
}

// Touches only the creation dates; the departure and title dates keep their values. With RangoDias
// at 30 and today 31 March, the range becomes 1 March to 31 March.
void TfrmBuscaManifiesto::ReiniciarClick() {
    const QDate hoy = QDate::currentDate();
    // The minus sign turns the number of days into a step back from today.
    dpFAInicio->setDate(hoy.addDays(-G.RangoDias()));
    dpFAFin->setDate(hoy);
}

// Copies the fields of all criteria, not just the chosen one, so the reader must go by criterio to
// know which of them count.
qbx::busquedas::DatosBusquedaMan TfrmBuscaManifiesto::Datos() const {
    using qbx::busquedas::CriterioMan;
    qbx::busquedas::DatosBusquedaMan d;
    // Creation date is the fallback of the chain, so criterio is set whatever the radio buttons
    // say.
    if (rbFechaSalida->isChecked())
        d.criterio = CriterioMan::FechaSalida;
    else if (rbNrotitulo->isChecked())
        d.criterio = CriterioMan::Titulo;
    else if (rbNroregistro->isChecked())
        d.criterio = CriterioMan::Registro;
    else if (rbNrosolicitud->isChecked())
        d.criterio = CriterioMan::Solicitud;
    else
        d.criterio = CriterioMan::FechaAlta;
    d.notas = edNotas->text();
    d.faInicio = dpFAInicio->date();
    d.faFin = dpFAFin->date();
    // A date control still yields a date while unchecked, so the flag travels beside it and
    // decides whether the date applies. Creation and departure carry a flag for the end date only,
    // the title criterion one for each date.
    d.faFinMarcada = dpFAFin->Checked();
    d.fsInicio = dpFSInicio->date();
    d.fsFin = dpFSFin->date();
    d.fsFinMarcada = dpFSFin->Checked();
    d.ftInicio = dpFTInicio->date();
    d.ftFin = dpFTFin->date();
    d.ftInicioMarcada = dpFTInicio->Checked();
    d.ftFinMarcada = dpFTFin->Checked();
    // The numbers go out as the text typed, with no trimming or conversion here.
    d.titulo = edNroTitulo->text();
    d.registro = edNroRegistro->text();
    d.transaccion = edNroTrasnaccion->text();
    d.solicitud = edNroSolicitud->text();
    return d;
}
