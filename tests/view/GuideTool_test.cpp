// The guide tool: new guidelines out of the rulers, picking and dragging existing ones (move,
// copy, delete, pivot, ends, rotation), the pointer's rounding and snapping, the live read-out,
// auto-scroll at the view's edge, and the cursors.

#include "application/ZenfaApplication.h"
#include "styles/StyleRegistry.h"
#include "support/SelfProcess.h"
#include "support/StyleGallery.h"
#include "support/ViewToolRecorder.h"
#include "view/GuideTool.h"
#include "view/MouseInfoPanel.h"
#include "view/ToolCalls.h"
#include "view/ViewOverlays.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataView::GuideLine;
using Zenfa::DataView::GuideLineItem;
using Zenfa::DataView::GuideTool;
using Zenfa::DataView::ViewOverlays;

// The tool with its owner's one operation written down.
template <int M> class RecordingGuideTool : public GuideTool {
public:
    // M is the mode handed to the tool: 0 edits existing guidelines, 1 makes new ones out of the
    // rulers.
    RecordingGuideTool() : GuideTool(M) {}
    void CommitGuides(const QString& name) override
    {
        // The snapshot is taken during the call, so tests can check that the overlays already hold
        // the new list when the owner is told. It reads through GetWindow(), so the tool has to be
        // on a window whenever it commits.
        commits << name;
        committed.push_back(GetWindow()->GetOverlays()->GetGuides());
    }
    QStringList commits;
    // Entry i is the list as it stood at commits[i]. The pairing holds as long as neither is
    // cleared alone; a test that clears just commits must not index this one.
    std::vector<std::vector<GuideLine>> committed;
};

using EditingTool = RecordingGuideTool<0>;
using RulerGuideTool = RecordingGuideTool<1>;

// Copying takes both keys: Alt alone turns snapping off or rotates in steps, and keeps the plain
// cursors.
constexpr Qt::KeyboardModifiers kCopy = Qt::ShiftModifier | Qt::AltModifier;

// A pointer move with no button held.
void hoverAt(GuideTool& tool, IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    bool accepted = false;
    tool.MouseMove(p, Qt::NoButton, m, &accepted, 0, nullptr);
}

// An exact comparison, meant for stored guidelines whose coordinates are whole pixels or halves
// and so have no rounding error. Computed positions are compared with a tolerance instead.
bool sameLine(const GuideLine& a, const GuideLine& b)
{
    return a.x == b.x && a.y == b.y && a.angle == b.angle;
}

// Shared by both modes through the tool type. The base depends on Tool, which is why inherited
// members need this-> to be found.
template <class Tool> class GuideToolTest : public vftest::ToolWindowTest<Tool> {
protected:
    ViewOverlays& overlays() { return *this->window->GetOverlays(); }
    // A 400 x 300 image filling the view at zoom 1: viewport and image pixels coincide.
    void showGuides(const std::vector<GuideLine>& guides, ISize image = ISize(400, 300), double zoom = 1.0)
    {
        this->showWithTool(image, zoom);
        // Snapping would pull positions near the canvas edges, so it starts off and a test that
        // wants it turns it on after this call. Guidelines must be shown, since hidden ones cannot
        // be picked.
        overlays().SetSnappingEnabled(false);
        overlays().SetGuidesShown(true);
        overlays().SetGuides(guides);
    }
    QString readout()
    {
        // The panel may not exist yet when asked for with false; that reads as an empty text.
        Zenfa::DataView::MouseInfoPanel* panel = overlays().GetInfoPanel(false);
        return panel ? panel->GetLabel()->text() : QString();
    }
};

using RulerModeTest = GuideToolTest<RulerGuideTool>;
using EditingModeTest = GuideToolTest<EditingTool>;

// ---- ruler mode

TEST_F(RulerModeTest, ARulerPressMakesAGuidelineThatTheReleaseAddsRounded)
{
    // At zoom 2 the view shows image pixels 100..300 across: pointer pixels fall on half pixels.
    showGuides({}, ISize(400, 300), 2.0);
    // Starting hidden shows that adding a guideline turns them on and that this is announced once.
    overlays().SetGuidesShown(false);
    QSignalSpy told(window.get(), &Zenfa::DataView::ImageWindow::InternalAssistantChanged);

    overlays().SetRulerDragOrientation(1);
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(101, 40)));
    // x is 100 + 101 / 2 = 150.5. y is the middle of the image height, 150, and not the pointer's
    // own 75 + 40 / 2 = 95.
    EXPECT_TRUE(sameLine(tool->PressedLine().line, GuideLine{150.5, 150, 90.0f}));
    vftest::toolMove(*tool, IPoint(103, 90));
    EXPECT_EQ(tool->Working().line.x, 151.5);
    EXPECT_EQ(tool->Working().line.y, 150.0) << "a vertical guideline moves across only";
    // The read-out rounds while the working line keeps 151.5; the line itself is rounded at the
    // release.
    EXPECT_EQ(readout(), "X: 152px");
    vftest::toolRelease(*tool, IPoint(103, 90));
    ASSERT_EQ(tool->commits, QStringList{"New Guidelines"});
    ASSERT_EQ(tool->committed[0].size(), 1u);
    EXPECT_TRUE(sameLine(tool->committed[0][0], GuideLine{152, 150, 90.0f})) << "rounded half away from zero";
    EXPECT_TRUE(overlays().GuidesShown());
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_FALSE(tool->LineDecoration().Flags() & Zenfa::GPU::Decoration::Visible);

    // The other ruler makes a horizontal guideline through the middle of the width; guidelines
    // already shown are not announced again.
    overlays().SetRulerDragOrientation(0);
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(30, 21)));
    // The view starts at image row 75 at this zoom, so y is 75 + 21 / 2 = 85.5. The release at 41
    // gives 95.5, stored as 96.
    EXPECT_TRUE(sameLine(tool->PressedLine().line, GuideLine{200, 85.5, 0.0f}));
    vftest::toolMove(*tool, IPoint(60, 41));
    EXPECT_EQ(tool->Working().line.x, 200.0);
    vftest::toolRelease(*tool, IPoint(60, 41));
    ASSERT_EQ(tool->commits.size(), 2);
    ASSERT_EQ(tool->committed[1].size(), 2u);
    EXPECT_TRUE(sameLine(tool->committed[1][1], GuideLine{200, 96, 0.0f}));
    EXPECT_EQ(told.count(), 1);
}

