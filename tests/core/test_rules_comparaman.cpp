// The comparison of a local manifest with the customs system's copy: one error message
// per difference, and a comparison that fails must not read as agreement.

#include "Globales_ComparaMan.h"
#include "qbx_datetime.h"
#include "qbx_formatsettings.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <limits>

using namespace qbx;

namespace {

// A moment in March 2024. Day and hour are separate so that a case can change the time and leave
// the day alone.
TDateTime fecha(int dia, int hora) {
    return fromDateAndTime(QDate(2024, 3, dia), QTime(hora, 0));
}

// Volume is left unset, so a case can give it to one side only.
TLinea linea(qint32 numero) {
    TLinea l;
    l.nroLinea = numero;
    l.claseBulto = QStringLiteral("PK");
    l.cantidad = 10;
    l.pesoBruto = TDouble{100};
    l.marcas = QStringLiteral("S/M");
    return l;
}

TContenedor contenedor(const QString& numero) {
    TContenedor c;
    c.nroContenedor = numero;
    c.indicadorVacio = QStringLiteral("N");
    c.tipoCarga = QStringLiteral("FCL");
    return c;
}

TTitulo titulo(const QString& numero) {
    TTitulo t;
    t.nroTitulo = numero;
    t.prefijo = QStringLiteral("MAEU");
    t.fechaEmbarque = fecha(1, 8);
    t.nomExpedidor = QStringLiteral("EXPORTADORA");
    t.valorFOB = TDouble{1000};
    t.importeFlete = TDouble{100};
    t.Lineas = {linea(1), linea(2)};
    t.Contenedores = {contenedor(QStringLiteral("MSKU1")), contenedor(QStringLiteral("MSKU2"))};
    return t;
}

// Returns a new manifest with the same content at every call. Two calls therefore give two sides
// that agree, and a case has to state only its differences. Fields left unset here, such as
// matriculaRem, appear as empty text in the messages.
TDatMan manifiesto() {
    TDatMan m;
    m.tipoManifiesto = QStringLiteral("I");
    m.idDeclarante = 77;
    m.aduana = QStringLiteral("0101");
    m.transportista = QStringLiteral("NAVIERA");
    m.fechaArvSalTrn = fecha(5, 10);
    m.fechaExpedicion = fecha(4, 9);
    m.paisTrn = QStringLiteral("PA");
    m.comentario = QStringLiteral("LOCAL");
    m.Titulos = {titulo(QStringLiteral("A")), titulo(QStringLiteral("B"))};
    return m;
}

using Cambio = std::function<void(TDatMan& local, TDatMan& duxel)>;

// One scenario: an edit applied to two equal manifests and the messages that must follow. The
// first argument of the edit is the local side, the second the customs copy.
struct Caso {
    const char* nombre;
    Cambio cambio;
    // Compared whole, so wording, number and order all count. An empty list also demands that no
    // error block is created.
    QStringList mensajes;
};

// The cases fix both what is compared and what is passed over in silence. A change to a message
// text or to the order of the comparison has to be matched here.
const QList<Caso>& casos() {
    static const QList<Caso> list = {
        {"identical", [](TDatMan&, TDatMan&) {}, {}},
        {"fields that are not compared",
         [](TDatMan& l, TDatMan& d) {
             // Differences in these fields must give no message, at the level of the manifest, the
             // title or the line.
             d.comentario = QStringLiteral("OTRO");
             d.RTN = QStringLiteral("X");
             d.Titulos[0].comentario = QStringLiteral("OTRO");
             d.Titulos[0].Lineas[0].marcas = QStringLiteral("OTRAS");
             l.Titulos[0].itemsDeclaracion = QStringLiteral("1,2");
         },
         {}},
        {"letter case counts",
         [](TDatMan&, TDatMan& d) { d.transportista = QStringLiteral("Naviera"); },
         {"<CARATULA> Transportista de manifiestos no coinciden, Dato local:NAVIERA Dato DUXEL:Naviera"}},
        {"integer",
         [](TDatMan&, TDatMan& d) { d.idDeclarante = 78; },
         {"<CARATULA> ID. Declarante de manifiestos no coinciden, Dato local:77 Dato DUXEL:78"}},
        {"header in order",
         [](TDatMan&, TDatMan& d) {
             // Set in the reverse of the reported order, which shows that the messages follow the
             // order of the comparison. The trailer has no local value, so nothing stands after
             // "Dato local:".
             d.matriculaRem = QStringLiteral("R1");
             d.tipoManifiesto = QStringLiteral("E");
         },
         {"<CARATULA> Tipo de manifiestos no coinciden, Dato local:I Dato DUXEL:E",
          "<CARATULA> Matrícula remolque de manifiestos no coinciden, Dato local: Dato DUXEL:R1"}},
        {"time of day is ignored", [](TDatMan&, TDatMan& d) { d.fechaArvSalTrn = fecha(5, 18); }, {}},
        {"another day",
         [](TDatMan&, TDatMan& d) { d.fechaExpedicion = fecha(6, 9); },
         {"<CARATULA> Fecha de expedición de manifiestos no coinciden, Dato local:04/03/2024 Dato DUXEL:06/03/2024"}},
        {"a bad arrival date is ignored",
         [](TDatMan&, TDatMan& d) { d.fechaArvSalTrn = std::numeric_limits<double>::quiet_NaN(); },
         {}},
        {"a bad shipment date is ignored", [](TDatMan&, TDatMan& d) { d.Titulos[1].fechaEmbarque = 1e300; }, {}},
        {"title only in the customs copy",
         [](TDatMan&, TDatMan& d) { d.Titulos.append(titulo(QStringLiteral("C"))); },
         {"<CARATULA> Cantidad de títulos de manifiestos no coinciden, Cantidad local:2 Dato DUXEL:3",
          "<CARATULA> Título C no existe localmente."}},
        {"title only locally, the other one not reported",
         [](TDatMan& l, TDatMan& d) {
             // Both sides now have three titles, so there is no message about the count. C is
             // reported as missing in the customs copy, but D is not reported at all, unlike the
             // previous case, where the counts were 2 and 3.
             l.Titulos.append(titulo(QStringLiteral("C")));
             d.Titulos.append(titulo(QStringLiteral("D")));
         },
         {"<CARATULA> Título C no existe en DUXEL."}},
        {"titles matched by number",
         [](TDatMan&, TDatMan& d) {
             // After the swap, index 0 of the customs copy holds title B, so the changed prefix is
             // reported under B. The new order by itself gives no message.
             std::swap(d.Titulos[0], d.Titulos[1]);
             d.Titulos[0].prefijo = QStringLiteral("OTRO");
         },
         {"<TITULO><B> Prefijo de títulos no coinciden, Dato local:MAEU Dato DUXEL:OTRO"}},
        {"freight on one side only",
         [](TDatMan&, TDatMan& d) { d.Titulos[0].importeFlete.reset(); },
         {"<TITULO><A> Importe flete de títulos no coinciden"}},
        {"FOB on one side only", [](TDatMan&, TDatMan& d) { d.Titulos[0].valorFOB.reset(); }, {}},
        {"amounts on neither side",
         [](TDatMan& l, TDatMan& d) {
             // An amount absent on both sides counts as equal. Freight absent on one side gives a
             // message without values, while FOB absent on one side gives none.
             l.Titulos[0].importeFlete.reset();
             d.Titulos[0].importeFlete.reset();
         },
         {}},
        {"amounts with two decimals and separators",
         [](TDatMan& l, TDatMan& d) {
             // Amounts are shown with two decimals and thousands separators, so 1234.567 reads
             // 1,234.57. FOB is reported before the courier insurance, although it is set last.
             l.Titulos[0].MontoSeguroCou = TDouble{10};
             d.Titulos[0].MontoSeguroCou = TDouble{12.5};
             d.Titulos[0].valorFOB = TDouble{1234.567};
         },
         {"<TITULO><A> Valor FOB de títulos no coinciden, Dato local:1,000.00 Dato DUXEL:1,234.57",
          "<TITULO><A> Monto seguro Courier de títulos no coinciden, Dato local:10.00 Dato DUXEL:12.50"}},
        {"title fields in order",
         [](TDatMan&, TDatMan& d) {
             // Again set out of order: the messages come as shipment date, last-fraction mark,
             // category.
             d.Titulos[0].CategoriaEnvioCou = QStringLiteral("2");
             d.Titulos[0].fechaEmbarque = fecha(2, 8);
             d.Titulos[0].indUltimaFraccion = QStringLiteral("S");
         },
         {"<TITULO><A> Fecha embarque de títulos no coinciden, Dato local:01/03/2024 Dato DUXEL:02/03/2024",
          "<TITULO><A> Indicador ultima fracción no coinciden, Dato local: Dato DUXEL:S",
          "<TITULO><A> Categoria envio Courier no coinciden, Dato local: Dato DUXEL:2"}},
        {"line fields",
         [](TDatMan& l, TDatMan& d) {
             d.Titulos[0].Lineas[1].cantidad = 12;
             d.Titulos[0].Lineas[1].pesoBruto.reset();
             l.Titulos[0].Lineas[1].volumen = TDouble{3};
         },
         {"<TITULO><A><LINEA><2> Cantidad total de lineas no coinciden, Dato local:10 Dato DUXEL:12",
          "<TITULO><A><LINEA><2> Peso bruto de lineas no coinciden",
          "<TITULO><A><LINEA><2> Volumen de lineas no coinciden, Dato local"}},
        {"line missing in the customs copy",
         [](TDatMan&, TDatMan& d) { d.Titulos[1].Lineas.removeLast(); },
         {"<TITULO><B><LINEA><2> no existe en DUXEL"}},
        {"line missing locally",
         [](TDatMan&, TDatMan& d) { d.Titulos[1].Lineas.append(linea(3)); },
         {"<TITULO><B><LINEA><3> no existe localmente"}},
        {"containers",
         [](TDatMan& l, TDatMan& d) {
             // Title A has two containers on each side, so the renamed one is reported only as
             // MSKU2 missing in the customs copy, and MSKU3 is not mentioned. Title B has one
             // local container against two, and there the surplus MSKU2 is reported as missing
             // locally.
             d.Titulos[0].Contenedores[0].nroPrecinto = QStringLiteral("P9");
             d.Titulos[0].Contenedores[1].nroContenedor = QStringLiteral("MSKU3");
             l.Titulos[1].Contenedores.removeLast();
         },
         {"<TITULO><A><CONTENEDOR><MSKU1> Precintos no coinciden, Dato local: Dato DUXEL:P9",
          "<TITULO><A><CONTENEDOR><MSKU2> no existe en DUXEL", "<TITULO><B><CONTENEDOR><MSKU2> no existe localmente"}},
        {"a title's lines before its containers, before the next title",
         [](TDatMan&, TDatMan& d) {
             // Edited from last to first. The messages must still finish title A, lines and then
             // containers, before title B begins.
             d.Titulos[1].prefijo = QStringLiteral("X");
             d.Titulos[0].Contenedores[1].tipoCarga = QStringLiteral("LCL");
             d.Titulos[0].Lineas[0].manipuleoEsp = QStringLiteral("F");
         },
         {"<TITULO><A><LINEA><1> Manipuleo especial de lineas no coinciden, Dato local: Dato DUXEL:F",
          "<TITULO><A><CONTENEDOR><MSKU2> Tipo de carga no coinciden, Dato local:FCL Dato DUXEL:LCL",
          "<TITULO><B> Prefijo de títulos no coinciden, Dato local:MAEU Dato DUXEL:X"}},
    };
    return list;
}

// Gives an empty list both for an absent error block and for one without messages, so callers that
// care about the difference must look at DatErr themselves.
QStringList mensajes(const TRespuestaMan& r) {
    QStringList out;
    if (r.DatErr)
        for (const TMensajeError& m : r.DatErr->Mensages)
            out.append(m.descripcion);
    return out;
}

// An answer that already holds an error, used to see whether a comparison replaces it or leaves it
// alone. Its code 123 differs from the 0000 of the comparison messages.
TRespuestaMan conErrorPrevio() {
    TMensajeError previo;
    previo.codError = QStringLiteral("123");
    previo.descripcion = QStringLiteral("previo");
    TDatErr err;
    err.Mensages = {previo};
    TRespuestaMan r;
    r.DatErr = err;
    return r;
}

} // namespace

