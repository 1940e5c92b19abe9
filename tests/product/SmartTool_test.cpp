// The colour-similarity selection brush on a real image window over a workspace, with a Lab
// source set by the test: what a stroke selects, the undo step it makes, its modes, keys and
// panels.

#include "product/SmartTool.h"

#include "SmartBrushFixtures.h"

#include "display/DecoShapes.h"
#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/UndoRedoTree.h"
#include "document/WorkSpace.h"
#include "frame/DataUtils.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/EventWait.h"
#include "view/ImageWindowFixture.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaParam.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Zenfa;
using vftest::Lab;
using Zenfa::Document::Selection;
using Zenfa::Document::WorkSpace;

constexpr ISize kImage(256, 192);
constexpr Lab kBackground = {180, 128, 128};
constexpr Lab kObject = {70, 160, 100};

using Bytes = std::vector<std::uint8_t>;

// Sets up a real window, a workspace with one raster document and the DataUtils the tool works
// through; a test then sets the Lab source, calls makeTool and drives the tool's mouse and key
// handlers directly. Selections and steps are read back from the document and its undo tree, not
// from the tool.
class SmartBrush : public vftest::ImageWindowTest {
public:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        showWithArea(320, 240);
        ws = std::make_unique<WorkSpace>(QThread::NormalPriority, true);
        utils = std::make_unique<DataUtils>(ws.get());
        Document::UndoHistory history;
        DataStorage::PixelPlane::shared_ptr_t plane(new DataStorage::PixelPlane(
            0x201C, DataStorage::TypeU8, kImage, DataStorage::PixelPlane::ProfilePtr()));
        WorkSpace::NewDocument(history, Document::Layer::RasterKind, plane, QImage(), 72);
        ws->SetDocument(history, "title", true);
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        ws->SetImageWindow(window.get());
        QCoreApplication::processEvents();
        ASSERT_EQ(window->GetMasterViewport()->GetBaseImageSize(), kImage);
        // At zoom 1 around the image's centre an image pixel is as large as a viewport pixel, so
        // the rounding in at() does not merge neighbouring points.
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), 1.0, false);
        QCoreApplication::processEvents();
        baseSteps = steps().size();
    }
    // The order matters: the window lets go of the tool before the tool is destroyed, and of the
    // workspace before that goes; DataUtils was built on the workspace and is destroyed ahead of
    // it. The null checks cover a SetUp that stopped early.
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        if (ws)
            ws->SetImageWindow(nullptr);
        utils.reset();
        ws.reset();
        ImageWindowTest::TearDown();
    }

    void setLab(const std::function<Lab(int, int)>& colour)
    {
        utils->planeE() = vftest::makeLabPlane(kImage.width, kImage.height, colour);
    }

    // Role 1 is the selection brush and role 2 the eraser, which also gets a larger maxSize and no
    // key switching. The tool is fully configured before the window receives it. Call this once
    // per test: the assignment destroys an earlier tool before the window is given the new one.
    SmartTool& makeTool(int role, int penSize, int mode, int tolerance)
    {
        tool = std::make_unique<SmartTool>();
        tool->SetDataUtils(utils.get());
        tool->SetTitle(1, "PluginUIClass", "Quick Selection");
        tool->SetIconName(1, "tools/smart_brush");
        tool->SetTitle(2, "PluginUIClass", "Select Eraser");
        tool->SetIconName(2, "tools/erase");
        if (role == 2)
            tool->SetKeySwitching(false);
        tool->ToolId = role;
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
        bool accepted = false;
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    }
    // A stroke can go on working after the release, so this runs the event loop until the tool is
    // idle, for ten seconds at most. The wait's result is not checked; a timeout shows up in the
    // expectations that follow. The last call delivers what was queued at the very end.
    void settle()
    {
        vftest::processEventsUntil(10000, [&] { return !tool->IsBusy() && !tool->StrokeActive(); });
        QCoreApplication::processEvents();
    }
    // Needs at least one point. A single point becomes a press and a release in the same place;
    // with more, the last one is both moved to and released at.
    void stroke(const std::vector<DPoint>& points)
    {
        press(at(points.front().x, points.front().y));
        for (std::size_t i = 1; i < points.size(); ++i)
            move(at(points[i].x, points[i].y));
        release(at(points.back().x, points.back().y));
        settle();
    }
    // The modifiers are those left after the event: releasing Alt with Control still down passes
    // ControlModifier. The result says whether the tool took the key.
    bool key(int k, bool down, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        if (down)
            tool->KeyPress(k, m, false, &accepted, 0);
        else
            tool->KeyRelease(k, m, false, &accepted, 0);
        return accepted;
    }

    std::vector<std::pair<QString, QString>> steps() const
    {
        std::vector<std::pair<QString, QString>> out;
        // The walk looks at the entries up to ActiveBranch in a node, keeps those of kind Step and
        // goes on into the active entry's child. With ActiveBranch 2, entries 0, 1 and 2 are
        // looked at and entry 2 leads on. A missing child, or an ActiveBranch out of range, ends
        // the list.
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
        Bytes out(std::size_t(kImage.width * kImage.height), 0);
        const Selection::ptr_t& s = ws->Document()->FindSelection(ws->ActiveSelectionId(), false);
        if (!s || !s->Mask())
            return out;
        const Bytes mask = vftest::channelBytes(*s->Mask());
        const int w = s->Mask()->width(), h = s->Mask()->height();
        for (int y = 0; y < kImage.height; ++y)
            for (int x = 0; x < kImage.width; ++x) {
                // The mask may cover a part of the document and lies at its offset: with an offset
                // of (10, 5), document pixel (12, 9) reads mask pixel (2, 4). Pixels beyond the
                // mask stay 0, as does everything when there is no selection.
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
        // Adding the selection is a transaction of its own, so the base is counted again and one
        // stroke after it still makes baseSteps + 1.
        baseSteps = steps().size();
        return id;
    }

    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<DataUtils> utils;
    std::unique_ptr<SmartTool> tool;
    std::size_t baseSteps = 0;
};

