#pragma once
// The selection outline as marching ants. SelectionOutline traces a mask once into contours in
// image pixels and, for every new zoom or position, lays them out as screen-space lines in at
// most 50 tiles, which are redrawn with the outline scheme's stripe texture while the selection
// is on screen. SelectionDI is the viewport source of kind 8 that shows a mask pyramid this way.
// GUI thread only.

#include "geometry/DAffineTransform.h"
#include "display/DrawItem.h"
#include "display/DrawPrimitives.h"
#include "geometry/MapBoundingRect.h"
#include "pixels/MaskOutline.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Zenfa::DataStorage

namespace Zenfa::GPU {

class SelectionOutline {
public:
    static constexpr int MaxTiles = 50;

    struct Contour {
        std::int32_t start = 0;
        std::int32_t count = 0;
        IRect bounds; // image pixels; empty without points
    };
    struct Tile {
        std::uint32_t flags = 0; // bit 0 holds lines, bit 1 drawn at least once
        IRect bounds;            // screen pixels
        std::vector<GLPoint> segments;
        std::vector<GLPoint> strip;
    };

    // Discards the contours and the tiles; the tiles' rectangles become pending damage.
    void Reset();
    // Marks the contours for tracing again and resets.
    void Invalidate()
    {
        dirty = 1;
        Reset();
    }
    // Traces the traced channel of the plane or of the pyramid's level 0 when dirty. False when
    // the mask gave no outline.
    bool BuildFromPlane(const DataStorage::PixelPlane& plane);
    bool UpdateFromPyramid(const DataStorage::DataPyramid& pyramid);
    bool BuildFromChannel(const DataStorage::DataChannel* channel);
    // Lays the tiles out for the visible image rectangle and the image-to-screen transform.
    void Layout(const IRect& visible, const DAffineTransform& transform);
    // Hands the pending damage, clipped to the view, in; true when anything was added.
    bool TakeDamage(RectList& damage, const IRect& view);
    // TakeDamage and the bounds of every laid-out tile.
    bool AddDamage(RectList& damage, const IRect& view);
    DRect GetBounds() const;
    // Draws the tiles that meet the region with the stripe pattern, tinted white.
    void DrawTiles(GPUWidget* widget, cTexture* pattern, const RectList& region);

    bool IsDirty() const { return dirty != 0; }
    int Detail() const { return detail; }
    const std::vector<Contour>& Contours() const { return contours; }
    const std::vector<Tile>& Tiles() const { return tiles; }
    const std::vector<DataStorage::ContourPoint>& FullPoints() const { return fullPoints; }
    int Traces() const { return traces; }

private:
    void index(const std::vector<DataStorage::ContourPoint>& points, int count);
    void appendMapped(const Contour& c, const std::vector<DataStorage::ContourPoint>& points, double shift,
                      const DAffineTransform& t, Tile& tile, bool separate) const;

    std::uint8_t dirty = 1;
    IRect builtRect;
    double builtScale[2] = {-1, -1};
    std::int32_t builtOrigin[2] = {0, 0};
    std::vector<Contour> contours;
    std::vector<Tile> tiles;
    std::int32_t detail = 0;
    std::int32_t fullCount = 0;
    std::int32_t coarseCount = 0;
    std::vector<DataStorage::ContourPoint> fullPoints;
    std::vector<DataStorage::ContourPoint> coarsePoints;
    RectList damage;
    int traces = 0; // number of tracings, for tests
};

class SelectionDI : public DrawItemWO {
public:
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset);
    ~SelectionDI() override;

    bool UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& clip, bool tick,
                      int* requests) override;
    bool IntersectsRegion(const RectList& region) override;
    void Draw(FastViewport* viewport, const RectList& region) override;
    bool HasGPUData() override { return false; }
    void ReleaseGPUData() override {}
    ClipperItem* GetClipper() override { return nullptr; }

    DataStorage::DataPyramid* GetSource() override { return source; }
    DPoint GetOffset() override { return offset; }
    void SetOffset(const DPoint& o) override { offset = o; }
    int GetKind() override { return KindSelection; }
    void SetKind(int) override {}
    float GetAmount() override { return 1.0f; }
    void SetAmount(float) override {}
    bool IsVisible() override { return visible != 0; }
    void SetVisible(bool v) override { visible = v ? 1 : 0; }
    DataStorage::ChannelSet GetChannels() override { return channels; }
    void SetChannels(DataStorage::ChannelSet set) override { channels = set; }
    bool IsProfileIndependent() override { return true; }
    void SourceRecreated(int transaction) override;
    void SourceUpdated(int transaction) override;

    DRect GetBounds() const { return outline.GetBounds(); }
    bool IsBusy() const { return busy != 0; }
    SelectionOutline& Outline() { return outline; }

private:
    DataStorage::DataPyramid* source = nullptr;
    DataStorage::ChannelSet channels = 0;
    DPoint offset{0, 0};
    std::uint8_t visible = 1;
    std::uint8_t busy = 1;
    SelectionOutline outline;
};

} // namespace Zenfa::GPU
