/*
 * Prepares manifest databases, a manifest with its children filled in, and the form that manifest
 * should have once saved and read back. The first request for a database builds a template with
 * the manifest tables, and every request then copies that file. The fixture opens its copy through
 * the document module and sets the manifest store on top of it. datManCompleto deliberately
 * includes values that a save drops or renumbers, and comoLeido makes the same changes to a copy
 * for the comparison.
 */
#include "pluvexman_fixture.h"

#include "pluvexdec_fixture.h"

#include "qbx_datetime.h"
#include "qbx_imagenes_stream.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtTest/QTest>

namespace qbxtest {

namespace {

QString creaPlantilla(const QTemporaryDir& carpeta) {
    const QString ruta = creaBase(carpeta, QStringLiteral("manifiestos.fdb"));
    EntornoPrueba entorno;
    // The settings must name the new file before the module opens it.
    entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    TdmPluvexDat dat(entorno);
    dat.AbrirBaseDatos();
    // qFatal ends the whole run instead of failing one test, since every later copy would come
    // from this template.
    if (!dat.LastError().isEmpty())
        qFatal("cannot open %s: %s", qPrintable(ruta), qPrintable(dat.LastError()));
    // Each statement is committed before the next, so an index sees the table it is made on.
    for (const QString& sql : TdmPluvexMan::SentenciasTablas())
        ejecuta(dat, sql);
    // The template is copied as an ordinary file afterwards, so the database is closed first to
    // have its contents complete on disk.
    dat.CerrarBaseDatos();
    return ruta;
}

// Each page has its own content, so swapped or repeated pages can be told apart: page 1 is
// "pagina-1" followed by thirty letters b, 38 bytes in all.
QByteArray contenedorImagenes(int cantidad) {
    QList<QByteArray> imagenes;
    for (int i = 0; i < cantidad; ++i)
        imagenes << QByteArray("pagina-") + QByteArray::number(i) + QByteArray(30, char('a' + i));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    qbx::EscribeImagenesDoctoStream(buffer, imagenes);
    return buffer.data();
}

// The image decides the other fields: without one, Formato is empty and Registrada is 0; with one
// they are PDF and 1. DocId 41 is a deliberate mismatch, because the read-back id comes from the
// position in the list.
TDocumento documento(const QString& codigo, const QString& referencia, const QByteArray& imagen = {}) {
    TDocumento d;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.SetreferenciaNueva(referencia + QStringLiteral("-N")); // not kept
    d.Setpresencia(QStringLiteral("S"));
    d.Formato = imagen.isEmpty() ? QString() : QStringLiteral("PDF");
    d.Registrada = imagen.isEmpty() ? 0 : 1;
    d.Etiquetas = QStringLiteral("no se guarda");
    d.Imagen = imagen;
    d.DocId = 41;
    return d;
}

TInfoComp dato(const QString& codigo, const QString& valor) {
    TInfoComp i;
    i.SetcodDatoComp(codigo);
    i.Setvalor(valor);
    // This id is not expected back: comoLeido keeps only the code and the value.
    i.InfId = 9;
    return i;
}

TDateTime dia(int anio, int mes, int d) {
    return qbx::fromQDate(QDate(anio, mes, d));
}

// n counts from 1 and goes into most values, so titles that get mixed up do not compare equal.
// TitId starts at 90 + n to show that the store numbers titles itself: the first goes in as 91 and
// is expected as 1.
TTitulo titulo(int n, int lineas, int contenedores) {
    TTitulo t;
    t.TitId = 90 + n;
    t.Estatus = 5;                                       // not kept
    t.itemsDeclaracion = QStringLiteral("no se guarda"); // not kept
    t.Setprefijo(QStringLiteral("PRE%1").arg(n));
    t.SetnroTitulo(QStringLiteral("BL-%1").arg(1000 + n));
    // Title 1 gets 11 February. n can go up to 19, which gives the 29th; a higher n would not be a
    // valid date in that month.
    t.fechaEmbarque = dia(2024, 2, 10 + n);
    t.SetindTrasbordo(QStringLiteral("N"));
    t.SetindConsolidado(QStringLiteral("S"));
    t.SetindTransito(QStringLiteral("N"));
    t.SetnomExpedidor(QStringLiteral("Expedidor Ñandú %1").arg(n));
    t.SetnomConsignatario(QStringLiteral("Consignatario %1").arg(n));
    t.SetaNotificar(QStringLiteral("Notificar %1").arg(n));
    // The amounts use fractions such as .5, .25 and .75, which a double holds exactly, so they can
    // be compared without a tolerance. For n = 2 this one is 301.
    t.SetimporteFlete(TDouble{150.5 * n});
    t.SetvalorFOB(TDouble{12000.25 + n});
    // This is an amount of zero that is present, not a missing one, and comoLeido leaves it alone,
    // so the difference has to survive the save.
    t.SetimporteOGastos(TDouble{0});
    t.SetindFraccionado(QStringLiteral("N"));
    t.indUltimaFraccion = QStringLiteral("S");
    t.SetmanFracionado(QStringLiteral("MF-%1").arg(n));
    t.SetrucExportador(QStringLiteral("08019999%1").arg(n));
    t.SetindTitMasterCou(QStringLiteral("M"));
    t.SetCategoriaEnvioCou(QStringLiteral("C1"));
    t.SetMontoSeguroCou(TDouble{33.75});
    t.Setcomentario(QStringLiteral("Comentario del título %1").arg(n));
    t.SetdeclaracionExpo(QStringLiteral("DEX-%1").arg(n));
    t.RTN = QStringLiteral("0801199900123");
    QList<TLinea> ls;
    for (int i = 1; i <= lineas; ++i) {
        TLinea l;
        // Line numbers start at 71 here and are expected back as 1, 2 and so on.
        l.nroLinea = 70 + i;
        l.Setmarcas(QStringLiteral("S/M %1").arg(i));
        l.SetclaseBulto(QStringLiteral("PK"));
        l.cantidad = 10 * i;
        l.cantidadParcial = i;
        l.Setdescripcion(QStringLiteral("Mercancía %1 del título %2").arg(i).arg(n));
        l.SetestadoMercancia(QStringLiteral("N"));
        l.SetmanipuleoEsp(QStringLiteral("NO"));
        l.SetpesoBruto(TDouble{100.25 * i});
        l.SetunidadPeso(QStringLiteral("KG"));
        l.Setvolumen(TDouble{1.5 * i});
        l.Setcomentario(QStringLiteral("Línea %1").arg(i));
        ls << l;
    }
    t.SetLineas(ls);
    QList<TContenedor> cs;
    for (int i = 1; i <= contenedores; ++i) {
        TContenedor c;
        // Container ids start at 51 for the same reason and also come back as positions.
        c.ContId = 50 + i;
        c.SetnroContenedor(QStringLiteral("CSQU305438%1").arg(i));
        c.SetindicadorVacio(QStringLiteral("N"));
        c.Setdimensiones(QStringLiteral("40HC"));
        c.SettipoCarga(QStringLiteral("FCL"));
        c.SetnroPrecinto(QStringLiteral("PR-%1-%2").arg(n).arg(i));
        cs << c;
    }
    t.SetContenedores(cs);
    t.SetInfoComp({dato(QStringLiteral("T%1").arg(n), QStringLiteral("Dato del título"))});
    // One document has a two-page image and the other has none, so both ways of counting images
    // are covered.
    t.Documentos = {documento(QStringLiteral("705"), QStringLiteral("BL-%1").arg(n), contenedorImagenes(2)),
                    documento(QStringLiteral("380"), QStringLiteral("FAC-%1").arg(n))};
    return t;
}

} // namespace

QString copiaBaseManifiestos(const QTemporaryDir& carpeta, const QString& nombre) {
    static QTemporaryDir plantillas;
    // Both statics are set up once, on the first call. plantillas has to come first because its
    // folder holds the template, and that folder lasts until the process ends.
    static const QString plantilla = creaPlantilla(plantillas);
    const QString ruta = carpeta.filePath(nombre);
    if (!QFile::copy(plantilla, ruta))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy the database to %1").arg(ruta)), __FILE__, __LINE__);
    // The copy takes over the template's permissions, so the owner's read and write access is set
    // explicitly for tests that change the data.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}

PluvexManFixture::PluvexManFixture(const QString& nombre) {
    // Called for its effect only: the global module has to exist before the modules below are
    // made.
    globalesDePrueba();
    ruta = copiaBaseManifiestos(m_carpeta, nombre);
    // ruta must already hold the copied file's path, and the environment must carry it before
    // AbrirBaseDatos runs.
    entorno.modifica([&](TPluvexDatAjustes& a) { a = ajustesLocales(ruta); });
    dat = std::make_unique<TdmPluvexDat>(entorno);
    dat->AbrirBaseDatos();
    if (!dat->LastError().isEmpty())
        QTest::qFail(qPrintable(dat->LastError()), __FILE__, __LINE__);
    // The store works on *dat, so it is created last, once the database has been opened.
    man = std::make_unique<TdmPluvexMan>(*dat, catalogoDePrueba());
}

PluvexManFixture::~PluvexManFixture() {
    // The store is built on *dat, so it goes first, before the database under it is closed.
    man.reset();
    if (dat)
        dat->CerrarBaseDatos();
}

void PluvexManFixture::ejecuta(const QString& sql) {
    qbxtest::ejecuta(*dat, sql);
}

QString PluvexManFixture::consulta(const QString& sql) {
    return qbxtest::consulta(*dat, sql);
}

int PluvexManFixture::cuenta(const QString& tabla, int AnioId, int NroId, const QString& IdSolicitud) {
    // The table name and the values come from the test itself.
    QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = %2 AND NROID = %3").arg(tabla).arg(AnioId).arg(NroId);
    // An empty IdSolicitud drops the condition, and the count then covers every request with that
    // year and number.
    if (!IdSolicitud.isEmpty())
        sql += QStringLiteral(" AND IDSOLICITUD = '%1'").arg(IdSolicitud);
    return consulta(sql).toInt();
}

// The three counts set how many children are made; a count of 0 leaves that list empty.
TDatMan datManCompleto(int titulos, int lineasPorTitulo, int contenedoresPorTitulo) {
    TDatMan m;
    m.Estatus = 4;                        // not written by a save
    m.SetIdMensaje(QStringLiteral("M1")); // not kept
    // The time of day is part of the test: comoLeido does not touch FechaAlta, so 9:26:53 has to
    // come back to the second.
    m.FechaAlta = qbx::fromQDateTime(QDateTime(QDate(2024, 3, 14), QTime(9, 26, 53)));
    m.RTN = QStringLiteral("08011999001234");
    m.Setidentificador(QStringLiteral("MAN-0001"));
    m.SettipoManifiesto(QStringLiteral("1"));
    m.idDeclarante = 3456;
    m.Setaduana(QStringLiteral("0101"));
    m.SetrefExterna(QStringLiteral("REF-77"));
    m.Settransportista(QStringLiteral("TRANSPORTES DEL NORTE"));
    m.fechaArvSalTrn = dia(2024, 3, 1);
    m.SetpaisTrn(QStringLiteral("HN"));
    m.SetmatriculaTrn(QStringLiteral("ABC-123"));
    m.SetnroVueloTrn(QStringLiteral("V-9"));
    m.SetnomMedioTrn(QStringLiteral("Buque Ñ"));
    m.SetpaisPartidaTrn(QStringLiteral("US"));
    m.SetpaisProcedenciaTrn(QStringLiteral("US"));
    m.SetpaisDestinoTrn(QStringLiteral("HN"));
    m.SetagenteNavegacion(QStringLiteral("Agente naviero"));
    m.SetlugarExpedicion(QStringLiteral("Miami"));
    m.fechaExpedicion = dia(2024, 2, 28);
    m.SetindDesconsolidacion(QStringLiteral("N"));
    m.SetindDesgloseCourier(QStringLiteral("S"));
    m.SetmanConsolidado(QStringLiteral("MC-1"));
    m.SettituloConsolidado(QStringLiteral("TC-1"));
    m.fechaDesconsolidacion = dia(2024, 3, 5);
    m.SettipoUnidadTrn(QStringLiteral("01"));
    m.SetmodeloTrn(QStringLiteral("2020"));
    m.SetmarcaTrn(QStringLiteral("VOLVO"));
    m.SetmatriculaRem(QStringLiteral("REM-1"));
    m.Setcomentario(QStringLiteral("Comentario del manifiesto"));
    QList<TTitulo> ts;
    for (int n = 1; n <= titulos; ++n)
        ts << titulo(n, lineasPorTitulo, contenedoresPorTitulo);
    m.SetTitulos(ts);
    // The second entry has a code but no value, and it is still expected back as an entry of its
    // own.
    m.SetInfoComp({dato(QStringLiteral("OBS"), QStringLiteral("Observación")), dato(QStringLiteral("X"), QString())});
    // Three pages here against two in the titles' documents, so an image stored under the wrong
    // owner shows up in the count.
    m.Documentos = {documento(QStringLiteral("001"), QStringLiteral("CARTA"), contenedorImagenes(3)),
                    documento(QStringLiteral("002"), QStringLiteral("LISTA"))};
    return m;
}

// Works on its own copy of the manifest. Fields it does not mention, such as dates, names and
// amounts, must come back exactly as they were given.
TDatMan comoLeido(TDatMan m, int AnioId, int NroId, const QString& IdSolicitud) {
    // titulo is 0 for the manifest's own documents and the title's new id for the others. The
    // second document of title 2 is expected with NroLinea 2 and DocId 2.
    const auto documentos = [&](QList<TDocumento>& ds, int titulo) {
        for (qsizetype i = 0; i < ds.size(); ++i) {
            TDocumento& d = ds[i];
            d.AnioId = AnioId;
            d.NroId = NroId;
            d.NroLinea = titulo;
            d.DocId = int(i + 1);
            d.IdSolicitud = IdSolicitud;
            d.referenciaNueva.clear();
            d.Etiquetas.clear();
            QBuffer b(&d.Imagen);
            b.open(QIODevice::ReadOnly);
            // An empty image counts as 0 without being read; otherwise the count comes from the
            // container itself, 3 for the manifest's first document.
            d.CantImagenes = d.Imagen.isEmpty() ? 0 : qbx::ObtieneCantImagenesDoctoStream(b);
        }
    };
    const auto datos = [](QList<TInfoComp>& is) {
        for (TInfoComp& i : is) {
            // Starting from a fresh record puts every field except code and value at its default.
            // The keys are included, so these entries, unlike lines and containers, are not
            // expected to carry AnioId or NroId.
            TInfoComp leido;
            leido.codDatoComp = i.codDatoComp;
            leido.valor = i.valor;
            i = leido;
        }
    };
    m.AnioId = AnioId;
    m.NroId = NroId;
    m.IdSolicitud = IdSolicitud;
    m.Estatus = 0;
    m.IdMensaje.clear();
    documentos(m.Documentos, 0);
    datos(m.InfoComp);
    for (qsizetype t = 0; t < m.Titulos.size(); ++t) {
        TTitulo& tit = m.Titulos[t];
        // The new id comes from the position, not from the TitId passed in, and the lines,
        // containers and documents of the title all use it.
        const int titId = int(t + 1);
        tit.AnioId = AnioId;
        tit.NroId = NroId;
        tit.TitId = titId;
        tit.Estatus = 0;
        tit.itemsDeclaracion.clear();
        for (qsizetype i = 0; i < tit.Lineas.size(); ++i) {
            TLinea& l = tit.Lineas[i];
            l.AnioId = AnioId;
            l.NroId = NroId;
            l.TitId = titId;
            // Numbering starts again at 1 in each title, so lines of two titles differ only by
            // TitId.
            l.nroLinea = int(i + 1);
        }
        for (qsizetype i = 0; i < tit.Contenedores.size(); ++i) {
            TContenedor& c = tit.Contenedores[i];
            c.AnioId = AnioId;
            c.NroId = NroId;
            c.TitId = titId;
            c.ContId = int(i + 1);
        }
        datos(tit.InfoComp);
        documentos(tit.Documentos, titId);
    }
    return m;
}

} // namespace qbxtest
