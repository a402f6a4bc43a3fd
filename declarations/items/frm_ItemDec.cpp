// TfrmItemDec: construction, the regime's field rules, record to form and back, and closing.

#include "frm_ItemDec.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_Errores.h"
#include "frm_Historico.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_numbers.h"
#include "qbx_reglasitem.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

using namespace qbx::declaraciones;
using qbx::trimBlanks;

namespace {

// Screen height that InicializaForma uses in place of the real one. At 0 or less it has no effect
// and the primary screen is measured.
int gAlturaPantallaPruebaItemDec = 0;

// Shown as the heading's description when the item's code does not have sixteen characters.
const QString kNoDefinidoItemDec = QStringLiteral("NO DEFINIDO");

// Display text for labels, tooltips and the tax list. Editable amounts do not pass through here:
// they go into their edits as numbers with setValue and come out with LeeValor.
QString dosDecimales(double v) {
    return qbx::formatFloat(u"##,###,###,##0.00", v);
}

QString cuatroDecimales(double v) {
    return qbx::formatFloat(u"##,###,###,##0.0000", v);
}

// An optional amount into its edit: empty when absent.
void ponImporte(TFloatEdit* ed, const std::optional<TDouble>& v) {
    // Absent and zero stay different in both directions: a stored 0 is written with setValue,
    // while a missing amount leaves a blank edit that leeImporte turns back into nullopt.
    if (v)
        ed->setValue(v->Valor);
    else
        ed->clear();
}

// An optional amount out of its edit: absent when the edit is empty (or unreadable).
std::optional<TDouble> leeImporte(const TFloatEdit* ed) {
    // Blank is tested before parsing, so an empty edit means "no amount" whatever LeeValor would
    // make of an empty text.
    if (trimBlanks(ed->text()).isEmpty())
        return std::nullopt;
    double v = 0;
    if (!ed->LeeValor(v))
        return std::nullopt;
    return TDouble{v};
}

// The item's plain integers have no "absent" state, so an empty or unreadable edit gives 0.
// LlenaForma does the reverse and leaves the edit empty for anything below 1.
int leeEnteroItemDec(const TIntEdit* ed) {
    int v = 0;
    return ed->LeeValor(v) ? v : 0;
}

// Row numbers 0 to cantidad - 1, so 3 gives {0, 1, 2} and 0 gives an empty list. ObtieneItemDec
// passes the result to QuitaFilas to name a whole list.
QList<int> todasLasFilas(int cantidad) {
    QList<int> filas;
    for (int i = 0; i < cantidad; ++i)
        filas.append(i);
    return filas;
}

// Selects a row without emitting currentIndexChanged, which conecta ties to cbPosArancelChange. A
// caller that needs the handler must call it itself, as LlenaForma does for the code lists. The
// blocker restores the combo's signals when it goes out of scope.
void seleccionaSilencioso(QComboBox* cb, int fila) {
    const QSignalBlocker bloqueo(cb);
    cb->setCurrentIndex(fila);
}

} // namespace

// ---- the advantages' list ----

TModeloVentajas::TModeloVentajas(QObject* parent)
    : TModeloRegistros({{QStringLiteral("Código"), 80}, {QStringLiteral("Descripción"), 400}}, parent) {}

// Descriptions are not part of TVentaja, so they live in m_descripciones, a list parallel to
// m_registros by row number. The row must exist in m_registros because at() does not tolerate a
// bad index, whereas value() gives an empty text for a missing description.
QString TModeloVentajas::Texto(int fila, int columna) const {
    if (columna == 0)
        return m_registros.at(fila).codVentaja;
    return columna == 1 ? m_descripciones.value(fila) : QString();
}

// The description is appended before the record, so Texto can already find it if the new row is
// read while Agrega is still running. This relies on Agrega putting the record at the end, where
// both lists share the same index.
int TModeloVentajas::AgregaVentaja(TVentaja ventaja, const QString& descripcion) {
    m_descripciones.append(descripcion);
    return Agrega(std::move(ventaja));
}

// Restores one description per record after the records are replaced, but leaves them empty, since
// a bulk fill carries no texts. That is why LlenaForma empties the model with Llena({}) and then
// adds each advantage through AgregaVentaja.
void TModeloVentajas::alLlenar() {
    m_descripciones = QStringList();
    for (qsizetype i = 0; i < m_registros.size(); ++i)
        m_descripciones.append(QString());
}

// quedan holds the old row numbers of the records that stay, in their new order. With descriptions
// {a, b, c} and quedan {0, 2} the result is {a, c}, so each text stays beside its record.
void TModeloVentajas::alQuitar(const QList<int>& quedan) {
    QStringList siguen;
    for (int f : quedan)
        siguen.append(m_descripciones.value(f));
    m_descripciones = siguen;
}

// ---- construction ----

TfrmItemDec::TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                         const TDefDatDec* ADefDec, int AAnioId, int ANroId)
    : QDialog(AOwner), G(AModulos.G), Ref(AModulos.Ref), Dat(AModulos.Dat), FArancel(AModulos.Arancel),
      FReplica(AModulos.Replica) {
    // Mode 1 is a new item. The mode, regime and rules are stored before any set-up call because
    // FormCreate and InicializaForma branch on them. The controls must exist before FormCreate
    // touches them and conecta wires them.
    FTipo = 1;
    FTipoImpExp = ATipoImpExp;
    FRegimen = ARegimen;
    FDefDec = ADefDec;
    FAnioId = AAnioId;
    FNroId = ANroId;
    construye();
    FormCreate();
    conecta();
    pagerItemDec->setTabVisible(pagerItemDec->indexOf(tabLiquidacion), false);
    InicializaForma();
}

TfrmItemDec::TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                         const TItemDec& AItemDec, int ATipo, const TDefDatDec* ADefDec, int AAnioId, int ANroId)
    : QDialog(AOwner), G(AModulos.G), Ref(AModulos.Ref), Dat(AModulos.Dat), FArancel(AModulos.Arancel),
      FReplica(AModulos.Replica) {
    // Opens an existing item: ATipo 2 edits it and 3 only shows it. As in the other constructor,
    // the fields come before the set-up calls that read them.
    FDefDec = ADefDec;
    FAnioId = AAnioId;
    FNroId = ANroId;
    FTipo = ATipo;
    // A copy of the liquidation is kept aside because the form only displays it. ObtieneItemDec
    // hands this copy back with the edited item.
    FLiqItemDec = AItemDec.Liquidacion;
    FRegimen = ARegimen;
    FTipoImpExp = ATipoImpExp;
    construye();
    FormCreate();
    conecta();
    // Hidden to begin with. LlenaForma shows the tab again when the item carries a liquidation.
    pagerItemDec->setTabVisible(pagerItemDec->indexOf(tabLiquidacion), false);
    FPrecioUnitario = AItemDec.precioUnitario ? AItemDec.precioUnitario->Valor : 0.0;
    // The order of these steps matters. InicializaForma applies the regime's rules, which
    // LlenaCombos depends on because it skips disabled lists, and LlenaForma can select a code
    // only in a list that already has its rows. InicializaForma fills the lists itself for mode 1
    // alone, hence the separate call for mode 2.
    InicializaForma();
    if (FTipo == 2)
        LlenaCombos();
    LlenaForma(AItemDec);
    // The consultation look comes last, when LlenaForma has already put the codes and descriptions
    // in the edits that will replace the lists.
    if (FTipo == 3)
        SetFormaConsulta();
}

