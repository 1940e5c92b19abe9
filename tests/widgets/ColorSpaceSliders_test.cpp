// The colour-space sliders: rows per space with their values, the initial space from the shared
// foreground, the stored space (hostile values included), announcements of slider drags and the
// English status tip.

#include "application/ZenfaApplication.h"
#include "pixels/ColorExchange.h"
#include "support/AppEnvironment.h"
#include "support/ColorValues.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/ColorSet.h"
#include "widgets/ColorSliderNew.h"
#include "widgets/ColorSpaceSliders.h"
#include "widgets/SliderAndSpinBox.h"
#include "widgets/ZenfaSpinBox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::ColorSpaceSliders;
using Zenfa::GUI::SliderAndSpinBox;

using vftest::colorValue;

// The row must contain a QLabel, because findChild returns null when there is none. It returns the
// first match and also searches nested children.
QString labelOf(SliderAndSpinBox* row)
{
    return row->findChild<QLabel*>()->text();
}

// What the visible rows show: label, minimum, maximum and value of each.
struct Shown {
    QString label;
    int minimum, maximum, value;
    // Lets EXPECT_EQ compare whole lists of rows, so a wrong label, range, value or number of rows
    // fails in a single check.
    bool operator==(const Shown& o) const
    {
        return label == o.label && minimum == o.minimum && maximum == o.maximum && value == o.value;
    }
};

// Collects the rows in order and leaves out hidden ones, so a position in the result need not be
// the row's index. isHidden() is used rather than isVisible() because most tests never show the
// widget, and isVisible() would then be false for every row.
std::vector<Shown> shown(const ColorSpaceSliders& w)
{
    std::vector<Shown> out;
    for (int i = 0; i < 4; ++i) {
        SliderAndSpinBox* row = w.row(i);
        if (row->isHidden())
            continue;
        out.push_back({labelOf(row), row->spinBox()->minimum(), row->spinBox()->maximum(), row->Value()});
    }
    return out;
}

// Google Test uses this to print the rows of a failed comparison. It has to stay in the namespace
// of Shown to be found.
std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << s.label.toStdString() << " " << s.minimum << ".." << s.maximum << " = " << s.value;
}

// Fixture that prepares the settings before a test creates its application. The sliders take their
// first colour from the shared colour set, so tests that leave that set alone start from its
// default black.
class ColorSpaceSlidersTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }
    vftest::AppEnvironment env;
};

TEST_F(ColorSpaceSlidersTest, StartsInTheSpaceOfTheSharedForeground)
{
    ZenfaApplication app;
    {
        ColorSpaceSliders w;
        // Space 2 is RGB, and the default black foreground gives three rows at 0.
        EXPECT_EQ(w.colorSpace(), 2);
        EXPECT_EQ(w.rowCount(), 3);
        EXPECT_EQ(shown(w), (std::vector<Shown>{{"R", 0, 255, 0}, {"G", 0, 255, 0}, {"B", 0, 255, 0}}));
    }
    // Held until the end of the test, so that the widgets created below see the changed foreground
    // of this same set.
    auto set = Zenfa::GUI::ColorSet::instance();
    set->setForegroundColor(ColorExchange());
    {
        // A plain foreground without a channel is shown as white RGB; the colour stays black.
        ColorSpaceSliders w;
        EXPECT_EQ(w.colorSpace(), 2);
        EXPECT_EQ(shown(w), (std::vector<Shown>{{"R", 0, 255, 255}, {"G", 0, 255, 255}, {"B", 0, 255, 255}}));
        EXPECT_TRUE(w.color().isEqual(colorValue(ColorExchange::KindRGB, {0, 0, 0, 1}), false));
    }
    set->setForegroundColor(colorValue(ColorExchange::KindGray, {0.25f, 1}));
    // The space is chosen at construction, so a new widget is needed to see the grey foreground.
    ColorSpaceSliders w;
    EXPECT_EQ(w.colorSpace(), 1);
    EXPECT_EQ(w.rowCount(), 1);
    EXPECT_EQ(shown(w), (std::vector<Shown>{{"L", 0, 100, 25}}));
    // The single row shown for grey is row 1, not row 0.
    EXPECT_FALSE(w.row(1)->isHidden());
}

