#pragma once
// What every render node shares: the layer state its caches reflect, its rendered output per
// level with the out-of-date regions of each level, the layer's mask and own pixels placed in
// document coordinates per level, its effect caches, and the protocol that turns changes of the
// layer into regions. The node kinds build on it; the render graph holds them by handle.
//
// Everything here runs on the main thread except ExpandPriorityRect, RenderEffects and the kinds'
// Render, which run on the render graph's work thread while no structural call runs.

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerEffect.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "pixels/ChannelRegions.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PlaneLevels.h"
#include "pixels/PlanePyramid.h"

#include <QPointer>

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {
class DocumentData;
} // namespace Zenfa::Document

namespace Zenfa::Document::Detail {

using DataStorage::ChannelRegions;
using DataStorage::ChannelSet;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::PlaneLevels;
using DataStorage::PlanePyramid;
using DataStorage::PlaneUpdate;
using ScratchPlanes = DataStorage::tBufferMgr<DataStorage::PixelPlane>;
using ProfilePtr = PixelPlane::ProfilePtr;

// The channel classes of the renderer.
inline constexpr ChannelSet kColourChannels = 0x1FFE;
inline constexpr ChannelSet kRenderChannels = 0x1FFFE;
// Levels end at the first level whose larger side is at most this.
inline constexpr int kCoarsestSide = 512;

// The cache of one layer effect: its own drawing per level.
class cEffectNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<cEffectNodeSG>;

    cEffectNodeSG() = default;
    ~cEffectNodeSG() override;

    std::uint32_t EffectId = 0;
    PlaneLevels Levels;
    std::uint8_t Disabled = 0;
    // The effect is a stroke on the layer: it draws through channel 16 of the layer node.
    std::uint8_t UsesExtraChannel = 0;
    // Empty while Disabled.
    LayerEffectHandle Effect;
    LayerCombinerHandle Combiner;

    // Exchanges everything but the identity (EffectId and the count).
    void SwapState(cEffectNodeSG& other);
};

using EffectNodes = std::vector<cEffectNodeSG::ptr_t>;

class cBaseNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<cBaseNodeSG>;

    enum Kinds : std::uint32_t {
        KindGroup = 0,
        KindAdjustment = 1,
        KindRaster = 2,
        KindText = 3,
        KindShapes = 4,
        KindTextOnPath = 5,
        KindClippingMask = 6,
        KindAnchorBackground = 7,
    };
    // Change kinds of MarkChanged.
    enum ChangeKinds : int { ChangeWhole = -1, ChangeBlend = -2, ChangeContent = -3, ChangePassThrough = -4 };

    cBaseNodeSG(std::uint32_t kind, std::uint32_t parentId, Layer* layer);
    // A node whose id is not the layer's own (clipping masks, anchors without a layer).
    cBaseNodeSG(std::uint32_t kind, std::uint32_t parentId, std::uint32_t layerId, Layer* layer);
    ~cBaseNodeSG() override;

    // This node when it renders the layer of that id and the layer is alive.
    virtual cBaseNodeSG* FindNode(std::uint32_t layerId);
    // Add to the pending changes; true when something changed.
    virtual bool InvalidateRect(ChannelSet set, const IRect& rect);
    virtual bool InvalidateRegion(ChannelSet set, const RectList& region);
    // Records channels changed by a change kind (ChangeKinds).
    virtual void MarkChanged(ChannelSet set, int kind);
    // The caches now reflect the current layer.
    virtual void CommitLayer();
    // The current layer becomes the document's layer of this id.
    virtual void RebindLayer(const DocumentData& document);
    // Prepares the levels, taking over previous's caches when given; shift is the node's index in
    // its list minus previous's index in the previous list (0 without previous).
    virtual bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
                       int shift = 0) = 0;
    virtual int CollectChanges(ChannelRegions& out, bool visible, bool first, bool& restartHere) = 0;
    // Grows priority by the margin that the node's effects need to draw visible at the level.
    virtual void ExpandPriorityRect(int level, const IRect& visible, IRect& priority);
    virtual void SwapState(cBaseNodeSG& other);
    // Turns a pending mask change into the mask cache and alpha changes.
    virtual void UpdateMask(ChannelRegions& changes);
    // Turns pending pixel changes into the content cache and changes.
    virtual void UpdateContent(const PixelPlane& layerPixels, ChannelRegions& changes);
    virtual void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                        const RenderStopFlag& stop, ScratchPlanes& buffers) = 0;

    // Rebuilds Levels and marks the whole node dirty.
    bool SetupLevels(const PixelFormat& format, ISize size, const ProfilePtr& profile);
    // Channels 1 to 15 of the level-0 plane; 0 without levels.
    ChannelSet LevelChannels() const;
    // -1 nothing to do, 1 a region was marked, 0 compared to the end.
    int CompareLayers(const cBaseNodeSG& other, bool maskOnly);
    void InvalidateAll();
    void SyncEffectNodes(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous);
    static void MakeEffectNodes(const Layer* layer, int placement, EffectNodes& out);
    // The common tail of CollectChanges; the number of shown effect nodes.
    int CollectChangesCommon(ChannelRegions& out, ChannelRegions& local, bool visible);
    void RenderEffects(int firstPlacement, int lastPlacement, PlaneUpdate& target, const ChannelRegions& region,
                       IRect& covered, const RenderStopFlag& stop, ScratchPlanes& buffers);
    // 1 rebuilt, -1 profile replaced, 0 unchanged.
    static int EnsureCacheLevels(PlanePyramid& levels, const PixelFormat& format, ISize size, const ProfilePtr& profile);
    // 1 size or format differ, -1 only the profile differs, 0 the same.
    static int LevelsMatch(const PlaneLevels& levels, const PixelFormat& format, ISize size, const ProfilePtr& profile);
    static ProfilePtr LevelProfile(const PlaneLevels& levels);

    // The level-0 rectangle of Levels; empty without levels.
    IRect Level0Rect() const;

    const std::uint32_t Kind;
    std::uint32_t ParentId;
    const std::uint32_t LayerId;
    QPointer<Layer> CachedLayer;
    QPointer<Layer> CurrentLayer;
    PlaneLevels Levels;
    EffectNodes Effects[3];
    RectList EffectArea;
    ChannelRegions Dirty;
    ChannelSet PendingChanges[3] = {0, 0, 0};
    std::uint8_t Visible = 1;
    std::uint8_t EffectsHidden = 0;
    PlanePyramid MaskLevels;
    IRect MaskBounds;
    PlanePyramid ContentLevels;
    IRect ContentBounds;
    ChannelSet ChannelMask = 0;
    std::uint32_t MaskEnabled = 0;
    LayerCombinerHandle Combiner;
    LayerCombinerFilterHandle CombinerFilter;

private:
    ProfilePtr m_levelProfile;
};

} // namespace Zenfa::Document::Detail
