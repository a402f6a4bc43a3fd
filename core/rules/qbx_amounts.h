#pragma once

// Sums of amounts, weights and quantities. They are stored with at most four decimals,
// so the rules add them as 64-bit counts of ten-thousandths: a total of many items is
// then the decimal sum (0.1 + 0.2 is 0.3), not a binary approximation that drifts.

#include "qbx_record.h"

namespace qbx {

class Suma4 {
public:
    Suma4() = default;
    explicit Suma4(double value) { add(value); }
    Suma4& add(double value);
    Suma4& subtract(double value);
    // Adds an optional amount; an absent one adds nothing.
    Suma4& add(const std::optional<TDouble>& value);
    double value() const;

private:
    qint64 m_units = 0;
    // Values too large (or not finite) for the integer count are added as doubles.
    double m_outside = 0;
};

// a + b, added as above.
double sumaMontos(double a, double b);

} // namespace qbx
