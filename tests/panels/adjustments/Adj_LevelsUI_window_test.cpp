// The Levels panel's eyedroppers on a small workspace shown in an image window: a button puts the
// panel's tool into the window, a press over a known pixel sets the black point from the merged
// image, and the window gets its tool back from the second click and from accept.

#include "panels/adjustments/Adj_LevelsUI.h"

#include "display/FastViewport.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/WorkSpaceWindow.h"
#include "view/EyeDropperTool.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::DataView::EyeDropperTool;
using Zenfa::DataView::ImageWindow;

namespace {

const IPoint kPixel(5, 7);
constexpr std::uint32_t kAdjust = 2;

void fill(PixelPlane& plane, uint32_t id, const IRect& rect, uint8_t value)
{
    plane.channelForWrite(id)->fillRect(rect, &value);
}

// An opaque RGB background of 10, 20, 30 with one pixel of 200, 100, 51, under an empty Levels
// layer.
UndoHistory levelsDocument()
{
    const ISize size(40, 30);
    PixelPlane::shared_ptr_t plane(new PixelPlane(RgbAlphaSet, TypeU8, size, PixelPlane::ProfilePtr()));
    const IRect all(IPoint(0, 0), size);
    const IRect one(kPixel, ISize(1, 1));
    fill(*plane, ChannelRed, all, 10);
    fill(*plane, ChannelGreen, all, 20);
    fill(*plane, ChannelBlue, all, 30);
    fill(*plane, ChannelAlpha, all, 255);
    fill(*plane, ChannelRed, one, 200);
    fill(*plane, ChannelGreen, one, 100);
    fill(*plane, ChannelBlue, one, 51);
    UndoHistory history;
    WorkSpace::NewDocument(history, Layer::RasterKind, plane, QImage(), 72);
    DocumentData::ptr_t& d = history.Items.front().Snapshot;
    auto* adjust = new AdjustLayer;
    adjust->SetAdjustment(Adjustment::ptr_t(new Adjustment_Levels));
    adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    adjust->SetChannelMask(RgbAlphaSet);
    adjust->SetId(kAdjust);
    adjust->SetName(QStringLiteral("Levels"));
    Layer::ptr_t handle(adjust);
    d->InsertLayer(handle, 0, 0, 0);
    return history;
}

class LevelsEyedropperWindowTest : public ::testing::Test, protected vftest::WorkSpaceWindow {
protected:
    void SetUp() override { open(history, "levels"); }
    void TearDown() override { close(); }

    AdjustLayer* layer() const
    {
        return dynamic_cast<AdjustLayer*>(const_cast<Layer*>(ws->Document()->FindLayer(kAdjust).get()));
    }
    bool press(Zenfa::DataView::AbstractTool* tool, IPoint pixel) const
    {
        bool accepted = false;
        IPoint p = over(pixel);
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        IPoint q = over(pixel);
        bool released = false;
        tool->MouseRelease(q, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &released, 0, nullptr);
        return accepted;
    }
    UndoHistory history = levelsDocument();
};

TEST_F(LevelsEyedropperWindowTest, APressSetsTheBlackPointAndTheToolGoesBack)
{
    EyeDropperTool previous;
    window->SetTool(&previous);
    Adj_LevelsUI panel(layer());
    panel.start(ws.get());
    auto* black = panel.findChild<QToolButton*>(QStringLiteral("btnBlackPoint"));
    ASSERT_TRUE(black);

    black->click();
    ASSERT_EQ(window->GetTool(), &panel.EyeDroppers().Tool());
    ASSERT_TRUE(press(window->GetTool(), kPixel));
    const auto& map = panel.WorkingMap();
    ASSERT_EQ(map.size(), 4u);
    // The eyedropper's 3 x 3 mean at this zoom: the pixel and eight of the background.
    EXPECT_NEAR(map.at(2).SrcDark, (200 + 8 * 10) / 9.0f / 255, 1e-5);
    EXPECT_NEAR(map.at(3).SrcDark, (100 + 8 * 20) / 9.0f / 255, 1e-5);
    EXPECT_NEAR(map.at(4).SrcDark, (51 + 8 * 30) / 9.0f / 255, 1e-5);
    EXPECT_TRUE(map.at(0).isIdentity());
    EXPECT_EQ(map.at(2).SrcLight, 1.0f);

    // The second click gives the window its tool back; a press then reaches that tool only.
    black->click();
    EXPECT_EQ(window->GetTool(), &previous);
    EXPECT_FALSE(black->isChecked());

    // accept does too.
    black->click();
    ASSERT_EQ(window->GetTool(), &panel.EyeDroppers().Tool());
    panel.accept(true);
    EXPECT_EQ(window->GetTool(), &previous);
    ASSERT_FALSE(ws->UndoTree().Root()->Branches.empty());
    EXPECT_EQ(ws->UndoTree().Root()->Branches.back().Name, QStringLiteral("Adjustment Property"));
    window->SetTool(nullptr);
}

} // namespace
