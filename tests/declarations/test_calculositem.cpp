// The item editor's plain rules: amounts from a foreign currency and from a percentage with halves
// rounded away from zero, the treaty advantages offered and added, the heading auto-completion's
// index rules, the documents tab's caption and the mandatory-field checks by rule set.

#include "Comunes.h"
#include "qbx_calculositem.h"

#include <QtTest>

#include <limits>

using namespace qbx::valoresitem;

// addColumn and QFETCH can carry these enums only once they are known to Qt's metatype system. The
// macro specializes a Qt template, so it has to stay at global scope, outside the unnamed
// namespace below, and before the first column that uses the type; the using directive above lets
// it take the short names.
Q_DECLARE_METATYPE(TCampoItem)
Q_DECLARE_METATYPE(TAutoCompletado::TAccion)

namespace {

// Sets the code and leaves the rest of the row at its defaults, as the treaty checks below tell
// rows apart by code alone.
TVentaja ventaja(const QString& codigo) {
    TVentaja v;
    v.codVentaja = codigo;
    return v;
}

// Rules with every item field at `codigo` except those listed at "O".
TDefDatDec reglas(const QString& codigo, const QList<TCampoItem>& obligatorios = {}) {
    // Walks the enum by number, which relies on its values running without gaps from 0 to
    // descripcion. An enumerator added after descripcion would be skipped here and in the other
    // loops with the same bound, so they have to change together.
    TDefItemDec item;
    for (int c = 0; c <= int(TCampoItem::descripcion); ++c) {
        const auto campo = TCampoItem(c);
        // The list wins over the general code: reglas("F", {paisOrigen}) gives "O" to paisOrigen
        // and "F" to every other field.
        const QString valor = obligatorios.contains(campo) ? QStringLiteral("O") : codigo;
        switch (campo) {
// One name serves both as the enumerator in the case label and as the member of TDefItemDec that
// is assigned, so the two must be spelled alike. A name that exists on one side only does not
// compile.
#define QBX_REGLA(n)                                                                                                   \
    case TCampoItem::n:                                                                                                \
        item.n = valor;                                                                                                \
        break;
            // A field needs its line here to receive a code. Without one the loop still visits it,
            // but its rule stays at the default, and neither the "O" table nor cadaReglaSuCampo
            // could count on it.
            QBX_REGLA(nroExoneracionAdu)
            QBX_REGLA(tipoItem)
            QBX_REGLA(nroItemAsoc)
            QBX_REGLA(posArancelaria)
            QBX_REGLA(paisOrigen)
            QBX_REGLA(paisProcDestino)
            QBX_REGLA(paisAdquisicion)
            QBX_REGLA(estadoMercancia)
            QBX_REGLA(uniComercial)
            QBX_REGLA(uniEstadistica)
            QBX_REGLA(cantBultos)
            QBX_REGLA(cantComercial)
            QBX_REGLA(cantEstadistica)
            QBX_REGLA(pesoNeto)
            QBX_REGLA(pesoBruto)
            QBX_REGLA(importeFOB)
            QBX_REGLA(importeSeguro)
            QBX_REGLA(importeFlete)
            QBX_REGLA(importeOGastos)
            QBX_REGLA(importeAlmacenaje)
            QBX_REGLA(ajusteAIncluir)
            QBX_REGLA(ajusteADeducir)
            QBX_REGLA(convenioPerfActivo)
            QBX_REGLA(idMatrizInsumos)
            QBX_REGLA(decACancelar)
            QBX_REGLA(nroItemACancelar)
            QBX_REGLA(tituloCourrier)
            QBX_REGLA(nroResolucion)
            QBX_REGLA(cuotaArancelaria)
            QBX_REGLA(descripcion)
#undef QBX_REGLA
        }
    }
    // Item has to be assigned before the rules are returned, because cadaReglaSuCampo dereferences
    // it.
    TDefDatDec d;
    d.Item = item;
    return d;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Renaming one of a pair without the
// other leaves QFETCH with no data to read. The two slots without a table,
// tratadosOfrecidosYAgregados and cadaReglaSuCampo, run once.
class TestCalculosItem : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void porcentaje_data();
    void porcentaje();
    void tratadosAplica_data();
    void tratadosAplica();
    void tratadosOfrecidosYAgregados();
    void autocompletado_data();
    void autocompletado();
    void tituloDocumentos_data();
    void tituloDocumentos();
    void campoFalla_data();
    void campoFalla();
    void cadaReglaSuCampo();
    void camposConErrorPorRegla_data();
    void camposConErrorPorRegla();
};

void TestCalculosItem::conversion_data() {
    // Column names and types must match the QFETCH lines of the test, and each row streams its
    // values in this order.
    QTest::addColumn<double>("ext");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("local");
    QTest::addColumn<QString>("texto");

    QTest::newRow("factor 24.5") << 100.0 << 24.5 << 2450.0 << "2,450.00";
    // 0.125 is exact in binary, so this is a true half: 12.5 cents become 13. Rounding halves to
    // the even digit would give 0.12.
    QTest::newRow("medio centavo sube") << 0.125 << 1.0 << 0.13 << "0.13";
    // Away from zero means down for negatives: -12.5 cents become -13. Adding a half and taking
    // the floor would give -0.12.
    QTest::newRow("medio centavo negativo baja") << -0.125 << 1.0 << -0.13 << "-0.13";
    // 1.005 is stored just below the half; the rule works on its decimal form.
    QTest::newRow("1.005 en binario") << 1.005 << 1.0 << 1.01 << "1.01";
    // The half appears only after multiplying: 10.01 * 0.5 = 5.005, which rounds to 5.01.
    QTest::newRow("producto 5.005") << 10.01 << 0.5 << 5.01 << "5.01";
    QTest::newRow("millones") << 1234567.891 << 1.0 << 1234567.89 << "1,234,567.89";
    // NaN stands for an amount without a value. It has to come out as 0 and not spread through the
    // product into the text.
    QTest::newRow("sin valor") << std::numeric_limits<double>::quiet_NaN() << 24.5 << 0.0 << "0.00";
    QTest::newRow("factor 0") << 100.0 << 0.0 << 0.0 << "0.00";
}

void TestCalculosItem::conversion() {
    QFETCH(double, ext);
    QFETCH(double, factor);
    QFETCH(double, local);
    QFETCH(QString, texto);
    const double r = ConvierteMonedaExt(ext, factor);
    // QCOMPARE allows doubles a small relative tolerance, which shrinks to nothing when 0 is
    // expected, so those rows pass only with an exact zero.
    QCOMPARE(r, local);
    // The text is made from the converted result, not from the expected amount, so both functions
    // are checked as a chain.
    QCOMPARE(TextoMonto(r), texto);
}

void TestCalculosItem::porcentaje_data() {
    QTest::addColumn<double>("factura");
    QTest::addColumn<double>("porcentaje");
    QTest::addColumn<double>("importe");

    // 1234.56 * 5 / 100 = 61.728, which rounds to 61.73.
    QTest::newRow("5% de 1234.56") << 1234.56 << 5.0 << 61.73;
    // 10.01 * 50 / 100 = 5.005, the same decimal half as in the conversion table, and it also goes
    // up.
    QTest::newRow("medio centavo") << 10.01 << 50.0 << 5.01;
    QTest::newRow("1.5% de 100") << 100.0 << 1.5 << 1.5;
    QTest::newRow("porcentaje 0") << 1000.0 << 0.0 << 0.0;
    // Here the percentage is the missing value, not the invoice amount, and the result is again 0.
    QTest::newRow("sin valor") << 1000.0 << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestCalculosItem::porcentaje() {
    QFETCH(double, factura);
    QFETCH(double, porcentaje);
    QFETCH(double, importe);
    QCOMPARE(ImportePorcentaje(factura, porcentaje), importe);
}

void TestCalculosItem::tratadosAplica_data() {
    QTest::addColumn<QString>("partida");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("pais");
    QTest::addColumn<bool>("aplica");

    // Sixteen characters, the length of a complete heading; left(15) below makes the shortest
    // failing step away from it.
    const QString p16 = QStringLiteral("8471300000000000");
    QTest::newRow("importación completa") << p16 << "COMPUTADORAS"
                                          << "I"
                                          << "US" << true;
    // This row and those after it each change a single input of the passing row, so a wrong result
    // points at one condition: heading length, description, operation type or country of origin.
    QTest::newRow("partida de 15") << p16.left(15) << "COMPUTADORAS"
                                   << "I"
                                   << "US" << false;
    QTest::newRow("partida no definida") << p16 << "NO DEFINIDO"
                                         << "I"
                                         << "US" << false;
    QTest::newRow("exportación") << p16 << "COMPUTADORAS"
                                 << "E"
                                 << "US" << false;
    QTest::newRow("sin origen") << p16 << "COMPUTADORAS"
                                << "I"
                                << "" << false;
}

void TestCalculosItem::tratadosAplica() {
    QFETCH(QString, partida);
    QFETCH(QString, descripcion);
    QFETCH(QString, tipo);
    QFETCH(QString, pais);
    QFETCH(bool, aplica);
    QCOMPARE(VerificaTratadosAplica(partida, descripcion, tipo, pais), aplica);
}

void TestCalculosItem::tratadosOfrecidosYAgregados() {
    const QList<TVentaja> tiene = {ventaja(QStringLiteral("000")), ventaja(QStringLiteral("TLC1"))};
    // Present codes go, repeats of the table are offered once, the table's order holds.
    QCOMPARE(TratadosAOfrecer({"TLC2", "TLC1", "TLC3", "TLC2"}, tiene), QStringList({"TLC2", "TLC3"}));
    // When the item already has every code in the table, the offer is an empty list, just as with
    // an empty table.
    QCOMPARE(TratadosAOfrecer({"TLC1"}, tiene), QStringList());
    QCOMPARE(TratadosAOfrecer({}, tiene), QStringList());
    // The comparison is exact.
    QCOMPARE(TratadosAOfrecer({"tlc1"}, tiene), QStringList({"tlc1"}));

    // The result is a row counted from 0, so 0 means found in the first row and only -1 means
    // absent.
    QCOMPARE(FilaVentaja(tiene, QStringLiteral("000")), 0);
    QCOMPARE(FilaVentaja(tiene, QStringLiteral("TLC1")), 1);
    QCOMPARE(FilaVentaja(tiene, QStringLiteral("TLC9")), -1);

    // After "000" left the list, a ticked "000" would come back like any other code.
    const QList<TVentaja> sinGeneral = {ventaja(QStringLiteral("TLC1"))};
    // TLC1 is already in the list and drops out; TLC2 was ticked twice but is added once.
    QCOMPARE(TratadosAAgregar({"TLC1", "TLC2", "TLC2"}, sinGeneral), QStringList({"TLC2"}));
    QCOMPARE(TratadosAAgregar({}, sinGeneral), QStringList());
}

void TestCalculosItem::autocompletado_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("agregado");
    QTest::addColumn<int>("indice");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ultimo");
    QTest::addColumn<TAutoCompletado::TAccion>("accion");
    QTest::addColumn<QString>("partida");
    QTest::addColumn<int>("nuevoUltimo");

    const auto D = TAutoCompletado::Describe;
    const auto L = TAutoCompletado::Limpia;
    const auto N = TAutoCompletado::Ninguna;
    // The typed part and the appended part join into the heading: "8471" + "300000000000" gives 16
    // characters. The match index, 12, becomes the new last index.
    QTest::newRow("coincidencia nueva") << "8471"
                                        << "300000000000" << 12 << "8471" << -1 << D << "8471300000000000" << 12;
    // One more digit moves the match from 12 to 13. The index differs from the last one, so the
    // heading is described again.
    QTest::newRow("otra coincidencia") << "84713"
                                       << "00000000000" << 13 << "84713" << 12 << D << "8471300000000000" << 13;
    // The joined text is a full 16 characters, yet index 0 gives no action and the last index
    // stays at -1.
    QTest::newRow("índice 0 no describe") << "0101"
                                          << "210000000000" << 0 << "0101" << -1 << N << "" << -1;
    // The same match again keeps the description and unit it gave.
    QTest::newRow("misma coincidencia") << "84713"
                                        << "0000000000" << 12 << "84713" << 12 << N << "" << 12;
    // With nothing typed and no match, a full 16-character text is itself taken as the heading.
    // The last index becomes 1, although no match index was given.
    QTest::newRow("texto completo sin teclear") << ""
                                                << "" << -1 << "8471300000000000" << -1 << D << "8471300000000000" << 1;
    // One character short of a full heading, the text clears what was shown, and the last index
    // returns from 5 to -1.
    QTest::newRow("texto de 15 sin teclear") << ""
                                             << "" << -1 << "847130000000000" << 5 << L << "" << -1;
    // Losing the match clears because the last index, 7, says that an earlier one was described.
    // The next row has no earlier match, so it has nothing to clear.
    QTest::newRow("sin coincidencia tras una") << "9999"
                                               << "" << -1 << "9999" << 7 << L << "" << -1;
    QTest::newRow("sin coincidencia ni antes") << "9999"
                                               << "" << -1 << "9999" << -1 << N << "" << -1;
}

void TestCalculosItem::autocompletado() {
    QFETCH(QString, tecleado);
    QFETCH(QString, agregado);
    QFETCH(int, indice);
    QFETCH(QString, texto);
    QFETCH(int, ultimo);
    QFETCH(TAutoCompletado::TAccion, accion);
    QFETCH(QString, partida);
    QFETCH(int, nuevoUltimo);
    const TAutoCompletado r = AutoCompletaPartida(tecleado, agregado, indice, texto, ultimo);
    QCOMPARE(r.Accion, accion);
    // The heading is filled only when the action is Describe; in the other rows it is empty.
    QCOMPARE(r.Partida, partida);
    QCOMPARE(r.UltimoIdx, nuevoUltimo);
}

void TestCalculosItem::tituloDocumentos_data() {
    QTest::addColumn<int>("docs");
    QTest::addColumn<bool>("verInfo");
    QTest::addColumn<int>("info");
    QTest::addColumn<bool>("verVentajas");
    QTest::addColumn<int>("ventajas");
    QTest::addColumn<QString>("titulo");

    // A count of 0 is left out with its parentheses, while the name of a visible section stays.
    QTest::newRow("vacías") << 0 << true << 0 << true << 0 << "Documentos / Info. Complementaria / Ventajas";
    QTest::newRow("con filas") << 2 << true << 1 << true << 3
                               << "Documentos(2) / Info. Complementaria(1) / Ventajas(3)";
    // Free-zone transfers hide both lower sections: only the documents count.
    QTest::newRow("secciones ocultas") << 4 << false << 1 << false << 1 << "Documentos(4)";
    // A hidden section disappears whatever its count: the one advantage row here adds neither name
    // nor number.
    QTest::newRow("solo ventajas oculta") << 0 << true << 2 << false << 1 << "Documentos / Info. Complementaria(2)";
}

void TestCalculosItem::tituloDocumentos() {
    QFETCH(int, docs);
    QFETCH(bool, verInfo);
    QFETCH(int, info);
    QFETCH(bool, verVentajas);
    QFETCH(int, ventajas);
    QFETCH(QString, titulo);
    QCOMPARE(TituloDocumentos(docs, verInfo, info, verVentajas, ventajas), titulo);
}

void TestCalculosItem::campoFalla_data() {
    QTest::addColumn<TCampoItem>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<bool>("falla");

    // Amounts: 0 passes, only an empty edit fails.
    QTest::newRow("monto 0") << TCampoItem::importeFOB << "0" << -1 << "" << false;
    QTest::newRow("monto 0.00") << TCampoItem::pesoBruto << "0.00" << -1 << "" << false;
    QTest::newRow("monto vacío") << TCampoItem::importeFOB << "" << -1 << "" << true;
    // The associated item follows the rule for amounts: an empty edit fails, a 0 passes.
    QTest::newRow("ítem asociado vacío") << TCampoItem::nroItemAsoc << "" << -1 << "" << true;
    QTest::newRow("ítem asociado 0") << TCampoItem::nroItemAsoc << "0" << -1 << "" << false;
    // Texts count trimmed.
    QTest::newRow("texto en blanco") << TCampoItem::descripcion << "  \r\n" << -1 << "" << true;
    QTest::newRow("texto") << TCampoItem::descripcion << " X " << -1 << "" << false;
    QTest::newRow("cuota en blanco") << TCampoItem::cuotaArancelaria << " " << -1 << "" << true;
    QTest::newRow("ítem a cancelar en blanco") << TCampoItem::nroItemACancelar << " " << -1 << "" << true;
    // The heading also needs a known description.
    QTest::newRow("partida conocida") << TCampoItem::posArancelaria << "8471300000000000" << -1 << "COMPUTADORAS"
                                      << false;
    // The text alone would pass; the description is what makes this row fail.
    QTest::newRow("partida no definida") << TCampoItem::posArancelaria << "8471300000000000" << -1 << "NO DEFINIDO"
                                         << true;
    QTest::newRow("partida vacía") << TCampoItem::posArancelaria << " " << -1 << "" << true;
    QTest::newRow("exoneración") << TCampoItem::nroExoneracionAdu << "EX-1" << -1 << "Exoneración aduanera" << false;
    // Code lists: a row above the first with a known description.
    QTest::newRow("país elegido") << TCampoItem::paisOrigen << "" << 3 << "ESTADOS UNIDOS" << false;
    QTest::newRow("país fila vacía") << TCampoItem::paisOrigen << "" << 0 << "NO DEFINIDO" << true;
    QTest::newRow("país sin fila") << TCampoItem::paisOrigen << "" << -1 << "" << true;
    // Row 2 is a real choice, so this row fails by its description alone. The empty-row case above
    // fails on both counts, and the "N" case below by its row alone.
    QTest::newRow("país no definido") << TCampoItem::paisOrigen << "" << 2 << "NO DEFINIDO" << true;
    // The item type's first row is "N": with a mandatory rule it never passes.
    QTest::newRow("tipo N") << TCampoItem::tipoItem << "" << 0 << "NORMAL" << true;
    QTest::newRow("tipo D") << TCampoItem::tipoItem << "" << 1 << "MATERIA PRIMA" << false;
}

void TestCalculosItem::campoFalla() {
    QFETCH(TCampoItem, campo);
    QFETCH(QString, texto);
    QFETCH(int, fila);
    QFETCH(QString, descripcion);
    QFETCH(bool, falla);
    // The braces fill the value in the order field, text, row, description.
    QCOMPARE(CampoFalla({campo, texto, fila, descripcion}), falla);
}

void TestCalculosItem::cadaReglaSuCampo() {
    // Each field reads its own rule: with only that field mandatory, only it fails.
    for (int c = 0; c <= int(TCampoItem::descripcion); ++c) {
        // A failed QCOMPARE leaves the whole test function, so a run reports only the first field
        // whose rule is mixed up.
        const auto campo = TCampoItem(c);
        const TDefDatDec d = reglas(QStringLiteral("F"), {campo});
        // If the lookup read a neighbour's rule, it would find "F" here instead of "O".
        QCOMPARE(ReglaCampo(*d.Item, campo), QStringLiteral("O"));
        QList<TValorCampo> todos;
        for (int o = 0; o <= int(TCampoItem::descripcion); ++o)
            todos.append({TCampoItem(o), QString(), -1, QString()});
        // All the values are empty, with no row and no description, so each would fail if it were
        // mandatory. The list can hold exactly this field only if the rule alone decides.
        QCOMPARE(CamposConError(&d, todos), QList<TCampoItem>({campo}));
    }
}

void TestCalculosItem::camposConErrorPorRegla_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("conReglas");
    QTest::addColumn<int>("errores");

