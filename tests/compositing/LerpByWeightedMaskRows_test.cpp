// The 81 lerp-by-weighted-mask row kernels against the per-element reference, bit for bit, over
// edge opacities (with high bits that must not count) and pools of edge and random values; the
// piece walk and alignment; the destination as one of the sources; and the worked values at which
// they part from the operators' loops.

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

// A float mask alone does not make the opacity a float: over 8-bit images it stays an integer, so
// such members are called with values like 255 rather than 1.0.
static_assert(std::is_same_v<OpacityOf<-1, -1, -3>, uint32_t>);
static_assert(std::is_same_v<OpacityOf<-3, -3, -3>, float>);

// Opacities of each working type: edges, and values whose bits above the type must be ignored.
template <int W> std::vector<std::conditional_t<W == TypeFloat, float, uint32_t>> opacities()
{
    // The oversized entries repeat an ordinary one in their low bits: 511 is 255 and 0x12345680 is
    // 128 in 8 bits, 0x1FFFF is 65535 and 0xABCD8000 is 32768 in 16 bits. Keep at least four
    // entries per type, with a middling value fourth, since checkAlignmentAndEmpty takes index 3.
    if constexpr (W == TypeU8)
        return {0, 1, 128, 200, 255, 511, 0x12345680u};
    else if constexpr (W == TypeU16)
        return {0, 1, 12345, 32768, 65534, 65535, 0x1FFFFu, 0xABCD8000u};
    else
        return {0.0f,
                1.0f,
                0.5f,
                0.3f,
                -0.25f,
                1.7f,
                std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::infinity()};
}

template <int D, int A, int B, int M> struct Planes {
    using Q = OpacityOf<A, B, M>;
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> a;
    TileBuffer<ElementType<B>> b;
    TileBuffer<ElementType<M>> m;

    // The number of the shifted plane follows the kernel's argument order, dst, a, b, m from 0 to
    // 3; -1 shifts none. Contents come from the seed only, so a shifted and an unshifted object
    // with one seed can be compared element by element.
    Planes(uint32_t seed, int misaligned = -1)
        : dst(misaligned == 0 ? 1 : 0), a(misaligned == 1 ? 1 : 0), b(misaligned == 2 ? 1 : 0),
          m(misaligned == 3 ? 1 : 0)
    {
        fillSources(seed, a.tile, b.tile, m.tile);
        std::fill(dst.tile, dst.tile + 4096, sentinel<ElementType<D>>());
    }

    void run(const ISize& dims, Q q)
    {
        // q goes in with its high bits still set; cutting it to the working type is part of what
        // is tested, and the reference does its own cut.
        Simd::lerpByWeightedMaskRows<D, A, B, M>(dims, q, dst.tile, a.tile, b.tile, m.tile);
    }

    // Every element inside the piece equals the reference (Loop: the operators' loop form), every
    // other one is untouched.
    template <bool Loop = false> void check(const ISize& dims, Q q) const
    {
        // Covers the tile beyond the piece as well, where the marker must still stand. The sources
        // are read after the run, so they must not have been the destination.
        for (int i = 0; i < 4096; ++i) {
            const auto got = dst.tile[i];
            if (!insidePiece(i, dims.width, dims.height)) {
                ASSERT_TRUE(same(got, sentinel<ElementType<D>>())) << "written outside the piece at " << i;
                continue;
            }
            const auto want = lerpByWeightedMask<D, A, B, M, Loop>(q, a.tile[i], b.tile[i], m.tile[i]);
            ASSERT_TRUE(same(got, want)) << tuple(D, A, B, M) << " q " << show(q) << " element " << i
                                         << ": a " << show(a.tile[i]) << " b " << show(b.tile[i]) << " m "
                                         << show(m.tile[i]) << " got " << show(got) << " want " << show(want);
        }
    }
};

