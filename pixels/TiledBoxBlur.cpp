#include "pixels/TiledBoxBlur.h"

#include "frame/ProgressData.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <limits>
#include <new>
#include <optional>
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

std::atomic<bool> avxForced{false};

// Whether the sixteen-lane forms run: the processor has AVX-512F and no test holds them off.
bool wideTiledBlurUsable()
{
    return processorHasAvx512() && !avxForced.load(std::memory_order_relaxed);
}

template <class E> constexpr float fullScale()
{
    return std::is_same<E, std::uint8_t>::value ? 255.0f : 65535.0f;
}

// Rounding through roundHalfAwayIndefinite, so that NaN and values beyond 32 bits give a defined
// integer (INT_MIN); without the clamp the low bits of that integer are kept.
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
        std::int32_t i = roundHalfAwayIndefinite(v);
        if (clamp)
            i = std::min<std::int32_t>(std::max<std::int32_t>(i, 0), std::int32_t(fullScale<T>()));
        return T(std::uint32_t(i));
    }
}

// Eight integers (four in lo, four in hi) stored as eight elements of T, their low bits packed
// without saturation.
template <class T> inline void storeLowBits(__m128i lo, __m128i hi, T* out)
{
    if constexpr (std::is_same<T, std::uint8_t>::value) {
        const __m128i byte = _mm_set1_epi32(0xFF);
        const __m128i words = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
    } else {
        // Low 16 bits moved into the signed range for the saturating pack, and back.
        const __m128i word = _mm_set1_epi32(0xFFFF), bias = _mm_set1_epi32(0x8000);
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(_mm_and_si128(lo, word), bias),
                                               _mm_sub_epi32(_mm_and_si128(hi, word), bias));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_xor_si128(packed, _mm_set1_epi16(std::int16_t(-0x8000))));
    }
}

// Eight floats rounded to integers by roundHalfAwayIndefinite's rule, lane by lane, clamped to
// 0 .. top with clamp; a function of its own, not a lambda, so that every compiler gives it the
// target of its callers.
__attribute__((target("avx2"), always_inline)) inline __m256i roundedAvx2(__m256 v, __m256i top, bool clamp)
{
    // Ordered: NaN takes the -0.5, as in the four-lane form.
    const __m256 shift = _mm256_blendv_ps(_mm256_set1_ps(-0.5f), _mm256_set1_ps(0.5f),
                                          _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GE_OS));
    __m256i i = _mm256_cvttps_epi32(_mm256_add_ps(v, shift));
    if (clamp)
        i = _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), top);
    return i;
}

// The same conversion and packing as toElements below over rows of count elements, eight floats
// to a register; returns the elements done in each row (all but the last count % 8).
template <class T>
__attribute__((target("avx2"))) int toElementsAvx2(const float* in, std::size_t inStride, T* out,
                                                   std::size_t outStride, int count, int rows, bool clamp)
{
    const __m256i top = _mm256_set1_epi32(std::int32_t(fullScale<T>()));
    int x = 0;
    for (int y = 0; y < rows; ++y, in += inStride, out += outStride) {
        x = 0;
        // Whole registers of elements: the packs work within each half of a register, so the
        // results come out in groups, put back in order by one permutation.
        if constexpr (std::is_same<T, std::uint8_t>::value) {
            const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
            const __m256i byte = _mm256_set1_epi32(0xFF);
            for (; x + 32 <= count; x += 32) {
                __m256i i[4];
                for (int k = 0; k < 4; ++k)
                    i[k] = _mm256_and_si256(roundedAvx2(_mm256_loadu_ps(in + x + 8 * k), top, clamp), byte);
                const __m256i bytes =
                    _mm256_packus_epi16(_mm256_packs_epi32(i[0], i[1]), _mm256_packs_epi32(i[2], i[3]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                    _mm256_permutevar8x32_epi32(bytes, order));
            }
        } else {
            const __m256i word = _mm256_set1_epi32(0xFFFF), bias = _mm256_set1_epi32(0x8000);
            for (; x + 16 <= count; x += 16) {
                __m256i i[2];
                for (int k = 0; k < 2; ++k)
                    i[k] = _mm256_sub_epi32(
                        _mm256_and_si256(roundedAvx2(_mm256_loadu_ps(in + x + 8 * k), top, clamp), word),
                        bias);
                const __m256i words =
                    _mm256_xor_si256(_mm256_permute4x64_epi64(_mm256_packs_epi32(i[0], i[1]), 0xD8),
                                     _mm256_set1_epi16(std::int16_t(-0x8000)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), words);
            }
        }
        for (; x + 8 <= count; x += 8) {
            const __m256i i = roundedAvx2(_mm256_loadu_ps(in + x), top, clamp);
            storeLowBits(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1), out + x);
        }
    }
    return x;
}

