// Maintenance of the document database: table and index listings for the schema upgrades, the
// backup and restore services, the quick-view edits, the test for documents and the new-year
// numbering.

#include "dm_PluvexDat_p.h"

#include "qbx_error.h"
#include "qbx_fbcliente.h"
#include "qbx_logger.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

#include <functional>

using namespace qbx::localdb;

namespace {

constexpr const char* kClaseMantenimiento = "TdmPluvexDat";
const QString kUsuarioServicios = QStringLiteral("sysdba");
const QString kSoloLocal =
    QStringLiteral("El respaldo y la restauración solo están disponibles con la base de datos local.");

QString mensajeMantenimiento(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// A column's type as DDL writes it, from its RDB$FIELDS description.
QString textoTipo(const TQBXQuery& q) {
    const int tipo = q.FieldByName(QStringLiteral("TIPO")).AsInteger();
    const int subtipo = q.FieldByName(QStringLiteral("SUBTIPO")).AsInteger();
    const int escala = q.FieldByName(QStringLiteral("ESCALA")).AsInteger();
    int precision = q.FieldByName(QStringLiteral("PRECISION_")).AsInteger();
    const int largoCaracteres = q.FieldByName(QStringLiteral("LARGO_CARACTERES")).AsInteger();
    // The length in characters goes before the length in bytes: a VARCHAR(40) in a four-byte
    // character set has 160 bytes and must still be listed with 40. The byte length serves when no
    // character count is given.
    const int largo = largoCaracteres > 0 ? largoCaracteres : q.FieldByName(QStringLiteral("LARGO")).AsInteger();
    // The cases are the type codes Firebird stores in RDB$FIELD_TYPE.
    switch (tipo) {
    case 7:
    case 8:
    case 16:
    case 27:
        // Exact numerics are stored as integers with a negative scale: code 16 with subtype 2,
        // precision 15 and scale -2 gives "DECIMAL(15, 2)". The subtype alone is enough for the
        // integer codes, which covers a scale of 0; a double (27) counts only when its scale is
        // negative.
        if (escala < 0 || ((tipo != 27) && (subtipo == 1 || subtipo == 2))) {
            // Without a stored precision, the largest one the storage holds in full is used: code
            // 8 with scale -2 becomes "NUMERIC(9, 2)".
            if (precision <= 0)
                precision = tipo == 7 ? 4 : tipo == 8 ? 9 : tipo == 16 ? 18 : 15;
            return QStringLiteral("%1(%2, %3)")
                .arg(subtipo == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
                .arg(precision)
                .arg(-escala);
        }
        return tipo == 7    ? QStringLiteral("SMALLINT")
               : tipo == 8  ? QStringLiteral("INTEGER")
               : tipo == 16 ? QStringLiteral("BIGINT")
                            : QStringLiteral("DOUBLE PRECISION");
    case 10:
        return QStringLiteral("FLOAT");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 23:
        return QStringLiteral("BOOLEAN");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(largo);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(largo);
    case 261:
        return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2")
            .arg(subtipo)
            .arg(q.FieldByName(QStringLiteral("SEGMENTO")).AsInteger());
    default:
        // A code not listed gives this word instead of an error, so the rest of the table is still
        // listed.
        return QStringLiteral("UNKNOWN");
    }
}

// The statements of a quick-view edit: each piece up to and including a ";", then the trimmed
// rest, while text remains.
QStringList divideSentencias(const QString& texto) {
    QStringList sentencias;
    QString resto = texto;
    while (!resto.isEmpty()) {
        // The cut looks at the character alone, not at quotes, so a text value containing ";" has
        // to come in as a parameter. "UPDATE A SET X = 1; UPDATE B SET Y = 2" gives "UPDATE A SET
        // X = 1;" and "UPDATE B SET Y = 2". A text that ends exactly in ";" leaves no further
        // piece.
        const qsizetype fin = resto.indexOf(QLatin1Char(';'));
        if (fin >= 0) {
            sentencias << resto.left(fin + 1);
            resto.remove(0, fin + 1);
        } else {
            sentencias << resto.trimmed();
            resto.clear();
        }
    }
    return sentencias;
}

} // namespace

QString BuscaCampo(const QString& NombreCampo, const QStringList& Tabla) {
    for (const QString& linea : Tabla) {
        if (!linea.contains(NombreCampo))
            continue;
        // Skips the name and the space after it, so the name has to stand at the start of the
        // line. For PRECIO, "PRECIO NUMERIC(15, 2) NOT NULL," becomes "NUMERIC(15, 2) NOT NULL,"
        // here and "NUMERIC(15, 2)" at the end. Only a trailing comma is cut, so the one inside
        // the parentheses stays.
        QString resto = linea.trimmed().mid(NombreCampo.size() + 1);
        if (resto.endsWith(QLatin1Char(',')))
            resto.chop(1);
        const qsizetype notNull = resto.indexOf(QLatin1String("NOT NULL"));
        if (notNull >= 0)
            resto.remove(notNull, 8);
        return resto.trimmed();
    }
    return {};
}

// ---- listings ----

void TdmPluvexDat::ExtractTableMetaData(const QString& ATableName, QStringList& AItems) {
    AItems.clear();
    // Firebird stores unquoted names in capitals and the comparison with the parameter is exact,
    // so a name in small letters would find nothing.
    const QString tabla = ATableName.trimmed().toUpper();
    // The aliases are the field names textoTipo reads, so both change together; PRECISION_ has its
    // underscore because PRECISION is a reserved word. NOT NULL can be set on the column or on its
    // domain, hence the two flags in COALESCE. TRIM removes the padding of the system tables'
    // names.
    auto q = CreateQuery2(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS NOMBRE, F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SUB_TYPE AS SUBTIPO, "
        "F.RDB$FIELD_LENGTH AS LARGO, F.RDB$CHARACTER_LENGTH AS LARGO_CARACTERES, "
        "F.RDB$FIELD_PRECISION AS PRECISION_, F.RDB$FIELD_SCALE AS ESCALA, F.RDB$SEGMENT_LENGTH AS SEGMENTO, "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) AS NO_NULO "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = :TABLA ORDER BY RF.RDB$FIELD_POSITION"));
    q->ParamByName(QStringLiteral("TABLA")).setAsString(tabla);
    q->Open();
    QStringList columnas;
    while (!q->Eof()) {
        QString linea = q->FieldByName(QStringLiteral("NOMBRE")).AsString() + QLatin1Char(' ') + textoTipo(*q);
        if (q->FieldByName(QStringLiteral("NO_NULO")).AsInteger() == 1)
            linea += QStringLiteral(" NOT NULL");
        columnas << linea;
        q->Next();
    }
    // A table always has columns, so no rows means no such table, and the list stays empty without
    // a heading.
    if (columnas.isEmpty())
        return;
    // Every column but the last gets its comma, which BuscaCampo takes off again. No closing
    // parenthesis is added, so the result is a listing to read and not a statement to run.
    for (qsizetype i = 0; i + 1 < columnas.size(); ++i)
        columnas[i] += QLatin1Char(',');
    AItems << QStringLiteral("CREATE TABLE %1 (").arg(tabla);
    AItems << columnas;
}

