// The alpha-blend operator: its fields and opacity clamp, the shortcut check and the kernel mode it
// hands to the next tile call, the worked values of every mode, and its vector rows against the
// element loops (forced through the test switch), bit for bit where the two must agree and as a
// table of the documented differences elsewhere.

#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"

#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

struct ScalarRoad {
    explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
    ~ScalarRoad() { Simd::forceScalarRows(false); }
};

bool haveVectorRoad()
{
    return simdLevel() > 0;
}

template <class T> struct alignas(16) Tile {
    T v[64 * 64];
};

// The family's own fields, found through the member that op is.
int32_t& kernelModeOf(BaseDataProcessing& op)
{
#define VF_TRY(D, A, B)                                                                                      \
    if (auto* p = dynamic_cast<DataProcessing_alpha_blend<D, A, B>*>(&op))                                   \
        return p->kernelMode;
    VF_OPERATOR_CODES3(VF_TRY)
#undef VF_TRY
    ADD_FAILURE() << "not an alpha-blend operator";
    static int32_t none = 0;
    return none;
}

float clampedOpacityOf(BaseDataProcessing& op)
{
#define VF_TRY(D, A, B)                                                                                      \
    if (auto* p = dynamic_cast<DataProcessing_alpha_blend<D, A, B>*>(&op))                                   \
        return p->clampedOpacity;
    VF_OPERATOR_CODES3(VF_TRY)
#undef VF_TRY
    ADD_FAILURE() << "not an alpha-blend operator";
    return -1.0f;
}

TEST(AlphaBlend, FactoryMakesEveryMemberWithItsInitialFields)
{
    for (int d : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3}) {
                auto op = makeAlphaBlendProcessing(d, a, b);
                ASSERT_TRUE(op);
                EXPECT_EQ(op->planeType(0), d);
                EXPECT_EQ(op->planeType(1), a);
                EXPECT_EQ(op->planeType(2), b);
                EXPECT_EQ(op->planeType(3), 0);
                EXPECT_EQ(op->planeType(-1), 0);
                EXPECT_EQ(op->opacity, 1.0f);
                EXPECT_EQ(op->refCount(), 1);
            }
    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    EXPECT_EQ(clampedOpacityOf(*op), 1.0f);
    EXPECT_EQ(kernelModeOf(*op), 0);
    EXPECT_FALSE(makeAlphaBlendProcessing(-1, -4, -1));
    EXPECT_FALSE(createAlphaBlendProcessing(-1, -1, 2));
}

TEST(AlphaBlend, SetOpacityKeepsTheValueAndClampsItsCopy)
{
    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    const struct {
        float set, clamped;
        bool always;
    } cases[] = {{1.7f, 1.0f, true}, {-0.2f, 0.0f, true}, {0.5f, 0.5f, false},
                 {1.0f, 1.0f, true}, {0.0f, 0.0f, true},  {std::nanf(""), 0.0f, true}};
    for (const auto& c : cases) {
        op->setOpacity(c.set);
        EXPECT_TRUE(sameElement(op->opacity, c.set));
        EXPECT_EQ(clampedOpacityOf(*op), c.clamped) << c.set;
        EXPECT_EQ(op->alwaysCheckShortcut(), c.always) << c.set;
    }
    op->setOpacity(-0.0f);
    EXPECT_FALSE(std::signbit(clampedOpacityOf(*op)));
}

struct ShortcutCase {
    int a, b;
    float opacity;
    bool aUniform;
    double va;
    bool bUniform;
    double vb;
    int code, mode;
};