// The same conversion sixteen floats to a register; the truncating narrowing moves keep the low
// bits of each integer, as the packs after the masks do. Returns the elements done in each row
// (all but the last count % 16).
template <class T>
__attribute__((target("avx512f"))) int toElementsAvx512(const float* in, std::size_t inStride, T* out,
                                                        std::size_t outStride, int count, int rows,
                                                        bool clamp)
{
    const __m512i top = _mm512_set1_epi32(std::int32_t(fullScale<T>()));
    const __m512 half = _mm512_set1_ps(0.5f), minusHalf = _mm512_set1_ps(-0.5f);
    constexpr __mmask16 all = 0xFFFF;
    const int done = count & ~15;
    for (int y = 0; y < rows; ++y, in += inStride, out += outStride)
        for (int x = 0; x < done; x += 16) {
            const __m512 v = _mm512_loadu_ps(in + x);
            // roundHalfAwayIndefinite's rule in each lane. Ordered: NaN takes the -0.5, as in the
            // narrower forms.
            const __m512 shift =
                _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_GE_OS), minusHalf, half);
            // The zero-masked forms keeping every element are the plain instructions, without the
            // plain intrinsics' false uninitialised-use warnings under gcc 12.
            __m512i i = _mm512_maskz_cvttps_epi32(all, _mm512_add_ps(v, shift));
            if (clamp)
                i = _mm512_maskz_min_epi32(all, _mm512_maskz_max_epi32(all, i, _mm512_setzero_si512()), top);
            if constexpr (std::is_same<T, std::uint8_t>::value)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm512_maskz_cvtepi32_epi8(all, i));
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm512_maskz_cvtepi32_epi16(all, i));
        }
    return done;
}

// toElement over rows of count elements, eight elements per step with the same conversion (the
// vector truncation also gives INT_MIN for NaN and values beyond 32 bits). The integers' low bits
// are packed without saturation: with the clamp they are already in range, without it the low bits
// are the result.
template <class T>
void toElements(const float* in, std::size_t inStride, T* out, std::size_t outStride, int count, int rows,
                bool clamp)
{
    int done = 0;
    if constexpr (!std::is_same<T, float>::value) {
        if (wideTiledBlurUsable())
            done = toElementsAvx512<T>(in, inStride, out, outStride, count, rows, clamp);
        else if (processorHasAvx2())
            done = toElementsAvx2<T>(in, inStride, out, outStride, count, rows, clamp);
    }
    for (int y = 0; y < rows; ++y, in += inStride, out += outStride) {
        int x = done;
        if constexpr (!std::is_same<T, float>::value) {
            const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f), minusHalf = _mm_set1_ps(-0.5f);
            const __m128i top = _mm_set1_epi32(std::int32_t(fullScale<T>())), izero = _mm_setzero_si128();
            // roundHalfAwayIndefinite's rule in each lane, then the clamp.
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
                storeLowBits(convert(in + x), convert(in + x + 4), out + x);
            }
        }
        for (; x < count; ++x)
            out[x] = toElement<T>(in[x], clamp);
    }
}

template <class S> float uniformValue(const DataChannel& ch, std::uint32_t tile)
{
    S v{};
    ch.tileValue(tile, &v);
    return float(v);
}

// The source tile's value when the whole tile is known to give one value (masked as the passes
// would see it).
template <class S>
bool sourceTileValue(const DataChannel& src, const DataChannel* srcMask, std::uint32_t tile, float& v)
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

// The flags of a column of `rows` tiles from each tile's uniform value (tileValue(i, v) says
// whether tile i gives one value v): uniform (U), skipped (E1: U eroded by the passes' whole
// reach) and unread (E2: E1 eroded by the tiles one pass reads), and the values of the uniform
// tiles. Returns whether any tile is uniform; without one, no tile is skipped or unread.
template <class F>
bool columnFlags(F tileValue, int rows, const BoxBlurParams& p, std::vector<bool>& uniform,
                 std::vector<bool>& skipped, std::vector<bool>& unread, std::vector<float>& values)
{
    bool anyUniform = false;
    bool prevIn = false;
    float prev = 0.0f;
    for (int i = 0; i < rows; ++i) {
        float v = 0.0f;
        bool in = tileValue(i, v);
        // Neighbouring uniform tiles join one run when their values agree within 1e-6; a NaN
        // never agrees, so it ends the run.
        if (in && prevIn && !(std::fabs(v - prev) <= 1e-6f))
            in = false;
        uniform[i] = in;
        if (in) {
            values[i] = v;
            prev = v;
            anyUniform = true;
        }
        prevIn = in;
    }
    if (!anyUniform) {
        std::fill_n(skipped.begin(), rows, false);
        std::fill_n(unread.begin(), rows, false);
        return false;
    }
    erodeTileFlags(skipped, uniform, rows, p.reachTiles);
    // A pass at position pos reads pos - r - 1 up to pos + r: behind a tile's first position
    // that is r + 1 positions, one tile more than radiusTiles where r is a whole number of tiles.
    erodeTileFlags(unread, skipped, rows, p.radius / kSide + 1);
    return true;
}

