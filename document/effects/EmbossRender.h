#pragma once
// The rendering of the emboss family: a class map of the coverage at the Border threshold, a
// local signed distance map to the sub-pixel edge within the band, its smoothed gradient, Lambert
// shading in the band that Position selects, a blur of the highlight and shadow amounts and their
// split into the target's colour and alpha. The first stages run in chunks of at most 1024 x 1024
// pixels; the target is changed only after all of them.

#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/EffectStop.h"
#include "frame/Rect.h"
#include "frame/RectList.h"

#include <algorithm>
#include <cstdint>

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// The derived values of one render.
struct EmbossSetup {
    std::int32_t cs = 2;     // Smooth limited to 2..15
    std::int32_t margin = 0; // the reach, saturated
    float r = 0.0f;          // band width (half of Size + 1 across the edge)
    std::int32_t rI = 0;     // r rounded, at least 0
    float thr = 0.0f;        // the inside threshold in element units
    float lx = 0.0f, ly = 0.0f, lz = 0.0f;
    float kd = 0.0f;

    static EmbossSetup of(const BaseEmboss::sParams& p, float full);
    // The lit amounts of one pixel of gradient (gx, gy) already divided by cs, with weight w:
    // highlight and shadow in unit values (0..1, 0 for a shade that is not a number).
    void shade(float gx, float gy, float w, float& highlight, float& shadow) const;
};

// Draws the relief of p into target; rect (the request) grows by the reach and is cut to the
// coverage. A stop during the chunks or the blur leaves the target untouched; scratch memory that
// cannot be had draws nothing.
template <class T>
void renderEmboss(const RectList& dirty, IRect& rect, const DataStorage::DataChannel& source,
                  DataStorage::PixelPlane& target, const BaseEmboss::sParams& p, const RenderStopFlag* cancel,
                  DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers);

// The chunk size of each axis for a length: ceil(length / ceil(length / 1024)).
int embossChunkLength(int length);

// Visits box in chunks of embossChunkLength on each axis, row by row, testing the stop flag before
// each. False once a test stops or visit(chunk) answers false; true when every chunk was visited.
template <class Visit> bool forEachEmbossChunk(const IRect& box, const RenderStopFlag* cancel, Visit&& visit)
{
    const int cw = embossChunkLength(box.width()), ch = embossChunkLength(box.height());
    for (std::int64_t y = box.top; cw > 0 && ch > 0 && y < box.bottom; y += ch)
        for (std::int64_t x = box.left; x < box.right; x += cw) {
            if (effectStopped(cancel))
                return false;
            const IRect chunk(int(x), int(y), int(std::min<std::int64_t>(x + cw, box.right)),
                              int(std::min<std::int64_t>(y + ch, box.bottom)));
            if (!visit(chunk))
                return false;
        }
    return true;
}

} // namespace Zenfa::Document
