// The 81 full-opacity source-over row kernels: every member bit for bit against the per-element
// rule on edge and random values, coverage handling, alignment, empty pieces and in-place use, and
// the composite alphas an opaque layer leaves just below 1.

#include "BlendReference.h"

#include "compositing/CompositingRows.h"

#if defined(__SSE2__)

using namespace Zenfa::DataStorage;
using namespace blendref;

namespace {

constexpr Family kFamily = Family::FullOpacity;

// A1 is taken from the code list but not handed on: a member is named here by the destination,
// backdrop colour, layer colour and layer alpha codes. The parameter must stay, because
// VF_BLEND_CODES passes five codes to the macro it is given.
#define VF_CHECK_MEMBER(D, X1, A1, X2, A2) checkMember<D, X1, X2, A2>(kFamily);
#define VF_CHECK_COVERAGE(D, X1, A1, X2, A2) checkCoverage<D, X1, X2, A2>(kFamily);
#define VF_CHECK_ALIGNMENT(D, X1, A1, X2, A2) checkAlignmentAndEmpty<D, X1, X2, A2>(kFamily);
#define VF_CHECK_IN_PLACE(D, X1, A1, X2, A2) checkInPlace<D, X1, X2, A2>(kFamily);

// Suffix is pasted onto each test name, so every use needs its own or the test names collide.
// GTEST_SKIP returns from the function it stands in, which is why the check is repeated in each
// test body instead of sitting in a helper.
#define VF_FAMILY_TESTS(Suffix, D)                                                                           \
    TEST(BlendFullOpacityRows, EveryMemberMatchesTheRule##Suffix)                                            \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_MEMBER, D)                                                                   \
    }                                                                                                        \
    TEST(BlendFullOpacityRows, LanesWithoutCoverageTakeTheBackdrop##Suffix)                                  \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_COVERAGE, D)                                                                 \
    }                                                                                                        \
    TEST(BlendFullOpacityRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing##Suffix)    \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_ALIGNMENT, D)                                                                \
    }                                                                                                        \
    TEST(BlendFullOpacityRows, DestinationMayBeAnInputOfItsType##Suffix)                                     \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_IN_PLACE, D)                                                                 \
    }

// Destination codes are negative: -1 is 8-bit, -2 is 16-bit and -3 is float.
VF_FAMILY_TESTS(Into8Bit, -1)
VF_FAMILY_TESTS(Into16Bit, -2)
VF_FAMILY_TESTS(IntoFloat, -3)

TEST(BlendFullOpacityRows, EightBitPlanesMatchTheRuleForEveryAlphaPair)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    EXPECT_GT(checkEveryAlphaPair8(kFamily, 1.0f), 1000);
}

// The tests above take the 32-element road where the processor offers it; the 16-element blocks
// must give the same bytes.
TEST(BlendFullOpacityRows, EightBitPlanesOnTheBlockRoadMatchTheRule)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    // This has to be a named local: it then lives through both checks below, while an unnamed
    // temporary would be destroyed at the end of its own statement.
    const BlockRoadOnly blocks;
    checkMember<-1, -1, -1, -1>(kFamily);
    EXPECT_GT(checkEveryAlphaPair8(kFamily, 1.0f), 1000);
}

// Under an opaque 8-bit layer the result is Cs / Ao; Ao = (Ab + 1) - Ab comes out one unit below
// 1.0 for 39 of the 256 backdrop alphas, and there the float result is one unit above Cs.
TEST(BlendFullOpacityRows, AnOpaqueLayerLeaves39BackdropAlphasJustBelowOne)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    Planes<-3, -1, -1, -1> p;
    for (int i = 0; i < 4096; ++i) {
        // 37 is odd, so the first 256 products modulo 256 give each backdrop colour once. The
        // expected values below ignore x1, so a backdrop colour leaking through the opaque layer
        // would show.
        p.x1.tile[i] = uint8_t(i * 37);
        p.a1.tile[i] = uint8_t(i % 256);
        p.x2.tile[i] = 128;
        p.a2.tile[i] = 255;
    }
    // One row of 256 pixels covers each backdrop alpha once; the elements filled beyond it are not
    // compared.
    p.run(kFamily, ISize(256, 1), 1.0f);
    const float cs = 128 * c8, above = std::nextafter(cs, 2.0f);
    int justBelow = 0;
    for (int a = 0; a < 256; ++a) {
        const float ab = a * c8;
        // The steps must stay as written, since simplifying them to 1.0f would remove the rounding
        // under test. Floats from 1 to 2 are 2^-23 apart, so rounding ab + 1 can lose up to 2^-24,
        // which is exactly the gap between 1.0 and the float below it.
        if ((ab + 1.0f) - ab * 1.0f == std::nextafter(1.0f, 0.0f)) {
            ++justBelow;
            EXPECT_EQ(p.dst.tile[a], above) << a;
        } else {
            EXPECT_EQ(p.dst.tile[a], cs) << a;
        }
    }
    // Pinning the count proves that the first branch really ran; without it the loop would also
    // pass if no alpha fell below 1.
    EXPECT_EQ(justBelow, 39);
    // Backdrop alpha 96 traced: ab + 1 lies halfway between two floats and rounds down by 2^-24,
    // so Ao is 1 - 2^-24, and 0.501960814 / Ao rounds up to 0.501960874.
    EXPECT_EQ(p.dst.tile[96], 0.501960874f);
}

} // namespace

#endif