    // Every field empty: only "O" rules find errors; "F" and "P" never do, nor do absent rules.
    QTest::newRow("O") << "O" << true << int(TCampoItem::descripcion) + 1;
    QTest::newRow("F") << "F" << true << 0;
    QTest::newRow("P") << "P" << true << 0;
    // The codes are "O", but the test passes a null pointer in place of the rules, so no field is
    // mandatory.
    QTest::newRow("sin reglas") << "O" << false << 0;
}

void TestCalculosItem::camposConErrorPorRegla() {
    QFETCH(QString, codigo);
    QFETCH(bool, conReglas);
    QFETCH(int, errores);
    const TDefDatDec d = reglas(codigo);
    QList<TValorCampo> vacios;
    // Filled backwards on purpose for the last check: in enum order descripcion would come last,
    // so finding it first shows that the result keeps the order of the input.
    for (int o = int(TCampoItem::descripcion); o >= 0; --o)
        vacios.append({TCampoItem(o), QString(), -1, QString()});
    const QList<TCampoItem> r = CamposConError(conReglas ? &d : nullptr, vacios);
    QCOMPARE(r.size(), errores);
    // first() must not be called on an empty list, which is what the rows expecting 0 errors
    // return.
    if (errores > 0)
        QCOMPARE(r.first(), TCampoItem::descripcion); // in the order given
}

// The class with Q_OBJECT is declared in this source and not in a header, so its moc output has to
// be included after it for the program to link.
QTEST_MAIN(TestCalculosItem)
#include "test_calculositem.moc"
