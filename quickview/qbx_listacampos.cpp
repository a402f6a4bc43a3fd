/*
 * Holds the rows of a quick view's field list and decides which of them can be edited, and where
 * an edit is stored. The AgregaCampo functions add rows: a read-only row is just text, while an
 * editable one also carries a descriptor pointing at the record's own variable, from which its
 * text is made. The descriptor's Query is a target written by Destino and read back by
 * TDestinoCampo::Lee, and both check it against one fixed table of tables, keys and columns.
 * Loading goes through TCarga, which clears the rows and turns the whole load into a single model
 * reset.
 */
#include "qbx_listacampos.h"

#include "dm_PluvexDec_Columnas.h"
#include "qbx_dates.h"
#include "qbx_numbers.h"

#include <QtCore/QHash>
#include <QtCore/QUrl>

#include <utility>

namespace qbx::vistarapida {

namespace {

// Counted in characters; the cut applies to the shown text only, in AgregaCampo.
constexpr int kMaxLeer = 80;     // a read-only row shows no more
constexpr int kLargoNotas = 500; // the notes fields, of which a row shows the start
constexpr int kMuestraNotas = 50;

// Clave is in the order in which a target lists its key values. No column of Clave appears in
// Columnas, so an edit cannot change the key of the row it writes to.
struct TTablaDestino {
    QStringList Clave;
    QStringList Columnas;
};

// The store's table of transport means: its key, and for editing every other column but the carrier,
// which is chosen in the editor.
TTablaDestino destinoMedios() {
    const auto& tabla = qbx::localdb::dec::tablas::kMedios;
    TTablaDestino d{qbx::localdb::mapa::columnasClave(tabla), {}};
    // The carrier's column is recognised by the record member it maps to, not by its name, so
    // renaming the column in the store's table does not make it editable here.
    const qbx::localdb::mapa::Miembro<TItemMedioTransporte> transportista = &TItemMedioTransporte::transportista;
    for (const auto& c : tabla.columnas) {
        const QString nombre = QLatin1String(c.nombre);
        if (!d.Clave.contains(nombre) && c.miembro != transportista)
            d.Columnas << nombre;
    }
    return d;
}

// Every table an in-place edit may write, its key, and the columns the field lists offer for editing.
// A declaration's complementary datum is keyed by its request too, like every other part of a
// version: without it, one edit would change that datum in every version. So are a manifest's
// header, titles, lines and containers, whose other versions are the copies of its correction
// requests.
const QHash<QString, TTablaDestino>& tablas() {
    // Built on the first call and shared afterwards. Lookups are case-sensitive, and
    // ActualizacionCampo puts these names into its SQL text as they are, so they must be the real
    // table and column names. Adding a column here is what lets Destino and Lee accept it.
    static const QHash<QString, TTablaDestino> t{
        {QStringLiteral("DATMAN"),
         {{"ANIOID", "NROID", "IDSOLICITUD"},
          {"ADUANA", "REFEXTERNA", "FARVSALTRN", "MATRICULATRN", "NOMMEDIOTRN", "AGENTENAVEGACION", "LUGAREXPEDICION",
           "FEXPEDICION", "MODELOTRN", "MARCATRN", "MATRICULAREM", "COMENTARIO"}}},
        {QStringLiteral("DATMANT"),
         {{"ANIOID", "NROID", "TITID", "IDSOLICITUD"},
          {"NROTITULO", "FEMBARQUE", "NOMEXPEDIDOR", "NOMCONSIGNATARIO", "ANOTIFICAR", "VALORFOB", "IMPORTEFLETE",
           "IMPORTEOGASTOS", "INDFRACCIONADO", "INDULTIMAFRACCION", "INDTRANSBORDO", "DECLARACIONEXPO", "CATEGORIACOU",
           "IMPORTESEGUROCOU", "COMENTARIO"}}},
        {QStringLiteral("DATMANL"),
         {{"ANIOID", "NROID", "TITID", "NROLINEA", "IDSOLICITUD"},
          {"MARCAS", "CLASEBULTO", "CANTIDAD", "CANTIDADPARCIAL", "DESCRIPCION", "ESTADOMERCANCIA", "PESOBRUTO",
           "UNIDADPESO", "VOLUMEN", "COMENTARIO"}}},
        {QStringLiteral("DATMANC"),
         {{"ANIOID", "NROID", "TITID", "CONTID", "IDSOLICITUD"}, {"NROCONTENEDOR", "NROPRECINTO"}}},
        {QStringLiteral("DATMANI"), {{"ANIOID", "NROID", "TITID", "INFID"}, {"VALOR"}}},
        {QStringLiteral("DATDEC"),
         {{"ANIOID", "NROID", "IDSOLICITUD"},
          {"REFEXTERNA", "ADUANA", "MANENTREGARAPIDA", "NOMDESTPROV", "DOMDESTPROV", "DOCDESTPROV", "ADUANAINGSAL",
           "PAISORIGEN", "PAISPROCDESTINO", "CLASEBULTOS", "ENTFINANCIERAMED", "CONDICIONENTREGA", "DIVISAFACTURA",
           "DIVISAFLETE", "DIVISASEGURO", "COMENTARIO"}}},
        {QStringLiteral("DATDECL"),
         {{"ANIOID", "NROID", "IDSOLICITUD", "NROITEM"},
          {"DECACANCELAR", "PESONETO", "PESOBRUTO", "CANTBULTOS", "PAISORIGEN", "PAISPROCDESTINO", "PAISADQUISICION",
           "ESTADOMERCANCIA", "UNICOMERCIAL", "CANTCOMERCIAL", "UNIESTADISTICA", "CANTESTADISTICA", "IMPORTEFOB",
           "IMPORTEFLETE", "IMPORTESEGURO", "IMPORTEOGASTOS", "DESCRIPCION", "TITULOCOURIER", "COMENTARIO"}}},
        {QStringLiteral("DATDECB"), {{"ANIOID", "NROID", "IDSOLICITUD", "NROLINEA"}, {"CANTAFECTADA", "PESOAFECTADO"}}},
        {QStringLiteral("DATDECD"),
         {{"ANIOID", "NROID", "IDSOLICITUD", "NROLINEA", "DOCID"}, {"REFERENCIA", "REFERENCIAN"}}},
        {QStringLiteral("DATDECI"), {{"ANIOID", "NROID", "IDSOLICITUD", "NROLINEA", "INFID"}, {"VALOR"}}},
        {QLatin1String(qbx::localdb::dec::tablas::kMedios.nombre), destinoMedios()},
        {QStringLiteral("DATDECP"), {{"ANIOID", "NROID", "IDSOLICITUD", "NROLINEA"}, {"IMPORTE"}}},
        {QStringLiteral("DATDTI"),
         {{"ANIOID", "NROID"},
          {"IDENTIFICADORDTI",
           "PAISPROC",
           "ADUANAPAR",
           "PAISDST",
           "ADUANADST",
           "DIRECCIONEXP",
           "TELFAXEXP",
           "CONSIGNATARIO",
           "DIRECCIONCGT",
           "TELFAXCGT",
           "DIRECCIONTRN",
           "TELFAXTRN",
           "FECHADUPAR",
           "FECHASALIDATRANSITO",
           "HORASALIDATRANSITO",
           "PLAZOTRANSITO",
           "NROCONTENEDOR",
           "PAISREGISTROTRANSPORTE",
           "NROEJESTRANSPORTE",
           "PESOTRANSPORTEKG",
           "NROPRECINTO",
           "MATRICULAREMOLQUE",
           "PAISREGISTROREMOLQUE",
           "NROEJESREMOLQUE",
           "PESOREMOLQUEKG",
           "PAGINASDTI",
           "NOMBRECONDUCTOR",
           "DOCCONDUCTOR",
           "PAISCONDUCTOR",
           "LICENCIACONDUCTOR",
           "PAISLICCONDUCTOR",
           "MARCASBULTOS",
           "REFERENCIAEXT"}}},
        {QStringLiteral("DATDTII"),
         {{"ANIOID", "NROID", "NROITEM"},
          {"CANTBULTOS", "CLASEBULTOS", "PARTIDAARASAC", "PESOBRUTOKG", "VALORDECLARADO", "DESCRIPCION"}}},
        {QStringLiteral("DATDTIB"), {{"ANIOID", "NROID", "NROLINEA"}, {"CANTAFECTADA", "PESOAFECTADO"}}},
    };
    return t;
}

// The caller must set the Valor pointer that matches Tipo: Valorstr for "S", Valorint for "I",
// Valordouble for "D", Valordate for "F". DialogoEdicion offers no dialog when the letter and the
// pointer do not agree.
std::unique_ptr<TlvVRapidaItem> descriptor(const QString& Tipo, const QString& Caption, const QString& Query) {
    auto d = std::make_unique<TlvVRapidaItem>();
    d->Tipo = Tipo;
    d->FieldName = Caption;
    d->Query = Query;
    return d;
}

} // namespace

TListaCampos::TListaCampos(QObject* parent) : QAbstractTableModel(parent) {}

TListaCampos::~TListaCampos() = default;

int TListaCampos::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FFilas.size());
}

