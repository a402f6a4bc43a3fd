// The changes applied to many selected items at once, without widgets: the children added and
// removed, the fields assigned, the vehicle description, the transport means made from an item,
// the filters of the two downloads; and the two-text dialog's "Aceptar".

#include "frm_EzInputStr2.h"
#include "qbx_operacionesitems.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace qbx::declaraciones;

namespace {

TVentaja ventaja(const QString& codigo) {
    TVentaja v;
    v.SetcodVentaja(codigo);
    return v;
}

// Etiquetas holds name=value lines joined by CRLF, for example FECHA=1 and MONTO=2, and stays
// empty unless a test gives it.
TDocumento documento(const QString& codigo, const QString& referencia, const QString& etiquetas = {}) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.Etiquetas = etiquetas;
    return d;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    return i;
}

// Three items; the tests select the first and the last. The first already holds some of what the
// operations add, the middle one holds the same as the first and must stay as it is.
QList<TItemDec> tresItems() {
    // Code 01 stands twice, and document code 001 twice with different references, so a removal
    // that stopped at the first match would show in the summary. C140 and MARCA are there for the
    // cases where a value is kept or replaced.
    TItemDec a;
    a.SetVentajas({ventaja("01"), ventaja("02"), ventaja("01")});
    a.SetDocumentos({documento("001", "F1", "FECHA=1\r\nMONTO=2"), documento("004", "G1"), documento("001", "F9")});
    a.SetInfoComp({dato("C140", "VIN-A"), dato("C175", "CONT1")});
    a.DatosAdicionales = QStringLiteral("MARCA=X\r\nLOTE=7");
    TItemDec c;
    c.SetDocumentos({documento("004", "G2")});
    return {a, a, c};
}

// An item's children as one line, to compare whole states. Lines of name=value texts end with a
// line break once rewritten, as the stored texts do.
QString resumen(const TItemDec& item) {
    // For the last item this gives "V: D:004/G2 I: A:". The children keep their order, so a change
    // of position counts as a difference, and the braces are left out when a document has no tags.
    QStringList v, d, i;
    for (const TVentaja& x : item.Ventajas)
        v << x.codVentaja;
    for (const TDocumento& x : item.Documentos)
        d << x.codDocumento + u'/' + x.referencia + (x.Etiquetas.isEmpty() ? QString() : u'{' + x.Etiquetas + u'}');
    for (const TInfoComp& x : item.InfoComp)
        i << x.codDatoComp + u'=' + x.valor;
    // The four texts go to a single arg call, which fills all the places in one pass; with chained
    // calls a value containing %2 would be taken for a place. Only the additional data has its
    // CRLF turned into a semicolon, the tags keep theirs.
    return QStringLiteral("V:%1 D:%2 I:%3 A:%4")
        .arg(v.join(u','), d.join(u','), i.join(u','),
             QString(item.DatosAdicionales).replace(QStringLiteral("\r\n"), QStringLiteral(";")));
}

} // namespace

// These tests share no state: each builds its own items or dialog. Those with a _data partner run
// once per row, and QTEST compares the result with the column it names in that row.
class TestOperacionesItems : public QObject {
    Q_OBJECT

private slots:
    void hijos_data();
    void hijos();
    void documentoCopiadoConImagen();
    void campos_data();
    void campos();
    void descripcionVehiculo_data();
    void descripcionVehiculo();
    void vinDeOtroItemNoSePasa();
    void medioDeItem_data();
    void medioDeItem();
    void filtrosDescargas();
    void aceptarStr2_data();
    void aceptarStr2();
    void dialogoStr2();
};

