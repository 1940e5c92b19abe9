/*
 * Tests the change tracking that render nodes have in common: what becomes dirty at setup, how an
 * edited layer is compared with the one last collected, and which areas are then reported to the
 * caller. A small layer, effect and node class stand in for the real ones, and Fixture brings a
 * node to a settled state. The usual path is edit, then CompareLayers to mark Dirty and
 * PendingChanges, then UpdateMask, UpdateContent or a collect to consume those marks. The last
 * tests cover effect nodes: how they widen the priority area, when they draw, and how they pass
 * from one node to its successor.
 */
#include "document/RenderNodeBase.h"

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "pixels/tBufferMgr.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Detail;
using DataStorage::channelBit;
using DataStorage::DataChannel;

namespace {

constexpr ChannelSet kRgba = DataStorage::RgbAlphaSet;
// The mask has channel 14 to itself, next to alpha in 13, so its dirty area can be told from that
// of the pixels.
constexpr ChannelSet kMask = channelBit(14);
constexpr ChannelSet kAlpha = channelBit(13);
// Both sides are multiples of 64, the tile step that many expected rectangles below are rounded
// to, so the document edge cuts no tile.
const ISize kDoc(256, 192);
const IRect kWhole(0, 0, 256, 192);

// A pixel layer whose bounds are those of its alpha.
class PlaneLayer : public Layer {
public:
    PlaneLayer* Clone() const override { return new PlaneLayer(*this); }
    int Kind() const override { return 2; }
    std::uint32_t Capabilities() const override { return 0; }
    void UpdateBounds(const IRect* changed) override { UpdateBoundsFrom(plane.channel(13), changed); }
    const DataStorage::PixelPlane& PixelPlane() const override { return plane; }
    DataStorage::PixelPlane plane;
};

// An effect that reaches a fixed margin around what it draws and counts its drawing calls.
class MarginEffect : public LayerEffect {
public:
    MarginEffect(int placement, int type, int margin) : m_placement(placement), m_type(type), m_margin(margin) {}
    MarginEffect* Clone() const override { return new MarginEffect(*this); }
    int Placement() const override { return m_placement; }
    int EffectType() const override { return m_type; }
    bool IsEqual(const LayerEffect& other) const override
    {
        const auto* o = dynamic_cast<const MarginEffect*>(&other);
        // Placement and the render counter are left out, so a clone equals its source even after
        // drawing. A different effect class gives a null cast and therefore false.
        return o && o->m_type == m_type && o->m_margin == m_margin;
    }
    IRect EffectBounds(const IRect& rect, float scale) const override
    {
        // The scaled margin is cut to a whole number: a margin of 5 at scale 0.5 grows each side
        // by 2.
        const int m = int(float(m_margin) * scale);
        return {rect.left - m, rect.top - m, rect.right + m, rect.bottom + m};
    }
    void Render(const ChannelRegions&, const DataChannel&, DataStorage::PixelPlane&, IRect&,
                const RenderStopFlag*, float, ScratchPlanes&) const override
    {
        // Counts the call and leaves the target and the covered area untouched.
        ++renders;
    }
    void Scale(float) override {}
    LayerCombinerHandle Combiner() const override { return m_combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_combiner; }
    int m_placement, m_type, m_margin;
    LayerCombinerHandle m_combiner;
    // Mutable because Render is const. A clone starts with the count of its source.
    mutable int renders = 0;
};

// The smallest concrete node: it adds no drawing and forwards to the base class helpers under
// test. Setup ignores the predecessor, so effect nodes appear when a test calls SyncEffectNodes
// itself.
class TestNode : public cBaseNodeSG {
public:
    explicit TestNode(Layer* layer) : cBaseNodeSG(KindRaster, 0, layer) {}
    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG*, int = 0) override
    {
        return SetupLevels(format, size, profile);
    }
    int CollectChanges(ChannelRegions& out, bool visible, bool, bool&) override
    {
        // Mask and content changes are gathered apart from out and handed to CollectChangesCommon
        // together. A node without a layer still has its mask brought up to date but skips the
        // content.
        ChannelRegions local;
        UpdateMask(local);
        if (CurrentLayer)
            UpdateContent(CurrentLayer->PixelPlane(), local);
        return CollectChangesCommon(out, local, visible);
    }
    void Render(PlaneUpdate&, const ChannelRegions&, bool, IRect&, const RenderStopFlag&, ScratchPlanes&) override {}
};

