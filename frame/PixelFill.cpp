/*
 * Repeats one pixel value over memory, choosing the fastest loop that the layout allows. The
 * public functions reduce rows without gaps to calls of fillRun, which picks memset, the wide
 * kernel or a plain copy by pixel size. Values with gaps between them go to fillStrided instead,
 * or to a byte copy for unusual sizes. Nothing is shared between calls, and the caller must supply
 * a buffer that covers all the rows.
 */
#include "frame/PixelFill.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa {

namespace {

// Goes through memcpy because p need not be aligned for T; a direct store through a cast pointer
// would require that.
template <typename T> inline void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

// A run of count pixels of 2, 4 or 8 bytes: a 16-byte register holds the repeated pattern and
// is stored four times per loop; the tail goes one pixel at a time.
template <typename T> void fillWide(unsigned char* d, const void* pixel, int64_t count)
{
    T v;
    std::memcpy(&v, pixel, sizeof(T));
    int64_t bytes = count * int64_t(sizeof(T));
#if defined(__SSE2__)
    // 2, 4 and 8 all divide 16, so the pattern holds whole pixels and each 16-byte step ends on a
    // pixel boundary.
    unsigned char pattern[16];
    for (size_t i = 0; i < 16; i += sizeof(T))
        std::memcpy(pattern + i, &v, sizeof(T));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    for (; bytes >= 64; bytes -= 64, d += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48), p);
    }
    for (; bytes >= 16; bytes -= 16, d += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), p);
#endif
    // Takes what the wide loops left, or the whole run without SSE2. For 21 pixels of 4 bytes, 84
    // bytes, one pass writes 64, one store writes 16 and this loop writes the last pixel.
    for (; bytes > 0; bytes -= int64_t(sizeof(T)), d += sizeof(T))
        store<T>(d, v);
}

void fillRun(unsigned char* d, const void* pixel, uint32_t pixelBytes, int64_t count)
{
    // A negative count must stop here, since size_t(count) would turn it into a huge length for
    // memset.
    if (count <= 0 || pixelBytes == 0)
        return;
    switch (pixelBytes) {
    case 1:
        std::memset(d, *static_cast<const unsigned char*>(pixel), size_t(count));
        return;
    case 2:
        return fillWide<uint16_t>(d, pixel, count);
    case 4:
        return fillWide<uint32_t>(d, pixel, count);
    case 8:
        return fillWide<uint64_t>(d, pixel, count);
    default:
        for (int64_t i = 0; i < count; ++i, d += pixelBytes)
            std::memcpy(d, pixel, pixelBytes);
    }
}

// Writes sizeof(T) bytes at each position and then skips pixelStride, so the bytes between are
// never read or written. A 1-byte value with a stride of 4 lands at offsets 0, 4, 8 and so on.
template <typename T>
void fillStrided(unsigned char* d, const void* value, uint32_t width, int64_t height, uint32_t pixelStride,
                 int32_t rowStride)
{
    T v;
    std::memcpy(&v, value, sizeof(T));
    for (int64_t y = 0; y < height; ++y) {
        // Each row is addressed from d, not from the end of the previous row, so row padding is
        // skipped and a negative rowStride walks upwards.
        unsigned char* p = d + ptrdiff_t(y) * rowStride;
        for (uint32_t x = 0; x < width; ++x, p += pixelStride)
            store<T>(p, v);
    }
}

} // namespace

void fillRow(void* dst, const void* pixel, int32_t pixelBytes, int32_t count)
{
    // Tested while still signed: -1 converted to uint32_t would be 4294967295 and pass the zero
    // test in fillRun.
    if (pixelBytes <= 0)
        return;
    fillRun(static_cast<unsigned char*>(dst), pixel, uint32_t(pixelBytes), count);
}

void fillPixels(void* dst, const void* pixel, uint32_t pixelBytes, uint32_t width, uint32_t height,
                int32_t rowStride)
{
    auto* d = static_cast<unsigned char*>(dst);
    // Compared in 64 bits so that a large width cannot wrap into a false match. A width of 256
    // with 4-byte pixels and a rowStride of 1024 is contiguous.
    if (int64_t(width) * pixelBytes == int64_t(rowStride)) {
        // Contiguous rows (a whole tile, for one) are one run.
        fillRun(d, pixel, pixelBytes, int64_t(width) * height);
        return;
    }
    for (uint32_t y = 0; y < height; ++y)
        fillRun(d + ptrdiff_t(y) * rowStride, pixel, pixelBytes, width);
}

void fillPixelsConvert(void* dst, const void* value, uint32_t valueBytes, uint32_t width, int64_t height,
                       uint32_t pixelStride, int32_t rowStride)
{
    if (height <= 0 || width == 0 || valueBytes == 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    // Equal stride and value size mean no gaps within a row, so the faster fillRun applies, over
    // the whole block if the rows also touch.
    if (pixelStride == valueBytes) {
        if (int64_t(width) * valueBytes == int64_t(rowStride)) {
            fillRun(d, value, valueBytes, int64_t(width) * height);
            return;
        }
        for (int64_t y = 0; y < height; ++y)
            fillRun(d + ptrdiff_t(y) * rowStride, value, valueBytes, width);
        return;
    }
    switch (valueBytes) {
    case 1:
        return fillStrided<uint8_t>(d, value, width, height, pixelStride, rowStride);
    case 2:
        return fillStrided<uint16_t>(d, value, width, height, pixelStride, rowStride);
    case 4:
        return fillStrided<uint32_t>(d, value, width, height, pixelStride, rowStride);
    case 8:
        return fillStrided<uint64_t>(d, value, width, height, pixelStride, rowStride);
    default:
        // Sizes without a matching integer type, such as 3, are copied bytewise at the same
        // positions.
        for (int64_t y = 0; y < height; ++y) {
            unsigned char* p = d + ptrdiff_t(y) * rowStride;
            for (uint32_t x = 0; x < width; ++x, p += pixelStride)
                std::memcpy(p, value, valueBytes);
        }
    }
}

} // namespace Zenfa
