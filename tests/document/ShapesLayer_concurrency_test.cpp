// Two threads, each with a render cache context of its own, render shapes layers whose holders
// share one set of paths and one rendered plane: each render paints through its thread's scratch
// image and writes only its own copy of the holder's plane, so both threads get what one thread
// alone gets, in every fill mode.

#include "document/NameMapTriple.h"
#include "document/ScratchImages.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <thread>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

constexpr ChannelSet kRgba = 0x201C;

auto ellipse = vftest::ellipsePath;

// One holder per fill mode, all sharing the set and with planes in the document's format.
std::vector<ShapesLayer::DataHandle> holders(const Shapes::ptr_t& set)
{
    std::vector<ShapesLayer::DataHandle> out;
    for (int mode : {1, 2}) {
        for (int align : {0, 1}) {
            ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder);
            data->ShapeSet = set;
            data->Style.FillMode = mode;
            data->Style.AlignWithLayer = uint8_t(align);
            data->Style.FillColor = ColorExchange(QColor(30, 160, 220));
            data->Style.PenEnabled = 1;
            data->Style.PenWidth = 5;
            data->Style.PenJoinStyle = Qt::RoundJoin;
            data->Style.PenColor = ColorExchange(QColor(200, 20, 40));
            data->Plane = PixelPlane(kRgba, TypeU8, ISize(), PixelPlane::ProfilePtr());
            out.push_back(data);
        }
    }
    return out;
}

std::vector<unsigned char> bytes(const PixelPlane& plane)
{
    std::vector<unsigned char> out;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
        std::vector<unsigned char> b(size_t(plane.width()) * size_t(plane.height()));
        getData(*plane.channel(id), IRect(IPoint(), plane.size()), b.data(), unsigned(plane.width()), 1);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::vector<std::vector<unsigned char>> work(const std::vector<ShapesLayer::DataHandle>& shared)
{
    std::vector<std::vector<unsigned char>> out;
    NameMapTriple context;
    for (int round = 0; round < 3; ++round) {
        for (const ShapesLayer::DataHandle& source : shared) {
            ShapesLayer::sDataHolder copy(*source);
            ShapesLayer::RenderToPlane(copy, ISize(2600, 400), IPoint(7, 5), context, nullptr);
            out.push_back(bytes(copy.Plane));
        }
    }
    return out;
}

TEST(ShapesLayerConcurrency, TwoThreadsRenderSharedHoldersWithContextsOfTheirOwn)
{
    Shapes::ptr_t set(new Shapes("ShapesLayer"));
    // Wider than a scratch image, so that the renders go chunk by chunk.
    set->Elements.push_back(ellipse(1250, 150, 1240, 140));
    set->Elements.push_back(ellipse(300, 150, 100, 100));
    const std::vector<ShapesLayer::DataHandle> shared = holders(set);

    std::vector<std::vector<unsigned char>> a, b;
    std::thread ta([&] { a = work(shared); });
    std::thread tb([&] { b = work(shared); });
    ta.join();
    tb.join();
    const auto alone = work(shared);
    EXPECT_EQ(a, alone);
    EXPECT_EQ(b, alone);
    for (const ShapesLayer::DataHandle& h : shared)
        EXPECT_EQ(h->Plane.size(), ISize()) << "the shared holders were only read";
}

} // namespace
