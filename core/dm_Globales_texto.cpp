// TdmGlobales hands its text, number and date helpers to the free functions that implement them.

#include "dm_Globales.h"

#include "qbx_checks.h"
#include "qbx_dates.h"
#include "qbx_encoding.h"
#include "qbx_letras.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"

// The qbx:: qualifier here and in the methods below is essential. Inside a member the plain name
// finds the member itself first, so without the qualifier the call would recurse until the stack
// ran out.
void TdmGlobales::InicializaTablasLetras() {
    qbx::InicializaTablasLetras();
}

// The flag comes first and the date second. A bool and a double convert into each other silently,
// so the swapped call FormateaFecha(45000.5, true) still compiles and passes FormatoUS true and
// Valor 1.0.
QString TdmGlobales::FormateaFecha(bool FormatoUS, double Valor) const {
    return qbx::FormateaFecha(FormatoUS, Valor);
}

QString TdmGlobales::FormateaFechaDUXEL(bool FormatoUS, double Valor) const {
    return qbx::FormateaFechaDUXEL(FormatoUS, Valor);
}

// The result is a bare double with no success flag, so a caller has to check the text beforehand
// if it must tell a bad date from a good one.
double TdmGlobales::GetDateTimeFromFechaDUXEL(const QString& AFechaDUXEL) const {
    return qbx::GetDateTimeFromFechaDUXEL(AFechaDUXEL);
}

QString TdmGlobales::FormateaFechaHora(double Valor) const {
    return qbx::FormateaFechaHora(Valor);
}

// Year, month and day share one type, so a swapped order compiles unnoticed. The parameters are
// unsigned 16-bit: an int of -1 arrives as 65535, so range checks belong before the call.
QString TdmGlobales::FechaOracle(quint16 Anio, quint16 Mes, quint16 Dia) const {
    return qbx::FechaOracle(Anio, Mes, Dia);
}

double TdmGlobales::StringToFecha(const QString& Valor) const {
    return qbx::StringToFecha(Valor);
}

double TdmGlobales::StringToFechaHora(const QString& Valor) const {
    return qbx::StringToFechaHora(Valor);
}

// Whole seconds only: a double argument is cut to int on the way in, so 90.7 is formatted as 90.
QString TdmGlobales::SegundosAHora(int ASegundos) const {
    return qbx::SegundosAHora(ASegundos);
}

// Two int parameters stand before the value, so exchanging them gives no compiler message.
// FormateaDouble2 differs in taking a bool first and a single count.
QString TdmGlobales::FormateaDouble(int ACantCeros, int AAdicionales, double Valor) const {
    return qbx::FormateaDouble(ACantCeros, AAdicionales, Valor);
}

QString TdmGlobales::FormateaDouble2(bool Complete, int ACantCeros, double Valor) const {
    return qbx::FormateaDouble2(Complete, ACantCeros, Valor);
}

QString TdmGlobales::FormateaDouble22(bool Complete, double Valor) const {
    return qbx::FormateaDouble22(Complete, Valor);
}

QString TdmGlobales::FormateaDouble4(double Valor) const {
    return qbx::FormateaDouble4(Valor);
}

QString TdmGlobales::FormateaDouble42(double Valor) const {
    return qbx::FormateaDouble42(Valor);
}

QString TdmGlobales::FormateaInteger(int Valor) const {
    return qbx::FormateaInteger(Valor);
}

// The digit count is an unsigned byte: 256 arrives as 0 and -1 as 255. TruncaDoble2 takes an int
// and passes such counts on unchanged.
double TdmGlobales::TruncaDoble(quint8 digitos, double Valor) const {
    return qbx::TruncaDoble(digitos, Valor);
}

double TdmGlobales::TruncaDoble2(int digitos, double Valor) const {
    return qbx::TruncaDoble2(digitos, Valor);
}

