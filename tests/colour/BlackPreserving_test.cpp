// The black-preserving CMYK link and black points.

#include "colour/BlackPreserving.h"
#include "colour/BuiltinProfiles.h"
#include "colour/CurveEval.h"
#include "colour/Intents.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "support/IccTestSupport.h"

#include <gtest/gtest.h>

using namespace Zenfa::CMM;

namespace {

// Four 16-bit words per pixel, where 0 is no ink and 65535 is full ink. The tests hand plain
// uint16_t arrays to evaluate16 in this layout.
constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);

} // namespace

// Computes the K curve a second time, outside the transform, from the same profile pair and with
// 256 samples, and then holds the transform's output against it.
TEST(BlackPreserving, PureBlackMapsThroughTheKToKCurve)
{
    const auto cmyk = makeCmykProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cXForm x(cmyk.get(), kCmyk16, cmyk.get(), kCmyk16, 0, cXForm::FlagPreserveBlack);
    ASSERT_TRUE(x.IsValid());
    cCurve kk;
    KToKCurve(x, kk, *cmyk, *cmyk, *lab, 256);
    ASSERT_EQ(kk.count(), 256u);
    EXPECT_TRUE(isCurveNonDecreasing(kk));
    // The grid has 17 nodes per axis: pure blacks on the nodes map exactly.
    for (int node = 0; node < 17; ++node) {
        // Integer division truncates: node 1 gives 4095, node 8 gives 32767 and node 16 gives
        // 65535. An input can thus lie a fraction of a count below its node, which the tolerance
        // of 1 on K leaves room for.
        const uint16_t k = uint16_t(node * 65535 / 16);
        const uint16_t in[4] = {0, 0, 0, k};
        uint16_t out[16] = {};
        x.evaluate16(in, out);
        EXPECT_EQ(out[0], 0) << k;
        EXPECT_EQ(out[1], 0) << k;
        EXPECT_EQ(out[2], 0) << k;
        EXPECT_NEAR(out[3], CurveEval16(kk, k), 1) << k;
    }
    // Without the flag the same profile pair puts ink into C, M, Y for a dark gray.
    cXForm plain(cmyk.get(), kCmyk16, cmyk.get(), kCmyk16, 0, 0);
    const uint16_t dark[4] = {0, 0, 0, 65535};
    uint16_t a[16] = {}, b[16] = {};
    x.evaluate16(dark, a);
    plain.evaluate16(dark, b);
    // The uint16_t values are added as int, so the sum cannot wrap, and zero means that each of
    // the three inks is zero.
    EXPECT_EQ(a[0] + a[1] + a[2], 0);
    EXPECT_GT(b[0] + b[1] + b[2], 0);
}

// An output profile without the AToB tag of the intent disables preservation: the transform
// equals the one built without the flag.
TEST(BlackPreserving, FallsBackWithoutTheOutputTable)
{
    const auto cmyk = makeCmykProfile();
    // A second profile object, so that removing the tag here leaves the input profile complete.
    const auto noAToB = makeCmykProfile();
    noAToB->RemoveTag(vftest::sig("A2B0"));
    cXForm preserved(cmyk.get(), kCmyk16, noAToB.get(), kCmyk16, 0, cXForm::FlagPreserveBlack);
    cXForm plain(cmyk.get(), kCmyk16, noAToB.get(), kCmyk16, 0, 0);
    ASSERT_TRUE(preserved.IsValid());
    ASSERT_TRUE(plain.IsValid());
    // The whole tables are compared, so a single entry altered by a half-applied preservation
    // would show.
    EXPECT_EQ(preserved.DeviceLink.Table, plain.DeviceLink.Table);
    cLUT table;
    const auto lab = makeLabIdentityProfile(nullptr);
    // Called directly, the builder leaves the table invalid when it cannot preserve black.
    BuildBlackPreservingLink(preserved, table, *cmyk, *noAToB, *lab, cXForm::FlagPreserveBlack);
    EXPECT_FALSE(table.IsValid());
}

TEST(BlackPreserving, KToKCurveNeedsCmykOnBothSides)
{
    const auto cmyk = makeCmykProfile();
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cXForm x(cmyk.get(), kCmyk16, cmyk.get(), kCmyk16, 0, 0x40);
    cCurve kk;
    // The transform itself is CMYK on both sides; only the profile argument is RGB. The refusal
    // shows as an empty curve.
    KToKCurve(x, kk, *cmyk, *srgb, *lab, 256);
    EXPECT_EQ(kk.count(), 0u);
}

