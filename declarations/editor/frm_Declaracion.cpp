// TfrmDeclaracion: construction, modes and form states.

#include "frm_Declaracion.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "qbx_combocodigos.h"
#include "qbx_datetime.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_minimizaprograma.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

namespace {

// Screen height that stands in for the real one when positive; 0 leaves the choice to the primary
// screen. It is shared by every editor in the process, and InicializaForma reads it during
// construction, so a value set later has no effect on an editor that already exists.
int gAlturaPantallaPrueba = 0;

TDateTime ahora() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// FormShow uses this to hide the package and complementary-information sections. The match is
// exact and case sensitive, so a padded or lower-case code counts as an ordinary regime.
bool esZonaLibre(const QString& regimen) {
    return regimen == QLatin1String("TMZL") || regimen == QLatin1String("TTZL");
}

// Two ranges of three kinds, 12 to 14 and 22 to 24. The last digit picks the caption, and
// InicializaForma treats 22 and above as a rectification not yet saved.
bool esRectificacion(int tipo) {
    return (tipo >= 12 && tipo <= 14) || (tipo >= 22 && tipo <= 24);
}

QString captionRectificacion(int tipo) {
    // The last digit is shared by both ranges, so 13 and 23 both give "Rectifica posterior al
    // pago". Digit 4 falls to the default; callers check esRectificacion first, otherwise any
    // other number would get that caption too.
    switch (tipo % 10) {
    case 2:
        return QStringLiteral("Rectifica previo al pago");
    case 3:
        return QStringLiteral("Rectifica posterior al pago");
    default:
        return QStringLiteral("Rectifica post levante");
    }
}

} // namespace

// ---- construction ----

TfrmDeclaracion::TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp,
                                 const QString& ARegimen)
    : QDialog(AOwner), M(AModulos), FPestanas(std::make_unique<qbx::declaraciones::TPestanasDocumentosOcultas>()) {
    QBX_TRACE("TfrmDeclaracion", "Create");
    // Controls must exist before the lists and connections that use them, and Conecta runs before
    // any data arrives, so the change handlers already fire while the form is being filled.
    CreaControles();
    CreaListas();
    Conecta();
    FRegimenDec = ARegimen;
    // This constructor makes new declarations: kind 1, no year or number, and the current user as
    // declarant. InicializaForma branches on FTipo, so it has to be set before FormCreate.
    FTipo = 1;
    FTipoImpExp = ATipoImpExp;
    FAnioId = 0;
    FNroId = 0;
    FFechaAlta = ahora();
    FIdSolicitud = QStringLiteral("0");
    FIdDeclarante = M.G.UserId;
    // The regime's definition is just looked up here; InicializaForma applies it to the controls
    // through FormCreate.
    FDefDec = M.Ref.GetDefDatDec(ARegimen, FTipoImpExp);
    for (QWidget* tab : {tabLiquidacion, tabPoliza, tabGuiaRemision, tabFactura, tabCartaPorte})
        SetTabVisible(tab, false);
    FormCreate();
}

TfrmDeclaracion::TfrmDeclaracion(QWidget* AOwner, const TModulos& AModulos, TDatDec ADatDec, int ATipo, int AnioId,
                                 int NroId, const QString& IdSolicitud)
    : QDialog(AOwner), M(AModulos), FPestanas(std::make_unique<qbx::declaraciones::TPestanasDocumentosOcultas>()) {
    QBX_TRACE("TfrmDeclaracion", "Create");
    CreaControles();
    CreaListas();
    Conecta();
    // Kind, year and number go in before ConstruyeDesdeRegistro, which tests all three to decide
    // whether the record came from outside, and which may change FTipo to 3.
    FTipo = ATipo;
    FFechaAlta = ahora();
    FAnioId = AnioId;
    FNroId = NroId;
    FIdSolicitud = IdSolicitud;
    ConstruyeDesdeRegistro(std::move(ADatDec));
    // FormCreate comes last because InicializaForma has to see the final FTipo and a form that is
    // already filled.
    FormCreate();
}

TfrmDeclaracion::~TfrmDeclaracion() {
    // The filter sits on the whole application. Removing it first keeps events raised while the
    // child widgets are destroyed from reaching a form whose members are already gone.
    qApp->removeEventFilter(this);
}

