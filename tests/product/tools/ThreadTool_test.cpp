// The brush-like tools' base on a real image window: which stroke messages gestures post, how the
// worker turns a batch into calls and signalTotal, the size and hardness rules, the outline and the
// pop-up panel.

#include "product/tools/ThreadTool.h"

#include "display/DecoShapes.h"
#include "display/FastViewport.h"
#include "support/EventWait.h"
#include "view/ImageWindowFixture.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"

#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

namespace {

using namespace Zenfa;

// Drives a ThreadTool subclass in a real image window through its mouse and key handlers and
// compares a text log. A gesture queues stroke messages, the worker turns them into begin, segment
// and flush calls, and the progress signals land in the same log, so one list shows the order of
// it all. Holding the queue back makes the batches predictable; without it the worker may split a
// gesture between batches. Waiting goes by the number of signals since the tool was created, which
// clearing the log does not reset.
constexpr ISize kImage(200, 150);

// What the worker was asked to do and what the main thread was told, in order, as text:
// "B x,y" begin, "S x,y>x,y" segment, "F" flush; "-1 x,y" and so on for the signalTotal.
class Recorder : public ThreadTool {
public:
    Recorder() : ThreadTool(false) {}
    // The worker calls the overrides below, which use the mutex and the log. Those members are
    // gone by the time the base destructor runs, so the thread has to stop here.
    ~Recorder() override { StopThread(); }

    // Returns a copy taken under the lock, since the worker may append meanwhile. Two calls give
    // two unrelated vectors, so code that needs both begin and end keeps one copy.
    std::vector<std::string> log()
    {
        QMutexLocker lock(&logMutex);
        return entries;
    }
    void clearLog()
    {
        QMutexLocker lock(&logMutex);
        entries.clear();
    }
    int signalCount()
    {
        QMutexLocker lock(&logMutex);
        return signalTotal;
    }
    // Holds posted messages in the queue until released, so several become one batch.
    void hold() { holding = true; }
    // The flag has to fall before ExecLocked, or a TakeMessages that follows from the call could
    // still refuse the queue.
    void release()
    {
        holding = false;
        ExecLocked(nullptr);
    }
    void postForTest(std::int32_t kind, double x, double y) { post(kind, x, y, Qt::NoModifier); }

    // Index of the segment at which PaintSegment disables the tool, counted from 0 over the tool's
    // whole life; -1 matches no segment.
    std::atomic<int> disableAtSegment{-1};
    std::atomic<int> throwAtSegment{-1};
    // Stands for undelivered changes: set by the first dab and by a segment with a length, cleared
    // by ChangesReady.
    std::atomic<bool> pending{false};

protected:
    bool TakeMessages() override { return !holding && ThreadTool::TakeMessages(); }
    void BeginStroke(const StrokeMessage* m) override
    {
        add("B " + at(*m));
        pending = true; // the first dab
    }
    // The counter goes up before either check, so a throwing segment is used up too. The throw
    // comes before add and leaves no S line, while a disabling segment is still logged. A segment
    // without length leaves pending as it was.
    void PaintSegment(const StrokeMessage* a, const StrokeMessage* b) override
    {
        const int n = segments++;
        if (n == throwAtSegment.load())
            throw std::bad_alloc();
        if (n == disableAtSegment.load())
            SetEnabled(false);
        add("S " + at(*a) + ">" + at(*b));
        if (a->x != b->x || a->y != b->y)
            pending = true;
    }
    void FlushStroke(int) override { add("F"); }
    bool ChangesPending() const override { return pending.load(); }
    // The codes appear in the log as -1 started, -2 finished, -3 aborted and -4 changes ready. The
    // base version is not called, so strokeActive has to be kept up here.
    void SignalFromWorkThread(int code, const void* data) override
    {
        const Document::DeliveryScope scope(this);
        const auto* m = static_cast<const StrokeMessage*>(data);
        if (code == StrokeStarted)
            strokeActive = true;
        if (code == StrokeFinished || code == StrokeAborted)
            strokeActive = false;
        if (code == ChangesReady)
            pending = false;
        add(std::to_string(code) + " " + at(*m));
        // Counted after the entry is written, so whoever sees the count reach n also finds the nth
        // signal in the log. The lock is taken only now because add locks the same non-recursive
        // mutex.
        QMutexLocker lock(&logMutex);
        ++signalTotal;
    }

private:
    // Rounds to whole pixels, so small fractions from mapping between image and viewport do not
    // show in the text.
    static std::string at(const StrokeMessage& m)
    {
        return std::to_string(int(std::lround(m.x))) + "," + std::to_string(int(std::lround(m.y)));
    }
    void add(const std::string& s)
    {
        QMutexLocker lock(&logMutex);
        entries.push_back(s);
    }

