// The attached-document dialogs, headless: the label dialog's value controls and what it hands
// back, the document editor's three modes and OK rules, its labels and images, and the quick
// entry of several references.

#include "MathCtrl.h"
#include "captura_dialogo.h"
#include "dm_Globales.h"
#include "documentos_prueba.h"
#include "frm_CampoValor.h"
#include "frm_DatosEtiqueta.h"
#include "frm_Documento.h"
#include "frm_Documento2.h"
#include "frm_ImagenesDocumento.h"
#include "pluvexdec_fixture.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"
#include "qbx_rec_comun.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

using qbxtest::alAbrirModal;
using qbxtest::catalogoDocumentos;

namespace {

// Builds a document that looks already stored: it carries the non-zero key 2024/7/3, so
// documentoResultado can tell a result without a key (0/0) from a destination that kept its own
// (2024). Images, format and labels are left for the caller to fill in.
TDocumento documentoGuardado(const QString& codigo, const QString& referencia, const QString& presencia) {
    TDocumento d;
    d.AnioId = 2024;
    d.NroId = 7;
    d.DocId = 3;
    d.SetcodDocumento(codigo);
    d.Setreferencia(referencia);
    d.SetreferenciaNueva(QString());
    d.Setpresencia(presencia);
    return d;
}

} // namespace

// The tests build dialogs without a parent on the stack and drive their public widgets directly,
// so no main window or database is needed, except in documentoImagenesGuardadas, which opens a
// real store. Qt Test runs the private slots in declaration order and feeds the rows of a slot
// ending in _data to the slot of the same name. Where a dialog opens another modal one,
// alAbrirModal has to be called first, because the opening call does not return until that window
// closes.
class TestDocumentos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // TfrmDatosEtiqueta
    void etiquetaValorPorTipo_data();
    void etiquetaValorPorTipo();
    void etiquetaSinValor();
    void etiquetaMontoVacio();
    void etiquetaFilasUnaVez();
    void etiquetaSinDocumentos();

    // TfrmDocumento
    void documentoModos_data();
    void documentoModos();
    void documentoAceptar_data();
    void documentoAceptar();
    void documentoHintFacturas();
    void documentoImagenesGuardadas();
    void documentoEtiquetas();
    void documentoEtiquetasConsulta();
    void documentoCancelarTrasImagenes();
    void documentoResultado();

    // TfrmDocumento2
    void documento2BotonImagenes_data();
    void documento2BotonImagenes();
    void documento2ImagenesUnaVez();

    void capturas();
};

// Qt Test runs this slot first and skips the others if it fails. That matters for dmGlobales,
// which etiquetaFilasUnaVez dereferences without a check of its own.
void TestDocumentos::initTestCase() {
    catalogoDocumentos();
    qbxtest::globalesDePrueba();
    QVERIFY(dmGlobales);
}

// ---- TfrmDatosEtiqueta ------------------------------------------------------------------------

void TestDocumentos::etiquetaValorPorTipo_data() {
    // The first two columns are the arguments for AgregaEtiquetaAColumnCombo, the third is a key
    // into the map of controls, and the last is the text handed back. QTestData turns the literals
    // of the rows into QString, so the columns must stay QString to match the QFETCH lines.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("esperado");
    // The date comes back as year-month-day with leading zeros, whatever format the control
    // displays: 5 March 2024 gives 2024-03-05.
    QTest::newRow("fecha") << "FE1"
                           << ""
                           << "fecha"
                           << "2024-03-05";
    // The amount comes back with a dot and without padded decimals: 1234.5 stays 1234.5 and does
    // not become 1234.50.
    QTest::newRow("monto") << "NDM"
                           << ""
                           << "monto"
                           << "1234.5";
    // The list text is split at the semicolons into three rows, so index 1 is CIF.
    QTest::newRow("lista") << "TLI"
                           << "FOB;CIF;EXW"
                           << "lista"
                           << "CIF";
    // The test types the text in lower case with blanks around it; the expected value shows that
    // it is trimmed and put in capitals.
    QTest::newRow("texto") << "TXT"
                           << ""
                           << "texto"
                           << "TRATADO CA";
    // A kind the dialog does not know falls back to the free-text entry, so a new kind can still
    // be filled in.
    QTest::newRow("tipo desconocido es texto") << "XYZ"
                                               << ""
                                               << "texto"
                                               << "TRATADO CA";
}

