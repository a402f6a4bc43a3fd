// The small tables of the document database: typed named values (GLOBALES), the broker's clients
// (IMPORTADORES), additional data of suppliers (PROVEEDORES), printer profiles (IMPRESORAS,
// IMPRESORAS_POS). Every value is a bound parameter.

#include "dm_PluvexDat_p.h"

#include "qbx_clavecliente.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_registry.h"
#include "qbx_transaccion.h"
#include "qbx_valoressql.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace {

constexpr const char* kClaseTablas = "TdmPluvexDat";
// AgregaDatosCliente compares the trimmed incoming password with this value, so "-1" with blanks
// around it counts as well.
const QString kClaveOlvidada = QStringLiteral("-1");

// The bytes of what() are read as UTF-8, so accented letters in a message reach the log and the
// user intact only if the thrower encoded them that way.
QString mensajeTablas(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Blanks and control characters off both ends, as the system trims.
QString recorta(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 0x20)
        --fin;
    // For " ab" followed by a tab, inicio stops at 1 and fin at 3, so two characters are taken
    // from position 1. Text made up of blanks alone brings both indexes together and gives an
    // empty string, which the callers test with isEmpty().
    return texto.mid(inicio, fin - inicio);
}

// A list value kept as one line: line feeds become "$&", then carriage returns "$@".
QString codificaLinea(const QString& valor) {
    QString linea = valor;
    linea.replace(QLatin1Char('\n'), QStringLiteral("$&"));
    linea.replace(QLatin1Char('\r'), QStringLiteral("$@"));
    return linea;
}

// Takes a stored list apart again for ActualizaDatoGlobal. The entries come back still in the
// encoded form of codificaLinea, so they can be compared directly with a newly encoded line.
QStringList lineasDe(const QString& texto) {
    // Splitting an empty string would give one empty entry, and the first value added to a list
    // would then be preceded by a blank line.
    if (texto.isEmpty())
        return {};
    // The pair CR LF has to come first among the alternatives; otherwise each Windows line end
    // would match as two breaks and put an empty entry between the lines. Being static, the
    // expression is compiled once.
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
    // "a", CR LF, "b", CR LF splits into "a", "b" and an empty third piece, which is dropped
    // below. One such piece is removed at most, so blank lines before it are kept.
    QStringList lineas = texto.split(saltos);
    // A final line break ends the last line rather than starting an empty one.
    if (lineas.size() > 1 && lineas.constLast().isEmpty())
        lineas.removeLast();
    return lineas;
}

using Inicio = TdmPluvexDat::Inicio;

// Runs trabajo in the operation's own transaction. A failure is rolled back and its message handed
// to alFallar; the result says whether the work was committed.
template <class F, class G> bool enTransaccionPropia(TdmPluvexDat& dat, F&& trabajo, G&& alFallar) {
    // The work signals failure by throwing: a lambda that returns normally counts as success,
    // whatever it found or changed. Callers that need to tell "no row" from "done" must record
    // that in a captured variable.
    return qbx::localdb::intentaEnTransaccion(dat, Inicio::Propia, std::forward<F>(trabajo), std::forward<G>(alFallar));
}

// A failure handler that only logs under the operation's name.
auto registraFallo(const char* operacion) {
    // The pointer is captured, not the text, so operacion must outlive the returned handler. The
    // callers pass string literals, which last for the whole run.
    return [operacion](const QString& texto) { qbx::platform::logError(kClaseTablas, operacion, texto); };
}

} // namespace

// ---- GLOBALES ----

