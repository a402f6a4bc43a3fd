// The declaration editor's save on a real store: each branch with its history rows and snapshots,
// the tables a modification rewrites, and the parts whose failure must leave the editor unsaved.
#include "pluvexdec_fixture.h"

#include "dm_Globales.h"
#include "dm_Globales_vinculos.h"
#include "listas_prueba.h"
#include "qbx_datdec_stream.h"
#include "qbx_error.h"
#include "qbx_guardadeclaracion.h"
#include "qbx_instantaneas.h"
#include "qbx_mensajes.h"
#include "qbx_zip.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>
#include <vector>

using namespace qbxtest;
using qbx::declaraciones::TCambiosGuardado;
using qbx::declaraciones::TEstadoGuardado;
using qbx::declaraciones::TGuardaDeclaracion;

namespace {

// Key of a declaration's current version, kept as text because the same argument of the store also
// takes other versions: rectificacion() reads the current one with "0" and the pending copy with
// "-2".
const QString kCero = QStringLiteral("0");

// The record and tabs the save reads, with a count of how often the screen was read.
class Fuente : public qbx::declaraciones::IFuenteGuardado {
public:
    // Handed back by ObtieneDatDec() at the moment of the save, so a test prepares the "screen" by
    // changing this record before it calls Guarda.
    TDatDec dec;
    bool polizaVisible = false;
    bool extraVisibles = false;
    std::optional<TPoliza> poliza;
    QString datosExtra;
    // Empty means the record can be built; any other text is thrown as the message of a
    // qbx::Error, which sinGuardar() then expects to find in an error box.
    QString fallaConstruccion;
    int lecturas = 0;

