// The Curves panel's add-point eyedropper on a small workspace shown in an image window: a press
// over a known pixel puts a point on the current curve at the picked value, a drag with the
// button held lowers and raises it by the share of the viewport's height it covers, and the
// window gets its tool back at accept.

#include "panels/adjustments/Adj_CurvesUI.h"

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
#include "widgets/CurvesWidget.h"
#include "workspace/WorkSpace.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::DataView::EyeDropperTool;

namespace {

constexpr std::uint32_t kAdjust = 2;

// An opaque RGB background of one colour (green 153 = 0.6), under an empty Curves layer.
UndoHistory curvesDocument()
{
    const ISize size(40, 30);
    PixelPlane::shared_ptr_t plane(new PixelPlane(RgbAlphaSet, TypeU8, size, PixelPlane::ProfilePtr()));
    const IRect all(IPoint(0, 0), size);
    for (const auto& [id, value] : {std::pair<uint32_t, uint8_t>{ChannelRed, 51},
                                    {ChannelGreen, 153},
                                    {ChannelBlue, 204},
                                    {ChannelAlpha, 255}})
        plane->channelForWrite(id)->fillRect(all, &value);
    UndoHistory history;
    WorkSpace::NewDocument(history, Layer::RasterKind, plane, QImage(), 72);
    DocumentData::ptr_t& d = history.Items.front().Snapshot;
    auto* adjust = new AdjustLayer;
    adjust->SetAdjustment(Adjustment::ptr_t(new Adjustment_Curves));
    adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    adjust->SetChannelMask(RgbAlphaSet);
    adjust->SetId(kAdjust);
    adjust->SetName(QStringLiteral("Curves"));
    Layer::ptr_t handle(adjust);
    d->InsertLayer(handle, 0, 0, 0);
    return history;
}

class CurvesEyedropperWindowTest : public ::testing::Test, protected vftest::WorkSpaceWindow {
protected:
    void SetUp() override { open(history, "curves"); }
    void TearDown() override { close(); }

    AdjustLayer* layer() const
    {
        return dynamic_cast<AdjustLayer*>(const_cast<Layer*>(ws->Document()->FindLayer(kAdjust).get()));
    }
    UndoHistory history = curvesDocument();
};

TEST_F(CurvesEyedropperWindowTest, AddPointPressAndDrag)
{
    EyeDropperTool previous;
    window->SetTool(&previous);
    Adj_CurvesUI panel(layer());
    panel.start(ws.get());
    // Green is current.
    panel.findChild<QComboBox*>(QStringLiteral("cbChannel"))->setCurrentIndex(2);
    auto* add = panel.findChild<QToolButton*>(QStringLiteral("btnAddPoint"));
    add->click();
    Zenfa::DataView::AbstractTool* tool = window->GetTool();
    ASSERT_EQ(tool, &panel.EyeDroppers().Tool());

    IPoint at = over(IPoint(20, 15));
    bool accepted = false;
    tool->MousePress(at, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    ASSERT_TRUE(accepted);
    const auto green = [&] { return panel.WorkingChannels().at(3).Points; };
    ASSERT_EQ(green().size(), 3u);
    EXPECT_NEAR(green()[1].X, 0.6f, 1e-3f);
    EXPECT_NEAR(green()[1].Y, 0.6f, 1e-2f);

    // A drag down by a tenth of the viewport's height lowers the point by 0.1.
    const int h = window->GetActiveViewport()->GetSize().height;
    ASSERT_GT(h, 20);
    IPoint down(at.x, at.y + h / 10);
    bool moved = false;
    tool->MouseMove(down, Qt::LeftButton, Qt::NoModifier, &moved, 0, nullptr);
    ASSERT_EQ(green().size(), 3u);
    EXPECT_NEAR(green()[1].Y, 0.6f - float(h / 10) / float(h), 1e-2f);
    // Each step starts from the press: up by the same amount raises it above its first output.
    IPoint up(at.x, at.y - h / 10);
    tool->MouseMove(up, Qt::LeftButton, Qt::NoModifier, &moved, 0, nullptr);
    ASSERT_EQ(green().size(), 3u);
    EXPECT_NEAR(green()[1].Y, 0.6f + float(h / 10) / float(h), 1e-2f);
    IPoint back(at.x, at.y);
    bool released = false;
    tool->MouseRelease(back, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &released, 0, nullptr);

    panel.accept(true);
    EXPECT_EQ(window->GetTool(), &previous);
    EXPECT_FALSE(add->isChecked());
    EXPECT_EQ(ws->UndoTree().Root()->Branches.back().Name, QStringLiteral("Adjustment Property"));
    window->SetTool(nullptr);
}

} // namespace
