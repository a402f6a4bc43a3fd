// The local search of the lists without the window: each search's statement run through the
// lists' paged readers on a real document database holding other users' documents, a pending
// version's copy, several child rows per document and typed quotes, "%" and "_"; the choice among
// the declaration and manifest criteria; the listing of what a search found; a search that fails
// leaving the list as it was.

#include "QBXQuery.h"
#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "qbx_busquedas.h"
#include "qbx_listas.h"
#include "qbx_modelolista.h"

#include <QtTest/QtTest>
#include <QtWidgets/QTreeView>

#include <algorithm>

using namespace qbx::mainwindow;
using namespace qbx::busquedas;

namespace {

// The lists in Base are opened for ANA, so BETO's documents stand for another user's. A search
// limited to her own must drop them, but still lists documents whose NOMUSRWIN is NULL.
const QString kAna = QStringLiteral("ANA");
const QString kBeto = QStringLiteral("BETO");
const QString kRuc1 = QStringLiteral("08011999000001");
const QString kRuc2 = QStringLiteral("08011999000002");

// Fixture dates count back from today, so the windows in the data rows stay valid whatever day the
// tests run. The default hour is noon, which keeps a row well inside its day and away from the
// midnight bounds of a search.
QDateTime haceDias(int dias, int hora = 12) {
    return QDateTime(QDate::currentDate().addDays(-dias), QTime(hora, 0));
}

QDate diaHace(int dias) {
    return QDate::currentDate().addDays(-dias);
}

using Valores = QList<QPair<QString, QVariant>>;

// A document database with rows inserted directly, and the lists over it.
struct Base {
    // Members are destroyed in reverse order, so the lists and man go before the database they
    // were given pointers or references to. Keep base first.
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<TListasPrincipales> listas;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;

    Base() {
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        man->ActualizaBaseDatos();
        EntornoListas e;
        e.globales = &qbxtest::globalesDePrueba();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = man.get();
        // The searches are built for this same user; the expected lists marked as own documents
        // hold only for ANA.
        e.loginName = kAna;
        // With two rows to a page, an expected result such as 1, 3, 5 cannot come from a single
        // page, so the paged reading is exercised as well as the statement.
        e.filasPorPagina = 2; // searches read in pages like any list
        listas = std::make_unique<TListasPrincipales>(e);
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
    }

    // INSERT INTO tabla with every value bound; a null QVariant is NULL.
    void inserta(const QString& tabla, const Valores& valores) {
        // Each column name serves twice, as the column and as the parameter. NROID gives "NROID"
        // and ":NROID", which is why ParamByName can be called with the column name further down.
        QStringList columnas, parametros;
        for (const auto& v : valores) {
            columnas << v.first;
            parametros << QLatin1Char(':') + v.first;
        }
        base.dat->EnTransaccion([&] {
            auto q = base.dat->CreateQuery(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabla, columnas.join(QLatin1Char(',')), parametros.join(QLatin1Char(','))));
            for (const auto& [c, v] : valores) {
                // The QVariant's type picks the setter. A default QVariant has no value and
                // becomes NULL, while "" is a string with a value and is bound as empty text, so
                // the fixtures can tell "no user" from "empty notes". Types other than date-time
                // and int go in as text.
                TQBXParam& p = q->ParamByName(c);
                if (v.isNull())
                    p.Clear();
                else if (v.typeId() == QMetaType::QDateTime)
                    p.setAsDateTime(v.toDateTime());
                else if (v.typeId() == QMetaType::Int)
                    p.setAsInteger(v.toInt());
                else
                    p.setAsString(v.toString());
            }
            q->ExecSQL();
        });
    }

    // The cast is not checked at run time: it relies on Modelo returning a TModeloLista for the
    // list types asked for here.
    TModeloLista& modelo(TipoLista t) { return *static_cast<TModeloLista*>(listas->Modelo(t)); }

    // The NroId of every row of the list, all pages read, sorted.
    QList<int> filas(TipoLista t) {
        // Reads group after group until it reports being complete, so the result does not depend
        // on how many pages the list had loaded by itself.
        TModeloLista& m = modelo(t);
        for (int g = 0; g < m.CantidadGrupos(); ++g) {
            while (!m.Grupo(g).completo) {
                // If a read adds no rows and the group is still not complete, the loop stops. The
                // test then fails on the comparison instead of hanging.
                const qint64 antes = m.Grupo(g).leidas;
                m.LeeSiguiente(g);
                if (m.Grupo(g).leidas == antes && !m.Grupo(g).completo)
                    break;
            }
        }
        // Duplicates are kept on purpose: a document listed twice gives 1, 1 and fails against 1.
        // Sorting makes the comparison independent of the list's own order.
        QList<int> r;
        for (const TFila* f : m.Filas())
            r << f->NroId();
        std::sort(r.begin(), r.end());
        return r;
    }

