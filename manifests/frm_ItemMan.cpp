/*
 * Runs the dialog for one line of a transport title: marks, description, packaging, quantities,
 * weight and volume. The constructors store mode, key and title data, then call construye and
 * inicia, and carga follows when an existing line is given; later steps rely on which controls
 * inicia left enabled. An enabled control that changes reaches marcaCambio through cambio, and
 * FCargando marks the stretches in which code does the changing. Consult mode fills read-only
 * boxes in place of the lists. ModificaTLinea is the single way out of the controls, and
 * ObtieneTLinea runs it on a fresh line.
 */
#include "frm_ItemMan.h"

#include "MathCtrl.h"
#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_reglastitulo.h"
#include "qbx_trim.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

namespace {

const QString kNoDefinidoItem = QStringLiteral("NO DEFINIDO");

// Same scheme for line rules as for any field: the member pointer chooses it, and a definition
// without title or line rules gives an empty string rather than failing.
QString regla(const TDefDatMan& def, QString TDefDatManL::*campo) {
    if (!def.Titulo || !def.Titulo->Linea)
        return {};
    return (*def.Titulo->Linea).*campo;
}

// An unreadable number counts as none, as an empty one does.
double valorItem(const TFloatEdit* e) {
    double v = 0;
    return e->LeeValor(v) ? v : 0;
}

// A memo that turns what is typed into upper case and keeps to its length.
void limitaMemoItem(QPlainTextEdit* memo, int largo) {
    // The memo is also the connection's context object, so the handler goes away together with it.
    // It runs for text set by code too, not only for typing.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, largo] {
        const QString t = memo->toPlainText();
        // Upper case comes before the cut because it can lengthen the text: "ß" becomes "SS", so
        // 2000 characters with one "ß" grow to 2001 and are cut back to 2000.
        QString nuevo = t.toUpper();
        if (nuevo.size() > largo)
            nuevo.truncate(largo);
        // Text that already fits is not rewritten, which keeps the cursor where the clerk is
        // typing.
        if (nuevo != t) {
            // Without the blocker setPlainText would fire textChanged and enter this handler
            // again. The signal already under way still reaches the other handlers of the memo.
            // The cursor is moved afterwards because setPlainText puts it at the start.
            const QSignalBlocker b(memo);
            memo->setPlainText(nuevo);
            memo->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace

TfrmItemMan::TfrmItemMan(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId,
                         const TLinea& ALinea, int ATipo, const QString& ATipoMan, const QString& ATipoImpExp,
                         const QString& AFraccionado, const TDefDatMan& ADefMan)
    : TDialogoHijoMan(AOwner, ADat, QStringLiteral("¿Desea guardar los cambios realizados a la línea?"),
                      QMessageBox::Warning),
      FRefs(ARefs), FDefMan(ADefMan), FTipoMan(ATipoMan), FTipoImpExp(ATipoImpExp), FFraccionado(AFraccionado) {
    // Set before the calls below: inicia and carga choose their path by FTipo, and the title data
    // from the initializer list is needed by the partial quantity check.
    FTipo = ATipo;
    FAnioId = AnioId;
    FNroId = NroId;
    construye();
    inicia();
    carga(ALinea);
}

TfrmItemMan::TfrmItemMan(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId,
                         const QString& ATipoMan, const QString& ATipoImpExp, const QString& AFraccionado,
                         const TDefDatMan& ADefMan)
    : TDialogoHijoMan(AOwner, ADat, QStringLiteral("¿Desea guardar los cambios realizados a la línea?"),
                      QMessageBox::Warning),
      FRefs(ARefs), FDefMan(ADefMan), FTipoMan(ATipoMan), FTipoImpExp(ATipoImpExp), FFraccionado(AFraccionado) {
    // This constructor is for new lines only, so the mode is fixed and carga is not called;
    // numbers start blank and lists without a chosen code.
    FTipo = 1;
    FAnioId = AnioId;
    FNroId = NroId;
    construye();
    inicia();
}

void TfrmItemMan::construye() {
    setWindowTitle(QStringLiteral("Datos Linea"));
    auto* rejilla = new QGridLayout;
    cuerpo->addLayout(rejilla);
    auto etiqueta = [this](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nombre);
        return l;
    };
    // Boxes for consult mode, hidden until aplicaConsulta puts them in place of their lists.
    auto caja = [this](const QString& nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        e->hide();
        return e;
    };
    auto lista = [this](const QString& nombre) {
        auto* c = new TComboCodigos(this);
        c->setObjectName(nombre);
        return c;
    };
    auto numero = [this](const QString& nombre) {
        auto* n = new TFloatEdit(this);
        n->setObjectName(nombre);
        n->setAlignment(Qt::AlignRight);
        return n;
    };
    lblMarcas = etiqueta(QStringLiteral("lblMarcas"), QStringLiteral("Marcas"));
    edMarcas = new QLineEdit(this);
    edMarcas->setObjectName(QStringLiteral("edMarcas"));
    edMarcas->setMaxLength(100);
    edMarcas->setValidator(qbx::dialogos::CreaValidadorMayusculas(edMarcas));
    lblDescripcion = etiqueta(QStringLiteral("lblDescripcion"), QStringLiteral("Descripción"));
    memoDescripcion = new QPlainTextEdit(this);
    memoDescripcion->setObjectName(QStringLiteral("memoDescripcion"));
    limitaMemoItem(memoDescripcion, 2000);
    lblEmbalaje = etiqueta(QStringLiteral("lblEmbalaje"), QStringLiteral("Clase bulto"));
    cbEmbalaje = lista(QStringLiteral("cbEmbalaje"));
    lblDescEmbalaje = etiqueta(QStringLiteral("lblDescEmbalaje"), kNoDefinidoItem);
    edEmbalaje = caja(QStringLiteral("edEmbalaje"));
    lblCantTotal = etiqueta(QStringLiteral("lblCantTotal"), QStringLiteral("Cantidad total"));
    edCantTotal = numero(QStringLiteral("edCantTotal"));
    lblCantParcial = etiqueta(QStringLiteral("lblCantParcial"), QStringLiteral("Cantidad parcial"));
    edCantParcial = numero(QStringLiteral("edCantParcial"));
    lblEdoMercancia = etiqueta(QStringLiteral("lblEdoMercancia"), QStringLiteral("Estado mercancía"));
    cbEdoMercancia = lista(QStringLiteral("cbEdoMercancia"));
    lblDescEdoMercancia = etiqueta(QStringLiteral("lblDescEdoMercancia"), kNoDefinidoItem);
    edEdoMercancia = caja(QStringLiteral("edEdoMercancia"));
    lblManEspecial = etiqueta(QStringLiteral("lblManEspecial"), QStringLiteral("Manipuleo especial"));
    cbManEspecial = lista(QStringLiteral("cbManEspecial"));
    lblDescManEspecial = etiqueta(QStringLiteral("lblDescManEspecial"), kNoDefinidoItem);
    edManEspecial = caja(QStringLiteral("edManEspecial"));
    lblUnidadPeso = etiqueta(QStringLiteral("lblUnidadPeso"), QStringLiteral("Unidad de peso"));
    cbUnidadPeso = lista(QStringLiteral("cbUnidadPeso"));
    lblDescUnidadPeso = etiqueta(QStringLiteral("lblDescUnidadPeso"), kNoDefinidoItem);
    edUnidadPeso = caja(QStringLiteral("edUnidadPeso"));
    lblPesoBruto = etiqueta(QStringLiteral("lblPesoBruto"), QStringLiteral("Peso bruto"));
    edPesoBruto = numero(QStringLiteral("edPesoBruto"));
    lblVolumen = etiqueta(QStringLiteral("lblVolumen"), QStringLiteral("Volumen"));
    edVolumen = numero(QStringLiteral("edVolumen"));
    // Only weight and volume get a format with two decimals; the two quantities keep the control's
    // own format.
    for (TFloatEdit* n : {edPesoBruto, edVolumen})
        n->setFloatFormat(QStringLiteral("##,###,###,##0.00"));
    lblComentarios = etiqueta(QStringLiteral("lblComentarios"), QStringLiteral("Comentario"));
    memoComentarios = new QPlainTextEdit(this);
    memoComentarios->setObjectName(QStringLiteral("memoComentarios"));
    limitaMemoItem(memoComentarios, 2000);

    // The row counter moves on in the last widget of each row, so that call must stay last. Marks
    // take row 0 and leave fila at 1; the packaging label, list and box then use 1, and its
    // description label raises it to 2. List and box share a cell on purpose, as aplicaConsulta
    // swaps them.
    int fila = 0;
    rejilla->addWidget(lblMarcas, fila, 0);
    rejilla->addWidget(edMarcas, fila++, 1, 1, 2);
    rejilla->addWidget(lblEmbalaje, fila, 0);
    rejilla->addWidget(cbEmbalaje, fila, 1);
    rejilla->addWidget(edEmbalaje, fila, 1);
    rejilla->addWidget(lblDescEmbalaje, fila++, 2);
    rejilla->addWidget(lblCantTotal, fila, 0);
    rejilla->addWidget(edCantTotal, fila++, 1);
    rejilla->addWidget(lblCantParcial, fila, 0);
    rejilla->addWidget(edCantParcial, fila++, 1);
    rejilla->addWidget(lblDescripcion, fila, 0);
    rejilla->addWidget(memoDescripcion, fila++, 1, 1, 2);
    rejilla->addWidget(lblEdoMercancia, fila, 0);
    rejilla->addWidget(cbEdoMercancia, fila, 1);
    rejilla->addWidget(edEdoMercancia, fila, 1);
    rejilla->addWidget(lblDescEdoMercancia, fila++, 2);
    rejilla->addWidget(lblManEspecial, fila, 0);
    rejilla->addWidget(cbManEspecial, fila, 1);
    rejilla->addWidget(edManEspecial, fila, 1);
    rejilla->addWidget(lblDescManEspecial, fila++, 2);
    rejilla->addWidget(lblPesoBruto, fila, 0);
    rejilla->addWidget(edPesoBruto, fila++, 1);
    rejilla->addWidget(lblUnidadPeso, fila, 0);
    rejilla->addWidget(cbUnidadPeso, fila, 1);
    rejilla->addWidget(edUnidadPeso, fila, 1);
    rejilla->addWidget(lblDescUnidadPeso, fila++, 2);
    rejilla->addWidget(lblVolumen, fila, 0);
    rejilla->addWidget(edVolumen, fila++, 1);
    rejilla->addWidget(lblComentarios, fila, 0);
    rejilla->addWidget(memoComentarios, fila++, 1, 1, 2);

    // The casts give the braced list a single element type; a mix of QLineEdit and TFloatEdit
    // pointers would not compile.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edMarcas), static_cast<QLineEdit*>(edCantTotal),
                         static_cast<QLineEdit*>(edCantParcial), static_cast<QLineEdit*>(edPesoBruto),
                         static_cast<QLineEdit*>(edVolumen)})
        connect(e, &QLineEdit::textChanged, this, [this, e] { cambio(e); });
    // Connected after limitaMemoItem's own handler, and Qt calls handlers in the order of
    // connection, so cambio runs once the text is already in upper case and cut.
    for (QPlainTextEdit* m : {memoDescripcion, memoComentarios})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { cambio(m); });
    const std::pair<TComboCodigos*, QLabel*> listas[] = {{cbEmbalaje, lblDescEmbalaje},
                                                         {cbEdoMercancia, lblDescEdoMercancia},
                                                         {cbManEspecial, lblDescManEspecial},
                                                         {cbUnidadPeso, lblDescUnidadPeso}};
    // The pointers are copied into the lambda under their own names, because the array they come
    // from is gone when construye returns.
    for (const auto& [l, e] : listas)
        connect(l, &QComboBox::currentIndexChanged, this, [this, l = l, e = e] { cambioLista(l, e); });
    qbx::dialogos::EnterPasaAlSiguiente(this);
}

