// TfrmDeclaracion: changes applied to all selected items at once, and the commands that act on
// the items as a whole (local tariff, treaties, copy to transport means, plate data).

#include "frm_Declaracion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_DatoComp.h"
#include "frm_DatosEtiqueta.h"
#include "frm_Documento.h"
#include "frm_EzInput.h"
#include "frm_EzInputStr2.h"
#include "frm_ItemsTratados.h"
#include "frm_Ventaja.h"
#include "qbx_combocodigos.h"
#include "qbx_consultascaratula.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_operacionesitems.h"
#include "qbx_replicatablas.h"
#include "qbx_trim.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

using qbx::declaraciones::TCampoNumeroItem;
using qbx::declaraciones::TCampoTextoItem;

namespace {

// Class name given to QBX_TRACE by the handlers below. It sits in the unnamed namespace, so
// another source file of the same form can define its own constant without a clash at link time.
const char* const kClaseOperaciones = "TfrmDeclaracion";

// Adds one entry at the end of the menu, so the order of the calls is the order the user sees. The
// menu owns the action. The object name is read as Latin-1 and must stay plain ASCII, and it gives
// code that searches by object name something to find.
QAction* entradaOperaciones(QMenu* menu, const char* nombre, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nombre));
    return a;
}

// The question every one-value entry of "Asignar" asks.
QString preguntaAsignar(const QString& texto, const QString& etiqueta) {
    // With texto "12" and etiqueta "Peso bruto" the result is: ¿Está seguro(a) de asignar '12' a
    // Peso bruto de los ítems seleccionados? The quotes make an empty value visible as ''.
    return QStringLiteral("¿Está seguro(a) de asignar '") + texto + QStringLiteral("' a ") + etiqueta +
           QStringLiteral(" de los ítems seleccionados?");
}

// What a download that could not run says, in the form's error box.
void muestraFallo(const std::exception& e, QWidget* owner) {
    // The cast on a pointer gives null when the exception is not a qbx::Error. In that case the
    // text comes from what(), read as UTF-8, so a plain standard exception still reaches the user
    // with its own message.
    const auto* error = dynamic_cast<const qbx::Error*>(&e);
    qbx::MuestraError(error ? error->message() : QString::fromUtf8(e.what()), qbx::kTituloError.toString(), owner);
}

} // namespace

