/*
 * Lets the user select, move and align the widgets of a sheet with the mouse, and supplies the
 * rulers, position texts and wheel handling that go with it. The mover installs itself as event
 * filter on the sheet and its descendants, so a press, the moves after it and the release arrive
 * in one place whichever widget is under the mouse. The press chooses a drag mode and notes the
 * starting positions, the moves apply it, and the release emits the change signals. A transparent
 * layer on top of the sheet paints the selection and guides. A sheet must be assigned before
 * Activa() has any effect.
 */
#include "qbx_movedorcampos.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRubberBand>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace qbx::platform {

// Draws the selection marks and the alignment guides over the sheet; it never takes the mouse.
class TCapaMovedor : public QWidget {
public:
    TCapaMovedor(TMovedorCampos* movedor, QWidget* hoja) : QWidget(hoja), movedor_(movedor) {
        // The layer covers the whole sheet, so without this it would take the clicks meant for the
        // boxes under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(hoja->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QWidget* hoja = parentWidget();
        constexpr int kMarca = 5;
        for (QWidget* w : movedor_->Seleccionados()) {
            // A box may sit inside a band, so its position is mapped to the sheet; the layer
            // starts at the sheet's corner, which makes sheet and painter coordinates the same.
            const QRect r(w->mapTo(hoja, QPoint(0, 0)), w->size());
            p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::NoPen);
            // Bands show the one mark they can be pulled by; boxes show their corners.
            p.setBrush(Qt::black);
            if (movedor_->EsBanda(w)) {
                // bottom() is the last row inside the rectangle: for a band with top 0 and height
                // 100 it is 99, and the mark fills rows 95 to 99, within the band.
                p.drawRect(r.center().x() - kMarca / 2, r.bottom() - kMarca + 1, kMarca, kMarca);
                continue;
            }
            for (const QPoint& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                p.drawRect(c.x() - kMarca / 2, c.y() - kMarca / 2, kMarca, kMarca);
        }
        p.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        for (const QLine& guia : movedor_->GuiasVisibles())
            p.drawLine(guia);
    }

private:
    TMovedorCampos* movedor_;
};

TCajaCampo::TCajaCampo(const QString& nombre, const QString& titulo, const QString& pista, const QRect& geometria,
                       QWidget* padre)
    : QLabel(titulo, padre) {
    setObjectName(nombre);
    setToolTip(pista);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    QFont f = font();
    f.setPointSize(7);
    setFont(f);
    setGeometry(geometria);
    // Equal minimum and maximum sizes keep the box from being resized; it can still be moved.
    setFixedSize(geometria.size());
}

TMovedorCampos::TMovedorCampos(QObject* padre) : QObject(padre) {}

TMovedorCampos::~TMovedorCampos() {
    Desactiva();
}

int TMovedorCampos::AjustaARejilla(int valor) {
    // Rounds to the nearest multiple of the step, halves away from zero. With a step of 8, 11
    // gives 8, 12 gives 16 and -12 gives -16. The division is done in double because an integer
    // one would drop the fraction before rounding.
    return static_cast<int>(std::lround(valor / static_cast<double>(kPasoRejilla))) * kPasoRejilla;
}

void TMovedorCampos::AsignaHoja(QWidget* hoja) {
    if (hoja == hoja_)
        return;
    // Must run while hoja_ still names the old sheet. The new sheet starts inactive, so Activa()
    // has to be called again.
    Desactiva();
    hoja_ = hoja;
}

void TMovedorCampos::Activa() {
    if (activo_ || !hoja_)
        return;
    activo_ = true;
    // The layer and the rubber band are made before vigila() walks the sheet, which can then
    // recognise and skip them.
    capa_ = new TCapaMovedor(this, hoja_);
    rubber_ = new QRubberBand(QRubberBand::Rectangle, hoja_);
    rubber_->hide();
    vigila(hoja_);
    capa_->show();
    capa_->raise();
}