Layer::ptr_t makeLayer(IRect alphaRect, IPoint position = IPoint())
{
    auto* layer = new PlaneLayer;
    layer->SetId(7);
    // The plane is smaller than the document, and its alpha is filled in alphaRect alone, so the
    // layer's bounds come from that rectangle and not from the plane size.
    layer->plane = DataStorage::PixelPlane(kRgba, -1, ISize(200, 150), ProfilePtr());
    const std::uint8_t full = 255;
    layer->plane.channelForWrite(13)->fillRect(alphaRect, &full);
    layer->SetPosition(position);
    // The fill went straight into the plane, so the layer has to be told that its pixels changed.
    layer->MarkContentChanged();
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    return Layer::ptr_t(layer);
}

DataChannel::shared_ptr_t makeMask(ISize size, IRect content)
{
    DataChannel::shared_ptr_t mask(new DataChannel(size, -1));
    const std::uint8_t v = 200;
    // An empty content rectangle leaves the channel unfilled, which is how the emptied-mask test
    // makes a mask that hides everything.
    mask->fillRect(content, &v);
    return mask;
}

// A node set up on a layer, with the setup's changes collected.
struct Fixture {
    explicit Fixture(const Layer::ptr_t& l) : layer(l), node(new TestNode(l.get()))
    {
        // Setup marks everything dirty, and the collect right after it uses those marks up. What a
        // test sees later therefore comes from its own edit.
        node->Setup(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr);
        collect();
    }
    ChannelRegions collect()
    {
        ChannelRegions out;
        bool restart = false;
        node->CollectChanges(out, true, false, restart);
        // The commit ends the round, so that the next edit is compared with the layer just
        // collected.
        node->CommitLayer();
        return out;
    }
    // The node's layer becomes a changed copy, as the document hands it after an edit.
    Layer& edit()
    {
        Layer::ptr_t copy(static_cast<Layer*>(layer->Clone()));
        // Holds on to the layer from before this edit while the node moves on to the copy.
        previous = layer;
        layer = copy;
        // The node is pointed at the copy without a new setup, so CompareLayers has a difference
        // to find.
        node->CurrentLayer = layer.get();
        return *layer;
    }
    Layer::ptr_t layer, previous;
    cBaseNodeSG::ptr_t node;
};

TEST(RenderNodeBase, SetupLevelsMarksTheWholeLevelZeroDirty)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 10, 10));
    layer->SetMask(makeMask(ISize(50, 50), IRect(0, 0, 5, 5)));
    TestNode node(layer.get());
    // Leaves a mark in PendingChanges beforehand, to show that Setup resets it.
    node.MarkChanged(kRgba, -1);
    EXPECT_TRUE(node.Setup(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr));
    // The mask bit is dirty because the layer has a mask, yet LevelChannels below stays without
    // it.
    EXPECT_EQ(node.Dirty.set(), kRgba | kMask);
    EXPECT_EQ(node.Dirty.colour().rects(), std::vector<IRect>{kWhole});
    EXPECT_EQ(node.Dirty.region(14).rects(), std::vector<IRect>{kWhole});
    EXPECT_EQ(node.PendingChanges[0], 0u);
    EXPECT_EQ(node.LevelChannels(), kRgba);
    EXPECT_FALSE(node.SetupLevels(PixelFormat(kRgba, -1), kDoc, ProfilePtr())) << "already all dirty";
}

