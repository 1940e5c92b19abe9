// The 42 lerp-by-constant row kernels against the per-element reference, bit for bit, over edge
// weights and pools of edge and random values; the key every caller names a member by; the piece
// walk and alignment; and the worked values at which they part from the operators' loops.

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

// The caller's key for every (A, B, M): the 81 mask types fold onto the 42 members.
static_assert(Simd::lerpByConstantKey<-1, -2, -3> == -1);
// The key drops M wherever it cannot change the type the weight is computed in: u16 if one of the
// three is u16, else u8 if one is u8, else float. Five of the nine (A, B) pairs hold a u16 and
// need one key, three hold a u8 without a u16 and need two, and the float pair needs three. That
// makes 14 keys, times three destinations 42.
static_assert(Simd::lerpByConstantKey<-2, -2, -2> == -1);
static_assert(Simd::lerpByConstantKey<-1, -1, -3> == -1);
static_assert(Simd::lerpByConstantKey<-1, -3, -2> == -2);
static_assert(Simd::lerpByConstantKey<-3, -3, -1> == -1);
static_assert(Simd::lerpByConstantKey<-3, -3, -2> == -2);
static_assert(Simd::lerpByConstantKey<-3, -3, -3> == -3);
// Every (A, B, M) finds a member, and every member is its own key.
#define VF_IS_KEY(D, A, B, M) || (a == A && b == B && m == M)
constexpr bool isKey(int a, int b, int m)
{
    // Each list entry appends one "|| (...)" term to the leading false, so the list itself is the
    // table searched and a member added there needs no change here.
    return false VF_LERP_BY_CONSTANT_KEYS(VF_IS_KEY, 0);
}
// A triple whose key is not in the list stops the build here, before a caller can name a member
// that does not exist.
#define VF_FINDS_MEMBER(D, A, B, M) static_assert(isKey(A, B, Simd::lerpByConstantKey<A, B, M>));
VF_LERP_CODES(VF_FINDS_MEMBER, 0)
#define VF_OWN_KEY(D, A, B, M) static_assert(Simd::lerpByConstantKey<A, B, M> == M);
VF_LERP_BY_CONSTANT_KEYS(VF_OWN_KEY, 0)
static_assert(quantisedOpacityType<-1, -1, -3> == TypeU8);
static_assert(quantisedOpacityType<-3, -3, -3> == TypeFloat);
static_assert(quantisedOpacityType<-3, -1, -2> == TypeU16);

template <class T> std::vector<T> weights()
{
    // The order matters: checkAlignmentAndEmpty takes the entry at index 3, so each list needs at
    // least four.
    std::vector<T> w;
    if constexpr (sizeof(T) == 1) {
        w = {0, 1, 127, 128, 254, 255, 64, 200};
    } else if constexpr (sizeof(T) == 2) {
        // 129 and 130, like 386 and 387, lie on either side of a step of the 16 to 8 bit
        // conversion (w + 127) / 257: they become 0 and 1, then 1 and 2.
        w = {0, 1, 128, 129, 130, 386, 387, 32768, 65534, 65535, 12345};
    } else {
        // Float weights are not clamped by the kernels, so values outside 0..1 and non-finite ones
        // must match the reference too.
        w = {0.0f,
             1.0f,
             0.5f,
             2.5f / 255.0f,
             1.7f,
             -0.3f,
             0.3f,
             std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity()};
    }
    return w;
}