TfrmItemDec::~TfrmItemDec() {
    // The error list of the last validation has no parent: it is the dialog's own.
    delete FFormaErrores;
}

// Affects dialogs built after the call, since the height is read once during construction. Passing
// 0 returns to the real screen.
void TfrmItemDec::SetAlturaPantallaPrueba(int AAltura) {
    gAlturaPantallaPruebaItemDec = AAltura;
}

// Set-up common to the three modes. It runs after construye, whose controls it uses, and before
// conecta, so nothing done here reaches the change handlers.
void TfrmItemDec::FormCreate() {
    // G belongs to the modules shared with the rest of the program, so a value left by an earlier
    // dialog would still be there.
    G.BuscaTratado = 0;
    FCloseConfirmed = false;
    G.SetControlesDarkTheme(this, true);
    FLastDoc.clear();
    // -1 stands for no heading of the list, the same value the completion code in conecta passes
    // when nothing matches.
    FLastIdxPartida = -1;
    for (TFloatEdit* ed :
         {edPesoBruto, edCantBultos, edPesoNeto, edCantComercial, edCantEstad, edValorFOB, edValorAjusteInc,
          edValorFlete, edValorAjusteDed, edValorSeguro, edValorAlmacenaje, edValorOGastos, edValorFOBExt,
          edValorFleteExt, edValorSeguroExt, edValorAlmacenajeExt, edValorOGastosExt})
        ed->setAlignment(Qt::AlignRight);
    edItemAsoc->setAlignment(Qt::AlignRight);
    edNroitemCancelar->setAlignment(Qt::AlignRight);
    // The percentages are read once, here, so the tooltips keep the values in force when the
    // dialog was built. The double click itself arrives through eventFilter.
    edValorFlete->setToolTip(QStringLiteral("Doble clic para auto calcular(") + dosDecimales(G.PorcFlete) +
                             QStringLiteral("%)"));
    edValorSeguro->setToolTip(QStringLiteral("Doble clic para auto calcular(") + dosDecimales(G.PorcSeguro) +
                              QStringLiteral("%)"));
    // Documents and complementary data take their descriptions from the catalog through the model.
    // Advantages work differently: each description is supplied when its row is added.
    FModeloDocumentos->SetDescripciones(TDescripcionesListas::DelCatalogo(Ref));
    FModeloInfoComp->SetDescripciones(TDescripcionesListas::DelCatalogo(Ref));
    // Completion is offered only where the heading can be edited and the user's setting asks for
    // it. The texts are copied into the completer, which belongs to edPosArancel and is destroyed
    // with it.
    if (FTipo != 3 && G.AutoCompPosArancel) {
        QStringList partidas;
        for (const TEntradaLista& e : Ref.LUPartidas())
            partidas << e.Texto;
        auto* completer = new QCompleter(partidas, edPosArancel);
        // Must agree with the case-insensitive search in conecta; otherwise the completed text and
        // the heading index reported for it could come from different rules.
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        edPosArancel->setCompleter(completer);
    }
}

// ---- the mode set-up ----

void TfrmItemDec::InicializaForma() {
    // Prepares the dialog for its mode before any item is loaded. It needs the controls from
    // construye and the mode and regime from the constructor.
    pagerItemDec->setCurrentWidget(tabDetalle);
    // This regime reuses the three country fields for other codes, so their labels change here and
    // LlenaCombos gives them fixed lists instead of countries. Documents do not apply, and their
    // tab disappears.
    if (EsRegimenFAUCA(FRegimen)) {
        lblPaisOrigen->setText(QStringLiteral("Criterio Certificar"));
        lblPaisDestino->setText(QStringLiteral("Metodo Utilizado"));
        lblPaisAdq->setText(QStringLiteral("Otras Instancias"));
        pagerItemDec->setTabVisible(pagerItemDec->indexOf(tabDocumentos), false);
    }

    // The destructor deletes whatever this points to, so it has to be null until an error list
    // exists. Deleting null does nothing.
    FFormaErrores = nullptr;
    int altura = gAlturaPantallaPruebaItemDec;
    // There may be no primary screen. The height then stays at 0 or below and the compact layout
    // is skipped.
    if (altura <= 0 && QGuiApplication::primaryScreen())
        altura = QGuiApplication::primaryScreen()->geometry().height();
    // Compact layout for low screens: a height of 720 shrinks the dialog, 768 keeps the designed
    // size.
    if (altura > 0 && altura <= 720) {
        resize(957, 563);
        pnlVentajas->setMaximumHeight(120);
        lvVentajas->setMaximumHeight(100);
    }

    // The rules go first because LlenaCombos fills only enabled lists. Mode 2 gets its lists from
    // the constructor, and mode 3 needs neither rules nor lists because it shows codes in plain
    // edits.
    if (FTipo != 3) {
        AplicaDefDatDec();
        if (FTipo == 1)
            LlenaCombos();
    }

    switch (FTipo) {
    case 1: {
        // Blank edits make the amounts of a new item absent rather than 0 when ObtieneItemDec
        // reads them.
        for (QLineEdit* ed : std::initializer_list<QLineEdit*>{edCantComercial, edItemAsoc, edCantBultos, edCantEstad,
                                                               edPesoNeto, edPesoBruto, edValorFOB, edValorSeguro,
                                                               edValorFlete, edValorOGastos, edValorAlmacenaje,
                                                               edValorAjusteInc, edValorAjusteDed, edNroitemCancelar})
            ed->clear();
        // The regime's rules may have disabled the heading, and a disabled control cannot take the
        // focus.
        if (edPosArancel->isEnabled())
            edPosArancel->setFocus();
        // Starting rows of a new item: a transfer begins with an empty C310 entry, the one
        // LlenaForma later reads to choose the transfer type. Other regimes except FAUCA begin
        // with advantage 000. FAUCA begins with neither.
        if (EsRegimenTransferencia(FRegimen)) {
            TInfoComp c310;
            c310.SetcodDatoComp(QStringLiteral("C310"));
            c310.Setvalor(QString());
            FModeloInfoComp->Agrega(c310);
        } else if (!EsRegimenFAUCA(FRegimen)) {
            TVentaja gravada;
            gravada.SetcodVentaja(QStringLiteral("000"));
            FModeloVentajas->AgregaVentaja(gravada, QStringLiteral("GRAVADA GENERAL"));
        }
        ActualizaTituloDocumentos();
        // A new item counts as modified from the start. Otherwise done() would turn the accept
        // button into a rejection whenever the user had changed nothing. It is set after the
        // clearing above so that no handler run there has the last word.
        FModified = true;
        btnAceptar->setToolTip(QStringLiteral("Cerrar captura de nuevo de ítem"));
        btnHistorico->setEnabled(false);
        setWindowTitle(QStringLiteral("Nuevo ítem"));
        break;
    }
    case 2:
        // Closing an untouched item must end as a rejection, so that it is not taken for an edited
        // one.
        FModified = false;
        btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de ítem"));
        setWindowTitle(QStringLiteral("Modifica ítem ") + windowTitle());
        if (edPosArancel->isEnabled())
            edPosArancel->setFocus();
        break;
    // Mode 3, consultation. Most of its read-only set-up is done later by SetFormaConsulta, after
    // the item has been loaded.
    default:
        FModified = false;
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de ítem"));
        btnBuscarArancel->setVisible(false);
        setWindowTitle(QStringLiteral("Consulta ítem ") + windowTitle());
        break;
    }
}

