/*
 * Renders a soft round brush into a 16-bit stamp and paints it along strokes into a mask.
 * buildBrushTip has to run first, as the dab functions take the stamp and its used size from the
 * tip. brushBeginDab places a single dab and brushSegment a spaced row of them; both read part of
 * the mask into the scratch buffer, let brushDab blend there, and write it back only if a dab
 * landed. The distance since the last dab is carried in the tip, so a stroke's segments must come
 * in order.
 */
#include "product/tools/BrushTip.h"

#include "pixels/DataChannel_ops.h"
#include "product/tools/PixelCoordinates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zenfa {

namespace {

// Edges are taken in 64 bits because a dab far away can pass the 32-bit range; once clipped to the
// target they fit again. No overlap gives an empty rectangle.
IRect clipped64(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, const IRect& to)
{
    l = std::max<std::int64_t>(l, to.left);
    t = std::max<std::int64_t>(t, to.top);
    r = std::min<std::int64_t>(r, to.right);
    b = std::min<std::int64_t>(b, to.bottom);
    if (r <= l || b <= t)
        return IRect();
    return IRect(std::int32_t(l), std::int32_t(t), std::int32_t(r), std::int32_t(b));
}

} // namespace

void buildBrushTip(BrushTip& tip, float r, float R)
{
    tip.innerRadius = r;
    tip.outerRadius = R;
    tip.kind = 2;
    float w = R - r;
    // Widens a very narrow falloff so that the edge stays smooth. At aspect 1, radii 9.5 and 10
    // give a width of 2 and a full core up to 8; radii 4.5 and 5 give a width of 1 and a core up
    // to 4.
    if (w < 2.0f && tip.aspect * R >= 10.0f)
        w = 2.0f;
    if (w < 1.0f)
        w = std::min(R, 1.0f);
    const float c = R - w;
    // Half a pixel's diagonal is about 0.707, so a pixel whose centre is farther than this margin
    // from the outer circle is not cut by it. Only pixels within the margin get the 9 by 9
    // sampling below.
    const float m = (R >= 1.0f && (R - r) * tip.aspect <= 10.0f) ? 0.71f : 0.0f;
    const int n = int(std::lround(2.0f * R)) + 4;
    tip.stampWidth = tip.stampHeight = n;
    tip.stamp.assign(std::size_t(n) * std::size_t(n), 0);
    const float centre = float(n) / 2.0f;
    const auto profile = [&](float d) {
        if (d <= c)
            return 1.0f;
        // Falls smoothly from 1 at the core to 0 at the outer radius, with 0.5 halfway. Beyond the
        // radius the curve would rise again, so callers must not ask for a larger distance.
        const float t = (d - c) / w;
        return 2.0f * t * t * t - 3.0f * t * t + 1.0f;
    };
    // A large stamp is point-symmetric: its lower half is the upper half turned round.
    const int rows = R > 32.0f ? (n + 1) / 2 : n;
    for (int j = 0; j < rows; ++j) {
        std::uint16_t* row = tip.stamp.data() + std::size_t(j) * std::size_t(n);
        for (int i = 0; i < n; ++i) {
            const float dx = float(i) + 0.5f - centre, dy = float(j) + 0.5f - centre;
            const float d = std::sqrt(dx * dx + dy * dy);
            float value;
            if (d > R + m) {
                value = 0.0f;
            } else if (d <= R - m) {
                value = profile(d);
            } else {
                float sum = 0.0f;
                for (int l = 0; l < 9; ++l) {
                    const float sy = float(j) + (float(l) + 0.5f) / 9.0f - centre;
                    for (int k = 0; k < 9; ++k) {
                        const float sx = float(i) + (float(k) + 0.5f) / 9.0f - centre;
                        const float sd = std::sqrt(sx * sx + sy * sy);
                        if (sd < R)
                            sum += profile(sd);
                    }
                }
                value = sum / 81.0f;
            }
            row[i] = std::uint16_t(std::clamp(std::floor(value * 65535.0f + 0.5f), 0.0f, 65535.0f));
        }
    }
    if (rows < n) {
        for (int k = 0; k < n / 2; ++k) {
            const std::uint16_t* from = tip.stamp.data() + std::size_t(k) * std::size_t(n);
            std::uint16_t* to = tip.stamp.data() + std::size_t(n - 1 - k) * std::size_t(n);
            std::reverse_copy(from, from + n, to);
        }
    }
    // Starting from the middle makes an all-zero stamp come out as 1 by 1 instead of an inverted
    // box.
    int x0 = n / 2, x1 = n / 2, y0 = n / 2, y1 = n / 2;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            if (tip.stamp[std::size_t(j) * std::size_t(n) + std::size_t(i)]) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
        }
    }
    tip.usedWidth = x1 - x0 + 1;
    tip.usedHeight = y1 - y0 + 1;
    if (tip.counter > 0)
        ++tip.generation;
}