template <int D, int A, int B, int M> struct Planes {
    using W = WeightOf<A, B, M>;
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> a;
    TileBuffer<ElementType<B>> b;

    // misaligned picks the plane to shift: 0 the destination, 1 a, 2 b, and -1 none. The sources
    // depend on the seed, so two objects with one seed can be compared whatever their alignment.
    Planes(uint32_t seed, int misaligned = -1)
        : dst(misaligned == 0 ? 1 : 0), a(misaligned == 1 ? 1 : 0), b(misaligned == 2 ? 1 : 0)
    {
        fillSources(seed, a.tile, b.tile);
        // The sentinel must be in place before run(), since check() recognises a stray write by
        // its absence.
        std::fill(dst.tile, dst.tile + 4096, sentinel<ElementType<D>>());
    }

    void run(const ISize& dims, W w)
    {
        Simd::lerpByConstantRows<D, A, B, M>(dims, w, dst.tile, a.tile, b.tile);
    }

    void check(const ISize& dims, W w) const
    {
        // The whole tile is walked, not just the piece. A 16 x 1 piece leaves 4080 elements that
        // must still hold the sentinel.
        for (int i = 0; i < 4096; ++i) {
            const auto got = dst.tile[i];
            if (!insidePiece(i, dims.width, dims.height)) {
                ASSERT_TRUE(same(got, sentinel<ElementType<D>>())) << "written outside the piece at " << i;
                continue;
            }
            // Without a fifth template argument the reference follows the kernels' rounding; with
            // true it follows the operators' loops.
            const auto want = lerpByConstant<D, A, B, M>(w, a.tile[i], b.tile[i]);
            ASSERT_TRUE(same(got, want))
                << tuple(D, A, B, M) << " w " << show(w) << " element " << i << ": a " << show(a.tile[i])
                << " b " << show(b.tile[i]) << " got " << show(got) << " want " << show(want);
        }
    }
};

template <int D, int A, int B, int M> void checkMember()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    for (const auto w : weights<WeightOf<A, B, M>>()) {
        for (const ISize dims : {ISize(4096, 1), ISize(64, 64), ISize(16, 1), ISize(32, 9)}) {
            // Fresh planes for each run restore the sentinels. A failed ASSERT leaves check()
            // alone, so the remaining weights and sizes still run.
            Planes<D, A, B, M> p(uint32_t(500 + dims.width + dims.height));
            p.run(dims, w);
            p.check(dims, w);
        }
    }
}

template <int D, int A, int B, int M> void checkAlignmentAndEmpty()
{
    SCOPED_TRACE(tuple(D, A, B, M));
    const auto w = weights<WeightOf<A, B, M>>()[3];
    const ISize dims(48, 64);
    Planes<D, A, B, M> aligned(7);
    aligned.run(dims, w);
    // The aligned result is proved against the reference first, because the shifted runs below are
    // compared with it and not with the reference.
    aligned.check(dims, w);
    for (int plane = 0; plane < 3; ++plane) {
        Planes<D, A, B, M> off(7, plane);
        off.run(dims, w);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(off.dst.tile[i], aligned.dst.tile[i])) << "plane " << plane << " element " << i;
    }
    // A height of zero or below and a width of zero must both end the walk before its first store.
    for (const ISize empty : {ISize(64, 0), ISize(64, -1), ISize(0, 64)}) {
        Planes<D, A, B, M> p(3);
        p.run(empty, w);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(p.dst.tile[i], sentinel<ElementType<D>>())) << i;
    }
}

bool haveVectorRoad()
{
    // At level 0 the tests skip themselves and return before they call a kernel.
    return simdLevel() > 0;
}

#define VF_CHECK_MEMBER(D, A, B, M) checkMember<D, A, B, M>();
#define VF_CHECK_ALIGNMENT(D, A, B, M) checkAlignmentAndEmpty<D, A, B, M>();

TEST(LerpByConstantRows, EveryMemberWith8BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_MEMBER, -1)
}

TEST(LerpByConstantRows, EveryMemberWith16BitDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_MEMBER, -2)
}

TEST(LerpByConstantRows, EveryMemberWithFloatDestinationMatchesTheReference)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_MEMBER, -3)
}

TEST(LerpByConstantRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_ALIGNMENT, -1)
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_ALIGNMENT, -2)
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_ALIGNMENT, -3)
}

