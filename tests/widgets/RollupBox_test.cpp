// The roll-up box: its heights, the animation, the navigator case with its log lines, header
// clicks, contents captured from child widgets, and its pictures folded and open.

#include "widgets/RollupBox.h"

#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/StyleFixture.h"
#include "widgets/RollupHeaderWidget.h"
#include "widgets/cAnimationHelper.h"

// The gallery header names the program's style class without its namespace.
#include "styles/ZenfaStyle.h"
using Zenfa::Style::ZenfaStyle;
#include "support/StyleGallery.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using Zenfa::GUI::RollupBox;

namespace {

// Runs a roll-up box through doExpand, header clicks, the expander button and child widgets, then
// reads back its height, animation and signals. The box is built without a parent, and the fixture
// installs the Fusion style before the test body starts. An open box is expected to be the 18
// pixel header plus the content height plus 6. Passing false as the second argument of doExpand
// reaches that height at once, while the animated way needs the event loop to run before the end
// height can be read.
class RollupBoxTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no box is measured under
        // another style.
        ASSERT_TRUE(vftest::useGalleryStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
};

// The widget comes back without a parent, so the caller has to hand it to a box or delete it.
QWidget* contentOfMinimumHeight(int h)
{
    auto* w = new QWidget;
    w->setMinimumHeight(h);
    return w;
}

// A content whose minimum height is 0 but whose size hint is 57 high.
class HintedContent : public QWidget {
public:
    QSize sizeHint() const override { return QSize(80, 57); }
};

TEST_F(RollupBoxTest, HeightsCollapsedAndExpanded)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        // Here -1 means there is no content at all. Zero would not do, since the formula below
        // would then add the 6 extra pixels and expect 24 instead of 18.
        int contentHeight;
    };
    // Open heights worked out from the table: 18 + 40 + 6 = 64, 18 + 57 + 6 = 81, and the bare 18
    // for the empty box.
    const Case cases[] = {
        {"minimum height", [] { return contentOfMinimumHeight(40); }, 40},
        {"size hint when the minimum is 0", [] { return new HintedContent; }, 57},
        {"no content", [] { return nullptr; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RollupBox box(nullptr);
        const int header = box.header()->minimumHeight();
        EXPECT_EQ(header, 18);
        EXPECT_EQ(box.height(), header);
        EXPECT_FALSE(box.IsExpanded());
        // A null result skips SetContent, so the last case opens a box that was never given a
        // content.
        if (QWidget* content = c.make())
            box.SetContent(content, true);
        EXPECT_EQ(box.height(), header) << "a box stays folded when its content arrives";
        box.doExpand(true, false);
        const int expected = c.contentHeight < 0 ? header : header + c.contentHeight + 6;
        EXPECT_EQ(box.height(), expected);
        // Minimum and maximum are both pinned to the height, so a surrounding layout can neither
        // stretch nor squeeze the box.
        EXPECT_EQ(box.minimumHeight(), expected);
        EXPECT_EQ(box.maximumHeight(), expected);
        box.doExpand(false, false);
        EXPECT_EQ(box.height(), header);
    }
}

TEST_F(RollupBoxTest, ExpandingAnimatesInQuintOver250Milliseconds)
{
    RollupBox box(nullptr);
    box.SetContent(contentOfMinimumHeight(100), true);
    box.show();
    EXPECT_EQ(box.animation()->easingCurve().type(), QEasingCurve::InQuint);
    EXPECT_EQ(box.animation()->duration(), 250);
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    box.doExpand(true);
    // No events have been processed since doExpand, so the notice has to come from within the
    // call, while the animation is still at its beginning.
    ASSERT_EQ(changed.count(), 1);
    // The first argument is the new state, the second tells whether the change is animated.
    EXPECT_EQ(changed.at(0), (QList<QVariant>{true, true}));
    EXPECT_EQ(box.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(box.animation()->startValue().toInt(), 18);
    // The header's 18, the content's 100 and the extra 6 make 124.
    EXPECT_EQ(box.animation()->endValue().toInt(), 124);
    // The limit of 3000 ms is far above the 250 ms duration, so a slow machine does not fail the
    // test; the wait ends as soon as the animation stops.
    ASSERT_TRUE(vftest::processEventsUntil(
        3000, [&] { return box.animation()->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(box.height(), 124);
    // The content is laid out over the content area once the end is reached.
    EXPECT_EQ(box.content()->geometry(), box.contentArea()->contentsRect());

    // The same state again: no animation, but the notice still comes, unanimated.
    changed.clear();
    box.doExpand(true);
    EXPECT_EQ(box.animation()->state(), QAbstractAnimation::Stopped);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), (QList<QVariant>{true, false}));
}

TEST_F(RollupBoxTest, BoxWithTheNavigatorNeverAnimatesAndHidesIt)
{
    RollupBox box(nullptr);
    auto* content = contentOfMinimumHeight(60);
    auto* navigator = new QWidget(content);
    // The object name is all that sets this child apart from ordinary content, so it must match
    // exactly for the special treatment to be seen.
    navigator->setObjectName(QStringLiteral("mainNavigator"));
    box.SetContent(content, true);
    box.show();
    QSignalSpy changed(&box, &RollupBox::expandChanged);
    // The capture starts after the content is set and the box is shown, so the lines compared
    // below come from the three doExpand calls.
    vftest::MessageCapture capture;

    box.doExpand(true);
    EXPECT_EQ(box.animation()->state(), QAbstractAnimation::Stopped);
    // Animation is asked for by default, yet 84 is reached without running the event loop.
    EXPECT_EQ(box.height(), 18 + 60 + 6);
    EXPECT_TRUE(navigator->isVisible());
    box.doExpand(false);
    EXPECT_EQ(box.height(), 18);
    // isHidden is true only for a widget that is itself hidden, while isVisible also depends on
    // its ancestors. This tells hiding the navigator from merely folding the box around it.
    EXPECT_TRUE(navigator->isHidden());
    box.doExpand(true);
    EXPECT_FALSE(navigator->isHidden());
    ASSERT_EQ(changed.count(), 3);
    for (const QList<QVariant>& call : changed)
        EXPECT_FALSE(call.at(1).toBool());

    std::vector<QString> lines;
    // Other warnings may arrive in the same category, so only lines with this prefix are kept.
    // Their order and trailing newlines count in the comparison.
    for (const QString& line : capture.texts(QStringLiteral("default"), QtWarningMsg))
        if (line.startsWith(QStringLiteral("mainNavigator")))
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("mainNavigator showed\n"), QStringLiteral("mainNavigator hided\n"),
                                           QStringLiteral("mainNavigator showed\n")}));
}

