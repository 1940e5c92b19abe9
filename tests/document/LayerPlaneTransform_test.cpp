/*
 * Checks the nearest and bilinear resampling of pixel planes, and the raster layer operation built
 * on it. Random planes are transformed and compared with a slow reference that works pixel by
 * pixel, and the faster roads through the code are compared with one another bit for bit. To
 * compare roads, a test sets a global switch, rebuilds the same target from a fixed seed, runs the
 * transform and puts the switch back before going on. In the plane tests the matrix leads from
 * target to source, whereas the layer tests give the map from source to document. The remaining
 * tests use tiny planes whose results can be worked out by hand.
 */
#include "document/LayerGeometry.h"
#include "document/LayerPlaneTransform.h"
#include "document/RasterLayer.h"
#include "document/ResamplingGeometry.h"
#include "frame/ProgressData.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

constexpr std::uint32_t Alpha = DataStorage::ChannelAlpha;
// Bit n stands for channel id n: 0x1C sets bits 2, 3 and 4, the colour ids looped over below, and
// 0x201C adds bit 13 for alpha.
constexpr DataStorage::ChannelSet RGB = 0x1C, RGBA = 0x201C;

// Anything that is neither of the two integer types is taken to be float.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, std::uint8_t>::value    ? DataStorage::TypeU8
           : std::is_same<T, std::uint16_t>::value ? DataStorage::TypeU16
                                                   : DataStorage::TypeFloat;
}
// The value of full opacity and full colour: 255, 65535 or 1.0.
template <class T> constexpr T maxOf()
{
    return std::is_same<T, float>::value ? T(1) : T(std::is_same<T, std::uint8_t>::value ? 255 : 65535);
}

// Copies the whole channel into tightly packed rows, so pixel (x, y) is at y * width + x. The row
// step passed on is in bytes, not elements.
template <class T> std::vector<T> read(const DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * std::size_t(c.height()));
    DataStorage::getData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)), 1);
    return v;
}

// The counterpart of read: v must hold width * height elements in the same packed layout, which is
// not checked here.
template <class T> void write(DataChannel& c, const std::vector<T>& v)
{
    DataStorage::setData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)), 1);
}

// Reads a rectangle of one pixel; right and bottom are exclusive, hence the + 1.
template <class T> T at(const DataChannel& c, int x, int y)
{
    T v{};
    DataStorage::getData(c, IRect(x, y, x + 1, y + 1), &v, sizeof(T), 1);
    return v;
}

// Points are row vectors, so the translation sits in the third row: x' = a * x + c * y + tx and y'
// = b * x + d * y + ty. A rotation therefore has its sines at b and c with opposite signs.
DAffineTransform affine(double a, double b, double c, double d, double tx, double ty)
{
    return DAffineTransform(a, b, 0, c, d, 0, tx, ty, 1);
}

LayerGeometry geometryOf(const DAffineTransform& m)
{
    LayerGeometry g;
    g.rect = IRect(0, 0, 1, 1);
    g.matrix = m;
    return g;
}

// alphaState 0 makes alpha fully opaque, 2 makes about a third of the pixels transparent and the
// rest opaque, and 1 gives random values. The result depends only on the arguments and the
// generator's state, so a generator with the same seed gives the same plane again. The road
// comparisons rely on that.
template <class T>
PixelPlane::shared_ptr_t randomPlane(std::mt19937& rng, ISize size, bool alpha, int alphaState)
{
    PixelPlane::shared_ptr_t p(new PixelPlane(alpha ? RGBA : RGB, typeOf<T>(), size, {}));
    for (std::uint32_t id : {2u, 3u, 4u, 13u}) {
        if (!p->hasChannel(id))
            continue;
        std::vector<T> v(std::size_t(size.width) * std::size_t(size.height));
        for (T& e : v) {
            // Float values are multiples of 1/1000 within [0, 1]. Integers cover their full range,
            // both ends included.
            if (id == Alpha && alphaState == 0)
                e = maxOf<T>();
            else if (id == Alpha && alphaState == 2)
                e = (rng() % 3 == 0) ? T(0) : maxOf<T>();
            else if (std::is_same<T, float>::value)
                e = T(float(rng() % 1001) / 1000.0f);
            else
                e = T(rng() % (unsigned(maxOf<T>()) + 1));
        }
        write(*p->channelForWrite(id), v);
    }
    return p;
}

