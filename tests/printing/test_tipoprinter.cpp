// The printer options, headless: what the stored values of a report open with (wrong-typed values
// included), what OK stores, what Cancel leaves alone, the template path rules, and a store that
// cannot be used.

#include "captura_dialogo.h"
#include "frm_TipoPrinter.h"
#include "qbx_plantillasreporte.h"
#include "qbx_registry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace qbx::impresion;
using qbx::platform::Registry;
using qbx::platform::RegistryDataType;
using qbx::platform::RegistryRoot;

namespace {

// The tests pass this name to ValorTipo, ValorOpcion and ValorArchivo when they seed and read
// back, and to the dialog when they build it, so both sides address the same three stored values.
const QString kReporte = QStringLiteral("frxReportPolizaL");
// In the tables, these stand for a template file that exists and one that was deleted.
const QString kExiste = QStringLiteral("<existe>");
// The tables need markers because Qt Test runs a _data function before init(), and init() is where
// m_existe gets its path. ruta() swaps them for real paths once a row runs.
const QString kBorrada = QStringLiteral("<borrada>");

// Stores values under the product key of the machine scope: an int as an integer, a text as a
// text, bytes as binary; an invalid variant stores nothing.
void guarda(const QString& nombre, const QVariant& valor) {
    // An invalid variant leaves the value missing, which is a different case from storing an empty
    // text.
    if (!valor.isValid())
        return;
    Registry r(RegistryRoot::LocalMachine);
    // A failed QVERIFY in a helper returns from the helper alone: the test is marked as failed,
    // but the calling function goes on.
    QVERIFY(r.openKey(qbx::platform::kQbxRegistryKey, true));
    // The variant's own type picks the stored type. QVariant(1) becomes an integer and
    // QVariant("1") a text, which is how the tables produce wrong-typed values. Anything else goes
    // through toString().
    if (valor.typeId() == QMetaType::Int)
        r.writeInteger(nombre, valor.toInt());
    else if (valor.typeId() == QMetaType::QByteArray)
        r.writeBinaryData(nombre, valor.toByteArray());
    else
        r.writeString(nombre, valor.toString());
    r.closeKey();
}

// A stored value as guarda takes it; invalid when missing.
QVariant leido(const QString& nombre) {
    Registry r(RegistryRoot::LocalMachine);
    // A key that cannot be opened gives the same invalid variant as a missing value, so callers
    // cannot tell the two apart.
    if (!r.openKeyReadOnly(qbx::platform::kQbxRegistryKey))
        return {};
    // The result has the type found in the store, so comparing it with a table's variant checks
    // the type too: a stored text "1" does not equal the integer 1.
    switch (r.getDataType(nombre)) {
    case RegistryDataType::Integer:
        return r.readInteger(nombre);
    case RegistryDataType::String:
        return r.readString(nombre);
    case RegistryDataType::Binary:
        return r.readBinaryData(nombre);
    case RegistryDataType::None:
        break;
    }
    return {};
}

// Takes the place of the file dialog: it answers at once with a prepared path and notes the path
// it was given, so a test can check both directions of the call.
class SelectorPrueba : public ISelectorPlantilla {
public:
    // An empty answer, the state after init(), plays the part of a cancelled pick.
    QString respuesta;
    QStringList desde;
    QString SeleccionaPlantilla(QWidget*, const QString& Actual) override {
        desde << Actual;
        return respuesta;
    }
};

// Takes the place of the template designer. It opens nothing and notes each file it is asked to
// edit, so a test can also show that no call was made.
class EditorPrueba : public IEditorPlantillas {
public:
    QStringList editadas;
    void EditaPlantilla(QWidget*, const QString& Archivo) override { editadas << Archivo; }
};

// A radio button answers a click on its circle or its text, not anywhere on its row.
void pulsa(QRadioButton* boton) {
    // findChild gives null for a name that matches no radio button, so a mistyped name in the
    // "clics" column stops here, before the pointer is used.
    QVERIFY(boton);
    // Without a position, mouseClick aims at the centre of the widget, which on a wide row can lie
    // beyond the text. Six pixels from the left at half height hits the circle.
    QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
}

// Runs the dialog modally and presses a button (or a key) once it shows.
int ejecuta(TfrmTipoPrinter& d, const std::function<void()>& accion) {
    // The timer is set before exec() because exec() blocks. It fires inside the dialog's own event
    // loop, so the action must end by closing the dialog or the test hangs there.
    QTimer::singleShot(0, &d, accion);
    return d.exec();
}

} // namespace