TEST_F(RollupBoxTest, HeaderClicks)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool enabled;
        bool toggles;
    };
    for (const Case& c :
         {Case{"left", Qt::LeftButton, true, true}, Case{"right", Qt::RightButton, true, false},
          Case{"left on a disabled header", Qt::LeftButton, false, false}}) {
        SCOPED_TRACE(c.name);
        RollupBox box(nullptr);
        box.SetContent(contentOfMinimumHeight(30), true);
        box.show();
        box.header()->setEnabled(c.enabled);
        QSignalSpy clicked(&box, &RollupBox::expandClicked);
        // The point lies halfway down the 18 pixel header.
        QTest::mouseClick(box.header(), c.button, {}, QPoint(40, 9));
        // A new box starts folded, so being open after one click means the same as having toggled.
        EXPECT_EQ(box.IsExpanded(), c.toggles);
        EXPECT_EQ(clicked.count(), c.toggles ? 1 : 0);
    }
}

TEST_F(RollupBoxTest, ExpanderFollowsAndDrivesTheState)
{
    RollupBox box(nullptr);
    box.SetContent(contentOfMinimumHeight(30), true);
    QToolButton* expander = nullptr;
    // The button is recognised by its icon property, since a header may hold other tool buttons.
    for (QToolButton* b : box.header()->findChildren<QToolButton*>())
        if (b->property("zenfaIcon").toString() == QLatin1String("Docking/expander"))
            expander = b;
    ASSERT_NE(expander, nullptr);
    ASSERT_TRUE(expander->isCheckable());
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    box.doExpand(true, false);
    EXPECT_TRUE(expander->isChecked());
    EXPECT_EQ(clicked.count(), 0) << "setting the expander from code is not a click";
    // Unlike setChecked, click acts as a user would and emits clicked. The box was open, so this
    // folds it.
    expander->click();
    EXPECT_FALSE(box.IsExpanded());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(RollupBoxTest, ChildWidgetsBecomeTheContentAndReplaceIt)
{
    RollupBox box(nullptr);
    // A QPointer turns null when its object dies, which lets the test watch the deletion without
    // touching a dangling pointer.
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"), &box);
    EXPECT_EQ(box.content(), first.data());
    EXPECT_EQ(first->parentWidget(), box.contentArea());
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"), &box);
    EXPECT_EQ(box.content(), second.data());
    ASSERT_FALSE(first.isNull()) << "deleted later, not at once";
    EXPECT_EQ(first->parentWidget(), nullptr);
    // Deferred deletes are not carried out by a plain processEvents call, so they are requested by
    // type; the null receiver means all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
}

TEST_F(RollupBoxTest, ExpandedBoxFollowsItsContentsSize)
{
    RollupBox box(nullptr);
    QWidget* content = contentOfMinimumHeight(30);
    box.SetContent(content, true);
    box.doExpand(true, false);
    box.show();
    content->setMinimumHeight(50);
    content->resize(content->width(), 50);
    // The open box grows from 54 to 74 without another doExpand call.
    EXPECT_EQ(box.height(), 18 + 50 + 6);
}

TEST_F(RollupBoxTest, CheckBoxEnablesTheContentArea)
{
    RollupBox box(nullptr);
    QSignalSpy checked(&box, &RollupBox::CheckClicked);
    box.setChecked(false);
    EXPECT_FALSE(box.contentArea()->isEnabled());
    box.setChecked(true);
    EXPECT_TRUE(box.contentArea()->isEnabled());
    // Like the expander, the check box stays silent when it is set from code.
    EXPECT_EQ(checked.count(), 0);
}

TEST_F(RollupBoxTest, LooksLikeItsGoldensFoldedAndOpen)
{
    vftest::GalleryPage page(QSize(200, 120));
    // The box is placed at its folded height. Opened, it reaches 18 + 40 + 6 = 64, which still
    // fits the 120 pixel page, so one page serves both pictures.
    auto* box = page.place(new RollupBox(nullptr), QRect(10, 10, 180, 18));
    box->setText(QStringLiteral("Navigator"));
    auto* label = new QLabel(QStringLiteral("Content"));
    label->setMinimumHeight(40);
    box->SetContent(label, true);
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(page),
        vftest::goldenPath("widgets", vftest::goldenName("Fusion", 1, "RollupBox-folded")), 8));
    // Opening without animation makes the picture show the end state and not a frame on the way.
    box->doExpand(true, false);
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(page),
        vftest::goldenPath("widgets", vftest::goldenName("Fusion", 1, "RollupBox-open")), 8));
}

} // namespace
