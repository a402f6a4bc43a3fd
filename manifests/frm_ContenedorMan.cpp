/*
 * Runs the dialog that shows and edits one container. Both constructors build the controls, then
 * apply the title's field rules and fill the lists; the one that receives a container copies its
 * values in last, because a code can only be selected in a list that already has rows. FCargando
 * is true while code rather than the clerk changes the controls, and edits reach marcaCambio
 * through the signals connected in construye. Mode 3 takes another path: the lists stay unfilled
 * and read-only boxes show the bare codes. Results are read back from the controls, not from the
 * container passed in.
 */
#include "frm_ContenedorMan.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "qbx_combocodigos.h"
#include "qbx_dialogos.h"
#include "qbx_reglastitulo.h"
#include "qbx_trim.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

const QString kNoDefinido = QStringLiteral("NO DEFINIDO");

// The pointer to member picks the field, so one function serves each rule. A definition without a
// title, or a title without container rules, yields an empty string, which callers treat as an
// ordinary rule other than "P".
QString regla(const TDefDatMan& def, QString TDefDatManC::*campo) {
    if (!def.Titulo || !def.Titulo->Contenedor)
        return {};
    return (*def.Titulo->Contenedor).*campo;
}

} // namespace

TfrmContenedor::TfrmContenedor(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId,
                               const TContenedor& AContenedor, int ATipo, const TDefDatMan& ADefMan)
    : TDialogoHijoMan(AOwner, ADat, QStringLiteral("¿Desea guardar los cambios realizados al contenedor?"),
                      QMessageBox::Question),
      FRefs(ARefs), FDefMan(ADefMan) {
    // Mode and key must be set before inicia and carga, since both branch on FTipo.
    FTipo = ATipo;
    FAnioId = AnioId;
    FNroId = NroId;
    construye();
    inicia();
    carga(AContenedor);
}

TfrmContenedor::TfrmContenedor(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, const TDefDatMan& ADefMan)
    : TDialogoHijoMan(AOwner, ADat, QStringLiteral("¿Desea guardar los cambios realizados al contenedor?"),
                      QMessageBox::Question),
      FRefs(ARefs), FDefMan(ADefMan) {
    // Without carga the fields stay as inicia leaves them, and mode and key keep the values the
    // base class gave them.
    construye();
    inicia();
}