void TMovedorCampos::Desactiva() {
    if (!activo_)
        return;
    activo_ = false;
    arrastre_ = Arrastre::Ninguno;
    guiasVisibles_.clear();
    // Widgets destroyed in the meantime have become null pointers and are passed over.
    for (const QPointer<QWidget>& w : vigilados_)
        if (w)
            dejaDeVigilar(w);
    vigilados_.clear();
    delete capa_.data();
    delete rubber_.data();
    // The signal goes out last, when the mover is already inactive and the selection empty, so a
    // slot that asks for either sees the final state.
    if (!seleccion_.isEmpty()) {
        seleccion_.clear();
        emit SeleccionCambiada();
    }
}

void TMovedorCampos::AgregaBanda(QWidget* banda) {
    if (banda && !EsBanda(banda))
        bandas_.append(banda);
}

bool TMovedorCampos::EsBanda(const QWidget* w) const {
    // The null test matters: entries of destroyed bands are null and would otherwise match a null
    // argument.
    return w && std::any_of(bandas_.begin(), bandas_.end(), [w](const QPointer<QWidget>& b) { return b == w; });
}

void TMovedorCampos::Excluye(QWidget* w) {
    if (w)
        excluidos_.append(w);
}

// A box is a direct child of the sheet or of a band within the sheet. Widgets nested deeper are
// parts of a box, and the mover's own layer and rubber band, windows, bands and excluded widgets
// do not count.
bool TMovedorCampos::esCaja(const QWidget* w) const {
    if (!w || !hoja_ || w->isWindow() || w == capa_.data() || w == rubber_.data() || EsBanda(w))
        return false;
    if (std::any_of(excluidos_.begin(), excluidos_.end(), [w](const QPointer<QWidget>& x) { return x == w; }))
        return false;
    const QWidget* padre = w->parentWidget();
    return padre == hoja_ || (EsBanda(padre) && hoja_->isAncestorOf(padre));
}

