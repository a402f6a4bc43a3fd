// The checks of a manifest before it is sent: the header, then each title with its lines and
// containers, by the field rules of the manifest's type. The messages and their order are the
// customs broker's: they are shown as they are.
#include "dm_PluvexMan_p.h"

#include "dm_Referencias.h"
#include "qbx_checks.h"

namespace {

// The match is exact: "O" makes a field required, while "o", "O " and an empty rule do not. The
// rule text is not trimmed, unlike the field values.
bool obligatorioManValida(const QString& regla) {
    return regla == QLatin1String("O");
}

// Blanks alone count as empty, so a field holding "   " fails a required check just as "" does.
bool vacioManValida(const QString& valor) {
    return valor.trimmed().isEmpty();
}

// The messages of one level: a prefix in front of each, and the length rule "at most N".
class Mensajes {
public:
    // The prefix is fixed for the life of the object, so one Mensajes serves one header, title,
    // line or container. The checks report by adding to the list and never stop at the first
    // failure.
    explicit Mensajes(QString prefijo) : m_prefijo(std::move(prefijo)) {}
    // The prefix is joined with +, not through arg(), so a "%1" inside a title number taken into
    // the prefix cannot be mistaken for a place marker.
    void agrega(const QString& mensaje) { m_lista << m_prefijo + mensaje; }
    // "rule is O and empty".
    void requerido(const QString& regla, const QString& valor, const QString& mensaje) {
        // Both conditions are needed: an empty value under another rule gives no message, and
        // neither does a filled value under "O".
        if (obligatorioManValida(regla) && vacioManValida(valor))
            agrega(mensaje);
    }
    // Measures the trimmed text, and a length equal to maximo passes: with maximo 35, 35
    // characters give nothing and 36 give the message. An empty value has length 0, so a field
    // checked by requerido and then by longitud gets at most one message from the pair.
    void longitud(const QString& valor, int maximo, const QString& etiqueta) {
        if (valor.trimmed().size() > maximo)
            agrega(QStringLiteral("Longitud de campo %1 debe ser menor de %2.").arg(etiqueta).arg(maximo));
    }
    // Nests one level inside another by putting this object's prefix before messages that already
    // carry their own. A line's "LINEA <2> Campo marcas es obligatorio." copied into title 15
    // becomes "TITULO <15> LINEA <2> Campo marcas es obligatorio."
    void copia(const QStringList& otros) {
        for (const QString& m : otros)
            m_lista << m_prefijo + m;
    }
    // Gives a reference to the member. The functions below return it by value, so their callers
    // hold a copy that outlives the local Mensajes.
    const QStringList& lista() const { return m_lista; }

private:
    QString m_prefijo;
    QStringList m_lista;
};

// Checks one line against the line rules and returns its messages with the "LINEA <n> " prefix
// only; ValidaTTitulo puts the title's prefix in front. An empty list means that no check failed.
QStringList validaLinea(const TDefDatManL& r, const TLinea& l) {
    Mensajes m(QStringLiteral("LINEA <%1> ").arg(l.nroLinea));
    m.requerido(r.marcas, l.marcas, QStringLiteral("Campo marcas es obligatorio."));
    // The description is required whatever the manifest's type says: no rule is consulted, unlike
    // the fields around it.
    if (vacioManValida(l.descripcion))
        m.agrega(QStringLiteral("Campo descripción es obligatorio."));
    // A plain number has no empty state, so 0 stands for "not filled in" here and in the partial
    // quantity below.
    if (obligatorioManValida(r.cantidad) && l.cantidad == 0)
        m.agrega(QStringLiteral("Campo cantidad es obligatorio."));
    if (obligatorioManValida(r.cantidadParcial) && l.cantidadParcial == 0)
        m.agrega(QStringLiteral("Campo cantidad parcial es obligatorio."));
    m.requerido(r.estadoMercancia, l.estadoMercancia, QStringLiteral("Campo estado mercancía es obligatorio."));
    m.requerido(r.manipuleoEsp, l.manipuleoEsp, QStringLiteral("Campo manipuleo especial es obligatorio."));
    m.requerido(r.unidadPeso, l.unidadPeso, QStringLiteral("Campo unidad de peso es obligatorio."));
    m.requerido(r.claseBulto, l.claseBulto, QStringLiteral("Campo clase de bulto es obligatorio."));
    // A missing weight and a weight that is not positive are told apart, and one line gets at most
    // one of the two messages. Under "O", no value gives "es obligatorio", 0 gives "debe ser mayor
    // a cero" and 0.5 gives none. Under another rule neither test runs. The volume below works the
    // same way.
    if (obligatorioManValida(r.pesoBruto)) {
        if (!l.pesoBruto)
            m.agrega(QStringLiteral("Campo peso bruto es obligatorio."));
        else if (l.pesoBruto->Valor <= 0)
            m.agrega(QStringLiteral("Campo peso bruto debe ser mayor a cero."));
    }
    if (obligatorioManValida(r.volumen)) {
        if (!l.volumen)
            m.agrega(QStringLiteral("Campo volumen es obligatorio."));
        else if (l.volumen->Valor <= 0)
            m.agrega(QStringLiteral("Campo volumen debe ser mayor a cero."));
    }
    return m.lista();
}

// The container is named by its position in the title, not by its own number, because that number
// may be the very field that is empty.
QStringList validaContenedor(const TDefDatManC& r, const TContenedor& c, int posicion) {
    Mensajes m(QStringLiteral("CONTENEDOR <%1> ").arg(posicion));
    // The trimmed length drives the whole chain below, whose branches exclude each other, so a
    // container number yields at most one message.
    const int largo = int(c.nroContenedor.trimmed().size());
    if (obligatorioManValida(r.nroContenedor) && largo == 0)
        m.agrega(QStringLiteral("Campo número de contenedor es obligatorio."));
    else if (largo >= 12)
        m.agrega(QStringLiteral("Longitud campo número de contenedor debe ser menor de 11 caracteres."));
    else if (largo == 11 && !qbx::ValidaNroContenedor(c.nroContenedor))
        m.agrega(QStringLiteral("número de contenedor no valido."));
    // From here on the fields are independent of each other: a container can collect a message for
    // its seal, its dimensions and its cargo type at once.
    m.requerido(r.nroPrecinto, c.nroPrecinto, QStringLiteral("Campo número de precinto es obligatorio."));
    m.longitud(c.nroPrecinto, 80, QStringLiteral("número de precinto"));
    m.requerido(r.dimensiones, c.dimensiones, QStringLiteral("Campo dimensiones es obligatorio."));
    m.longitud(c.dimensiones, 5, QStringLiteral("dimensiones"));
    m.requerido(r.tipoCarga, c.tipoCarga, QStringLiteral("Campo tipo de carga es obligatorio."));
    m.longitud(c.tipoCarga, 3, QStringLiteral("tipo de carga"));
    return m.lista();
}

} // namespace