void TfrmContenedor::construye() {
    setWindowTitle(QStringLiteral("Datos de Contenedor"));
    auto* rejilla = new QGridLayout;
    cuerpo->addLayout(rejilla);
    auto etiqueta = [this](const QString& nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nombre);
        return l;
    };
    // The length limit also cuts text set by code, not just typing: a stored seal text of 90
    // characters appears as its first 80, and those 80 are what is read back.
    auto edicion = [this](const QString& nombre, int largo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        e->setValidator(qbx::dialogos::CreaValidadorMayusculas(e));
        return e;
    };
    auto lista = [this](const QString& nombre) {
        auto* c = new TComboCodigos(this);
        c->setObjectName(nombre);
        return c;
    };
    lblNroContenedor = etiqueta(QStringLiteral("lblNroContenedor"), QStringLiteral("Número contenedor"));
    edNroContenedor = edicion(QStringLiteral("edNroContenedor"), 11);
    lblValidoNroContenedor = etiqueta(QStringLiteral("lblValidoNroContenedor"), QStringLiteral("Número NO valido."));
    qbx::dialogos::ColoreaAviso(lblValidoNroContenedor);
    // Stays hidden until verificaNumero first runs, so a blank form does not open with a warning
    // before anything is typed.
    lblValidoNroContenedor->hide();
    lblPrecintos = etiqueta(QStringLiteral("lblPrecintos"), QStringLiteral("Precintos"));
    edPrecintos = edicion(QStringLiteral("edPrecintos"), 80);
    lblDimensiones = etiqueta(QStringLiteral("lblDimensiones"), QStringLiteral("Dimensiones"));
    cbDimensiones = lista(QStringLiteral("cbDimensiones"));
    lblDescDimensiones = etiqueta(QStringLiteral("lblDescDimensiones"), kNoDefinido);
    edDimensiones = edicion(QStringLiteral("edDimensiones"), 4);
    lblTipoCarga = etiqueta(QStringLiteral("lblTipoCarga"), QStringLiteral("Tipo de carga"));
    cbTipoCarga = lista(QStringLiteral("cbTipoCarga"));
    lblDescTipoCarga = etiqueta(QStringLiteral("lblDescTipoCarga"), kNoDefinido);
    edTipoCarga = edicion(QStringLiteral("edTipoCarga"), 10);
    lblIndicadorVacio = etiqueta(QStringLiteral("lblIndicadorVacio"), QStringLiteral("Indicador vacío"));
    cbIndicadorVacio = new QComboBox(this);
    cbIndicadorVacio->setObjectName(QStringLiteral("cbIndicadorVacio"));
    // The order matters: carga selects row 1 for "S" and row 0 for everything else, and the row's
    // text is what gets stored.
    cbIndicadorVacio->addItems({QStringLiteral("N"), QStringLiteral("S")});
    cbIndicadorVacio->setCurrentIndex(0);
    edIndicadorVacio = edicion(QStringLiteral("edIndicadorVacio"), 1);
    // These boxes exist for consult mode only. Each is placed in the same grid cell as its list,
    // so one of the two must be hidden.
    for (QLineEdit* e : {edDimensiones, edTipoCarga, edIndicadorVacio}) {
        e->setReadOnly(true);
        e->hide();
    }

    rejilla->addWidget(lblNroContenedor, 0, 0);
    rejilla->addWidget(edNroContenedor, 0, 1);
    rejilla->addWidget(lblValidoNroContenedor, 0, 2);
    rejilla->addWidget(lblPrecintos, 1, 0);
    rejilla->addWidget(edPrecintos, 1, 1, 1, 2);
    rejilla->addWidget(lblDimensiones, 2, 0);
    rejilla->addWidget(cbDimensiones, 2, 1);
    rejilla->addWidget(edDimensiones, 2, 1);
    rejilla->addWidget(lblDescDimensiones, 2, 2);
    rejilla->addWidget(lblTipoCarga, 3, 0);
    rejilla->addWidget(cbTipoCarga, 3, 1);
    rejilla->addWidget(edTipoCarga, 3, 1);
    rejilla->addWidget(lblDescTipoCarga, 3, 2);
    rejilla->addWidget(lblIndicadorVacio, 4, 0);
    rejilla->addWidget(cbIndicadorVacio, 4, 1);
    rejilla->addWidget(edIndicadorVacio, 4, 1);

    // Connected at the end of construye, so the row chosen above for the empty indicator raises no
    // change. From here on, code that sets a value triggers the same handlers as the clerk does.
    connect(edNroContenedor, &QLineEdit::textChanged, this, [this] {
        verificaNumero();
        marcaCambio();
    });
    connect(edPrecintos, &QLineEdit::textChanged, this, [this] { marcaCambio(); });
    connect(cbDimensiones, &QComboBox::currentIndexChanged, this,
            [this] { cambioLista(cbDimensiones, lblDescDimensiones); });
    connect(cbTipoCarga, &QComboBox::currentIndexChanged, this, [this] { cambioLista(cbTipoCarga, lblDescTipoCarga); });
    connect(cbIndicadorVacio, &QComboBox::currentIndexChanged, this, [this] { marcaCambio(); });
    qbx::dialogos::EnterPasaAlSiguiente(this);
}

