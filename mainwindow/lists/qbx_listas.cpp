#include "qbx_listas.h"

#include "dm_Globales.h"
#include "dm_PluvexDat.h"
#include "dm_PluvexMan.h"
#include "dm_Referencias.h"
#include "qbx_datetime.h"
#include "qbx_descripcionlistas.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_modelolista.h"
#include "qbx_numbers.h"
#include "qbx_rec_declaracion.h"
#include "qbx_rec_decval.h"
#include "qbx_rec_manifiesto.h"
#include "qbx_registry.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QEvent>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

using qbx::localdb::Condicion;
using qbx::localdb::ConsultaEstructurada;
using qbx::localdb::Operador;
using qbx::localdb::ValorSql;

namespace qbx::mainwindow {

namespace {

constexpr const char* kClase = "TfrmMain";
const QString kNoDefinidoListas = QStringLiteral("NO DEFINIDO");

int idx(TipoLista t) {
    return int(t);
}

const TDescripcionLista& desc(TipoLista t) {
    return DescripcionLista(t);
}

QStringList titulos(TipoLista t) {
    QStringList l;
    for (const TColumnaLista& c : desc(t).columnas)
        l << QString::fromUtf8(c.titulo);
    return l;
}

// The list's name, also the settings key of its widths.
QString nombreLista(TipoLista t) {
    return QString::fromLatin1(desc(t).nombre);
}

QString columnaFecha(TipoLista t) {
    return QString::fromLatin1(desc(t).columnaFecha);
}

// The column that groups a list by importer.
QString columnaImportador(TipoLista t) {
    return QString::fromLatin1(desc(t).columnaImportador);
}

QDateTime inicioDelDia(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

QString textoError(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Blanks and control characters off both ends, as the client look-up trims a name.
QString recorta(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 0x20)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// How a list was last read: the selection without its order (the aggregate and the pages add
// their own parts), the order, and the moment of the load. A document stamped after that moment
// was not part of the load: an editor that stored it adds its row itself. A page that meets a row
// listed already (such a row, or one moved by a save) skips it.
struct EstadoCarga {
    std::optional<ConsultaEstructurada> base;
    QList<QPair<QString, bool>> orden; // column, descending
    QDateTime corte;
    bool fechaAcotada = false;                 // a start date holds the date column non-null
    std::optional<ConsultaEstructurada> lista; // the statement as the listings run it again

    ConsultaEstructurada conOrden(ConsultaEstructurada c) const {
        for (const auto& o : orden)
            c.Ordena(o.first, o.second);
        return c;
    }
};

// Client names read for many tax ids at once: the ids asked for and the names found (trimmed,
// empty when the client record has none).
struct Clientes {
    QStringList consultados;
    QHash<QString, QString> nombres;
};

struct Pagina {
    std::vector<std::unique_ptr<TFila>> filas;
    qint64 desde = 0;
    qint64 leidas = 0;
    QList<QVariant> cursor;
    qint64 empates = 0;
    bool completo = false;
    QString error;
    Clientes clientes;
};

enum class TipoColumna { Fecha, Entero, Texto };

TipoColumna tipoColumna(const QString& c) {
    if (c == QLatin1String("FMODIFICA") || c == QLatin1String("FECHAALTA") || c == QLatin1String("FARVSALTRN"))
        return TipoColumna::Fecha;
    if (c == QLatin1String("ANIOID") || c == QLatin1String("NROID") || c == QLatin1String("ESTATUS"))
        return TipoColumna::Entero;
    return TipoColumna::Texto;
}

// A column's value as the next page's bound: typed by the column, so that it binds the same way
// whatever the connection (local or the sharing server) handed back.
QVariant valorOrden(const TQBXField& f, const QString& columna) {
    if (f.IsNull())
        return {};
    switch (tipoColumna(columna)) {
    case TipoColumna::Fecha:
        return f.AsDateTime();
    case TipoColumna::Entero:
        return f.AsLargeInt();
    case TipoColumna::Texto:
        break;
    }
    return f.AsString();
}

ValorSql comoValor(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return ValorSql(v.toDateTime());
    case QMetaType::LongLong:
        return ValorSql(v.toLongLong());
    default:
        return ValorSql(v.toString());
    }
}

// The rows at or after the cursor in the order o. Firebird sorts nulls first ascending and last
// descending. The first column's bound comes first in the statement and alone when it can, so that
// the engine starts its index walk there rather than at the top of the list.
QString enOdespuesDe(const QList<QPair<QString, bool>>& o, const QList<QVariant>& cursor, bool primeraNoNula,
                     QList<ValorSql>& valores) {
    const auto parametro = [&](const QVariant& v) {
        valores.append(comoValor(v));
        return QStringLiteral(":P%1").arg(valores.size());
    };
    // From the last column back: "at or after" of columns i.. given equality before i.
    QString resto;
    for (qsizetype i = o.size() - 1; i >= 0; --i) {
        const QString& c = o[i].first;
        const bool desc = o[i].second;
        const QVariant& v = cursor.value(i);
        QString despues, igual;
        if (v.isNull()) {
            igual = c + QStringLiteral(" IS NULL");
            if (!desc)
                despues = c + QStringLiteral(" IS NOT NULL");
        } else {
            igual = QStringLiteral("%1 = %2").arg(c, parametro(v));
            despues = desc ? QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(c, parametro(v))
                           : QStringLiteral("%1 > %2").arg(c, parametro(v));
        }
        const QString aqui = resto.isEmpty() ? igual : QStringLiteral("(%1 AND %2)").arg(igual, resto);
        resto = despues.isEmpty() ? aqui : QStringLiteral("(%1 OR %2)").arg(despues, aqui);
    }
    if (o.isEmpty())
        return {};
    const QString& c = o[0].first;
    const QVariant& v = cursor.value(0);
    if (v.isNull() || !o[0].second || !primeraNoNula)
        return resto;
    // Descending over a column that holds no null here: a plain bound the index can start from.
    return QStringLiteral("%1 <= %2 AND %3").arg(c, parametro(v), resto);
}

// A row of a side list: the group's caption and its second column.
struct FilaLateral {
    QString texto, nombre;
};

// The statement that visits every row of a load (the groups' counts and, grouped by importer or
// login name, the groups themselves and their order). It runs after the first screen is shown, on
// a thread of its own, or on the UI thread when a routine needs the groups before it ended.
struct TareaConteo {
    TipoLista tipo{};
    EstadoCarga estado;
    std::atomic<bool> tomada{false}; // a thread has taken it to run
    QSemaphore hecha;                // released once it ran
    bool aplicada = false;           // UI thread
    // What it read.
    QList<qint64> totales; // by age
    std::vector<std::unique_ptr<TGrupo>> grupos;
    QList<FilaLateral> lateral;
    Clientes clientes;
    QString error;
};

} // namespace

struct TListasPrincipales::Impl : IFuenteLista, ITextosLista {
    TListasPrincipales& q;
    std::array<std::unique_ptr<TModeloLista>, 4> modelos;
    std::array<QPointer<QTreeView>, 4> vistas;
    QStandardItemModel impDec, impDecVal;
    QPointer<QTreeView> vistaImpDec, vistaImpDecVal;
    mutable QMutex mutexEstado;
    std::array<EstadoCarga, 4> estado;
    std::array<int, 4> orden = {1, 1, 1, 1};
    QTimer guardaAnchos;
    QTimer rellena;
    // Lookups cached per load (UI thread).
    // The catalog read run of the page being applied, begun by its first lookup that misses the
    // caches (UI thread; null outside aplicaPagina).
    std::optional<CatalogReadSession>* sesionPendiente = nullptr;
    QHash<QString, QString> descAduana, descAduanaFrontera, descRegimen, descTipoMan, impExpMan, descPais,
        nombreImportador;
    QSet<QString> sinCliente; // tax ids known to have no client record
    // The count each list still waits for, if any (UI thread).
    std::array<std::shared_ptr<TareaConteo>, 4> conteos;

    explicit Impl(TListasPrincipales& q_) : q(q_) {
        for (TipoLista t : kListas) {
            modelos[size_t(idx(t))] = std::make_unique<TModeloLista>(t, titulos(t), *this);
            QObject::connect(modelos[size_t(idx(t))].get(), &TModeloLista::errorLectura, &q,
                             &TListasPrincipales::errorLista);
            modelos[size_t(idx(t))]->Reinicia(gruposPorEdad(t, std::nullopt));
        }
        guardaAnchos.setSingleShot(true);
        guardaAnchos.setInterval(1000);
        rellena.setSingleShot(true);
        rellena.setInterval(0);
        hiloConteos.setMaxThreadCount(1);
        hiloConteos.setExpiryTimeout(-1);
    }

    TModeloLista& modelo(TipoLista t) { return *modelos[size_t(idx(t))]; }
    TdmGlobales& G() { return *q.FEntorno.globales; }
    TdmGlobales& globales() override { return G(); }
    TdmPluvexDat& dat() { return *q.FEntorno.dat; }

    QString login() const {
        return q.FEntorno.loginName.isEmpty() ? qbx::platform::GetLoginName() : q.FEntorno.loginName;
    }

    // Runs f on the UI thread and waits for it.
    template <class F> void enUi(F&& f) {
        if (QThread::currentThread() == q.thread())
            f();
        else
            QMetaObject::invokeMethod(
                &q, [&f] { f(); }, Qt::BlockingQueuedConnection);
    }

    // ---- groups ----

    // The three age groups: this week, recent, two months (the transit list counts from 1).
    std::vector<std::unique_ptr<TGrupo>> gruposPorEdad(TipoLista t, const std::optional<EstadoCarga>& e) {
        const QStringList cabeceras = {QStringLiteral("Esta semana..."), QString::fromUtf8(desc(t).reciente),
                                       QStringLiteral("Hace dos meses...")};
        const int primerId = desc(t).primerGrupo;
        const QString f = columnaFecha(t);
        const QDate hoy = QDate::currentDate();
        const QDateTime d7 = inicioDelDia(hoy.addDays(-7)), d30 = inicioDelDia(hoy.addDays(-30));
        std::vector<std::unique_ptr<TGrupo>> grupos;
        for (int i = 0; i < 3; ++i) {
            auto g = std::make_unique<TGrupo>();
            g->id = primerId + i;
            g->cabecera = cabeceras[i];
            g->abierto = true;
            if (e) {
                g->conConsulta = true;
                g->completo = false;
                if (i == 0)
                    g->condiciones << Condicion::Compara(f, Operador::MayorOIgual, d7);
                if (i == 1)
                    g->condiciones << Condicion::Compara(f, Operador::Menor, d7)
                                   << Condicion::Compara(f, Operador::MayorOIgual, d30);
                if (i == 2)
                    g->condiciones << Condicion::Compara(f, Operador::Menor, d30);
            }
            grupos.push_back(std::move(g));
        }
        return grupos;
    }

    // The selection of a load.
    ConsultaEstructurada acotada(TipoLista, const EstadoCarga& e) const { return *e.base; }

