/*
 * Gives back the text remembered for a kind of look-up and a code, and runs the caller's query
 * only on a miss; an empty answer is remembered too.
 */
#include "qbx_cachedescripciones.h"

namespace qbx::impresion {

QString TCacheDescripciones::Busca(const QString& Tipo, const QString& Codigo,
                                   const std::function<QString()>& Consulta) {
    // The separator keeps "A" with "BC" apart from "AB" with "C", which would otherwise share one
    // key.
    const QString clave = Tipo + QChar(0x1F) + Codigo;
    const auto hallada = FDescripciones.constFind(clave);
    if (hallada != FDescripciones.cend())
        return *hallada;
    ++FConsultas;
    const QString texto = Consulta();
    FDescripciones.insert(clave, texto);
    return texto;
}

} // namespace qbx::impresion
