#include "document/adjustments/TableRows.h"

#include "pixels/DataConvert.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Zenfa::Document {

#if defined(__SSE2__)
namespace {

// Asked once as the program starts; code that runs before reads false and takes the element loop,
// whose bytes are the same.
const bool wideTableRowsProcessor = DataStorage::processorHasAvx2();

// Entry x of the table is byte x % 16 of row x / 16: each row in both halves of a register, the
// low nibble shuffles within every row, the high nibble selects the row.
__attribute__((target("avx2"))) std::size_t lookupBytesAvx2(std::uint8_t* d, const std::uint8_t* s,
                                                            std::size_t n, const std::uint8_t* table)
{
    __m256i rows[16];
    for (int h = 0; h < 16; ++h)
        rows[h] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * h)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i lo = _mm256_and_si256(x, nibble);
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        __m256i r = _mm256_shuffle_epi8(rows[0], lo);
        for (int h = 1; h < 16; ++h)
            r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(rows[h], lo),
                                   _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(static_cast<char>(h))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
    }
    return i;
}

} // namespace
#endif

std::size_t lookupBytesWide(std::uint8_t* d, const std::uint8_t* s, std::size_t n, const std::uint8_t* table)
{
#if defined(__SSE2__)
    if (n >= 32 && wideTableRowsProcessor && !narrowAdjustmentRowsForced.load(std::memory_order_relaxed))
        return lookupBytesAvx2(d, s, n, table);
#endif
    return 0;
}

} // namespace Zenfa::Document
