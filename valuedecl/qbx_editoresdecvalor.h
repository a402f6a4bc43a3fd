#pragma once
// What the main window opens of the value-declaration family: the value-declaration editor, its
// delete confirmation and the association of value declarations with a declaration. The program
// hands one implementation to the window; a test hands its own.

#include "Comunes.h"
#include "IDuxelWS.h"
#include "qbx_modulosdeclaracion.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;
struct TDecVal;
struct TItemListaDecVal;

namespace qbx::decvalor {

class IEditoresDecValor {
public:
    virtual ~IEditoresDecValor() = default;

    // The editor on its own copy of ADecVal in mode AModo (1 a new document, 3 consultation); an
    // imported value declaration opens in mode 1 and its suppliers, invoices and items are
    // renumbered. Returns when the editor closes.
    virtual void AbreDecValor(QWidget* AOwner, const TDecVal& ADecVal, int AModo) = 0;
    // The read-only summary in its delete layout, with the caller's caption and question; true
    // when the clerk confirms.
    virtual bool ConfirmaEliminarDecValor(QWidget* AOwner, const TDecVal& ADecVal, const QString& ACaption,
                                          const QString& AMensaje) = 0;
    // The association of value declarations with the stored declaration.
    virtual void AbreAsociarDEVAS(QWidget* owner, int ANroId, int AAnioId, const TDatDec& ADatDec) = 0;

    // What the editor leaves after its modal run: Guardada when it saved at least once, its list
    // row (Item, the one it added or rewrote), the document as it stands (DecVal) and the time of
    // its last save (FModifica, 0 when unknown).
    struct TDecValEditada {
        bool Guardada = false;
        TItemListaDecVal* Item = nullptr;
        std::optional<TDecVal> DecVal;
        TDateTime FModifica = 0;
    };
    // A new value declaration; with ARTN both its agency and importer tax ids hold it.
    virtual TDecValEditada NuevaDecValor(QWidget* owner, const QString& ARTN) = 0;
    virtual TDecValEditada ModificaDecValor(QWidget* owner, const TDecVal& ADecVal) = 0;
};

// The value-declaration family of this build: the value-declaration editor is the real one; the
// delete summary and the association are not built, so those show nothing.
class TEditoresDecValor : public IEditoresDecValor {
public:
    // The modules in use when an editor opens; none when one of them is missing, and then no
    // editor opens and nothing is saved.
    using TFuenteModulos = std::function<std::optional<qbx::declaraciones::TModulosDeclaracion>()>;
    explicit TEditoresDecValor(TFuenteModulos modulos = {});

    void AbreDecValor(QWidget* AOwner, const TDecVal& ADecVal, int AModo) override;
    // No summary shows: the answer is yes, and the command's own Yes/No question that follows
    // remains the clerk's confirmation.
    bool ConfirmaEliminarDecValor(QWidget* AOwner, const TDecVal& ADecVal, const QString& ACaption,
                                  const QString& AMensaje) override;
    void AbreAsociarDEVAS(QWidget* owner, int ANroId, int AAnioId, const TDatDec& ADatDec) override;
    // ARTN, when given, fills the importer's tax id and registration number as typed.
    TDecValEditada NuevaDecValor(QWidget* owner, const QString& ARTN) override;
    TDecValEditada ModificaDecValor(QWidget* owner, const TDecVal& ADecVal) override;

private:
    TFuenteModulos FModulos;
};

} // namespace qbx::decvalor
