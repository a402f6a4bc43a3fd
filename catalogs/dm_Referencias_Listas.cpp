// The code lists: one per code table, read the first time somebody asks and kept until the
// module goes, so an editor that opens repeatedly copies them instead of querying; and the
// fillers that read a filtered part of a table each time.

#include "dm_Referencias.h"

#include "Referencias_Divisas.h"
#include "qbx_combocodigos.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"
#include "qbx_trim.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlRecord>
#include <QtWidgets/QComboBox>

namespace {

// Shuts a combo's repaints for the length of a fill, also when the fill throws.
class BloqueActualizacion {
public:
    // Saves the previous repaint state instead of assuming it was on, so a widget that had
    // repaints off before the fill keeps them off afterwards. The widget is dereferenced here, so
    // a filler must check for a null combo before it builds this object.
    explicit BloqueActualizacion(QWidget* w) : m_w(w), m_antes(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
    ~BloqueActualizacion() { m_w->setUpdatesEnabled(m_antes); }

private:
    // Not owned; the widget has to outlive this object, because the destructor writes to it.
    QWidget* m_w;
    bool m_antes;
};

} // namespace

// Runs a list statement into Lista. A failure shows its text once; entries read before it stay.
void TdmReferencias::LlenaListaCodigos(const QString& sql, const QVariantList& valores, TListaCodigos& Lista,
                                       bool AConcat) {
    {
        // The transaction is declared before the query, so the query is destroyed first and its
        // cursor is gone by the time the transaction ends.
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(sql);
        // Values are bound by position, although the statements name their placeholders. The order
        // of the list must therefore follow the order in which the placeholders appear in the SQL
        // text.
        for (const QVariant& v : valores)
            q.addBindValue(v);
        // When the statement itself fails, Lista is left just as the caller passed it.
        if (!q.exec()) {
            reportaError(q.lastError().text());
        } else {
            // The number of columns in the result, not a parameter, tells whether there is a
            // description. A one-column statement gives entries whose description is present but
            // empty, which differs from the nullopt that joined entries carry.
            const bool dosColumnas = q.record().count() > 1;
            while (q.next()) {
                const QString primera = q.value(0).toString();
                const QString segunda = dosColumnas ? q.value(1).toString() : QString();
                // With AConcat the row ("A1", "Norte") becomes the single text "A1 - Norte"
                // without a description; otherwise it becomes the text "A1" with the description
                // "Norte". AConcat is meant for two-column statements, since the separator is
                // added in either case.
                if (AConcat)
                    Lista.append({primera + QStringLiteral(" - ") + segunda, std::nullopt});
                else
                    Lista.append({primera, segunda});
            }
            // A row that cannot be read ends the walk like the last row does; only the error tells.
            if (q.lastError().isValid())
                reportaError(q.lastError().text());
        }
    }
}

// Works as LlenaListaCodigos does, but yields plain texts, and the statement alone picks the
// format: one column gives the bare value, two give "first - second". Rows are appended, so a
// caller that wants only the new rows must pass an empty list.
void TdmReferencias::LlenaListaTexto(const QString& sql, const QVariantList& valores, QStringList& Lista) {
    {
        // The same order as in LlenaListaCodigos: transaction first, query second, so that the
        // query goes first at the end of the block.
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(sql);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec()) {
            reportaError(q.lastError().text());
        } else {
            const bool dosColumnas = q.record().count() > 1;
            while (q.next()) {
                if (dosColumnas)
                    Lista.append(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString());
                else
                    Lista.append(q.value(0).toString());
            }
            // A walk stopped by an error looks like a finished one, so the error is asked for
            // after the loop. The texts read up to then stay in Lista.
            if (q.lastError().isValid())
                reportaError(q.lastError().text());
        }
    }
}

