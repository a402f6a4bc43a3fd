#pragma once
// Readable text in a window: every label, group title, check box and link must stand out from the
// background it is drawn on by the minimum contrast, whatever style the program has picked.

#include "qbx_estilos.h"

#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

namespace qbxtest {

// The colour a widget's text is drawn on: the nearest widget, itself included, that paints its own
// background.
inline QColor fondoDe(const QWidget* w) {
    for (const QWidget* v = w; v; v = v->parentWidget()) {
        if (v->autoFillBackground() || v->isWindow())
            return v->palette().color(v->isEnabled() ? QPalette::Active : QPalette::Disabled, v->backgroundRole());
    }
    return w->palette().color(QPalette::Window);
}

// The texts of `ventana` that do not read on their background, as "name or text: ratio".
inline QStringList textosIlegibles(QWidget* ventana) {
    QStringList ilegibles;
    const auto revisa = [&](QWidget* w, QPalette::ColorRole rol, const QString& texto) {
        if (texto.trimmed().isEmpty())
            return;
        const QPalette::ColorGroup grupo = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const double ratio = qbx::estilos::Contraste(w->palette().color(grupo, rol), fondoDe(w));
        if (ratio < qbx::estilos::kContrasteMinimo)
            ilegibles << (w->objectName().isEmpty() ? texto : w->objectName()) + QStringLiteral(": ") +
                             QString::number(ratio, 'f', 2);
    };
    ventana->ensurePolished();
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        w->ensurePolished();
        if (auto* etiqueta = qobject_cast<QLabel*>(w)) {
            // A label painted by a style sheet of its own is judged by that sheet, not here.
            if (etiqueta->styleSheet().contains(u"background"))
                continue;
            revisa(etiqueta, etiqueta->foregroundRole(), etiqueta->text());
            if (etiqueta->text().contains(u"<a "))
                revisa(etiqueta, QPalette::Link, etiqueta->text());
        } else if (auto* grupo = qobject_cast<QGroupBox*>(w)) {
            revisa(grupo, QPalette::WindowText, grupo->title());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            revisa(w, QPalette::WindowText, static_cast<QAbstractButton*>(w)->text());
        }
    }
    return ilegibles;
}

// The pairs of text and background roles of a palette that must read, for the normal and inactive
// states, as "group text/background: ratio".
inline QStringList parejasIlegibles(const QPalette& p) {
    struct Pareja {
        QPalette::ColorGroup grupo;
        QPalette::ColorRole texto;
        QPalette::ColorRole fondo;
        const char* nombre;
    };
    static constexpr Pareja kParejas[] = {
        {QPalette::Active, QPalette::WindowText, QPalette::Window, "WindowText/Window"},
        {QPalette::Active, QPalette::Text, QPalette::Base, "Text/Base"},
        {QPalette::Active, QPalette::Text, QPalette::AlternateBase, "Text/AlternateBase"},
        {QPalette::Active, QPalette::Text, QPalette::Button, "Text/Button"},
        {QPalette::Active, QPalette::ButtonText, QPalette::Button, "ButtonText/Button"},
        {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, "ToolTipText/ToolTipBase"},
        {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, "HighlightedText/Highlight"},
        {QPalette::Active, QPalette::Link, QPalette::Window, "Link/Window"},
        {QPalette::Active, QPalette::Link, QPalette::Base, "Link/Base"},
        {QPalette::Active, QPalette::PlaceholderText, QPalette::Base, "PlaceholderText/Base"},
        // Greyed labels and read-only data fields still show data.
        {QPalette::Disabled, QPalette::WindowText, QPalette::Window, "disabled WindowText/Window"},
        {QPalette::Disabled, QPalette::Text, QPalette::Base, "disabled Text/Base"},
        {QPalette::Disabled, QPalette::Text, QPalette::Button, "disabled Text/Button"},
    };
    QStringList ilegibles;
    for (const Pareja& pareja : kParejas) {
        const QPalette::ColorGroup grupoFondo =
            pareja.grupo == QPalette::Disabled && pareja.fondo == QPalette::Button ? QPalette::Active : pareja.grupo;
        const double ratio =
            qbx::estilos::Contraste(p.color(pareja.grupo, pareja.texto), p.color(grupoFondo, pareja.fondo));
        if (ratio < qbx::estilos::kContrasteMinimo)
            ilegibles << QString::fromLatin1(pareja.nombre) + QStringLiteral(": ") + QString::number(ratio, 'f', 2);
    }
    return ilegibles;
}

// The style rows of a test over every look the program can pick: each built-in style and the
// platform's own.
inline QStringList todosLosEstilos() {
    return QStringList(qbx::estilos::kEstiloNativo.toString()) + qbx::estilos::NombresEstilos();
}

// Puts on the named look (a built-in style or the platform's own).
inline void aplicaLook(const QString& nombre) {
    if (nombre == qbx::estilos::kEstiloNativo)
        qbx::estilos::AplicaEstiloNativo();
    else
        qbx::estilos::AplicaEstilo(nombre);
}

} // namespace qbxtest
