/*
 * Writes the documents selected in the main window's lists to files and reads such files back.
 * Exporta and Importa are the entries: they check that work may start, branch on the list and show
 * the text of exceptions that get that far. An export goes from the selection to the save dialog,
 * then to the database and at last to Guarda, which runs a writer callback on the target file. An
 * import picks its reader by the file's extension, adjusts the record in memory and hands it to an
 * editor, or to the confirmation step when a file holds several declarations. The format follows
 * the extension of the final name, not the filter chosen in the dialog. The pointers in the shared
 * environment e may be null, and the steps test those they can do without.
 */
#include "qbx_comandosarchivo.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "qbx_brotli.h"
#include "qbx_datetime.h"
#include "qbx_datman_json.h"
#include "qbx_decdat.h"
#include "qbx_decjson.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"
#include "qbx_error.h"
#include "qbx_escritor_dec.h"
#include "qbx_escritor_man.h"
#include "qbx_flujos.h"
#include "qbx_importaxml.h"
#include "qbx_informe_vista.h"
#include "qbx_listas.h"
#include "qbx_mensajes.h"
#include "qbx_modelolista.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_texts.h"
#include "qbx_xml_manifiesto.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QTreeView>

#include <algorithm>

namespace qbx::ventana {

using qbx::mainwindow::TFila;
using qbx::mainwindow::TipoLista;
using qbx::mainwindow::TModeloLista;

namespace {

const QString kTituloGuardar = QStringLiteral("Seleccione Archivo a Generar");
const QString kTituloAbrir = QStringLiteral("Selecione Archivo a Importar");
const QString kExportado = QStringLiteral("Archivo exportado con éxito.");
const QString kSinDatos = QStringLiteral("No se pudo obtener datos de Base de Datos.");
const QString kErrorImportar = QStringLiteral("Error al importar archivo.");

TDateTime ahora() {
    return fromQDateTime(QDateTime::currentDateTime());
}

// The extension with its dot, in upper case; empty when the name has none.
QString extension(const QString& archivo) {
    // The folder part is dropped first, so a dot in a folder name is not taken for an extension.
    // Just the last dot counts: "a.B2T.xml" gives ".XML".
    const QString nombre = QFileInfo(archivo).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    return punto < 0 ? QString() : nombre.mid(punto).toUpper();
}

TModeloLista* modelo(mainwindow::TListasPrincipales& listas, TipoLista t) {
    // The cast gives null when the list has no model or one of another class; callers test for it.
    return qobject_cast<TModeloLista*>(listas.Modelo(t));
}

// The selected rows of a list in list order (groups in order, rows in order).
QList<TFila*> seleccionadas(mainwindow::TListasPrincipales& listas, TipoLista t) {
    QList<TFila*> filas;
    QTreeView* vista = listas.Vista(t);
    TModeloLista* m = modelo(listas, t);
    // A list without a view, a selection or a model gives an empty result, which the exports treat
    // as "nothing to do".
    if (!vista || !vista->selectionModel() || !m)
        return filas;
    QModelIndexList indices = vista->selectionModel()->selectedRows();
    // selectedRows promises no particular order, so the rows are sorted by group and then by
    // position inside the group. The exports rely on this: "the first row" means the topmost
    // selected one.
    std::sort(indices.begin(), indices.end(), [](const QModelIndex& a, const QModelIndex& b) {
        if (a.parent().row() != b.parent().row())
            return a.parent().row() < b.parent().row();
        return a.row() < b.row();
    });
    for (const QModelIndex& i : indices) {
        // Indexes that stand for no document row are dropped here. The pointers collected belong
        // to the model, so callers must not delete them.
        if (TFila* f = m->Fila(i))
            filas << f;
    }
    return filas;
}

// The text a row shows in a column.
QString textoColumna(mainwindow::TListasPrincipales& listas, TipoLista t, const TFila& fila, int columna) {
    TModeloLista* m = modelo(listas, t);
    if (!m)
        return {};
    // Takes the text as displayed, with the model's formatting. If the column does not exist, the
    // sibling index is invalid and the result is empty.
    return m->IndiceFila(&fila).siblingAtColumn(columna).data(Qt::DisplayRole).toString();
}

QString sinBlancos(QString texto) {
    // Blanks go everywhere, not just at the ends: "4000 77" becomes "400077". The trim then takes
    // off other white space, such as tabs.
    texto.remove(QLatin1Char(' '));
    return texto.trimmed();
}

// The JSON document file: the record's JSON text as UTF-16LE compressed with brotli, no header.
bool escribeJson(QIODevice& destino, const QString& json) {
    const QByteArray bytes = ComprimeTextoBrotli(json);
    // No bytes back means the compression failed; throwing keeps an empty file from passing as a
    // good export. Guarda catches the error and shows it.
    if (bytes.isEmpty())
        throw Error(QStringLiteral("No se pudo comprimir el documento."));
    // A short write counts as failure too.
    return destino.write(bytes) == bytes.size();
}

// The file opened for the stream readers.
class Entrada {
public:
    // Throws when the file cannot be opened, so readers get an open device and need no test of
    // their own. The import methods show the text, and the file closes when the object leaves its
    // scope.
    explicit Entrada(const QString& archivo) : f(archivo) {
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(archivo, f.errorString()));
    }
    QIODevice* operator->() { return &f; }
    QIODevice* get() { return &f; }

private:
    QFile f;
};

EntornoEscritura entornoEscritura(const TEntornoArchivos& e) {
    EntornoEscritura w;
    w.Referencias = e.Referencias;
    w.Declaraciones = e.Dec;
    // Without Globales the user fields keep their defaults.
    if (e.Globales) {
        w.UserId = e.Globales->UserId;
        w.UserName = e.Globales->UserName;
        w.Rtn = e.Globales->Rtn;
    }
    return w;
}

} // namespace

