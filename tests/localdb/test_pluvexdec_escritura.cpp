// Writing a declaration version and reading it back, on a real embedded database.
#include "pluvexdec_fixture.h"

#include "qbx_datetime.h"
#include "qbx_error.h"
#include "qbx_imagenes_stream.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// Makes a container with the given number of images through the stream writer. Each image is 30
// bytes of one letter, so imagenes(3) holds 30 A, 30 B and 30 C and no two images are alike.
QByteArray imagenes(int cantidad) {
    QList<QByteArray> lista;
    for (int i = 0; i < cantidad; ++i)
        lista << QByteArray(30, char('A' + i));
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(b, lista);
    return b.data();
}

// Counts only the messages titled exactly "ERROR", adding each comparison as 0 or 1. The count
// runs over all that the script has gathered, so it grows through a test until the script is
// cleared.
int errores(const qbx::MessageScript& script) {
    int n = 0;
    for (const auto& m : script.shown())
        n += m.titulo == QLatin1String("ERROR");
    return n;
}

// The first place where two JSON texts part, with some text around it.
QString diferencia(const QString& a, const QString& b) {
    // Stops at the first unequal character, or at the end of the shorter text when one is the
    // beginning of the other.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    // Only when both texts end together are they equal. An empty result is therefore what the
    // tests compare with QString().
    if (i == a.size() && i == b.size())
        return {};
    // The window starts 60 characters before the difference, but never before the start: a
    // difference at 100 shows 40 to 199, one at 20 shows from 0. Both texts go in one arg call, so
    // a percent sign followed by a digit inside the first JSON is not taken for a place marker.
    return QStringLiteral("leída: ...%1...\nesperada: ...%2...")
        .arg(a.mid(qMax<qsizetype>(0, i - 60), 160), b.mid(qMax<qsizetype>(0, i - 60), 160));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test, and each row, builds its own PluvexDecFixture, so tests can
// count rows in whole tables and alter or drop columns without harming the next one.
class TestPluvexDecEscritura : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before any other slot and so before the first fixture is built.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Key "0", 0, 0 asks for a new declaration: the save picks the year and number itself and
    // returns the row it wrote.
    void guardaYLeeDeclaracionCompleta() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta();
        dec.Estatus = 4;
        // The copy is taken before saving because GuaradaDeclaracion may change the declaration it
        // receives; the expected value has to come from what was handed in.
        const TDatDec original = dec;
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        QVERIFY(fila);
        const int anio = QDate::currentDate().year();
        QCOMPARE(fila->AnioId, anio);
        QCOMPARE(fila->NroId, 1);
        QCOMPARE(fila->Estatus, 4);
        // A creation date already set in the declaration is kept, not replaced by the time of
        // saving.
        QCOMPARE(fila->FechaAlta, original.FechaAlta);

        const auto leida = f.dec->LeeDeclaracion(anio, 1, true, QStringLiteral("0"), false);
        QVERIFY(leida);
        const TDatDec esperada = comoLeida(original, anio, 1);
        // The texts are compared before the objects so that a failure prints the place where they
        // part; the plain equality below could only say that they differ.
        QCOMPARE(diferencia(leida->ToJSON(), esperada.ToJSON()), QString());
        QVERIFY(*leida == esperada);
        QCOMPARE(leida->Documentos.at(0).CantImagenes, 3);
        // A declaration saved under solicitud "0" is of type D; copiaConClaveDada shows that one
        // saved under "-2" is of type S.
        QCOMPARE(f.consulta(QStringLiteral("SELECT TIPODEC FROM DATDEC")), QStringLiteral("D"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE FALTA = FMODIFICA")),
                 QStringLiteral("1"));
        QCOMPARE(errores(script), 0);

        // The next new declaration takes the next number.
        TDatDec otra = datDecCompleta(1);
        QCOMPARE(f.dec->GuardaDeclaracion(otra, QStringLiteral("0"), 0, 0)->NroId, 2);
    }

    // A view that lists a long declaration's first items reads only those: each whole, with its
    // documents, data, advantages and liquidation, and every row of the header; none of the rest.
    void lecturaVistaPrimerosItems_data() {
        // The columns are the item numbers to store, the limit passed to the view, and how many
        // items must come back.
        QTest::addColumn<QList<int>>("numeros");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("leidos");
        QTest::newRow("más ítems que el máximo") << QList<int>{1, 2, 3, 4, 5} << 3 << 3;
        QTest::newRow("tantos como el máximo") << QList<int>{1, 2, 3} << 3 << 3;
        QTest::newRow("menos que el máximo") << QList<int>{1, 2} << 51 << 2;
        // The limit counts items and is not compared with their numbers: a limit of 2 must give
        // items 10 and 20, while a filter on numbers up to 2 would give none.
        QTest::newRow("números con huecos") << QList<int>{10, 20, 30, 40} << 2 << 2;
        // A limit of 0 means no items at all. It must not be taken as "no limit", which is what
        // leaving the argument out means.
        QTest::newRow("ninguno pedido") << QList<int>{1, 2} << 0 << 0;
        QTest::newRow("sin ítems") << QList<int>{} << 3 << 0;
    }
    void lecturaVistaPrimerosItems() {
        QFETCH(QList<int>, numeros);
        QFETCH(int, maximo);
        QFETCH(int, leidos);
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta(int(numeros.size()));
        for (qsizetype i = 0; i < numeros.size(); ++i)
            dec.Items[i].nroItem = numeros[i];
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        QVERIFY(fila);

        // Without the last argument the view reads every item, which gives the reference for the
        // limited read.
        const auto toda = f.dec->LeeDeclaracionVista(fila->AnioId, fila->NroId, QStringLiteral("0"));
        const auto vista = f.dec->LeeDeclaracionVista(fila->AnioId, fila->NroId, QStringLiteral("0"), maximo);
        QVERIFY(toda && vista);
        QCOMPARE(toda->Items.size(), numeros.size());
        // Makes sure that the header really has rows to compare; with empty lists the equality
        // below would say nothing about them.
        QVERIFY(!toda->Documentos.isEmpty() && !toda->InfoComp.isEmpty() && toda->Liquidacion);
        TDatDec esperada = *toda;
        // The expected value is the whole view with only its item list cut, so any header row lost
        // by the limited read shows up as a difference.
        esperada.SetItems(toda->Items.mid(0, leidos));
        QCOMPARE(diferencia(vista->ToJSON(), esperada.ToJSON()), QString());
        QVERIFY(*vista == esperada);
        // A read that opens a transaction must also close it, or the next caller would find itself
        // inside one.
        QVERIFY(!f.dat->InTransaction());
        QCOMPARE(errores(script), 0);
    }

    // The view's read gives what the full read gives, but each document's image as its stored size:
    // the bytes stay in the database, header and items alike.
    void lecturaVistaSinImagenes() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta(2);
        // A large image, 204803 bytes, on the second item, so that the stored size is checked on
        // an item's document as well as on the header's.
        dec.Items[1].Documentos[0].Imagen = QByteArray(200 * 1024 + 3, 'x');
        dec.Items[1].Documentos[0].Registrada = 1;
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        QVERIFY(fila);

        const auto completa = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
        const auto vista = f.dec->LeeDeclaracionVista(fila->AnioId, fila->NroId, QStringLiteral("0"));
        QVERIFY(completa && vista);
        QVERIFY(!f.dat->InTransaction());

        // The pointers reach into esperada and vista, so changes made through conBytes alter
        // esperada itself. They hold only while none of those lists is resized or reassigned.
        QList<TDocumento*> conBytes;
        QList<const TDocumento*> sinBytes;
        // Works on a copy because the images are cleared below, while completa is still needed for
        // the Poliza check.
        TDatDec esperada = *completa;
        for (TDocumento& d : esperada.Documentos)
            conBytes << &d;
        // Header documents go first and then each item's, in the same order for both lists, so
        // that one index means the same document in each.
        for (TItemDec& it : esperada.Items)
            for (TDocumento& d : it.Documentos)
                conBytes << &d;
        for (const TDocumento& d : vista->Documentos)
            sinBytes << &d;
        for (const TItemDec& it : vista->Items)
            for (const TDocumento& d : it.Documentos)
                sinBytes << &d;
        // Must pass before the loop, which uses the index of one list to read the other.
        QCOMPARE(sinBytes.size(), conBytes.size());
        QList<qint64> tamanos;
        for (qsizetype i = 0; i < conBytes.size(); ++i) {
            QVERIFY(sinBytes[i]->Imagen.isEmpty());
            QCOMPARE(sinBytes[i]->TamanoImagen, qint64(conBytes[i]->Imagen.size()));
            tamanos << sinBytes[i]->TamanoImagen;
            // The count of images needs the bytes; everything else is the full read's.
            conBytes[i]->Imagen.clear();
            conBytes[i]->CantImagenes = 0;
        }
        // Two header documents, then two for each of the two items. The fifth is the large image
        // of the second item, and a document without an image reports 0.
        QCOMPARE(tamanos, (QList<qint64>{dec.Documentos[0].Imagen.size(), 0, 0, 0, 200 * 1024 + 3, 0}));
        QCOMPARE(diferencia(vista->ToJSON(), esperada.ToJSON()), QString());
        QVERIFY(*vista == esperada);
        // The size is carried in the object but stays out of its JSON, so the text of a view has
        // the same fields as that of a full read.
        QVERIFY(!vista->ToJSON().contains(QLatin1String("TamanoImagen")));
        QVERIFY(!vista->Poliza.isEmpty() && vista->Poliza == completa->Poliza);

        // The solicitud is part of the key: the same year and number under "-2" is another
        // declaration. Not finding it gives an empty result, not an error message.
        QVERIFY(!f.dec->LeeDeclaracionVista(fila->AnioId, fila->NroId, QStringLiteral("-2")));
        QCOMPARE(errores(script), 0);
    }

    // The last argument of LeeDeclaracion, when true, limits the read to the header's own fields.
    void cabeceraSolaYVersionAusente() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta();
        dec.IdRegistro = QStringLiteral("REG-001");
        dec.Canal = QStringLiteral("V");
        dec.Aforador = QStringLiteral("Inspector");
        dec.FechaRegistro = qbx::fromQDateTime(QDateTime(QDate(2024, 4, 2), QTime(10, 0)));
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        const auto cabecera = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), true);
        QVERIFY(cabecera);
        QCOMPARE(cabecera->IdRegistro, QStringLiteral("REG-001"));
        // This test never sets LIQ-777, so it comes from datDecCompleta. The liquidation's
        // identifier arrives with the header even though the liquidation itself is not read, as
        // checked below.
        QCOMPARE(cabecera->IdLiquidacion, QStringLiteral("LIQ-777"));
        QCOMPARE(cabecera->Canal, QStringLiteral("V"));
        QCOMPARE(cabecera->Aforador, QStringLiteral("Inspector"));
        QCOMPARE(cabecera->FechaRegistro, dec.FechaRegistro);
        // Lists are empty and optional parts unset because they were not read, not because the
        // declaration lacks them. Such an object does not stand for the full declaration.
        QVERIFY(cabecera->Items.isEmpty() && !cabecera->Bultos && cabecera->Documentos.isEmpty());
        QVERIFY(cabecera->InfoComp.isEmpty() && cabecera->MediosTransporte.isEmpty());
        QVERIFY(!cabecera->Liquidacion && cabecera->PagoDec.isEmpty() && cabecera->Poliza.isEmpty());

        // A wrong solicitud and an unused number are both ordinary misses: an empty result and no
        // error message.
        QVERIFY(!f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("-2"), false));
        QVERIFY(!f.dec->LeeDeclaracion(fila->AnioId, 999, true, QStringLiteral("0"), false));
        QCOMPARE(errores(script), 0);
    }

    void copiaConClaveDada() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        dec.Estatus = 1;
        // With the year and number given, the copy is written under that key and no row is
        // returned. An empty result here does not mean failure, so the test looks in the tables.
        QVERIFY(!f.dec->GuardaDeclaracion(dec, QStringLiteral("-2"), 2024, 15));
        // Status 1 was handed in but 0 is stored, followed by type S.
        QCOMPARE(f.consulta(QStringLiteral("SELECT ESTATUS || TIPODEC FROM DATDEC WHERE IDSOLICITUD = '-2'")),
                 QStringLiteral("0S"));
        QCOMPARE(f.cuenta(QStringLiteral("DATDECL"), 2024, 15, QStringLiteral("-2")), 2);
        // Item liquidations are written, the declaration's totals are not.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECLIQ WHERE NROLINEA = 0")), QStringLiteral("0"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECLIQ WHERE NROLINEA > 0")), QStringLiteral("2"));
        // The generator was not drawn.
        QCOMPARE(f.consulta(QStringLiteral("SELECT GEN_ID(GEN_NROIDDEC, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
    }

    void copiaDeDeclaracionRegistradaSinRegistro() {
        PluvexDecFixture f;
        TDatDec primera = datDecCompleta(1);
        primera.IdRegistro = QStringLiteral("2024-REG-9");
        primera.Estatus = 1;
        f.dec->GuardaDeclaracion(primera, QStringLiteral("0"), 0, 0);

        // The copy still carries the registration number and status 1 of the saved declaration,
        // and gets registration data of its own on top, all of which must be gone after saving.
        TDatDec copia = primera;
        copia.Canal = QStringLiteral("R");
        copia.Aforador = QStringLiteral("Inspector");
        copia.FechaRegistro = 45000;
        const auto fila = f.dec->GuardaDeclaracion(copia, QStringLiteral("0"), 0, 0);
        QVERIFY(fila);
        QCOMPARE(fila->Estatus, 0);
        // The save clears these fields in the caller's object, not just in the stored row.
        QVERIFY(copia.IdRegistro.isEmpty() && copia.Canal.isEmpty() && copia.Aforador.isEmpty());
        // The caller's object is left with date 0 while the row gets a real one. Code that needs
        // the new creation date must take it from the returned row, as the check on leida does.
        QCOMPARE(copia.FechaAlta, 0.0);
        QVERIFY(copia.Liquidacion->externalAppLiqId.isEmpty());
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false);
        QVERIFY(leida->IdRegistro.isEmpty() && leida->IdLiquidacion.isEmpty());
        QCOMPARE(leida->FechaRegistro, 0.0);
        QCOMPARE(leida->FechaAlta, fila->FechaAlta);
        // The new declaration gets its own, later creation date rather than inheriting the one it
        // was copied from.
        QVERIFY(leida->FechaAlta > primera.FechaAlta);
    }

    void importesAusentesYCero_data() {
        QTest::addColumn<QString>("almacenado");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<double>("valor");
        // On reading, any negative amount means absent, not just -1. Zero is a real amount, and
        // NULL is read as a present zero.
        QTest::newRow("menos uno: ausente") << "-1" << false << 0.0;
        QTest::newRow("negativo: ausente") << "-0.5" << false << 0.0;
        QTest::newRow("cero: presente") << "0" << true << 0.0;
        QTest::newRow("NULL: cero presente") << "NULL" << true << 0.0;
        QTest::newRow("valor") << "12.5" << true << 12.5;
    }
    void importesAusentesYCero() {
        QFETCH(QString, almacenado);
        QFETCH(bool, presente);
        QFETCH(double, valor);
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        // The text is pasted into the SQL, so the NULL row stores a real SQL null. Writing
        // straight to the table tests the reader with values the writer might not produce.
        f.ejecuta(QStringLiteral("UPDATE DATDECL SET PESONETO = %1, IMPORTEFOBEXT = %1").arg(almacenado));
        const auto items = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, QStringLiteral("0"), false)->Items;
        QCOMPARE(items.at(0).pesoNeto.has_value(), presente);
        QCOMPARE(items.at(0).importeFOBExt.has_value(), presente);
        // The value can be looked at only when there is one; reading through an empty optional is
        // undefined.
        if (presente)
            QCOMPARE(items.at(0).pesoNeto->Valor, valor);
    }

    // The writing side of the rule tested above: an amount that is not set is stored as -1, which
    // the reader turns back into absent.
    void importeAusenteSeGuardaComoMenosUno() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        dec.Items[0].pesoNeto.reset();
        dec.Items[0].importeFleteExt.reset();
        f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        QCOMPARE(f.consulta(QStringLiteral("SELECT PESONETO FROM DATDECL")).toDouble(), -1.0);
        QCOMPARE(f.consulta(QStringLiteral("SELECT IMPORTEFLETEEXT FROM DATDECL")).toDouble(), -1.0);
    }

    void precioUnitarioDerivado_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("precio"); // -1: absent
        // The stored price is 0, so it is worked out: (100 + 10 + 5) / 3 = 38.333333. The
        // comparison is far finer than the sixth decimal, so the result must be rounded to six
        // places.
        QTest::newRow("cantidad 3") << "3" << 38.333333;
        // With no quantity, or a quantity of 0, there is nothing to divide by and the price is
        // absent rather than 0.
        QTest::newRow("cantidad 0") << "0" << -1.0;
        QTest::newRow("cantidad ausente") << "-1" << -1.0;
    }
    void precioUnitarioDerivado() {
        QFETCH(QString, cantidad);
        QFETCH(double, precio);
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        // IMPORTEOGASTOS is -1, meaning absent, and must add nothing. Summed as a number it would
        // give 114 / 3 = 38.
        f.ejecuta(QStringLiteral("UPDATE DATDECL SET PRECIOUNITARIO = 0, IMPORTEFOB = 100, IMPORTEFLETE = 10, "
                                 "IMPORTESEGURO = 5, IMPORTEOGASTOS = -1, CANTCOMERCIAL = %1")
                      .arg(cantidad));
        const auto item = f.dec->LeeItems(fila->AnioId, fila->NroId, QStringLiteral("0"), false).at(0);
        QCOMPARE(item.precioUnitario.has_value(), precio >= 0);
        if (precio >= 0)
            QCOMPARE(item.precioUnitario->Valor, precio);
    }

    void bultosSegunSusTextos_data() {
        QTest::addColumn<QString>("manifiesto");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("conLineas");
        QTest::addColumn<bool>("hayBultos");
        // Bultos come back when there are lines or when a text has something other than blanks.
        // Three spaces count as empty.
        QTest::newRow("todo en blanco") << ""
                                        << "   " << false << false;
        QTest::newRow("blancos en el manifiesto") << "   "
                                                  << "" << false << false;
        QTest::newRow("solo lineas") << ""
                                     << "" << true << true;
        QTest::newRow("manifiesto") << "MAN-1 "
                                    << "" << false << true;
    }
    void bultosSegunSusTextos() {
        QFETCH(QString, manifiesto);
        QFETCH(QString, titulo);
        QFETCH(bool, conLineas);
        QFETCH(bool, hayBultos);
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        dec.Bultos->manifiesto = manifiesto;
        dec.Bultos->tituloTransporte = titulo;
        // Set in every row, including those that expect no bultos: this field alone does not make
        // them present.
        dec.Bultos->cancelaGlobal = QStringLiteral("S   ");
        if (!conLineas)
            dec.Bultos->Lineas.clear();
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, QStringLiteral("0"), false);
        QCOMPARE(leida->Bultos.has_value(), hayBultos);
        if (hayBultos) {
            // The manifest keeps its trailing space, "MAN-1 ", while cancelaGlobal comes back
            // trimmed from "S   " to "S".
            QCOMPARE(leida->Bultos->manifiesto, manifiesto);
            QCOMPARE(leida->Bultos->cancelaGlobal, QStringLiteral("S"));
        }
    }

    void sinBultosGuardaTextosVacios() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        dec.Bultos.reset();
        f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        // In SQL, joining with NULL gives NULL, so getting "[]" proves that all three columns hold
        // empty texts and none is null.
        QCOMPARE(f.consulta(QStringLiteral("SELECT '[' || MANIFIESTO || TITULOTRANSPORTE || CANCELAGLOBAL || ']' "
                                           "FROM DATDEC")),
                 QStringLiteral("[]"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECB")), QStringLiteral("0"));
    }

    void imagenesDeUnDocumento_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cantidad");
        QTest::newRow("pdf") << QByteArray("%PDF-1.4 un archivo cualquiera") << 0;
        QTest::newRow("contenedor de tres") << imagenes(3) << 3;
        QByteArray danado = imagenes(3);
        // XOR with a nonzero value always changes the byte, so the container is surely damaged,
        // whatever its last byte was.
        danado[danado.size() - 1] = char(danado.at(danado.size() - 1) ^ 0x5a);
        QTest::newRow("contenedor dañado") << danado << 0;
    }
    void imagenesDeUnDocumento() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cantidad);
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        dec.Documentos[0].Imagen = bytes;
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        const auto docs = f.dec->LeeDocumentos(fila->AnioId, fila->NroId, QStringLiteral("0"), 0);
        // The bytes come back exactly as given even when they are not a readable container; only
        // the count falls to 0.
        QCOMPARE(docs.at(0).Imagen, bytes);
        QCOMPARE(docs.at(0).CantImagenes, cantidad);
        QVERIFY(docs.at(1).Imagen.isEmpty());
        // The header's second document has no bytes, and is stored as NULL rather than as an empty
        // image.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECD WHERE IMAGEN IS NULL AND NROLINEA = 0")),
                 QStringLiteral("1"));
    }

    void imagenDeUnDocumentoGuardado() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1, 3);
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        TDocumento nuevo;
        nuevo.AnioId = fila->AnioId;
        nuevo.NroId = fila->NroId;
        nuevo.NroLinea = 1;
        nuevo.IdSolicitud = QStringLiteral("0");
        nuevo.codDocumento = QStringLiteral("999");
        nuevo.referencia = QStringLiteral("ESCANEO");
        nuevo.Imagen = imagenes(2);
        // The document has no DocId yet, so a row is added and its number is written back into
        // nuevo. Item 1 already has three documents, hence 4.
        f.dec->ActualizaImagenDocumento(nuevo);
        QCOMPARE(nuevo.DocId, 4);
        const auto leido = f.dec->LeeDocumento(nuevo);
        QVERIFY(leido);
        QCOMPARE(leido->Imagen, nuevo.Imagen);
        // presencia was never set on nuevo; the row is stored with a dash in its place.
        QCOMPARE(leido->presencia, QStringLiteral("-"));

        // Rows deleted before leave a gap: the new one does not take a number in use.
        f.ejecuta(QStringLiteral("DELETE FROM DATDECD WHERE NROLINEA = 1 AND DOCID = 2"));
        TDocumento otro = nuevo;
        // A DocId of 0 asks for a new row; keeping the 4 copied from nuevo would address the
        // existing one.
        otro.DocId = 0;
        f.dec->ActualizaImagenDocumento(otro);
        // The item now has documents 1, 3 and 4. Row count plus one would be 4, which is taken;
        // one past the highest gives 5.
        QCOMPARE(otro.DocId, 5);

        // No bytes clear the stored image.
        nuevo.Imagen.clear();
        f.dec->ActualizaImagenDocumento(nuevo);
        QVERIFY(f.dec->LeeDocumento(nuevo)->Imagen.isEmpty());
        // A document with no key set matches no row and gives an empty result.
        TDocumento sinClave;
        QVERIFY(!f.dec->LeeDocumento(sinClave));
    }

    void numeraHijosPorPosicion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        // Both documents claim number 40, which would clash if it were stored. The save ignores
        // the numbers it is given and counts from 1 in list order.
        dec.Documentos[0].DocId = 40;
        dec.Documentos[1].DocId = 40;
        dec.InfoComp[0].InfId = 9;
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        QCOMPARE(f.consulta(QStringLiteral("SELECT LIST(DOCID) FROM (SELECT DOCID FROM DATDECD WHERE NROLINEA = 0 "
                                           "ORDER BY DOCID)")),
                 QStringLiteral("1,2"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT LIST(INFID) FROM (SELECT INFID FROM DATDECI WHERE NROLINEA = 1 "
                                           "ORDER BY INFID)")),
                 QStringLiteral("1,2"));
        Q_UNUSED(fila);
    }

    void transportistaConRtn_data() {
        QTest::addColumn<QString>("transportista");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("14 caracteres") << "08019000000001"
                                       << "Transportes Unidos";
        // The name is looked up only for a 14-character carrier; a 13-character one keeps its code
        // and gets an empty name.
        QTest::newRow("13 caracteres") << "0801900000000"
                                       << "";
    }
    void transportistaConRtn() {
        QFETCH(QString, transportista);
        QFETCH(QString, nombre);
        PluvexDecFixture f;
        f.ejecuta(QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('08019000000001', "
                                 "'Transportes Unidos')"));
        // This row matches the 13-character carrier exactly. Without it the name would be empty
        // simply for lack of a match, and the test would prove nothing about length.
        f.ejecuta(QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE) VALUES ('0801900000000', 'Otro')"));
        TDatDec dec = datDecCompleta(1);
        dec.MediosTransporte[0].transportista = transportista;
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        const auto medios = f.dec->LeeMediosTransporte(fila->AnioId, fila->NroId, QStringLiteral("0"));
        QCOMPARE(medios.at(0).transportista, transportista);
        QCOMPARE(medios.at(0).nomtransportista, nombre);
    }

    void leePorNumeroDeRegistro() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(2);
        dec.IdRegistro = QStringLiteral("REG-55");
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        TDatDec pendiente = datDecCompleta(1);
        pendiente.IdRegistro = QStringLiteral("REG-SOLO-COPIA");
        // Stored under the same year and number as the first declaration, and kept apart from it
        // only by solicitud "-2".
        f.dec->GuardaDeclaracion(pendiente, QStringLiteral("-2"), fila->AnioId, fila->NroId);

        const auto leida = f.dec->LeeDeclaracion(QStringLiteral("REG-55"));
        QVERIFY(leida);
        // A declaration found by registration number comes without its key or user, so it cannot
        // be used as it stands to address the stored row.
        QCOMPARE(leida->AnioId, 0);
        QVERIFY(leida->IdSolicitud.isEmpty() && leida->NombreUsuario.isEmpty());
        QCOMPARE(leida->Items.size(), 2);
        QVERIFY(leida->Items.at(0).Liquidacion);
        QVERIFY(leida->Liquidacion);
        QVERIFY(leida->Liquidacion->Mensajes.isEmpty());
        QVERIFY(leida->Poliza.isEmpty());
        QCOMPARE(leida->PagoDec.size(), 2);
        // The search by registration number does not return a declaration held only under "-2".
        QVERIFY(!f.dec->LeeDeclaracion(QStringLiteral("REG-SOLO-COPIA")));
    }

    // A reader that fails part-way gives no declaration at all, so no editor can save it back
    // without the rows it never read.
    void lecturaFallidaNoDevuelveDeclaracion() {
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta(1);
        const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        // Dropping a column that the transport reader needs makes the read fail after the header
        // was found, which is the half-read case.
        f.ejecuta(QStringLiteral("ALTER TABLE DATDECMT DROP PESOREM"));
        qbx::MessageScript script;
        QVERIFY(!f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, QStringLiteral("0"), false));
        // One failed read shows one message, and the failed view below adds a second to the same
        // count.
        QCOMPARE(errores(script), 1);
        QVERIFY(!f.dat->InTransaction());
        QVERIFY(!f.dec->LeeDeclaracionVista(fila->AnioId, fila->NroId, QStringLiteral("0")));
        QCOMPARE(errores(script), 2);
        QVERIFY(!f.dat->InTransaction());
    }

    // The same for a value declaration: the suppliers read before the failing table would be
    // saved back by the editor without the rest.
    void lecturaFallidaNoDevuelveDeclaracionValor() {
        PluvexDecFixture f;
        TDecVal d;
        d.SetrtnImportador(QStringLiteral("08019999000011"));
        // Two suppliers, each with one invoice of one item, so that there are item rows to read in
        // the table broken later.
        for (const char* nombre : {"PROVEEDOR A", "PROVEEDOR B"}) {
            TProveedor p;
            p.Setnombre(QString::fromLatin1(nombre));
            TFactura fa;
            TItemDecValor it;
            it.SetdesignacionComercial(QStringLiteral("ARTICULO"));
            fa.SetItems({it});
            p.SetFacturas({fa});
            d.Provedores << p;
        }
        const std::optional<TItemListaDecVal> fila = f.dec->GuardaDeclaracionValor(d);
        QVERIFY(fila);
        qbx::MessageScript script;
        // The same read works before the column is dropped, so the failure that follows can only
        // come from the missing column.
        QCOMPARE(f.dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true)->Provedores.size(), 2);
        f.ejecuta(QStringLiteral("ALTER TABLE DECVALL DROP PESONETO"));
        QVERIFY(!f.dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, true));
        QCOMPARE(errores(script), 1);
        QVERIFY(!f.dat->InTransaction());
        // The header alone never touches the broken table.
        QVERIFY(f.dec->LeeDeclaracionValor(fila->AnioId, fila->NroId, false));
        QCOMPARE(errores(script), 1);
    }

    void errorEnUnHijoDejaTodoComoEstaba() {
        PluvexDecFixture f;
        qbx::MessageScript script;
        TDatDec dec = datDecCompleta(2);
        dec.Items[1].nroItem = 1; // the same item twice breaks the items' key
        // The failure is reported by an empty result and one message. The counts below show that
        // the header and the first item do not stay behind either.
        QVERIFY(!f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0));
        QCOMPARE(errores(script), 1);
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")), QStringLiteral("0"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECL")), QStringLiteral("0"));
        QVERIFY(!f.dat->InTransaction());

        // Inside a caller's transaction the error goes back to the caller, without a box.
        script.clear();
        // From here the transaction belongs to the caller. The save must throw instead of showing
        // a message, so that the caller can undo its own work too.
        f.dat->BeginTransaction();
        bool lanzo = false;
        try {
            f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
        } catch (const qbx::Error&) {
            lanzo = true;
        }
        QVERIFY(lanzo);
        // After the exception it is the caller who backs out; the save does not end a transaction
        // it did not begin.
        f.dat->BackoutTransaction();
        QCOMPARE(errores(script), 0);
    }
};

// Supplies main and runs the class's slots. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestPluvexDecEscritura)
#include "test_pluvexdec_escritura.moc"
