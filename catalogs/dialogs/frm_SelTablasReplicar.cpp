/*
 * Lets the user pick one entry of the replication list and, where the entry takes one, a filter
 * text. The position in the combo box is the key: tipoCambio looks the entry up by it and sets the
 * label, the filter box and the OK button, and filtroCambio then judges OK again at each change of
 * the text.
 */
#include "frm_SelTablasReplicar.h"

#include "qbx_botonesdialogo.h"
#include "qbx_dialogos.h"
#include "qbx_tablasref.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace qbx::referencias;

TfrmSelTablasReplicar::TfrmSelTablasReplicar(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Seleccione códigos a replicar"));
    auto* grupo = new QGroupBox(QStringLiteral("Cógidos disponibles"), this);
    cbTipoTablas = new QComboBox(grupo);
    cbTipoTablas->setMinimumWidth(300);
    cbTipoTablas->setMaxVisibleItems(20);
    // SeleccionReplica is asked by position, so the items must keep the order of this list.
    for (const TEntradaTabla& e : EntradasReplica())
        cbTipoTablas->addItem(e.Texto, e.Codigo);
    lblFiltro = new QLabel(grupo);
    edFiltro = new QLineEdit(grupo);
    edFiltro->setValidator(qbx::dialogos::CreaValidadorMayusculas(edFiltro));
    auto* filaFiltro = new QHBoxLayout;
    filaFiltro->addWidget(lblFiltro);
    filaFiltro->addWidget(edFiltro, 1);
    auto* capaGrupo = new QVBoxLayout(grupo);
    capaGrupo->addWidget(cbTipoTablas);
    capaGrupo->addLayout(filaFiltro);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    // Otherwise Cancel would become the default button, and take the Enter key, when it gets the
    // focus.
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(grupo);
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, true);

    connect(cbTipoTablas, &QComboBox::currentIndexChanged, this, &TfrmSelTablasReplicar::tipoCambio);
    connect(edFiltro, &QLineEdit::textChanged, this, &TfrmSelTablasReplicar::filtroCambio);
    cbTipoTablas->setCurrentIndex(0);
    // The first item added is already current, so setting index 0 emits no signal and the first
    // state is applied by hand.
    tipoCambio(0);
}

QString TfrmSelTablasReplicar::Filtro() const {
    return edFiltro->text();
}

void TfrmSelTablasReplicar::tipoCambio(int indice) {
    const TSeleccionReplica s = SeleccionReplica(indice);
    FListaTablas = s.ListaTablas;
    FNombreTablas = s.NombreTablas;
    FLongitudMinima = s.LongitudMinima;
    {
        // Clearing must not run filtroCambio; the OK button takes its state from AceptarHabilitado
        // below.
        const QSignalBlocker bloqueo(edFiltro);
        edFiltro->clear();
    }
    // A maximum of 0 means no limit; 32767 is the default length of a QLineEdit.
    edFiltro->setMaxLength(s.LongitudMaxima > 0 ? s.LongitudMaxima : 32767);
    lblFiltro->setText(s.Etiqueta);
    lblFiltro->setVisible(s.MuestraEtiqueta);
    edFiltro->setVisible(s.MuestraFiltro);
    btnAceptar->setEnabled(s.AceptarHabilitado);
    if (s.MuestraFiltro)
        edFiltro->setFocus();
}

void TfrmSelTablasReplicar::filtroCambio() {
    btnAceptar->setEnabled(FiltroAceptable(edFiltro->text(), FLongitudMinima));
}
