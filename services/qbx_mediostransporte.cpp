/*
 * Keeps the two transport-means interfaces that the upper layers hand over, and decides how a
 * quick-view field is edited and shown. The "Establecid" getters may return null, while the
 * reference getters end the program instead. TextoDeCampo relies on DialogoDeCampo, so a field's
 * dialog and its text follow the same choice.
 */
#include "qbx_mediostransporte.h"

#include "qbx_dates.h"
#include "qbx_numbers.h"

#include <QtCore/QtGlobal>

#include <atomic>

namespace qbx::servicio {

namespace {

std::atomic<IEditorMedioTransporte*> g_editor{nullptr};
std::atomic<IVistaRapidaMedio*> g_vista{nullptr};

// Gives the object behind the pointer; qFatal does not return, so a null is never dereferenced.
template <class T> T& exige(T* valor, const char* nombre) {
    if (!valor)
        qFatal("qbx::servicio: %s no fue entregado al arrancar el programa", nombre);
    return *valor;
}

} // namespace

void EstableceEditorMedioTransporte(IEditorMedioTransporte* editor) {
    g_editor = editor;
}

void EstableceVistaRapidaMedio(IVistaRapidaMedio* vista) {
    g_vista = vista;
}

IEditorMedioTransporte* EditorMedioTransporteEstablecido() {
    return g_editor;
}

IVistaRapidaMedio* VistaRapidaMedioEstablecida() {
    return g_vista;
}

IEditorMedioTransporte& EditorMedioTransporte() {
    // load() is needed because T is deduced from a plain pointer, which an atomic is not.
    return exige(g_editor.load(), "IEditorMedioTransporte");
}

IVistaRapidaMedio& VistaRapidaMedio() {
    return exige(g_vista.load(), "IVistaRapidaMedio");
}

TDialogoCampo DialogoDeCampo(const TlvVRapidaItem& Item) {
    if (Item.Tipo == QLatin1String("S"))
        return Item.MaxLength >= 200 ? TDialogoCampo::Memo : TDialogoCampo::Texto;
    if (Item.Tipo == QLatin1String("F"))
        return TDialogoCampo::Fecha;
    if (Item.Tipo == QLatin1String("D"))
        return TDialogoCampo::Numero;
    if (Item.Tipo == QLatin1String("I"))
        return TDialogoCampo::Entero;
    return TDialogoCampo::Ninguno;
}

QString TextoDeCampo(const TlvVRapidaItem& Item) {
    // Each kind reads only its own value pointer, and a null one shows as empty text.
    switch (DialogoDeCampo(Item)) {
    case TDialogoCampo::Memo:
        // Only the shown text is cut; the value itself stays whole.
        return Item.Valorstr ? Item.Valorstr->left(50) : QString();
    case TDialogoCampo::Texto:
        return Item.Valorstr ? *Item.Valorstr : QString();
    case TDialogoCampo::Fecha:
        return Item.Valordate ? qbx::FormateaFecha(false, *Item.Valordate) : QString();
    case TDialogoCampo::Numero:
        return Item.Valordouble ? qbx::FormateaDouble(2, 0, *Item.Valordouble) : QString();
    case TDialogoCampo::Entero:
        return Item.Valorint ? qbx::FormateaInteger(*Item.Valorint) : QString();
    case TDialogoCampo::Ninguno:
        break;
    }
    return {};
}

} // namespace qbx::servicio
