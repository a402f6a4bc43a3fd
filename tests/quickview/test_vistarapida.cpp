// The quick view's document trees, without the window: their nodes in order with kinds and texts,
// the declaration's limits, a manifest's records moving into their nodes, the expansion on an
// offscreen tree view, the loader each page gives a selected node, and the search of a node.
// Descriptions come from a real fixture catalog and the declaration's requests from a real store.

#include "catalog_fixture.h"
#include "dm_Globales.h"
#include "dm_Globales_VistaRapida.h"
#include "dm_Referencias.h"
#include "pluvexdec_fixture.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <functional>
#include <memory>

using namespace qbx::vistarapida;
using qbx::TipoLista;

namespace {

// The tree as lines "kind text", two spaces of indent per level; a group shows "1/2".
QStringList vuelca(const TArbolVistaRapida& arbol) {
    QStringList r;
    // A std::function rather than a plain lambda, because the body calls itself by name. A node's
    // line is written before its children's, so the list reads from top to bottom like the opened
    // tree.
    const std::function<void(const TNodoVistaRapida&, int)> nodo = [&](const TNodoVistaRapida& n, int nivel) {
        const QString tipo = n.Tipo == kNodoGrupo ? QStringLiteral("1/2") : QString::number(n.Tipo);
        // The text is appended even when it is empty, which leaves a trailing space: an untitled
        // root gives "0 ".
        r << QString(nivel * 2, u' ') + tipo + u' ' + n.Texto;
        for (const auto& h : n.Hijos)
            nodo(*h, nivel + 1);
    };
    for (const auto& raiz : arbol.Raices())
        nodo(*raiz, 0);
    return r;
}

// Searches depth first and tests a node before its children, so kind 17 in the sample declaration
// finds the document of the declaration and not the one of its first item. Only the first root is
// searched. The result is null for an empty tree or an absent kind, and the tree keeps ownership
// of the node.
const TNodoVistaRapida* primero(const TArbolVistaRapida& arbol, int tipo) {
    const std::function<const TNodoVistaRapida*(const TNodoVistaRapida&)> busca =
        [&](const TNodoVistaRapida& n) -> const TNodoVistaRapida* {
        if (n.Tipo == tipo)
            return &n;
        for (const auto& h : n.Hijos)
            if (const TNodoVistaRapida* r = busca(*h))
                return r;
        return nullptr;
    };
    return arbol.Vacio() ? nullptr : busca(*arbol.Raices().front());
}

// Looks at direct children only and compares the whole text. That keeps the root's DOCUMENTOS
// group apart from the group of the same name under an item. Null when no child matches.
const TNodoVistaRapida* hijo(const TNodoVistaRapida& n, const QString& texto) {
    for (const auto& h : n.Hijos)
        if (h->Texto == texto)
            return h.get();
    return nullptr;
}

// Sets just the three fields that make up an item's node text, as in "1 - 8471.30.00 -
// COMPUTADORAS".
TItemDec item(int nro, const QString& pos, const QString& descripcion) {
    TItemDec i;
    i.nroItem = nro;
    i.posArancelaria = pos;
    i.descripcion = descripcion;
    return i;
}

// A small declaration with one of every part, in an order the tree does not follow.
TDatDec declaracion() {
    TDatDec d;
    d.AnioId = 2026;
    d.NroId = 7;
    d.Caratula.emplace();
    // The regime becomes the text of the root node, "0 IM4" in the dumps.
    d.Caratula->regimen = QStringLiteral("IM4");
    TPagoDec& pago = d.AgregaPago();
    pago.tipoObligacion = QStringLiteral("IVA");
    pago.medioDePago = QStringLiteral("EFE");
    d.Liquidacion.emplace();
    d.Liquidacion->AgregaTributo().concepto = QStringLiteral("DAI");
    TInfoComp& info = d.AgregaInfoComp();
    info.codDatoComp = QStringLiteral("OBS");
    info.valor = QStringLiteral("NINGUNA");
    d.AgregaItemMedioTransporte().matriculaTransporte = QStringLiteral("PBA-1001");
    // The reference points into d.Items, so this item is completed before the second one is
    // appended; growing the list may move its elements and leave i1 dangling.
    TItemDec& i1 = d.Items.emplace_back(item(1, QStringLiteral("8471.30.00"), QStringLiteral("COMPUTADORAS")));
    i1.Liquidacion.emplace();
    TItemTribDec& t = i1.Liquidacion->Tributos.emplace_back();
    t.concepto = QStringLiteral("ISV");
    // This document has no reference, so its node ends after the description, "FAC - FACTURA",
    // while the declaration's own document adds "F-001".
    TDocumento& di = i1.AgregaDocumento();
    di.codDocumento = QStringLiteral("FAC");
    i1.AgregaVentaja().codVentaja = QStringLiteral("V1");
    TInfoComp& ii = i1.AgregaInfoComp();
    ii.codDatoComp = QStringLiteral("MAR");
    ii.valor = QStringLiteral("ACME");
    d.Items.append(item(2, QStringLiteral("8471.60.00"), QStringLiteral("TECLADOS")));
    d.Bultos.emplace();
    d.Bultos->manifiesto = QStringLiteral("M1");
    d.Bultos->tituloTransporte = QStringLiteral("T1");
    d.Bultos->cancelaGlobal = QStringLiteral("S");
    // The package group appears only if there is at least one line; this one gives the node "20 4"
    // below the manifest's heading.
    d.Bultos->Lineas.emplace_back().nroLinea = 4;
    TDocumento& dc = d.AgregaDocumento();
    dc.codDocumento = QStringLiteral("FAC");
    dc.referencia = QStringLiteral("F-001");
    return d;
}

} // namespace