TEST(RenderNodeBase, OpacityChangeReachesOnlyTheCallerAndKeepsTheLevelsClean)
{
    Fixture f(makeLayer(IRect(10, 10, 60, 40)));
    // Empties the node's own levels, so that the final check can show the opacity change never
    // reached them.
    f.node->Levels.clearPending();
    LayerCombinerHandle c(new LayerCombiner);
    c->SetOpacityCoeff(0.5f);
    f.edit().SetCombiner(c);
    EXPECT_EQ(f.node->CompareLayers(*f.node, false), 0);
    // Slot 1 takes changes of blending that leave the node's own pixels valid. The caller still
    // hears of them, over the content bounds 10,10 to 60,40.
    EXPECT_EQ(f.node->PendingChanges[1], kRgba);
    EXPECT_EQ(f.node->PendingChanges[0] | f.node->PendingChanges[2], 0u);
    const ChannelRegions out = f.collect();
    EXPECT_EQ(out.colour().boundingRect(), IRect(10, 10, 60, 40));
    EXPECT_EQ(f.node->Levels[0].pending.set(), 0u);
}

struct ModeCase {
    // The kind is -4 when pass-through is on either side, even against dissolve. Otherwise it is
    // -3 when dissolve is involved, and -2 for the remaining pair.
    int from, to, kind;
};

TEST(RenderNodeBase, ModeChangesChooseTheirKind)
{
    for (const ModeCase& m : {ModeCase{BlendNormal, BlendPassThrough, -4}, ModeCase{BlendNormal, BlendDissolve, -3},
                              ModeCase{BlendDissolve, BlendNormal, -3}, ModeCase{BlendNormal, BlendMultiply, -2},
                              ModeCase{BlendPassThrough, BlendDissolve, -4}}) {
        SCOPED_TRACE(testing::Message() << m.from << " -> " << m.to);
        Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
        LayerCombinerHandle a(new LayerCombiner);
        a->SetMode(m.from);
        layer->SetCombiner(a);
        Fixture f(layer);
        f.node->Levels.clearPending();
        LayerCombinerHandle b(new LayerCombiner);
        b->SetMode(m.to);
        f.edit().SetCombiner(b);
        f.node->CompareLayers(*f.node, false);
        // Maps the kind to its slot in PendingChanges: -2 to 1, -3 to 2 and -4 to 0. The loop also
        // checks that the other two slots stay empty.
        const int slot = m.kind == -2 ? 1 : m.kind == -3 ? 2 : 0;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f.node->PendingChanges[k], k == slot ? kRgba : 0u) << "slot " << k;
        f.collect();
        // Kind -4 marks the whole node, kind -3 the content bounds, in the node's own levels.
        EXPECT_EQ(f.node->Levels[0].pending.colour().boundingRect(),
                  m.kind == -4 ? kWhole : m.kind == -3 ? IRect(0, 0, 64, 64) : IRect());
    }
}

TEST(RenderNodeBase, MovedLayerMarksTheWholeNodeKeepingAPendingMaskArea)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    layer->SetMask(makeMask(ISize(256, 192), IRect(0, 0, 30, 30)));
    Fixture f(layer);
    // A small mask area is pending before the move. The move then marks the colours and alpha
    // everywhere, but must neither lose nor widen this area.
    f.node->InvalidateRect(kMask, IRect(5, 5, 9, 9));
    f.edit().SetPosition(IPoint(3, 4));
    EXPECT_EQ(f.node->CompareLayers(*f.node, false), 0);
    EXPECT_EQ(f.node->Dirty.set(), kRgba | kMask);
    EXPECT_EQ(f.node->Dirty.colour().rects(), std::vector<IRect>{kWhole});
    EXPECT_EQ(f.node->Dirty.region(14).rects(), std::vector<IRect>{IRect(5, 5, 9, 9)});
}

