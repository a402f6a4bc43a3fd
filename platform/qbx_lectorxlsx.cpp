/*
 * Reads one sheet, or just the sheet names, of an Excel workbook into text. The entry points that
 * take a file check its size and first bytes: the older binary format goes to freexl by path, and
 * everything else is loaded into memory and opened as a zip. There the sheet list comes first,
 * then the shared strings, then the cells, which refer to those strings by position. Both readers
 * collect non-empty cells in a flat list and build the rectangular grid once its size is known and
 * within kMaxCeldas. Refusals come back as an empty optional with the reason in Error.
 */
#include "qbx_lectorxlsx.h"

#include "qbx_zip.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <freexl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace qbx::xlsx {

namespace {

// A worksheet's limits, the last column being XFD. leeReferencia also relies on them to keep its
// sums well inside an int.
constexpr int kMaxFila = 1'048'576;
constexpr int kMaxColumna = 16'384;

// Positions count from 1, as in a cell reference; one is subtracted when the text goes into the
// grid.
struct TCelda {
    int fila;
    int columna;
    QString texto;
};

bool falla(QString* Error, const QString& motivo) {
    if (Error)
        *Error = motivo;
    return false;
}

// A workbook refused from deep inside its reading.
struct TRechazo {
    // LeeHoja and NombresHojas catch the refusal and copy this text to Error.
    QString motivo;
};

// The parts of a workbook never carry a document type declaration, so none may declare entities
// that the parser would expand (a few bytes of a shared string growing into gigabytes). Reads the
// prolog up to the root element, which none of the readers below looks for.
void sinDeclaracionDeTipo(QXmlStreamReader& x) {
    // Malformed or empty text ends the loop without a throw; the parser's error stays set, and
    // leeCadenas and leeHoja report it after their own loops.
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::DTD)
            throw TRechazo{QStringLiteral("El libro contiene una declaración de tipo de documento (DTD), que un "
                                          "libro de Excel no usa; no se leerá.")};
        if (t == QXmlStreamReader::StartElement)
            return;
    }
}

// "B12" -> column 2, row 12 (both from 1); false for anything else or beyond the sheet's limits.
bool leeReferencia(QStringView ref, int& fila, int& columna) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        // Base 26 with digits from 1 to 26, there being no zero: AB is 1*26+2 = 28, and XFD is
        // (24*26+6)*26+4 = 16384, the last one allowed. Checking inside the loop stops a long run
        // of letters before it can overflow.
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        if (c > kMaxColumna)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    int f = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        f = f * 10 + (ref[i].unicode() - u'0');
        if (f > kMaxFila)
            return false;
    }
    if (f == 0)
        return false;
    // Written only here, so a refused reference leaves the caller's values alone.
    fila = f;
    columna = c;
    return true;
}

// The text of every <t> under the current element (a shared string or an inline string), leaving
// out phonetic runs; the reader ends on the element's end.
QString textoDe(QXmlStreamReader& x) {
    QString texto;
    int foneticas = 0;
    // Counts the elements still open, starting with the caller's own; the loop ends when that one
    // closes. A string split into two runs, Ab and cd, gives Abcd.
    int nivel = 1;
    while (nivel > 0 && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            ++nivel;
            if (x.name() == u"rPh")
                ++foneticas;
            else if (x.name() == u"t") {
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText has already consumed the end of t, so the EndElement case will
                // not see it and the level is taken back here.
                --nivel;
                if (foneticas == 0)
                    texto += t;
            }
            break;
        case QXmlStreamReader::EndElement:
            --nivel;
            if (x.name() == u"rPh")
                --foneticas;
            break;
        default:
            break;
        }
    }
    return texto;
}

std::optional<QStringList> leeCadenas(const QByteArray& xml, QString* Error) {
    QStringList cadenas;
    QXmlStreamReader x(xml);
    sinDeclaracionDeTipo(x);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") {
            if (cadenas.size() >= kMaxCeldas) {
                falla(Error, QStringLiteral("El libro tiene demasiadas cadenas."));
                return std::nullopt;
            }
            // Empty strings are kept too: cells refer to a string by its position, and leaving one
            // out would shift those after it.
            cadenas.append(textoDe(x));
        }
    }
    // An error also makes atEnd true, so a damaged part looks like a normal end until this is
    // asked.
    if (x.hasError()) {
        falla(Error, QStringLiteral("Las cadenas del libro están dañadas: %1").arg(x.errorString()));
        return std::nullopt;
    }
    return cadenas;
}

