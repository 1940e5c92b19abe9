/*
 * Recolours pixels by luminance through a 1024-entry gradient whose colours, and on request alpha,
 * come from seeded fractal noise. ApplyNoise picks the element type, and applyNoise then reads the
 * pixels, builds the noise table, converts it to the plane's colour model and replaces each pixel
 * by the entry its luminance selects. One generator object serves first the table and then the
 * dither draws, so the table comes before the pixels and dithered pixels are visited in one fixed
 * order. 8-bit RGB has shorter roads with precomputed bytes, and without dithering it can work
 * directly in the planes' tiles.
 */
#include "document/adjustments/GradientMapNoiseKernel.h"

#include "document/adjustments/GradientMapSolidKernel.h"
#include "document/adjustments/PerlinNoiseGen.h"
#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataConvert.h"
#include "pixels/EightPixelsAvx2.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

// One list drives Save, Load and operator==, so a float field added here reaches all three. The
// field's name, turned into a string, is also its settings key: renaming a field loses the values
// stored under the old name.
#define VF_NOISE_FLOAT_FIELDS(X)                                                                             \
    X(Channel1Min)                                                                                           \
    X(Channel1Max)                                                                                           \
    X(Channel2Min)                                                                                           \
    X(Channel2Max)                                                                                           \
    X(Channel3Min)                                                                                           \
    X(Channel3Max)                                                                                           \
    X(Roughness)

void GradientMapNoiseParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("ColorModelType"), ColorModelType);
    group.setValue(QStringLiteral("Seed"), Seed);
#define VF_SAVE(f) group.setValue(QStringLiteral(#f), f);
    VF_NOISE_FLOAT_FIELDS(VF_SAVE)
#undef VF_SAVE
    group.setValue(QStringLiteral("UseTransparency"), UseTransparency);
    group.setValue(QStringLiteral("Dithering"), Dithering);
}

void GradientMapNoiseParams::Load(const SettingsGroupRO& group)
{
    // A fresh object supplies the fallbacks, so a missing key resets its field to the default
    // instead of keeping what this object held before.
    const GradientMapNoiseParams d;
    ColorModelType = group.value(QStringLiteral("ColorModelType"), d.ColorModelType).toUInt();
    Seed = group.value(QStringLiteral("Seed"), d.Seed).toInt();
#define VF_LOAD(f) f = group.value(QStringLiteral(#f), d.f).toFloat();
    VF_NOISE_FLOAT_FIELDS(VF_LOAD)
#undef VF_LOAD
    UseTransparency = group.value(QStringLiteral("UseTransparency"), d.UseTransparency).toBool();
    Dithering = group.value(QStringLiteral("Dithering"), d.Dithering).toBool();
}

// Floats are compared exactly, without a tolerance, so a NaN field makes an object unequal even to
// itself.
bool GradientMapNoiseParams::operator==(const GradientMapNoiseParams& o) const
{
    bool equal = ColorModelType == o.ColorModelType && Seed == o.Seed && UseTransparency == o.UseTransparency &&
                 Dithering == o.Dithering;
#define VF_EQUAL(f) equal = equal && f == o.f;
    VF_NOISE_FLOAT_FIELDS(VF_EQUAL)
#undef VF_EQUAL
    return equal;
}

namespace Filters::nsGradientMap {

namespace {

// Written so that NaN gives 0.
inline float clampUnit(float v)
{
    return v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f;
}

// Length of the gradient table. The 1023.0f in the three index computations below is this length
// minus one, so they have to change together.
constexpr std::int32_t kEntries = 1024;

// One noise row at depth z, spread over 0..1 by its own minimum and maximum (0.5 when flat).
void noiseRow(const PerlinNoiseGen& gen, std::vector<float>& row, float step, float z)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = (gen.FractalNoise(float(i) * step, 0.0f, z) + 1.0f) * 0.5f;
    // Needs at least one entry. BuildNoiseGradient has already returned for N below 1.
    float lo = row[0], hi = row[0];
    for (float v : row) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const float span = hi - lo;
    // With lo 0.4 and hi 0.6 the value 0.45 becomes 0.25, so a row that is not flat reaches both 0
    // and 1 however weak its noise was.
    for (float& v : row)
        v = span <= 0.0f ? 0.5f : (v - lo) / span;
}

} // namespace