// Each test fills a tree from a record built in memory, passing entorno() for the catalog and the
// store, and compares the tree's dump or a single node. The store and the catalog are opened once
// in initTestCase and shared, so a test that writes request rows also removes them. The trees
// point into their records, and for that reason the record is declared before the tree and
// outlives it.
class TestVistaRapida : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void arbolDeclaracion();
    void declaracionSinPartes();
    void limiteItems_data();
    void limiteItems();
    void descripcionItem_data();
    void descripcionItem();
    void errorDeSolicitudes();
    void arbolManifiesto();
    void correccionDesconocida();
    void arbolDecVal();
    void arbolTransito();
    void expansion_data();
    void expansion();
    void despacho_data();
    void despacho();
    void busqueda_data();
    void busqueda();

private:
    // Built anew for each call from what the fixtures hold. It follows m_base and m_refs without a
    // check, so it may be called only after initTestCase has succeeded; the fixtures stay the
    // owners.
    TEntornoCampos entorno() { return {qbxtest::globalesDePrueba(), *m_refs, m_base->dec.get(), m_base->dat.get()}; }

    std::unique_ptr<qbxtest::PluvexDecFixture> m_base;
    // Declared before m_refs, which is opened through it, so that it is destroyed after m_refs.
    std::unique_ptr<qbxtest::CatalogFixture> m_catalogo;
    std::unique_ptr<TdmReferencias> m_refs;
};

void TestVistaRapida::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
    m_base = std::make_unique<qbxtest::PluvexDecFixture>();
    // The fixture reports a failed setup as text. A failed check in initTestCase makes Qt Test
    // skip the tests, so none of them runs on a half-made store.
    QCOMPARE(m_base->error, QString());
    m_catalogo = std::make_unique<qbxtest::CatalogFixture>();
    const QString catalogo = m_catalogo->createCatalog(QStringLiteral("ref.fdb"), {QStringLiteral("catalogo.sql")});
    // This row is where the expected trees get "FAC - FACTURA" from; a code without a description
    // shows NO DEFINIDO, as V1 does.
    m_catalogo->runSql(catalogo, QStringLiteral("INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('FAC', 'FACTURA');"));
    m_refs = m_catalogo->open(catalogo);
    QCOMPARE(m_refs->ErrorCreacion(), QString());
}

// Releases the references while m_catalogo, through which they were opened, is still alive; that
// one goes with the test object.
void TestVistaRapida::cleanupTestCase() {
    m_base.reset();
    m_refs.reset();
}