// ---- the regime's field rules ----

TfrmItemDec::TCampoRegla TfrmItemDec::CampoRegla(const QString& ACampo) const {
    struct Fila {
        const char* campo;
        QWidget* control;
        QLabel* etiqueta;
        // Only fields chosen from a code list have these two: the edit that stands in for the list
        // in consultation and the label with the code's description. For the others they are null.
        QWidget* edit;
        QLabel* descripcion;
    };
    const Fila filas[] = {
        {"tituloCourrier", edTitManCourier, lblTitManCourier, nullptr, nullptr},
        {"nroResolucion", edNroResolucion, lblNroResolucion, nullptr, nullptr},
        {"nroExoneracionAdu", edExoneracion, lblExoneracion, nullptr, nullptr},
        {"tipoItem", cbTipoItem, lblTipoItem, edTipoItem, lblDescTipoItem},
        {"posArancelaria", edPosArancel, lblPosArancel, nullptr, nullptr},
        {"paisOrigen", cbPaisOrigen, lblPaisOrigen, edPaisOrigen, lblDescPaisOrigen},
        {"paisProcDestino", cbPaisDestino, lblPaisDestino, edPaisDestino, lblDescPaisDestino},
        {"paisAdquisicion", cbPaisAdq, lblPaisAdq, edPaisAdq, lblDescPaisAdq},
        {"estadoMercancia", cbEdoMercancia, lblEdoMercancia, edEdoMercancia, lblDescEdoMercancia},
        {"cantBultos", edCantBultos, lblCantBultos, nullptr, nullptr},
        {"uniComercial", cbUnidadComercial, lblUnidadComercial, edUnidadComercial, lblDescUnidadComercial},
        {"cantComercial", edCantComercial, lblCantComercial, nullptr, nullptr},
        {"uniEstadistica", cbUnidadEstad, lblUnidadEstad, edUnidadEstad, lblDescUnidadEstad},
        {"cantEstadistica", edCantEstad, lblCantEstad, nullptr, nullptr},
        {"pesoNeto", edPesoNeto, lblPesoNeto, nullptr, nullptr},
        {"pesoBruto", edPesoBruto, lblPesoBruto, nullptr, nullptr},
        {"importeFOB", edValorFOB, lblValorFOB, nullptr, nullptr},
        {"importeSeguro", edValorSeguro, lblValorSeguro, nullptr, nullptr},
        {"importeFlete", edValorFlete, lblValorFlete, nullptr, nullptr},
        {"importeOGastos", edValorOGastos, lblValorOGastos, nullptr, nullptr},
        {"importeAlmacenaje", edValorAlmacenaje, lblValorAlmacenaje, nullptr, nullptr},
        {"ajusteAIncluir", edValorAjusteInc, lblValorAjusteInc, nullptr, nullptr},
        {"ajusteADeducir", edValorAjusteDed, lblValorAjusteDed, nullptr, nullptr},
        {"convenioPerfActivo", edConvenio, lblConvenio, nullptr, nullptr},
        {"cuotaArancelaria", cbCuotaArancel, lblCuotaArancel, edCuotaArancel, lblDescCuotaArancel},
        {"idMatrizInsumos", edIdMatriz, lblIdMatriz, nullptr, nullptr},
        {"descripcion", memoDescMercancia, lblDMercancia, nullptr, nullptr},
        {"comentario", memoComentario, lblComentario, nullptr, nullptr},
        {"decACancelar", edIdDecCancelar, lblIdDecCancelar, nullptr, nullptr},
        {"nroItemACancelar", edNroitemCancelar, lblNroitemCancelar, nullptr, nullptr},
        {"nroItemAsoc", edItemAsoc, lblItemAsoc, nullptr, nullptr},
    };
    for (const Fila& f : filas)
        if (ACampo == QLatin1String(f.campo))
            return {f.control, f.etiqueta, f.edit, f.descripcion};
    // An unknown field gives an empty result, which AplicaDefDatDec passes on without checking. A
    // field added to CamposReglaItem therefore needs its row in the table above.
    return {};
}

// Walks the regime's rule fields, asks for each one's presence code and lets VerificaControl apply
// it to the controls that CampoRegla finds. Consultation never comes here, which is why
// SetFormaConsulta repeats the transfer labels.
void TfrmItemDec::AplicaDefDatDec() {
    for (const QString& campo : CamposReglaItem()) {
        const QString codigo = CodigoPresenciaItem(campo, FRegimen, FDefDec);
        // A field without a code in this regime keeps the state its controls were built with.
        if (codigo.isEmpty())
            continue;
        const TCampoRegla c = CampoRegla(campo);
        TdmReferencias::VerificaControl(c.Control, c.Etiqueta, codigo, FTipo, c.Edit, c.Descripcion, true);
    }
    // In a transfer the transfer-type list takes the place of the item-type list. This must follow
    // the loop, because the rule for tipoItem may have disabled the label that is now reused.
    if (EsRegimenTransferencia(FRegimen)) {
        lblTipoItem->setEnabled(true);
        lblTipoItem->setText(QStringLiteral("Tipo Transferencia"));
        cbTipoTransferencia->setVisible(true);
        cbTipoItem->setVisible(false);
        lblDescTipoItem->setVisible(false);
    }
}

