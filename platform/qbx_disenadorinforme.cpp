/*
 * Lets the user edit a report's definition on a canvas and in a side panel, then save it as a
 * template. The pages become sheets of widgets, and rutas_ ties a band's or object's widget to its
 * indexes in definicion_. Drags come from the mover through alMover and alCambiarBanda, panel
 * edits through aplicaPanel, and both write into definicion_. cargaPanel goes the other way, with
 * cargando_ raised so that filling the panel is not taken for an edit. Unsaved work is found by
 * comparing definicion_ with guardadoDef_, which a successful save renews.
 */
#include "qbx_disenadorinforme.h"

#include "qbx_informe_plantilla.h"
#include "qbx_informe_vista.h"
#include "qbx_movedorcampos.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace qbx::informes {

using qbx::platform::TMovedorCampos;

namespace {

constexpr int kAltoTitulo = 14; // the caption above each band
// Free pixels under each band of a page. Bands inside a subreport are stacked without it and
// without captions.
constexpr int kSeparacion = 4;
const QString kTextoGuardar = QStringLiteral("Desea guardar los cambios realizados al reporte?");

// A point is 1/72 inch, so a size of 36 gives half of kUnidadesPorPulgada in pixels. QFont refuses
// a pixel size of zero, hence the floor of 1 for tiny sizes.
QFont fuenteQt(const TFuente& f) {
    QFont q(f.nombre);
    // Points to report units, which are the canvas's pixels.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.tamano * kUnidadesPorPulgada / 72.0))));
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    return q;
}

// There is no default branch, so a compiler that checks enum switches can point out a band type
// added later; such a value would get an empty name.
QString nombreBanda(TipoBanda tipo) {
    switch (tipo) {
    case TipoBanda::TituloReporte:
        return QStringLiteral("Título");
    case TipoBanda::EncabezadoPagina:
        return QStringLiteral("Encabezado de página");
    case TipoBanda::EncabezadoDatos:
        return QStringLiteral("Encabezado de datos");
    case TipoBanda::DatosMaestro:
        return QStringLiteral("Datos maestro");
    case TipoBanda::DatosDetalle:
        return QStringLiteral("Datos detalle");
    case TipoBanda::DatosSubdetalle:
        return QStringLiteral("Datos subdetalle");
    case TipoBanda::PieDatos:
        return QStringLiteral("Pie de datos");
    case TipoBanda::PiePagina:
        return QStringLiteral("Pie de página");
    case TipoBanda::ResumenReporte:
        return QStringLiteral("Resumen");
    }
    return {};
}

QString textoGancho(const TGancho& g) {
    return g.parametro.isEmpty() ? NombreGancho(g.tipo)
                                 : QStringLiteral("%1(%2)").arg(NombreGancho(g.tipo), g.parametro);
}

// The rules offered in the panel, in this order; cargaPanel splits them between bands and objects.
// A rule type absent from here still appears in the list when the template holds it, but cannot be
// added from the panel.
const TipoGancho kGanchos[] = {
    TipoGancho::OcultaMenosUno,  TipoGancho::OcultaMenosUnoYCero, TipoGancho::OcultaSi,          TipoGancho::MuestraSi,
    TipoGancho::NuevaPaginaCada, TipoGancho::DesplazaFilas,       TipoGancho::OmitePrimeraPagina};

// A band on the canvas: a full-width strip whose height is the band's.
class TBandaLienzo : public QFrame {
public:
    explicit TBandaLienzo(QWidget* padre) : QFrame(padre) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        setAutoFillBackground(true);
        // Explicit: a widget without a role of its own takes the scroll box's dark one.
        setBackgroundRole(QPalette::Window);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(248, 250, 255));
        pal.setColor(QPalette::WindowText, QColor(180, 190, 210));
        setPalette(pal);
    }
};

// An object on the canvas, drawn roughly as it prints: its sample text in its font, a line, a
// frame or a picture. A subreport is a container of its own bands.
class TCajaObjeto : public QWidget {
public:
    explicit TCajaObjeto(QWidget* padre) : QWidget(padre) {}

    // What the box paints, already worked out by refrescaCaja: the inherited font resolved, the
    // sample text chosen, the picture decoded. Painting therefore never reads the definition, and
    // a change there shows after refrescaCaja has run again.
    TipoObjeto tipo = TipoObjeto::Texto;
    QString texto;
    QFont fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    bool ajuste = false;
    bool visible = true;
    double grosor = 1;
    QImage imagen;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With a one-pixel pen, drawRect puts the right and bottom edges one pixel past the
        // rectangle's size. In a box 100 wide the edge would fall on column 100, while the widget
        // ends at 99, so the frame would lose two sides.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        // An object that is not visible in print is still drawn, in gray, so that it can be found
        // and selected.
        const QColor tinta = visible ? Qt::black : Qt::gray;
        switch (tipo) {
        case TipoObjeto::Texto: {
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
            p.drawRect(r);
            p.setPen(tinta);
            p.setFont(fuente);
            // Without word wrap a long text runs on in its line and is cut at the widget's edge.
            int banderas = Qt::AlignTop | (ajuste ? Qt::TextWordWrap : 0);
            banderas |= alineacion == Alineacion::Derecha  ? Qt::AlignRight
                        : alineacion == Alineacion::Centro ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
            p.drawText(rect(), banderas, texto);
            break;
        }
        case TipoObjeto::Linea:
            p.setPen(QPen(tinta, std::max(1.0, grosor)));
            p.drawLine(QPoint(0, 0), QPoint(width() - 1, height() - 1));
            break;
        case TipoObjeto::Marco:
            p.setPen(QPen(tinta, std::max(1.0, grosor)));
            p.drawRect(r);
            break;
        case TipoObjeto::Imagen:
            if (!imagen.isNull())
                p.drawImage(rect(), imagen);
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawRect(r);
            break;
        // Just the outline: the subreport's bands are child widgets and paint themselves over it.
        case TipoObjeto::Subreporte:
            p.setPen(QPen(QColor(120, 120, 200), 1, Qt::DashLine));
            p.drawRect(r);
            break;
        }
    }
};

} // namespace

