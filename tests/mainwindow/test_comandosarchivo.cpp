// The import and export commands without the window, on a real document database: every file kind
// written from the selected row and read back through the readers, the several-declarations file,
// the broker answer's name, failed writes that leave no file and no success message, damaged files
// refused with the reader's reason, and imported documents handed to scripted editors.

#include "dm_Globales.h"
#include "dm_PluvexMan.h"
#include "editores_guion.h"
#include "localdb_fixture.h"
#include "pluvexdec_fixture.h"
#include "pluvexman_fixture.h"
#include "qbx_brotli.h"
#include "qbx_comandosarchivo.h"
#include "qbx_datetime.h"
#include "qbx_datman_json.h"
#include "qbx_decdat.h"
#include "qbx_escritor_dec.h"
#include "qbx_escritor_man.h"
#include "qbx_flujos.h"
#include "qbx_importaxml.h"
#include "qbx_informe_vista.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_xml_manifiesto.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QTreeView>

using namespace qbx::mainwindow;
using namespace qbx::ventana;

namespace {

// Gives access to the globals that the commands read through a pointer. Values set through it
// outlast the test that set them, so init() puts them back before each run.
TdmGlobales& G() {
    return qbxtest::globalesDePrueba();
}

// The editors and choosers as the commands reach them: what was opened, with which record.
struct FabricaGuion : qbxtest::EditoresGuion {
    // Kept apart by editor, so a test can tell that a document reached the right one: regime 1100
    // must land in faucas and 4000 in declaraciones.
    QList<TDatDec> declaraciones, faucas;
    QList<TDecVal> decVals;
    QList<TDatMan> manifiestos;
    // One entry is added per manifest opened, null when no record was passed, so the positions
    // match those in manifiestos.
    QList<std::optional<TRegistroMan>> registros, presentaciones;
    QStringList codigosMan;
    // Counted even when the chooser is cancelled, which lets a test tell at which of the two
    // questions an import stopped.
    int tiposPedidos = 0, titulosPedidos = 0;
    // Empty from the start, so the type chooser acts as cancelled until a test sets a regime.
    std::optional<QString> regimen; // the type chooser's answer
    bool aceptaTitulos = true;      // the title checklist keeps every title
    TManifiestoGuardado guardado;   // what the manifest editor reports

    // An imported document opens as a new one: mode 1, no key.
    TItemListaDec* AbreDeclaracion(QWidget*, const TDatDec& d, int modo, int anio, int nro) override {
        // The flag is only ever narrowed: one call with another mode or a real key leaves it false
        // for the rest of the test, whatever the later calls pass.
        comoNuevo = comoNuevo && modo == 1 && anio == 0 && nro == 0;
        declaraciones << d;
        // The scripted editor stores nothing, so it has no list row to give back.
        return nullptr;
    }
    void AbreFAUCA(QWidget*, const TDatDec& d, int modo, int anio, int nro) override {
        comoNuevo = comoNuevo && modo == 1 && anio == 0 && nro == 0;
        faucas << d;
    }
    void AbreDecValor(QWidget*, const TDecVal& d, int modo) override {
        comoNuevo = comoNuevo && modo == 1;
        decVals << d;
    }
    // Starts true and therefore says nothing when no editor opened. The tests that check it also
    // check how many documents were opened.
    bool comoNuevo = true;
    TManifiestoGuardado AbreManifiestoImportado(QWidget*, const TDatMan& m, const QString& codigo,
                                                const std::optional<TRegistroMan>& reg,
                                                const std::optional<TRegistroMan>& pre) override {
        manifiestos << m;
        codigosMan << codigo;
        registros << reg;
        presentaciones << pre;
        // Returned exactly as the test set it: whether the document was saved, then its year and
        // number. The command uses that key to place the observations.
        return guardado;
    }
    std::optional<QString> EligeTipoDeclaracion(QWidget*) override {
        ++tiposPedidos;
        return regimen;
    }
    std::optional<TDatMan> EligeTitulos(QWidget*, const TDatMan& m, const TDefDatMan&, const QString&,
                                        bool man2dec) override {
        ++titulosPedidos;
        // Besides the cancelled checklist, this refuses a call that is not for turning a manifest
        // into a declaration. An accepted call returns the manifest with its titles untouched.
        if (!aceptaTitulos || !man2dec)
            return std::nullopt;
        return m;
    }
    // Counts documents handed to editors, not chooser questions. Zero means that the import
    // stopped before it opened anything.
    int abiertos() const { return int(declaraciones.size() + faucas.size() + decVals.size() + manifiestos.size()); }
};

// Plays two roles for the commands, the window and the confirmation of several declarations, so
// comandos() passes its address twice.
struct VentanaGuion : IVentanaArchivos, IConfirmaDeclaraciones {
    bool indicador = false;
    // An ".imf" export writes this text as the observations, and a saved import replaces it. It is
    // both a source and a result in the manifest tests.
    QString memo = QStringLiteral("OBSERVACIONES DEL MEMO");
    // One inner list per confirmation, so one batch of two declarations differs from two batches
    // of one.
    QList<QList<TDatDec>> lotes;
    bool IndicadorActivo() const override { return indicador; }
    QString TextoMemoMan() const override { return memo; }
    void MuestraMemoMan(const QString& t) override { memo = t; }
    void ConfirmarDeclaraciones(const QList<TDatDec>& d) override { lotes << d; }
};

// The supplier carries registration data (idDva, IdDecAsoc and a non-zero FechaRegistro), so a
// test can see whether an import kept it or wiped it.
TDecVal decValSimple() {
    TDecVal d;
    d.PreImpreso = QStringLiteral("DVA-77");
    d.nomImportador = QStringLiteral("IMPORTADORA DEL NORTE");
    d.rtnImportador = QStringLiteral("08011999000001");
    d.idAduanaIngreso = QStringLiteral("0101");
    d.idAduanaDespacho = QStringLiteral("0202");
    // The present moment falls inside the three-day search made by carga(), so a stored copy shows
    // up in the list.
    d.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    TProveedor p;
    p.nombre = QStringLiteral("PROVEEDOR A");
    p.idDva = QStringLiteral("DVA-REG-1");
    p.IdDecAsoc = QStringLiteral("26HN0101I000009");
    p.FechaRegistro = qbx::fromQDateTime(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    TFactura f;
    f.Divisa = QStringLiteral("USD");
    p.Facturas << f;
    // The supplier is copied into the list at this point, so its invoices must be in place before
    // this line.
    d.Provedores << p;
    return d;
}

// A document database with the declaration and manifest stores, the lists over it with their
// views, the commands, the scripted dialogs and boxes, and a folder for the files.
struct Banco {
    // Declared first so that it is destroyed last. The manifest store works on its database and
    // the lists hold pointers to both, so listas must go first, then man, then base.
    qbxtest::PluvexDecFixture base;
    std::unique_ptr<TdmPluvexMan> man;
    std::unique_ptr<TListasPrincipales> listas;
    QTreeView vDec, vDecVal, vMan, vDti, vImpDec, vImpDecVal;
    FabricaGuion fabrica;
    VentanaGuion ventana;
    QTemporaryDir carpeta;
    // Answers the file dialogs with scripted names and remembers what they proposed; cuadros does
    // the same for the message boxes. Answers must be set before the command runs.
    qbx::informes::GuionImpresion dialogos;
    qbx::MessageScript cuadros;

    Banco() {
        man = std::make_unique<TdmPluvexMan>(*base.dat, qbxtest::catalogoDePrueba());
        man->ActualizaBaseDatos();
        EntornoListas e;
        // The environment takes plain pointers, so Banco has to keep these objects alive as long
        // as listas exists.
        e.globales = &G();
        e.dat = base.dat.get();
        e.referencias = &qbxtest::catalogoDePrueba();
        e.man = man.get();
        e.loginName = QStringLiteral("ana");
        listas = std::make_unique<TListasPrincipales>(e);
        // The commands work on the rows selected in these views, so the views must be connected
        // before selecciona() can have an effect.
        listas->Conecta(&vDec, &vDecVal, &vMan, &vDti, &vImpDec, &vImpDecVal);
    }

    // Builds a new command object for each call, over pointers to this Banco's parts. Changes made
    // to ventana or fabrica between two calls are therefore seen by the next one, and the object
    // must not outlive the Banco.
    TComandosArchivo comandos() {
        return TComandosArchivo({&G(), &qbxtest::catalogoDePrueba(), base.dec.get(), man.get(), listas.get(),
                                 fabrica.Familias(), &ventana, &ventana, nullptr});
    }

    // The name may include folders. The failed-write test passes "no/existe/d.idf" to get a path
    // whose folder does not exist.
    QString ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    // Stores the declaration as a new document and lists it; its key.
    std::pair<int, int> guardaDec(TDatDec d) {
        // Year 0 and number 0 ask for a new document, and the store picks the key. A failed save
        // gives {0, 0}, so a test can check the first value before using the key.
        const std::optional<TItemListaDec> fila = base.dec->GuardaDeclaracion(d, QStringLiteral("0"), 0, 0);
        if (!fila)
            return {0, 0};
        return {fila->AnioId, fila->NroId};
    }
    std::pair<int, int> guardaMan(const TDatMan& m) {
        const std::optional<TItemListaMan> fila = man->GuardaManifiesto(m, QStringLiteral("0"), 0, 0);
        return fila ? std::pair{fila->AnioId, fila->NroId} : std::pair{0, 0};
    }

    // Fills the lists with what was stored. It must run after the saves and before selecciona(),
    // which looks rows up in the models.
    void carga() {
        // Starts at midnight three days ago. The tests store documents at most an hour old, so a
        // run just after midnight still finds them.
        const QDateTime desde = QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0));
        QVERIFY(listas->BuscaDecPorFechasdeAlta(true, false, desde, {}, {}, false, true));
        QVERIFY(listas->BuscaDecValPorFechasdeAlta(true, false, desde, {}, {}, false));
        QVERIFY(listas->BuscaManPorFechasdeAlta(true, false, desde, {}, {}, false));
        for (TipoLista t : {TipoLista::Declaraciones, TipoLista::DecValor, TipoLista::Manifiestos}) {
            TModeloLista& m = modelo(t);
            for (int g = 0; g < m.CantidadGrupos(); ++g)
                while (!m.Grupo(g).completo)
                    m.LeeSiguiente(g);
        }
    }