void TestDocumentos::etiquetaValorPorTipo() {
    QFETCH(QString, tipo);
    QFETCH(QString, lista);
    QFETCH(QString, control);
    QFETCH(QString, esperado);
    TfrmDatosEtiqueta dlg(nullptr, catalogoDocumentos());
    dlg.cbEtiquetas->setEnabled(false); // only the kind below
    dlg.AgregaEtiquetaAColumnCombo(QStringLiteral("99"), QStringLiteral("PRUEBA"), tipo, lista);
    // The combo has to be disabled before this call, since showing the dialog is the moment at
    // which the fixed kinds are added to an enabled one.
    dlg.show();
    QCOMPARE(dlg.ObtieneDescEtiqueta(), QStringLiteral("PRUEBA"));
    const QMap<QString, QWidget*> controles{{QStringLiteral("fecha"), dlg.dtpValorFecha},
                                            {QStringLiteral("monto"), dlg.edValorMonto},
                                            {QStringLiteral("lista"), dlg.cbValorLista},
                                            {QStringLiteral("texto"), dlg.edValorTexto}};
    // Walks all four controls, so the test also fails when a second one is left visible beside the
    // right one. isVisible() needs a shown parent, which is why the dialog is shown first.
    for (auto it = controles.cbegin(); it != controles.cend(); ++it)
        QCOMPARE(it.value()->isVisible(), it.key() == control);
    if (control == QLatin1String("fecha")) {
        dlg.dtpValorFecha->setDate(QDate(2024, 3, 5));
    } else if (control == QLatin1String("monto")) {
        dlg.edValorMonto->setFocus();
        QTest::keyClicks(dlg.edValorMonto, QStringLiteral("1234.5"));
    } else if (control == QLatin1String("lista")) {
        QCOMPARE(dlg.cbValorLista->count(), 3);
        dlg.cbValorLista->setCurrentIndex(1);
    } else {
        QTest::keyClicks(dlg.edValorTexto, QStringLiteral("  tratado ca "));
    }
    // Callers read the value after the dialog has closed.
    dlg.accept();
    // Closing hides the child controls too, so at this point isVisible() is false for all four.
    // The value therefore cannot be picked by looking for the visible control; the dialog must go
    // by the kind of the label.
    QCOMPARE(dlg.ObtieneValorEtiqueta(), esperado);
}

void TestDocumentos::etiquetaSinValor() {
    // Choosing only a label kind (for clearing): no entry control and no value.
    TfrmDatosEtiqueta dlg(nullptr, catalogoDocumentos());
    // Disabling this caption before show() is how a caller asks for a label kind without a value.
    dlg.lblValueEtiqueta->setEnabled(false);
    dlg.show();
    QVERIFY(dlg.cbEtiquetas->count() >= 7);
    QCOMPARE(dlg.ObtieneDescEtiqueta(), QStringLiteral("FECHA DE EMISION"));
    // The four controls are of different classes, and a braced list in a range-for needs one
    // element type, hence the casts to QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(dlg.dtpValorFecha), static_cast<QWidget*>(dlg.edValorMonto),
                       static_cast<QWidget*>(dlg.cbValorLista), static_cast<QWidget*>(dlg.edValorTexto)})
        QVERIFY(!w->isVisible());
    // Changing the kind normally selects an entry control; in this mode the change must not bring
    // one back.
    dlg.cbEtiquetas->setCurrentIndex(1);
    QVERIFY(!dlg.edValorTexto->isVisible());
    dlg.accept();
    QCOMPARE(dlg.ObtieneValorEtiqueta(), QString());
    // accept() was called on the dialog itself, so it went through although the button is still
    // disabled.
    QVERIFY(!dlg.btnAceptar->isEnabled());
}

void TestDocumentos::etiquetaMontoVacio() {
    // An amount nobody typed must not reach the customs system as a zero.
    TfrmDatosEtiqueta dlg(nullptr, catalogoDocumentos());
    dlg.show();
    // The index counts from zero in the fixed kinds, so this test depends on their order: the
    // amount has to stay fourth.
    dlg.cbEtiquetas->setCurrentIndex(3); // MONTO EN DOCUMENTO
    QVERIFY(dlg.edValorMonto->isVisible());
    dlg.accept();
    QCOMPARE(dlg.ObtieneValorEtiqueta(), QString());
}

