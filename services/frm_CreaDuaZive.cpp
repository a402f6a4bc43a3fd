/*
 * Gathers the keys of a free-zone request and returns them as one TDuaZolIn. Changes in the fields
 * lead to ActualizaAceptar, which recomputes the accept button from the current contents; the
 * office and tax id handlers update their description labels first. The tax id handler also
 * depends on the last key pressed, which the event filter records before the field acts on it. The
 * search dialog feeds its result through that same handler, so typed and searched ids get the same
 * treatment.
 */
#include "frm_CreaDuaZive.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_BuscaImpoExpo.h"
#include "qbx_almacenclientes.h"
#include "qbx_botonesdialogo.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qbx::consultas {

bool HabilitaCreaDuaZive(int Usuario, const QString& DecDTI, int IndiceAduana, const QString& Manifiesto,
                         int LongitudManifiesto) {
    // An index of -1 (nothing selected) fails together with the blank row 0. The form passes the
    // manifest field's maximum, 17, as the length, so 16 characters are not enough there.
    return Usuario >= 1 && DecDTI.trimmed().size() >= 13 && IndiceAduana >= 1 &&
           Manifiesto.trimmed().size() >= LongitudManifiesto;
}

} // namespace qbx::consultas

namespace {

constexpr int kImagenBuscar = 22;
const QString kRtnNoExiste = QStringLiteral("RTN NO EXISTE EN CLIENTES");

} // namespace

