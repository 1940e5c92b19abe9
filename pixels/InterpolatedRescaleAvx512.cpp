#include "pixels/InterpolatedRescaleAvx512.h"

#include "pixels/DataConvert.h"
#include "pixels/InterpolatedRescaleAvx2.h"

#include <algorithm>
#include <atomic>
#include <immintrin.h>

namespace Zenfa::DataStorage {

namespace {

std::atomic<bool> avx2Forced{false};

#define VF_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

constexpr int kSide = 64;

VF_AVX512 inline void askFor(const uint8_t* tile, const int32_t* offsets, int row)
{
    _mm_prefetch(reinterpret_cast<const char*>(tile + offsets[2 * row]), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(tile + offsets[2 * row + 1]), _MM_HINT_T0);
}

} // namespace

bool avx512QuarterBandsUsable()
{
    return processorHasAvx512Vbmi() && !avx2Forced.load(std::memory_order_relaxed);
}

void forceAvx2QuarterBands(bool on)
{
    avx2Forced.store(on, std::memory_order_relaxed);
}

// Row by row across the band's tiles: per tile the 32 rounded quarters of its two rows as 16-bit
// lanes, of which a byte permute merges the group's columns into the destination row held in a
// register; the row is stored once, masked to the columns the groups write, so no store reads
// the row back. The lines of the row kAhead rows further on are asked for, in every tile of its
// band.
VF_AVX512 void quarterBandsAvx512(const QuarterBands& q)
{
    constexpr int kAhead = 3;
    const int bands = q.bands, groups = q.groups, rows = q.first[bands];
    if (bands <= 0 || groups <= 0 || rows <= 0)
        return;
    const uint8_t* const* const tiles = q.tiles;
    const QuarterGroup* const group = q.group;
    uint8_t* const* const out = q.out;
    int32_t offsets[2 * kSide];
    int bandOf[kSide];
    quarterRowLines(bands, q.first, q.lines, offsets, bandOf);
    uint64_t written = 0;
    for (int g = 0; g < groups; ++g)
        written |= group[g].keep;
    const __mmask64 all = written;
    const __m512i ones = _mm512_set1_epi8(1), two = _mm512_set1_epi16(2);
    for (int i = 0; i < std::min(kAhead, rows); ++i)
        for (int g = 0; g < groups; ++g)
            askFor(tiles[bandOf[i] * groups + g], offsets, i);
    for (int i = 0; i < rows; ++i) {
        if (i + kAhead < rows) {
            const uint8_t* const* ahead = tiles + bandOf[i + kAhead] * groups;
            for (int g = 0; g < groups; ++g)
                askFor(ahead[g], offsets, i + kAhead);
        }
        const uint8_t* const* band = tiles + bandOf[i] * groups;
        const int32_t a = offsets[2 * i], b = offsets[2 * i + 1];
        __m512i row = _mm512_setzero_si512();
        for (int g = 0; g < groups; ++g) {
            const uint8_t* tile = band[g];
            const __m512i x = _mm512_loadu_si512(tile + a);
            const __m512i y = _mm512_loadu_si512(tile + b);
            const __m512i sum =
                _mm512_add_epi16(_mm512_maddubs_epi16(x, ones), _mm512_maddubs_epi16(y, ones));
            const __m512i quarters = _mm512_srli_epi16(_mm512_add_epi16(sum, two), 2);
            row = _mm512_mask_permutexvar_epi8(row, __mmask64(group[g].keep),
                                               _mm512_load_si512(group[g].pick), quarters);
        }
        _mm512_mask_storeu_epi8(out[i], all, row);
    }
}

#undef VF_AVX512

} // namespace Zenfa::DataStorage
