// Copies of records: each copy holds the whole source but the fields its class must not
// carry, and sets the presence flags of what it received.

#include "Globales_Clonas.h"
#include "qbx_recordfields.h"
#include "recordkit.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace qbx;
using recordkit::filled;
using recordkit::isNew;

namespace {

// What one copy operation does to a fully filled source: the copy must equal the source
// with the listed fields put back to new-record state, and in the copy those fields
// must really be new (so that a reset that does nothing cannot pass).
struct CopyCase {
    // Becomes the tag of the data row, so it is what a failing run prints.
    const char* name;
    std::function<QString()> check; // empty when the copy is as expected
};

// Turns the result of firstDifference into the convention of the checks here: an empty string is a
// match, anything else is the reason for the failure.
template <class T> QString compare(const T& copy, const T& expected) {
    const QString diff = recordkit::firstDifference(copy, expected);
    return diff.isEmpty() ? QString() : QStringLiteral("differs at ") + diff;
}

// Stops at the first name that is not in new-record state in the copy and reports it. An empty
// list of names passes.
template <class T> QString notCopied(const T& copy, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (!isNew(copy, n))
            return QStringLiteral("copied ") + QLatin1String(n);
    return {};
}

// Leaves the enclosing function with the reason as soon as a check fails, so it fits only where a
// QString can be returned. The expression is evaluated once. The macro ends in its own semicolon
// and the call adds another, so an unbraced if around a call cannot take an else.
#define QBX_CHECK(expr)                                                                                                \
    if (QString why = (expr); !why.isEmpty())                                                                          \
        return why;

// Fields of the header, not of the declaration. The list serves twice, to build the expected
// record and to test the copy directly, so a name added here changes both checks.
const char* const kDescripcionesCaratula[] = {"dregimen",
                                              "daduana",
                                              "daduanaIngSal",
                                              "dpaisOrigen",
                                              "dpaisProcDestino",
                                              "dcondicionEntrega",
                                              "ddepAlmacenamiento",
                                              "daduanaTransitoDest",
                                              "ddepositoTransitoDest",
                                              "drutaTransito",
                                              "dFormaPago",
                                              "dPaisDestino"};

// Builds the expected copy by taking the whole source and resetting what must be left out. A field
// that is not named here is therefore required to survive, and a newly added record field is
// covered without a change to this function.
TDatDec expectedDatDec(const TDatDec& source, bool full) {
    TDatDec e = source;
    resetFields(e, {"IdMensaje", "Operacion"});
    // The liquidation is expected to be missing only from the copy that is not full.
    if (!full)
        resetFields(e, {"Liquidacion"});
    // The names go in one at a time because resetFields is given a braced list, which an array
    // cannot stand in for.
    for (const char* n : kDescripcionesCaratula)
        resetFields(TCaratulaDec::RecordInfo(), &*e.Caratula, {n});
    // Dereferenced without a test, so this helper needs a source whose header and packages are
    // both present, as the filled record supplies.
    resetFields(*e.Bultos, {"AnioId", "NroId", "IdSolicitud"});
    // The loop variable is a reference; with a plain value the reset would be lost and the
    // expected record would keep the identifiers.
    for (TInfoComp& i : e.InfoComp)
        resetFields(i, {"IdSolicitud"});
    for (TItemMedioTransporte& m : e.MediosTransporte)
        resetFields(m, {"IdSolicitud"});
    return e;
}

QString checkDatDec(bool full) {
    const TDatDec source = filled<TDatDec>();
    const TDatDec copy = ClonaTDatDec(source, full);
    // The comparison of the whole record comes first and catches lost or altered fields; the
    // checks after it look at the left-out fields one by one.
    QBX_CHECK(compare(copy, expectedDatDec(source, full)));
    QBX_CHECK(notCopied(copy, {"IdMensaje", "Operacion"}));
    for (const char* n : kDescripcionesCaratula)
        QBX_CHECK(notCopied(*copy.Caratula, {n}));
    QBX_CHECK(notCopied(*copy.Bultos, {"AnioId", "NroId", "IdSolicitud"}));
    // Looks at the second entry, so a clone that treats only the first one is caught. It needs at
    // least two entries in the filled list.
    QBX_CHECK(notCopied(copy.InfoComp.at(1), {"IdSolicitud"}));
    QBX_CHECK(notCopied(copy.MediosTransporte.at(0), {"IdSolicitud"}));
    // Nothing is needed here for a full copy: the comparison above already demands that its
    // liquidation equals that of the source.
    if (!full)
        QBX_CHECK(notCopied(copy, {"Liquidacion"}));
    return {};
}

// Follows the nesting of the manifest: its own fields, then its titles, then the lines, containers
// and extra data of each title. Each level has its own list of fields to leave out, and the same
// name can be treated differently at two levels.
QString checkDatMan() {
    const TDatMan source = filled<TDatMan>();
    const TDatMan copy = ClonaTDatMan(source);
    TDatMan e = source;
    resetFields(
        e, {"RTN", "IdMensaje", "Estatus", "IdSolicitud", "Registro", "Presentacion", "Correciones", "Documentos"});
    for (TInfoComp& i : e.InfoComp)
        resetFields(i, {"IdSolicitud"});
    for (TTitulo& t : e.Titulos) {
        // Unlike the manifest above, a title keeps its RTN and Documentos, so those names must
        // stay out of this list.
        resetFields(t, {"itemsDeclaracion", "AnioId", "NroId", "TitId", "Estatus"});
        for (TLinea& l : t.Lineas)
            resetFields(l, {"AnioId", "NroId", "TitId"});
        for (TContenedor& c : t.Contenedores)
            resetFields(c, {"AnioId", "NroId", "TitId", "ContId"});
        for (TInfoComp& i : t.InfoComp)
            resetFields(i, {"IdSolicitud"});
    }
    QBX_CHECK(compare(copy, e));
    QBX_CHECK(notCopied(
        copy, {"RTN", "IdMensaje", "Estatus", "IdSolicitud", "Registro", "Presentacion", "Correciones", "Documentos"}));
    // The second title and mostly second children are inspected, which shows that the clone goes
    // through the lists past their first entry.
    const TTitulo& t = copy.Titulos.at(1);
    QBX_CHECK(notCopied(t, {"itemsDeclaracion", "AnioId", "NroId", "TitId", "Estatus"}));
    QBX_CHECK(notCopied(t.Lineas.at(1), {"AnioId", "NroId", "TitId"}));
    QBX_CHECK(notCopied(t.Contenedores.at(1), {"AnioId", "NroId", "TitId", "ContId"}));
    QBX_CHECK(notCopied(t.InfoComp.at(0), {"IdSolicitud"}));
    // Equality alone would also hold if source and copy were both empty here. This shows that the
    // kept fields really carry something, with two documents in the title.
    if (t.Documentos.size() != 2 || t.RTN.isEmpty() || t.indUltimaFraccion.isEmpty())
        return QStringLiteral("the title lost its documents, RTN or last-fraction mark");
    return {};
}

// Covers both forms of the value declaration. Without the full flag the suppliers are dropped
// whole, so the exceptions deeper down matter only for a full copy.
QString checkDecVal(bool full) {
    const TDecVal source = filled<TDecVal>();
    const TDecVal copy = ClonaTDecVal(source, full);
    TDecVal e = source;
    // Must come before the loop below: once the suppliers are reset, the loop has nothing to visit
    // and the deeper resets are skipped.
    if (!full) {
        resetFields(e, {"Provedores"});
        QBX_CHECK(notCopied(copy, {"Provedores"}));
    }
    for (TProveedor& p : e.Provedores)
        for (TFactura& f : p.Facturas) {
            // Assumes that every invoice of the filled record has a value detail, since it is
            // dereferenced without a test.
            resetFields(*f.DetValorAdu, {"nroResolucionAdm"});
            for (TItemDecValor& i : f.Items)
                resetFields(i, {"Selected"});
        }
    QBX_CHECK(compare(copy, e));
    // The guard is needed because a copy without suppliers has no entry at index 1.
    if (full) {
        const TFactura& f = copy.Provedores.at(1).Facturas.at(1);
        QBX_CHECK(notCopied(*f.DetValorAdu, {"nroResolucionAdm"}));
        QBX_CHECK(notCopied(f.Items.at(0), {"Selected"}));
    }
    return {};
}

// A value detail with only two amounts keeps exactly those two.
QString checkFacturaPartial() {
    // Starts from a filled invoice so that just the value detail is sparse. It is then replaced
    // whole, which removes the amounts that the filling had put there.
    TFactura source = filled<TFactura>();
    TDetValorAdu detalle;
    detalle.importeFactura = TDouble{120};
    detalle.valorAduana = TDouble{150};
    source.DetValorAdu = detalle;
    const TFactura copy = ClonaTFactura(source);
    TDetValorAdu expected;
    expected.importeFactura = TDouble{120};
    expected.valorAduana = TDouble{150};
    // Compares the detail alone: 120 and 150 must arrive, and no further amount may appear. The
    // rest of the invoice is not looked at here.
    return compare(*copy.DetValorAdu, expected);
}

// Makes a check for a clone function that takes just the source. Functions that take a further
// argument do not fit the pointer type, so they get a lambda of their own in the table. With an
// empty list of names the copy must equal the source in full.
template <class T>
std::function<QString()> copiesAllBut(T (*clone)(const T&), std::initializer_list<const char*> names) {
    // The names are copied into the closure; initializer lists do not own their storage.
    const QList<const char*> list(names);
    // Captures by value because the closure is stored in the table and runs long after this call
    // has returned. Copying the pointers is enough, as they point to string literals.
    return [clone, list] {
        const T source = filled<T>();
        const T copy = clone(source);
        T expected = source;
        for (const char* n : list)
            resetFields(T::RecordInfo(), &expected, {n});
        // Runs before the loop over the names, so a wrong value is reported ahead of a field that
        // should have been left out.
        QBX_CHECK(compare(copy, expected));
        for (const char* n : list)
            QBX_CHECK(notCopied(copy, {n}));
        // Spelled out as QString() because the return type of the lambda is deduced, and a bare
        // pair of braces gives nothing to deduce it from.
        return QString();
    };
}

// The table is built on the first call and then kept, so an index handed out by the data function
// selects the same case when the test runs.
const QList<CopyCase>& copyCases() {
    static const QList<CopyCase> cases = {
        {"TDatDec full", [] { return checkDatDec(true); }},
        {"TDatDec without liquidation", [] { return checkDatDec(false); }},
        {"TItemDec through JSON",
         [] {
             const TItemDec source = filled<TItemDec>();
             return compare(ClonaTItemDec(source, false), source);
         }},
        {"TLiqItemDec through JSON",
         [] {
             const TLiqItemDec source = filled<TLiqItemDec>();
             return compare(ClonaTLiqItemDec(source), source);
         }},
        {"TDecVal full", [] { return checkDecVal(true); }},
        {"TDecVal without suppliers", [] { return checkDecVal(false); }},
        {"TFactura partial value detail", checkFacturaPartial},
        {"TDatMan", checkDatMan},
        {"TInfoComp", copiesAllBut<TInfoComp>(ClonaTInfoComp, {"IdSolicitud"})},
        {"TItemMedioTransporte", copiesAllBut<TItemMedioTransporte>(ClonaTItemMedioTransporte, {"IdSolicitud"})},
        {"TItemDecValor", copiesAllBut<TItemDecValor>(ClonaTItemDecValor, {"Selected"})},
        {"TItemPoliza",
         copiesAllBut<TItemPoliza>(ClonaTItemPoliza,
                                   {"Flete", "Seguro", "OGastos", "TotalDerechos", "Marca", "Modelo", "Tipo", "Anio",
                                    "Color", "Cilindraje", "Combustible", "Motor", "Vin", "Chasis", "Hp"})},
        {"TLinea", copiesAllBut<TLinea>(ClonaTLinea, {"AnioId", "NroId", "TitId"})},
        {"TContenedor", copiesAllBut<TContenedor>(ClonaTContenedor, {"AnioId", "NroId", "TitId", "ContId"})},
        {"TItemDtiDB", copiesAllBut<TItemDtiDB>(ClonaTItemDtiDB, {"AnioId", "NroId", "Selected"})},
        {"TLineaBultoDtiDB", copiesAllBut<TLineaBultoDtiDB>(ClonaTLineaBultoDtiDB, {"AnioId", "NroId"})},
        {"TDocumento", copiesAllBut<TDocumento>(ClonaTDocumento, {})},
        {"TPagoDec", copiesAllBut<TPagoDec>(ClonaTPagoDec, {})},
        {"TItemDti", copiesAllBut<TItemDti>(ClonaTItemDti, {})},
        {"TItemDocCargaDocImagenes", copiesAllBut<TItemDocCargaDocImagenes>(ClonaTItemDocCargaDocImagenes, {})},
    };
    return cases;
}

} // namespace

