#pragma once
// The modules the manifest editors work with. They outlive every editor.

class IAlmacenClientes;
class IReplicaTablas;
class TdmPluvexDat;
class TdmPluvexMan;
class TdmReferencias;

struct TModulosManifiesto {
    TdmReferencias* Refs = nullptr;
    TdmPluvexDat* Dat = nullptr;
    TdmPluvexMan* Man = nullptr;
    // The client search behind the RTN buttons; without them those buttons do nothing.
    IAlmacenClientes* Clientes = nullptr;
    IReplicaTablas* Replica = nullptr;
};