void TdmPluvexDat::ActualizaDatoGlobal(const QString& ANombre, const QString& ATipo, const QString& AValor,
                                       bool AUseListStr) {
    // A blank value is ignored before any transaction starts, so this call cannot be used to empty
    // a stored value; the old one stays.
    if (recorta(AValor).isEmpty())
        return;
    enTransaccionPropia(
        *this,
        [&] {
            // Name and type are stored and looked up in upper case, here and in ObtieneDatoGlobal,
            // so the case in which callers write a name makes no difference.
            const QString nombre = ANombre.toUpper();
            const QString tipo = ATipo.toUpper();
            auto lee = CreateQuery(QStringLiteral("SELECT * FROM GLOBALES WHERE NOMBRE = :NOMBRE AND TIPO = :TIPO"));
            lee->ParamByName(QStringLiteral("NOMBRE")).setAsString(nombre);
            lee->ParamByName(QStringLiteral("TIPO")).setAsString(tipo);
            lee->Open();
            // Whether the row exists decides between UPDATE and INSERT further down. Both this and
            // the old text must be taken before Close(), while the row is still current.
            const bool existe = !lee->Eof();
            const QString textoActual = existe ? lee->FieldByName(QStringLiteral("VALORT")).AsString() : QString();
            lee->Close();

            // Each type has its own column. The branches below pick the column and convert the
            // value, and columna left empty means that there is nothing to write.
            QString columna;
            QVariant valor;
            const QString valorRecortado = recorta(AValor);
            if (ATipo == QLatin1String("I")) {
                columna = QStringLiteral("VALORI");
                bool ok = false;
                const int entero = valorRecortado.toInt(&ok);
                // Text that is not a whole number, or that does not fit an int, is stored as 0
                // rather than refused: "12a" gives 0, not 12.
                valor = ok ? entero : 0;
            } else if (ATipo == QLatin1String("S")) {
                columna = QStringLiteral("VALORS");
                // Trimming comes before the cut, so leading blanks do not use up any of the 50
                // characters. Longer text is shortened without notice.
                valor = valorRecortado.left(50);
            } else if (ATipo == QLatin1String("D")) {
                columna = QStringLiteral("VALORD");
                bool ok = false;
                // The number is read by the application's default locale, so the decimal sign has
                // to be that locale's: "1,5" is 1.5 where the comma is the decimal sign. Text that
                // cannot be read is stored as 0.
                const double numero = QLocale().toDouble(valorRecortado, &ok);
                valor = ok ? numero : 0.0;
            } else if (ATipo == QLatin1String("T")) {
                columna = QStringLiteral("VALORT");
                QString texto = AValor;
                // In list mode the value is added to the stored text instead of replacing it. With
                // "a" and "b" stored, adding "b" changes nothing, while adding "c" gives three
                // lines. The comparison is exact, upper and lower case included. Lines are joined
                // with CR LF whatever break the stored text used.
                if (AUseListStr) {
                    const QString linea = codificaLinea(AValor);
                    QStringList lineas = lineasDe(textoActual);
                    if (!lineas.contains(linea))
                        lineas << linea;
                    texto = lineas.join(QStringLiteral("\r\n"));
                }
                // The whole text is trimmed, not its lines one by one, so indentation and blank
                // lines inside it survive while those at the outer ends go.
                valor = recorta(texto);
            }
            // A type other than I, S, D or T gets here with no column, and no statement is run.
            if (!columna.isEmpty()) {
                // A column name cannot be a bound parameter, so it is put into the SQL text. That
                // holds as long as columna comes from the fixed names above and never from an
                // argument.
                const QString sql = existe ? QStringLiteral("UPDATE GLOBALES SET %1 = :VALOR WHERE NOMBRE = :NOMBRE "
                                                            "AND TIPO = :TIPO")
                                                 .arg(columna)
                                           : QStringLiteral("INSERT INTO GLOBALES (NOMBRE, TIPO, %1) VALUES (:NOMBRE, "
                                                            ":TIPO, :VALOR)")
                                                 .arg(columna);
                auto escribe = CreateQuery(sql);
                escribe->ParamByName(QStringLiteral("NOMBRE")).setAsString(nombre);
                escribe->ParamByName(QStringLiteral("TIPO")).setAsString(tipo);
                TQBXParam& p = escribe->ParamByName(QStringLiteral("VALOR"));
                // The QVariant's own type, set by the branch that filled it, selects the setter,
                // so VALORI and VALORD receive numbers and not their text. A new type with another
                // C++ type would be bound as a string unless it gets a case here.
                if (valor.metaType().id() == QMetaType::Int)
                    p.setAsInteger(valor.toInt());
                else if (valor.metaType().id() == QMetaType::Double)
                    p.setAsFloat(valor.toDouble());
                else
                    p.setAsString(valor.toString());
                escribe->ExecSQL();
            }
        },
        registraFallo("ActualizaDatoGlobal"));
}

// The counterpart of ActualizaDatoGlobal: it reads the column that belongs to the type and returns
// it as text. An empty result can mean no such row, an unknown type or a failed read; the caller
// cannot tell them apart. Lists come back in their stored form, with "$&" and "$@" not decoded.
QString TdmPluvexDat::ObtieneDatoGlobal(const QString& ANombre, const QString& ATipo) {
    QString resultado;
    // The read's own transaction, ended whatever the read gave.
    Lectura lectura(*this, Inicio::Propia);
    try {
        auto lee = CreateQuery(QStringLiteral("SELECT * FROM GLOBALES WHERE NOMBRE = :NOMBRE AND TIPO = :TIPO"));
        lee->ParamByName(QStringLiteral("NOMBRE")).setAsString(ANombre.toUpper());
        lee->ParamByName(QStringLiteral("TIPO")).setAsString(ATipo.toUpper());
        lee->Open();
        if (!lee->Eof()) {
            if (ATipo == QLatin1String("I"))
                resultado = lee->FieldByName(QStringLiteral("VALORI")).AsString();
            else if (ATipo == QLatin1String("D"))
                resultado = lee->FieldByName(QStringLiteral("VALORD")).AsString();
            else if (ATipo == QLatin1String("S"))
                resultado = lee->FieldByName(QStringLiteral("VALORS")).AsString();
            else if (ATipo == QLatin1String("T"))
                resultado = lee->FieldByName(QStringLiteral("VALORT")).AsString();
        }
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseTablas, "ObtieneDatoGlobal", mensajeTablas(e));
        // Keeps the promise that a failed read gives an empty string.
        resultado.clear();
    }
    return resultado;
}