TfrmDisenadorInforme::TfrmDisenadorInforme(TInforme& informe, const QString& archivo, QWidget* parent)
    : QDialog(parent), informe_(informe), definicion_(informe.Definicion()), guardadoDef_(definicion_),
      archivo_(archivo) {
    setWindowTitle(QStringLiteral("Diseño de reporte - %1").arg(definicion_.nombre));
    setModal(true);
    resize(1200, 800);

    // Must exist before construyeLienzo, which registers the bands with it and excludes the
    // captions.
    movedor_ = new TMovedorCampos(this);

    auto* principal = new QVBoxLayout(this);
    auto* centro = new QHBoxLayout;
    principal->addLayout(centro, 1);
    tabPaginas = new QTabWidget(this);
    centro->addWidget(tabPaginas, 1);
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFixedWidth(320);
    auto* panel = new QWidget;
    construyePanel(panel);
    panelScroll->setWidget(panel);
    centro->addWidget(panelScroll);

    auto* pie = new QHBoxLayout;
    lblEstado = new QLabel(this);
    pie->addWidget(lblEstado, 1);
    btnGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
    btnGuardarComo = new QPushButton(QStringLiteral("Guardar &como..."), this);
    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    // Push buttons in a QDialog are auto-default: without this, Enter in one of the panel's edit
    // boxes could press Guardar or Cerrar.
    btnGuardar->setAutoDefault(false);
    btnGuardarComo->setAutoDefault(false);
    btnCerrar->setAutoDefault(false);
    pie->addWidget(btnGuardar);
    pie->addWidget(btnGuardarComo);
    pie->addWidget(btnCerrar);
    principal->addLayout(pie);
    connect(btnGuardar, &QPushButton::clicked, this, [this] { Guarda(); });
    connect(btnGuardarComo, &QPushButton::clicked, this, [this] { GuardaComo(); });
    // Goes through reject(), as Escape and the window's own close button do, so the question about
    // unsaved changes is asked on all these ways out.
    connect(btnCerrar, &QPushButton::clicked, this, &TfrmDisenadorInforme::reject);

    // The canvas is built before the signals below are connected, so that adding tabs and bands
    // does not run handlers on a half-built window.
    construyeLienzo();
    connect(movedor_, &TMovedorCampos::Cambio, this, &TfrmDisenadorInforme::alMover);
    connect(movedor_, &TMovedorCampos::BandaCambiada, this, &TfrmDisenadorInforme::alCambiarBanda);
    connect(movedor_, &TMovedorCampos::SeleccionCambiada, this, &TfrmDisenadorInforme::cargaPanel);
    connect(tabPaginas, &QTabWidget::currentChanged, this, &TfrmDisenadorInforme::alCambiarPagina);
    // The first tab became current while the signal was still unconnected, so the first sheet is
    // handed to the mover here. With no pages the index is -1 and the sheet is null.
    alCambiarPagina(tabPaginas->currentIndex());
    cargaPanel();
    actualizaBotones();
}

TfrmDisenadorInforme::~TfrmDisenadorInforme() {
    // The panel goes with the window: the mover's last signals must not reach it.
    movedor_->disconnect(this);
    movedor_->Desactiva();
}