// Meant for a bare file name, never for a whole path: a reference such as "A/12" would otherwise
// be taken as a folder "A" and a file "12". It becomes "A-12".
QString NombreSeguro(QString nombre) {
    nombre.replace(QLatin1Char('/'), QLatin1Char('-'));
    nombre.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return nombre;
}

QString TComandosArchivo::NombreRespuestaB2T(const QString& carpeta, const QString& preimpreso, const TDatDec& dec,
                                             const TdmGlobales& g, const QDateTime& momento) {
    const QString hora = momento.toString(QStringLiteral("yyyyMMddHHmmss"));
    // The first five digits of the user id form the account: 1234567 gives "12345", and a shorter
    // id is kept whole.
    const QString cuenta = QString::number(g.UserIdQorvix).left(5);
    QString nombre;
    // The configured account gets its own code and the waybill reference from the declaration's
    // additional data. Other accounts get the fixed XXX and the pre-printed number.
    if (!g.CuentaFirmaB2T.isEmpty() && cuenta == g.CuentaFirmaB2T)
        nombre = QStringLiteral("IS_B2T_HN_") + g.CodigoFirmaB2T + QLatin1Char('_') +
                 ObtieneValorDeTexto(dec.DatosAdicionales, QStringLiteral("WaybillReferenceCode")) + QLatin1Char('_') +
                 hora + QStringLiteral(".DUCA.xml");
    else
        nombre = QStringLiteral("IS_B2T_HN_XXX_") + preimpreso + QLatin1Char('_') + hora + QStringLiteral(".DUCA.xml");
    // Only the name is cleaned; doing it after joining would also replace the separators of the
    // folder.
    return QDir(carpeta).filePath(NombreSeguro(nombre));
}

