// The 81 lerp-by-mask row kernels against the per-element reference, bit for bit, on pools of edge
// and random values; the piece walk (widths, folded rows, empty pieces, nothing past the width);
// aligned against misaligned planes; and the worked values at which they part from the operators'
// loops.

#include "LerpReference.h"

#include "compositing/CompositingRows.h"
#include "pixels/DataConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#if defined(__SSE2__)

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace lerpref;

namespace {

// The four planes of one member, each a tile that may start off a 16-byte boundary.
template <int D, int A, int B, int M> struct Planes {
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> a;
    TileBuffer<ElementType<B>> b;
    TileBuffer<ElementType<M>> m;

    // misaligned picks the one plane that starts one element past a 16-byte boundary: 0 is dst, 1
    // is a, 2 is b, 3 is m, and the default -1 leaves the four on the boundary. The source values
    // depend on the seed alone, so two objects built from one seed hold equal sources at different
    // offsets.
    Planes(uint32_t seed, int misaligned = -1)
        : dst(misaligned == 0 ? 1 : 0), a(misaligned == 1 ? 1 : 0), b(misaligned == 2 ? 1 : 0),
          m(misaligned == 3 ? 1 : 0)
    {
        fillSources(seed, a.tile, b.tile, m.tile);
        // The marker is 77 for the integer types and -1234.5 for float. A kernel may rightly
        // produce 77, so inside the piece it is the comparison with the reference, not the marker,
        // that shows a missed element.
        std::fill(dst.tile, dst.tile + 4096, sentinel<ElementType<D>>());
    }

    void run(const ISize& dims) { Simd::lerpByMaskRows<D, A, B, M>(dims, dst.tile, a.tile, b.tile, m.tile); }

    // Every element inside the piece equals the reference, every other one is untouched.
    void check(const ISize& dims) const
    {
        // Walks the full 64 x 64 tile rather than the piece, so that stray writes show. For 48 x
        // 7, element 47 is inside, 48 to 63 are not, and 64 opens the second row.
        for (int i = 0; i < 4096; ++i) {
            const auto got = dst.tile[i];
            if (!insidePiece(i, dims.width, dims.height)) {
                ASSERT_TRUE(same(got, sentinel<ElementType<D>>())) << "written outside the piece at " << i;
                continue;
            }
            // Computed from the sources as they stand after run(), so this check cannot serve a
            // run whose destination is one of its sources.
            const auto want = lerpByMask<D, A, B, M>(a.tile[i], b.tile[i], m.tile[i]);
            ASSERT_TRUE(same(got, want)) << tuple(D, A, B, M) << " element " << i << ": a " << show(a.tile[i])
                                         << " b " << show(b.tile[i]) << " m " << show(m.tile[i]) << " got "
                                         << show(got) << " want " << show(want);
        }
    }
};

template <int D, int A, int B, int M> void checkMember()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    // One run that goes on past the 64-element row, full rows, a single group of 16, and two
    // shapes that leave a gap at the end of each row. The widths are multiples of 16.
    for (const ISize dims : {ISize(4096, 1), ISize(64, 64), ISize(16, 1), ISize(16, 64), ISize(48, 7)}) {
        Planes<D, A, B, M> p(uint32_t(1000 + dims.width + dims.height));
        p.run(dims);
        p.check(dims);
    }
}

// Proves the aligned run against the reference first, then holds the four misaligned runs to it.
// Both sides must use the same seed, or their sources would differ. Comparing whole tiles also
// catches a write into the 16 elements past each 48-wide row.
template <int D, int A, int B, int M> void checkAlignment()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    const ISize dims(48, 64);
    Planes<D, A, B, M> aligned(7);
    aligned.run(dims);
    aligned.check(dims);
    for (int plane = 0; plane < 4; ++plane) {
        Planes<D, A, B, M> off(7, plane);
        off.run(dims);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(off.dst.tile[i], aligned.dst.tile[i])) << "plane " << plane << " element " << i;
    }
}

template <int D, int A, int B, int M> void checkEmpty()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    // Zero and negative sizes, in height and in width: a loop that stopped only at a count of
    // exactly zero would run on for the negative ones.
    for (const ISize dims : {ISize(64, 0), ISize(64, -3), ISize(0, 64), ISize(-16, 4)}) {
        Planes<D, A, B, M> p(3);
        p.run(dims);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(p.dst.tile[i], sentinel<ElementType<D>>())) << i;
    }
}

