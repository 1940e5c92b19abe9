/*
 * Tints pixels as a coloured filter in front of a lens would: the filter colour becomes three
 * factors for X, Y and Z, and each pixel goes to XYZ, is multiplied by them at the chosen density,
 * and comes back. processPhotoFilter picks the model, runDriver prepares the factors and a working
 * plane, and runProcessor walks the pixels through filterPixel. 8-bit RGB that does not keep its
 * luminosity takes a table route through Levels8 and filterRows8 instead, which is meant to give
 * the very levels of the per-pixel arithmetic. A change to the formulas therefore has to be made
 * on both routes.
 */
#include "document/adjustments/ProcessingPhotoFilter.h"

#include "document/adjustments/RowWalk.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsColorText.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

// The position of a row is the filter's index, which PhotoFilterParams stores as filterColor, so
// inserting or reordering rows changes what saved settings mean. Where the flag is true the three
// numbers are Lab (L, a, b); otherwise they are RGB in 0..255. QT_TRANSLATE_NOOP just marks the
// names for translation, so they have to be translated where they are shown.
const PhotoFilterTableRow PhotoFilterTable[kPhotoFilterCount] = {
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter (85)"), true, {67, 32, 120}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter (LBA)"), true, {71, 32, 120}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter(81)"), true, {76, 13, 76}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (80)"), true, {45, 18, -123}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (LBB)"), true, {48, 48, -122}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (82)"), true, {61, -59, -119}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Red"), false, {234, 26, 26}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Orange"), false, {243, 132, 23}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Yellow"), false, {249, 227, 28}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Green"), false, {25, 201, 25}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cyan"), false, {29, 203, 234}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Blue"), false, {29, 53, 234}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Violet"), false, {155, 29, 234}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Magenta"), false, {227, 24, 227}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Sepia"), false, {172, 122, 51}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Red (85)"), true, {51, 115, 115}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Blue (85)"), true, {14, 32, -110}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Emerald (85)"), true, {46, -107, 106}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Yellow (85)"), true, {87, 3, 120}},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Underwater"), true, {70, -47, -4}},
};

void PhotoFilterParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("coef_lightness"), coef_lightness);
    group.setValue(QStringLiteral("color1"), colorToText(color1));
    group.setValue(QStringLiteral("filterColor"), filterColor);
    group.setValue(QStringLiteral("preserve_luminosity"), preserve_luminosity);
    group.setValue(QStringLiteral("_IsFilter"), IsFilter);
}

// Missing keys give density 50, mid grey, the first table row, luminosity not kept, and the table
// as the colour's source. The grey default passes through text like a stored colour, so both are
// read by colorFromText. Numbers are not limited here; filterColorToXYZ checks the index itself.
void PhotoFilterParams::Load(const SettingsGroupRO& group)
{
    coef_lightness = group.value(QStringLiteral("coef_lightness"), 50).toInt();
    color1 = colorFromText(group.value(QStringLiteral("color1"), QColor(128, 128, 128)).toString());
    filterColor = group.value(QStringLiteral("filterColor"), 0).toInt();
    preserve_luminosity = group.value(QStringLiteral("preserve_luminosity"), false).toBool();
    IsFilter = group.value(QStringLiteral("_IsFilter"), true).toBool();
}

// Every field counts, even one without effect at the moment: two custom colours that differ merely
// in filterColor compare unequal.
bool PhotoFilterParams::operator==(const PhotoFilterParams& o) const
{
    return IsFilter == o.IsFilter && coef_lightness == o.coef_lightness && color1 == o.color1 &&
           filterColor == o.filterColor && preserve_luminosity == o.preserve_luminosity;
}