    // What a listing of the list's last statement prints: its documents, once each, sorted.
    QList<int> listado(const std::optional<qbx::localdb::ConsultaEstructurada>& sentencia, const QString& tabla) {
        // No fixture document is numbered -1, so a list without a last statement fails the
        // comparison even in the rows that expect nothing to be found.
        if (!sentencia)
            return {QList<int>{-1}};
        QList<int> r;
        base.dat->EnLectura([&] {
            // Runs the list's stored statement again in one go, asking for the document table's
            // own columns. As in filas, repeated documents are not merged, so a join that
            // multiplies rows shows up here.
            auto q = sentencia->ConColumnas({tabla + QStringLiteral(".*")}).CreaQuery(*base.dat);
            for (q->Open(); !q->Eof(); q->Next())
                r << q->FieldByName(QStringLiteral("NROID")).AsInteger();
        });
        std::sort(r.begin(), r.end());
        return r;
    }

    bool ejecuta(const std::optional<TBusqueda>& b, QString* error = nullptr) {
        // An empty optional means the criteria gave nothing to search. It counts as a failure, and
        // error is left as the caller had it.
        if (!b)
            return false;
        return EjecutaBusqueda(*listas, *base.dat, qbxtest::globalesDePrueba(), *b, error);
    }
};

// ---- the declarations ----
//  1: ANA's, changed 2 days ago, registered yesterday; its pending correction (TIPODEC "S",
//     status 0) has the same notes.
//  2: nobody's, 10 days ago, not registered, a liquidation id on the registered version's line 0.
//  3: BETO's, yesterday, registered 40 days ago; the same pre-printed number as 1.
//  4: ANA's, 60 days ago; typed quotes, "%" and "_" in its pre-printed number and notes.
//  5: ANA's, 3 days ago, a liquidation id only on a line other than 0 and on a request copy.
void llenaDeclaraciones(Base& b) {
    // Inserts one DATDEC row. The year is fixed at 2026, so within a test NROID alone tells the
    // documents apart; IDSOLICITUD separates the registered version "0" from a request's copy.
    const auto dec = [&](int nro, const QString& solicitud, const QString& tipo, const QDateTime& fmod,
                         const QVariant& usuario, const QString& ruc, const QString& aduana, const QString& ingSal,
                         const QString& regimen, const QString& ref, const QString& obs, const QString& registro,
                         const QVariant& fregistro, int estatus) {
        b.inserta(QStringLiteral("DATDEC"), {{"ANIOID", 2026},
                                             {"NROID", nro},
                                             {"IDSOLICITUD", solicitud},
                                             {"TIPODEC", tipo},
                                             {"FMODIFICA", fmod},
                                             {"NOMUSRWIN", usuario},
                                             {"RUCIMPOEXPO", ruc},
                                             {"ADUANA", aduana},
                                             {"ADUANAINGSAL", ingSal},
                                             {"REGIMEN", regimen},
                                             {"REFEXTERNA", ref},
                                             {"OBSERVACIONES", obs},
                                             {"IDREGISTRADA", registro},
                                             {"FREGISTRO", fregistro},
                                             {"ESTATUS", estatus}});
    };
    // An empty QVariant, bound as NULL by inserta. It stands both for a missing user and for a
    // missing registration date.
    const QVariant nadie;
    dec(1, "0", "D", haceDias(2), kAna, kRuc1, "0101", "0201", "4000", "PRE-1", "CAFE ORGANICO DE ALTURA", "REG-1",
        haceDias(1), 2);
    // Same year and number as the row above, changed today. Any search by date, pre-printed number
    // or notes that forgot to leave copies out would return document 1 twice.
    dec(1, "7", "S", haceDias(0), kAna, kRuc1, "0101", "0201", "4000", "PRE-1", "CAFE ORGANICO DE ALTURA", "", nadie,
        0);
    dec(2, "0", "D", haceDias(10), nadie, kRuc2, "0202", "0202", "1000", "PRE-2", "MAIZ AMARILLO", "", nadie, 0);
    // Changed yesterday but registered 40 days ago, so searches by change date and by registration
    // date give different answers: seven days finds it by the first and not by the second.
    dec(3, "0", "D", haceDias(1), kBeto, kRuc1, "0101", "0101", "4000", "PRE-1", "CAFE TOSTADO", "REG-3", haceDias(40),
        2);
    dec(4, "0", "D", haceDias(60), kAna, "", "0101", "0101", "4000", "O'H%_1", "100%_CAFE O'HIGGINS", "", nadie, 0);
    dec(5, "0", "D", haceDias(3), kAna, "", "0101", "0101", "4000", "PRE-5", "", "", nadie, 0);
    const auto liq = [&](int nro, const QString& solicitud, int linea, const QString& id) {
        b.inserta(QStringLiteral("DATDECLIQ"), {{"ANIOID", 2026},
                                                {"NROID", nro},
                                                {"IDSOLICITUD", solicitud},
                                                {"NROLINEA", linea},
                                                {"EXTERNALAPPLIQID", id}});
    };
    // Two lines carry the same id, so a search that matched lines without restricting them would
    // list document 2 twice.
    liq(2, "0", 0, "LIQ-2");
    liq(2, "0", 1, "LIQ-2");
    liq(5, "0", 1, "LIQ-5");
    liq(5, "7", 0, "LIQ-5");
}

