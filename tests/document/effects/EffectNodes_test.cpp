// Layer effects through the render graph: which effect each node draws, in which order the
// placements composite, what a disabled effect leaves out, and what reaches a redraw.

#include "../SceneGraphTestSupport.h"
#include "TestEffects.h"

#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "pixels/PixelPlane_ops.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sgtest;
using fxtest::PaintEffect;

namespace {

constexpr ISize kDoc{128, 128};
const IRect kShape(32, 32, 96, 96);

class EffectNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        graph = std::make_unique<TestGraph>();
        graph->logging = false;
    }
    void TearDown() override { graph.reset(); }

    // A grey square layer carrying the effects, in list order.
    static RasterLayer::ptr_t layerWith(const std::vector<LayerEffect*>& effects)
    {
        RasterLayer::ptr_t layer = solidLayer(1, kShape, {100, 100, 100, 255});
        for (LayerEffect* e : effects)
            layer->InsertEffect(Scriptable::ptr_t(e), -1);
        return layer;
    }
    const PixelPlane& render(const Layer::ptr_t& layer)
    {
        kept = makeDocument(kDoc, {layer});
        graph->Rebuild(kept, 0, {}, 1);
        graph->Validate(2);
        return graph->Levels()[0].plane;
    }

    std::unique_ptr<TestGraph> graph;
    DocumentData::ptr_t kept;
};

TEST_F(EffectNodesTest, TwoEffectsOfOneTypeEachDrawTheirOwn)
{
    auto* red = new PaintEffect(LayerEffect::OnLayer, 3, {255, 0, 0});
    auto* blue = new PaintEffect(LayerEffect::OnLayer, 3, {0, 0, 255});
    blue->CombinerRef()->SetOpacityCoeff(0.5f);
    const Rgba c = pixelAt(render(layerWith({red, blue})), 64, 64);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 127, 2);
    EXPECT_EQ(c.a, 255);
    EXPECT_GE(red->renders.load(), 1);
    EXPECT_GE(blue->renders.load(), 1);
}

// Placement 0 under the layer, the layer with its placement-1 effects, placement 2 after it.
TEST_F(EffectNodesTest, PlacementsCompositeInOrder)
{
    auto* after = new PaintEffect(LayerEffect::AfterLayer, 0, {0, 0, 255});
    after->CombinerRef()->SetOpacityCoeff(0.5f);
    auto* under = new PaintEffect(LayerEffect::BelowLayer, 2, {255, 0, 0}, 4);
    auto* on = new PaintEffect(LayerEffect::OnLayer, 1, {0, 255, 0});
    const PixelPlane& out = render(layerWith({after, under, on}));
    const Rgba inside = pixelAt(out, 64, 64);
    EXPECT_EQ(inside.r, 0);
    EXPECT_NEAR(inside.g, 128, 2);
    EXPECT_NEAR(inside.b, 127, 2);
    const Rgba rim = pixelAt(out, kShape.left - 2, 64);
    EXPECT_EQ(rim.r, 255) << "the effect under the layer reaches past it";
    EXPECT_EQ(rim.b, 0);
}

TEST_F(EffectNodesTest, DisabledEffectIsCountedButNotDrawnNorReached)
{
    auto* under = new PaintEffect(LayerEffect::BelowLayer, 2, {255, 0, 0}, 6);
    under->SetDisabled(true);
    const RasterLayer::ptr_t layer = layerWith({under});
    EXPECT_EQ(layer->EffectCount(LayerEffect::BelowLayer), 1);
    EXPECT_EQ(layer->EffectCount(3), 1);
    const PixelPlane& out = render(layer);
    EXPECT_EQ(under->renders.load(), 0);
    EXPECT_EQ(pixelAt(out, kShape.left - 3, 64).a, 0);
    cBaseNodeSG* node = graph->FindLayerNode(1);
    ASSERT_NE(node, nullptr);
    IRect priority(40, 40, 60, 60);
    node->Levels[0].pending.setRect(0x201C, IRect(0, 0, 128, 128));
    node->ExpandPriorityRect(0, priority, priority);
    EXPECT_EQ(priority, IRect(40, 40, 60, 60)) << "no reach of its own";
}