void TfrmDeclaracion::ConstruyeDesdeRegistro(TDatDec ADatDec) {
    // Blank text gives an empty list, whereas splitting an empty string would give one empty
    // entry. The pattern tries "\r\n" first, so "a\r\nb" becomes two lines and not three.
    const QString adicionales = qbx::trimBlanks(ADatDec.DatosAdicionales);
    FDatosAdicionales = adicionales.isEmpty() ? QStringList() : adicionales.split(QRegularExpression("\r\n|\n|\r"));

    // A record from outside that already carries a liquidation is kept whole and stored as it
    // came; the screen only shows it.
    if (FTipo != 3 && FAnioId == 0 && FNroId == 0 && ADatDec.Liquidacion) {
        // The copy is what gets stored; ADatDec itself goes on to fill the screen and is moved
        // away below. Switching to kind 3 here makes all later steps, including InicializaForma,
        // treat the form as a consultation.
        FDatDec = M.G.ClonaTDatDec(ADatDec, true);
        FTipo = 3;
        if (!qbx::trimBlanks(FDatDec->IdRegistro).isEmpty()) {
            // A registration id that is already stored would collide, so the copy loses it and
            // starts again with a new date and status 0. An id not yet stored keeps its own date
            // and status.
            if (M.Dec.ExisteRegistroDatDec(FDatDec->IdRegistro)) {
                FDatDec->IdRegistro.clear();
                FDatDec->FechaAlta = ahora();
                FDatDec->Estatus = 0;
            }
        } else {
            // Without a registration id the copy just gets the current date; its status stays as
            // it came.
            FDatDec->FechaAlta = ahora();
        }
    }

    // A record without a cover has no regime to read, so FRegimenDec keeps its previous value and
    // no definition is loaded below.
    if (ADatDec.Caratula)
        FRegimenDec = ADatDec.Caratula->regimen;
    FIdRegistro = ADatDec.IdRegistro;
    // The direction is derived from the regime, not taken from the caller, so the two cannot
    // disagree.
    FTipoImpExp = M.Ref.ObtieneImpExpDeclaracion(FRegimenDec);
    if (ADatDec.Caratula) {
        FDefDec = M.Ref.GetDefDatDec(ADatDec.Caratula->regimen, FTipoImpExp);
        AplicaDefDec();
    }
    // The combos need their entries before LlenaForma can select codes in them. A consultation
    // skips this because SetFormaConsulta swaps the combos for read-only boxes.
    if (FTipo != 3)
        LlenaCombosReferencia();

    // Both values are copied out now because the record is moved into LlenaForma on the way and
    // must not be read afterwards.
    const QString canal = ADatDec.Canal;
    const QString aforador = ADatDec.Aforador;
    LlenaForma(std::move(ADatDec));
    // Set after LlenaForma so that a new declaration built from an existing record ends up
    // belonging to the current user.
    if (FTipo == 1)
        FIdDeclarante = M.G.UserId;
    if (!qbx::trimBlanks(FIdRegistro).isEmpty())
        MuestraCanal(canal, aforador);
    // Locking comes after the fill and after MuestraCanal, which enables the channel print button;
    // SetFormaConsulta disables that button again when there is no year.
    if (FTipo == 3)
        SetFormaConsulta();
}

void TfrmDeclaracion::MuestraCanal(const QString& ACanal, const QString& AAforador) {
    // The raw code is shown first and replaced when it is V, A or R. An unknown code such as "X"
    // stays visible as it is, with the panel's colour unchanged.
    lblDescCanal->setText(ACanal);
    if (!qbx::trimBlanks(ACanal).isEmpty()) {
        // A default-constructed QColor is invalid, which is how the check below tells that no
        // known code matched.
        QColor color;
        if (ACanal == QLatin1String("V")) {
            lblDescCanal->setText(QStringLiteral("VERDE"));
            color = Qt::green;
        } else if (ACanal == QLatin1String("A")) {
            lblDescCanal->setText(QStringLiteral("AMARILLO"));
            color = Qt::yellow;
        } else if (ACanal == QLatin1String("R")) {
            lblDescCanal->setText(QStringLiteral("ROJO"));
            color = Qt::red;
        }
        if (color.isValid()) {
            QPalette p = shpCanal->palette();
            p.setColor(QPalette::Window, color);
            shpCanal->setPalette(p);
        }
    }
    btnImprimirCanal->setEnabled(true);
    shpCanal->setVisible(true);
    lblDescCanal->setVisible(true);
    edAforador->setText(AAforador);
}