void TfrmItemMan::inicia() {
    // Clearing numbers and filling lists below fires the change handlers, so the flag goes up
    // first.
    FCargando = true;
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    // Consult mode applies no rules through VerificaControl and fills no lists; aplicaConsulta
    // reads the rules itself.
    if (FTipo == 3) {
        aplicaConsulta();
    } else {
        // Fixes the arguments that are the same for each field, leaving control, label, rule and,
        // for lists, the description label.
        auto aplica = [this](QWidget* c, QLabel* l, QString TDefDatManL::*campo, QLabel* desc = nullptr) {
            TdmReferencias::VerificaControl(c, l, regla(FDefMan, campo), 1, nullptr, desc, true);
        };
        aplica(edMarcas, lblMarcas, &TDefDatManL::marcas);
        aplica(memoDescripcion, lblDescripcion, &TDefDatManL::descripcion);
        aplica(cbEmbalaje, lblEmbalaje, &TDefDatManL::claseBulto, lblDescEmbalaje);
        aplica(edCantTotal, lblCantTotal, &TDefDatManL::cantidad);
        aplica(edCantParcial, lblCantParcial, &TDefDatManL::cantidadParcial);
        aplica(cbEdoMercancia, lblEdoMercancia, &TDefDatManL::estadoMercancia, lblDescEdoMercancia);
        aplica(cbManEspecial, lblManEspecial, &TDefDatManL::manipuleoEsp, lblDescManEspecial);
        aplica(edPesoBruto, lblPesoBruto, &TDefDatManL::pesoBruto);
        aplica(cbUnidadPeso, lblUnidadPeso, &TDefDatManL::unidadPeso, lblDescUnidadPeso);
        aplica(edVolumen, lblVolumen, &TDefDatManL::volumen);
        aplica(memoComentarios, lblComentarios, &TDefDatManL::comentario);
        // A title that is not fractioned has no partial quantities.
        if (qbx::lineaman::BloqueaParcial(FFraccionado, edCantParcial->isEnabled())) {
            // This follows the rules above because the decision needs to know whether they left
            // the field enabled. Disabling it before clearing also means that cambio ignores the
            // clearing.
            edCantParcial->setEnabled(false);
            edCantParcial->setValue(0);
            edCantParcial->clear();
            QPalette p = edCantParcial->palette();
            // The background takes the button colour so that the box looks locked.
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            edCantParcial->setPalette(p);
        }
        // Only enabled lists are filled. A disabled one stays empty, which is why carga does not
        // try to select a code in it.
        if (cbEmbalaje->isEnabled())
            TdmReferencias::LlenaColumnCombo(FRefs.ListaEmbalajes(), cbEmbalaje, false);
        if (cbEdoMercancia->isEnabled())
            TdmReferencias::LlenaColumnCombo(FRefs.ListaEstadosMercancia(), cbEdoMercancia, false);
        if (cbManEspecial->isEnabled())
            TdmReferencias::LlenaColumnCombo(FRefs.ListaManEspeciales(), cbManEspecial, false);
        if (cbUnidadPeso->isEnabled())
            TdmReferencias::LlenaColumnCombo(FRefs.ListaUnidadesPeso(), cbUnidadPeso, false);
        for (TFloatEdit* n : {edCantTotal, edCantParcial, edPesoBruto, edVolumen}) {
            // A zero is shown as a blank box for the clerk to type into; valorItem reads the blank
            // back as 0, so nothing is lost.
            if (n->isEnabled() && valorItem(n) == 0)
                n->clear();
        }
    }
    aplicaModo(QStringLiteral("Nueva línea"), QStringLiteral("Modificación de línea"),
               QStringLiteral("Consulta de línea"), QStringLiteral("Cerrar captura de nueva línea"),
               QStringLiteral("Cerrar modificación de línea"), QString());
    FCargando = false;
}