QList<QWidget*> TMovedorCampos::CajasDe(const QWidget* contenedor) const {
    QList<QWidget*> cajas;
    if (!contenedor)
        return cajas;
    for (QWidget* w : contenedor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (esCaja(w))
            cajas.append(w);
    return cajas;
}

QList<QWidget*> TMovedorCampos::Cajas() const {
    QList<QWidget*> cajas = CajasDe(hoja_);
    for (QWidget* banda : Bandas())
        cajas += CajasDe(banda);
    return cajas;
}

QList<QWidget*> TMovedorCampos::Bandas() const {
    QList<QWidget*> bandas;
    // A band may be registered without being on the current sheet; those are left out here but
    // stay in bandas_.
    for (const QPointer<QWidget>& b : bandas_)
        if (b && hoja_ && hoja_->isAncestorOf(b))
            bandas.append(b);
    return bandas;
}

QList<QWidget*> TMovedorCampos::Seleccionados() const {
    QList<QWidget*> lista;
    for (const QPointer<QWidget>& w : seleccion_)
        if (w)
            lista.append(w);
    return lista;
}

void TMovedorCampos::Selecciona(QWidget* w, bool agrega) {
    // Accepts only a box or a band of the current sheet; anything else leaves the selection
    // untouched and emits nothing.
    if (!w || (!esCaja(w) && !(EsBanda(w) && hoja_ && hoja_->isAncestorOf(w))))
        return;
    if (!agrega)
        seleccion_.clear();
    if (!seleccion_.contains(w))
        seleccion_.append(w);
    Actualiza();
    emit SeleccionCambiada();
}

void TMovedorCampos::LimpiaSeleccion() {
    if (seleccion_.isEmpty())
        return;
    seleccion_.clear();
    Actualiza();
    emit SeleccionCambiada();
}

void TMovedorCampos::podaSeleccion() {
    // Drops widgets destroyed since they were selected, so that the size of the selection counts
    // live ones.
    seleccion_.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}

void TMovedorCampos::Actualiza() {
    if (capa_) {
        capa_->setGeometry(hoja_->rect());
        // Widgets added or raised later would cover the marks, so the layer is brought back to the
        // top each time.
        capa_->raise();
        capa_->update();
    }
}

void TMovedorCampos::vigila(QWidget* w) {
    // The test for widgets already watched keeps vigilados_ free of duplicates when a child is
    // announced again.
    if (!w || w == capa_.data() || w == rubber_.data() || vigilados_.contains(w))
        return;
    w->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the hover cursor and
    // PunteroMovido need the others too.
    w->setMouseTracking(true);
    vigilados_.append(w);
    // Mouse events go to the innermost widget under the pointer, so the filter has to be on the
    // descendants as well.
    for (QWidget* hijo : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        vigila(hijo);
}

void TMovedorCampos::dejaDeVigilar(QWidget* w) {
    w->removeEventFilter(this);
    w->setMouseTracking(false);
    if (EsBanda(w))
        w->unsetCursor();
}

// The box or band a widget belongs to; null for the sheet, an excluded widget or anything else.
QWidget* TMovedorCampos::elementoDe(QWidget* w) const {
    // Climbs through the parents, so a press on a widget nested in a box finds the box.
    for (; w && w != hoja_; w = w->parentWidget()) {
        if (EsBanda(w) || esCaja(w))
            return w;
    }
    return nullptr;
}

QRect TMovedorCampos::rectEnHoja(const QWidget* w) const {
    return QRect(w->mapTo(hoja_, QPoint(0, 0)), w->size());
}

bool TMovedorCampos::cercaBordeInferior(QWidget* banda, QPoint enBanda) const {
    // There is no upper limit, so positions below the band also count as near. With a height of
    // 100 and a border of 6, that is y from 94 on.
    return enBanda.y() >= banda->height() - kBordeBanda;
}

bool TMovedorCampos::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!activo_ || !w)
        return false;
    switch (evento->type()) {
    // ChildPolished comes once the child is fully constructed, unlike ChildAdded, so the cast to
    // QWidget can be relied on. This is how widgets added while the mover is active become
    // watched.
    case QEvent::ChildPolished:
        if (auto* hijo = qobject_cast<QWidget*>(static_cast<QChildEvent*>(evento)->child())) {
            vigila(hijo);
            if (capa_ && hijo != capa_.data())
                capa_->raise();
        }
        return false;
    case QEvent::Resize:
        if (w == hoja_ && capa_)
            capa_->setGeometry(hoja_->rect());
        return false;
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click; handled as a press, it can
    // start a drag too.
    case QEvent::MouseButtonDblClick:
        return alPresionar(w, static_cast<QMouseEvent*>(evento));
    case QEvent::MouseMove:
        return alMover(w, static_cast<QMouseEvent*>(evento));
    case QEvent::MouseButtonRelease:
        return alSoltar(static_cast<QMouseEvent*>(evento));
    case QEvent::ToolTip: {
        QWidget* item = elementoDe(w);
        // Without a hint function, or over a band, the event goes on and the widget shows its own
        // tooltip.
        if (!item || EsBanda(item) || !pista_)
            return false;
        const QString texto = pista_(item);
        auto* ayuda = static_cast<QHelpEvent*>(evento);
        if (texto.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ayuda->globalPos(), texto, item);
        return true;
    }
    default:
        return false;
    }
}

bool TMovedorCampos::alPresionar(QWidget* w, QMouseEvent* e) {
    // Other buttons are swallowed without starting a drag, so the widgets do not react to them.
    if (e->button() != Qt::LeftButton)
        return true;
    podaSeleccion();
    QWidget* item = elementoDe(w);
    const bool shift = e->modifiers().testFlag(Qt::ShiftModifier);
    // Drags are measured in global coordinates, because the widget under the mouse moves and its
    // local ones would shift with it.
    inicioGlobal_ = e->globalPosition().toPoint();
    inicioHoja_ = hoja_->mapFromGlobal(inicioGlobal_);
    movido_ = false;
    soloEsteAlSoltar_ = false;
    agarrado_ = item;
    origenes_.clear();

    if (!item) {
        if (!shift)
            LimpiaSeleccion();
        arrastre_ = Arrastre::Rectangulo;
        rubber_->setGeometry(QRect(inicioHoja_, QSize()));
        return true;
    }
    // Tested before the move, since the bottom edge is also part of the band and would otherwise
    // start a move.
    if (EsBanda(item) && cercaBordeInferior(item, item->mapFromGlobal(inicioGlobal_))) {
        if (!shift || !seleccion_.contains(item))
            Selecciona(item, shift);
        arrastre_ = Arrastre::RedimensionaBanda;
        altoOriginal_ = item->height();
        return true;
    }
    if (shift) {
        // Shift on a selected item takes it out of the selection, and no drag follows.
        if (seleccion_.contains(item)) {
            seleccion_.removeAll(item);
            Actualiza();
            emit SeleccionCambiada();
            arrastre_ = Arrastre::Ninguno;
            return true;
        }
        Selecciona(item, true);
    } else if (seleccion_.contains(item)) {
        // Pressing one of several selected items keeps them all, so they can be dragged together;
        // if nothing moves, the release reduces the selection to this one.
        soloEsteAlSoltar_ = seleccion_.size() > 1;
    } else {
        Selecciona(item, false);
    }
    // A box inside a selected band moves with the band; moving it on its own as well would move it twice.
    for (QWidget* s : Seleccionados()) {
        bool dentroDeOtro = false;
        for (QWidget* otro : Seleccionados())
            dentroDeOtro = dentroDeOtro || (otro != s && otro->isAncestorOf(s));
        if (!dentroDeOtro)
            origenes_.append({s, s->pos()});
    }
    arrastre_ = Arrastre::Mueve;
    return true;
}

