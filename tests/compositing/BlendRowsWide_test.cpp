// The 54 source-over row kernels (layer alpha times an opacity) with a 16-bit or float
// destination: every member bit for bit against the per-element rule on edge and random values,
// coverage handling, alignment, empty pieces and in-place use.

#include "BlendReference.h"

#include "compositing/CompositingRows.h"

#if defined(__SSE2__)

using namespace Zenfa::DataStorage;
using namespace blendref;

namespace {

// Runs the shared check templates over one family of row kernels with 16-bit and float
// destinations, and adds a test of a NaN opacity. A per-kernel macro turns a combination of
// element types into one call of a check, and VF_FAMILY_TESTS hands those macros to VF_BLEND_CODES
// inside four tests per destination. The suffix keeps the test names of the two destinations
// apart. The tests share no state, and each skips itself before a kernel runs when
// haveVectorRoad() is false.
constexpr Family kFamily = Family::AlphaTimesOpacity;

// A1 is accepted but not passed on: the backdrop's alpha has the type of its colour, so D, X1, X2
// and A2 fix a kernel. Three types for each of X1, X2 and A2 give the 27 kernels per destination.
#define VF_CHECK_MEMBER(D, X1, A1, X2, A2) checkMember<D, X1, X2, A2>(kFamily);
#define VF_CHECK_COVERAGE(D, X1, A1, X2, A2) checkCoverage<D, X1, X2, A2>(kFamily);
#define VF_CHECK_ALIGNMENT(D, X1, A1, X2, A2) checkAlignmentAndEmpty<D, X1, X2, A2>(kFamily);
#define VF_CHECK_IN_PLACE(D, X1, A1, X2, A2) checkInPlace<D, X1, X2, A2>(kFamily);

// D is the same for a whole expansion, so a failing combination is reported under the suffix of
// its destination.
#define VF_FAMILY_TESTS(Suffix, D)                                                                           \
    TEST(BlendRows, EveryMemberMatchesTheRule##Suffix)                                                       \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_MEMBER, D)                                                                   \
    }                                                                                                        \
    TEST(BlendRows, LanesWithoutCoverageTakeTheBackdrop##Suffix)                                             \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_COVERAGE, D)                                                                 \
    }                                                                                                        \
    TEST(BlendRows, AnyMisalignedPlaneGivesTheAlignedValuesAndEmptyPiecesWriteNothing##Suffix)               \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_ALIGNMENT, D)                                                                \
    }                                                                                                        \
    TEST(BlendRows, DestinationMayBeAnInputOfItsType##Suffix)                                                \
    {                                                                                                        \
        if (!haveVectorRoad())                                                                               \
            GTEST_SKIP();                                                                                    \
        VF_BLEND_CODES(VF_CHECK_IN_PLACE, D)                                                                 \
    }

VF_FAMILY_TESTS(Into16Bit, -2)
VF_FAMILY_TESTS(IntoFloat, -3)

// No Ao is 0 under a NaN opacity, so every pixel of the call is full scale, the transparent
// backdrop under a transparent layer included.
template <int D> void checkNanOpacityGivesFullScale()
{
    Planes<D, -2, -1, -3> p;
    p.fillFromPools(6);
    // Just the first 64 elements, the top row of the 64 x 64 piece, get two zero alphas. Under a
    // finite opacity they would take the backdrop; here 0 x NaN is NaN, so Ao is NaN, the
    // comparison with 0 is false and the backdrop branch is not taken.
    std::fill(p.a1.tile, p.a1.tile + 64, uint16_t(0));
    std::fill(p.a2.tile, p.a2.tile + 64, 0.0f);
    p.run(kFamily, ISize(64, 64), std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(p.dst.tile[i], ElementType<D>(fullScaleOf<D>())) << D << " at " << i;
}

TEST(BlendRows, ANanOpacityGivesFullScaleEverywhere)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    // The 8-bit destination is included here, while the macro tests above expand for -2 and -3.
    checkNanOpacityGivesFullScale<-1>();
    checkNanOpacityGivesFullScale<-2>();
    checkNanOpacityGivesFullScale<-3>();
}

} // namespace

#endif