// The table of cases covers the messages themselves. The remaining tests cover what happens to an
// answer that already has errors, a missing manifest, and a comparison that breaks off half way.
class TestRulesComparaMan : public QObject {
    Q_OBJECT

private slots:
    // The expected texts contain formatted values such as 1,234.57, so the default format settings
    // are put in place once, before the first test.
    void initTestCase() { setFormatSettings(FormatSettings{}); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void differences_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < casos().size(); ++i)
            QTest::newRow(casos().at(i).nombre) << i;
    }
    void differences() {
        QFETCH(int, index);
        const Caso& caso = casos().at(index);
        TDatMan local = manifiesto();
        TDatMan duxel = manifiesto();
        caso.cambio(local, duxel);
        // Taken after the edit, so the checks at the end detect a comparison that alters either of
        // its inputs.
        const TDatMan localAntes = local;
        const TDatMan duxelAntes = duxel;
        TRespuestaMan r;
        ComparaManifiestos(&local, &duxel, r);
        QCOMPARE(mensajes(r), caso.mensajes);
        // The list of messages cannot show this: when the sides agree the block must be absent,
        // not merely empty.
        QCOMPARE(r.DatErr.has_value(), !caso.mensajes.isEmpty());
        if (r.DatErr)
            for (const TMensajeError& m : r.DatErr->Mensages) {
                // Every difference carries the same code and no additional reference, so the text
                // alone tells them apart.
                QCOMPARE(m.codError, QStringLiteral("0000"));
                QVERIFY(m.refAdicional.isEmpty());
            }
        QCOMPARE(local, localAntes);
        QCOMPARE(duxel, duxelAntes);
    }

    void differencesReplaceAnEarlierErrorBlock() {
        TDatMan local = manifiesto();
        TDatMan duxel = manifiesto();
        duxel.aduana = QStringLiteral("0202");
        TRespuestaMan r = conErrorPrevio();
        // The earlier message must be gone: new differences replace the block and are not appended
        // to it.
        ComparaManifiestos(&local, &duxel, r);
        QCOMPARE(mensajes(r),
                 QStringList({"<CARATULA> Aduana de manifiestos no coinciden, Dato local:0101 Dato DUXEL:0202"}));
    }

    void agreementOrNoManifestLeavesTheAnswer() {
        const TDatMan m = manifiesto();
        TRespuestaMan r = conErrorPrevio();
        // The same manifest is passed as both sides, which is certain to agree. The answer keeps
        // its old error, so a caller cannot take the presence of errors as the result of this
        // comparison.
        ComparaManifiestos(&m, &m, r);
        QCOMPARE(mensajes(r), QStringList({"previo"}));
        TDatMan otro = manifiesto();
        otro.aduana = QStringLiteral("0202");
        // A null pointer on either side ends the call with the answer unchanged, and no message
        // says that nothing was compared.
        ComparaManifiestos(nullptr, &otro, r);
        ComparaManifiestos(&otro, nullptr, r);
        QCOMPARE(mensajes(r), QStringList({"previo"}));
    }

    // A failure keeps what was found and says that the list is incomplete, so that the
    // clerk never reads a failed comparison as agreement.
    void failureIsNotAgreement_data() {
        QTest::addColumn<bool>("conDiferencia");
        QTest::newRow("after a difference") << true;
        QTest::newRow("before any difference") << false;
    }
    void failureIsNotAgreement() {
        QFETCH(bool, conDiferencia);
        TDatMan local = manifiesto();
        TDatMan duxel = manifiesto();
        if (conDiferencia)
            duxel.aduana = QStringLiteral("0202");
        // An infinite issue date makes the comparison break off. This field differs from the
        // arrival and shipment dates, whose bad values the table expects to be ignored.
        duxel.fechaExpedicion = std::numeric_limits<double>::infinity();
        // A real difference in a title, which is compared after the header. It must not show up,
        // since the comparison has already stopped by then.
        duxel.Titulos[0].prefijo = QStringLiteral("NO LLEGA");
        TRespuestaMan r;
        ComparaManifiestos(&local, &duxel, r);
        QStringList esperado;
        if (conDiferencia)
            esperado.append(
                QStringLiteral("<CARATULA> Aduana de manifiestos no coinciden, Dato local:0101 Dato DUXEL:0202"));
        // The notice comes last in both rows. Without an earlier difference it is the only
        // message, so the answer still has an error block.
        esperado.append(TextoComparacionIncompleta());
        QCOMPARE(mensajes(r), esperado);
        // The block can be dereferenced here because the comparison above leaves the function when
        // the list of messages is empty.
        QCOMPARE(r.DatErr->Mensages.last().codError, QStringLiteral("0000"));
        QVERIFY(r.DatErr->Mensages.last().refAdicional.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRulesComparaMan)
#include "test_rules_comparaman.moc"