void TfrmDisenadorInforme::construyePanel(QWidget* panel) {
    auto* capa = new QVBoxLayout(panel);
    lblSeleccion = new QLabel(panel);
    lblSeleccion->setWordWrap(true);
    capa->addWidget(lblSeleccion);

    auto numero = [panel](double maximo) {
        auto* e = new QDoubleSpinBox(panel);
        e->setDecimals(2);
        e->setRange(0, maximo);
        return e;
    };
    auto* geometria = new QGroupBox(QStringLiteral("Posición y tamaño"), panel);
    auto* fg = new QFormLayout(geometria);
    edLeft = numero(kMaxPosicion);
    edTop = numero(kMaxPosicion);
    edWidth = numero(kMaxPosicion);
    edHeight = numero(kMaxPosicion);
    fg->addRow(QStringLiteral("Izquierda"), edLeft);
    fg->addRow(QStringLiteral("Arriba"), edTop);
    fg->addRow(QStringLiteral("Ancho"), edWidth);
    fg->addRow(QStringLiteral("Alto"), edHeight);
    capa->addWidget(geometria);

    auto* fuente = new QGroupBox(QStringLiteral("Fuente"), panel);
    auto* ff = new QFormLayout(fuente);
    chkFuentePropia = new QCheckBox(QStringLiteral("Propia (si no, la de la página)"), fuente);
    cbFuente = new QFontComboBox(fuente);
    edTamano = new QDoubleSpinBox(fuente);
    edTamano->setDecimals(1);
    edTamano->setRange(1, kMaxTamanoFuente);
    chkNegrita = new QCheckBox(QStringLiteral("Negrita"), fuente);
    chkCursiva = new QCheckBox(QStringLiteral("Cursiva"), fuente);
    ff->addRow(chkFuentePropia);
    ff->addRow(QStringLiteral("Nombre"), cbFuente);
    ff->addRow(QStringLiteral("Tamaño"), edTamano);
    ff->addRow(chkNegrita);
    ff->addRow(chkCursiva);
    capa->addWidget(fuente);

    auto* contenido = new QGroupBox(QStringLiteral("Contenido"), panel);
    auto* fc = new QFormLayout(contenido);
    edTexto = new QLineEdit(contenido);
    cbCampo = new QComboBox(contenido);
    // Editable, so a binding can be typed that the report does not offer at the moment, as when a
    // template is opened without its data. The empty first entry lets the user clear the binding.
    cbCampo->setEditable(true);
    cbCampo->addItem(QString());
    // Entries take the form "dataset.field", which TextoMuestra splits again at the first dot.
    for (const QString& nombre : informe_.NombresDatos())
        if (const TDataSetInforme* ds = informe_.Datos(nombre))
            for (const TCampoInforme& c : ds->Campos())
                cbCampo->addItem(nombre + u'.' + c.nombre);
    cbVariable = new QComboBox(contenido);
    cbVariable->setEditable(true);
    cbVariable->addItem(QString());
    for (const TVariableInforme& v : definicion_.variables)
        cbVariable->addItem(v.nombre);
    cbFormato = new QComboBox(contenido);
    cbFormato->setEditable(true);
    cbFormato->addItem(QString());
    cbFormato->addItems(informe_.NombresFormatos());
    fc->addRow(QStringLiteral("Texto"), edTexto);
    fc->addRow(QStringLiteral("Campo"), cbCampo);
    fc->addRow(QStringLiteral("Variable"), cbVariable);
    fc->addRow(QStringLiteral("Formato"), cbFormato);
    capa->addWidget(contenido);

    auto* ganchos = new QGroupBox(QStringLiteral("Reglas"), panel);
    auto* fr = new QVBoxLayout(ganchos);
    lstGanchos = new QListWidget(ganchos);
    lstGanchos->setMaximumHeight(80);
    // Left empty here: cargaPanel refills it for each selection, since bands and objects take
    // different rules.
    cbGancho = new QComboBox(ganchos);
    edParametro = new QLineEdit(ganchos);
    edParametro->setPlaceholderText(QStringLiteral("Parámetro"));
    auto* botones = new QHBoxLayout;
    btnAgregaGancho = new QPushButton(QStringLiteral("Agregar"), ganchos);
    btnQuitaGancho = new QPushButton(QStringLiteral("Quitar"), ganchos);
    btnAgregaGancho->setAutoDefault(false);
    btnQuitaGancho->setAutoDefault(false);
    botones->addWidget(btnAgregaGancho);
    botones->addWidget(btnQuitaGancho);
    fr->addWidget(lstGanchos);
    fr->addWidget(cbGancho);
    fr->addWidget(edParametro);
    fr->addLayout(botones);
    capa->addWidget(ganchos);
    capa->addStretch(1);

    // The connections come last, so filling the boxes above cannot reach aplicaPanel. All these
    // editors share that one slot, which rereads the whole panel whichever of them changed.
    for (QDoubleSpinBox* e : {edLeft, edTop, edWidth, edHeight, edTamano})
        connect(e, &QDoubleSpinBox::valueChanged, this, &TfrmDisenadorInforme::aplicaPanel);
    for (QCheckBox* c : {chkFuentePropia, chkNegrita, chkCursiva})
        connect(c, &QCheckBox::toggled, this, &TfrmDisenadorInforme::aplicaPanel);
    connect(cbFuente, &QFontComboBox::currentFontChanged, this, &TfrmDisenadorInforme::aplicaPanel);
    connect(edTexto, &QLineEdit::textChanged, this, &TfrmDisenadorInforme::aplicaPanel);
    for (QComboBox* c : {cbCampo, cbVariable, cbFormato})
        connect(c, &QComboBox::currentTextChanged, this, &TfrmDisenadorInforme::aplicaPanel);
    connect(btnAgregaGancho, &QPushButton::clicked, this, &TfrmDisenadorInforme::agregaGancho);
    connect(btnQuitaGancho, &QPushButton::clicked, this, &TfrmDisenadorInforme::quitaGancho);
}

void TfrmDisenadorInforme::construyeLienzo() {
    for (int p = 0; p < definicion_.paginas.size(); ++p) {
        auto* area = new QScrollArea(tabPaginas);
        // The dark backdrop sets off the white sheet and shows where the page ends.
        area->setBackgroundRole(QPalette::Dark);
        QWidget* hoja = construyeHoja(p);
        area->setWidget(hoja);
        new qbx::platform::TFiltroRueda(area);
        tabPaginas->addTab(area, definicion_.paginas.at(p).nombre);
        // A sheet's position in hojas_ is its page index and also its tab index. alCambiarPagina
        // looks sheets up by tab and apilaBandas is given them by page, so the three orders must
        // stay the same.
        hojas_.append(hoja);
    }
}

