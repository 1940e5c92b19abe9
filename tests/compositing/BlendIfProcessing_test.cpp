/*
 * Checks the kernels that scale an alpha by where a pixel's value lies in a four-point range, for
 * 8-bit, 16-bit and float elements and for gray, RGB and CMYK input. The scalar function
 * expected() states the rule; hand-computed tables pin both it and the gray kernel, and the sweeps
 * then use it as their reference. RGB and CMYK pixels are first reduced to one composite value,
 * which has its own table of results. Other tests cover in-place output, the shortcut codes for
 * uniform tiles and a run through the tile driver. Where a kernel processes pixels, setRange comes
 * before processTile.
 */
#include "compositing/BlendIfProcessing.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "support/OperatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document::Detail;

namespace {

// Members stand in the order setRange takes them. Values below minBeg or above maxEnd give alpha
// 0, and a pair with equal ends has no ramp, just a hard edge. The four need not be sorted; the
// tests pass inverted and overlapping pairs on purpose.
template <class E> struct Range {
    E minBeg, minEnd, maxBeg, maxEnd;
};

// The per-pixel rule, written out step by step.
template <class E> E expected(const Range<E>& r, E x, E a)
{
    // Every comparison with NaN is false, so a NaN value passes the cut and both ramps and returns
    // the alpha unchanged.
    if constexpr (std::is_same_v<E, float>) {
        if (x < r.minBeg || x > r.maxEnd)
            return 0.0f;
        // The lower ramp is tested first and so wins where the ramps overlap. With an inverted
        // pair no x can satisfy both bounds, so the ramp is never entered and the division never
        // sees a negative width.
        if (r.minBeg != r.minEnd && x >= r.minBeg && x <= r.minEnd) {
            const float t = (x - r.minBeg) / (r.minEnd - r.minBeg);
            // Adding the zero terms turns an alpha of -0.0 into +0.0 on a ramp, whereas the plain
            // return of a further down keeps its sign. The loop sweep compares signs, so the
            // kernels must follow both.
            return (1.0f - t) * 0.0f + t * a + 0.0f;
        }
        if (r.maxBeg != r.maxEnd && x >= r.maxBeg && x <= r.maxEnd) {
            const float t = (x - r.maxBeg) / (r.maxEnd - r.maxBeg);
            return a * (1.0f - t) + t * 0.0f + 0.0f;
        }
        return a;
    } else {
        // The cut also guards the unsigned arithmetic: past it x is at least minBeg, so x -
        // r.minBeg cannot be negative before it is widened to 64 bits.
        const uint64_t max = std::numeric_limits<E>::max();
        if (x < r.minBeg || x > r.maxEnd)
            return 0;
        // The factor f runs from 0 to max and its quotient is truncated. With the range 50, 100,
        // 200, 250, x = 75 gives 25 * 255 / 50 = 127, while x = 225 gives 255 - 127 = 128, because
        // the upper ramp subtracts the truncated quotient.
        uint64_t f;
        if (r.minBeg != r.minEnd && x <= r.minEnd)
            f = (uint64_t(x - r.minBeg) * max) / uint64_t(r.minEnd - r.minBeg);
        else if (r.maxBeg != r.maxEnd && x >= r.maxBeg)
            f = max - (uint64_t(x - r.maxBeg) * max) / uint64_t(r.maxEnd - r.maxBeg);
        else
            return a;
        // Unlike the quotient above, the product is rounded to nearest: f = 127 and a = 100 give
        // (12700 + 127) / 255 = 50, where truncation would give 49. With a at full scale the
        // result is f itself.
        return E((f * a + max / 2) / max);
    }
}

template <int T> struct Gray {
    using E = ElementType<T>;
    // One pixel through the kernel's tile entry, rows 64 apart.
    static E run(const Range<E>& r, E x, E a)
    {
        DP_BlendIf<T> op;
        op.setRange(r.minBeg, r.minEnd, r.maxBeg, r.maxEnd);
        // The braces set just the first element and zero the rest, which is enough for a 1 by 1
        // piece.
        E dst[64] = {}, alpha[64] = {a}, v[64] = {x};
        op.processTile(dst, alpha, v, ISize(1, 1), 0);
        return dst[0];
    }
};

// The lower ramp over the whole scale: the output alpha is the composite value itself.
template <int T> constexpr Range<ElementType<T>> identityRamp()
{
    // Because minEnd is full scale, f = x * m / m = x, and the equal upper pair adds no second
    // ramp. This holds only if the alpha is also full scale, as the two functions below make it.
    constexpr ElementType<T> m = maxElement<T>();
    return {0, m, m, m};
}

template <int T> ElementType<T> rgbValue(ElementType<T> r, ElementType<T> g, ElementType<T> b)
{
    DP_BlendIf_RGB<T> op;
    const auto rr = identityRamp<T>();
    op.setRange(rr.minBeg, rr.minEnd, rr.maxBeg, rr.maxEnd);
    ElementType<T> dst[1] = {}, a[1] = {maxElement<T>()}, pr[1] = {r}, pg[1] = {g}, pb[1] = {b};
    op.processTile(dst, a, pr, pg, pb, ISize(1, 1), 0);
    return dst[0];
}

template <int T>
ElementType<T> cmykValue(ElementType<T> c, ElementType<T> m, ElementType<T> y, ElementType<T> k)
{
    DP_BlendIf_CMYK<T> op;
    const auto rr = identityRamp<T>();
    op.setRange(rr.minBeg, rr.minEnd, rr.maxBeg, rr.maxEnd);
    ElementType<T> dst[1] = {}, a[1] = {maxElement<T>()}, pc[1] = {c}, pm[1] = {m}, py[1] = {y}, pk[1] = {k};
    op.processTile(dst, a, pc, pm, py, pk, ISize(1, 1), 0);
    return dst[0];
}

// out is worked out by hand and not taken from expected(), so the table can catch a mistake in the
// rule as well as in the kernel.
template <class E> struct Case {
    const char* name;
    Range<E> range;
    E x, a, out;
};

// Each case through the gray kernel and through the rule; floats compare with their sign, so
// that no case comes out as -0.
template <int T, size_t N> void checkGrayCases(const Case<ElementType<T>> (&cases)[N])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementType<T> out = Gray<T>::run(c.range, c.x, c.a);
        const ElementType<T> rule = expected(c.range, c.x, c.a);
        if constexpr (T == TypeFloat) {
            EXPECT_EQ(out, c.out);
            // EXPECT_EQ treats 0.0f and -0.0f as equal, so the sign needs its own check.
            EXPECT_EQ(std::signbit(out), std::signbit(c.out));
            EXPECT_EQ(rule, c.out);
        } else {
            EXPECT_EQ(int(out), int(c.out));
            EXPECT_EQ(int(rule), int(c.out));
        }
    }
}

} // namespace

