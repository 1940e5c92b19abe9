// Layer effects through the render graph: which effect each node draws.

#include "../SceneGraphTestSupport.h"
#include "TestEffects.h"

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

} // namespace