// Reports failures itself, so callers just announce success when it returns true. Exceptions
// thrown by the writer callback end here as well and do not reach Exporta.
bool TComandosArchivo::Guarda(const QString& archivo, const std::function<bool(QIODevice&)>& escribe) {
    try {
        QString error;
        if (GuardaArchivo(archivo, escribe, &error))
            return true;
        // A failure without text returns false and shows no message.
        if (!error.isEmpty())
            MuestraError(error, kTituloError.toString(), e.Owner);
    } catch (const Error& ex) {
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
    } catch (const std::exception& ex) {
        MuestraError(QString::fromLocal8Bit(ex.what()), kTituloError.toString(), e.Owner);
    }
    return false;
}

void TComandosArchivo::ErrorImportacion() {
    MuestraError(kErrorImportar, kTituloError.toString(), e.Owner);
}

// ---- export ------------------------------------------------------------------------------------

void TComandosArchivo::Exporta(TipoLista origen) {
    // Export needs an open session and the lists; the methods it calls use both Globales and
    // Listas without testing them again. If a condition is missing the command does nothing and
    // says nothing.
    if (!e.Globales || !e.Listas || (e.Ventana && e.Ventana->IndicadorActivo()) || !e.Globales->SessionOK)
        return;
    try {
        switch (origen) {
        case TipoLista::Manifiestos:
            ExportaManifiesto();
            break;
        case TipoLista::Declaraciones:
            ExportaDeclaraciones();
            break;
        case TipoLista::DecValor:
            ExportaDecValor();
            break;
        // Transits have no file format here, neither for export nor for import.
        case TipoLista::Transitos:
            break;
        }
    } catch (const Error& ex) {
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
    } catch (const std::exception& ex) {
        MuestraError(QString::fromLocal8Bit(ex.what()), kTituloError.toString(), e.Owner);
    }
}

void TComandosArchivo::ExportaManifiesto() {
    const QList<TFila*> filas = seleccionadas(*e.Listas, TipoLista::Manifiestos);
    // Manifests are exported one at a time: of several selected rows the topmost is used and the
    // others are ignored.
    if (filas.isEmpty() || !filas.first()->man || !e.Man)
        return;
    const TFila& fila = *filas.first();
    const TItemListaMan item = *fila.man;
    QString propuesto = textoColumna(*e.Listas, TipoLista::Manifiestos, fila, 4);
    if (propuesto.isEmpty())
        propuesto = QStringLiteral("REFEXTERNA");
    const QString archivo = informes::PideArchivoGuardar(
        e.Owner, kTituloGuardar, NombreSeguro(propuesto),
        QStringLiteral("Archivos de Manifiesto(*.imf);;Archivos XML(*.xml);;Archivos DATMAN(*.datman);;"
                       "Archivos MANJSON(*.manjson)"),
        QStringLiteral("imf"));
    if (archivo.isEmpty())
        return;
    const QString ext = extension(archivo);
    // The user can type an extension the filters do not offer. An unknown one ends the command
    // before the database is read.
    if (ext != u".XML" && ext != u".IMF" && ext != u".DATMAN" && ext != u".MANJSON")
        return;
    const std::optional<TDatMan> man = e.Man->LeeManifiesto(item.AnioId, item.NroId, true, QStringLiteral("0"));
    if (!man) {
        MuestraError(kSinDatos, kTituloError.toString(), e.Owner);
        return;
    }
    const EntornoEscritura entorno = entornoEscritura(e);
    bool escrito = false;
    if (ext == u".MANJSON") {
        // The lambda runs inside Guarda, so an exception from ToJSON is also shown there.
        escrito = Guarda(archivo, [&](QIODevice& f) { return escribeJson(f, man->ToJSON()); });
    } else {
        // The writer wants the format name without its dot: ".DATMAN" becomes "DATMAN".
        QString formato = ext.mid(1);
        bool full = false;
        // The question comes up for the IMF format with status 1 or 2. Otherwise full stays false
        // without asking.
        if (ext == u".IMF" && (item.Estatus == 1 || item.Estatus == 2))
            full = Confirma(QStringLiteral("¿Desea agregar información de Registro/Presentación en el archivo "
                                           "exportado?."),
                            kTituloConfirmar.toString(), e.Owner);
        // The notes come from the window's memo, not from the record just read.
        const QString obs = e.Ventana ? e.Ventana->TextoMemoMan() : QString();
        escrito = Guarda(archivo, [&](QIODevice& f) {
            GuardaMan(&f, *man, obs, formato, full, entorno);
            // GuardaMan gives no result to pass on, so its failure can be noticed here just as an
            // exception.
            return true;
        });
    }
    if (escrito)
        MuestraInformacion(kExportado, kTituloInformacion.toString(), e.Owner);
}