    // Counts of the age groups from one statement.
    QList<qint64> cuentaPorEdad(TipoLista t, const EstadoCarga& e) {
        const QString f = columnaFecha(t);
        const ConsultaEstructurada c = acotada(t, e).ConColumnas({f});
        const QString sql = QStringLiteral("SELECT SUM(CASE WHEN T.%1 >= :G1 THEN 1 ELSE 0 END), "
                                           "SUM(CASE WHEN T.%1 < :G2 AND T.%1 >= :G3 THEN 1 ELSE 0 END), "
                                           "SUM(CASE WHEN T.%1 < :G4 THEN 1 ELSE 0 END) FROM (%2) T")
                                .arg(f, c.Sentencia());
        auto qr = dat().CreateQuery(sql);
        ConsultaEstructurada::AsignaValores(*qr, c.Valores());
        const QDate hoy = QDate::currentDate();
        const QDateTime d7 = inicioDelDia(hoy.addDays(-7)), d30 = inicioDelDia(hoy.addDays(-30));
        qr->ParamByName(QStringLiteral("G1")).setAsDateTime(d7);
        qr->ParamByName(QStringLiteral("G2")).setAsDateTime(d7);
        qr->ParamByName(QStringLiteral("G3")).setAsDateTime(d30);
        qr->ParamByName(QStringLiteral("G4")).setAsDateTime(d30);
        qr->Open();
        QList<qint64> totales = {0, 0, 0};
        for (int i = 0; i < 3 && !qr->Eof(); ++i)
            totales[i] = qr->Fields(i).AsLargeInt();
        return totales;
    }

    // Whether a group's share of the load holds any row: the first row its index walk meets. The
    // order makes the engine walk the date index and stop there, instead of gathering every row of
    // the range first.
    bool tieneFilas(TipoLista t, const EstadoCarga& e, const QList<Condicion>& condiciones) {
        ConsultaEstructurada c = acotada(t, e).ConColumnas({QStringLiteral("ANIOID")});
        for (const Condicion& k : condiciones)
            c.Donde(k);
        c.Ordena(columnaFecha(t), true);
        auto qr = dat().CreateQuery(c.Sentencia() + QStringLiteral(" ROWS 1"));
        ConsultaEstructurada::AsignaValores(*qr, c.Valores());
        qr->Open();
        return !qr->Eof();
    }

    // The "RECIENTES" group of an importer grouping: recent rows, and older rows whose importer has
    // no group of its own. Known before any row is read.
    std::unique_ptr<TGrupo> grupoRecientes(TipoLista t) {
        const QString f = columnaFecha(t), imp = columnaImportador(t);
        const QDateTime reciente = inicioDelDia(QDate::currentDate().addDays(-G().DiasReciente));
        auto recientes = std::make_unique<TGrupo>();
        recientes->id = 0;
        recientes->cabecera = QStringLiteral("RECIENTES");
        recientes->abierto = true;
        recientes->conConsulta = true;
        recientes->completo = false;
        recientes->condiciones << Condicion::Alguna({Condicion::Compara(f, Operador::MayorOIgual, reciente),
                                                     Condicion::EsNula(imp), Condicion::Igual(imp, QString())});
        return recientes;
    }

    // The current user's first page while the raw login names the group stands for are not known:
    // the list's first rows in its order, kept when their name is the current one or none. A few
    // pages' worth are walked at most; the page's cursor is the last row kept, so the next page,
    // read with the group's own condition, goes on from there.
    Pagina primeraPaginaUsuario(TipoLista t, const EstadoCarga& e) {
        Pagina p;
        const int n = qMax(1, q.FEntorno.filasPorPagina);
        constexpr int kVueltas = 5;
        const QString yo = login().toUpper();
        try {
            const ConsultaEstructurada c = e.conOrden(acotada(t, e));
            QList<int> posiciones;
            for (const auto& o : e.orden)
                posiciones << int(desc(t).columnasSql.indexOf(o.first));
            TdmPluvexDat::Lectura lectura(dat());
            auto qr = dat().CreateQuery(c.Sentencia() + QStringLiteral(" ROWS 1 TO %1").arg(qint64(n) * kVueltas));
            ConsultaEstructurada::AsignaValores(*qr, c.Valores());
            qr->Open();
            qint64 recorridas = 0;
            QStringList rucs;
            for (; !qr->Eof() && qint64(p.filas.size()) < n; qr->Next()) {
                ++recorridas;
                auto f = leeFila(t, *qr);
                if (!f->dec || !(f->dec->NomUsuario.isEmpty() || f->dec->NomUsuario == yo))
                    continue;
                QList<QVariant> valoresFila;
                for (qsizetype i = 0; i < posiciones.size(); ++i)
                    valoresFila << (posiciones[i] >= 0 ? valorOrden(qr->Fields(posiciones[i]), e.orden[i].first)
                                                       : QVariant());
                if (valoresFila == p.cursor) {
                    ++p.empates;
                } else {
                    p.cursor = valoresFila;
                    p.empates = 1;
                }
                rucs << f->dec->rucImpoExpo;
                p.filas.push_back(std::move(f));
                ++p.leidas;
            }
            // The walk reached the list's end: the group holds no more.
            p.completo = qint64(p.filas.size()) < n && recorridas < qint64(n) * kVueltas;
            p.clientes = leeClientes(rucs);
        } catch (const std::exception& ex) {
            p.error = textoError(ex);
            p.completo = true;
        }
        return p;
    }

    // The groups a load shows before the statement over every row has run: the age groups, the
    // "RECIENTES" group, or the current user's group (its rows wait for the raw names it stands for).
    std::vector<std::unique_ptr<TGrupo>> gruposIniciales(TipoLista t, const EstadoCarga& e) {
        std::vector<std::unique_ptr<TGrupo>> grupos;
        if (agrupaPorUsuario(t)) {
            auto g = std::make_unique<TGrupo>();
            g->id = 0;
            g->cabecera = login().toUpper();
            g->abierto = G().AutoExpadirGrupo;
            g->conConsulta = false; // until the count gives its raw names
            g->completo = false;
            grupos.push_back(std::move(g));
        } else if (agrupaPorImportador(t)) {
            grupos.push_back(grupoRecientes(t));
        } else {
            grupos = gruposPorEdad(t, e);
        }
        return grupos;
    }

    // "RECIENTES" and one group per importer, in the order the list meets them (newest first).
    std::vector<std::unique_ptr<TGrupo>> gruposPorImportador(TipoLista t, const EstadoCarga& e,
                                                             QList<FilaLateral>& lateral, Clientes& clientes) {
        const QString f = columnaFecha(t), imp = columnaImportador(t);
        const QDateTime reciente = inicioDelDia(QDate::currentDate().addDays(-G().DiasReciente));
        const ConsultaEstructurada c = acotada(t, e).ConColumnas({f, imp});
        // Grouped by an expression of the tax id: grouping by the bare column would walk the tax-id
        // index and fetch every row in that order, slower than one pass and a sort.
        const QString sql = QStringLiteral("SELECT T.%2 || '', MAX(T.%1), COUNT(*), "
                                           "SUM(CASE WHEN T.%1 >= :GR THEN 1 ELSE 0 END) FROM (%3) T "
                                           "GROUP BY T.%2 || '' ORDER BY 2 DESC, 1")
                                .arg(f, imp, c.Sentencia());
        auto qr = dat().CreateQuery(sql);
        ConsultaEstructurada::AsignaValores(*qr, c.Valores());
        qr->ParamByName(QStringLiteral("GR")).setAsDateTime(reciente);
        qr->Open();

        std::vector<std::unique_ptr<TGrupo>> grupos;
        grupos.push_back(grupoRecientes(t));
        for (; !qr->Eof(); qr->Next()) {
            const QString ruc = qr->Fields(0).AsString();
            const qint64 total = qr->Fields(2).AsLargeInt(), nuevos = qr->Fields(3).AsLargeInt();
            if (ruc.isEmpty()) {
                grupos[0]->total += total;
                continue;
            }
            grupos[0]->total += nuevos;
            auto g = std::make_unique<TGrupo>();
            g->id = int(grupos.size());
            g->cabecera = ruc; // the name is added on the UI thread
            g->abierto = G().AutoExpadirGrupo;
            g->conConsulta = true;
            g->total = total - nuevos;
            g->completo = g->total == 0;
            g->condiciones << Condicion::Igual(imp, ruc) << Condicion::Compara(f, Operador::Menor, reciente);
            lateral.append({ruc, QString()});
            grupos.push_back(std::move(g));
        }
        grupos[0]->completo = grupos[0]->total == 0;
        // The names of the headers, in one statement rather than one per group.
        QStringList rucs;
        for (const FilaLateral& l : lateral)
            rucs << l.texto;
        clientes = leeClientes(rucs);
        return grupos;
    }

    // The client names of many tax ids in one statement (a few, for very many), in the caller's
    // transaction. Only ids of full length are asked: the client look-up matches a shorter one by
    // its start, which stays the look-up's own job. A failure only leaves the names to be looked up
    // one by one. On the UI thread the ids whose name the load knows already are not asked again:
    // a list's pages mostly repeat the same importers, and asking each page's ids anew cost more
    // than reading the page.
    Clientes leeClientes(const QStringList& rucs) {
        Clientes r;
        const bool enUi = QThread::currentThread() == q.thread();
        QStringList pedir;
        QSet<QString> vistos;
        for (const QString& ruc : rucs) {
            if (ruc.size() != 14 || vistos.contains(ruc))
                continue;
            vistos.insert(ruc);
            if (enUi && (sinCliente.contains(ruc) || nombreImportador.contains(ruc)))
                continue;
            pedir << ruc;
        }
        constexpr qsizetype kPorSentencia = 250;
        try {
            for (qsizetype i = 0; i < pedir.size(); i += kPorSentencia) {
                const QStringList parte = pedir.mid(i, kPorSentencia);
                QStringList marcas;
                for (qsizetype k = 0; k < parte.size(); ++k)
                    marcas << QStringLiteral(":R%1").arg(k + 1);
                auto qr = dat().CreateQuery(QStringLiteral("SELECT RTN, NOMBRE FROM IMPORTADORES WHERE RTN IN (%1)")
                                                .arg(marcas.join(QStringLiteral(", "))));
                for (qsizetype k = 0; k < parte.size(); ++k)
                    qr->ParamByName(QStringLiteral("R%1").arg(k + 1)).setAsString(parte[k]);
                qr->Open();
                for (; !qr->Eof(); qr->Next()) {
                    const QString rtn = qr->Fields(0).AsString();
                    if (!r.nombres.contains(rtn))
                        r.nombres.insert(rtn, recorta(qr->Fields(1).AsString()));
                }
                r.consultados << parte;
            }
        } catch (const std::exception& ex) {
            qbx::platform::logError(kClase, "leeClientes", textoError(ex));
        }
        return r;
    }

