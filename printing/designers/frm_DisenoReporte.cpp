/*
 * Provides the common window of the report layout designers: toolbar, tabbed sheets with rulers,
 * mouse mover, and the loading, storing, import and export of positions. A derived form builds its
 * sheets, bands and boxes with the Agrega methods and then calls CargaDiseno, which applies the
 * report's own positions and lays the stored ones over them. Registry and INI files go through the
 * same pair, LeePosiciones and EscribePosiciones, so both hold the same sections and values.
 * Changes made by mouse, menu, font dialog or import clear FSaved, which enables the save command
 * and makes closing ask first.
 */
#include "frm_DisenoReporte.h"

#include "dm_ReportesDec.h"
#include "frm_AyudaDsgnReporte.h"
#include "frm_PixelsReporte.h"
#include "qbx_disenoreportes.h"
#include "qbx_error.h"
#include "qbx_informe_vista.h"
#include "qbx_ini.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"

#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

using qbx::impresion::TValoresDiseno;
using qbx::platform::Registry;
using qbx::platform::RegistryDataType;
using qbx::platform::RegistryRoot;
using qbx::platform::TMovedorCampos;
using qbx::platform::TReglaCm;

namespace {

// The paper's width on the sheet, in report units.
constexpr int kAnchoHoja = 800;
// Box height and gap; together they give the row step of 21 used by AgregaCajas.
constexpr int kAltoCaja = 17;
constexpr int kSeparacion = 4;

// Value names shared by reading and writing. Layouts already stored depend on them, so changing
// one would make its stored values count as missing.
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kHeight = QStringLiteral("Height");
const QString kValor = QStringLiteral("Valor");

// The stored section of a control is its object name in capitals. Renaming a box therefore
// detaches it from positions stored earlier.
QString seccion(const QWidget* w) {
    return w->objectName().toUpper();
}

} // namespace

// ---- the writers of a layout ----

namespace {

// Writes a layout into the current user's registry, one subkey per section. The last key stays
// open between calls, so the Top and Left of one box need a single opening.
class EscritorRegistro : public TfrmDisenoReporte::IEscritor {
public:
    // The design's name ends the path, which keeps the layouts of different designers apart.
    explicit EscritorRegistro(const QString& Diseno)
        : raiz_(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("Reportes\\") + Diseno),
          registro_(RegistryRoot::CurrentUser) {}
    void Entero(const QString& Seccion, const QString& Nombre, int Valor) override {
        abre(Seccion);
        // A value kept as text stays text, so whoever wrote it that way still reads it.
        if (registro_.valueExists(Nombre) && registro_.getDataType(Nombre) == RegistryDataType::String)
            registro_.writeString(Nombre, QString::number(Valor));
        else
            registro_.writeInteger(Nombre, Valor);
    }
    void Texto(const QString& Seccion, const QString& Nombre, const QString& Valor) override {
        abre(Seccion);
        registro_.writeString(Nombre, Valor);
    }
    void Cierra() { registro_.closeKey(); }

private:
    void abre(const QString& Seccion) {
        // Both tests are needed: after Cierra the section name is still remembered though no key
        // is open, and a further write must open it again.
        if (Seccion == abierta_ && registro_.hasOpenKey())
            return;
        registro_.closeKey();
        // A key that cannot be opened stops the whole write by an exception. The section is
        // remembered only after success, so a failed opening is not mistaken for an open key.
        if (!registro_.openKey(raiz_ + QLatin1Char('\\') + Seccion, true))
            throw qbx::Error(registro_.errorString());
        abierta_ = Seccion;
    }
    QString raiz_;
    Registry registro_;
    QString abierta_;
};

// Collects a layout in an INI object. Nothing reaches the disk until ExportaPosiciones calls
// EscribeArchivo on the public member, after the last value is in.
class EscritorIni : public TfrmDisenoReporte::IEscritor {
public:
    void Entero(const QString& Seccion, const QString& Nombre, int Valor) override {
        ini.WriteInteger(Seccion, Nombre, Valor);
    }
    void Texto(const QString& Seccion, const QString& Nombre, const QString& Valor) override {
        ini.WriteString(Seccion, Nombre, Valor);
    }
    qbx::TArchivoIni ini;
};

// The sections and values of an INI file, as the stored layout reads them: a value not a whole
// number then counts as missing.
TValoresDiseno valoresDeIni(const qbx::TArchivoIni& ini) {
    // Gives an imported file the same form as the layout read from the registry, so LeePosiciones
    // need not know where the values came from.
    TValoresDiseno valores;
    const QStringList secciones = ini.ReadSections();
    for (const QString& s : secciones) {
        const QStringList nombres = ini.ReadSection(s);
        for (const QString& n : nombres)
            valores.Asigna(s, n, ini.ReadString(s, n, QString()));
    }
    return valores;
}

} // namespace

