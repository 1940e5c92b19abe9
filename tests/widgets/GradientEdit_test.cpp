// The gradient editor: the bar drawn column by column against its formula, stops added, dragged,
// removed and restored by scripted pointer input, and the stop pop-up opened and closed with the
// eyedropper announcements.

#include "application/ZenfaApplication.h"
#include "colour/ProfileRegistry.h"
#include "gradient/GradientData.h"
#include "support/AppEnvironment.h"
#include "support/ColorValues.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/GradientContextUI.h"
#include "widgets/GradientEdit.h"
#include "widgets/PopupDialog.h"
#include "widgets/ZenfaSpinBox.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;
using Zenfa::GUI::GradientEdit;

// Builds a stop from colour components in 0 .. 1 and an opacity in percent.
GradientPoint stop(float position, float r, float g, float b, int opacity = 100)
{
    GradientPoint p;
    p.Position = position;
    p.Opacity = opacity;
    p.Color = vftest::rgbValue(r, g, b);
    return p;
}

// The bar in columns 1..100 of a 102 x 6 image, so that column x has t = (x - 1) / 100.
QImage bar(const GradientData& g, bool enabled = true)
{
    QImage image(102, 6, QImage::Format_ARGB32);
    // Magenta does not occur in the expected colours, so a pixel the bar leaves unpainted stands
    // out. The one-pixel border around the bar's rectangle leaves room for the outline.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    GradientEdit::DrawGradientBar(painter, nullptr, g, QRect(QPoint(1, 1), QPoint(100, 4)), enabled);
    return image;
}

Zenfa::CMM::cProfile::ptr_t screenProfile()
{
    using Zenfa::DataStorage::cManagerCMM_Profile;
    return cManagerCMM_Profile::instance()->GetProfile(cManagerCMM_Profile::ScreenProfileName(nullptr));
}

// The expected weight between two stops: a mix of the straight line u and the curve u * u * (3 -
// 2u), with smooth as the percentage of the curve. For u = 0.25 and smooth 50 the line gives 0.25,
// the curve 0.15625, and the mix about 0.203. At 0, 0.5 and 1 the line and the curve agree, so
// only the points between them tell the settings apart.
float smoothed(float u, int smooth)
{
    const float s = float(smooth) * 0.01f;
    return u * (1.0f - s) + u * u * (3.0f - 2.0f * u) * s;
}

class GradientEditTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }
    vftest::AppEnvironment env;
};

TEST_F(GradientEditTest, BarColumnsFollowTheSmoothedWeight)
{
    ZenfaApplication app;
    // A new GradientData runs from black to white, so the red channel is the weight times 255. At
    // smooth 0 column 26 has t = 0.25 and expects 63.
    for (int smooth : {0, 50, 100}) {
        GradientData g;
        g.Smooth = smooth;
        const QImage image = bar(g);
        for (int x = 1; x <= 100; ++x) {
            const float t = float(x - 1) / 100.0f;
            const int expected = x == 1 ? 0 : int(255.0f * smoothed(t, smooth));
            EXPECT_NEAR(qRed(image.pixel(x, 2)), expected, 1) << "smooth " << smooth << " x " << x;
            EXPECT_EQ(qAlpha(image.pixel(x, 2)), 255);
        }
    }
}

TEST_F(GradientEditTest, BarSkipsDisabledStopsPerChannel)
{
    ZenfaApplication app;
    GradientData g;
    g.Smooth = 0;
    // The middle stop lends neither its red colour nor its opacity.
    g.Points = {stop(0.0f, 0, 0, 0), stop(0.5f, 1, 0, 0, 0), stop(1.0f, 1, 1, 1)};
    // With the middle stop switched off for both channels, the bar must be a plain opaque ramp
    // from black to white. If its red still counted, green would stay at 0 up to the middle.
    g.Points[1].ColorEnabled = 0;
    g.Points[1].OpacityEnabled = 0;
    QImage image = bar(g);
    // Two columns on each side of the disabled stop at column 51. Column 61 has t = 0.6 and
    // expects 153.
    for (int x : {11, 41, 61, 91}) {
        const int expected = int(255.0f * float(x - 1) / 100.0f);
        EXPECT_NEAR(qRed(image.pixel(x, 2)), expected, 1) << x;
        EXPECT_NEAR(qGreen(image.pixel(x, 2)), expected, 1) << x;
    }

    // Opacity from 0 to 100 over the whole bar while the colour mixes black, white, black.
    g.Points = {stop(0.0f, 0, 0, 0, 0), stop(0.5f, 1, 1, 1, 0), stop(1.0f, 0, 0, 0, 100)};
    // Only the opacity of the middle stop is off, so the two channels use different segments at
    // the same column: opacity runs from 0 to 1, while colour runs from 0 to 0.5 and from 0.5 to
    // 1.
    g.Points[1].OpacityEnabled = 0;
    image = bar(g);
    // Column 100: t = 0.99, nearly opaque, colour 0.02 of the way from white to black.
    EXPECT_NEAR(qRed(image.pixel(100, 2)), int(255.0f * 0.02f), 3);
    // Column 1: transparent, the checker shows.
    EXPECT_EQ(image.pixel(1, 2), 0xFFC0C0C0u);
}

