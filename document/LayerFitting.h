#pragma once
// The shared geometry of fitting a layer's storage (its mask channel or its pixel plane) around
// the document rectangle and its own content, with the storage's origin on the document's
// 64-pixel tile grid, so that tile-aligned copies share whole tiles.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"

namespace Zenfa::Document {

struct StorageFit {
    ISize size;       // the storage's new size
    IPoint origin;    // its new origin in the document, aligned down to a multiple of 64
    IPoint placement; // where the content's top-left corner lands in the new storage
    IRect bounds;     // the cached content bounds afterwards (clipped to the canvas when clipping)
    bool unchanged = false; // same size, origin and placement: nothing needs copying
};

// storageSize and origin describe the storage now, content its cached bounds in storage
// coordinates, offset the move (0, 0 when only validating), canvas the document size; with clip
// the storage becomes exactly the canvas at (0, 0). When the canvas or the content is empty the
// area is the other one alone and the origin is that area's top-left, aligned down, so the
// content keeps its document position.
// Colour model of a channel set by its colour bits: 1 gray (exactly Gray), 2 RGB, 3 CMYK, 4 Lab
// (each a non-empty subset of its channels), 5 indexed (exactly Indexed), 0 none or mixed.
int layerColourModel(DataStorage::ChannelSet set);

StorageFit fitStorage(const ISize& storageSize, const IRect& content, const IPoint& origin, const IPoint& offset,
                      const ISize& canvas, bool clip);

} // namespace Zenfa::Document
