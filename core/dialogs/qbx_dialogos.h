#pragma once
// What the common dialogs share: their look, the Enter key that moves on, and what they ask of
// higher layers. The catalog, the document files and the installation's configuration sit above
// core; whoever builds those sets the hooks below at start-up. While a hook is unset the dialogs do
// without it (empty code lists, "NO DEFINIDO", no XML copy, no agreement codes, no item editor).

#include "qbx_combocodigos.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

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

struct Vinculos {
    // Code lists of the catalog, without the blank row.
    std::function<TListaCodigoDesc(bool Manifiesto)> ListaDatosSup; // complementary-data codes
    std::function<TListaCodigoDesc()> ListaVentajas;                 // advantage codes
    // Description of an advantage code; "NO DEFINIDO" when it is not in its table.
    std::function<QString(const QString& Codigo)> BuscaDescVentaja;
    // Advantage codes of the trade agreements that hold treaty rates for a tariff position and an
    // origin country; empty for none.
    std::function<QStringList(const QString& posArancelaria, const QString& paisOrigen)> LlenaTratadosArancel;
    // Shows the declaration item editor, in consult mode, on an item (the editor lives with the
    // declarations). Unset: nothing is shown.
    std::function<void(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec, const QString& ARegimen,
                       const QString& ATipoImpExp)>
        ConsultaItemDec;
    // The declaration's own XML document (root "DAT-DEC").
    std::function<QString(const TDatDec& DatDec)> GuardaDecXML;
    // Hands a link to the system (the mail program composes the message). Unset: the desktop's
    // own handler.
    std::function<bool(const QUrl& Enlace)> AbreEnlace;
    // Support desks that "Informar" writes to: the customs authority's and the maker's.
    QString CorreoSoporteAduana;
    QString CorreoSoporteFabricante;
};

Vinculos& vinculos();

// Calls the hooks, with their stand-ins when unset.
TListaCodigoDesc ListaDatosSup(bool Manifiesto);
TListaCodigoDesc ListaVentajas();
QString BuscaDescVentaja(const QString& Codigo);
QStringList LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen);
void ConsultaItemDec(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec, const QString& ARegimen,
                     const QString& ATipoImpExp);
bool AbreEnlace(const QUrl& Enlace);

// Panel colour of the dialog body; a fixed dialog keeps the size its layout gives it.
void AplicaAspecto(QDialog* dialogo, bool fijo);
// Label colour of the data dialogs.
void ColoreaEtiqueta(QLabel* etiqueta);
// Centres a window on the screen it is on (the others centre on their owner).
void CentraEnPantalla(QWidget* ventana);
// Turns what is typed into upper case (fields that hold codes and references).
QValidator* CreaValidadorMayusculas(QObject* parent);
// From now on Enter in a field of the dialog moves to the next field instead of closing it; on a
// button it still presses the button.
void EnterPasaAlSiguiente(QDialog* dialogo);

} // namespace qbx::dialogos
