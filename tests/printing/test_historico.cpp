// The document history on real document databases: the rows of one document newest first, the
// shapes of the detail window, a snapshot saved as a document file and read back, and "Ver Datos"
// reaching a scripted editor read-only with the key 0/0 while the customs tab is set aside.

#include "captura_dialogo.h"
#include "frm_DetHistorico.h"
#include "frm_Historico.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_compresion.h"
#include "qbx_editoreshistorico.h"
#include "qbx_error.h"
#include "qbx_flujos.h"
#include "qbx_instantaneas.h"
#include "qbx_mensajes.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using namespace qbxtest;
using namespace qbx::historico;

namespace {

// Stands in for the editors' layer: records what it was asked to show and in which state the
// customs tab was meanwhile; it may be told to fail.
class EditoresGuion : public IEditoresHistorico {
public:
    // One log for editor calls and tab changes together, so a test can check their relative order
    // and not just that they happened.
    QStringList llamadas;
    bool pestanaApartada = false;
    bool fallar = false;
    // Copied during the call, so the tests can inspect the data after the detail window has
    // closed. It stays empty if the editor fails, because anota throws before the assignment.
    std::optional<TDatDec> declaracion;
    std::optional<qbx::TDatManLeido> manifiesto;

    void MuestraDeclaracion(QWidget*, const TDatDec& d, int m, int a, int n) override {
        anota(QStringLiteral("declaracion"), m, a, n);
        declaracion = d;
    }
    void MuestraFAUCA(QWidget*, const TDatDec& d, int m, int a, int n) override {
        anota(QStringLiteral("fauca"), m, a, n);
        declaracion = d;
    }
    void MuestraManifiesto(QWidget*, const qbx::TDatManLeido& d, int m, int a, int n) override {
        anota(QStringLiteral("manifiesto"), m, a, n);
        manifiesto = d;
    }
    void ApartaPestanaDuxel() override {
        pestanaApartada = true;
        llamadas << QStringLiteral("aparta");
    }
    void RestauraPestanaDuxel() override {
        pestanaApartada = false;
        llamadas << QStringLiteral("restaura");
    }

private:
    // Writes one line per editor call, for example "declaracion 3 0/0 apartada": editor, mode,
    // year/number and the state of the tab at that moment. The line is added before the possible
    // throw, so a failed call leaves its trace too.
    void anota(const QString& editor, int modo, int anio, int nro) {
        llamadas << QStringLiteral("%1 %2 %3/%4 %5")
                        .arg(editor)
                        .arg(modo)
                        .arg(anio)
                        .arg(nro)
                        .arg(pestanaApartada ? QStringLiteral("apartada") : QStringLiteral("visible"));
        if (fallar)
            throw qbx::Error(QStringLiteral("El editor no abre."));
    }
};

// Registers the scripted editors for the length of a scope and removes them on leaving it, even
// when a failed check returns early. Declare it after the EditoresGuion it points to, so the
// registration is gone before the object is.
class ConEditores {
public:
    explicit ConEditores(EditoresGuion& e) { EstableceEditoresHistorico(&e); }
    ~ConEditores() { EstableceEditoresHistorico(nullptr); }
};

// Writes straight into the table so that the test can choose the date of each row. A null errores
// becomes SQL NULL, while an empty but non-null string would become an empty text.
void filaHistorica(PluvexDecFixture& f, int anio, int nro, const QString& fecha, const QString& accion,
                   const QString& errores, const QString& nroTrans) {
    // The last arg() takes four strings at once and fills %3 to %6 in one pass, so a percent sign
    // inside a value is not mistaken for a place marker. %4 appears twice: the action REGISTRO
    // also gives the description "desc REGISTRO".
    f.ejecuta(
        QStringLiteral("INSERT INTO DATDECH (ANIOID, NROID, FECHAALTA, ACCION, DESCRICPION, ERRORES, "
                       "FECHAHORATRANS, NROTRANS) VALUES (%1, %2, '%3', '%4', 'desc %4', %5, '17/12/2026 09:00', %6)")
            .arg(anio)
            .arg(nro)
            .arg(fecha, accion,
                 errores.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + errores + QLatin1Char('\''),
                 nroTrans));
}

// Reads the texts in the order of the rows on screen, which is what the sorting test compares.
QStringList columna(const QTreeWidget* lista, int col) {
    QStringList valores;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        valores << lista->topLevelItem(i)->text(col);
    return valores;
}

// Opens the details of a row; `revisa` runs on the detail window while it is shown, then it closes.
void abreDetalle(TfrmHistorico& historico, int fila, const std::function<void(TfrmDetHistorico&)>& revisa) {
    // The double-click handler works on the current row, so it is set first.
    historico.lvHistorico->setCurrentItem(historico.lvHistorico->topLevelItem(fila));
    bool visto = false;
    // lvHistoricoDblClick blocks while the detail window is open. A zero timer fires once that
    // window's event loop runs, which is the moment to inspect it; the captured references are
    // still alive because this function is waiting.
    QTimer::singleShot(0, &historico, [&] {
        // The cast gives null if the active modal window is of another class or there is none;
        // visto then stays false and the check at the end fails.
        auto* detalle = qobject_cast<TfrmDetHistorico*>(QApplication::activeModalWidget());
        if (detalle) {
            revisa(*detalle);
            visto = true;
            detalle->accept();
        }
    });
    historico.lvHistoricoDblClick();
    // A failed check in this helper marks the test as failed but returns just from the helper, so
    // the test function continues with its next line.
    QVERIFY(visto);
}

} // namespace

