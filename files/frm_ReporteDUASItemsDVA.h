#pragma once
// "Reporte de Importaciones": for one importer and a range of registration dates, an Excel
// workbook with one row per invoice line of the value declarations of its registered
// declarations, shown in a read-only preview once written.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TdmGlobales;
class TdmPluvexDat;
class TdmReferencias;
class IAlmacenClientes;
class IReplicaTablas;

namespace qbx::archivos {

// One invoice line of a registered declaration, as the report lists it.
struct TFilaReporteImportaciones {
    QString IdRegistrada;
    QDate FRegistro;
    QString NroFactura;
    QDate FechaFactura;
    QString Proveedor;
    QString PaisOrigen;
    QString PaisExportacion;
    QString Designacion;
    QString Marca;
    QString Unidad;
    QString Modelo;
    QString PrecioUnitario; // as text, without trailing zeros
};

// The lines of the importer's registered declarations (version 0) registered from Desde to Hasta,
// both days whole; in one read of the document database. Throws the store's error.
QList<TFilaReporteImportaciones> LeeReporteImportaciones(TdmPluvexDat& Dat, const QString& Rtn, const QDate& Desde,
                                                         const QDate& Hasta);
// Writes the workbook; false with the reason in Error, and no file left, when it could not be
// written whole.
bool EscribeReporteImportaciones(const QList<TFilaReporteImportaciones>& Filas, const QString& NombreImportador,
                                 const QDate& Desde, const QDate& Hasta, const QString& Archivo, QString* Error);

// What the dialog uses; each must outlive it.
struct TEntornoReporteImportaciones {
    TdmPluvexDat* Dat = nullptr;
    TdmReferencias* Refs = nullptr;
    IAlmacenClientes* Clientes = nullptr;
    IReplicaTablas* Replica = nullptr;
};

class TfrmReporteImportaciones : public QDialog {
    Q_OBJECT
public:
    TfrmReporteImportaciones(QWidget* AOwner, const TEntornoReporteImportaciones& entorno);

    QDateEdit* dtpInicio = nullptr;
    QDateEdit* dtpFin = nullptr;
    QLineEdit* edImportador = nullptr;
    QToolButton* btnBuscarImportador = nullptr;
    QLabel* lbNombreImportador = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The text box's change: completion from the client table and the state of "Aceptar".
    void edImportadorChange();
    void btnBuscarImportadorClick();
    void btnAceptarClick();

signals:
    // The workbook is written: the caller shows it read-only, modally under the dialog, before the
    // dialog closes.
    void libroEscrito(const QString& archivo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TEntornoReporteImportaciones e;
    int FLastKey = 0;
    bool FCambiando = false; // the change handler is suspended while the box is completed
};

} // namespace qbx::archivos