template <class S, class T> class Stage {
public:
    Stage(const DataChannel* source, DataChannel& target, const DataChannel* sourceMask,
          const DataChannel* targetMask, const BoxBlurParams& params, BlurContext& ctx,
          const IRect& targetClip, const IRect& bounds, const IPoint& offset, bool clamp)
        : src(source), tgt(target), srcMask(sourceMask), tgtMask(targetMask), p(params), c(ctx),
          clip(targetClip.intersected(target.rect())), bounds(bounds), offset(offset), clamp(clamp)
    {
    }

    void run(const IRect& region, ProgressData* progress)
    {
        if (src->elementSize() != sizeof(S) || tgt.elementSize() != sizeof(T) ||
            (srcMask && srcMask->elementSize() != sizeof(S)) ||
            (tgtMask && tgtMask->elementSize() != sizeof(float)))
            throw std::invalid_argument("boxBlurTileColumns: element size mismatch");
        if (bounds.left % kSide || bounds.top % kSide || offset.x % kSide || offset.y % kSide)
            throw std::invalid_argument("boxBlurTileColumns: bounds or offset off the tile grid");
        ProgressStage stage(progress);
        if (!start(region, progress))
            return;
        for (int x = tx0; x < tx1; ++x)
            if (!column(x, progress))
                return;
    }

    // A source that is not a channel: the first stage's results, already in band A, with their
    // tiles' uniform flags and values (what the channel of those results would report).
    void setGiven(const std::vector<char>* uniform, const std::vector<float>* values)
    {
        givenUniform = uniform;
        givenValues = values;
    }

    // Sets up the walk over the region (channels and grid already checked); false when cancelled.
    bool start(const IRect& region, ProgressData* progress)
    {
        if (progressCancelled(progress))
            return false;
        ty0 = floorDiv64(region.top);
        ty1 = std::max(floorDiv64(region.bottom + 63), ty0 + 1);
        tx0 = floorDiv64(region.left);
        tx1 = std::max(floorDiv64(region.right + 63), tx0 + 1);
        rows = ty1 - ty0;
        if (progress) {
            const std::int64_t steps = std::int64_t(tx1 - tx0) * rows * std::max(p.passes, 1);
            progress->setTotal(
                std::int32_t(std::min<std::int64_t>(steps, std::numeric_limits<std::int32_t>::max())));
        }
        if (std::size_t(rows) > c.flagCount())
            throw std::length_error("BlurContext too small for the region");
        pass = hasAVX() ? boxBlurPassAvx : hasSSE() ? boxBlurPassSimd : boxBlurPassScalar;
        const int h = std::max(bounds.height(), 1);
        stride = 4 * ((h - 1) / 4) + 4;
        return true;
    }

    // The passes of tile column x and its store; false when cancelled.
    bool column(int x, ProgressData* progress)
    {
        tx = x;
        colLeft = std::max(tx * kSide, bounds.left);
        lanes = std::min(tx * kSide + kSide, bounds.right) - colLeft;
        colTop = std::max(ty0 * kSide, bounds.top);
        length = std::min(ty1 * kSide, bounds.bottom) - colTop;
        if (lanes <= 0 || length <= 0) {
            for (int k = 0; k < p.passes * rows; ++k)
                if (!progressStep(progress))
                    return false;
            return true;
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
                    return false;
            }
        }
        storeColumn();
        return true;
    }

private:
    // Positions of tile row i, lanes 0 .. lanes - 1, in the untransposed layout.
    void fillBand(float* band, int i, float v) const
    {
        const int end = std::min(i * kSide + kSide, length);
        for (int pos = i * kSide; pos < end; ++pos)
            std::fill_n(band + std::size_t(pos) * kSide, lanes, v);
    }

    // The column's tile flags, and its band filled from the source channel (a given source is in
    // band A already).
    void loadColumn()
    {
        auto tileValue = [&](int i, float& v) {
            if (givenUniform) {
                v = (*givenValues)[std::size_t(i)];
                return (*givenUniform)[std::size_t(i)] != 0;
            }
            return sourceTileValue<S>(*src, srcMask,
                                      std::uint32_t(ty0 + i) * src->tilesAcross() + std::uint32_t(tx), v);
        };
        const bool anyUniform =
            columnFlags(tileValue, rows, p, c.uniformTiles, c.skippedTiles, c.unreadTiles, c.tileValues);
        if (!anyUniform) {
            if (!givenUniform)
                loadRect(IRect(colLeft, colTop, colLeft + lanes, colTop + length), 0);
            return;
        }
        for (int i = 0; i < rows; ++i) {
            const IRect r =
                IRect(tx * kSide, (ty0 + i) * kSide, tx * kSide + kSide, (ty0 + i) * kSide + kSide)
                    .intersected(bounds);
            if (r.isEmpty())
                continue;
            if (c.uniformTiles[i]) {
                if (!c.unreadTiles[i])
                    fillBand(c.bandA, i, c.tileValues[i]);
            } else if (!givenUniform) {
                loadRect(r, std::size_t(i) * kTileElements);
            } else if ((*givenUniform)[std::size_t(i)]) {
                // Of one value but not joining its neighbour's run: read as mixed, as the
                // channel's elements.
                fillBand(c.bandA, i, (*givenValues)[std::size_t(i)]);
            }
        }
    }

    void loadRect(const IRect& r, std::size_t at)
    {
        const int w = r.width();
        const int h = r.height();
        float* band = c.bandA + at;
        const DataChannel& source = *src;
        if constexpr (std::is_same<S, float>::value) {
            getData(source, r, band, kSide * sizeof(float), 1);
            if (srcMask) {
                float* m = c.bandB + at;
                getData(*srcMask, r, m, kSide * sizeof(float), 1);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        band[y * kSide + x] = m[y * kSide + x] * band[y * kSide + x];
            }
        } else {
            S* raw = static_cast<S*>(c.rawA) + at;
            getData(source, r, raw, kSide * sizeof(S), 1);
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
            storeTile(tileR, r, c.bandB + at, c.bandA + at, stride, c.skippedTiles[i], c.tileValues[i]);
        }
    }

