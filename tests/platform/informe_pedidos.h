/*
 * Supplies the layout and the data of a small report. definicionPedidos() builds the pages and
 * bands, and Datos holds the two linked data sets. The two meet only by name: the bands ask for
 * Pedidos and Lineas, the objects for fields such as Pedidos.MONTO, and the amount for the format
 * Monto. Add orders with pedido(), and call registra() so that the report knows the sets and the
 * format.
 */
#pragma once
// A small report the report-engine tests share: orders with their lines, a page header with a
// variable, a page footer with a line.

#include "qbx_informe.h"

namespace qbxtest {

using namespace qbx::informes;

// Named so that positions can be worked out from the same numbers as the layout: by band heights,
// an order with two lines takes 20 + 2 * 16 = 52.
inline constexpr double kMargen = 40;
inline constexpr double kAltoEncabezado = 30;
inline constexpr double kAltoMaestro = 20;
inline constexpr double kAltoDetalle = 16;
inline constexpr double kAltoPie = 24;

// The fixed height of 14 fits every band here; the lowest object, at 4 in the footer, ends at 18
// of 24.
inline TObjetoInforme texto(const QString& nombre, double x, double y, double ancho, const QString& campo = {}) {
    TObjetoInforme o;
    o.nombre = nombre;
    o.left = x;
    o.top = y;
    o.width = ancho;
    o.height = 14;
    o.campo = campo;
    return o;
}

// padre holds the name of another band, so it must match that band's nombre exactly; it stays
// empty for bands that hang from none.
inline TBandaInforme banda(const QString& nombre, TipoBanda tipo, double alto, const QString& datos = {},
                           const QString& padre = {}) {
    TBandaInforme b;
    b.nombre = nombre;
    b.tipo = tipo;
    b.height = alto;
    b.datos = datos;
    b.padre = padre;
    return b;
}

// A list of orders with their lines: a page header, the orders, their lines, a page footer.
inline TDefinicionInforme definicionPedidos() {
    TDefinicionInforme def;
    def.nombre = QStringLiteral("frxPedidos");
    TPaginaInforme p;
    p.margenIzquierdo = p.margenSuperior = p.margenDerecho = p.margenInferior = kMargen;
    p.fuente = {QStringLiteral("Arial"), 10, false, false};

    TBandaInforme encabezado = banda(QStringLiteral("PageHeader1"), TipoBanda::EncabezadoPagina, kAltoEncabezado);
    TObjetoInforme titulo = texto(QStringLiteral("Titulo"), 0, 0, 400);
    titulo.variable = QStringLiteral("Titulo");
    encabezado.objetos = {titulo};

    TBandaInforme maestro =
        banda(QStringLiteral("MasterData1"), TipoBanda::DatosMaestro, kAltoMaestro, QStringLiteral("Pedidos"));
    TObjetoInforme monto = texto(QStringLiteral("PedidosMONTO"), 300, 2, 120, QStringLiteral("Pedidos.MONTO"));
    monto.formato = QStringLiteral("Monto");
    monto.alineacion = Alineacion::Derecha;
    monto.ganchos = {{TipoGancho::OcultaMenosUno, {}}};
    // The client runs from 10 to 260 and the amount from 300 to 420, so they do not overlap.
    maestro.objetos = {texto(QStringLiteral("PedidosCLIENTE"), 10, 2, 250, QStringLiteral("Pedidos.CLIENTE")), monto};

    TBandaInforme detalle = banda(QStringLiteral("DetailData1"), TipoBanda::DatosDetalle, kAltoDetalle,
                                  QStringLiteral("Lineas"), QStringLiteral("MasterData1"));
    detalle.objetos = {texto(QStringLiteral("LineasDESCRIPCION"), 30, 0, 300, QStringLiteral("Lineas.DESCRIPCION"))};

    TBandaInforme pie = banda(QStringLiteral("PageFooter1"), TipoBanda::PiePagina, kAltoPie);
    TObjetoInforme fijo = texto(QStringLiteral("Pie"), 0, 4, 200);
    fijo.texto = QStringLiteral("FIN DE PAGINA");
    // Built by hand because texto() would give it a height of 14; top and height keep the defaults
    // of TObjetoInforme.
    TObjetoInforme raya;
    raya.nombre = QStringLiteral("Raya");
    raya.tipo = TipoObjeto::Linea;
    raya.width = 700;
    pie.objetos = {fijo, raya};

    p.bandas = {encabezado, maestro, detalle, pie};
    def.paginas = {p};
    // The name must match titulo.variable, which is how the header gets its text.
    def.variables = {{QStringLiteral("Titulo"), QStringLiteral("PEDIDOS GUARDADOS")}};
    return def;
}

struct Datos {
    // Declared before lineas, so it is built first and destroyed last, as lineas is linked to it.
    TDataSetInforme pedidos{QStringLiteral("Pedidos")};
    TDataSetInforme lineas{QStringLiteral("Lineas")};

    Datos() {
        pedidos.AgregaCampo(QStringLiteral("ID"), TipoCampo::Entero);
        pedidos.AgregaCampo(QStringLiteral("CLIENTE"), TipoCampo::Texto, 30);
        pedidos.AgregaCampo(QStringLiteral("MONTO"), TipoCampo::Flotante);
        lineas.AgregaCampo(QStringLiteral("PEDIDO"), TipoCampo::Entero);
        lineas.AgregaCampo(QStringLiteral("DESCRIPCION"), TipoCampo::Texto, 40);
        // Pairs the fields by position: Lineas.PEDIDO must equal Pedidos.ID.
        lineas.AsignaMaestro(&pedidos, {QStringLiteral("ID")}, {QStringLiteral("PEDIDO")});
    }
    // pedido(7, ..., 2) adds the order and the lines "LINEA 7-1" and "LINEA 7-2"; nLineas of 0
    // gives an order without lines. Use a new id each time, or lines would match two orders.
    void pedido(int id, const QString& cliente, double monto, int nLineas) {
        pedidos.Append();
        pedidos.AsignaValor(QStringLiteral("ID"), id);
        pedidos.AsignaValor(QStringLiteral("CLIENTE"), cliente);
        pedidos.AsignaValor(QStringLiteral("MONTO"), monto);
        pedidos.Post();
        for (int i = 1; i <= nLineas; ++i) {
            lineas.Append();
            lineas.AsignaValor(QStringLiteral("PEDIDO"), id);
            lineas.AsignaValor(QStringLiteral("DESCRIPCION"), QStringLiteral("LINEA %1-%2").arg(id).arg(i));
            lineas.Post();
        }
    }
    void registra(TInforme& inf) {
        inf.RegistraDatos(&pedidos);
        inf.RegistraDatos(&lineas);
        // Two places and a point whatever the locale, with no grouping: 1234.5 gives "1234.50".
        inf.RegistraFormato(QStringLiteral("Monto"),
                            [](const QVariant& v) { return QString::number(v.toDouble(), 'f', 2); });
    }
};

} // namespace qbxtest