TEST_F(RulerModeTest, ReleasedOutsideTheViewNothingIsAdded)
{
    showGuides({});
    overlays().SetGuidesShown(false);
    overlays().SetRulerDragOrientation(1);
    // Pointer positions are relative to the viewport, so -6 lies left of it. The press is still
    // taken, because a drag out of a ruler begins outside the view.
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(-6, 100)));
    vftest::toolMove(*tool, IPoint(-30, 100));
    vftest::toolRelease(*tool, IPoint(-30, 100));
    EXPECT_TRUE(tool->commits.isEmpty());
    EXPECT_TRUE(overlays().Guides().empty());
    // Guidelines that were hidden stay hidden when the drag adds none.
    EXPECT_FALSE(overlays().GuidesShown());
    // A ruler tool never takes up an existing guideline under the pointer.
    overlays().SetGuidesShown(true);
    overlays().SetGuides({GuideLine{100, 150, 90.0f}});
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(100, 40)));
    vftest::toolMove(*tool, IPoint(120, 40));
    vftest::toolRelease(*tool, IPoint(120, 40));
    // The press lay exactly on the old guideline, yet the drag added a second one and left the
    // first at 100.
    ASSERT_EQ(overlays().GetGuides().size(), 2u);
    EXPECT_EQ(overlays().GetGuides()[0].x, 100.0);
    EXPECT_EQ(tool->commits, QStringList{"New Guidelines"});
}

// ---- picking

TEST_F(EditingModeTest, PickingFindsTheNearestGuidelineAndThePartUnderThePointer)
{
    struct Case {
        std::vector<GuideLine> guides;
        IPoint at;
        Qt::KeyboardModifiers modifiers;
        int index, part, cursor;
    };
    // At 103 the lines at 100 and 106 are both 3 away and the first wins. At 104 the line at 106
    // is 2 away against 4, so it wins from either place in the list. The handles of the pivot at y
    // = 150 sit at 133 and 167, so 134 and 166 each miss them by one pixel.
    const Case cases[] = {
        // 4 viewport pixels (plus 0.1 image pixel) reach; 5 do not.
        {{{100, 150, 90}}, {104, 60}, {}, 0, GuideTool::PartLine, GuideTool::CursorSplitHor},
        {{{100, 150, 90}}, {105, 60}, {}, -1, GuideTool::PartNone, -1},
        {{{100, 150, 90}}, {104, 60}, kCopy, 0, GuideTool::PartLine, GuideTool::CursorSplitHorCopy},
        // Equally near: the first in the list.
        {{{100, 150, 90}, {106, 150, 90}}, {103, 60}, {}, 0, GuideTool::PartLine, GuideTool::CursorSplitHor},
        {{{106, 150, 90}, {100, 150, 90}}, {104, 60}, {}, 0, GuideTool::PartLine, GuideTool::CursorSplitHor},
        {{{100, 150, 90}, {106, 150, 90}}, {104, 60}, {}, 1, GuideTool::PartLine, GuideTool::CursorSplitHor},
        {{{200, 80, 0}}, {50, 82}, {}, 0, GuideTool::PartLine, GuideTool::CursorSplitVer},
        {{{200, 150, 45}}, {250, 202}, {}, 0, GuideTool::PartLine, GuideTool::CursorMove},
        {{{200, 150, 45}}, {250, 202}, kCopy, 0, GuideTool::PartLine, GuideTool::CursorCopy},
        // The point before the rotation handles, the handles (17 pixels out) before the ends.
        {{{100, 150, 90}}, {101, 151}, {}, 0, GuideTool::PartPivot, GuideTool::CursorPivot},
        {{{100, 150, 90}}, {100, 134}, {}, 0, GuideTool::PartRotate, GuideTool::CursorRotate},
        {{{100, 150, 90}}, {100, 166}, kCopy, 0, GuideTool::PartRotate, GuideTool::CursorRotateCopy},
        // An end on the top edge slides sideways, one on the left edge up and down.
        {{{100, 150, 90}}, {100, 2}, {}, 0, GuideTool::PartStart, GuideTool::CursorSizeHor},
        {{{100, 150, 90}}, {100, 298}, kCopy, 0, GuideTool::PartEnd, GuideTool::CursorSizeHorCopy},
        {{{200, 80, 0}}, {1, 80}, {}, 0, GuideTool::PartStart, GuideTool::CursorSizeVer},
        {{{200, 80, 0}}, {399, 80}, kCopy, 0, GuideTool::PartEnd, GuideTool::CursorSizeVerCopy},
        // Placeholders and lines outside the view are skipped.
        {{{100, 150, 777}, {500, 150, 90}}, {100, 60}, {}, -1, GuideTool::PartNone, -1},
    };
    showGuides({});
    for (const Case& c : cases) {
        overlays().SetGuides(c.guides);
        // Moves off the guidelines first, so that a hover left over from the case before cannot
        // stand in for a hit.
        tool->HitTest(IPoint(390, 290), {});
        tool->HitTest(c.at, c.modifiers);
        const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
        EXPECT_EQ(tool->HoverIndex(), c.index) << where;
        // With nothing hit the index is the whole result; part and cursor are not compared.
        if (c.index < 0)
            continue;
        EXPECT_EQ(tool->HoverPart(), c.part) << where;
        EXPECT_EQ(tool->CursorTag(), c.cursor) << where;
        // A hit on a part other than the pivot shows the pivot marker too.
        EXPECT_TRUE(tool->PivotMarker().Flags() & Zenfa::GPU::Decoration::Visible) << where;
    }
    // Leaving hides the handles.
    tool->HitTest(IPoint(390, 290), {});
    EXPECT_FALSE(tool->PivotMarker().Flags() & Zenfa::GPU::Decoration::Visible);
    EXPECT_FALSE(tool->StartHandle().Flags() & Zenfa::GPU::Decoration::Visible);
}