int TListaCampos::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TListaCampos::data(const QModelIndex& index, int role) const {
    // The row is checked against the current rows because the list shrinks whenever a load starts.
    if (!index.isValid() || index.row() >= int(FFilas.size()) || role != Qt::DisplayRole)
        return {};
    const TFila& f = FFilas[size_t(index.row())];
    return index.column() == 0 ? f.Campo : f.Contenido;
}

QVariant TListaCampos::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Campo") : QStringLiteral("Contenido");
}

TListaCampos::TCarga::TCarga(TListaCampos& Lista) : FLista(Lista) {
    // Loads can be nested: the first raises FCargas from 0 to 1 and opens the reset, a second
    // raises it to 2 and opens none, as Qt expects one begin for each end.
    if (FLista.FCargas++ == 0)
        FLista.beginResetModel();
    // Runs for nested loads too, so an inner load drops the rows the outer one had added. It must
    // follow beginResetModel, which has to come before the rows change.
    FLista.FFilas.clear();
}

TListaCampos::TCarga::~TCarga() {
    // Only the outermost load closes the reset. Being in the destructor, this also happens when a
    // loader throws, and the views then show the rows added so far.
    if (--FLista.FCargas == 0)
        FLista.endResetModel();
}

// Outside a load each row is announced to the views by itself; during a load the open reset
// already covers it, and insert signals must not be mixed in.
void TListaCampos::Agrega(QString Campo, QString Contenido, std::unique_ptr<TlvVRapidaItem> Descriptor) {
    const int fila = int(FFilas.size());
    if (FCargas == 0)
        beginInsertRows({}, fila, fila);
    FFilas.push_back(TFila{std::move(Campo), std::move(Contenido), std::move(Descriptor)});
    if (FCargas == 0)
        endInsertRows();
}