// Black points: L* at most 50 and neutral, in every intent, relative and D50.
TEST(BlackPoints, DarkestColorantIsClippedAndNeutral)
{
    const auto lab = makeLabIdentityProfile(nullptr);
    const cProfile::ptr_t profiles[] = {makeCmykProfile(), makeSrgbProfile()};
    for (const auto& p : profiles) {
        for (int intent = 0; intent <= 3; ++intent) {
            for (bool d50 : {true, false}) {
                SCOPED_TRACE(testing::Message() << intent << d50);
                sCIEXYZ bp = {-1, -1, -1};
                ASSERT_TRUE(FindBlackPoint(bp, *p, intent, true, *lab));
                sCIELab l;
                xyzToLab(bp, l);
                EXPECT_LE(l.L, 50.001f);
                EXPECT_NEAR(l.a, 0, 0.01);
                EXPECT_NEAR(l.b, 0, 0.01);
                // A call that returned true without writing its result would leave -1 here and
                // fail the lower bound on Y.
                sCIEXYZ dc = {-1, -1, -1};
                ASSERT_TRUE(DarkestColorantBlackPoint(dc, *p, intent, d50, *lab));
                EXPECT_GE(dc.Y, 0.0f);
                // L* 50 corresponds to Y = ((50 + 16) / 116)^3, about 0.1842, so this is the same
                // limit expressed in XYZ.
                EXPECT_LE(dc.Y, 0.185f);
            }
        }
    }
    // The printer's black is a real dark, not zero.
    sCIEXYZ bp;
    ASSERT_TRUE(FindBlackPoint(bp, *makeCmykProfile(), 1, true, *lab));
    EXPECT_GT(bp.Y, 0.0f);
}

TEST(BlackPoints, VersionFourPerceptual)
{
    const auto lab = makeLabIdentityProfile(nullptr);
    auto srgb = makeSrgbProfile();
    srgb->SetVersion(0x04200000);
    sCIEXYZ a, b;
    ASSERT_TRUE(FindBlackPoint(a, *srgb, 0, true, *lab));
    // Perceptual intent on a version 4 matrix profile must give the same black as the darkest
    // colorant under intent 1.
    ASSERT_TRUE(DarkestColorantBlackPoint(b, *srgb, 1, true, *lab));
    EXPECT_FLOAT_EQ(a.Y, b.Y);
    // Without a matrix-shaper it is the perceptual reference black.
    auto cmyk = makeCmykProfile();
    cmyk->SetVersion(0x04200000);
    ASSERT_TRUE(FindBlackPoint(a, *cmyk, 0, true, *lab));
    EXPECT_FLOAT_EQ(a.Y, kPerceptualBlack.Y);
}

TEST(BlackPoints, UnsupportedIntentAndColourSpace)
{
    const auto lab = makeLabIdentityProfile(nullptr);
    cProfile::ptr_t bare(new cProfile);
    bare->SetDeviceClass(vftest::sig("prtr"));
    bare->SetColorSpace(vftest::sig("CMYK"));
    // Starts at 1, so the zero checked below proves that a failed search clears its result.
    sCIEXYZ bp = {1, 1, 1};
    EXPECT_FALSE(FindBlackPoint(bp, *bare, 1, true, *lab));
    EXPECT_EQ(bp.Y, 0.0f);
}

TEST(Intents, SupportsIntent)
{
    const auto srgb = makeSrgbProfile();
    // The sRGB profile holds curves and colorants but no tables, and it supports every intent in
    // directions 0 to 2.
    for (int intent = 0; intent <= 3; ++intent)
        for (int dir = 0; dir <= 2; ++dir)
            EXPECT_TRUE(SupportsIntent(*srgb, intent, dir));
    cProfile::ptr_t link(new cProfile);
    link->SetDeviceClass(vftest::sig("link"));
    // A device link is bound to the one intent in its header: 2 is accepted, 1 is refused.
    link->SetRenderingIntent(2);
    EXPECT_TRUE(SupportsIntent(*link, 2, 0));
    EXPECT_FALSE(SupportsIntent(*link, 1, 0));
    vftest::CmmMessages messages;
    // Direction 3 is out of range: the answer is false and a message is reported.
    EXPECT_FALSE(SupportsIntent(*srgb, 0, 3));
    EXPECT_TRUE(messages.contains("Unexpected direction 3"));
    const auto cmyk = makeCmykProfile();
    EXPECT_TRUE(SupportsIntent(*cmyk, 2, 1));
    EXPECT_FALSE(SupportsIntent(*cmyk, 0, 2));
}