// Builds the entries in display order and keeps each action in a field of the form. Most entries
// lead to a handler that asks, confirms and then goes through CambiaItemsSeleccionados. The
// chkVerificarTratados box must already exist when this runs, because its signal is connected at
// the end.
void TfrmDeclaracion::CreaMenuOperaciones(QMenu* AOpciones) {
    mnuAgregarOpc = AOpciones->addMenu(QStringLiteral("Agregar"));
    mnuAgregarOpc->setObjectName(QStringLiteral("mnuAgregarOpc"));
    AgregarVentaja1 = entradaOperaciones(mnuAgregarOpc, "AgregarVentaja1", QStringLiteral("Ventaja"));
    AgregarDocumento1 = entradaOperaciones(mnuAgregarOpc, "AgregarDocumento1", QStringLiteral("Documento"));
    AgregarDatoComplementario1 =
        entradaOperaciones(mnuAgregarOpc, "AgregarDatoComplementario1", QStringLiteral("Dato Complementario"));
    AgregarDatoAdicional1 =
        entradaOperaciones(mnuAgregarOpc, "AgregarDatoAdicional1", QStringLiteral("Dato Adicional"));
    AgregarEtiqueta1 = entradaOperaciones(mnuAgregarOpc, "AgregarEtiqueta1", QStringLiteral("Etiqueta"));
    connect(AgregarVentaja1, &QAction::triggered, this, &TfrmDeclaracion::AgregaVentajaMenu);
    connect(AgregarDocumento1, &QAction::triggered, this, &TfrmDeclaracion::AgregaDocumentoMenu);
    connect(AgregarDatoComplementario1, &QAction::triggered, this, &TfrmDeclaracion::AgregaDatoCompMenu);
    connect(AgregarDatoAdicional1, &QAction::triggered, this, &TfrmDeclaracion::AgregaDatoAdicionalMenu);
    connect(AgregarEtiqueta1, &QAction::triggered, this, &TfrmDeclaracion::AgregaEtiquetaMenu);

    mnuEliminarOpc = AOpciones->addMenu(QStringLiteral("Eliminar"));
    mnuEliminarOpc->setObjectName(QStringLiteral("mnuEliminarOpc"));
    EliminarVentaja1 = entradaOperaciones(mnuEliminarOpc, "EliminarVentaja1", QStringLiteral("Ventaja"));
    EliminarDocumento1 = entradaOperaciones(mnuEliminarOpc, "EliminarDocumento1", QStringLiteral("Documento"));
    EliminarDatoComplementario1 =
        entradaOperaciones(mnuEliminarOpc, "EliminarDatoComplementario1", QStringLiteral("Dato Complementario"));
    EliminarDatoAdicional1 =
        entradaOperaciones(mnuEliminarOpc, "EliminarDatoAdicional1", QStringLiteral("Dato Adicional"));
    EliminarEtiqueta1 = entradaOperaciones(mnuEliminarOpc, "EliminarEtiqueta1", QStringLiteral("Etiqueta"));
    connect(EliminarVentaja1, &QAction::triggered, this, &TfrmDeclaracion::EliminaVentajaMenu);
    connect(EliminarDocumento1, &QAction::triggered, this, &TfrmDeclaracion::EliminaDocumentoMenu);
    connect(EliminarDatoComplementario1, &QAction::triggered, this, &TfrmDeclaracion::EliminaDatoCompMenu);
    connect(EliminarDatoAdicional1, &QAction::triggered, this, &TfrmDeclaracion::EliminaDatoAdicionalMenu);
    connect(EliminarEtiqueta1, &QAction::triggered, this, &TfrmDeclaracion::EliminaEtiquetaMenu);

    mnuAsignar = AOpciones->addMenu(QStringLiteral("Asignar"));
    mnuAsignar->setObjectName(QStringLiteral("mnuAsignar"));
    // One row per "Asignar" entry that takes a short text. The loop below makes the action and its
    // connection from the row, so a new field of this kind needs a row here, an action field in
    // the form and a TCampoTextoItem value.
    struct EntradaTexto {
        // Address of the form's field, not the action itself: the actions do not exist yet when
        // the table is filled, and the loop stores each one through this pointer.
        QAction** accion;
        const char* nombre;
        const char16_t* texto;
        TCampoTextoItem campo;
        const char16_t* caption;
        const char16_t* etiqueta;
        int longitud;
        // Pointer to the combo field whose current code is offered as the starting text, or null
        // when the dialog should open empty. Only the origin and proc./destino countries have one.
        TComboCodigos* TfrmDeclaracion::*propuesto;
    };
    // longitud is the most characters the user may type: 2 for countries, state and unit, 17 for
    // the declaration to cancel, 10 for Grupo.
    const EntradaTexto textos[] = {
        {&PaisOrigen1, "PaisOrigen1", u"País de origen", TCampoTextoItem::paisOrigen,
         u"Digite país de origen a asignar", u"País de origen", 2, &TfrmDeclaracion::cbPaisOrigen},
        {&PaisProcDestino1, "PaisProcDestino1", u"País proc./destino ", TCampoTextoItem::paisProcDestino,
         u"Digite país proc./destino a asignar", u"País proc./destino", 2, &TfrmDeclaracion::cbPaisDestino},
        {&PaisAdquisicion1, "PaisAdquisicion1", u"País de adquisición", TCampoTextoItem::paisAdquisicion,
         u"Asignar país de adquisición", u"País de adquisición", 2, nullptr},
        {&EstadoMercancia1, "EstadoMercancia1", u"Estado mercancía", TCampoTextoItem::estadoMercancia,
         u"Asignar estado mercancía", u"Estado mercancía", 2, nullptr},
        {&DecACancelar1, "DecACancelar1", u"Id. declaración a cancelar", TCampoTextoItem::decACancelar,
         u"Asignar Id. declaración a cancelar", u"Id. declaración a cancelar", 17, nullptr},
        {&UnidadComercial1, "UnidadComercial1", u"Unidad comercial", TCampoTextoItem::uniComercial,
         u"Digite unidad comercial a asignar", u"Unidad comercial", 2, nullptr},
        {&Grupo1, "Grupo1", u"Grupo", TCampoTextoItem::Grupo, u"Asignar Grupo", u"Grupo", 10, nullptr},
    };
    // The order of the rows is the order of the entries in the menu.
    for (const EntradaTexto& e : textos) {
        *e.accion = entradaOperaciones(mnuAsignar, e.nombre, QString::fromUtf16(e.texto));
        // The row is captured by value, since the table is local and is gone by the time the user
        // clicks. The strings it points to are literals and outlive it. The combo is read inside
        // the lambda, so the proposed code is the one selected at the moment of the click, not
        // when the menu was built.
        connect(*e.accion, &QAction::triggered, this, [this, e] {
            const QString propuesto = e.propuesto ? CodigoCombo(this->*e.propuesto) : QString();
            AsignaTextoMenu(int(e.campo), QString::fromUtf16(e.caption), QString::fromUtf16(e.etiqueta), e.longitud,
                            propuesto);
        });
    }

    PaisOrigenAProcDestino1 =
        entradaOperaciones(mnuAsignar, "PaisOrigenAProcDestino1", QStringLiteral("País de origen a proc./destino"));
    PaisOrigenAAdquisicion1 =
        entradaOperaciones(mnuAsignar, "PaisOrigenAAdquisicion1", QStringLiteral("País de origen a adquisición"));
    // Both tuples must have the same type for the braces to form a list, which is why they carry
    // the action, the target field and the end of the question in the same order. The origin
    // country is the source in both; only the target changes.
    for (auto [accion, campo, destino] :
         {std::tuple{PaisOrigenAProcDestino1, TCampoTextoItem::paisProcDestino, QStringLiteral("proc./destino")},
          std::tuple{PaisOrigenAAdquisicion1, TCampoTextoItem::paisAdquisicion, QStringLiteral("adquisición")}}) {
        // campo and destino are copied into the lambda because the tuple lives only for one turn
        // of the loop.
        connect(accion, &QAction::triggered, this, [this, campo, destino] {
            if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de asignar País de origen a País de ") + destino +
                                   QLatin1Char('?'),
                               qbx::kTituloConfirmar.toString(), this))
                return;
            // No single value is asked for here: PaisOrigenAItems gets the items themselves and
            // the target field, so each item can supply its own origin country.
            CambiaItemsSeleccionados([campo](QList<TItemDec>& items, const QList<int>& filas) {
                qbx::declaraciones::PaisOrigenAItems(items, filas, campo);
            });
        });
    }

    Comentario1 = entradaOperaciones(mnuAsignar, "Comentario1", QStringLiteral("Comentario"));
    Descripcion1 = entradaOperaciones(mnuAsignar, "Descripcion1", QStringLiteral("Descripción"));
    // These two fields hold long text, so they use the memo dialog of AsignaMemoMenu instead of a
    // row in the table above, which opens a one-line input with a length limit.
    connect(Comentario1, &QAction::triggered, this, [this] {
        AsignaMemoMenu(int(TCampoTextoItem::comentario), QStringLiteral("Asignar comentario"),
                       QStringLiteral("Comentario"));
    });
    connect(Descripcion1, &QAction::triggered, this, [this] {
        AsignaMemoMenu(int(TCampoTextoItem::descripcion), QStringLiteral("Asignar descripción"),
                       QStringLiteral("Descripción"));
    });

    mnuPeso = mnuAsignar->addMenu(QStringLiteral("Peso"));
    mnuPeso->setObjectName(QStringLiteral("mnuPeso"));
    PesoBruto1 = entradaOperaciones(mnuPeso, "PesoBruto1", QStringLiteral("Bruto"));
    PesoNeto1 = entradaOperaciones(mnuPeso, "PesoNeto1", QStringLiteral("Neto"));
    CantidadComercial1 = entradaOperaciones(mnuAsignar, "CantidadComercial1", QStringLiteral("Cantidad comercial"));
    CantidadEstadistica1 =
        entradaOperaciones(mnuAsignar, "CantidadEstadistica1", QStringLiteral("Cantidad estadistica"));
    CantidadBultos1 = entradaOperaciones(mnuAsignar, "CantidadBultos1", QStringLiteral("Cantidad de bultos"));
    // Here accion is a plain pointer because the five actions are created before the table. That
    // order matters: a row filled before its action exists would copy an unset pointer and the
    // connection would be made on it.
    struct EntradaNumero {
        QAction* accion;
        TCampoNumeroItem campo;
        QString caption;
        QString etiqueta;
    };
    const EntradaNumero numeros[] = {
        {PesoBruto1, TCampoNumeroItem::pesoBruto, QStringLiteral("Digite el peso a asignar"),
         QStringLiteral("Peso bruto")},
        {PesoNeto1, TCampoNumeroItem::pesoNeto, QStringLiteral("Digite el peso a asignar"),
         QStringLiteral("Peso neto")},
        {CantidadComercial1, TCampoNumeroItem::cantComercial, QStringLiteral("Digite la cantidad comercial a asignar"),
         QStringLiteral("Cantidad com.")},
        {CantidadEstadistica1, TCampoNumeroItem::cantEstadistica,
         QStringLiteral("Digite la cantidad  estadistica a asignar"), QStringLiteral("Cantidad estad.")},
        {CantidadBultos1, TCampoNumeroItem::cantBultos, QStringLiteral("Digite la cantidad de bultos a asignar"),
         QStringLiteral("Cantidad bultos")},
    };
    for (const EntradaNumero& e : numeros) {
        // The enum travels as int, since AsignaNumeroMenu takes an int and casts it back to
        // TCampoNumeroItem. The row is copied into the lambda because the table is local.
        connect(e.accion, &QAction::triggered, this,
                [this, e] { AsignaNumeroMenu(int(e.campo), e.caption, e.etiqueta); });
    }

    PesoBrutoACantComercial1 =
        entradaOperaciones(mnuAsignar, "PesoBrutoACantComercial1", QStringLiteral("Peso bruto a cantidad comercial"));
    PesoBrutoACantEstadistica1 = entradaOperaciones(mnuAsignar, "PesoBrutoACantEstadistica1",
                                                    QStringLiteral("Peso bruto a cantidad estadística"));
    for (auto [accion, campo, pregunta] :
         {std::tuple{PesoBrutoACantComercial1, TCampoNumeroItem::cantComercial,
                     QStringLiteral("¿Está seguro(a) de asignar el valor del peso bruto a las cantidades comercial "
                                    "de los ítems seleccionados?")},
          std::tuple{PesoBrutoACantEstadistica1, TCampoNumeroItem::cantEstadistica,
                     QStringLiteral("¿Está seguro(a) de asignar el valor del peso bruto a cantidad estadística de "
                                    "los ítems seleccionados?")}}) {
        // The whole question is kept in the tuple, not put together from a label, because the two
        // texts are worded differently.
        connect(accion, &QAction::triggered, this, [this, campo, pregunta] {
            if (!qbx::Confirma(pregunta, qbx::kTituloConfirmar.toString(), this))
                return;
            CambiaItemsSeleccionados([campo](QList<TItemDec>& items, const QList<int>& filas) {
                qbx::declaraciones::PesoBrutoACantidadItems(items, filas, campo);
            });
            // Runs after the changed items are back in their rows. The entries that change
            // quantities or the statistical unit call it, while the text entries of the table do
            // not.
            ActualizaDatosItems();
        });
    }

    UnidadEstadisticaArancel1 =
        entradaOperaciones(mnuAsignar, "UnidadEstadisticaArancel1", QStringLiteral("Unidad estadística según arancel"));
    connect(UnidadEstadisticaArancel1, &QAction::triggered, this, [this] {
        if (!qbx::Confirma(
                QStringLiteral(
                    "¿Está seguro(a) de asignar la unidad estadistica del arancel a los ítems seleccionados?"),
                qbx::kTituloConfirmar.toString(), this))
            return;
        CambiaItemsSeleccionados([this](QList<TItemDec>& items, const QList<int>& filas) {
            // The lookup is handed over as a callback: AsignaUnidadEstadisticaItems works on the
            // items, and M.Ref gives the unit that belongs to a posicion.
            qbx::declaraciones::AsignaUnidadEstadisticaItems(
                items, filas, [this](const QString& posicion) { return M.Ref.ObtieneUnidadEstadistica(posicion); });
        });
        ActualizaDatosItems();
    });

    AgregarTextoDescripcion1 =
        entradaOperaciones(mnuAsignar, "AgregarTextoDescripcion1", QStringLiteral("Agregar texto a descripción"));
    connect(AgregarTextoDescripcion1, &QAction::triggered, this, &TfrmDeclaracion::AgregaTextoDescripcionMenu);

    CaracterizarVehiculos1 = entradaOperaciones(mnuAsignar, "CaracterizarVehiculos1",
                                                QStringLiteral("Caracterizar descricpión de vehiculos"));
    connect(CaracterizarVehiculos1, &QAction::triggered, this, [this] {
        if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de agregar datos complementarios a descripción de los "
                                          "ítems seleccionados?"),
                           qbx::kTituloConfirmar.toString(), this))
            return;
        // The function is passed by name, without a lambda, because it already takes the list of
        // items and the list of positions that CambiaItemsSeleccionados supplies.
        CambiaItemsSeleccionados(qbx::declaraciones::CaracterizaDescripcionVehiculos);
    });

    CuotaArancelaria1 = entradaOperaciones(mnuAsignar, "CuotaArancelaria1", QStringLiteral("Cuota arancelaria"));
    connect(CuotaArancelaria1, &QAction::triggered, this, &TfrmDeclaracion::CuotaArancelariaMenu);

    CopiarItemMedios1 =
        entradaOperaciones(AOpciones, "CopiarItemMedios1", QStringLiteral("Copiar ítem a medios de transporte"));
    ActualizarArancelLocal1 =
        entradaOperaciones(AOpciones, "ActualizarArancelLocal1", QStringLiteral("Actualizar arancel local"));
    VerificarTratados1 = entradaOperaciones(AOpciones, "VerificarTratados1", QStringLiteral("Verificar tratados"));
    connect(CopiarItemMedios1, &QAction::triggered, this, &TfrmDeclaracion::CopiarItemMedios1Click);
    // The lambda drops the checked flag that triggered carries. Connected directly, that flag
    // would arrive as ADesdeLiquidacion. The fixed false means the user is asked first and the
    // focus returns to the items.
    connect(ActualizarArancelLocal1, &QAction::triggered, this, [this] { ActualizaArancelLocal(false); });
    connect(VerificarTratados1, &QAction::triggered, this, &TfrmDeclaracion::VerificarTratados1Click);
    // Uses clicked, which follows the user's own action; a setChecked call from code does not emit
    // it and so does not reach the handler.
    connect(chkVerificarTratados, &QCheckBox::clicked, this, &TfrmDeclaracion::chkVerificarTratadosClick);
    // The transport-means menu is built after this one; its plate entry is wired where it is made.
}

