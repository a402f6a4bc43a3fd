#pragma once
// The preview of a report: a modal dialog showing the PDF bytes themselves, so what the clerk sees
// is byte for byte what Export writes; Print draws the pages again on the printer chosen in the
// print dialog.
//
// The dialogs a person answers (save as, print) and opening a written file go through the
// functions below. A test opens a GuionImpresion: from then on no dialog is shown, each takes the
// next scripted answer, and the preview runs a scripted action in place of its modal loop.

#include "qbx_informe.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;

namespace qbx::informes {

class TfrmVistaPrevia : public QDialog {
    Q_OBJECT
public:
    TfrmVistaPrevia(QList<TPaginaPreparada> paginas, QByteArray pdf, QString archivoPropuesto,
                    QWidget* parent = nullptr);
    ~TfrmVistaPrevia() override;

    const QByteArray& Pdf() const { return pdf_; }
    const QString& ArchivoPropuesto() const { return archivoPropuesto_; }
    QPdfDocument* Documento() const { return documento_; }
    QPdfView* Vista() const { return vista_; }
    // The last outcome shown in the window's status line.
    QString Estado() const;

    // Asks for a file (the preset name proposed) and writes the PDF bytes; false when cancelled
    // or not written (the status line says why).
    bool Exporta();
    // Asks for a printer and prints the pages; false when cancelled or failed.
    bool Imprime();

private:
    QList<TPaginaPreparada> paginas_;
    QByteArray pdf_;
    QString archivoPropuesto_;
    QPdfDocument* documento_ = nullptr;
    QPdfView* vista_ = nullptr;
    QLabel* estado_ = nullptr;
    QBuffer* fuente_ = nullptr; // the bytes the document reads, alive as long as it
};

// Prepares the report and shows its preview modally; ErrorInforme when it cannot be prepared.
void MuestraVistaPrevia(TInforme& informe, const QString& archivoPropuesto, QWidget* parent = nullptr);

// The outside actions. Each shows its real dialog unless a script is open.
QString PideArchivoPdf(QWidget* parent, const QString& propuesto); // empty: cancelled
// A save dialog with the caller's title, filter ("Name (*.ext);;...") and default suffix, asking
// before it overwrites; scripted like PideArchivoPdf. Empty: cancelled.
QString PideArchivoGuardar(QWidget* parent, const QString& titulo, const QString& propuesto, const QString& filtro,
                           const QString& sufijo);
// An open dialog for one existing file, with the caller's title and filter; scripted like the
// save dialogs. Empty: cancelled.
QString PideArchivoAbrir(QWidget* parent, const QString& titulo, const QString& filtro);
bool PideImpresora(QPrinter& impresora, QWidget* parent);
int EjecutaVistaPrevia(TfrmVistaPrevia& vista);
void AbreDocumento(const QString& archivo); // with the desktop's viewer

// Scripted outside actions for tests. Only one script is open at a time.
class GuionImpresion {
public:
    GuionImpresion();
    ~GuionImpresion();
    GuionImpresion(const GuionImpresion&) = delete;
    GuionImpresion& operator=(const GuionImpresion&) = delete;

    // The next save dialog's answer (empty: cancelled). Without one queued, it is cancelled.
    void archivoPdf(const QString& ruta);
    // The next open dialog's answer (empty: cancelled). Without one queued, it is cancelled.
    void archivoAbrir(const QString& ruta);
    // The next print dialog: accepted, the printer writes a PDF to the path. Without one queued,
    // it is cancelled.
    void impresora(const QString& pdfSalida);
    // The next preview runs this (clicks, checks) instead of waiting for a person; then it closes.
    void vistaPrevia(std::function<void(TfrmVistaPrevia&)> accion);

    QStringList archivosPropuestos() const; // names the save dialogs proposed
    QStringList dialogosAbrir() const;      // titles of the open dialogs asked
    QStringList documentosAbiertos() const;
    int vistasMostradas() const;
    QByteArray ultimoPdfMostrado() const;
    QString ultimoArchivoPropuesto() const; // the preset name of the last preview

    struct Estado;
};

} // namespace qbx::informes
