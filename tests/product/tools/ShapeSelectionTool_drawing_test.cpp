// The shape selection tools on a real image window over a workspace: what a drawn shape hands to
// the worker, the press guard after a polygon closes, the disabled press, moving and nudging the
// selection, activation, and random event sequences.

#include "display/DecoShapes.h"
#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/tools/ShapeSelectionToolProbe.h"
#include "product/tools/WorkspaceWindowFixture.h"
#include "support/ModalAnswer.h"
#include "view/ImageWindowFixture.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace Zenfa;
using vftest::ShapeToolProbe;
using Zenfa::Document::Selection;
using Zenfa::Document::WorkSpace;

// Larger than 127 in each direction and smaller than the 300 by 200 given to the fixture, so at
// zoom 1 there is room around the image for points that miss it. Coordinates in the tables below
// are chosen to lie inside 200 by 150.
constexpr ISize kImage(200, 150);

// Fixture that drives the tool by calling its event handlers directly, with no Qt mouse or key
// events in between. A test normally calls openDocument(), then makeSelection() if it needs one,
// then makeTool(), because the tool is activated on the window as it stands at that moment.
// Results are read from three places: the probe's recorded jobs, the tool's decorations and the
// workspace's undo tree.
class ShapeDrawing : public vftest::WorkspaceWindowTest {
public:
    ShapeDrawing() : WorkspaceWindowTest(QSize(300, 200), false) {}
    // Destroying the probe runs StopThread() in its own destructor, while the mutex and the job
    // list that DoWork() uses still exist.
    void dropTool() override { tool.reset(); }