// Checks one title and all it holds. The result lists the title's own messages first, then those
// of its lines, then those of its containers, each of them starting with "TITULO <number> ". It
// reads no state of the store, so a title can be checked alone or through ValidaTDatMan.
QStringList TdmPluvexMan::ValidaTTitulo(const TDefDatMan& DefMan, const TTitulo& Titulo) {
    // A manifest type without title rules gets a default-built set, so the checks that depend on
    // no rule, such as prefix, title number, lengths and the presence of lines, still run.
    const TDefDatManT r = DefMan.Titulo.value_or(TDefDatManT{});
    Mensajes m(QStringLiteral("TITULO <%1> ").arg(Titulo.nroTitulo));
    // Prefix and title number identify the title in this check without any rule: both are required
    // for every manifest type.
    if (vacioManValida(Titulo.prefijo))
        m.agrega(QStringLiteral("Campo prefijo es obligatorio."));
    m.longitud(Titulo.prefijo, 5, QStringLiteral("prefijo"));
    if (vacioManValida(Titulo.nroTitulo))
        m.agrega(QStringLiteral("Campo Número de título es obligatorio."));
    m.longitud(Titulo.nroTitulo, 18, QStringLiteral("Número de título"));
    m.requerido(r.nomExpedidor, Titulo.nomExpedidor, QStringLiteral("Campo nombre expedidor es obligatorio."));
    m.longitud(Titulo.nomExpedidor, 100, QStringLiteral("nombre expedidor"));
    m.requerido(r.nomConsignatario, Titulo.nomConsignatario,
                QStringLiteral("Campo nombre consignatario es obligatorio."));
    m.longitud(Titulo.nomConsignatario, 100, QStringLiteral("nombre consignatario"));
    m.requerido(r.aNotificar, Titulo.aNotificar, QStringLiteral("Campo persona a notificar es obligatorio."));
    m.longitud(Titulo.aNotificar, 35, QStringLiteral("persona a notificar"));
    // Only the FOB value must also be above zero. Freight, other expenses and courier insurance
    // below are tested for presence alone, so a freight of 0 passes where an FOB value of 0 does
    // not.
    if (obligatorioManValida(r.valorFOB)) {
        if (!Titulo.valorFOB)
            m.agrega(QStringLiteral("Campo valor FOB es obligatorio."));
        else if (Titulo.valorFOB->Valor <= 0)
            m.agrega(QStringLiteral("Campo valor FOB debe ser mayor a cero."));
    }
    if (obligatorioManValida(r.importeFlete) && !Titulo.importeFlete)
        m.agrega(QStringLiteral("Campo importe flete es obligatorio."));
    if (obligatorioManValida(r.importeOGastos) && !Titulo.importeOGastos)
        m.agrega(QStringLiteral("Campo importe otros gastos es obligatorio."));
    m.requerido(r.manFracionado, Titulo.manFracionado, QStringLiteral("Campo manifiesto fraccionado es obligatorio."));
    m.longitud(Titulo.manFracionado, 35, QStringLiteral("manifiesto fraccionado"));
    m.requerido(r.rucExportador, Titulo.rucExportador, QStringLiteral("Campo RTN exportador es obligatorio."));
    m.longitud(Titulo.rucExportador, 14, QStringLiteral("RTN exportador"));
    m.requerido(r.declaracionExpo, Titulo.declaracionExpo,
                QStringLiteral("Campo declaración exportación es obligatorio."));
    m.longitud(Titulo.declaracionExpo, 17, QStringLiteral("declaración exportación"));
    if (obligatorioManValida(r.MontoSeguroCou) && !Titulo.MontoSeguroCou)
        m.agrega(QStringLiteral("Campo importe seguro courier es obligatorio."));
    // A title needs at least one line under every manifest type. Containers have no such minimum:
    // an empty list just skips their loop.
    if (Titulo.Lineas.isEmpty())
        m.agrega(QStringLiteral("Número de mercancias(Líneas) debe ser mayor a cero."));
    m.longitud(Titulo.comentario, 2000, QStringLiteral("comentario"));
    // Taken once before the loop and shared by all the lines. As with the title, absent line rules
    // fall back to a default-built set and the description check remains.
    const TDefDatManL reglasLinea = r.Linea.value_or(TDefDatManL{});
    for (const TLinea& l : Titulo.Lineas)
        m.copia(validaLinea(reglasLinea, l));
    const TDefDatManC reglasContenedor = r.Contenedor.value_or(TDefDatManC{});
    // Positions shown to the user start at 1: the container at index 0 is reported as "CONTENEDOR
    // <1>".
    for (qsizetype i = 0; i < Titulo.Contenedores.size(); ++i)
        m.copia(validaContenedor(reglasContenedor, Titulo.Contenedores.at(i), int(i + 1)));
    return m.lista();
}