    QMutex logMutex;
    std::vector<std::string> entries;
    int signalTotal = 0;
    int segments = 0;
    std::atomic<bool> holding{false};
};

class ThreadToolTest : public vftest::ImageWindowTest {
public:
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for before the window is used.
        if (HasFatalFailure())
            return;
        showWithArea(300, 200);
        tool = std::make_unique<Recorder>();
    }
    // The window lets go of the tool before the tool is destroyed. TearDown also runs after a
    // failed SetUp, when there may be no window.
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        tool.reset();
        ImageWindowTest::TearDown();
    }
    // Zoom 1 makes image distances equal viewport distances, so the step sizes in the tests can be
    // read as pixels.
    void withImage()
    {
        showImage(&viewport(), kImage);
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), 1.0, false);
        QCoreApplication::processEvents();
    }
    void activate() { window->SetTool(tool.get()); }

    GPU::FastViewport& viewport() { return *window->GetMasterViewport(); }
    // The viewport point of an image point.
    IPoint at(double x, double y)
    {
        const DPoint v = viewport().ImageToViewport(DPoint(x, y));
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }
    // Calls the tool's handler directly. accepted starts false, so a handler that leaves it alone
    // counts as a refusal.
    bool press(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
    {
        bool accepted = false;
        tool->MousePress(p, b, m, b, &accepted, 0, nullptr);
        return accepted;
    }
    bool move(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        tool->MouseMove(p, Qt::LeftButton, m, &accepted, 0, nullptr);
        return accepted;
    }
    void release(IPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        tool->MouseRelease(p, Qt::NoButton, m, Qt::LeftButton, &accepted, 0, nullptr);
    }
    bool key(int k, bool down, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        bool accepted = false;
        if (down)
            tool->KeyPress(k, m, false, &accepted, 0);
        else
            tool->KeyRelease(k, m, false, &accepted, 0);
        return accepted;
    }
    // Posts what the gestures in f post as one batch of the worker.
    template <class F> void batch(F f)
    {
        tool->hold();
        f();
        tool->release();
    }
    // Waits until the worker sent n signalTotal and went idle.
    void settle(int n)
    {
        // Both conditions are needed: the nth signal can arrive while the worker is still at work.
        // A timeout is not reported here; the check of the log that follows shows it.
        vftest::processEventsUntil(5000, [&] { return tool->signalCount() >= n && !tool->IsBusy(); });
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Recorder> tool;
};

using Log = std::vector<std::string>;

// Waiting after the press makes it a batch of its own: its flush is followed by -4, which clears
// pending. The release then brings a segment from the point to itself, so the second flush leads
// straight to -2.
TEST_F(ThreadToolTest, AClickWithoutMovementFinishesWithoutChangesReady)
{
    withImage();
    activate();
    ASSERT_TRUE(press(at(20, 30)));
    settle(2); // started, then the batch's changes
    release(at(20, 30));
    settle(3);
    EXPECT_EQ(tool->log(), (Log{"-1 20,30", "B 20,30", "F", "-4 20,30", "S 20,30>20,30", "F", "-2 20,30"}));
}

// The segment without length joins the batch of the press. The dab from BeginStroke is still
// pending at the single flush, so -4 comes before -2.
TEST_F(ThreadToolTest, AClickInOneBatchStillDeliversItsPendingDab)
{
    withImage();
    activate();
    batch([&] {
        press(at(20, 30));
        release(at(20, 30));
    });
    settle(3);
    EXPECT_EQ(tool->log(), (Log{"-1 20,30", "B 20,30", "S 20,30>20,30", "F", "-4 20,30", "-2 20,30"}));
}

// Ignored moves do not shift the reference point. After (4, 4) is counted, at a distance of about
// 5.7, the offset (7, 8) lies exactly 5 from it and is dropped, while (10, 4) lies 6 from it and
// counts. The release adds a segment even without movement.
TEST_F(ThreadToolTest, MovesWithinTheStepSendNothing)
{
    withImage();
    activate();
    const IPoint p0 = at(50, 50);
    tool->hold();
    press(p0);
    struct Case {
        int dx, dy;
        bool counts;
    };
    // Distances from the last counted position: 5 or less is ignored.
    const Case cases[] = {{3, 4, false}, {5, 0, false},         {0, -5, false},
                          {4, 4, true},  {4 + 3, 4 + 4, false}, {4 + 6, 4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(move(IPoint(p0.x + c.dx, p0.y + c.dy)), c.counts) << c.dx << "," << c.dy;
    release(IPoint(p0.x + 10, p0.y + 4));
    tool->release();
    settle(3);
    EXPECT_EQ(tool->log(), (Log{"-1 50,50", "B 50,50", "S 50,50>54,54", "S 54,54>60,54", "S 60,54>60,54", "F",
                                "-4 60,54", "-2 60,54"}));
}

// The first counted move goes 10 across and 3 down, so the lock is horizontal and Shift holds y at
// the 50 of the press, not at the 53 already reached. Letting go of Shift draws to the free point
// (70, 65), pressing it again draws back to (70, 50). The release at (80, 90) ends at (80, 50).
TEST_F(ThreadToolTest, ShiftConstrainsToTheAxisOfTheFirstCountedMove)
{
    withImage();
    activate();
    tool->hold();
    press(at(50, 50));
    move(at(60, 53)); // horizontal: lock 1
    EXPECT_EQ(tool->AxisLock(), 1);
    move(at(70, 65), Qt::ShiftModifier);
    EXPECT_TRUE(key(Qt::Key_Shift, false)); // back to the unconstrained last point
    EXPECT_TRUE(key(Qt::Key_Shift, true, Qt::ShiftModifier));
    release(at(80, 90), Qt::ShiftModifier);
    // The release drops the lock at once, while the queue is still held.
    EXPECT_EQ(tool->AxisLock(), 0);
    tool->release();
    settle(3);
    EXPECT_EQ(tool->log(), (Log{"-1 50,50", "B 50,50", "S 50,50>60,53", "S 60,53>70,50", "S 70,50>70,65",
                                "S 70,65>70,50", "S 70,50>80,50", "F", "-4 80,50", "-2 80,50"}));
}

// The first counted move goes 2 across and 10 down, which gives lock 2: Shift turns (70, 70) into
// (50, 70), with x from the press. The release without Shift draws on to the true point. The early
// Shift key leaves no segment in the log.
TEST_F(ThreadToolTest, VerticalLockHoldsXAndShiftKeysNeedALock)
{
    withImage();
    activate();
    tool->hold();
    press(at(50, 50));
    EXPECT_FALSE(key(Qt::Key_Shift, true, Qt::ShiftModifier)); // no lock decided yet
    move(at(52, 60));
    EXPECT_EQ(tool->AxisLock(), 2);
    move(at(70, 70), Qt::ShiftModifier);
    release(at(70, 70));
    tool->release();
    settle(3);
    EXPECT_EQ(tool->log(), (Log{"-1 50,50", "B 50,50", "S 50,50>52,60", "S 52,60>50,70", "S 50,70>70,70", "F",
                                "-4 70,70", "-2 70,70"}));
}

// The second stroke begins where the first ended, at (30, 10), and its press already adds the
// segment to (30, 60). The wait is for 6 signals because the first stroke's 3 stay counted.
TEST_F(ThreadToolTest, ShiftClickDrawsALineFromTheLastStroke)
{
    withImage();
    activate();
    batch([&] {
        press(at(10, 10));
        release(at(30, 10));
    });
    settle(3);
    tool->clearLog();
    batch([&] {
        press(at(30, 60), Qt::ShiftModifier);
        release(at(30, 60));
    });
    settle(3 + 3);
    EXPECT_EQ(tool->log(),
              (Log{"-1 30,10", "B 30,10", "S 30,10>30,60", "S 30,60>30,60", "F", "-4 30,60", "-2 30,60"}));
}

TEST_F(ThreadToolTest, WithoutAnImageNothingIsQueued)
{
    activate();
    EXPECT_FALSE(press(at(20, 20)));
    EXPECT_FALSE(press(at(20, 20), Qt::NoModifier, Qt::RightButton));
    release(at(20, 20));
    // The worker started by the activation counts as busy until it first goes to sleep, which on
    // a loaded machine can take longer than one round of events; with nothing queued it then stays
    // idle.
    EXPECT_TRUE(vftest::processEventsUntil(5000, [&] { return !tool->IsBusy(); }));
    EXPECT_TRUE(tool->log().empty());
    EXPECT_FALSE(tool->IsEnabled());
}

// Segment 0 reaches (30, 10); segment 1 switches the tool off and reaches (50, 10). The move to
// (70, 10) is then dropped and the stroke aborts at the last drawn point, without a flush. The 2
// signals are the start and the abort.
TEST_F(ThreadToolTest, DisablingMidBatchAbortsTheStroke)
{
    withImage();
    activate();
    tool->disableAtSegment = 1;
    batch([&] {
        press(at(10, 10));
        move(at(30, 10));
        move(at(50, 10));
        move(at(70, 10));
    });
    settle(2);
    const Log log = tool->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "-3 50,10");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("F")), 0);
}

