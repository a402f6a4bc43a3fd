// In-place edits from the quick view, on real document databases: the update each target gives
// (keys bound, one version only, header totals of that version), the dialog of each kind, a store
// that refuses the value, and the notes of each list.

#include "qbx_edicioncampos.h"

#include "MathCtrl.h"
#include "dialogos_prueba.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "frm_EzInput.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_datetime.h"

#include <QtTest/QtTest>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace qbx::vistarapida;
using qbx::TipoLista;
using qbxtest::alAbrirse;
using qbxtest::PluvexDecFixture;
using qbxtest::PluvexManFixture;

namespace {

// The version keys of a declaration: several rows can share year and number, and IDSOLICITUD tells
// them apart. It is text, so these values are strings and not numbers.
const QString kCero = QStringLiteral("0");
const QString kCopia = QStringLiteral("-2"); // a pending request's copy of the declaration (TIPODEC "S")

// Works as a two-way switch: "0" gives "-2", and "-2" gives "0". The tests use it to look at the
// version an edit must leave alone.
QString otraVersion(const QString& v) {
    return v == kCero ? kCopia : kCero;
}

// The columns of the first row a statement gives, as text.
QStringList primeraFila(TdmPluvexDat& dat, const QString& sql) {
    // Reads one row at most. A statement without rows gives an empty list, which is why callers
    // compare the size of the result with the number of key columns before they use it.
    auto q = dat.CreateQuery(sql);
    q->Open();
    QStringList valores;
    for (int i = 0; !q->Eof() && i < q->FieldCount(); ++i)
        valores << q->Fields(i).AsString();
    return valores;
}

// "A = 1 AND B = '0'" for a row's key, to read the row back.
QString dondeClave(const QStringList& columnas, const QStringList& valores) {
    // Pairs columns and values by position, so valores must follow the order of ColumnasClave and
    // be at least as long. Values go between quotes exactly as they come, numbers too, so this is
    // for key values and not for free text.
    QStringList partes;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        partes << QStringLiteral("%1 = '%2'").arg(columnas[i], valores[i]);
    return partes.join(QStringLiteral(" AND "));
}

// A stored declaration with its pending copy beside it: both versions hold the same children.
struct Declaracion {
    // Each test builds its own Declaracion, so an edit made in one data row is not seen by the
    // next. An anio of 0 means the setup failed, and the tests check it before going on.
    PluvexDecFixture f;
    int anio = 0;
    int nro = 0;

    // The first save passes 0, 0 and takes the year and number from the row it returns. The second
    // passes those back with the version "-2", so the two versions differ only in IDSOLICITUD. The
    // order matters: the copy needs the key the first save gives.
    Declaracion() {
        TDatDec dec = qbxtest::datDecCompleta(3);
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        if (!fila)
            return;
        anio = fila->AnioId;
        nro = fila->NroId;
        f.dec->GuardaDeclaracion(dec, kCopia, anio, nro);
    }

    // Selects all the rows of one version in a table: a single one in DATDEC, possibly several in
    // the child tables. It can be used on any table that carries the three columns.
    QString version(const QString& v) const {
        return QStringLiteral("ANIOID = %1 AND NROID = %2 AND IDSOLICITUD = '%3'").arg(anio).arg(nro).arg(v);
    }
    // The key of the last row of the table in that version.
    QStringList claveDe(const QString& tabla, const QString& v) {
        // Year, number and version are fixed by the condition, so sorting every key column in
        // descending order leaves the highest remaining part, such as the line number, in front.
        // The values come back in the order of ColumnasClave, as Destino and dondeClave expect.
        const QStringList columnas = ColumnasClave(tabla);
        QStringList desc;
        for (const QString& c : columnas)
            desc << c + QStringLiteral(" DESC");
        return primeraFila(
            *f.dat, QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 ORDER BY %4")
                        .arg(columnas.join(QStringLiteral(", ")), tabla, version(v), desc.join(QStringLiteral(", "))));
    }
    // Tests compare the count with 1 instead of reading a value back, so the database does the
    // comparison with the literal and no number or date formatting gets in between.
    int cuenta(const QString& tabla, const QString& condicion) {
        return f.consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, condicion)).toInt();
    }
};

// Picks the EjecutaQueryCampo overload by the type held in the variant, so a double is bound as a
// double and an int as an int. Any other type goes as text. The number returned is what
// actualizaciones compares with 1 or 2.
int ejecuta(TdmPluvexDat& dat, const TActualizacionCampo& a, const QVariant& valor) {
    switch (valor.metaType().id()) {
    case QMetaType::Double:
        return dat.EjecutaQueryCampo(a.Sentencias, valor.toDouble(), a.Clave);
    case QMetaType::Int:
        return dat.EjecutaQueryCampo(a.Sentencias, valor.toInt(), a.Clave);
    default:
        return dat.EjecutaQueryCampo(a.Sentencias, valor.toString(), a.Clave);
    }
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name; slots without one run
// once. A slot reads its row with QFETCH, by the column names declared there.
class TestEdicionCampos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the others, so the call is in effect before any fixture
    // is built.
    void initTestCase() { qbxtest::usaCarpetaMaquinaPrivada(); }

    void actualizaciones_data();
    void actualizaciones();
    void destinosRechazados_data();
    void destinosRechazados();

    void dialogoDeCadaTipo_data();
    void dialogoDeCadaTipo();
    void elAlmacenRechazaElValor_data();
    void elAlmacenRechazaElValor();
    void nadaCambiaSinDescriptorNiAlCancelar();

    void notas_data();
    void notas();
    void notasSinFilaSeleccionada();
};

