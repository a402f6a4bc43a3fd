#pragma once
// TModeloLista: one document list as a two-level model: the groups are the top-level rows, the
// documents their children. A group knows how many rows the list statement holds for it and how
// many were read; the rest come page by page when a view asks (canFetchMore/fetchMore). Each row
// owns its record; its texts are built when a view asks for them, and a row is found by its key
// (AnioId, NroId) through a hash.

#include "Comunes.h"
#include "qbx_consultaestructurada.h"
#include "qbx_tipolista.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <memory>
#include <vector>

namespace qbx::mainwindow {

// One row: the record it owns and the few document values its texts need beyond the record.
struct TFila {
    std::unique_ptr<TItemListaDec> dec;
    std::unique_ptr<TItemListaDecVal> decVal;
    std::unique_ptr<TItemListaMan> man;
    std::unique_ptr<TItemListaDti> dti;

    QString nomDestProv, idRegistro;                                   // declarations
    QString preImpreso;                                                // value declarations
    QString tipoManifiesto;                                            // manifests
    QString identificadorDTI, aduanaPar, aduanaDst, paisProc, paisDst; // transits
    TDateTime fechaAduPar = 0;
    // Column texts set by an updater; they win over the built ones.
    QHash<int, QString> fijos;

    int AnioId() const;
    int NroId() const;
    int Estatus() const;
    TDateTime FechaAlta() const;
    const void* Registro() const;
};

inline qint64 claveFila(int AnioId, int NroId) {
    return (qint64(AnioId) << 32) | quint32(NroId);
}

struct TGrupo {
    int id = 0;
    QString cabecera;
    bool abierto = true;
    // The group's share of the list statement; a group without conditions holds only the rows the
    // updaters add.
    QList<qbx::localdb::Condicion> condiciones;
    bool conConsulta = false;
    qint64 total = 0;  // rows the statement holds for the group
    qint64 leidas = 0; // rows read from it so far
    // Where the next page starts: the order values of the last row read, and how many rows read
    // share exactly those values (the next page skips them). A page never counts the rows before
    // it, so reading deep into a list costs what the first page costs.
    QList<QVariant> cursor;
    qint64 empates = 0;
    // Rows a view may fetch by itself. A tree view asks every open group for more at each layout,
    // which would read whole lists; the lists raise this only for groups whose end shows.
    qint64 pedidas = 0;
    bool completo = true;
    std::vector<std::unique_ptr<TFila>> filas;
};

class TModeloLista;

// Where the rows of a group come from, and how a row reads.
class IFuenteLista {
public:
    virtual ~IFuenteLista() = default;
    // Reads the group's next page into the model (on the calling thread).
    virtual void LeePagina(TModeloLista& modelo, int grupo) = 0;
    virtual QString Texto(const TModeloLista& modelo, const TFila& fila, const TGrupo& grupo, int columna) = 0;
    // The shade of every second row of the transit list.
    virtual QColor FondoAlterno() = 0;
};

class TModeloLista : public QAbstractItemModel {
    Q_OBJECT
public:
    TModeloLista(TipoLista tipo, QStringList columnas, IFuenteLista& fuente, QObject* parent = nullptr);
    ~TModeloLista() override;

    TipoLista Tipo() const { return FTipo; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // ---- contents ----
    // Replaces the groups and their rows.
    void Reinicia(std::vector<std::unique_ptr<TGrupo>> grupos);
    // Appends groups after the listed ones (their rows, if any, come with them).
    void AgregaGrupos(std::vector<std::unique_ptr<TGrupo>> grupos);
    // A group's header or its having rows changed.
    void GrupoCambiado(int grupo);
    void LimpiaTodo();
    // Appends a page read from the group's statement: rows already listed are skipped; leidas
    // is the count of rows read so far and completo says the statement has no more.
    void AgregaPagina(int grupo, std::vector<std::unique_ptr<TFila>> filas, qint64 leidas, bool completo);
    // Adds one row to the group, first or last; the row's key must not be listed.
    TFila* Agrega(int grupo, std::unique_ptr<TFila> fila, bool primero);
    // Takes the row out of the list; nullptr when it is not listed.
    std::unique_ptr<TFila> Quita(const TFila* fila);
    // Takes every row out, in list order.
    std::vector<std::unique_ptr<TFila>> QuitaTodas();
    void FilaCambiada(const TFila* fila);

    // ---- lookups ----
    int CantidadGrupos() const { return int(FGrupos.size()); }
    TGrupo& Grupo(int i) { return *FGrupos[size_t(i)]; }
    const TGrupo& Grupo(int i) const { return *FGrupos[size_t(i)]; }
    // The position of the group with that id; -1 when none.
    int IndiceGrupoId(int id) const;
    TFila* Busca(int AnioId, int NroId) const;
    TFila* BuscaRegistro(const void* registro) const;
    TFila* Fila(const QModelIndex& index) const;
    QModelIndex IndiceFila(const TFila* fila) const;
    QModelIndex IndiceGrupo(int grupo) const;
    int GrupoDe(const TFila* fila) const;
    // Rows in list order (groups in order).
    QList<TFila*> Filas() const;
    qint64 CantidadFilas() const { return FPorClave.size(); }
    bool TodoLeido() const;
    // The groups' row counts (TGrupo::total) come after the first pages: false until they are in.
    bool ConteosListos() const { return FConteosListos; }
    void SetConteosListos(bool listos) { FConteosListos = listos; }
    // Reads the group's next page (the view's wish or not).
    void LeeSiguiente(int grupo);
    // Reads pages of the group until the row is there or the group has no more.
    TFila* LeeHasta(int grupo, int AnioId, int NroId);

signals:
    // A page could not be read; the text says why.
    void errorLectura(const QString& texto);

private:
    TipoLista FTipo;
    QStringList FColumnas;
    IFuenteLista& FFuente;
    std::vector<std::unique_ptr<TGrupo>> FGrupos;
    QHash<qint64, TFila*> FPorClave;
    QHash<const TFila*, int> FGrupoDe;
    bool FConteosListos = true;
};

} // namespace qbx::mainwindow