TfrmCreaDuaZive::TfrmCreaDuaZive(QWidget* AOwner, TdmReferencias& ARef, IAlmacenClientes& AClientes,
                                 IReplicaTablas& AReplica)
    : QDialog(AOwner), FRef(ARef), FClientes(AClientes), FReplica(AReplica) {
    setWindowTitle(QStringLiteral("Genera DUA ZIVE"));
    auto* rejilla = new QGridLayout;
    int fila = 0;
    // The label goes to the current row, because fila is captured by reference. Each block must
    // therefore call this before the fila++ in the last widget of its row, or the label lands one
    // row too low.
    auto etiqueta = [&](const QString& titulo) {
        auto* e = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(e);
        rejilla->addWidget(e, fila, 0);
    };
    auto descripcion = [this](const char* nombre) {
        auto* d = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
        d->setObjectName(QLatin1String(nombre));
        d->setMinimumWidth(320);
        return d;
    };

    edUsuario = new TIntEdit(this);
    edUsuario->setMaxLength(6);
    edUsuario->setIntegerFormat(QStringLiteral("#######"));
    etiqueta(QStringLiteral("Usuario DUXEL:"));
    rejilla->addWidget(edUsuario, fila++, 1);

    edRTNExpImp = new QLineEdit(this);
    edRTNExpImp->setMaxLength(14);
    btnBuscaRtn = new QToolButton(this);
    btnBuscaRtn->setToolTip(QStringLiteral("Buscar RTN Exportador/Importador"));
    // The picture may be missing because there is no global module, the list is too short or the
    // pixmap is null. The icon test below covers the three cases, so the button shows "..." rather
    // than nothing.
    if (dmGlobales) {
        const QList<QPixmap>& imagenes = dmGlobales->ImageListSmallButons2();
        if (kImagenBuscar < imagenes.size())
            btnBuscaRtn->setIcon(imagenes.at(kImagenBuscar));
    }
    if (btnBuscaRtn->icon().isNull())
        btnBuscaRtn->setText(QStringLiteral("..."));
    lblDescNombreExpImp = descripcion("lblDescNombreExpImp");
    auto* filaRtn = new QHBoxLayout;
    filaRtn->addWidget(edRTNExpImp, 1);
    filaRtn->addWidget(btnBuscaRtn);
    etiqueta(QStringLiteral("RTN Impo/Expo"));
    rejilla->addLayout(filaRtn, fila, 1);
    rejilla->addWidget(lblDescNombreExpImp, fila++, 2);

    cbAduanaCierre = new TComboCodigos(this);
    cbAduanaCierre->setAnchosColumnas(60, 240);
    cbAduanaCierre->view()->setMinimumHeight(200);
    lblDescAduanaSalida = descripcion("lblDescAduanaSalida");
    etiqueta(QStringLiteral("Aduana Cierre/Salida"));
    rejilla->addWidget(cbAduanaCierre, fila, 1);
    rejilla->addWidget(lblDescAduanaSalida, fila++, 2);

    edDecDTI = new QLineEdit(this);
    edDecDTI->setMaxLength(17);
    edDecDTI->setValidator(qbx::dialogos::CreaValidadorMayusculas(edDecDTI));
    etiqueta(QStringLiteral("Declaración DTI"));
    rejilla->addWidget(edDecDTI, fila++, 1);

    edManifiesto = new QLineEdit(this);
    edManifiesto->setMaxLength(17);
    edManifiesto->setValidator(qbx::dialogos::CreaValidadorMayusculas(edManifiesto));
    etiqueta(QStringLiteral("Id Manifiesto"));
    rejilla->addWidget(edManifiesto, fila++, 1);
    rejilla->setColumnStretch(2, 1);

    const qbx::dialogos::TBotonesDialogo aceptarCancelar = qbx::dialogos::CreaBotonesAceptarCancelar(this);
    btnAceptar = aceptarCancelar.Aceptar;
    btnCancelar = aceptarCancelar.Cancelar;
    btnAceptar->setEnabled(false);
    btnCancelar->setAutoDefault(false);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(rejilla);
    capa->addStretch();
    capa->addWidget(aceptarCancelar.Caja);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(717, 191);

    // FormCreate
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    // The offices are loaded before the index signal is connected, so the filling does not run
    // cbAduanaCierreChange.
    if (cbAduanaCierre->isEnabled() && cbAduanaCierre->count() == 0)
        TdmReferencias::LlenaColumnCombo(FRef.ListaAduanas(), cbAduanaCierre, false);
    if (dmGlobales)
        edUsuario->setValue(dmGlobales->UserId);
    // This has to follow the creation of the fields: findChildren returns the widgets that exist
    // now, at any depth, and one added later would not report its keys.
    for (QWidget* hijo : findChildren<QWidget*>())
        hijo->installEventFilter(this);

    connect(cbAduanaCierre, &QComboBox::currentIndexChanged, this, &TfrmCreaDuaZive::cbAduanaCierreChange);
    connect(edRTNExpImp, &QLineEdit::textChanged, this, &TfrmCreaDuaZive::edRTNExpImpChange);
    for (QLineEdit* campo : {static_cast<QLineEdit*>(edUsuario), edDecDTI, edManifiesto})
        connect(campo, &QLineEdit::textChanged, this, &TfrmCreaDuaZive::ActualizaAceptar);
    connect(btnBuscaRtn, &QToolButton::clicked, this, &TfrmCreaDuaZive::btnBuscaRtnClick);
}

TDuaZolIn TfrmCreaDuaZive::DuaZolIn() const {
    TDuaZolIn dua;
    dua.idDeclarante = Usuario();
    dua.SetdecTransito(edDecDTI->text().trimmed());
    dua.SetrucImpoExpo(edRTNExpImp->text().trimmed());
    dua.SetnroManifiesto(edManifiesto->text().trimmed());
    dua.Setaduana(TdmReferencias::ObtieneTexto(cbAduanaCierre, false));
    dua.segmento = 0;
    return dua;
}

// The key is noted and then passed on. A filter runs before the widget handles the event, so when
// a key changes the tax id, edRTNExpImpChange already finds that key in FLastKey.
bool TfrmCreaDuaZive::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        FLastKey = static_cast<QKeyEvent*>(event)->key();
    return QDialog::eventFilter(watched, event);
}