// A row: the operation on items 0 and 2, and the three items after it (the middle one as it was).
void TestOperacionesItems::hijos_data() {
    // operacion is a plain name that hijos turns into a call, and args are taken by position: the
    // code first, then the reference, the value, or the tag name and its value.
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("primero");
    QTest::addColumn<QString>("ultimo");
    const QString docsA = QStringLiteral("001/F1{FECHA=1\r\nMONTO=2},004/G1,001/F9");
    const QString resto = QStringLiteral(" I:C140=VIN-A,C175=CONT1 A:MARCA=X;LOTE=7");
    QTest::newRow("ventaja: solo a quien no la tiene")
        << "AgregaVentaja" << QStringList{"02"} << "V:01,02,01 D:" + docsA + resto << "V:02 D:004/G2 I: A:";
    QTest::newRow("ventaja: se quitan todas las del codigo")
        << "EliminaVentajas" << QStringList{"01"} << "V:02 D:" + docsA + resto << "V: D:004/G2 I: A:";
    // Code and reference together decide whether a document is a repeat: 001 with F2 is new beside
    // 001/F1 and 001/F9, and it goes at the end of the list.
    QTest::newRow("documento: otra referencia del mismo codigo se agrega")
        << "AgregaDocumento" << QStringList{"001", "F2"} << "V:01,02,01 D:" + docsA + ",001/F2" + resto
        << "V: D:004/G2,001/F2 I: A:";
    QTest::newRow("documento: codigo y referencia repetidos no se agregan")
        << "AgregaDocumento" << QStringList{"004", "G1"} << "V:01,02,01 D:" + docsA + resto
        << "V: D:004/G2,004/G1 I: A:";
    QTest::newRow("documento: se quitan todos los del codigo")
        << "EliminaDocumentos" << QStringList{"001"} << "V:01,02,01 D:004/G1" + resto << "V: D:004/G2 I: A:";
    // Here the code alone decides: the first item keeps C140=VIN-A instead of taking OTRO, and the
    // last, which had no C140, receives it.
    QTest::newRow("dato complementario: el existente conserva su valor")
        << "AgregaDatoComp" << QStringList{"C140", "OTRO"} << "V:01,02,01 D:" + docsA + resto
        << "V: D:004/G2 I:C140=OTRO A:";
    QTest::newRow("dato complementario: se quita el codigo")
        << "EliminaDatosComp" << QStringList{"C140"} << "V:01,02,01 D:" + docsA + " I:C175=CONT1 A:MARCA=X;LOTE=7"
        << "V: D:004/G2 I: A:";
    // MARCA is replaced in its own place, before LOTE, rather than moved to the end. Rewriting the
    // lines puts a break after the last one too, which is the closing semicolon in both expected
    // texts.
    QTest::newRow("dato adicional: la linea se reemplaza o se agrega")
        << "AsignaDatoAdicional" << QStringList{"MARCA", "Y"}
        << "V:01,02,01 D:" + docsA + " I:C140=VIN-A,C175=CONT1 A:MARCA=Y;LOTE=7;"
        << "V: D:004/G2 I: A:MARCA=Y;";
    QTest::newRow("dato adicional: se quita la linea") << "EliminaDatoAdicional" << QStringList{"MARCA"}
                                                       << "V:01,02,01 D:" + docsA + " I:C140=VIN-A,C175=CONT1 A:LOTE=7;"
                                                       << "V: D:004/G2 I: A:";
    // In 001/F1 the value goes from 2 to 5 after FECHA, and 001/F9, without tags until now, gets
    // its first one. 004/G1 is passed over, and the last item has no 001 at all.
    QTest::newRow("etiqueta: en cada documento del codigo")
        << "AsignaEtiqueta" << QStringList{"001", "MONTO", "5"}
        << "V:01,02,01 D:001/F1{FECHA=1\r\nMONTO=5\r\n},004/G1,001/F9{MONTO=5\r\n}" + resto << "V: D:004/G2 I: A:";
    QTest::newRow("etiqueta: se quita de los documentos del codigo")
        << "EliminaEtiqueta" << QStringList{"001", "FECHA"} << "V:01,02,01 D:001/F1{MONTO=2\r\n},004/G1,001/F9" + resto
        << "V: D:004/G2 I: A:";
    // No document has code 017, so the texts are not even rewritten: MONTO=2 still ends without a
    // line break.
    QTest::newRow("etiqueta: otro codigo de documento no cambia nada")
        << "AsignaEtiqueta" << QStringList{"017", "MONTO", "5"} << "V:01,02,01 D:" + docsA + resto
        << "V: D:004/G2 I: A:";
}

