// The light-direction picker: the sphere's shading and marker as painted, the pointer's mapping
// onto the disc, and the two signals.

#include "product/LightDir.h"

#include "support/QtApplication.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vftest;

namespace {

// The picker's geometry and shading, written from the widget's documented formulas.
struct Shading {
    // The sphere is drawn in a square with this edge, the shorter side of the widget. Pixel
    // indexes passed to spherePixel run from 0 to side - 1 within that square, not within the
    // widget.
    int side;
    double r;
    int k;
    float c;
    int offsetX;
    int offsetY;
};

// Works out the geometry that spherePixel and the tests share. For 100 x 100, R is 50, k is
// qRound(4.17) = 4, r is 50 - 6 = 44 and c is 50. For 101 x 77 the side is 77, so k is 3 and r is
// 33.5. Taking k + 2 off the radius leaves the marker room when the light sits on the rim.
Shading shadingOf(int width, int height)
{
    Shading s;
    s.side = std::min(width, height);
    const double R = s.side / 2.0;
    s.k = std::max(3, qRound(R / 12.0));
    s.r = R - (s.k + 2);
    s.c = s.side / 2.0f;
    // The integer division comes first, then the half side is taken off. A width of 100 gives 49 -
    // 50 = -1, and 101 x 77 gives 50 - 38.5 = 11.5, rounded to 12.
    s.offsetX = qRound((width - 1) / 2 - s.c);
    s.offsetY = qRound((height - 1) / 2 - s.c);
    return s;
}

// Grey level and alpha of sphere pixel (i, j) for the light (lx, ly); alpha 0 outside.
std::pair<int, int> spherePixel(const Shading& s, int i, int j, double lx, double ly)
{
    // Distances run from the pixel's middle, hence the 0.5. The float and double types matter as
    // well: enabled pickers are compared with no tolerance, so a change of precision here could
    // move a rounded grey by one.
    const float dx = i + 0.5f - s.c;
    const float dy = j + 0.5f - s.c;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d >= s.r + 0.5)
        return {0, 0};
    const double nx = dx / s.r;
    const double ny = dy / s.r;
    // Pixels on the soft rim can lie slightly beyond r, where the term under the root turns
    // negative. Clamping it to 0 keeps the root from giving NaN.
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double lz = std::sqrt(std::max(0.0, 1.0 - lx * lx - ly * ly));
    const double shade = 0.8 * (nx * lx + ny * ly + nz * lz);
    const int grey = std::clamp(qRound(std::max(shade + 0.2, 0.2) * 255.0), 0, 255);
    // The edge fades over one pixel, from opaque at r - 0.5 to nothing at r + 0.5. At exactly d =
    // r the alpha is qRound(127.5) = 128.
    const int alpha = d <= s.r - 0.5 ? 255 : qRound((static_cast<float>(s.r) + 0.5f - d) * 255.0f);
    return {grey, alpha};
}

class LightDirTest : public ::testing::Test {
protected:
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&picker, button, {}, at);
    }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(&picker, button, {}, at);
    }
    // The test library's own move does not reach a widget on the offscreen platform.
    void moveTo(const QPoint& at, Qt::MouseButtons held)
    {
        // A move reports no button of its own as the cause; the held buttons travel in the
        // separate mask, which is what the dragging test varies.
        QMouseEvent move(QEvent::MouseMove, at, picker.mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&picker, &move);
    }
    // RGB32 pixels read back with full alpha, so they can be compared directly with qRgb values
    // and with the palette's opaque colour.
    QImage grab() { return picker.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Members are built in this order: a widget needs the application to exist first, and the
    // spies need the finished picker to connect to.
    QApplication& application = offscreenApplication<QApplication>();
    LightDir picker;
    QSignalSpy shifted{&picker, &LightDir::focusShifted};
    QSignalSpy committed{&picker, &LightDir::valueChanged};
};