// Most tests write history rows into a temporary database, open the list and go through
// abreDetalle to the detail window. The last two build the detail window alone and set its Tipo
// and DataStream by hand, which is enough to save or view a snapshot. No real editor opens: where
// data is viewed, an EditoresGuion is registered to receive it.
class TestHistorico : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, so the fixtures they create already find the private
    // machine folder.
    void initTestCase() { usaCarpetaMaquinaPrivada(); }

    void masRecientePrimero() {
        PluvexDecFixture f;
        // The three rows go in as middle, newest, oldest. Neither the order of insertion nor its
        // reverse gives the expected list, so the dates alone can explain it.
        filaHistorica(f, 2026, 5, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("VALIDACION"), QString(),
                      QStringLiteral("0"));
        filaHistorica(f, 2026, 5, QStringLiteral("2026-03-02 11:30:15"), QStringLiteral("REGISTRO"),
                      QStringLiteral("E1 uno"), QStringLiteral("4711"));
        filaHistorica(f, 2026, 5, QStringLiteral("2026-02-28 00:00:00"), QStringLiteral("CREACION"), QString(),
                      QStringLiteral("0"));
        // Same year, other number and the latest date of all: if the query ignored the number,
        // this row would come out on top.
        filaHistorica(f, 2026, 6, QStringLiteral("2026-03-05 10:00:00"), QStringLiteral("OTRO DOCUMENTO"), QString(),
                      QStringLiteral("0"));

        TfrmHistorico historico(nullptr, *f.dat, 2026, 5, kTipoDeclaracion);
        QCOMPARE(historico.windowTitle(), QStringLiteral("Histórico de Documento(2026,5)"));
        historico.show();
        QCOMPARE(columna(historico.lvHistorico, colAccion),
                 (QStringList{QStringLiteral("REGISTRO"), QStringLiteral("VALIDACION"), QStringLiteral("CREACION")}));
        QCOMPARE(columna(historico.lvHistorico, colDescripcion).value(0), QStringLiteral("desc REGISTRO"));
        QCOMPARE(columna(historico.lvHistorico, colNroTrans).value(0), QStringLiteral("4711"));
        QCOMPARE(columna(historico.lvHistorico, colFecha).value(0),
                 FormatoFechaHistorico(QDateTime(QDate(2026, 3, 2), QTime(11, 30, 15))));
        // At midnight exactly the time is left out.
        QCOMPARE(columna(historico.lvHistorico, colFecha).value(2),
                 QLocale::system().toString(QDate(2026, 2, 28), QLocale::ShortFormat));
        // Hidden columns still hold their text, as the 4711 read above shows; hiding them affects
        // just what the user sees.
        for (int c : {colErrores, colFechaHoraTrans, colNroTrans})
            QVERIFY(historico.lvHistorico->isColumnHidden(c));
        qbxtest::guardaCaptura(&historico, QStringLiteral("historico_lista"));
    }

    void transitoSinHistoria() {
        PluvexDecFixture f;
        filaHistorica(f, 2026, 5, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("VALIDACION"), QString(),
                      QStringLiteral("0"));
        // Same key as the row just written, but asked for as a transit: the type counts as well as
        // the key, so the declaration's row must not appear.
        TfrmHistorico historico(nullptr, *f.dat, 2026, 5, kTipoTransito);
        historico.show();
        QCOMPARE(historico.lvHistorico->topLevelItemCount(), 0);
    }

    void formasDelDetalle() {
        PluvexDecFixture f;
        // Two errors and a final line break. The list must end up with two entries, without a
        // blank third one. This row is the newer, so it is row 0 in the list.
        filaHistorica(f, 2026, 5, QStringLiteral("2026-03-02 11:30:15"), QStringLiteral("REGISTRO"),
                      QStringLiteral("E1 primera\r\nE2 segunda\r\n"), QStringLiteral("4711"));
        filaHistorica(f, 2026, 5, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("VALIDACION"), QString(),
                      QStringLiteral("0"));
        TfrmHistorico historico(nullptr, *f.dat, 2026, 5, kTipoDeclaracion);
        historico.show();

        abreDetalle(historico, 0, [](TfrmDetHistorico& d) {
            QCOMPARE(d.lblDescAccion->text(), QStringLiteral("REGISTRO"));
            QCOMPARE(d.lblDescDescripcion->toolTip(), QStringLiteral("desc REGISTRO"));
            QCOMPARE(d.lblDescFechaHoraTrans->text(), QStringLiteral("17/12/2026 09:00"));
            QCOMPARE(d.lblDescNroTrans->text(), QStringLiteral("4711"));
            QCOMPARE(d.lbErrores->count(), 2);
            QCOMPARE(d.lbErrores->item(1)->text(), QStringLiteral("E2 segunda"));
            QVERIFY(d.lbErrores->isVisible() && d.btnVerTexto->isVisible());
            // These rows were inserted without a snapshot, so there is nothing to view or save and
            // both buttons are hidden.
            QVERIFY(!d.btnVerDatos->isVisible() && !d.btnGuardar->isVisible());
            qbxtest::guardaCaptura(&d, QStringLiteral("historico_detalle_errores"));
        });
        abreDetalle(historico, 1, [](TfrmDetHistorico& d) {
            // A transaction number of 0 is shown as blank.
            QCOMPARE(d.lblDescNroTrans->text(), QString());
            QVERIFY(!d.lbErrores->isVisible() && !d.btnVerTexto->isVisible() && !d.lblErrores->isVisible());
            // Without errors the window takes a height of its own, so a change to its layout has
            // to be reflected in this number.
            QCOMPARE(d.height(), 209);
            QVERIFY(!d.btnVerDatos->isVisible() && !d.btnGuardar->isVisible());
            // A headless platform may give focus to no widget at all, so that is accepted too;
            // focus on any other widget is not.
            QVERIFY(d.btnAceptar->hasFocus() || !QApplication::focusWidget());
        });
    }

    // A snapshot as the store keeps it: saved as a document file that reads back as the
    // declaration, and shown read-only under the key 0/0 with the customs tab set aside.
    void instantaneaDeDeclaracion_data() {
        QTest::addColumn<QString>("regimen");
        QTest::addColumn<QString>("editor");
        // The regime in the header of the declaration decides the editor: 4000 goes to the
        // declaration editor and 1100 to the FAUCA one. Both are stored in the same way.
        QTest::newRow("declaración") << QStringLiteral("4000") << QStringLiteral("declaracion");
        QTest::newRow("FAUCA") << QStringLiteral("1100") << QStringLiteral("fauca");
    }
    void instantaneaDeDeclaracion() {
        QFETCH(QString, regimen);
        QFETCH(QString, editor);
        PluvexDecFixture f;
        TDatDec dec = datDecCompleta();
        dec.Caratula->Setregimen(regimen);
        // A recognisable value, followed through both routes: the data handed to the editor and
        // the file read back from disk.
        dec.IdRegistro = QStringLiteral("08011-2026-777");
        f.dec->AgregaHistorico(2026, 5, QStringLiteral("RECTIFICACIÓN"), QStringLiteral("antes"), QString(), QString(),
                               QStringLiteral("0"), qbx::SaveDatDecToDynArray(dec, true, false));
        TfrmHistorico historico(nullptr, *f.dat, 2026, 5, kTipoDeclaracion);
        historico.show();
        QCOMPARE(historico.lvHistorico->topLevelItemCount(), 1);

        EditoresGuion editores;
        ConEditores con(editores);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("previa.idf"));
        // Saving and viewing happen in one visit to the window, which shows that saving leaves the
        // snapshot usable for the editor.
        abreDetalle(historico, 0, [&](TfrmDetHistorico& d) {
            QVERIFY(d.btnVerDatos->isVisible() && d.btnGuardar->isVisible());
            QCOMPARE(d.Tipo, kTipoDeclaracion);
            QVERIFY(d.GuardaInstantanea(archivo));
            d.btnVerDatos->click();
        });
        // The exact sequence matters: the tab is set aside before the editor opens and comes back
        // after it. The editor gets 0/0 and not 2026/5, so what it shows is not tied to the live
        // document.
        QCOMPARE(editores.llamadas, (QStringList{QStringLiteral("aparta"), editor + QStringLiteral(" 3 0/0 apartada"),
                                                 QStringLiteral("restaura")}));
        // Leaves the test before the optional is dereferenced if no editor was called.
        QVERIFY(editores.declaracion);
        QCOMPARE(editores.declaracion->IdRegistro, QStringLiteral("08011-2026-777"));
        QCOMPARE(editores.declaracion->Items.size(), dec.Items.size());

        QFile guardado(archivo);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        // The two reads share the open file with no seek between them, so checking the type must
        // leave it at a position from which LeeDecFromStream can read.
        QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&guardado), QStringLiteral("TDATDEC"));
        const std::optional<TDatDec> leida = qbx::LeeDecFromStream(&guardado);
        QVERIFY(leida);
        QCOMPARE(leida->IdRegistro, QStringLiteral("08011-2026-777"));
        QCOMPARE(leida->Caratula->regimen, regimen);
    }

    void instantaneaDeManifiesto() {
        PluvexManFixture f;
        TDatMan man = datManCompleto();
        // The same path as for declarations, with a manifest packed by its own function and
        // written through the manifest store.
        f.man->AgregaHistorico(2026, 9, QStringLiteral("CORRECCION"), QStringLiteral("antes"), QString(), QString(),
                               QStringLiteral("0"), qbx::SaveDatManToDynArray(man, true, false));
        TfrmHistorico historico(nullptr, *f.dat, 2026, 9, kTipoManifiesto);
        historico.show();
        QCOMPARE(historico.lvHistorico->topLevelItemCount(), 1);
        EditoresGuion editores;
        ConEditores con(editores);
        QTemporaryDir carpeta;
        abreDetalle(historico, 0, [&](TfrmDetHistorico& d) {
            QCOMPARE(d.Tipo, kTipoManifiesto);
            // The extension depends on the type alone, so it can be asked for without an open
            // window.
            QCOMPARE(TfrmDetHistorico::ExtensionArchivo(d.Tipo), QStringLiteral("imf"));
            QVERIFY(d.GuardaInstantanea(carpeta.filePath(QStringLiteral("m.imf"))));
            d.btnVerDatos->click();
        });
        QCOMPARE(editores.llamadas, (QStringList{QStringLiteral("aparta"), QStringLiteral("manifiesto 3 0/0 apartada"),
                                                 QStringLiteral("restaura")}));
        QVERIFY(editores.manifiesto);
        // The editor receives a wrapper, and the manifest itself is in its Manifiesto member.
        QCOMPARE(editores.manifiesto->Manifiesto.tipoManifiesto, man.tipoManifiesto);
        QCOMPARE(editores.manifiesto->Manifiesto.Titulos.size(), man.Titulos.size());
        QFile guardado(carpeta.filePath(QStringLiteral("m.imf")));
        // The file is opened after the window has closed, and the type name inside it must say
        // manifest, whatever its extension.
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&guardado), QStringLiteral("TDATMAN"));
    }

    // A snapshot that cannot be unpacked or read opens nothing and saves nothing, without a box.
    void instantaneaIlegible_data() {
        // Each row breaks a different step: bytes that are not a zip, a zip that unpacks but holds
        // another type, and a real snapshot cut to half its length.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no es zip") << QByteArray("esto no es un archivo zip");
        QByteArray otroContenido = *qbx::ComprimeStream(QByteArray("TPOLIZA sin sentido"));
        QTest::newRow("zip con otro contenido") << otroContenido;
        QByteArray cortado = qbx::SaveDatDecToDynArray(datDecCompleta(), true, false);
        cortado.truncate(cortado.size() / 2);
        QTest::newRow("zip cortado") << cortado;
    }
    void instantaneaIlegible() {
        QFETCH(QByteArray, bytes);
        EditoresGuion editores;
        ConEditores con(editores);
        qbx::MessageScript mensajes;
        TfrmDetHistorico d;
        d.Tipo = kTipoDeclaracion;
        d.DataStream = bytes;
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("x.idf"));
        bool guardado = false;
        // Saving may refuse by returning false or by throwing qbx::Error. Both are accepted, and
        // after a throw guardado is still false.
        try {
            guardado = d.GuardaInstantanea(archivo);
        } catch (const qbx::Error&) {
        }
        d.btnVerDatosClick();
        // The mode stands between blanks in the log line of an editor, so this filter finds calls
        // in mode 3 and leaves out "aparta" and "restaura", which are allowed here.
        QVERIFY(editores.llamadas.filter(QStringLiteral(" 3 ")).isEmpty());
        QVERIFY(!editores.pestanaApartada);
        // A refused save must not leave a partial or empty file behind.
        if (!guardado)
            QVERIFY(!QFile::exists(archivo));
        for (const auto& m : mensajes.shown())
            QCOMPARE(m.titulo, QStringLiteral("ERROR")); // a damaged container may say so; nothing else
    }

    // An editor that fails: its message in an "ERROR" box, and the customs tab is back.
    void editorQueFallaDevuelveLaPestana() {
        EditoresGuion editores;
        editores.fallar = true;
        ConEditores con(editores);
        qbx::MessageScript mensajes;
        TfrmDetHistorico d;
        d.Tipo = kTipoDeclaracion;
        // The snapshot is a good one, so the failure can come from nowhere but the scripted
        // editor.
        d.DataStream = qbx::SaveDatDecToDynArray(datDecCompleta(), true, false);
        // Called directly, without a surrounding try: the handler itself must catch the error, or
        // the exception would end the test.
        d.btnVerDatosClick();
        QVERIFY(!editores.pestanaApartada);
        // The tab has to be restored on the failing path as well; otherwise it would stay set
        // aside after the message.
        QCOMPARE(editores.llamadas.last(), QStringLiteral("restaura"));
        QCOMPARE(mensajes.shown().size(), 1);
        QCOMPARE(mensajes.shown().constFirst().titulo, QStringLiteral("ERROR"));
        // The text is the one thrown in anota, passed on to the box unchanged.
        QCOMPARE(mensajes.shown().constFirst().texto, QStringLiteral("El editor no abre."));
    }
};

// This defines a main() of its own, so the test has to be built as a separate executable from the
// other test files.
QTEST_MAIN(TestHistorico)
#include "test_historico.moc"