public:
    // Stores target tile (tileCol, tileRow) from a 64 x 64 block of results in the target's
    // orientation (row y at block + 64 y), or its one value when skipped. Without a target mask
    // only.
    void storeBlock(int tileCol, int tileRow, float* block, bool skipped, float v)
    {
        const IRect tileR(tileCol * kSide, tileRow * kSide, tileCol * kSide + kSide, tileRow * kSide + kSide);
        const IRect r = tileR.intersected(clip);
        if (r.isEmpty())
            return;
        const std::size_t at = std::size_t(r.left - tileR.left) + std::size_t(r.top - tileR.top) * kSide;
        storeTile(tileR, r, block + at, nullptr, kSide, skipped, v);
    }

    // Binds target tile (tileCol, tileRow) for storeBlock ahead of its results, as storeBlock
    // would bind it, and asks for its memory, so that the stores find it in the cache. Nothing
    // for a tile stored as one value, for float targets and with a target mask.
    void prepareBlock(int tileCol, int tileRow, bool skipped)
    {
        prepared.reset();
        if constexpr (!std::is_same<T, float>::value) {
            const IRect tileR(tileCol * kSide, tileRow * kSide, tileCol * kSide + kSide,
                              tileRow * kSide + kSide);
            const IRect r = tileR.intersected(clip);
            if (skipped || tgtMask || r.isEmpty())
                return;
            bindWriter(prepared, r);
            const char* at = static_cast<const char*>(prepared->data());
            for (std::size_t b = 0; b < kTileElements * sizeof(T); b += 64)
                _mm_prefetch(at + b, _MM_HINT_T0);
        }
    }

private:
    // Binds the target tile holding r as the channel's own writes bind it: fully checked, so
    // that a tile that receives one value becomes shared, and fresh where every element inside
    // the channel is written.
    void bindWriter(std::optional<DataChannel::TileReadWrite>& writer, const IRect& r)
    {
        const IRect square(r.left - r.left % kSide, r.top - r.top % kSide, r.left - r.left % kSide + kSide,
                           r.top - r.top % kSide + kSide);
        writer.emplace(
            &tgt, std::uint32_t(square.top / kSide) * tgt.tilesAcross() + std::uint32_t(square.left / kSide),
            DataChannel::TileReadWrite::FullCheck,
            r == square.intersected(tgt.rect()) ? DataChannel::TileReadWrite::OverwriteContent
                                                : DataChannel::TileReadWrite::KeepContent);
    }

    // The part r of target tile tileR from band (rows stride apart), or the tile's one value v
    // when skipped; maskRoom takes the target mask's elements.
    void storeTile(const IRect& tileR, const IRect& r, float* band, float* maskRoom, int rowStride,
                   bool skipped, float v)
    {
        if (!skipped) {
            storeRect(r, band, maskRoom, rowStride);
            return;
        }
        const std::uint32_t tileNum =
            std::uint32_t(tileR.top / kSide) * tgt.tilesAcross() + std::uint32_t(tileR.left / kSide);
        if (tgtMask) {
            if (!tgtMask->isTileUniform(tileNum)) {
                for (int y = 0; y < r.height(); ++y)
                    std::fill_n(band + std::size_t(y) * rowStride, r.width(), v);
                storeRect(r, band, maskRoom, rowStride);
                return;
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

    void storeRect(const IRect& r, float* band, float* maskRoom, int rowStride)
    {
        const int w = r.width();
        const int h = r.height();
        if (tgtMask) {
            float* m = maskRoom;
            getData(*tgtMask, r, m, unsigned(rowStride * sizeof(float)), 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t k = std::size_t(y) * rowStride + x;
                    if (std::fabs(m[k]) > 1e-6f)
                        band[k] = band[k] / m[k];
                }
        }
        if constexpr (std::is_same<T, float>::value) {
            if (clamp)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        band[std::size_t(y) * rowStride + x] =
                            toElement<float>(band[std::size_t(y) * rowStride + x], true);
            setData(tgt, r, band, unsigned(rowStride * sizeof(float)), 1);
        } else {
            // Straight into the tile (the one prepareBlock bound, when it bound this one).
            const int left = r.left - r.left % kSide, top = r.top - r.top % kSide;
            const std::uint32_t tileNum =
                std::uint32_t(top / kSide) * tgt.tilesAcross() + std::uint32_t(left / kSide);
            if (!prepared || prepared->tileNumber() != tileNum)
                bindWriter(prepared, r);
            T* d = prepared->template elements<T>() + (r.top - top) * kSide + (r.left - left);
            toElements<T>(band, std::size_t(rowStride), d, kSide, w, h, clamp);
            prepared.reset();
        }
    }

    const DataChannel* src;
    DataChannel& tgt;
    const DataChannel* srcMask;
    const DataChannel* tgtMask;
    const BoxBlurParams& p;
    BlurContext& c;
    const IRect clip;
    const IRect bounds;
    const IPoint offset;
    const bool clamp;
    std::optional<DataChannel::TileReadWrite> prepared;
    const std::vector<char>* givenUniform = nullptr;
    const std::vector<float>* givenValues = nullptr;
    BoxBlurPassFn pass = boxBlurPassScalar;
    int ty0 = 0, ty1 = 0, rows = 0, tx = 0, tx0 = 0, tx1 = 0;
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
    Stage<S, T>(&source, target, sourceMask, targetMask, params, context, targetClip, bounds, offset, clamp)
        .run(region.intersected(bounds), progress);
}

namespace {

// Rows of 64 elements as rows of 64 floats, eight to a register; returns the lanes done in each
// row (all but the last lanes % 8). Every element converts exactly.
template <class T>
__attribute__((target("avx2"))) int widenRowsAvx2(const T* e, float* out, int rows, int lanes)
{
    const int done = lanes & ~7;
    for (int q = 0; q < rows; ++q, e += kSide, out += kSide)
        for (int l = 0; l < done; l += 8) {
            __m256 v;
            if constexpr (std::is_same<T, std::uint8_t>::value)
                v = _mm256_cvtepi32_ps(
                    _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(e + l))));
            else if constexpr (std::is_same<T, std::uint16_t>::value)
                v = _mm256_cvtepi32_ps(
                    _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(e + l))));
            else
                v = _mm256_loadu_ps(e + l);
            _mm256_storeu_ps(out + l, v);
        }
    return done;
}

