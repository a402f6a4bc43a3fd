#pragma once
// What the stores' schema upgrades share: reading a column's declared type from a table listing,
// one upgrade step on the direct connection with its own transaction, and the generator check.

#include "dm_PluvexDat.h"
#include "qbx_error.h"
#include "qbx_logger.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <exception>

namespace qbx::localdb::esquema {

// The declared type of a column in a listed table definition; empty when the column is absent.
// The name is compared whole, so NROFACTURA is never taken for a column that merely contains it.
inline QString tipoColumna(const QString& columna, const QStringList& definicion) {
    for (qsizetype i = 1; i < definicion.size(); ++i) {
        QString linea = definicion.at(i).trimmed();
        const qsizetype blanco = linea.indexOf(QLatin1Char(' '));
        if (blanco <= 0 || linea.left(blanco) != columna)
            continue;
        return BuscaCampo(columna, QStringList{linea});
    }
    return {};
}

inline bool falta(const QString& columna, const QStringList& definicion) {
    return tipoColumna(columna, definicion).isEmpty();
}

inline bool difiere(const QString& columna, const QStringList& definicion, const QString& tipo) {
    const QString actual = tipoColumna(columna, definicion);
    return !actual.isEmpty() && actual != tipo;
}

// One upgrade step on the direct connection and its own transaction.
class Paso {
public:
    // clase: the store whose upgrade runs, for the log.
    Paso(TdmPluvexDat& dat, const char* clase) : m_dat(dat), m_clase(clase) {}

    QStringList tabla(const QString& nombre) {
        QStringList definicion;
        m_dat.ExtractTableMetaData(nombre, definicion);
        return definicion;
    }
    bool existeIndice(const QString& tabla, const QString& indice) {
        QStringList definicion;
        m_dat.ExtractIndicesMetaData(tabla, definicion);
        for (const QString& linea : definicion)
            if (linea.contains(QStringLiteral(" %1 ").arg(indice)))
                return true;
        return false;
    }
    void ejecuta(const QString& sql) { m_dat.CreateQuery2(sql)->ExecSQL(); }
    void ejecuta(const QStringList& sentencias) {
        for (const QString& sql : sentencias)
            ejecuta(sql);
    }
    // A script whose failure does not stop the upgrade (an index that cannot be made).
    void ejecutaSinError(const QString& sql) {
        try {
            ejecuta(sql);
        } catch (const std::exception& e) {
            qbx::platform::logError(m_clase, "ActualizaBaseDatos", QString::fromUtf8(e.what()));
        }
    }
    void confirmaYSigue() {
        m_dat.EndTransaction2();
        m_dat.BeginTransaction2();
    }

    // Gives a numeric column of the table the type NUMERIC(precision,escala) when its declared
    // type (as listed in def) differs. The engine changes such a type in place only when the new
    // one keeps at least as many integer digits; otherwise the column is rebuilt with its values.
    void cambiaNumerico(const QString& tabla, const QStringList& def, const QString& columna, int precision,
                        int escala) {
        const QString tipo = QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(escala);
        if (!difiere(columna, def, QStringLiteral("NUMERIC(%1, %2)").arg(precision).arg(escala)))
            return;
        if (pierdeEnteros(tipoColumna(columna, def), precision, escala))
            reconstruye(tabla, columna, tipo, precision - escala);
        else
            ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabla, columna, tipo));
    }

    // Before any column of a step is touched: every stored value of the columns the step rebuilds
    // fits its new type, or the step stops here having changed nothing.
    void compruebaQueCaben(const QString& tabla, const QStringList& def, const QStringList& columnas, int precision,
                           int escala) {
        for (const QString& columna : columnas) {
            if (!difiere(columna, def, QStringLiteral("NUMERIC(%1, %2)").arg(precision).arg(escala)) ||
                !pierdeEnteros(tipoColumna(columna, def), precision, escala))
                continue;
            // Names are fixed by the caller, never taken from data.
            auto q = m_dat.CreateQuery2(
                QStringLiteral("SELECT COUNT(*), MAX(ABS(%2)) FROM %1 WHERE ABS(%2) >= :LIMITE").arg(tabla, columna));
            q->ParamByName(QStringLiteral("LIMITE")).setAsInteger(limite(precision - escala));
            q->Open();
            const int cuantos = q->Fields(0).AsInteger();
            if (cuantos > 0)
                throw qbx::Error(QStringLiteral("No se pudo actualizar la columna %1.%2 a NUMERIC(%3,%4): %5 valor(es) "
                                                "guardado(s) tienen más de %6 dígitos enteros (el mayor: %7). "
                                                "La tabla no se modificó.")
                                     .arg(tabla, columna)
                                     .arg(precision)
                                     .arg(escala)
                                     .arg(cuantos)
                                     .arg(precision - escala)
                                     .arg(q->Fields(1).AsString()));
            q->Close();
        }
    }