// ---- common frame ----

template <typename F> void TfrmDeclaracion::CambiaItemsSeleccionados(F ACambio) {
    // Common path of the bulk changes: copies the selected items out of the model, lets ACambio
    // edit the copies, writes them back row by row and marks the declaration as modified. ACambio
    // may be a lambda or a plain function. It runs before this method returns, so lambdas may
    // capture the caller's locals by reference.
    const QList<int> filas = FilasSeleccionadas(lvItems);
    QList<TItemDec> items;
    items.reserve(filas.size());
    QList<int> posiciones;
    posiciones.reserve(filas.size());
    // Only the selected items are copied, so positions count from 0 within the copy. With rows 2,
    // 5 and 9 selected, items holds three entries and posiciones is 0, 1, 2. ACambio must use
    // these positions, never the rows of the view.
    for (int f : filas) {
        posiciones.append(int(items.size()));
        items.append(FModeloItems->Registro(f));
    }
    // DATDECL marks the items' side of the declaration as needing to be saved; changes to the
    // transport means insert DATDECMT instead.
    FSaveOptions.insert(TSaveOptions::DATDECL);
    {
        lvItems->setUpdatesEnabled(false);
        // Painting is held back while the rows are rewritten. The guard turns it on again when the
        // inner block ends, also if ACambio throws; without it an exception would leave the list
        // frozen.
        const auto pinta = qScopeGuard([this] { lvItems->setUpdatesEnabled(true); });
        ACambio(items, posiciones);
        // The k-th copy goes back to the k-th selected row, so with rows 2, 5 and 9 the item at 1
        // returns to row 5. This holds only if ACambio neither reorders the list nor changes its
        // size. The copies are moved out, as nothing reads them afterwards.
        for (int k = 0; k < filas.size(); ++k)
            ActualizaFilaItem(filas.at(k), std::move(items[k]));
    }
    SetSaved(false);
    lvItems->setFocus();
}

