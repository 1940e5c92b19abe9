/*
 * Tests the source box that mapRectToSource computes and the pixels that transformLayerPlanes
 * resamples, both driven by a matrix that maps destination positions to source positions. The
 * helpers fill planes from a seeded generator, move channels to and from row-major vectors, and
 * compute the cubic on their own in double precision. Some tests hold the output against that
 * reference, against exact copies or against hand-worked values; others run the same transform
 * along different roads, or in different pieces, and ask for equal bits. The road switches are
 * state that outlasts the call setting them, so a helper that turns one on has to turn it off
 * before later tests run.
 */
#include "frame/ProgressData.h"
#include "linalg/MatrixRoutines.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/LayerTransform.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Any type other than uint8_t and uint16_t counts as float, so a new sample type needs its own
// branch here and in fullOf.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, uint8_t>::value ? TypeU8 : std::is_same<T, uint16_t>::value ? TypeU16 : TypeFloat;
}
// The stored value that means full scale: the ceiling the cubic is clamped to, the background when
// none is given, and opaque alpha.
template <class T> constexpr double fullOf()
{
    return std::is_same<T, uint8_t>::value ? 255.0 : std::is_same<T, uint16_t>::value ? 65535.0 : 1.0;
}

// Copies a whole channel into a packed vector, so pixel (x, y) sits at y * width + x. T has to
// match the plane's sample type, since the row stride handed to getData is counted in bytes of T.
template <class T> std::vector<T> read(const PixelPlane& plane, uint32_t id)
{
    const DataChannel* ch = plane.channel(id);
    std::vector<T> out(size_t(ch->width()) * ch->height());
    getData(*ch, ch->rect(), out.data(), unsigned(ch->width() * sizeof(T)));
    return out;
}

// The counterpart of read, with the same packed layout. The vector has to hold width * height
// elements, because setData gets only a pointer and a stride.
template <class T> void write(PixelPlane& plane, uint32_t id, const std::vector<T>& v)
{
    DataChannel* ch = plane.channelForWrite(id);
    setData(*ch, ch->rect(), v.data(), unsigned(ch->width() * sizeof(T)));
}

// Both ends of the integer range can be drawn, so clamping at 0 and at full scale is exercised.
// The integer draw goes through int because the standard distributions are not defined for 8-bit
// types.
template <class T> std::vector<T> randomValues(std::mt19937& rng, size_t n)
{
    std::vector<T> v(n);
    for (T& x : v) {
        if constexpr (std::is_floating_point<T>::value)
            x = T(std::uniform_real_distribution<double>(0, 1)(rng));
        else
            x = T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
    }
    return v;
}

// A plane of the set with random colour channels; alpha, when in the set, opaque.
template <class T> PixelPlane randomPlane(std::mt19937& rng, ChannelSet set, int w, int h)
{
    PixelPlane p(set, typeOf<T>(), ISize(w, h), {});
    // Ids are visited in rising order and each colour channel draws w * h values, so the content
    // depends on the seed, the set and the size together. Alpha takes no draws.
    for (uint32_t id = 1; id < 31; ++id) {
        if (!(set & channelBit(id)))
            continue;
        if (id == ChannelAlpha)
            p.channelForWrite(id)->fillRectMax(p.channel(id)->rect());
        else
            write(p, id, randomValues<T>(rng, size_t(w) * h));
    }
    return p;
}

// As the map runs from destination to source, a scale above 1 shrinks the picture: at 2, one
// destination pixel steps two source pixels. The translation keeps the centre fixed: x = cx, y =
// cy gives c * cx - s * cy + cx - c * cx + s * cy = cx.
DAffineTransform rotation(double degrees, double cx, double cy, double scale = 1.0)
{
    // Destination to source: about the centre (cx, cy) of both images.
    const double a = degrees * M_PI / 180.0, c = std::cos(a) * scale, s = std::sin(a) * scale;
    return DAffineTransform(c, s, 0, -s, c, 0, cx - c * cx + s * cy, cy - s * cx - c * cy, 1);
}

// The Keys cubic with parameter -0.75, written apart from the kernel under test. It is 1 at 0 and
// 0 at 1 and 2, so a tap on a pixel centre returns that pixel; at 0.5 it gives 0.15625 - 0.5625 +
// 1 = 0.59375.
double keys(double d)
{
    d = std::fabs(d);
    if (d <= 1)
        return 1.25 * d * d * d - 2.25 * d * d + 1;
    if (d < 2)
        return -0.75 * d * d * d + 3.75 * d * d - 6 * d + 3;
    return 0;
}

// The cubic value at the source position of the destination pixel centre, in double precision;
// false when a tap lies outside the source.
template <class T>
bool referenceValue(const std::vector<T>& src, int w, int h, const DAffineTransform& m, int x, int y,
                    double& out)
{
    // Pixel centres lie at half-integers, so half a pixel is added before the map and taken off
    // after it to reach index space. Under the identity x = 3 maps to 3.5, u is 3, and only the
    // tap at index 3 has weight.
    const DPoint p = m.map(x + 0.5, y + 0.5);
    const double u = p.x - 0.5, v = p.y - 0.5;
    const double i = std::floor(u), j = std::floor(v);
    // The taps run from i - 1 to i + 2. For w = 160 that admits i from 1 to 157, and it also keeps
    // the casts to size_t below from seeing a negative index.
    if (i - 1 < 0 || j - 1 < 0 || i + 2 > w - 1 || j + 2 > h - 1)
        return false;
    double s = 0;
    // The sixteen weights are not normalised, because the four of each axis already sum to one.
    // The result is not clamped either; the caller does that.
    for (int ky = -1; ky <= 2; ++ky)
        for (int kx = -1; kx <= 2; ++kx)
            s += double(src[size_t(j + ky) * w + size_t(i + kx)]) * keys(u - (i + kx)) * keys(v - (j + ky));
    out = s;
    return true;
}

} // namespace

