// The image window: its children, split modes and tabs with the tools' notices, colours, the
// context menu, the navigator link, the progress widget, the scroll bars and the deferred update.

#include "frame/Languages.h"
#include "support/QtPrint.h"
#include "support/ViewToolRecorder.h"
#include "view/ImageWindowFixture.h"
#include "view/ImageWindowLayout.h"
#include "view/Navigator.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Zenfa::DPoint;
using Zenfa::ISize;
using Zenfa::DataView::ImageWindow;

class ImageWindowTest : public vftest::ImageWindowTest {
protected:
    QScrollBar* hbar() const { return window->GetLayout()->HorizontalScrollBar(); }
    QScrollBar* vbar() const { return window->GetLayout()->VerticalScrollBar(); }
};

TEST_F(ImageWindowTest, BuildsItsChildrenAndTheSlaveWithTheFirstSplitMode)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("ImageWindow"));
    EXPECT_EQ(window->GetGPUWidget()->objectName(), QStringLiteral("ImageWindowGPU"));
    EXPECT_EQ(pair()->objectName(), QStringLiteral("ImageWindowMuliViewport"));
    EXPECT_EQ(window->GetMasterViewport()->objectName(), QStringLiteral("ImageWindowMasterViewport"));
    EXPECT_EQ(hbar()->objectName(), QStringLiteral("HorzScroll"));
    EXPECT_EQ(vbar()->objectName(), QStringLiteral("VertScroll"));
    EXPECT_EQ(window->GetSlaveViewport(), nullptr);
    const QColor background(10, 20, 30);
    window->SetBackgroundColor(background);
    window->SetSplitMode(3, 0);
    ASSERT_NE(window->GetSlaveViewport(), nullptr);
    EXPECT_EQ(window->GetSlaveViewport()->objectName(), QStringLiteral("ImageWindowSlaveViewport"));
    EXPECT_EQ(window->GetSlaveViewport()->GetBackgroundColor(), background);

    const QColor fill(200, 100, 50, 128);
    window->SetFillColor(fill);
    EXPECT_EQ(window->GetMasterViewport()->GetOverlayColor(), fill);
    EXPECT_EQ(window->GetSlaveViewport()->GetOverlayColor(), fill);
}