void TfrmContenedor::inicia() {
    // Filling the lists and choosing a row fires cambioLista, so the loading flag has to be up
    // before that starts.
    FCargando = true;
    if (dmGlobales)
        dmGlobales->SetControlesDarkTheme(this, false);
    aplicaModo(QStringLiteral("Nuevo contenedor"), QStringLiteral("Modificación de contenedor"),
               QStringLiteral("Consulta contenedor"), QStringLiteral("Cerrar captura de nuevo contenedor"),
               QStringLiteral("Cerrar modificación de contenedor"), QString());
    TdmReferencias::VerificaControl(edNroContenedor, lblNroContenedor, regla(FDefMan, &TDefDatManC::nroContenedor), 1,
                                    nullptr, nullptr, true);
    TdmReferencias::VerificaControl(edPrecintos, lblPrecintos, regla(FDefMan, &TDefDatManC::nroPrecinto), 1, nullptr,
                                    nullptr, true);
    TdmReferencias::VerificaControl(cbDimensiones, lblDimensiones, regla(FDefMan, &TDefDatManC::dimensiones), 1,
                                    nullptr, lblDescDimensiones, true);
    TdmReferencias::VerificaControl(cbTipoCarga, lblTipoCarga, regla(FDefMan, &TDefDatManC::tipoCarga), 1, nullptr,
                                    lblDescTipoCarga, true);
    // Consult mode skips the filling: carga writes the codes into the boxes and looks up their
    // descriptions in FRefs instead.
    if (FTipo == 3) {
        aplicaConsulta();
    } else {
        // Both lists are filled even if disabled, but only an enabled one is put on row 0, the row
        // that cambioLista labels as not defined. The rules are applied above first, because
        // isEnabled is read here.
        TdmReferencias::LlenaColumnCombo(FRefs.ListaDimContenedor(), cbDimensiones, false);
        TdmReferencias::LlenaColumnCombo(FRefs.ListaTiposCarga(), cbTipoCarga, false);
        if (cbDimensiones->isEnabled())
            cbDimensiones->setCurrentIndex(0);
        if (cbTipoCarga->isEnabled())
            cbTipoCarga->setCurrentIndex(0);
    }
    FCargando = false;
}

void TfrmContenedor::aplicaConsulta() {
    // Each list whose rule allows it gives way to its read-only box at the same place.
    auto reemplaza = [](QWidget* listaW, QLineEdit* caja, const QString& reglaCampo) {
        // Only "P" keeps the list in place. Any other rule, the empty one included, swaps in the
        // box.
        if (reglaCampo == QLatin1String("P"))
            return;
        listaW->hide();
        caja->show();
    };
    reemplaza(cbDimensiones, edDimensiones, regla(FDefMan, &TDefDatManC::dimensiones));
    reemplaza(cbTipoCarga, edTipoCarga, regla(FDefMan, &TDefDatManC::tipoCarga));
    reemplaza(cbIndicadorVacio, edIndicadorVacio, regla(FDefMan, &TDefDatManC::indicadorVacio));
    edNroContenedor->setReadOnly(true);
    edPrecintos->setReadOnly(true);
    // Covers a list that "P" left visible as well, so it cannot be changed either.
    for (QComboBox* c :
         {static_cast<QComboBox*>(cbDimensiones), static_cast<QComboBox*>(cbTipoCarga), cbIndicadorVacio})
        c->setEnabled(false);
}