// Qt Test calls this before each test and before each data row. The setting is global, so without
// the reset the row of expansion() that turns it on would change the tests after it.
void TestVistaRapida::init() {
    qbxtest::globalesDePrueba().FullExpandDoc = false;
}

void TestVistaRapida::arbolDeclaracion() {
    // One request line of the declaration, and the pending copy the list leaves out.
    m_base->ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, IDSOLICITUD, TIPO, FECHAHORATRANS, ACEPTADA) "
                                   "VALUES (2026, 7, '2026RECT0001', 1, '01/02/2026 10:00', 'S')"));
    m_base->ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, IDSOLICITUD, TIPO, FECHAHORATRANS, ACEPTADA) "
                                   "VALUES (2026, 7, '-2', 1, '01/02/2026 11:00', 'N')"));
    // Two rows are in the table and one line must come back: the row whose IDSOLICITUD is -2 is
    // the pending copy.
    const std::optional<QStringList> solicitudes = m_base->dec->ObtieneRectificaciones(2026, 7);
    QVERIFY(solicitudes && solicitudes->size() == 1);

    TDatDec d = declaracion();
    TArbolVistaRapida arbol;
    // The year and number passed here choose the request lines. They are given apart from the
    // record, and the tests that want no requests pass 99, a number for which none of them stores
    // a row.
    LlenaVistaRapida(arbol, d, 2026, 7, entorno());
    // The order is the tree's own: documents come first although the record received its payment
    // first. The request line is taken from the call above, so this test fixes where it stands and
    // not how it is worded.
    const QStringList esperado = {
        QStringLiteral("0 IM4"),
        QStringLiteral("  1/2 DOCUMENTOS"),
        QStringLiteral("    17 FAC - FACTURA - F-001"),
        QStringLiteral("  1/2 MANIFIESTO - M1 - T1 - S"),
        QStringLiteral("    20 4"),
        QStringLiteral("  1/2 ITEMS"),
        QStringLiteral("    18 1 - 8471.30.00 - COMPUTADORAS"),
        QStringLiteral("      22 LIQUIDACION"),
        QStringLiteral("        23 ISV"),
        QStringLiteral("      1/2 DOCUMENTOS"),
        QStringLiteral("        17 FAC - FACTURA"),
        QStringLiteral("      1/2 VENTAJAS"),
        QStringLiteral("        21 V1 - NO DEFINIDO"),
        QStringLiteral("      1/2 INFO. COMPLEMENTARIA"),
        QStringLiteral("        5 MAR - ACME"),
        QStringLiteral("    18 2 - 8471.60.00 - TECLADOS"),
        QStringLiteral("  1/2 MEDIOS DE TRANSPORTE"),
        QStringLiteral("    24 PBA-1001"),
        QStringLiteral("  1/2 INFO. COMPLEMENTARIA"),
        QStringLiteral("    5 OBS - NINGUNA"),
        QStringLiteral("  4 LIQUIDACION - REGISTRO - CANAL"),
        QStringLiteral("    31 DAI"),
        QStringLiteral("  1/2 PAGOS"),
        QStringLiteral("    19 IVA - EFE"),
        QStringLiteral("  1/2 RECTIFICACIONES"),
        QStringLiteral("    30 ") + solicitudes->first(),
    };
    QCOMPARE(vuelca(arbol), esperado);

    // Groups show image 2 while selected, the liquidation its own kind; data point into the record.
    const TNodoVistaRapida& raiz = *arbol.Raices().front();
    QCOMPARE(raiz.Hijos.front()->ImagenSeleccionada, kImagenGrupoSeleccionado);
    const TNodoVistaRapida* liq = primero(arbol, 4);
    QCOMPARE(liq->ImagenSeleccionada, 4);
    // Compares addresses: &* gives the value inside the optional, so the node must point at the
    // record's own liquidation and not at a copy. std::get would throw if the node held another
    // type.
    QCOMPARE(std::get<TLiqDec*>(liq->Dato), &*d.Liquidacion);
    QCOMPARE(std::get<TItemDec*>(primero(arbol, 18)->Dato), &d.Items[0]);
    // A request line is text alone, with no record behind it.
    QVERIFY(primero(arbol, 30)->SinDato());
    QCOMPARE(arbol.index(0, 0).data(TArbolVistaRapida::RolTipo).toInt(), 0);
    // Other tests use declaration 7 as well, and despacho() inserts the same request again, so the
    // table is left empty.
    m_base->ejecuta(QStringLiteral("DELETE FROM DATDECM"));
}

