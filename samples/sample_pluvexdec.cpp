/*
 * Prepares declaration databases and a richly filled declaration for tests. The first request
 * builds a template database with the declaration tables; each test then gets a file copy, which
 * avoids running the table statements again. BaseDeclaraciones opens such a copy through its own
 * environment and data module, and puts the declaration module on top. The globals and catalog
 * modules are shared by the whole process. The sample declaration is built in memory only, and its
 * values depend on nothing but the four counts passed in.
 */
#include "sample_pluvexdec.h"

#include "Referencias_Ajustes.h"
#include "dm_Globales.h"
#include "dm_PluvexDec_DecVal.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_imagenes_stream.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QFile>

namespace qbxsample {

namespace {

// A failing statement throws and skips the rest, while those before it stay committed.
void ejecutaEn(TdmPluvexDat& dat, const QStringList& sentencias) {
    // Each statement is committed before the next, so an index sees the table it is made on.
    for (const QString& sql : sentencias)
        ejecuta(dat, sql);
}

// A failed open ends the process through qFatal, since no test could go on without the template.
QString creaPlantilla(const QTemporaryDir& carpeta) {
    const QString ruta = creaBase(carpeta, QStringLiteral("declaraciones.fdb"));
    EntornoMemoria entorno;
    entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    TdmPluvexDat dat(entorno);
    dat.AbrirBaseDatos();
    if (!dat.LastError().isEmpty())
        qFatal("cannot open %s: %s", qPrintable(ruta), qPrintable(dat.LastError()));
    ejecutaEn(dat, TdmPluvexDec::SentenciasTablas());
    ejecutaEn(dat, TdmPluvexDecVal::SentenciasCreacion());
    // Closed before the file is copied: a copy taken under an open connection could lack pages not
    // yet written.
    dat.CerrarBaseDatos();
    return ruta;
}

// Each image differs in number and filler, so a swapped order shows up: i = 2 gives "imagen-2" and
// 40 times 'c', 48 bytes in all.
QByteArray contenedorImagenes(int cantidad) {
    QList<QByteArray> imagenes;
    for (int i = 0; i < cantidad; ++i)
        imagenes << QByteArray("imagen-") + QByteArray::number(i) + QByteArray(40, char('a' + i));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, imagenes);
    return buffer.data();
}

// The image decides two other fields: with one, Formato is "PDF" and Registrada 1; without one,
// they are empty and 0. The new reference is derived from the old, so "FAC-1" gives "FAC-1-N".
TDocumento documento(const QString& codigo, const QString& referencia, const QByteArray& imagen = {}) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.SetreferenciaNueva(referencia + QStringLiteral("-N"));
    d.Setpresencia(QStringLiteral("S"));
    d.Formato = imagen.isEmpty() ? QString() : QStringLiteral("PDF");
    d.Registrada = imagen.isEmpty() ? 0 : 1;
    d.Etiquetas = QStringLiteral("FACTURA;ORIGEN");
    d.Imagen = imagen;
    d.DocId = 77; // never used for writing
    return d;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    return i;
}

} // namespace

