// The image window's deferred-update timer.

#include "support/QtApplication.h"
#include "view/ImageWindow.h"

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

} // namespace
