// The 27 source-over row kernels with an 8-bit destination: bit for bit against the per-element
// rule in single precision, within rounding of the source-over colour computed in double, and
// against the operator's loop form, which they equal except at exact halves; blocks with and
// without coverage; the piece walk, alignment and in-place use; and the worked values.

#include "BlendReference.h"
#include "LerpReference.h"

#include "compositing/CompositingRows.h"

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

// The member's rule per element (Loop: the operator's loop, which adds 0.0 to As, to Ab x As, to
// both products of the numerator and to the quotient, converts by adding 0.5 and truncating, and
// never compares the numerator with Ao).
template <int X1, int X2, int A2, bool Loop = false>
uint8_t blendElement(float opacity, ElementType<X1> x1, ElementType<X1> a1, ElementType<X2> x2,
                     ElementType<A2> a2)
{
    // Adding +0.0 turns -0.0 into +0.0, so z lets one set of expressions serve both forms. An a2
    // of 0 under opacity -0.25 gives as = -0.0 in the member and +0.0 in the loop.
    const float z = Loop ? 0.0f : -0.0f; // adding -0.0 changes nothing
    const float ab = conv<TypeFloat, X1>(a1);
    const float as = conv<TypeFloat, A2>(a2) * opacity + z;
    // The grouping is part of the rule: float operations round at each step, so another order
    // could change the last bit of Ao and with it a byte near a rounding boundary.
    const float ao = (ab + as) - (ab * as + z);
    // True for +0.0 and -0.0 but not for NaN, which goes on to the comparison below. The two forms
    // differ here for float backdrops: 1.5 x 255 = 382.5 becomes 382, low byte 126, in the member
    // and 383, low byte 127, in the loop.
    if (ao == 0.0f) {
        if constexpr (X1 == TypeFloat)
            return Loop ? loopFloatTo8(x1) : floatTo8(x1);
        else
            return conv<TypeU8, X1>(x1);
    }
    const float cb = conv<TypeFloat, X1>(x1), cs = conv<TypeFloat, X2>(x2);
    const float num = ((1.0f - as) * (ab * cb) + z) + (cs * as + z);
    if constexpr (Loop)
        return loopFloatTo8(num / ao + 0.0f);
    // The negated comparison also catches a NaN on either side, which num >= ao would let through
    // to the division. It limits the result as well: a quotient of 1.5 gives 255 here, where the
    // loop form wraps to 127.
    if (!(num < ao))
        return 255;
    return floatTo8(num / ao);
}

// The same rule in double on the exact unit values, limited to full scale and times 255.
template <int X1, int X2, int A2>
double blendInDouble(double opacity, ElementType<X1> x1, ElementType<X1> a1, ElementType<X2> x2,
                     ElementType<A2> a2)
{
    const double ab = double(a1) / fullScale(X1), as = double(a2) / fullScale(A2) * opacity;
    const double ao = ab + as - ab * as;
    const double cb = double(x1) / fullScale(X1), cs = double(x2) / fullScale(X2);
    if (ao == 0.0)
        return cb * 255.0;
    // An upper limit is enough because the callers pass colours, alphas and opacities within 0..1,
    // which cannot make the numerator negative.
    return std::min((cb * ab * (1.0 - as) + cs * as) / ao, 1.0) * 255.0;
}

inline std::string tuple5(int x1, int x2, int a2)
{
    // x1 is printed twice because the backdrop's colour and alpha share a type; the order is that
    // of the template arguments of blendRows.
    return "<-1, " + std::to_string(x1) + ", " + std::to_string(x1) + ", " + std::to_string(x2) + ", " +
           std::to_string(a2) + ">";
}

// Values of a type in 0..1 with its edges; for alphas, zero every third value.
template <class T> T inRange(std::mt19937& rng, bool alpha)
{
    if (alpha && rng() % 3 == 0)
        return T(0);
    // Four bytes means float here. For integers the cast keeps the low 8 or 16 bits of the random
    // number, so 0 and full scale can both occur.
    if constexpr (sizeof(T) == 4)
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    else
        return T(rng());
}