bool TMovedorCampos::alMover(QWidget* w, QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    const QPoint enHoja = hoja_->mapFromGlobal(global);
    // Sent for each move, dragging or not, in sheet coordinates.
    emit PunteroMovido(enHoja);
    const QPoint delta = global - inicioGlobal_;
    switch (arrastre_) {
    case Arrastre::Ninguno: {
        QWidget* item = elementoDe(w);
        if (item && EsBanda(item)) {
            if (cercaBordeInferior(item, item->mapFromGlobal(global)))
                item->setCursor(Qt::SizeVerCursor);
            else
                item->unsetCursor();
        }
        // With no drag the event is passed on, so the widget still sees plain moves.
        return false;
    }
    case Arrastre::Mueve: {
        // A grabbed box inside a selected band is not in origenes_, the band is. The origin then
        // stays at (0,0), and the distance moved is what lands on the grid.
        QPoint origenAgarrado;
        for (const auto& [item, origen] : origenes_)
            if (item == agarrado_)
                origenAgarrado = origen;
        if (!agarrado_)
            return true;
        // The grabbed item lands on the grid; the others keep their distance to it.
        const QPoint destino(AjustaARejilla(origenAgarrado.x() + delta.x()),
                             AjustaARejilla(origenAgarrado.y() + delta.y()));
        // With a step of 8, a grabbed item at x 13 dragged by 10 goes to 23, rounded to 24, so the
        // step is 11 and another item at 20 goes to 31. Counting from the starting positions, not
        // the current ones, keeps rounding from adding up.
        const QPoint paso = destino - origenAgarrado;
        for (const auto& [item, origen] : origenes_)
            if (item && item->pos() != origen + paso) {
                item->move(origen + paso);
                movido_ = true;
            }
        calculaGuias();
        Actualiza();
        return true;
    }
    case Arrastre::RedimensionaBanda: {
        if (!agarrado_)
            return true;
        // The height never falls below one grid step: 100 dragged up by 200 would give a negative
        // height, and the step is used instead.
        const int alto = std::max(kPasoRejilla, AjustaARejilla(altoOriginal_ + delta.y()));
        if (alto != agarrado_->height()) {
            agarrado_->resize(agarrado_->width(), alto);
            movido_ = true;
        }
        Actualiza();
        return true;
    }
    case Arrastre::Rectangulo:
        // normalized() allows dragging up or to the left, where the end lies before the start.
        rubber_->setGeometry(QRect(inicioHoja_, enHoja).normalized());
        rubber_->show();
        rubber_->raise();
        return true;
    }
    return true;
}

