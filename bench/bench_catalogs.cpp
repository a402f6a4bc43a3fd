// What reading the catalog costs against memory: the local liquidation of a 1,000-item
// declaration and 10,000 code lookups against an embedded catalog, the lookups both one by one
// (outside any session, as a dialog makes them field by field) and as a batch in one read
// session, then the same work answered from memory. Lone lookups share the read transaction the
// module keeps until its thread's event loop turns; what a turn costs (a lookup alone in its
// event) is printed too. Prints the times and the ratios; run on demand.

#include "Referencias_Ajustes.h"
#include "Referencias_Liquidacion.h"
#include "dm_Referencias.h"
#include "qbx_firebird.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstdio>

namespace {

// kPosiciones must stay at or below 10,000: codigoPosicion tells positions apart by the last four
// digits of their index.
constexpr int kPosiciones = 2000;
constexpr int kItems = 1000;
constexpr int kConsultas = 10000;
const QString kClave = QStringLiteral("bench");

// The second and third groups hold the hundreds and the last two digits of i, which keeps the
// codes distinct. For i = 1234 the chapter is 100 + 1234 % 90 = 164, giving 0164.12.34.00.00; for
// i = 10 it is 8703, giving 8703.00.10.00.00.
QString codigoPosicion(int i) {
    // Every tenth position is a vehicle, so the vehicle charges are part of the work.
    const int capitulo = i % 10 == 0 ? 8703 : 100 + i % 90;
    return QStringLiteral("%1.%2.%3.00.00")
        .arg(capitulo, 4, 10, QLatin1Char('0'))
        .arg(i / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(i % 100, 2, 10, QLatin1Char('0'));
}

// A failed statement ends the whole run, so no time is ever taken against a half-filled catalog.
void ejecuta(QSqlQuery& q) {
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Fills the empty catalog through a connection of its own, with everything in one transaction; a
// commit for each of the more than 10,000 rows would make the filling far slower.
void llenaCatalogo(const QString& archivo) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("llenado"));
        db.setDatabaseName(archivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(kClave);
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
        db.transaction();
        QSqlQuery q(db);
        // Regime 4000 and the advantages 022 and 005 are the ones declaracion() puts on its items,
        // so these rows must change together with it.
        for (const char* sql :
             {"INSERT INTO STA (ISTA, LSTA, CSTAIMPEXP) VALUES ('4000', 'IMPORTACION DEFINITIVA', 'I')",
              "INSERT INTO TAX (CTAX, LTAXABR) VALUES ('DAI', 'DAI')",
              "INSERT INTO TAX (CTAX, LTAXABR) VALUES ('SEL', 'SEL')",
              "INSERT INTO TAX (CTAX, LTAXABR) VALUES ('ISV', 'ISV')",
              "INSERT INTO RDV (CRDVSTA, CRDVSRG) VALUES ('4000', '022')",
              "INSERT INTO RDV (CRDVSTA, CRDVSRG) VALUES ('4000', '005')"}) {
            q.prepare(QString::fromLatin1(sql));
            ejecuta(q);
        }
        QSqlQuery pais(db);
        pais.prepare(QStringLiteral("INSERT INTO PAY (CPAY, LPAY) VALUES (?, ?)"));
        // Countries run from P000 to P199, while consulta asks for codes up to P249; the codes
        // above P199 are there to miss.
        for (int i = 0; i < 200; ++i) {
            pais.bindValue(0, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
            pais.bindValue(1, QStringLiteral("PAIS %1").arg(i));
            ejecuta(pais);
        }
        QSqlQuery kesp(db);
        kesp.prepare(QStringLiteral("INSERT INTO KESP (KESPNCE, KESPLIB, KESPSEQ) VALUES (?, ?, ?)"));
        QSqlQuery ntax(db);
        ntax.prepare(QStringLiteral("INSERT INTO NTAX (NTAXSEQ, NTAXCOD, NTAXVAL) VALUES (?, ?, ?)"));
        // The sequence number i + 1 ties a position to its four rates: NTAXSEQ repeats KESPSEQ.
        // Position 27, for example, gets sequence 28 and a DAI rate of 27 % 20 = 7. The CAF row is
        // the one ObtieneTasaTratado is later asked for.
        for (int i = 0; i < kPosiciones; ++i) {
            kesp.bindValue(0, codigoPosicion(i));
            kesp.bindValue(1, QStringLiteral("POSICION %1").arg(i));
            kesp.bindValue(2, i + 1);
            ejecuta(kesp);
            const QList<QPair<QString, double>> tasas{{"ISV", 15}, {"DAI", double(i % 20)}, {"CAF", 0}, {"SEL", 10}};
            for (const auto& [codigo, tasa] : tasas) {
                ntax.bindValue(0, i + 1);
                ntax.bindValue(1, codigo);
                ntax.bindValue(2, tasa);
                ejecuta(ntax);
            }
        }
        db.commit();
        db.close();
    }
    // By now the block above has destroyed the connection and its queries, which Qt requires
    // before a connection's name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("llenado"));
}

// Adds the indexes between the two measured runs, on the columns the lookups search by and on the
// NTAX column that leads from a position to its rates. No transaction is opened, so each index is
// committed as its statement ends.
void creaIndices(const QString& archivo) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("indices"));
        db.setDatabaseName(archivo);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(kClave);
        db.open();
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE INDEX IDX_BENCH_KESP ON KESP (KESPNCE)", "CREATE INDEX IDX_BENCH_NTAX ON NTAX (NTAXSEQ)",
              "CREATE INDEX IDX_BENCH_PAY ON PAY (CPAY)", "CREATE INDEX IDX_BENCH_STA ON STA (ISTA)"})
            q.exec(QString::fromLatin1(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("indices"));
}

