/*
 * Checks the scene graph nodes that composite layers, comparing their 8-bit output with a
 * double-precision source-over reference or with the same tree rendered from scratch. Scene drives
 * the nodes in a fixed order: Setup, then CollectChanges with CommitLayer, then Render, each from
 * the bottom node up, sharing one target, scratch planes and a stop flag. Images travel from
 * generated Img values into layers, through the nodes' cached levels, and back out of the graph
 * plane. Rebuild tests set up a second tree against the first, and the caches move across, leaving
 * the predecessor without levels.
 */
#include "document/RenderNodes.h"

#include "document/AdjustLayer.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/SceneGraphLevels.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "pixels/tBufferMgr.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Detail;
using DataStorage::channelBit;
using DataStorage::DataChannel;

namespace {

// Bits 2, 3, 4 and 13 of the channel set: 0x1C is 4 + 8 + 16 and 0x2000 is bit 13. The colour set
// below differs from it by the alpha bit alone.
constexpr ChannelSet kRgba = 0x201C;
constexpr ChannelSet kRgb = 0x1C;
constexpr ChannelSet kAlphaBit = channelBit(13);
// Maps an Img index to a channel id: 0 to 2 are the colour ids 2 to 4, and 3 is alpha, id 13.
// Reading and writing must share this order.
constexpr std::uint32_t kIds[4] = {2, 3, 4, 13};
// Two 64-pixel tiles on a side, so tests can tell one dirty tile from the whole document.
const ISize kDoc(128, 128);
const IRect kWhole(0, 0, 128, 128);
// Type -1 means 8-bit elements, which is why the helpers move pixels through std::uint8_t; -2 is
// the 16-bit type that InvertIn16Bits asks for.
const PixelFormat kFormat(kRgba, -1);

// An 8-bit RGBA image held as four element vectors, for the reference compositor.
struct Img {
    ISize size;
    std::vector<std::uint8_t> ch[4];

    // Starts as transparent black, so an untouched Img stands for an empty document.
    explicit Img(ISize s = kDoc) : size(s)
    {
        for (auto& c : ch)
            c.assign(std::size_t(s.width) * std::size_t(s.height), 0);
    }
    // Rows have no padding, so the element is y * width + x: (3, 2) in a 128-wide image is element
    // 259. Coordinates are not checked; callers must stay inside the size.
    std::uint8_t& at(int c, int x, int y)
    {
        return ch[c][std::size_t(y) * std::size_t(size.width) + std::size_t(x)];
    }
    std::uint8_t at(int c, int x, int y) const
    {
        return ch[c][std::size_t(y) * std::size_t(size.width) + std::size_t(x)];
    }
};

// The plane must hold ids 2, 3, 4 and 13. The last argument of getData is the row stride in bytes,
// equal to the width for 8-bit elements; InvertColour passes twice the width for 16-bit ones.
Img readPlane(const PixelPlane& plane)
{
    Img img(plane.size());
    for (int c = 0; c < 4; ++c)
        DataStorage::getData(*plane.channel(kIds[c]), IRect(IPoint(), plane.size()), img.ch[c].data(),
                             unsigned(plane.width()));
    return img;
}

// The rectangle comes from the image, not from the plane, so the plane must be at least that
// large.
void writePlane(PixelPlane& plane, const Img& img)
{
    for (int c = 0; c < 4; ++c)
        DataStorage::setData(*plane.channelForWrite(kIds[c]), IRect(IPoint(), img.size), img.ch[c].data(),
                             unsigned(img.size.width));
}

// Varied colours with an alpha that runs through every value.
Img pattern(ISize size, int seed, std::function<int(int, int)> alpha = {})
{
    Img img(size);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // The sums wrap modulo 256 in the cast, and the seed shifts each channel by a
            // different amount, so layers with different seeds can be told apart: seed 1 starts at
            // (41, 13, 0) and seed 2 at (82, 26, 1).
            img.at(0, x, y) = std::uint8_t(x * 7 + y * 3 + seed * 41);
            img.at(1, x, y) = std::uint8_t(x * 2 + y * 9 + seed * 13);
            img.at(2, x, y) = std::uint8_t(255 - x - y + seed);
            // A caller's alpha is cast the same way: x * 2 reaches 254 at column 127 and would
            // wrap beyond it. An empty function selects the default sweep.
            img.at(3, x, y) = std::uint8_t(alpha ? alpha(x, y) : (x * 5 + y * 11 + seed * 29) % 256);
        }
    return img;
}

Img solid(ISize size, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    Img img(size);
    std::fill(img.ch[0].begin(), img.ch[0].end(), r);
    std::fill(img.ch[1].begin(), img.ch[1].end(), g);
    std::fill(img.ch[2].begin(), img.ch[2].end(), b);
    std::fill(img.ch[3].begin(), img.ch[3].end(), a);
    return img;
}

// Source-over in double precision: As = layer alpha x opacity, Ao = Ab + As - Ab As, colour
// (Cb Ab (1 - As) + Cs As) / Ao; the backdrop where Ao is 0.
void refNormal(Img& dst, const Img& layer, IPoint pos, double opacity)
{
    for (int y = 0; y < dst.size.height; ++y)
        for (int x = 0; x < dst.size.width; ++x) {
            // Subtracting the position turns document coordinates into layer coordinates; outside
            // the layer the backdrop is kept. With a layer at (10, 20), document pixel (12, 25)
            // reads layer pixel (2, 5).
            const int lx = x - pos.x, ly = y - pos.y;
            if (lx < 0 || ly < 0 || lx >= layer.size.width || ly >= layer.size.height)
                continue;
            const double as = layer.at(3, lx, ly) / 255.0 * opacity;
            const double ab = dst.at(3, x, y) / 255.0;
            // Alphas are on a 0 to 1 scale. A layer alpha of 0.5 over an opaque backdrop gives 1 +
            // 0.5 - 0.5 = 1, and over a backdrop of 0.5 it gives 0.75.
            const double ao = ab + as - ab * as;
            if (ao <= 0)
                continue;
            // The backdrop alpha was read beforehand and the new alpha is stored last, so dst can
            // be updated in place. Each call rounds to 8 bits, so stacked layers accumulate
            // rounding as they do in an 8-bit plane.
            for (int c = 0; c < 3; ++c) {
                const double cb = dst.at(c, x, y) / 255.0, cs = layer.at(c, lx, ly) / 255.0;
                dst.at(c, x, y) = std::uint8_t(std::lround((cb * ab * (1 - as) + cs * as) / ao * 255.0));
            }
            dst.at(3, x, y) = std::uint8_t(std::lround(ao * 255.0));
        }
}

// The largest element difference; colours count only where both alphas are not 0.
int maxDiff(const Img& a, const Img& b)
{
    // Both images must have the same size, since the size of a drives the loops that index b.
    int worst = 0;
    for (int y = 0; y < a.size.height; ++y)
        for (int x = 0; x < a.size.width; ++x) {
            worst = std::max(worst, std::abs(a.at(3, x, y) - b.at(3, x, y)));
            // Colours are skipped when both alphas are 0, where they cannot be seen. If just one
            // is 0 they are still compared, besides the alpha difference already counted.
            if (a.at(3, x, y) == 0 && b.at(3, x, y) == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a.at(c, x, y) - b.at(c, x, y)));
        }
    return worst;
}

// Stricter than maxDiff: colours under transparent pixels must match too.
bool sameImage(const Img& a, const Img& b)
{
    for (int c = 0; c < 4; ++c)
        if (a.ch[c] != b.ch[c])
            return false;
    return true;
}