    // Can be called again within a test, as the table tests do for each case; the workspace then
    // gets a new document. The tool of the previous case is still set on the window during that
    // call and is replaced by the makeTool() that follows.
    void openDocument(double zoom = 1.0)
    {
        Document::UndoHistory history;
        DataStorage::PixelPlane::shared_ptr_t plane(new DataStorage::PixelPlane(
            0x1C, DataStorage::TypeU8, kImage, DataStorage::PixelPlane::ProfilePtr()));
        WorkSpace::NewDocument(history, Document::Layer::RasterKind, plane, QImage(), 72);
        ws->SetDocument(history, "title", true);
        ws->SetImageWindow(window.get());
        ws->ImagePyramid(2);
        // Lets work queued by the calls above run before the viewport's source is hidden and
        // replaced below.
        QCoreApplication::processEvents();
        // The render graph's image fills its pyramid only when drawn; the tools need the size
        // of the viewport's base image, which a pattern of the document's size gives at once.
        viewport().SetSourceVisible(ws->ImagePyramid(0), false, false);
        showImage(&viewport(), kImage);
        // A fatal assertion in a helper returns from the helper only, so a calling test carries on
        // after a failure here. The size has to be right before the zoom is set, since the pivot
        // below is given in image coordinates.
        ASSERT_EQ(viewport().GetBaseImageSize(), kImage);
        // The pivot is the image's centre, (100, 75), which is a whole pixel. Whole image points
        // therefore keep simple viewport positions at zooms such as 1, 2 and 4.
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), zoom, false);
        QCoreApplication::processEvents();
    }

    // Replaces the tool with a fresh probe, so the job list, the points and the mode start anew
    // for every case. Owner and parameter UI are set up before SetTool(), which activates the
    // tool.
    ShapeToolProbe& makeTool(int kind)
    {
        // The window is handed a raw pointer, and the assignment below destroys the previous
        // probe. Detaching first keeps the window from holding a pointer to a destroyed tool, and
        // deactivates the old one while it is still whole.
        window->SetTool(nullptr);
        tool = std::make_unique<ShapeToolProbe>(kind);
        tool->SetOwner(utils.get());
        tool->ParamsUI();
        window->SetTool(tool.get());
        return *tool;
    }

    GPU::FastViewport& viewport() { return *window->GetMasterViewport(); }
    // The viewport point of an image point.
    IPoint at(double x, double y)
    {
        // Rounding to a whole viewport pixel moves the point by up to half a viewport pixel, which
        // is 0.5 / zoom image pixels. At zoom 1 whole image points come back exactly; at zoom 4 a
        // point such as (90.3, 70.6) does not.
        const DPoint v = viewport().ImageToViewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }

    // The button is passed twice: first as the buttons held, last as the one that changed. What
    // the tool writes to accepted is dropped, so tests that need it call the handler themselves.
    void press(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        bool accepted = false;
        tool->MousePress(p, b, m, b, &accepted, 0, nullptr);
    }
    // Left is reported as held on every move, including the hovering moves between polygon clicks
    // and in the cursor tests. Whether a drag is running therefore depends on the press before it,
    // not on this argument.
    void move(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        tool->MouseMove(p, Qt::LeftButton, m, &accepted, 0, nullptr);
    }
    // After the release no button is held, so the buttons argument is NoButton while the changed
    // button is still Left.
    void release(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        tool->MouseRelease(p, Qt::NoButton, m, Qt::LeftButton, &accepted, 0, nullptr);
    }
    // No time passes between press and release, nor between clicks: the probe's clock stands still
    // until a test calls advance(). Timing rules thus behave the same on a slow machine.
    void click(IPoint p)
    {
        press(p);
        release(p);
    }
    // Sends press and release with the same modifiers. Tests that need a key held across other
    // events call KeyPress() and KeyRelease() separately.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        tool->KeyPress(k, m, false, &accepted, 0);
        accepted = false;
        tool->KeyRelease(k, m, false, &accepted, 0);
    }

    // Runs the event loop until the worker has recorded at least n jobs, or for five seconds. On a
    // timeout the list is shorter than n, so callers assert its size before indexing. The list
    // grows over the tool's life: a second shape in one test means waiting for 2 and reading
    // jobs[1].
    std::vector<ShapeSelectionTool::JobData> waitForJobs(std::size_t n)
    {
        vftest::processEventsUntil(5000, [&] { return tool->jobs().size() >= n; });
        return tool->jobs();
    }

    // Adds a selection whose mask covers the whole image but is filled with 255 inside rect only,
    // and commits it as its own transaction. The tests ignore the returned id and reach the
    // selection through ActiveSelectionId().
    std::uint32_t makeSelection(IRect rect)
    {
        ws->BeginTransaction("make", "", 0x05);
        Selection::ptr_t s(new Selection);
        s->SetMask(Selection::ChannelHandle(new DataStorage::DataChannel(kImage, DataStorage::TypeU8)));
        const std::uint8_t full = 255;
        s->MaskForEdit()->fillRect(rect, &full);
        const std::uint32_t id = ws->AddSelection(s, true, 0, 1);
        ws->CommitTransaction();
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        return id;
    }
    // How far the selection made at (20, 20) has moved: a move may shift the mask's content or
    // its offset.
    IPoint selectionOffset()
    {
        // The sum hides which way a move was stored. After a move by (10, 5), an offset of (10, 5)
        // with bounds at (20, 20) and an offset of (0, 0) with bounds at (30, 25) both give (10,
        // 5).
        const Selection::ptr_t& s = ws->Document()->FindSelection(ws->ActiveSelectionId(), false);
        const IRect b = s->Bounds();
        return s->Offset() + IPoint(b.left, b.top) - IPoint(20, 20);
    }

    // The outline's one shape against image points mapped to the viewport: a rectangle is an
    // area set one pixel short of the far corner, which the area adds back; an ellipse a whole
    // pie around the corners' centre; lines a polyline through the points.
    void expectOutline(int kind, const std::vector<DPoint>& image)
    {
        GPU::Decoration& outline = tool->Outline();
        EXPECT_EQ(outline.DrawMode(), kind <= ShapeEllipse ? 8u : 9u);
        EXPECT_EQ(outline.Layer(), 3);
        EXPECT_EQ(outline.Color(), QColor(Qt::white));
        // Must be fatal, because front() on an empty list is undefined behaviour.
        ASSERT_EQ(outline.Shapes().size(), 1u);
        const GPU::cDecoShape* shape = outline.Shapes().front().get();
        EXPECT_EQ(shape->id, kind + 1);
        std::vector<DPoint> v;
        for (const DPoint& p : image)
            v.push_back(viewport().ImageToViewport(p));
        switch (kind) {
        case ShapeRectangle: {
            // The static_cast below checks nothing, so a shape of another kind has to stop here.
            // The other two branches do the same.
            ASSERT_EQ(shape->Kind(), GPU::cDecoShape::KindArea);
            const auto* area = static_cast<const GPU::cShapeArea*>(shape);
            EXPECT_FALSE(area->filled);
            EXPECT_NEAR(area->x1, v[0].x, 0.01);
            EXPECT_NEAR(area->y1, v[0].y, 0.01);
            EXPECT_NEAR(area->right, v[1].x, 0.01);
            EXPECT_NEAR(area->bottom, v[1].y, 0.01);
            break;
        }
        case ShapeEllipse: {
            ASSERT_EQ(shape->Kind(), GPU::cDecoShape::KindPie);
            const auto* pie = static_cast<const GPU::cShapePie*>(shape);
            // The pie's radius is half the width, and the aspect scales it to half the height. For
            // corners (30, 30) and (90, 70) at zoom 1 that gives centre (60, 50) in image terms,
            // radius 30 and aspect 20 / 30. The division needs a shape of non-zero width.
            const double radius = (v[1].x - v[0].x) / 2;
            EXPECT_FALSE(pie->filled);
            EXPECT_NEAR(pie->centre.x, (v[0].x + v[1].x) / 2, 0.01);
            EXPECT_NEAR(pie->centre.y, (v[0].y + v[1].y) / 2, 0.01);
            EXPECT_NEAR(pie->radius, radius, 0.01);
            EXPECT_NEAR(pie->aspect, (v[1].y - v[0].y) / 2 / radius, 1e-6);
            EXPECT_EQ(pie->startAngle, 0.0);
            EXPECT_NEAR(pie->endAngle, 2 * M_PI, 1e-9);
            break;
        }
        // Free line and polygon share this branch. The sizes are asserted equal first because the
        // loop indexes both lists.
        default: {
            ASSERT_EQ(shape->Kind(), GPU::cDecoShape::KindPolyline);
            const auto* line = static_cast<const GPU::cShapePolyline*>(shape);
            ASSERT_EQ(line->points.size(), v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                EXPECT_NEAR(line->points[i].x, v[i].x, 0.01) << i;
                EXPECT_NEAR(line->points[i].y, v[i].y, 0.01) << i;
            }
            break;
        }
        }
    }

    // Owns the probe; the window only borrows it. Call SetTool(nullptr) on the window before
    // resetting or replacing it, as makeTool() does.
    std::unique_ptr<ShapeToolProbe> tool;
};

