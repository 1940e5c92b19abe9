#include "pixels/InterpolatedRescaleAvx512.h"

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
    // The compiler's check also asks the system whether it saves the mask and 512-bit registers.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    }();
    return supported && !avx2Forced.load(std::memory_order_relaxed);
}

void forceAvx2QuarterBands(bool on)
{
    avx2Forced.store(on, std::memory_order_relaxed);
}

// Per row the 32 rounded quarters of two whole tile rows, as 16-bit lanes: the byte permute then
// picks the group's low bytes, and the masked store writes only the group's columns, so no store
// reads the row back.
VF_AVX512 void quarterBandsAvx512(const QuarterBands& q)
{
    const int units = q.bands * q.groups, rows = q.first[q.bands];
    if (units <= 0)
        return;
    int32_t offsets[2 * kSide];
    for (int i = 0; i < 2 * rows; ++i)
        offsets[i] = int32_t(q.lines[i]) * kSide;
    const __m512i ones = _mm512_set1_epi8(1), two = _mm512_set1_epi16(2);
    // The unit whose lines are asked for, by band and group.
    int aheadBand = 0, aheadGroup = 0;
    for (int u = 1; u < units && u <= q.ahead; ++u) {
        if (++aheadGroup == q.groups) {
            aheadGroup = 0;
            ++aheadBand;
        }
        if (u < q.ahead)
            for (int r = q.first[aheadBand]; r < q.first[aheadBand + 1]; ++r)
                askFor(q.tiles[u], offsets, r);
    }
    for (int band = 0, u = 0; band < q.bands; ++band) {
        const int r0 = q.first[band], r1 = q.first[band + 1];
        for (int g = 0; g < q.groups; ++g, ++u) {
            const uint8_t* tile = q.tiles[u];
            const QuarterGroup& group = q.group[g];
            const __m512i pick = _mm512_load_si512(group.pick);
            const __mmask64 keep = group.keep;
            const int target = group.target;
            const uint8_t* next = nullptr;
            int k = 0, k1 = 0;
            if (u + q.ahead < units) {
                next = q.tiles[u + q.ahead];
                k = q.first[aheadBand];
                k1 = q.first[aheadBand + 1];
                if (++aheadGroup == q.groups) {
                    aheadGroup = 0;
                    ++aheadBand;
                }
            }
            for (int i = r0; i < r1; ++i) {
                if (k < k1)
                    askFor(next, offsets, k++);
                const __m512i x = _mm512_loadu_si512(tile + offsets[2 * i]);
                const __m512i y = _mm512_loadu_si512(tile + offsets[2 * i + 1]);
                const __m512i s =
                    _mm512_add_epi16(_mm512_maddubs_epi16(x, ones), _mm512_maddubs_epi16(y, ones));
                const __m512i quarters = _mm512_srli_epi16(_mm512_add_epi16(s, two), 2);
                _mm512_mask_storeu_epi8(q.out[i] + target, keep,
                                        _mm512_maskz_permutexvar_epi8(keep, pick, quarters));
            }
            for (; k < k1; ++k)
                askFor(next, offsets, k);
        }
    }
}

#undef VF_AVX512

} // namespace Zenfa::DataStorage