// The box is half-open and goes one pixel beyond the mapped right and bottom edges: 64 becomes 65
// under the identity.
TEST(LayerTransform, SourceBoxOfTheIdentityReachesOnePixelFurther)
{
    const DAffineTransform id;
    EXPECT_EQ(mapRectToSource(IRect(0, 0, 64, 64), IRect(0, 0, 100, 100), id, id), IRect(0, 0, 65, 65));
    // A mirror: the first and third corners swap roles, the box is still normalised.
    const DAffineTransform mirror(-1, 0, 0, 0, 1, 0, 100, 0, 1);
    // The mirror sends x to 100 - x, so columns 10 to 20 land on 80 to 90 and the extra pixel
    // makes the right edge 91. The rows 0 to 10 become 0 to 11.
    EXPECT_EQ(mapRectToSource(IRect(10, 0, 20, 10), IRect(0, 0, 100, 100), mirror, mirror.inverted()),
              IRect(80, 0, 91, 11));
}

TEST(LayerTransform, FoldedProjectiveQuadTakesTheClippedBox)
{
    // W crosses 0 inside the rectangle, so its image folds through infinity.
    const DAffineTransform m(1, 0, -0.02, 0, 1, 0, 0, 0, 1);
    // W is 1 - 0.02 * x, which is zero at x = 50 and -1 at x = 100. The corners therefore map to
    // (0, 0), (-100, 0), (-100, -40) and (0, 40), a quad whose sides cross.
    const IRect rect(0, 0, 100, 40), bounds(0, 0, 80, 60);
    const DAffineTransform inv = m.inverted();
    double quad[8];
    const DPoint c[4] = {m.map(0, 0), m.map(100, 0), m.map(100, 40), m.map(0, 40)};
    for (int k = 0; k < 4; ++k) {
        quad[2 * k] = c[k].x;
        quad[2 * k + 1] = c[k].y;
    }
    // Establishes that the input really is the folded case. With a convex quad the comparison
    // below would say nothing about the clipped box.
    ASSERT_FALSE(isConvexQuad(quad));
    double outMap[9], inMap[9], box[4];
    m.toArray(outMap);
    inv.toArray(inMap);
    // The same two rectangles as above, rewritten as left, top, right, bottom in doubles: the
    // destination clip first, then the source bounds.
    const double clip[4] = {0, 0, 100, 40}, src[4] = {0, 0, 80, 60};
    clipProjectedRect(outMap, inMap, clip, src, box);
    // The low edges are floored and the high edges raised, so the whole-pixel box contains the
    // fractional one. No further pixel is added here, unlike in the identity case.
    EXPECT_EQ(mapRectToSource(rect, bounds, m, inv), IRect(int(std::floor(box[0])), int(std::floor(box[1])),
                                                           int(std::ceil(box[2])), int(std::ceil(box[3]))));
}

// A containment property over 200 random maps: each destination pixel centre has to fall inside
// the half-open box, or a resampler reading only that box would miss its source.
TEST(LayerTransform, SourceBoxHoldsEveryPixelCentreOfRandomAffineMaps)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> angle(90, 180), shear(-1, 1), scale(0.3, 3), shift(-50, 50);
    for (int round = 0; round < 200; ++round) {
        DAffineTransform m = rotation(angle(rng), 40, 30, scale(rng));
        m.m21 += shear(rng);
        m.m31 += shift(rng);
        m.m32 += shift(rng);
        // Every other round negates the image of the destination x axis, which flips the sign of
        // the determinant, so both orientations are covered.
        if (round % 2) {
            m.m11 = -m.m11;
            m.m12 = -m.m12;
        }
        // Truncation puts the left and top edges between 0 and 99; the sides below come out
        // between 7 pixels (1 + 6) and 60 (1 + 59).
        const IRect rect(int(shift(rng)) + 50, int(shift(rng)) + 50, 0, 0);
        const IRect r(rect.left, rect.top, rect.left + 1 + int(scale(rng) * 20),
                      rect.top + 1 + int(scale(rng) * 20));
        // Many of these centres map to negative coordinates and still have to be inside the box,
        // so the box of an affine map may reach beyond the bounds passed in.
        const IRect box = mapRectToSource(r, IRect(0, 0, 500, 500), m, m.inverted());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const DPoint p = m.map(x + 0.5, y + 0.5);
                ASSERT_GE(p.x, box.left);
                ASSERT_LT(p.x, box.right);
                ASSERT_GE(p.y, box.top);
                ASSERT_LT(p.y, box.bottom);
            }
    }
}

