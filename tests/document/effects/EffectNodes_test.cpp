// Layer effects through the render graph: which effect each node draws, in which order the
// placements composite, what a disabled effect leaves out, and what reaches a redraw.

#include "../SceneGraphTestSupport.h"
#include "TestEffects.h"

#include "document/effects/InnerShadow.h"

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

} // namespace
