/*
 * Converts curves between control points, integer tables and float values, keeping no state
 * between calls. Entry i of n stands for x = i / (n - 1) and row r of h for y = r / (h - 1), so
 * first and last entries lie on the edges of the unit square. Fitting rests on building:
 * FitCurvePoints calls BuildCurveTable on a growing list and adds a point where the result is
 * furthest from the given table. Both need points in X order for the spline.
 */
#include "widgets/CurveModel.h"

#include "frame/RoundHalfAway.h"
#include "pixels/CurveSpline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Zenfa::GUI {

namespace {

float limit01(float v)
{
    // NaN fails both tests and becomes 0.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Truncate(v) limited to 0..top, NaN giving 0.
int truncateIn(float v, int top)
{
    // The negated test sends NaN to 0 as well. Both limits come before the cast, since converting
    // a float outside the range of int is undefined.
    if (!(v >= 0.0f))
        return 0;
    if (v >= float(top))
        return top;
    return int(v);
}

bool byX(const CurvePoint& a, const CurvePoint& b)
{
    // Compares X alone, so a stable sort keeps points of equal X in their given order; that order
    // decides which one ends the left curve and which starts the right one.
    return a.X < b.X;
}

// The second derivatives of the natural spline through points sorted by X: each run of strictly
// increasing X is a spline of its own, so a repeated X joins two curves by a step.
std::vector<float> secondDerivatives(const std::vector<CurvePoint>& p)
{
    const std::size_t n = p.size();
    bool repeats = false;
    for (std::size_t i = 1; i < n; ++i)
        repeats = repeats || !(p[i].X > p[i - 1].X);
    if (!repeats)
        return DataStorage::naturalSplineSecondDerivatives(p);
    std::vector<float> m(n, 0.0f);
    std::size_t first = 0;
    // The pass with i == n closes the last run. X values 0, 0.3, 0.5, 0.5, 1 split into points 0
    // to 2 and points 3 to 4.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && p[i].X > p[i - 1].X)
            continue;
        const std::vector<CurvePoint> run(p.begin() + std::ptrdiff_t(first), p.begin() + std::ptrdiff_t(i));
        const std::vector<float> s = DataStorage::naturalSplineSecondDerivatives(run);
        std::copy(s.begin(), s.end(), m.begin() + std::ptrdiff_t(first));
        first = i;
    }
    return m;
}

CurvePoint tablePoint(const std::vector<int>& t, int i, float lastIndex, float top)
{
    return {lastIndex > 0.0f ? float(i) / lastIndex : 0.0f, limit01(float(t[std::size_t(i)]) / top)};
}

} // namespace

void BuildCurveTable(const std::vector<CurvePoint>& points, std::vector<int>& table, int width, int height)
{
    const int w = std::max(width, 0);
    const int h = std::max(height, 1);
    table.resize(std::size_t(w));
    if (w == 0)
        return;
    std::vector<CurvePoint> p = points.empty() ? std::vector<CurvePoint>{{0.0f, 0.0f}, {1.0f, 1.0f}} : points;
    for (CurvePoint& q : p)
        q = {limit01(q.X), limit01(q.Y)};
    if (!std::is_sorted(p.begin(), p.end(), byX))
        std::stable_sort(p.begin(), p.end(), byX);
    const std::size_t n = p.size();
    const float fW = float(w - 1);
    const float fH = float(h - 1);
    const int x0 = roundHalfAway(p[0].X * fW);
    const int y0 = roundHalfAway(p[0].Y * fH);
    const int xL = roundHalfAway(p[n - 1].X * fW);
    const int yL = roundHalfAway(p[n - 1].Y * fH);
    for (int i = 0; i < x0; ++i)
        table[std::size_t(i)] = y0;
    for (int i = xL; i < w; ++i)
        table[std::size_t(i)] = yL;
    // With one point, or all in one column, the two flat fills have already covered the table;
    // returning also keeps xL - x0 from being a zero divisor below.
    if (x0 >= xL)
        return;
    if (n == 2) {
        // Truncates instead of rounding: from (0, 0) to column 4, row 2 the entries are 0, 0, 1,
        // 1, and the flat fill supplies the 2.
        for (int i = x0; i < xL; ++i)
            table[std::size_t(i)] = int(float(i - x0) * float(yL - y0) / float(xL - x0) + float(y0));
        return;
    }
    const std::vector<float> m = secondDerivatives(p);
    // Segment by segment: an entry takes the first segment, from the previous entry's on, whose
    // right end is not left of it, the last segment taking the rest.
    int i = x0;
    for (std::size_t k = 0; k + 1 < n && i < xL; ++k) {
        const CurvePoint& a = p[k];
        const CurvePoint& b = p[k + 1];
        const bool last = k + 2 == n;
        if (!(b.X > a.X)) {
            // A repeated X: an entry exactly at it takes the upper side of the step.
            for (; i < xL && (last || !(float(i) / fW > b.X)); ++i)
                table[std::size_t(i)] = roundHalfAway(b.Y * fH, 0, h - 1);
            continue;
        }
        for (; i < xL; ++i) {
            const float t = float(i) / fW;
            // The entry is left for the next segment, as i is never reset. The last segment does
            // not break, so rounding in i / fW cannot leave entries unfilled.
            if (!last && t > b.X)
                break;
            const float v = DataStorage::naturalSplineSegmentValue(a, b, m[k], m[k + 1], t) * fH;
            // Limited to 0..h - 1, NaN 0.
            table[std::size_t(i)] = roundHalfAway(v, 0, h - 1);
        }
    }
}

