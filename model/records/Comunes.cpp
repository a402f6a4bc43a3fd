/*
 * Defines the run-time descriptions of the shared records, the comparison of a printable
 * declaration with its liquidation table, the printer-field lookup and the Windows version query.
 */
#include "Comunes.h"

#include <cstring>
#include <utility>

QBX_DEFINE_RECORD(TItemPoliza)
QBX_DEFINE_RECORD(TCampoImpresora)
QBX_DEFINE_RECORD(TImpresora)
QBX_DEFINE_RECORD(TDatosCliente)
QBX_DEFINE_RECORD(TCaratulaDecDef)
QBX_DEFINE_RECORD(TDefItemDec)
QBX_DEFINE_RECORD(TDefItemMedioTransporte)
QBX_DEFINE_RECORD(TDefDatDec)
QBX_DEFINE_RECORD(TDefDatManC)
QBX_DEFINE_RECORD(TDefDatManL)
QBX_DEFINE_RECORD(TDefDatManT)
QBX_DEFINE_RECORD(TDefDatMan)
QBX_DEFINE_RECORD_BASE(TLineaBultoDtiDB, TLineaBultoDti)
QBX_DEFINE_RECORD_BASE(TBultoDtiDB, TBultoDti)
QBX_DEFINE_RECORD_BASE(TItemDtiDB, TItemDti)
QBX_DEFINE_RECORD_BASE(TDatDtiDB, TDatDti)

const qbx::RecordInfo& TPoliza::RecordInfo() {
    using Self = TPoliza;
    static const qbx::FieldInfo fields[] = {
        QBX_FIELDS_TPoliza(QBX_FIELD_INFO){nullptr, qbx::FieldKind::S, qbx::FieldVis::PUB, nullptr, nullptr, nullptr}};
    static const qbx::RecordInfo info = qbx::makeRecordInfo<TPoliza>("TPoliza", nullptr, nullptr, fields);
    return info;
}

// The field list leaves out ArrayLiquidacion, so it is compared separately, byte by byte: 0.0 and
// -0.0 count as different there.
bool TPoliza::operator==(const TPoliza& other) const {
    return qbx::recordEquals(RecordInfo(), this, &other) &&
           std::memcmp(ArrayLiquidacion, other.ArrayLiquidacion, sizeof ArrayLiquidacion) == 0;
}

const TCampoImpresora* TImpresora::BuscaCampo(const QString& ANombre) const {
    const TCampoImpresora* found = nullptr;
    for (const TCampoImpresora& c : Campos)
        if (c.Nombre == ANombre)
            found = &c;
    return found;
}

TCampoImpresora* TImpresora::BuscaCampo(const QString& ANombre) {
    // Detaching comes first so that the returned pointer leads into this object's own list;
    // otherwise a write through it could reach copies that share the data.
    Campos.detach();
    return const_cast<TCampoImpresora*>(std::as_const(*this).BuscaCampo(ANombre));
}

int ObtieneVersionWindows() {
    return 0;
}