// The temporary load does all the work: its constructor clears the rows and its destructor closes
// the reset. Called during another load, it clears the rows without a second reset.
void TListaCampos::Vacia() {
    TCarga carga(*this);
}

// Changes the shown text only; EditaCampo writes the record's variable first. A row out of range
// is ignored.
void TListaCampos::CambiaContenido(qsizetype i, const QString& Contenido) {
    if (i < 0 || i >= Cantidad())
        return;
    FFilas[size_t(i)].Contenido = Contenido;
    emit dataChanged(index(int(i), 1), index(int(i), 1));
}

void LimpiaListaVistaRapida(TListaCampos& Lista) {
    Lista.Vacia();
}

// The row gets no descriptor, so EditaCampo gives nothing for it.
void AgregaCampo(TListaCampos& Lista, const QString& Caption, const QString& Valor) {
    Lista.Agrega(Caption, Valor.left(kMaxLeer));
}

QString TextoDescriptor(const TlvVRapidaItem& d) {
    // Only a MaxLength of exactly 500 shortens the text: a note of 200 characters shows its first
    // 50, while Valorstr still points at all 200.
    if (d.Tipo == QLatin1String("S"))
        return d.Valorstr ? (d.MaxLength == kLargoNotas ? d.Valorstr->left(kMuestraNotas) : *d.Valorstr) : QString();
    if (d.Tipo == QLatin1String("I")) {
        if (!d.Valorint)
            return {};
        // A 32-bit whole number fits a double exactly, so the pattern loses no digits.
        return d.Format.isEmpty() ? QString::number(*d.Valorint) : qbx::formatFloat(d.Format, double(*d.Valorint));
    }
    if (d.Tipo == QLatin1String("D"))
        return d.Valordouble ? qbx::FormateaDouble22(true, *d.Valordouble) : QString();
    if (d.Tipo == QLatin1String("F"))
        return d.Valordate ? qbx::FormateaFecha(false, *d.Valordate) : QString();
    return {};
}

// The descriptor keeps the address of Valor, not a copy, and an edit writes through it, so the
// variable must outlive the row. MaxLength also picks the dialog: 60 or more gives the multi-line
// one, and 0 sets no limit in the one-line one.
void AgregaCampoStr(TListaCampos& Lista, const QString& Caption, const QString& Query, QString& Valor, int MaxLength,
                    bool UpCase, TAccesoCampo Campo) {
    auto d = descriptor(QStringLiteral("S"), Caption, Query);
    d->MaxLength = MaxLength;
    d->UpCase = UpCase;
    d->Valorstr = &Valor;
    d->Campo = std::move(Campo);
    // The text is made before the call because the descriptor is moved away in it.
    QString texto = TextoDescriptor(*d);
    Lista.Agrega(Caption, std::move(texto), std::move(d));
}