// The vertical radius up to which boxBlurBands applies: a box of it reaches at most one tile row
// beyond the tile row it computes, as the tiles' flags assume.
constexpr int kMaxBandRadius = 63;

// Zeroed floats on a cache-line boundary, so that no eight-lane read of a row of 64 lanes straddles
// two lines.
class AlignedFloats {
public:
    explicit AlignedFloats(std::size_t count)
    {
        void* mem = std::aligned_alloc(64, std::max<std::size_t>((count * sizeof(float) + 63) / 64, 1) * 64);
        if (!mem)
            throw std::bad_alloc();
        std::memset(mem, 0, count * sizeof(float));
        m_data.reset(static_cast<float*>(mem));
    }
    float* data() const { return m_data.get(); }

private:
    struct Free {
        void operator()(float* f) const { std::free(f); }
    };
    std::unique_ptr<float[], Free> m_data;
};

// A window of rows of one column of 64 lanes: position pos lies at row(pos), a run of rows that
// starts at position base.
struct RowWindow {
    float* rows = nullptr;
    std::int64_t base = 0;
    float* row(std::int64_t pos) const { return rows + (pos - base) * kSide; }
};

// What the three passes over one column of 64 lanes carry from tile to tile.
struct BandColumn {
    std::vector<bool> uniform, skipped, unread;
    std::vector<float> values;
    float sums[3][kSide] = {};
    bool seeded[3] = {};
    std::vector<float> delay; // per window, the rows the next tile still reads
    bool allSkipped = false;  // every tile's result is its uniform value

    // Flags from tileValue (see columnFlags), sums unseeded.
    template <class F> void reset(F tileValue, int tiles, const BoxBlurParams& p, std::size_t delayFloats)
    {
        uniform.assign(std::size_t(tiles), false);
        skipped.assign(std::size_t(tiles), false);
        unread.assign(std::size_t(tiles), false);
        values.assign(std::size_t(tiles), 0.0f);
        delay.assign(delayFloats, 0.0f);
        std::fill_n(seeded, 3, false);
        columnFlags(tileValue, tiles, p, uniform, skipped, unread, values);
        allSkipped = std::find(skipped.begin(), skipped.end(), false) == skipped.end();
    }
};

// The three passes of one axis over columns of 64 lanes and `length` positions, a tile (64
// positions) at a time: each pass runs behind the one before it by the box's radius, so that
// every row it reads is ready, and the few rows a later tile still reads (twice the radius and
// one) are carried in the column's delay. The same operations in the same order as the passes
// over the whole band, so the results are the same bit for bit.
class BandPasses {
public:
    // Shared windows serve many columns a tile at a time, each column keeping its delay; a
    // column's own windows serve one column from its first tile to its last, and room for
    // several tiles lets the delay move to the window's front only now and then.
    BandPasses(const BoxBlurParams& params, int positions, bool ownWindows)
        : p(params), r(params.radius), delayRows(2 * params.radius + 1), length(positions),
          windowRows((ownWindows ? 8 * kSide : kSide) + 4 * params.radius + 2), own(ownWindows),
          scratch(std::size_t(3) * windowRows * kSide)
    {
        for (int j = 0; j < kSide; ++j) {
            inner.lo2[j] = (j - r - 1) * std::int64_t(kSide);
            inner.lo1[j] = (j - r) * std::int64_t(kSide);
            inner.hi1[j] = (j + r - 1) * std::int64_t(kSide);
            inner.hi2[j] = (j + r) * std::int64_t(kSide);
        }
    }

    std::size_t delayFloats() const { return std::size_t(3) * delayRows * kSide; }

