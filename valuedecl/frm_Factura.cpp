#include "frm_Factura.h"

#include <QtGui/QKeyEvent>

TfrmFactura* TfrmFactura::s_abierta = nullptr;

namespace qbx::factura {

QString LugarEmbarqueDeTexto(const QString& Texto, bool PuertosxNom) {
    const QString t = Texto.trimmed();
    if (!PuertosxNom)
        return t.left(5);
    const qsizetype guion = t.indexOf(u'-');
    return guion < 0 ? QString() : t.mid(guion + 1).trimmed();
}

QString RespuestaNS(const QString& Almacenada) {
    return Almacenada == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
}

TCierreFactura DecideCierre(int Tipo, bool Modificado, bool CloseConfirmed) {
    if (Tipo == 3 || !Modificado)
        return TCierreFactura::Cancela;
    return CloseConfirmed ? TCierreFactura::Acepta : TCierreFactura::Pregunta;
}

} // namespace qbx::factura

TfrmFactura::TfrmFactura(QWidget* AOwner, const TModulos& AModulos, const TDecVal* ADecVal, const TProveedor* AProvedor,
                         const TFactura* AFactura, int ATipo, const QString& ANomProv, int AIdxFactura)
    : QDialog(AOwner), M(AModulos), FDecVal(ADecVal), FProvedor(AProvedor), FTipo(ATipo), FIdxFactura(AIdxFactura),
      FNomProv(ANomProv) {
    if (AFactura)
        FItems = AFactura->Items;
    s_abierta = this;
}

TfrmFactura::~TfrmFactura() {
    if (s_abierta == this)
        s_abierta = nullptr;
}

TfrmFactura* TfrmFactura::Abierta() {
    return s_abierta;
}

TFactura TfrmFactura::Factura() const {
    return construye(true);
}

bool TfrmFactura::EsMonedaExtranjera() const {
    return !FTipoMoneda.isEmpty() && FTipoMoneda != QLatin1String("USD");
}

TFactura TfrmFactura::construye(bool AConItems) const {
    TFactura f;
    f.AnioId = FAnioId;
    f.NroId = FNroId;
    f.ProvId = FProvId;
    f.FactId = FFactId;
    f.AnioIdDec = FAnioIdDec;
    f.NroIdDec = FNroIdDec;
    if (AConItems)
        f.SetItems(FItems);
    return f;
}

int TfrmFactura::AgregaItem(const TItemDecValor& AItem) {
    FItems.append(AItem);
    FItems.last().NroItem = int(FItems.size());
    return int(FItems.size()) - 1;
}

void TfrmFactura::ReemplazaItem(int AFila, const TItemDecValor& AItem) {
    FItems[AFila] = AItem;
    FItems[AFila].NroItem = AFila + 1;
}

void TfrmFactura::ActualizaTotalesItems() {}

void TfrmFactura::MarcaModificado() {
    if (!FCargando && FTipo != 3)
        FModified = true;
}

void TfrmFactura::done(int r) {
    QDialog::done(r);
}

void TfrmFactura::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}

void TfrmFactura::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
}