// Draws each shape, checks the outline straight after the last event, then checks what reached the
// worker. Shapes that are too small must yield no job at all.
TEST_F(ShapeDrawing, HandOvers)
{
    struct Case {
        const char* name;
        int kind;
        std::function<void(ShapeDrawing&)> draw;
        bool job;
        DRect rect;                 // kinds 0 and 1, image coordinates
        std::vector<DPoint> points; // kinds 2 and 3, image points as handed over
        // The outline left on screen, in image points: kinds 0 and 1 its two corners, kinds 2
        // and 3 the polyline's points (without the closing one the job gets).
        std::vector<DPoint> outline;
    };
    // The end points are captured by value because the returned lambda runs long after drag() has
    // returned. The move goes to the midpoint, but the expected rectangles depend on press and
    // release alone: (10, 20) to (60, 45) passes (35, 32.5) and leaves no trace of it.
    const auto drag = [](DPoint a, DPoint b) {
        return [a, b](ShapeDrawing& t) {
            t.press(t.at(a.x, a.y));
            t.move(t.at((a.x + b.x) / 2, (a.y + b.y) / 2));
            t.release(t.at(b.x, b.y));
        };
    };
    // Each click is followed by a one-pixel diagonal move, so the pointer is tracked between
    // vertices. A last click at (11, 11) is close enough to a first vertex at (10, 10) to close
    // the polygon; it is not stored as a vertex, and the job ends with (10, 10) instead.
    const auto clicks = [](std::vector<DPoint> vertices) {
        return [vertices](ShapeDrawing& t) {
            for (const DPoint& v : vertices) {
                t.click(t.at(v.x, v.y));
                t.move(t.at(v.x + 1, v.y + 1));
            }
        };
    };
    // Walks right along rows of 50 image pixels and releases on the last point moved to, which is
    // stored a second time. Five moves give 1 + 5 + 1 = 7 points and the job adds the first again,
    // making 8. One move gives 3 points, below the minimum of 4.
    const auto freeline = [](int moves) {
        return [moves](ShapeDrawing& t) {
            t.press(t.at(20, 20));
            for (int i = 1; i <= moves; ++i)
                t.move(t.at(20 + i % 50, 20 + (i / 50) % 50));
            t.release(t.at(20 + moves % 50, 20 + (moves / 50) % 50));
        };
    };
    // The too-small cases are short on one side only: the rectangle is 2 by 20 and the ellipse 60
    // by 2. So each side has to reach the minimum, not just the larger one.
    const std::vector<Case> cases = {
        {"rectangle", 0, drag({10, 20}, {60, 45}), true, DRect(10, 20, 60, 45), {}, {{10, 20}, {60, 45}}},
        {"rectangle drawn backwards",
         0,
         drag({60, 45}, {10, 20}),
         true,
         DRect(10, 20, 60, 45),
         {},
         {{10, 20}, {60, 45}}},
        {"rectangle under 3 pixels", 0, drag({10, 20}, {12, 40}), false, {}, {}, {}},
        {"ellipse", 1, drag({30, 30}, {90, 70}), true, DRect(30, 30, 90, 70), {}, {{30, 30}, {90, 70}}},
        {"ellipse under 3 pixels", 1, drag({30, 30}, {90, 32}), false, {}, {}, {}},
        {"polygon",
         3,
         clicks({{10, 10}, {80, 10}, {80, 60}, {11, 11}}),
         true,
         {},
         {{10, 10}, {80, 10}, {80, 60}, {10, 10}},
         {{10, 10}, {80, 10}, {80, 60}}},
        {"polygon of two vertices", 3, clicks({{10, 10}, {80, 10}, {11, 11}}), false, {}, {}, {}},
        {"free line",
         2,
         freeline(5),
         true,
         {},
         {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}, {25, 20}, {25, 20}, {20, 20}},
         {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {24, 20}, {25, 20}, {25, 20}}},
        {"free line under 4 points", 2, freeline(1), false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openDocument();
        makeTool(c.kind);
        ASSERT_TRUE(tool->IsEnabled());
        c.draw(*this);
        // Read before the job's end resets the tool; the geometry stays while hidden.
        GPU::Decoration& outline = tool->Outline();
        if (c.kind <= ShapeEllipse && !c.job) {
            EXPECT_FALSE(outline.Flags() & GPU::Decoration::Visible) << "too small to show";
        }
        if (c.job) {
            EXPECT_TRUE(outline.Flags() & GPU::Decoration::Visible);
            expectOutline(c.kind, c.outline);
        }
        if (!c.job) {
            // Absence can only be shown by waiting, so this uses up its 100 ms whenever the case
            // behaves as expected.
            EXPECT_FALSE(vftest::processEventsUntil(100, [&] { return !tool->jobs().empty(); }));
            continue;
        }
        const auto jobs = waitForJobs(1);
        ASSERT_EQ(jobs.size(), 1u);
        // The mode a new tool starts with, since this test sets no parameters.
        EXPECT_EQ(jobs[0].mode, 1);
        // Corners go through the viewport mapping and are compared with a tolerance. The line
        // points are expected as exact whole pixels.
        if (c.kind <= 1) {
            EXPECT_NEAR(jobs[0].rect.x1, c.rect.x1, 0.01);
            EXPECT_NEAR(jobs[0].rect.y1, c.rect.y1, 0.01);
            EXPECT_NEAR(jobs[0].rect.x2, c.rect.x2, 0.01);
            EXPECT_NEAR(jobs[0].rect.y2, c.rect.y2, 0.01);
        } else {
            ASSERT_EQ(jobs[0].points.size(), c.points.size());
            for (std::size_t i = 0; i < c.points.size(); ++i) {
                EXPECT_EQ(jobs[0].points[i].x, c.points[i].x) << i;
                EXPECT_EQ(jobs[0].points[i].y, c.points[i].y) << i;
            }
        }
        // Once a shape is handed over the tool keeps none of its points, so the next press starts
        // an empty line.
        EXPECT_TRUE(tool->Points().empty());
    }
}