TEST_F(EditingModeTest, LockedOrHiddenGuidelinesAreNeverPicked)
{
    showGuides({{100, 150, 90}});
    vftest::ViewToolRecorder paired;
    tool->SetPairedTool(&paired);
    hoverAt(*tool, IPoint(100, 60));
    EXPECT_EQ(tool->HoverIndex(), 0);
    // The paired tool is told 2 when a guideline is hovered and 0 when the hover ends, so the two
    // tools do not both set a cursor.
    EXPECT_EQ(paired.take(), QStringList{"UpdateCursor 2"}) << "the paired tool gives up its cursor";
    overlays().SetGuidesLocked(true);
    // Each hover goes one pixel further down the same line, so the pointer is still over it and
    // the lock alone explains the lost hit.
    hoverAt(*tool, IPoint(100, 61));
    EXPECT_EQ(tool->HoverIndex(), -1);
    EXPECT_EQ(paired.take(), QStringList{"UpdateCursor 0"});
    // A refused press starts no drag and is reported as not taken.
    EXPECT_FALSE(vftest::toolPress(*tool, IPoint(100, 61)));
    overlays().SetGuidesLocked(false);
    overlays().SetGuidesShown(false);
    hoverAt(*tool, IPoint(100, 62));
    EXPECT_EQ(tool->HoverIndex(), -1);
    EXPECT_FALSE(vftest::toolPress(*tool, IPoint(100, 62)));
    EXPECT_FALSE(tool->IsDragging());
}

TEST_F(EditingModeTest, ShiftWithAltSwitchesToTheCopyCursorsAndLosingThePointerHidesTheHandles)
{
    showGuides({{100, 150, 90}});
    // Alt alone is not copy mode, so the cursor is the plain one.
    hoverAt(*tool, IPoint(101, 60), Qt::AltModifier);
    EXPECT_EQ(tool->CursorTag(), GuideTool::CursorSplitHor);
    // The Shift key's press arrives before the modifiers hold it, its release after.
    EXPECT_TRUE(vftest::toolKey(*tool, true, Qt::Key_Shift, Qt::AltModifier));
    EXPECT_TRUE(tool->CopyMode());
    EXPECT_EQ(tool->CursorTag(), GuideTool::CursorSplitHorCopy);
    // kCopy still holds Shift here, so the tool has to go by the released key and not by the
    // modifiers.
    EXPECT_TRUE(vftest::toolKey(*tool, false, Qt::Key_Shift, kCopy));
    EXPECT_EQ(tool->CursorTag(), GuideTool::CursorSplitHor);
    EXPECT_FALSE(vftest::toolKey(*tool, false, Qt::Key_Alt, Qt::NoModifier)) << "no modifier left: no change";

    ASSERT_TRUE(tool->PivotMarker().Flags() & Zenfa::GPU::Decoration::Visible);
    // The same call with 2 that this tool makes on its paired tool: it gives up the cursor and
    // hides its handles.
    tool->UpdateCursor(2);
    EXPECT_FALSE(tool->PivotMarker().Flags() & Zenfa::GPU::Decoration::Visible);
    EXPECT_EQ(tool->CursorTag(), -1);
    EXPECT_EQ(tool->HoverIndex(), 0) << "the hovered guideline is kept for the pointer's return";
}

