// The roll-up bar: the sides table, rolling up and out with and without external buttons, the
// hover pop-up's timers, size and place, and the content's life.

#include "widgets/RollupBar.h"

#include "styles/ZenfaStyle.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/QtPrint.h"
#include "support/StyleFixture.h"

#include <QBoxLayout>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using Zenfa::GUI::RollupBar;

namespace {

// Each expand icon is one colour, so that a button's icon tells its prefix.
const struct {
    // Goes into the file name expand_to_<suffix>.png. The last entry's suffix is empty and gives
    // expand_to_.png, the icon of a bar on none of the four sides.
    const char* suffix;
    QRgb colour;
} iconColours[] = {
    {"left", 0xFFFF0000},   {"right", 0xFF00FF00}, {"top", 0xFF0000FF},
    {"bottom", 0xFFFFFF00}, {"", 0xFF00FFFF},
};

class RollupBarTest : public vftest::StyleFixture {
protected:
    // Also runs when an assertion has stopped SetUp early; top is then still null and there is
    // nothing to build the probe in.
    void TearDown() override
    {
        // Collapsing a bar without external buttons sets the flag, shared by all bars, that keeps
        // the next entry from popping up; the first entry into a collapsed bar clears it again, so
        // that no case leaves it to the next.
        if (top) {
            RollupBar* probe = makeBar(Qt::TopDockWidgetArea);
            // The probe has to be collapsed first, because only an entry into a collapsed bar
            // clears the flag.
            probe->SetExpanded(false);
            enter(probe);
            delete probe;
        }
        // Deletes the bars that are still children of the window before the base fixture takes
        // down what it set up.
        top.reset();
        StyleFixture::TearDown();
    }

    void SetUp() override
    {
        StyleFixture::SetUp();
        // QImage::save does not create directories, so the png folder has to exist before the
        // icons are written.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("png")));
        for (const auto& icon : iconColours) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(QColor::fromRgba(icon.colour));
            ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("png/expand_to_%1.png").arg(icon.suffix))));
        }
        auto* style = new Zenfa::Style::ZenfaStyle;
        // Set before the style is installed and before a bar is made. The value ends in a slash,
        // and the icons lie in the png folder below it.
        style->setProperty("ResourcePath", dir.path() + QLatin1Char('/'));
        // The application takes ownership of the style, so the fixture does not delete it.
        QApplication::setStyle(style);
        // At scale 1 the 16-pixel icons and the sizes compared in the tests are plain pixels.
        style->setScaleFactor(1.0);

        top = std::make_unique<QWidget>();
        top->setGeometry(100, 100, 400, 300);
    }

    // A bar on side inside the top window, with a content of a fixed size hint.
    RollupBar* makeBar(int side, QWidget* content = nullptr)
    {
        if (!content) {
            content = new QWidget;
            content->setMinimumSize(120, 40);
        }
        auto* bar = new RollupBar(top.get(), side, content);
        // Places the bar along its edge of the 400 x 300 window: a right bar gets x = 360 and
        // width 40, a bottom bar y = 260 and height 40. A side that is none of the four gets the
        // whole window.
        bar->setGeometry(side == Qt::RightDockWidgetArea ? 360 : 0,
                         side == Qt::BottomDockWidgetArea ? 260 : 0,
                         side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea ? 40 : 400,
                         side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea ? 40 : 300);
        top->show();
        QApplication::setActiveWindow(top.get());
        return bar;
    }

    // sendEvent delivers at once, so the bar has handled the entry when this returns and a test
    // can look at its timers straight away. The real cursor does not move.
    static void enter(QWidget* w)
    {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(w, &e);
    }
    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<QWidget> top;
};

// Reads one pixel in the middle of the single-coloured 16 x 16 icon. A missing icon gives 0, which
// matches none of the table's colours, as those are all opaque.
QRgb iconColour(const QIcon& icon)
{
    return icon.isNull() ? 0 : icon.pixmap(QSize(16, 16)).toImage().pixel(8, 8);
}

// An unknown suffix gives 0, the same value as a missing icon, so suffixes in the test tables must
// come from iconColours.
QRgb colourFor(const char* suffix)
{
    for (const auto& icon : iconColours)
        if (QLatin1String(icon.suffix) == QLatin1String(suffix))
            return icon.colour;
    return 0;
}