void TfrmContenedor::carga(const TContenedor& AContenedor) {
    // Raised again because inicia has already lowered it, and the setters below fire the change
    // handlers.
    FCargando = true;
    if (FTipo == 3) {
        // The boxes and the description searches get the codes as stored, without the trimming
        // used for the editable lists.
        edDimensiones->setText(AContenedor.dimensiones);
        edTipoCarga->setText(AContenedor.tipoCarga);
        edIndicadorVacio->setText(AContenedor.indicadorVacio);
        lblDescDimensiones->setText(FRefs.BuscaDescDimContenedor(AContenedor.dimensiones));
        lblDescTipoCarga->setText(FRefs.BuscaDescTipoCarga(AContenedor.tipoCarga));
    } else {
        // A disabled list or a blank code is left as inicia set it. For example, " 22 " is
        // searched as "22", while "  " changes nothing.
        auto selecciona = [](TComboCodigos* lista, QLabel* etiqueta, const QString& codigo) {
            const QString c = qbx::trimBlanks(codigo);
            if (!lista->isEnabled() || c.isEmpty())
                return;
            lista->SeleccionaCodigo(c);
            // The label is set here as well as in cambioLista, because choosing the row that is
            // already current fires no signal. Rows 0 and -1 both count as no choice.
            etiqueta->setText(lista->currentIndex() > 0 ? lista->Descripcion(lista->currentIndex()) : kNoDefinido);
        };
        selecciona(cbDimensiones, lblDescDimensiones, AContenedor.dimensiones);
        selecciona(cbTipoCarga, lblDescTipoCarga, AContenedor.tipoCarga);
        // The comparison is exact: "S" selects row 1, while an empty value, "s" or "S " falls back
        // to "N".
        cbIndicadorVacio->setCurrentIndex(AContenedor.indicadorVacio == QLatin1String("S") ? 1 : 0);
    }
    edNroContenedor->setText(qbx::trimBlanks(AContenedor.nroContenedor));
    // Called directly because setting an empty number on an empty box fires no textChanged, and
    // the check would then not run for it.
    verificaNumero();
    edPrecintos->setText(qbx::trimBlanks(AContenedor.nroPrecinto));
    // Cleared after the last setter, so that loading a container does not count as an edit.
    FModified = false;
    FCargando = false;
}

void TfrmContenedor::verificaNumero() {
    const bool valido = qbx::contenedorman::NumeroValido(edNroContenedor->text());
    QPalette p = edNroContenedor->palette();
    // Both colours are set on each call, so a corrected number loses the red again.
    p.setColor(QPalette::Text, valido ? QColor(Qt::black) : QColor(Qt::red));
    edNroContenedor->setPalette(p);
    lblValidoNroContenedor->setVisible(!valido);
}

void TfrmContenedor::cambioLista(TComboCodigos* lista, QLabel* etiqueta) {
    const int i = lista->currentIndex();
    // Index -1 means no row and 0 is the row without a choice; from 1 on the row's own description
    // is shown.
    etiqueta->setText(i <= 0 ? kNoDefinido : lista->Descripcion(i));
    marcaCambio();
}

TContenedor TfrmContenedor::ObtieneTContenedor() const {
    TContenedor c;
    // Starts from a fresh container, so anything the dialog has no control for keeps its default
    // value.
    c.SetnroContenedor(qbx::trimBlanks(edNroContenedor->text()));
    c.SetindicadorVacio(qbx::trimBlanks(cbIndicadorVacio->currentText()));
    c.SetnroPrecinto(qbx::trimBlanks(edPrecintos->text()));
    c.Setdimensiones(TdmReferencias::ObtieneTexto(cbDimensiones, false));
    c.SettipoCarga(TdmReferencias::ObtieneTexto(cbTipoCarga, false));
    return c;
}

void TfrmContenedor::ModificaTContenedor(TContenedor* Contenedor) const {
    if (!Contenedor)
        return;
    // An existing container keeps the number as typed: the trimming belongs to new ones only.
    Contenedor->SetnroContenedor(edNroContenedor->text());
    Contenedor->SetindicadorVacio(cbIndicadorVacio->currentText());
    Contenedor->SetnroPrecinto(edPrecintos->text());
    // Only these five values are written; whatever else the caller's container holds stays
    // untouched.
    Contenedor->Setdimensiones(TdmReferencias::ObtieneTexto(cbDimensiones, false));
    Contenedor->SettipoCarga(TdmReferencias::ObtieneTexto(cbTipoCarga, false));
}