// The press and 10400 moves offer 10401 points. If kMaxPoints is raised above 10400, the loop
// needs more moves or the size check below fails.
TEST_F(ShapeDrawing, AFreeLineStopsGrowingPastTheLimit)
{
    openDocument(4.0);
    makeTool(ShapeFreeline);
    press(at(20, 20));
    // Steps through 40 columns, then one row down, wrapping after 40 rows. Two successive moves
    // never hit the same viewport pixel, as i % 40 changes every time.
    for (int i = 0; i < 10400; ++i)
        move(IPoint(at(20, 20).x + 1 + i % 40, at(20, 20).y + (i / 40) % 40));
    // The release adds nothing more once the line is full: the job has just one point more than
    // this, the closing one.
    EXPECT_EQ(tool->Points().size(), ShapeSelectionTool::kMaxPoints + 1);
    release(at(21, 21));
    const auto jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // Handed over closed: the first point once more.
    EXPECT_EQ(jobs[0].points.size(), ShapeSelectionTool::kMaxPoints + 2);
    EXPECT_EQ(jobs[0].points.back().x, jobs[0].points.front().x);
}

// The close sign, 5, depends on where the pointer is: with three vertices placed it is absent at
// (60, 60) and present at (11, 11), next to the first vertex.
TEST_F(ShapeDrawing, PolygonCloseSignAndThePressGuardAfterClosing)
{
    openDocument();
    makeTool(ShapePolygon);
    for (const DPoint v : {DPoint(10, 10), DPoint(80, 10), DPoint(80, 60)})
        click(at(v.x, v.y));
    move(at(60, 60));
    EXPECT_NE(tool->GlyphSign(), 5);
    move(at(11, 11));
    EXPECT_EQ(tool->GlyphSign(), 5);
    click(at(11, 11));
    ASSERT_EQ(waitForJobs(1).size(), 1u);

    // Presses within half a second of the steady clock after closing are swallowed.
    tool->advance(std::chrono::milliseconds(499));
    click(at(30, 30));
    EXPECT_TRUE(tool->Points().empty());
    // Brings the clock to 501 ms after closing. This press counts although another was swallowed 2
    // ms earlier, so a swallowed press does not restart the guard.
    tool->advance(std::chrono::milliseconds(2));
    click(at(30, 30));
    EXPECT_EQ(tool->Points().size(), 1u);
}