struct THojaLibro {
    QString nombre;
    QString ruta;
};

// The sheets in the workbook's order, each with its part's path inside the archive.
QList<THojaLibro> hojasDelLibro(const TZipLectura& zip) {
    QList<THojaLibro> hojas;
    const TEntradaZip libro = zip.entrada(QStringLiteral("xl/workbook.xml"), kMaxBytesEntrada);
    const TEntradaZip rels = zip.entrada(QStringLiteral("xl/_rels/workbook.xml.rels"), kMaxBytesEntrada);
    // Either part missing gives an empty list, not an error; leeHoja then still tries the usual
    // first sheet for index 0.
    if (libro.estado != TEntradaZip::Leida || rels.estado != TEntradaZip::Leida)
        return hojas;
    QHash<QString, QString> destinos;
    QXmlStreamReader r(rels.datos);
    sinDeclaracionDeTipo(r);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship")
            destinos.insert(r.attributes().value(QLatin1String("Id")).toString(),
                            r.attributes().value(QLatin1String("Target")).toString());
    QXmlStreamReader w(libro.datos);
    sinDeclaracionDeTipo(w);
    while (!w.atEnd()) {
        if (w.readNext() != QXmlStreamReader::StartElement || w.name() != u"sheet")
            continue;
        QString id;
        // The relationship id carries a namespace prefix (r:id); comparing the local name finds it
        // whatever the prefix, and sheetId does not match.
        for (const QXmlStreamAttribute& a : w.attributes())
            if (a.name() == u"id")
                id = a.value().toString();
        QString destino = destinos.value(id);
        // A sheet whose target is unknown is left out. NombresHojas uses this same list, which
        // keeps its positions equal to the Indice of LeeHoja.
        if (destino.isEmpty())
            continue;
        // Targets are relative to xl/ unless they start with a slash: worksheets/sheet2.xml and
        // /xl/worksheets/sheet2.xml both become xl/worksheets/sheet2.xml.
        destino = destino.startsWith(u'/') ? destino.mid(1) : QStringLiteral("xl/") + destino;
        hojas.append(THojaLibro{w.attributes().value(QLatin1String("name")).toString(), destino});
    }
    return hojas;
}

std::optional<THoja> leeHoja(const QByteArray& Libro, int Indice, QString* Error);

} // namespace

std::optional<THoja> LeeHoja(const QByteArray& Libro, int Indice, QString* Error) {
    try {
        return leeHoja(Libro, Indice, Error);
    } catch (const TRechazo& r) {
        falla(Error, r.motivo);
    } catch (const std::bad_alloc&) {
        falla(Error, QStringLiteral("El libro es demasiado grande para la memoria disponible."));
    }
    return std::nullopt;
}