// ---- the manifests ----
//  1: ANA's, changed 2 days ago, leaving 3 days ago; two title rows "T-1", registration MAN-1 /
//     TRN-1, request SOL-1.
//  2: nobody's, 20 days ago, leaving 25 days ago; title T-2, registration MAN-2 / TRN-2.
//  3: BETO's, yesterday; title T-1, notes like 1's.
void llenaManifiestos(Base& b) {
    const auto man = [&](int nro, const QDateTime& fmod, const QVariant& usuario, const QDateTime& salida,
                         const QString& obs) {
        b.inserta(QStringLiteral("DATMAN"), {{"ANIOID", 2026},
                                             {"NROID", nro},
                                             {"IDSOLICITUD", "0"},
                                             {"TIPOMAN", "D"},
                                             {"FMODIFICA", fmod},
                                             {"NOMUSRWIN", usuario},
                                             {"ESTATUS", 0},
                                             {"ADUANA", "0101"},
                                             {"TIPOMANIFIESTO", "MI"},
                                             {"FARVSALTRN", salida},
                                             {"OBSERVACIONES", obs}});
    };
    // Departures are stored at midnight while changes are at noon, and the two lie on different
    // days for manifests 1 and 2. A search on the wrong date column can therefore give another
    // result.
    man(1, haceDias(2), kAna, haceDias(3, 0), "CARGA REFRIGERADA");
    man(2, haceDias(20), QVariant(), haceDias(25, 0), "");
    man(3, haceDias(1), kBeto, haceDias(1, 0), "CARGA SECA");
    const auto titulo = [&](int nro, int tit, const QString& numero) {
        b.inserta(QStringLiteral("DATMANT"),
                  {{"ANIOID", 2026}, {"NROID", nro}, {"TITID", tit}, {"IDSOLICITUD", "0"}, {"NROTITULO", numero}});
    };
    // The repeated number under two TITID values checks that a search by title lists the manifest
    // once, not once per title row.
    titulo(1, 1, "T-1");
    titulo(1, 2, "T-1");
    titulo(2, 1, "T-2");
    titulo(3, 1, "T-1");
    const auto registro = [&](int nro, const QString& id, const QString& trn) {
        b.inserta(QStringLiteral("DATMANR"), {{"ANIOID", 2026},
                                              {"NROID", nro},
                                              {"TIPO", "P"},
                                              {"IDSOLICITUD", "0"},
                                              {"IDMANIFIESTO", id},
                                              {"NROTRANSACCION", trn}});
    };
    // Manifest 3 gets no registration row, so it can only be found through its dates, title or
    // notes.
    registro(1, "MAN-1", "TRN-1");
    registro(2, "MAN-2", "TRN-2");
    b.inserta(QStringLiteral("DATMANM"),
              {{"ANIOID", 2026}, {"NROID", 1}, {"TITID", 1}, {"TIPO", 1}, {"IDSOLICITUD", "SOL-1"}});
}