void TfrmDeclaracion::FormCreate() {
    // Common last step of both constructors. It resets the working state and calls InicializaForma
    // in between, so a reset placed after that call would overwrite whatever the call decided.
    FCloseConfirmed = false;
    M.G.SetControlesDarkTheme(this, false);
    PagerPoliza->setTabVisible(PagerPoliza->indexOf(tabDucaD), false);
    FGuardarParaRect = false;
    PagerGuia->setCurrentWidget(tabGuiaDatosGenerales);
    // Must stay ahead of InicializaForma, which sets this flag to true for a new declaration.
    FDecModificada = false;
    FItemsExportar = false;
    InicializaForma();
    FItemDec = nullptr;
    FLastItemBusca.clear();
    FLastMedioBusca.clear();
    FLastDoc.clear();
    FLastPartida.clear();
    FAutoSave = false;
    M.G.AsignaUnidadEstad = 0;
    M.G.BuscaTratado = 0;
    // No column has index -1, so the first comparison with a clicked column cannot match.
    FColumnToSort = -1;
    FSortOrder = true;
    FColumnToSortDoc = -1;
    FSortOrderDoc = true;
    FOldDatDec.clear();
    edPlazoDias->setAlignment(Qt::AlignRight);
    chkVerificarTratados->setChecked(M.G.PreguntarTratados);
}

void TfrmDeclaracion::SetAlturaPantallaPrueba(int AAltura) {
    // Takes effect for editors built after this call; 0 or a negative value goes back to the real
    // screen height.
    gAlturaPantallaPrueba = AAltura;
}

void TfrmDeclaracion::LayoutCompacto() {
    resize(957, 563);
    // These are upper limits, not fixed heights: the lists can still shrink, but they no longer
    // claim the space that a low screen lacks.
    lvItems->setMaximumHeight(218);
    lvMediosTrans->setMaximumHeight(187);
    pnlBultos->setMaximumHeight(195);
    lvBultos->setMaximumHeight(100);
    pnlDocumentos->setMaximumHeight(103);
    lvDocumentos->setMaximumHeight(80);
    pnlInfoComp->setMaximumHeight(106);
    lvInfoComp->setMaximumHeight(80);
}

void TfrmDeclaracion::AsignaCaption() {
    // The reference is read at the moment of the call, so the title does not follow later typing
    // until AsignaCaption runs again. A kind outside 1 to 3 and the rectifications leaves the
    // title untouched.
    const QString numero = edRefExterno->text();
    switch (FTipo) {
    case 1:
        setWindowTitle(qbx::trimBlanks(numero).isEmpty() ? QStringLiteral("Nueva declaración")
                                                         : QStringLiteral("Nueva declaración - ") + numero);
        break;
    case 2:
        setWindowTitle(QStringLiteral("Modifica declaración - ") + numero);
        break;
    case 3:
        setWindowTitle(QStringLiteral("Consulta declaración - ") + numero);
        break;
    default:
        if (esRectificacion(FTipo))
            setWindowTitle(captionRectificacion(FTipo));
    }
}

