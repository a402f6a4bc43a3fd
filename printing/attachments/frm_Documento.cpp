/*
 * Runs the dialog that edits one document: its code, presence, reference, images and labels. Both
 * constructors create the controls first, set the mode and end in FormCreate. CambioDocumento ties
 * the controls together: a change of code or reference runs it, and it derives the description
 * label, the state of Aceptar and the invoice hint. Images are held as one byte container in
 * FMemStream and labels as lines in FDatosAdicionales; child dialogs edit copies of them, and an
 * accepted result replaces the old one.
 */
#include "frm_Documento.h"

#include "dm_Globales.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "frm_CampoValor.h"
#include "frm_ImagenesDocumento.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"
#include "qbx_rec_comun.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kHintFacturas = QStringLiteral("Si son varias facturas separelas con coma");

// The label names a document starts with: the descriptions of the fixed label kinds.
const QStringList kEtiquetasPredeterminadas = {QStringLiteral("FECHA DE EMISION="),
                                               QStringLiteral("ENTIDAD EMISORA="),
                                               QStringLiteral("NOMBRE DEL PROVEEDOR="),
                                               QStringLiteral("MONTO EN DOCUMENTO="),
                                               QStringLiteral("VALOR EN ADUANA="),
                                               QStringLiteral("TRATADO COMERCIAL="),
                                               QStringLiteral("INCOTERM=")};

// Lines of a text as a string list takes them: any line break separates, a final break adds no
// empty line.
QStringList Lineas(const QString& texto) {
    // The pair \r\n comes first in the pattern so that a Windows line break counts once, not as
    // two breaks with an empty line between them.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    QStringList lineas = texto.split(salto);
    // "A=1\r\nB=2\r\n" splits into A=1, B=2 and an empty piece, which is dropped. Only one piece
    // is dropped: a text ending in two breaks keeps one empty line. An empty text gives an empty
    // list.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QToolButton* BotonBarra(QToolBar* barra, QStyle::StandardPixmap icono, const QString& texto, const QString& hint) {
    auto* boton = new QToolButton(barra);
    boton->setIcon(barra->style()->standardIcon(icono));
    boton->setText(texto);
    boton->setToolTip(hint);
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addWidget(boton);
    return boton;
}

// Without the global data module the answer is AEsForEdit itself, so editing counts as available
// and viewing does not.
bool PdfiumAvailable(bool AEsForEdit) {
    return dmGlobales ? dmGlobales->PdfiumAvailable(AEsForEdit) : AEsForEdit;
}

} // namespace

TfrmDocumento::TfrmDocumento(QWidget* AOwner, TdmReferencias& ARefs) : QDialog(AOwner), FRefs(ARefs) {
    CreaControles();
    FTipo = Nuevo;
    FormCreate();
}