TEST_F(RollupBarTest, SidesTable)
{
    struct Case {
        int side;
        QBoxLayout::Direction direction;
        QSizePolicy::Policy horizontal;
        QSizePolicy::Policy vertical;
        const char* expandedIcon;
        const char* collapsedIcon;
    };
    // The sides are the Qt dock area values: 1 left, 2 right, 4 top, 8 bottom. 16 is none of them
    // and shows the fallback: laid out left to right, stretching horizontally, with the same
    // unsuffixed icon in both states.
    const Case cases[] = {
        {1, QBoxLayout::LeftToRight, QSizePolicy::Fixed, QSizePolicy::Expanding, "left", "right"},
        {2, QBoxLayout::RightToLeft, QSizePolicy::Fixed, QSizePolicy::Expanding, "right", "left"},
        {4, QBoxLayout::TopToBottom, QSizePolicy::Expanding, QSizePolicy::Fixed, "top", "bottom"},
        {8, QBoxLayout::BottomToTop, QSizePolicy::Expanding, QSizePolicy::Fixed, "bottom", "top"},
        {16, QBoxLayout::LeftToRight, QSizePolicy::Expanding, QSizePolicy::Fixed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        RollupBar* bar = makeBar(c.side);
        EXPECT_EQ(static_cast<QBoxLayout*>(bar->layout())->direction(), c.direction);
        for (QWidget* w : {static_cast<QWidget*>(bar), static_cast<QWidget*>(bar->rollupButton())}) {
            EXPECT_EQ(w->sizePolicy().horizontalPolicy(), c.horizontal);
            EXPECT_EQ(w->sizePolicy().verticalPolicy(), c.vertical);
        }
        // The icon names the way the content will go: an expanded left bar shows "left", and once
        // collapsed it shows "right".
        EXPECT_EQ(iconColour(bar->rollupButton()->icon()), colourFor(c.expandedIcon));
        bar->SetExpanded(false);
        EXPECT_EQ(iconColour(bar->rollupButton()->icon()), colourFor(c.collapsedIcon));
        delete bar;
    }
}

TEST_F(RollupBarTest, ButtonAndMarks)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    QToolButton* button = bar->rollupButton();
    EXPECT_EQ(button->objectName(), QStringLiteral("rollupBtn"));
    // The button holds no state of its own; whether the bar is rolled up is asked of the bar.
    EXPECT_FALSE(button->isCheckable());
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->iconSize(), QSize(16, 16));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(bar->property("IgnoreScale").toBool());
    // Masked, because the window may carry other flags besides these two.
    EXPECT_EQ(bar->popupWidget()->windowFlags() & (Qt::Popup | Qt::FramelessWindowHint),
              Qt::Popup | Qt::FramelessWindowHint);
}

TEST_F(RollupBarTest, ClickRollsUpAndOut)
{
    RollupBar* bar = makeBar(Qt::LeftDockWidgetArea);
    QSignalSpy changed(bar, &RollupBar::expandChanged);
    QTest::mouseClick(bar->rollupButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_FALSE(bar->content()->isVisible());
    QTest::mouseClick(bar->rollupButton(), Qt::LeftButton);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_TRUE(bar->content()->isVisible());
    // One signal for each click, carrying the new state: false for the roll-up, then true.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(changed.at(1).at(0).toBool());
}

TEST_F(RollupBarTest, HidingTheControlsOfACollapsedBarExpandsIt)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    bar->SetExpanded(false);
    bar->SetButtonVisible(false);
    // This bar has no external buttons, so a collapsed bar with its own button hidden would have
    // no control left to open it. Hiding the button rolls it out first.
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_FALSE(bar->rollupButton()->isVisible());
}

TEST_F(RollupBarTest, FirstEntryAfterCollapsingWithoutExternalButtonsPopsNothingUp)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    bar->SetExpanded(false);
    enter(bar);
    // 400 ms is longer than the 250 ms show delay, so a pop-up started by this entry would be
    // seen. The entry is used up by clearing the flag; the second one below pops up as usual.
    EXPECT_FALSE(vftest::processEventsUntil(400, [&] { return bar->popupWidget()->isVisible(); }));
    leave(bar);
    enter(bar);
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return bar->popupWidget()->isVisible(); }));
}