// The rules of the two families pixel by pixel, without tiles, shortcuts or stepping: a mapping
// per pixel, one global block grid for the reduction.
template <class T> struct Oracle {
    const PixelPlane& source;
    // Maps target positions to source positions, so a scale of 4 in here shrinks the image to a
    // quarter.
    DAffineTransform k;
    bool bilinear;

    // Applied to bilinear results alone: one step for integers, where rounding may fall either
    // way, and 2e-4 for floats. Nearest has to match exactly.
    static double tol() { return std::is_same<T, float>::value ? 2e-4 : 1.0; }

    // Without perspective the third coordinate is not needed. Otherwise both results are divided
    // by W, which can be 0 and then gives an infinity or NaN that run() must filter out.
    DPoint map(double x, double y) const
    {
        const double X = k.m11 * x + k.m21 * y + k.m31, Y = k.m12 * x + k.m22 * y + k.m32;
        if (k.isAffine())
            return {X, Y};
        const double W = k.m13 * x + k.m23 * y + k.m33;
        return {X / W, Y / W};
    }

    // out: target colours (3) and alpha (or empty) over the whole target, updated inside rect.
    void run(std::vector<std::vector<T>>& colours, std::vector<T>* alpha, ISize size, const IRect& rect) const
    {
        // The outer vectors are the target's contents from before the transform, so pixels that
        // are skipped below keep either the pre-fill or, outside rect, their old value.
        const int W = source.width(), H = source.height();
        std::vector<std::vector<T>> src;
        for (std::uint32_t id : {2u, 3u, 4u})
            src.push_back(read<T>(*source.channel(id)));
        // An empty sa means the source has no alpha channel. partial tells whether any alpha is
        // below the maximum; a channel that is opaque throughout is treated like none when it
        // comes to weighting.
        std::vector<T> sa;
        bool partial = false;
        if (source.hasChannel(Alpha)) {
            sa = read<T>(*source.channel(Alpha));
            for (T v : sa)
                partial = partial || v != maxOf<T>();
        }
        const IRect e = rect.intersected(IRect(0, 0, size.width, size.height));
        // Pre-fill of the clipped rectangle: with a target alpha only alpha is cleared and the
        // colours stay, without one the colours become the maximum. Pixels that receive no sample
        // keep this.
        for (int y = e.top; y < e.bottom; ++y)
            for (int x = e.left; x < e.right; ++x) {
                const std::size_t o = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                if (alpha)
                    (*alpha)[o] = T(0);
                else
                    for (auto& c : colours)
                        c[o] = maxOf<T>();
            }
        // The block reduction is for affine maps. Perspective terms up to 1e-6 still count as
        // affine here.
        const bool aff = std::fabs(k.m13) <= double(1e-6f) && std::fabs(k.m23) <= double(1e-6f);
        int fx = 1, fy = 1;
        double hx = 1, hy = 1;
        if (bilinear && aff) {
            double sx, sy;
            // The inverse gives target pixels per source pixel, so its reciprocal is the step
            // through the source. A step of 4 gives factor 4, while 1 / 0.6 = 1.67 is cut to 1,
            // which means no reduction. A scale near 0 is replaced by a step of 1 to avoid the
            // division.
            DataStorage::projectiveScaleFactors(k.inverted(), &sx, &sy);
            hx = std::fabs(sx) <= double(1e-6f) ? 1.0 : 1.0 / sx;
            hy = std::fabs(sy) <= double(1e-6f) ? 1.0 : 1.0 / sy;
            fx = std::max(1, int(std::fabs(hx)));
            fy = std::max(1, int(std::fabs(hy)));
        }
        // Rounds up, so an incomplete block at the right or bottom edge still has a cell: 10
        // pixels with factor 4 make 3 cells.
        const int lw = (W + fx - 1) / fx, lh = (H + fy - 1) / fy;
        std::vector<float> sums, weights;
        std::vector<DataStorage::BlockSumT<T>> box;
        if (fx > 1 || fy > 1) {
            // The colours come first because their weighted means read alpha at full size. Alpha
            // is reduced in place afterwards; the other way round the weights would already be
            // block means. From here on, src and sa are indexed by cells of width lw.
            for (auto& c : src) {
                if (partial)
                    reduceAlphaWeighted<T>(fx, fy, W, H, c.data(), sums, sa.data(), weights);
                else
                    reduceBoxedInPlace<T>(fx, fy, W, H, c.data(), box);
            }
            if (partial)
                reduceBoxedInPlace<T>(fx, fy, W, H, sa.data(), box);
        }
        for (int y = e.top; y < e.bottom; ++y)
            for (int x = e.left; x < e.right; ++x) {
                const std::size_t o = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                // Sampling is at pixel centres, hence the 0.5 on both axes.
                const DPoint p = map(x + 0.5, y + 0.5);
                if (!bilinear) {
                    // Written as a negated "within bounds", so NaN is skipped as well. The bound
                    // also keeps the conversion to long below in range.
                    if (!(std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9))
                        continue;
                    // Rounds ties away from zero: 31.5 becomes 32, and -0.5 becomes -1, which is
                    // outside the source. The cast alone would cut towards zero and let positions
                    // left of the first pixel land in column 0.
                    const double qx = p.x - 0.5, qy = p.y - 0.5;
                    const long i = long(qx < 0 ? qx - 0.5 : qx + 0.5), j = long(qy < 0 ? qy - 0.5 : qy + 0.5);
                    if (i < 0 || i >= W || j < 0 || j >= H)
                        continue;
                    const std::size_t s = std::size_t(j) * std::size_t(W) + std::size_t(i);
                    const T a = sa.empty() ? maxOf<T>() : sa[s];
                    // A transparent sample writes nothing, so the colour under it is not carried
                    // over and the target keeps its pre-fill.
                    if (a == T(0))
                        continue;
                    if (alpha) {
                        (*alpha)[o] = a;
                        for (int c = 0; c < 3; ++c)
                            colours[c][o] = src[c][s];
                    } else {
                        // Without a target alpha the sample is laid over the maximum colour. For
                        // integers the division cuts off: value 0 with alpha 128 gives 255 * 127 /
                        // 255 = 127. The sum is at most maximum times maximum, and 65535 * 65535 =
                        // 4294836225 still fits 32 unsigned bits.
                        for (int c = 0; c < 3; ++c) {
                            if (std::is_same<T, float>::value)
                                colours[c][o] =
                                    T(float(maxOf<T>()) * (1.0f - float(a)) + float(src[c][s]) * float(a));
                            else
                                colours[c][o] =
                                    T((std::uint32_t(src[c][s]) * a +
                                       std::uint32_t(maxOf<T>()) * (std::uint32_t(maxOf<T>()) - a)) /
                                      std::uint32_t(maxOf<T>()));
                        }
                    }
                    continue;
                }
                // Lets positions up to one block beyond the source through, since their footprint
                // may still touch it. The negation drops NaN here too.
                if (!(p.x <= W + fx && p.y <= H + fy && p.x >= -fx && p.y >= -fy))
                    continue;
                // Turns the position into cell units. With factor 4, p.x = 82 gives u = 20.375, so
                // cells 20 and 21 are mixed with tx = 0.375.
                const float u = float((p.x - 0.5) / fx), v = float((p.y - 0.5) / fy);
                const int i = int(std::floor(u)), j = int(std::floor(v));
                const float tx = u - float(i), ty = v - float(j);
                if (i < -1 || i > lw || j < -1 || j > lh)
                    continue;
                // All four neighbouring cells exist, so the pixel needs no edge coverage. The
                // others repeat the border cell through the clamps below and lose alpha through
                // cover.
                const bool interior = i >= 0 && i < lw - 1 && j >= 0 && j < lh - 1;
                const int x0 = std::clamp(i, 0, lw - 1), x1 = std::clamp(i + 1, 0, lw - 1);
                const int y0 = std::clamp(j, 0, lh - 1), y1 = std::clamp(j + 1, 0, lh - 1);
                auto cellIndex = [&](int cx, int cy) {
                    return std::size_t(cy) * std::size_t(lw) + std::size_t(cx);
                };
                float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                const std::size_t cells[4] = {cellIndex(x0, y0), cellIndex(x1, y0), cellIndex(x0, y1),
                                              cellIndex(x1, y1)};
                float total = 1.0f;
                // Weights each neighbour by its alpha, so total becomes the interpolated alpha.
                // Dividing by it further down keeps the colours of transparent neighbours out of
                // the result.
                if (partial) {
                    total = 0.0f;
                    for (int n = 0; n < 4; ++n) {
                        w[n] *= float(sa[cells[n]]) / float(maxOf<T>());
                        total += w[n];
                    }
                }
                float cover = 1.0f;
                if (!interior) {
                    // The footprint is the size of a target pixel in the source. It is constant
                    // for affine maps; with perspective it is measured per pixel as the distance
                    // to where the next pixel lands, at most 1.
                    float fh = float(hx), fv = float(hy);
                    if (!aff) {
                        const DPoint px = map(x + 1.5, y + 0.5), py = map(x + 0.5, y + 1.5);
                        fh = float(std::min(1.0, std::hypot(px.x - p.x, px.y - p.y)));
                        fv = float(std::min(1.0, std::hypot(py.x - p.x, py.y - p.y)));
                    }
                    // The share of the footprint that lies inside [0, L] on one axis. With q = 0
                    // and h = 1 it spans -0.5 to 0.5, so half is outside and the result is 0.5.
                    // The result is held within 0 to 1.
                    auto axis = [](float q, float h, float L) {
                        const float lo = q - h / 2, hi = q + h / 2;
                        const float out = hi > L ? (hi - L) / h : lo < 0 ? -lo / h : 0.0f;
                        return 1 - out < 0 ? 0.0f : std::min(1.0f, 1 - out);
                    };
                    cover = axis(float(p.x), fh, float(W)) * axis(float(p.y), fv, float(H));
                }
                // Keeps the division by total away from 0. Skipped pixels stay as pre-filled.
                if (!(total > 1e-5f && cover > 0.0f))
                    continue;
                const float a = cover * total;
                for (int c = 0; c < 3; ++c) {
                    float acc = 0.0f;
                    for (int n = 0; n < 4; ++n)
                        acc += w[n] * float(src[c][cells[n]]);
                    acc /= total;
                    // With a target alpha the colour is stored unblended and the coverage goes
                    // into alpha. Without one, coverage and opacity blend the colour towards the
                    // maximum.
                    const float value = alpha ? acc : acc * a + float(maxOf<T>()) * (1.0f - a);
                    // Adding 0.5 before the cast rounds integers to the nearest value; floats are
                    // stored as they are.
                    colours[c][o] = std::is_same<T, float>::value ? T(value) : T(value + 0.5f);
                }
                if (alpha)
                    (*alpha)[o] = std::is_same<T, float>::value ? T(a) : T(a * float(maxOf<T>()) + 0.5f);
            }
    }
};