QString copiaBaseDeclaraciones(const QTemporaryDir& carpeta, const QString& nombre, QString* error) {
    // The folder must be declared before the template path, whose initializer creates the file in
    // it. Both are initialized once, on the first call, and the folder is removed when the program
    // ends.
    static QTemporaryDir plantillas;
    static const QString plantilla = creaPlantilla(plantillas);
    const QString ruta = carpeta.filePath(nombre);
    // QFile::copy does not overwrite, so using a name twice in the same folder fails. The path is
    // returned even then; a caller that passes no error pointer gets no sign of the failure.
    if (!QFile::copy(plantilla, ruta) && error)
        *error = QStringLiteral("cannot copy the database to %1").arg(ruta);
    // A copy takes over the permissions of its source; the owner needs write access to use the
    // database.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}

TdmGlobales& globalesDeMuestra() {
    // Never deleted, so its destructor does not run among the static objects destroyed at exit.
    static TdmGlobales* globales = new TdmGlobales;
    return *globales;
}

TdmReferencias& catalogoDeMuestra() {
    // Initialized before the catalog module and static like it, so the settings remain valid while
    // tests use the module.
    static TAjustesReferenciasFijos ajustes = [] {
        TAjustesReferenciasFijos a;
        a.FClaveAdminDB = QStringLiteral("clave-admin");
        return a;
    }();
    static TdmReferencias* catalogo = new TdmReferencias(ajustes);
    return *catalogo;
}

BaseDeclaraciones::BaseDeclaraciones(const QString& nombre) {
    // Called for its effect alone: the globals module then exists before the data modules are
    // made.
    globalesDeMuestra();
    ruta = copiaBaseDeclaraciones(m_carpeta, nombre, &error);
    // The settings must name the copied file before AbrirBaseDatos is called.
    entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    dat = std::make_unique<TdmPluvexDat>(entorno);
    dat->AbrirBaseDatos();
    // A copy error is kept, because the failed open that follows it would hide the cause. The
    // declaration module is made in either case, so a test should check error before using the
    // object.
    if (error.isEmpty())
        error = dat->LastError();
    dec = std::make_unique<TdmPluvexDec>(*dat, catalogoDeMuestra());
}

BaseDeclaraciones::~BaseDeclaraciones() {
    // The declaration module was built on *dat, so it goes first, while the connection is still
    // open.
    dec.reset();
    if (dat)
        dat->CerrarBaseDatos();
}

// Row numbers run from 1 and feed into many values, so rows that are mixed up or lost can be told
// apart. A count of 0 leaves the matching list empty. Tests may compare against these literals, so
// changing one can affect them.
TDatDec datDecCompleta(int items, int documentosPorItem, int datosPorItem, int tributosPorItem) {
    TDatDec d;
    d.IdRegistro = QString();
    d.NroProyecto = 12;
    d.Estatus = 0;
    d.FechaAlta = qbx::fromQDateTime(QDateTime(QDate(2024, 3, 14), QTime(9, 26, 53, 589)));
    d.CorreoImpExp = QStringLiteral("importador@example.com");
    d.decTransito = QStringLiteral("DT-001");
    // Holds a CR LF line break and letters outside ASCII, both of which a store and reload has to
    // preserve.
    d.DatosAdicionales = QStringLiteral("CLAVE=Valor\r\nOTRA=ñandú");
    // The explicit length of 26 covers the 25 characters of the literal and its closing zero byte.
    d.Poliza = QByteArray("PK\x03\x04 printable form bytes", 26);

    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0201"));
    c.idDeclarante = 3456;
    c.SetrucImpoExpo(QStringLiteral("08019999123456"));
    c.SetrucEmpresa(QStringLiteral("08011111654321"));
    c.SetdocDestProv(QStringLiteral("DOC-PROV"));
    c.SetnomDestProv(QStringLiteral("Proveedor Ñoño, S.A."));
    c.SetdomDestProv(QStringLiteral("Calle 1, Miami"));
    c.SetnroPreimpreso(QStringLiteral("PRE-123"));
    c.SetaduanaIngSal(QStringLiteral("0301"));
    c.SetpaisOrigen(QStringLiteral("US"));
    c.SetpaisProcDestino(QStringLiteral("US"));
    c.pesoBruto = 1234.5;
    c.cantidadBultos = 17;
    c.SetclaseBultos(QStringLiteral("PK"));
    // Has to match the number of items appended to lista below.
    c.canItems = items;
    c.Setcomentario(QStringLiteral("Comentario de la declaración"));
    c.SetentFinancieraMed(QStringLiteral("BANCO1"));
    c.SetcondicionEntrega(QStringLiteral("FOB"));
    c.SetdivisaFactura(QStringLiteral("USD"));
    // The header amounts are fixed and are not sums over the items: totalFlete is 800.5 for any
    // item count, while each item carries 80.5.
    c.totalFactura = 10500.25;
    c.cotDivFactura = 24.6789;
    c.SetdivisaFlete(QStringLiteral("USD"));
    c.totalFlete = 800.5;
    c.SetdivisaSeguro(QStringLiteral("USD"));
    c.totalSeguro = 45.75;
    c.totalOGastos = 12.5;
    c.totalAlmacenaje = 3.25;
    c.SetformaPagoFac(QStringLiteral("C"));
    c.porcInteresFac = 1.5;
    c.SetmotivoSusp(QStringLiteral("M1"));
    c.plazo = 90;
    c.SetdepAlmacenamiento(QStringLiteral("DEP01"));
    c.SetmanifiestoCourrier(QStringLiteral("MC-9"));
    c.SetaduanaTransitoDest(QStringLiteral("0401"));
    c.SetrutaTransito(QStringLiteral("R1"));
    c.SetdepositoTransitoDest(QStringLiteral("DEP02"));
    c.NroFactura = QStringLiteral("F-2024-001");
    c.NroRegistro = QStringLiteral("REG-1");
    c.CodExportador = QStringLiteral("EXP1");
    c.NroLicencia = QStringLiteral("LIC-7");
    c.TipoExp = QStringLiteral("DEFINITIVA");
    c.ModPago = QStringLiteral("CONTADO");
    c.FormaPago = QStringLiteral("TRANSFERENCIA");
    c.PaisDestino = QStringLiteral("GT");
    c.FechaEmbarque = qbx::fromQDate(QDate(2024, 3, 1));
    c.Redestino = QStringLiteral("NO");
    c.MedioTrans = QStringLiteral("TERRESTRE");
    c.NombreDeclara = QStringLiteral("Juan Pérez");
    c.divisaItems = QStringLiteral("EUR");
    c.cotDivItems = 1.087654;
    c.indModalidadEspecial = QStringLiteral("01");
    d.SetCaratula(c);

    // The first document carries a container of three images and the second none, so both branches
    // of documento are used.
    d.SetDocumentos({documento(QStringLiteral("380"), QStringLiteral("FAC-1"), contenedorImagenes(3)),
                     documento(QStringLiteral("705"), QStringLiteral("BL-9"))});
    d.SetInfoComp({dato(QStringLiteral("OBS"), QStringLiteral("Observación general")),
                   dato(QStringLiteral("REF"), QStringLiteral("R-77"))});

    TBultoDec b;
    b.Setmanifiesto(QStringLiteral("MAN-2024-1"));
    b.SettituloTransporte(QStringLiteral("BL-000123456789"));
    b.SetcancelaGlobal(QStringLiteral("S"));
    for (int n = 1; n <= 2; ++n) {
        TLineaBultoDec l;
        l.nroLinea = n;
        l.cantAfectada = 5 * n;
        l.pesoAfectado = 100.25 * n;
        b.Lineas.append(l);
    }
    d.SetBultos(b);

    QList<TItemDec> lista;
    for (int n = 1; n <= items; ++n) {
        TItemDec it;
        it.nroItem = n;
        it.SettipoItem(QStringLiteral("N"));
        it.SetposArancelaria(QStringLiteral("8471.30.00.00"));
        it.SetidMatrizInsumos(QStringLiteral("MAT-%1").arg(n));
        // Each item names the one before it: item 3 gives 2, and item 1 gives 0, which is no
        // item's number.
        it.nroItemAsoc = n - 1;
        it.SetdecACancelar(QStringLiteral("DEC-X"));
        it.nroItemACancelar = n;
        // Net stays below gross for every n, as 10.1234 is less than 11.5. The statistical
        // quantity below repeats the net weight, in keeping with its unit KG.
        it.SetpesoNeto(TDouble{10.1234 * n});
        it.SetpesoBruto(TDouble{11.5 * n});
        it.SetcantBultos(TDouble{2});
        it.SetpaisOrigen(QStringLiteral("CN"));
        it.SetpaisProcDestino(QStringLiteral("US"));
        it.SetpaisAdquisicion(QStringLiteral("US"));
        it.SetestadoMercancia(QStringLiteral("NU"));
        it.SetuniComercial(QStringLiteral("UN"));
        it.SetcantComercial(TDouble{3.5});
        it.SetuniEstadistica(QStringLiteral("KG"));
        it.SetcantEstadistica(TDouble{10.1234 * n});
        // Only the FOB amount grows with n; freight, insurance and the other amounts are the same
        // in each item.
        it.SetimporteFOB(TDouble{1000.25 * n});
        it.SetimporteFlete(TDouble{80.5});
        it.SetimporteSeguro(TDouble{4.75});
        it.SetimporteOGastos(TDouble{0});
        it.SetimporteAlmacenaje(TDouble{1.5});
        it.SetajusteAIncluir(TDouble{2.25});
        it.SetajusteADeducir(TDouble{0.5});
        // The Ext amounts are literals, the same in each item, and are not calculated from the
        // amounts above.
        it.importeFOBExt = TDouble{920.123456};
        it.importeFleteExt = TDouble{74.5};
        it.importeSeguroExt = TDouble{4.25};
        it.importeOGastosExt = TDouble{0};
        it.importeAlmacenajeExt = TDouble{1.25};
        it.ajusteAIncluirExt = TDouble{2};
        it.ajusteADeducirExt = TDouble{0.25};
        // Item 1's FOB amount divided by its commercial quantity, 1000.25 / 3.5, to six decimals.
        // It stays the same for later items although their FOB amount grows.
        it.precioUnitario = TDouble{285.785714};
        it.Setdescripcion(QStringLiteral("Computadora portátil %1").arg(n));
        it.Setcomentario(QStringLiteral("Sin comentario"));
        it.SetcuotaArancelaria(QStringLiteral("CU1"));
        it.SetconvenioPerfActivo(QStringLiteral("CPA"));
        it.SetnroExoneracionAdu(QStringLiteral("EXO-1"));
        it.SettituloCourrier(QStringLiteral("TC-1"));
        it.SetnroResolucion(QStringLiteral("RES-2"));
        it.Embarque = QStringLiteral("E%1").arg(n);
        it.Stock = QStringLiteral("S%1").arg(n);
        it.Modelo = QStringLiteral("Modelo X");
        it.NroFactura = QStringLiteral("F-2024-001");
        it.Grupo = QStringLiteral("G1");
        it.DatosAdicionales = QStringLiteral("LOTE=%1").arg(n);
        QList<TDocumento> docs;
        // The reference holds the item and then the document, so "REF-2-1" is the first document
        // of item 2. No image is passed, so these documents have Registrada 0.
        for (int k = 1; k <= documentosPorItem; ++k)
            docs << documento(QStringLiteral("DOC%1").arg(k), QStringLiteral("REF-%1-%2").arg(n).arg(k));
        it.SetDocumentos(docs);
        QList<TInfoComp> datos;
        for (int k = 1; k <= datosPorItem; ++k)
            datos << dato(QStringLiteral("D%1").arg(k), QStringLiteral("valor %1.%2").arg(n).arg(k));
        it.SetInfoComp(datos);
        TVentaja v;
        v.SetcodVentaja(QStringLiteral("TLC-%1").arg(n));
        it.SetVentajas({v});
        TLiqItemDec liq;
        // For item 1 this is FOB plus freight plus insurance: 1000.25 + 80.5 + 4.75 = 1085.5.
        // Adding 2.25 and deducting 0.5 gives the adjusted 1087.25. Later items simply multiply
        // these figures by n.
        liq.valorAduana = 1085.5 * n;
        liq.valorAduanaAjus = 1087.25 * n;
        liq.valorAduanaAjusImp = 1090 * n;
        QList<TItemTribDec> tributos;
        for (int k = 1; k <= tributosPorItem; ++k) {
            TItemTribDec t;
            t.Setconcepto(QStringLiteral("T%1").arg(k));
            t.baseImponible = 1085.5 * n;
            t.tasa = 0.15;
            // Every third row is "G" and the others "P", so a test that needs both kinds must ask
            // for at least three per item.
            t.SettipoObligacion(k % 3 == 0 ? QStringLiteral("G") : QStringLiteral("P"));
            // Depends on k alone, not on base and rate: for item 1 the first row has 10.25,
            // whereas 1085.5 * 0.15 would be 162.825.
            t.importe = 10.25 * k;
            tributos << t;
        }
        liq.SetTributos(tributos);
        it.SetLiquidacion(liq);
        lista << it;
    }
    d.SetItems(lista);

    TItemMedioTransporte m;
    m.Settransportista(QStringLiteral("TRANS-000001"));
    m.SetmatriculaTransporte(QStringLiteral("ABC-123"));
    m.SetnroContenedor(QStringLiteral("MSCU1234567"));
    m.SetmatriculaRemolque(QStringLiteral("REM-9"));
    m.nroEjesTransporte = 3;
    m.SetnroPrecinto(QStringLiteral("PRE-55"));
    m.pesoTransporteKg = 8000.5;
    m.SetmarcaTransporte(QStringLiteral("Volvo"));
    m.SetmotorTransporte(QStringLiteral("MOT-1"));
    m.SetchasisTransporte(QStringLiteral("CHS-1"));
    m.nroEjesRemolque = 2;
    m.pesoRemolqueKg = 4000.25;
    m.SetnombreConductor(QStringLiteral("José Martínez"));
    m.SetdocConductor(QStringLiteral("0801-1980-00001"));
    m.SetpaisConductor(QStringLiteral("HN"));
    m.SetlicenciaConductor(QStringLiteral("LIC-1"));
    // Count and weight repeat cantidadBultos and pesoBruto of the header, as this one transport
    // means carries the whole load; keep them equal.
    m.cantidadBultos = 17;
    m.pesoBultos = 1234.5;
    m.MedioId = 9;
    d.SetMediosTransporte({m});

    TLiqDec liq;
    // Both totals are literals; the two rows below, 100.5 and 201, do not add up to them.
    liq.totalAPagarLiq = 1500.5;
    liq.totalAGarantizarLiq = 250.25;
    liq.SetexternalAppLiqId(QStringLiteral("LIQ-777"));
    for (int k = 1; k <= 2; ++k) {
        TTribDec t;
        t.Setconcepto(QStringLiteral("H%1").arg(k));
        t.SettipoObligacion(k == 1 ? QStringLiteral("P") : QStringLiteral("G"));
        t.importe = 100.5 * k;
        liq.Tributos << t;
    }
    TMensajeDec msg;
    // Number 0 matches no item, as items count from 1; the second message refers to item 1.
    // Appending stores a copy, so msg can be reused for it.
    msg.nroItem = 0;
    msg.Setdescripcion(QStringLiteral("Liquidación calculada"));
    liq.Mensajes << msg;
    msg.nroItem = 1;
    msg.Setdescripcion(QStringLiteral("Ítem con preferencia"));
    liq.Mensajes << msg;
    d.SetLiquidacion(liq);

    QList<TPagoDec> pagos;
    for (int k = 1; k <= 2; ++k) {
        TPagoDec p;
        p.SettipoObligacion(QStringLiteral("P"));
        p.SetmedioDePago(QStringLiteral("EF"));
        p.Setreferencia(QStringLiteral("PAGO-%1").arg(k));
        // The payments are 750.25 and 1500.5; the second alone equals totalAPagarLiq.
        p.importe = 750.25 * k;
        pagos << p;
    }
    d.SetPagoDec(pagos);
    return d;
}

} // namespace qbxsample