TEST(AlphaBlend, ShortcutCodesAndTheKernelModeTheyLeave)
{
    const ShortcutCase cases[] = {
        {-1, -1, 0.0f, false, 0, false, 0, 1, 0}, // opacity 0: source 1, whatever the sources
        {-1, -1, 0.0f, true, 0, true, 200, 1, 0},
        {-1, -1, 0.5f, true, 255, false, 0, 1, 0}, // source 1 full
        {-3, -3, 0.5f, true, 1.0, false, 0, 1, 0},
        {-1, -1, 0.5f, true, 0, false, 0, 0, 4},    // source 1 zero, source 2 mixed
        {-1, -1, 0.5f, true, 0, true, 200, -1, 3},  // 200 x 128 / 255 = 100 differs from 200
        {-1, -1, 0.5f, true, 0, true, 0, 2, 0},     // 0 scaled is 0
        {-2, -2, 1.0f, true, 0, true, 65535, 2, 0}, // q16(65535, 65535) = 65535
        {-3, -3, 1.0f, true, 0, true, 0.25, 2, 0},
        {-3, -3, 0.5f, true, 0, true, 0.25, -1, 3},
        {-1, -1, 0.5f, false, 0, true, 0, 1, 0},    // source 2 zero
        {-1, -1, 1.0f, false, 0, true, 255, 2, 0},  // source 2 full at opacity one
        {-1, -1, 0.5f, false, 0, true, 255, 0, 1},  // ... at opacity 0.5
        {-1, -1, 0.5f, true, 100, true, 58, -1, 1}, // both uniform, source 1 in between
        {-1, -1, 0.5f, true, 100, false, 0, 0, 0},  // source 1 in between, source 2 mixed
        {-1, -1, 1.0f, true, 100, false, 0, 0, 2},
        {-1, -1, 1.0f, false, 0, false, 0, 0, 2},   // asked for every piece at opacity one
        {-3, -3, 0.5f, true, -0.0, false, 0, 0, 4}, // -0.0 counts as zero
        {-3, -3, 0.5f, false, 0, true, -0.0, 1, 0},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.a << "," << c.b << " op " << c.opacity << " a " << c.va << " b " << c.vb);
        auto op = makeAlphaBlendProcessing(-1, c.a, c.b);
        op->setOpacity(c.opacity);
        uint8_t ua[4], ub[4];
        storeElement(c.a, c.va, ua);
        storeElement(c.b, c.vb, ub);
        EXPECT_EQ(op->checkShortcut(c.aUniform ? ua : nullptr, c.bUniform ? ub : nullptr), c.code);
        EXPECT_EQ(kernelModeOf(*op), c.mode);
    }
}

// Every processTile call resets kernelMode, also an empty one and one that ran a vector row.
TEST(AlphaBlend, TileCallConsumesTheKernelMode)
{
    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    int32_t& mode = kernelModeOf(*op);
    op->setOpacity(0.5f);
    alignas(16) uint8_t d[4096] = {}, a[4096] = {}, b[4096];
    std::fill(std::begin(b), std::end(b), uint8_t(200));
    const uint8_t zero = 0;
    for (const ISize dims : {ISize(4096, 1), ISize(8, 2), ISize(16, 0)}) {
        ASSERT_EQ(op->checkShortcut(&zero, nullptr), 0);
        ASSERT_EQ(mode, 4);
        op->processTile(d, a, b, dims, 0);
        EXPECT_EQ(mode, 0);
        if (dims.height > 0) {
            EXPECT_EQ(d[0], 100) << dims.width; // mode 4: 200 scaled by 128 / 255
        }
    }
    // Without the check, a piece runs mode 0 and source 1 is read.
    std::fill(std::begin(a), std::end(a), uint8_t(255));
    op->processTile(d, a, b, ISize(16, 1), 0);
    EXPECT_EQ(d[0], 255);
    // A mode set but not consumed by a 1 x 1 call would leak into the next piece: the -1 path.
    const uint8_t b0 = 200;
    ASSERT_EQ(op->checkShortcut(&zero, &b0), -1);
    uint8_t one = 0;
    op->processTile(&one, &zero, &b0, ISize(1, 1), 0);
    EXPECT_EQ(one, 100);
    EXPECT_EQ(mode, 0);
}

struct ModeCase {
    int d, a, b;
    float opacity;
    int mode;
    double va, vb;
    int width;
    double expected;
};

double runMode(const ModeCase& c)
{
    auto op = makeAlphaBlendProcessing(c.d, c.a, c.b);
    op->setOpacity(c.opacity);
    kernelModeOf(*op) = c.mode;
    return runElements(*op, c.width, c.va, c.vb);
}