template <int D, int A, int B, int M> void checkMember()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    // The seed depends on the shape and not on q, so the opacities meet the same source values.
    // The planes are built anew for each run to put the marker back; otherwise results of the
    // previous opacity could pass for untouched or freshly written elements.
    for (const auto q : opacities<quantisedOpacityType<A, B, M>>()) {
        for (const ISize dims : {ISize(4096, 1), ISize(16, 64), ISize(48, 7)}) {
            Planes<D, A, B, M> p(uint32_t(2000 + dims.width + dims.height));
            p.run(dims, q);
            p.check(dims, q);
        }
    }
}

template <int D, int A, int B, int M> void checkAlignmentAndEmpty()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    // The fourth opacity is 200, 32768 or 0.3 by working type. Being neither zero nor full scale,
    // it lets both images take part in the result.
    const auto q = opacities<quantisedOpacityType<A, B, M>>()[3];
    const ISize dims(48, 64);
    Planes<D, A, B, M> aligned(7);
    aligned.run(dims, q);
    aligned.check(dims, q);
    for (int plane = 0; plane < 4; ++plane) {
        Planes<D, A, B, M> off(7, plane);
        off.run(dims, q);
        // The comparison takes in the 16 elements after each 48-wide row, so a misaligned run that
        // writes too far fails here too.
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(off.dst.tile[i], aligned.dst.tile[i])) << "plane " << plane << " element " << i;
    }
    // Sizes of zero or below must leave the whole destination at its marker, whatever the opacity.
    for (const ISize empty : {ISize(64, 0), ISize(64, -3), ISize(0, 64), ISize(-16, 4)}) {
        Planes<D, A, B, M> p(3);
        p.run(empty, q);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(p.dst.tile[i], sentinel<ElementType<D>>())) << i;
    }
}

// Members without a float plane agree with the loop form bit for bit.
template <int D, int A, int B, int M> void checkAgainstLoop()
{
    // For 8-bit work this also sets two ways of forming the weight against each other: (p + 127) /
    // 255 in the reference and a multiply and shift in the loop form. They switch at the same
    // product: p = 127 gives 0 and p = 128 gives 1 in both.
    if constexpr (A != TypeFloat && B != TypeFloat && M != TypeFloat) {
        SCOPED_TRACE(tuple(D, A, B, M));
        for (const auto q : opacities<quantisedOpacityType<A, B, M>>()) {
            Planes<D, A, B, M> p(31);
            p.run(ISize(4096, 1), q);
            // The template keyword is required because the type of p depends on the template
            // parameters; without it the < would be read as a comparison.
            p.template check<true>(ISize(4096, 1), q);
        }
    }
}

// The tests ask this before their first kernel call; GTEST_SKIP then leaves the test at once and
// reports it as skipped, not passed.
bool haveVectorRoad()
{
    return simdLevel() > 0;
}

#define VF_CHECK_MEMBER(D, A, B, M) checkMember<D, A, B, M>();
#define VF_CHECK_ALIGNMENT(D, A, B, M) checkAlignmentAndEmpty<D, A, B, M>();
#define VF_CHECK_LOOP(D, A, B, M) checkAgainstLoop<D, A, B, M>();

TEST(LerpByWeightedMaskRows, EveryMemberWith8BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -1)
}

TEST(LerpByWeightedMaskRows, EveryMemberWith16BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -2)
}

TEST(LerpByWeightedMaskRows, EveryMemberWithFloatDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_MEMBER, -3)
}

TEST(LerpByWeightedMaskRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -1)
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -2)
    VF_LERP_CODES(VF_CHECK_ALIGNMENT, -3)
}

TEST(LerpByWeightedMaskRows, IntegerMembersEqualTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_CODES(VF_CHECK_LOOP, -1)
    VF_LERP_CODES(VF_CHECK_LOOP, -2)
    VF_LERP_CODES(VF_CHECK_LOOP, -3)
}

