#pragma once
// The settings of the global module that the catalog module reads. The global module (or a
// test) implements this small interface, so the catalog layer needs nothing from above it.
// Values are read when they are needed: CotDivisa may change while the program runs.

#include <QtCore/QString>

class IAjustesReferencias {
public:
    virtual ~IAjustesReferencias() = default;

    // The catalog database file (`RefDatabase`); empty at the first start.
    virtual QString RefDatabase() const = 0;
    // Stores a new `RefDatabase`, as the first start does when it settles the path.
    virtual void SetRefDatabase(const QString& valor) = 0;
    // Password of the database administrator "SYSDBA" (`ClaveAdminDB`), shared with the
    // document database. Never logged.
    virtual QString ClaveAdminDB() const = 0;
    // Exchange rate of the fixed charge of the local liquidation (`CotDivisa`).
    virtual double CotDivisa() const = 0;
    // A step of the start-up, for the splash screen when it is shown; nothing by default.
    virtual void MuestraPasoInicio(const QString& texto) { (void)texto; }
    // The start-up splash hides before an "ERROR" box; nothing by default.
    virtual void OcultaInicio() {}
};

// Fixed values, for the benchmarks and tests that need no global module.
class TAjustesReferenciasFijos : public IAjustesReferencias {
public:
    QString FRefDatabase;
    QString FClaveAdminDB;
    double FCotDivisa = 0;

    QString RefDatabase() const override { return FRefDatabase; }
    void SetRefDatabase(const QString& valor) override { FRefDatabase = valor; }
    QString ClaveAdminDB() const override { return FClaveAdminDB; }
    double CotDivisa() const override { return FCotDivisa; }
};