// ---- the update of each target ----

void TestEdicionCampos::actualizaciones_data() {
    // Each newRow below must stream its values in this order and with these types. Rows alternate
    // between the two versions, so that neither "0" nor "-2" can be taken for granted by the code
    // that builds the update.
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("literal"); // the value as SQL writes it
    QTest::addColumn<QString>("total");   // the header total the column makes up

    // 987.125 is 987 plus 1/8, which a double holds exactly, so comparing the column with the
    // literal needs no tolerance.
    const QVariant importe(987.125);
    const QString lImporte = QStringLiteral("987.125");
    QTest::newRow("cabecera") << "DATDEC"
                              << "REFEXTERNA" << kCero << QVariant(QStringLiteral("REF-NUEVA")) << "'REF-NUEVA'"
                              << "";
    // The value carries one apostrophe and the literal two. The update binds the value as it is,
    // while the check writes it into SQL text, where an apostrophe must be doubled.
    QTest::newRow("cabecera de la copia pendiente")
        << "DATDEC"
        << "NOMDESTPROV" << kCopia << QVariant(QStringLiteral("O'HARA & CIA")) << "'O''HARA & CIA'"
        << "";
    QTest::newRow("item, su descripción")
        << "DATDECL"
        << "DESCRIPCION" << kCero << QVariant(QStringLiteral("MERCANCIA NUEVA")) << "'MERCANCIA NUEVA'"
        << "";
    QTest::newRow("item, peso bruto") << "DATDECL"
                                      << "PESOBRUTO" << kCero << importe << lImporte << "PESOBRUTO";
    // The header column may have another name than the item column it adds up: CANTBULTOS goes to
    // CANTIDADBULTOS and IMPORTEFOB to TOTALFACTURA, while PESOBRUTO and IMPORTEOGASTOS keep
    // theirs.
    QTest::newRow("item, bultos de la copia") << "DATDECL"
                                              << "CANTBULTOS" << kCopia << importe << lImporte << "CANTIDADBULTOS";
    QTest::newRow("item, FOB") << "DATDECL"
                               << "IMPORTEFOB" << kCero << importe << lImporte << "TOTALFACTURA";
    QTest::newRow("item, flete de la copia") << "DATDECL"
                                             << "IMPORTEFLETE" << kCopia << importe << lImporte << "TOTALFLETE";
    QTest::newRow("item, seguro") << "DATDECL"
                                  << "IMPORTESEGURO" << kCero << importe << lImporte << "TOTALSEGURO";
    QTest::newRow("item, otros gastos de la copia")
        << "DATDECL"
        << "IMPORTEOGASTOS" << kCopia << importe << lImporte << "IMPORTEOGASTOS";
    QTest::newRow("línea de bultos") << "DATDECB"
                                     << "CANTAFECTADA" << kCero << QVariant(987) << "987"
                                     << "";
    QTest::newRow("documento") << "DATDECD"
                               << "REFERENCIA" << kCero << QVariant(QStringLiteral("DOC-NUEVO")) << "'DOC-NUEVO'"
                               << "";
    QTest::newRow("dato complementario, con su versión")
        << "DATDECI"
        << "VALOR" << kCero << QVariant(QStringLiteral("VALOR-NUEVO")) << "'VALOR-NUEVO'"
        << "";
    QTest::newRow("medio de transporte") << "DATDECMT"
                                         << "NROEJESTRANS" << kCopia << QVariant(987) << "987"
                                         << "";
    // An amount outside DATDECL feeds no header total, so the last column is empty and a single
    // change is expected.
    QTest::newRow("pago, su importe") << "DATDECP"
                                      << "IMPORTE" << kCero << importe << lImporte << "";
}