// ---- TfrmDisenoReporte ----

TfrmDisenoReporte::TfrmDisenoReporte(QWidget* AOwner) : QDialog(AOwner) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);

    tbBotones = new QToolBar(this);
    tbBotones->setObjectName(QStringLiteral("tbBotones"));
    tbBotones->setToolButtonStyle(Qt::ToolButtonTextOnly);

    acGuardar = tbBotones->addAction(QStringLiteral("Guardar cambios en reporte"));
    acGuardar->setObjectName(QStringLiteral("acGuardar"));
    acFuente = tbBotones->addAction(QStringLiteral("Tipo de letra y tamaño"));
    acFuente->setObjectName(QStringLiteral("acFuente"));

    // Makes a button that opens its menu on a plain click. The menu belongs to the button and goes
    // with it.
    auto botonMenu = [this](const QString& texto, const QString& nombre) {
        auto* b = new QToolButton(tbBotones);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setToolTip(texto);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(new QMenu(b));
        tbBotones->addWidget(b);
        return b;
    };
    btnMoverHorizontal = botonMenu(QStringLiteral("Mover campos izquierda / derecha"), QStringLiteral("btnMoverH"));
    acIzquierda = btnMoverHorizontal->menu()->addAction(QStringLiteral("&Izquierda"));
    acDerecha = btnMoverHorizontal->menu()->addAction(QStringLiteral("&Derecha"));
    btnMoverVertical = botonMenu(QStringLiteral("Mover campos arriba / abajo"), QStringLiteral("btnMoverV"));
    acArriba = btnMoverVertical->menu()->addAction(QStringLiteral("&Arriba"));
    acAbajo = btnMoverVertical->menu()->addAction(QStringLiteral("&Abajo"));

    btnVistaPrevia = new QToolButton(tbBotones);
    btnVistaPrevia->setObjectName(QStringLiteral("btnVistaPrevia"));
    btnVistaPrevia->setText(QStringLiteral("Vista preliminar de reporte"));
    tbBotones->addWidget(btnVistaPrevia);

    acRestaurar = tbBotones->addAction(QStringLiteral("Restaurar valores por defecto"));
    acRestaurar->setObjectName(QStringLiteral("acRestaurar"));
    acImportar = tbBotones->addAction(QStringLiteral("Importar reporte"));
    acImportar->setObjectName(QStringLiteral("acImportar"));
    acExportar = tbBotones->addAction(QStringLiteral("Exportar reporte"));
    acExportar->setObjectName(QStringLiteral("acExportar"));
    acAyuda = tbBotones->addAction(QStringLiteral("Ayuda"));
    acAyuda->setObjectName(QStringLiteral("acAyuda"));
    acCerrar = tbBotones->addAction(QStringLiteral("Cerrar edición de reporte"));
    acCerrar->setObjectName(QStringLiteral("acCerrar"));

    pcHojas = new QTabWidget(this);
    pcHojas->setObjectName(QStringLiteral("pcHojas"));

    // Created before any sheet, because AgregaBanda, called from derived constructors, already
    // registers bands with it.
    FMovedor = new TMovedorCampos(this);
    FMovedor->AsignaPista([this](QWidget* caja) { return PistaCampo(caja); });
    connect(FMovedor, &TMovedorCampos::Cambio, this, &TfrmDisenoReporte::Modificado);
    // The bands stay stacked from the top of the sheet, whatever the mouse did to them.
    connect(FMovedor, &TMovedorCampos::BandaCambiada, this, [this] { AcomodaBandas(); });
    connect(FMovedor, &TMovedorCampos::PunteroMovido, this, &TfrmDisenoReporte::MarcaPuntero);
    // Adding the first tab changes the current page while the form is still being built. The
    // visibility test skips that case, and showEvent starts the mover once the window appears.
    connect(pcHojas, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            ActivaMovedor();
    });

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(tbBotones);
    capa->addWidget(pcHojas, 1);

    // Counts as saved only if the write raised no error; otherwise the command stays enabled and
    // closing still asks.
    connect(acGuardar, &QAction::triggered, this, [this] {
        if (Intenta([this] { GuardaPosicionesRegistro(); }))
            AsignaGuardado(true);
    });
    connect(acFuente, &QAction::triggered, this, &TfrmDisenoReporte::CambiaFuente);
    // The arguments are the steps for top and left. Each command sets one of them to 1 or -1 and
    // the other to 0: left is (0, -1), up is (-1, 0).
    connect(acIzquierda, &QAction::triggered, this, [this] { PideMovimiento(0, -1); });
    connect(acDerecha, &QAction::triggered, this, [this] { PideMovimiento(0, 1); });
    connect(acArriba, &QAction::triggered, this, [this] { PideMovimiento(-1, 0); });
    connect(acAbajo, &QAction::triggered, this, [this] { PideMovimiento(1, 0); });
    connect(btnVistaPrevia, &QToolButton::clicked, this, [this] { VistaPrevia(); });
    connect(acRestaurar, &QAction::triggered, this, &TfrmDisenoReporte::Restaura);
    connect(acImportar, &QAction::triggered, this, &TfrmDisenoReporte::ImportaPosiciones);
    connect(acExportar, &QAction::triggered, this, &TfrmDisenoReporte::ExportaPosiciones);
    connect(acAyuda, &QAction::triggered, this, &TfrmDisenoReporte::MuestraAyuda);
    connect(acCerrar, &QAction::triggered, this, &TfrmDisenoReporte::reject);
}