void TComandosArchivo::ExportaDeclaraciones() {
    const QList<TFila*> filas = seleccionadas(*e.Listas, TipoLista::Declaraciones);
    if (filas.isEmpty() || !filas.first()->dec || !e.Dec)
        return;
    const TFila& fila = *filas.first();
    const QString preimpreso = textoColumna(*e.Listas, TipoLista::Declaraciones, fila, 4);
    QString propuesto = preimpreso;
    const QString registro = sinBlancos(textoColumna(*e.Listas, TipoLista::Declaraciones, fila, 5));
    // Pre-printed number "A100" with registration "4000 77" proposes "A100_400077". The fixed word
    // below serves when both are empty.
    if (!registro.isEmpty())
        propuesto += QLatin1Char('_') + registro;
    if (propuesto.isEmpty())
        propuesto = QStringLiteral("PREIMPRESO");
    QString archivo = informes::PideArchivoGuardar(
        e.Owner, kTituloGuardar, NombreSeguro(propuesto),
        QStringLiteral("Archivos de Declaraciones Aduaneras(*.idf);;Archivos XML(*.xml);;Archivos XML "
                       "TESSARN(*.B2T.xml);;Archivos DECDAT(*.decdat);;Archivos DECJSON(*.decjson)"),
        QStringLiteral("idf"));
    if (archivo.isEmpty())
        return;
    QString ext = extension(archivo);
    // extension sees just what follows the last dot, so a name ending in ".B2T.xml" arrives as
    // ".XML" and is told apart here.
    if (ext == u".XML" && archivo.toUpper().contains(u"B2T.XML"))
        ext = QStringLiteral(".B2T.XML");

    // The exported copies are never stored back: what is changed for the file stays in them.
    const auto lee = [this](const TItemListaDec& item, bool avisa) -> std::optional<TDatDec> {
        // Shared by both paths below. avisa is off when several declarations are read, so one that
        // cannot be read is left out without a message per row.
        std::optional<TDatDec> dec = e.Dec->LeeDeclaracion(item.AnioId, item.NroId, true, QStringLiteral("0"), false);
        if (!dec) {
            if (avisa)
                MuestraError(kSinDatos, kTituloError.toString(), e.Owner);
            return std::nullopt;
        }
        // A declaration with status 0 goes out without its creation date; with another status it
        // keeps the date.
        if (dec->Estatus == 0)
            dec->FechaAlta = 0;
        return dec;
    };

    // IDF is the one format here that takes several declarations in a file. With other extensions
    // just the topmost selected row is written.
    if (ext == u".IDF" && filas.size() > 1) {
        QList<TDatDec> decs;
        for (const TFila* f : filas) {
            if (!f->dec)
                continue;
            if (std::optional<TDatDec> dec = lee(*f->dec, false))
                decs.append(std::move(*dec));
        }
        // If no declaration could be read, no file is created.
        if (decs.isEmpty())
            return;
        e.Globales->SorteaDatDecs(decs);
        if (Guarda(archivo, [&](QIODevice& f) {
                GuardaDecs(&f, decs);
                return true;
            }))
            MuestraInformacion(kExportado, kTituloInformacion.toString(), e.Owner);
        return;
    }

    std::optional<TDatDec> dec = lee(*fila.dec, true);
    if (!dec)
        return;
    const EntornoEscritura entorno = entornoEscritura(e);
    bool escrito = false;
    if (ext == u".DECJSON") {
        escrito = Guarda(archivo, [&](QIODevice& f) { return escribeJson(f, dec->ToJSON()); });
    } else {
        // IDF is also what an extension not named here falls back to.
        QString tipo = QStringLiteral("IDF");
        if (ext == u".XML" || ext == u".DECDAT" || ext == u".B2T.XML") {
            // Of the path the user chose only the folder survives; the name is built anew. This
            // must come before the writing, which uses the changed path.
            if (ext == u".B2T.XML")
                archivo = NombreRespuestaB2T(QFileInfo(archivo).absolutePath(), preimpreso, *dec, *e.Globales,
                                             QDateTime::currentDateTime());
            // Changes the declaration in memory for the XML, B2T and DECDAT formats. IDF and
            // DECJSON files get it as it was read, apart from the date cleared above.
            e.Globales->AplicaCondEntrega(*dec);
            tipo = ext.mid(1);
        }
        // Here the writer's own result decides, so a false from GuardaDec keeps the success
        // message from showing.
        escrito = Guarda(archivo, [&](QIODevice& f) { return GuardaDec(&f, *dec, false, tipo, entorno); });
    }
    if (escrito)
        MuestraInformacion(kExportado, kTituloInformacion.toString(), e.Owner);
}