namespace {

std::optional<THoja> leeHoja(const QByteArray& Libro, int Indice, QString* Error) {
    const TZipLectura zip(Libro);
    if (!zip.abierto()) {
        falla(Error, QStringLiteral("El archivo no es un libro de Excel."));
        return std::nullopt;
    }
    THoja hoja;
    QString ruta;
    const QList<THojaLibro> hojas = hojasDelLibro(zip);
    if (hojas.isEmpty() && Indice == 0)
        ruta = QStringLiteral("xl/worksheets/sheet1.xml"); // a workbook without its index parts
    else if (Indice >= 0 && Indice < hojas.size()) {
        hoja.Nombre = hojas[Indice].nombre;
        ruta = hojas[Indice].ruta;
    }
    // An index outside the list leaves ruta empty and is reported like a part missing from the
    // archive. Indice counts from 0, the messages from 1.
    const TEntradaZip datos =
        ruta.isEmpty() ? TEntradaZip{TEntradaZip::Falta, {}} : zip.entrada(ruta, kMaxBytesEntrada);
    if (datos.estado == TEntradaZip::Falta) {
        falla(Error, QStringLiteral("El libro no tiene la hoja %1.").arg(Indice + 1));
        return std::nullopt;
    }
    if (datos.estado == TEntradaZip::Error) {
        falla(Error, QStringLiteral("No se pudo leer la hoja %1 del libro.").arg(Indice + 1));
        return std::nullopt;
    }

    QStringList cadenas;
    const TEntradaZip compartidas = zip.entrada(QStringLiteral("xl/sharedStrings.xml"), kMaxBytesEntrada);
    // Only an unreadable part is refused here. A workbook may have no shared strings; cadenas then
    // stays empty, and a cell that refers to one is refused below.
    if (compartidas.estado == TEntradaZip::Error) {
        falla(Error, QStringLiteral("No se pudieron leer las cadenas del libro."));
        return std::nullopt;
    }
    if (compartidas.estado == TEntradaZip::Leida) {
        std::optional<QStringList> leidas = leeCadenas(compartidas.datos, Error);
        if (!leidas)
            return std::nullopt;
        cadenas = std::move(*leidas);
    }

    std::vector<TCelda> celdas;
    int fila = 0, columna = 0, maxFila = 0, maxColumna = 0;
    QXmlStreamReader x(datos.datos);
    sinDeclaracionDeTipo(x);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"row") {
            const QStringView r = x.attributes().value(QLatin1String("r"));
            bool ok = true;
            // The r attribute is optional: a row without it follows the previous one. Setting
            // columna to 0 makes the row's first cell without a reference column 1.
            const int n = r.isEmpty() ? fila + 1 : r.toInt(&ok);
            if (!ok || n < 1 || n > kMaxFila) {
                falla(Error, QStringLiteral("La hoja tiene una fila no válida."));
                return std::nullopt;
            }
            fila = n;
            columna = 0;
            continue;
        }
        if (x.name() != u"c")
            continue;
        const QStringView r = x.attributes().value(QLatin1String("r"));
        const QString tipo = x.attributes().value(QLatin1String("t")).toString();
        int f = fila, c = columna + 1;
        // A reference overrides the running position; without one the cell goes to the right of
        // the last, so after C5 it is row 5, column 4. That needs a row already begun, hence the
        // test on f.
        if (!r.isEmpty() ? !leeReferencia(r, f, c) : (f < 1 || c > kMaxColumna)) {
            falla(Error, QStringLiteral("La hoja tiene una celda no válida."));
            return std::nullopt;
        }
        // Updated before empty cells are skipped, because they still take up a column for the next
        // cell without a reference.
        fila = f;
        columna = c;
        QString valor, texto;
        bool tieneTexto = false;
        int nivel = 1;
        // readElementText and textoDe consume their element's end, so only other children, such as
        // a formula, raise nivel. A formula's own text is passed over and its stored result, in v,
        // is used.
        while (nivel > 0 && !x.atEnd()) {
            const QXmlStreamReader::TokenType t = x.readNext();
            if (t == QXmlStreamReader::EndElement)
                --nivel;
            else if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"v") {
                    valor = x.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (x.name() == u"is") {
                    texto = textoDe(x);
                    tieneTexto = true;
                } else
                    ++nivel;
            }
        }
        // Type s makes v a position in the shared strings. Other cells without inline text keep v
        // as stored, so a date held as a serial number stays that number.
        if (tipo == u"s") {
            bool ok = false;
            const int i = valor.toInt(&ok);
            if (!ok || i < 0 || i >= cadenas.size()) {
                falla(Error, QStringLiteral("La hoja hace referencia a una cadena que el libro no tiene."));
                return std::nullopt;
            }
            texto = cadenas[i];
        } else if (!tieneTexto)
            texto = valor;
        // Cells with no text, such as those that only carry a format, neither count nor widen the
        // grid.
        if (texto.isEmpty())
            continue;
        if (qint64(celdas.size()) >= kMaxCeldas) {
            falla(Error, QStringLiteral("La hoja tiene demasiadas celdas."));
            return std::nullopt;
        }
        maxFila = std::max(maxFila, f);
        maxColumna = std::max(maxColumna, c);
        // Few cells can still span a huge grid: one at A1048576 and one at XFD1 would need
        // 17,179,869,184 entries. The product is taken in 64 bits and checked before the grid is
        // sized.
        if (qint64(maxFila) * maxColumna > kMaxCeldas) {
            falla(Error, QStringLiteral("La hoja es demasiado grande."));
            return std::nullopt;
        }
        celdas.push_back({f, c, std::move(texto)});
    }
    if (x.hasError()) {
        falla(Error, QStringLiteral("La hoja está dañada: %1").arg(x.errorString()));
        return std::nullopt;
    }

    // Every row gets the full width. With no cells both maxima are 0 and the result is an empty
    // sheet, not a failure.
    hoja.Filas.resize(maxFila);
    for (QStringList& filaTexto : hoja.Filas)
        filaTexto.resize(maxColumna);
    // If the same position comes twice, the later cell wins.
    for (TCelda& celda : celdas)
        hoja.Filas[celda.fila - 1][celda.columna - 1] = std::move(celda.texto);
    return hoja;
}