void TfrmItemMan::aplicaConsulta() {
    // Ties each list to its box and its rule, so that a further list needs just one more row here.
    const std::tuple<TComboCodigos*, QLineEdit*, QString TDefDatManL::*> cajas[] = {
        {cbEmbalaje, edEmbalaje, &TDefDatManL::claseBulto},
        {cbEdoMercancia, edEdoMercancia, &TDefDatManL::estadoMercancia},
        {cbUnidadPeso, edUnidadPeso, &TDefDatManL::unidadPeso},
        {cbManEspecial, edManEspecial, &TDefDatManL::manipuleoEsp}};
    for (const auto& [lista, caja, campo] : cajas) {
        // A rule of "P" leaves the list showing and its box hidden; any other value, an empty rule
        // included, swaps them.
        if (regla(FDefMan, campo) != QLatin1String("P")) {
            lista->hide();
            caja->show();
        }
        // Outside the condition, so that a list kept by "P" is locked too.
        lista->setEnabled(false);
    }
    edMarcas->setReadOnly(true);
    memoDescripcion->setReadOnly(true);
    memoComentarios->setReadOnly(true);
    for (TFloatEdit* n : {edCantTotal, edCantParcial, edPesoBruto, edVolumen}) {
        // Numbers are disabled as well as read-only, so cambio ignores the values that carga sets
        // in them. The memos above are only read-only, which still lets a long text be scrolled
        // and copied.
        n->setReadOnly(true);
        n->setEnabled(false);
    }
}

