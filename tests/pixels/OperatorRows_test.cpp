// The vector rows of the invert, minimum, multiply and inverted-multiply families against their
// per-element loops (forced through the test switch): bit for bit where no source is float,
// exhaustively over 8-bit pairs and over the edge values of 16-bit sources; within one step of
// the working type where a float source is rounded; aligned and unaligned pieces; the choice of
// road by width; and the worked values at which the two roads part.

#include "pixels/DataProcessing_invert.h"
#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/DataProcessing_min.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsAvx2.h"
#include "pixels/OperatorRowsSse.h"

#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// Restores the vector road at the end of a test, whatever it asserted.
struct ScalarRoad {
    explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
    ~ScalarRoad() { Simd::forceScalarRows(false); }
};

// Keeps the wide rows off (on) for a test's scope, so that the SSE2 rows are proven on processors
// with AVX2 too.
struct NarrowRows {
    explicit NarrowRows(bool on) { Simd::forceSse2OperatorRows(on); }
    ~NarrowRows() { Simd::forceSse2OperatorRows(false); }
};

bool haveVectorRoad()
{
    return simdLevel() > 0;
}

// One 64 x 64 tile of each plane, 16-byte aligned.
template <class T> struct alignas(16) Tile {
    T v[64 * 64];
};

enum class Family { Min, Mul, InvertMul };

BaseDataProcessing::shared_ptr_t makeFamily(Family f, int d, int a, int b)
{
    switch (f) {
    case Family::Min:
        return makeMinProcessing(d, a, b);
    case Family::Mul:
        return makeMulProcessing(d, a, b);
    default:
        return makeInvertMulProcessing(d, a, b);
    }
}

const char* familyName(Family f)
{
    return f == Family::Min ? "min" : f == Family::Mul ? "mul" : "invert_mul";
}

// Values that matter for a type: its ends, the halves, the neighbours of the 257 and 255 steps, and
// random ones; floats also hold the values whose products with 255 or 65535 are exact halves.
template <class T> std::vector<T> edgeValues(uint32_t seed, size_t count)
{
    std::vector<T> v;
    if constexpr (sizeof(T) == 1) {
        v = {0, 1, 2, 126, 127, 128, 129, 200, 253, 254, 255};
    } else if constexpr (sizeof(T) == 2) {
        v = {0,   1,   2,     126,   127,   128,   129,   255,   256,   257,   258,   384,
             385, 386, 32767, 32768, 32769, 40000, 65278, 65279, 65280, 65281, 65534, 65535};
    } else {
        const float h = 0.5f / 255.0f;
        v = {0.0f,
             1.0f,
             0.5f,
             0.25f,
             0.75f,
             1.0f / 255.0f,
             2.5f / 255.0f,
             h,
             std::nextafter(h, 0.0f),
             std::nextafter(h, 1.0f),
             128.5f / 65535.0f,
             0.50392157f,
             254.5f / 255.0f,
             1.0f - 1e-7f};
    }
    std::mt19937 rng(seed);
    while (v.size() < count) {
        if constexpr (sizeof(T) == 4)
            v.push_back(float(rng() % 1000001) / 1000000.0f);
        else
            v.push_back(T(rng()));
    }
    v.resize(count);
    return v;
}

// How far the vector road may stray from the element loop for a member, in units of D: nothing
// without a float source; otherwise one step of the working type at a rounding tie.
template <int D, int W> double allowance(bool floatSource)
{
    if (!floatSource)
        return 0.0;
    if constexpr (D == TypeFloat)
        return W == TypeU8 ? 1.0 / 255.0 + 1e-6 : W == TypeU16 ? 1.0 / 65535.0 + 2e-7 : 0.0;
    else if constexpr (D == TypeU16 && W == TypeU8)
        return 257.0;
    else
        return 1.0;
}

template <class T> bool within(T vector, T scalar, double tolerance)
{
    if (tolerance == 0.0)
        return sameElement(vector, scalar);
    if constexpr (sizeof(T) == 4) {
        // The float working type differs only in the sign of a zero product.
        if (std::isnan(vector) || std::isnan(scalar))
            return std::isnan(vector) && std::isnan(scalar);
    }
    return std::fabs(double(vector) - double(scalar)) <= tolerance;
}

