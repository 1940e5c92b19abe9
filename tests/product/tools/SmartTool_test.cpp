// The colour-similarity selection brush on a real image window over a workspace, with a Lab
// source set by the test: what a stroke selects, the undo step it makes, its modes, keys and
// panels.

#include "product/tools/SmartToolFixture.h"

#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace smarttest;

// The rounded 3 x 3 mean of 255 times the indicator, window pixels inside the image only.
Bytes softened(const std::function<bool(int, int)>& inside)
{
    // The expected mask for a region given as a predicate. Along a straight edge, the last pixel
    // inside has six of nine window pixels marked, (1530 + 4) / 9 = 170, and the first outside has
    // three, (765 + 4) / 9 = 85.
    const int w = kImage.width, h = kImage.height;
    Bytes out(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0, n = 0;
            // The clamped bounds leave at least four pixels in the window, so n is never 0.
            for (int wy = std::max(0, y - 1); wy <= std::min(h - 1, y + 1); ++wy)
                for (int wx = std::max(0, x - 1); wx <= std::min(w - 1, x + 1); ++wx) {
                    sum += inside(wx, wy) ? 255 : 0;
                    ++n;
                }
            out[std::size_t(y * w + x)] = std::uint8_t((sum + n / 2) / n);
        }
    return out;
}

TEST_F(SmartBrush, ADragInsideAFlatObjectSelectsTheObjectAsOneStep)
{
    // The object lies inside tile (1, 1), off its edges; the brush stays 5 pixels inside it.
    const IRect object(70, 72, 121, 118);
    auto inside = [&](int x, int y) { return object.contains(IPoint(x, y)); };
    setLab([&](int x, int y) { return inside(x, y) ? kObject : kBackground; });
    makeTool(1, 10, SmartAdd, 25);
    stroke({{80, 90}, {90, 92}, {100, 95}, {110, 100}});
    const auto s = steps();
    ASSERT_EQ(s.size(), baseSteps + 1);
    // The step name is the title and its context from makeTool, joined by {TC}.
    EXPECT_EQ(s.back().first, QStringLiteral("Quick Selection{TC}PluginUIClass"));
    EXPECT_EQ(s.back().second, QStringLiteral("tools/smart_brush"));
    // The selection is wider than the object by the soft rim: columns 69 and 121 are expected at
    // 85 along the sides. That rim still lies inside tile (1, 1), which spans 64 to 128.
    EXPECT_EQ(vftest::firstDifference(selection(), softened(inside), kImage.width), "equal");
    EXPECT_EQ(tool->Mode(), SmartAdd);

    // At tolerance 0 over what is selected already nothing changes, and no step is left.
    tool->setLambda(0);
    // The points lie well inside the object, where the mask is already 255, so the stroke has
    // nothing to add. Its transaction must still be closed.
    stroke({{90, 95}, {100, 96}});
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_FALSE(ws->InTransaction());
}

// A click, press and release handed over before the worker runs, still paints its one dab and
// leaves one step.
TEST_F(SmartBrush, AClickSelectsUnderTheBrushAsOneStep)
{
    const IRect object(70, 72, 121, 118);
    setLab([&](int x, int y) { return object.contains(IPoint(x, y)) ? kObject : kBackground; });
    makeTool(1, 10, SmartAdd, 25);
    // No events are processed between the two calls, so the release can arrive before any painting
    // has been done.
    press(at(95, 95));
    release(at(95, 95));
    settle();
    const auto s = steps();
    ASSERT_EQ(s.size(), baseSteps + 1);
    EXPECT_EQ(s.back().first, QStringLiteral("Quick Selection{TC}PluginUIClass"));
    const Bytes mask = selection();
    EXPECT_EQ(mask[std::size_t(95 * kImage.width + 95)], 255);
    EXPECT_EQ(mask[std::size_t(20 * kImage.width + 20)], 0);
    EXPECT_FALSE(ws->InTransaction());
}