LayerCombinerHandle combiner(int mode, float opacity)
{
    LayerCombinerHandle c(new LayerCombiner);
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

// The plane is filled before the layer receives it. The channel mask names the four pixel
// channels; a test that wants a layer mask adds its channel itself, as maskedPassThrough does with
// id 14.
RasterLayer::ptr_t rasterLayer(std::uint32_t id, const Img& img, IPoint pos = IPoint(),
                               int mode = BlendNormal, float opacity = 1.0f)
{
    RasterLayer::ptr_t layer(new RasterLayer);
    layer->SetId(id);
    RasterLayer::PlaneHandle plane(new PixelPlane(kRgba, -1, img.size, ProfilePtr()));
    writePlane(*plane, img);
    layer->SetPixelPlane(plane);
    layer->SetPosition(pos);
    layer->SetChannelMask(kRgba);
    layer->SetCombiner(combiner(mode, opacity));
    return layer;
}

LayerGroup::ptr_t groupLayer(std::uint32_t id, int mode, float opacity)
{
    LayerGroup::ptr_t group(new LayerGroup);
    group->SetId(id);
    group->SetChannelMask(kRgba);
    group->SetCombiner(combiner(mode, opacity));
    return group;
}

// One value over the whole document: 255 lets a group through fully, 0 leaves the target as it
// was.
DataChannel::shared_ptr_t maskOf(std::uint8_t value)
{
    DataChannel::shared_ptr_t mask(new DataChannel(kDoc, -1));
    mask->fillRect(kWhole, &value);
    return mask;
}

// A child that counts its renders, records first, checks that its target is clear where it
// draws, and draws an opaque colour over the whole request.
class ProbeNode : public cBaseNodeSG {
public:
    ProbeNode() : cBaseNodeSG(KindRaster, 0, 99, nullptr) {}
    // With a predecessor it reports success without taking over any levels; without one it
    // allocates its own.
    bool Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile, cBaseNodeSG* previous,
               int = 0) override
    {
        return previous ? true : SetupLevels(format, size, profile);
    }
    int CollectChanges(ChannelRegions& out, bool, bool, bool&) override
    {
        // Handing over the dirty region and then emptying it reports each invalidation once. The
        // enclosing group learns from this what to render again.
        out.Merge(Dirty);
        Dirty = ChannelRegions();
        return 0;
    }
    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& covered,
                const RenderStopFlag&, ScratchPlanes&) override
    {
        ++renders;
        firsts.push_back(first);
        const RectList area = region.UnitedRectList();
        // Set anew on each render, so the flag describes the latest one. Alpha must be uniformly 0
        // in each requested rectangle; v starts at 1 so that a value left unset does not pass for
        // clear.
        sawClearTarget = true;
        for (const IRect& r : area) {
            std::uint8_t v = 1;
            if (!target.plane.channel(13)->isRectUniform(r, &v) || v != 0)
                sawClearTarget = false;
        }
        const std::uint8_t px[4] = {200, 100, 50, 255};
        // Painting alpha 255 makes a missed clear visible, because the next render would find the
        // old opaque pixels in the cache.
        for (int c = 0; c < 4; ++c)
            for (const IRect& r : area)
                target.plane.channelForWrite(kIds[c])->fillRect(r, &px[c]);
        // Claims the whole document whatever the request was; an empty rectangle is replaced
        // rather than united.
        covered = covered.isEmpty() ? kWhole : covered.united(kWhole);
    }
    int renders = 0;
    std::vector<bool> firsts;
    bool sawClearTarget = false;
};

// An adjustment that inverts the colour channels of 8-bit and 16-bit planes.
class InvertColour : public Adjustment {
public:
    InvertColour* Clone() const override { return new InvertColour(*this); }
    void Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& region, int,
                 DataStorage::ProgressData*, ProcessingCaches&) const override
    {
        ++runs;
        lastType = source.channelType(0);
        // Scanning ids 1 to 12 leaves out alpha, id 13. A channel must be both in the region's set
        // and in the source, so a full RGBA region yields ids 2, 3 and 4.
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (!(region.set() & channelBit(id)) || !source.hasChannel(id))
                continue;
            for (const IRect& r : region.colour()) {
                const DataChannel& in = *source.channel(id);
                const std::size_t n = std::size_t(r.width()) * std::size_t(r.height());
                // The inverse depends on the element range: 0x1000 becomes 0xEFFF in 16 bits,
                // while 0x10 becomes 0xEF in 8 bits. Rows are packed to the rectangle's width, so
                // the stride in bytes doubles for 16-bit values.
                if (in.type() == -2) {
                    std::vector<std::uint16_t> v(n);
                    DataStorage::getData(in, r, v.data(), unsigned(r.width() * 2));
                    for (auto& e : v)
                        e = std::uint16_t(65535 - e);
                    DataStorage::setData(*destination.channelForWrite(id), r, v.data(),
                                         unsigned(r.width() * 2));
                } else {
                    std::vector<std::uint8_t> v(n);
                    DataStorage::getData(in, r, v.data(), unsigned(r.width()));
                    for (auto& e : v)
                        e = std::uint8_t(255 - e);
                    DataStorage::setData(*destination.channelForWrite(id), r, v.data(), unsigned(r.width()));
                }
            }
        }
    }
    // Mutable because Process is const; a test reads them to learn which element type reached the
    // adjustment.
    mutable int runs = 0;
    mutable int lastType = 0;
};

// Works in 16 bits.
class InvertIn16Bits : public InvertColour {
public:
    InvertIn16Bits* Clone() const override { return new InvertIn16Bits(*this); }
    // Changes the element type and leaves the channel set and the profile as passed in. The
    // mismatch with the 8-bit document is what brings the node's conversion levels into use.
    void ProcessingFormat(ChannelSet&, int& type, ProfilePtr&) const override { type = -2; }
};

// Makes its output opaque.
class MakeOpaque : public Adjustment {
public:
    MakeOpaque* Clone() const override { return new MakeOpaque(*this); }
    // Declares that the alpha output counts. Process then fills alpha in the requested area and
    // leaves the colours alone.
    bool ChangesAlpha() const override { return true; }
    void Process(const PixelPlane&, PixelPlane& destination, const ChannelRegions& region, int,
                 DataStorage::ProgressData*, ProcessingCaches&) const override
    {
        const std::uint8_t full = 255;
        for (const IRect& r : region.region(13))
            destination.channelForWrite(13)->fillRect(r, &full);
    }
};

AdjustLayer::ptr_t adjustLayer(std::uint32_t id, Adjustment* adjustment, int mode = BlendNormal,
                               float opacity = 1.0f)
{
    // The smart pointer takes ownership of the raw adjustment, so callers pass a new object and
    // must not delete it.
    AdjustLayer::ptr_t layer(new AdjustLayer);
    layer->SetId(id);
    layer->SetAdjustment(Adjustment::ptr_t(adjustment));
    layer->SetChannelMask(kRgba);
    layer->SetCombiner(combiner(mode, opacity));
    return layer;
}

// An effect placed under the layer that draws nothing and has no combiner.
class QuietEffect : public LayerEffect {
public:
    QuietEffect* Clone() const override { return new QuietEffect(*this); }
    int Placement() const override { return 0; }
    int EffectType() const override { return 5; }
    bool IsEqual(const LayerEffect&) const override { return true; }
    void Render(const ChannelRegions&, const DataChannel&, PixelPlane&, IRect&, const RenderStopFlag*, float,
                ScratchPlanes&) const override
    {
    }
    void Scale(float) override {}
    LayerCombinerHandle Combiner() const override { return LayerCombinerHandle(); }
    // A reference has to refer to something that outlives the call, so the null handle is kept in
    // a member.
    LayerCombinerHandle& CombinerRef() override { return m_none; }
    LayerCombinerHandle m_none;
};

// The graph's part of a render at level 0: setup, change collection and the render of a list.
struct Scene {
    // This plane starts empty and render never clears it. A test that renders twice must clear it
    // in between or draw opaque pixels over the old ones.
    PlaneLevels graph{kFormat, kDoc, ProfilePtr(), kCoarsestSide};
    ScratchPlanes buffers;
    RenderStopFlag stop{0};
    NodeList nodes;