TEST_F(EditingModeTest, AltMidDragLetsGoOfTheSnapAndItsReleaseSnapsAgain)
{
    showGuides({{100, 150, 90}});
    overlays().SetSnappingEnabled(true);
    const IRect area = window->GetMasterViewport()->GetGeometry();
    const QPoint pointer = window->GetGPUWidget()->mapToGlobal(QPoint(area.left + 3, area.top + 60));
    // Key events carry no position, so the tool has to ask the window where the pointer is. The
    // source answers with the global position of view point (3, 60), the spot of the last move,
    // and not with the real mouse.
    window->SetPointerSource([pointer] { return pointer; });
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(100, 60)));
    vftest::toolMove(*tool, IPoint(3, 60));
    // The pointer is at 3, within reach of the canvas edge at 0, so the line snaps there.
    EXPECT_EQ(tool->Working().line.x, 0.0);
    EXPECT_TRUE(vftest::toolKey(*tool, true, Qt::Key_Alt, Qt::AltModifier));
    // The key alone reruns the step at the pointer's position: no move is sent between these
    // checks.
    EXPECT_EQ(tool->Working().line.x, 3.0);
    EXPECT_TRUE(vftest::toolKey(*tool, false, Qt::Key_Alt, Qt::AltModifier));
    EXPECT_EQ(tool->Working().line.x, 0.0);
    vftest::toolRelease(*tool, IPoint(3, 60));
    EXPECT_EQ(overlays().GetGuides()[0].x, 0.0);
}

TEST_F(EditingModeTest, TheWheelFineTunesASnappedDrag)
{
    showGuides({{100, 150, 90}});
    overlays().SetSnappingEnabled(true);
    auto wheel = [&](IPoint at, int delta) {
        bool accepted = false;
        // The button is passed as held also for the first call, so its refusal comes from there
        // being no drag and not from the buttons.
        tool->MouseWheel(at, Qt::LeftButton, {}, delta, 2, &accepted, 0);
        return accepted;
    };
    EXPECT_FALSE(wheel(IPoint(100, 60), 120)) << "only while dragging";
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(100, 60)));
    vftest::toolMove(*tool, IPoint(3, 60));
    EXPECT_EQ(tool->Working().line.x, 0.0);
    // Each 120 of the wheel moves the snapped x one pixel back from the edge it snapped to.
    EXPECT_TRUE(wheel(IPoint(3, 60), 240));
    // Snapped to 0, then 240 / 120 = 2 pixels back gives -2. The next turn counts from there: -2 +
    // 480 / 120 = 2.
    EXPECT_EQ(tool->Working().line.x, -2.0);
    EXPECT_TRUE(wheel(IPoint(3, 60), -480));
    EXPECT_EQ(tool->Working().line.x, 2.0);
    vftest::toolRelease(*tool, IPoint(3, 60));
    // The release at the same spot keeps the fine-tuned 2; neither the pointer's 3 nor the snapped
    // 0 comes back.
    EXPECT_EQ(overlays().GetGuides()[0].x, 2.0);
}

// ---- dragging existing guidelines

TEST_F(EditingModeTest, AFinishedDragIsRecordedByWhatItDid)
{
    // Each case drags the first of two vertical guidelines from (100, 60). commits is what the
    // owner is told and after is the list that must remain; an empty commits means that the drag
    // left no trace.
    struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        IPoint to;
        bool escape;
        QStringList commits;
        std::vector<GuideLine> after;
    };
    const GuideLine a{100, 150, 90}, b{250, 150, 90};
    const Case cases[] = {
        {"moved", {}, {130, 60}, false, {"Refresh Guidelines"}, {{130, 150, 90}, b}},
        {"copied", kCopy, {130, 60}, false, {"New Guidelines"}, {a, b, {130, 150, 90}}},
        {"out of view", {}, {-50, 60}, false, {"Delete Guideline"}, {b}},
        {"copy out of view", kCopy, {-50, 60}, false, {}, {a, b}},
        {"not moved", {}, {100, 60}, false, {}, {a, b}},
        {"escaped", {}, {130, 60}, true, {}, {a, b}},
        // Onto another guideline's point and angle: the moved one stays where it was.
        {"onto another", {}, {250, 60}, false, {}, {a, b}},
    };
    showGuides({});
    for (const Case& c : cases) {
        overlays().SetGuides({a, b});
        tool->commits.clear();
        ASSERT_TRUE(vftest::toolPress(*tool, IPoint(100, 60), c.modifiers)) << c.what;
        // The case that is not moved gets no move event at all, just a press and a release.
        if (c.to != IPoint(100, 60)) {
            // A first move 10 pixels short of the goal gets the drag under way, so the hidden
            // original can be checked before the final step.
            vftest::toolMove(*tool, IPoint(c.to.x - 10, c.to.y), c.modifiers);
            if (!(c.modifiers & Qt::ShiftModifier)) {
                // While a guideline is moved its entry in the list holds the angle 777, a
                // placeholder that is neither drawn nor picked. The entry keeps its index, so an
                // escape can put the line back. A copy leaves the original in sight and needs
                // none.
                EXPECT_EQ(overlays().Guides()[0].line.angle, 777.0f) << c.what << ": the moved line hides";
            }
            vftest::toolMove(*tool, c.to, c.modifiers);
        }
        if (c.escape) {
            bool accepted = false;
            // Escape ends the drag at once, but the button still comes up afterwards; the release
            // below must then commit nothing.
            tool->KeyPress(Qt::Key_Escape, {}, false, &accepted, 0);
            EXPECT_TRUE(accepted);
            EXPECT_FALSE(tool->IsDragging());
        }
        vftest::toolRelease(*tool, c.to, c.modifiers);
        EXPECT_EQ(tool->commits, c.commits) << c.what;
        const std::vector<GuideLine> now = overlays().GetGuides();
        ASSERT_EQ(now.size(), c.after.size()) << c.what;
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(sameLine(now[i], c.after[i])) << c.what << " " << i;
        // Guides() is the list in which the placeholder stood during the drag, so its size is
        // checked besides that of GetGuides().
        EXPECT_EQ(overlays().Guides().size(), c.after.size()) << c.what << ": no placeholder is left";
        EXPECT_EQ(tool->DragPart(), 0);
    }
}

