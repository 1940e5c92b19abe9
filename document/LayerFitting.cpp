/*
 * Works out how a layer's storage must be resized and placed to cover its content and the canvas,
 * and classifies channel sets by colour model. The fit is computed in document coordinates first,
 * then its origin is moved down to the 64-pixel grid and the size and placement grow by the same
 * shift. No pixels are touched.
 */
#include "document/LayerFitting.h"

#include <algorithm>

namespace Zenfa::Document {

namespace {

// Two's-complement alignment down to the tile grid: -1 becomes -64.
int alignDown64(int v)
{
    // Dividing and multiplying by 64 would round -1 up to 0 and leave the content outside the
    // storage; the mask rounds down for either sign.
    return int(unsigned(v) & ~63u);
}

} // namespace

int layerColourModel(DataStorage::ChannelSet set)
{
    // Bits outside 1 to 12 are ignored. An empty set must leave here, as it would pass as a subset
    // of the first group tested.
    const DataStorage::ChannelSet colour = set & 0x1FFEu;
    if (colour == 0)
        return 0;
    auto subsetOf = [colour](DataStorage::ChannelSet group) { return (colour & ~group) == 0; };
    if (subsetOf(0x1Cu))
        return 2;
    if (subsetOf(0xE00u))
        return 4;
    if (subsetOf(0x1E0u))
        return 3;
    if (colour == 0x2u)
        return 1;
    if (colour == 0x1000u)
        return 5;
    return 0;
}

StorageFit fitStorage(const ISize& storageSize, const IRect& content, const IPoint& origin, const IPoint& offset,
                      const ISize& canvas, bool clip)
{
    const bool hasContent = !content.isEmpty();
    const IPoint c = hasContent ? content.topLeft() : IPoint(0, 0);
    const IRect x = hasContent ? content : IRect(0, 0, storageSize.width, storageSize.height);
    // Where the content, or the whole storage if there is none, lies in the document after the
    // move.
    const IRect y = x.translated(origin + offset);
    const IRect canvasRect(0, 0, canvas.width, canvas.height);

    StorageFit fit;
    IPoint o;
    if (clip) {
        fit.size = canvas;
        o = IPoint(0, 0);
        fit.placement = y.topLeft();
    } else {
        IRect area;
        if (!y.isEmpty() && canvas.width > 0 && canvas.height > 0)
            area = canvasRect.united(y);
        else
            area = y.isEmpty() ? canvasRect : y;
        fit.size = area.size();
        o = area.topLeft();
        fit.placement = IPoint(y.left - area.left, y.top - area.top);
    }
    // Example without clipping: content (10, 10) to (50, 50), origin (0, 0), offset (-20, 0),
    // canvas 200 x 100. The area starts at (-10, 0) and is 210 x 100; the origin becomes (-64, 0),
    // grow (54, 0), the size 264 x 100 and the placement (54, 10).
    fit.origin = IPoint(alignDown64(o.x), alignDown64(o.y));
    const IPoint grow(o.x - fit.origin.x, o.y - fit.origin.y);
    fit.size = ISize(fit.size.width + grow.x, fit.size.height + grow.y);
    fit.placement = fit.placement + grow;

    fit.unchanged = fit.size == storageSize && fit.origin == origin && fit.placement == c;
    if (hasContent) {
        fit.bounds = IRect(fit.placement, content.size());
        if (clip) {
            fit.bounds = IRect(std::max(fit.bounds.left, 0), std::max(fit.bounds.top, 0),
                               std::min(fit.bounds.right, canvas.width), std::min(fit.bounds.bottom, canvas.height));
        }
    }
    return fit;
}

} // namespace Zenfa::Document
