/*
 * Builds in memory a declaration made of a cover and `items` items, with fixed values varied by
 * the item number, so equal calls give equal documents. Each item is created inside the
 * declaration and filled in place through references, then receives its own liquidation. With zero
 * or a negative count the declaration keeps its cover and has no items.
 */
#include "sample_documents.h"

TDatDec sampleDeclaration(int items) {
    TDatDec d;
    d.AnioId = 2024;
    d.NroId = 1;
    d.IdSolicitud = QStringLiteral("0");
    d.FechaAlta = 45300.5;
    d.NombreUsuario = QStringLiteral("Operador Aduanero");
    TCaratulaDec c;
    c.Setregimen(QStringLiteral("4000"));
    c.Setaduana(QStringLiteral("0201"));
    c.SetrucImpoExpo(QStringLiteral("08019999123456"));
    c.nombreImpoExpo = QStringLiteral("Importadora del Norte, S. de R.L.");
    c.pesoBruto = 15234.75;
    c.cotDivItems = 24.6789;
    d.SetCaratula(c);
    for (int i = 1; i <= items; ++i) {
        TItemDec& it = d.AgregaItem();
        it.AnioId = 2024;
        it.NroId = 1;
        it.nroItem = i;
        it.SetposArancelaria(QStringLiteral("8471.30.00.00"));
        it.Setdescripcion(QStringLiteral("Computadora portátil de 14 pulgadas, modelo %1, con cargador").arg(i));
        it.SetpaisOrigen(QStringLiteral("CN"));
        it.SetuniComercial(QStringLiteral("UND"));
        // The item number shifts the weights, so items differ: item 1 has 13.5 net and 14.75
        // gross, and the gap stays at 1.25.
        it.pesoNeto = TDouble{12.5 + i};
        it.pesoBruto = TDouble{13.75 + i};
        it.cantComercial = TDouble{10};
        it.importeFOB = TDouble{4500.35 + i};
        it.importeFlete = TDouble{120.5};
        it.importeSeguro = TDouble{45.02};
        for (int k = 0; k < 2; ++k) {
            TDocumento& doc = it.AgregaDocumento();
            // The first pass gives "FAC" and the second "CO"; item 3 gets the references REF-3-0
            // and REF-3-1.
            doc.SetcodDocumento(k ? QStringLiteral("CO") : QStringLiteral("FAC"));
            doc.Setreferencia(QStringLiteral("REF-%1-%2").arg(i).arg(k));
            doc.Setpresencia(QStringLiteral("S"));
        }
        TInfoComp& ic = it.AgregaInfoComp();
        ic.SetcodDatoComp(QStringLiteral("MARCA"));
        ic.Setvalor(QStringLiteral("Marca Genérica"));
        it.AgregaVentaja().SetcodVentaja(QStringLiteral("CAFTA"));
        TLiqItemDec liq;
        // Equals 4500.35 + 120.5 + 45.02, the item's amounts before the item number is added to
        // the FOB.
        liq.valorAduana = 4665.87;
        for (const char* code : {"DAI", "ISV", "SEL"}) {
            TItemTribDec t;
            t.Setconcepto(QString::fromLatin1(code));
            t.baseImponible = 4665.87;
            t.tasa = 15;
            t.SettipoObligacion(QStringLiteral("P"));
            // 15 % of 4665.87 is 699.8805, written here with two decimals.
            t.importe = 699.88;
            liq.Tributos.append(t);
        }
        it.SetLiquidacion(liq);
    }
    return d;
}
