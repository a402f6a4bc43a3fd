// The structured query: a list's selection built from parts, run on a real declaration database
// (and through another workstation's sharing server), run again with all the columns of the main
// table, values that stay values, names that never become SQL, and the order.

#include "pluvexdec_fixture.h"

#include "RemoteDBServer.h"
#include "qbx_consultaestructurada.h"
#include "qbx_error.h"

#include <QtTest/QtTest>

using namespace qbxtest;
using qbx::localdb::Condicion;
using qbx::localdb::ConsultaEstructurada;
using qbx::localdb::Operador;

namespace {

// Builds ConsultaEstructurada objects from a main table, columns, joins, conditions and an order,
// turns them into queries with CreaQuery and compares the rows with declarations saved for the
// test. Values travel as parameters named P1, P2 and so on, while table and column names go into
// the text and are therefore checked when the object is built. guarda and fija prepare the rows,
// porLiquidacion builds the search two tests share, and filas runs a query inside EnLectura. A
// test with data opens its own PluvexDecFixture and must check its error field first.
const QString kCero = QStringLiteral("0");

// The declarations list's own columns.
const QStringList kColumnasLista = {QStringLiteral("DATDEC.ANIOID"),     QStringLiteral("DATDEC.NROID"),
                                    QStringLiteral("DATDEC.FMODIFICA"),  QStringLiteral("DATDEC.NOMUSRWIN"),
                                    QStringLiteral("DATDEC.REFEXTERNA"), QStringLiteral("DATDEC.ESTATUS"),
                                    QStringLiteral("DATDEC.RUCIMPOEXPO")};

// Number 0 saves the record as a new declaration, so repeated calls give different numbers. The
// tests tell rows apart by the number returned.
int guarda(PluvexDecFixture& f) {
    TDatDec dec = datDecCompleta(2);
    return f.dec->GuardaDeclaracion(dec, kCero, 0, 0)->NroId;
}

// Sets one column of a stored row, with the value bound.
void fija(PluvexDecFixture& f, const QString& tabla, int nroId, const QString& columna, const QVariant& valor) {
    // The names are pasted into the text, so pass literals from the tests alone. The filter is the
    // declaration number: in a child table such as DATDECLIQ the rows of every line under that
    // number change.
    f.dat->EnTransaccion([&] {
        auto q = f.dat->CreateQuery(QStringLiteral("UPDATE %1 SET %2 = :V WHERE NROID = :N").arg(tabla, columna));
        // An empty QVariant stores NULL, a date is bound as a date, and other types go as text for
        // the database to convert.
        if (valor.isNull())
            q->ParamByName(QStringLiteral("V")).Clear();
        else if (valor.typeId() == QMetaType::QDateTime)
            q->ParamByName(QStringLiteral("V")).setAsDateTime(valor.toDateTime());
        else
            q->ParamByName(QStringLiteral("V")).setAsString(valor.toString());
        q->ParamByName(QStringLiteral("N")).setAsInteger(nroId);
        q->ExecSQL();
    });
}

// The search of a liquidation id: DATDEC joined with DATDECLIQ, the user filter last.
ConsultaEstructurada porLiquidacion(const QString& idLiquidacion, const QString& usuario) {
    // A declaration passes when it has no user or belongs to the given one. The alternatives form
    // one condition, so the OR does not loosen the conditions joined to it by AND.
    ConsultaEstructurada c(QStringLiteral("DATDEC"), kColumnasLista);
    // The join matches year and number. IDSOLICITUD and NROLINEA are fixed by conditions instead;
    // without them a declaration could appear once for each matching line.
    c.Une(QStringLiteral("DATDECLIQ"), {QStringLiteral("ANIOID"), QStringLiteral("NROID")})
        .Donde(Condicion::Igual(QStringLiteral("DATDEC.TIPODEC"), "D"))
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.EXTERNALAPPLIQID"), idLiquidacion))
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.NROLINEA"), 0))
        .Donde(Condicion::Igual(QStringLiteral("DATDECLIQ.IDSOLICITUD"), kCero))
        .Donde(Condicion::Alguna({Condicion::EsNula(QStringLiteral("DATDEC.NOMUSRWIN")),
                                  Condicion::Igual(QStringLiteral("DATDEC.NOMUSRWIN"), usuario)}))
        .Ordena(QStringLiteral("DATDEC.NROID"));
    return c;
}

// The rows of a run as "NROID:REFEXTERNA", in their order.
QStringList filas(TdmPluvexDat& dat, const ConsultaEstructurada& c) {
    // The query is created, read and destroyed within the read, and what leaves the lambda is a
    // list of plain strings that no longer needs the connection.
    return dat.EnLectura([&] {
        QStringList salida;
        auto q = c.CreaQuery(dat);
        for (q->Open(); !q->Eof(); q->Next())
            salida << q->FieldByName(QStringLiteral("NROID")).AsString() + QLatin1Char(':') +
                          q->FieldByName(QStringLiteral("REFEXTERNA")).AsString();
        return salida;
    });
}

// Firebird's catalog has one row per column of a table. Counting there keeps the tests right when
// DATDEC gains a column.
int columnasDeDatDec(PluvexDecFixture& f) {
    return f.consulta(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DATDEC'"))
        .toInt();
}

} // namespace

class TestConsultaEstructurada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Four declarations, of which two must be found: one of ANA's and one without a user. LUIS's
    // fails the user condition and the last one has another liquidation id.
    void unionConLiquidacionYTodasLasColumnas() {
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        const int mia = guarda(f);
        const int sinUsuario = guarda(f);
        const int deOtro = guarda(f);
        const int otraLiquidacion = guarda(f);
        fija(f, QStringLiteral("DATDEC"), mia, QStringLiteral("NOMUSRWIN"), QStringLiteral("ANA"));
        // The empty QVariant makes NOMUSRWIN null, which is the case the EsNula branch of the
        // search is for.
        fija(f, QStringLiteral("DATDEC"), sinUsuario, QStringLiteral("NOMUSRWIN"), QVariant());
        fija(f, QStringLiteral("DATDEC"), deOtro, QStringLiteral("NOMUSRWIN"), QStringLiteral("LUIS"));
        fija(f, QStringLiteral("DATDECLIQ"), otraLiquidacion, QStringLiteral("EXTERNALAPPLIQID"),
             QStringLiteral("LIQ-1"));

        const ConsultaEstructurada busqueda = porLiquidacion(QStringLiteral("LIQ-777"), QStringLiteral("ANA"));
        // Compared as an ordered list. The search sorts by NROID, and the declaration saved first
        // has the lower number.
        QCOMPARE(filas(*f.dat, busqueda),
                 QStringList({QStringLiteral("%1:PRE-123").arg(mia), QStringLiteral("%1:PRE-123").arg(sinUsuario)}));

        // The listing runs the same selection for every column of DATDEC and none of DATDECLIQ.
        const ConsultaEstructurada listado = busqueda.ConColumnas({QStringLiteral("DATDEC.*")});
        f.dat->EnLectura([&] {
            auto q = listado.CreaQuery(*f.dat);
            q->Open();
            // Equal counts show that the joined table adds no columns of its own, even ones whose
            // names DATDEC also has.
            QCOMPARE(q->FieldCount(), columnasDeDatDec(f));
            QCOMPARE(q->FieldByName(QStringLiteral("NROID")).AsInteger(), mia);
            QVERIFY(!q->FieldByName(QStringLiteral("COMENTARIO")).AsString().isEmpty());
            // The search filters by this column, yet it is not part of the result, so asking for
            // it raises.
            QVERIFY_THROWS_EXCEPTION(qbx::Error, q->FieldByName(QStringLiteral("EXTERNALAPPLIQID")));
            q->Next();
            QCOMPARE(q->FieldByName(QStringLiteral("NROID")).AsInteger(), sinUsuario);
            q->Next();
            QVERIFY(q->Eof());
        });

        // What pasting "SELECT * FROM DATDEC " before the text from WHERE gave after this search.
        const QString sentencia = busqueda.Sentencia();
        // Cutting at WHERE loses the join that stands before it, while the conditions still name
        // DATDECLIQ. The database rejects such a statement, which is why ConColumnas exchanges the
        // columns and keeps the rest.
        const QString pegada =
            QStringLiteral("SELECT * FROM DATDEC ") + sentencia.mid(sentencia.indexOf(QStringLiteral("WHERE")));
        QVERIFY_THROWS_EXCEPTION(qbx::Error, f.dat->EnLectura([&] {
            auto q = f.dat->CreateQuery(pegada);
            // Parameters are numbered from 1, the list of values from 0. Binding them all makes
            // sure the failure comes from the missing table and not from a parameter without a
            // value.
            for (qsizetype i = 0; i < busqueda.Valores().size(); ++i)
                q->ParamByName(QStringLiteral("P%1").arg(i + 1)).setAsString(QStringLiteral("0"));
            q->Open();
        }));
    }

