// The image window: its children, split modes and tabs with the tools' notices, colours, the
// context menu, the navigator link, the progress widget, the scroll bars and the deferred update.

#include "application/Languages.h"
#include "support/QtPrint.h"
#include "support/ViewToolRecorder.h"
#include "view/ImageWindowFixture.h"
#include "view/ImageWindowLayout.h"
#include "view/Navigator.h"

#include "styles/StyleRegistry.h"
#include "support/StyleGallery.h"
#include "widgets/ZenfaSlider.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Zenfa::DPoint;
using Zenfa::ISize;
using Zenfa::DataView::ImageWindow;

// Drives the image window through calls, sent events and simulated input, and checks the outcome
// in its widgets, its signals and the calls that recording tools note down. Attaching a tool or
// changing a mode leaves calls in the records, so the tests empty them before the step under test.
// View changes are announced late, by a timer, so those tests run the event loop before they
// count. Recorders are locals that die before the window, which is why they are detached at the
// end of a test. The scripted session at the end runs through many steps on one window with a
// linked navigator.
class ImageWindowTest : public vftest::ImageWindowTest {
protected:
    QScrollBar* hbar() const { return window->GetLayout()->HorizontalScrollBar(); }
    QScrollBar* vbar() const { return window->GetLayout()->VerticalScrollBar(); }
};

TEST_F(ImageWindowTest, BuildsItsChildrenAndTheSlaveWithTheFirstSplitMode)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("ImageWindow"));
    EXPECT_EQ(window->GetGPUWidget()->objectName(), QStringLiteral("ImageWindowGPU"));
    // The spelling of this name is part of the check; changing it in the window alone makes the
    // test fail.
    EXPECT_EQ(pair()->objectName(), QStringLiteral("ImageWindowMuliViewport"));
    EXPECT_EQ(window->GetMasterViewport()->objectName(), QStringLiteral("ImageWindowMasterViewport"));
    EXPECT_EQ(hbar()->objectName(), QStringLiteral("HorzScroll"));
    EXPECT_EQ(vbar()->objectName(), QStringLiteral("VertScroll"));
    EXPECT_EQ(window->GetSlaveViewport(), nullptr);
    const QColor background(10, 20, 30);
    // Set while there is no slave yet, so the check after the split shows that a new slave takes
    // over the colour already chosen.
    window->SetBackgroundColor(background);
    window->SetSplitMode(3, 0);
    ASSERT_NE(window->GetSlaveViewport(), nullptr);
    EXPECT_EQ(window->GetSlaveViewport()->objectName(), QStringLiteral("ImageWindowSlaveViewport"));
    EXPECT_EQ(window->GetSlaveViewport()->GetBackgroundColor(), background);

    const QColor fill(200, 100, 50, 128);
    // Set with both viewports in place, so it has to reach the two of them directly.
    window->SetFillColor(fill);
    EXPECT_EQ(window->GetMasterViewport()->GetOverlayColor(), fill);
    EXPECT_EQ(window->GetSlaveViewport()->GetOverlayColor(), fill);
}

TEST_F(ImageWindowTest, SplitModeNoticesReachTheToolsInOrder)
{
    vftest::ViewToolRecorder tool;
    // Declared before the recorder that writes to it through a pointer, so it is destroyed after
    // that recorder.
    QStringList log;
    vftest::PassiveToolRecorder passive(&log);
    window->SetPassiveTool(&passive);
    window->SetTool(&tool);
    QSignalSpy modes(window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy directions(window.get(), &ImageWindow::SplitDirectionChanged);
    // Throws away what attaching the tools has recorded, so that the checks below see the mode
    // changes alone.
    tool.take();
    log.clear();

    // Mode 0 is already current, so just the direction changes, from 0 to 1. The window signals
    // that, and the tool hears nothing.
    window->SetSplitMode(0, 1);
    EXPECT_EQ(modes.count(), 0);
    ASSERT_EQ(directions.count(), 1);
    EXPECT_EQ(directions.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(tool.take().isEmpty());

    window->SetSplitMode(2, 0);
    EXPECT_EQ(modes.count(), 1);
    // The direction went back from 1 to 0 in the same call, yet the count stays at 1: together
    // with a new mode, the direction is not signalled separately.
    EXPECT_EQ(directions.count(), 1);
    // The pair's moves reach the tools too; the mode notice comes once, after them.
    const QStringList calls = tool.take();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), QStringLiteral("SplitModeChanged 2"));
    EXPECT_EQ(calls.filter(QStringLiteral("SplitModeChanged")).size(), 1);
    // The passive tool's log gets the notice once too, with its own prefix.
    EXPECT_EQ(log.filter(QStringLiteral("SplitModeChanged")),
              QStringList{QStringLiteral("passive SplitModeChanged 2")});
    window->SetTool(nullptr);
    window->SetPassiveTool(nullptr);
}

