#pragma once
// The settings the options dialog edits: which control shows which setting of the global module,
// on which page, and the rules that turn the controls' values back into settings. The dialog
// builds its controls from these tables and saves through GuardaOpciones; tests reach the rules
// without the dialog.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class TdmGlobales;

namespace qbx::opciones {

enum class TPagina { Usuario, BaseDatos, Generales, Valores, Poliza, PolizaVehiculos, DVA, Declaraciones };

// A check box that holds one yes/no setting as it is.
struct TCasilla {
    const char* Control;
    const char* Texto;
    TPagina Pagina;
    bool TdmGlobales::*Propiedad; // null: no setting (read by the caller after the dialog)
};

// An edit that holds one text setting.
struct TTexto {
    const char* Control;
    const char* Etiqueta;
    TPagina Pagina;
    QString TdmGlobales::*Propiedad; // null: a setting with a rule of its own (ids, days, numbers)
    bool Recorta;                    // trimmed when saved
    bool Digitos;                    // digits only
    bool Oculto;                     // masked with "*"
};

// In the order the settings are saved.
const QList<TCasilla>& Casillas();
const QList<TTexto>& Textos();

// Controls whose value is not a setting of their own kind in the tables, by name.
inline constexpr const char* kLimpiarConf = "chkLimpiarConf";
inline constexpr const char* kTodosDocs = "chkboxTodosDocs";

// What the controls hold: every check box by its control name, every edit's text by its name.
struct TValoresOpciones {
    QHash<QString, bool> Casillas;
    QHash<QString, QString> Textos;

    bool casilla(const char* control) const { return Casillas.value(QLatin1String(control)); }
    QString texto(const char* control) const { return Textos.value(QLatin1String(control)); }
};

// The controls' values from the settings.
TValoresOpciones CargaOpciones(const TdmGlobales& g);

struct TResultadoGuardado {
    QString Error;                // the message when nothing could be saved
    bool DisenoCambiado = false;  // one of the three tab boxes differs from its setting
    bool UseVCLThemeAnt = false;  // the visual-style option before the save
    bool UsuarioCambiado = false; // either user id changed (its password was forgotten)
};

// Checks the e-mail, then writes every setting of the tables with its rule (ids, days, the remote
// database's password and driver only with an address, "all users' documents" only for an
// administrator). Nothing is written when the e-mail is refused. The style, the main window and
// the settings store are the caller's.
TResultadoGuardado GuardaOpciones(const TValoresOpciones& v, TdmGlobales& g, bool esAdministrador);

// The day fields: an empty field gives the default (DiasReciente: the value it had), one below 1
// the floor's value.
int DiasRespaldoDe(const QString& texto);
int RangoDiasDe(const QString& texto);
int DiasRecienteDe(const QString& texto, int anterior);

} // namespace qbx::opciones

namespace qbx::opciones {

// Connects to another workstation's sharing server as the options' test does: the address URL +
// account + "/", the account as user name, the given password, 15 s. Empty on success, else the
// failure's text.
QString PruebaConexionRemota(const QString& AUrl, int ACuenta, const QString& AClave);

// The address other workstations reach this one's sharing server at.
QString DireccionServidorLocal();

} // namespace qbx::opciones
