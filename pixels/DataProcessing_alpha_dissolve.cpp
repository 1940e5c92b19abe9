#include "pixels/DataProcessing_alpha_dissolve.h"

#include "pixels/OperatorElements.h"
#include "pixels/ProcessingFactory.h"

#include <algorithm>

namespace Zenfa::DataStorage {

AlphaDissolveProcessing::~AlphaDissolveProcessing() = default;

uint16_t AlphaDissolveProcessing::threshold(uint32_t seed, int32_t tile, uint32_t r, uint32_t x)
{
    // Unsigned arithmetic wraps modulo 2^32; U and V are read as signed only for their remainders,
    // which take the sign of the dividend.
    const uint32_t k = seed * (23u * uint32_t(tile) + 23u);
    const uint32_t p = (r + x) % 67u + 1u;
    const uint32_t c = x + 1u;
    const uint32_t u = (p * 214013u + k + 2531011u) * c * 16807u;
    const uint32_t v = (k + c * 69069u + 5u) * p * 16807u;
    const int32_t remainders = int32_t(u) % 31 + int32_t(v) % 13;
    return uint16_t(uint32_t(remainders) * (u + v));
}

template <int D, int S> DataProcessing_alpha_dissolve<D, S>::DataProcessing_alpha_dissolve() = default;

template <int D, int S> DataProcessing_alpha_dissolve<D, S>::~DataProcessing_alpha_dissolve() = default;

template <int D, int S> void DataProcessing_alpha_dissolve<D, S>::setOpacity(float value)
{
    opacity = value;
    // NaN and values not above 0 give 0.
    const float v = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    if constexpr (S == TypeFloat)
        m_quantised = v;
    else
        m_quantised = ElementType<S>(uint32_t(v * float(maxElement<S>()) + 0.5f));
}

template <int D, int S> int32_t DataProcessing_alpha_dissolve<D, S>::planeType(int32_t plane) const
{
    return plane == 0 ? D : plane == 1 ? S : 0;
}

template <int D, int S> bool DataProcessing_alpha_dissolve<D, S>::alwaysCheckShortcut() const
{
    return m_quantised == 0;
}

template <int D, int S> int32_t DataProcessing_alpha_dissolve<D, S>::checkShortcut(const void* u1)
{
    const bool clear = m_quantised == 0;
    if (!u1)
        return clear ? -1 : 0;
    const ElementType<S> a = *static_cast<const ElementType<S>*>(u1);
    if (a == 0)
        return 1;
    if (a == maxElement<S>() && m_quantised == maxElement<S>())
        return 1;
    return clear ? -1 : 0;
}

template <int D, int S>
void DataProcessing_alpha_dissolve<D, S>::processTile(void* dst, const void* src, const ISize& dims,
                                                      int32_t tile)
{
    using DT = ElementType<D>;
    using ST = ElementType<S>;
    auto* d = static_cast<DT*>(dst);
    const auto* s = static_cast<const ST*>(src);
    const ST q = m_quantised;
    const bool fullOpacity = q == maxElement<S>();
    const DT on = maxElement<D>();
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    const uint32_t seed = m_seed;
    for (int32_t j = 0; j < height; ++j, d += 64, s += 64) {
        const uint32_t r = uint32_t(height - j);
        for (int32_t x = 0; x < width; ++x) {
            const ST a = s[x];
            uint16_t a16;
            if constexpr (S == TypeU8) {
                const uint32_t scaled = fullOpacity ? a : (uint32_t(a) * q * 32897u + 4177919u) >> 23;
                a16 = uint16_t(scaled * 257u);
            } else if constexpr (S == TypeU16) {
                a16 = fullOpacity ? a : uint16_t((uint32_t(q) * a + 32767u) / 65535u);
            } else {
                a16 = ScalarConvert::scalarFloatTo16(fullOpacity ? a : a * q);
            }
            if (a16 == 0) {
                d[x] = 0;
                continue;
            }
            d[x] = a16 < threshold(seed, tile, r, uint32_t(x)) ? DT(0) : on;
        }
    }
}

#define VF_DISSOLVE_INSTANTIATE(D, S) template class DataProcessing_alpha_dissolve<D, S>;
VF_OPERATOR_CODES2(VF_DISSOLVE_INSTANTIATE)
#undef VF_DISSOLVE_INSTANTIATE

BaseDataProcessing::shared_ptr_t createAlphaDissolveProcessing(int dstType, int srcType)
{
    return createProcessing<DataProcessing_alpha_dissolve>(dstType, srcType);
}

BaseDataProcessing::shared_ptr_t makeAlphaDissolveProcessing(int dstType, int srcType, uint32_t seed)
{
    BaseDataProcessing::shared_ptr_t op = createAlphaDissolveProcessing(dstType, srcType);
    if (op && seed != 0)
        static_cast<AlphaDissolveProcessing*>(op.get())->setSeed(seed);
    return op;
}

} // namespace Zenfa::DataStorage
