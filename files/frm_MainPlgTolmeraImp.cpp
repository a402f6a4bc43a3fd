/*
 * Fetches declarations from a remote service for the rows of an import sheet, lets the clerk
 * adjust them and hands them on by signal. SolicitudesTolmera turns the sheet in FHoja into
 * requests, TfrmConfirma shows them, and ProcesaSolicitudesTolmera sends them one after another on
 * a worker thread. The result returns to the window's thread through TerminaProceso, which fills
 * FRespuestas and the grid; btnGenerarClick merges the grid's edits into a copy and emits it.
 * FProcesando is true from the start of a run until TerminaProceso, and btnProcesarClick and the
 * destructor depend on it.
 */
#include "frm_MainPlgTolmeraImp.h"

#include "dm_Globales.h"
#include "frm_Errores.h"
#include "qbx_clienteservicio.h"
#include "qbx_error.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"
#include "qbx_registry.h"
#include "qbx_tablahoja.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::archivos {

namespace {

const QString kCierre = QStringLiteral("<< -------------------- >>");
// Heading for failures that belong to no single request, such as a refused login.
const QString kErrores = QStringLiteral("<< ERRORES >>");

// A null patron accepts any text, and the validator is a child of the box so that both go
// together. "[0-9]*" also accepts an empty box, so code reading it must cope with no number.
QLineEdit* caja(QWidget* padre, const char* nombre, int largo, const char* patron = nullptr, bool mayusculas = false) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(largo);
    if (patron)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(patron)), e));
    if (mayusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // textEdited reports typing and not setText, so the setText below does not call this
            // again; for the same reason texts set by code keep their case.
            if (t != t.toUpper()) {
                // setText moves the cursor to the end, which would misplace the next letter typed
                // in the middle of the text.
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    return e;
}

// The editors of the declarations list: whole numbers in "Régimen", "Aduana Ingreso/Salida" and
// "Plazo", bounded texts in the name and the address.
class EditoresDecs : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& indice) const override {
        // Column numbers follow the order of the gridDecs headings; column 0, the transit number,
        // gets no editor.
        switch (indice.column()) {
        case 1:
        case 3:
            return caja(padre, "editor", 4, "[0-9]*");
        case 2:
            return caja(padre, "editor", 35);
        case 4:
            return caja(padre, "editor", 50);
        case 5:
            return caja(padre, "editor", 2, "[0-9]*");
        default:
            return nullptr;
        }
    }
};

// One block per failure: heading, its lines, closing mark.
void agregaErrores(QStringList& errores, const QString& cabecera, const QStringList& lineas) {
    errores << cabecera << lineas << kCierre;
}

} // namespace

TConfigTolmera TConfigTolmera::Lee() {
    TConfigTolmera c;
    qbx::platform::Registry r(qbx::platform::RegistryRoot::LocalMachine);
    // A missing key is no error: the window then opens with empty defaults.
    if (!r.openKeyReadOnly(QString(qbx::platform::kQbxRegistryKey) + QStringLiteral("PlgTolmera")))
        return c;
    c.Regimen = r.readString(QStringLiteral("Regimen"));
    c.AduanaIngSal = r.readString(QStringLiteral("AduanaIngSal"));
    c.RtnImpoExpo = r.readString(QStringLiteral("RTNImpoExpo"));
    c.Declarante = r.readString(QStringLiteral("Declarante"));
    c.AduanaZona = r.readString(QStringLiteral("AduanaZona"));
    for (const QString& linea : r.readStringList(QStringLiteral("Declarantes"))) {
        // value(n) gives empty text for a missing part, so "7" and "7|x" are both usable lines; a
        // line with a blank first part is skipped.
        const QStringList partes = linea.split(u'|');
        if (partes.value(0).trimmed().isEmpty())
            continue;
        c.Declarantes.append({partes.value(0).trimmed(), partes.value(1).trimmed(), partes.value(2).trimmed()});
    }
    c.DeclaranteDomicilio = r.readString(QStringLiteral("DeclaranteDomicilio"));
    c.Domicilio = r.readString(QStringLiteral("Domicilio"));
    return c;
}