// Left to Qt, children are deleted in the order they were added, and pcHojas was added before the
// mover. Deleting the mover by hand also takes it off the parent's list, so it is not deleted
// twice.
TfrmDisenoReporte::~TfrmDisenoReporte() {
    // The mover leaves its marks on the sheet: it goes while the sheets are still there.
    delete FMovedor;
}

// Adds a tab with a white sheet in a scroll box, a ruler above it and one to its left. Returns the
// sheet, on which the derived form places its boxes and bands.
QWidget* TfrmDisenoReporte::AgregaHoja(const QString& Titulo, const QString& Nombre, int Alto) {
    auto* pagina = new QWidget(pcHojas);
    auto* scroll = new QScrollArea(pagina);
    scroll->setObjectName(QStringLiteral("sb") + Nombre);
    scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent because the scroll area takes ownership in setWidget.
    auto* hoja = new QWidget;
    hoja->setObjectName(Nombre);
    hoja->setBackgroundRole(QPalette::Window);
    hoja->setAutoFillBackground(true);
    QPalette p = hoja->palette();
    p.setColor(QPalette::Window, Qt::white);
    hoja->setPalette(p);
    hoja->setFixedSize(kAnchoHoja, Alto);
    scroll->setWidget(hoja);
    new qbx::platform::TFiltroRueda(scroll);

    auto* horizontal = new TReglaCm(Qt::Horizontal, pagina);
    auto* vertical = new TReglaCm(Qt::Vertical, pagina);
    auto* capa = new QGridLayout(pagina);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(horizontal, 0, 1);
    capa->addWidget(vertical, 1, 0);
    capa->addWidget(scroll, 1, 1);
    pcHojas->addTab(pagina, Titulo);

    // Taken before the appends, so it equals the new page's place in both lists. HojaActiva and
    // the rulers look pages up by the tab index, so tabs and lists must keep the same order.
    const int indice = FPaginas.size();
    FHojas << hoja;
    FPaginas << THoja{hoja, scroll, horizontal, vertical};
    // The handlers keep the index and not a reference to the entry, since the list may move its
    // entries when another sheet is added.
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, indice] { AjustaReglas(indice); });
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, indice] { AjustaReglas(indice); });
    return hoja;
}

