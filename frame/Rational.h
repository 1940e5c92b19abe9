#pragma once
// Best rational approximation of a real number, for metadata fields stored as fractions.

#include <cstdint>

namespace Zenfa {

// A fraction near value whose denominator does not exceed maxDenominator, found by continued
// fractions (a semiconvergent where it is closer). Values that are not finite or not below 2^63
// in magnitude give 0 / 1.
void approximateRational(std::int64_t maxDenominator, std::int64_t* numerator, std::int64_t* denominator,
                         double value);

} // namespace Zenfa
