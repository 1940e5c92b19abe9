// The engine's one-pixel processor and the sampled stages built on it.

#include "colour/BuiltinProfiles.h"
#include "colour/SampledStages.h"
#include "colour/cLUT.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zenfa::CMM;

// A single sRGB to sRGB transform backs three processors that differ in pixel layout, so colour
// values should come through unchanged and the handling of the extra channel and the sample depth
// is what gets tested.
TEST(cProcessing, ExtraChannelsPassAndMissingOnesBecomeOpaque)
{
    const auto srgb = makeSrgbProfile();
    cXForm x(srgb.get(), makeColorFormat(6, 3, 1, 1), srgb.get(), makeColorFormat(6, 3, 0, 2), 0, 0);
    ASSERT_TRUE(x.IsValid());
    const uint8_t rgba[4] = {10, 128, 250, 77};
    uint16_t out[3] = {};
    cInternalProcessing drop(&x, makeColorFormat(6, 3, 1, 1), makeColorFormat(6, 3, 0, 2));
    drop.Process(rgba, out, 1);
    // Going from 8 to 16 bits multiplies by 257, because 255 * 257 = 65535, so 10 should land near
    // 2570. The margin of 300 allows an error of little more than one 8-bit step.
    EXPECT_NEAR(out[0], 10 * 257, 300);
    EXPECT_NEAR(out[2], 250 * 257, 300);
    // This input layout has three bytes per pixel, so the 77 in rgba is not read as part of the
    // pixel. The output's fourth byte then has no source and must become 255.
    cInternalProcessing add(&x, makeColorFormat(6, 3, 0, 1), makeColorFormat(6, 3, 1, 1));
    uint8_t rgbaOut[4] = {};
    add.Process(rgba, rgbaOut, 1);
    EXPECT_EQ(rgbaOut[3], 255);
    cInternalProcessing keep(&x, makeColorFormat(6, 3, 1, 1), makeColorFormat(6, 3, 1, 1));
    // rgbaOut still holds 255 from the previous call, so a processor that left the extra byte
    // alone would fail here.
    keep.Process(rgba, rgbaOut, 1);
    EXPECT_EQ(rgbaOut[3], 77);
    EXPECT_EQ(keep.transform(), &x);
}

TEST(cProcessing, HeldTransformIsReleased)
{
    const auto srgb = makeSrgbProfile();
    cXForm::ptr_t x(new cXForm(srgb.get(), 0, srgb.get(), 0, 0, 0x40));
    struct Holder : cProcessing {
        explicit Holder(cXForm::ptr_t t) : cProcessing(std::move(t)) {}
        void Process(const void*, void*, int32_t) const override {}
    };
    {
        cProcessing::ptr_t h(new Holder(x));
        // One reference belongs to x and one to the holder. When h leaves the block, the holder's
        // must go, bringing the count back to 1.
        EXPECT_EQ(x->refCount(), 2);
        EXPECT_EQ(h->transform(), x.get());
    }
    EXPECT_EQ(x->refCount(), 1);
}

// Each block builds a one-stage chain and a fresh table, then reads the decision from the table's
// flag; a flag set for one pair of profiles cannot carry over to the next.
TEST(SampledStages, PrelinearizationCurves)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const auto cmyk = makeCmykProfile();
    // sRGB to sRGB responds linearly: no curves.
    {
        cXForm x(srgb.get(), 0x1A, srgb.get(), 0x1A, 0, 0x44);
        cInternalProcessing p(&x, 0x1A, 0x1A);
        const cProcessing* chain[1] = {&p};
        cLUT t(9, 3, 3, false);
        addPrelinearizationCurves(t, chain, 1);
        EXPECT_FALSE(t.Flags & cLUT::StagePreLinearization);
    }
    // Lab to sRGB: identity curves.
    {
        cXForm x(lab.get(), 0x1A, srgb.get(), 0x1A, 0, 0x40);
        cInternalProcessing p(&x, 0x1A, 0x1A);
        const cProcessing* chain[1] = {&p};
        cLUT t(9, 3, 3, false);
        addPrelinearizationCurves(t, chain, 1);
        EXPECT_TRUE(t.Flags & cLUT::StagePreLinearization);
    }
    // sRGB to CMYK: nothing.
    {
        cXForm x(srgb.get(), 0x1A, cmyk.get(), 0x22, 0, 0x40);
        cInternalProcessing p(&x, 0x1A, 0x22);
        const cProcessing* chain[1] = {&p};
        cLUT t(9, 3, 4, false);
        addPrelinearizationCurves(t, chain, 1);
        EXPECT_FALSE(t.Flags & cLUT::StagePreLinearization);
    }
}