// Builds the declaration that both the catalog and the memory source liquidate. Multiplying by 7,
// which shares no factor with 2,000, spreads the 1,000 items over 1,000 different positions: item
// 300 takes position 2100 % 2000 = 100. One item in ten falls on a vehicle. Items whose index
// divides by 15 carry both advantages, and others one or none.
TDatDec declaracion() {
    TDatDec dec;
    TCaratulaDec& caratula = dec.Caratula.emplace();
    caratula.Setregimen(QStringLiteral("4000"));
    caratula.cotDivFactura = 24.5;
    for (int i = 0; i < kItems; ++i) {
        TItemDec& item = dec.AgregaItem();
        item.nroItem = i + 1;
        item.SetposArancelaria(codigoPosicion(i * 7 % kPosiciones));
        item.SetimporteFOB(TDouble{1000.0 + i});
        item.SetimporteFlete(TDouble{50});
        item.SetestadoMercancia(i % 2 ? QStringLiteral("NU") : QStringLiteral("US"));
        if (i % 3 == 0)
            item.AgregaVentaja().SetcodVentaja(QStringLiteral("022"));
        if (i % 5 == 0)
            item.AgregaVentaja().SetcodVentaja(QStringLiteral("005"));
    }
    return dec;
}

// The catalog data of the liquidation, read once into memory.
class FuenteEnMemoria : public IFuenteLiquidacion {
public:
    // Asks the catalog every question the liquidation of this declaration will put, inside one
    // read transaction, and keeps the answers. The positions passed in must cover all the
    // declaration's items, since one left out would later be answered with an empty list of taxes.
    explicit FuenteEnMemoria(TdmReferencias& ref, const QStringList& posiciones) {
        ref.BeginTransaction();
        for (const QString& p : posiciones) {
            m_tributos.insert(p, ref.ObtieneTributosArancel(p));
            m_tratados.insert(p + QStringLiteral("|CAF"), ref.ObtieneTasaTratado(p, QStringLiteral("CAF")));
        }
        for (const char* v : {"022", "005"})
            m_ventajas.insert(QLatin1String(v), ref.EsVentajaValida(QStringLiteral("4000"), QLatin1String(v)));
        m_clase = ref.ObtieneImpExpDeclaracion(QStringLiteral("4000"));
        ref.EndTransaction();
    }
    // The regime is ignored here and in EsVentajaValida because the answers were loaded for 4000
    // alone. A declaration under another regime would need its own answers.
    QString ObtieneImpExpDeclaracion(const QString&) override { return m_clase; }
    QList<TItemTribDec> ObtieneTributosArancel(const QString& p) override { return m_tributos.value(p); }
    double ObtieneTasaTratado(const QString& p, const QString& t) override {
        // A pair that was not loaded gives -1, which stays distinct from a real rate of 0 such as
        // the one stored for CAF. Only CAF is loaded, so any other treaty gets -1.
        return m_tratados.value(p + QLatin1Char('|') + t, -1);
    }
    bool EsVentajaValida(const QString&, const QString& v) override { return m_ventajas.value(v); }

private:
    QString m_clase;
    QHash<QString, QList<TItemTribDec>> m_tributos;
    QHash<QString, double> m_tratados;
    QHash<QString, bool> m_ventajas;
};

