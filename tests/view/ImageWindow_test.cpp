// The image window's deferred-update timer, its progress widget and its counters.

#include "support/QtApplication.h"
#include "view/ImageWindow.h"
#include "view/ViewOverlays.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

class CountingWindow : public Zenfa::DataView::ImageWindow {
public:
    int fired = 0;
    qint64 firedAfter = -1;
    QElapsedTimer clock;

protected:
    void DeferredUpdate() override
    {
        ++fired;
        firedAfter = clock.elapsed();
    }
};

struct ImageWindowFixture {
    Zenfa::DataView::ImageWindow window;
};

void spin(int milliseconds, const std::function<bool()>& stop = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && !(stop && stop())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

TEST(ImageWindow, DeferredUpdateFiresOncePerRestart)
{
    app();
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "fast");
        CountingWindow window;
        EXPECT_EQ(window.DeferredUpdateTimer(), 0);
        window.clock.start();
        window.StartDeferredUpdate(slow);
        const int first = window.DeferredUpdateTimer();
        EXPECT_NE(first, 0);
        // A restart replaces the running timer instead of adding a second one.
        window.StartDeferredUpdate(slow);
        EXPECT_NE(window.DeferredUpdateTimer(), 0);
        spin(2000, [&] { return window.fired > 0; });
        spin(slow ? 250 : 100);
        EXPECT_EQ(window.fired, 1);
        EXPECT_EQ(window.DeferredUpdateTimer(), 0);
        // Coarse timers may fire a little early; the bounds still tell 100 ms from 30 ms.
        EXPECT_GE(window.firedAfter, slow ? 80 : 20);
    }
}

TEST(ImageWindow, ProgressWidgetShowsAtOnceOrAfterItsDelay)
{
    app();
    ImageWindowFixture f;
    QWidget* first = new QWidget;
    f.window.SetProgressWidget(first, 0);
    EXPECT_EQ(f.window.GetProgressWidget(), first);
    EXPECT_EQ(first->parentWidget(), &f.window);
    EXPECT_TRUE(first->isVisibleTo(&f.window));
    // The installed widget again: nothing changes.
    f.window.SetProgressWidget(first, 500);
    EXPECT_TRUE(first->isVisibleTo(&f.window));

    QWidget* second = new QWidget;
    f.window.SetProgressWidget(second, 60);
    EXPECT_FALSE(first->isVisibleTo(&f.window)) << "the replaced widget is hidden";
    EXPECT_FALSE(second->isVisibleTo(&f.window));
    spin(2000, [&] { return second->isVisibleTo(&f.window); });
    EXPECT_TRUE(second->isVisibleTo(&f.window));
    f.window.SetProgressWidget(nullptr, 0);
    EXPECT_EQ(f.window.GetProgressWidget(), nullptr);
    EXPECT_FALSE(second->isVisibleTo(&f.window));
}

TEST(ImageWindow, ToolCountersGiveCursorCodesAtTheirEdges)
{
    app();
    ImageWindowFixture f;
    Zenfa::DataView::ImageWindow& w = f.window;
    EXPECT_EQ(w.EnableCounter(), 1);
    EXPECT_EQ(w.PointerCounter(), 1);
    EXPECT_EQ(w.LastCursorCode(), -1);
    w.AdjustToolCounter(true, false);
    EXPECT_EQ(w.LastCursorCode(), -1) << "1 to 2 only counts";
    w.AdjustToolCounter(false, false);
    w.AdjustToolCounter(false, false);
    EXPECT_EQ(w.EnableCounter(), 0);
    EXPECT_EQ(w.LastCursorCode(), 2);
    w.AdjustToolCounter(true, false);
    EXPECT_EQ(w.LastCursorCode(), 0);
    w.AdjustToolCounter(false, true);
    EXPECT_EQ(w.LastCursorCode(), 2);
    w.AdjustToolCounter(true, true);
    EXPECT_EQ(w.LastCursorCode(), 1);

    w.SetColorPicking(true, 0);
    w.SetColorPicking(true, 0);
    w.SetColorPicking(false, 0);
    EXPECT_EQ(w.ColorPickingDepth(), 1);
    w.SetColorPicking(false, 0);
    w.SetColorPicking(false, 0);
    EXPECT_EQ(w.ColorPickingDepth(), 0);
}

TEST(ImageWindow, OverlaysKeepWhatTheyAreGiven)
{
    app();
    ImageWindowFixture f;
    Zenfa::DataView::ViewOverlays& o = *f.window.GetOverlays();
    EXPECT_EQ(o.Window(), &f.window);
    EXPECT_EQ(o.GetResolution(), (std::pair<double, double>(72.0, 72.0)));
    o.SetResolution({300.0, 150.0});
    EXPECT_EQ(o.GetResolution(), (std::pair<double, double>(300.0, 150.0)));
    o.SetSnapRects({Zenfa::DRect(1, 2, 3, 4)});
    ASSERT_EQ(o.GetSnapRects().size(), 1u);
    EXPECT_EQ(o.GetSnapRects()[0], Zenfa::DRect(1, 2, 3, 4));
    EXPECT_NE(f.window.GetMasterViewport(), nullptr);
    EXPECT_EQ(f.window.GetViewportAt(Zenfa::IPoint{1, 1}), nullptr) << "a hidden viewport is not hit";
}

} // namespace
