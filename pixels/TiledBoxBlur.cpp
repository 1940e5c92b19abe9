#include "pixels/TiledBoxBlur.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <xmmintrin.h>

// Last, so that the standard headers above keep their own settings.
#include "pixels/FloatOrder.h"

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = 64;
constexpr int kTileElements = kSide * kSide;

int floorDiv64(int v)
{
    return v >= 0 ? v / kSide : -((-(std::int64_t(v)) + kSide - 1) / kSide);
}

template <class E> constexpr float fullScale()
{
    return std::is_same<E, std::uint8_t>::value ? 255.0f : 65535.0f;
}

// Rounding half away from zero through the processor's truncating conversion, so that NaN and
// values beyond 32 bits give a defined integer (INT_MIN); without the clamp the low bits of that
// integer are kept.
template <class T> T toElement(float v, bool clamp)
{
    if constexpr (std::is_same<T, float>::value) {
        if (clamp) {
            if (!(v > 0.0f))
                v = 0.0f;
            else if (v > 1.0f)
                v = 1.0f;
        }
        return v;
    } else {
        const float shifted = v >= 0.0f ? v + 0.5f : v - 0.5f;
        std::int32_t i = _mm_cvtt_ss2si(_mm_set_ss(shifted));
        if (clamp)
            i = std::min<std::int32_t>(std::max<std::int32_t>(i, 0), std::int32_t(fullScale<T>()));
        return T(std::uint32_t(i));
    }
}

// toElement over a row, eight elements per step with the same conversion (the vector truncation
// also gives INT_MIN for NaN and values beyond 32 bits). The integers' low bits are packed without
// saturation: with the clamp they are already in range, without it the low bits are the result.
template <class T> void toElements(const float* in, T* out, int count, bool clamp)
{
    int x = 0;
    if constexpr (!std::is_same<T, float>::value) {
        const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f), minusHalf = _mm_set1_ps(-0.5f);
        const __m128i top = _mm_set1_epi32(std::int32_t(fullScale<T>())), izero = _mm_setzero_si128();
        auto convert = [&](const float* at) {
            const __m128 v = _mm_loadu_ps(at);
            const __m128 ge = _mm_cmpge_ps(v, zero);
            const __m128 shift = _mm_or_ps(_mm_and_ps(ge, half), _mm_andnot_ps(ge, minusHalf));
            __m128i i = _mm_cvttps_epi32(_mm_add_ps(v, shift));
            if (clamp) {
                i = _mm_and_si128(i, _mm_cmpgt_epi32(i, izero));
                const __m128i over = _mm_cmpgt_epi32(i, top);
                i = _mm_or_si128(_mm_and_si128(over, top), _mm_andnot_si128(over, i));
            }
            return i;
        };
        for (; x + 8 <= count; x += 8) {
            const __m128i lo = convert(in + x), hi = convert(in + x + 4);
            if constexpr (std::is_same<T, std::uint8_t>::value) {
                const __m128i byte = _mm_set1_epi32(0xFF);
                const __m128i words = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
            } else {
                // Low 16 bits moved into the signed range for the saturating pack, and back.
                const __m128i word = _mm_set1_epi32(0xFFFF), bias = _mm_set1_epi32(0x8000);
                const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(_mm_and_si128(lo, word), bias),
                                                       _mm_sub_epi32(_mm_and_si128(hi, word), bias));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                 _mm_xor_si128(packed, _mm_set1_epi16(std::int16_t(-0x8000))));
            }
        }
    }
    for (; x < count; ++x)
        out[x] = toElement<T>(in[x], clamp);
}

template <class S> float uniformValue(const DataChannel& ch, std::uint32_t tile)
{
    S v{};
    ch.tileValue(tile, &v);
    return float(v);
}

