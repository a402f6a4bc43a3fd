// A manifest's road through the customs system: correction requests prepared, sent, accepted,
// denied and cancelled with their copies, status and history; the resolutions found in the customs
// notifications; registration and presentation records.

#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"

#include "dm_Referencias.h"
#include "qbx_mensajes.h"

#include <QtCore/QDate>
#include <QtSql/QSqlError>
#include <QtTest/QtTest>

using namespace qbxtest;

namespace {

// The value of IDSOLICITUD for the data in force. The same tables hold the other versions of a
// manifest under other values of that column.
const QString k0 = QStringLiteral("0");
// The version of a copy that is prepared but not sent. Sending moves it to the request's own id,
// and cancelling deletes it, so no row may keep this value after either.
const QString kPendiente = QStringLiteral("-1");

struct Manifiesto {
    int anio = 0, nro = 0;
};

// Saves the manifest as version 0 and returns the year and number it was given. A failure ends the
// run through qFatal, because QVERIFY returns without a value and so cannot be used in a function
// that has a result.
Manifiesto guarda(PluvexManFixture& f, const TDatMan& m) {
    const auto fila = f.man->GuardaManifiesto(m, k0, 0, 0);
    if (!fila)
        qFatal("the manifest was not saved");
    return {fila->AnioId, fila->NroId};
}

// Keeps the order of the list, so the comparisons check the order of the titles as well as their
// presence.
QStringList titulos(const TDatMan& m) {
    QStringList nros;
    for (const TTitulo& t : m.Titulos)
        nros << t.nroTitulo;
    return nros;
}

// The last history row: action / description.
QString ultimaHistoria(PluvexManFixture& f, const Manifiesto& m) {
    return f.consulta(QStringLiteral("SELECT FIRST 1 ACCION || ' / ' || DESCRICPION FROM DATMANH WHERE ANIOID = %1 AND "
                                     "NROID = %2 ORDER BY FECHAALTA DESC")
                          .arg(m.anio)
                          .arg(m.nro));
}

// Stands in for the list on screen and only records the calls, as year-number:status. Manifest 5
// of 2024 set to status 2 is noted as 2024-5:2.
class ListaDePrueba : public IListaManifiestos {
public:
    void UpdateEstatusItemMan(int AnioId, int NroId, int Estatus) override {
        llamadas << QStringLiteral("%1-%2:%3").arg(AnioId).arg(NroId).arg(Estatus);
    }
    QStringList llamadas;
};

// Puts a notice into the catalogue's MNT table with the present time, as the material that
// AutoBuscaResoluciones() searches.
void notificacion(const QString& asunto, const QString& texto) {
    TdmReferencias& cat = catalogoDePrueba();
    // The result tells whether this call opened the transaction. Only then is it ended below; one
    // that was already open is left to whoever began it.
    const bool propia = cat.BeginTransaction();
    CatalogQuery q =
        cat.CreateQuery(QStringLiteral("INSERT INTO MNT (DMNTINS, CMNTSUBJECT, CMNTTXT) VALUES (:D, :S, :T)"));
    q.bindValue(QStringLiteral(":D"), QDateTime::currentDateTime());
    q.bindValue(QStringLiteral(":S"), asunto);
    q.bindValue(QStringLiteral(":T"), texto);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    if (propia)
        cat.EndTransaction();
}

} // namespace

