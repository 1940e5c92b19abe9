/*
 * Turns the source samples that a run of destination columns needs into finished 8-bit, 16-bit or
 * float elements, eight or more at a time. On the general path a gather function spreads the taps
 * of one source row into two float arrays indexed by column, and a row function then weights the
 * arrays of an upper and a lower source row and stores the result. The shuffled gather works from
 * a plan that has to be built first for the same columns and element size. Where all weights are
 * one half, 8-bit data skips floats and is averaged in 16-bit integers, from plain rows or from 64
 * x 64 tiles. Two process-wide switches only decide which of these paths report themselves usable.
 */
#include "pixels/InterpolatedRescaleAvx2.h"

#include "pixels/DataConvert.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <type_traits>

namespace Zenfa::DataStorage {

namespace {

// Relaxed order is enough for both flags, since no other data is published through them.
std::atomic<bool> sse2Forced{false};
std::atomic<bool> tilesForced{false};

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the four-column rows round twice.
#define VF_AVX2 __attribute__((target("avx2")))

// Reads elements i and i + 1 with one load, the first in the low bits. Bytes 10 and 20 come back
// as 20 * 256 + 10 = 5130. The row must be readable one element past i.
template <class T> VF_AVX2 inline int pairAt(const T* row, int32_t i)
{
    using Pair = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
    Pair p;
    // Copying the bytes allows any alignment and avoids reading the row through a pointer of
    // another type.
    std::memcpy(&p, row + i, sizeof p);
    return int(p);
}

template <class T>
VF_AVX2 inline void gatherIntegerPairs(const T* row, const int32_t* c, int kb, int ke, float* first,
                                       float* second)
{
    constexpr int bits = sizeof(T) * 8;
    // Keeps the first element of each pair: 5130 & 255 = 10, while the shift by bits below leaves
    // the second, 20.
    const __m256i low = _mm256_set1_epi32((1 << bits) - 1);
    for (int k = kb; k < ke; k += 8) {
        const int32_t* q = c + k;
        const __m256i p =
            _mm256_setr_epi32(pairAt(row, q[0]), pairAt(row, q[1]), pairAt(row, q[2]), pairAt(row, q[3]),
                              pairAt(row, q[4]), pairAt(row, q[5]), pairAt(row, q[6]), pairAt(row, q[7]));
        _mm256_storeu_ps(first + k, _mm256_cvtepi32_ps(_mm256_and_si256(p, low)));
        // The shift has to be logical. A 16-bit pair whose second element is 32768 or more is a
        // negative int, and an arithmetic shift would turn that element negative.
        _mm256_storeu_ps(second + k, _mm256_cvtepi32_ps(_mm256_srli_epi32(p, bits)));
    }
}

// The two taps of a column may lie anywhere in the row, for instance both on the same border
// element, so each is read by its own index instead of as a pair.
template <class T>
VF_AVX2 inline void gatherIntegerTaps(const T* row, const int32_t* c0, const int32_t* c1, int kb, int ke,
                                      float* first, float* second)
{
    for (int k = kb; k < ke; k += 8) {
        const int32_t* p = c0 + k;
        const int32_t* q = c1 + k;
        const __m256i a = _mm256_setr_epi32(row[p[0]], row[p[1]], row[p[2]], row[p[3]], row[p[4]], row[p[5]],
                                            row[p[6]], row[p[7]]);
        const __m256i b = _mm256_setr_epi32(row[q[0]], row[q[1]], row[q[2]], row[q[3]], row[q[4]], row[q[5]],
                                            row[q[6]], row[q[7]]);
        _mm256_storeu_ps(first + k, _mm256_cvtepi32_ps(a));
        _mm256_storeu_ps(second + k, _mm256_cvtepi32_ps(b));
    }
}

// The row's pointers and weights held in locals: stores of 8-bit results may alias anything, so
// read through the record they would be loaded again for every vector.
struct RowSums {
    const float *a0, *a1, *b0, *b1, *wx0, *wx1;
    __m256 wy0, wy1;

