/*
 * Builds in memory a manifest whose size follows the three counts, with values derived from the
 * loop numbers, so equal calls give equal documents. Each title is assembled in a local object
 * with its lines, containers, datum and document, and is then appended to the manifest. A count of
 * zero or less leaves its list empty.
 */
#include "sample_manifests.h"

TDatMan sampleManifest(int titulos, int lineasPorTitulo, int contenedoresPorTitulo) {
    TDatMan m;
    m.FechaAlta = 45300.5;
    m.Setidentificador(QStringLiteral("MAN-BENCH"));
    m.SettipoManifiesto(QStringLiteral("1"));
    m.idDeclarante = 3456;
    m.Setaduana(QStringLiteral("0101"));
    m.SetrefExterna(QStringLiteral("REF-1"));
    m.Settransportista(QStringLiteral("Naviera del Caribe, S.A."));
    m.fechaArvSalTrn = 45290;
    m.SetpaisTrn(QStringLiteral("PA"));
    m.SetnomMedioTrn(QStringLiteral("MSC Bench"));
    m.SetpaisPartidaTrn(QStringLiteral("US"));
    m.SetpaisDestinoTrn(QStringLiteral("HN"));
    m.Setcomentario(QStringLiteral("Manifiesto de carga consolidada"));
    TInfoComp dato;
    dato.SetcodDatoComp(QStringLiteral("OBS"));
    dato.Setvalor(QStringLiteral("Carga general"));
    // The same datum serves the manifest and, further down, each title.
    m.InfoComp = {dato};
    for (int t = 1; t <= titulos; ++t) {
        TTitulo tit;
        tit.Setprefijo(QStringLiteral("MSCU"));
        // Zero-padded to eight digits: title 1 is BL00000001.
        tit.SetnroTitulo(QStringLiteral("BL%1").arg(t, 8, 10, QLatin1Char('0')));
        tit.fechaEmbarque = 45280;
        tit.SetnomExpedidor(QStringLiteral("Exportadora número %1, Inc.").arg(t));
        tit.SetnomConsignatario(QStringLiteral("Importadora Hondureña %1").arg(t));
        tit.SetaNotificar(QStringLiteral("Agente aduanero"));
        tit.SetvalorFOB(TDouble{1500.25 + t});
        tit.SetimporteFlete(TDouble{120});
        for (int l = 1; l <= lineasPorTitulo; ++l) {
            TLinea linea;
            linea.Setmarcas(QStringLiteral("S/M"));
            linea.SetclaseBulto(QStringLiteral("PK"));
            linea.cantidad = 10 * l;
            linea.Setdescripcion(QStringLiteral("Repuestos automotrices, caja %1 del título %2").arg(l).arg(t));
            linea.SetpesoBruto(TDouble{250.456 * l});
            linea.SetunidadPeso(QStringLiteral("KG"));
            linea.Setvolumen(TDouble{1.25 * l});
            tit.Lineas.append(linea);
        }
        for (int c = 1; c <= contenedoresPorTitulo; ++c) {
            TContenedor cont;
            // Title 1, container 2 gives 12, padded to MSCU0000012. The numbers stay distinct
            // between titles while a title has at most ten containers, since container 11 of title
            // 1 would give 21, as container 1 of title 2 does.
            cont.SetnroContenedor(QStringLiteral("MSCU%1").arg(t * 10 + c, 7, 10, QLatin1Char('0')));
            cont.Setdimensiones(QStringLiteral("40HC"));
            cont.SettipoCarga(QStringLiteral("FCL"));
            cont.SetnroPrecinto(QStringLiteral("PR%1").arg(t));
            tit.Contenedores.append(cont);
        }
        tit.InfoComp = {dato};
        TDocumento doc;
        doc.SetcodDocumento(QStringLiteral("705"));
        // Refers to the title's own number, so it must run after SetnroTitulo.
        doc.Setreferencia(tit.nroTitulo);
        doc.Setpresencia(QStringLiteral("S"));
        tit.Documentos = {doc};
        // Appended last because the list takes the title as it is at this moment; later changes to
        // `tit` would not reach the manifest.
        m.Titulos.append(tit);
    }
    return m;
}
