// The line and container editors of a title headless on a real catalog: what a line is stored as
// from what was typed (quantities, weight, volume, the fractioned lock), the container number's
// check as it is typed, which never refuses a save, and the trimming that only a new container gets.

#include "titulo_fixture.h"

#include "MathCtrl.h"
#include "frm_ContenedorMan.h"
#include "frm_ItemMan.h"
#include "qbx_combocodigos.h"
#include "qbx_mensajes.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace qbxtest;

namespace {

// Builds the rules the editors are opened with. Gross weight and partial quantity are the two that
// vary; marks and container number are "O", and the remaining fields keep their defaults. "F"
// leaves the weight field enabled, while "P" disables it and the line is stored without a weight.
TDefDatMan reglas(const QString& peso = QStringLiteral("F"), const QString& parcial = QStringLiteral("F")) {
    TDefDatManL l;
    l.pesoBruto = peso;
    l.cantidadParcial = parcial;
    l.marcas = QStringLiteral("O");
    TDefDatManC c;
    c.nroContenedor = QStringLiteral("O");
    TDefDatManT t;
    t.Linea = l;
    t.Contenedor = c;
    TDefDatMan d;
    d.Titulo = t;
    return d;
}

// The stored line that the modify and consult cases start from. The blanks around the marks let
// modificaLinea see them trimmed on loading, the number 4 shows up in the captions, and "BX" is a
// class the catalog describes, as CAJA.
TLinea lineaGuardada() {
    TLinea l;
    l.nroLinea = 4;
    l.Setmarcas(QStringLiteral(" MARCA "));
    l.SetclaseBulto(QStringLiteral("BX"));
    l.cantidad = 20;
    l.cantidadParcial = 7;
    l.SetpesoBruto(TDouble{150.5});
    l.Setvolumen(TDouble{2.25});
    return l;
}

} // namespace

class TestItemContenedorMan : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoTitulo> e;