// ---- IMPORTADORES ----

void TdmPluvexDat::AgregaDatosCliente(const TDatosCliente& DatosImportador) {
    // RTN is the key for both the lookup and the write, so a client without one is left out
    // silently. The trimming is for this test alone; the statements below use RTN as given.
    if (recorta(DatosImportador.RTN).isEmpty())
        return;
    // A failure is shown here even inside a caller's transaction, which goes on.
    Transaccion t(*this);
    try {
        auto lee = CreateQuery(QStringLiteral("SELECT * FROM IMPORTADORES WHERE RTN = :RTN"));
        lee->ParamByName(QStringLiteral("RTN")).setAsString(DatosImportador.RTN);
        lee->Open();
        const bool existe = !lee->Eof();
        // The stored password is fetched before the query closes, because the choice of what to
        // write in CLAVE depends on it.
        const QString claveGuardada = existe ? lee->FieldByName(QStringLiteral("CLAVE")).AsString() : QString();
        lee->Close();

        // A client given without a name takes the one that the environment finds for its RTN, so
        // an update with an empty Nombre writes the looked-up name over the stored one.
        const QString nombre = !DatosImportador.Nombre.isEmpty()
                                   ? DatosImportador.Nombre
                                   : d->entorno.BuscaDescExportador(DatosImportador.RTN, QStringLiteral("IMEX"));
        const QString claveNueva = recorta(DatosImportador.Clave);
        const QString llave = d->ajustes().ClaveCifradoDB;
        // "-1" means "forget the password": it is never stored as a password.
        const QString claveDada = claveNueva == kClaveOlvidada ? QString() : claveNueva;
        // The given password is used when the row is new, when no password is stored, or when "-1"
        // asks to forget the old one, which encrypts an empty text. Otherwise the stored password
        // wins: if already encrypted it is written back as it is, since encrypting it again would
        // make it unreadable with one decryption; if still in the clear it is encrypted now. With
        // "abc" stored in the clear and "xyz" given, "abc" is what gets encrypted and saved.
        QString claveAGuardar;
        if (!existe || recorta(claveGuardada).isEmpty() || claveNueva == kClaveOlvidada)
            claveAGuardar = qbx::localdb::cifraClaveCliente(claveDada, llave);
        else if (qbx::localdb::esClaveCifrada(claveGuardada))
            claveAGuardar = claveGuardada;
        else
            claveAGuardar = qbx::localdb::cifraClaveCliente(claveGuardada, llave);

        // Both statements use the same parameter names, so one block of bindings serves either. A
        // column added to one has to be added to the other, or the binding by name no longer fits
        // both.
        auto escribe = CreateQuery(
            existe
                ? QStringLiteral("UPDATE IMPORTADORES SET NOMBRE = :NOMBRE, DOMICILIO = :DOMICILIO, CIUDAD = :CIUDAD, "
                                 "PAIS = :PAIS, TELEFONO = :TELEFONO, FAX = :FAX, EMAIL = :EMAIL, "
                                 "NIVELCOMERCIAL = :NIVELCOMERCIAL, OTRONIVELCOMERCIAL = :OTRONIVELCOMERCIAL, "
                                 "NUMREGIMPORTADOR = :NUMREGIMPORTADOR, CLAVE = :CLAVE WHERE RTN = :RTN")
                : QStringLiteral("INSERT INTO IMPORTADORES (RTN, NOMBRE, DOMICILIO, CIUDAD, PAIS, TELEFONO, FAX, "
                                 "EMAIL, NIVELCOMERCIAL, OTRONIVELCOMERCIAL, NUMREGIMPORTADOR, CLAVE) VALUES "
                                 "(:RTN, :NOMBRE, :DOMICILIO, :CIUDAD, :PAIS, :TELEFONO, :FAX, :EMAIL, "
                                 ":NIVELCOMERCIAL, :OTRONIVELCOMERCIAL, :NUMREGIMPORTADOR, :CLAVE)"));
        escribe->ParamByName(QStringLiteral("RTN")).setAsString(DatosImportador.RTN);
        escribe->ParamByName(QStringLiteral("NOMBRE")).setAsString(nombre);
        escribe->ParamByName(QStringLiteral("DOMICILIO")).setAsString(DatosImportador.Direccion);
        escribe->ParamByName(QStringLiteral("CIUDAD")).setAsString(DatosImportador.Ciudad);
        escribe->ParamByName(QStringLiteral("PAIS")).setAsString(DatosImportador.Pais);
        escribe->ParamByName(QStringLiteral("TELEFONO")).setAsString(DatosImportador.Telefono);
        escribe->ParamByName(QStringLiteral("FAX")).setAsString(DatosImportador.Fax);
        escribe->ParamByName(QStringLiteral("EMAIL")).setAsString(DatosImportador.Email);
        escribe->ParamByName(QStringLiteral("NIVELCOMERCIAL")).setAsString(DatosImportador.NivelCom);
        escribe->ParamByName(QStringLiteral("OTRONIVELCOMERCIAL")).setAsString(DatosImportador.ONivel);
        escribe->ParamByName(QStringLiteral("NUMREGIMPORTADOR")).setAsString(DatosImportador.numRegImportador);
        escribe->ParamByName(QStringLiteral("CLAVE")).setAsString(claveAGuardar);
        escribe->ExecSQL();
        // Confirmed as the last step of the try block, so an exception in any statement above
        // reaches the handler with nothing confirmed here.
        t.Confirma();
    } catch (const std::exception& e) {
        // The exception ends here. The method returns nothing, so a caller learns of the failure
        // only through the message shown.
        qbx::platform::logError(kClaseTablas, "AgregaDatosCliente", mensajeTablas(e));
        t.Revierte();
        d->entorno.MuestraError(mensajeTablas(e));
    }
}