// The list is its own "already read" mark: an empty one counts as unread. A table without rows is
// therefore queried again on the next request, while a filled list is returned without touching
// the database. The result refers to the member itself, so a caller that must keep the codes past
// a LimpiaListasReferencia call has to copy them.
const TListaCodigos& TdmReferencias::ListaCacheada(TListaCodigos& lista, const char* sql, bool conDescripcion) {
    if (!lista.isEmpty())
        return lista;
    // conDescripcion must agree with the statement: true for a code and a description, false for a
    // code alone. With false the entries get no description at all; sending a one-column statement
    // through the first branch would give them an empty one.
    if (conDescripcion) {
        LlenaListaCodigos(QString::fromLatin1(sql), {}, lista, false);
    } else {
        // The texts pass through a local list because LlenaListaTexto fills a QStringList, while
        // the cache holds entries.
        QStringList textos;
        LlenaListaTexto(QString::fromLatin1(sql), {}, textos);
        for (const QString& t : textos)
            lista.append({t, std::nullopt});
    }
    return lista;
}

const TListaCodigos& TdmReferencias::ListaPaises() {
    return ListaCacheada(m_listaPaises, "SELECT CPAY,LPAY FROM PAY ORDER BY CPAY", true);
}

const TListaCodigos& TdmReferencias::ListaAduanas() {
    return ListaCacheada(m_listaAduanas, "SELECT CBUR,LBUR FROM BUR ORDER BY CBUR", true);
}

const TListaCodigos& TdmReferencias::ListaPuertos() {
    return ListaCacheada(m_listaPuertos, "SELECT CPOR,LPOR FROM POR ORDER BY CPOR", true);
}

// PTR holds several code lists in one table, and CTPT says which list a row belongs to. The
// transport modes, goods states, container sizes, load types, forms of payment and means of
// payment are all read from it, each with its own CTPT value.
const TListaCodigos& TdmReferencias::ListaModosTransporte() {
    return ListaCacheada(m_listaModosTransporte,
                         "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'TYPTRN' ORDER BY CPTRNAT", true);
}

// Only the code is selected, hence the false. The descriptions of these types are read separately
// by LlenaListaDescTiposManifiesto.
const TListaCodigos& TdmReferencias::ListaTiposManifiesto() {
    return ListaCacheada(m_listaTiposManifiesto, "SELECT ISSA FROM SSA ORDER BY ISSA", false);
}

const TListaCodigos& TdmReferencias::ListaEmbalajes() {
    return ListaCacheada(m_listaEmbalajes, "SELECT TNEBNATEMB,LNEBNATEMB FROM NEB ORDER BY TNEBNATEMB", true);
}

const TListaCodigos& TdmReferencias::ListaEstadosMercancia() {
    return ListaCacheada(m_listaEstadosMercancia,
                         "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'ETAMRC' ORDER BY CPTRNAT", true);
}

const TListaCodigos& TdmReferencias::ListaManEspeciales() {
    return ListaCacheada(m_listaManEspeciales, "SELECT CSMA,LSMA FROM SMA ORDER BY CSMA", true);
}

const TListaCodigos& TdmReferencias::ListaUnidadesPeso() {
    return ListaCacheada(m_listaUnidadesPeso, "SELECT CUMMUNTMSR,LUMMUNTMSR FROM UMM ORDER BY CUMMUNTMSR", true);
}

const TListaCodigos& TdmReferencias::ListaDimContenedor() {
    return ListaCacheada(m_listaDimContenedor, "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'MEDCTD' ORDER BY CPTRNAT",
                         true);
}

const TListaCodigos& TdmReferencias::ListaTiposCarga() {
    return ListaCacheada(m_listaTiposCarga, "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'TYPCTD' ORDER BY CPTRNAT",
                         true);
}

const TListaCodigos& TdmReferencias::ListaDatosSupDec() {
    return ListaCacheada(m_listaDatosSupDec, "SELECT CZCP,LZCPDESC FROM ZCP ORDER BY CZCP", true);
}

// Unlike the other cached getters, this one has built-in entries to fall back on, so it never
// returns an empty list.
const TListaCodigos& TdmReferencias::ListaDatosSupMan() {
    ListaCacheada(m_listaDatosSupMan, "SELECT CSCP,LSCPDESC FROM SCP ORDER BY CSCP", true);
    // Reached when SCP gave no rows, whether it is empty or could not be read. The two entries
    // then make the list non-empty, so ListaCacheada takes it as read and SCP is not queried again
    // until LimpiaListasReferenciaMan empties it.
    if (m_listaDatosSupMan.isEmpty()) {
        m_listaDatosSupMan.append({QStringLiteral("CM001"), QStringLiteral("DEPOSITO PORTUARIO DE SALIDA")});
        m_listaDatosSupMan.append({QStringLiteral("CM002"), QStringLiteral("NUMERO DE BOOKING")});
    }
    return m_listaDatosSupMan;
}