bool haveVectorRoad()
{
    return simdLevel() > 0;
}

// These macros carry their own semicolon, because the VF_LERP_CODES lines below are written
// without one.
#define VF_CHECK_MEMBER(D, A, B, M) checkMember<D, A, B, M>();
#define VF_CHECK_ALIGNMENT(D, A, B, M) checkAlignment<D, A, B, M>();
#define VF_CHECK_EMPTY(D, A, B, M) checkEmpty<D, A, B, M>();

// A failed ASSERT returns only from the helper it stands in, so the remaining shapes and members
// still run; the trace set in checkMember tells which member a failure belongs to.
TEST(LerpByMaskRows, EveryMemberWith8BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -1)
}

TEST(LerpByMaskRows, EveryMemberWith16BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -2)
}

TEST(LerpByMaskRows, EveryMemberWithFloatDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -3)
}

TEST(LerpByMaskRows, AnyMisalignedPlaneGivesTheAlignedValues)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -1)
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -2)
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -3)
}

TEST(LerpByMaskRows, EmptyPiecesWriteNothing)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_EMPTY, -1)
    VF_LERP_CODES(VF_CHECK_EMPTY, -2)
    VF_LERP_CODES(VF_CHECK_EMPTY, -3)
}

// The members run on a caller's buffers in place: the destination may be one of the sources.
TEST(LerpByMaskRows, DestinationMayBeTheFirstSource)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    Planes<-1, -1, -1, -1> p(9);
    // The kernel overwrites p.a, so the reference needs the values from before the call.
    std::vector<uint8_t> a(p.a.tile, p.a.tile + 4096);
    Simd::lerpByMaskRows<-1, -1, -1, -1>(ISize(4096, 1), p.a.tile, p.a.tile, p.b.tile, p.m.tile);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(p.a.tile[i], (lerpByMask<-1, -1, -1, -1>(a[i], p.b.tile[i], p.m.tile[i]))) << i;
}

// One element of a member, repeated over one step.
template <int D, int A, int B, int M> ElementType<D> one(ElementType<A> a, ElementType<B> b, ElementType<M> m)
{
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> pa;
    TileBuffer<ElementType<B>> pb;
    TileBuffer<ElementType<M>> pm;
    std::fill(pa.tile, pa.tile + 16, a);
    std::fill(pb.tile, pb.tile + 16, b);
    std::fill(pm.tile, pm.tile + 16, m);
    Simd::lerpByMaskRows<D, A, B, M>(ISize(16, 1), dst.tile, pa.tile, pb.tile, pm.tile);
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void, and this one
    // returns the element.
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(same(dst.tile[i], dst.tile[0]));
    return dst.tile[0];
}

