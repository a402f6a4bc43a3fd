#include "frm_TituloMan.h"

#include <QtGui/QKeyEvent>

struct TfrmTituloMan::Privado {
    QList<TLinea> Lineas;
    QList<TContenedor> Contenedores;
    QList<TInfoComp> InfoComp;
    QList<TDocumento> Documentos;
};

TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId,
                             const QString& ATipoMan, const QString& ATipoImpExp, const TDefDatMan& ADefMan,
                             const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FAnioId(AnioId), FNroId(NroId), FTipoMan(ATipoMan), FTipoImpExp(ATipoImpExp),
      FPaisPrefijo(APaisPrefijo), FDefMan(ADefMan), FModulos(AModulos) {}

TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId, const TTitulo&,
                             int ATipo, const QString& ATipoMan, const QString& ATipoImpExp, const TDefDatMan& ADefMan,
                             const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FTipo(ATipo), FAnioId(AnioId), FNroId(NroId), FTipoMan(ATipoMan),
      FTipoImpExp(ATipoImpExp), FPaisPrefijo(APaisPrefijo), FDefMan(ADefMan), FModulos(AModulos) {}

TfrmTituloMan::TfrmTituloMan(QWidget* AOwner, const TModulosTitulo& AModulos, int AnioId, int NroId, const TTitulo&,
                             const TDefDatMan& ADefMan, const QString& ACodigoMan, const QString& APaisPrefijo)
    : QDialog(AOwner), d(new Privado), FTipo(3), FAnioId(AnioId), FNroId(NroId), FTipoMan(ACodigoMan),
      FPaisPrefijo(APaisPrefijo), FDefMan(ADefMan), FModulos(AModulos) {}

TfrmTituloMan::~TfrmTituloMan() {
    delete d;
}

TTitulo TfrmTituloMan::ObtieneTTitulo(bool) {
    return {};
}

bool TfrmTituloMan::itmValidarCaratulaClick() {
    return true;
}
void TfrmTituloMan::AgregaLinea() {}
void TfrmTituloMan::EditaLinea() {}
void TfrmTituloMan::DuplicaLinea() {}
void TfrmTituloMan::EliminaLinea() {}
void TfrmTituloMan::AgregaContenedor() {}
void TfrmTituloMan::EditaContenedor() {}
void TfrmTituloMan::DuplicaContenedor() {}
void TfrmTituloMan::EliminaContenedor() {}
void TfrmTituloMan::RevisarDuplicados() {}
void TfrmTituloMan::BuscarContenedor() {}
void TfrmTituloMan::BuscarSiguiente() {}
void TfrmTituloMan::AgregaDatoComp() {}
void TfrmTituloMan::EditaDatoComp() {}
void TfrmTituloMan::EliminaDatoComp() {}
void TfrmTituloMan::VerDocumento() {}

void TfrmTituloMan::done(int r) {
    QDialog::done(r);
}
void TfrmTituloMan::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
}
void TfrmTituloMan::keyPressEvent(QKeyEvent* event) {
    QDialog::keyPressEvent(event);
}
bool TfrmTituloMan::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}
void TfrmTituloMan::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
}
