// The quick views' field list: what each kind of row shows, the descriptors it keeps, one redraw per
// load, and the store targets an edit may name.

#include "qbx_listacampos.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace qbx::vistarapida;

// Exercises the field list by adding rows through the AgregaCampo functions and reading back texts
// and descriptors, then the edit targets by writing a Query with Destino and parsing it with
// TDestinoCampo::Lee. Each test that needs a list makes its own on the stack, so the slots share
// no state. The slots ending in _data feed their rows one by one to the slot of the same name.
class TestListaCampos : public QObject {
    Q_OBJECT
private slots:
    void textosPorLargo_data();
    void textosPorLargo();
    void filasEditablesMuestranYApuntanAlCampo();
    void unaCargaEsUnSoloCambio();
    void destinos_data();
    void destinos();
    void destinoCodificadoSeLeeIgual();
};

// The rows sit on both sides of each cut: a read-only text keeps 80 characters, an editable one
// with a maximum of 500 keeps 50. With a maximum of 2000 a text of 1500 shows whole, so a larger
// maximum does not by itself mean a cut.
void TestListaCampos::textosPorLargo_data() {
    QTest::addColumn<int>("largoMaximo"); // 0: a read-only row
    QTest::addColumn<int>("largoValor");
    QTest::addColumn<int>("largoMostrado");
    QTest::newRow("solo lectura corto") << 0 << 80 << 80;
    QTest::newRow("solo lectura largo") << 0 << 81 << 80;
    QTest::newRow("notas de 500") << 500 << 51 << 50;
    QTest::newRow("notas cortas") << 500 << 50 << 50;
    QTest::newRow("texto de 2000") << 2000 << 1500 << 1500;
    QTest::newRow("texto de 35") << 35 << 35 << 35;
}

void TestListaCampos::textosPorLargo() {
    QFETCH(int, largoMaximo);
    QFETCH(int, largoValor);
    QFETCH(int, largoMostrado);
    TListaCampos lista;
    QString valor(largoValor, QLatin1Char('x'));
    if (largoMaximo == 0)
        AgregaCampo(lista, QStringLiteral("Campo"), valor);
    else
        AgregaCampoStr(lista, QStringLiteral("Campo"), {}, valor, largoMaximo, false);
    QCOMPARE(lista.Cantidad(), 1);
    QCOMPARE(lista.Fila(0).Contenido.size(), largoMostrado);
    // A read-only row answers null, so callers must check the descriptor before they follow it.
    QCOMPARE(lista.Descriptor(0) != nullptr, largoMaximo != 0);
}