// Blends into the scratch buffer only, which must already hold the mask's pixels for scratchRect;
// the caller writes it back. False means that no pixel was touched.
bool brushDab(StrokeMask& s, float px, float py, int dabWidth, int dabHeight)
{
    BrushTip& tip = s.tip;
    const IRect& q = s.scratchRect;
    const std::int64_t left = truncate64(double(px) - double(dabWidth) / 2.0);
    const std::int64_t top = truncate64(double(py) - double(dabHeight) / 2.0);
    const IRect r = clipped64(left, top, left + dabWidth, top + dabHeight, q);
    if (r.isEmpty() || tip.stamp.empty())
        return false;

    const int n = tip.stampWidth;
    // Splits a position into a cell and a rest between -0.5 and 0.5. An even stamp is centred on a
    // pixel edge, an odd one on a pixel's middle: 7.75 gives cell 8 and -0.25 for even, cell 7 and
    // 0.25 for odd.
    const auto place = [&](float p, int& cell, float& f) {
        std::int64_t c = truncate64(p);
        if (p < 0.0f)
            c -= 1;
        f = float(double(p) - double(c));
        if (n % 2 == 0 && f >= 0.5f) {
            c += 1;
            f = float(double(p) - double(c));
        }
        if (n % 2 == 1)
            f -= 0.5f;
        cell = int(std::clamp<std::int64_t>(c, std::numeric_limits<int>::min() / 2,
                                            std::numeric_limits<int>::max() / 2));
    };
    float fx = 0.0f, fy = 0.0f;
    place(px, tip.cellX, fx);
    place(py, tip.cellY, fy);
    tip.dabX = px;
    tip.dabY = py;
    if (tip.kind == 1) {
        tip.weights[0] = 10000;
        tip.weights[1] = tip.weights[2] = tip.weights[3] = 0;
        tip.stepX = tip.stepY = 1;
    } else {
        // A dab shifted right takes part of its value from the stamp pixel to the left, hence the
        // reversed sign. With rests 0.25 and 0 the weights are 7500, 2500, 0 and 0.
        tip.stepX = fx >= 0.0f ? -1 : 1;
        tip.stepY = fy >= 0.0f ? -1 : 1;
        const int ax = int(std::lround(std::fabs(fx) * 10000.0f));
        const int ay = int(std::lround(std::fabs(fy) * 10000.0f));
        tip.weights[0] = (10000 - ay) * (10000 - ax) / 10000;
        tip.weights[1] = (10000 - ay) * ax / 10000;
        tip.weights[2] = ay * (10000 - ax) / 10000;
        tip.weights[3] = ay * ax / 10000;
        if (tip.kind == 3 && tip.callback)
            tip.callback(tip.callbackContext);
    }

    const std::int64_t stride = q.width();
    const std::uint32_t w00 = std::uint32_t(tip.weights[0]), w01 = std::uint32_t(tip.weights[1]);
    const std::uint32_t w10 = std::uint32_t(tip.weights[2]), w11 = std::uint32_t(tip.weights[3]);
    // Starts inverted, so the first touched pixel sets the box; if none is touched, the test after
    // the loop finds it still inverted.
    std::int32_t vx0 = r.right, vy0 = r.bottom, vx1 = r.left, vy1 = r.top;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        // Shifted by the rectangle's left edge, so that the row can be indexed with the plane's x.
        std::uint16_t* row = s.scratch.data() + std::size_t(std::int64_t(y - q.top) * stride - q.left);
        const int j = n / 2 + int(std::int64_t(y) - tip.cellY);
        for (std::int32_t x = r.left; x < r.right; ++x) {
            const std::uint32_t m = row[x];
            if (m >= 65535u)
                continue;
            const int i = n / 2 + int(std::int64_t(x) - tip.cellX);
            const std::uint32_t stamp =
                (tip.at(i, j) * w00 + tip.at(i + tip.stepX, j) * w01 + tip.at(i, j + tip.stepY) * w10 +
                 tip.at(i + tip.stepX, j + tip.stepY) * w11 + 5000u) /
                10000u;
            // Builds up coverage without passing full: 32768 over 32768 gives 49152. Pixels
            // already at 65535 were skipped above.
            row[x] = std::uint16_t(stamp + m - std::uint64_t(stamp) * m / 65535u);
            vx0 = std::min(vx0, x);
            vx1 = std::max(vx1, x + 1);
            vy0 = std::min(vy0, y);
            vy1 = std::max(vy1, y + 1);
        }
    }
    if (vx1 <= vx0)
        return false;
    const IRect changed = tileAligned(IRect(vx0, vy0, vx1, vy1)).intersected(s.plane);
    s.batch.unite(changed);
    s.pending.unite(changed);
    return true;
}

