/*
 * Brings declaration items in from Excel grids and vehicle XML, and writes grids out to Excel.
 * ImportaItemsExcel yields rows of texts keyed by column title, whereas the two vehicle imports
 * build finished TItemDec objects. An exception during the row or vehicle loop ends up as text in
 * the result's Error, beside what was completed before it, so a caller has to look at both.
 * Catalog answers are kept in Cache objects that live for one import. On the way out, the file
 * name is asked for and adjusted first, then ExportaGridExcel writes the cells.
 */
#include "qbx_importagriditems.h"

#include "dm_Referencias.h"
#include "frm_ImpExcelDecVal.h"
#include "qbx_dialogos.h"
#include "qbx_formatsettings.h"
#include "qbx_hojasexcel.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_trim.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QTableWidget>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace qbx::declaraciones {

namespace {

// Catalog answers equal to this text are treated below as an unknown code or country name.
const QString kNoDef = qbx::dialogos::kNoDefinido.toString();

// The vehicles layout's fixed positions.
enum PosVehiculo {
    // Zero-based grid columns. ImportaVehiculosExcel reads by these numbers and never looks at the
    // header, so the sheet's columns must come in exactly this order.
    kVPosArancel = 0,
    kVVin = 1,
    kVChasis = 2,
    kVMotor = 3,
    kVMarca = 4,
    kVModelo = 5,
    kVTipo = 6,
    kVAnio = 7,
    kVColor = 8,
    kVCombustible = 9,
    kVCilindraje = 10,
    kVHp = 11,
    kVDesignacion = 12,
    kVEstado = 13,
    kVOrigen = 14,
    kVPesoBruto = 15,
    kVPesoNeto = 16,
    kVFob = 17,
    kVFlete = 18,
    kVSeguro = 19,
    kVOGastos = 20,
    kVAnioMod = 21,
};

QString celda(const QTableWidget* grid, int fila, int columna) {
    // A column past the grid's end and a cell that was never filled both read as empty text, so
    // callers need no checks of their own.
    const QTableWidgetItem* item = columna < grid->columnCount() ? grid->item(fila, columna) : nullptr;
    return item ? item->text() : QString();
}

// A rounded number as the grid keeps it: the given decimals, the program's decimal separator.
QString textoNumero(double valor, int decimales) {
    // The decimals are padded as well as limited: 12.5 with two decimals gives "12.50", or "12,50"
    // where the separator is a comma. No thousands separator is written.
    QString texto = QString::number(TruncaDoble(quint8(decimales), valor), 'f', decimales);
    return texto.replace(u'.', formatSettings().decimalSeparator);
}

QString textoExacto(double valor) {
    // The shortest digits that still read back as the same number, without padding: 12.5 stays
    // "12.5".
    QString texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    return texto.replace(u'.', formatSettings().decimalSeparator);
}

// A number in the user's format (thousands separators allowed); none for any other text.
std::optional<double> numeroUsuario(const QString& texto) {
    const FormatSettings formato = formatSettings();
    // Thousands separators go first. With '.' for thousands and ',' for decimals, "1.234,50"
    // becomes "1234,50" and then "1234.50"; in the other order the new decimal point would be
    // removed too.
    QString limpio = trimBlanks(texto).remove(formato.thousandSeparator);
    if (formato.decimalSeparator != u'.')
        limpio.replace(formato.decimalSeparator, u'.');
    bool ok = false;
    const double valor = limpio.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

TInfoComp datoCompImporta(const QString& codigo, const QString& valor) {
    TInfoComp info;
    info.SetcodDatoComp(codigo);
    info.Setvalor(valor);
    return info;
}

TVentaja ventaja000() {
    TVentaja v;
    v.SetcodVentaja(QStringLiteral("000"));
    return v;
}

// One lookup per distinct key for the length of an import.
class Cache {
public:
    explicit Cache(std::function<QString(const QString&)> busca) : FBusca(std::move(busca)) {}
    // An empty answer is stored like any other, so an unknown key is not looked up twice. If the
    // lookup throws, nothing is stored.
    QString operator()(const QString& clave) {
        const auto it = FValores.constFind(clave);
        if (it != FValores.constEnd())
            return *it;
        const QString valor = FBusca(clave);
        FValores.insert(clave, valor);
        return valor;
    }

private:
    std::function<QString(const QString&)> FBusca;
    QHash<QString, QString> FValores;
};

QString errorTexto(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// The place in this list is the field number: ImportaItemsExcel uses it both to read a cell and to
// pick the title under which it is stored. Inserting or moving a title therefore shifts the
// meaning of every number after it. The list is built once, on the first call.
const QStringList& TitulosFijosGridItems() {
    static const QStringList t = {
        QStringLiteral("TIPO"),          QStringLiteral("POS.ARANCEL"),
        QStringLiteral("DESCRIPCION"),   QStringLiteral("ORIGEN"),
        QStringLiteral("PROC/DESTINO"),  QStringLiteral("ADQUISICION"),
        QStringLiteral("ESTADO"),        QStringLiteral("BULTOS"),
        QStringLiteral("UNIDAD COM."),   QStringLiteral("CANT. COM."),
        QStringLiteral("UNIDAD EST."),   QStringLiteral("CANT. EST."),
        QStringLiteral("PESO NETO"),     QStringLiteral("PESO BRUTO"),
        QStringLiteral("PRECIO UNI."),   QStringLiteral("FOB"),
        QStringLiteral("FLETE"),         QStringLiteral("SEGURO"),
        QStringLiteral("O.GASTOS"),      QStringLiteral("ALMACENAJE"),
        QStringLiteral("AJUSTE INC."),   QStringLiteral("AJUSTE DED."),
        QStringLiteral("CONVENIO"),      QStringLiteral("CUOTA ARAN."),
        QStringLiteral("ID. MATRIZ"),    QStringLiteral("DEC. CANCELAR"),
        QStringLiteral("ITEM CANCELAR"), QStringLiteral("TITULO MAN COUR."),
        QStringLiteral("CERTIF. IMP."),  QStringLiteral("EXONERACION"),
        QStringLiteral("GRUPO"),         QStringLiteral("COMENTARIO"),
        QStringLiteral("ADICIONALES"),
    };
    return t;
}

// The match is exact, including case: "POS.ARANCEL" gives 1, and a title outside the list gives
// -1.
int CampoDeTituloGridItems(const QString& ATitulo) {
    return int(TitulosFijosGridItems().indexOf(ATitulo));
}

// Brings a tariff heading to 16 characters, with dots at positions 5, 8, 11 and 14. Bare digits
// "8703239020" become "8703.23.90.20", are padded to "8703.23.90.20000" and end as
// "8703.23.90.20.00". A dotted "8703.23" ends as "8703.23.00.00.00". Empty text gives all zeros
// with the dots, so ImportaItemsExcel skips empty headings before calling this.
QString NormalizaPosArancel(const QString& ATexto) {
    QString texto = ATexto;
    const bool soloDigitos =
        !texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
    if (soloDigitos) {
        // Dots between the groups 4, 2, 2, 2, 2 of the digits, so none of them is lost to a dot.
        QString conPuntos;
        for (int i = 0; i < texto.size(); ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                conPuntos += u'.';
            conPuntos += texto.at(i);
        }
        texto = conPuntos;
    }
    // Padding comes before the dots are set, so that all four positions exist when they are
    // overwritten.
    while (texto.size() < 16)
        texto += u'0';
    for (int posicion : {5, 8, 11, 14})
        texto[posicion - 1] = u'.';
    // Whatever follows the twelfth digit is cut off.
    return texto.left(16);
}

// Works in two passes: the header is judged once to find the extra columns, then each row is read.
// Fixed fields come by number through the dialog's ObtieneValorCelda, while extra columns are read
// straight from the grid by position.
TImportacionGridItems ImportaItemsExcel(const TfrmImpExcelDecVal& ADialogo, TdmReferencias& ARefs) {
    TImportacionGridItems resultado;
    const QTableWidget* grid = ADialogo.GridItems;
    const QStringList& fijos = TitulosFijosGridItems();
    Cache descPosicion([&ARefs](const QString& c) { return ARefs.BuscaDescPosArancel2(c); });
    Cache unidadEst([&ARefs](const QString& c) { return ARefs.ObtieneUnidadEstadistica(c); });

    // The extra columns, judged once by their header: what kind each is and whether its code is
    // known. An unknown kind or code drops the column.
    enum class Extra { Ninguna, Fecha, Documento, Dato, Ventaja };
    struct ColumnaExtra {
        int Columna;
        QString Titulo;
        Extra Tipo;
    };
    QList<ColumnaExtra> extras;
    // The first two columns are never considered as extras.
    for (int c = 2; c < grid->columnCount(); ++c) {
        const QString titulo = trimBlanks(celda(grid, 0, c).left(50));
        if (titulo.isEmpty() || fijos.contains(titulo))
            continue;
        Extra tipo = Extra::Ninguna;
        try {
            // The first letter tells the kind and the rest is the catalog code: "D380" asks the
            // document catalog for "380". The title is known to be non-empty here, so reading its
            // first character is valid.
            const QString codigo = titulo.mid(1);
            switch (titulo.at(0).unicode()) {
            case u'E':
                // These three prefixes are accepted as they are, without asking any catalog.
                if (titulo.startsWith(u"E10-D") || titulo.startsWith(u"E20-D") || titulo.startsWith(u"E30-D"))
                    tipo = Extra::Fecha;
                break;
            case u'D':
                if (ARefs.BuscaDescDocumento(codigo) != kNoDef)
                    tipo = Extra::Documento;
                break;
            case u'I':
                if (ARefs.BuscaDescDatoSup(codigo, false) != kNoDef)
                    tipo = Extra::Dato;
                break;
            case u'V':
                if (ARefs.BuscaDescVentaja(codigo) != kNoDef)
                    tipo = Extra::Ventaja;
                break;
            default:
                break;
            }
        } catch (const std::exception&) {
            // A column that cannot be judged is left out; the others go on.
            tipo = Extra::Ninguna;
        }
        if (tipo != Extra::Ninguna)
            extras.append({c, titulo, tipo});
    }

    const auto campo = [&ADialogo](int numero, int fila) { return ADialogo.ObtieneValorCelda(numero, fila); };
    // A number of the sheet is taken only when it reads as 0 or more.
    const auto numero = [&campo](int nro, int fila) -> std::optional<double> {
        // Zero is kept as a value; a negative number gives none, which the fields below store as
        // an empty cell.
        const double valor = StringToDouble(campo(nro, fila));
        if (valor < 0)
            return std::nullopt;
        return valor;
    };

    try {
        // Row 0 is the header. A row without a heading is passed over and does not end the import,
        // so gaps between rows are allowed.
        for (int fila = 1; fila < grid->rowCount(); ++fila) {
            const QString posicionHoja = campo(1, fila);
            if (posicionHoja.isEmpty())
                continue;
            TFilaImportadaGrid r;
            r.FilaHoja = fila;
            // Normalized before use, because the same text is stored in the row and is the key for
            // both the description and the statistical unit.
            const QString posicion = NormalizaPosArancel(posicionHoja);
            r.Celdas.insert(fijos[1], posicion);
            r.GloboTitulo = posicion;
            r.GloboTexto = descPosicion(posicion);
            r.Celdas.insert(fijos[0], campo(0, fila).left(1));
            r.Celdas.insert(fijos[2], campo(2, fila).toUpper().left(500));
            for (int f = 3; f <= 6; ++f)
                r.Celdas.insert(fijos[f], campo(f, fila).left(2));
            // Stores a numeric field with fixed decimals, or empty text when numero rejects it, so
            // the title is present in Celdas either way.
            const auto pon = [&](int f, int decimales) {
                const std::optional<double> v = numero(f, fila);
                r.Celdas.insert(fijos[f], v ? textoNumero(*v, decimales) : QString());
            };
            pon(7, 2);
            QString unidad = trimBlanks(campo(8, fila)).left(2);
            // A one-character unit code gets a leading zero, so "7" becomes "07"; an empty one
            // stays empty.
            if (unidad.size() == 1)
                unidad.prepend(u'0');
            r.Celdas.insert(fijos[8], unidad);
            pon(9, 2);
            // The sheet's own statistical unit is not read: the catalog's unit for the normalized
            // heading takes its place.
            r.Celdas.insert(fijos[10], unidadEst(posicion));
            pon(11, 2);
            pon(12, 3);
            pon(13, 3);
            {
                // The unit price keeps up to six decimals and no padding, unlike the fields that
                // go through pon: 12.5 is stored as "12.5".
                const std::optional<double> precio = numero(14, fila);
                r.Celdas.insert(fijos[14], precio ? textoExacto(TruncaDoble(6, *precio)) : QString());
            }
            for (int f = 15; f <= 21; ++f)
                pon(f, 2);
            for (int f = 22; f <= 24; ++f)
                r.Celdas.insert(fijos[f], campo(f, fila).left(30));
            r.Celdas.insert(fijos[25], campo(25, fila).left(17));
            {
                const std::optional<double> item = numero(26, fila);
                // The item number is stored as a whole number without decimals, so 12.0 gives
                // "12", and 0 leaves the cell empty.
                r.Celdas.insert(fijos[26], item && *item > 0 ? QString::number(qint64(std::trunc(*item))) : QString());
            }
            r.Celdas.insert(fijos[27], campo(27, fila).left(23));
            r.Celdas.insert(fijos[28], campo(28, fila).left(13));
            r.Celdas.insert(fijos[29], campo(29, fila).left(16));
            r.Celdas.insert(fijos[30], campo(30, fila).left(10));
            r.Celdas.insert(fijos[31], campo(31, fila).left(500));
            // The one text field from the sheet that is stored at full length; the other texts are
            // cut.
            r.Celdas.insert(fijos[32], campo(32, fila));

            for (const ColumnaExtra& extra : extras) {
                const QString valor = trimBlanks(celda(grid, fila, extra.Columna));
                // An advantage column counts only when the cell is exactly "S"; any other value
                // means it is not claimed. Date, document and datum columns keep whatever text is
                // not blank.
                if (extra.Tipo == Extra::Ventaja) {
                    if (valor == u"S")
                        r.Extras.append({extra.Titulo, QStringLiteral("S")});
                } else if (!valor.isEmpty()) {
                    r.Extras.append({extra.Titulo, valor});
                }
            }
            // The row is added once it is complete, so an exception in the middle of a row drops
            // that row and keeps the earlier ones.
            resultado.Filas.append(std::move(r));
        }
    } catch (const std::exception& e) {
        resultado.Error = errorTexto(e);
    }
    return resultado;
}

// Each grid row with a heading becomes one item. The heading is cut to 16 characters but not
// normalized, and numbers are read with numeroUsuario, so thousands separators are allowed.
TImportacionVehiculos ImportaVehiculosExcel(const TfrmImpExcelDecVal& ADialogo, TdmReferencias& ARefs) {
    TImportacionVehiculos resultado;
    const QTableWidget* grid = ADialogo.GridItems;
    Cache unidadEst([&ARefs](const QString& c) { return ARefs.ObtieneUnidadEstadistica(c); });
    try {
        for (int fila = 1; fila < grid->rowCount(); ++fila) {
            const auto v = [grid, fila](int posicion) { return trimBlanks(celda(grid, fila, posicion)); };
            if (v(kVPosArancel).isEmpty())
                continue;
            TItemDec item;
            item.nroItem = 0;
            item.SettipoItem(QStringLiteral("N"));
            item.SetposArancelaria(v(kVPosArancel).left(16));
            // A weight that cannot be read leaves the field unset instead of storing a 0.
            if (const auto n = numeroUsuario(v(kVPesoNeto)))
                item.SetpesoNeto(TDouble{*n});
            if (const auto n = numeroUsuario(v(kVPesoBruto)))
                item.SetpesoBruto(TDouble{*n});
            // A row stands for one vehicle, so packages, commercial quantity and statistical
            // quantity are all 1.
            item.SetcantBultos(TDouble{1});
            item.SetcantComercial(TDouble{1});
            item.SetcantEstadistica(TDouble{1});
            // The single origin column supplies all three countries of the item.
            const QString pais = v(kVOrigen).left(2);
            item.SetpaisOrigen(pais);
            item.SetpaisProcDestino(pais);
            item.SetpaisAdquisicion(pais);
            item.SetestadoMercancia(v(kVEstado).left(2));
            // The lookup uses the heading stored above, so that assignment must come first.
            item.SetuniEstadistica(unidadEst(item.posArancelaria));
            // Text that is not a number counts as 0. FOB, freight and insurance are then left
            // unset, while other expenses are stored even when 0.
            const auto monto = [&v](int posicion) { return numeroUsuario(v(posicion)).value_or(0); };
            if (const double m = monto(kVFob); m > 0)
                item.SetimporteFOB(TDouble{m});
            if (const double m = monto(kVFlete); m > 0)
                item.SetimporteFlete(TDouble{m});
            if (const double m = monto(kVSeguro); m > 0)
                item.SetimporteSeguro(TDouble{m});
            item.SetimporteOGastos(TDouble{monto(kVOGastos)});
            item.Setdescripcion(v(kVDesignacion));
            item.SetVentajas({ventaja000()});
            // Without a model year, the vehicle's year stands in for it in datum C355. The
            // "AÑOMOD=" line further down still shows the column as it came.
            const QString anioMod = v(kVAnioMod).isEmpty() ? v(kVAnio) : v(kVAnioMod);
            // All the entries are created for every vehicle, with an empty value where the cell is
            // blank.
            item.SetInfoComp({
                datoCompImporta(QStringLiteral("C140"), v(kVVin)),
                datoCompImporta(QStringLiteral("C155"), v(kVChasis)),
                datoCompImporta(QStringLiteral("C145"), v(kVMotor)),
                datoCompImporta(QStringLiteral("C185"), v(kVCilindraje)),
                datoCompImporta(QStringLiteral("C190"), v(kVCombustible)),
                datoCompImporta(QStringLiteral("C295"), v(kVAnio)),
                datoCompImporta(QStringLiteral("C355"), anioMod),
                datoCompImporta(QStringLiteral("C345"), v(kVColor)),
                datoCompImporta(QStringLiteral("C340"), v(kVModelo)),
                datoCompImporta(QStringLiteral("C335"), v(kVMarca)),
                datoCompImporta(QStringLiteral("C350"), v(kVTipo)),
            });
            // The order here is the order of the lines in the item's additional data.
            const QList<std::pair<const char16_t*, int>> adicionales = {
                {u"MARCA=", kVMarca},
                {u"MODELO=", kVModelo},
                {u"TIPO=", kVTipo},
                {u"AÑO=", kVAnio},
                {u"COLOR=", kVColor},
                {u"CILINDRAJE=", kVCilindraje},
                {u"COMBUSTIBLE=", kVCombustible},
                {u"MOTOR=", kVMotor},
                {u"CHASIS=", kVChasis},
                {u"VIN=", kVVin},
                {u"HP=", kVHp},
                {u"AÑOMOD=", kVAnioMod},
            };
            QString datos;
            // Each pair becomes one line ended by carriage return and line feed. A blank cell
            // still leaves its label, such as "HP=".
            for (const auto& [nombre, posicion] : adicionales)
                datos += QString::fromUtf16(nombre) + v(posicion) + QStringLiteral("\r\n");
            item.DatosAdicionales = datos;
            resultado.Items.append(std::move(item));
        }
    } catch (const std::exception& e) {
        resultado.Error = errorTexto(e);
    }
    return resultado;
}

namespace {

// The vehicles of an XML file, each built in its own item.
class LectorVehiculosXml {
public:
    // Both caches belong to the reader, so country names and units are looked up once per file.
    // They keep a reference to ARefs, which must outlive the reader.
    explicit LectorVehiculosXml(TdmReferencias& ARefs)
        : FPais([&ARefs](const QString& nombre) { return ARefs.BuscaCodxNombrePais(nombre); }),
          FUnidad([&ARefs](const QString& c) { return ARefs.ObtieneUnidadEstadistica(c); }) {}

    // Takes every element named exactly "Vehiculo", at whatever depth it stands outside another
    // vehicle. Vehicles completed before a fault stay in the result, next to an error giving the
    // line and column where reading stopped.
    void Lee(QXmlStreamReader& xml, TImportacionVehiculos& resultado) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Vehiculo") {
                TItemDec item = LeeVehiculo(xml);
                // A vehicle cut short by a fault in the file is not one the clerk sent.
                if (xml.hasError())
                    break;
                resultado.Items.append(std::move(item));
            }
        }
        if (xml.hasError())
            resultado.Error = QStringLiteral("Archivo XML no valido (línea %1, columna %2): %3")
                                  .arg(xml.lineNumber())
                                  .arg(xml.columnNumber())
                                  .arg(xml.errorString());
    }

private:
    static QString cut(const QString& texto, int n) { return texto.left(n); }
    // Just the first five characters are read, and blanks at the start count among them.
    static double numero5(const QString& texto) { return StringToDouble(trimBlanks(texto.left(5))); }

    // Expects the reader on the opening tag of a vehicle and leaves it on the closing one, so Lee
    // can go on from there. Child elements may come in any order, and those with other names are
    // read and ignored.
    TItemDec LeeVehiculo(QXmlStreamReader& xml) {
        TItemDec item;
        item.SettipoItem(QStringLiteral("N"));
        item.SetVentajas({ventaja000()});
        const auto agrega = [&item](const char16_t* codigo, const QString& valor) {
            // AgregaInfoComp returns the new entry by reference and the content is assigned to it,
            // so the list is marked as specified by hand. An element that appears twice adds two
            // entries.
            item.AgregaInfoComp() = datoCompImporta(QString::fromUtf16(codigo), valor);
            item.FInfoComp_Specified = true;
        };
        // Returns false at the vehicle's closing tag and also on a fault, which is why Lee checks
        // for errors after this method returns.
        while (xml.readNextStartElement()) {
            const QString nombre = xml.name().toString();
            // The element's own text; whatever it nests is not a vehicle field.
            const QString texto = xml.readElementText(QXmlStreamReader::SkipChildElements);
            // The half-built item goes back as it is; Lee sees the same error and discards it.
            if (xml.hasError())
                return item;
            if (nombre == u"INV_ITEM_ID") {
                item.Stock = cut(trimBlanks(texto), 20);
            } else if (nombre == u"EMBARQUE") {
                item.Embarque = cut(trimBlanks(texto), 20);
            } else if (nombre == u"MARCA") {
                // The make is kept twice, in the item's own field and as datum C335; the model
                // below is handled alike with C340.
                item.Marca = cut(trimBlanks(texto), 30);
                agrega(u"C335", item.Marca);
            } else if (nombre == u"MOD_FABRICA") {
                item.Modelo = cut(trimBlanks(texto), 30);
                agrega(u"C340", item.Modelo);
            } else if (nombre == u"CHASIS") {
                agrega(u"C155", trimBlanks(cut(texto, 25)));
            } else if (nombre == u"VIN") {
                agrega(u"C140", trimBlanks(cut(texto, 25)));
            } else if (nombre == u"MOTOR") {
                agrega(u"C145", trimBlanks(cut(texto, 25)));
            } else if (nombre == u"ANIO") {
                // The file's single year fills both the year and the model year data.
                agrega(u"C295", trimBlanks(cut(texto, 4)));
                agrega(u"C355", trimBlanks(cut(texto, 4)));
            } else if (nombre == u"TIPO") {
                agrega(u"C350", trimBlanks(cut(texto, 30)));
            } else if (nombre == u"DESCRIPCION" || nombre == u"DESCRI") {
                // Both element names feed the description, and the newer text goes in front
                // without a separator: "A" followed by "B" gives "BA".
                item.Setdescripcion(trimBlanks(cut(texto, 400)) + item.descripcion);
            } else if (nombre == u"PAISPROCEDENCIA") {
                const QString recortado = trimBlanks(texto);
                QString codigo;
                // One or two characters are taken as a country code, so "jp" gives "JP"; a longer
                // text is looked up as a country name. The result serves as all three countries.
                if (recortado.size() < 3)
                    codigo = trimBlanks(cut(texto, 2)).toUpper();
                else
                    codigo = FPais(trimBlanks(cut(texto, 30)));
                // A name the catalog does not know leaves the countries for the clerk to fill.
                if (codigo != kNoDef) {
                    item.SetpaisProcDestino(codigo);
                    item.SetpaisOrigen(codigo);
                    item.SetpaisAdquisicion(codigo);
                }
            } else if (nombre == u"ESTADO") {
                item.SetestadoMercancia(trimBlanks(cut(texto, 2)));
            } else if (nombre == u"POS_ARAN") {
                item.SetposArancelaria(trimBlanks(cut(texto, 26)));
                const QString unidad = FUnidad(item.posArancelaria);
                // The unit is set only when the catalog knows one, so an unknown heading leaves
                // the field untouched.
                if (!unidad.isEmpty() && unidad != kNoDef)
                    item.SetuniEstadistica(unidad);
            } else if (nombre == u"TIPO_COMB") {
                agrega(u"C190", cut(texto, 30));
            } else if (nombre == u"PESO_NETO") {
                // The file's net weight is used for the gross weight too. Zero is accepted here
                // and for packages, but not for the commercial quantity.
                if (const double n = numero5(texto); n >= 0) {
                    item.SetpesoNeto(TDouble{n});
                    item.SetpesoBruto(TDouble{n});
                }
            } else if (nombre == u"BULTOS") {
                if (const double n = numero5(texto); n >= 0)
                    item.SetcantBultos(TDouble{n});
            } else if (nombre == u"CANTCOMERCIAL") {
                if (const double n = numero5(texto); n > 0) {
                    // The statistical quantity is given the same number as the commercial one.
                    item.SetcantComercial(TDouble{n});
                    item.SetcantEstadistica(TDouble{n});
                }
            } else if (nombre == u"COLOR_EXT") {
                agrega(u"C345", trimBlanks(cut(texto, 50)));
            } else if (nombre == u"CILINDRADA") {
                QString valor = texto;
                // Removes the first "CC" in capitals, so "1998 CC" leaves "1998 ", which the trim
                // below turns into "1998". This comes before the cut, so the letters take none of
                // the 25 characters.
                if (const qsizetype cc = valor.indexOf(u"CC"); cc >= 0)
                    valor.remove(cc, 2);
                agrega(u"C185", trimBlanks(cut(valor, 25)));
            }
        }
        return item;
    }

    Cache FPais;
    Cache FUnidad;
};

} // namespace