    VF_AVX2 explicit RowSums(const BilinearRowAvx2& r)
        : a0(r.a0), a1(r.a1), b0(r.b0), b1(r.b1), wx0(r.wx0), wx1(r.wx1), wy0(_mm256_set1_ps(r.wy0)),
          wy1(_mm256_set1_ps(r.wy1))
    {
    }

    // Weighted sum for the columns k to k + 7. Float addition is not associative, so regrouping
    // these sums could change the last bit of a result. With all weights 0.25 the samples 10, 20,
    // 30 and 41 give 25.25.
    VF_AVX2 __m256 at(int k) const
    {
        const __m256 x0 = _mm256_loadu_ps(wx0 + k), x1 = _mm256_loadu_ps(wx1 + k);
        const __m256 w00 = _mm256_mul_ps(wy0, x0), w01 = _mm256_mul_ps(wy0, x1);
        const __m256 w10 = _mm256_mul_ps(x0, wy1), w11 = _mm256_mul_ps(x1, wy1);
        __m256 v = _mm256_mul_ps(_mm256_loadu_ps(a0 + k), w00);
        v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(a1 + k), w01));
        v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(b0 + k), w10));
        return _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(b1 + k), w11));
    }
};

// Halves up, then the clamp: MAXPS answers its second operand (0) for NaN.
VF_AVX2 inline __m256i toIntegers(__m256 v, float top)
{
    // Half is added before the clamp, so 254.5 becomes 255 and 255.3 is cut back to 255. After the
    // clamp the value is not negative and truncation equals rounding down: 25.25 gives 25.75, then
    // 25. Clamping first also keeps the conversion inside the int range.
    __m256 r = _mm256_add_ps(v, _mm256_set1_ps(0.5f));
    r = _mm256_max_ps(r, _mm256_setzero_ps());
    r = _mm256_min_ps(r, _mm256_set1_ps(top));
    return _mm256_cvttps_epi32(r);
}

// Sixteen rounded quarters of the sums of two bytes side by side in two rows. The rounding
// multiply by quarter (2^13 in every word) gives (s * 2^13 + 2^14) >> 15 = (s + 2) >> 2 for the
// sums s of 0 .. 1020 in one instruction instead of an addition and a shift.
VF_AVX2 inline __m256i quadSums(const uint8_t* a, const uint8_t* b, __m256i ones, __m256i quarter)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    // The multiply-add takes its first operand as unsigned and its second as signed bytes, so the
    // pixels must come first. A pair sums to at most 510 and both rows to 1020, far from
    // saturating a word. The bytes 10, 20 and 30, 41 sum to 101, and the rounding multiply gives
    // 103 >> 2 = 25.
    const __m256i s = _mm256_add_epi16(_mm256_maddubs_epi16(x, ones), _mm256_maddubs_epi16(y, ones));
    return _mm256_mulhrs_epi16(s, quarter);
}

} // namespace

bool avx2ResampleRowsUsable()
{
    return processorHasAvx2() && !sse2Forced.load(std::memory_order_relaxed);
}

void forceSse2ResampleRows(bool on)
{
    sse2Forced.store(on, std::memory_order_relaxed);
}

bool avx2QuarterBandsUsable()
{
    // Forcing the SSE2 rows turns the bands off as well, whatever the tile switch says.
    return avx2ResampleRowsUsable() && !tilesForced.load(std::memory_order_relaxed);
}

void forceAvx2QuarterTiles(bool on)
{
    tilesForced.store(on, std::memory_order_relaxed);
}

VF_AVX2 void gatherPairsAvx2(const uint8_t* row, const int32_t* c, int kb, int ke, float* first,
                             float* second)
{
    gatherIntegerPairs(row, c, kb, ke, first, second);
}

VF_AVX2 void gatherPairsAvx2(const uint16_t* row, const int32_t* c, int kb, int ke, float* first,
                             float* second)
{
    gatherIntegerPairs(row, c, kb, ke, first, second);
}