// One pixel through the gray kernel and through the written-out rule, for each row of the tables.
TEST(BlendIfKernel, GrayCases)
{
    const Range<uint8_t> ramps8{50, 100, 200, 250};
    // In the overlap case both ramps contain 150, and the lower one gives 150 * 255 / 200 = 191.
    // Where MaxEnd lies below MinBeg, each value fails at least one side of the cut, so nothing
    // passes.
    const Case<uint8_t> cases8[] = {
        {"below MinBeg", ramps8, 49, 255, 0},
        {"at MinBeg f = 0", ramps8, 50, 255, 0},
        {"lower ramp f = 127", ramps8, 75, 255, 127},
        {"between the ramps", ramps8, 150, 255, 255},
        {"upper ramp f = 128", ramps8, 225, 255, 128},
        {"at MaxEnd f = 0", ramps8, 250, 255, 0},
        {"above MaxEnd", ramps8, 251, 255, 0},
        {"lower ramp rounds f x a", ramps8, 75, 100, 50},
        {"neutral keeps low", {0, 0, 255, 255}, 0, 77, 77},
        {"neutral keeps high", {0, 0, 255, 255}, 255, 77, 77},
        {"hard lower edge passes", {100, 100, 150, 150}, 100, 200, 200},
        {"hard upper edge passes", {100, 100, 150, 150}, 150, 200, 200},
        {"below hard edge", {100, 100, 150, 150}, 99, 200, 0},
        {"above hard edge", {100, 100, 150, 150}, 151, 200, 0},
        {"overlap takes the lower ramp", {0, 200, 100, 255}, 150, 255, 191},
        {"inverted lower pair below", {100, 50, 200, 255}, 99, 255, 0},
        {"inverted lower pair at MinBeg", {100, 50, 200, 255}, 100, 255, 255},
        {"inverted upper pair", {0, 0, 200, 150}, 170, 255, 0},
        {"MaxEnd below MinBeg", {200, 200, 100, 100}, 150, 255, 0},
    };
    checkGrayCases<TypeU8>(cases8);

    // These are the 8-bit ramp points times 257, so the cases mirror those above at 16 bits: x =
    // 19275 is 75 * 257, and 6425 * 65535 / 12850 truncates to 32767. The rounded product is then
    // 32767 * 1000 / 65535 = 499.99, which becomes 500.
    const Range<uint16_t> ramps16{12850, 25700, 51400, 64250};
    const Case<uint16_t> cases16[] = {
        {"lower ramp f = 32767", ramps16, 19275, 65535, 32767},
        {"below MinBeg", ramps16, 12849, 65535, 0},
        {"at MinBeg", ramps16, 12850, 65535, 0},
        {"between", ramps16, 38550, 1234, 1234},
        {"upper ramp", ramps16, 57825, 65535, 32768},
        {"at MaxEnd", ramps16, 64250, 65535, 0},
        {"above MaxEnd", ramps16, 64251, 65535, 0},
        {"rounded product", ramps16, 19275, 1000, 500},
        {"hard edges", {25700, 25700, 38550, 38550}, 25700, 9, 9},
        {"overlap", {0, 51400, 25700, 65535}, 38550, 65535, 49151},
        {"inverted lower pair", {25700, 12850, 51400, 65535}, 25700, 70, 70},
        {"neutral", {0, 0, 65535, 65535}, 65535, 3, 3},
    };
    checkGrayCases<TypeU16>(cases16);

    // The ramp ends and the values on the ramps are exact binary fractions, so the expected
    // results can be compared exactly: 0.4375 gives t = 0.1875 / 0.25 = 0.75, and 0.75 * 0.5 =
    // 0.375.
    const Range<float> rampsFloat{0.25f, 0.5f, 0.75f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case<float> casesFloat[] = {
        {"lower ramp half", rampsFloat, 0.375f, 1.0f, 0.5f},
        {"lower ramp three quarters", rampsFloat, 0.4375f, 0.5f, 0.375f},
        {"upper ramp half", rampsFloat, 0.875f, 0.5f, 0.25f},
        {"at MaxEnd", rampsFloat, 1.0f, 1.0f, 0.0f},
        {"between", rampsFloat, 0.6f, 0.7f, 0.7f},
        {"below MinBeg", rampsFloat, 0.2f, 1.0f, 0.0f},
        {"not a number keeps the alpha", rampsFloat, nan, 0.3f, 0.3f},
        {"widest range hides above 1", {0.0f, 0.0f, 1.0f, 1.0f}, 1.5f, 1.0f, 0.0f},
        {"widest range hides below 0", {0.0f, 0.0f, 1.0f, 1.0f}, -0.1f, 1.0f, 0.0f},
        {"widest range keeps 1", {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 0.25f, 0.25f},
        {"hard edges", {0.25f, 0.25f, 0.5f, 0.5f}, 0.5f, 0.75f, 0.75f},
        {"inverted lower pair", {0.5f, 0.25f, 0.75f, 1.0f}, 0.5f, 0.75f, 0.75f},
    };
    checkGrayCases<TypeFloat>(casesFloat);
}

TEST(BlendIfKernel, CompositeValues)
{
    EXPECT_EQ(int(rgbValue<-1>(10, 10, 11)), 10);
    EXPECT_EQ(int(rgbValue<-1>(255, 255, 255)), 255);
    // The mean of the three is truncated, not rounded: 196604 / 3 = 65534.67 gives 65534.
    EXPECT_EQ(int(rgbValue<-2>(65535, 65535, 65534)), 65534);
    EXPECT_EQ(int(rgbValue<-2>(2570, 2570, 2827)), 2655);
    EXPECT_EQ(rgbValue<-3>(0.25f, 0.5f, 0.75f), ((0.25f + 0.5f) + 0.75f) / 3.0f);

    // The CMYK composite is K minus the mean of C, M and Y, held at 0 from below: 100 - 30 = 70,
    // while 50 - 200 gives 0.
    EXPECT_EQ(int(cmykValue<-1>(30, 30, 30, 100)), 70);
    EXPECT_EQ(int(cmykValue<-1>(200, 200, 200, 50)), 0);
    EXPECT_EQ(int(cmykValue<-1>(0, 0, 0, 255)), 255);
    // The mean is cut to a whole number before the subtraction: 23131 / 3 becomes 7710 and 25700 -
    // 7710 = 17990. Truncating only the final difference would give 17989.
    EXPECT_EQ(int(cmykValue<-2>(7710, 7710, 7711, 25700)), 17990);
    EXPECT_EQ(int(cmykValue<-2>(65535, 65535, 65535, 0)), 0);
    EXPECT_EQ(cmykValue<-3>(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(cmykValue<-3>(1.0f, 1.0f, 1.0f, 0.5f), 0.0f);
    // Out-of-scale floats are clamped before the range test.
    EXPECT_EQ(cmykValue<-3>(0.0f, 0.0f, 0.0f, 1.5f), 1.0f);
    EXPECT_EQ(cmykValue<-3>(0.25f, 0.5f, 0.75f, 0.75f), ((0.25f + 0.5f) + 0.75f) / -3.0f + 0.75f);
}

namespace {

template <int T> ElementType<T> randomElement(std::mt19937& rng)
{
    // Multiples of 1/4096 are exact in float, and the modulus 4097 lets both 0.0 and 1.0 occur.
    if constexpr (T == TypeFloat)
        return float(rng() % 4097) / 4096.0f;
    else
        return ElementType<T>(rng());
}

template <int T> Range<ElementType<T>> randomRange(std::mt19937& rng, int variant)
{
    using E = ElementType<T>;
    E v[4];
    for (E& e : v)
        e = randomElement<T>(rng);
    std::sort(v, v + 4);
    // Variants 0-3: which ramps exist; 4: unsorted values (inverted pairs, overlaps).
    if (variant == 4)
        return {randomElement<T>(rng), randomElement<T>(rng), randomElement<T>(rng), randomElement<T>(rng)};
    // Bit 0 of the variant keeps the lower ramp and bit 1 the upper one, so variant 1 has a lower
    // ramp and a hard upper edge. Collapsing a pair onto its outer end leaves the four values
    // sorted.
    if (!(variant & 1))
        v[1] = v[0];
    if (!(variant & 2))
        v[2] = v[3];
    return {v[0], v[1], v[2], v[3]};
}

template <class E> bool same(E a, E b)
{
    // Plain equality would reject a matching pair of NaNs and accept 0.0 against -0.0; both are
    // wrong for a strict comparison of kernel output.
    if constexpr (std::is_same_v<E, float>)
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    else
        return a == b;
}

// Every loop of a family against the per-pixel rule over widths 1 to 130 (a piece of whole
// tile rows comes as one long row), and over three rows 64 apart for the narrower widths.
template <int T> void checkLoops(int family)
{
    using E = ElementType<T>;
    // T is negative, so the seeds run from 18 to 30 and differ for each family and type, and a
    // failure can be repeated with the same data.
    std::mt19937 rng(uint32_t(17 + family * 5 - T));
    // The buffers are longer than any piece written: three rows need at most 192 elements and the
    // long row 130. The remainder keeps the fill value 7 and reveals writes past the end.
    constexpr int kLen = 3 * 64 + 130;
    for (int variant = 0; variant < 5; ++variant) {
        for (int width = 1; width <= 130; ++width) {
            // Rows are 64 apart, so a piece wider than 64 can have just one row; further rows
            // would overlap it.
            const int height = width <= 64 ? 3 : 1;
            const Range<E> r = randomRange<T>(rng, variant);
            std::vector<E> a(kLen), p[4], d(kLen, E(7));
            for (auto& plane : p) {
                plane.resize(kLen);
                for (E& e : plane)
                    e = randomElement<T>(rng);
            }
            for (E& e : a)
                e = randomElement<T>(rng);
            // Some values right at the ends of the range.
            for (int i = 0; i < kLen; i += 7)
                p[0][size_t(i)] = i % 2 ? r.minEnd : r.maxBeg;
            if constexpr (T == TypeFloat) {
                // Values off the scale, and not a number, in any plane.
                for (int i = 0; i < kLen; ++i) {
                    // The index picks the plane, so the special values are spread over all four,
                    // including planes that the gray and RGB kernels are not given. The else chain
                    // puts at most one special value at each index.
                    std::vector<float>& plane = p[size_t(i) % 4];
                    if (i % 11 == 3)
                        plane[size_t(i)] = std::numeric_limits<float>::quiet_NaN();
                    else if (i % 13 == 5)
                        plane[size_t(i)] = 1.5f;
                    else if (i % 17 == 2)
                        plane[size_t(i)] = -0.25f;
                    else if (i % 19 == 4)
                        a[size_t(i)] = -0.0f;
                }
            }
            const ISize dims(width, height);
            if (family == 0) {
                DP_BlendIf<T> op;
                op.setRange(r.minBeg, r.minEnd, r.maxBeg, r.maxEnd);
                op.processTile(d.data(), a.data(), p[0].data(), dims, 0);
            } else if (family == 1) {
                DP_BlendIf_RGB<T> op;
                op.setRange(r.minBeg, r.minEnd, r.maxBeg, r.maxEnd);
                op.processTile(d.data(), a.data(), p[0].data(), p[1].data(), p[2].data(), dims, 0);
            } else {
                DP_BlendIf_CMYK<T> op;
                op.setRange(r.minBeg, r.minEnd, r.maxBeg, r.maxEnd);
                op.processTile(d.data(), a.data(), p[0].data(), p[1].data(), p[2].data(), p[3].data(), dims,
                               0);
            }
            for (int i = 0; i < kLen; ++i) {
                const size_t s = size_t(i);
                // At width 10 the written elements are 0-9, 64-73 and 128-137. The gaps between
                // rows must still hold 7, so a loop that rounds its width up to a full vector
                // fails here.
                const bool inside = height == 3 ? i % 64 < width && i / 64 < 3 : i < width;
                E want = E(7);
                if (inside) {
                    // For RGB and CMYK the composite comes from the library's own per-pixel
                    // functions, so this sweep tests the loops against them; CompositeValues is
                    // what pins the composites themselves.
                    const E x = family == 0   ? p[0][s]
                                : family == 1 ? blendIfRgbValue<T>(p[0][s], p[1][s], p[2][s])
                                              : blendIfCmykValue<T>(p[0][s], p[1][s], p[2][s], p[3][s]);
                    want = expected(r, x, a[s]);
                }
                if (!same(d[s], want)) {
                    // Casting to double prints 8-bit elements as numbers instead of characters.
                    // Returning at the first mismatch keeps one broken loop from flooding the log.
                    ADD_FAILURE() << "family " << family << " variant " << variant << " width " << width
                                  << " element " << i << ": " << double(d[s]) << " != " << double(want);
                    return;
                }
            }
        }
    }
}

} // namespace

TEST(BlendIfKernel, LoopsMatchThePerPixelRule)
{
    for (int family = 0; family < 3; ++family) {
        SCOPED_TRACE(family);
        checkLoops<-1>(family);
        checkLoops<-2>(family);
        checkLoops<-3>(family);
    }
}

TEST(BlendIfKernel, InPlaceOverTheAlpha)
{
    DP_BlendIf_RGB<-1> op;
    op.setRange(50, 100, 200, 250);
    std::vector<uint8_t> a(64 * 2), r(64 * 2), g(64 * 2), b(64 * 2);
    // The composite is (2i + 255) / 3, running from 85 to 169, so the data crosses from the lower
    // ramp into the part where the alpha passes unchanged.
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uint8_t(i * 3);
        r[i] = uint8_t(i * 2);
        g[i] = uint8_t(i);
        b[i] = uint8_t(255 - i);
    }
    // The expected values must be computed before processTile, which overwrites the alpha they
    // depend on.
    std::vector<uint8_t> want(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        want[i] = expected<uint8_t>({50, 100, 200, 250}, blendIfRgbValue<-1>(r[i], g[i], b[i]), a[i]);
    op.processTile(a.data(), a.data(), r.data(), g.data(), b.data(), ISize(64, 2), 0);
    EXPECT_EQ(a, want);
}

TEST(BlendIfKernel, ShortcutRule)
{
    // Each pointer refers to the one value of a uniform plane, and null marks a plane that is not
    // uniform. A zero alpha gives 1 whatever the other planes hold, all planes uniform gives -1,
    // and anything else gives 0.
    const uint8_t zero = 0, some = 9;
    DP_BlendIf<-1> gray;
    EXPECT_EQ(gray.checkShortcut(&zero, nullptr), 1);
    EXPECT_EQ(gray.checkShortcut(&zero, &some), 1);
    EXPECT_EQ(gray.checkShortcut(&some, &some), -1);
    EXPECT_EQ(gray.checkShortcut(&some, nullptr), 0);
    EXPECT_EQ(gray.checkShortcut(nullptr, &some), 0);
    EXPECT_FALSE(gray.alwaysCheckShortcut());

    // A negative zero alpha must count as zero too, which a comparison of bit patterns would miss.
    const float fzero = -0.0f, fsome = 0.5f;
    DP_BlendIf_RGB<-3> rgb;
    EXPECT_EQ(rgb.checkShortcut(&fzero, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(rgb.checkShortcut(&fsome, &fsome, &fsome, &fsome), -1);
    EXPECT_EQ(rgb.checkShortcut(&fsome, &fsome, nullptr, &fsome), 0);

    const uint16_t wzero = 0, wsome = 300;
    DP_BlendIf_CMYK<-2> cmyk;
    EXPECT_EQ(cmyk.checkShortcut(&wzero, &wsome, &wsome, &wsome, &wsome), 1);
    EXPECT_EQ(cmyk.checkShortcut(&wsome, &wsome, &wsome, &wsome, &wsome), -1);
    EXPECT_EQ(cmyk.checkShortcut(&wsome, &wsome, &wsome, &wsome, nullptr), 0);
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_EQ(cmyk.planeType(plane), -2);
}

// Through the tile driver: a uniform zero-alpha tile stays as it is; a tile where the alpha and the
// value are uniform becomes one computed value; mixed tiles follow the rule.
TEST(BlendIfKernel, UniformTilesThroughTheDriver)
{
    // The channel is three 64 by 64 tiles wide, one for each shortcut result: zero alpha, uniform
    // alpha with uniform value, and mixed alpha.
    DataChannel alpha(ISize(192, 64), TypeU8), value(ISize(192, 64), TypeU8);
    const uint8_t zero = 0, full = 255, x = 75;
    alpha.fillRect(IRect(0, 0, 64, 64), &zero);
    alpha.fillRect(IRect(64, 0, 128, 64), &full);
    value.fillRect(IRect(0, 0, 192, 64), &x);
    std::vector<uint8_t> mixed(64 * 64);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = uint8_t(i * 7);
    setData(alpha, IRect(128, 0, 192, 64), mixed.data(), 64);

    DP_BlendIf<-1> op;
    op.setRange(50, 100, 200, 250);
    ProcessingTarget target;
    // The alpha channel is both the target and the first source, so the driver is also exercised
    // in place.
    target.channel = &alpha;
    target.region.unite(alpha.rect());
    applyProcessing(op, target, {&alpha, {0, 0}}, {&value, {0, 0}});

    // Starting at 1 ensures that the 0 expected below was written by isRectUniform and was not
    // there already.
    uint8_t u = 1;
    EXPECT_TRUE(alpha.isRectUniform(IRect(0, 0, 64, 64), &u));
    EXPECT_EQ(int(u), 0);
    EXPECT_TRUE(alpha.isRectUniform(IRect(64, 0, 128, 64), &u));
    EXPECT_EQ(int(u), 127);
    std::vector<uint8_t> out(64 * 64);
    getData(alpha, IRect(128, 0, 192, 64), out.data(), 64);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(int(out[i]), int(expected<uint8_t>({50, 100, 200, 250}, 75, mixed[i]))) << i;
}

// Every 16-bit value through the gray loops, for ramps of many widths (the ramp quotients and the
// final division by 65535 near their integer steps).
TEST(BlendIfKernel, SixteenBitRampsOverEveryValue)
{
    // Widths 3 and 257 divide 65535 evenly, so their quotients land exactly on whole numbers,
    // where an approximate division is most easily off by one. In the last range the lower ramp
    // covers each value that survives the cut, so the upper one must never be used.
    const Range<uint16_t> ranges[] = {
        {0, 1, 65534, 65535},         {0, 65535, 65535, 65535},   {0, 0, 0, 65535},
        {100, 103, 200, 457},         {1000, 3570, 40000, 65535}, {257, 514, 60000, 60257},
        {12345, 54321, 20000, 65000}, {3, 65534, 2, 65533},
    };
    std::mt19937 rng(5);
    std::vector<uint16_t> v(65536), a(65536), d(65536);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint16_t(i);
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.minBeg << " " << r.minEnd << " " << r.maxBeg << " " << r.maxEnd);
        // About a third of the alphas are full scale, where the output equals f and shows an error
        // in the ramp quotient directly; the random ones test the final division.
        for (uint16_t& e : a)
            e = uint16_t(rng() % 3 == 0 ? 65535 : rng());
        DP_BlendIf<-2> op;
        op.setRange(r.minBeg, r.minEnd, r.maxBeg, r.maxEnd);
        // 64 by 1024 is 65536 elements in rows without gaps, so the element index is also the
        // value tested.
        op.processTile(d.data(), a.data(), v.data(), ISize(64, 1024), 0);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_EQ(d[i], expected(r, v[i], a[i])) << i;
    }
}