    // The cast is not checked at run time. It holds as long as listas gives a TModeloLista for the
    // kinds the tests ask for.
    TModeloLista& modelo(TipoLista t) { return *static_cast<TModeloLista*>(listas->Modelo(t)); }

    // Replaces the selection with the given keys. A key missing from the model fails the test
    // here, before any command runs on the wrong rows.
    void selecciona(TipoLista t, const QList<std::pair<int, int>>& claves) {
        QTreeView* v = listas->Vista(t);
        v->selectionModel()->clearSelection();
        for (const auto& [anio, nro] : claves) {
            TFila* f = modelo(t).Busca(anio, nro);
            QVERIFY(f);
            // Select without Clear adds each row to the earlier ones, which is how several
            // declarations end up selected. Rows extends the selection to every column.
            v->selectionModel()->select(modelo(t).IndiceFila(f),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Turns each box shown so far into "title|text", in order, so one comparison covers the number
    // of boxes, their order and their wording.
    QStringList textos() const {
        QStringList l;
        for (const qbx::MensajeMostrado& m : cuadros.shown())
            l << m.titulo + QLatin1Char('|') + m.texto;
        return l;
    }
    // Lists the files directly in the folder, sorted by name, and leaves out subfolders.
    QStringList archivos() const { return QDir(carpeta.path()).entryList(QDir::Files, QDir::Name); }
};

const QString kExito = QStringLiteral("Información|Archivo exportado con éxito.");
const QString kErrorImportar = QStringLiteral("ERROR|Error al importar archivo.");

// Null either when the file does not open or when the reader refuses its content; the callers
// treat both as a failed export.
std::optional<TDatDec> leeIdf(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return qbx::LeeDecFromStream(&f);
}

// The JSON formats are Brotli-compressed text, so the bytes are unpacked before parsing. A file
// that does not open gives an empty string.
QString leeJson(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto;
    qbx::DescomprimeTextoBrotli(f.readAll(), texto);
    return texto;
}

// Builds on the complete fixture and replaces what the tests vary. The status matters on export:
// with 0 the creation date is left out of the file, while exportaVariasDeclaraciones expects it
// kept for status 2.
TDatDec declaracion(const QString& preimpreso, int estatus, const QDateTime& alta, int items = 2) {
    TDatDec d = qbxtest::datDecCompleta(items);
    d.Caratula->nroPreimpreso = preimpreso;
    d.Estatus = estatus;
    d.FechaAlta = qbx::fromQDateTime(alta);
    d.IdRegistro.clear();
    return d;
}

} // namespace

class TestComandosArchivo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every test function and every data row, whereas initTestCase()
    // runs once.
    void init();

    void exportaDeclaracion_data();
    void exportaDeclaracion();
    void exportaVariasDeclaraciones();
    void nombreRespuestaB2T_data();
    void nombreRespuestaB2T();
    void exportaRespuestaB2T();
    void exportaManifiesto_data();
    void exportaManifiesto();
    void exportaDecValor_data();
    void exportaDecValor();
    void escrituraFallida_data();
    void escrituraFallida();
    void sinSesionNiIndicador();

    void importaDeclaracion_data();
    void importaDeclaracion();
    void importaVariasDeclaraciones();
    void importaManifiesto_data();
    void importaManifiesto();
    void importaManifiestoConRegistros();
    void importaDecValor_data();
    void importaDecValor();
    void archivoDanado_data();
    void archivoDanado();
    void manifiestoComoDeclaracion();

    void buscaDeclaracion();
};

void TestComandosArchivo::initTestCase() {
    qbxtest::usaCarpetaMaquinaPrivada();
}

// Undoes what earlier runs left in the shared globals: nombreRespuestaB2T sets the user and
// signature fields, and a test that fails halfway returns without restoring anything.
void TestComandosArchivo::init() {
    TdmGlobales& g = G();
    g.AgruparDatos = false;
    g.AgruparUsuarioWin = false;
    g.AutoExpadirGrupo = true;
    g.DispTodosDocs = true;
    // Without a session the export ends silently, as sinSesionNiIndicador expects, so the other
    // tests need it on.
    g.SessionOK = true;
    g.UserIdQorvix = 0;
    // With no signature account the answer's file name takes the code "XXX", which
    // exportaRespuestaB2T looks for.
    g.CuentaFirmaB2T.clear();
    g.CodigoFirmaB2T.clear();
}

// ---- export ------------------------------------------------------------------------------------

void TestComandosArchivo::exportaDeclaracion_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("lector");
    QTest::newRow("idf") << "dec.idf"
                         << "idf";
    // Any extension but the named ones writes the binary container under the chosen name.
    QTest::newRow("txt") << "dec.txt"
                         << "idf";
    QTest::newRow("sin extension") << "dec"
                                   << "idf";
    QTest::newRow("xml") << "dec.xml"
                         << "xml";
    // The capitals check that the extension is recognised whatever its case, while the file keeps
    // the name as it was typed.
    QTest::newRow("decdat") << "dec.DECDAT"
                            << "decdat";
    QTest::newRow("decjson") << "dec.decjson"
                             << "json";
}