void TestVistaRapida::declaracionSinPartes() {
    // Empty groups are left out; a package block without lines gives no group either.
    TDatDec d;
    d.Caratula.emplace();
    d.Caratula->regimen = QStringLiteral("EX1");
    // The block exists but holds no lines, which is a different case from a declaration without
    // the block.
    d.Bultos.emplace();
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, d, 2026, 99, entorno());
    QCOMPARE(vuelca(arbol), QStringList{QStringLiteral("0 EX1")});
}

// 50 and 51 stand on either side of the limit. The column mas tells whether one more node closes
// the group to show that items were left out.
void TestVistaRapida::limiteItems_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("nodos");
    QTest::addColumn<bool>("mas");
    QTest::newRow("50 items") << 50 << 50 << false;
    QTest::newRow("51 items") << 51 << 50 << true;
    QTest::newRow("1000 items") << 1000 << 50 << true;
}

void TestVistaRapida::limiteItems() {
    QFETCH(int, items);
    QFETCH(int, nodos);
    QFETCH(bool, mas);
    TDatDec d;
    for (int i = 1; i <= items; ++i)
        d.Items.append(item(i, QStringLiteral("0101.00.00"), QStringLiteral("CABALLOS")));
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, d, 2026, 99, entorno());
    const TNodoVistaRapida* grupo = hijo(*arbol.Raices().front(), QStringLiteral("ITEMS"));
    QVERIFY(grupo);
    // With 51 items the group has 50 + 1 = 51 children, the same count as if nothing had been cut,
    // so the count alone proves little; the texts checked below tell the two cases apart.
    QCOMPARE(int(grupo->Hijos.size()), nodos + (mas ? 1 : 0));
    // Position 49 must hold item 50, which shows that the first items are kept, in order.
    QCOMPARE(grupo->Hijos[size_t(nodos - 1)]->Texto, QStringLiteral("%1 - 0101.00.00 - CABALLOS").arg(nodos));
    if (mas) {
        const TNodoVistaRapida& ultimo = *grupo->Hijos.back();
        QCOMPARE(ultimo.Texto, QStringLiteral("..."));
        // The closing node carries no data, so nothing can be loaded from it as if it were an
        // item.
        QVERIFY(ultimo.SinDato());
    }
}

void TestVistaRapida::descripcionItem_data() {
    QTest::addColumn<int>("largo");
    QTest::addColumn<int>("mostrado");
    QTest::newRow("35 whole") << 35 << 35;
    QTest::newRow("36 cut") << 36 << 35;
    QTest::newRow("200 cut") << 200 << 35;
}

void TestVistaRapida::descripcionItem() {
    QFETCH(int, largo);
    QFETCH(int, mostrado);
    QString descripcion;
    // Letters cycle through the alphabet so that neighbouring characters differ. Of 36, the last
    // is J (35 % 26 = 9) and must go, leaving a text that ends in I; a cut at the wrong end would
    // show.
    for (int i = 0; i < largo; ++i)
        descripcion += QChar(u'A' + i % 26);
    // The prefix is not counted in the 35 characters; only the description is cut.
    const QString prefijo = QStringLiteral("1 - 0101.00.00 - ");
    const QString esperado = prefijo + descripcion.left(mostrado);

    TDatDec d;
    d.Items.append(item(1, QStringLiteral("0101.00.00"), descripcion));
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, d, 2026, 99, entorno());
    QCOMPARE(primero(arbol, 18)->Texto, esperado);

    // The transit's items are cut the same way.
    TDatDtiDB t;
    TItemDtiDB& it = t.Items.emplace_back();
    it.nroItem = 1;
    it.partidaAraSAC = QStringLiteral("0101.00.00");
    it.descripcion = descripcion;
    // Fills the same tree a second time. The search below looks only under the first root, so it
    // also needs the transit to have taken the declaration's place.
    LlenaVistaRapida(arbol, t, 0, 0, entorno());
    QCOMPARE(primero(arbol, 29)->Texto, esperado);
}