void TdmPluvexDat::ExtractIndicesMetaData(const QString& ATableNAme, QStringList& AItems) {
    AItems.clear();
    const QString tabla = ATableNAme.trimmed().toUpper();
    auto segmentos = CreateQuery2(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                                 "WHERE RDB$INDEX_NAME = :INDICE ORDER BY RDB$FIELD_POSITION"));
    // One prepared query serves all the indexes: each call sets the name, reads the columns in key
    // order and joins them, as in "A, B". It closes at the end so that the next call opens with
    // its own name.
    const auto columnasDe = [&segmentos](const QString& indice) {
        QStringList columnas;
        segmentos->ParamByName(QStringLiteral("INDICE")).setAsString(indice);
        segmentos->Open();
        while (!segmentos->Eof()) {
            columnas << segmentos->Fields(0).AsString();
            segmentos->Next();
        }
        segmentos->Close();
        return columnas.join(QStringLiteral(", "));
    };
    // An index that backs no constraint has no RC row, and its RESTRICCION comes back empty. For a
    // foreign key, RDB$FOREIGN_KEY names the index of the key it refers to, and the second join
    // finds that index's table.
    auto q = CreateQuery2(
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) AS INDICE, COALESCE(I.RDB$UNIQUE_FLAG, 0) AS UNICO, "
                       "COALESCE(I.RDB$INDEX_TYPE, 0) AS DESCENDENTE, TRIM(RC.RDB$CONSTRAINT_NAME) AS RESTRICCION, "
                       "TRIM(RC.RDB$CONSTRAINT_TYPE) AS CLASE, TRIM(I.RDB$FOREIGN_KEY) AS REFERIDO, "
                       "TRIM(R.RDB$RELATION_NAME) AS TABLA_REFERIDA "
                       "FROM RDB$INDICES I "
                       "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                       "LEFT JOIN RDB$INDICES R ON R.RDB$INDEX_NAME = I.RDB$FOREIGN_KEY "
                       "WHERE I.RDB$RELATION_NAME = :TABLA ORDER BY I.RDB$INDEX_NAME"));
    q->ParamByName(QStringLiteral("TABLA")).setAsString(tabla);
    q->Open();
    struct Indice {
        QString nombre, restriccion, clase, referido, tablaReferida;
        bool unico, descendente;
    };
    // The indexes are read to the end and the query closed before columnasDe runs, so the two
    // queries never have results open at the same time.
    QList<Indice> indices;
    while (!q->Eof()) {
        indices << Indice{q->FieldByName(QStringLiteral("INDICE")).AsString(),
                          q->FieldByName(QStringLiteral("RESTRICCION")).AsString(),
                          q->FieldByName(QStringLiteral("CLASE")).AsString(),
                          q->FieldByName(QStringLiteral("REFERIDO")).AsString(),
                          q->FieldByName(QStringLiteral("TABLA_REFERIDA")).AsString(),
                          q->FieldByName(QStringLiteral("UNICO")).AsInteger() == 1,
                          q->FieldByName(QStringLiteral("DESCENDENTE")).AsInteger() == 1};
        q->Next();
    }
    q->Close();
    for (const Indice& i : indices) {
        const QString columnas = columnasDe(i.nombre);
        // An index of its own, not made by a constraint: a unique descending one on two columns
        // gives "CREATE UNIQUE DESCENDING INDEX IX ON T (A, B);".
        if (i.restriccion.isEmpty()) {
            AItems << QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5);")
                          .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                               i.descendente ? QStringLiteral("DESCENDING ") : QString(), i.nombre, tabla, columnas);
            continue;
        }
        QString linea =
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 (%4)").arg(tabla, i.restriccion, i.clase, columnas);
        // The same helper gives the referenced columns, because referido is the name of an index
        // too.
        if (i.clase == QLatin1String("FOREIGN KEY"))
            linea += QStringLiteral(" REFERENCES %1 (%2)").arg(i.tablaReferida, columnasDe(i.referido));
        // Needed only when the index has a name of its own: constraint PK_T over index IX_T ends
        // in "USING INDEX IX_T", while equal names add nothing.
        if (i.restriccion != i.nombre)
            linea += QStringLiteral(" USING INDEX %1").arg(i.nombre);
        AItems << linea + QLatin1Char(';');
    }
}