void AgregaCampoInt(TListaCampos& Lista, const QString& Caption, const QString& Query, qint32& Valor,
                    const QString& Format, TAccesoCampo Campo) {
    auto d = descriptor(QStringLiteral("I"), Caption, Query);
    d->Format = Format;
    d->Valorint = &Valor;
    d->Campo = std::move(Campo);
    QString texto = TextoDescriptor(*d);
    Lista.Agrega(Caption, std::move(texto), std::move(d));
}

void AgregaCampoDouble(TListaCampos& Lista, const QString& Caption, const QString& Query, double& Valor,
                       TAccesoCampo Campo) {
    auto d = descriptor(QStringLiteral("D"), Caption, Query);
    d->Valordouble = &Valor;
    d->Campo = std::move(Campo);
    QString texto = TextoDescriptor(*d);
    Lista.Agrega(Caption, std::move(texto), std::move(d));
}

void AgregaCampoFecha(TListaCampos& Lista, const QString& Caption, const QString& Query, TDateTime& Valor,
                      TAccesoCampo Campo) {
    auto d = descriptor(QStringLiteral("F"), Caption, Query);
    d->Valordate = &Valor;
    d->Campo = std::move(Campo);
    QString texto = TextoDescriptor(*d);
    Lista.Agrega(Caption, std::move(texto), std::move(d));
}

// Gives an empty list for a table that is not in the fixed table.
QStringList ColumnasClave(const QString& Tabla) {
    return tablas().value(Tabla).Clave;
}

bool ColumnaEditable(const QString& Tabla, const QString& Columna) {
    const auto t = tablas().constFind(Tabla);
    return t != tablas().cend() && t->Columnas.contains(Columna);
}

QString TDestinoCampo::Codifica() const {
    QString q = Tabla + QLatin1Char('.') + Columna;
    // Encoding the value turns "|" into %7C and "=" into %3D, so a key value cannot be mistaken
    // for a separator when Lee splits the text.
    for (const auto& [columna, valor] : Clave)
        q += QLatin1Char('|') + columna + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
    return q;
}

// Accepts only what Codifica writes for a known target.
// "DATDECP.IMPORTE|ANIOID=2024|NROID=15|IDSOLICITUD=0|NROLINEA=3" splits into five parts: the
// target and four key values, as many as that table's key has. An empty text fails at once, having
// no table and column.
std::optional<TDestinoCampo> TDestinoCampo::Lee(const QString& Query) {
    const QStringList partes = Query.split(QLatin1Char('|'));
    const QStringList destino = partes.value(0).split(QLatin1Char('.'));
    if (destino.size() != 2 || !ColumnaEditable(destino[0], destino[1]))
        return std::nullopt;
    TDestinoCampo d{destino[0], destino[1], {}};
    const QStringList clave = ColumnasClave(d.Tabla);
    if (partes.size() - 1 != clave.size())
        return std::nullopt;
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].indexOf(QLatin1Char('='));
        // Key columns must come under their own names and in the table's order; a swapped, missing
        // or repeated one rejects the whole target, so no update runs with an incomplete key.
        if (igual < 0 || partes[i].left(igual) != clave[i - 1])
            return std::nullopt;
        d.Clave.append({clave[i - 1], QUrl::fromPercentEncoding(partes[i].mid(igual + 1).toLatin1())});
    }
    return d;
}

// ValoresClave must follow the table's own key order, which varies: IDSOLICITUD is third in
// DATDECL but last in DATMANT. Only the number of values is checked here, not their order. An
// empty result makes a row without target, which EditaCampo changes in memory without storing it.
QString Destino(const QString& Tabla, const QString& Columna, const QStringList& ValoresClave) {
    const QStringList clave = ColumnasClave(Tabla);
    if (!ColumnaEditable(Tabla, Columna) || clave.size() != ValoresClave.size())
        return {};
    TDestinoCampo d{Tabla, Columna, {}};
    for (qsizetype i = 0; i < clave.size(); ++i)
        d.Clave.append({clave[i], ValoresClave[i]});
    return d.Codifica();
}

} // namespace qbx::vistarapida