// ---- the value declarations ----
//  1: ANA's, 2 days ago, offices 0101 / 0201; invoice F-1 from two suppliers, contract C-9.
//  2: nobody's, 10 days ago; invoice F-2, contract C-9.
//  3: BETO's, yesterday; the same notes as 1.
void llenaDecVal(Base& b) {
    const auto dv = [&](int nro, const QDateTime& alta, const QVariant& usuario, const QString& ingreso,
                        const QString& despacho, const QString& obs) {
        b.inserta(QStringLiteral("DECVAL"), {{"ANIOID", 2026},
                                             {"NROID", nro},
                                             {"FECHAALTA", alta},
                                             {"NOMUSRWIN", usuario},
                                             {"ESTATUS", 0},
                                             {"ADUANAINGRESO", ingreso},
                                             {"ADUANADESPACHO", despacho},
                                             {"OBSERVACIONES", obs}});
    };
    dv(1, haceDias(2), kAna, "0101", "0201", "MAQUINARIA AGRICOLA");
    dv(2, haceDias(10), QVariant(), "0202", "0202", "");
    dv(3, haceDias(1), kBeto, "0101", "0201", "MAQUINARIA AGRICOLA");
    const auto factura = [&](int nro, int prov, const QString& numero, const QString& contrato) {
        b.inserta(QStringLiteral("DECVALF"), {{"ANIOID", 2026},
                                              {"NROID", nro},
                                              {"PROVID", prov},
                                              {"FACTID", 1},
                                              {"NROFACTURA", numero},
                                              {"NUMEROCONTRATO", contrato}});
    };
    // Invoice F-1 appears under two suppliers, with different contracts. Searching F-1 must give
    // document 1 once, and C-9 must reach it through the first of these rows only.
    factura(1, 1, "F-1", "C-9");
    factura(1, 2, "F-1", "C-1");
    factura(2, 1, "F-2", "C-9");
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. A row is a small text of criteria plus the expected
// numbers, so a new case usually needs just one more line there.
class TestBusquedas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qbxtest::usaCarpetaMaquinaPrivada(); }
    void init();

    void declaraciones_data();
    void declaraciones();
    void notasDeDeclaracionSinCopias();
    void manifiestos_data();
    void manifiestos();
    void declaracionesDeValor_data();
    void declaracionesDeValor();
    void notasSinPalabrasNoBuscan();
    void busquedaFallidaConservaLaLista();

private:
    TdmGlobales& G() { return qbxtest::globalesDePrueba(); }
};

// Qt Test calls this before each test function and again before each data row. The globals outlive
// a Base, so without the reset a DispTodosDocs set by one row would carry over to the next.
void TestBusquedas::init() {
    TdmGlobales& g = G();
    g.AgruparDatos = false;
    g.AgruparUsuarioWin = false;
    g.AutoExpadirGrupo = true;
    g.DispTodosDocs = false;
    g.setLastError(QString());
}