// Fills N entries of n interleaved components in colour, which must hold N * n floats, and N
// values in alpha. Each component has its own noise row, laid between lower[c] and upper[c]; a
// lower limit above the upper one just turns the row round. Alpha stays 1 unless useTransparency
// is set. With N below 1 neither array is touched.
void BuildNoiseGradient(PerlinNoiseGen& gen, float roughness, std::int32_t N, const float* lower, const float* upper,
                        std::int32_t n, bool useTransparency, float* colour, float* alpha)
{
    if (N < 1)
        return;
    std::fill(alpha, alpha + N, 1.0f);
    // From 100 entries up, a row covers about 0.2 units of noise whatever its length: 1024 entries
    // give 10.24 * 500 = 5120 and a step of 1/5120. Shorter tables step by 1/500.
    const float step = 1.0f / ((float(N) / float(std::min(100, N))) * 500.0f);
    // Beyond 0..1 the divisor's square root has no value or the divisor reaches 0.
    const float r = clampUnit(roughness);
    // The second parameter falls from 10 at roughness 0 through 5.5 at 0.25 to 1 at roughness 1;
    // the square root makes it fall fastest at the low end.
    gen.SetParams(7, std::sqrt(r) * -9.0f + 10.0f, 4.2f);
    std::vector<float> row(static_cast<std::size_t>(N));
    for (std::int32_t c = 0; c < n; ++c) {
        // The depths 1007.5, 2014.5 and 3021.5 keep the components' rows far apart in the noise,
        // so that they do not rise and fall together.
        noiseRow(gen, row, step, float(1007 * c + 1007) + 0.5f);
        for (std::int32_t i = 0; i < N; ++i)
            colour[i * n + c] = clampUnit((upper[c] - lower[c]) * row[std::size_t(i)] + lower[c]);
    }
    if (useTransparency) {
        // Alpha takes the next depth after the last component, 4028.5 for three components, so
        // switching transparency on leaves the colours as they were.
        noiseRow(gen, row, step, float(1007 * n + 1007) + 0.5f);
        for (std::int32_t i = 0; i < N; ++i)
            alpha[i] = clampUnit(row[std::size_t(i)]);
    }
}

// Takes the hue in degrees and the other two in percent, and gives bytes. The hue is split into a
// sector of 60 degrees and a fraction f; p is the low component, q falls and t rises across the
// sector. Hue 90 at 100 and 100 has sector 1 and f = 0.5, so q = 0.5 and the result is 128, 255,
// 0.
void HSBtoRGB(float h, float s, float v, std::int32_t& r, std::int32_t& g, std::int32_t& b)
{
    const float vv = v / 100.0f;
    auto byte = [](float x) { return std::clamp(roundHalfAwayIndefinite(x * 255.0f), 0, 255); };
    if (s == 0.0f) {
        r = g = b = byte(vv);
        return;
    }
    const float ss = s / 100.0f;
    float hh = h / 60.0f;
    // A hue of 360 is red again. Left at 6 it would land in the default sector with f = 0 and come
    // out magenta.
    if (hh >= 6.0f)
        hh = 0.0f;
    const std::int32_t i = truncateToInt32(hh);
    const float f = hh - float(i);
    const float p = (1.0f - ss) * vv, q = (1.0f - ss * f) * vv, t = (1.0f - ss * (1.0f - f)) * vv;
    float c[3];
    switch (i) {
    case 0:
        c[0] = vv, c[1] = t, c[2] = p;
        break;
    case 1:
        c[0] = q, c[1] = vv, c[2] = p;
        break;
    case 2:
        c[0] = p, c[1] = vv, c[2] = t;
        break;
    case 3:
        c[0] = p, c[1] = q, c[2] = vv;
        break;
    case 4:
        c[0] = t, c[1] = p, c[2] = vv;
        break;
    default:
        c[0] = vv, c[1] = p, c[2] = q;
        break;
    }
    r = byte(c[0]);
    g = byte(c[1]);
    b = byte(c[2]);
}