TEST_F(EditingModeTest, TheSnapMaskFollowsTheDraggedGuidelineAndSkipsGuidelines)
{
    showGuides({{100, 150, 90}, {200, 80, 0}, {300, 150, 30}, {150, 150, 90}});
    overlays().SetSnappingEnabled(true);
    EXPECT_EQ(tool->GetSnapMask(), 247u);
    struct Case {
        IPoint at;
        std::uint32_t mask;
    };
    // Against the 247 without a drag, a vertical guideline adds 512 (759) and a horizontal one 256
    // (503). The slanted one adds neither.
    for (const Case& c : {Case{{100, 60}, 759u}, Case{{50, 80}, 503u}, Case{{300, 150}, 247u}}) {
        ASSERT_TRUE(vftest::toolPress(*tool, c.at));
        EXPECT_EQ(tool->GetSnapMask(), c.mask);
        bool accepted = false;
        // Escape puts the guideline back, so the next press finds it in its first place.
        tool->KeyPress(Qt::Key_Escape, {}, false, &accepted, 0);
    }
    // Dragged to 2 pixels from another guideline, it stays where the pointer put it; 3 pixels
    // from the canvas edge it snaps there.
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(100, 60)));
    vftest::toolMove(*tool, IPoint(148, 60));
    EXPECT_EQ(tool->Working().line.x, 148.0);
    vftest::toolMove(*tool, IPoint(397, 60));
    EXPECT_EQ(tool->Working().line.x, 400.0);
    // The release brings its own position and makes a last step with it: the move before had
    // snapped to 400, yet 148 is stored.
    vftest::toolRelease(*tool, IPoint(148, 60));
    EXPECT_EQ(overlays().GetGuides()[0].x, 148.0);
}

TEST_F(EditingModeTest, ADoubleClickMovesThePivotToTheClickedSpot)
{
    showGuides({{100, 150, 90}, {300, 150, 30}});
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(101, 60)));
    vftest::toolRelease(*tool, IPoint(101, 60));
    EXPECT_TRUE(tool->commits.isEmpty()) << "a click alone changes nothing";
    bool accepted = false;
    IPoint at(101, 60);
    tool->MouseDoubleClick(at, Qt::LeftButton, {}, Qt::LeftButton, &accepted, 0, nullptr);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(tool->commits, QStringList{"Refresh Guidelines"});
    // The new point is the foot of the click on the line: x stays 100 although the click was at
    // 101, and y takes the clicked 60.
    EXPECT_TRUE(sameLine(overlays().GetGuides()[0], GuideLine{100, 60, 90}));
    // On the slanted line the foot of the click, rounded.
    at = IPoint(257, 125);
    // The hover must be on the second guideline before the click; the assertion below makes sure
    // the right one is meant.
    tool->HitTest(at, {});
    ASSERT_EQ(tool->HoverIndex(), 1);
    vftest::toolPress(*tool, at);
    vftest::toolRelease(*tool, at);
    tool->MouseDoubleClick(at, Qt::LeftButton, {}, Qt::LeftButton, &accepted, 0, nullptr);
    // t is the signed distance along the line from its point to the foot: -37.24 - 12.5 = -49.74.
    // The foot is then (256.92, 125.13), which rounds to (257, 125).
    const double t = (257 - 300) * std::cos(M_PI / 6) + (125 - 150) * std::sin(M_PI / 6);
    const GuideLine moved = overlays().GetGuides()[1];
    EXPECT_EQ(moved.x, std::round(300 + t * std::cos(M_PI / 6)));
    EXPECT_EQ(moved.y, std::round(150 + t * std::sin(M_PI / 6)));
    // One commit for each double-click; the plain clicks before them added none.
    EXPECT_EQ(tool->commits.size(), 2);
}