namespace {

// The sRGB decoding of a value in 0..1. Values at or below the threshold, negatives among them,
// take the straight line, so pow does not see a negative base.
inline float linearise(float c)
{
    return c > 0.03928f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
}

// The sRGB encoding, the way back from linearise; 1 gives 1.055 - 0.055 = 1. Negative values stay
// on the straight line here too.
inline float delinearise(float c)
{
    return c > 0.00304f ? 1.055f * std::pow(c, 0.41666666f) - 0.055f : 12.92f * c;
}

// Undoes the cube root that xyzToLab applies. The test is on the cube because 0.008856 is a limit
// on the XYZ side. Below it the line takes over, reaching 0 at f = 16/116 and going negative under
// that.
inline float labInverse(float f)
{
    const float f3 = f * f * f;
    return f3 > 0.008856f ? f3 : (f - 16.0f / 116.0f) / 7.787f;
}

// Written so that NaN gives 0.
inline float clampTo(float v, float hi)
{
    return v > hi ? hi : v > 0.0f ? v : 0.0f;
}

// For float elements S is 1, so they too end within 0..1.
template <class T> inline T store(float v, float S)
{
    // Integer elements truncate toward zero after the clamp.
    return T(clampTo(v, S));
}

} // namespace

// Gives the filter's factors for X, Y and Z relative to white, from a Lab row, an RGB row or the
// custom colour (0..255). White gives 1, 1, 1, because each row of the matrix below adds up to its
// divisor: 41.24 + 35.76 + 18.05 = 95.05.
void filterColorToXYZ(float f[3], const float customRGB[3], bool useFilter, std::int32_t index)
{
    float rgb[3] = {customRGB[0], customRGB[1], customRGB[2]};
    bool done = false;
    // The unsigned comparison rejects negative indexes as well, since -1 turns into a huge number.
    // An index outside the table falls back to the custom colour.
    if (useFilter && std::uint32_t(index) < std::uint32_t(kPhotoFilterCount)) {
        const PhotoFilterTableRow& row = PhotoFilterTable[index];
        if (row.lab) {
            const float fy = (row.c[0] + 16.0f) / 116.0f;
            const float fx = fy + row.c[1] / 500.0f;
            const float fz = fy - row.c[2] / 200.0f;
            f[0] = labInverse(fx);
            f[1] = labInverse(fy);
            f[2] = labInverse(fz);
            done = true;
        } else {
            std::copy(row.c, row.c + 3, rgb);
        }
    }
    if (!done) {
        const float R = linearise(rgb[0] / 255.0f), G = linearise(rgb[1] / 255.0f), B = linearise(rgb[2] / 255.0f);
        f[0] = (41.24f * R + 35.76f * G + 18.05f * B) / 95.05f;
        f[1] = (21.26f * R + 71.52f * G + 7.22f * B) / 100.0f;
        f[2] = (1.93f * R + 11.92f * G + 95.05f * B) / 108.9f;
    }
    // Strong Lab colours leave the range. The first row (67, 32, 120) has fz = 0.7155 - 0.6 =
    // 0.1155, which labInverse turns into about -0.003; as a factor it would flip the sign of Z,
    // so it becomes 0. X and Y are about 0.474 and 0.366 there.
    for (int i = 0; i < 3; ++i)
        f[i] = clampTo(f[i], 1.0f);
}

namespace {

// Linear RGB to XYZ (0..100).
inline void linearToXYZ(float R, float G, float B, float& X, float& Y, float& Z)
{
    X = 41.24f * R + 35.76f * G + 18.05f * B;
    Y = 21.26f * R + 71.52f * G + 7.22f * B;
    Z = 1.93f * R + 11.92f * G + 95.05f * B;
}

} // namespace

void rgbToXYZ(float r, float g, float b, float scale, float& X, float& Y, float& Z)
{
    linearToXYZ(linearise(r / scale), linearise(g / scale), linearise(b / scale), X, Y, Z);
}

namespace {

// XYZ (0..100) to linear RGB.
inline void xyzToLinear(float X, float Y, float Z, float& R, float& G, float& B)
{
    // This matrix works on XYZ in 0..1, unlike linearToXYZ, which gives 0..100; hence the
    // division. Colours that RGB cannot hold come out negative or above 1.
    const float x = X / 100.0f, y = Y / 100.0f, z = Z / 100.0f;
    R = 3.241f * x - 1.5374f * y - 0.4986f * z;
    G = -0.9692f * x + 1.876f * y + 0.0416f * z;
    B = 0.0556f * x - 0.204f * y + 1.057f * z;
}

} // namespace

