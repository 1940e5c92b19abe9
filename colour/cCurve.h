#pragma once
// Tone curves: a table of 16-bit samples over evenly spaced inputs 0..65535 that may remember
// the ICC parametric function it was sampled from.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::CMM {

struct cCurve {
    // curveChecksum() as of the last build from a parametric function; 0 for tabulated curves.
    // A parametric curve whose samples were changed no longer matches it, and is then treated
    // as tabulated.
    uint32_t Checksum = 0;
    // 0 tabulated; 1..5 the ICC parametric function type + 1; -1..-5 the inverse function.
    int32_t Type = 0;
    // g, a, b, c, d, e, f and three unused entries; entries the type does not use are 0.
    float Params[10] = {};
    std::vector<uint16_t> Samples;
    // How a curve read from a profile was stored there, so that saving writes the same element:
    // its type ('curv' or 'para'; 0 for a curve made in memory) and, for 'curv', its entry count.
    uint32_t ElementType = 0;
    uint32_t ElementEntries = 0;

    cCurve() = default;
    cCurve(const cCurve& other) = default;
    cCurve& operator=(const cCurve& other) = default;
    cCurve(cCurve&&) noexcept = default;
    cCurve& operator=(cCurve&&) noexcept = default;

    uint32_t count() const { return uint32_t(Samples.size()); }
};

// The curves of a three-channel curve set.
struct CurveTriple {
    cCurve Curves[3];

    cCurve& operator[](int i) { return Curves[i]; }
    const cCurve& operator[](int i) const { return Curves[i]; }
};

// The checksum register fed bit by bit with the polynomial 0x04C11DB7, most significant bit
// first.
uint32_t checksumBytes(uint32_t reg, const uint8_t* bytes, size_t count);
uint32_t curveChecksum(const cCurve& curve);

// Samples the function of the given type (1..5 or -1..-5) at n points (at most 65530) and
// stores the checksum. A type of 0 or beyond 5 with n > 0 is a caller error and ends the process.
cCurve& makeParametricCurve(cCurve& curve, uint32_t n, int32_t type, const float* params);
// One sample per value, the value max mapping to 65535.
cCurve makeCurveFromFloats(const std::vector<float>& values, float max);

bool isCurveNonDecreasing(const cCurve& curve);
bool isCurveFullRange(const cCurve& curve);
// Replaces the first n/50 samples by the straight line from 0 (curves of 50 samples or more).
void limitCurveStartSlope(cCurve& curve);

// The inverse curve with n samples (0: as many as the source has); an untouched parametric
// source gives the inverse function, anything else a tabulated reverse lookup.
cCurve& reverseCurve(const cCurve& source, cCurve& destination, uint32_t n = 0);
void resampleCurve(cCurve& curve, uint32_t n);
std::vector<float> sampleCurveToFloats(const cCurve& curve, uint32_t n);
// 256 samples mapping an input through the first curve and back through the second.
cCurve& joinCurves(cCurve& result, const cCurve& first, const cCurve& second);
void grayCurveToXYZCurves(const cCurve& gray, CurveTriple& triple);
void makeIdentityCurveTriple(CurveTriple& triple);

} // namespace Zenfa::CMM
