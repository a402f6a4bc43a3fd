#pragma once
// The rules of the FAUCA editor that need no widgets: the items' totals and their row texts, the
// search of a tariff heading in the item list, the fixed country list, the banner and the tab
// caption.

#include "qbx_rec_declaracion.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx::declaraciones::fauca {

// A FAUCA is stored as a declaration of this regime.
inline constexpr QStringView kRegimenFAUCA = u"1100";

// The totals of the items, as the header shows and stores them.
struct TTotalesFAUCA {
    double Factura = 0;
    double Flete = 0;
    double Seguro = 0;
    double OGastos = 0;
    double Almacenaje = 0;
    double CantBultos = 0; // the items' commercial quantities
    double PesoBruto = 0;
    // "Valor TOTAL $CA": invoice, freight, insurance and other costs; storage is not part of it.
    double TotalCA() const { return Factura + Flete + Seguro + OGastos; }
};

// Numbers the items 1, 2, ... in list order and adds up what each holds (a missing amount adds
// nothing).
TTotalesFAUCA RenumeraYTotaliza(const QList<TItemDec*>& Items);

// The row's "Monto Total": FOB, freight, insurance, other costs and storage (missing ones count
// 0). A row just appended shows up to six decimals; one rewritten after an edit exactly two.
double MontoTotalItem(const TItemDec& Item);
QString TextoMontoTotal(const TItemDec& Item, bool Editada);
// The "Cantidad" column: "0" for an item without a commercial quantity.
QString TextoCantidad(const TItemDec& Item);
// The "Peso Bruto" column (0 when missing).
QString TextoPesoBruto(const TItemDec& Item);

// The row whose heading contains Texto (case-sensitive), searched from the row after Seleccionada
// to the end, then from the first row up to the one before it; the selected row itself is never
// examined. Without a selection (-1) from the first row to the end. -1 when none matches.
int BuscaPosicion(const QStringList& Posiciones, int Seleccionada, const QString& Texto);

// The row selected after deleting row Eliminada: the one before it, or the first one when it was
// the first; -1 when no row is left.
int FilaTrasEliminar(int Eliminada, int FilasRestantes);

// The seven rows of each country list, the blank one first, and the row the origin and
// provenance lists of a new FAUCA start on ("PA").
QList<QPair<QString, QString>> PaisesFAUCA();
inline constexpr int kFilaPaisInicial = 5;

// The banner beside the pages: the mode's words, the series number and five spaces.
QString TextoBanner(int Tipo, const QString& Serie);
// The items page's caption.
QString TituloItems(int Filas);

} // namespace qbx::declaraciones::fauca