// The brush straddles a flat tile; a later growth of the same footprint reaches that tile after
// the brush marked its pixels there. Every pixel under the brush ends selected.
TEST_F(SmartBrush, MarksInAFlatTileSurviveALaterGrowth)
{
    // Three colours far apart, so that the footprint is cut into separate patches: a fills tile
    // (1, 1), d the top and left bands, b the rest.
    const Lab a = {60, 200, 60}, b = {170, 120, 130}, d = {20, 40, 220};
    setLab([&](int x, int y) -> Lab {
        if (x >= 64 && x < 128 && y >= 64 && y < 128)
            return a;
        // The single row y = 128 from x = 128 on parts the b area of tile (2, 1) from the one
        // below it, and keeps tile (2, 2) from being flat.
        if (x < 64 || y < 64 || (y == 128 && x >= 128))
            return d;
        return b;
    });
    makeTool(1, 28, SmartAdd, 25);
    // A dab of radius 14 here reaches from about 118 to 146 across and 106 to 134 down, over both
    // tile lines at 128.
    stroke({{132, 120}});
    const Bytes sel = selection();
    const float r = 14.0f;
    int checked = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 110; x < 150; ++x) {
            // The dab's centre is taken half a pixel up and left of the pointer, at (131.5,
            // 119.5).
            const float dx = float(x) - (132.0f - 0.5f), dy = float(y) - (120.0f - 0.5f);
            if (dx * dx + dy * dy > r * r)
                continue;
            // On the rim the softening lowers the value, so anything above 0 will do there.
            EXPECT_GT(sel[std::size_t(y * kImage.width + x)], 0) << x << "," << y;
            // Two pixels in from the rim the whole 3 x 3 window lies under the brush, as a
            // diagonal neighbour is only about 1.41 away, so the mean must be a full 255.
            if (dx * dx + dy * dy <= (r - 2) * (r - 2)) {
                EXPECT_EQ(sel[std::size_t(y * kImage.width + x)], 255) << x << "," << y;
                ++checked;
            }
        }
    // A disc of radius 12 has about 452 pixels; this makes sure the strict check above really
    // covered the middle of the dab.
    EXPECT_GT(checked, 300);
}

TEST_F(SmartBrush, SubtractWithoutASelectionStartsAsReplaceAndContinuesAsAdd)
{
    setLab([](int, int) { return kBackground; });
    makeTool(1, 10, SmartSubtract, 0);
    press(at(50, 50));
    // The switch to Replace happens within the press itself, before any event is processed. The
    // change to Add is expected once the stroke has ended.
    EXPECT_EQ(tool->Mode(), SmartReplace);
    release(at(50, 50));
    settle();
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_EQ(selection()[std::size_t(50 * kImage.width + 50)], 255);
    // Add and Subtract strokes keep their mode.
    for (int m : {SmartAdd, SmartSubtract}) {
        // A selection exists by now, so Subtract has something to work on and is no longer turned
        // into Replace.
        tool->setMode(m);
        stroke({{60, 60}, {70, 60}});
        EXPECT_EQ(tool->Mode(), m);
    }
}

TEST_F(SmartBrush, AReplaceStrokeClearsTheOldSelectionOutsideIt)
{
    setLab([](int, int) { return kBackground; });
    // Made before the stroke, and it takes baseSteps again, so the count below covers the stroke
    // alone.
    makeSelection(IRect(150, 20, 220, 80));
    makeTool(1, 10, SmartReplace, 0);
    stroke({{40, 100}, {60, 100}});
    const Bytes sel = selection();
    // (180, 50) lies in the old selection and far from the stroke at y = 100, so only the clearing
    // can make it 0. Clearing and painting together leave one step.
    EXPECT_EQ(sel[std::size_t(50 * kImage.width + 180)], 0);
    EXPECT_EQ(sel[std::size_t(100 * kImage.width + 50)], 255);
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_EQ(tool->Mode(), SmartAdd);
}

