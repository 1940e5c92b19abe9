/*
 * Sets up one equation per inner point from its two neighbours, then solves them all in time
 * linear in the point count.
 */
#include "pixels/CurveSpline.h"

#include <cstddef>

namespace Zenfa::DataStorage {

std::vector<float> naturalSplineSecondDerivatives(const std::vector<CurvePoint>& points)
{
    const std::size_t k = points.size();
    std::vector<float> s(k, 0.0f);
    if (k < 3)
        return s;
    // Rows j = 1 .. k-2: lower[j] S[j-1] + diag[j] S[j] + upper[j] S[j+1] = rhs[j].
    std::vector<float> lower(k), diag(k), upper(k), rhs(k);
    for (std::size_t j = 1; j + 1 < k; ++j) {
        const CurvePoint& p = points[j - 1];
        const CurvePoint& c = points[j];
        const CurvePoint& n = points[j + 1];
        lower[j] = (c.X - p.X) / 6.0f;
        diag[j] = (n.X - p.X) / 3.0f;
        upper[j] = (n.X - c.X) / 6.0f;
        // Change of slope at the point: (0,0), (1,1), (2,0) give -1 - 1 = -2, and with diag 2/3
        // S[1] is -3.
        rhs[j] = (n.Y - c.Y) / (n.X - c.X) - (c.Y - p.Y) / (c.X - p.X);
    }
    // Starts at row 2, since S[0] = 0 makes lower[1] irrelevant.
    for (std::size_t j = 2; j + 1 < k; ++j) {
        const float w = lower[j] / diag[j - 1];
        diag[j] -= w * upper[j - 1];
        rhs[j] -= w * rhs[j - 1];
    }
    s[k - 2] = rhs[k - 2] / diag[k - 2];
    // The test precedes the decrement, so j runs from k-3 down to 1, and not at all for three
    // points.
    for (std::size_t j = k - 2; j-- > 1;)
        s[j] = (rhs[j] - upper[j] * s[j + 1]) / diag[j];
    return s;
}

} // namespace Zenfa::DataStorage
