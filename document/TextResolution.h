#pragma once
// The resolution of the text layers' paint devices, which resolve point sizes to pixels.

#include "frame/RoundHalfAwayExact.h"

#include <limits>

namespace Zenfa::Document {

// Dots per metre for dots per inch, to the nearest within the int range on both sides of zero; a
// resolution that is not finite gives 0, as it always has (not the limit on its side).
inline int dotsPerMetre(double dpi)
{
    constexpr int lim = std::numeric_limits<int>::max();
    return roundHalfAwayExactFinite(dpi * 100.0 / 2.54, -lim, lim, 0);
}

} // namespace Zenfa::Document