// Fills the code lists that are enabled and still empty, leaving them with the rows of the regime
// in use. Because filled lists are skipped, calling it again does not duplicate rows.
void TfrmItemDec::LlenaCombos() {
    auto vacia = [](TComboCodigos* cb) { return cb->isEnabled() && cb->count() == 0; };
    if (!EsRegimenFAUCA(FRegimen)) {
        for (TComboCodigos* cb : {cbPaisOrigen, cbPaisDestino, cbPaisAdq})
            if (vacia(cb))
                TdmReferencias::LlenaColumnCombo(Ref.ListaPaises(), cb, false);
        if (vacia(cbEdoMercancia))
            TdmReferencias::LlenaColumnCombo(Ref.ListaEstadosMercancia(), cbEdoMercancia, false);
        for (TComboCodigos* cb : {cbUnidadComercial, cbUnidadEstad})
            if (vacia(cb))
                TdmReferencias::LlenaColumnCombo(Ref.ListaUnidadesPeso(), cb, false);
        if (vacia(cbCuotaArancel))
            Ref.LlenaListaCuotasArancel(FTipoImpExp, cbCuotaArancel);
        // What follows is for FAUCA alone: fixed codes in the three reused lists plus the
        // commercial unit. The goods state, statistical unit and quota lists are not filled there.
        return;
    }
    // Fills a list from constant pairs. Adding the first row to an empty QComboBox makes it the
    // current one, so signals are blocked meanwhile and the index is put back to -1, which leaves
    // nothing chosen and runs no change handler.
    auto fijas = [&](TComboCodigos* cb, const QList<std::pair<const char*, const char*>>& filas) {
        if (!vacia(cb))
            return;
        const QSignalBlocker bloqueo(cb);
        // The literals hold accented letters, so they are decoded as UTF-8 explicitly.
        for (const auto& [codigo, desc] : filas)
            cb->AgregaFila(QString::fromUtf8(codigo), QString::fromUtf8(desc));
        cb->setCurrentIndex(-1);
    };
    fijas(cbPaisOrigen, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}});
    fijas(cbPaisDestino, {{"VT", "Valor de Transacción"}, {"PN", "Precio Normal"}});
    fijas(cbPaisAdq, {{"DMI", "De minimis"},
                      {"MAI", "Materias Indirectas"},
                      {"ACU", "Acumulación"},
                      {"MF", "Mercancías Fungibles"},
                      {"J", "Juegos o surtidos"},
                      {"E", "Ensamble Total"},
                      {"NO", ""}});
    if (vacia(cbUnidadComercial))
        TdmReferencias::LlenaColumnCombo(Ref.ListaUnidadesPeso(), cbUnidadComercial, false);
}

// ---- record to form ----

void TfrmItemDec::SetNroItem(int Value) {
    // edNroItem is not among the edits that conecta ties to cbPosArancelChange, so renumbering an
    // item does not run the change handler.
    edNroItem->setText(QString::number(Value));
}