// The results are not clamped and can lie outside 0..scale; filterPixel does that afterwards.
void xyzToRGB(float X, float Y, float Z, float scale, float& R, float& G, float& B)
{
    float r, g, b;
    xyzToLinear(X, Y, Z, r, g, b);
    R = delinearise(r) * scale;
    G = delinearise(g) * scale;
    B = delinearise(b) * scale;
}

// Chroma is centred on 0, with no offset added, so grey has Cb = Cr = 0 at any full scale and
// clampChroma can shrink a colour toward grey by plain multiplication.
void rgbToYCbCr(float R, float G, float B, float& Y, float& Cb, float& Cr)
{
    Y = 0.299f * R + 0.587f * G + 0.114f * B;
    Cb = -0.16874f * R - 0.33126f * G + 0.5f * B;
    Cr = 0.5f * R - 0.41869f * G - 0.08131f * B;
}

void yCbCrToRGB(float Y, float Cb, float Cr, float& R, float& G, float& B)
{
    R = Y + 1.402f * Cr;
    G = Y - 0.34414f * Cb - 0.71414f * Cr;
    B = Y + 1.772f * Cb;
}

// Shrinks the chroma until yCbCrToRGB(Y, Cb, Cr) lies within 0..max, with Y unchanged. Both parts
// take the same factor, which keeps the hue. Y has to lie in 0..max itself: then every factor is
// between 0 and 1, the divisors are not 0, and a later step cannot undo an earlier one.
void clampChroma(float& Cb, float& Cr, float Y, float max)
{
    auto scale = [&](float s) {
        Cb *= s;
        Cr *= s;
    };
    // Green is tried first, then blue, then red. For Y = 100, max = 255, Cb = 0 and Cr = 200,
    // green is -42.8, so Cr shrinks to about 140; red would still be 296, so Cr falls to 155 /
    // 1.402 = 110.6. The result is red 255 and green about 21.
    float g = Y - 0.34414f * Cb - 0.71414f * Cr;
    if (g < 0.0f) {
        scale(Y / (0.34414f * Cb + 0.71414f * Cr));
        g = Y - 0.34414f * Cb - 0.71414f * Cr;
    }
    if (g > max)
        scale((Y - max) / (0.34414f * Cb + 0.71414f * Cr));
    if (Cb < Y / -1.772f)
        scale(-Y / (1.772f * Cb));
    if (Cb > (max - Y) / 1.772f)
        scale((max - Y) / (1.772f * Cb));
    if (Cr < Y / -1.402f)
        scale(-Y / (1.402f * Cr));
    if (Cr > (max - Y) / 1.402f)
        scale((max - Y) / (1.402f * Cr));
}

// White is 100 on all three axes here and in xyzToLab, not the 95.05, 100, 108.9 that rgbToXYZ
// gives. The two undo each other, but mixing them with the RGB pair would tint greys.
void labToXYZ(float L, float a, float b, float& X, float& Y, float& Z)
{
    const float fy = (L + 16.0f) / 116.0f;
    const float fx = a / 500.0f + fy;
    const float fz = fy - b / 200.0f;
    X = labInverse(fx) * 100.0f;
    Y = labInverse(fy) * 100.0f;
    Z = labInverse(fz) * 100.0f;
}

