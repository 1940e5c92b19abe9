// The darken operators: worked values of each destination type on both roads (the scalar road of a
// 1 x 1 piece, the rows of a 16 x 1 one), the conversions of a kept backdrop, the saturation of
// floats outside 0..1, and the shortcut and opacity rules of the separable families.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_darken.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::WorkedValue;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Darken, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(
        &createDarkenProcessing,
        {
            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
            {-1, -1, -1, -1, 100, 255, 50, 255, 1.0f, false, 50, 50},
            {-1, -1, -1, -1, 100, 255, 50, 255, 1.0f, true, 100, 100},
            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 200, 200},
            {-1, -1, -1, -1, 255, 255, 255, 255, 1.0f, false, 255, 255},
            {-1, -1, -1, -1, 0, 255, 0, 255, 1.0f, true, 0, 0},
            {-1, -1, -1, -1, 100, 255, 50, 255, 0.5f, false, 75, 75},
            {-1, -1, -1, -1, 100, 255, 50, 128, 1.0f, false, 75, 75},
            {-1, -1, -1, -1, 10, 128, 200, 128, 1.0f, false, 73, 73},
            {-1, -1, -1, -1, 200, 128, 100, 128, 0.5f, false, 160, 160},
            {-1, -1, -1, -1, 200, 128, 100, 128, 0.5f, true, 180, 180},
            // r exactly 36.5 and 140.5: the rows round to even, the scalar road up.
            {-1, -1, -1, -1, 2, 170, 140, 170, 1.0f, false, 37, 36},
            {-1, -1, -1, -1, 102, 68, 166, 140, 1.0f, false, 141, 140},
            // A zero opacity or layer alpha over a covered backdrop keeps the backdrop exactly.
            {-1, -1, -1, -1, 123, 200, 50, 255, 0.0f, false, 123, 123},
            {-1, -1, -1, -1, 123, 200, 50, 0, 1.0f, true, 123, 123},
            // Both alphas 0: the backdrop, converted from its own type.
            {-1, -1, -1, -1, 200, 0, 7, 0, 1.0f, false, 200, 200},
            {-1, -1, -1, -1, 200, 0, 7, 0, 1.0f, true, 200, 200},
            {-1, -2, -1, -1, 128, 0, 7, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 129, 0, 7, 0, 1.0f, false, 0, 0},
            {-1, -2, -1, -1, 130, 0, 7, 0, 1.0f, false, 1, 1},
            {-1, -2, -1, -1, 386, 0, 7, 0, 1.0f, false, 1, 1},
            {-1, -2, -1, -1, 65535, 0, 7, 0, 1.0f, false, 255, 255},
            {-1, -2, -1, -1, 128, 0, 7, 0, 1.0f, true, 1, 1},
            {-1, -2, -1, -1, 386, 0, 7, 0, 1.0f, true, 2, 2},
            {-1, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, false, 128, 128},
            {-1, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, true, 127, 127},
            // Floats outside 0..1 saturate (the rows of old stored the low byte: 126 and 255).
            {-1, -3, -1, -1, 1.5, 0, 7, 0, 1.0f, false, 255, 255},
            {-1, -3, -1, -1, -1.0 / 255, 0, 7, 0, 1.0f, false, 0, 0},
            {-1, -3, -1, -1, kNaN, 0, 7, 0, 1.0f, false, 0, 0},
            {-1, -3, -1, -1, kNaN, 0, 7, 0, 1.0f, true, 255, 255},
            // Ao = 1 and co = Cb: r = 229.5 rounds to the even 230 on the rows as well.
            {-1, -3, -1, -1, 0.9, 1.0, 7, 0, 1.0f, false, 230, 230},
            {-1, -3, -1, -1, 0.9, 1.0, 7, 0, 1.0f, true, 229, 229},
            // A NaN layer colour makes co NaN: both roads give 0 (the rows of old gave full scale).
            {-1, -1, -3, -3, 100, 255, kNaN, 1.0, 1.0f, false, 0, 0},
            {-1, -1, -3, -3, 100, 255, kNaN, 1.0, 1.0f, true, 255, 255},
            {-1, -1, -3, -3, 100, 255, -1.0, 1.0, 1.0f, false, 0, 0},
            {-1, -1, -3, -3, 100, 255, -1.0, 1.0, 1.0f, true, 100, 100},
        });
}