// Lets unique_ptr close the freexl handle on each return path after a successful open.
struct CierraXls {
    void operator()(const void* h) const { freexl_close(h); }
};

std::optional<THoja> leeXls(const QString& Archivo, int Indice, QString* Error) {
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(Archivo).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        falla(Error, QStringLiteral("El archivo no es un libro de Excel."));
        return std::nullopt;
    }
    const std::unique_ptr<const void, CierraXls> libro(h);
    unsigned int hojas = 0;
    // The order matters: a negative Indice is refused before it is converted to unsigned. The
    // sheet must be selected because the dimension and cell calls below work on the active one.
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK || Indice < 0 || unsigned(Indice) >= hojas ||
        freexl_select_active_worksheet(h, static_cast<unsigned short>(Indice)) != FREEXL_OK) {
        falla(Error, QStringLiteral("El libro no tiene la hoja %1.").arg(Indice + 1));
        return std::nullopt;
    }
    THoja hoja;
    const char* nombre = nullptr;
    if (freexl_get_worksheet_name(h, static_cast<unsigned short>(Indice), &nombre) == FREEXL_OK && nombre)
        hoja.Nombre = QString::fromUtf8(nombre);
    unsigned int filas = 0;
    unsigned short columnas = 0;
    if (freexl_worksheet_dimensions(h, &filas, &columnas) != FREEXL_OK) {
        falla(Error, QStringLiteral("No se pudo leer la hoja %1 del libro.").arg(Indice + 1));
        return std::nullopt;
    }
    if (qint64(filas) * columnas > kMaxCeldas) {
        falla(Error, QStringLiteral("La hoja es demasiado grande."));
        return std::nullopt;
    }
    // Trailing empty rows and columns are left out, as in a workbook of the newer format.
    std::vector<TCelda> celdas;
    int maxFila = 0, maxColumna = 0;
    for (unsigned int f = 0; f < filas; ++f) {
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, f, c, &v) != FREEXL_OK) {
                falla(Error, QStringLiteral("La hoja tiene una celda no válida."));
                return std::nullopt;
            }
            QString texto;
            switch (v.type) {
            case FREEXL_CELL_INT:
                texto = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                // Fifteen significant digits hide binary rounding: 0.30000000000000004 is written
                // 0.3.
                texto = QString::number(v.value.double_value, 'g', 15);
                break;
            // freexl hands dates and times over as text already, so they share the text case.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                texto = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
                break;
            default:
                break;
            }
            if (texto.isEmpty())
                continue;
            maxFila = std::max(maxFila, int(f) + 1);
            maxColumna = std::max(maxColumna, int(c) + 1);
            celdas.push_back({int(f) + 1, int(c) + 1, std::move(texto)});
        }
    }
    hoja.Filas.resize(maxFila);
    for (QStringList& filaTexto : hoja.Filas)
        filaTexto.resize(maxColumna);
    for (TCelda& celda : celdas)
        hoja.Filas[celda.fila - 1][celda.columna - 1] = std::move(celda.texto);
    return hoja;
}