void TestDocumentos::etiquetaFilasUnaVez() {
    TfrmDatosEtiqueta dlg(nullptr, catalogoDocumentos());
    dlg.AgregaEtiquetaAColumnCombo(QStringLiteral("60"), QStringLiteral("PAIS"), QStringLiteral("TLI"),
                                   QStringLiteral("HN;GT"));
    // The code 60 is already in the combo, so this second call is dropped whole: the count stays
    // at 1 and the kind stays TLI instead of turning into TXT.
    dlg.AgregaEtiquetaAColumnCombo(QStringLiteral("60"), QStringLiteral("OTRA"), QStringLiteral("TXT"), QString());
    QCOMPARE(dlg.cbEtiquetas->count(), 1);
    QCOMPARE(dlg.TipoValorEtiqueta(0), QStringLiteral("TLI"));
    // A kind the customs system sent keeps its place; the fixed kinds follow once, however often
    // the dialog is shown, and so do the document kinds.
    for (int vez = 0; vez < 2; ++vez) {
        dlg.show();
        QCOMPARE(dlg.cbEtiquetas->count(), 1 + dmGlobales->EtiquetasDocs.size());
        // The extra row is a blank one at index 0, ahead of the real document kinds. It is the row
        // selected on each showing, which is why the description starts empty.
        QCOMPARE(dlg.cbCodDocumento->count(), 1 + qbxtest::kCantDocumentos);
        QCOMPARE(dlg.cbEtiquetas->currentIndex(), 0);
        // Row 0 is the PAIS label of kind TLI, so its list entry is the one shown, although the
        // fixed kinds were added after it.
        QVERIFY(dlg.cbValorLista->isVisible());
        QCOMPARE(dlg.cbCodDocumento->currentIndex(), 0);
        QCOMPARE(dlg.lblDescDocumento->text(), QString());
        // With the blank row at 0, index 2 is the second document kind.
        dlg.cbCodDocumento->setCurrentIndex(2);
        QCOMPARE(dlg.lblDescDocumento->text(), QStringLiteral("CONOCIMIENTO DE EMBARQUE"));
        // Key events sent by QTest reach the widget even while it is hidden. The X is left there
        // on purpose: the next showing has to clear it.
        QTest::keyClicks(dlg.edValorTexto, QStringLiteral("X"));
        dlg.reject();
    }
    // Every showing starts with empty entries.
    dlg.show();
    QCOMPARE(dlg.edValorTexto->text(), QString());
    // HN and GT, still two rows after three showings; a list that was refilled without being
    // cleared would have grown.
    QCOMPARE(dlg.cbValorLista->count(), 2);
}

void TestDocumentos::etiquetaSinDocumentos() {
    // A caller that leaves the document-kind combo disabled and empty: the caption goes too and
    // the focus starts at the label kinds.
    TfrmDatosEtiqueta dlg(nullptr, catalogoDocumentos());
    // This must come before show(): the combo is filled on showing, and a disabled one is left
    // empty.
    dlg.cbCodDocumento->setEnabled(false);
    dlg.show();
    // Focus belongs to the active window, and a headless platform may not activate a window by
    // itself, so it is done by hand.
    QApplication::setActiveWindow(&dlg);
    QVERIFY(!dlg.lblCodDocumento->isEnabled());
    QVERIFY(!dlg.lblDescDocumento->isVisible());
    QCOMPARE(dlg.cbCodDocumento->count(), 0);
    // The focus change may arrive through the event loop, so the check retries for a while. The
    // cast gives both sides the same pointer type, as the comparison template requires.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.cbEtiquetas));
}

// ---- TfrmDocumento -----------------------------------------------------------------------------