template <class S, class T> class Stage {
public:
    Stage(const DataChannel& source, DataChannel& target, const DataChannel* sourceMask,
          const DataChannel* targetMask, const BoxBlurParams& params, BlurContext& ctx,
          const IRect& targetClip, const IRect& bounds, const IPoint& offset, bool clamp)
        : src(source), tgt(target), srcMask(sourceMask), tgtMask(targetMask), p(params), c(ctx),
          clip(targetClip.intersected(target.rect())), bounds(bounds), offset(offset), clamp(clamp)
    {
    }

    void run(const IRect& region, ProgressData* progress)
    {
        if (src.elementSize() != sizeof(S) || tgt.elementSize() != sizeof(T) ||
            (srcMask && srcMask->elementSize() != sizeof(S)) ||
            (tgtMask && tgtMask->elementSize() != sizeof(float)))
            throw std::invalid_argument("boxBlurTileColumns: element size mismatch");
        if (bounds.left % kSide || bounds.top % kSide || offset.x % kSide || offset.y % kSide)
            throw std::invalid_argument("boxBlurTileColumns: bounds or offset off the tile grid");
        ProgressStage stage(progress);
        if (progressCancelled(progress))
            return;
        ty0 = floorDiv64(region.top);
        ty1 = std::max(floorDiv64(region.bottom + 63), ty0 + 1);
        const int tx0 = floorDiv64(region.left);
        const int tx1 = std::max(floorDiv64(region.right + 63), tx0 + 1);
        rows = ty1 - ty0;
        if (progress) {
            const std::int64_t steps = std::int64_t(tx1 - tx0) * rows * std::max(p.passes, 1);
            progress->setTotal(
                std::int32_t(std::min<std::int64_t>(steps, std::numeric_limits<std::int32_t>::max())));
        }
        if (std::size_t(rows) > c.flagCount())
            throw std::length_error("BlurContext too small for the region");
        const BoxBlurPassFn pass = hasAVX() ? boxBlurPassAvx : hasSSE() ? boxBlurPassSimd : boxBlurPassScalar;
        const int h = std::max(bounds.height(), 1);
        stride = 4 * ((h - 1) / 4) + 4;
        for (tx = tx0; tx < tx1; ++tx) {
            colLeft = std::max(tx * kSide, bounds.left);
            lanes = std::min(tx * kSide + kSide, bounds.right) - colLeft;
            colTop = std::max(ty0 * kSide, bounds.top);
            length = std::min(ty1 * kSide, bounds.bottom) - colTop;
            if (lanes <= 0 || length <= 0) {
                for (int k = 0; k < p.passes * rows; ++k)
                    if (!progressStep(progress))
                        return;
                continue;
            }
            loadColumn();
            for (int k = 0; k < p.passes; ++k) {
                const float* in = (k % 2 == 0) ? c.bandA : c.bandB;
                float* out = (k % 2 == 0) ? c.bandB : c.bandA;
                const bool last = k == p.passes - 1;
                bool seeded = false;
                for (int i = 0; i < rows; ++i) {
                    if (!c.skippedTiles[i]) {
                        if (!seeded) {
                            for (int l = 0; l < lanes; ++l)
                                c.runningSums[l] = boxBlurSeed(in, kSide, l, p, i * kSide, length);
                            seeded = true;
                        }
                        pass(in, out, c.runningSums, p, i, length, lanes, kSide, last ? stride : kSide, last);
                    } else if (!last && !c.unreadTiles[i]) {
                        fillBand(out, i, c.tileValues[i]);
                    }
                    if (!progressStep(progress))
                        return;
                }
            }
            storeColumn();
        }
    }

private:
    // Positions of tile row i, lanes 0 .. lanes - 1, in the untransposed layout.
    void fillBand(float* band, int i, float v) const
    {
        const int end = std::min(i * kSide + kSide, length);
        for (int pos = i * kSide; pos < end; ++pos)
            std::fill_n(band + std::size_t(pos) * kSide, lanes, v);
    }

    // The source tile's value when the whole tile is known to give one value (masked as the
    // passes would see it).
    bool tileValue(std::uint32_t tile, float& v) const
    {
        if (srcMask) {
            if (!srcMask->isTileUniform(tile))
                return false;
            S m{};
            srcMask->tileValue(tile, &m);
            if (m == S(0)) {
                v = 0.0f;
                return true;
            }
            if (!src.isTileUniform(tile))
                return false;
            if constexpr (std::is_same<S, float>::value)
                v = m * uniformValue<S>(src, tile);
            else
                v = float(m) * uniformValue<S>(src, tile) / fullScale<S>();
            return true;
        }
        if (!src.isTileUniform(tile))
            return false;
        v = uniformValue<S>(src, tile);
        return true;
    }

    void loadColumn()
    {
        bool anyUniform = false;
        bool prevIn = false;
        float prev = 0.0f;
        for (int i = 0; i < rows; ++i) {
            const std::uint32_t tile = std::uint32_t(ty0 + i) * src.tilesAcross() + std::uint32_t(tx);
            float v = 0.0f;
            bool in = tileValue(tile, v);
            // Neighbouring uniform tiles join one run when their values agree within 1e-6; a NaN
            // never agrees, so it ends the run.
            if (in && prevIn && !(std::fabs(v - prev) <= 1e-6f))
                in = false;
            c.uniformTiles[i] = in;
            if (in) {
                c.tileValues[i] = v;
                prev = v;
                anyUniform = true;
            }
            prevIn = in;
        }
        if (!anyUniform) {
            std::fill_n(c.skippedTiles.begin(), rows, false);
            std::fill_n(c.unreadTiles.begin(), rows, false);
            loadRect(IRect(colLeft, colTop, colLeft + lanes, colTop + length), 0);
            return;
        }
        erodeTileFlags(c.skippedTiles, c.uniformTiles, rows, p.reachTiles);
        erodeTileFlags(c.unreadTiles, c.skippedTiles, rows, p.radiusTiles);
        for (int i = 0; i < rows; ++i) {
            const IRect r =
                IRect(tx * kSide, (ty0 + i) * kSide, tx * kSide + kSide, (ty0 + i) * kSide + kSide)
                    .intersected(bounds);
            if (r.isEmpty())
                continue;
            if (c.uniformTiles[i]) {
                if (!c.unreadTiles[i])
                    fillBand(c.bandA, i, c.tileValues[i]);
            } else {
                loadRect(r, std::size_t(i) * kTileElements);
            }
        }
    }

    void loadRect(const IRect& r, std::size_t at)
    {
        const int w = r.width();
        const int h = r.height();
        float* band = c.bandA + at;
        if constexpr (std::is_same<S, float>::value) {
            getData(src, r, band, kSide * sizeof(float), 1);
            if (srcMask) {
                float* m = c.bandB + at;
                getData(*srcMask, r, m, kSide * sizeof(float), 1);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        band[y * kSide + x] = m[y * kSide + x] * band[y * kSide + x];
            }
        } else {
            S* raw = static_cast<S*>(c.rawA) + at;
            getData(src, r, raw, kSide * sizeof(S), 1);
            if (!srcMask) {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        band[y * kSide + x] = float(raw[y * kSide + x]);
                return;
            }
            S* m = static_cast<S*>(c.rawB) + at;
            getData(*srcMask, r, m, kSide * sizeof(S), 1);
            const float inv = 1.0f / fullScale<S>();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    band[y * kSide + x] = float(m[y * kSide + x]) * float(raw[y * kSide + x]) * inv;
        }
    }

    void storeColumn()
    {
        const int tileCol0 = ty0 - offset.y / kSide;
        const int bandLeft = tileCol0 * kSide;
        const int tileRow = tx - offset.x / kSide;
        for (int i = 0; i < rows; ++i) {
            const int tcol = tileCol0 + i;
            const IRect tileR(tcol * kSide, tileRow * kSide, tcol * kSide + kSide, tileRow * kSide + kSide);
            const IRect r = tileR.intersected(clip);
            if (r.isEmpty())
                continue;
            const std::size_t at =
                std::size_t(r.left - bandLeft) + std::size_t(r.top - tileRow * kSide) * stride;
            if (!c.skippedTiles[i]) {
                storeRect(r, at);
                continue;
            }
            float v = c.tileValues[i];
            const std::uint32_t tileNum = std::uint32_t(tileRow) * tgt.tilesAcross() + std::uint32_t(tcol);
            if (tgtMask) {
                if (!tgtMask->isTileUniform(tileNum)) {
                    for (int y = 0; y < r.height(); ++y)
                        std::fill_n(c.bandB + at + std::size_t(y) * stride, r.width(), v);
                    storeRect(r, at);
                    continue;
                }
                float m = 0.0f;
                tgtMask->tileValue(tileNum, &m);
                if (std::fabs(m) > 1e-6f)
                    v = v / m;
            }
            const T value = toElement<T>(v, clamp);
            if (clip.contains(tileR))
                tgt.setTileValue(tileNum, &value);
            else
                tgt.fillRect(r, &value);
        }
    }

    void storeRect(const IRect& r, std::size_t at)
    {
        const int w = r.width();
        const int h = r.height();
        float* band = c.bandB + at;
        if (tgtMask) {
            float* m = c.bandA + at;
            getData(*tgtMask, r, m, unsigned(stride * sizeof(float)), 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t k = std::size_t(y) * stride + x;
                    if (std::fabs(m[k]) > 1e-6f)
                        band[k] = band[k] / m[k];
                }
        }
        if constexpr (std::is_same<T, float>::value) {
            if (clamp)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        band[std::size_t(y) * stride + x] =
                            toElement<float>(band[std::size_t(y) * stride + x], true);
            setData(tgt, r, band, unsigned(stride * sizeof(float)), 1);
        } else {
            T* raw = static_cast<T*>(c.rawB) + at;
            for (int y = 0; y < h; ++y)
                toElements<T>(band + std::size_t(y) * stride, raw + std::size_t(y) * stride, w, clamp);
            setData(tgt, r, raw, unsigned(stride * sizeof(T)), 1);
        }
    }

    const DataChannel& src;
    DataChannel& tgt;
    const DataChannel* srcMask;
    const DataChannel* tgtMask;
    const BoxBlurParams& p;
    BlurContext& c;
    const IRect clip;
    const IRect bounds;
    const IPoint offset;
    const bool clamp;
    int ty0 = 0, ty1 = 0, rows = 0, tx = 0;
    int colLeft = 0, colTop = 0, lanes = 0, length = 0;
    int stride = 4;
};

} // namespace