TEST(Darken, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createDarkenProcessing,
                        {
                            {-2, -2, -2, -2, 1000, 65535, 30000, 65535, 1.0f, false, 1000, 1000},
                            {-2, -2, -2, -2, 1000, 65535, 30000, 65535, 1.0f, true, 30000, 30000},
                            {-2, -2, -2, -2, 65535, 65535, 65535, 65535, 1.0f, false, 65535, 65535},
                            {-2, -1, -1, -1, 200, 255, 100, 128, 1.0f, false, 38500, 38500},
                            {-2, -1, -1, -1, 200, 255, 100, 128, 1.0f, true, 51400, 51400},
                            {-2, -1, -1, -1, 128, 0, 7, 0, 1.0f, false, 32896, 32896},
                            {-2, -1, -1, -1, 1, 0, 7, 0, 1.0f, true, 257, 257},
                            {-2, -1, -1, -1, 200, 0, 7, 0, 1.0f, true, 51400, 51400},
                            {-2, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -1, -1, 0.5, 0, 7, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -1, -1, 1.5, 0, 7, 0, 1.0f, false, 65535, 65535},
                            {-2, -3, -1, -1, -0.25, 0, 7, 0, 1.0f, false, 0, 0},
                            {-2, -3, -1, -1, kNaN, 0, 7, 0, 1.0f, true, 65535, 65535},
                            {-2, -2, -3, -3, 1000, 65535, HUGE_VAL, 1.0, 1.0f, false, 0, 0},
                        });
}