void TestOperacionesItems::hijos() {
    QFETCH(QString, operacion);
    QFETCH(QStringList, args);
    QList<TItemDec> items = tresItems();
    const QString medio = resumen(items.at(1));
    const QList<int> filas{0, 2};
    // A name without a branch ends in QFAIL, so a misspelt row fails instead of passing with no
    // operation done. The removal of complementary data receives a whole TInfoComp with an empty
    // value and still removes C140=VIN-A: only its code is compared.
    if (operacion == QLatin1String("AgregaVentaja"))
        AgregaVentajaItems(items, filas, args.at(0));
    else if (operacion == QLatin1String("EliminaVentajas"))
        EliminaVentajas(items, filas, args.at(0));
    else if (operacion == QLatin1String("AgregaDocumento"))
        AgregaDocumentoItems(items, filas, documento(args.at(0), args.at(1)));
    else if (operacion == QLatin1String("EliminaDocumentos"))
        EliminaDocumentos(items, filas, args.at(0));
    else if (operacion == QLatin1String("AgregaDatoComp"))
        AgregaDatoCompItems(items, filas, dato(args.at(0), args.at(1)));
    else if (operacion == QLatin1String("EliminaDatosComp"))
        EliminaDatosCompItems(items, filas, dato(args.at(0), QString()));
    else if (operacion == QLatin1String("AsignaDatoAdicional"))
        AsignaDatoAdicionalItems(items, filas, args.at(0), args.at(1));
    else if (operacion == QLatin1String("EliminaDatoAdicional"))
        EliminaDatoAdicionalItems(items, filas, args.at(0));
    else if (operacion == QLatin1String("AsignaEtiqueta"))
        AsignaEtiquetaDocumentos(items, filas, args.at(0), args.at(1), args.at(2));
    else if (operacion == QLatin1String("EliminaEtiqueta"))
        EliminaEtiquetaDocumentos(items, filas, args.at(0), args.at(1));
    else
        QFAIL("unknown operation");
    QTEST(resumen(items.at(0)), "primero");
    QCOMPARE(resumen(items.at(1)), medio);
    QTEST(resumen(items.at(2)), "ultimo");
}

// The items get copies of the document with its image; changing one copy leaves the others.
void TestOperacionesItems::documentoCopiadoConImagen() {
    TDocumento d = documento("017", "IMG");
    d.Imagen = QByteArray("PNGDATA");
    d.CantImagenes = 1;
    d.Formato = QStringLiteral("png");
    QList<TItemDec> items(2);
    AgregaDocumentoItems(items, {0, 1}, d);
    QCOMPARE(items.at(0).Documentos.size(), 1);
    QCOMPARE(items.at(0).Documentos.first().Imagen, QByteArray("PNGDATA"));
    QCOMPARE(items.at(1).Documentos.first().CantImagenes, 1);
    QVERIFY(items.at(0).Documentos_Specified());
    // QByteArray shares its data until one side writes. Clearing the image through items[0]
    // detaches that copy, and the second item must still have its bytes.
    items[0].Documentos[0].Imagen.clear();
    QCOMPARE(items.at(1).Documentos.first().Imagen, QByteArray("PNGDATA"));
}

// A row: the assignment on items 0 and 2, then the field read back from the three items ("-" for
// an absent number).
void TestOperacionesItems::campos_data() {
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("valores");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("texto recortado") << "paisOrigen"
                                     << "  GT \t" << QStringList{"GT", "HN", "GT"};
    QTest::newRow("grupo") << "Grupo"
                           << "G-1" << QStringList{"G-1", "", "G-1"};
    // Text that is blank after trimming is still assigned: it clears the field instead of leaving
    // HN and SV in place.
    QTest::newRow("texto vacio borra") << "paisOrigen"
                                       << "  " << QStringList{"", "HN", ""};
    QTest::newRow("peso bruto se crea") << "pesoBruto"
                                        << "12.5" << QStringList{"12.5", "3", "12.5"};
    // Each expected text is the commercial quantity, a bar, and the statistical one. The first
    // item goes from -|3 to 4|3, so the second number is not touched, and the last stays without
    // it.
    QTest::newRow("cantidad comercial, solo ese campo") << "cantComercial"
                                                        << "4" << QStringList{"4|3", "-|3", "4|-"};
    QTest::newRow("pais de origen a proc./destino") << "origenAProc"
                                                    << "" << QStringList{"HN", "", "SV"};
    // The bar separates the quantity from the gross weight. The first item copies its 3; the last
    // has no weight and keeps the quantity absent, not 0.
    QTest::newRow("peso bruto a cantidad comercial: sin peso no cambia") << "pesoACantComercial"
                                                                         << "" << QStringList{"3|3", "-|3", "-|-"};
    // The lookup gives U for the first item's position and nothing for 9999, so the last keeps KG
    // instead of losing its unit.
    QTest::newRow("unidad del arancel; sin unidad se conserva") << "unidadArancel"
                                                                << "" << QStringList{"U", "KG", "KG"};
    // The texts are joined as they are, with no blank between: CAJA and NUEVO give CAJANUEVO. An
    // empty description becomes just the new text.
    QTest::newRow("texto al final") << "textoFinal"
                                    << "NUEVO" << QStringList{"CAJANUEVO", "CAJA", "NUEVO"};
    QTest::newRow("texto al inicio") << "textoInicio"
                                     << "NUEVO" << QStringList{"NUEVOCAJA", "CAJA", "NUEVO"};
}