TEST(SampledStages, GamutTableShapes)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cLUT t;
    // A null input profile makes Lab the index of the table, with 53 points per axis. With the
    // sRGB input below, the grid has 49.
    buildGamutCheckStage(t, nullptr, *srgb, 1, *lab);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.ClutParams.samples, 53);
    EXPECT_EQ(t.OutputChannels, 1u);
    // A mid gray is inside sRGB.
    const uint16_t gray[3] = {0x8000, 0x8000, 0x8000};
    uint16_t g[16] = {};
    t.Eval(gray, g);
    // Zero is the in-gamut answer; the table has a single output, so the rest of g carries no
    // result.
    EXPECT_EQ(g[0], 0);
    buildGamutCheckStage(t, srgb.get(), *srgb, 1, *lab);
    EXPECT_EQ(t.ClutParams.samples, 49);
    EXPECT_EQ(t.InputChannels, 3u);
    // An RGB input checked against a CMYK gamut is indexed by its own three channels.
    buildGamutCheckStage(t, srgb.get(), *makeCmykProfile(), 1, *lab);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.InputChannels, 3u);
}

// The table takes a Lab colour to the device and back to Lab. Mid gray is reproducible in sRGB, so
// it should return nearly as it went in: 300 of 65535 is under half a percent.
TEST(SampledStages, ProofingTableRoundTripsThroughTheDevice)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cLUT t;
    buildProofingStage(t, *srgb, 3, *lab);
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.ClutParams.samples, 33);
    const uint16_t in[3] = {0x8000, 0x8000, 0x8000};
    uint16_t out[3] = {};
    t.Eval(in, out);
    EXPECT_NEAR(out[0], in[0], 300);
    EXPECT_NEAR(out[1], in[1], 300);
}

namespace {

// Writes the low byte of each entry first, by shifting, so the fingerprint does not depend on the
// host's byte order: 0x1234 gives 0x34, 0x12.
std::uint64_t tableFingerprint(const cLUT& t)
{
    std::vector<std::uint8_t> bytes(t.Table.size() * 2);
    for (size_t i = 0; i < t.Table.size(); ++i) {
        bytes[2 * i] = std::uint8_t(t.Table[i]);
        bytes[2 * i + 1] = std::uint8_t(t.Table[i] >> 8);
    }
    return vftest::fingerprint(bytes);
}

} // namespace

// The gamut tables keep every node's value: indexed by Lab and by the input's own channels (gray,
// RGB, CMYK, Lab), against matrix-shaper and table gamuts, with colours both inside the gamut and
// far outside it (sRGB primaries against the printer and a narrow RGB), in each threshold's intents.
TEST(SampledStages, GamutTablesKeepTheirValues)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    // Without tables for the colorimetric intents the alarm starts at a smaller error.
    const auto sparse = makeCmykProfile();
    sparse->RemoveTag(iccSignature("A2B1"));
    sparse->RemoveTag(iccSignature("B2A1"));
    const auto lab = makeLabIdentityProfile(nullptr);
    cCurve gamma;
    const float exponent[1] = {2.2f};
    makeParametricCurve(gamma, 256, 1, exponent);
    const sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
    const auto gray = makeGrayProfile(&d65, &gamma);
    // These primaries lie inside the sRGB triangle, which puts saturated sRGB colours outside this
    // gamut.
    const sCIExyY narrow[3] = {{0.45f, 0.35f, 1.0f}, {0.32f, 0.45f, 1.0f}, {0.22f, 0.2f, 1.0f}};
    const cCurve curves[3] = {gamma, gamma, gamma};
    const auto small = makeRgbProfile(&d65, narrow, curves);
    ASSERT_TRUE(small);
    struct Case {
        const char* name;
        // Null means indexing by Lab. Both pointers are borrowed, so the profiles above must
        // outlive the table of cases.
        const cProfile* input;
        const cProfile* gamut;
        int32_t intent;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"Lab against sRGB perceptual", nullptr, srgb.get(), 0, 0x2aa58434d7bae43aull},
        {"Lab against the printer without colorimetric tables", nullptr, sparse.get(), 1, 0x7ecd83e1ceef8df9ull},
        {"Lab against the printer", nullptr, cmyk.get(), 1, 0xa88288ac3f3dc9d8ull},
        {"sRGB against the narrow RGB", srgb.get(), small.get(), 1, 0x8cbfd8e3b1aa8147ull},
        {"sRGB against the printer", srgb.get(), cmyk.get(), 0, 0x8a2dddc5ca2afa73ull},
        {"gray against sRGB", gray.get(), srgb.get(), 2, 0xe15bbf685e90d36dull},
        {"Lab input against the printer", lab.get(), cmyk.get(), 3, 0xaf99efbb8d8bc162ull},
        {"printer against sRGB", cmyk.get(), srgb.get(), 2, 0xa9060f057cca24edull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cLUT t;
        buildGamutCheckStage(t, c.input, *c.gamut, c.intent, *lab);
        ASSERT_TRUE(t.IsValid());
        // The comparison is exact: one changed entry should alter the fingerprint, so a deliberate
        // change to the table's values needs new constants above.
        EXPECT_EQ(tableFingerprint(t), c.expected);
    }
}
