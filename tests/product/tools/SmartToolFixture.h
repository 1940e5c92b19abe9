/*
 * SetUp opens an empty document and notes how many undo steps it has; a test then sets the Lab
 * colours, makes a tool and drives strokes in image coordinates. Strokes are finished off the main
 * thread's call, so settle() has to run before steps() or selection() is read. The window keeps
 * only a raw pointer to the tool, which the fixture owns.
 */
#pragma once
// A shown image window over a workspace with one document, for the colour-similarity brush: the
// tool made for a role, strokes driven through its pointer calls, the undo steps and the active
// selection read back.

#include "product/tools/SmartTool.h"

#include "product/tools/SmartBrushFixtures.h"

#include "display/DecoShapes.h"
#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/UndoRedoTree.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/tools/WorkspaceWindowFixture.h"
#include "support/EventWait.h"
#include "support/StyleGallery.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaParam.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace smarttest {

using namespace Zenfa;
using vftest::Lab;
using Zenfa::Document::Selection;
using Zenfa::Document::WorkSpace;

// 4 x 3 whole tiles of 64 pixels, small enough to compare selections pixel by pixel.
constexpr ISize kImage(256, 192);
// The two colours differ in all three bytes, by 110, 32 and 28. The tests with a flat object rely
// on a tolerance of 25 keeping them apart.
constexpr Lab kBackground = {180, 128, 128};
constexpr Lab kObject = {70, 160, 100};

using Bytes = std::vector<std::uint8_t>;

class SmartBrush : public vftest::WorkspaceWindowTest {
public:
    void SetUp() override
    {
        WorkspaceWindowTest::SetUp();
        // A fatal failure in a called function returns from that function alone, so SetUp has to
        // check and stop itself, here and after opening the document.
        if (HasFatalFailure())
            return;
        openDocument(DataStorage::PixelPlane::shared_ptr_t(new DataStorage::PixelPlane(
            0x201C, DataStorage::TypeU8, kImage, DataStorage::PixelPlane::ProfilePtr())));
        if (HasFatalFailure())
            return;
        // Tests count steps relative to this number, so steps that exist before the first stroke
        // do not matter.
        baseSteps = steps().size();
    }
    void dropTool() override { tool.reset(); }

    void setLab(const std::function<Lab(int, int)>& colour)
    {
        // The plane is written straight into the data utilities, so a stroke compares the colours
        // the test chose and does not depend on the document's pixels.
        utils->planeE() = vftest::makeLabPlane(kImage.width, kImage.height, colour);
    }

    // Replaces the previous tool, which is destroyed at the assignment. If that tool is still in
    // the window, call window->SetTool(nullptr) first, or the window is left with a dangling
    // pointer.
    SmartTool& makeTool(int role, int penSize, int mode, int tolerance)
    {
        tool = std::make_unique<SmartTool>();
        tool->SetDataUtils(utils.get());
        // Titles and icons are registered by role number; the strokes' undo steps are expected to
        // carry those of role 1.
        tool->SetTitle(1, "PluginUIClass", "Quick Selection");
        tool->SetIconName(1, "tools/smart_brush");
        tool->SetTitle(2, "PluginUIClass", "Select Eraser");
        tool->SetIconName(2, "tools/erase");
        if (role == 2)
            tool->SetKeySwitching(false);
        tool->ToolId = role;
        // Role 2 is given mode and lambda as well, and takes the mode, although its GetParams
        // leaves both out.
        tool->SetParams({{"maxSize", role == 1 ? 200 : 1000},
                         {"penSize", penSize},
                         {"mode", mode},
                         {"lambda", tolerance}});
        tool->ParamsUI();
        window->SetTool(tool.get());
        return *tool;
    }