void TestOperacionesItems::campos() {
    QFETCH(QString, operacion);
    QFETCH(QString, valores);
    // This item has its weight, a statistical quantity and a description, while the last one has
    // none of them, so the operations on those fields are seen with the field present and absent.
    TItemDec a;
    a.SetpaisOrigen(QStringLiteral("HN"));
    a.SetpesoBruto(TDouble{3});
    a.SetcantEstadistica(TDouble{3});
    a.SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    a.SetuniEstadistica(QStringLiteral("KG"));
    a.Setdescripcion(QStringLiteral("CAJA"));
    TItemDec c;
    c.SetpaisOrigen(QStringLiteral("SV"));
    c.SetposArancelaria(QStringLiteral("9999"));
    c.SetuniEstadistica(QStringLiteral("KG"));
    QList<TItemDec> items{a, a, c};
    const QList<int> filas{0, 2};
    auto numero = [](const std::optional<TDouble>& n) { return n ? QString::number(n->Valor) : QStringLiteral("-"); };
    // Each branch also sets how its field is read back. The readers capture numero by reference,
    // which is valid because both live until the end of this function. An unknown name returns at
    // QFAIL, so lee is never called empty, which would throw.
    std::function<QString(const TItemDec&)> lee;
    if (operacion == QLatin1String("paisOrigen")) {
        AsignaTextoItems(items, filas, TCampoTextoItem::paisOrigen, valores);
        lee = [](const TItemDec& i) { return i.paisOrigen; };
    } else if (operacion == QLatin1String("Grupo")) {
        AsignaTextoItems(items, filas, TCampoTextoItem::Grupo, valores);
        lee = [](const TItemDec& i) { return i.Grupo; };
    } else if (operacion == QLatin1String("pesoBruto")) {
        AsignaNumeroItems(items, filas, TCampoNumeroItem::pesoBruto, valores.toDouble());
        lee = [&](const TItemDec& i) { return numero(i.pesoBruto); };
    } else if (operacion == QLatin1String("cantComercial")) {
        AsignaNumeroItems(items, filas, TCampoNumeroItem::cantComercial, valores.toDouble());
        lee = [&](const TItemDec& i) { return numero(i.cantComercial) + u'|' + numero(i.cantEstadistica); };
    } else if (operacion == QLatin1String("origenAProc")) {
        PaisOrigenAItems(items, filas, TCampoTextoItem::paisProcDestino);
        lee = [](const TItemDec& i) { return i.paisProcDestino; };
    } else if (operacion == QLatin1String("pesoACantComercial")) {
        PesoBrutoACantidadItems(items, filas, TCampoNumeroItem::cantComercial);
        lee = [&](const TItemDec& i) { return numero(i.cantComercial) + u'|' + numero(i.pesoBruto); };
    } else if (operacion == QLatin1String("unidadArancel")) {
        AsignaUnidadEstadisticaItems(items, filas, [](const QString& p) {
            return p == QLatin1String("0101.21.00.00.00") ? QStringLiteral("U") : QString();
        });
        lee = [](const TItemDec& i) { return i.uniEstadistica; };
    } else if (operacion.startsWith(QLatin1String("texto"))) {
        AgregaTextoDescripcionItems(items, filas, valores, operacion == QLatin1String("textoInicio"));
        lee = [](const TItemDec& i) { return i.descripcion; };
    } else {
        QFAIL("unknown operation");
    }
    QStringList leidos;
    for (const TItemDec& i : items)
        leidos << lee(i);
    QTEST(leidos, "esperado");
}