    // UI thread: what leeClientes found goes to the name cache; an id it did not find is no client.
    void registraClientes(const Clientes& c) {
        for (const QString& ruc : c.consultados) {
            auto it = c.nombres.constFind(ruc);
            if (it == c.nombres.constEnd())
                sinCliente.insert(ruc);
            else if (!it->isEmpty() && !nombreImportador.contains(ruc))
                nombreImportador.insert(ruc, *it);
            // A client without a name: the one-by-one look-up asks the catalog as it always did.
        }
    }

    // One group per login name: the current user's first, then the others as the list meets them.
    std::vector<std::unique_ptr<TGrupo>> gruposPorUsuario(TipoLista t, const EstadoCarga& e,
                                                          QList<FilaLateral>& lateral) {
        const QString f = columnaFecha(t);
        const ConsultaEstructurada c = acotada(t, e).ConColumnas({f, QStringLiteral("NOMUSRWIN")});
        const QString sql = QStringLiteral("SELECT T.NOMUSRWIN, MAX(T.%1), COUNT(*) FROM (%2) T "
                                           "GROUP BY T.NOMUSRWIN ORDER BY 2 DESC, 1")
                                .arg(f, c.Sentencia());
        auto qr = dat().CreateQuery(sql);
        ConsultaEstructurada::AsignaValores(*qr, c.Valores());
        qr->Open();

        QStringList nombres = {login().toUpper()};
        QList<QList<Condicion>> alternativas = {{Condicion::EsNula(QStringLiteral("NOMUSRWIN"))}};
        QList<qint64> totales = {0};
        for (; !qr->Eof(); qr->Next()) {
            const QString crudo = qr->Fields(0).AsString();
            const qint64 total = qr->Fields(2).AsLargeInt();
            if (qr->Fields(0).IsNull()) {
                totales[0] += total;
                continue;
            }
            const QString nombre = crudo.trimmed().toUpper();
            // A row with no user recorded belongs to the current user's group.
            qsizetype i = nombre.isEmpty() ? 0 : nombres.indexOf(nombre);
            if (i < 0) {
                i = nombres.size();
                nombres << nombre;
                alternativas.append(QList<Condicion>());
                totales << 0;
            }
            alternativas[i] << Condicion::Igual(QStringLiteral("NOMUSRWIN"), crudo);
            totales[i] += total;
        }
        std::vector<std::unique_ptr<TGrupo>> grupos;
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            if (nombres[i].isEmpty() && i > 0)
                continue;
            auto g = std::make_unique<TGrupo>();
            g->id = int(i);
            g->cabecera = nombres[i];
            g->abierto = G().AutoExpadirGrupo;
            g->conConsulta = true;
            g->total = totales[i];
            g->completo = g->total == 0;
            g->condiciones << Condicion::Alguna(alternativas[i]);
            if (!nombres[i].isEmpty())
                lateral.append({nombres[i], QString()});
            grupos.push_back(std::move(g));
        }
        return grupos;
    }

    bool agrupaPorUsuario(TipoLista t) const {
        return desc(t).porUsuario && q.FEntorno.globales->AgruparDatos && q.FEntorno.globales->AgruparUsuarioWin;
    }
    bool agrupaPorImportador(TipoLista t) const override {
        return desc(t).columnaImportador && q.FEntorno.globales->AgruparDatos && !agrupaPorUsuario(t);
    }
    // Grouped by importer, every group but "RECIENTES" holds the rows of one importer.
    bool grupoDeUnImportador(TipoLista t, int grupoId) const { return agrupaPorImportador(t) && grupoId != 0; }

    // ---- the statements ----

    EstadoCarga preparaEstado(TipoLista t, bool usaInicio, bool usaFin, const QDateTime& inicio, const QDateTime& fin,
                              const QString& sort, bool ascendente) {
        EstadoCarga e;
        const QString f = columnaFecha(t);
        ConsultaEstructurada base = TListasPrincipales::SeleccionLista(t);
        if (usaInicio)
            base.Donde(Condicion::Compara(f, Operador::MayorOIgual, inicio));
        if (usaFin)
            base.Donde(Condicion::Compara(f, Operador::MenorOIgual, fin));
        if (!G().DispTodosDocs)
            base.Donde(Condicion::Alguna({Condicion::EsNula(QStringLiteral("NOMUSRWIN")),
                                          Condicion::Igual(QStringLiteral("NOMUSRWIN"), login())}));
        // Sort columns come only from the fixed tables of the header clicks.
        const bool conocida = sort == QStringLiteral("-") || ordenables(t).contains(sort);
        if (sort.isEmpty() || !conocida) {
            e.orden = {{f, true}};
        } else if (sort == QStringLiteral("-")) {
            if (t == TipoLista::Declaraciones)
                e.orden = {{f, false}, {QStringLiteral("REFEXTERNA"), ascendente}};
            else
                e.orden = {{f, ascendente}};
        } else {
            e.orden = {{sort, !ascendente}, {f, true}};
        }
        e.base = base;
        e.fechaAcotada = usaInicio;
        e.lista = e.conOrden(base);
        e.corte = QDateTime::currentDateTime();
        return e;
    }

    static QStringList ordenables(TipoLista t) {
        QStringList l;
        for (const TColumnaLista& c : desc(t).columnas) {
            if (c.orden)
                l << QString::fromLatin1(c.orden);
        }
        return l + desc(t).otrosOrdenes;
    }

    EstadoCarga copiaEstado(TipoLista t) const {
        QMutexLocker lock(&mutexEstado);
        return estado[size_t(idx(t))];
    }

    // The manifests' title count of version "0", read with the rows.
    bool conTitulos(TipoLista t) const { return desc(t).cuentaTitulos && q.FEntorno.man; }

    // Reads one page of a group on the calling thread, in a short read transaction of its own
    // (or the caller's): the rows at or after the group's cursor in the list's order, skipping the
    // rows read already that share the cursor's values. Rows read before a failure are kept; the
    // failure ends the group. A page holds as many rows as the group has read so far, between one
    // and sixteen times the list's page size: the first screen stays small, and reading deep into
    // a list (scrolling to its end, a search for a row) costs a statement per doubling rather than
    // one per page, which would cost more than the rows themselves.
    Pagina leePaginaBd(TipoLista t, const EstadoCarga& e, const TGrupo& g, qint64 desde, const QList<QVariant>& cursor,
                       qint64 empates) {
        const QList<Condicion>& condiciones = g.condiciones;
        Pagina p;
        p.desde = desde;
        p.leidas = desde;
        p.cursor = cursor;
        p.empates = empates;
        const qint64 base = qMax(1, q.FEntorno.filasPorPagina);
        const int n = int(qBound(base, desde, base * 16));
        try {
            ConsultaEstructurada c = acotada(t, e);
            for (const Condicion& k : condiciones)
                c.Donde(k);
            QList<ValorSql> valores = c.Valores();
            const QString prefijo =
                QStringLiteral("SELECT %1 FROM %2").arg(c.Columnas().join(QStringLiteral(", ")), c.Tabla());
            QString resto = c.Sentencia();
            if (!resto.startsWith(prefijo))
                throw qbx::Error(QStringLiteral("Sentencia de lista inesperada."));
            resto = resto.mid(prefijo.size());
            QString sql = prefijo;
            if (conTitulos(t))
                sql = QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM DATMANT MT WHERE MT.ANIOID = %2.ANIOID AND "
                                     "MT.NROID = %2.NROID AND MT.IDSOLICITUD = '0') FROM %2")
                          .arg(c.Columnas().join(QStringLiteral(", ")), c.Tabla());
            if (!cursor.isEmpty()) {
                const bool fechaPrimero = e.fechaAcotada && e.orden.value(0).first == columnaFecha(t);
                const QString limite = enOdespuesDe(e.orden, cursor, fechaPrimero, valores);
                sql += QStringLiteral(" WHERE ") + limite;
                if (resto.startsWith(QStringLiteral(" WHERE ")))
                    resto = QStringLiteral(" AND ") + resto.mid(7);
            }
            sql += resto;
            QStringList partesOrden;
            // The rows of one importer's group share its tax id: ordered by it first, which changes
            // nothing in their order, the engine walks the index over (importer, date) within the
            // group instead of the whole date index, which would visit every importer's rows for
            // every group.
            if (grupoDeUnImportador(t, g.id) && desc(t).indiceImportadorFecha && e.orden.value(0).second &&
                e.orden.value(0).first == columnaFecha(t))
                partesOrden << columnaImportador(t) + QStringLiteral(" DESC");
            for (const auto& o : e.orden)
                partesOrden << (o.second ? o.first + QStringLiteral(" DESC") : o.first);
            sql += QStringLiteral(" ORDER BY ") + partesOrden.join(QStringLiteral(", "));
            sql += QStringLiteral(" ROWS %1 TO %2").arg(empates + 1).arg(empates + n);

            QList<int> posiciones;
            for (const auto& o : e.orden)
                posiciones << int(desc(t).columnasSql.indexOf(o.first));
            TdmPluvexDat::Lectura lectura(dat());
            auto qr = dat().CreateQuery(sql);
            ConsultaEstructurada::AsignaValores(*qr, valores);
            qr->Open();
            int contadas = 0;
            QStringList rucs;
            for (; !qr->Eof(); qr->Next()) {
                QList<QVariant> valoresFila;
                for (qsizetype i = 0; i < posiciones.size(); ++i)
                    valoresFila << (posiciones[i] >= 0 ? valorOrden(qr->Fields(posiciones[i]), e.orden[i].first)
                                                       : QVariant());
                p.filas.push_back(leeFila(t, *qr, this->conTitulos(t)));
                if (valoresFila == p.cursor) {
                    ++p.empates;
                } else {
                    p.cursor = valoresFila;
                    p.empates = 1;
                }
                if (desc(t).rtn)
                    rucs << desc(t).rtn(*p.filas.back());
                ++contadas;
                ++p.leidas;
            }
            p.completo = contadas < n;
            p.clientes = leeClientes(rucs);
        } catch (const std::exception& ex) {
            p.error = textoError(ex);
            p.completo = true;
        }
        return p;
    }

    // conTitulos: the statement carries the manifest's title count after the list's columns.
    static std::unique_ptr<TFila> leeFila(TipoLista t, TQBXQuery& qr, bool conTitulos = false) {
        const auto lee = desc(t).lee;
        return lee ? lee(qr, conTitulos) : std::make_unique<TFila>();
    }

    // What a page still needs from the catalog, on the UI thread: a manifest's country is the
    // destination for an export type, the origin otherwise.
    void completaFilas(std::vector<std::unique_ptr<TFila>>& filas) {
        for (auto& f : filas) {
            if (f->man) {
                f->man->OrigenDest = impExp(f->man->Tipo) == QStringLiteral("E") ? f->paisDst : f->paisProc;
                f->paisDst.clear();
                f->paisProc.clear();
            }
        }
    }