void TestComandosArchivo::exportaDeclaracion() {
    QFETCH(QString, nombre);
    QFETCH(QString, lector);
    Banco b;
    const auto clave = b.guardaDec(declaracion(QStringLiteral("PRE/001"), 0, QDateTime::currentDateTime(), 3));
    QVERIFY(clave.first);
    b.carga();
    b.selecciona(TipoLista::Declaraciones, {clave});
    // Despite its name, archivoPdf scripts the save dialog for every kind of file. The extension
    // given here is what selects the format.
    b.dialogos.archivoPdf(b.ruta(nombre));

    b.comandos().Exporta(TipoLista::Declaraciones);

    QCOMPARE(b.textos(), QStringList{kExito});
    // The proposal is made of the pre-printed number, which cannot name another folder.
    QCOMPARE(b.dialogos.archivosPropuestos(), QStringList{QStringLiteral("PRE-001")});
    QCOMPARE(b.archivos(), QStringList{nombre});
    // The document as the store returns it is the reference, rather than the one built above. The
    // comparison then covers the export alone and not what saving may change.
    const std::optional<TDatDec> guardada =
        b.base.dec->LeeDeclaracion(clave.first, clave.second, true, QStringLiteral("0"), false);
    QVERIFY(guardada);

    std::optional<TDatDec> leida;
    if (lector == u"idf")
        leida = leeIdf(b.ruta(nombre));
    else if (lector == u"xml")
        leida = qbx::LoadDecFromXML(b.ruta(nombre), &qbxtest::catalogoDePrueba());
    else if (lector == u"decdat")
        leida = qbx::LoadDecFromDECDAT(b.ruta(nombre));
    else
        leida = TDatDec::FromJSON(leeJson(b.ruta(nombre)));
    QVERIFY(leida);
    QVERIFY(leida->Caratula);
    QCOMPARE(leida->Caratula->nroPreimpreso, QStringLiteral("PRE/001"));
    QCOMPARE(leida->Items.size(), guardada->Items.size());
    if (lector == u"idf" || lector == u"json") {
        // An unregistered declaration travels without its creation date; nothing else changes.
        QCOMPARE(leida->FechaAlta, 0.0);
        // The one expected difference is applied to a copy of the stored document. For JSON the
        // whole text can then be compared; for the binary file the check is the last item's tariff
        // position.
        TDatDec esperada = *guardada;
        esperada.FechaAlta = 0;
        if (lector == u"json")
            QCOMPARE(leida->ToJSON(), esperada.ToJSON());
        else
            QCOMPARE(leida->Items.constLast().posArancelaria, esperada.Items.constLast().posArancelaria);
    }
    // The exported copy is never stored back.
    const std::optional<TDatDec> despues =
        b.base.dec->LeeDeclaracion(clave.first, clave.second, true, QStringLiteral("0"), false);
    QCOMPARE(despues->FechaAlta, guardada->FechaAlta);
}