    void valoresQueNoSonSql_data() {
        QTest::addColumn<bool>("contiene"); // LIKE when set, equality otherwise
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("hallados"); // REFEXTERNA of the rows found

        QTest::newRow("comilla, igual") << false << "O'BRIEN" << QStringList{"O'BRIEN"};
        // Pasted into the text, this would make the condition true for all rows. As a bound value
        // it is one odd reference that no row has.
        QTest::newRow("comilla que cierra el texto") << false << "X' OR '1'='1" << QStringList{};
        QTest::newRow("sentencia añadida") << false << "'; DELETE FROM DATDEC; --" << QStringList{};
        // Looks like the name the query gives its first parameter, and must still be compared as
        // text.
        QTest::newRow("parámetro en el valor") << false << ":P1" << QStringList{};
        QTest::newRow("comilla, contiene") << true << "'BRI" << QStringList{"O'BRIEN"};
        // As a wildcard the percent sign would also find "500 DESC", since that contains 50 too.
        // Contiene has to escape it.
        QTest::newRow("porciento como tal") << true << "50%" << QStringList{"50% DESC"};
        // As a wildcard the underscore would match the third character of both "50% DESC" and "500
        // DESC". Taken literally it is in neither.
        QTest::newRow("guion bajo como tal") << true << "50_" << QStringList{};
        QTest::newRow("barra") << true << "\\" << QStringList{};
        // Both rows come back in the order of REFEXTERNA, where the percent sign sorts before the
        // digit 0.
        QTest::newRow("contiene en dos") << true << " DESC" << QStringList{"50% DESC", "500 DESC"};
    }