// An empty fixture: it serves to run the typed tests below for 8-bit, 16-bit and float elements.
template <class T> class LayerPlaneOracle : public ::testing::Test {
};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(LayerPlaneOracle, ElementTypes);

TYPED_TEST(LayerPlaneOracle, BothFamiliesMatchTheUntiledRules)
{
    using T = TypeParam;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> angle(0, 6.283), scale(0.15, 2.5), shift(-40, 40),
        persp(-0.004, 0.004);
    // Pixels outside the rectangle are counted as compared too. The 36 rounds give 126 channels of
    // 21000 pixels, or 2646000 in all, which allows 132 mismatches.
    std::int64_t compared = 0, mismatched = 0;
    for (int round = 0; round < 36; ++round) {
        // The flags repeat with different periods (2, 3, 9 and 4 rounds), so the rounds mix them.
        // Perspective is added in rounds 3, 7, 11 and so on, which are bilinear with a target
        // alpha.
        const bool bilinear = round % 2;
        const bool sourceAlpha = round % 3 != 0;
        const int alphaState = (round / 3) % 3;
        const bool targetAlpha = (round / 2) % 2;
        const ISize ss(20 + int(rng() % 140), 20 + int(rng() % 140));
        PixelPlane::shared_ptr_t source = randomPlane<T>(rng, ss, sourceAlpha, alphaState);
        const double a = angle(rng), s = scale(rng);
        // A rotation with step 1 / s: s from 0.15 to 2.5 covers shrinks by more than six as well
        // as enlargements.
        DAffineTransform k = affine(std::cos(a) / s, std::sin(a) / s, -std::sin(a) / s, std::cos(a) / s,
                                    shift(rng), shift(rng));
        if (round % 4 == 3) {
            k.m13 = persp(rng);
            k.m23 = persp(rng);
        }
        const ISize ts(150, 140);
        PixelPlane::shared_ptr_t target = randomPlane<T>(rng, ts, targetAlpha, 1);
        // Right can reach 159 and bottom 149, past the 150 by 140 target, so clipping is exercised
        // as well. Left and top are at most 39, so the rectangle is not empty.
        const IRect rect(int(rng() % 40), int(rng() % 40), 70 + int(rng() % 90), 60 + int(rng() % 90));

        std::vector<std::vector<T>> colours;
        // Copies of the target have to be taken before the transform changes it, as the oracle
        // starts from the same contents.
        for (std::uint32_t id : {2u, 3u, 4u})
            colours.push_back(read<T>(*target->channel(id)));
        std::vector<T> alpha;
        if (targetAlpha)
            alpha = read<T>(*target->channel(Alpha));
        Oracle<T>{*source, k, bilinear}.run(colours, targetAlpha ? &alpha : nullptr, ts, rect);

        const bool ok = bilinear
                            ? transformLayerPlanesBilinear<T>(*source, *target, rect, k, nullptr, nullptr)
                            : transformLayerPlanesNearest<T>(*source, *target, rect, k, nullptr, nullptr);
        ASSERT_TRUE(ok);
        auto compare = [&](const std::vector<T>& want, const DataChannel& got, std::uint32_t id) {
            const std::vector<T> have = read<T>(got);
            for (std::size_t n = 0; n < want.size(); ++n) {
                const int x = int(n % std::size_t(ts.width)), y = int(n / std::size_t(ts.width));
                const bool inside = rect.contains(IPoint(x, y));
                ++compared;
                // Outside the rectangle nothing may change at all.
                if (!inside) {
                    // A failure here leaves just the lambda, so the remaining channels are still
                    // compared.
                    ASSERT_EQ(have[n], want[n]) << "outside at " << x << "," << y << " id " << id;
                    continue;
                }
                const double tolerance = bilinear ? Oracle<T>::tol() : 0.0;
                if (std::fabs(double(have[n]) - double(want[n])) > tolerance)
                    ++mismatched;
            }
        };
        for (int c = 0; c < 3; ++c)
            compare(colours[std::size_t(c)], *target->channel(2u + std::uint32_t(c)), 2u + std::uint32_t(c));
        if (targetAlpha)
            compare(alpha, *target->channel(Alpha), Alpha);
    }
    // Only a position that the stepped walk and the direct mapping round to different sides of an
    // exact tie may differ.
    EXPECT_LE(mismatched, compared / 20000) << mismatched << " of " << compared;
}

