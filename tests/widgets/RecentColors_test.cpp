// The recent-colours strip: the push rules, presses and right clicks on its swatches, its sizes,
// and its list through the real settings file, hostile stored counts included.

#include "application/ZenfaApplication.h"
#include "pixels/ColorExchange.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/ColorWidget.h"
#include "widgets/RecentColors.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::RecentColors;

// Level counts tenths: grey(5) sets components 0 to 2 to 0.5 and leaves alpha, component 3, to its
// own argument. levels() turns component 0 back into that whole number, so the expected lists can
// be written as plain integers.
ColorExchange grey(int level, float alpha = 1.0f)
{
    ColorExchange c(ColorExchange::KindRGB);
    for (int i = 0; i < 3; ++i)
        c.setComponent(i, float(level) / 10.0f);
    c.setComponent(3, alpha);
    return c;
}

// The levels shown by the used swatches, -1 for an empty one.
std::vector<int> levels(const RecentColors& strip)
{
    std::vector<int> out;
    // The walk ends at count(), not at the capacity, so a -1 in the result is a gap inside the
    // used part of the strip. Alpha does not show: grey(3) and grey(3, 0.5f) both read as 3.
    for (int i = 0; i < strip.count(); ++i) {
        const auto* s = strip.swatch(i);
        out.push_back(s->isEmpty() ? -1 : qRound(s->color().component(0) * 10.0f));
    }
    return out;
}

class RecentColorsTest : public ::testing::Test {
protected:
    // Runs before the test body builds its ZenfaApplication. The application is not a member here,
    // which lets a test write more settings first, or end one application and start another on the
    // same file.
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }
    vftest::AppEnvironment env;
};

