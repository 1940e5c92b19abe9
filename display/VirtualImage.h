#pragma once
// A viewport source that shows a pyramid: each frame it picks the level that suits the zoom,
// lets its texture grid upload the visible tiles of that level, and draws them in the draw mode
// of its kind. The base image (kind 0) never has an offset. GUI thread only, with the viewport's
// context current.

#include "display/DrawItem.h"
#include "display/TextureGrid.h"

namespace Zenfa::GPU {

class VirtualImage : public DrawItemWO {
public:
    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                 float amount);
    ~VirtualImage() override;

    bool UpdateDamage(FastViewport* viewport, RectList& damage, const IRect& clip, bool tick,
                      int* requests) override;
    bool IntersectsRegion(const RectList& region) override;
    void Draw(FastViewport* viewport, const RectList& region) override;
    bool HasGPUData() override;
    void ReleaseGPUData() override;
    ClipperItem* GetClipper() override { return nullptr; }

    DataStorage::DataPyramid* GetSource() override { return source; }
    DPoint GetOffset() override { return offset; }
    void SetOffset(const DPoint& offset) override;
    int GetKind() override { return kind; }
    void SetKind(int kind) override;
    float GetAmount() override { return amount; }
    void SetAmount(float a) override { amount = a; }
    bool IsVisible() override { return visible != 0; }
    void SetVisible(bool v) override { visible = v ? 1 : 0; }
    DataStorage::ChannelSet GetChannels() override { return channels; }
    void SetChannels(DataStorage::ChannelSet set) override { channels = set; }
    bool IsProfileIndependent() override;
    void SourceRecreated(int transaction) override;
    void SourceUpdated(int transaction) override;

    // The state of the last UpdateDamage, for tests and the frame loop.
    const IRect& DrawnBounds() const { return drawnBounds; }
    int Level() const { return shownLevel; }
    double ResidualZoom() const { return residualZoom; }
    std::uint32_t MinificationMode() const { return minMode; }
    std::uint32_t MagnificationMode() const { return magMode; }
    const IRect& TileWindow() const { return tileWindow; }
    cTextureGrid& Grid() { return grid; }

private:
    void refuseBaseOffset();

    DataStorage::DataPyramid* source = nullptr;
    DataStorage::ChannelSet channels = 0;
    DPoint offset{0, 0};
    std::int32_t kind = 0;
    float amount = 1.0f;
    cTextureGrid grid;
    std::uint8_t visible = 1;
    IRect drawnBounds;
    int shownLevel = -1;
    double residualZoom = 0;
    std::uint32_t minMode = 0;
    std::uint32_t magMode = 0;
    IRect tileWindow;
};

// Draws the uploaded tiles of the grid that meet the region with the textured effect of a source
// kind (0 to 7 and 9; 8 draws as 6) and the amount; nothing when the effect refuses.
void DrawTextureGrid(FastViewport* viewport, cTextureGrid& grid, int kind, float amount,
                     const RectList& region);

} // namespace Zenfa::GPU
