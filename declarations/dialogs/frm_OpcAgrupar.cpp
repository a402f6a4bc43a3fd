/*
 * Offers a column of check boxes for the attributes that items must share to be grouped and
 * returns the ticks as a set of options. The constructor gives each box its starting state, and no
 * handler reacts to a change. Opciones reads the boxes at the moment it is called, so the dialog
 * must still exist then.
 */
#include "frm_OpcAgrupar.h"

#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Boxes appear from top to bottom in the order of the calls, since each one is appended to the
// layout. The parent widget owns the box.
QCheckBox* casilla(QWidget* padre, QVBoxLayout* capa, const char* nombre, const QString& texto, bool marcada) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1StringView(nombre));
    c->setChecked(marcada);
    capa->addWidget(c);
    return c;
}

} // namespace

TfrmOpcAgrupar::TfrmOpcAgrupar(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmOpcAgrupar"));
    setWindowTitle(QStringLiteral("Opciones de agrupamiento"));
    auto* capa = new QVBoxLayout(this);
    chkPartida = casilla(this, capa, "chkPartida", QStringLiteral("Partida arancelaria"), true);
    chkPartida->setEnabled(false);
    chkPaisOrigen = casilla(this, capa, "chkPaisOrigen", QStringLiteral("País de origen"), true);
    chkVentaja = casilla(this, capa, "chkVentaja", QStringLiteral("Ventaja"), true);
    chkUnidadMedida = casilla(this, capa, "chkUnidadMedida", QStringLiteral("Unidad de medida"), false);
    chkGrupo = casilla(this, capa, "chkGrupo", QStringLiteral("Grupo"), false);
    chkDescripcion = casilla(this, capa, "chkDescripcion", QStringLiteral("Descripción"), false);
    chkPreciounitario = casilla(this, capa, "chkPreciounitario", QStringLiteral("Precio Unitario"), false);

    const qbx::dialogos::TBotonesDialogo botones = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = botones.Aceptar;
    btnCancelar = botones.Cancelar;
    capa->addWidget(botones.Caja);
    qbx::dialogos::AplicaAspecto(this, true);
}

// The tariff heading has no field here, as its box cannot be changed. Accepting the dialog
// untouched gives true for Ventaja and PaisOrigen and false for the other four.
qbx::declaraciones::TOpcionesAgrupar TfrmOpcAgrupar::Opciones() const {
    qbx::declaraciones::TOpcionesAgrupar o;
    o.Ventaja = chkVentaja->isChecked();
    o.PaisOrigen = chkPaisOrigen->isChecked();
    o.Unidad = chkUnidadMedida->isChecked();
    o.Grupo = chkGrupo->isChecked();
    o.Descripcion = chkDescripcion->isChecked();
    o.PrecioUnitario = chkPreciounitario->isChecked();
    return o;
}
