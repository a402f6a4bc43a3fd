/*
 * Offers quick entry of several documents that share one code and one presence, with one reference
 * per memo line. The constructor builds the controls, connects them and loads the code list; from
 * then on CambioDocumento decides from the code row and the memo text whether Aceptar and the
 * images button are enabled. Images are edited in a child dialog and kept in FMemStream until
 * ObtieneTDocumento builds a record and empties them, so a caller that wants them separately must
 * read them before that call.
 */
#include "frm_Documento2.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_ImagenesDocumento.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_rec_comun.h"

#include <QtCore/QMimeData>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QToolButton* BotonBarraDocumento2(QToolBar* barra, QStyle::StandardPixmap icono, const QString& texto,
                                  const QString& hint) {
    auto* boton = new QToolButton(barra);
    boton->setIcon(barra->style()->standardIcon(icono));
    boton->setText(texto);
    boton->setToolTip(hint);
    boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addWidget(boton);
    return boton;
}

// The memo's lines as a memo counts them: an empty memo has none, a final line break adds none.
QStringList LineasMemo(const QPlainTextEdit* memo) {
    // The memo's text comes with a plain \n between lines. "A1\nB2\n" gives two lines and an empty
    // memo none, but an empty line in the middle counts: "A1\n\nB2" gives three.
    QStringList lineas = memo->toPlainText().split(u'\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// Memos keep what is typed in upper case, like the one-line reference boxes.
class MemoMayusculas : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Only a key whose text changes in upper case is replaced, by an event with the same key,
    // modifiers and repeat data. Editing keys and shortcuts, whose text stays the same, go through
    // as they came.
    void keyPressEvent(QKeyEvent* event) override {
        const QString texto = event->text();
        if (!texto.isEmpty() && texto != texto.toUpper()) {
            QKeyEvent mayuscula(event->type(), event->key(), event->modifiers(), texto.toUpper(), event->isAutoRepeat(),
                                ushort(event->count()));
            QPlainTextEdit::keyPressEvent(&mayuscula);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // Pasted and dropped text does not pass through the key handler, so it is raised here. A paste
    // of several lines becomes several references; content without text is ignored.
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText())
            insertPlainText(source->text().toUpper());
    }
};

} // namespace

TfrmDocumento2::TfrmDocumento2(QWidget* AOwner, TdmReferencias& ARefs) : QDialog(AOwner), FRefs(ARefs) {
    setWindowTitle(QStringLiteral("Documento"));
    auto* barra = new QToolBar(this);
    btnAceptar =
        BotonBarraDocumento2(barra, QStyle::SP_DialogOkButton, QStringLiteral("Aceptar"), QStringLiteral("Aceptar"));
    btnAceptar->setEnabled(false);
    btnCancelar = BotonBarraDocumento2(barra, QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"),
                                       QStringLiteral("Cancelar"));
    barra->addSeparator();
    btnAsociarImg = BotonBarraDocumento2(barra, QStyle::SP_FileDialogContentsView, QStringLiteral("Imágenes"),
                                         QStringLiteral("Cargar imagen"));
    btnAsociarImg->setEnabled(false);

    auto* rejilla = new QGridLayout;
    auto etiqueta = [this](const QString& titulo) {
        auto* e = new QLabel(titulo, this);
        qbx::dialogos::ColoreaEtiqueta(e);
        return e;
    };
    cbCodDocumento = new TComboCodigos(this);
    cbCodDocumento->setAnchosColumnas(60, 360);
    lblDescDocumento = new QLabel(qbx::dialogos::kNoDefinido.toString(), this);
    // The label is hidden but stays in use: CambioDocumento keeps the description in it and reads
    // it back to judge the code.
    lblDescDocumento->hide();
    rejilla->addWidget(etiqueta(QStringLiteral("Código de Documento")), 0, 0);
    rejilla->addWidget(cbCodDocumento, 0, 1);
    rejilla->addWidget(lblDescDocumento, 0, 2);
    cbPresencia = new QComboBox(this);
    cbPresencia->addItems({QStringLiteral("N"), QStringLiteral("S")});
    cbPresencia->setCurrentIndex(1);
    rejilla->addWidget(etiqueta(QStringLiteral("Presencia")), 1, 0);
    rejilla->addWidget(cbPresencia, 1, 1);
    edReferencia = new MemoMayusculas(this);
    edReferencia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edReferencia->setLineWrapMode(QPlainTextEdit::NoWrap);
    rejilla->addWidget(etiqueta(QStringLiteral("Referencia(s)")), 2, 0, Qt::AlignTop);
    rejilla->addWidget(edReferencia, 2, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Digite más de una línea para agregar varios documentos."), this), 3,
                       1, 1, 2);
    rejilla->setColumnStretch(2, 1);

    auto* capa = new QVBoxLayout(this);
    capa->setMenuBar(barra);
    capa->addLayout(rejilla);
    qbx::dialogos::AplicaAspecto(this, false);
    resize(520, 300);

    connect(btnAceptar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnAsociarImg, &QToolButton::clicked, this, &TfrmDocumento2::btnAsociarImgClick);
    connect(cbCodDocumento, &QComboBox::currentIndexChanged, this, &TfrmDocumento2::CambioDocumento);
    connect(cbCodDocumento, &QComboBox::activated, edReferencia, [this] { edReferencia->setFocus(); });
    connect(edReferencia, &QPlainTextEdit::textChanged, this, &TfrmDocumento2::CambioDocumento);

    // FormCreate
    FDoEnabledAsignarImg = true;
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    if (FTipo == 1) {
        // The change handler is already connected, so the fill is kept silent; no row is selected
        // and both buttons keep their disabled start.
        const QSignalBlocker bloqueo(cbCodDocumento);
        TdmReferencias::LlenaColumnCombo(FRefs.ListaDocumentos(), cbCodDocumento, false);
        cbCodDocumento->setCurrentIndex(-1);
    }
}

