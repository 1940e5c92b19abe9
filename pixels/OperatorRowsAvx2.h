#pragma once
// The invert and minimum rows where every plane has one element type, 32 bytes of each plane per
// step, for processors with AVX2. The functions carry their own target, so the rest of the program
// keeps the SSE2 baseline. Each answers false, touching nothing, when its road is not usable (see
// avx2OperatorRowsUsable) or when the piece would stream into a destination that is not 32-byte
// aligned; the caller then takes its SSE2 rows. Pieces and store roads are those of the SSE2 rows
// (OperatorRows.h): rows 64 elements apart, widths a multiple of 16, the aligned pieces streamed
// but for their first and last 64 elements, ordinary stores while the thread stores through the
// cache. The operations are the element rules themselves (a bitwise complement, 1 - x for float,
// the unsigned or b < a ? b : a minimum), so the bits equal the per-element loops'.

#include "frame/Rect.h"
#include "pixels/DataConvert.h"

#include <atomic>
#include <cstdint>

namespace Zenfa::DataStorage::Simd {

// Test-only switch: while set, avx2OperatorRowsUsable() answers false, so the SSE2 rows run on
// every machine and can be compared with the wide ones. Never set by the product.
inline std::atomic<bool> sse2OperatorRowsForced{false};

inline void forceSse2OperatorRows(bool on)
{
    sse2OperatorRowsForced.store(on, std::memory_order_relaxed);
}

#if defined(__SSE2__)
// The processor's answer, asked once as the program starts. Kept outside the function below: a
// local static's first-use check calls out on its first pass, and the rows that ask on every piece
// would save and restore registers for that call on every pass. Code that runs before the answer
// is set (another static initializer) reads false and takes the SSE2 rows, whose bits are the same.
inline const bool avx2OperatorRowsProcessor = processorHasAvx2();
#endif

// The processor (and the system's saving of the wide registers) supports AVX2, and the test-only
// switch above is off. Asked for every piece, so inline.
inline bool avx2OperatorRowsUsable()
{
#if defined(__SSE2__)
    return avx2OperatorRowsProcessor && !sse2OperatorRowsForced.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// The wide walks themselves, for a caller that has found the road usable; false as below.
bool invertWalkAvx2(const ISize& dims, uint8_t* dst, const uint8_t* src);
bool invertWalkAvx2(const ISize& dims, uint16_t* dst, const uint16_t* src);
bool invertWalkAvx2(const ISize& dims, float* dst, const float* src);
bool minWalkAvx2(const ISize& dims, uint8_t* dst, const uint8_t* a, const uint8_t* b);
bool minWalkAvx2(const ISize& dims, uint16_t* dst, const uint16_t* a, const uint16_t* b);
bool minWalkAvx2(const ISize& dims, float* dst, const float* a, const float* b);

// Each answers false, touching nothing, when its road is not usable or its walk declines the piece.
inline bool invertRowsAvx2(const ISize& dims, uint8_t* dst, const uint8_t* src)
{
    return avx2OperatorRowsUsable() && invertWalkAvx2(dims, dst, src);
}
inline bool invertRowsAvx2(const ISize& dims, uint16_t* dst, const uint16_t* src)
{
    return avx2OperatorRowsUsable() && invertWalkAvx2(dims, dst, src);
}
inline bool invertRowsAvx2(const ISize& dims, float* dst, const float* src)
{
    return avx2OperatorRowsUsable() && invertWalkAvx2(dims, dst, src);
}
inline bool minRowsAvx2(const ISize& dims, uint8_t* dst, const uint8_t* a, const uint8_t* b)
{
    return avx2OperatorRowsUsable() && minWalkAvx2(dims, dst, a, b);
}
inline bool minRowsAvx2(const ISize& dims, uint16_t* dst, const uint16_t* a, const uint16_t* b)
{
    return avx2OperatorRowsUsable() && minWalkAvx2(dims, dst, a, b);
}
inline bool minRowsAvx2(const ISize& dims, float* dst, const float* a, const float* b)
{
    return avx2OperatorRowsUsable() && minWalkAvx2(dims, dst, a, b);
}

} // namespace Zenfa::DataStorage::Simd
