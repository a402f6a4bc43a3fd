/*
 * Checks and describes customs values with functions that share no state, so they can be called in
 * any order. The container test turns the first ten characters into numbers, weights them by place
 * and compares the remainder with the eleventh. The tariff test compares only the leading four
 * characters.
 */
#include "qbx_checks.h"

#include "qbx_trim.h"

namespace qbx {
namespace {

// ISO 6346 letter values: from A = 10 on, skipping the multiples of 11.
int letterValue(QChar c) {
    static constexpr int values[26] = {10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
                                       25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38};
    if (c < u'A' || c > u'Z')
        return -1;
    return values[c.unicode() - u'A'];
}

} // namespace

bool ValidaNroContenedor(const QString& NroContenedor) {
    // The trimmed length proves that the value has at least 11 characters, so the indexes below
    // stay in range. Trailing blanks pass.
    if (trimBlanks(NroContenedor).size() != 11)
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = NroContenedor[i];
        int value;
        if (i < 4) {
            value = letterValue(c);
        } else {
            value = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
        }
        if (value < 0)
            return false;
        // The weight doubles with each place: C (13) in third place adds 13 << 2 = 52.
        sum += value << i;
    }
    // A remainder of 10 has no single digit and counts as 0: a sum of 6185 gives 3, a sum of 32
    // gives 10 and so 0.
    const int check = sum % 11 % 10;
    return NroContenedor[10] == QChar(u'0' + check);
}

bool ValidaVerificadorVIN(const QString& ANroVin) {
    Q_UNUSED(ANroVin);
    return true;
}

bool ArancelEsVehiculo(const QString& Arancel) {
    static const QString positions[] = {
        QStringLiteral("8701"), QStringLiteral("8702"), QStringLiteral("8703"), QStringLiteral("8704"),
        QStringLiteral("8705"), QStringLiteral("8711"), QStringLiteral("8427"), QStringLiteral("8716"),
    };
    if (Arancel.size() < 4)
        return false;
    // Longer codes match by their start: "87032300" is tested as "8703", while "87.03" is tested
    // as "87.0" and fails.
    const QStringView head = QStringView(Arancel).left(4);
    for (const QString& position : positions) {
        if (head == position)
            return true;
    }
    return false;
}

QString ObtieneDescripcionEstatus(int Estatus) {
    switch (Estatus) {
    case 0:
        return QStringLiteral("GRABADO");
    case 1:
        return QStringLiteral("REGISTRADO");
    case 2:
        return QStringLiteral("PRESENTADO");
    case 3:
        return QStringLiteral("CORRECIÓN DE DATOS GENERALES POR PRESENTAR");
    case 4:
        return QStringLiteral("VALIDADO(DUXEL)");
    case 5:
        return QStringLiteral("CANAL SOLICITADO");
    case 6:
        return QStringLiteral("MODIFICACION DE TITULO POR PRESENTAR");
    case 7:
        return QStringLiteral("AGREGADO DE TITULO POR PRESENTAR");
    case 8:
        return QStringLiteral("ELIMINACION DE TITULO POR PRESENTAR");
    case 9:
        return QStringLiteral("PENDIENTE DE RESOLUCION");
    case 15:
        return QStringLiteral("ANULADO");
    default:
        return QString();
    }
}

} // namespace qbx