double milisegundos(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The shared machine makes single runs noisy: each figure but the first liquidation is the
// best of a few runs. The first liquidation on a freshly opened catalog also pays for reading
// its pages from the file, which every later one finds in the engine's cache.
constexpr int kRepeticiones = 5;

// Keeps the smallest time, since other work on the machine can only lengthen a run. The first pass
// sets the value, so no artificial starting maximum is needed.
template <class F> double mejorDe(F&& trabajo) {
    double mejor = 0;
    for (int i = 0; i < kRepeticiones; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        trabajo();
        const double t = milisegundos(reloj);
        if (i == 0 || t < mejor)
            mejor = t;
    }
    return mejor;
}

// Times in ms. The two lookup totals cover all kConsultas lookups, while consultaPorTurno is the
// time of one.
struct Tiempos {
    double primeraLiquidacion = 0;
    double liquidacion = 0;
    double consultas = 0;
    double consultasEnSesion = 0;
    // One lookup in each turn of the event loop, per lookup.
    double consultaPorTurno = 0;
};

// Odd turns ask for a country and even ones for a tariff position. Every position exists, but one
// country in five lies above P199, so 4,000 of the 5,000 country lookups and 9,000 of all 10,000
// should be answered. The count lets the three ways of looking up be compared, and keeps the
// results in use.
int consulta(TdmReferencias& ref) {
    int definidos = 0;
    for (int i = 0; i < kConsultas; ++i) {
        const QString d = i % 2 ? ref.BuscaDescPais(QStringLiteral("P%1").arg(i % 250, 3, 10, QLatin1Char('0')))
                                : ref.BuscaDescPosArancel(codigoPosicion(i % kPosiciones));
        definidos += d != QLatin1String("NO DEFINIDO");
    }
    return definidos;
}

// Must be given a module that has just been opened, because its first liquidation is timed as the
// cold one. The amount to pay comes back through total, for main to compare with the one worked
// out from memory.
Tiempos contraCatalogo(TdmReferencias& ref, const TDatDec& dec, double& total) {
    Tiempos t;
    QElapsedTimer reloj;
    reloj.start();
    total = ref.LiquidaDeclaracion(dec).DatDecResp->Liquidacion->totalAPagarLiq;
    t.primeraLiquidacion = milisegundos(reloj);
    t.liquidacion = mejorDe([&] { ref.LiquidaDeclaracion(dec); });
    // One by one, outside any session; the first lookups pay for the statements' preparation.
    QCoreApplication::sendPostedEvents();
    reloj.restart();
    const int definidos = consulta(ref);
    t.consultas = milisegundos(reloj);
    QCoreApplication::sendPostedEvents();
    constexpr int kTurnos = 200;
    reloj.restart();
    // Each pass delivers the posted events after its single lookup, so the next lookup cannot
    // share its read transaction. With 200 turns the codes stop at P199, so every one of these
    // lookups finds its country.
    for (int i = 0; i < kTurnos; ++i) {
        ref.BuscaDescPais(QStringLiteral("P%1").arg(i % 250, 3, 10, QLatin1Char('0')));
        QCoreApplication::sendPostedEvents();
    }
    t.consultaPorTurno = milisegundos(reloj) / kTurnos;
    int enSesion = 0;
    t.consultasEnSesion = mejorDe([&] {
        // The session lasts for one whole pass and is closed by its destructor, so opening and
        // closing it are part of the measured time.
        const CatalogReadSession sesion(ref);
        enSesion = consulta(ref);
    });
    std::printf("    lookups answered: %d of %d one by one, %d in one session\n", definidos, kConsultas, enSesion);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir carpeta;
    qputenv("QBX_MACHINE_DIR", carpeta.path().toLocal8Bit());
    qbx::platform::prepareFirebirdEnvironment();
    const QString archivo = carpeta.filePath(QStringLiteral("QBXREF.DAT"));
    TdmReferencias::CreaCatalogoVacio(archivo, kClave);
    llenaCatalogo(archivo);

    // The password must be the one the catalog was created with, and the exchange rate is handed
    // on to the memory liquidation too, as a different one could change the total.
    TAjustesReferenciasFijos ajustes;
    ajustes.FRefDatabase = archivo;
    ajustes.FClaveAdminDB = kClave;
    ajustes.FCotDivisa = 24.5;
    const TDatDec dec = declaracion();

    std::printf("catalog: %d tariff positions, %d items, %d lookups\n", kPosiciones, kItems, kConsultas);
    double total = 0;
    Tiempos sinIndices;
    {
        // The module lives in its own block so that its connection is closed before creaIndices
        // alters the tables it reads.
        TdmReferencias ref(ajustes);
        std::printf("  catalog without indexes on the looked-up codes:\n");
        sinIndices = contraCatalogo(ref, dec, total);
    }
    creaIndices(archivo);
    // A second module is opened instead of keeping the first: Firebird chooses a statement's plan
    // when it is prepared, so only statements prepared from here on can use the new indexes. It
    // also makes the first liquidation a cold one again.
    TdmReferencias ref(ajustes);
    std::printf("  catalog with indexes:\n");
    const Tiempos conIndices = contraCatalogo(ref, dec, total);

    // Memory: the liquidation's data and the code tables read once, then answered from hashes.
    QElapsedTimer reloj;
    // The load time covers all that memory needs: the liquidation's answers, the countries and the
    // whole tariff table. It is printed apart and enters none of the ratios.
    reloj.start();
    QStringList posiciones;
    for (const TItemDec& item : dec.Items)
        posiciones << item.posArancelaria;
    posiciones.removeDuplicates();
    FuenteEnMemoria memoria(ref, posiciones);
    QHash<QString, QString> paises;
    // A country without a description is stored with an empty text, not left out, so it still
    // counts as defined.
    for (const TEntradaLista& e : ref.ListaPaises())
        paises.insert(e.Texto, e.Descripcion.value_or(QString()));
    QHash<QString, QString> arancel;
    {
        QSqlQuery q = ref.CreateQuery(QStringLiteral("SELECT KESPNCE, KESPLIB FROM KESP"));
        q.exec();
        while (q.next())
            arancel.insert(q.value(0).toString(), q.value(1).toString());
    }
    const double carga = milisegundos(reloj);

    double totalMemoria = 0;
    const double liquidacionMemoria = mejorDe([&] {
        // Runs the liquidation on the same declaration with the in-memory source in place of the
        // catalog, so the difference in time is what reading the catalog costs.
        totalMemoria = qbx::referencias::LiquidaDeclaracion(dec, memoria, ajustes.FCotDivisa, QDate::currentDate())
                           .DatDecResp->Liquidacion->totalAPagarLiq;
    });
    int definidos = 0;
    const double consultasMemoria = mejorDe([&] {
        // The count restarts in each pass; otherwise it would end at five times the real number.
        definidos = 0;
        for (int i = 0; i < kConsultas; ++i) {
            // Builds the same codes in the same order as consulta and uses its text for a miss, so
            // the cost of making the codes is on both sides and the counts should agree.
            const QString d = i % 2 ? paises.value(QStringLiteral("P%1").arg(i % 250, 3, 10, QLatin1Char('0')),
                                                   QStringLiteral("NO DEFINIDO"))
                                    : arancel.value(codigoPosicion(i % kPosiciones), QStringLiteral("NO DEFINIDO"));
            definidos += d != QLatin1String("NO DEFINIDO");
        }
    });

    std::printf("  memory (loaded once in %.1f ms), lookups answered: %d\n\n", carga, definidos);
    std::printf("%-30s %12s %12s %12s\n", "", "no indexes", "indexes", "memory");
    std::printf("%-30s %10.1f ms %10.1f ms %12s\n", "liquidation, 1,000 items, 1st", sinIndices.primeraLiquidacion,
                conIndices.primeraLiquidacion, "");
    std::printf("%-30s %10.1f ms %10.1f ms %10.1f ms\n", "liquidation, 1,000 items", sinIndices.liquidacion,
                conIndices.liquidacion, liquidacionMemoria);
    std::printf("%-30s %10.1f ms %10.1f ms %10.1f ms\n", "10,000 lookups, one by one", sinIndices.consultas,
                conIndices.consultas, consultasMemoria);
    // The memory column repeats the figure of the line above, because a hash has no sessions to
    // tell apart.
    std::printf("%-30s %10.1f ms %10.1f ms %10.1f ms\n", "10,000 lookups, one session", sinIndices.consultasEnSesion,
                conIndices.consultasEnSesion, consultasMemoria);
    std::printf("%-30s %10.3f ms %10.3f ms\n", "1 lookup alone in its event", sinIndices.consultaPorTurno,
                conIndices.consultaPorTurno);
    std::printf("\nratio catalog/memory (with indexes): liquidation %.1fx (first one %.1fx), lookups in one session "
                "%.1fx, lookups one by one %.1fx\n",
                conIndices.liquidacion / liquidacionMemoria, conIndices.primeraLiquidacion / liquidacionMemoria,
                conIndices.consultasEnSesion / consultasMemoria, conIndices.consultas / consultasMemoria);
    // The totals are compared exactly, with no tolerance, and the catalog's is the one from the
    // run with indexes. A difference means the two sources did not give the liquidation the same
    // data, which would make the ratios meaningless, so the program then exits with 1.
    std::printf("same amount to pay: %s (%.2f)\n", total == totalMemoria ? "yes" : "NO", total);
    return total == totalMemoria ? 0 : 1;
}