// Adds a coloured strip across the full width of the sheet, to hold boxes of its own. A derived
// form that uses bands also has to override EsBanda for them, as that decides whether the height
// is stored, and AcomodaBandas, which stacks them.
QWidget* TfrmDisenoReporte::AgregaBanda(QWidget* Hoja, const QString& Nombre, int Top, int Alto, const QColor& Color) {
    auto* banda = new QFrame(Hoja);
    banda->setObjectName(Nombre);
    banda->setFrameShape(QFrame::Box);
    banda->setBackgroundRole(QPalette::Window);
    banda->setForegroundRole(QPalette::WindowText);
    banda->setAutoFillBackground(true);
    QPalette p = banda->palette();
    p.setColor(QPalette::Window, Color);
    banda->setPalette(p);
    banda->setGeometry(0, Top, Hoja->width(), Alto);
    FMovedor->AgregaBanda(banda);
    return banda;
}

TCajaCampo* TfrmDisenoReporte::AgregaCaja(QWidget* Contenedor, const QString& Nombre, const QString& Rotulo,
                                          const QString& Descripcion, QPoint Posicion) {
    QFont f = font();
    f.setPointSize(7);
    // The box is as wide as its caption in the 7 point font plus 10 pixels for border and margins:
    // a caption of 40 gives a box of 50. The width is display only; just the top left corner is
    // stored.
    const int ancho = QFontMetrics(f).horizontalAdvance(Rotulo) + 10;
    auto* caja = new TCajaCampo(Nombre, Rotulo, Descripcion, QRect(Posicion, QSize(ancho, kAltoCaja)), Contenedor);
    caja->setFont(f);
    caja->setContentsMargins(2, 0, 2, 0);
    caja->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The sheet's scroll box has a dark background, which children would take over.
    caja->setBackgroundRole(QPalette::Window);
    caja->setForegroundRole(QPalette::WindowText);
    return caja;
}

// Lays the boxes out in rows from X, Y. In a container 800 wide, a box of 50 due at x 760 would
// end at 810, so it starts the next row: from a margin of 8, 8 it goes to 8, 29.
void TfrmDisenoReporte::AgregaCajas(QWidget* Contenedor, const QList<TDefCampo>& Campos, int X, int Y) {
    int x = X, y = Y;
    for (const TDefCampo& c : Campos) {
        TCajaCampo* caja = AgregaCaja(Contenedor, QString::fromUtf8(c.nombre), QString::fromUtf8(c.rotulo),
                                      QString::fromUtf8(c.descripcion), QPoint(x, y));
        // The test on x leaves the first box of a row where it is even if it is wider than the
        // container; moving it down would not help and would leave an empty row.
        if (x > X && x + caja->width() > Contenedor->width()) {
            x = X;
            y += kAltoCaja + kSeparacion;
            caja->move(x, y);
        }
        x += caja->width() + kSeparacion;
    }
}