bool FitCurvePoints(std::vector<CurvePoint>& points, const std::vector<int>& table, int height)
{
    const int n = int(table.size());
    if (n < 1 || height < 2)
        return false;
    std::vector<int> t(table);
    for (int& v : t)
        v = std::clamp(v, 0, height - 1);
    const float top = float(height - 1);
    const float last = float(n - 1);

    // s becomes the last column of the flat start and e the first column of the flat end: 0 0 0 1
    // 2 2 gives s = 2 and e = 4. A constant table leaves both at n - 1.
    int s = n - 1;
    for (int i = 0; i < n - 1; ++i)
        if (t[std::size_t(i)] != t[std::size_t(i) + 1]) {
            s = i;
            break;
        }
    int e = s;
    for (int i = n - 1; i > s; --i)
        if (t[std::size_t(i)] != t[std::size_t(i) - 1]) {
            e = i;
            break;
        }
    if (e == s) {
        const float y = float(t[0]) / top;
        points = {{0.0f, y}, {1.0f, y}};
        return true;
    }
    const std::vector<CurvePoint> ends{tablePoint(t, s, last, top), tablePoint(t, e, last, top)};
    if (e == s + 1) {
        points = ends;
        return true;
    }
    // The line is truncated as BuildCurveTable does for two points, so a table drawn from such a
    // line is recognised and needs only its ends.
    const float slope = float(t[std::size_t(e)] - t[std::size_t(s)]) / float(e - s);
    int deviation = 0;
    for (int i = s + 1; i < e; ++i)
        deviation = std::max(
            deviation, std::abs(int(float(i - s) * slope + float(t[std::size_t(s)])) - t[std::size_t(i)]));
    if (deviation < 3) {
        points = ends;
        return true;
    }

    // A flat end shorter than a 25th of the table is absorbed into the curve.
    const int q = n / 25;
    // With n = 256, q is 10: a flat start ending in column 10 is moved to column 0, one ending in
    // column 11 stays.
    const int s1 = s > q ? s : 0;
    const int e1 = (n - 1 - e) > q ? e : n - 1;
    std::vector<CurvePoint> work{tablePoint(t, s1, last, top), tablePoint(t, e1, last, top)};
    const int accept = height / 25;
    const int good = accept / 3;
    std::vector<CurvePoint> saved;
    int savedCount = 0;
    int savedError = 0;
    std::vector<int> built;
    // Starts with two points and gains one per pass, so the eight passes test lists of 2 to 9
    // points; a point added in the last pass is never used.
    for (int iteration = 0; iteration < 8; ++iteration) {
        BuildCurveTable(work, built, n, height);
        int err = 0;
        int worst = -1;
        for (int i = s1 + 1; i < e1; ++i) {
            const int d = std::abs(t[std::size_t(i)] - built[std::size_t(i)]);
            if (d > err) {
                err = d;
                worst = i;
            }
        }
        // The first acceptable list is kept, and ends the search if its error is within good. A
        // longer one replaces it only if the gain pays for its extra points: after 3 points with
        // error 9, 4 points need 2 * err < 9, so at most 4, and 5 points at most 2.
        if (err <= accept) {
            if (saved.empty()) {
                saved = work;
                savedCount = int(work.size());
                savedError = err;
                if (err <= good)
                    break;
            } else if ((int(work.size()) - savedCount + 1) * err < savedError) {
                saved = work;
                break;
            }
        }
        if (worst < 0)
            break;
        work.push_back(tablePoint(t, worst, last, top));
        std::stable_sort(work.begin(), work.end(), byX);
    }
    if (saved.empty())
        return false;
    points = saved;
    return true;
}

