#pragma once
// The colour arithmetic of the non-separable blend modes (Darker Color, Lighter Color, Hue,
// Saturation, Color, Luminosity), exposed for tests, fuzzing and benchmarks. Every expression is
// evaluated in single precision in the order written, with no fused operations (the source file
// builds without floating-point contraction).

#include <cstdint>

namespace Zenfa::Document::NonSeparable {

struct Pair {
    float x; // Cb, or a* in Lab
    float y; // Cr, or b* in Lab
};

struct Rgb {
    float r, g, b;
};

// The luma (0.299 R + 0.587 G) + 0.114 B.
float Lum(float r, float g, float b);
// The signed chroma pair (Cb, Cr) of the full-range YCbCr transform.
Pair Chroma(float r, float g, float b);
// The colour of luma y and chroma (cb, cr), its chroma scaled towards the grey of the luma until
// it lies in the unit cube, then clamped (a NaN passes the clamp).
Rgb ClipColor(float y, float cb, float cr);
// ClipColor of four pixels at a time (y, cb, cr and the results four each): the same operations
// in the same order, so each pixel gets the bits ClipColor gives it.
void ClipColor4(const float* y, const float* cb, const float* cr, float* r, float* g, float* b);
// ClipColor(y, Chroma(colour)).
Rgb SetLum(float r, float g, float b, float y);
// The length of a chroma pair.
float Sat(Pair p);
// The pair with the direction of p and the length s when p passes the achromatic test (Sat(p) >
// threshold, or >= threshold when inclusive), otherwise p itself.
Pair SetSat(Pair p, float s, float threshold, bool inclusive);

// The per-pixel step of Darker Color (lighter false) and Lighter Color over one run of count
// pixels: set is the backdrop's colour channel set (RgbSet, CmykSet or LabSet), type its element
// type (-1, -2, -3); b and s point to the backdrop's and the layer's channel runs in channel order,
// out to the float scratch runs. vector chooses the four-pixels-at-a-time form; both give
// identical results.
void CompareColorsRun(uint32_t set, int type, bool lighter, const void* const* b, const void* const* s,
                      float* const* out, int count, bool vector);

} // namespace Zenfa::Document::NonSeparable
