#pragma once
// Builds one band of a built-in report definition. Data objects are named after their data set
// and field ("SelDatDecNOMDESTPROV") so a stored position can address them; labels, frames and
// rules take a number from a counter the whole definition shares, which keeps names unique across
// bands.

#include "qbx_informe.h"

#include <QtCore/QString>

namespace qbx::impresion {

class TConstructorBanda {
public:
    // The sizes a definition builds with: the height of a text object and the width of a rule
    // drawn across the page.
    struct Medidas {
        double altoObjeto;
        double anchoPagina;
    };

    TConstructorBanda(int& contador, Medidas medidas, QString nombre, qbx::informes::TipoBanda tipo, double alto,
                      QString datos = {}, QString padre = {});

    // A fixed text named "Etiqueta<n>", in the face given.
    qbx::informes::TObjetoInforme& texto(double x, double y, double ancho, const QString& texto,
                                         const qbx::informes::TFuente& fuente);
    // A fixed text in the report's default face.
    qbx::informes::TObjetoInforme& texto(double x, double y, double ancho, const QString& texto);
    // The value of a field: "CAMPO" of the band's data set, or "Datos.CAMPO" of another.
    qbx::informes::TObjetoInforme& campo(double x, double y, double ancho, const QString& campo,
                                         qbx::informes::Alineacion alineacion = qbx::informes::Alineacion::Izquierda);
    // A report variable, in an object named "mem<variable>" unless named otherwise.
    qbx::informes::TObjetoInforme& variable(double x, double y, double ancho, const QString& nombre,
                                            const QString& objeto = {});
    // A horizontal rule; by default across the page.
    qbx::informes::TObjetoInforme& linea(double y, double x = 0, double ancho = -1);
    qbx::informes::TObjetoInforme& marco(double x, double y, double ancho, double alto);

    qbx::informes::TBandaInforme b_;

protected:
    qbx::informes::TObjetoInforme& agrega(const QString& nombre, double x, double y, double ancho);
    QString numerado(QLatin1String prefijo);

    Medidas medidas_;

private:
    int& contador_;
};

// The drawn blank form of a pre-printed sheet: frames, rules and captions, each named "Forma" +
// kind + number, so that no stored position ever reaches them.
class TFormaImpresa {
public:
    QList<qbx::informes::TObjetoInforme> objetos;

    void marco(double x, double y, double w, double h, double grosor);
    void linea(double x1, double y1, double x2, double y2, double grosor = 0.5);
    // A box's caption in the form's small face.
    void rotulo(double x, double y, double w, const QString& t,
                qbx::informes::Alineacion a = qbx::informes::Alineacion::Izquierda);
    void titulo(double x, double y, double w, const QString& t, double tamano = 11);

private:
    qbx::informes::TObjetoInforme base(const QString& tipo, double x, double y, double w, double h);
    int contador_ = 0;
};

} // namespace qbx::impresion