TEST_F(SmartBrush, KeysSwitchTheModeWhileHeld)
{
    setLab([](int, int) { return kBackground; });
    makeTool(1, 40, SmartReplace, 25);
    // The sign's segments after the three of the cross, as "x,y-x,y" pairs.
    auto sign = [&] {
        // The sign is read from the outline's first shape. If that is not a line shape the text
        // stays empty and the comparison fails, instead of a null pointer being used.
        const auto* lines = dynamic_cast<const GPU::cShapeLines*>(tool->Outline().Shapes().front().get());
        std::string out;
        if (!lines)
            return out;
        // Each segment takes two points, so the cross fills points 0 to 5 and the sign starts at
        // 6.
        for (std::size_t i = 6; i + 1 < lines->points.size(); i += 2) {
            const DPoint a = lines->points[i], b = lines->points[i + 1];
            out += (out.empty() ? "" : " ") + std::to_string(int(a.x)) + "," + std::to_string(int(a.y)) +
                   "-" + std::to_string(int(b.x)) + "," + std::to_string(int(b.y));
        }
        return out;
    };
    EXPECT_EQ(tool->crossArm, 8);
    // The sign follows the mode: one slanted line for Replace, one level line for Subtract, and a
    // plus for Add whose level line is in two pieces.
    EXPECT_EQ(sign(), "3,7-8,2");
    EXPECT_TRUE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_EQ(tool->Mode(), SmartSubtract);
    EXPECT_EQ(sign(), "3,5-8,5");
    // With both keys down Control wins, and letting go of Alt first changes nothing. Only when
    // neither is held does the mode from before the keys return.
    EXPECT_TRUE(key(Qt::Key_Control, true, Qt::AltModifier | Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_EQ(sign(), "3,5-5,5 6,5-8,5 5,3-5,8");
    EXPECT_TRUE(key(Qt::Key_Alt, false, Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_TRUE(key(Qt::Key_Control, false, Qt::NoModifier));
    EXPECT_EQ(tool->Mode(), SmartReplace);
    // A stroke while Alt is held subtracts (at tolerance 0 only under the brush: the image is flat).
    makeSelection(IRect(0, 0, kImage.width, kImage.height));
    tool->setLambda(0);
    EXPECT_TRUE(key(Qt::Key_Alt, true, Qt::AltModifier));
    stroke({{60, 60}, {70, 60}});
    EXPECT_TRUE(key(Qt::Key_Alt, false, Qt::NoModifier));
    // Held keys lend the mode only for as long as they are down: the stroke ran as Subtract, so
    // Replace comes back here rather than the Add that a Replace stroke would leave.
    EXPECT_EQ(tool->Mode(), SmartReplace);
    const Bytes sel = selection();
    EXPECT_EQ(sel[std::size_t(60 * kImage.width + 65)], 0);
    EXPECT_EQ(sel[std::size_t(150 * kImage.width + 200)], 255);
    // Another key is left to others.
    EXPECT_FALSE(key(Qt::Key_A, true));
}

TEST_F(SmartBrush, TheEraserRoleHasNoKeysNoSignAndNoModeParameters)
{
    setLab([](int, int) { return kBackground; });
    makeTool(2, 100, SmartSubtract, 0);
    // Key switching is off for role 2, so the keys are not accepted and the mode given to makeTool
    // stays.
    EXPECT_FALSE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_FALSE(key(Qt::Key_Control, true, Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartSubtract);
    EXPECT_EQ(tool->crossArm, 4);
    const auto* lines = dynamic_cast<const GPU::cShapeLines*>(tool->Outline().Shapes().front().get());
    ASSERT_NE(lines, nullptr);
    // Six points are the cross's three segments, with no sign after them.
    EXPECT_EQ(lines->points.size(), 6u);
    ToolParams params;
    tool->GetParams(params);
    EXPECT_EQ(params.count("mode"), 0u);
    EXPECT_EQ(params.count("lambda"), 0u);
    EXPECT_EQ(params.count("penSize"), 1u);
}

TEST_F(SmartBrush, KeysDuringAStrokeAreSwallowed)
{
    setLab([](int, int) { return kBackground; });
    makeTool(1, 10, SmartAdd, 0);
    press(at(50, 50));
    // The stroke becomes active only while events are processed, so the test waits for it; keys
    // sent earlier would be handled as if no stroke were running.
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return tool->StrokeActive(); }));
    EXPECT_TRUE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    // Outside a stroke this key is refused; during one it is taken too, so that it cannot reach
    // anything else.
    EXPECT_TRUE(key(Qt::Key_A, true));
    release(at(50, 50));
    settle();
}

// Stored values on the left, what the tool should hold after SetParams on the right.
struct StoredCase {
    int mode, lambda;
    int wantMode, wantLambda;
};

TEST_F(SmartBrush, StoredModeAndToleranceAreClamped)
{
    makeTool(1, 10, SmartAdd, 25);
    // Modes are held to 0 to 2 and tolerances to 0 to 100: 7 becomes 2 and 1000 becomes 100, while
    // 1 and 40 lie in range and pass unchanged.
    const StoredCase cases[] = {{-1, -5, 0, 0}, {7, 1000, 2, 100}, {1, 40, 1, 40}, {0, -2147483647, 0, 0}};
    for (const StoredCase& c : cases) {
        tool->SetParams({{"mode", c.mode}, {"lambda", c.lambda}});
        EXPECT_EQ(tool->Mode(), c.wantMode) << c.mode;
        EXPECT_EQ(tool->Tolerance(), c.wantLambda) << c.lambda;
    }
    tool->SetParams({{"lambda", QVariant()}});
    EXPECT_EQ(tool->Tolerance(), 0);
}

TEST_F(SmartBrush, ALabSourceNotPreparedSelectsNothingAndLeavesNoStep)
{
    // An empty plane stands for a source that is not ready. The stroke still has to run to its end
    // without adding a step.
    utils->planeE() = DataStorage::PixelPlane();
    makeTool(1, 20, SmartAdd, 25);
    stroke({{60, 60}, {80, 70}});
    EXPECT_EQ(steps().size(), baseSteps);
    EXPECT_EQ(selection(), Bytes(std::size_t(kImage.width * kImage.height), 0));
}

TEST_F(SmartBrush, CancellingThePopUpRestoresSizeToleranceAndMode)
{
    makeTool(1, 30, SmartAdd, 25);
    QWidget* popup = tool->ContextUI();
    ASSERT_NE(popup, nullptr);
    tool->setPenSize(80);
    tool->setLambda(60);
    tool->setMode(SmartSubtract);
    // Opening the pop-up records size, tolerance and mode. The edits take effect in the tool at
    // once, and refusing puts the recorded values back.
    tool->AcceptContextUI(false);
    EXPECT_EQ(tool->PenSize(), 30);
    EXPECT_EQ(tool->Tolerance(), 25);
    EXPECT_EQ(tool->Mode(), SmartAdd);
    // The size changed in the docked panel before the second opening is what a cancel restores.
    tool->setPenSize(44);
    // Each opening must record afresh: the cancel below goes back to 44, not to the 30 of the
    // first opening.
    tool->ContextUI();
    tool->setPenSize(90);
    tool->AcceptContextUI(false);
    EXPECT_EQ(tool->PenSize(), 44);
    // Accepting keeps the edits.
    tool->ContextUI();
    tool->setLambda(70);
    tool->setMode(SmartReplace);
    tool->AcceptContextUI(true);
    EXPECT_EQ(tool->Tolerance(), 70);
    EXPECT_EQ(tool->Mode(), SmartReplace);
    // Both panels show the values.
    const auto rows = tool->DockedPanel()->findChildren<ZenfaParam*>(QStringLiteral("ui_lambda"));
    ASSERT_EQ(rows.size(), 1);
    // The tolerance was changed through the tool, not through this row, so the docked panel has to
    // follow the tool's value.
    EXPECT_EQ(rows.front()->value(), 70);
}

// The pop-up as a user drives it: Escape gives back size, tolerance and mode; Return keeps them.
TEST_F(SmartBrush, ThePopUpAnswersEscapeAndReturn)
{
    makeTool(1, 30, SmartAdd, 25);
    // Escape comes first and restores everything, so the Return round starts from the same 30, 25
    // and Add, and ends at 47, 36 and Subtract.
    for (int k : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(k == Qt::Key_Escape ? "Escape" : "Return");
        tool->ExecContextUI();
        QWidget* popup = tool->ContextPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return popup->isVisible(); }));
        // Read again in each round after the pop-up is open, so the checks compare with the values
        // this opening should have recorded.
        const int size = tool->PenSize(), tolerance = tool->Tolerance(), mode = tool->Mode();
        auto* row = popup->findChild<ZenfaParam*>(QStringLiteral("ui_lambda"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->value(), tolerance);
        tool->setPenSize(size + 17);
        tool->setLambda(tolerance + 11);
        auto* subtract = popup->findChild<QToolButton*>(QStringLiteral("ui_smartMode2"));
        ASSERT_NE(subtract, nullptr);
        // The mode is changed by a real click on the pop-up's button, the other two values through
        // the tool's setters.
        subtract->click();
        EXPECT_EQ(tool->Mode(), SmartSubtract);
        QTest::keyClick(popup, Qt::Key(k));
        // Closing may take some event processing, so the test waits a while before it checks that
        // the pop-up is gone.
        vftest::processEventsUntil(2000, [&] { return !popup->isVisible(); });
        EXPECT_FALSE(popup->isVisible());
        if (k == Qt::Key_Escape) {
            EXPECT_EQ(tool->PenSize(), size);
            EXPECT_EQ(tool->Tolerance(), tolerance);
            EXPECT_EQ(tool->Mode(), mode);
        } else {
            EXPECT_EQ(tool->PenSize(), size + 17);
            EXPECT_EQ(tool->Tolerance(), tolerance + 11);
            EXPECT_EQ(tool->Mode(), SmartSubtract);
        }
    }
}

TEST_F(SmartBrush, PicturesOfTheDockedPanels)
{
    ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    for (const auto& [role, name] :
         {std::pair{1, "SmartTool-quick-selection.png"}, std::pair{2, "SmartTool-select-eraser.png"}}) {
        SCOPED_TRACE(name);
        // The tool of the previous round must leave the window before makeTool destroys it.
        window->SetTool(nullptr);
        makeTool(role, role == 1 ? 50 : 100, role == 1 ? SmartAdd : SmartSubtract, role == 1 ? 25 : 0);
        QWidget* panel = tool->DockedPanel();
        ASSERT_NE(panel, nullptr);
        // The panel can be laid out and drawn without a window appearing on the screen. The fixed
        // width and the height from the size hint keep the picture's size steady for the
        // comparison.
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        panel->resize(240, panel->sizeHint().height());
        EXPECT_TRUE(vftest::matchesGolden(vftest::grabPage(*panel), vftest::goldenPath("product/tools", name)));
    }
}

} // namespace