void xyzToLab(float X, float Y, float Z, float& L, float& a, float& b)
{
    // The straight line meets the cube root near 0.008856 and takes zero and negative values,
    // which pow could not.
    auto f = [](float t) { return t > 0.008856f ? std::pow(t, 0.33333334f) : 7.787f * t + 16.0f / 116.0f; };
    const float fx = f(X / 100.0f), fy = f(Y / 100.0f), fz = f(Z / 100.0f);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

namespace {

// CMYK has two forms: Cmyk works on the ink channels as complements and keeps the luma, while
// CmykAsRgb is handed RGB pixels made from a CMYK source.
enum class Model { Rgb, CmykAsRgb, Cmyk, Lab };

// One pixel of a model; p holds the processed channels in id order, in and out.
template <Model M> void filterPixel(float* p, const float f[3], float d, float S, bool preserve)
{
    // The weights are formed anew for every pixel: the product first, then the sum.
    const float wX = f[0] * d + (1.0f - d), wY = f[1] * d + (1.0f - d), wZ = f[2] * d + (1.0f - d);
    float X, Y, Z;
    if constexpr (M == Model::Lab) {
        // L is stored as 0..S for 0..100, a and b as 0..S for -120..120, so neutral lies at S / 2.
        // The two lines that write p[1] and p[2] below reverse exactly this.
        const float L = p[0] / S * 100.0f, a = p[1] / S * 240.0f - 120.0f, b = p[2] / S * 240.0f - 120.0f;
        labToXYZ(L, a, b, X, Y, Z);
        float L2, a2, b2;
        xyzToLab(wX * X, wY * Y, wZ * Z, L2, a2, b2);
        // Keeping the luminosity means putting the old L back beside the new a and b. The results
        // are not limited here; store does that when runProcessor writes them.
        p[0] = (preserve ? L : L2) / 100.0f * S;
        p[1] = (a2 + 120.0f) / 240.0f * S;
        p[2] = (b2 + 120.0f) / 240.0f * S;
        return;
    } else {
        // Ink is the complement of light. Black, the fourth value for Cmyk, is neither read nor
        // changed by this function.
        const float R = M == Model::Cmyk ? S - p[0] : p[0];
        const float G = M == Model::Cmyk ? S - p[1] : p[1];
        const float B = M == Model::Cmyk ? S - p[2] : p[2];
        rgbToXYZ(R, G, B, S, X, Y, Z);
        // For stored values in range only Z can exceed 100: white has 108.9 and is cut to 100
        // before weighting. The other models do not cut, so CmykAsRgb cannot share the table route
        // of plain RGB.
        if constexpr (M == Model::CmykAsRgb) {
            X = clampTo(X, 100.0f);
            Y = clampTo(Y, 100.0f);
            Z = clampTo(Z, 100.0f);
        }
        float R1, G1, B1;
        xyzToRGB(wX * X, wY * Y, wZ * Z, S, R1, G1, B1);
        // Clamping comes before the luma step, so the chroma is taken from a colour that can be
        // shown.
        R1 = clampTo(R1, S);
        G1 = clampTo(G1, S);
        B1 = clampTo(B1, S);
        // The Cmyk form needs no test of the flag, because processPhotoFilterCMYK chooses it just
        // when luminosity is to be kept. The new colour gives the chroma and the unfiltered pixel
        // the luma Yo; the filtered luma y is dropped.
        if (M == Model::Cmyk || (M == Model::Rgb && preserve)) {
            const float Yo = 0.299f * R + 0.587f * G + 0.114f * B;
            float y, Cb, Cr;
            rgbToYCbCr(R1, G1, B1, y, Cb, Cr);
            clampChroma(Cb, Cr, Yo, S);
            yCbCrToRGB(Yo, Cb, Cr, R1, G1, B1);
        }
        if constexpr (M == Model::Cmyk) {
            // Light back to ink: with S = 255, 200 gives 255 - 200 = 55. A slightly negative
            // value, which rounding in the luma step can leave, becomes full ink.
            auto ink = [S](float c) { return c < 0.0f ? S : S + S * (-std::min(c, S) / S); };
            p[0] = ink(R1);
            p[1] = ink(G1);
            p[2] = ink(B1);
        } else {
            p[0] = R1;
            p[1] = G1;
            p[2] = B1;
        }
    }
}

// 8-bit levels without a power per pixel: the linear value of every level, and the level a linear
// value comes back to, found among the linear values where that level steps up.
class Levels8 {
public:
    // The tables are built on the first call and shared from then on. They do not change
    // afterwards, so rows can read them without a lock.
    static const Levels8& instance()
    {
        static const Levels8 levels;
        return levels;
    }

    // False when the steps could not be shown to reproduce every level (then the pixels take the
    // power functions).
    bool exact() const { return exact_; }
    float linear(int level) const { return linear_[level]; }

    // The stored level of delinearise(c) x 255. A bucket holds one step at most, so that one
    // comparison finishes its level (NaN and values below the first step give 0).
    int level(float c) const
    {
        // The order of the arguments matters: std::max returns its first one when the comparison
        // fails, so NaN gives bucket 0 instead of reaching the conversion to int. Values of 1 and
        // above all share the last bucket, 4096.
        return levelInBucket(c, int(std::min(std::max(0.0f, c * float(kBuckets)), float(kBuckets))));
    }
    int levelInBucket(float c, int bucket) const
    {
        // below_ holds the level at the bucket's start, and the comparison adds 1 if c has reached
        // the next step. For k = 255 that step is infinity, so no finite value goes past 255. The
        // bucket must be the one that belongs to c.
        const int k = below_[bucket];
        return k + int(c >= step_[k + 1]);
    }
#if defined(__SSE2__)
    // The buckets of four values, as level() finds them.
    static __m128i buckets(__m128 c)
    {
        // _mm_max_ps returns its second operand when one is NaN, so with zero second NaN lands in
        // bucket 0, just as in level().
        const __m128 n = _mm_set1_ps(float(kBuckets));
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(c, n), _mm_setzero_ps()), n));
    }
