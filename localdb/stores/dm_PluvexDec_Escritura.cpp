// Writing a declaration version: the header row and every child row, and the image of one stored
// document.
#include "dm_PluvexDec_p.h"

#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_systemhelpers.h"
#include "qbx_trim.h"

#include <QtCore/QDate>

using namespace qbx::localdb::dec;

namespace {

// Stores one version of a declaration, identified by year, number and IDSOLICITUD, as a DATDEC
// header row plus its child rows. GuardaDeclaracion settles the key, the status and the date, then
// hands one Escritura object down through escribeDeclaracion and the escribe methods, so that
// header and children are written through the same object. The public Guarda methods for single
// rows create an Escritura of their own and use the same writers, without opening or ending a
// transaction here. Replacing the image of one document is separate: it runs in its own
// transaction with its own SQL.
void linea(TQBXQuery& q, int AnioId, int NroId, const QString& IdSolicitud, int NroLinea) {
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("NROLINEA")).setAsInteger(NroLinea);
}

} // namespace

// ---- the declaration ----

std::optional<TItemListaDec> TdmPluvexDec::GuardaDeclaracion(TDatDec& DatDec, const QString& IdSolicitud, int AnioId,
                                                             int NroId) {
    // A year of 0 means a new declaration; any other year writes a version under the key given.
    // Only the new case fills the returned row, so a successful write for a given year also
    // returns none, and a caller can't read that result as a failure.
    QBX_TRACE(kClase, "GuardaDeclaracion");
    std::optional<TItemListaDec> fila;
    const bool guardada = unidaOPropiaConAviso(kClase, dat(), [&] {
        const bool nueva = AnioId == 0;
        const int anio = nueva ? QDate::currentDate().year() : AnioId;
        // A copy of a declaration registered here is stored as an unregistered one.
        if (nueva && !DatDec.IdRegistro.isEmpty() && ExisteRegistroDatDec(DatDec.IdRegistro)) {
            // The fields are cleared in the caller's own record, not in a copy. With FechaAlta and
            // Estatus at 0, the code below dates the copy now and gives it status 0 instead of
            // taking over the values of the registered declaration.
            DatDec.IdRegistro.clear();
            DatDec.IdLiquidacion.clear();
            DatDec.Aforador.clear();
            DatDec.Canal.clear();
            DatDec.Estatus = 0;
            DatDec.FechaAlta = 0;
            DatDec.FechaRegistro = 0;
            if (DatDec.Liquidacion)
                DatDec.Liquidacion->externalAppLiqId.clear();
        }
        TDateTime stamp = ahora();
        int estatus = 0;
        // Only a new declaration takes its status and creation date from the record. A version
        // written for a given year starts with status 0 and the current time, whatever DatDec
        // holds.
        if (nueva) {
            estatus = DatDec.Estatus;
            if (DatDec.FechaAlta != 0)
                stamp = DatDec.FechaAlta;
        }
        // A number is drawn only when none is given: AnioId 0 and NroId 0 give the current year
        // and the next number, while AnioId 2023 and NroId 57 keep exactly that key.
        const int numero = NroId != 0 ? NroId : siguienteNroIdDec();
        Escritura e(dat());
        escribeDeclaracion(e, DatDec, IdSolicitud, anio, numero, stamp, estatus);
        // The list row repeats the values just written, the same stamp and status included, so it
        // matches the stored header without being read back.
        if (nueva) {
            fila.emplace();
            fila->AnioId = anio;
            fila->NroId = numero;
            fila->FechaAlta = stamp;
            fila->Estatus = estatus;
            fila->NomUsuario = qbx::platform::GetLoginName();
            // The totals first: writing them clears the version's line-0 rows, messages included,
            // which would lose the declaration's own messages written before.
            if (DatDec.Liquidacion) {
                escribeLiquidacionM(e, anio, numero, DatDec.Liquidacion, IdSolicitud);
                escribeMensajes(e, anio, numero, IdSolicitud, DatDec.Liquidacion->Mensajes);
            }
        }
    });
    // The row is filled inside the lambda, so a failure after that point can leave it set; testing
    // guardada keeps such a row from being returned.
    return guardada ? fila : std::nullopt;
}