// Each table row follows the same path: init() wipes the store, guarda() seeds it, the dialog is
// built and operated, and leido() or the dialog's own getters give the outcome. Rows therefore do
// not depend on each other or on their order.
class TestTipoPrinter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void abreConLoGuardado_data();
    void abreConLoGuardado();
    void aceptarGuarda_data();
    void aceptarGuarda();
    void cancelarNoGuarda_data();
    void cancelarNoGuarda();
    void plantillaElegidaYEditada();
    void almacenInutilizable();

private:
    QString ruta(const QString& marca) const {
        // A text that is no marker passes unchanged, such as "" or "otra.fr3". The deleted file is
        // a name in the temporary folder that no test creates.
        return marca == kExiste ? m_existe : marca == kBorrada ? m_dir.filePath(QStringLiteral("borrada.fr3")) : marca;
    }
    // Replaces the file markers in a stored or expected value.
    QVariant valor(const QVariant& v) const {
        // Integers, byte arrays and invalid variants pass as they are, so a wrong-typed path such
        // as QVariant(3) reaches the store with its type intact.
        return v.typeId() == QMetaType::QString ? QVariant(ruta(v.toString())) : v;
    }

    QTemporaryDir m_dir;
    QString m_existe;
    SelectorPrueba m_selector;
    EditorPrueba m_editor;
};

void TestTipoPrinter::init() {
    // The result is ignored because on a first run there may be no file to remove. Removing it
    // also drops the loose permissions that almacenInutilizable() sets.
    QFile::remove(Registry::storeFilePath(RegistryRoot::LocalMachine));
    m_existe = m_dir.filePath(QStringLiteral("plantilla.fr3"));
    QFile f(m_existe);
    // The template is written again for each row because plantillaElegidaYEditada() deletes it.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{}");
    // Fresh objects clear the prepared answer and the recorded calls of the previous row.
    m_selector = SelectorPrueba();
    m_editor = EditorPrueba();
    EstableceSelectorPlantilla(&m_selector);
    EstableceEditorPlantillas(&m_editor);
}

void TestTipoPrinter::cleanup() {
    // The hooks hold pointers to members of this object, so they are withdrawn after each row.
    EstableceSelectorPlantilla(nullptr);
    EstableceEditorPlantillas(nullptr);
}

void TestTipoPrinter::abreConLoGuardado_data() {
    QTest::addColumn<bool>("conPlantilla");
    // Stored values (invalid: none; an int is stored as an integer, a text as a text).
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QVariant>("opc");
    QTest::addColumn<QVariant>("ext");
    QTest::addColumn<bool>("matricial");
    QTest::addColumn<bool>("plantilla");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("archivoHabilitado");
    QTest::addColumn<bool>("editarHabilitado");

    const QVariant no;
    QTest::newRow("primera vez") << true << no << no << no << true << false << "" << false << false;
    // Zero is dot matrix and a non-zero integer is laser, so 5 reads like 1.
    QTest::newRow("tipo 5 es láser") << true << QVariant(5) << no << no << false << false << "" << false << false;
    QTest::newRow("tipo 0 es matricial") << true << QVariant(0) << no << no << true << false << "" << false << false;
    QTest::newRow("tipo como texto no cuenta")
        << true << QVariant("1") << no << no << true << false << "" << false << false;
    // Four bytes have the size of a 32-bit integer, yet the stored type decides and the default,
    // dot matrix, stays.
    QTest::newRow("tipo binario no cuenta")
        << true << QVariant(QByteArray(4, '\1')) << no << no << true << false << "" << false << false;
    QTest::newRow("plantilla que existe")
        << true << QVariant(1) << QVariant(1) << QVariant(kExiste) << false << true << kExiste << true << true;
    QTest::newRow("opción 7 es plantilla")
        << true << no << QVariant(7) << QVariant(kExiste) << true << true << kExiste << true << true;
    // The fallback clears the path as well as the option, which differs from the stored option 0
    // below, where the path stays visible but disabled.
    QTest::newRow("plantilla borrada vuelve al interno")
        << true << no << QVariant(1) << QVariant(kBorrada) << true << false << "" << false << false;
    QTest::newRow("plantilla sin ruta vuelve al interno")
        << true << no << QVariant(1) << no << true << false << "" << false << false;
    QTest::newRow("interno recuerda la ruta")
        << true << no << QVariant(0) << QVariant(kExiste) << true << false << kExiste << false << false;
    QTest::newRow("sin opción no se lee la ruta")
        << true << no << no << QVariant(kExiste) << true << false << "" << false << false;
    QTest::newRow("opción como texto no cuenta")
        << true << no << QVariant("1") << QVariant(kExiste) << true << false << "" << false << false;
    QTest::newRow("ruta como entero no cuenta")
        << true << no << QVariant(1) << QVariant(3) << true << false << "" << false << false;
    // The stored option and path are valid here, yet neither shows when the caller offers no
    // template. The printer type is still read.
    QTest::newRow("sin plantilla ofrecida solo el tipo")
        << false << QVariant(1) << QVariant(1) << QVariant(kExiste) << false << false << "" << false << false;
}