    void valoresQueNoSonSql() {
        QFETCH(bool, contiene);
        QFETCH(QString, valor);
        QFETCH(QStringList, hallados);
        // A fresh database for each data row, so a statement that did get through could not affect
        // the next case.
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        for (const QString& ref : {QStringLiteral("O'BRIEN"), QStringLiteral("50% DESC"), QStringLiteral("500 DESC")})
            fija(f, QStringLiteral("DATDEC"), guarda(f), QStringLiteral("REFEXTERNA"), ref);

        // Builds the same query around a given value, so the text for the tested value can be
        // compared with the text for a harmless one.
        const auto consulta = [&](const QString& v) {
            ConsultaEstructurada c(QStringLiteral("DATDEC"), kColumnasLista);
            c.Donde(contiene ? Condicion::Contiene(QStringLiteral("REFEXTERNA"), v)
                             : Condicion::Igual(QStringLiteral("REFEXTERNA"), v))
                .Ordena(QStringLiteral("REFEXTERNA"));
            return c;
        };
        const ConsultaEstructurada c = consulta(valor);
        // The value changes nothing in the statement's text.
        QCOMPARE(c.Sentencia(), consulta(QStringLiteral("X")).Sentencia());
        QStringList refs;
        // Takes what follows the first colon, so a reference that contains a colon itself would
        // stay whole.
        for (const QString& fila : filas(*f.dat, c))
            refs << fila.section(QLatin1Char(':'), 1);
        QCOMPARE(refs, hallados);
        // Still three declarations: the DELETE inside one of the values was not run.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")).toInt(), 3);
    }