QWidget* TfrmDisenadorInforme::construyeHoja(int pagina) {
    const TPaginaInforme& pag = definicion_.paginas.at(pagina);
    auto* hoja = new QWidget;
    hoja->setObjectName(pag.nombre);
    hoja->setAutoFillBackground(true);
    hoja->setBackgroundRole(QPalette::Window);
    QPalette blanco = hoja->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    hoja->setPalette(blanco);
    for (int b = 0; b < pag.bandas.size(); ++b) {
        const TBandaInforme& banda = pag.bandas.at(b);
        auto* titulo =
            new QLabel(QStringLiteral("%1: %2%3")
                           .arg(banda.nombre, nombreBanda(banda.tipo),
                                banda.datos.isEmpty() ? QString() : QStringLiteral(" (") + banda.datos + u')'),
                       hoja);
        // apilaBandas finds the caption again by this name, so the prefix must be the same in both
        // places.
        titulo->setObjectName(QStringLiteral("titulo") + banda.nombre);
        QFont f = titulo->font();
        f.setPixelSize(10);
        titulo->setFont(f);
        // The caption is a label placed by apilaBandas and has no entry in rutas_; kept out of the
        // mover, it cannot be dragged away from its band.
        movedor_->Excluye(titulo);
        auto* widget = new TBandaLienzo(hoja);
        widget->setObjectName(banda.nombre);
        // The indexes left out must be negative: that is how bandaDe and objetoDe tell a band from
        // an object. Indexes are kept instead of pointers, so they still hold when the
        // definition's storage moves, but inserting, removing or reordering bands or objects would
        // make the routes point at the wrong ones.
        const Ruta ruta{pagina, b};
        rutas_.insert(widget, ruta);
        movedor_->AgregaBanda(widget);
        for (int o = 0; o < banda.objetos.size(); ++o)
            creaCaja(widget, Ruta{pagina, b, o});
    }
    apilaBandas(pagina, hoja);
    return hoja;
}

// Lays out a page's captions and bands from the top margin down. With a margin of 40 and bands of
// 50 and 30, the first caption is at 40 and its band at 54; the next caption is at 54 + 50 + 4 =
// 108 and its band at 122, and y ends at 156. Widgets are moved and sized but the definition is
// left alone, so it can be called after any height change.
void TfrmDisenadorInforme::apilaBandas(int pagina, QWidget* hoja) {
    const TPaginaInforme& pag = definicion_.paginas.at(pagina);
    const int izquierda = static_cast<int>(std::lround(pag.margenIzquierdo));
    // Margins that together use up the page width still leave a strip 10 pixels wide.
    const int ancho = std::max(10, static_cast<int>(std::lround(pag.width - pag.margenIzquierdo - pag.margenDerecho)));
    int y = static_cast<int>(std::lround(pag.margenSuperior));
    for (int b = 0; b < pag.bandas.size(); ++b) {
        const TBandaInforme& banda = pag.bandas.at(b);
        if (auto* titulo =
                hoja->findChild<QLabel*>(QStringLiteral("titulo") + banda.nombre, Qt::FindDirectChildrenOnly))
            titulo->setGeometry(izquierda, y, ancho, kAltoTitulo);
        y += kAltoTitulo;
        QWidget* widget = nullptr;
        // The band's objects share its page and band indexes, so the test for a negative object
        // index is what picks out the strip itself.
        for (auto it = rutas_.cbegin(); it != rutas_.cend(); ++it)
            if (it->pagina == pagina && it->banda == b && it->objeto < 0)
                widget = it.key();
        const int alto = std::max(1, static_cast<int>(std::lround(banda.height)));
        if (widget)
            widget->setGeometry(izquierda, y, ancho, alto);
        y += alto + kSeparacion;
    }
    const int altoPagina = static_cast<int>(std::lround(pag.height));
    // Captions and gaps take room that the printed page does not have, so the stack can outgrow
    // the page height; the sheet then stretches to keep the last band in reach.
    hoja->setFixedSize(static_cast<int>(std::lround(pag.width)), std::max(altoPagina, y));
    movedor_->Actualiza();
}

// Stacks a subreport's bands from its top edge: heights of 20 and 30 land at 0 and 20. The route
// must name the subreport object itself, with no inner band, or objetoDe returns nothing and the
// call does nothing. The bands take the box's current width, so the box must be sized first. The
// box does not grow to fit them; what goes past its bottom is clipped.
void TfrmDisenadorInforme::apilaSubreporte(QWidget* sub, const Ruta& ruta) {
    const TObjetoInforme* o = objetoDe(ruta);
    if (!o)
        return;
    int y = 0;
    for (int sb = 0; sb < o->bandas.size(); ++sb) {
        QWidget* widget = nullptr;
        for (auto it = rutas_.cbegin(); it != rutas_.cend(); ++it)
            if (it->pagina == ruta.pagina && it->banda == ruta.banda && it->objeto == ruta.objeto &&
                it->subBanda == sb && it->subObjeto < 0)
                widget = it.key();
        const int alto = std::max(1, static_cast<int>(std::lround(o->bandas.at(sb).height)));
        if (widget)
            widget->setGeometry(0, y, sub->width(), alto);
        y += alto;
    }
}

