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

} // namespace

#endif