TEST_F(RecentColorsTest, PushRules)
{
    ZenfaApplication app;
    RecentColors strip(nullptr, 5);
    // Stays connected through all the pushes below; the last check of the test, a count of 0,
    // shows that pushing a colour is not reported as selecting one.
    QSignalSpy selected(&strip, &RecentColors::ColorSelected);
    for (int level : {1, 2, 3, 4, 5})
        strip.PushColor(grey(level));
    EXPECT_EQ(levels(strip), (std::vector<int>{5, 4, 3, 2, 1}));

    // The front colour again: nothing, not even the swatches' own signals.
    QSignalSpy frontChanged(strip.swatch(0), &Zenfa::GUI::ColorWidget::colorChanged);
    strip.PushColor(grey(5));
    // The list of levels would look the same if swatch 0 had been set again to its own colour;
    // only the signal count tells the two apart.
    EXPECT_EQ(frontChanged.count(), 0);

    // A colour at index 3 moves to the front.
    strip.PushColor(grey(2));
    // From {5, 4, 3, 2, 1} the 2 is taken out of index 3, then 5, 4 and 3 each shift one place
    // back. The 1 behind the old place stays where it was.
    EXPECT_EQ(levels(strip), (std::vector<int>{2, 5, 4, 3, 1}));
    // A new colour into the full list drops the oldest.
    strip.PushColor(grey(7));
    EXPECT_EQ(levels(strip), (std::vector<int>{7, 2, 5, 4, 3}));
    // Other alpha, same components: a different colour.
    strip.PushColor(grey(3, 0.5f));
    EXPECT_EQ(levels(strip), (std::vector<int>{3, 7, 2, 5, 4}));
    EXPECT_EQ(strip.count(), 5);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(RecentColorsTest, RightClickLeavesAGapThatTheNextPushCloses)
{
    ZenfaApplication app;
    RecentColors strip;
    // The default capacity, with no second argument given. Four pushes leave the strip partly
    // filled, so nothing drops off the end in this test.
    ASSERT_EQ(strip.capacity(), 9);
    for (int level : {1, 2, 3, 4})
        strip.PushColor(grey(level));
    strip.resize(strip.sizeHint());
    ASSERT_TRUE(vftest::showActive(&strip));
    QSignalSpy selected(&strip, &RecentColors::ColorSelected);
    // Swatch 2 of {4, 3, 2, 1} holds the 2. Clearing it leaves its place in use, so count() still
    // takes in the 1 behind it.
    QTest::mouseClick(strip.swatch(2), Qt::RightButton, Qt::NoModifier, QPoint(7, 7));
    EXPECT_EQ(levels(strip), (std::vector<int>{4, 3, -1, 1}));
    // A left press on a filled swatch reports it; on the empty one nothing.
    vftest::pointerClick(strip.swatch(1), QPoint(7, 7));
    vftest::pointerClick(strip.swatch(2), QPoint(7, 7));
    // The spy was connected before the right click, so a count of 1 also shows that clearing a
    // swatch is not reported as a selection.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected[0][0].value<ColorExchange>() == grey(3));

    strip.PushColor(grey(8));
    // The gap takes up the shift: 4 and 3 move back one place, the 3 lands on the empty swatch,
    // and the 1 does not move. The count therefore stays at 4 though a colour was added.
    EXPECT_EQ(levels(strip), (std::vector<int>{8, 4, 3, 1}));
    EXPECT_EQ(strip.count(), 4);
}

TEST_F(RecentColorsTest, FrameHoldsTheSwatchesExactly)
{
    ZenfaApplication app;
    for (int capacity : {9, 5}) {
        RecentColors strip(nullptr, capacity);
        strip.resize(300, 40);
        ASSERT_TRUE(vftest::showActive(&strip));
        // value(0) gives a null pointer for an empty list, so a strip without a child widget fails
        // the next check instead of reading past the end.
        const QWidget* holder = strip.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
        ASSERT_NE(holder, nullptr);
        // Swatches of 15 pixels with a one-pixel line between them and at both ends: nine take 9 *
        // 15 + 10 = 145 wide, five take 81, and the height is 15 + 2 = 17. The strip itself is 300
        // x 40, so the limit has to come from the holder.
        EXPECT_EQ(holder->maximumSize(), QSize(16 * capacity + 1, 17)) << capacity;
        EXPECT_EQ(strip.swatch(0)->size(), QSize(15, 15));
    }
}

TEST_F(RecentColorsTest, ListRoundTripsThroughTheSettingsFile)
{
    {
        // The scope ends this application before the file is opened on its own below, so the
        // checks read what was stored and not the state of a live strip.
        ZenfaApplication app;
        RecentColors strip(nullptr, 5);
        for (int level : {1, 2, 3})
            strip.PushColor(grey(level));
        // Swatch 1 of {3, 2, 1} becomes a gap, which has to keep its place through saving and
        // loading.
        strip.swatch(1)->clearColor();
        // Any group of the store will do: the list lives at its root.
        strip.Save(app.settings(QStringLiteral("Some/Panel")));
    }
    {
        QSettings file(env.settingsFile(), QSettings::NativeFormat);
        // The gap is counted: two colours and one empty entry give 3. The empty entry carries its
        // flag but no colour keys.
        EXPECT_EQ(file.value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 3);
        EXPECT_EQ(file.value(QStringLiteral("Gradient/RecentColors/Point_1/Empty")).toBool(), true);
        EXPECT_FALSE(file.contains(QStringLiteral("Gradient/RecentColors/Point_1/Color/colorSpace")));
        EXPECT_TRUE(file.contains(QStringLiteral("Gradient/RecentColors/Point_2/Color/colorSpace")));
        EXPECT_FALSE(file.contains(QStringLiteral("Some/Panel/Gradient/RecentColors/Count")));
    }
    ZenfaApplication app;
    RecentColors strip(nullptr, 5);
    strip.Load(app.settings(QString()));
    EXPECT_EQ(levels(strip), (std::vector<int>{3, -1, 1}));
}

TEST_F(RecentColorsTest, SaveWithAnEmptyListWritesOnlyTheCount)
{
    {
        ZenfaApplication app;
        RecentColors strip;
        strip.Save(app.settings(QString()));
    }
    QSettings file(env.settingsFile(), QSettings::NativeFormat);
    file.beginGroup(QStringLiteral("Gradient/RecentColors"));
    // allKeys() also lists the keys of subgroups, so a single stored Point entry would make this
    // fail.
    EXPECT_EQ(file.allKeys(), QStringList{QStringLiteral("Count")});
    EXPECT_EQ(file.value(QStringLiteral("Count")).toInt(), 0);
}

TEST_F(RecentColorsTest, HostileStoredCountsAndColours)
{
    struct Case {
        const char* count;
        int loaded;
    };
    // Negative counts and text that is no number load nothing, and counts beyond the capacity stop
    // at 5. The fourteen-digit one does not even fit a 32-bit int. Only entries 0 and 1 are
    // written below, so a loaded count of 5 includes entries with no stored keys.
    const std::vector<Case> cases = {
        {"-3", 0}, {"2147483647", 5}, {"99999999999999", 5}, {"many", 0}, {"", 0}, {"2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Written anew for each case, because the Save at the end of the previous round has
        // replaced the count and the entries in the same file.
        env.setUserSetting(QStringLiteral("Gradient/RecentColors/Count"), QLatin1String(c.count));
        env.setUserSetting(QStringLiteral("Gradient/RecentColors/Point_0/Color/colorSpace"),
                           QStringLiteral("2"));
        env.setUserSetting(QStringLiteral("Gradient/RecentColors/Point_0/Color/R"), QStringLiteral("nan"));
        env.setUserSetting(QStringLiteral("Gradient/RecentColors/Point_1/Empty"), QStringLiteral("maybe"));
        env.setUserSetting(QStringLiteral("Gradient/RecentColors/Point_1/Color/colorSpace"),
                           QStringLiteral("77"));
        ZenfaApplication app;
        RecentColors strip(nullptr, 5);
        strip.Load(app.settings(QString()));
        EXPECT_EQ(strip.count(), c.loaded);
        // Whatever was read, a push is kept and counted, and saved at once.
        strip.PushColor(grey(6));
        EXPECT_FALSE(strip.swatch(0)->isEmpty());
        // Only a lower bound, since a push can close a gap without raising the count. The exact
        // number is compared after the second load instead.
        EXPECT_GE(strip.count(), 1);
        strip.Save(app.settings(QString()));
        RecentColors again(nullptr, 5);
        again.Load(app.settings(QString()));
        EXPECT_EQ(again.count(), strip.count());
        EXPECT_TRUE(again.swatch(0)->color() == grey(6));
    }
}

} // namespace