// The value comes first here, the reverse of TruncaDoble and TruncaDoble2. Calling it in their
// order, as RoundDown(2, 3.14159), compiles and passes the value 2.0 with 3 digits.
double TdmGlobales::RoundDown(double Valor, int digitos) const {
    return qbx::RoundDown(Valor, digitos);
}

int TdmGlobales::NumeroDecimales(double AValue) const {
    return qbx::NumeroDecimales(AValue);
}

int TdmGlobales::CountDecimals(double value) const {
    return qbx::CountDecimals(value);
}

int TdmGlobales::GetNumEnterosFormat(const QString& ADisplayFormat) const {
    return qbx::GetNumEnterosFormat(ADisplayFormat);
}

int TdmGlobales::GetNumDecimalesFormat(const QString& ADisplayFormat) const {
    return qbx::GetNumDecimalesFormat(ADisplayFormat);
}

QString TdmGlobales::GetFloatFormat(const QString& ADisplayFormat) const {
    return qbx::GetFloatFormat(ADisplayFormat);
}

QString TdmGlobales::QuitaComas(const QString& Valor) const {
    return qbx::QuitaComas(Valor);
}

// Like StringToDouble, it reports no failure separately from the number, so the result alone is
// all a caller has to go by.
int TdmGlobales::StringToInteger(const QString& Valor) const {
    return qbx::StringToInteger(Valor);
}

double TdmGlobales::StringToDouble(const QString& Valor) const {
    return qbx::StringToDouble(Valor);
}

QString TdmGlobales::NumeroALetras(double Numero) const {
    return qbx::NumeroALetras(Numero);
}

QString TdmGlobales::AjustaTexto(const QString& ADescripcion, int AMaxLength) const {
    return qbx::AjustaTexto(ADescripcion, AMaxLength);
}

QString TdmGlobales::TStringListATexto(const QStringList& AStringList) const {
    return qbx::TStringListATexto(AStringList);
}

QString TdmGlobales::EliminaEnterTabs(const QString& Texto) const {
    return qbx::EliminaEnterTabs(Texto);
}

QString TdmGlobales::EliminaPuntosArancel(const QString& Texto) const {
    return qbx::EliminaPuntosArancel(Texto);
}

// The text comes first and the character second, while EliminaPalabraFromDesc takes the word first
// and the text second. There both are strings, so a swap would go unnoticed by the compiler.
QString TdmGlobales::EliminaCaracter(const QString& ATexto, QChar ACaracter) const {
    return qbx::EliminaCaracter(ATexto, ACaracter);
}

QString TdmGlobales::EliminaSaltosLinea(const QString& Texto) const {
    return qbx::EliminaSaltosLinea(Texto);
}

QString TdmGlobales::EliminaSaltosLinea2(const QString& Texto) const {
    return qbx::EliminaSaltosLinea2(Texto);
}

QString TdmGlobales::RestauraSaltosLinea2(const QString& Texto) const {
    return qbx::RestauraSaltosLinea2(Texto);
}

QString TdmGlobales::EliminaPalabraFromDesc(const QString& Palabra, const QString& Texto) const {
    return qbx::EliminaPalabraFromDesc(Palabra, Texto);
}

QString TdmGlobales::EliminaAduanaFromDesc(const QString& Texto) const {
    return qbx::EliminaAduanaFromDesc(Texto);
}

// The order is text to find, replacement, then the text to work on. Value is const, so the changed
// text exists only in the return value.
QString TdmGlobales::CambiarString(const QString& SubString, const QString& NewString, const QString& Value) const {
    return qbx::CambiarString(SubString, NewString, Value);
}

QString TdmGlobales::SubStringFromString(const QString& ASubString, const QString& AString, int ACount) const {
    return qbx::SubStringFromString(ASubString, AString, ACount);
}