void TestVistaRapida::errorDeSolicitudes() {
    // The requests cannot be read: the error passes on, the tree keeps what was built and the
    // expansion still applies to it.
    TDatDec d = declaracion();
    TArbolVistaRapida arbol;
    // Makes the reading of the requests fail. Their group is the last one of the tree, so the
    // other groups are already built by then.
    m_base->ejecuta(QStringLiteral("DROP TABLE DATDECM"));
    bool fallo = false;
    try {
        LlenaVistaRapida(arbol, d, 2026, 7, entorno());
    } catch (const std::exception&) {
        fallo = true;
    }
    // The table is restored before the checks, because a failed check returns at once and would
    // leave the later tests without it.
    m_base->ejecuta(QStringLiteral("CREATE TABLE DATDECM (ANIOID INTEGER, NROID INTEGER, IDSOLICITUD VARCHAR(17), "
                                   "TIPO INTEGER, FECHAALTA TIMESTAMP, ACEPTADA VARCHAR(1), MOTIVO VARCHAR(2000), "
                                   "NROTRANSACCION VARCHAR(50), FECHAHORATRANS VARCHAR(50), TEXTO VARCHAR(8000))"));
    QVERIFY(fallo);
    QVERIFY(hijo(*arbol.Raices().front(), QStringLiteral("PAGOS")));
    // The fill threw and so returned no expansion. It is computed from the partial tree instead,
    // and still selects the root.
    const TExpansion e = ExpansionFinal(arbol, false);
    QCOMPARE(e.Seleccion, QPersistentModelIndex(arbol.index(0, 0)));
}

void TestVistaRapida::arbolManifiesto() {
    TDatMan m;
    m.tipoManifiesto = QStringLiteral("IMPORTACION");
    TTitulo& t = m.Titulos.emplace_back();
    t.nroTitulo = QStringLiteral("BL-1");
    t.Lineas.emplace_back().descripcion = QStringLiteral("CAJAS");
    t.Contenedores.emplace_back().nroContenedor = QStringLiteral("MSCU1234567");
    t.InfoComp.emplace_back().codDatoComp = QStringLiteral("TC1");
    TInfoComp& ic = m.InfoComp.emplace_back();
    ic.codDatoComp = QStringLiteral("HC1");
    // A manifest's datum shows its code alone, "6 HC1", where a declaration's shows code and
    // value, "5 OBS - NINGUNA".
    ic.valor = QStringLiteral("no se muestra");
    m.Registro.emplace().IdManifiesto = QStringLiteral("MAN-9");
    m.Presentacion.emplace().IdManifiesto = QStringLiteral("MAN-9");
    // The four kinds give, in this order, the texts for the cover, a changed title, an added title
    // and a removed title.
    for (int tipo : {3, 6, 7, 8})
        m.Correciones.emplace_back().Tipo = tipo;

    TArbolVistaRapida arbol;
    // This fill changes the manifest: the registration and the presentation are moved out of it,
    // so a second fill from the same object would no longer find them.
    LlenaVistaRapida(arbol, m, 0, 0, entorno());
    // Kind numbers have a meaning per document: 18 is a cargo line here and an item in a
    // declaration, and 5 is a container here and a complementary datum there.
    const QStringList esperado = {
        QStringLiteral("0 IMPORTACION"),
        QStringLiteral("  1/2 TITULOS"),
        QStringLiteral("    3 BL-1"),
        QStringLiteral("      1/2 LINEAS"),
        QStringLiteral("        18 CAJAS"),
        QStringLiteral("      1/2 CONTENEDORES"),
        QStringLiteral("        5 MSCU1234567"),
        QStringLiteral("      1/2 INFORMACION COMPLEMENTARIA"),
        QStringLiteral("        6 TC1"),
        QStringLiteral("  1/2 INFORMACION COMPLEMENTARIA"),
        QStringLiteral("    6 HC1"),
        QStringLiteral("  7 REGISTRO - MAN-9"),
        QStringLiteral("  16 PRESENTACION - MAN-9"),
        QStringLiteral("  1/2 CORRECIONES"),
        QStringLiteral("    14 CORRECCION DE CARATULA"),
        QStringLiteral("    14 MODIFICACION DE TITULO"),
        QStringLiteral("    14 AGREGADO DE TITULO"),
        QStringLiteral("    14 ELIMINACION DE TITULO"),
    };
    QCOMPARE(vuelca(arbol), esperado);

    // The registration records now belong to their nodes, not to the manifest.
    QVERIFY(!m.Registro && !m.Presentacion);
    const TNodoVistaRapida* registro = primero(arbol, 7);
    QVERIFY(registro->Registro);
    // The node owns the record and Dato points at it, so the pointer is good for as long as the
    // node lives.
    QCOMPARE(std::get<TRegistroMan*>(registro->Dato), registro->Registro.get());
    QCOMPARE(registro->Registro->IdManifiesto, QStringLiteral("MAN-9"));
}