// The output and the four inputs of one kernel call, 4096 elements each. Use it in the order
// construct, fill, run, check. Take a new object for each run, since the marker that shows
// unwritten elements is set in the constructor alone.
template <int X1, int X2, int A2> struct Planes {
    TileBuffer<uint8_t> dst;
    TileBuffer<ElementType<X1>> x1, a1;
    TileBuffer<ElementType<X2>> x2;
    TileBuffer<ElementType<A2>> a2;

    // At most one plane is shifted: 0 is dst, 1 x1, 2 a1, 3 x2, 4 a2, and -1 leaves all of them
    // aligned.
    Planes(int misaligned = -1)
        : dst(misaligned == 0 ? 1 : 0), x1(misaligned == 1 ? 1 : 0), a1(misaligned == 2 ? 1 : 0),
          x2(misaligned == 3 ? 1 : 0), a2(misaligned == 4 ? 1 : 0)
    {
        std::fill(dst.tile, dst.tile + 4096, uint8_t(77));
    }

    // Edge and random values, the alphas with many zeros so that blocks mix covered lanes with
    // lanes whose composite alpha is 0.
    void fillFromPools(uint32_t seed)
    {
        // Everything follows from the seed, so two objects filled with the same seed hold the same
        // inputs; the alignment check relies on this.
        const auto px1 = valuePool<ElementType<X1>>(seed, 97), pa1 = valuePool<ElementType<X1>>(seed + 1, 89);
        const auto px2 = valuePool<ElementType<X2>>(seed + 2, 83);
        const auto pa2 = valuePool<ElementType<A2>>(seed + 3, 79);
        std::mt19937 rng(seed);
        for (int i = 0; i < 4096; ++i) {
            x1.tile[i] = px1[rng() % px1.size()];
            // One alpha in four is forced to 0 whatever the pool holds. Both alphas draw
            // separately, so at least about one element in sixteen has no coverage.
            a1.tile[i] = rng() % 4 == 0 ? ElementType<X1>(0) : pa1[rng() % pa1.size()];
            x2.tile[i] = px2[rng() % px2.size()];
            a2.tile[i] = rng() % 4 == 0 ? ElementType<A2>(0) : pa2[rng() % pa2.size()];
        }
    }

    // Holds no NaN, infinity or value outside 0..1, which the comparisons with the double formula
    // and with the loop form need.
    void fillInRange(uint32_t seed)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < 4096; ++i) {
            x1.tile[i] = inRange<ElementType<X1>>(rng, false);
            a1.tile[i] = inRange<ElementType<X1>>(rng, true);
            x2.tile[i] = inRange<ElementType<X2>>(rng, false);
            a2.tile[i] = inRange<ElementType<A2>>(rng, true);
        }
    }

    void run(const ISize& dims, float opacity)
    {
        Simd::blendRows<-1, X1, X1, X2, A2>(dims, dst.tile, x1.tile, a1.tile, x2.tile, a2.tile, opacity);
    }

    // Reads the planes as they are at the time of the call, so for in-place use it has to run
    // before the kernel overwrites an input.
    uint8_t want(int i, float opacity) const
    {
        return blendElement<X1, X2, A2>(opacity, x1.tile[i], a1.tile[i], x2.tile[i], a2.tile[i]);
    }

    // Walks the whole tile rather than the piece, so a store past the end of a row or below the
    // last row is found too.
    void check(const ISize& dims, float opacity) const
    {
        for (int i = 0; i < 4096; ++i) {
            if (!insidePiece(i, dims.width, dims.height)) {
                ASSERT_EQ(dst.tile[i], 77) << "written outside the piece at " << i;
                continue;
            }
            ASSERT_EQ(dst.tile[i], want(i, opacity))
                << tuple5(X1, X2, A2) << " opacity " << show(opacity) << " element " << i << ": x1 "
                << show(x1.tile[i]) << " a1 " << show(a1.tile[i]) << " x2 " << show(x2.tile[i]) << " a2 "
                << show(a2.tile[i]);
        }
    }
};

// Opacities outside 0..1 change the arithmetic: with a2 at full scale, 1.5 makes 1 - as equal to
// -0.5 and -0.25 makes as negative. NaN makes Ao NaN, so each element must be 255.
const float kOpacities[] = {0.5f, 0.3f, 0.999f, 0.01f, 1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN()};

