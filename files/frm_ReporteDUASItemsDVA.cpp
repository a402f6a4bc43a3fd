/*
 * Builds an Excel report of one importer's registered import declarations, one row per invoice
 * line, over a range of registration dates. The dialog gathers the importer's 14-character RTN and
 * the dates, and accepting it runs a fixed sequence: ask for the target path, read the rows from
 * the database, write the workbook, announce it, close. Reading and writing are free functions
 * linked only by a list of row structures, so neither touches the widgets. Typing in the importer
 * box triggers a client lookup that completes the RTN; two members, the last key pressed and a
 * re-entry flag, keep that completion from fighting the user or calling itself.
 */
#include "frm_ReporteDUASItemsDVA.h"

#include "QBXQuery.h"
#include "dm_PluvexDat.h"
#include "frm_BuscaImpoExpo.h"
#include "qbx_almacenclientes.h"
#include "qbx_dates.h"
#include "qbx_error.h"
#include "qbx_hojasexcel.h"
#include "qbx_informe_vista.h"
#include "qbx_mensajes.h"

#include <QtCore/QBuffer>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <xlsxwriter.h>

namespace qbx::archivos {

namespace {

// Length of a complete RTN: it caps the importer box, decides when Aceptar is enabled and when an
// unknown client is reported.
constexpr int kLargoRtn = 14;

// One row per invoice line: the invoice joins its declaration, its supplier and its lines (the
// line's supplier equal to the invoice's).
const char* const kConsulta =
    "SELECT D.IDREGISTRADA, D.FREGISTRO, F.NROFACTURA, F.FECHA, F.PAISEXPORTACION, P.NOMBRE, "
    "L.PAISORIMERCANCIAS, L.DESIGNACIONCOMERCIAL, L.MARCAMERCANCIAS, L.UNICOMERCIAL, L.MODELOMERCANCIAS, "
    "L.PRECIOUNITARIO "
    "FROM DATDEC D "
    "JOIN DECVALF F ON F.ANIOIDDEC = D.ANIOID AND F.NROIDDEC = D.NROID "
    "JOIN DECVALP P ON P.ANIOID = F.ANIOID AND P.NROID = F.NROID AND P.PROVID = F.PROVID "
    "JOIN DECVALL L ON L.ANIOID = F.ANIOID AND L.NROID = F.NROID AND L.FACTID = F.FACTID AND L.PROVID = P.PROVID "
    "WHERE D.IDSOLICITUD = '0' AND D.RUCIMPOEXPO = :RUCIMPOEXPO AND D.FREGISTRO >= :FDESDE AND D.FREGISTRO < :FHASTA";

// Column titles in sheet order. The valores array in EscribeReporteImportaciones is filled by
// position, so adding or moving a title here means the same change there.
const char* const kEncabezados[] = {"NÚMERO CORRELATIVO DECLARACIÓN UNICA ADUANERA",
                                    "FECHA DUA",
                                    "FACTURA COMERCIAL",
                                    "FECHA FACTURA",
                                    "REFERENCIA/CODIGO DEL PRODUCTO",
                                    "NOMBRE DEL PROVEEDOR / DIRECCIÓN",
                                    "PAIS DE ORIGEN",
                                    "PAIS DE PROCEDENCIA",
                                    "DESCRIPCIÓN DE MERCANCIA",
                                    "MARCA",
                                    "UNIDAD DE MEDIDA",
                                    "MODELO/ESTILO",
                                    "PRESENTACION",
                                    "VALOR UNITARIO CONDICIÓN $ FOB"};
// Taken from the titles, 14 at present, and also used as the size of each row of values.
constexpr int kColumnas = int(std::size(kEncabezados));
constexpr int kFilaEncabezados = 7; // row 8 of the sheet

// An invalid date gives an empty text, which escribe turns into a blank cell.
QString textoFecha(const QDate& fecha) {
    return fecha.isValid() ? FormateaFecha(false, fromQDate(fecha)) : QString();
}

// A stored decimal as a plain text: no exponent, no trailing zeros.
QString textoDecimal(const TQBXField& campo) {
    // Null stays apart from zero: null gives an empty cell, a stored 0 gives "0".
    if (campo.IsNull())
        return {};
    // Six fixed decimals, always with a point whatever the locale; anything finer is rounded away.
    // 12.5 becomes "12.500000" and is then cut back to "12.5".
    QString texto = QString::number(campo.AsFloat(), 'f', 6);
    // The point stops this loop, so zeros of the integer part survive: "100.000000" is cut to
    // "100." here and to "100" by the next test.
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto;
}

// The report's banner: the program's name on its own colours, 808 × 124 pixels.
QByteArray logo() {
    // The scales in EscribeReporteImportaciones divide by these same 808 and 124; change the size
    // in both places.
    QImage imagen(808, 124, QImage::Format_RGB32);
    imagen.fill(QColor(0x1f, 0x3a, 0x5f));
    QPainter p(&imagen);
    p.setPen(Qt::white);
    QFont fuente = p.font();
    fuente.setPixelSize(72);
    fuente.setBold(true);
    p.setFont(fuente);
    p.drawText(imagen.rect(), Qt::AlignCenter, QStringLiteral("QBX"));
    // Painting must be finished before the image is encoded below.
    p.end();
    QByteArray png;
    // The buffer writes straight into png, which therefore holds the whole encoded picture once
    // save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return png;
}

// Writes one text cell at zero-based coordinates and tells whether the library took it. An empty
// text goes out as a blank cell, so that a formatted cell keeps its border. Dates and prices come
// through here too, already turned into text.
bool escribe(lxw_worksheet* hoja, int fila, int columna, const QString& texto, lxw_format* formato) {
    if (texto.isEmpty())
        return worksheet_write_blank(hoja, lxw_row_t(fila), lxw_col_t(columna), formato) == LXW_NO_ERROR;
    return worksheet_write_string(hoja, lxw_row_t(fila), lxw_col_t(columna), texto.toUtf8().constData(), formato) ==
           LXW_NO_ERROR;
}

} // namespace

// Runs the query for one importer and gathers its rows in memory inside EnLectura. The RTN is
// trimmed and must then equal the stored one. The query sets no order, so rows keep the one in
// which the database returns them. A start date later than the end date simply matches nothing.
QList<TFilaReporteImportaciones> LeeReporteImportaciones(TdmPluvexDat& Dat, const QString& Rtn, const QDate& Desde,
                                                         const QDate& Hasta) {
    return Dat.EnLectura([&] {
        QList<TFilaReporteImportaciones> filas;
        auto qr = Dat.CreateQuery(QString::fromLatin1(kConsulta));
        qr->ParamByName(QStringLiteral("RUCIMPOEXPO")).setAsString(Rtn.trimmed());
        // Registration times carry the hour: the end day is included up to its last moment.
        qr->ParamByName(QStringLiteral("FDESDE")).setAsDateTime(QDateTime(Desde, QTime(0, 0)));
        // The query compares this bound with a strict "less than": for an end date of 31/03 the
        // limit is 01/04 00:00, so 31/03 23:59 enters and 01/04 00:00 does not.
        qr->ParamByName(QStringLiteral("FHASTA")).setAsDateTime(QDateTime(Hasta.addDays(1), QTime(0, 0)));
        qr->Open();
        for (; !qr->Eof(); qr->Next()) {
            TFilaReporteImportaciones f;
            f.IdRegistrada = qr->FieldByName(QStringLiteral("IDREGISTRADA")).AsString();
            f.FRegistro = qr->FieldByName(QStringLiteral("FREGISTRO")).AsDateTime().date();
            f.NroFactura = qr->FieldByName(QStringLiteral("NROFACTURA")).AsString();
            f.FechaFactura = qr->FieldByName(QStringLiteral("FECHA")).AsDateTime().date();
            f.PaisExportacion = qr->FieldByName(QStringLiteral("PAISEXPORTACION")).AsString();
            f.Proveedor = qr->FieldByName(QStringLiteral("NOMBRE")).AsString();
            f.PaisOrigen = qr->FieldByName(QStringLiteral("PAISORIMERCANCIAS")).AsString();
            f.Designacion = qr->FieldByName(QStringLiteral("DESIGNACIONCOMERCIAL")).AsString();
            f.Marca = qr->FieldByName(QStringLiteral("MARCAMERCANCIAS")).AsString();
            f.Unidad = qr->FieldByName(QStringLiteral("UNICOMERCIAL")).AsString();
            f.Modelo = qr->FieldByName(QStringLiteral("MODELOMERCANCIAS")).AsString();
            // The price becomes text here, so the writer needs no knowledge of database fields or
            // nulls.
            f.PrecioUnitario = textoDecimal(qr->FieldByName(QStringLiteral("PRECIOUNITARIO")));
            filas.append(std::move(f));
        }
        return filas;
    });
}

// Fills the sheet inside the callback given to GuardaLibroExcel, whose result decides success. The
// callback returns false at the first cell or image the library refuses. Error is optional and is
// set only on failure.
bool EscribeReporteImportaciones(const QList<TFilaReporteImportaciones>& Filas, const QString& NombreImportador,
                                 const QDate& Desde, const QDate& Hasta, const QString& Archivo, QString* Error) {
    // Made outside the callback so that the picture's bytes outlive every use of the pointer
    // passed to the library.
    const QByteArray imagen = logo();
    const bool ok = GuardaLibroExcel(Archivo, [&](lxw_workbook* libro, lxw_worksheet* hoja) {
        // One page wide and as many pages tall as the rows need.
        worksheet_fit_to_pages(hoja, 1, 0);
        worksheet_set_margins(hoja, 0.25, 0.25, 0.75, 0.75);
        // The braces zero the options not set here. The header and footer have no text; the calls
        // serve only to set their margin, in inches.
        lxw_header_footer_options margen{};
        margen.margin = 0.3;
        worksheet_set_header_opt(hoja, "", &margen);
        worksheet_set_footer_opt(hoja, "", &margen);

        lxw_image_options opciones{};
        // The banner shrinks to 320 × 80 pixels: 320 / 808 is about 0.40 across and 80 / 124 about
        // 0.65 down, so its proportions change.
        opciones.x_scale = 5 * 64.0 / 808; // columns 8 to 13 at the default width
        opciones.y_scale = 4 * 20.0 / 124; // rows 1 to 5 at the default height
        if (worksheet_insert_image_buffer_opt(hoja, 0, 7, reinterpret_cast<const unsigned char*>(imagen.constData()),
                                              size_t(imagen.size()), &opciones) != LXW_NO_ERROR)
            return false;

        // Coordinates count from zero: row 1, column 11 is cell L2, and the importer's line goes
        // to A5. The chain stops at the first write that fails, and bien carries that failure
        // through the loops below.
        bool bien = escribe(hoja, 1, 11, QStringLiteral("Desde"), nullptr) &&
                    escribe(hoja, 1, 13, QStringLiteral("Hasta"), nullptr) &&
                    escribe(hoja, 2, 11, textoFecha(Desde), nullptr) &&
                    escribe(hoja, 2, 13, textoFecha(Hasta), nullptr) &&
                    escribe(hoja, 4, 0, QStringLiteral("IMPORTACIONES DE LA EMPRESA:") + NombreImportador, nullptr);

        // Formats belong to the workbook, which frees them when it is closed; they must not be
        // freed here.
        lxw_format* encabezado = workbook_add_format(libro);
        format_set_bold(encabezado);
        format_set_align(encabezado, LXW_ALIGN_CENTER);
        format_set_text_wrap(encabezado);
        format_set_pattern(encabezado, LXW_PATTERN_SOLID);
        format_set_bg_color(encabezado, 0xC0C0C0);
        format_set_border(encabezado, LXW_BORDER_THIN);
        format_set_border_color(encabezado, LXW_COLOR_BLACK);
        lxw_format* celda = workbook_add_format(libro);
        format_set_border(celda, LXW_BORDER_THIN);
        format_set_border_color(celda, LXW_COLOR_BLACK);

        // The header row's height is left to the reader, which fits the wrapped headers.
        for (int c = 0; c < kColumnas && bien; ++c)
            bien = escribe(hoja, kFilaEncabezados, c, QString::fromUtf8(kEncabezados[c]), encabezado);
        // Data starts right under the titles, at index 8, which is row 9 of the sheet.
        int fila = kFilaEncabezados + 1;
        for (const TFilaReporteImportaciones& f : Filas) {
            if (!bien)
                break;
            // Same order as kEncabezados. The two empty texts, product reference and presentation,
            // have no source in the query and hold their columns as bordered blanks. The country
            // of origin belongs to the line, that of export to the invoice.
            const QString valores[kColumnas] = {f.IdRegistrada, textoFecha(f.FRegistro),
                                                f.NroFactura,   textoFecha(f.FechaFactura),
                                                QString(),      f.Proveedor,
                                                f.PaisOrigen,   f.PaisExportacion,
                                                f.Designacion,  f.Marca,
                                                f.Unidad,       f.Modelo,
                                                QString(),      f.PrecioUnitario};
            for (int c = 0; c < kColumnas && bien; ++c)
                bien = escribe(hoja, fila, c, valores[c], celda);
            ++fila;
        }
        return bien;
    });
    if (!ok && Error)
        *Error = QStringLiteral("No se pudo escribir el archivo %1.").arg(Archivo);
    return ok;
}

// Builds the form with Aceptar disabled; only a full-length RTN enables it, through
// edImportadorChange or the search button.
TfrmReporteImportaciones::TfrmReporteImportaciones(QWidget* AOwner, const TEntornoReporteImportaciones& entorno)
    : QDialog(AOwner), e(entorno) {
    setObjectName(QStringLiteral("frmReporteImportaciones"));
    setWindowTitle(QStringLiteral("Reporte de Importaciónes"));

    auto* fechas = new QGroupBox(QStringLiteral("Fecha de Registro"), this);
    auto* gf = new QGridLayout(fechas);
    // Both ends count in the query, so the default range covers 91 calendar days, today included.
    dtpInicio = new QDateEdit(QDate::currentDate().addDays(-90), fechas);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setCalendarPopup(true);
    dtpInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFin = new QDateEdit(QDate::currentDate(), fechas);
    dtpFin->setObjectName(QStringLiteral("dtpFin"));
    dtpFin->setCalendarPopup(true);
    dtpFin->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    gf->addWidget(new QLabel(QStringLiteral("Fecha de Inicio"), fechas), 0, 0);
    gf->addWidget(dtpInicio, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("Fecha Fin"), fechas), 1, 0);
    gf->addWidget(dtpFin, 1, 1);