// ---- backup and restore ----

bool TdmPluvexDat::RealizaBackUp(const QString& FileName) {
    QBX_TRACE(kClaseMantenimiento, "RealizaBackUp");
    try {
        // Thrown inside the try so that the refusal is logged and shown like any other failure.
        if (d->remoto())
            throw qbx::Error(kSoloLocal);
        // The name last opened goes first; it outlives CerrarBaseDatos, and only the next
        // AbrirBaseDatos clears it. The setting serves when the module has not opened a local
        // database.
        const QString base = d->baseDatosAbierta().isEmpty() ? d->ajustes().DatDatabase : d->baseDatosAbierta();
        if (base.isEmpty())
            throw qbx::Error(QStringLiteral("No hay base de datos que respaldar."));
        respaldaBaseDatos(base, FileName, kUsuarioServicios, d->ajustes().ClaveRespaldoDB);
        return true;
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseMantenimiento, "RealizaBackUp", mensajeMantenimiento(e));
        d->entorno.MuestraError(mensajeMantenimiento(e));
        return false;
    }
}

bool TdmPluvexDat::RealizaRestore(const QString& FileName) {
    QBX_TRACE(kClaseMantenimiento, "RealizaRestore");
    // Read before anything is closed, since CerrarBaseDatos clears abierta and the end of the
    // method needs to know whether to open again.
    const bool estabaAbierta = d->abierta;
    const QString base = d->baseDatosAbierta().isEmpty() ? d->ajustes().DatDatabase : d->baseDatosAbierta();
    bool ok = false;
    try {
        if (d->remoto())
            throw qbx::Error(kSoloLocal);
        if (base.isEmpty())
            throw qbx::Error(QStringLiteral("No hay base de datos que restaurar."));
        const TPluvexDatAjustes a = d->ajustes();
        // A database in use cannot be replaced: every connection to it ends first, the sharing
        // server's included.
        if (estabaAbierta)
            CerrarBaseDatos();
        const auto abre = [&](const QString& nombre) {
            verificaBaseDatos(nombre, QStringLiteral("SYSDBA"), a.ClaveAdminDB);
        };
        // No server in the name means a file this process can rename itself.
        if (separaNombreBaseDatos(base).servidor.isEmpty()) {
            // Restore beside the database, then swap the files; the current file stays as the
            // safety copy until the restored one has opened.
            const QString restaurada = base + QStringLiteral(".restaurando");
            const QString seguridad = base + QStringLiteral(".antes-de-restaurar");
            // Clears what an interrupted restore may have left. For X.FDB the work file is
            // X.FDB.restaurando, in the same folder, so that putting it in place is a plain
            // rename.
            QFile::remove(restaurada);
            try {
                // The current database is untouched up to here: a backup that cannot be restored
                // costs only the work file.
                restauraBaseDatos(FileName, restaurada, false, kUsuarioServicios, a.ClaveRespaldoDB);
            } catch (...) {
                QFile::remove(restaurada);
                throw;
            }
            // QFile::rename does not write over an existing file, so an older safety copy has to
            // go before the current file can take its name.
            QFile::remove(seguridad);
            const bool habia = QFile::exists(base);
            if (habia && !QFile::rename(base, seguridad)) {
                QFile::remove(restaurada);
                throw qbx::Error(QStringLiteral("No se pudo apartar la base de datos actual %1.").arg(base));
            }
            if (!QFile::rename(restaurada, base)) {
                // The second rename failed after the first succeeded: the name is free again, so
                // the old file can go straight back. Without a previous file there is nothing to
                // return.
                if (habia)
                    QFile::rename(seguridad, base);
                QFile::remove(restaurada);
                throw qbx::Error(QStringLiteral("No se pudo poner en su lugar la base de datos restaurada."));
            }
            try {
                // The restored file has to open before the safety copy is deleted. If it does not,
                // it is removed first, as the rename back needs the name free.
                abre(base);
            } catch (...) {
                QFile::remove(base);
                if (habia)
                    QFile::rename(seguridad, base);
                throw;
            }
            QFile::remove(seguridad);
        } else {
            // On a Firebird server the files are out of reach: the safety copy is a backup made
            // by the server beside the file being restored, and stays there.
            const QString seguridad = FileName + QStringLiteral(".antes-de-restaurar");
            // If this backup fails, the exception leaves before the restore has touched the
            // database.
            respaldaBaseDatos(base, seguridad, kUsuarioServicios, a.ClaveRespaldoDB);
            try {
                restauraBaseDatos(FileName, base, true, kUsuarioServicios, a.ClaveRespaldoDB);
                abre(base);
            } catch (...) {
                // The attempt to go back has its own try: its failure is only logged, and the
                // throw below still passes on the first error, the one that explains what
                // happened.
                try {
                    restauraBaseDatos(seguridad, base, true, kUsuarioServicios, a.ClaveRespaldoDB);
                } catch (const std::exception& e) {
                    qbx::platform::logError(kClaseMantenimiento, "RealizaRestore", mensajeMantenimiento(e));
                }
                throw;
            }
        }
        ok = true;
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseMantenimiento, "RealizaRestore", mensajeMantenimiento(e));
        d->entorno.MuestraError(mensajeMantenimiento(e));
    }
    // Done after a failure too, so the user goes on with whichever database is now in place. The
    // result speaks of the restore alone; a failure to open again is found in LastError.
    if (estabaAbierta)
        AbrirBaseDatos();
    return ok;
}

