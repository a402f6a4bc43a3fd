/*
 * Builds the objects of a report definition with their positions, sizes and names. One class fills
 * a single band: each adding method goes through agrega, which appends an object with the default
 * height and hands it back for the caller to adjust. The other collects the drawn parts of a blank
 * form in a plain list, through base. The band builder numbers its labels, rules and frames from a
 * counter owned by the caller, while the form keeps its own, starting at 1.
 */
#include "qbx_constructorbanda.h"

namespace qbx::impresion {
using qbx::informes::Alineacion;
using qbx::informes::TFuente;
using qbx::informes::TipoBanda;
using qbx::informes::TipoObjeto;
using qbx::informes::TObjetoInforme;

// The counter is held by reference, so it must outlive the builder; builders given the same one
// continue a single numbering.
TConstructorBanda::TConstructorBanda(int& contador, Medidas medidas, QString nombre, TipoBanda tipo, double alto,
                                     QString datos, QString padre)
    : medidas_(medidas), contador_(contador) {
    b_.nombre = std::move(nombre);
    b_.tipo = tipo;
    b_.height = alto;
    b_.datos = std::move(datos);
    b_.padre = std::move(padre);
}

TObjetoInforme& TConstructorBanda::texto(double x, double y, double ancho, const QString& texto,
                                         const TFuente& fuente) {
    TObjetoInforme& o = TConstructorBanda::texto(x, y, ancho, texto);
    o.fuente = fuente;
    return o;
}

TObjetoInforme& TConstructorBanda::texto(double x, double y, double ancho, const QString& texto) {
    TObjetoInforme& o = agrega(numerado(QLatin1String("Etiqueta")), x, y, ancho);
    o.texto = texto;
    return o;
}

TObjetoInforme& TConstructorBanda::campo(double x, double y, double ancho, const QString& campo,
                                         Alineacion alineacion) {
    // With the data set "Datos", "CAMPO" is bound as "Datos.CAMPO" and its object is named
    // "DatosCAMPO"; a name that already has a dot keeps its own data set.
    const QString enlace = campo.contains(QLatin1Char('.')) ? campo : b_.datos + QLatin1Char('.') + campo;
    TObjetoInforme& o = agrega(QString(enlace).remove(QLatin1Char('.')), x, y, ancho);
    o.campo = enlace;
    o.alineacion = alineacion;
    return o;
}

TObjetoInforme& TConstructorBanda::variable(double x, double y, double ancho, const QString& nombre,
                                            const QString& objeto) {
    TObjetoInforme& o = agrega(objeto.isEmpty() ? QStringLiteral("mem") + nombre : objeto, x, y, ancho);
    o.variable = nombre;
    return o;
}

TObjetoInforme& TConstructorBanda::linea(double y, double x, double ancho) {
    // A negative width asks for the page width; 0 is taken as given.
    TObjetoInforme& o = agrega(numerado(QLatin1String("Linea")), x, y, ancho < 0 ? medidas_.anchoPagina : ancho);
    o.tipo = TipoObjeto::Linea;
    o.height = 0;
    return o;
}

TObjetoInforme& TConstructorBanda::marco(double x, double y, double ancho, double alto) {
    TObjetoInforme& o = agrega(numerado(QLatin1String("Marco")), x, y, ancho);
    o.tipo = TipoObjeto::Marco;
    o.height = alto;
    return o;
}

TObjetoInforme& TConstructorBanda::agrega(const QString& nombre, double x, double y, double ancho) {
    TObjetoInforme o;
    o.nombre = nombre;
    o.left = x;
    o.top = y;
    o.width = ancho;
    o.height = medidas_.altoObjeto;
    b_.objetos.append(o);
    // The reference points into the list and can dangle once another object is appended, so finish
    // with one object before adding the next.
    return b_.objetos.last();
}

QString TConstructorBanda::numerado(QLatin1String prefijo) {
    return prefijo + QString::number(++contador_);
}

void TFormaImpresa::marco(double x, double y, double w, double h, double grosor) {
    TObjetoInforme o = base(QStringLiteral("Marco"), x, y, w, h);
    o.tipo = TipoObjeto::Marco;
    o.grosor = grosor;
    objetos << o;
}

void TFormaImpresa::linea(double x1, double y1, double x2, double y2, double grosor) {
    // Width and height are the differences between the ends, so a level line has height 0 and an
    // end left of the start gives a negative width.
    TObjetoInforme o = base(QStringLiteral("Linea"), x1, y1, x2 - x1, y2 - y1);
    o.tipo = TipoObjeto::Linea;
    o.grosor = grosor;
    objetos << o;
}

void TFormaImpresa::rotulo(double x, double y, double w, const QString& t, Alineacion a) {
    TObjetoInforme o = base(QStringLiteral("Rotulo"), x, y, w, 9);
    o.texto = t;
    o.fuente = TFuente{QStringLiteral("Arial"), 5, false, false};
    o.alineacion = a;
    objetos << o;
}

void TFormaImpresa::titulo(double x, double y, double w, const QString& t, double tamano) {
    TObjetoInforme o = base(QStringLiteral("Titulo"), x, y, w, 18);
    o.texto = t;
    o.fuente = TFuente{QStringLiteral("Arial"), tamano, true, false};
    o.alineacion = Alineacion::Centro;
    objetos << o;
}

TObjetoInforme TFormaImpresa::base(const QString& tipo, double x, double y, double w, double h) {
    TObjetoInforme o;
    // The number is padded to three digits: the first frame is "FormaMarco001". Frames, lines,
    // captions and titles share the count.
    o.nombre = QStringLiteral("Forma%1%2").arg(tipo).arg(++contador_, 3, 10, QLatin1Char('0'));
    o.left = x;
    o.top = y;
    o.width = w;
    o.height = h;
    return o;
}

} // namespace qbx::impresion
