/*
 * Loads the database engine with the termination signals taken back, remembers a signal for
 * polling between steps, and joins the recorded message boxes into text.
 */
#include "bench_desatendido.h"

#include "qbx_firebird.h"

#include <QtCore/QCoreApplication>

namespace qbxbench {

Desatendido::Desatendido() {
    m_senales.takeBackAfter([] { qbx::platform::loadFirebirdEngine(); });
    QObject::connect(&m_senales, &qbx::platform::TerminationSignals::terminationRequested, &m_senales,
                     [this](int numero) {
                         // The first signal is kept: a SIGTERM after a SIGINT still reports
                         // SIGINT.
                         if (!m_senal)
                             m_senal = numero;
                     });
}

int Desatendido::senal() {
    QCoreApplication::processEvents();
    return m_senal;
}

QString Desatendido::mensajes() const {
    QStringList lineas;
    for (const qbx::MensajeMostrado& m : m_guion.shown())
        lineas << m.titulo + QStringLiteral(": ") + m.texto;
    return lineas.join(QLatin1Char('\n'));
}

} // namespace qbxbench