// Used by the "Agregar" and "Eliminar" handlers, which give each question its own title; the
// "Asignar" ones use qbx::Confirma with the common title. Only an explicit Yes counts as consent.
bool TfrmDeclaracion::ConfirmaOperacion(const QString& ATexto, const QString& ATitulo) {
    return qbx::Pregunta(ATexto, ATitulo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information, this) ==
           QMessageBox::Yes;
}

// ---- "Agregar" ----

void TfrmDeclaracion::AgregaVentajaMenu() {
    // The handlers of "Agregar" and "Eliminar" share this order: dialog, reading of its values,
    // question, change. Leaving at the dialog or at the question returns before
    // CambiaItemsSeleccionados, so neither the items nor the saved state are touched.
    QBX_TRACE(kClaseOperaciones, "AgregaVentajaMenu");
    TfrmVentaja dialogo(this, 1);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString codigo = dialogo.CodigoVentaja();
    if (!ConfirmaOperacion(QStringLiteral("Está seguro(a) de agregar esta ventaja ") + codigo,
                           QStringLiteral("Confirme agregar ventaja a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&codigo](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AgregaVentajaItems(items, filas, codigo);
    });
}

void TfrmDeclaracion::AgregaDocumentoMenu() {
    QBX_TRACE(kClaseOperaciones, "AgregaDocumentoMenu");
    TfrmDocumento dialogo(this, M.Ref);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Taken once and used for both the question and the change, so what the user confirms is what
    // is added. The reference is trimmed only for display; the document itself is passed on as the
    // dialog gave it.
    const TDocumento documento = dialogo.ObtieneTDocumento();
    if (!ConfirmaOperacion(QStringLiteral("Está seguro(a) de agregar documento ") + documento.codDocumento +
                               QStringLiteral(" (") + qbx::trimBlanks(documento.referencia) + QLatin1Char(')'),
                           QStringLiteral("Confirme agregar documento a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&documento](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AgregaDocumentoItems(items, filas, documento);
    });
}

void TfrmDeclaracion::AgregaDatoCompMenu() {
    QBX_TRACE(kClaseOperaciones, "AgregaDatoCompMenu");
    TfrmDatoComp dialogo(this, false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // As with documents, the value is trimmed for the question only, and the data item goes to
    // AgregaDatoCompItems unchanged.
    const TInfoComp dato = dialogo.ObtieneTInfoComp();
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de agregar dato complementario ") + dato.codDatoComp +
                               QStringLiteral(" (") + qbx::trimBlanks(dato.valor) + QStringLiteral(")?"),
                           QStringLiteral("Confirme agregar dato complementario a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&dato](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AgregaDatoCompItems(items, filas, dato);
    });
}

void TfrmDeclaracion::AgregaDatoAdicionalMenu() {
    QBX_TRACE(kClaseOperaciones, "AgregaDatoAdicionalMenu");
    TfrmEzInputStr2 dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Digite campo y valor a agregar/modificar"));
    dialogo.lblValueName->setText(QStringLiteral("Campo/Valor"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Name and value are shown in the question as typed and are trimmed when applied.
    // EliminaDatoAdicionalMenu trims the name too, so blanks typed around it in one of the two
    // dialogs do not make the names differ.
    const QString nombre = dialogo.edStr1->text();
    const QString valor = dialogo.edStr2->text();
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de agregar/modificar este dato adicional ") + nombre +
                               QStringLiteral(" = ") + valor + QLatin1Char('?'),
                           QStringLiteral("Confirme agregar/modificar dato adicional a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaDatoAdicionalItems(items, filas, qbx::trimBlanks(nombre), qbx::trimBlanks(valor));
    });
}

void TfrmDeclaracion::AgregaEtiquetaMenu() {
    QBX_TRACE(kClaseOperaciones, "AgregaEtiquetaMenu");
    TfrmDatosEtiqueta dialogo(this, M.Ref);
    dialogo.setWindowTitle(QStringLiteral("Agregar/modificar Etiqueta"));
    // Accept is available from the start here, so the dialog can be closed with no label chosen;
    // the check for an empty etiqueta after exec covers that case.
    dialogo.btnAceptar->setEnabled(true);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString documento = dialogo.cbCodDocumento->CodigoSeleccionado();
    const int fila = dialogo.cbEtiquetas->currentIndex();
    // currentIndex is -1 when nothing is selected. That case becomes an empty code instead of
    // asking the combo for row -1, and the empty code then ends the handler.
    const QString etiqueta = fila < 0 ? QString() : dialogo.cbEtiquetas->Codigo(fila);
    const QString valor = dialogo.ObtieneValorEtiqueta();
    // Without a label kind there is no name to write: a line "=value" would only spoil the labels.
    if (etiqueta.isEmpty())
        return;
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de agregar/modificar etiqueta ") + documento +
                               QStringLiteral(" - ") + dialogo.ObtieneDescEtiqueta() + QStringLiteral(" - ") + valor +
                               QLatin1Char('?'),
                           QStringLiteral("Confirme agregar/modificar etiqueta a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaEtiquetaDocumentos(items, filas, documento, etiqueta, valor);
    });
}

// ---- "Eliminar" ----

void TfrmDeclaracion::EliminaVentajaMenu() {
    QBX_TRACE(kClaseOperaciones, "EliminaVentajaMenu");
    TfrmVentaja dialogo(this, 1);
    // The same dialog serves to add and to remove; the new caption is what tells the user that the
    // choice will be deleted.
    dialogo.setWindowTitle(QStringLiteral("Seleccione ventaja a eliminar"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString codigo = dialogo.CodigoVentaja();
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de eliminar la ventaja ") + codigo + QLatin1Char('?'),
                           QStringLiteral("Confirme eliminar ventaja a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&codigo](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::EliminaVentajas(items, filas, codigo);
    });
}

void TfrmDeclaracion::EliminaDocumentoMenu() {
    QBX_TRACE(kClaseOperaciones, "EliminaDocumentoMenu");
    TfrmDocumento dialogo(this, M.Ref);
    // The list type is written out because the widgets are of different classes, and the compiler
    // could not deduce one common type from the braces.
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialogo.cbPresencia, dialogo.edReferencia, dialogo.lblReferenciaNueva,
                                         dialogo.edReferenciaNueva, dialogo.btnAsociarImg, dialogo.btnEtiquetas})
        w->setEnabled(false);
    // Only the code is asked for here: the dialog's own rule would wait for a reference that cannot
    // be typed. This runs after the dialog's handler of the code.
    connect(dialogo.cbCodDocumento, &QComboBox::currentIndexChanged, &dialogo,
            [&dialogo](int fila) { dialogo.btnAceptar->setEnabled(fila > 0); });
    // The dialog names itself when shown; the caption goes on afterwards.
    QTimer::singleShot(0, &dialogo,
                       [&dialogo] { dialogo.setWindowTitle(QStringLiteral("Seleccione documento a eliminar")); });
    // The zero timer set above fires inside exec, once the event loop is running and the dialog
    // has been shown, so its caption is the last one set. Accept is enabled only from row 1 on:
    // row 0 and "no selection" (-1) do not count as a choice.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The trimmed code is used for both the question and the removal. The reference takes no part:
    // its fields are disabled and only the code is passed to EliminaDocumentos.
    const QString codigo = dialogo.cbCodDocumento->CodigoSeleccionado().trimmed();
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de eliminar el documento ") + codigo + QLatin1Char('?'),
                           QStringLiteral("Confirme eliminar documento a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&codigo](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::EliminaDocumentos(items, filas, codigo);
    });
}

