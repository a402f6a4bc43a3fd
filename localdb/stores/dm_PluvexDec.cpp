/*
 * Supplies the column names and the bound values of a declaration's header row, along with the
 * store's construction. One function gives the fixed list of columns; the other fills a query's
 * parameters of the same names from a declaration record. The two work as a pair: the statement
 * has to carry a parameter for each listed column before the values are bound. Nothing here runs
 * the query or opens a transaction, so both stay with the caller.
 */
#include "dm_PluvexDec_p.h"

#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_systemhelpers.h"

// The three bases are separate subobjects, so each is handed the two modules itself. They are held
// by reference and not owned: Dat and Refs must outlive the store.
TdmPluvexDec::TdmPluvexDec(TdmPluvexDat& Dat, TdmReferencias& Refs)
    : TdmPluvexDecVal(Dat, Refs), TdmPluvexDecValida(Dat, Refs), TdmPluvexDecPoliza(Dat, Refs) {}

TdmPluvexDec::~TdmPluvexDec() = default;

namespace qbx::localdb::dec::columnas {

// Its names and the binds in asignaCabecera match one for one, so a column added, renamed or
// dropped here needs the same change there. The version's key (ANIOID, NROID, IDSOLICITUD) is not
// in the list; a statement that needs it must name and bind it separately.
const QStringList& columnasCabecera() {
    // Built once, on the first call, and shared afterwards; C++ makes that initialization
    // thread-safe, and the returned reference stays valid between calls.
    static const QStringList columnas{
        QStringLiteral("REGIMEN"),           QStringLiteral("ADUANA"),
        QStringLiteral("IDDECLARANTE"),      QStringLiteral("RUCIMPOEXPO"),
        QStringLiteral("RUCEMPRESA"),        QStringLiteral("DOCDESTPROV"),
        QStringLiteral("NOMDESTPROV"),       QStringLiteral("DOMDESTPROV"),
        QStringLiteral("REFEXTERNA"),        QStringLiteral("ADUANAINGSAL"),
        QStringLiteral("PAISORIGEN"),        QStringLiteral("PAISPROCDESTINO"),
        QStringLiteral("PESOBRUTO"),         QStringLiteral("CANTIDADBULTOS"),
        QStringLiteral("CLASEBULTOS"),       QStringLiteral("CANITEMS"),
        QStringLiteral("COMENTARIO"),        QStringLiteral("ENTFINANCIERAMED"),
        QStringLiteral("CONDICIONENTREGA"),  QStringLiteral("DIVISAFACTURA"),
        QStringLiteral("TOTALFACTURA"),      QStringLiteral("COTDIVFACTURA"),
        QStringLiteral("DIVISAFLETE"),       QStringLiteral("TOTALFLETE"),
        QStringLiteral("DIVISASEGURO"),      QStringLiteral("TOTALSEGURO"),
        QStringLiteral("IMPORTEOGASTOS"),    QStringLiteral("TOTALALMACENAJE"),
        QStringLiteral("FORMAPAGOFAC"),      QStringLiteral("PORCINTERESFAC"),
        QStringLiteral("MOTIVOSUSP"),        QStringLiteral("PLAZO"),
        QStringLiteral("DEPALMACENAMIENTO"), QStringLiteral("MANIFIESTO"),
        QStringLiteral("TITULOTRANSPORTE"),  QStringLiteral("CANCELAGLOBAL"),
        QStringLiteral("MANENTREGARAPIDA"),  QStringLiteral("ADUANATRANSDESTINO"),
        QStringLiteral("RUTATRANSITO"),      QStringLiteral("DEPADUANATRANSITO"),
        QStringLiteral("NOMUSRWIN"),         QStringLiteral("NROREGISTRO"),
        QStringLiteral("CODEXPORTADOR"),     QStringLiteral("NROLICENCIA"),
        QStringLiteral("TIPOEXP"),           QStringLiteral("MODPAGO"),
        QStringLiteral("FORMAPAGO"),         QStringLiteral("PAISDESTINO"),
        QStringLiteral("FEMBARQUE"),         QStringLiteral("REDESTINO"),
        QStringLiteral("MEDIOTRANS"),        QStringLiteral("NOMDECLARA"),
        QStringLiteral("IDREGISTRADA"),      QStringLiteral("DIVISAITEMS"),
        QStringLiteral("CAMBIODIVTEMS"),     QStringLiteral("NROPROYECTO"),
        QStringLiteral("MODALIDAD"),         QStringLiteral("CORREOIMPOEXPO"),
        QStringLiteral("DECTRANSITO"),       QStringLiteral("DATOSADICIONALES"),
    };
    return columnas;
}

// Binds by name, so the order of the lines is free, but q must already hold a statement with these
// parameters.
void asignaCabecera(TQBXQuery& q, const TDatDec& DatDec) {
    // A record without its cover still binds every column, with the values of a default
    // TCaratulaDec, so no parameter keeps a value from an earlier use of q.
    const TCaratulaDec c = DatDec.Caratula.value_or(TCaratulaDec{});
    const auto s = [&q](const char* p, const QString& v) { q.ParamByName(QLatin1String(p)).setAsString(texto(v)); };
    const auto i = [&q](const char* p, qint64 v) { q.ParamByName(QLatin1String(p)).setAsInteger(v); };
    const auto d = [&q](const char* p, double v) { q.ParamByName(QLatin1String(p)).setAsFloat(v); };
    s("REGIMEN", c.regimen);
    s("ADUANA", c.aduana);
    i("IDDECLARANTE", c.idDeclarante);
    s("RUCIMPOEXPO", c.rucImpoExpo);
    s("RUCEMPRESA", c.rucEmpresa);
    s("DOCDESTPROV", c.docDestProv);
    s("NOMDESTPROV", c.nomDestProv);
    s("DOMDESTPROV", c.domDestProv);
    // Column and field names differ here, as in several lines below; the string must follow the
    // column, not the field.
    s("REFEXTERNA", c.nroPreimpreso);
    s("ADUANAINGSAL", c.aduanaIngSal);
    s("PAISORIGEN", c.paisOrigen);
    s("PAISPROCDESTINO", c.paisProcDestino);
    d("PESOBRUTO", c.pesoBruto);
    d("CANTIDADBULTOS", c.cantidadBultos);
    s("CLASEBULTOS", c.claseBultos);
    // Taken from the cover as it stands, not counted from the declaration's items, so whoever
    // changes the items must keep it in step.
    i("CANITEMS", c.canItems);
    s("COMENTARIO", c.comentario);
    s("ENTFINANCIERAMED", c.entFinancieraMed);
    s("CONDICIONENTREGA", c.condicionEntrega);
    s("DIVISAFACTURA", c.divisaFactura);
    d("TOTALFACTURA", c.totalFactura);
    d("COTDIVFACTURA", c.cotDivFactura);
    s("DIVISAFLETE", c.divisaFlete);
    d("TOTALFLETE", c.totalFlete);
    s("DIVISASEGURO", c.divisaSeguro);
    d("TOTALSEGURO", c.totalSeguro);
    d("IMPORTEOGASTOS", c.totalOGastos);
    d("TOTALALMACENAJE", c.totalAlmacenaje);
    s("FORMAPAGOFAC", c.formaPagoFac);
    d("PORCINTERESFAC", c.porcInteresFac);
    s("MOTIVOSUSP", c.motivoSusp);
    i("PLAZO", c.plazo);
    s("DEPALMACENAMIENTO", c.depAlmacenamiento);
    // These three come from the optional packages block; without it each gets an empty text and
    // the row is still written.
    s("MANIFIESTO", DatDec.Bultos ? DatDec.Bultos->manifiesto : QString());
    s("TITULOTRANSPORTE", DatDec.Bultos ? DatDec.Bultos->tituloTransporte : QString());
    s("CANCELAGLOBAL", DatDec.Bultos ? DatDec.Bultos->cancelaGlobal : QString());
    s("MANENTREGARAPIDA", c.manifiestoCourrier);
    s("ADUANATRANSDESTINO", c.aduanaTransitoDest);
    s("RUTATRANSITO", c.rutaTransito);
    s("DEPADUANATRANSITO", c.depositoTransitoDest);
    // Not read from the record: it is the login name at the moment of binding, so rewriting a
    // header through here replaces the stored name.
    s("NOMUSRWIN", qbx::platform::GetLoginName());
    s("NROREGISTRO", c.NroRegistro);
    s("CODEXPORTADOR", c.CodExportador);
    s("NROLICENCIA", c.NroLicencia);
    s("TIPOEXP", c.TipoExp);
    s("MODPAGO", c.ModPago);
    s("FORMAPAGO", c.FormaPago);
    s("PAISDESTINO", c.PaisDestino);
    // The shipment date is a day; its time is dropped.
    q.ParamByName(QStringLiteral("FEMBARQUE")).setAsDateTime(aFechaHora(double(qint64(c.FechaEmbarque))));
    // The day bound above is cut through qint64: 45000.75 becomes 45000, and 0 stays 0.
    s("REDESTINO", c.Redestino);
    s("MEDIOTRANS", c.MedioTrans);
    s("NOMDECLARA", c.NombreDeclara);
    // Comes from the declaration itself, while NROREGISTRO above comes from its cover; the two are
    // bound independently.
    s("IDREGISTRADA", DatDec.IdRegistro);
    s("DIVISAITEMS", c.divisaItems);
    // The parameter is spelled exactly as in the column list; correcting the spelling on one side
    // alone would break the match.
    d("CAMBIODIVTEMS", c.cotDivItems);
    i("NROPROYECTO", DatDec.NroProyecto);
    s("MODALIDAD", c.indModalidadEspecial);
    s("CORREOIMPOEXPO", DatDec.CorreoImpExp);
    s("DECTRANSITO", DatDec.decTransito);
    s("DATOSADICIONALES", DatDec.DatosAdicionales);
}

} // namespace qbx::localdb::dec::columnas