// Moves a draw from 2 * amplitude + 1 values down by amplitude, so that it is centred on zero,
// then scales it: with amplitude 5 a draw of 8 gives 3/5 of scale. The amplitude must not be 0, as
// it is the divisor. A call takes one draw, so the number of calls affects later results.
float DitherNoise(PerlinNoiseGen& gen, std::int32_t amplitude, float scale)
{
    const std::int64_t k = gen.Random(2 * std::int64_t(amplitude) + 1) - amplitude;
    return scale * (float(k) / float(amplitude));
}

namespace {

template <class T> constexpr float scaleOf()
{
    return std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint16_t> ? 65535.0f : 255.0f;
}

// The integer types are limited before they are rounded and narrowed, so a value beyond 0..1 ends
// at 0 or the top instead of wrapping. 0.5 becomes 128 in 8 bits and 32768 in 16.
template <class T> inline T noiseSample(float x)
{
    if constexpr (std::is_same_v<T, float>)
        return clampUnit(x);
    else
        return T(roundHalfAwayIndefinite(std::clamp(x * scaleOf<T>(), 0.0f, scaleOf<T>())));
}

// The colour table in the plane's model, 3 components per entry (4 on CMYK planes). False when a
// colour processor cannot be made.
bool convertTable(std::vector<float>& table, std::uint32_t model, int kind)
{
    // Models above 2 have no conversion: the table keeps its raw noise values and this still
    // counts as success.
    if (model > 2)
        return true;
    // Model 1 entries hold hue, saturation and brightness in 0..1. They go through HSBtoRGB's
    // bytes, so the gradient has at most 256 levels per component here, even for 16-bit and float
    // planes.
    if (model == 1) {
        for (std::int32_t i = 0; i < kEntries; ++i) {
            float* e = table.data() + i * 3;
            std::int32_t r, g, b;
            HSBtoRGB(e[0] * 360.0f, e[1] * 100.0f, e[2] * 100.0f, r, g, b);
            e[0] = float(r) / 255.0f;
            e[1] = float(g) / 255.0f;
            e[2] = float(b) / 255.0f;
        }
    }
    // Kinds are 1 grey, 2 RGB, 3 CMYK and 4 Lab. Model 1 has just become RGB, so model 2 alone
    // starts from Lab, and a table already in the plane's kind needs no colour processor.
    const int fromKind = model == 2 ? 4 : 2;
    if (fromKind == kind)
        return true;
    const ChannelSet alpha = channelBit(ChannelAlpha);
    const PixelFormat in((fromKind == 4 ? LabSet : RgbSet) | alpha, TypeFloat);
    const ChannelSet targetSet = kind == 1 ? GraySet : kind == 2 ? RgbSet : kind == 3 ? CmykSet : LabSet;
    const PixelFormat out(targetSet | alpha, TypeFloat);
    Zenfa::CMM::cProfile::ptr_t from, to;
    const ProcessingPtr processor = makeCMMProcessing(in, from, out, to, -1, -1, -1);
    if (!processor)
        return false;
    // Both pixel formats include alpha, so a fourth component of 1 is added to each entry here and
    // left behind when the colours are copied back.
    std::vector<float> src(std::size_t(kEntries) * 4);
    for (std::int32_t i = 0; i < kEntries; ++i) {
        std::copy(table.begin() + i * 3, table.begin() + i * 3 + 3, src.begin() + i * 4);
        src[std::size_t(i) * 4 + 3] = 1.0f;
    }
    const std::size_t outCount = out.count();
    std::vector<float> dst(std::size_t(kEntries) * outCount);
    convertPixels(*processor, src.data(), dst.data(), kEntries);
    // applyNoise computes the same component count for its lookups; the two must agree or it would
    // step through the table with the wrong stride.
    const std::size_t n = kind == 3 ? 4 : 3;
    table.assign(std::size_t(kEntries) * n, 0.0f);
    for (std::int32_t i = 0; i < kEntries; ++i) {
        const float* d = dst.data() + std::size_t(i) * outCount;
        float* e = table.data() + std::size_t(i) * n;
        // Grey is written three times to keep three components per entry; the pixel loop takes
        // their mean, which gives the grey back.
        if (kind == 1)
            e[0] = e[1] = e[2] = d[0];
        else
            std::copy(d, d + n, e);
    }
    return true;
}

// The tables of an 8-bit RGB map, built once per call: each channel's share of the luminance (the
// pixel loop's quotient and product, summed there in its order), every entry's colour bytes, and
// every alpha's byte without transparency.
struct NoiseTables8 {
    // Indexed by channel and byte. White adds up 0.299 + 0.587 + 0.114, about 1, and so reaches
    // the last entry.
    float share[3][256];
    std::uint8_t alphaBytes[256];
    std::vector<std::array<std::uint8_t, 3>> entryBytes;
    // The bytes of each entry in one word, red lowest, and whether the processor takes the
    // eight-lane road.
    std::vector<std::uint32_t> packed;
    // While this is false packed stays empty, so it has to be tested before the eight-lane code
    // reads packed.
    bool wide = false;
    // Borrowed from the alpha table passed to the constructor, which must outlive this object and
    // must not be resized meanwhile.
    const float* alphaCurve = nullptr;
    bool transparency = false;