// Each target changes its own row of its own version and nothing else; an item's amount puts the
// sum of that version's items into that version's header alone.
void TestEdicionCampos::actualizaciones() {
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(QString, version);
    QFETCH(QVariant, valor);
    QFETCH(QString, literal);
    QFETCH(QString, total);
    Declaracion d;
    QVERIFY(d.anio > 0);
    const QStringList clave = d.claveDe(tabla, version);
    // Fails here if the table has no row in this version, since claveDe would then give an empty
    // list.
    QCOMPARE(clave.size(), ColumnasClave(tabla).size());
    // Both versions must hold the same number of rows. Otherwise an update that forgot the version
    // might find nothing to change in the other one, and the counts below would pass without
    // proving anything.
    QCOMPARE(d.cuenta(tabla, d.version(otraVersion(version))), d.cuenta(tabla, d.version(version)));

    const QString tipo = valor.metaType().id() == QMetaType::Double ? QStringLiteral("D")
                         : valor.metaType().id() == QMetaType::Int  ? QStringLiteral("I")
                                                                    : QStringLiteral("S");
    const auto a = ActualizacionCampo(Destino(tabla, columna, clave), tipo);
    QVERIFY(a);
    // The key travels as bound values, typed as its columns: the request id as text.
    QCOMPARE(a->Clave.size(), clave.size());
    // The order is checked along with the names, because the key is compared position by position
    // with ColumnasClave. The numeric parts must have become integers, although claveDe read them
    // as text.
    for (qsizetype i = 0; i < clave.size(); ++i) {
        QCOMPARE(a->Clave[i].first, ColumnasClave(tabla)[i]);
        if (a->Clave[i].first == QLatin1String("IDSOLICITUD"))
            QCOMPARE(a->Clave[i].second, QVariant(version));
        else
            QCOMPARE(a->Clave[i].second, QVariant(clave[i].toInt()));
    }
    // The version must not be written into the statements. "0" is searched with its quotes,
    // because a bare 0 could belong to something else; "-2" is searched without them, which finds
    // it quoted or not.
    QVERIFY(!a->Sentencias.contains(version == kCero ? QStringLiteral("'0'") : kCopia));

    // Read before the update, as the value the other version's header must still have at the end.
    // It stays empty for columns that feed no total.
    const QString otroTotal =
        total.isEmpty()
            ? QString()
            : d.f.consulta(
                  QStringLiteral("SELECT %1 FROM DATDEC WHERE %2").arg(total, d.version(otraVersion(version))));
    // One change for the row itself, and a second for the header when the column makes up a total.
    QCOMPARE(ejecuta(*d.f.dat, *a, valor), total.isEmpty() ? 1 : 2);

    const QString nuevo = QStringLiteral("%1 = %2").arg(columna, literal);
    // The first count shows that the chosen row took the value, the second that no other row in
    // the table did, in either version. If the update ignored IDSOLICITUD, the first would still
    // be 1 but the second would be 2.
    QCOMPARE(d.cuenta(tabla, dondeClave(ColumnasClave(tabla), clave) + QStringLiteral(" AND ") + nuevo), 1);
    QCOMPARE(d.cuenta(tabla, nuevo), 1);
    if (total.isEmpty())
        return;
    // The sum is taken again from the items after the update, so it includes the new amount and
    // also proves that the header was calculated from the new value and not from the old one.
    const double suma =
        d.f.consulta(QStringLiteral("SELECT SUM(%1) FROM DATDECL WHERE %2").arg(columna, d.version(version)))
            .toDouble();
    const double cabecera =
        d.f.consulta(QStringLiteral("SELECT %1 FROM DATDEC WHERE %2").arg(total, d.version(version))).toDouble();
    // Both numbers pass through text and a sum of doubles, so they are compared with a relative
    // tolerance. qFuzzyCompare does not work against zero.
    QVERIFY2(qFuzzyCompare(cabecera, suma), qPrintable(QStringLiteral("%1 != %2").arg(cabecera).arg(suma)));
    QCOMPARE(d.f.consulta(QStringLiteral("SELECT %1 FROM DATDEC WHERE %2").arg(total, d.version(otraVersion(version)))),
             otroTotal);
}

void TestEdicionCampos::destinosRechazados_data() {
    QTest::addColumn<QString>("query");
    // The key is complete and well formed, so the column alone causes the refusal. The rows below
    // likewise spoil one part of the target at a time.
    QTest::newRow("columna que no se edita") << "DATDEC.ESTATUS|ANIOID=2024|NROID=1|IDSOLICITUD=0";
    QTest::newRow("dato complementario sin versión") << "DATDECI.VALOR|ANIOID=2024|NROID=1|NROLINEA=1|INFID=1";
    // IMPORTEFOB is accepted for DATDECL in actualizaciones, so this row shows that the columns
    // allowed depend on the table.
    QTest::newRow("pago, columna que no tiene") << "DATDECP.IMPORTEFOB|ANIOID=2024|NROID=1|IDSOLICITUD=0|NROLINEA=1";
    QTest::newRow("clave incompleta") << "DATDEC.ADUANA|ANIOID=2024|NROID=1";
    // Once %20 and %3D are decoded, NROID reads "1 OR 1=1". It starts with a digit but is not a
    // number as a whole, so the target must be refused.
    QTest::newRow("clave numérica con texto") << "DATDEC.ADUANA|ANIOID=2024|NROID=1%20OR%201%3D1|IDSOLICITUD=0";
    // The column part holds the names of real columns, but it must match one editable column
    // exactly and not merely contain it.
    QTest::newRow("texto en la columna") << "DATDEC.ADUANA = 'X', ESTATUS|ANIOID=2024|NROID=1|IDSOLICITUD=0";
}

