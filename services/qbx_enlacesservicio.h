#pragma once
// What the data-service layer asks of the layers above it, handed over once by the program
// (app/qbx_vinculos.cpp): the local liquidation on the catalog, the broker's client table
// where the prompt finds an importer's key, and the main window's handling of notifications. Before they are handed
// over, a local liquidation fails and the prompt finds no importer.

#include "IDuxelWS.h"

class IAlmacenClientes;

namespace qbx::servicio {

class ILiquidacionLocal {
public:
    virtual ~ILiquidacionLocal() = default;
    // The liquidation computed from the catalog, on the calling thread's own connection (a worker
    // thread included). Throws qbx::Error on failure.
    virtual TRespuestaDec LiquidaDeclaracion(const TDatDec& DatDec) = 0;
};

void EstableceLiquidacionLocal(ILiquidacionLocal* liquidacion);
ILiquidacionLocal* LiquidacionLocal();

void EstableceClientes(IAlmacenClientes* clientes);
IAlmacenClientes* Clientes();

// The main window's handling of one notification of the maker's service, on the UI thread; the
// notification lives only during the call. Handed over by the main window while it lives; without
// it, notifications are read and dropped.
class IReceptorNotificaciones {
public:
    virtual ~IReceptorNotificaciones() = default;
    virtual void ProcesaNotificacionesQORVA(const TNotificacion& Notificacion) = 0;
};

void EstableceReceptorNotificaciones(IReceptorNotificaciones* receptor);
IReceptorNotificaciones* ReceptorNotificaciones();

} // namespace qbx::servicio