void TfrmDeclaracion::EliminaDatoCompMenu() {
    QBX_TRACE(kClaseOperaciones, "EliminaDatoCompMenu");
    TfrmDatoComp dialogo(this, false);
    dialogo.setWindowTitle(QStringLiteral("Seleccione dato complementario a eliminar"));
    // With the value combo disabled the user chooses by code, and the question names only the code
    // as well.
    dialogo.cbValorDato->setEnabled(false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const TInfoComp dato = dialogo.ObtieneTInfoComp();
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de eliminar este dato complementario ") + dato.codDatoComp +
                               QLatin1Char('?'),
                           QStringLiteral("Confirme eliminar dato complementario a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&dato](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::EliminaDatosCompItems(items, filas, dato);
    });
}

void TfrmDeclaracion::EliminaDatoAdicionalMenu() {
    QBX_TRACE(kClaseOperaciones, "EliminaDatoAdicionalMenu");
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Digite campo a eliminar"));
    dialogo.lblValueName->setText(QStringLiteral("Campo"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Trimmed before the question, so the name shown is exactly the one that
    // EliminaDatoAdicionalItems receives.
    const QString nombre = qbx::trimBlanks(dialogo.Valor());
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de eliminar este dato adicional ") + nombre +
                               QLatin1Char('?'),
                           QStringLiteral("Confirme eliminar dato adicional a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&nombre](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::EliminaDatoAdicionalItems(items, filas, nombre);
    });
}

void TfrmDeclaracion::EliminaEtiquetaMenu() {
    QBX_TRACE(kClaseOperaciones, "EliminaEtiquetaMenu");
    TfrmDatosEtiqueta dialogo(this, M.Ref);
    // A label is removed by document and label code, so the value fields are disabled and no value
    // is read from the dialog or shown in the question.
    dialogo.lblValueEtiqueta->setEnabled(false);
    dialogo.edValorTexto->setEnabled(false);
    dialogo.btnAceptar->setEnabled(true);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString documento = dialogo.cbCodDocumento->CodigoSeleccionado();
    const int fila = dialogo.cbEtiquetas->currentIndex();
    const QString etiqueta = fila < 0 ? QString() : dialogo.cbEtiquetas->Codigo(fila);
    // Without a label code there is nothing to identify what should be removed, so the handler
    // ends without asking.
    if (etiqueta.isEmpty())
        return;
    if (!ConfirmaOperacion(QStringLiteral("¿Está seguro(a) de eliminar etiqueta ") + documento + QStringLiteral(" - ") +
                               dialogo.ObtieneDescEtiqueta() + QLatin1Char('?'),
                           QStringLiteral("Confirme eliminar etiqueta a ítems seleccionados")))
        return;
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::EliminaEtiquetaDocumentos(items, filas, documento, etiqueta);
    });
}

