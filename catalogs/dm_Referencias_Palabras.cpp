// Search words: the one splitter and cleaner of free texts, and the word index of the company
// names (TERMINOS_ID), which holds each word's CRC-32 and the company's row number.

#include "dm_Referencias.h"

#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_palabras.h"
#include "qbx_transaccioncatalogo.h"

#include <QtSql/QSqlError>

QStringList TdmReferencias::GeneraPalabras(const QString& Texto, bool Full, bool ALimpiaTexto) {
    return qbx::GeneraPalabras(Texto, Full, ALimpiaTexto);
}

QString TdmReferencias::LimpiaPalabra(const QString& Palabra) {
    return qbx::LimpiaPalabra(Palabra);
}

qint32 TdmReferencias::ObtieneHash(const QString& Texto) {
    return qbx::ObtieneHash(Texto);
}

// Adds each word of the text once per (table, word, row); runs in the caller's transaction,
// and an error ends it silently with the words stored so far.
void TdmReferencias::GeneraReferenciasTextuales(const QString& Tabla, const QString& Texto, int NroId) {
    const QStringList palabras = GeneraPalabras(Texto, false, false);
    if (palabras.isEmpty())
        return;
    CatalogQuery busca = CreateQuery(QStringLiteral(
        "SELECT NRO_ID FROM TERMINOS_ID WHERE TABLA = :TABLA AND NRO_TERMINO = :NRO_TERMINO AND NRO_ID = :NRO_ID"));
    CatalogQuery inserta = CreateQuery(
        QStringLiteral("INSERT INTO TERMINOS_ID (TABLA,NRO_TERMINO,NRO_ID) VALUES (:TABLA,:NRO_TERMINO,:NRO_ID)"));
    for (const QString& palabra : palabras) {
        const qint32 hash = ObtieneHash(palabra);
        busca.bindValue(0, Tabla);
        busca.bindValue(1, hash);
        busca.bindValue(2, NroId);
        if (!busca.exec()) {
            qbx::platform::logError("TdmReferencias", "GeneraReferenciasTextuales", busca.lastError().text());
            return;
        }
        const bool existe = busca.next();
        busca.finish();
        if (existe)
            continue;
        inserta.bindValue(0, Tabla);
        inserta.bindValue(1, hash);
        inserta.bindValue(2, NroId);
        if (!inserta.exec()) {
            qbx::platform::logError("TdmReferencias", "GeneraReferenciasTextuales", inserta.lastError().text());
            return;
        }
    }
}

void TdmReferencias::GeneraIndicesBusqueda() {
    QBX_TRACE("TdmReferencias", "GeneraIndicesBusqueda");
    CatalogTransaction t(*this);
    QList<QPair<int, QString>> sociedades;
    {
        CatalogQuery q = CreateQuery(QStringLiteral("SELECT NROID,LSOCNOM FROM SOC ORDER BY NROID"));
        if (!q.exec())
            throw qbx::Error(q.lastError().text());
        while (q.next())
            sociedades.append({q.value(0).toInt(), q.value(1).toString()});
    }
    for (const auto& [nroId, nombre] : sociedades)
        GeneraReferenciasTextuales(QStringLiteral("SOC"), nombre, nroId);
    t.Confirma();
}