    // The null predecessor makes each node build its own levels; rebuild tests call Setup
    // themselves to pass an older node.
    void setup()
    {
        for (const auto& n : nodes)
            n->Setup(kFormat, kDoc, ProfilePtr(), nullptr, 0);
    }
    ChannelRegions collect(std::vector<bool>* restarts = nullptr)
    {
        // The same region travels from the bottom node upward, so a node sees what changed beneath
        // it and adds its own changes. Adjustments and anchors depend on this order.
        ChannelRegions out;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            bool restart = false;
            // The third argument marks the bottom node. The restart flag is cleared for each node,
            // so entry i of the list belongs to node i.
            nodes[i]->CollectChanges(out, true, i == 0, restart);
            if (restarts)
                restarts->push_back(restart);
            // Committing after collecting makes the current layer the state that later changes are
            // measured from; a second collect without edits then finds nothing new.
            nodes[i]->CommitLayer();
        }
        return out;
    }
    IRect render(std::size_t start = 0)
    {
        const ChannelRegions region(graph[0].plane.channels(kRenderChannels), RectList(kWholeList()));
        IRect covered;
        // The node at start is told that it is the first of this pass. When start is an anchor,
        // that node has to restore what the skipped nodes would have drawn and the area they
        // covered.
        for (std::size_t i = start; i < nodes.size(); ++i)
            nodes[i]->Render(graph[0], region, i == start, covered, stop, buffers);
        return covered;
    }
    Img run()
    {
        setup();
        collect();
        render();
        return readPlane(graph[0].plane);
    }
    static RectList kWholeList()
    {
        RectList l;
        l.unite(kWhole);
        return l;
    }
};

