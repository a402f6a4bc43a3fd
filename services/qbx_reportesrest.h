#pragma once
// Official printouts of a declaration fetched straight from the customs system's REST service: log
// in with the user's customs credentials, have the printout validated, open a user context, download
// the document through the customs site's external-login address and check that a PDF came back.
// One report kind ("viewPrAmca") downloads several documents and merges them into one PDF.
//
// Runs on the caller's thread and blocks it for the whole exchange. A failure of the connection
// throws qbx::Error; everything the service says is reported through the result's code and data.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>
#include <optional>

class TdmGlobales;

namespace qbx::servicio {

// Result codes.
inline constexpr int kPdfObtenido = 0;
inline constexpr int kPdfNoEsPdf = 2;         // the download is not a PDF
inline constexpr int kPdfDescargaCorta = 3;   // the download is shorter than 5 bytes
inline constexpr int kPdfFallaValidacion = 4; // the validation or the context step failed

// The parameters mirror the data service's operation of the same name; those it does not use here
// (Param0, Param1, Param2, Param6, Param8) are kept so that one set of values serves both.
struct TParametrosPDF {
    QString Param00; // the report action
    int Param0 = 0;
    QString Param1;
    QString Param2;
    int Param3 = 0; // the customs user number
    QString Param4; // the customs password
    QString Param5; // the document: the declaration's registration number
    QString Param6;
    QString Param7; // the importer's tax id ("printValDec"), or a document viewer's address in Base64 ("ImageDownload")
    QString Param8;
    QString Param9;  // the value declaration id ("printValDec")
    QString Param10; // the second key ("viewPrDVal")
    QString Param11; // extra keys; for "viewPrAmca" each is a list of lines in Base64
    QString Param12;
};

struct TResultadoPDF {
    // The PDF; or the error text (UTF-8); or, with kPdfNoEsPdf, the body as it came. None only when
    // a "viewPrAmca" request named no document.
    std::optional<QByteArray> Datos;
    int AIntResult = kPdfObtenido;
    QString AFileName; // the suggested file name: the document followed by the report's suffix
};

class TServicioReportes {
public:
    // What the download waits before it asks again after an error page.
    static constexpr std::chrono::milliseconds kEsperaReintento{5000};

    // `uriServicio` is the service's "invoke" address; the server root is the part before "/duxel/".
    // `usuarioServicio` and `claveServicio` are the service user's.
    TServicioReportes(QString uriServicio, int usuarioServicio, QString claveServicio,
                      std::chrono::milliseconds esperaReintento = kEsperaReintento);
    // With the installation's settings UriServicioReportes, UsuarioServicioReportes, ClaveServicioReportes.
    explicit TServicioReportes(const TdmGlobales& globales,
                               std::chrono::milliseconds esperaReintento = kEsperaReintento);

    TResultadoPDF ObtienePDF(const TParametrosPDF& parametros) const;

    // The server root, or empty when the address has no "/duxel/".
    QString Raiz() const;

private:
    TResultadoPDF UnDocumento(const TParametrosPDF& p) const;
    TResultadoPDF VariosDocumentos(const TParametrosPDF& p) const;
    TResultadoPDF DescargaImagen(const TParametrosPDF& p) const;

    QString FUriServicio;
    int FUsuarioServicio;
    QString FClaveServicio;
    std::chrono::milliseconds FEsperaReintento;
};

} // namespace qbx::servicio