#endif

    // The reference that the tables must match: the same encoding, scaling, clamping and
    // truncation that filterPixel and store apply to one channel at S = 255. A change there has to
    // be repeated here.
    static int levelOf(float c) { return store<std::uint8_t>(clampTo(delinearise(c) * 255.0f, 255.0f), 255.0f); }

private:
    // Fine enough to part the closest steps: on the straight part of the curve they lie 1 / (255 x
    // 12.92) = 0.000304 apart, and a bucket is 0.000244 wide. With 2048 buckets two steps would
    // share one and the check in the constructor would fail. A power of two also makes the scaling
    // exact.
    static constexpr int kBuckets = 4096;

    static float fromBits(std::uint32_t u)
    {
        // memcpy reads the bits without breaking the aliasing rules, which a pointer cast would.
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    static std::uint32_t bitsOf(float f)
    {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }

    // Whether levelOf does not fall over the 129 floats around u, and, for k > 0, steps to k at u.
    static bool steady(std::uint32_t u, int k)
    {
        // u must be at least 64, or u - 64 would wrap round; the constructor tests that before
        // calling.
        int last = 0;
        for (std::uint32_t v = u - 64; v <= u + 64; ++v) {
            const int l = levelOf(fromBits(v));
            if (l < last || (k > 0 && (l >= k) != (v >= u)))
                return false;
            last = l;
        }
        return true;
    }

    // Fills the linear values, then the steps, then the buckets, each from the one before where it
    // needs it. Any failed check leaves exact_ false; the steps and buckets must not be used then,
    // as some may be unset.
    Levels8()
    {
        for (int v = 0; v < 256; ++v)
            linear_[v] = linearise(float(v) / 255.0f);
        // Positive floats order as their bits. Each step is found by bisection and then checked
        // on the floats around it: the power is within an ulp of the exact one, so the level can
        // only fall near a step, where the check would see it.
        const std::uint32_t top = bitsOf(2.0f);
        // Besides the two ends, this looks at the seam at 0.00304, where delinearise changes from
        // the line to the power and the level could drop. No step is expected there, hence k = 0.
        exact_ = levelOf(0.0f) == 0 && levelOf(2.0f) == 255 && steady(bitsOf(0.00304f), 0);
        step_[0] = 0.0f;
        for (int k = 1; k < 256 && exact_; ++k) {
            std::uint32_t lo = 0, hi = top;
            // Throughout, lo gives a level below k and hi one of at least k, so hi ends as the
            // smallest float that reaches k. The bits of 2.0 are 2^30, so 30 halvings do it.
            while (hi - lo > 1) {
                const std::uint32_t mid = lo + (hi - lo) / 2;
                (levelOf(fromBits(mid)) >= k ? hi : lo) = mid;
            }
            step_[k] = fromBits(hi);
            // hi > 64 stands first so that steady cannot wrap below 0.
            exact_ = hi > 64 && steady(hi, k) && step_[k] >= step_[k - 1];
        }
        // A sentinel for level 255, which has no step above it.
        step_[256] = std::numeric_limits<float>::infinity();
        int k = 0;
        for (int b = 0; b <= kBuckets; ++b) {
            const float at = float(b) / float(kBuckets);
            const int before = k;
            // k carries over from bucket to bucket, and a step lying exactly on a bucket's start
            // counts as passed. If k rises by more than 1, the bucket before held two steps, and a
            // single comparison could not settle its level.
            while (exact_ && k < 255 && step_[k + 1] <= at)
                ++k;
            below_[b] = std::uint8_t(k);
            exact_ = exact_ && (b == 0 || k - before <= 1);
        }
        // The last bucket takes everything from 1 up, so at most the step to 255 may still lie
        // ahead of it.
        exact_ = exact_ && below_[kBuckets] >= 254;
    }

    float linear_[256];
    // Entry k is the smallest float whose level is k or more; entry 0 is 0 and entry 256 is
    // infinity.
    float step_[257];
    std::uint8_t below_[kBuckets + 1];
    bool exact_ = false;
};