    // The catalog descriptions a page's texts will ask for, looked up while the caller holds one
    // catalog read run: each statement is prepared once rather than once per code, and the texts
    // then come from the caches when a view paints them.
    void buscaDescripciones(TipoLista t, int grupoId, const std::vector<std::unique_ptr<TFila>>& filas) {
        if (!refs())
            return;
        const bool conImportador = !grupoDeUnImportador(t, grupoId);
        for (const auto& f : filas)
            desc(t).busca(*this, *f, conImportador);
    }

    void aplicaPagina(TModeloLista& m, int grupo, Pagina& p) {
        registraClientes(p.clientes);
        {
            // One catalog read run for the page's descriptions, begun only when one of them is not
            // cached yet: a run begins and commits a catalog transaction, which costs more than a
            // small page (a group of one importer) whose descriptions are all known already.
            std::optional<CatalogReadSession> sesion;
            sesionPendiente = &sesion;
            const auto fin = qScopeGuard([this] { sesionPendiente = nullptr; });
            completaFilas(p.filas);
            if (grupo < m.CantidadGrupos())
                buscaDescripciones(m.Tipo(), m.Grupo(grupo).id, p.filas);
        }
        if (grupo < m.CantidadGrupos() && m.Grupo(grupo).leidas == p.desde) {
            m.Grupo(grupo).cursor = p.cursor;
            m.Grupo(grupo).empates = p.empates;
            m.AgregaPagina(grupo, std::move(p.filas), p.leidas, p.completo);
        }
    }

    // IFuenteLista: a page asked for by a view or a routine, on the UI thread.
    void LeePagina(TModeloLista& m, int grupo) override {
        if (grupo < 0 || grupo >= m.CantidadGrupos())
            return;
        TGrupo& g = m.Grupo(grupo);
        // The current user's group reads its next pages with the raw names the count gives.
        if (!g.conConsulta && !g.completo)
            esperaConteo(m.Tipo());
        if (!g.conConsulta || g.completo) {
            g.completo = true;
            return;
        }
        const EstadoCarga e = copiaEstado(m.Tipo());
        if (!e.base) {
            g.completo = true;
            return;
        }
        Pagina p = leePaginaBd(m.Tipo(), e, g, g.leidas, g.cursor, g.empates);
        const QString error = p.error;
        aplicaPagina(m, grupo, p);
        if (!error.isEmpty()) {
            G().setLastError(error);
            emit m.errorLectura(error);
        }
    }

    // ---- the load ----

    bool carga(TipoLista t, bool usaInicio, bool usaFin, const QDateTime& inicio, const QDateTime& fin,
               const QString& sort, bool ascendente, bool limpiar) {
        return cargaEstado(t, preparaEstado(t, usaInicio, usaFin, inicio, fin, sort, ascendente), limpiar);
    }

    // Reads a prepared selection into the list (a date window, or a search's).
    bool cargaEstado(TipoLista t, const EstadoCarga& e, bool limpiar) {
        {
            QMutexLocker lock(&mutexEstado);
            estado[size_t(idx(t))] = e;
        }
        TModeloLista& m = modelo(t);
        try {
            TdmPluvexDat::Lectura lectura(dat());
            QList<FilaLateral> lateral;
            Clientes clientes;
            // The first screen needs no statement over every row: the groups known beforehand and
            // the first pages of the open ones are shown first, the counts (and the groups that
            // come from them) when that statement ends.
            std::vector<std::unique_ptr<TGrupo>> grupos = gruposIniciales(t, e);
            // The first pages of the open groups, enough for a screen, are read here; the rest when
            // a view shows them.
            std::vector<std::pair<int, Pagina>> primeras;
            std::vector<bool> leidos(grupos.size(), false);
            qint64 presupuesto = qMax(1, q.FEntorno.filasPorPagina);
            QString error;
            for (size_t g = 0; g < grupos.size() && presupuesto > 0 && error.isEmpty(); ++g) {
                TGrupo& gr = *grupos[g];
                if (!gr.abierto || gr.completo)
                    continue;
                Pagina p = gr.conConsulta ? leePaginaBd(t, e, gr, 0, {}, 0) : primeraPaginaUsuario(t, e);
                presupuesto -= qint64(p.filas.size());
                error = p.error;
                leidos[g] = true;
                primeras.emplace_back(int(g), std::move(p));
            }
            // A statement the database refuses before any row came leaves the list as it was.
            if (!error.isEmpty() &&
                std::all_of(primeras.begin(), primeras.end(), [](const auto& pg) { return pg.second.filas.empty(); }))
                throw qbx::Error(error);
            // An empty group shows no expander: the groups not read are asked whether they hold
            // any row at all.
            for (size_t g = 0; g < grupos.size() && error.isEmpty(); ++g) {
                TGrupo& gr = *grupos[g];
                if (!leidos[g] && gr.conConsulta && !gr.completo)
                    gr.completo = !tieneFilas(t, e, gr.condiciones);
            }
            enUi([&] {
                // A count still running for an earlier load of the list is of no use any more.
                conteos[size_t(idx(t))].reset();
                aplicaGrupos(t, std::move(grupos), limpiar, lateral, clientes);
                for (auto& [g, p] : primeras)
                    aplicaPagina(m, g, p);
                programaConteo(t, e);
            });
            if (!error.isEmpty())
                throw qbx::Error(error);
        } catch (const std::exception& ex) {
            G().setLastError(textoError(ex));
            emit q.listaCargada(t, false);
            return false;
        }
        emit q.listaCargada(t, true);
        enUi([&] { rellena.start(); });
        return true;
    }

    // ---- the counts, after the first screen ----