// The slots share no manifest data: each builds its own PluvexManFixture, so the counts and
// queries by number alone see just the manifests of that slot or data row.
class TestPluvexManSolicitudes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // Each row gives the type of request and its outcome, then what must be found afterwards: the
    // titles and carrier in force, the titles kept under the request's id, and the last history
    // entry.
    void solicitudes_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("resolucion"); // S accepted, N denied, C cancelled before sending
        QTest::addColumn<QStringList>("titulosVersion0");
        QTest::addColumn<QString>("transportista");
        QTest::addColumn<QStringList>("titulosCopia"); // of the request's version
        QTest::addColumn<QString>("historia");

        const QStringList ambos{QStringLiteral("BL-1001"), QStringLiteral("BL-1002")};
        // A header request copies the whole manifest, so both titles are expected in its version.
        // The requests about a title, 6, 7 and 8, copy that one title only.
        QTest::newRow("3 aceptada") << 3 << "S" << ambos << "NUEVO TRANSPORTISTA" << ambos
                                    << "CORRECCIÓN DE CARÁTULA / Corrección de carátula aplicada con éxito.(SOL-3)";
        // A denial changes nothing in version 0, but the copy stays under the request's id as a
        // record of what was asked.
        QTest::newRow("3 denegada") << 3 << "N" << ambos << "TRANSPORTES DEL NORTE" << ambos
                                    << "CORRECCIÓN DE CARÁTULA / Solicitud denegada (SOL-3)";
        // A cancelled request leaves no copy, hence the empty list. Its history text carries no id
        // either, since a request gets one only when it is sent.
        QTest::newRow("3 cancelada") << 3 << "C" << ambos << "TRANSPORTES DEL NORTE" << QStringList()
                                     << "MODIFICACIÓN DE CARATULA / Solicitud de modificación de caratula cancelada "
                                        "con éxito.";
        // The request's version keeps the title as it was.
        QTest::newRow("6 aceptada") << 6 << "S" << ambos << "TRANSPORTES DEL NORTE" << QStringList{"BL-1002"}
                                    << "MODIFICACIÓN DE TITULO / Modificación de título aplicada con éxito.(SOL-6)";
        QTest::newRow("6 denegada") << 6 << "N" << ambos << "TRANSPORTES DEL NORTE" << QStringList{"BL-1002"}
                                    << "MODIFICACIÓN DE TITULO / Solicitud denegada (SOL-6)";
        QTest::newRow("6 cancelada") << 6 << "C" << ambos << "TRANSPORTES DEL NORTE" << QStringList()
                                     << "MODIFICACIÓN DE TITULO / Solicitud de modificación de título cancelada con "
                                        "éxito.";
        // The added title joins the two in force as the third, and the request's version holds
        // just that title.
        QTest::newRow("7 aceptada") << 7 << "S" << QStringList{"BL-1001", "BL-1002", "BL-9"} << "TRANSPORTES DEL NORTE"
                                    << QStringList{"BL-9"}
                                    << "ADICCIÓN DE TITULO / Adicción de título aplicada con éxito.(SOL-7)";
        QTest::newRow("7 cancelada") << 7 << "C" << ambos << "TRANSPORTES DEL NORTE" << QStringList()
                                     << "ADICIÓN DE TITULO / Solicitud de adición de título cancelada con éxito.";
        // The title leaves version 0 but is still found under the request's id, so an accepted
        // deletion does not lose its data.
        QTest::newRow("8 aceptada") << 8 << "S" << QStringList{"BL-1002"} << "TRANSPORTES DEL NORTE"
                                    << QStringList{"BL-1001"}
                                    << "ELIMINACIÓN DE TITULO / Eliminación de título aplicada con éxito.(SOL-8)";
        QTest::newRow("8 denegada") << 8 << "N" << ambos << "TRANSPORTES DEL NORTE" << QStringList{"BL-1001"}
                                    << "ELIMINACIÓN DE TITULO / Solicitud denegada (SOL-8)";
        QTest::newRow("8 cancelada") << 8 << "C" << ambos << "TRANSPORTES DEL NORTE" << QStringList()
                                     << "ELIMINACIÓN DE TITULO / Solicitud de eliminación de título cancelada con "
                                        "éxito.";
    }
    void solicitudes() {
        QFETCH(int, tipo);
        QFETCH(QString, resolucion);
        QFETCH(QStringList, titulosVersion0);
        QFETCH(QString, transportista);
        QFETCH(QStringList, titulosCopia);
        QFETCH(QString, historia);
        PluvexManFixture f;
        qbx::MessageScript script;
        const Manifiesto m = guarda(f, datManCompleto(2, 2, 1));
        // The manifest as stored serves twice: the requests are made from it, and its old values
        // are compared with the version kept after acceptance.
        const TDatMan actual = *f.man->LeeManifiesto(m.anio, m.nro, true, k0);
        const QString id = QStringLiteral("SOL-%1").arg(tipo);

        // Prepared: the copy "-1", the request row and the status of the type.
        if (tipo == 3) {
            // Only the carrier differs from the data in force, so the carrier alone shows which
            // version holds the old header and which the new one.
            TDatMan pedido = actual;
            pedido.transportista = QStringLiteral("NUEVO TRANSPORTISTA");
            QVERIFY(f.man->GuardaSolModifcacionCaratula(m.anio, m.nro, pedido, QStringLiteral("motivo 3"), 0));
            QCOMPARE(f.cuenta(QStringLiteral("DATMAN"), m.anio, m.nro, kPendiente), 1);
        } else {
            // A deletion asks for the first title, BL-1001. A change or an addition starts from
            // the second, BL-1002, which the addition then turns into a new title.
            TTitulo t = tipo == 8 ? actual.Titulos.at(0) : actual.Titulos.at(1);
            if (tipo == 6)
                t.nomConsignatario = QStringLiteral("OTRO CONSIGNATARIO");
            if (tipo == 7) {
                t.nroTitulo = QStringLiteral("BL-9");
                // The new title is made from BL-1002, which has two documents, and keeps one of
                // them. The count of 1 at the end then proves that its own documents were stored
                // and not those of its model.
                t.Documentos = {t.Documentos.at(0)};
            }
            // A second preparation of the same type replaces the first.
            QVERIFY(f.man->GuardaSolTitulo(m.anio, m.nro, tipo == 8 ? 1 : 0, t, QStringLiteral("primero"), tipo));
            QVERIFY(f.man->GuardaSolTitulo(m.anio, m.nro, tipo == 8 ? 1 : 0, t, QStringLiteral("motivo"), tipo));
            QCOMPARE(f.cuenta(QStringLiteral("DATMANT"), m.anio, m.nro, kPendiente), 1);
        }
        // While a request is prepared, the manifest's status is the number of the request's type:
        // 3, 6, 7 or 8.
        QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), tipo);
        QCOMPARE(f.cuenta(QStringLiteral("DATMANM"), m.anio, m.nro, kPendiente), 1);
        // P marks a request without an outcome; the resolution later replaces it with S or N.
        QCOMPARE(f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATMANM WHERE NROID = %1").arg(m.nro)),
                 QStringLiteral("P"));
        const int titId = tipo == 8 ? 1 : 0;

        if (resolucion == QLatin1String("C")) {
            // This cancels before sending, when the copy is still the pending version. The title
            // is named by the same id that the preparation was given.
            QVERIFY(f.man->CancelaMovimiento(m.anio, m.nro, titId, tipo));
            QCOMPARE(f.cuenta(QStringLiteral("DATMANM"), m.anio, m.nro, QString()), 0);
            // The tables of the copy are checked one by one, because a row left under the pending
            // version in any of them would mix with the next request prepared for this manifest.
            for (const char* tabla : {"DATMAN", "DATMANT", "DATMANL", "DATMANC", "DATMAND", "DATMANI"})
                QCOMPARE(f.cuenta(QLatin1String(tabla), m.anio, m.nro, kPendiente), 0);
        } else {
            // Records that the request was sent: the request row and the copy go from the pending
            // version to the given id, and the status becomes 9 until a resolution arrives.
            QVERIFY(f.man->ActualizaMovimiento(m.anio, m.nro, 0, tipo, QStringLiteral("MAN-1"), id,
                                               QStringLiteral("55"), QStringLiteral("01/03/2024 10:00"),
                                               QStringLiteral("recibida")));
            QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), 9);
            QCOMPARE(f.cuenta(QStringLiteral("DATMANM"), m.anio, m.nro, id), 1);
            // The whole copy moved, a title's documents included.
            for (const char* tabla : {"DATMAN", "DATMANT", "DATMANL", "DATMANC", "DATMAND", "DATMANI"})
                QCOMPARE(f.cuenta(QLatin1String(tabla), m.anio, m.nro, kPendiente), 0);
            // Must follow ActualizaMovimiento(), since the request is looked up by the id that was
            // stored there. With S the change goes into version 0; with N version 0 stays as it
            // was.
            QVERIFY(f.man->AplicaResolucionMovimiento(m.anio, m.nro, 0, tipo, id, resolucion));
            QCOMPARE(f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATMANM WHERE NROID = %1").arg(m.nro)),
                     resolucion);
            // The corrections are read along with version 0 of the manifest, and show the id and
            // the transaction number 55 given at sending.
            const QList<TItemCorr> corr = f.man->LeeManifiesto(m.anio, m.nro, true, k0)->Correciones;
            QCOMPARE(corr.size(), 1);
            QCOMPARE(corr.at(0).IdSolicitud, id);
            QCOMPARE(corr.at(0).NroTrans, QStringLiteral("55"));
            // Wraps the titles in a manifest that has nothing else set, just so that titulos() can
            // list them.
            QCOMPARE(titulos(TDatMan{.Titulos = f.man->LeeTitulos(m.anio, m.nro, id)}), titulosCopia);
        }
        // Accepted, denied and cancelled requests all end here: the status goes back to 2, which
        // allows the same checks to follow for the three.
        QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), 2);
        const TDatMan despues = *f.man->LeeManifiesto(m.anio, m.nro, true, k0);
        QCOMPARE(titulos(despues), titulosVersion0);
        QCOMPARE(despues.transportista, transportista);
        QCOMPARE(ultimaHistoria(f, m), historia);
        // Acceptance exchanges the two versions: the new carrier is in force, and the request's
        // version now holds the carrier that was replaced.
        if (tipo == 3 && resolucion == QLatin1String("S"))
            QCOMPARE(f.man->LeeManifiesto(m.anio, m.nro, false, id)->transportista,
                     QStringLiteral("TRANSPORTES DEL NORTE"));
        // The same exchange for a single title: the new consignee is in version 0 and the former
        // one under the request's id. The title's two documents must survive the exchange.
        if (tipo == 6 && resolucion == QLatin1String("S")) {
            QCOMPARE(despues.Titulos.at(1).nomConsignatario, QStringLiteral("OTRO CONSIGNATARIO"));
            QCOMPARE(despues.Titulos.at(1).Documentos.size(), 2);
            QCOMPARE(f.man->LeeTitulos(m.anio, m.nro, id).at(0).nomConsignatario,
                     actual.Titulos.at(1).nomConsignatario);
        }
        if (tipo == 7 && resolucion == QLatin1String("S"))
            QCOMPARE(despues.Titulos.at(2).Documentos.size(), 1);
        QCOMPARE(script.shown().size(), 0);
    }

    // The request to send is built from the prepared copy.
    void correccionAEnviar() {
        PluvexManFixture f;
        const Manifiesto m = guarda(f, datManCompleto(2, 1, 0));
        TDatMan pedido = *f.man->LeeManifiesto(m.anio, m.nro, true, k0);
        pedido.comentario = QStringLiteral("pedido");
        QVERIFY(f.man->GuardaSolModifcacionCaratula(m.anio, m.nro, pedido, QStringLiteral("porque sí"), 3));
        // Builds the message from the pending copy and names the kind by type: 3 gives MG, 8 gives
        // ET and 6 gives RT.
        const TCorrMan mg = f.man->ObtieneCorrMan(m.anio, m.nro, 3);
        QCOMPARE(mg.tipoCorreccion, QStringLiteral("MG"));
        QCOMPARE(mg.motivo, QStringLiteral("porque sí"));
        QVERIFY(mg.Caratula);
        QCOMPARE(mg.Caratula->comentario, QStringLiteral("pedido"));
        // The manifest has two titles, but a header correction goes out with a title count of 0.
        QCOMPARE(mg.Caratula->canTitulos, 0);

        // The title requests on a manifest without a header copy.
        const Manifiesto t = guarda(f, datManCompleto(2, 1, 0));
        // The title comes from the first manifest, which was made from the same data; the year and
        // number passed here decide where the request is stored.
        QVERIFY(f.man->GuardaSolTitulo(t.anio, t.nro, 2, pedido.Titulos.at(1), QStringLiteral("baja"), 8));
        const TCorrMan et = f.man->ObtieneCorrMan(t.anio, t.nro, 8);
        QCOMPARE(et.tipoCorreccion, QStringLiteral("ET"));
        QCOMPARE(et.motivo, QStringLiteral("baja"));
        QVERIFY(et.Titulo);
        QCOMPARE(et.Titulo->nroTitulo, QStringLiteral("BL-1002"));
        // A deletion only has to identify its title, so the lines are left out. The change below
        // goes out with its one line.
        QVERIFY(et.Titulo->Lineas.isEmpty());

        // Removes the pending deletion first, so that the change prepared next is the only request
        // of this manifest when ObtieneCorrMan() reads it.
        QVERIFY(f.man->CancelaMovimiento(t.anio, t.nro, 2, 8));
        QVERIFY(f.man->GuardaSolTitulo(t.anio, t.nro, 0, pedido.Titulos.at(0), QStringLiteral("cambio"), 6));
        const TCorrMan rt = f.man->ObtieneCorrMan(t.anio, t.nro, 6);
        QCOMPARE(rt.tipoCorreccion, QStringLiteral("RT"));
        QCOMPARE(rt.Titulo->Lineas.size(), 1);
        QCOMPARE(rt.motivo, QStringLiteral("cambio"));
        // For type 2, which is none of the title requests, the result has no title.
        QVERIFY(!f.man->ObtieneCorrMan(t.anio, t.nro, 2).Titulo);
    }

    // A notice settles a request only when it names the request's id as a whole token; "NO
    // CONFORMIDAD" is a denial, although it contains "CONFORMIDAD".
    void resolucionesEnNotificaciones() {
        PluvexManFixture f;
        qbx::MessageScript script;
        ListaDePrueba lista;
        // From here on each status change made by the search is recorded, to be compared with the
        // requests really settled.
        f.man->setListaManifiestos(&lista);
        const Manifiesto a = guarda(f, datManCompleto(1, 1, 0));
        const Manifiesto b = guarda(f, datManCompleto(1, 1, 0));
        // The id is short and all digits so that it can easily occur inside a longer number. With
        // manifest number 1 it is 71, and the first notice below then reads 1719.
        const QString corto = QStringLiteral("7%1").arg(a.nro);
        const QString largo = QStringLiteral("ZZ-88%1").arg(b.nro);
        // Both manifests need a prepared request before the calls below can mark it as sent under
        // its own id.
        for (const Manifiesto& m : {a, b}) {
            TTitulo t = f.man->LeeTitulos(m.anio, m.nro, k0).at(0);
            QVERIFY(f.man->GuardaSolTitulo(m.anio, m.nro, 0, t, QStringLiteral("m"), 6));
        }
        QVERIFY(f.man->ActualizaMovimiento(a.anio, a.nro, 0, 6, QString(), corto, QString(), QString(), QString()));
        QVERIFY(f.man->ActualizaMovimiento(b.anio, b.nro, 0, 6, QString(), largo, QString(), QString(), QString()));

        // Has the id inside a longer number and an approving subject. A plain text search would
        // accept the first request here, before its real denial is read.
        notificacion(QStringLiteral("RESOLUCION CONFORMIDAD"),
                     QStringLiteral("Solicitud 1") + corto + QStringLiteral("9"));
        // Names the id as a word of its own, but the subject gives no verdict: the notice is
        // reported with an empty outcome and the request stays open for the next one.
        notificacion(QStringLiteral("AVISO"), QStringLiteral("Su solicitud ") + corto + QStringLiteral(" se revisa."));
        // The full stop ends the id without being part of it, and the subject must be tested for
        // the denial before the approval, since it contains both words.
        notificacion(QStringLiteral("RESOLUCION NO CONFORMIDAD"),
                     QStringLiteral("Solicitud ") + corto + QLatin1Char('.'));
        // Brackets limit the id as well as blanks do.
        notificacion(QStringLiteral("RESOLUCION CONFORMIDAD"), QStringLiteral("(") + largo + QStringLiteral(")"));

        const ArrayOfTRespuestaAutoResMan r = f.man->AutoBuscaResoluciones();
        QCOMPARE(script.shown().size(), 0);
        QStringList vistas;
        for (const TRespuestaAutoResMan& e : r)
            vistas << QStringLiteral("%1:%2").arg(e.IdSolicitud, e.Aplicada);
        // Four notices give three entries: the one with 1719 is absent, the one without a verdict
        // has nothing after the colon, and the other two carry N and S.
        QCOMPARE(vistas, (QStringList{corto + QStringLiteral(":"), corto + QStringLiteral(":N"),
                                      largo + QStringLiteral(":S")}));
        QCOMPARE(f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATMANM WHERE NROID = %1").arg(a.nro)),
                 QStringLiteral("N"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT ACEPTADA FROM DATMANM WHERE NROID = %1").arg(b.nro)),
                 QStringLiteral("S"));
        // Two calls for three entries: the notice without a verdict changed no status. A denial
        // and an approval both bring the manifest back to 2.
        QCOMPARE(lista.llamadas, (QStringList{QStringLiteral("%1-%2:2").arg(a.anio).arg(a.nro),
                                              QStringLiteral("%1-%2:2").arg(b.anio).arg(b.nro)}));
        // Settled requests are not looked for again.
        QVERIFY(f.man->AutoBuscaResoluciones().isEmpty());
    }

    void prePresentacion_data() {
        QTest::addColumn<QString>("fmodifica");
        QTest::addColumn<QString>("fregistro");
        QTest::addColumn<bool>("vigente");
        QTest::newRow("sin registro") << "2024-03-01 10:00:00" << QString() << true;
        QTest::newRow("registrado después") << "2024-03-01 10:00:00"
                                            << "2024-03-01 10:00:01" << true;
        // Equal times still count as valid; only a change later than the registration makes the
        // result false. The row above it and this one fix both sides of that limit.
        QTest::newRow("registrado al mismo tiempo") << "2024-03-01 10:00:00"
                                                    << "2024-03-01 10:00:00" << true;
        QTest::newRow("modificado después") << "2024-03-02 08:00:00"
                                            << "2024-03-01 10:00:00" << false;
    }
    void prePresentacion() {
        QFETCH(QString, fmodifica);
        QFETCH(QString, fregistro);
        QFETCH(bool, vigente);
        PluvexManFixture f;
        const Manifiesto m = guarda(f, datManCompleto(1, 1, 0));
        // The quotes are added to the registration date here and not in the statement, because
        // NULL must stand without them. Both dates go into one arg() call, and the next one fills
        // the number.
        f.ejecuta(QStringLiteral("UPDATE DATMAN SET FMODIFICA = '%1', FREGISTRO = %2 WHERE NROID = %3")
                      .arg(fmodifica, fregistro.isEmpty() ? QStringLiteral("NULL")
                                                          : QLatin1Char('\'') + fregistro + QLatin1Char('\''))
                      .arg(m.nro));
        QCOMPARE(f.man->VerificaPrePresentacion(m.anio, m.nro), vigente);
        // Only one manifest was saved, so the next number does not exist; an unknown manifest
        // gives false and not true.
        QVERIFY(!f.man->VerificaPrePresentacion(m.anio, m.nro + 1));
    }

    void registrosYPresentaciones() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const Manifiesto m = guarda(f, datManCompleto(1, 1, 0));
        // The registration record, type R, does more than add its row: it sets the status to 1 and
        // writes the registration number into the manifest itself.
        QVERIFY(f.man->GuardaRegPresMan(m.anio, m.nro, QStringLiteral("01/03/2024"), QStringLiteral("11"),
                                        QStringLiteral("MAN-77"), QStringLiteral("EXT"), QStringLiteral("registrado"),
                                        QStringLiteral("1"), QStringLiteral("R"), k0));
        QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), 1);
        QCOMPARE(f.consulta(QStringLiteral("SELECT IDREGISTRO FROM DATMAN WHERE NROID = %1").arg(m.nro)),
                 QStringLiteral("MAN-77"));
        // Stored twice for the same version: the record is updated, not added.
        for (const char* texto : {"primera", "segunda"})
            QVERIFY(f.man->GuardaRegPresMan(m.anio, m.nro, QStringLiteral("02/03/2024"), QStringLiteral("12"),
                                            QStringLiteral("MAN-77"), QString(), QLatin1String(texto), QString(),
                                            QStringLiteral("P"), k0));
        // The presentation, type P, raises the status from 1 to 2.
        QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), 2);
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATMANR WHERE TIPO = 'P'")), QStringLiteral("1"));
        const auto p = f.man->ObtieneRegPresMan(m.anio, m.nro, QStringLiteral("P"));
        QVERIFY(p);
        QCOMPARE(p->Texto, QStringLiteral("segunda"));
        QCOMPARE(p->NroTrans, QStringLiteral("12"));
        // This form finds the manifest by its registration number and brings its titles and both
        // records with it.
        const auto leido = f.man->LeeManifiesto(QStringLiteral("MAN-77"));
        QVERIFY(leido && leido->Registro && leido->Presentacion);
        QCOMPARE(leido->Titulos.size(), 1);
        QCOMPARE(leido->Registro->RefExterna, QStringLiteral("EXT"));

        QVERIFY(f.man->ExisteNroRegistro(QStringLiteral("MAN-77"), QStringLiteral("P")));
        // MAN-7 is the beginning of MAN-77 and must not be found: the number is compared whole.
        QVERIFY(!f.man->ExisteNroRegistro(QStringLiteral("MAN-7"), QStringLiteral("P")));
        // Deletes one type only. The registration record stays, yet the search by number finds
        // nothing any more, so it depends on the presentation record.
        f.man->EliminaRegPresMan(m.anio, m.nro, QStringLiteral("P"));
        QVERIFY(!f.man->ObtieneRegPresMan(m.anio, m.nro, QStringLiteral("P")));
        QVERIFY(!f.man->LeeManifiesto(QStringLiteral("MAN-77")));
        QVERIFY(f.man->ObtieneRegPresMan(m.anio, m.nro, QStringLiteral("R")));
        QCOMPARE(script.shown().size(), 0);
    }

    // Deleting the records inside a caller's transaction: a failure goes back to the caller without a
    // box, and the rollback takes the caller's own statements with it; a success waits for its commit.
    void registrosEnTransaccionDelLlamador() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const Manifiesto m = guarda(f, datManCompleto(1, 1, 0));
        QVERIFY(f.man->GuardaRegPresMan(m.anio, m.nro, QString(), QString(), QStringLiteral("MAN-1"), QString(),
                                        QStringLiteral("p"), QString(), QStringLiteral("P"), k0));
        // The trigger makes every delete on DATMANR fail in the database itself, so the error
        // takes the same way as a real one. The exception must exist before the trigger that names
        // it.
        f.ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'sin borrar'"));
        f.ejecuta(QStringLiteral("CREATE TRIGGER T_PRUEBA FOR DATMANR BEFORE DELETE AS BEGIN EXCEPTION E_PRUEBA; END"));

        QVERIFY(f.dat->BeginTransaction());
        // The caller's own statement. It sets the status to 1, so reading 2 after the rollback
        // proves that this change was undone too.
        f.man->ActualizaEstatusManSinTrn(m.anio, m.nro, 1, k0);
        QVERIFY_THROWS_EXCEPTION(qbx::Error, f.man->EliminaRegPresManSinTrn(m.anio, m.nro, QStringLiteral("P")));
        // The failed call neither committed nor rolled back: the transaction is still open and its
        // end is left to the caller.
        QVERIFY(f.dat->InTransaction());
        f.dat->BackoutTransaction();
        QCOMPARE(script.shown().size(), 0);
        QCOMPARE(f.man->ObtieneEstatus(m.anio, m.nro), 2);
        QVERIFY(f.man->ObtieneRegPresMan(m.anio, m.nro, QStringLiteral("P")));

        // The form that runs alone still shows its own box and goes on.
        f.man->EliminaRegPresMan(m.anio, m.nro, QStringLiteral("P"));
        // The trigger is still there, so this delete failed as well, but here the method shows the
        // error itself and closes the transaction that it opened.
        QCOMPARE(script.shown().size(), 1);
        QVERIFY(!f.dat->InTransaction());

        // With the trigger gone the delete succeeds, which leaves the commit as the only thing
        // still to test.
        f.ejecuta(QStringLiteral("DROP TRIGGER T_PRUEBA"));
        QVERIFY(f.dat->BeginTransaction());
        f.man->EliminaRegPresManSinTrn(m.anio, m.nro, QStringLiteral("P"));
        // Still open after a success: the deletion becomes final only with the EndTransaction()
        // below.
        QVERIFY(f.dat->InTransaction());
        f.dat->EndTransaction();
        QVERIFY(!f.man->ObtieneRegPresMan(m.anio, m.nro, QStringLiteral("P")));
    }

    // A transaction number must be a whole number: alone the history shows the error; inside a
    // caller's transaction it goes back to the caller, which undoes the whole work.
    void historiaConNumeroInvalido() {
        PluvexManFixture f;
        qbx::MessageScript script;
        const Manifiesto m = guarda(f, datManCompleto(1, 1, 0));
        f.man->AgregaHistorico(m.anio, m.nro, QStringLiteral("X"), QStringLiteral("d"), QString(), QString(),
                               QStringLiteral("12a"));
        // The text 12a is refused as a whole and not read as 12. No transaction was open, so the
        // error ends in a box and does not reach the caller.
        QCOMPARE(script.shown().size(), 1);
        // The same call with the valid number 42 and a snapshot as its last argument, to show that
        // the earlier failure does not stop later entries.
        f.man->AgregaHistorico(m.anio, m.nro, QStringLiteral("X"), QStringLiteral("d"), QStringLiteral("errores"),
                               QStringLiteral("hoy"), QStringLiteral("42"), QByteArray("instantánea"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT NROTRANS FROM DATMANH WHERE ACCION = 'X'")), QStringLiteral("42"));
        QVERIFY(f.dat->BeginTransaction());
        QVERIFY_THROWS_EXCEPTION(qbx::Error, f.man->AgregaHistorico(m.anio, m.nro, QStringLiteral("Y"), QString(),
                                                                    QString(), QString(), QStringLiteral("x")));
        f.dat->BackoutTransaction();
        // Still the one box from the first call: inside the caller's transaction the error was
        // thrown and nothing was shown.
        QCOMPARE(script.shown().size(), 1);
    }
};

QTEST_MAIN(TestPluvexManSolicitudes)
#include "test_pluvexman_solicitudes.moc"