void TfrmDeclaracion::InicializaForma() {
    QBX_TRACE("TfrmDeclaracion", "InicializaForma");
    FGuardada = false;
    PagerDeclaracion->setCurrentWidget(tabCaratula);

    // The test height wins when positive. With neither a test height nor a screen the value stays
    // 0 and the normal layout is kept.
    int altura = gAlturaPantallaPrueba;
    if (altura <= 0 && QGuiApplication::primaryScreen())
        altura = QGuiApplication::primaryScreen()->geometry().height();
    // The limit is inclusive and in Qt's device-independent pixels: a 1080-pixel screen scaled to
    // 150% reports 720 and gets the compact layout, while one reporting 768 does not.
    if (altura > 0 && altura <= 720)
        LayoutCompacto();

    FFormaErrores = nullptr;
    // On the record path this and the combo fill below run a second time, after LlenaForma has put
    // data on the screen, so neither may discard values already there.
    if (FDefDec)
        AplicaDefDec();
    if (FTipo != 3)
        LlenaCombosReferencia();

    // Records the field as well as focusing it, so that PagerDeclaracionChange has a control to
    // return to before the user has left any.
    auto focoUsuario = [this] {
        edUsuario->setFocus();
        FLastControl = edUsuario;
    };
    // A zero exchange rate is shown as an empty box, not as a number that looks entered.
    auto cambioVacio = [this] {
        if (edCotDivisa->Value() == 0)
            edCotDivisa->clear();
    };

    if (FTipo == 1) {
        AsignaCaption();
        btnAceptar->setToolTip(QStringLiteral("Cerrar captura de declaración"));
        btnHistorico->setEnabled(false);
        btnHistorico->setToolTip(QString());
        // The configured RTN and the current user are defaults: they fill an empty box or a zero
        // and leave values brought by a record alone.
        if (!qbx::trimBlanks(M.G.Rtn).isEmpty() && qbx::trimBlanks(edRTNAgencia->text()).isEmpty())
            edRTNAgencia->setText(M.G.Rtn);
        if (edUsuario->Value() == 0)
            edUsuario->setValue(M.G.UserId);
        focoUsuario();
        btnSalvar->setEnabled(true);
        SetSaved(false);
        FDecModificada = true;
        // Dropped even when the caller passed them: a new declaration made from a stored one must
        // not keep pointing at the original's year and number.
        FAnioId = 0;
        FNroId = 0;
        // The configured rate replaces the one on screen, but only when it is positive; otherwise
        // the existing value stays, and a zero is blanked by the next step.
        if (M.G.CotDivisa > 0)
            edCotDivisa->setValue(M.G.CotDivisa);
        cambioVacio();
        // Index -1 is no selection and 0 is the first entry; both count as not chosen, so the last
        // customs office used is proposed. A disabled combo is left alone.
        if (cbAduanaRegistro->isEnabled() && cbAduanaRegistro->currentIndex() <= 0 &&
            !qbx::trimBlanks(M.G.LastAduanaDec).isEmpty())
            cbAduanaRegistro->setCurrentIndex(
                TdmReferencias::ObtieneIndice(cbAduanaRegistro, M.G.LastAduanaDec, false));
        btnImprimir->setEnabled(false);
        btnImprimir->setToolTip(QString());
    } else if (FTipo == 2 || esRectificacion(FTipo)) {
        focoUsuario();
        // Kinds 12 to 14 load the stored reason for the correction; 22 to 24 begin without one
        // being fetched here.
        if (FTipo >= 12 && FTipo <= 14 && !memMotivoCorr->isReadOnly())
            memMotivoCorr->setPlainText(M.Dec.ObtieneCorrecion(FAnioId, FNroId, FTipo, QStringLiteral("-2")));
        cambioVacio();
        if (FTipo == 2) {
            btnValidarDEI->setEnabled(true);
            btnValidarDEI->setToolTip(QStringLiteral("Validar en DUXEL"));
            AsignaCaption();
            btnAceptar->setToolTip(QStringLiteral("Cerrar modificación de declaración"));
            // Comes after the steps that change field contents, because those fire the connected
            // change handlers; set here, the flag has the last word.
            SetSaved(true);
        } else {
            lblMotivoCorr->setVisible(true);
            memMotivoCorr->setVisible(true);
            memMotivoCorr->setReadOnly(false);
            btnRegistrar->setVisible(true);
            // Kind 23, for example, is new: it starts unsaved, with saving enabled and validation
            // off. Kind 13 already exists, so it starts saved and can be validated at once.
            const bool nueva = FTipo >= 22;
            SetSaved(!nueva);
            btnValidarDEI->setEnabled(!nueva);
            AsignaCaption();
            btnAceptar->setToolTip(QStringLiteral("Cerrar rectificación de declaración"));
            btnSalvar->setToolTip(QStringLiteral("Guardar rectificación"));
        }
    } else if (FTipo == 3) {
        focoUsuario();
        AsignaCaption();
        btnAceptar->setToolTip(QStringLiteral("Cerrar consulta de declaración"));
        btnBuscaRtn->setEnabled(false);
        btnBuscaRtn2->setEnabled(false);
        btnPegarCorreo->setEnabled(false);
        for (QToolButton* b :
             {btnProrateaflete, btnProrateaseguro, btnProrateaOGastos, btnProrateaPesoBultos, btnProrateaCantBultos})
            b->setVisible(false);
        cbDivisaItems->setEnabled(false);
        edTipoCambioExt->setReadOnly(true);
        // An ordinary consultation has nothing to store. A record kept whole in FDatDec is still
        // pending, so its save button is enabled and closing asks about it, even though its fields
        // are locked.
        SetSaved(!FDatDec.has_value());
    }
}

