#pragma once
// HSL to RGB of the hexagonal model, in single precision. The loupe's lightness ring and the
// colour panels' grid share this one conversion; the panels round its components to bytes.

#include <algorithm>

namespace Zenfa {

struct RgbF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// h, s and l in 0..1 (a negative hue wraps once); every component of the answer is in 0..1.
inline RgbF hslToRgb(float h, float s, float l)
{
    auto clamp01 = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    if (!(s > 0.0f)) {
        const float v = clamp01(l);
        return {v, v, v};
    }
    const float c = (l <= 0.5f ? l : 1.0f - l) * s;
    const float hi = l + c;
    const float lo = l - c;
    float sextant = 6.0f * h;
    if (sextant < 0.0f)
        sextant += 6.0f;
    // The component between the largest and the smallest rises in the even sextants and falls
    // in the odd ones.
    const int k = std::min(5, std::max(0, static_cast<int>(sextant)));
    const float f = sextant - static_cast<float>(k);
    const float up = lo + (hi - lo) * f;
    const float down = hi - (hi - lo) * f;
    RgbF out;
    switch (k) {
    case 0:
        out = {hi, up, lo};
        break;
    case 1:
        out = {down, hi, lo};
        break;
    case 2:
        out = {lo, hi, up};
        break;
    case 3:
        out = {lo, down, hi};
        break;
    case 4:
        out = {up, lo, hi};
        break;
    default:
        out = {hi, lo, down};
        break;
    }
    return {clamp01(out.r), clamp01(out.g), clamp01(out.b)};
}

} // namespace Zenfa
