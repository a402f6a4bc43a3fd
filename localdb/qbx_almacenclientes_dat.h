#pragma once
// The client dialogs' store over the document database's client table (IMPORTADORES).

#include "qbx_almacenclientes.h"

class TdmPluvexDat;

class TAlmacenClientesDat : public IAlmacenClientes {
public:
    // The module must outlive the store.
    explicit TAlmacenClientesDat(TdmPluvexDat& Dat);

    QList<TFilaCliente> ListaClientes() override;
    std::optional<TDatosCliente> BuscaDatosCliente(const QString& Rtn) override;
    bool AgregaDatosCliente(const TDatosCliente& Cliente) override;
    bool EliminaImportador(const QString& Rtn) override;

private:
    TdmPluvexDat& m_dat;
};