void NormalizeCurvePoints(CurvesWidget::Curve& curve)
{
    std::vector<CurvePoint>& p = curve.points;
    // NaN has to go before sorting, because it breaks the ordering that stable_sort requires.
    for (CurvePoint& q : p) {
        if (std::isnan(q.X))
            q.X = 0.0f;
        if (std::isnan(q.Y))
            q.Y = 0.0f;
    }
    if (p.empty()) {
        p = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    } else if (p.size() == 1) {
        // Copied because the insertion below moves the elements. A single (0.3, 0.7) becomes (0,
        // 0), (0.3, 0.7), (1, 1); a point at X = 0 gains only (1, 1).
        const CurvePoint only = p[0];
        if (!(std::fabs(only.X) <= 1e-6f))
            p.insert(p.begin(), CurvePoint{0.0f, 0.0f});
        if (!(std::fabs(only.X - 1.0f) <= 1e-6f))
            p.push_back({1.0f, 1.0f});
    } else {
        std::stable_sort(p.begin(), p.end(), byX);
    }
    curve.tableFollowsPoints = true;
}

namespace {

// The value of t at a fractional index of entries given by at(k), interpolated linearly.
template <typename At> float interpolated(float t, int count, At at)
{
    // The clamp keeps k valid if rounding carries t past the last entry, and the test on k + 1
    // keeps the neighbour inside too.
    int k = std::clamp(int(t), 0, count - 1);
    float v = at(k);
    const float fraction = t - float(k);
    if (fraction > 0.0f && k + 1 < count)
        v += fraction * (at(k + 1) - at(k));
    return v;
}

} // namespace

std::vector<int> ResampleCurveTable(const std::vector<int>& table, int oldHeight, int width, int height)
{
    std::vector<int> out(std::size_t(std::max(width, 0)), 0);
    const int m = int(table.size());
    if (m == 0 || oldHeight < 2)
        return out;
    const int top = std::max(height, 1) - 1;
    for (int i = 0; i < int(out.size()); ++i) {
        // Maps the first and last columns onto the first and last entries: from 3 entries to width
        // 5, column 1 reads at 0.5, halfway between entries 0 and 1.
        const float t = width > 1 ? float(i) / float(width - 1) * float(m - 1) : 0.0f;
        const float v = interpolated(t, m, [&](int k) { return float(table[std::size_t(k)]); });
        out[std::size_t(i)] = truncateIn(float(top) * v / float(oldHeight - 1), top);
    }
    return out;
}

void SmoothCurveTable(std::vector<int>& table)
{
    const int n = int(table.size());
    // sums[i] is the total of the first i entries, so any window is one subtraction, and the table
    // can be overwritten in place without smoothed values entering later means.
    std::vector<std::int64_t> sums(std::size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        sums[std::size_t(i) + 1] = sums[std::size_t(i)] + table[std::size_t(i)];
    for (int i = 0; i < n; ++i) {
        // The window shrinks at the ends, and the divisor with it: in a table of 7 or more, entry
        // 0 is the mean of 4 entries, entry 3 of 7.
        const int from = std::max(0, i - 3);
        const int to = std::min(n - 1, i + 3);
        const float sum = float(sums[std::size_t(to) + 1] - sums[std::size_t(from)]);
        table[std::size_t(i)] = roundHalfAway(sum / float(to - from + 1));
    }
}

std::vector<float> CurveTableToValues(const std::vector<int>& table, int height)
{
    std::vector<float> out(table.size(), 0.0f);
    if (height < 2)
        return out;
    // Rows are not limited here, so one outside 0..height - 1 gives a value outside 0..1.
    for (std::size_t i = 0; i < table.size(); ++i)
        out[i] = float(table[i]) / float(height - 1);
    return out;
}

void CurveTableFromValues(std::vector<int>& table, const std::vector<float>& values, int height)
{
    const int n = int(table.size());
    const int m = int(values.size());
    // Without values the table keeps its contents instead of being zeroed.
    if (m == 0)
        return;
    const int top = std::max(height, 1) - 1;
    for (int i = 0; i < n; ++i) {
        const float t = n > 1 ? float(i) / float(n - 1) * float(m - 1) : 0.0f;
        // Limiting each value before interpolating keeps a NaN from spreading to the columns
        // between it and its neighbours.
        const float v = interpolated(t, m, [&](int k) { return limit01(values[std::size_t(k)]); });
        table[std::size_t(i)] = truncateIn(float(top) * v, top);
    }
}

} // namespace Zenfa::GUI
