/*
 * Shows the details of one history record with its list of errors, and lets the clerk save its
 * snapshot or open it in an editor. DataStream holds the snapshot compressed, and Tipo tells a
 * manifest from a declaration; saving and viewing both depend on the two and unpack the bytes
 * afresh each time. The error list must be filled before the dialog is shown, because showing it
 * decides whether the error area stays visible. Failures raised while saving or viewing end in a
 * message box.
 */
#include "frm_DetHistorico.h"

#include "dm_Globales.h"
#include "frm_Historico.h"
#include "frm_MsjError.h"
#include "frm_TxtLicencia.h"
#include "qbx_carpetasdialogo.h"
#include "qbx_compresion.h"
#include "qbx_editoreshistorico.h"
#include "qbx_error.h"
#include "qbx_flujos.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <optional>

using namespace qbx::historico;

namespace {

// The editors' consultation mode: the snapshot is shown, never saved.
constexpr int kModoConsulta = 3;

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto = QString()) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

// Puts the main window's customs tab back whatever way the editor ends.
class ApartaPestana {
public:
    // The tab is set aside on construction and restored by the destructor, so an early return or
    // an exception can't skip the restore.
    explicit ApartaPestana(IEditoresHistorico& editores) : FEditores(editores) { FEditores.ApartaPestanaDuxel(); }
    ~ApartaPestana() { FEditores.RestauraPestanaDuxel(); }
    // A copy would restore the tab a second time when it was destroyed.
    ApartaPestana(const ApartaPestana&) = delete;
    ApartaPestana& operator=(const ApartaPestana&) = delete;

private:
    // Held by reference, so the editors object must outlive the guard.
    IEditoresHistorico& FEditores;
};

} // namespace

TfrmDetHistorico::TfrmDetHistorico(QWidget* AOwner) : QDialog(AOwner) {
    setWindowTitle(QStringLiteral("Detalle de Histórico"));
    resize(520, 380);

    lblFechaTrans = etiqueta(this, QStringLiteral("lblFechaTrans"), QStringLiteral("Fecha Local"));
    lblDescFechaTrans = etiqueta(this, QStringLiteral("lblDescFechaTrans"));
    lblAccion = etiqueta(this, QStringLiteral("lblAccion"), QStringLiteral("Acción"));
    lblDescAccion = etiqueta(this, QStringLiteral("lblDescAccion"));
    lblTituloDescripcion = etiqueta(this, QStringLiteral("lblTituloDescripcion"), QStringLiteral("Descripción"));
    lblDescDescripcion = etiqueta(this, QStringLiteral("lblDescDescripcion"));
    lblFechaHoraTrans = etiqueta(this, QStringLiteral("lblFechaHoraTrans"), QStringLiteral("Fecha DUXEL"));
    lblDescFechaHoraTrans = etiqueta(this, QStringLiteral("lblDescFechaHoraTrans"));
    lblNroTrans = etiqueta(this, QStringLiteral("lblNroTrans"), QStringLiteral("Nro. Transacción"));
    lblDescNroTrans = etiqueta(this, QStringLiteral("lblDescNroTrans"));
    lblErrores = etiqueta(this, QStringLiteral("lblErrores"), QStringLiteral("Errores"));
    Separador = new QFrame(this);
    Separador->setFrameShape(QFrame::HLine);
    lbErrores = new QListWidget(this);
    lbErrores->setObjectName(QStringLiteral("lbErrores"));

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setDefault(true);
    btnVerDatos = new QPushButton(QStringLiteral("Ver Datos"), this);
    btnVerDatos->setObjectName(QStringLiteral("btnVerDatos"));
    // This button and btnGuardar start hidden; their handlers still check DataStream themselves.
    btnVerDatos->setVisible(false);
    btnGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnGuardar->setVisible(false);
    btnVerTexto = new QPushButton(QStringLiteral("Ver texto"), this);
    btnVerTexto->setObjectName(QStringLiteral("btnVerTexto"));

    auto* datos = new QGridLayout;
    // Each pair becomes one grid row, caption in column 0 and value in column 1, in this order.
    const QList<QPair<QLabel*, QLabel*>> filas{{lblFechaTrans, lblDescFechaTrans},
                                               {lblAccion, lblDescAccion},
                                               {lblTituloDescripcion, lblDescDescripcion},
                                               {lblFechaHoraTrans, lblDescFechaHoraTrans},
                                               {lblNroTrans, lblDescNroTrans}};
    for (int i = 0; i < filas.size(); ++i) {
        datos->addWidget(filas[i].first, i, 0);
        datos->addWidget(filas[i].second, i, 1);
    }
    datos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnVerTexto);
    botones->addStretch(1);
    botones->addWidget(btnGuardar);
    botones->addWidget(btnVerDatos);
    botones->addWidget(btnAceptar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(datos);
    layout->addWidget(Separador);
    layout->addWidget(lblErrores);
    // The stretch of 1 gives the list the extra height when the dialog grows.
    layout->addWidget(lbErrores, 1);
    layout->addLayout(botones);

    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnGuardar, &QPushButton::clicked, this, &TfrmDetHistorico::btnGuardarClick);
    connect(btnVerDatos, &QPushButton::clicked, this, &TfrmDetHistorico::btnVerDatosClick);
    connect(btnVerTexto, &QPushButton::clicked, this, &TfrmDetHistorico::btnVerTextoClick);
    connect(lbErrores, &QListWidget::itemDoubleClicked, this, &TfrmDetHistorico::lbErroresDblClick);

    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
}