void TfrmDeclaracion::SetFormaConsulta() {
    QBX_TRACE("TfrmDeclaracion", "SetFormaConsulta");
    chkVerificarTratados->setVisible(false);
    edCorreoImpExp->setReadOnly(true);
    btnPegarCorreo->setVisible(false);

    // Each combo is paired with a text box for the same datum. In consultation the combo is hidden
    // and the box shown read-only, so its text can still be selected and copied. A new header
    // combo needs its pair here.
    const std::pair<TComboCodigos*, QLineEdit*> gemelos[] = {
        {cbModalidad, edModalidad},
        {cbAduanaRegistro, edAduanaRegistro},
        {cbAduanaSalida, edAduanaSalida},
        {cbClaseBultos, edClaseBultos},
        {cbAduanaTransDestino, edAduanaTransDestino},
        {cbDepAduanaTransito, edDepAduanaTransito},
        {cbRutaTransito, edRutaTransito},
        {cbPaisOrigen, edPaisOrigen},
        {cbPaisDestino, edPaisDestino},
        {cbMotivoSuspensiva, edMotivoSuspensiva},
        {cbCondEntrega, edCondEntrega},
        {cbDivisaFactura, edDivisaFactura},
        {cbDivisaFlete, edDivisaFlete},
        {cbDivisaSeguro, edDivisaSeguro},
        {cbFormaPago, edFormaPago},
        {cbDepAlmacenamiento, edDepAlmacenamiento},
        {cbMedioPago, edMedioPago},
        {cbMedioPago2, edMedioPago2},
    };
    for (const auto& [combo, caja] : gemelos) {
        combo->setVisible(false);
        caja->setReadOnly(true);
        caja->setVisible(true);
    }
    cbDivisaItems->setVisible(false);

    // The casts are needed because a braced list in a range-for must have a single element type,
    // and the numeric edits are classes derived from QLineEdit.
    for (QLineEdit* e : {edRefExterno, edRTNExpImp, edRTNAgencia, edNombreProvDest, edDirProvDest, edDocumento,
                         edEntidadMediacion, edManifiesto, EdTituloTrans, edReferencia, edReferencia2,
                         static_cast<QLineEdit*>(edUsuario), static_cast<QLineEdit*>(edNroProyecto),
                         static_cast<QLineEdit*>(edCotDivisa), static_cast<QLineEdit*>(edPlazoDias),
                         static_cast<QLineEdit*>(edImporte), static_cast<QLineEdit*>(edImporte2)})
        e->setReadOnly(true);
    memMotivoCorr->setReadOnly(true);
    memoComentarios->setReadOnly(true);
    cbIndCancelacionGlobal->setEnabled(false);
    cbTipoObligacion->setEnabled(false);
    cbTipoObligacion2->setEnabled(false);
    btnBuscaProv->setEnabled(false);

    for (QToolButton* b : {btnCambiarRegimen, btnOpciones, btnCargarItems, btnAgregar, btnEliminar, btnDupItem,
                           btnAgregarMedio, btnEliminarMedio, btnDupMedioTrans, btnAgregarBulto, btnEliminarBulto,
                           btnAgregarDoc, btnEliminarDoc, btnAgregarInfo, btnEliminarInfo, btnActualizaItemsCamb}) {
        // An explicitly hidden child stays hidden when its parent panel is shown, so FormShow can
        // make the button panels visible without bringing these back. Disabling them also covers a
        // later show.
        b->setVisible(false);
        b->setEnabled(false);
    }
    btnGrid->setEnabled(true);
    btnGridMedios->setEnabled(true);
    btnValidar->setEnabled(false);
    btnValidarDEI->setEnabled(false);
    // With no year there is no stored declaration behind the screen, so history, printing and
    // export have nothing to work on.
    if (FAnioId == 0) {
        for (QToolButton* b : {btnOpcionesExcel, btnHistorico, btnImprimir, btnImpLiquidacion, btnImprimirCanal})
            b->setEnabled(false);
    }
    edNumeroCP->setReadOnly(true);
}

// ---- saved flags ----

void TfrmDeclaracion::ActualizaBotonSalvar() {
    // One button serves three independent flags: it is enabled as soon as any of declaration,
    // policy or extra data is unsaved. Change the flags through their setters, or the button goes
    // stale.
    const bool pendiente = !(FSaved && FSavedPoliza && FSavedDatosExtra);
    btnSalvar->setEnabled(pendiente);
}

void TfrmDeclaracion::SetSaved(bool AValue) {
    FSaved = AValue;
    ActualizaBotonSalvar();
}
void TfrmDeclaracion::SetSavedPoliza(bool AValue) {
    FSavedPoliza = AValue;
    ActualizaBotonSalvar();
}
void TfrmDeclaracion::SetSavedDatosExtra(bool AValue) {
    FSavedDatosExtra = AValue;
    ActualizaBotonSalvar();
}

// ---- what callers set before showing ----

void TfrmDeclaracion::SetRTNExpImp(const QString& ARTN) {
    edRTNExpImp->setText(ARTN);
}
QString TfrmDeclaracion::RefExterno() const {
    return edRefExterno->text();
}
void TfrmDeclaracion::SetHistoricoHabilitado(bool AHabilitado, bool AConHint) {
    btnHistorico->setEnabled(AHabilitado);
    btnHistorico->setToolTip(AConHint ? QStringLiteral("Histórico de la declaración") : QString());
}
void TfrmDeclaracion::SetImprimirHabilitado(bool AHabilitado, bool AConHint) {
    btnImprimir->setEnabled(AHabilitado);
    btnImprimir->setToolTip(AConHint ? QStringLiteral("Imprimir declaración/Boletín de pago") : QString());
}
void TfrmDeclaracion::SetImprimirCanalHabilitado(bool AHabilitado) {
    btnImprimirCanal->setEnabled(AHabilitado);
}
void TfrmDeclaracion::SetValidarDEIHabilitado(bool AHabilitado) {
    btnValidarDEI->setEnabled(AHabilitado);
}
void TfrmDeclaracion::SetOpcionesExcelHabilitado(bool AHabilitado) {
    btnOpcionesExcel->setEnabled(AHabilitado);
}
void TfrmDeclaracion::SetImpLiquidacionHabilitado(bool AHabilitado) {
    btnImpLiquidacion->setEnabled(AHabilitado);
}
void TfrmDeclaracion::SetSalvarHabilitado(bool AHabilitado) {
    // Overrides the button without touching the flags, so the next call to any of the three
    // SetSaved setters recomputes it.
    btnSalvar->setEnabled(AHabilitado);
}
void TfrmDeclaracion::SetLiquidacionVisible(bool AVisible) {
    SetTabVisible(tabLiquidacion, AVisible);
}