TEST_F(GradientEditTest, CheckerAndOutline)
{
    ZenfaApplication app;
    GradientData g;
    // Fully transparent stops leave nothing but the checker inside the bar.
    for (auto& p : g.Points)
        p.Opacity = 0;
    const QImage image = bar(g);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 100; ++x) {
            // The squares are 4 pixels wide and counted from the image's origin, not from the
            // bar's corner. The bar starts at 1, so its first square shows only columns 1 to 3,
            // and column 4 begins the next one.
            const bool grey = ((x / 4) + (y / 4)) % 2 == 0;
            ASSERT_EQ(image.pixel(x, y), grey ? 0xFFC0C0C0u : 0xFFFFFFFFu) << x << "," << y;
        }
    // The outline's top and left edges stay visible around the bar.
    EXPECT_EQ(image.pixel(0, 3), QColor(Qt::darkGray).rgb());
    EXPECT_EQ(image.pixel(50, 0), QColor(Qt::darkGray).rgb());
}

TEST_F(GradientEditTest, DisabledBarIsGrey)
{
    ZenfaApplication app;
    GradientData g;
    // Both stops are the same red, so every column must come out at one level.
    g.Points = {stop(0.0f, 1, 0, 0), stop(1.0f, 1, 0, 0)};
    const QImage image = bar(g, false);
    // The stop colours as the screen shows them, then grey: 8 x gray / 10 + 51 (120 for pure red).
    const QColor red = g.Points[0].Color.toQColor(screenProfile());
    // Worked through for pure red: qGray gives 255 x 11 / 32 = 87, then 8 x 87 / 10 = 69, and 69 +
    // 51 = 120. The divisions are on integers, so their order matters.
    const int level = 8 * qGray(red.rgb()) / 10 + 51;
    EXPECT_NEAR(level, 120, 1);
    for (int x = 1; x <= 100; ++x)
        ASSERT_EQ(image.pixel(x, 3), qRgb(level, level, level)) << x;
}

TEST_F(GradientEditTest, OddGradientsStayInRange)
{
    ZenfaApplication app;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<GradientPoint> points;
        QRgb at50;
    };
    // The colour is checked at column 51, where t = 0.5. A value of 0 means that no particular
    // colour is expected and the case only has to be drawn. With stops at 0.6 and 0.8, t = 0.5
    // lies before the first one and takes its green.
    const Case cases[] = {
        {"one stop", {stop(0.3f, 0, 0, 1)}, 0xFF0000FF},
        {"zero-width segment takes its right stop",
         {stop(0.0f, 0, 0, 0), stop(0.49f, 1, 0, 0), stop(0.49f, 0, 0, 1), stop(1.0f, 0, 0, 1)},
         0xFF0000FF},
        {"stops inside the bar hold their ends", {stop(0.6f, 0, 1, 0), stop(0.8f, 0, 0, 1)}, 0xFF00FF00},
        {"NaN position", {stop(0.0f, 0, 0, 0), stop(nan, 1, 0, 0), stop(1.0f, 1, 1, 1)}, 0},
    };
    for (const Case& c : cases) {
        GradientData g;
        g.Points = c.points;
        const QImage image = bar(g);
        if (c.at50) {
            EXPECT_EQ(image.pixel(51, 2), c.at50) << c.name;
        }
    }
    GradientData empty;
    // A new GradientData already has stops, so they must be cleared to get an empty one.
    empty.Points.clear();
    const QImage image = bar(empty);
    // Column 50 lies in square 12 and column 54 in square 13, both in row square 0, so the first
    // is grey and the second white.
    EXPECT_EQ(image.pixel(50, 2), 0xFFC0C0C0u); // the checker only
    EXPECT_EQ(image.pixel(54, 2), 0xFFFFFFFFu);
}

