#pragma once
// The driver test shared by the three-plane families whose formula works on both sources in the
// working type and whose shortcut is "a zero source settles it" (minimum, multiply).

#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

namespace vftest {

// Runs op over two 200 x 130 source planes with uniform tiles (seeds seedA and seedB) and compares
// every element with formula(wa, wb) in the working type, converted to the destination; a uniform
// zero source settles its pieces without the formula. Also checks the plane types and the unused
// opacity.
template <class C, class Formula>
void expectZeroSettledFamily(Zenfa::DataStorage::BaseDataProcessing::shared_ptr_t op, uint32_t seedA,
                             uint32_t seedB, Formula formula)
{
    using namespace Zenfa::DataStorage;
    using DT = typename C::DT;
    using AT = typename C::AT;
    using BT = typename C::BT;
    constexpr int W = (C::a == TypeU16 || C::b == TypeU16) ? TypeU16
                      : (C::a == TypeU8 || C::b == TypeU8) ? TypeU8
                                                           : TypeFloat;
    ASSERT_TRUE(op);
    EXPECT_EQ(op->planeType(0), C::dst);
    EXPECT_EQ(op->planeType(1), C::a);
    EXPECT_EQ(op->planeType(2), C::b);
    EXPECT_EQ(op->planeType(3), 0);
    EXPECT_EQ(op->opacity, 0.0f);

    const auto a = operatorPlane<AT>(seedA, {{0, 0.0}, {1, 1.0}, {4, 0.5}, {6, 0.0}, {9, 0.75}});
    const auto b = operatorPlane<BT>(seedB, {{1, 0.0}, {2, 1.0}, {4, 0.25}, {5, 0.0}, {6, 0.0}, {9, 1.0}});
    const Plane<DT> got = runThreePlanes(*op, Plane<DT>(200, 130), a, b);
    const UniformTiles aUniform(a), bUniform(b);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            const AT va = a.at(x, y);
            const BT vb = b.at(x, y);
            DT expected;
            if (aUniform.at(x, y) && va == AT(0))
                expected = refTo<C::dst, C::a>(va);
            else if (bUniform.at(x, y) && vb == BT(0))
                expected = refTo<C::dst, C::b>(vb);
            else
                expected = refTo<C::dst, W>(formula(refTo<W, C::a>(va), refTo<W, C::b>(vb)));
            ASSERT_TRUE(sameElement(got.at(x, y), expected))
                << x << "," << y << ": " << double(got.at(x, y)) << " != " << double(expected);
        }
}

} // namespace vftest