// Opaque bilinear pixels with all colour channels as the lanes of one vector against the loop
// over the channels: rotations with shrinks by a power of two and by other factors, an
// enlargement, and floats outside [0, 1] and NaN. The same bits, but for the sign of a NaN.
TYPED_TEST(LayerPlaneOracle, ChannelLanesStoreWhatTheChannelLoopStores)
{
    using T = TypeParam;
    std::mt19937 rng(77);
    const ISize ss(160, 150), ts(150, 140);
    PixelPlane::shared_ptr_t source = randomPlane<T>(rng, ss, false, 0);
    if constexpr (std::is_same<T, float>::value) {
        DataChannel& red = *source->channelForWrite(2);
        std::vector<float> v = read<float>(red);
        // The two values out of range sit at (70, 60) and (71, 61), diagonal neighbours that a
        // single sample can mix. The NaN is at (30, 80), well away from them.
        v[std::size_t(60) * std::size_t(ss.width) + 70] = 2.5f;
        v[std::size_t(61) * std::size_t(ss.width) + 71] = -1.5f;
        v[std::size_t(80) * std::size_t(ss.width) + 30] = std::numeric_limits<float>::quiet_NaN();
        write(red, v);
    }
    const double c = std::cos(0.5), s = std::sin(0.5);
    const DAffineTransform cases[] = {
        affine(2 * c, 2 * s, -2 * s, 2 * c, 40, -20), affine(3.3 * c, 3.3 * s, -3.3 * s, 3.3 * c, 80, -30),
        affine(4.5, 0, 0, 2.5, -3, 2), affine(0.6 * c, 0.6 * s, -0.6 * s, 0.6 * c, 30, 10)};
    for (const DAffineTransform& k : cases) {
        std::vector<T> out[2][3];
        for (int road = 0; road < 2; ++road) {
            // Road 1 forces the scalar rows, road 0 takes the default. The switch outlives the
            // call, so it is put back after the loop.
            DataStorage::Simd::forceScalarRows(road == 1);
            // The same seed on both roads gives targets with identical contents, so pixels that
            // are not written compare equal too.
            std::mt19937 same(5);
            PixelPlane::shared_ptr_t target = randomPlane<T>(same, ts, false, 0);
            // EXPECT rather than ASSERT: returning from here would skip the line that resets the
            // switch, and later tests would run on the scalar rows.
            EXPECT_TRUE(transformLayerPlanesBilinear<T>(*source, *target, IRect(3, 1, 147, 139), k, nullptr,
                                                        nullptr));
            for (int ch = 0; ch < 3; ++ch)
                out[road][ch] = read<T>(*target->channel(2u + std::uint32_t(ch)));
        }
        DataStorage::Simd::forceScalarRows(false);
        for (int ch = 0; ch < 3; ++ch)
            for (std::size_t n = 0; n < out[1][ch].size(); ++n) {
                const T a = out[0][ch][n], b = out[1][ch][n];
                // NaN is accepted against NaN without looking at the bits. Everything else is
                // compared as bytes, so even 0.0 and -0.0 count as different.
                const bool nans = std::isnan(double(a)) && std::isnan(double(b));
                ASSERT_TRUE(nans || std::memcmp(&a, &b, sizeof(T)) == 0)
                    << "channel " << ch << " at " << n << " map " << k.m11 << " " << k.m12;
            }
    }
}

// The opaque bilinear pixels of the eight-wide road, of the channels-in-lanes road and of the loop
// over the channels: rotations with shrinks by a power of two and by other factors, unequal
// factors, an enlargement and a plain shift, over a target rectangle larger than the source's
// image (edge tiles, clamped pixels) whose rows are not multiples of eight, with an opaque
// source alpha channel and without one, into a target with alpha and into one without (colours
// over fill values). The same bits, but for the sign of a NaN.
TYPED_TEST(LayerPlaneOracle, WideBilinearStoresWhatThePixelRoadsStore)
{
    using T = TypeParam;
    // Without the wide rows road 0 would not run the code this test is about, so the test is
    // skipped.
    if (!DataStorage::avx2ResampleRowsUsable())
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(91);
    const ISize ss(430, 410), ts(170, 161);
    const double c = std::cos(0.4), s = std::sin(0.4);
    const DAffineTransform cases[] = {
        affine(2 * c, 2 * s, -2 * s, 2 * c, 60, -40),         affine(4 * c, -4 * s, 4 * s, 4 * c, -120, 250),
        affine(3.3 * c, 3.3 * s, -3.3 * s, 3.3 * c, 90, -70), affine(4.5, 0, 0, 2.5, -3, 2),
        affine(0.6 * c, 0.6 * s, -0.6 * s, 0.6 * c, 30, 10),  affine(1, 0, 0, 1, 17.25, -9.5),
        affine(1.4 * c, 1.7 * s, -1.1 * s, 1.3 * c, 20, -15)};
    // A different value per colour channel, so that mixed-up channels would show. In 8 bits they
    // are 63, 0 and 255.
    const T fill[3] = {T(maxOf<T>() / 4), T(0), maxOf<T>()};
    // State 0 has no source alpha, 1 has alpha on both sides, and 2 has a source alpha but a
    // target without one, where fill comes into play.
    for (const int state : {0, 1, 2}) {
        const bool withAlpha = state != 0, targetAlpha = state != 2;
        PixelPlane::shared_ptr_t source = randomPlane<T>(rng, ss, withAlpha, 0);
        if constexpr (std::is_same<T, float>::value) {
            DataChannel& red = *source->channelForWrite(2);
            std::vector<float> v = read<float>(red);
            v[std::size_t(60) * std::size_t(ss.width) + 70] = 2.5f;
            v[std::size_t(61) * std::size_t(ss.width) + 71] = -1.5f;
            v[std::size_t(80) * std::size_t(ss.width) + 30] = std::numeric_limits<float>::quiet_NaN();
            write(red, v);
        }
        for (const DAffineTransform& k : cases) {
            const int channels = targetAlpha ? 4 : 3;
            std::vector<T> out[3][4];
            // Road 0 is the default, road 1 turns off the wide rows and road 2 forces the scalar
            // loop. Roads 1 and 2 are then both compared with road 0.
            for (int road = 0; road < 3; ++road) {
                DataStorage::forceSse2ResampleRows(road == 1);
                DataStorage::Simd::forceScalarRows(road == 2);
                std::mt19937 same(5);
                PixelPlane::shared_ptr_t target = randomPlane<T>(same, ts, targetAlpha, 0);
                const bool done = transformLayerPlanesBilinear<T>(*source, *target, IRect(3, 1, 166, 158), k,
                                                                  nullptr, targetAlpha ? nullptr : fill);
                // Both switches are reset before the ASSERT, which may leave the test at once.
                DataStorage::forceSse2ResampleRows(false);
                DataStorage::Simd::forceScalarRows(false);
                ASSERT_TRUE(done);
                for (int ch = 0; ch < channels; ++ch)
                    out[road][ch] = read<T>(*target->channel(ch < 3 ? 2u + std::uint32_t(ch) : Alpha));
            }
            for (int road = 1; road < 3; ++road)
                for (int ch = 0; ch < channels; ++ch)
                    for (std::size_t n = 0; n < out[0][ch].size(); ++n) {
                        const T a = out[0][ch][n], b = out[road][ch][n];
                        const bool nans = std::isnan(double(a)) && std::isnan(double(b));
                        ASSERT_TRUE(nans || std::memcmp(&a, &b, sizeof(T)) == 0)
                            << "road " << road << " channel " << ch << " at " << n % std::size_t(ts.width)
                            << "," << n / std::size_t(ts.width) << " map " << k.m11 << " " << k.m12
                            << " alpha " << withAlpha << targetAlpha;
                    }
        }
    }
}