    auto* declarante = new QGroupBox(QStringLiteral("Declarante"), this);
    auto* gd = new QGridLayout(declarante);
    edImportador = new QLineEdit(declarante);
    edImportador->setObjectName(QStringLiteral("edImportador"));
    edImportador->setMaxLength(kLargoRtn);
    // The filter sees each key before the box does, so FLastKey is already up to date when
    // textChanged arrives.
    edImportador->installEventFilter(this);
    btnBuscarImportador = new QToolButton(declarante);
    btnBuscarImportador->setObjectName(QStringLiteral("btnBuscarImportador"));
    btnBuscarImportador->setText(QStringLiteral("..."));
    btnBuscarImportador->setToolTip(QStringLiteral("Buscar RUC Exportador"));
    lbNombreImportador = new QLabel(declarante);
    lbNombreImportador->setObjectName(QStringLiteral("lbNombreImportador"));
    gd->addWidget(new QLabel(QStringLiteral("Importador"), declarante), 0, 0);
    gd->addWidget(edImportador, 0, 1);
    gd->addWidget(btnBuscarImportador, 0, 2);
    gd->addWidget(lbNombreImportador, 1, 0, 1, 3);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnAceptar->setEnabled(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(fechas);
    raiz->addWidget(declarante);
    raiz->addLayout(botones);

    // textChanged also fires when code sets the text, unlike textEdited; FCambiando exists to
    // silence those calls.
    connect(edImportador, &QLineEdit::textChanged, this, [this] { edImportadorChange(); });
    connect(btnBuscarImportador, &QToolButton::clicked, this, [this] { btnBuscarImportadorClick(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Only notes the key pressed in the importer box; the event then follows its normal course, so
// typing is not altered.
bool TfrmReporteImportaciones::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == edImportador && evento->type() == QEvent::KeyPress)
        FLastKey = static_cast<QKeyEvent*>(evento)->key();
    return QDialog::eventFilter(objeto, evento);
}

// Completes the RTN from the client table while the user types, shows the client's name and
// updates Aceptar.
void TfrmReporteImportaciones::edImportadorChange() {
    // The setText calls made under this flag raise textChanged again; without the test, the
    // completion would re-enter itself.
    if (FCambiando)
        return;
    const QString texto = edImportador->text();
    // Lookup starts at the fifth character. After Delete or Backspace it is skipped, since
    // completing again would put back what the user has just erased.
    if (texto.size() > 4 && FLastKey != Qt::Key_Delete && FLastKey != Qt::Key_Backspace && e.Clientes) {
        std::optional<TDatosCliente> cliente;
        try {
            cliente = e.Clientes->BuscaDatosCliente(texto);
        } catch (const qbx::Error&) {
            // An unreadable client table only means no completion.
        }
        if (cliente) {
            FCambiando = true;
            edImportador->setText(cliente->RTN);
            // Selects only the part added, so the next key replaces it. With 5 characters typed
            // and an RTN of 14, the selection starts at position 5 and covers 9; with all 14 typed
            // it is empty.
            edImportador->setSelection(int(texto.size()), int(cliente->RTN.size() - texto.size()));
            FCambiando = false;
            lbNombreImportador->setText(cliente->Nombre);
            lbNombreImportador->setToolTip(cliente->Nombre);
        } else {
            // A partial RTN without a match just clears the name; the notice waits until the
            // number is complete.
            lbNombreImportador->clear();
            if (texto.size() == kLargoRtn)
                lbNombreImportador->setText(QStringLiteral("RTN NO EXISTE EN CLIENTES"));
        }
    }
    // The box is read again instead of using texto, because the completion may have filled it: 5
    // typed characters can already leave 14 there. Only the length counts, so an RTN absent from
    // the client table is accepted too.
    const bool completo = edImportador->text().size() == kLargoRtn;
    btnAceptar->setEnabled(completo);
    if (completo)
        btnAceptar->setDefault(true);
}

// Picks the importer in a modal search, which needs all three sources; if one is missing the
// button does nothing. Cancelling the search leaves the form as it was.
void TfrmReporteImportaciones::btnBuscarImportadorClick() {
    if (!e.Clientes || !e.Refs || !e.Replica)
        return;
    TfrmBuscaImpoExpo busca(this, *e.Clientes, *e.Refs, *e.Replica);
    if (busca.exec() != QDialog::Accepted)
        return;
    // The chosen RTN comes with its name, so the lookup in edImportadorChange is held off while
    // the text is set.
    FCambiando = true;
    edImportador->setText(busca.RUCSeleccionado());
    FCambiando = false;
    lbNombreImportador->setText(busca.NombreSeleccionado());
    lbNombreImportador->setToolTip(busca.NombreSeleccionado());
    // Needed here because the silenced handler did not update the button.
    btnAceptar->setEnabled(edImportador->text().size() == kLargoRtn);
}

// Asks for the path before reading, so a cancelled file dialog costs no query. Cancelling or an
// error returns without closing, and the user can try again with the same values.
void TfrmReporteImportaciones::btnAceptarClick() {
    const QString archivo =
        qbx::informes::PideArchivoGuardar(this, QStringLiteral("Seleccione nombre de archivo"), QString(),
                                          QStringLiteral("Archivos de Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (archivo.isEmpty())
        return;
    QList<TFilaReporteImportaciones> filas;
    try {
        // Without a database the list stays empty and is treated like a range with no
        // declarations.
        if (e.Dat)
            filas = LeeReporteImportaciones(*e.Dat, edImportador->text(), dtpInicio->date(), dtpFin->date());
    } catch (const qbx::Error& error) {
        qbx::MuestraError(error.message(), qbx::kTituloError.toString(), this);
        return;
    }
    // With no rows, no workbook is written and no signal is sent, yet the dialog still closes as
    // accepted; a caller learns that a file exists only from libroEscrito.
    if (!filas.isEmpty()) {
        QString error;
        if (!EscribeReporteImportaciones(filas, lbNombreImportador->text(), dtpInicio->date(), dtpFin->date(), archivo,
                                         &error)) {
            qbx::MuestraError(error, qbx::kTituloError.toString(), this);
            return;
        }
        // Sent only once the workbook has been written, and before accept closes the dialog.
        emit libroEscrito(archivo);
    }
    accept();
}

} // namespace qbx::archivos