const TListaCodigos& TdmReferencias::ListaCompaniasAereas() {
    return ListaCacheada(m_listaCompaniasAereas, "SELECT CCIE,LCIE FROM CIE ORDER BY CCIE", true);
}

const TListaCodigos& TdmReferencias::ListaDivisas() {
    return ListaCacheada(m_listaDivisas, "SELECT CDEV,LDEV FROM DEV ORDER BY CDEV", true);
}

const TListaCodigos& TdmReferencias::ListaMotivosSuspensiva() {
    return ListaCacheada(m_listaMotivosSuspensiva, "SELECT CMOTMOT,LMOT FROM MOT ORDER BY CMOTMOT", true);
}

const TListaCodigos& TdmReferencias::ListaFormasPago() {
    return ListaCacheada(m_listaFormasPago, "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'MODPAY' ORDER BY CPTRNAT",
                         true);
}

// Takes only the codes of exactly 13 characters. CargaLUPartidas reads the same table for those of
// 16 or more, so the two lists share no row.
const TListaCodigos& TdmReferencias::ListaPosArancel() {
    return ListaCacheada(m_listaPosArancel, "SELECT KESPNCE FROM KESP WHERE CHAR_LENGTH(KESPNCE) = 13 ORDER BY KESPNCE",
                         false);
}

const TListaCodigos& TdmReferencias::ListaDocumentos() {
    return ListaCacheada(m_listaDocumentos, "SELECT CDOC,LDOCDESC FROM DOC ORDER BY CDOC", true);
}

const TListaCodigos& TdmReferencias::ListaCondEntrega() {
    return ListaCacheada(m_listaCondEntrega, "SELECT CINC,LINC FROM INC ORDER BY CINC", true);
}

const TListaCodigos& TdmReferencias::ListaBancos() {
    return ListaCacheada(m_listaBancos, "SELECT CBNQ FROM BNQ ORDER BY CBNQ", false);
}

const TListaCodigos& TdmReferencias::ListaMedioPago() {
    return ListaCacheada(m_listaMedioPago, "SELECT CPTRNAT,LPTRNAT FROM PTR WHERE CTPT = 'MEDPAG' ORDER BY CPTRNAT",
                         true);
}

const TListaCodigos& TdmReferencias::ListaVentajas() {
    return ListaCacheada(m_listaVentajas, "SELECT CAVA,LAVA FROM AVA ORDER BY CAVA", true);
}

const TListaCodigos& TdmReferencias::ListaRutasTransito() {
    return ListaCacheada(m_listaRutasTransito, "SELECT CROU,LROU FROM ROU ORDER BY CROU", true);
}

const TListaCodigos& TdmReferencias::ListaCuotasArancel() {
    return ListaCacheada(m_listaCuotasArancel, "SELECT ICUO,LCUO FROM CUO ORDER BY ICUO", true);
}

// DISTINCT works on the pair of code and description, so a code stored with two different
// descriptions still appears twice.
const TListaCodigos& TdmReferencias::ListaDepositos() {
    return ListaCacheada(m_listaDepositos, "SELECT DISTINCT CETPCODETP,LETPDESETP FROM ETP ORDER BY CETPCODETP", true);
}

const TListaCodigos& TdmReferencias::ListaDepositosTransitos() {
    return ListaCacheada(m_listaDepositosTransitos, "SELECT CMAG,LMAG FROM MAG ORDER BY CMAG", true);
}