// The order matters: the stored layout may lack some sections, and those boxes then keep the
// report's position set just before. Each step has its own Intenta, so an error in one is shown
// and the other still runs. The bands are stacked last, once their heights are final.
void TfrmDisenoReporte::CargaDiseno() {
    Intenta([this] { CargaPosicionesOriginales(); });
    Intenta([this] { LeePosicionesRegistro(); });
    AcomodaBandas();
    AsignaGuardado(true);
}

// The caller owns the module, which is released when the pointer goes out of scope.
std::unique_ptr<TdmReportesDec> TfrmDisenoReporte::NuevoModulo(const TModulosReporte& Modulos) {
    return std::make_unique<TdmReportesDec>(this, Modulos.Dat, Modulos.Dec, Modulos.Refs, Modulos.Globales);
}

// The field boxes and panels placed on the container whose place or height is kept; the mover's
// own marks are not.
QList<QWidget*> TfrmDisenoReporte::Guardables(const QWidget* Contenedor) const {
    // Looks at direct children only, so the boxes on a band are found when the band itself is
    // passed as the container. Reading and writing both use this list, and so cover the same
    // controls.
    QList<QWidget*> lista;
    const QList<QWidget*> hijos = Contenedor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : hijos)
        if (!w->objectName().isEmpty() && !SeOmite(w) && (qobject_cast<TCajaCampo*>(w) || FMovedor->EsBanda(w)))
            lista << w;
    return lista;
}

// Returns the first match in the order of Contenedores, ignoring case, or null if there is none.
// Names should therefore be unique across all containers of a form.
QWidget* TfrmDisenoReporte::Control(const QString& Nombre) const {
    for (QWidget* c : Contenedores()) {
        const QList<QWidget*> hijos = c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : hijos)
            if (w->objectName().compare(Nombre, Qt::CaseInsensitive) == 0)
                return w;
    }
    return nullptr;
}

// Also null when the name belongs to a control that is not a field box, such as a band.
TCajaCampo* TfrmDisenoReporte::Caja(const QString& Nombre) const {
    return qobject_cast<TCajaCampo*>(Control(Nombre));
}

QList<TCajaCampo*> TfrmDisenoReporte::CajasDe(const QWidget* Contenedor) {
    if (!Contenedor)
        return {};
    return Contenedor->findChildren<TCajaCampo*>(Qt::FindDirectChildrenOnly);
}

QWidget* TfrmDisenoReporte::HojaActiva() const {
    // With no current tab the index is -1, and value then returns null instead of failing.
    return FHojas.value(pcHojas->currentIndex());
}

QList<QWidget*> TfrmDisenoReporte::Seleccion() const {
    return FMovedor->Seleccionados();
}

void TfrmDisenoReporte::RefrescaDisenador() {
    FMovedor->Actualiza();
}

TReglaCm* TfrmDisenoReporte::ReglaHorizontal(const QWidget* Hoja) const {
    for (const THoja& h : FPaginas)
        if (h.hoja == Hoja)
            return h.horizontal;
    return nullptr;
}

TReglaCm* TfrmDisenoReporte::ReglaVertical(const QWidget* Hoja) const {
    for (const THoja& h : FPaginas)
        if (h.hoja == Hoja)
            return h.vertical;
    return nullptr;
}

// The hint gives the place on the sheet, not within the band: a box at y 4 on a band at y 120 is
// shown at 124. Anything that is not a label on one of the sheets gets an empty hint.
QString TfrmDisenoReporte::PistaCampo(QWidget* Caja) const {
    auto* caja = qobject_cast<QLabel*>(Caja);
    for (const THoja& h : FPaginas)
        if (caja && h.hoja->isAncestorOf(caja))
            return qbx::platform::PistaPosicion(caja->text(), caja->mapTo(h.hoja, QPoint(0, 0)));
    return {};
}

// ---- the mouse mover and the rulers ----

void TfrmDisenoReporte::ActivaMovedor() {
    // The mover is stopped while it still refers to the old sheet and is started again only when
    // it has the new one.
    FMovedor->Desactiva();
    FMovedor->AsignaHoja(HojaActiva());
    FMovedor->Activa();
    AjustaReglas(pcHojas->currentIndex());
}

