#pragma once
// The rows of one catalog table for an editable grid. Rows are read whole when the table opens.
// An edited, inserted or deleted row reaches the catalog only when it is posted (Aplica,
// Elimina), and each post is committed or rolled back at once in a transaction of its own, so
// nothing is ever left pending in the catalog module's transaction.
//
// Catalog tables have no primary key: a row is found by all its values as read, and a post
// touches at most that one row (ROWS 1), so one of two equal rows never changes the other.

#include "qbx_tablasref.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QVariant>
#include <QtSql/QSqlRecord>

#include <functional>

class TdmReferencias;

class TModeloTablaRef : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloTablaRef(TdmReferencias& referencias, QObject* parent = nullptr);

    // Reads the table of `origen`; with a filter column, only the rows whose value is
    // `valorFiltro` (a new row takes that value too). False with UltimoError() when the table is
    // not one of the known list or the catalog refuses the read; the model is then empty.
    bool Abre(const qbx::referencias::TOrigenTabla& origen, const QVariant& valorFiltro = QVariant());
    // Drops the rows and the table; unposted edits are lost.
    void Cierra();
    // Reads the same table again; unposted edits are lost.
    bool Actualiza();
    bool Abierta() const { return !m_origen.Tabla.isEmpty(); }
    QString Tabla() const { return m_origen.Tabla; }
    QString UltimoError() const { return m_error; }

    int Columna(const QString& nombre) const;
    QVariant Valor(int fila, const QString& columna) const;

    // A new row before `fila` (at the end when out of range); it exists only in the grid until
    // posted. Returns its row.
    int InsertaFila(int fila);
    bool Pendiente(int fila) const;
    bool HayPendientes() const;
    // Posts the row (insert or update) and commits it. False with UltimoError() on failure: the
    // catalog is rolled back and the row keeps its edit.
    bool Aplica(int fila);
    bool AplicaTodo();
    // Drops the edit of the row: its values as read, or no row for an unposted new one.
    void Cancela(int fila);
    void CancelaTodo();
    // Deletes the row from the catalog and commits; a new unposted row just goes.
    bool Elimina(int fila);
    // The first row after `desde` (wrapping round) with a cell that holds `texto` without regard
    // to case; -1 when none.
    int BuscaTexto(const QString& texto, int desde) const;
    // Whether a row is being taken out of the grid (a dropped new row, a deleted row): the
    // current row moving off it then posts nothing.
    bool Quitando() const { return m_quitando; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Fila {
        QSqlRecord leida;  // as read: finds the row in the table
        QSqlRecord actual; // as shown
        bool nueva = false;
    };

    bool lee();
    bool ejecutaEnTransaccion(const std::function<bool()>& trabajo);
    bool inserta(Fila& fila);
    bool modifica(Fila& fila);
    bool borra(const Fila& fila);
    QString condicion(const QSqlRecord& leida, QVariantList& valores) const;
    QString identificador(const QString& nombre) const;
    void quitaFila(int fila);

    TdmReferencias& m_ref;
    qbx::referencias::TOrigenTabla m_origen;
    QVariant m_valorFiltro;
    QSqlRecord m_estructura;
    QList<Fila> m_filas;
    QString m_error;
    bool m_quitando = false;
};