// The type-ahead source of tariff edits, read once when the module is created; a failure
// leaves the codes read so far and shows nothing.
void TdmReferencias::CargaLUPartidas() {
    {
        CatalogReadTransaction t(*this);
        // The database measures the length on the stored value, before trimBlanks sees it, so a
        // stored code that ends in blanks is counted with them.
        CatalogQuery q =
            CreateQuery(QStringLiteral("SELECT KESPNCE FROM KESP WHERE CHAR_LENGTH(KESPNCE) >= 16 ORDER BY KESPNCE"));
        if (q.exec())
            while (q.next())
                m_luPartidas.append({qbx::trimBlanks(q.value(0).toString()), std::nullopt});
    }
}

// ---- fillers ----

void TdmReferencias::LlenaColumnCombo(const TListaCodigos& Lista, TComboCodigos* ColumnComboBox, bool AddTodos) {
    if (!ColumnComboBox)
        return;
    BloqueActualizacion bloque(ColumnComboBox);
    // A combo box selects its first row by itself when rows arrive in an empty one. Blocking its
    // signals keeps the editor from taking that for a choice made by the user.
    const QSignalBlocker senales(ColumnComboBox);
    if (AddTodos)
        ColumnComboBox->AgregaFila(QString(), QStringLiteral("TODOS"));
    else if (ColumnComboBox->count() == 0)
        ColumnComboBox->AgregaFila(QString(), QString());
    // An entry without a description gives an empty second column, so lists of bare codes and
    // lists with descriptions can fill the same kind of combo.
    for (const TEntradaLista& entrada : Lista)
        ColumnComboBox->AgregaFila(entrada.Texto, entrada.Descripcion.value_or(QString()));
}

// Fills from the table that TablaDivisas returns and not from DEV, so it runs no query and leaves
// the cached ListaDivisas alone. The blank row is added on each call, whatever the combo already
// holds, unlike in LlenaColumnCombo.
void TdmReferencias::LlenaListaDivisas2(TComboCodigos* ColumnComboBox, bool AAddUsD) {
    if (!ColumnComboBox)
        return;
    BloqueActualizacion bloque(ColumnComboBox);
    const QSignalBlocker senales(ColumnComboBox);
    ColumnComboBox->AgregaFila(QString(), QString());
    // TablaDivisas supplies the row count through this variable, so the call has to come before
    // the loop.
    int cantidad = 0;
    const qbx::referencias::TDivisa* tabla = qbx::referencias::TablaDivisas(cantidad);
    for (int i = 0; i < cantidad; ++i) {
        // With AAddUsD false the dollar is left out and the other currencies keep their order.
        if (!AAddUsD && QLatin1String(tabla[i].codigo) == QLatin1String("USD"))
            continue;
        // The two columns use different encodings: the code is read as Latin-1 and the name as
        // UTF-8. Reading the name as Latin-1 would garble its accented letters.
        ColumnComboBox->AgregaFila(QString::fromLatin1(tabla[i].codigo), QString::fromUtf8(tabla[i].nombre));
    }
}

// Drops the descriptions but keeps the entries and their codes. A list treated only with this is
// still non-empty, so ListaCacheada would go on returning it without descriptions; the callers
// here clear the list right after.
void TdmReferencias::LimpiaObjetosLista(TListaCodigos& Lista) {
    for (TEntradaLista& entrada : Lista)
        entrada.Descripcion.reset();
}

// Empties the cached lists named below, so the next request for one of them queries its table
// again. References handed out earlier by the getters stay valid but now show an empty list.
void TdmReferencias::LimpiaListasReferenciaMan() {
    // The braces hold pointers on purpose: lists given by value would be copied, and the loop
    // would empty the copies and leave the members full.
    for (TListaCodigos* lista :
         {&m_listaPaises, &m_listaAduanas, &m_listaPuertos, &m_listaModosTransporte, &m_listaTiposManifiesto,
          &m_listaEmbalajes, &m_listaEstadosMercancia, &m_listaManEspeciales, &m_listaUnidadesPeso,
          &m_listaDimContenedor, &m_listaTiposCarga, &m_listaDatosSupMan, &m_listaCompaniasAereas, &m_listaDepositos,
          &m_listaDepositosTransitos}) {
        LimpiaObjetosLista(*lista);
        lista->clear();
    }
    m_listaExportadores.clear();
}

