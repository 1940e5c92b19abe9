/*
 * Rounds plane elements to multiples of a step, with arithmetic chosen by element type: a table
 * for 8 bits, 64-bit integers for 16 bits, and float lanes or a scalar formula for floats.
 * setSample prepares the step or table that piece and element then read, so it has to run before
 * either. makePosterizeStep1 turns a runtime type code into the matching operator with its sample
 * set.
 */
#include "document/adjustments/Posterize_Step1.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "document/adjustments/TableRows.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/FloatOrder.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsSse.h"

namespace Zenfa::Document {

using namespace DataStorage;

template <int D, int S> void PosterizeStep1Kernel<D, S>::setSample(std::int32_t sample)
{
    const std::int64_t s = sample < 1 ? 1 : sample;
    if constexpr (D == TypeU8) {
        step = s;
        for (int v = 0; v < 256; ++v) {
            // Adding half a step before the division rounds to nearest. With step 32, v = 15 gives
            // 62 / 64 = 0 and v = 16 gives 64 / 64 = 1, hence 32; v = 240 gives 8 x 32 = 256,
            // which the clamp brings to 255.
            const std::int64_t q = ((step + 2 * std::int64_t(v)) / (2 * step)) * step;
            table8[std::size_t(v)] = std::uint8_t(q > 255 ? 255 : q);
        }
    } else if constexpr (D == TypeU16) {
        // 65535 / 255 is 257, so the division is exact: a sample of 32 becomes 8224.
        step = s * 65535 / 255;
    } else {
        stepFloat = float(s) / 255.0f;
    }
}

template <int D, int S>
typename PosterizeStep1Kernel<D, S>::T PosterizeStep1Kernel<D, S>::element(T v) const
{
    if constexpr (D == TypeU8) {
        return table8[v];
    } else if constexpr (D == TypeFloat) {
        const float d = stepFloat;
        // (2v + d) / 2d is v / d + 0.5, so truncation rounds a nonnegative v to the nearest step.
        // posterizeLanes repeats these operations in the same order, so change both together.
        const float q = float(truncateToInt32(((v + v) + d) / (d + d))) * d;
        if (q < 0.0f)
            return 0.0f;
        return q > 1.0f ? 1.0f : q;
    } else {
        const std::int64_t q = ((step + 2 * std::int64_t(v)) / (2 * step)) * step;
        return T(q > 65535 ? 65535 : q);
    }
}

#if defined(__SSE2__)
namespace {

// Four lanes of the float formula: the same sums and quotient, the truncating conversion (NaN and
// values beyond 32 bits give the integer minimum, hence a negative q and 0), then the clamps.
inline __m128 posterizeLanes(__m128 v, __m128 d, __m128 dd)
{
    const __m128 t = _mm_div_ps(_mm_add_ps(_mm_add_ps(v, v), d), dd);
    const __m128 q = _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(t)), d);
    return _mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

void posterizeRows(const ISize& dims, float* dst, const float* src, float step)
{
    const __m128 d = _mm_set1_ps(step);
    const __m128 dd = _mm_add_ps(d, d);
    Simd::blockLoop(dims, Simd::isAligned16({dst, src}), [&](std::size_t i, auto aligned) {
        // The alignment arrives as a type, so load and store choose their instructions at compile
        // time.
        constexpr bool Al = decltype(aligned)::value;
        SimdRows::Block<TypeFloat> b = SimdRows::load<TypeFloat, Al>(src + i);
        for (__m128& lane : b.v)
            lane = posterizeLanes(lane, d, dd);
        SimdRows::store<TypeFloat, Al>(dst + i, b);
    });
}

} // namespace
#endif

template <int D, int S>
void PosterizeStep1Kernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
#if defined(__SSE2__)
    if constexpr (D == TypeFloat) {
        // Pieces that don't qualify fall through to walkElements, which calls element for each
        // value.
        if (takesVectorRows(dims)) {
            posterizeRows(dims, d, s, stepFloat);
            return;
        }
    }
#endif
    if constexpr (D == TypeU8) {
        lookupPiece(dims, d, s, table8.data());
        return;
    }
    // 16-bit planes always come this way, as they have neither a table nor lanes here.
    walkElements(
        dims, [this](std::int32_t, std::int32_t, T& o, T v) { o = element(v); }, d, s);
}

// The member templates are defined in this source file, so other sources can link only to the
// types instantiated here.
template class PosterizeStep1Kernel<-1, -1>;
template class PosterizeStep1Kernel<-2, -2>;
template class PosterizeStep1Kernel<-3, -3>;

namespace {

template <class T> BaseDataProcessing::shared_ptr_t make(std::int32_t sample)
{
    auto* op = new Posterize_Step1<T>;
    // Set while the pointer still has its concrete type; the caller receives only the base type.
    // This replaces the default sample of 32 from the kernel's constructor.
    op->setSample(sample);
    return BaseDataProcessing::shared_ptr_t(op);
}

} // namespace

BaseDataProcessing::shared_ptr_t makePosterizeStep1(int type, std::int32_t sample)
{
    switch (type) {
    case TypeU8:
        return make<std::uint8_t>(sample);
    case TypeU16:
        return make<std::uint16_t>(sample);
    case TypeFloat:
        return make<float>(sample);
    default:
        return {};
    }
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
// The header declares these extern, so their code is generated here.
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -1, -1>;
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -2, -2>;
template class ElementwiseProcessing<Document::PosterizeStep1Kernel, -3, -3>;
} // namespace Zenfa::DataStorage