TEST(AlphaBlend, WorkedValuesOfTheElementLoops)
{
    ScalarRoad road(true);
    const ModeCase cases[] = {
        {-1, -1, -1, 1.0f, 2, 128, 128, 16, 192},   {-2, -2, -2, 1.0f, 2, 30000, 30000, 16, 46267},
        {-1, -1, -1, 0.5f, 3, 0, 200, 1, 100},      {-3, -3, -3, 0.5f, 3, 0, 0.25, 1, 0.125},
        {-1, -1, -1, 0.3f, 1, 0, 58, 16, 18}, // o8 = 77: 58 x 77 / 255 rounds to 18
        {-1, -1, -1, 0.3f, 0, 0, 58, 16, 17}, // unquantised: 17.4 + 0.5 truncates to 17
        {-1, -1, -2, 0.5f, 4, 0, 40000, 16, 78},    {-2, -1, -1, 1.0f, 4, 0, 200, 16, 51400},
        {-1, -1, -1, 0.5f, 4, 0, 200, 16, 100},     {-1, -1, -1, 0.6f, 1, 48, 116, 16, 105},
        {-2, -1, -1, 1.0f, 2, 202, 6, 16, 52235},   {-1, -1, -2, 0.3137f, 0, 247, 39170, 16, 249},
        {-1, -1, -1, 0.7f, 0, 0, 0, 16, 0},         {-1, -1, -1, 1.0f, 2, 255, 0, 16, 255},
        {-2, -2, -2, 1.0f, 0, 0, 65535, 16, 65535},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(runMode(c), c.expected)
            << c.d << "," << c.a << "," << c.b << " mode " << c.mode << " " << c.va << " " << c.vb;
}

// Float to integer in the element loops is the truncating conversion: a NaN source writes 0.
TEST(AlphaBlend, NanSourceWritesZeroOnBothRoads)
{
    const double nan = std::nan("");
    for (bool scalar : {true, false}) {
        ScalarRoad road(scalar);
        for (int mode : {0, 2}) {
            EXPECT_EQ(runMode({-1, -3, -3, 0.5f, mode, nan, 0.5, 16, 0}), 0) << scalar << " " << mode;
            EXPECT_EQ(runMode({-2, -3, -3, 0.5f, mode, 0.5, nan, 16, 0}), 0) << scalar << " " << mode;
        }
        EXPECT_EQ(runMode({-1, -1, -3, 0.5f, 4, 0, nan, 16, 0}), 0) << scalar;
        EXPECT_EQ(runMode({-2, -1, -3, 0.5f, 4, 0, nan, 16, 0}), 0) << scalar;
    }
}

// The documented points where the vector rows part from the loops.
TEST(AlphaBlend, VectorRowsPartFromTheLoopsWhereDocumented)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    const float tie = 2.5f / 255.0f;
    ASSERT_EQ(tie * 255.0f, 2.5f);
    struct Case {
        ModeCase c;
        double vector;
    } cases[] = {
        {{-2, -1, -1, 1.0f, 2, 202, 6, 16, 52235}, 52234},
        {{-1, -1, -2, 0.3137f, 0, 247, 39170, 16, 249}, 248},
        {{-1, -1, -1, 0.6f, 1, 48, 116, 16, 105}, 104},
        {{-1, -1, -1, tie, 4, 0, 255, 16, 3}, 2},
        {{-1, -1, -3, 1.0f, 4, 0, double(tie), 16, 3}, 2},
        {{-1, -1, -1, 0.5f, 4, 0, 200, 16, 100}, 100},
        {{-1, -1, -2, 0.5f, 4, 0, 40000, 16, 78}, 78},
        {{-2, -1, -1, 1.0f, 4, 0, 200, 16, 51400}, 51400},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.c.d << "," << k.c.a << "," << k.c.b << " mode " << k.c.mode);
        {
            ScalarRoad road(true);
            EXPECT_EQ(runMode(k.c), k.c.expected);
        }
        EXPECT_EQ(runMode(k.c), k.vector);
    }
    // Float destination: two negative zeros stay negative only on the vector road.
    for (int mode : {0, 2}) {
        ModeCase c{-3, -3, -3, 1.0f, mode, -0.0, -0.0, 16, 0};
        EXPECT_TRUE(std::signbit(runMode(c)));
        ScalarRoad road(true);
        EXPECT_FALSE(std::signbit(runMode(c)));
    }
}

