// TfrmDeclaracion: the transport documents filled on the broker's base workbook.

#include "dm_Referencias.h"
#include "frm_Declaracion.h"
#include "qbx_documentostransporte.h"

bool TfrmDeclaracion::GeneraDocumentosTransporte(const QString& AArchivoBase, const QString& AArchivoDestino) {
    return qbx::declaraciones::GeneraDocumentosTransporte(ObtieneDatDec(), AArchivoBase, AArchivoDestino, M.Ref, this);
}