// Expects the key, stamp and status already settled by the caller. The header is a plain INSERT
// and nothing here deletes an older row with the same key, so replacing a stored version depends
// on its rows having been removed beforehand.
void TdmPluvexDec::escribeDeclaracion(Escritura& e, const TDatDec& DatDec, const QString& IdSolicitud, int AnioId,
                                      int NroId, TDateTime stamp, int estatus) {
    using namespace qbx::localdb::dec::columnas;
    QStringList columnasInsert = columnasCabecera();
    // Columns whose values come from the key, the arguments or special handling rather than from
    // asignaCabecera. A name added here also needs its parameter set below.
    const QStringList propias{QStringLiteral("ANIOID"),   QStringLiteral("NROID"),      QStringLiteral("IDSOLICITUD"),
                              QStringLiteral("FALTA"),    QStringLiteral("FMODIFICA"),  QStringLiteral("ESTATUS"),
                              QStringLiteral("TIPODEC"),  QStringLiteral("NROFACTURA"), QStringLiteral("CANALASIGNADO"),
                              QStringLiteral("AFORADOR"), QStringLiteral("FREGISTRO"),  QStringLiteral("POLIZA")};
    columnasInsert << propias;
    // The placeholders are built from the same list as the columns, so both stay in step: ANIOID,
    // NROID becomes :ANIOID, :NROID.
    QStringList valores;
    for (const QString& c : columnasInsert)
        valores << QLatin1Char(':') + c;
    TQBXQuery& q = e.q(QStringLiteral("INSERT INTO DATDEC (%1) VALUES (%2)")
                           .arg(columnasInsert.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    asignaCabecera(q, DatDec);
    clave(q, AnioId, NroId, IdSolicitud);
    q.ParamByName(QStringLiteral("FALTA")).setAsDateTime(aFechaHora(stamp));
    // Creation and modification start out equal, both from the one stamp.
    q.ParamByName(QStringLiteral("FMODIFICA")).setAsDateTime(aFechaHora(stamp));
    q.ParamByName(QStringLiteral("ESTATUS")).setAsInteger(estatus);
    // An IdSolicitud of "0" is stored as type D and any other, such as "12", as type S.
    q.ParamByName(QStringLiteral("TIPODEC"))
        .setAsString(IdSolicitud == QLatin1String("0") ? QStringLiteral("D") : QStringLiteral("S"));
    // Without a cover record an empty one stands in, so NROFACTURA still gets a value assigned.
    const TCaratulaDec caratula = DatDec.Caratula.value_or(TCaratulaDec{});
    q.ParamByName(QStringLiteral("NROFACTURA")).setAsString(texto(caratula.NroFactura));
    q.ParamByName(QStringLiteral("CANALASIGNADO")).setAsString(texto(DatDec.Canal));
    q.ParamByName(QStringLiteral("AFORADOR")).setAsString(texto(DatDec.Aforador));
    q.ParamByName(QStringLiteral("FREGISTRO")).setAsDateTime(aFechaHora(DatDec.FechaRegistro));
    // An empty policy is stored as NULL, not as a blob of length zero.
    if (DatDec.Poliza.isEmpty())
        q.ParamByName(QStringLiteral("POLIZA")).Clear();
    else
        q.ParamByName(QStringLiteral("POLIZA")).setAsBlob(DatDec.Poliza);
    q.ExecSQL();

    // Items and package lines go in without a position, since their numbers come from the records
    // themselves.
    for (const TItemDec& item : DatDec.Items)
        escribeItem(e, AnioId, NroId, item, IdSolicitud);
    if (DatDec.Bultos)
        for (const TLineaBultoDec& l : DatDec.Bultos->Lineas)
            escribeLineaBulto(e, AnioId, NroId, IdSolicitud, l);
    for (qsizetype i = 0; i < DatDec.Documentos.size(); ++i)
        escribeDocumento(e, AnioId, NroId, 0, int(i + 1), IdSolicitud, DatDec.Documentos.at(i));
    for (qsizetype i = 0; i < DatDec.InfoComp.size(); ++i)
        escribeInfoComp(e, AnioId, NroId, 0, int(i + 1), IdSolicitud, DatDec.InfoComp.at(i));
    for (qsizetype i = 0; i < DatDec.MediosTransporte.size(); ++i)
        escribeMedioTransporte(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDec.MediosTransporte.at(i));
    for (qsizetype i = 0; i < DatDec.PagoDec.size(); ++i)
        escribePago(e, AnioId, NroId, int(i + 1), IdSolicitud, DatDec.PagoDec.at(i));
}

// ---- child writers ----

void TdmPluvexDec::escribeItem(Escritura& e, int AnioId, int NroId, const TItemDec& Item, const QString& IdSolicitud) {
    // The empty lambda overrides nothing: the item number stored is the one in the record, and it
    // must agree with the nroItem used for the child rows below.
    e.escribe(tablas::kItems, AnioId, NroId, IdSolicitud, Item, [](const auto&) {});
    // Numbering restarts in each item: the first document of item 2 gets NROLINEA 2 and DOCID 1.
    // Reordering the list therefore changes the stored numbers.
    for (qsizetype n = 0; n < Item.Documentos.size(); ++n)
        escribeDocumento(e, AnioId, NroId, Item.nroItem, int(n + 1), IdSolicitud, Item.Documentos.at(n));
    for (qsizetype n = 0; n < Item.InfoComp.size(); ++n)
        escribeInfoComp(e, AnioId, NroId, Item.nroItem, int(n + 1), IdSolicitud, Item.InfoComp.at(n));
    for (qsizetype n = 0; n < Item.Ventajas.size(); ++n)
        escribeVentaja(e, AnioId, NroId, Item.nroItem, int(n + 1), IdSolicitud, Item.Ventajas.at(n));
    if (Item.Liquidacion)
        escribeLiqItem(e, AnioId, NroId, IdSolicitud, Item);
}

// The line and the row's number are the writer's, whatever the record holds; the image is written
// only when there is one.
void TdmPluvexDec::escribeDocumento(Escritura& e, int AnioId, int NroId, int NroLinea, int DocId,
                                    const QString& IdSolicitud, const TDocumento& Documento) {
    // Shared by both branches below, so that a document gets its line and number the same way with
    // or without an image.
    const auto numeros = [&](const auto& p) {
        p.param("NROLINEA").setAsInteger(NroLinea);
        p.param("DOCID").setAsInteger(DocId);
    };
    if (Documento.Imagen.isEmpty()) {
        // No value is assigned to IMAGEN in this branch, which is why the column is named in the
        // last argument.
        e.escribe(tablas::kDocumentos, AnioId, NroId, IdSolicitud, Documento, numeros, {"IMAGEN"});
        return;
    }
    e.escribe(tablas::kDocumentos, AnioId, NroId, IdSolicitud, Documento, [&](const auto& p) {
        // This lambda takes the place of numeros as the argument, so it has to call it; otherwise
        // the line and number passed in would be lost.
        numeros(p);
        p.param("IMAGEN").setAsBlob(Documento.Imagen);
    });
}

// The line and number passed in are assigned explicitly, so an entry copied from another line is
// stored where the caller puts it.
void TdmPluvexDec::escribeInfoComp(Escritura& e, int AnioId, int NroId, int NroLinea, int InfId,
                                   const QString& IdSolicitud, const TInfoComp& InfoComp) {
    e.escribe(tablas::kInfoComp, AnioId, NroId, IdSolicitud, InfoComp, [&](const auto& p) {
        p.param("NROLINEA").setAsInteger(NroLinea);
        p.param("INFID").setAsInteger(InfId);
    });
}

// VenId counts within one item; escribeItem passes the position plus 1.
void TdmPluvexDec::escribeVentaja(Escritura& e, int AnioId, int NroId, int NroLinea, int VenId,
                                  const QString& IdSolicitud, const TVentaja& Ventaja) {
    e.escribe(tablas::kVentajas, AnioId, NroId, IdSolicitud, Ventaja, [&](const auto& p) {
        p.param("NROLINEA").setAsInteger(NroLinea);
        p.param("VENID").setAsInteger(VenId);
    });
}

void TdmPluvexDec::escribeLineaBulto(Escritura& e, int AnioId, int NroId, const QString& IdSolicitud,
                                     const TLineaBultoDec& Linea) {
    e.escribe(tablas::kBultos, AnioId, NroId, IdSolicitud, Linea, [](const auto&) {});
}

// Means of transport belong to the declaration as a whole, so they are numbered by MEDIOID alone,
// without a line.
void TdmPluvexDec::escribeMedioTransporte(Escritura& e, int AnioId, int NroId, int MedioId, const QString& IdSolicitud,
                                          const TItemMedioTransporte& Medio) {
    e.escribe(tablas::kMedios, AnioId, NroId, IdSolicitud, Medio,
              [&](const auto& p) { p.param("MEDIOID").setAsInteger(MedioId); });
}

// Writes the item together with its documents, complementary information, advantages and
// liquidation. Errors pass to the caller, who also has to provide the transaction that keeps these
// rows together.
void TdmPluvexDec::GuardaItemDec(int AnioId, int NroId, const TItemDec& Item, const QString& IdSolicitud) {
    Escritura e(dat());
    escribeItem(e, AnioId, NroId, Item, IdSolicitud);
}

void TdmPluvexDec::GuardaLineaBultoDec(int AnioId, int NroId, const QString& IdSolicitud, const TLineaBultoDec& Linea) {
    Escritura e(dat());
    escribeLineaBulto(e, AnioId, NroId, IdSolicitud, Linea);
}

void TdmPluvexDec::GuardaDocumento(int AnioId, int NroId, int NroLinea, int DocId, const QString& IdSolicitud,
                                   const TDocumento* Documento) {
    // A null document is accepted and writes nothing.
    if (!Documento)
        return;
    Escritura e(dat());
    escribeDocumento(e, AnioId, NroId, NroLinea, DocId, IdSolicitud, *Documento);
}

void TdmPluvexDec::GuardaInfoComp(int AnioId, int NroId, int NroLinea, int InfId, const QString& IdSolicitud,
                                  const TInfoComp& InfoComp) {
    Escritura e(dat());
    escribeInfoComp(e, AnioId, NroId, NroLinea, InfId, IdSolicitud, InfoComp);
}

void TdmPluvexDec::GuardaVentaja(int AnioId, int NroId, int NroLinea, int VenId, const QString& IdSolicitud,
                                 const TVentaja& Ventaja) {
    Escritura e(dat());
    escribeVentaja(e, AnioId, NroId, NroLinea, VenId, IdSolicitud, Ventaja);
}

void TdmPluvexDec::GuardaMedioTransporte(int AnioId, int NroId, int MedioId, const QString& IdSolicitud,
                                         const TItemMedioTransporte& Medio) {
    Escritura e(dat());
    escribeMedioTransporte(e, AnioId, NroId, MedioId, IdSolicitud, Medio);
}

// ---- one document's image ----

void TdmPluvexDec::ActualizaImagenDocumento(TDocumento& Documento) {
    QBX_TRACE(kClase, "ActualizaImagenDocumento");
    // A document without a year or number belongs to no stored declaration, so the call ends
    // before a transaction is opened.
    if (Documento.AnioId == 0 || Documento.NroId == 0)
        return;
    Transaccion t(dat(), Inicio::Propia);
    // Kept because DocId is assigned before the INSERT runs, which may still fail.
    const int docIdAnterior = Documento.DocId;
    try {
        const bool conImagen = !Documento.Imagen.isEmpty();
        if (Documento.DocId == 0) {
            // The new row follows the rows of its line; a number already taken (rows deleted
            // before) gives way to the next free one.
            auto c = dat().CreateQuery(
                QStringLiteral("SELECT COUNT(*), MAX(DOCID) FROM DATDECD WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                               "NROLINEA = :NROLINEA AND IDSOLICITUD = :IDSOLICITUD"));
            linea(*c, Documento.AnioId, Documento.NroId, Documento.IdSolicitud, Documento.NroLinea);
            c->Open();
            const int cuenta = c->Fields(0).AsInteger();
            const int maximo = c->Fields(1).AsInteger();
            c->Close();
            // After row 2 of rows 1, 2 and 3 is deleted, the count is 2 and the maximum 3, so the
            // new row gets 4; the count alone would give 3, which is taken.
            Documento.DocId = qMax(cuenta, maximo) + 1;
            // The column list depends on conImagen, and the IMAGEN parameter further down is set
            // under the same condition; the two must change together, since the second statement
            // has no such parameter.
            auto q = dat().CreateQuery(
                conImagen
                    ? QStringLiteral("INSERT INTO DATDECD (ANIOID, NROID, NROLINEA, IDSOLICITUD, DOCID, REFERENCIA, "
                                     "CODDOCUMENTO, PRESENCIA, REGISTRADA, IMAGEN) VALUES (:ANIOID, :NROID, "
                                     ":NROLINEA, :IDSOLICITUD, :DOCID, :REFERENCIA, :CODDOCUMENTO, '-', 0, :IMAGEN)")
                    : QStringLiteral("INSERT INTO DATDECD (ANIOID, NROID, NROLINEA, IDSOLICITUD, DOCID, REFERENCIA, "
                                     "CODDOCUMENTO, PRESENCIA, REGISTRADA) VALUES (:ANIOID, :NROID, :NROLINEA, "
                                     ":IDSOLICITUD, :DOCID, :REFERENCIA, :CODDOCUMENTO, '-', 0)"));
            linea(*q, Documento.AnioId, Documento.NroId, Documento.IdSolicitud, Documento.NroLinea);
            q->ParamByName(QStringLiteral("DOCID")).setAsInteger(Documento.DocId);
            q->ParamByName(QStringLiteral("REFERENCIA"))
                .setAsString(qbx::localdb::dec::columnas::texto(Documento.referencia));
            q->ParamByName(QStringLiteral("CODDOCUMENTO"))
                .setAsString(qbx::localdb::dec::columnas::texto(Documento.codDocumento));
            if (conImagen)
                q->ParamByName(QStringLiteral("IMAGEN")).setAsBlob(Documento.Imagen);
            q->ExecSQL();
        } else {
            // Only the image changes here; a new reference or document code in the record is not
            // stored. IDSOLICITUD in the condition keeps the other versions of the same
            // declaration untouched.
            auto q = dat().CreateQuery(
                QStringLiteral("UPDATE DATDECD SET IMAGEN = :IMAGEN WHERE ANIOID = :ANIOID AND NROID = :NROID AND "
                               "NROLINEA = :NROLINEA AND DOCID = :DOCID AND IDSOLICITUD = :IDSOLICITUD"));
            linea(*q, Documento.AnioId, Documento.NroId, Documento.IdSolicitud, Documento.NroLinea);
            q->ParamByName(QStringLiteral("DOCID")).setAsInteger(Documento.DocId);
            // An empty image sets the column to NULL, so this is also the way to remove a stored
            // image.
            if (conImagen)
                q->ParamByName(QStringLiteral("IMAGEN")).setAsBlob(Documento.Imagen);
            else
                q->ParamByName(QStringLiteral("IMAGEN")).Clear();
            q->ExecSQL();
        }
        // After a successful insert the record keeps its new DocId, so the next call with it takes
        // the UPDATE branch instead of adding a second row.
        t.Confirma();
    } catch (const std::exception& ex) {
        // A failed update changes nothing, the record's number included.
        Documento.DocId = docIdAnterior;
        // The error is logged and not passed on. After a failed insert the caller can tell only by
        // DocId still being 0; a failed update leaves no sign in the record.
        qbx::platform::logError(kClase, "ActualizaImagenDocumento", mensaje(ex));
        t.Revierte();
    }
}

void TdmPluvexDec::ActualizaEtiquetaDocumento(int, int, int, const QString&, const QString&) {}
