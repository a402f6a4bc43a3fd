#pragma once
// A report: a definition, the data sets it reads, its variables and formats. It lays its bands
// over the data into pages of primitives (texts, lines, frames, pictures), which one painter draws
// on a PDF writer, a printer or an image. In dot-matrix mode the pages hold text only, on a grid
// of 10 characters and 6 lines per inch in a monospaced face.

#include "qbx_informe_datos.h"
#include "qbx_informe_definicion.h"
#include "qbx_informe_pdf.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>
#include <stdexcept>

class QPainter;
class QPrinter;
class QWidget;

namespace qbx::informes {

using FuncionFormato = std::function<QString(const QVariant&)>;

struct TPrimitiva {
    enum class Tipo { Texto, Linea, Marco, Imagen };
    Tipo tipo = Tipo::Texto;
    QString nombre; // the object it comes from
    QRectF caja;    // report units from the page's top-left corner; a line runs from corner to corner
    QString texto;
    TFuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    bool ajusteLinea = false;
    bool matriz = false; // one character per grid cell
    double grosor = 1;
    QImage imagen;
};

struct TPaginaPreparada {
    double width = 816, height = 1056;
    QList<TPrimitiva> primitivas;
    // The first primitive drawn for the object.
    const TPrimitiva* Busca(const QString& nombreObjeto) const;
};

// The grid of dot-matrix mode.
inline constexpr double kAnchoCaracterMatriz = kUnidadesPorPulgada / 10;
inline constexpr double kAltoLineaMatriz = kUnidadesPorPulgada / 6;
inline constexpr const char* kFuenteMatriz = "DejaVu Sans Mono";

class TInforme {
public:
    explicit TInforme(TDefinicionInforme definicion);

    const QString& Nombre() const { return definicion_.nombre; }
    TDefinicionInforme& Definicion() { return definicion_; }
    const TDefinicionInforme& Definicion() const { return definicion_; }

    // Data sets under the names the definition's bindings use; the report does not own them.
    void RegistraDatos(TDataSetInforme* datos, const QString& nombreEnInforme = {});
    TDataSetInforme* Datos(const QString& nombre) const;
    // The names the data sets were registered under, in that order.
    const QStringList& NombresDatos() const { return nombresDatos_; }
    // A named format, applied to a text object's value.
    void RegistraFormato(const QString& nombre, FuncionFormato formato);
    bool TieneFormato(const QString& nombre) const { return formatos_.contains(nombre); }
    QStringList NombresFormatos() const;

    // A variable keeps its stored value until it is set; setting one the definition lacks adds it.
    void AsignaVariable(const QString& nombre, const QVariant& valor);
    QVariant Variable(const QString& nombre) const;

    bool MatrizPuntos() const { return matrizPuntos_; }
    void AsignaMatrizPuntos(bool matriz) { matrizPuntos_ = matriz; }

    // Replaces the definition with the template file; on any fault (ErrorInforme naming the file
    // and its first fault) the definition stays as it was.
    void UsaPlantilla(const QString& archivo);
    // The first fault of the definition against this report's data sets and formats; empty if none.
    QString PrimerDefecto() const;
    // The same for another definition, as if it replaced this one.
    QString PrimerDefectoDe(const TDefinicionInforme& definicion) const;

    // Lays the bands over the data; the data sets are walked from their first row.
    QList<TPaginaPreparada> Prepara();

    // Drawing: the pages on any painter whose device has 96 units per inch.
    static void DibujaPagina(QPainter& painter, const TPaginaPreparada& pagina);
    static QImage ImagenDePagina(const TPaginaPreparada& pagina, double escala = 1);
    // A PDF of the pages, with the title and the program's document properties.
    static QByteArray PdfDePaginas(const QList<TPaginaPreparada>& paginas, const QString& titulo);
    // Prints the pages on a printer that the caller set up (device, copies, range).
    static void ImprimePaginas(QPrinter& impresora, const QList<TPaginaPreparada>& paginas);

    QByteArray ExportaPdf();
    // Writes the PDF to the file in one step; ErrorInforme when it cannot be written.
    void ExportaPdf(const QString& archivo);
    // Writes bytes to a file in one step (temporary file, then rename); ErrorInforme naming it.
    static void GuardaArchivo(const QString& archivo, const QByteArray& bytes);

private:
    class Maquetador;

    TDefinicionInforme definicion_;
    QHash<QString, TDataSetInforme*> datos_; // upper-case names
    QStringList nombresDatos_;
    QHash<QString, FuncionFormato> formatos_;
    bool matrizPuntos_ = false;
};

} // namespace qbx::informes