TEST_F(RollupBarTest, PopupShowsAfter250AndHidesAfter350Milliseconds)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    QToolButton external;
    // With external buttons set, collapsing does not raise the flag that swallows the next entry,
    // so the first enter below can start the show timer. The same button serves for both
    // directions.
    bar->SetExternalButtons(&external, &external);
    bar->SetExpanded(false);
    const QTimer* show = nullptr;
    const QTimer* hide = nullptr;
    // The timers are told apart by their intervals alone. If either delay changes, its pointer
    // stays null and the assertions below stop the test before it is used.
    for (const QTimer* t : bar->findChildren<QTimer*>()) {
        if (t->interval() == 250)
            show = t;
        if (t->interval() == 350)
            hide = t;
    }
    ASSERT_NE(show, nullptr);
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(show->isSingleShot() && hide->isSingleShot());

    enter(bar);
    EXPECT_TRUE(show->isActive());
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return bar->popupWidget()->isVisible(); }));
    // The pop-up shows the bar's own content, moved over to it, not a copy.
    EXPECT_EQ(bar->content()->parentWidget(), bar->popupWidget());

    // Leaving the bar for the pop-up keeps it; leaving both starts the hide timer.
    // The platform turns each pointer move into its own enter and leave events; they are
    // delivered before the test's own.
    QCursor::setPos(bar->popupWidget()->geometry().center());
    QApplication::processEvents();
    // A leave event carries no position. What decides is where the cursor stands, here over the
    // pop-up, so the hide timer is not started.
    leave(bar);
    EXPECT_FALSE(hide->isActive());
    // Outside both: the window covers x from 100 to 499 and y from 100 to 399, and the pop-up lies
    // over the bar at its top.
    QCursor::setPos(700, 550);
    QApplication::processEvents();
    leave(bar->popupWidget());
    EXPECT_TRUE(hide->isActive());
    // Coming back in time stops it.
    enter(bar->popupWidget());
    EXPECT_FALSE(hide->isActive());
    // Starts the hide timer again, and this time it is left to run out.
    leave(bar->popupWidget());
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return !bar->popupWidget()->isVisible(); }));
    // Popping up and hiding again is only a view of the content; the bar stays collapsed
    // throughout.
    EXPECT_FALSE(bar->isExpanded());
}