void TfrmDocumento2::showEvent(QShowEvent* event) {
    if (FTipo == 1)
        setWindowTitle(QStringLiteral("Nuevo documento"));
    QDialog::showEvent(event);
}

void TfrmDocumento2::CambioDocumento() {
    const int fila = cbCodDocumento->currentIndex();
    // Rows -1 and 0 both count as no document.
    lblDescDocumento->setText(fila < 1 ? qbx::dialogos::kNoDefinido.toString() : cbCodDocumento->Descripcion(fila));
    btnAceptar->setEnabled(lblDescDocumento->text() != qbx::dialogos::kNoDefinido &&
                           !edReferencia->toPlainText().trimmed().isEmpty());
    // Images need exactly one reference: "A1" enables the button, "A1\nB2" or an empty memo
    // disables it. With the flag off, the button keeps the state the caller gave it.
    if (FDoEnabledAsignarImg)
        btnAsociarImg->setEnabled(LineasMemo(edReferencia).size() == 1);
}

void TfrmDocumento2::AsignaDocumento(const QString& CodDoc) {
    {
        const QSignalBlocker bloqueo(cbCodDocumento);
        if (CodDoc.trimmed().isEmpty() || !cbCodDocumento->SeleccionaCodigo(CodDoc))
            cbCodDocumento->setCurrentIndex(-1);
    }
    CambioDocumento();
}

// The current container goes in, so reopening shows the images already attached; cancelling leaves
// container and count as they were.
void TfrmDocumento2::btnAsociarImgClick() {
    TfrmImagenesDocumento imagenes(this, FRefs, nullptr, FMemStream);
    if (imagenes.exec() == QDialog::Accepted) {
        FMemStream = imagenes.ObtieneStreamImagenes();
        FCantImagenes = imagenes.ObtieneCantidadImagenes();
    }
}

TDocumento TfrmDocumento2::ObtieneTDocumento() {
    TDocumento doc;
    doc.SetcodDocumento(cbCodDocumento->CodigoSeleccionado().trimmed());
    const QStringList lineas = LineasMemo(edReferencia);
    // The reference is the first memo line at each call: with "A1\nB2" a second call gives A1
    // again, since the method does not advance through the lines.
    doc.Setreferencia(lineas.isEmpty() ? QString() : lineas.first().trimmed());
    doc.Setpresencia(cbPresencia->currentText());
    doc.CantImagenes = FCantImagenes;
    // The button's state doubles as the permission: images attached while there was one line are
    // left out of the record if a second line was typed later.
    if (btnAsociarImg->isEnabled() && !FMemStream.isEmpty()) {
        doc.Imagen = FMemStream;
        doc.Formato = FFormato;
    }
    // Images belong to one document: the next call, and the next showing, start without them.
    FMemStream.clear();
    FCantImagenes = 0;
    return doc;
}