// A row: the item's complementary data as code=value pairs, its description, and the result.
void TestOperacionesItems::descripcionVehiculo_data() {
    QTest::addColumn<QStringList>("datos");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("esperado");
    // Ten parts are joined with blanks in a fixed order, MARCA first and VIN last. The eight empty
    // ones between them still keep their separators, so nine blanks stand between X and VIN. The
    // old description goes in front with no blank added: PICKUPMARCA.
    QTest::newRow("marca y vin: las partes vacias dejan su blanco") << QStringList{"C140=1", "C335=X"} << "PICKUP"
                                                                    << "PICKUPMARCA:X" + QString(9, u' ') + "VIN:1";
    // The data comes in another order than the text, so the order of the parts does not depend on
    // the list. AUTO already ends in a blank, and that blank is kept.
    QTest::newRow("todas en orden") << QStringList{"C140=V",    "C155=CH",   "C145=M",     "C190=DIESEL", "C185=2500",
                                                   "C345=ROJO", "C355=2020", "C350=SEDAN", "C340=CIVIC",  "C335=HONDA"}
                                    << "AUTO "
                                    << "AUTO MARCA:HONDA MODELO:CIVIC TIPO:SEDAN AÑO:2020 COLOR:ROJO "
                                       "CILINDRAJE:2500 COMBUSTIBLE:DIESEL MOTOR:M CHASIS:CH VIN:V";
    // The later value replaces the earlier one. The separators left after MARCA by the nine empty
    // parts are trimmed from the end.
    QTest::newRow("codigo repetido: cuenta el ultimo") << QStringList{"C335=A", "C335=B"} << "X"
                                                       << "XMARCA:B";
    QTest::newRow("sin datos: la descripcion recortada") << QStringList{"C175=CONT"} << "  CAJA  "
                                                         << "CAJA";
    QTest::newRow("solo el vin: al final") << QStringList{"C140=9"} << ""
                                           << "VIN:9";
}

void TestOperacionesItems::descripcionVehiculo() {
    QFETCH(QStringList, datos);
    QFETCH(QString, descripcion);
    TItemDec item;
    item.Setdescripcion(descripcion);
    QList<TInfoComp> lista;
    for (const QString& par : datos)
        lista << dato(par.section(u'=', 0, 0), par.section(u'=', 1));
    item.SetInfoComp(lista);
    QTEST(DescripcionVehiculo(item), "esperado");
}

// Each item is described from its own data only.
void TestOperacionesItems::vinDeOtroItemNoSePasa() {
    TItemDec conVin;
    conVin.SetInfoComp({dato("C140", "VIN-1"), dato("C335", "A")});
    TItemDec sinVin;
    sinVin.SetInfoComp({dato("C335", "B")});
    QList<TItemDec> items{conVin, sinVin};
    // The second item has no C140, so a value held over from the first would appear in its
    // description. Comparing the whole text there also shows that the trailing blanks are gone.
    CaracterizaDescripcionVehiculos(items, {0, 1});
    QVERIFY(items.at(0).descripcion.endsWith(QStringLiteral("VIN:VIN-1")));
    QCOMPARE(items.at(1).descripcion, QStringLiteral("MARCA:B"));
}

// A row: the item's net weight and packages ("" absent), its data, and the means made from it.
void TestOperacionesItems::medioDeItem_data() {
    QTest::addColumn<QString>("pesoNeto");
    QTest::addColumn<QString>("bultos");
    QTest::addColumn<QStringList>("datos");
    QTest::addColumn<QString>("esperado");
    // The text lists the carrier, the two axle counts, the driver's country, the three weights,
    // the engine, the chassis and the packages. 2, 2 and HN come out the same in each row, and a
    // missing net weight or package count gives 0.
    QTest::newRow("sin peso neto: pesos 0") << ""
                                            << "" << QStringList() << "RTN1|2|2|HN|0|0|0|||0";
    // The one net weight, 150.5, fills all three weights, and the blanks around MOT-1 are cut.
    QTest::newRow("con peso, bultos, motor y chasis")
        << "150.5"
        << "3" << QStringList{"C145= MOT-1 ", "C155=CH-1"} << "RTN1|2|2|HN|150.5|150.5|150.5|MOT-1|CH-1|3";
    // The first C145 counts here, while DescripcionVehiculo takes the last of a repeated code; a
    // search shared by the two would have to keep this difference.
    QTest::newRow("motor repetido: el primero") << ""
                                                << "" << QStringList{"C145=A", "C145=B"} << "RTN1|2|2|HN|0|0|0|A||0";
}

void TestOperacionesItems::medioDeItem() {
    QFETCH(QString, pesoNeto);
    QFETCH(QString, bultos);
    QFETCH(QStringList, datos);
    TItemDec item;
    if (!pesoNeto.isEmpty())
        item.SetpesoNeto(TDouble{pesoNeto.toDouble()});
    if (!bultos.isEmpty())
        item.SetcantBultos(TDouble{bultos.toDouble()});
    QList<TInfoComp> lista;
    for (const QString& par : datos)
        lista << dato(par.section(u'=', 0, 0), par.section(u'=', 1));
    item.SetInfoComp(lista);
    const TItemMedioTransporte m = MedioTransporteDeItem(item, QStringLiteral("  RTN1 "));
    const QString leido = QStringList{m.transportista,
                                      QString::number(m.nroEjesTransporte),
                                      QString::number(m.nroEjesRemolque),
                                      m.paisConductor,
                                      QString::number(m.pesoTransporteKg),
                                      QString::number(m.pesoRemolqueKg),
                                      QString::number(m.pesoBultos),
                                      m.motorTransporte,
                                      m.chasisTransporte,
                                      QString::number(m.cantidadBultos)}
                              .join(u'|');
    QTEST(leido, "esperado");
}

