/*
 * Drives a small modal progress window through its public calls and checks the label, bar and icon
 * found inside it by object name. Each test gets its own QApplication, which must exist before a
 * window is built and outlive it. The tests cover the form's layout, range and value handling
 * around the busy state, and the pending events that a status text runs. They also separate
 * closing by the user, which emits finished and can cancel a worker thread, from hiding or
 * destroying by code, which does not. The last one ties the icon's size to the style's scale
 * factor.
 */
#include "widgets/ZenfaProgressWindow.h"

#include "styles/ModernGray.h"
#include "styles/StyleRegistry.h"
#include "support/QtPrint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using Zenfa::GUI::ZenfaProgressWindow;

namespace {

// QApplication keeps references to argc and argv for its whole life, so they live at namespace
// scope and not inside SetUp.
int appArgc = 1;
char appName[] = "vestiform-test";
char* appArgv[] = {appName, nullptr};

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override { app = std::make_unique<QApplication>(appArgc, appArgv); }
    // Windows local to a test body are gone by now, so no widget outlives the application.
    void TearDown() override { app.reset(); }

    // Finds the bar by its object name, so renaming it in the form makes this return null and the
    // tests dereference a null pointer.
    static QProgressBar* bar(const ZenfaProgressWindow& w)
    {
        return w.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    }
    static QLabel* status(const ZenfaProgressWindow& w)
    {
        return w.findChild<QLabel*>(QStringLiteral("statusText"));
    }

    std::unique_ptr<QApplication> app;
};

} // namespace