// The destination may be a source of its own type: each step loads before it stores.
TEST(LerpByWeightedMaskRows, DestinationMayBeASource)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    {
        // Destination and first source are the same 8-bit plane, run as one long row. The copy
        // taken before the call feeds the reference, since p.a holds results afterwards.
        Planes<-1, -1, -1, -1> p(9);
        const std::vector<uint8_t> a(p.a.tile, p.a.tile + 4096);
        Simd::lerpByWeightedMaskRows<-1, -1, -1, -1>(ISize(4096, 1), 200, p.a.tile, p.a.tile, p.b.tile,
                                                     p.m.tile);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(p.a.tile[i], (lerpByWeightedMask<-1, -1, -1, -1>(200, a[i], p.b.tile[i], p.m.tile[i])))
                << i;
    }
    {
        // Here the second source is the destination, being the image of the destination's 16-bit
        // type. The mask is float but the images are integers, so the opacity is the integer
        // 40000.
        Planes<-2, -1, -2, -3> p(10);
        const std::vector<uint16_t> b(p.b.tile, p.b.tile + 4096);
        Simd::lerpByWeightedMaskRows<-2, -1, -2, -3>(ISize(64, 64), 40000, p.b.tile, p.a.tile, p.b.tile,
                                                     p.m.tile);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(p.b.tile[i],
                      (lerpByWeightedMask<-2, -1, -2, -3>(40000, p.a.tile[i], b[i], p.m.tile[i])))
                << i;
    }
    {
        // The float pools contain NaN and -0.0, so same() replaces ASSERT_EQ, which would reject
        // equal NaNs and accept a lost sign.
        Planes<-3, -3, -3, -3> p(11);
        const std::vector<float> a(p.a.tile, p.a.tile + 4096);
        Simd::lerpByWeightedMaskRows<-3, -3, -3, -3>(ISize(4096, 1), 0.6f, p.a.tile, p.a.tile, p.b.tile,
                                                     p.m.tile);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(
                same(p.a.tile[i], (lerpByWeightedMask<-3, -3, -3, -3>(0.6f, a[i], p.b.tile[i], p.m.tile[i]))))
                << i;
    }
}

// One element of a member, repeated over one step.
template <int D, int A, int B, int M>
ElementType<D> one(OpacityOf<A, B, M> q, ElementType<A> a, ElementType<B> b, ElementType<M> m)
{
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> pa;
    TileBuffer<ElementType<B>> pb;
    TileBuffer<ElementType<M>> pm;
    // Only the first 16 elements are set, matching the 16 x 1 piece passed to the kernel.
    std::fill(pa.tile, pa.tile + 16, a);
    std::fill(pb.tile, pb.tile + 16, b);
    std::fill(pm.tile, pm.tile + 16, m);
    Simd::lerpByWeightedMaskRows<D, A, B, M>(ISize(16, 1), q, dst.tile, pa.tile, pb.tile, pm.tile);
    // Equal inputs must give equal results in every position of the group, so returning element 0
    // speaks for the other 15. same() lets a NaN result through for the callers that expect one.
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(same(dst.tile[i], dst.tile[0]));
    return dst.tile[0];
}