    // UI thread: the count of the load just shown starts once the UI thread is back in its event
    // loop, that is once the first screen is painted.
    void programaConteo(TipoLista t, const EstadoCarga& e) {
        auto k = std::make_shared<TareaConteo>();
        k->tipo = t;
        k->estado = e;
        conteos[size_t(idx(t))] = k;
        modelo(t).SetConteosListos(false);
        QMetaObject::invokeMethod(
            &q,
            [this, k] {
                if (conteos[size_t(idx(k->tipo))] != k)
                    return; // a newer load came first
                hiloConteos.start([this, k] {
                    if (!k->tomada.exchange(true))
                        ejecutaConteo(*k);
                    QMetaObject::invokeMethod(
                        &q, [this, k] { aplicaConteo(k); }, Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
    }

    // Any thread: runs the count with the calling thread's connection, in a read transaction of
    // its own.
    void ejecutaConteo(TareaConteo& k) {
        try {
            TdmPluvexDat::Lectura lectura(dat());
            if (agrupaPorUsuario(k.tipo))
                k.grupos = gruposPorUsuario(k.tipo, k.estado, k.lateral);
            else if (agrupaPorImportador(k.tipo))
                k.grupos = gruposPorImportador(k.tipo, k.estado, k.lateral, k.clientes);
            else
                k.totales = cuentaPorEdad(k.tipo, k.estado);
        } catch (const std::exception& ex) {
            k.error = textoError(ex);
        }
        k.hecha.release();
    }

    // UI thread: a routine that needs the groups of an importer or login-name grouping waits for
    // the count (running it here when it has not begun).
    void esperaGrupos(TipoLista t) {
        if (agrupaPorUsuario(t) || agrupaPorImportador(t))
            esperaConteo(t);
    }

    void esperaConteo(TipoLista t) {
        if (QThread::currentThread() != q.thread())
            return;
        const std::shared_ptr<TareaConteo> k = conteos[size_t(idx(t))];
        if (!k)
            return;
        if (!k->tomada.exchange(true))
            ejecutaConteo(*k);
        aplicaConteo(k);
    }

    // UI thread: the counts go to the groups; grouped by importer or login name, the groups after
    // the first one come too, with their side list. Rows listed meanwhile in the first group that
    // belong to one of the new groups move there.
    void aplicaConteo(const std::shared_ptr<TareaConteo>& k) {
        const TipoLista t = k->tipo;
        if (k->aplicada || conteos[size_t(idx(t))] != k)
            return;
        k->hecha.acquire();
        k->hecha.release();
        k->aplicada = true;
        conteos[size_t(idx(t))].reset();
        TModeloLista& m = modelo(t);
        m.SetConteosListos(true);
        if (!k->error.isEmpty()) {
            qbx::platform::logError(kClase, "aplicaConteo", k->error);
            G().setLastError(k->error);
            emit q.errorLista(k->error);
            return;
        }
        // A group no page has read yet holds rows exactly when the count says so (a document
        // stored after the first screen is counted and read).
        const auto cuenta = [&](int g, qint64 total) {
            TGrupo& gr = m.Grupo(g);
            gr.total = total;
            if (gr.conConsulta && gr.leidas == 0 && gr.cursor.isEmpty()) {
                gr.completo = total == 0;
                m.GrupoCambiado(g);
            }
        };
        if (!agrupaPorUsuario(t) && !agrupaPorImportador(t)) {
            for (int g = 0; g < m.CantidadGrupos() && g < k->totales.size(); ++g)
                cuenta(g, k->totales[g]);
            return;
        }
        if (k->grupos.empty() || m.CantidadGrupos() < 1)
            return;
        TGrupo& primero = m.Grupo(0);
        if (agrupaPorUsuario(t)) {
            primero.condiciones = k->grupos[0]->condiciones;
            primero.conConsulta = true;
        }
        cuenta(0, k->grupos[0]->total);
        registraClientes(k->clientes);
        if (agrupaPorImportador(t)) {
            // The headers' names in one catalog read run.
            std::optional<CatalogReadSession> sesion;
            if (refs())
                sesion.emplace(*refs());
            for (size_t g = 1; g < k->grupos.size(); ++g) {
                const QString ruc = k->grupos[g]->cabecera;
                QString nombre = nombreDe(ruc);
                if (nombre == kNoDefinidoListas)
                    nombre = QStringLiteral("NO EXISTE LOCALMENTE");
                k->grupos[g]->cabecera = ruc + QStringLiteral(" - ") + nombre;
                k->lateral[qsizetype(g) - 1].nombre = nombre;
            }
        }
        const int antes = m.CantidadGrupos();
        std::vector<std::unique_ptr<TGrupo>> nuevos;
        for (size_t g = 1; g < k->grupos.size(); ++g)
            nuevos.push_back(std::move(k->grupos[g]));
        m.AgregaGrupos(std::move(nuevos));
        QList<TFila*> enPrimero;
        for (const auto& f : m.Grupo(0).filas)
            enPrimero << f.get();
        for (TFila* f : enPrimero) {
            const int grupo = m.IndiceGrupoId(grupoPara(t, *f));
            if (grupo > 0)
                m.Agrega(grupo, m.Quita(f), false);
        }
        QStandardItemModel& lat = modeloLateral(t);
        for (const FilaLateral& f : k->lateral)
            lat.appendRow({new QStandardItem(f.texto), new QStandardItem(f.nombre)});
        if (QTreeView* v = vista(t)) {
            if (agrupaPorUsuario(t))
                v->setExpanded(m.IndiceGrupo(0), m.Grupo(0).abierto);
            for (int g = antes; g < m.CantidadGrupos(); ++g)
                v->setExpanded(m.IndiceGrupo(g), m.Grupo(g).abierto);
        }
        rellena.start();
    }

    // UI thread: the new groups, the side list, the groups' open state.
    void aplicaGrupos(TipoLista t, std::vector<std::unique_ptr<TGrupo>> grupos, bool limpiar,
                      QList<FilaLateral>& lateral, const Clientes& clientes) {
        TModeloLista& m = modelo(t);
        descAduana.clear();
        descAduanaFrontera.clear();
        descRegimen.clear();
        descTipoMan.clear();
        impExpMan.clear();
        descPais.clear();
        nombreImportador.clear();
        sinCliente.clear();
        registraClientes(clientes);
        if (agrupaPorImportador(t)) {
            // The headers' names in one catalog read run.
            std::optional<CatalogReadSession> sesion;
            if (refs())
                sesion.emplace(*refs());
            for (size_t g = 1; g < grupos.size(); ++g) {
                const QString ruc = grupos[g]->cabecera;
                QString nombre = nombreDe(ruc);
                if (nombre == kNoDefinidoListas)
                    nombre = QStringLiteral("NO EXISTE LOCALMENTE");
                grupos[g]->cabecera = ruc + QStringLiteral(" - ") + nombre;
                lateral[qsizetype(g) - 1].nombre = nombre;
            }
        }
        std::vector<std::unique_ptr<TFila>> previas;
        if (!limpiar)
            previas = m.QuitaTodas();
        m.Reinicia(std::move(grupos));
        // A reload without clearing keeps what was listed and adds only what was not.
        for (auto& f : previas) {
            if (m.Busca(f->AnioId(), f->NroId()))
                continue;
            const int grupo = qMax(0, m.IndiceGrupoId(grupoPara(t, *f)));
            m.Agrega(grupo, std::move(f), false);
        }
        if (desc(t).columnaImportador) {
            QStandardItemModel& lat = modeloLateral(t);
            if (G().AgruparDatos) {
                lat.clear();
                if (agrupaPorUsuario(t))
                    lat.setHorizontalHeaderLabels({QStringLiteral("Usuario")});
                else
                    lat.setHorizontalHeaderLabels({QStringLiteral("RTN"), QStringLiteral("Nombre")});
                for (const FilaLateral& f : lateral)
                    lat.appendRow({new QStandardItem(f.texto), new QStandardItem(f.nombre)});
            }
        }
        expandeGrupos(t);
    }

    // The side list of the groups of a list that may be grouped by importer.
    QStandardItemModel& modeloLateral(TipoLista t) { return t == TipoLista::Declaraciones ? impDec : impDecVal; }

    void expandeGrupos(TipoLista t) {
        QTreeView* v = vistas[size_t(idx(t))];
        if (!v)
            return;
        TModeloLista& m = modelo(t);
        for (int g = 0; g < m.CantidadGrupos(); ++g)
            v->setExpanded(m.IndiceGrupo(g), m.Grupo(g).abierto);
    }

    // ---- lookups (UI thread, cached per load) ----

    template <class F> QString cache(QHash<QString, QString>& h, const QString& clave, F&& busca) {
        auto it = h.constFind(clave);
        if (it != h.constEnd())
            return *it;
        QString v;
        try {
            if (sesionPendiente && !*sesionPendiente && refs())
                sesionPendiente->emplace(*refs());
            v = busca();
        } catch (const std::exception& ex) {
            qbx::platform::logError(kClase, "Busqueda", textoError(ex));
        }
        h.insert(clave, v);
        return v;
    }
    TdmReferencias* refs() { return q.FEntorno.referencias; }
    QString aduana(const QString& c) override {
        return cache(descAduana, c, [&] { return refs() ? refs()->BuscaDescAduana(c) : QString(); });
    }
    QString aduanaFrontera(const QString& c) override {
        return cache(descAduanaFrontera, c, [&] { return refs() ? refs()->BuscaDescAduanaFrontera(c) : QString(); });
    }
    QString regimen(const QString& c) override {
        return cache(descRegimen, c, [&] { return refs() ? refs()->BuscaDescRegimenAduanero(c) : QString(); });
    }
    QString tipoMan(const QString& c) override {
        return cache(descTipoMan, c, [&] { return refs() ? refs()->BuscaDescTipoManifiesto(c) : QString(); });
    }
    QString impExp(const QString& c) {
        return cache(impExpMan, c, [&] { return refs() ? refs()->ObtieneImpExpManifiesto(c) : QString(); });
    }
    QString pais(const QString& c) override {
        return cache(descPais, c, [&] { return refs() ? refs()->BuscaDescPais(c) : QString(); });
    }
    // The name of a tax id: the client's, else the catalog's ("NO DEFINIDO" when it has none).
    QString nombreDe(const QString& ruc) override {
        return cache(nombreImportador, ruc, [&] {
            if (!sinCliente.contains(ruc)) {
                if (const std::optional<TDatosCliente> c = dat().BuscaDatosCliente(ruc))
                    return c->Nombre;
            }
            return refs() ? refs()->BuscaDescExportador(ruc, QString()) : kNoDefinidoListas;
        });
    }

    // ---- texts ----

    QString Texto(const TModeloLista& m, const TFila& f, const TGrupo& grupo, int col) override {
        if (auto it = f.fijos.constFind(col); it != f.fijos.constEnd())
            return *it;
        const QList<TColumnaLista>& columnas = desc(m.Tipo()).columnas;
        if (col < 0 || col >= columnas.size())
            return {};
        return columnas[col].texto(*this, f, grupo.id);
    }

    QColor FondoAlterno() override { return G().DifuminaColorBackGroundItem(); }

    // ---- the group of a row added by an updater ----

    int edadEnDias(TDateTime fecha) const { return int(qbx::toQDate(fecha).daysTo(QDate::currentDate())); }

    int grupoPorEdad(TipoLista t, TDateTime fecha) const {
        const int e = edadEnDias(fecha);
        const int g = e <= 7 ? 0 : (e <= 30 ? 1 : 2);
        return desc(t).primerGrupo + g;
    }

    // The id of the group a row belongs in.
    int grupoPara(TipoLista t, const TFila& f) {
        esperaGrupos(t);
        TModeloLista& m = modelo(t);
        if (agrupaPorUsuario(t)) {
            for (int g = 0; g < m.CantidadGrupos(); ++g) {
                if (m.Grupo(g).cabecera == f.dec->NomUsuario)
                    return m.Grupo(g).id;
            }
            return 0;
        }
        if (agrupaPorImportador(t)) {
            const QString ruc = desc(t).rtn(f);
            if (edadEnDias(f.FechaAlta()) <= G().DiasReciente || ruc.isEmpty())
                return 0;
            for (int g = 0; g < m.CantidadGrupos(); ++g) {
                if (m.Grupo(g).id != 0 && m.Grupo(g).cabecera.startsWith(ruc + QStringLiteral(" - ")))
                    return m.Grupo(g).id;
            }
            return 0;
        }
        return grupoPorEdad(t, f.FechaAlta());
    }

    // Is the document in the part of the last load that no page has read yet?
    bool listadaSinLeer(TipoLista t, int AnioId, int NroId) {
        TModeloLista& m = modelo(t);
        if (m.TodoLeido())
            return false;
        const EstadoCarga e = copiaEstado(t);
        if (!e.base)
            return false;
        try {
            ConsultaEstructurada c = acotada(t, e).ConColumnas({QStringLiteral("ANIOID")});
            c.Donde(Condicion::Compara(columnaFecha(t), Operador::MenorOIgual, e.corte));
            c.Donde(Condicion::Igual(QStringLiteral("ANIOID"), AnioId))
                .Donde(Condicion::Igual(QStringLiteral("NROID"), NroId));
            TdmPluvexDat::Lectura lectura(dat());
            auto qr = c.CreaQuery(dat());
            qr->Open();
            return !qr->Eof();
        } catch (const std::exception& ex) {
            qbx::platform::logError(kClase, "listadaSinLeer", textoError(ex));
            return false;
        }
    }

    // Finds a listed document, reading the pages of its group up to it when it is not read yet.
    TFila* buscaOLee(TipoLista t, int AnioId, int NroId) {
        esperaGrupos(t);
        TModeloLista& m = modelo(t);
        if (TFila* f = m.Busca(AnioId, NroId))
            return f;
        if (m.TodoLeido())
            return nullptr;
        const EstadoCarga e = copiaEstado(t);
        if (!e.base)
            return nullptr;
        // One small statement says whether the document is listed and to which group it belongs.
        std::unique_ptr<TFila> fila;
        try {
            ConsultaEstructurada c = acotada(t, e);
            c.Donde(Condicion::Igual(QStringLiteral("ANIOID"), AnioId))
                .Donde(Condicion::Igual(QStringLiteral("NROID"), NroId));
            TdmPluvexDat::Lectura lectura(dat());
            auto qr = c.CreaQuery(dat());
            qr->Open();
            if (qr->Eof())
                return nullptr;
            fila = leeFila(t, *qr);
        } catch (const std::exception& ex) {
            qbx::platform::logError(kClase, "buscaOLee", textoError(ex));
            return nullptr;
        }
        const int grupo = m.IndiceGrupoId(grupoPara(t, *fila));
        return m.LeeHasta(grupo, AnioId, NroId);
    }

    // ---- views ----

    QTreeView* vista(TipoLista t) const { return vistas[size_t(idx(t))]; }

    void selecciona(TipoLista t, TFila* f, bool limpiaSeleccion) {
        QTreeView* v = vista(t);
        if (!v || !f)
            return;
        const QModelIndex i = modelo(t).IndiceFila(f);
        auto* sel = v->selectionModel();
        const auto flags = QItemSelectionModel::Rows |
                           (limpiaSeleccion ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
        sel->setCurrentIndex(i, flags);
        v->scrollTo(i);
    }

    QList<TFila*> seleccionadas(TipoLista t) const {
        QList<TFila*> filas;
        QTreeView* v = vista(t);
        if (!v || !v->selectionModel())
            return filas;
        const TModeloLista& m = *modelos[size_t(idx(t))];
        QModelIndexList rows = v->selectionModel()->selectedRows();
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
            if (a.parent().row() != b.parent().row())
                return a.parent().row() < b.parent().row();
            return a.row() < b.row();
        });
        for (const QModelIndex& i : rows) {
            if (TFila* f = m.Fila(i))
                filas << f;
        }
        return filas;
    }

    // Reads the next page of each open group whose end shows in the view.
    void rellenaVisible(TipoLista t) {
        QTreeView* v = vista(t);
        if (!v || !v->isVisible())
            return;
        TModeloLista& m = modelo(t);
        const int alto = v->viewport()->height();
        QModelIndex i = v->indexAt(QPoint(1, 1));
        if (!i.isValid() && m.CantidadGrupos() > 0)
            i = m.IndiceGrupo(0);
        QSet<int> pedidos;
        while (i.isValid()) {
            const QRect r = v->visualRect(i);
            if (r.top() > alto)
                break;
            const int grupo = i.parent().isValid() ? i.parent().row() : i.row();
            const TGrupo& g = m.Grupo(grupo);
            const bool finDelGrupo = i.parent().isValid() ? size_t(i.row()) + 1 == g.filas.size() : g.filas.empty();
            if (finDelGrupo && !g.completo && v->isExpanded(m.IndiceGrupo(grupo)))
                pedidos.insert(grupo);
            i = v->indexBelow(i);
        }
        for (int g : pedidos)
            m.LeeSiguiente(g);
    }

    // The counts run here, one at a time; the thread stays, so its connection is opened once.
    // Last member: its end waits for a running count before anything it uses goes.
    QThreadPool hiloConteos;
};

// ---------------------------------------------------------------------------------------------------

TListasPrincipales::TListasPrincipales(EntornoListas entorno, QObject* parent)
    : QObject(parent), FEntorno(std::move(entorno)) {
    qRegisterMetaType<qbx::TipoLista>();
    d = std::make_unique<Impl>(*this);
    connect(&d->guardaAnchos, &QTimer::timeout, this, &TListasPrincipales::GuardaAnchos);
    connect(&d->rellena, &QTimer::timeout, this, [this] {
        for (TipoLista t : kListas)
            d->rellenaVisible(t);
    });
}

TListasPrincipales::~TListasPrincipales() = default;

QAbstractItemModel* TListasPrincipales::Modelo(TipoLista lista) const {
    return d->modelos[size_t(idx(lista))].get();
}

QAbstractItemModel* TListasPrincipales::ModeloImportadoresDec() const {
    return &d->impDec;
}

QAbstractItemModel* TListasPrincipales::ModeloImportadoresDecVal() const {
    return &d->impDecVal;
}

QTreeView* TListasPrincipales::Vista(TipoLista lista) const {
    return d->vista(lista);
}

namespace {
// Moves the keyboard focus to a list when the mouse enters it.
class FocoAlEntrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Enter) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
};
} // namespace

void TListasPrincipales::Conecta(QTreeView* lvDeclaraciones, QTreeView* lvDecValor, QTreeView* lvManifiestos,
                                 QTreeView* lvTransitos, QTreeView* lvImportadoresDec,
                                 QTreeView* lvImportadoresDecVal) {
    auto* foco = new FocoAlEntrar(this);
    const std::array<QTreeView*, 4> vistas = {lvDeclaraciones, lvDecValor, lvManifiestos, lvTransitos};
    for (TipoLista t : kListas) {
        QTreeView* v = vistas[size_t(idx(t))];
        d->vistas[size_t(idx(t))] = v;
        if (!v)
            continue;
        v->setModel(&d->modelo(t));
        v->setUniformRowHeights(true);
        v->setRootIsDecorated(true);
        v->setAllColumnsShowFocus(true);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(desc(t).variasFilas ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
        v->setFirstColumnSpanned(0, QModelIndex(), true);
        QHeaderView* h = v->header();
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setStretchLastSection(false);
        h->setSectionsClickable(true);
        const QList<int> anchos = AnchosColumnas(t);
        for (int c = 0; c < anchos.size(); ++c) {
            if (anchos[c] > 0)
                v->setColumnWidth(c, anchos[c]);
        }
        connect(h, &QHeaderView::sectionClicked, this, [this, t](int c) {
            if (!OrdenaPorColumna(t, c) && !CampoOrden(t, c).isEmpty() && !FEntorno.globales->LastError().isEmpty())
                emit errorLista(FEntorno.globales->LastError());
        });
        if (desc(t).guardaAnchos)
            connect(h, &QHeaderView::sectionResized, &d->guardaAnchos, qOverload<>(&QTimer::start));
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, &d->rellena, qOverload<>(&QTimer::start));
        connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, &d->rellena, qOverload<>(&QTimer::start));
        connect(v, &QTreeView::expanded, &d->rellena, qOverload<>(&QTimer::start));
        v->installEventFilter(foco);
        d->expandeGrupos(t);
        for (int g = 0; g < d->modelo(t).CantidadGrupos(); ++g)
            v->setFirstColumnSpanned(g, QModelIndex(), true);
        connect(&d->modelo(t), &QAbstractItemModel::modelReset, v, [v, m = &d->modelo(t)] {
            for (int g = 0; g < m->CantidadGrupos(); ++g)
                v->setFirstColumnSpanned(g, QModelIndex(), true);
        });
    }
    d->vistaImpDec = lvImportadoresDec;
    d->vistaImpDecVal = lvImportadoresDecVal;
    for (QTreeView* v : {lvImportadoresDec, lvImportadoresDecVal}) {
        if (!v)
            continue;
        v->setModel(v == lvImportadoresDec ? &d->impDec : &d->impDecVal);
        v->setUniformRowHeights(true);
        v->setRootIsDecorated(false);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->installEventFilter(foco);
    }
    d->impDec.setHorizontalHeaderLabels(FEntorno.globales->AgruparUsuarioWin
                                            ? QStringList{QStringLiteral("Usuario")}
                                            : QStringList{QStringLiteral("RTN"), QStringLiteral("Nombre")});
    d->impDecVal.setHorizontalHeaderLabels({QStringLiteral("RTN"), QStringLiteral("Nombre")});
    if (lvImportadoresDec) {
        lvImportadoresDec->setColumnWidth(0, 100);
        lvImportadoresDec->setColumnWidth(1, 300);
    }
}

QList<int> TListasPrincipales::AnchosColumnas(TipoLista lista) const {
    QList<int> anchos;
    for (const TColumnaLista& c : desc(lista).columnas)
        anchos << c.ancho;
    if (!desc(lista).guardaAnchos)
        return anchos;
    using namespace qbx::platform;
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKeyReadOnly(QString(kQbxRegistryKey) + nombreLista(lista)))
        return anchos;
    for (int c = 0; c < anchos.size(); ++c) {
        const QString nombre = QStringLiteral("Col%1").arg(c);
        // A width saved as anything but a number keeps the default.
        if (registro.getDataType(nombre) != RegistryDataType::Integer)
            continue;
        try {
            const int ancho = registro.readInteger(nombre);
            if (ancho > 0)
                anchos[c] = ancho;
        } catch (const PlatformError&) {
        }
    }
    return anchos;
}

