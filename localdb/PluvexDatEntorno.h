#pragma once
// What the document database module takes from the rest of the program: the settings it reads (a
// fresh copy at every call, so a changed RemoteDBUri takes effect at once), the few settings it
// writes back, the catalog lookup of a client's name, and the user-facing signals (the "ERROR" box,
// the splash text, the hourglass). The global module implements it; tests implement it in memory.

#include <QtCore/QString>

struct TPluvexDatAjustes {
    QString DatDatabase;   // the document database: a local path, or host[/port]:path on a Firebird server
    QString RemoteDBUri;   // base address of another workstation's sharing server; empty: local mode
    QString ClaveRemoteDB; // what this workstation presents to a sharing server
    bool DoRemoteServer = false;
    int UserIdQorvix = 0;    // the maker's-account number
    QString ClaveAdminDB;    // password of "SYSDBA" on the document database
    QString ClaveRespaldoDB; // password of "sysdba" for the backup and restore services
    QString ClaveServidorDB; // what other workstations must present to this workstation's sharing server
    QString ClaveCifradoDB;  // key protecting the clients' portal passwords (IMPORTADORES.CLAVE); the
                             // same on every workstation that shares the database
    int AnioActual = 0;      // the year whose document numbering is current
    QString CarpetaDatos;    // the installation's data folder, home of the database made at the first start
};

class IPluvexDatEntorno {
public:
    virtual ~IPluvexDatEntorno() = default;

    virtual TPluvexDatAjustes Ajustes() const = 0;

    // The first start chose the database file: store it as the setting DatDatabase.
    virtual void GuardaDatDatabase(const QString& DatDatabase) = 0;
    // A new year's numbering was set up: store AnioActual and save the settings without the user ids.
    virtual void GuardaAnioActual(int AnioActual) = 0;
    // The sharing server could not start: DoRemoteServer off for the rest of the run (not saved).
    virtual void ApagaServidorRemoto() = 0;

    // The catalog's name of a company by tax id and class ("IMEX"); "NO DEFINIDO" when unknown.
    virtual QString BuscaDescExportador(const QString& Rtn, const QString& Clase) = 0;

    // A message box titled "ERROR" with the text and the error icon.
    virtual void MuestraError(const QString& Texto) = 0;
    // A start-up step on the splash screen, when the splash screen exists.
    virtual void MuestraProgreso(const QString& Texto) { Q_UNUSED(Texto); }
    // The hourglass while a transaction is open; only meaningful on the user-interface thread.
    virtual void CursorEspera(bool Activo) { Q_UNUSED(Activo); }

    // The catalog database, opened and closed together with the document database by a restore.
    virtual void AbreCatalogo() {}
    virtual void CierraCatalogo() {}
};