void TComandosArchivo::ExportaDecValor() {
    const QList<TFila*> filas = seleccionadas(*e.Listas, TipoLista::DecValor);
    if (filas.isEmpty() || !filas.first()->decVal || !e.Dec)
        return;
    const TFila& fila = *filas.first();
    QString propuesto = textoColumna(*e.Listas, TipoLista::DecValor, fila, 1);
    const QString numero = sinBlancos(textoColumna(*e.Listas, TipoLista::DecValor, fila, 2));
    // The number is appended without its blanks, so "12" and "3 4" propose "12_34".
    if (!numero.isEmpty())
        propuesto += QLatin1Char('_') + numero;
    const QString archivo = informes::PideArchivoGuardar(
        e.Owner, kTituloGuardar, NombreSeguro(propuesto),
        QStringLiteral("Archivos de Declaraciones de Valor(*.ivf);;Archivos DECVALJSON(*.decvaljson)"),
        QStringLiteral("ivf"));
    if (archivo.isEmpty())
        return;
    const std::optional<TDecVal> decVal = e.Dec->LeeDeclaracionValor(fila.decVal->AnioId, fila.decVal->NroId, true);
    if (!decVal) {
        MuestraError(kSinDatos, kTituloError.toString(), e.Owner);
        return;
    }
    const EntornoEscritura entorno = entornoEscritura(e);
    bool escrito = false;
    // Any extension other than DECVALJSON is written as IVF.
    if (extension(archivo) == u".DECVALJSON")
        escrito = Guarda(archivo, [&](QIODevice& f) { return escribeJson(f, decVal->ToJSON()); });
    else
        escrito = Guarda(archivo, [&](QIODevice& f) {
            GuardaDecVal(&f, *decVal, QStringLiteral("IVF"), entorno);
            return true;
        });
    if (escrito)
        MuestraInformacion(kExportado, kTituloInformacion.toString(), e.Owner);
}

// ---- import ------------------------------------------------------------------------------------

void TComandosArchivo::Importa(TipoLista origen) {
    // Unlike an export, this asks for neither a session nor the lists. Globales is required
    // because the import methods use it without a test.
    if (!e.Globales || (e.Ventana && e.Ventana->IndicadorActivo()))
        return;
    try {
        switch (origen) {
        case TipoLista::Manifiestos:
            ImportaManifiesto();
            break;
        case TipoLista::Declaraciones:
            ImportaDeclaraciones();
            break;
        case TipoLista::DecValor:
            ImportaDecValor();
            break;
        case TipoLista::Transitos:
            break;
        }
    } catch (const Error& ex) {
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
    } catch (const std::exception& ex) {
        MuestraError(QString::fromLocal8Bit(ex.what()), kTituloError.toString(), e.Owner);
    }
}