void TestListaCampos::filasEditablesMuestranYApuntanAlCampo() {
    TListaCampos lista;
    QString texto = QStringLiteral("HN");
    // These locals play the record's fields. The descriptors keep pointers to them, so they must
    // live for as long as a descriptor is used.
    qint32 entero = 1234567;
    double importe = 1234.5;
    TDateTime fecha = 45000; // 15/03/2023
    AgregaCampoStr(lista, QStringLiteral("País"), QStringLiteral("q"), texto, 2, true);
    // The format groups the digits, 1234567 as 1,234,567; the next row passes the same integer
    // without one and shows it plain.
    AgregaCampoInt(lista, QStringLiteral("Cantidad"), {}, entero, QStringLiteral("#,###,##0"));
    AgregaCampoInt(lista, QStringLiteral("Ejes"), {}, entero);
    AgregaCampoDouble(lista, QStringLiteral("Peso"), {}, importe);
    AgregaCampoFecha(lista, QStringLiteral("Fecha"), {}, fecha);

    QStringList mostrados;
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        mostrados << lista.Fila(i).Contenido;
    QCOMPARE(mostrados, (QStringList{"HN", "1,234,567", "1234567", "1,234.50", "15/03/2023"}));
    QStringList tipos;
    for (qsizetype i = 0; i < lista.Cantidad(); ++i)
        tipos << lista.Descriptor(i)->Tipo;
    QCOMPARE(tipos, (QStringList{"S", "I", "I", "D", "F"}));

    // The descriptor reaches the record's own field, so an edit lands in the record.
    TlvVRapidaItem* d = lista.Descriptor(0);
    QCOMPARE(d->FieldName, QStringLiteral("País"));
    QCOMPARE(d->Query, QStringLiteral("q"));
    QCOMPARE(d->MaxLength, 2);
    QVERIFY(d->UpCase);
    *d->Valorstr = QStringLiteral("GT");
    QCOMPARE(texto, QStringLiteral("GT"));
    *lista.Descriptor(3)->Valordouble = 7;
    QCOMPARE(importe, 7.0);
    // The text is made again from the field's present value, 7 as 7.00, although the row was added
    // with 1,234.50.
    QCOMPARE(TextoDescriptor(*lista.Descriptor(3)), QStringLiteral("7.00"));
    // Only the pointer that matches Tipo is set, here Valordouble for D; the other three are null.
    QVERIFY(!lista.Descriptor(3)->Valorstr && !lista.Descriptor(3)->Valorint && !lista.Descriptor(3)->Valordate);

    QCOMPARE(lista.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Campo"));
    QCOMPARE(lista.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Contenido"));
    QCOMPARE(lista.data(lista.index(1, 0)).toString(), QStringLiteral("Cantidad"));
}

// A loader fills the list inside one load: the view is told once, and a loader that throws half-way
// leaves the rows it added.
void TestListaCampos::unaCargaEsUnSoloCambio() {
    TListaCampos lista;
    AgregaCampo(lista, QStringLiteral("viejo"), QStringLiteral("x"));
    // The spies start after the old row is in, so its own signal is not counted.
    QSignalSpy reinicios(&lista, &QAbstractItemModel::modelReset);
    QSignalSpy inserciones(&lista, &QAbstractItemModel::rowsInserted);
    try {
        // The load ends when this object leaves its scope. The throw below destroys it before the
        // handler runs, so the load is already closed when the counts are read.
        TListaCampos::TCarga carga(lista);
        AgregaCampo(lista, QStringLiteral("a"), QStringLiteral("1"));
        AgregaCampo(lista, QStringLiteral("b"), QStringLiteral("2"));
        throw std::runtime_error("catalogo caido");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(reinicios.count(), 1);
    QCOMPARE(inserciones.count(), 0);
    QCOMPARE(lista.Cantidad(), 2);
    // Row 0 is a, not viejo: a load replaces what the list held.
    QCOMPARE(lista.Fila(0).Campo, QStringLiteral("a"));
    LimpiaListaVistaRapida(lista);
    QCOMPARE(lista.Cantidad(), 0);
    QCOMPARE(reinicios.count(), 2);
}

// Each table fixes its columns and how many key values it takes: DATDECI needs five, so the same
// key without its version has four and is refused. Destino reports a refusal as an empty string.
void TestListaCampos::destinos_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QStringList>("clave");
    QTest::addColumn<bool>("valido");
    QTest::newRow("cabecera") << "DATDEC"
                              << "ADUANA" << QStringList{"2024", "7", "0"} << true;
    QTest::newRow("dato complementario con su version") << "DATDECI"
                                                        << "VALOR" << QStringList{"2024", "7", "0", "1", "3"} << true;
    QTest::newRow("dato complementario sin version") << "DATDECI"
                                                     << "VALOR" << QStringList{"2024", "7", "1", "3"} << false;
    QTest::newRow("título del manifiesto con su version")
        << "DATMANT"
        << "NOMEXPEDIDOR" << QStringList{"2024", "7", "3", "0"} << true;
    QTest::newRow("título del manifiesto sin version") << "DATMANT"
                                                       << "NOMEXPEDIDOR" << QStringList{"2024", "7", "3"} << false;
    QTest::newRow("pago, su importe") << "DATDECP"
                                      << "IMPORTE" << QStringList{"2024", "7", "0", "1"} << true;
    QTest::newRow("pago, columna que no tiene") << "DATDECP"
                                                << "IMPORTEFOB" << QStringList{"2024", "7", "0", "1"} << false;
    QTest::newRow("tabla desconocida") << "USUARIOS"
                                       << "CLAVE" << QStringList{"1"} << false;
    QTest::newRow("columna fuera de la lista") << "DATDEC"
                                               << "ESTATUS" << QStringList{"2024", "7", "0"} << false;
    // The text starts with ADUANA, which the first row accepts, so the column must match as a
    // whole and not by its beginning.
    QTest::newRow("texto en la columna") << "DATDEC"
                                         << "ADUANA=1, ESTATUS" << QStringList{"2024", "7", "0"} << false;
}

void TestListaCampos::destinos() {
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QStringList, clave);
    QFETCH(bool, valido);
    const QString query = Destino(tabla, columna, clave);
    QCOMPARE(!query.isEmpty(), valido);
    if (!valido)
        return;
    const auto d = TDestinoCampo::Lee(query);
    QVERIFY(d);
    QCOMPARE(d->Tabla, tabla);
    QCOMPARE(d->Columna, columna);
    // Sizes are compared first because a failed check leaves the test, which keeps the index below
    // within Clave.
    QCOMPARE(d->Clave.size(), clave.size());
    for (qsizetype i = 0; i < clave.size(); ++i)
        QCOMPARE(d->Clave[i].second, clave[i]);
}

// Key values travel as data: separators inside them never shift the key, and a Query written by
// hand that names anything outside the fixed table is refused.
void TestListaCampos::destinoCodificadoSeLeeIgual() {
    // The value holds both marks of the Query, | between parts and = inside a part, so joined as
    // it stands it would add a fourth part.
    const QString raro = QStringLiteral("0|NROITEM=1' OR 1=1 --");
    const auto d = TDestinoCampo::Lee(Destino(QStringLiteral("DATDEC"), QStringLiteral("COMENTARIO"),
                                              {QStringLiteral("2024"), QStringLiteral("7"), raro}));
    QVERIFY(d);
    QCOMPARE(d->Clave.value(2).first, QStringLiteral("IDSOLICITUD"));
    QCOMPARE(d->Clave.value(2).second, raro);
    // In turn: a key without IDSOLICITUD, the right columns in another order, extra text after the
    // table name, and an empty Query.
    for (const QString& malo : {QStringLiteral("DATDEC.COMENTARIO|ANIOID=1|NROID=2"),
                                QStringLiteral("DATDEC.COMENTARIO|NROID=2|ANIOID=1|IDSOLICITUD=0"),
                                QStringLiteral("DATDEC;DROP TABLE DATDEC|ANIOID=1"), QString()})
        QVERIFY2(!TDestinoCampo::Lee(malo), qPrintable(malo));
}

QTEST_GUILESS_MAIN(TestListaCampos)
#include "test_listacampos.moc"