// The exception leaves the first segment, so the abort names the begin point and the queued
// release is dropped. The second stroke meets segment index 1 and runs normally; its 3 signals
// come on top of the earlier 2, hence 5.
TEST_F(ThreadToolTest, AnAllocationFailureAbortsTheStrokeAndTheWorkerLivesOn)
{
    withImage();
    activate();
    tool->throwAtSegment = 0;
    batch([&] {
        press(at(10, 10));
        move(at(30, 10));
        release(at(40, 10));
    });
    settle(2);
    EXPECT_EQ(tool->log(), (Log{"-1 10,10", "B 10,10", "-3 10,10"}));
    tool->clearLog();
    batch([&] {
        press(at(60, 60));
        release(at(60, 60));
    });
    settle(5);
    EXPECT_EQ(tool->log(), (Log{"-1 60,60", "B 60,60", "S 60,60>60,60", "F", "-4 60,60", "-2 60,60"}));
}

// There is no settle here: SetTool(nullptr) must not return before the worker has ended the
// stroke. The queue is not held, so the batches vary and just the last entry and the single start
// are compared.
TEST_F(ThreadToolTest, DeactivationMidStrokeEndsItAtTheLastPoint)
{
    withImage();
    activate();
    press(at(10, 10));
    move(at(40, 10));
    window->SetTool(nullptr);
    EXPECT_FALSE(tool->IsBusy());
    EXPECT_FALSE(tool->IsDrawing());
    const Log log = tool->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "-2 40,10");
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("-1 10,10")), 1);
}