void TfrmItemMan::carga(const TLinea& ALinea) {
    // inicia has lowered the flag by now, and each setter below can fire a change handler.
    FCargando = true;
    const QString numero = QString::number(ALinea.nroLinea);
    if (FTipo == 3) {
        // The lists are empty in this mode, so the code goes into the box as stored and its
        // description is looked up in the reference data.
        edEmbalaje->setText(ALinea.claseBulto);
        edEdoMercancia->setText(ALinea.estadoMercancia);
        edUnidadPeso->setText(ALinea.unidadPeso);
        edManEspecial->setText(ALinea.manipuleoEsp);
        lblDescEmbalaje->setText(FRefs.BuscaDescEmbalaje(ALinea.claseBulto));
        lblDescEdoMercancia->setText(FRefs.BuscaDescEstadoMercancia(ALinea.estadoMercancia));
        lblDescUnidadPeso->setText(FRefs.BuscaDescUnidadPeso(ALinea.unidadPeso, false));
        lblDescManEspecial->setText(FRefs.BuscaDescManEspecial(ALinea.manipuleoEsp));
        setWindowTitle(QStringLiteral("Consulta línea - ") + numero);
    } else {
        setWindowTitle(QStringLiteral("Modifica línea - ") + numero);
        // Leaves disabled lists and blank codes alone. The label is written directly as well,
        // since selecting the row that is already current fires no signal; row 0 or no row reads
        // as not defined.
        auto selecciona = [](TComboCodigos* lista, QLabel* etiqueta, const QString& codigo) {
            const QString c = qbx::trimBlanks(codigo);
            if (!lista->isEnabled() || c.isEmpty())
                return;
            lista->SeleccionaCodigo(c);
            etiqueta->setText(lista->currentIndex() > 0 ? lista->Descripcion(lista->currentIndex()) : kNoDefinidoItem);
        };
        selecciona(cbEmbalaje, lblDescEmbalaje, ALinea.claseBulto);
        selecciona(cbEdoMercancia, lblDescEdoMercancia, ALinea.estadoMercancia);
        selecciona(cbManEspecial, lblDescManEspecial, ALinea.manipuleoEsp);
        selecciona(cbUnidadPeso, lblDescUnidadPeso, ALinea.unidadPeso);
    }
    edMarcas->setText(qbx::trimBlanks(ALinea.marcas));
    // The text passes through the memo's own handler, so a stored "cajas" appears as "CAJAS" and
    // is written back that way by ModificaTLinea.
    memoDescripcion->setPlainText(qbx::trimBlanks(ALinea.descripcion));
    edCantTotal->setValue(ALinea.cantidad);
    edCantParcial->setValue(ALinea.cantidadParcial);
    // Weight and volume may be absent from a line; the box then keeps what inicia left in it.
    if (ALinea.pesoBruto)
        edPesoBruto->setValue(ALinea.pesoBruto->Valor);
    if (ALinea.volumen)
        edVolumen->setValue(ALinea.volumen->Valor);
    memoComentarios->setPlainText(qbx::trimBlanks(ALinea.comentario));
    // Must follow the last setter, or loading would leave the line marked as modified.
    FModified = false;
    FCargando = false;
}

