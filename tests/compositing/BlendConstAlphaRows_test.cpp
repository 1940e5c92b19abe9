// The 81 constant-alpha source-over row kernels: every member bit for bit against the per-element
// rule on edge and random values and alphas (NaN, infinity, negative, -0.0 included), coverage
// handling, alignment (the unread layer alpha plane included), empty pieces and in-place use.

#include "BlendReference.h"

#include "compositing/CompositingRows.h"

#if defined(__SSE2__)

using namespace Zenfa::DataStorage;
using namespace blendref;

namespace {

constexpr Family kFamily = Family::ConstantAlpha;

#define VF_CHECK_MEMBER(D, X1, A1, X2, A2) checkMember<D, X1, X2, A2>(kFamily);
#define VF_CHECK_COVERAGE(D, X1, A1, X2, A2) checkCoverage<D, X1, X2, A2>(kFamily);
#define VF_CHECK_ALIGNMENT(D, X1, A1, X2, A2) checkAlignmentAndEmpty<D, X1, X2, A2>(kFamily);
#define VF_CHECK_IN_PLACE(D, X1, A1, X2, A2) checkInPlace<D, X1, X2, A2>(kFamily);

#define VF_FAMILY_TESTS(Suffix, D)                                                                           \
    TEST(BlendConstAlphaRows, EveryMemberMatchesTheRule##Suffix)                                             \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_MEMBER, D)                                                                   \
    }                                                                                                        \
    TEST(BlendConstAlphaRows, LanesWithoutCoverageTakeTheBackdrop##Suffix)                                   \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_COVERAGE, D)                                                                 \
    }                                                                                                        \
    TEST(BlendConstAlphaRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing##Suffix)     \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_ALIGNMENT, D)                                                                \
    }                                                                                                        \
    TEST(BlendConstAlphaRows, DestinationMayBeAnInputOfItsType##Suffix)                                      \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_IN_PLACE, D)                                                                 \
    }

VF_FAMILY_TESTS(Into8Bit, -1)
VF_FAMILY_TESTS(Into16Bit, -2)
VF_FAMILY_TESTS(IntoFloat, -3)

TEST(BlendConstAlphaRows, EightBitPlanesMatchTheRuleForEveryAlphaPair)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    for (const float alpha : {102 * c8, 0.5f})
        EXPECT_GT(checkEveryAlphaPair8(kFamily, alpha), 1000);
    for (const float alpha : {0.999f, 1.0f, 0.0f})
        checkEveryAlphaPair8(kFamily, alpha);
}

// The tests above take the 32-element road where the processor offers it; the 16-element blocks
// must give the same bytes.
TEST(BlendConstAlphaRows, EightBitPlanesOnTheBlockRoadMatchTheRule)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    const BlockRoadOnly blocks;
    checkMember<-1, -1, -1, -1>(kFamily);
    for (const float alpha : {102 * c8, 0.5f})
        EXPECT_GT(checkEveryAlphaPair8(kFamily, alpha), 1000);
}

// With alpha 1.0 into float the result is Cs / Ao with Ao = (1 + Ab) - Ab: over all 65,536 pairs
// of 8-bit a1 and x2, 9,906 land one unit above Cs and the rest on Cs exactly.
TEST(BlendConstAlphaRows, AlphaOneIntoFloatIsOneUnitAboveTheLayerColourFor9906Pairs)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    int above = 0, exact = 0;
    for (int a = 0; a < 256; a += 16) {
        Planes<-3, -1, -1, -1> p;
        for (int i = 0; i < 4096; ++i) {
            p.x1.tile[i] = uint8_t(i * 7);
            p.a1.tile[i] = uint8_t(a + i / 256);
            p.x2.tile[i] = uint8_t(i % 256);
        }
        p.run(kFamily, ISize(4096, 1), 1.0f);
        for (int i = 0; i < 4096; ++i) {
            const float cs = p.x2.tile[i] * c8;
            above += p.dst.tile[i] == std::nextafter(cs, 2.0f) && cs != 0.0f;
            exact += p.dst.tile[i] == cs;
        }
    }
    EXPECT_EQ(above, 9906);
    EXPECT_EQ(above + exact, 65536);
}

// No Ao is 0 under a NaN alpha (nor under +infinity), so every pixel of the call is full scale,
// the transparent backdrop included.
template <int D> void checkNonFiniteAlphaGivesFullScale()
{
    for (const float alpha :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Planes<D, -1, -3, -1> p;
        p.fillFromPools(5);
        std::fill(p.a1.tile, p.a1.tile + 64, uint8_t(0));
        p.run(kFamily, ISize(64, 64), alpha);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(p.dst.tile[i], ElementType<D>(fullScaleOf<D>()))
                << D << " alpha " << alpha << " at " << i;
    }
}

TEST(BlendConstAlphaRows, ANonFiniteAlphaGivesFullScaleEverywhere)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    checkNonFiniteAlphaGivesFullScale<-1>();
    checkNonFiniteAlphaGivesFullScale<-2>();
    checkNonFiniteAlphaGivesFullScale<-3>();
}

// alpha -0.5 over a transparent backdrop with a float layer colour 2.0: Ao = -0.5 and co = -1.0,
// so r is twice full scale, kept whole in float and wrapped in the integer destinations.
TEST(BlendConstAlphaRows, ANegativeAlphaCanGiveTwiceFullScale)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    EXPECT_EQ((one<-3, -1, -3, -1>(kFamily, -0.5f, 0, 0, 2.0f, 0)), 2.0f);
    EXPECT_EQ((one<-1, -1, -3, -1>(kFamily, -0.5f, 0, 0, 2.0f, 0)), 254);
    EXPECT_EQ((one<-2, -1, -3, -1>(kFamily, -0.5f, 0, 0, 2.0f, 0)), 65534);
    EXPECT_EQ((one<-2, -3, -3, -2>(kFamily, -0.5f, 0.3f, 0.0f, 2.0f, 9)), 65534);
}

} // namespace

#endif