VF_AVX2 void gatherPairsAvx2(const float* row, const int32_t* c, int kb, int ke, float* first, float* second)
{
    for (int k = kb; k < ke; k += 8) {
        const int32_t* q = c + k;
        // Loads both taps of column i and of column j, in the order i first, i second, j first, j
        // second. Each load takes exactly 8 bytes, so nothing past tap c + 1 is read.
        auto pairs = [row, q](int i, int j) {
            const __m128 lo = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + q[i])));
            const __m128 hi = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + q[j])));
            return _mm_movelh_ps(lo, hi);
        };
        // Lanes 0-3 from columns 0-3, lanes 4-7 from columns 4-7.
        const __m256 p01 = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(0, 1)), pairs(4, 5), 1);
        const __m256 p23 = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(2, 3)), pairs(6, 7), 1);
        // The shuffle works within each 16-byte lane: the even places of p01 and p23 are the first
        // taps of columns 0 to 3 in the low lane and 4 to 7 in the high one. The odd places, taken
        // next, are the second taps.
        _mm256_storeu_ps(first + k, _mm256_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm256_storeu_ps(second + k, _mm256_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

VF_AVX2 void gatherTapsAvx2(const uint8_t* row, const int32_t* c0, const int32_t* c1, int kb, int ke,
                            float* first, float* second)
{
    gatherIntegerTaps(row, c0, c1, kb, ke, first, second);
}

VF_AVX2 void gatherTapsAvx2(const uint16_t* row, const int32_t* c0, const int32_t* c1, int kb, int ke,
                            float* first, float* second)
{
    gatherIntegerTaps(row, c0, c1, kb, ke, first, second);
}

VF_AVX2 void gatherTapsAvx2(const float* row, const int32_t* c0, const int32_t* c1, int kb, int ke,
                            float* first, float* second)
{
    for (int k = kb; k < ke; k += 8) {
        const int32_t* p = c0 + k;
        const int32_t* q = c1 + k;
        _mm256_storeu_ps(first + k, _mm256_setr_ps(row[p[0]], row[p[1]], row[p[2]], row[p[3]], row[p[4]],
                                                   row[p[5]], row[p[6]], row[p[7]]));
        _mm256_storeu_ps(second + k, _mm256_setr_ps(row[q[0]], row[q[1]], row[q[2]], row[q[3]], row[q[4]],
                                                    row[q[5]], row[q[6]], row[q[7]]));
    }
}

// Fills one load start and two byte masks per group of four columns. On false the plan may be
// partly written and must not be used; the caller has to gather the taps another way.
bool planTapShuffles(const int32_t* c0, const int32_t* c1, int kb, int ke, int elementSize,
                     int readableBefore, int readableAfter, TapShuffles& plan)
{
    // Elements in one 16-byte load: 16 for bytes, 8 for 16-bit elements.
    const int span = 16 / elementSize;
    // The readable stretch must hold at least one full load, and the columns must fit the plan's
    // 17 groups, so ke may be at most 68.
    if (readableBefore < 0 || readableAfter < span - readableBefore || ke > 4 * TapShuffles::Groups)
        return false;
    for (int k = kb; k < ke; k += 4) {
        const int g = k / 4;
        // The load starts at the group's first tap, or earlier where that would read past the row.
        const int start = std::min(c0[k], readableAfter - span);
        // The size check above keeps readableAfter - span at or after the first readable element,
        // so this fails only when the group's first tap itself lies before it.
        if (start < -readableBefore)
            return false;
        plan.start[g] = start;
        for (int j = 0; j < 4; ++j) {
            // Taps become positions within the load. With bytes, 100 readable elements and a first
            // tap at 90, the load starts at 84 and the tap is element 6 of it.
            const int32_t taps[2] = {c0[k + j] - start, c1[k + j] - start};
            uint8_t* masks[2] = {plan.first[g], plan.second[g]};
            for (int t = 0; t < 2; ++t) {
                // A tap before the start, as when columns run backwards, or beyond the 16 bytes
                // cannot be reached by the shuffle.
                if (taps[t] < 0 || taps[t] >= span)
                    return false;
                // Each tap fills a 32-bit lane, low byte first, and 0x80 makes the remaining bytes
                // zero, which widens the element without a sign. Tap 3 of 16-bit elements gives
                // the mask bytes 6, 7, 0x80, 0x80.
                for (int b = 0; b < 4; ++b)
                    masks[t][4 * j + b] =
                        b < elementSize ? uint8_t(taps[t] * elementSize + b) : uint8_t(0x80);
            }
        }
    }
    return true;
}

template <class T>
VF_AVX2 inline void gatherShuffled(const T* row, const TapShuffles& plan, int kb, int ke, float* first,
                                   float* second)
{
    for (int k = kb; k < ke; k += 8) {
        // Eight columns use the groups g and g + 1, so kb and ke must be those the plan was built
        // for, and ke - kb a multiple of 8.
        const int g = k / 4;
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + plan.start[g]));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + plan.start[g + 1]));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        // This 32-byte load runs on from the masks of group g into those of g + 1, which lie
        // directly behind. The byte shuffle stays within its lane, so each group's masks meet only
        // that group's own load.
        const __m256i m0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.first[g]));
        const __m256i m1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.second[g]));
        _mm256_storeu_ps(first + k, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, m0)));
        _mm256_storeu_ps(second + k, _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, m1)));
    }
}

