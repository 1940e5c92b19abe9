#pragma once
// Seeded three-dimensional gradient noise: a permutation table and a table of random unit
// gradients built from one seed, one octave of noise and a sum of octaves. The generator behind
// Seed and Random is the object's own (a Mersenne twister), so one seed gives the same tables on
// every platform and thread, and no other code's random numbers move.

#include <cstdint>
#include <random>

namespace Zenfa::Document::Filters::nsGradientMap {

class PerlinNoiseGen {
public:
    // InitTables(seed), then two for divisor and factor and one octave.
    explicit PerlinNoiseGen(std::int64_t seed);
    virtual ~PerlinNoiseGen();

    // Seeds the generator with the low 32 bits of the seed.
    virtual void Seed(std::int64_t seed);
    // A draw in 0..n-1 for a positive n.
    virtual std::int64_t Random(std::int64_t n);

    // Seeds, then draws 768 values for the gradients and 256 for the shuffle, in that order.
    void InitTables(std::int64_t seed);
    // Stored as given.
    void SetParams(std::int32_t octaves, float divisor, float factor);

    // One octave; 0 at every lattice point.
    float Noise(float x, float y, float z) const;
    // Octave k at the coordinates times factor^k, divided by divisor^k.
    float FractalNoise(float x, float y, float z) const;

    const float* Gradient(int i) const { return m_gradients[i & 255]; }
    std::int32_t Permutation(int i) const { return m_permutation[i & 511]; }

private:
    float m_gradients[256][3];
    std::int32_t m_permutation[512];
    float m_divisor = 2.0f;
    float m_factor = 2.0f;
    std::int32_t m_octaves = 1;
    std::mt19937 m_generator;
};

} // namespace Zenfa::Document::Filters::nsGradientMap