template <int X1, int X2, int A2> void checkMember()
{
    SCOPED_TRACE(tuple5(X1, X2, A2));
    for (const float opacity : kOpacities) {
        // The widths are multiples of 16. 4096 x 1 fills the tile in one row; 16 x 64 covers 1024
        // elements and 48 x 7 covers 336, and the others must still hold 77.
        for (const ISize dims : {ISize(4096, 1), ISize(16, 64), ISize(48, 7)}) {
            Planes<X1, X2, A2> p;
            p.fillFromPools(uint32_t(3000 + dims.width + dims.height));
            p.run(dims, opacity);
            p.check(dims, opacity);
        }
    }
}

template <int X1, int X2, int A2> void checkAgainstDouble()
{
    SCOPED_TRACE(tuple5(X1, X2, A2));
    // At 0.003 an 8-bit a2 of 1 gives as = 0.0000118, so over a transparent backdrop the numerator
    // and Ao are both tiny and their quotient must still be within the tolerance.
    for (const float opacity : {0.5f, 0.25f, 0.9f, 0.003f}) {
        Planes<X1, X2, A2> p;
        p.fillInRange(17);
        p.run(ISize(4096, 1), opacity);
        for (int i = 0; i < 4096; ++i) {
            const double exact =
                blendInDouble<X1, X2, A2>(opacity, p.x1.tile[i], p.a1.tile[i], p.x2.tile[i], p.a2.tile[i]);
            // Half a step of rounding, and the 16-bit backdrop's (x + 127) / 257 at 257k + 129.
            ASSERT_LE(std::abs(double(p.dst.tile[i]) - exact), 0.51)
                << "opacity " << opacity << " element " << i << ": x1 " << show(p.x1.tile[i]) << " a1 "
                << show(p.a1.tile[i]) << " x2 " << show(p.x2.tile[i]) << " a2 " << show(p.a2.tile[i]);
        }
    }
}

// With integer planes the loop form writes the same byte except where the scaled quotient is an
// exact half with an even integer part (the member rounds it down to even, the loop up).
template <int X1, int X2, int A2> void checkAgainstLoop()
{
    // The macro instantiates this for all 27 combinations; those with a float plane compile to an
    // empty body, which leaves the 8 made of 8-bit and 16-bit planes.
    if constexpr (X1 != TypeFloat && X2 != TypeFloat && A2 != TypeFloat) {
        SCOPED_TRACE(tuple5(X1, X2, A2));
        for (const float opacity : {0.5f, 0.3f, 0.75f}) {
            Planes<X1, X2, A2> p;
            p.fillInRange(23);
            p.run(ISize(4096, 1), opacity);
            for (int i = 0; i < 4096; ++i) {
                const uint8_t loop = blendElement<X1, X2, A2, true>(opacity, p.x1.tile[i], p.a1.tile[i],
                                                                    p.x2.tile[i], p.a2.tile[i]);
                if (p.dst.tile[i] == loop)
                    continue;
                const float ab = conv<TypeFloat, X1>(p.a1.tile[i]);
                const float as = conv<TypeFloat, A2>(p.a2.tile[i]) * opacity;
                const float ao = (ab + as) - ab * as;
                const float num = (1.0f - as) * (ab * conv<TypeFloat, X1>(p.x1.tile[i])) +
                                  conv<TypeFloat, X2>(p.x2.tile[i]) * as;
                const float scaled = num / ao * 255.0f;
                // A scaled quotient of 8.5 gives 8 in the member and 9 in the loop, while 9.5
                // gives 10 in both and never gets here. If Ao is 0 the quotient is NaN, the first
                // test is false and the cast to int is not reached.
                const bool evenTie = scaled - std::floor(scaled) == 0.5f && int(std::floor(scaled)) % 2 == 0;
                ASSERT_TRUE(evenTie && loop == p.dst.tile[i] + 1)
                    << "element " << i << " member " << int(p.dst.tile[i]) << " loop " << int(loop);
            }
        }
    }
}