TEST_F(ColorSpaceSlidersTest, RowsOfEverySpace)
{
    ZenfaApplication app;
    ColorSpaceSliders w;
    // One space with a colour and the rows it must show. All cases run on the same widget, so each
    // also tests the switch from the previous space.
    struct Case {
        int space;
        ColorExchange color;
        std::vector<Shown> rows;
        int rowCount;
    };
    // Shares of 1 are scaled to the row's range and rounded: 0.5 * 255 = 127.5 shows 128, and
    // 0.002 * 255 = 0.51 shows 1. The a and b rows are then shifted by -128, so 0 shows as -128.
    // The unknown spaces 5, 99 and -1 show no row, yet rowCount() still gives 3.
    const std::vector<Case> cases = {
        {1, colorValue(ColorExchange::KindGray, {0.125f, 1}), {{"L", 0, 100, 13}}, 1}, // 12.5 away from zero
        {2,
         colorValue(ColorExchange::KindRGB, {1, 0.5f, 0.002f, 1}),
         {{"R", 0, 255, 255}, {"G", 0, 255, 128}, {"B", 0, 255, 1}},
         3},
        {3,
         colorValue(ColorExchange::KindCMYK, {0.1f, 0.2f, 0.3f, 0.4f, 1}),
         {{"C", 0, 100, 10}, {"M", 0, 100, 20}, {"Y", 0, 100, 30}, {"K", 0, 100, 40}},
         4},
        // 0.5 x 255 = 127.5 rounds to 128: a shows 0.
        {4,
         colorValue(ColorExchange::KindLab, {0.5f, 0.5f, 0.0f, 1}),
         {{"L", 0, 100, 50}, {"a", -128, 127, 0}, {"b", -128, 127, -128}},
         3},
        {5, colorValue(ColorExchange::KindRGB, {1, 1, 1, 1}), {}, 3},
        {99, colorValue(ColorExchange::KindRGB, {1, 1, 1, 1}), {}, 3},
        {-1, colorValue(ColorExchange::KindRGB, {1, 1, 1, 1}), {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        // The space is set first, so the colour arrives when the rows of that space are already in
        // place.
        w.SetColorSpace(c.space);
        w.setColor(c.color);
        EXPECT_EQ(shown(w), c.rows);
        EXPECT_EQ(w.rowCount(), c.rowCount);
    }
    // A colour of another kind is shown converted: white in CMYK has no ink.
    w.SetColorSpace(3);
    // An RGB colour given while the rows are CMYK. One unit of rounding per row is allowed.
    w.setColor(colorValue(ColorExchange::KindRGB, {1, 1, 1, 1}));
    for (const Shown& s : shown(w))
        EXPECT_LE(std::abs(s.value), 1) << s;
}

TEST_F(ColorSpaceSlidersTest, TheStoredSpaceAndItsHostileValues)
{
    struct Case {
        const char* stored; // null: absent
        int space;
        int visibleRows;
        Qt::ContextMenuPolicy policy;
    };
    // Text that is no number gives -1, and a number too large for an int gives INT_MAX. The case
    // without a stored value has to come first, because the setting stays in the file for all
    // later cases.
    const std::vector<Case> cases = {
        {nullptr, 2, 3, Qt::CustomContextMenu},
        {"1", 1, 1, Qt::NoContextMenu},
        {"0", 0, 1, Qt::CustomContextMenu},
        {"3", 3, 4, Qt::CustomContextMenu},
        {"-1", -1, 0, Qt::CustomContextMenu},
        {"5", 5, 0, Qt::CustomContextMenu},
        {"99", 99, 0, Qt::CustomContextMenu},
        {"lab", -1, 0, Qt::CustomContextMenu},
        {"99999999999", INT_MAX, 0, Qt::CustomContextMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored)
            env.setUserSetting(QStringLiteral("colorSpaceForPopup"), QLatin1String(c.stored));
        // A new application for each case, started after its value has been stored.
        ZenfaApplication app;
        ColorSpaceSliders w;
        // Construction ignores the stored space and starts with the three RGB rows. The stored one
        // takes effect only with the call below.
        ASSERT_EQ(w.rowCount(), 3);
        w.SetSlidersAccordingColorSpace();
        EXPECT_EQ(w.colorSpace(), c.space);
        EXPECT_EQ(int(shown(w).size()), c.visibleRows);
        // With no visible rows the count stays at the 3 it had before.
        EXPECT_EQ(w.rowCount(), c.visibleRows ? c.visibleRows : 3);
        EXPECT_EQ(w.contextMenuPolicy(), c.policy);
        // Slider changes do nothing without rows.
        QSignalSpy changed(&w, &ColorSpaceSliders::colorChanged);
        // Called directly, as a slider would do it. The count is checked only for the cases that
        // show no rows.
        w.onSliderAndSpinBoxChanged(0);
        if (!c.visibleRows) {
            EXPECT_EQ(changed.count(), 0);
        }
    }
}

TEST_F(ColorSpaceSlidersTest, ASliderDragAnnouncesOnceAtRelease)
{
    ZenfaApplication app;
    ColorSpaceSliders w;
    // The slider needs a real size on screen, because the pointer positions below are worked out
    // from its width and height.
    w.resize(300, 120);
    ASSERT_TRUE(vftest::showActive(&w));
    QSignalSpy changed(&w, &ColorSpaceSliders::colorChanged);
    auto* slider = w.row(1)->Slider();
    const int y = slider->height() / 2;
    vftest::pointerPress(slider, QPoint(10, y));
    vftest::pointerMove(slider, QPoint(60, y));
    vftest::pointerMove(slider, QPoint(slider->width() / 2, y));
    // The moves have changed the slider but are not announced before the release.
    EXPECT_EQ(changed.count(), 0);
    vftest::pointerRelease(slider, QPoint(slider->width() / 2, y));
    ASSERT_EQ(changed.count(), 1);
    const ColorExchange got = changed[0][0].value<ColorExchange>();
    // The pointer ends at the middle of a 0 to 255 slider, so only a rough lower bound is asked
    // for. The exact colour is checked against whatever value the row shows.
    EXPECT_GT(w.row(1)->Value(), 100);
    EXPECT_FLOAT_EQ(got.component(1), float(w.row(1)->Value()) / 255.0f);
    // Red was not touched and keeps the 0 of the black start colour.
    EXPECT_FLOAT_EQ(got.component(0), 0.0f);
    EXPECT_TRUE(w.color().isEqual(got, false));

    // Ending on the colour last announced: nothing.
    vftest::pointerPress(slider, QPoint(10, y));
    // Released at the same point as before, so the drag ends on the same value although it passed
    // through others.
    vftest::pointerRelease(slider, QPoint(slider->width() / 2, y));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ColorSpaceSlidersTest, SetColorAndTypedValuesAnnounceNothing)
{
    ZenfaApplication app;
    ColorSpaceSliders w;
    w.resize(300, 120);
    ASSERT_TRUE(vftest::showActive(&w));
    QSignalSpy changed(&w, &ColorSpaceSliders::colorChanged);
    w.setColor(colorValue(ColorExchange::KindRGB, {0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(changed.count(), 0);
    // 0.6 * 255 = 153. The colour reaches the rows without an announcement.
    EXPECT_EQ(w.row(2)->Value(), 153);

    // A typed value moves its slider but the colour waits for a final slider value.
    auto* box = w.row(0)->spinBox()->findChild<QAbstractSpinBox*>();
    ASSERT_NE(box, nullptr);
    vftest::clickToType(box);
    QTest::keyClicks(box, QStringLiteral("200"));
    QTest::keyClick(box, Qt::Key_Return);
    // The row already shows 200 while the colour still has its red of 0.2, which is 51 on the row.
    EXPECT_EQ(w.row(0)->Value(), 200);
    EXPECT_FLOAT_EQ(w.color().component(0), 0.2f);
    EXPECT_EQ(changed.count(), 0);

    // The next final value of any row reads all rows.
    w.row(2)->Slider()->setValue(w.row(2)->Slider()->value() - 5);
    // One announcement for the changed blue slider, and it also brings in the typed red of 200.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FLOAT_EQ(w.color().component(0), 200.0f / 255.0f);
}

TEST_F(ColorSpaceSlidersTest, LabRowsReadBack)
{
    ZenfaApplication app;
    ColorSpaceSliders w;
    w.SetColorSpace(4);
    w.setColor(colorValue(ColorExchange::KindLab, {0.5f, 0.5f, 0.5f, 1}));
    w.row(0)->SetValue(60);
    // Attached after SetValue, so it counts only the announcement caused by the direct call below.
    QSignalSpy changed(&w, &ColorSpaceSliders::colorChanged);
    w.onSliderAndSpinBoxChanged(0);
    ASSERT_EQ(changed.count(), 1);
    const ColorExchange got = changed[0][0].value<ColorExchange>();
    EXPECT_EQ(got.kind(), uint32_t(ColorExchange::KindLab));
    EXPECT_FLOAT_EQ(got.component(0), 0.6f);
    // The value goes through the whole numbers of the row: 0.5 shows as 128 - 128 = 0 and reads
    // back as (0 + 128) / 255, slightly more than the 0.5 put in.
    EXPECT_FLOAT_EQ(got.component(1), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(got.component(2), 128.0f / 255.0f);
}

TEST_F(ColorSpaceSlidersTest, EnglishStatusTipOnEveryRow)
{
    ZenfaApplication app;
    ColorSpaceSliders w;
    const QString expected = QStringLiteral(
        "<FONT COLOR=#18115A><b>Color Components</b></FONT><br><br>Change the components of the selected "
        "color. "
        "You can move the sliders or enter numerical values into the fields. The available color models - "
        "Grayscale, RGB, CMYK and Lab. Right-click to choose the color model.");
    // All four rows are checked, including the one that stays hidden in the RGB start state.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.row(i)->statusTip(), expected) << i;
}

} // namespace
