#pragma once
// What the common dialogs share: their look, the Enter key that moves on, and what they ask of
// higher layers. The catalog, the document editors and files, and the support desks sit above
// core: each is a small interface below, implemented above and handed over once by the program at
// start-up. A dialog that reaches one that was never handed over ends the program with the
// interface's name: that is a wiring fault, not a state to work around.

#include "qbx_combocodigos.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDialog;
class QLabel;
class QUrl;
class QValidator;
class QWidget;
struct TDatDec;
struct TDefDatDec;
struct TItemDec;

namespace qbx::dialogos {

inline constexpr QStringView kNoDefinido = u"NO DEFINIDO";

// The catalog's code lists and descriptions.
class ICatalogoDialogos {
public:
    virtual ~ICatalogoDialogos() = default;
    // Complementary-data codes of manifests or of declarations, without the blank row.
    virtual TListaCodigoDesc ListaDatosSup(bool Manifiesto) = 0;
    // Advantage codes, without the blank row.
    virtual TListaCodigoDesc ListaVentajas() = 0;
    // Description of an advantage code; "NO DEFINIDO" when it is not in its table.
    virtual QString BuscaDescVentaja(const QString& Codigo) = 0;
    // Advantage codes of the trade agreements that hold treaty rates for a tariff position and an
    // origin country; empty for none.
    virtual QStringList LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen) = 0;
};

// What the dialogs ask of the document editors and the document files.
class IDocumentosDialogos {
public:
    virtual ~IDocumentosDialogos() = default;
    // Shows the declaration item editor, in consult mode, on an item.
    virtual void ConsultaItemDec(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec,
                                 const QString& ARegimen, const QString& ATipoImpExp) = 0;
    // The declaration's own XML document (root "DAT-DEC"); empty when none can be written.
    virtual QString GuardaDecXML(const TDatDec& DatDec) = 0;
};

// The support desks that "Informar" writes to, and the system's handler of links.
class ISoporteDialogos {
public:
    virtual ~ISoporteDialogos() = default;
    virtual QString CorreoSoporteAduana() const = 0;     // the customs authority's desk
    virtual QString CorreoSoporteFabricante() const = 0; // the maker's desk
    // Hands a link to the system (the mail program composes the message).
    virtual bool AbreEnlace(const QUrl& Enlace) = 0;
};

// Hand-over (not owned; each must outlive the dialogs' use). Null takes one back.
void EstableceCatalogo(ICatalogoDialogos* catalogo);
void EstableceDocumentos(IDocumentosDialogos* documentos);
void EstableceSoporte(ISoporteDialogos* soporte);

// What was handed over, or null.
ICatalogoDialogos* CatalogoEstablecido();
IDocumentosDialogos* DocumentosEstablecidos();
ISoporteDialogos* SoporteEstablecido();

// What the dialogs call; each ends the program when its interface was never handed over.
ICatalogoDialogos& Catalogo();
IDocumentosDialogos& Documentos();
ISoporteDialogos& Soporte();

// Panel colour of the dialog body; a fixed dialog keeps the size its layout gives it.
void AplicaAspecto(QDialog* dialogo, bool fijo);
// Label colour of the data dialogs.
void ColoreaEtiqueta(QLabel* etiqueta);
// The red of a warning label or of the label of a field in error.
void ColoreaAviso(QLabel* etiqueta);
// Centres a window on the screen it is on (the others centre on their owner).
void CentraEnPantalla(QWidget* ventana);
// Turns what is typed into upper case (fields that hold codes and references).
QValidator* CreaValidadorMayusculas(QObject* parent);
// From now on Enter in a field of the dialog moves to the next field instead of closing it; on a
// button it still presses the button.
void EnterPasaAlSiguiente(QDialog* dialogo);

} // namespace qbx::dialogos