void TestDocumentos::documentoModos_data() {
    // tipo goes to the constructor as its mode and conImagen decides whether the document carries
    // a container. The three columns after them are the expected enabled states of the buttons.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("conImagen");
    QTest::addColumn<bool>("aceptar");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<bool>("imagenes");
    QTest::addColumn<QString>("caption");
    // While modifying, the images button is on with or without an image, since one can still be
    // added.
    QTest::newRow("modifica sin imagen") << 2 << false << true << true << true << "CONOCIMIENTO DE EMBARQUE";
    QTest::newRow("modifica con imagen") << 2 << true << true << true << true << "CONOCIMIENTO DE EMBARQUE";
    // In consultation there is nothing to discard, so Cancelar is off and Aceptar stays on. The
    // images button depends on there being something to see: off in this row, on in the next.
    QTest::newRow("consulta sin imagen") << 3 << false << true << false << false << "CONOCIMIENTO DE EMBARQUE";
    QTest::newRow("consulta con imagen") << 3 << true << true << false << true << "CONOCIMIENTO DE EMBARQUE";
}

void TestDocumentos::documentoModos() {
    QFETCH(int, tipo);
    QFETCH(bool, conImagen);
    QFETCH(bool, aceptar);
    QFETCH(bool, cancelar);
    QFETCH(bool, imagenes);
    QFETCH(QString, caption);
    // The code has a blank on each side, yet the combo must end up on 002. A comparison that took
    // the blanks literally would select no row and leave the title without its description.
    TDocumento doc = documentoGuardado(QStringLiteral(" 002 "), QStringLiteral("BL-1"), QStringLiteral("N"));
    if (conImagen) {
        doc.Imagen = qbxtest::contenedor({qbxtest::pdfEscaneado()});
        doc.CantImagenes = 1;
    }
    // No store is passed, so whether there are images is decided by the document alone.
    TfrmDocumento dlg(nullptr, catalogoDocumentos(), doc, tipo);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), caption);
    QCOMPARE(dlg.cbCodDocumento->CodigoSeleccionado(), QStringLiteral("002"));
    QCOMPARE(dlg.cbPresencia->currentText(), QStringLiteral("N"));
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
    QCOMPARE(dlg.btnCancelar->isEnabled(), cancelar);
    QCOMPARE(dlg.btnAsociarImg->isEnabled(), imagenes);
    QCOMPARE(dlg.cbCodDocumento->isEnabled(), tipo != 3);
    // The reference is made read-only, not disabled like the two combos, so its text can still be
    // selected and copied.
    QCOMPARE(dlg.edReferencia->isReadOnly(), tipo == 3);
    QCOMPARE(dlg.cbPresencia->isEnabled(), tipo != 3);
    QVERIFY(!dlg.edReferenciaNueva->isEnabled());
}

void TestDocumentos::documentoAceptar_data() {
    // fila is an index into the combo, where 0 is the blank row and -1 means no selection at all.
    // Both have to count as having no document kind.
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("código y referencia") << 1 << "FAC-1" << true;
    QTest::newRow("fila en blanco") << 0 << "FAC-1" << false;
    QTest::newRow("sin fila") << -1 << "FAC-1" << false;
    // The document kind is valid here, so the row isolates the reference: three blanks count as
    // empty.
    QTest::newRow("referencia en blanco") << 2 << "   " << false;
}

void TestDocumentos::documentoAceptar() {
    QFETCH(int, fila);
    QFETCH(QString, referencia);
    QFETCH(bool, aceptar);
    // Without a document and a mode the dialog starts as a new document, with presence S and the
    // images button on.
    TfrmDocumento dlg(nullptr, catalogoDocumentos());
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Nuevo documento"));
    QVERIFY(!dlg.btnAceptar->isEnabled());
    QCOMPARE(dlg.cbCodDocumento->count(), 1 + qbxtest::kCantDocumentos);
    QCOMPARE(dlg.cbPresencia->currentText(), QStringLiteral("S"));
    QVERIFY(dlg.btnAsociarImg->isEnabled());
    dlg.cbCodDocumento->setCurrentIndex(fila);
    QTest::keyClicks(dlg.edReferencia, referencia);
    // Two conditions have to hold together: a row of 1 or more, and a reference with something
    // besides blanks. The rows break one of them at a time.
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
    // Rows -1 and 0 share the fallback text; from row 1 on the label follows the description in
    // the catalogue.
    QCOMPARE(dlg.lblDescDocumento->text(),
             fila >= 1 ? dlg.cbCodDocumento->Descripcion(fila) : QStringLiteral("NO DEFINIDO"));
}