// The returned pointer owns the node. Tests often keep the raw pointer beside it to reach members,
// which is valid while a node list holds the node.
cBaseNodeSG::ptr_t node(cBaseNodeSG* n)
{
    return cBaseNodeSG::ptr_t(n);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pixel layers

TEST(RenderNodes, RasterLayersCompositeAsTheReference)
{
    // The first layer covers (10, 20) to (110, 110) and the second (40, 50) to (110, 110), so one
    // render contains overlap, a single layer and untouched document.
    const Img a = pattern(ISize(100, 90), 1, [](int x, int y) { return (x * 3 + y) % 256; });
    const Img b = pattern(ISize(70, 60), 2);
    RasterLayer::ptr_t la = rasterLayer(1, a, IPoint(10, 20));
    RasterLayer::ptr_t lb = rasterLayer(2, b, IPoint(40, 50), BlendNormal, 0.6f);
    Scene scene;
    scene.nodes = {node(new cRasterLayerSG(0, la.get())), node(new cRasterLayerSG(0, lb.get()))};
    const Img got = scene.run();
    Img want(kDoc);
    refNormal(want, a, IPoint(10, 20), 1.0);
    refNormal(want, b, IPoint(40, 50), 0.6);
    // The 8-bit Normal operator stays within 1 of the double-precision reference.
    EXPECT_LE(maxDiff(got, want), 1);
}

TEST(RenderNodes, DissolveThinsTheCachedAlphaBeforeTheCombine)
{
    // Under Normal, full alpha at opacity 0.5 would give a uniform half alpha; Dissolve must
    // instead switch each pixel fully on or off.
    const Img a = solid(ISize(128, 128), 10, 20, 30, 255);
    RasterLayer::ptr_t la = rasterLayer(1, a, IPoint(), BlendDissolve, 0.5f);
    Scene scene;
    auto* raster = new cRasterLayerSG(0, la.get());
    scene.nodes = {node(raster)};
    scene.run();
    const std::vector<std::uint8_t> alpha = readPlane(raster->Levels[0].plane).ch[3];
    const auto zeros = std::count(alpha.begin(), alpha.end(), std::uint8_t(0));
    const auto full = std::count(alpha.begin(), alpha.end(), std::uint8_t(255));
    EXPECT_GT(zeros, 0) << "the cache holds the dissolved alpha";
    EXPECT_GT(full, 0);
    // The two counts must add up to the element count, so no alpha between 0 and 255 is left.
    EXPECT_EQ(std::size_t(zeros + full), alpha.size());
}

// ---------------------------------------------------------------------------------------------
// Change tracking of pixel layers

namespace {

struct TrackedLayer {
    RasterLayer::ptr_t layer;
    cBaseNodeSG::ptr_t node;
    Scene scene;

    explicit TrackedLayer(IPoint pos)
    {
        // The layer is as large as the document, so a position of (10, 5) pushes its right and
        // bottom edges outside and makes clipping part of the expected rectangles.
        layer = rasterLayer(1, pattern(ISize(128, 128), 3), pos);
        node = cBaseNodeSG::ptr_t(new cRasterLayerSG(0, layer.get()));
        scene.nodes = {node};
        // A full run leaves the node with filled caches and a committed layer for the rebuild to
        // compare with.
        scene.run();
    }
    // The next build: a copy of the layer in a new node set up against the old one.
    cBaseNodeSG::ptr_t rebuild(const RasterLayer::ptr_t& next)
    {
        cBaseNodeSG::ptr_t fresh(new cRasterLayerSG(0, next.get()));
        // Setup compares the new layer with the old node's and moves the caches over, so each
        // TrackedLayer serves one rebuild.
        fresh->Setup(kFormat, kDoc, ProfilePtr(), node.get(), 0);
        return fresh;
    }
};

// Requires an empty channel set, no rectangle and the three change flags off; channels without
// area, or area without channels, still count as a change.
bool clean(const cBaseNodeSG& n)
{
    return n.Dirty.set() == 0 && n.Dirty.UnitedRectList().isEmpty() && !n.PendingChanges[0] &&
           !n.PendingChanges[1] && !n.PendingChanges[2];
}

} // namespace

TEST(RenderNodes, UnchangedPlaneLeavesTheNodeClean)
{
    TrackedLayer t(IPoint(10, 5));
    RasterLayer::ptr_t next(t.layer->Clone());
    cBaseNodeSG::ptr_t fresh = t.rebuild(next);
    EXPECT_TRUE(clean(*fresh));
    EXPECT_EQ(fresh->Levels.levelCount(), 1) << "the caches moved over";
    EXPECT_EQ(t.node->Levels.levelCount(), 0);
}

TEST(RenderNodes, OneChangedTileMarksThatTileMovedByThePosition)
{
    TrackedLayer t(IPoint(10, 5));
    RasterLayer::ptr_t next(t.layer->Clone());
    // Edits a copy, so the plane of the earlier layer keeps its values for the comparison.
    RasterLayer::PlaneHandle plane(new PixelPlane(next->PixelPlane()));
    const std::uint8_t v = 7;
    // Pixel (70, 3) lies in tile (64, 0, 128, 64). Moved by (10, 5) the tile is (74, 5, 138, 69),
    // and the document cuts its right edge to 128. Just channel 3 is written, so no other channel
    // may be marked.
    plane->channelForWrite(3)->fillRect(IRect(70, 3, 71, 4), &v);
    next->SetPixelPlane(plane);
    cBaseNodeSG::ptr_t fresh = t.rebuild(next);
    EXPECT_EQ(fresh->Dirty.set(), channelBit(3));
    ASSERT_EQ(fresh->Dirty.colour().size(), 1u);
    EXPECT_EQ(fresh->Dirty.colour()[0], IRect(74, 5, 128, 69)) << "tile (64, 0, 128, 64) moved and clipped";
}

TEST(RenderNodes, AChannelTheEarlierPlaneLacksChangesWholly)
{
    TrackedLayer t(IPoint(10, 5));
    RasterLayer::ptr_t next(t.layer->Clone());
    RasterLayer::PlaneHandle plane(new PixelPlane(next->PixelPlane()));
    // Giving id 16 a type adds that channel. The earlier plane has nothing to compare it with, so
    // the full layer area counts: (10, 5, 138, 133), clipped to (10, 5, 128, 128).
    plane->setChannelType(16, -1);
    next->SetPixelPlane(plane);
    cBaseNodeSG::ptr_t fresh = t.rebuild(next);
    EXPECT_EQ(fresh->Dirty.set(), channelBit(16));
    ASSERT_EQ(fresh->Dirty.region(16).size(), 1u);
    EXPECT_EQ(fresh->Dirty.region(16)[0], IRect(10, 5, 128, 128));
}

// ---------------------------------------------------------------------------------------------
// Groups

TEST(RenderNodes, PassThroughGroupWithoutMaskEqualsItsChildren)
{
    const Img a = pattern(ISize(100, 100), 4), b = pattern(ISize(90, 80), 5);
    const Img backdrop = pattern(kDoc, 6, [](int x, int) { return x * 2; });

    Scene plain;
    RasterLayer::ptr_t base = rasterLayer(3, backdrop);
    RasterLayer::ptr_t la = rasterLayer(1, a, IPoint(5, 7)),
                       lb = rasterLayer(2, b, IPoint(30, 20), BlendNormal, 0.7f);
    plain.nodes = {node(new cRasterLayerSG(0, base.get())), node(new cRasterLayerSG(0, la.get())),
                   node(new cRasterLayerSG(0, lb.get()))};
    const Img want = plain.run();

    Scene grouped;
    // The opacity of 0.5 must have no effect: without a mask the pass-through children have to
    // give the same bytes as the ungrouped layers.
    LayerGroup::ptr_t g = groupLayer(9, BlendPassThrough, 0.5f);
    auto* group = new cGroupLayerSG(0, g.get());
    group->Children = {node(new cRasterLayerSG(9, la.get())), node(new cRasterLayerSG(9, lb.get()))};
    grouped.nodes = {node(new cRasterLayerSG(0, base.get())), node(group)};
    const Img got = grouped.run();
    EXPECT_TRUE(sameImage(got, want));
}

TEST(RenderNodes, PassThroughGroupWithAnEffectRendersIsolatedNormal)
{
    const Img a = pattern(ISize(100, 100), 4);
    const Img backdrop = pattern(kDoc, 6);
    RasterLayer::ptr_t base = rasterLayer(3, backdrop), la = rasterLayer(1, a, IPoint(5, 7));
    LayerGroup::ptr_t g = groupLayer(9, BlendPassThrough, 0.5f);
    // The effect draws nothing, but its presence alone takes the group out of pass-through.
    g->InsertEffect(Scriptable::ptr_t(new QuietEffect), -1);
    auto* group = new cGroupLayerSG(0, g.get());
    group->Children = {node(new cRasterLayerSG(9, la.get()))};
    Scene scene;
    scene.nodes = {node(new cRasterLayerSG(0, base.get())), node(group)};
    // The steps run one by one so that the group's mode can be checked after collection and before
    // rendering.
    scene.setup();
    scene.collect();
    ASSERT_FALSE(group->IsPassThrough());
    EXPECT_EQ(group->Combiner->Mode(), BlendNormal);
    scene.render();
    // The children composite first, then the whole at the group's full opacity: for one child
    // that is the child over the backdrop.
    Img want = backdrop;
    // The reference uses 1.0 although the group was built with 0.5, so the isolated rendering is
    // expected not to apply that value.
    refNormal(want, a, IPoint(5, 7), 1.0);
    EXPECT_LE(maxDiff(readPlane(scene.graph[0].plane), want), 1);
}

namespace {

Img maskedPassThrough(std::uint8_t maskValue, bool withMask, float opacity = 1.0f)
{
    // Built once, since calls differ in mask and opacity alone. The backdrop alpha runs from 60 to
    // 187 down the rows, so the backdrop is partly transparent and nowhere empty.
    static const Img a = pattern(ISize(100, 100), 8),
                     backdrop = pattern(kDoc, 9, [](int, int y) { return 60 + y; });
    RasterLayer::ptr_t base = rasterLayer(3, backdrop), la = rasterLayer(1, a, IPoint(5, 7));
    LayerGroup::ptr_t g = groupLayer(9, BlendPassThrough, opacity);
    if (withMask) {
        g->SetMask(maskOf(maskValue));
        // Adds the mask's channel, id 14, to the four pixel channels.
        g->SetChannelMask(kRgba | channelBit(14));
    }
    auto* group = new cGroupLayerSG(0, g.get());
    group->Children = {node(new cRasterLayerSG(9, la.get()))};
    Scene scene;
    scene.nodes = {node(new cRasterLayerSG(0, base.get())), node(group)};
    return scene.run();
}

} // namespace

TEST(RenderNodes, PassThroughGroupWithAZeroMaskLeavesTheTarget)
{
    const Img backdrop = pattern(kDoc, 9, [](int, int y) { return 60 + y; });
    // Drawing over an empty image returns the layer's own colours, because a backdrop alpha of 0
    // reduces the formula to cs. As no alpha here is 0, even the exact comparison can hold.
    Img want(kDoc);
    refNormal(want, backdrop, IPoint(), 1.0);
    EXPECT_TRUE(sameImage(maskedPassThrough(0, true), want));
}

TEST(RenderNodes, PassThroughGroupWithAFullMaskMatchesNoMask)
{
    // The masked mix goes through premultiplied 8-bit interpolation: within 1 of the unmasked
    // render.
    EXPECT_LE(maxDiff(maskedPassThrough(255, true), maskedPassThrough(0, false)), 1);
}

TEST(RenderNodes, PassThroughGroupWithAPartialMaskMixesByAlpha)
{
    const Img a = pattern(ISize(100, 100), 8),
              backdropLayer = pattern(kDoc, 9, [](int, int y) { return 60 + y; });
    // The two inputs of the mix: the target before the group, and a copy of it with the child
    // drawn on top. Outside the child both are equal, so the mix gives the backdrop back.
    Img backdrop(kDoc);
    refNormal(backdrop, backdropLayer, IPoint(), 1.0);
    Img cache = backdrop;
    refNormal(cache, a, IPoint(5, 7), 1.0);
    // w = mask x opacity; colours mix weighted by their alphas, the alpha mixes linearly.
    const double w = 128 / 255.0 * 0.8;
    Img want = backdrop;
    for (int y = 0; y < kDoc.height; ++y)
        for (int x = 0; x < kDoc.width; ++x) {
            const double a1 = backdrop.at(3, x, y) / 255.0, a2 = cache.at(3, x, y) / 255.0;
            // This is 0 when neither side contributes alpha; the colour then stays that of the
            // backdrop and the division is avoided.
            const double den = a2 * w + a1 * (1 - w);
            for (int c = 0; c < 3; ++c)
                if (den > 0)
                    want.at(c, x, y) = std::uint8_t(std::lround(
                        (cache.at(c, x, y) * a2 * w + backdrop.at(c, x, y) * a1 * (1 - w)) / den));
            want.at(3, x, y) = std::uint8_t(std::lround((a1 + (a2 - a1) * w) * 255.0));
        }
    // Measured within 3: the 8-bit inputs already carry the Normal operator's rounding, which the
    // alpha-weighted division enlarges where the alphas are small.
    EXPECT_LE(maxDiff(maskedPassThrough(128, true, 0.8f), want), 3);
}

TEST(RenderNodes, IsolatedGroupClearsItsCacheAndRendersTheBottomChildFirst)
{
    LayerGroup::ptr_t g = groupLayer(9, BlendNormal, 1.0f);
    auto* group = new cGroupLayerSG(0, g.get());
    auto* probe = new ProbeNode;
    group->Children = {node(probe)};
    Scene scene;
    scene.nodes = {node(group)};
    scene.run();
    ASSERT_EQ(probe->renders, 1);
    // The first run left the group's cache opaque, so the probe finds alpha 0 in this second pass
    // only if the dirty area was cleared beforehand.
    probe->InvalidateRect(kRgba, IRect(0, 0, 64, 64));
    scene.collect();
    scene.render();
    ASSERT_EQ(probe->renders, 2);
    // The probe is the group's one child and so its bottom one; it must be told so again when just
    // part of the cache is redrawn.
    EXPECT_EQ(probe->firsts, (std::vector<bool>{true, true}));
    EXPECT_TRUE(probe->sawClearTarget) << "the cache is cleared over the dirty area before the children draw";
}

TEST(RenderNodes, ChildrenBelowAValidAnchorAreNotRendered)
{
    const Img top = pattern(ISize(60, 60), 11);
    auto build = [&](RasterLayer::ptr_t layer, ProbeNode*& probe, cAnchorBgrSG*& anchor,
                     LayerGroup::ptr_t g) {
        auto* group = new cGroupLayerSG(0, g.get());
        probe = new ProbeNode;
        // The anchor's id is that of the layer above it with bit 30 set. It sits at index 1,
        // between the probe and the layer, and so holds what the probe drew.
        anchor = new cAnchorBgrSG(9, 0x40000000u | 3u);
        group->Children = {node(probe), node(anchor), node(new cRasterLayerSG(9, layer.get()))};
        return group;
    };
    LayerGroup::ptr_t g = groupLayer(9, BlendNormal, 1.0f);
    RasterLayer::ptr_t layer = rasterLayer(3, top, IPoint(20, 30));
    ProbeNode* probe;
    cAnchorBgrSG* anchor;
    auto* group = build(layer, probe, anchor, g);
    Scene scene;
    scene.nodes = {node(group)};
    scene.run();
    ASSERT_EQ(probe->renders, 1);

    // Only the layer above the anchor changes.
    RasterLayer::ptr_t changed(layer->Clone());
    changed->SetPosition(IPoint(40, 10));
    // The moved layer goes into the existing node, which is then passed to Setup as its own
    // predecessor. The other children are left alone, so the move is the one change to collect.
    group->Children[2]->CurrentLayer = changed.get();
    group->Children[2]->Setup(kFormat, kDoc, ProfilePtr(), group->Children[2].get(), 0);
    scene.collect();
    // Index 1 is the anchor: the group can resume there because nothing beneath it changed.
    EXPECT_EQ(group->RestartIndex, 1);
    // The graph still holds the first result, but the probe makes the group opaque over the whole
    // document, so at opacity 1 the new result replaces it.
    scene.render();
    EXPECT_EQ(probe->renders, 1) << "the probe below the anchor is skipped";

    // A new tree as reference also reveals pixels left at the old place: the layer moved from (20,
    // 30, 80, 90) to (40, 10, 100, 70).
    Scene fresh;
    ProbeNode* p2;
    cAnchorBgrSG* a2;
    fresh.nodes = {node(build(changed, p2, a2, g))};
    EXPECT_TRUE(sameImage(readPlane(scene.graph[0].plane), fresh.run()));
}

// ---------------------------------------------------------------------------------------------
// Clipping masks

namespace {

// The base is transparent in the columns from..to - 1 and opaque elsewhere.
Img clipScene(int from, int to, float baseOpacity, const Img& backdrop, const Img& clipped)
{
    RasterLayer::ptr_t bottom = rasterLayer(5, backdrop);
    // Equal bounds, such as 0 and 0, match no column and give a fully opaque base.
    const Img baseImg = pattern(kDoc, 20, [from, to](int x, int) { return x >= from && x < to ? 0 : 255; });
    RasterLayer::ptr_t base = rasterLayer(1, baseImg, IPoint(), BlendNormal, baseOpacity);
    RasterLayer::ptr_t top = rasterLayer(2, clipped, IPoint(8, 8));
    cBaseNodeSG::ptr_t baseNode(new cRasterLayerSG(0, base.get()));
    // The clipping node is constructed from the base node and also holds it as Base, so both steps
    // must use the same object. The opacity set on the base layer applies to the base and its
    // clipped layers together.
    auto* clip = new cClippingMaskSG(*baseNode);
    clip->Base = baseNode;
    clip->Clipped = {node(new cRasterLayerSG(0, top.get()))};
    Scene scene;
    scene.nodes = {node(new cRasterLayerSG(0, bottom.get())), node(clip)};
    return scene.run();
}

} // namespace

TEST(RenderNodes, ClippedLayerOverATransparentBaseLeavesNoTrace)
{
    const Img backdrop = pattern(kDoc, 12);
    Img want(kDoc);
    refNormal(want, backdrop, IPoint(), 1.0);
    // The clipped layer spans columns 8 to 107 and the base is transparent from 20 to 109, so
    // columns 20 to 107 would show any clipped pixel that came through.
    Img got = clipScene(20, 110, 1.0f, backdrop, pattern(ISize(100, 100), 13));
    // Where the base is transparent only the backdrop shows (the base's bounds span the whole
    // width); colours of fully transparent pixels do not count.
    for (Img* img : {&want, &got})
        for (int c = 0; c < 4; ++c)
            for (int y = 0; y < kDoc.height; ++y)
                for (int x = 0; x < kDoc.width; ++x)
                    if (x < 20 || x >= 110)
                        img->at(c, x, y) = 0;
    EXPECT_EQ(maxDiff(got, want), 0);
}

TEST(RenderNodes, ClippingMaskCompositesWithTheBaseOpacity)
{
    // Inside the clipped square the expected red is 240 x 0.5 = 120 and blue 250 x 0.5 = 125, with
    // alpha 1 + 0.5 - 0.5 = 1. The opaque clipped layer hides the base, whose colours must not
    // appear.
    const Img backdrop = solid(kDoc, 0, 0, 250, 255);
    const Img got = clipScene(0, 0, 0.5f, backdrop, solid(ISize(100, 100), 240, 0, 0, 255));
    // Inside the clipped layer: the clipped colour over the backdrop at the base's opacity.
    Img want = backdrop;
    refNormal(want, solid(ISize(100, 100), 240, 0, 0, 255), IPoint(8, 8), 0.5);
    // Crops both images to the clipped layer's square, so its corner (8, 8) becomes (0, 0) and the
    // surrounding base does not enter the comparison.
    Img gotInside(ISize(100, 100)), wantInside(ISize(100, 100));
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                gotInside.at(c, x, y) = got.at(c, x + 8, y + 8);
                wantInside.at(c, x, y) = want.at(c, x + 8, y + 8);
            }
    EXPECT_LE(maxDiff(gotInside, wantInside), 1);
}