// An empty error list hides its caption, separator and text button as well, and shrinks the
// dialog. Nothing here shows them again, so errors added after the first showing would stay out of
// sight.
void TfrmDetHistorico::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btnAceptar->setFocus();
    if (lbErrores->count() == 0) {
        lblErrores->hide();
        lbErrores->hide();
        Separador->hide();
        btnVerTexto->hide();
        // The remaining rows fit in the short window the clerk knows.
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // The layout's constraint and the minimum height are lifted before resizing, since Qt
        // won't resize a widget below its minimum. The width is kept; only the height drops, from
        // 380 to 209.
        setMinimumHeight(0);
        resize(width(), 209);
    }
}

// Any type other than kTipoManifiesto gets the declaration filter. ExtensionArchivo makes the same
// choice, and the two must stay in step.
QString TfrmDetHistorico::FiltroArchivo(int ATipo) {
    return ATipo == kTipoManifiesto ? QStringLiteral("Archivos de Manifiesto(*.imf)")
                                    : QStringLiteral("Archivos de Declaraciones Aduaneras(*.idf)");
}

QString TfrmDetHistorico::ExtensionArchivo(int ATipo) {
    return ATipo == kTipoManifiesto ? QStringLiteral("imf") : QStringLiteral("idf");
}

// Writes the unpacked container, not the compressed bytes held in DataStream. Returns false, with
// no file touched, when the snapshot is empty or can't be unpacked; a failed write throws instead,
// so true always means the file was written.
bool TfrmDetHistorico::GuardaInstantanea(const QString& AArchivo) const {
    if (DataStream.isEmpty())
        return false;
    const std::optional<QByteArray> contenedor = qbx::DescomprimeDynArray(DataStream);
    if (!contenedor)
        return false;
    // A short write counts as a failure: with a container of 1000 bytes, a write that returns 600,
    // or -1 on error, makes the lambda return false.
    const bool escrito = qbx::GuardaArchivo(
        AArchivo, [&](QIODevice& archivo) { return archivo.write(*contenedor) == contenedor->size(); });
    if (!escrito)
        throw qbx::Error(QStringLiteral("No se pudo escribir el archivo %1.").arg(AArchivo));
    return true;
}