TEST_F(ImageWindowTest, TabClicksSwitchTheViewportAndTellTheTools)
{
    showWithArea(300, 200);
    vftest::ViewToolRecorder tool;
    tool.mask = 1;
    window->SetTool(&tool);
    window->SetSplitMode(1, 0);
    QSignalSpy tabs(window.get(), &ImageWindow::SplitTabbedIndexChanged);
    // Drops the calls caused by attaching the tool and by entering tab mode.
    tool.take();
    // The button's index is the tab's index: 0 shows the master and 1 the slave.
    window->GetLayout()->TabButton(1)->click();
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->GetActiveViewport(), window->GetSlaveViewport());
    EXPECT_TRUE(window->GetSlaveViewport()->IsShown());
    EXPECT_FALSE(window->GetMasterViewport()->IsShown());
    // The newly shown viewport fills the drawing area at once, not at the next resize.
    const QSize area = window->GetGPUWidget()->size();
    EXPECT_EQ(window->GetSlaveViewport()->GetGeometry(), Zenfa::IRect(0, 0, area.width(), area.height()));
    // The comparison covers the whole list, so the order counts and so does any further call.
    EXPECT_EQ(tool.take(), (QStringList{QStringLiteral("TabChanged 1"), QStringLiteral("UpdateCursor 2")}));
    ASSERT_EQ(tabs.count(), 1);
    // The second argument turns off the tool's notice. The tab still changes.
    window->SetCurrentTab(0, false);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(tool.take().isEmpty()) << "no notice asked";
    window->SetTool(nullptr);
}

TEST_F(ImageWindowTest, NavigatorLinkCallsTheToolsInOrder)
{
    showWithArea(300, 200);
    vftest::ViewToolRecorder tool;
    QStringList log;
    vftest::PassiveToolRecorder passive(&log);
    window->SetPassiveTool(&passive);
    window->SetTool(&tool);
    tool.take();
    log.clear();

    auto navigator = std::make_unique<Zenfa::DataView::Navigator>();
    navigator->show();
    // The navigator has to be visible before it is linked, since its hiding and showing send
    // detach and attach notices of their own, as the steps below show.
    vftest::processEventsUntil(5000, [&] { return navigator->isVisible(); });
    window->SetNavigator(navigator.get());
    EXPECT_EQ(navigator->GetMultiViewport(), pair());
    EXPECT_EQ(log, QStringList{QStringLiteral("passive AttachNavigator")});
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("AttachNavigator")});
    EXPECT_EQ(tool.GetNavigator(), navigator.get());

    // Hiding detaches the tool but does not break the link: showing the navigator again attaches
    // the tool without another SetNavigator.
    navigator->hide();
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("DetachNavigator")});
    navigator->show();
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("AttachNavigator")});
    // Clears what hiding and showing may have logged, so that the last check sees the destruction
    // alone.
    log.clear();

    // Destroying a linked navigator must clear the window's pointer and detach both tools, or the
    // window would keep a dangling pointer.
    navigator.reset();
    EXPECT_EQ(window->GetNavigator(), nullptr);
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("DetachNavigator")});
    EXPECT_EQ(log, QStringList{QStringLiteral("passive DetachNavigator")});
    window->SetTool(nullptr);
    window->SetPassiveTool(nullptr);
}