// The rulers' 0 is where the sheet lies in its scroll box.
void TfrmDisenoReporte::AjustaReglas(int Pagina) {
    if (Pagina < 0 || Pagina >= FPaginas.size())
        return;
    const THoja& h = FPaginas[Pagina];
    // Scrolling down by 200 moves the sheet's corner up by 200, and the vertical ruler's zero
    // moves with it, so the marks stay in line with the boxes.
    const QPoint origen = h.hoja->mapTo(h.area, QPoint(0, 0));
    h.horizontal->AsignaOrigen(origen.x());
    h.vertical->AsignaOrigen(origen.y());
}

void TfrmDisenoReporte::MarcaPuntero(QPoint EnHoja) {
    const int pagina = pcHojas->currentIndex();
    if (pagina < 0 || pagina >= FPaginas.size())
        return;
    const THoja& h = FPaginas[pagina];
    // The pointer comes in sheet coordinates, while the line is placed on the ruler itself. With
    // the ruler's zero at -200, a pointer at 250 on the sheet is marked at 50.
    h.horizontal->AsignaLinea(h.horizontal->Origen() + EnHoja.x());
    h.vertical->AsignaLinea(h.vertical->Origen() + EnHoja.y());
}

// By default nothing counts as a band, so every stored control is handled by top and left.
bool TfrmDisenoReporte::EsBanda(const QWidget*) const {
    return false;
}

// Lets a derived form leave out controls; one that is skipped is neither written nor moved when a
// layout is read.
bool TfrmDisenoReporte::SeOmite(const QWidget*) const {
    return false;
}

QString TfrmDisenoReporte::TextoExportado() const {
    return QStringLiteral("Archivo exportado con éxito.");
}

QString TfrmDisenoReporte::TextoImportado() const {
    return QStringLiteral("Archivo importado con éxito.");
}

// The container whose boxes the move commands shift. An override may return null, in which case
// MueveCamposReporte takes the boxes from CajasSinContenedor.
QWidget* TfrmDisenoReporte::ContenedorPixeles() const {
    return HojaActiva();
}

QList<TCajaCampo*> TfrmDisenoReporte::CajasSinContenedor() const {
    return {};
}

// ---- state ----

void TfrmDisenoReporte::AsignaGuardado(bool Guardado) {
    // Flag and save command change together here, so the button is enabled exactly while there are
    // unsaved changes.
    FSaved = Guardado;
    acGuardar->setEnabled(!FSaved);
}

void TfrmDisenoReporte::Modificado() {
    AsignaGuardado(false);
}

// Runs a step and shows the text of a standard exception in a message. Returns false after an
// error, so callers can hold back whatever depends on success. What the step had done before
// failing is not undone.
bool TfrmDisenoReporte::Intenta(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
    return false;
}

void TfrmDisenoReporte::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // If the first tab is already current, this emits no change signal, so the mover has to be
    // started explicitly on the next line.
    pcHojas->setCurrentIndex(0);
    ActivaMovedor();
    AsignaGuardado(true);
}

// ---- loading and storing ----