// The counterpart of LimpiaListasReferenciaMan for a different set of lists; no list is in both. A
// cached list added to the module has to be entered in one of the two if it is to be read again
// after a clean-up.
void TdmReferencias::LimpiaListasReferenciaDec() {
    for (TListaCodigos* lista : {&m_listaDatosSupDec, &m_listaDivisas, &m_listaMotivosSuspensiva, &m_listaFormasPago,
                                 &m_listaPosArancel, &m_listaDocumentos, &m_listaCondEntrega, &m_listaBancos,
                                 &m_listaMedioPago, &m_listaVentajas, &m_listaRutasTransito}) {
        LimpiaObjetosLista(*lista);
        lista->clear();
    }
}

// Reads without the cache, so each call sees the current table. The rows are gathered first and
// the combo is touched only afterwards, so an error is reported while the combo still repaints.
// After an error the combo receives whatever was read, plus the blank row if it was empty. Old
// rows stay: a caller that changes the filter must clear the combo itself.
void TdmReferencias::LlenaComboTemporal(const QString& sql, const QVariantList& valores,
                                        TComboCodigos* ColumnComboBox) {
    TListaCodigos temporal;
    LlenaListaCodigos(sql, valores, temporal, false);
    LlenaColumnCombo(temporal, ColumnComboBox, false);
}

void TdmReferencias::LlenaListaDepositos(const QString& AAduana, TComboCodigos* ColumnComboBox) {
    Q_UNUSED(AAduana) // every office shares the private deposits
    LlenaComboTemporal(QStringLiteral("SELECT DISTINCT CETPCODETP,LETPDESETP FROM ETP ORDER BY CETPCODETP"), {},
                       ColumnComboBox);
}

// Appends to the caller's list and leaves the cached m_listaDepositos untouched.
void TdmReferencias::LlenaListaDepositos(TListaCodigos& Temp) {
    LlenaListaCodigos(QStringLiteral("SELECT DISTINCT CETPCODETP,LETPDESETP FROM ETP ORDER BY CETPCODETP"), {}, Temp,
                      false);
}

// The office does not narrow the result: the rows are those of ListaDepositosTransitos, in the
// same order but read anew.
void TdmReferencias::LlenaListaDepositosTransitos(const QString& AAduana, TComboCodigos* ColumnComboBox) {
    Q_UNUSED(AAduana)
    LlenaComboTemporal(QStringLiteral("SELECT CMAG,LMAG FROM MAG ORDER BY CMAG"), {}, ColumnComboBox);
}

void TdmReferencias::LlenaListaDepositosTransitos(TListaCodigos& Temp) {
    LlenaListaCodigos(QStringLiteral("SELECT CMAG,LMAG FROM MAG ORDER BY CMAG"), {}, Temp, false);
}

// AAduana is compared with CDOUPAY, the column that "XX" turns into "everything except HN". With
// "HN" the second statement returns exactly the rows that "XX" leaves out. A row whose CDOUPAY is
// NULL appears in neither case, since SQL comparisons with NULL do not hold.
void TdmReferencias::LlenaListaAduanasFrontera(const QString& AAduana, TComboCodigos* ColumnComboBox) {
    if (AAduana == QLatin1String("XX"))
        LlenaComboTemporal(QStringLiteral("SELECT CDOU,LDOU FROM DOU WHERE CDOUPAY <> 'HN' ORDER BY CDOU"), {},
                           ColumnComboBox);
    else
        LlenaComboTemporal(QStringLiteral("SELECT CDOU,LDOU FROM DOU WHERE CDOUPAY = :CDOUPAY ORDER BY CDOU"),
                           {AAduana}, ColumnComboBox);
}

// An empty carrier code means no filter and lists the vehicles of all carriers. The second column
// is CMTTMRC, which becomes the description in the combo.
void TdmReferencias::LlenaListaMediosTransportista(const QString& ACodTransportista, TComboCodigos* ColumnComboBox) {
    if (ACodTransportista.isEmpty())
        LlenaComboTemporal(QStringLiteral("SELECT CMTTPLC,CMTTMRC FROM MTT ORDER BY CMTTPLC"), {}, ColumnComboBox);
    else
        LlenaComboTemporal(
            QStringLiteral("SELECT CMTTPLC,CMTTMRC FROM MTT WHERE CMTTSIECA = :CMTTSIECA ORDER BY CMTTPLC"),
            {ACodTransportista}, ColumnComboBox);
}