QWidget* TfrmDisenadorInforme::creaCaja(QWidget* padre, const Ruta& ruta) {
    auto* caja = new TCajaObjeto(padre);
    // Not checked for null: callers pass routes taken from loops over the definition, so the
    // object exists.
    const TObjetoInforme* o = objetoDe(ruta);
    caja->setObjectName(o->nombre);
    // The route goes in before refrescaCaja, which looks the widget up in rutas_ and would
    // otherwise find no object for it.
    rutas_.insert(caja, ruta);
    if (o->tipo == TipoObjeto::Subreporte) {
        // A container like a band: it moves, grows in height, and holds its own bands.
        movedor_->AgregaBanda(caja);
        for (int sb = 0; sb < o->bandas.size(); ++sb) {
            auto* banda = new TBandaLienzo(caja);
            banda->setObjectName(o->bandas.at(sb).nombre);
            const Ruta rb{ruta.pagina, ruta.banda, ruta.objeto, sb};
            rutas_.insert(banda, rb);
            movedor_->AgregaBanda(banda);
            for (int so = 0; so < o->bandas.at(sb).objetos.size(); ++so)
                creaCaja(banda, Ruta{ruta.pagina, ruta.banda, ruta.objeto, sb, so});
        }
    }
    // After the inner bands are created, because for a subreport this call also stacks them and
    // finds them through rutas_.
    refrescaCaja(caja);
    return caja;
}

void TfrmDisenadorInforme::refrescaCaja(QWidget* widget) {
    auto* caja = dynamic_cast<TCajaObjeto*>(widget);
    const Ruta ruta = rutas_.value(widget);
    const TObjetoInforme* o = objetoDe(ruta);
    // A band strip is not a TCajaObjeto and is left as it is.
    if (!caja || !o)
        return;
    const TPaginaInforme& pag = definicion_.paginas.at(ruta.pagina);
    // The font is settled from the widest setting to the nearest: the page's, then the subreport's
    // for an object inside one, then the object's own. With a page at 10 points and a subreport at
    // 8, an inner object without a font shows at 8.
    TFuente fuente = pag.fuente;
    if (ruta.subBanda >= 0)
        fuente = definicion_.paginas[ruta.pagina].bandas[ruta.banda].objetos[ruta.objeto].fuenteSubreporte;
    if (o->fuente)
        fuente = *o->fuente;
    caja->tipo = o->tipo;
    caja->texto = TextoMuestra(*o);
    caja->fuente = fuenteQt(fuente);
    caja->alineacion = o->alineacion;
    caja->ajuste = o->ajusteLinea;
    caja->visible = o->visible;
    caja->grosor = o->grosor;
    // Data that cannot be decoded gives a null image, and paintEvent then draws the dotted outline
    // alone.
    caja->imagen = o->tipo == TipoObjeto::Imagen ? QImage::fromData(o->imagen) : QImage();
    caja->setToolTip(o->campo.isEmpty() ? o->nombre : o->nombre + QStringLiteral(": ") + o->campo);
    // A line of no width or height still needs something to grab.
    const int ancho = std::max(3, static_cast<int>(std::lround(o->width)));
    const int alto = std::max(3, static_cast<int>(std::lround(o->height)));
    // Sized before apilaSubreporte below, which reads the box's width. The minimum of 3 pixels
    // applies to the widget; the definition keeps its own width and height.
    caja->setFixedSize(ancho, alto);
    caja->move(static_cast<int>(std::lround(o->left)), static_cast<int>(std::lround(o->top)));
    if (o->tipo == TipoObjeto::Subreporte)
        apilaSubreporte(caja, ruta);
    caja->update();
}

// Finds the object a route names, or null when the route is empty or names a band. {0, 2, 1} is
// object 1 of band 2 on page 0; {0, 2, 1, 0} is that subreport's first band, so null; {0, 2, 1, 0,
// 3} is object 3 inside that band. Negative indexes mean "not given"; others are used without a
// range check, so a route must match the present definition.
TObjetoInforme* TfrmDisenadorInforme::objetoDe(const Ruta& ruta) {
    if (ruta.pagina < 0 || ruta.objeto < 0)
        return nullptr;
    TObjetoInforme* o = &definicion_.paginas[ruta.pagina].bandas[ruta.banda].objetos[ruta.objeto];
    if (ruta.subBanda < 0)
        return o;
    if (ruta.subObjeto < 0)
        return nullptr;
    return &o->bandas[ruta.subBanda].objetos[ruta.subObjeto];
}

// Shares the lookup with the version above, so the rules for routes stand in one place.
const TObjetoInforme* TfrmDisenadorInforme::objetoDe(const Ruta& ruta) const {
    return const_cast<TfrmDisenadorInforme*>(this)->objetoDe(ruta);
}

// The counterpart of objetoDe: for a route with a page, exactly one of the two gives a result.
// Callers rely on this when they try one and then the other to tell bands from objects.
TBandaInforme* TfrmDisenadorInforme::bandaDe(const Ruta& ruta) {
    if (ruta.pagina < 0)
        return nullptr;
    if (ruta.objeto < 0)
        return &definicion_.paginas[ruta.pagina].bandas[ruta.banda];
    if (ruta.subBanda >= 0 && ruta.subObjeto < 0)
        return &definicion_.paginas[ruta.pagina].bandas[ruta.banda].objetos[ruta.objeto].bandas[ruta.subBanda];
    return nullptr;
}