// ---- "Asignar" ----

void TfrmDeclaracion::AsignaTextoMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta, int ALongitud,
                                      const QString& APropuesto) {
    // Shared by the rows of the text table in CreaMenuOperaciones. The parameters carry everything
    // that differs between the fields, and one text is written to that field in all selected
    // items.
    QBX_TRACE(kClaseOperaciones, "AsignaTextoMenu");
    TfrmEzInputStr dialogo(this);
    dialogo.setWindowTitle(ACaption);
    dialogo.lblValueName->setText(AEtiqueta);
    dialogo.edStr->setMaxLength(ALongitud);
    dialogo.edStr->setText(APropuesto);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Taken as the dialog returns it, with no trimming or change of case here, unlike
    // AsignaMemoMenu.
    const QString texto = dialogo.Valor();
    if (!qbx::Confirma(preguntaAsignar(texto, AEtiqueta), qbx::kTituloConfirmar.toString(), this))
        return;
    // Undoes the cast to int made where the menu entry was connected, so ACampo must come from a
    // TCampoTextoItem value.
    const auto campo = TCampoTextoItem(ACampo);
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaTextoItems(items, filas, campo, texto);
    });
}

void TfrmDeclaracion::AsignaMemoMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta) {
    QBX_TRACE(kClaseOperaciones, "AsignaMemoMenu");
    TfrmEZInputMemo dialogo(this);
    dialogo.setWindowTitle(ACaption);
    dialogo.lblValueName->setText(AEtiqueta);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The memo keeps to 500 characters itself; what it gives is taken in capitals.
    const QString texto = qbx::trimBlanks(dialogo.Valor().toUpper());
    // The question shows the text after trimming and capitals, that is, what will be stored:
    // "motor nuevo" is confirmed as "MOTOR NUEVO".
    if (!qbx::Confirma(preguntaAsignar(texto, AEtiqueta), qbx::kTituloConfirmar.toString(), this))
        return;
    const auto campo = TCampoTextoItem(ACampo);
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaTextoItems(items, filas, campo, texto);
    });
}