// ---- documents present ----

bool TdmPluvexDat::ExistenDatos() {
    // Remote mode answers false without counting anything, so false does not prove that the
    // database is empty.
    if (d->remoto())
        return false;
    try {
        // A database that is closed or does not open gives false without a log entry, unlike an
        // error in the counting below.
        const auto c = d->principal(true);
        if (!c || !c->conectada())
            return false;
    } catch (const std::exception&) {
        return false;
    }
    try {
        return EnLectura(
            [this] {
                // Made inside the callable, so it is gone before the guard of EnLectura commits.
                auto q = CreateQuery();
                // A database made before one of the stores existed lacks its table: that store holds
                // no documents, which must not hide those of the other.
                const auto filas = [&q](const QString& tabla) -> qint64 {
                    q->setSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABLA"));
                    q->ParamByName(QStringLiteral("TABLA")).setAsString(tabla);
                    q->Open();
                    const bool existe = q->Fields(0).AsLargeInt() > 0;
                    q->Close();
                    if (!existe)
                        return 0;
                    // A table name cannot be a parameter, so it is joined to the text; it comes
                    // only from the two constants below.
                    q->setSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabla);
                    q->Open();
                    const qint64 n = q->Fields(0).AsLargeInt();
                    q->Close();
                    return n;
                };
                // DATMAN is looked at only when DATDEC is absent or has no rows.
                return filas(QStringLiteral("DATDEC")) > 0 || filas(QStringLiteral("DATMAN")) > 0;
            },
            Inicio::Propia);
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseMantenimiento, "ExistenDatos", mensajeMantenimiento(e));
        return false;
    }
}