// Blocks where every lane, some lanes or no lane has a1 = a2 = 0; the layer colour of the
// uncovered lanes holds values that would show if it were used.
template <int X1, int X2, int A2> void checkCoverage()
{
    SCOPED_TRACE(tuple5(X1, X2, A2));
    Planes<X1, X2, A2> p;
    p.fillInRange(29);
    std::mt19937 rng(29);
    for (int i = 0; i < 4096; ++i) {
        const int block = i / 16, lane = i % 16;
        // Blocks 0, 3, 6 and so on lose all coverage, blocks 1, 4, 7 lose some lanes, and the
        // others keep their random alphas. In block 1 the pattern picks lanes 0, 2, 5, 7, 10, 12
        // and 15.
        const bool uncovered = block % 3 == 0 || (block % 3 == 1 && (lane * 7 + block) % 5 < 2);
        if (!uncovered)
            continue;
        p.a1.tile[i] = 0;
        p.a2.tile[i] = 0;
        // NaN x 0 is NaN, so a lane that went through the colour formula would come out as 255
        // instead of the backdrop.
        if constexpr (X2 == TypeFloat)
            p.x2.tile[i] = std::numeric_limits<float>::quiet_NaN();
        else
            p.x2.tile[i] = ElementType<X2>(rng());
    }
    p.run(ISize(4096, 1), 0.6f);
    p.check(ISize(4096, 1), 0.6f);
    // A step of 48 visits lane 0 of each fully uncovered block and compares it with the plain
    // conversion, without going through blendElement.
    for (int i = 0; i < 4096; i += 48)
        ASSERT_EQ(p.dst.tile[i], (conv<TypeU8, X1>(p.x1.tile[i]))) << "uncovered lane " << i;
}

template <int X1, int X2, int A2> void checkAlignmentAndEmpty()
{
    SCOPED_TRACE(tuple5(X1, X2, A2));
    const ISize dims(32, 64);
    Planes<X1, X2, A2> aligned;
    aligned.fillFromPools(7);
    aligned.run(dims, 0.4f);
    aligned.check(dims, 0.4f);
    // The aligned result has already been checked against the rule, so equality is enough here. It
    // spans the whole tile, including the half outside the 32 x 64 piece that must stay 77.
    for (int plane = 0; plane < 5; ++plane) {
        Planes<X1, X2, A2> off(plane);
        off.fillFromPools(7);
        off.run(dims, 0.4f);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(off.dst.tile[i], aligned.dst.tile[i]) << "plane " << plane << " element " << i;
    }
    // A zero or negative width or height counts as empty; a loop that tested for the exact end
    // instead of the sign would run away on -3 or -16.
    for (const ISize empty : {ISize(64, 0), ISize(64, -3), ISize(0, 64), ISize(-16, 4)}) {
        Planes<X1, X2, A2> p;
        p.fillFromPools(3);
        p.run(empty, 0.4f);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(p.dst.tile[i], 77) << i;
    }
}

bool haveVectorRoad()
{
    return simdLevel() > 0;
}

// D and A1 are dropped: Planes always has an 8-bit destination, and a1 has the type of x1.
#define VF_CHECK_MEMBER(D, X1, A1, X2, A2) checkMember<X1, X2, A2>();
#define VF_CHECK_DOUBLE(D, X1, A1, X2, A2) checkAgainstDouble<X1, X2, A2>();
#define VF_CHECK_LOOP(D, X1, A1, X2, A2) checkAgainstLoop<X1, X2, A2>();
#define VF_CHECK_COVERAGE(D, X1, A1, X2, A2) checkCoverage<X1, X2, A2>();
#define VF_CHECK_ALIGNMENT(D, X1, A1, X2, A2) checkAlignmentAndEmpty<X1, X2, A2>();

TEST(BlendRows, EveryMemberMatchesTheSinglePrecisionRule)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_BLEND_CODES(VF_CHECK_MEMBER, -1)
}

TEST(BlendRows, EveryMemberIsWithinRoundingOfTheSourceOverColour)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_BLEND_CODES(VF_CHECK_DOUBLE, -1)
}

TEST(BlendRows, IntegerMembersEqualTheLoopFormExceptAtEvenHalves)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_BLEND_CODES(VF_CHECK_LOOP, -1)
}