// Picks the canvas text in order of precedence: the bound field, then the variable, then the fixed
// text. A binding with no value to show appears as its name in brackets, so the object does not
// look empty.
QString TfrmDisenadorInforme::TextoMuestra(const TObjetoInforme& objeto) const {
    if (objeto.tipo != TipoObjeto::Texto)
        return {};
    if (!objeto.campo.isEmpty()) {
        // "Clientes.Nombre" gives the data set "Clientes" and the field "Nombre"; later dots stay
        // in the field's name.
        const QString conjunto = objeto.campo.section(u'.', 0, 0);
        const QString campo = objeto.campo.section(u'.', 1);
        TDataSetInforme* ds = informe_.Datos(conjunto);
        if (ds && ds->TieneCampo(campo)) {
            try {
                // This moves the report's own data set to its first record and leaves it there, so
                // drawing the canvas changes the current record of the data.
                ds->First();
                if (!ds->Eof())
                    return ds->Texto(campo);
            } catch (const std::exception&) {
                // A calculated field that cannot be worked out without its master shows its name.
            }
        }
        return u'[' + objeto.campo + u']';
    }
    if (!objeto.variable.isEmpty()) {
        const TVariableInforme* v = definicion_.BuscaVariable(objeto.variable);
        // A variable that is declared but has no value yet is treated like an unknown one.
        if (v && v->valor.isValid())
            return v->valor.toString();
        return u'[' + objeto.variable + u']';
    }
    return objeto.texto;
}

QWidget* TfrmDisenadorInforme::Hoja(int pagina) const {
    return hojas_.value(pagina);
}

// Looks a band or object up by name, ignoring case. Captions are not found, having no route; when
// a name is repeated, the first one met in rutas_ is returned.
QWidget* TfrmDisenadorInforme::WidgetDe(const QString& nombre) const {
    for (auto it = rutas_.cbegin(); it != rutas_.cend(); ++it)
        if (it.key()->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return it.key();
    return nullptr;
}

// The mover handles one sheet at a time: it is stopped on the old one, given the new one and
// started again, in that order. The panel is then reloaded for whatever selection the mover now
// reports.
void TfrmDisenadorInforme::alCambiarPagina(int indice) {
    movedor_->Desactiva();
    movedor_->AsignaHoja(hojas_.value(indice));
    movedor_->Activa();
    cargaPanel();
}

void TfrmDisenadorInforme::alCambiarBanda(QWidget* widget) {
    const Ruta ruta = rutas_.value(widget);
    if (TBandaInforme* banda = bandaDe(ruta)) {
        // Compared in whole pixels: a band 50.4 high is shown at 50, and merely dragging it must
        // not turn 50.4 into 50. A real resize to 60 stores 60.
        if (widget->height() != static_cast<int>(std::lround(banda->height)))
            banda->height = widget->height();
        // Bands follow one another: a moved band goes back to its place in the stack.
        if (ruta.subBanda >= 0) {
            if (QWidget* sub = widget->parentWidget())
                apilaSubreporte(sub, Ruta{ruta.pagina, ruta.banda, ruta.objeto});
        } else {
            apilaBandas(ruta.pagina, hojas_.at(ruta.pagina));
        }
    } else if (TObjetoInforme* o = objetoDe(ruta)) {
        // Reached for subreport boxes, which are registered with the mover as bands. Their height
        // is taken here and their position in alMover.
        if (widget->height() != static_cast<int>(std::lround(o->height)))
            o->height = widget->height();
    }
}

// The signal does not say what moved, so the position of each object's widget is compared with the
// one the definition would give it. Bands are skipped, since their place follows from the stack.
void TfrmDisenadorInforme::alMover() {
    for (auto it = rutas_.cbegin(); it != rutas_.cend(); ++it) {
        TObjetoInforme* o = objetoDe(*it);
        if (!o)
            continue;
        // Only what moved takes the whole-pixel position; the others keep their fractions.
        const QPoint puesto(static_cast<int>(std::lround(o->left)), static_cast<int>(std::lround(o->top)));
        // An object with left 10.4 sits at pixel 10 and keeps 10.4 while it stays there; dragged
        // to 25, it stores 25. Both coordinates are taken together, so a sideways drag also rounds
        // the top.
        if (it.key()->pos() != puesto) {
            o->left = it.key()->x();
            o->top = it.key()->y();
        }
    }
    marcaCambio();
    cargaPanel();
}

void TfrmDisenadorInforme::cargaPanel() {
    const QList<QWidget*> seleccion = movedor_->Seleccionados();
    // The panel edits a single widget with a known route. With several selected actual_ is null,
    // so aplicaPanel and the rule buttons do nothing.
    actual_ = seleccion.size() == 1 && rutas_.contains(seleccion.first()) ? seleccion.first() : nullptr;
    const Ruta ruta = actual_ ? rutas_.value(actual_) : Ruta{};
    const TObjetoInforme* o = actual_ ? objetoDe(ruta) : nullptr;
    const TBandaInforme* b = actual_ ? bandaDe(ruta) : nullptr;

    // The setters below emit the same signals as the user's edits. Without this flag the first one
    // would make aplicaPanel write the boxes not yet loaded, still holding the previous object's
    // values, into the new object. It must be lowered again on every way out, or the panel would
    // stop taking edits.
    cargando_ = true;
    const bool esObjeto = o != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{edLeft, edTop, edWidth, chkFuentePropia, cbFuente, edTamano,
                                                      chkNegrita, chkCursiva, edTexto, cbCampo, cbVariable, cbFormato})
        w->setEnabled(esObjeto);
    edHeight->setEnabled(esObjeto || b);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lstGanchos, cbGancho, edParametro, btnAgregaGancho, btnQuitaGancho})
        w->setEnabled(esObjeto || b);

    cbGancho->clear();
    // With a band selected this keeps the band rules, otherwise the object rules. With nothing
    // selected the object rules are listed too, but the box is disabled.
    for (TipoGancho g : kGanchos)
        if ((b != nullptr) == EsGanchoDeBanda(g))
            cbGancho->addItem(NombreGancho(g), static_cast<int>(g));

    if (o) {
        lblSeleccion->setText(o->nombre);
        edLeft->setValue(o->left);
        edTop->setValue(o->top);
        edWidth->setValue(o->width);
        edHeight->setValue(o->height);
        const TFuente f = o->fuente.value_or(definicion_.paginas.at(ruta.pagina).fuente);
        chkFuentePropia->setChecked(o->fuente.has_value());
        cbFuente->setCurrentFont(QFont(f.nombre));
        // Read back from the box, not copied from f.nombre, because the two differ when the box
        // shows a substitute face.
        familiaMostrada_ = cbFuente->currentFont().family();
        edTamano->setValue(f.tamano);
        chkNegrita->setChecked(f.negrita);
        chkCursiva->setChecked(f.cursiva);
        edTexto->setText(o->texto);
        cbCampo->setCurrentText(o->campo);
        cbVariable->setCurrentText(o->variable);
        cbFormato->setCurrentText(o->formato);
        llenaGanchos(o->ganchos);
    } else if (b) {
        lblSeleccion->setText(QStringLiteral("%1: %2").arg(b->nombre, nombreBanda(b->tipo)));
        // The disabled boxes keep the values of the object shown before; for a band aplicaPanel
        // reads the height alone.
        edHeight->setValue(b->height);
        llenaGanchos(b->ganchos);
    } else {
        lblSeleccion->setText(seleccion.isEmpty() ? QStringLiteral("Nada seleccionado")
                                                  : QStringLiteral("%1 seleccionados").arg(seleccion.size()));
        lstGanchos->clear();
    }
    cargando_ = false;
}

