#pragma once
// Helpers of dialog tests: answering a modal dialog when it opens, and reading back what the
// message boxes and lists showed.

#include "qbx_mensajes.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

namespace qbxtest {

// Runs f on the first modal dialog of type T that opens while the returned watch lives (a wait
// window may come and go first), then closes it if f left it open, so a failing check never leaves
// the test waiting.
template <class T> std::unique_ptr<QTimer> alAbrirse(std::function<void(T*)> f) {
    auto reloj = std::make_unique<QTimer>();
    reloj->setInterval(10);
    QTimer* r = reloj.get();
    QObject::connect(r, &QTimer::timeout, [r, f] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d)
            return;
        r->stop();
        f(d);
        if (d->isVisible())
            d->done(QDialog::Rejected);
    });
    reloj->start();
    return reloj;
}

// The boxes shown, as "title|text".
inline QStringList cajasDe(const qbx::MessageScript& cajas) {
    QStringList lista;
    for (const qbx::MensajeMostrado& m : cajas.shown())
        lista << m.titulo + u'|' + m.texto;
    return lista;
}

// One column of a list's top-level rows.
inline QStringList columna(const QTreeWidget* lista, int c) {
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(c);
    return textos;
}

// The first list of a window, its rows as "column 0|column 1" (the errors window's rows).
inline QStringList filasDeLista(const QWidget* ventana) {
    QStringList filas;
    auto* lista = ventana->findChild<QTreeWidget*>();
    for (int i = 0; lista && i < lista->topLevelItemCount(); ++i)
        filas << lista->topLevelItem(i)->text(0) + u'|' + lista->topLevelItem(i)->text(1);
    return filas;
}

} // namespace qbxtest