// Runs processTile of op over the piece on both roads and compares every destination element of
// the tile: inside the piece as the member allows, outside it untouched.
template <int D, int A, int B>
void compareRoads(BaseDataProcessing& op, const Tile<ElementType<A>>& a, const Tile<ElementType<B>>& b,
                  int offset, const ISize& dims, double tolerance, int* differing = nullptr)
{
    using DT = ElementType<D>;
    auto vec = std::make_unique<Tile<DT>>();
    auto sca = std::make_unique<Tile<DT>>();
    const DT sentinel = DT(7);
    std::fill(std::begin(vec->v), std::end(vec->v), sentinel);
    std::fill(std::begin(sca->v), std::end(sca->v), sentinel);
    {
        ScalarRoad road(false);
        op.processTile(vec->v + offset, a.v + offset, b.v + offset, dims, 0);
    }
    {
        ScalarRoad road(true);
        op.processTile(sca->v + offset, a.v + offset, b.v + offset, dims, 0);
    }
    int count = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        const int rel = i - offset;
        const bool inside = rel >= 0 && (dims.height == 1 ? rel < dims.width
                                                          : rel % 64 < dims.width && rel / 64 < dims.height);
        if (!inside) {
            ASSERT_TRUE(sameElement(vec->v[i], sentinel)) << "written outside the piece at " << i;
            ASSERT_TRUE(sameElement(sca->v[i], sentinel)) << "written outside the piece at " << i;
            continue;
        }
        if (!sameElement(vec->v[i], sca->v[i]))
            ++count;
        ASSERT_TRUE(within(vec->v[i], sca->v[i], tolerance))
            << "element " << i << ": a " << double(a.v[i]) << " b " << double(b.v[i]) << " vector "
            << double(vec->v[i]) << " scalar " << double(sca->v[i]);
    }
    if (differing)
        *differing = count;
}

template <class C> class ThreePlaneRows : public ::testing::Test {
};
TYPED_TEST_SUITE(ThreePlaneRows, AllCodes3);

// Every member of the three families: the cross product of 64 edge values of each source fills a
// tile, run as one long row, as a square piece, and as an unaligned piece at column 3.
TYPED_TEST(ThreePlaneRows, VectorRowsAgreeWithTheElementLoops)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    using C = TypeParam;
    using AT = typename C::AT;
    using BT = typename C::BT;
    constexpr int W = workingType<C::a, C::b>;
    const bool floatSource = C::a == TypeFloat || C::b == TypeFloat;
    const auto va = edgeValues<AT>(11, 64);
    const auto vb = edgeValues<BT>(12, 64);
    auto a = std::make_unique<Tile<AT>>();
    auto b = std::make_unique<Tile<BT>>();
    for (int i = 0; i < 4096; ++i) {
        a->v[i] = va[i / 64];
        b->v[i] = vb[i % 64];
    }
    for (bool narrow : {false, true})
        for (Family f : {Family::Min, Family::Mul, Family::InvertMul}) {
            SCOPED_TRACE(familyName(f));
            SCOPED_TRACE(narrow ? "SSE2 rows" : "widest rows");
            NarrowRows rows(narrow);
            auto op = makeFamily(f, C::dst, C::a, C::b);
            ASSERT_TRUE(op);
            const double tolerance = allowance<C::dst, W>(floatSource);
            compareRoads<C::dst, C::a, C::b>(*op, *a, *b, 0, ISize(4096, 1), tolerance);
            compareRoads<C::dst, C::a, C::b>(*op, *a, *b, 0, ISize(64, 64), tolerance);
            compareRoads<C::dst, C::a, C::b>(*op, *a, *b, 3, ISize(48, 20), tolerance);
            compareRoads<C::dst, C::a, C::b>(*op, *a, *b, 64 * 5 + 3, ISize(16, 1), tolerance);
            // Aligned pieces whose first and last 64 elements (stored through the cache, the rest
            // streamed) meet, overlap or cover the whole piece.
            for (const ISize& dims : {ISize(16, 1), ISize(48, 1), ISize(80, 1), ISize(128, 1), ISize(144, 1),
                                      ISize(16, 2), ISize(32, 3), ISize(64, 2), ISize(48, 60)})
                compareRoads<C::dst, C::a, C::b>(*op, *a, *b, 64 * 4, dims, tolerance);
        }
}