// One element of a member, named as a caller with lerp inputs (A, B, M) names it.
template <int D, int A, int B, int M>
ElementType<D> one(WeightOf<A, B, M> w, ElementType<A> a, ElementType<B> b)
{
    constexpr int K = Simd::lerpByConstantKey<A, B, M>;
    // Folding M to the key must not change the weight's type, or w would be converted silently on
    // its way into the kernel.
    static_assert(quantisedOpacityType<A, B, K> == quantisedOpacityType<A, B, M>);
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<A>> pa;
    TileBuffer<ElementType<B>> pb;
    std::fill(pa.tile, pa.tile + 16, a);
    std::fill(pb.tile, pb.tile + 16, b);
    Simd::lerpByConstantRows<D, A, B, K>(ISize(16, 1), w, dst.tile, pa.tile, pb.tile);
    // All sixteen inputs are alike, so a differing element means that the vector lanes do not
    // agree.
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(same(dst.tile[i], dst.tile[0]));
    return dst.tile[0];
}

// Worked values, each row with the kernel's result and the operators' loop's beside it.
TEST(LerpByConstantRows, WorkedValuesAgainstTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* what;
        // A double holds every u8, u16 and float exactly, so results of all three types can share
        // one table and be compared with ==.
        double kernel, loop, kernelWant, loopWant;
    };
    // Building this table runs the kernels, so it has to stay below the skip. A float becomes an
    // integer by ties to even in the kernels and by adding 0.5 and truncating in the loops: 2.5
    // gives 2 against 3, and 1.5 * 255 = 382.5 gives 382 against 383, whose low bytes are 126 and
    // 127. With b = 200 the product 51000 leaves 56 in the loop's low byte, while the kernel gives
    // 255. For 16-bit weights, 130 becomes 1 and (200 + 10 * 254 + 127) / 255 = 11, while 129
    // becomes 0 and keeps a.
    const Row rows[] = {
        {"<-1,-1,-3,-1> w 255, b 2.5/255", double(one<-1, -1, -3, -1>(255, 0, 2.5f / 255.0f)),
         double(lerpByConstant<-1, -1, -3, -1, true>(255, 0, 2.5f / 255.0f)), 2, 3},
        {"<-1,-1,-3,-3> w 255, b -1.2/255", double(one<-1, -1, -3, -3>(255, 0, -1.2f / 255.0f)),
         double(lerpByConstant<-1, -1, -3, -3, true>(255, 0, -1.2f / 255.0f)), 255, 0},
        {"<-1,-1,-3,-1> w 255, b 200", double(one<-1, -1, -3, -1>(255, 0, 200.0f)),
         double(lerpByConstant<-1, -1, -3, -1, true>(255, 0, 200.0f)), 255, 56},
        {"<-1,-1,-1,-2> w 128", double(one<-1, -1, -1, -2>(128, 10, 200)),
         double(lerpByConstant<-1, -1, -1, -2, true>(128, 10, 200)), 10, 10},
        {"<-1,-1,-1,-2> w 129", double(one<-1, -1, -1, -2>(129, 10, 200)),
         double(lerpByConstant<-1, -1, -1, -2, true>(129, 10, 200)), 10, 10},
        {"<-1,-1,-1,-2> w 130", double(one<-1, -1, -1, -2>(130, 10, 200)),
         double(lerpByConstant<-1, -1, -1, -2, true>(130, 10, 200)), 11, 11},
        {"<-1,-1,-1,-2> w 65535", double(one<-1, -1, -1, -2>(65535, 10, 200)),
         double(lerpByConstant<-1, -1, -1, -2, true>(65535, 10, 200)), 200, 200},
        {"<-1,-3,-3,-3> w 1.7, a 1, b 0", double(one<-1, -3, -3, -3>(1.7f, 1.0f, 0.0f)),
         double(lerpByConstant<-1, -3, -3, -3, true>(1.7f, 1.0f, 0.0f)), 77, 78},
        {"<-3,-3,-3,-3> w 1.7, a 0, b 1", double(one<-3, -3, -3, -3>(1.7f, 0.0f, 1.0f)),
         double(lerpByConstant<-3, -3, -3, -3, true>(1.7f, 0.0f, 1.0f)), double(1.7f), double(1.7f)},
        {"<-3,-3,-3,-3> w 1.7, a 1, b 0", double(one<-3, -3, -3, -3>(1.7f, 1.0f, 0.0f)),
         double(lerpByConstant<-3, -3, -3, -3, true>(1.7f, 1.0f, 0.0f)), double(-0.70000005f),
         double(-0.70000005f)},
        {"<-2,-1,-1,-1> w 255", double(one<-2, -1, -1, -1>(255, 3, 255)),
         double(lerpByConstant<-2, -1, -1, -1, true>(255, 3, 255)), 65535, 65535},
        {"<-3,-1,-1,-1> w 255", double(one<-3, -1, -1, -1>(255, 3, 255)),
         double(lerpByConstant<-3, -1, -1, -1, true>(255, 3, 255)), 1.0, 1.0},
        {"<-2,-1,-2,-3> w 0", double(one<-2, -1, -2, -3>(0, 3, 9)),
         double(lerpByConstant<-2, -1, -2, -1, true>(0, 3, 9)), 3 * 257, 3 * 257},
        {"<-1,-3,-3,-1> w 255, a inf", double(one<-1, -3, -3, -1>(255, inf, 0.5f)),
         double(lerpByConstant<-1, -3, -3, -1, true>(255, inf, 0.5f)), 0, 0},
        {"<-1,-3,-3,-1> w 255, a 0.2", double(one<-1, -3, -3, -1>(255, 0.2f, 0.5f)),
         double(lerpByConstant<-1, -3, -3, -1, true>(255, 0.2f, 0.5f)), 128, 128},
        {"<-1,-3,-1,-1> a 1.5", double(one<-1, -3, -1, -1>(0, 1.5f, 0)),
         double(lerpByConstant<-1, -3, -1, -1, true>(0, 1.5f, 0)), 126, 127},
        {"<-2,-3,-2,-1> a 1.5", double(one<-2, -3, -2, -1>(0, 1.5f, 0)),
         double(lerpByConstant<-2, -3, -2, -1, true>(0, 1.5f, 0)), 32766, 32767},
        {"<-2,-3,-2,-1> a -1/65535", double(one<-2, -3, -2, -1>(0, -1.0f / 65535.0f, 0)),
         double(lerpByConstant<-2, -3, -2, -1, true>(0, -1.0f / 65535.0f, 0)), 65535, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.kernel, r.kernelWant) << r.what;
        EXPECT_EQ(r.loop, r.loopWant) << r.what;
    }
    // The float destination keeps a -0.0 that the loop turns into +0.0.
    const float z = one<-3, -3, -3, -3>(0.5f, -0.0f, -0.0f);
    // -0.0 == 0.0 holds, so only signbit can tell the two apart. The loop's closing + 0.0 turns
    // -0.0 into +0.0.
    EXPECT_TRUE(z == 0.0f && std::signbit(z));
    EXPECT_FALSE(std::signbit((lerpByConstant<-3, -3, -3, -3, true>(0.5f, -0.0f, -0.0f))));
}

