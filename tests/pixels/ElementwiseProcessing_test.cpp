// The element-wise operator shell, through small kernels of this test's own: plane types and the
// registration over a code table, the working-type road with its per-source preparation, the raw
// and whole-piece forms, the shortcut rules and the choice between the vector rows and the walk.

#include "pixels/ApplyProcessing.h"
#include "pixels/ElementwiseProcessing.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::DataStorage {

// max(a, max - b) in the working type; its rows write 7 everywhere, so the road taken shows.
template <int D, int A, int B> class ProbeKernel : public ElementwiseKernel<> {
public:
    static constexpr bool kRows = true;

    template <std::size_t I, class T> static T prepare(T v)
    {
        if constexpr (I == 1)
            return T(maxElement<B>() - v);
        else
            return v;
    }
    template <int W> static ElementType<W> apply(ElementType<W> a, ElementType<W> c) { return c < a ? a : c; }
    static void rows(const ISize& dims, ElementType<D>* d, const ElementType<A>*, const ElementType<B>*)
    {
        for (int32_t y = 0; y < dims.height; ++y)
            for (int32_t x = 0; x < dims.width; ++x)
                d[y * 64 + x] = ElementType<D>(7);
    }
};
template <int D, int A, int B> using ProbeProcessing = ElementwiseProcessing<ProbeKernel, D, A, B>;

// A zero-settled three-plane kernel (its formula unused here).
template <int D, int A, int B> class ZeroProbeKernel : public ElementwiseKernel<> {
public:
    static constexpr ShortcutRule kShortcut = ShortcutRule::ZeroSourceSettles;
    template <int W> static ElementType<W> apply(ElementType<W> a, ElementType<W>) { return a; }
};
template <int D, int A, int B> using ZeroProbeProcessing = ElementwiseProcessing<ZeroProbeKernel, D, A, B>;

// Raw elements: the source where it is not zero, else the destination kept; zero-settled.
template <int D, int S> class RawProbeKernel : public ElementwiseKernel<> {
public:
    static constexpr ElementForm kForm = ElementForm::Raw;
    static constexpr ShortcutRule kShortcut = ShortcutRule::ZeroSourceSettles;
    static void element(ElementType<D>& d, ElementType<S> s)
    {
        if (s != 0)
            d = ElementType<D>(s);
    }
};
template <int D, int S> using RawProbeProcessing = ElementwiseProcessing<RawProbeKernel, D, S>;

// The whole piece: source + x + 10 y + tile, from the positions the walk gives.
template <int D, int S> class PieceProbeKernel : public ElementwiseKernel<> {
public:
    static constexpr ElementForm kForm = ElementForm::Piece;
    PieceProbeKernel() : ElementwiseKernel<>(0.5f) {}
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s)
    {
        walkElements(
            dims,
            [tile](int32_t x, int32_t y, ElementType<D>& o, ElementType<S> v) {
                o = ElementType<D>(v + x + 10 * y + tile);
            },
            d, s);
    }
};
template <int D, int S> using PieceProbeProcessing = ElementwiseProcessing<PieceProbeKernel, D, S>;

VF_ELEMENTWISE_FAMILY3(ProbeKernel, ProbeProcessing, Probe)
VF_ELEMENTWISE_FAMILY3(ZeroProbeKernel, ZeroProbeProcessing, ZeroProbe)
VF_ELEMENTWISE_FAMILY2(RawProbeKernel, RawProbeProcessing, RawProbe)
VF_ELEMENTWISE_CREATE2(PieceProbeKernel, PieceProbeProcessing, PieceProbe)

} // namespace Zenfa::DataStorage

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

class ElementwiseShell : public ::testing::Test {
protected:
    void TearDown() override { Simd::forceScalarRows(false); }
};

