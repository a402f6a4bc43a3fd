/*
 * Computes the figures, texts and row choices of the FAUCA item list from plain values, without
 * touching a widget. One pass over the items numbers them and sums their amounts; the text
 * functions format a single item, and the search and deletion rules work on row indexes counted
 * from 0, with -1 for no row. No state is kept between calls: the only thing changed is nroItem of
 * the items passed in.
 */
#include "qbx_totalesfauca.h"

#include "qbx_numbers.h"

namespace qbx::declaraciones::fauca {

namespace {

double valor(const std::optional<TDouble>& d) {
    return d ? d->Valor : 0;
}

void suma(double& total, const std::optional<TDouble>& d) {
    if (d)
        total += d->Valor;
}

} // namespace

TTotalesFAUCA RenumeraYTotaliza(const QList<TItemDec*>& Items) {
    TTotalesFAUCA t;
    int numero = 0;
    for (TItemDec* item : Items) {
        // Writes into the caller's items, so the pointers must not be null.
        item->nroItem = ++numero;
        suma(t.Factura, item->importeFOB);
        suma(t.Flete, item->importeFlete);
        suma(t.Seguro, item->importeSeguro);
        suma(t.OGastos, item->importeOGastos);
        suma(t.Almacenaje, item->importeAlmacenaje);
        suma(t.CantBultos, item->cantComercial);
        suma(t.PesoBruto, item->pesoBruto);
    }
    return t;
}

// With FOB 100, freight 20, storage 5 and the rest missing, the result is 125, whereas TotalCA
// would count 120.
double MontoTotalItem(const TItemDec& Item) {
    return valor(Item.importeFOB) + valor(Item.importeFlete) + valor(Item.importeSeguro) + valor(Item.importeOGastos) +
           valor(Item.importeAlmacenaje);
}

QString TextoMontoTotal(const TItemDec& Item, bool Editada) {
    const double total = MontoTotalItem(Item);
    return Editada ? qbx::FormateaDouble(2, 0, total) : qbx::FormateaDouble22(true, total);
}

QString TextoCantidad(const TItemDec& Item) {
    return Item.cantComercial ? qbx::FormateaDouble22(true, Item.cantComercial->Valor) : QStringLiteral("0");
}

QString TextoPesoBruto(const TItemDec& Item) {
    return qbx::FormateaDouble22(true, valor(Item.pesoBruto));
}

int BuscaPosicion(const QStringList& Posiciones, int Seleccionada, const QString& Texto) {
    const int total = int(Posiciones.size());
    // An empty Texto is contained in every heading, so it matches the first row examined.
    auto coincide = [&](int i) { return Posiciones.at(i).contains(Texto, Qt::CaseSensitive); };
    if (Seleccionada < 0 || Seleccionada >= total) {
        for (int i = 0; i < total; ++i)
            if (coincide(i))
                return i;
        return -1;
    }
    // With five rows and row 2 selected, the order is 3, 4, 0, 1.
    for (int i = Seleccionada + 1; i < total; ++i)
        if (coincide(i))
            return i;
    for (int i = 0; i < Seleccionada; ++i)
        if (coincide(i))
            return i;
    return -1;
}

int FilaTrasEliminar(int Eliminada, int FilasRestantes) {
    // Needed before qBound, whose upper limit would otherwise fall below its lower one.
    if (FilasRestantes <= 0)
        return -1;
    return qBound(0, Eliminada - 1, FilasRestantes - 1);
}

QList<QPair<QString, QString>> PaisesFAUCA() {
    // The order matters: counting the blank row that comes first in the lists, PA is row 5, the
    // value of kFilaPaisInicial.
    return {{QStringLiteral("GT"), QStringLiteral("GUATEMALA")}, {QStringLiteral("SV"), QStringLiteral("EL SALVADOR")},
            {QStringLiteral("NI"), QStringLiteral("NICARAGUA")}, {QStringLiteral("CR"), QStringLiteral("COSTA RICA")},
            {QStringLiteral("PA"), QStringLiteral("PANAMA")},    {QStringLiteral("HN"), QStringLiteral("HONDURAS")}};
}

QString TextoBanner(int Tipo, const QString& Serie) {
    QString inicio;
    switch (Tipo) {
    case 1:
        inicio = QStringLiteral("Nuevo FAUCA - ");
        break;
    case 2:
        inicio = QStringLiteral("Modifica FAUCA - ");
        break;
    default:
        inicio = QStringLiteral("Consulta FAUCA - ");
        break;
    }
    return inicio + Serie + QStringLiteral("     ");
}

QString TituloItems(int Filas) {
    return Filas == 0 ? QStringLiteral("Ítems") : QStringLiteral("Ítems(%1)").arg(Filas);
}

} // namespace qbx::declaraciones::fauca