TEST_F(LightDirTest, EveryOpaqueSpherePixelHasItsShade)
{
    struct Case {
        int width, height;
        double lx, ly;
        bool enabled;
    };
    const Case cases[] = {
        {100, 100, 0.0, 0.0, true}, {100, 100, 0.6, -0.3, true},  {101, 77, -0.5, 0.5, true},
        {64, 90, 0.0, -1.0, true},  {100, 100, 0.6, -0.3, false},
    };
    // One picker serves all cases, so size, enabled state and value are set each time and nothing
    // carries over from the case before.
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.width << "x" << cs.height << " (" << cs.lx << ", " << cs.ly
                                        << ")" << (cs.enabled ? "" : " disabled"));
        picker.resize(cs.width, cs.height);
        picker.setEnabled(cs.enabled);
        picker.setValue(QPointF(cs.lx, cs.ly));
        const QColor background = picker.palette().color(QPalette::Window);
        const QImage image = grab();
        const Shading s = shadingOf(cs.width, cs.height);
        // The marker follows the painted centre, which uses integer division. For 100 x 100 and
        // light (0.6, -0.3) it sits at 49 + 26.4 = 75.4 across and 49 - 13.2 = 35.8 down.
        const double px = (cs.width - 1) / 2 + cs.lx * s.r;
        const double py = (cs.height - 1) / 2 + cs.ly * s.r;
        int compared = 0;
        int mismatches = 0;
        for (int j = 0; j < s.side; ++j) {
            for (int i = 0; i < s.side; ++i) {
                const auto [grey, alpha] = spherePixel(s, i, j, cs.lx, cs.ly);
                const int x = i + s.offsetX;
                const int y = j + s.offsetY;
                // The marker's arms and caps cover up to k + 2 around its centre.
                if (alpha != 255 || (std::abs(x - px) <= s.k + 3 && std::abs(y - py) <= s.k + 3))
                    continue;
                // With an offset of -1 the square's first column falls outside the image. Those
                // pixels are transparent and already skipped; this check keeps the read in range
                // for other geometries too.
                if (x < 0 || y < 0 || x >= cs.width || y >= cs.height)
                    continue;
                ++compared;
                const QRgb got = image.pixel(x, y);
                int want = grey;
                int tolerance = 0;
                // A disabled picker shows the sphere mixed half and half with the window colour.
                // Only its red channel is used, so the expectation holds for a neutral grey
                // background; the tolerance of 1 allows for rounding in the blend.
                if (!cs.enabled) {
                    want = (grey + background.red()) / 2;
                    tolerance = 1;
                }
                if (std::abs(qRed(got) - want) > tolerance || qRed(got) != qGreen(got) ||
                    qRed(got) != qBlue(got)) {
                    // Only the first four wrong pixels are printed, while the count goes on and is
                    // checked after the loops.
                    if (++mismatches < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << qRed(got) << ","
                                      << qGreen(got) << "," << qBlue(got) << ", shade " << want;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        // Guards against a loop that skips nearly everything and passes. At 100 x 100 the opaque
        // disc has about 5900 pixels and the marker's square takes at most 225, well over the 5000
        // required.
        EXPECT_GT(compared, s.side * s.side / 2);
    }
}

TEST_F(LightDirTest, StraightLightIsBrightestAtTheCentreUnderTheMarker)
{
    picker.resize(100, 100);
    // No value is set first, so this also relies on a new picker starting with the light straight
    // ahead, at (0, 0).
    const QImage image = grab();
    // Painted centre by integer division: (99 / 2, 99 / 2).
    EXPECT_EQ(image.pixel(49, 49), qRgb(50, 50, 50));
    EXPECT_EQ(image.pixel(49 + 3, 49), qRgb(50, 50, 50)); // inside the horizontal arm
    EXPECT_EQ(image.pixel(49, 49 - 3), qRgb(50, 50, 50)); // inside the vertical arm
    // Diagonally beside the cross the sphere faces the light; the sphere's own centre lies half a
    // pixel right of and below the painted one.
    EXPECT_EQ(image.pixel(47, 47), qRgb(255, 255, 255));
    const Shading s = shadingOf(100, 100);
    for (const QPoint& beside : {QPoint(51, 47), QPoint(47, 51), QPoint(51, 51)}) {
        // Taking the offset off turns a widget position back into a sphere index: x = 51 becomes
        // 52, whose middle is 2.5 from the centre.
        const int grey = spherePixel(s, beside.x() - s.offsetX, beside.y() - s.offsetY, 0, 0).first;
        EXPECT_GE(grey, 254);
        EXPECT_EQ(image.pixel(beside), qRgb(grey, grey, grey)) << beside.x() << "," << beside.y();
    }
    // The opaque rim falls toward grey 51, never below.
    int darkest = 255;
    // The marker's square is left out because its grey of 50 is darker than any sphere pixel and
    // would become the minimum.
    for (int j = 0; j < s.side; ++j)
        for (int i = 0; i < s.side; ++i)
            if (spherePixel(s, i, j, 0, 0).second == 255 &&
                (std::abs(i + s.offsetX - 49) > s.k + 3 || std::abs(j + s.offsetY - 49) > s.k + 3))
                darkest = std::min(darkest, qRed(image.pixel(i + s.offsetX, j + s.offsetY)));
    EXPECT_GE(darkest, 51);
    // The last opaque ring lies near d = 43.5, where the formula gives about grey 82. A value
    // above 90 would mean that the shading does not fall off far enough.
    EXPECT_LE(darkest, 90);
}

TEST_F(LightDirTest, SetValueScalesOntoTheDiscAndSignalsOnlyChanges)
{
    // A vector longer than 1 is divided by its length: (3, 4) has length 5 and becomes (0.6, 0.8).
    // Later (6, 8) scales to the same point, so it raises no signal.
    picker.setValue(QPointF(3, 4));
    EXPECT_EQ(picker.value(), QPointF(0.6, 0.8));
    ASSERT_EQ(shifted.count(), 1);
    EXPECT_EQ(shifted.at(0).at(0).toPointF(), QPointF(0.6, 0.8));
    picker.setValue(QPointF(0.6, 0.8));
    picker.setValue(QPointF(6, 8));
    EXPECT_EQ(shifted.count(), 1);
    picker.setValue(QPointF(0.1, -0.2));
    EXPECT_EQ(shifted.count(), 2);
    EXPECT_EQ(committed.count(), 0);
}

// The pointer is measured from (width - 1) / 2.0, not from the truncated centre used for painting,
// and divided by r. At 101 x 101 the point (60, 30) gives (10, -20) / 44.5, while (100, 50) gives
// 50 / 44.5 and is pulled back to (1, 0).
TEST_F(LightDirTest, ThePointerMapsOntoTheDiscFromTheRealCentre)
{
    struct Case {
        int width, height;
        QPoint at;
        QPointF want;
    };
    // The test library reads the point (0, 0) as the widget's centre, so no case uses it.
    // 101 x 101: centre 50, r = 50.5 - 6; 100 x 100: centre 49.5, r = 44.
    const double r101 = 44.5;
    const double h = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {101, 101, QPoint(50, 50), QPointF(0, 0)},
        {101, 101, QPoint(60, 30), QPointF(10 / r101, -20 / r101)},
        {101, 101, QPoint(100, 50), QPointF(1, 0)},
        {101, 101, QPoint(0, 100), QPointF(-h, h)},
        {101, 101, QPoint(50, 100), QPointF(0, 1)},
        {100, 100, QPoint(49, 49), QPointF(-0.5 / 44, -0.5 / 44)},
        {100, 100, QPoint(50, 50), QPointF(0.5 / 44, 0.5 / 44)},
        {120, 100, QPoint(59, 49), QPointF(-0.5 / 44, -0.5 / 44)},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message()
                     << cs.width << "x" << cs.height << " at " << cs.at.x() << "," << cs.at.y());
        picker.resize(cs.width, cs.height);
        picker.setValue(QPointF(0.25, 0.25)); // away from every expected value
        // Setting the start value raises a signal itself, so the spy is emptied before the press
        // is counted.
        shifted.clear();
        press(cs.at);
        EXPECT_NEAR(picker.value().x(), cs.want.x(), 1e-12);
        EXPECT_NEAR(picker.value().y(), cs.want.y(), 1e-12);
        // Checked without tolerance: a point scaled onto the rim must not exceed length 1 even by
        // a rounding error.
        EXPECT_LE(QPointF::dotProduct(picker.value(), picker.value()), 1.0);
        EXPECT_EQ(shifted.count(), 1);
        release(cs.at);
    }
}

