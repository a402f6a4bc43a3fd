/*
 * Creates a new database and gives it the tables, unique indexes and generators listed in
 * sentenciasEsquemaInicial. CreaBaseDatosDocumentos makes the database first, then opens one
 * connection to it, runs the list between inicia and confirma, and on a failure in that second
 * stage removes a local file and passes the exception on.
 */
#include "qbx_esquemainicial.h"

#include "qbx_conexionlocal.h"
#include "qbx_error.h"
#include "qbx_fbcliente.h"

#include <QtCore/QFile>

#include <atomic>

namespace qbx::localdb {

const QStringList& sentenciasEsquemaInicial() {
    // The statements run from top to bottom, so an index must come after the table it names. The
    // list is built once, on the first call.
    static const QStringList sentencias{
        QStringLiteral("CREATE TABLE GLOBALES (NOMBRE VARCHAR(50), TIPO VARCHAR(2), VALORS VARCHAR(50), "
                       "VALORI INTEGER, VALORD NUMERIC(10,2), VALORF TIMESTAMP, "
                       "VALORB BLOB SUB_TYPE 0 SEGMENT SIZE 80, VALORT BLOB SUB_TYPE 1 SEGMENT SIZE 80, "
                       "CONSTRAINT GLOBALES_IDX1 UNIQUE (NOMBRE, TIPO))"),
        // CLAVE holds the encrypted form of a password of up to about 200 characters.
        QStringLiteral("CREATE TABLE IMPORTADORES (RTN VARCHAR(14), NOMBRE VARCHAR(100), DOMICILIO VARCHAR(100), "
                       "CIUDAD VARCHAR(35), PAIS VARCHAR(2), TELEFONO VARCHAR(30), FAX VARCHAR(30), "
                       "EMAIL VARCHAR(50), NIVELCOMERCIAL VARCHAR(2), OTRONIVELCOMERCIAL VARCHAR(40), "
                       "NUMREGIMPORTADOR VARCHAR(30), CLAVE VARCHAR(400))"),
        QStringLiteral("CREATE UNIQUE INDEX IDX_IMPORTADORES_1 ON IMPORTADORES (RTN)"),
        QStringLiteral("CREATE TABLE PROVEEDORES (NUMERO INTEGER, NOMBRE VARCHAR(100), DOMICILIO VARCHAR(100), "
                       "CIUDAD VARCHAR(35), PAIS VARCHAR(2), TELEFONO VARCHAR(30), FAX VARCHAR(30), "
                       "EMAIL VARCHAR(50), CONDCOMERCIAL VARCHAR(2), OTRACONDCOMERCIAL VARCHAR(40))"),
        QStringLiteral("CREATE UNIQUE INDEX IDX_PROVEEDORES_1 ON PROVEEDORES (NUMERO)"),
        QStringLiteral("CREATE GENERATOR GEN_NROPROVEEDOR"),
        QStringLiteral("CREATE TABLE IMPRESORAS (PRINTID INTEGER NOT NULL, NOMBRE VARCHAR(100), TIPO INTEGER, "
                       "TIPOPRINTER INTEGER, FONTNAME VARCHAR(100), FONTSIZE INTEGER, "
                       "CONSTRAINT PK_IMPRESORAS PRIMARY KEY (PRINTID))"),
        QStringLiteral("CREATE TABLE IMPRESORAS_POS (PRINTID INTEGER, NROCAMPO INTEGER, NOMBRECAMPO VARCHAR(100), "
                       "TOPPOS INTEGER, LEFTPOS INTEGER, HEIGHTPOS INTEGER)"),
        QStringLiteral("CREATE GENERATOR GEN_NROPRINTER"),
        QStringLiteral("CREATE TABLE REPORTES (REPNAME VARCHAR(50) NOT NULL, REPFILE VARCHAR(100), TIPOREP INTEGER, "
                       "OPCREP INTEGER, REPDATA BLOB SUB_TYPE 0 SEGMENT SIZE 80, "
                       "CONSTRAINT PK_BCKREP PRIMARY KEY (REPNAME))"),
    };
    return sentencias;
}

} // namespace qbx::localdb

void CreaBaseDatosDocumentos(const QString& baseDatos, const QString& claveAdmin) {
    using namespace qbx::localdb;
    // This stands outside the try: when the creation itself fails the handler does not run, so a
    // file already at that path is not deleted by it.
    creaBaseDatos(baseDatos, QStringLiteral("SYSDBA"), claveAdmin);
    try {
        // The counter gives each call in the process a connection name of its own, across threads
        // too; the first is "qbx-esquema-1".
        static std::atomic<quint64> secuencia{0};
        ConexionLocal conexion(QStringLiteral("qbx-esquema-%1").arg(++secuencia), baseDatos, QStringLiteral("SYSDBA"),
                               claveAdmin);
        conexion.inicia();
        for (const QString& sql : sentenciasEsquemaInicial()) {
            // The listed statements have no parameters and return no rows, so valores stays empty
            // and filas keeps its false.
            PeticionSql peticion;
            peticion.sql = sql;
            peticion.sentencia = analizaSentencia(sql);
            conexion.ejecuta(peticion);
        }
        conexion.confirma();
    } catch (...) {
        // The connection has already been destroyed when the handler runs, so the removal comes
        // after it. A name with a server refers to a path on that machine, and removing it here
        // would act on a file of this one.
        if (separaNombreBaseDatos(baseDatos).servidor.isEmpty())
            QFile::remove(baseDatos);
        throw;
    }
}
