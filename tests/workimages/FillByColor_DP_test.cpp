// The colour fill operator: worked values on both kernel roads, the shortcut rule, vector rows
// against the element rule, and whole channels through the tile driver with the destination
// being the source channel, as the image preparation uses it.

#include "workimages/FillByColor_DP.h"

#include "pixels/ApplyProcessing.h"
#include "pixels/DataConvert.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// The rule as written for the operator, element by element.
template <class T> T expectedFill(T c, T s, T m)
{
    if constexpr (sizeof(T) == 4) {
        return s >= c ? m * (s - c) + c : c - m * (c - s);
    } else {
        const uint32_t full = sizeof(T) == 1 ? 255u : 65535u;
        return c > s ? T(c - uint32_t(c - s) * m / full) : T(c + uint32_t(s - c) * m / full);
    }
}

struct WorkedValue {
    int type;
    double colour, source, weight, expected;
};

class FillWorkedValues : public ::testing::TestWithParam<WorkedValue> {};

BaseDataProcessing::shared_ptr_t makeFill(int type, double colour)
{
    if (type == TypeU8)
        return new FillByColor_DP<TypeU8>(uint8_t(colour));
    if (type == TypeU16)
        return new FillByColor_DP<TypeU16>(uint16_t(colour));
    return new FillByColor_DP<TypeFloat>(float(colour));
}

TEST_P(FillWorkedValues, BothRoadsGiveTheValue)
{
    const WorkedValue v = GetParam();
    auto op = makeFill(v.type, v.colour);
    // Width 1 is the element loop; 16 and 64 take the vector rows where the type has them.
    for (int width : {1, 5, 16, 23, 64})
        EXPECT_EQ(runElements(*op, width, v.source, v.weight), v.expected) << "width " << width;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillWorkedValues,
    ::testing::Values(WorkedValue{TypeU8, 255, 0, 128, 127}, WorkedValue{TypeU8, 255, 200, 128, 228},
                      WorkedValue{TypeU8, 10, 200, 0, 10}, WorkedValue{TypeU8, 10, 200, 255, 200},
                      WorkedValue{TypeU8, 10, 200, 100, 84}, WorkedValue{TypeU16, 0, 65535, 1, 1},
                      WorkedValue{TypeU16, 0, 65535, 0, 0}, WorkedValue{TypeU16, 0, 65535, 65535, 65535},
                      WorkedValue{TypeU16, 65535, 0, 32768, 32767}, WorkedValue{TypeU16, 65535, 0, 65534, 1},
                      WorkedValue{TypeU16, 1000, 1000, 12345, 1000},
                      WorkedValue{TypeFloat, 1.0, 0.25, 0.5, 0.625},
                      WorkedValue{TypeFloat, 0.25, 1.0, 0.5, 0.625},
                      WorkedValue{TypeFloat, 0.5, 0.75, 0.0, 0.5},
                      WorkedValue{TypeFloat, 0.5, 0.75, 1.0, 0.75}));

TEST(FillByColor, PlaneTypesAndOpacity)
{
    FillByColor_DP<TypeU16> op(7);
    EXPECT_EQ(op.planeType(0), TypeU16);
    EXPECT_EQ(op.planeType(1), TypeU16);
    EXPECT_EQ(op.planeType(2), TypeU16);
    EXPECT_EQ(op.planeType(3), 0);
    EXPECT_EQ(op.planeType(-1), 0);
    EXPECT_FALSE(op.alwaysCheckShortcut());
    op.setOpacity(0.25f);
    EXPECT_EQ(op.opacity, 0.25f);
    EXPECT_EQ(op.colour, 7);
}

