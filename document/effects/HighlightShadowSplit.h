#pragma once
// The last step of the emboss family: the highlight and shadow intensities of each pixel become
// the effect's alpha and colour. Where the highlight is stronger the pixel takes the highlight
// colour with alpha (h - s) x HighlightFactor, otherwise the shadow colour with (s - h) x
// ShadowFactor; the highlight channel receives the alpha and the shadow channel the side (0 for
// highlight, full scale for shadow). Uniform tiles wholly inside the rectangle are split by value.

#include "document/effects/EffectTileWalk.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
}

namespace Zenfa::Document {

template <class T> struct HighlightShadowSplit : EffectTileJob {
    DataStorage::DataChannel::TileReadWrite HighlightWriter;
    DataStorage::DataChannel::TileReadWrite ShadowWriter;
    // The target's colour channels of element type T (ids 1 to 30 but 13), ascending.
    std::vector<DataStorage::DataChannel::TileReadWrite> ColorWriters;
    DataStorage::PixelFormat Format;
    std::vector<T> HighlightValues;
    std::vector<T> ShadowValues;
    std::int32_t ColorCount = 0;
    float HighlightFactor = 1.0f;
    float ShadowFactor = 1.0f;

    // The colour values are read from the two pixels at each channel's offset in the target's
    // format.
    HighlightShadowSplit(DataStorage::DataChannel* highlight, DataStorage::DataChannel* shadow,
                         DataStorage::PixelPlane* target, const void* highlightPixel,
                         const void* shadowPixel);
    HighlightShadowSplit(const HighlightShadowSplit&) = delete;
    HighlightShadowSplit& operator=(const HighlightShadowSplit&) = delete;
    // Commits the colour writers' last tiles in reverse order, then the shadow's, then the
    // highlight's.
    ~HighlightShadowSplit();

    // The rectangle is cut to the highlight channel.
    void Run(const IRect& rect);
    void RunRegion(const RectList& region);
    // 0 when the current tile was split by value, 1 when its pixels must be walked.
    int TryUniformTile();

    // One pixel: the alpha (limited to 0..full scale for integer types, then truncated) and
    // whether the shadow side won.
    static T Alpha(T h, T s, float highlightFactor, float shadowFactor, bool& shadowSide);
};

extern template struct HighlightShadowSplit<std::uint8_t>;
extern template struct HighlightShadowSplit<std::uint16_t>;
extern template struct HighlightShadowSplit<float>;

} // namespace Zenfa::Document
