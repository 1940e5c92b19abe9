#pragma once
// One level of a pyramid shown through a window of 128 x 128-pixel textures, uploaded within a
// per-frame budget that the grid measures itself, nearest to where the view moved first; and the
// conversion of a level's pixels into texture pixels (sCacheEntry), shared by every grid that
// shows one pyramid with one channel selection. Main thread only, with the GL context current.
//
// Node flags: bit 0 the texture holds the tile's current pixels; bit 1 the node was drawn since
// its geometry or pixels last changed (set by the drawer).

#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "geometry/DAffineTransform.h"
#include "display/Texture.h"
#include "linalg/MatrixRoutines.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "pixels/DataPalette.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PlaneLevels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zenfa::DataStorage {
class DataPyramid;
class PyramidLevel;
} // namespace Zenfa::DataStorage

namespace Zenfa::GPU {

// The processor-time clock of the upload budget, 1,000,000 ticks per second: a monotonic clock
// unless a test sets its own (null restores it).
void SetGridClock(std::function<std::int64_t()> clock);
std::int64_t GridClock();

// The converter from the transform's input layout to the 8-bit screen layout (blue, green, red
// and, with one extra channel, alpha); null for a layout that has no screen class.
Zenfa::CMM::cProcessing::ptr_t makeDisplayProcessing(const Zenfa::CMM::cXForm::ptr_t& transform);

class cTextureGrid {
public:
    static constexpr int TileSize = 128;

    // How one pyramid with one channel selection becomes texture pixels.
    struct sCacheEntry : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
        using ptr_t = Zenfa::IntrusivePtr<sCacheEntry>;

        explicit sCacheEntry(DataStorage::DataPyramid* source);
        ~sCacheEntry() override;

        void Setup(int transactionIn, DataStorage::ChannelSet set,
                   const Zenfa::CMM::cProfile::ptr_t& monitor);
        // Writes the rectangle of the level into the buffer at (0, 0) in the texture layout, rows
        // pitch bytes apart; false when the layout cannot be shown.
        bool Convert(int levelIndex, const IRect& rect, void* buffer, std::uint32_t pitch);
        // Marks the converted pixels under the source's changed region for conversion again.
        void SetTransaction(int transactionIn);

        DataStorage::DataPyramid* pyramid = nullptr;
        DataStorage::ChannelSet channels = 0;
        TextureFormat textureFormat = TF_None;
        DataStorage::PixelFormat textureLayout;
        std::uint32_t inputWord = 0;
        std::uint32_t outputWord = 0;
        Zenfa::CMM::cXForm::ptr_t transform;
        Zenfa::CMM::cProcessing::ptr_t converter;
        DataStorage::PixelFormat sourceLayout;
        DataStorage::PixelFormat displayLayout;
        std::uint32_t mode = 0; // 0 direct, 1 through the converted cache, 2 through the palette
        int transaction = 0;
        DataStorage::PlaneLevels convertedCache;
        DataStorage::DataPalette paletteCopy;
        bool paletteDirty = false;
        bool zeroHidden = false;
        // Colour channels of the source that the selection hides.
        DataStorage::ChannelSet hidden = 0;
        // One source-layout pixel whose hidden channels hold what they read as in the colour
        // transform: Lab (50, 0, 0) for a Lab source, zeros otherwise.
        std::vector<std::uint8_t> hiddenFill;

    private:
        bool convertDirect(int levelIndex, const IRect& rect, std::uint8_t* buffer, std::uint32_t pitch);
        bool convertCached(int levelIndex, const IRect& rect, std::uint8_t* buffer, std::uint32_t pitch);
        bool convertPalette(int levelIndex, const IRect& rect, std::uint8_t* buffer, std::uint32_t pitch);
        void convertRect(int levelIndex, const IRect& rect);
        void walkEntries(const DataStorage::PyramidLevel& lvl, const IRect& r, std::uint8_t* origin,
                         std::uint32_t pitch);
        void rebuildCache();
        DataStorage::ChannelSet cacheGroup() const;
    };

    struct sNodeInfo {
        std::uint32_t flags = 0;
        cTexture* texture = nullptr; // owned by the grid
        float quad[4][2] = {};
        IRect bounds;
        std::uint32_t size[2] = {0, 0};
    };

    struct sQueueEntry {
        std::uint32_t distance2 = 0;
        IRect tile;
        sNodeInfo* node = nullptr;
    };

    cTextureGrid();
    ~cTextureGrid();
    cTextureGrid(const cTextureGrid&) = delete;
    cTextureGrid& operator=(const cTextureGrid&) = delete;

    bool Configure(DataStorage::DataPyramid* source, DataStorage::ChannelSet wanted,
                   const Zenfa::CMM::cProfile::ptr_t& monitor);
    bool IsConfigured() const;
    bool IsProfileIndependent() const;
    TextureFormat GetTextureFormat() const;
    // One frame: follows the view and uploads what the budget allows; the number of tiles still
    // pending.
    int Update(const IRect& window, int level, const DPoint& scale, const DAffineTransform& transform,
               std::uint32_t minMode, std::uint32_t magMode, bool uniformTest);
    void CollectDamage(RectList& damage, const IRect& clip) const;
    void SourceRecreated(int transactionIn);
    void SourceUpdated(int transactionIn);
    bool HasGPUData() const;
    void ReleaseGPUData();

    // The nodes in matrix order (columns x rows, row-major).
    Zenfa::MatrixDynamic<sNodeInfo>& Nodes() { return nodes; }
    const Zenfa::MatrixDynamic<sNodeInfo>& Nodes() const { return nodes; }
    const IRect& Window() const { return window; }
    const IRect& ImageRect() const { return imageRect; }
    int Level() const { return level; }
    int Pending() const { return pending; }
    int Budget() const { return budget; }
    void SetBudget(int b) { budget = b; }
    const std::vector<sQueueEntry>& Queue() const { return queue; }
    const sCacheEntry::ptr_t& Entry() const { return entry; }
    // The tile rectangle of the node at the column and row, in level pixels, clipped to the image.
    IRect TileRect(int column, int row) const;

    // Entries alive in the process-wide registry (for tests).
    static std::size_t RegistrySize();

private:
    void setView(const IRect& windowIn, const IRect& image, int levelIn, const DPoint& scaleIn,
                 const DAffineTransform& transform, std::uint32_t minMode, std::uint32_t magMode);
    void geometry(const DAffineTransform& transform);
    void buildQueue(int directionX, int directionY);
    void uploadTile(sNodeInfo& node, const IRect& tile, bool uniformTest);
    void releaseEntry();
    sNodeInfo& node(int column, int row) { return nodes.at(row, column); }

    DataStorage::DataPyramid* pyramid = nullptr;
    IRect imageRect;
    IRect window;
    int level = -1;
    DPoint scale{0, 0};
    std::int32_t mapped[4] = {0, 0, 0, 0};
    std::uint32_t minMode = 3;
    std::uint32_t magMode = 0;
    Zenfa::MatrixDynamic<sNodeInfo> nodes;
    int pending = 0;
    std::vector<sQueueEntry> queue;
    int budget = -1;
    std::uint8_t reconfigure = 1;
    int transaction = -1;
    sCacheEntry::ptr_t entry;
};

} // namespace Zenfa::GPU