TEST_F(ImageWindowTest, TabLabelsAndDividerMenuChoices)
{
    showWithArea(403, 200);
    window->SetSplitMode(2, 0);
    // A single call renames both the tab button and the viewport's caption, whichever of them the
    // mode shows.
    window->SetTabLabel(1, QStringLiteral("Original"));
    EXPECT_EQ(window->GetLayout()->TabButton(1)->text(), QStringLiteral("Original"));
    EXPECT_EQ(window->GetSlaveViewport()->GetCaption(), QStringLiteral("Original"));
    // An empty label is taken as it is and does not bring back the default text.
    window->SetTabLabel(0, QString());
    EXPECT_TRUE(window->GetLayout()->TabButton(0)->text().isEmpty());

    // The divider menu's choices: a percentage as the action's data, only in mode 2.
    QAction quarter;
    quarter.setData(25);
    window->OnMenuSplitDivider(&quarter);
    EXPECT_DOUBLE_EQ(pair()->GetSplitPosition(), 0.25);
    // A menu closed without a choice yields a null action. It must leave the position at 0.25.
    window->OnMenuSplitDivider(nullptr);
    window->SetSplitMode(3, 0);
    QAction most;
    most.setData(75);
    window->OnMenuSplitDivider(&most);
    // Still 0.25 and not 0.75, because mode 3 refuses the choice and entering it keeps the stored
    // position.
    EXPECT_DOUBLE_EQ(pair()->GetSplitPosition(), 0.25);
}

// Counts the context menu events that get as far as the handler. ImageWindow deals with the event
// before this override runs, so the count shows what it lets through.
class MenuCountingWindow : public ImageWindow {
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        event->accept();
    }
};

TEST_F(ImageWindowTest, OnlyTheKeyboardOpensAContextMenu)
{
    MenuCountingWindow w;
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(&w, &mouse);
    // The handler was not reached. Qt events start out accepted, so the cleared flag below shows
    // that the window ignored this one on purpose.
    EXPECT_EQ(w.menus, 0);
    EXPECT_FALSE(mouse.isAccepted());
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5));
    QApplication::sendEvent(&w, &key);
    EXPECT_EQ(w.menus, 1);
}

