/*
 * Hardens an alpha plane by comparing opacity-scaled alpha, widened to 16 bits, with a threshold
 * hashed from position, tile and seed. setOpacity stores the opacity in the source's own grid as
 * m_quantised, which the shortcut checks and piece both read. Until it is called that value is 0,
 * and piece writes only zeros.
 */
#include "pixels/DataProcessing_alpha_dissolve.h"

#include "frame/RoundHalfAway.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include <algorithm>

namespace Zenfa::DataStorage {

AlphaDissolveProcessing::~AlphaDissolveProcessing() = default;

uint16_t AlphaDissolveProcessing::threshold(uint32_t seed, int32_t tile, uint32_t r, uint32_t x)
{
    // Unsigned arithmetic wraps modulo 2^32; U and V are read as signed only for their remainders,
    // which take the sign of the dividend.
    const uint32_t k = seed * (23u * uint32_t(tile) + 23u);
    // p stays in 1..67 and c starts at 1, so neither factor is zero at the first row or column.
    const uint32_t p = (r + x) % 67u + 1u;
    const uint32_t c = x + 1u;
    const uint32_t u = (p * 214013u + k + 2531011u) * c * 16807u;
    const uint32_t v = (k + c * 69069u + 5u) * p * 16807u;
    // The sum lies in -42..42; a negative one wraps when cast. Seed 1, tile 0, r 1, x 0 gives -25
    // - 4 = -29 and the threshold 55198.
    const int32_t remainders = int32_t(u) % 31 + int32_t(v) % 13;
    return uint16_t(uint32_t(remainders) * (u + v));
}

template <int D, int S> void AlphaDissolveKernel<D, S>::setOpacity(float value)
{
    opacity = value;
    // NaN and values not above 0 give 0.
    const float v = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    if constexpr (S == TypeFloat)
        m_quantised = v;
    else
        m_quantised = roundHalfAway<ElementType<S>>(v * float(maxElement<S>()));
}

template <int D, int S> bool AlphaDissolveKernel<D, S>::alwaysCheckShortcut() const
{
    return m_quantised == 0;
}

template <int D, int S> int32_t AlphaDissolveKernel<D, S>::checkShortcut(const void* u1)
{
    const bool clear = m_quantised == 0;
    if (!u1)
        return clear ? -1 : 0;
    const ElementType<S> a = *static_cast<const ElementType<S>*>(u1);
    if (a == 0)
        return 1;
    // Full alpha scales to 65535, which no threshold exceeds, so the result is uniform. Other
    // nonzero values still dither by position.
    if (a == maxElement<S>() && m_quantised == maxElement<S>())
        return 1;
    return clear ? -1 : 0;
}

template <int D, int S>
void AlphaDissolveKernel<D, S>::piece(const ISize& dims, int32_t tile, ElementType<D>* d,
                                      const ElementType<S>* s)
{
    using DT = ElementType<D>;
    using ST = ElementType<S>;
    const ST q = m_quantised;
    const bool fullOpacity = q == maxElement<S>();
    const DT on = maxElement<D>();
    const int32_t height = dims.height;
    const uint32_t seed = m_seed;
    walkElements(
        dims,
        [&](int32_t x, int32_t y, DT& out, ST a) {
            uint16_t a16;
            if constexpr (S == TypeU8) {
                // With a = q = 128 the rounded product is 64, widened to 16448.
                const uint32_t scaled = fullOpacity ? a : (uint32_t(a) * q * 32897u + 4177919u) >> 23;
                a16 = uint16_t(scaled * 257u);
            } else if constexpr (S == TypeU16) {
                // The largest sum, 4294868992, still fits in 32 bits.
                a16 = fullOpacity ? a : uint16_t((uint32_t(q) * a + 32767u) / 65535u);
            } else {
                a16 = ScalarConvert::scalarFloatTo16(fullOpacity ? a : a * q);
            }
            // A threshold can be 0, and 0 < 0 is false, so without this test clear elements could
            // turn on.
            if (a16 == 0) {
                out = 0;
                return;
            }
            // Rows are counted from the bottom of the piece: r = height for its first row.
            const uint32_t r = uint32_t(height - y);
            out = a16 < threshold(seed, tile, r, uint32_t(x)) ? DT(0) : on;
        },
        d, s);
}

VF_ELEMENTWISE_CREATE2(AlphaDissolveKernel, DataProcessing_alpha_dissolve, AlphaDissolve)

BaseDataProcessing::shared_ptr_t makeAlphaDissolveProcessing(int dstType, int srcType, uint32_t seed)
{
    BaseDataProcessing::shared_ptr_t op = createAlphaDissolveProcessing(dstType, srcType);
    if (op && seed != 0)
        static_cast<AlphaDissolveProcessing*>(op.get())->setSeed(seed);
    return op;
}

} // namespace Zenfa::DataStorage