// Bilinear shrinks with the block means of cells shared by the call's tiles against each tile
// reducing its own window: rotations by factors 2, 3 (divided) and 4, unequal factors, over a
// rectangle with edge tiles; an opaque source, and one with transparent bands whose windows are
// weighted (their own reduction) or uniform (the cells) tile by tile; with target alpha and
// without. The same bits.
TYPED_TEST(LayerPlaneOracle, SharedCellsGiveWhatEachTileReduces)
{
    using T = TypeParam;
    std::mt19937 rng(23);
    const ISize ss(700, 640), ts(190, 170);
    const double c = std::cos(0.5), s = std::sin(0.5);
    const DAffineTransform cases[] = {
        affine(2 * c, 2 * s, -2 * s, 2 * c, 150, -60), affine(3 * c, -3 * s, 3 * s, 3 * c, -80, 300),
        affine(4 * c, 4 * s, -4 * s, 4 * c, 250, -200), affine(4.5, 0.3, -0.2, 2.2, -3, 2)};
    const T fill[3] = {T(maxOf<T>() / 3), maxOf<T>(), T(0)};
    for (const int state : {0, 1, 2}) {
        // State 0 is opaque, 1 has bands and a target alpha, and 2 has bands and a target without
        // alpha, which gets fill.
        const bool banded = state != 0, targetAlpha = state != 2;
        PixelPlane::shared_ptr_t source = randomPlane<T>(rng, ss, true, 0);
        if (banded) {
            std::vector<T> a(std::size_t(ss.width) * std::size_t(ss.height), maxOf<T>());
            // Rows 180 to 269 and 450 to 539 become transparent. Bands of 90 rows leave room for
            // windows that lie wholly in one band and for others that cross a border.
            for (int y = 0; y < ss.height; ++y)
                if ((y / 90) % 3 == 2)
                    std::fill_n(a.begin() + std::ptrdiff_t(y) * ss.width, ss.width, T(0));
            write(*source->channelForWrite(Alpha), a);
        }
        for (const DAffineTransform& k : cases) {
            const int channels = targetAlpha ? 4 : 3;
            std::vector<T> out[2][4];
            for (int road = 0; road < 2; ++road) {
                // Road 1 makes every tile reduce its own window, road 0 may share the cells. The
                // switch is reset right after the call, ahead of the ASSERT.
                forceTileReductions(road == 1);
                std::mt19937 same(9);
                PixelPlane::shared_ptr_t target = randomPlane<T>(same, ts, targetAlpha, 0);
                const bool done = transformLayerPlanesBilinear<T>(*source, *target, IRect(1, 2, 189, 167), k,
                                                                  nullptr, targetAlpha ? nullptr : fill);
                forceTileReductions(false);
                ASSERT_TRUE(done);
                for (int ch = 0; ch < channels; ++ch)
                    out[road][ch] = read<T>(*target->channel(ch < 3 ? 2u + std::uint32_t(ch) : Alpha));
            }
            // No exception for NaN is needed here, since the random source values lie within [0,
            // 1]. The bytes must be identical.
            for (int ch = 0; ch < channels; ++ch)
                for (std::size_t n = 0; n < out[0][ch].size(); ++n)
                    ASSERT_EQ(0, std::memcmp(&out[0][ch][n], &out[1][ch][n], sizeof(T)))
                        << "channel " << ch << " at " << n % std::size_t(ts.width) << ","
                        << n / std::size_t(ts.width) << " map " << k.m11 << " " << k.m12 << " state "
                        << state;
        }
    }
}

TEST(LayerPlaneTransform, WholePixelTranslationReproducesTheSource)
{
    std::mt19937 rng(7);
    // Both families have to agree with the source exactly: a shift by whole pixels puts every
    // centre on a source centre, so the bilinear fractions are 0 and one sample has all the
    // weight.
    for (bool bilinear : {false, true}) {
        PixelPlane::shared_ptr_t source = randomPlane<std::uint8_t>(rng, {100, 90}, true, 1);
        PixelPlane target(RGBA, DataStorage::TypeU8, {200, 200}, {});
        const DAffineTransform k = affine(1, 0, 0, 1, -37, -5); // target (37, 5) shows source (0, 0)
        const IRect rect(37, 5, 137, 95);
        ASSERT_TRUE(
            bilinear ? transformLayerPlanesBilinear<std::uint8_t>(*source, target, rect, k, nullptr, nullptr)
                     : transformLayerPlanesNearest<std::uint8_t>(*source, target, rect, k, nullptr, nullptr));
        const auto sa = read<std::uint8_t>(*source->channel(Alpha));
        const auto sr = read<std::uint8_t>(*source->channel(2));
        const auto ta = read<std::uint8_t>(*target.channel(Alpha));
        const auto tr = read<std::uint8_t>(*target.channel(2));
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 100; ++x) {
                const std::size_t s = std::size_t(y * 100 + x), t = std::size_t((y + 5) * 200 + x + 37);
                // Transparent source pixels write no colour, so there is nothing to compare under
                // them.
                if (sa[s] == 0)
                    continue;
                ASSERT_EQ(ta[t], sa[s]) << x << "," << y;
                ASSERT_EQ(tr[t], sr[s]) << x << "," << y;
            }
    }
}