TImportacionVehiculos ImportaVehiculosXml(const QByteArray& AXml, TdmReferencias& ARefs) {
    TImportacionVehiculos resultado;
    // The reader gets the raw bytes, which lets it work out the encoding from the XML itself.
    QXmlStreamReader xml(AXml);
    try {
        // Malformed XML is reported by Lee through Error, while the catch is for exceptions such
        // as those thrown by a catalog lookup. The result is filled by reference, so vehicles read
        // before an exception are kept.
        LectorVehiculosXml(ARefs).Lee(xml, resultado);
    } catch (const std::exception& e) {
        resultado.Error = errorTexto(e);
    }
    return resultado;
}

TImportacionVehiculos ImportaVehiculosXmlArchivo(const QString& AFileName, TdmReferencias& ARefs) {
    QFile archivo(AFileName);
    // A file that cannot be opened gives no items and the system's reason in Error, the same form
    // in which the other import failures arrive.
    if (!archivo.open(QIODevice::ReadOnly)) {
        TImportacionVehiculos resultado;
        resultado.Error = archivo.errorString();
        return resultado;
    }
    return ImportaVehiculosXml(archivo.readAll(), ARefs);
}

// Writes the titles on row 0 and grid row f on row f + 1. Every cell is written as text, so a code
// such as "07" keeps its leading zero, and numbers arrive as text too.
bool ExportaGridExcel(const QString& AFileName, const QStringList& ATitulos, const QList<QStringList>& AFilas,
                      QString* AError) {
    const auto escribeFila = [](lxw_worksheet* hoja, int fila, const QStringList& textos) {
        for (int c = 0; c < textos.size(); ++c) {
            if (textos.at(c).isEmpty())
                continue;
            // libxlsxwriter refuses a row or column beyond Excel's limits and a string that is too
            // long. The first refusal stops the writing and makes the whole export fail.
            if (worksheet_write_string(hoja, lxw_row_t(fila), lxw_col_t(c), textos.at(c).toUtf8().constData(),
                                       nullptr) != LXW_NO_ERROR)
                return false;
        }
        return true;
    };
    const bool ok = GuardaLibroExcel(AFileName, [&](lxw_workbook*, lxw_worksheet* hoja) {
        if (!escribeFila(hoja, 0, ATitulos))
            return false;
        for (int f = 0; f < AFilas.size(); ++f)
            if (!escribeFila(hoja, f + 1, AFilas.at(f)))
                return false;
        return true;
    });
    // One message covers every cause of failure; AError may be null when the caller wants only the
    // result.
    if (!ok && AError)
        *AError = QStringLiteral("No se pudo escribir el archivo %1").arg(AFileName);
    return ok;
}

