// The rules of the title, line and container editors that need no widget: the duplicate pass and
// the container search over numbers, the close protocol, the captions and image sizes, the courier
// categories, and the amount and quantity rules of lines and titles.

#include "qbx_rec_comun.h"
#include "qbx_reglastitulo.h"

#include <QtTest/QtTest>

using namespace qbx::titulo;

// Each case hands plain values to one rule function and compares what comes back, so nothing here
// needs a form, a store or an event loop. A slot ending in _data fills a table and Qt Test runs
// the slot of the same name once per row. The columns are matched by string and type at run time,
// so a renamed column must be changed in both slots.
class TestReglasTitulo : public QObject {
    Q_OBJECT
private slots:
    // Every row whose number an earlier row holds is selected; each equal pair counts once.
    void duplicados_data() {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QList<int>>("filas");
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<int>("enfoca");
        QTest::newRow("ninguno") << QStringList{"A", "B", "C"} << QList<int>{} << qint64(0) << -1;
        QTest::newRow("un par") << QStringList{"A", "B", "A"} << QList<int>{2} << qint64(1) << 2;
        // Rows 0, 1 and 2 hold the same number, which makes the pairs (0,1), (0,2) and (1,2). That
        // is three pairs but two selected rows, and the focus goes to row 1, the later row of the
        // first pair.
        QTest::newRow("tres iguales, tres pares") << QStringList{"A", "A", "A"} << QList<int>{1, 2} << qint64(3) << 1;
        // The first pair in row order is (0, 3), although (1, 2) is met first in a single pass.
        QTest::newRow("el primer par manda") << QStringList{"X", "Y", "Y", "X"} << QList<int>{2, 3} << qint64(2) << 3;
        QTest::newRow("sin distinguir mayusculas no") << QStringList{"abc", "ABC"} << QList<int>{} << qint64(0) << -1;
        QTest::newRow("vacios iguales") << QStringList{"", "B", ""} << QList<int>{2} << qint64(1) << 2;
        // Pairs grow as n(n-1)/2, so four equal numbers give 4*3/2 = 6 while just three rows are
        // selected.
        QTest::newRow("cuatro iguales, seis pares")
            << QStringList{"Z", "Z", "Z", "Z"} << QList<int>{1, 2, 3} << qint64(6) << 1;
    }
    void duplicados() {
        QFETCH(QStringList, numeros);
        const TDuplicados r = BuscaDuplicados(numeros);
        QTEST(r.Filas, "filas");
        QTEST(r.Cantidad, "cantidad");
        QTEST(r.Enfoca, "enfoca");
    }
    void mensajeDuplicados() {
        QCOMPARE(MensajeDuplicados(0), QStringLiteral("No se encontrarón contenedores duplicados"));
        QCOMPARE(MensajeDuplicados(3), QStringLiteral("3 contenedor(es) duplicado(s)"));
    }