TEST(BlendRows, LanesWithoutCoverageTakeTheBackdropIn8Bits)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_BLEND_CODES(VF_CHECK_COVERAGE, -1)
}

TEST(BlendRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    VF_BLEND_CODES(VF_CHECK_ALIGNMENT, -1)
}

// Every block reads all its inputs before it stores, so dst may be an input of its own type.
TEST(BlendRows, DestinationMayBeAnInputOfItsType)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    for (int which = 0; which < 3; ++which) {
        Planes<-1, -1, -1> p;
        p.fillFromPools(uint32_t(40 + which));
        // The expected bytes are taken before the call, because the call destroys one of the
        // inputs they depend on.
        std::vector<uint8_t> want(4096);
        for (int i = 0; i < 4096; ++i)
            want[i] = p.want(i, 0.45f);
        uint8_t* dst = which == 0 ? p.x1.tile : which == 1 ? p.a1.tile : p.x2.tile;
        Simd::blendRows<-1, -1, -1, -1, -1>(ISize(64, 64), dst, p.x1.tile, p.a1.tile, p.x2.tile, p.a2.tile,
                                            0.45f);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(dst[i], want[i]) << "input " << which << " element " << i;
    }
    // With a 16-bit backdrop and a float layer alpha, x2 is the one input of the destination's
    // type.
    Planes<-2, -1, -3> p;
    p.fillFromPools(44);
    std::vector<uint8_t> want(4096);
    for (int i = 0; i < 4096; ++i)
        want[i] = p.want(i, 0.45f);
    Simd::blendRows<-1, -2, -2, -1, -3>(ISize(4096, 1), p.x2.tile, p.x1.tile, p.a1.tile, p.x2.tile, p.a2.tile,
                                        0.45f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(p.x2.tile[i], want[i]) << i;
}

// One element of a member over one step.
template <int X1, int X2, int A2>
uint8_t one(float opacity, ElementType<X1> x1, ElementType<X1> a1, ElementType<X2> x2, ElementType<A2> a2)
{
    // Sets just the 16 elements of one step, so the piece must stay 16 x 1. EXPECT is used below
    // because the ASSERT macros cannot return from a function with a result.
    Planes<X1, X2, A2> p;
    std::fill(p.x1.tile, p.x1.tile + 16, x1);
    std::fill(p.a1.tile, p.a1.tile + 16, a1);
    std::fill(p.x2.tile, p.x2.tile + 16, x2);
    std::fill(p.a2.tile, p.a2.tile + 16, a2);
    p.run(ISize(16, 1), opacity);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(p.dst.tile[i], p.dst.tile[0]);
    return p.dst.tile[0];
}