// Covers boxes that cannot be turned into integers as they stand: one without finite corners and
// one far beyond the range of int.
TEST(LayerTransform, NonFiniteBoxIsEmpty)
{
    // With every entry zero W is 0 at each point, so no source position exists and the answer has
    // to be an empty rectangle.
    const DAffineTransform m(0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(mapRectToSource(IRect(0, 0, 10, 10), IRect(0, 0, 10, 10), m, m.inverted()).isEmpty());
    // The far corner maps to 1e301. The right edge has to stay at or below 10 + 40 + 64 = 114
    // instead of being a conversion of that value to int.
    const DAffineTransform huge(1e300, 0, 0, 0, 1e300, 0, 0, 0, 1);
    const IRect box = mapRectToSource(IRect(0, 0, 10, 10), IRect(0, 0, 10, 10), huge, huge.inverted());
    EXPECT_LE(box.right, 10 + 4 * 10 + 64);
}

// Maps that land on pixel centres have to return the source values bit for bit, with no rounding
// left by the cubic. The size 150 x 130 leaves partial tiles at the right and bottom, as tiles are
// 64 pixels wide and high.
template <class T> void checkExactCopies()
{
    std::mt19937 rng(3);
    const int w = 150, h = 130;
    PixelPlane src = randomPlane<T>(rng, RgbSet, w, h);
    // dx and dy are the expected source offset of each matrix. The shift by 7, -3 stays within a
    // tile, while -64 is a whole tile and 65 one pixel more, so source and destination tiles line
    // up in one axis and not in the other.
    struct Case {
        DAffineTransform m;
        int dx, dy;
    } cases[] = {
        {DAffineTransform(), 0, 0},
        {DAffineTransform(1, 0, 0, 0, 1, 0, 7, -3, 1), 7, -3},
        {DAffineTransform(1, 0, 0, 0, 1, 0, -64, 65, 1), -64, 65},
        // Every entry times 2: W = 2 everywhere, the same map.
        {DAffineTransform(2, 0, 0, 0, 2, 0, 0, 0, 2), 0, 0},
    };
    for (const Case& c : cases) {
        PixelPlane dst(RgbSet, typeOf<T>(), ISize(w, h), {});
        // The last two arguments are the progress record and the background values. Null means no
        // progress is reported and the outside is filled with full scale.
        ASSERT_TRUE(transformLayerPlanes<T>(src, dst, IRect(IPoint(), dst.size()), c.m, nullptr, nullptr));
        for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
            const std::vector<T> in = read<T>(src, id), out = read<T>(dst, id);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The matrix leads from destination to source, so the offset is added to the
                    // destination position. With dx = 7 column 0 shows source column 7, and
                    // columns 143 to 149 show the background.
                    const int sx = x + c.dx, sy = y + c.dy;
                    // Outside the source: the background (full scale), no alpha to carry coverage.
                    const T expected =
                        sx >= 0 && sx < w && sy >= 0 && sy < h ? in[size_t(sy) * w + sx] : T(fullOf<T>());
                    ASSERT_EQ(out[size_t(y) * w + x], expected)
                        << x << "," << y << " shift " << c.dx << "," << c.dy;
                }
        }
    }
}

TEST(LayerTransform, IdentityWholePixelShiftsAndScaledMatricesCopyExactly)
{
    checkExactCopies<uint8_t>();
    checkExactCopies<uint16_t>();
    checkExactCopies<float>();
}

// Interior pixels against the double-precision cubic. Measured worst differences: u8 0.5001 (the
// rounding of the stored value), u16 0.71 (positions and sums in single precision, over steep
// random data), float 4.4e-6.
template <class T> void checkAgainstReference(double bound)
{
    std::mt19937 rng(17);
    const int w = 160, h = 140;
    PixelPlane src = randomPlane<T>(rng, RgbSet, w, h);
    const std::vector<T> red = read<T>(src, ChannelRed);
    // None of these maps steps much more than one source pixel per destination pixel, so the
    // reference can read the source as it is. The perspective entry has W growing away from the
    // origin, which makes the tap fractions vary along both axes.
    const DAffineTransform maps[] = {
        rotation(30, 80, 70),
        rotation(0, 80, 70, 1 / 1.7),
        rotation(0, 80, 70, 1.7 / 2),
        DAffineTransform(1, 0, 0, 0.35, 1, 0, -20, 3, 1),
        DAffineTransform(0.9, 0.05, 2e-4, -0.05, 0.95, 1e-4, 5, 4, 1),
    };
    for (const DAffineTransform& m : maps) {
        PixelPlane dst(RgbSet, typeOf<T>(), ISize(w, h), {});
        ASSERT_TRUE(transformLayerPlanes<T>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, nullptr));
        const std::vector<T> out = read<T>(dst, ChannelRed);
        double worst = 0;
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double ref;
                // Pixels whose taps leave the source depend on the border rule, which the
                // reference does not model, so they are left out.
                if (!referenceValue(red, w, h, m, x, y, ref))
                    continue;
                ++compared;
                // The kernel is negative between 1 and 2, so over random data the cubic
                // overshoots. The reference is clamped to 0 and full scale before the comparison,
                // for float as well.
                worst = std::max(
                    worst, std::fabs(double(out[size_t(y) * w + x]) - std::clamp(ref, 0.0, fullOf<T>())));
            }
        // Guards against an empty comparison: more than 22400 / 4 = 5600 pixels must have been
        // checked, or a worst difference of 0 would prove nothing.
        EXPECT_GT(compared, w * h / 4);
        EXPECT_LE(worst, bound) << m.m11 << " " << m.m12 << " " << m.m13;
    }
}

TEST(LayerTransform, InteriorPixelsMatchADoublePrecisionCubic)
{
    // The bounds are in units of the stored type: levels out of 255, levels out of 65535, and
    // fractions of 1.0. Rounding to a whole level alone accounts for up to 0.5 in the integer
    // types.
    checkAgainstReference<uint8_t>(0.6);
    checkAgainstReference<uint16_t>(1.0);
    checkAgainstReference<float>(1e-5);
}