// Worked values, each row with the kernel's result and the operators' loop's beside it.
TEST(LerpByMaskRows, WorkedValuesAgainstTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    // A double holds 8-bit, 16-bit and float values exactly, so the equality tests below lose
    // nothing. A NaN result cannot be a row, as NaN never equals itself; it is tested after the
    // table.
    struct Row {
        const char* what;
        double kernel, loop, kernelWant, loopWant;
    };
#define VF_ROW(what, D, A, B, M, a, b, m, kernelWant, loopWant)                                              \
    Row                                                                                                      \
    {                                                                                                        \
        what, double(one<D, A, B, M>(a, b, m)), double(lerpByMask<D, A, B, M, true>(a, b, m)),               \
            double(kernelWant), double(loopWant)                                                             \
    }
    const float m25 = 2.5f / 255.0f;
    // Where the two columns differ, it is rounding: ties to even against adding 0.5 and
    // truncating. Float b 1.5 gives 382.5, so 382 or 383, whose low 8 bits are 126 or 127. Mask
    // -0.005 gives -1.275: the kernel rounds to -1, which wraps to 255 and selects b, while the
    // loop truncates -0.775 to 0 and selects a. Float a 0.5 becomes 32768 in 16 bits and narrows
    // to (32768 + 127) / 257 = 127, but goes straight to 128 in 8 bits.
    const Row rows[] = {
        VF_ROW("mid mask, b full", -1, -1, -1, -1, 0, 255, 128, 128, 128),
        VF_ROW("mid mask, a full", -1, -1, -1, -1, 255, 0, 128, 127, 127),
        VF_ROW("u16 mask 129 acts as 0", -1, -1, -1, -2, 0, 255, 129, 0, 0),
        VF_ROW("u16 mask 130 acts as 1", -1, -1, -1, -2, 0, 255, 130, 1, 1),
        VF_ROW("widen then narrow is exact", -1, -1, -2, -1, 1, 0, 0, 1, 1),
        VF_ROW("float a 0.5 through u16", -1, -3, -2, -1, 0.5f, 0, 0, 127, 127),
        VF_ROW("float a 0.5 through u8", -1, -3, -1, -1, 0.5f, 0, 0, 128, 128),
        VF_ROW("float result at 2.5 / 255", -1, -3, -3, -3, 0.0f, 1.0f, m25, 2, 3),
        VF_ROW("float mask -0.005", -1, -1, -1, -3, 10, 200, -0.005f, 200, 10),
        VF_ROW("float b 1.5 into u8", -1, -1, -3, -1, 0, 1.5f, 255, 126, 127),
        VF_ROW("u8 mask full in float", -3, -3, -3, -1, 0.25f, 0.75f, 255, 0.75f, 0.75f),
        VF_ROW("u16 mask 0 in float", -3, -3, -3, -2, 0.25f, 0.75f, 0, 0.25f, 0.25f),
        VF_ROW("NaN a into u8", -1, -3, -3, -3, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 0, 0),
        VF_ROW("float a 0.3 through u8", -3, -3, -1, -1, 0.3f, 0, 0, 76 * c8, 77 * c8),
        VF_ROW("float result 1.5 into u16", -2, -3, -3, -3, 0.0f, 1.5f, 1.0f, 32766, 32767),
        VF_ROW("float result 2.0 into u16", -2, -3, -3, -3, 0.0f, 2.0f, 1.0f, 65534, 65534),
        VF_ROW("u8 1 through u16 into float", -3, -1, -2, -2, 1, 0, 0, 257 * c16, 257 * c16),
        VF_ROW("u8 1 through u8 into float", -3, -1, -1, -1, 1, 0, 0, c8, c8),
    };
#undef VF_ROW
    for (const Row& r : rows) {
        EXPECT_EQ(r.kernel, r.kernelWant) << r.what;
        EXPECT_EQ(r.loop, r.loopWant) << r.what;
    }
    // An infinite a with a full mask: the zero weight on a makes NaN.
    EXPECT_TRUE(std::isnan(one<-3, -3, -3, -1>(std::numeric_limits<float>::infinity(), 0.75f, 255)));
    // -0.0 survives the kernel; the loop's + 0.0 makes it +0.0.
    const float z = one<-3, -3, -3, -3>(-0.0f, -0.0f, 0.5f);
    // Both products are -0.0 and so is their sum. The sign needs its own test because -0.0 == 0.0
    // holds.
    EXPECT_TRUE(z == 0.0f && std::signbit(z));
    EXPECT_FALSE(std::signbit((lerpByMask<-3, -3, -3, -3, true>(-0.0f, -0.0f, 0.5f))));
}

// Members without a float plane agree with the loop form bit for bit.
template <int D, int A, int B, int M> void checkAgainstLoop()
{
    // Members with a float source are left out because the two forms round float to integer
    // differently. A float destination stays in, as the integer to float conversion is the same in
    // both.
    if constexpr (A != TypeFloat && B != TypeFloat && M != TypeFloat) {
        SCOPED_TRACE(tuple(D, A, B, M));
        Planes<D, A, B, M> p(31);
        p.run(ISize(4096, 1));
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(
                same(p.dst.tile[i], (lerpByMask<D, A, B, M, true>(p.a.tile[i], p.b.tile[i], p.m.tile[i]))))
                << i;
    }
}
#define VF_CHECK_LOOP(D, A, B, M) checkAgainstLoop<D, A, B, M>();

TEST(LerpByMaskRows, IntegerMembersEqualTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_LOOP, -1)
    VF_LERP_CODES(VF_CHECK_LOOP, -2)
    VF_LERP_CODES(VF_CHECK_LOOP, -3)
}

} // namespace

#endif