template <class T> void checkShortcutTable()
{
    constexpr int code = typeCode<T>();
    FillByColor_DP<code> op(T(3));
    const T zero = 0, full = fullValue<T>(), mid = sizeof(T) == 4 ? T(0.5f) : T(100);
    const T almostFull = sizeof(T) == 4 ? std::nextafter(1.0f, 0.0f) : T(full - 1);
    const T s = mid;
    EXPECT_EQ(op.checkShortcut(nullptr, &zero), -1);
    EXPECT_EQ(op.checkShortcut(&s, &zero), -1);
    EXPECT_EQ(op.checkShortcut(nullptr, &full), 1);
    EXPECT_EQ(op.checkShortcut(&s, &full), 1);
    EXPECT_EQ(op.checkShortcut(&s, &mid), -1);
    EXPECT_EQ(op.checkShortcut(nullptr, &mid), 0);
    EXPECT_EQ(op.checkShortcut(nullptr, &almostFull), 0);
    EXPECT_EQ(op.checkShortcut(&s, nullptr), 0);
    EXPECT_EQ(op.checkShortcut(nullptr, nullptr), 0);
    // The other plane counts keep the base rule.
    EXPECT_EQ(op.checkShortcut(&s), -1);
    EXPECT_EQ(op.checkShortcut(nullptr), 0);
    EXPECT_EQ(op.checkShortcut(&s, &s, &s), -1);
    EXPECT_EQ(op.checkShortcut(&s, nullptr, &s), 0);
}

TEST(FillByColor, ShortcutRule)
{
    checkShortcutTable<uint8_t>();
    checkShortcutTable<uint16_t>();
    checkShortcutTable<float>();
}

// Blocks of 64 x 64 whose values mix random elements with the extremes of the type.
template <class T> std::vector<T> randomBlock(std::mt19937& rng)
{
    std::vector<T> v(64 * 64);
    for (size_t i = 0; i < v.size(); ++i) {
        const uint32_t pick = rng() % 8;
        if constexpr (sizeof(T) == 4) {
            const float odd[] = {0.0f, 1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.5f, -0.25f};
            v[i] = pick < 6 && rng() % 4 == 0 ? odd[pick] : float(rng() % 65536) / 65535.0f;
        } else {
            v[i] = pick == 0   ? T(0)
                   : pick == 1 ? fullValue<T>()
                   : pick == 2 ? T(fullValue<T>() - 1)
                               : T(rng());
        }
    }
    return v;
}

template <class T> void vectorRowsMatchScalar()
{
    constexpr int code = typeCode<T>();
    using Op = FillByColor_DP<code>;
    std::mt19937 rng(code == TypeU16 ? 11 : 12);
    const T colours[] = {T(0), fullValue<T>(), sizeof(T) == 4 ? T(0.3f) : T(12345),
                         sizeof(T) == 4 ? T(0.9f) : T(1)};
    for (const T c : colours) {
        for (int round = 0; round < 6; ++round) {
            const std::vector<T> s = randomBlock<T>(rng), m = randomBlock<T>(rng);
            for (const ISize dims : {ISize(16, 64), ISize(12, 3), ISize(17, 5), ISize(64, 64), ISize(40, 7),
                                     ISize(64 * 64, 1), ISize(63, 2)}) {
                std::vector<T> want(64 * 64, T(0)), got(64 * 64, T(0));
                Op::scalarRows(want.data(), s.data(), m.data(), c, dims);
                const bool vector = Op::vectorRows(got.data(), s.data(), m.data(), c, dims);
                if (simdLevel() > 0 && dims.width >= (code == TypeU16 ? 16 : 12)) {
                    ASSERT_TRUE(vector) << dims.width << " x " << dims.height;
                }
                if (!vector)
                    continue;
                ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(T)), 0)
                    << dims.width << " x " << dims.height;
                for (int y = 0; y < dims.height; ++y)
                    for (int x = 0; x < dims.width; ++x) {
                        const size_t i = size_t(y) * 64 + x;
                        ASSERT_TRUE(sameElement(got[i], expectedFill(c, s[i], m[i]))) << x << "," << y;
                    }
                // In place, as the driver runs it with the source as destination.
                std::vector<T> inPlace = s;
                ASSERT_TRUE(Op::vectorRows(inPlace.data(), inPlace.data(), m.data(), c, dims));
                for (int y = 0; y < dims.height; ++y)
                    for (int x = 0; x < dims.width; ++x) {
                        const size_t i = size_t(y) * 64 + x;
                        ASSERT_TRUE(sameElement(inPlace[i], want[i])) << "in place " << x << "," << y;
                    }
            }
        }
    }
}

