// Reading the document files: a "DAT-DEC" declaration of 1,000 items, a manifest XML of 5,000
// titles and the same manifest as ".datman", each also at four times the size. The per-element
// time should stay flat between the two sizes: rows are joined to their owners through an index,
// not by scanning every row for every owner. Prints MB/s and the ratio of the times.

#include "qbx_datman_json.h"
#include "qbx_importaxml.h"
#include "qbx_mensajes.h"
#include "qbx_xml_manifiesto.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The minimum over the rounds, in seconds, as the round least disturbed by other load. With no
// rounds it would return the starting 1e9.
double mejorSegundos(int rondas, const std::function<void()>& f) {
    double mejor = 1e9;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, double(t.nsecsElapsed()) / 1e9);
    }
    return mejor;
}

// Items are numbered from 1, and each one gets a document, a complementary datum and an advantage.
// Those rows gather in porItem and are appended after the last item, so nroItem is the only thing
// that ties them to their owner.
QByteArray datDec(int items) {
    QByteArray x = "<?xml version='1.0' encoding='ISO-8859-1'?><DAT-DEC><CARATULA><regimen>4000</regimen>"
                   "<aduana>0101</aduana><totalFactura>1000.00</totalFactura></CARATULA>";
    QByteArray porItem;
    for (int i = 1; i <= items; ++i) {
        const QByteArray n = QByteArray::number(i);
        x += "<ITEMS><nroItem>" + n +
             "</nroItem><tipoItem>N</tipoItem><PosArancelaria>8703.23.90.00.00</PosArancelaria>"
             "<Descripcion><![CDATA[VEHICULO DE TURISMO]]></Descripcion><PesoNeto>100.00</PesoNeto>"
             "<PesoBruto>120.00</PesoBruto><CantComercial>1.00</CantComercial><ImporteFob>5000.00</ImporteFob>"
             "<paisOrigen>US</paisOrigen><uniComercial>U</uniComercial></ITEMS>";
        // The per-item rows stand after all items, as a file edited by hand may have them.
        porItem += "<DOCITEMS><nroItem>" + n +
                   "</nroItem><codDocumento>001</codDocumento><referencia>F-1</referencia><presencia>S</presencia>"
                   "</DOCITEMS><INFOITEMS><nroItem>" +
                   n + "</nroItem><codDatoComp>DC</codDatoComp><valor>V</valor></INFOITEMS><VENTITEMS><nroItem>" + n +
                   "</nroItem><codVentaja>000</codVentaja></VENTITEMS>";
    }
    return x + porItem + "</DAT-DEC>";
}

// Each title brings two lines and one container, so 5,000 titles make 15,000 further rows. They
// follow all the titles and point back through fila, which must hold the same number in both
// places.
QByteArray manifiestoXml(int titulos) {
    QByteArray x = "<?xml version='1.0' encoding='ISO-8859-1'?><NewDataSet><General><tipoManifiesto>MAR01"
                   "</tipoManifiesto><aduana>0101</aduana></General>";
    QByteArray filas;
    // Numbered from 0 here, unlike the items of the declaration.
    for (int i = 0; i < titulos; ++i) {
        const QByteArray n = QByteArray::number(i);
        x += "<Detalle><fila>" + n + "</fila><nroTitulo>T" + n +
             "</nroTitulo><fechaEmbarque>05/03/2024 10:00:00</fechaEmbarque><nomExpedidor><![CDATA[EXPEDIDOR]]>"
             "</nomExpedidor><valorFob>100.00</valorFob></Detalle>";
        for (int l = 1; l <= 2; ++l)
            filas += "<Lineas><fila>" + n + "</fila><nroLinea>" + QByteArray::number(l) +
                     "</nroLinea><cantidad>5</cantidad><descripcion><![CDATA[MERCADERIA]]></descripcion>"
                     "<pesoBruto>10.5</pesoBruto></Lineas>";
        filas += "<Contenedor><fila>" + n + "</fila><nroContenedor>MSCU1234567</nroContenedor></Contenedor>";
    }
    return x + filas + "</NewDataSet>";
}

// The same titles as JSON, but with lines and containers nested inside their title, so this format
// has no owner to look up by number.
QByteArray manifiestoDatman(int titulos) {
    QByteArray x =
        R"({"usuario_id":"1","manifiesto":{"caratula":{"tipoManifiesto":"MAR01","aduana":"0101"},"titulos":[)";
    for (int i = 0; i < titulos; ++i) {
        // The comma goes before each title but the first, which leaves none trailing before the
        // closing bracket.
        if (i)
            x += ',';
        // The first raw string ends right after the T and the next one opens with the closing
        // quote, so title 0 reads "T0". The backslashes before the slashes in the date stay in the
        // text, where JSON takes them as an escaped slash.
        x += R"({"nroTitulo":"T)" + QByteArray::number(i) +
             R"(","fechaEmbarque":"05\/03\/2024 10:00:00","nomExpedidor":"EXPEDIDOR","valorFOB":"100.00","lineas":[)"
             R"({"nroLinea":"1","cantidad":"5","descripcion":"MERCADERIA","pesoBruto":"10.5"},)"
             R"({"nroLinea":"2","cantidad":"5","descripcion":"MERCADERIA","pesoBruto":"10.5"}],)"
             R"("contenedores":[{"nroContenedor":"MSCU1234567"}]})";
    }
    // Closes the list of titles, the manifest and the outer object, in that order.
    return x + "]}}";
}

// Measures one reader at n1 and at four times n1 elements. genera builds the input for a given
// count, and lee reads it and returns a record count, which serves only to keep the result in use.
void mide(const char* que, int n1, const std::function<QByteArray(int)>& genera,
          const std::function<qsizetype(const QByteArray&)>& lee) {
    double porElemento[2] = {};
    for (int k = 0; k < 2; ++k) {
        // A start of 1,000 gives 1,000 and then 4,000 elements; the size in slot 0 is the base of
        // the final ratio.
        const int n = k == 0 ? n1 : 4 * n1;
        // Built once per size and outside the timing, so all five rounds read the same bytes.
        const QByteArray bytes = genera(n);
        volatile qsizetype sumidero = 0;
        const double s = mejorSegundos(5, [&] { sumidero = sumidero + lee(bytes); });
        porElemento[k] = s / n;
        std::printf("%-22s %6d elements  %6.2f MB  %8.1f ms  %7.1f MB/s\n", que, n, bytes.size() / 1e6, s * 1e3,
                    bytes.size() / 1e6 / s);
    }
    // A reader whose time grows in line with the input prints about 1. One that scanned all rows
    // for each owner would take 16 times as long for 4 times the elements, and so print about 4.
    std::printf("%-22s time per element at 4x / at 1x: %.2f\n", que, porElemento[1] / porElemento[0]);
}

} // namespace

int main() {
    // Stands before the first read and lasts through all three, because its list of shown messages
    // is looked at once at the end.
    qbx::MessageScript silencio;
    mide("DAT-DEC items", 1000, datDec,
         [](const QByteArray& b) { return qbx::ImportaDecXML(b, nullptr)->Items.size(); });
    mide("manifest XML titles", 5000, manifiestoXml,
         [](const QByteArray& b) { return qbx::LeeManifiestoXML(b)->Titulos.size(); });
    mide(".datman titles", 5000, manifiestoDatman,
         [](const QByteArray& b) { return qbx::LeeDATMAN(b)->Titulos.size(); });
    if (!silencio.shown().isEmpty())
        std::printf("a reader reported: %s\n", qPrintable(silencio.shown().first().texto));
    return 0;
}
