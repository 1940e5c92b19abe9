#pragma once
// The colour balance's pixel work: each of the cyan-red, magenta-green and yellow-blue axes moves
// the black point, white point and midtone bend of its channel (RGB, the complements of CMYK) or
// shifts a or b by tone-weighted bends (Lab). Pixel by pixel, except 8-bit RGB and CMYK, whose
// channels go through a 256-entry table per call made by the same arithmetic.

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

// The parameters shared by the adjustment, its panel and the presets: offsets in percent.
struct ColorBalanceParams {
    std::int32_t Shadows_Cyan_Red = 0;
    std::int32_t Shadows_Magenta_Green = 0;
    std::int32_t Shadows_Yellow_Blue = 0;
    std::int32_t Midtones_Cyan_Red = 0;
    std::int32_t Midtones_Magenta_Green = 0;
    std::int32_t Midtones_Yellow_Blue = 0;
    std::int32_t Highlights_Cyan_Red = 0;
    std::int32_t Highlights_Magenta_Green = 0;
    std::int32_t Highlights_Yellow_Blue = 0;
    bool Preserve_Luminocity = false;

    // The ten keys in the group itself; missing keys read as 0 and false.
    void Save(SettingsGroupRW& group) const;
    void Load(const SettingsGroupRO& group);
    bool operator==(const ColorBalanceParams& other) const;
};

// The tone functions.
float bendWeight(float k, float x);
float cosineBend(float k, float t);
float lowWeight(float x, float edge, float width);
float bandWeight(float x, float lo, float hi, float width);
float highWeight(float x, float edge, float width);

// Balances the rectangles of the source into the destination (they may be one plane). Channels
// 13-30 are copied over the rectangles; other colour models than RGB, CMYK and Lab are left alone.
void processColorBalance(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const RectList& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void processColorBalanceRGB(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            const RectList& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void processColorBalanceCMYK(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                             const RectList& region, DataStorage::ProgressData* progress, ColorBalanceParams params);
void processColorBalanceLab(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            const RectList& region, DataStorage::ProgressData* progress, ColorBalanceParams params);

} // namespace Zenfa::Document
