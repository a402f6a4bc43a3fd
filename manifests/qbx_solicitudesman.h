#pragma once
// The requests of a stored manifest to the customs system (DATMANM) as the manifest editor's
// operations page lists them, with the commands each row allows, and the store work of that page:
// reading the list, reversing a presentation recorded only locally, and taking the export
// declaration numbers of a manifest fetched from the customs system.

#include "qbx_datetime.h"
#include "qbx_rec_manifiesto.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TdmPluvexDat;
class TdmPluvexMan;

namespace qbx::manifiestos {

// One request row. IdSolicitud "-1": prepared and never sent. Aceptada "P" while pending, "S"
// accepted, any other value denied.
class TSolicitudMan {
public:
    int Tipo = 0;
    int TitId = 0;
    TDateTime FechaAlta = 0;
    QString IdSolicitud;
    QString NroTransaccion;
    QString FechaHoraTrans;
    QString Aceptada;

    static inline const QString kNoPresentada = QStringLiteral("NO PRESENTADA");
    static inline const QString kAceptada = QStringLiteral("ACEPTADA");
    static inline const QString kDenegada = QStringLiteral("DENEGADA");

    // The list's cells in column order ("Tipo", "Fecha de Alta", "Id. Solicitud",
    // "Nro. Transacción", "Fecha/Hora", "Situación"), then the type as a number.
    QStringList Textos() const;

    static QString TextoTipo(int Tipo);
    // "NO PRESENTADA" for a request never sent, else the id.
    static QString TextoId(const QString& IdSolicitud);
    // Empty while pending, "ACEPTADA" or "DENEGADA".
    static QString TextoSituacion(const QString& Aceptada);
    // The request id a row's "Id. Solicitud" cell stands for.
    static QString IdDeTexto(const QString& TextoId);

    // What a selected row allows, from its "Id. Solicitud" and "Situación" cells: an unsent request
    // can only be cancelled, a sent and pending one only resolved, a resolved one neither.
    struct TComandos {
        bool Procesar = false;
        bool Cancelar = false;
    };
    static TComandos Comandos(const QString& TextoId, const QString& Situacion);

    // The caption of the read-only editor that shows what a header correction carries.
    static QString CaptionCorreccion(const QString& TextoTipo, const QString& TextoId, const QString& Situacion);
};

// The manifest's requests, oldest first, in a transaction that joins the caller's or is its own.
// Errors are thrown.
QList<TSolicitudMan> LeeSolicitudesMan(TdmPluvexDat& Dat, int AnioId, int NroId);

// The text with which the main window records a presentation made without the customs system.
inline const QString kPresentacionLocal = QStringLiteral("MANIFIESTO PRESENTADO LOCALMENTE.");

// Undoes a local presentation in one transaction: version "0" back to status 1, its presentation
// date cleared and its presentation records deleted. On a failure nothing of it is kept and the
// error is thrown.
void ReversaPresentacionLocal(TdmPluvexDat& Dat, TdmPluvexMan& Man, int AnioId, int NroId);

// Each title takes the export declaration number of the fetched title with the same number
// (compared without regard to case); titles without a counterpart keep theirs. Gives how many found
// one.
int TomaDeclaracionesExpo(QList<TTitulo*> Titulos, const TDatMan& Recuperado);

} // namespace qbx::manifiestos