// At a step of two source pixels the source is first reduced to means of 2 x 2 blocks, and the
// cubic runs over those means. The test pins the rounding of the means as well as the position of
// the taps.
TEST(LayerTransform, HalfShrinkBlendsTruncatedBlockMeansAtAQuarter)
{
    std::mt19937 rng(6);
    const int w = 256, h = 256;
    PixelPlane src = randomPlane<uint8_t>(rng, GraySet, w, h);
    const std::vector<uint8_t> in = read<uint8_t>(src, ChannelGray);
    PixelPlane dst(GraySet, TypeU8, ISize(128, 128), {});
    const DAffineTransform m(2, 0, 0, 0, 2, 0, 0, 0, 1);
    ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, nullptr));
    const std::vector<uint8_t> out = read<uint8_t>(dst, ChannelGray);
    auto block = [&](int bx, int by) {
        const int s = in[size_t(2 * by) * w + 2 * bx] + in[size_t(2 * by) * w + 2 * bx + 1] +
                      in[size_t(2 * by + 1) * w + 2 * bx] + in[size_t(2 * by + 1) * w + 2 * bx + 1];
        // Integer division drops the remainder before the cubic sees the value: a block summing to
        // 7 counts as 1, not 1.75. Rounded means would shift the expected values.
        return double(s / 4);
    };
    double worst = 0;
    // The border is left out so that all taps hit real blocks: at x = 125 they reach x + 2 = 127,
    // the last of the 128 blocks.
    for (int y = 2; y < 126; ++y)
        for (int x = 2; x < 126; ++x) {
            double v = 0;
            // The taps lie at distances 1.25, 0.25, 0.75 and 1.75 from a point a quarter of a
            // block past block x. Their weights are -0.10546875, 0.87890625, 0.26171875 and
            // -0.03515625, which sum to one.
            for (int ky = 0; ky < 4; ++ky)
                for (int kx = 0; kx < 4; ++kx)
                    v += block(x - 1 + kx, y - 1 + ky) * keys(kx - 1 - 0.25) * keys(ky - 1 - 0.25);
            worst = std::max(worst, std::fabs(out[size_t(y) * 128 + x] - std::clamp(v, 0.0, 255.0)));
        }
    EXPECT_LE(worst, 0.6);
}

// Colour is 255 exactly where alpha is 0, and 0 elsewhere. Any tap that ignores its alpha weight
// therefore shows up as a value above 0.
TEST(LayerTransform, ColourUnderZeroAlphaNeverShows)
{
    std::mt19937 rng(12);
    const int w = 120, h = 100;
    PixelPlane src(RgbAlphaSet, TypeU8, ISize(w, h), {});
    std::vector<uint8_t> alpha(size_t(w) * h), colour(size_t(w) * h);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // Two draws in three give a pixel with some alpha, so nearly every neighbourhood of taps
        // mixes both kinds. The range below starts at 1, as a 0 there would break the pairing with
        // colour.
        const bool opaque = std::uniform_int_distribution<int>(0, 2)(rng) != 0;
        alpha[i] = opaque ? uint8_t(std::uniform_int_distribution<int>(1, 255)(rng)) : 0;
        colour[i] = opaque ? 0 : 255;
    }
    write(src, ChannelAlpha, alpha);
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        write(src, id, colour);
    // An interpolating rotation, a shrink by 3 that goes through the reduction, and the identity,
    // which copies: each has to respect the weights in its own way.
    for (const DAffineTransform& m : {rotation(33, 60, 50), rotation(10, 60, 50, 3.0), DAffineTransform()}) {
        PixelPlane dst(RgbAlphaSet, TypeU8, ISize(w, h), {});
        ASSERT_TRUE(
            transformLayerPlanes<uint8_t>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, nullptr));
        // This holds for the entire plane, including the corners the turned source does not reach;
        // with an alpha channel they must not receive the full-scale background.
        for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
            EXPECT_EQ(read<uint8_t>(dst, id), std::vector<uint8_t>(size_t(w) * h, 0));
        const std::vector<uint8_t> a = read<uint8_t>(dst, ChannelAlpha);
        // An output without any coverage would pass the colour check trivially, so some alpha has
        // to have arrived.
        EXPECT_GT(*std::max_element(a.begin(), a.end()), 0);
    }
}

TEST(LayerTransform, TransparentSourceLeavesColourAndZeroAlpha)
{
    // Source alpha is never written; the test relies on a new plane's channels reading as zero.
    PixelPlane src(RgbAlphaSet, TypeU16, ISize(200, 200), {});
    const uint16_t grey = 30000;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        src.channelForWrite(id)->fillRect(IRect(IPoint(), src.size()), &grey);
    PixelPlane dst(RgbAlphaSet, TypeU16, ISize(200, 200), {});
    // The destination starts out opaque and marked. Zero alpha afterwards proves that alpha was
    // written, and the surviving marker proves that colour was not, neither with the source's
    // 30000 nor with a background.
    const uint16_t marker = 1234, opaque = 65535;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        dst.channelForWrite(id)->fillRect(IRect(IPoint(), dst.size()), &marker);
    dst.channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint(), dst.size()), &opaque);
    ASSERT_TRUE(transformLayerPlanes<uint16_t>(src, dst, IRect(IPoint(), dst.size()), rotation(20, 100, 100),
                                               nullptr, nullptr));
    EXPECT_EQ(read<uint16_t>(dst, ChannelAlpha), std::vector<uint16_t>(200 * 200, 0));
    EXPECT_EQ(read<uint16_t>(dst, ChannelRed), std::vector<uint16_t>(200 * 200, marker));
}