// The dialog is never shown here: AsignaDocumento updates the hint and the description without a
// visible window, so callers may use it before opening the dialog.
void TestDocumentos::documentoHintFacturas() {
    TfrmDocumento dlg(nullptr, catalogoDocumentos());
    const QString hint = QStringLiteral("Si son varias facturas separelas con coma");
    dlg.AsignaDocumento(QStringLiteral("001"));
    QCOMPARE(dlg.edReferencia->placeholderText(), hint);
    QCOMPARE(dlg.edReferencia->toolTip(), hint);
    // Moving to another kind must clear both texts, or the advice about commas would stay on a
    // document that is not an invoice.
    dlg.AsignaDocumento(QStringLiteral("003"));
    QCOMPARE(dlg.edReferencia->placeholderText(), QString());
    QCOMPARE(dlg.edReferencia->toolTip(), QString());
    // A code outside the catalogue clears the selection; the earlier 003 must not remain chosen.
    dlg.AsignaDocumento(QStringLiteral("999"));
    QCOMPARE(dlg.cbCodDocumento->currentIndex(), -1);
    QCOMPARE(dlg.lblDescDocumento->text(), QStringLiteral("NO DEFINIDO"));
}

void TestDocumentos::documentoImagenesGuardadas() {
    // A document listed without its images: the stored row has them, the images dialog shows
    // them, and ModificaTDocumento hands them back even read-only, leaving the rest alone.
    qbxtest::PluvexDecFixture f;
    QCOMPARE(f.error, QString());
    TDatDec dec = qbxtest::datDecCompleta(1, 1);
    const auto fila = f.dec->GuardaDeclaracion(dec, QStringLiteral("0"), 0, 0);
    QVERIFY(fila);
    TDocumento conImagen;
    // LeeDocumentos gives the keys and LeeDocumento reads one row in full, so each listed document
    // is read again to find out whether it has an image. There is no break: with several matches
    // the last one is kept.
    for (const TDocumento& d : f.dec->LeeDocumentos(fila->AnioId, fila->NroId, QStringLiteral("0"), 0)) {
        if (std::optional<TDocumento> leido = f.dec->LeeDocumento(d); leido && !leido->Imagen.isEmpty())
            conImagen = d;
    }
    // Proves that the loop found a document. A failed comparison leaves the test here, before the
    // next line dereferences the optional.
    QCOMPARE(conImagen.AnioId, fila->AnioId);
    const QByteArray guardada = f.dec->LeeDocumento(conImagen)->Imagen;
    TDocumento lista = conImagen;
    lista.Imagen.clear();
    // XX is a marker: the empty format expected further down shows that the field was overwritten,
    // and not with the value of the stored row.
    lista.Formato = QStringLiteral("XX");

    // The store is passed as a plain pointer that stays owned by the fixture. The fixture is
    // declared first, so it is destroyed after the dialog.
    TfrmDocumento dlg(nullptr, catalogoDocumentos(), lista, TfrmDocumento::Consulta, f.dec.get());
    QVERIFY(dlg.btnAsociarImg->isEnabled());
    QCOMPARE(dlg.ObtieneImagenes(), guardada);

    TDocumento destino = lista;
    destino.Setreferencia(QStringLiteral("NO TOCAR"));
    dlg.ModificaTDocumento(&destino);
    QCOMPARE(destino.Imagen, guardada);
    QCOMPARE(destino.Formato, QString()); // the stored row's format is not taken
    QCOMPARE(destino.referencia, QStringLiteral("NO TOCAR"));
    // A null destination has to be accepted and do nothing.
    dlg.ModificaTDocumento(nullptr);

    // Without the store's images and without a store, read-only has no images to show.
    TfrmDocumento sinStore(nullptr, catalogoDocumentos(), lista, TfrmDocumento::Consulta);
    QVERIFY(!sinStore.btnAsociarImg->isEnabled());
    // destino still holds the images copied by the previous dialog, so finding it empty proves
    // that the call wrote an empty container instead of skipping the field.
    sinStore.ModificaTDocumento(&destino);
    QVERIFY(destino.Imagen.isEmpty());
}

