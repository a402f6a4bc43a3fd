#pragma once
// TfrmContenedor: one container of a transport title: number, seals, size, load type and empty
// indicator. It stores nothing: the caller takes a new container from ObtieneTContenedor or lets
// ModificaTContenedor write into its own. The number's check digit is checked as it is typed; a
// wrong one is only a warning, never a refusal to save.

#include "qbx_dialogohijoman.h"

#include "Comunes.h"
#include "qbx_rec_manifiesto.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TComboCodigos;
class TdmReferencias;

class TfrmContenedor : public TDialogoHijoMan {
    Q_OBJECT
public:
    // AContenedor shown in mode ATipo (1 new, 2 modify, 3 consult); the dialog never changes it.
    // ADefMan stays the caller's and must outlive the dialog.
    TfrmContenedor(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, int AnioId, int NroId,
                   const TContenedor& AContenedor, int ATipo, const TDefDatMan& ADefMan);
    // A new, empty container (mode 1) without manifest key.
    TfrmContenedor(QWidget* AOwner, TdmReferencias& ARefs, TdmPluvexDat& ADat, const TDefDatMan& ADefMan);

    // Number, empty indicator and seals trimmed; size and load type the codes of the chosen rows.
    TContenedor ObtieneTContenedor() const;
    // The same values, with number, empty indicator and seals as they stand in the controls.
    void ModificaTContenedor(TContenedor* Contenedor) const;

    QLabel* lblNroContenedor = nullptr;
    QLineEdit* edNroContenedor = nullptr;
    QLabel* lblValidoNroContenedor = nullptr;
    QLabel* lblPrecintos = nullptr;
    QLineEdit* edPrecintos = nullptr;
    QLabel* lblDimensiones = nullptr;
    TComboCodigos* cbDimensiones = nullptr;
    QLabel* lblDescDimensiones = nullptr;
    QLineEdit* edDimensiones = nullptr;
    QLabel* lblTipoCarga = nullptr;
    TComboCodigos* cbTipoCarga = nullptr;
    QLabel* lblDescTipoCarga = nullptr;
    QLineEdit* edTipoCarga = nullptr;
    QLabel* lblIndicadorVacio = nullptr;
    QComboBox* cbIndicadorVacio = nullptr;
    QLineEdit* edIndicadorVacio = nullptr;

private:
    void construye();
    void inicia();
    void carga(const TContenedor& AContenedor);
    void aplicaConsulta();
    void verificaNumero();
    void cambioLista(TComboCodigos* lista, QLabel* etiqueta);

    TdmReferencias& FRefs;
    const TDefDatMan& FDefMan;
};