void TestOperacionesItems::filtrosDescargas() {
    // The fifth item has no position at all. The result holds each position once, in the order
    // first seen; 010, with three characters, is dropped and 2203, with four, is kept.
    QList<TItemDec> items(5);
    items[0].SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    items[1].SetposArancelaria(QStringLiteral("010"));
    items[2].SetposArancelaria(QStringLiteral("2203"));
    items[3].SetposArancelaria(QStringLiteral("0101.21.00.00.00"));
    QCOMPARE(PosicionesArancelItems(items), (QStringList{"0101.21.00.00.00", "2203"}));
    QCOMPARE(PosicionesArancelItems({}), QStringList());

    QList<TItemMedioTransporte> medios(4);
    // Trimming comes before the cut: ABX98765 without its blanks has eight characters and seven
    // remain, ABX9876. PCA12 is shorter and stays whole, and a blank or unset plate gives no
    // filter.
    medios[0].SetmatriculaTransporte(QStringLiteral("  ABX98765 "));
    medios[1].SetmatriculaTransporte(QStringLiteral("   "));
    medios[2].SetmatriculaTransporte(QStringLiteral("PCA12"));
    QCOMPARE(FiltrosPlacasMedios(medios), (QStringList{"ABX9876", "PCA12"}));
}

// A row: both texts, AllowEmpty, minlength, and whether "Aceptar" is enabled.
void TestOperacionesItems::aceptarStr2_data() {
    QTest::addColumn<QString>("texto1");
    QTest::addColumn<QString>("texto2");
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<int>("minlength");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("primero en blanco") << "  "
                                       << "VALOR" << true << 0 << false;
    QTest::newRow("segundo vacio permitido") << "CAMPO"
                                             << "" << true << 0 << true;
    QTest::newRow("segundo vacio no permitido") << "CAMPO"
                                                << "   " << false << 0 << false;
    // The length is counted after trimming: this text has four characters but only two count,
    // against a minimum of three. The next row has exactly three and passes.
    QTest::newRow("segundo corto") << "CAMPO"
                                   << " AB " << false << 3 << false;
    QTest::newRow("segundo justo") << "CAMPO"
                                   << " ABC " << false << 3 << true;
    QTest::newRow("sin minimo, un caracter") << "CAMPO"
                                             << "A" << false << 0 << true;
}

void TestOperacionesItems::aceptarStr2() {
    QFETCH(QString, texto1);
    QFETCH(QString, texto2);
    QFETCH(bool, allowEmpty);
    QFETCH(int, minlength);
    QTEST(qbx::entrada::HabilitaAceptarStr2(texto1, texto2, allowEmpty, minlength), "habilitado");
}

// The dialog applies the rule when shown and as either text changes; the name is typed in capitals.
void TestOperacionesItems::dialogoStr2() {
    TfrmEzInputStr2 d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Digite nuevo valor"));
    d.AllowEmpty = false;
    d.minlength = 3;
    d.show();
    QVERIFY(!d.btnAceptar->isEnabled());
    QTest::keyClicks(d.edStr1, QStringLiteral("campo"));
    QCOMPARE(d.edStr1->text(), QStringLiteral("CAMPO"));
    QVERIFY(!d.btnAceptar->isEnabled());
    QTest::keyClicks(d.edStr2, QStringLiteral("ab"));
    QVERIFY(!d.btnAceptar->isEnabled());
    QTest::keyClicks(d.edStr2, QStringLiteral("c"));
    QVERIFY(d.btnAceptar->isEnabled());
    // The second text is still valid; blanks in the first are enough to turn the button off again,
    // also when they are set by code.
    d.edStr1->setText(QStringLiteral("  "));
    QVERIFY(!d.btnAceptar->isEnabled());
    QCOMPARE(d.edStr1->maxLength(), 100);
    QCOMPARE(d.edStr2->maxLength(), 100);
}

QTEST_MAIN(TestOperacionesItems)
#include "test_operacionesitems.moc"
