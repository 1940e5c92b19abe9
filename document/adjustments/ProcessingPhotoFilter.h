#pragma once
// The photo filter's pixel work: every pixel goes to CIE XYZ, each of X, Y and Z is weighed by a
// filter colour and a density, and the pixel comes back; on request it keeps its BT.601 luma and
// takes only the filtered chroma. RGB, CMYK and Lab planes of 8-bit, 16-bit and float elements;
// anything else is left unchanged. Single precision throughout, pixel by pixel; 8-bit RGB without
// preserve takes its powers from tables that give the same bytes.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <QColor>

#include <cstdint>

class QString;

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
struct PhotoFilterParams {
    // Density in percent.
    std::int32_t coef_lightness = 50;
    QColor color1 = QColor(128, 128, 128);
    // True: the table row filterColor (when it lies in 0..19); false: color1. Stored as "_IsFilter"
    // (a leading underscore before a capital is reserved in C++ names).
    bool IsFilter = true;
    std::int32_t filterColor = 0;
    bool preserve_luminosity = false;

    // The five keys in the group itself; color1 as colour text without alpha.
    void Save(SettingsGroupRW& group) const;
    // Every key read, a missing one giving its default.
    void Load(const SettingsGroupRO& group);
    bool operator==(const PhotoFilterParams& other) const;
};

struct PhotoFilterTableRow {
    const char* name; // translated in the context "PhotoFilter"
    bool lab;         // true: L, a, b; false: 8-bit red, green, blue
    float c[3];
};
constexpr int kPhotoFilterCount = 20;
extern const PhotoFilterTableRow PhotoFilterTable[kPhotoFilterCount];

// The filter colour as XYZ over the D65 white, each clamped to 0..1. customRGB is 0..255.
void filterColorToXYZ(float f[3], const float customRGB[3], bool useFilter, std::int32_t index);

void rgbToXYZ(float r, float g, float b, float scale, float& X, float& Y, float& Z);
void xyzToRGB(float X, float Y, float Z, float scale, float& R, float& G, float& B);
void rgbToYCbCr(float R, float G, float B, float& Y, float& Cb, float& Cr);
void yCbCrToRGB(float Y, float Cb, float Cr, float& R, float& G, float& B);
// Scales the chroma down so that the colour of luma Y stays within 0..max.
void clampChroma(float& Cb, float& Cr, float Y, float max);
void labToXYZ(float L, float a, float b, float& X, float& Y, float& Z);
void xyzToLab(float X, float Y, float Z, float& L, float& a, float& b);

// Filters the rectangles of the source into the destination (they may be one plane). Channels
// 13-30 are copied over the rectangles; a cancel stops after the current tile, and what was done
// is still written back.
void processPhotoFilter(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                        PhotoFilterParams params, const RectList& rects, DataStorage::ProgressData* progress);
void processPhotoFilterRGB(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                           PhotoFilterParams params, const RectList& rects, DataStorage::ProgressData* progress);
void processPhotoFilterCMYK(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                            PhotoFilterParams params, const RectList& rects, DataStorage::ProgressData* progress);
void processPhotoFilterLab(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                           PhotoFilterParams params, const RectList& rects, DataStorage::ProgressData* progress);

} // namespace Zenfa::Document