    NoiseTables8(const std::vector<float>& table, const std::vector<float>& alphaTable, bool useTransparency)
        : entryBytes(static_cast<std::size_t>(kEntries)), alphaCurve(alphaTable.data()),
          transparency(useTransparency)
    {
        for (int x = 0; x < 256; ++x) {
            const float v = float(x) / 255.0f;
            share[0][x] = v * 0.299f;
            share[1][x] = v * 0.587f;
            share[2][x] = v * 0.114f;
            alphaBytes[x] = noiseSample<std::uint8_t>(clampUnit(v));
        }
        // Reads three components per entry, so the table must already be converted to RGB.
        // Rounding once per entry here spares the pixel loops that work.
        for (std::size_t i = 0; i < entryBytes.size(); ++i)
            for (std::size_t c = 0; c < 3; ++c)
                entryBytes[i][c] = noiseSample<std::uint8_t>(table[i * 3 + c]);
        // The switch is read once per object, so one call cannot change between the two roads
        // halfway through.
        wide = processorHasAvx2() && !narrowAdjustmentRowsForced.load(std::memory_order_relaxed);
        if (wide)
            for (const auto& b : entryBytes)
                packed.push_back(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16);
    }

    // A grey of 128 has luminance 0.50196, times 1023 is 513.5 and a little more, so it takes
    // entry 514. The limits matter with dithering: black with a dither of -0.0031 would otherwise
    // give index -3.
    int entry(std::uint8_t r, std::uint8_t g, std::uint8_t b, float dither) const
    {
        const float l = (share[0][r] + share[1][g]) + share[2][b];
        return roundHalfAway((l + dither) * 1023.0f, 0, kEntries - 1);
    }

    // Without transparency the result depends on the byte alone and is looked up. With it, the
    // entry's own alpha is multiplied in: byte 128 on an entry of 0.5 gives 64.
    std::uint8_t alpha(std::uint8_t a, int idx) const
    {
        if (!transparency)
            return alphaBytes[a];
        return noiseSample<std::uint8_t>(clampUnit(float(a) / 255.0f * alphaCurve[idx]));
    }
};

// Interleaved 8-bit RGB pixels (red, green, blue, alpha) of the copy, in its order: the dither
// draws come as the pixel loop draws them.
void mapNoiseRgb8(const NoiseTables8& k, std::uint8_t* e, std::size_t pixels, bool dithering,
                  PerlinNoiseGen& gen)
{
    for (std::size_t i = 0; i < pixels; ++i, e += 4) {
        // One draw is made per pixel of the copy. Skipping a pixel would shift the dither of those
        // that follow it.
        const float d = dithering ? DitherNoise(gen, 5, 0.0031372549f) : 0.0f;
        // The index is taken from the pixel's old colours before any of its bytes is overwritten,
        // as e is both input and output.
        const int idx = k.entry(e[0], e[1], e[2], d);
        const auto& bytes = k.entryBytes[std::size_t(idx)];
        e[3] = k.alpha(e[3], idx);
        e[0] = bytes[0];
        e[1] = bytes[1];
        e[2] = bytes[2];
    }
}

#define VF_NOISE_AVX2 __attribute__((target("avx2")))

// entry()'s share of channel c for the eight bytes at p: the same quotient and product.
VF_NOISE_AVX2 inline __m256 noiseShares8(const std::uint8_t* p, float weight)
{
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    // A real division, not a product with 1/255: that factor is itself rounded and could give a
    // last bit different from the scalar table's.
    return _mm256_mul_ps(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b)), _mm256_set1_ps(255.0f)),
                         _mm256_set1_ps(weight));
}