// A fresh tool allows sizes from 1 to 500 and hardness from 0 to 100. Lowering the maximum pulls
// the current size down with it, 300 to 120. In the second loop the size field holds the expected
// hardness.
TEST_F(ThreadToolTest, SizeAndHardnessClamps)
{
    struct Case {
        int value, size;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{500, 500}, Case{501, 500}, Case{-7, 1}}) {
        tool->setPenSize(c.value);
        EXPECT_EQ(tool->PenSize(), c.size) << c.value;
    }
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{100, 100}, Case{101, 100}}) {
        tool->setPenHard(c.value);
        EXPECT_EQ(tool->BrushHard(), c.size) << c.value;
    }
    tool->setPenSize(300);
    tool->setMaxSize(120);
    EXPECT_EQ(tool->PenSize(), 120);
    tool->setDefaults();
    EXPECT_EQ(tool->PenSize(), 10);
    EXPECT_EQ(tool->BrushHard(), 50);
}

// The row reports the end of its linear part: the minimum when the whole row is linear. (Just above
// 200 the row itself stays linear, having too little range above the knee.)
TEST_F(ThreadToolTest, TheSizeRowIsLinearUpTo200)
{
    // Has to come first: the row is looked up in the docked panel that this call provides.
    tool->ParamsUI();
    auto* row = tool->DockedPanel()->findChild<PowerParam*>();
    ASSERT_TRUE(row);
    struct Case {
        int maxSize, knee;
    };
    for (const Case c : {Case{10, 1}, Case{200, 1}, Case{500, 100}, Case{1000, 100}}) {
        tool->setMaxSize(c.maxSize);
        int mn = 0, mx = 0, knee = -1;
        row->getRange(&mn, &mx, &knee);
        EXPECT_EQ(mn, 1);
        EXPECT_EQ(mx, c.maxSize);
        EXPECT_EQ(knee, c.knee) << c.maxSize;
    }
}