TEST_F(EditingModeTest, DraggingPastTheViewScrollsAndTheGuidelineFollowsTheImage)
{
    // Image pixels 400..800 across are shown.
    showGuides({{600, 450, 90}}, ISize(1200, 900));
    // The view is 400 wide and starts at image pixel 400, so 200 in the view is the guideline's
    // 600. Row 100 is 50 pixels above its point and clear of the handles.
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(200, 100)));
    vftest::toolMove(*tool, IPoint(-10, 100));
    EXPECT_EQ(tool->ScrollStep(), DPoint(-6, 0));
    ASSERT_TRUE(tool->IsScrolling());
    const Zenfa::GPU::FastViewport& v = *window->GetMasterViewport();
    // Scrolling runs on a timer, so events are processed until the view has gone at least 20
    // pixels, which takes four steps of 6. The time limit keeps a scroll that does not start from
    // hanging the test.
    vftest::processEventsUntil(5000, [&] { return window->GetImagePivot().x <= 580; });
    EXPECT_EQ(std::fmod(600 - window->GetImagePivot().x, 6.0), 0.0) << "whole steps of 6 pixels";
    // No move was sent meanwhile: the line is worked out again from the resting pointer at -10 as
    // the image passes beneath it.
    EXPECT_EQ(tool->Working().line.x, v.ViewportToImageF(DPoint(-10, 100)).x);
    // Back inside the view the scrolling stops; out again, it goes on.
    vftest::toolMove(*tool, IPoint(20, 100));
    EXPECT_FALSE(tool->IsScrolling());
    vftest::toolMove(*tool, IPoint(-10, 100));
    EXPECT_TRUE(tool->IsScrolling());
    // At the image's left edge the timer stops.
    vftest::processEventsUntil(10000, [&] { return !tool->IsScrolling(); });
    EXPECT_FALSE(tool->IsScrolling());
    EXPECT_EQ(v.ViewportToImageF(DPoint(0, 0)).x, 0.0);
    EXPECT_EQ(tool->Working().line.x, -10.0);
    vftest::toolRelease(*tool, IPoint(-10, 100));
    // The pointer is still 10 pixels outside at the release, so the guideline is deleted, scrolled
    // or not.
    EXPECT_EQ(tool->commits, QStringList{"Delete Guideline"});
}

// ---- one drag step

TEST_F(EditingModeTest, DragStepsRoundSnapAndRotateByTheModifiers)
{
    struct Case {
        const char* what;
        // The line before the drag, the press point, then the moves in order. expected is the
        // working line after the last move, before a release could round it.
        GuideLine line;
        IPoint from;
        std::vector<std::pair<IPoint, Qt::KeyboardModifiers>> moves;
        GuideLine expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // From the rotation handle above (200, 150) to 12 right, 10 up of the pivot.
    const float turned = float(std::atan2(-10.0, 12.0) * 57.295780181884766 + 180.0);
    // Control cuts the pointer to tens towards zero: 137 gives 130 and -15 gives -10. When
    // rotating, (217, 147) becomes (210, 140), 10 right and 10 up of the pivot, hence 135 degrees.
    // A move back onto the press point is ignored, so the first case keeps the 130 of the move
    // before it. The pivot slides along its own line, so just y follows the pointer there.
    const Case cases[] = {
        {"back at the press point",
         {100, 150, 90},
         {100, 60},
         {{{130, 60}, none}, {{100, 60}, none}},
         {130, 150, 90}},
        {"control", {100, 150, 90}, {100, 60}, {{{137, 60}, ctrl}}, {130, 150, 90}},
        {"control below zero", {100, 150, 90}, {100, 60}, {{{-15, 60}, ctrl}}, {-10, 150, 90}},
        {"snapped", {100, 150, 90}, {100, 60}, {{{3, 60}, none}}, {0, 150, 90}},
        {"alt does not snap", {100, 150, 90}, {100, 60}, {{{3, 60}, alt}}, {3, 150, 90}},
        {"copy neither snaps nor rounds", {100, 150, 90}, {100, 60}, {{{3, 60}, kCopy | ctrl}}, {3, 150, 90}},
        {"horizontal", {200, 80, 0}, {50, 80}, {{{70, 107}, none}}, {200, 107, 0}},
        {"slanted", {200, 150, 45}, {250, 200}, {{{260, 190}, none}}, {210, 140, 45}},
        {"pivot", {100, 150, 90}, {100, 150}, {{{140, 100}, none}}, {100, 100, 90}},
        {"rotation by alt", {200, 150, 90}, {200, 133}, {{{212, 140}, alt}}, {200, 150, 140}},
        {"rotation",
         {200, 150, 90},
         {200, 133},
         {{{212, 140}, alt | Qt::ShiftModifier}},
         {200, 150, std::round(turned * 100) / 100}},
        {"rotation, control rounds the pointer",
         {200, 150, 90},
         {200, 133},
         {{{217, 147}, ctrl}},
         {200, 150, 135}},
    };
    showGuides({});
    // showGuides turns snapping off, so this has to come after it.
    overlays().SetSnappingEnabled(true);
    for (const Case& c : cases) {
        overlays().SetGuides({c.line});
        ASSERT_TRUE(vftest::toolPress(*tool, c.from)) << c.what;
        for (const auto& m : c.moves)
            vftest::toolMove(*tool, m.first, m.second);
        const GuideLine& got = tool->Working().line;
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.what;
        EXPECT_FLOAT_EQ(got.angle, c.expected.angle) << c.what;
        bool accepted = false;
        // Ends the drag without storing it, so the next case can set its own line and press anew.
        tool->KeyPress(Qt::Key_Escape, {}, false, &accepted, 0);
    }
}

TEST_F(EditingModeTest, AStepThatLeavesTheAngleChangesNothingAtAll)
{
    showGuides({{200, 150, 90}});
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(200, 133)));
    vftest::toolMove(*tool, IPoint(212, 140), Qt::AltModifier);
    ASSERT_EQ(tool->Working().line.angle, 140.0f);
    // The panel moves along with the drag steps, so an unchanged position shows that the step was
    // dropped as a whole.
    const QPoint shown = overlays().GetInfoPanel(false)->pos();
    // 139.76 degrees, 140 again in steps of 5: neither the line nor the read-out moves.
    vftest::toolMove(*tool, IPoint(213, 139), Qt::AltModifier);
    EXPECT_EQ(tool->Working().line.angle, 140.0f);
    EXPECT_EQ(overlays().GetInfoPanel(false)->pos(), shown);
    // The same spot with Shift added is no longer held to steps of 5: the angle becomes about
    // 139.76, so both line and panel change.
    vftest::toolMove(*tool, IPoint(213, 139), Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_NE(tool->Working().line.angle, 140.0f);
    EXPECT_NE(overlays().GetInfoPanel(false)->pos(), shown);
}

