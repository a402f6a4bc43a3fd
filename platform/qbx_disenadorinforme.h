#pragma once
// The template designer: a modal window showing a report's pages with their bands and objects as
// boxes over sample data (the first row of each data set the report reads). The boxes move with
// the field-box mover; bands grow in height by their edge. A panel edits the selected object's
// geometry, font, text or binding, format and hooks. The work is saved as a template file of
// ours, in one step: a failed save keeps the old file. A built-in definition is only saved under
// a new name; the report itself keeps its definition.

#include "qbx_informe.h"

#include <QtCore/QHash>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qbx::platform {
class TMovedorCampos;
}

namespace qbx::informes {

class TfrmDisenadorInforme : public QDialog {
    Q_OBJECT
public:
    // Archivo: the template file the definition came from; empty for a built-in definition.
    TfrmDisenadorInforme(TInforme& informe, const QString& archivo, QWidget* parent = nullptr);
    ~TfrmDisenadorInforme() override;

    const TDefinicionInforme& Definicion() const { return definicion_; }
    const QString& Archivo() const { return archivo_; }
    // No change since it opened or was last saved.
    bool Guardado() const;

    // Saves to the file it came from (none: as "save as"); false when not saved.
    bool Guarda();
    // Asks for a file name and saves there; false when cancelled or not saved.
    bool GuardaComo();
    // Saves to the file; on a fault the old file stays and the fault is shown.
    bool GuardaEn(const QString& archivo);

    // The canvas: the sheet of a page, and the widget of a band or object by its name.
    QWidget* Hoja(int pagina) const;
    QWidget* WidgetDe(const QString& nombre) const;
    qbx::platform::TMovedorCampos& Movedor() const { return *movedor_; }
    // The sample text a box shows.
    QString TextoMuestra(const TObjetoInforme& objeto) const;

    QTabWidget* tabPaginas = nullptr;
    QLabel* lblSeleccion = nullptr;
    QDoubleSpinBox* edLeft = nullptr;
    QDoubleSpinBox* edTop = nullptr;
    QDoubleSpinBox* edWidth = nullptr;
    QDoubleSpinBox* edHeight = nullptr;
    QCheckBox* chkFuentePropia = nullptr;
    QFontComboBox* cbFuente = nullptr;
    QDoubleSpinBox* edTamano = nullptr;
    QCheckBox* chkNegrita = nullptr;
    QCheckBox* chkCursiva = nullptr;
    QLineEdit* edTexto = nullptr;
    QComboBox* cbCampo = nullptr;
    QComboBox* cbVariable = nullptr;
    QComboBox* cbFormato = nullptr;
    QListWidget* lstGanchos = nullptr;
    QComboBox* cbGancho = nullptr;
    QLineEdit* edParametro = nullptr;
    QPushButton* btnAgregaGancho = nullptr;
    QPushButton* btnQuitaGancho = nullptr;
    QPushButton* btnGuardar = nullptr;
    QPushButton* btnGuardarComo = nullptr;
    QPushButton* btnCerrar = nullptr;
    QLabel* lblEstado = nullptr;

public slots:
    void reject() override;

protected:
    // How a fault and the closing question reach the clerk; the program's message module takes
    // them over where it is at hand.
    virtual void MuestraFalla(const QString& texto);
    virtual QMessageBox::StandardButton PreguntaGuardar(const QString& texto);

private:
    // Where a widget's band or object sits in the definition.
    struct Ruta {
        int pagina = -1;
        int banda = -1;
        int objeto = -1;    // -1: the band itself
        int subBanda = -1;  // inside a subreport object
        int subObjeto = -1; // -1 with subBanda set: the subreport's band itself
    };

    void construyePanel(QWidget* panel);
    void construyeLienzo();
    QWidget* construyeHoja(int pagina);
    void apilaBandas(int pagina, QWidget* hoja);
    void apilaSubreporte(QWidget* sub, const Ruta& ruta);
    QWidget* creaCaja(QWidget* padre, const Ruta& ruta);
    void refrescaCaja(QWidget* caja);

    TObjetoInforme* objetoDe(const Ruta& ruta);
    const TObjetoInforme* objetoDe(const Ruta& ruta) const;
    TBandaInforme* bandaDe(const Ruta& ruta);

    void alCambiarPagina(int indice);
    void alCambiarBanda(QWidget* banda);
    void alMover();
    void cargaPanel();
    void aplicaPanel();
    void agregaGancho();
    void quitaGancho();
    void llenaGanchos(const QList<TGancho>& ganchos);
    void marcaCambio();
    void actualizaBotones();

    TInforme& informe_;
    TDefinicionInforme definicion_;
    TDefinicionInforme guardadoDef_; // as last saved (or opened)
    QString archivo_;
    bool cargando_ = false;
    qbx::platform::TMovedorCampos* movedor_ = nullptr;
    QList<QWidget*> hojas_;
    QHash<QWidget*, Ruta> rutas_;
    QWidget* actual_ = nullptr; // the one selected box or band the panel shows
    QString familiaMostrada_;   // the face the font box showed when the panel was filled
};

// Opens the designer modally on the report: every object and band can be changed; a built-in
// definition is saved only under a new name.
void DisenaInforme(TInforme& informe, QWidget* parent = nullptr);

} // namespace qbx::informes