TEST_F(ImageWindowTest, ProgressWidgetShowsAfterItsDelayOverTheDrawingArea)
{
    showWithArea(300, 200);
    QLabel progress(QStringLiteral("working"));
    QElapsedTimer clock;
    // Started before the widget is handed over, so the elapsed time cannot come out shorter than
    // the delay of 500 ms.
    clock.start();
    window->SetProgressWidget(&progress, 500);
    EXPECT_EQ(window->GetProgressWidget(), &progress);
    EXPECT_FALSE(progress.isVisible());
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return progress.isVisible(); }));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    // Qt's window types share bits, so the type is compared under the whole mask; testing the bits
    // of Qt::Tool alone could also match another type.
    EXPECT_EQ((progress.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    // The progress widget is a window of its own, so its geometry is in screen coordinates and the
    // drawing area's corner has to be mapped to them.
    const QPoint top = window->GetGPUWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(progress.geometry().topLeft(), top);
    EXPECT_EQ(progress.width(), window->GetGPUWidget()->width());
    EXPECT_GE(progress.height(), 24);

    // The progress widget follows the window: it hides with it and comes back after the window is
    // shown again.
    window->hide();
    EXPECT_FALSE(progress.isVisible());
    window->show();
    EXPECT_TRUE(vftest::processEventsUntil(5000, [&] { return progress.isVisible(); }));
    // Releases the label before it goes out of scope, since the window outlives it.
    window->SetProgressWidget(nullptr, 0);
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(ImageWindowTest, ProgressWidgetWithAForeignLayoutIsRefused)
{
    // The owner is declared before the progress widget. The layout makes it the parent, and a
    // child destroyed first removes itself from its parent, so the owner does not delete an object
    // on the stack.
    QWidget owner;
    auto* layout = new QVBoxLayout(&owner);
    QWidget progress;
    layout->addWidget(&progress);
    // Has to exist before the call, because it collects the messages logged from here on.
    vftest::MessageCapture capture;
    window->SetProgressWidget(&progress, 0);
    EXPECT_EQ(window->GetProgressWidget(), nullptr);
    // A refused widget keeps its window flags, so it stays an ordinary child inside its owner's
    // layout.
    EXPECT_FALSE(progress.windowFlags() & Qt::FramelessWindowHint);
    const auto texts = capture.texts(QStringLiteral("lib.dv"), QtCriticalMsg);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("ProgressWidget has parent layout\n"));
}

TEST_F(ImageWindowTest, ScrollBarsCountHundredthsOfAViewportPixel)
{
    showWithArea(400, 300);
    showImage(window->GetMasterViewport(), ISize(1000, 800));
    window->SetImagePivotZoom(DPoint(500, 400), 2.0);
    EXPECT_EQ(hbar()->minimum(), 0);
    // At zoom 2 the image is 2000 x 1600 pixels. Less the view of 400 x 300 that leaves 1600 x
    // 1300 to scroll, or 160000 and 130000 hundredths.
    EXPECT_EQ(hbar()->maximum(), 160000);
    EXPECT_EQ(vbar()->maximum(), 130000);
    // The pivot lies at the view's centre: 500 x 2 - 200 = 800 pixels are hidden on the left, and
    // 400 x 2 - 150 = 650 above.
    EXPECT_EQ(hbar()->value(), 80000);
    EXPECT_EQ(vbar()->value(), 65000);
    // A page is the size of the view, 400 x 300 pixels in hundredths.
    EXPECT_EQ(hbar()->pageStep(), 40000);
    EXPECT_EQ(vbar()->pageStep(), 30000);
    // One step moves by one image pixel, which is two viewport pixels at zoom 2.
    EXPECT_EQ(hbar()->singleStep(), 200);
    EXPECT_EQ(vbar()->singleStep(), 200);

    hbar()->setValue(60000);
    // The way back from bar to pivot: (600 + 200) / 2 = 400.
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, 400.0);
    hbar()->setValue(80000);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, 500.0);

    window->SetImageZoom(0.004, false);
    // One image pixel is now 0.4 hundredths, which would round to no movement, so the step stays
    // at 1.
    EXPECT_EQ(hbar()->singleStep(), 1);
    // The image is just 4 pixels wide at this zoom. The range stops at 0 and does not become
    // negative.
    EXPECT_EQ(hbar()->maximum(), 0) << "a smaller image does not scroll";
    EXPECT_EQ(vbar()->maximum(), 0);
}