// With Size 0 the shadow at x is 1 - coverage(x - P); P = (-10, 0) reads 10 pixels to the right,
// where only the stroked alpha has coverage.
TEST_F(EffectNodesTest, InnerShadowReadsTheAlphaBeforeOrAfterTheStroke)
{
    for (const bool shadowFirst : {true, false}) {
        SCOPED_TRACE(shadowFirst);
        auto* stroke = new PaintEffect(LayerEffect::OnLayer, 7, {255, 0, 0}, 12, true);
        auto* shadow = new InnerShadow;
        shadow->ParamsForEdit().Angle = 0;
        const RasterLayer::ptr_t layer =
            shadowFirst ? layerWith({shadow, stroke}) : layerWith({stroke, shadow});
        const Rgba edge = pixelAt(render(layer), kShape.right - 5, 64);
        if (shadowFirst) {
            EXPECT_EQ(edge.r, 0) << "shadowed from the unstroked edge";
            EXPECT_EQ(edge.g, 0);
        } else {
            EXPECT_EQ(edge.r, 100) << "the stroke covers what the shadow reads";
        }
        if (shadowFirst) {
            EXPECT_EQ(pixelAt(graph->Levels()[0].plane, kShape.right + 3, 64).r, 255) << "the ring";
        }
        graph = std::make_unique<TestGraph>();
        graph->logging = false;
    }
}

// The colour stroke across the edge at half opacity: where it is opaque the layer's alpha becomes
// the opacity, though the layer was opaque there (plain "over" would keep it opaque).
TEST_F(EffectNodesTest, ColourStrokeSetsTheLayerAlphaToItsOpacity)
{
    auto* stroke = new ColorStroke;
    stroke->paramsForEdit().OverlayColor = DataStorage::ColorExchange(QColor(255, 0, 0));
    stroke->CombinerRef()->SetOpacityCoeff(0.5f);
    const PixelPlane& out = render(layerWith({stroke}));
    const Rgba inside = pixelAt(out, kShape.right - 2, 64);
    EXPECT_NEAR(inside.a, 127, 2);
    // The colour is blended at half opacity over the grey: 177.5 and 50.
    EXPECT_NEAR(inside.r, 178, 2);
    EXPECT_NEAR(inside.g, 50, 2);
    const Rgba outside = pixelAt(out, kShape.right + 2, 64);
    EXPECT_NEAR(outside.a, 127, 2);
    EXPECT_GT(outside.r, 200);
    const Rgba middle = pixelAt(out, 64, 64);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(middle.r, 100) << "untouched beyond the band";
}

// Two inner shadows of different colours: each node draws its own.
TEST_F(EffectNodesTest, TwoInnerShadowsOfDifferentColours)
{
    auto* red = new InnerShadow;
    red->ParamsForEdit().OverlayColor = DataStorage::ColorExchange(QColor(Qt::red));
    red->ParamsForEdit().Angle = 0;
    auto* blue = new InnerShadow;
    blue->ParamsForEdit().OverlayColor = DataStorage::ColorExchange(QColor(Qt::blue));
    blue->ParamsForEdit().Angle = 180;
    const PixelPlane& out = render(layerWith({red, blue}));
    const Rgba right = pixelAt(out, kShape.right - 3, 64), left = pixelAt(out, kShape.left + 3, 64);
    EXPECT_EQ(right.r, 255);
    EXPECT_EQ(right.b, 0);
    EXPECT_EQ(left.b, 255);
    EXPECT_EQ(left.r, 0);
}

// Switching an effect off and on keeps its node and redraws it.
TEST_F(EffectNodesTest, DisabledFlipRedrawsTheSameNode)
{
    auto* shadow = new InnerShadow;
    shadow->ParamsForEdit().Angle = 0;
    const RasterLayer::ptr_t first = layerWith({shadow});
    EXPECT_EQ(pixelAt(render(first), kShape.right - 5, 64).r, 0);
    const cEffectNodeSG* node = graph->FindLayerNode(1)->Effects[1].at(0).get();

    for (const bool off : {true, false}) {
        SCOPED_TRACE(off);
        const RasterLayer::ptr_t next = layerWith({});
        auto* copy = shadow->Clone();
        copy->SetDisabled(off);
        next->InsertEffect(Scriptable::ptr_t(copy), -1);
        const DocumentData::ptr_t doc = makeDocument(kDoc, {next});
        // The graph holds layers weakly: the earlier version lives until the new one is in.
        graph->Rebuild(doc, 0, {}, 1);
        kept = doc;
        graph->Validate(2);
        EXPECT_EQ(graph->FindLayerNode(1)->Effects[1].at(0).get(), node);
        EXPECT_EQ(pixelAt(graph->Levels()[0].plane, kShape.right - 5, 64).r, off ? 100 : 0);
    }
}