void TListasPrincipales::GuardaAnchos() {
    using namespace qbx::platform;
    for (TipoLista t : kListas) {
        QTreeView* v = d->vista(t);
        if (!v || !desc(t).guardaAnchos)
            continue;
        Registry registro(RegistryRoot::CurrentUser);
        if (!registro.openKey(QString(kQbxRegistryKey) + nombreLista(t), true))
            continue;
        try {
            for (int c = 0; c < d->modelo(t).columnCount(); ++c)
                registro.writeInteger(QStringLiteral("Col%1").arg(c), v->columnWidth(c));
            registro.closeKey();
        } catch (const PlatformError& e) {
            qbx::platform::logError(kClase, "GuardaAnchos", e.message());
        }
    }
}

void TListasPrincipales::EsperaConteos() {
    for (TipoLista t : kListas)
        d->esperaConteo(t);
    // The count thread may still be ending a task whose count was taken here.
    d->hiloConteos.waitForDone();
}

// ---- loaders ----

bool TListasPrincipales::BuscaDecPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio,
                                                 const QDateTime& fin, const QString& sort, bool ascendente,
                                                 bool ALimpiaLista) {
    QBX_TRACE(kClase, "LeeDeclaraciones");
    return d->carga(TipoLista::Declaraciones, usaInicio, usaFin, inicio, fin, sort, ascendente, ALimpiaLista);
}

bool TListasPrincipales::BuscaDecValPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio,
                                                    const QDateTime& fin, const QString& sort, bool ascendente) {
    QBX_TRACE(kClase, "LeeDeclaracionesValor");
    return d->carga(TipoLista::DecValor, usaInicio, usaFin, inicio, fin, sort, ascendente, true);
}

bool TListasPrincipales::BuscaManPorFechasdeAlta(bool usaInicio, bool usaFin, const QDateTime& inicio,
                                                 const QDateTime& fin, const QString& sort, bool ascendente) {
    QBX_TRACE(kClase, "LeeManifiestos");
    return d->carga(TipoLista::Manifiestos, usaInicio, usaFin, inicio, fin, sort, ascendente, true);
}

std::optional<ConsultaEstructurada> TListasPrincipales::FLastSQLDec() const {
    return d->copiaEstado(TipoLista::Declaraciones).lista;
}

std::optional<ConsultaEstructurada> TListasPrincipales::FLastSQLDecVal() const {
    return d->copiaEstado(TipoLista::DecValor).lista;
}

std::optional<ConsultaEstructurada> TListasPrincipales::FLastSQLMan() const {
    return d->copiaEstado(TipoLista::Manifiestos).lista;
}

// ---- row updaters ----

TItemListaDec* TListasPrincipales::AgregaItemDeclaracion(std::unique_ptr<TItemListaDec> ItemDec, const TDatDec& DatDec,
                                                         bool Insertar, bool ABulk) {
    if (!ItemDec)
        return nullptr;
    TModeloLista& m = d->modelo(TipoLista::Declaraciones);
    if (m.Busca(ItemDec->AnioId, ItemDec->NroId) ||
        d->listadaSinLeer(TipoLista::Declaraciones, ItemDec->AnioId, ItemDec->NroId))
        return nullptr;
    const TCaratulaDec c = DatDec.Caratula.value_or(TCaratulaDec{});
    auto f = std::make_unique<TFila>();
    ItemDec->IdDeclarante = c.idDeclarante;
    ItemDec->nroPreimpreso = c.nroPreimpreso;
    ItemDec->rucImpoExpo = c.rucImpoExpo;
    ItemDec->Aduana = c.aduana;
    ItemDec->Regimen = c.regimen;
    ItemDec->CantItem = c.canItems;
    ItemDec->ValorTotal = c.totalFactura + c.totalFlete + c.totalSeguro + c.totalOGastos + c.totalAlmacenaje;
    f->nomDestProv = c.nomDestProv;
    f->idRegistro = DatDec.IdRegistro;
    f->dec = std::move(ItemDec);
    const int grupo = qMax(0, m.IndiceGrupoId(d->grupoPara(TipoLista::Declaraciones, *f)));
    TFila* fila = m.Agrega(grupo, std::move(f), Insertar);
    if (!fila)
        return nullptr;
    TItemListaDec* r = fila->dec.get();
    if (Insertar && !ABulk) {
        d->selecciona(TipoLista::Declaraciones, fila, true);
        if (FVentana && FVentana->PaginaDatDecActiva()) {
            FVentana->HabilitaBotonesDeclaraciones(r);
            FVentana->CargaVistaRapidaDec(r, true);
        }
    }
    return r;
}