TEST_F(ElementwiseShell, RegistrationMakesEveryMemberOfTheCodeTables)
{
    for (int d = -1; d >= -3; --d)
        for (int a = -1; a >= -3; --a) {
            for (int b = -1; b >= -3; --b) {
                for (auto factory : {&createProbeProcessing, &makeProbeProcessing}) {
                    auto op = factory(d, a, b);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    const int32_t expected[] = {0, d, a, b, 0};
                    for (int32_t plane = -1; plane <= 3; ++plane)
                        EXPECT_EQ(op->planeType(plane), expected[plane + 1]) << plane;
                    EXPECT_EQ(op->opacity, 0.0f);
                    EXPECT_FALSE(op->alwaysCheckShortcut());
                }
            }
            auto op = createPieceProbeProcessing(d, a);
            ASSERT_TRUE(op);
            EXPECT_EQ(op->planeType(0), d);
            EXPECT_EQ(op->planeType(1), a);
            EXPECT_EQ(op->planeType(2), 0);
            EXPECT_EQ(op->opacity, 0.5f); // the kernel's own initial opacity
        }
    using Member = ProbeProcessing<-2, -3, -1>;
    EXPECT_NE(dynamic_cast<Member*>(createProbeProcessing(-2, -3, -1).get()), nullptr);
    using Kernel = ProbeKernel<-2, -3, -1>;
    EXPECT_NE(dynamic_cast<Kernel*>(createProbeProcessing(-2, -3, -1).get()), nullptr);
    EXPECT_FALSE(createProbeProcessing(-1, -4, -1));
    EXPECT_FALSE(makeRawProbeProcessing(0, -1));
}

TEST_F(ElementwiseShell, SourcesMeetInTheWorkingTypeAfterTheirPreparation)
{
    Simd::forceScalarRows(true);
    struct Case {
        int d, a, b;
        double va, vb, expected;
    };
    const Case cases[] = {
        {-1, -1, -1, 10, 250, 10},   // b prepared to 5
        {-1, -1, -1, 10, 0, 255},    // b prepared to 255
        {-2, -1, -2, 1, 65235, 300}, // working u16: a becomes 257, b becomes 300
        {-3, -3, -1, 0.5, 255, double(ScalarConvert::u8ToFloat(128))}, // working u8: a quantised
        {-3, -3, -3, 0.25, 0.5, 0.5},                                  // working float
        {-1, -3, -3, 0.25, 0.5, 128},                                  // float to u8 at the end
    };
    for (const Case& c : cases) {
        auto op = makeProbeProcessing(c.d, c.a, c.b);
        EXPECT_EQ(runElements(*op, 3, c.va, c.vb), c.expected)
            << c.d << "," << c.a << "," << c.b << " " << c.va;
    }
}

TEST_F(ElementwiseShell, WalkKeepsToThePieceWithRowsATileSideApart)
{
    auto op = createPieceProbeProcessing(-1, -1);
    alignas(16) uint8_t d[64 * 3], s[64 * 3];
    std::memset(d, 200, sizeof d);
    for (int i = 0; i < 64 * 3; ++i)
        s[i] = uint8_t(i % 64 == 0 ? 100 : i);
    op->processTile(d, s, ISize(3, 2), 9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x) {
            const int i = y * 64 + x;
            const int expected = y < 2 && x < 3 ? s[i] + x + 10 * y + 9 : 200;
            ASSERT_EQ(d[i], expected) << x << "," << y;
        }
}

TEST_F(ElementwiseShell, RawElementsMayKeepTheDestination)
{
    auto op = makeRawProbeProcessing(-2, -1);
    uint16_t d[4] = {1000, 1000, 1000, 1000};
    const uint8_t s[4] = {0, 5, 0, 9};
    op->processTile(d, s, ISize(4, 1), 0);
    EXPECT_EQ(d[0], 1000);
    EXPECT_EQ(d[1], 5);
    EXPECT_EQ(d[2], 1000);
    EXPECT_EQ(d[3], 9);
}

