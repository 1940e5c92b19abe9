#pragma once
// Fills of raw memory with one repeated pixel value. A pixel is a run of bytes; the kernels know
// nothing of channels or types.

#include <cstdint>

namespace Zenfa {

// Writes the pixel count times, back to back; nothing for a count that is not positive.
void fillRow(void* dst, const void* pixel, int32_t pixelBytes, int32_t count);

// Fills width x height pixels; row r starts rowStride bytes after row r - 1.
void fillPixels(void* dst, const void* pixel, uint32_t pixelBytes, uint32_t width, uint32_t height,
                int32_t rowStride);

// Writes the value at width positions pixelStride bytes apart in each of height rows, leaving
// the bytes between the values alone (one channel of an interleaved buffer).
void fillPixelsConvert(void* dst, const void* value, uint32_t valueBytes, uint32_t width, int64_t height,
                       uint32_t pixelStride, int32_t rowStride);

} // namespace Zenfa