// The bytes at shift of sixteen words, eight in a and eight in b, in order.
VF_NOISE_AVX2 inline __m128i noiseBytes16(__m256i a, __m256i b, int shift)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m128i count = _mm_cvtsi32_si128(shift);
    a = _mm256_and_si256(_mm256_srl_epi32(a, count), low);
    b = _mm256_and_si256(_mm256_srl_epi32(b, count), low);
    // Packing the two 128-bit halves explicitly keeps the words in order; the 256-bit pack would
    // interleave its halves. The mask has limited the values to 255, so neither pack saturates.
    const __m128i lo = _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    const __m128i hi = _mm_packs_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
    return _mm_packus_epi16(lo, hi);
}

// Sixteen undithered 8-bit pixels at i: entry()'s quotients, products, sums and rounding eight
// lanes at a time (its sum is never negative: half up), the entries' bytes by loads. Reads the
// block's inputs before it writes, so it may be in place.
VF_NOISE_AVX2 void mapNoiseRgb8Block(const NoiseTables8& k, const std::uint32_t* packed, std::uint8_t* const* o,
                                     const std::uint8_t* const* s, std::size_t i)
{
    alignas(32) std::int32_t idx[16];
    for (std::size_t q = 0; q < 2; ++q) {
        const std::size_t at = i + 8 * q;
        // The sum keeps entry()'s order, red plus green and then blue, since float addition in
        // another order can round differently.
        const __m256 l = _mm256_add_ps(_mm256_add_ps(noiseShares8(s[0] + at, 0.299f), noiseShares8(s[1] + at, 0.587f)),
                                       noiseShares8(s[2] + at, 0.114f));
        // The added zero stands where entry() adds its dither.
        const __m256 x = _mm256_mul_ps(_mm256_add_ps(l, _mm256_setzero_ps()), _mm256_set1_ps(1023.0f));
        // The conversion truncates, so adding 0.5 first gives rounding to nearest with halves
        // upward.
        const __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(x, _mm256_set1_ps(0.5f)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(idx + 8 * q),
                           _mm256_min_epi32(_mm256_max_epi32(r, _mm256_setzero_si256()),
                                            _mm256_set1_epi32(kEntries - 1)));
    }
    std::uint32_t e[16];
    for (int j = 0; j < 16; ++j)
        e[j] = packed[idx[j]];
    // Alpha goes through the scalar alpha() one pixel at a time because it may depend on the
    // chosen entry. The colour indices are already held in idx, so writing here cannot disturb
    // them.
    if (s[3])
        for (int j = 0; j < 16; ++j)
            o[3][i + std::size_t(j)] = k.alpha(s[3][i + std::size_t(j)], idx[j]);
    const __m256i a = DataStorage::wordsFromRegisters8(e), b = DataStorage::wordsFromRegisters8(e + 8);
    for (int c = 0; c < 3; ++c)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o[c] + i), noiseBytes16(a, b, 8 * c));
}