TEST(LayerPlaneTransform, TransparentTilesAreNotWrittenAndUniformTilesStayShared)
{
    PixelPlane source(RGBA, DataStorage::TypeU8, {256, 256}, {});
    const std::uint8_t red = 200, half = 100;
    source.channelForWrite(2)->fillRect(IRect(0, 0, 256, 256), &red);
    // Alpha is set from x = 128 on, which is a tile border, so the tiles of either half are
    // uniform.
    source.channelForWrite(Alpha)->fillRect(IRect(128, 0, 256, 256), &half);
    PixelPlane target(RGBA, DataStorage::TypeU8, {256, 256}, {});
    const std::uint8_t mark = 9;
    target.channelForWrite(2)->fillRect(IRect(0, 0, 256, 256), &mark);
    ASSERT_TRUE(transformLayerPlanesNearest<std::uint8_t>(source, target, IRect(0, 0, 256, 256),
                                                          affine(1, 0, 0, 1, 0, 0), nullptr, nullptr));
    // The transparent left half keeps the target's colour; its alpha is the pre-fill.
    EXPECT_EQ(at<std::uint8_t>(*target.channel(2), 10, 100), mark);
    EXPECT_EQ(at<std::uint8_t>(*target.channel(Alpha), 10, 100), 0);
    // Inner tiles of the right half became the shared uniform tiles of the source's values.
    const DataChannel& tr = *target.channel(2);
    // Tile row 1, column 2. With tiles of 64 pixels this covers x 128 to 191 and y 64 to 127, so
    // it contains the pixel (150, 100) read below.
    const std::uint32_t inner = 1 * tr.tilesAcross() + 2;
    EXPECT_TRUE(tr.isTileUniform(inner));
    EXPECT_EQ(at<std::uint8_t>(tr, 150, 100), red);
    EXPECT_TRUE(target.channel(Alpha)->isTileUniform(inner));
    EXPECT_EQ(at<std::uint8_t>(*target.channel(Alpha), 150, 100), half);
}

TEST(LayerPlaneTransform, FlatteningWithoutTargetAlpha)
{
    PixelPlane source(RGBA, DataStorage::TypeU8, {4, 4}, {});
    const std::uint8_t v = 0, a = 128;
    source.channelForWrite(2)->fillRect(IRect(0, 0, 4, 4), &v);
    // Columns 0 and 1 are half transparent, while 2 and 3 keep alpha 0. One transform thus shows
    // both the blend and the untouched fill.
    source.channelForWrite(Alpha)->fillRect(IRect(0, 0, 2, 4), &a);
    PixelPlane target(RGB, DataStorage::TypeU8, {4, 4}, {});
    const std::uint8_t fill[3] = {255, 255, 255};
    ASSERT_TRUE(transformLayerPlanesNearest<std::uint8_t>(source, target, IRect(0, 0, 4, 4),
                                                          affine(1, 0, 0, 1, 0, 0), nullptr, fill));
    EXPECT_EQ(at<std::uint8_t>(*target.channel(2), 0, 0), 127); // (0 * 128 + 255 * 127) / 255
    EXPECT_EQ(at<std::uint8_t>(*target.channel(2), 3, 0), 255); // alpha 0: the fill stays
}

TEST(LayerPlaneTransform, BilinearEdgesAndHalfSteps)
{
    // tx = 0.5 between an opaque and a transparent sample: the opaque colour with alpha 128.
    PixelPlane source(RGBA, DataStorage::TypeU8, {2, 1}, {});
    const std::uint8_t red = 80, opaque = 255;
    source.channelForWrite(2)->fillRect(IRect(0, 0, 1, 1), &red);
    source.channelForWrite(Alpha)->fillRect(IRect(0, 0, 1, 1), &opaque);
    PixelPlane target(RGBA, DataStorage::TypeU8, {4, 4}, {});
    // The centre 0.5 maps to 1.0, halfway between the two samples. Alpha is 0.5 * 255 + 0.5 = 128,
    // and the colour stays 80 because the transparent sample has no weight.
    ASSERT_TRUE(transformLayerPlanesBilinear<std::uint8_t>(source, target, IRect(0, 0, 1, 1),
                                                           affine(1, 0, 0, 1, 0.5, 0), nullptr, nullptr));
    EXPECT_EQ(at<std::uint8_t>(*target.channel(Alpha), 0, 0), 128);
    EXPECT_EQ(at<std::uint8_t>(*target.channel(2), 0, 0), 80);

    // A footprint half outside the source: about half the alpha.
    PixelPlane wide(RGBA, DataStorage::TypeU8, {64, 64}, {});
    wide.channelForWrite(Alpha)->fillRect(IRect(0, 0, 64, 64), &opaque);
    PixelPlane out(RGBA, DataStorage::TypeU8, {64, 64}, {});
    // Column 0 maps to x = 0, so its footprint of one pixel lies half outside and alpha drops to
    // about 128. Column 5 is well inside and stays 255.
    ASSERT_TRUE(transformLayerPlanesBilinear<std::uint8_t>(wide, out, IRect(0, 0, 64, 64),
                                                           affine(1, 0, 0, 1, -0.5, 0), nullptr, nullptr));
    EXPECT_NEAR(at<std::uint8_t>(*out.channel(Alpha), 0, 10), 128, 1);
    EXPECT_EQ(at<std::uint8_t>(*out.channel(Alpha), 5, 10), 255);

    // All four neighbours transparent: untouched.
    PixelPlane clear(RGBA, DataStorage::TypeU8, {8, 8}, {});
    const std::uint8_t red2 = 50;
    clear.channelForWrite(2)->fillRect(IRect(0, 0, 8, 8), &red2);
    // Column 0 alone is opaque. The pixel (5, 5) mixes columns 5 and 6, all transparent, so its
    // colour must still be the mark.
    clear.channelForWrite(Alpha)->fillRect(IRect(0, 0, 1, 8), &opaque);
    PixelPlane into(RGBA, DataStorage::TypeU8, {8, 8}, {});
    const std::uint8_t mark = 3;
    into.channelForWrite(2)->fillRect(IRect(0, 0, 8, 8), &mark);
    ASSERT_TRUE(transformLayerPlanesBilinear<std::uint8_t>(clear, into, IRect(0, 0, 8, 8),
                                                           affine(1, 0, 0, 1, 0.25, 0.25), nullptr, nullptr));
    EXPECT_EQ(at<std::uint8_t>(*into.channel(2), 5, 5), mark);
    EXPECT_EQ(at<std::uint8_t>(*into.channel(Alpha), 5, 5), 0);
}