TEST_F(RollupBarTest, PopupSizeAndPlaceOnFourSides)
{
    // The content is 120 x 40 (w x h); W and H are the collapsed bar's own width and height.
    using Place = std::function<QRect(int W, int H, int w, int h)>;
    struct Case {
        int side;
        bool external;
        Place expected; // size and position relative to the bar
    };
    // Without external buttons the bar's own button stays in sight and the pop-up opens beside it:
    // for side 2 at x = -120, ending at the bar's left edge. With external buttons it lies over
    // the bar, flush with the bar's outer edge: for side 8 at y = H - 40, so both bottoms meet.
    const Case cases[] = {
        {1, false, [](int W, int H, int w, int) { return QRect(W, 0, w, H); }},
        {1, true, [](int, int H, int w, int) { return QRect(0, 0, w, H); }},
        {2, false, [](int, int H, int w, int) { return QRect(-w, 0, w, H); }},
        {2, true, [](int W, int H, int w, int) { return QRect(W - w, 0, w, H); }},
        {4, false, [](int W, int H, int, int h) { return QRect(0, H, W, h); }},
        {4, true, [](int W, int, int, int h) { return QRect(0, 0, W, h); }},
        {8, false, [](int W, int, int, int h) { return QRect(0, -h, W, h); }},
        {8, true, [](int W, int H, int, int h) { return QRect(0, H - h, W, h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "side " << c.side << (c.external ? " with" : " without") << " external buttons");
        auto* content = new QWidget;
        // A fixed size rather than makeBar's minimum, so the expected rectangles can count on
        // exactly 120 x 40.
        content->setFixedSize(120, 40);
        RollupBar* bar = makeBar(c.side, content);
        // On the stack although it has a parent: a widget destroyed first takes itself out of the
        // parent's children, so the window does not delete it again.
        QToolButton external(top.get());
        if (c.external)
            bar->SetExternalButtons(&external, &external);
        bar->SetExpanded(false);
        // Layout requests are posted events; they are worked off here, before the pop-up is placed
        // and the bar's width and height are read.
        QApplication::processEvents();
        // Called directly, so neither the show delay nor the flag set by collapsing without
        // external buttons plays a part.
        bar->showPopup();
        ASSERT_TRUE(bar->popupWidget()->isVisible());
        const QRect expected = c.expected(bar->width(), bar->height(), 120, 40);
        EXPECT_EQ(bar->popupWidget()->size(), expected.size());
        EXPECT_EQ(bar->popupWidget()->pos(), bar->mapToGlobal(expected.topLeft()));
        bar->hidePopup();
        delete bar;
    }
}

TEST_F(RollupBarTest, ExpandingWhilePoppedUpReturnsTheContent)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    QToolButton external(top.get());
    bar->SetExternalButtons(&external, &external);
    bar->SetExpanded(false);
    bar->showPopup();
    ASSERT_EQ(bar->content()->parentWidget(), bar->popupWidget());
    bar->SetExpanded(true);
    EXPECT_FALSE(bar->popupWidget()->isVisible());
    EXPECT_EQ(bar->content()->parentWidget(), bar);
    // Qt hides a widget when it gets a new parent, so the content has to be shown again after its
    // return, not just moved.
    EXPECT_TRUE(bar->content()->isVisible());
    // indexOf gives -1 for a widget that is not in the layout. A content that is only a child of
    // the bar would pass the parent check but not be laid out.
    EXPECT_GE(bar->layout()->indexOf(bar->content()), 0);
}

TEST_F(RollupBarTest, ExternalButtons)
{
    {
        SCOPED_TRACE("one shared button");
        RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
        QToolButton shared(top.get());
        // With no second button the first one works both ways, and its icon changes with the state
        // as the bar's own does.
        bar->SetExternalButtons(&shared, nullptr);
        EXPECT_EQ(shared.property("zenfaShape").toString(), QStringLiteral("None"));
        EXPECT_EQ(iconColour(shared.icon()), colourFor("top"));
        QTest::mouseClick(&shared, Qt::LeftButton);
        EXPECT_FALSE(bar->isExpanded());
        EXPECT_EQ(iconColour(shared.icon()), colourFor("bottom"));
        delete bar;
    }
    {
        SCOPED_TRACE("two buttons");
        RollupBar* bar = makeBar(Qt::LeftDockWidgetArea);
        QToolButton collapse(top.get());
        QToolButton expand(top.get());
        bar->SetExternalButtons(&collapse, &expand);
        EXPECT_EQ(iconColour(collapse.icon()), colourFor("left"));
        EXPECT_EQ(iconColour(expand.icon()), colourFor("right"));
        QTest::mouseClick(&collapse, Qt::LeftButton);
        EXPECT_FALSE(bar->isExpanded());
        // Of two buttons only the one that can act is shown: collapse while the bar is expanded,
        // expand while it is collapsed.
        EXPECT_FALSE(collapse.isVisible());
        EXPECT_TRUE(expand.isVisible());
        QTest::mouseClick(&expand, Qt::LeftButton);
        EXPECT_TRUE(bar->isExpanded());
        EXPECT_TRUE(collapse.isVisible());
        EXPECT_FALSE(expand.isVisible());
        EXPECT_FALSE(bar->rollupButton()->isVisible());
        // Replacing them disconnects the old ones.
        bar->SetExternalButtons(nullptr, nullptr);
        // The bar is expanded at this point, so a connection left over from the old button would
        // roll it up.
        QTest::mouseClick(&collapse, Qt::LeftButton);
        EXPECT_TRUE(bar->isExpanded());
        delete bar;
    }
}

TEST_F(RollupBarTest, BrushesPaintTheButtonByState)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    bar->SetBrushes(QBrush(Qt::darkRed), QBrush(Qt::darkBlue));
    // The first brush belongs to the expanded state, the second to the collapsed one.
    EXPECT_EQ(bar->rollupButton()->palette().brush(QPalette::Inactive, QPalette::Window).color(),
              QColor(Qt::darkRed));
    // Without this Qt would not fill the button's background from the palette's Window brush.
    EXPECT_TRUE(bar->rollupButton()->autoFillBackground());
    bar->SetExpanded(false);
    // A palette holds a separate brush for each group. All three are checked, so the colour does
    // not change when the window loses focus or the button is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(bar->rollupButton()->palette().brush(group, QPalette::Window).color(),
                  QColor(Qt::darkBlue));
}

TEST_F(RollupBarTest, ReplacedContentIsDeletedLater)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    // Turns null by itself when the widget is destroyed, which lets the test tell a hidden content
    // from a deleted one.
    QPointer<QWidget> old = bar->content();
    auto* next = new QWidget;
    bar->SetContent(next);
    EXPECT_FALSE(old.isNull());
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(next->parentWidget(), bar);
    // A child added to a visible parent is not shown by Qt on its own, so the bar has to show the
    // new content.
    EXPECT_TRUE(next->isVisible());
    // Runs the pending deletions now. They have to be asked for by type, since no event loop is
    // running that would carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(RollupBarTest, DestructionLogsItsWarning)
{
    RollupBar* bar = makeBar(Qt::TopDockWidgetArea);
    // Starts after the bar is built and ends with the test body, so the bar that TearDown makes
    // and deletes is not counted.
    vftest::MessageCapture capture;
    delete bar;
    const std::vector<QString> lines = capture.texts(QStringLiteral("default"), QtWarningMsg);
    // The comparison is with the whole text, its trailing newline included, and the line has to
    // appear exactly once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), QStringLiteral("~RollupBar() exec\n")), 1);
}

} // namespace