void TestVistaRapida::correccionDesconocida() {
    TDatMan m;
    // Kind 9 has no text of its own and gets no node. The group is still made, since the manifest
    // does have a correction, and stays empty.
    m.Correciones.emplace_back().Tipo = 9;
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, m, 0, 0, entorno());
    QCOMPARE(vuelca(arbol), (QStringList{QStringLiteral("0 "), QStringLiteral("  1/2 CORRECIONES")}));
}

void TestVistaRapida::arbolDecVal() {
    TDecVal v;
    v.PreImpreso = QStringLiteral("DVA-100");
    for (const QString& nombre : {QStringLiteral("PROVEEDOR A"), QStringLiteral("PROVEEDOR B")}) {
        TProveedor& p = v.Provedores.emplace_back();
        p.nombre = nombre;
    }
    // Taken only after both suppliers are in the list, so no later growth can move the one it
    // refers to.
    TProveedor& a = v.Provedores[0];
    for (const QString& numero : {QStringLiteral("F-1"), QStringLiteral("F-2")})
        a.Facturas.emplace_back().InfoFact.emplace().nroFactura = numero;
    // Both items go to the second invoice, F-2, and the first keeps none.
    for (int k = 0; k < 2; ++k) {
        TItemDecValor& i = a.Facturas[1].Items.emplace_back();
        i.posArancelaria = QStringLiteral("9403.20.00");
        i.designacionComercial = QStringLiteral("SILLA %1").arg(k);
    }
    v.Provedores[1].Facturas.emplace_back().InfoFact.emplace().nroFactura = QStringLiteral("G-7");

    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, v, 0, 0, entorno());
    // The numbers in front are positions: invoices start again at 1 under the second supplier, and
    // items are counted within their invoice. An invoice without items keeps its ITEMS group,
    // unlike a declaration, which leaves empty groups out.
    const QStringList esperado = {
        QStringLiteral("0 DVA-100"),
        QStringLiteral("  32 PROVEEDOR A"),
        QStringLiteral("    26 1 - F-1"),
        QStringLiteral("      1/2 ITEMS"),
        QStringLiteral("    26 2 - F-2"),
        QStringLiteral("      1/2 ITEMS"),
        QStringLiteral("        27 1 - 9403.20.00 - SILLA 0"),
        QStringLiteral("        27 2 - 9403.20.00 - SILLA 1"),
        QStringLiteral("  32 PROVEEDOR B"),
        QStringLiteral("    26 1 - G-7"),
        QStringLiteral("      1/2 ITEMS"),
    };
    QCOMPARE(vuelca(arbol), esperado);
}