// A row: the dialog's contents as text "campo=valor;..." (dates as days back, "fa" and "fr" the
// checked start,end), whether every document is shown, and the documents found.
void TestBusquedas::declaraciones_data() {
    QTest::addColumn<QString>("criterios");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QList<int>>("esperadas");
    using L = QList<int>;
    // The window runs from seven days ago to today. Documents 1, 3 and 5 changed 2, 1 and 3 days
    // ago; 3 is BETO's and drops out unless all documents are shown, as in the next row.
    QTest::newRow("alta, siete días, propios") << "fa=7,0" << false << L{1, 5};
    QTest::newRow("alta, siete días, todos") << "fa=7,0" << true << L{1, 3, 5};
    // Document 2 changed ten days ago and has no user. Its presence in ANA's own view shows that
    // unassigned documents count as visible to her.
    QTest::newRow("alta, sin fin") << "fa=11," << false << L{1, 2, 5};
    QTest::newRow("alta, solo fin") << "fa=,5" << false << L{2, 4};
    // The dialog's user filter narrows the result even when all documents are shown: document 3 is
    // inside the dates but belongs to BETO.
    QTest::newRow("filtrar usuario local aun viéndolo todo") << "fa=7,0;usuario" << true << L{1, 5};
    QTest::newRow("registro, siete días") << "fr=7,0" << true << L{1};
    QTest::newRow("registro, cincuenta días") << "fr=50,0" << true << L{1, 3};
    QTest::newRow("exportador") << "exp=" + kRuc1 << true << L{1, 3};
    // No date checked: no date condition, so declarations not registered are found too.
    QTest::newRow("importador, sin fechas") << "imp=" + kRuc2 << true << L{2};
    // If both numbers were applied together nothing would match, since no row holds two values in
    // RUCIMPOEXPO. The result 1, 3 shows the importer is ignored.
    QTest::newRow("el exportador gana al importador") << "exp=" + kRuc1 + ";imp=" + kRuc2 << true << L{1, 3};
    QTest::newRow("aduana de registro") << "adureg=0202" << true << L{2};
    QTest::newRow("aduana de entrada/salida") << "adusal=0201" << true << L{1};
    QTest::newRow("régimen") << "reg=1000" << true << L{2};
    // Here the criteria add up. Document 4 also has regime 4000 but changed 60 days ago, and 3 is
    // left out because it is BETO's.
    QTest::newRow("régimen y fechas") << "reg=4000;fa=7,0" << false << L{1, 5};
    QTest::newRow("registro gana al preimpreso") << "registro=REG-1;pre=PRE-2" << true << L{1};
    QTest::newRow("liquidación gana al preimpreso") << "liq=LIQ-2;pre=PRE-1" << true << L{2};
    QTest::newRow("liquidación solo de la línea 0 registrada") << "liq=LIQ-5" << true << L{};
    // The spaces survive the parsing of the row, so it is the search that must trim them.
    QTest::newRow("registro con espacios") << "registro=  REG-3 " << true << L{3};
    QTest::newRow("registro de otro usuario") << "registro=REG-3" << false << L{};
    QTest::newRow("preimpreso, propios") << "pre=PRE-1" << false << L{1};
    QTest::newRow("preimpreso, todos") << "pre=PRE-1" << true << L{1, 3};
    QTest::newRow("preimpreso con comilla, % y _") << "pre=O'H%_1" << true << L{4};
    // As a wildcard "%" would match everything, and as a plain substring it would match document
    // 4's number. Finding nothing shows the number is neither a pattern nor a partial match.
    QTest::newRow("% no es comodín") << "pre=%" << true << L{};
    // As a wildcard the "_" would stand for the hyphen and find PRE-1.
    QTest::newRow("_ no es comodín") << "pre=PRE_1" << true << L{};
    // The stored notes have no accents, so the typed words must be folded to CAFE and ORGANICO
    // before comparing.
    QTest::newRow("notas con acentos, propias") << "notas=CAFÉ ORGÁNICO" << false << L{1};
    QTest::newRow("notas, todas") << "notas=CAFÉ" << true << L{1, 3, 4};
    // DE, LA and EL are dropped for being under three characters; document 1's notes contain no LA
    // or EL and would be lost otherwise. The remaining words must both appear, so 3 and 4, which
    // have CAFE but not ALTURA, are left out.
    QTest::newRow("palabras cortas fuera") << "notas=DE LA CAFÉ EL ALTURA" << true << L{1};
    // Document 2 has another RUC and changed ten days ago, so either of the other two criteria
    // would exclude it if it were still applied.
    QTest::newRow("las notas ignoran lo demás") << "notas=MAIZ;exp=" + kRuc1 + ";fa=1,0" << true << L{2};
    QTest::newRow("signos en las notas") << "notas=100%_CAFE O'HIGGINS" << true << L{4};
}

