// The range gradient slider: the move rules of free, ordered and paired handles, scripted drags
// with Control splitting a joined pair, deferred reports driven tick by tick, and the handle
// pictures read back as named pixels of the painted widget.

#include "support/PointerScript.h"
#include "widgets/RangeGradientSlider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Zenfa::GUI::RangeGradientSlider;

std::vector<float> valuesOf(const RangeGradientSlider& s)
{
    std::vector<float> out;
    for (int i = 0; i < s.Count(); ++i)
        out.push_back(std::round(s.Value(i) * 1000.0f) / 1000.0f);
    return out;
}

// Pointer moves with modifiers held, as the platform delivers them.
void pointerMoveWith(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    vftest::placeCursor(widget, at);
    QTest::mouseEvent(QTest::MouseMove, vftest::windowOf(widget), Qt::NoButton, modifiers,
                      vftest::inWindow(widget, at));
}

class RangeGradientSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At scale 1: margin 4, handles 9 x 8, track length 100, so value v lies at x = 4 + 100 v.
        slider.setFixedSize(109, 20);
        QPalette palette = slider.palette();
        palette.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
        palette.setColor(QPalette::Midlight, QColor(0x44, 0x55, 0x66));
        slider.setPalette(palette);
        slider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    static QPoint at(float v) { return QPoint(4 + int(std::lround(v * 100.0f)), 16); }

    vftest::WidgetApplication app;
    RangeGradientSlider slider;
};