TEST_F(ProgressWindowTest, FormHoldsIconStatusLineAndBarWithoutButtons)
{
    // The status text comes before the window title; the last two arguments are the bar's range.
    ZenfaProgressWindow w(QStringLiteral("Working"), QStringLiteral("Title"), 10, 20);
    EXPECT_EQ(w.objectName(), QStringLiteral("ZenfaProgressWindowClass"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Title"));
    // The mask strips the hint bits, leaving only the window type to compare.
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(w.isModal());
    // Minimum and maximum height are both 56, which fixes the height, while the width may grow
    // from 350 up to Qt's widget size limit.
    EXPECT_EQ(w.minimumSize(), QSize(350, 56));
    EXPECT_EQ(w.maximumSize(), QSize(16777215, 56));
    EXPECT_EQ(w.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(w.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_TRUE(w.findChildren<QAbstractButton*>().isEmpty());

    auto* row = qobject_cast<QHBoxLayout*>(w.layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), QStringLiteral("hboxLayout"));
    EXPECT_EQ(row->spacing(), 12);
    EXPECT_EQ(row->contentsMargins(), QMargins(7, 7, 7, 7));
    ASSERT_EQ(row->count(), 2);
    auto* icon = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->objectName(), QStringLiteral("appIcon"));
    EXPECT_EQ(icon->minimumSize(), QSize(32, 32));
    EXPECT_EQ(icon->maximumSize(), QSize(32, 32));
    EXPECT_TRUE(icon->text().isEmpty());

    auto* column = qobject_cast<QVBoxLayout*>(row->itemAt(1)->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->objectName(), QStringLiteral("vboxLayout"));
    EXPECT_EQ(column->spacing(), 0);
    ASSERT_EQ(column->count(), 3);
    EXPECT_EQ(column->itemAt(0)->widget(), status(w));
    // The expanding spacer takes the spare height, keeping the text at the top and the bar at the
    // bottom.
    ASSERT_NE(column->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(column->itemAt(1)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(column->itemAt(2)->widget(), bar(w));

    EXPECT_EQ(status(w)->text(), QStringLiteral("Working"));
    EXPECT_EQ(status(w)->alignment(), Qt::AlignCenter);
    EXPECT_FALSE(bar(w)->isTextVisible());
    EXPECT_EQ(bar(w)->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar(w)->minimum(), 10);
    EXPECT_EQ(bar(w)->maximum(), 20);
    // 0 lies below the range, which the bar itself handles: the value stays unset.
    EXPECT_EQ(bar(w)->value(), bar(w)->minimum() - 1);
    EXPECT_EQ(w.height(), 56);
}

TEST_F(ProgressWindowTest, ParentOnlyFormHasEmptyTextsAndRangeToHundred)
{
    QWidget owner;
    ZenfaProgressWindow w(&owner);
    EXPECT_EQ(w.parentWidget(), &owner);
    EXPECT_TRUE(w.windowTitle().isEmpty());
    EXPECT_TRUE(status(w)->text().isEmpty());
    EXPECT_EQ(bar(w)->minimum(), 0);
    EXPECT_EQ(bar(w)->maximum(), 100);
    // Here 0 lies inside the default range of 0 to 100, so it is accepted as the value, unlike
    // with the range 10 to 20.
    EXPECT_EQ(bar(w)->value(), 0);
}

TEST_F(ProgressWindowTest, RunWithoutDialogShowsTitleTextAndProgressWithoutBlocking)
{
    // The sequence of a filter run without the editing window.
    ZenfaProgressWindow w;
    w.setWindowTitle(QStringLiteral("%1 %2 v.%3")
                         .arg(QStringLiteral("ZENFA"), QStringLiteral("Vestiform"), QStringLiteral("9.0")));
    w.setText(QStringLiteral("Please wait..."));
    // Adding to the existing flags keeps the Tool type. The call comes before show because
    // setWindowFlags hides a widget that is already visible.
    w.setWindowFlags(w.windowFlags() | Qt::WindowTitleHint);
    w.setRange(0, 10000);
    w.setValue(0);
    w.show();
    // Lets the window paint while clicks and key presses stay queued for a later pass of the event
    // loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isModal());
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowTitleHint);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZENFA Vestiform v.9.0"));
    EXPECT_EQ(status(w)->text(), QStringLiteral("Please wait..."));

    for (int value : {0, 1250, 5000, 10000}) {
        w.setValue(value);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar(w)->value(), value);
    }
    w.hide();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ProgressWindowTest, StopRestoresTheStoredRangeAfterBusyIndicator)
{
    // Each case changes the range in its own way; minimum and maximum are what the bar must show
    // both before start and after stop.
    struct Case {
        const char* name;
        void (*configure)(ZenfaProgressWindow&);
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {"constructed", [](ZenfaProgressWindow&) {}, 0, 100},
        {"setRange", [](ZenfaProgressWindow& w) { w.setRange(5, 9000); }, 5, 9000},
        // Raising the minimum above the stored maximum drags the maximum along.
        {"setMinimum above maximum",
         [](ZenfaProgressWindow& w) {
             w.setRange(0, 10);
             w.setMinimum(50);
         },
         50, 50},
        {"setMaximum below minimum",
         [](ZenfaProgressWindow& w) {
             // The mirror case: a maximum of -5 below the stored minimum of 20 pulls the minimum
             // down, so the range becomes -5 to -5.
             w.setRange(20, 30);
             w.setMaximum(-5);
         },
         -5, -5},
        {"setMinimum inside", [](ZenfaProgressWindow& w) { w.setMinimum(40); }, 40, 100},
        {"setMaximum inside", [](ZenfaProgressWindow& w) { w.setMaximum(60); }, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZenfaProgressWindow w;
        c.configure(w);
        EXPECT_EQ(bar(w)->minimum(), c.minimum);
        EXPECT_EQ(bar(w)->maximum(), c.maximum);
        // A range of 0 to 0 is how QProgressBar shows a busy indicator. It overwrites the bar's
        // own limits, so the window has to remember them for stop.
        w.start();
        EXPECT_EQ(bar(w)->minimum(), 0);
        EXPECT_EQ(bar(w)->maximum(), 0);
        w.stop();
        EXPECT_EQ(bar(w)->minimum(), c.minimum);
        EXPECT_EQ(bar(w)->maximum(), c.maximum);
    }
}

TEST_F(ProgressWindowTest, SetTextRunsPendingEventsAtOnce)
{
    // Both spellings of the call, setText and SetStatus, must behave alike.
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        ZenfaProgressWindow w;
        bool ran = false;
        QObject target;
        // A queued call runs only when events are processed. If ran is true right after the text
        // is set, the setter itself processed them, so callers must expect other queued work to
        // run inside that call.
        QMetaObject::invokeMethod(
            &target, [&ran] { ran = true; }, Qt::QueuedConnection);
        if (form == 0)
            w.setText(QStringLiteral("Loading"));
        else
            w.SetStatus(QStringLiteral("Loading"));
        EXPECT_TRUE(ran) << "the status text must show before the caller returns to the event loop";
        EXPECT_EQ(status(w)->text(), QStringLiteral("Loading"));
    }
}

TEST_F(ProgressWindowTest, UpdateProgressWithoutSourceChangesNothing)
{
    ZenfaProgressWindow w;
    w.setValue(42);
    // With no progress source attached, the call must leave the value at 42 and not reset it.
    w.updateProgress();
    EXPECT_EQ(bar(w)->value(), 42);
}

TEST_F(ProgressWindowTest, ClosingByTheUserEmitsFinishedOnce)
{
    // The lambdas capture nothing, so they convert to plain function pointers and fit in the
    // table.
    struct Way {
        const char* name;
        void (*close)(ZenfaProgressWindow&);
    };
    const Way ways[] = {
        // The title-bar button arrives as a close event.
        {"title-bar button", [](ZenfaProgressWindow& w) { w.close(); }},
        {"Escape",
         [](ZenfaProgressWindow& w) {
             // The key event is sent straight to the window, so the test does not depend on which
             // widget has the focus. sendEvent does not take ownership, so the event can live on
             // the stack.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &press);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Held by pointer so the window can be destroyed before the final check of the count.
        auto w = std::make_unique<ZenfaProgressWindow>(QStringLiteral("Please wait..."), QStringLiteral("T"),
                                                       0, 10000);
        int finished = 0;
        // -1 differs from QDialog::Rejected, which is 0, so the check below proves that the signal
        // delivered the result.
        int result = -1;
        QObject::connect(w.get(), &QDialog::finished, [&](int r) {
            ++finished;
            result = r;
        });
        w->show();
        QCoreApplication::processEvents();
        way.close(*w);
        QCoreApplication::processEvents();
        ASSERT_EQ(finished, 1);
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_FALSE(w->isVisible());

        // What the caller does afterwards (another close, hiding and destroying the window) must
        // not announce a second cancel. Key presses no longer reach a hidden window.
        w->close();
        w->hide();
        w.reset();
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(ProgressWindowTest, HidingAndDestroyingFromCodeIsNoCancel)
{
    int finished = 0;
    {
        // The inner scope destroys the window while it is still visible, so the count below also
        // covers the destructor.
        ZenfaProgressWindow w;
        QObject::connect(&w, &QDialog::finished, [&finished](int) { ++finished; });
        w.show();
        QCoreApplication::processEvents();
        w.hide();
        w.show();
    }
    EXPECT_EQ(finished, 0);
}

TEST_F(ProgressWindowTest, ClosingReachesTheCancelFlagOfAWorker)
{
    // The worker runs until its cancel flag is set; the main thread keeps the window fed as the
    // filter entry does, and the user closes the window.
    std::atomic<bool> cancel{false};
    std::atomic<int> progress{0};
    ZenfaProgressWindow w(QStringLiteral("Please wait..."), QStringLiteral("T"), 0, 10000);
    QObject::connect(&w, &QDialog::finished, [&cancel](int) { cancel = true; });
    std::thread worker([&] {
        while (!cancel) {
            // Load and store are separate steps, which is enough because only the worker writes
            // progress. The value stops at 10000, the top of the bar's range.
            progress = std::min(progress.load() + 1, 10000);
            QThread::yieldCurrentThread();
        }
    });
    w.show();
    for (int i = 0; i < 5; ++i) {
        // The worker never touches the window. Widgets belong to the main thread, which copies the
        // number across.
        w.setValue(progress.load());
        QCoreApplication::processEvents();
    }
    w.close();
    // The worker leaves its loop only once the flag is set, so this join depends on close having
    // emitted finished.
    worker.join();
    EXPECT_TRUE(cancel);
    EXPECT_GE(bar(w)->value(), 0);
    EXPECT_LE(bar(w)->value(), 10000);
}

TEST_F(ProgressWindowTest, IconIsTheApplicationIconAtThirtyTwoPixelsTimesTheScale)
{
    // The two sizes have different colours, so a pixel of the shown icon tells which pixmap it was
    // made from.
    QPixmap small(32, 32);
    small.fill(Qt::red);
    QPixmap large(64, 64);
    large.fill(Qt::blue);
    QIcon icon;
    icon.addPixmap(small);
    icon.addPixmap(large);
    // Set before the windows are built, so each constructor finds this icon.
    QApplication::setWindowIcon(icon);

    {
        ZenfaProgressWindow w;
        const QPixmap shown = w.findChild<QLabel*>(QStringLiteral("appIcon"))->pixmap(Qt::ReturnByValue);
        EXPECT_EQ(shown.width(), 32);
        EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    // QApplication takes ownership of the style; the pointer is kept only to set the scale.
    auto* style = new Zenfa::Style::ModernGray;
    QApplication::setStyle(style);
    style->setScaleFactor(1.5);
    {
        ZenfaProgressWindow w;
        const QPixmap shown = w.findChild<QLabel*>(QStringLiteral("appIcon"))->pixmap(Qt::ReturnByValue);
        // 32 * 1.5 = 48 pixels. Blue shows that the icon was reduced from the 64-pixel pixmap and
        // not enlarged from the 32-pixel one, which would look blurred.
        EXPECT_EQ(shown.width(), 48);
        EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::blue));
    }
}
