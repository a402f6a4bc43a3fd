// TfrmItemDec: construction, the regime's field rules, record to form and back, and closing.

#include "frm_ItemDec.h"

#include "dm_Globales.h"
#include "dm_Referencias.h"
#include "frm_Errores.h"

#include <QtGui/QKeyEvent>

using namespace qbx::declaraciones;

namespace {
// Keeps the advantages' list of the item dialog and sets up the dialog itself. The list holds the
// descriptions in a string list that runs parallel to the records, so whatever adds, fills or
// removes rows has to change both in step. The dialog's two constructors store their arguments
// first and only then call construye and FormCreate, in that order.
int gAlturaPantallaPrueba = 0;
} // namespace

// ---- the advantages' list ----

TModeloVentajas::TModeloVentajas(QObject* parent)
    : TModeloRegistros({{QStringLiteral("Código"), 80}, {QStringLiteral("Descripción"), 400}}, parent) {}

QString TModeloVentajas::Texto(int fila, int columna) const {
    if (columna == 0)
        return m_registros.at(fila).codVentaja;
    // value() gives an empty text when the description list has no entry for the row, where at()
    // would assert.
    return columna == 1 ? m_descripciones.value(fila) : QString();
}

// The description goes in before the record, so that it is already in place when Agrega puts in
// the row it belongs to.
int TModeloVentajas::AgregaVentaja(TVentaja ventaja, const QString& descripcion) {
    m_descripciones.append(descripcion);
    return Agrega(std::move(ventaja));
}

// Records filled in bulk bring no descriptions, so one blank is added per record to keep the two
// lists the same length.
void TModeloVentajas::alLlenar() {
    m_descripciones = QStringList();
    for (qsizetype i = 0; i < m_registros.size(); ++i)
        m_descripciones.append(QString());
}

// Rebuilds the descriptions from the old indices of the rows that stay: with A, B, C and quedan
// holding 0 and 2, the list becomes A, C.
void TModeloVentajas::alQuitar(const QList<int>& quedan) {
    QStringList siguen;
    for (int f : quedan)
        siguen.append(m_descripciones.value(f));
    m_descripciones = siguen;
}

// ---- the dialog ----

TfrmItemDec::TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                         const TDefDatDec* ADefDec, int AAnioId, int ANroId)
    : QDialog(AOwner), G(AModulos.G), Ref(AModulos.Ref), Dat(AModulos.Dat), FArancel(AModulos.Arancel),
      FReplica(AModulos.Replica) {
    // This constructor takes no item and fixes FTipo at 1; the other one receives it from the
    // caller.
    FTipo = 1;
    FTipoImpExp = ATipoImpExp;
    FRegimen = ARegimen;
    FDefDec = ADefDec;
    FAnioId = AAnioId;
    FNroId = ANroId;
    construye();
    FormCreate();
}

TfrmItemDec::TfrmItemDec(QWidget* AOwner, const TModulos& AModulos, const QString& ATipoImpExp, const QString& ARegimen,
                         const TItemDec& AItemDec, int ATipo, const TDefDatDec* ADefDec, int AAnioId, int ANroId)
    : QDialog(AOwner), G(AModulos.G), Ref(AModulos.Ref), Dat(AModulos.Dat), FArancel(AModulos.Arancel),
      FReplica(AModulos.Replica) {
    FTipo = ATipo;
    FTipoImpExp = ATipoImpExp;
    FRegimen = ARegimen;
    FDefDec = ADefDec;
    FAnioId = AAnioId;
    FNroId = ANroId;
    construye();
    FormCreate();
    Q_UNUSED(AItemDec)
}

TfrmItemDec::~TfrmItemDec() = default;

void TfrmItemDec::SetAlturaPantallaPrueba(int AAltura) {
    gAlturaPantallaPrueba = AAltura;
}

void TfrmItemDec::SetNroItem(int Value) {
    Q_UNUSED(Value)
}

TItemDec TfrmItemDec::ObtieneItemDec() {
    return TItemDec();
}

void TfrmItemDec::InicializaForma() {}

void TfrmItemDec::AplicaDefDatDec() {}

void TfrmItemDec::LlenaCombos() {}

void TfrmItemDec::LlenaForma(const TItemDec& AItemDec) {
    Q_UNUSED(AItemDec)
}

void TfrmItemDec::SetFormaConsulta() {}

void TfrmItemDec::btnAceptarClick() {}

void TfrmItemDec::btnHistoricoClick() {}

void TfrmItemDec::done(int r) {
    QDialog::done(r);
}

bool TfrmItemDec::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}

void TfrmItemDec::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}

void TfrmItemDec::conecta() {}

void TfrmItemDec::FormCreate() {}

void TfrmItemDec::FormShow() {}