TEST(RenderNodes, ClippingMaskAppliesTheBaseOpacityOnce)
{
    // Outside the clipped layer the base shows as it would alone, at its own opacity once.
    const Img backdrop = solid(kDoc, 0, 0, 250, 255);
    Img got = clipScene(0, 0, 0.5f, backdrop, solid(ISize(100, 100), 240, 0, 0, 255));
    Img want = backdrop;
    // Pattern and seed must repeat the base built in clipScene. Its red at (0, 0) is 820 mod 256 =
    // 52, so applying 0.5 once over red 0 gives 26, and twice would give 13.
    refNormal(want, pattern(kDoc, 20, [](int, int) { return 255; }), IPoint(), 0.5);
    for (Img* img : {&want, &got})
        for (int c = 0; c < 4; ++c)
            for (int y = 8; y < 108 && y < kDoc.height; ++y)
                for (int x = 8; x < 108 && x < kDoc.width; ++x)
                    img->at(c, x, y) = 0;
    EXPECT_LE(maxDiff(got, want), 1);
}

// ---------------------------------------------------------------------------------------------
// Adjustments

namespace {

// A backdrop at half alpha beneath an adjustment layer; returns the composite and the node.
Img adjustScene(Adjustment* adjustment, float opacity, cBaseNodeSG::ptr_t* keep = nullptr,
                bool withBackdrop = true)
{
    // The tests build the same pattern, seed 14 with alpha 128, as their reference, so the two
    // have to change together.
    static const Img backdrop = pattern(kDoc, 14, [](int, int) { return 128; });
    RasterLayer::ptr_t bottom = rasterLayer(5, backdrop);
    AdjustLayer::ptr_t adjust = adjustLayer(6, adjustment, BlendNormal, opacity);
    auto* a = new cAdjustLayerSG(0, adjust.get());
    Scene scene;
    if (withBackdrop)
        scene.nodes.push_back(node(new cRasterLayerSG(0, bottom.get())));
    scene.nodes.push_back(node(a));
    Img result = scene.run();
    // The adjustment node is the last in the list. Copying its pointer out keeps it alive after
    // the scene ends, so the caller can inspect its levels.
    if (keep)
        *keep = scene.nodes.back();
    return result;
}

Img inverted(const Img& img, double opacity)
{
    Img out = img;
    for (int c = 0; c < 3; ++c)
        for (std::size_t k = 0; k < out.ch[c].size(); ++k) {
            // A linear mix of the value and its inverse. At opacity 1, 10 becomes 245; at 0.5 the
            // sum is 127.5 for any input, which lround takes to 128.
            const double v = img.ch[c][k];
            out.ch[c][k] = std::uint8_t(std::lround(v * (1 - opacity) + (255 - v) * opacity));
        }
    return out;
}

} // namespace