// An empty optional means that no row was found or that the RTN was blank. The password in the
// result is decrypted, so the structure carries it in the clear.
std::optional<TDatosCliente> TdmPluvexDat::BuscaDatosCliente(const QString& RtnImportador) {
    std::optional<TDatosCliente> resultado;
    if (recorta(RtnImportador).isEmpty())
        return resultado;
    Lectura lectura(*this);
    try {
        // Fourteen characters count as a complete RTN and are matched exactly. Any other length is
        // taken as a beginning: "0801" searches for "0801%", and the first row delivered is used,
        // with no order asked for when several match.
        const bool exacto = RtnImportador.size() == 14;
        auto lee = CreateQuery(exacto ? QStringLiteral("SELECT * FROM IMPORTADORES WHERE RTN = :RTN")
                                      : QStringLiteral("SELECT * FROM IMPORTADORES WHERE RTN LIKE :RTN"));
        lee->ParamByName(QStringLiteral("RTN")).setAsString(exacto ? RtnImportador : RtnImportador + QLatin1Char('%'));
        lee->Open();
        if (!lee->Eof()) {
            TDatosCliente& cliente = resultado.emplace();
            // After a search by prefix the full RTN must come from the row, since the argument
            // holds just its beginning.
            cliente.RTN = exacto ? RtnImportador : lee->FieldByName(QStringLiteral("RTN")).AsString();
            cliente.Nombre = recorta(lee->FieldByName(QStringLiteral("NOMBRE")).AsString());
            cliente.Direccion = lee->FieldByName(QStringLiteral("DOMICILIO")).AsString();
            cliente.Ciudad = lee->FieldByName(QStringLiteral("CIUDAD")).AsString();
            cliente.Pais = lee->FieldByName(QStringLiteral("PAIS")).AsString();
            cliente.Telefono = lee->FieldByName(QStringLiteral("TELEFONO")).AsString();
            cliente.Fax = lee->FieldByName(QStringLiteral("FAX")).AsString();
            cliente.Email = lee->FieldByName(QStringLiteral("EMAIL")).AsString();
            cliente.NivelCom = lee->FieldByName(QStringLiteral("NIVELCOMERCIAL")).AsString();
            cliente.ONivel = lee->FieldByName(QStringLiteral("OTRONIVELCOMERCIAL")).AsString();
            cliente.numRegImportador = lee->FieldByName(QStringLiteral("NUMREGIMPORTADOR")).AsString();
            // Looks the name up by cliente.RTN, so this has to stay after the RTN is filled in.
            // Nombre was trimmed on reading, so a name of blanks counts as missing too.
            if (cliente.Nombre.isEmpty())
                cliente.Nombre = d->entorno.BuscaDescExportador(cliente.RTN, QStringLiteral("IMEX"));
            // Uses the same key setting as AgregaDatosCliente; a password stored under one key
            // needs that key here.
            cliente.Clave = recorta(qbx::localdb::descifraClaveCliente(
                lee->FieldByName(QStringLiteral("CLAVE")).AsString(), d->ajustes().ClaveCifradoDB));
        }
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseTablas, "BuscaDatosCliente", mensajeTablas(e));
    }
    return resultado;
}