VF_AVX2 void gatherShuffledAvx2(const uint8_t* row, const TapShuffles& plan, int kb, int ke, float* first,
                                float* second)
{
    gatherShuffled(row, plan, kb, ke, first, second);
}

VF_AVX2 void gatherShuffledAvx2(const uint16_t* row, const TapShuffles& plan, int kb, int ke, float* first,
                                float* second)
{
    gatherShuffled(row, plan, kb, ke, first, second);
}

VF_AVX2 void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, uint8_t* out)
{
    const RowSums sums(row);
    for (int k = kb; k < ke; k += 8) {
        const __m256i v = toIntegers(sums.at(k), 255.0f);
        // Values are 0..255: the saturating packs keep them.
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        // Only the low 8 bytes are stored, so the second operand of the pack does not matter and
        // nothing beyond column k + 7 is written.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
    }
}

VF_AVX2 void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, uint16_t* out)
{
    const RowSums sums(row);
    for (int k = kb; k < ke; k += 8) {
        const __m256i v = toIntegers(sums.at(k), 65535.0f);
        // The pack must saturate as unsigned: the signed one used for bytes would cut values above
        // 32767.
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), words);
    }
}

VF_AVX2 void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, bool clampFloat, float* out)
{
    const RowSums sums(row);
    for (int k = kb; k < ke; k += 8) {
        __m256 v = sums.at(k);
        // MAXPS and MINPS answer their second operand for NaN: NaN stays.
        if (clampFloat)
            v = _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), v));
        _mm256_storeu_ps(out + k, v);
    }
}

VF_AVX2 void averageQuadsAvx2(const uint8_t* a, const uint8_t* b, int n, uint8_t* out)
{
    const __m256i ones = _mm256_set1_epi8(1), quarter = _mm256_set1_epi16(1 << 13);
    int k = 0;
    // Each round reads 64 bytes of both rows for 32 results. The bound keeps those reads within
    // the 2n bytes that the result needs.
    for (; k + 32 <= n; k += 32) {
        // The pack interleaves the halves of its two sources; the permute restores the order.
        const __m256i packed = _mm256_packus_epi16(quadSums(a + 2 * k, b + 2 * k, ones, quarter),
                                                   quadSums(a + 2 * k + 32, b + 2 * k + 32, ones, quarter));
        // 0xd8 takes the 8-byte quarters of the register in the order 0, 2, 1, 3, which undoes the
        // lane-wise packing.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(packed, 0xd8));
    }
    // The remaining columns use the same rounding in plain integers, so a result does not depend
    // on which loop produced it.
    for (; k < n; ++k)
        out[k] = uint8_t((a[2 * k] + a[2 * k + 1] + b[2 * k] + b[2 * k + 1] + 2) >> 2);
}