// Loads an item into the controls. Edit mode selects codes in the lists, so these must be filled
// beforehand; consultation writes codes and descriptions into edits. Data without a control of its
// own is kept in fields for ObtieneItemDec.
void TfrmItemDec::LlenaForma(const TItemDec& AItemDec) {
    // Raised during the whole load, because setText and setValue fire the change handlers that
    // conecta installed. It marks those changes as loading rather than typing.
    FLlenaForma = true;
    const bool consulta = FTipo == 3;

    // Kept aside unchanged and returned by ObtieneItemDec.
    FStock = AItemDec.Stock;
    FEmbarque = AItemDec.Embarque;
    setWindowTitle(QStringLiteral("Nro. ") + QString::number(AItemDec.nroItem));
    // The Windows line end comes first in the pattern so that it counts as one break: "a\r\nb"
    // gives {a, b}, without an empty line between them. An empty text is handled apart because
    // split() would return a list with one empty string. ObtieneItemDec joins the lines again with
    // "\r\n".
    const QString adicionales = trimBlanks(AItemDec.DatosAdicionales);
    FDatosAdicionales =
        adicionales.isEmpty() ? QStringList() : adicionales.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));

    // The liquidation, read-only.
    lvTributosItem->clear();
    if (AItemDec.Liquidacion) {
        const TLiqItemDec& liq = *AItemDec.Liquidacion;
        pagerItemDec->setTabVisible(pagerItemDec->indexOf(tabLiquidacion), true);
        lblValorAduana->setText(dosDecimales(liq.valorAduana));
        lblValorAjuste->setText(dosDecimales(liq.valorAduanaAjus));
        lblValorAjusteImp->setText(dosDecimales(liq.valorAduanaAjusImp));
        double total = 0;
        for (const TItemTribDec& t : liq.Tributos) {
            // Creating the item with the tree as parent adds it as a row and gives the tree its
            // ownership, so the pointer need not be kept.
            new QTreeWidgetItem(lvTributosItem, {t.concepto, cuatroDecimales(t.baseImponible), t.tipoObligacion,
                                                 dosDecimales(t.tasa), cuatroDecimales(t.importe)});
            total += t.importe;
        }
        // The total is the sum of the full amounts, not of the rounded texts shown. With taxes of
        // 10.5 and 4.25 this row shows 14.75 to four decimals.
        new QTreeWidgetItem(lvTributosItem,
                            {QString(), QString(), QString(), QStringLiteral("TOTAL"), cuatroDecimales(total)});
    } else {
        pagerItemDec->setTabVisible(pagerItemDec->indexOf(tabLiquidacion), false);
    }

    edNroItem->setText(QString::number(AItemDec.nroItem));
    edPosArancel->setText(AItemDec.posArancelaria);
    // Only a complete heading of sixteen characters is looked up in the catalog. A shorter or
    // longer one is shown as not defined.
    if (AItemDec.posArancelaria.size() == 16) {
        const QString desc = Ref.BuscaDescPosArancel2(AItemDec.posArancelaria);
        memDescDescripcionArancel->setPlainText(desc);
        memDescDescripcionArancel->setToolTip(desc);
    } else {
        memDescDescripcionArancel->setPlainText(kNoDefinidoItemDec);
    }

    edIdMatriz->setText(AItemDec.idMatrizInsumos);
    edIdDecCancelar->setText(AItemDec.decACancelar);
    // Numbers below 1 mean "none" and leave the edit empty. Reading the form turns that back into
    // 0.
    if (AItemDec.nroItemAsoc < 1)
        edItemAsoc->clear();
    else
        edItemAsoc->setValue(AItemDec.nroItemAsoc);
    if (AItemDec.nroItemACancelar < 1)
        edNroitemCancelar->clear();
    else
        edNroitemCancelar->setValue(AItemDec.nroItemACancelar);
    ponImporte(edPesoNeto, AItemDec.pesoNeto);
    ponImporte(edPesoBruto, AItemDec.pesoBruto);
    ponImporte(edCantBultos, AItemDec.cantBultos);
    edGrupo->setText(trimBlanks(AItemDec.Grupo));

    // Code fields.
    if (consulta) {
        // The lists are not filled in consultation, so each code goes into its edit and the
        // catalog gives the description for the label. SetFormaConsulta then makes these edits
        // visible.
        edPaisOrigen->setText(AItemDec.paisOrigen);
        lblDescPaisOrigen->setText(Ref.BuscaDescPais(AItemDec.paisOrigen));
        edPaisDestino->setText(AItemDec.paisProcDestino);
        lblDescPaisDestino->setText(Ref.BuscaDescPais(AItemDec.paisProcDestino));
        edPaisAdq->setText(AItemDec.paisAdquisicion);
        lblDescPaisAdq->setText(Ref.BuscaDescPais(AItemDec.paisAdquisicion));
        edEdoMercancia->setText(AItemDec.estadoMercancia);
        lblDescEdoMercancia->setText(Ref.BuscaDescEstadoMercancia(AItemDec.estadoMercancia));
        edUnidadComercial->setText(AItemDec.uniComercial);
        lblDescUnidadComercial->setText(Ref.BuscaDescUnidadPeso(AItemDec.uniComercial, false));
        edUnidadEstad->setText(AItemDec.uniEstadistica);
        lblDescUnidadEstad->setText(Ref.BuscaDescUnidadPeso(AItemDec.uniEstadistica, false));
        edTipoItem->setText(AItemDec.tipoItem);
        lblDescTipoItem->setText(TdmReferencias::ObtieneTipoItem(AItemDec.tipoItem));
        edCuotaArancel->setText(AItemDec.cuotaArancelaria);
        const QString cuota = Ref.BuscaDescCuotaArancelaria(AItemDec.cuotaArancelaria);
        // The tooltip keeps the full quota description, since the label receives the text after
        // EliminaPalabraFromDesc has worked on it.
        lblDescCuotaArancel->setToolTip(cuota);
        lblDescCuotaArancel->setText(G.EliminaPalabraFromDesc(QStringLiteral("CONTINGENTE"), cuota));
    } else {
        const std::pair<TComboCodigos*, QString> listas[] = {
            {cbPaisOrigen, trimBlanks(AItemDec.paisOrigen)},   {cbPaisDestino, trimBlanks(AItemDec.paisProcDestino)},
            {cbPaisAdq, trimBlanks(AItemDec.paisAdquisicion)}, {cbEdoMercancia, trimBlanks(AItemDec.estadoMercancia)},
            {cbUnidadComercial, AItemDec.uniComercial},        {cbUnidadEstad, AItemDec.uniEstadistica},
            {cbCuotaArancel, AItemDec.cuotaArancelaria},
        };
        for (const auto& [cb, codigo] : listas) {
            // The selection is silent and the handler is then called by hand, so it runs exactly
            // once per list. With signals alone it would not run at all when the index stays the
            // same.
            seleccionaSilencioso(cb, TdmReferencias::ObtieneIndice(cb, codigo, false));
            cbPosArancelChange(cb);
        }
        // The position in this list is the row in cbTipoItem: "N" is 0, "D" is 1 and "G" is 2. Any
        // other type gives -1 and leaves the selection as it was. The order must match the rows of
        // the combo.
        const int tipo =
            QStringList{QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("G")}.indexOf(AItemDec.tipoItem);
        if (tipo >= 0)
            seleccionaSilencioso(cbTipoItem, tipo);
        cbPosArancelChange(cbTipoItem);
    }

    ponImporte(edCantComercial, AItemDec.cantComercial);
    ponImporte(edCantEstad, AItemDec.cantEstadistica);
    ponImporte(edValorFOB, AItemDec.importeFOB);
    ponImporte(edValorFlete, AItemDec.importeFlete);
    ponImporte(edValorSeguro, AItemDec.importeSeguro);
    ponImporte(edValorOGastos, AItemDec.importeOGastos);
    ponImporte(edValorAlmacenaje, AItemDec.importeAlmacenaje);
    ponImporte(edValorAjusteInc, AItemDec.ajusteAIncluir);
    ponImporte(edValorAjusteDed, AItemDec.ajusteADeducir);
    memoDescMercancia->setPlainText(AItemDec.descripcion);
    memoComentario->setPlainText(AItemDec.comentario);
    edConvenio->setText(AItemDec.convenioPerfActivo);
    edExoneracion->setText(AItemDec.nroExoneracionAdu);
    edTitManCourier->setText(AItemDec.tituloCourrier);
    edNroResolucion->setText(AItemDec.nroResolucion);
    // A foreign amount the item does not carry leaves its edit empty, so it stays absent.
    ponImporte(edValorFOBExt, AItemDec.importeFOBExt);
    ponImporte(edValorFleteExt, AItemDec.importeFleteExt);
    ponImporte(edValorSeguroExt, AItemDec.importeSeguroExt);
    ponImporte(edValorOGastosExt, AItemDec.importeOGastosExt);
    ponImporte(edValorAlmacenajeExt, AItemDec.importeAlmacenajeExt);

    // The lists take copies of the item's rows.
    FModeloDocumentos->Llena(AItemDec.Documentos);
    FModeloInfoComp->Llena(AItemDec.InfoComp);
    // Emptied first and then filled row by row, because a description can enter the model only
    // through AgregaVentaja.
    FModeloVentajas->Llena({});
    for (const TVentaja& v : AItemDec.Ventajas)
        FModeloVentajas->AgregaVentaja(v, Ref.BuscaDescVentaja(v.codVentaja));

    // Row 0 is the starting point and remains when the item has no C310 entry. In a transfer the
    // first C310 decides: "TEMPORAL" selects row 1 and any other value, even an empty one, selects
    // row 2.
    seleccionaSilencioso(cbTipoTransferencia, 0);
    if (EsRegimenTransferencia(FRegimen)) {
        for (const TInfoComp& info : AItemDec.InfoComp)
            if (info.codDatoComp == QLatin1String("C310")) {
                seleccionaSilencioso(cbTipoTransferencia, info.valor == QLatin1String("TEMPORAL") ? 1 : 2);
                break;
            }
        // The combo is hidden in consultation, so its text is copied to the edit shown in its
        // place. This has to follow the selection above.
        if (consulta)
            edTipoItem->setText(cbTipoTransferencia->currentText());
    }

    ActualizaTituloDocumentos();
    FLlenaForma = false;
    // Cleared as the last step, since handlers run during the load may have touched it. From here
    // on, an unmodified item closes without a question.
    FModified = false;
}