// 8-bit RGB without keeping the luma, a row at a time.
void filterRows8(PixelPlane& work, const std::array<std::uint32_t, 3>& ids, const float w[3], const RectList& rects,
                 ProgressData* progress)
{
    const Levels8& lv = Levels8::instance();
    std::array<DataChannel*, 3> out;
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = work.channelForWrite(ids[i]);
    const std::array<const DataChannel*, 3> in{out[0], out[1], out[2]};
    // The weights depend on the filter and the density alone, so one set serves all rows.
    const float wX = w[0], wY = w[1], wZ = w[2];
    walkRectRowsOf<std::uint8_t>(out, in, true, rects, progress, [&](auto& o, auto&, int count) {
        std::uint8_t *pr = o[0], *pg = o[1], *pb = o[2];
        // Shared by both loops: the vector loop stops when fewer than four pixels remain and the
        // plain loop goes on from there. A row of 10 is 8 and then 2.
        int i = 0;
#if defined(__SSE2__)
        // Four pixels at a time, every operation the one of the per-pixel form below, in its order.
        auto k = [](float v) { return _mm_set1_ps(v); };
        const __m128 hundred = k(100.0f), vX = k(wX), vY = k(wY), vZ = k(wZ);
        // _mm_store_ps and _mm_store_si128 need addresses aligned to 16 bytes.
        alignas(16) float c[3][4];
        alignas(16) std::int32_t b[3][4];
        for (; i + 4 <= count; i += 4) {
            const __m128 R = _mm_setr_ps(lv.linear(pr[i]), lv.linear(pr[i + 1]), lv.linear(pr[i + 2]), lv.linear(pr[i + 3]));
            const __m128 G = _mm_setr_ps(lv.linear(pg[i]), lv.linear(pg[i + 1]), lv.linear(pg[i + 2]), lv.linear(pg[i + 3]));
            const __m128 B = _mm_setr_ps(lv.linear(pb[i]), lv.linear(pb[i + 1]), lv.linear(pb[i + 2]), lv.linear(pb[i + 3]));
            auto sum3 = [&](float a, float bb, float cc) {
                return _mm_add_ps(_mm_add_ps(_mm_mul_ps(k(a), R), _mm_mul_ps(k(bb), G)), _mm_mul_ps(k(cc), B));
            };
            // The weight multiplies the sum before the division by 100, as wX * X does on its way
            // into xyzToLinear. Folding the constants together would round differently and could
            // move a pixel by a level between the vector part and the tail.
            const __m128 x = _mm_div_ps(_mm_mul_ps(vX, sum3(41.24f, 35.76f, 18.05f)), hundred);
            const __m128 y = _mm_div_ps(_mm_mul_ps(vY, sum3(21.26f, 71.52f, 7.22f)), hundred);
            const __m128 z = _mm_div_ps(_mm_mul_ps(vZ, sum3(1.93f, 11.92f, 95.05f)), hundred);
            const __m128 lr = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(k(3.241f), x), _mm_mul_ps(k(1.5374f), y)),
                                         _mm_mul_ps(k(0.4986f), z));
            const __m128 lg = _mm_add_ps(_mm_add_ps(_mm_mul_ps(k(-0.9692f), x), _mm_mul_ps(k(1.876f), y)),
                                         _mm_mul_ps(k(0.0416f), z));
            const __m128 lb = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(k(0.0556f), x), _mm_mul_ps(k(0.204f), y)),
                                         _mm_mul_ps(k(1.057f), z));
            _mm_store_ps(c[0], lr);
            _mm_store_ps(c[1], lg);
            _mm_store_ps(c[2], lb);
            _mm_store_si128(reinterpret_cast<__m128i*>(b[0]), Levels8::buckets(lr));
            _mm_store_si128(reinterpret_cast<__m128i*>(b[1]), Levels8::buckets(lg));
            _mm_store_si128(reinterpret_cast<__m128i*>(b[2]), Levels8::buckets(lb));
            // No clamp is needed before this: the buckets are already limited to the table, and
            // the comparison gives 0 for values below the first step.
            for (int j = 0; j < 4; ++j) {
                pr[i + j] = std::uint8_t(lv.levelInBucket(c[0][j], b[0][j]));
                pg[i + j] = std::uint8_t(lv.levelInBucket(c[1][j], b[1][j]));
                pb[i + j] = std::uint8_t(lv.levelInBucket(c[2][j], b[2][j]));
            }
        }
