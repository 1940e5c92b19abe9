// Two threads, each with a render cache context of its own, build painter paths and bounds of the
// same shared paths and fill gradients from one shared gradient at once: the shared paths are
// only read, the stamp and tag counters are atomic, and each fill draws its dither from a
// generator of its own, so both threads get what one thread alone gets.

#include "document/GradientFill.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "frame/RectList.h"
#include "gradient/GradientData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <thread>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

struct Result {
    std::vector<IRect> bounds;
    std::vector<int> elementCounts;
    std::vector<unsigned char> pixels;
};

Result work(const Shapes& shared, const GradientData& gradient)
{
    Result out;
    NameMapTriple context;
    for (int round = 0; round < 20; ++round) {
        out.elementCounts.push_back(shared.PainterPath(context).elementCount());
        for (const Shape_Elements::ptr_t& e : shared.Elements)
            out.elementCounts.push_back(e->PainterPath(context).elementCount());
        out.bounds.push_back(shared.Bounds(context));
        // A clone shares the paths and gets its own combined entry.
        Shapes::ptr_t clone(shared.Clone());
        clone->TransformAll(DAffineTransform(1, 0, 0, 0, 1, 0, round, 0, 1));
        out.bounds.push_back(clone->Bounds(context));
    }
    GradientFillParams params;
    params.Type = Radial;
    params.Dither = 1;
    params.Start[0] = 30;
    params.Start[1] = 40;
    params.End[0] = 200;
    params.End[1] = 90;
    for (int round = 0; round < 4; ++round) {
        PixelPlane plane(0x201C, TypeU8, ISize(200, 150), PixelPlane::ProfilePtr());
        RectList region;
        region.unite(IRect(0, 0, 200, 150));
        renderGradientFill(plane, gradient, params, region, nullptr, 0, nullptr);
        const DataChannel& red = *plane.channel(ChannelRed);
        std::vector<unsigned char> bytes(size_t(red.width()) * red.height());
        getData(red, red.rect(), bytes.data(), unsigned(red.width()), 1);
        out.pixels.insert(out.pixels.end(), bytes.begin(), bytes.end());
    }
    return out;
}

TEST(ShapePathsConcurrency, TwoContextsShareReadOnlyPathsAndFillAtOnce)
{
    Shapes::ptr_t set(new Shapes("ShapesLayer"));
    for (int i = 0; i < 6; ++i) {
        Shape_Elements::ptr_t e(new Shape_Elements);
        e->MoveTo(10 * i, 0);
        e->CubicTo(DPoint(10 * i + 40, 0), DPoint(10 * i + 40, 40), DPoint(10 * i, 40));
        e->LineTo(10 * i, 0);
        e->SetWindingFill(i % 2 == 0);
        e->SetCombineMode(i == 3 ? Shape_Elements::Subtract : Shape_Elements::Unite);
        e->MarkChanged(true);
        set->Elements.push_back(e);
    }
    // The paths are held by the set and by this list: shared, so every thread only reads them.
    const std::vector<Shape_Elements::ptr_t> holders = set->Elements;
    GradientData gradient;
    gradient.Smooth = 60;

    Result a, b;
    std::thread ta([&] { a = work(*set, gradient); });
    std::thread tb([&] { b = work(*set, gradient); });
    ta.join();
    tb.join();
    const Result alone = work(*set, gradient);
    EXPECT_EQ(a.bounds, alone.bounds);
    EXPECT_EQ(b.bounds, alone.bounds);
    EXPECT_EQ(a.elementCounts, alone.elementCounts);
    EXPECT_EQ(b.elementCounts, alone.elementCounts);
    EXPECT_EQ(a.pixels, alone.pixels);
    EXPECT_EQ(b.pixels, alone.pixels);
}

} // namespace