// Row n of the list must be rule n of the definition, because quitaGancho removes by row number.
void TfrmDisenadorInforme::llenaGanchos(const QList<TGancho>& ganchos) {
    lstGanchos->clear();
    for (const TGancho& g : ganchos)
        lstGanchos->addItem(textoGancho(g));
}

// Writes the whole panel into the selected object or band after a change in any one of its
// editors. Fields the user did not touch are written too, which is why the numbers go through
// toma.
void TfrmDisenadorInforme::aplicaPanel() {
    if (cargando_ || !actual_)
        return;
    const Ruta ruta = rutas_.value(actual_);
    // Spin boxes show two decimals: a value is taken only when the clerk changed what they show.
    auto toma = [](double& destino, const QDoubleSpinBox* e) {
        // A left of 12.3456 is shown as 12.35: the difference of 0.0044 is under half a hundredth,
        // so the stored value stays. Typing 12.40 differs by 0.0544 and is taken.
        if (std::abs(destino - e->value()) >= 0.005)
            destino = e->value();
    };
    if (TObjetoInforme* o = objetoDe(ruta)) {
        toma(o->left, edLeft);
        toma(o->top, edTop);
        toma(o->width, edWidth);
        toma(o->height, edHeight);
        if (chkFuentePropia->isChecked()) {
            // On first ticking the box there is no own font yet, so the page's font is the
            // starting point. Unticking it drops the own font, and the object inherits again.
            TFuente f = o->fuente.value_or(definicion_.paginas.at(ruta.pagina).fuente);
            // A face this machine lacks shows as its nearest match: the name changes only when
            // the clerk picks another face.
            if (cbFuente->currentFont().family() != familiaMostrada_)
                f.nombre = cbFuente->currentFont().family();
            toma(f.tamano, edTamano);
            f.negrita = chkNegrita->isChecked();
            f.cursiva = chkCursiva->isChecked();
            o->fuente = f;
        } else {
            o->fuente.reset();
        }
        // Spaces at the ends belong to the printed text and are kept. In the names below they are
        // trimmed, since a stray space would keep the name from being found.
        o->texto = edTexto->text();
        o->campo = cbCampo->currentText().trimmed();
        o->variable = cbVariable->currentText().trimmed();
        o->formato = cbFormato->currentText().trimmed();
        refrescaCaja(actual_);
    } else if (TBandaInforme* b = bandaDe(ruta)) {
        toma(b->height, edHeight);
        // A new height shifts the bands below it, so the whole stack is laid out again, within the
        // subreport or on the page.
        if (ruta.subBanda >= 0)
            apilaSubreporte(actual_->parentWidget(), Ruta{ruta.pagina, ruta.banda, ruta.objeto});
        else
            apilaBandas(ruta.pagina, hojas_.at(ruta.pagina));
    }
    movedor_->Actualiza();
    marcaCambio();
}