    void ordenYFechas() {
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        // The window runs from 10 March 09:00, included, to 13 March 09:00, excluded. Offsets 0
        // and 2 fall inside it, and offset -5, the 5th of March, falls before it.
        const QDateTime base(QDate(2024, 3, 10), QTime(9, 0));
        QList<int> ids;
        // Two on the same day to show the second key, one before the window.
        const QList<std::pair<int, QString>> datos = {{0, "B"}, {2, "C"}, {2, "A"}, {-5, "Z"}};
        for (const auto& [dias, ref] : datos) {
            const int id = guarda(f);
            // The variant holds a QDateTime, so fija binds it as a date and no text format is
            // involved.
            fija(f, QStringLiteral("DATDEC"), id, QStringLiteral("FMODIFICA"), base.addDays(dias));
            fija(f, QStringLiteral("DATDEC"), id, QStringLiteral("REFEXTERNA"), ref);
            ids << id;
        }
        ConsultaEstructurada c(QStringLiteral("DATDEC"), kColumnasLista);
        c.Donde(Condicion::Compara(QStringLiteral("FMODIFICA"), Operador::MayorOIgual, base))
            .Donde(Condicion::Compara(QStringLiteral("FMODIFICA"), Operador::Menor, base.addDays(3)))
            .Donde(Condicion::NoEsNula(QStringLiteral("FMODIFICA")))
            .Ordena(QStringLiteral("FMODIFICA"), true)
            .Ordena(QStringLiteral("REFEXTERNA"));
        // Newest day first: A and C share 12 March and are ordered by reference, then comes B of
        // 10 March. Insertion order was B, C, A, hence the indexes 2, 1, 0.
        const QStringList esperadas = {QStringLiteral("%1:A").arg(ids[2]), QStringLiteral("%1:C").arg(ids[1]),
                                       QStringLiteral("%1:B").arg(ids[0])};
        QCOMPARE(filas(*f.dat, c), esperadas);
        // Changing the columns must leave conditions and order as they were.
        QCOMPARE(filas(*f.dat, c.ConColumnas({QStringLiteral("*")})), esperadas);
    }

    void nombresQueNoSonIdentificadores_data() {
        QTest::addColumn<QString>("donde"); // where the name goes
        QTest::addColumn<QString>("nombre");

        QTest::newRow("condición con texto") << "condicion"
                                             << "REFEXTERNA = '' OR 1";
        QTest::newRow("condición vacía") << "condicion"
                                         << "";
        // The star is accepted in a column list, as in DATDEC.*, but a condition needs one column.
        QTest::newRow("condición con todas") << "condicion"
                                             << "DATDEC.*";
        // A name has at most two parts, table and column.
        QTest::newRow("tres partes") << "condicion"
                                     << "A.B.C";
        QTest::newRow("columna con espacio") << "columna"
                                             << "NOMUSRWIN X";
        QTest::newRow("columna con expresión") << "columna"
                                               << "(SELECT 1 FROM RDB$DATABASE)";
        QTest::newRow("tabla con punto y coma") << "tabla"
                                                << "DATDEC; DROP TABLE DATDEC";
        // Columns may be qualified, the main table may not.
        QTest::newRow("tabla calificada") << "tabla"
                                          << "DATDEC.X";
        QTest::newRow("unión con comilla") << "union"
                                           << "DATDECLIQ'";
        QTest::newRow("subconsulta con comilla") << "existe"
                                                 << "DATMANT'";
        // The common columns are given without a table, as in Une, because the same name has to
        // exist on both sides.
        QTest::newRow("subconsulta con columna común calificada") << "existe-comun"
                                                                  << "DATDEC.ANIOID";
        // The direction is the second argument of Ordena. In the name it would be SQL text and is
        // refused.
        QTest::newRow("orden con dirección") << "orden"
                                             << "FMODIFICA DESC";
        // SQL reads ORDER BY 1 as the first column of the result, so a name that begins with a
        // digit must not get through.
        QTest::newRow("empieza por cifra") << "orden"
                                           << "1";
    }

