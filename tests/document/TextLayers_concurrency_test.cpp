// Two threads, each with holders and a render cache context of its own, lay out and render text
// layers and text-on-path layers at once: the toolkit's font engine serves both, the scratch
// images are per thread, and each thread gets what one thread alone gets.

#include "document/NameMapTriple.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/ShapeFixtures.h"
#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextDocument>

#include <thread>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

// Renders text layers and text-on-path layers for three rounds, keeps the bytes of each plane, and
// checks that two threads doing this side by side both get what one earlier run got. Holders and
// context are locals of work(), so the only test objects a thread writes outside it are its own
// result vector. Qt's fonts need an application object, so textApplication() comes before the
// first run.
constexpr ChannelSet kRgba = 0x201C;

// Appends the channels in one fixed order, so two results can be compared as plain vectors.
std::vector<unsigned char> bytes(const PixelPlane& plane)
{
    std::vector<unsigned char> out;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
        const std::vector<uint8_t> b = vftest::channelBytes(plane, id);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::vector<std::vector<unsigned char>> work()
{
    std::vector<std::vector<unsigned char>> out;
    NameMapTriple context;
    // Each round asks for different output: 96, 120 and 144 dpi, angles of 0, 20 and 40, and path
    // fonts of 18, 19 and 20 points.
    for (int round = 0; round < 3; ++round) {
        TextLayer::sDataHolder text;
        text.SetDPI(96.0 + round * 24, 96.0 + round * 24);
        text.TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        text.TextDocument->setTextWidth(1200.0);
        text.TextDocument->setHtml(QStringLiteral("<p>Threads <b>share</b> the <i>font engine</i>.</p>"));
        text.Angle = float(round * 20);
        text.Plane = PixelPlane(kRgba, TypeU8, ISize(), PixelPlane::ProfilePtr());
        QAbstractTextDocumentLayout::PaintContext paint;
        TextLayer::RenderToPlane(text, RectList(), paint, nullptr);
        out.push_back(bytes(text.Plane));

        TextOnPathLayer::sDataHolder onPath;
        onPath.Text = QStringLiteral("Along a path, round %1").arg(round);
        onPath.FontFamily = QStringLiteral("DejaVu Sans");
        onPath.FontPointSize = 18 + round;
        // Only round 1 has an outline and only round 2 a gradient; round 0 is a plain solid fill.
        onPath.Style.PenEnabled = round & 1;
        onPath.Style.PenWidth = 3;
        onPath.Style.FillMode = round == 2 ? ShapeStyle::GradientFillMode : ShapeStyle::SolidFill;
        onPath.Plane = PixelPlane(kRgba, TypeU8, ISize(), PixelPlane::ProfilePtr());
        onPath.SetPath(0, {QPointF(0, 200), QPointF(300, 20), QPointF(700, 300)}, context);
        onPath.RenderToPlane(ISize(800, 400), IPoint(), context, nullptr);
        out.push_back(bytes(onPath.Plane));
    }
    return out;
}

TEST(TextLayersConcurrency, TwoThreadsRenderTextWithContextsOfTheirOwn)
{
    vftest::textApplication();
    const std::vector<std::vector<unsigned char>> alone = work();
    std::vector<std::vector<unsigned char>> first, second;
    std::thread a([&first] { first = work(); });
    std::thread b([&second] { second = work(); });
    // Both joins must come before the comparisons, since the threads write first and second
    // without a lock.
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

} // namespace
