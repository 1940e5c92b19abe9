#pragma once
// Rounding of real values that come from outside (typed, stored, computed from a zero-width
// range) to the integers of a control: the toolkit's qRound (nearest, a half up) inside the int
// range, the nearer limit outside it, and 0 for NaN, so that no NaN or infinity is ever converted.

#include "frame/RoundHalfUp.h"

#include <QtGlobal>

#include <climits>

namespace Zenfa::GUI {

// Inside the int range qRound is roundHalfUp (frame/RoundHalfUp.h), which gives the limits beyond
// it and 0 for NaN; the values just above INT_MIN that qRound's own arithmetic was kept from give
// INT_MIN as they always did.
inline int roundToInt(double x)
{
    if (x <= double(INT_MIN) + 1.5)
        return INT_MIN;
    return roundHalfUp<int>(x, INT_MIN, INT_MAX, 0);
}

inline int roundToInt(float x)
{
    return roundToInt(double(x));
}

// v taken to the nearest multiple of step (a half up), counted from 0, the quotient in single
// precision; multiples beyond the int range give the nearer limit.
inline int snapToStep(int v, int step)
{
    const long long multiple = (long long)roundToInt(float(v) / float(step)) * step;
    return int(qBound((long long)INT_MIN, multiple, (long long)INT_MAX));
}

} // namespace Zenfa::GUI