// The aligned road (streaming stores) and the unaligned road write the same bits for the same
// inputs, float members included.
TYPED_TEST(ThreePlaneRows, AlignedAndUnalignedRoadsWriteTheSameBits)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    using C = TypeParam;
    using DT = typename C::DT;
    using AT = typename C::AT;
    using BT = typename C::BT;
    const auto va = edgeValues<AT>(21, 64 * 16);
    const auto vb = edgeValues<BT>(22, 64 * 16);
    for (Family f : {Family::Min, Family::Mul, Family::InvertMul}) {
        SCOPED_TRACE(familyName(f));
        auto op = makeFamily(f, C::dst, C::a, C::b);
        auto a = std::make_unique<Tile<AT>>();
        auto b = std::make_unique<Tile<BT>>();
        auto d1 = std::make_unique<Tile<DT>>();
        auto d2 = std::make_unique<Tile<DT>>();
        // Rows 0-15 at column 0 and the same values moved to column 3 of rows 16-31.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                a->v[y * 64 + x] = a->v[(y + 16) * 64 + x + 3] = va[y * 64 + x];
                b->v[y * 64 + x] = b->v[(y + 16) * 64 + x + 3] = vb[y * 64 + x];
            }
        op->processTile(d1->v, a->v, b->v, ISize(32, 16), 0);
        op->processTile(d2->v + 16 * 64 + 3, a->v + 16 * 64 + 3, b->v + 16 * 64 + 3, ISize(32, 16), 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_TRUE(sameElement(d1->v[y * 64 + x], d2->v[(y + 16) * 64 + x + 3])) << x << "," << y;
    }
}

// Sets the bytes of a run's tiles up to which the tile drivers store through the cache, and
// gives the machine's own rule back at the end.
struct StoreLimit {
    explicit StoreLimit(int64_t bytes) { Simd::cachedStoreLimitOverride.store(bytes); }
    ~StoreLimit() { Simd::cachedStoreLimitOverride.store(-1); }
};

// Through the driver, sources on the destination's tile grid (aligned pieces): a run that stores
// through the cache writes the same bits as one that streams, for every member.
TYPED_TEST(ThreePlaneRows, DriverRunsWriteTheSameBitsOnBothStoreRoads)
{
    using C = TypeParam;
    using DT = typename C::DT;
    const Plane<typename C::AT> pa = randomPlane<typename C::AT>(200, 130, 51);
    const Plane<typename C::BT> pb = randomPlane<typename C::BT>(200, 130, 52);
    for (Family f : {Family::Min, Family::Mul, Family::InvertMul}) {
        SCOPED_TRACE(familyName(f));
        auto run = [&](int64_t limit) {
            StoreLimit road(limit);
            auto op = makeFamily(f, C::dst, C::a, C::b);
            DataChannel dst(ISize(200, 130), C::dst), ca = makeChannel(pa), cb = makeChannel(pb);
            ProcessingTarget target;
            target.channel = &dst;
            target.region.unite(dst.rect());
            applyProcessing(*op, target, {&ca, {0, 0}}, {&cb, {0, 0}});
            return readChannel<DT>(dst).v;
        };
        const std::vector<DT> streamed = run(0), cached = run(int64_t(1) << 40);
        ASSERT_EQ(streamed.size(), cached.size());
        EXPECT_EQ(std::memcmp(streamed.data(), cached.data(), streamed.size() * sizeof(DT)), 0);
    }
}

