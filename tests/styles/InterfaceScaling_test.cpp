// The interface scale applied to widgets and layouts from their stored unscaled values, the
// limits and the automatic value as functions of the desktop, and the scale chooser.

#include "styles/InterfaceScaling.h"

#include "application/ZenfaApplication.h"
#include "styles/ModernGray.h"
#include "support/AppEnvironment.h"
#include "support/QtPrint.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Style = Zenfa::Style;

namespace {

// Qt's largest widget side, 16777215, which is also the maximum of a widget that was given none.
// The tests use it both for "no maximum" and as the cap on scaled sizes.
constexpr int maxSide = QWIDGETSIZE_MAX;

// Writes the settings before the test body constructs its ZenfaApplication. The application is
// left to the tests, so one of them can change a setting first, as the chooser test does. As a
// member, env outlives an application that is local to the test body.
class ScalingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
    }
    vftest::AppEnvironment env;
};

} // namespace

TEST(ScaleLimits, MaximumFollowsTheDesktop)
{
    // Both sides count, but extra length on one does not raise the limit: 1280 wide gives 1.5 at a
    // height of 800 and of 1024 alike. An empty desktop still gets 1.0, and a huge one stops at
    // 3.0.
    const std::pair<QSize, double> cases[] = {
        {QSize(1920, 1080), 2.0}, {QSize(1280, 800), 1.5},      {QSize(3840, 2160), 3.0},
        {QSize(1024, 768), 1.25}, {QSize(800, 600), 1.0},       {QSize(1280, 1024), 1.5},
        {QSize(0, 0), 1.0},       {QSize(100000, 100000), 3.0},
    };
    for (const auto& [desktop, expected] : cases) {
        SCOPED_TRACE(testing::Message() << desktop.width() << "x" << desktop.height());
        // Exact comparison of doubles is sound here, as the expected scales are multiples of 0.25,
        // which binary floating point holds exactly.
        EXPECT_EQ(Style::maximumScaleFor(desktop), expected);
    }
}

