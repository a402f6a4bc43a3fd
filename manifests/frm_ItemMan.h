#pragma once
// TfrmItemMan: one line of a transport title: marks, package class, total and partial quantity,
// description, state of the goods, special handling, gross weight with its unit, volume and
// comment. It stores nothing and checks nothing of its own: the caller takes a new line from
// ObtieneTLinea or lets ModificaTLinea write into its own.

#include "qbx_dialogohijoman.h"

#include "Comunes.h"
#include "qbx_rec_manifiesto.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TComboCodigos;
class TdmReferencias;
class TFloatEdit;

class TfrmItemMan : public TDialogoHijoMan {
    Q_OBJECT
public:
    // ALinea shown in mode ATipo (1 new, 2 modify, 3 consult); the dialog never changes it.
    // AFraccionado is the title's fractioned indicator; ADefMan stays the caller's.
    TfrmItemMan(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId, const TLinea& ALinea,
                int ATipo, const QString& ATipoMan, const QString& ATipoImpExp, const QString& AFraccionado,
                const TDefDatMan& ADefMan);
    // A new, empty line (mode 1).
    TfrmItemMan(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId,
                const QString& ATipoMan, const QString& ATipoImpExp, const QString& AFraccionado,
                const TDefDatMan& ADefMan);

    // A new line from the screen, numbered -1: the caller numbers it.
    TLinea ObtieneTLinea() const;
    // Writes the screen into the line; its number and keys stay. Nothing for none.
    void ModificaTLinea(TLinea* Linea) const;

    QLabel* lblMarcas = nullptr;
    QLineEdit* edMarcas = nullptr;
    QLabel* lblDescripcion = nullptr;
    QPlainTextEdit* memoDescripcion = nullptr;
    QLabel* lblEmbalaje = nullptr;
    TComboCodigos* cbEmbalaje = nullptr;
    QLabel* lblDescEmbalaje = nullptr;
    QLineEdit* edEmbalaje = nullptr;
    QLabel* lblCantTotal = nullptr;
    TFloatEdit* edCantTotal = nullptr;
    QLabel* lblCantParcial = nullptr;
    TFloatEdit* edCantParcial = nullptr;
    QLabel* lblEdoMercancia = nullptr;
    TComboCodigos* cbEdoMercancia = nullptr;
    QLabel* lblDescEdoMercancia = nullptr;
    QLineEdit* edEdoMercancia = nullptr;
    QLabel* lblManEspecial = nullptr;
    TComboCodigos* cbManEspecial = nullptr;
    QLabel* lblDescManEspecial = nullptr;
    QLineEdit* edManEspecial = nullptr;
    QLabel* lblUnidadPeso = nullptr;
    TComboCodigos* cbUnidadPeso = nullptr;
    QLabel* lblDescUnidadPeso = nullptr;
    QLineEdit* edUnidadPeso = nullptr;
    QLabel* lblPesoBruto = nullptr;
    TFloatEdit* edPesoBruto = nullptr;
    QLabel* lblVolumen = nullptr;
    TFloatEdit* edVolumen = nullptr;
    QLabel* lblComentarios = nullptr;
    QPlainTextEdit* memoComentarios = nullptr;

private:
    void construye();
    void inicia();
    void carga(const TLinea& ALinea);
    void aplicaConsulta();
    void cambioLista(TComboCodigos* lista, QLabel* etiqueta);
    void cambio(QWidget* control);

    TdmReferencias& FRefs;
    const TDefDatMan& FDefMan;
    QString FTipoMan, FTipoImpExp, FFraccionado;
};