// The 700 ends as 600, so the new maximum is in force before the size is clamped; against the
// starting maximum it would have become 500. An invalid QVariant leaves the size as it is.
TEST_F(ThreadToolTest, ParameterKeysFollowTheHardnessFlag)
{
    ToolParams p;
    tool->GetParams(p);
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(p.count("brushHard"), 0u);
    tool->SetParams({{"brushHard", 80}, {"penSize", 700}, {"maxSize", 600}});
    EXPECT_EQ(tool->BrushHard(), 50); // hardness hidden: the key is ignored
    EXPECT_EQ(tool->MaxSize(), 600);
    EXPECT_EQ(tool->PenSize(), 600);
    tool->SetHardnessShown(true);
    tool->SetParams({{"brushHard", 80}, {"penSize", QVariant()}});
    tool->GetParams(p);
    EXPECT_EQ(p, (ToolParams{{"maxSize", 600}, {"penSize", 600}, {"brushHard", 80}}));
}

bool shapeVisible(GPU::Decoration& d, int id)
{
    for (const auto& s : d.Shapes()) {
        if (s->id == id)
            return s->visible;
    }
    return false;
}

// Kind is checked before the cast, since the radius is read from a cShapePie. The -1 for no such
// shape cannot equal a radius that is compared.
double pieRadius(GPU::Decoration& d, int id)
{
    for (const auto& s : d.Shapes()) {
        if (s->id == id && s->Kind() == GPU::cDecoShape::KindPie)
            return static_cast<const GPU::cShapePie&>(*s).radius;
    }
    return -1;
}

