#pragma once
// TfrmDisenoReporte: what the three print layout designers share. The clerk moves the printed
// fields on a picture of the sheet, changes the print font, previews, and keeps the layout per
// user under "Reportes\" + the layout name, or exchanges it as an ".irp" INI file.
//
// A sheet is a white panel that stands for the paper; one pixel is one report unit (1/96 inch), so
// positions pass between sheet and report unchanged. Every printed field is a box (TCajaCampo)
// named after its field key; its stored section is that name in upper case. Band panels stand for
// report bands: their height is stored, not their position.

#include "qbx_movedorcampos.h"

#include <QtGui/QFont>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

class QAction;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class TdmGlobales;
class TdmPluvexDat;
class TdmPluvexDec;
class TdmReferencias;
class TdmReportesDec;

namespace qbx {
class TArchivoIni;
}
namespace qbx::impresion {
class TValoresDiseno;
}
namespace qbx::platform {
class Registry;
}

// The modules a report module is built on: each restore and preview runs on a fresh one.
struct TModulosReporte {
    TdmPluvexDat& Dat;
    TdmPluvexDec& Dec;
    TdmReferencias& Refs;
    TdmGlobales& Globales;
};

// A printed field on the sheet: named after its field key, its caption the field's short name, its
// tooltip the field's description. Only its position changes.
using TCajaCampo = qbx::platform::TCajaCampo;

class TfrmDisenoReporte : public QDialog {
    Q_OBJECT
public:
    ~TfrmDisenoReporte() override;

    // A field box as built: field key, caption, description.
    struct TDefCampo {
        const char* nombre;
        const char* rotulo;
        const char* descripcion;
    };
    // Where a layout is written: the user's settings or an INI file.
    struct IEscritor {
        virtual ~IEscritor() = default;
        virtual void Entero(const QString& Seccion, const QString& Nombre, int Valor) = 0;
        virtual void Texto(const QString& Seccion, const QString& Nombre, const QString& Valor) = 0;
    };

    // The on-screen layout equals the stored one; "Guardar cambios en reporte" is enabled exactly
    // while it is false.
    bool Guardado() const { return FSaved; }
    const QFont& Fuente() const { return FFuente; }
    // The layout's name under "Reportes\".
    virtual QString NombreDiseno() const = 0;

    // Moves field boxes by a number of pixels: the top when DeltaTop is not 0, else the left. The
    // boxes of Panel (each designer says which when Panel is nullptr), or only the selected ones
    // among them when there is a selection.
    virtual void MueveCamposReporte(QWidget* Panel, int DeltaTop, int DeltaLeft);

    // The field box or band panel of that name (any case), or nullptr.
    QWidget* Control(const QString& Nombre) const;
    TCajaCampo* Caja(const QString& Nombre) const;
    // The field boxes placed directly on the container.
    static QList<TCajaCampo*> CajasDe(const QWidget* Contenedor);
    // The sheets, in page order.
    QList<QWidget*> Hojas() const { return FHojas; }
    QWidget* HojaActiva() const;

    // The controls the clerk selected on the active sheet.
    QList<QWidget*> Seleccion() const;
    // The mouse mover, on the active sheet.
    qbx::platform::TMovedorCampos* Movedor() const { return FMovedor; }
    // Shows boxes moved from outside the mouse mover.
    void RefrescaDisenador();
    // The hint over a field box: its caption and where it lies, in centimetres.
    virtual QString PistaCampo(QWidget* Caja) const;
    // The rulers of a sheet.
    qbx::platform::TReglaCm* ReglaHorizontal(const QWidget* Hoja) const;
    qbx::platform::TReglaCm* ReglaVertical(const QWidget* Hoja) const;

    QTabWidget* pcHojas = nullptr;
    QToolBar* tbBotones = nullptr;
    QAction* acGuardar = nullptr; // "Guardar cambios en reporte"
    QAction* acFuente = nullptr;  // "Tipo de letra y tamaño"
    QToolButton* btnMoverHorizontal = nullptr;
    QToolButton* btnMoverVertical = nullptr;
    QAction* acIzquierda = nullptr;
    QAction* acDerecha = nullptr;
    QAction* acArriba = nullptr;
    QAction* acAbajo = nullptr;
    QToolButton* btnVistaPrevia = nullptr; // "Vista preliminar de reporte"
    QAction* acRestaurar = nullptr;        // "Restaurar valores por defecto"
    QAction* acImportar = nullptr;         // "Importar reporte"
    QAction* acExportar = nullptr;         // "Exportar reporte"
    QAction* acAyuda = nullptr;            // "Ayuda"
    QAction* acCerrar = nullptr;           // "Cerrar edición de reporte"

public slots:
    // The closing question when there are unsaved changes.
    void reject() override;

protected:
    explicit TfrmDisenoReporte(QWidget* AOwner);