TEST_F(RangeGradientSliderTest, ProgrammaticMoves)
{
    struct Case {
        const char* name;
        bool paired;
        bool freeOrder;
        std::vector<float> start;
        int handle;
        bool separate;
        float to;
        std::vector<float> result;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"stops at the right neighbour",
         false,
         false,
         {0.2f, 0.5f, 0.8f},
         1,
         false,
         0.9f,
         {0.2f, 0.8f, 0.8f}},
        {"clamped to 0", false, false, {0.2f, 0.5f}, 0, false, -3.0f, {0.0f, 0.5f}},
        {"NaN ignored", false, false, {0.2f, 0.5f}, 0, false, nan, {0.2f, 0.5f}},
        {"even pushes its partner",
         true,
         false,
         {0.2f, 0.4f, 0.6f, 0.8f},
         0,
         false,
         0.5f,
         {0.5f, 0.5f, 0.6f, 0.8f}},
        {"odd pushes its partner",
         true,
         false,
         {0.2f, 0.4f, 0.6f, 0.8f},
         3,
         false,
         0.1f,
         {0.2f, 0.4f, 0.4f, 0.4f}},
        {"pair stops at the next pair",
         true,
         false,
         {0.2f, 0.4f, 0.6f, 0.8f},
         1,
         false,
         0.7f,
         {0.2f, 0.6f, 0.6f, 0.8f}},
        {"joined pair moves as one", true, false, {0.5f, 0.5f}, 0, false, 0.3f, {0.3f, 0.3f}},
        {"joined pair moves as one, right", true, false, {0.5f, 0.5f}, 1, false, 0.7f, {0.7f, 0.7f}},
        {"separate splits a joined pair", true, false, {0.5f, 0.5f}, 0, true, 0.3f, {0.3f, 0.5f}},
        {"unpaired last handle of a pair list",
         true,
         false,
         {0.1f, 0.2f, 0.5f},
         2,
         false,
         0.1f,
         {0.1f, 0.2f, 0.2f}},
        {"free order passes", false, true, {0.2f, 0.5f}, 0, false, 0.9f, {0.9f, 0.5f}},
        {"index out of range", false, false, {0.2f, 0.5f}, 2, false, 0.9f, {0.2f, 0.5f}},
    };
    for (const Case& c : cases) {
        RangeGradientSlider s;
        s.SetPaired(c.paired);
        s.SetFreeOrder(c.freeOrder);
        s.SetValues(c.start);
        QSignalSpy changed(&s, &RangeGradientSlider::valueChanged);
        s.SetValue(c.handle, c.separate, c.to);
        EXPECT_EQ(valuesOf(s), c.result) << c.name;
        // Without a drag a move is reported at once, deferred mode or not.
        EXPECT_EQ(changed.count(), c.start == c.result ? 0 : 1) << c.name;
    }

    // A NaN in a list of positions reads as 0.
    RangeGradientSlider fromList;
    fromList.SetValues({0.5f, nan});
    EXPECT_EQ(valuesOf(fromList), (std::vector<float>{0.5f, 0.0f}));

    // Switching free order off sorts the handles.
    RangeGradientSlider s;
    s.SetFreeOrder(true);
    s.SetValues({0.7f, 0.2f, 0.5f});
    s.SetFreeOrder(false);
    EXPECT_EQ(valuesOf(s), (std::vector<float>{0.2f, 0.5f, 0.7f}));

    // Blocked signals: the move is taken as committed and nothing is said.
    s.blockSignals(true);
    QSignalSpy changed(&s, &RangeGradientSlider::valueChanged);
    s.SetValue(0, false, 0.1f);
    s.blockSignals(false);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(RangeGradientSliderTest, DeferredDragReportsAfterRestAndAtRelease)
{
    slider.SetValues({0.2f, 0.8f});
    QSignalSpy changed(&slider, &RangeGradientSlider::valueChanged);
    QSignalSpy deferredSpy(&slider, &RangeGradientSlider::defferedValueChanged);
    QSignalSpy commit(&slider, &RangeGradientSlider::valueCommit);

    vftest::pointerPress(&slider, at(0.2f));
    vftest::pointerMove(&slider, at(0.3f));
    vftest::pointerMove(&slider, at(0.4f));
    EXPECT_EQ(changed.count(), 0);
    for (int i = 0; i < 7; ++i)
        slider.restTick();
    EXPECT_EQ(changed.count(), 0);
    slider.restTick();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0);
    EXPECT_FLOAT_EQ(changed[0][1].toFloat(), 0.4f);
    EXPECT_EQ(deferredSpy.count(), 1);
    // Further rest with nothing new says nothing.
    for (int i = 0; i < 8; ++i)
        slider.restTick();
    EXPECT_EQ(changed.count(), 1);

    vftest::pointerMove(&slider, at(0.5f));
    vftest::pointerRelease(&slider, at(0.5f));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FLOAT_EQ(changed[1][1].toFloat(), 0.5f);
    EXPECT_EQ(deferredSpy.count(), 2);
    EXPECT_EQ(commit.count(), 1);

    // A press and release without a move commits nothing.
    vftest::pointerClick(&slider, at(0.8f));
    EXPECT_EQ(commit.count(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(RangeGradientSliderTest, UndeferredDragReportsEachMove)
{
    slider.SetDeferred(false);
    slider.SetValues({0.2f, 0.8f});
    QSignalSpy changed(&slider, &RangeGradientSlider::valueChanged);
    QSignalSpy deferredSpy(&slider, &RangeGradientSlider::defferedValueChanged);
    QSignalSpy commit(&slider, &RangeGradientSlider::valueCommit);
    vftest::pointerPress(&slider, at(0.8f));
    vftest::pointerMove(&slider, at(0.7f));
    vftest::pointerMove(&slider, at(0.6f));
    EXPECT_EQ(changed.count(), 2);
    // Dragged against the left neighbour: stops there.
    vftest::pointerMove(&slider, at(0.05f));
    vftest::pointerRelease(&slider, at(0.05f));
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.2f, 0.2f}));
    EXPECT_EQ(deferredSpy.count(), 0);
    EXPECT_EQ(commit.count(), 1);
}

TEST_F(RangeGradientSliderTest, ControlSplitsAJoinedPair)
{
    slider.SetDeferred(false);
    slider.SetPaired(true);

    // Without Control the joined pair moves as one.
    slider.SetValues({0.5f, 0.5f});
    vftest::pointerPress(&slider, at(0.5f));
    vftest::pointerMove(&slider, at(0.3f));
    vftest::pointerRelease(&slider, at(0.3f));
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.3f, 0.3f}));

    // Control on the left half drags the left handle away.
    slider.SetValues({0.5f, 0.5f});
    QPoint leftHalf = at(0.5f) - QPoint(2, 0);
    vftest::pointerPress(&slider, leftHalf, Qt::ControlModifier);
    pointerMoveWith(&slider, at(0.3f) - QPoint(2, 0), Qt::ControlModifier);
    vftest::pointerRelease(&slider, at(0.3f) - QPoint(2, 0), Qt::ControlModifier);
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.3f, 0.5f}));

    // Control on the left half dragged to the right: the drag changes over to the right handle.
    slider.SetValues({0.5f, 0.5f});
    vftest::pointerPress(&slider, leftHalf, Qt::ControlModifier);
    pointerMoveWith(&slider, at(0.6f) - QPoint(2, 0), Qt::ControlModifier);
    pointerMoveWith(&slider, at(0.7f) - QPoint(2, 0), Qt::ControlModifier);
    vftest::pointerRelease(&slider, at(0.7f) - QPoint(2, 0), Qt::ControlModifier);
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.5f, 0.7f}));
}

