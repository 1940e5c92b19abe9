// The tool interface's defaults: the cursor stack in Activate and Deactivate, the tab notice,
// snapping without a window and the snap-offset nudge.

#include "display/GPUWidget.h"
#include "support/QtApplication.h"
#include "support/ViewToolRecorder.h"
#include "view/ImageWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using Zenfa::DPoint;
using Zenfa::DataView::AbstractTool;

// The tests that build an ImageWindow call this first, since Qt widgets need a QApplication before
// they are constructed; the tests on a bare tool do without it.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// A tool with nothing but the required cursor call, to see the interface's own defaults.
class PlainTool : public AbstractTool {
public:
    // The codes are kept as text in call order, so one comparison checks the values, their number
    // and their order.
    QStringList cursors;
    void UpdateCursor(int code) override { cursors << QString::number(code); }
};

TEST(AbstractTool, DefaultsOfANewTool)
{
    PlainTool tool;
    EXPECT_EQ(tool.GetWindow(), nullptr);
    EXPECT_EQ(tool.GetNavigator(), nullptr);
    EXPECT_EQ(tool.GetViewportMask(), 1u);
    EXPECT_EQ(tool.GetSnapMask(), 15u);
    EXPECT_FALSE(tool.CanPanWhileDragging());
    EXPECT_FALSE(tool.HasSnapTargets());
    EXPECT_FALSE(tool.OwnsPointer());
    EXPECT_EQ(tool.GetMasterViewport(), nullptr);
    EXPECT_EQ(tool.SnappedX(), 0);
    Zenfa::IPoint p(3, 4);
    tool.MouseEnter(p);
    tool.MouseLeave(p);
    // Entering gave code 0 and leaving gave code 2, even though the tool has no window.
    EXPECT_EQ(tool.cursors, (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
}

TEST(AbstractTool, ActivateTouchesTheCursorStackOnlyForViewportMasks)
{
    app();
    Zenfa::DataView::ImageWindow window;
    Zenfa::GPU::GPUWidget* gpu = window.GetGPUWidget();
    struct Case {
        std::uint32_t mask;
        std::size_t pushed;
    };
    // Masks 1, 2 and 3 contain at least one of the two low bits, and each pushes a single entry,
    // even 3 with both. Masks 4 and 0 contain neither and push nothing. The window is shared by
    // the cases, so the stack size is read anew for each one, and Deactivate must bring it back to
    // that size.
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 0}, Case{0, 0}}) {
        vftest::ViewToolRecorder tool;
        tool.mask = c.mask;
        const std::size_t before = gpu->CursorStackSize();
        tool.Activate(&window);
        EXPECT_EQ(tool.GetWindow(), &window);
        EXPECT_EQ(gpu->CursorStackSize(), before + c.pushed) << c.mask;
        tool.Deactivate();
        EXPECT_EQ(tool.GetWindow(), nullptr);
        EXPECT_EQ(gpu->CursorStackSize(), before) << c.mask;
    }
}

TEST(AbstractTool, OwnsThePointerWhileBothCountersAreUp)
{
    app();
    Zenfa::DataView::ImageWindow window;
    vftest::ViewToolRecorder tool;
    window.SetTool(&tool);
    EXPECT_TRUE(tool.OwnsPointer());
    // Empties the recorder, so that the calls made by SetTool don't count in the comparisons
    // below.
    tool.take();
    window.AdjustToolCounter(false, false);
    EXPECT_FALSE(tool.OwnsPointer());
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("UpdateCursor 2")});
    // The first argument raises or lowers, the second picks the counter. The first counter is at 0
    // here, goes to -1 and comes back to 0, so no edge between 0 and 1 is crossed. A counter held
    // at zero would reach 1 on the way up and give a notice.
    window.AdjustToolCounter(false, false);
    window.AdjustToolCounter(true, false);
    EXPECT_TRUE(tool.take().isEmpty()) << "only the edge between 0 and 1 gives a notice";
    window.AdjustToolCounter(true, false);
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("UpdateCursor 0")});
    window.AdjustToolCounter(false, true);
    EXPECT_FALSE(tool.OwnsPointer());
    window.AdjustToolCounter(true, true);
    EXPECT_EQ(tool.take(), (QStringList{QStringLiteral("UpdateCursor 2"), QStringLiteral("UpdateCursor 1")}));
    // Both counters are up again at this point, so it is the removal of the tool alone that ends
    // its ownership.
    window.SetTool(nullptr);
    EXPECT_FALSE(tool.OwnsPointer());
}