void TestTipoPrinter::abreConLoGuardado() {
    QFETCH(bool, conPlantilla);
    QFETCH(QVariant, tipo);
    QFETCH(QVariant, opc);
    QFETCH(QVariant, ext);
    QFETCH(bool, matricial);
    QFETCH(bool, plantilla);
    QFETCH(QString, archivo);
    QFETCH(bool, archivoHabilitado);
    QFETCH(bool, editarHabilitado);
    guarda(ValorTipo(kReporte), tipo);
    guarda(ValorOpcion(kReporte), opc);
    guarda(ValorArchivo(kReporte), valor(ext));

    // The checks below run on a dialog that is never shown, so the constructor alone has to load
    // the values and set the enabled states.
    TfrmTipoPrinter d(nullptr, conPlantilla, kReporte);
    QCOMPARE(d.windowTitle(), QStringLiteral("Seleccione tipo de impresora"));
    QCOMPARE(d.EsMatricial(), matricial);
    QCOMPARE(d.rbtnLaser->isChecked(), !matricial);
    QCOMPARE(d.UsaPlantilla(), plantilla);
    QCOMPARE(d.rbReporteLocal->isChecked(), !plantilla);
    QCOMPARE(d.ArchivoPlantilla(), ruta(archivo));
    QCOMPARE(d.edArchivo->isEnabled(), archivoHabilitado);
    QCOMPARE(d.btnBuscarAchivo->isEnabled(), archivoHabilitado);
    QCOMPARE(d.btnEditPlantilla->isEnabled(), editarHabilitado);
    // OK is enabled in every row, since a template without a usable file has already fallen back
    // to the built-in layout.
    QVERIFY(d.btnAceptar->isEnabled());
    QVERIFY(d.btnEditInterno->isHidden());
    // isHidden() tells whether the group itself was hidden. isVisible() would be false for every
    // child here, because the dialog is not shown.
    QCOMPARE(d.gbOpcionReporte->isHidden(), !conPlantilla);
    if (!conPlantilla)
        QCOMPARE(d.height(), 155);
    else
        QVERIFY(d.height() > 155);
    // Reading stores nothing.
    QCOMPARE(leido(ValorTipo(kReporte)), tipo);
}

void TestTipoPrinter::aceptarGuarda_data() {
    QTest::addColumn<bool>("conPlantilla");
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QVariant>("opc");
    QTest::addColumn<QVariant>("ext");
    QTest::addColumn<QString>("clics");   // radio buttons pressed, by object name, separated by ','
    QTest::addColumn<QString>("elegida"); // the file the file dialog answers
    QTest::addColumn<QVariant>("tipoGuardado");
    QTest::addColumn<QVariant>("opcGuardada");
    QTest::addColumn<QVariant>("extGuardada");

    const QVariant no;
    // OK on an untouched dialog writes the defaults, type 0 and option 0, but creates no value for
    // the empty path.
    QTest::newRow("primera vez, como abre") << true << no << no << no << ""
                                            << "" << QVariant(0) << QVariant(0) << no;
    // The value is normalised on the way out: 5 opens as laser and is stored as 1.
    QTest::newRow("tipo 5 se escribe 1") << true << QVariant(5) << no << no << ""
                                         << "" << QVariant(1) << QVariant(0) << no;
    QTest::newRow("tipo como texto se reemplaza") << true << QVariant("x") << no << no << "rbtnLaser"
                                                  << "" << QVariant(1) << QVariant(0) << no;
    QTest::newRow("plantilla elegida") << true << no << no << no << "rbReporteExterno" << kExiste << QVariant(0)
                                       << QVariant(1) << QVariant(kExiste);
    QTest::newRow("interno deja la ruta")
        << true << QVariant(1) << QVariant(1) << QVariant(kExiste) << "rbtnMatriz,rbReporteLocal"
        << "" << QVariant(0) << QVariant(0) << QVariant(kExiste);
    // The option and path must survive untouched, even though "otra.fr3" is not a file the test
    // creates: without a template offered, OK writes the type alone.
    QTest::newRow("sin plantilla ofrecida solo el tipo")
        << false << QVariant(0) << QVariant(1) << QVariant("otra.fr3") << "rbtnLaser"
        << "" << QVariant(1) << QVariant(1) << QVariant("otra.fr3");
    QTest::newRow("sin plantilla ofrecida no escribe opción") << false << no << no << no << ""
                                                              << "" << QVariant(0) << no << no;
}