TEST_F(ElementwiseShell, RowsAreTakenOnlyThroughTheGate)
{
    auto op = makeProbeProcessing(-1, -1, -1);
    alignas(16) uint8_t d[64 * 4], a[64 * 4] = {}, b[64 * 4] = {};
    const ISize shapes[] = {ISize(16, 2), ISize(48, 1), ISize(64 * 4, 1),
                            ISize(15, 2), ISize(1, 1),  ISize(17, 1)};
    for (bool forced : {false, true}) {
        Simd::forceScalarRows(forced);
        for (const ISize& dims : shapes) {
            std::memset(d, 1, sizeof d);
            op->processTile(d, a, b, dims, 0);
            // a = 0 and b = 0 prepared to 255: the formula writes 255, the rows 7.
            const uint8_t expected = takesVectorRows(dims) ? 7 : 255;
            EXPECT_EQ(takesVectorRows(dims),
                      !forced && simdLevel() > 0 && dims.width % 16 == 0 && dims.width >= 2);
            EXPECT_EQ(d[0], expected) << dims.width << " x " << dims.height << (forced ? " forced" : "");
            EXPECT_EQ(d[(dims.height - 1) * 64 + dims.width - 1], expected);
        }
    }
}

// The tile drivers choose a whole tile's road once per call: each call takes the road the switch
// gives at its start, the rows' 7 or the formula, on every tile (the corners of the tiles checked).
// The destination's tiles are private from the start, so that the driver pins them.
TEST_F(ElementwiseShell, DriverCallsTakeTheWholeTileRoadOfTheirTime)
{
    auto op = makeProbeProcessing(-1, -1, -1);
    const Plane<uint8_t> a = randomPlane<uint8_t>(128, 128, 11), b = randomPlane<uint8_t>(128, 128, 12);
    const DataChannel ca = makeChannel(a), cb = makeChannel(b);
    for (bool forced : {false, true, false}) {
        Simd::forceScalarRows(forced);
        const bool rows = takesVectorRows(ISize(64 * 64, 1));
        DataChannel dst = makeChannel(randomPlane<uint8_t>(128, 128, 13));
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        applyProcessing(*op, target, {&ca, {0, 0}}, {&cb, {0, 0}});
        const Plane<uint8_t> out = readChannel<uint8_t>(dst);
        for (int y : {0, 63, 64, 127})
            for (int x : {0, 63, 64, 127}) {
                const uint8_t formula = std::max<uint8_t>(a.at(x, y), uint8_t(255 - b.at(x, y)));
                EXPECT_EQ(out.at(x, y), rows ? 7 : formula) << x << ", " << y << (forced ? " forced" : "");
            }
    }
}

TEST_F(ElementwiseShell, ShortcutRules)
{
    const uint8_t zero8 = 0, five8 = 5;
    const float negZero = -0.0f, nan = std::nanf(""), half = 0.5f;

    // The default rule: one element when every source is uniform.
    auto probe = makeProbeProcessing(-1, -1, -3);
    EXPECT_EQ(probe->checkShortcut(&zero8, &negZero), -1);
    EXPECT_EQ(probe->checkShortcut(&zero8, nullptr), 0);
    EXPECT_EQ(probe->checkShortcut(nullptr, &negZero), 0);

    // A zero source settles it, the first one first; -0.0 is zero, NaN is not.
    auto zero = makeZeroProbeProcessing(-1, -1, -3);
    struct Case {
        const void *u1, *u2;
        int32_t expected;
    };
    const Case cases[] = {
        {&zero8, &negZero, 1}, {&five8, &negZero, 2}, {nullptr, &negZero, 2},
        {&zero8, nullptr, 1},  {&five8, &half, -1},   {&five8, &nan, -1},
        {nullptr, &nan, 0},    {&five8, nullptr, 0},  {nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zero->checkShortcut(c.u1, c.u2), c.expected) << (c.u1 ? "u1 " : "") << (c.u2 ? "u2" : "");

    auto raw = makeRawProbeProcessing(-1, -3);
    EXPECT_EQ(raw->checkShortcut(&negZero), 1);
    EXPECT_EQ(raw->checkShortcut(&half), -1);
    EXPECT_EQ(raw->checkShortcut(nullptr), 0);
}

} // namespace
