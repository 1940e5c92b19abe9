// The hue range strip: drags of handles and bands with their pushing and wrapping, presses that
// hit nothing, the deferred announcement, the painted bands and the handle images.

#include "support/PointerScript.h"
#include "widgets/HueSaturationSlider.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Zenfa::GUI::HueSaturationSlider;

// Drives a hue strip with pointer events and checks its four bounds, its signal and its pixels.
// The fixture places a strip 100 pixels wide in a wider window, so one column is 0.01 of the hue
// circle and the expected bounds can be read off the pointer positions. The bounds divide the
// strip into a fall-off band, a core and a second fall-off band, and these may wrap past the right
// edge. Drags change the bounds at once, while valueChanged waits for a rest of eight ticks or for
// the release.
class HueSaturationSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strip sits inside its window, so a drag can leave it on both sides.
        host.resize(140, 20);
        // The host is the parent and deletes the slider, so the fixture keeps a plain pointer.
        slider = new HueSaturationSlider(&host);
        slider->setGeometry(20, 6, 100, 8);
        ASSERT_TRUE(vftest::showActive(&host));
    }

    // Declared before the host because a QWidget needs an application object to exist. Members are
    // destroyed in reverse order, so the application also outlives the widgets.
    vftest::WidgetApplication app;
    QWidget host;
    HueSaturationSlider* slider = nullptr;
};

// The bounds are floats reached by adding and wrapping, so they are compared with a small
// tolerance, far below the 0.01 of one column.
void expectValues(const HueSaturationSlider& s, const std::array<float, 4>& expected)
{
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(s.Values()[k], expected[k], 1e-5) << "bound " << k;
}