void TestBusquedas::declaraciones() {
    QFETCH(QString, criterios);
    QFETCH(bool, todos);
    QFETCH(QList<int>, esperadas);
    // A fresh database for each row, so no search sees what an earlier one left in the lists.
    Base b;
    llenaDeclaraciones(b);
    G().DispTodosDocs = todos;

    DatosBusquedaDec d;
    for (const QString& par : criterios.split(QLatin1Char(';'))) {
        // The value is whatever follows the first "=", untrimmed. A bare word such as "usuario"
        // gives an empty value and works as a flag.
        const QString campo = par.section(QLatin1Char('='), 0, 0), valor = par.section(QLatin1Char('='), 1);
        // An empty side leaves its box unchecked. "fa=11," gives a checked start 11 days ago and
        // an unchecked end; the end date is still filled with today, because an empty text
        // converts to 0, so the search must go by the flag and not by the date.
        const auto fechas = [&](bool& inicio, QDate& fInicio, bool& fin, QDate& fFin) {
            const QString i = valor.section(QLatin1Char(','), 0, 0), f = valor.section(QLatin1Char(','), 1, 1);
            inicio = !i.isEmpty();
            fin = !f.isEmpty();
            fInicio = diaHace(i.toInt());
            fFin = diaHace(f.toInt());
        };
        if (campo == u"fa")
            fechas(d.faInicio, d.faInicioFecha, d.faFin, d.faFinFecha);
        else if (campo == u"fr")
            fechas(d.frInicio, d.frInicioFecha, d.frFin, d.frFinFecha);
        else if (campo == u"usuario")
            d.filtrarUsuario = true;
        else if (campo == u"exp")
            d.exportador = valor;
        else if (campo == u"imp")
            d.importador = valor;
        else if (campo == u"adureg")
            d.aduanaRegistro = valor;
        else if (campo == u"adusal")
            d.aduanaSalida = valor;
        else if (campo == u"reg")
            d.regimen = valor;
        else if (campo == u"registro")
            d.registro = valor;
        else if (campo == u"liq")
            d.liquidacion = valor;
        else if (campo == u"pre")
            d.preImpreso = valor;
        else if (campo == u"notas")
            d.notas = valor;
    }
    EntornoBusqueda e{G().DispTodosDocs, kAna};
    const std::optional<TBusqueda> busqueda = BusquedaDeclaraciones(e, d);
    QVERIFY(busqueda);
    // The list held a date window before: the search replaces it whole.
    QVERIFY(b.listas->BuscaDecPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false, true));
    QString error;
    QVERIFY2(b.ejecuta(busqueda, &error), qPrintable(error));
    QCOMPARE(b.filas(TipoLista::Declaraciones), esperadas);
    // The listing prints what the search found.
    QCOMPARE(b.listado(b.listas->FLastSQLDec(), QStringLiteral("DATDEC")), esperadas);
}

// The notes search lists the registered version, not its pending copy (which would show status 0
// and offer "Editar" on a registered declaration).
void TestBusquedas::notasDeDeclaracionSinCopias() {
    Base b;
    llenaDeclaraciones(b);
    G().DispTodosDocs = true;
    CriteriosDec k;
    k.notas = QStringLiteral("ORGANICO");
    // The word is in both rows of document 1, the registered one and the copy, so only the choice
    // of version decides what is listed.
    QVERIFY(b.ejecuta(BuscaDecPorCriterios({true, kAna}, k)));
    QCOMPARE(b.filas(TipoLista::Declaraciones), QList<int>{1});
    // Both versions share the year and number, so finding the row is not enough: status 2 and
    // REG-1 belong to the registered version, while the copy has 0 and an empty registration.
    const TFila* f = b.modelo(TipoLista::Declaraciones).Busca(2026, 1);
    QVERIFY(f);
    QCOMPARE(f->Estatus(), 2);
    QCOMPARE(f->idRegistro, QStringLiteral("REG-1"));
}

void TestBusquedas::manifiestos_data() {
    QTest::addColumn<QString>("criterios");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QList<int>>("esperadas");
    using L = QList<int>;
    QTest::newRow("alta, treinta días") << "alta=30,0" << false << L{1, 2};
    QTest::newRow("alta, sin fin") << "alta=5," << true << L{1, 3};
    QTest::newRow("salida, diez días") << "salida=10,0" << false << L{1};
    QTest::newRow("salida, sin fin") << "salida=30," << false << L{1, 2};
    QTest::newRow("título, una vez aunque tenga dos filas") << "titulo=T-1" << false << L{1};
    QTest::newRow("título, todos") << "titulo=T-1" << true << L{1, 3};
    QTest::newRow("título desde ayer") << "titulo=T-1;ft=1," << true << L{3};
    QTest::newRow("título hasta hace dos días") << "titulo=T-1;ft=,2" << true << L{1};
    QTest::newRow("registro") << "registro=MAN-2" << false << L{2};
    // A registration made only of spaces counts as empty, and the search moves on to the
    // transaction number.
    QTest::newRow("transacción con registro en blanco") << "registro=   ;trn=TRN-1" << false << L{1};
    QTest::newRow("el registro gana a la transacción") << "registro=MAN-2;trn=TRN-1" << false << L{2};
    QTest::newRow("solicitud") << "solicitud=SOL-1" << false << L{1};
    // The quote must not break the statement and "%" must not act as a wildcard. The search has to
    // run without error and find nothing.
    QTest::newRow("solicitud desconocida") << "solicitud=SOL-'%" << false << L{};
    // The title alone would give manifest 2; the result is 1, so the notes win over the chosen
    // criterion.
    QTest::newRow("notas, propias") << "notas=CARGA;titulo=T-2" << false << L{1};
    QTest::newRow("notas, todas") << "notas=CARGA" << true << L{1, 3};
}

