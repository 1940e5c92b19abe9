/*
 * Builds a shuffled permutation and 256 gradient vectors from a seed, then blends the gradients
 * around a point into smooth noise. InitTables must fill both tables before Noise reads them, and
 * the constructor sees to that. FractalNoise sums calls to Noise at growing coordinates; the
 * settings from SetParams affect it alone.
 */
#include "document/adjustments/PerlinNoiseGen.h"

#include <cmath>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document::Filters::nsGradientMap {

PerlinNoiseGen::PerlinNoiseGen(std::int64_t seed)
{
    // During construction the virtual calls inside reach this class's own Seed and Random; an
    // override takes part only when InitTables is called again later.
    InitTables(seed);
    m_divisor = 2.0f;
    m_factor = 2.0f;
    m_octaves = 1;
}

PerlinNoiseGen::~PerlinNoiseGen() = default;

void PerlinNoiseGen::Seed(std::int64_t seed)
{
    m_generator.seed(std::uint32_t(std::uint64_t(seed)));
}

std::int64_t PerlinNoiseGen::Random(std::int64_t n)
{
    // The remainder needs a nonzero n.
    return std::int64_t(m_generator() % std::uint64_t(n));
}

void PerlinNoiseGen::InitTables(std::int64_t seed)
{
    // Draws outside 0..n-1 (from an override) are folded back so that no index leaves a table.
    auto draw = [this](std::int64_t n) {
        const std::int64_t r = Random(n) % n;
        return r < 0 ? r + n : r;
    };
    Seed(seed);
    for (int i = 0; i < 256; ++i) {
        m_permutation[i] = i;
        // Each component lies in -256..256. Separate statements fix the order of the draws, and so
        // the table a seed gives.
        const double gx = double(draw(513) - 256);
        const double gy = double(draw(513) - 256);
        const double gz = double(draw(513) - 256);
        double len = std::sqrt(gx * gx + gy * gy + gz * gz);
        // Three zero components would divide zero by zero; a length of 1 keeps the zero vector
        // instead.
        if (len == 0.0)
            len = 1.0;
        m_gradients[i][0] = float(gx / len);
        m_gradients[i][1] = float(gy / len);
        m_gradients[i][2] = float(gz / len);
    }
    // Every step draws from the whole range: not the Fisher-Yates shuffle, and the table depends
    // on exactly this procedure.
    for (int i = 0; i < 256; ++i) {
        const std::int32_t t = m_permutation[i];
        const std::int64_t j = draw(256);
        m_permutation[i] = m_permutation[j];
        m_permutation[j] = t;
    }
    // The second copy lets Noise add a cell index to a table value, at most 255 + 255 = 510,
    // without wrapping the sum.
    for (int i = 0; i < 256; ++i)
        m_permutation[256 + i] = m_permutation[i];
}

void PerlinNoiseGen::SetParams(std::int32_t octaves, float divisor, float factor)
{
    m_octaves = octaves;
    m_divisor = divisor;
    m_factor = factor;
}

namespace {

struct Axis {
    int b0, b1;
    float r0, r1;
};

// The cell by truncation toward zero (not the floor); values beyond 64 bits, and NaN, take cell 0.
inline Axis axis(float c)
{
    // For c = -1.25, b is -1, so b0 = 255, b1 = 0, r0 = -0.25 and r1 = -1.25.
    const std::int64_t b = std::fabs(c) < 9.0e18f ? std::int64_t(c) : 0;
    Axis a;
    a.b0 = int(b & 255);
    a.b1 = int((b + 1) & 255);
    a.r0 = c - float(b);
    a.r1 = a.r0 - 1.0f;
    return a;
}

inline float fade(float r)
{
    // 3r^2 - 2r^3, flat at 0 and 1; r = 0.25 gives 2.5 x 0.0625 = 0.15625.
    return (3.0f - (r + r)) * (r * r);
}

inline float lerp(float t, float a, float b)
{
    return (b - a) * t + a;
}

inline float dot(const float* g, float rx, float ry, float rz)
{
    return (g[0] * rx + g[1] * ry) + g[2] * rz;
}

} // namespace

float PerlinNoiseGen::Noise(float x, float y, float z) const
{
    const Axis ax = axis(x), ay = axis(y), az = axis(z);
    const float sx = fade(ax.r0), sy = fade(ay.r0), sz = fade(az.r0);
    // Chained lookups hash a corner: x picks an entry, y is added for the next, and layer adds z
    // for the gradient's index.
    const int i = m_permutation[ax.b0], j = m_permutation[ax.b1];
    const int b00 = m_permutation[i + ay.b0], b10 = m_permutation[j + ay.b0];
    const int b01 = m_permutation[i + ay.b1], b11 = m_permutation[j + ay.b1];
    auto layer = [&](int bz, float rz) {
        const float a = lerp(sx, dot(m_gradients[m_permutation[b00 + bz]], ax.r0, ay.r0, rz),
                             dot(m_gradients[m_permutation[b10 + bz]], ax.r1, ay.r0, rz));
        const float b = lerp(sx, dot(m_gradients[m_permutation[b01 + bz]], ax.r0, ay.r1, rz),
                             dot(m_gradients[m_permutation[b11 + bz]], ax.r1, ay.r1, rz));
        return lerp(sy, a, b);
    };
    const float l0 = layer(az.b0, az.r0);
    const float l1 = layer(az.b1, az.r1);
    return lerp(sz, l0, l1);
}

float PerlinNoiseGen::FractalNoise(float x, float y, float z) const
{
    float sum = Noise(x, y, z);
    if (m_octaves >= 2) {
        float scale = m_divisor;
        // With factor and divisor 2 and three octaves: Noise(p) + Noise(2p) / 2 + Noise(4p) / 4.
        // Counts below 2 leave the first term alone.
        for (std::int32_t k = 1; k < m_octaves; ++k) {
            x *= m_factor;
            y *= m_factor;
            z *= m_factor;
            sum = sum + Noise(x, y, z) / scale;
            scale = scale * m_divisor;
        }
    }
    return sum;
}

} // namespace Zenfa::Document::Filters::nsGradientMap
