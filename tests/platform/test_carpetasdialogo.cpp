// Where the file dialogs start: the folder the command names, else the last folder used for that
// kind of file, else the user's documents folder; never the process's working folder.

#include "qbx_carpetasdialogo.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

using namespace qbx::platform;

class TestCarpetasDialogo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void tipoDeArchivo_data();
    void tipoDeArchivo();
    void carpetaInicialEnSuOrden();
    void dialogoEmpiezaYRecuerda();

private:
    QString carpeta(const QString& nombre);

    QTemporaryDir m_casa;
    QString m_documentos;
};

void TestCarpetasDialogo::initTestCase() {
    QVERIFY(m_casa.isValid());
    // A home of the test's own, whose documents folder is the usual one.
    qputenv("HOME", QFile::encodeName(m_casa.path()));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    m_documentos = carpeta(QStringLiteral("Documents"));
    QVERIFY(QDir::setCurrent(carpeta(QStringLiteral("trabajo"))));
}

QString TestCarpetasDialogo::carpeta(const QString& nombre) {
    const QString ruta = m_casa.filePath(nombre);
    return QDir().mkpath(ruta) ? QDir(ruta).canonicalPath() : QString();
}

void TestCarpetasDialogo::tipoDeArchivo_data() {
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("sufijo");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("the default suffix first") << "Archivos PDF (*.pdf)"
                                              << "XLS"
                                              << "xls";
    QTest::newRow("the filter's first pattern") << "Archivos Excel (*.xls *.xlsx)"
                                                << ""
                                                << "xls";
    QTest::newRow("a double extension") << "Archivos de Respaldo(*.ibk.zip)"
                                        << ""
                                        << "ibk.zip";
    QTest::newRow("several filters") << "Archivos JPEG (*.JPG);;Todos (*.*)"
                                     << ""
                                     << "jpg";
    QTest::newRow("any file") << "Todos (*.*)"
                              << ""
                              << "";
    QTest::newRow("nothing named") << ""
                                   << ""
                                   << "";
}

void TestCarpetasDialogo::tipoDeArchivo() {
    QFETCH(QString, filtro);
    QFETCH(QString, sufijo);
    QFETCH(QString, tipo);
    QCOMPARE(dialogFileKind(filtro, sufijo), tipo);
}

void TestCarpetasDialogo::carpetaInicialEnSuOrden() {
    const QString pdfs = carpeta(QStringLiteral("pdfs"));
    const QString nombrada = carpeta(QStringLiteral("nombrada"));
    // Nothing used yet: the documents folder, not the working folder.
    QCOMPARE(dialogStartFolder(QStringLiteral("csv")), m_documentos);

    rememberDialogFolder(QStringLiteral("csv"), pdfs);
    QCOMPARE(dialogStartFolder(QStringLiteral("csv")), pdfs);
    // Each kind of file keeps its own folder.
    QCOMPARE(dialogStartFolder(QStringLiteral("xml")), m_documentos);
    // A folder the command names comes first, when it exists.
    QCOMPARE(dialogStartFolder(QStringLiteral("csv"), nombrada), nombrada);
    QCOMPARE(dialogStartFolder(QStringLiteral("csv"), m_casa.filePath(QStringLiteral("no-existe"))), pdfs);
    // A last folder removed meanwhile is passed over.
    QVERIFY(QDir(pdfs).removeRecursively());
    QCOMPARE(dialogStartFolder(QStringLiteral("csv")), m_documentos);
}

void TestCarpetasDialogo::dialogoEmpiezaYRecuerda() {
    const QString primera = carpeta(QStringLiteral("respaldos"));
    const QString segunda = carpeta(QStringLiteral("otros"));
    const QString tipo = QStringLiteral("ibk.zip");
    rememberDialogFolder(tipo, primera);

    const auto dialogo = [](QFileDialog& d) {
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
    };
    {
        // A bare name is proposed in the start folder.
        QFileDialog d;
        dialogo(d);
        startDialogIn(d, tipo, QStringLiteral("QBXDAT.ibk.zip"));
        QCOMPARE(d.directory().canonicalPath(), primera);
        QCOMPARE(d.selectedFiles().value(0), primera + QStringLiteral("/QBXDAT.ibk.zip"));
    }
    {
        // A proposed path names its folder; the file chosen there makes it the kind's last folder.
        QFileDialog d;
        dialogo(d);
        startDialogIn(d, tipo, segunda + QStringLiteral("/copia.ibk.zip"));
        QCOMPARE(d.directory().canonicalPath(), segunda);
        QTimer::singleShot(0, &d, [&d] { static_cast<QDialog&>(d).accept(); });
        QCOMPARE(runFileDialog(d, tipo), segunda + QStringLiteral("/copia.ibk.zip"));
        QCOMPARE(dialogStartFolder(tipo), segunda);
    }
    {
        // A cancelled dialog changes nothing.
        QFileDialog d;
        dialogo(d);
        startDialogIn(d, tipo, primera + QStringLiteral("/x.ibk.zip"));
        QTimer::singleShot(0, &d, [&d] { static_cast<QDialog&>(d).reject(); });
        QVERIFY(runFileDialog(d, tipo).isEmpty());
        QCOMPARE(dialogStartFolder(tipo), segunda);
    }
}

QTEST_MAIN(TestCarpetasDialogo)
#include "test_carpetasdialogo.moc"