    // Tile s of the column through the three passes, written transposed into out (lane l,
    // position s * 64 + q at out[l * 64 + q]). Pass 0 reads input when given (a window over every
    // position), otherwise load(window, from, to) puts the input's positions from .. to - 1 into
    // the window (positions outside the band are not asked for). True when the tile's result is
    // of one value: value then holds it, bit for bit as a channel would find it.
    template <class Load>
    bool tile(BandColumn& col, int s, int lanes, const RowWindow* input, Load&& load, float* out,
              float& value)
    {
        if (col.skipped[std::size_t(s)]) {
            value = col.values[std::size_t(s)];
            if (col.allSkipped)
                return true;
        }
        RowWindow win[3];
        for (int k = input ? 1 : 0; k < 3; ++k) {
            win[k].rows = scratch.data() + std::size_t(k) * windowRows * kSide;
            const std::int64_t base = begin(s, k) - r - 1;
            if (own) {
                if (s == 0) {
                    ownBase[k] = base;
                } else if (end(s, k) + r - ownBase[k] > windowRows) {
                    std::memmove(win[k].rows, win[k].rows + (base - ownBase[k]) * kSide,
                                 std::size_t(delayRows) * kSide * sizeof(float));
                    ownBase[k] = base;
                }
                win[k].base = ownBase[k];
            } else {
                win[k].base = base;
                if (s > 0 && reads(col, s, k))
                    std::memcpy(win[k].rows, col.delay.data() + std::size_t(k) * delayRows * kSide,
                                std::size_t(delayRows) * kSide * sizeof(float));
            }
        }
        if (input)
            win[0] = *input;
        if (!input)
            load(win[0], s == 0 ? 0 : std::int64_t(s) * kSide + 3 * r,
                 std::min<std::int64_t>(std::int64_t(s + 1) * kSide + 3 * r, length));
        // Each pass over its whole part of the tile before the next: passes taking turns a few
        // positions at a time, so that the rows one writes are read again from the first-level
        // cache, measured slower, the calls' own cost outweighing the cache's gain.
        for (int k = 0; k < 3; ++k)
            passRange(col, s, k, begin(s, k), std::min<std::int64_t>(end(s, k), length), lanes, win, out);
        // The rows the next tile reads again: the last delayRows of each window.
        if (!own && std::int64_t(s + 1) * kSide < length)
            for (int k = input ? 1 : 0; k < 3; ++k)
                if (reads(col, s + 1, k))
                    std::memcpy(col.delay.data() + std::size_t(k) * delayRows * kSide,
                                win[k].row(end(s, k) - r - 1),
                                std::size_t(delayRows) * kSide * sizeof(float));
        if (col.skipped[std::size_t(s)])
            return true;
        // Bit for bit, as the channel compares its elements.
        const int count = int(std::min<std::int64_t>(kSide, length - std::int64_t(s) * kSide));
        std::uint32_t first;
        std::memcpy(&first, out, sizeof first);
        std::memcpy(&value, &first, sizeof value);
        for (int l = 0; l < lanes; ++l)
            for (int q = 0; q < count; ++q) {
                std::uint32_t bits;
                std::memcpy(&bits, out + l * kSide + q, sizeof bits);
                if (bits != first)
                    return false;
            }
        return true;
    }

private:
    // The positions pass k computes with tile s: the tile, moved on by the reach of the passes
    // after it.
    std::int64_t begin(int s, int k) const { return s == 0 ? 0 : std::int64_t(s) * kSide + (2 - k) * r; }
    std::int64_t end(int s, int k) const { return std::int64_t(s + 1) * kSide + (2 - k) * r; }

    // Pass k's positions from .. to - 1 of tile s, split where the tiles' flags change.
    void passRange(BandColumn& col, int s, int k, std::int64_t from, std::int64_t to, int lanes,
                   const RowWindow win[3], float* out)
    {
        int chunk = 0;
        for (std::int64_t pos = from; pos < to; ++chunk) {
            const int i = int(pos / kSide);
            const std::int64_t chunkEnd = std::min<std::int64_t>(to, std::int64_t(i + 1) * kSide);
            const int count = int(chunkEnd - pos);
            if (col.skipped[std::size_t(i)]) {
                if (k < 2 && !col.unread[std::size_t(i)])
                    for (std::int64_t q = pos; q < chunkEnd; ++q)
                        std::fill_n(win[k + 1].row(q), lanes, col.values[std::size_t(i)]);
            } else {
                if (!col.seeded[k]) {
                    for (int l = 0; l < lanes; ++l)
                        col.sums[k][l] = boxBlurSeed(win[k].row(pos), kSide, l, p, 0, int(length - pos));
                    col.seeded[k] = true;
                }
                const BoxBlurRows& q = rowsFor(k, chunk, pos, k == 2 ? (count + 7) & ~7 : count);
                float* o = k < 2 ? win[k + 1].row(pos) : out + (pos - std::int64_t(s) * kSide);
                rowsPass(win[k].row(pos), q, o, col.sums[k], p, count, lanes, kSide, k == 2);
            }
            pos = chunkEnd;
        }
    }
    // Whether window k's delay matters in tile s: pass k computes a position there, or the
    // delay is longer than a tile, so that part of it is carried on.
    bool reads(const BandColumn& col, int s, int k) const
    {
        if (delayRows > kSide)
            return true;
        const std::int64_t e = std::min<std::int64_t>(end(s, k), length);
        for (std::int64_t i = begin(s, k) / kSide; i * kSide < e; ++i)
            if (!col.skipped[std::size_t(i)])
                return true;
        return false;
    }

    std::int64_t clampRow(std::int64_t pos) const
    {
        return std::min<std::int64_t>(std::max<std::int64_t>(pos, 0), length - 1);
    }

