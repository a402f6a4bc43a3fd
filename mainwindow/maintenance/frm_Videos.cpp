/*
 * Lists the tutorial videos in a tree and opens the one that is double-clicked. CargaLista and
 * lvListaVideosDblClick follow one pattern: refuse while FOcupado is set, raise the busy state,
 * run the service calls on the thread pool, then take the result back on the UI thread through a
 * QFutureWatcher. The worker lambdas hold a pointer to the global module and plain values, not the
 * window or its rows, so the widgets are touched on the UI thread alone. The global module must
 * therefore outlive a running task.
 */
#include "frm_Videos.h"

#include "dm_Globales.h"
#include "qbx_clienteservicio.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QFutureWatcher>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace qbx::ventana {

// The order must match the header labels set in the constructor, because lvListaVideosDblClick
// reads the id back from column 4. A negative duration counts as 0. For 3725 seconds, 3725 / 3600
// = 1, 62 % 60 = 2 and 3725 % 60 = 5, which gives "01:02:05".
QStringList TextosVideo(const TdmGlobales& g, const TXVideoItem& video) {
    const int s = qMax(0, video.Duracion);
    const QString duracion = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
    return {video.Nombre, video.Categoria, duracion, g.FormateaFecha(false, video.Fecha), QString::number(video.Id),
            video.URL};
}

bool EsDireccionVideo(const QString& direccion) {
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
}

} // namespace qbx::ventana

namespace {

const QString kErrorVideo = QStringLiteral("No se pudo cargar video tutorial.");

} // namespace

TfrmVideos::TfrmVideos(QWidget* AOwner, TdmGlobales& g) : QDialog(AOwner), FGlobales(g) {
    setWindowTitle(QStringLiteral("Videos de ayuda"));
    lvListaVideos = new QTreeWidget(this);
    lvListaVideos->setRootIsDecorated(false);
    lvListaVideos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvListaVideos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvListaVideos->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Categoria"), QStringLiteral("Duración"),
                                    QStringLiteral("Fecha"), QStringLiteral("Id"), QStringLiteral("URL")});
    const int anchos[] = {230, 100, 80, 80};
    for (int i = 0; i < 4; ++i)
        lvListaVideos->setColumnWidth(i, anchos[i]);
    // The id and the address travel hidden with their row, so sorting out which video was clicked
    // needs no second list.
    lvListaVideos->setColumnHidden(4, true);
    lvListaVideos->setColumnHidden(5, true);
    connect(lvListaVideos, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { lvListaVideosDblClick(item); });
    scActivityIndicator1 = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into a busy indicator, as the service calls report no
    // progress.
    scActivityIndicator1->setRange(0, 0);
    scActivityIndicator1->setTextVisible(false);
    scActivityIndicator1->setVisible(false);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lvListaVideos, 1);
    capa->addWidget(scActivityIndicator1);
    resize(540, 360);
}

void TfrmVideos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes again after each hide; the flag keeps those from fetching the list anew.
    if (!FMostrado) {
        FMostrado = true;
        CargaLista();
    }
}

void TfrmVideos::closeEvent(QCloseEvent* event) {
    if (FOcupado)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Esc arrives through reject() and not through closeEvent(), so both need the busy test.
void TfrmVideos::reject() {
    if (!FOcupado)
        QDialog::reject();
}

// Both tasks raise this before they start and drop it in their finished handler; left raised, the
// window could no longer be closed by the user.
void TfrmVideos::ActivaIndicador(bool activo) {
    FOcupado = activo;
    scActivityIndicator1->setVisible(activo);
}

void TfrmVideos::CargaLista() {
    if (FOcupado)
        return;
    ActivaIndicador(true);
    struct TListaRecibida {
        QList<TXVideoItem> videos;
        QString error;
    };
    auto* tarea = new QFutureWatcher<TListaRecibida>(this);
    // Connected before setFuture, so that a task ending at once still delivers its signal. The
    // watcher is a child of the window: if the window is destroyed first, this handler does not
    // run.
    connect(tarea, &QFutureWatcher<TListaRecibida>::finished, this, [this, tarea] {
        tarea->deleteLater();
        const TListaRecibida r = tarea->result();
        ActivaIndicador(false);
        // After a failure the rows already listed stay, since clearing happens only on the other
        // branch.
        if (!r.error.isEmpty()) {
            qbx::MuestraError(r.error, qbx::kTituloError.toString(), this);
        } else {
            lvListaVideos->setUpdatesEnabled(false);
            lvListaVideos->clear();
            for (const TXVideoItem& v : r.videos)
                lvListaVideos->addTopLevelItem(new QTreeWidgetItem(qbx::ventana::TextosVideo(FGlobales, v)));
            lvListaVideos->setUpdatesEnabled(true);
        }
        emit tareaTerminada();
    });
    TdmGlobales* g = &FGlobales;
    tarea->setFuture(QtConcurrent::run([g] {
        TListaRecibida r;
        // An exception leaves the task as text; uncaught, it would be thrown again by result() in
        // the handler.
        try {
            const auto cliente = qbx::servicio::ObtieneDataClient(*g, 0);
            if (cliente->VerificarServidorActivo() != QLatin1String("OK")) {
                r.error = QStringLiteral("Error al conectar con servidor de datos QORVA");
                return r;
            }
            r.videos = cliente->ObtienerVideoTutoriales();
            // An empty answer is reported as an error instead of being shown as a blank list.
            if (r.videos.isEmpty())
                r.error = QStringLiteral("Error en respuesta de servidor QORVA.");
        } catch (const std::exception& e) {
            r.error = QString::fromUtf8(e.what());
        }
        return r;
    }));
}

void TfrmVideos::lvListaVideosDblClick(QTreeWidgetItem* item) {
    if (!item || FOcupado)
        return;
    // The id is copied now because the worker must not touch the row. The address in column 5 is
    // not used: the service is asked for it again.
    const int id = item->text(4).toInt();
    ActivaIndicador(true);
    struct TDireccionRecibida {
        QString url;
        QString error;
    };
    auto* tarea = new QFutureWatcher<TDireccionRecibida>(this);
    connect(tarea, &QFutureWatcher<TDireccionRecibida>::finished, this, [this, tarea] {
        tarea->deleteLater();
        const TDireccionRecibida r = tarea->result();
        ActivaIndicador(false);
        if (!r.error.isEmpty())
            qbx::MuestraError(r.error, qbx::kTituloError.toString(), this);
        // Whatever the service answers, only a web address goes to the browser.
        else if (!qbx::ventana::EsDireccionVideo(r.url))
            qbx::MuestraError(kErrorVideo, qbx::kTituloError.toString(), this);
        else
            qbx::dialogos::Soporte().AbreEnlace(QUrl(r.url.trimmed()));
        emit tareaTerminada();
    });
    TdmGlobales* g = &FGlobales;
    tarea->setFuture(QtConcurrent::run([g, id] {
        TDireccionRecibida r;
        try {
            const auto cliente = qbx::servicio::ObtieneDataClient(*g, 0);
            r.url = cliente->ObtieneURLVideoTutorial(qbx::servicio::GetControlReg(*g), id);
        } catch (const std::exception& e) {
            r.error = QString::fromUtf8(e.what());
        }
        return r;
    }));
}
