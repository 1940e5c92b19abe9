// The Keys kernel's pieces in both arithmetic orders: the kernel's values where every order is
// exact, and a distance where the orders part, which is why both are kept.

#include "pixels/KeysKernel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zenfa::DataStorage;

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(KeysKernel, ValuesAtExactDistances)
{
    const struct {
        float d;
        float value;
    } inner[] = {{0.0f, 1.0f}, {0.25f, 0.87890625f}, {0.5f, 0.59375f}, {0.75f, 0.26171875f}, {1.0f, 0.0f}},
      outer[] = {{1.0f, 0.0f}, {1.25f, -0.10546875f}, {1.5f, -0.09375f}, {1.75f, -0.03515625f}, {2.0f, 0.0f}};
    for (const auto& row : inner) {
        EXPECT_EQ(keysInnerByPowers(row.d), row.value) << row.d;
        EXPECT_EQ(keysInnerHorner(row.d), row.value) << row.d;
    }
    for (const auto& row : outer) {
        EXPECT_EQ(keysOuterByPowers(row.d), row.value) << row.d;
        EXPECT_EQ(keysOuterHorner(row.d), row.value) << row.d;
    }
    // The four taps of a fraction sum to one.
    const float t = 0.5f;
    EXPECT_EQ(keysOuterHorner(1.0f + t) + keysInnerHorner(t) + keysInnerHorner(1.0f - t) +
                  keysOuterHorner(2.0f - t),
              1.0f);
}

TEST(KeysKernel, TheOrdersDifferInTheLastBits)
{
    const float d = 0.00870323181f;
    EXPECT_FALSE(sameBits(keysInnerByPowers(d), keysInnerHorner(d)));
    EXPECT_NEAR(keysInnerByPowers(d), keysInnerHorner(d), 1e-6f);
    const float far = 1.00017834f;
    EXPECT_FALSE(sameBits(keysOuterByPowers(far), keysOuterHorner(far)));
    EXPECT_NEAR(keysOuterByPowers(far), keysOuterHorner(far), 1e-6f);
}

} // namespace