TEST(Darken, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(
        &createDarkenProcessing,
        {
            {-3, -1, -1, -1, 100, 255, 50, 255, 1.0f, false, 0.19607845, 0.19607845},
            {-3, -1, -1, -1, 100, 255, 50, 255, 1.0f, true, 0.39215684, 0.39215684},
            {-3, -3, -3, -3, 1.0, 1.0, 1.0, 1.0, 1.0f, false, 1.0, 1.0},
            {-3, -3, -3, -3, 2.0, 1.0, 3.0, 1.0, 1.0f, false, 1.0, 1.0},
            {-3, -3, -3, -3, -0.5, 1.0, 0.2, 1.0, 1.0f, false, -0.5, -0.5},
            {-3, -3, -3, -3, -0.5, 1.0, 0.2, 1.0, 1.0f, true, 0.19999999, 0.19999999},
            {-3, -3, -3, -3, -0.5, 1.0, 7, 0, 1.0f, false, -0.5, -0.5},
            {-3, -3, -3, -3, 2.0, 1.0, 7, 0, 1.0f, false, 1.0, 1.0},
            {-3, -3, -3, -3, -0.5, 1.0, 7, 0, 1.0f, true, 0.0, 0.0},
            {-3, -3, -3, -3, 2.0, 1.0, 7, 0, 1.0f, true, 2.0, 2.0},
            {-3, -3, -3, -3, 0.943356693, 0.648974538, 7, 0, 1.0f, false, 0.943356633, 0.943356633},
            {-3, -3, -3, -3, 1.5, 0.7, 7, 0, 1.0f, true, 1.5, 1.5},
            {-3, -3, -3, -3, 0.1, 0.7, 7, 0, 1.0f, true, 0.0999999642, 0.0999999642},
            // Both alphas 0: the backdrop converted, complemented twice under `inverted`.
            {-3, -3, -3, -3, 1.5, 0, 7, 0, 1.0f, false, 1.5, 1.5},
            {-3, -3, -3, -3, 0.1, 0, 7, 0, 1.0f, true, 0.100000024, 0.100000024},
            {-3, -3, -3, -3, kNaN, 0, 7, 0, 1.0f, false, kNaN, kNaN},
            {-3, -1, -1, -1, 128, 0, 7, 0, 1.0f, false, 0.50196081, 0.50196081},
            {-3, -1, -1, -1, 128, 0, 7, 0, 1.0f, true, 0.50196075, 0.50196075},
            {-3, -1, -1, -1, 1, 0, 7, 0, 1.0f, false, 0.003921569, 0.003921569},
            {-3, -1, -1, -1, 1, 0, 7, 0, 1.0f, true, 0.0039215088, 0.0039215088},
            {-3, -1, -1, -1, 255, 0, 7, 0, 1.0f, true, 1.0, 1.0},
            // A NaN colour where Ao is not 0: NaN on both roads (the rows of old stored 1.0).
            {-3, -3, -3, -3, 0.5, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
        });
}

// The shortcut of the separable families: 1 at a zero opacity and for a uniform zero layer alpha
// (-0.0 counts, NaN does not), -1 when all four inputs are uniform, else 0. The other values are
// never read.
TEST(Darken, ShortcutAnswers)
{
    struct Case {
        float opacity;
        bool x1, a1, x2;
        int a2; // -1: not uniform; 0: +0.0, 1: -0.0, 2: NaN, 3: 0.5
        int expected;
    };
    const Case cases[] = {
        {0.0f, false, false, false, -1, 1}, {-0.5f, true, true, true, 3, 1},
        {1.0f, false, false, false, 0, 1},  {1.0f, false, false, false, 1, 1},
        {1.0f, true, true, true, 0, 1},     {1.0f, false, false, false, 2, 0},
        {1.0f, true, true, true, 2, -1},    {0.3f, true, true, true, 3, -1},
        {0.3f, true, false, true, 3, 0},    {0.3f, true, true, true, -1, 0},
    };
    const float a2Values[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    for (int d : {-1, -3})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "d " << d << " opacity " << c.opacity << " a2 " << c.a2);
            auto op = createDarkenProcessing(d, -1, -1, -2, -3);
            ASSERT_TRUE(op);
            op->setOpacity(c.opacity);
            const uint8_t u8 = 77;
            const uint16_t u16 = 9;
            const float a2 = c.a2 >= 0 ? a2Values[c.a2] : 0.0f;
            EXPECT_EQ(op->checkShortcut(c.x1 ? &u8 : nullptr, c.a1 ? &u8 : nullptr, c.x2 ? &u16 : nullptr,
                                        c.a2 >= 0 ? &a2 : nullptr),
                      c.expected);
            EXPECT_EQ(op->alwaysCheckShortcut(), c.opacity <= 0.0f);
        }
    // Integer layer alphas: only 0 is zero.
    auto op = createDarkenProcessing(-1, -1, -1, -1, -2);
    const uint16_t zero = 0, one = 1;
    EXPECT_EQ(op->checkShortcut(nullptr, nullptr, nullptr, &zero), 1);
    EXPECT_EQ(op->checkShortcut(nullptr, nullptr, nullptr, &one), 0);
}

TEST(Darken, OpacityIsClampedForTheKernels)
{
    struct Case {
        float given, clamped;
    };
    const Case cases[] = {{-0.5f, 0.0f},
                          {2.0f, 1.0f},
                          {0.25f, 0.25f},
                          {-0.0f, 0.0f},
                          {HUGE_VALF, 1.0f},
                          {-HUGE_VALF, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        auto op = createDarkenProcessing(-1, -1, -1, -1, -1);
        op->setOpacity(c.given);
        auto& f = vftest::combinerFields(*op);
        EXPECT_EQ(std::signbit(f.clampedOpacity), false) << c.given;
        EXPECT_EQ(f.clampedOpacity, c.clamped) << c.given;
        EXPECT_EQ(op->alwaysCheckShortcut(), c.clamped == 0.0f) << c.given;
        if (std::isnan(c.given))
            EXPECT_TRUE(std::isnan(op->opacity));
        else
            EXPECT_EQ(op->opacity, c.given);
    }
}

} // namespace