// The rounded 3 x 3 mean of 255 times the indicator, window pixels inside the image only.
Bytes softened(const std::function<bool(int, int)>& inside)
{
    const int w = kImage.width, h = kImage.height;
    Bytes out(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The window has 9 pixels inside the image, 6 at a side and 4 in a corner. Along a
            // straight edge the last inside pixel sees 6 of 9, (1530 + 4) / 9 = 170, and the first
            // outside pixel 3 of 9, (765 + 4) / 9 = 85.
            int sum = 0, n = 0;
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
    // Only a thin path with a radius of 5 is brushed, yet the whole object is expected: the rest
    // comes from growing over similar colours, and the edge values from the softening.
    stroke({{80, 90}, {90, 92}, {100, 95}, {110, 100}});
    const auto s = steps();
    ASSERT_EQ(s.size(), baseSteps + 1);
    EXPECT_EQ(s.back().first, QStringLiteral("Quick Selection{TC}PluginUIClass"));
    EXPECT_EQ(s.back().second, QStringLiteral("tools/smart_brush"));
    EXPECT_EQ(vftest::firstDifference(selection(), softened(inside), kImage.width), "equal");
    EXPECT_EQ(tool->Mode(), SmartAdd);

    // At tolerance 0 over what is selected already nothing changes, and no step is left.
    tool->setLambda(0);
    stroke({{90, 95}, {100, 96}});
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_FALSE(ws->InTransaction());
}

// The brush straddles a flat tile; a later growth of the same footprint reaches that tile after
// the brush marked its pixels there. Every pixel under the brush ends selected.
TEST_F(SmartBrush, MarksInAFlatTileSurviveALaterGrowth)
{
    const Lab a = {60, 200, 60}, b = {170, 120, 130}, d = {20, 40, 220};
    // Tile (1, 1) is flat in a, left of it and above it lies d, and b takes the rest except row
    // 128, where d cuts through from x = 128 on. A press at (132, 120) with radius 14 spans x 118
    // to 145 and y 106 to 133, so it touches a, b and that row.
    setLab([&](int x, int y) -> Lab {
        if (x >= 64 && x < 128 && y >= 64 && y < 128)
            return a;
        if (x < 64 || y < 64 || (y == 128 && x >= 128))
            return d;
        return b;
    });
    makeTool(1, 28, SmartAdd, 25);
    stroke({{132, 120}});
    const Bytes sel = selection();
    const float r = 14.0f;
    int checked = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 110; x < 150; ++x) {
            const float dx = float(x) - (132.0f - 0.5f), dy = float(y) - (120.0f - 0.5f);
            if (dx * dx + dy * dy > r * r)
                continue;
            EXPECT_GT(sel[std::size_t(y * kImage.width + x)], 0) << x << "," << y;
            // Softening looks one pixel away in each direction, about 1.4 diagonally, so pixels
            // two or more inside the circle must be full. That disc has about 452 pixels; the
            // count at the end proves that the loop met them.
            if (dx * dx + dy * dy <= (r - 2) * (r - 2)) {
                EXPECT_EQ(sel[std::size_t(y * kImage.width + x)], 255) << x << "," << y;
                ++checked;
            }
        }
    EXPECT_GT(checked, 300);
}

TEST_F(SmartBrush, SubtractWithoutASelectionStartsAsReplaceAndContinuesAsAdd)
{
    setLab([](int, int) { return kBackground; });
    makeTool(1, 10, SmartSubtract, 0);
    press(at(50, 50));
    EXPECT_EQ(tool->Mode(), SmartReplace);
    release(at(50, 50));
    settle();
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_EQ(selection()[std::size_t(50 * kImage.width + 50)], 255);
    // Add and Subtract strokes keep their mode.
    for (int m : {SmartAdd, SmartSubtract}) {
        // A selection exists by now, so Subtract is no longer turned into Replace.
        tool->setMode(m);
        stroke({{60, 60}, {70, 60}});
        EXPECT_EQ(tool->Mode(), m);
    }
}