QList<TDuaZolInLocal> SolicitudesTolmera(const qbx::xlsx::THoja& AHoja, const QString& ADeclarante,
                                         const QString& AAduana, const QString& ARtn) {
    // Headings are compared without regard to case and the first match wins, so the sheet's
    // columns may come in any order.
    const auto columna = [&](const QString& nombre) {
        if (!AHoja.Filas.isEmpty())
            for (int c = 0; c < AHoja.columnas(); ++c)
                if (AHoja.Filas[0][c].toUpper() == nombre.toUpper())
                    return c;
        return 0;
    };
    const int cMan = columna(QStringLiteral("Manifiesto"));
    const int cTransito = columna(QStringLiteral("No. de Registro Puerto Cortes"));
    const int cProveedor = columna(QStringLiteral("Supplier"));
    const int cFactura = columna(QStringLiteral("# Factura"));
    const int cGuia = columna(QStringLiteral("GUIA"));
    const int cResolucion = columna(QStringLiteral("Documento #17"));
    bool ok = false;
    // Parsed once for all rows; text that is not a whole number gives idDeclarante 0.
    const int declarante = ADeclarante.trimmed().toInt(&ok);
    QList<TDuaZolInLocal> solicitudes;
    for (int f = 1; f < AHoja.Filas.size(); ++f) {
        const QStringList& fila = AHoja.Filas[f];
        // Rows may be shorter than the heading row; a cell beyond the end reads as empty.
        const auto celda = [&](int c) { return c < fila.size() ? fila[c].trimmed() : QString(); };
        // A request needs both the manifest and the transit number, so blank or half-filled rows
        // drop out without notice.
        if (celda(cMan).isEmpty() || celda(cTransito).isEmpty())
            continue;
        TDuaZolInLocal s;
        s.idDeclarante = ok ? declarante : 0;
        s.Setaduana(AAduana.trimmed());
        s.SetrucImpoExpo(ARtn);
        s.SetnroManifiesto(celda(cMan));
        s.SetdecTransito(celda(cTransito));
        s.NombreProveedor = celda(cProveedor);
        s.NroFactura = celda(cFactura);
        s.DocTransporte = celda(cGuia);
        s.NroResolucion = celda(cResolucion);
        solicitudes.append(s);
    }
    return solicitudes;
}