void TestEdicionCampos::destinosRechazados() {
    QFETCH(QString, query);
    // A refused target gives an empty result instead of a partial update. No database is needed,
    // because the decision rests on the text alone.
    QVERIFY(!ActualizacionCampo(query));
}

// ---- the field edit ----

void TestEdicionCampos::dialogoDeCadaTipo_data() {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("largo");
    QTest::addColumn<bool>("mayusculas");
    QTest::addColumn<QString>("destino"); // TABLE.COLUMN, on the declaration but for DATMAN
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("guardado"); // the stored column's value, as SQL writes it

    // Longer than the 50 characters a row shows and than the 60 declared for the field. The row
    // must show the first 50, while the record and the store keep all 70.
    const QString largo70(70, QLatin1Char('x'));
    // 59 and 60 are the two sides of the limit: up to 59 characters the text is edited on one
    // line, from 60 on in the memo.
    QTest::newRow("texto de 59, una línea") << "S" << 59 << false << "DATDEC.NOMDESTPROV"
                                            << "TfrmEzInputStr"
                                            << "Nuevo nombre"
                                            << "Nuevo nombre"
                                            << "'Nuevo nombre'";
    QTest::newRow("texto de 60, varias líneas")
        << "S" << 60 << false << "DATDEC.DOMDESTPROV"
        << "TfrmEZInputMemo" << largo70 << largo70.left(50) << "'" + largo70 + "'";
    QTest::newRow("una línea en mayúsculas") << "S" << 3 << true << "DATDEC.DIVISAFACTURA"
                                             << "TfrmEzInputStr"
                                             << "eur"
                                             << "EUR"
                                             << "'EUR'";
    // The row shows thousands separators, and the amount below also two fixed decimals, but the
    // store gets the plain number: "1,234" on screen is 1234 in the column.
    QTest::newRow("entero con separadores") << "I" << 0 << false << "DATDECMT.NROEJESTRANS"
                                            << "TfrmEzInputInt"
                                            << "1234"
                                            << "1,234"
                                            << "1234";
    QTest::newRow("importe") << "D" << 0 << false << "DATDECL.IMPORTEFOB"
                             << "TfrmEZInputDouble"
                             << "1234.5"
                             << "1,234.50"
                             << "1234.5";
    // The date has three forms here: ISO to set it in the dialog, day/month/year in the row, and a
    // quoted ISO literal to look for it in the store.
    QTest::newRow("fecha") << "F" << 0 << false << "DATMAN.FEXPEDICION"
                           << "TfrmEZInputDate"
                           << "2025-02-03"
                           << "03/02/2025"
                           << "'2025-02-03'";
}

