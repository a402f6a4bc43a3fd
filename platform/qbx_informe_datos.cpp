/*
 * Holds report rows in memory. Fields are declared first, rows are filled through Append,
 * AsignaValor and Post, and a First/Next/Eof cursor reads them back. The cursor walks visibles_, a
 * list of row numbers: every row when there is no master, otherwise the rows whose link values
 * match the master's current row. That list is refreshed by First and RecordCount, not when the
 * master moves, so a detail needs First after each step of its master, from the top of the chain
 * down.
 */
#include "qbx_informe_datos.h"

#include <QtCore/QDateTime>

#include <cmath>
#include <limits>

namespace qbx::informes {

namespace {

// Converts a value to the field's type; false when it does not convert.
bool convierte(const TCampoInforme& campo, const QVariant& valor, QVariant& salida) {
    // Null converts to any type, so assigning null clears a field and counts as success.
    if (!valor.isValid() || valor.isNull()) {
        salida = QVariant();
        return true;
    }
    bool ok = true;
    switch (campo.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::TextoFijo: {
        if (!valor.canConvert<QString>())
            return false;
        QString texto = valor.toString();
        // Long text is cut, not refused: "ABCDE" in a field of length 3 is stored as "ABC" and the
        // call still returns true.
        const int largo = campo.longitud > 0 ? campo.longitud : TDataSetInforme::kLongitudTexto;
        salida = texto.left(largo);
        return true;
    }
    case TipoCampo::Entero:
    case TipoCampo::EnteroCorto: {
        qlonglong n = 0;
        // Floating values are checked apart so that a fraction is refused: 3.0 is stored as 3, 3.5
        // returns false.
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
            const double d = valor.toDouble();
            if (!std::isfinite(d) || d != std::trunc(d))
                return false;
            n = qlonglong(d);
            ok = std::fabs(d) < 9.2e18;
        } else {
            n = valor.toLongLong(&ok);
        }
        if (!ok)
            return false;
        // Out-of-range numbers are refused rather than wrapped: 32768 fails in an EnteroCorto
        // field but fits an Entero one.
        const qlonglong tope = campo.tipo == TipoCampo::EnteroCorto ? 32767 : std::numeric_limits<int>::max();
        const qlonglong piso = campo.tipo == TipoCampo::EnteroCorto ? -32768 : std::numeric_limits<int>::min();
        if (n < piso || n > tope)
            return false;
        salida = int(n);
        return true;
    }
    case TipoCampo::Flotante: {
        const double d = valor.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        salida = d;
        return true;
    }
    // Text must be in ISO form, such as 2024-03-05; types not tested here leave fecha invalid and
    // are refused.
    case TipoCampo::FechaHora: {
        QDateTime fecha;
        if (valor.typeId() == QMetaType::QDate)
            fecha = valor.toDate().startOfDay();
        else if (valor.typeId() == QMetaType::QDateTime)
            fecha = valor.toDateTime();
        else if (valor.typeId() == QMetaType::QString)
            fecha = QDateTime::fromString(valor.toString(), Qt::ISODate);
        if (!fecha.isValid())
            return false;
        salida = fecha;
        return true;
    }
    }
    return false;
}

} // namespace

TDataSetInforme::TDataSetInforme(QString nombre) : nombre_(std::move(nombre)) {}

