#pragma once
// The scalar pieces of Keys' cubic convolution kernel (a = -0.75): the inner piece for distances
// 0 to 1, the outer one for 1 to 2. Two arithmetic orders are in use and their results differ in
// the last bits of a float, so each order is kept under its own name and every resampler keeps
// the one its outputs were made with. Each caller picks the piece for a distance and decides what
// lies beyond 2. The vector kernels repeat the order of their scalar twins.

namespace Zenfa::DataStorage {

// The kernel's weights are taken for every output pixel: always inlined, whatever the size of
// the callers.
#define VF_KEYS_INLINE __attribute__((always_inline)) inline

// The powers of d summed from the highest: 1.25 d^3 - 2.25 d^2 + 1.
VF_KEYS_INLINE float keysInnerByPowers(float d)
{
    return 1.25f * d * d * d - 2.25f * d * d + 1.0f;
}

// -0.75 d^3 + 3.75 d^2 - 6 d + 3, the powers summed from the highest.
VF_KEYS_INLINE float keysOuterByPowers(float d)
{
    return -0.75f * d * d * d + 3.75f * d * d - 6.0f * d + 3.0f;
}

// Horner's order: ((1.25 d - 2.25) d) d + 1, with -2.25 formed as 0.75 - 3.
VF_KEYS_INLINE float keysInnerHorner(float d)
{
    return ((1.25f * d + 0.75f) - 3.0f) * d * d + 1.0f;
}

// Horner's order: ((-0.75 (d - 5)) d - 6) d + 3.
VF_KEYS_INLINE float keysOuterHorner(float d)
{
    return (((d - 5.0f) * (-0.75f)) * d - 6.0f) * d + 3.0f;
}

#undef VF_KEYS_INLINE

} // namespace Zenfa::DataStorage
