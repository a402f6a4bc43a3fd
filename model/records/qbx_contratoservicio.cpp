/*
 * Defines the service's transfer records, whose field lists stand in the header.
 */
#include "qbx_contratoservicio.h"

QBX_DEFINE_RECORD(TXControlReg)
QBX_DEFINE_RECORD(TXValidaResponse)
QBX_DEFINE_RECORD(TXRegistroBackUp)
QBX_DEFINE_RECORD(TXItemInvCont)
QBX_DEFINE_RECORD(TXInventarioCont)
QBX_DEFINE_RECORD(TXVideoItem)