// An empty name stays empty, so a cancelled dialog still reads as cancelled. "lista" and "lista."
// both become "lista.xlsx", "lista.XLS" becomes "lista.xlsx", and any other extension is kept.
QString NombreLibroXlsx(const QString& AFileName) {
    if (AFileName.isEmpty())
        return AFileName;
    const QString sufijo = QFileInfo(AFileName).suffix();
    if (sufijo.isEmpty())
        return AFileName + (AFileName.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx"));
    // Dropping three characters leaves the dot in place for the new extension.
    if (sufijo.compare(u"xls", Qt::CaseInsensitive) == 0)
        return AFileName.chopped(3) + QStringLiteral("xlsx");
    return AFileName;
}

// Returns an empty name both when the dialog is cancelled and when the user declines to replace
// the adjusted file, so callers need one test.
QString PideLibroExcelGuardar(QWidget* AParent, const QString& ATitulo, const QString& APropuesto) {
    const QString elegido = informes::PideArchivoGuardar(
        AParent, ATitulo, APropuesto, QStringLiteral("Archivos de Excel (*.xlsx)"), QStringLiteral("xlsx"));
    const QString archivo = NombreLibroXlsx(elegido);
    // The dialog asked about the name as typed; the name written may be another file.
    if (archivo != elegido && QFileInfo::exists(archivo) &&
        !Confirma(QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(archivo),
                  qbx::kTituloConfirmar.toString(), AParent))
        return QString();
    return archivo;
}

// False means either cancelled or failed; the user sees a message only in the second case.
bool ExportaGridConDialogo(QWidget* AParent, const QStringList& ATitulos, const QList<QStringList>& AFilas) {
    const QString archivo = PideLibroExcelGuardar(AParent, QStringLiteral("Seleccione archivo de Excel"));
    if (archivo.isEmpty())
        return false;
    QString error;
    if (!ExportaGridExcel(archivo, ATitulos, AFilas, &error)) {
        MuestraError(error, kTituloError.toString(), AParent);
        return false;
    }
    MuestraInformacion(QStringLiteral("Archivo generado con exito."), kTituloInformacion.toString(), AParent);
    return true;
}

// Asks for the name and nothing more; ImportaVehiculosXmlArchivo is the function that opens and
// reads such a file.
QString PideArchivoXmlVehiculos(QWidget* AParent) {
    return informes::PideArchivoAbrir(AParent, QStringLiteral("Seleccione Archivo XML"),
                                      QStringLiteral("Archivos XML (*.xml)"));
}

} // namespace qbx::declaraciones