    // A run of searches, each with its text ("" after a cancelled dialog), and the rows found.
    void busqueda_data() {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QList<int>>("halladas");
        const QStringList n{"MSCU1", "TGHU2", "MSCU3", "OOLU4"};
        QTest::newRow("avanza y vuelve al principio")
            << n << QStringList{"MSCU", "MSCU", "MSCU"} << QList<int>{0, 2, 0};
        // U4 is found inside OOLU4 on row 3, so the search matches in the middle of a number as
        // well as at its start.
        QTest::newRow("texto nuevo empieza de nuevo")
            << n << QStringList{"MSCU", "MSCU", "U4", "MSCU"} << QList<int>{0, 2, 3, 0};
        // After a match on the first row the search does not wrap back to it.
        QTest::newRow("solo la primera fila")
            << QStringList{"ABC", "XYZ"} << QStringList{"AB", "AB"} << QList<int>{0, -1};
        // The lone match sits on row 1, and repeating the search comes round to it again. The row
        // above expects -1 for a lone match on row 0.
        QTest::newRow("unica coincidencia no primera")
            << QStringList{"XYZ", "ABC"} << QStringList{"AB", "AB"} << QList<int>{1, 1};
        QTest::newRow("distingue mayusculas") << n << QStringList{"mscu"} << QList<int>{-1};
        QTest::newRow("sin texto nada") << n << QStringList{""} << QList<int>{-1};
    }
    void busqueda() {
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, textos);
        QFETCH(QList<int>, halladas);
        // One searcher serves the whole run because it carries the last text and row between
        // calls. A new one per text would answer 0 for each repeated MSCU.
        TBusquedaContenedor b;
        QList<int> r;
        for (const QString& t : textos)
            r << b.Busca(numeros, t);
        QCOMPARE(r, halladas);
    }
    void busquedaOlvidada() {
        TBusquedaContenedor b;
        const QStringList n{"AA", "AB"};
        QCOMPARE(b.Busca(n, QStringLiteral("A")), 0);
        b.Olvida();
        // "Buscar siguiente" after a cancelled dialog searches for nothing
        QCOMPARE(b.Busca(n, b.Texto()), -1);
        // A search that still remembered row 0 would give 1 here, since AB contains the letter
        // too.
        QCOMPARE(b.Busca(n, QStringLiteral("A")), 0);
    }

    void cierre_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("modificado");
        QTest::addColumn<bool>("guardar");
        QTest::addColumn<bool>("verifica");
        QTest::addColumn<int>("cierre");
        // The decisions travel through the table as int, and cierre() casts the result of
        // DecideCierre the same way before comparing.
        const int cancela = int(TCierre::Cancela), acepta = int(TCierre::Acepta), verifica = int(TCierre::Verifica),
                  pregunta = int(TCierre::Pregunta);
        QTest::newRow("consulta guardando") << 3 << true << true << true << cancela;
        QTest::newRow("sin cambios") << 2 << false << true << false << cancela;
        // The two saving rows differ in type and in verifica. Without that flag the close is
        // accepted at once; with it the answer is that the check has to run first.
        QTest::newRow("guardar sin motivo") << 2 << true << true << false << acepta;
        QTest::newRow("guardar solicitud") << 6 << true << true << true << verifica;
        QTest::newRow("ventana con cambios") << 1 << true << false << false << pregunta;
    }
    void cierre() {
        QFETCH(int, tipo);
        QFETCH(bool, modificado);
        QFETCH(bool, guardar);
        QFETCH(bool, verifica);
        QTEST(int(DecideCierre(tipo, modificado, guardar, verifica)), "cierre");
    }

    void captions() {
        QCOMPARE(CaptionLista(QStringLiteral("Líneas"), 0), QStringLiteral("Líneas"));
        QCOMPARE(CaptionLista(QStringLiteral("Contenedores"), 12), QStringLiteral("Contenedores(12)"));
    }

    void imagenes_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("tamano");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin imagen") << 0 << 0 << 0 << "";
        QTest::newRow("2048 bytes") << 2048 << 0 << 1 << "2K(1)";
        // The size is a whole division by 1024, so 1000 bytes show as 0K, yet the image count is
        // still printed.
        QTest::newRow("1000 bytes") << 1000 << 0 << 1 << "0K(1)";
        // With no bytes loaded the stored size is used: 12 * 1024 + 5 = 12293, which divides down
        // to 12K.
        QTest::newRow("leido sin bytes") << 0 << 12 * 1024 + 5 << 3 << "12K(3)";
    }
    void imagenes() {
        QFETCH(int, bytes);
        QFETCH(int, tamano);
        QFETCH(int, cantidad);
        TDocumento d;
        d.Imagen = QByteArray(bytes, 'x');
        d.TamanoImagen = tamano;
        d.CantImagenes = cantidad;
        QTEST(TextoImagenes(d), "texto");
    }

    void categorias() {
        QCOMPARE(DescCategoria(0), QStringLiteral("NO DEFINIDO"));
        QCOMPARE(DescCategoriaCodigo(QStringLiteral("B")), QStringLiteral("ENVIOS SUJETOS AL PAGO DE TRIBUTOS"));
        QCOMPARE(DescCategoriaCodigo(QStringLiteral("Z")), QStringLiteral("NO DEFINIDO"));
        QCOMPARE(CodigoCategoria(3), QStringLiteral("C"));
        QCOMPARE(CodigoCategoria(0), QString());
        // Letters count from row 1, and row 0 pairs with the empty code in both directions, as
        // CodigoCategoria(0) above shows.
        QCOMPARE(FilaCategoria(QStringLiteral("A")), 1);
        QCOMPARE(FilaCategoria(QString()), 0);
        QCOMPARE(IndicadorMostrado(QStringLiteral("X")), QString());
        QCOMPARE(int(ListaPrefijo(QStringLiteral("Z"))), int(TListaPrefijo::Ninguna));
    }

    void total() {
        // 1000.1 + 0.2 + 1234567.35 = 1235567.65, printed with two decimals and a comma between
        // thousands.
        QCOMPARE(TextoTotal(1000.1, 0.2, 1234567.35, 0), QStringLiteral("1,235,567.65"));
        QCOMPARE(TextoTotal(0, 0, 0, 0), QStringLiteral("0.00"));
    }

    void montosLinea() {
        using namespace qbx::lineaman;
        QCOMPARE(Cantidad(12.9), 12);
        // The fraction is cut off towards zero; rounding down would give -4.
        QCOMPARE(Cantidad(-3.7), -3);
        QCOMPARE(PesoBruto(true, 0), std::optional<TDouble>(TDouble{0}));
        // The flag decides whether a weight exists: true keeps even 0 as a value, false drops even
        // 5. Volume takes no flag, so there 0 itself means no value.
        QCOMPARE(PesoBruto(false, 5), std::nullopt);
        QCOMPARE(Volumen(0), std::nullopt);
        QCOMPARE(Volumen(0.5), std::optional<TDouble>(TDouble{0.5}));
        QVERIFY(BloqueaParcial(QStringLiteral("N"), true));
        QVERIFY(!BloqueaParcial(QStringLiteral("S"), true));
        QVERIFY(!BloqueaParcial(QString(), true));
    }

    void numeroContenedor_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        // The last character is the ISO 6346 check digit. The weighted sum of the first ten
        // characters is 6185, and 6185 mod 11 = 3, so a final 3 is right and the 4 of the next row
        // is wrong.
        QTest::newRow("digito correcto") << "CSQU3054383" << true;
        QTest::newRow("digito cambiado") << "CSQU3054384" << false;
        QTest::newRow("con blanco al final") << "CSQU3054383 " << true;
        QTest::newRow("corto") << "CSQU305438" << false;
        QTest::newRow("vacio") << "" << false;
        QTest::newRow("letras en los digitos") << "CSQU30A4383" << false;
    }
    void numeroContenedor() {
        QFETCH(QString, numero);
        QTEST(qbx::contenedorman::NumeroValido(numero), "valido");
    }
};

QTEST_GUILESS_MAIN(TestReglasTitulo)
#include "test_reglastitulo.moc"