#endif
        // Takes the tail of each row, or the whole row where SSE2 is missing.
        for (; i < count; ++i) {
            const float R = lv.linear(pr[i]), G = lv.linear(pg[i]), B = lv.linear(pb[i]);
            float X, Y, Z, r, g, b;
            linearToXYZ(R, G, B, X, Y, Z);
            xyzToLinear(wX * X, wY * Y, wZ * Z, r, g, b);
            pr[i] = std::uint8_t(lv.level(r));
            pg[i] = std::uint8_t(lv.level(g));
            pb[i] = std::uint8_t(lv.level(b));
        }
    });
}

// Filters the working plane in place. ids must list the channels in the order filterPixel expects
// them in p, N of them.
template <class T, Model M, std::size_t N>
void runProcessor(PixelPlane& work, const std::array<std::uint32_t, N>& ids, const PhotoFilterParams& params,
                  const float f[3], const RectList& rects, ProgressData* progress)
{
    constexpr float S = std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint16_t> ? 65535.0f : 255.0f;
    // The density: 0 makes every weight 1 and 100 makes it the filter's own factor. At 50 a factor
    // of 0.366 becomes 0.683.
    const float d = float(params.coef_lightness) / 100.0f;
    const bool preserve = params.preserve_luminosity;
    if constexpr (std::is_same_v<T, std::uint8_t> && M == Model::Rgb) {
        // If the tables could not be shown to be exact, the pixels take the general route below.
        // It gives the same levels, with power functions for every pixel.
        if (!preserve && Levels8::instance().exact()) {
            // Written as in filterPixel, so that both routes round the weights alike.
            const float w[3] = {f[0] * d + (1.0f - d), f[1] * d + (1.0f - d), f[2] * d + (1.0f - d)};
            filterRows8(work, ids, w, rects, progress);
            return;
        }
    }
    std::array<DataChannel*, N> out;
    std::array<const DataChannel*, N> in;
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = work.channelForWrite(ids[i]);
        in[i] = out[i];
    }
    walkRectsOf<T>(out, in, true, rects, progress, [&](auto& o, auto&, std::size_t i) {
        // All channels are gathered before one is written, because each result depends on all the
        // inputs and the rows are overwritten in place.
        float p[N];
        for (std::size_t c = 0; c < N; ++c)
            p[c] = float(o[c][i]);
        filterPixel<M>(p, f, d, S, preserve);
        for (std::size_t c = 0; c < N; ++c)
            o[c][i] = store<T>(p[c], S);
    });
}

