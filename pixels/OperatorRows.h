#pragma once
// The one place where the operator families meet their vector row kernels. The element-wise shell
// hands the whole piece to a family's rows when takesVectorRows holds and its kernel states rows
// that are built (its kRows, from the flags below); otherwise it walks the piece element by element.

#include "frame/Rect.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"

#include <atomic>
#include <cstdint>

namespace Zenfa::DataStorage {

namespace Simd {

// Test-only switch: while set, takesVectorRows answers false, so the per-element loops run on
// every machine and the two roads can be compared. Never set by the product.
inline std::atomic<bool> scalarRowsForcedFlag{false};

inline void forceScalarRows(bool on)
{
    scalarRowsForcedFlag.store(on, std::memory_order_relaxed);
}

inline bool scalarRowsForced()
{
    return scalarRowsForcedFlag.load(std::memory_order_relaxed);
}

// Per thread: while set, the row kernels store their aligned pieces through the cache, as their
// unaligned road does (same values; no streaming stores, so no store fence either). The tile
// drivers set it for a run whose tiles, sources and destination together, take at most twice the
// last-level cache: streaming such a run out to memory only makes the next reader of its tiles,
// and the tile's own release, wait for them. A larger run streams, so that it does not push
// everything else out of the cache.
inline thread_local bool cachedStoresFlag = false;

inline bool cachedStores()
{
    return cachedStoresFlag;
}

// Sets the calling thread's store road for the scope's lifetime and restores the one before.
class CachedStoresScope {
public:
    explicit CachedStoresScope(bool on) : m_before(cachedStoresFlag) { cachedStoresFlag = on; }
    ~CachedStoresScope() { cachedStoresFlag = m_before; }
    CachedStoresScope(const CachedStoresScope&) = delete;
    CachedStoresScope& operator=(const CachedStoresScope&) = delete;

private:
    const bool m_before;
};

// Test-only switch: at 0 or above, the bytes of a run's tiles up to which the tile drivers store
// through the cache, in place of the limit drawn from the last-level cache. Never set by the
// product.
inline std::atomic<int64_t> cachedStoreLimitOverride{-1};

} // namespace Simd

// Width at least 2, then the processor test, then width a multiple of 16; the height plays no part,
// so a 1 x 1 piece never takes the vector road.
inline bool takesVectorRows(const ISize& dims)
{
    return dims.width >= 2 && simdLevel() > 0 && (dims.width & 15) == 0 && !Simd::scalarRowsForced();
}

namespace Simd {

// Row kernels: 16 elements of every plane per step, rows 64 elements apart, no tail. With every
// plane pointer 16-byte aligned they load aligned and store streaming (ending with a store fence),
// otherwise, or while the thread stores through the cache, they load and store unaligned; both
// give the same values. Float values become integers by rounding to nearest with ties to even
// (the per-element loops add 0.5 and truncate), then keep their low 8 bits after saturation to 16
// bits (u8) or their low 16 bits (u16).
template <int D, int S> void invertRows(const ISize& dims, ElementType<D>* dst, const ElementType<S>* src);
template <int D, int A, int B>
void minRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);
template <int D, int A, int B>
void mulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);
template <int D, int A, int B>
void invertMulRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b);

// Alpha blend: the union a + b x k - a x b x k computed in single precision on normalised sources
// (k = 1 for the full-opacity rows), and mode 4's second source scaled by an opacity quantised to
// its own grid.
template <int D, int A, int B>
void alphaBlendRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a, const ElementType<B>* b,
                    float k);
template <int D, int A, int B>
void alphaBlendFullOpacityRows(const ISize& dims, ElementType<D>* dst, const ElementType<A>* a,
                               const ElementType<B>* b);
template <int D, int B>
void alphaScaleRows(const ISize& dims, ElementType<D>* dst, const ElementType<B>* b, float op);

// Set when a family's row kernels are compiled in (with their explicit instantiations).
#if defined(__SSE2__)
constexpr bool kVectorRowsBuilt = true;
#else
constexpr bool kVectorRowsBuilt = false;
#endif
constexpr bool kInvertRows = kVectorRowsBuilt;
constexpr bool kMinRows = kVectorRowsBuilt;
constexpr bool kMulRows = kVectorRowsBuilt;
constexpr bool kInvertMulRows = kVectorRowsBuilt;
constexpr bool kAlphaBlendRows = kVectorRowsBuilt;

} // namespace Simd

} // namespace Zenfa::DataStorage