void TestTipoPrinter::aceptarGuarda() {
    QFETCH(bool, conPlantilla);
    QFETCH(QVariant, tipo);
    QFETCH(QVariant, opc);
    QFETCH(QVariant, ext);
    QFETCH(QString, clics);
    QFETCH(QString, elegida);
    QFETCH(QVariant, tipoGuardado);
    QFETCH(QVariant, opcGuardada);
    QFETCH(QVariant, extGuardada);
    guarda(ValorTipo(kReporte), tipo);
    guarda(ValorOpcion(kReporte), opc);
    guarda(ValorArchivo(kReporte), valor(ext));
    m_selector.respuesta = ruta(elegida);

    TfrmTipoPrinter d(nullptr, conPlantilla, kReporte);
    const int resultado = ejecuta(d, [&] {
        // Skipping empty parts makes "" mean no clicks, while "rbtnMatriz,rbReporteLocal" gives
        // two clicks in that order.
        for (const QString& nombre : clics.split(QLatin1Char(','), Qt::SkipEmptyParts))
            pulsa(d.findChild<QRadioButton*>(nombre));
        // The file is picked after the radio buttons, since the browse button is enabled only
        // while the template option is chosen.
        if (!elegida.isEmpty())
            QTest::mouseClick(d.btnBuscarAchivo, Qt::LeftButton);
        QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    });
    QCOMPARE(resultado, int(QDialog::Accepted));
    QCOMPARE(leido(ValorTipo(kReporte)), tipoGuardado);
    QCOMPARE(leido(ValorOpcion(kReporte)), opcGuardada);
    QCOMPARE(leido(ValorArchivo(kReporte)), valor(extGuardada));
    // What the caller reads after OK is what was stored.
    QCOMPARE(d.EsMatricial(), tipoGuardado.toInt() == 0);
}

void TestTipoPrinter::cancelarNoGuarda_data() {
    QTest::addColumn<bool>("tecla"); // Escape, else the button
    QTest::newRow("Cancelar") << false;
    QTest::newRow("Escape") << true;
}

void TestTipoPrinter::cancelarNoGuarda() {
    QFETCH(bool, tecla);
    // One stored value makes sure the store file exists, so the comparison at the end is not
    // between two empty arrays.
    guarda(ValorTipo(kReporte), 0);
    const QByteArray antes = [] {
        QFile f(Registry::storeFilePath(RegistryRoot::LocalMachine));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!antes.isEmpty());
    m_selector.respuesta = m_existe;

    TfrmTipoPrinter d(nullptr, true, kReporte);
    const int resultado = ejecuta(d, [&] {
        // All three settings are changed before leaving, so a write of any of them would alter the
        // file's bytes.
        pulsa(d.rbtnLaser);
        pulsa(d.rbReporteExterno);
        QTest::mouseClick(d.btnBuscarAchivo, Qt::LeftButton);
        if (tecla)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
    });
    QCOMPARE(resultado, int(QDialog::Rejected));
    QFile f(Registry::storeFilePath(RegistryRoot::LocalMachine));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Comparing the whole file also catches values added under names this test does not know.
    QCOMPARE(f.readAll(), antes);
}