private:
    static qint64 limite(int enteros) {
        qint64 l = 1;
        for (int i = 0; i < enteros; ++i)
            l *= 10;
        return l;
    }

    // True when the listed type is NUMERIC or DECIMAL with more integer digits than the target.
    static bool pierdeEnteros(const QString& actual, int precision, int escala) {
        static const QRegularExpression numerico(QStringLiteral(R"(^(?:NUMERIC|DECIMAL)\((\d+),\s*(\d+)\)$)"));
        const QRegularExpressionMatch m = numerico.match(actual);
        return m.hasMatch() && m.captured(1).toInt() - m.captured(2).toInt() > precision - escala;
    }

    int posicion(const QString& tabla, const QString& columna) {
        auto q = m_dat.CreateQuery2(QStringLiteral("SELECT RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                                                   "WHERE RDB$RELATION_NAME = :TABLA AND RDB$FIELD_NAME = :COLUMNA"));
        q->ParamByName(QStringLiteral("TABLA")).setAsString(tabla);
        q->ParamByName(QStringLiteral("COLUMNA")).setAsString(columna);
        q->Open();
        const int p = q->Eof() ? -1 : q->Fields(0).AsInteger();
        q->Close();
        return p;
    }

    // The column is made again under its own name and at its own place: a new column of the
    // target type (committed, so that the copy sees it), then the copy, the drop of the old column,
    // the rename and the move in one transaction. Until that commit the old column stays whole; a
    // failure there takes the new column away again. The values were checked to fit beforehand,
    // and are checked again here in case the caller did not.
    void reconstruye(const QString& tabla, const QString& columna, const QString& tipo, int enteros) {
        const QString nueva = columna + QStringLiteral("_QBXN");
        // A copy column left by a run that stopped half way holds nothing the old column lacks.
        if (posicion(tabla, nueva) >= 0) {
            ejecuta(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabla, nueva));
            confirmaYSigue();
        }
        auto fuera =
            m_dat.CreateQuery2(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ABS(%2) >= :LIMITE").arg(tabla, columna));
        fuera->ParamByName(QStringLiteral("LIMITE")).setAsInteger(limite(enteros));
        fuera->Open();
        if (fuera->Fields(0).AsInteger() > 0)
            throw qbx::Error(
                QStringLiteral("No se pudo actualizar la columna %1.%2 a %3: hay valores guardados con más de "
                               "%4 dígitos enteros. La tabla no se modificó.")
                    .arg(tabla, columna, tipo)
                    .arg(enteros));
        fuera->Close();
        const int lugar = posicion(tabla, columna);

        ejecuta(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabla, nueva, tipo));
        confirmaYSigue();
        try {
            ejecuta(QStringLiteral("UPDATE %1 SET %2 = %3").arg(tabla, nueva, columna));
            ejecuta(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabla, columna));
            ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(tabla, nueva, columna));
            if (lugar >= 0)
                ejecuta(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(tabla, columna).arg(lugar + 1));
            confirmaYSigue();
        } catch (const std::exception&) {
            try {
                m_dat.BackoutTransaction2();
                m_dat.BeginTransaction2();
                ejecuta(QStringLiteral("ALTER TABLE %1 DROP %2").arg(tabla, nueva));
                confirmaYSigue();
            } catch (const std::exception& e) {
                qbx::platform::logError(m_clase, "ActualizaBaseDatos", QString::fromUtf8(e.what()));
            }
            throw;
        }
    }

    TdmPluvexDat& m_dat;
    const char* m_clase;
};

// What a step does with the work it ran before it failed.
enum class AlFallar {
    Revierte, // rolls back what the step did since its last commit
    Confirma, // commits it: the statements that ran stay, the rest of the step is skipped
};

// Runs a step in the direct connection's transaction and hands a failure's text to conError.
template <class F, class G>
bool enTransaccion2(TdmPluvexDat& dat, const char* clase, F&& trabajo, G&& conError,
                    AlFallar alFallar = AlFallar::Revierte) {
    try {
        dat.BeginTransaction2();
        Paso paso(dat, clase);
        trabajo(paso);
        dat.EndTransaction2();
        return true;
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        try {
            if (alFallar == AlFallar::Confirma)
                dat.EndTransaction2();
            else
                dat.BackoutTransaction2();
        } catch (const std::exception& otro) {
            qbx::platform::logError(clase, "ActualizaBaseDatos", QString::fromUtf8(otro.what()));
            try {
                dat.BackoutTransaction2();
            } catch (const std::exception&) {
            }
        }
        conError(texto);
        return false;
    }
}

inline bool existeGenerador(TdmPluvexDat& dat, const QString& nombre) {
    auto q = dat.CreateQuery2(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOMBRE"));
    q->ParamByName(QStringLiteral("NOMBRE")).setAsString(nombre);
    q->Open();
    return q->Fields(0).AsInteger() > 0;
}

} // namespace qbx::localdb::esquema