bool TMovedorCampos::alSoltar(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return true;
    const Arrastre arrastre = arrastre_;
    // The drag is ended before any signal goes out, so slots run with the mover at rest.
    arrastre_ = Arrastre::Ninguno;
    guiasVisibles_.clear();
    switch (arrastre) {
    case Arrastre::Ninguno:
        break;
    case Arrastre::Mueve:
        // Each moved band is reported first, then a single Cambio covers the whole drag. movido_
        // stays set even if the items were brought back to where they began.
        if (movido_) {
            for (const auto& [item, origen] : origenes_)
                if (item && EsBanda(item))
                    emit BandaCambiada(item);
            emit Cambio();
        } else if (soloEsteAlSoltar_ && agarrado_) {
            Selecciona(agarrado_, false);
        }
        break;
    case Arrastre::RedimensionaBanda:
        if (movido_ && agarrado_) {
            emit BandaCambiada(agarrado_);
            emit Cambio();
        }
        break;
    case Arrastre::Rectangulo: {
        const QRect rect = QRect(inicioHoja_, hoja_->mapFromGlobal(e->globalPosition().toPoint())).normalized();
        rubber_->hide();
        // Too small in both directions counts as a click on the sheet. A long flat rectangle still
        // selects.
        if (rect.width() < kPasoRejilla && rect.height() < kPasoRejilla)
            break;
        bool cambio = false;
        // Adds to what the press left: nothing without Shift, the earlier selection with it.
        // Touching a box is enough, and bands are not picked up this way.
        for (QWidget* caja : Cajas())
            if (rectEnHoja(caja).intersects(rect) && !seleccion_.contains(caja)) {
                seleccion_.append(caja);
                cambio = true;
            }
        if (cambio)
            emit SeleccionCambiada();
        break;
    }
    }
    Actualiza();
    return true;
}

void TMovedorCampos::calculaGuias() {
    guiasVisibles_.clear();
    if (!agarrado_ || !hoja_)
        return;
    // Guides are worked out for the grabbed item alone, not for the others moving with it.
    const QRect r = rectEnHoja(agarrado_);
    QList<QWidget*> fijos;
    for (QWidget* w : Cajas() + Bandas()) {
        bool seMueve = false;
        // Boxes inside a moving band travel along, so they are left out too; they would keep a
        // constant alignment that tells nothing.
        for (const auto& [item, origen] : origenes_)
            seMueve = seMueve || item == w || (item && item->isAncestorOf(w));
        if (!seMueve)
            fijos.append(w);
    }
    const int ancho = hoja_->width();
    const int alto = hoja_->height();
    auto vertical = [&](int x) {
        const QLine l(x, 0, x, alto);
        // Several boxes on the same edge share one line.
        if (!guiasVisibles_.contains(l))
            guiasVisibles_.append(l);
    };
    auto horizontal = [&](int y) {
        const QLine l(0, y, ancho, y);
        if (!guiasVisibles_.contains(l))
            guiasVisibles_.append(l);
    };
    // Left and top edges are compared in both modes, right and bottom ones only with CuatroBordes.
    // Edges must match to the pixel.
    const bool cuatro = guias_ == Guias::CuatroBordes;
    for (QWidget* w : fijos) {
        const QRect o = rectEnHoja(w);
        if (o.left() == r.left())
            vertical(r.left());
        if (o.top() == r.top())
            horizontal(r.top());
        if (cuatro && o.right() == r.right())
            vertical(r.right());
        if (cuatro && o.bottom() == r.bottom())
            horizontal(r.bottom());
    }
}

TReglaCm::TReglaCm(Qt::Orientation orientacion, QWidget* padre) : QWidget(padre), orientacion_(orientacion) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 240));
    setPalette(pal);
    if (orientacion_ == Qt::Horizontal)
        setFixedHeight(sizeHint().height());
    else
        setFixedWidth(sizeHint().width());
}

QSize TReglaCm::sizeHint() const {
    return orientacion_ == Qt::Horizontal ? QSize(200, 20) : QSize(20, 200);
}

// The origin is the pixel at which the ruler shows 0; marks before it are negative.
void TReglaCm::AsignaOrigen(int pixeles) {
    if (pixeles != origen_) {
        origen_ = pixeles;
        update();
    }
}

// A negative position hides the line, since paintEvent draws it from 0 up.
void TReglaCm::AsignaLinea(int pixeles) {
    if (pixeles != linea_) {
        linea_ = pixeles;
        update();
    }
}

