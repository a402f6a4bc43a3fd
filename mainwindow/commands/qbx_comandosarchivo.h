#pragma once
// The "Importar" and "Exportar" commands of the declarations and manifests pages: the selected
// document written to a file in the format its extension names, and a document file read back and
// opened in its editor as a new document (several declarations go to the batch confirmation).
//
// Every export goes through a temporary file that replaces the target only when the writer
// finished: a failed write leaves no file and shows no success message. A file that cannot be
// read shows the reader's reason, then "Error al importar archivo.", and opens nothing.

#include "IDuxelWS.h"
#include "qbx_editores.h"
#include "qbx_tipolista.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QIODevice;
class QWidget;
class TdmGlobales;
class TdmPluvexDec;
class TdmPluvexMan;
class TdmReferencias;

namespace qbx::mainwindow {
class TListasPrincipales;
}

namespace qbx::ventana {

// The batch confirmation of declarations read from a file: the clerk checks which to store.
class IConfirmaDeclaraciones {
public:
    virtual ~IConfirmaDeclaraciones() = default;
    virtual void ConfirmarDeclaraciones(const QList<TDatDec>& ADatDecs) = 0;
};

// What the commands ask of the window.
class IVentanaArchivos {
public:
    virtual ~IVentanaArchivos() = default;
    // The activity indicator runs (a list is loading): the commands do nothing meanwhile.
    virtual bool IndicadorActivo() const = 0;
    // The observations memo of the manifests page.
    virtual QString TextoMemoMan() const = 0;
    virtual void MuestraMemoMan(const QString& texto) = 0;
};

struct TEntornoArchivos {
    TdmGlobales* Globales = nullptr;
    TdmReferencias* Referencias = nullptr;
    TdmPluvexDec* Dec = nullptr;
    TdmPluvexMan* Man = nullptr;
    qbx::mainwindow::TListasPrincipales* Listas = nullptr;
    TEditores Editores;
    IConfirmaDeclaraciones* Confirmacion = nullptr;
    IVentanaArchivos* Ventana = nullptr;
    QWidget* Owner = nullptr; // the dialogs' and boxes' parent
};

class TComandosArchivo {
public:
    explicit TComandosArchivo(const TEntornoArchivos& entorno) : e(entorno) {}

    // The list a command works on is the manifests page's, or the declarations page's with its
    // "Declaraciones Aduanera(DUCA)" or value-declarations sub-page showing; the transit list has
    // no file commands.
    // "Exportar": nothing while the indicator runs or without a session with the maker's service.
    void Exporta(TipoLista origen);
    // "Importar": nothing while the indicator runs.
    void Importa(TipoLista origen);

    // The name of the broker answer in the folder: "IS_B2T_HN_XXX_<pre-printed>_<moment>.DUCA.xml",
    // or for the configured firm account "IS_B2T_HN_<code>_<waybill reference>_<moment>.DUCA.xml".
    // Path separators in the document's values become "-", so the name stays in the folder.
    static QString NombreRespuestaB2T(const QString& carpeta, const QString& preimpreso, const TDatDec& dec,
                                      const TdmGlobales& g, const QDateTime& momento);

private:
    void ExportaManifiesto();
    void ExportaDeclaraciones();
    void ExportaDecValor();
    void ImportaManifiesto();
    void ImportaDeclaraciones();
    void ImportaDecValor();

    // Writes the file through the save routine; true when the file is complete. A failure shows
    // its text in the "ERROR" box (a writer that reports its own failure has shown it already).
    bool Guarda(const QString& archivo, const std::function<bool(QIODevice&)>& escribe);
    void ErrorImportacion();

    TEntornoArchivos e;
};

// A text usable as one file name: path separators become "-".
QString NombreSeguro(QString nombre);

} // namespace qbx::ventana