void TestDocumentos::documentoEtiquetas() {
    // These are the labels offered when a document has none: a name followed by an equals sign and
    // no value. Their order matters, because the second half of the test addresses them by row
    // number.
    const QStringList predeterminadas = {QStringLiteral("FECHA DE EMISION="),
                                         QStringLiteral("ENTIDAD EMISORA="),
                                         QStringLiteral("NOMBRE DEL PROVEEDOR="),
                                         QStringLiteral("MONTO EN DOCUMENTO="),
                                         QStringLiteral("VALOR EN ADUANA="),
                                         QStringLiteral("TRATADO COMERCIAL="),
                                         QStringLiteral("INCOTERM=")};
    TfrmDocumento dlg(nullptr, catalogoDocumentos());
    QStringList vistas;
    // Registered before the click, because btnEtiquetasClick blocks while the editor is open. The
    // callback has to close the editor, or the call would never return. Capturing locals by
    // reference works since they outlive that call.
    alAbrirModal("TfrmCampoValor", [&](QWidget* w) {
        auto* editor = static_cast<TfrmCampoValor*>(w);
        vistas << editor->windowTitle();
        // The title was stored first and the names follow, so the list ends with 1 + 7 = 8
        // entries.
        for (int i = 0; i < editor->edValues->rowCount(); ++i)
            vistas << editor->edValues->item(i, 0)->text();
        editor->reject();
    });
    dlg.btnEtiquetasClick();
    QCOMPARE(vistas.value(0), QStringLiteral("Etiquetas documento"));
    QCOMPARE(vistas.size(), 1 + predeterminadas.size());
    // Kept although the editor was cancelled.
    QCOMPARE(dlg.ObtieneEtiquetas(), predeterminadas);
    // In the document the labels are a single text with CR LF between the lines and no blanks at
    // the ends.
    QCOMPARE(dlg.ObtieneTDocumento().Etiquetas, predeterminadas.join(QStringLiteral("\r\n")).trimmed());

    alAbrirModal("TfrmCampoValor", [&](QWidget* w) {
        auto* editor = static_cast<TfrmCampoValor*>(w);
        // Rows 4 and 6 are VALOR EN ADUANA and INCOTERM. On accepting, values are trimmed and put
        // in capitals, and the labels left without a value are dropped, so two of the seven
        // remain.
        editor->edValues->item(4, 1)->setText(QStringLiteral("1500.00  "));
        editor->edValues->item(6, 1)->setText(QStringLiteral("fob"));
        editor->accept();
    });
    dlg.btnEtiquetasClick();
    QCOMPARE(dlg.ObtieneEtiquetas(),
             (QStringList{QStringLiteral("VALOR EN ADUANA=1500.00"), QStringLiteral("INCOTERM=FOB")}));
}

void TestDocumentos::documentoEtiquetasConsulta() {
    TDocumento doc = documentoGuardado(QStringLiteral("001"), QStringLiteral("F-1"), QStringLiteral("S"));
    doc.Etiquetas = QStringLiteral("INCOTERM=FOB\r\nVALOR EN ADUANA=10");
    TfrmDocumento dlg(nullptr, catalogoDocumentos(), doc, TfrmDocumento::Consulta);
    // Recorded in the callback and checked outside it: a QVERIFY that fails inside the lambda
    // would leave the lambda alone and the test would go on.
    bool deshabilitada = false;
    alAbrirModal("TfrmCampoValor", [&](QWidget* w) {
        auto* editor = static_cast<TfrmCampoValor*>(w);
        deshabilitada = !editor->edValues->isEnabled();
        // A disabled table stops the user but not code, so the item really changes. The stored
        // labels must still come back, which shows that consultation ignores what the editor
        // returns.
        editor->edValues->item(0, 1)->setText(QStringLiteral("CIF"));
        editor->accept();
    });
    dlg.btnEtiquetasClick();
    QVERIFY(deshabilitada);
    QCOMPARE(dlg.ObtieneEtiquetas(),
             (QStringList{QStringLiteral("INCOTERM=FOB"), QStringLiteral("VALOR EN ADUANA=10")}));
}

