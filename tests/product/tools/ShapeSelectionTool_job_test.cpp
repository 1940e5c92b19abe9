// The shape selection tools' jobs end to end on a real image window and workspace: the undo
// step each shape makes, the selection it leaves by mode, shapes off the document, and a job
// held on the worker and ended by Escape or the progress bar's cancel.

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "product/tools/ShapeSelectionTool.h"
#include "product/tools/WorkspaceWindowFixture.h"
#include "support/EventWait.h"
#include "view/ImageWindowFixture.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <thread>

namespace {

using namespace Zenfa;
using Zenfa::Document::Selection;
using Zenfa::Document::WorkSpace;

constexpr ISize kImage(200, 150);

// A tool whose worker can be held before it rasterises, counting how its jobs end.
template <class Base> class Seamed : public Base {
public:
    // The worker may still be inside the Rasterise override below, reading the atomics of this
    // class. Stopping the thread here, before the members are destroyed, is needed because a base
    // destructor would run too late.
    ~Seamed() override { this->StopThread(); }
    std::atomic<bool> hold{false};
    // Nothing sets this back to false, so waiting on it only tells something about a tool's first
    // job.
    std::atomic<bool> reached{false};
    // The next rasterisation fails as an allocation that cannot be served does.
    std::atomic<bool> failNext{false};
    // Jobs that ended in JobFinished, and those that ended in JobCancelled (also when called
    // from JobFinished).
    int finished = 0;
    int cancelled = 0;
    // One per job whichever way it ended, and raised only after the base handler has returned.
    // This is the count waitForEnd() waits on.
    int ends = 0;

protected:
    // Sets reached before it spins, so a test can tell that the worker is in here and held. A
    // cancel also ends the spin, which lets a held job be ended without clearing hold.
    IRect Rasterise(const ShapeSelectionTool::JobData& work) override
    {
        reached = true;
        while (hold.load() && !this->Progress.cancel.load())
            std::this_thread::yield();
        // The exchange clears the flag as it reads it, so exactly one job fails and the next one
        // rasterises.
        if (failNext.exchange(false))
            throw std::bad_alloc();
        return Base::Rasterise(work);
    }
    // The base may call JobCancelled() from within its JobFinished(), and such a job must count
    // once. In that case the nested call raises cancelled to 1 and sets cancelledNow, then ends
    // goes to 1 here and finished stays 0.
    void JobFinished() override
    {
        inFinished = true;
        Base::JobFinished();
        inFinished = false;
        ++ends;
        if (!cancelledNow)
            ++finished;
        cancelledNow = false;
    }
    void JobCancelled() override
    {
        ++cancelled;
        Base::JobCancelled();
        // Inside JobFinished() the caller raises ends, so raising it here too would count the job
        // twice.
        if (inFinished)
            cancelledNow = true;
        else
            ++ends;
    }

private:
    bool inFinished = false;
    bool cancelledNow = false;
};

// The window is 300 by 200 and the image 200 by 150, which leaves room in the viewport to draw
// beyond the image. Shapes are given in document coordinates and sent straight to the tool's mouse
// handlers.
class ShapeJobs : public vftest::WorkspaceWindowTest {
public:
    ShapeJobs() : WorkspaceWindowTest(QSize(300, 200), false) {}
    void SetUp() override
    {
        WorkspaceWindowTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so it has to be
        // checked before window and ws are used.
        if (HasFatalFailure())
            return;
        Document::UndoHistory history;
        DataStorage::PixelPlane::shared_ptr_t plane(new DataStorage::PixelPlane(
            0x1C, DataStorage::TypeU8, kImage, DataStorage::PixelPlane::ProfilePtr()));
        WorkSpace::NewDocument(history, Document::Layer::RasterKind, plane, QImage(), 72);
        ws->SetDocument(history, "title", true);
        ws->SetImageWindow(window.get());
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        viewport().SetSourceVisible(ws->ImagePyramid(0), false, false);
        showImage(&viewport(), kImage);
        // At zoom 1.0 one document pixel is one viewport pixel, so the rounding in at() moves a
        // point by no more than half a pixel.
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), 1.0, false);
        QCoreApplication::processEvents();
    }
    void dropTool() override { tool.reset(); }

    // Replaces the current tool. The returned reference stays valid until the next makeTool() or
    // dropTool(), and the counters start from zero with each new tool.
    template <class T> Seamed<T>& makeTool(const char* icon)
    {
        // The window holds a plain pointer to the tool, so it must let go before reset() destroys
        // the old one.
        window->SetTool(nullptr);
        auto* t = new Seamed<T>();
        tool.reset(t);
        tool->SetOwner(utils.get());
        tool->SetIconName(0, icon);
        tool->ParamsUI();
        window->SetTool(tool.get());
        return *t;
    }
    GPU::FastViewport& viewport() { return *window->GetMasterViewport(); }
    IPoint at(double x, double y)
    {
        const DPoint v = viewport().ImageToViewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // Press at a, move to the midpoint and then to b, release at b. On release the held buttons
    // are already empty and the left button is passed as the one that changed.
    void drag(DPoint a, DPoint b)
    {
        bool accepted = false;
        IPoint p = at(a.x, a.y);
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        p = at((a.x + b.x) / 2, (a.y + b.y) / 2);
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        p = at(b.x, b.y);
        tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    }
    // The list must not be empty. Its first point is sent twice, as the press and as the first
    // move, and the release comes at the last point.
    void stroke(const std::vector<DPoint>& points)
    {
        bool accepted = false;
        IPoint p = at(points.front().x, points.front().y);
        tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        for (const DPoint& d : points) {
            p = at(d.x, d.y);
            tool->MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        }
        tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
    }
    // Clicks each vertex, then moves one pixel away with no button held, as a pointer does between
    // clicks.
    void polygon(const std::vector<DPoint>& vertices)
    {
        for (const DPoint& v : vertices) {
            bool accepted = false;
            IPoint p = at(v.x, v.y);
            tool->MousePress(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
            tool->MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
            p = at(v.x + 1, v.y + 1);
            tool->MouseMove(p, Qt::NoButton, Qt::NoModifier, &accepted, 0, nullptr);
        }
    }
    // The count of ends is cumulative for the tool, so a second shape on the same tool waits for
    // 2. Running out of time is not reported here; the caller's expectations show it.
    template <class T> void waitForEnd(Seamed<T>& t, int ends)
    {
        vftest::processEventsUntil(5000, [&] { return t.ends >= ends && !t.IsBusy(); });
        QCoreApplication::processEvents();
    }
    // Steps are the branches of the current undo node, so only the difference between two calls
    // means anything, not the number itself.
    std::size_t stepCount() const { return ws->UndoTree().CurrentNode()->Branches.size(); }
    const Document::UndoRedo::Branch& lastStep() const
    {
        return ws->UndoTree().CurrentNode()->Branches.back();
    }
    // The active selection's mask value at a document pixel; -1 without a selection.
    int selectionAt(int x, int y) const
    {
        const Selection::ptr_t& s = ws->Document()->FindSelection(ws->ActiveSelectionId(), false);
        if (!s || !s->Mask())
            return -1;
        // The mask has its own origin. With an offset of (10, 20), document pixel (35, 30) is read
        // at mask position (25, 10).
        const IPoint o = s->Offset();
        std::uint8_t v = 0;
        DataStorage::getData(*s->Mask(), IRect(x - o.x, y - o.y, x - o.x + 1, y - o.y + 1), &v, 1, 1);
        return v;
    }
    // Commits a step of its own, so a test must take stepCount() after this call. The rectangle is
    // left, top, right, bottom with the last two exclusive: (120, 90, 180, 140) covers x from 120
    // to 179.
    std::uint32_t makeSelection(IRect rect, std::uint8_t value = 255)
    {
        ws->BeginTransaction("make", "", 0x05);
        Selection::ptr_t s(new Selection);
        s->SetMask(Selection::ChannelHandle(new DataStorage::DataChannel(kImage, DataStorage::TypeU8)));
        s->MaskForEdit()->fillRect(rect, &value);
        const std::uint32_t id = ws->AddSelection(s, true, 0, 1);
        ws->CommitTransaction();
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        return id;
    }

    std::unique_ptr<ShapeSelectionTool> tool;
};

TEST_F(ShapeJobs, EachShapeIsOneStepNamedAfterItsTool)
{
    struct Case {
        const char* name;
        const char* icon;
        std::function<void(ShapeJobs&)> make;
        DPoint inside, outside;
    };
    const std::vector<Case> cases = {
        {"Rectangle Selection",
         "tools/rectangle_selection",
         [](ShapeJobs& t) {
             auto& tool = t.makeTool<RectangleSelectionTool>("tools/rectangle_selection");
             tool.SetMode(SelectionNew, false);
             t.drag({10, 20}, {60, 45});
             t.waitForEnd(tool, 1);
         },
         {35, 30},
         {70, 50}},
        {"Ellipse Selection",
         "tools/ellipse_selection",
         [](ShapeJobs& t) {
             auto& tool = t.makeTool<EllipseSelectionTool>("tools/ellipse_selection");
             tool.SetMode(SelectionNew, false);
             // The ellipse has its centre at (60, 50) and radii 30 and 20. The outside point (31,
             // 31) lies within its bounding box but beyond the curve, so a plain rectangle would
             // fail the check.
             t.drag({30, 30}, {90, 70});
             t.waitForEnd(tool, 1);
         },
         {60, 50},
         {31, 31}},
        {"Freelines Selection",
         "tools/freelines_selection",
         [](ShapeJobs& t) {
             auto& tool = t.makeTool<FreelinesSelectionTool>("tools/freelines_selection");
             tool.SetMode(SelectionNew, false);
             // The stroke is left open and is closed by the straight line from (80, 80) to (20,
             // 20). Of the two probes, (60, 40) is on the right-angle side of that diagonal and
             // (20, 70) is across it.
             t.stroke({{20, 20}, {50, 20}, {80, 20}, {80, 50}, {80, 80}});
             t.waitForEnd(tool, 1);
         },
         {60, 40},
         {20, 70}},
        {"Polylines Selection",
         "tools/polylines_selection",
         [](ShapeJobs& t) {
             auto& tool = t.makeTool<PolylinesSelectionTool>("tools/polylines_selection");
             tool.SetMode(SelectionNew, false);
             // The last vertex is one pixel from the first, and this click is the last press sent,
             // so it has to close the polygon and start the job.
             t.polygon({{10, 10}, {80, 10}, {80, 60}, {11, 11}});
             t.waitForEnd(tool, 1);
         },
         {70, 20},
         {20, 50}},
    };
    for (const Case& c : cases) {
        // A press on the selection would move it instead of drawing.
        ws->Deselect();
        QCoreApplication::processEvents();
        const std::size_t before = stepCount();
        c.make(*this);
        // Must be fatal, since lastStep() takes the back of a list that could be empty if no step
        // was made.
        ASSERT_EQ(stepCount(), before + 1) << c.name;
        EXPECT_EQ(lastStep().Name, QString::fromLatin1(c.name));
        EXPECT_EQ(lastStep().Icon, QString::fromLatin1(c.icon));
        EXPECT_FALSE(ws->InTransaction());
        EXPECT_EQ(selectionAt(int(c.inside.x), int(c.inside.y)), 255) << c.name;
        EXPECT_EQ(selectionAt(int(c.outside.x), int(c.outside.y)), 0) << c.name;
    }
}

TEST_F(ShapeJobs, AShapeOffTheDocumentLeavesNoStep)
{
    auto& t = makeTool<RectangleSelectionTool>("tools/rectangle_selection");
    const std::size_t before = stepCount();
    // The viewport's margin beyond the image's right edge.
    drag({215, 20}, {240, 60});
    waitForEnd(t, 1);
    EXPECT_EQ(t.cancelled, 1);
    EXPECT_EQ(t.finished, 0);
    EXPECT_EQ(stepCount(), before);
    EXPECT_FALSE(ws->InTransaction());
}

// A job whose rasterisation throws ends as cancelled on the worker with a warning: no step, no
// open transaction, and the next shape is drawn as usual.
QStringList g_warnings;
// Qt takes a plain function as handler, so the texts go to a global list. Messages of other types
// are dropped while it is installed.
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(ShapeJobs, AJobThatThrowsLeavesNoStepAndTheWorkerGoesOn)
{
    auto& t = makeTool<RectangleSelectionTool>("tools/rectangle_selection");
    const std::size_t before = stepCount();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    t.failNext = true;
    drag({20, 20}, {80, 60});
    waitForEnd(t, 1);
    // Put back before the list is examined, so later messages go to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(t.cancelled, 1);
    EXPECT_EQ(t.finished, 0);
    EXPECT_EQ(stepCount(), before);
    EXPECT_FALSE(ws->InTransaction());
    EXPECT_TRUE(std::any_of(g_warnings.begin(), g_warnings.end(), [](const QString& w) {
        return w.startsWith(QStringLiteral("ShapeSelectionTool::RunJob() :"));
    })) << g_warnings.join(QLatin1Char('|')).toStdString();

    drag({20, 20}, {80, 60});
    waitForEnd(t, 2);
    EXPECT_EQ(t.finished, 1);
    EXPECT_EQ(stepCount(), before + 1);
}

TEST_F(ShapeJobs, ModesWithoutOverlap)
{
    makeSelection(IRect(120, 90, 180, 140));
    auto& t = makeTool<RectangleSelectionTool>("tools/rectangle_selection");
    // Exclude away from the selection: nothing changes, no step.
    t.SetMode(SelectionExclude, false);
    std::size_t before = stepCount();
    drag({10, 10}, {50, 50});
    waitForEnd(t, 1);
    EXPECT_EQ(stepCount(), before);
    EXPECT_EQ(selectionAt(150, 100), 255);
    // Intersect away from it: one step, an empty selection.
    t.SetMode(SelectionIntersect, false);
    before = stepCount();
    drag({10, 10}, {50, 50});
    waitForEnd(t, 2);
    EXPECT_EQ(stepCount(), before + 1);
    // Passing true as the second argument yields null for the emptied selection; selectionAt()
    // passes false.
    EXPECT_TRUE(ws->Document()->FindSelection(ws->ActiveSelectionId(), true) == nullptr);
}

TEST_F(ShapeJobs, IncludeAndExcludeChangeOnlyTheShape)
{
    // A half value shows whether a mode combines with the old mask or overwrites it. The presses
    // at (50, 20) and (60, 80) below both land on this selection, yet in these modes they draw a
    // shape.
    makeSelection(IRect(0, 0, 100, 150), 128);
    auto& t = makeTool<RectangleSelectionTool>("tools/rectangle_selection");
    t.SetMode(SelectionInclude, false);
    drag({50, 20}, {150, 60});
    waitForEnd(t, 1);
    EXPECT_EQ(selectionAt(70, 40), 255);  // 128 + 255 - 128
    EXPECT_EQ(selectionAt(120, 40), 255); // 0 + 255
    EXPECT_EQ(selectionAt(70, 100), 128); // outside the shape
    t.SetMode(SelectionExclude, false);
    drag({60, 80}, {160, 120});
    waitForEnd(t, 2);
    EXPECT_EQ(selectionAt(70, 100), 0);
    EXPECT_EQ(selectionAt(70, 40), 255);
    EXPECT_EQ(selectionAt(30, 100), 128);
}

TEST_F(ShapeJobs, AHeldJobEndedByEscapeOrTheBarLeavesNoStep)
{
    for (const int way : {0, 1, 2}) {
        auto& t = makeTool<EllipseSelectionTool>("tools/ellipse_selection");
        t.hold = true;
        const std::size_t before = stepCount();
        drag({30, 30}, {90, 70});
        // Waits until the worker is really held in Rasterise, so the cancel meets a running job
        // with its transaction open.
        vftest::processEventsUntil(5000, [&] { return t.reached.load() && t.IsBusy(); });
        ASSERT_TRUE(t.IsBusy());
        ASSERT_TRUE(ws->InTransaction());
        QObject* bar = t.ProgressBar();
        ASSERT_TRUE(bar);
        if (way == 0) {
            bool accepted = false;
            t.KeyRelease(Qt::Key_Escape, Qt::NoModifier, false, &accepted, 0);
        } else if (way == 1) {
            QMetaObject::invokeMethod(bar, "Canceled");
        } else {
            // The bar's cancel arrives while Escape waits for the worker.
            QTimer::singleShot(0, bar, [bar] { QMetaObject::invokeMethod(bar, "Canceled"); });
            bool accepted = false;
            t.KeyRelease(Qt::Key_Escape, Qt::NoModifier, false, &accepted, 0);
        }
        waitForEnd(t, 1);
        // Exactly one, also for way 2, where two cancel requests reach the same job.
        EXPECT_EQ(t.cancelled, 1) << way;
        EXPECT_EQ(t.finished, 0) << way;
        EXPECT_EQ(stepCount(), before) << way;
        EXPECT_FALSE(ws->InTransaction()) << way;
        EXPECT_FALSE(t.IsBusy());
        // The tool works again afterwards.
        t.hold = false;
        // From the second pass on, the previous ellipse is still selected. The press at (30, 30)
        // is the corner of its box, outside the curve, so it does not land on the selection.
        drag({30, 30}, {90, 70});
        waitForEnd(t, 2);
        EXPECT_EQ(t.finished, 1) << way;
        EXPECT_EQ(stepCount(), before + 1) << way;
    }
}

TEST_F(ShapeJobs, PanelChangesApplyFromTheNextJob)
{
    auto& t = makeTool<RectangleSelectionTool>("tools/rectangle_selection");
    t.SetMode(SelectionNew, false);
    t.SetParams({{"Feather", 0}});
    t.hold = true;
    drag({40, 40}, {100, 90});
    // Once reached is set the job has been handed its data, so the feather change that follows
    // must not affect it.
    vftest::processEventsUntil(5000, [&] { return t.reached.load(); });
    // The panel changes while the worker holds the shape.
    t.SetParams({{"Feather", 8}});
    t.hold = false;
    waitForEnd(t, 1);
    EXPECT_EQ(selectionAt(70, 60), 255);
    EXPECT_EQ(selectionAt(110, 60), 0);
    // The next press at (40, 40) would otherwise fall on the corner of the first rectangle.
    ws->Deselect();
    QCoreApplication::processEvents();
    // As the product window passes on the workspace's selection change.
    t.WorkSpaceChanged(0x100000 | 0x700);
    drag({40, 40}, {100, 90});
    waitForEnd(t, 2);
    // The shape's right edge is at 100, so a value above 0 at 104 can only come from the new
    // feather.
    EXPECT_GT(selectionAt(104, 60), 0);
}

TEST_F(ShapeJobs, DeactivationDuringAJobCancelsIt)
{
    auto& t = makeTool<EllipseSelectionTool>("tools/ellipse_selection");
    t.hold = true;
    const std::size_t before = stepCount();
    drag({30, 30}, {90, 70});
    vftest::processEventsUntil(5000, [&] { return t.reached.load() && t.IsBusy(); });
    // The hold is never released, so only a cancel can end the job. The checks follow without
    // waiting, which requires SetTool() to have finished the cancellation before it returns.
    window->SetTool(nullptr);
    EXPECT_EQ(t.cancelled, 1);
    EXPECT_EQ(stepCount(), before);
    EXPECT_FALSE(ws->InTransaction());
}

} // namespace