TEST(LayerTransform, BackgroundOutsideAndAntialiasedBorderOfAFourfoldEnlargement)
{
    PixelPlane src(RgbSet, TypeU8, ISize(8, 8), {});
    const uint8_t v = 100;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        src.channelForWrite(id)->fillRect(IRect(IPoint(), src.size()), &v);
    // Source [0, 8] covers destination [-0.5, 31.5]: pixel 31 is half inside.
    const DAffineTransform m(0.25, 0, 0, 0, 0.25, 0, 0.125, 0.125, 1);
    // One value per colour channel, in the order of the channel ids: red 200, green 0, blue 50.
    const uint8_t background[3] = {200, 0, 50};
    PixelPlane dst(RgbSet, TypeU8, ISize(64, 64), {});
    ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, background));
    const std::vector<uint8_t> r = read<uint8_t>(dst, ChannelRed), b = read<uint8_t>(dst, ChannelBlue);
    // The source is uniform, so the cubic gives 100 wherever the taps fall, and the differences in
    // the checks below come from coverage alone.
    EXPECT_EQ(r[size_t(10) * 64 + 10], 100);
    // Pixel 31 spans 31 to 32 and the source ends at 31.5, so it is covered by half: (100 + 200) /
    // 2 = 150 in red and (100 + 50) / 2 = 75 in blue. In the corner both halves multiply to a
    // quarter, which gives 150 + 25 = 175.
    EXPECT_EQ(r[size_t(10) * 64 + 31], 150);
    EXPECT_EQ(b[size_t(10) * 64 + 31], 75);
    EXPECT_EQ(r[size_t(31) * 64 + 31], 200 * 0.75 + 100 * 0.25);
    EXPECT_EQ(r[size_t(10) * 64 + 40], 200);
    EXPECT_EQ(r[size_t(50) * 64 + 50], 200);

    // Without background values the outside is full scale.
    PixelPlane dst2(RgbSet, TypeU8, ISize(64, 64), {});
    ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, dst2, IRect(IPoint(), dst2.size()), m, nullptr, nullptr));
    // Green tells the two cases apart: the background above would have given 0 here.
    EXPECT_EQ(read<uint8_t>(dst2, ChannelGreen)[size_t(50) * 64 + 50], 255);
}

// Where every tap reads the same opaque value, the result has to stay a uniform tile rather than
// become 4096 equal pixels. 0.25 is exact in binary, so the stored value can be compared for
// equality.
TEST(LayerTransform, UniformOpaqueSourceGivesSharedUniformTiles)
{
    PixelPlane src(RgbAlphaSet, TypeFloat, ISize(400, 400), {});
    const float v = 0.25f, one = 1.0f;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        src.channelForWrite(id)->fillRect(IRect(IPoint(), src.size()), &v);
    src.channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint(), src.size()), &one);
    PixelPlane dst(RgbAlphaSet, TypeFloat, ISize(256, 256), {});
    ASSERT_TRUE(transformLayerPlanes<float>(src, dst, IRect(IPoint(), dst.size()), rotation(15, 128, 128),
                                            nullptr, nullptr));
    // The tiles whose widened source box lies inside the source.
    for (uint32_t tile : {5u, 6u, 9u, 10u}) {
        // The destination is four tiles wide and high, so these indices are the middle four.
        // Turned by 15 degrees about (128, 128) they reach only from about 50 to 206 in the
        // source, well inside its 400 pixels, whereas the outer tiles pass its edge.
        EXPECT_TRUE(dst.channel(ChannelRed)->isTileUniform(tile)) << tile;
        EXPECT_TRUE(dst.channel(ChannelAlpha)->isTileUniform(tile)) << tile;
        float got = 0;
        dst.channel(ChannelRed)->tileValue(tile, &got);
        EXPECT_EQ(got, v);
    }
}

TEST(LayerTransform, ProgressCountsEveryPixelOnceAndStopsOnCancel)
{
    std::mt19937 rng(1);
    PixelPlane src = randomPlane<uint8_t>(rng, RgbSet, 200, 200);
    PixelPlane dst(RgbSet, TypeU8, ISize(200, 200), {});
    ProgressData progress;
    // The rectangle sticks out 10 columns to the left and 100 rows below. Progress still has to
    // end at 1, so the total must count only the pixels that remain after clipping to the plane.
    ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, dst, IRect(-10, 5, 190, 300), rotation(5, 100, 100),
                                              &progress, nullptr));
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);

    // An empty or off-plane rectangle opens no stage and writes nothing.
    ProgressData idle;
    // Having nothing to do counts as success, not as a cancelled run, and the total stays at 0
    // because no stage was opened.
    EXPECT_TRUE(transformLayerPlanes<uint8_t>(src, dst, IRect(300, 300, 400, 400), DAffineTransform(), &idle,
                                              nullptr));
    EXPECT_EQ(idle.total.load(), 0);

    PixelPlane dst2(RgbSet, TypeU8, ISize(200, 200), {});
    const uint8_t marker = 9;
    // The marker separates pixels never touched (9) from pixels that were only pre-filled (255).
    dst2.channelForWrite(ChannelRed)->fillRect(IRect(IPoint(), dst2.size()), &marker);
    ProgressData cancelled;
    // Set before the call, so the transform stops at its first look at the flag, which comes after
    // one tile of work. It must return false and still close its stage.
    cancelled.cancel = true;
    EXPECT_FALSE(transformLayerPlanes<uint8_t>(src, dst2, IRect(IPoint(), dst2.size()), rotation(5, 100, 100),
                                               &cancelled, nullptr));
    EXPECT_TRUE(cancelled.stages.empty());
    const std::vector<uint8_t> r = read<uint8_t>(dst2, ChannelRed), in = read<uint8_t>(src, ChannelRed);
    // The pre-fill covers the rectangle; only the first tile was resampled.
    EXPECT_EQ(r[size_t(199) * 200 + 199], 255);
    // (30, 30) lies in the first 64 x 64 tile and (199, 199) in the last. The check relies on this
    // seed not producing 255 at that place.
    EXPECT_NE(r[size_t(30) * 200 + 30], 255);
}

