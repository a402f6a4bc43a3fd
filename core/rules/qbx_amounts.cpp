/*
 * Keeps a running sum in two parts, an integer count of ten-thousandths and a double for values
 * beyond its range, which value() joins.
 */
#include "qbx_amounts.h"

#include "qbx_record.h"

#include <cmath>

namespace qbx {

namespace {

constexpr double kScale = 10000.0;
// Well inside the 64-bit range even after many additions.
constexpr double kLimit = 1e14;

bool countable(double value) {
    return std::isfinite(value) && std::fabs(value) < kLimit;
}

} // namespace

Suma4& Suma4::add(double value) {
    // 0.1 and 0.2 become 1000 and 2000 units, and 3000 units read back as 0.3.
    if (countable(value))
        m_units += std::llround(value * kScale);
    else
        m_outside += value;
    return *this;
}

Suma4& Suma4::subtract(double value) {
    return add(-value);
}

Suma4& Suma4::add(const std::optional<TDouble>& value) {
    if (value)
        add(value->Valor);
    return *this;
}

double Suma4::value() const {
    return static_cast<double>(m_units) / kScale + m_outside;
}

double sumaMontos(double a, double b) {
    return Suma4(a).add(b).value();
}

} // namespace qbx
