#pragma once
// TfrmImportador: the editor of one of the broker's clients (an importer or exporter), new or
// stored. "Aceptar" stores it and ends with OK; the caller then reads edRTN, edRegistroImportador,
// edNombre and edDireccion to update its list.

#include "Comunes.h"
#include "qbx_combocodigos.h"

#include <QtWidgets/QDialog>

class IAlmacenClientes;
class QLabel;
class QLineEdit;
class QPushButton;
class TComboCodigos;
class TdmReferencias;

namespace qbx::clientes {

inline constexpr QStringView kNivelOtro = u"OT";

// "Aceptar" needs a tax id of 14 characters and a name, both trimmed.
bool HabilitaAceptarCliente(const QString& Rtn, const QString& Nombre);
// The commercial levels the editor offers, in their order, without the blank row.
TListaCodigoDesc NivelesComerciales();

} // namespace qbx::clientes

class TfrmImportador : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Nuevo, Modifica };

    // An empty ARTN opens a new client; otherwise the stored client with that tax id.
    TfrmImportador(QWidget* AOwner, const QString& ARTN, IAlmacenClientes& Almacen, TdmReferencias& Referencias);

    Modo ModoEdicion() const { return FModo; }
    bool Modificado() const { return FModificado; }
    // The client as the entries hold it, each trimmed; the password "-1" when none was typed.
    TDatosCliente ObtieneCliente() const;

    QLineEdit* edRTN = nullptr;
    QLineEdit* edClavePECH = nullptr;
    QLineEdit* edRegistroImportador = nullptr;
    QLineEdit* edNombre = nullptr;
    QLineEdit* edDireccion = nullptr;
    QLineEdit* edCiudad = nullptr;
    TComboCodigos* cbPais = nullptr;
    QLabel* lblDescPais = nullptr;
    QLineEdit* edTelefono = nullptr;
    QLineEdit* edFAX = nullptr;
    TComboCodigos* cbNivelComercial = nullptr;
    QLabel* lblDescNivelComercial = nullptr;
    QLineEdit* edNivelComercial = nullptr;
    QLineEdit* edEmail = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void construye();
    void cargaCliente(const QString& ARTN);
    void cambio();
    void paisCambio();
    void nivelCambio();
    void btnAceptarClick();

    IAlmacenClientes& FAlmacen;
    TdmReferencias& FReferencias;
    Modo FModo = Modo::Nuevo;
    bool FModificado = false;
};