// For matrices that give no sensible picture the only promise is containment: pixels outside the
// rectangle keep their value whatever happens inside.
TEST(LayerTransform, DegenerateMatricesWriteOnlyInsideTheRectangle)
{
    std::mt19937 rng(30);
    PixelPlane src = randomPlane<uint8_t>(rng, RgbSet | channelBit(ChannelAlpha), 130, 100);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // In order: W zero everywhere, a singular matrix, a NaN, an infinite shift, a W that vanishes
    // along a line through the rectangle, a W close to zero along the diagonal, a map that gathers
    // all pixels near (5, 5), and one that stretches one axis while collapsing the other.
    const DAffineTransform maps[] = {
        DAffineTransform(0, 0, 0, 0, 0, 0, 0, 0, 0),
        DAffineTransform(1, 2, 0, 2, 4, 0, 0, 0, 1),
        DAffineTransform(nan, 0, 0, 0, 1, 0, 0, 0, 1),
        DAffineTransform(1, 0, 0, 0, 1, 0, inf, 0, 1),
        DAffineTransform(1, 0, -0.02, 0, 1, 0.01, 0, 0, 1),
        DAffineTransform(1, 0, 1e3, 0, 1, -1e3, 0, 0, 1e-9),
        DAffineTransform(1e-12, 0, 0, 0, 1e-12, 0, 5, 5, 1),
        DAffineTransform(1e12, 0, 0, 0, 1e-12, 0, 0, 0, 1),
    };
    // Its edges cut through tiles, as the lines at 64 lie inside it. A write of a whole tile would
    // overwrite marked neighbours and be noticed.
    const IRect rect(20, 30, 110, 90);
    for (const DAffineTransform& m : maps) {
        PixelPlane dst(RgbSet | channelBit(ChannelAlpha), TypeU8, ISize(130, 100), {});
        const uint8_t marker = 77;
        for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
            dst.channelForWrite(id)->fillRect(IRect(IPoint(), dst.size()), &marker);
        // The return value is left unread on purpose: whether such a matrix counts as success is
        // not part of what is tested.
        transformLayerPlanes<uint8_t>(src, dst, rect, m, nullptr, nullptr);
        for (uint32_t id : {ChannelRed, ChannelAlpha}) {
            const std::vector<uint8_t> out = read<uint8_t>(dst, id);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 130; ++x)
                    if (!(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)) {
                        ASSERT_EQ(out[size_t(y) * 130 + x], marker);
                    }
        }
    }
}

namespace {

// Both roads of the interior taps over one set of channels: the same bits (but for the sign of
// a NaN, whose operand the compiler chooses).
template <class T> void checkRoadsAgree(ChannelSet set, unsigned seed)
{
    std::mt19937 rng(seed);
    const int w = 150, h = 130;
    PixelPlane src = randomPlane<T>(rng, set, w, h);
    // randomPlane makes alpha opaque, which would leave the weighting of the taps untested, so it
    // is replaced here.
    if (set & channelBit(ChannelAlpha)) {
        // Alpha weights the taps: random, a quarter of it transparent.
        std::vector<T> alpha = randomValues<T>(rng, size_t(w) * h);
        for (T& a : alpha)
            if (rng() % 4 == 0)
                a = T(0);
        write(src, ChannelAlpha, alpha);
    }
    if constexpr (std::is_same<T, float>::value) {
        // Values outside [0, 1] and non-finite ones pass through the sums unchanged.
        const uint32_t first = set & channelBit(ChannelRed) ? ChannelRed : ChannelCyan;
        std::vector<T> v = read<T>(src, first);
        v[size_t(60) * w + 70] = std::numeric_limits<float>::quiet_NaN();
        v[size_t(20) * w + 30] = std::numeric_limits<float>::infinity();
        v[size_t(100) * w + 90] = 3.5f;
        v[size_t(101) * w + 90] = -2.0f;
        write(src, first, v);
    }
    const DAffineTransform maps[] = {
        rotation(30, 75, 65),
        rotation(0, 75, 65, 1 / 1.7),
        rotation(10, 75, 65, 2.5),
        rotation(0, 75, 65, 10),
        DAffineTransform(0.9, 0.05, 2e-4, -0.05, 0.95, 1e-4, 5, 4, 1),
    };
    for (const DAffineTransform& m : maps) {
        // Five slots cover the largest case, four inks plus alpha. Slots of absent channels stay
        // empty vectors, and the comparison passes over them because their size is 0.
        std::vector<T> out[2][5];
        for (int scalar = 0; scalar < 2; ++scalar) {
            // Pass 0 takes the vector road and pass 1 the element loop; everything else, including
            // the source plane, is the same for both.
            Simd::forceScalarRows(scalar == 1);
            PixelPlane dst(set, typeOf<T>(), ISize(w, h), {});
            ASSERT_TRUE(transformLayerPlanes<T>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, nullptr));
            int k = 0;
            for (uint32_t id = 1; id < 31; ++id)
                if (set & channelBit(id))
                    out[scalar][k++] = read<T>(dst, id);
        }
        Simd::forceScalarRows(false);
        for (int k = 0; k < 5; ++k)
            for (size_t i = 0; i < out[0][k].size(); ++i) {
                // Two NaNs match whatever their bits. All other values are compared by bytes,
                // which also tells -0.0 from 0.0, a difference that == would hide.
                const bool nans = std::isnan(double(out[0][k][i])) && std::isnan(double(out[1][k][i]));
                ASSERT_TRUE(nans || std::memcmp(&out[0][k][i], &out[1][k][i], sizeof(T)) == 0)
                    << "channel " << k << " at " << i << " map " << m.m11 << " " << m.m12 << " " << m.m13;
            }
    }
}

} // namespace

TEST(LayerTransform, VectorTapsStoreWhatTheElementLoopStores)
{
    checkRoadsAgree<uint8_t>(RgbSet, 21);
    checkRoadsAgree<uint16_t>(RgbSet, 22);
    checkRoadsAgree<float>(RgbSet, 23);
    checkRoadsAgree<uint8_t>(CmykSet, 24);
    checkRoadsAgree<float>(CmykSet, 25);
    checkRoadsAgree<uint8_t>(RgbAlphaSet, 26);
    checkRoadsAgree<uint16_t>(RgbAlphaSet, 27);
    checkRoadsAgree<float>(RgbAlphaSet, 28);
}