// Turns the loaded form into a read-only view: action buttons go, edits replace the code lists,
// and what stays visible can no longer be typed in.
void TfrmItemDec::SetFormaConsulta() {
    btnVerificarTratados->setVisible(false);
    for (TIntEdit* ed : {edItemAsoc, edNroitemCancelar}) {
        ed->setReadOnly(true);
        ed->setEnabled(false);
    }
    btnValidar->setEnabled(false);
    btnValidar->setToolTip(QString());
    for (QPushButton* b : {btnAgregarDoc, btnAgregarInfo, btnAgregarVentaja}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    for (QPushButton* b : {btnEliminarDoc, btnEliminarInfo, btnEliminarVentaja})
        b->setVisible(false);
    const std::pair<TComboCodigos*, QLineEdit*> listas[] = {
        {cbPaisOrigen, edPaisOrigen},     {cbPaisDestino, edPaisDestino},   {cbPaisAdq, edPaisAdq},
        {cbEdoMercancia, edEdoMercancia}, {cbTipoItem, edTipoItem},         {cbUnidadComercial, edUnidadComercial},
        {cbUnidadEstad, edUnidadEstad},   {cbCuotaArancel, edCuotaArancel},
    };
    // Each list gives way to the edit that LlenaForma filled for this mode.
    for (const auto& [cb, ed] : listas) {
        cb->setVisible(false);
        ed->setVisible(true);
    }
    cbTipoTransferencia->setVisible(false);
    for (QLineEdit* ed : {edGrupo, edPosArancel, edIdMatriz, edIdDecCancelar, edTitManCourier, edNroResolucion,
                          edConvenio, edExoneracion})
        ed->setReadOnly(true);
    for (QPlainTextEdit* memo : {memoDescMercancia, memoComentario})
        memo->setReadOnly(true);
    for (TFloatEdit* ed :
         {edPesoBruto, edCantBultos, edPesoNeto, edCantComercial, edCantEstad, edValorFOB, edValorAjusteInc,
          edValorFlete, edValorAjusteDed, edValorSeguro, edValorAlmacenaje, edValorOGastos, edValorFOBExt,
          edValorFleteExt, edValorSeguroExt, edValorAlmacenajeExt, edValorOGastosExt}) {
        ed->setReadOnly(true);
        ed->setEnabled(false);
    }
    // Year 0 means the dialog was opened without a declaration to look up, as ConsultaItemDec
    // does, so there is no history to request.
    if (FAnioId == 0)
        btnHistorico->setEnabled(false);
    // Same relabelling as in AplicaDefDatDec, which does not run in this mode. The edit is fitted
    // to the width of the combo it replaces.
    if (EsRegimenTransferencia(FRegimen)) {
        lblTipoItem->setEnabled(true);
        lblTipoItem->setText(QStringLiteral("Tipo Transferencia"));
        lblDescTipoItem->setVisible(false);
        edTipoItem->setFixedWidth(cbTipoTransferencia->width());
    }
}

// ---- form to record ----

TItemDec TfrmItemDec::ObtieneItemDec() {
    TItemDec item;
    item.DatosAdicionales = trimBlanks(FDatosAdicionales.join(QStringLiteral("\r\n")));
    item.Grupo = trimBlanks(edGrupo->text());
    item.Stock = FStock;
    item.Embarque = FEmbarque;

    auto codigo = [](const TComboCodigos* cb) { return TdmReferencias::ObtieneTexto(cb, false); };
    item.SettipoItem(codigo(cbTipoItem));
    item.SetpaisOrigen(codigo(cbPaisOrigen));
    item.SetpaisProcDestino(codigo(cbPaisDestino));
    item.SetpaisAdquisicion(codigo(cbPaisAdq));
    // The goods state keeps at most two characters of the selected code.
    item.SetestadoMercancia(codigo(cbEdoMercancia).left(2));
    item.SetuniComercial(codigo(cbUnidadComercial));
    item.SetuniEstadistica(codigo(cbUnidadEstad));
    item.SetcuotaArancelaria(codigo(cbCuotaArancel));

    item.SetposArancelaria(trimBlanks(edPosArancel->text()));
    item.SetidMatrizInsumos(trimBlanks(edIdMatriz->text()));
    item.SetdecACancelar(trimBlanks(edIdDecCancelar->text()));
    item.Setdescripcion(trimBlanks(memoDescMercancia->toPlainText()));
    item.Setcomentario(trimBlanks(memoComentario->toPlainText()));
    item.SetconvenioPerfActivo(trimBlanks(edConvenio->text()));
    item.SetnroExoneracionAdu(trimBlanks(edExoneracion->text()));
    item.SettituloCourrier(trimBlanks(edTitManCourier->text()));
    item.SetnroResolucion(trimBlanks(edNroResolucion->text()));

    item.nroItemAsoc = leeEnteroItemDec(edItemAsoc);
    item.nroItemACancelar = leeEnteroItemDec(edNroitemCancelar);

    // Optional amounts: only from an enabled edit that holds a value.
    auto habilitado = [](const TFloatEdit* ed) { return ed->isEnabled() ? leeImporte(ed) : std::nullopt; };
    // The setter is called only with a value in hand. An amount that is absent leaves the new item
    // as it was created.
    if (auto v = habilitado(edPesoNeto))
        item.SetpesoNeto(v);
    if (auto v = habilitado(edPesoBruto))
        item.SetpesoBruto(v);
    if (auto v = habilitado(edCantBultos))
        item.SetcantBultos(v);
    if (auto v = habilitado(edCantComercial))
        item.SetcantComercial(v);
    if (auto v = habilitado(edCantEstad))
        item.SetcantEstadistica(v);
    if (auto v = habilitado(edValorAjusteInc))
        item.SetajusteAIncluir(v);
    if (auto v = habilitado(edValorAjusteDed))
        item.SetajusteADeducir(v);
    // Here absence is assigned directly: an empty foreign amount becomes nullopt, matching the
    // blank edit that LlenaForma leaves for it.
    item.importeFOBExt = habilitado(edValorFOBExt);
    item.importeFleteExt = habilitado(edValorFleteExt);
    item.importeSeguroExt = habilitado(edValorSeguroExt);
    item.importeOGastosExt = habilitado(edValorOGastosExt);
    item.importeAlmacenajeExt = habilitado(edValorAlmacenajeExt);
    // The local amounts are disabled but computed under foreign-currency entry: read enabled or not.
    if (auto v = leeImporte(edValorFOB))
        item.SetimporteFOB(v);
    if (auto v = leeImporte(edValorFlete))
        item.SetimporteFlete(v);
    if (auto v = leeImporte(edValorSeguro))
        item.SetimporteSeguro(v);
    if (auto v = leeImporte(edValorOGastos))
        item.SetimporteOGastos(v);
    if (auto v = leeImporte(edValorAlmacenaje))
        item.SetimporteAlmacenaje(v);
    // Zero is written as a price. A negative value leaves the item without one.
    if (FPrecioUnitario >= 0)
        item.precioUnitario = TDouble{FPrecioUnitario};

    // The whole list goes from the model to the item. An empty list does not call the setter, and
    // the same holds for documents and complementary data.
    if (FModeloVentajas->Count() > 0)
        item.SetVentajas(FModeloVentajas->QuitaFilas(todasLasFilas(FModeloVentajas->Count())));
    if (FModeloDocumentos->Count() > 0)
        item.SetDocumentos(FModeloDocumentos->QuitaFilas(todasLasFilas(FModeloDocumentos->Count())));
    if (FModeloInfoComp->Count() > 0)
        item.SetInfoComp(FModeloInfoComp->QuitaFilas(todasLasFilas(FModeloInfoComp->Count())));
    // Moved rather than copied, then reset so that the field does not go on holding an emptied
    // liquidation.
    if (FLiqItemDec) {
        item.SetLiquidacion(std::move(*FLiqItemDec));
        FLiqItemDec.reset();
    }
    return item;
}

// ---- closing ----

void TfrmItemDec::btnAceptarClick() {
    FCloseConfirmed = true;
    done(QDialog::Accepted);
}

// QDialog sends the window's close button here too, through reject(), so this is the single place
// where the result is decided. Consultation or no changes gives Rejected; a confirmed close gives
// Accepted; otherwise the user is asked.
void TfrmItemDec::done(int r) {
    Q_UNUSED(r) // the protocol decides the result, whichever way the close came
    if (FTipo != 3 && EnVistaErrores())
        SalVistaErrores();
    int resultado = QDialog::Rejected;
    // Tested before the confirmation, so pressing accept on an untouched item still gives Rejected
    // and the caller has nothing to store.
    if (FTipo == 3 || !FModified) {
        resultado = QDialog::Rejected;
    } else if (FCloseConfirmed) {
        resultado = QDialog::Accepted;
    } else {
        switch (qbx::Pregunta(QStringLiteral("¿Desea guardar los cambios realizados al ítem?"), windowTitle(),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this)) {
        case QMessageBox::Yes:
            resultado = QDialog::Accepted;
            break;
        case QMessageBox::No:
            resultado = QDialog::Rejected;
            break;
        default:
            // Cancel, or dismissing the question, returns without calling QDialog::done, and the
            // dialog stays open with its changes.
            return;
        }
    }
    QDialog::done(resultado);
}

// Runs modally over this dialog with the declaration's year and number. The button is disabled for
// new items and, in consultation, when the year is 0.
void TfrmItemDec::btnHistoricoClick() {
    TfrmHistorico historico(this, Dat, FAnioId, FNroId, qbx::historico::kTipoDeclaracion);
    historico.exec();
}

// Tells keyPressEvent whether one of these code lists is dropped down, so that an Escape meant for
// the list does not close the dialog.
bool TfrmItemDec::ListaDesplegada() const {
    for (const QComboBox* cb :
         std::initializer_list<const QComboBox*>{cbTipoItem, cbPaisOrigen, cbPaisDestino, cbPaisAdq, cbEdoMercancia,
                                                 cbUnidadComercial, cbUnidadEstad, cbCuotaArancel})
        if (cb->view() && cb->view()->isVisible())
            return true;
    return false;
}

void TfrmItemDec::keyPressEvent(QKeyEvent* event) {
    // Escape accepts here, while QDialog by itself would reject. A modified item is therefore
    // accepted without the question that closing the window brings up.
    if (event->key() == Qt::Key_Escape) {
        if (!ListaDesplegada())
            btnAceptarClick();
        event->accept();
        return;
    }
    // Enter moves to the next control instead of pressing a default button. An editable memo
    // consumes the key itself and keeps it as a line break.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- events to handlers ----

void TfrmItemDec::conecta() {
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmItemDec::btnAceptarClick);
    connect(btnValidar, &QToolButton::clicked, this, &TfrmItemDec::btnValidarClick);
    connect(btnDatosAdicionales, &QToolButton::clicked, this, &TfrmItemDec::btnDatosAdicionalesClick);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmItemDec::btnHistoricoClick);
    connect(btnBuscarArancel, &QToolButton::clicked, this, &TfrmItemDec::btnBuscarArancelClick);
    connect(btnVerificarTratados, &QToolButton::clicked, this, &TfrmItemDec::btnVerificarTratadosClick);

    // The shared change handler.
    for (QLineEdit* ed : std::initializer_list<QLineEdit*>{
             edGrupo,          edPosArancel,     edIdMatriz,   edItemAsoc,      edNroitemCancelar, edPesoBruto,
             edCantBultos,     edTitManCourier,  edPesoNeto,   edIdDecCancelar, edNroResolucion,   edCantComercial,
             edCantEstad,      edValorFOB,       edValorFlete, edValorSeguro,   edValorOGastos,    edValorAlmacenaje,
             edValorAjusteInc, edValorAjusteDed, edConvenio,   edExoneracion})
        connect(ed, &QLineEdit::textChanged, this, [this, ed] { cbPosArancelChange(ed); });
    // The handler receives the control that changed, which lets one method serve them all. The
    // pointer is captured by value because the loop variable is gone when the signal arrives.
    for (QComboBox* cb :
         std::initializer_list<QComboBox*>{cbPaisOrigen, cbPaisDestino, cbPaisAdq, cbEdoMercancia, cbTipoItem,
                                           cbUnidadComercial, cbUnidadEstad, cbCuotaArancel, cbTipoTransferencia})
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] { cbPosArancelChange(cb); });
    for (QPlainTextEdit* memo : {memoDescMercancia, memoComentario})
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { cbPosArancelChange(memo); });
    // Foreign amounts have their own handler instead of the shared one.
    for (TFloatEdit* ed : {edValorFOBExt, edValorFleteExt, edValorSeguroExt, edValorAlmacenajeExt, edValorOGastosExt})
        connect(ed, &QLineEdit::textChanged, this, [this, ed] { edValorFOBExtChange(ed); });

    // Leaving a control, double clicks and the mouse over the lists come through the event filter.
    for (QWidget* w : std::initializer_list<QWidget*>{memDescDescripcionArancel,
                                                      edPosArancel,
                                                      edIdMatriz,
                                                      edItemAsoc,
                                                      edNroitemCancelar,
                                                      edPesoBruto,
                                                      cbPaisOrigen,
                                                      cbPaisDestino,
                                                      cbPaisAdq,
                                                      cbEdoMercancia,
                                                      cbTipoItem,
                                                      cbUnidadComercial,
                                                      cbUnidadEstad,
                                                      cbCuotaArancel,
                                                      edCantBultos,
                                                      edTitManCourier,
                                                      edPesoNeto,
                                                      edIdDecCancelar,
                                                      edNroResolucion,
                                                      edCantComercial,
                                                      edCantEstad,
                                                      edValorFOB,
                                                      edValorFlete,
                                                      edValorSeguro,
                                                      edValorOGastos,
                                                      edValorAlmacenaje,
                                                      edValorAjusteInc,
                                                      edValorAjusteDed,
                                                      edConvenio,
                                                      edExoneracion,
                                                      memoDescMercancia,
                                                      memoComentario,
                                                      edValorFOBExt,
                                                      edValorFleteExt,
                                                      edValorSeguroExt,
                                                      edValorAlmacenajeExt,
                                                      edValorOGastosExt})
        FSalidas.insert(w);
    // Installed once per control. eventFilter looks the control up in FSalidas to know that its
    // loss of focus matters, so a control added to the set above needs no further wiring.
    for (QWidget* w : std::as_const(FSalidas))
        w->installEventFilter(this);

    // The heading's completion: what the user typed, the part a heading of the list adds to it and
    // that heading's index.
    connect(edPosArancel, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // textEdited fires for the user's typing and not for setText, so loading an item does not
        // start a completion.
        const TListaCodigos& partidas = Ref.LUPartidas();
        int indice = -1;
        if (!texto.isEmpty())
            for (int i = 0; i < partidas.size(); ++i)
                if (partidas.at(i).Texto.startsWith(texto, Qt::CaseInsensitive)) {
                    // The first heading that begins with the typed text wins, so the order of the
                    // list decides. An empty text is excluded beforehand because it would match
                    // any heading.
                    indice = i;
                    break;
                }
        // Only the missing part is passed: typing "870" against an entry "8703.10" gives "3.10".
        // Without a match the handler receives an empty text and -1.
        edPosArancelAutoComplete(texto, indice < 0 ? QString() : partidas.at(indice).Texto.mid(texto.size()), indice);
    });

    // The three lists: buttons, menus, double click, selection and mouse.
    const struct {
        QTreeView* lista;
        QPushButton* agregar;
        QPushButton* eliminar;
        QMenu* menu;
        QAction* mnuAgregar;
        QAction* mnuEliminar;
        // The handler to run just before this list's menu opens. A member pointer lets the loop
        // below wire the three lists with the same code.
        void (TfrmItemDec::*alAbrir)();
    } listas[] = {
        {lvDocumentos, btnAgregarDoc, btnEliminarDoc, popDocumentos, mnuAgregarDoc, mnuEliminarDoc,
         &TfrmItemDec::popDocumentosPopup},
        {lvInfoComp, btnAgregarInfo, btnEliminarInfo, popInfoComp, mnuAgregarInfo, mnuEliminarInfo,
         &TfrmItemDec::popInfoCompPopup},
        {lvVentajas, btnAgregarVentaja, btnEliminarVentaja, popVentajas, mnuAgregarVentaja, mnuEliminarVentaja,
         &TfrmItemDec::popVentajasPopup},
    };
    for (const auto& l : listas) {
        // Copied to locals and captured by value, because the lambdas outlive both the loop and
        // the listas array. The shared handlers receive the button, action or list to tell which
        // of the three was used.
        QObject* agregar = l.agregar;
        QObject* eliminar = l.eliminar;
        QObject* mnuAgregar = l.mnuAgregar;
        QObject* mnuEliminar = l.mnuEliminar;
        QTreeView* lista = l.lista;
        QMenu* menu = l.menu;
        auto alAbrir = l.alAbrir;
        connect(l.agregar, &QPushButton::clicked, this, [this, agregar] { btnAgregarDocClick(agregar); });
        connect(l.eliminar, &QPushButton::clicked, this, [this, eliminar] { btnEliminarDocClick(eliminar); });
        connect(l.mnuAgregar, &QAction::triggered, this, [this, mnuAgregar] { btnAgregarDocClick(mnuAgregar); });
        connect(l.mnuEliminar, &QAction::triggered, this, [this, mnuEliminar] { btnEliminarDocClick(mnuEliminar); });
        connect(lista, &QTreeView::doubleClicked, this, [this, lista] { lvDocumentosDblClick(lista); });
        // A view has a selection model only once its model is set, and setting another model
        // replaces it. The models must therefore be in place before this call and not be exchanged
        // afterwards.
        connect(lista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, lista] { lvDocumentosSelectItem(lista); });
        // The opening handler runs before popup(), so changes it makes to the menu are there when
        // it appears. The point comes in viewport coordinates, as in any scrolling view, hence the
        // mapping from the viewport.
        connect(lista, &QWidget::customContextMenuRequested, this, [this, lista, menu, alAbrir](const QPoint& p) {
            (this->*alAbrir)();
            menu->popup(lista->viewport()->mapToGlobal(p));
        });
        // Mouse events of a scrolling view arrive at its viewport, not at the view. FListasMouse
        // leads eventFilter from that viewport back to its list.
        lista->viewport()->installEventFilter(this);
        FListasMouse.insert(lista->viewport(), lista);
    }
}