VF_AVX2 inline void askFor(const QuarterAhead& ahead, int i)
{
    const char* tile = reinterpret_cast<const char*>(ahead.tile);
    // A tile row is 64 bytes long, so its line number times 64 is its offset, and one prefetch
    // covers it when the tile starts on a cache line.
    _mm_prefetch(tile + size_t(ahead.lines[2 * i]) * 64, _MM_HINT_T0);
    _mm_prefetch(tile + size_t(ahead.lines[2 * i + 1]) * 64, _MM_HINT_T0);
}

VF_AVX2 void quarterTileRowsAvx2(const uint8_t* tile, const uint8_t* lines, int count, uint8_t* const* out,
                                 const QuarterPick& pick, const QuarterAhead& ahead)
{
    const __m256i ones = _mm256_set1_epi8(1), quarter = _mm256_set1_epi16(1 << 13);
    // These aligned loads rely on the alignment declared for the fields of QuarterPick.
    const __m256i keep = _mm256_load_si256(reinterpret_cast<const __m256i*>(pick.keep));
    const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(pick.lo));
    const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(pick.hi));
    // With a null tile nothing is asked for, and the lines of ahead are not read.
    const int asked = ahead.tile ? ahead.count : 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* a = tile + size_t(lines[2 * i]) * 64;
        const uint8_t* b = tile + size_t(lines[2 * i + 1]) * 64;
        if (i < asked)
            askFor(ahead, i);
        const __m256i packed =
            _mm256_packus_epi16(quadSums(a, b, ones, quarter), quadSums(a + 32, b + 32, ones, quarter));
        const __m256i quarters = _mm256_permute4x64_epi64(packed, 0xd8);
        uint8_t* to = out[i] + pick.target;
        if (pick.consecutive) {
            auto* at = reinterpret_cast<__m256i*>(to);
            // Bytes outside keep are written back as they were loaded, which preserves what other
            // tiles have already put into this row.
            _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), quarters, keep));
        } else {
            // Each mask sees only 16 of the 32 quarters, and 0x80 yields zero, so the two halves
            // can be joined with OR. Quarter 20 is picked by 4 in hi with 0x80 at the same place
            // in lo.
            const __m128i picked = _mm_or_si128(_mm_shuffle_epi8(_mm256_castsi256_si128(quarters), lo),
                                                _mm_shuffle_epi8(_mm256_extracti128_si256(quarters, 1), hi));
            auto* at = reinterpret_cast<__m128i*>(to);
            // Only the first 16 bytes of keep count for this narrower store.
            _mm_storeu_si128(at, _mm_blendv_epi8(_mm_loadu_si128(at), picked, _mm256_castsi256_si128(keep)));
        }
    }
    // When the later call has more rows than this one, its remaining lines are asked for here.
    for (int i = count; i < asked; ++i)
        askFor(ahead, i);
}