TEST(RenderNodeBase, AnEqualMaskMarksOnlyTheTilesThatDiffer)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    layer->SetMask(makeMask(ISize(256, 192), IRect(0, 0, 100, 100)));
    layer->SetMaskOffset(IPoint(0, 0));
    Fixture f(layer);
    DataChannel::shared_ptr_t copy(new DataChannel(*f.layer->Mask()));
    const std::uint8_t v = 9;
    // One changed pixel at 70,130 lies in the tile from 64,128 to 128,192, and that whole tile
    // becomes dirty.
    copy->fillRect(IRect(70, 130, 71, 131), &v);
    f.edit().SetMask(copy);
    EXPECT_EQ(f.node->CompareLayers(*f.node, true), 1);
    EXPECT_EQ(f.node->Dirty.set(), kMask);
    EXPECT_EQ(f.node->Dirty.region(14).rects(), std::vector<IRect>{IRect(64, 128, 128, 192)});

    // f edited a clone, so layer still has the first mask and can serve two more nodes. An equal
    // mask in a new object counts as no change and gives -1, so contents decide and not the
    // pointer.
    Fixture g(layer);
    g.edit().SetMask(DataChannel::shared_ptr_t(new DataChannel(*layer->Mask())));
    EXPECT_EQ(g.node->CompareLayers(*g.node, true), -1) << "an identical copy";
    Fixture h(layer);
    // A shift by a single pixel dirties the mask over the whole document, although its contents
    // are the same.
    h.edit().SetMaskOffset(IPoint(1, 0));
    EXPECT_EQ(h.node->CompareLayers(*h.node, true), 1);
    EXPECT_EQ(h.node->Dirty.region(14).rects(), std::vector<IRect>{kWhole});
}

TEST(RenderNodeBase, AMaskOutsideTheDocumentGetsOnePixelBounds)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    layer->SetMask(makeMask(ISize(50, 50), IRect(0, 0, 50, 50)));
    // The 50 by 50 mask now starts at 1000,1000, beyond the 256 by 192 document. Its bounds become
    // a single pixel and not an empty rectangle.
    layer->SetMaskOffset(IPoint(1000, 1000));
    Fixture f(layer);
    EXPECT_EQ(f.node->MaskBounds, IRect(0, 0, 1, 1));
}

TEST(RenderNodeBase, AnEmptiedMaskClearsTheCacheAndReportsTheVacatedArea)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 100, 100));
    layer->SetMask(makeMask(ISize(256, 192), IRect(10, 10, 90, 90)));
    Fixture f(layer);
    ASSERT_EQ(f.node->MaskBounds, IRect(10, 10, 90, 90));
    f.edit().SetMask(makeMask(ISize(256, 192), IRect()));
    // The comparison has to come first: it marks the differing mask tiles that UpdateMask then
    // works through.
    f.node->CompareLayers(*f.node, true);
    ChannelRegions changes;
    f.node->UpdateMask(changes);
    EXPECT_EQ(f.node->MaskBounds, IRect(0, 0, 1, 1));
    // A mask change is reported on alpha. The old bounds 10 to 90 touch two tiles each way, hence
    // 0 to 128 below.
    EXPECT_TRUE(changes.set() & kAlpha);
    // The differing tiles and the area the old bounds vacated.
    EXPECT_EQ(changes.region(13).boundingRect(), IRect(0, 0, 128, 128));
    // Preset to 1, so the 0 expected below has to come from the call.
    std::uint8_t v = 1;
    EXPECT_TRUE(f.node->MaskLevels[0].plane.channel(14)->isRectUniform(IRect(0, 0, 256, 192), &v));
    EXPECT_EQ(v, 0) << "the emptied mask hides the layer";
    EXPECT_EQ(f.node->Dirty.set() & kMask, 0u);
}

TEST(RenderNodeBase, EmptyLayerPixelsReportTheOldContentBounds)
{
    Fixture f(makeLayer(IRect(0, 0, 40, 30), IPoint(5, 6)));
    // The alpha rectangle 0,0 to 40,30 moved by the layer position 5,6.
    ASSERT_EQ(f.node->ContentBounds, IRect(5, 6, 45, 36));
    // Deliberately smaller than the content: the report below must cover the old bounds, not this
    // dirty area. The update also drops the content levels and uses up the dirty marks.
    f.node->InvalidateRect(kRgba, IRect(0, 0, 10, 10));
    ChannelRegions changes;
    f.node->UpdateContent(PixelPlane(), changes);
    EXPECT_EQ(changes.colour().rects(), std::vector<IRect>{IRect(5, 6, 45, 36)});
    EXPECT_EQ(changes.set(), kRgba);
    EXPECT_EQ(f.node->ContentLevels.levelCount(), 0);
    EXPECT_TRUE(f.node->ContentBounds.isEmpty());
    EXPECT_EQ(f.node->Dirty.set(), 0u);
}