TEST(RenderNodes, AdjustmentReplacesTheColourAndKeepsTheAlpha)
{
    const Img backdrop = pattern(kDoc, 14, [](int, int) { return 128; });
    for (const double opacity : {1.0, 0.5}) {
        SCOPED_TRACE(opacity);
        const Img got = adjustScene(new InvertColour, float(opacity));
        // Within 1 of the blend of the inverted and the original colour; alpha untouched.
        EXPECT_LE(maxDiff(got, inverted(backdrop, opacity)), 1);
        // Alpha is compared exactly here, since maxDiff alone would accept a difference of 1.
        EXPECT_EQ(got.ch[3], backdrop.ch[3]);
    }
}

TEST(RenderNodes, AlphaChangingAdjustmentMayChangeTheTargetAlpha)
{
    // The backdrop has alpha 128, so finding 255 everywhere shows that the adjustment's alpha
    // reached the target.
    const Img got = adjustScene(new MakeOpaque, 1.0f);
    EXPECT_TRUE(std::all_of(got.ch[3].begin(), got.ch[3].end(), [](std::uint8_t a) { return a == 255; }));
}

TEST(RenderNodes, AdjustmentOverNothingCombinesNothing)
{
    // Inverting empty pixels would give colour 255. The exact comparison with a zeroed image
    // requires that none of it is written, not even under alpha 0.
    const Img got = adjustScene(new InvertColour, 1.0f, nullptr, false);
    EXPECT_TRUE(sameImage(got, Img(kDoc)));
}

TEST(RenderNodes, AdjustmentInAnotherFormatRunsOnTheConversionLevels)
{
    const Img backdrop = pattern(kDoc, 14, [](int, int) { return 128; });
    auto* adjustment = new InvertIn16Bits;
    cBaseNodeSG::ptr_t kept;
    const Img got = adjustScene(adjustment, 1.0f, &kept);
    auto* a = dynamic_cast<cAdjustLayerSG*>(kept.get());
    ASSERT_NE(a, nullptr);
    // The document is 8-bit, so seeing -2 here means that the adjustment read converted pixels.
    // The tolerance of 1 below also covers the way back to 8 bits.
    EXPECT_EQ(adjustment->lastType, -2);
    EXPECT_GE(a->ConversionLevels.levelCount(), 1);
    EXPECT_EQ(a->ConversionLevels[0].plane.channelType(0), -2);
    EXPECT_LE(maxDiff(got, inverted(backdrop, 1.0)), 1);
}

TEST(RenderNodes, OneChangedChannelBeneathAnAdjustmentRerunsEveryColourChannel)
{
    AdjustLayer::ptr_t layer = adjustLayer(6, new InvertColour);
    cBaseNodeSG::ptr_t a(new cAdjustLayerSG(0, layer.get()));
    a->Setup(kFormat, kDoc, ProfilePtr(), nullptr, 0);
    ChannelRegions out;
    bool restart = false;
    a->CollectChanges(out, true, false, restart);
    // The first collection took in the new node's own initial changes; emptying the pending region
    // leaves the next collection's effect to be measured alone.
    a->Levels[0].pending = ChannelRegions();
    RectList area;
    area.unite(IRect(0, 64, 64, 128));
    // Passed in as the changes from below. An adjustment may compute one colour from another, so a
    // change in channel 3 must bring in 2, 3 and 4 over the same rectangle, while alpha stays out.
    ChannelRegions beneath(channelBit(3), area);
    a->CollectChanges(beneath, true, false, restart);
    EXPECT_EQ(a->Levels[0].pending.set() & kColourChannels, kRgb);
    EXPECT_EQ(a->Levels[0].pending.colour().rects(), area.rects());
    EXPECT_FALSE(a->Levels[0].pending.set() & kAlphaBit);
}

// ---------------------------------------------------------------------------------------------
// Anchors