    IPoint at(double x, double y)
    {
        // The pointer calls take viewport points. Rounding to nearest rather than cutting off
        // keeps the point within half a viewport pixel: 95.6 becomes 96, not 95.
        const DPoint v = window->GetMasterViewport()->ImageToViewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    void press(IPoint p)
    {
        bool accepted = false;
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        EXPECT_TRUE(accepted);
    }
    void move(IPoint p)
    {
        bool accepted = false;
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
    }
    void release(IPoint p)
    {
        // The button is no longer held at release, so NoButton is passed as the held state and
        // LeftButton as the one that changed.
        bool accepted = false;
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    }
    void settle()
    {
        // Pumps events for up to 10000 ms, since the stroke needs the main loop to finish. Both
        // conditions are needed: no work running and no stroke open.
        vftest::processEventsUntil(10000, [&] { return !tool->IsBusy() && !tool->StrokeActive(); });
        QCoreApplication::processEvents();
    }
    void stroke(const std::vector<DPoint>& points)
    {
        // Needs at least one point. With a single one there are no moves, and press and release
        // fall on the same spot, which is a click.
        press(at(points.front().x, points.front().y));
        for (std::size_t i = 1; i < points.size(); ++i)
            move(at(points[i].x, points[i].y));
        release(at(points.back().x, points.back().y));
        settle();
    }
    bool key(int k, bool down, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        if (down)
            tool->KeyPress(k, m, false, &accepted, 0);
        else
            tool->KeyRelease(k, m, false, &accepted, 0);
        // Tells whether the tool took the key; false means it was left to others.
        return accepted;
    }

    std::vector<std::pair<QString, QString>> steps() const
    {
        std::vector<std::pair<QString, QString>> out;
        // Follows the active path from the root: the entries of a node up to the active one, then
        // the active entry's child. Entries after the active one are not on the path and are not
        // counted. The walk ends at a null child or an active index out of range.
        const Document::UndoRedo* node = ws->UndoTree().Root().get();
        // The steps of a node follow one another in its branch list, up to the active one.
        while (node && node->ActiveBranch >= 0 && node->ActiveBranch < int(node->Branches.size())) {
            for (int i = 0; i <= node->ActiveBranch; ++i) {
                const auto& b = node->Branches[std::size_t(i)];
                if (b.Kind == Document::UndoRedo::Step)
                    out.emplace_back(b.Name, b.Icon);
            }
            node = node->Branches[std::size_t(node->ActiveBranch)].Child.get();
        }
        return out;
    }

    // The active selection as a document-sized mask.
    Bytes selection() const
    {
        // With no active selection, or one without a mask, the result is all zeros, so a test can
        // compare it without asking first.
        Bytes out(std::size_t(kImage.width * kImage.height), 0);
        const Selection::ptr_t& s = ws->Document()->FindSelection(ws->ActiveSelectionId(), false);
        if (!s || !s->Mask())
            return out;
        const Bytes mask = vftest::channelBytes(*s->Mask());
        const int w = s->Mask()->width(), h = s->Mask()->height();
        for (int y = 0; y < kImage.height; ++y)
            for (int x = 0; x < kImage.width; ++x) {
                // The mask may be smaller than the document and shifted. With an offset of (10,
                // 5), document pixel (12, 9) reads mask pixel (2, 4); pixels the mask does not
                // cover stay 0.
                const int mx = x - s->Offset().x, my = y - s->Offset().y;
                if (mx >= 0 && my >= 0 && mx < w && my < h)
                    out[std::size_t(y * kImage.width + x)] = mask[std::size_t(my * w + mx)];
            }
        return out;
    }

    std::uint32_t makeSelection(const IRect& rect)
    {
        ws->BeginTransaction("make", "", 0x05);
        Selection::ptr_t s(new Selection);
        s->SetMask(Selection::ChannelHandle(new DataStorage::DataChannel(kImage, DataStorage::TypeU8)));
        const std::uint8_t full = 255;
        s->MaskForEdit()->fillRect(rect, &full);
        const std::uint32_t id = ws->AddSelection(s, true, 0, 1);
        ws->CommitTransaction();
        QCoreApplication::processEvents();
        // Making the selection goes through a transaction of its own, so the base is taken again
        // and baseSteps + 1 still means one stroke.
        baseSteps = steps().size();
        return id;
    }

    std::unique_ptr<SmartTool> tool;
    std::size_t baseSteps = 0;
};

} // namespace smarttest