// Worked values, each row with the kernel's result and the operators' loop's beside it.
TEST(LerpByWeightedMaskRows, WorkedValuesAgainstTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    // Results are widened to double, which is exact for the three element types, so the table can
    // be compared with plain equality.
    struct Row {
        const char* what;
        double kernel, loop, kernelWant, loopWant;
    };
#define VF_ROW(what, D, A, B, M, q, a, b, m, kernelWant, loopWant)                                           \
    Row                                                                                                      \
    {                                                                                                        \
        what, double(one<D, A, B, M>(q, a, b, m)), double(lerpByWeightedMask<D, A, B, M, true>(q, a, b, m)), \
            double(kernelWant), double(loopWant)                                                             \
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both are picked to land on a half. 0.7 x 255 is 178.5, so 178 or 179. tie386 x 65535 is
    // 386.5, so 386 or 387, and narrowing keeps the difference: (386 + 127) / 257 is 1 and (387 +
    // 127) / 257 is 2.
    const float m7 = 0.7f, tie386 = 386.5f / 65535.0f;
    // Opacity 0x10000 has zero low bits, so a is kept: (1234 + 127) / 257 = 5. Float a 200 gives
    // 51000, which the kernel first limits to 32767, low byte 255, while the loop keeps the low
    // byte of 51000, 56. Mask -0.003 into 16 bits gives -196.605: rounded to -197 it wraps to
    // 65339, truncated after adding 0.5 it is -196 and wraps to 65340. Mask 0.7 through 8 bits
    // widens to 178 x 257 = 45746 or 179 x 257 = 46003.
    const Row rows[] = {
        VF_ROW("u8 mask full, q full", -1, -1, -1, -1, 255, 77, 200, 255, 200, 200),
        VF_ROW("u8 q 0", -1, -1, -1, -1, 0, 77, 200, 255, 77, 77),
        VF_ROW("u8 q 128", -1, -1, -1, -1, 128, 0, 255, 255, 128, 128),
        VF_ROW("u8 q 511 acts as 255", -1, -1, -1, -1, 511, 77, 200, 255, 200, 200),
        VF_ROW("u8 q 256 acts as 0", -1, -1, -1, -1, 256, 77, 200, 255, 77, 77),
        VF_ROW("u16 q 32768 narrows to 127", -1, -2, -2, -2, 32768, 0, 65535, 65535, 127, 127),
        VF_ROW("u16 q full", -1, -2, -2, -2, 65535, 0, 65535, 65535, 255, 255),
        VF_ROW("u16 q 0x1FFFF acts as 65535", -1, -2, -2, -2, 0x1FFFFu, 0, 65535, 65535, 255, 255),
        VF_ROW("u16 q 0x10000 acts as 0", -1, -2, -2, -2, 0x10000u, 1234, 65535, 65535, 5, 5),
        VF_ROW("u16 mask 32768 over u8 images", -1, -1, -1, -2, 65535, 0, 255, 32768, 127, 127),
        VF_ROW("float mask nearest 0.7", -1, -1, -1, -3, 255, 0, 255, m7, 178, 179),
        VF_ROW("float mask 2.5/255", -1, -1, -1, -3, 255, 0, 255, 2.5f / 255.0f, 2, 3),
        VF_ROW("float mask -0.003", -1, -1, -1, -3, 255, 0, 255, -0.003f, 255, 0),
        VF_ROW("float mask 1.002 wraps", -1, -1, -1, -3, 255, 0, 255, 1.002f, 0, 0),
        VF_ROW("float mask NaN gives a", -1, -1, -1, -3, 255, 9, 255, nan, 9, 9),
        VF_ROW("float mask tie through u16", -1, -2, -2, -3, 65535, 0, 65535, tie386, 1, 2),
        VF_ROW("float mask -0.00001 through u16", -1, -2, -2, -3, 65535, 0, 65535, -0.00001f, 255, 0),
        VF_ROW("float mask 0.7 through u16", -1, -2, -2, -3, 65535, 0, 65535, m7, 178, 178),
        VF_ROW("float member m 0", -1, -3, -3, -3, 1.0f, 0.25f, 0.75f, 0.0f, 64, 64),
        VF_ROW("float member m 1", -1, -3, -3, -3, 1.0f, 0.25f, 0.75f, 1.0f, 191, 191),
        VF_ROW("float member b 0.7", -1, -3, -3, -3, 1.0f, 0.0f, m7, 1.0f, 178, 179),
        VF_ROW("float member a 1.5", -1, -3, -3, -3, 1.0f, 1.5f, 0.0f, 0.0f, 126, 127),
        VF_ROW("float member a 200", -1, -3, -3, -3, 1.0f, 200.0f, 0.0f, 0.0f, 255, 56),
        VF_ROW("float member a -0.003", -1, -3, -3, -3, 1.0f, -0.003f, 0.0f, 0.0f, 255, 0),
        VF_ROW("float member NaN q", -1, -3, -3, -3, nan, 0.5f, 0.5f, 0.5f, 0, 0),
        VF_ROW("float member infinite b, m 0", -1, -3, -3, -3, 1.0f, 0.5f, inf, 0.0f, 0, 0),
        VF_ROW("u8 q 128 into u16", -2, -1, -1, -1, 128, 0, 255, 255, 32896, 32896),
        VF_ROW("u8 m 0 into u16", -2, -1, -1, -2, 65535, 77, 255, 0, 19789, 19789),
        VF_ROW("u16 q 32768 into u16", -2, -2, -2, -2, 32768, 0, 65535, 65535, 32768, 32768),
        VF_ROW("float mask 0.7 into u16", -2, -2, -2, -3, 65535, 0, 65535, m7, 45874, 45875),
        VF_ROW("float mask -0.003 into u16", -2, -2, -2, -3, 65535, 0, 65535, -0.003f, 65339, 65340),
        VF_ROW("float mask 2.0 into u16", -2, -2, -2, -3, 65535, 0, 65535, 2.0f, 65534, 65534),
        VF_ROW("float mask 0.7 via u8 into u16", -2, -1, -1, -3, 255, 0, 255, m7, 45746, 46003),
        VF_ROW("float member into u16", -2, -3, -3, -3, 1.0f, 0.25f, 0.75f, 1.0f, 49151, 49151),
        VF_ROW("float member NaN q into u16", -2, -3, -3, -3, nan, 0.5f, 0.5f, 0.5f, 0, 0),
        VF_ROW("u16 m 32768 into float", -3, -2, -2, -2, 65535, 0, 65535, 32768, 32768 * c16, 32768 * c16),
        VF_ROW("u8 q 128 into float", -3, -1, -1, -1, 128, 0, 255, 255, 128 * c8, 128 * c8),
        VF_ROW("float a 0.3 through u8", -3, -3, -3, -1, 255, 0.3f, 0.0f, 0, 76 * c8, 77 * c8),
        VF_ROW("float mask 0.7 through u8", -3, -1, -1, -3, 255, 0, 255, m7, 178 * c8, 179 * c8),
        VF_ROW("float member 0.2..0.6", -3, -3, -3, -3, 0.5f, 0.2f, 0.6f, 0.5f, 0.3f, 0.3f),
    };
#undef VF_ROW
    // The loop column checks the reference's own loop form, so a slip in LerpReference.h shows
    // here and not only as a kernel mismatch.
    for (const Row& r : rows) {
        EXPECT_EQ(r.kernel, r.kernelWant) << r.what;
        EXPECT_EQ(r.loop, r.loopWant) << r.what;
    }
    // The table's row for this case uses c16 on its expected side, so this line checks against the
    // plain quotient 32768 / 65535. Floats just above 0.5 lie about 6e-8 apart, so the tolerance
    // admits a single value.
    EXPECT_NEAR((one<-3, -2, -2, -2>(65535, 0, 65535, 32768)), 0.50000763, 1e-8);
    // A NaN q, or a zero weight on an infinite b, makes NaN in a float destination.
    EXPECT_TRUE(std::isnan(one<-3, -3, -3, -3>(nan, 0.5f, 0.5f, 0.5f)));
    // The weight is 0, and infinity times 0 is NaN, which the sum then keeps; b is not skipped
    // merely because it has no weight.
    EXPECT_TRUE(std::isnan(one<-3, -3, -3, -3>(1.0f, 0.5f, inf, 0.0f)));
    // -0.0 survives the kernel; the loop's + 0.0 makes it +0.0.
    const float z = one<-3, -3, -3, -3>(1.0f, -0.0f, -1.0f, 0.0f);
    // With weight 0, b gives -1.0 x 0.0 = -0.0 and a gives 1.0 x -0.0 = -0.0, so the sum is -0.0.
    // Comparing with 0.0 alone would not tell the two zeros apart.
    EXPECT_TRUE(z == 0.0f && std::signbit(z));
    EXPECT_FALSE(std::signbit((lerpByWeightedMask<-3, -3, -3, -3, true>(1.0f, -0.0f, -1.0f, 0.0f))));
}

} // namespace

#endif