// Each kind opens its dialog with the caption, the field's name and the current value; on OK the
// store, the record and the row all hold the new value.
void TestEdicionCampos::dialogoDeCadaTipo() {
    QFETCH(QString, tipo);
    QFETCH(int, largo);
    QFETCH(bool, mayusculas);
    QFETCH(QString, destino);
    QFETCH(QString, dialogo);
    QFETCH(QString, tecleado);
    QFETCH(QString, mostrado);
    QFETCH(QString, guardado);
    const QString tabla = destino.section(u'.', 0, 0);
    const QString columna = destino.section(u'.', 1);

    Declaracion d;
    QVERIFY(d.anio > 0);
    // Stays null unless the target is in DATMAN. The check on the store uses this to choose which
    // of the two databases to query.
    std::unique_ptr<PluvexManFixture> m;
    TdmPluvexDat* dat = d.f.dat.get();
    QStringList clave;
    if (tabla == QLatin1String("DATMAN")) {
        m = std::make_unique<PluvexManFixture>();
        const auto fila = m->man->GuardaManifiesto(qbxtest::datManCompleto(1, 1, 1), kCero, 0, 0);
        QVERIFY(fila);
        dat = m->dat.get();
        // The key is put together by hand in the order year, number, version, which must be that
        // of ColumnasClave, since dondeClave pairs them by position.
        clave = QStringList{QString::number(fila->AnioId), QString::number(fila->NroId), kCero};
    } else {
        clave = d.claveDe(tabla, kCero);
    }

    // EditaCampo writes the new value into these variables, so they are declared before the list
    // and outlive it. They are not read from the database: the dialog must start from the record.
    // "HNL" fits even the field of 3 characters.
    QString texto = QStringLiteral("HNL");
    qint32 entero = 7;
    double importe = 7.5;
    TDateTime fecha = qbx::fromQDateTime(QDate(2020, 1, 1).startOfDay());
    TListaCampos lista;
    const QString query = Destino(tabla, columna, clave);
    // An empty target would still be accepted, as that of a row edited only in memory, and the
    // store would never be reached.
    QVERIFY(!query.isEmpty());
    // Puts a read-only row at index 0, so the edited field is at index 1 and a mix-up of positions
    // would show.
    AgregaCampo(lista, QStringLiteral("Solo lectura"), QStringLiteral("x"));
    if (tipo == QLatin1String("S"))
        AgregaCampoStr(lista, QStringLiteral("Campo"), query, texto, largo, mayusculas);
    else if (tipo == QLatin1String("I"))
        AgregaCampoInt(lista, QStringLiteral("Campo"), query, entero);
    else if (tipo == QLatin1String("D"))
        AgregaCampoDouble(lista, QStringLiteral("Campo"), query, importe);
    else
        AgregaCampoFecha(lista, QStringLiteral("Campo"), query, fecha);
    const QString antes = lista.Fila(1).Contenido;

    QString abierto;
    // The handler must be in place before EditaCampo is called, because that call does not return
    // until the dialog closes. It checks the starting state, enters the value and accepts.
    const auto vigia = alAbrirse<TfrmEzInputBase>([&](TfrmEzInputBase* dlg) {
        abierto = QString::fromLatin1(dlg->metaObject()->className());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Digite nuevo valor"));
        QCOMPARE(dlg->lblValueName->text(), QStringLiteral("Campo"));
        if (auto* s = qobject_cast<TfrmEzInputStr*>(dlg)) {
            QCOMPARE(s->edStr->text(), texto);
            // The limit and the validator come from the arguments given to AgregaCampoStr: largo
            // becomes the maximum length, and a validator is present only when capitals are asked
            // for.
            QCOMPARE(s->edStr->maxLength(), largo);
            QCOMPARE(s->edStr->validator() != nullptr, mayusculas);
            s->edStr->clear();
            // Sends one key at a time, as a user would, so "eur" has to become "EUR" on its way
            // in.
            QTest::keyClicks(s->edStr, tecleado);
        } else if (auto* t = qobject_cast<TfrmEZInputMemo*>(dlg)) {
            QCOMPARE(t->memValue->toPlainText(), texto);
            t->memValue->setPlainText(tecleado);
        } else if (auto* i = qobject_cast<TfrmEzInputInt*>(dlg)) {
            QCOMPARE(i->edInteger->Value(), entero);
            i->edInteger->setValue(tecleado.toInt());
        } else if (auto* n = qobject_cast<TfrmEZInputDouble*>(dlg)) {
            QCOMPARE(n->edValue->Value(), importe);
            n->edValue->setValue(tecleado.toDouble());
        } else if (auto* f = qobject_cast<TfrmEZInputDate*>(dlg)) {
            QCOMPARE(f->dpFecha->date(), QDate(2020, 1, 1));
            f->dpFecha->setDate(QDate::fromString(tecleado, Qt::ISODate));
        }
        dlg->btnAceptar->click();
    });
    // Created before the edit so that it collects the message boxes shown meanwhile. An empty list
    // afterwards means no error was reported.
    qbx::MessageScript cajas;
    const auto r = EditaCampo(nullptr, lista, 1, *dat);
    QCOMPARE(abierto, dialogo);
    QVERIFY(r);
    QCOMPARE(qbxtest::cajasDe(cajas), QStringList());
    QCOMPARE(r->Campo, QStringLiteral("Campo"));
    QCOMPARE(r->Texto, mostrado);
    // True only for the one-line text dialog; numbers, dates and the memo give false. RenombraNodo
    // depends on it.
    QCOMPARE(r->UnaLinea, dialogo == QLatin1String("TfrmEzInputStr"));
    QCOMPARE(lista.Fila(1).Contenido, mostrado);
    // Guards the data itself: if the expected text were the starting one, the check above would
    // pass even without an edit.
    QVERIFY(mostrado != antes);
    // The text worked out again from the descriptor must agree with the row, so the two cannot
    // drift apart.
    QCOMPARE(TextoEditado(*lista.Descriptor(1)), mostrado);

    const QString donde = dondeClave(ColumnasClave(tabla), clave);
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 = %4").arg(tabla, donde, columna, guardado);
    QCOMPARE((m ? m->consulta(sql) : d.f.consulta(sql)), QStringLiteral("1"));
    // The record keeps the full value, not its display form. For text, when the row shows the
    // first 50 characters as typed, the record must hold everything typed; otherwise, as with
    // "eur" shown as "EUR", it must hold the converted text.
    if (tipo == QLatin1String("D"))
        QCOMPARE(importe, tecleado.toDouble());
    else if (tipo == QLatin1String("I"))
        QCOMPARE(entero, tecleado.toInt());
    else if (tipo == QLatin1String("F"))
        QCOMPARE(qbx::toQDateTime(fecha).date(), QDate::fromString(tecleado, Qt::ISODate));
    else
        QCOMPARE(texto, mostrado == tecleado.left(50) ? tecleado : mostrado);
}

