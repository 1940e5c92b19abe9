#pragma once
// The separable blend modes in double precision: each mode's blend value B(Cb, Cs) and the
// compositing rule around it, on fractions of full scale. The oracle of the combine functions and
// of the blend families' tests; each family sets its B here.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vftest {

using ReferenceBlend = double (*)(double cb, double cs);

namespace ReferenceDetail {

inline double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}
inline double burn(double cb, double cs)
{
    return cb >= 1 ? 1.0 : cs <= 0 ? 0.0 : 1 - std::min(1.0, (1 - cb) / cs);
}
inline double dodge(double cb, double cs)
{
    return cb <= 0 ? 0.0 : cs >= 1 ? 1.0 : std::min(1.0, cb / (1 - cs));
}

struct Entry {
    const char* name;
    ReferenceBlend blend;
};

// clang-format off
inline const Entry kEntries[] = {
    {"Normal", [](double, double cs) { return cs; }},
    {"Darken", [](double cb, double cs) { return std::min(cb, cs); }},
    {"Multiply", [](double cb, double cs) { return cb * cs; }},
    {"ColorBurn", burn},
    {"LinearBurn", [](double cb, double cs) { return std::max(cb + cs - 1, 0.0); }},
    {"Lighten", [](double cb, double cs) { return std::max(cb, cs); }},
    {"Screen", [](double cb, double cs) { return cb + cs - cb * cs; }},
    {"ColorDodge", dodge},
    {"LinearDodge", [](double cb, double cs) { return std::min(cb + cs, 1.0); }},
    {"Overlay", [](double cb, double cs) { return 2 * cb <= 1 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs); }},
    {"SoftLight", [](double cb, double cs) {
         if (cs <= 0.5)
             return cb - (1 - 2 * cs) * cb * (1 - cb);
         const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
         return cb + (2 * cs - 1) * (d - cb);
     }},
    {"HardLight", [](double cb, double cs) { return 2 * cs <= 1 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs); }},
    {"LinearLight", [](double cb, double cs) { return clamp01(cb + 2 * cs - 1); }},
    // The ends of the layer colour first, whatever the backdrop: a layer colour of 1 gives 1 over
    // black, one of 0 gives 0 over white.
    {"VividLight", [](double cb, double cs) {
         if (cs >= 1)
             return 1.0;
         if (cs <= 0)
             return 0.0;
         return clamp01(cs > 0.5 ? std::min(1.0, cb / (2 * (1 - cs))) : 1 - std::min(1.0, (1 - cb) / (2 * cs)));
     }},
    {"PinLight", [](double cb, double cs) { return cs <= 0.5 ? std::min(cb, 2 * cs) : std::max(cb, 2 * cs - 1); }},
    {"HardMix", [](double cb, double cs) { return 1 - cb <= cs && cs != 0 ? 1.0 : 0.0; }},
    {"Difference", [](double cb, double cs) { return std::abs(cb - cs); }},
    {"Exclusion", [](double cb, double cs) { return cb + cs - 2 * cb * cs; }},
    {"Subtract", [](double cb, double cs) { return std::max(cb - cs, 0.0); }},
    {"Divide", [](double cb, double cs) { return cb >= cs ? 1.0 : cb / cs; }},
    // The Lab a and b channels of several modes: neutral at one half.
    {"PlusAb", [](double cb, double cs) { return clamp01(cb + cs - 0.5); }},
};
// clang-format on

} // namespace ReferenceDetail

// B of the mode of that name (the names of the blend mode list, "Normal" included, and "PlusAb");
// null for any other name.
inline ReferenceBlend referenceBlend(const std::string& mode)
{
    for (const ReferenceDetail::Entry& e : ReferenceDetail::kEntries)
        if (mode == e.name)
            return e.blend;
    return nullptr;
}

// The compositing rule: the straight result colour of a layer (cs, as) at an opacity over a
// backdrop (cb, ab); the backdrop colour where the result alpha is 0, full scale where co reaches it.
inline double compositeReference(ReferenceBlend blend, double cb, double ab, double cs, double as,
                                 double opacity)
{
    const double sa = as * opacity;
    const double ao = ab + sa - ab * sa;
    if (ao == 0)
        return cb;
    const double co = cb * ab * (1 - sa) + cs * sa * (1 - ab) + ab * sa * blend(cb, cs);
    return co >= ao ? 1.0 : co / ao;
}

} // namespace vftest
