/*
 * Holds what the dialogs have in common: access to three interfaces handed over from outside, the
 * colours of dialogs and labels, and the handling of typed keys. The interfaces are plain global
 * pointers, written by the Establece functions and read in two ways: the Establecido functions may
 * return null, while Catalogo, Documentos and Soporte end the program instead. The look functions
 * take their colours from estilos and write them into the widget's own palette.
 */
#include "qbx_dialogos.h"

#include "qbx_estilos.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QValidator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

namespace qbx::dialogos {

namespace {

ICatalogoDialogos* g_catalogo = nullptr;
IDocumentosDialogos* g_documentos = nullptr;
ISoporteDialogos* g_soporte = nullptr;

// qFatal does not return, so the reference handed back is never made from a null pointer.
template <class I> I& establecido(I* interfaz, const char* nombre) {
    if (!interfaz)
        qFatal("qbx::dialogos: %s no fue entregado al arrancar el programa", nombre);
    return *interfaz;
}

} // namespace

void EstableceCatalogo(ICatalogoDialogos* catalogo) {
    g_catalogo = catalogo;
}

void EstableceDocumentos(IDocumentosDialogos* documentos) {
    g_documentos = documentos;
}

void EstableceSoporte(ISoporteDialogos* soporte) {
    g_soporte = soporte;
}

ICatalogoDialogos* CatalogoEstablecido() {
    return g_catalogo;
}

IDocumentosDialogos* DocumentosEstablecidos() {
    return g_documentos;
}

ISoporteDialogos* SoporteEstablecido() {
    return g_soporte;
}

ICatalogoDialogos& Catalogo() {
    return establecido(g_catalogo, "ICatalogoDialogos");
}

IDocumentosDialogos& Documentos() {
    return establecido(g_documentos, "IDocumentosDialogos");
}

ISoporteDialogos& Soporte() {
    return establecido(g_soporte, "ISoporteDialogos");
}

void AplicaAspecto(QDialog* dialogo, bool fijo) {
    // Only the roles the panel changes are set, so the rest still follows a change of style.
    const QPalette cuerpo = estilos::PaletaDialogo(dialogo->palette());
    QPalette paleta = dialogo->palette();
    // The three groups are set one by one so that an inactive or disabled dialog gets its own
    // shade of each role.
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole rol : {QPalette::Window, QPalette::WindowText, QPalette::Link})
            paleta.setColor(grupo, rol, cuerpo.color(grupo, rol));
    }
    dialogo->setPalette(paleta);
    dialogo->setAutoFillBackground(true);
    // The size can only be fixed through a layout, so a fixed dialog must have its layout set
    // before this call; without one it stays resizable.
    if (fijo && dialogo->layout())
        dialogo->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

namespace {

// A label is often coloured before its dialog takes the panel colour: its colour must read on the
// background it has now and on the dialog body it will sit on.
QList<QColor> fondosDeEtiqueta(const QLabel* etiqueta) {
    return {etiqueta->palette().color(QPalette::Window),
            estilos::PaletaDialogo(QGuiApplication::palette()).color(QPalette::Window)};
}

void colorDeTexto(QLabel* etiqueta, const QColor& color) {
    QPalette paleta = etiqueta->palette();
    // Without a colour group the colour goes to all of them, so a disabled label shows it too.
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
}

} // namespace

void ColoreaEtiqueta(QLabel* etiqueta) {
    colorDeTexto(etiqueta, estilos::ColorLegible(estilos::ColorEtiquetaDialogo(QGuiApplication::palette()),
                                                 fondosDeEtiqueta(etiqueta)));
}

void ColoreaAviso(QLabel* etiqueta) {
    colorDeTexto(etiqueta, estilos::ColorLegible(QColor(Qt::red), fondosDeEtiqueta(etiqueta)));
}

void CentraEnPantalla(QWidget* ventana) {
    const QScreen* pantalla = ventana->screen();
    if (!pantalla)
        return;
    // The frame, title bar included, is what gets centred, within the part of the screen that
    // panels and taskbars leave free.
    QRect marco = ventana->frameGeometry();
    marco.moveCenter(pantalla->availableGeometry().center());
    ventana->move(marco.topLeft());
}

namespace {

class ValidadorMayusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts whatever it is: "ab-1" becomes "AB-1". It restricts
    // neither characters nor length.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// Turns a plain Enter in a field into a Tab. Its parent must be the dialog, because eventFilter
// compares the field's window with it.
class FiltroEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        // The Enter of the numeric keypad carries KeypadModifier and still counts; Ctrl+Enter or
        // Shift+Enter goes on untouched.
        if (tecla->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* campo = qobject_cast<QWidget*>(objeto);
        if (!campo || qobject_cast<QAbstractButton*>(campo))
            return false;
        auto* dialogo = qobject_cast<QDialog*>(parent());
        // A widget in a window of its own, such as a popup list, keeps its Enter.
        if (!dialogo || campo->window() != dialogo)
            return false;
        // The field passes a Tab on as if the clerk had pressed it.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tab);
        // Swallows the Enter; passed on, it could reach the dialog and press its default button.
        // The Tab sent above crosses this same filter and gets through because it is not an Enter.
        return true;
    }
};

} // namespace

QValidator* CreaValidadorMayusculas(QObject* parent) {
    return new ValidadorMayusculas(parent);
}

void EnterPasaAlSiguiente(QDialog* dialogo) {
    auto* filtro = new FiltroEnter(dialogo);
    // The search covers children at every depth, but only those that exist at the time of the
    // call.
    for (QWidget* hijo : dialogo->findChildren<QWidget*>())
        hijo->installEventFilter(filtro);
}

} // namespace qbx::dialogos