TEST(RenderNodeBase, ShrinkingBoundsClearsTheVacatedAlphaAndMarksTheColours)
{
    Fixture f(makeLayer(IRect(0, 0, 100, 100)));
    std::uint8_t a = 0;
    // Establishes that the corner is opaque before the shrink, so that the later zero proves it
    // was cleared.
    f.node->ContentLevels[0].plane.channel(13)->isRectUniform(IRect(50, 50, 100, 100), &a);
    ASSERT_EQ(a, 255);
    auto& layer = static_cast<PlaneLayer&>(f.edit());
    DataStorage::PixelPlane smaller(kRgba, -1, ISize(200, 150), ProfilePtr());
    const std::uint8_t full = 255;
    smaller.channelForWrite(13)->fillRect(IRect(0, 0, 50, 50), &full);
    layer.plane = smaller;
    layer.MarkContentChanged();
    // Just the new content is marked dirty. Clearing the strip from 50 to 100 must therefore
    // follow from the shrunken bounds.
    f.node->InvalidateRect(kRgba, IRect(0, 0, 50, 50));
    ChannelRegions changes;
    f.node->UpdateContent(layer.plane, changes);
    EXPECT_EQ(f.node->ContentBounds, IRect(0, 0, 50, 50));
    a = 1;
    EXPECT_TRUE(f.node->ContentLevels[0].plane.channel(13)->isRectUniform(IRect(50, 0, 100, 100), &a));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(changes.region(13).boundingRect(), IRect(0, 0, 100, 100));
    EXPECT_EQ(changes.colour().boundingRect(), IRect(0, 0, 100, 100)) << "alpha change shows in colour";
    EXPECT_EQ(changes.set(), kRgba);
}

TEST(RenderNodeBase, ExpandPriorityRectGrowsOnlyWithShownEffectsAndSomethingDirty)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    layer->InsertEffect(Scriptable::ptr_t(new MarginEffect(0, 5, 10)), -1);
    Fixture f(layer);
    // Fixture's setup made no effect nodes, so they are created here. The second collect uses up
    // the changes that new effect nodes mark.
    f.node->SyncEffectNodes(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr);
    f.collect();
    ASSERT_EQ(f.node->Effects[0].size(), 1u);
    ASSERT_TRUE(f.node->Effects[0][0]->Effect);

    IRect priority(50, 50, 60, 60);
    f.node->Levels.clearPending();
    f.node->ExpandPriorityRect(0, IRect(50, 50, 60, 60), priority);
    EXPECT_EQ(priority, IRect(50, 50, 60, 60)) << "nothing dirty";

    // With something pending, the 10 pixel margin applies on each side: 50 to 60 becomes 40 to 70,
    // and EffectArea records the same rectangle.
    f.node->Levels.invalidateRect(IRect(0, 0, 64, 64), kRgba);
    f.node->ExpandPriorityRect(0, IRect(50, 50, 60, 60), priority);
    EXPECT_EQ(priority, IRect(40, 40, 70, 70));
    EXPECT_EQ(f.node->EffectArea.boundingRect(), IRect(40, 40, 70, 70));

    f.node->EffectsHidden = 1;
    // Reset because the call before widened it in place.
    priority = IRect(50, 50, 60, 60);
    f.node->ExpandPriorityRect(0, IRect(50, 50, 60, 60), priority);
    EXPECT_EQ(priority, IRect(50, 50, 60, 60)) << "hidden effects";
}