// True says that the deletion was committed, not that a client existed: a DELETE that matches no
// row is no error.
bool TdmPluvexDat::EliminaImportador(const QString& RtnImportador) {
    return enTransaccionPropia(
        *this,
        [&] {
            auto borra = CreateQuery(QStringLiteral("DELETE FROM IMPORTADORES WHERE RTN = :RTN"));
            borra->ParamByName(QStringLiteral("RTN")).setAsString(RtnImportador);
            borra->ExecSQL();
        },
        [this](const QString& texto) { d->entorno.MuestraError(texto); });
}

// ---- PROVEEDORES ----

int TdmPluvexDat::ObtieneNroProveedor() {
    // Advances the generator by one and returns the new value; rdb$database serves as a table of
    // one row. Generators stand outside transactions, so a number drawn for an insert that is
    // later rolled back is not given out again and leaves a gap.
    auto q = CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROPROVEEDOR,1) FROM rdb$database"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

int TdmPluvexDat::AgregaDatosAdicProveedor(int NumeroProv, const QString& Nombre, const QString& Direccion,
                                           const QString& Ciudad, const QString& Pais, const QString& Telefono,
                                           const QString& Fax, const QString& Email, const QString& CondCom,
                                           const QString& OCond) {
    // The result is the number under which the supplier was stored, or 0 after a failure.
    int numero = 0;
    enTransaccionPropia(
        *this,
        [&] {
            auto lee = CreateQuery(QStringLiteral("SELECT * FROM PROVEEDORES WHERE NUMERO = :NUMERO"));
            lee->ParamByName(QStringLiteral("NUMERO")).setAsInteger(NumeroProv);
            lee->Open();
            const bool existe = !lee->Eof();
            lee->Close();
            // A number that is not in the table is not used for the new row; a fresh one is drawn
            // instead. If 0 is passed, no such row exists and the generator gives 58, the row is
            // inserted as 58 and 58 is returned, so the caller must keep the result and not its
            // own argument.
            numero = existe ? NumeroProv : ObtieneNroProveedor();
            auto escribe = CreateQuery(
                existe
                    ? QStringLiteral(
                          "UPDATE PROVEEDORES SET NOMBRE = :NOMBRE, DOMICILIO = :DOMICILIO, CIUDAD = :CIUDAD, "
                          "PAIS = :PAIS, TELEFONO = :TELEFONO, FAX = :FAX, EMAIL = :EMAIL, "
                          "CONDCOMERCIAL = :CONDCOMERCIAL, OTRACONDCOMERCIAL = :OTRACONDCOMERCIAL "
                          "WHERE NUMERO = :NUMERO")
                    : QStringLiteral("INSERT INTO PROVEEDORES (NUMERO, NOMBRE, DOMICILIO, CIUDAD, PAIS, TELEFONO, FAX, "
                                     "EMAIL, CONDCOMERCIAL, OTRACONDCOMERCIAL) VALUES (:NUMERO, :NOMBRE, :DOMICILIO, "
                                     ":CIUDAD, :PAIS, :TELEFONO, :FAX, :EMAIL, :CONDCOMERCIAL, :OTRACONDCOMERCIAL)"));
            // Binds numero and not NumeroProv. In the UPDATE it is the search key, in the INSERT
            // the new key.
            escribe->ParamByName(QStringLiteral("NUMERO")).setAsInteger(numero);
            escribe->ParamByName(QStringLiteral("NOMBRE")).setAsString(Nombre);
            escribe->ParamByName(QStringLiteral("DOMICILIO")).setAsString(Direccion);
            escribe->ParamByName(QStringLiteral("CIUDAD")).setAsString(Ciudad);
            escribe->ParamByName(QStringLiteral("PAIS")).setAsString(Pais);
            escribe->ParamByName(QStringLiteral("TELEFONO")).setAsString(Telefono);
            escribe->ParamByName(QStringLiteral("FAX")).setAsString(Fax);
            escribe->ParamByName(QStringLiteral("EMAIL")).setAsString(Email);
            escribe->ParamByName(QStringLiteral("CONDCOMERCIAL")).setAsString(CondCom);
            escribe->ParamByName(QStringLiteral("OTRACONDCOMERCIAL")).setAsString(OCond);
            escribe->ExecSQL();
        },
        [&](const QString& texto) {
            d->entorno.MuestraError(texto);
            // numero is set before the write, so without this reset a failed insert would return a
            // number that has no row.
            numero = 0;
        });
    return numero;
}