void TestBusquedas::manifiestos() {
    QFETCH(QString, criterios);
    QFETCH(bool, todos);
    QFETCH(QList<int>, esperadas);
    Base b;
    llenaManifiestos(b);
    G().DispTodosDocs = todos;

    DatosBusquedaMan d;
    for (const QString& par : criterios.split(QLatin1Char(';'))) {
        const QString campo = par.section(QLatin1Char('='), 0, 0), valor = par.section(QLatin1Char('='), 1);
        const QString i = valor.section(QLatin1Char(','), 0, 0), f = valor.section(QLatin1Char(','), 1, 1);
        // The keys "ft", "trn" and "notas" only fill fields and leave the criterion alone, so the
        // first two need "titulo" or "registro" in the same row to select the criterion they
        // refine.
        if (campo == u"alta") {
            d.criterio = CriterioMan::FechaAlta;
            d.faInicio = diaHace(i.toInt());
            d.faFinMarcada = !f.isEmpty();
            d.faFin = diaHace(f.toInt());
        } else if (campo == u"salida") {
            d.criterio = CriterioMan::FechaSalida;
            d.fsInicio = diaHace(i.toInt());
            d.fsFinMarcada = !f.isEmpty();
            d.fsFin = diaHace(f.toInt());
        } else if (campo == u"titulo") {
            d.criterio = CriterioMan::Titulo;
            d.titulo = valor;
        } else if (campo == u"ft") {
            d.ftInicioMarcada = !i.isEmpty();
            d.ftInicio = diaHace(i.toInt());
            d.ftFinMarcada = !f.isEmpty();
            d.ftFin = diaHace(f.toInt());
        } else if (campo == u"registro") {
            d.criterio = CriterioMan::Registro;
            d.registro = valor;
        } else if (campo == u"trn") {
            d.transaccion = valor;
        } else if (campo == u"solicitud") {
            d.criterio = CriterioMan::Solicitud;
            d.solicitud = valor;
        } else if (campo == u"notas") {
            d.notas = valor;
        }
    }
    const PlanBusquedaMan plan = BusquedaManifiestos({todos, kAna}, d);
    QString error;
    // A plan takes one of two routes: the change-date criterion goes through the lists' own date
    // search, and the others carry a statement to run. The check inside makes sure the plan does
    // not offer both.
    if (plan.porFechasdeAlta) {
        QVERIFY(!plan.busqueda);
        QVERIFY(b.listas->BuscaManPorFechasdeAlta(plan.usaInicio, plan.usaFin, plan.inicio, plan.fin, {}, false));
    } else {
        QVERIFY2(b.ejecuta(plan.busqueda, &error), qPrintable(error));
    }
    QCOMPARE(b.filas(TipoLista::Manifiestos), esperadas);
    QCOMPARE(b.listado(b.listas->FLastSQLMan(), QStringLiteral("DATMAN")), esperadas);
}

void TestBusquedas::declaracionesDeValor_data() {
    QTest::addColumn<QString>("criterios");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QList<int>>("esperadas");
    using L = QList<int>;
    QTest::newRow("fechas, cinco días") << "fechas=5,0" << true << L{1, 3};
    QTest::newRow("fechas, propias") << "fechas=30,0" << false << L{1, 2};
    QTest::newRow("factura, una vez aunque tenga dos proveedores") << "factura=F-1" << true << L{1};
    QTest::newRow("la factura gana al contrato") << "factura=F-2;contrato=C-9" << true << L{2};
    QTest::newRow("contrato") << "contrato=C-9" << true << L{1, 2};
    QTest::newRow("aduana de ingreso") << "ingreso=0101" << true << L{1, 3};
    QTest::newRow("aduana de despacho, propias") << "despacho=0201" << false << L{1};
    // Invoice F-2 belongs to document 2, yet 1 is expected: the notes replace the other criteria
    // here as well.
    QTest::newRow("notas, propias") << "notas=MAQUINARIA;factura=F-2" << false << L{1};
    QTest::newRow("notas, todas") << "notas=MAQUINARIA" << true << L{1, 3};
}