namespace {

// The eight-wide taps of the affine rows against the four-lane taps and the element loop, over
// rotations, shrinks by a power of two and by other factors, an enlargement and a perspective
// map (which keeps the walk), into a rectangle of partial tiles and rows of no multiple of eight
// whose edge pixels take the careful rule; with an opaque alpha channel, a varying one or none.
// The same bits (but for the sign of a NaN).
template <class T> void checkWideTapsAgree(ChannelSet set, unsigned seed, bool randomAlpha = false)
{
    std::mt19937 rng(seed);
    const int w = 420, h = 380;
    PixelPlane src = randomPlane<T>(rng, set, w, h);
    if (randomAlpha) {
        // Alpha weights the taps: random, a quarter of it transparent.
        std::vector<T> alpha = randomValues<T>(rng, size_t(w) * h);
        for (T& a : alpha)
            if (rng() % 4 == 0)
                a = T(0);
        write(src, ChannelAlpha, alpha);
    }
    if constexpr (std::is_same<T, float>::value) {
        const uint32_t first = set & channelBit(ChannelRed) ? ChannelRed : ChannelCyan;
        std::vector<T> v = read<T>(src, first);
        v[size_t(60) * w + 70] = std::numeric_limits<float>::quiet_NaN();
        v[size_t(20) * w + 30] = std::numeric_limits<float>::infinity();
        v[size_t(100) * w + 90] = 3.5f;
        v[size_t(101) * w + 90] = -2.0f;
        write(src, first, v);
    }
    const DAffineTransform maps[] = {
        rotation(30, 75, 65),
        rotation(-20, 90, 60, 1 / 1.7),
        rotation(10, 75, 65, 2.5),
        rotation(25, 80, 70, 2),
        rotation(40, 70, 60, 4),
        rotation(0, 75, 65, 3),
        DAffineTransform(0.9, 0.05, 2e-4, -0.05, 0.95, 1e-4, 5, 4, 1),
    };
    // The rectangle below runs from 3 to 149, so its tile pieces are 61, 64 and 21 pixels wide.
    // Two of the three leave a remainder after groups of eight.
    const int dw = 150, dh = 133;
    for (const DAffineTransform& m : maps) {
        std::vector<T> out[3][5];
        // Road 0 sets no switch and takes the eight-wide taps, road 1 is held to the four-lane
        // ones and road 2 to the element loop.
        for (int road = 0; road < 3; ++road) {
            forceSse2ResampleRows(road == 1);
            Simd::forceScalarRows(road == 2);
            PixelPlane dst(set, typeOf<T>(), ISize(dw, dh), {});
            const bool done = transformLayerPlanes<T>(src, dst, IRect(3, 2, dw - 1, dh), m, nullptr, nullptr);
            // Both switches are released before the result is asserted: a failing ASSERT returns
            // from the function at once and would otherwise leave them set for the tests that
            // follow.
            forceSse2ResampleRows(false);
            Simd::forceScalarRows(false);
            ASSERT_TRUE(done);
            int k = 0;
            for (uint32_t id = 1; id < 31; ++id)
                if (set & channelBit(id))
                    out[road][k++] = read<T>(dst, id);
        }
        // Roads 1 and 2 are each compared with road 0, so a mismatch in both points at the
        // eight-wide taps and a mismatch in one at that road.
        for (int road = 1; road < 3; ++road)
            for (int k = 0; k < 5; ++k)
                for (size_t i = 0; i < out[0][k].size(); ++i) {
                    const bool nans = std::isnan(double(out[0][k][i])) && std::isnan(double(out[road][k][i]));
                    ASSERT_TRUE(nans || std::memcmp(&out[0][k][i], &out[road][k][i], sizeof(T)) == 0)
                        << "road " << road << " channel " << k << " at " << i % size_t(dw) << ","
                        << i / size_t(dw) << " map " << m.m11 << " " << m.m12 << " " << m.m13;
                }
    }
}

} // namespace

TEST(LayerTransform, WideTapsStoreWhatTheOtherRoadsStore)
{
    // Without AVX2 road 0 could not be the eight-wide one, and the comparison would pass without
    // having tested it.
    if (!avx2ResampleRowsUsable())
        GTEST_SKIP() << "no AVX2 on this processor";
    checkWideTapsAgree<uint8_t>(RgbSet, 41);
    checkWideTapsAgree<uint16_t>(RgbSet, 42);
    checkWideTapsAgree<float>(RgbSet, 43);
    checkWideTapsAgree<uint8_t>(CmykSet, 44);
    checkWideTapsAgree<uint8_t>(RgbAlphaSet, 45);
    checkWideTapsAgree<uint16_t>(RgbAlphaSet, 46);
    checkWideTapsAgree<float>(CmykSet, 47);
    // Alpha-weighted taps of the careful rule, with the weights summed in the fourth lane for
    // three channels and on their own for four.
    checkWideTapsAgree<uint8_t>(RgbAlphaSet, 48, true);
    checkWideTapsAgree<uint16_t>(CmykSet | channelBit(ChannelAlpha), 49, true);
    checkWideTapsAgree<float>(CmykSet | channelBit(ChannelAlpha), 50, true);
}