void TfrmDisenadorInforme::agregaGancho() {
    if (!actual_ || cbGancho->currentIndex() < 0)
        return;
    const Ruta ruta = rutas_.value(actual_);
    // The entry's data holds the enum value that cargaPanel stored with it, so the displayed name
    // is not parsed back.
    const TGancho g{static_cast<TipoGancho>(cbGancho->currentData().toInt()), edParametro->text().trimmed()};
    QList<TGancho>* ganchos = nullptr;
    if (TObjetoInforme* o = objetoDe(ruta))
        ganchos = &o->ganchos;
    else if (TBandaInforme* b = bandaDe(ruta))
        ganchos = &b->ganchos;
    if (!ganchos)
        return;
    // Added at the end, with no check for a rule of the same type already present.
    ganchos->append(g);
    llenaGanchos(*ganchos);
    marcaCambio();
}

void TfrmDisenadorInforme::quitaGancho() {
    const int fila = lstGanchos->currentRow();
    if (!actual_ || fila < 0)
        return;
    const Ruta ruta = rutas_.value(actual_);
    QList<TGancho>* ganchos = nullptr;
    if (TObjetoInforme* o = objetoDe(ruta))
        ganchos = &o->ganchos;
    else if (TBandaInforme* b = bandaDe(ruta))
        ganchos = &b->ganchos;
    // The row comes from the list widget, so it is checked against the definition's list before
    // anything is removed.
    if (!ganchos || fila >= ganchos->size())
        return;
    ganchos->removeAt(fila);
    llenaGanchos(*ganchos);
    marcaCambio();
}

// No "modified" flag is set: whether there is unsaved work is worked out afresh by Guardado.
void TfrmDisenadorInforme::marcaCambio() {
    actualizaBotones();
}

// Compares contents: a width changed from 100 to 120 and back to 100 counts as saved. It depends
// on the definition's operator== covering every field the designer can change; a change in one
// left out would not enable Guardar, and closing would drop it without asking.
bool TfrmDisenadorInforme::Guardado() const {
    return definicion_ == guardadoDef_;
}

void TfrmDisenadorInforme::actualizaBotones() {
    // Without a file name Guardar stays disabled even with changes, and "Guardar como" is the
    // button to use.
    btnGuardar->setEnabled(!Guardado() && !archivo_.isEmpty());
}

bool TfrmDisenadorInforme::Guarda() {
    // The case without a file name is reached from reject(), when the user answers Yes for a
    // definition that has no file yet.
    return archivo_.isEmpty() ? GuardaComo() : GuardaEn(archivo_);
}

bool TfrmDisenadorInforme::GuardaComo() {
    // A definition called "Ventas" without a file is proposed as "Ventas.fr3" in the user's home
    // folder; otherwise its present file is proposed.
    const QString propuesto =
        archivo_.isEmpty() ? QDir::home().filePath(definicion_.nombre + QStringLiteral(".fr3")) : archivo_;
    const QString archivo = PideArchivoGuardar(this, QStringLiteral("Guardar plantilla como"), propuesto,
                                               QStringLiteral("Archivos de Reporte (*.fr3)"), QStringLiteral("fr3"));
    // No name means the user cancelled. The false result makes reject() keep the window open.
    if (archivo.isEmpty())
        return false;
    return GuardaEn(archivo);
}

bool TfrmDisenadorInforme::GuardaEn(const QString& archivo) {
    // Without the report's data at hand (a template opened on its own) only the definition's own
    // shape can be checked; with it, a binding the report cannot feed is refused before it is saved.
    const QString defecto =
        informe_.NombresDatos().isEmpty() ? definicion_.PrimerDefecto() : informe_.PrimerDefectoDe(definicion_);
    QString falla;
    if (!defecto.isEmpty()) {
        falla = QStringLiteral("No se guardó la plantilla: %1").arg(defecto);
    } else {
        // A failed write becomes a message like a failed check, and both take the same way out
        // below. Exceptions of types other than ErrorInforme pass through to the caller.
        try {
            GuardaPlantilla(archivo, definicion_);
        } catch (const ErrorInforme& e) {
            falla = e.texto();
        }
    }
    if (!falla.isEmpty()) {
        lblEstado->setText(falla);
        MuestraFalla(falla);
        return false;
    }
    // The file name and the saved state change only after the write succeeded. After a failed
    // "Guardar como" the designer still belongs to its earlier file and its changes still count as
    // unsaved.
    archivo_ = archivo;
    guardadoDef_ = definicion_;
    lblEstado->setText(QStringLiteral("Guardado en %1").arg(archivo));
    actualizaBotones();
    return true;
}

void TfrmDisenadorInforme::reject() {
    if (!Guardado()) {
        // Yes closes only if the save went through, so a failed or cancelled save loses nothing.
        // No closes and drops the changes. Cancel, which is also what Escape gives in the question
        // box, returns to the designer.
        switch (PreguntaGuardar(kTextoGuardar)) {
        case QMessageBox::Yes:
            if (!Guarda())
                return;
            break;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    // The dialog ends as rejected even after a save, so its result does not tell whether a
    // template was written.
    QDialog::reject();
}

void TfrmDisenadorInforme::MuestraFalla(const QString& texto) {
    QMessageBox::critical(this, QStringLiteral("ERROR"), texto);
}

QMessageBox::StandardButton TfrmDisenadorInforme::PreguntaGuardar(const QString& texto) {
    return QMessageBox::question(this, windowTitle(), texto, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

// Opens the designer with no file name, so the first save asks for one. exec() returns when the
// window closes, and its result is dropped because it says nothing about saving.
void DisenaInforme(TInforme& informe, QWidget* parent) {
    TfrmDisenadorInforme disenador(informe, {}, parent);
    disenador.exec();
}

} // namespace qbx::informes