// One run of undithered 8-bit pixels in the planes' own tiles (alpha null when they have none).
void mapNoiseRgb8Run(const NoiseTables8& k, std::uint8_t* const* o, const std::uint8_t* const* s,
                     std::size_t first, std::size_t count)
{
    const std::size_t end = first + count;
    if (k.wide) {
        // Whole blocks of sixteen go first and first moves along with them: a run of 35 pixels
        // leaves 3 for the scalar loops below.
        for (; first + 16 <= end; first += 16)
            mapNoiseRgb8Block(k, k.packed.data(), o, s, first);
    }
    if (s[3]) {
        for (std::size_t i = first; i < end; ++i) {
            const int idx = k.entry(s[0][i], s[1][i], s[2][i], 0.0f);
            const auto& bytes = k.entryBytes[std::size_t(idx)];
            o[3][i] = k.alpha(s[3][i], idx);
            o[0][i] = bytes[0];
            o[1][i] = bytes[1];
            o[2][i] = bytes[2];
        }
    } else {
        for (std::size_t i = first; i < end; ++i) {
            const auto& bytes = k.entryBytes[std::size_t(k.entry(s[0][i], s[1][i], s[2][i], 0.0f))];
            o[0][i] = bytes[0];
            o[1][i] = bytes[1];
            o[2][i] = bytes[2];
        }
    }
}