// Runs on the worker thread, so it takes plain values instead of reading widgets. Failures thrown
// as qbx::Error or std::exception end up in Errores and do not leave this function; declarations
// obtained before such a failure are kept in the result.
TResultadoTolmera ProcesaSolicitudesTolmera(qbx::servicio::TXDataClient& ACliente, TXControlReg AControl,
                                            const QString& AToken, IGuardaTokenTolmera* AGuardaToken,
                                            const QList<TDuaZolInLocal>& ASolicitudes, const TDatosRunTolmera& ADatos) {
    TResultadoTolmera r;
    try {
        if (ACliente.VerificarServidorActivo() != u"OK") {
            agregaErrores(r.Errores, kErrores, {QStringLiteral("SERVIDOR QORVA NO ACTIVO")});
            return r;
        }
        QString token = AToken;
        if (token.isEmpty()) {
            const QString respuesta = ACliente.IniciaSession(AControl);
            if (respuesta.isEmpty()) {
                agregaErrores(r.Errores, kErrores, {QStringLiteral("ERROR AL INICIAR SESSION")});
                return r;
            }
            if (respuesta.startsWith(QLatin1String("ERROR"))) {
                // mid(6) drops "ERROR" and the one character after it: "ERROR:clave" leaves
                // "clave".
                agregaErrores(r.Errores, kErrores, {respuesta.mid(6)});
                return r;
            }
            token = respuesta;
            if (AGuardaToken)
                AGuardaToken->GuardaToken(token);
        }
        // A refused request goes to the errors and the loop moves on; an exception ends the loop,
        // as the try block surrounds it.
        for (const TDuaZolInLocal& s : ASolicitudes) {
            const QString cabecera = QStringLiteral("<< ERRORES %1(%2) >>").arg(s.decTransito, s.nroManifiesto);
            const TDuaZolIn solicitud = s; // the request alone: what the sheet adds stays here
            TRespuestaDec respuesta = TRespuestaDec::FromJSON(
                ACliente.OperacionJson(QStringLiteral("DatosDeclaracionZive"), AControl, solicitud.ToJSON()));
            // Errors are looked at first, so an answer carrying both errors and a declaration
            // counts as refused.
            if (respuesta.DatErr) {
                QStringList lineas;
                for (const TMensajeError& m : respuesta.DatErr->Mensages)
                    lineas << m.codError + QStringLiteral(" - ") + m.descripcion;
                agregaErrores(r.Errores, cabecera, lineas);
                continue;
            }
            if (!respuesta.DuaZolInResp) {
                agregaErrores(r.Errores, cabecera, {QStringLiteral("NO SE OBTUVO RESPUESTA DE SERVIDOR.")});
                continue;
            }
            TDatDec dec = std::move(*respuesta.DuaZolInResp);
            // An answer without a header is kept and still gets its documents; the grid then shows
            // the defaults of TCaratulaDec.
            if (dec.Caratula) {
                TCaratulaDec& c = *dec.Caratula;
                // The sheet's supplier fills a gap and does not replace a name the service sent.
                if (c.nomDestProv.isEmpty())
                    c.SetnomDestProv(s.NombreProveedor);
                // The configured address serves one declarant alone, and just when the answer has
                // none.
                if (ADatos.Config && !ADatos.Config->DeclaranteDomicilio.isEmpty() &&
                    ADatos.Declarante.trimmed() == ADatos.Config->DeclaranteDomicilio && c.domDestProv.isEmpty())
                    c.SetdomDestProv(ADatos.Config->Domicilio);
                // Unlike the name and the address, these two replace the answer's values, even
                // when the window's boxes are empty.
                c.Setregimen(ADatos.Regimen);
                c.SetaduanaIngSal(ADatos.AduanaIngSal);
                // A starting value; the clerk can change it in the "Plazo" column before
                // btnGenerarClick reads it back.
                c.plazo = 99;
                c.canItems = int(dec.Items.size());
            }
            const auto doc = [](const char* codigo, const QString& referencia) {
                TDocumento d;
                d.SetcodDocumento(QString::fromLatin1(codigo));
                d.Setreferencia(referencia);
                d.Setpresencia(QStringLiteral("S"));
                return d;
            };
            // The three documents take their references from the sheet and are set even when the
            // cell was empty.
            dec.SetDocumentos({doc("001", s.NroFactura), doc("004", s.DocTransporte), doc("017", s.NroResolucion)});
            // Borrowed to carry the transit number to the grid's first column; btnGenerarClick
            // clears it before the declarations leave.
            dec.IdRegistro = s.decTransito;
            r.Declaraciones.append(std::move(dec));
        }
    } catch (const qbx::Error& e) {
        // Here the message stands alone, without the heading and closing mark of agregaErrores.
        r.Errores << e.message();
    } catch (const std::exception& e) {
        r.Errores << QString::fromLocal8Bit(e.what());
    }
    return r;
}

namespace {

// The session's token is stored on the window's thread, before the requests use it.
class TGuardaTokenGlobales : public IGuardaTokenTolmera {
public:
    explicit TGuardaTokenGlobales(TdmGlobales& destino) : FGlobales(destino) {}
    // BlockingQueuedConnection hands the call to the thread of qApp and waits until it has run.
    // Calling this from that same thread would deadlock, so it belongs to the worker. The window's
    // thread must keep handling events meanwhile, which the destructor's loop sees to while the
    // window closes.
    void GuardaToken(const QString& AToken) override {
        TdmGlobales* destino = &FGlobales;
        QMetaObject::invokeMethod(
            qApp, [destino, AToken] { destino->setvToken(AToken); }, Qt::BlockingQueuedConnection);
    }

private:
    TdmGlobales& FGlobales;
};

} // namespace