void TComandosArchivo::ImportaManifiesto() {
    const QString archivo = informes::PideArchivoAbrir(
        e.Owner, kTituloAbrir,
        QStringLiteral("Todos(*.imf *.xml *.datman *.xls *.xlsx *.manjson);;Archivos datman (*.datman);;"
                       "Archivos de Manifiesto(*.imf);;Archivos XML(*.xml);;Archivos de Excel(*.xls *.xlsx);;"
                       "Archivos MANJSON(*.manjson)"));
    if (archivo.isEmpty())
        return;
    const QString ext = extension(archivo);
    // Holds the manifest with its notes, registration and presentation. The IMF reader can give
    // all of them; the other formats leave the extras empty, as the wrapping further down shows.
    std::optional<TDatManLeido> leido;
    try {
        if (ext == u".IMF") {
            Entrada f(archivo);
            leido = LeeManFromStream(f.get());
        } else {
            std::optional<TDatMan> man;
            if (ext == u".DATMAN") {
                man = LoadManFromDATMAN(archivo);
            } else if (ext == u".MANJSON") {
                man = TDatMan::FromJSON(LeeTextoJson(archivo));
                if (!Confirma(QStringLiteral("¿Desea mantener imgenes del manifiesto?."), kTituloConfirmar.toString(),
                              e.Owner))
                    e.Globales->LimpiaDocumentos(*man);
            } else if (ext == u".XLS" || ext == u".XLSX") {
                if (e.Editores.Manifiestos)
                    man = e.Editores.Manifiestos->ImportaManifiestoExcel(e.Owner, archivo);
            } else if (ext == u".XML") {
                man = LoadManFromXML(archivo);
            }
            if (man)
                leido = TDatManLeido{std::move(*man), {}, std::nullopt, std::nullopt};
        }
    } catch (const Error& ex) {
        // Shows the precise cause; the general import error follows, because leido is empty.
        // Exceptions of other types leave this method and are shown by Importa.
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
        leido.reset();
    }
    // Also reached with an unknown extension, or with an Excel file when there is no manifest
    // editor.
    if (!leido) {
        ErrorImportacion();
        return;
    }

    // The date in the file is replaced: to this database the manifest is new now.
    leido->Manifiesto.FechaAlta = ahora();
    // Records of a customs id already stored would register the same manifest twice.
    if (e.Man && leido->Registro && e.Man->ExisteNroRegistro(leido->Registro->IdManifiesto, QStringLiteral("R")))
        leido->Registro.reset();
    // Checked apart from the registration, so a file can lose one of the two records and keep the
    // other.
    if (e.Man && leido->Presentacion &&
        e.Man->ExisteNroRegistro(leido->Presentacion->IdManifiesto, QStringLiteral("P")))
        leido->Presentacion.reset();
    // The question is asked only if a record survived the checks above. Declining drops both.
    if ((leido->Registro || leido->Presentacion) &&
        !Confirma(QStringLiteral("¿Desea importar información de registro/presentación?."), kTituloConfirmar.toString(),
                  e.Owner)) {
        leido->Registro.reset();
        leido->Presentacion.reset();
    }
    if (!e.Editores.Manifiestos)
        return;
    const IEditoresManifiesto::TManifiestoGuardado guardado = e.Editores.Manifiestos->AbreManifiestoImportado(
        e.Owner, leido->Manifiesto, leido->Manifiesto.tipoManifiesto, leido->Registro, leido->Presentacion);
    // Without a saved manifest there is no year and number to attach the notes to, so they are
    // dropped with it.
    if (!guardado.Guardado)
        return;
    const QString& obs = leido->Observacion;
    if (e.Listas) {
        if (TModeloLista* m = modelo(*e.Listas, TipoLista::Manifiestos)) {
            // The manifest may be missing from the list, in which case Busca gives no row. The
            // database and the memo still get the notes.
            if (TFila* fila = m->Busca(guardado.AnioId, guardado.NroId); fila && fila->man) {
                fila->man->Observaciones = obs;
                // Must follow the assignment, since it tells the model that the row's contents
                // changed.
                m->FilaCambiada(fila);
            }
        }
    }
    if (e.Man)
        e.Man->ActualizaObsDatMan(obs, guardado.AnioId, guardado.NroId, QStringLiteral("0"));
    if (e.Ventana)
        e.Ventana->MuestraMemoMan(obs);
}