// An outer glow and a drop shadow under a layer that carries an inner glow and a satin, through
// the layer's render node at levels 0 and 1, equal the four effect planes composited by hand: the
// effects under the layer onto the backdrop in list order, the effects on the layer into the
// layer's colour, then the layer onto the backdrop.
TEST(EffectNodesByHand, FourEffectsCompositeInOrderAtLevelsZeroAndOne)
{
    app();
    const ISize doc(1024, 1024);
    const PixelFormat format(0x201C, DataStorage::TypeU8);
    const IRect shape(200, 160, 520, 480);
    const Rgba grey{90, 140, 190, 255};
    auto* outer = new OuterGlow;
    outer->ParamsForEdit().Size = 24;
    auto* drop = new DropShadow;
    drop->ParamsForEdit().Size = 18;
    drop->ParamsForEdit().Distance = 16;
    drop->CombinerRef()->SetOpacityCoeff(0.75f);
    auto* inner = new InnerGlow;
    inner->ParamsForEdit().Size = 14;
    inner->ParamsForEdit().GlowColor = DataStorage::ColorExchange(QColor(Qt::yellow));
    auto* satin = new Satin;
    satin->ParamsForEdit().Size = 12;
    satin->CombinerRef()->SetOpacityCoeff(0.5f);
    const std::vector<const LayerEffect*> under{outer, drop}, on{inner, satin};

    const RasterLayer::ptr_t backdrop = solidLayer(1, IRect(IPoint(), doc), {255, 255, 255, 255});
    const RasterLayer::ptr_t layer = solidLayer(2, shape, grey);
    for (LayerEffect* e : std::vector<LayerEffect*>{inner, outer, satin, drop})
        layer->InsertEffect(Scriptable::ptr_t(e), -1);

    PlaneLevels graph(format, doc, ProfilePtr(), kCoarsestSide);
    ASSERT_EQ(graph.levelCount(), 2);
    const NodeList nodes{cBaseNodeSG::ptr_t(new cRasterLayerSG(0, backdrop.get())),
                         cBaseNodeSG::ptr_t(new cRasterLayerSG(0, layer.get()))};
    ChannelRegions changes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->Setup(format, doc, ProfilePtr(), nullptr, 0);
        bool restart = false;
        nodes[i]->CollectChanges(changes, true, i == 0, restart);
        nodes[i]->CommitLayer();
    }
    for (std::size_t level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        ScratchPlanes buffers;
        const RenderStopFlag stop{0};
        const ISize size = graph[level].plane.size();
        const IRect whole(IPoint(), size);
        RectList all;
        all.unite(whole);
        IRect covered;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Render(graph[level], ChannelRegions(0x201C, all), i == 0, covered, stop, buffers);

        // By hand: the layer at the level (its edges fall on even pixels, so the reduction is the
        // square at half the coordinates) and the backdrop in white.
        const int f = 1 << level;
        const IRect at(shape.left / f, shape.top / f, shape.right / f, shape.bottom / f);
        const float scale = 1.0f / float(f);
        PixelPlane want(format, size, ProfilePtr());
        const std::uint8_t white[4] = {255, 255, 255, 255};
        DataStorage::fillRect(want, whole, white, format);
        PixelPlane own(format, size, ProfilePtr());
        DataStorage::fillRect(own, whole, nullptr, format);
        const std::uint8_t px[4] = {grey.r, grey.g, grey.b, grey.a};
        DataStorage::fillRect(own, at, px, format);
        const DataStorage::DataChannel layerAlpha(*own.channel(13));
        auto plane = [&](const LayerEffect& e) {
            PixelPlane p(format, size, ProfilePtr());
            DataStorage::fillRect(p, whole, nullptr, format);
            IRect request = whole;
            e.Render(ChannelRegions(0x201C, all), layerAlpha, p, request, nullptr, scale, buffers);
            return p;
        };
        for (const LayerEffect* e : under) {
            const PixelPlane p = plane(*e);
            e->Combiner()->Combine(want, all, 0x201C, p, *p.channel(13), IPoint(), true, &buffers);
        }
        for (const LayerEffect* e : on) {
            const PixelPlane p = plane(*e);
            e->Combiner()->Combine(own, all, 0x1C, p, *p.channel(13), IPoint(), true, &buffers);
        }
        layer->Combiner()->Combine(want, all, 0x201C, own, *own.channel(13), IPoint(), false, &buffers);
        EXPECT_EQ(pixels(graph[level].plane), pixels(want));
        // Each effect shows: the glow's halo, the shadow's offset side, the inner glow's rim.
        const Rgba halo = pixelAt(graph[level].plane, at.left - 3, (at.top + at.bottom) / 2);
        EXPECT_LT(halo.g, 255);
        EXPECT_GT(halo.r, halo.g) << "the red outer glow";
        const Rgba rim = pixelAt(graph[level].plane, at.left + 1, (at.top + at.bottom) / 2);
        EXPECT_GT(rim.r, grey.r) << "the yellow inner glow";
    }
}

} // namespace