// Most copies are tested through the table of cases. The other tests cover what the table does
// not: fields that must survive a copy that is not full, the rectification request built from a
// declaration, absent parts, and the presence flags.
class TestRulesClonas : public QObject {
    Q_OBJECT

private slots:
    // Any warning logged during a test makes it fail. Qt Test drops this setting when a test
    // function ends, so it is renewed here and not set once at the start.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void copyHoldsAllButItsExceptions_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < copyCases().size(); ++i)
            QTest::newRow(copyCases().at(i).name) << i;
    }
    void copyHoldsAllButItsExceptions() {
        QFETCH(int, index);
        const QString why = copyCases().at(index).check();
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The editors save the copy they worked on, so the transit and export fields of the
    // header, the transit declaration, the importer's mail and the waybill must survive it.
    void declarationCopyKeepsWhatTheEditorsSave_data() {
        // A plain name is a field of the header; a leading @ marks a field of the declaration
        // itself. The test function chooses the record to inspect by that sign.
        QTest::addColumn<QString>("field");
        for (const char* f : {"depositoTransitoDest", "rutaTransito", "NroFactura", "NroRegistro", "CodExportador",
                              "NroLicencia", "TipoExp", "ModPago", "FormaPago", "PaisDestino", "FechaEmbarque",
                              "Redestino", "MedioTrans", "NombreDeclara", "NombreCertif", "PaisCertif"})
            QTest::newRow(f) << QString::fromLatin1(f);
        QTest::newRow("decTransito") << QStringLiteral("@decTransito");
        QTest::newRow("CorreoImpExp") << QStringLiteral("@CorreoImpExp");
        QTest::newRow("NroCartaPorte") << QStringLiteral("@NroCartaPorte");
    }
    void declarationCopyKeepsWhatTheEditorsSave() {
        QFETCH(QString, field);
        const TDatDec source = filled<TDatDec>();
        // Uses the copy that is not full, the one that drops the liquidation.
        const TDatDec copy = ClonaTDatDec(source, false);
        // Strips the marker, so @decTransito becomes decTransito. The bytes are kept in a local
        // variable because the calls below take pointers into them.
        const QByteArray name = field.mid(field.startsWith(u'@') ? 1 : 0).toLatin1();
        if (field.startsWith(u'@')) {
            // Checked before the comparison, so a field that never arrived fails here under its
            // own name.
            QVERIFY(!isNew(copy, name.constData()));
            // Both records are cut down to the one field first, so differences that the copy is
            // meant to have, such as the missing liquidation, do not disturb the result.
            QCOMPARE(resetCopy(copy, name), resetCopy(source, name));
        } else {
            QVERIFY(!isNew(*copy.Caratula, name.constData()));
            QCOMPARE(resetCaratula(*copy.Caratula, name), resetCaratula(*source.Caratula, name));
        }
    }

    // The request is a different type from the declaration, so the generic comparison cannot be
    // used and the fields are checked by hand: some taken over, others left new.
    void rectificationRequestTakesTheListedHeaderFields() {
        const TDatDec source = filled<TDatDec>();
        const TRecDec rec = ClonaTRecDec(source);
        QVERIFY(rec.IdMensaje.isEmpty());
        QVERIFY(!rec.Operacion);
        // A failed QVERIFY leaves the function, so the header is not dereferenced when it is
        // absent.
        QVERIFY(rec.Caratula);
        const TCaratulaDec& c = *rec.Caratula;
        QCOMPARE(c.regimen, source.Caratula->regimen);
        QCOMPARE(c.manifiestoCourrier, source.Caratula->manifiestoCourrier);
        QCOMPARE(c.plazo, source.Caratula->plazo);
        QCOMPARE(c.cotDivFactura, source.Caratula->cotDivFactura);
        // The source had these fields filled, so finding them new proves that the clone leaves
        // them out. The name is passed again as the failure message.
        for (const char* n :
             {"indModalidadEspecial", "nombreImpoExpo", "nombreEmpresa", "dregimen", "NroFactura", "divisaItems",
              "cotDivItems", "aduanaTransitoDest", "depositoTransitoDest", "rutaTransito"})
            QVERIFY2(isNew(c, n), n);
        QCOMPARE(rec.Documentos, source.Documentos);
        QCOMPARE(rec.Items, source.Items);
        QCOMPARE(rec.PagoDec, source.PagoDec);
        // Only the sizes are compared, because the entries lose their IdSolicitud and the lists
        // would not be equal.
        QCOMPARE(rec.InfoComp.size(), source.InfoComp.size());
        QVERIFY(rec.InfoComp.at(0).IdSolicitud.isEmpty());
        QVERIFY(rec.Liquidacion);
        // The liquidation is taken over without its messages, while its taxes and total stay.
        QVERIFY(rec.Liquidacion->Mensajes.isEmpty());
        QCOMPARE(rec.Liquidacion->Tributos, source.Liquidacion->Tributos);
        QCOMPARE(rec.Liquidacion->totalAPagarLiq, source.Liquidacion->totalAPagarLiq);
    }

    void emptyPartsStayEmpty() {
        TDatDec source = filled<TDatDec>();
        source.PagoDec.clear();
        source.Bultos.reset();
        source.Liquidacion.reset();
        // Asks for a full copy, so a missing liquidation can come only from the source and not
        // from the flag.
        const TDatDec copy = ClonaTDatDec(source, true);
        QVERIFY(copy.PagoDec.isEmpty());
        QVERIFY(!copy.Bultos);
        QVERIFY(!copy.Liquidacion);
    }

    // Copied properties are assigned through their setters; what is left out, or absent
    // in the source, keeps a clear flag.
    void flagsOfTheCopy() {
        TTitulo source;
        source.nroTitulo = QStringLiteral("T1");
        source.valorFOB = TDouble{10};
        source.itemsDeclaracion = QStringLiteral("1,2");
        source.Lineas.append(TLinea{});
        const TTitulo copy = ClonaTTitulo(source);
        QVERIFY(recordkit::flagOf(copy, "nroTitulo"));
        // The source never set prefijo, yet its flag is expected: a plain text property is
        // assigned even when it is empty. The optional amount importeFlete, absent in the source,
        // stays unflagged.
        QVERIFY(recordkit::flagOf(copy, "prefijo"));
        QVERIFY(recordkit::flagOf(copy, "valorFOB"));
        QVERIFY(!recordkit::flagOf(copy, "importeFlete"));
        // The list with one line is flagged and the empty list of containers is not.
        QVERIFY(recordkit::flagOf(copy, "Lineas"));
        QVERIFY(!recordkit::flagOf(copy, "Contenedores"));
        // Had the value "1,2" in the source, so the clear flag shows that the field was left out.
        QVERIFY(!recordkit::flagOf(copy, "itemsDeclaracion"));
        // The line was added with nothing set, so this flag shows that lines are assigned property
        // by property as well.
        QVERIFY(recordkit::flagOf(copy.Lineas.at(0), "marcas"));
    }

private:
    // Keeps the named field and resets the others, the reverse of what the name suggests. The
    // record is taken by value, so the caller's one is not touched.
    static TDatDec resetCopy(TDatDec d, const QByteArray& keep) {
        keepOnlyFields(TDatDec::RecordInfo(), &d, {keep.constData()});
        return d;
    }
    static TCaratulaDec resetCaratula(TCaratulaDec c, const QByteArray& keep) {
        keepOnlyFields(TCaratulaDec::RecordInfo(), &c, {keep.constData()});
        return c;
    }
};

QTEST_GUILESS_MAIN(TestRulesClonas)
#include "test_rules_clonas.moc"
