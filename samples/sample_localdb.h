#pragma once
// Document databases for tests and benchmarks: an in-memory environment for TdmPluvexDat, private
// machine and settings folders for the run, and new databases in temporary folders.

#include "PluvexDatEntorno.h"
#include "dm_PluvexDat.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace qbxsample {

// The settings and the messages of TdmPluvexDat, kept in memory; usable from any thread.
class EntornoMemoria : public IPluvexDatEntorno {
public:
    TPluvexDatAjustes Ajustes() const override;
    void GuardaDatDatabase(const QString& DatDatabase) override;
    void GuardaAnioActual(int AnioActual) override;
    void ApagaServidorRemoto() override;
    QString BuscaDescExportador(const QString& Rtn, const QString& Clase) override;
    void MuestraError(const QString& Texto) override;

    // Changes the settings as the options window would.
    void modifica(const std::function<void(TPluvexDatAjustes&)>& cambio);
    QStringList errores() const;
    void limpiaErrores();
    int aniosGuardados() const;
    bool servidorApagado() const;
    QHash<QString, QString> catalogo; // RTN -> company name of class "IMEX"

private:
    mutable QMutex m_mutex;
    TPluvexDatAjustes m_ajustes;
    QStringList m_errores;
    int m_aniosGuardados = 0;
    bool m_servidorApagado = false;
};

// The run's machine folder becomes a private temporary folder (and so does its Firebird lock
// folder), and the standard folders those of Qt's test mode, so the run never touches a real
// installation's settings. False when the temporary folder could not be made.
bool usaCarpetasPrivadas();

// A new database with the tables the installation delivers, in the folder; its path.
QString creaBase(const QTemporaryDir& carpeta, const QString& nombre = QStringLiteral("docs.fdb"));

// Turns off the flush to disk at every commit of a local sample database.
void sinEscriturasForzadas(const QString& ruta);

// The settings of a local workstation on that database.
TPluvexDatAjustes ajustesLocales(const QString& baseDatos);

// Runs a statement in its own transaction on the calling thread; throws on failure.
void ejecuta(TdmPluvexDat& modulo, const QString& sql);
// The first column of the first row as text; empty without rows.
QString consulta(TdmPluvexDat& modulo, const QString& sql);

} // namespace qbxsample
