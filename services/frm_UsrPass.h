#pragma once
// TfrmUsrPass: the login dialog. The clerk confirms the maker's account password and the customs
// user (or, for a value declaration, the importer's key of the value portal); on "Aceptar" the
// values are stored in the session state and a pool task logs in: server check, session, token,
// and the customs or importer check. The dialog closes with OK only when all of that succeeded.
// While the task runs the dialog cannot be closed.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class IAlmacenClientes;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TdmGlobales;

namespace qbx::servicio {

// Which password the login checks besides the maker's account.
enum class TVerificacionClave { Ninguna, Duxel, Pech };

// One box the login asks for: the text and whether it is the customs system's ("Error DUXEL") or
// the maker's ("Error QORVA").
struct TMensajeLogIn {
    QString texto;
    bool aduana = false;
};

// What the login task ends with: 0 success, 1 failure on the maker's side, 2 failure of the customs
// or importer check; the boxes to show, in order; and whether the importer's stored key was
// reported wrong ("APP-11075").
struct TResultadoLogIn {
    int Codigo = 1;
    QList<TMensajeLogIn> Mensajes;
    bool ClaveImportadorErronea = false;
};

// The login task's work, on the calling thread: it writes the token and SessionOK of `g` (under
// their lock) and touches nothing else.
TResultadoLogIn LogInServicio(TdmGlobales& g, TVerificacionClave verificacion, const QString& rtnImportador,
                              const QString& claveImportador);

} // namespace qbx::servicio

class TfrmUsrPass : public QDialog {
    Q_OBJECT
public:
    // AClientes: the client table, where a wrong importer key is marked; may be null.
    explicit TfrmUsrPass(QWidget* AOwner, IAlmacenClientes* AClientes = nullptr);
    ~TfrmUsrPass() override;

    // Hides the customs panel: the maker's account alone is asked (the customs password is still
    // checked with the stored values).
    void LogInSoloQORVA();
    bool ParaPedirWeb() const { return FParaPedirWeb; }
    void setParaPedirWeb(bool value);

    // The OK-button rule; callers run it after configuring the dialog.
    void edClaveDuxelChange();

    // The controls callers configure before showing the dialog.
    QFrame* PanelQorva = nullptr;
    QFrame* PanelDuxel = nullptr;
    QLabel* lblTituloDuxel = nullptr;
    QLabel* lblUsuarioDuxel = nullptr;
    QLabel* lblClaveDuxel = nullptr;
    QLineEdit* edUserIdQorvix = nullptr;
    QLineEdit* edClaveQorvix = nullptr;
    QLineEdit* edUserIdDuxel = nullptr;
    QLineEdit* edClaveDuxel = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QProgressBar* scActivityIndicator1 = nullptr;

    // True while the login task runs.
    bool EnLogIn() const { return FEnLogIn; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void btnAceptarClick();
    void HaceLogIn();
    void TerminaLogIn(const qbx::servicio::TResultadoLogIn& resultado, const QString& rtn);
    bool ModoAduana() const;
    bool ModoImportador() const;

    IAlmacenClientes* FClientes;
    bool FParaPedirWeb = false;
    bool FEnLogIn = false;
    bool FMostrado = false;
};