int TDataSetInforme::indiceCampo(const QString& nombre) const {
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into campos_, so declaring another field can invalidate it.
const TCampoInforme* TDataSetInforme::Campo(const QString& nombre) const {
    const int i = indiceCampo(nombre);
    return i < 0 ? nullptr : &campos_[i];
}

const TCampoInforme& TDataSetInforme::campoOError(const QString& nombre, int* indice) const {
    const int i = indiceCampo(nombre);
    if (i < 0)
        throw ErrorDatos(QStringLiteral("%1: campo desconocido %2").arg(nombre_, nombre));
    if (indice)
        *indice = i;
    return campos_[i];
}

void TDataSetInforme::AgregaCampo(const QString& nombre, TipoCampo tipo, int longitud) {
    // Rows store their values by field position, so a field added later would have no slot in the
    // rows already there.
    if (!filas_.isEmpty() || editando_)
        throw ErrorDatos(QStringLiteral("%1: campos declarados después de la primera fila").arg(nombre_));
    if (TieneCampo(nombre))
        throw ErrorDatos(QStringLiteral("%1: campo repetido %2").arg(nombre_, nombre));
    campos_.append({nombre, tipo, longitud, {}, {}});
}

void TDataSetInforme::AgregaCampoCalculado(const QString& nombre, TipoCampo tipo, FuncionCalculo calculo,
                                           int longitud) {
    AgregaCampo(nombre, tipo, longitud);
    // A calculated field keeps an empty slot in each row, so the positions of the other fields
    // still match.
    campos_.last().calculo = std::move(calculo);
}

void TDataSetInforme::AsignaTextoVisible(const QString& campo, FuncionTexto texto) {
    int i = 0;
    campoOError(campo, &i);
    campos_[i].textoVisible = std::move(texto);
}

void TDataSetInforme::AsignaMaestro(TDataSetInforme* maestro, const QStringList& camposMaestro,
                                    const QStringList& camposPropios) {
    if (maestro == this || camposMaestro.size() != camposPropios.size())
        throw ErrorDatos(QStringLiteral("%1: enlace de maestro inválido").arg(nombre_));
    // Climbs from the new master to the top of its chain; the climb ends because earlier links
    // passed this same test.
    for (auto* m = maestro; m; m = m->maestro_)
        if (m == this)
            throw ErrorDatos(QStringLiteral("%1: enlace de maestro circular").arg(nombre_));
    // All names are checked before any member changes, so a throw leaves the previous link intact.
    if (maestro) {
        for (const QString& c : camposMaestro)
            maestro->campoOError(c, nullptr);
        for (const QString& c : camposPropios)
            campoOError(c, nullptr);
    }
    maestro_ = maestro;
    indiceValido_ = false;
    // Without a master, recalculaVisibles takes the size of this list as the number of rows
    // already listed. Leftovers from a link, say rows 4 and 7, would pass for rows 0 and 1.
    visibles_.clear();
    camposMaestro_ = camposMaestro;
    camposPropios_ = camposPropios;
    First();
}

void TDataSetInforme::Append() {
    if (editando_)
        Post();
    // One null per field, so fields never assigned stay null in the posted row.
    nueva_ = QList<QVariant>(campos_.size());
    editando_ = true;
}

// Returns false, keeping the slot's earlier value, when the value does not convert; misuse of the
// field or of the row state throws instead.
bool TDataSetInforme::AsignaValor(const QString& campo, const QVariant& valor) {
    int i = 0;
    const TCampoInforme& def = campoOError(campo, &i);
    if (!editando_)
        throw ErrorDatos(QStringLiteral("%1: no hay fila en edición").arg(nombre_));
    if (def.esCalculado())
        throw ErrorDatos(QStringLiteral("%1: el campo %2 es calculado").arg(nombre_, campo));
    QVariant salida;
    if (!convierte(def, valor, salida))
        return false;
    nueva_[i] = salida;
    return true;
}

// Leaves the cursor on the first visible row, not on the new one.
void TDataSetInforme::Post() {
    if (!editando_)
        return;
    filas_.append(nueva_);
    // The new row joins the link index in place: rebuilding it at every row made filling a detail
    // of thousands of rows quadratic.
    if (indiceValido_)
        indexaFila(int(filas_.size()) - 1);
    nueva_.clear();
    editando_ = false;
    First();
}

void TDataSetInforme::Cancel() {
    nueva_.clear();
    editando_ = false;
}

namespace {

// Link values as one key. A null value has its own mark, so it never matches an empty text.
QString claveDe(const QList<QVariant>& valores) {
    QString clave;
    for (const QVariant& v : valores) {
        clave += v.isNull() ? QStringLiteral("\x1e") : v.toString();
        // The separator keeps ("ab", "c") apart from ("a", "bc"). Values are compared as text, so
        // a number 5 matches a text "5".
        clave += QChar(0x1f);
    }
    return clave;
}

} // namespace

// Callers pass rising row numbers, so each key lists its rows in the order they were posted.
void TDataSetInforme::indexaFila(int f) const {
    QList<QVariant> valores;
    for (const QString& c : camposPropios_)
        valores.append(filas_[f][indiceCampo(c)]);
    indice_[claveDe(valores)].append(f);
}

void TDataSetInforme::recalculaVisibles() const {
    if (!maestro_) {
        // Rows are only ever added, so every row seen is every row there is: add the new ones.
        if (visibles_.size() > filas_.size())
            visibles_.clear();
        for (int f = int(visibles_.size()); f < filas_.size(); ++f)
            visibles_.append(f);
        return;
    }
    visibles_.clear();
    // A master that is empty or past its last row leaves the detail empty.
    if (!maestro_->filaActual())
        return;
    // The rows of each link key, built once and kept as rows are posted: a detail of thousands of
    // rows under a master of thousands is then found without reading every row for every master
    // row.
    if (!indiceValido_) {
        indice_.clear();
        for (int f = 0; f < filas_.size(); ++f)
            indexaFila(f);
        indiceValido_ = true;
    }
    QList<QVariant> clave;
    for (const QString& c : camposMaestro_)
        clave.append(maestro_->Valor(c));
    // A key with no rows yields an empty list.
    visibles_ = indice_.value(claveDe(clave));
}

// Refreshes the list without rewinding. If it shrinks from 5 rows to 2 while the cursor is at 4,
// the cursor moves to 2, which is Eof.
int TDataSetInforme::RecordCount() const {
    recalculaVisibles();
    if (pos_ > visibles_.size())
        pos_ = int(visibles_.size());
    return int(visibles_.size());
}

void TDataSetInforme::First() {
    pos_ = 0;
    recalculaVisibles();
}

void TDataSetInforme::Next() {
    if (pos_ < visibles_.size())
        ++pos_;
}

bool TDataSetInforme::Eof() const {
    return pos_ >= visibles_.size();
}

// Null when the cursor is on no row. The pointer leads into filas_, so it must not be kept across
// a Post.
const QList<QVariant>* TDataSetInforme::filaActual() const {
    if (pos_ < 0 || pos_ >= visibles_.size())
        return nullptr;
    const int f = visibles_[pos_];
    return f < filas_.size() ? &filas_[f] : nullptr;
}

QVariant TDataSetInforme::Valor(const QString& campo) const {
    int i = 0;
    const TCampoInforme& def = campoOError(campo, &i);
    // Calculated on every read, even with no current row, so the function must cope with null
    // fields; a result that does not convert reads as null.
    if (def.esCalculado()) {
        QVariant salida;
        return convierte(def, def.calculo(*this), salida) ? salida : QVariant();
    }
    const QList<QVariant>* fila = filaActual();
    return fila ? (*fila)[i] : QVariant();
}

QString TDataSetInforme::Texto(const QString& campo) const {
    const TCampoInforme& def = campoOError(campo, nullptr);
    if (def.textoVisible)
        return filaActual() ? def.textoVisible(*this) : QString();
    return TextoDeValor(Valor(campo));
}

QString TDataSetInforme::TextoDeValor(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime f = valor.toDateTime();
        // A time of exactly midnight is taken as a plain date and is not printed.
        return f.time() == QTime(0, 0) ? f.toString(QStringLiteral("dd/MM/yyyy"))
                                       : f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return valor.toString();
    }
}

} // namespace qbx::informes
