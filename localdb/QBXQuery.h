#pragma once
// TQBXQuery: the query class of the document database, handed out by TdmPluvexDat::CreateQuery.
// It runs on the calling thread's connection of the mode that was current when it was created
// (the local file, or another workstation's sharing server). Parameters are written in the text
// as ":NAME" and set by name; every value travels as a bound parameter, never as SQL text.
// Failures throw qbx::Error with the database's message.
//
// A query is meant to be created once and run many times with new values: the text is read for
// its parameters once (when it is set), the connection keeps the statement prepared for the rest
// of the transaction, and each run only binds the values again.

#include "qbx_conexionsql.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

class QIODevice;

class TQBXParam {
public:
    explicit TQBXParam(QString name) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    void setAsString(const QString& value) { assign(QVariant(value)); }
    void setAsMemo(const QString& value) { assign(QVariant(value)); }
    void setAsInteger(qint64 value) { assign(QVariant(value)); }
    void setAsFloat(double value) { assign(QVariant(value)); }
    void setAsDateTime(const QDateTime& value) { assign(QVariant(value)); }
    void setAsDate(const QDate& value) { assign(QVariant(value)); }
    void setAsBlob(const QByteArray& value) { assign(QVariant(value)); }
    // The rest of the stream from its current position, as a binary value.
    void LoadFromStream(QIODevice& stream);
    // Null.
    void Clear() { assign(QVariant(QMetaType::fromType<QString>())); }

    bool IsAssigned() const { return m_assigned; }
    const QVariant& Value() const { return m_value; }

private:
    void assign(QVariant value) {
        m_value = std::move(value);
        m_assigned = true;
    }

    QString m_name;
    QVariant m_value;
    bool m_assigned = false;
};

// One column of the current row.
class TQBXField {
public:
    TQBXField(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString& FieldName() const { return m_name; }
    bool IsNull() const { return m_value.isNull(); }
    // Text of any value; a text blob is decoded from UTF-8; null gives empty text.
    QString AsString() const;
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // Writes the bytes of a blob (or the UTF-8 of a text) into the stream.
    void SaveToStream(QIODevice& stream) const;
    const QVariant& Value() const { return m_value; }

private:
    QString m_name;
    QVariant m_value;
};

class TQBXQuery {
public:
    using Conexion = std::function<std::shared_ptr<qbx::localdb::ConexionSql>()>;

    // conexion gives the connection to run on when the statement runs (it may open it, or throw).
    TQBXQuery(Conexion conexion, const QString& ASQL);
    ~TQBXQuery();
    TQBXQuery(const TQBXQuery&) = delete;
    TQBXQuery& operator=(const TQBXQuery&) = delete;

    // A new text closes the query and replaces the parameters.
    QString SQL() const { return m_sql; }
    void setSQL(const QString& ASQL);

    // Statements are prepared when they first run; these stay for callers that ask.
    bool Prepared() const { return false; }
    void Prepare() {}

    // The parameter of that name (without regard to case); throws when the text has none.
    TQBXParam& ParamByName(const QString& name);
    // The position of a parameter, found once for a statement that is bound row after row.
    qsizetype IndiceParam(const QString& name) const;
    TQBXParam& Param(qsizetype index) { return m_params[index]; }
    const QList<TQBXParam>& Params() const { return m_params; }

    // Runs the statement and stands on its first row; a statement without rows opens empty.
    void Open();
    // Runs a statement whose rows, if any, are not read.
    void ExecSQL();
    void Close();
    bool Active() const;

    bool Eof() const;
    void Next();
    int FieldCount() const;
    TQBXField Fields(int index) const;
    // Throws when the result has no column of that name (compared without regard to case).
    TQBXField FieldByName(const QString& name) const;
    // Rows changed by the last ExecSQL or Open of a statement without rows.
    int RowsAffected() const;

private:
    void run(bool filas);
    const qbx::localdb::CursorSql& cursor() const;

    Conexion m_conexion;
    QString m_sql;
    QList<TQBXParam> m_params;
    QHash<QString, qsizetype> m_indiceParams; // upper-cased name -> position in m_params
    // The text with its parameters found once; only the values change from one run to the next.
    qbx::localdb::PeticionSql m_peticion;
    std::shared_ptr<qbx::localdb::ConexionSql> m_enUso;
    std::unique_ptr<qbx::localdb::CursorSql> m_cursor;
    // The open result's column names, and each upper-cased name's first column, read once per run
    // rather than from the driver's record at every field read.
    QStringList m_columnas;
    QHash<QString, int> m_indices;
    int m_rowsAffected = -1;
};
