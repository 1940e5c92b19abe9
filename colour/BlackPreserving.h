#pragma once
// The black-preserving CMYK-to-CMYK link: a precalculated grid that keeps pure black input in
// the black channel, its value taken from a K-to-K tone curve.

#include "colour/cCurve.h"

#include <cstdint>

namespace Zenfa::CMM {

class cLUT;
class cProfile;
class cXForm;

// 0 pure black (in use), anything else black plane.
int32_t blackPreservationStrategy();

// A usable 4-input, 4-output grid, or the table left empty.
void BuildBlackPreservingLink(const cXForm& transform, cLUT& table, const cProfile& input,
                              const cProfile& output, const cProfile& lab, uint32_t flags);
// Input black to output black; empty when either side is not CMYK or the join is not monotonic.
cCurve& KToKCurve(const cXForm& transform, cCurve& curve, const cProfile& input, const cProfile& output,
                  const cProfile& lab, uint32_t samples);
// Sample i = 65535 - L* word of (0, 0, 0, K_i) through the profile.
cCurve& KToneCurve(cCurve& curve, const cProfile& profile, uint32_t samples, int32_t intent, uint32_t flags,
                   const cProfile& lab);

int SampleInkLimit(const uint16_t* in, uint16_t* out, void* cargo);
int SamplePureBlack(const uint16_t* in, uint16_t* out, void* cargo);
int SampleBlackPlane(const uint16_t* in, uint16_t* out, void* cargo);

} // namespace Zenfa::CMM