#if defined(__SSE2__)
// An aligned piece of 256 elements streams all but its cached ends (64 elements each); while the
// thread stores through the cache every step takes the ordinary stores.
TEST(OperatorRows, StoreRoadDecidesTheStepsOfAnAlignedPiece)
{
    auto steps = [](bool cached, bool aligned) {
        const Simd::CachedStoresScope road(cached);
        int streamed = 0, total = 0;
        Simd::blockLoop(ISize(256, 1), aligned, [&](size_t, auto streaming) {
            ++total;
            streamed += decltype(streaming)::value ? 1 : 0;
        });
        return std::make_pair(streamed, total);
    };
    EXPECT_EQ(steps(false, true), std::make_pair(8, 16));
    EXPECT_EQ(steps(true, true), std::make_pair(0, 16));
    EXPECT_EQ(steps(false, false), std::make_pair(0, 16));
}
#endif

// All 65,536 pairs of 8-bit sources, for every destination type of the three families.
template <int D> void exhaustiveEightBit(Family f)
{
    SCOPED_TRACE(::testing::Message() << familyName(f) << " D " << D);
    auto op = makeFamily(f, D, TypeU8, TypeU8);
    auto a = std::make_unique<Tile<uint8_t>>();
    auto b = std::make_unique<Tile<uint8_t>>();
    for (int block = 0; block < 16; ++block) {
        for (int i = 0; i < 4096; ++i) {
            const int pair = block * 4096 + i;
            a->v[i] = uint8_t(pair >> 8);
            b->v[i] = uint8_t(pair & 255);
        }
        compareRoads<D, TypeU8, TypeU8>(*op, *a, *b, 0, ISize(4096, 1), 0.0);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(OperatorRows, EveryPairOfEightBitSourcesAgreesBitForBit)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    for (Family f : {Family::Min, Family::Mul, Family::InvertMul}) {
        exhaustiveEightBit<TypeU8>(f);
        exhaustiveEightBit<TypeU16>(f);
        exhaustiveEightBit<TypeFloat>(f);
    }
}

// The u16 product's division-free quotient against the division, over every multiple of 65535 and
// its neighbours up to the largest product (the identity fails only beyond it).
TEST(OperatorRows, SixteenBitProductsAgreeOverTheEdgeOfEveryQuotient)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    auto op = makeMulProcessing(TypeU16, TypeU16, TypeU16);
    auto a = std::make_unique<Tile<uint16_t>>();
    auto b = std::make_unique<Tile<uint16_t>>();
    auto d = std::make_unique<Tile<uint16_t>>();
    // a x b + 32767 is just below, at and above k x 65535 for a = 65535 and b = k - 1, k, k + 1,
    // and for a = 65534 .. 65535 with every b: all 65,536 b for the three largest a.
    for (uint32_t aValue : {65535u, 65534u, 65533u, 32768u, 32767u, 257u, 1u}) {
        for (uint32_t base = 0; base < 65536; base += 4096) {
            for (int i = 0; i < 4096; ++i) {
                a->v[i] = uint16_t(aValue);
                b->v[i] = uint16_t(base + i);
            }
            {
                ScalarRoad road(false);
                op->processTile(d->v, a->v, b->v, ISize(4096, 1), 0);
            }
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ(d->v[i], (aValue * (base + i) + 32767u) / 65535u) << aValue << " x " << base + i;
        }
    }
}