    void nombresQueNoSonIdentificadores() {
        QFETCH(QString, donde);
        QFETCH(QString, nombre);
        // Puts the name in the place the row asks for. No database is opened, so the exception has
        // to come from building the object and not from running a statement.
        const auto construye = [&] {
            if (donde == QLatin1String("tabla"))
                (void)ConsultaEstructurada(nombre, {QStringLiteral("ANIOID")});
            else if (donde == QLatin1String("columna"))
                (void)ConsultaEstructurada(QStringLiteral("DATDEC"), {QStringLiteral("ANIOID"), nombre});
            else if (donde == QLatin1String("union"))
                ConsultaEstructurada(QStringLiteral("DATDEC"), {QStringLiteral("ANIOID")})
                    .Une(nombre, {QStringLiteral("ANIOID")});
            else if (donde == QLatin1String("existe"))
                (void)Condicion::Existe(nombre, {QStringLiteral("ANIOID")}, {});
            else if (donde == QLatin1String("existe-comun"))
                (void)Condicion::Existe(QStringLiteral("DATDECLIQ"), {nombre}, {});
            else if (donde == QLatin1String("orden"))
                ConsultaEstructurada(QStringLiteral("DATDEC"), {QStringLiteral("ANIOID")}).Ordena(nombre);
            else
                (void)Condicion::Igual(nombre, 1);
        };
        QVERIFY_THROWS_EXCEPTION(qbx::Error, construye());
    }

    // Three modules use one file: the fixture's, the one that shares it and the client. The client
    // is declared last, so it is destroyed before the server it talks to.
    void atravesDelServidorCompartido() {
        PluvexDecFixture f;
        QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        const int mia = guarda(f);
        fija(f, QStringLiteral("DATDEC"), mia, QStringLiteral("REFEXTERNA"), QStringLiteral("O'BRIEN"));
        fija(f, QStringLiteral("DATDEC"), mia, QStringLiteral("NOMUSRWIN"), QStringLiteral("ANA"));
        fija(f, QStringLiteral("DATDEC"), guarda(f), QStringLiteral("NOMUSRWIN"), QStringLiteral("LUIS"));

        EntornoPrueba entornoServidor;
        entornoServidor.modifica([&](TPluvexDatAjustes& a) {
            a = ajustesLocales(f.ruta);
            a.DoRemoteServer = true;
        });
        // Its own settings turn sharing on for this module alone; the fixture's module is left as
        // it was.
        TdmPluvexDat servidor(entornoServidor, 0);
        servidor.AbrirBaseDatos();
        // The pointer is tested before Activo, and both before the client's address is built from
        // the server's port.
        QVERIFY(servidor.ServidorRemoto() && servidor.ServidorRemoto()->Activo());
        EntornoPrueba entornoCliente;
        entornoCliente.modifica([&](TPluvexDatAjustes& a) {
            a = ajustesLocales(f.ruta);
            // The port is asked of the running server, so the test does not depend on a fixed
            // number being free.
            a.RemoteDBUri =
                QStringLiteral("http://127.0.0.1:%1/QORVA/QBX/remotedb/").arg(servidor.ServidorRemoto()->Puerto());
        });
        TdmPluvexDat cliente(entornoCliente);
        cliente.AbrirBaseDatos();
        QCOMPARE(cliente.LastError(), QString());

        const ConsultaEstructurada busqueda = porLiquidacion(QStringLiteral("LIQ-777"), QStringLiteral("ANA"));
        // The quote in the reference survives the trip, and LUIS's declaration is left out:
        // conditions and bound values work through the server as they do locally.
        QCOMPARE(filas(cliente, busqueda), QStringList{QStringLiteral("%1:O'BRIEN").arg(mia)});
        const int columnas = cliente.EnLectura([&] {
            auto q = busqueda.ConColumnas({QStringLiteral("DATDEC.*")}).CreaQuery(cliente);
            q->Open();
            return q->FieldCount();
        });
        // The client's column count over the network is compared with the catalog read by the
        // fixture's local module, so DATDEC.* must expand to the same columns both ways.
        QCOMPARE(columnas, columnasDeDatDec(f));
    }
};

QTEST_MAIN(TestConsultaEstructurada)
#include "test_localdb_consultaestructurada.moc"