TEST_F(ImageWindowTest, DeferredUpdateComesOnceTheViewSettles)
{
    showWithArea(400, 300);
    showImage(window->GetMasterViewport(), ISize(1000, 800));
    vftest::ViewToolRecorder tool;
    window->SetTool(&tool);
    QSignalSpy settled(window.get(), &ImageWindow::DefferedUpdate);
    window->SetImagePivotZoom(DPoint(500, 400), 2.0);
    // Lets the notices from showing the window, connecting the image and the first zoom come out,
    // so that they can be dropped before the counting starts.
    vftest::processEventsUntil(600);
    settled.clear();
    tool.take();

    // Two zooms 10 ms apart: one notice. A loaded machine may stretch the gap past the 30 ms
    // wait; then the first zoom has settled on its own.
    QElapsedTimer gap;
    gap.start();
    window->SetImageZoom(3.0);
    vftest::processEventsUntil(10);
    const qint64 apart = gap.elapsed();
    window->SetImageZoom(4.0);
    vftest::processEventsUntil(400);
    // Below 25 ms the second zoom surely fell within the wait, so one notice is due. With a longer
    // gap the number is open, and the test then checks just that the tool heard as many notices as
    // the signal sent.
    const int expected = apart < 25 ? 1 : settled.count();
    EXPECT_EQ(settled.count(), expected) << apart << " ms apart";
    EXPECT_EQ(tool.calls.filter(QStringLiteral("ViewChanged")).size(), expected);
    settled.clear();

    // Nothing changed: no notice.
    window->SetImageZoom(4.0);
    vftest::processEventsUntil(400);
    EXPECT_EQ(settled.count(), 0);

    // A held scroll bar pans at once and settles 30 ms after the release.
    window->BeginDragScrolls();
    const double before = window->GetImagePivot().x;
    hbar()->setValue(hbar()->value() + 5000);
    EXPECT_NE(window->GetImagePivot().x, before);
    vftest::processEventsUntil(300);
    EXPECT_EQ(settled.count(), 0);
    QElapsedTimer clock;
    // Started just before the release, so a notice counted from the last movement of the bar would
    // come too early and fail.
    clock.start();
    window->EndDragScrolls();
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return settled.count() == 1; }));
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 28);

    // A resize waits 500 ms, and only with an image.
    window->OnResizeGPU();
    // A timer id other than 0 means that an update is pending. The test does not wait for it to
    // fire.
    EXPECT_NE(window->DeferredUpdateTimer(), 0);
    // Detaches the tool while that timer is still running, so a late notice cannot reach a
    // destroyed recorder.
    window->SetTool(nullptr);
}

// The counterpart of the resize step above: with no image connected, the same call leaves the
// timer id at 0.
TEST_F(ImageWindowTest, ResizeWithoutAnImageStartsNoTimer)
{
    window->OnResizeGPU();
    EXPECT_EQ(window->DeferredUpdateTimer(), 0);
}

