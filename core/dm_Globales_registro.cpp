// Settings of TdmGlobales: the machine-wide values read at start-up and saved back, the per-user
// layout values and the small per-user helpers.

#include "dm_Globales.h"

#include "qbx_direcciones.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_processes.h"
#include "qbx_registry.h"
#include "qbx_secret.h"
#include "qbx_systemhelpers.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <type_traits>

using namespace qbx::platform;

namespace {

// Kinds of stored value. A Boolean is a 32-bit 0 or 1; a Double or a date an 8-byte binary value; a
// list one text with CR LF between lines; a secret a text kept protected (clear text from older
// installations still reads).
enum class Tipo { Texto, Secreto, Entero, Entero16, Logico, Doble, Fecha, Lista };

// The flags are combined with | in the table and tested one by one. Guarda and GuardaUsuario are
// kept apart so that SaveRegistry leaves the user ids alone unless SaveUsr is true. A row with Lee
// and neither of them, such as DatDatabase, is read but not written by SaveRegistry.
enum Uso {
    Lee = 1,           // read at start-up
    Guarda = 2,        // written by every save
    GuardaUsuario = 4, // written only when the user ids are saved
    Recorta = 8,       // trimmed when read
};

// One row holds what is needed to default, read and save a setting, so the loops in LeeRegistry
// and SaveRegistry need no code per setting. The three accessors are plain function pointers:
// their lambdas can capture nothing and get the TdmGlobales as an argument. nombre is the name of
// the stored value and may differ from the member's name.
struct Ajuste {
    const char* nombre;
    Tipo tipo;
    int uso;
    QVariant (*obtiene)(const TdmGlobales&);
    void (*asigna)(TdmGlobales&, const QVariant&);
    QVariant (*predeterminado)();
};

// Days since 30 December 1899, the stored form of a date.
double hoy() {
    // Whole days only, taken from the local date: 1 January 1900 would give 2. The result is a
    // double because dates travel through the table as Doble-like values.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// Builds a row for a plain member; prop may also be a path such as AmazonConnectionInfo1.Endpoint.
// The setter converts the QVariant to the member's own type, so a default or stored value must be
// convertible to it. def sits inside a lambda and is evaluated at each call, which is why hoy()
// gives the day of the LeeRegistry call and not the day the table was built.
#define QBX_AJUSTE(prop, nombre, tipo, uso, def)                                                                       \
    Ajuste {                                                                                                           \
        nombre, Tipo::tipo, uso, [](const TdmGlobales& g) { return QVariant::fromValue(g.prop); },                     \
            [](TdmGlobales& g, const QVariant& v) { g.prop = v.value<std::remove_cvref_t<decltype(g.prop)>>(); },      \
            [] { return QVariant::fromValue(def); }                                                                    \
    }

// The table is built on the first call and then shared. Its order is the order of reading, and
// LeeRegistry uses the index to tell which rows a failure left unread. The quoted names are the
// stored ones: "VerVenatanaImpExp" or "NotiFResp" must keep their spelling, or values already
// saved under them would no longer be found.
const QList<Ajuste>& ajustes() {
    static const QList<Ajuste> tabla = {
        QBX_AJUSTE(UserName, "UserName", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(NombreUsuario, "NombreUsuario", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(CorreoUsuario, "CorreoUsuario", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(UserId, "UserId", Entero, Lee | GuardaUsuario, 0),
        QBX_AJUSTE(UserIdQorvix, "UserIdQorvix", Entero, Lee | GuardaUsuario, 0),
        QBX_AJUSTE(Rtn, "RTN", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(AnioActual, "AnioActual", Entero16, Lee | Guarda, quint16(0)),
        QBX_AJUSTE(DatDatabase, "DatDatabase", Texto, Lee, QString()),
        QBX_AJUSTE(RefDatabase, "RefDatabase", Texto, Lee, QString()),
        QBX_AJUSTE(RemoteDBUri, "RemoteDBUri", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(ClaveRemoteDB, "ClaveRemoteDB", Secreto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(DoRemoteServer, "DoRemoteServer", Logico, Lee | Guarda, false),
        QBX_AJUSTE(DBSyntax, "DBSyntax", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(UsePDFViewer, "UsePDFViewer", Logico, Lee | Guarda, false),
        QBX_AJUSTE(UseVCLTheme, "UseVCLTheme", Logico, Lee | Guarda, true),
        Ajuste{"AparienciaVcl", Tipo::Texto, Lee | Guarda,
               [](const TdmGlobales& g) { return QVariant(g.AparienciaVcl()); },
               [](TdmGlobales& g, const QVariant& v) { g.setAparienciaVcl(v.toString()); },
               [] { return QVariant(QStringLiteral("Windows10 Zodiac")); }},
        QBX_AJUSTE(AutoRandonTheme, "AutoRandonTheme", Logico, Lee | Guarda, true),
        QBX_AJUSTE(RandomTheme, "RandomTheme", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(RandonThemeDate, "RandonThemeDate", Fecha, Lee | Guarda, hoy()),
        QBX_AJUSTE(DiasReciente, "DiasReciente", Entero, Lee | Guarda, 15),
        Ajuste{"RangoDias", Tipo::Entero, Lee | Guarda, [](const TdmGlobales& g) { return QVariant(g.RangoDias()); },
               [](TdmGlobales& g, const QVariant& v) { g.setRangoDias(v.toInt()); }, [] { return QVariant(30); }},
        QBX_AJUSTE(AgruparDatos, "AgruparDatos", Logico, Lee | Guarda, true),
        QBX_AJUSTE(AgruparUsuarioWin, "AgruparUsuarioWin", Logico, Lee | Guarda, false),
        QBX_AJUSTE(AutoExpadirGrupo, "AutoExpandirGrupo", Logico, Lee | Guarda, true),
        QBX_AJUSTE(ShowVentanaImpExp, "VerVenatanaImpExp", Logico, Lee | Guarda, true),
        QBX_AJUSTE(BotonesEnLista, "BotonesEnLista", Logico, Lee | Guarda, false),
        QBX_AJUSTE(btnModulosVisible, "HabilitarModulos", Logico, Lee | Guarda, false),
        QBX_AJUSTE(UseTabDec, "UseTabDec", Logico, Lee | Guarda, true),
        QBX_AJUSTE(UseTabMan, "UseTabMan", Logico, Lee | Guarda, true),
        QBX_AJUSTE(UseTabTra, "UseTabTra", Logico, Guarda, false),
        QBX_AJUSTE(LastAduanaDec, "AduanaDec", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(LastAduanaDecVal, "AduanaDecVal", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(LastAduanaMan, "AduanaMan", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(CotDivisa, "CotDivisa", Doble, Lee | Guarda, 0.0),
        QBX_AJUSTE(PorcFlete, "PorcFlete", Doble, Lee | Guarda, 10.0),
        QBX_AJUSTE(PorcSeguro, "PorcSeguro", Doble, Lee | Guarda, 1.5),
        QBX_AJUSTE(CeroTotDerechos, "CeroTotDerechos", Logico, Lee | Guarda, false),
        QBX_AJUSTE(AutoCompPosArancel, "AutoCompPosArancel", Logico, Lee | Guarda, true),
        QBX_AJUSTE(TruncarCantKilosEnItems, "TruncarCantKilosEnItems", Logico, Lee | Guarda, false),
        QBX_AJUSTE(PreguntarUnidadEstad, "PreguntarUnidadEstad", Logico, Lee | Guarda, true),
        QBX_AJUSTE(PreguntarTratados, "PreguntarTratados", Logico, Lee | Guarda, true),
        QBX_AJUSTE(PuertosxNom, "PuertosxNom", Logico, Lee | Guarda, false),
        QBX_AJUSTE(UsarUniCarEnItems, "UsarUniCarEnItems", Logico, Lee | Guarda, false),
        QBX_AJUSTE(OptPolizaVeh, "OptPolizaVeh", Logico, Lee | Guarda, false),
        QBX_AJUSTE(IncInfoAdicVeh, "IncInfoAdicVeh", Logico, Lee | Guarda, true),
        QBX_AJUSTE(IncluirVIN, "IncluirVIN", Logico, Lee | Guarda, true),
        QBX_AJUSTE(IncluirCHASIS, "IncluirCHASIS", Logico, Lee | Guarda, true),
        QBX_AJUSTE(IncluirMOTOR, "IncluirMOTOR", Logico, Lee | Guarda, true),
        QBX_AJUSTE(IncluirCOMB, "IncluirCOMB", Logico, Lee | Guarda, true),
        QBX_AJUSTE(IncluirCILIN, "IncluirCILIN", Logico, Lee | Guarda, true),
        QBX_AJUSTE(TxtVIN, "TxtVIN", Texto, Lee | Guarda, QStringLiteral("VIN:")),
        QBX_AJUSTE(TxtCHASIS, "TxtCHASIS", Texto, Lee | Guarda, QStringLiteral("CHASIS:")),
        QBX_AJUSTE(TxtMOTOR, "TxtMOTOR", Texto, Lee | Guarda, QStringLiteral("MOTOR:")),
        QBX_AJUSTE(TxtCOMB, "TxtCOMB", Texto, Lee | Guarda, QStringLiteral("COMB:")),
        QBX_AJUSTE(TxtCILIN, "TxtCILIN", Texto, Lee | Guarda, QStringLiteral("CC:")),
        QBX_AJUSTE(txtPolizaLIB, "txtPolizaLIB", Texto, Lee | Guarda, QStringLiteral("0%")),
        QBX_AJUSTE(NomAgentePoliza, "NomAgentePoliza", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(Imp8PosArancel, "Imp8PosArancel", Logico, Lee | Guarda, false),
        QBX_AJUSTE(ImpTotalLetrasPoliza, "ImpTotalLetrasPoliza", Logico, Lee | Guarda, false),
        QBX_AJUSTE(ImprimeLineaGrisPoliza, "ImprimeLineaGrisPoliza", Logico, Lee | Guarda, false),
        QBX_AJUSTE(LineaEntrePartidas, "LineaEntrePartidas", Logico, Lee | Guarda, true),
        QBX_AJUSTE(MaxLenDescItemPoliza, "MaxLenDescItemPoliza", Entero, Lee | Guarda, 45),
        QBX_AJUSTE(CantCorrImpLineaAdic, "CantCorrImpLineaAdic", Doble, Lee | Guarda, 1.3),
        QBX_AJUSTE(LineaInitCorrImpLineaAdic, "LineaInitCorrImpLineaAdic", Entero, Lee | Guarda, 3),
        QBX_AJUSTE(NoIncluirItemsMateriaPrima, "NoIncluirItemsMateriaPrima", Logico, Lee | Guarda, false),
        QBX_AJUSTE(DispTodosDocs, "DispTodosDocs", Logico, Lee | Guarda, true),
        QBX_AJUSTE(UsaDescEnCodPoliza, "UsaDescEnCodPoliza", Logico, Lee | Guarda, true),
        QBX_AJUSTE(UsaDescCortaCodPoliza, "UsaDescCortaCodPoliza", Logico, Lee | Guarda, false),
        QBX_AJUSTE(UsaDescCortaCodDVA, "UsaDescCortaCodDVA", Logico, Lee | Guarda, false),
        QBX_AJUSTE(IncCodenDVA, "IncCodenDVA", Logico, Lee | Guarda, false),
        QBX_AJUSTE(Imprimir22LineasDVA, "Imprimir22LineasDVA", Logico, Lee | Guarda, true),
        QBX_AJUSTE(MaxLenCarDVA, "MaxLenCarDVA", Entero, Lee | Guarda, 27),
        QBX_AJUSTE(IncluirDADVA, "IncluirDADVA", Logico, Guarda, false),
        QBX_AJUSTE(TemplateRegDec, "TemplateRegDec", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(NotifAct, "NotifAct", Logico, Lee | Guarda, true),
        QBX_AJUSTE(NotifResp, "NotiFResp", Logico, Lee | Guarda, true),
        QBX_AJUSTE(ShowFGCinDec, "ShowFGC", Logico, Lee | Guarda, false),
        QBX_AJUSTE(LogDetallado, "LogDetallado", Logico, Lee | Guarda, false),
        QBX_AJUSTE(DiasRespaldo, "DiasRespaldo", Entero, Lee | Guarda, 7),
        QBX_AJUSTE(UserUrls, "UserUrls", Lista, Lee | Guarda, QStringList()),

        QBX_AJUSTE(ClaveAdminDB, "ClaveAdminDB", Secreto, Lee | Guarda, QString()),
        QBX_AJUSTE(ClaveRespaldoDB, "ClaveRespaldoDB", Secreto, Lee | Guarda, QString()),
        QBX_AJUSTE(ClaveServidorDB, "ClaveServidorDB", Secreto, Lee | Guarda, QString()),
        QBX_AJUSTE(ClaveCifradoDB, "ClaveCifradoDB", Secreto, Lee | Guarda, QString()),
        QBX_AJUSTE(AmazonConnectionInfo1.Endpoint, "AlmacenEndpoint", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(AmazonConnectionInfo1.AccountName, "AlmacenCuenta", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(AmazonConnectionInfo1.AccountKey, "AlmacenClave", Secreto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(UriServicioReportes, "UriServicioReportes", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(UsuarioServicioReportes, "UsuarioServicioReportes", Entero, Lee | Guarda, 0),
        QBX_AJUSTE(ClaveServicioReportes, "ClaveServicioReportes", Secreto, Lee | Guarda, QString()),
        QBX_AJUSTE(ServidorSMTP, "ServidorSMTP", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(CorreoRemitente, "CorreoRemitente", Texto, Lee | Guarda | Recorta, QString()),
        QBX_AJUSTE(NombreRemitente, "NombreRemitente", Texto, Lee | Guarda, QStringLiteral("QORVA")),
        QBX_AJUSTE(UsuarioSMTP, "UsuarioSMTP", Texto, Lee | Guarda, QString()),
        QBX_AJUSTE(ClaveSMTP, "ClaveSMTP", Secreto, Lee | Guarda, QString()),
    };
    return tabla;
}

#undef QBX_AJUSTE

// Trims as the stored settings always were: every character up to the blank counts as blank.
QString recorta(const QString& texto) {
    // The two indexes close in from both ends: for a blank, "a" and a tab, inicio stops at 1 and
    // fin at 2, leaving "a". Text made only of blanks ends with inicio equal to fin and gives an
    // empty string. QString::trimmed would differ, since it also removes a no-break space and
    // keeps control characters such as U+0001.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 0x20)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// Reads one row in the form its Tipo prescribes. The caller checks first that the value exists,
// and a PlatformError is left to pass through, because LeeRegistry needs it to know where reading
// stopped.
QVariant leeValor(const Registry& registro, const Ajuste& ajuste) {
    const QString nombre = QLatin1StringView(ajuste.nombre);
    QVariant valor;
    switch (ajuste.tipo) {
    case Tipo::Texto:
        valor = registro.readString(nombre);
        break;
    case Tipo::Secreto:
        // The text is unprotected before any trimming, so Recorta works on the clear secret and
        // not on its stored form.
        valor = unprotectSecret(registro.readString(nombre));
        break;
    case Tipo::Entero:
        valor = registro.readInteger(nombre);
        break;
    case Tipo::Entero16:
        // The registry holds 32 bits but the member 16, so only 0 to 65535 survive unchanged; a
        // stored 70000 would come out as 4464.
        valor = QVariant::fromValue(static_cast<quint16>(registro.readInteger(nombre)));
        break;
    case Tipo::Logico:
        valor = registro.readBool(nombre);
        break;
    case Tipo::Doble:
    case Tipo::Fecha:
        valor = registro.readFloat(nombre);
        break;
    case Tipo::Lista:
        valor = registro.readStringList(nombre);
        break;
    }
    // Trimming turns the value into text, so the flag belongs only on Texto and Secreto rows; on a
    // list or a number it would change the kind of value handed to asigna.
    if (ajuste.uso & Recorta)
        valor = recorta(valor.toString());
    return valor;
}

// The mirror of leeValor: both switches must treat a Tipo in the same way, or a saved value could
// not be read back. Recorta plays no part here, so blanks typed around a value are stored and
// disappear at the next read.
void guardaValor(Registry& registro, const Ajuste& ajuste, const QVariant& valor) {
    const QString nombre = QLatin1StringView(ajuste.nombre);
    switch (ajuste.tipo) {
    case Tipo::Texto:
        registro.writeString(nombre, valor.toString());
        break;
    case Tipo::Secreto:
        // Whatever form the secret was read in, it goes back through protectSecret, so a clear
        // text from an older installation is replaced by the protected form on a save that writes
        // it.
        registro.writeString(nombre, protectSecret(valor.toString()));
        break;
    case Tipo::Entero:
        registro.writeInteger(nombre, valor.toInt());
        break;
    case Tipo::Entero16:
        // Taken out as quint16 and then widened, so a value above 32767 stays positive.
        registro.writeInteger(nombre, valor.value<quint16>());
        break;
    case Tipo::Logico:
        registro.writeBool(nombre, valor.toBool());
        break;
    case Tipo::Doble:
    case Tipo::Fecha:
        registro.writeFloat(nombre, valor.toDouble());
        break;
    case Tipo::Lista:
        registro.writeStringList(nombre, valor.toStringList());
        break;
    }
}

// Kept out of the table because the id is generated when missing and stored at once, without
// waiting for SaveRegistry.
const QString kIdInstalacion = QStringLiteral("IdInstalacion");

// Per-user values of the main window layout and of the helpers.
const QString kVistaRapidaV = QStringLiteral("VistaRapidaV");
// Holds the height from the last save made with the panel open, so it can be present while
// VistaRapidaV says collapsed.
const QString kVistaRapidaH = QStringLiteral("VistaRapidaH");
const QString kActivePage = QStringLiteral("ActivePage");
const QString kActivePageDec = QStringLiteral("ActivePageDec");
const QString kFullExpandDoc = QStringLiteral("FullExpandDoc");
// This value and the next hold whole day numbers, written by guardaDia and read by leeDia.
const QString kTablasRef = QStringLiteral("TablasRef");
const QString kAutoBackup = QStringLiteral("AutoBackup");

} // namespace

// Loads the machine-wide settings in three layers: the defaults, then the stored values that
// exist, then a few corrections that depend on several of them. A key that cannot be opened leaves
// the defaults in place, without a message.
void TdmGlobales::LeeRegistry() {
    QBX_TRACE("TdmGlobales", "LeeRegistry");
    const QList<Ajuste>& tabla = ajustes();
    // Every row is given its default before the key is opened, so a missing value needs no
    // handling later and a second call does not keep values from the first.
    for (const Ajuste& ajuste : tabla)
        ajuste.asigna(*this, ajuste.predeterminado());
    FNoLeidos.clear();
    IdInstalacion.clear();

    Registry registro(RegistryRoot::LocalMachine);
    if (registro.openKeyReadOnly(kQbxRegistryKey)) {
        // The id has its own try block so that a failure here is only logged and the settings
        // below are still read.
        try {
            IdInstalacion = registro.readString(kIdInstalacion);
        } catch (const PlatformError& e) {
            logError("TdmGlobales", "LeeRegistry", e.message());
        }
        // Declared outside the try block because the handler needs it: it stays at the row whose
        // reading failed, or equals the table size when all rows were read.
        qsizetype leidos = 0;
        try {
            for (; leidos < tabla.size(); ++leidos) {
                const Ajuste& ajuste = tabla.at(leidos);
                if ((ajuste.uso & Lee) && registro.valueExists(QLatin1StringView(ajuste.nombre)))
                    ajuste.asigna(*this, leeValor(registro, ajuste));
            }
            // The stored name "Windows" is replaced by the default style name. This must come
            // before AplicaVCLStyle, which is called only when UseVCLTheme is on.
            if (AparienciaVcl() == QLatin1StringView("Windows"))
                setAparienciaVcl(QStringLiteral("Windows10 Zodiac"));
            if (UseVCLTheme)
                AplicaVCLStyle();
            // A non-empty RemoteDBUri switches DoRemoteServer off whatever was stored. The check
            // needs both rows and therefore waits until the loop has finished.
            if (!RemoteDBUri.isEmpty())
                DoRemoteServer = false;
        } catch (const PlatformError& e) {
            // What was not read keeps its default; a later save must not overwrite the stored
            // values with those defaults (see SaveRegistry).
            for (qsizetype i = leidos; i < tabla.size(); ++i) {
                // The value is taken back through obtiene, the same way SaveRegistry takes it, so
                // the later comparison is between like and like. With a failure at row 10, rows 0
                // to 9 are not recorded and will be saved as usual.
                if (tabla.at(i).uso & Lee)
                    FNoLeidos.insert(QLatin1StringView(tabla.at(i).nombre), tabla.at(i).obtiene(*this));
            }
            logError("TdmGlobales", "LeeRegistry", e.message());
            qbx::MuestraError(e.message());
        }
    }
    // Remembers the user id as it was loaded; SaveRegistry moves it on only when the user ids are
    // saved too.
    RegUserId = UserId;
    // On a first start there is no id yet, so one is generated and stored immediately; later
    // starts then find the same one.
    if (IdInstalacion.isEmpty()) {
        IdInstalacion = GeneraIdInstalacion();
        GuardaIdInstalacion();
    }
}

// A failure is only logged: the id in memory serves for this run, and if none is stored by the
// next start, LeeRegistry generates another.
void TdmGlobales::GuardaIdInstalacion() {
    Registry registro(RegistryRoot::LocalMachine);
    if (!registro.openKey(kQbxRegistryKey, true)) {
        logError("TdmGlobales", "GuardaIdInstalacion", registro.errorString());
        return;
    }
    try {
        registro.writeString(kIdInstalacion, IdInstalacion);
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "GuardaIdInstalacion", e.message());
    }
}

// Writes the rows marked Guarda, and with SaveUsr also the user ids. Rows whose stored value could
// not be read and that nobody has changed since are passed over, so a failed start does not
// replace good settings with defaults.
void TdmGlobales::SaveRegistry(bool SaveUsr) {
    QBX_TRACE("TdmGlobales", "SaveRegistry");
    Registry registro(RegistryRoot::LocalMachine);
    // Without the right to write the machine-wide settings nothing is written.
    if (!registro.openKey(kQbxRegistryKey, true)) {
        logError("TdmGlobales", "SaveRegistry", registro.errorString());
        return;
    }
    try {
        for (const Ajuste& ajuste : ajustes()) {
            if (!((ajuste.uso & Guarda) || (SaveUsr && (ajuste.uso & GuardaUsuario))))
                continue;
            const QString nombre = QLatin1StringView(ajuste.nombre);
            const QVariant valor = ajuste.obtiene(*this);
            const auto noLeido = FNoLeidos.constFind(nombre);
            // Suppose DiasRespaldo was not read and holds its default 7. While it is still 7 the
            // stored value is left alone; once it is changed to 10 it is written.
            if (noLeido != FNoLeidos.constEnd() && *noLeido == valor)
                continue;
            guardaValor(registro, ajuste, valor);
            // Removed only after the write succeeded. From then on the setting is saved normally,
            // so going back from 10 to 7 is stored as well.
            FNoLeidos.remove(nombre);
        }
        // Reached only when no write has failed, so RegUserId does not move to an id that was not
        // written.
        if (SaveUsr)
            RegUserId = UserId;
        registro.closeKey();
    } catch (const PlatformError& e) {
        // What was written before the failure stays written.
        QString texto = e.message();
        // Closing can throw as well, and an exception leaving this handler would skip the log and
        // the message. If it does throw, its text takes the place of the first one.
        try {
            registro.closeKey();
        } catch (const PlatformError& cierre) {
            texto = cierre.message();
        }
        logError("TdmGlobales", "SaveRegistry", texto);
        qbx::MuestraError(texto);
    }
}

// Empties the stored name only; the one in memory stays, so a later SaveRegistry can store it
// again. It does not report a key that cannot be opened.
void TdmGlobales::LimpiaAparienciaVclRegistry() {
    Registry registro(RegistryRoot::LocalMachine);
    if (!registro.openKey(kQbxRegistryKey, true))
        return;
    try {
        registro.writeString(QStringLiteral("AparienciaVcl"), QString());
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "LimpiaAparienciaVclRegistry", e.message());
    }
}

void TdmGlobales::SaveMainFormLayOut() {
    QBX_TRACE("TdmGlobales", "SaveMainFormLayOut");
    // The layout is read from the window itself, so without one there is nothing to save and the
    // stored values stay as they were.
    if (!FVentana)
        return;
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKey(kQbxRegistryKey, true)) {
        logError("TdmGlobales", "SaveMainFormLayOut", registro.errorString());
        return;
    }
    try {
        const bool colapsada = FVentana->VistaRapidaColapsada();
        registro.writeBool(kVistaRapidaV, colapsada);
        // The height of a collapsed panel is not written, which keeps the last open height for
        // when the panel is expanded again.
        if (!colapsada)
            registro.writeInteger(kVistaRapidaH, FVentana->VistaRapidaAltura());
        registro.writeInteger(kActivePage, FVentana->PaginaActivaHerramientas());
        registro.writeInteger(kActivePageDec, FVentana->PaginaActivaDeclaraciones());
        registro.writeBool(kFullExpandDoc, FVentana->ExpandirFull());
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "SaveMainFormLayOut", e.message());
    }
}

// Resets the three members first, so they have usable values when the key or a value is missing.
// The page numbers are only left in ActivePage and ActivePageDec; this method does not pass them
// to the window, unlike the panel state.
void TdmGlobales::LeeMainFormLayOut() {
    QBX_TRACE("TdmGlobales", "LeeMainFormLayOut");
    ActivePage = -1;
    ActivePageDec = 0;
    FullExpandDoc = false;
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKeyReadOnly(kQbxRegistryKey))
        return;
    try {
        if (registro.valueExists(kFullExpandDoc))
            FullExpandDoc = registro.readBool(kFullExpandDoc);
        // Without a window the members are still loaded. A read error further on leaves what was
        // already applied in place, and the remaining members keep their initial values.
        if (FVentana) {
            if (registro.valueExists(kVistaRapidaH))
                FVentana->SetVistaRapidaAltura(registro.readInteger(kVistaRapidaH));
            if (registro.valueExists(kVistaRapidaV))
                FVentana->SetVistaRapidaColapsada(registro.readBool(kVistaRapidaV));
            FVentana->SetExpandirFull(FullExpandDoc);
        }
        if (registro.valueExists(kActivePage))
            ActivePage = registro.readInteger(kActivePage);
        if (registro.valueExists(kActivePageDec))
            ActivePageDec = registro.readInteger(kActivePageDec);
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "LeeMainFormLayOut", e.message());
    }
}

namespace {

// Only the whole day is kept: 45292.75 is stored as 45292. A day that truncates to 0 is read back
// by leeDia as today.
void guardaDia(const QString& nombre, double fecha) {
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKey(kQbxRegistryKey, true))
        return;
    try {
        registro.writeInteger(nombre, static_cast<qint32>(std::trunc(fecha)));
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "GuardaFecha", e.message());
    }
}

// The stored day; today when the value is missing or 0; sinClave when the key cannot be opened; 0
// when the value cannot be read.
double leeDia(const QString& nombre, double sinClave) {
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKeyReadOnly(kQbxRegistryKey))
        return sinClave;
    try {
        if (!registro.valueExists(nombre))
            return hoy();
        // Read as an integer to match guardaDia, unlike the Fecha rows of the table, which are
        // stored as floating point.
        const qint32 dia = registro.readInteger(nombre);
        return dia == 0 ? hoy() : static_cast<double>(dia);
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "ObtieneFecha", e.message());
        return 0;
    }
}

} // namespace

void TdmGlobales::GuardaFechaTablasRef(double Fecha) {
    guardaDia(kTablasRef, Fecha);
}

double TdmGlobales::ObtieneFechaTablasRef() {
    // If the key cannot be opened the answer is today, the same as for a missing value; only a
    // failed read gives 0.
    return leeDia(kTablasRef, hoy());
}

void TdmGlobales::GuardaFechaAutoBackup(double Fecha) {
    guardaDia(kAutoBackup, Fecha);
}

double TdmGlobales::ObtieneFechaAutoBackup() {
    // Here a key that cannot be opened gives 0, whereas a key without this value gives today, so
    // the caller can tell the two cases apart.
    return leeDia(kAutoBackup, 0);
}

// The name is used as given in the same key that holds the layout and the day values, so it must
// not match one of those. Names that begin with "Grid" are deleted by LimpiaRegistro.
void TdmGlobales::GuardaValorStrRegistro(const QString& AName, const QString& AValue) {
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKey(kQbxRegistryKey, true))
        return;
    try {
        registro.writeString(AName, AValue);
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "GuardaValorStrRegistro", e.message());
    }
}

QString TdmGlobales::ObtieneValorStrRegistro(const QString& AName) {
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKeyReadOnly(kQbxRegistryKey))
        return QString();
    try {
        // A failure gives an empty string, which the caller cannot tell from a value stored empty.
        return registro.readString(AName);
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "ObtieneValorStrRegistro", e.message());
        return QString();
    }
}

void TdmGlobales::LimpiaRegistro() {
    QBX_TRACE("TdmGlobales", "LimpiaRegistro");
    Registry registro(RegistryRoot::CurrentUser);
    if (!registro.openKey(kQbxRegistryKey, false))
        return;
    try {
        // Matching is case-sensitive and by prefix, so the layout and day values in this key are
        // kept. An error stops the clean-up there, and what was already deleted stays deleted.
        for (const QString& nombre : registro.getValueNames()) {
            if (nombre.startsWith(QLatin1StringView("Grid")))
                registro.deleteValue(nombre);
        }
        // These three are removed as keys, not as values, hence deleteKey.
        for (const char* lista : {"lvDeclaraciones", "lvDecValor", "lvManifiestos"})
            registro.deleteKey(QLatin1StringView(lista));
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "LimpiaRegistro", e.message());
    }
}

void TdmGlobales::SetIEECompatibility() {
    const QString clave =
        QStringLiteral("\\Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");
    Registry registro(RegistryRoot::CurrentUser);
    // The setting is written only when Windows already has the key; otherwise the method leaves
    // without creating it.
    if (!registro.keyExists(clave) || !registro.openKey(clave, false))
        return;
    try {
        // Windows looks up this feature by the file name of the running program, so the value name
        // has to be exactly that of the executable.
        registro.writeInteger(kQbxExeName, 11000);
        registro.closeKey();
    } catch (const PlatformError& e) {
        logError("TdmGlobales", "SetIEECompatibility", e.message());
    }
}

// Returns the stored pages, or two built-in ones when the key, the value or its reading gives
// nothing.
QStringList TdmGlobales::ObtieneURLsNavegador() const {
    QStringList urls;
    Registry registro(RegistryRoot::LocalMachine);
    if (registro.openKeyReadOnly(kQbxRegistryKey)) {
        try {
            const QString texto = registro.readString(QStringLiteral("URLs"));
            // CR LF, a lone CR and a lone LF all end a line. Blank lines are dropped and the rest
            // trimmed, so "a", an empty line and " b " give two entries, "a" and "b".
            for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")))) {
                if (!linea.trimmed().isEmpty())
                    urls << linea.trimmed();
            }
        } catch (const PlatformError& e) {
            logError("TdmGlobales", "ObtieneURLsNavegador", e.message());
            urls.clear();
        }
    }
    if (urls.isEmpty()) {
        // An address that PaginaAduana returns empty is left out, so the resulting list may have
        // one entry or none.
        for (const QString& pagina :
             {qbx::direcciones::PaginaAduana(ServidorDuxel, 8082, QStringLiteral("/duxel/Index.do")),
              qbx::direcciones::PaginaAduana(PortalDuxel, 0, QStringLiteral("/"))}) {
            if (!pagina.isEmpty())
                urls << pagina;
        }
    }
    return urls;
}