// Opens a workbook file for reading within the size bound; false (with the reason) when it cannot.
// AXls tells whether it is the older binary format (a compound document), read by its own reader.
bool abreArchivoLibro(QFile& f, bool& AXls, QString* Error) {
    if (!f.open(QIODevice::ReadOnly)) {
        falla(Error, f.errorString());
        return false;
    }
    if (f.size() > kMaxBytesEntrada) {
        falla(Error, QStringLiteral("El archivo es demasiado grande."));
        return false;
    }
    // peek leaves the position at the start, so a later readAll still gives the whole file. A file
    // under eight bytes cannot match and is treated as a zip.
    AXls = f.peek(8) == QByteArray::fromHex("d0cf11e0a1b11ae1");
    return true;
}

} // namespace

std::optional<THoja> LeeHojaArchivo(const QString& Archivo, int Indice, QString* Error) {
    QFile f(Archivo);
    bool xls = false;
    if (!abreArchivoLibro(f, xls, Error))
        return std::nullopt;
    if (xls) {
        // leeXls opens the file again by its path, so this handle is let go first. It does not
        // pass through LeeHoja, hence the separate catch for memory.
        f.close();
        try {
            return leeXls(Archivo, Indice, Error);
        } catch (const std::bad_alloc&) {
            falla(Error, QStringLiteral("El libro es demasiado grande para la memoria disponible."));
            return std::nullopt;
        }
    }
    return LeeHoja(f.readAll(), Indice, Error);
}

namespace {

std::optional<QStringList> nombresXls(const QString& Archivo, QString* Error) {
    const void* h = nullptr;
    if (freexl_open_info(QFile::encodeName(Archivo).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        falla(Error, QStringLiteral("El archivo no es un libro de Excel."));
        return std::nullopt;
    }
    const std::unique_ptr<const void, CierraXls> libro(h);
    unsigned int hojas = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK) {
        falla(Error, QStringLiteral("El archivo no es un libro de Excel."));
        return std::nullopt;
    }
    QStringList nombres;
    // The bound at 0xffff keeps the cast below exact: 65536 would turn into 0.
    for (unsigned int i = 0; i < hojas && i <= 0xffff; ++i) {
        const char* nombre = nullptr;
        // One unreadable name refuses the whole list, since a gap would shift the positions that
        // LeeHojaArchivo takes as Indice.
        if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &nombre) != FREEXL_OK || !nombre) {
            falla(Error, QStringLiteral("No se pudo leer el nombre de la hoja %1 del libro.").arg(i + 1));
            return std::nullopt;
        }
        nombres.append(QString::fromUtf8(nombre));
    }
    return nombres;
}

} // namespace

std::optional<QStringList> NombresHojas(const QByteArray& Libro, QString* Error) {
    try {
        const TZipLectura zip(Libro);
        // Without xl/workbook.xml this fails, while LeeHoja can still try the usual path for index
        // 0.
        if (!zip.abierto() ||
            zip.entrada(QStringLiteral("xl/workbook.xml"), kMaxBytesEntrada).estado != TEntradaZip::Leida) {
            falla(Error, QStringLiteral("El archivo no es un libro de Excel."));
            return std::nullopt;
        }
        QStringList nombres;
        for (const THojaLibro& h : hojasDelLibro(zip))
            nombres.append(h.nombre);
        return nombres;
    } catch (const TRechazo& r) {
        falla(Error, r.motivo);
    } catch (const std::bad_alloc&) {
        falla(Error, QStringLiteral("El libro es demasiado grande para la memoria disponible."));
    }
    return std::nullopt;
}

// Picks the reader by the same test as LeeHojaArchivo, so a position in this list is the Indice to
// pass there.
std::optional<QStringList> NombresHojasArchivo(const QString& Archivo, QString* Error) {
    QFile f(Archivo);
    bool xls = false;
    if (!abreArchivoLibro(f, xls, Error))
        return std::nullopt;
    if (xls) {
        f.close();
        return nombresXls(Archivo, Error);
    }
    return NombresHojas(f.readAll(), Error);
}

} // namespace qbx::xlsx
