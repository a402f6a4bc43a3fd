#pragma once
// Every message box and confirmation of the program goes through here, with the system's titles.
// The program shows real boxes. A test opens a MessageScript: from then on nothing is shown, every
// box is recorded, and each question takes the next scripted answer, so a modal flow runs headless.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QMessageBox>

#include <functional>

class QWidget;

namespace qbx {

inline constexpr QStringView kTituloError = u"ERROR";
inline constexpr QStringView kTituloConfirmar = u"Confirmar";
inline constexpr QStringView kTituloCONFIRMAR = u"CONFIRMAR";
inline constexpr QStringView kTituloInformacion = u"Información";

// A box as it was asked for.
struct MensajeMostrado {
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    QString titulo;
    QString texto;
    QMessageBox::StandardButtons botones = QMessageBox::Ok;
    QMessageBox::StandardButton respuesta = QMessageBox::NoButton;
};

// Error box, "ERROR" unless the caller names another title ("ERROR DB" ...).
void MuestraError(const QString& texto, const QString& titulo = kTituloError.toString(), QWidget* parent = nullptr);
// Information box, "Información" unless another title is named.
void MuestraInformacion(const QString& texto, const QString& titulo = kTituloInformacion.toString(),
                        QWidget* parent = nullptr);
void MuestraAdvertencia(const QString& texto, const QString& titulo, QWidget* parent = nullptr);

// A question with the given buttons; the answer is the button pressed.
QMessageBox::StandardButton Pregunta(const QString& texto, const QString& titulo, QMessageBox::StandardButtons botones,
                                     QMessageBox::Icon icono = QMessageBox::Question, QWidget* parent = nullptr);
// Yes/No question, "Confirmar" unless another title is named ("CONFIRMAR", "Información" ...). True on Yes.
bool Confirma(const QString& texto, const QString& titulo = kTituloConfirmar.toString(), QWidget* parent = nullptr);

// Runs `paso` on the UI thread and returns when it is done: at once on the UI thread, otherwise
// handed over and waited for. Every box asked on another thread goes through it. The UI thread
// must not be waiting for the calling thread meanwhile.
void EnHiloPrincipal(const std::function<void()>& paso);

// Scripted boxes for tests. Only one script is open at a time; its end brings back the real boxes.
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    // Queues the answer of the next question. A question without a queued answer is answered No
    // (or Cancel, or its only button) and recorded with that answer, so a missing answer shows.
    void answer(QMessageBox::StandardButton boton);
    int pendingAnswers() const;

    QList<MensajeMostrado> shown() const;
    void clear();
};

} // namespace qbx