TEST_F(RangeGradientSliderTest, PressOnPairsStackedAtTheEndGrabsOneThatMovesLeft)
{
    slider.SetDeferred(false);
    slider.SetPaired(true);
    slider.SetValues({0.5f, 0.6f, 0.9f, 1.0f});
    // Dragging handle 2 to the end brings it to the top of the drawing order.
    vftest::pointerPress(&slider, at(0.9f) - QPoint(2, 0));
    vftest::pointerMove(&slider, at(1.0f) - QPoint(2, 0));
    vftest::pointerRelease(&slider, at(1.0f) - QPoint(2, 0));
    slider.SetValue(1, false, 1.0f);
    ASSERT_EQ(valuesOf(slider), (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f}));

    vftest::pointerPress(&slider, at(1.0f));
    vftest::pointerMove(&slider, at(0.8f));
    vftest::pointerRelease(&slider, at(0.8f));
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.5f, 0.8f, 1.0f, 1.0f}));
}

TEST_F(RangeGradientSliderTest, LockedHandlesAreNotPicked)
{
    slider.SetValues({0.5f});
    slider.SetLocked(0, true);
    QSignalSpy commit(&slider, &RangeGradientSlider::valueCommit);
    vftest::pointerPress(&slider, at(0.5f));
    vftest::pointerMove(&slider, at(0.2f));
    vftest::pointerRelease(&slider, at(0.2f));
    EXPECT_EQ(valuesOf(slider), (std::vector<float>{0.5f}));
    EXPECT_EQ(commit.count(), 0);
}

TEST_F(RangeGradientSliderTest, HandlePictures)
{
    const QRgb window = 0xFF112233, midlight = 0xFF445566, red = 0xFFFF0000, blue = 0xFF0000FF,
               green = 0xFF00FF00;
    auto grabbed = [this] { return slider.grab().toImage().convertToFormat(QImage::Format_ARGB32); };

    // One full handle at 0.5: left edge x = 50, its rows 12..19.
    slider.SetValues({0.5f});
    slider.SetHandleColors(0, Qt::red, Qt::blue);
    QImage image = grabbed();
    EXPECT_EQ(image.pixel(54, 12), blue); // apex
    EXPECT_EQ(image.pixel(50, 19), blue); // bottom left corner
    EXPECT_EQ(image.pixel(58, 19), blue); // bottom right corner
    EXPECT_EQ(image.pixel(54, 17), red);  // no joined mark unpaired
    EXPECT_EQ(image.pixel(52, 16), red);
    EXPECT_EQ(image.pixel(50, 15), midlight); // a transparent corner over the frame's bottom line
    // The frame and the bar.
    EXPECT_EQ(image.pixel(3, 5), midlight);
    EXPECT_EQ(image.pixel(104, 5), midlight);
    EXPECT_EQ(image.pixel(30, 15), midlight);
    EXPECT_EQ(image.pixel(0, 5), window);
    // The gradient runs from x = 0, not from the bar's left edge.
    EXPECT_EQ(image.pixel(4, 5), 0xFF0B0B0Bu);
    EXPECT_GE(qRed(image.pixel(103, 5)), 250);

    // Paired and apart: a left half and a right half.
    slider.SetPaired(true);
    slider.SetValues({0.2f, 0.6f});
    slider.SetHandleColors(0, Qt::red, Qt::blue);
    slider.SetHandleColors(1, Qt::green, Qt::blue);
    image = grabbed();
    EXPECT_EQ(image.pixel(22, 17), red);
    EXPECT_NE(image.pixel(26, 17), red);
    EXPECT_EQ(image.pixel(24, 17), blue); // the half's straight edge
    EXPECT_EQ(image.pixel(66, 17), green);
    EXPECT_NE(image.pixel(62, 17), green);

    // Joined: the even handle full with the mark, the odd one not drawn.
    slider.SetValue(1, false, 0.2f);
    image = grabbed();
    for (int y = 16; y <= 19; ++y)
        EXPECT_EQ(image.pixel(24, y), blue) << y;
    EXPECT_EQ(image.pixel(23, 17), red);
    EXPECT_EQ(image.pixel(25, 17), red);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), green) << x << "," << y;
}

} // namespace