// Turns raw events into handler calls: leaving a control of FSalidas, double clicks on freight or
// insurance, and the mouse entering a list. It consumes nothing itself, so the controls still
// process their events normally.
bool TfrmItemDec::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        if (auto* w = qobject_cast<QWidget*>(watched); w && FSalidas.contains(w))
            cbExoneracionExit(w);
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == edValorFlete)
            edValorFleteDblClick();
        else if (watched == edValorSeguro)
            edValorSeguroDblClick();
        break;
    case QEvent::Enter:
        // value() gives null for an object that is not a list's viewport, so the other watched
        // controls fall through.
        if (QTreeView* lista = FListasMouse.value(watched))
            lvDocumentosMouseEnter(lista);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The helper sees each state change before the dialog does, so that minimising the dialog can be
// passed on to the program.
void TfrmItemDec::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}

void TfrmItemDec::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for example after being hidden, but the adjustments of
    // FormShow are to be made a single time.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

// Adjustments that wait until the dialog is shown because they measure the tab, whose final size
// is not known during construction.
void TfrmItemDec::FormShow() {
    if (EsRegimenTransferencia(FRegimen)) {
        pnlInfoComp->setVisible(false);
        pnlVentajas->setVisible(false);
        // The documents take the room of the two hidden panels: a tab 400 high gives the panel at
        // most 350 and the list 329.
        const int alto = tabDocumentos->height() - 50;
        pnlDocumentos->setMaximumHeight(alto);
        lvDocumentos->setMaximumHeight(alto - 21);
        ActualizaTituloDocumentos();
    }
    // In consultation the buttons were already hidden by SetFormaConsulta. Applying the user's
    // setting there would bring them back.
    if (FTipo != 3) {
        for (QPushButton* b :
             {btnAgregarDoc, btnEliminarDoc, btnAgregarInfo, btnEliminarInfo, btnAgregarVentaja, btnEliminarVentaja})
            b->setVisible(G.BotonesEnLista);
        // Without the buttons beside the lists, the panels are given a fixed width.
        if (!G.BotonesEnLista)
            for (QWidget* p : {pnlDocumentos, pnlInfoComp, pnlVentajas})
                p->setFixedWidth(850);
    }
}

// Shows an item read-only and waits until it is closed. Mode 3 always ends as a rejection, so the
// result of exec() is not used, and year and number 0 leave the history button disabled.
void qbx::declaraciones::ConsultaItemDec(QWidget* AOwner, const TModulosItemDec& AModulos, const TItemDec& AItemDec,
                                         const TDefDatDec* ADefDec, const QString& ARegimen,
                                         const QString& ATipoImpExp) {
    TfrmItemDec forma(AOwner, AModulos, ATipoImpExp, ARegimen, AItemDec, 3, ADefDec, 0, 0);
    forma.exec();
}