void TfrmDeclaracion::AsignaNumeroMenu(int ACampo, const QString& ACaption, const QString& AEtiqueta) {
    QBX_TRACE(kClaseOperaciones, "AsignaNumeroMenu");
    TfrmEZInputDouble dialogo(this);
    dialogo.setWindowTitle(ACaption);
    dialogo.lblValueName->setText(AEtiqueta);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    double valor = 0;
    try {
        // Valor throws qbx::Error when it cannot give a number. By then the dialog is already
        // closed, so the message is shown and the operation ends with the items unchanged; the
        // user has to choose the entry again.
        valor = dialogo.Valor();
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
        return;
    }
    // Shows the text as typed, not the converted number, so the user recognises the input without
    // any reformatting.
    if (!qbx::Confirma(preguntaAsignar(dialogo.edValue->text(), AEtiqueta), qbx::kTituloConfirmar.toString(), this))
        return;
    const auto campo = TCampoNumeroItem(ACampo);
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaNumeroItems(items, filas, campo, valor);
    });
    // Comes after the change, once the new weights or quantities are in the rows.
    ActualizaDatosItems();
}

void TfrmDeclaracion::AgregaTextoDescripcionMenu() {
    QBX_TRACE(kClaseOperaciones, "AgregaTextoDescripcionMenu");
    TfrmEzInputStr dialogo(this);
    const QString etiqueta = QStringLiteral("Descripción");
    dialogo.setWindowTitle(QStringLiteral("Agregar texto a Descripción"));
    dialogo.lblValueName->setText(etiqueta);
    // The limit applies to the added text alone, not to the description that results from joining
    // it.
    dialogo.edStr->setMaxLength(100);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QString texto = qbx::trimBlanks(dialogo.Valor());
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de agregar '") + texto + QStringLiteral("' a ") + etiqueta +
                           QStringLiteral(" de los ítems seleccionados?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // This second question only picks the side and does not cancel: Yes puts the text at the
    // start, any other answer puts it at the end, and the change goes ahead in both cases. The way
    // out is the question before it.
    const bool alInicio =
        qbx::Confirma(QStringLiteral("Agregar texto al inicio o al final?(Para agregar al final seleccione NO)"),
                      qbx::kTituloConfirmar.toString(), this);
    CambiaItemsSeleccionados([&](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AgregaTextoDescripcionItems(items, filas, texto, alInicio);
    });
}

void TfrmDeclaracion::CuotaArancelariaMenu() {
    QBX_TRACE(kClaseOperaciones, "CuotaArancelariaMenu");
    TfrmEzInputCombo dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Seleccione nuevo valor"));
    dialogo.lblValueName->setText(QStringLiteral("Cuota arancelaria"));
    dialogo.cbCombo->setAnchosColumnas(200, 120);
    // The choices depend on FTipoImpExp, so the list is filled each time the dialog is made and
    // before it is shown.
    M.Ref.LlenaListaCuotasArancel(FTipoImpExp, dialogo.cbCombo);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The value is picked from a list instead of typed, which is why this entry has its own
    // handler. From here on it is a text field like the others and is written with
    // AsignaTextoItems.
    const QString codigo = dialogo.Valor();
    if (!qbx::Confirma(preguntaAsignar(codigo, dialogo.lblValueName->text()), qbx::kTituloConfirmar.toString(), this))
        return;
    CambiaItemsSeleccionados([&codigo](QList<TItemDec>& items, const QList<int>& filas) {
        qbx::declaraciones::AsignaTextoItems(items, filas, TCampoTextoItem::cuotaArancelaria, codigo);
    });
}

// ---- commands on the items as a whole ----

void TfrmDeclaracion::CopiarItemMedios1Click() {
    QBX_TRACE(kClaseOperaciones, "CopiarItemMedios1Click");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de copiar ítems seleccionados a medios de transporte?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    // Read once before the loop, so all transport means created in this run carry the same
    // carrier.
    const QString transportista = edRTNExpImp->text();
    {
        lvMediosTrans->setUpdatesEnabled(false);
        // The inner block ends before the message box opens. The list must be painting again by
        // then, since the box runs its own event loop and the user sees the form behind it.
        const auto pinta = qScopeGuard([this] { lvMediosTrans->setUpdatesEnabled(true); });
        for (int f : FilasSeleccionadas(lvItems))
            AgregaItemMedioTrans(qbx::declaraciones::MedioTransporteDeItem(FModeloItems->Registro(f), transportista));
    }
    // The items are only read here, so just the transport means are marked for saving. The tab
    // titles are refreshed after the rows have been added.
    FSaveOptions.insert(TSaveOptions::DATDECMT);
    ActualizaTitulosTabs();
    SetSaved(false);
    qbx::MuestraInformacion(QStringLiteral("Ítems agregados a medios de transporte con exito"),
                            qbx::kTituloInformacion.toString(), this);
    lvItems->setFocus();
}

// Called from the menu with false and, with true, as part of a liquidation. True skips the
// question, passes false as the last argument of Replica and leaves the focus where it is.
void TfrmDeclaracion::ActualizaArancelLocal(bool ADesdeLiquidacion) {
    QBX_TRACE(kClaseOperaciones, "ActualizaArancelLocal");
    // Collected from all items of the model, not only the selected ones, because the tariff is
    // refreshed for the declaration as a whole.
    const QStringList posiciones = qbx::declaraciones::PosicionesArancelItems(FModeloItems->Registros());
    // The order of the condition matters: when ADesdeLiquidacion is true the right side is not
    // evaluated and no question appears.
    const bool actualiza =
        ADesdeLiquidacion || qbx::Confirma(QStringLiteral("¿Está seguro(a) de actualizar el arancel local?"),
                                           qbx::kTituloConfirmar.toString(), this);
    if (actualiza) {
        // Must be set before Replica is called; the plate data command does the same before its
        // own download.
        M.G.TempIdDuxel = QString::number(edUsuario->Value());
        // With no replicator, or after a failed download whose error has been shown, the method
        // still goes on to AsignaUnidadesEstadisticas, which then works with the tariff data
        // already present.
        if (IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas()) {
            try {
                replica->Replica(this, {QStringLiteral("KESP")}, {QStringLiteral("Arancel")}, posiciones,
                                 !ADesdeLiquidacion);
            } catch (const std::exception& e) {
                muestraFallo(e, this);
            }
        }
        AsignaUnidadesEstadisticas();
    }
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
    if (!ADesdeLiquidacion)
        lvItems->setFocus();
}

void TfrmDeclaracion::VerificarTratados1Click() {
    QBX_TRACE(kClaseOperaciones, "VerificarTratados1Click");
    // A working copy of the declaration. The dialog receives its address, so dec is declared first
    // and outlives it. The form itself does not change until both the dialog and the question are
    // accepted; leaving earlier just drops the copy.
    TDatDec dec = ObtieneDatDec();
    TfrmItemsTratados dialogo(this, &dec);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (qbx::Pregunta(QStringLiteral("¡Esta seguto(a) de aplicar cambios?"), QStringLiteral("Confirme cambios"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) != QMessageBox::Yes)
        return;
    // Replaces the whole list of items, not only the selected ones. Only Items is taken back from
    // the copy, so a change to another part of dec would be lost. It can be moved because dec is
    // not read again.
    LlenaItems(std::move(dec.Items));
    SetSaved(false);
    FSaveOptions.insert(TSaveOptions::DATDECL);
}

void TfrmDeclaracion::chkVerificarTratadosClick() {
    // Keeps the shared setting equal to the box after each click; nothing in the declaration
    // changes, so it is not marked as modified.
    M.G.PreguntarTratados = chkVerificarTratados->isChecked();
}

// Downloads the plate data for the transport means of the declaration and then copies motor,
// chassis and brand into each row whose plate is found. It acts on all rows, whatever is selected.
void TfrmDeclaracion::ActualizarMotorChasisMarca1Click() {
    QBX_TRACE(kClaseOperaciones, "ActualizarMotorChasisMarca1Click");
    if (!qbx::Confirma(QStringLiteral("¿Está seguro(a) de actualizar?"), qbx::kTituloConfirmar.toString(), this))
        return;
    IReplicaTablas* replica = qbx::declaraciones::ReplicaTablas();
    if (!replica)
        return;
    M.G.TempIdDuxel = QString::number(edUsuario->Value());
    // Empties Filtro1 on every way out from this point: success, cancellation or failure. Without
    // it a filter left there would still be set for whatever reads it next.
    const auto filtro = qScopeGuard([this] { M.G.Filtro1.clear(); });
    // Starts as true so that an exception counts as a cancellation: the assignment is then never
    // reached, the error is shown and the method returns before any row is touched.
    bool cancelado = true;
    try {
        cancelado = replica
                        ->Replica(this, {QStringLiteral("MTT")}, {QStringLiteral("Datos Placa")},
                                  qbx::declaraciones::FiltrosPlacasMedios(FModeloMediosTrans->Registros()), false)
                        .Cancelado;
    } catch (const std::exception& e) {
        muestraFallo(e, this);
    }
    if (cancelado)
        return;
    FSaveOptions.insert(TSaveOptions::DATDECMT);
    SetSaved(false);
    // Each row is copied, completed and written back at the same index, so the number of rows and
    // their order stay the same during the loop.
    for (int f = 0; f < FModeloMediosTrans->Count(); ++f) {
        TItemMedioTransporte medio = FModeloMediosTrans->Registro(f);
        QString motor, chasis, marca, pais;
        int ejes = 0;
        M.Ref.BuscaDatosMedioTransporte(medio.matriculaTransporte, motor, chasis, marca, pais, ejes);
        // An empty motor is taken as "plate not found". The row is skipped and keeps the motor,
        // chassis and brand it had, instead of having them replaced with blanks.
        if (motor.isEmpty())
            continue;
        medio.SetmotorTransporte(motor);
        medio.SetchasisTransporte(chasis);
        medio.SetmarcaTransporte(marca);
        // This call must come before the next one, which moves medio away; in the opposite order
        // ActualizaMTT would receive an object already emptied.
        M.Ref.ActualizaMTT(medio);
        ModificaItemMedioTrans(f, std::move(medio));
    }
}