// Texto is a non-const reference, so the free function works on the caller's own string. A caller
// that still needs the whole text must copy it first. The const on the method protects the object,
// not this argument.
QString TdmGlobales::GetTokenDeleteFromArg(QString& Texto, const QString& Separador) const {
    return qbx::GetTokenDeleteFromArg(Texto, Separador);
}

// The separator is not a parameter here; use GetTokenDeleteFromArg to choose one. Texto is again
// the caller's own string.
QString TdmGlobales::GetTokenDeleteFromString(QString& Texto) const {
    return qbx::GetTokenDeleteFromString(Texto);
}

QString TdmGlobales::EliminaValorCampo(const QString& ACampos, const QString& ACampo) const {
    return qbx::EliminaValorCampo(ACampos, ACampo);
}

// ACampos is const, so a caller has to keep the returned string; ignoring it loses the change. The
// same holds for EliminaValorCampo.
QString TdmGlobales::SetValorCampo(const QString& ACampos, const QString& ACampo, const QString& AValor) const {
    return qbx::SetValorCampo(ACampos, ACampo, AValor);
}

bool TdmGlobales::ExisteValorCampo(const QString& ACampos, const QString& ACampo) const {
    return qbx::ExisteValorCampo(ACampos, ACampo);
}

// Nothing is returned: the name and the value reach the caller through ACampo and AValor, which
// need to be two separate strings.
void TdmGlobales::ObtieneCampoValor(const QString& ATexto, QString& ACampo, QString& AValor) const {
    qbx::ObtieneCampoValor(ATexto, ACampo, AValor);
}

QString TdmGlobales::ObtieneValorCampo(const QString& ACampos, const QString& ACampo) const {
    return qbx::ObtieneValorCampo(ACampos, ACampo);
}

QString TdmGlobales::ObtieneValorDeTexto(const QString& Texto, const QString& Name) const {
    return qbx::ObtieneValorDeTexto(Texto, Name);
}

bool TdmGlobales::EsCorreoValido(const QString& Value) const {
    return qbx::EsCorreoValido(Value);
}

bool TdmGlobales::SonCorreosValidos(const QString& ACorreo) const {
    return qbx::SonCorreosValidos(ACorreo);
}

QString TdmGlobales::Base64Encode(const QString& Input) const {
    return qbx::Base64Encode(Input);
}

QString TdmGlobales::Base64Decode(const QString& Input) const {
    return qbx::Base64Decode(Input);
}

// The buffer is both input and output, so the caller's encoded bytes are not kept. Base64Decode
// takes a const string and returns a new one.
void TdmGlobales::Base64DecodeStream(QByteArray& InputStream) const {
    qbx::Base64DecodeStream(InputStream);
}

// The hash is an unsigned 32-bit number; storing it in an int turns values above 2147483647
// negative.
quint32 TdmGlobales::ObtieneHash32(const QString& AString) const {
    return qbx::ObtieneHash32(AString);
}

QString TdmGlobales::BytesATexto(const QByteArray& Data) const {
    return qbx::BytesATexto(Data);
}

QString TdmGlobales::EncodeTextoURL(const QString& Texto) const {
    return qbx::EncodeTextoURL(Texto);
}

QString TdmGlobales::DecodeTextoURL(const QString& Texto) const {
    return qbx::DecodeTextoURL(Texto);
}

bool TdmGlobales::ValidaNroContenedor(const QString& NroContenedor) const {
    return qbx::ValidaNroContenedor(NroContenedor);
}

// Only yes or no comes back, so a caller that wants to explain a refusal has to word the message
// itself.
bool TdmGlobales::ValidaVerificadorVIN(const QString& ANroVin) const {
    return qbx::ValidaVerificadorVIN(ANroVin);
}

bool TdmGlobales::ArancelEsVehiculo(const QString& Arancel) const {
    return qbx::ArancelEsVehiculo(Arancel);
}

QString TdmGlobales::ObtieneDescripcionEstatus(int Estatus) const {
    return qbx::ObtieneDescripcionEstatus(Estatus);
}