private slots:
    void initTestCase() { e = std::make_unique<EntornoTitulo>(); }
    void cleanupTestCase() { e.reset(); }

    // ---- lines ----

    void lineaNueva_data() {
        QTest::addColumn<QString>("reglaPeso");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("parcial");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("volumen");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<int>("cantidadParcial");
        QTest::addColumn<bool>("hayPeso");
        QTest::addColumn<double>("valorPeso");
        QTest::addColumn<bool>("hayVolumen");
        // Quantities are cut, not rounded: "12.9" is stored as 12. An empty partial quantity gives
        // 0.
        QTest::newRow("truncadas") << "F"
                                   << "12.9"
                                   << ""
                                   << "10"
                                   << "1.5" << 12 << 0 << true << 10.0 << true;
        // Empty weight and zero volume part ways here: an enabled but empty weight is stored as a
        // present 0.0, while a volume of "0" is stored as no value at all.
        QTest::newRow("peso vacio es cero, volumen cero ausente") << "F"
                                                                  << "3"
                                                                  << "2"
                                                                  << ""
                                                                  << "0" << 3 << 2 << true << 0.0 << false;
        QTest::newRow("peso prohibido") << "P"
                                        << "1"
                                        << "1"
                                        << ""
                                        << "" << 1 << 1 << false << 0.0 << false;
    }
    void lineaNueva() {
        QFETCH(QString, reglaPeso);
        const TDefDatMan def = reglas(reglaPeso);
        TfrmItemMan f(nullptr, *e->refs, *e->man->dat, 0, 0, QStringLiteral("M"), QStringLiteral("I"),
                      QStringLiteral("S"), def);
        QCOMPARE(f.windowTitle(), QStringLiteral("Nueva línea"));
        QVERIFY(!f.btnHistorico->isEnabled());
        QCOMPARE(f.edMarcas->placeholderText(), QStringLiteral("OBLIGATORIO"));
        QFETCH(QString, total);
        f.edCantTotal->setText(total);
        QFETCH(QString, parcial);
        QFETCH(QString, peso);
        QFETCH(QString, volumen);
        f.edCantParcial->setText(parcial);
        // setText would fill a disabled field too, which a user cannot do, so under "P" the weight
        // is left alone.
        if (f.edPesoBruto->isEnabled())
            f.edPesoBruto->setText(peso);
        f.edVolumen->setText(volumen);
        const TLinea l = f.ObtieneTLinea();
        // A line that has not been numbered yet carries -1.
        QCOMPARE(l.nroLinea, -1);
        QTEST(l.cantidad, "cantidad");
        QTEST(l.cantidadParcial, "cantidadParcial");
        QTEST(l.pesoBruto.has_value(), "hayPeso");
        // The value can be compared only when there is one; in the "P" row the optional is empty
        // and dereferencing it would be undefined.
        if (l.pesoBruto)
            QTEST(l.pesoBruto->Valor, "valorPeso");
        QTEST(l.volumen.has_value(), "hayVolumen");
    }

    // Writing into a line keeps its number and takes away a volume brought to 0 and a weight
    // whose field is disabled.
    void modificaLinea() {
        const TDefDatMan def = reglas();
        TfrmItemMan f(nullptr, *e->refs, *e->man->dat, 2024, 7, lineaGuardada(), 2, QStringLiteral("M"),
                      QStringLiteral("I"), QStringLiteral("S"), def);
        QCOMPARE(f.windowTitle(), QStringLiteral("Modifica línea - 4"));
        QCOMPARE(f.lblDescEmbalaje->text(), QStringLiteral("CAJA"));
        QCOMPARE(f.edMarcas->text(), QStringLiteral("MARCA"));
        // Loading must not count as an edit, even though the field already differs from the stored
        // " MARCA " by its trimmed blanks.
        QVERIFY(!f.Modificado());
        f.edVolumen->setText(QStringLiteral("0"));
        QVERIFY(f.Modificado());
        // Starts from a fresh copy that still has volume 2.25, so finding it empty afterwards
        // proves that ModificaTLinea took it away.
        TLinea l = lineaGuardada();
        f.ModificaTLinea(&l);
        QCOMPARE(l.nroLinea, 4);
        QVERIFY(!l.volumen);
        QCOMPARE(l.pesoBruto->Valor, 150.5);
        // Disabling the field by hand has the effect of a "P" rule: the second write into the same
        // line drops the 150.5 that the first one kept.
        f.edPesoBruto->setEnabled(false);
        f.ModificaTLinea(&l);
        QVERIFY(!l.pesoBruto);
        f.ModificaTLinea(nullptr); // nothing to write into
    }

    // A title that is not fractioned locks the partial quantity of new and given lines alike.
    void fraccionado_data() {
        QTest::addColumn<QString>("fraccionado");
        QTest::addColumn<bool>("dada");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("guardada");
        QTest::newRow("N, nueva") << "N" << false << false << "" << 0;
        // A locked field is still read: the stored 7 appears as "7.00" and comes back as 7, so the
        // lock does not lose the quantity.
        QTest::newRow("N, dada") << "N" << true << false << "7.00" << 7;
        QTest::newRow("S, dada") << "S" << true << true << "7.00" << 7;
        // An empty flag does not lock; of the values tried here, "N" is the one that does.
        QTest::newRow("vacio, nueva") << "" << false << true << "" << 0;
    }
    void fraccionado() {
        QFETCH(QString, fraccionado);
        QFETCH(bool, dada);
        const TDefDatMan def = reglas();
        std::unique_ptr<TfrmItemMan> f;
        if (dada)
            f = std::make_unique<TfrmItemMan>(nullptr, *e->refs, *e->man->dat, 2024, 7, lineaGuardada(), 2,
                                              QStringLiteral("M"), QStringLiteral("I"), fraccionado, def);
        else
            f = std::make_unique<TfrmItemMan>(nullptr, *e->refs, *e->man->dat, 2024, 7, QStringLiteral("M"),
                                              QStringLiteral("I"), fraccionado, def);
        QTEST(f->edCantParcial->isEnabled(), "habilitada");
        QTEST(f->edCantParcial->text(), "texto");
        QTEST(f->ObtieneTLinea().cantidadParcial, "guardada");
    }

    // A package class the catalog does not know is not carried through: "QQ" selects nothing in
    // the picker, the label says so, and the line comes back with an empty class.
    void claseDesconocida() {
        TLinea l = lineaGuardada();
        l.SetclaseBulto(QStringLiteral("QQ"));
        const TDefDatMan def = reglas();
        TfrmItemMan f(nullptr, *e->refs, *e->man->dat, 0, 0, l, 2, QStringLiteral("M"), QStringLiteral("I"),
                      QStringLiteral("S"), def);
        // Accepts both ways a picker can stand for no choice: index -1, or its first entry.
        QVERIFY(f.cbEmbalaje->currentIndex() <= 0);
        QCOMPARE(f.lblDescEmbalaje->text(), QStringLiteral("NO DEFINIDO"));
        QCOMPARE(f.ObtieneTLinea().claseBulto, QString());
        QVERIFY(!f.btnHistorico->isEnabled()); // no manifest key
    }

    void consultaLinea() {
        const TDefDatMan def = reglas();
        TfrmItemMan f(nullptr, *e->refs, *e->man->dat, 2024, 7, lineaGuardada(), 3, QStringLiteral("M"),
                      QStringLiteral("I"), QStringLiteral("S"), def);
        QCOMPARE(f.windowTitle(), QStringLiteral("Consulta línea - 4"));
        QCOMPARE(f.edEmbalaje->text(), QStringLiteral("BX"));
        // The dialog is not shown here, so isVisible() would be false for every child. isHidden()
        // tells whether a control itself was hidden, which is how the swap of picker for read-only
        // edit can be seen.
        QVERIFY(!f.edEmbalaje->isHidden());
        QVERIFY(f.cbEmbalaje->isHidden());
        QVERIFY(!f.edCantTotal->isEnabled());
    }

    // The close protocol of both editors: a new one asks even untouched; Escape saves.
    void cierre_data() {
        QTest::addColumn<bool>("contenedor");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<int>("resultado");
        // The last column is the dialog result, 0 for rejected and 1 for accepted. Closing the
        // window asks, and the answer No closes without saving; Escape saves with no question, so
        // its text is empty.
        QTest::newRow("linea, ventana") << false << false << "¿Desea guardar los cambios realizados a la línea?" << 0;
        QTest::newRow("linea, Escape") << false << true << "" << 1;
        QTest::newRow("contenedor, ventana")
            << true << false << "¿Desea guardar los cambios realizados al contenedor?" << 0;
        QTest::newRow("contenedor, Escape") << true << true << "" << 1;
    }
    void cierre() {
        QFETCH(bool, contenedor);
        QFETCH(bool, escape);
        QFETCH(QString, pregunta);
        const TDefDatMan def = reglas();
        std::unique_ptr<TDialogoHijoMan> f;
        if (contenedor)
            f = std::make_unique<TfrmContenedor>(nullptr, *e->refs, *e->man->dat, def);
        else
            f = std::make_unique<TfrmItemMan>(nullptr, *e->refs, *e->man->dat, 0, 0, QStringLiteral("M"),
                                              QStringLiteral("I"), QStringLiteral("S"), def);
        f->show();
        qbx::MessageScript guion;
        // Queued before the dialog closes, because the question comes up inside close(). In the
        // Escape rows the answer stays unused.
        guion.answer(QMessageBox::No);
        if (escape)
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            f->close();
        QVERIFY(!f->isVisible());
        QTEST(f->result(), "resultado");
        // With no box shown, first() would have nothing to return, so an empty string stands in
        // and matches the "" of the Escape rows.
        QCOMPARE(guion.shown().isEmpty() ? QString() : guion.shown().first().texto, pregunta);
    }

    // ---- containers ----

    void numeroContenedor_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("aviso");
        // The last digit is the ISO 6346 check digit. The first ten characters of CSQU3054383 give
        // a weighted sum of 6185, and 6185 mod 11 is 3, so a final 3 holds and the 4 of the next
        // row does not.
        QTest::newRow("digito correcto") << "CSQU3054383" << false;
        QTest::newRow("digito cambiado") << "CSQU3054384" << true;
        QTest::newRow("corto") << "CSQU30543" << true;
        QTest::newRow("vacio tras editar") << "" << true;
    }
    void numeroContenedor() {
        QFETCH(QString, numero);
        QFETCH(bool, aviso);
        const TDefDatMan def = reglas();
        TfrmContenedor f(nullptr, *e->refs, *e->man->dat, def);
        f.show();
        // Makes the last row a real edit: a new editor's field is already empty, and setting "" on
        // it would signal no change. After "X", emptying it runs the check.
        f.edNroContenedor->setText(QStringLiteral("X"));
        f.edNroContenedor->setText(numero);
        // isVisible() depends on the parent being on screen too, hence the show() above.
        QCOMPARE(f.lblValidoNroContenedor->isVisible(), aviso);
        QCOMPARE(f.lblValidoNroContenedor->text(), QStringLiteral("Número NO valido."));
        QCOMPARE(f.edNroContenedor->palette().color(QPalette::Text), aviso ? QColor(Qt::red) : QColor(Qt::black));
        // the warning never refuses the save
        qbx::MessageScript guion;
        f.btnAceptar->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The number is kept as typed even with the warning on, and the empty one passes as well
        // although reglas() marks it "O".
        QCOMPARE(f.ObtieneTContenedor().nroContenedor, numero);
    }

    // Only a new container loses the blanks typed around its number.
    void recorte() {
        const TDefDatMan def = reglas();
        TContenedor guardado;
        guardado.SetnroContenedor(QStringLiteral("CSQU3054383"));
        guardado.Setdimensiones(QStringLiteral("20"));
        // Neither "S" nor "N". The picker shows "N" for it, and writing the form back into the
        // container below replaces the "X" with that "N".
        guardado.SetindicadorVacio(QStringLiteral("X"));
        TfrmContenedor f(nullptr, *e->refs, *e->man->dat, 2024, 7, guardado, 2, def);
        QCOMPARE(f.windowTitle(), QStringLiteral("Modificación de contenedor"));
        QCOMPARE(f.lblDescDimensiones->text(), QStringLiteral("VEINTE PIES"));
        QCOMPARE(f.cbIndicadorVacio->currentText(), QStringLiteral("N"));
        QVERIFY(!f.lblValidoNroContenedor->isVisibleTo(&f));
        f.edNroContenedor->setText(QStringLiteral("ABCU12345 "));
        f.edPrecintos->setText(QStringLiteral(" P1 "));
        // One form is read in two ways. ObtieneTContenedor builds a new container and trims
        // "ABCU12345 " to "ABCU12345", whereas ModificaTContenedor writes into an existing one and
        // keeps the blanks of both number and seals.
        QCOMPARE(f.ObtieneTContenedor().nroContenedor, QStringLiteral("ABCU12345"));
        QCOMPARE(f.ObtieneTContenedor().nroPrecinto, QStringLiteral("P1"));
        TContenedor c = guardado;
        f.ModificaTContenedor(&c);
        QCOMPARE(c.nroContenedor, QStringLiteral("ABCU12345 "));
        QCOMPARE(c.nroPrecinto, QStringLiteral(" P1 "));
        QCOMPARE(c.indicadorVacio, QStringLiteral("N"));
        QCOMPARE(c.dimensiones, QStringLiteral("20"));
    }

    // The counterpart of recorte for values the pickers do know: "S" and "FCL" survive loading.
    // The same container is then opened in mode 3, where the code moves to a read-only edit with
    // its description beside it.
    void vacioYConsulta() {
        const TDefDatMan def = reglas();
        TContenedor guardado;
        guardado.SetnroContenedor(QStringLiteral("CSQU3054383"));
        guardado.SetindicadorVacio(QStringLiteral("S"));
        guardado.SettipoCarga(QStringLiteral("FCL"));
        TfrmContenedor modifica(nullptr, *e->refs, *e->man->dat, 2024, 7, guardado, 2, def);
        QCOMPARE(modifica.cbIndicadorVacio->currentText(), QStringLiteral("S"));
        QCOMPARE(modifica.ObtieneTContenedor().tipoCarga, QStringLiteral("FCL"));
        TfrmContenedor consulta(nullptr, *e->refs, *e->man->dat, 2024, 7, guardado, 3, def);
        QCOMPARE(consulta.windowTitle(), QStringLiteral("Consulta contenedor"));
        QCOMPARE(consulta.edTipoCarga->text(), QStringLiteral("FCL"));
        QCOMPARE(consulta.lblDescTipoCarga->text(), QStringLiteral("CONTENEDOR LLENO"));
        QVERIFY(consulta.edNroContenedor->isReadOnly());
        // Accepting stays possible in consult mode, although the number cannot be edited.
        QVERIFY(consulta.btnAceptar->isEnabled());
    }
};

QTEST_MAIN(TestItemContenedorMan)
#include "test_itemcontenedorman.moc"
