// The lockstep rows of the 8-bit normal blend: the 32-element steps of compositing/BlendRowsWide.h
// with the coverage of a step formed once for every colour plane.

#include "compositing/BlendRowsWide.h"
#include "compositing/CombineLockstep.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <type_traits>

namespace Zenfa::DataStorage::Simd {

#if defined(__SSE2__)

namespace {

using namespace BlendRowsBody;

// Elements of a row whose coverage is formed before the planes use it: 8 steps of 160 bytes, so
// the weights stay in L1 beside the lines of the planes.
constexpr int32_t kChunk = 256;

// The alpha step's rows over a piece of a row: the union of Ab and As x k.
void alphaRows(int32_t width, uint8_t* dst, const uint8_t* a1, const uint8_t* a2, float k)
{
    const ISize dims(width, 1);
    if (k == 1.0f)
        alphaBlendFullOpacityRows<TypeU8, TypeU8, TypeU8>(dims, dst, a1, a2);
    else
        alphaBlendRows<TypeU8, TypeU8, TypeU8>(dims, dst, a1, a2, k);
}

// blendPieceWide over several planes: the same steps, and the same halves to the float road. With
// alphaDst the alpha step follows each chunk, while its alphas are still in L1, and is stored after
// the colour planes, which read the backdrop alpha (alphaDst may be a1).
template <class Alpha>
__attribute__((target("avx2"))) void lockstepPiece(const ISize& dims, int count, uint8_t* const* dst,
                                                   const uint8_t* const* x1, const uint8_t* const* x2,
                                                   const uint8_t* a1, const Alpha& alpha, uint8_t* alphaDst,
                                                   float alphaOpacity)
{
    // Where the coverage forms Ao of the float road, it is the alpha step's union.
    constexpr bool unionInCoverage = std::is_same_v<Alpha, AlphaTimesOpacity<TypeU8>>;
    WideCoverage cover[kChunk / 32];
    __m256i unions[kChunk / 32];
    for (int32_t y = 0; y < dims.height; ++y) {
        const size_t row = size_t(y) * 64;
        int32_t x = 0;
        while (x + 32 <= dims.width) {
            const int32_t steps = std::min(kChunk, dims.width - x) / 32;
            for (int32_t s = 0; s < steps; ++s) {
                const size_t i = row + size_t(x) + 32 * size_t(s);
                if constexpr (unionInCoverage)
                    coverageWide(cover[s], a1, alpha, i, alphaDst ? &unions[s] : nullptr);
                else
                    coverageWide(cover[s], a1, alpha, i);
            }
            for (int c = 0; c < count; ++c) {
                for (int32_t s = 0; s < steps; ++s) {
                    const size_t i = row + size_t(x) + 32 * size_t(s);
                    const int left = blendCoveredWide(dst[c], x1[c], x2[c], cover[s], i);
                    if (left & 1)
                        blendBlock<TypeU8, TypeU8, TypeU8, false>(i, false, dst[c], x1[c], a1, x2[c], alpha);
                    if (left & 2)
                        blendBlock<TypeU8, TypeU8, TypeU8, false>(i + 16, false, dst[c], x1[c], a1, x2[c],
                                                                  alpha);
                }
            }
            if (alphaDst) {
                const size_t i = row + size_t(x);
                if constexpr (unionInCoverage) {
                    // A whole chunk by a count the compiler knows: a loop of unknown length over the
                    // array becomes a string copy, slow to start for a few hundred bytes.
                    if (steps == kChunk / 32)
                        for (int32_t s = 0; s < kChunk / 32; ++s)
                            _mm256_storeu_si256(reinterpret_cast<__m256i*>(alphaDst + i + 32 * size_t(s)),
                                                unions[s]);
                    else
                        for (int32_t s = 0; s < steps; ++s)
                            _mm256_storeu_si256(reinterpret_cast<__m256i*>(alphaDst + i + 32 * size_t(s)),
                                                unions[s]);
                } else
                    alphaRows(steps * 32, alphaDst + i, a1 + i, alpha.a2 + i, alphaOpacity);
            }
            x += steps * 32;
        }
        if (x < dims.width) {
            const size_t i = row + size_t(x);
            for (int c = 0; c < count; ++c)
                blendBlock<TypeU8, TypeU8, TypeU8, false>(i, true, dst[c], x1[c], a1, x2[c], alpha);
            if (alphaDst)
                alphaRows(dims.width - x, alphaDst + i, a1 + i, alpha.a2 + i, alphaOpacity);
        }
    }
}

} // namespace

bool blendPlanesInLockstep(const ISize& dims, int count, uint8_t* const* dst, const uint8_t* const* x1,
                           const uint8_t* const* x2, const uint8_t* a1, const uint8_t* a2, bool fullOpacity,
                           float opacity, uint8_t* alphaDst)
{
    if (!takesVectorRows(dims) || !wideRowsUsable())
        return false;
    // The members' own alphas: the opacity comes limited to 0..1, so every As lies there.
    if (fullOpacity)
        lockstepPiece(dims, count, dst, x1, x2, a1, PlaneAlpha<TypeU8>{a2, true}, alphaDst, opacity);
    else
        lockstepPiece(dims, count, dst, x1, x2, a1, AlphaTimesOpacity<TypeU8>{a2, _mm_set1_ps(opacity), true},
                      alphaDst, opacity);
    return true;
}

#else

bool blendPlanesInLockstep(const ISize&, int, uint8_t* const*, const uint8_t* const*, const uint8_t* const*,
                           const uint8_t*, const uint8_t*, bool, float, uint8_t*)
{
    return false;
}

#endif

} // namespace Zenfa::DataStorage::Simd
