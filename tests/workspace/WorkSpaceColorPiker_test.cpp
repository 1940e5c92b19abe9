// The workspace's colour picker on a small document shown in an image window: which screen
// points lie over the image, the colour of a known pixel in the colour and the working-channel
// views, nothing outside, and the window's enable counter across nested picks.

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/SceneGraph.h"
#include "pixels/DataChannel.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/EventWait.h"
#include "support/WorkSpaceWindow.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceColorPiker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::DataView::ImageWindow;

namespace {

// Builds a 40 x 30 document in which one pixel differs from an even background, opens it in a
// window and asks the picker about screen points. Test positions start as image coordinates and go
// through the master viewport, its place on the canvas and the canvas widget to global
// coordinates; the picker has to find the way back. The fixture makes a new document and window
// for each test, so a changed working channel or counter does not carry over.
const IPoint kPixel(5, 7);

// fillRect takes the value through a pointer to one element. A single byte is enough only because
// the plane is created as TypeU8.
void fill(PixelPlane& plane, uint32_t id, const IRect& rect, uint8_t value)
{
    plane.channelForWrite(id)->fillRect(rect, &value);
}

UndoHistory knownDocument()
{
    // Width and height differ, as do the pixel's x and y, so swapped axes would be noticed.
    const ISize size(40, 30);
    // 0x201C sets bits 2, 3, 4 and 13; bit 13, 0x2000, is the channel filled by its number below.
    PixelPlane::shared_ptr_t plane(new PixelPlane(0x201C, TypeU8, size, PixelPlane::ProfilePtr()));
    const IRect all(IPoint(0, 0), size);
    const IRect one(kPixel, ISize(1, 1));
    fill(*plane, ChannelRed, all, 10);
    fill(*plane, ChannelGreen, all, 20);
    fill(*plane, ChannelBlue, all, 30);
    fill(*plane, 13, all, 255);
    // The single pixel must come after the background fills, which cover the whole plane and would
    // overwrite it.
    fill(*plane, ChannelRed, one, 200);
    fill(*plane, ChannelGreen, one, 100);
    fill(*plane, ChannelBlue, one, 51);
    // Alpha 102 of 255 is 0.4. A colour multiplied by it would give red 80 instead of 200, so the
    // colour test also shows that alpha leaves the picked colour alone.
    fill(*plane, 13, one, 102);
    UndoHistory history;
    WorkSpace::NewDocument(history, Layer::RasterKind, plane, QImage(), 72);
    return history;
}

class WorkSpaceColorPikerTest : public ::testing::Test, protected vftest::WorkSpaceWindow {
protected:
    void SetUp() override { open(history, "pick"); }
    void TearDown() override { close(); }

    // The screen point of the centre of an image pixel.
    QPoint globalOf(DPoint image) const
    {
        GPU::FastViewport* master = window->GetMasterViewport();
        const DPoint v = master->ImageToViewport(image);
        const IRect area = master->GetGeometry();
        // The viewport position is relative to the viewport, so its corner on the canvas is added
        // first. floor matters for negative positions: -0.5 becomes -1, while a plain cast would
        // give 0 and move the point inside.
        return canvas->widget.mapToGlobal(
            QPoint(area.left + int(std::floor(v.x)), area.top + int(std::floor(v.y))));
    }
    // Takes viewport pixels without any image mapping, which lets a test step just past the
    // viewport's own edge.
    QPoint globalOfViewport(int x, int y) const
    {
        const IRect area = window->GetMasterViewport()->GetGeometry();
        return canvas->widget.mapToGlobal(QPoint(area.left + x, area.top + y));
    }