    // ---- what each designer tells ----

    // The containers whose placed boxes and panels are loaded and stored.
    virtual QList<QWidget*> Contenedores() const = 0;
    // A band panel: its height is stored ("Height"), not its position.
    virtual bool EsBanda(const QWidget* Control) const;
    // A panel that is never stored.
    virtual bool SeOmite(const QWidget* Control) const;
    // FONTBOLD is stored and read.
    virtual bool GuardaNegrita() const { return false; }
    // The texts of the information boxes after export and import.
    virtual QString TextoExportado() const;
    virtual QString TextoImportado() const;
    // The container the pixel dialog moves the boxes of (nullptr: the designer's own rule).
    virtual QWidget* ContenedorPixeles() const;
    // The boxes a pixel move considers when no container is named.
    virtual QList<TCajaCampo*> CajasSinContenedor() const;

    // Every box and band takes the position or height of its report object; the font, the report
    // page's. Nothing is stored.
    virtual void CargaPosicionesOriginales() = 0;
    // Previews the active sheet on a fresh report module.
    virtual void VistaPrevia() = 0;
    // "Restaurar valores por defecto": asks, then restores.
    virtual void Restaura();
    // Puts the bands back in their stack after a height or a place changed.
    virtual void AcomodaBandas() {}

    // ---- building the window ----

    // A page holding a sheet: a white panel of the paper's width in a scroll box.
    QWidget* AgregaHoja(const QString& Titulo, const QString& Nombre, int Alto);
    // A band panel of the sheet's width; the mouse resizes it in height.
    QWidget* AgregaBanda(QWidget* Hoja, const QString& Nombre, int Top, int Alto, const QColor& Color);
    // Boxes in rows, from (x, y) within the container's width: their design-time places.
    void AgregaCajas(QWidget* Contenedor, const QList<TDefCampo>& Campos, int X, int Y);
    TCajaCampo* AgregaCaja(QWidget* Contenedor, const QString& Nombre, const QString& Rotulo,
                           const QString& Descripcion, QPoint Posicion);
    // Called by the designer's constructor once its sheets stand: built-in positions, then the
    // stored layout.
    void CargaDiseno();
    // A fresh report module for a restore or a preview.
    std::unique_ptr<TdmReportesDec> NuevoModulo(const TModulosReporte& Modulos);

    // ---- state ----

    // Clears FSaved: the on-screen layout changed.
    void Modificado();
    void AsignaGuardado(bool Guardado);
    // Runs f; an exception shows its text in an "ERROR" box. False then.
    bool Intenta(const std::function<void()>& f);

    void showEvent(QShowEvent* e) override;

    QFont FFuente;

private:
    // ---- the operations ----
    void LeePosicionesRegistro();
    void GuardaPosicionesRegistro();
    void ImportaPosiciones();
    void ExportaPosiciones();
    void LeePosiciones(const qbx::impresion::TValoresDiseno& Valores);
    QList<QWidget*> Guardables(const QWidget* Contenedor) const;
    // Writes every value through the writer.
    void EscribePosiciones(IEscritor& Escritor) const;
    void CambiaFuente();
    void PideMovimiento(int PasoTop, int PasoLeft);
    void MuestraAyuda();
    // The closing question; true when the window may close, with its result in Resultado.
    bool PuedeCerrar(int& Resultado);

    // Follows the active page; shows the pointer on the rulers.
    void ActivaMovedor();
    void MarcaPuntero(QPoint EnHoja);
    void AjustaReglas(int Pagina);

    bool FSaved = true;
    struct THoja {
        QWidget* hoja;
        QScrollArea* area;
        qbx::platform::TReglaCm* horizontal;
        qbx::platform::TReglaCm* vertical;
    };
    QList<QWidget*> FHojas;
    QList<THoja> FPaginas;
    qbx::platform::TMovedorCampos* FMovedor = nullptr;
};