void TdmPluvexDat::BuscaDatosAdicProveedor(int NumeroProv, QString& Nombre, QString& Direccion, QString& Ciudad,
                                           QString& Pais, QString& Telefono, QString& Fax, QString& Email,
                                           QString& CondCom, QString& OCond) {
    // The outputs are emptied first, so a supplier that is not found gives empty texts and not
    // whatever the caller's variables held before.
    for (QString* salida : {&Nombre, &Direccion, &Ciudad, &Pais, &Telefono, &Fax, &Email, &CondCom, &OCond})
        salida->clear();
    enTransaccionPropia(
        *this,
        [&] {
            auto lee = CreateQuery(QStringLiteral("SELECT * FROM PROVEEDORES WHERE NUMERO = :NUMERO"));
            lee->ParamByName(QStringLiteral("NUMERO")).setAsInteger(NumeroProv);
            lee->Open();
            if (!lee->Eof()) {
                Nombre = lee->FieldByName(QStringLiteral("NOMBRE")).AsString();
                Direccion = lee->FieldByName(QStringLiteral("DOMICILIO")).AsString();
                Ciudad = lee->FieldByName(QStringLiteral("CIUDAD")).AsString();
                Pais = lee->FieldByName(QStringLiteral("PAIS")).AsString();
                Telefono = lee->FieldByName(QStringLiteral("TELEFONO")).AsString();
                Fax = lee->FieldByName(QStringLiteral("FAX")).AsString();
                Email = lee->FieldByName(QStringLiteral("EMAIL")).AsString();
                CondCom = lee->FieldByName(QStringLiteral("CONDCOMERCIAL")).AsString();
                OCond = lee->FieldByName(QStringLiteral("OTRACONDCOMERCIAL")).AsString();
            }
            lee->Close();
        },
        [this](const QString& texto) { d->entorno.MuestraError(texto); });
}

// As with the clients, true also covers a number that had no row.
bool TdmPluvexDat::EliminaAdicProveedor(int NumeroProv) {
    return enTransaccionPropia(
        *this,
        [&] {
            auto borra = CreateQuery(QStringLiteral("DELETE FROM PROVEEDORES WHERE NUMERO = :NUMERO"));
            borra->ParamByName(QStringLiteral("NUMERO")).setAsInteger(NumeroProv);
            borra->ExecSQL();
        },
        [this](const QString& texto) { d->entorno.MuestraError(texto); });
}

// ---- printer profiles ----