TEST_F(ImageWindowTest, SplitModeNoticesReachTheToolsInOrder)
{
    vftest::ViewToolRecorder tool;
    QStringList log;
    vftest::PassiveToolRecorder passive(&log);
    window->SetPassiveTool(&passive);
    window->SetTool(&tool);
    QSignalSpy modes(window.get(), &ImageWindow::SplitModeChanged);
    QSignalSpy directions(window.get(), &ImageWindow::SplitDirectionChanged);
    tool.take();
    log.clear();

    window->SetSplitMode(0, 1);
    EXPECT_EQ(modes.count(), 0);
    ASSERT_EQ(directions.count(), 1);
    EXPECT_EQ(directions.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(tool.take().isEmpty());

    window->SetSplitMode(2, 0);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(directions.count(), 1);
    // The pair's moves reach the tools too; the mode notice comes once, after them.
    const QStringList calls = tool.take();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), QStringLiteral("SplitModeChanged 2"));
    EXPECT_EQ(calls.filter(QStringLiteral("SplitModeChanged")).size(), 1);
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
    tool.take();
    window->GetLayout()->TabButton(1)->click();
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->GetActiveViewport(), window->GetSlaveViewport());
    EXPECT_TRUE(window->GetSlaveViewport()->IsShown());
    EXPECT_FALSE(window->GetMasterViewport()->IsShown());
    EXPECT_EQ(tool.take(), (QStringList{QStringLiteral("TabChanged 1"), QStringLiteral("UpdateCursor 2")}));
    ASSERT_EQ(tabs.count(), 1);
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
    vftest::processEventsUntil(5000, [&] { return navigator->isVisible(); });
    window->SetNavigator(navigator.get());
    EXPECT_EQ(navigator->GetMultiViewport(), pair());
    EXPECT_EQ(log, QStringList{QStringLiteral("passive AttachNavigator")});
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("AttachNavigator")});
    EXPECT_EQ(tool.GetNavigator(), navigator.get());

    navigator->hide();
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("DetachNavigator")});
    navigator->show();
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("AttachNavigator")});
    log.clear();

    navigator.reset();
    EXPECT_EQ(window->GetNavigator(), nullptr);
    EXPECT_EQ(tool.take(), QStringList{QStringLiteral("DetachNavigator")});
    EXPECT_EQ(log, QStringList{QStringLiteral("passive DetachNavigator")});
    window->SetTool(nullptr);
    window->SetPassiveTool(nullptr);
}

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
    clock.start();
    window->SetProgressWidget(&progress, 500);
    EXPECT_EQ(window->GetProgressWidget(), &progress);
    EXPECT_FALSE(progress.isVisible());
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return progress.isVisible(); }));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ((progress.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    const QPoint top = window->GetGPUWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(progress.geometry().topLeft(), top);
    EXPECT_EQ(progress.width(), 300);
    EXPECT_GE(progress.height(), 24);

    window->hide();
    EXPECT_FALSE(progress.isVisible());
    window->show();
    EXPECT_TRUE(vftest::processEventsUntil(5000, [&] { return progress.isVisible(); }));
    window->SetProgressWidget(nullptr, 0);
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(ImageWindowTest, ProgressWidgetWithAForeignLayoutIsRefused)
{
    QWidget owner;
    auto* layout = new QVBoxLayout(&owner);
    QWidget progress;
    layout->addWidget(&progress);
    vftest::MessageCapture capture;
    window->SetProgressWidget(&progress, 0);
    EXPECT_EQ(window->GetProgressWidget(), nullptr);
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
    EXPECT_EQ(hbar()->maximum(), 160000);
    EXPECT_EQ(vbar()->maximum(), 130000);
    EXPECT_EQ(hbar()->value(), 80000);
    EXPECT_EQ(vbar()->value(), 65000);
    EXPECT_EQ(hbar()->pageStep(), 40000);
    EXPECT_EQ(vbar()->pageStep(), 30000);
    EXPECT_EQ(hbar()->singleStep(), 200);
    EXPECT_EQ(vbar()->singleStep(), 200);

    hbar()->setValue(60000);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, 400.0);
    hbar()->setValue(80000);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, 500.0);

    window->SetImageZoom(0.004, false);
    EXPECT_EQ(hbar()->singleStep(), 1);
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
    vftest::processEventsUntil(600);
    settled.clear();
    tool.take();

    // Two zooms 10 ms apart: one notice.
    window->SetImageZoom(3.0);
    vftest::processEventsUntil(10);
    window->SetImageZoom(4.0);
    vftest::processEventsUntil(400);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(tool.calls.filter(QStringLiteral("ViewChanged")).size(), 1);

    // Nothing changed: no notice.
    window->SetImageZoom(4.0);
    vftest::processEventsUntil(400);
    EXPECT_EQ(settled.count(), 1);

    // A held scroll bar pans at once and settles 30 ms after the release.
    window->BeginDragScrolls();
    const double before = window->GetImagePivot().x;
    hbar()->setValue(hbar()->value() + 5000);
    EXPECT_NE(window->GetImagePivot().x, before);
    vftest::processEventsUntil(300);
    EXPECT_EQ(settled.count(), 1);
    QElapsedTimer clock;
    clock.start();
    window->EndDragScrolls();
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return settled.count() == 2; }));
    EXPECT_GE(clock.elapsed(), 30);
    EXPECT_LT(clock.elapsed(), 100);

    // A resize waits 500 ms, and only with an image.
    window->OnResizeGPU();
    EXPECT_NE(window->DeferredUpdateTimer(), 0);
    window->SetTool(nullptr);
}

TEST_F(ImageWindowTest, ResizeWithoutAnImageStartsNoTimer)
{
    window->OnResizeGPU();
    EXPECT_EQ(window->DeferredUpdateTimer(), 0);
}

} // namespace
