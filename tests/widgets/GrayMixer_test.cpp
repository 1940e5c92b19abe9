// The grey mixer: which sector and weight a point stands for, the reset on the inner hexagon,
// and one announcement per drag.

#include "support/PointerScript.h"
#include "widgets/GrayMixer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Zenfa::GUI::GrayMixer;

// These numbers are the sectors returned by hitTest and also the indexes into values(). They do
// not follow the circle: going anticlockwise from three o'clock the sectors are Red, Magenta,
// Blue, Cyan, Green, Yellow.
enum { Red, Green, Blue, Cyan, Magenta, Yellow };

class GrayMixerTest : public ::testing::Test {
protected:
    // Declared before the mixer, so the application exists when the widget is built and is still
    // there when it is destroyed.
    vftest::WidgetApplication app;
    // 141 x 121: the centre is (70, 60), the outer hexagon fits.
    GrayMixer mixer;
    // The middle pixel of the size set in SetUp: (141 - 1) / 2 = 70 and (121 - 1) / 2 = 60. The
    // two must change together.
    const QPoint centre{70, 60};

    void SetUp() override
    {
        mixer.resize(141, 121);
        ASSERT_TRUE(vftest::showActive(&mixer));
    }
};

TEST_F(GrayMixerTest, HitTestAcrossSectorBordersAndAlongTheStraightEdge)
{
    struct Case {
        const char* what;
        QPoint fromCentre; // y down
        int sector;
        float value; // NaN: not checked
    };
    const float any = std::numeric_limits<float>::quiet_NaN();
    // Weight at distance r along a sector's middle: (r - 15) x 5 / 49 - 2.
    const float at40 = float(25.0 * 5 / 49 - 2);
    // The weight formula is clamped to -2..3. The centre would give (0 - 15) x 5 / 49 - 2 = -3.5
    // and becomes -2; 64 gives exactly 3, and so does anything beyond. For (30, -17) the hexagonal
    // distance is 30 + 17 / 1.732 = 39.8, yet the weight of a whole 40 is expected. The border
    // cases lie a pixel apart: (10, -17) is at 59.5 degrees, (10, -18) at 60.9.
    const Case cases[] = {
        {"centre", QPoint(0, 0), Red, -2.0f},
        {"just above three o'clock", QPoint(20, -1), Red, any},
        {"just below three o'clock", QPoint(20, 1), Yellow, any},
        {"below 60 degrees up", QPoint(10, -17), Red, any},
        {"above 60 degrees up", QPoint(10, -18), Magenta, any},
        {"left of twelve o'clock", QPoint(-1, -20), Magenta, any},
        {"short of 120 degrees up", QPoint(-10, -18), Magenta, any},
        {"past 120 degrees up", QPoint(-10, -17), Blue, any},
        {"just above nine o'clock", QPoint(-20, -1), Blue, any},
        {"just below nine o'clock", QPoint(-20, 1), Cyan, any},
        {"past 60 degrees down, left", QPoint(-10, 18), Green, any},
        {"before 60 degrees down, right", QPoint(10, 17), Yellow, any},
        {"past 60 degrees down, right", QPoint(10, 18), Green, any},
        {"a hexagon corner at radius 40", QPoint(40, 0), Red, at40},
        {"the middle of that hexagon edge", QPoint(30, -17), Red, at40},
        {"on the inner hexagon", QPoint(15, 0), Red, -2.0f},
        {"on the outer hexagon", QPoint(64, 0), Red, 3.0f},
        {"beyond the outer hexagon", QPoint(0, 90), Green, 3.0f},
    };
    for (const Case& c : cases) {
        const GrayMixer::Hit hit = GrayMixer::hitTest(c.fromCentre, 1.0);
        EXPECT_EQ(hit.sector, c.sector) << c.what;
        // NaN is the one value that differs from itself, so this skips the cases marked as any.
        if (c.value == c.value) {
            EXPECT_FLOAT_EQ(hit.value, c.value) << c.what;
        }
    }
}

TEST_F(GrayMixerTest, APressOnTheInnerHexagonResetsEveryWeight)
{
    // Set before the spy is attached, so its own announcement is not counted.
    mixer.setValues({1, 2, 3, -1, 0, 0.5f});
    QSignalSpy changed(&mixer, &GrayMixer::changed);
    // An offset of (5, 5) lies well inside the inner hexagon, whose radius is 15. The weights
    // change at the press, but the signal waits for the release.
    vftest::pointerPress(&mixer, centre + QPoint(5, 5));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(mixer.values(), GrayMixer::Values({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    vftest::pointerRelease(&mixer, centre + QPoint(5, 5));
    EXPECT_EQ(changed.count(), 1);

    // Everything is at 0.5 already: nothing to announce.
    vftest::pointerClick(&mixer, centre);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GrayMixerTest, ADragStaysInItsSectorAndAnnouncesOnceAtTheRelease)
{
    QSignalSpy changed(&mixer, &GrayMixer::changed);
    // The distance is about 40 + 5 / 1.732 = 43, a weight near 0.86 and so above the 0.5 it starts
    // from. Ten pixels further out it must rise again.
    vftest::pointerPress(&mixer, centre + QPoint(40, -5)); // red
    const float pressedRed = mixer.values()[Red];
    EXPECT_GT(pressedRed, 0.5f);
    vftest::pointerMove(&mixer, centre + QPoint(50, -5));
    const float draggedRed = mixer.values()[Red];
    EXPECT_GT(draggedRed, pressedRed);
    // Across the border into magenta: both weights stay.
    vftest::pointerMove(&mixer, centre + QPoint(10, -40));
    EXPECT_EQ(mixer.values()[Red], draggedRed);
    EXPECT_EQ(mixer.values()[Magenta], 0.5f);
    EXPECT_EQ(changed.count(), 0);
    vftest::pointerRelease(&mixer, centre + QPoint(10, -40));
    EXPECT_EQ(changed.count(), 1);

    // With the button up, moves change nothing.
    vftest::pointerMove(&mixer, centre + QPoint(30, -5));
    EXPECT_EQ(mixer.values()[Red], draggedRed);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(GrayMixerTest, SetterAnnouncesOnlyNewValues)
{
    QSignalSpy changed(&mixer, &GrayMixer::changed);
    // These are the weights a new mixer starts with, so nothing is new and no signal may come.
    mixer.setValues({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(changed.count(), 0);
    // Differs from the starting weights in the last one alone, which is enough for a signal.
    // Setting the same values again is silent.
    const GrayMixer::Values next{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -1.0f};
    mixer.setValues(next);
    EXPECT_EQ(changed.count(), 1);
    mixer.setValues(next);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
