#pragma once
// A clip area that limits where draw items paint: inclusive clippers let items paint only inside
// the mapped area, exclusive ones only outside it. The viewport lays the area into the depth
// buffer through the clip elements and draws the items under the clipper with an equal depth test.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"
#include "geometry/MapBoundingRect.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace OGL {
class Context;
}

namespace Zenfa::GPU {

// One shape of a clip area.
class ClipElement {
public:
    virtual ~ClipElement() = default;
    // Brings the shape up to date with its clipper's area and transform.
    virtual void Refresh() = 0;
    // Lays the shape into the mask with the fill primitives.
    virtual void Draw(OGL::Context* context) = 0;
};

class ClipperItem : public QObject {
    Q_OBJECT

public:
    enum : std::uint32_t {
        Inclusive = 0x01,       // items paint only inside the area; clear: only outside it
        MappedAreaStale = 0x04, // mappedArea must be recomputed
        ElementsStale = 0x08,   // the elements need a refresh
    };

    explicit ClipperItem(QObject* parent = nullptr);
    ~ClipperItem() override;

    // The area mapped by the transform, recomputed when stale; empty for an empty area.
    DRect GetMappedRect();
    // Adds what the clipper lets an item's change reach to damage: the mapped area on the 8-pixel
    // damage grid for an inclusive clipper, itemRect for an exclusive one. Nothing for an empty
    // area.
    virtual void ExtendDamage(IRect& damage, const IRect& itemRect);
    // Draws every element in order into the mask.
    virtual void DrawMask(OGL::Context* context);

    std::uint32_t flags = MappedAreaStale | ElementsStale;
    DRect area;       // in the clipper's own coordinates
    DRect mappedArea; // a cache of the area mapped by the transform
    DAffineTransform transform;
    std::vector<std::unique_ptr<ClipElement>> elements;

signals:
    void Invalidate();
};

// The 8-pixel damage grid around a mapped rectangle: left and top one pixel out and down to a
// multiple of 8, right and bottom up to the next multiple of 8 past the covered pixels.
IRect DamageGridRect(const DRect& rect);

} // namespace Zenfa::GPU