// A rotated shrink reduces the source once for all tiles (and each window on its own where alpha
// weights it): the whole rectangle at once gives what each tile gives alone, whose reduced
// region is its own window, with alpha opaque in one part and varying in another.
TEST(LayerTransform, RotatedShrinkOfTheWholeRectangleEqualsOneTileAtATime)
{
    std::mt19937 rng(31);
    const int w = 330, h = 290;
    PixelPlane src = randomPlane<uint8_t>(rng, RgbAlphaSet, w, h);
    // Rows 0 to 199 are opaque and rows 200 to 289 vary, so some windows can share the common
    // reduction, others need their own, and some straddle the border between the two.
    std::vector<uint8_t> alpha(size_t(w) * h, 255);
    for (int y = 200; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = uint8_t(rng() % 256);
    write(src, ChannelAlpha, alpha);
    for (const double scale : {2.0, 3.0}) {
        const DAffineTransform m = rotation(25, 165, 145, scale);
        PixelPlane whole(RgbAlphaSet, TypeU8, ISize(200, 190), {});
        PixelPlane tiles(RgbAlphaSet, TypeU8, ISize(200, 190), {});
        ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, whole, IRect(0, 0, 200, 190), m, nullptr, nullptr));
        // Twelve calls, four across and three down. The last column asks for 192 to 256 and the
        // last row for 128 to 192, both past the 200 x 190 plane, and rely on the transform
        // clipping them.
        for (int ty = 0; ty < 190; ty += 64)
            for (int tx = 0; tx < 200; tx += 64)
                ASSERT_TRUE(transformLayerPlanes<uint8_t>(src, tiles, IRect(tx, ty, tx + 64, ty + 64), m,
                                                          nullptr, nullptr));
        // Equality is exact. A reduction whose block grid started at each window's own corner,
        // rather than at a common origin, would change the means and show up here.
        for (const uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
            ASSERT_EQ(read<uint8_t>(whole, id), read<uint8_t>(tiles, id))
                << "scale " << scale << " channel " << id;
    }
}

namespace {

// FNV-1a of the destination's channels, 52 bits.
template <class T> uint64_t planeHash(const PixelPlane& plane, ChannelSet set)
{
    uint64_t hash = 1469598103934665603ull;
    // Channels are hashed one after another in rising id order, so two swapped channels change the
    // result even when their contents are otherwise right.
    for (uint32_t id = 1; id < 31; ++id) {
        if (!(set & channelBit(id)))
            continue;
        const std::vector<T> v = read<T>(plane, id);
        // The hash runs over the stored bytes, so for uint16_t and float it also depends on the
        // byte order of the machine.
        const auto* bytes = reinterpret_cast<const uint8_t*>(v.data());
        for (size_t i = 0; i < v.size() * sizeof(T); ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    // The low 12 bits are dropped, leaving 64 - 12 = 52; the expected values are recorded in that
    // shortened form.
    return hash >> 12;
}

// Shrinks of a source whose alpha is opaque in one part, random in another and zero in a band,
// over several tiles: the bits the reduction and the taps gave when first written, whichever
// order or grouping of the work a faster road takes.
template <class T> uint64_t alphaShrinkHash(ChannelSet set, const DAffineTransform& m)
{
    // The generator restarts with the same seed in every call, so a hash depends only on the type,
    // the channel set and the map, not on the order of the checks.
    std::mt19937 rng(41);
    const int w = 330, h = 290;
    PixelPlane src = randomPlane<T>(rng, set, w, h);
    std::vector<T> alpha = randomValues<T>(rng, size_t(w) * h);
    // Rows 0 to 119 become opaque and rows 200 to 229 transparent; 120 to 199 and 230 to 289 keep
    // their random alpha. Reduction blocks can thus be fully opaque, mixed or without any weight
    // at all.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T& a = alpha[size_t(y) * w + x];
            if (y < 120)
                a = T(fullOf<T>());
            else if (y >= 200 && y < 230)
                a = T(0);
        }
    write(src, ChannelAlpha, alpha);
    PixelPlane dst(set, typeOf<T>(), ISize(150, 140), {});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can only be used in
    // functions returning void.
    EXPECT_TRUE(transformLayerPlanes<T>(src, dst, IRect(IPoint(), dst.size()), m, nullptr, nullptr));
    return planeHash<T>(dst, set);
}

} // namespace

// Pins exact bits instead of a tolerance, so a reordered float sum or a changed rounding fails
// even if no eye could see it. A mismatch tells only that some byte differs, not where.
TEST(LayerTransform, AlphaWeightedShrinksKeepTheirBits)
{
    // Blocks of 5 x 5 pixels under a rotation, 10 x 10 and 2 x 2 under a shear.
    const DAffineTransform maps[] = {
        rotation(25, 165, 145, 5.0),
        DAffineTransform(10, 0, 0, 0, 10, 0, 0, 0, 1),
        DAffineTransform(2, 0.3, 0, -0.2, 2.5, 0, 3, 1, 1),
    };
    // u8, u16 and float RGB with alpha, u8 CMYK with alpha; one column per map.
    const uint64_t expected[][3] = {
        {2549750248893231u, 4345402983010622u, 4503512421119543u},
        {2153819160025925u, 1320831494089076u, 2610877508773734u},
        {4201521060164517u, 271972560945726u, 4330789855546496u},
        {1589644406936331u, 3858811694539319u, 2688035736754299u},
    };
    // k selects the map and with it the column, while the row is fixed by each check's type and
    // set. Reordering the maps therefore means reordering the columns too.
    for (int k = 0; k < 3; ++k) {
        const DAffineTransform& m = maps[k];
        EXPECT_EQ(alphaShrinkHash<uint8_t>(RgbAlphaSet, m), expected[0][k]) << "u8 map " << k;
        EXPECT_EQ(alphaShrinkHash<uint16_t>(RgbAlphaSet, m), expected[1][k]) << "u16 map " << k;
        EXPECT_EQ(alphaShrinkHash<float>(RgbAlphaSet, m), expected[2][k]) << "float map " << k;
        EXPECT_EQ(alphaShrinkHash<uint8_t>(CmykSet | channelBit(ChannelAlpha), m), expected[3][k])
            << "cmyk map " << k;
    }
}