// workSet names the channels of the working plane and ids the ones to filter. The set can differ
// from the source's own, as for CMYK filtered as RGB.
template <Model M, std::size_t N>
void runDriver(const PixelPlane& source, PixelPlane& destination, const PhotoFilterParams& params,
               const RectList& given, ProgressData* progress, ChannelSet workSet,
               const std::array<std::uint32_t, N>& ids)
{
    const RectList rects = clippedToPlanes(given, source, destination);
    if (rects.isEmpty() || !copyExtraChannels(source, destination, rects, progress))
        return;
    // One working plane, filtered in place: each pixel depends on itself alone.
    const int type = source.channelType(0);
    if (type == 0)
        return;
    PixelPlane work = workingPlane(source, workSet, rects);

    const float custom[3] = {float(params.color1.red()), float(params.color1.green()), float(params.color1.blue())};
    float f[3];
    // The filter colour is worked out once per call, since it does not depend on the pixels.
    filterColorToXYZ(f, custom, params.IsFilter, params.filterColor);
    switch (type) {
    case TypeU8:
        runProcessor<std::uint8_t, M>(work, ids, params, f, rects, progress);
        break;
    case TypeU16:
        runProcessor<std::uint16_t, M>(work, ids, params, f, rects, progress);
        break;
    case TypeFloat:
        runProcessor<float, M>(work, ids, params, f, rects, progress);
        break;
    default:
        break;
    }
    // The converting copy is needed because the working plane can be RGB while the destination is
    // CMYK.
    copyRegionConverted(destination, work, rects, IPoint());
}

} // namespace

void processPhotoFilterRGB(const PixelPlane& source, PixelPlane& destination, PhotoFilterParams params,
                           const RectList& rects, ProgressData* progress)
{
    runDriver<Model::Rgb, 3>(source, destination, params, rects, progress, RgbSet, {2, 3, 4});
}

// Keeping the luminosity works on the inks themselves and leaves black as it is. Otherwise the
// pixels are filtered as RGB in the working plane and converted on the copy back.
void processPhotoFilterCMYK(const PixelPlane& source, PixelPlane& destination, PhotoFilterParams params,
                            const RectList& rects, ProgressData* progress)
{
    if (params.preserve_luminosity)
        runDriver<Model::Cmyk, 4>(source, destination, params, rects, progress, CmykSet, {5, 6, 7, 8});
    else
        runDriver<Model::CmykAsRgb, 3>(source, destination, params, rects, progress, RgbSet, {2, 3, 4});
}

void processPhotoFilterLab(const PixelPlane& source, PixelPlane& destination, PhotoFilterParams params,
                           const RectList& rects, ProgressData* progress)
{
    runDriver<Model::Lab, 3>(source, destination, params, rects, progress, LabSet, {9, 10, 11});
}

// Goes by the source's exact set of colour channels. With another set nothing is written, not even
// the extra channels.
void processPhotoFilter(const PixelPlane& source, PixelPlane& destination, PhotoFilterParams params,
                        const RectList& rects, ProgressData* progress)
{
    switch (source.channels(ColorChannelsSet)) {
    case RgbSet:
        processPhotoFilterRGB(source, destination, params, rects, progress);
        break;
    case CmykSet:
        processPhotoFilterCMYK(source, destination, params, rects, progress);
        break;
    case LabSet:
        processPhotoFilterLab(source, destination, params, rects, progress);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
