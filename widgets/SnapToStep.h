#pragma once
// The controls' whole values from outside (typed, stored, computed from a zero-width range) round
// through roundHalfUp (frame/RoundHalfUp.h) limited to the int range with NaN as 0: the toolkit's
// qRound (nearest, a half up) inside the range, the nearer limit outside it, so that no NaN or
// infinity is ever converted.

#include "frame/RoundHalfUp.h"

#include <QtGlobal>

#include <climits>

namespace Zenfa::GUI {

// v taken to the nearest multiple of step (a half up), counted from 0, the quotient in single
// precision and rounded in double; multiples beyond the int range give the nearer limit.
inline int snapToStep(int v, int step)
{
    const long long multiple =
        (long long)roundHalfUp(double(float(v) / float(step)), INT_MIN, INT_MAX, 0) * step;
    return int(qBound((long long)INT_MIN, multiple, (long long)INT_MAX));
}

} // namespace Zenfa::GUI