void TReglaCm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool horizontal = orientacion_ == Qt::Horizontal;
    const int largo = horizontal ? width() : height();
    const int grueso = horizontal ? height() : width();
    QFont f = font();
    f.setPointSize(6);
    p.setFont(f);
    p.setPen(Qt::black);
    // Marks start at the bottom edge of a horizontal ruler or the right edge of a vertical one and
    // reach tam pixels inwards.
    auto raya = [&](int pos, int tam) {
        if (horizontal)
            p.drawLine(pos, grueso - tam, pos, grueso - 1);
        else
            p.drawLine(grueso - tam, pos, grueso - 1, pos);
    };
    // Millimetre marks, longer at half and whole centimetres; the whole ones numbered.
    const int primero = static_cast<int>(std::floor(-origen_ / kPixelesPorCm * 10.0));
    const int ultimo = static_cast<int>(std::ceil((largo - origen_) / kPixelesPorCm * 10.0));
    for (int mm = primero; mm <= ultimo; ++mm) {
        // Each position is computed from its millimetre and not from the previous mark, so
        // rounding errors do not pile up along the ruler.
        const int pos = origen_ + static_cast<int>(std::lround(mm * kPixelesPorCm / 10.0));
        if (mm % 10 == 0) {
            raya(pos, grueso / 2);
            const QString n = QString::number(mm / 10);
            if (horizontal)
                p.drawText(pos + 2, grueso / 2, n);
            else
                p.drawText(1, pos + 9, n);
        } else {
            // A ruler 20 pixels thick gets marks of 10 pixels at centimetres, 6 at halves and 3
            // elsewhere.
            raya(pos, mm % 5 == 0 ? grueso / 3 : grueso / 6);
        }
    }
    if (linea_ >= 0) {
        p.setPen(Qt::red);
        if (horizontal)
            p.drawLine(linea_, 0, linea_, grueso);
        else
            p.drawLine(0, linea_, grueso, linea_);
    }
}

QString FormatoCm(double valor) {
    QString texto = QString::number(valor, 'f', 2);
    // Stops at the decimal point, so zeros of the whole part survive: 10.00 becomes "10." and then
    // "10", while 2.50 becomes "2.5".
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    // A tiny negative such as -0.001 is printed as "-0.00" and trimmed to "-0".
    if (texto == QLatin1String("-0"))
        texto = QStringLiteral("0");
    return texto;
}

QString PistaPosicion(const QString& titulo, QPoint enHoja) {
    // The vertical figure is 0.5 cm more than the converted y: a y of 2 cm reads 2.5.
    return QStringLiteral("%1 (%2,%3)")
        .arg(titulo, FormatoCm(TReglaCm::ACentimetros(enHoja.x())),
             FormatoCm(TReglaCm::ACentimetros(enHoja.y()) + 0.5));
}

bool AplicaReglaRueda(QAbstractScrollArea* area, const QWheelEvent* evento) {
    if (!area || !evento)
        return false;
    const bool shift = evento->modifiers().testFlag(Qt::ShiftModifier);
    QScrollBar* barra = shift ? area->horizontalScrollBar() : area->verticalScrollBar();
    // Some systems turn a Shift+wheel into a horizontal turn: whichever axis turned decides.
    const QPoint giro = evento->angleDelta();
    const int delta = giro.y() != 0 ? giro.y() : giro.x();
    const auto accion = delta >= 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    const int lineas = QApplication::wheelScrollLines();
    // Each wheel event moves the bar by the system's line count, however large the turn was.
    for (int i = 0; i < lineas; ++i)
        barra->triggerAction(accion);
    // Answering true makes the filter consume the event, so the area does not scroll a second
    // time.
    return true;
}

TFiltroRueda::TFiltroRueda(QAbstractScrollArea* area) : QObject(area), area_(area) {
    // Wheel events reach the viewport and not the area itself. The area must not be null; as
    // parent, it also deletes the filter.
    area->viewport()->installEventFilter(this);
}

bool TFiltroRueda::eventFilter(QObject*, QEvent* evento) {
    if (evento->type() != QEvent::Wheel)
        return false;
    return AplicaReglaRueda(area_, static_cast<QWheelEvent*>(evento));
}

} // namespace qbx::platform