TEST_F(LightDirTest, DraggingFollowsTheLeftButtonAndReleaseCommits)
{
    picker.resize(101, 101);
    press(QPoint(60, 50));
    EXPECT_EQ(shifted.count(), 1);
    moveTo(QPoint(40, 50), Qt::LeftButton);
    EXPECT_NEAR(picker.value().x(), -10 / 44.5, 1e-12);
    EXPECT_EQ(shifted.count(), 2);
    moveTo(QPoint(40, 50), Qt::LeftButton); // the same vector again: no signal
    // The left press has not been released yet, so it is the button mask in each move that
    // decides, not the earlier press.
    moveTo(QPoint(70, 50), Qt::RightButton);
    moveTo(QPoint(70, 50), Qt::NoButton);
    EXPECT_EQ(shifted.count(), 2);
    EXPECT_EQ(committed.count(), 0);

    // The release happens at a new place but does not move the light: the value stays at -10 /
    // 44.5, and the shift count is still 2 at the end.
    release(QPoint(70, 50));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toPointF(), picker.value());

    // A release commits even when nothing changed; other buttons neither move nor commit.
    release(QPoint(40, 50));
    EXPECT_EQ(committed.count(), 2);
    const QPointF before = picker.value();
    press(QPoint(90, 90), Qt::RightButton);
    release(QPoint(90, 90), Qt::RightButton);
    press(QPoint(90, 90), Qt::MiddleButton);
    EXPECT_EQ(picker.value(), before);
    EXPECT_EQ(committed.count(), 2);
    EXPECT_EQ(shifted.count(), 2);
}

TEST_F(LightDirTest, APickerWithoutRoomForASphereNeitherPaintsNorMoves)
{
    // The radius runs out at a shorter side of 10: R = 5 and k = 3 give r = 0. A side of 4 gives r
    // = -3, so dividing by r would be meaningless.
    for (const QSize size : {QSize(10, 10), QSize(10, 60), QSize(60, 4), QSize(1, 1)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        picker.resize(size);
        picker.setValue(QPointF(0.3, 0.4));
        shifted.clear();
        const QRgb background = picker.palette().color(QPalette::Window).rgb();
        const QImage image = grab();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
        press(QPoint(0, 0));
        moveTo(QPoint(size.width() - 1, size.height() - 1), Qt::LeftButton);
        EXPECT_EQ(picker.value(), QPointF(0.3, 0.4));
        EXPECT_EQ(shifted.count(), 0);
        release(QPoint(0, 0));
        // Even here a left release commits, carrying the unchanged value.
        EXPECT_EQ(committed.takeLast().at(0).toPointF(), QPointF(0.3, 0.4));
    }
}

} // namespace