TEST(FillByColor, VectorRowsEqualScalar16)
{
    vectorRowsMatchScalar<uint16_t>();
}

TEST(FillByColor, VectorRowsEqualScalarFloat)
{
    vectorRowsMatchScalar<float>();
}

// Every product |c - s| x m of the 16-bit rule against the vector division: one colour against a
// sweep of sources and all weights.
TEST(FillByColor, VectorRowsExactOverTheWeightRange)
{
    if (simdLevel() <= 0)
        GTEST_SKIP() << "no vector unit";
    using Op = FillByColor_DP<TypeU16>;
    std::vector<uint16_t> s(64 * 64), m(64 * 64), got(64 * 64), want(64 * 64);
    for (const uint16_t c : {uint16_t(0), uint16_t(65535), uint16_t(32768)}) {
        for (uint32_t base = 0; base < 65536; base += 4096) {
            for (size_t i = 0; i < m.size(); ++i) {
                m[i] = uint16_t(base + i);
                s[i] = uint16_t((i * 2654435761u) >> 16);
            }
            ASSERT_TRUE(Op::vectorRows(got.data(), s.data(), m.data(), c, ISize(64, 64)));
            Op::scalarRows(want.data(), s.data(), m.data(), c, ISize(64, 64));
            ASSERT_EQ(got, want) << "colour " << c << " weights from " << base;
        }
    }
}

TEST(FillByColor, PartlyOverlappingBlocksKeepTheElementLoop)
{
    std::vector<uint16_t> buf(64 * 70, 100), m(64 * 64, 30000);
    // The destination starts one element after the source: a vector store would feed later reads.
    EXPECT_FALSE(FillByColor_DP<TypeU16>::vectorRows(buf.data() + 1, buf.data(), m.data(), 0, ISize(32, 4)));
    std::vector<float> fbuf(64 * 70, 0.5f), fm(64 * 64, 0.5f);
    EXPECT_FALSE(
        FillByColor_DP<TypeFloat>::vectorRows(fbuf.data() + 64, fbuf.data(), fm.data(), 0.0f, ISize(32, 4)));
    // Blocks one row apart overlap only when more than one row is covered.
    EXPECT_EQ(
        FillByColor_DP<TypeFloat>::vectorRows(fbuf.data() + 64, fbuf.data(), fm.data(), 0.0f, ISize(32, 1)),
        simdLevel() > 0);
}

// What the driver gives for one element: a uniform weight tile of 0 gives the colour and one of
// full weight the source element itself (for floats (s - c) + c may differ from s in the last
// place); everything else follows the element rule.
template <class T> T expectedThroughDriver(T c, T s, T m, bool weightUniform)
{
    if (weightUniform && m == T(0))
        return c;
    if (weightUniform && m == fullValue<T>())
        return s;
    return expectedFill(c, s, m);
}

// Whole channels through the driver, the source channel also the destination.
template <class T> class FillThroughDriver : public ::testing::Test {
};
using ElementTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(FillThroughDriver, ElementTypes);

