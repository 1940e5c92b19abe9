// The SSE2 rows of the white balance: 16 floats per step, in place or into another tile. In place
// the stores go through the cache: the lines were just read, and streaming them out would only
// evict them early.

#include "formats/raw/RawProcessing.h"
#include "pixels/OperatorRowsSse.h"

namespace Zenfa::Document::FileFormat {

void whiteBalanceRows(const ISize& dims, float* d, const float* s, float factor)
{
    using namespace Zenfa::DataStorage::SimdRows;
    const __m128 f = _mm_set1_ps(factor);
    Zenfa::DataStorage::Simd::blockLoop(
        dims, d != s && Zenfa::DataStorage::Simd::isAligned16({d, s}), [&](size_t i, auto aligned) {
            constexpr bool Al = decltype(aligned)::value;
            Block<Zenfa::DataStorage::TypeFloat> v = load<Zenfa::DataStorage::TypeFloat, Al>(s + i);
            for (__m128& lane : v.v)
                lane = _mm_mul_ps(lane, f);
            store<Zenfa::DataStorage::TypeFloat, Al>(d + i, v);
        });
}

} // namespace Zenfa::Document::FileFormat