    // The reads of n positions from pos, relative to pos's row. Away from the band's ends every
    // call reads the same table; near them, every column of a band asks the same, so the last
    // table of each pass and call is kept.
    const BoxBlurRows& rowsFor(int k, int chunk, std::int64_t pos, int n)
    {
        if (pos - r - 1 >= 0 && pos + n - 1 + r <= length - 1)
            return inner;
        Rows& c = rowsCache[k][std::min(chunk, kCachedCalls - 1)];
        if (c.n == n && c.at == pos)
            return c.rows;
        fillRows(c.rows, pos, n);
        c.n = n;
        c.at = pos;
        return c.rows;
    }

    void fillRows(BoxBlurRows& rows, std::int64_t pos, int n) const
    {
        for (int j = 0; j < n; ++j) {
            const std::int64_t x = pos + j;
            rows.lo2[j] = (clampRow(x - r - 1) - pos) * kSide;
            rows.lo1[j] = (clampRow(x - r) - pos) * kSide;
            rows.hi1[j] = (clampRow(x + r - 1) - pos) * kSide;
            rows.hi2[j] = (clampRow(x + r) - pos) * kSide;
        }
    }

    struct Rows {
        int n = -1;
        std::int64_t at = 0;
        BoxBlurRows rows;
    };
    // Calls of one pass in a tile: split at most twice by tile edges.
    static constexpr int kCachedCalls = 4;
    Rows rowsCache[3][kCachedCalls];
    BoxBlurRows inner; // the reads of positions 0 .. 63 from position 0, far from the ends
    const BoxBlurParams& p;
    const int r;
    const int delayRows;
    const int length;
    const int windowRows;
    const bool own;
    // Every row of the windows, the sums and the outputs has room for 64 lanes, as the
    // sixteen-lane form needs.
    void (*const rowsPass)(const float*, const BoxBlurRows&, float*, float*, const BoxBlurParams&, int, int,
                           int, bool) = wideTiledBlurUsable() ? boxBlurPassRowsAvx512 : boxBlurPassRowsAvx;
    std::int64_t ownBase[3] = {};
    AlignedFloats scratch;
};

} // namespace

void forceAvxTiledBlur(bool on)
{
    avxForced.store(on, std::memory_order_relaxed);
}