void TListasPrincipales::ModificaItemDec(TItemListaDec& ItemDec, TItemListaDec* AItem, const TDatDec& DatDec) {
    TModeloLista& m = d->modelo(TipoLista::Declaraciones);
    TFila* f = m.BuscaRegistro(AItem);
    const TCaratulaDec c = DatDec.Caratula.value_or(TCaratulaDec{});
    ItemDec.IdDeclarante = c.idDeclarante;
    if (!f)
        return;
    TItemListaDec& r = *f->dec;
    // The row's texts come from its record: rewrite what the columns show.
    r.IdDeclarante = c.idDeclarante;
    r.Aduana = c.aduana;
    r.Regimen = c.regimen;
    r.rucImpoExpo = c.rucImpoExpo;
    r.nroPreimpreso = c.nroPreimpreso;
    r.CantItem = c.canItems;
    r.ValorTotal = c.totalFactura + c.totalFlete + c.totalSeguro + c.totalOGastos + c.totalAlmacenaje;
    r.FechaAlta = ItemDec.FechaAlta;
    f->nomDestProv = c.nomDestProv;
    f->idRegistro = DatDec.IdRegistro;
    f->fijos.insert(9, d->login());
    m.FilaCambiada(f);
}

TItemListaDecVal* TListasPrincipales::AgregaItemDeclaracionValor(std::unique_ptr<TItemListaDecVal> ItemDec,
                                                                 const TDecVal& DecVal, bool Insertar) {
    if (!ItemDec)
        return nullptr;
    TModeloLista& m = d->modelo(TipoLista::DecValor);
    if (TFila* ya = m.Busca(ItemDec->AnioId, ItemDec->NroId))
        m.Quita(ya); // the value-declaration list never holds a document twice
    auto f = std::make_unique<TFila>();
    ItemDec->IdDva = DecVal.idDva;
    ItemDec->rtnImportador = DecVal.rtnImportador;
    f->preImpreso = DecVal.PreImpreso;
    f->decVal = std::move(ItemDec);
    const int grupo = qMax(0, m.IndiceGrupoId(d->grupoPara(TipoLista::DecValor, *f)));
    TFila* fila = m.Agrega(grupo, std::move(f), Insertar);
    if (!fila)
        return nullptr;
    TItemListaDecVal* r = fila->decVal.get();
    if (Insertar) {
        d->selecciona(TipoLista::DecValor, fila, true);
        if (FVentana) {
            FVentana->HabilitaBotonesDeclaracionesVal(r);
            FVentana->CargaVistaRapidaDecVal(r, true);
        }
    }
    return r;
}

void TListasPrincipales::ModificaItemDecVal(TItemListaDecVal& ItemDec, TItemListaDecVal* AItem, const TDecVal& DecVal) {
    TModeloLista& m = d->modelo(TipoLista::DecValor);
    TFila* f = m.BuscaRegistro(AItem);
    if (!f)
        return;
    TItemListaDecVal& r = *f->decVal;
    r.rtnImportador = DecVal.rtnImportador;
    r.FechaAlta = ItemDec.FechaAlta;
    // This column's own rule: the client's name, else the catalog's, else " NO EXISTE RTN".
    QString nombre;
    try {
        if (const std::optional<TDatosCliente> c = FEntorno.dat->BuscaDatosCliente(DecVal.rtnImportador))
            nombre = c->Nombre.trimmed();
        if (nombre.isEmpty() && FEntorno.referencias) {
            nombre = FEntorno.referencias->BuscaDescExportador(DecVal.rtnImportador, QString());
            if (nombre == kNoDefinidoListas)
                nombre.clear();
        }
    } catch (const std::exception& ex) {
        qbx::platform::logError(kClase, "ModificaItemDecVal", textoError(ex));
    }
    f->fijos.insert(1, nombre.isEmpty() ? QStringLiteral(" NO EXISTE RTN") : nombre);
    f->fijos.insert(4, d->login());
    m.FilaCambiada(f);
}

TItemListaMan* TListasPrincipales::AgregaItemManifesto(std::unique_ptr<TItemListaMan> ItemMan, const TDatMan& DatMan,
                                                       bool Insertar) {
    if (!ItemMan)
        return nullptr;
    TModeloLista& m = d->modelo(TipoLista::Manifiestos);
    if (TFila* ya = m.Busca(ItemMan->AnioId, ItemMan->NroId))
        m.Quita(ya);
    auto f = std::make_unique<TFila>();
    ItemMan->FechaSalida = DatMan.fechaArvSalTrn;
    ItemMan->Aduana = DatMan.aduana;
    ItemMan->Tipo = DatMan.tipoManifiesto;
    ItemMan->refExterna = DatMan.refExterna;
    ItemMan->IdDeclarante = DatMan.idDeclarante;
    ItemMan->OrigenDest =
        d->impExp(DatMan.tipoManifiesto) == QStringLiteral("E") ? DatMan.paisDestinoTrn : DatMan.paisProcedenciaTrn;
    f->man = std::move(ItemMan);
    // Manifests are always grouped by age.
    const int grupo = qMax(0, m.IndiceGrupoId(d->grupoPorEdad(TipoLista::Manifiestos, f->man->FechaAlta)));
    TFila* fila = m.Agrega(grupo, std::move(f), Insertar);
    if (!fila)
        return nullptr;
    TItemListaMan* r = fila->man.get();
    if (Insertar) {
        d->selecciona(TipoLista::Manifiestos, fila, true);
        if (FVentana) {
            FVentana->HabilitaBotonesManifiestos(r);
            FVentana->CargaVistaRapidaMan(r, true);
        }
    }
    return r;
}

void TListasPrincipales::ModificaItemManifesto(TItemListaMan& AItem, TItemListaMan* ALvItem, const TDatMan& DatMan) {
    TModeloLista& m = d->modelo(TipoLista::Manifiestos);
    AItem.IdDeclarante = DatMan.idDeclarante;
    TFila* f = m.BuscaRegistro(ALvItem);
    if (!f)
        return;
    TItemListaMan& r = *f->man;
    r.IdDeclarante = DatMan.idDeclarante;
    r.Aduana = DatMan.aduana;
    r.FechaAlta = AItem.FechaAlta;
    r.FechaSalida = DatMan.fechaArvSalTrn;
    r.refExterna = DatMan.refExterna;
    r.IdRegistro = AItem.IdRegistro;
    // The country column follows the document; the record's OrigenDest stays as it was.
    const QString pais =
        d->impExp(DatMan.tipoManifiesto) == QStringLiteral("E") ? DatMan.paisDestinoTrn : DatMan.paisProcedenciaTrn;
    f->fijos.insert(6, d->pais(pais));
    f->fijos.insert(7, TextoEntero(double(DatMan.Titulos.size())));
    m.FilaCambiada(f);
}

TItemListaDti* TListasPrincipales::AgregaItemTransito(std::unique_ptr<TItemListaDti> ItemDti, const TDatDtiDB& DatDti,
                                                      bool Insertar) {
    if (!ItemDti)
        return nullptr;
    TModeloLista& m = d->modelo(TipoLista::Transitos);
    if (TFila* ya = m.Busca(ItemDti->AnioId, ItemDti->NroId))
        m.Quita(ya);
    auto f = std::make_unique<TFila>();
    f->identificadorDTI = DatDti.identificadorDTI;
    f->aduanaPar = DatDti.aduanaPar;
    f->aduanaDst = DatDti.aduanaDst;
    f->paisProc = DatDti.paisProc;
    f->paisDst = DatDti.paisDst;
    f->fechaAduPar = DatDti.fechaAduPar;
    f->dti = std::move(ItemDti);
    const int grupo = qMax(0, m.IndiceGrupoId(d->grupoPorEdad(TipoLista::Transitos, f->dti->FechaAlta)));
    TFila* fila = m.Agrega(grupo, std::move(f), Insertar);
    if (!fila)
        return nullptr;
    TItemListaDti* r = fila->dti.get();
    if (Insertar) {
        d->selecciona(TipoLista::Transitos, fila, true);
        if (FVentana)
            FVentana->CargaVistaRapidaDti(r, true);
    }
    return r;
}

void TListasPrincipales::ModificaItemTransito(TItemListaDti* AItem, const TDatDtiDB& DatDti, TItemListaDti& ItemDti) {
    TModeloLista& m = d->modelo(TipoLista::Transitos);
    TFila* f = m.BuscaRegistro(AItem);
    if (!f)
        return;
    TItemListaDti& r = *f->dti;
    r.TotBultos = ItemDti.TotBultos;
    r.TotPeso = ItemDti.TotPeso;
    r.TotValor = ItemDti.TotValor;
    f->identificadorDTI = DatDti.identificadorDTI;
    f->aduanaPar = DatDti.aduanaPar;
    f->aduanaDst = DatDti.aduanaDst;
    f->paisProc = DatDti.paisProc;
    f->paisDst = DatDti.paisDst;
    f->fechaAduPar = DatDti.fechaAduPar;
    // The modifier counts the document's items and shows the status by its transit id.
    f->fijos.insert(8, QString::number(DatDti.Items.size()));
    f->fijos.insert(10, FEntorno.globales->ObtieneDescripcionEstatus(DatDti.identificadorTransito.isEmpty() ? 0 : 1));
    m.FilaCambiada(f);
}

// ---- status updaters ----

void TListasPrincipales::UpdateEstatusItemMan(int AnioId, int NroId, int NuevoEstatus) {
    TModeloLista& m = d->modelo(TipoLista::Manifiestos);
    TFila* f = m.Busca(AnioId, NroId);
    if (!f)
        return;
    f->man->Estatus = NuevoEstatus;
    m.FilaCambiada(f);
    if (ManifiestoSeleccionado() == f->man.get() && FVentana) {
        FVentana->HabilitaBotonesManifiestos(f->man.get());
        FVentana->CargaVistaRapidaMan(f->man.get(), true);
    }
}

void TListasPrincipales::UpdateEstatusItemDec(int AnioId, int NroId, int NuevoEstatus) {
    TModeloLista& m = d->modelo(TipoLista::Declaraciones);
    if (TFila* f = m.Busca(AnioId, NroId)) {
        f->dec->Estatus = NuevoEstatus;
        m.FilaCambiada(f);
    }
}

void TListasPrincipales::UpdateEstatusItemDecVal(int AnioId, int NroId, int NuevoEstatus) {
    TModeloLista& m = d->modelo(TipoLista::DecValor);
    TFila* f = m.Busca(AnioId, NroId);
    if (!f)
        return;
    f->decVal->Estatus = NuevoEstatus;
    if (DecValSeleccionada() == f->decVal.get() && FVentana)
        FVentana->HabilitaBotonesDeclaracionesVal(f->decVal.get());
}

void TListasPrincipales::ActualizaEstatusDecSeleccionada(TipoLista lista, int Estatus) {
    if (lista != TipoLista::Declaraciones)
        return;
    const QList<TFila*> sel = d->seleccionadas(lista);
    if (sel.isEmpty())
        return;
    sel.first()->dec->Estatus = Estatus;
    d->modelo(lista).FilaCambiada(sel.first());
}