void TfrmCreaDuaZive::cbAduanaCierreChange() {
    // Both -1 and the blank row 0 count as no office, as in HabilitaCreaDuaZive.
    if (cbAduanaCierre->currentIndex() < 1) {
        lblDescAduanaSalida->setText(qbx::dialogos::kNoDefinido.toString());
        lblDescAduanaSalida->setToolTip(QString());
    } else {
        const QString desc = TdmReferencias::ObtieneTexto2(cbAduanaCierre, true);
        lblDescAduanaSalida->setText(desc);
        lblDescAduanaSalida->setToolTip(desc);
    }
    ActualizaAceptar();
}

// Completes the tax id from the broker's clients while it is typed: the rest of the stored tax id
// is selected, so the next key either confirms it or replaces it.
void TfrmCreaDuaZive::edRTNExpImpChange() {
    const QString texto = edRTNExpImp->text();
    lblDescNombreExpImp->setToolTip(QString());
    // Fewer than 5 characters start no lookup. After Delete or Backspace the lookup is skipped
    // too, since completing again would put back at once the characters just removed. In these
    // cases the name is cleared, or shows the undefined text when the field is blank.
    if (texto.size() < 5 || FLastKey == Qt::Key_Delete || FLastKey == Qt::Key_Backspace) {
        lblDescNombreExpImp->setText(texto.trimmed().isEmpty() ? qbx::dialogos::kNoDefinido.toString() : QString());
    } else if (const std::optional<TDatosCliente> cliente = FClientes.BuscaDatosCliente(texto)) {
        {
            // Without the blocker, setText would emit textChanged and enter this method again with
            // the completed id. With 5 characters typed and a stored id of 14, the selection
            // starts at 5 and spans 9, so the next digit replaces those 9. This relies on the
            // stored id beginning with the typed text.
            const QSignalBlocker bloqueo(edRTNExpImp);
            edRTNExpImp->setText(cliente->RTN);
            edRTNExpImp->setSelection(texto.size(), cliente->RTN.size() - texto.size());
        }
        lblDescNombreExpImp->setText(cliente->Nombre);
        lblDescNombreExpImp->setToolTip(cliente->Nombre);
    } else {
        // Not finding a client is reported at the full 14 characters; a shorter id may still be in
        // the middle of being typed.
        lblDescNombreExpImp->setText(texto.size() == 14 ? kRtnNoExiste : QString());
    }
    ActualizaAceptar();
}

// The search starts from the id typed so far. The new text is set with signals blocked so that the
// handler runs once, at the end, after FLastKey has been cleared; with an earlier Backspace still
// recorded it would skip the lookup and leave the name empty. A cancelled search keeps the text
// and runs the handler as well.
void TfrmCreaDuaZive::btnBuscaRtnClick() {
    TfrmBuscaImpoExpo busqueda(this, FClientes, FRef, FReplica);
    busqueda.edRUC->setText(edRTNExpImp->text());
    if (busqueda.exec() == QDialog::Accepted) {
        const QSignalBlocker bloqueo(edRTNExpImp);
        edRTNExpImp->setText(busqueda.RUCSeleccionado());
        // The tax id now comes from the search, not from a deletion typed before it.
        FLastKey = 0;
    }
    edRTNExpImpChange();
}

// The tax id takes no part in the rule, so the button can be enabled with that field empty or
// holding an unknown client.
void TfrmCreaDuaZive::ActualizaAceptar() {
    btnAceptar->setEnabled(qbx::consultas::HabilitaCreaDuaZive(
        Usuario(), edDecDTI->text(), cbAduanaCierre->currentIndex(), edManifiesto->text(), edManifiesto->maxLength()));
}

// Text that cannot be read as a number counts as 0, which the rule refuses because it asks for 1
// or more.
int TfrmCreaDuaZive::Usuario() const {
    int usuario = 0;
    return edUsuario->LeeValor(usuario) ? usuario : 0;
}