void TfrmDisenoReporte::LeePosiciones(const TValoresDiseno& Valores) {
    // An empty name or a size that is missing, zero or negative leaves the current font value in
    // place, which at loading time is the one taken from the report.
    const QString nombre = Valores.Texto(QStringLiteral("FONTNAME"), kValor);
    if (!nombre.isEmpty())
        FFuente.setFamily(nombre);
    const int tamano = Valores.Entero(QStringLiteral("FONTSIZE"), kValor).value_or(0);
    if (tamano > 0)
        FFuente.setPointSize(tamano);
    if (GuardaNegrita() && Valores.Entero(QStringLiteral("FONTBOLD"), kValor).value_or(0) > 0)
        FFuente.setBold(true);

    // A missing section, or a value that is no whole number, keeps what the sheet shows.
    for (QWidget* c : Contenedores()) {
        for (QWidget* w : Guardables(c)) {
            const QString s = seccion(w);
            if (EsBanda(w)) {
                // Just the height is restored; the caller stacks the bands afterwards with
                // AcomodaBandas.
                w->resize(w->width(), Valores.Entero(s, kHeight).value_or(w->height()));
            } else {
                // Each coordinate falls back by itself: a box at 8, 29 with a stored Top of 100
                // and no Left goes to 8, 100.
                w->move(Valores.Entero(s, kLeft).value_or(w->x()), Valores.Entero(s, kTop).value_or(w->y()));
            }
        }
    }
}

// The counterpart of LeePosiciones: sections, value names and the test for bands must agree in
// both. The font entries are sections alongside those of the boxes, so no box may be named
// FontName, FontSize or FontBold.
void TfrmDisenoReporte::EscribePosiciones(IEscritor& Escritor) const {
    Escritor.Texto(QStringLiteral("FONTNAME"), kValor, FFuente.family());
    Escritor.Entero(QStringLiteral("FONTSIZE"), kValor, FFuente.pointSize());
    if (GuardaNegrita())
        Escritor.Entero(QStringLiteral("FONTBOLD"), kValor, FFuente.bold() ? 1 : 0);
    for (QWidget* c : Contenedores()) {
        for (QWidget* w : Guardables(c)) {
            const QString s = seccion(w);
            if (EsBanda(w)) {
                Escritor.Entero(s, kHeight, w->height());
            } else {
                // Coordinates are relative to the parent, so a box on a band is stored by its
                // place within the band and is unaffected by the height of the band above.
                Escritor.Entero(s, kTop, w->y());
                Escritor.Entero(s, kLeft, w->x());
            }
        }
    }
}

void TfrmDisenoReporte::LeePosicionesRegistro() {
    LeePosiciones(TValoresDiseno::DelRegistro(NombreDiseno()));
}

// Errors are not caught here. Both callers wrap it in Intenta and mark the layout as saved only
// when it returns normally.
void TfrmDisenoReporte::GuardaPosicionesRegistro() {
    EscritorRegistro escritor(NombreDiseno());
    EscribePosiciones(escritor);
    escritor.Cierra();
}

void TfrmDisenoReporte::ExportaPosiciones() {
    const QString archivo =
        qbx::informes::PideArchivoGuardar(this, QStringLiteral("Seleccione Archivo de Reporte a Generar"), QString(),
                                          QStringLiteral("Archivos de Reporte (*.irp)"), QStringLiteral("irp"));
    if (archivo.isEmpty())
        return;
    const bool hecho = Intenta([&] {
        // Exports what is on screen, including changes not yet saved. The file is written only
        // after all values are collected, and the saved state is left alone because the registry
        // has not changed.
        EscritorIni escritor;
        EscribePosiciones(escritor);
        escritor.ini.EscribeArchivo(archivo);
    });
    if (hecho)
        qbx::MuestraInformacion(TextoExportado(), qbx::kTituloInformacion.toString(), this);
}

void TfrmDisenoReporte::ImportaPosiciones() {
    const QString archivo = qbx::informes::PideArchivoAbrir(
        this, QStringLiteral("Selecione Archivo de Reporte a Importar"), QStringLiteral("Archivos de Reporte (*.irp)"));
    if (archivo.isEmpty())
        return;
    // The whole file is read before anything moves: a bad file leaves the sheet as it was.
    const bool hecho = Intenta([&] { LeePosiciones(valoresDeIni(qbx::TArchivoIni::LeeArchivo(archivo))); });
    if (!hecho)
        return;
    // Imported heights may differ from the previous ones, so the bands are stacked again. The
    // import changes only the sheet; the registry keeps the former layout until the user saves,
    // hence the call to Modificado.
    AcomodaBandas();
    Modificado();
    qbx::MuestraInformacion(TextoImportado(), qbx::kTituloInformacion.toString(), this);
}