TEST(RenderNodes, AnchorOverUnchangedNodesIsARestartPoint)
{
    const Img below = pattern(ISize(90, 90), 15), above = pattern(ISize(70, 50), 16);
    RasterLayer::ptr_t l1 = rasterLayer(1, below, IPoint(3, 4)), l2 = rasterLayer(2, above, IPoint(30, 40));
    auto* anchor = new cAnchorBgrSG(0, 0x40000000u | 2u);
    Scene scene;
    scene.nodes = {node(new cRasterLayerSG(0, l1.get())), node(anchor),
                   node(new cRasterLayerSG(0, l2.get()))};
    std::vector<bool> restarts;
    scene.setup();
    scene.collect(&restarts);
    EXPECT_EQ(restarts, (std::vector<bool>{false, false, false})) << "everything beneath changed";
    // This render must come before the restart below: it fills the anchor with the backdrop and
    // the covered area that are restored later.
    const IRect covered = scene.render();
    const Img full = readPlane(scene.graph[0].plane);

    restarts.clear();
    // No layer was altered since the last commit, so the anchor at index 1 becomes a restart point
    // while the layers around it do not.
    scene.collect(&restarts);
    EXPECT_EQ(restarts, (std::vector<bool>{false, true, false}));
    const ChannelRegions region(kRgba, Scene::kWholeList());
    EXPECT_TRUE(CanStartAtAnchor(*anchor, 0, region));
    EXPECT_FALSE(CanStartAtAnchor(*scene.nodes[0], 0, region)) << "only anchors are restart points";

    // A render from the anchor restores the backdrop and its covered area.
    DataStorage::fillRect(scene.graph[0].plane, kWhole, nullptr, kFormat);
    // Node 0 is skipped after the clear, so its pixels can come from the anchor alone. The layers
    // span (3, 4, 93, 94) and (30, 40, 100, 90); the covered area must include the skipped one
    // too.
    EXPECT_EQ(scene.render(1), covered);
    EXPECT_TRUE(sameImage(readPlane(scene.graph[0].plane), full));

    // A dirty anchor reports its area as a change and is no restart point.
    anchor->InvalidateRect(kRgba, IRect(0, 0, 64, 64));
    restarts.clear();
    const ChannelRegions changes = scene.collect(&restarts);
    EXPECT_EQ(restarts, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(changes.UnitedRectList().isEmpty());
    EXPECT_FALSE(CanStartAtAnchor(*anchor, 0, region));
}

TEST(RenderNodes, LevelPlaneDerivesACoarserLevel)
{
    DataStorage::PlanePyramid pyramid(PixelFormat(channelBit(14), -1), ISize(1024, 1024), ProfilePtr(),
                                      kCoarsestSide);
    ASSERT_GE(pyramid.levelCount(), 2);
    const std::uint8_t v = 200;
    // Writes level 0 alone. Halved, (0, 0, 128, 128) becomes (0, 0, 64, 64), so level 1 can return
    // 200 there only after LevelPlane has derived that area from the finer level.
    pyramid[0].plane.channelForWrite(14)->fillRect(IRect(0, 0, 128, 128), &v);
    RectList area;
    area.unite(IRect(0, 0, 64, 64));
    const PixelPlane& plane = LevelPlane(pyramid[1], area);
    std::uint8_t got = 0;
    EXPECT_TRUE(plane.channel(14)->isRectUniform(IRect(0, 0, 64, 64), &got));
    EXPECT_EQ(got, 200);
}

// ---------------------------------------------------------------------------------------------
// Group rebuilds

namespace {

struct GroupBuild {
    LayerGroup::ptr_t layer;
    cGroupLayerSG* group;
    Scene scene;

    GroupBuild(const LayerGroup::ptr_t& g, const std::vector<RasterLayer::ptr_t>& children) : layer(g)
    {
        // The scene owns this node; the raw pointer gives tests access to the children and the
        // dirty region.
        group = new cGroupLayerSG(0, g.get());
        for (const auto& c : children)
            group->Children.push_back(node(new cRasterLayerSG(g->Id(), c.get())));
        scene.nodes = {node(group)};
    }
};

} // namespace

TEST(RenderNodes, AChildListOfAnotherLengthInvalidatesTheGroupUnlessTheMaskMarked)
{
    RasterLayer::ptr_t r1 = rasterLayer(1, pattern(ISize(50, 50), 1)),
                       r2 = rasterLayer(2, pattern(ISize(50, 50), 2));
    RasterLayer::ptr_t r3 = rasterLayer(3, pattern(ISize(50, 50), 3));
    LayerGroup::ptr_t g = groupLayer(9, BlendNormal, 1.0f);
    DataChannel::shared_ptr_t mask = maskOf(255);
    g->SetMask(mask);
    for (const bool maskChanged : {false, true}) {
        SCOPED_TRACE(maskChanged);
        // Built anew for each case, because Setup moves the levels out of it.
        GroupBuild before(g, {r1, r2});
        before.scene.run();

        LayerGroup::ptr_t next = g;
        if (maskChanged) {
            next = LayerGroup::ptr_t(g->Clone());
            DataChannel::shared_ptr_t edited(new DataChannel(*mask));
            const std::uint8_t v = 3;
            // Pixel (70, 70) lies in tile (64, 64, 128, 128), which is the rectangle expected
            // below in the mask channel.
            edited->fillRect(IRect(70, 70, 71, 71), &v);
            next->SetMask(edited);
        }
        GroupBuild after(next, {r1, r2, r3});
        // The child count goes from two to three. With the same mask this marks the four pixel
        // channels over the whole document; when the mask comparison has already marked a tile,
        // that mark stands alone. Setting up the group also sets up its children.
        after.group->Setup(kFormat, kDoc, ProfilePtr(), before.group, 0);
        if (!maskChanged) {
            EXPECT_EQ(after.group->Dirty.set(), kRgba);
            EXPECT_EQ(after.group->Dirty.colour().rects(), Scene::kWholeList().rects());
        } else {
            EXPECT_EQ(after.group->Dirty.set(), channelBit(14));
            ASSERT_EQ(after.group->Dirty.region(14).size(), 1u);
            EXPECT_EQ(after.group->Dirty.region(14)[0], IRect(64, 64, 128, 128));
        }
        EXPECT_EQ(after.group->Children[0]->Levels.levelCount(), 1) << "children take over their caches";
        EXPECT_EQ(after.group->Children[2]->Levels.levelCount(), 1) << "a new child gets its own levels";
    }
}

TEST(RenderNodes, RebuiltTreeRendersAsAFreshOne)
{
    // The inserted r3 covers (70, 70, 120, 120) and r2 covers (40, 30, 100, 110). They overlap, so
    // drawing them in the wrong order would change the result.
    RasterLayer::ptr_t r1 = rasterLayer(1, pattern(ISize(90, 70), 1), IPoint(3, 9));
    RasterLayer::ptr_t r2 = rasterLayer(2, pattern(ISize(60, 80), 2), IPoint(40, 30));
    RasterLayer::ptr_t r3 = rasterLayer(3, pattern(ISize(50, 50), 3), IPoint(70, 70), BlendNormal, 0.4f);
    LayerGroup::ptr_t g = groupLayer(9, BlendNormal, 0.8f);
    GroupBuild before(g, {r1, r2});
    before.scene.run();

    // The next build inserts a layer in the middle; the old composite is carried over and only
    // what changed is drawn again.
    GroupBuild after(g, {r1, r3, r2});
    // The new scene receives the old composite, and the old scene is left with the new, empty
    // levels.
    after.scene.graph.swap(before.scene.graph);
    after.group->Setup(kFormat, kDoc, ProfilePtr(), before.group, 0);
    after.scene.collect();
    // The graph clears its level over the area it renders again.
    DataStorage::fillRect(after.scene.graph[0].plane, kWhole, nullptr, kFormat);
    after.scene.render();
    GroupBuild fresh(g, {r1, r3, r2});
    EXPECT_TRUE(sameImage(readPlane(after.scene.graph[0].plane), fresh.scene.run()));
}

TEST(RenderNodes, RectanglesScaleToALevelOutward)
{
    struct Case {
        IRect r;
        int level;
        IRect want;
    };
    // Left and top round down, right and bottom round up, so no touched pixel is lost. At level 2,
    // (3, 5, 17, 9) over 4 is (0.75, 1.25, 4.25, 2.25), giving (0, 1, 5, 3). An empty rectangle
    // stays empty.
    const Case cases[] = {
        {IRect(3, 5, 17, 9), 0, IRect(3, 5, 17, 9)},
        {IRect(3, 5, 17, 9), 1, IRect(1, 2, 9, 5)},
        {IRect(3, 5, 17, 9), 2, IRect(0, 1, 5, 3)},
        {IRect(64, 64, 128, 128), 2, IRect(16, 16, 32, 32)},
        {IRect(), 3, IRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledToLevel(c.r, c.level), c.want);
}

namespace {

// An adjustment with one parameter, equal to another of its class with the same value.
class Threshold : public Adjustment {
public:
    explicit Threshold(int v) : value(v) {}
    Threshold* Clone() const override { return new Threshold(*this); }
    bool IsEqual(const Adjustment& other) const override
    {
        // For another adjustment class the cast yields null, so the result is unequal and its
        // value is never read.
        const auto* o = dynamic_cast<const Threshold*>(&other);
        return o && o->value == value;
    }
    int value;
};

} // namespace

TEST(RenderNodes, AdjustmentRebuildsCompareTheAdjustments)
{
    struct Case {
        const char* name;
        int next; // 0: the same adjustment object, otherwise a new one with that value
        int shift;
        bool whole;
    };
    // A different object with the same value 5 must cause no work, so equality counts and not
    // identity. A shift of 1 marks the node even with the same adjustment, as other content may
    // now lie beneath it.
    const Case cases[] = {
        {"same adjustment", 0, 0, false},
        {"an equal adjustment", 5, 0, false},
        {"another value", 6, 0, true},
        {"same adjustment at another index", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustLayer::ptr_t layer = adjustLayer(6, new Threshold(5));
        cBaseNodeSG::ptr_t before(new cAdjustLayerSG(0, layer.get()));
        Scene scene;
        scene.nodes = {before};
        scene.run();
        AdjustLayer::ptr_t next(layer->Clone());
        if (c.next)
            next->SetAdjustment(Adjustment::ptr_t(new Threshold(c.next)));
        cBaseNodeSG::ptr_t after(new cAdjustLayerSG(0, next.get()));
        after->Setup(kFormat, kDoc, ProfilePtr(), before.get(), c.shift);
        // The levels move over in each case; a changed value means running the adjustment again,
        // not allocating new planes.
        EXPECT_EQ(!after->Dirty.colour().isEmpty(), c.whole);
        EXPECT_EQ(after->Levels.levelCount(), 1);
        EXPECT_TRUE(after->Levels[0].plane.hasChannel(16)) << "the constant channel moves with the levels";
    }
}

TEST(RenderNodes, RebuiltClippingMaskRendersAsAFreshOne)
{
    RasterLayer::ptr_t bottom = rasterLayer(5, pattern(kDoc, 21));
    // The base alpha runs from 0 to 218 across the columns, so the clipped layers show at varying
    // strength.
    RasterLayer::ptr_t base = rasterLayer(1, pattern(ISize(110, 100), 22, [](int x, int) { return x * 2; }));
    RasterLayer::ptr_t c1 = rasterLayer(2, pattern(ISize(80, 80), 23), IPoint(20, 10));
    RasterLayer::ptr_t c2 = rasterLayer(3, pattern(ISize(60, 90), 24), IPoint(50, 30), BlendNormal, 0.5f);
    // Each call makes new nodes over the same layers, so two calls differ in the clipped list
    // alone.
    auto build = [&](const std::vector<RasterLayer::ptr_t>& clipped) {
        cBaseNodeSG::ptr_t baseNode(new cRasterLayerSG(0, base.get()));
        auto* clip = new cClippingMaskSG(*baseNode);
        clip->Base = baseNode;
        for (const auto& l : clipped)
            clip->Clipped.push_back(node(new cRasterLayerSG(0, l.get())));
        return NodeList{node(new cRasterLayerSG(0, bottom.get())), node(clip)};
    };
    Scene before;
    before.nodes = build({c1});
    before.run();

    // The next build adds a clipped layer; every node takes over its predecessor's caches.
    Scene after;
    after.nodes = build({c1, c2});
    after.graph.swap(before.graph);
    // Each top-level node is set up against the old node at the same index, so both lists must
    // have the same order. The clipping node hands its predecessor's parts on to its own base.
    for (std::size_t i = 0; i < after.nodes.size(); ++i)
        after.nodes[i]->Setup(kFormat, kDoc, ProfilePtr(), before.nodes[i].get(), 0);
    EXPECT_EQ(after.nodes[1]->Levels.levelCount(), 1) << "the clipping node's levels moved over";
    EXPECT_EQ(static_cast<cClippingMaskSG&>(*after.nodes[1]).Base->Levels.levelCount(), 1);
    after.collect();
    // The bottom layer is partly transparent, so without this clear the carried-over composite
    // would show through it.
    DataStorage::fillRect(after.graph[0].plane, kWhole, nullptr, kFormat);
    after.render();

    Scene fresh;
    fresh.nodes = build({c1, c2});
    EXPECT_TRUE(sameImage(readPlane(after.graph[0].plane), fresh.run()));
}

TEST(RenderNodes, CoarserLevelsRenderScaledRectangles)
{
    // Large enough for a second level, which is half the size, 512 x 512; the other scenes here
    // draw at level 0.
    const ISize doc(1024, 1024);
    PlaneLevels graph(kFormat, doc, ProfilePtr(), kCoarsestSide);
    ASSERT_EQ(graph.levelCount(), 2);
    RasterLayer::ptr_t layer = rasterLayer(1, solid(ISize(40, 30), 200, 100, 50, 255), IPoint(11, 21));
    cBaseNodeSG::ptr_t n(new cRasterLayerSG(0, layer.get()));
    n->Setup(kFormat, doc, ProfilePtr(), nullptr, 0);
    ChannelRegions out;
    bool restart = false;
    // Collecting notes the changes as pending in each level; rendering a level then settles that
    // level alone.
    n->CollectChanges(out, true, true, restart);
    ScratchPlanes buffers;
    const RenderStopFlag stop{0};
    RectList all;
    all.unite(graph[1].rect());
    IRect covered;
    n->Render(graph[1], ChannelRegions(kRgba, all), true, covered, stop, buffers);
    EXPECT_EQ(covered, IRect(5, 10, 26, 26)) << "(11, 21, 51, 51) at level 1, rounded outward";
    std::uint8_t v = 0;
    // Inset by one pixel on each side, because edge pixels mix the layer with emptiness: column 5
    // at level 1 spans document columns 10 and 11, and the layer begins at 11.
    EXPECT_TRUE(graph[1].plane.channel(13)->isRectUniform(IRect(6, 11, 25, 25), &v));
    EXPECT_EQ(v, 255) << "inside the layer";
    EXPECT_TRUE(graph[1].plane.channel(2)->isRectUniform(IRect(6, 11, 25, 25), &v));
    EXPECT_EQ(v, 200);
    // Right and bottom edges are exclusive, so column 26 is the first one beyond the covered area.
    EXPECT_TRUE(graph[1].plane.channel(13)->isRectUniform(IRect(26, 0, 512, 512), &v));
    EXPECT_EQ(v, 0) << "nothing outside";
    EXPECT_TRUE(n->Levels[1].pending.UnitedRectList().isEmpty()) << "the rendered level is up to date";
    EXPECT_FALSE(n->Levels[0].pending.UnitedRectList().isEmpty()) << "the other level stays pending";
}

// ---------------------------------------------------------------------------------------------
// Table adjustments through the adjustment node

namespace {

// Each colour value v mixed with its table value by the opacity, alpha untouched.
template <class Map> Img tableMapped(const Img& img, double opacity, Map map)
{
    // Copying the image carries the alpha over unchanged. The map receives the image index 0 to 2,
    // not the channel id, with the unmixed 8-bit value.
    Img out = img;
    for (int c = 0; c < 3; ++c)
        for (std::size_t k = 0; k < out.ch[c].size(); ++k) {
            const double v = img.ch[c][k];
            out.ch[c][k] = std::uint8_t(std::lround(v * (1 - opacity) + map(c, img.ch[c][k]) * opacity));
        }
    return out;
}

} // namespace

TEST(RenderNodes, LevelsAtHalfOpacityThroughTheAdjustmentNode)
{
    const Img backdrop = pattern(kDoc, 14, [](int, int) { return 128; });
    auto* levels = new Adjustment_Levels;
    LevelsChannelData composite;
    composite.Gamma = 1.8f;
    composite.SrcLight = 0.9f;
    LevelsChannelData red;
    red.DstDark = 0.2f;
    levels->Channels[0] = composite;
    levels->Channels[2] = red;
    // Keys are channel ids, with 0 for the composite record. Green gets a default record so that
    // the composite reaches it; blue, id 4, has no entry and is expected to stay as it was.
    levels->Channels[3] = LevelsChannelData();
    // These tables are made from the same records as the adjustment's, so the test measures how
    // the node applies and mixes them, not the table values themselves.
    DataStorage::LevelsLUT<std::uint8_t> t0, t2;
    t0.Record = composite;
    t0.MakeTable();
    t2.Record = red;
    t2.MakeTable();
    const Img got = adjustScene(levels, 0.5f);
    // Red through its own record then the composite, green through the composite, blue as it was.
    const Img want = tableMapped(backdrop, 0.5, [&](int c, std::uint8_t v) {
        // The order matters: red's own table is read first, and its result is the index into the
        // composite table.
        return c == 0 ? t0.Table[t2.Table[v]] : c == 1 ? t0.Table[v] : v;
    });
    EXPECT_LE(maxDiff(got, want), 1);
    EXPECT_EQ(got.ch[3], backdrop.ch[3]);
}

TEST(RenderNodes, CurvesAtFullOpacityThroughTheAdjustmentNode)
{
    const Img backdrop = pattern(kDoc, 14, [](int, int) { return 128; });
    auto* curves = new Adjustment_Curves;
    CurvesChannelData blue;
    // Points run from 0 to 1 in both directions. Lifting 0.4 to 0.7 moves values by up to about 76
    // of 255, far beyond the tolerance if the curve were not applied.
    blue.Points = {{0, 0.1f}, {0.4f, 0.7f}, {1, 0.9f}};
    // Id 4 is image index 2, hence the test for c == 2 in the reference. There is no composite
    // record, so the blue table is applied by itself.
    curves->Channels[4] = blue;
    DataStorage::CurvesLUT<std::uint8_t> t;
    t.Record = blue;
    t.MakeTable(0);
    const Img got = adjustScene(curves, 1.0f);
    const Img want =
        tableMapped(backdrop, 1.0, [&](int c, std::uint8_t v) { return c == 2 ? t.Table[v] : v; });
    EXPECT_LE(maxDiff(got, want), 1);
    EXPECT_EQ(got.ch[3], backdrop.ch[3]);
}
