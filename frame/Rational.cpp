/*
 * Turns a double into an exact binary fraction, then runs Euclid's algorithm on it to build
 * continued fraction convergents until the fraction is exact or the denominator limit is reached.
 */
#include "frame/Rational.h"

#include <cmath>

namespace Zenfa {

void approximateRational(std::int64_t maxDenominator, std::int64_t* numerator, std::int64_t* denominator,
                         double value)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(value) || std::fabs(value) >= kLimit) {
        *numerator = 0;
        *denominator = 1;
        return;
    }
    if (maxDenominator < 2) {
        *numerator = static_cast<std::int64_t>(value);
        *denominator = 1;
        return;
    }

    // The exact binary fraction N / P of |value|, with P kept small enough for 64-bit terms.
    const double x = std::fabs(value);
    std::int64_t p = 1;
    double scaled = x;
    // Doubling only changes the exponent, so scaled stays exact: 0.375 ends at 3 / 8. The bound of
    // 4.0e18 before a doubling keeps the result below 2^63.
    while (scaled != std::floor(scaled) && p < (std::int64_t(1) << 61) && scaled < 4.0e18) {
        p *= 2;
        scaled = x * static_cast<double>(p);
    }
    std::int64_t n = static_cast<std::int64_t>(std::floor(scaled));

    // 128-bit terms, because a * k can exceed 64 bits before it is compared with the limit.
    __int128 h = 1, k = 0, prevH = 0, prevK = 1;
    for (int term = 0; term < 63 && p != 0; ++term) {
        const std::int64_t a = n / p;
        const std::int64_t r = n % p;
        if (term > 0 && a == 0)
            break;
        // On the first term k is 0 and the sum 1, below any limit of 2 or more, so the division by
        // k is not reached with zero. For pi and a limit of 100, 22/7 is followed by a = 15; t is
        // 14 and gives 311/99. With a limit of 50, t is 7, less than half of a, and 22/7 stays.
        if (a * k + prevK >= maxDenominator) {
            const __int128 t = (maxDenominator - prevK) / k;
            if (2 * t >= a || k >= maxDenominator) {
                h = t * h + prevH;
                k = t * k + prevK;
            }
            break;
        }
        const __int128 nextH = a * h + prevH, nextK = a * k + prevK;
        prevH = h;
        prevK = k;
        h = nextH;
        k = nextK;
        n = p;
        p = r;
    }
    *numerator = static_cast<std::int64_t>(value < 0 ? -h : h);
    *denominator = static_cast<std::int64_t>(k);
}

} // namespace Zenfa