    UndoHistory history = knownDocument();
};

TEST_F(WorkSpaceColorPikerTest, OverTheImageOnlyInsideViewportAndImage)
{
    WorkSpaceColorPiker picker(ws.get());
    GPU::FastViewport* master = window->GetMasterViewport();
    DataPyramid& image = ws->RenderGraph().ImagePyramid();
    // These checks establish that the window really shows the image; without that, the negative
    // answers below would prove nothing.
    EXPECT_TRUE(master->IsConnected(&image));
    EXPECT_TRUE(master->IsSourceVisible(&image));
    EXPECT_EQ(image.levelCount(), 1);
    ASSERT_EQ(master->GetBaseImageSize(), ISize(40, 30));
    ASSERT_TRUE(master->IsShown());
    EXPECT_TRUE(picker.IsOverImage(globalOf(DPoint(0.5, 0.5))));
    // The centre of the last pixel, 39 + 0.5 and 29 + 0.5. The next two points lie one pixel
    // beyond the right edge and one above the top.
    EXPECT_TRUE(picker.IsOverImage(globalOf(DPoint(39.5, 29.5))));
    EXPECT_FALSE(picker.IsOverImage(globalOf(DPoint(40.5, 10.5))));
    EXPECT_FALSE(picker.IsOverImage(globalOf(DPoint(10.5, -0.5))));
    // Outside the viewport, whatever lies beneath.
    EXPECT_FALSE(picker.IsOverImage(globalOfViewport(-1, 5)));
    // Depends on the layout of the test window: x = 80 has to lie right of the viewport.
    EXPECT_FALSE(picker.IsOverImage(globalOfViewport(80, 5)));
    EXPECT_FALSE(picker.IsOverImage(canvas->widget.mapToGlobal(QPoint(2, 2))));
    // A workspace without a window, or no workspace: never.
    WorkSpaceColorPiker none(nullptr);
    EXPECT_FALSE(none.IsOverImage(globalOf(DPoint(0.5, 0.5))));
    // Without a workspace the pick still returns a value, of the plain kind, instead of failing.
    EXPECT_EQ(none.PickColor(globalOf(DPoint(0.5, 0.5))).kind(), uint32_t(ColorExchange::KindPlain));
}

TEST_F(WorkSpaceColorPikerTest, PicksTheKnownPixelInBothWorkingModes)
{
    WorkSpaceColorPiker picker(ws.get());
    // Half a pixel is added to aim at the centre, away from the borders where rounding could
    // choose a neighbour.
    const QPoint at = globalOf(DPoint(kPixel.x + 0.5, kPixel.y + 0.5));
    ASSERT_EQ(ws->RenderGraph().WorkingMode(), Detail::cSceneGraph::WorkingColour);
    ColorExchange c = picker.PickColor(at);
    ASSERT_EQ(c.kind(), uint32_t(ColorExchange::KindRGB));
    // Components are the stored bytes divided by 255, so 200 becomes about 0.784.
    EXPECT_NEAR(c.component(0), 200 / 255.0f, 1e-6);
    EXPECT_NEAR(c.component(1), 100 / 255.0f, 1e-6);
    EXPECT_NEAR(c.component(2), 51 / 255.0f, 1e-6);
    EXPECT_EQ(c.profile(), ws->RenderGraph().ImagePyramid().profile());
    // A neighbour has the background's colour.
    ColorExchange next = picker.PickColor(globalOf(DPoint(kPixel.x + 1.5, kPixel.y + 0.5)));
    EXPECT_NEAR(next.component(0), 10 / 255.0f, 1e-6);

    // The alpha channel as the working channel: its grey value.
    ASSERT_TRUE(ws->RenderGraph().ChangeWorkingChannels(0x2000));
    ASSERT_EQ(ws->RenderGraph().WorkingMode(), Detail::cSceneGraph::WorkingExtra);
    c = picker.PickColor(at);
    EXPECT_NEAR(c.component(0), 102 / 255.0f, 1e-6);
    next = picker.PickColor(globalOf(DPoint(kPixel.x + 1.5, kPixel.y + 0.5)));
    EXPECT_NEAR(next.component(0), 1.0f, 1e-6);

    // Outside the image: an empty colour value.
    const ColorExchange empty = picker.PickColor(globalOf(DPoint(45.5, 5.5)));
    EXPECT_EQ(empty.kind(), uint32_t(ColorExchange::KindPlain));
    EXPECT_EQ(empty.channel(), 0u);
}

TEST_F(WorkSpaceColorPikerTest, NestedPicksRestoreTheEnableCounter)
{
    WorkSpaceColorPiker picker(ws.get());
    // The start value is read rather than assumed. Each BeginPick takes one off and each EndPick
    // gives one back, so only balanced calls restore it.
    const int before = window->EnableCounter();
    picker.BeginPick();
    EXPECT_EQ(window->EnableCounter(), before - 1);
    picker.BeginPick();
    EXPECT_EQ(window->EnableCounter(), before - 2);
    picker.EndPick();
    picker.EndPick();
    EXPECT_EQ(window->EnableCounter(), before);
    EXPECT_EQ(window->PointerCounter(), 1);
}

} // namespace