// Entry point for a whole manifest: the header is checked field by field, then each title goes
// through ValidaTTitulo with the same definition. Nothing is changed or shown here; the caller
// gets all the messages in one list, and an empty list means that no check failed.
QStringList TdmPluvexMan::ValidaTDatMan(const TDefDatMan& DefMan, const TDatMan& DatMan) {
    const TDefDatMan& r = DefMan;
    const TDatMan& d = DatMan;
    Mensajes m(QStringLiteral("<CARATULA> "));
    // The office code is looked up only when it is filled in. Empty under "O" gives the required
    // message, empty under another rule gives none, and a filled code that the reference data
    // answers with "NO DEFINIDO" is reported as invalid whatever the rule.
    if (obligatorioManValida(r.aduana) && vacioManValida(d.aduana))
        m.agrega(QStringLiteral("Campo aduana es obligatorio."));
    else if (!vacioManValida(d.aduana) && m_refs.BuscaDescAduana(d.aduana) == QLatin1String("NO DEFINIDO"))
        m.agrega(QStringLiteral("Valor en campo aduana invalido."));
    m.longitud(d.aduana, 4, QStringLiteral("aduana"));
    m.requerido(r.refExterna, d.refExterna, QStringLiteral("Campo nro. preimpreso es obligatorio."));
    m.longitud(d.refExterna, 25, QStringLiteral("nro. preimpreso"));
    // The declarant is a numeric id, where 0 means that none is set.
    if (obligatorioManValida(r.idDeclarante) && d.idDeclarante == 0)
        m.agrega(QStringLiteral("Campo declarante es obligatorio."));
    m.requerido(r.transportista, d.transportista, QStringLiteral("Campo transportista es obligatorio."));
    m.longitud(d.transportista, 35, QStringLiteral("transportista"));
    m.requerido(r.paisTrn, d.paisTrn, QStringLiteral("Campo nacionalidad transporte es obligatorio."));
    m.longitud(d.paisTrn, 2, QStringLiteral("nacionalidad transporte"));
    m.requerido(r.matriculaTrn, d.matriculaTrn, QStringLiteral("Campo matricula transporte es obligatorio."));
    m.longitud(d.matriculaTrn, 20, QStringLiteral("matricula transporte"));
    m.requerido(r.nroVueloTrn, d.nroVueloTrn, QStringLiteral("Campo número de vuelo es obligatorio."));
    m.longitud(d.nroVueloTrn, 20, QStringLiteral("número de vuelo"));
    m.requerido(r.nomMedioTrn, d.nomMedioTrn, QStringLiteral("Campo nombre del medio de transporte es obligatorio."));
    m.longitud(d.nomMedioTrn, 35, QStringLiteral("nombre del medio"));
    m.requerido(r.paisPartidaTrn, d.paisPartidaTrn, QStringLiteral("Campo país de partida es obligatorio."));
    m.longitud(d.paisPartidaTrn, 2, QStringLiteral("país de partida"));
    m.requerido(r.paisProcedenciaTrn, d.paisProcedenciaTrn,
                QStringLiteral("Campo país de procedencia es obligatorio."));
    m.requerido(r.paisDestinoTrn, d.paisDestinoTrn, QStringLiteral("Campo país de destino es obligatorio."));
    m.longitud(d.paisDestinoTrn, 2, QStringLiteral("país de destino"));
    m.requerido(r.agenteNavegacion, d.agenteNavegacion, QStringLiteral("Campo agente de navegación es obligatorio."));
    m.longitud(d.agenteNavegacion, 35, QStringLiteral("agente de navegación"));
    m.requerido(r.lugarExpedicion, d.lugarExpedicion, QStringLiteral("Campo lugar expedición es obligatorio."));
    m.longitud(d.lugarExpedicion, 35, QStringLiteral("lugar expedición"));
    m.requerido(r.manConsolidado, d.manConsolidado, QStringLiteral("Campo manifiesto consolidado es obligatorio."));
    m.longitud(d.manConsolidado, 17, QStringLiteral("manifiesto consolidado"));
    m.requerido(r.tituloConsolidado, d.tituloConsolidado, QStringLiteral("Campo título consolidado es obligatorio."));
    m.longitud(d.tituloConsolidado, 23, QStringLiteral("título consolidado"));
    m.requerido(r.tipoUnidadTrn, d.tipoUnidadTrn, QStringLiteral("Campo tipo de unidad de transporte es obligatorio."));
    m.longitud(d.tipoUnidadTrn, 2, QStringLiteral("tipo de unidad"));
    m.requerido(r.modeloTrn, d.modeloTrn, QStringLiteral("Campo modelo del transporte es obligatorio."));
    m.longitud(d.modeloTrn, 20, QStringLiteral("modelo del transporte"));
    m.requerido(r.marcaTrn, d.marcaTrn, QStringLiteral("Campo marca del transporte es obligatorio."));
    m.longitud(d.marcaTrn, 20, QStringLiteral("marca del transporte"));
    m.requerido(r.matriculaRem, d.matriculaRem, QStringLiteral("Campo matricula del transporte es obligatorio."));
    m.longitud(d.matriculaRem, 20, QStringLiteral("matricula del transporte"));
    // A manifest must carry at least one title under every type. With none, the header messages
    // are the whole result, since the loop below has nothing to visit.
    if (d.Titulos.isEmpty())
        m.agrega(QStringLiteral("Número de títulos debe ser mayor a cero."));
    m.longitud(d.comentario, 2000, QStringLiteral("comentario"));
    // The header list is copied at this point, so a header check added after this line would not
    // reach the result.
    QStringList mensajes = m.lista();
    // Title messages are appended directly and not through copia, which would put "<CARATULA> " in
    // front of their "TITULO <number> " prefix.
    for (const TTitulo& t : d.Titulos)
        mensajes << ValidaTTitulo(DefMan, t);
    return mensajes;
}
