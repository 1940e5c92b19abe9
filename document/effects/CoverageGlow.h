#pragma once
// The body the glows and the drop shadow share: the layer's coverage around a region blurred in
// the float scratch plane "tmp_pp" and reshaped by the spread or choke curve, then painted as one
// colour with that coverage as alpha.

#include "document/LayerEffect.h"
#include "frame/Rect.h"
#include "frame/RectList.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class ColorExchange;
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// Above this the blur of a render uses this size: the scratch area grows with the square of the
// size, and a stored size has no other bound at full resolution.
constexpr std::int32_t kLargestGlowBlur = 1024;

struct GlowCoverage {
    const DataStorage::DataChannel* channel = nullptr; // null after a stop
    IPoint origin;                                      // of the scratch channel, in layer coordinates
    RectList region;                                    // the region asked for, in scratch coordinates
};

// The coverage of `source` over `region` (layer coordinates) blurred with sigma size / 3, every
// element the blur reads defined (0 beyond the coverage), then stretched by the choke curve
// (inverted) or the spread curve with the factor and the threshold 0.01.
GlowCoverage blurCoverage(const DataStorage::DataChannel& source, const RectList& region, std::int32_t size,
                          float stretch, bool inverted, const RenderStopFlag* cancel,
                          DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers);

// The colour over `drawn` in the target's colour channels, then the coverage as its alpha, placed
// with the coverage's region moved by `shift` landing on `drawn`. False after a stop.
bool paintCoverage(DataStorage::PixelPlane& target, const DataStorage::ColorExchange& colour, const RectList& drawn,
                   const GlowCoverage& coverage, const IPoint& shift, const RenderStopFlag* cancel);

// Alpha 0 over the region, in the target's common element type (the alpha's own when it has none).
void clearAlpha(DataStorage::PixelPlane& target, const RectList& region);

} // namespace Zenfa::Document