TEST_F(SmartBrush, AReplaceStrokeClearsTheOldSelectionOutsideIt)
{
    setLab([](int, int) { return kBackground; });
    makeSelection(IRect(150, 20, 220, 80));
    makeTool(1, 10, SmartReplace, 0);
    stroke({{40, 100}, {60, 100}});
    const Bytes sel = selection();
    // (180, 50) lay in the old selection and far from the stroke. The image has one colour
    // throughout, so this also shows that tolerance 0 did not grow the stroke that far.
    EXPECT_EQ(sel[std::size_t(50 * kImage.width + 180)], 0);
    EXPECT_EQ(sel[std::size_t(100 * kImage.width + 50)], 255);
    EXPECT_EQ(steps().size(), baseSteps + 1);
    EXPECT_EQ(tool->Mode(), SmartAdd);
}

TEST_F(SmartBrush, KeysSwitchTheModeWhileHeld)
{
    setLab([](int, int) { return kBackground; });
    makeTool(1, 40, SmartReplace, 25);
    auto sign = [&] {
        // The sign is the first outline shape: 8 points for Replace and Subtract, 12 for Add; -1
        // stands for a shape that is not made of lines.
        const auto* lines = dynamic_cast<const GPU::cShapeLines*>(tool->Outline().Shapes().front().get());
        return lines ? int(lines->points.size()) : -1;
    };
    EXPECT_EQ(sign(), 8);
    EXPECT_TRUE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_EQ(tool->Mode(), SmartSubtract);
    EXPECT_EQ(sign(), 8);
    EXPECT_TRUE(key(Qt::Key_Control, true, Qt::AltModifier | Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_EQ(sign(), 12);
    // Control alone still means Add; the mode from before the first key returns when the last one
    // goes up.
    EXPECT_TRUE(key(Qt::Key_Alt, false, Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_TRUE(key(Qt::Key_Control, false, Qt::NoModifier));
    EXPECT_EQ(tool->Mode(), SmartReplace);
    // Another key is left to others.
    EXPECT_FALSE(key(Qt::Key_A, true));
}

TEST_F(SmartBrush, TheEraserRoleHasNoKeysNoSignAndNoModeParameters)
{
    setLab([](int, int) { return kBackground; });
    makeTool(2, 100, SmartSubtract, 0);
    EXPECT_FALSE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_FALSE(key(Qt::Key_Control, true, Qt::ControlModifier));
    EXPECT_EQ(tool->Mode(), SmartSubtract);
    EXPECT_EQ(tool->crossArm, 4);
    const auto* lines = dynamic_cast<const GPU::cShapeLines*>(tool->Outline().Shapes().front().get());
    ASSERT_NE(lines, nullptr);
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
    // The stroke may start only after events have run, and the swallowing applies to an active
    // stroke, so the test waits for it. Key A, refused when idle, is accepted now.
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return tool->StrokeActive(); }));
    EXPECT_TRUE(key(Qt::Key_Alt, true, Qt::AltModifier));
    EXPECT_EQ(tool->Mode(), SmartAdd);
    EXPECT_TRUE(key(Qt::Key_A, true));
    release(at(50, 50));
    settle();
}

struct StoredCase {
    int mode, lambda;
    int wantMode, wantLambda;
};

TEST_F(SmartBrush, StoredModeAndToleranceAreClamped)
{
    makeTool(1, 10, SmartAdd, 25);
    // Modes are limited to 0 to 2 and tolerances to 0 to 100; values within, such as 1 and 40,
    // pass unchanged.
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
    utils->planeE() = DataStorage::PixelPlane();
    makeTool(1, 20, SmartAdd, 25);
    stroke({{60, 60}, {80, 70}});
    EXPECT_EQ(steps().size(), baseSteps);
    EXPECT_EQ(selection(), Bytes(std::size_t(kImage.width * kImage.height), 0));
}

TEST_F(SmartBrush, CancellingThePopUpRestoresSizeToleranceAndMode)
{
    makeTool(1, 30, SmartAdd, 25);
    // Opening the pop-up is what takes the values a cancel goes back to, so the edits must come
    // after this call.
    QWidget* popup = tool->ContextUI();
    ASSERT_NE(popup, nullptr);
    tool->setPenSize(80);
    tool->setLambda(60);
    tool->setMode(SmartSubtract);
    tool->AcceptContextUI(false);
    EXPECT_EQ(tool->PenSize(), 30);
    EXPECT_EQ(tool->Tolerance(), 25);
    EXPECT_EQ(tool->Mode(), SmartAdd);
    // The size changed in the docked panel before the second opening is what a cancel restores.
    tool->setPenSize(44);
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
    EXPECT_EQ(rows.front()->value(), 70);
}

} // namespace