TEST_F(EditingModeTest, AnEndSlidesAlongItsEdgeAndThePivotKeepsItsShare)
{
    struct Case {
        const char* what;
        GuideLine line;
        IPoint from, to;
        // The segment expected after the drag: a is the end that was moved and b the opposite one,
        // which has to stay where it was.
        DPoint a, b;
        float low, high;
    };
    const Case cases[] = {
        // A horizontal line's start on the left edge slides up and down it.
        {"left edge, up", {100, 150, 0}, {0, 150}, {0, 50}, {0, 50}, {400, 150}, -90, 90},
        {"left edge, down", {100, 150, 0}, {0, 150}, {0, 250}, {0, 250}, {400, 150}, -90, 90},
        // A vertical line's start on the top edge slides sideways.
        {"top edge, left", {100, 150, 90}, {100, 0}, {50, 0}, {50, 0}, {100, 300}, 0, 180},
        {"top edge, right", {100, 150, 90}, {100, 0}, {150, 0}, {150, 0}, {100, 300}, 0, 180},
    };
    showGuides({});
    for (const Case& c : cases) {
        overlays().SetGuides({c.line});
        ASSERT_TRUE(vftest::toolPress(*tool, c.from)) << c.what;
        // The press alone sets no drag part; it is fixed by the first move.
        ASSERT_EQ(tool->DragPart(), 0);
        vftest::toolMove(*tool, c.to);
        ASSERT_EQ(tool->DragPart(), GuideTool::PartStart) << c.what;
        const GuideLineItem& w = tool->Working();
        EXPECT_GE(w.line.angle, c.low) << c.what;
        EXPECT_LE(w.line.angle, c.high) << c.what;
        // The new line runs through both ends (to the angle's 2 decimals).
        const double dx = c.b.x - c.a.x, dy = c.b.y - c.a.y;
        const double length = std::hypot(dx, dy);
        const double theta = double(w.line.angle) * M_PI / 180;
        // The cross product divided by the length is the sine of the angle between the line and
        // a-b. An angle rounded to 2 decimals is off by at most 0.005 degrees, about 9e-5, which
        // is within the limit.
        EXPECT_NEAR(std::fabs(std::cos(theta) * dy - std::sin(theta) * dx) / length, 0.0, 2e-4) << c.what;
        // The pivot keeps its distance share from the moved end.
        const double share = c.line.angle == 0 ? 100.0 / 400 : 150.0 / 300;
        EXPECT_NEAR(w.line.x, c.a.x + share * dx, 1e-9) << c.what;
        EXPECT_NEAR(w.line.y, c.a.y + share * dy, 1e-9) << c.what;
        EXPECT_TRUE(readout().contains(QStringLiteral("\nA: "))) << c.what;
        bool accepted = false;
        tool->KeyPress(Qt::Key_Escape, {}, false, &accepted, 0);
        EXPECT_TRUE(sameLine(overlays().GetGuides()[0], c.line)) << c.what << ": escape puts it back";
    }
}

