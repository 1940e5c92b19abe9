#pragma once
// The solid gradient map's pixel work: each pixel's luminance picks a place on a curve of colour
// stops (and, on request, of opacity stops that scale its alpha), evaluated per pixel without a
// table. Gray, RGB, CMYK and Lab planes of 8-bit, 16-bit and float elements; indexed planes and
// other colour sets are left unchanged. Also the pieces both gradient maps share.

#include "document/adjustments/TableRows.h"
#include "document/adjustments/TileWalk.h"
#include "frame/RectList.h"
#include "gradient/GradientData.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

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
struct GradientMapSolidParams {
    // The blend between stops mixes linear and smoothed transitions by Smoothness / 200.
    float Smoothness = 100.0f;
    bool UseAlpha = false;
    // Its Smooth is stored as "GradientSmooth" and plays no part in the pixels.
    GradientData gradient;

    // UseAlpha, Smoothness and GradientSmooth in the child group "GradientMapSolid" of group, the
    // array "gradientsPoints" in group itself.
    void Save(SettingsGroupRW& group) const;
    // The point list is refilled from the array; missing keys give black at 0, opacity 0, both
    // flags off.
    void Load(const SettingsGroupRO& group);
    // Positions within 1e-6, everything else exactly.
    bool operator==(const GradientMapSolidParams& other) const;
};

namespace Filters::nsGradientMap {

// Test-only switch: while set, the solid map's 8-bit RGB roads look colours up by luminance in a
// table built for the call on planes of any size, not only on large ones, so that small planes
// compare the table with the other roads. Never set by the product.
inline std::atomic<bool> placeTableForced{false};

// (0.299 r + 0.587 g) + 0.114 b.
float Luminance(float r, float g, float b);
// One stop's n components of the curve at t with the smoothing factor s; count at least 1.
void EvaluateStops(const float* positions, const float* values, const float* midpoints, int n, int count,
                   float* out, float t, float s);
// Copies the curve, a run of stops each within 0.001 of the one before keeping only its last.
void MergeStops(int n, const float* values, const float* positions, const float* midpoints, int count,
                float* outValues, float* outPositions, float* outMidpoints, int* outCount);

// Maps the bounding rectangle of the region and writes back the region's rectangles (colour and
// alpha; a plane without alpha keeps having none). A cancel writes nothing.
void ApplySolid(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const RectList& region,
                const GradientMapSolidParams& params, DataStorage::ProgressData* progress);

// The layouts the maps serve: the model code of the colour set (1 gray, 2 RGB, 3 CMYK, 4 Lab,
// 5 indexed), 0 for any other set.
int gradientMapKind(DataStorage::ChannelSet colours);

// The interleaved pixels of a bounding rectangle: the colour channels of the kind and alpha, in id
// order, of the plane's element type. A plane without alpha reads it as opaque.
struct GradientMapPixels {
    DataStorage::ChannelSet set = 0;
    int type = 0;
    IRect rect;
    std::vector<unsigned char> bytes;
    std::uint32_t pixelSize = 0;

    // False when the rectangle is empty or its buffer would pass the 32-bit element range.
    bool read(const DataStorage::PixelPlane& plane, DataStorage::ChannelSet colours, const IRect& r);
    // read's layout and answer without the buffer or its pixels.
    bool frame(const DataStorage::PixelPlane& plane, DataStorage::ChannelSet colours, const IRect& r);
    // The rectangles of the region inside the read rectangle, from the buffer.
    void writeRects(DataStorage::PixelPlane& plane, const RectList& region) const;
};

// True when both planes hold red, green and blue of 8-bit elements and one size, and alpha (8-bit,
// that size) in both or in neither: the maps may then work pixel by pixel in the planes' own tiles
// instead of through an interleaved copy. withAlpha tells which.
bool rgb8TilesFit(const DataStorage::PixelPlane& source, const DataStorage::PixelPlane& destination,
                  bool& withAlpha);

// For the planes rgb8TilesFit accepts: f(o, s, first, count) over runs of the tiles of each of
// the region's rectangles inside bounds, o and s the written and read tiles of red, green, blue
// and alpha (null without alpha). No progress and no cancel: the callers step before.
template <class F>
void walkRgb8Tiles(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                   const RectList& region, const IRect& bounds, bool withAlpha, F&& f)
{
    const bool inPlace = &source == &destination;
    for (const IRect& r : region) {
        const IRect part = r.intersected(bounds);
        if (part.isEmpty())
            continue;
        if (withAlpha) {
            const std::array<DataStorage::DataChannel*, 4> out{
                destination.channelForWrite(2), destination.channelForWrite(3),
                destination.channelForWrite(4), destination.channelForWrite(13)};
            const std::array<const DataStorage::DataChannel*, 4> in{source.channel(2), source.channel(3),
                                                                    source.channel(4), source.channel(13)};
            walkTileRunsOf<std::uint8_t>(out, in, inPlace, part, nullptr,
                                         [&f](auto& o, auto& s, std::size_t first, std::size_t count) {
                                             f(o.data(), s.data(), first, count);
                                         });
        } else {
            const std::array<DataStorage::DataChannel*, 3> out{destination.channelForWrite(2),
                                                               destination.channelForWrite(3),
                                                               destination.channelForWrite(4)};
            const std::array<const DataStorage::DataChannel*, 3> in{source.channel(2), source.channel(3),
                                                                    source.channel(4)};
            walkTileRunsOf<std::uint8_t>(out, in, inPlace, part, nullptr,
                                         [&f](auto& o, auto& s, std::size_t first, std::size_t count) {
                                             std::uint8_t* const ow[4] = {o[0], o[1], o[2], nullptr};
                                             const std::uint8_t* const sw[4] = {s[0], s[1], s[2], nullptr};
                                             f(ow, sw, first, count);
                                         });
        }
    }
}

} // namespace Filters::nsGradientMap

} // namespace Zenfa::Document