TEST(RenderNodeBase, RenderEffectsDrawsNothingForAnEmptyPlacementRange)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    // The plain pointer is kept to read the counter later, while the layer's handle owns the
    // effect.
    auto* effect = new MarginEffect(0, 5, 10);
    layer->InsertEffect(Scriptable::ptr_t(effect), -1);
    Fixture f(layer);
    f.node->SyncEffectNodes(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr);
    f.collect();
    PlaneUpdate& target = f.node->Levels[0];
    // Covers the whole document in all four channels, so an effect that draws nothing was not held
    // back by the region.
    ChannelRegions region(kRgba, [] {
        RectList l;
        l.unite(kWhole);
        return l;
    }());
    IRect covered;
    const RenderStopFlag stop{0};
    ScratchPlanes buffers;
    // Placements 1 to 0 form an empty range, so nothing draws. The range 0 to 0 holds the one
    // effect and raises the count to 1.
    f.node->RenderEffects(1, 0, target, region, covered, stop, buffers);
    EXPECT_EQ(effect->renders, 0);
    f.node->RenderEffects(0, 0, target, region, covered, stop, buffers);
    EXPECT_EQ(effect->renders, 1);
}

TEST(RenderNodeBase, SyncEffectNodesKeepsEqualEffectsAndCarriesStateOver)
{
    Layer::ptr_t layer = makeLayer(IRect(0, 0, 20, 20));
    layer->InsertEffect(Scriptable::ptr_t(new MarginEffect(0, 5, 10)), -1);
    // The first constructor argument is the placement, which picks the list: one effect each in
    // Effects[0] and Effects[1]. The second becomes the EffectId.
    layer->InsertEffect(Scriptable::ptr_t(new MarginEffect(1, 6, 2)), -1);
    Fixture f(layer);
    f.node->SyncEffectNodes(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr);
    EXPECT_EQ(f.node->PendingChanges[0], kRgba) << "new effect nodes";
    ASSERT_EQ(f.node->Effects[0].size(), 1u);
    ASSERT_EQ(f.node->Effects[1].size(), 1u);
    EXPECT_EQ(f.node->Effects[0][0]->EffectId, 5u);
    EXPECT_EQ(f.node->Effects[0][0]->Levels.levelCount(), 1);
    f.collect();
    // Remembers the node's address, to tell later whether it was handed over or built anew.
    const cEffectNodeSG* kept = f.node->Effects[0][0].get();

    // A new node for an edited copy of the layer whose effects are equal copies.
    Layer& edited = f.edit();
    TestNode next(&edited);
    next.Setup(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), nullptr);
    // The old node is passed as predecessor. Since the effects are equal, the effect node itself
    // changes owner and nothing is marked for drawing.
    next.SyncEffectNodes(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), f.node.get());
    ASSERT_EQ(next.Effects[0].size(), 1u);
    EXPECT_EQ(next.Effects[0][0].get(), kept) << "kept by exchange";
    EXPECT_EQ(next.PendingChanges[0], 0u);

    // A changed margin rebuilds the placement; the new effect node takes the old one's levels.
    TestNode third(&edited);
    Layer::ptr_t changed = makeLayer(IRect(0, 0, 20, 20));
    changed->InsertEffect(Scriptable::ptr_t(new MarginEffect(0, 5, 30)), -1);
    // Reuses the second effect unchanged, so placement 0 differs, with margin 30 against 10, while
    // placement 1 stays equal.
    changed->InsertEffect(edited.Effects()[1], -1);
    third.CurrentLayer = changed.get();
    const PlaneLevels* levelsBefore = &next.Effects[0][0]->Levels;
    // The effect node is to be replaced but its pixels kept, so the channel pointer must be the
    // same after the sync while the address of the levels differs.
    const DataChannel* red = next.Effects[0][0]->Levels[0].plane.channel(2);
    third.SyncEffectNodes(PixelFormat(kRgba, -1), kDoc, ProfilePtr(), &next);
    ASSERT_EQ(third.Effects[0].size(), 1u);
    EXPECT_NE(&third.Effects[0][0]->Levels, levelsBefore);
    EXPECT_EQ(third.Effects[0][0]->Levels[0].plane.channel(2), red) << "levels carried over";
    EXPECT_EQ(third.PendingChanges[0], 0u) << "same position, a predecessor";
    EXPECT_EQ(third.Effects[1].size(), 1u);
}

} // namespace