// Runs processTile in a mode on both roads over one tile and counts the elements that differ;
// every difference must be the vector road one unit below the loop.
template <int D, int A, int B>
int differingElements(float opacity, int kernel, const Tile<ElementType<A>>& a, const Tile<ElementType<B>>& b,
                      int offset, const ISize& dims, double unit)
{
    using DT = ElementType<D>;
    auto op = makeAlphaBlendProcessing(D, A, B);
    op->setOpacity(opacity);
    int32_t& mode = kernelModeOf(*op);
    auto vec = std::make_unique<Tile<DT>>();
    auto sca = std::make_unique<Tile<DT>>();
    for (bool scalar : {false, true}) {
        ScalarRoad road(scalar);
        mode = kernel;
        op->processTile((scalar ? sca : vec)->v + offset, a.v + offset, b.v + offset, dims, 0);
        EXPECT_EQ(mode, 0);
    }
    int count = 0;
    for (int y = 0; y < dims.height; ++y)
        for (int x = 0; x < dims.width; ++x) {
            const int i = offset + y * 64 + x;
            if (sameElement(vec->v[i], sca->v[i]))
                continue;
            ++count;
            EXPECT_NEAR(double(vec->v[i]), double(sca->v[i]) - unit, unit * 1e-3)
                << "a " << double(a.v[i]) << " b " << double(b.v[i]);
        }
    return count;
}

template <int D> int eightBitPairs(float opacity, int mode)
{
    auto a = std::make_unique<Tile<uint8_t>>();
    auto b = std::make_unique<Tile<uint8_t>>();
    int total = 0;
    for (int block = 0; block < 16; ++block) {
        for (int i = 0; i < 4096; ++i) {
            a->v[i] = uint8_t((block * 4096 + i) >> 8);
            b->v[i] = uint8_t(i & 255);
        }
        total += differingElements<D, -1, -1>(opacity, mode, *a, *b, 0, ISize(4096, 1), 1.0);
    }
    return total;
}

TEST(AlphaBlend, EightBitPairsOnBothRoads)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    // u8 destination: all 65,536 pairs agree at opacity one and in mode 0.
    EXPECT_EQ(eightBitPairs<-1>(1.0f, 2), 0);
    EXPECT_EQ(eightBitPairs<-1>(0.6f, 0), 0);
    EXPECT_EQ(eightBitPairs<-1>(0.3137f, 0), 0);
    // u16 destination at opacity one: 61 pairs where the loop's + 0.5 rounds up and the row does not.
    EXPECT_EQ(eightBitPairs<-2>(1.0f, 2), 61);
    // Mode 4 scales source 2 alone: equal for an opacity without a tie.
    EXPECT_EQ(eightBitPairs<-1>(0.5f, 4), 0);
    EXPECT_EQ(eightBitPairs<-2>(0.35f, 4), 0);
    EXPECT_EQ(eightBitPairs<-3>(0.75f, 4), 0);
}

// Values spread over 0..1 (floats) or the whole range (integers), with the ends.
template <class T> void fillSource(Tile<T>& t, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (T& e : t.v) {
        if constexpr (sizeof(T) == 4)
            e = float(rng() % 1000001) / 1000000.0f;
        else
            e = T(rng());
    }
    t.v[0] = T(0);
    t.v[1] = fullValue<T>();
}

template <class C> class AlphaBlendRows : public ::testing::Test {
};
TYPED_TEST_SUITE(AlphaBlendRows, AllCodes3);

// Every member, modes 0, 2 and 4, whole tile and an unaligned piece at column 3: a float
// destination agrees bit for bit in modes 0 and 2; an integer destination differs only at
// rounding ties, by one unit downward (mode 4 with an integer source 2 only at a tied opacity).
TYPED_TEST(AlphaBlendRows, VectorRowsAgreeWithTheLoops)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    using C = TypeParam;
    auto a = std::make_unique<Tile<typename C::AT>>();
    auto b = std::make_unique<Tile<typename C::BT>>();
    fillSource(*a, 51);
    fillSource(*b, 52);
    const double unit = C::dst == TypeFloat ? 0.0 : 1.0;
    for (const auto& [offset, dims] : {std::pair{0, ISize(4096, 1)}, std::pair{3, ISize(48, 40)}}) {
        SCOPED_TRACE(offset);
        const int m2 = differingElements<C::dst, C::a, C::b>(1.0f, 2, *a, *b, offset, dims, unit);
        const int m0 = differingElements<C::dst, C::a, C::b>(0.6f, 0, *a, *b, offset, dims, unit);
        const int m4 = differingElements<C::dst, C::a, C::b>(0.6f, 4, *a, *b, offset, dims, unit);
        if (C::dst == TypeFloat) {
            EXPECT_EQ(m2, 0);
            EXPECT_EQ(m0, 0);
        }
        if (C::b != TypeFloat || C::dst == TypeFloat) {
            EXPECT_EQ(m4, 0);
        }
        // Ties are rare among spread values.
        EXPECT_LE(m2 + m0 + m4, dims.width * dims.height / 100);
    }
}