// ---- quick-view edits ----

namespace {

// A key value as the column takes it: whole numbers as integers, the rest as text.
void ponValorClave(TQBXParam& p, const QVariant& valor) {
    // Only these three types are bound as numbers. Others, unsigned integers and dates included,
    // go as the text QVariant makes of them.
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        p.setAsInteger(valor.toLongLong());
        break;
    case QMetaType::Double:
        p.setAsFloat(valor.toDouble());
        break;
    default:
        p.setAsString(valor.toString());
        break;
    }
}

// The common body of the EjecutaQueryCampo calls, which differ only in asigna, the setter for the
// type of their value. If the second of three statements fails, the third does not run, the first
// is rolled back and the result is -1.
int ejecutaQueryCampo(TdmPluvexDat& modulo, const QString& AQuery, const TdmPluvexDat::TClaveCampo& AClave,
                      const std::function<void(TQBXParam&)>& asigna) {
    auto q = modulo.CreateQuery();
    TdmPluvexDat::Transaccion t(modulo, TdmPluvexDat::Inicio::Propia);
    const QStringList sentencias = divideSentencias(AQuery);
    try {
        for (const QString& sentencia : sentencias) {
            QString texto = sentencia;
            // The ";" only separates the statements and is not part of the SQL the engine gets.
            if (texto.endsWith(QLatin1Char(';')))
                texto.chop(1);
            q->setSQL(texto);
            // Statements that do not name VALUE skip the lookup of a parameter they lack. The
            // comparison is exact, so the text has to write it in capitals.
            if (sentencia.contains(QLatin1String("VALUE")))
                asigna(q->ParamByName(QStringLiteral("VALUE")));
            // A parameter the key does not give stays unbound, and the statement fails by its name.
            for (const auto& [nombre, valor] : AClave) {
                // Goes through all the parameters and does not stop at the first match, so a name
                // listed more than once is bound each time. Case is ignored, and a key column this
                // statement does not mention is passed over.
                for (qsizetype i = 0; i < q->Params().size(); ++i) {
                    if (q->Params().at(i).Name().compare(nombre, Qt::CaseInsensitive) == 0)
                        ponValorClave(q->Param(i), valor);
                }
            }
            q->ExecSQL();
            q->Close();
        }
        // Inside the try, so a commit that fails is reported like a failed statement, with -1 and
        // LastError.
        t.Confirma();
    } catch (const std::exception& e) {
        // The edit is the caller's to undo on screen: it needs to know, with the engine's words.
        qbx::platform::logError(kClaseMantenimiento, "EjecutaQueryCampo", mensajeMantenimiento(e));
        modulo.SetLastError(mensajeMantenimiento(e));
        t.Revierte();
        return -1;
    }
    // Counts statements, not rows: one that matched no row still counts, and an empty text gives
    // 0.
    return int(sentencias.size());
}

} // namespace