void TfrmItemMan::cambio(QWidget* control) {
    // A field that the rules or the mode have locked can still change by code, for instance when
    // the partial quantity is cleared; that is no edit by the clerk.
    if (control->isEnabled())
        marcaCambio();
}

void TfrmItemMan::cambioLista(TComboCodigos* lista, QLabel* etiqueta) {
    const int i = lista->currentIndex();
    // The label follows the list even when the list is disabled; only the change mark depends on
    // that.
    etiqueta->setText(i <= 0 ? kNoDefinidoItem : lista->Descripcion(i));
    cambio(lista);
}

TLinea TfrmItemMan::ObtieneTLinea() const {
    TLinea l;
    // The dialog has no control for the line number, so a new line leaves with -1. ModificaTLinea
    // does not touch it, and an existing line therefore keeps its own number.
    l.nroLinea = -1;
    ModificaTLinea(&l);
    return l;
}

void TfrmItemMan::ModificaTLinea(TLinea* Linea) const {
    if (!Linea)
        return;
    using namespace qbx::lineaman;
    // Texts are trimmed for existing lines as well as new ones, because both go through here.
    Linea->Setmarcas(qbx::trimBlanks(edMarcas->text()));
    Linea->Setdescripcion(qbx::trimBlanks(memoDescripcion->toPlainText()));
    Linea->Setcomentario(qbx::trimBlanks(memoComentarios->toPlainText()));
    Linea->SetclaseBulto(TdmReferencias::ObtieneTexto(cbEmbalaje, false));
    Linea->SetestadoMercancia(TdmReferencias::ObtieneTexto(cbEdoMercancia, false));
    Linea->SetmanipuleoEsp(TdmReferencias::ObtieneTexto(cbManEspecial, false));
    Linea->SetunidadPeso(TdmReferencias::ObtieneTexto(cbUnidadPeso, false));
    // A blank or unreadable quantity arrives as 0 from valorItem and is passed on to Cantidad like
    // a typed 0.
    Linea->cantidad = Cantidad(valorItem(edCantTotal));
    Linea->cantidadParcial = Cantidad(valorItem(edCantParcial));
    // The weight is passed together with the state of its box, because 0 alone cannot tell a
    // locked field from an enabled one left blank. The volume is judged by its value only.
    Linea->SetpesoBruto(PesoBruto(edPesoBruto->isEnabled(), valorItem(edPesoBruto)));
    Linea->Setvolumen(Volumen(valorItem(edVolumen)));
}