TEST(ScaleLimits, AutomaticScaleFollowsTheDotsPerInch)
{
    EXPECT_EQ(Style::dpiRatio(72.0), 1.0);
    // The fraction of the dots per inch is dropped before the division, so 96.9 counts as 96.
    EXPECT_EQ(Style::dpiRatio(96.9), 96.0 / 72.0);
    struct Case {
        double dpi;
        double maximum;
        double scale;
    };
    // At 96 the ratio is 96 / 72 = 1.33, which is quantised down to 1.25, or limited to 1.0 when
    // that is the maximum. At 144 the ratio 2.0 is limited to 1.5 in the second such row. Values
    // below 72 and NaN end at 1.0 and so never shrink the interface.
    const Case cases[] = {
        {72, 2.0, 1.0},  {96, 2.0, 1.25}, {96, 1.0, 1.0}, {144, 3.0, 2.0}, {144, 1.5, 1.5},
        {216, 3.0, 3.0}, {50, 2.0, 1.0},  {0, 2.0, 1.0},  {1e9, 3.0, 3.0}, {std::nan(""), 2.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The limit is applied before the quantising, so the result is a step that lies within the
        // maximum.
        EXPECT_EQ(Style::quantiseScale(Style::limitedDpiRatio(Style::dpiRatio(c.dpi), c.maximum)), c.scale);
    }
}

TEST(ScaleLimits, ChoicesUnderTheMaximum)
{
    using V = QVector<double>;
    EXPECT_EQ(Style::scaleChoices(1.0), V({1.0}));
    EXPECT_EQ(Style::scaleChoices(1.5), V({1.0, 1.25, 1.5}));
    EXPECT_EQ(Style::scaleChoices(2.0), V({1.0, 1.25, 1.5, 1.75, 2.0}));
    // The maximum itself is included. Steps are 0.25 up to 2.0 and 0.5 above it, so 2.25 is not
    // offered.
    EXPECT_EQ(Style::scaleChoices(3.0), V({1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}));
}

TEST_F(ScalingTest, LimitsAreReadFromThePrimaryScreen)
{
    ZenfaApplication app;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The expected values go through the same pure functions with the real screen's figures, so
    // the test holds on whatever screen it runs. virtualSize covers the whole virtual desktop, not
    // just the primary screen.
    EXPECT_EQ(Style::maximumScale(), Style::maximumScaleFor(screen->virtualSize()));
    EXPECT_EQ(Style::autoScale(), Style::quantiseScale(Style::limitedDpiRatio(
                                      Style::dpiRatio(screen->logicalDotsPerInch()), Style::maximumScale())));
}

TEST_F(ScalingTest, WidgetSizesNeverCompound)
{
    ZenfaApplication app;
    struct Step {
        double scale;
        QSize minimum;
    };
    QWidget w;
    w.setMinimumSize(100, 20);
    // The order matters: if the current size were multiplied, the step to 1.0 would stay at 150 x
    // 30 and the following 1.25 would give 187 x 37. Starting from the stored 100 x 20 gives 125 x
    // 25 instead.
    for (const Step& s :
         {Step{1.5, {150, 30}}, Step{1.0, {100, 20}}, Step{1.25, {125, 25}}, Step{1.5, {150, 30}}}) {
        SCOPED_TRACE(s.scale);
        Style::scaleWidget(&w, false, s.scale);
        EXPECT_EQ(w.minimumSize(), s.minimum);
        // The property keeps the unscaled size through the passes, whatever the current scale is.
        EXPECT_EQ(w.property("MinSizeScaled").toSize(), QSize(100, 20));
    }
    // A later change by other code is overwritten from the stored value.
    w.setMinimumSize(7, 7);
    Style::scaleWidget(&w, false, 2.0);
    EXPECT_EQ(w.minimumSize(), QSize(200, 40));
}

TEST_F(ScalingTest, WidgetEdgeCases)
{
    ZenfaApplication app;
    {
        SCOPED_TRACE("first pass at 1.0 stores nothing");
        QWidget w;
        w.setMinimumSize(10, 10);
        w.setMaximumSize(50, 50);
        Style::scaleWidget(&w, false, 1.0);
        // With no property stored, a later pass at another scale still takes the widget's current
        // size as the unscaled one.
        EXPECT_FALSE(w.property("MinSizeScaled").isValid());
        EXPECT_FALSE(w.property("MaxSizeScaled").isValid());
        EXPECT_EQ(w.minimumSize(), QSize(10, 10));
    }
    {
        SCOPED_TRACE("0 x 0 and the largest maximum are left alone");
        QWidget w;
        Style::scaleWidget(&w, false, 2.0);
        EXPECT_FALSE(w.property("MinSizeScaled").isValid());
        EXPECT_FALSE(w.property("MaxSizeScaled").isValid());
        EXPECT_EQ(w.minimumSize(), QSize(0, 0));
        EXPECT_EQ(w.maximumSize(), QSize(maxSide, maxSide));
    }
    {
        SCOPED_TRACE("maximum capped at the toolkit's largest size");
        QWidget w;
        // Seeds the stored value directly. Twice 16000000 is 32000000, above the largest side, so
        // the width is capped, while the height is scaled on its own to 200.
        w.setProperty("MaxSizeScaled", QSize(16000000, 100));
        Style::scaleWidget(&w, false, 2.0);
        EXPECT_EQ(w.maximumSize(), QSize(maxSide, 200));
    }
    {
        SCOPED_TRACE("truncated products");
        QWidget w;
        w.setMinimumSize(15, 15);
        Style::scaleWidget(&w, false, 1.25);
        // 15 * 1.25 = 18.75, which is cut to 18 and not rounded to 19.
        EXPECT_EQ(w.minimumSize(), QSize(18, 18));
    }
    // Which limits are scaled on a widget whose layout has the given size constraint. A limit that
    // the layout itself maintains is left to it: the minimum under SetMinimumSize, the maximum
    // under SetMaximumSize, both under SetMinAndMaxSize. SetFixedSize is the exception, where both
    // are still scaled.
    struct Constraint {
        QLayout::SizeConstraint constraint;
        bool minScaled;
        bool maxScaled;
    };
    for (const Constraint& c :
         {Constraint{QLayout::SetMinAndMaxSize, false, false}, Constraint{QLayout::SetFixedSize, true, true},
          Constraint{QLayout::SetMinimumSize, false, true},
          Constraint{QLayout::SetMaximumSize, true, false}}) {
        SCOPED_TRACE(int(c.constraint));
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        layout->setSizeConstraint(c.constraint);
        w.setMinimumSize(10, 10);
        w.setMaximumSize(40, 40);
        Style::scaleWidget(&w, false, 2.0);
        EXPECT_EQ(w.property("MinSizeScaled").isValid(), c.minScaled);
        EXPECT_EQ(w.property("MaxSizeScaled").isValid(), c.maxScaled);
        if (c.minScaled) {
            EXPECT_EQ(w.minimumSize(), QSize(20, 20));
        }
        if (c.maxScaled) {
            EXPECT_EQ(w.maximumSize(), QSize(80, 80));
        }
    }
}

TEST_F(ScalingTest, IgnoreScaleExemptsTheObjectButNotItsChildren)
{
    ZenfaApplication app;
    QWidget parent;
    parent.setMinimumSize(10, 10);
    auto* layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* child = new QLabel(&parent);
    child->setMinimumSize(20, 20);
    layout->addWidget(child);

    // The last argument chooses whether children and layouts are exempted too. Here only the
    // parent's own size is, so its layout margins still double from 4 to 8 and the child from 20
    // to 40.
    Style::setIgnoreScale(&parent, true, false);
    Style::scaleWidget(&parent, true, 2.0);
    EXPECT_EQ(parent.minimumSize(), QSize(10, 10));
    EXPECT_EQ(child->minimumSize(), QSize(40, 40));
    EXPECT_EQ(layout->contentsMargins(), QMargins(8, 8, 8, 8));

    // Recursively: the child and the layout keep theirs too.
    Style::setIgnoreScale(&parent, true, true);
    EXPECT_TRUE(layout->property("IgnoreScale").toBool());
    EXPECT_TRUE(child->property("IgnoreScale").toBool());
    // Puts the unscaled values back after the pass at 2.0. If the exemption did not reach these
    // objects, the pass at 1.5 would make them 30 x 30 with margins of 6.
    child->setMinimumSize(20, 20);
    layout->setContentsMargins(4, 4, 4, 4);
    Style::scaleWidget(&parent, true, 1.5);
    EXPECT_EQ(child->minimumSize(), QSize(20, 20));
    EXPECT_EQ(layout->contentsMargins(), QMargins(4, 4, 4, 4));

    Style::setIgnoreScale(&parent, false, true);
    // Lifting the exemption removes the property instead of storing false, so a validity check is
    // enough.
    EXPECT_FALSE(parent.property("IgnoreScale").isValid());
    EXPECT_FALSE(child->property("IgnoreScale").isValid());

    // Not recursive: children keep their sizes, the widget's own layout is still scaled.
    QWidget other;
    auto* otherLayout = new QVBoxLayout(&other);
    otherLayout->setContentsMargins(3, 3, 3, 3);
    auto* otherChild = new QLabel(&other);
    otherChild->setMinimumSize(5, 5);
    Style::scaleWidget(&other, false, 2.0);
    EXPECT_EQ(otherChild->minimumSize(), QSize(5, 5));
    EXPECT_EQ(otherLayout->contentsMargins(), QMargins(6, 6, 6, 6));
}

TEST_F(ScalingTest, LayoutsScaleMarginsSpacingsAndGridMinimums)
{
    ZenfaApplication app;
    {
        SCOPED_TRACE("box layout");
        QWidget w;
        auto* box = new QVBoxLayout(&w);
        box->setContentsMargins(1, 2, 3, 4);
        box->setSpacing(6);
        auto* nested = new QHBoxLayout;
        nested->setSpacing(0);
        nested->setContentsMargins(2, 0, 0, 0);
        box->addLayout(nested);
        // Nested layouts are scaled along with the outer one, so one call covers both.
        Style::scaleLayout(box, 2.0);
        EXPECT_EQ(box->contentsMargins(), QMargins(2, 4, 6, 8));
        EXPECT_EQ(box->spacing(), 12);
        // The rectangle serves as a holder for four numbers: x, y, width and height are the left,
        // top, right and bottom margins.
        EXPECT_EQ(box->property("MarginsScaled").toRect(), QRect(1, 2, 3, 4));
        // Spacing 0 is not touched; the nested margins are scaled.
        EXPECT_EQ(nested->spacing(), 0);
        EXPECT_FALSE(nested->property("SpacingScaled").isValid());
        EXPECT_EQ(nested->contentsMargins(), QMargins(4, 0, 0, 0));
        // Unlike a first pass at 1.0, this one has stored values to go back to, so it restores
        // them.
        Style::scaleLayout(box, 1.0);
        EXPECT_EQ(box->contentsMargins(), QMargins(1, 2, 3, 4));
        EXPECT_EQ(box->spacing(), 6);
    }
    {
        SCOPED_TRACE("grid layout");
        QWidget w;
        auto* grid = new QGridLayout(&w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(5);
        grid->addWidget(new QLabel, 0, 0);
        grid->addWidget(new QLabel, 1, 1);
        grid->setRowMinimumHeight(0, 10);
        grid->setRowMinimumHeight(1, 11);
        grid->setColumnMinimumWidth(1, 7);
        Style::scaleLayout(grid, 2.0);
        EXPECT_EQ(grid->property("VSpacingScaled").toInt(), 3);
        EXPECT_EQ(grid->verticalSpacing(), 6);
        EXPECT_EQ(grid->horizontalSpacing(), 10);
        // One entry per row, joined by commas. Column 0 has no minimum, so its entry in the column
        // list is 0, which keeps the positions aligned.
        EXPECT_EQ(grid->property("MinRowScaled").toString(), QStringLiteral("10,11"));
        EXPECT_EQ(grid->property("MinColumnScaled").toString(), QStringLiteral("0,7"));
        EXPECT_EQ(grid->rowMinimumHeight(1), 22);
        EXPECT_EQ(grid->columnMinimumWidth(1), 14);
        // Margins of zero on all four sides are neither scaled nor stored.
        EXPECT_FALSE(grid->property("MarginsScaled").isValid());

        Style::scaleLayout(grid, 1.5);
        EXPECT_EQ(grid->rowMinimumHeight(0), 15);
        // 7 * 1.5 = 10.5, cut to 10; the base is the stored 7, not the 14 of the pass before.
        EXPECT_EQ(grid->columnMinimumWidth(1), 10);

        // A list that no longer matches the grid leaves the rows alone.
        grid->addWidget(new QLabel, 2, 0);
        grid->setRowMinimumHeight(2, 9);
        // The grid now has three rows but the stored list has two entries, so the rows keep 15 and
        // 9. The column list still matches its two columns and is applied: 7 * 2 = 14.
        Style::scaleLayout(grid, 2.0);
        EXPECT_EQ(grid->rowMinimumHeight(0), 15);
        EXPECT_EQ(grid->rowMinimumHeight(2), 9);
        EXPECT_EQ(grid->columnMinimumWidth(1), 14);
    }
    {
        // Without a widget the toolkit reports the style's default spacing as -1, which is kept
        // and scaled like any other value.
        SCOPED_TRACE("loose grid layout");
        QGridLayout loose;
        ASSERT_EQ(loose.verticalSpacing(), -1);
        Style::scaleLayout(&loose, 2.0);
        EXPECT_EQ(loose.property("VSpacingScaled").toInt(), -1);
        // -2 is set; the toolkit reads any negative spacing back as its default, -1.
        EXPECT_EQ(loose.verticalSpacing(), -1);
        // An empty grid has one row of minimum 0.
        EXPECT_EQ(loose.property("MinRowScaled").toString(), QStringLiteral("0"));
    }
    {
        SCOPED_TRACE("form layout");
        QWidget w;
        auto* form = new QFormLayout(&w);
        form->setVerticalSpacing(3);
        form->setHorizontalSpacing(4);
        Style::scaleLayout(form, 2.0);
        EXPECT_EQ(form->verticalSpacing(), 6);
        EXPECT_EQ(form->horizontalSpacing(), 8);
        // A form layout has separate vertical and horizontal spacings, which are stored each for
        // itself, so the single spacing stays unused.
        EXPECT_FALSE(form->property("SpacingScaled").isValid());
    }
    Style::scaleLayout(nullptr, 2.0);
}

TEST_F(ScalingTest, RescaleWidgetUsesTheInstalledStyle)
{
    ZenfaApplication app;
    QWidget w;
    w.setMinimumSize(10, 10);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Fusion is not one of the program's styles and brings no scale factor, so the widget is left
    // as it is.
    Style::rescaleWidget(&w, false);
    EXPECT_FALSE(w.property("MinSizeScaled").isValid());
    auto* style = new Style::ModernGray;
    // The application takes ownership of the style, so the test must not delete it.
    QApplication::setStyle(style);
    style->setScaleFactor(2.0);
    Style::rescaleWidget(&w, false);
    EXPECT_EQ(w.minimumSize(), QSize(20, 20));
}

TEST_F(ScalingTest, ApplicationFontFollowsTheScale)
{
    ZenfaApplication app;
    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    style->setScaleFactor(1.5);
    // Setting an invalid QVariant removes a dynamic property, so the call below has to establish
    // the unscaled font size itself. It stores 12, and 12 * 1.5 gives 18.
    app.setProperty("FontSizeScaled", QVariant());
    Style::scaleApplicationFont(&app);
    EXPECT_EQ(QApplication::font().pixelSize(), 18);
    EXPECT_EQ(app.property("FontSizeScaled").toInt(), 12);
    // A stored size takes precedence over the current font's 18 pixels: 13 * 1.25 = 16.25, cut to
    // 16.
    app.setProperty("FontSizeScaled", 13);
    style->setScaleFactor(1.25);
    Style::scaleApplicationFont(&app);
    EXPECT_EQ(QApplication::font().pixelSize(), 16);
}

TEST_F(ScalingTest, SeparatorLinesAndRelayout)
{
    ZenfaApplication app;
    QFrame h;
    h.setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // Keeps the frame's shape, replaces its shadow with Plain and fixes the thin side at one
    // pixel. The second argument also sets IgnoreScale, so that later scaling passes leave the
    // line one pixel thick.
    Style::makeSeparatorLine(&h, true);
    EXPECT_EQ(h.frameStyle(), QFrame::HLine | QFrame::Plain);
    EXPECT_EQ(h.minimumHeight(), 1);
    EXPECT_EQ(h.maximumHeight(), 1);
    EXPECT_TRUE(h.property("IgnoreScale").toBool());
    QFrame v;
    v.setFrameStyle(QFrame::VLine | QFrame::Raised);
    Style::makeSeparatorLine(&v, false);
    EXPECT_EQ(v.frameStyle(), QFrame::VLine | QFrame::Plain);
    EXPECT_EQ(v.maximumWidth(), 1);
    EXPECT_FALSE(v.property("IgnoreScale").isValid());
    QFrame box;
    box.setFrameStyle(QFrame::Box | QFrame::Sunken);
    box.setMinimumSize(30, 30);
    Style::makeSeparatorLine(&box, false);
    EXPECT_EQ(box.frameStyle(), QFrame::Box | QFrame::Plain);
    // A frame that is no line changes only its shadow; its size limits stay.
    EXPECT_EQ(box.minimumSize(), QSize(30, 30));

    // A child's new minimum reaches the parent's size hint only after the tree is laid out again.
    QWidget top;
    auto* outer = new QVBoxLayout(&top);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* label = new QLabel;
    innerLayout->addWidget(label);
    outer->addWidget(inner);
    // Lets the layouts compute and cache their sizes while the label is still small, so the hint
    // below depends on the relayout dropping those cached values.
    outer->activate();
    label->setMinimumHeight(300);
    Style::relayoutWidgetTree(&top);
    EXPECT_GE(top.minimumSizeHint().height(), 300);
    Style::relayoutWidgetTree(nullptr);
    Style::invalidateLayoutTree(nullptr);
}

TEST_F(ScalingTest, ChooserOffersWhatTheScreenAllows)
{
    struct Case {
        // The value of the UIScale setting, and below it the entry expected to be selected. Entry
        // 0 is the automatic one and the choices start at 2, so 1.0, the first choice, is entry 2.
        // The value 1.3 is no offered choice and falls back to entry 0.
        const char* stored;
        int selected;
    };
    for (const Case& c : {Case{"1.0", 2}, Case{"0", 0}, Case{"1.3", 0}}) {
        SCOPED_TRACE(c.stored);
        env.setUserSetting(QStringLiteral("UIScale"), QLatin1String(c.stored));
        // Built after the setting is written, and destroyed at the end of each round, since Qt
        // allows one application object at a time.
        ZenfaApplication app;
        QComboBox combo;
        // An entry from before must be gone after filling, which the count below confirms.
        combo.addItem(QStringLiteral("old"));
        Style::fillScaleCombo(&combo);
        const QVector<double> choices = Style::scaleChoices(Style::maximumScale());
        ASSERT_EQ(combo.count(), 2 + choices.size());
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Auto"));
        EXPECT_EQ(combo.itemData(0).toDouble(), 0.0);
        EXPECT_EQ(combo.iconSize(), QSize(0, 0));
        for (int i = 0; i < choices.size(); ++i) {
            EXPECT_EQ(combo.itemData(2 + i).toDouble(), choices[i]);
            // The truncation loses nothing, as the choices are multiples of 0.25: 1.25 becomes
            // 125%.
            EXPECT_EQ(combo.itemText(2 + i), QString::number(int(choices[i] * 100)) + QLatin1Char('%'));
        }
        EXPECT_EQ(combo.currentIndex(), c.selected);
    }
    Style::fillScaleCombo(nullptr);
}

TEST_F(ScalingTest, NonsenseScalesLeaveSizesDefined)
{
    ZenfaApplication app;
    QWidget w;
    w.setMinimumSize(10, 10);
    // Comparisons with NaN are false, so range checks alone may let it through; the size has to
    // stay as it was.
    Style::scaleWidget(&w, false, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(w.minimumSize(), QSize(10, 10));
    // A product beyond every size is held within the toolkit's sizes (no undefined conversion).
    Style::scaleWidget(&w, false, 1e300);
    EXPECT_LE(w.minimumWidth(), maxSide);
    EXPECT_GE(w.minimumWidth(), 0);
    // Returning to 10 x 10 shows that the unscaled size survived both odd scales.
    Style::scaleWidget(&w, false, 1.0);
    EXPECT_EQ(w.minimumSize(), QSize(10, 10));
}