BlurContext::BlurContext(ISize size, const IRect& tiles) : boundsSize(size), tileRect(tiles)
{
    const std::int64_t m = std::max<std::int64_t>({size.width, size.height, 1});
    m_bandSize = std::size_t(kSide) * std::size_t(4 * ((m - 1) / 4) + 4);
    m_flagCount = std::size_t(std::max<std::int64_t>({tiles.width(), tiles.height(), 1}));
    // Two float bands, two element arrays with room for 16-bit elements, 64 running sums.
    const std::size_t floats = 2 * m_bandSize + m_bandSize + 64;
    if (floats > std::numeric_limits<std::size_t>::max() / sizeof(float) / 2)
        throw std::length_error("BlurContext");
    void* mem = std::aligned_alloc(64, floats * sizeof(float));
    if (!mem)
        throw std::bad_alloc();
    std::memset(mem, 0, floats * sizeof(float));
    m_floats = std::unique_ptr<float[], void (*)(void*)>(static_cast<float*>(mem), std::free);
    bandA = m_floats.get();
    bandB = bandA + m_bandSize;
    rawA = bandB + m_bandSize;
    rawB = static_cast<std::uint16_t*>(rawA) + m_bandSize;
    runningSums = bandB + 2 * m_bandSize;
    uniformTiles.assign(m_flagCount, false);
    skippedTiles.assign(m_flagCount, false);
    unreadTiles.assign(m_flagCount, false);
    tileValues.assign(m_flagCount, 0.0f);
}