TYPED_TEST(FillThroughDriver, InPlaceMatchesTheRule)
{
    using T = TypeParam;
    constexpr int code = typeCode<T>();
    // Tiles of the weight: 0 uniform 0, 1 uniform full, 4 uniform mid; the source has uniform
    // tiles 4 (so tile 4 is uniform in both) and 6.
    const Plane<T> source = operatorPlane<T>(3, {{4, 0.25}, {6, 0.5}});
    const Plane<T> weight = operatorPlane<T>(4, {{0, 0.0}, {1, 1.0}, {4, 0.5}});
    const T colour = sizeof(T) == 4 ? T(0.75f) : T(fullValue<T>() / 3);

    DataChannel channel = makeChannel(source);
    const DataChannel original(channel);
    const DataChannel weights = makeChannel(weight);
    FillByColor_DP<code> op(colour);
    ProcessingTarget target;
    target.channel = &channel;
    target.region.unite(channel.rect());
    applyProcessing(op, target, {&channel, {0, 0}}, {&weights, {0, 0}});

    const Plane<T> got = readChannel<T>(channel);
    const UniformTiles weightUniform(weight);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            ASSERT_TRUE(
                sameElement(got.at(x, y), expectedThroughDriver(colour, source.at(x, y), weight.at(x, y),
                                                                weightUniform.at(x, y))))
                << x << "," << y << ": " << double(got.at(x, y));

    // Weight 0 over a whole tile: the shared uniform tile of the colour.
    ASSERT_TRUE(channel.isTileUniform(0));
    T value;
    channel.tileValue(0, &value);
    EXPECT_TRUE(sameElement(value, colour));
    // The copy taken before the run still shows the source.
    const Plane<T> kept = readChannel<T>(original);
    EXPECT_EQ(std::memcmp(kept.v.data(), source.v.data(), source.v.size() * sizeof(T)), 0);
}

TYPED_TEST(FillThroughDriver, SeparateDestinationAndPartialRegion)
{
    using T = TypeParam;
    constexpr int code = typeCode<T>();
    const Plane<T> source = operatorPlane<T>(5, {{2, 1.0}});
    const Plane<T> weight = operatorPlane<T>(6, {{2, 0.0}, {5, 1.0}});
    const T colour = sizeof(T) == 4 ? T(0.125f) : T(7);
    const T before = sizeof(T) == 4 ? T(0.5f) : T(42);

    DataChannel dst = makeChannel(Plane<T>(source.width, source.height, before));
    const DataChannel src = makeChannel(source), wts = makeChannel(weight);
    FillByColor_DP<code> op(colour);
    ProcessingTarget target;
    target.channel = &dst;
    const IRect area(30, 20, 170, 121);
    target.region.unite(area);
    applyProcessing(op, target, {&src, {0, 0}}, {&wts, {0, 0}});

    const Plane<T> got = readChannel<T>(dst);
    const UniformTiles weightUniform(weight);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const T want =
                area.contains(IPoint(x, y))
                    ? expectedThroughDriver(colour, source.at(x, y), weight.at(x, y), weightUniform.at(x, y))
                    : before;
            ASSERT_TRUE(sameElement(got.at(x, y), want)) << x << "," << y;
        }
}

TYPED_TEST(FillThroughDriver, FullWeightSharesTheSourceTile)
{
    using T = TypeParam;
    constexpr int code = typeCode<T>();
    const Plane<T> source = operatorPlane<T>(7, {});
    const Plane<T> weight = operatorPlane<T>(8, {{1, 1.0}, {2, 0.0}});
    DataChannel dst = makeChannel(Plane<T>(source.width, source.height, T(0)));
    const DataChannel src = makeChannel(source), wts = makeChannel(weight);
    FillByColor_DP<code> op(fullValue<T>());
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(op, target, {&src, {0, 0}}, {&wts, {0, 0}});
    // No per-element work: the destination holds the source's own tile, and the colour's shared tile.
    EXPECT_EQ(dst.tileAt(1), src.tileAt(1));
    ASSERT_TRUE(dst.isTileUniform(2));
    T value;
    dst.tileValue(2, &value);
    EXPECT_TRUE(sameElement(value, fullValue<T>()));
}

} // namespace