// Worked values, each with the member's result and the loop form's beside it.
TEST(BlendRows, WorkedValuesAgainstTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The results are held as int so that a failure prints numbers instead of characters.
    struct Row {
        const char* what;
        int member, loop, memberWant, loopWant;
    };
#define VF_ROW(what, X1, X2, A2, op, x1, a1, x2, a2, memberWant, loopWant)                                   \
    Row                                                                                                      \
    {                                                                                                        \
        what, one<X1, X2, A2>(op, x1, a1, x2, a2), blendElement<X1, X2, A2, true>(op, x1, a1, x2, a2),       \
            memberWant, loopWant                                                                             \
    }
    // The tie at 8.5: ab = 2/255 and as = 30/255 give Ao = 8100/65025, the numerator is 270/65025,
    // and 255/30 = 8.5 goes to 8 or 9. The 16-bit backdrop 46389 is 180.502 in 8-bit steps, so the
    // computed road rounds it to 181, while (46389 + 127) / 257 without coverage truncates to 180.
    const Row rows[] = {
        VF_ROW("opaque layer over half backdrop", -1, -1, -1, 0.5f, 200, 128, 50, 255, 100, 100),
        VF_ROW("half layer over opaque backdrop", -1, -1, -1, 0.5f, 10, 255, 240, 128, 68, 68),
        VF_ROW("both partial", -1, -1, -1, 0.5f, 90, 64, 200, 32, 113, 113),
        VF_ROW("no coverage", -1, -1, -1, 0.5f, 0, 0, 77, 0, 0, 0),
        VF_ROW("tie at 8.5", -1, -1, -1, 0.5f, 153, 2, 0, 60, 8, 9),
        VF_ROW("tie at 170.5", -1, -1, -1, 0.5f, 128, 3, 255, 3, 170, 171),
        VF_ROW("both colours full", -1, -1, -1, 0.37f, 255, 9, 255, 200, 255, 255),
        VF_ROW("no backdrop alpha gives x2", -1, -1, -1, 0.37f, 10, 0, 201, 3, 201, 201),
        VF_ROW("no layer alpha gives x1", -1, -1, -1, 0.37f, 10, 3, 201, 0, 10, 10),
        VF_ROW("equal colours", -1, -1, -1, 0.37f, 99, 3, 99, 170, 99, 99),
        VF_ROW("opaque backdrop, exact opacity", -1, -1, -1, 0.5f, 0, 255, 130, 1, 0, 0),
        VF_ROW("u16 backdrop computed", -2, -1, -1, 0.5f, 46389, 65535, 0, 0, 181, 181),
        VF_ROW("u16 backdrop without coverage", -2, -1, -1, 0.5f, 46389, 0, 0, 0, 180, 180),
        VF_ROW("float colours above 1", -3, -3, -3, 0.5f, 1.5f, 1.0f, 1.5f, 0.5f, 255, 127),
        VF_ROW("NaN layer colour", -3, -3, -3, 0.5f, 0.5f, 1.0f, nan, 0.5f, 255, 0),
        VF_ROW("NaN opacity", -1, -1, -1, nan, 10, 100, 20, 100, 255, 0),
        VF_ROW("NaN backdrop alpha", -3, -1, -1, 0.5f, 0.5f, nan, 20, 100, 255, 0),
        VF_ROW("float backdrop 1.5 uncovered", -3, -1, -1, 0.5f, 1.5f, 0.0f, 20, 0, 126, 127),
        VF_ROW("float backdrop -0.2 uncovered", -3, -1, -1, 0.5f, -0.2f, 0.0f, 20, 0, 205, 206),
        VF_ROW("float backdrop NaN uncovered", -3, -1, -1, 0.5f, nan, 0.0f, 20, 0, 0, 0),
        VF_ROW("float backdrop -0.003 uncovered", -3, -1, -1, 0.5f, -0.003f, -0.0f, 20, 0, 255, 0),
    };
#undef VF_ROW
    for (const Row& r : rows) {
        EXPECT_EQ(r.member, r.memberWant) << r.what;
        EXPECT_EQ(r.loop, r.loopWant) << r.what;
    }
    // Over an opaque backdrop the lerp by the quantised opacity can differ from the exact one.
    EXPECT_EQ((lerpByWeightedMask<-1, -1, -1, -1>(128, 0, 130, 1)), 1);
}

TEST(BlendRows, EightBitPlanesMatchTheRuleForEveryAlphaPair)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    for (const float opacity : {0.5f, 0.3f, 0.999f, 1.0f})
        EXPECT_GT(blendref::checkEveryAlphaPair8(blendref::Family::AlphaTimesOpacity, opacity), 1000);
    // At opacity 0 the comparison still runs, but the returned count is not held to the minimum of
    // 1000.
    blendref::checkEveryAlphaPair8(blendref::Family::AlphaTimesOpacity, 0.0f);
}

// The tests above take the 32-element road where the processor offers it; the 16-element blocks
// must give the same bytes.
TEST(BlendRows, EightBitPlanesOnTheBlockRoadMatchTheRule)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    // Must be a named object: a temporary would be destroyed at the end of its own statement,
    // before the checks below run.
    const blendref::BlockRoadOnly blocks;
    // This is the shared template with the destination as its first argument, not the local
    // checkMember, which takes three types.
    blendref::checkMember<-1, -1, -1, -1>(blendref::Family::AlphaTimesOpacity);
    for (const float opacity : {0.5f, 0.999f})
        EXPECT_GT(blendref::checkEveryAlphaPair8(blendref::Family::AlphaTimesOpacity, opacity), 1000);
}

} // namespace

#endif