TEST(AbstractTool, TabChangeKeepsTheCursorOfAToolOnBothViewports)
{
    struct Case {
        std::uint32_t mask;
        int tab;
        QStringList cursors;
    };
    // In these cases the tab number picks a bit of the mask: with mask 1, tab 0 gives code 1 and
    // tab 1 gives code 2, while mask 2 on tab 1 gives code 1. Mask 3 has both bits, and no cursor
    // call is made.
    for (const Case& c : {Case{3, 1, {}}, Case{3, 0, {}}, Case{1, 1, {QStringLiteral("2")}},
                          Case{1, 0, {QStringLiteral("1")}}, Case{2, 1, {QStringLiteral("1")}}}) {
        vftest::ViewToolRecorder tool;
        tool.mask = c.mask;
        tool.TabChanged(c.tab);
        QStringList cursors = tool.calls.filter(QStringLiteral("UpdateCursor"));
        cursors.replaceInStrings(QStringLiteral("UpdateCursor "), QString());
        EXPECT_EQ(cursors, c.cursors) << c.mask << " " << c.tab;
    }
}

TEST(AbstractTool, SnappingWithoutAWindowChangesNothing)
{
    PlainTool tool;
    tool.SetSnapState(1, 0, DPoint(2.0, 0.0));
    // SnapPoint returns the offset to add, not the snapped point, so (10, 20) gives (0, 0). The
    // state set before the call stays as it was.
    const DPoint offset = tool.SnapPoint(DPoint(10, 20));
    EXPECT_EQ(offset.x, 0.0);
    EXPECT_EQ(offset.y, 0.0);
    EXPECT_EQ(tool.SnappedX(), 1);
    EXPECT_EQ(tool.SnapOffset().x, 2.0);
    const DPoint r = tool.SnapRect(Zenfa::DRect(0, 0, 5, 5));
    EXPECT_EQ(r.x, 0.0);
    tool.HideSnapFeedback();
}

TEST(AbstractTool, SnapOffsetMovesOnlyTheOneSnappedAxis)
{
    PlainTool tool;
    tool.SetSnapState(0, 1, DPoint(0, 0));
    tool.AdjustSnapOffset(120);
    EXPECT_DOUBLE_EQ(tool.SnapOffset().y, 1.0);
    // A delta of 120 moves the offset by 1.0 and the result is held within -5 to 5. Ten steps of
    // 2.0 from 1.0 would reach 21.0 but stop at 5.0. The excess is not remembered: the -60 that
    // follows gives 4.5 at once.
    for (int i = 0; i < 10; ++i)
        tool.AdjustSnapOffset(240);
    EXPECT_DOUBLE_EQ(tool.SnapOffset().y, 5.0);
    tool.AdjustSnapOffset(-60);
    EXPECT_DOUBLE_EQ(tool.SnapOffset().y, 4.5);
    EXPECT_DOUBLE_EQ(tool.SnapOffset().x, 0.0);

    tool.SetSnapState(1, 0, DPoint(0, 0));
    tool.AdjustSnapOffset(-1200);
    EXPECT_DOUBLE_EQ(tool.SnapOffset().x, -5.0);

    // With both axes snapped, or neither, there is no single axis to move, and the offset stays at
    // (1, 1).
    for (auto [x, y] : {std::pair<int, int>{1, 1}, {0, 0}}) {
        tool.SetSnapState(x, y, DPoint(1, 1));
        tool.AdjustSnapOffset(120);
        EXPECT_EQ(tool.SnapOffset().x, 1.0);
        EXPECT_EQ(tool.SnapOffset().y, 1.0);
    }
    tool.ResetSnap();
    EXPECT_EQ(tool.SnapOffset().y, 0.0);
    EXPECT_EQ(tool.SnappedY(), 0);
}

} // namespace