void TestEdicionCampos::elAlmacenRechazaElValor_data() {
    QTest::addColumn<QString>("columna"); // of the declaration's items or header
    QTest::addColumn<bool>("esTexto");
    QTest::addColumn<QString>("tecleado");
    // The 9 characters fit the limit of 20 that the test gives the field, so the dialog lets them
    // through and the refusal comes from the store.
    QTest::newRow("texto más largo que la columna") << "DATDEC.DIVISAFACTURA" << true << "DEMASIADO";
    // Its header total would follow in the same run: neither is kept.
    QTest::newRow("importe fuera de rango") << "DATDECL.PESOBRUTO" << false << "1e15";
}

// A value the column refuses: "ERROR" with the store's words, and record, row and store keep the old
// value.
void TestEdicionCampos::elAlmacenRechazaElValor() {
    QFETCH(QString, columna);
    QFETCH(bool, esTexto);
    QFETCH(QString, tecleado);
    const QString tabla = columna.section(u'.', 0, 0);
    const QString col = columna.section(u'.', 1);
    Declaracion d;
    QVERIFY(d.anio > 0);
    const QStringList clave = d.claveDe(tabla, kCero);
    const QString leer =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(col, tabla, dondeClave(ColumnasClave(tabla), clave));
    const QString leerCabecera = QStringLiteral("SELECT PESOBRUTO FROM DATDEC WHERE %1").arg(d.version(kCero));
    // Both values are read before the edit, since the starting values of the record below are
    // unrelated to what the database holds.
    const QString guardado = d.f.consulta(leer);
    const QString cabecera = d.f.consulta(leerCabecera);

    QString texto = QStringLiteral("USD");
    double importe = 3;
    TListaCampos lista;
    if (esTexto)
        AgregaCampoStr(lista, QStringLiteral("Divisa"), Destino(tabla, col, clave), texto, 20, true);
    else
        AgregaCampoDouble(lista, QStringLiteral("Peso bruto"), Destino(tabla, col, clave), importe);
    const QString antes = lista.Fila(0).Contenido;

    const auto vigia = alAbrirse<TfrmEzInputBase>([&](TfrmEzInputBase* dlg) {
        if (auto* s = qobject_cast<TfrmEzInputStr*>(dlg))
            s->edStr->setText(tecleado);
        else if (auto* n = qobject_cast<TfrmEZInputDouble*>(dlg))
            n->edValue->setValue(tecleado.toDouble());
        dlg->btnAceptar->click();
    });
    qbx::MessageScript cajas;
    // The result is empty although the dialog was accepted, so the caller can tell that nothing
    // was changed.
    QVERIFY(!EditaCampo(nullptr, lista, 0, *d.f.dat));
    const QStringList mostradas = qbxtest::cajasDe(cajas);
    QCOMPARE(mostradas.size(), 1);
    // "ERROR|" takes 6 characters, so a size above 6 means that some text follows, and mid(6)
    // below is that text alone.
    QVERIFY2(mostradas[0].startsWith(QLatin1String("ERROR|")) && mostradas[0].size() > 6, qPrintable(mostradas[0]));
    QCOMPARE(mostradas[0].mid(6), d.f.dat->LastError());
    // The record and the row may take the value only after the store has accepted it; written
    // earlier, they would now differ from the database.
    QCOMPARE(texto, QStringLiteral("USD"));
    QCOMPARE(importe, 3.0);
    QCOMPARE(lista.Fila(0).Contenido, antes);
    QCOMPARE(d.f.consulta(leer), guardado);
    QCOMPARE(d.f.consulta(leerCabecera), cabecera);
    // The failed run must also close its transaction, or later work on this connection would go on
    // inside it.
    QVERIFY(!d.f.dat->InTransaction());
}