template <class T>
void applyNoise(const PixelPlane& source, PixelPlane& destination, const RectList& region, ProgressData* progress,
                const GradientMapNoiseParams& p)
{
    // A plane whose colour channels give kind 0 is left as it is, as is one whose work was
    // cancelled beforehand.
    const ChannelSet colours = source.channels(ColorChannelsSet);
    const int kind = gradientMapKind(colours);
    if (kind == 0 || progressCancelled(progress))
        return;
    // RGB spends 7 + 7 + 1 + 7 + 15 + 20 = 57. The other mapped kinds leave out the 1, and models
    // above 2 leave out the 7 of the conversion.
    if (progress)
        progress->setTotal(57);
    // Undithered 8-bit RGB planes are mapped in their own tiles (the dither draws follow the copy's
    // order); the others through an interleaved copy.
    bool withAlpha = false;
    const bool inTiles = std::is_same_v<T, std::uint8_t> && kind == 2 && !p.Dithering &&
                         !Simd::scalarRowsForced() && rgb8TilesFit(source, destination, withAlpha);
    GradientMapPixels px;
    if (!(inTiles ? px.frame(source, colours, region.boundingRect())
                  : px.read(source, colours, region.boundingRect())) ||
        !progressStep(progress, 7))
        return;

    PerlinNoiseGen gen(p.Seed);
    std::vector<float> table(std::size_t(kEntries) * 3, 0.0f), alphaTable(std::size_t(kEntries), 1.0f);
    const float lower[3] = {p.Channel1Min, p.Channel2Min, p.Channel3Min};
    const float upper[3] = {p.Channel1Max, p.Channel2Max, p.Channel3Max};
    // Roughness is in percent here and a fraction there: 50 arrives as 0.5 and sets the
    // generator's second parameter to about 3.64.
    BuildNoiseGradient(gen, p.Roughness / 100.0f, kEntries, lower, upper, 3, p.UseTransparency, table.data(),
                       alphaTable.data());
    if (!progressStep(progress, 7))
        return;
    // Kind 5 is not mapped. The pixels just read are written on unchanged, so a separate
    // destination still receives the region.
    if (kind == 5) {
        px.writeRects(destination, region);
        return;
    }
    if (kind == 2 && !progressStep(progress, 1))
        return;
    // A model without a conversion leaves a CMYK plane's four-component table all zero.
    if (kind == 3 && p.ColorModelType > 2)
        table.assign(std::size_t(kEntries) * 4, 0.0f);
    // A failed conversion returns before anything has been written to destination.
    if (!convertTable(table, p.ColorModelType, kind))
        return;
    if (p.ColorModelType <= 2 && !progressStep(progress, 7))
        return;

    constexpr float S = scaleOf<T>();
    // Components per pixel with alpha as the last one: 2 for grey, 5 for CMYK and 4 otherwise. n
    // counts the colour components of a table entry, which is 3 even for grey.
    const int entries = kind == 1 ? 2 : kind == 3 ? 5 : 4;
    const std::size_t n = kind == 3 ? 4 : 3;
    // The tile road does not read through this pointer; it needs px for its rectangle.
    T* e = reinterpret_cast<T*>(px.bytes.data());
    const std::size_t pixels = std::size_t(px.rect.area());
    std::size_t first = 0;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (kind == 2 && !Simd::scalarRowsForced()) {
            const NoiseTables8 tables(table, alphaTable, p.UseTransparency);
            if (inTiles) {
                // Both steps come before the walk, because the walk writes straight into
                // destination and is given no progress to check. Cancelling here therefore leaves
                // no half-mapped picture.
                if (!progressStep(progress, 15) || !progressStep(progress, 20))
                    return;
                walkRgb8Tiles(source, destination, region, px.rect, withAlpha,
                              [&tables](std::uint8_t* const* o, const std::uint8_t* const* in, std::size_t at,
                                        std::size_t count) { mapNoiseRgb8Run(tables, o, in, at, count); });
                return;
            }
            mapNoiseRgb8(tables, e, pixels, p.Dithering, gen);
            // Leaves the general loop nothing to do, while the closing progress steps and
            // writeRects still run.
            first = pixels;
        }
    }
    float v[5];
    // e starts at the first pixel whatever first holds. That fits because first is either 0 or
    // pixels; a value between would need e moved on as well.
    for (std::size_t i = first; i < pixels; ++i, e += entries) {
        for (int c = 0; c < entries; ++c)
            v[c] = std::is_same_v<T, float> ? float(e[c]) : float(e[c]) / S;
        float l;
        switch (kind) {
        case 2:
            l = Luminance(v[0], v[1], v[2]);
            break;
        case 3:
            // Inks darken, so the luminance is that of their complements, dimmed by black. Three
            // inks at 0.2 with black at 0.5 give 0.8 * 0.5 = 0.4 and, undithered, entry 409.
            l = clampUnit(Luminance(1.0f - v[0], 1.0f - v[1], 1.0f - v[2]) * (1.0f - v[3]));
            break;
        default:
            // Grey and Lab planes use their first component, the grey value or the lightness,
            // directly.
            l = v[0];
            break;
        }
        const float d = p.Dithering ? DitherNoise(gen, 5, 0.0031372549f) : 0.0f;
        const int idx = std::clamp(roundHalfAwayIndefinite((l + d) * 1023.0f), 0, kEntries - 1);
        float a = v[entries - 1];
        if (p.UseTransparency)
            a = a * alphaTable[std::size_t(idx)];
        const float* t = table.data() + std::size_t(idx) * n;
        switch (kind) {
        // After a conversion the three components are equal and their mean is the grey itself.
        // With a model above 2 they are three separate noise values, and the mean blends them into
        // one.
        case 1:
            e[0] = noiseSample<T>(clampUnit((t[0] + t[1] + t[2]) / 3.0f));
            break;
        case 2:
            for (int c = 0; c < 3; ++c)
                e[c] = noiseSample<T>(t[c]);
            break;
        default:
            for (std::size_t c = 0; c < n; ++c)
                e[c] = noiseSample<T>(clampUnit(t[c]));
            break;
        }
        e[entries - 1] = noiseSample<T>(clampUnit(a));
    }
    // Either branch spends 35. Stopping here drops the mapped copy with destination still
    // untouched, since writeRects is the first to write to it on this road.
    if (kind == 2 ? !progressStep(progress, 15) || !progressStep(progress, 20) : !progressStep(progress, 35))
        return;
    px.writeRects(destination, region);
}

} // namespace

void ApplyNoise(const PixelPlane& source, PixelPlane& destination, const RectList& region, ProgressData* progress,
                GradientMapNoiseParams params)
{
    // The type of the source's channel 0 decides for the whole call; an element type outside these
    // three leaves destination unchanged.
    switch (source.channelType(0)) {
    case TypeU8:
        applyNoise<std::uint8_t>(source, destination, region, progress, params);
        break;
    case TypeU16:
        applyNoise<std::uint16_t>(source, destination, region, progress, params);
        break;
    case TypeFloat:
        applyNoise<float>(source, destination, region, progress, params);
        break;
    default:
        break;
    }
}

} // namespace Filters::nsGradientMap

} // namespace Zenfa::Document