void TestVistaRapida::arbolTransito() {
    TDatDtiDB t;
    t.Bultos.emplace();
    t.Bultos->manifiesto = QStringLiteral("M2");
    t.Bultos->tituloTransporte = QStringLiteral("T2");
    t.Bultos->cancelaGlobal = QStringLiteral("N");
    t.Bultos->Lineas.emplace_back().nroLinea = 1;
    // 60 is more than the 50 at which a declaration's items are cut.
    for (int i = 1; i <= 60; ++i) {
        TItemDtiDB& it = t.Items.emplace_back();
        it.nroItem = i;
        it.partidaAraSAC = QStringLiteral("0101");
        it.descripcion = QStringLiteral("X");
    }
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, t, 0, 0, entorno());
    const QStringList lineas = vuelca(arbol);
    QCOMPARE(lineas.mid(0, 5),
             (QStringList{QStringLiteral("0 DTII"), QStringLiteral("  1/2 M2 - T2 - N"), QStringLiteral("    28 1"),
                          QStringLiteral("  1/2 ITEMS"), QStringLiteral("    29 1 - 0101 - X")}));
    // No limit on a transit's items.
    QCOMPARE(lineas.size(), 4 + 60);
    QCOMPARE(lineas.last(), QStringLiteral("    29 60 - 0101 - X"));
}

void TestVistaRapida::expansion_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("one level") << false;
    QTest::newRow("whole document") << true;
}

void TestVistaRapida::expansion() {
    QFETCH(bool, full);
    // Set before the fill, whose return value already says what to expand.
    qbxtest::globalesDePrueba().FullExpandDoc = full;
    TDatDec d = declaracion();
    TArbolVistaRapida arbol;
    QTreeView vista;
    // The view needs its model before the expansion is applied, since the expansion works on
    // indexes of that model.
    vista.setModel(&arbol);
    AplicaExpansion(vista, LlenaVistaRapida(arbol, d, 2026, 99, entorno()));

    const QModelIndex raiz = arbol.index(0, 0);
    const QModelIndex items = arbol.Indice(hijo(*arbol.Raices().front(), QStringLiteral("ITEMS")));
    const QModelIndex item1 = arbol.index(0, 0, items);
    // A group two levels below ITEMS, which tells an expansion of the whole document from one that
    // stops at the items.
    const QModelIndex docsItem = arbol.Indice(hijo(*arbol.Nodo(item1), QStringLiteral("DOCUMENTOS")));
    QVERIFY(vista.isExpanded(raiz));
    QVERIFY(vista.isExpanded(items)); // the items show
    QCOMPARE(vista.isExpanded(item1), full);
    QCOMPARE(vista.isExpanded(docsItem), full);
    QCOMPARE(vista.currentIndex(), raiz);

    // Turning the setting off on a shown tree closes everything below the root's groups again.
    if (full) {
        TExpansion e = ExpansionFinal(arbol, false);
        // Every node is open at this point, so opening the right ones is not enough: the view has
        // to be closed first, and then ITEMS opened again.
        e.ColapsaAntes = true;
        AplicaExpansion(vista, e);
        QVERIFY(vista.isExpanded(items));
        QVERIFY(!vista.isExpanded(item1));
        QVERIFY(!vista.isExpanded(docsItem));
    }
}

// Three outcomes are told apart: the list is filled with the node's fields, it is emptied, or it
// keeps the row it had. The first caption shows which one happened, ANTES standing for an
// untouched list.
void TestVistaRapida::despacho_data() {
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("tipo"); // the first node of that kind in the declaration tree
    QTest::addColumn<bool>("conDeclaracion");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("primerCampo"); // the first caption after the call

    const int dec = int(TipoLista::Declaraciones);
    const int man = int(TipoLista::Manifiestos);
    // The enum values travel as int, a type that test data columns accept without registration.
    const int cargada = int(TCargaNodo::Cargada), vaciada = int(TCargaNodo::Vaciada),
              igual = int(TCargaNodo::SinCambio);
    QTest::newRow("document") << dec << 17 << true << cargada << QStringLiteral("Cod. de documento");
    QTest::newRow("group empties") << dec << 1 << true << vaciada << QString();
    QTest::newRow("request line empties") << dec << 30 << true << vaciada << QString();
    QTest::newRow("item") << dec << 18 << true << cargada << QStringLiteral("Número de item");
    QTest::newRow("item without declaration") << dec << 18 << false << igual << QStringLiteral("ANTES");
    QTest::newRow("kind of another page") << man << 17 << true << igual << QStringLiteral("ANTES");
    // A manifest page knows kind 5 as a container, but this node comes from a declaration and
    // holds a complementary datum, so the number alone must not decide and the list stays as it
    // was.
    QTest::newRow("complementary datum of a manifest page") << man << 5 << true << igual << QStringLiteral("ANTES");
}