// The invert family: every 8-bit and 16-bit source bit for bit, float sources within one unit.
template <int D, int S> void invertRoads()
{
    using DT = ElementType<D>;
    using ST = ElementType<S>;
    SCOPED_TRACE(::testing::Message() << "invert D " << D << " S " << S);
    auto op = makeInvertProcessing(D, S);
    auto s = std::make_unique<Tile<ST>>();
    auto vec = std::make_unique<Tile<DT>>();
    auto sca = std::make_unique<Tile<DT>>();
    const uint32_t count = S == TypeU8 ? 256 : 65536;
    const auto floats = edgeValues<float>(5, 4096);
    for (uint32_t base = 0; base < count; base += 4096) {
        for (int i = 0; i < 4096; ++i) {
            if constexpr (S == TypeFloat)
                s->v[i] = floats[i];
            else
                s->v[i] = ST((base + i) % count);
        }
        for (int offset : {0, 3}) {
            const ISize dims = offset ? ISize(32, 60) : ISize(4096, 1);
            {
                ScalarRoad road(false);
                op->processTile(vec->v + offset, s->v + offset, dims, 0);
            }
            {
                ScalarRoad road(true);
                op->processTile(sca->v + offset, s->v + offset, dims, 0);
            }
            const double tolerance = S != TypeFloat ? 0.0 : D == TypeFloat ? 0.0 : 1.0;
            for (int y = 0; y < dims.height; ++y)
                for (int x = 0; x < dims.width; ++x) {
                    const int i = offset + y * 64 + x;
                    ASSERT_TRUE(within(vec->v[i], sca->v[i], tolerance))
                        << "source " << double(s->v[i]) << ": vector " << double(vec->v[i]) << " scalar "
                        << double(sca->v[i]);
                }
        }
        if (S == TypeFloat)
            break;
    }
}

TEST(OperatorRows, InvertRowsAgreeWithTheElementLoop)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "SSE2 rows" : "widest rows");
        NarrowRows rows(narrow);
        invertRoads<-1, -1>();
        invertRoads<-1, -2>();
        invertRoads<-1, -3>();
        invertRoads<-2, -1>();
        invertRoads<-2, -2>();
        invertRoads<-2, -3>();
        invertRoads<-3, -1>();
        invertRoads<-3, -2>();
        invertRoads<-3, -3>();
    }
}

struct Worked {
    const char* family; // "invert", "min", "mul", "invert_mul"
    int d, a, b;
    double va, vb;
    double vector, scalar;
};

double runFamily(const Worked& c, bool scalar)
{
    ScalarRoad road(scalar);
    BaseDataProcessing::shared_ptr_t op;
    const std::string f = c.family;
    if (f == "invert")
        op = makeInvertProcessing(c.d, c.a);
    else if (f == "min")
        op = makeMinProcessing(c.d, c.a, c.b);
    else if (f == "mul")
        op = makeMulProcessing(c.d, c.a, c.b);
    else
        op = makeInvertMulProcessing(c.d, c.a, c.b);
    return runElements(*op, 16, c.va, c.vb);
}

// The points at which the two roads part, and some at which they must not.
TEST(OperatorRows, WorkedValuesOnBothRoads)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    const double nan = std::nan("");
    const double tie = double(2.5f / 255.0f); // its product with 255 is exactly 2.5
    const float h = 0.5f / 255.0f;            // h x 255 is exactly 0.5, h x 65535 exactly 128.5
    ASSERT_EQ(float(tie) * 255.0f, 2.5f);
    ASSERT_EQ(h * 255.0f, 0.5f);
    ASSERT_EQ(h * 65535.0f, 128.5f);
    const double below = double(std::nextafter(h, 0.0f)), above = double(std::nextafter(h, 1.0f));
    const Worked cases[] = {
        {"invert", -1, -1, 0, 100, 0, 155, 155},
        {"invert", -1, -2, 0, 385, 0, 253, 253},
        {"invert", -1, -2, 0, 128, 0, 254, 254},
        {"invert", -2, -1, 0, 1, 0, 65278, 65278},
        {"invert", -3, -3, 0, 0.25, 0, 0.75, 0.75},
        {"invert", -1, -3, 0, double(0.50392157f), 0, 126, 127},
        {"min", -1, -1, -2, 1, 128, 0, 0},
        {"min", -1, -3, -3, tie, tie, 2, 3},
        {"min", -1, -3, -3, 0.25, 0.75, 64, 64},
        {"mul", -1, -1, -1, 128, 1, 1, 1},
        {"mul", -1, -1, -1, 127, 1, 0, 0},
        {"mul", -1, -1, -1, 255, 255, 255, 255},
        {"mul", -2, -2, -2, 32768, 1, 1, 1},
        {"mul", -2, -2, -2, 32767, 1, 0, 0},
        {"mul", -2, -2, -2, 65535, 65535, 65535, 65535},
        {"mul", -1, -1, -2, 1, 128, 0, 0},
        {"mul", -1, -1, -3, 255, tie, 2, 3},
        {"mul", -1, -1, -3, 255, double(h), 0, 1},
        {"mul", -1, -1, -3, 255, below, 0, 1},
        {"mul", -2, -2, -3, 65535, double(h), 128, 129},
        {"mul", -1, -1, -3, 21, 300.0, 21, 17},
        {"mul", -2, -2, -3, 65535, 1.5, 32766, 32767},
        {"mul", -2, -2, -3, 65535, 2.0, 65534, 65534},
        {"mul", -1, -1, -3, 200, nan, 0, 0},
        {"invert_mul", -1, -1, -1, 200, 100, 122, 122},
        {"invert_mul", -1, -1, -3, 255, tie, 253, 253},
        {"invert_mul", -1, -1, -3, 255, above, 254, 255},
        {"invert_mul", -1, -1, -3, 200, nan, 200, 0},
    };
    for (const Worked& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.family << " " << c.d << "," << c.a << "," << c.b << " " << c.va << " " << c.vb);
        EXPECT_EQ(runFamily(c, false), c.vector);
        EXPECT_EQ(runFamily(c, true), c.scalar);
    }
}