// The aligned (streaming) and unaligned roads write the same bits.
TYPED_TEST(AlphaBlendRows, AlignedAndUnalignedRoadsWriteTheSameBits)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    using C = TypeParam;
    using DT = typename C::DT;
    auto a = std::make_unique<Tile<typename C::AT>>();
    auto b = std::make_unique<Tile<typename C::BT>>();
    fillSource(*a, 61);
    fillSource(*b, 62);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            a->v[(y + 16) * 64 + x + 3] = a->v[y * 64 + x];
            b->v[(y + 16) * 64 + x + 3] = b->v[y * 64 + x];
        }
    auto op = makeAlphaBlendProcessing(C::dst, C::a, C::b);
    int32_t& kernel = kernelModeOf(*op);
    op->setOpacity(0.45f);
    for (int mode : {0, 2, 4}) {
        auto d1 = std::make_unique<Tile<DT>>();
        auto d2 = std::make_unique<Tile<DT>>();
        kernel = mode;
        op->processTile(d1->v, a->v, b->v, ISize(32, 16), 0);
        kernel = mode;
        op->processTile(d2->v + 16 * 64 + 3, a->v + 16 * 64 + 3, b->v + 16 * 64 + 3, ISize(32, 16), 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_TRUE(sameElement(d1->v[y * 64 + x], d2->v[(y + 16) * 64 + x + 3])) << mode << " " << x;
    }
}

TEST(AlphaBlend, WidthChoosesTheRoadAndHeightZeroWritesNothing)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    const float tie = 2.5f / 255.0f;
    for (int width : {16, 32, 48, 64})
        EXPECT_EQ(runMode({-1, -1, -1, tie, 4, 0, 255, width, 0}), 2) << width;
    for (int width : {1, 8, 15, 17, 24, 63})
        EXPECT_EQ(runMode({-1, -1, -1, tie, 4, 0, 255, width, 0}), 3) << width;

    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    alignas(16) uint8_t d[4096], a[4096], b[4096];
    std::fill(std::begin(d), std::end(d), uint8_t(9));
    std::fill(std::begin(a), std::end(a), uint8_t(10));
    std::fill(std::begin(b), std::end(b), uint8_t(20));
    op->processTile(d, a, b, ISize(4096, 0), 0);
    EXPECT_EQ(d[0], 9);
    op->processTile(d, a, b, ISize(16, 1), 0);
    EXPECT_EQ(std::count(std::begin(d), std::end(d), uint8_t(9)), 4096 - 16);
}

// Through the driver: uniform tiles settled by the shortcuts, the rest by the kernels, on both
// roads, against the union computed per element.
TEST(AlphaBlend, DriverUnitesTwoEightBitPlanes)
{
    const auto a = operatorPlane<uint8_t>(71, {{0, 0.0}, {1, 1.0}, {2, 0.0}, {5, 0.5}});
    const auto b = operatorPlane<uint8_t>(72, {{0, 0.8}, {3, 0.0}, {5, 1.0}, {6, 0.4}});
    for (bool scalar : {true, false}) {
        ScalarRoad road(scalar);
        auto op = makeAlphaBlendProcessing(-1, -1, -1);
        const Plane<uint8_t> got = runThreePlanes(*op, Plane<uint8_t>(200, 130), a, b);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 200; ++x) {
                const int va = a.at(x, y), vb = b.at(x, y);
                const int exact = va + vb - (va * vb + 127) / 255;
                ASSERT_NEAR(got.at(x, y), exact, 1) << x << "," << y << " road " << scalar;
            }
    }
}

} // namespace
