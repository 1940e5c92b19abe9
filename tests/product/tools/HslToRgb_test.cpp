/*
 * Checks the HSL conversion in two ways: against QColor on a grid of hues, saturations and
 * lightnesses to within one byte step, and against exact float results for pure colours, greys and
 * input out of range.
 */
#include "product/tools/HslToRgb.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>

namespace {

int byteOf(float v)
{
    // The cast truncates, so the added 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<int>(v * 255.0f + 0.5f);
}

TEST(HslToRgb, AgreesWithTheToolkitOverTheHueCircle)
{
    for (int hi = -24; hi <= 24; ++hi) {
        for (float s : {0.0f, 0.25f, 0.5f, 1.0f}) {
            for (float l : {0.0f, 0.2f, 0.5f, 0.75f, 1.0f}) {
                const float h = hi / 24.0f;
                const Zenfa::RgbF c = Zenfa::hslToRgb(h, s, l);
                // QColor takes hues from 0 to 1 only, so the hue is wrapped first: -0.25 becomes
                // 0.75, and both -1 and 1 become 0.
                const QColor q = QColor::fromHslF(h < 0 ? h + 1.0f : std::fmod(h, 1.0f), s, l);
                SCOPED_TRACE(testing::Message() << h << " " << s << " " << l);
                EXPECT_NEAR(byteOf(c.r), q.red(), 1);
                EXPECT_NEAR(byteOf(c.g), q.green(), 1);
                EXPECT_NEAR(byteOf(c.b), q.blue(), 1);
            }
        }
    }
}

TEST(HslToRgb, ClampsAndKeepsGreysExact)
{
    // Saturation 2 must act as 1, lightness 1.5 as 1, and a saturation that is negative or not a
    // number must give the plain grey of the lightness.
    struct Case {
        float h, s, l;
        float r, g, b;
    } cases[] = {
        {0.3f, 0.0f, 0.4f, 0.4f, 0.4f, 0.4f},           {0.3f, -1.0f, 1.5f, 1.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},           {1.0f / 3.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f},
        {2.0f / 3.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f},    {0.5f, 2.0f, 0.5f, 0.0f, 1.0f, 1.0f},
        {0.25f, std::nanf(""), 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const Zenfa::RgbF out = Zenfa::hslToRgb(c.h, c.s, c.l);
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.l);
        EXPECT_FLOAT_EQ(out.r, c.r);
        EXPECT_FLOAT_EQ(out.g, c.g);
        EXPECT_FLOAT_EQ(out.b, c.b);
    }
}

} // namespace