// Drags are relative: pressing handle 0 at column 19 and moving to 10 takes 0.09 off its bound and
// gives 0.11, not 0.10. A bound that runs into its neighbour pushes it along at a distance of
// 0.01.
TEST_F(HueSaturationSliderTest, DragsMoveTheBoundsTheyHit)
{
    // Press and moves are columns of the strip; a move may lie outside it, such as -4.
    struct Case {
        const char* what;
        std::array<float, 4> start;
        int press;
        std::vector<int> moves;
        std::array<float, 4> expected;
    };
    // Example with wrapping: band 0 dragged from 25 to -4 moves by -0.29. Bound 0 goes from 0.2 to
    // -0.09, which wraps to 0.91, and bound 1 goes to 0.01. Bound 3 at 0.95 is now in the way and
    // is pushed back to 0.90.
    const Case cases[] = {
        {"handle 1 pushes handle 2 to stay 0.01 ahead",
         {0.2f, 0.3f, 0.5f, 0.7f},
         30,
         {55},
         {0.2f, 0.55f, 0.56f, 0.7f}},
        {"then handle 3 in its turn", {0.2f, 0.3f, 0.5f, 0.7f}, 30, {55, 75}, {0.2f, 0.75f, 0.76f, 0.77f}},
        {"handle 0 moves alone while the gap allows",
         {0.2f, 0.3f, 0.5f, 0.7f},
         19,
         {10},
         {0.11f, 0.3f, 0.5f, 0.7f}},
        {"handle 3 drawn right of its bound", {0.2f, 0.3f, 0.5f, 0.7f}, 71, {81}, {0.2f, 0.3f, 0.5f, 0.8f}},
        {"the core by half the width wraps the bounds past 1",
         {0.2f, 0.3f, 0.5f, 0.7f},
         40,
         {90},
         {0.7f, 0.8f, 1.0f, 0.2f}},
        {"band 0 to the left moves b0, then b1 unpushed",
         {0.2f, 0.3f, 0.5f, 0.7f},
         25,
         {5},
         {0.0f, 0.1f, 0.5f, 0.7f}},
        {"band 0 to the left wraps b0 and pushes b3",
         {0.2f, 0.3f, 0.5f, 0.95f},
         25,
         {-4},
         {0.91f, 0.01f, 0.5f, 0.90f}},
        {"band 2 to the right moves b3, then b2",
         {0.2f, 0.3f, 0.5f, 0.7f},
         60,
         {70},
         {0.2f, 0.3f, 0.6f, 0.8f}},
        {"a press outside the range moves nothing",
         {0.2f, 0.3f, 0.5f, 0.7f},
         85,
         {95, 10},
         {0.2f, 0.3f, 0.5f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one slider, so each begins by setting all four bounds.
        slider->SetValues(c.start[0], c.start[1], c.start[2], c.start[3]);
        vftest::pointerPress(slider, QPoint(c.press, 4));
        for (int x : c.moves)
            vftest::pointerMove(slider, QPoint(x, 4));
        // The release is at the last move's position, so it adds no distance of its own.
        vftest::pointerRelease(slider, QPoint(c.moves.back(), 4));
        expectValues(*slider, c.expected);
    }
}

// These drags cover several turns: from 40 to 370 is 3.3 times round the strip and from 60 to 555
// is 4.95. Taking off a single turn would leave the bounds out of range.
TEST_F(HueSaturationSliderTest, FarDragsStayOnTheCircle)
{
    struct Case {
        const char* what;
        int press;
        int to;
    };
    // The window is only 140 wide: the pointer is grabbed and reported far outside it.
    const Case cases[] = {{"core far right", 40, 370},
                          {"core far left", 40, -290},
                          {"handle 1 far left", 30, -410},
                          {"band 2 far right", 60, 555}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
        vftest::pointerPress(slider, QPoint(c.press, 4));
        vftest::pointerMove(slider, QPoint(c.to, 4));
        vftest::pointerRelease(slider, QPoint(c.to, 4));
        // Just the range is checked. The upper limit is included because a bound may rest at
        // exactly 1.0, as the core drag in DragsMoveTheBoundsTheyHit shows.
        for (float v : slider->Values()) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    // Values from the owner are brought onto the circle too.
    slider->SetValues(std::nanf(""), 1.25f, -0.25f, 3.0f);
    // NaN becomes 0, 1.25 loses a turn, -0.25 gains one, and 3.0 comes down to 0.
    expectValues(*slider, {0.0f, 0.25f, 0.75f, 0.0f});
}

// With a width of zero a pointer position cannot be turned into a share of the strip, so press,
// move and release must leave the bounds, the signal and the timer alone.
TEST_F(HueSaturationSliderTest, AStripWithoutWidthIgnoresThePointer)
{
    slider->resize(0, 8);
    slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
    QSignalSpy changed(slider, &HueSaturationSlider::valueChanged);
    // Sent straight to the slider, since a widget without area cannot be found by position.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 4), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
    expectValues(*slider, {0.2f, 0.3f, 0.5f, 0.7f});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(slider->TimerRunning());
}

// Follows one handle through several drags. The expected counts are running totals of the same
// spy, so a step inserted here shifts the later ones.
TEST_F(HueSaturationSliderTest, AnnouncesAfterRestAndAtTheRelease)
{
    QSignalSpy changed(slider, &HueSaturationSlider::valueChanged);
    // A click emits nothing.
    vftest::pointerClick(slider, QPoint(30, 4));
    EXPECT_EQ(changed.count(), 0);
    // Press, drag and release without a rest: once, at the release.
    vftest::pointerPress(slider, QPoint(30, 4));
    vftest::pointerMove(slider, QPoint(33, 4));
    vftest::pointerMove(slider, QPoint(36, 4));
    EXPECT_TRUE(slider->TimerRunning());
    EXPECT_EQ(changed.count(), 0);
    vftest::pointerRelease(slider, QPoint(36, 4));
    // The release announces the pending change itself and stops the timer, so no tick can announce
    // it again.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(slider->TimerRunning());

    // Seven quiet ticks are not yet a rest; the eighth announces, and only once.
    vftest::pointerPress(slider, QPoint(36, 4));
    vftest::pointerMove(slider, QPoint(40, 4));
    for (int i = 0; i < 7; ++i)
        slider->Tick();
    EXPECT_EQ(changed.count(), 1);
    slider->Tick();
    EXPECT_EQ(changed.count(), 2);
    // Twice the length of a rest, with no move in between: an announced change must not be
    // repeated.
    for (int i = 0; i < 16; ++i)
        slider->Tick();
    EXPECT_EQ(changed.count(), 2);
    // A drag step starts the count again.
    vftest::pointerMove(slider, QPoint(44, 4));
    for (int i = 0; i < 4; ++i)
        slider->Tick();
    vftest::pointerMove(slider, QPoint(46, 4));
    // Eleven ticks have passed since the move to 44 but just seven since the move to 46, so the
    // strip is not yet at rest.
    for (int i = 0; i < 7; ++i)
        slider->Tick();
    EXPECT_EQ(changed.count(), 2);
    slider->Tick();
    EXPECT_EQ(changed.count(), 3);
    // Nothing moved since: the release adds nothing.
    vftest::pointerRelease(slider, QPoint(46, 4));
    EXPECT_EQ(changed.count(), 3);

    // The owner's values are never announced, equal or not.
    slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
    slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
    EXPECT_EQ(changed.count(), 3);
}

// Covers a release that never reaches the strip: a move that reports no pressed button has to
// finish the drag in its place.
TEST_F(HueSaturationSliderTest, AMoveWithoutTheButtonEndsTheDrag)
{
    QSignalSpy changed(slider, &HueSaturationSlider::valueChanged);
    slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(35, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &drag);
    // The last argument but one lists the buttons held during the event. Here it is empty, so this
    // move ends the drag and its position is not used: bound 1 stays at 0.35 and does not go to
    // 0.60.
    QMouseEvent lost(QEvent::MouseMove, QPointF(60, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &lost);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(slider->TimerRunning());
    // The same event that moved the handle before now finds no drag in progress and changes
    // nothing.
    QCoreApplication::sendEvent(slider, &drag);
    expectValues(*slider, {0.2f, 0.35f, 0.5f, 0.7f});
}

TEST_F(HueSaturationSliderTest, AnInactiveStripPaintsNothingAndIgnoresPresses)
{
    QSignalSpy changed(slider, &HueSaturationSlider::valueChanged);
    slider->Deactivate();
    vftest::pointerPress(slider, QPoint(40, 4));
    vftest::pointerMove(slider, QPoint(60, 4));
    vftest::pointerRelease(slider, QPoint(60, 4));
    // No values were set in this test, so these are also the bounds a new slider starts with.
    expectValues(*slider, {0.2f, 0.3f, 0.5f, 0.7f});
    EXPECT_EQ(changed.count(), 0);
    QImage blank(100, 8, QImage::Format_ARGB32);
    blank.fill(0x12345678u);
    // Empty render flags leave out the window background and the children, so a changed pixel
    // could come only from the strip's own painting.
    slider->render(&blank, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(blank.pixel(50, 4), 0x12345678u);
    slider->Activate();
    EXPECT_TRUE(slider->IsActive());
}

// The new image has unset pixels and the flags do not ask for the window background, so the strip
// has to paint the columns outside the range too.
QImage painted(HueSaturationSlider& s)
{
    QImage image(s.size(), QImage::Format_ARGB32);
    s.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(HueSaturationSliderTest, PaintsBandsWrappedAcrossTheEdges)
{
    QPalette palette = slider->palette();
    // A colour unlike the greys of the bands, so a column outside the range cannot be mistaken for
    // a band.
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    slider->setPalette(palette);
    const QRgb window = qRgb(10, 20, 30), falloff = qRgb(150, 150, 150), core = qRgb(120, 120, 120);
    struct Case {
        const char* what;
        std::array<float, 4> values;
        std::vector<std::pair<int, QRgb>> pixels;
    };
    // A band whose end lies below its start is drawn in two pieces: the core from 0.95 to 0.05
    // covers both column 98 and column 0. In the last case 0.2 and 0.203 both fall in column 20,
    // and the first band then fills the columns that would otherwise be outside the range.
    const Case cases[] = {
        {"plain range",
         {0.2f, 0.3f, 0.5f, 0.7f},
         {{10, window}, {25, falloff}, {40, core}, {60, falloff}, {85, window}}},
        {"right fall-off across the edge",
         {0.7f, 0.8f, 1.0f, 0.2f},
         {{10, falloff}, {50, window}, {75, falloff}, {90, core}}},
        {"core across the edge",
         {0.9f, 0.95f, 0.05f, 0.1f},
         {{0, core}, {7, falloff}, {50, window}, {91, falloff}, {98, core}}},
        {"two bounds in one column paint their band round the strip",
         {0.2f, 0.203f, 0.5f, 0.7f},
         {{10, falloff}, {35, core}, {60, falloff}, {90, falloff}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->SetValues(c.values[0], c.values[1], c.values[2], c.values[3]);
        const QImage image = painted(*slider);
        for (const auto& [x, colour] : c.pixels)
            EXPECT_EQ(image.pixel(x, 4), colour) << "column " << x;
    }
    // The handles over the plain range: the left one's edge stands on b0, the right one's a
    // column past b3, the middle ones are centred on b1 and b2.
    slider->SetValues(0.2f, 0.3f, 0.5f, 0.7f);
    const QImage image = painted(*slider);
    // The left image has its black edge in the fourth of five columns and a clear fifth one, so
    // column 21 already shows the band.
    EXPECT_EQ(image.pixel(20, 7), qRgb(0, 0, 0)) << "left handle's right edge";
    EXPECT_EQ(image.pixel(21, 7), falloff);
    EXPECT_EQ(image.pixel(69, 7), qRgb(0, 0, 0)) << "right handle's left edge";
    EXPECT_EQ(image.pixel(68, 7), falloff);
    // A five-column image centred on column 30 covers 28 to 32. Column 29 is therefore just inside
    // its black outline.
    EXPECT_EQ(image.pixel(29, 6), qRgb(200, 200, 200)) << "middle handle's fill";
    EXPECT_EQ(image.pixel(49, 6), qRgb(200, 200, 200));
}

// Compares the three images pixel by pixel. The right handle is the left one mirrored, so a change
// to one shape calls for the same change in the other.
TEST_F(HueSaturationSliderTest, HandleImagesAtTheStripHeight)
{
    const auto images = HueSaturationSlider::HandleImages(8);
    const QRgb k = 0xFF000000u, f = 0xFFC8C8C8u, t = 0x00000000u;
    // Rows from the top; columns 0..4.
    const QRgb left[8][5] = {{t, t, t, k, t}, {t, t, k, k, t}, {t, k, f, k, t}, {k, f, f, k, t},
                             {k, f, f, k, t}, {k, f, f, k, t}, {k, f, f, k, t}, {k, k, k, k, t}};
    const QRgb middle[8][5] = {{t, k, k, t, t}, {t, k, k, t, t}, {k, f, f, k, t}, {k, f, f, k, t},
                               {k, f, f, f, k}, {k, f, f, f, k}, {k, f, f, f, k}, {k, k, k, k, k}};
    const QRgb right[8][5] = {{t, k, t, t, t}, {t, k, k, t, t}, {t, k, f, k, t}, {t, k, f, f, k},
                              {t, k, f, f, k}, {t, k, f, f, k}, {t, k, f, f, k}, {t, k, k, k, k}};
    // Each entry points to the first row of a table, which allows the usual [row][column] indexing
    // for all three.
    const QRgb(*expected[3])[5] = {left, middle, right};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The size is asserted first, because the loops below read pixels up to column 4 and row
        // 7.
        ASSERT_EQ(images[size_t(i)].size(), QSize(5, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(images[size_t(i)].pixel(x, y), expected[i][y][x]) << x << "," << y;
    }
}

} // namespace