// A read-only row, a row past the end, a cancelled dialog and a target that does not read back
// change nothing; a row without target (an editor's) changes record and row, never the store.
void TestEdicionCampos::nadaCambiaSinDescriptorNiAlCancelar() {
    Declaracion d;
    QVERIFY(d.anio > 0);
    const QStringList clave = d.claveDe(QStringLiteral("DATDEC"), kCero);
    const QString leer = QStringLiteral("SELECT NOMDESTPROV FROM DATDEC WHERE %1").arg(d.version(kCero));
    const QString guardado = d.f.consulta(leer);

    QString texto = QStringLiteral("VIEJO");
    QString enMemoria = QStringLiteral("VIEJO");
    QString malDestino = QStringLiteral("VIEJO");
    TListaCampos lista;
    // Rows 0 and 1 share the caption and differ in having a target, so the choice must go by
    // index. Row 2 has an empty target, and row 3 one with a column that cannot be edited.
    AgregaCampo(lista, QStringLiteral("Nro. Título"), QStringLiteral("x"));
    AgregaCampoStr(lista, QStringLiteral("Nro. Título"), Destino("DATDEC", "NOMDESTPROV", clave), texto, 35, false);
    AgregaCampoStr(lista, QStringLiteral("Descripción"), QString(), enMemoria, 35, false);
    AgregaCampoStr(lista, QStringLiteral("Malo"), QStringLiteral("DATDEC.ESTATUS|ANIOID=1|NROID=1|IDSOLICITUD=0"),
                   malDestino, 35, false);

    qbx::MessageScript cajas;
    int abiertos = 0;
    {
        // Listens for any QDialog, not just the input forms, so a dialog of another kind would be
        // counted too.
        const auto vigia = alAbrirse<QDialog>([&](QDialog*) { ++abiertos; });
        QVERIFY(!EditaCampo(nullptr, lista, 0, *d.f.dat));
        // The list has rows 0 to 3, so 4 is the first index past the end, and -1 is what a view
        // without a selection would typically give.
        QVERIFY(!EditaCampo(nullptr, lista, 4, *d.f.dat));
        QVERIFY(!EditaCampo(nullptr, lista, -1, *d.f.dat));
        // The target is checked before the dialog opens, so nobody types a value that could not be
        // saved.
        QVERIFY(!EditaCampo(nullptr, lista, 3, *d.f.dat));
    }
    QCOMPARE(abiertos, 0);
    QCOMPARE(malDestino, QStringLiteral("VIEJO"));

    {
        const auto vigia = alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* dlg) {
            // The text is changed before cancelling, so the test shows that typed text is dropped
            // and not merely that nothing was typed.
            dlg->edStr->setText(QStringLiteral("CANCELADO"));
            dlg->btnCancelar->click();
        });
        QVERIFY(!EditaCampo(nullptr, lista, 1, *d.f.dat));
    }
    QCOMPARE(texto, QStringLiteral("VIEJO"));
    QCOMPARE(lista.Fila(1).Contenido, QStringLiteral("VIEJO"));

    {
        const auto vigia = alAbrirse<TfrmEzInputStr>([&](TfrmEzInputStr* dlg) {
            dlg->edStr->setText(QStringLiteral("EN MEMORIA"));
            dlg->btnAceptar->click();
        });
        // With an empty target the edit succeeds without any update: the text goes to the record
        // and the row, and the database is compared at the end.
        const auto r = EditaCampo(nullptr, lista, 2, *d.f.dat);
        QVERIFY(r);
        // The window renames the manifest's selected node after a one-line edit of these captions.
        QVERIFY(RenombraNodo(*r));
    }
    QCOMPARE(enMemoria, QStringLiteral("EN MEMORIA"));
    QCOMPARE(lista.Fila(2).Contenido, QStringLiteral("EN MEMORIA"));
    // Checked after all the edits, so it covers the refused, the cancelled and the memory-only one
    // together.
    QCOMPARE(d.f.consulta(leer), guardado);
    // Refusing a row or cancelling is silent: none of these paths may show a message box.
    QCOMPARE(qbxtest::cajasDe(cajas), QStringList());

    // A caption of the rule edited on several lines renames nothing.
    QVERIFY(!RenombraNodo(TResultadoEdicion{QStringLiteral("Descripción"), QStringLiteral("x"), false}));
    // The opposite case to the line above: a one-line edit, but of a caption outside the rule.
    // Both conditions are needed for a rename.
    QVERIFY(!RenombraNodo(TResultadoEdicion{QStringLiteral("Marcas"), QStringLiteral("x"), true}));
}

// ---- the notes ----

void TestEdicionCampos::notas_data() {
    // The page travels as an int and is turned back into TipoLista in notas.
    QTest::addColumn<int>("pagina");
    QTest::addColumn<bool>("desdeElMemo"); // else from its caption panel
    QTest::newRow("declaración, desde el memo") << int(TipoLista::Declaraciones) << true;
    QTest::newRow("declaración, desde el panel") << int(TipoLista::Declaraciones) << false;
    QTest::newRow("declaración de valor") << int(TipoLista::DecValor) << true;
    QTest::newRow("manifiesto, desde el memo") << int(TipoLista::Manifiestos) << true;
    QTest::newRow("manifiesto, desde el panel") << int(TipoLista::Manifiestos) << false;
}

