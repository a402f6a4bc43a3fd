/*
 * Sends every box through one function, which either records and answers it from the open script
 * or shows it on the UI thread and waits. The script is a single state for the whole process,
 * guarded by its mutex, and the MessageScript methods only act on that state. Its constructor
 * turns scripting on and its destructor turns it off, so its lifetime marks the stretch in which
 * no box is shown.
 */
#include "qbx_mensajes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMutex>
#include <QtCore/QQueue>
#include <QtCore/QThread>

namespace qbx {

namespace {

struct Guion {
    QMutex mutex;
    bool activo = false;
    QQueue<QMessageBox::StandardButton> respuestas;
    QList<MensajeMostrado> mostrados;
};

Guion& guion() {
    static Guion instancia;
    return instancia;
}

QMessageBox::StandardButton respuestaSinGuion(QMessageBox::StandardButtons botones) {
    // The order prefers the answer that agrees to least: Yes|No gives No, Ok|Cancel gives Cancel,
    // and Yes is given only when none of the others is offered.
    for (const QMessageBox::StandardButton boton :
         {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Yes}) {
        if (botones.testFlag(boton))
            return boton;
    }
    return QMessageBox::NoButton;
}

// With a script open the box is recorded and answered from it; otherwise it is shown.
QMessageBox::StandardButton muestra(QMessageBox::Icon icono, const QString& titulo, const QString& texto,
                                    QMessageBox::StandardButtons botones, bool esPregunta, QWidget* parent) {
    {
        // The inner block releases the mutex before a real box opens; held during exec, it would
        // block every other thread that asks for a box until the user answers.
        Guion& g = guion();
        QMutexLocker locker(&g.mutex);
        if (g.activo) {
            MensajeMostrado mensaje{icono, titulo, texto, botones, QMessageBox::Ok};
            // Plain notices are recorded with Ok and take nothing from the queue, so scripted
            // answers have to match the questions alone.
            if (esPregunta)
                mensaje.respuesta = g.respuestas.isEmpty() ? respuestaSinGuion(botones) : g.respuestas.dequeue();
            g.mostrados.append(mensaje);
            return mensaje.respuesta;
        }
    }
    // A box asked by a background task (the first load of the lists, a store's error) is built and
    // shown by the UI thread; the task waits for the answer.
    QMessageBox::StandardButton respuesta = QMessageBox::NoButton;
    // Capturing by reference is sound because EnHiloPrincipal returns only after the step has run.
    EnHiloPrincipal([&] {
        QMessageBox box(icono, titulo, texto, botones, parent);
        if (esPregunta && botones.testFlag(QMessageBox::Yes))
            box.setDefaultButton(QMessageBox::Yes);
        respuesta = static_cast<QMessageBox::StandardButton>(box.exec());
    });
    return respuesta;
}

} // namespace

void EnHiloPrincipal(const std::function<void()>& paso) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread it is made from would deadlock, so the step runs
    // directly there. It also does without an application object, as there is no thread to hand it
    // to.
    if (!app || QThread::currentThread() == app->thread()) {
        paso();
        return;
    }
    QMetaObject::invokeMethod(app, paso, Qt::BlockingQueuedConnection);
}

void MuestraError(const QString& texto, const QString& titulo, QWidget* parent) {
    muestra(QMessageBox::Critical, titulo, texto, QMessageBox::Ok, false, parent);
}

void MuestraInformacion(const QString& texto, const QString& titulo, QWidget* parent) {
    muestra(QMessageBox::Information, titulo, texto, QMessageBox::Ok, false, parent);
}

void MuestraAdvertencia(const QString& texto, const QString& titulo, QWidget* parent) {
    muestra(QMessageBox::Warning, titulo, texto, QMessageBox::Ok, false, parent);
}

QMessageBox::StandardButton Pregunta(const QString& texto, const QString& titulo, QMessageBox::StandardButtons botones,
                                     QMessageBox::Icon icono, QWidget* parent) {
    return muestra(icono, titulo, texto, botones, true, parent);
}

bool Confirma(const QString& texto, const QString& titulo, QWidget* parent) {
    return Pregunta(texto, titulo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, parent) ==
           QMessageBox::Yes;
}

MessageScript::MessageScript() {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    g.activo = true;
    g.respuestas.clear();
    g.mostrados.clear();
}

MessageScript::~MessageScript() {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    g.activo = false;
    g.respuestas.clear();
    g.mostrados.clear();
}

void MessageScript::answer(QMessageBox::StandardButton boton) {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    g.respuestas.enqueue(boton);
}

int MessageScript::pendingAnswers() const {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    // A count above zero at the end of a flow means that fewer questions were asked than scripted.
    return static_cast<int>(g.respuestas.size());
}

QList<MensajeMostrado> MessageScript::shown() const {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    return g.mostrados;
}

void MessageScript::clear() {
    Guion& g = guion();
    QMutexLocker locker(&g.mutex);
    // Drops queued answers as well as the record, but the script stays open.
    g.respuestas.clear();
    g.mostrados.clear();
}

} // namespace qbx