// ---- tabs ----

bool TfrmDeclaracion::TabVisible(QWidget* ATab) const {
    return PagerDeclaracion->isTabVisible(PagerDeclaracion->indexOf(ATab));
}
void TfrmDeclaracion::SetTabVisible(QWidget* ATab, bool AVisible) {
    // Hiding a tab keeps its page and index in the pager, so the tab pointers and the comparisons
    // in PagerDeclaracionChange remain valid.
    PagerDeclaracion->setTabVisible(PagerDeclaracion->indexOf(ATab), AVisible);
}

void TfrmDeclaracion::PagerDeclaracionChange() {
    QWidget* tab = PagerDeclaracion->currentWidget();
    if (tab == tabItems)
        lvItems->setFocus();
    else if (tab == tabMedios)
        lvMediosTrans->setFocus();
    else if (tab == tabBultos) {
        // isVisibleTo asks whether the panel itself was hidden, regardless of whether the page is
        // on screen yet. FormShow hides it for the free-zone regimes, and focus must not go to a
        // hidden field.
        if (pnlBultos->isVisibleTo(tabBultos))
            edManifiesto->setFocus();
    } else if (tab == tabCaratula) {
        // The remembered control may since have been disabled or replaced by its read-only twin;
        // in that case focus is left where it is.
        if (FLastControl && FLastControl->isEnabled() && FLastControl->isVisibleTo(this))
            FLastControl->setFocus();
    } else if (tab == tabLiquidacion)
        edTotalPagar->setFocus();
}

void TfrmDeclaracion::FormShow() {
    const bool botones = M.G.BotonesEnLista;
    pnlBotonesItems->setVisible(botones);
    pnlBotonesMedios->setVisible(botones);
    // A consultation has already hidden these buttons in SetFormaConsulta; applying the general
    // setting here would show them again.
    if (FTipo != 3) {
        for (QToolButton* b :
             {btnAgregarBulto, btnEliminarBulto, btnAgregarDoc, btnEliminarDoc, btnAgregarInfo, btnEliminarInfo})
            b->setVisible(botones);
    }
    btnBuscarDoc->setVisible(botones);
    btnOpcionesExcel->setVisible(false);
    if (!esZonaLibre(FRegimenDec)) {
        // Any direction other than "I" takes the exporter label and loses the e-mail row. The
        // free-zone regimes do not enter this branch and keep the label they have.
        if (FTipoImpExp == QLatin1String("I")) {
            lblRTNExpImp->setText(QStringLiteral("RTN Importador"));
        } else {
            lblRTNExpImp->setText(QStringLiteral("RTN Exportador"));
            lblCorreoImpExp->setVisible(false);
            edCorreoImpExp->setVisible(false);
            btnPegarCorreo->setVisible(false);
        }
    } else {
        GradientLabelBultos->setVisible(false);
        pnlBultos->setVisible(false);
        GradientLabelInfoComp->setVisible(false);
        pnlInfoComp->setVisible(false);
        // Run after the two sections are hidden, so that the tab titles are worked out for the
        // content that remains.
        ActualizaTitulosTabs();
    }
}