void TestTipoPrinter::plantillaElegidaYEditada() {
    guarda(ValorOpcion(kReporte), 0);
    guarda(ValorArchivo(kReporte), m_existe);
    TfrmTipoPrinter d(nullptr, true, kReporte);
    d.show();
    // The test needs a window on screen: later it uses isVisible() to tell that the dialog refused
    // to close.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    qbxtest::guardaCaptura(&d, QStringLiteral("TfrmTipoPrinter"));
    // The built-in layout: nothing to edit.
    QVERIFY(!d.btnEditPlantilla->isEnabled());

    // A template is chosen but the path is cleared by a cancelled pick of nothing: OK waits for a file.
    pulsa(d.rbReporteExterno);
    // The remembered path names an existing file, so choosing the template enables OK at once.
    QVERIFY(d.btnAceptar->isEnabled());
    d.edArchivo->clear();
    QVERIFY(!d.btnAceptar->isEnabled());
    QVERIFY(!d.btnEditPlantilla->isEnabled());
    QVERIFY(d.btnBuscarAchivo->isEnabled());
    QTest::keyClick(&d, Qt::Key_Return);
    QVERIFY(d.isVisible());
    // Calling accept() goes past the disabled button, so the dialog must refuse by itself when the
    // template has no file.
    d.accept();
    QVERIFY(d.isVisible());
    QVERIFY(!leido(ValorOpcion(kReporte)).toInt());

    // A cancelled file dialog keeps the path; the dialog opens where the path is.
    QTest::mouseClick(d.btnBuscarAchivo, Qt::LeftButton);
    QCOMPARE(d.ArchivoPlantilla(), QString());
    // A path that names no file does not enable OK.
    m_selector.respuesta = ruta(kBorrada);
    QTest::mouseClick(d.btnBuscarAchivo, Qt::LeftButton);
    QVERIFY(!d.btnAceptar->isEnabled());
    m_selector.respuesta = m_existe;
    QTest::mouseClick(d.btnBuscarAchivo, Qt::LeftButton);
    // The three picks start from the empty path twice and then from the deleted file, which shows
    // that a path naming no file still stays in the field.
    QCOMPARE(m_selector.desde, QStringList({QString(), QString(), ruta(kBorrada)}));
    QCOMPARE(d.ArchivoPlantilla(), m_existe);
    QVERIFY(d.btnAceptar->isEnabled());
    QVERIFY(d.btnEditPlantilla->isEnabled());

    QTest::mouseClick(d.btnEditPlantilla, Qt::LeftButton);
    QCOMPARE(m_editor.editadas, QStringList{m_existe});
    // The file goes away while the dialog is open: the designer is not opened on nothing.
    QVERIFY(QFile::remove(m_existe));
    QTest::mouseClick(d.btnEditPlantilla, Qt::LeftButton);
    // The count is still one, so the second press never reached the editor.
    QCOMPARE(m_editor.editadas.size(), 1);

    TfrmTipoPrinter sinPlantilla(nullptr, false, QStringLiteral("frxReportBoletin"));
    qbxtest::guardaCaptura(&sinPlantilla, QStringLiteral("TfrmTipoPrinter_sin_plantilla"));
}

void TestTipoPrinter::almacenInutilizable() {
    guarda(ValorTipo(kReporte), 1);
    guarda(ValorOpcion(kReporte), 1);
    guarda(ValorArchivo(kReporte), m_existe);
    // A settings file any account may write is refused, for reading and for writing.
    QVERIFY(QFile::setPermissions(Registry::storeFilePath(RegistryRoot::LocalMachine),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    // Type 1 was stored before the permissions changed, so reading true here shows that the
    // default is used and not the stored value.
    QCOMPARE(LeeOpcionesImpresora(kReporte, true).Matricial, true);
    QVERIFY(!GuardaOpcionesImpresora(kReporte, true, TOpcionesImpresora{false, false, QString()}));

    TfrmTipoPrinter d(nullptr, true, kReporte);
    // The dialog opens on the same defaults, although laser and an existing template were stored.
    QVERIFY(d.EsMatricial());
    QVERIFY(!d.UsaPlantilla());
    const int resultado = ejecuta(d, [&] {
        pulsa(d.rbtnLaser);
        QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    });
    // The choice applies to this print even though it could not be stored.
    QCOMPARE(resultado, int(QDialog::Accepted));
    QVERIFY(!d.EsMatricial());
}

// The macro supplies main() with an application object. The moc include after it is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTipoPrinter)
#include "test_tipoprinter.moc"