void TComandosArchivo::ImportaDeclaraciones() {
    const QString archivo = informes::PideArchivoAbrir(
        e.Owner, kTituloAbrir,
        QStringLiteral("Todos(*.idf *.xml *.decdat *.decjson);;Archivos de Declaración(*.idf);;Archivos "
                       "DECJSON(*.decjson);;Archivos DECDAT(*.decdat);;Archivos XML(*.xml);;Archivos de "
                       "Manifiesto(*.imf)"));
    if (archivo.isEmpty())
        return;
    const QString ext = extension(archivo);
    // A single declaration goes to dec and a file with several to decs. The code after the reading
    // tells from these two what was found.
    std::optional<TDatDec> dec;
    QList<TDatDec> decs;
    try {
        if (ext == u".IDF") {
            Entrada f(archivo);
            // One extension serves two layouts, so the type read from the stream picks the reader.
            // Another type leaves both results empty and ends in the import error.
            const QString tipo = ObtieneTipoArchivoFromStream(f.get());
            if (tipo == u"TDATDEC") {
                dec = LeeDecFromStream(f.get());
                if (dec) {
                    dec->FechaAlta = ahora();
                    if (e.Referencias) {
                        for (TItemDec& item : dec->Items) {
                            // Fills the statistical unit from the tariff position where the file
                            // has none. A unit already present stays, and an item without a
                            // position is left alone because there is nothing to look up.
                            if (item.uniEstadistica.trimmed().isEmpty() && !item.posArancelaria.trimmed().isEmpty())
                                item.SetuniEstadistica(e.Referencias->ObtieneUnidadEstadistica(item.posArancelaria));
                        }
                    }
                }
            } else if (tipo == u"TDATDECS") {
                decs = LeeDecsFromStream(f.get());
            }
        } else if (ext == u".IMF") {
            // A manifest names no declaration regime, so the user picks one first; without a
            // choice the file is not even opened.
            const std::optional<QString> regimen =
                e.Editores.Declaraciones ? e.Editores.Declaraciones->EligeTipoDeclaracion(e.Owner) : std::nullopt;
            if (regimen) {
                Entrada f(archivo);
                std::optional<TDatManLeido> leido = LeeManFromStream(f.get());
                std::optional<TDatMan> man;
                if (leido) {
                    man = std::move(leido->Manifiesto);
                    // Lets the user pick which titles go into the declaration. With no titles, or
                    // no manifest editor, the manifest is used whole. An empty choice leaves man
                    // empty, and no declaration is created.
                    if (!man->Titulos.isEmpty() && e.Editores.Manifiestos) {
                        const TDefDatMan def =
                            e.Referencias ? e.Referencias->GetDefDatMan(man->tipoManifiesto) : TDefDatMan{};
                        man = e.Editores.Manifiestos->EligeTitulos(e.Owner, *man, def, man->tipoManifiesto, true);
                    }
                }
                if (man)
                    dec = e.Globales->CreaDecdeMan(&*man, *regimen);
            }
        } else if (ext == u".XML") {
            dec = LoadDecFromXML(archivo, e.Referencias);
        } else if (ext == u".DECDAT") {
            dec = LoadDecFromDECDAT(archivo);
        } else if (ext == u".DECJSON") {
            // A copy, not the customs document: nothing of its registration or liquidation comes along.
            dec = LeeDecJson(archivo);
            if (!Confirma(QStringLiteral("¿Desea mantener imgenes de la declaración?."), kTituloConfirmar.toString(),
                          e.Owner))
                e.Globales->LimpiaImagenesDatDec(*dec);
        }
    } catch (const Error& ex) {
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
        // Both are emptied, so nothing read before the error goes on to an editor.
        dec.reset();
        decs.clear();
    }

    // A declaration without its Caratula cannot be opened, since the regime is read from there; it
    // falls through to the import error.
    if (dec && dec->Caratula) {
        dec->FechaAlta = ahora();
        // These three blocks are not carried over from the file; the editor gets them empty.
        dec->DatosExtra.clear();
        dec->DatosFactura.clear();
        dec->DatosGuia.clear();
        const QString regimen = dec->Caratula->regimen.trimmed();
        // The regime chooses the editor, so without one there is nothing to open.
        if (regimen.isEmpty()) {
            MuestraError(QStringLiteral("Régimen invalido en archivo XML."), kTituloError.toString(), e.Owner);
            return;
        }
        if (!e.Editores.Declaraciones)
            return;
        // Regime 1100 has its own editor; the rest share the general one. Both open the record in
        // new mode.
        if (regimen == u"1100")
            e.Editores.Declaraciones->AbreFAUCA(e.Owner, *dec, kModoNuevo, 0, 0);
        else
            e.Editores.Declaraciones->AbreDeclaracion(e.Owner, *dec, kModoNuevo, 0, 0);
        return;
    }
    // Several declarations go to the confirmation step as they were read: the new date and the
    // cleared blocks above apply to a single one.
    if (!decs.isEmpty()) {
        if (e.Confirmacion)
            e.Confirmacion->ConfirmarDeclaraciones(decs);
        return;
    }
    // Reached when neither result holds something usable, which includes an extension with no
    // reader.
    ErrorImportacion();
}

