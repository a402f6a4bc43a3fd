#pragma once
// The field list of the quick views: two columns ("Campo", "Contenido"), one row per field of the
// record shown. The main window and the document editors share it. A row that can be edited in place
// carries its descriptor (edit kind, limits, a reference to the record's field, and where the edit
// is stored); the row owns it, so clearing the list frees every descriptor.
//
// The store target travels in the descriptor's Query as a target of the fixed table below (table,
// column and the key of the record's row); the statement is built from that table, never from the
// text, and every key and the value are bound.

#include "Comunes.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qbx::vistarapida {

class TListaCampos : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TFila {
        QString Campo;
        QString Contenido;
        std::unique_ptr<TlvVRapidaItem> Descriptor; // none: a read-only row
    };

    explicit TListaCampos(QObject* parent = nullptr);
    ~TListaCampos() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    qsizetype Cantidad() const { return qsizetype(FFilas.size()); }
    const TFila& Fila(qsizetype i) const { return FFilas.at(size_t(i)); }
    TlvVRapidaItem* Descriptor(qsizetype i) const { return FFilas.at(size_t(i)).Descriptor.get(); }

    // A load replaces the whole content in one step: the views redraw once, whatever the loader
    // throws half-way (the rows added until then stay).
    class TCarga {
    public:
        explicit TCarga(TListaCampos& Lista);
        ~TCarga();
        TCarga(const TCarga&) = delete;
        TCarga& operator=(const TCarga&) = delete;

    private:
        TListaCampos& FLista;
    };

    // Within a load (TCarga) rows are appended silently; outside one each append is announced.
    void Agrega(QString Campo, QString Contenido, std::unique_ptr<TlvVRapidaItem> Descriptor = {});
    void Vacia();
    // The shown text of a row after its field was edited.
    void CambiaContenido(qsizetype i, const QString& Contenido);

private:
    std::vector<TFila> FFilas;
    int FCargas = 0;
};

// Empties the list.
void LimpiaListaVistaRapida(TListaCampos& Lista);
// A read-only row; the value is cut to its first 80 characters.
void AgregaCampo(TListaCampos& Lista, const QString& Caption, const QString& Valor);
// The editable rows: Valor is the field of the record shown, Campo names the same field apart from
// that record (the descriptor's Campo).
// A text row ("S"). A row of 500 characters at most shows the first 50 of a longer value (the notes
// fields), any other the whole value.
void AgregaCampoStr(TListaCampos& Lista, const QString& Caption, const QString& Query, QString& Valor, int MaxLength,
                    bool UpCase, TAccesoCampo Campo = {});
// An integer row ("I"), shown with the number pattern (empty: plain number).
void AgregaCampoInt(TListaCampos& Lista, const QString& Caption, const QString& Query, qint32& Valor,
                    const QString& Format = {}, TAccesoCampo Campo = {});
// An amount row ("D"), shown "##,###,###,##0.00####".
void AgregaCampoDouble(TListaCampos& Lista, const QString& Caption, const QString& Query, double& Valor,
                       TAccesoCampo Campo = {});
// A date row ("F"), shown day/month/year.
void AgregaCampoFecha(TListaCampos& Lista, const QString& Caption, const QString& Query, TDateTime& Valor,
                      TAccesoCampo Campo = {});

// The text an edited row shows for its descriptor's current value.
QString TextoDescriptor(const TlvVRapidaItem& Descriptor);

// ---- store targets of in-place edits ----

// A column of a document table and the key of the record's row.
struct TDestinoCampo {
    QString Tabla;
    QString Columna;
    QList<QPair<QString, QString>> Clave; // key column, value (in the table's key order)

    // The descriptor's Query text.
    QString Codifica() const;
    // The target a Query names; none when it names a table or column outside the fixed table or
    // its key does not match the table's key columns.
    static std::optional<TDestinoCampo> Lee(const QString& Query);
};

// The key columns of a document table, in order; empty for a table that takes no edits.
QStringList ColumnasClave(const QString& Tabla);
// Whether the column of that table takes in-place edits.
bool ColumnaEditable(const QString& Tabla, const QString& Columna);

// The Query of an edit to Tabla.Columna on the row with these key values (in the table's key
// order). An unknown target is a programming error: it gives an empty Query (an in-memory edit).
QString Destino(const QString& Tabla, const QString& Columna, const QStringList& ValoresClave);

} // namespace qbx::vistarapida
