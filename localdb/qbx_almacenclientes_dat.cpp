#include "qbx_almacenclientes_dat.h"

#include "dm_PluvexDat.h"
#include "qbx_error.h"
#include "qbx_logger.h"

namespace {

constexpr const char* kClaseAlmacenClientes = "TAlmacenClientesDat";

// The module reports a failed store in its "ERROR" box and returns nothing; reading the client back
// tells whether the row now holds what was given, so that a dialog does not list a client that was
// never stored.
bool quedoGuardado(const TDatosCliente& dado, const std::optional<TDatosCliente>& leido) {
    if (!leido)
        return false;
    const TDatosCliente& l = *leido;
    const bool nombre = dado.Nombre.trimmed().isEmpty() || l.Nombre == dado.Nombre.trimmed();
    return nombre && l.Direccion == dado.Direccion && l.Ciudad == dado.Ciudad && l.Pais == dado.Pais &&
           l.Telefono == dado.Telefono && l.Fax == dado.Fax && l.Email == dado.Email && l.NivelCom == dado.NivelCom &&
           l.ONivel == dado.ONivel && l.numRegImportador == dado.numRegImportador;
}

} // namespace

TAlmacenClientesDat::TAlmacenClientesDat(TdmPluvexDat& Dat) : m_dat(Dat) {}

QList<TFilaCliente> TAlmacenClientesDat::ListaClientes() {
    QList<TFilaCliente> filas;
    // A caller's open transaction is joined, never ended here.
    TdmPluvexDat::Transaccion t(m_dat);
    try {
        auto q = m_dat.CreateQuery(QStringLiteral("SELECT * FROM IMPORTADORES ORDER BY RTN"));
        q->Open();
        while (!q->Eof()) {
            filas.append({q->FieldByName(QStringLiteral("RTN")).AsString(),
                          q->FieldByName(QStringLiteral("NUMREGIMPORTADOR")).AsString(),
                          q->FieldByName(QStringLiteral("NOMBRE")).AsString(),
                          q->FieldByName(QStringLiteral("DOMICILIO")).AsString()});
            q->Next();
        }
        q->Close();
        t.Confirma();
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qbx::platform::logError(kClaseAlmacenClientes, "ListaClientes", texto);
        t.Revierte();
        throw qbx::Error(texto);
    }
    return filas;
}

std::optional<TDatosCliente> TAlmacenClientesDat::BuscaDatosCliente(const QString& Rtn) {
    return m_dat.BuscaDatosCliente(Rtn);
}

bool TAlmacenClientesDat::AgregaDatosCliente(const TDatosCliente& Cliente) {
    if (Cliente.RTN.trimmed().isEmpty())
        return false; // the module ignores a client without tax id
    m_dat.AgregaDatosCliente(Cliente);
    // A tax id of any other length would be read back by prefix and could find another client.
    if (Cliente.RTN.size() != 14)
        return true;
    return quedoGuardado(Cliente, m_dat.BuscaDatosCliente(Cliente.RTN));
}

bool TAlmacenClientesDat::EliminaImportador(const QString& Rtn) {
    return m_dat.EliminaImportador(Rtn);
}