// Black to white with a red stop at the middle, opacity 40.
GradientData redMiddle()
{
    // The red and the opacity of 40 differ from anything the two end stops would give at that
    // place, so a restored stop can be told from a newly mixed one.
    GradientData g;
    g.Points = {stop(0.0f, 0, 0, 0), stop(0.5f, 1, 0, 0, 40), stop(1.0f, 1, 1, 1)};
    return g;
}

class GradientEditWidgetTest : public GradientEditTest {
protected:
    // Marker radius 6 at scale 1: t lies at x = 6 + 199 t for hits, markers on row 21.
    static QPoint at(float t) { return QPoint(int(6.0f + 199.0f * t), 21); }
    void show(GradientEdit& edit)
    {
        // The mapping in at() holds for this width only, so the size is fixed before any pointer
        // input.
        edit.setFixedSize(212, 30);
        ASSERT_TRUE(vftest::showActive(&edit));
    }
};

TEST_F(GradientEditWidgetTest, BandClickInsertsAStop)
{
    ZenfaApplication app;
    GradientEdit edit;
    show(edit);
    QSignalSpy changed(&edit, &GradientEdit::dataChanged);
    vftest::pointerClick(&edit, QPoint(7, 21));   // t = 0.005
    vftest::pointerClick(&edit, QPoint(205, 21)); // t = 0.995
    vftest::pointerClick(&edit, QPoint(100, 5));  // above the band
    // Clicks this close to the ends or above the band add no stop and report no change.
    EXPECT_EQ(edit.Gradient().Points.size(), 2u);
    EXPECT_EQ(changed.count(), 0);

    vftest::pointerClick(&edit, QPoint(106, 21));
    ASSERT_EQ(edit.Gradient().Points.size(), 3u);
    // The position comes from the clicked pixel: (106 - 6) / 199, about 0.503. The new stop takes
    // index 1 because it lies between the two end stops, and it is selected at once.
    EXPECT_FLOAT_EQ(edit.Gradient().Points[1].Position, 100.0f / 199.0f);
    EXPECT_EQ(edit.SelectedStop(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GradientEditWidgetTest, StopDraggedOffAndBackIsRestored)
{
    ZenfaApplication app;
    GradientEdit edit;
    edit.SetGradient(redMiddle());
    show(edit);
    QSignalSpy changed(&edit, &GradientEdit::dataChanged);
    vftest::pointerPress(&edit, at(0.5f));
    // The widget is 30 pixels high, so y = 45 is below it. The stop disappears while the button is
    // still down, not at the release.
    vftest::pointerMove(&edit, QPoint(at(0.5f).x(), 45));
    EXPECT_EQ(edit.Gradient().Points.size(), 2u);
    // Coming back inside during the same drag puts the stop back at the pointer's place. Its own
    // colour and opacity return with it: a stop mixed from its black and white neighbours would be
    // grey.
    vftest::pointerMove(&edit, at(0.25f));
    ASSERT_EQ(edit.Gradient().Points.size(), 3u);
    const GradientPoint& back = edit.Gradient().Points[1];
    EXPECT_NEAR(back.Position, 0.25f, 0.01f);
    EXPECT_EQ(back.Opacity, 40);
    EXPECT_EQ(back.Color.component(0), 1.0f);
    EXPECT_EQ(back.Color.component(1), 0.0f);
    vftest::pointerRelease(&edit, at(0.25f));
    // The removal and the return belong to one drag and are announced once, at the release.
    EXPECT_EQ(changed.count(), 1);

    // Released outside: it stays removed, and the change is still announced.
    vftest::pointerPress(&edit, at(0.25f));
    // Leaving above the widget removes a stop just as leaving below it does.
    vftest::pointerMove(&edit, QPoint(at(0.25f).x(), -5));
    vftest::pointerRelease(&edit, QPoint(at(0.25f).x(), -5));
    EXPECT_EQ(edit.Gradient().Points.size(), 2u);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(GradientEditWidgetTest, DraggedPastItsNeighbourStaysSelected)
{
    ZenfaApplication app;
    GradientEdit edit;
    GradientData g;
    g.Points = {stop(0.0f, 0, 0, 0), stop(0.3f, 1, 0, 0), stop(0.6f, 0, 1, 0), stop(1.0f, 1, 1, 1)};
    edit.SetGradient(g);
    show(edit);
    vftest::pointerPress(&edit, at(0.3f));
    // The first move ends short of the neighbour at 0.6 and the second passes it, so the stops
    // change places in the middle of the drag.
    vftest::pointerMove(&edit, at(0.5f));
    vftest::pointerMove(&edit, at(0.8f));
    vftest::pointerRelease(&edit, at(0.8f));
    // The selection follows the dragged stop and not its old index: red is now at 2, and green has
    // moved down to 1.
    EXPECT_EQ(edit.SelectedStop(), 2);
    EXPECT_EQ(edit.Gradient().Points[2].Color.component(0), 1.0f);
    EXPECT_EQ(edit.Gradient().Points[1].Color.component(1), 1.0f);

    // End stops never move.
    vftest::pointerPress(&edit, at(0.0f));
    vftest::pointerMove(&edit, at(0.4f));
    vftest::pointerRelease(&edit, at(0.4f));
    EXPECT_EQ(edit.Gradient().Points[0].Position, 0.0f);
}

TEST_F(GradientEditWidgetTest, DoubleClickOpensTheStopPopup)
{
    ZenfaApplication app;
    GradientEdit edit;
    edit.SetGradient(redMiddle());
    show(edit);
    QSignalSpy eyedropper(&edit, &GradientEdit::EyedropperEnabled);

    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Cleared in each round, so that the counts below cover one opening and one closing.
        eyedropper.clear();
        // The double click goes to the window with the point mapped into it, so it reaches the
        // editor the way real input does.
        QTest::mouseDClick(vftest::windowOf(&edit), Qt::LeftButton, Qt::NoModifier,
                           vftest::inWindow(&edit, at(0.5f)));
        ASSERT_TRUE(edit.StopPopup() && edit.StopPopup()->isVisible());
        ASSERT_EQ(eyedropper.count(), 1);
        EXPECT_EQ(eyedropper[0][0].toBool(), true);
        EXPECT_EQ(eyedropper[0][1].toInt(), 1);
        EXPECT_EQ(edit.StopEditor()->opacity, 40);
        EXPECT_FALSE(edit.StopEditor()->locked);

        // While it shows, clicks on the bar do nothing.
        vftest::pointerClick(&edit, at(0.25f));
        // The place at 0.25 is free, so a click there would add a fourth stop if the bar were
        // still listening.
        EXPECT_EQ(edit.Gradient().Points.size(), 3u);

        QTest::keyClick(edit.StopPopup(), Qt::Key(key));
        EXPECT_FALSE(edit.StopPopup()->isVisible());
        ASSERT_EQ(eyedropper.count(), 2);
        EXPECT_EQ(eyedropper[1][0].toBool(), false);
        EXPECT_EQ(eyedropper[1][1].toInt(), 0);
        // Closing the pop-up may leave the editor's window inactive, so it is made active again
        // before the next double click.
        ASSERT_TRUE(vftest::showActive(&edit));
    }

    // An end stop opens locked; an edit in the pop-up reaches the gradient.
    QTest::mouseDClick(vftest::windowOf(&edit), Qt::LeftButton, Qt::NoModifier,
                       vftest::inWindow(&edit, at(1.0f)));
    ASSERT_TRUE(edit.StopPopup()->isVisible());
    EXPECT_TRUE(edit.StopEditor()->locked);
    // The spy starts after the pop-up has opened, so it counts the edit alone.
    QSignalSpy changed(&edit, &GradientEdit::dataChanged);
    auto* box = edit.StopEditor()->opacitySpin()->findChild<QAbstractSpinBox*>();
    vftest::clickToType(box);
    QTest::keyClicks(box, QStringLiteral("10"));
    // Tab ends the editing by moving the focus on. Return is also a key that closes the pop-up, as
    // the loop above shows.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.Gradient().Points[2].Opacity, 10);
    // The end stop keeps its exact position although the whole stop was edited through the pop-up.
    EXPECT_EQ(edit.Gradient().Points[2].Position, 1.0f);
    QTest::keyClick(edit.StopPopup(), Qt::Key_Escape);
}

} // namespace
