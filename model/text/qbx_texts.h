#pragma once
// Small text helpers: word wrapping, cleaners, tokens, texts of name=value lines and the e-mail
// address test. Every "trim" here is trimBlanks() of qbx_trim.h. Texts that these helpers build
// end each line with a carriage return and a line feed.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qbx {

// Wraps the text into lines of at most AMaxLength characters (a longer word is cut into pieces),
// each line followed by a line break; an empty text gives an empty result.
QString AjustaTexto(const QString& ADescripcion, int AMaxLength);
// The items joined by blanks, trimmed.
QString TStringListATexto(const QStringList& AStringList);

// Line feeds become blanks; carriage returns and tabs stay.
QString EliminaEnterTabs(const QString& Texto);
QString EliminaPuntosArancel(const QString& Texto);
QString EliminaCaracter(const QString& ATexto, QChar ACaracter);
// Line feeds are removed, carriage returns become blanks.
QString EliminaSaltosLinea(const QString& Texto);
// Line breaks as "$&" (line feed) and "$@" (carriage return), so that a text fits on one line;
// RestauraSaltosLinea2 turns them back.
QString EliminaSaltosLinea2(const QString& Texto);
QString RestauraSaltosLinea2(const QString& Texto);

// Texto without the first occurrence of Palabra, trimmed; unchanged when Palabra does not occur.
QString EliminaPalabraFromDesc(const QString& Palabra, const QString& Texto);
// Office names without the word "ADUANA".
QString EliminaAduanaFromDesc(const QString& Texto);

// Replaces the first occurrence of SubString and searches again from the start, until none is
// left.
QString CambiarString(const QString& SubString, const QString& NewString, const QString& Value);
// The ACount characters after the first occurrence of ASubString; empty when it does not occur or
// fewer characters follow.
QString SubStringFromString(const QString& ASubString, const QString& AString, int ACount);

// Takes the leading token off Texto: up to and including the first character of the first
// Separador; without one, the whole text trimmed (Texto becomes empty).
QString GetTokenDeleteFromArg(QString& Texto, const QString& Separador);
// Takes the text before the first "," off Texto (the comma goes too); without one, all of it.
QString GetTokenDeleteFromString(QString& Texto);

// Texts of name=value lines: a line's name is the trimmed part before its first "=" and its value
// the trimmed part after it; names are compared exactly, case and all.
QString EliminaValorCampo(const QString& ACampos, const QString& ACampo);
QString SetValorCampo(const QString& ACampos, const QString& ACampo, const QString& AValor);
bool ExisteValorCampo(const QString& ACampos, const QString& ACampo);
void ObtieneCampoValor(const QString& ATexto, QString& ACampo, QString& AValor);
QString ObtieneValorCampo(const QString& ACampos, const QString& ACampo);
// The value (untrimmed) of the first line whose name, untrimmed, equals Name without regard to
// case.
QString ObtieneValorDeTexto(const QString& Texto, const QString& Name);

bool EsCorreoValido(const QString& Value);
// Addresses separated by ";"; blank parts are skipped.
bool SonCorreosValidos(const QString& ACorreo);

} // namespace qbx