void TestBusquedas::declaracionesDeValor() {
    QFETCH(QString, criterios);
    QFETCH(bool, todos);
    QFETCH(QList<int>, esperadas);
    Base b;
    llenaDecVal(b);
    G().DispTodosDocs = todos;
    CriteriosDecVal k;
    for (const QString& par : criterios.split(QLatin1Char(';'))) {
        const QString campo = par.section(QLatin1Char('='), 0, 0), valor = par.section(QLatin1Char('='), 1);
        if (campo == u"fechas") {
            // This test fills the criteria directly, so the bounds are worked out here.
            // "fechas=5,0" runs from midnight five days ago to midnight tomorrow, which takes in
            // the whole of today. Both sides are marked as used, so a row must give both numbers.
            k.usaInicio = k.usaFin = true;
            k.inicio = QDateTime(diaHace(valor.section(QLatin1Char(','), 0, 0).toInt()), QTime(0, 0));
            k.fin = QDateTime(diaHace(valor.section(QLatin1Char(','), 1, 1).toInt()).addDays(1), QTime(0, 0));
        } else if (campo == u"factura") {
            k.factura = valor;
        } else if (campo == u"contrato") {
            k.contrato = valor;
        } else if (campo == u"ingreso") {
            k.aduanaIngreso = valor;
        } else if (campo == u"despacho") {
            k.aduanaSalida = valor;
        } else if (campo == u"notas") {
            k.notas = valor;
        }
    }
    QString error;
    QVERIFY2(b.ejecuta(BuscaDecValPorCriterios({todos, kAna}, k), &error), qPrintable(error));
    QCOMPARE(b.filas(TipoLista::DecValor), esperadas);
    QCOMPARE(b.listado(b.listas->FLastSQLDecVal(), QStringLiteral("DECVAL")), esperadas);
}

// Notes with no word of three characters run nothing in any list.
void TestBusquedas::notasSinPalabrasNoBuscan() {
    // No database is needed, since the statement builders decide by themselves that there is
    // nothing to look for.
    const EntornoBusqueda e{true, kAna};
    for (const QString& notas : {QStringLiteral("DE LA"), QStringLiteral("%% __ ''"), QStringLiteral(" A ")}) {
        QVERIFY(!BuscaManPorNotas(e, notas));
        CriteriosDec k;
        k.notas = notas;
        QVERIFY(!BuscaDecPorCriterios(e, k));
        CriteriosDecVal v;
        v.notas = notas;
        QVERIFY(!BuscaDecValPorCriterios(e, v));
        DatosBusquedaMan m;
        m.notas = notas;
        // A date criterion is chosen on purpose: notes without usable words must stop the search
        // altogether, not let it fall back to the dates.
        m.criterio = CriterioMan::FechaAlta;
        const PlanBusquedaMan plan = BusquedaManifiestos(e, m);
        QVERIFY(!plan.busqueda && !plan.porFechasdeAlta);
    }
    // Accents are removed and Ñ becomes N, while DE and LA are dropped.
    QCOMPARE(PalabrasNotas(QStringLiteral("CAFÉ DE LA ÑANDÚ")), QStringList({"CAFE", "NANDU"}));
}

// A search the database refuses: the text comes back, the list keeps its rows and the statement
// the listings and the next pages read.
void TestBusquedas::busquedaFallidaConservaLaLista() {
    Base b;
    llenaManifiestos(b);
    G().DispTodosDocs = true;
    // A good search first, so there are rows and a statement to lose. Ninety days covers the three
    // manifests.
    QVERIFY(b.listas->BuscaManPorFechasdeAlta(true, false, haceDias(90, 0), {}, {}, false));
    const QString antes = b.listas->FLastSQLMan()->Sentencia();
    // The request search reads this table and the date search does not, so only the next search
    // fails and the earlier statement can still be run.
    b.base.ejecuta(QStringLiteral("DROP TABLE DATMANM"));
    QString error;
    QVERIFY(!b.ejecuta(BuscaManPorSolicitud({true, kAna}, QStringLiteral("SOL-1")), &error));
    QVERIFY2(error.contains(QStringLiteral("DATMANM")), qPrintable(error));
    // Any pages still pending are read after the failure, so this also proves that the paged
    // reader goes on with the earlier statement.
    QCOMPARE(b.filas(TipoLista::Manifiestos), QList<int>({1, 2, 3}));
    QCOMPARE(b.listas->FLastSQLMan()->Sentencia(), antes);
    // The failed search must not leave a transaction open on the shared connection, where later
    // work would fall inside it.
    QVERIFY(!b.base.dat->InTransaction());
}

// With the widgets module included, this macro creates a QApplication, which the tree views in
// Base need before they can be built.
QTEST_MAIN(TestBusquedas)
#include "test_busquedas.moc"