TEST(OperatorRows, ZeroFloatProductKeepsItsSignOnlyOnTheVectorRoad)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    const Worked mul{"mul", -3, -3, -3, -0.0, 0.5, 0, 0};
    EXPECT_TRUE(std::signbit(runFamily(mul, false)));
    EXPECT_FALSE(std::signbit(runFamily(mul, true)));
    const Worked invertMul{"invert_mul", -3, -3, -3, -0.5, 1.0, 0, 0};
    EXPECT_TRUE(std::signbit(runFamily(invertMul, false)));
    EXPECT_FALSE(std::signbit(runFamily(invertMul, true)));
}

// The road is chosen by width alone: multiples of 16 from 16 up take the rows; the tie of the
// minimum shows which road ran.
TEST(OperatorRows, WidthChoosesTheRoad)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    const double tie = double(2.5f / 255.0f);
    auto op = makeMinProcessing(-1, -3, -3);
    for (int width : {16, 32, 48, 64})
        EXPECT_EQ(runElements(*op, width, tie, tie), 2) << width;
    for (int width : {1, 2, 8, 15, 17, 63})
        EXPECT_EQ(runElements(*op, width, tie, tie), 3) << width;
    {
        ScalarRoad road(true);
        EXPECT_EQ(runElements(*op, 16, tie, tie), 3);
    }
    EXPECT_EQ(runElements(*op, 16, tie, tie), 2);

    // A whole tile as one row, and a zero height or width writes nothing.
    alignas(16) static float a[4096], b[4096];
    alignas(16) static uint8_t d[4096];
    std::fill(std::begin(a), std::end(a), float(tie));
    std::fill(std::begin(b), std::end(b), float(tie));
    std::fill(std::begin(d), std::end(d), uint8_t(9));
    op->processTile(d, a, b, ISize(4096, 0), 0);
    op->processTile(d, a, b, ISize(0, 64), 0);
    EXPECT_EQ(d[0], 9);
    op->processTile(d, a, b, ISize(4096, 1), 0);
    EXPECT_EQ(std::count(std::begin(d), std::end(d), uint8_t(2)), 4096);
}

// In place: the destination is the first source, as the rendering uses the multiply.
TEST(OperatorRows, InPlaceMultiplyMatchesTheElementLoop)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    auto op = makeMulProcessing(-1, -1, -1);
    const auto values = edgeValues<uint8_t>(31, 4096);
    auto vec = std::make_unique<Tile<uint8_t>>();
    auto sca = std::make_unique<Tile<uint8_t>>();
    auto m = std::make_unique<Tile<uint8_t>>();
    for (int i = 0; i < 4096; ++i) {
        vec->v[i] = sca->v[i] = values[i];
        m->v[i] = uint8_t(values[4095 - i] ^ 0x5A);
    }
    op->processTile(vec->v, vec->v, m->v, ISize(4096, 1), 0);
    {
        ScalarRoad road(true);
        op->processTile(sca->v, sca->v, m->v, ISize(4096, 1), 0);
    }
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(vec->v[i], sca->v[i]) << i;
}