TfrmMainPlgTolmeraImp::TfrmMainPlgTolmeraImp(QWidget* AOwner, TdmGlobales& AGlobales)
    : QDialog(AOwner), g(AGlobales), FConfig(TConfigTolmera::Lee()) {
    setObjectName(QStringLiteral("frmMainPlgTolmeraImp"));
    setWindowTitle(QStringLiteral("Importar Excel Tolmera - QBX"));
    setWindowState(windowState() | Qt::WindowMaximized);

    btnGenerar = new QPushButton(QStringLiteral("Generar"), this);
    btnGenerar->setObjectName(QStringLiteral("btnGenerar"));
    btnAbrirExcel = new QPushButton(QStringLiteral("Abrir archivo EXCEL"), this);
    btnAbrirExcel->setObjectName(QStringLiteral("btnAbrirExcel"));
    btnProcesar = new QPushButton(QStringLiteral("Procesar DTI's"), this);
    btnProcesar->setObjectName(QStringLiteral("btnProcesar"));
    indicador = new QLabel(QStringLiteral("Procesando..."), this);
    indicador->setObjectName(QStringLiteral("indicador"));
    indicador->hide();

    auto* globales = new QGroupBox(QStringLiteral("Datos globales"), this);
    auto* caratula = new QGroupBox(QStringLiteral("Caratula"), globales);
    auto* fc = new QFormLayout(caratula);
    edRegimen = caja(caratula, "edRegimen", 4, "[0-9]*", true);
    edAduanaIngSal = caja(caratula, "edAduanaIngSal", 4, nullptr, true);
    edRTNImpoExpo = caja(caratula, "edRTNImpoExpo", 14, "[0-9]*");
    fc->addRow(QStringLiteral("Regimen"), edRegimen);
    fc->addRow(QStringLiteral("Aduana Ing./Sal"), edAduanaIngSal);
    fc->addRow(QStringLiteral("RTN Impo/Expo"), edRTNImpoExpo);
    auto* duxel = new QGroupBox(QStringLiteral("DUXEL"), globales);
    auto* fd = new QFormLayout(duxel);
    cbUsuarioDUXEL = new QComboBox(duxel);
    cbUsuarioDUXEL->setObjectName(QStringLiteral("cbUsuarioDUXEL"));
    cbUsuarioDUXEL->setEditable(true);
    cbUsuarioDUXEL->lineEdit()->setMaxLength(5);
    edClaveDUXEL = caja(duxel, "edClaveDUXEL", 20);
    edClaveDUXEL->setEchoMode(QLineEdit::Password);
    edAduana = caja(duxel, "edAduana", 5, "[0-9]*");
    fd->addRow(QStringLiteral("Id. Declarante"), cbUsuarioDUXEL);
    fd->addRow(QStringLiteral("Contraseña"), edClaveDUXEL);
    fd->addRow(QStringLiteral("Aduana"), edAduana);
    auto* qorva = new QGroupBox(QStringLiteral("QORVA"), globales);
    auto* fq = new QFormLayout(qorva);
    edUsuarioQORVA = caja(qorva, "edUsuarioQORVA", 8, "[0-9]*");
    edUsuarioQORVA->setReadOnly(true);
    edClaveQORVA = caja(qorva, "edClaveQORVA", 20);
    edClaveQORVA->setEchoMode(QLineEdit::Password);
    fq->addRow(QStringLiteral("Usuario"), edUsuarioQORVA);
    fq->addRow(QStringLiteral("Contraseña"), edClaveQORVA);
    auto* lg = new QHBoxLayout(globales);
    lg->addWidget(caratula);
    lg->addWidget(duxel);
    lg->addWidget(qorva);

    gridDecs = new QTableWidget(0, 6, this);
    gridDecs->setObjectName(QStringLiteral("gridDecs"));
    gridDecs->setHorizontalHeaderLabels({QStringLiteral("Declaración / DTI"), QStringLiteral("Régimen"),
                                         QStringLiteral("Nombre Proveedor Destinatario"),
                                         QStringLiteral("Aduana Ingreso/Salida"), QStringLiteral("Domicilio"),
                                         QStringLiteral("Plazo")});
    // setItemDelegate does not take ownership; the parent given here is what deletes the delegate.
    gridDecs->setItemDelegate(new EditoresDecs(gridDecs));
    gridExcel = new QTableWidget(this);
    gridExcel->setObjectName(QStringLiteral("gridExcel"));
    gridExcel->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* botones = new QHBoxLayout;
    botones->addWidget(btnGenerar);
    botones->addWidget(btnAbrirExcel);
    botones->addWidget(btnProcesar);
    botones->addWidget(indicador);
    botones->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(botones);
    raiz->addWidget(globales);
    raiz->addWidget(gridDecs);
    raiz->addWidget(gridExcel);

    edRegimen->setText(FConfig.Regimen);
    edAduanaIngSal->setText(FConfig.AduanaIngSal);
    edRTNImpoExpo->setText(FConfig.RtnImpoExpo);
    edAduana->setText(FConfig.AduanaZona);
    for (const TConfigTolmera::TDeclarante& d : FConfig.Declarantes)
        cbUsuarioDUXEL->addItem(d.Id);
    // The first item added to an empty combo box becomes its current text, so the configured
    // declarant is set after the list is filled.
    cbUsuarioDUXEL->setEditText(FConfig.Declarante);
    edUsuarioQORVA->setText(g.UserIdQorvix ? QString::number(g.UserIdQorvix) : QString());
    edClaveQORVA->setText(g.PassQorvix);

    // Connected after the boxes are filled; otherwise setting the declarant would run
    // cbUsuarioDUXELChange and could overwrite the configured tax id and office.
    connect(cbUsuarioDUXEL, &QComboBox::currentTextChanged, this, [this] { cbUsuarioDUXELChange(); });
    connect(btnAbrirExcel, &QPushButton::clicked, this, [this] { btnAbrirExcelClick(); });
    connect(btnProcesar, &QPushButton::clicked, this, [this] { btnProcesarClick(); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { btnGenerarClick(); });
}

// Handling events, rather than just waiting, is what lets the worker's queued calls arrive:
// GuardaToken's blocking call and the final TerminaProceso, which clears FProcesando and ends the
// loop.
TfrmMainPlgTolmeraImp::~TfrmMainPlgTolmeraImp() {
    // A run still going must not come back to a closed form.
    while (FProcesando)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs on each change of the text, typed letters included, so it acts once the text equals a
// configured id and otherwise leaves the boxes alone.
void TfrmMainPlgTolmeraImp::cbUsuarioDUXELChange() {
    const QString id = cbUsuarioDUXEL->currentText().trimmed();
    for (const TConfigTolmera::TDeclarante& d : FConfig.Declarantes) {
        if (d.Id != id)
            continue;
        // An entry with only an office empties the tax id; one with only a tax id keeps the office.
        edRTNImpoExpo->setText(d.Rtn);
        if (!d.Aduana.isEmpty())
            edAduana->setText(d.Aduana);
        return;
    }
}

void TfrmMainPlgTolmeraImp::btnAbrirExcelClick() {
    const QString archivo = qbx::informes::PideArchivoAbrir(this, QStringLiteral("Seleccione archivo de excel"),
                                                            QStringLiteral("Archivos Excel (*.xls)"));
    if (archivo.isEmpty())
        return;
    QString error;
    std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(archivo, 0, &error);
    if (!hoja) {
        qbx::MuestraError(error, QStringLiteral("Error"), this);
        return;
    }
    // The new sheet replaces the old one once it has been read. Answers of an earlier run stay in
    // FRespuestas until the next btnProcesarClick.
    FHoja = std::move(*hoja);
    LlenaTablaHoja(gridExcel, FHoja);
}

void TfrmMainPlgTolmeraImp::btnProcesarClick() {
    if (FProcesando)
        return;
    if (!qbx::Confirma(QStringLiteral("Esta seguro(a) de obtener Declaraciones"), QStringLiteral("Confirmar"), this))
        return;
    // Cleared right after the first question, so backing out of TfrmConfirma leaves
    // btnGenerarClick nothing to generate.
    FRespuestas.clear();
    FErrores.clear();
    const QList<TDuaZolInLocal> solicitudes =
        SolicitudesTolmera(FHoja, cbUsuarioDUXEL->currentText(), edAduana->text(), edRTNImpoExpo->text());
    if (solicitudes.isEmpty()) {
        qbx::MuestraError(QStringLiteral("No hay declaraciones para procesar."), qbx::kTituloError.toString(), this);
        return;
    }
    TfrmConfirma confirma(this, solicitudes);
    if (confirma.exec() != QDialog::Accepted)
        return;

    // What the run uses is taken here, on the window's thread.
    TDatosRunTolmera datos{edRegimen->text(), edAduanaIngSal->text(), cbUsuarioDUXEL->currentText(), FConfig};
    TXControlReg control = qbx::servicio::GetControlReg(g);
    // The window's values replace the credentials in this local copy; the globals keep theirs.
    control.Usuario = edUsuarioQORVA->text().toInt();
    control.Clave = edClaveQORVA->text();
    bool ok = false;
    const int declarante = cbUsuarioDUXEL->currentText().trimmed().toInt(&ok);
    control.UsuarioDuxel = ok ? declarante : 0;
    control.ClaveDuxel = edClaveDUXEL->text();
    const QString token = g.vToken();

    // Set before the thread starts, since TerminaProceso clears it and the destructor waits on it.
    FProcesando = true;
    indicador->show();
    for (QPushButton* b : {btnGenerar, btnAbrirExcel, btnProcesar})
        b->setEnabled(false);
    // Becomes null when the window is destroyed; it is tested on the window's thread, where the
    // destruction also takes place.
    QPointer<TfrmMainPlgTolmeraImp> yo(this);
    // A plain pointer, because naming g inside the [=] lambda would capture this.
    TdmGlobales* globales = &g;
    QThread* hilo = QThread::create([=] {
        TResultadoTolmera resultado;
        try {
            // Created inside the worker, so the client is made, used and destroyed on one thread.
            std::unique_ptr<qbx::servicio::TXDataClient> cliente = qbx::servicio::ObtieneDataClient(*globales, 0);
            TGuardaTokenGlobales guardaToken(*globales);
            resultado = ProcesaSolicitudesTolmera(*cliente, control, token, &guardaToken, solicitudes, datos);
        } catch (const qbx::Error& e) {
            // ProcesaSolicitudesTolmera handles its own errors; this catches a failure to obtain
            // the client.
            resultado.Errores << e.message();
        }
        // Posted after a failure of that kind as well; without it FProcesando would stay true and
        // the destructor would loop without end. qApp as the context makes the lambda run on the
        // window's thread.
        QMetaObject::invokeMethod(qApp, [yo, resultado] {
            if (yo)
                yo->TerminaProceso(resultado);
        });
    });
    // The thread object has no parent, so it is made to delete itself once finished.
    connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}

void TfrmMainPlgTolmeraImp::TerminaProceso(const TResultadoTolmera& resultado) {
    FRespuestas = resultado.Declaraciones;
    FErrores = resultado.Errores;
    gridDecs->setRowCount(0);
    gridDecs->setRowCount(int(FRespuestas.size()));
    for (int i = 0; i < FRespuestas.size(); ++i) {
        const TDatDec& d = FRespuestas[i];
        const TCaratulaDec c = d.Caratula.value_or(TCaratulaDec{});
        // The order must match the headings, the column numbers in EditoresDecs and those
        // btnGenerarClick reads.
        const QStringList valores = {d.IdRegistro,   c.regimen,     c.nomDestProv,
                                     c.aduanaIngSal, c.domDestProv, QString::number(c.plazo)};
        for (int col = 0; col < valores.size(); ++col) {
            auto* item = new QTableWidgetItem(valores[col]);
            if (col == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            gridDecs->setItem(i, col, item);
        }
    }
    indicador->hide();
    for (QPushButton* b : {btnGenerar, btnAbrirExcel, btnProcesar})
        b->setEnabled(true);
    FProcesando = false;
    if (!FErrores.isEmpty()) {
        TfrmErrores errores(this);
        errores.CargaErrores(FErrores, QString(), QString());
        errores.exec();
    }
    // Emitted once the grid is filled and the errors dialog, if shown, has been closed.
    emit procesoTerminado();
}

void TfrmMainPlgTolmeraImp::btnGenerarClick() {
    if (FRespuestas.isEmpty()) {
        qbx::MuestraError(QStringLiteral("No hay declaraciones que generar."), qbx::kTituloError.toString(), this);
        return;
    }
    // Edits go into a copy, so a wrong "Plazo" in a later row leaves FRespuestas untouched and the
    // clerk can correct it and try again.
    QList<TDatDec> declaraciones = FRespuestas;
    for (int i = 0; i < declaraciones.size() && i < gridDecs->rowCount(); ++i) {
        const auto texto = [&](int col) {
            const QTableWidgetItem* item = gridDecs->item(i, col);
            return item ? item->text() : QString();
        };
        bool ok = false;
        // " 30 " gives 30; an empty cell or "3x" ends here with a message and nothing is emitted.
        const int plazo = texto(5).trimmed().toInt(&ok);
        if (!ok) {
            qbx::MuestraError(QStringLiteral("'%1' no es un número entero válido.").arg(texto(5)),
                              qbx::kTituloError.toString(), this);
            return;
        }
        TDatDec& d = declaraciones[i];
        d.IdRegistro.clear();
        // A declaration that came without a header gets one now, filled from the grid.
        TCaratulaDec c = d.Caratula.value_or(TCaratulaDec{});
        c.Setregimen(texto(1));
        c.SetnomDestProv(texto(2));
        c.SetaduanaIngSal(texto(3));
        c.SetdomDestProv(texto(4));
        c.plazo = plazo;
        d.SetCaratula(c);
    }
    // Hidden first so the window is out of the way while directly connected receivers run; accept
    // comes after they return.
    hide();
    emit declaracionesGeneradas(declaraciones);
    accept();
}

TfrmConfirma::TfrmConfirma(QWidget* AOwner, const QList<TDuaZolInLocal>& ASolicitudes) : QDialog(AOwner) {
    setObjectName(QStringLiteral("frmConfirma"));
    setWindowTitle(QStringLiteral("Confirmación de proceso"));
    Grid = new QTableWidget(int(ASolicitudes.size()), 7, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Declaración / DTI"),
                                     QStringLiteral("Id Manifiesto"), QStringLiteral("Proveedor"),
                                     QStringLiteral("Factura"), QStringLiteral("Doc. transporte"),
                                     QStringLiteral("Resolución")});
    for (int i = 0; i < ASolicitudes.size(); ++i) {
        const TDuaZolInLocal& s = ASolicitudes[i];
        // The number counts requests from 1 and not sheet rows, as SolicitudesTolmera may leave
        // rows out.
        const QStringList valores = {QString::number(i + 1), s.decTransito,   s.nroManifiesto, s.NombreProveedor,
                                     s.NroFactura,           s.DocTransporte, s.NroResolucion};
        for (int c = 0; c < valores.size(); ++c)
            Grid->setItem(i, c, new QTableWidgetItem(valores[c]));
    }
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("btnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // btnProcesarClick starts the run on the Accepted result alone; cancelling or closing this
    // dialog gives Rejected.
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Grid);
    raiz->addLayout(botones);
}

} // namespace qbx::archivos