void TfrmDeclaracion::showEvent(QShowEvent* event) {
    // Show events can come more than once, for example after hiding and showing again. The flag
    // limits FormShow to the first, so later ones do not undo what has changed in the meantime.
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

// ---- closing ----

bool TfrmDeclaracion::FormCloseQuery() {
    // Answers whether the form may close. It closes freely with nothing pending, saves without
    // asking when btnAceptarClick confirmed, and otherwise asks. The flags are read again after a
    // save because btnSalvarClick may fail to store everything.
    auto guardado = [this] { return FSaved && FSavedPoliza && FSavedDatosExtra; };
    if (guardado())
        return true;
    if (FCloseConfirmed) {
        // A save that did not store everything keeps the editor open: closing would lose the
        // changes it could not store.
        FCloseConfirmed = false;
        btnSalvarClick();
        return guardado();
    }
    QString pregunta;
    if (FTipo >= 1 && FTipo <= 3) {
        // The question names the first pending part in the order declaration, policy, extra data,
        // though a yes goes through the same save whichever is named.
        if (!FSaved)
            pregunta = QStringLiteral("¿Desea guardar los cambios realizados a la declaración?");
        else if (!FSavedPoliza)
            pregunta = QStringLiteral("¿Desea guardar los cambios realizados a la póliza?");
        else
            pregunta = QStringLiteral("¿Desea guardar los cambios realizados a los datos extra de la declaración?");
    } else {
        pregunta = QStringLiteral("¿Desea guardar los cambios realizados a la rectificación?");
    }
    const auto respuesta = qbx::Pregunta(
        pregunta, windowTitle(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, this);
    if (respuesta == QMessageBox::Yes) {
        btnSalvarClick();
        return guardado();
    }
    // "No" closes and gives up the changes; "Cancel", or dismissing the question, keeps the editor
    // open.
    return respuesta == QMessageBox::No;
}

void TfrmDeclaracion::done(int r) {
    // accept, reject and the window's close button all end in done, so this one check covers them.
    // Returning early leaves the dialog open and a running exec waiting.
    if (!FormCloseQuery())
        return;
    QDialog::done(r);
}

void TfrmDeclaracion::btnAceptarClick() {
    // Tells FormCloseQuery to save pending changes without a question. The flag is cleared before
    // that save, so if it fails, closing by another way asks again.
    FCloseConfirmed = true;
    done(QDialog::Accepted);
}

// ---- keys, wheel, minimise ----

bool TfrmDeclaracion::EscapeCierra() const {
    // An open drop-down takes its own Escape before the form sees it; the lists of the
    // liquidation tab keep theirs.
    QWidget* foco = QApplication::focusWidget();
    return !(foco && (foco == lvItemsLiq || foco == lvTributosItem));
}

void TfrmDeclaracion::keyPressEvent(QKeyEvent* event) {
    // QDialog would turn Escape into reject, which leads to the question. Here it acts as the
    // accept button and saves without asking. The key is accepted even when EscapeCierra refuses,
    // so the base class does not close the form behind it.
    if (event->key() == Qt::Key_Escape) {
        if (EscapeCierra())
            btnAceptarClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmDeclaracion::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The application filter sees the events of all windows. isAncestorOf is true just for widgets
    // in the same window, so dialogs opened from this editor are left out even though it owns
    // them.
    const bool propio = widget && (widget == this || isAncestorOf(widget));
    if (!propio)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        RegistraTecla(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::FocusOut:
        // One exit handler serves every control in FControlesSalida; the event is not consumed, so
        // the widget still loses focus normally.
        if (FControlesSalida.contains(widget))
            cbAduanaRegistroExit(widget);
        break;
    case QEvent::Wheel:
        // Handles the wheel over the cover's empty surface; over a child such as a combo the event
        // is that child's own.
        if (widget == sbCaratula->viewport() || widget == sbCaratula->widget()) {
            auto* rueda = static_cast<QWheelEvent*>(event);
            const bool horizontal = rueda->modifiers() & Qt::ShiftModifier;
            QScrollBar* barra = horizontal ? sbCaratula->horizontalScrollBar() : sbCaratula->verticalScrollBar();
            const QPoint delta = rueda->angleDelta();
            // Some devices and modifiers report the turn on the horizontal axis, so x is used when
            // y is 0.
            const int valor = delta.y() != 0 ? delta.y() : delta.x();
            const auto accion =
                valor >= 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
            // The number of steps depends on the system setting, not on the size of the turn: with
            // 3 lines configured, each wheel event triggers three single steps.
            for (int i = 0; i < QApplication::wheelScrollLines(); ++i)
                barra->triggerAction(accion);
            // Consumes the event, otherwise the scroll area would scroll a second time by itself.
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDeclaracion::changeEvent(QEvent* event) {
    qbx::dialogos::MinimizaProgramaDesde(*this, event);
    QDialog::changeEvent(event);
}

// ---- wiring ----

void TfrmDeclaracion::Conecta() {
    // Paired with removeEventFilter in the destructor. It is installed on the application so that
    // key, focus and wheel events of all child controls pass through one place.
    qApp->installEventFilter(this);
    connect(btnAceptar, &QToolButton::clicked, this, &TfrmDeclaracion::btnAceptarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmDeclaracion::btnSalvarClick);
    connect(btnHistorico, &QToolButton::clicked, this, &TfrmDeclaracion::btnHistoricoClick);
    connect(btnDatosAdicionales, &QToolButton::clicked, this, &TfrmDeclaracion::btnDatosAdicionalesClick);
    connect(btnCambiarRegimen, &QToolButton::clicked, this, &TfrmDeclaracion::btnCambiarRegimenClick);
    connect(btnBuscaProv, &QToolButton::clicked, this, &TfrmDeclaracion::btnBuscaProvClick);
    connect(btnReplicarAgente, &QToolButton::clicked, this, &TfrmDeclaracion::btnReplicarRTNClick);
    connect(btnPegarCorreo, &QToolButton::clicked, this, &TfrmDeclaracion::btnPegarCorreoClick);
    for (QToolButton* b : {btnBuscaRtn, btnBuscaRtn2})
        connect(b, &QToolButton::clicked, this, [this, b] { btnBuscaRtnClick(b); });
    connect(popmenuValidar, &QMenu::aboutToShow, this, &TfrmDeclaracion::popmenuValidarPopup);
    connect(itmValidarCaratula, &QAction::triggered, this, &TfrmDeclaracion::itmValidarCaratulaClick);
    connect(PagerDeclaracion, &QTabWidget::currentChanged, this, &TfrmDeclaracion::PagerDeclaracionChange);
    connect(lvItemsLiq, &QTreeWidget::itemSelectionChanged, this, &TfrmDeclaracion::lvItemsLiqSelectItem);

    // The shared change handler of the header and the payment rows.
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(edUsuario), edRefExterno, edRTNExpImp, edCorreoImpExp, edRTNAgencia, edNombreProvDest,
          edDirProvDest, edEntidadMediacion, edManEntregaRapida, static_cast<QLineEdit*>(edCotDivisa),
          static_cast<QLineEdit*>(edNroProyecto), edDocumento, static_cast<QLineEdit*>(edPlazoDias),
          static_cast<QLineEdit*>(edTipoCambioExt), static_cast<QLineEdit*>(edImporte), edReferencia,
          static_cast<QLineEdit*>(edImporte2), edReferencia2})
        connect(e, &QLineEdit::textChanged, this, [this, e] { cbDivisaFacturaChange(e); });
    // The element type is spelled out because the list mixes code combos with plain ones, and it
    // could not be deduced from them.
    for (QComboBox* c : std::initializer_list<QComboBox*>{cbModalidad,
                                                          cbAduanaRegistro,
                                                          cbDepAlmacenamiento,
                                                          cbAduanaSalida,
                                                          cbPaisOrigen,
                                                          cbPaisDestino,
                                                          cbClaseBultos,
                                                          cbFormaPago,
                                                          cbCondEntrega,
                                                          cbDivisaFactura,
                                                          cbDivisaFlete,
                                                          cbDivisaSeguro,
                                                          cbMotivoSuspensiva,
                                                          cbAduanaTransDestino,
                                                          cbDepAduanaTransito,
                                                          cbRutaTransito,
                                                          cbIndCancelacionGlobal,
                                                          cbDivisaItems,
                                                          cbTipoObligacion,
                                                          cbMedioPago,
                                                          cbTipoObligacion2,
                                                          cbMedioPago2})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { cbDivisaFacturaChange(c); });
    for (QPlainTextEdit* m : {memoComentarios, memMotivoCorr})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { cbDivisaFacturaChange(m); });
    for (QLineEdit* e : {edManifiesto, EdTituloTrans})
        connect(e, &QLineEdit::textChanged, this, &TfrmDeclaracion::edManifiestoChange);

    // The header inputs and their read-only twins remember the last one left.
    FControlesSalida = {
        edUsuario,          cbModalidad,         edModalidad,          cbAduanaRegistro,     edAduanaRegistro,
        edRefExterno,       edRTNExpImp,         edCorreoImpExp,       edRTNAgencia,         edNombreProvDest,
        edDocumento,        edDirProvDest,       cbDepAlmacenamiento,  edDepAlmacenamiento,  cbAduanaSalida,
        edAduanaSalida,     edEntidadMediacion,  cbPaisOrigen,         edPaisOrigen,         edManEntregaRapida,
        cbPaisDestino,      edPaisDestino,       cbClaseBultos,        edClaseBultos,        cbFormaPago,
        edFormaPago,        edCotDivisa,         cbCondEntrega,        edCondEntrega,        cbDivisaFactura,
        edDivisaFactura,    cbDivisaFlete,       edDivisaFlete,        cbDivisaSeguro,       edDivisaSeguro,
        cbMotivoSuspensiva, edMotivoSuspensiva,  cbAduanaTransDestino, edAduanaTransDestino, edNroProyecto,
        edPlazoDias,        cbDepAduanaTransito, edDepAduanaTransito,  cbRutaTransito,       edRutaTransito,
        memoComentarios};

    CreaMenusListas();
    CreaVistasRapidas();
    ConectaLiquidacion();
}