// Members without a float plane or weight agree with the loop form bit for bit.
template <int D, int A, int B, int M> void checkAgainstLoop()
{
    // Two integer planes always make the weight an integer, so testing A and B is enough. Five
    // keys per destination pass; for the others the body is empty. A float destination stays in,
    // since only float inputs bring in the differing rounding.
    if constexpr (A != TypeFloat && B != TypeFloat) {
        SCOPED_TRACE(tuple(D, A, B, M));
        for (const auto w : weights<WeightOf<A, B, M>>()) {
            Planes<D, A, B, M> p(41);
            p.run(ISize(4096, 1), w);
            // The reference call below needs its own parentheses, because the commas of its
            // template arguments would otherwise split the macro's argument.
            for (int i = 0; i < 4096; ++i)
                ASSERT_TRUE(
                    same(p.dst.tile[i], (lerpByConstant<D, A, B, M, true>(w, p.a.tile[i], p.b.tile[i]))))
                    << i;
        }
    }
}
#define VF_CHECK_LOOP(D, A, B, M) checkAgainstLoop<D, A, B, M>();

TEST(LerpByConstantRows, IntegerMembersEqualTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_LOOP, -1)
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_LOOP, -2)
    VF_LERP_BY_CONSTANT_KEYS(VF_CHECK_LOOP, -3)
}

} // namespace

#endif