void TestVistaRapida::despacho() {
    QFETCH(int, pagina);
    QFETCH(int, tipo);
    QFETCH(bool, conDeclaracion);
    QFETCH(int, resultado);
    QFETCH(QString, primerCampo);
    // Without this row the tree would have no node of kind 30 for the request case.
    m_base->ejecuta(QStringLiteral("INSERT INTO DATDECM (ANIOID, NROID, IDSOLICITUD, TIPO, FECHAHORATRANS, ACEPTADA) "
                                   "VALUES (2026, 7, '2026RECT0001', 1, '01/02/2026 10:00', 'S')"));
    TDatDec d = declaracion();
    TArbolVistaRapida arbol;
    LlenaVistaRapida(arbol, d, 2026, 7, entorno());
    // The tree already has its text, so the row can go now, before a failed check could leave it
    // behind for later tests.
    m_base->ejecuta(QStringLiteral("DELETE FROM DATDECM"));
    const TNodoVistaRapida* nodo = primero(arbol, tipo);
    QVERIFY(nodo);

    TListaCampos lista;
    AgregaCampo(lista, QStringLiteral("ANTES"), QStringLiteral("x"));
    TContextoNodo c;
    c.Pagina = TipoLista(pagina);
    c.DatDec = conDeclaracion ? &d : nullptr;
    // The context keeps only a pointer to these rules, so they must outlive the call below.
    const TDefDatDec reglas;
    c.DefDatDec = &reglas;
    QCOMPARE(int(CargaCamposNodo(lista, *nodo, c, entorno())), resultado);
    // An emptied list has no row 0 to read, so it is compared as an empty caption.
    QCOMPARE(lista.Cantidad() ? lista.Fila(0).Campo : QString(), primerCampo);
}

void TestVistaRapida::busqueda_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("encontrado"); // empty: none
    QTest::newRow("two characters") << QStringLiteral("IT") << QString();
    // Six characters long, but two once the spaces around are dropped; the minimum of three
    // applies to what remains.
    QTest::newRow("two characters between spaces") << QStringLiteral("  it  ") << QString();
    QTest::newRow("three, any case") << QStringLiteral("ite") << QStringLiteral("ITEMS");
    // Depth first: the first item's own groups come before the later groups of the root.
    QTest::newRow("a child before the next sibling")
        << QStringLiteral("COMPLEMENTARIA") << QStringLiteral("INFO. COMPLEMENTARIA");
    QTest::newRow("inside a node's text") << QStringLiteral("teclad") << QStringLiteral("2 - 8471.60.00 - TECLADOS");
    QTest::newRow("no match") << QStringLiteral("ZZZ") << QString();
}

void TestVistaRapida::busqueda() {
    QFETCH(QString, texto);
    QFETCH(QString, encontrado);
    TDatDec d = declaracion();
    TArbolVistaRapida arbol;
    // Searching a tree that was never filled must find nothing, even for a text that is present
    // after the fill.
    QVERIFY(!BuscaNodoVistaRapida(arbol, QStringLiteral("ITEMS")));
    LlenaVistaRapida(arbol, d, 2026, 99, entorno());
    const TNodoVistaRapida* nodo = BuscaNodoVistaRapida(arbol, texto);
    QCOMPARE(nodo ? nodo->Texto : QString(), encontrado);
    if (texto == QLatin1String("COMPLEMENTARIA"))
        QCOMPARE(nodo->Padre->Tipo, 18);
}

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform when it is constructed;
    // offscreen lets the tree view run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestVistaRapida prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_vistarapida.moc"