// The plain combo has one column, so only CMTTPLC is read and the items carry no " - " part. Items
// are added after the existing ones, and signals are not blocked here, so filling an empty combo
// can announce a change of the current row.
void TdmReferencias::LlenaListaMediosTransportista(const QString& ACodTransportista, QComboBox* ComboBox) {
    if (!ComboBox)
        return;
    QStringList placas;
    if (ACodTransportista.isEmpty())
        LlenaListaTexto(QStringLiteral("SELECT CMTTPLC FROM MTT ORDER BY CMTTPLC"), {}, placas);
    else
        LlenaListaTexto(QStringLiteral("SELECT CMTTPLC FROM MTT WHERE CMTTSIECA = :CMTTSIECA ORDER BY CMTTPLC"),
                        {ACodTransportista}, placas);
    // Repaints are shut only once the query is over, so a reported error does not find the combo
    // frozen.
    BloqueActualizacion bloque(ComboBox);
    ComboBox->addItems(placas);
}

void TdmReferencias::LlenaListaPuertosxPais(const QString& ACodPais, TComboCodigos* ColumnComboBox) {
    LlenaComboTemporal(QStringLiteral("SELECT CPOR,LPOR FROM POR WHERE CPORPAY = :CPORPAY ORDER BY CPOR"), {ACodPais},
                       ColumnComboBox);
}

// Unlike the version for TComboCodigos, this one replaces the content. For the row CPOR "P1", LPOR
// "Norte" the item is "P1" with both flags false, "Norte" with AReverse, "P1 - Norte" with ASinObj
// and "Norte - P1" with both.
void TdmReferencias::LlenaListaPuertosxPais(const QString& ACodPais, QComboBox* AComboBox, bool ASinObj,
                                            bool AReverse) {
    if (!AComboBox)
        return;
    BloqueActualizacion bloque(AComboBox);
    // Cleared before the query runs, so after a failure the ports of the previous country are gone
    // and cannot be picked by mistake.
    AComboBox->clear();
    // The order follows the column shown first: by name when reversed, by code otherwise.
    const QString sql = AReverse ? QStringLiteral("SELECT LPOR,CPOR FROM POR WHERE CPORPAY = :CPORPAY ORDER BY LPOR")
                                 : QStringLiteral("SELECT CPOR,LPOR FROM POR WHERE CPORPAY = :CPORPAY ORDER BY CPOR");
    TListaCodigos temporal;
    // ASinObj is passed as AConcat. When it is false the second column is read into the
    // description, which the loop below does not use.
    LlenaListaCodigos(sql, {ACodPais}, temporal, ASinObj);
    for (const TEntradaLista& entrada : temporal)
        AComboBox->addItem(entrada.Texto);
}

// An empty Tipo is bound like any other value here; it does not mean "all", as it does in
// LlenaListaTiposManifiesto. The unfiltered list is the one from ListaCuotasArancel.
void TdmReferencias::LlenaListaCuotasArancel(const QString& Tipo, TComboCodigos* ColumnComboBox) {
    LlenaComboTemporal(QStringLiteral("SELECT ICUO,LCUO FROM CUO WHERE CCUOREG = :CCUOREG ORDER BY ICUO"), {Tipo},
                       ColumnComboBox);
}

// An empty Tipo drops the filter. One column is selected, so the texts are bare codes that can be
// used as keys; LlenaListaDescTiposManifiesto gives the form for display.
void TdmReferencias::LlenaListaTiposManifiesto(const QString& Tipo, QStringList& Lista) {
    if (Tipo.isEmpty())
        LlenaListaTexto(QStringLiteral("SELECT ISSA FROM SSA ORDER BY ISSA"), {}, Lista);
    else
        LlenaListaTexto(QStringLiteral("SELECT ISSA FROM SSA WHERE CSSAIMPEXP = :CSSAIMPEXP ORDER BY ISSA"), {Tipo},
                        Lista);
}

