// The image window's deferred-update timer, its progress widget and its counters.

#include "display/FastViewport.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "view/ImageWindow.h"
#include "view/ViewOverlays.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
        vftest::processEventsUntil(2000, [&] { return window.fired > 0; });
        vftest::processEventsUntil(slow ? 250 : 100);
        EXPECT_EQ(window.fired, 1);
        EXPECT_EQ(window.DeferredUpdateTimer(), 0);
        // Coarse timers may fire a little early; the bounds still tell 100 ms from 30 ms.
        EXPECT_GE(window.firedAfter, slow ? 80 : 20);
    }
}

TEST(ImageWindow, ProgressWidgetShowsAtOnceOrAfterItsDelay)
{
    app();
    Zenfa::DataView::ImageWindow window;
    QWidget* first = new QWidget;
    window.SetProgressWidget(first, 0);
    EXPECT_EQ(window.GetProgressWidget(), first);
    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_TRUE(first->isVisibleTo(&window));
    // The installed widget again: nothing changes.
    window.SetProgressWidget(first, 500);
    EXPECT_TRUE(first->isVisibleTo(&window));

    QWidget* second = new QWidget;
    window.SetProgressWidget(second, 60);
    EXPECT_FALSE(first->isVisibleTo(&window)) << "the replaced widget is hidden";
    EXPECT_FALSE(second->isVisibleTo(&window));
    vftest::processEventsUntil(2000, [&] { return second->isVisibleTo(&window); });
    EXPECT_TRUE(second->isVisibleTo(&window));
    window.SetProgressWidget(nullptr, 0);
    EXPECT_EQ(window.GetProgressWidget(), nullptr);
    EXPECT_FALSE(second->isVisibleTo(&window));
}

TEST(ImageWindow, ToolCountersGiveCursorCodesAtTheirEdges)
{
    app();
    Zenfa::DataView::ImageWindow w;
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

TEST(ImageWindow, RelaysTheMasterViewportsSignals)
{
    app();
    Zenfa::DataView::ImageWindow window;
    Zenfa::GPU::FastViewport* master = window.GetMasterViewport();
    std::vector<QString> seen;
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::ViewportMoved, [&](const Zenfa::DPoint& p) {
        seen.push_back(QStringLiteral("moved %1 %2").arg(p.x).arg(p.y));
    });
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::ViewportSized, [&](const Zenfa::ISize& s) {
        seen.push_back(QStringLiteral("sized %1 %2").arg(s.width).arg(s.height));
    });
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::ImageZoomed,
                     [&](double z) { seen.push_back(QStringLiteral("zoomed %1").arg(z)); });
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::SetBaseImage,
                     [&] { seen.push_back(QStringLiteral("base")); });
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::EffectSchemeChanged,
                     [&](int e) { seen.push_back(QStringLiteral("effect %1").arg(e)); });
    emit master->ViewportMoved(Zenfa::DPoint(1.5, -2));
    emit master->ViewportSized(Zenfa::ISize(640, 480));
    emit master->ImageZoomed(0.25);
    emit master->SetBaseImage();
    emit master->EffectSchemeChanged(3);
    EXPECT_EQ(seen,
              (std::vector<QString>{"moved 1.5 -2", "sized 640 480", "zoomed 0.25", "base", "effect 3"}));
}

TEST(ImageWindow, OverlaysKeepWhatTheyAreGiven)
{
    app();
    Zenfa::DataView::ImageWindow window;
    Zenfa::DataView::ViewOverlays& o = *window.GetOverlays();
    EXPECT_EQ(o.Window(), &window);
    EXPECT_EQ(o.GetResolution(), (std::pair<double, double>(72.0, 72.0)));
    o.SetResolution({300.0, 150.0});
    EXPECT_EQ(o.GetResolution(), (std::pair<double, double>(300.0, 150.0)));
    o.SetSnapRects({Zenfa::DRect(1, 2, 3, 4)});
    ASSERT_EQ(o.GetSnapRects().size(), 1u);
    EXPECT_EQ(o.GetSnapRects()[0], Zenfa::DRect(1, 2, 3, 4));
    EXPECT_NE(window.GetMasterViewport(), nullptr);
    EXPECT_EQ(window.GetViewportAt(Zenfa::IPoint{1, 1}), nullptr) << "a hidden viewport is not hit";
}

TEST(ImageWindow, SplitModeTakesTheDirectionOrBoth)
{
    app();
    Zenfa::DataView::ImageWindow window;
    std::vector<QString> seen;
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::SplitModeChanged,
                     [&](int m) { seen.push_back(QStringLiteral("mode %1").arg(m)); });
    QObject::connect(&window, &Zenfa::DataView::ImageWindow::SplitDirectionChanged,
                     [&](int d) { seen.push_back(QStringLiteral("direction %1").arg(d)); });
    EXPECT_EQ(window.GetSplitMode(), 0);
    EXPECT_EQ(window.GetSplitDirection(), 0);
    EXPECT_FALSE(window.IsSplitSwapped());
    struct Step {
        int mode;
        int direction;
        int expectedMode;
        int expectedDirection;
        const char* notice;
    };
    for (const Step& s :
         {Step{2, 1, 2, 1, "mode 2"}, Step{2, 0, 2, 0, "direction 0"}, Step{2, 0, 2, 0, "direction 0"},
          Step{3, 1, 3, 1, "mode 3"}, Step{1, 1, 1, 1, "mode 1"}}) {
        seen.clear();
        window.SetSplitMode(s.mode, s.direction);
        EXPECT_EQ(window.GetSplitMode(), s.expectedMode);
        EXPECT_EQ(window.GetSplitDirection(), s.expectedDirection);
        EXPECT_EQ(seen, std::vector<QString>{QLatin1String(s.notice)});
    }
    window.SetSplitSwapped(true);
    EXPECT_TRUE(window.IsSplitSwapped());
}

TEST(ImageWindow, BackgroundColourReachesTheViewport)
{
    app();
    Zenfa::DataView::ImageWindow window;
    window.SetBackgroundColor(QColor(12, 34, 56));
    EXPECT_EQ(window.GetMasterViewport()->GetBackgroundColor(), QColor(12, 34, 56));
}

} // namespace