    TDatDec ObtieneDatDec() override {
        // Counted before the possible throw, so a read that fails is counted as well. Tests that
        // expect 0 thereby prove that the save did not even try to build the record.
        ++lecturas;
        if (!fallaConstruccion.isEmpty())
            throw qbx::Error(fallaConstruccion);
        return dec;
    }
    bool PolizaVisible() override { return polizaVisible; }
    std::optional<TPoliza> ObtienePoliza() override { return poliza; }
    bool DatosExtraVisibles() override { return extraVisibles; }
    QString ObtieneDatosExtra() override { return datosExtra; }
};

// Builds a complete record whose comentario serves as the marker by which tests later tell
// versions apart. IdRegistro is cleared so that it starts unregistered; a test that needs a number
// sets it afterwards.
TDatDec declaracion(const QString& comentario, int items = 2) {
    TDatDec dec = datDecCompleta(items);
    dec.Caratula->Setcomentario(comentario);
    dec.Caratula->Setaduana(QStringLiteral("0101"));
    dec.IdRegistro.clear();
    return dec;
}

// Smallest state the save accepts: a non-blank RTN is required, and the key stays at zero, which
// is how an unsaved declaration looks. The customs office 0202 differs on purpose from the 0101 in
// declaracion(), so a test can see which of the two was used.
TEstadoGuardado estadoNuevo() {
    TEstadoGuardado e;
    e.RTNExpImp = QStringLiteral("08019999999999");
    e.AduanaRegistro = QStringLiteral("0202");
    return e;
}

// A stored declaration opened for modification (mode 2, nothing pending).
TEstadoGuardado estadoModifica(int anio, int nro) {
    TEstadoGuardado e = estadoNuevo();
    e.Tipo = 2;
    e.AnioId = anio;
    e.NroId = nro;
    // With Saved true the save has no declaration to write. A test that wants the tables rewritten
    // must set it back to false, as modifica() does.
    e.Saved = true;
    return e;
}

// Turns a history snapshot back into a record: unzip first, then read the stream. It gives no
// value when the bytes can't be unzipped, so callers check has_value() before they look inside.
std::optional<TDatDec> leeInstantanea(const QByteArray& bytes) {
    const std::optional<QByteArray> contenedor = qbx::UnzipEntradas(bytes, 64 * 1024 * 1024);
    if (!contenedor)
        return std::nullopt;
    // QBuffer works on a modifiable QByteArray that it does not own. This copy is therefore
    // non-const and declared before the buffer, so that it is still alive when the buffer is
    // destroyed.
    QByteArray datos = *contenedor;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    return qbx::LeeDatDecStream(buffer, true);
}

// One history row as the tests compare it; instantanea is empty when the row was written without a
// snapshot.
struct FilaHistorico {
    QString accion, descripcion;
    QByteArray instantanea;
};

// Reads the whole history in order of its FECHAALTA, in a transaction of its own that starts
// before the query is opened and ends after it is closed. The rows are copied out, so the list
// remains usable once the query is gone.
QList<FilaHistorico> historico(PluvexDecFixture& f) {
    QList<FilaHistorico> filas;
    auto q = f.dat->CreateQuery(QStringLiteral("SELECT ACCION, DESCRICPION, BINDATA FROM DATDECH ORDER BY FECHAALTA"));
    f.dat->BeginTransaction();
    q->Open();
    while (!q->Eof()) {
        // BINDATA may be NULL, for instance for a declaration stored from a clone. That case
        // becomes an empty array, and tests can simply ask isEmpty().
        const TQBXField datos = q->FieldByName(QStringLiteral("BINDATA"));
        filas.push_back({q->FieldByName(QStringLiteral("ACCION")).AsString(),
                         q->FieldByName(QStringLiteral("DESCRICPION")).AsString(),
                         datos.IsNull() ? QByteArray() : datos.AsBytes()});
        q->Next();
    }
    q->Close();
    f.dat->EndTransaction();
    return filas;
}

// Refuses the writes of one part of a stored declaration, as a failing database would.
void fallaAlGuardar(PluvexDecFixture& f, const QString& parte) {
    // The exception has to exist before the triggers, because their bodies name it. One call runs
    // a single branch below, which is why T_FALLA_UPD can be the trigger name in all three.
    f.ejecuta(QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'escritura rechazada'"));
    if (parte == QLatin1String("declaracion")) {
        // Rejects every new row of DATDEC, so the starting declaration must be stored before this
        // trigger is created.
        f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_INS FOR DATDEC BEFORE INSERT AS BEGIN "
                                 "EXCEPTION E_FALLA_PRUEBA; END"));
        // IS DISTINCT FROM treats NULL as an ordinary value, so a change from NULL to a date is
        // rejected too, where <> would yield NULL and let it pass. Updates that leave FMODIFICA
        // alone still go through.
        f.ejecuta(
            QStringLiteral("CREATE TRIGGER T_FALLA_UPD FOR DATDEC BEFORE UPDATE AS BEGIN "
                           "IF (NEW.FMODIFICA IS DISTINCT FROM OLD.FMODIFICA) THEN EXCEPTION E_FALLA_PRUEBA; END"));
    } else if (parte == QLatin1String("poliza")) {
        // Rejects only updates that change POLIZA. The declaration itself can still be written in
        // the same save, which lets fallas() check that one failed part does not undo the other.
        f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_UPD FOR DATDEC BEFORE UPDATE AS BEGIN "
                                 "IF (NEW.POLIZA IS DISTINCT FROM OLD.POLIZA) THEN EXCEPTION E_FALLA_PRUEBA; END"));
    } else {
        // Reached for any other part name, in practice "extra". It rejects only updates that
        // change DATOSEXTRA, and so leaves the writes of the declaration and the Póliza alone.
        f.ejecuta(QStringLiteral("CREATE TRIGGER T_FALLA_UPD FOR DATDEC BEFORE UPDATE AS BEGIN "
                                 "IF (NEW.DATOSEXTRA IS DISTINCT FROM OLD.DATOSEXTRA) THEN EXCEPTION E_FALLA_PRUEBA; "
                                 "END"));
    }
}

// Joins title and text of each box shown, such as "ERROR|Ítem sin partida", so that one list
// comparison checks the wording, the number and the order of the messages.
QStringList titulos(const qbx::MessageScript& script) {
    QStringList t;
    for (const auto& m : script.shown())
        t << m.titulo + u'|' + m.texto;
    return t;
}

} // namespace