TfrmDocumento::TfrmDocumento(QWidget* AOwner, TdmReferencias& ARefs, const TDocumento& ADoc, int ATipo,
                             TdmPluvexDec* ADec)
    : QDialog(AOwner), FRefs(ARefs) {
    CreaControles();
    FTipo = ATipo;
    FDatosAdicionales = Lineas(ADoc.Etiquetas);
    FCantImagenes = ADoc.CantImagenes;
    if (ADoc.Imagen.isEmpty()) {
        // Documents are often listed without their images: the stored row has them.
        if (ADec) {
            const std::optional<TDocumento> guardado = ADec->LeeDocumento(ADoc);
            if (guardado && !guardado->Imagen.isEmpty())
                FMemStream = guardado->Imagen;
        }
    } else {
        FMemStream = ADoc.Imagen;
        FFormato = ADoc.Formato;
    }
    // The list has to be loaded before the code is looked up in it: filling clears the combo and
    // leaves no row selected.
    LlenaDocumentos();
    {
        const QSignalBlocker bloqueo(cbCodDocumento);
        cbCodDocumento->SeleccionaCodigo(ADoc.codDocumento.trimmed());
    }
    edReferencia->setText(ADoc.referencia);
    edReferenciaNueva->setText(ADoc.referenciaNueva);
    // Any value but N, a blank one included, shows as S.
    cbPresencia->setCurrentText(ADoc.presencia == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S"));
    // Setting the reference text also triggers this handler, but an empty reference changes
    // nothing in the box and sends no signal, so the call is needed.
    CambioDocumento();
    // Aceptar is enabled by hand because CambioDocumento leaves it alone in this mode. Images and
    // labels can still be opened for viewing.
    if (FTipo == Consulta) {
        cbCodDocumento->setEnabled(false);
        edReferencia->setReadOnly(true);
        cbPresencia->setEnabled(false);
        btnAceptar->setEnabled(true);
        btnCancelar->setEnabled(false);
    }
    FormCreate();
}

TfrmDocumento::~TfrmDocumento() = default;

// Signals are connected last, so no handler runs on a half-built dialog. Aceptar starts disabled
// until CambioDocumento releases it.
void TfrmDocumento::CreaControles() {
    setWindowTitle(QStringLiteral("Documento"));
    auto* barra = new QToolBar(this);
    btnAceptar = BotonBarra(barra, QStyle::SP_DialogOkButton, QStringLiteral("Aceptar"), QStringLiteral("Aceptar"));
    btnAceptar->setEnabled(false);
    btnCancelar =
        BotonBarra(barra, QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    barra->addSeparator();
    btnAsociarImg = BotonBarra(barra, QStyle::SP_FileDialogContentsView, QStringLiteral("Imágenes"),
                               QStringLiteral("Imagenes documento"));
    btnEtiquetas =
        BotonBarra(barra, QStyle::SP_FileDialogDetailedView, QStringLiteral("Etiquetas"), QStringLiteral("Etiquetas"));

    auto* rejilla = new QGridLayout;
    auto etiqueta = [this](const QString& titulo) {
        auto* e = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(e);
        return e;
    };
    cbCodDocumento = new TComboCodigos(this);
    cbCodDocumento->setAnchosColumnas(60, 360);
    lblDescDocumento = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    lblDescDocumento->setMinimumWidth(300);
    rejilla->addWidget(etiqueta(QStringLiteral("Código de documento")), 0, 0);
    rejilla->addWidget(cbCodDocumento, 0, 1);
    rejilla->addWidget(lblDescDocumento, 0, 2);

    cbPresencia = new QComboBox(this);
    cbPresencia->addItems({QStringLiteral("N"), QStringLiteral("S")});
    cbPresencia->setCurrentIndex(1);
    rejilla->addWidget(etiqueta(QStringLiteral("Presencia")), 1, 0);
    rejilla->addWidget(cbPresencia, 1, 1);

    edReferencia = new QLineEdit(this);
    edReferencia->setMaxLength(60);
    edReferencia->setValidator(qbx::dialogos::CreaValidadorMayusculas(edReferencia));
    rejilla->addWidget(etiqueta(QStringLiteral("Referencia")), 2, 0);
    rejilla->addWidget(edReferencia, 2, 1, 1, 2);

    lblReferenciaNueva = etiqueta(QStringLiteral("Referencia Nueva"));
    lblReferenciaNueva->setEnabled(false);
    edReferenciaNueva = new QLineEdit(this);
    edReferenciaNueva->setMaxLength(100);
    edReferenciaNueva->setEnabled(false);
    rejilla->addWidget(lblReferenciaNueva, 3, 0);
    rejilla->addWidget(edReferenciaNueva, 3, 1, 1, 2);
    rejilla->setColumnStretch(2, 1);

    auto* capa = new QVBoxLayout(this);
    capa->setMenuBar(barra);
    capa->addLayout(rejilla);
    capa->addStretch();
    qbx::dialogos::AplicaAspecto(this, false);
    qbx::dialogos::EnterPasaAlSiguiente(this);
    resize(620, 190);

    connect(btnAceptar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmDocumento::btnCancelarClick);
    connect(btnAsociarImg, &QToolButton::clicked, this, &TfrmDocumento::btnAsociarImgClick);
    connect(btnEtiquetas, &QToolButton::clicked, this, &TfrmDocumento::btnEtiquetasClick);
    // currentIndexChanged also fires for selections made by code; activated fires only when the
    // user picks a row, so only then does the focus move to the reference.
    connect(cbCodDocumento, &QComboBox::currentIndexChanged, this, &TfrmDocumento::CambioDocumento);
    connect(cbCodDocumento, &QComboBox::activated, edReferencia, [this] { edReferencia->setFocus(); });
    connect(edReferencia, &QLineEdit::textChanged, this, &TfrmDocumento::CambioDocumento);
    connect(edReferenciaNueva, &QLineEdit::textChanged, this, &TfrmDocumento::CambioDocumento);
}

// Needs FTipo and FMemStream already set, because the images button depends on them: read-only
// mode enables it only when there is something to show, the other modes when PDF editing is
// available.
void TfrmDocumento::FormCreate() {
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    if (FTipo == Consulta)
        btnAsociarImg->setEnabled(!FMemStream.isEmpty());
    else
        btnAsociarImg->setEnabled(PdfiumAvailable(true));
    FCargoImagenes = false;
    // For an existing document the list is already filled, and loading it again here would lose
    // the selected row.
    if (FTipo == Nuevo) {
        LlenaDocumentos();
        CambioDocumento();
    }
}

// Ends with no row selected and sends no change signal, so the caller must run CambioDocumento
// afterwards.
void TfrmDocumento::LlenaDocumentos() {
    const QSignalBlocker bloqueo(cbCodDocumento);
    cbCodDocumento->Limpia();
    TdmReferencias::LlenaColumnCombo(FRefs.ListaDocumentos(), cbCodDocumento, false);
    cbCodDocumento->setCurrentIndex(-1);
}

void TfrmDocumento::showEvent(QShowEvent* event) {
    if (FTipo == Nuevo)
        setWindowTitle(QStringLiteral("Nuevo documento"));
    else
        setWindowTitle(lblDescDocumento->text());
    QDialog::showEvent(event);
}

void TfrmDocumento::CambioDocumento() {
    const int fila = cbCodDocumento->currentIndex();
    // Row 0 counts as no document, like -1 for no selection; the first row with a usable
    // description is 1.
    if (fila < 1) {
        lblDescDocumento->setText(qbx::dialogos::kNoDefinido.toString());
        lblDescDocumento->setToolTip(QString());
    } else {
        lblDescDocumento->setText(cbCodDocumento->Descripcion(fila));
        lblDescDocumento->setToolTip(cbCodDocumento->Descripcion(fila));
    }
    // The label doubles as the test for a valid code: Aceptar needs a description other than the
    // undefined text and a reference that is not just blanks.
    if (FTipo != Consulta)
        btnAceptar->setEnabled(lblDescDocumento->text() != qbx::dialogos::kNoDefinido &&
                               !edReferencia->text().trimmed().isEmpty());
    const bool facturas = cbCodDocumento->CodigoSeleccionado() == QLatin1String("001");
    edReferencia->setPlaceholderText(facturas ? kHintFacturas : QString());
    edReferencia->setToolTip(facturas ? kHintFacturas : QString());
}

void TfrmDocumento::AsignaDocumento(const QString& CodDoc) {
    {
        // Blocking the signal makes the handler run exactly once, and also when the selected row
        // did not change.
        const QSignalBlocker bloqueo(cbCodDocumento);
        if (CodDoc.trimmed().isEmpty() || !cbCodDocumento->SeleccionaCodigo(CodDoc))
            cbCodDocumento->setCurrentIndex(-1);
    }
    CambioDocumento();
}

// Container and count are replaced together, so removing the last image leaves an empty container
// and count 0. FCargoImagenes then makes Cancelar ask before leaving.
void TfrmDocumento::btnAsociarImgClick() {
    TfrmImagenesDocumento imagenes(this, FRefs, nullptr, FMemStream);
    if (FTipo == Consulta)
        imagenes.SetFormaConsulta();
    if (imagenes.exec() == QDialog::Accepted) {
        FMemStream = imagenes.ObtieneStreamImagenes();
        FCantImagenes = imagenes.ObtieneCantidadImagenes();
        FCargoImagenes = true;
    }
}

void TfrmDocumento::btnEtiquetasClick() {
    TfrmCampoValor editor(this, 3);
    editor.setWindowTitle(QStringLiteral("Etiquetas documento"));
    // The default names stay in the document's labels even when the editor is cancelled.
    if (FDatosAdicionales.isEmpty())
        FDatosAdicionales = kEtiquetasPredeterminadas;
    editor.CargaValues(FDatosAdicionales.join(QStringLiteral("\r\n")));
    if (FTipo == Consulta) {
        editor.edValues->setEnabled(false);
        editor.exec();
        return;
    }
    if (editor.exec() != QDialog::Accepted)
        return;
    // The list is rebuilt from the editor, not merged. Each line is trimmed and put in upper case
    // as a whole, name and value: " incoterm=fob" becomes "INCOTERM=FOB".
    FDatosAdicionales.clear();
    for (const QString& linea : Lineas(editor.ObtieneValues()))
        FDatosAdicionales << linea.trimmed().toUpper();
}

void TfrmDocumento::btnCancelarClick() {
    // The question comes only when accepted images would be lost, and answering no keeps this
    // dialog open. Edits to the text fields alone are dropped without asking.
    if (FCargoImagenes &&
        !qbx::Confirma(QStringLiteral("Carga Imagenes al documento.¿Desea cancelar carga de imagenes?"),
                       qbx::kTituloConfirmar.toString(), this))
        return;
    reject();
}

TDocumento TfrmDocumento::ObtieneTDocumento() const {
    TDocumento doc;
    doc.AnioId = 0;
    doc.NroId = 0;
    doc.NroLinea = 0;
    doc.SetcodDocumento(cbCodDocumento->CodigoSeleccionado().trimmed());
    doc.Setreferencia(edReferencia->text().trimmed());
    doc.SetreferenciaNueva(edReferenciaNueva->text().trimmed());
    doc.Setpresencia(cbPresencia->currentText());
    doc.CantImagenes = FCantImagenes;
    doc.Etiquetas = FDatosAdicionales.join(QStringLiteral("\r\n")).trimmed();
    if (!FMemStream.isEmpty()) {
        doc.Imagen = FMemStream;
        doc.Formato = FFormato;
    }
    return doc;
}

void TfrmDocumento::ModificaTDocumento(TDocumento* Documento) const {
    if (!Documento)
        return;
    // Read-only mode skips the fields but still goes on to the images below, which is how bytes
    // read from the store reach the caller's record.
    if (FTipo == Nuevo || FTipo == Modifica) {
        Documento->SetcodDocumento(cbCodDocumento->CodigoSeleccionado().trimmed());
        Documento->Setreferencia(edReferencia->text().trimmed());
        Documento->SetreferenciaNueva(edReferenciaNueva->text().trimmed());
        Documento->Setpresencia(cbPresencia->currentText());
        Documento->CantImagenes = FCantImagenes;
        Documento->Etiquetas = FDatosAdicionales.join(QStringLiteral("\r\n")).trimmed();
    }
    if (!FMemStream.isEmpty()) {
        Documento->Imagen = FMemStream;
        Documento->Formato = FFormato;
    } else {
        // An emptied container is written too, so images deleted in the dialog disappear from the
        // record and no old format is left behind.
        Documento->Imagen.clear();
        Documento->Formato.clear();
    }
}