void TestDocumentos::documentoCancelarTrasImagenes() {
    // Answers the message boxes in place of a user and keeps a record of them. An answer has to be
    // queued before the click that brings up its box.
    qbx::MessageScript guion;
    TfrmDocumento dlg(nullptr, catalogoDocumentos());
    dlg.show();
    // Cancel without image changes closes at once.
    dlg.btnCancelar->click();
    QVERIFY(!dlg.isVisible());
    QVERIFY(guion.shown().isEmpty());

    dlg.show();
    // Accepting the images dialog is enough for CargoImagenes to become true, even though no file
    // was added.
    alAbrirModal("TfrmImagenesDocumento", [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    dlg.btnAsociarImgClick();
    QVERIFY(dlg.CargoImagenes());
    guion.answer(QMessageBox::No);
    dlg.btnCancelar->click();
    // No means staying in the dialog, with the images kept.
    QVERIFY(dlg.isVisible());
    QCOMPARE(guion.shown().size(), 1);
    QCOMPARE(guion.shown().first().titulo, QStringLiteral("Confirmar"));
    QCOMPARE(guion.shown().first().texto,
             QStringLiteral("Carga Imagenes al documento.¿Desea cancelar carga de imagenes?"));
    guion.answer(QMessageBox::Yes);
    dlg.btnCancelar->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));

    // Escape closes without asking.
    guion.clear();
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QVERIFY(guion.shown().isEmpty());
}

void TestDocumentos::documentoResultado() {
    TDocumento doc = documentoGuardado(QStringLiteral("003"), QStringLiteral("CO-9"), QStringLiteral("S"));
    doc.Imagen = qbxtest::contenedor({qbxtest::pdfEscaneado()});
    doc.Formato = QStringLiteral("PDF");
    doc.CantImagenes = 1;
    doc.Etiquetas = QStringLiteral("INCOTERM=FOB\r\n");
    TfrmDocumento dlg(nullptr, catalogoDocumentos(), doc, TfrmDocumento::Modifica);
    dlg.edReferencia->setText(QStringLiteral("  CO-10  "));
    dlg.cbPresencia->setCurrentText(QStringLiteral("N"));
    // The result is a fresh document with the key 0/0: storing it under a row is up to the caller.
    // The images, their format and their count travel with it, the reference loses its blanks and
    // the labels their final line break.
    const TDocumento nuevo = dlg.ObtieneTDocumento();
    QCOMPARE(nuevo.AnioId, 0);
    QCOMPARE(nuevo.NroId, 0);
    QCOMPARE(nuevo.codDocumento, QStringLiteral("003"));
    QCOMPARE(nuevo.referencia, QStringLiteral("CO-10"));
    QCOMPARE(nuevo.presencia, QStringLiteral("N"));
    QCOMPARE(nuevo.Etiquetas, QStringLiteral("INCOTERM=FOB"));
    QCOMPARE(nuevo.Imagen, doc.Imagen);
    QCOMPARE(nuevo.Formato, QStringLiteral("PDF"));
    QCOMPARE(nuevo.CantImagenes, 1);

    TDocumento destino = doc;
    // In contrast, this writes into an existing document, so the caller's key survives while the
    // edited fields change.
    dlg.ModificaTDocumento(&destino);
    QCOMPARE(destino.AnioId, 2024); // the key stays
    QCOMPARE(destino.referencia, QStringLiteral("CO-10"));
    QCOMPARE(destino.presencia, QStringLiteral("N"));
}

// ---- TfrmDocumento2 ----------------------------------------------------------------------------

void TestDocumentos::documento2BotonImagenes_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("permitidas");
    QTest::addColumn<bool>("imagenes");
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("una línea") << "FAC-1" << true << true << true;
    // A final line break does not start a second reference, so this still counts as one line.
    QTest::newRow("una línea con salto final") << "FAC-1\n" << true << true << true;
    // Images go with a single reference: with two lines the button goes off, while Aceptar stays
    // on because both can be created.
    QTest::newRow("dos líneas") << "FAC-1\nFAC-2" << true << false << true;
    QTest::newRow("vacío") << "" << true << false << false;
    QTest::newRow("imágenes prohibidas") << "FAC-1" << false << false << true;
}

