/*
 * Turns a report definition, with its registered data sets, formats and variables, into prepared
 * pages, and draws those pages on an image, a PDF or a printer. Prepara() checks the definition
 * and hands it to a Maquetador, which walks the bands with one vertical cursor and leaves a flat
 * list of positioned primitives for each page. DibujaPagina() draws that list without going back
 * to the data, so the outputs share one layout. Data sets and formats have to be registered before
 * UsaPlantilla() or Prepara(), since both throw on a name they cannot resolve.
 */
#include "qbx_informe.h"

#include "qbx_informe_plantilla.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QFont>
#include <QtGui/QImageReader>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <cmath>

namespace qbx::informes {

namespace {

// A picture larger than this is not decoded: no form needs it, and a hostile one must not
// allocate gigabytes.
constexpr int kMaxLadoImagen = 6000;

// The size is asked of the reader before the pixels are decoded, so an oversized picture costs no
// pixel memory. A format that does not tell its size is refused too. The null image returned makes
// emite() leave the object out.
QImage decodificaImagen(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    const QSize tamano = lector.size();
    if (!tamano.isValid() || tamano.width() > kMaxLadoImagen || tamano.height() > kMaxLadoImagen)
        return {};
    return lector.read();
}

// QVariant::toBool() takes nearly any non-empty text as true, so text is compared here instead:
// "TRUE" and "1" count as true, "yes" and "0" do not. An invalid value, as from an unknown
// variable, is false.
bool esVerdadero(const QVariant& v) {
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toString() == u"1";
    return v.toBool();
}

// The type is checked because QVariant also converts text and booleans to numbers: without it the
// text "0" or a false would be hidden as a zero.
bool esNumero(const QVariant& v, double valor) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    const int tipo = v.typeId();
    const bool numerico = tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
                          tipo == QMetaType::Float || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
    return numerico && ok && d == valor;
}

Qt::Alignment alineacionQt(Alineacion a) {
    switch (a) {
    case Alineacion::Centro:
        return Qt::AlignHCenter;
    case Alineacion::Derecha:
        return Qt::AlignRight;
    case Alineacion::Izquierda:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

// An object of a data band leaves one primitive per printed row under the same name; this gives
// the first one, or null. The pointer is good only while the page's list stays unchanged.
const TPrimitiva* TPaginaPreparada::Busca(const QString& nombreObjeto) const {
    for (const TPrimitiva& p : primitivas)
        if (p.nombre.compare(nombreObjeto, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Lays out one preparation: bands stacked down the page, data bands once per row, details under
// each master row, page header and footer on every page.
class TInforme::Maquetador {
public:
    explicit Maquetador(const TInforme& informe) : inf_(informe) {}

    // Each page design starts on a fresh output page. The page is closed inside the loop, while
    // pag_ still points to its own design; left to the next nuevaPagina(), it would get the footer
    // and limits of the following design.
    QList<TPaginaPreparada> ejecuta() {
        for (const TPaginaInforme& pagina : inf_.definicion_.paginas) {
            pag_ = &pagina;
            primeraPagina_ = true;
            nuevaPagina();
            Contexto ctx{pagina.margenIzquierdo, &pagina.fuente, &pagina.bandas, true};
            imprimeCuerpo(ctx);
            cierraPagina();
        }
        return paginas_;
    }

private:
    // Where a run of bands prints: its left origin, the font for texts without one of their own,
    // and the list in which related bands are looked up. A page and a subreport differ only in
    // these values.
    struct Contexto {
        double x;
        const TFuente* fuente;
        const QList<TBandaInforme>* bandas;
        bool saltos; // page breaks allowed (not inside a subreport)
    };

    // The band type sets the order, not the place in the list: titles, then master bands, then
    // summaries. Detail bands and data headers and footers are not handled here; imprimeDatos()
    // reaches them through their parent's name.
    void imprimeCuerpo(Contexto& ctx) {
        for (const TBandaInforme& b : *ctx.bandas)
            if (b.tipo == TipoBanda::TituloReporte)
                imprimeBanda(b, ctx, 0);
        for (const TBandaInforme& b : *ctx.bandas)
            if (b.tipo == TipoBanda::DatosMaestro)
                imprimeDatos(b, ctx);
        for (const TBandaInforme& b : *ctx.bandas)
            if (b.tipo == TipoBanda::ResumenReporte)
                imprimeBanda(b, ctx, 0);
    }

    void nuevaPagina() {
        cierraPagina();
        TPaginaPreparada p;
        p.width = pag_->width;
        p.height = pag_->height;
        paginas_.append(p);
        abierta_ = true;
        // Row counts are per page; NuevaPaginaCada and DesplazaFilas both count from the top of
        // the current page.
        filas_.clear();
        y_ = pag_->margenSuperior;
        double pies = 0;
        for (const TBandaInforme& b : pag_->bandas)
            if (b.tipo == TipoBanda::PiePagina)
                pies += b.height;
        // Room for the footers is taken off beforehand, so body bands stop above them. With a
        // height of 1056, a bottom margin of 40 and footers of 60, the body ends at 956.
        limite_ = pag_->height - pag_->margenInferior - pies;
        // Breaks are off here: a header too tall for the page would otherwise make imprimeBanda()
        // call back into nuevaPagina().
        Contexto ctx{pag_->margenIzquierdo, &pag_->fuente, &pag_->bandas, false};
        for (const TBandaInforme& b : pag_->bandas)
            if (b.tipo == TipoBanda::EncabezadoPagina &&
                !(primeraPagina_ && tieneGancho(b, TipoGancho::OmitePrimeraPagina)))
                imprimeBanda(b, ctx, 0);
        primeraPagina_ = false;
        // Set after the headers, so that imprimeBanda() can tell a page whose body is still empty.
        inicioCuerpo_ = y_;
    }

    // Does nothing when no page is open, as before the first one. The footers start at limite_,
    // exactly the space nuevaPagina() reserved, however far up the body ended.
    void cierraPagina() {
        if (!abierta_)
            return;
        abierta_ = false;
        y_ = limite_;
        Contexto ctx{pag_->margenIzquierdo, &pag_->fuente, &pag_->bandas, false};
        for (const TBandaInforme& b : pag_->bandas)
            if (b.tipo == TipoBanda::PiePagina)
                imprimeBanda(b, ctx, 0);
    }

    // Prints a data band once per row and calls itself for its details. A band that names no data
    // set prints once; one whose data set is empty prints nothing, not even its header and footer.
    // First() runs on every call, so a detail starts over under each master row.
    void imprimeDatos(const TBandaInforme& banda, Contexto& ctx) {
        TDataSetInforme* datos = banda.datos.isEmpty() ? nullptr : inf_.Datos(banda.datos);
        if (!banda.datos.isEmpty() && !datos)
            throw ErrorInforme(QStringLiteral("%1: datos desconocidos %2").arg(banda.nombre, banda.datos));
        int filas = 1;
        if (datos) {
            datos->First();
            filas = datos->RecordCount();
        }
        if (filas == 0)
            return;
        imprimeAnexas(banda, TipoBanda::EncabezadoDatos, ctx);
        int cada = 0;
        QString desplaza;
        // If a hook is repeated, the last one counts. A NuevaPaginaCada parameter that is not a
        // number reads as 0, which turns the row limit off.
        for (const TGancho& g : banda.ganchos) {
            if (g.tipo == TipoGancho::NuevaPaginaCada)
                cada = g.parametro.toInt();
            else if (g.tipo == TipoGancho::DesplazaFilas)
                desplaza = g.parametro;
        }
        for (int fila = 0; fila < filas; ++fila) {
            // A subreport cannot break a page: rows past the limit are not printed.
            if (!ctx.saltos && cada > 0 && fila >= cada)
                break;
            // With cada at 10 and no earlier break, the eleventh row finds a count of 10 and opens
            // a page, which clears the counts. The key is upper-cased because band names are
            // matched without regard to case.
            if (ctx.saltos && cada > 0 && filas_.value(banda.nombre.toUpper()) >= cada)
                nuevaPagina();
            const int numero = ++filas_[banda.nombre.toUpper()];
            imprimeBanda(banda, ctx, desplazamiento(desplaza, numero));
            // Details print before Next(), while the master data set still stands on the row they
            // belong to.
            for (const TBandaInforme& hija : *ctx.bandas)
                if ((hija.tipo == TipoBanda::DatosDetalle || hija.tipo == TipoBanda::DatosSubdetalle) &&
                    hija.padre.compare(banda.nombre, Qt::CaseInsensitive) == 0)
                    imprimeDatos(hija, ctx);
            if (datos)
                datos->Next();
        }
        imprimeAnexas(banda, TipoBanda::PieDatos, ctx);
    }

    static bool tieneGancho(const TBandaInforme& banda, TipoGancho tipo) {
        for (const TGancho& g : banda.ganchos)
            if (g.tipo == tipo)
                return true;
        return false;
    }

    // Prints the headers or footers whose parent is this band. They come once per run of the
    // band's rows; a page break in the middle does not repeat the header, since nuevaPagina()
    // prints page headers only.
    void imprimeAnexas(const TBandaInforme& banda, TipoBanda tipo, Contexto& ctx) {
        for (const TBandaInforme& b : *ctx.bandas)
            if (b.tipo == tipo && b.padre.compare(banda.nombre, Qt::CaseInsensitive) == 0)
                imprimeBanda(b, ctx, 0);
    }

    // Rows from line "inicio" of a page on move down by "valor" units per line, to follow the
    // printed rows of a form whose pitch differs slightly from the report's.
    double desplazamiento(const QString& parametro, int numero) const {
        if (parametro.isEmpty())
            return 0;
        // The parameter holds two variable names, "valor,inicio", whose values are read when the
        // row is printed.
        const QStringList nombres = parametro.split(QLatin1Char(','));
        const double valor = inf_.Variable(nombres.value(0)).toDouble();
        // A missing or unknown second name reads as 0 and becomes 1, so the shift then begins at
        // the first line.
        const int inicio = std::max(1, inf_.Variable(nombres.value(1)).toInt());
        if (!std::isfinite(valor) || numero < inicio)
            return 0;
        // With valor 0.5 and inicio 3, rows 1 and 2 stay put, row 3 moves by 0.5 and row 5 by 1.5.
        // The clamp keeps a huge variable value from giving a position out of range.
        return std::clamp(valor * (numero - inicio + 1), -kMaxPosicion, kMaxPosicion);
    }

    // A band is never split: at y_ 940 with a limit of 956, one of height 20 goes whole to the
    // next page. The test against inicioCuerpo_ lets a band taller than the body print on an empty
    // page instead of leaving that page blank. The shift moves the objects but not y_, so it does
    // not pile up from row to row.
    void imprimeBanda(const TBandaInforme& banda, Contexto& ctx, double desplazamiento) {
        if (ctx.saltos && y_ + banda.height > limite_ && y_ > inicioCuerpo_)
            nuevaPagina();
        for (const TObjetoInforme& o : banda.objetos)
            emite(o, ctx, ctx.x + o.left, y_ + o.top + desplazamiento);
        y_ += banda.height;
    }

    // The value an object shows, and whether it has one.
    QVariant valorDe(const TObjetoInforme& o) const {
        // A field wins over a variable. The link is split at its first dot: "Factura.Total" gives
        // data set "Factura" and field "Total", and later dots stay in the field name.
        if (!o.campo.isEmpty()) {
            const qsizetype punto = o.campo.indexOf(QLatin1Char('.'));
            TDataSetInforme* datos = inf_.Datos(o.campo.left(punto));
            return datos ? datos->Valor(o.campo.mid(punto + 1)) : QVariant();
        }
        if (!o.variable.isEmpty())
            return inf_.Variable(o.variable);
        // Fixed text has no value, so the hooks that hide -1 or 0 never hide it.
        return {};
    }

    // A format gets the raw value and has the last word, even over fixed text. Without one, a
    // field's text comes from its data set, a variable's from the general conversion, and
    // otherwise the object's own text is used.
    QString textoDe(const TObjetoInforme& o, const QVariant& valor) const {
        if (!o.formato.isEmpty()) {
            const auto f = inf_.formatos_.constFind(o.formato);
            if (f != inf_.formatos_.cend())
                return (*f)(valor);
        }
        if (!o.campo.isEmpty()) {
            const qsizetype punto = o.campo.indexOf(QLatin1Char('.'));
            TDataSetInforme* datos = inf_.Datos(o.campo.left(punto));
            return datos ? datos->Texto(o.campo.mid(punto + 1)) : QString();
        }
        if (!o.variable.isEmpty())
            return TDataSetInforme::TextoDeValor(valor);
        return o.texto;
    }

    // One hook that hides is enough; the others cannot bring the object back. With an unknown
    // variable OcultaSi leaves the object visible, while MuestraSi hides it.
    bool oculto(const TObjetoInforme& o, const QVariant& valor) const {
        if (!o.visible)
            return true;
        for (const TGancho& g : o.ganchos) {
            switch (g.tipo) {
            case TipoGancho::OcultaMenosUno:
                if (esNumero(valor, -1))
                    return true;
                break;
            case TipoGancho::OcultaMenosUnoYCero:
                if (esNumero(valor, -1) || esNumero(valor, 0))
                    return true;
                break;
            case TipoGancho::OcultaSi:
                if (esVerdadero(inf_.Variable(g.parametro)))
                    return true;
                break;
            case TipoGancho::MuestraSi:
                if (!esVerdadero(inf_.Variable(g.parametro)))
                    return true;
                break;
            default:
                break;
            }
        }
        return false;
    }

    // Adds at most one primitive to the last page, at the absolute position given. Hidden objects,
    // empty texts and pictures that cannot be decoded leave nothing, so Busca() does not find
    // them.
    void emite(const TObjetoInforme& o, Contexto& ctx, double x, double y) {
        const QVariant valor = valorDe(o);
        if (oculto(o, valor))
            return;
        TPrimitiva p;
        p.nombre = o.nombre;
        p.caja = QRectF(x, y, o.width, o.height);
        p.grosor = o.grosor;
        switch (o.tipo) {
        case TipoObjeto::Texto:
            p.texto = textoDe(o, valor);
            if (p.texto.isEmpty())
                return;
            // Without a font of its own the text takes the context's: the page's, or inside a
            // subreport the subreport's.
            p.fuente = o.fuente.value_or(*ctx.fuente);
            p.alineacion = o.alineacion;
            p.ajusteLinea = o.ajusteLinea;
            if (inf_.matrizPuntos_)
                aMatriz(p);
            break;
        case TipoObjeto::Linea:
            p.tipo = TPrimitiva::Tipo::Linea;
            break;
        case TipoObjeto::Marco:
            p.tipo = TPrimitiva::Tipo::Marco;
            break;
        case TipoObjeto::Imagen:
            p.tipo = TPrimitiva::Tipo::Imagen;
            p.imagen = decodificaImagen(o.imagen);
            if (p.imagen.isNull())
                return;
            break;
        case TipoObjeto::Subreporte: {
            // The cursor is lent to the subreport and put back afterwards, so its bands run down
            // from the object's own top while the host band still advances by its design height
            // alone. What runs longer prints over whatever follows.
            const double yGuardada = y_;
            y_ = y;
            Contexto sub{x, &o.fuenteSubreporte, &o.bandas, false};
            imprimeCuerpo(sub);
            y_ = yGuardada;
            return;
        }
        }
        if (inf_.matrizPuntos_ && p.tipo != TPrimitiva::Tipo::Texto)
            return; // a dot-matrix printer prints text only
        paginas_.last().primitivas.append(p);
    }

    // Snaps a text to the character grid: its first line, cut to the characters its box holds.
    static void aMatriz(TPrimitiva& p) {
        const double columna = std::round(p.caja.left() / kAnchoCaracterMatriz);
        const double linea = std::round(p.caja.top() / kAltoLineaMatriz);
        // The tiny addition covers rounding: a box of ten cells that computes as 9.9999999999
        // still holds ten characters. At least one character is kept, however narrow the box.
        const int caracteres = std::max(1, int(std::floor(p.caja.width() / kAnchoCaracterMatriz + 1e-9)));
        QString texto = p.texto.section(QLatin1Char('\n'), 0, 0);
        texto.remove(QLatin1Char('\r'));
        // Alignment is done with spaces: in ten cells, "123.45" aligned right gets four in front
        // and "ABC" centred gets three.
        if (p.alineacion == Alineacion::Derecha && texto.size() < caracteres)
            texto = texto.rightJustified(caracteres);
        else if (p.alineacion == Alineacion::Centro && texto.size() < caracteres)
            texto = QString((caracteres - texto.size()) / 2, QLatin1Char(' ')) + texto;
        // A text too long loses its end, whatever its alignment. The box and the alignment are
        // then rewritten to match the grid, because the spaces already place the text.
        p.texto = texto.left(caracteres);
        p.caja = QRectF(columna * kAnchoCaracterMatriz, linea * kAltoLineaMatriz, caracteres * kAnchoCaracterMatriz,
                        kAltoLineaMatriz);
        p.fuente = TFuente{QString::fromLatin1(kFuenteMatriz), 12, false, false};
        p.alineacion = Alineacion::Izquierda;
        p.ajusteLinea = false;
        p.matriz = true;
    }

    const TInforme& inf_;
    const TPaginaInforme* pag_ = nullptr;
    QList<TPaginaPreparada> paginas_;
    QHash<QString, int> filas_; // rows of each data band on the current page
    bool abierta_ = false;
    bool primeraPagina_ = false; // of the page design being laid out
    // Next free position, bottom of the body and top of the body on the current page, in report
    // units from the top of the sheet.
    double y_ = 0, limite_ = 0, inicioCuerpo_ = 0;
};

TInforme::TInforme(TDefinicionInforme definicion) : definicion_(std::move(definicion)) {}

// Only the pointer is kept, so the data set must outlive its use here. Registering a name again,
// in any case, replaces the data set but keeps its first spelling and place in the list of names.
void TInforme::RegistraDatos(TDataSetInforme* datos, const QString& nombreEnInforme) {
    const QString nombre = nombreEnInforme.isEmpty() ? datos->Nombre() : nombreEnInforme;
    if (!datos_.contains(nombre.toUpper()))
        nombresDatos_.append(nombre);
    datos_.insert(nombre.toUpper(), datos);
}

TDataSetInforme* TInforme::Datos(const QString& nombre) const {
    return datos_.value(nombre.toUpper());
}

void TInforme::RegistraFormato(const QString& nombre, FuncionFormato formato) {
    formatos_.insert(nombre, std::move(formato));
}

QStringList TInforme::NombresFormatos() const {
    QStringList nombres = formatos_.keys();
    nombres.sort();
    return nombres;
}

// An unknown name is added, not refused. Values live inside the definition, so UsaPlantilla()
// replaces them together with it: assign them after the template is loaded.
void TInforme::AsignaVariable(const QString& nombre, const QVariant& valor) {
    if (TVariableInforme* v = definicion_.BuscaVariable(nombre))
        v->valor = valor;
    else
        definicion_.variables.append({nombre, valor});
}

QVariant TInforme::Variable(const QString& nombre) const {
    const TVariableInforme* v = definicion_.BuscaVariable(nombre);
    return v ? v->valor : QVariant();
}

// Gives the first fault found, or an empty text when there is none. The definition's own faults
// come first, then data sets unknown to bands, then the links and formats of objects.
QString TInforme::PrimerDefecto() const {
    const QString propio = definicion_.PrimerDefecto();
    if (!propio.isEmpty())
        return propio;
    auto& def = const_cast<TDefinicionInforme&>(definicion_);
    // Page bands and the bands of their subreports are gathered into one list, so both go through
    // the same check. The pointers lead into definicion_, which does not change meanwhile.
    for (const TBandaInforme* b : [&] {
             QList<const TBandaInforme*> todas;
             for (const TPaginaInforme& p : def.paginas)
                 for (const TBandaInforme& banda : p.bandas) {
                     todas.append(&banda);
                     for (const TObjetoInforme& o : banda.objetos)
                         for (const TBandaInforme& sub : o.bandas)
                             todas.append(&sub);
                 }
             return todas;
         }())
        if (!b->datos.isEmpty() && !Datos(b->datos))
            return QStringLiteral("%1: datos desconocidos %2").arg(b->nombre, b->datos);
    for (const TObjetoInforme* o : def.Objetos()) {
        if (!o->campo.isEmpty()) {
            const qsizetype punto = o->campo.indexOf(QLatin1Char('.'));
            const TDataSetInforme* datos = Datos(o->campo.left(punto));
            if (!datos || !datos->TieneCampo(o->campo.mid(punto + 1)))
                return QStringLiteral("%1: enlace desconocido %2").arg(o->nombre, o->campo);
        }
        if (!o->formato.isEmpty() && !TieneFormato(o->formato))
            return QStringLiteral("%1: formato desconocido %2").arg(o->nombre, o->formato);
    }
    return {};
}

// Checks a foreign definition against this report's data sets and formats by means of a throwaway
// report; this one keeps its own definition.
QString TInforme::PrimerDefectoDe(const TDefinicionInforme& definicion) const {
    TInforme otro(definicion);
    otro.datos_ = datos_;
    otro.formatos_ = formatos_;
    return otro.PrimerDefecto();
}

// The template is read and checked in a separate report, and the definition is swapped only at the
// end. If either step throws, the present definition stays in use.
void TInforme::UsaPlantilla(const QString& archivo) {
    TInforme nuevo(LeePlantillaArchivo(archivo));
    nuevo.datos_ = datos_;
    nuevo.formatos_ = formatos_;
    const QString defecto = nuevo.PrimerDefecto();
    if (!defecto.isEmpty())
        throw ErrorInforme(QStringLiteral("Plantilla %1: %2").arg(QFileInfo(archivo).fileName(), defecto));
    definicion_ = std::move(nuevo.definicion_);
}

// The check comes before any layout, so a faulty report throws without a page being made. The
// layout moves the data sets' current row, so callers cannot count on their position afterwards.
QList<TPaginaPreparada> TInforme::Prepara() {
    const QString defecto = PrimerDefecto();
    if (!defecto.isEmpty())
        throw ErrorInforme(QStringLiteral("Reporte %1: %2").arg(definicion_.nombre, defecto));
    return Maquetador(*this).ejecuta();
}

void TInforme::DibujaPagina(QPainter& painter, const TPaginaPreparada& pagina) {
    painter.save();
    // Report units are 1/96 inch. Fonts are sized in points, which the device already converts:
    // scale the geometry and shrink the point sizes by the same factor.
    const double factor = painter.device() ? painter.device()->logicalDpiY() / kUnidadesPorPulgada : 1.0;
    const double factorX = painter.device() ? painter.device()->logicalDpiX() / kUnidadesPorPulgada : 1.0;
    painter.scale(factorX, factor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const TPrimitiva& p : pagina.primitivas) {
        switch (p.tipo) {
        case TPrimitiva::Tipo::Texto: {
            QFont fuente(p.fuente.nombre);
            // On a 192 dpi device the factor is 2: a 10 point font is set at 5 and the painter's
            // scale brings it back to 10.
            fuente.setPointSizeF(p.fuente.tamano / factor);
            fuente.setBold(p.fuente.negrita);
            fuente.setItalic(p.fuente.cursiva);
            painter.setFont(fuente);
            painter.setPen(Qt::black);
            // Each character is drawn in its own cell, so columns line up even if the font's
            // widths differ from the grid. Clipping is off because a glyph may be wider than its
            // cell.
            if (p.matriz) {
                for (int i = 0; i < p.texto.size(); ++i)
                    painter.drawText(QRectF(p.caja.left() + i * kAnchoCaracterMatriz, p.caja.top(),
                                            kAnchoCaracterMatriz, p.caja.height()),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString(p.texto[i]));
            } else {
                Qt::Alignment flags = alineacionQt(p.alineacion) | Qt::AlignTop;
                painter.drawText(p.caja, int(flags) | (p.ajusteLinea ? int(Qt::TextWordWrap) : 0), p.texto);
            }
            break;
        }
        case TPrimitiva::Tipo::Linea:
            painter.setPen(QPen(Qt::black, p.grosor));
            // The box's diagonal is the line: no height gives a horizontal one, no width a
            // vertical one. The pen's width is in report units, as it is scaled with the geometry.
            painter.drawLine(p.caja.topLeft(), p.caja.bottomRight());
            break;
        case TPrimitiva::Tipo::Marco:
            painter.setPen(QPen(Qt::black, p.grosor));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(p.caja);
            break;
        case TPrimitiva::Tipo::Imagen:
            // The picture is stretched to fill the box; its proportions are not kept.
            painter.drawImage(p.caja, p.imagen);
            break;
        }
    }
    painter.restore();
}

QImage TInforme::ImagenDePagina(const TPaginaPreparada& pagina, double escala) {
    QImage imagen(QSize(int(std::ceil(pagina.width * escala)), int(std::ceil(pagina.height * escala))),
                  QImage::Format_ARGB32_Premultiplied);
    // So many dots per metre that one report unit is one pixel before the scale.
    const int puntosPorMetro = int(std::lround(kUnidadesPorPulgada * escala / 0.0254));
    // This must be set before the painter starts, because DibujaPagina() takes its scale from the
    // device's resolution. At escala 2 it is 192 / 0.0254, about 7559 dots per metre, which reads
    // back as 192 dpi and a factor of 2.
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    // A new QImage holds undefined pixels, so the paper is painted first.
    imagen.fill(Qt::white);
    QPainter painter(&imagen);
    DibujaPagina(painter, pagina);
    return imagen;
}

// Each PDF page takes the size of its prepared page. An empty list still gives a document, with
// one blank page of the default size.
QByteArray TInforme::PdfDePaginas(const QList<TPaginaPreparada>& paginas, const QString& titulo) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter escritor(&buffer);
        // One dot per report unit, so DibujaPagina() works with a factor of 1.
        escritor.setResolution(int(kUnidadesPorPulgada));
        escritor.setTitle(titulo);
        escritor.setCreator(QString::fromLatin1(kProductorPdf));
        escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps Qt from replacing the size with a standard one that is merely close.
        auto tamano = [](const TPaginaPreparada& p) {
            return QPageSize(QSizeF(p.width / kUnidadesPorPulgada, p.height / kUnidadesPorPulgada), QPageSize::Inch,
                             QString(), QPageSize::ExactMatch);
        };
        const TPaginaPreparada vacia;
        escritor.setPageSize(tamano(paginas.isEmpty() ? vacia : paginas.first()));
        QPainter painter(&escritor);
        for (int i = 0; i < paginas.size(); ++i) {
            if (i > 0) {
                // A new size takes effect from the next page on, so it is set before newPage();
                // the first page's size is set before the painter begins.
                escritor.setPageSize(tamano(paginas[i]));
                escritor.newPage();
            }
            DibujaPagina(painter, paginas[i]);
        }
        // Ending the painter writes the rest of the document; the buffer is complete only after
        // this.
        painter.end();
    }
    return AsignaPropiedadesPdf(buffer.data());
}

void TInforme::ImprimePaginas(QPrinter& impresora, const QList<TPaginaPreparada>& paginas) {
    if (paginas.isEmpty())
        return;
    // The origin becomes the corner of the paper, since the layout already includes the margins.
    impresora.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&impresora))
        throw ErrorInforme(QStringLiteral("No se pudo iniciar la impresión"));
    int desde = 1, hasta = int(paginas.size());
    // Page numbers count from 1. Of four pages, a range from 3 to 5 prints 3 and 4; a range from 3
    // with no end prints page 3 alone.
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = std::max(1, impresora.fromPage());
        hasta = std::min(hasta, std::max(desde, impresora.toPage()));
    }
    for (int i = desde; i <= hasta; ++i) {
        // A page is started only between two pages, so no blank sheet comes out before or after.
        if (i > desde)
            impresora.newPage();
        DibujaPagina(painter, paginas[i - 1]);
    }
    painter.end();
}

QByteArray TInforme::ExportaPdf() {
    return PdfDePaginas(Prepara(), definicion_.nombre);
}

// The whole PDF is built in memory before the file is opened, so a report that fails to prepare
// leaves an existing file untouched.
void TInforme::ExportaPdf(const QString& archivo) {
    GuardaArchivo(archivo, ExportaPdf());
}

// QSaveFile writes to a temporary file and replaces the target in commit(); when an earlier step
// fails, the exception discards the temporary file and the old one remains.
void TInforme::GuardaArchivo(const QString& archivo, const QByteArray& bytes) {
    QSaveFile salida(archivo);
    // A write that runs out of room fails only in the flush: commit() still reports success and
    // puts the cut file in place, so the flush is checked before it.
    if (!salida.open(QIODevice::WriteOnly) || salida.write(bytes) != bytes.size() || !salida.flush() ||
        !salida.commit())
        throw ErrorInforme(QStringLiteral("No se pudo escribir %1: %2").arg(archivo, salida.errorString()));
}

} // namespace qbx::informes
