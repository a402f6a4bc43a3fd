#pragma once
// What the line and container editors of a title share: the toolbar with the save button and the
// manifest's history, the modified and save flags, and the close protocol (consult or unchanged:
// Cancel; a requested save: OK; otherwise the clerk is asked). Escape acts as the save button; the
// minimize command minimizes the whole application.

#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>

class QToolBar;
class QToolButton;
class QVBoxLayout;
class TdmPluvexDat;

// The toolbar of the title's editors: "Guardar" and the manifest's "Histórico", in that order.
QToolBar* CreaBarraGuardarHistorico(QWidget* padre, QToolButton*& btnAceptar, QToolButton*& btnHistorico);

class TDialogoHijoMan : public QDialog {
    Q_OBJECT
public:
    QToolButton* btnAceptar = nullptr;
    QToolButton* btnHistorico = nullptr;

    int Tipo() const { return FTipo; }
    bool Modificado() const { return FModified; }
    bool CloseConfirmed() const { return FCloseConfirmed; }

protected:
    // APregunta and AIcono: the question of a close with unsaved changes.
    TDialogoHijoMan(QWidget* AOwner, TdmPluvexDat& ADat, const QString& APregunta, QMessageBox::Icon AIcono);

    // The caption and save hint of the mode; the history button without a manifest key.
    void aplicaModo(const QString& ANuevo, const QString& AModifica, const QString& AConsulta,
                    const QString& ANuevoHint, const QString& AModificaHint, const QString& AOtroCaption);
    void marcaCambio();

    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

    QVBoxLayout* cuerpo = nullptr;
    int FTipo = 1;
    int FAnioId = 0, FNroId = 0;
    bool FModified = false;
    bool FCloseConfirmed = false;
    bool FCargando = false;

private:
    void guarda();
    void muestraHistorico();

    TdmPluvexDat& FDat;
    QString FPregunta;
    QMessageBox::Icon FIcono;
    bool FCerrando = false;
};