// Follows Qt's order for a double click: press, release, double click, release. The first click of
// the pair places the third vertex.
TEST_F(ShapeDrawing, DoubleClickAddsAVertexThenCloses)
{
    openDocument();
    makeTool(ShapePolygon);
    click(at(10, 10));
    click(at(80, 10));
    IPoint p = at(80, 60);
    click(p);
    bool accepted = false;
    tool->MouseDoubleClick(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    release(p);
    const auto jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // Three vertices and the closing point. A second vertex stored at the same spot by the double
    // click would make it 5.
    EXPECT_EQ(jobs[0].points.size(), 4u);
}

// SetMode() has no effect while a polygon is under way, and the refused mode is not remembered:
// after Escape it has to be set again.
TEST_F(ShapeDrawing, EscapeDropsAPolygonAndModesWaitForIt)
{
    openDocument();
    makeTool(ShapePolygon);
    click(at(10, 10));
    click(at(80, 10));
    tool->SetMode(3, false);
    EXPECT_EQ(tool->Mode(), 1); // ignored while the polygon has points
    key(Qt::Key_Escape);
    EXPECT_TRUE(tool->Points().empty());
    tool->SetMode(3, false);
    EXPECT_EQ(tool->Mode(), 3);
}

// Alt at the release changes Mode() to 2 but not ChosenMode(). The Alt key event without modifiers
// afterwards lets the tool fall back to the chosen mode.
TEST_F(ShapeDrawing, ModifiersAtReleaseLeaveATemporaryMode)
{
    openDocument();
    makeTool(ShapeRectangle);
    press(at(10, 10));
    tool->SetMode(3, false);
    EXPECT_EQ(tool->Mode(), 1); // ignored while dragging
    release(at(50, 50), Qt::AltModifier);
    EXPECT_EQ(tool->Mode(), 2);
    EXPECT_EQ(tool->ChosenMode(), 1);
    key(Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(tool->Mode(), 1);
}

// The larger extent decides in both halves. The Shift drag spans 50 by 20 and becomes 50 by 50;
// the 2:1 drag spans 100 by 10 and becomes 100 by 50.
TEST_F(ShapeDrawing, ShiftDrawsASquareAndFixedRatioItsRatio)
{
    openDocument();
    makeTool(ShapeRectangle);
    press(at(10, 10));
    bool accepted = false;
    // Shift goes down after the press, so it acts on a drag already running rather than on the
    // start of one.
    tool->KeyPress(Qt::Key_Shift, Qt::ShiftModifier, false, &accepted, 0);
    release(at(60, 30), Qt::ShiftModifier);
    auto jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NEAR(jobs[0].rect.x2 - jobs[0].rect.x1, 50, 0.01);
    EXPECT_NEAR(jobs[0].rect.y2 - jobs[0].rect.y1, 50, 0.01);
    // Shift must be up before the next drag, or it could constrain the fixed-ratio shape too.
    tool->KeyRelease(Qt::Key_Shift, Qt::NoModifier, false, &accepted, 0);

    tool->SetParams({{QStringLiteral("BoundsStyle"), 1},
                     {QStringLiteral("FixedRatioX"), 2},
                     {QStringLiteral("FixedRatioY"), 1}});
    press(at(10, 10));
    release(at(110, 20));
    jobs = waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NEAR(jobs[1].rect.x2 - jobs[1].rect.x1, 100, 0.01);
    EXPECT_NEAR(jobs[1].rect.y2 - jobs[1].rect.y1, 50, 0.01);
}

// No size is set, so the tool's own default applies: 64 by 64, which around (100, 70) gives 100 ±
// 32 and 70 ± 32. Press and release at one point are enough here, unlike with a freely drawn
// rectangle.
TEST_F(ShapeDrawing, FixedSizeFromCenterShowsAtThePress)
{
    openDocument();
    makeTool(ShapeRectangle);
    tool->SetParams({{QStringLiteral("BoundsStyle"), 2}, {QStringLiteral("FromCenter"), true}});
    press(at(100, 70));
    EXPECT_TRUE(tool->Outline().Flags() & GPU::Decoration::Visible);
    release(at(100, 70));
    const auto jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NEAR(jobs[0].rect.x1, 68, 0.01);
    EXPECT_NEAR(jobs[0].rect.y1, 38, 0.01);
    EXPECT_NEAR(jobs[0].rect.x2, 132, 0.01);
    EXPECT_NEAR(jobs[0].rect.y2, 102, 0.01);
}

// The drag of 37 by 23 viewport pixels is 9.25 by 5.75 image pixels and starts off the pixel grid,
// so neither corner is whole unless the tool rounds it.
TEST_F(ShapeDrawing, ARectangleAtZoomFourHasWholePixelCorners)
{
    openDocument(4.0);
    makeTool(ShapeRectangle);
    const IPoint a = at(90.3, 70.6);
    press(a);
    release(IPoint(a.x + 37, a.y + 23));
    const auto jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    for (double v : {jobs[0].rect.x1, jobs[0].rect.y1, jobs[0].rect.x2, jobs[0].rect.y2})
        EXPECT_NEAR(v, std::round(v), 0.001);
}

// Leaves out openDocument() on purpose: the disabled state comes from having no image.
TEST_F(ShapeDrawing, WithoutAnImageAPressShowsTheMessageAndNothingElse)
{
    makeTool(ShapeRectangle);
    EXPECT_FALSE(tool->IsEnabled());
    EXPECT_EQ(tool->DisabledMessage(), QStringLiteral("Empty layer data inadmissible"));
    QString text;
    // Has to be set up before the press, because a modal box holds press() until something closes
    // it. The box is closed whatever its type, so an unexpected dialog fails the text check
    // instead of hanging the test.
    vftest::answerNextModal([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            text = message->text();
            EXPECT_EQ(message->icon(), QMessageBox::Critical);
        }
        box->close();
    });
    press(IPoint(50, 50));
    EXPECT_EQ(text, QStringLiteral("Empty layer data inadmissible"));
    EXPECT_FALSE(tool->IsDragging());
    release(IPoint(80, 80));
    EXPECT_TRUE(tool->jobs().empty());
}

TEST_F(ShapeDrawing, CursorsFollowTheImageAndTheSelection)
{
    // Compares shape, hot spot and pixels. Both images are converted to one format first, since
    // QImage's comparison also takes the format into account.
    const auto same = [](const QCursor& shown, const char* file, QPoint hotSpot) {
        const QCursor expected = DataStorage::loadCursor(file, hotSpot.x(), hotSpot.y());
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << file;
        EXPECT_EQ(shown.hotSpot(), hotSpot) << file;
        EXPECT_EQ(shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                  expected.pixmap().toImage().convertToFormat(QImage::Format_ARGB32))
            << file;
    };
    QWidget* gpu = window->GetGPUWidget();
    const auto glyphShown = [&] { return bool(tool->Glyph().Flags() & GPU::Decoration::Visible); };

    // No image: the disabled cursor, no glyph.
    makeTool(ShapeRectangle);
    ASSERT_FALSE(tool->IsEnabled());
    IPoint p(50, 50);
    tool->MouseEnter(p);
    same(gpu->cursor(), "disabled_tool.png", QPoint(9, 9));
    EXPECT_FALSE(glyphShown());
    tool->MouseLeave(p);
    EXPECT_EQ(gpu->cursor().shape(), Qt::ArrowCursor);

    // Mode New over a selection: the move cursor in place of the glyph, only over selected
    // pixels.
    openDocument();
    makeSelection(IRect(20, 20, 60, 50));
    makeTool(ShapeRectangle);
    tool->SetParams({{QStringLiteral("CreateMode"), 0}});
    // Makes the tool take up the current selection; the tests call it after changing the mode or
    // the selection behind the tool's back.
    tool->RefreshSelection();
    p = at(100, 100);
    tool->MouseEnter(p);
    EXPECT_EQ(gpu->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(glyphShown());
    move(at(30, 30));
    same(gpu->cursor(), "move_select_16x16.png", QPoint(1, 1));
    EXPECT_FALSE(glyphShown());
    move(at(100, 100));
    EXPECT_EQ(gpu->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(glyphShown());
    // Returns to the selection first, so that leaving is tested from the move cursor as well as
    // the arrow being restored.
    move(at(30, 30));
    p = at(30, 30);
    tool->MouseLeave(p);
    EXPECT_EQ(gpu->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(glyphShown());

    // Another mode draws over the selection: no move cursor.
    tool->SetParams({{QStringLiteral("CreateMode"), 1}});
    tool->RefreshSelection();
    p = at(100, 100);
    tool->MouseEnter(p);
    move(at(30, 30));
    EXPECT_EQ(gpu->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(glyphShown());
}

// The offset is release minus press: (30, 30) to (40, 35) gives (10, 5), and the move through (35,
// 33) adds nothing. The transaction must be closed by the release, leaving one undo step that a
// single Undo() takes back.
TEST_F(ShapeDrawing, DraggingASelectedPixelInModeNewMovesTheSelectionInOneStep)
{
    openDocument();
    makeSelection(IRect(20, 20, 60, 50));
    makeTool(ShapeRectangle);
    tool->SetParams({{QStringLiteral("CreateMode"), 0}});
    tool->RefreshSelection();
    press(at(30, 30));
    EXPECT_TRUE(tool->MovePreview().Flags() & GPU::Decoration::Visible);
    move(at(35, 33));
    release(at(40, 35));
    EXPECT_EQ(selectionOffset(), IPoint(10, 5));
    EXPECT_EQ(ws->UndoTree().Root()->Branches.back().Name, QStringLiteral("Move Selection"));
    EXPECT_FALSE(ws->InTransaction());
    EXPECT_TRUE(tool->jobs().empty());
    ws->Undo();
    EXPECT_EQ(selectionOffset(), IPoint(0, 0));

    // A release where the drag began changes nothing.
    const std::size_t steps = ws->UndoTree().Root()->Branches.size();
    tool->RefreshSelection();
    press(at(30, 30));
    release(at(30, 30));
    EXPECT_EQ(selectionOffset(), IPoint(0, 0));
    EXPECT_EQ(ws->UndoTree().Root()->Branches.size(), steps);
}

TEST_F(ShapeDrawing, AMoveAtZoomTwoGoesByWholeImagePixels)
{
    // At zoom 2 both ends are taken to the nearest whole image pixel (half away from zero), so
    // odd viewport distances round away from the image's origin.
    struct Case {
        IPoint drag; // viewport pixels
        IPoint offset;
    };
    const Case cases[] = {
        {IPoint(20, 10), IPoint(10, 5)},
        {IPoint(21, 9), IPoint(11, 5)},
        {IPoint(-21, -9), IPoint(-10, -4)},
        {IPoint(1, 0), IPoint(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y);
        openDocument(2.0);
        makeSelection(IRect(20, 20, 60, 50));
        makeTool(ShapeRectangle);
        tool->SetParams({{QStringLiteral("CreateMode"), 0}});
        tool->RefreshSelection();
        const IPoint start = at(30, 30);
        // Both checks below are exact because the expected offsets rest on a start at precisely
        // (30, 30); a start off by a fraction would round differently.
        const DPoint startImage = viewport().ViewportToImageF(DPoint(start.x, start.y));
        ASSERT_EQ(startImage.x, 30.0);
        ASSERT_EQ(startImage.y, 30.0);
        press(start);
        ASSERT_TRUE(tool->MovePreview().Flags() & GPU::Decoration::Visible);
        move(IPoint(start.x + c.drag.x / 2, start.y + c.drag.y / 2));
        release(IPoint(start.x + c.drag.x, start.y + c.drag.y));
        // Offset is the rounded end minus the rounded start. A drag of (21, 9) ends at (40.5,
        // 34.5), rounded to (41, 35), giving (11, 5). A drag of (-21, -9) ends at (19.5, 25.5),
        // rounded to (20, 26), giving (-10, -4), not the mirror image.
        EXPECT_EQ(selectionOffset(), c.offset);
        EXPECT_EQ(ws->UndoTree().Root()->Branches.back().Name, QStringLiteral("Move Selection"));
        EXPECT_FALSE(ws->InTransaction());
        EXPECT_TRUE(tool->jobs().empty());
    }
}

TEST_F(ShapeDrawing, ModesOtherThanNewNeverMoveTheSelection)
{
    openDocument();
    makeSelection(IRect(20, 20, 60, 50));
    makeTool(ShapeRectangle);
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        tool->SetParams({{QStringLiteral("CreateMode"), mode}});
        tool->RefreshSelection();
        press(at(30, 30));
        EXPECT_FALSE(tool->OverSelection());
        EXPECT_FALSE(tool->MovePreview().Flags() & GPU::Decoration::Visible);
        // Drops the shape that the press began, so the next mode starts without a drag in
        // progress.
        key(Qt::Key_Escape);
    }
}

// A step is one viewport pixel in image pixels but at least one whole image pixel: 1 at zoom 1, 2
// at zoom 0.5, and still 1 at zoom 2. Shift multiplies it by ten, hence -20 at zoom 0.5. The tool
// is left in its starting mode, so nudging does not depend on mode New.
TEST_F(ShapeDrawing, ArrowKeysNudgeTheSelectionByZoomedSteps)
{
    struct Case {
        double zoom;
        int key;
        Qt::KeyboardModifiers modifiers;
        IPoint offset;
    };
    const Case cases[] = {
        {1.0, Qt::Key_Left, Qt::NoModifier, IPoint(-1, 0)},
        {1.0, Qt::Key_Down, Qt::ShiftModifier, IPoint(0, 10)},
        {0.5, Qt::Key_Right, Qt::NoModifier, IPoint(2, 0)},
        {0.5, Qt::Key_Up, Qt::ShiftModifier, IPoint(0, -20)},
        {2.0, Qt::Key_Right, Qt::NoModifier, IPoint(1, 0)},
        {1.0, Qt::Key_A, Qt::NoModifier, IPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SCOPED_TRACE(c.key);
        openDocument(c.zoom);
        makeSelection(IRect(20, 20, 60, 50));
        makeTool(ShapeRectangle);
        // The expected steps follow from the zoom, so a zoom the viewport did not take up exactly
        // must stop the case.
        ASSERT_DOUBLE_EQ(viewport().GetZoom(), c.zoom);
        bool accepted = false;
        tool->KeyPress(c.key, c.modifiers, false, &accepted, 0);
        EXPECT_EQ(selectionOffset(), c.offset);
        EXPECT_FALSE(ws->InTransaction());
    }
}

// Builds the tool by hand because makeTool() would activate it at once, and the state before the
// first activation matters here.
TEST_F(ShapeDrawing, ActivationStartsTheWorkerAndDeactivationStopsIt)
{
    openDocument();
    window->SetTool(nullptr);
    tool = std::make_unique<ShapeToolProbe>(ShapeEllipse);
    tool->SetOwner(utils.get());
    tool->ParamsUI();
    EXPECT_FALSE(tool->workerRunning()) << "not before the first activation";
    // The second round shows that a worker stopped by deactivation can be started again on the
    // same tool.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->SetTool(tool.get());
        EXPECT_TRUE(tool->workerRunning());
        EXPECT_TRUE(tool->workerEnabled());
        window->SetTool(nullptr);
        EXPECT_FALSE(tool->workerRunning());
    }
    // Activated again it still takes a shape.
    window->SetTool(tool.get());
    press(at(10, 10));
    move(at(30, 30));
    release(at(50, 50));
    EXPECT_EQ(waitForJobs(1).size(), 1u);
}

// Deactivates in the middle of a drag. The decorations belong to the tool, so they must be off the
// viewport before the tool can be destroyed; the viewport itself stays with the window and can
// still be asked.
TEST_F(ShapeDrawing, ActivationConnectsAndDeactivationDisconnects)
{
    openDocument();
    makeTool(ShapeEllipse);
    for (GPU::Decoration* d : {&tool->Glyph(), &tool->Outline(), &tool->RubberBand(), &tool->MovePreview()})
        EXPECT_TRUE(viewport().IsConnected(d));
    ASSERT_NE(tool->ProgressBar(), nullptr);
    EXPECT_EQ(tool->ProgressBar()->parentWidget(), window.get());
    EXPECT_TRUE(tool->IsEnabled());
    press(at(10, 10));
    move(at(40, 40));
    EXPECT_TRUE(tool->IsDragging());
    window->SetTool(nullptr);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_EQ(tool->Viewport(), nullptr);
    for (GPU::Decoration* d : {&tool->Glyph(), &tool->Outline(), &tool->RubberBand(), &tool->MovePreview()})
        EXPECT_FALSE(viewport().IsConnected(d));
}

// The overlay is hidden by the press, before any move, and Escape has to bring it back.
TEST_F(ShapeDrawing, ModeNewHidesTheSelectionDisplayWhileDrawing)
{
    openDocument();
    makeSelection(IRect(20, 20, 60, 50));
    makeTool(ShapeRectangle);
    tool->SetParams({{QStringLiteral("CreateMode"), 0}});
    tool->RefreshSelection();
    DataStorage::DataPyramid* overlay = ws->SelectionPyramid(2);
    ASSERT_TRUE(viewport().IsSourceVisible(overlay));
    press(at(100, 100)); // outside the selection: a new shape
    EXPECT_FALSE(viewport().IsSourceVisible(overlay));
    key(Qt::Key_Escape);
    EXPECT_TRUE(viewport().IsSourceVisible(overlay));
}

TEST_F(ShapeDrawing, ASelectionChangeDuringAPolygonResetsIt)
{
    openDocument();
    makeTool(ShapePolygon);
    struct Case {
        std::uint32_t bits;
        bool resets;
    };
    // Each bit of 0x8254 alone resets; the forwarded bits outside it do not.
    const Case cases[] = {{0x4, true},    {0x10, true},   {0x40, true},   {0x200, true},  {0x8000, true},
                          {0x100, false}, {0x400, false}, {0x1, false},   {0x2, false},   {0x8, false},
                          {0x20, false},  {0x80, false},  {0x800, false}, {0x4000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        // Clears the two points left by a case that did not reset, so every case begins with
        // exactly two vertices.
        key(Qt::Key_Escape);
        click(at(10, 10));
        click(at(80, 10));
        ASSERT_EQ(tool->Points().size(), 2u);
        tool->WorkSpaceChanged(0x100000 | c.bits);
        EXPECT_EQ(tool->Points().empty(), c.resets);
    }
}

// Bit 0x100 leaves the drag alone and 0x8000 ends it. The release that still arrives afterwards
// must not hand over a shape.
TEST_F(ShapeDrawing, ASelectionChangeDuringADragEndsIt)
{
    openDocument();
    makeTool(ShapeRectangle);
    press(at(10, 10));
    move(at(50, 40));
    ASSERT_TRUE(tool->IsDragging());
    tool->WorkSpaceChanged(0x100000 | 0x100);
    EXPECT_TRUE(tool->IsDragging());
    tool->WorkSpaceChanged(0x100000 | 0x8000);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_FALSE(tool->Outline().Flags() & GPU::Decoration::Visible);
    release(at(50, 40));
    EXPECT_FALSE(vftest::processEventsUntil(100, [&] { return !tool->jobs().empty(); }));
}

// Looks for broken state rather than for particular results. Seeds 1 to 6 give kinds 1, 2, 3, 0,
// 1, 2, so each kind occurs, with the mode the same number as the kind. The standard leaves the
// distributions' algorithm open, so a seed can give another sequence with another standard
// library.
TEST_F(ShapeDrawing, RandomEventSequences)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        openDocument(seed % 2 ? 1.0 : 2.0);
        if (seed % 3 == 0)
            makeSelection(IRect(10, 10, 90, 70));
        makeTool(int(seed % 4));
        tool->SetParams(
            {{QStringLiteral("CreateMode"), int(seed % 4)}, {QStringLiteral("BoundsStyle"), int(seed % 3)}});
        // Points reach 20 pixels beyond the 300 by 200 window on every side. Three of the nine
        // actions are moves; the rest come up once each, so releases without a press and repeated
        // presses are common.
        std::uniform_int_distribution<int> action(0, 8), x(-20, 320), y(-20, 220), mods(0, 3);
        for (int i = 0; i < 400; ++i) {
            IPoint p(x(random), y(random));
            // Two separate draws, each testing one bit, so Shift and Alt are independent and each
            // is set half the time.
            const Qt::KeyboardModifiers m =
                Qt::KeyboardModifiers((mods(random) & 1 ? Qt::ShiftModifier : Qt::NoModifier) |
                                      (mods(random) & 2 ? Qt::AltModifier : Qt::NoModifier));
            bool accepted = false;
            switch (action(random)) {
            case 0:
                press(p, m);
                break;
            case 1:
            case 2:
            case 3:
                move(p, m);
                break;
            case 4:
                release(p, m);
                break;
            case 5:
                tool->MouseDoubleClick(p, Qt::LeftButton, m, Qt::LeftButton, &accepted, 0, nullptr);
                break;
            case 6:
                tool->KeyPress(mods(random) ? Qt::Key_Shift : Qt::Key_Alt, m, false, &accepted, 0);
                break;
            case 7:
                tool->KeyRelease(mods(random) ? Qt::Key_Shift : Qt::Key_Escape, m, false, &accepted, 0);
                break;
            case 8:
                tool->MouseLeave(p);
                tool->MouseEnter(p);
                break;
            }
            // Lets a finished job report back between two inputs, so its end can fall in the
            // middle of the next shape.
            QCoreApplication::processEvents();
        }
        // Whatever state the sequence ended in, deactivation must close any transaction and end
        // any drag.
        window->SetTool(nullptr);
        EXPECT_FALSE(ws->InTransaction());
        EXPECT_FALSE(tool->IsDragging());
    }
}

} // namespace

namespace {

TEST_F(ShapeDrawing, TheTwinOpensOnlyOverTheImage)
{
    openDocument();
    makeTool(ShapeRectangle);
    QWidget* gpu = window->GetGPUWidget();
    struct Case {
        const char* name;
        IPoint point;
        int key; // 0: a right press
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // The points are mapped once here, so the document has to be open already and the view must
    // not move during the loop.
    const Case cases[] = {
        {"right press inside", at(100, 70), 0, Qt::NoModifier, true},
        {"right press outside", IPoint(10, 10), 0, Qt::NoModifier, false},
        {"menu key inside", at(100, 70), Qt::Key_Menu, Qt::NoModifier, true},
        {"menu key outside", IPoint(10, 10), Qt::Key_Menu, Qt::NoModifier, false},
        {"Shift+F10 inside", at(100, 70), Qt::Key_F10, Qt::ShiftModifier, true},
        {"Shift+F10 outside", IPoint(10, 10), Qt::Key_F10, Qt::ShiftModifier, false},
        {"F10 alone inside", at(100, 70), Qt::Key_F10, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint global = gpu->mapToGlobal(QPoint(c.point.x, c.point.y));
        // KeyPress() carries no position, so for the key cases the pointer itself is put at the
        // point under test.
        QCursor::setPos(global);
        ASSERT_EQ(viewport().MapFromGlobal(IPoint(global.x(), global.y())), c.point);
        bool accepted = false;
        IPoint p = c.point;
        if (c.key)
            tool->KeyPress(c.key, c.modifiers, false, &accepted, 0);
        else
            tool->MousePress(p, Qt::RightButton, Qt::NoModifier, Qt::RightButton, &accepted, 0, nullptr);
        // An event that opens nothing must also stay unaccepted.
        EXPECT_EQ(accepted, c.opens);
        const bool shown = vftest::processEventsUntil(
            c.opens ? 5000 : 200, [&] { return tool->ContextPopup() && tool->ContextPopup()->isVisible(); });
        EXPECT_EQ(shown, c.opens);
        if (QWidget* popup = tool->ContextPopup()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            // Objects passed to deleteLater() go only when their DeferredDelete event is handled,
            // so it is delivered explicitly. The check below then finds no popup, and the next
            // case cannot mistake an old one for its own.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(tool->ContextPopup(), nullptr);
    }
}

} // namespace

namespace {

TEST_F(ShapeDrawing, TheModeSignShowsOnlyWithASelection)
{
    openDocument();
    makeTool(ShapeEllipse);
    struct Case {
        bool selection;
        int mode;
        int sign;
    };
    // The order matters: a selection, once made, stays for the rest of the loop, so the cases
    // without one come first. With a selection the sign equals the mode, and mode 0 shows none
    // either way.
    const Case cases[] = {{false, 1, 0}, {false, 3, 0}, {true, 1, 1},
                          {true, 2, 2},  {true, 3, 3},  {true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.selection);
        // True only for the first case that needs a selection; the later ones reuse it.
        if (c.selection && ws->ActiveSelectionId() == 0)
            makeSelection(IRect(20, 20, 60, 50));
        tool->RefreshSelection();
        tool->SetMode(c.mode, false);
        EXPECT_EQ(tool->GlyphSign(), c.sign);
    }
}

} // namespace
