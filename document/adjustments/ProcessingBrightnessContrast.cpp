#include "document/adjustments/ProcessingBrightnessContrast.h"

#include "document/adjustments/TableRows.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorRows.h"

#include <xmmintrin.h>

#include <cmath>

namespace Zenfa::Document {

using namespace DataStorage;

std::int32_t truncateToInt32(float v)
{
    return _mm_cvtt_ss2si(_mm_set_ss(v));
}

template <int D, int S> void BrightnessContrastKernel<D, S>::setParameters(float a, float b)
{
    gain = a;
    offset = b;
    gainFixed = truncateToInt32(a * 2000.0f);
    offsetFixed = truncateToInt32(2000.0f * b);
    if constexpr (D != TypeFloat) {
        results.clear();
        results.resize(D == TypeU8 ? 256 : 65536);
        for (std::size_t v = 0; v < results.size(); ++v)
            results[v] = element(T(v));
    }
}

template <int D, int S> std::int32_t BrightnessContrastKernel<D, S>::checkShortcut(const void* u1)
{
    if (std::fabs(gain - 1.0f) <= 0.000001f && std::fabs(offset) <= 0.000001f)
        return 1;
    if (u1 || std::fabs(gain) <= 0.000001f)
        return -1;
    return 0;
}

template <int D, int S>
typename BrightnessContrastKernel<D, S>::T BrightnessContrastKernel<D, S>::element(T v) const
{
    if constexpr (D == TypeFloat) {
        const float t = v * gain + offset;
        if (t < 0.0f)
            return 0.0f;
        return t > 1.0f ? 1.0f : t;
    } else {
        constexpr std::int64_t top = D == TypeU8 ? 255 : 65535;
        const std::int64_t t = std::int64_t(v) * gainFixed + offsetFixed;
        const std::int64_t q = t / 2000;
        return T(q < 0 ? 0 : q > top ? top : q);
    }
}

template <int D, int S>
void BrightnessContrastKernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
    if constexpr (D == TypeFloat) {
        if (takesVectorRows(dims)) {
            // Four elements at a time with the per-element values: max(0, t) keeps NaN (its
            // second operand), and min(1, t) then keeps it too.
            const __m128 a = _mm_set1_ps(gain), b = _mm_set1_ps(offset);
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
            for (std::int32_t y = 0; y < dims.height; ++y, d += kElementwiseStride, s += kElementwiseStride)
                for (std::int32_t x = 0; x < dims.width; x += 4) {
                    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(s + x), a), b);
                    _mm_storeu_ps(d + x, _mm_min_ps(one, _mm_max_ps(zero, t)));
                }
            return;
        }
    } else if (!results.empty()) {
        lookupPiece(dims, d, s, results.data());
        return;
    }
    walkElements(
        dims, [this](std::int32_t, std::int32_t, T& o, T v) { o = element(v); }, d, s);
}

template class BrightnessContrastKernel<-1, -1>;
template class BrightnessContrastKernel<-2, -2>;
template class BrightnessContrastKernel<-3, -3>;

namespace {

template <class T> BaseDataProcessing::shared_ptr_t make(float gain, float offset)
{
    auto* op = new ProcessingBrightnessContrast<T>;
    op->setParameters(gain, offset);
    return BaseDataProcessing::shared_ptr_t(op);
}

} // namespace

BaseDataProcessing::shared_ptr_t makeBrightnessContrastProcessing(int type, float gain, float offset)
{
    switch (type) {
    case TypeU8:
        return make<std::uint8_t>(gain, offset);
    case TypeU16:
        return make<std::uint16_t>(gain, offset);
    case TypeFloat:
        return make<float>(gain, offset);
    default:
        return {};
    }
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -1, -1>;
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -2, -2>;
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -3, -3>;
} // namespace Zenfa::DataStorage
