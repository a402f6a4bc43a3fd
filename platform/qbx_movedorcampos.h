#pragma once
// The field-box mover: lets the clerk move the printed fields of a layout on a picture of the
// sheet. It attaches to one sheet widget at a time; the sheet's child widgets are field boxes,
// which move but never resize, except the widgets registered as bands, which hold field boxes
// of their own, move, and resize in height only. Positions snap to a 2-pixel grid, since one
// pixel of the sheet is one report unit.
//
// Beside it, the small pieces every layout designer shows around a sheet: a ruler in
// centimetres with a hairline at the pointer, the position hint of a box, and the wheel rule of
// the sheet's scroll box.

#include <QtCore/QLine>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRubberBand>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractScrollArea;
class QMouseEvent;
class QWheelEvent;

namespace qbx::platform {

class TCapaMovedor;

// A field box: its object name is the field key, its caption the field's short name, its hint
// what the field is. Its size is fixed at creation.
class TCajaCampo : public QLabel {
    Q_OBJECT
public:
    TCajaCampo(const QString& nombre, const QString& titulo, const QString& pista, const QRect& geometria,
               QWidget* padre);
};

class TMovedorCampos : public QObject {
    Q_OBJECT
public:
    static constexpr int kPasoRejilla = 2;
    // Grabbing a band this close to its bottom edge resizes it instead of moving it.
    static constexpr int kBordeBanda = 4;

    enum class Guias { IzquierdaArriba, CuatroBordes };

    explicit TMovedorCampos(QObject* padre = nullptr);
    ~TMovedorCampos() override;

    // The sheet it works on. Pointing at another sheet while active deactivates it first; the
    // caller activates it again.
    void AsignaHoja(QWidget* hoja);
    QWidget* Hoja() const { return hoja_; }
    void Activa();
    void Desactiva();
    bool Activo() const { return activo_; }

    // Bands: containers of field boxes whose height is a report band's height.
    void AgregaBanda(QWidget* banda);
    bool EsBanda(const QWidget* w) const;
    // Widgets of the sheet that are neither boxes nor bands (a picture, a label): never moved or
    // selected; a press on them counts as a press on the empty sheet.
    void Excluye(QWidget* w);

    void AsignaGuias(Guias guias) { guias_ = guias; }
    Guias TipoGuias() const { return guias_; }
    // The alignment guides shown while dragging, in sheet coordinates; empty otherwise.
    QList<QLine> GuiasVisibles() const { return guiasVisibles_; }

    // The hint shown over a field box; without one, the box's own tooltip.
    void AsignaPista(std::function<QString(QWidget*)> pista) { pista_ = std::move(pista); }

    // Boxes and bands selected, in the order they were selected.
    QList<QWidget*> Seleccionados() const;
    void Selecciona(QWidget* w, bool agrega = false);
    void LimpiaSeleccion();

    // Field boxes of the sheet and its bands (bands not included), or of one container.
    QList<QWidget*> CajasDe(const QWidget* contenedor) const;
    QList<QWidget*> Cajas() const;
    QList<QWidget*> Bandas() const;

    // Repaints the selection marks after the boxes were moved from outside.
    void Actualiza();

    static int AjustaARejilla(int valor);

signals:
    // After every move or resize made with the mouse.
    void Cambio();
    // After a band was moved or resized with the mouse, before Cambio.
    void BandaCambiada(QWidget* banda);
    void SeleccionCambiada();
    // The pointer over the sheet or one of its widgets, in sheet coordinates.
    void PunteroMovido(QPoint enHoja);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Arrastre { Ninguno, Mueve, RedimensionaBanda, Rectangulo };

    void vigila(QWidget* w);
    void dejaDeVigilar(QWidget* w);
    QWidget* elementoDe(QWidget* w) const;
    bool esCaja(const QWidget* w) const;
    bool cercaBordeInferior(QWidget* banda, QPoint enBanda) const;
    bool alPresionar(QWidget* w, QMouseEvent* e);
    bool alMover(QWidget* w, QMouseEvent* e);
    bool alSoltar(QMouseEvent* e);
    void calculaGuias();
    QRect rectEnHoja(const QWidget* w) const;
    void podaSeleccion();

    QPointer<QWidget> hoja_;
    bool activo_ = false;
    Guias guias_ = Guias::IzquierdaArriba;
    QList<QPointer<QWidget>> bandas_;
    QList<QPointer<QWidget>> excluidos_;
    QList<QPointer<QWidget>> seleccion_;
    QList<QPointer<QWidget>> vigilados_;
    std::function<QString(QWidget*)> pista_;
    QList<QLine> guiasVisibles_;
    // Children of the sheet: they may go with it before the mover does.
    QPointer<TCapaMovedor> capa_;
    QPointer<QRubberBand> rubber_;

    Arrastre arrastre_ = Arrastre::Ninguno;
    QPoint inicioGlobal_;
    QPoint inicioHoja_;
    QPointer<QWidget> agarrado_;
    QList<QPair<QPointer<QWidget>, QPoint>> origenes_;
    int altoOriginal_ = 0;
    bool movido_ = false;
    bool soloEsteAlSoltar_ = false;
};

// A ruler in centimetres along one edge of a sheet, with a hairline at the pointer. One pixel is
// one report unit, 1/96 inch.
class TReglaCm : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPixelesPorCm = 96.0 / 2.54;

    explicit TReglaCm(Qt::Orientation orientacion, QWidget* padre = nullptr);

    // Where the sheet's 0 lies on the ruler (the sheet's offset, less the scroll).
    void AsignaOrigen(int pixeles);
    int Origen() const { return origen_; }
    // The hairline, in pixels from the ruler's start; negative hides it.
    void AsignaLinea(int pixeles);
    int Linea() const { return linea_; }

    static double ACentimetros(int pixeles) { return pixeles / kPixelesPorCm; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Qt::Orientation orientacion_;
    int origen_ = 0;
    int linea_ = -1;
};

// A number formatted "#0.##": at least one whole digit, at most two decimals, no trailing zeros.
QString FormatoCm(double valor);
// The hint of a field box at a sheet position: its caption, then the horizontal position in
// centimetres and the vertical one plus half a centimetre, as "TITULO (x,y)".
QString PistaPosicion(const QString& titulo, QPoint enHoja);

// The wheel over a sheet's scroll box: one single step per wheel line of the system's setting,
// down (right, with Shift) for a forward turn or no turn, up (left) for a backward one. True when
// the event was taken.
bool AplicaReglaRueda(QAbstractScrollArea* area, const QWheelEvent* evento);

// Applies the wheel rule to every wheel event over the scroll box it is installed on (its viewport).
class TFiltroRueda : public QObject {
    Q_OBJECT
public:
    explicit TFiltroRueda(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QAbstractScrollArea* area_;
};

} // namespace qbx::platform