TEST(LayerPlaneTransform, ReductionOnlyForAffineShrinksByTwoOrMore)
{
    // A 1-pixel checkerboard: a box-reduced sample is the mean; an unreduced one is 0 or 255.
    PixelPlane source(RGB, DataStorage::TypeU8, {256, 256}, {});
    std::vector<std::uint8_t> v(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            v[std::size_t(y * 256 + x)] = ((x + y) & 1) ? 255 : 0;
    write(*source.channelForWrite(2), v);
    // Pixel (20, 20) maps well inside the source for all three maps, so edge coverage plays no
    // part in the values.
    auto sample = [&](const DAffineTransform& k) {
        PixelPlane target(RGB, DataStorage::TypeU8, {64, 64}, {});
        EXPECT_TRUE(transformLayerPlanesBilinear<std::uint8_t>(source, target, IRect(0, 0, 64, 64), k,
                                                               nullptr, nullptr));
        return at<std::uint8_t>(*target.channel(2), 20, 20);
    };
    EXPECT_EQ(sample(affine(4, 0, 0, 4, 0, 0)), 127); // 0.25: 4 x 4 means
    // The step 1.67 is below 2, so nothing is reduced. The centre lands two thirds of the way
    // between samples on both axes, which gives 4/9 of 255, about 113, rather than the mean of
    // 127.
    const std::uint8_t unreduced = sample(affine(1.0 / 0.6, 0, 0, 1.0 / 0.6, 0, 0));
    EXPECT_NE(unreduced, 127); // 0.6: no reduction, interpolated between 0 and 255
    DAffineTransform perspective = affine(4, 0, 0, 4, 0, 0);
    // Far above the limit of 1e-6 for an affine map, so the step of about 4 does not lead to a
    // reduction and the checkerboard is interpolated directly.
    perspective.m13 = 1e-4;
    perspective.m33 = 1.0;
    const std::uint8_t projective = sample(perspective);
    EXPECT_NE(projective, 127);
}

TEST(LayerPlaneTransform, ReduceAlphaWeighted)
{
    // With 1 x 1 blocks nothing is averaged, but a value whose alpha is 0 still becomes 0: 200
    // turns into 0.
    std::vector<std::uint8_t> values{10, 200, 30};
    const std::vector<std::uint8_t> alpha{255, 0, 255};
    std::vector<float> sums, weights;
    reduceAlphaWeighted<std::uint8_t>(1, 1, 3, 1, values.data(), sums, alpha.data(), weights);
    EXPECT_EQ(values, (std::vector<std::uint8_t>{10, 0, 30}));
    // In the first pair 200 has no weight, so the mean is 10 and not 105. The means are packed at
    // the front of the same buffer, which is why the second block is read at index 1.
    std::vector<std::uint8_t> pair{10, 200, 31, 7};
    const std::vector<std::uint8_t> pairAlpha{255, 0, 255, 255};
    reduceAlphaWeighted<std::uint8_t>(2, 1, 4, 1, pair.data(), sums, pairAlpha.data(), weights);
    EXPECT_EQ(pair[0], 10);
    EXPECT_EQ(pair[1], 19); // (31 + 7) / 2
}

TEST(LayerPlaneTransform, NearestOpaqueGivesOnlyFullOrZeroAlpha)
{
    std::mt19937 rng(3);
    // An opaque source: alpha in the target can be 255 where a sample was taken or 0 where the map
    // leaves the source. Nearest must not produce edge values in between.
    PixelPlane::shared_ptr_t source = randomPlane<std::uint8_t>(rng, {70, 50}, true, 0);
    PixelPlane target(RGBA, DataStorage::TypeU8, {128, 128}, {});
    const double a = 0.5;
    ASSERT_TRUE(transformLayerPlanesNearest<std::uint8_t>(
        *source, target, IRect(0, 0, 128, 128),
        affine(std::cos(a) * 0.7, std::sin(a) * 0.7, -std::sin(a) * 0.7, std::cos(a) * 0.7, -10, 5), nullptr,
        nullptr));
    for (std::uint8_t v : read<std::uint8_t>(*target.channel(Alpha)))
        ASSERT_TRUE(v == 0 || v == 255);
}

// --- The layer operation ---

RasterLayer::ptr_t layerWith(const PixelPlane::shared_ptr_t& plane, IPoint position = {})
{
    RasterLayer::ptr_t layer(new RasterLayer);
    // The layer holds this very plane and not a copy, which the tests below use when they compare
    // addresses.
    layer->SetPixelPlane(plane);
    layer->SetPosition(position);
    return layer;
}

TEST(RasterLayerTransform, ClipAndGridPlacement)
{
    std::mt19937 rng(11);
    RasterLayer::ptr_t source = layerWith(randomPlane<std::uint8_t>(rng, {100, 80}, true, 0), {10, 10});
    RasterLayer target;
    // Flag 0x1 clips to the document: the plane gets the document's size of 200 x 150 and sits at
    // (0, 0).
    target.Transform(*source, geometryOf(affine(1, 0, 0, 1, -30, 7)), {200, 150}, nullptr, 0x2 | 0x1,
                     nullptr);
    EXPECT_EQ(target.Position(), IPoint(0, 0));
    EXPECT_EQ(target.PixelPlane().size(), ISize(200, 150));
    EXPECT_FALSE(target.Flags() & Layer::Moved);
    // Source pixel (50, 0) is at document (60, 10), then shifted by (-30, 7).
    EXPECT_EQ(at<std::uint8_t>(*target.PixelPlane().channel(2), 30, 17),
              at<std::uint8_t>(*source->PixelPlane().channel(2), 50, 0));

    RasterLayer unclipped;
    unclipped.Transform(*source, geometryOf(affine(1, 0, 0, 1, -30, 7)), {200, 150}, nullptr, 0x2, nullptr);
    // The image begins at 10 - 30 = -20, and the plane's origin is moved down to the multiple of
    // 64 below it. Document x = 30 is therefore plane x = 94.
    EXPECT_EQ(unclipped.Position(), IPoint(-64, 0));
    EXPECT_EQ(unclipped.Position().x % 64, 0);
    EXPECT_EQ(at<std::uint8_t>(*unclipped.PixelPlane().channel(2), 30 + 64, 17),
              at<std::uint8_t>(*source->PixelPlane().channel(2), 50, 0));
    EXPECT_EQ(unclipped.PixelPlane().channels(), source->PixelPlane().channels());
}

TEST(RasterLayerTransform, IntoItselfBuildsANewPlane)
{
    std::mt19937 rng(12);
    PixelPlane::shared_ptr_t plane = randomPlane<std::uint16_t>(rng, {64, 64}, true, 0);
    RasterLayer::ptr_t layer = layerWith(plane);
    // Read beforehand for comparison. The local handle keeps the old plane alive, so the new one
    // can't have the same address by chance.
    const std::uint16_t before = at<std::uint16_t>(*plane->channel(3), 10, 10);
    layer->Transform(*layer, geometryOf(affine(1, 0, 0, 1, 0, 0)), {64, 64}, nullptr, 0x2, nullptr);
    EXPECT_NE(&layer->PixelPlane(), plane.get());
    EXPECT_EQ(at<std::uint16_t>(*layer->PixelPlane().channel(3), 10, 10), before);
}

TEST(RasterLayerTransform, ModesFromFlags)
{
    // An opaque half next to a transparent one, shifted by half a pixel: at the border Nearest
    // takes the right-hand (transparent) sample of the tie, Bilinear blends to half alpha,
    // Bicubic (transformLayerPlanes) gives something in between.
    PixelPlane::shared_ptr_t plane(new PixelPlane(RGBA, DataStorage::TypeU8, {64, 64}, {}));
    const std::uint8_t opaque = 255;
    plane->channelForWrite(Alpha)->fillRect(IRect(0, 0, 32, 64), &opaque);
    RasterLayer::ptr_t source = layerWith(plane);
    // The map shifts to the right by 0.5, so the centre 32.5 of pixel 32 comes from source x =
    // 32.0, exactly between opaque column 31 and transparent column 32. Of the flags, 0x2 alone
    // selects nearest, 0x2 with 0x800 bilinear, and 0x800 alone bicubic.
    auto alphaAt = [&](std::uint32_t flags) {
        RasterLayer target;
        target.Transform(*source, geometryOf(affine(1, 0, 0, 1, 0.5, 0)), {64, 64}, nullptr, flags, nullptr);
        return at<std::uint8_t>(*target.PixelPlane().channel(Alpha), 32, 20);
    };
    EXPECT_EQ(alphaAt(0x2), 0);
    EXPECT_EQ(alphaAt(0x2 | 0x800), 128);
    const std::uint8_t cubic = alphaAt(0x800);
    EXPECT_GT(cubic, 0);
    EXPECT_LT(cubic, 255);
}

TEST(RasterLayerTransform, CancelAndBadInputsLeaveTheLayerAsItWas)
{
    std::mt19937 rng(13);
    RasterLayer::ptr_t source = layerWith(randomPlane<std::uint8_t>(rng, {300, 300}, true, 2));
    // Runs once with an empty target and once with one that already has a plane of the document's
    // size. After the cancel the first must still be empty, and the second must hold the same
    // plane with its old contents.
    for (bool ownPlane : {false, true}) {
        RasterLayer target;
        PixelPlane::shared_ptr_t own = randomPlane<std::uint8_t>(rng, {320, 320}, true, 0);
        if (ownPlane)
            target.SetPixelPlane(own);
        const std::uint8_t before = at<std::uint8_t>(*own->channel(Alpha), 5, 5);
        DataStorage::ProgressData progress;
        // Set before the call, so the transform finds the request as soon as it looks.
        progress.cancel = true;
        target.Transform(*source, geometryOf(affine(0.9, 0.3, -0.3, 0.9, 10, 10)), {320, 320}, nullptr, 0x2,
                         &progress);
        EXPECT_EQ(target.Position(), IPoint(0, 0));
        if (ownPlane) {
            EXPECT_EQ(&target.PixelPlane(), own.get());
            EXPECT_EQ(at<std::uint8_t>(*own->channel(Alpha), 5, 5), before);
        } else {
            EXPECT_EQ(target.PixelPlane().size(), ISize(0, 0));
        }
    }
    // A singular composite, a null target and an unsupported element type change nothing.
    RasterLayer target;
    // A position other than the default, so that a reset to (0, 0) would be noticed.
    target.SetPosition({3, 3});
    target.Transform(*source, geometryOf(affine(0, 0, 0, 0, 1, 1)), {64, 64}, nullptr, 0x2, nullptr);
    target.Transform(*source, LayerGeometry(), {64, 64}, nullptr, 0x2, nullptr);
    RasterLayer::ptr_t doubles =
        layerWith(PixelPlane::shared_ptr_t(new PixelPlane(RGBA, DataStorage::TypeDouble, {8, 8}, {})));
    target.Transform(*doubles, geometryOf(affine(1, 0, 0, 1, 0, 0)), {64, 64}, nullptr, 0x2, nullptr);
    EXPECT_EQ(target.Position(), IPoint(3, 3));
    EXPECT_EQ(target.PixelPlane().size(), ISize(0, 0));
}

TEST(RasterLayerTransform, OwnPlaneIsReusedThroughACopy)
{
    std::mt19937 rng(14);
    RasterLayer::ptr_t source = layerWith(randomPlane<std::uint8_t>(rng, {100, 100}, true, 0));
    RasterLayer target;
    // The old plane is opaque everywhere, so an alpha of 0 at (10, 10) afterwards can only come
    // from the transform clearing it.
    target.SetPixelPlane(randomPlane<std::uint8_t>(rng, {200, 200}, true, 0));
    // The source lands at (150, 150) and is clipped at 200, so target pixel (160, 160) shows
    // source pixel (10, 10).
    target.Transform(*source, geometryOf(affine(1, 0, 0, 1, 150, 150)), {200, 200}, nullptr, 0x2 | 0x1,
                     nullptr);
    // Alpha outside the landed rectangle is cleared, inside it is the source's.
    EXPECT_EQ(at<std::uint8_t>(*target.PixelPlane().channel(Alpha), 10, 10), 0);
    EXPECT_EQ(at<std::uint8_t>(*target.PixelPlane().channel(Alpha), 160, 160), 255);
    EXPECT_EQ(at<std::uint8_t>(*target.PixelPlane().channel(2), 160, 160),
              at<std::uint8_t>(*source->PixelPlane().channel(2), 10, 10));
}

} // namespace