// A user's session, driven by mouse and keys in the classic style: the scroll bars, the
// navigator's frame and text and the settled notices agree with the pair after every step.
class ScriptedSession : public vftest::ImageWindowTest {
protected:
    void SetUp() override
    {
        vftest::ImageWindowTest::SetUp();
        // A FAIL in the base SetUp returns from that function alone. Without this check the code
        // below would go on without an application.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle"))));
        // Replaces the base fixture's window, which was built before the classic style was set.
        window = std::make_unique<ImageWindow>();
        navigator = std::make_unique<Zenfa::DataView::Navigator>();
        window->resize(800, 600);
        window->show();
        navigator->resize(300, 320);
        navigator->move(820, 0);
        navigator->show();
        vftest::processEventsUntil(5000, [&] { return window->isVisible() && navigator->isVisible(); });
        // The window's image is twice the size of the navigator's in both directions. The halving
        // in expectInStep and the doubling in the drag step rest on this ratio.
        showImage(window->GetMasterViewport(), ISize(2000, 1500));
        showImage(navigator->GetViewport(), ISize(1000, 750));
        window->SetNavigator(navigator.get());
        settled = std::make_unique<QSignalSpy>(window.get(), &ImageWindow::DefferedUpdate);
        settle();
    }
    void TearDown() override
    {
        // Order matters here: the spy goes before the window it watches, and the navigator is
        // unlinked and destroyed before the base class clears the pyramids, one of which its
        // viewport shows.
        settled.reset();
        window->SetNavigator(nullptr);
        navigator.reset();
        vftest::ImageWindowTest::TearDown();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    // Waits until the view has settled and its notice is out.
    void settle()
    {
        // The id is 0 when no update is pending. If nothing changed, this returns at once, and the
        // next line still gives remaining events 150 ms.
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
        vftest::processEventsUntil(150);
    }

    QScrollBar* hbar() const { return window->GetLayout()->HorizontalScrollBar(); }
    QScrollBar* vbar() const { return window->GetLayout()->VerticalScrollBar(); }

    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, while -2.4 becomes -2.
    static int roundAway(double v) { return int(std::trunc(v >= 0 ? v + 0.5 : v - 0.5)); }

    // After a step that changed the view: one notice, and everything in step with the pair.
    void expectInStep(const char* step)
    {
        SCOPED_TRACE(step);
        settle();
        // Counts since the last clear, so steps that skip this function have to clear the spy
        // themselves or the next check fails.
        EXPECT_EQ(settled->count(), 1);
        settled->clear();
        Zenfa::DataView::MultiViewport* p = pair();
        const ISize size = p->GetViewportSize();
        const DPoint zoomed = p->GetZoomedImageSize();
        const DPoint origin = p->MapImageToViewport(DPoint(0, 0), false);
        // The scroll range in hundredths, as an example: an image 2000 pixels wide in a view of
        // 700 gives 200000 - 70000 = 130000. An image smaller than the view gives 0.
        EXPECT_EQ(hbar()->maximum(), std::max(0, roundAway(zoomed.x * 100) - size.width * 100));
        EXPECT_EQ(vbar()->maximum(), std::max(0, roundAway(zoomed.y * 100) - size.height * 100));
        // The image's origin lies left of the view once it is scrolled: at -650 the bar stands at
        // 65000. A small image has a positive origin, which the clamp turns into 0.
        EXPECT_EQ(hbar()->value(), std::clamp(roundAway(-origin.x * 100), 0, hbar()->maximum()));
        EXPECT_EQ(vbar()->value(), std::clamp(roundAway(-origin.y * 100), 0, vbar()->maximum()));
        const double zoom = p->GetImageZoom();
        // The percentage is rounded to one decimal: zoom 0.3336 gives trunc(334.1) / 10 = 33.4,
        // and 2.5 gives 250 without a decimal point.
        EXPECT_EQ(navigator->ZoomCombo()->currentText(),
                  QStringLiteral("%1%").arg(std::trunc(zoom * 1000 + 0.5) / 10));
        // The frame's translation is the visible part's top-left on the thumbnail, less a pixel.
        const Zenfa::DRect v = p->GetVisibleImageRect(true);
        // The visible part is in coordinates of the large image. Halving them gives the matching
        // place on the thumbnail's image, which the navigator's viewport then maps to its own
        // pixels.
        const Zenfa::DRect r = navigator->GetViewport()->ImageRectToViewportF(
            Zenfa::DRect(v.x1 / 2, v.y1 / 2, v.x2 / 2, v.y2 / 2));
        const Zenfa::DAffineTransform& t = navigator->FrameDecoration().Transform();
        EXPECT_NEAR(t.m31, r.x1 - 1, 1e-9);
        EXPECT_NEAR(t.m32, r.y1 - 1, 1e-9);
    }

    QImage picture()
    {
        // Lets pending repaints finish before the window is grabbed and the GPU drawing is read.
        vftest::processEventsUntil(300);
        return vftest::pictureOf(*window, {window->GetGPUWidget()});
    }

    void typeInZoomBox(const QString& text)
    {
        // Selecting the old text makes the typed keys replace it, and Return commits the entry.
        QLineEdit* edit = navigator->ZoomCombo()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<Zenfa::DataView::Navigator> navigator;
    // Holds the DefferedUpdate signals since the last clear. It is created in SetUp once the
    // window has been replaced, because a spy watches one particular object.
    std::unique_ptr<QSignalSpy> settled;
};

// The steps build on each other: zoom, mode and pivot carry over from one to the next, so moving
// or removing a step changes what the later ones start from.
TEST_F(ScriptedSession, EveryStepKeepsTheViewsInStep)
{
    typeInZoomBox(navigator->ZoomCombo()->itemText(0));
    expectInStep("fit");
    // The first entry of the zoom box fits the image into the view, so the tighter of the two
    // directions decides the zoom.
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), std::min(window->GetGPUWidget()->width() / 2000.0,
                                                      window->GetGPUWidget()->height() / 1500.0));
    EXPECT_TRUE(
        vftest::matchesGolden(picture(), vftest::goldenPath("view", "ZenfaStyle-1-window-fit.png"), 2));