void TestComandosArchivo::exportaVariasDeclaraciones() {
    Banco b;
    const QDateTime hoy = QDateTime::currentDateTime();
    // The ages are 60, 30 and 3600 seconds, so storage order is not date order. B is the newest,
    // and would come last if its date were written; without a date it sorts first.
    const auto a = b.guardaDec(declaracion(QStringLiteral("A"), 1, hoy.addSecs(-60)));
    const auto sinRegistro = b.guardaDec(declaracion(QStringLiteral("B"), 0, hoy.addSecs(-30)));
    const auto c = b.guardaDec(declaracion(QStringLiteral("C"), 2, hoy.addSecs(-3600)));
    b.carga();
    b.selecciona(TipoLista::Declaraciones, {a, sinRegistro, c});
    b.dialogos.archivoPdf(b.ruta(QStringLiteral("lote.idf")));

    b.comandos().Exporta(TipoLista::Declaraciones);

    QCOMPARE(b.textos(), QStringList{kExito});
    QFile f(b.ruta(QStringLiteral("lote.idf")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The tag sets the several-declarations file apart from a single one. The same open file goes
    // on to the reader with no seek in between, so the test relies on the check leaving the stream
    // ready to be read.
    QCOMPARE(qbx::ObtieneTipoArchivoFromStream(&f), QStringLiteral("TDATDECS"));
    const QList<TDatDec> decs = qbx::LeeDecsFromStream(&f);
    QStringList orden;
    for (const TDatDec& d : decs)
        orden << d.Caratula->nroPreimpreso;
    // Oldest first; the unregistered one has no creation date, so it leads.
    QCOMPARE(orden, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    QCOMPARE(decs.at(0).FechaAlta, 0.0);
    QVERIFY(decs.at(1).FechaAlta > 0);

    // Several rows and another format: only the first selected row in list order is written.
    b.cuadros.clear();
    b.dialogos.archivoPdf(b.ruta(QStringLiteral("uno.decjson")));
    b.comandos().Exporta(TipoLista::Declaraciones);
    QCOMPARE(b.textos(), QStringList{kExito});
    const TDatDec uno = TDatDec::FromJSON(leeJson(b.ruta(QStringLiteral("uno.decjson"))));
    QVERIFY(b.listas->DeclaracionSeleccionada());
    // The expected row is taken from the list itself and not named by a letter, since the order of
    // the rows belongs to the list.
    QCOMPARE(uno.Caratula->nroPreimpreso, b.listas->DeclaracionSeleccionada()->nroPreimpreso);
}

void TestComandosArchivo::nombreRespuestaB2T_data() {
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("esperado");
    const QString hora = QStringLiteral("20260102030405");
    // The rows cover both sides of one rule: the signature is used when the user number begins
    // with the account. 12345678 begins with 12345, while 12399999 does not and 12345678 with no
    // account does not qualify either.
    QTest::newRow("sin firma") << 12345678 << ""
                               << "IS_B2T_HN_XXX_PRE-1-A_" + hora + ".DUCA.xml";
    QTest::newRow("otra cuenta") << 12399999 << "12345"
                                 << "IS_B2T_HN_XXX_PRE-1-A_" + hora + ".DUCA.xml";
    // A match changes two parts of the name: the code "FRM" replaces "XXX", and the waybill
    // reference replaces the pre-printed number.
    QTest::newRow("cuenta de la firma") << 12345678 << "12345"
                                        << "IS_B2T_HN_FRM_WB-9-2-X_" + hora + ".DUCA.xml";
}

void TestComandosArchivo::nombreRespuestaB2T() {
    QFETCH(int, usuario);
    QFETCH(QString, cuenta);
    QFETCH(QString, esperado);
    TdmGlobales& g = G();
    g.UserIdQorvix = usuario;
    g.CuentaFirmaB2T = cuenta;
    // Set in every row, so the "XXX" of the first two rows comes from the account not matching and
    // not from a missing code.
    g.CodigoFirmaB2T = QStringLiteral("FRM");
    TDatDec d;
    // The reference is picked out of "key=value" lines by its key. Both kinds of slash become
    // hyphens, so "WB/9/2\X" turns into "WB-9-2-X" and cannot point to another folder.
    d.DatosAdicionales = QStringLiteral("Otro=1\r\nWaybillReferenceCode=WB/9/2\\X");
    // The time is passed in, which makes the whole name predictable: 2 January 2026 at 03:04:05
    // gives "20260102030405".
    const QString nombre = TComandosArchivo::NombreRespuestaB2T(
        QStringLiteral("/tmp/salida"), QStringLiteral("PRE/1/A"), d, g, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(nombre, QStringLiteral("/tmp/salida/") + esperado);
}

void TestComandosArchivo::exportaRespuestaB2T() {
    Banco b;
    const auto clave = b.guardaDec(declaracion(QStringLiteral("777"), 0, QDateTime::currentDateTime()));
    b.carga();
    b.selecciona(TipoLista::Declaraciones, {clave});
    // Of this choice only the folder and the double extension count. The file is written under the
    // answer's own name, so "elegido" must not appear.
    b.dialogos.archivoPdf(b.ruta(QStringLiteral("elegido.B2T.xml")));

    b.comandos().Exporta(TipoLista::Declaraciones);

    QCOMPARE(b.textos(), QStringList{kExito});
    const QStringList archivos = b.archivos();
    QCOMPARE(archivos.size(), 1);
    // The middle of the name is the time of the export, which the test cannot know, so only the
    // two ends are compared.
    QVERIFY2(archivos.first().startsWith(QStringLiteral("IS_B2T_HN_XXX_777_")), qPrintable(archivos.first()));
    QVERIFY(archivos.first().endsWith(QStringLiteral(".DUCA.xml")));
    QFile f(b.ruta(archivos.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("<Broker2Tessarn>"));
}

void TestComandosArchivo::exportaManifiesto_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("estatus");
    QTest::addColumn<bool>("conRegistro"); // the answer to the question about the records
    // The last column matters only for a status other than 0, since that is when the command asks
    // about the records.
    QTest::newRow("imf") << "m.imf" << 0 << false;
    QTest::newRow("imf registrado, con registro") << "m.IMF" << 1 << true;
    QTest::newRow("imf presentado, sin registro") << "m.imf" << 2 << false;
    QTest::newRow("xml") << "m.xml" << 0 << false;
    QTest::newRow("datman") << "m.datman" << 0 << false;
    QTest::newRow("manjson") << "m.manjson" << 0 << false;
    // Any other extension ends the command silently.
    QTest::newRow("txt") << "m.txt" << 0 << false;
}

void TestComandosArchivo::exportaManifiesto() {
    QFETCH(QString, nombre);
    QFETCH(int, estatus);
    QFETCH(bool, conRegistro);
    Banco b;
    TDatMan m = qbxtest::datManCompleto(2, 1, 1);
    m.refExterna = QStringLiteral("REF/EXT");
    m.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    const auto clave = b.guardaMan(m);
    QVERIFY(clave.first);
    if (estatus) {
        b.man->ActualizaEstatusMan(clave.first, clave.second, estatus, QStringLiteral("0"));
        // Saves the registration record that the question is about. Its id, "MAN-REG-1", is looked
        // for in the file when the answer is Yes.
        QVERIFY(b.man->GuardaRegPresMan(clave.first, clave.second, QStringLiteral("01/01/2026 10:00:00"),
                                        QStringLiteral("N1"), QStringLiteral("MAN-REG-1"), QStringLiteral("R1"),
                                        QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("R"),
                                        QStringLiteral("0")));
    }
    b.carga();
    b.selecciona(TipoLista::Manifiestos, {clave});
    b.dialogos.archivoPdf(b.ruta(nombre));
    // An answer is scripted only when a question is expected. The count of boxes further down
    // confirms it: two with a status, one without.
    if (estatus)
        b.cuadros.answer(conRegistro ? QMessageBox::Yes : QMessageBox::No);

    b.comandos().Exporta(TipoLista::Manifiestos);

    // Checked for the ".txt" row too: the dialog opens first, and the extension is judged after
    // the user has chosen.
    QCOMPARE(b.dialogos.archivosPropuestos(), QStringList{QStringLiteral("REF-EXT")});
    const QString ext = QFileInfo(nombre).suffix().toUpper();
    if (ext == u"TXT") {
        QVERIFY(b.textos().isEmpty());
        QVERIFY(b.archivos().isEmpty());
        return;
    }
    QCOMPARE(b.textos().constLast(), kExito);
    QCOMPARE(b.textos().size(), estatus ? 2 : 1);
    std::optional<TDatMan> leido;
    if (ext == u"IMF") {
        QFile f(b.ruta(nombre));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const std::optional<qbx::TDatManLeido> l = qbx::LeeManFromStream(&f);
        QVERIFY(l);
        // The observations come from the window's memo, not from the stored manifest, so the file
        // must hold the memo's text.
        QCOMPARE(l->Observacion, b.ventana.memo);
        // After No the record must be absent from the file, not merely empty.
        QCOMPARE(bool(l->Registro), conRegistro);
        if (conRegistro)
            QCOMPARE(l->Registro->IdManifiesto, QStringLiteral("MAN-REG-1"));
        leido = l->Manifiesto;
    } else if (ext == u"XML") {
        leido = qbx::LoadManFromXML(b.ruta(nombre));
    } else if (ext == u"DATMAN") {
        leido = qbx::LoadManFromDATMAN(b.ruta(nombre));
    } else {
        leido = TDatMan::FromJSON(leeJson(b.ruta(nombre)));
    }
    QVERIFY(leido);
    QCOMPARE(leido->refExterna, QStringLiteral("REF/EXT"));
    QCOMPARE(leido->Titulos.size(), 2);
}

void TestComandosArchivo::exportaDecValor_data() {
    QTest::addColumn<QString>("nombre");
    QTest::newRow("ivf") << "v.ivf";
    QTest::newRow("decvaljson") << "v.decvaljson";
}

void TestComandosArchivo::exportaDecValor() {
    QFETCH(QString, nombre);
    Banco b;
    TDecVal d = decValSimple();
    const std::optional<TItemListaDecVal> fila = b.base.dec->GuardaDeclaracionValor(d);
    QVERIFY(fila);
    b.carga();
    // The selection takes a list of keys; the outer braces make a list of one.
    b.selecciona(TipoLista::DecValor, {{fila->AnioId, fila->NroId}});
    b.dialogos.archivoPdf(b.ruta(nombre));

    b.comandos().Exporta(TipoLista::DecValor);

    QCOMPARE(b.textos(), QStringList{kExito});
    std::optional<TDecVal> leida;
    if (nombre.endsWith(u".ivf")) {
        QFile f(b.ruta(nombre));
        QVERIFY(f.open(QIODevice::ReadOnly));
        leida = qbx::LeeDecValFromStream(&f);
    } else {
        leida = TDecVal::FromJSON(leeJson(b.ruta(nombre)));
    }
    QVERIFY(leida);
    QCOMPARE(leida->PreImpreso, QStringLiteral("DVA-77"));
    QCOMPARE(leida->Provedores.size(), 1);
    QCOMPARE(leida->Provedores.first().nombre, QStringLiteral("PROVEEDOR A"));
    // The JSON document is the whole record, registration included.
    if (nombre.endsWith(u"json"))
        QCOMPARE(leida->Provedores.first().idDva, QStringLiteral("DVA-REG-1"));
}

void TestComandosArchivo::escrituraFallida_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("filas");
    QTest::addColumn<bool>("pesoCero"); // a unit value over a net weight of 0: the broker answer cannot be written
    // The folder inside the temporary one is not created, so opening the file for writing fails.
    // Two rows take the path for several declarations, whose failure must be reported in the same
    // way.
    QTest::newRow("carpeta inexistente, idf") << "no/existe/d.idf" << 1 << false;
    QTest::newRow("carpeta inexistente, varias") << "no/existe/d.idf" << 2 << false;
    QTest::newRow("carpeta inexistente, decjson") << "no/existe/d.decjson" << 1 << false;
    QTest::newRow("carpeta inexistente, xml") << "no/existe/d.xml" << 1 << false;
    QTest::newRow("escritor con error, B2T") << "d.B2T.xml" << 1 << true;
}

void TestComandosArchivo::escrituraFallida() {
    QFETCH(QString, nombre);
    QFETCH(int, filas);
    QFETCH(bool, pesoCero);
    Banco b;
    QList<std::pair<int, int>> claves;
    for (int i = 0; i < filas; ++i) {
        TDatDec d = declaracion(QStringLiteral("P%1").arg(i), 0, QDateTime::currentDateTime());
        if (pesoCero) {
            // A quantity of 5 over a net weight of 0 leaves no unit value to compute. Here the
            // writer fails rather than the disk, in a folder that can be written to.
            d.Items.first().SetpesoNeto(TDouble{0});
            d.Items.first().SetcantComercial(TDouble{5});
        }
        claves << b.guardaDec(d);
    }
    b.carga();
    b.selecciona(TipoLista::Declaraciones, claves);
    b.dialogos.archivoPdf(b.ruta(nombre));

    b.comandos().Exporta(TipoLista::Declaraciones);

    QVERIFY(!b.textos().isEmpty());
    // Only the last box has to be the error, so a writer may show its own reason before it.
    QVERIFY2(b.textos().constLast().startsWith(QStringLiteral("ERROR|")), qPrintable(b.textos().join(u'\n')));
    QVERIFY(!b.textos().contains(kExito));
    // Matters most for the B2T row: its folder exists, so a half-written file would be listed
    // here.
    QVERIFY2(b.archivos().isEmpty(), qPrintable(b.archivos().join(u',')));
}

void TestComandosArchivo::sinSesionNiIndicador() {
    Banco b;
    const auto clave = b.guardaDec(declaracion(QStringLiteral("X"), 0, QDateTime::currentDateTime()));
    b.carga();
    b.selecciona(TipoLista::Declaraciones, {clave});
    // Both dialogs get an answer, so if a command went past its check it would show as a proposed
    // name or an opened dialog.
    b.dialogos.archivoPdf(b.ruta(QStringLiteral("a.idf")));
    b.dialogos.archivoAbrir(b.ruta(QStringLiteral("a.idf")));

    G().SessionOK = false;
    b.comandos().Exporta(TipoLista::Declaraciones);
    // Restored before the indicator goes on, so each condition is tested alone: first no session,
    // then an active indicator for the export and for the import.
    G().SessionOK = true;
    b.ventana.indicador = true;
    b.comandos().Exporta(TipoLista::Declaraciones);
    b.comandos().Importa(TipoLista::Declaraciones);

    QVERIFY(b.dialogos.archivosPropuestos().isEmpty());
    QVERIFY(b.dialogos.dialogosAbrir().isEmpty());
    QVERIFY(b.textos().isEmpty());
}

// ---- import ------------------------------------------------------------------------------------

void TestComandosArchivo::importaDeclaracion_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("regimen");
    QTest::addColumn<bool>("mantieneImagenes"); // the answer for a JSON document file
    QTest::newRow("idf") << "d.idf"
                         << "4000" << true;
    QTest::newRow("idf FAUCA") << "d.IDF"
                               << "1100" << true;
    QTest::newRow("xml") << "d.xml"
                         << "4000" << true;
    QTest::newRow("decdat") << "d.decdat"
                            << "4000" << true;
    QTest::newRow("decjson") << "d.decjson"
                             << "4000" << true;
    QTest::newRow("decjson sin imagenes") << "d.decjson"
                                          << "4000" << false;
    // A single space, not an empty text: the regime is trimmed before it is judged.
    QTest::newRow("regimen vacio") << "d.idf"
                                   << " " << true;
}

void TestComandosArchivo::importaDeclaracion() {
    QFETCH(QString, nombre);
    QFETCH(QString, regimen);
    QFETCH(bool, mantieneImagenes);
    Banco b;
    // Status 3, a registration id and yesterday's date give the import something to reset. With
    // the values of a new document the checks below would prove nothing.
    TDatDec d = declaracion(QStringLiteral("IMP-1"), 3, QDateTime::currentDateTime().addDays(-1));
    d.Caratula->regimen = regimen;
    d.IdRegistro = QStringLiteral("26HN0101I000001");
    d.DatosExtra = QStringLiteral("EXTRA");
    d.DatosGuia = QStringLiteral("GUIA");
    // Confirms that the fixture has at least one image. Without one, the row that drops the images
    // would pass whatever the import did.
    bool conImagenAntes = false;
    for (const TDocumento& doc : d.Documentos)
        conImagenAntes = conImagenAntes || !doc.Imagen.isEmpty();
    QVERIFY(conImagenAntes);
    const QString archivo = b.ruta(nombre);
    const QString ext = QFileInfo(nombre).suffix().toUpper();
    const bool json = ext == u"DECJSON";
    // Writes the input directly, without the export command, which would ask the store and drop
    // fields. JSON is the compressed text; for the rest the capitalised extension selects the
    // format.
    QVERIFY(qbx::GuardaArchivo(archivo, [&](QIODevice& f) {
        if (json)
            return f.write(qbx::ComprimeTextoBrotli(d.ToJSON())) > 0;
        qbx::EntornoEscritura entorno;
        entorno.Referencias = &qbxtest::catalogoDePrueba();
        return qbx::GuardaDec(&f, d, false, ext, entorno);
    }));

    // Only the JSON document brings up the question about images, so an answer is scripted for it
    // alone.
    if (json)
        b.cuadros.answer(mantieneImagenes ? QMessageBox::Yes : QMessageBox::No);
    b.dialogos.archivoAbrir(archivo);
    const double antes = qbx::fromQDateTime(QDateTime::currentDateTime());
    b.comandos().Importa(TipoLista::Declaraciones);

    QCOMPARE(b.dialogos.dialogosAbrir(), QStringList{QStringLiteral("Selecione Archivo a Importar")});
    if (regimen.trimmed().isEmpty()) {
        // A blank regime cannot select an editor, so the import stops with this message and opens
        // nothing.
        QCOMPARE(b.textos(), QStringList{QStringLiteral("ERROR|Régimen invalido en archivo XML.")});
        QCOMPARE(b.fabrica.abiertos(), 0);
        return;
    }
    const QList<TDatDec>& abiertas = regimen == u"1100" ? b.fabrica.faucas : b.fabrica.declaraciones;
    QCOMPARE(b.fabrica.abiertos(), 1);
    QCOMPARE(abiertas.size(), 1);
    QVERIFY(b.fabrica.comoNuevo);
    const TDatDec& abierta = abiertas.first();
    QCOMPARE(abierta.Caratula->nroPreimpreso, QStringLiteral("IMP-1"));
    // Dates are counted in days, so 1.0 / 86400 is one second of tolerance for rounding.
    // Yesterday's date from the file would miss by a whole day.
    QVERIFY(abierta.FechaAlta >= antes - 1.0 / 86400);
    QVERIFY(abierta.DatosExtra.isEmpty());
    QVERIFY(abierta.DatosGuia.isEmpty());
    QCOMPARE(abierta.Items.size(), d.Items.size());
    if (json) {
        // A JSON file holds the full record, so the import has to strip what makes it a registered
        // document: id, status, registration date and the liquidations of the document and its
        // items.
        QCOMPARE(b.textos(), QStringList{QStringLiteral("Confirmar|¿Desea mantener imgenes de la declaración?.")});
        QVERIFY(abierta.IdRegistro.isEmpty());
        QCOMPARE(abierta.Estatus, 0);
        QCOMPARE(abierta.FechaRegistro, 0.0);
        QVERIFY(!abierta.Liquidacion);
        for (const TItemDec& item : abierta.Items)
            QVERIFY(!item.Liquidacion);
        bool conImagen = false;
        for (const TDocumento& doc : abierta.Documentos)
            conImagen = conImagen || !doc.Imagen.isEmpty();
        // One remaining image is enough to count as kept, and after No not a single one may
        // remain.
        QCOMPARE(conImagen, mantieneImagenes);
    } else {
        QVERIFY(b.textos().isEmpty());
    }
}

void TestComandosArchivo::importaVariasDeclaraciones() {
    Banco b;
    const QDateTime hoy = QDateTime::currentDateTime();
    const auto a = b.guardaDec(declaracion(QStringLiteral("A"), 1, hoy.addSecs(-60)));
    const auto c = b.guardaDec(declaracion(QStringLiteral("C"), 2, hoy.addSecs(-600)));
    b.carga();
    // Both have a status other than 0, so their dates are written. C is 600 seconds old and A 60,
    // so the file and then the batch must list C first.
    b.selecciona(TipoLista::Declaraciones, {a, c});
    b.dialogos.archivoPdf(b.ruta(QStringLiteral("lote.idf")));
    b.comandos().Exporta(TipoLista::Declaraciones);
    // Drops the export's success box, so the empty list checked later speaks for the import alone.
    b.cuadros.clear();

    b.dialogos.archivoAbrir(b.ruta(QStringLiteral("lote.idf")));
    b.comandos().Importa(TipoLista::Declaraciones);

    QVERIFY(b.textos().isEmpty());
    // Several declarations go to the confirmation in one batch; no editor opens for them.
    QCOMPARE(b.fabrica.abiertos(), 0);
    QCOMPARE(b.ventana.lotes.size(), 1);
    QStringList orden;
    for (const TDatDec& d : b.ventana.lotes.first())
        orden << d.Caratula->nroPreimpreso;
    QCOMPARE(orden, (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
}

void TestComandosArchivo::importaManifiesto_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("guardado"); // the editor reports it saved
    QTest::newRow("imf, guardado") << "m.imf" << true;
    QTest::newRow("imf, sin guardar") << "m.imf" << false;
    QTest::newRow("xml") << "m.xml" << true;
    QTest::newRow("datman") << "m.datman" << true;
    QTest::newRow("manjson") << "m.manjson" << true;
}

void TestComandosArchivo::importaManifiesto() {
    QFETCH(QString, nombre);
    QFETCH(bool, guardado);
    Banco b;
    TDatMan m = qbxtest::datManCompleto(2, 1, 1);
    m.refExterna = QStringLiteral("MREF");
    m.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    const auto origen = b.guardaMan(m);
    // The row the editor stands for: the document it stores on saving.
    const auto nuevo = b.guardaMan(m);
    b.carga();
    b.selecciona(TipoLista::Manifiestos, {origen});
    // The file comes from the export command, which also puts the default memo text in the ".imf".
    // The later expectations for the observations depend on it.
    b.dialogos.archivoPdf(b.ruta(nombre));
    b.comandos().Exporta(TipoLista::Manifiestos);
    QCOMPARE(b.textos(), QStringList{kExito});
    b.cuadros.clear();

    const bool json = nombre.endsWith(u".manjson");
    if (json)
        b.cuadros.answer(QMessageBox::Yes);
    // The scripted editor reports the second copy as the document it saved, so the observations
    // must end up on that row and not on the exported one.
    b.fabrica.guardado = {guardado, nuevo.first, nuevo.second};
    // Changed after the export, so the old text can only come back from the file.
    b.ventana.memo = QStringLiteral("ANTES");
    b.dialogos.archivoAbrir(b.ruta(nombre));
    b.comandos().Importa(TipoLista::Manifiestos);

    QCOMPARE(b.textos().size(), json ? 1 : 0);
    QCOMPARE(b.fabrica.manifiestos.size(), 1);
    QCOMPARE(b.fabrica.manifiestos.first().refExterna, QStringLiteral("MREF"));
    QCOMPARE(b.fabrica.codigosMan.first(), b.fabrica.manifiestos.first().tipoManifiesto);
    QVERIFY(b.fabrica.manifiestos.first().FechaAlta > m.FechaAlta - 1.0 / 86400);
    // Only the ".imf" file carries observations; a saved import takes them (empty or not).
    const QString obs = nombre.endsWith(u".imf") ? QStringLiteral("OBSERVACIONES DEL MEMO") : QString();
    // The observations must reach three places: the memo, the row in the list and the database. A
    // format without them replaces "ANTES" with an empty text.
    if (guardado) {
        QCOMPARE(b.ventana.memo, obs);
        QCOMPARE(b.modelo(TipoLista::Manifiestos).Busca(nuevo.first, nuevo.second)->man->Observaciones, obs);
        // COALESCE makes a null column read as an empty text, so either way of storing "no
        // observations" passes.
        QCOMPARE(b.base.consulta(QStringLiteral("SELECT COALESCE(OBSERVACIONES, '') FROM DATMAN WHERE ANIOID = %1 "
                                                "AND NROID = %2 AND IDSOLICITUD = '0'")
                                     .arg(nuevo.first)
                                     .arg(nuevo.second)),
                 obs);
    } else {
        // If the editor was closed without saving there is no new row, and the memo must still
        // show the earlier manifest's text.
        QCOMPARE(b.ventana.memo, QStringLiteral("ANTES"));
    }
}

void TestComandosArchivo::importaManifiestoConRegistros() {
    // An ".imf" whose registration and presentation records: stored ones are dropped without a
    // question; new ones are offered.
    Banco b;
    TDatMan m = qbxtest::datManCompleto(1, 1, 1);
    m.FechaAlta = qbx::fromQDateTime(QDateTime::currentDateTime());
    TRegistroMan reg;
    // The two ids differ, so a swap of registration and presentation would be noticed.
    reg.IdManifiesto = QStringLiteral("MAN-R");
    TRegistroMan pre;
    pre.IdManifiesto = QStringLiteral("MAN-P");
    m.Registro = reg;
    m.Presentacion = pre;
    const QString archivo = b.ruta(QStringLiteral("r.imf"));
    QVERIFY(qbx::GuardaArchivo(archivo, [&](QIODevice& f) {
        qbx::GuardaMan(&f, m, QString(), QStringLiteral("IMF"), true);
        return true;
    }));

    // Neither is stored: the question; Yes keeps both.
    b.cuadros.answer(QMessageBox::Yes);
    b.dialogos.archivoAbrir(archivo);
    b.comandos().Importa(TipoLista::Manifiestos);
    QCOMPARE(b.textos(),
             QStringList{QStringLiteral("Confirmar|¿Desea importar información de registro/presentación?.")});
    // One answer covers both records, yet each must arrive in its own argument.
    QCOMPARE(b.fabrica.registros.constLast()->IdManifiesto, QStringLiteral("MAN-R"));
    QCOMPARE(b.fabrica.presentaciones.constLast()->IdManifiesto, QStringLiteral("MAN-P"));

    // Both already stored: no question, the editor opens without them.
    const auto clave = b.guardaMan(m);
    // Only the id, the letter for the kind of record and the request "0" are given. That is enough
    // for the import to find the record already stored and drop it.
    QVERIFY(b.man->GuardaRegPresMan(clave.first, clave.second, {}, {}, QStringLiteral("MAN-R"), {}, {}, {},
                                    QStringLiteral("R"), QStringLiteral("0")));
    QVERIFY(b.man->GuardaRegPresMan(clave.first, clave.second, {}, {}, QStringLiteral("MAN-P"), {}, {}, {},
                                    QStringLiteral("P"), QStringLiteral("0")));
    b.cuadros.clear();
    b.dialogos.archivoAbrir(archivo);
    b.comandos().Importa(TipoLista::Manifiestos);
    QVERIFY(b.textos().isEmpty());
    // The last entry belongs to the second import; the first import's records are still in the
    // list before it.
    QVERIFY(!b.fabrica.registros.constLast());
    QVERIFY(!b.fabrica.presentaciones.constLast());
}

void TestComandosArchivo::importaDecValor_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("mantiene"); // the answer about the registration data of a JSON file
    QTest::newRow("ivf") << "v.ivf" << true;
    QTest::newRow("decvaljson, mantiene") << "v.decvaljson" << true;
    QTest::newRow("decvaljson, limpia") << "v.decvaljson" << false;
}

void TestComandosArchivo::importaDecValor() {
    QFETCH(QString, nombre);
    QFETCH(bool, mantiene);
    Banco b;
    const TDecVal d = decValSimple();
    const bool json = nombre.endsWith(u"json");
    QVERIFY(qbx::GuardaArchivo(b.ruta(nombre), [&](QIODevice& f) {
        if (json)
            return f.write(qbx::ComprimeTextoBrotli(d.ToJSON())) > 0;
        qbx::GuardaDecVal(&f, d, QStringLiteral("IVF"));
        return true;
    }));

    if (json)
        b.cuadros.answer(mantiene ? QMessageBox::Yes : QMessageBox::No);
    b.dialogos.archivoAbrir(b.ruta(nombre));
    b.comandos().Importa(TipoLista::DecValor);

    QCOMPARE(b.textos().size(), json ? 1 : 0);
    QCOMPARE(b.fabrica.decVals.size(), 1);
    QVERIFY(b.fabrica.comoNuevo);
    QCOMPARE(b.fabrica.decVals.first().PreImpreso, QStringLiteral("DVA-77"));
    const TProveedor& p = b.fabrica.decVals.first().Provedores.first();
    QCOMPARE(p.nombre, QStringLiteral("PROVEEDOR A"));
    if (json) {
        // All three supplier fields follow the answer: with No they are empty or zero, with Yes
        // they keep the values from decValSimple().
        QCOMPARE(p.idDva.isEmpty(), !mantiene);
        QCOMPARE(p.IdDecAsoc.isEmpty(), !mantiene);
        QCOMPARE(p.FechaRegistro == 0, !mantiene);
    }
    QVERIFY(b.fabrica.decVals.first().FechaAlta > d.FechaAlta - 1.0 / 86400);
}

void TestComandosArchivo::archivoDanado_data() {
    QTest::addColumn<int>("origen");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("conMotivo"); // the reader shows its reason before the command's box
    const QByteArray basura("esto no es un documento", 23);
    const int dec = int(TipoLista::Declaraciones), man = int(TipoLista::Manifiestos), val = int(TipoLista::DecValor);
    // A valid file is written in memory and cut in half for one row. Its start is still
    // recognised, so the reader gets far enough to give a reason, unlike with foreign bytes or an
    // empty file.
    QByteArray idf;
    {
        QBuffer flujo(&idf);
        flujo.open(QIODevice::WriteOnly);
        qbx::GuardaDec(&flujo, qbxtest::datDecCompleta(3), false, QStringLiteral("IDF"));
    }
    QTest::newRow("idf ajeno") << dec << "d.idf" << basura << false;
    QTest::newRow("idf truncado") << dec << "d.idf" << idf.left(idf.size() / 2) << true;
    QTest::newRow("idf vacio") << dec << "d.idf" << QByteArray() << false;
    QTest::newRow("decjson") << dec << "d.decjson" << basura << true;
    // Unpacks correctly and is valid JSON, but an array where the document must be an object, so
    // it fails later than the raw bytes of the row above.
    QTest::newRow("decjson de otro texto")
        << dec << "d.decjson" << qbx::ComprimeTextoBrotli(QStringLiteral("[1,2]")) << true;
    // Valid JSON again, with a number in the place of the declaration's content. The manifest row
    // further down does the same with an array.
    QTest::newRow("decdat") << dec << "d.decdat" << QByteArray("{\"declaracion\":7}") << true;
    QTest::newRow("xml") << dec << "d.xml" << basura << false;
    QTest::newRow("extension desconocida") << dec << "d.zip" << basura << false;
    QTest::newRow("imf") << man << "m.imf" << basura << true;
    QTest::newRow("manjson") << man << "m.manjson" << basura << true;
    QTest::newRow("datman") << man << "m.datman" << QByteArray("{\"manifiesto\":[]}") << true;
    // The elements are opened and not closed, so the XML parser itself fails.
    QTest::newRow("xml de manifiesto") << man << "m.xml" << QByteArray("<NewDataSet><General>") << true;
    QTest::newRow("excel sin importar") << man << "m.xlsx" << basura << false;
    QTest::newRow("ivf") << val << "v.ivf" << basura << true;
    QTest::newRow("decvaljson") << val << "v.decvaljson" << basura << true;
}

void TestComandosArchivo::archivoDanado() {
    QFETCH(int, origen);
    QFETCH(QString, nombre);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, conMotivo);
    Banco b;
    QFile f(b.ruta(nombre));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    b.dialogos.archivoAbrir(b.ruta(nombre));

    b.comandos().Importa(TipoLista(origen));

    const QStringList textos = b.textos();
    QVERIFY(!textos.isEmpty());
    // Whatever the kind of damage, the command's own box closes the sequence; conMotivo says
    // whether something was shown before it.
    QCOMPARE(textos.constLast(), kErrorImportar);
    QCOMPARE(textos.size() > 1, conMotivo);
    QCOMPARE(b.fabrica.abiertos(), 0);
    QVERIFY(b.ventana.lotes.isEmpty());
}

// An ".imf" opened from the declarations list is turned into a declaration after two questions,
// the type and then the titles. Cancelling either one ends in the same error box as a damaged
// file.
void TestComandosArchivo::manifiestoComoDeclaracion() {
    Banco b;
    TDatMan m = qbxtest::datManCompleto(2, 1, 1);
    const QString archivo = b.ruta(QStringLiteral("m.imf"));
    QVERIFY(qbx::GuardaArchivo(archivo, [&](QIODevice& f) {
        qbx::GuardaMan(&f, m, QString(), QStringLiteral("IMF"), false);
        return true;
    }));

    // The type chooser cancelled.
    b.dialogos.archivoAbrir(archivo);
    b.comandos().Importa(TipoLista::Declaraciones);
    QCOMPARE(b.textos(), QStringList{kErrorImportar});
    QCOMPARE(b.fabrica.tiposPedidos, 1);
    QCOMPARE(b.fabrica.titulosPedidos, 0);

    // The title checklist cancelled.
    b.cuadros.clear();
    // With a regime the import gets past the first question and stops at the second. The counters
    // add up over both imports, so titulosPedidos goes from 0 to 1.
    b.fabrica.regimen = QStringLiteral("4000");
    b.fabrica.aceptaTitulos = false;
    b.dialogos.archivoAbrir(archivo);
    b.comandos().Importa(TipoLista::Declaraciones);
    QCOMPARE(b.textos(), QStringList{kErrorImportar});
    QCOMPARE(b.fabrica.titulosPedidos, 1);
    QCOMPARE(b.fabrica.abiertos(), 0);
}

void TestComandosArchivo::buscaDeclaracion() {
    Banco b;
    const auto a = b.guardaDec(declaracion(QStringLiteral("A"), 0, QDateTime::currentDateTime()));
    const auto c = b.guardaDec(declaracion(QStringLiteral("C"), 0, QDateTime::currentDateTime()));
    b.carga();
    TItemListaDec* fila = b.listas->BuscaDeclaracion(c.first, c.second);
    QVERIFY(fila);
    QCOMPARE(fila->NroId, c.second);
    QCOMPARE(fila->nroPreimpreso, QStringLiteral("C"));
    QVERIFY(b.listas->BuscaDeclaracion(a.first, a.second) != fila);
    // No stored declaration has this number, so the search must return null instead of a nearby
    // row.
    QVERIFY(!b.listas->BuscaDeclaracion(a.first, c.second + 100));
}

// The lists are shown in tree views, which are widgets, so this program needs the full application
// object.
QTEST_MAIN(TestComandosArchivo)
#include "test_comandosarchivo.moc"