// ---- the commands ----

void TfrmDisenoReporte::Restaura() {
    if (!qbx::Confirma(QStringLiteral("Se perderean los cambios, desea reiniciar el reporte a sus valor originales?"),
                       QStringLiteral("Reiniciar reporte"), this))
        return;
    // Goes back to the positions in the report templates, not to the last saved layout. The stored
    // layout stays until the user saves, so closing without saving brings it back the next time.
    Intenta([this] { CargaPosicionesOriginales(); });
    AcomodaBandas();
    Modificado();
}

// Cancelling the dialog leaves font and saved state untouched. The layout has a single font, so
// the choice applies to every sheet.
void TfrmDisenoReporte::CambiaFuente() {
    bool aceptado = false;
    const QFont f = QFontDialog::getFont(&aceptado, FFuente, this);
    if (!aceptado)
        return;
    FFuente = f;
    Modificado();
}

void TfrmDisenoReporte::PideMovimiento(int PasoTop, int PasoLeft) {
    TfrmPixelsReporte dialogo(this, this, ContenedorPixeles(), 0, PasoTop, PasoLeft);
    dialogo.exec();
}

// Shifts the boxes of one container by a number of units along one axis. A null Panel stands for
// the boxes named by CajasSinContenedor.
void TfrmDisenoReporte::MueveCamposReporte(QWidget* Panel, int DeltaTop, int DeltaLeft) {
    Modificado();
    QList<TCajaCampo*> cajas = Panel ? CajasDe(Panel) : CajasSinContenedor();
    const QList<QWidget*> seleccion = Seleccion();
    // If anything is selected, only the selected boxes of this container move. A selection that
    // contains none of them moves nothing; it does not fall back to all boxes.
    if (!seleccion.isEmpty()) {
        QList<TCajaCampo*> elegidas;
        for (TCajaCampo* c : cajas)
            if (seleccion.contains(c))
                elegidas << c;
        cajas = elegidas;
    }
    for (TCajaCampo* c : cajas) {
        // One axis per call: with a DeltaTop other than 0, DeltaLeft is ignored. A DeltaTop of 5
        // takes a box from 8, 29 to 8, 34.
        if (DeltaTop != 0)
            c->move(c->x(), c->y() + DeltaTop);
        else
            c->move(c->x() + DeltaLeft, c->y());
    }
}

void TfrmDisenoReporte::MuestraAyuda() {
    TfrmAyudaDsgnReporte ayuda(this);
    ayuda.exec();
}

// ---- closing ----

bool TfrmDisenoReporte::PuedeCerrar(int& Resultado) {
    // Accepted is reported only after a save made from the question below. With nothing to save,
    // or after answering No, the result stays Rejected and the window may still close.
    Resultado = QDialog::Rejected;
    if (FSaved)
        return true;
    switch (qbx::Pregunta(QStringLiteral("Desea guardar los cambios realizados al reporte?"), windowTitle(),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, this)) {
    case QMessageBox::Yes:
        // A layout that could not be stored keeps the window open with its changes.
        if (!Intenta([this] { GuardaPosicionesRegistro(); }))
            return false;
        AsignaGuardado(true);
        Resultado = QDialog::Accepted;
        return true;
    case QMessageBox::No:
        return true;
    // Cancel keeps the window open with its changes unsaved.
    default:
        return false;
    }
}

// The close box, Escape and "Cerrar edición de reporte" all come here.
void TfrmDisenoReporte::reject() {
    // Ends the dialog through done, so that a save made while closing can return Accepted; the
    // inherited reject would give Rejected in every case. If closing is refused, nothing is called
    // and the window stays open.
    int resultado = QDialog::Rejected;
    if (PuedeCerrar(resultado))
        done(resultado);
}