TEST_F(ThreadToolTest, OutlineShapesByScreenDiameter)
{
    withImage();
    activate();
    struct Case {
        int size, hardness;
        bool hardShown;
        int arm;
        double zoom;
        bool cross, inner, outer;
        double innerRadius, outerRadius;
    };
    const Case cases[] = {
        {10, 50, false, 4, 1.0, true, false, false, -1, -1},  // D 10 <= 11
        {11, 50, false, 4, 1.0, true, false, false, -1, -1},  // D 11 = T
        {20, 50, false, 4, 1.0, false, false, true, -1, 10},  // T < D <= 32, default arm
        {20, 50, false, 3, 1.0, true, false, true, -1, 10},   // T 9, another arm
        {33, 50, false, 4, 1.0, true, false, true, -1, 16.5}, // D > 32
        {20, 50, true, 4, 1.0, true, false, true, -1, 10},    // I 10 <= 11
        {40, 50, true, 4, 1.0, false, true, true, 10, 20},    // I 20
        {40, 100, true, 4, 1.0, true, true, true, 18, 20},    // I = min(36, 40) > 32
        {40, 50, true, 4, 2.0, true, true, true, 20, 40},     // zoom 2: D 80, I 40
        {15, 50, false, 4, 0.5, true, false, false, -1, -1},  // zoom 0.5: D 8 (7.5 rounded up)
    };
    for (const Case& c : cases) {
        tool->crossArm = c.arm;
        tool->SetHardnessShown(c.hardShown);
        tool->SetPenSizeAndHardness(c.size, c.hardness);
        window->SetImagePivotZoom(DPoint(kImage.width / 2.0, kImage.height / 2.0), c.zoom, false);
        QCoreApplication::processEvents();
        ASSERT_DOUBLE_EQ(viewport().GetZoom(), c.zoom);
        tool->UpdateOutline();
        GPU::Decoration& o = tool->Outline();
        const std::string what =
            std::to_string(c.size) + "/" + std::to_string(c.hardness) + " zoom " + std::to_string(c.zoom);
        EXPECT_EQ(shapeVisible(o, 1), c.cross) << what;
        EXPECT_EQ(shapeVisible(o, 2), c.inner) << what;
        EXPECT_EQ(shapeVisible(o, 3), c.outer) << what;
        if (c.inner) {
            EXPECT_DOUBLE_EQ(pieRadius(o, 2), c.innerRadius) << what;
        }
        if (c.outer) {
            EXPECT_DOUBLE_EQ(pieRadius(o, 3), c.outerRadius) << what;
        }
    }
}

// The order of the passes matters. Escape puts back 30 and 40, so the second pass starts from the
// same values; after Return the tool keeps 77 and 90, and a later Escape would restore those.
TEST_F(ThreadToolTest, PopupEscapeRestoresAndReturnKeeps)
{
    withImage();
    activate();
    tool->SetHardnessShown(true);
    tool->SetPenSizeAndHardness(30, 40);
    for (const bool accept : {false, true}) {
        tool->ExecContextUI();
        QWidget* popup = tool->ContextPopup();
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_GE(popup->minimumWidth(), 200);
        tool->SetPenSizeAndHardness(77, 90);
        QKeyEvent key(QEvent::KeyPress, accept ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(popup, &key);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(tool->PenSize(), accept ? 77 : 30);
        EXPECT_EQ(tool->BrushHard(), accept ? 90 : 40);
    }
}

TEST_F(ThreadToolTest, RightClickOpensThePopupOnlyInsideTheImage)
{
    withImage();
    activate();
    EXPECT_FALSE(press(at(-5, 10), Qt::NoModifier, Qt::RightButton));
    EXPECT_FALSE(press(at(10, 10), Qt::ShiftModifier, Qt::RightButton));
    EXPECT_TRUE(press(at(10, 10), Qt::NoModifier, Qt::RightButton));
    vftest::processEventsUntil(2000,
                               [&] { return tool->ContextPopup() && tool->ContextPopup()->isVisible(); });
    ASSERT_TRUE(tool->ContextPopup());
    EXPECT_TRUE(tool->ContextPopup()->isVisible());
    // Ends the pop-up while the tool still exists.
    tool->AcceptContextUI(true);
}

} // namespace