// The notes dialog starts with the memo's notes (empty from the panel), types capitals, and on OK
// the row and the document's current version take the text; a request's copy keeps its own.
void TestEdicionCampos::notas() {
    QFETCH(int, pagina);
    QFETCH(bool, desdeElMemo);
    Declaracion d;
    QVERIFY(d.anio > 0);
    PluvexManFixture m;
    const auto man = m.man->GuardaManifiesto(qbxtest::datManCompleto(1, 1, 1), kCero, 0, 0);
    QVERIFY(man);
    TDecVal dv;
    dv.rtnImportador = QStringLiteral("08019000123456");
    dv.nomImportador = QStringLiteral("IMPORTADORA");
    const auto decVal = d.f.dec->GuardaDeclaracionValor(dv);
    QVERIFY(decVal);

    // The three rows are all given to the edit and start with the same notes, so only the active
    // page can decide which one changes. This one carries just the year and number.
    TItemListaDec filaDec;
    filaDec.AnioId = d.anio;
    filaDec.NroId = d.nro;
    filaDec.Observaciones = QStringLiteral("NOTAS ANTERIORES");
    TItemListaDecVal filaDecVal = *decVal;
    filaDecVal.Observaciones = QStringLiteral("NOTAS ANTERIORES");
    TItemListaMan filaMan = *man;
    filaMan.Observaciones = QStringLiteral("NOTAS ANTERIORES");

    TSituacionNotas s;
    // The structure holds pointers to the local rows, so the new text can be written into them
    // directly.
    s.Pagina = TipoLista(pagina);
    s.Declaracion = &filaDec;
    s.DeclaracionValor = &filaDecVal;
    s.Manifiesto = &filaMan;
    s.Dec = d.f.dec.get();
    s.Man = m.man.get();
    // From the panel the dialog must start empty even though the row does have notes: it shows
    // TextoInicial and does not look at the row.
    s.TextoInicial = desdeElMemo ? QStringLiteral("NOTAS ANTERIORES") : QString();
    // Read before the edit, to prove later that the pending copy kept its own notes.
    const QString copia =
        d.f.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DATDEC WHERE %1").arg(d.version(kCopia)));

    QString inicial;
    const auto vigia = alAbrirse<TfrmEZInputMemo>([&](TfrmEZInputMemo* dlg) {
        QCOMPARE(dlg->lblValueName->text(), QStringLiteral("NOTAS"));
        inicial = dlg->memValue->toPlainText();
        dlg->memValue->clear();
        // Lower case with an "ñ", so the change to capitals has to work beyond ASCII.
        dlg->memValue->insertPlainText(QStringLiteral("revisar peso, año 2025"));
        dlg->btnAceptar->click();
    });
    const auto texto = EditaNotas(nullptr, s);
    QCOMPARE(inicial, s.TextoInicial);
    const QString esperado = QStringLiteral("REVISAR PESO, AÑO 2025");
    QCOMPARE(texto, std::optional<QString>(esperado));

    // Checks the row and the stored document of the active page. For a declaration it also checks
    // the copy "-2", which shares year and number and would change if the update left out the
    // version.
    switch (*s.Pagina) {
    case TipoLista::Declaraciones:
        QCOMPARE(filaDec.Observaciones, esperado);
        QCOMPARE(d.f.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DATDEC WHERE %1").arg(d.version(kCero))),
                 esperado);
        QCOMPARE(d.f.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DATDEC WHERE %1").arg(d.version(kCopia))),
                 copia);
        break;
    case TipoLista::DecValor:
        QCOMPARE(filaDecVal.Observaciones, esperado);
        // The value declaration is looked up by year and number alone, with no version in the
        // condition.
        QCOMPARE(d.f.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DECVAL WHERE ANIOID = %1 AND NROID = %2")
                                  .arg(decVal->AnioId)
                                  .arg(decVal->NroId)),
                 esperado);
        break;
    case TipoLista::Manifiestos:
        QCOMPARE(filaMan.Observaciones, esperado);
        QCOMPARE(m.consulta(QStringLiteral("SELECT OBSERVACIONES FROM DATMAN WHERE ANIOID = %1 AND NROID = %2 AND "
                                           "IDSOLICITUD = '0'")
                                .arg(man->AnioId)
                                .arg(man->NroId)),
                 esperado);
        break;
    // No data row uses this page; the case only completes the switch over the enumeration.
    case TipoLista::Transitos:
        break;
    }
    // Only the page's own row changed.
    const int cambiadas = int(filaDec.Observaciones == esperado) + int(filaDecVal.Observaciones == esperado) +
                          int(filaMan.Observaciones == esperado);
    // Each comparison adds 1 when true, so a sum of 1 means that the other two rows still hold
    // their old notes.
    QCOMPARE(cambiadas, 1);
}

void TestEdicionCampos::notasSinFilaSeleccionada() {
    Declaracion d;
    TItemListaDec filaDec;
    int abiertos = 0;
    const auto vigia = alAbrirse<QDialog>([&](QDialog*) { ++abiertos; });
    // Only the declaration row is set. The other pages have no row to take notes, and the edit
    // must not fall back on the declaration.
    TSituacionNotas s;
    s.Dec = d.f.dec.get();
    s.Declaracion = &filaDec; // selected on the DUCA list, but another page is active
    s.Pagina = TipoLista::Manifiestos;
    QVERIFY(!EditaNotas(nullptr, s));
    s.Pagina = TipoLista::DecValor;
    QVERIFY(!EditaNotas(nullptr, s));
    s.Pagina = TipoLista::Transitos; // the transit page has no notes
    QVERIFY(!EditaNotas(nullptr, s));
    // No page is active at all, although a declaration is still selected.
    s.Pagina = std::nullopt;
    QVERIFY(!EditaNotas(nullptr, s));
    QCOMPARE(abiertos, 0);
    QCOMPARE(filaDec.Observaciones, QString());
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included here,
// after the declaration.
QTEST_MAIN(TestEdicionCampos)
#include "test_edicioncampos.moc"