void TestDocumentos::documento2BotonImagenes() {
    QFETCH(QString, memo);
    QFETCH(bool, permitidas);
    QFETCH(bool, imagenes);
    QFETCH(bool, aceptar);
    TfrmDocumento2 dlg(nullptr, catalogoDocumentos());
    QVERIFY(dlg.FDoEnabledAsignarImg);
    if (!permitidas) {
        // The flag and the button are both needed. Disabling the button alone would not last,
        // because a change in the memo works out its state again; the flag is what keeps it off.
        dlg.FDoEnabledAsignarImg = false;
        dlg.btnAsociarImg->setEnabled(false);
    }
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Nuevo documento"));
    QVERIFY(!dlg.btnAceptar->isEnabled());
    dlg.AsignaDocumento(QStringLiteral("001"));
    dlg.edReferencia->setPlainText(memo);
    QCOMPARE(dlg.btnAsociarImg->isEnabled(), imagenes);
    QCOMPARE(dlg.btnAceptar->isEnabled(), aceptar);
}

void TestDocumentos::documento2ImagenesUnaVez() {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("factura.pdf"));
    {
        // The inner block closes the file, and so flushes it, before the dialog reads it by name.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(qbxtest::pdfEscaneado());
    }
    TfrmDocumento2 dlg(nullptr, catalogoDocumentos());
    dlg.AsignaDocumento(QStringLiteral("001"));
    // Typed in lower case to show that the memo turns the text into capitals as it is entered.
    QTest::keyClicks(dlg.edReferencia, QStringLiteral("fac-1"));
    QCOMPARE(dlg.edReferencia->toPlainText(), QStringLiteral("FAC-1"));
    alAbrirModal("TfrmImagenesDocumento", [&](QWidget* w) {
        auto* imagenes = static_cast<TfrmImagenesDocumento*>(w);
        // Adding a PDF opens a viewer on top of the images dialog. Its handler is registered
        // inside the first one, just before AgregaArchivo, which waits until the viewer closes.
        alAbrirModal("TfrmPDFViewer2", [](QWidget* v) { static_cast<QDialog*>(v)->accept(); });
        imagenes->AgregaArchivo(archivo);
        imagenes->accept();
    });
    dlg.btnAsociarImgClick();
    QCOMPARE(dlg.ObtieneCantImagenes(), 1);
    // Reading the result has a side effect: the images go out with the first document and the
    // dialog keeps none. The second call gives the same reference with no image and a count of 0,
    // so the count has to be read before this line.
    const TDocumento primero = dlg.ObtieneTDocumento();
    QCOMPARE(primero.codDocumento, QStringLiteral("001"));
    QCOMPARE(primero.referencia, QStringLiteral("FAC-1"));
    QCOMPARE(primero.presencia, QStringLiteral("S"));
    QCOMPARE(qbxtest::leeContenedor(primero.Imagen).size(), 1);
    QCOMPARE(primero.CantImagenes, 1);
    const TDocumento segundo = dlg.ObtieneTDocumento();
    QVERIFY(segundo.Imagen.isEmpty());
    QCOMPARE(segundo.CantImagenes, 0);
    QCOMPARE(segundo.referencia, QStringLiteral("FAC-1"));
}

// Saves a picture of each dialog in a typical state. An empty return from guardaCaptura is taken
// as a failure to save.
void TestDocumentos::capturas() {
    TfrmDatosEtiqueta etiqueta(nullptr, catalogoDocumentos());
    // Enabled by hand for the picture, since no document kind is chosen here.
    etiqueta.btnAceptar->setEnabled(true);
    etiqueta.show();
    etiqueta.cbEtiquetas->setCurrentIndex(3);
    QVERIFY(!qbxtest::guardaCaptura(&etiqueta, QStringLiteral("frmDatosEtiqueta")).isEmpty());

    TDocumento doc = documentoGuardado(QStringLiteral("001"), QStringLiteral("FAC-2024-001"), QStringLiteral("S"));
    TfrmDocumento documento(nullptr, catalogoDocumentos(), doc, TfrmDocumento::Modifica);
    documento.show();
    QVERIFY(!qbxtest::guardaCaptura(&documento, QStringLiteral("frmDocumento")).isEmpty());

    TfrmDocumento2 documento2(nullptr, catalogoDocumentos());
    documento2.AsignaDocumento(QStringLiteral("002"));
    documento2.edReferencia->setPlainText(QStringLiteral("BL-1\nBL-2"));
    documento2.show();
    QVERIFY(!qbxtest::guardaCaptura(&documento2, QStringLiteral("frmDocumento2")).isEmpty());
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDocumentos)
#include "test_documentos.moc"