// Exercises TGuardaDeclaracion::Guarda against a database, one slot per branch of the save. Each
// test sets up its own fixture, a Fuente standing for the screen and a Listas that records the
// calls to the main window, then passes in the editor state, an optional clone and a record of
// changes. It checks the state, the calls, the messages and what can be read back from the store.
// Slots ending in _data supply the rows with which Qt Test runs the slot of the same name.
class TestGuardaDeclaracion : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so it takes effect before any fixture is
    // built.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    // A new declaration built from the screen: stored with its row, the history keeps the stored
    // record, and the editor becomes clean with its key.
    void nuevaDesdePantalla() {
        PluvexDecFixture f;
        Fuente fuente;
        fuente.dec = declaracion(QStringLiteral("NUEVA"), 3);
        Listas listas;
        // The saver works on the fixture's store, the lists and the source without owning them.
        // They are declared before it so that they are destroyed after it; keep that order when
        // adding a test.
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoNuevo();
        e.SaveOptions = {TSaveOptions::DATDECL};
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        // Collects the message boxes raised from here on and supplies their answers. No answer is
        // queued here, since a plain new save is expected to ask nothing.
        qbx::MessageScript script;

        QVERIFY(guarda.Guarda(e, clon, c));
        QVERIFY(script.shown().isEmpty());
        QVERIFY(e.AnioId > 0 && e.NroId > 0);
        QVERIFY(e.Guardada && e.Saved && e.SavedPoliza && e.SavedDatosExtra && e.DecModificada);
        QVERIFY(e.FModifica > 0);
        // A successful save empties the options, so the next one starts with no tables marked.
        // After a failure they must survive, which fallas() checks.
        QVERIFY(e.SaveOptions.isEmpty());
        QVERIFY(c.HabilitaHistorico && c.HabilitaValidacionImpresion && !c.QuitaRegistro && !c.Cierra);
        // The remembered office is the 0202 of the editor state, not the 0101 written in the
        // record.
        QCOMPARE(dmGlobales->LastAduanaDec, QStringLiteral("0202"));
        QCOMPARE(listas.llamadas,
                 QStringList{QStringLiteral("agrega %1/%2 estatus 0 NUEVA 1 0").arg(e.AnioId).arg(e.NroId)});
        // The state holds a plain pointer to the row owned by the list, so it is valid only as
        // long as the list keeps that row.
        QCOMPARE(e.ItemDec, listas.filas.front().get());

        const auto filas = historico(f);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].accion, QStringLiteral("NUEVA DECLARACION"));
        QCOMPARE(filas[0].descripcion, QStringLiteral("Se agregó la declaración con éxito."));
        // The history holds the same bytes that the editor keeps in OldDatDec, so both describe
        // the record as it was stored.
        QCOMPARE(filas[0].instantanea, e.OldDatDec);
        const auto instantanea = leeInstantanea(filas[0].instantanea);
        QVERIFY(instantanea.has_value());
        QCOMPARE(instantanea->Caratula->comentario, QStringLiteral("NUEVA"));
        QCOMPARE(instantanea->Items.size(), 3);
        QCOMPARE(f.dec->LeeDeclaracion(e.AnioId, e.NroId, true, kCero, false)->Items.size(), 3);
    }

    // A new declaration whose registration number is stored already is kept as an unregistered
    // copy by the store; the editor drops the number too, or its next save would write it back.
    void nuevaConRegistroYaGuardado() {
        PluvexDecFixture f;
        TDatDec primera = declaracion(QStringLiteral("PRIMERA"));
        primera.IdRegistro = QStringLiteral("2026-0101-000777");
        // Stored directly through the store, not through the saver, so this first declaration
        // leaves no history row and no call in the lists.
        QVERIFY(f.dec->GuardaDeclaracion(primera, kCero, 0, 0).has_value());
        Fuente fuente;
        fuente.dec = declaracion(QStringLiteral("SEGUNDA"));
        fuente.dec.IdRegistro = primera.IdRegistro;
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoNuevo();
        // The number is set both here and in the record: the store drops it from the record it
        // keeps, and the check below needs the state to have one that the save must clear.
        e.IdRegistro = primera.IdRegistro;
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        qbx::MessageScript script;

        QVERIFY(guarda.Guarda(e, clon, c));
        QVERIFY(e.IdRegistro.isEmpty());
        QVERIFY(c.QuitaRegistro);
        QVERIFY(f.dec->LeeDeclaracion(e.AnioId, e.NroId, false, kCero, false)->IdRegistro.isEmpty());
        // The count remains 1 because only the first declaration still carries the number.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE IDREGISTRADA = '2026-0101-000777'")),
                 QStringLiteral("1"));
    }

    // A copy that came with its liquidation is stored as it is, without reading the screen; its
    // registration is kept or dropped as the clerk answers, and the history has no snapshot.
    void nuevaConClon_data() {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<bool>("conserva");
        QTest::addColumn<int>("preguntas");
        QTest::addColumn<QString>("registroGuardado");
        // With no registration there is nothing to ask, so preguntas is 0 and the value of
        // conserva does not matter in this row.
        QTest::newRow("sin registro") << QString() << false << 0 << QString();
        QTest::newRow("conserva el registro")
            << QStringLiteral("2026-0101-000123") << true << 1 << QStringLiteral("2026-0101-000123");
        QTest::newRow("quita el registro") << QStringLiteral("2026-0101-000123") << false << 1 << QString();
    }
    void nuevaConClon() {
        QFETCH(QString, registro);
        QFETCH(bool, conserva);
        QFETCH(int, preguntas);
        QFETCH(QString, registroGuardado);
        PluvexDecFixture f;
        Fuente fuente;
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoNuevo();
        e.Tipo = 3;
        e.IdRegistro = registro;
        std::optional<TDatDec> clon = declaracion(QStringLiteral("CLON"));
        clon->IdRegistro = registro;
        clon->Canal = QStringLiteral("V");
        // A status other than 0, so the test can tell whether the save kept it or reset it.
        clon->Estatus = 6;
        TCambiosGuardado c;
        qbx::MessageScript script;
        // Queued even for the row where no question is expected; there the answer goes unused and
        // the box count below must be 0.
        script.answer(conserva ? QMessageBox::Yes : QMessageBox::No);

        QVERIFY(guarda.Guarda(e, clon, c));
        QCOMPARE(fuente.lecturas, 0);
        QCOMPARE(script.shown().size(), preguntas);
        if (preguntas) {
            QCOMPARE(script.shown()[0].titulo, QStringLiteral("Comfirmar"));
            QCOMPARE(script.shown()[0].texto, QStringLiteral("¿Desea conservar información de registro?"));
        }
        QCOMPARE(c.QuitaRegistro, !registro.isEmpty() && !conserva);
        QCOMPARE(e.IdRegistro, registroGuardado);
        QVERIFY(e.Saved && e.Guardada && e.AnioId > 0);
        const auto leida = f.dec->LeeDeclaracion(e.AnioId, e.NroId, false, kCero, false);
        QCOMPARE(leida->IdRegistro, registroGuardado);
        QCOMPARE(leida->Caratula->comentario, QStringLiteral("CLON"));
        // The status goes back to 0 only when a registration existed and was dropped. Without a
        // number, or with the number kept, the clone's 6 survives: the three rows expect 6, 6 and
        // 0.
        QCOMPARE(leida->Estatus, registroGuardado.isEmpty() && !registro.isEmpty() ? 0 : 6);
        const auto filas = historico(f);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].accion, QStringLiteral("NUEVA DECLARACION"));
        QVERIFY(filas[0].instantanea.isEmpty());
        QCOMPARE(listas.filas.size(), size_t(1));
        QCOMPARE(e.ItemDec, listas.filas.front().get());
    }

    // A copy that keeps a registration number stored already is refused before anything is
    // written, and the editor stays unsaved.
    void clonConRegistroYaGuardado() {
        PluvexDecFixture f;
        TDatDec primera = declaracion(QStringLiteral("PRIMERA"));
        primera.IdRegistro = QStringLiteral("2026-0101-000999");
        QVERIFY(f.dec->GuardaDeclaracion(primera, kCero, 0, 0).has_value());
        Fuente fuente;
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoNuevo();
        e.Tipo = 3;
        std::optional<TDatDec> clon = declaracion(QStringLiteral("CLON"));
        // Only the clone gets the number, not the editor state, and the question is still
        // expected; it therefore depends on the record about to be stored.
        clon->IdRegistro = primera.IdRegistro;
        TCambiosGuardado c;
        qbx::MessageScript script;
        script.answer(QMessageBox::Yes);

        QVERIFY(!guarda.Guarda(e, clon, c));
        QCOMPARE(titulos(script), (QStringList{QStringLiteral("Comfirmar|¿Desea conservar información de registro?"),
                                               QStringLiteral("Nro. de registro ya existe|ERROR: No se puede "
                                                              "guardar declaración")}));
        // The single row is the first declaration. The history is empty as well, because storing
        // that one directly writes no history and the refused save stopped before reaching it.
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC")), QStringLiteral("1"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDECH")), QStringLiteral("0"));
        QVERIFY(!e.Saved && !e.Guardada && e.AnioId == 0);
        QVERIFY(listas.llamadas.isEmpty());
    }

    // A stored declaration modified: only the tables the options name are rewritten, the status
    // goes back to 0 on the current version, the history keeps the version before the change
    // (not after an automatic save), and the main window's row follows.
    void modifica_data() {
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<QString>("idSolicitud");
        QTest::addColumn<int>("estatus");
        QTest::addColumn<int>("historicos");
        // The declaration starts with status 4. A normal save resets it to 0 and adds one history
        // row, an automatic one resets it but adds none, and a save of version R-7 leaves the
        // current version at 4 while still recording history.
        QTest::newRow("modificación") << false << kCero << 0 << 1;
        QTest::newRow("guardado automático") << true << kCero << 0 << 0;
        QTest::newRow("otra versión") << false << QStringLiteral("R-7") << 4 << 1;
    }
    void modifica() {
        QFETCH(bool, autoSave);
        QFETCH(QString, idSolicitud);
        QFETCH(int, estatus);
        QFETCH(int, historicos);
        PluvexDecFixture f;
        TDatDec antes = declaracion(QStringLiteral("ANTES"));
        const auto fila = f.dec->GuardaDeclaracion(antes, kCero, 0, 0);
        f.dec->ActualizaEstatus(fila->AnioId, fila->NroId, 4, kCero);
        // Copied before anything changes, as the later check needs the stored text of the item and
        // not the edited one.
        const QString itemAntes = antes.Items[0].descripcion;

        Fuente fuente;
        // Starts from what is stored, so the only differences are the three fields changed below.
        // Two of them must reach the database and the item must not.
        fuente.dec = *f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, false);
        fuente.dec.Caratula->Setcomentario(QStringLiteral("DESPUES"));
        fuente.dec.Items[0].Setdescripcion(QStringLiteral("ITEM CAMBIADO"));
        fuente.dec.Documentos[0].Setreferencia(QStringLiteral("DOC CAMBIADO"));
        Listas listas;
        TItemListaDec mia = *fila;
        TItemListaDec otra;
        // The selected row is deliberately not the one being edited. The calls expected below
        // carry the number of mia, so a save that followed the selection instead of e.ItemDec
        // would be noticed.
        listas.seleccionada = &otra;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoModifica(fila->AnioId, fila->NroId);
        e.Saved = false;
        e.AutoSave = autoSave;
        e.IdSolicitud = idSolicitud;
        e.ItemDec = &mia;
        // Naming only DATDECD is enough for the new comentario and the changed document to be
        // written, while the items keep their stored text.
        e.SaveOptions = {TSaveOptions::DATDECD};
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        qbx::MessageScript script;

        QVERIFY(guarda.Guarda(e, clon, c));
        QVERIFY(script.shown().isEmpty());
        QVERIFY(e.Saved && e.Guardada && e.DecModificada && !e.AutoSave);
        QVERIFY(e.SaveOptions.isEmpty());
        QVERIFY(e.OldDatDec.isEmpty());
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, true, kCero, false);
        QCOMPARE(leida->Caratula->comentario, QStringLiteral("DESPUES"));
        QCOMPARE(leida->Documentos[0].referencia, QStringLiteral("DOC CAMBIADO"));
        // The items were not named: they stay as stored.
        QCOMPARE(leida->Items[0].descripcion, itemAntes);
        QCOMPARE(leida->Estatus, estatus);

        QStringList esperadas;
        // The status call comes first, and only if the save reset the status. For version R-7 the
        // list starts directly with the "botones" call.
        if (estatus == 0)
            esperadas << QStringLiteral("estatus %1/%2 0").arg(fila->AnioId).arg(fila->NroId);
        esperadas << QStringLiteral("botones %1").arg(fila->NroId)
                  << QStringLiteral("modifica %1 1 DESPUES").arg(fila->NroId);
        QCOMPARE(listas.llamadas, esperadas);

        const auto filas = historico(f);
        QCOMPARE(filas.size(), historicos);
        if (historicos) {
            QCOMPARE(filas[0].accion, QStringLiteral("MODIFICACION DECLARACION"));
            QCOMPARE(filas[0].descripcion, QStringLiteral("Se modificó la declaración exitosamente."));
            const auto instantanea = leeInstantanea(filas[0].instantanea);
            QVERIFY(instantanea.has_value());
            // The snapshot must show the text from before the save, so it has to be taken before
            // the new record overwrites the tables.
            QCOMPARE(instantanea->Caratula->comentario, QStringLiteral("ANTES"));
            QCOMPARE(instantanea->Items.size(), 2);
        }
    }

    // Nothing pending in the declaration: a second save stores no declaration, writes no history
    // and leaves the status, but still stores a pending Póliza and extra documents.
    void soloPolizaYDatosExtra() {
        PluvexDecFixture f;
        TDatDec dec = declaracion(QStringLiteral("X"));
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        f.dec->ActualizaEstatus(fila->AnioId, fila->NroId, 4, kCero);
        Fuente fuente;
        fuente.polizaVisible = fuente.extraVisibles = true;
        fuente.poliza.emplace();
        fuente.poliza->NomAgente = QStringLiteral("AGENTE NUEVO");
        fuente.datosExtra = QStringLiteral("{\"guia\":1}");
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoModifica(fila->AnioId, fila->NroId);
        // Saved stays true while these two are false: the declaration is clean and just the Póliza
        // and the extra documents are pending.
        e.SavedPoliza = e.SavedDatosExtra = false;
        // The guide number comes from the editor state, not from the source, and is expected to be
        // stored together with the extra documents.
        e.NroGuia = QStringLiteral("G-5");
        std::optional<TDatDec> clon;
        TCambiosGuardado c;

        QVERIFY(guarda.Guarda(e, clon, c));
        QCOMPARE(fuente.lecturas, 0);
        QVERIFY(e.Saved && e.SavedPoliza && e.SavedDatosExtra);
        // These two flags speak of the declaration alone, so they stay false although two other
        // parts were written.
        QVERIFY(!e.Guardada && !e.DecModificada);
        QVERIFY(listas.llamadas.isEmpty());
        QVERIFY(historico(f).isEmpty());
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
        QCOMPARE(leida->Estatus, 4);
        QCOMPARE(leida->DatosExtra, fuente.datosExtra);
        QCOMPARE(leida->NroGuia, QStringLiteral("G-5"));
        QCOMPARE(f.dec->LeePoliza(fila->AnioId, fila->NroId, kCero)->NomAgente, QStringLiteral("AGENTE NUEVO"));
    }

    // A part whose store fails keeps its flag false and the save answers that not everything is
    // stored, so the editor stays open; the parts that were stored get their flags.
    void fallas_data() {
        QTest::addColumn<QString>("parte");
        QTest::addColumn<int>("tipo");
        QTest::newRow("declaración nueva") << QStringLiteral("declaracion") << 1;
        QTest::newRow("declaración modificada") << QStringLiteral("declaracion") << 2;
        QTest::newRow("rectificación") << QStringLiteral("declaracion") << 22;
        QTest::newRow("datos de la póliza") << QStringLiteral("poliza") << 2;
        QTest::newRow("documentos extra") << QStringLiteral("extra") << 2;
        QTest::newRow("póliza en consulta") << QStringLiteral("poliza") << 3;
        QTest::newRow("documentos extra en consulta") << QStringLiteral("extra") << 3;
    }
    void fallas() {
        QFETCH(QString, parte);
        QFETCH(int, tipo);
        PluvexDecFixture f;
        TDatDec dec = declaracion(QStringLiteral("ANTES"));
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // Must follow the store of the starting declaration, whose own insert the trigger would
        // otherwise reject.
        fallaAlGuardar(f, parte);
        Fuente fuente;
        fuente.dec = dec;
        fuente.dec.Caratula->Setcomentario(QStringLiteral("DESPUES"));
        fuente.polizaVisible = fuente.extraVisibles = true;
        fuente.poliza.emplace();
        fuente.poliza->NomAgente = QStringLiteral("AGENTE NUEVO");
        fuente.datosExtra = QStringLiteral("{\"guia\":1}");
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        // A new declaration has no key yet, so mode 1 uses 0/0 even though a stored row exists;
        // the other modes point at that row.
        TEstadoGuardado e = estadoModifica(tipo == 1 ? 0 : fila->AnioId, tipo == 1 ? 0 : fila->NroId);
        e.Tipo = tipo;
        // In mode 3 the declaration counts as saved from the start, leaving only the part under
        // test pending. With "poliza" and mode 3, for example, Saved and SavedDatosExtra begin
        // true and SavedPoliza false.
        e.Saved = tipo == 3;
        e.SavedPoliza = parte != QLatin1String("poliza");
        e.SavedDatosExtra = parte != QLatin1String("extra");
        e.SaveOptions = {TSaveOptions::DATDECD};
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        qbx::MessageScript script;

        QVERIFY(!guarda.Guarda(e, clon, c));
        QCOMPARE(titulos(script).size(), 1);
        QVERIFY(titulos(script)[0].startsWith(QLatin1String("ERROR|")));
        QCOMPARE(e.Saved, parte != QLatin1String("declaracion"));
        QCOMPARE(e.SavedPoliza, parte != QLatin1String("poliza"));
        QCOMPARE(e.SavedDatosExtra, parte != QLatin1String("extra"));
        if (parte == QLatin1String("declaracion")) {
            // Nothing of a stored declaration happened: no history, no row, options kept.
            QVERIFY(!e.Guardada && !e.DecModificada);
            QVERIFY(!e.SaveOptions.isEmpty());
            QVERIFY(historico(f).isEmpty());
            QVERIFY(listas.llamadas.isEmpty());
        }
        const auto leida = f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false);
        // The old text remains if the declaration itself failed, or in mode 3, where it is not
        // written at all. In mode 2 with a failing Póliza or extra part the new text is there,
        // since what was stored before stays stored.
        QCOMPARE(leida->Caratula->comentario, parte == QLatin1String("declaracion") || tipo == 3
                                                  ? QStringLiteral("ANTES")
                                                  : QStringLiteral("DESPUES"));
    }

    // A rectification is stored as its pending copy of kind mode (less 10 for a new request), the
    // current version records the change, and its customs validation becomes available.
    void rectificacion_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("tipo");
        QTest::newRow("12") << 12 << 12;
        // Mode 22 is stored as kind 22 - 10 = 12 and mode 24 as 14, while mode 12 is already a
        // kind and stays 12.
        QTest::newRow("22") << 22 << 12;
        QTest::newRow("24") << 24 << 14;
    }
    void rectificacion() {
        QFETCH(int, modo);
        QFETCH(int, tipo);
        PluvexDecFixture f;
        TDatDec dec = declaracion(QStringLiteral("ANTES"));
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        // Clears the modification date left by the first store, so that a value found after the
        // save can only have been set by the save.
        f.ejecuta(QStringLiteral("UPDATE DATDEC SET FMODIFICA = NULL"));
        Fuente fuente;
        fuente.dec = dec;
        fuente.dec.Caratula->Setcomentario(QStringLiteral("CORREGIDA"));
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoModifica(fila->AnioId, fila->NroId);
        e.Tipo = modo;
        e.Saved = false;
        e.SavedDatosExtra = false; // extra documents are not kept with a rectification
        e.MotivoCorr = QStringLiteral("error de digitación");
        std::optional<TDatDec> clon;
        TCambiosGuardado c;

        QVERIFY(guarda.Guarda(e, clon, c));
        QVERIFY(e.Saved && e.SavedDatosExtra && e.Guardada && c.HabilitaValidacionDEI);
        QCOMPARE(f.consulta(QStringLiteral("SELECT TIPO || '|' || MOTIVO FROM DATDECM")),
                 QStringLiteral("%1|error de digitación").arg(tipo));
        // The corrected text is readable only under the pending version "-2"; the next check
        // confirms that the current version still has the old one.
        QCOMPARE(
            f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, QStringLiteral("-2"), false)->Caratula->comentario,
            QStringLiteral("CORREGIDA"));
        QCOMPARE(f.dec->LeeDeclaracion(fila->AnioId, fila->NroId, false, kCero, false)->Caratula->comentario,
                 QStringLiteral("ANTES"));
        QCOMPARE(f.consulta(QStringLiteral("SELECT COUNT(*) FROM DATDEC WHERE IDSOLICITUD = '0' AND FMODIFICA IS "
                                           "NOT NULL")),
                 QStringLiteral("1"));
        // The main window's row shows the current version, which keeps its data, so no call to the
        // lists is expected.
        QVERIFY(listas.llamadas.isEmpty());
    }

    // A declaration fetched from the customs system is kept with an empty liquidation, its row
    // takes the status the clerk chooses, and the editor closes.
    void paraRectificar_data() {
        QTest::addColumn<bool>("canalSolicitado");
        QTest::addColumn<int>("estatus");
        // Answering yes to the question about the channel gives the row status 5, answering no
        // gives 1.
        QTest::newRow("canal solicitado") << true << 5;
        QTest::newRow("canal no solicitado") << false << 1;
    }
    void paraRectificar() {
        QFETCH(bool, canalSolicitado);
        QFETCH(int, estatus);
        PluvexDecFixture f;
        Fuente fuente;
        fuente.dec = declaracion(QStringLiteral("DUXEL"));
        fuente.dec.IdRegistro = QStringLiteral("2026-0101-000555");
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoNuevo();
        e.Tipo = 3;
        // Saved is already true, yet the declaration must be stored: GuardarParaRect alone selects
        // this branch.
        e.Saved = true;
        e.GuardarParaRect = true;
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        qbx::MessageScript script;
        script.answer(canalSolicitado ? QMessageBox::Yes : QMessageBox::No);

        QVERIFY(guarda.Guarda(e, clon, c));
        QCOMPARE(titulos(script), QStringList{QStringLiteral("Confirme estatus de la declaración|¿El canal ya fue "
                                                             "solicitado para la declaración?")});
        QVERIFY(c.Cierra && e.Guardada && e.FModifica > 0 && e.AnioId > 0);
        QCOMPARE(
            listas.llamadas,
            QStringList{QStringLiteral("agrega %1/%2 estatus %3 DUXEL 1 0").arg(e.AnioId).arg(e.NroId).arg(estatus)});
        // The liquidation has to exist, with zero totals and no taxes; a missing one would fail
        // the has_value() check.
        const auto liq = f.dec->LeeLiquidacion(e.AnioId, e.NroId, kCero);
        QVERIFY(liq.has_value());
        QCOMPARE(liq->totalAPagarLiq, 0.0);
        QCOMPARE(liq->totalAGarantizarLiq, 0.0);
        QVERIFY(liq->Tributos.isEmpty());
        const auto filas = historico(f);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].accion, QStringLiteral("NUEVA DECLARACION"));
        QVERIFY(filas[0].instantanea.isEmpty());
    }

    // Without the importer/exporter RTN nothing is stored and no flag changes; an error of the
    // record builder is shown and leaves the flags as they were.
    void sinGuardar_data() {
        QTest::addColumn<QString>("rtn");
        QTest::addColumn<QString>("falla");
        QTest::addColumn<QString>("caja");
        // Three spaces rather than an empty text, to show that an RTN made only of blanks counts
        // as missing.
        QTest::newRow("RTN en blanco") << QStringLiteral("   ") << QString()
                                       << QStringLiteral("Error|Debe digitar RTN importador/exportador");
        QTest::newRow("error al leer la pantalla")
            << QStringLiteral("08019999999999") << QStringLiteral("Ítem sin partida")
            << QStringLiteral("ERROR|Ítem sin partida");
    }
    void sinGuardar() {
        QFETCH(QString, rtn);
        QFETCH(QString, falla);
        QFETCH(QString, caja);
        PluvexDecFixture f;
        TDatDec dec = declaracion(QStringLiteral("X"));
        const auto fila = f.dec->GuardaDeclaracion(dec, kCero, 0, 0);
        Fuente fuente;
        fuente.dec = dec;
        fuente.fallaConstruccion = falla;
        Listas listas;
        TGuardaDeclaracion guarda(*f.dec, &listas, fuente);
        TEstadoGuardado e = estadoModifica(fila->AnioId, fila->NroId);
        e.RTNExpImp = rtn;
        e.Saved = e.SavedPoliza = false;
        // Set after the saver was built and still effective, because the saver asks the source
        // during the save. With the tab visible and SavedPoliza false, a Póliza is pending too, so
        // its flag staying false shows the save stopped before that part.
        fuente.polizaVisible = true;
        std::optional<TDatDec> clon;
        TCambiosGuardado c;
        qbx::MessageScript script;

        QVERIFY(!guarda.Guarda(e, clon, c));
        QCOMPARE(titulos(script), QStringList{caja});
        QVERIFY(!e.Saved && !e.SavedPoliza && e.SavedDatosExtra && !e.Guardada);
        // A blank RTN ends the save before this change is noted, so it stays false. When building
        // the record fails it is already true, although nothing was stored.
        QCOMPARE(c.HabilitaHistorico, falla.isEmpty() ? false : true);
        QVERIFY(historico(f).isEmpty());
    }
};

// Supplies main() with the application object that message boxes need. The .moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGuardaDeclaracion)
#include "test_guardadeclaracion.moc"
