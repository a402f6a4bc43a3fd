/*
 * Adapts the sample declaration database to Qt Test and builds the record a test should expect
 * after a save. Errors that the sample code reports as text become test failures here. The fixture
 * sends its SQL through the document module that its base class set up. comoLeida applies to a
 * declaration what the store does to it, so the result can be compared with what is read back.
 */
#include "pluvexdec_fixture.h"

#include "dm_Referencias.h"
#include "qbx_imagenes_stream.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

namespace qbxtest {

QString copiaBaseDeclaraciones(const QTemporaryDir& carpeta, const QString& nombre) {
    QString error;
    const QString ruta = qbxsample::copiaBaseDeclaraciones(carpeta, nombre, &error);
    // qFail marks the running test as failed and then returns, so the path is handed back in
    // either case.
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return ruta;
}

PluvexDecFixture::PluvexDecFixture(const QString& nombre) : BaseDeclaraciones(nombre) {
    // The base constructor has already run and left its error text, which is only turned into a
    // failure here.
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
}

void PluvexDecFixture::ejecuta(const QString& sql) {
    qbxtest::ejecuta(*dat, sql);
}

QString PluvexDecFixture::consulta(const QString& sql) {
    return qbxtest::consulta(*dat, sql);
}

// Only IdSolicitud is compared as text. For 2024, 7 and the default "0" the filter is ANIOID =
// 2024 AND NROID = 7 AND IDSOLICITUD = '0'.
int PluvexDecFixture::cuenta(const QString& tabla, int AnioId, int NroId, const QString& IdSolicitud) {
    // The table name comes from the test itself.
    return consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ANIOID = %2 AND NROID = %3 AND IDSOLICITUD = '%4'")
                        .arg(tabla)
                        .arg(AnioId)
                        .arg(NroId)
                        .arg(IdSolicitud))
        .toInt();
}

// Takes the declaration by value, so the caller's original stays as it was before the save.
TDatDec comoLeida(TDatDec d, int AnioId, int NroId, const QString& IdSolicitud) {
    d.AnioId = AnioId;
    d.NroId = NroId;
    d.IdSolicitud = IdSolicitud;
    d.NombreUsuario = qbx::platform::GetLoginName();
    d.Operacion.reset();
    d.IdMensaje.clear();
    d.NroCartaPorte.clear();
    d.NroGuia.clear();
    d.DatosExtra.clear();
    d.DatosGuia.clear();
    d.DatosFactura.clear();
    if (d.Caratula) {
        TCaratulaDec& c = *d.Caratula;
        d.NroFactura = c.NroFactura;
        // The pointers refer to fields of the local copy, which lets one loop clear them all.
        for (QString* s :
             {&c.dregimen, &c.daduana, &c.daduanaIngSal, &c.dpaisOrigen, &c.dpaisProcDestino, &c.dcondicionEntrega,
              &c.ddepAlmacenamiento, &c.daduanaTransitoDest, &c.ddepositoTransitoDest, &c.drutaTransito, &c.dFormaPago,
              &c.dPaisDestino, &c.NombreCertif, &c.PaisCertif})
            s->clear();
        c.nombreImpoExpo.clear();
        // The name is looked up by rucEmpresa instead of being written out, so the expectation
        // follows the contents of the catalog.
        c.nombreEmpresa = catalogoDePrueba().BuscaDescExportador(c.rucEmpresa, QStringLiteral("AGAD"));
    }
    d.IdLiquidacion = d.Liquidacion ? d.Liquidacion->externalAppLiqId : QString();
    // linea is 0 for the declaration's own documents and nroItem for those of an item. DocId
    // starts again at 1 in each list: the second document of item 3 gets NroLinea 3 and DocId 2.
    const auto documentos = [&](QList<TDocumento>& docs, int linea) {
        for (qsizetype i = 0; i < docs.size(); ++i) {
            TDocumento& doc = docs[i];
            doc.AnioId = AnioId;
            doc.NroId = NroId;
            doc.IdSolicitud = IdSolicitud;
            doc.NroLinea = linea;
            doc.DocId = int(i + 1);
            doc.Etiquetas = doc.Etiquetas.trimmed();
            QBuffer buffer(&doc.Imagen);
            buffer.open(QIODevice::ReadOnly);
            try {
                doc.CantImagenes = doc.Imagen.isEmpty() ? 0 : qbx::ObtieneCantImagenesDoctoStream(buffer);
            } catch (const std::exception&) {
                // Image bytes that cannot be read as a container count as 0 images, the same as an
                // empty image.
                doc.CantImagenes = 0;
            }
        }
    };
    const auto datos = [&](QList<TInfoComp>& lista, int linea) {
        for (qsizetype i = 0; i < lista.size(); ++i) {
            lista[i].AnioId = AnioId;
            lista[i].NroId = NroId;
            lista[i].IdSolicitud = IdSolicitud;
            lista[i].TitId = linea;
            lista[i].InfId = int(i + 1);
        }
    };
    documentos(d.Documentos, 0);
    datos(d.InfoComp, 0);
    for (TItemDec& it : d.Items) {
        it.AnioId = AnioId;
        it.NroId = NroId;
        it.IdSolicitud = IdSolicitud;
        it.Marca.clear();
        // nroItem is used as the record gives it. Items are not renumbered by position, unlike
        // documents and data.
        documentos(it.Documentos, it.nroItem);
        datos(it.InfoComp, it.nroItem);
        for (TVentaja& v : it.Ventajas) {
            v.AnioId = AnioId;
            v.NroId = NroId;
            v.IdSolicitud = IdSolicitud;
        }
    }
    if (d.Bultos) {
        for (TLineaBultoDec& l : d.Bultos->Lineas) {
            l.AnioId = AnioId;
            l.NroId = NroId;
            l.IdSolicitud = IdSolicitud;
        }
    }
    for (qsizetype i = 0; i < d.MediosTransporte.size(); ++i) {
        TItemMedioTransporte& m = d.MediosTransporte[i];
        m.AnioId = AnioId;
        m.NroId = NroId;
        m.IdSolicitud = IdSolicitud;
        m.MedioId = int(i + 1);
    }
    for (qsizetype i = 0; i < d.PagoDec.size(); ++i) {
        TPagoDec& p = d.PagoDec[i];
        p.AnioId = AnioId;
        p.NroId = NroId;
        p.IdSolicitud = IdSolicitud;
        p.NroLinea = int(i + 1);
    }
    if (d.Liquidacion)
        for (TMensajeDec& m : d.Liquidacion->Mensajes)
            m.descripcion = m.descripcion.left(250);
    return d;
}

} // namespace qbxtest