int TdmPluvexDat::ObtieneNroImpresora() {
    // Works like ObtieneNroProveedor but on a generator of its own, so printer and supplier
    // numbers run independently.
    auto q = CreateQuery(QStringLiteral("SELECT GEN_ID(GEN_NROPRINTER,1) FROM rdb$database"));
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

// Writes one field position and opens no transaction itself. GuardaImpresora and ModificaImpresora
// call it inside theirs, and an exception from here undoes the whole profile, not just this field.
void TdmPluvexDat::GuardaCampoImpresora(const TCampoImpresora& Campo, int PrinterId, int NroCampo) {
    auto q = CreateQuery(QStringLiteral("INSERT INTO IMPRESORAS_POS (PRINTID, NROCAMPO, NOMBRECAMPO, TOPPOS, LEFTPOS, "
                                        "HEIGHTPOS) VALUES (:PRINTID, :NROCAMPO, :NOMBRECAMPO, :TOPPOS, :LEFTPOS, "
                                        ":HEIGHTPOS)"));
    q->ParamByName(QStringLiteral("PRINTID")).setAsInteger(PrinterId);
    q->ParamByName(QStringLiteral("NROCAMPO")).setAsInteger(NroCampo);
    q->ParamByName(QStringLiteral("NOMBRECAMPO")).setAsString(Campo.Nombre);
    q->ParamByName(QStringLiteral("TOPPOS")).setAsInteger(Campo.Top);
    q->ParamByName(QStringLiteral("LEFTPOS")).setAsInteger(Campo.Left);
    q->ParamByName(QStringLiteral("HEIGHTPOS")).setAsInteger(Campo.Height);
    q->ExecSQL();
}

bool TdmPluvexDat::GuardaImpresora(TImpresora& Impresora) {
    return enTransaccionPropia(
        *this,
        [&] {
            // An id already in Impresora is replaced, so each call creates a new profile; changing
            // an existing one is the task of ModificaImpresora. The new id is handed back through
            // the reference and stands for a stored profile only when the result is true.
            Impresora.PrinterId = ObtieneNroImpresora();
            auto q = CreateQuery(QStringLiteral("INSERT INTO IMPRESORAS (PRINTID, NOMBRE, TIPO, TIPOPRINTER, FONTNAME, "
                                                "FONTSIZE) VALUES (:PRINTID, :NOMBRE, :TIPO, :TIPOPRINTER, :FONTNAME, "
                                                ":FONTSIZE)"));
            q->ParamByName(QStringLiteral("PRINTID")).setAsInteger(Impresora.PrinterId);
            q->ParamByName(QStringLiteral("NOMBRE")).setAsString(Impresora.Nombre);
            q->ParamByName(QStringLiteral("TIPO")).setAsInteger(Impresora.Tipo);
            q->ParamByName(QStringLiteral("TIPOPRINTER")).setAsInteger(Impresora.TipoPrinter);
            q->ParamByName(QStringLiteral("FONTNAME")).setAsString(Impresora.FontName);
            q->ParamByName(QStringLiteral("FONTSIZE")).setAsInteger(Impresora.FontSize);
            q->ExecSQL();
            // The place in the list, counted from 1, becomes NROCAMPO: the first field gets 1, the
            // third gets 3. LeeImpresora sorts by this number, which is how the order of the list
            // is preserved.
            for (int i = 0; i < Impresora.Campos.size(); ++i)
                GuardaCampoImpresora(Impresora.Campos.at(i), Impresora.PrinterId, i + 1);
        },
        registraFallo("GuardaImpresora"));
}

bool TdmPluvexDat::ModificaImpresora(const TImpresora& Impresora) {
    return enTransaccionPropia(
        *this,
        [&] {
            // The old positions are removed and the whole list is written again, which also covers
            // fields that were dropped, added or moved. The delete shares a transaction with the
            // inserts, so a failure brings the old positions back.
            auto borra = CreateQuery(QStringLiteral("DELETE FROM IMPRESORAS_POS WHERE PRINTID = :PRINTID"));
            borra->ParamByName(QStringLiteral("PRINTID")).setAsInteger(Impresora.PrinterId);
            borra->ExecSQL();
            // TIPO is not among the columns set: a profile keeps the type it was saved with,
            // whatever Impresora.Tipo holds.
            auto q = CreateQuery(QStringLiteral("UPDATE IMPRESORAS SET NOMBRE = :NOMBRE, TIPOPRINTER = :TIPOPRINTER, "
                                                "FONTNAME = :FONTNAME, FONTSIZE = :FONTSIZE WHERE PRINTID = :PRINTID"));
            q->ParamByName(QStringLiteral("PRINTID")).setAsInteger(Impresora.PrinterId);
            q->ParamByName(QStringLiteral("NOMBRE")).setAsString(Impresora.Nombre);
            q->ParamByName(QStringLiteral("TIPOPRINTER")).setAsInteger(Impresora.TipoPrinter);
            q->ParamByName(QStringLiteral("FONTNAME")).setAsString(Impresora.FontName);
            q->ParamByName(QStringLiteral("FONTSIZE")).setAsInteger(Impresora.FontSize);
            q->ExecSQL();
            for (int i = 0; i < Impresora.Campos.size(); ++i)
                GuardaCampoImpresora(Impresora.Campos.at(i), Impresora.PrinterId, i + 1);
        },
        registraFallo("ModificaImpresora"));
}

bool TdmPluvexDat::EliminaImpresora(int PrinterID) {
    return enTransaccionPropia(
        *this,
        [&] {
            // Both deletes run in one transaction, so a profile never loses its header while its
            // positions remain, or the reverse, because the second statement failed.
            for (const QString& sql : {QStringLiteral("DELETE FROM IMPRESORAS WHERE PRINTID = :PRINTID"),
                                       QStringLiteral("DELETE FROM IMPRESORAS_POS WHERE PRINTID = :PRINTID")}) {
                auto q = CreateQuery(sql);
                q->ParamByName(QStringLiteral("PRINTID")).setAsInteger(PrinterID);
                q->ExecSQL();
            }
        },
        registraFallo("EliminaImpresora"));
}

// Reads the header row first and then its positions. An id without a header row gives an empty
// optional, and the positions are not queried.
std::optional<TImpresora> TdmPluvexDat::LeeImpresora(int PrinterId) {
    std::optional<TImpresora> resultado;
    enTransaccionPropia(
        *this,
        [&] {
            auto q = CreateQuery(QStringLiteral("SELECT * FROM IMPRESORAS WHERE PRINTID= :PRINTID"));
            q->ParamByName(QStringLiteral("PRINTID")).setAsInteger(PrinterId);
            q->Open();
            if (!q->Eof()) {
                TImpresora& impresora = resultado.emplace();
                impresora.PrinterId = q->FieldByName(QStringLiteral("PRINTID")).AsInteger();
                impresora.Nombre = q->FieldByName(QStringLiteral("NOMBRE")).AsString();
                impresora.Tipo = q->FieldByName(QStringLiteral("TIPO")).AsInteger();
                impresora.TipoPrinter = q->FieldByName(QStringLiteral("TIPOPRINTER")).AsInteger();
                // The font is read back too, so that a profile survives a save and a read unchanged.
                impresora.FontName = q->FieldByName(QStringLiteral("FONTNAME")).AsString();
                impresora.FontSize = q->FieldByName(QStringLiteral("FONTSIZE")).AsInteger();
                // The header's values have been copied into impresora by now, so its query can be
                // closed before the second one opens.
                q->Close();
                // The order has to be asked for, since SQL promises none without it and the
                // position in Campos is what NROCAMPO stood for.
                auto campos = CreateQuery(QStringLiteral("SELECT * FROM  IMPRESORAS_POS where PRINTID = :PRINTID "
                                                         "ORDER BY NROCAMPO"));
                campos->ParamByName(QStringLiteral("PRINTID")).setAsInteger(PrinterId);
                campos->Open();
                while (!campos->Eof()) {
                    TCampoImpresora campo;
                    campo.Nombre = campos->FieldByName(QStringLiteral("NOMBRECAMPO")).AsString();
                    campo.Top = campos->FieldByName(QStringLiteral("TOPPOS")).AsInteger();
                    campo.Left = campos->FieldByName(QStringLiteral("LEFTPOS")).AsInteger();
                    campo.Height = campos->FieldByName(QStringLiteral("HEIGHTPOS")).AsInteger();
                    impresora.Campos.append(campo);
                    campos->Next();
                }
            }
        },
        registraFallo("LeeImpresora"));
    return resultado;
}

// Turns a report layout kept in the current user's registry into a printer profile in the
// database. Nothing is changed in the registry, and the profile is always inserted as a new one,
// so importing the same report twice gives two profiles with different ids.
void TdmPluvexDat::ImportaReporteFromReg(const QString& Reporte, const QString& ReportName, int ATipo) {
    try {
        using qbx::platform::Registry;
        const QString ruta = qbx::platform::kQbxRegistryKey + QStringLiteral("Reportes\\") + Reporte;
        Registry reporte(qbx::platform::RegistryRoot::CurrentUser);
        // A report without a registry key is no error: the import ends quietly and no profile is
        // saved.
        if (!reporte.openKeyReadOnly(ruta))
            return;
        TImpresora impresora;
        impresora.Nombre = ReportName;
        impresora.Tipo = ATipo;
        impresora.TipoPrinter = 0;
        // Each subkey is one entry. FONTNAME and FONTSIZE describe the font for the whole profile;
        // any other subkey is a printed field whose name is the subkey's own. The order in which
        // the names arrive becomes the field numbering when the profile is saved.
        for (const QString& nombre : reporte.getKeyNames()) {
            Registry campo(qbx::platform::RegistryRoot::CurrentUser);
            // An entry that cannot be opened is passed over and the rest of the report is still
            // imported.
            if (!campo.openKeyReadOnly(ruta + QLatin1Char('\\') + nombre))
                continue;
            if (nombre == QLatin1String("FONTNAME")) {
                impresora.FontName = campo.readString(QStringLiteral("Valor"));
            } else if (nombre == QLatin1String("FONTSIZE")) {
                impresora.FontSize = campo.readInteger(QStringLiteral("Valor"));
            } else {
                TCampoImpresora c;
                c.Nombre = nombre;
                // The value is checked before it is read, here and for Top and Left, so a field
                // with missing measures is kept with 0 in their place.
                c.Height =
                    campo.valueExists(QStringLiteral("Height")) ? campo.readInteger(QStringLiteral("Height")) : 0;
                c.Top = campo.valueExists(QStringLiteral("Top")) ? campo.readInteger(QStringLiteral("Top")) : 0;
                c.Left = campo.valueExists(QStringLiteral("Left")) ? campo.readInteger(QStringLiteral("Left")) : 0;
                impresora.Campos.append(c);
            }
        }
        // Saved once, after the whole key has been read, so an exception during the reading stores
        // nothing. GuardaImpresora logs its own failures under its own name, and its result is not
        // passed on.
        GuardaImpresora(impresora);
    } catch (const std::exception& e) {
        qbx::platform::logError(kClaseTablas, "ImportaReporteFromReg", mensajeTablas(e));
    }
}