template <class T>
bool boxBlurBands(const DataChannel& source, DataChannel& target, const BoxBlurParams params[2],
                  const IRect& regionIn, const IRect& targetClip, const IRect& bounds, bool clamp)
{
    if (params[1].radius > kMaxBandRadius || params[1].passes != 3 || !hasAVX())
        return false;
    if (source.elementSize() != sizeof(T) || target.elementSize() != sizeof(T))
        throw std::invalid_argument("boxBlurBands: element size mismatch");
    if (bounds.left % kSide || bounds.top % kSide)
        throw std::invalid_argument("boxBlurBands: bounds off the tile grid");
    const IRect region = regionIn.intersected(bounds);
    const IRect clip = targetClip.intersected(target.rect());
    if (region.isEmpty() || clip.isEmpty())
        return false;

    // Everything is allocated before the first write. The aligned region: the region's tiles
    // within the bounds.
    const int ty0 = floorDiv64(region.top), tx0 = floorDiv64(region.left);
    const int bands = std::max(floorDiv64(region.bottom + 63), ty0 + 1) - ty0;
    const int cols = std::max(floorDiv64(region.right + 63), tx0 + 1) - tx0;
    const int top = std::max(ty0 * kSide, bounds.top), left = tx0 * kSide;
    const int height = std::min((ty0 + bands) * kSide, bounds.bottom) - top;
    const int width = std::min((tx0 + cols) * kSide, bounds.right) - left;
    BandPasses vertical(params[1], height, false);
    std::vector<BandColumn> columns(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
        columns[std::size_t(c)].reset(
            [&](int i, float& v) {
                return sourceTileValue<T>(
                    source, nullptr, std::uint32_t(ty0 + i) * source.tilesAcross() + std::uint32_t(tx0 + c),
                    v);
            },
            bands, params[1], vertical.delayFloats());
    const bool wide = processorHasAvx2();
    auto load = [&](int c, int lanes, const RowWindow& win, std::int64_t from, std::int64_t to) {
        const BandColumn& col = columns[std::size_t(c)];
        for (std::int64_t pos = from; pos < to;) {
            const int i = int(pos / kSide);
            const std::int64_t chunkEnd = std::min<std::int64_t>(to, std::int64_t(i + 1) * kSide);
            if (col.uniform[std::size_t(i)]) {
                if (!col.unread[std::size_t(i)])
                    for (std::int64_t q = pos; q < chunkEnd; ++q)
                        std::fill_n(win.row(q), lanes, col.values[std::size_t(i)]);
            } else {
                // Straight from the tile, whose elements lie 64 to a row.
                const DataChannel::TileReadOnly tile(&source, std::uint32_t(ty0 + i) * source.tilesAcross() +
                                                                  std::uint32_t(tx0 + c));
                const T* e = tile.elements<T>() + (pos - std::int64_t(i) * kSide) * kSide;
                const int n = int(chunkEnd - pos);
                // The same rows of the next column's tile, a fresh allocation that the processor's
                // own prefetch does not reach: asked for now, they arrive before that column runs.
                if (c + 1 < cols && !columns[std::size_t(c) + 1].uniform[std::size_t(i)]) {
                    const DataChannel::TileReadOnly next(
                        &source, std::uint32_t(ty0 + i) * source.tilesAcross() + std::uint32_t(tx0 + c + 1));
                    const char* at = reinterpret_cast<const char*>(next.elements<T>() +
                                                                   (pos - std::int64_t(i) * kSide) * kSide);
                    for (std::size_t b = 0; b < std::size_t(n) * kSide * sizeof(T); b += 64)
                        _mm_prefetch(at + b, _MM_HINT_T0);
                }
                int done = 0;
                if (wide)
                    done = widenRowsAvx2(e, win.row(pos), n, lanes);
                for (int q = 0; q < n; ++q) {
                    float* row = win.row(pos + q);
                    for (int l = done; l < lanes; ++l)
                        row[l] = float(e[q * kSide + l]);
                }
            }
            pos = chunkEnd;
        }
    };

    // The horizontal stage reads each band's vertical results as the transposed channel of the
    // aligned region would hold them: positions along x, the band's rows as lanes, in band A.
    const IRect transposed(0, 0, height, width);
    BlurContext context(ISize(cols * kSide, kSide), IRect(0, 0, bands, cols));
    Stage<float, T> horizontal(nullptr, target, nullptr, nullptr, params[0], context, clip, transposed,
                               IPoint(-top, -left), clamp);
    std::vector<char> uniform(std::size_t(cols), 0);
    std::vector<float> values(std::size_t(cols), 0.0f);
    horizontal.setGiven(&uniform, &values);
    horizontal.start(transposed, nullptr);
    // Radii the horizontal passes can take a tile at a time too, with their results stored tile
    // by tile; wider ones run over the whole band.
    std::unique_ptr<BandPasses> across;
    BandColumn row;
    std::vector<float> block;
    if (params[0].radius <= kMaxBandRadius && params[0].passes == 3) {
        across = std::make_unique<BandPasses>(params[0], width, true);
        block.assign(std::size_t(kTileElements), 0.0f);
        // The row's flags and delay take their room here; each band reuses it.
        row.reset([](int, float&) { return false; }, cols, params[0], across->delayFloats());
    }
    // Bands below the clip are not needed; those above it are, for the sums they carry; likewise
    // the tiles right of it.
    const int lastBand = std::min(bands - 1, (clip.bottom - 1 - top) / kSide);
    const int lastTile = std::min(cols - 1, (clip.right - 1 - left) / kSide);
    for (int s = 0; s <= lastBand; ++s) {
        for (int c = 0; c < cols; ++c) {
            const int lanes = std::min(left + c * kSide + kSide, bounds.right) - (left + c * kSide);
            float* out = context.bandA + std::size_t(c) * kTileElements;
            float v = 0.0f;
            uniform[std::size_t(c)] = vertical.tile(
                                          columns[std::size_t(c)], s, lanes, nullptr,
                                          [&](const RowWindow& win, std::int64_t from, std::int64_t to) {
                                              load(c, lanes, win, from, to);
                                          },
                                          out, v)
                                          ? 1
                                          : 0;
            values[std::size_t(c)] = v;
        }
        if (top + (s + 1) * kSide <= clip.top)
            continue;
        if (!across) {
            horizontal.column(s, nullptr);
            continue;
        }
        // The band's rows as lanes. The tiles of one value that the passes read are filled first,
        // as a channel's would be read: the vertical passes wrote none of those they skipped,
        // and such a tile may still be read as mixed where it does not join its neighbour's run.
        const int lanes = std::min(kSide, height - s * kSide);
        row.reset(
            [&](int i, float& v) {
                v = values[std::size_t(i)];
                return uniform[std::size_t(i)] != 0;
            },
            cols, params[0], across->delayFloats());
        for (int i = 0; i < cols; ++i)
            if (uniform[std::size_t(i)] && !row.unread[std::size_t(i)])
                for (int pos = i * kSide; pos < std::min(i * kSide + kSide, width); ++pos)
                    std::fill_n(context.bandA + std::size_t(pos) * kSide, lanes, values[std::size_t(i)]);
        const RowWindow input{context.bandA, 0};
        for (int i = 0; i <= lastTile; ++i) {
            float v = 0.0f;
            horizontal.prepareBlock(tx0 + i, ty0 + s, row.skipped[std::size_t(i)]);
            across->tile(
                row, i, lanes, &input, [](const RowWindow&, std::int64_t, std::int64_t) {}, block.data(), v);
            horizontal.storeBlock(tx0 + i, ty0 + s, block.data(), row.skipped[std::size_t(i)], v);
        }
    }
    return true;
}

template bool boxBlurBands<std::uint8_t>(const DataChannel&, DataChannel&, const BoxBlurParams[2],
                                         const IRect&, const IRect&, const IRect&, bool);
template bool boxBlurBands<std::uint16_t>(const DataChannel&, DataChannel&, const BoxBlurParams[2],
                                          const IRect&, const IRect&, const IRect&, bool);
template bool boxBlurBands<float>(const DataChannel&, DataChannel&, const BoxBlurParams[2], const IRect&,
                                  const IRect&, const IRect&, bool);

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