// Two columns make LlenaListaTexto join them as "ISSA - LSSA". There is no unfiltered form: ATipo
// always takes part in the condition.
void TdmReferencias::LlenaListaDescTiposManifiesto(const QString& ATipo, QStringList& Lista) {
    LlenaListaTexto(QStringLiteral("SELECT ISSA,LSSA FROM SSA WHERE CSSAIMPEXP = :CSSAIMPEXP ORDER BY ISSA"), {ATipo},
                    Lista);
}

// Follows the same rule as LlenaListaTiposManifiesto, over the table STA: empty means all types,
// and the result is bare codes.
void TdmReferencias::LlenaListaTiposDeclaracion(const QString& Tipo, QStringList& Lista) {
    if (Tipo.isEmpty())
        LlenaListaTexto(QStringLiteral("SELECT ISTA FROM STA ORDER BY ISTA"), {}, Lista);
    else
        LlenaListaTexto(QStringLiteral("SELECT ISTA FROM STA WHERE CSTAIMPEXP = :CSTAIMPEXP ORDER BY ISTA"), {Tipo},
                        Lista);
}

void TdmReferencias::LlenaListaDescTiposDeclaracion(const QString& ATipo, QStringList& Lista) {
    LlenaListaTexto(QStringLiteral("SELECT ISTA,LSTA FROM STA WHERE CSTAIMPEXP = :CSTAIMPEXP ORDER BY ISTA"), {ATipo},
                    Lista);
}

// Only the registration office filters, and it is searched inside the route's text LROU: "01" is
// bound as "%01%" and matches wherever those characters stand. An empty office gives "%%", which
// lists each route that has a text.
void TdmReferencias::LlenaListaRutasTransitos(const QString& AAduanaSalida, const QString& AAduanaTransDestino,
                                              const QString& AduanaRegistro, TComboCodigos* ColumnComboBox) {
    Q_UNUSED(AAduanaSalida)
    Q_UNUSED(AAduanaTransDestino)
    LlenaComboTemporal(QStringLiteral("SELECT CROU,LROU FROM ROU WHERE LROU LIKE :LROU ORDER BY CROU"),
                       {QLatin1Char('%') + AduanaRegistro + QLatin1Char('%')}, ColumnComboBox);
}

// A destination that is not empty selects the routes joining the departure and registration
// offices in either direction; its own value is not part of the condition. For departure "S" and
// registration "R" that gives the routes S to R and R to S. Without a destination, the routes
// starting at "S" are listed, wherever they end.
void TdmReferencias::LlenaListaRutasTransitos2(const QString& AAduanaSalida, const QString& AAduanaTransDestino,
                                               const QString& AduanaRegistro, QComboBox* AComboBox) {
    if (!AComboBox)
        return;
    QStringList rutas;
    // The two offices are each bound twice under different names, because binding goes by
    // position. The list S, R, R, S matches A1, B1, B2, A2 as they appear in the text.
    if (!AAduanaTransDestino.isEmpty())
        LlenaListaTexto(QStringLiteral("SELECT CROU,LROU FROM ROU WHERE (CROUBURDEB = :A1 AND CROUBURFER = :B1) "
                                       "OR (CROUBURDEB = :B2 AND CROUBURFER = :A2) ORDER BY CROU"),
                        {AAduanaSalida, AduanaRegistro, AduanaRegistro, AAduanaSalida}, rutas);
    else
        LlenaListaTexto(QStringLiteral("SELECT CROU,LROU FROM ROU WHERE CROUBURDEB = :CROUBURDEB ORDER BY CROU"),
                        {AAduanaSalida}, rutas);
    BloqueActualizacion bloque(AComboBox);
    AComboBox->addItems(rutas);
}

// Nothing reads this list yet; it holds every company's tax id.
void TdmReferencias::LlenaListaExportadores() {
    QStringList codigos;
    LlenaListaTexto(QStringLiteral("SELECT NSOCIMM FROM SOC ORDER BY NSOCIMM"), {}, codigos);
    // Cleared after the read and just before the refill, so calling this again replaces the list
    // instead of doubling it.
    m_listaExportadores.clear();
    for (const QString& c : codigos)
        m_listaExportadores.append({c, std::nullopt});
}