// Row by row across the band's tiles: per tile the 32 rounded quarters of its two rows packed to
// bytes, spread over the register pair with byte shuffles of the packed register and of its
// lanes swapped (one lane crossing per tile), and merged into the destination row held in two
// registers; the row is stored once, blended with what it holds only in a half the groups do not
// write whole. The lines of the row kAhead rows further on are asked for, in every tile of its
// band.
VF_AVX2 void quarterBandsAvx2(const QuarterBandsAvx2& q)
{
    constexpr int kSide = 64, kAhead = 3;
    const int bands = q.bands, groups = q.groups, rows = q.first[bands];
    if (bands <= 0 || groups <= 0 || rows <= 0)
        return;
    const uint8_t* const* const tiles = q.tiles;
    const QuarterSpread* const group = q.group;
    uint8_t* const* const out = q.out;
    // Room for 64 rows of two lines each, the most a part may have.
    int32_t offsets[2 * kSide];
    int bandOf[kSide];
    // first[0] has to be 0 and the bands have to follow on without gaps, because the loops below
    // start at row 0 and use the entries filled here.
    quarterRowLines(bands, q.first, q.lines, offsets, bandOf);
    // Per half: 0 not written, 1 written in part (blended), 2 written whole.
    alignas(32) uint8_t keep[2][32];
    int store[2];
    for (int h = 0; h < 2; ++h) {
        // Bit 32h + p stands for byte p of half h. With the low 36 bits of written set, half 0 is
        // stored whole, while half 1 is blended and keeps only its bytes 0 to 3 from the new row.
        const uint32_t bits = uint32_t(q.written >> (32 * h));
        for (int p = 0; p < 32; ++p)
            keep[h][p] = (bits >> p) & 1 ? 0xFF : 0;
        store[h] = bits == 0 ? 0 : bits == ~uint32_t(0) ? 2 : 1;
    }
    const __m256i keep0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(keep[0]));
    const __m256i keep1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(keep[1]));
    const __m256i ones = _mm256_set1_epi8(1), quarter = _mm256_set1_epi16(1 << 13);
    // Asks for both lines of a row in all tiles of its band, since the row is built from every one
    // of them.
    auto askFor = [&](int row) {
        const uint8_t* const* band = tiles + bandOf[row] * groups;
        for (int g = 0; g < groups; ++g) {
            const char* tile = reinterpret_cast<const char*>(band[g]);
            _mm_prefetch(tile + offsets[2 * row], _MM_HINT_T0);
            _mm_prefetch(tile + offsets[2 * row + 1], _MM_HINT_T0);
        }
    };
    // The first three rows are asked for up front and the loop asks for row i + 3, so each row is
    // requested once: with 10 rows, the step i = 6 asks for the last one, row 9.
    for (int i = 0; i < std::min(kAhead, rows); ++i)
        askFor(i);
    for (int i = 0; i < rows; ++i) {
        if (i + kAhead < rows)
            askFor(i + kAhead);
        const uint8_t* const* band = tiles + bandOf[i] * groups;
        const int32_t a = offsets[2 * i], b = offsets[2 * i + 1];
        // Both halves start at zero so that each group's bytes can be merged with OR. A byte
        // marked in written that no group picks is therefore stored as 0.
        __m256i row0 = _mm256_setzero_si256(), row1 = _mm256_setzero_si256();
        for (int g = 0; g < groups; ++g) {
            const uint8_t* tile = band[g];
            // Unlike in the functions above, the packed order is not restored here: the masks in
            // QuarterSpread are made for quarters 0-7 and 16-23 in the low lane and the others in
            // the high one.
            const __m256i packed = _mm256_packus_epi16(quadSums(tile + a, tile + b, ones, quarter),
                                                       quadSums(tile + a + 32, tile + b + 32, ones, quarter));
            // Lets a byte shuffle reach the opposite lane. Quarter 9 is byte 1 of the high lane,
            // so to land on byte 5 of a half it comes from swapped, with other[5] = 1 and own[5] =
            // 0x80.
            const __m256i swapped = _mm256_permute2x128_si256(packed, packed, 0x01);
            const QuarterSpread& s = group[g];
            // A group that feeds nothing into a half skips its shuffles, and its masks for that
            // half are not read.
            if (s.half[0])
                row0 = _mm256_or_si256(
                    row0, _mm256_or_si256(
                              _mm256_shuffle_epi8(
                                  packed, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.own[0]))),
                              _mm256_shuffle_epi8(
                                  swapped, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.other[0])))));
            if (s.half[1])
                row1 = _mm256_or_si256(
                    row1, _mm256_or_si256(
                              _mm256_shuffle_epi8(
                                  packed, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.own[1]))),
                              _mm256_shuffle_epi8(
                                  swapped, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.other[1])))));
        }
        auto* to = reinterpret_cast<__m256i*>(out[i]);
        // A half in state 0 is neither loaded nor stored, and a whole one is stored without
        // reading the destination first.
        if (store[0] == 2)
            _mm256_storeu_si256(to, row0);
        else if (store[0] == 1)
            _mm256_storeu_si256(to, _mm256_blendv_epi8(_mm256_loadu_si256(to), row0, keep0));
        if (store[1] == 2)
            _mm256_storeu_si256(to + 1, row1);
        else if (store[1] == 1)
            _mm256_storeu_si256(to + 1, _mm256_blendv_epi8(_mm256_loadu_si256(to + 1), row1, keep1));
    }
}

#undef VF_AVX2

} // namespace Zenfa::DataStorage