namespace {

void readScratch(StrokeMask& s, const IRect& r)
{
    s.scratchRect = r;
    s.scratch.resize(std::size_t(r.width()) * std::size_t(r.height()));
    DataStorage::getData(s.mask, r, s.scratch.data(), unsigned(r.width()) * 2u, 1);
}

void writeScratch(StrokeMask& s)
{
    DataStorage::setData(s.mask, s.scratchRect, s.scratch.data(), unsigned(s.scratchRect.width()) * 2u, 1);
}

} // namespace

bool brushBeginDab(StrokeMask& s, float px, float py)
{
    // The two extra pixels leave room for the stamp's shift by a fraction of a pixel.
    const int dw = s.tip.usedWidth + 2, dh = s.tip.usedHeight + 2;
    const std::int64_t left = truncate64(double(px) - double(dw) / 2.0);
    const std::int64_t top = truncate64(double(py) - double(dh) / 2.0);
    const IRect r = clipped64(left, top, left + dw, top + dh, s.plane.intersected(s.mask.rect()));
    if (r.isEmpty())
        return false;
    readScratch(s, r);
    if (!brushDab(s, px, py, dw, dh))
        return false;
    writeScratch(s);
    return true;
}

bool brushSegment(StrokeMask& s, float x0, float y0, float x1, float y1)
{
    if (x0 == x1 && y0 == y1)
        return false;
    if (x0 == x1)
        x1 += 0.00001f;
    else if (y0 == y1)
        y1 += 0.00001f;
    const int u = s.tip.usedWidth, v = s.tip.usedHeight;
    const double hw = double(u + 2) / 2.0, hh = double(v + 2) / 2.0;
    const std::int64_t bx0 = truncate64(double(std::min(x0, x1)) - hw);
    const std::int64_t by0 = truncate64(double(std::min(y0, y1)) - hh);
    const std::int64_t bx1 = truncate64(double(std::max(x0, x1)) + hw) + 2;
    const std::int64_t by1 = truncate64(double(std::max(y0, y1)) + hh) + 2;
    const std::int64_t W = bx1 - bx0, H = by1 - by0;
    // A long diagonal segment's box is mostly empty: halves keep the scratch near the stroke.
    const double area = double(W) * double(H);
    // With a used size of 10, a segment from (0, 0) to (200, 200) has a 214 by 214 box and is
    // halved; each half's box is 114 by 114, below the limit. A long horizontal segment stays
    // whole, as its box is hardly higher than the tip.
    if (area >= 16385.0 && area / 2.0 < double(W - u - 2) * double(H - v - 2)) {
        const float mx = x0 + (x1 - x0) / 2.0f, my = y0 + (y1 - y0) / 2.0f;
        const bool first = brushSegment(s, x0, y0, mx, my);
        // Stored before the two are combined, so that the second half is painted even when the
        // first returned true.
        const bool second = brushSegment(s, mx, my, x1, y1);
        return first || second;
    }
    const IRect box = clipped64(bx0, by0, bx1, by1, s.plane.intersected(s.mask.rect()));
    if (box.isEmpty())
        return false;
    readScratch(s, box);

    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float spacing = float(s.penSize) * (0.2f - 0.001f * float(s.brushHard));
    const float angle = std::atan2(dy, dx);
    // At least half a pixel along the longer axis: 0.5 for a horizontal stroke, about 0.71 for a
    // diagonal one. It also keeps the step above zero, so the loop below ends.
    const float minimal = 0.5f / std::max(std::fabs(std::cos(angle)), std::fabs(std::sin(angle)));
    const float step = std::max(minimal, spacing);
    // With step 5, carry 2 and length 11 the total is 13: dabs fall 3 and 8 along the segment, and
    // 3 is carried on.
    float total = length + s.tip.carry;
    if (total < step) {
        s.tip.carry = total;
        return false;
    }
    bool any = false;
    for (int k = 1; total >= step; ++k) {
        // On a stop the scratch is dropped, so none of this call's dabs reach the mask.
        if (s.enabled && !s.enabled(s.enabledContext)) {
            s.tip.carry = 0.0f;
            return false;
        }
        total -= step;
        const float along = (float(k) * step - s.tip.carry) / length;
        // brushDab stands before the flag so that short-circuiting cannot skip a dab.
        any = brushDab(s, x0 + along * dx, y0 + along * dy, u + 2, v + 2) || any;
    }
    s.tip.carry = total;
    if (any)
        writeScratch(s);
    return any;
}

} // namespace Zenfa