BlurContext::~BlurContext() = default;

void erodeTileFlags(std::vector<bool>& target, const std::vector<bool>& source, int count, int radius)
{
    if (int(target.size()) < count)
        target.resize(std::size_t(count));
    if (radius <= 0) {
        std::copy_n(source.begin(), count, target.begin());
        return;
    }
    // Distance to the nearest clear bit on the left and on the right, in two sweeps.
    std::vector<std::int64_t> left(std::size_t(std::max(count, 0)));
    std::int64_t last = std::numeric_limits<std::int64_t>::min() / 2;
    for (int i = 0; i < count; ++i) {
        if (!source[i])
            last = i;
        left[i] = last;
    }
    std::int64_t next = std::numeric_limits<std::int64_t>::max() / 2;
    for (int i = count - 1; i >= 0; --i) {
        if (!source[i])
            next = i;
        target[i] = i - left[i] > radius && next - i > radius;
    }
}

template <class S, class T>
void boxBlurTileColumns(const DataChannel& source, DataChannel& target, const DataChannel* sourceMask,
                        const DataChannel* targetMask, const BoxBlurParams& params, BlurContext& context,
                        const IRect& region, const IRect& targetClip, const IRect& bounds,
                        const IPoint& offset, ProgressData* progress, bool clamp)
{
    Stage<S, T>(source, target, sourceMask, targetMask, params, context, targetClip, bounds, offset, clamp)
        .run(region.intersected(bounds), progress);
}

#define VF_TILED_BOX_BLUR_INSTANCE(S, T)                                                                     \
    template void boxBlurTileColumns<S, T>(                                                                  \
        const DataChannel&, DataChannel&, const DataChannel*, const DataChannel*, const BoxBlurParams&,      \
        BlurContext&, const IRect&, const IRect&, const IRect&, const IPoint&, ProgressData*, bool);
VF_TILED_BOX_BLUR_INSTANCE(std::uint8_t, std::uint8_t)
VF_TILED_BOX_BLUR_INSTANCE(std::uint8_t, std::uint16_t)
VF_TILED_BOX_BLUR_INSTANCE(std::uint8_t, float)
VF_TILED_BOX_BLUR_INSTANCE(std::uint16_t, std::uint8_t)
VF_TILED_BOX_BLUR_INSTANCE(std::uint16_t, std::uint16_t)
VF_TILED_BOX_BLUR_INSTANCE(std::uint16_t, float)
VF_TILED_BOX_BLUR_INSTANCE(float, std::uint8_t)
VF_TILED_BOX_BLUR_INSTANCE(float, std::uint16_t)
VF_TILED_BOX_BLUR_INSTANCE(float, float)
#undef VF_TILED_BOX_BLUR_INSTANCE

} // namespace Zenfa::DataStorage
