#pragma once
// Sixteen neighbouring target pixels of a row of the transformed channel's bicubic resampling,
// for processors with AVX-512 (the foundation instructions). Every lane runs the operations of
// the four- and eight-pixel roads in their order, so the results are the same bits. Call only
// while avx512TransformRowsUsable() holds.

#include "document/TransformedChannelAvx2.h"

#include <cstdint>

namespace Zenfa::Document {

// The processor supports the instructions (and the system saves the wide registers), the
// eight-pixel roads may run, and the test-only switch below is off.
bool avx512TransformRowsUsable();

// Test-only switch: while set, avx512TransformRowsUsable() answers false, so the eight-pixel roads
// run on every machine and can be compared with these. Never set by the product.
void forceAvx2TransformRows(bool on);

// As bicubicRowAvx2, sixteen pixels at a time: answers the number written, a multiple of 16, and
// stops before the first group with a pixel outside the source or taps outside the local buffer.
int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst);
int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst);
int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, bool clampToUnit, float* dst);

} // namespace Zenfa::Document
