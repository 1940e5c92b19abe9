#pragma once
// Conversion of runs and blocks of elements between the element types, and the one processor
// test that every vector pixel kernel consults.
//
// Rules: integer to float multiplies by the float nearest to 1/full scale; float to integer is
// trunc(x * full scale + 0.5), roundAddedHalfIndefinite of x * full scale, keeping the low 8 or 16
// bits (not clamped; NaN and sums outside the 32-bit range truncate to 0x80000000, as the
// processor's truncating conversion does); u16 to u8 is (x + 127) / 257; u8 to u16 is x * 257.

#include "frame/RoundAddedHalfIndefinite.h"

#include <cstdint>

namespace Zenfa::DataStorage {

// 1 when the processor has SSE2 and its companions (CPUID leaf 1 EDX mask 0x07808001), else 0.
// Computed once per process.
int simdLevel();

// True when the processor has AVX (AVX2) and the system saves the wide registers; the wider
// kernels run only behind these checks, each with its own switch that forces the SSE2 road.
// Computed once per process.
bool processorHasAvx();
bool processorHasAvx2();
// True when the processor has AVX-512 Foundation (with BW, VL and VBMI too) and the system saves
// the opmask and 512-bit registers. Computed once per process.
bool processorHasAvx512();
bool processorHasAvx512Vbmi();
// True when the processor has SSSE3's byte shuffles. Computed once per process.
bool processorHasSsse3();
// True when the processor has the prefetch with intent to write (PREFETCHW). Computed once per
// process.
bool processorHasPrefetchw();

// Converts count contiguous elements. False (and nothing written) for an unsupported pair.
bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count);

// Converts a width x height block; steps are the byte distances between neighbouring elements of
// a row, strides the byte distances between rows. False (and nothing written) for an unsupported
// pair.
bool convertBlock(void* dst, const void* src, int dstType, int srcType, int width, int height, int dstStep,
                  int srcStep, int dstStride, int srcStride);

// Vector rows: convert the leading multiple of 16 elements of count and return how many they
// converted. Callers check simdLevel() first and finish the tail with the scalar rule. The
// integer and float-producing rows equal the scalar rules; the float-to-integer rows round ties
// to even, roundHalfEvenIndefinite's rule (frame/RoundHalfEvenIndefinite.h) in each lane, and may
// differ from the scalar rule at ties and outside 0..1.
int convertRowU16ToU8(int count, uint8_t* dst, const uint16_t* src);
int convertRowFloatToU8(int count, uint8_t* dst, const float* src);
int convertRowU8ToU16(int count, uint16_t* dst, const uint8_t* src);
int convertRowFloatToU16(int count, uint16_t* dst, const float* src);
int convertRowU8ToFloat(int count, float* dst, const uint8_t* src);
int convertRowU16ToFloat(int count, float* dst, const uint16_t* src);

// Block kernels of the twelve converting pairs; arguments as convertBlock.
void convertBlockU8ToU16(uint16_t* dst, const uint8_t* src, int width, int height, int dstStep, int srcStep,
                         int dstStride, int srcStride);
void convertBlockU8ToFloat(float* dst, const uint8_t* src, int width, int height, int dstStep, int srcStep,
                           int dstStride, int srcStride);
void convertBlockU8ToDouble(double* dst, const uint8_t* src, int width, int height, int dstStep, int srcStep,
                            int dstStride, int srcStride);
void convertBlockU16ToU8(uint8_t* dst, const uint16_t* src, int width, int height, int dstStep, int srcStep,
                         int dstStride, int srcStride);
void convertBlockU16ToFloat(float* dst, const uint16_t* src, int width, int height, int dstStep, int srcStep,
                            int dstStride, int srcStride);
void convertBlockU16ToDouble(double* dst, const uint16_t* src, int width, int height, int dstStep,
                             int srcStep, int dstStride, int srcStride);
void convertBlockFloatToU8(uint8_t* dst, const float* src, int width, int height, int dstStep, int srcStep,
                           int dstStride, int srcStride);
void convertBlockFloatToU16(uint16_t* dst, const float* src, int width, int height, int dstStep, int srcStep,
                            int dstStride, int srcStride);
void convertBlockFloatToDouble(double* dst, const float* src, int width, int height, int dstStep, int srcStep,
                               int dstStride, int srcStride);
void convertBlockDoubleToU8(uint8_t* dst, const double* src, int width, int height, int dstStep, int srcStep,
                            int dstStride, int srcStride);
void convertBlockDoubleToU16(uint16_t* dst, const double* src, int width, int height, int dstStep,
                             int srcStep, int dstStride, int srcStride);
void convertBlockDoubleToFloat(float* dst, const double* src, int width, int height, int dstStep, int srcStep,
                               int dstStride, int srcStride);

// The scalar rules, one element at a time.
namespace ScalarConvert {
inline uint16_t u8ToU16(uint8_t x)
{
    return uint16_t(x * 257u);
}
inline uint8_t u16ToU8(uint16_t x)
{
    return uint8_t((x + 127u) / 257u);
}
// Multiplies by the float nearest to 1/full scale (never divides); inline for the per-element
// loops of the compositing kernels.
inline float u8ToFloat(uint8_t x)
{
    return float(x) * (1.0f / 255.0f);
}
inline float u16ToFloat(uint16_t x)
{
    return float(x) * (1.0f / 65535.0f);
}
inline double u8ToDouble(uint8_t x)
{
    return x * (1.0 / 255.0);
}
inline double u16ToDouble(uint16_t x)
{
    return x * (1.0 / 65535.0);
}
// x times full scale rounded by roundAddedHalfIndefinite (frame/RoundAddedHalfIndefinite.h), the
// low 8 or 16 bits kept: out-of-range values wrap, NaN gives 0.
uint8_t scalarFloatTo8(float x);
uint16_t scalarFloatTo16(float x);
// For floats that may lie outside 0..1 (or be NaN) on their way to an integer plane: limited to
// 0..1 first, NaN giving 0, then rounded as scalarFloatTo8 / scalarFloatTo16 round, so the result
// saturates instead of wrapping.
inline float clampFraction(float x)
{
    // NaN fails the first comparison.
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}
inline uint8_t clampedFloatTo8(float x)
{
    return uint8_t(roundAddedHalfIndefinite(clampFraction(x) * 255.0f));
}
inline uint16_t clampedFloatTo16(float x)
{
    return uint16_t(roundAddedHalfIndefinite(clampFraction(x) * 65535.0f));
}
// x times full scale rounded by roundAddedHalfIndefinite in double, the low 8 or 16 bits kept.
uint8_t doubleToU8(double x);
uint16_t doubleToU16(double x);
} // namespace ScalarConvert

} // namespace Zenfa::DataStorage
