#pragma once
// The two interfaces a fast viewport talks to. DrawItemGPU is the frame protocol of everything a
// viewport draws (update, hit test against the damaged region, draw, GPU resources, clipper);
// DrawItemWO is a DrawItemGPU that shows a pyramid as a viewport source. The viewport owns the
// frame loop: every frame it calls UpdateDamage on each item in draw order, then Draw on those
// whose IntersectsRegion holds for the frame's damage. All calls run on the GUI thread with the
// item's context current.

#include "frame/NotCopyable.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataTypes.h"

namespace Zenfa::DataStorage {
class DataPyramid;
}

namespace Zenfa::GPU {

class ClipperItem;
class FastViewport;

// The source kinds; each chooses a draw mode.
enum DrawKind : int {
    KindBaseImage = 0,    // the base image over the viewport's checkerboard; no offset
    KindPatternAlpha = 1, // tiles with the amount over the second checkerboard
    KindFaded = 2,        // tiles with the amount and the source's texture format
    KindAlphaGrey = 3,
    KindMaskTones = 4,
    KindOverlay = 5,         // tinted with the viewport's overlay colour
    KindOverlayInverted = 6, // the same, inverted
    KindFadedFormat = 7,     // drawn as kind 2
    KindSelection = 8,       // the selection outline (an image source of kind 8 draws as kind 6)
    KindInvertMask = 9,
};

class DrawItemGPU : public NotCopyable {
public:
    virtual ~DrawItemGPU() = default;

    // Prepares the item for the coming frame: brings its GPU data up to date, adds every viewport
    // rectangle it changed since it was last drawn (clipped to clip) to damage and returns whether
    // it has anything to show. tick: a 32 ms animation period elapsed; an item that wants another
    // frame soon adds 1 to *requests.
    virtual bool UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& clip, bool tick,
                              int* requests) = 0;
    // Whether the item must be drawn for the frame's damaged region.
    virtual bool IntersectsRegion(const RectList& region) = 0;
    // Draws the item's parts that overlap the region.
    virtual void Draw(FastViewport* viewport, const RectList& region) = 0;
    // Whether the item holds any OpenGL object.
    virtual bool HasGPUData() = 0;
    // Frees the item's OpenGL objects and marks everything for re-upload.
    virtual void ReleaseGPUData() = 0;
    // The clip item that limits this item, or null.
    virtual ClipperItem* GetClipper() = 0;
};

class DrawItemWO : public DrawItemGPU {
public:
    virtual DataStorage::DataPyramid* GetSource() = 0;
    // In image pixels.
    virtual DPoint GetOffset() = 0;
    virtual void SetOffset(const DPoint& offset) = 0;
    virtual int GetKind() = 0;
    virtual void SetKind(int kind) = 0;
    virtual float GetAmount() = 0;
    virtual void SetAmount(float amount) = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual DataStorage::ChannelSet GetChannels() = 0;
    virtual void SetChannels(DataStorage::ChannelSet channels) = 0;
    // Whether the pixels reach the screen without a colour transform.
    virtual bool IsProfileIndependent() = 0;
    // The source was rebuilt (transaction of its Recreated signal, 0 for a new monitor profile).
    virtual void SourceRecreated(int transaction) = 0;
    // Pixels of the source changed (transaction of its Updated signal).
    virtual void SourceUpdated(int transaction) = 0;
};

} // namespace Zenfa::GPU