int TdmPluvexDat::EjecutaQueryCampoF(const QString& AQuery, const QDateTime& AValue, const TClaveCampo& AClave) {
    // The lambda holds the value by reference, which is enough because it is called only before
    // this method returns.
    return ejecutaQueryCampo(*this, AQuery, AClave, [&](TQBXParam& p) { p.setAsDateTime(AValue); });
}

int TdmPluvexDat::EjecutaQueryCampo(const QString& AQuery, double AValue, const TClaveCampo& AClave) {
    return ejecutaQueryCampo(*this, AQuery, AClave, [&](TQBXParam& p) { p.setAsFloat(AValue); });
}

int TdmPluvexDat::EjecutaQueryCampo(const QString& AQuery, int AValue, const TClaveCampo& AClave) {
    return ejecutaQueryCampo(*this, AQuery, AClave, [&](TQBXParam& p) { p.setAsInteger(AValue); });
}

int TdmPluvexDat::EjecutaQueryCampo(const QString& AQuery, const QString& AValue, const TClaveCampo& AClave) {
    return ejecutaQueryCampo(*this, AQuery, AClave, [&](TQBXParam& p) { p.setAsString(AValue); });
}

// ---- new year ----

void TdmPluvexDat::InicializaContadorAnio() {
    const int anio = QDate::currentDate().year();
    // The usual case: the counters were already reset for this year, so no transaction is started.
    if (anio == d->ajustes().AnioActual)
        return;
    Transaccion t(*this, Inicio::Propia);
    try {
        auto q = CreateQuery();
        for (const char* generador : {"GEN_NROIDDEC", "GEN_NROIDDTI", "GEN_NROIDMAN", "GEN_NROIDDECVAL"}) {
            // The generator's name is part of the statement and cannot be a parameter. After 0,
            // the next step of one gives 1, so the numbering starts at 1.
            q->setSQL(QStringLiteral("SET GENERATOR %1 TO 0").arg(QLatin1StringView(generador)));
            q->ExecSQL();
        }
        t.Confirma();
        // Only a reset that took place moves the year on; a failed one is rolled back whole and
        // tried again at the next start, so no counter is ever reset twice in one year.
        d->entorno.GuardaAnioActual(anio);
    } catch (const std::exception& e) {
        // Logged and shown but not passed on, so the caller continues with AnioActual unchanged.
        qbx::platform::logError(kClaseMantenimiento, "InicializaContadorAnio", mensajeMantenimiento(e));
        d->entorno.MuestraError(mensajeMantenimiento(e));
        t.Revierte();
    }
}
