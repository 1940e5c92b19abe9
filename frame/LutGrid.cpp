#include "frame/LutGrid.h"

#include <emmintrin.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Zenfa {

LutGrid::LutGrid(std::uint32_t n, std::uint32_t d, std::uint32_t c) : dimensions(d), gridSize(n), channels(c)
{
    if (d > kMaxDimensions)
        throw std::length_error("LutGrid: too many dimensions");
    std::uint64_t stride = c;
    for (std::uint32_t k = 0; k < d; ++k) {
        if (stride > UINT32_MAX)
            throw std::length_error("LutGrid: table too large");
        strides[k] = static_cast<std::uint32_t>(stride);
        stride *= n;
    }
    if (stride > UINT32_MAX)
        throw std::length_error("LutGrid: table too large");
    if (stride > 0)
        values.assign(static_cast<size_t>(stride), 0.0f);
}

void LutGrid::swap(LutGrid& other) noexcept
{
    std::swap(dimensions, other.dimensions);
    std::swap(gridSize, other.gridSize);
    std::swap(channels, other.channels);
    std::swap(strides, other.strides);
    values.swap(other.values);
}

void LutGrid::clearHeader()
{
    gridSize = 0;
    channels = 0;
    for (auto& s : strides)
        s = 0;
}

void LutGrid::setGridSize3D(std::uint32_t n)
{
    if (n == gridSize)
        return;
    LutGrid fresh(n, 3, 3);
    swap(fresh);
}

namespace {

struct Axis {
    std::size_t offset; // of the lower grid point
    std::size_t step;   // to the upper one, 0 on the last point
    float fraction;
};

Axis locate(float in, std::uint32_t last, std::uint32_t stride)
{
    float t = in * static_cast<float>(last);
    if (!(t >= 0.0f))
        t = 0.0f;
    const float whole = std::trunc(t);
    std::uint32_t i = whole >= static_cast<float>(last) ? last : static_cast<std::uint32_t>(whole);
    return {static_cast<std::size_t>(i) * stride, i < last ? stride : 0u, t - whole};
}

inline float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

inline __m128 lerp4(__m128 a, __m128 b, __m128 f)
{
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
}

} // namespace

void lutTrilinear(const LutGrid& header, const float in[3], float* out, const float* values)
{
    const std::uint32_t c = header.channels;
    if (header.gridSize == 0) {
        for (std::uint32_t j = 0; j < c; ++j)
            out[j] = 0.0f;
        return;
    }
    const std::uint32_t last = header.gridSize >= 1 ? header.gridSize - 1 : 0;
    const Axis a0 = locate(in[0], last, header.strides[2]);
    const Axis a1 = locate(in[1], last, header.strides[1]);
    const Axis a2 = locate(in[2], last, header.strides[0]);
    const float* p000 = values + a0.offset + a1.offset + a2.offset;
    const float* p100 = p000 + a0.step;
    const float* p010 = p000 + a1.step;
    const float* p110 = p100 + a1.step;
    const float* p001 = p000 + a2.step;
    const float* p101 = p100 + a2.step;
    const float* p011 = p010 + a2.step;
    const float* p111 = p110 + a2.step;

    std::uint32_t j = 0;
    const std::size_t tableSize = static_cast<std::size_t>(header.strides[2]) * header.gridSize;
    const bool overlaps = out + c > values && out < values + tableSize;
    if (c > 23 && !overlaps) {
        const __m128 f0 = _mm_set1_ps(a0.fraction), f1 = _mm_set1_ps(a1.fraction),
                     f2 = _mm_set1_ps(a2.fraction);
        for (; j + 4 <= c; j += 4) {
            const __m128 x00 = lerp4(_mm_loadu_ps(p000 + j), _mm_loadu_ps(p100 + j), f0);
            const __m128 x10 = lerp4(_mm_loadu_ps(p010 + j), _mm_loadu_ps(p110 + j), f0);
            const __m128 x01 = lerp4(_mm_loadu_ps(p001 + j), _mm_loadu_ps(p101 + j), f0);
            const __m128 x11 = lerp4(_mm_loadu_ps(p011 + j), _mm_loadu_ps(p111 + j), f0);
            _mm_storeu_ps(out + j, lerp4(lerp4(x00, x10, f1), lerp4(x01, x11, f1), f2));
        }
    }
    for (; j < c; ++j) {
        const float x00 = lerp(p000[j], p100[j], a0.fraction);
        const float x10 = lerp(p010[j], p110[j], a0.fraction);
        const float x01 = lerp(p001[j], p101[j], a0.fraction);
        const float x11 = lerp(p011[j], p111[j], a0.fraction);
        out[j] = lerp(lerp(x00, x10, a1.fraction), lerp(x01, x11, a1.fraction), a2.fraction);
    }
}

} // namespace Zenfa
