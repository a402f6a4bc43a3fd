#include "qbx_arranque.h"

#include "dm_Globales.h"
#include "frm_Intro.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_singleinstance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLibraryInfo>
#include <QtCore/QThread>
#include <QtCore/QTranslator>

namespace qbx {

namespace {
constexpr unsigned long kPausaSinAvanceMs = 50;
} // namespace

bool CargaTraduccionesQt() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* traductor = new QTranslator(app);
    for (const QString& carpeta :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt6/translations")}) {
        if (traductor->load(QStringLiteral("qtbase_es"), carpeta)) {
            QCoreApplication::installTranslator(traductor);
            return true;
        }
    }
    delete traductor;
    qCWarning(lcQbx) << "No se encontraron las traducciones de Qt al español (qtbase_es.qm)";
    return false;
}

ResultadoInstancia ObtieneInstanciaUnica(platform::SingleInstance& instancia, const QStringList& argumentos,
                                         const OpcionesInstancia& opciones) {
    QBX_TRACE("QBX", "ObtieneInstanciaUnica");
    const qint64 propio = QCoreApplication::applicationPid();
    bool cerrarSinPreguntar = argumentos.size() >= 2 && argumentos.at(1) == kArgCerrarCopia;
    QElapsedTimer sinAvance; // how long the switch has found nothing left to end
    for (;;) {
        if (instancia.tryAcquire()) {
            platform::TerminaOtrasCopias(opciones.exeName, propio, instancia.folder());
            return ResultadoInstancia::Obtenida;
        }
        if (!instancia.anotherCopyHolds()) {
            // Nobody holds the lock, yet it cannot be taken (no runtime folder): the program still runs.
            platform::logError("QBX", "ObtieneInstanciaUnica",
                               QStringLiteral("No se puede asegurar una sola copia del programa en '%1'")
                                   .arg(instancia.lockFilePath()));
            return ResultadoInstancia::Obtenida;
        }
        if (cerrarSinPreguntar) {
            if (platform::TerminaOtrasCopias(opciones.exeName, propio, instancia.folder())) {
                sinAvance.invalidate();
                continue;
            }
            // Nothing left to end, yet the lock is held: a copy that has ended but is not gone yet, or
            // one that cannot be ended. Wait a little for the first; for the second ask the user
            // rather than try for ever.
            if (!sinAvance.isValid())
                sinAvance.start();
            if (sinAvance.elapsed() < opciones.esperaReintentoMs) {
                QThread::msleep(kPausaSinAvanceMs);
                continue;
            }
            cerrarSinPreguntar = false;
            continue;
        }
        const QMessageBox::StandardButton respuesta =
            Pregunta(kPreguntaOtraCopia.toString(), kTituloInformacion.toString(), QMessageBox::Yes | QMessageBox::No);
        if (respuesta == QMessageBox::Yes) {
            platform::TerminaOtrasCopias(opciones.exeName, propio, instancia.folder());
            // Ended copies need a moment to let go of the lock.
            if (opciones.esperaReintentoMs > 0)
                QThread::msleep(static_cast<unsigned long>(opciones.esperaReintentoMs));
            continue;
        }
        instancia.sendAppMessage();
        return ResultadoInstancia::Entregada;
    }
}

TArranque::TArranque(QList<Modulo> modulos) : m_modulos(std::move(modulos)) {}

TArranque::~TArranque() {
    Destruye();
}

void TArranque::Crea() {
    QBX_TRACE("QBX", "Crea");
    m_globales = std::make_unique<TdmGlobales>();
    // Reading the settings applies the style too, but not when the reading stopped at a bad value.
    if (m_globales->UseVCLTheme)
        m_globales->AplicaVCLStyle();

    auto* splash = new TfrmIntro();
    splash->PasoEsperaMs = PasoEsperaMs;
    frmIntro = splash;
    splash->show();
    splash->repaint();

    for (const Modulo& modulo : std::as_const(m_modulos))
        m_objetos.emplace_back(modulo.nombre, modulo.crea());
}

void TArranque::Destruye() {
    while (!m_objetos.empty())
        m_objetos.pop_back();
    if (frmIntro)
        delete frmIntro.data();
    m_globales.reset();
}

QObject* TArranque::Objeto(const QString& nombre) const {
    for (const auto& [clave, objeto] : m_objetos) {
        if (clave == nombre)
            return objeto.get();
    }
    return nullptr;
}

} // namespace qbx