void TfrmDetHistorico::btnGuardarClick() {
    if (DataStream.isEmpty())
        return;
    QFileDialog dialogo(this);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilter(FiltroArchivo(Tipo));
    // Qt adds this suffix to a name typed without one, so "enero" becomes "enero.idf" for a
    // declaration.
    dialogo.setDefaultSuffix(ExtensionArchivo(Tipo));
    const QString tipo = qbx::platform::dialogFileKind(FiltroArchivo(Tipo), ExtensionArchivo(Tipo));
    qbx::platform::startDialogIn(dialogo, tipo);
    const QString archivo = qbx::platform::runFileDialog(dialogo, tipo);
    // An empty path ends the save without a message.
    if (archivo.isEmpty())
        return;
    try {
        if (GuardaInstantanea(archivo))
            qbx::MuestraInformacion(QStringLiteral("Archivo guardado con éxito."), QStringLiteral("Informción"), this);
    } catch (const qbx::Error& e) {
        // Exceptions are stopped inside the slot because Qt doesn't support them passing through
        // its event loop.
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromLocal8Bit(e.what()), qbx::kTituloError.toString(), this);
    }
}

// Unpacks the snapshot into memory, parses it according to Tipo and hands the result to the
// matching editor in consultation mode. A snapshot that can't be unpacked or parsed ends the call
// quietly, as does any other Tipo.
void TfrmDetHistorico::btnVerDatosClick() {
    IEditoresHistorico* editores = EditoresHistorico();
    if (!editores || DataStream.isEmpty())
        return;
    try {
        const std::optional<QByteArray> contenedor = qbx::DescomprimeDynArray(DataStream);
        if (!contenedor)
            return;
        QBuffer flujo;
        // The data must be set before opening, as QBuffer ignores setData while it is open.
        flujo.setData(*contenedor);
        flujo.open(QIODevice::ReadOnly);
        if (Tipo == kTipoDeclaracion) {
            const std::optional<TDatDec> dec = qbx::LeeDecFromStream(&flujo);
            // The header is checked as well because its regimen is read below to choose the
            // editor.
            if (!dec || !dec->Caratula)
                return;
            // Created only after parsing succeeds, so an unreadable snapshot never disturbs the
            // tab. If the editor throws, unwinding restores the tab before the catch below shows
            // its message.
            ApartaPestana aparta(*editores);
            // Only regimen "1100" opens the FAUCA editor; any other value, even an empty one,
            // opens the declaration editor.
            if (dec->Caratula->regimen != QLatin1String("1100"))
                editores->MuestraDeclaracion(this, *dec, kModoConsulta, 0, 0);
            else
                editores->MuestraFAUCA(this, *dec, kModoConsulta, 0, 0);
        } else if (Tipo == kTipoManifiesto) {
            const std::optional<qbx::TDatManLeido> man = qbx::LeeManFromStream(&flujo);
            if (!man)
                return;
            ApartaPestana aparta(*editores);
            editores->MuestraManifiesto(this, *man, kModoConsulta, 0, 0);
        }
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromLocal8Bit(e.what()), qbx::kTituloError.toString(), this);
    }
}

// Joins all the errors, one per line and in list order, into a single text window.
void TfrmDetHistorico::btnVerTextoClick() {
    QStringList lineas;
    for (int i = 0; i < lbErrores->count(); ++i)
        lineas << lbErrores->item(i)->text();
    TfrmTxtLicencia texto(this, lineas.join(QLatin1Char('\n')));
    texto.setWindowTitle(QStringLiteral("Errores"));
    texto.exec();
}

// Shows only the double-clicked error, in a window of its own where a long message can be read
// whole.
void TfrmDetHistorico::lbErroresDblClick(QListWidgetItem* AItem) {
    if (!AItem)
        return;
    TfrmMsjError mensaje(this);
    mensaje.setWindowTitle(QStringLiteral("Detalle Mensaje de Error"));
    mensaje.memError->setPlainText(AItem->text());
    mensaje.exec();
}