void TComandosArchivo::ImportaDecValor() {
    const QString archivo = informes::PideArchivoAbrir(
        e.Owner, kTituloAbrir,
        QStringLiteral("Todos(*.ivf *.xml *.decvaljson);;Archivos de Declaración de Valor(*.ivf);;Archivos "
                       "DEVALJSON(*.decvaljson);;Archivos XML(*.xml)"));
    if (archivo.isEmpty())
        return;
    const QString ext = extension(archivo);
    std::optional<TDecVal> decVal;
    try {
        if (ext == u".XML") {
            decVal = LoadDecValFromXML(archivo);
        } else if (ext == u".DECVALJSON") {
            decVal = TDecVal::FromJSON(LeeTextoJson(archivo));
            if (!Confirma(QStringLiteral("¿Desea mantener información de registro/asociación?."),
                          kTituloConfirmar.toString(), e.Owner)) {
                // Declining clears the registration id, the associated declaration and the date of
                // each supplier, so no trace of them enters the new document.
                for (TProveedor& p : decVal->Provedores) {
                    p.idDva.clear();
                    p.IdDecAsoc.clear();
                    p.FechaRegistro = 0;
                }
            }
        } else {
            // Also takes extensions not named above; the stream reader then decides whether the
            // contents make a value declaration.
            Entrada f(archivo);
            decVal = LeeDecValFromStream(f.get());
        }
    } catch (const Error& ex) {
        MuestraError(ex.message(), kTituloError.toString(), e.Owner);
        decVal.reset();
    }
    if (!decVal) {
        ErrorImportacion();
        return;
    }
    // Set after reading, so it replaces whatever creation date the file carried, in all three
    // formats.
    decVal->FechaAlta = ahora();
    if (e.Editores.DecValor)
        e.Editores.DecValor->AbreDecValor(e.Owner, *decVal, kModoNuevo);
}

} // namespace qbx::ventana
