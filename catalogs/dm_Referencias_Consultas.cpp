// Code lookups. "NO DEFINIDO" stands both for a code that is not in its table and for a
// catalog that could not be read; no lookup shows a message. Inside a read session
// (CatalogReadSession) a statement is prepared once and a code already looked up in the session
// is answered from memory; lookups made outside any session on the module's thread share the
// transaction the module keeps for them until the event loop turns, the same way.

#include "dm_Referencias.h"

#include "Referencias_Divisas.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"
#include "qbx_trim.h"

#include <QtSql/QSqlRecord>

namespace {

// Besides being the answer for a missing code, this text is compared by value: vacioSiNoDefinido
// and BuscaDescExportador test results against it, and BuscaCasillaConceptoTax spells the same
// literal again, so a change of wording has to reach that one too.
const QString kNoDefinido = QStringLiteral("NO DEFINIDO");

// Scans a small built-in table in order, without the database. The code must match exactly, case
// and spaces included. `ausente` is what the caller wants for an unknown code, since some callers
// answer "NO DEFINIDO" and others an empty text.
QString textoBuiltIn(std::initializer_list<std::pair<const char*, const char*>> tabla, const QString& codigo,
                     const QString& ausente) {
    for (const auto& [c, texto] : tabla)
        if (codigo == QLatin1String(c))
            return QString::fromUtf8(texto);
    return ausente;
}

// Raises only a to z, so accented letters keep their case whatever the locale. For example 'k'
// (107) becomes 107 - 97 + 65 = 75, 'K'. The text is taken by value, so the caller's copy is not
// altered.
QString mayusculasAscii(QString texto) {
    for (QChar& c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

QString vacioSiNoDefinido(const QString& texto) {
    return texto == kNoDefinido ? QString() : texto;
}

} // namespace

namespace {

// Builds the key under which a statement keeps the answer for these values. With several values
// each one is closed by the character 0x1F, so that {"AB", "C"} and {"A", "BC"} give different
// keys. A single value needs no mark: the answers belong to one statement, whose number of values
// does not vary.
QString claveValores(const QVariantList& valores) {
    if (valores.size() == 1)
        return valores.first().toString();
    QString clave;
    for (const QVariant& v : valores)
        clave += v.toString() + QChar(0x1F);
    return clave;
}

} // namespace

// The path shared by the single-row lookups: find the statement, try the remembered answer, and
// run the query when there is none. An empty optional means no row or a failed query, which
// differs from a row whose columns are empty.
std::optional<QString> TdmReferencias::primeraFila(const QString& sql, const QVariantList& valores) {
    // `propia` and `suelta` are declared ahead of the reference `s` because lecturaDeLlamada may
    // hand back a reading that rests on them; they have to live until the method returns.
    std::optional<CatalogReadSession> propia;
    LecturaCatalogo suelta;
    LecturaCatalogo::Sentencia& s = sentencia(lecturaDeLlamada(propia, suelta), sql);
    const QString clave = claveValores(valores);
    const auto guardada = s.respuestas.constFind(clave);
    if (guardada != s.respuestas.constEnd())
        return *guardada;

    std::optional<QString> fila;
    CatalogQuery& q = s.consulta;
    // Values are bound by position, so the list must follow the order of the placeholders in the
    // SQL, whatever names these have.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (q.exec() && q.next()) {
        // The column count does not change between runs of one statement, so it is asked of the
        // record once; a negative value means not yet known.
        if (s.columnas < 0)
            s.columnas = q.record().count();
        QString texto;
        for (int i = 0; i < s.columnas; ++i)
            texto += q.value(i).toString();
        fila = texto;
    }
    // A missing row or a failed query is remembered as well, so the same code is not asked again
    // while this reading lasts.
    s.respuestas.insert(clave, fila);
    return fila;
}

// Runs a statement with its values bound in order and returns the columns of the first row
// joined as text (a null column gives an empty text); `inicial` when there is no row or the
// query fails. The transaction it begins is committed, also after an error.
QString TdmReferencias::ConsultaCampos(const QString& sql, const QVariantList& valores, const QString& inicial) {
    return primeraFila(sql, valores).value_or(inicial);
}

// Turns a missing row into "NO DEFINIDO". A row that exists with a null or empty column still
// gives an empty text, so the two cases stay apart. The text comes back untrimmed.
QString TdmReferencias::ObtieneValorConsulta(const QString& sql, const QVariantList& valores) {
    return ConsultaCampos(sql, valores, kNoDefinido);
}

// Trimming comes last, so descriptions padded with blanks can be compared with constants, as
// BuscaDescAduana does.
QString TdmReferencias::BuscaEnTabla(const QString& sql, const QVariantList& valores) {
    return qbx::trimBlanks(ObtieneValorConsulta(sql, valores));
}

// PTR holds several lists, told apart by CTPT. The list name becomes part of the SQL text, so each
// list has its own statement and its own remembered answers: the same code in "MODPAY" and
// "MEDPAG" cannot be mixed up. The code itself is bound.
QString TdmReferencias::BuscaEnPTR(const QString& lista, const QString& codigo) {
    // The list name is one of our constants, never outside text.
    return BuscaEnTabla(QStringLiteral("SELECT LPTRNAT FROM PTR WHERE CTPT = '%1' AND CPTRNAT = :CPTRNAT").arg(lista),
                        {codigo});
}

// An empty code is answered at once without touching the database; several lookups below begin
// with the same guard.
QString TdmReferencias::BuscaDescPais(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    // "XX" is answered here, before the query, so a row for it in PAY would have no effect.
    if (Value == QLatin1String("XX"))
        return QStringLiteral("PAISES VARIOS");
    return BuscaEnTabla(QStringLiteral("SELECT LPAY FROM PAY WHERE CPAY = :CPAY"), {Value});
}

QString TdmReferencias::BuscaDescAduana(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    const QString texto = BuscaEnTabla(QStringLiteral("SELECT LBUR FROM BUR WHERE CBUR = :CBUR"), {Value});
    // This one name is replaced by a shorter form, 22 characters instead of 32. The test needs the
    // exact stored wording after trimming; if the name in BUR changes, the long text comes
    // through.
    if (texto == QLatin1String("ADUANA PUERTO HENECAN-SN LORENZO"))
        return QStringLiteral("PTO HENECAN-SN LORENZO");
    return texto;
}

QString TdmReferencias::BuscaDescAduanaFrontera(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LDOU FROM DOU WHERE CDOU = :CDOU"), {Value});
}

QString TdmReferencias::BuscaDescPuerto(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LPOR FROM POR WHERE CPOR = :CPOR"), {Value});
}

QString TdmReferencias::BuscaDescEmbalaje(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LNEBNATEMB FROM NEB WHERE TNEBNATEMB = :TNEBNATEMB"), {Value});
}

QString TdmReferencias::BuscaDescModoTransporte(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnPTR(QStringLiteral("TYPTRN"), Value);
}

QString TdmReferencias::BuscaDescTipoManifiesto(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LSSA FROM SSA WHERE ISSA = :ISSA"), {Value});
}

QString TdmReferencias::BuscaDescRegimenAduanero(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LSTA FROM STA WHERE ISTA = :ISTA"), {Value});
}

// Only full positions (16 characters or more) have a text of their own; a shorter code is a
// heading and answers "NO DEFINIDO", which the item validation reports as a wrong code.
QString TdmReferencias::BuscaDescPosArancel(const QString& Value) {
    // The length is taken as received, blanks included: 15 characters are refused without a query
    // and 16 go to the table.
    if (Value.size() < 16)
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT KESPLIB FROM KESP WHERE KESPNCE = :KESPNCE"), {Value});
}

QString TdmReferencias::BuscaDescDocumento(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LDOCDESC FROM DOC WHERE CDOC = :CDOC"), {Value});
}

QString TdmReferencias::BuscaDescCondEntrega(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LINC FROM INC WHERE CINC = :CINC"), {Value});
}

QString TdmReferencias::BuscaDescBanco(const QString& Value) {
    if (Value.isEmpty())
        return kNoDefinido;
    return BuscaEnTabla(QStringLiteral("SELECT LBNQ FROM BNQ WHERE CBNQ = :CBNQ"), {Value});
}

// This lookup and the PTR ones that follow have no guard for an empty code: it is sent to the
// table like another value and gives "NO DEFINIDO" if no row matches.
QString TdmReferencias::BuscaDescEstadoMercancia(const QString& Value) {
    return BuscaEnPTR(QStringLiteral("ETAMRC"), Value);
}

QString TdmReferencias::BuscaDescDimContenedor(const QString& Value) {
    return BuscaEnPTR(QStringLiteral("MEDCTD"), Value);
}

QString TdmReferencias::BuscaDescTipoCarga(const QString& Value) {
    return BuscaEnPTR(QStringLiteral("TYPCTD"), Value);
}

QString TdmReferencias::BuscaDescFormaPago(const QString& Value) {
    return BuscaEnPTR(QStringLiteral("MODPAY"), Value);
}

QString TdmReferencias::BuscaDescMedioPago(const QString& Value) {
    return BuscaEnPTR(QStringLiteral("MEDPAG"), Value);
}

QString TdmReferencias::BuscaDescManEspecial(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LSMA FROM SMA WHERE CSMA = :CSMA"), {Value});
}

QString TdmReferencias::BuscaDescCompaniaAerea(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LCIE FROM CIE WHERE CCIE = :CCIE"), {Value});
}

QString TdmReferencias::BuscaDescDivisa(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LDEV FROM DEV WHERE CDEV = :CDEV"), {Value});
}

QString TdmReferencias::BuscaDescMotivoSuspensiva(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LMOT FROM MOT WHERE CMOTMOT = :CMOTMOT"), {Value});
}

QString TdmReferencias::BuscaDescRutaTransito(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LROU FROM ROU WHERE CROU = :CROU"), {Value});
}

QString TdmReferencias::BuscaDescVentaja(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LAVA FROM AVA WHERE CAVA = :CAVA"), {Value});
}

QString TdmReferencias::BuscaDescConceptoTax(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LTAXABR FROM TAX WHERE CTAX = :CTAX"), {Value});
}

QString TdmReferencias::BuscaDescDirExportador(const QString& Value) {
    return BuscaEnTabla(QStringLiteral("SELECT LSOCADR FROM SOC WHERE NSOCIMM = :NSOCIMM"), {Value});
}

QString TdmReferencias::BuscaDescDeposito(const QString& AAduana, const QString& Value) {
    Q_UNUSED(AAduana) // every office shares the private deposits
    return BuscaEnTabla(QStringLiteral("SELECT LETPDESETP FROM ETP WHERE CETPCODETP = :CETPCODETP"), {Value});
}

// The office does not take part in the query, so the same deposit code gives the same text
// whichever office is passed.
QString TdmReferencias::BuscaDescDepositoTransito(const QString& AAduana, const QString& Value) {
    Q_UNUSED(AAduana)
    return BuscaEnTabla(QStringLiteral("SELECT LMAG FROM MAG WHERE CMAG = :CMAG"), {Value});
}

// The short and the long name use separate statements, so an answer remembered for one is never
// given for the other. Raising the case leaves "NO DEFINIDO" as it is, so callers can still
// compare with it.
QString TdmReferencias::BuscaDescUnidadPeso(const QString& Value, bool AAbreviado) {
    const QString sql = AAbreviado ? QStringLiteral("SELECT LUMMABR FROM UMM WHERE CUMMUNTMSR = :CUMMUNTMSR")
                                   : QStringLiteral("SELECT LUMMUNTMSR FROM UMM WHERE CUMMUNTMSR = :CUMMUNTMSR");
    return mayusculasAscii(BuscaEnTabla(sql, {Value}));
}

// `Man` chooses the table: SCP when true, ZCP when false. The same code may have a different text
// in each.
QString TdmReferencias::BuscaDescDatoSup(const QString& Value, bool Man) {
    if (Man)
        return BuscaEnTabla(QStringLiteral("SELECT LSCPDESC FROM SCP WHERE CSCP = :CSCP"), {Value});
    return BuscaEnTabla(QStringLiteral("SELECT LZCPDESC FROM ZCP WHERE CZCP = :CZCP"), {Value});
}

// A tax id may be stored once per class ("IMEX", "AGAD"): the class picks the row, and any row
// of the tax id serves when that class has none.
QString TdmReferencias::BuscaDescExportador(const QString& Value, const QString& Tipo) {
    QString resultado = kNoDefinido;
    // With an empty class the first query is skipped and the tax id alone decides.
    if (!Tipo.isEmpty())
        resultado = BuscaEnTabla(
            QStringLiteral("SELECT LSOCNOM FROM SOC WHERE NSOCIMM = :NSOCIMM AND ISOCEXPORG = :ISOCEXPORG"),
            {Value, Tipo});
    // Reached when no class was given or when the class gave no row. For a tax id stored just as
    // "AGAD" and asked as "IMEX", the first query finds nothing and this one returns the "AGAD"
    // name.
    if (resultado == kNoDefinido)
        resultado = BuscaEnTabla(QStringLiteral("SELECT LSOCNOM FROM SOC WHERE NSOCIMM = :NSOCIMM"), {Value});
    return resultado;
}

// Unlike the description lookups above, an unknown code gives an empty text here, and so do the
// next two methods; callers test for emptiness and not for "NO DEFINIDO".
QString TdmReferencias::BuscaDescCuotaArancelaria(const QString& Value) {
    return vacioSiNoDefinido(BuscaEnTabla(QStringLiteral("SELECT LCUO FROM CUO WHERE ICUO = :ICUO"), {Value}));
}

QString TdmReferencias::BuscaCodTransportista(const QString& NITTrans) {
    return vacioSiNoDefinido(
        BuscaEnTabla(QStringLiteral("SELECT CSTTIDTRAN FROM STT WHERE CSTTNRONIT = :CSTTNRONIT"), {NITTrans}));
}

// Returns a code, not a description: the lowest full position (16 characters or more) that starts
// with the given text. For "2204" it is the first such code in ascending order under that heading.
// The ORDER BY is what makes FIRST 1 give the same row each time.
QString TdmReferencias::BuscaDescPosArancel3(const QString& Value) {
    return vacioSiNoDefinido(BuscaEnTabla(QStringLiteral("SELECT FIRST 1 KESPNCE FROM KESP WHERE KESPNCE STARTING "
                                                         "WITH :KESPNCE AND CHAR_LENGTH(KESPNCE) >= 16 "
                                                         "ORDER BY KESPNCE"),
                                          {Value}));
}

// Reverse lookup, from name to code. An empty name gives an empty text, while a name that is not
// in the table gives "NO DEFINIDO"; callers have to tell the two apart. The two reverse lookups
// below follow the same rule.
QString TdmReferencias::BuscaCodxNombrePais(const QString& Value) {
    if (Value.isEmpty())
        return {};
    return BuscaEnTabla(QStringLiteral("SELECT CPAY FROM PAY WHERE LPAY = :LPAY"), {Value});
}

QString TdmReferencias::BuscaCodxNombreUnidadPeso(const QString& Value) {
    if (Value.isEmpty())
        return {};
    return BuscaEnTabla(QStringLiteral("SELECT CUMMUNTMSR FROM UMM WHERE LUMMUNTMSR = :LUMMUNTMSR"), {Value});
}

QString TdmReferencias::BuscaCodxNombreEstadoMercancia(const QString& Value) {
    if (Value.isEmpty())
        return {};
    return BuscaEnTabla(QStringLiteral("SELECT CPTRNAT FROM PTR WHERE CTPT = 'ETAMRC' AND LPTRNAT = :LPTRNAT"),
                        {Value});
}

// The text of a position with the heading, the subheadings and the national subdivisions
// above it, one line each.
QString TdmReferencias::BuscaDescPosArancel2(const QString& Value) {
    if (Value.size() < 16)
        return kNoDefinido;
    // The position itself must exist before its parents are collected; otherwise a wrong code
    // would return the texts of its heading as if it were known.
    if (BuscaDescPosArancel(Value) == kNoDefinido)
        return kNoDefinido;
    QString texto;
    {
        // The block ends the reading before the text is returned. `q` is declared after `t`, so it
        // is destroyed first, while the transaction object still exists.
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(QStringLiteral("SELECT KESPLIB FROM KESP WHERE KESPNCE = :VALOR"));
        // Each length is one level of the position, from the heading to the 16 characters. For a
        // code starting "22042100" the first lookups are "2204", "220421" and "2204210". The
        // ascending order puts the general text above the particular one.
        for (int largo : {4, 6, 7, 9, 10, 12, 13, 16}) {
            q.bindValue(0, Value.left(largo));
            // A failed query ends the loop, and the lines gathered so far are still returned.
            if (!q.exec())
                break;
            // A level without a row of its own is simply left out. Each line found ends in CR LF,
            // the last one too.
            if (q.next())
                texto += q.value(0).toString() + QStringLiteral("\r\n");
        }
    }
    return texto;
}

// Currency names from the compiled table, without the database; BuscaDescDivisa reads DEV instead,
// so the two can differ. The table gives its length through `cantidad`.
QString TdmReferencias::BuscaDescDivisa2(const QString& Divisa) {
    int cantidad = 0;
    const qbx::referencias::TDivisa* tabla = qbx::referencias::TablaDivisas(cantidad);
    for (int i = 0; i < cantidad; ++i)
        if (Divisa == QLatin1String(tabla[i].codigo))
            return QString::fromUtf8(tabla[i].nombre);
    return kNoDefinido;
}

// The built-in tables are kept apart because they reuse codes: "PR" is PRODUCTOR here and PARCIAL
// in BuscaDescFormaEnvio, and "CO" is COMPRADOR here and CORREDOR in BuscaDescTipoIntermed.
QString TdmReferencias::BuscaDescCondComercial(const QString& Value) {
    return textoBuiltIn({{"DT", "DISTRIBUIDOR"},
                         {"FB", "FABRICANTE"},
                         {"PR", "PRODUCTOR"},
                         {"RV", "REVENDEDOR"},
                         {"OT", "OTRO"},
                         {"MA", "MAYORISTA"},
                         {"MI", "MINORISTA"},
                         {"CO", "COMPRADOR"},
                         {"VE", "VENDEDOR"}},
                        Value, kNoDefinido);
}

QString TdmReferencias::BuscaDescFormaEnvio(const QString& Value) {
    return textoBuiltIn(
        {{"FR", "FRACCIONADO"}, {"PR", "PARCIAL"}, {"TT", "TOTAL"}, {"OT", "OTRO"}, {"UN", "UNICO"}, {"VA", "VARIOS"}},
        Value, kNoDefinido);
}

QString TdmReferencias::BuscaDescTipoIntermed(const QString& Value) {
    return textoBuiltIn({{"BR", "BROKER"},
                         {"CC", "COMISIONISTA COMPRA"},
                         {"CO", "CORREDOR"},
                         {"CV", "COMISIONISTA VENTA"},
                         {"OT", "OTRO"}},
                        Value, kNoDefinido);
}

// An unknown code gives an empty text here and in ObtieneTipoItem, not "NO DEFINIDO" as in the
// three tables above.
QString TdmReferencias::ObtieneDescModalidadEspecial(const QString& AModalidad) {
    return textoBuiltIn({{"NO", "DECLARACION NORMAL"}, {"AI", "DECLARACION ANTICIPADA DE IMPORTACION"}}, AModalidad,
                        QString());
}

QString TdmReferencias::ObtieneTipoItem(const QString& ATipoItem) {
    return textoBuiltIn({{"N", "NORMAL"}, {"D", "MATERIA PRIMA"}, {"G", "PRODUCTO ELABORADO"}}, ATipoItem, QString());
}

// Goes through ConsultaCampos and not BuscaEnTabla, so the column value comes back untrimmed and
// "NO DEFINIDO" does not stand in for a missing row. The other Obtiene methods that call
// ConsultaCampos work the same way.
QString TdmReferencias::ObtieneImpExpManifiesto(const QString& CodManifiesto) {
    return ConsultaCampos(QStringLiteral("SELECT CSSAIMPEXP FROM SSA WHERE ISSA = :ISSA"), {CodManifiesto});
}

QString TdmReferencias::ObtieneTipoManifiesto(const QString& CodManifiesto) {
    return ConsultaCampos(QStringLiteral("SELECT CSSAMOYTRA FROM SSA WHERE ISSA = :ISSA"), {CodManifiesto});
}

QString TdmReferencias::ObtieneImpExpDeclaracion(const QString& CodManifiesto) {
    return ConsultaCampos(QStringLiteral("SELECT CSTAIMPEXP FROM STA WHERE ISTA = :ISTA"), {CodManifiesto});
}

// "N" is the answer for an unknown regime or a failed query. A row whose CSTAZF is null gives an
// empty text instead.
QString TdmReferencias::EsRegimenZonaFranca(const QString& ACodDec) {
    return ConsultaCampos(QStringLiteral("SELECT CSTAZF FROM STA WHERE ISTA = :ISTA"), {ACodDec}, QStringLiteral("N"));
}

QString TdmReferencias::ObtieneUnidadEstadistica(const QString& Codigo) {
    return ConsultaCampos(QStringLiteral("SELECT KESPUMM FROM KESP WHERE KESPNCE = :KESPNCE"), {Codigo});
}

// Joins five columns in order with no separator, and null ones vanish: "1", null, "3", null, null
// gives "13". The result tells which values are present, not which column held them.
QString TdmReferencias::ObtieneTipoAduana(const QString& Aduana) {
    return ConsultaCampos(
        QStringLiteral("SELECT CBURTRN1,CBURTRN2,CBURTRN3,CBURTRN4,CBURTRN5 FROM BUR WHERE CBUR = :CBUR"), {Aduana});
}

// Start and end are bound in that order, so the way from A to B and the way from B to A are
// separate lookups with separate remembered answers.
QString TdmReferencias::ObtieneRutaTransito(const QString& AduanaInicio, const QString& AduanaFin) {
    return ConsultaCampos(
        QStringLiteral("SELECT CROU FROM ROU WHERE CROUBURDEB = :CROUBURDEB AND CROUBURFER = :CROUBURFER"),
        {AduanaInicio, AduanaFin});
}

void TdmReferencias::BuscaDatosTransportista(const QString& CodTrans, QString& Nombre, QString& Direccion) {
    // The outputs are emptied first, so an unknown carrier or a failed query leaves no data from
    // an earlier call in the caller's variables.
    Nombre.clear();
    Direccion.clear();
    {
        CatalogReadTransaction t(*this);
        CatalogQuery q =
            CreateQuery(QStringLiteral("SELECT CSTTNAMETR,CSTTADDRES FROM STT WHERE CSTTIDTRAN = :CSTTIDTRAN"));
        q.addBindValue(CodTrans);
        if (q.exec() && q.next()) {
            // Both texts are cut to 100 characters; a longer name or address loses its end without
            // notice.
            Nombre = q.value(0).toString().left(100);
            Direccion = q.value(1).toString().left(100);
        }
    }
}

void TdmReferencias::BuscaDatosMedioTransporte(const QString& Matricula, QString& Motor, QString& Chasis,
                                               QString& Marca, QString& Pais, int& NroEjes) {
    Motor.clear();
    Chasis.clear();
    Marca.clear();
    Pais.clear();
    NroEjes = 0;
    // A plate of five characters or fewer, not counting outer blanks, is not looked up and leaves
    // the outputs empty. The trimmed text serves for this count alone; the query gets the plate as
    // received.
    if (qbx::trimBlanks(Matricula).size() <= 5)
        return;
    {
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(
            QStringLiteral("SELECT CMTTNMO,CMTTNCH,CMTTMRC,CMTTPAY,NMTTEJS FROM MTT WHERE CMTTPLC = :CMTTPLC"));
        q.addBindValue(Matricula);
        if (q.exec() && q.next()) {
            Motor = q.value(0).toString();
            Chasis = q.value(1).toString();
            Marca = q.value(2).toString();
            Pais = q.value(3).toString();
            // A null or non-numeric column converts to 0, the same value as for a vehicle that is
            // not found.
            NroEjes = q.value(4).toInt();
        }
    }
}

int TdmReferencias::BuscaLenDatoSup(const QString& Value) {
    Q_UNUSED(Value)
    return 0;
}

bool TdmReferencias::HayTratadosenDec(const TDatDec& DatDec) {
    // One session spans the loop, so LlenaTratadosArancel reuses its prepared statement and
    // transaction for the items instead of opening them per item. The first item with a treaty
    // ends the search, and a declaration without items gives false.
    const CatalogReadSession sesion(*this);
    for (const TItemDec& item : DatDec.Items)
        if (!LlenaTratadosArancel(item.posArancelaria, item.paisOrigen).isEmpty())
            return true;
    return false;
}

// ---- text helpers ----

QString TdmReferencias::ObtieneCodigoStr(const QString& Valor) {
    // The separator is a hyphen with a space on both sides: "0801 - TEXTO" gives "0801", while
    // "A-B" has no separator and gives an empty text.
    const qsizetype separador = Valor.indexOf(QLatin1String(" - "));
    if (separador < 0)
        return {};
    return qbx::trimBlanks(QStringView(Valor).left(separador));
}

void TdmReferencias::GetCodigoDescripcion(QString& Codigo, QString& Descripcion, const QString& Texto) {
    // Splits at the first bare hyphen, unlike ObtieneCodigoStr: "CO - COLOMBIA" gives "CO" and
    // "COLOMBIA", and "A-B - C" gives "A" and "B - C".
    const qsizetype guion = Texto.indexOf(QLatin1Char('-'));
    // Without a hyphen the whole text is the code, untrimmed, and Descripcion keeps the value the
    // caller had in it.
    if (guion < 0) {
        Codigo = Texto;
        return;
    }
    Codigo = qbx::trimBlanks(QStringView(Texto).left(guion));
    Descripcion = qbx::trimBlanks(QStringView(Texto).mid(guion + 1));
}

bool TdmReferencias::ParamExists(const QSqlQuery& Tabla, const QString& Campo) {
    const QString sql = Tabla.lastQuery();
    const QString marca = QLatin1Char(':') + Campo;
    // Looks for ":Campo" as a whole name in the text of the last query, with case respected. Later
    // occurrences are tried because the first may be the start of a longer name.
    for (qsizetype i = sql.indexOf(marca); i >= 0; i = sql.indexOf(marca, i + 1)) {
        const qsizetype fin = i + marca.size();
        // A letter, digit or underscore after the match means a longer name: "CMOT" is not found
        // in ":CMOTMOT". The end of the text also closes a name.
        if (fin >= sql.size() || !(sql[fin].isLetterOrNumber() || sql[fin] == u'_'))
            return true;
    }
    return false;
}
