#pragma once
// How the program starts and ends. One copy runs per user and runtime folder (where the lock lives):
// a second start either ends the running copy ("docloseapp", or Yes to the question) or hands over
// to it and exits. Only copies of the same account under the same lock are ever ended. The copy that runs
// creates its long-lived objects in a fixed order (the global data module, the splash window, then
// the main window and the data modules) and destroys them in the reverse order when it ends.

#include "qbx_processes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TdmGlobales;

namespace qbx::platform {
class SingleInstance;
}

namespace qbx {

// The first argument that makes a new copy end the running one without asking (exact, case matters).
inline constexpr QLatin1StringView kArgCerrarCopia{"docloseapp"};
inline constexpr QStringView kPreguntaOtraCopia = u"Solo puede ejecutar una copia de QBX,¿Desea cerrar copia activa?";

// Loads Qt's Spanish translations, so that Qt's own dialogs and buttons speak Spanish. False when
// they are not installed; the program then goes on with Qt's English texts.
bool CargaTraduccionesQt();

enum class ResultadoInstancia {
    Obtenida,  // this copy holds the lock (or no lock can be had on this system) and starts
    Entregada, // the running copy was told to come to the front; this copy creates nothing
};

struct OpcionesInstancia {
    QString exeName = QString(platform::kQbxExeName); // running copies are found by this name
    // After Yes, the wait before trying again. With "docloseapp", how long a copy that is ended but
    // still holds the lock is waited for before the user is asked.
    int esperaReintentoMs = 5000;
};

// The single-instance rule, run before anything is created. argumentos as the command line
// (program first).
ResultadoInstancia ObtieneInstanciaUnica(platform::SingleInstance& instancia, const QStringList& argumentos,
                                         const OpcionesInstancia& opciones = {});

// The long-lived objects of a run.
class TArranque {
public:
    // The objects created after the global module and the splash window, in order.
    struct Modulo {
        QString nombre;
        std::function<std::unique_ptr<QObject>()> crea;
    };

    explicit TArranque(QList<Modulo> modulos);
    ~TArranque();
    TArranque(const TArranque&) = delete;
    TArranque& operator=(const TArranque&) = delete;

    // How long the splash window holds each step it shows.
    int PasoEsperaMs = 250;

    // Creates the global module, applies its visual style, shows the splash window and creates the
    // modules in order.
    void Crea();
    // Destroys the modules in the reverse order, then a splash window still open, then the global module.
    void Destruye();

    TdmGlobales* Globales() const { return m_globales.get(); }
    QObject* Objeto(const QString& nombre) const;

private:
    QList<Modulo> m_modulos;
    std::unique_ptr<TdmGlobales> m_globales;
    std::vector<std::pair<QString, std::unique_ptr<QObject>>> m_objetos;
};

} // namespace qbx
