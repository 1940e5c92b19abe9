#pragma once
// The noise gradient map's pixel work: a 1024-entry colour gradient (and, on request, an alpha
// curve) built from seeded Perlin noise, converted once into the plane's colour model, then every
// pixel's luminance, optionally dithered, picks its entry. The same parameters and input always
// give the same pixels, on any thread.

#include "frame/RectList.h"

#include <cstdint>

namespace Zenfa {
class SettingsGroupRW;
class SettingsGroupRO;
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage
} // namespace Zenfa

namespace Zenfa::Document {

// The parameters shared by the adjustment, its panel and the presets.
struct GradientMapNoiseParams {
    // 0 RGB, 1 HSB, 2 Lab.
    std::uint32_t ColorModelType = 0;
    std::int32_t Seed = 0;
    float Channel1Min = 0.0f;
    float Channel1Max = 1.0f;
    float Channel2Min = 0.0f;
    float Channel2Max = 1.0f;
    float Channel3Min = 0.0f;
    float Channel3Max = 1.0f;
    // Percent; limited to 0..100 when the gradient is built, stored as given.
    float Roughness = 50.0f;
    bool UseTransparency = false;
    bool Dithering = false;

    // The eleven keys in the group itself; missing keys give the defaults.
    void Save(SettingsGroupRW& group) const;
    void Load(const SettingsGroupRO& group);
    // Exact, floats included.
    bool operator==(const GradientMapNoiseParams& other) const;
};

namespace Filters::nsGradientMap {

class PerlinNoiseGen;

// Fills colour[N x n] and alpha[N] from the generator, freshly built from the seed; its sequence
// then continues for the dithering.
void BuildNoiseGradient(PerlinNoiseGen& generator, float roughness, std::int32_t N, const float* lower,
                        const float* upper, std::int32_t n, bool useTransparency, float* colour, float* alpha);
// Hue in degrees, saturation and brightness in percent, to 0..255.
void HSBtoRGB(float h, float s, float v, std::int32_t& r, std::int32_t& g, std::int32_t& b);
// scale x k / amplitude with k drawn from -amplitude..amplitude.
float DitherNoise(PerlinNoiseGen& generator, std::int32_t amplitude, float scale);

// Maps the bounding rectangle of the region and writes back the region's rectangles (colour and
// alpha; a plane without alpha keeps having none). A cancel writes nothing; indexed planes and
// colour sets without a layout are left unchanged.
void ApplyNoise(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const RectList& region,
                DataStorage::ProgressData* progress, GradientMapNoiseParams params);

} // namespace Filters::nsGradientMap

} // namespace Zenfa::Document