    typeInZoomBox(QStringLiteral("250%"));
    expectInStep("typed 250%");
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 2.5);

    ZenfaSlider* slider = navigator->ZoomSlider();
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider->width() / 4, slider->height() / 2));
    expectInStep("slider");

    QTest::mouseClick(navigator->ZoomInButton(), Qt::LeftButton);
    expectInStep("zoom in");
    QTest::mouseClick(navigator->ZoomOutButton(), Qt::LeftButton);
    expectInStep("zoom out");
    // Sets a known zoom for the paging below, at which the image, 2000 x 1500, is larger than the
    // view and both bars have a range.
    window->SetImageZoom(1.0);
    expectInStep("zoom 1");

    // A click on each scroll bar's track pages the view.
    QTest::mouseClick(hbar(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(hbar()->width() - 30, hbar()->height() / 2));
    expectInStep("horizontal scroll bar");
    QTest::mouseClick(vbar(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(vbar()->width() / 2, vbar()->height() - 30));
    expectInStep("vertical scroll bar");

    window->SetSplitMode(1, 0);
    // The number of notices from entering tab mode and from the two tab clicks is not checked
    // here. They are waited out and cleared so that the next counted step starts at zero.
    settle();
    settled->clear();
    QTest::mouseClick(window->GetLayout()->TabButton(1), Qt::LeftButton);
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->GetActiveViewport(), window->GetSlaveViewport());
    // The slave exists since the split above and gets its first image here, at half the master's
    // size.
    showImage(window->GetSlaveViewport(), ISize(1000, 750));
    QTest::mouseClick(window->GetLayout()->TabButton(0), Qt::LeftButton);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    settle();
    settled->clear();

    window->SetSplitMode(2, 0);
    // Follows the mode change without a wait, so both changes together must end in one notice.
    window->SetImagePivotZoom(DPoint(1000, 750), 1.0);
    expectInStep("mode 2");
    EXPECT_TRUE(
        vftest::matchesGolden(picture(), vftest::goldenPath("view", "ZenfaStyle-1-window-split.png"), 2));

    window->SetSplitMode(3, 0);
    // At a quarter of full size the 2000 x 1500 image measures 500 x 375.
    window->SetImagePivotZoom(DPoint(1000, 750), 0.25);
    expectInStep("mode 3");
    EXPECT_TRUE(
        vftest::matchesGolden(picture(), vftest::goldenPath("view", "ZenfaStyle-1-window-side.png"), 2));

    window->SetSplitMode(0, 0);
    window->SetImagePivotZoom(DPoint(1000, 750), 1.0);
    expectInStep("mode 0");

    // A navigator drag from inside the frame pans by twice the thumbnail distance.
    const DPoint pivot = window->GetImagePivot();
    Zenfa::GPU::GPUWidget* thumb = navigator->GetGPUWidget();
    // The window's pivot, halved for the thumbnail, is the middle of the visible part, so the
    // press lands inside the frame.
    const DPoint inside = navigator->GetViewport()->ImageToViewport(DPoint(pivot.x / 2, pivot.y / 2));
    const QPoint start(int(inside.x), int(inside.y));
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, start);
    // The move event is built by hand so that it reports the left button as held, as in a real
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(8, 4)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, start + QPoint(8, 4));
    expectInStep("navigator drag");
    const double scale = navigator->GetViewport()->GetZoom();
    // Dividing by the thumbnail's zoom turns screen pixels into thumbnail image pixels, and
    // doubling turns those into pixels of the large image: at a zoom of 0.25, 8 pixels would pan
    // by 2 x 8 / 0.25 = 64.
    EXPECT_NEAR(window->GetImagePivot().x, pivot.x + 2 * 8 / scale, 0.5);
    EXPECT_NEAR(window->GetImagePivot().y, pivot.y + 2 * 4 / scale, 0.5);
}

} // namespace