// Through the driver: a region with sources offset by 3 columns (pieces of odd widths and
// unaligned pointers) gives the same channel on both roads for an integer member.
TEST(OperatorRows, DriverRunsGiveTheSameChannelOnBothRoads)
{
    using namespace Zenfa::DataStorage;
    const Plane<uint8_t> a = randomPlane<uint8_t>(200, 130, 41);
    const Plane<uint16_t> b = randomPlane<uint16_t>(203, 133, 42);
    auto run = [&](bool scalar) {
        ScalarRoad road(scalar);
        auto op = makeInvertMulProcessing(-1, -1, -2);
        DataChannel dst(ISize(200, 130), TypeU8), ca = makeChannel(a), cb = makeChannel(b);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        applyProcessing(*op, target, {&ca, {0, 0}}, {&cb, {-3, -3}});
        return readChannel<uint8_t>(dst).v;
    };
    EXPECT_EQ(run(false), run(true));
}

// Through the driver, invert and minimum where every plane has one type (the members with the
// widest rows): planes of 200 x 130 (partial tiles at the right and bottom) with uniform tiles,
// sources on the grid and off it, runs in place, on both store roads, give the same channel on
// both vector roads as the per-element loops.
template <class T> void driverRoadsOfOneType()
{
    constexpr int code = typeCode<T>();
    const Plane<T> pa = operatorPlane<T>(61, {{0, 0.0}, {2, 1.0}, {5, 0.5}, {11, 0.25}});
    const Plane<T> pb = operatorPlane<T>(62, {{2, 0.5}, {5, 0.5}, {6, 1.0}, {7, 0.0}});
    enum class Layout { OnGrid, OffGrid, InPlace };
    auto run = [&](bool invert, Layout layout, bool scalarRoad, bool narrowRows, int64_t limit) {
        ScalarRoad scalar(scalarRoad);
        NarrowRows narrow(narrowRows);
        StoreLimit stores(limit);
        DataChannel ca = makeChannel(pa), cb = makeChannel(pb), own = makeChannel(pa);
        DataChannel dst(ISize(200, 130), code);
        DataChannel* target = layout == Layout::InPlace ? &own : &dst;
        ProcessingTarget t;
        t.channel = target;
        t.region.unite(target->rect());
        const ProcessingSource a{layout == Layout::InPlace ? &own : &ca, {0, 0}};
        const ProcessingSource b{&cb, layout == Layout::OffGrid ? IPoint(-3, -5) : IPoint(0, 0)};
        if (invert)
            applyProcessing(*makeInvertProcessing(code, code), t, a);
        else
            applyProcessing(*makeMinProcessing(code, code, code), t, a, b);
        return readChannel<T>(*target).v;
    };
    for (bool invert : {true, false})
        for (Layout layout : {Layout::OnGrid, Layout::OffGrid, Layout::InPlace})
            for (int64_t limit : {int64_t(0), int64_t(1) << 40}) {
                SCOPED_TRACE(testing::Message() << (invert ? "invert" : "min") << " layout " << int(layout)
                                                << (limit ? " cached" : " streamed"));
                const std::vector<T> want = run(invert, layout, true, false, limit);
                for (bool narrow : {false, true}) {
                    SCOPED_TRACE(narrow ? "SSE2 rows" : "widest rows");
                    const std::vector<T> got = run(invert, layout, false, narrow, limit);
                    ASSERT_EQ(got.size(), want.size());
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_TRUE(sameElement(got[i], want[i])) << "element " << i;
                }
            }
}

TEST(OperatorRows, InvertAndMinimumDriverRunsMatchTheElementLoopsOnBothRoads)
{
    if (!haveVectorRoad())
        GTEST_SKIP() << "no vector road on this processor";
    driverRoadsOfOneType<uint8_t>();
    driverRoadsOfOneType<uint16_t>();
    driverRoadsOfOneType<float>();
}

} // namespace