void TListasPrincipales::ActualizaEstatusItemDecLista(TItemListaDec* ItemDec, int Estatus, const QString& Registro) {
    TModeloLista& m = d->modelo(TipoLista::Declaraciones);
    TFila* f = m.BuscaRegistro(ItemDec);
    if (!f)
        return;
    f->dec->Estatus = Estatus;
    if (!Registro.isEmpty())
        f->idRegistro = Registro;
    m.FilaCambiada(f);
}

void TListasPrincipales::ActualizaEstatusItemManLista(TItemListaMan* ItemMan, int Estatus) {
    TModeloLista& m = d->modelo(TipoLista::Manifiestos);
    TFila* f = m.BuscaRegistro(ItemMan);
    if (!f)
        return;
    f->man->Estatus = Estatus;
    m.FilaCambiada(f);
}

// ---- passed on to the window ----

void TListasPrincipales::HabilitaBotonesDeclaraciones(TItemListaDec* ItemDec) {
    if (FVentana)
        FVentana->HabilitaBotonesDeclaraciones(ItemDec);
}
void TListasPrincipales::CargaVistaRapidaDec(TItemListaDec* ItemDec, bool Force) {
    if (FVentana)
        FVentana->CargaVistaRapidaDec(ItemDec, Force);
}
void TListasPrincipales::HabilitaBotonesDeclaracionesVal(TItemListaDecVal* ItemDecVal) {
    if (FVentana)
        FVentana->HabilitaBotonesDeclaracionesVal(ItemDecVal);
}
void TListasPrincipales::CargaVistaRapidaDecVal(TItemListaDecVal* ItemDec, bool Force) {
    if (FVentana)
        FVentana->CargaVistaRapidaDecVal(ItemDec, Force);
}
void TListasPrincipales::HabilitaBotonesManifiestos(TItemListaMan* ItemMan) {
    if (FVentana)
        FVentana->HabilitaBotonesManifiestos(ItemMan);
}
void TListasPrincipales::HabilitaBotonesTransitos(TItemListaDti*) {}
void TListasPrincipales::CargaVistaRapidaDti(TItemListaDti* ItemDti, bool Force) {
    if (FVentana)
        FVentana->CargaVistaRapidaDti(ItemDti, Force);
}

// ---- selection ----

TItemListaDec* TListasPrincipales::DeclaracionSeleccionada() {
    const QList<TFila*> sel = d->seleccionadas(TipoLista::Declaraciones);
    return sel.isEmpty() ? nullptr : sel.first()->dec.get();
}
TItemListaDecVal* TListasPrincipales::DecValSeleccionada() {
    const QList<TFila*> sel = d->seleccionadas(TipoLista::DecValor);
    return sel.isEmpty() ? nullptr : sel.first()->decVal.get();
}
TItemListaMan* TListasPrincipales::ManifiestoSeleccionado() {
    const QList<TFila*> sel = d->seleccionadas(TipoLista::Manifiestos);
    return sel.isEmpty() ? nullptr : sel.first()->man.get();
}
TItemListaDti* TListasPrincipales::TransitoSeleccionado() {
    const QList<TFila*> sel = d->seleccionadas(TipoLista::Transitos);
    return sel.isEmpty() ? nullptr : sel.first()->dti.get();
}

QList<TItemListaDec*> TListasPrincipales::ObtieneDeclaracionesSeleccionadas(int Estatus) {
    QList<TItemListaDec*> l;
    for (TFila* f : d->seleccionadas(TipoLista::Declaraciones)) {
        if (f->dec->Estatus == Estatus)
            l << f->dec.get();
    }
    return l;
}

QList<TItemListaMan*> TListasPrincipales::ObtieneManifiestosSeleccionados(int Estatus) {
    QList<TItemListaMan*> l;
    for (TFila* f : d->seleccionadas(TipoLista::Manifiestos)) {
        if (f->man->Estatus == Estatus)
            l << f->man.get();
    }
    return l;
}

int TListasPrincipales::CantidadSeleccionados(TipoLista lista) const {
    return int(d->seleccionadas(lista).size());
}

int TListasPrincipales::ObtieneIndiceItem(TipoLista lista, const void* registro) const {
    d->esperaGrupos(lista);
    const QList<TFila*> filas = d->modelos[size_t(idx(lista))]->Filas();
    for (qsizetype i = 0; i < filas.size(); ++i) {
        if (filas[i]->Registro() == registro)
            return int(i);
    }
    return 0;
}

void TListasPrincipales::SeleccionaItemLista(TipoLista lista, int posicion) {
    d->esperaGrupos(lista);
    const QList<TFila*> filas = d->modelo(lista).Filas();
    if (filas.isEmpty()) {
        if (FVentana)
            FVentana->LimpiaVistaRapida();
        return;
    }
    if (posicion < 0 || posicion >= filas.size())
        posicion = 0;
    d->selecciona(lista, filas[posicion], true);
}

bool TListasPrincipales::SeleccionaDecPorPreimpreso(const QString& texto) {
    d->esperaGrupos(TipoLista::Declaraciones);
    TModeloLista& m = d->modelo(TipoLista::Declaraciones);
    for (TFila* f : m.Filas()) {
        if (d->Texto(m, *f, m.Grupo(m.GrupoDe(f)), 4) == texto) {
            d->selecciona(TipoLista::Declaraciones, f, true);
            return true;
        }
    }
    if (m.TodoLeido())
        return false;
    // Not read yet: one small statement finds the first such document of the list.
    const EstadoCarga e = d->copiaEstado(TipoLista::Declaraciones);
    if (!e.base)
        return false;
    int anio = 0, nro = 0;
    try {
        ConsultaEstructurada c = d->acotada(TipoLista::Declaraciones, e);
        c.Donde(Condicion::Igual(QStringLiteral("REFEXTERNA"), texto));
        c = e.conOrden(c.ConColumnas({QStringLiteral("ANIOID"), QStringLiteral("NROID")}));
        TdmPluvexDat::Lectura lectura(*FEntorno.dat);
        auto qr = c.CreaQuery(*FEntorno.dat);
        qr->Open();
        if (qr->Eof())
            return false;
        anio = qr->Fields(0).AsInteger();
        nro = qr->Fields(1).AsInteger();
    } catch (const std::exception& ex) {
        qbx::platform::logError(kClase, "SeleccionaDecPorPreimpreso", textoError(ex));
        return false;
    }
    TFila* f = d->buscaOLee(TipoLista::Declaraciones, anio, nro);
    if (!f)
        return false;
    d->selecciona(TipoLista::Declaraciones, f, true);
    return true;
}

bool TListasPrincipales::reselecciona(TipoLista t, int AnioId, int NroId) {
    TFila* f = (AnioId || NroId) ? d->buscaOLee(t, AnioId, NroId) : nullptr;
    if (!f) {
        if (FVentana)
            FVentana->LimpiaVistaRapida();
        return false;
    }
    d->selecciona(t, f, true);
    return true;
}

bool TListasPrincipales::ReseleccionaDeclaracion(int AnioId, int NroId) {
    return reselecciona(TipoLista::Declaraciones, AnioId, NroId);
}
bool TListasPrincipales::ReseleccionaDecVal(int AnioId, int NroId) {
    return reselecciona(TipoLista::DecValor, AnioId, NroId);
}
bool TListasPrincipales::ReseleccionaManifiesto(int AnioId, int NroId) {
    return reselecciona(TipoLista::Manifiestos, AnioId, NroId);
}

// ---- sorting ----

QString TListasPrincipales::CampoOrden(TipoLista lista, int column) {
    const QList<TColumnaLista>& columnas = desc(lista).columnas;
    if (column < 0 || column >= columnas.size() || !columnas[column].orden)
        return {};
    return QString::fromLatin1(columnas[column].orden);
}

int TListasPrincipales::OrdenActual(TipoLista lista) const {
    return d->orden[size_t(idx(lista))];
}

void TListasPrincipales::SetOrden(TipoLista lista, int orden) {
    d->orden[size_t(idx(lista))] = orden;
}

bool TListasPrincipales::OrdenaPorColumna(TipoLista lista, int column) {
    const QString campo = CampoOrden(lista, column);
    if (campo.isEmpty())
        return false;
    // A grouped list keeps its groups' order.
    if (d->agrupaPorUsuario(lista) || d->agrupaPorImportador(lista))
        return false;
    int& orden = d->orden[size_t(idx(lista))];
    orden = orden == 1 ? 0 : 1;
    const bool ascendente = orden == 1;
    const QDateTime desde = inicioDelDia(QDate::currentDate().addDays(-(FEntorno.globales->RangoDias() + 30)));
    FEntorno.globales->setLastError(QString());
    switch (lista) {
    case TipoLista::Declaraciones:
        return BuscaDecPorFechasdeAlta(true, false, desde, {}, campo, ascendente, true);
    case TipoLista::Manifiestos:
        return BuscaManPorFechasdeAlta(true, false, desde, {}, campo, ascendente);
    case TipoLista::Transitos: // nothing loads the transit list
    case TipoLista::DecValor:
        break;
    }
    return false;
}

void TListasPrincipales::LimpiaLista(TipoLista lista) {
    d->conteos[size_t(idx(lista))].reset();
    d->modelo(lista).Reinicia(d->gruposPorEdad(lista, std::nullopt));
    d->modelo(lista).SetConteosListos(true);
    QMutexLocker lock(&d->mutexEstado);
    d->estado[size_t(idx(lista))] = {};
}

// ---- local searches ----

QStringList TListasPrincipales::ColumnasLista(TipoLista lista) {
    return desc(lista).columnasSql;
}

ConsultaEstructurada TListasPrincipales::SeleccionLista(TipoLista lista) {
    const TDescripcionLista& l = desc(lista);
    ConsultaEstructurada c(QString::fromLatin1(l.tabla), l.columnasSql);
    if (l.columnaTipo)
        c.Donde(Condicion::Igual(QString::fromLatin1(l.columnaTipo), QStringLiteral("D")));
    return c;
}

bool TListasPrincipales::CargaBusqueda(TipoLista lista, const ConsultaEstructurada& seleccion,
                                       const QList<QPair<QString, bool>>& orden) {
    QBX_TRACE(kClase, "BuscarLocalmente");
    EstadoCarga e;
    e.base = seleccion;
    e.orden = orden;
    // Pages need a stable order; a search without one lists the newest first, as the date window.
    if (e.orden.isEmpty())
        e.orden = {{columnaFecha(lista), true}};
    e.lista = e.conOrden(seleccion);
    e.corte = QDateTime::currentDateTime();
    const EstadoCarga previo = d->copiaEstado(lista);
    bool reemplazada = false;
    const QMetaObject::Connection c =
        connect(&d->modelo(lista), &QAbstractItemModel::modelReset, this, [&reemplazada] { reemplazada = true; });
    const bool ok = d->cargaEstado(lista, e, true);
    disconnect(c);
    if (!ok && !reemplazada) {
        // The rows listed belong to the previous statement: their next pages must still read it.
        QMutexLocker lock(&d->mutexEstado);
        d->estado[size_t(idx(lista))] = previo;
    }
    return ok;
}

} // namespace qbx::mainwindow