TEST_F(EditingModeTest, TheReadOutShowsWhatIsDraggedInTheRulersUnits)
{
    struct Case {
        GuideLine line;
        IPoint from, to;
        Qt::KeyboardModifiers modifiers;
        int units;
        QString text;
    };
    // A slanted line moves in both directions, so its read-out is a table of two rows. The numbers
    // are the pointer's, 260 and 190, and not those of the line's point at (210, 140).
    const QString table =
        "<html><body><table><tr><td align=right>X: </td><td align=right>%1</td></tr><tr><td "
        "align=right>Y: </td><td align=right>%2</td></tr></table></body></html>";
    // From (183, 150) to (183, 133) the pointer ends 17 left and 17 up of the pivot, which turns
    // the horizontal line by 45 degrees. With the left end at (0, 50) the line rises 100 over 400
    // to it, atan(0.25) = 14.04 degrees, shown with one decimal.
    const Case cases[] = {
        {{100, 150, 90}, {100, 60}, {130, 60}, {}, 0, "X: 130px"},
        {{200, 80, 0}, {50, 80}, {70, 107}, {}, 0, "Y: 107px"},
        {{200, 150, 45}, {250, 200}, {260, 190}, {}, 0, table.arg("260px", "190px")},
        // Millimetres: x at 144 and y at 72 pixels per inch.
        {{200, 150, 45}, {250, 200}, {144, 144}, {}, 2, table.arg("25.4mm", "50.8mm")},
        {{100, 150, 90}, {100, 60}, {144, 60}, {}, 2, "X: 25.4mm"},
        // Rotating a horizontal line from its left handle by 45 degrees.
        {{200, 150, 0}, {183, 150}, {183, 133}, Qt::AltModifier, 0, QString::fromUtf8("A: 45.0\u00B0")},
        {{100, 150, 0}, {0, 150}, {0, 50}, {}, 0, QString::fromUtf8("Y: 50px\nA: 14.0\u00B0")},
    };
    showGuides({});
    overlays().SetResolution({144.0, 72.0});
    for (const Case& c : cases) {
        overlays().SetRulerUnits(c.units);
        overlays().SetGuides({c.line});
        ASSERT_TRUE(vftest::toolPress(*tool, c.from)) << c.text.toStdString();
        vftest::toolMove(*tool, c.to, c.modifiers);
        // Read before the release, which hides the panel again.
        EXPECT_EQ(readout(), c.text);
        EXPECT_TRUE(overlays().GetInfoPanel(false)->isVisible());
        vftest::toolRelease(*tool, c.to, c.modifiers);
        EXPECT_FALSE(overlays().GetInfoPanel(false)->isVisible());
    }
}

TEST_F(EditingModeTest, ADraggedGuidelineShowsItsLineAndHandles)
{
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle"))));
    // The style is in place before this window is built, and the window replaces the one from
    // SetUp. showGuides then has to run on the new one, as nothing set on the old window carries
    // over.
    window = std::make_unique<Zenfa::DataView::ImageWindow>();
    showGuides({{100, 150, 90}, {200, 150, 30}});
    // On the slanted line, 50 pixels from its pivot, then 20 right and 10 up.
    ASSERT_TRUE(vftest::toolPress(*tool, IPoint(243, 175)));
    ASSERT_EQ(tool->HoverIndex(), 1);
    vftest::toolMove(*tool, IPoint(253, 170));
    vftest::toolMove(*tool, IPoint(263, 165));
    // Lets the window paint the last step before it is grabbed.
    vftest::processEventsUntil(300);
    const QImage picture = vftest::pictureOf(*window, {window->GetGPUWidget()});
    EXPECT_TRUE(vftest::matchesGolden(picture, vftest::goldenPath("view", "ZenfaStyle-1-guide-drag.png"), 2));
    // The release comes after the picture, because it ends the drag that the picture has to show.
    vftest::toolRelease(*tool, IPoint(263, 165));
    // The application lives on after this case, so the style must not stay for the window cases
    // that follow.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace

// ---- cursors, without a window

TEST(GuideToolCursors, TheCursorsAreOurPicturesWithTheirHotSpotsAtTheStyleScale)
{
    // The program's application object cannot share a process with the toolkit's that the window
    // cases keep for the whole process.
    if (vftest::ranInFreshProcess())
        return;
    // Pixmaps need an application object, so it has to exist before the tool whose cursors are
    // looked at.
    ZenfaApplication app;
    EditingTool tool;
    for (int i = 0; i < GuideTool::CursorCount; ++i) {
        const QCursor& c = tool.Cursor(i);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << i << ": loaded, not the arrow of a missing file";
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << i;
        // These three have their hot spot near the top left corner; the others have it in the
        // middle of the 32 x 32 picture.
        const bool corner =
            i == GuideTool::CursorPivot || i == GuideTool::CursorMove || i == GuideTool::CursorCopy;
        EXPECT_EQ(c.hotSpot(), corner ? QPoint(3, 1) : QPoint(16, 16)) << i;
        // Compares each picture with those before it, so two cursors that got the same picture are
        // found.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(c.pixmap().toImage(), tool.Cursor(j).pixmap().toImage()) << i << " and " << j;
    }
    app.setStyleScale(1.5);
    // The tool was built at the former scale, so it has to follow a change made during its life.
    EXPECT_EQ(tool.HandleScale(), 1.5);
    EXPECT_EQ(tool.Cursor(GuideTool::CursorPivot).hotSpot(), QPoint(5, 2)) << "3 x 1.5 and 1.5, rounded up";
    // A ruler-mode tool has no handles to scale.
    RulerGuideTool ruler;
    app.setStyleScale(2.0);
    // This tool was built at scale 1.5 and has seen the change to 2, and still reports 1.
    EXPECT_EQ(ruler.HandleScale(), 1.0);
    EXPECT_EQ(tool.HandleScale(), 2.0);
}
