/*
 * Builds the built-in ICC profiles (sRGB, custom RGB, XYZ and Lab identity, gray and CMYK) and
 * checks their headers, tags, curves and lookup tables. Some cases inspect the profile object,
 * others serialise it or read the raw resource, because the type signature of a stored tag is
 * visible only in the bytes. Small helpers turn tags into comparable sets, floats into their bits
 * and table output into Lab values. The CMYK cases go furthest: they evaluate the tables in both
 * directions and require that loading and saving reproduces the resource. Each test makes its own
 * profiles, so no order between them matters.
 */
#include "colour/BuiltinProfiles.h"
#include "colour/Colorimetry.h"
#include "colour/CurveEval.h"
#include "support/IccTestSupport.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

using namespace Zenfa::CMM;
using vftest::sig;

namespace {

// Comparing whole sets reports an unexpected tag as well as a missing one, whatever order the
// profile keeps them in.
std::set<uint32_t> tagSet(const cProfile& p)
{
    std::set<uint32_t> s;
    for (const auto& e : p.tags())
        s.insert(e.first);
    return s;
}

// Gives the expected names the same form as tagSet, so a test may list them in any order.
std::set<uint32_t> sigs(std::initializer_list<const char*> names)
{
    std::set<uint32_t> s;
    for (const char* n : names)
        s.insert(sig(n));
    return s;
}

// Copying with memcpy reads the representation without breaking the aliasing rules. It allows a
// comparison with no tolerance at all.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Fits only tables whose output side is Lab, since the words are decoded as 16-bit Lab whatever
// the table holds.
sCIELab evalToLab(const cLUT& t, const uint16_t* in)
{
    uint16_t out[16] = {};
    t.Eval(in, out);
    sCIELab lab;
    decodeLab16(out, lab);
    return lab;
}

} // namespace

TEST(BuiltinProfiles, SrgbHasItsWhitePrimariesAndCurves)
{
    cProfile::ptr_t p = makeSrgbProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(tagSet(*p),
              sigs({"bTRC", "bXYZ", "chrm", "cprt", "desc", "dmdd", "gTRC", "gXYZ", "rTRC", "rXYZ", "wtpt"}));
    EXPECT_EQ(p->deviceClass(), sig("mntr"));
    EXPECT_EQ(p->colorSpace(), sig("RGB "));
    EXPECT_EQ(p->pcs(), sig("XYZ "));
    EXPECT_EQ(p->version(), 0x02300000u);
    EXPECT_EQ(*p->textTag(sig("desc")), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(*p->textTag(sig("dmdd")), QStringLiteral("sRGB built-in"));

    // White: the daylight chromaticity of 6504 K.
    sCIExyY d65;
    ASSERT_TRUE(WhitePointFromTemp(d65, 6504));
    sCIEXYZ white;
    xyYToXYZ(d65, white);
    // The white tag keeps the daylight white itself, X about 0.9505, although the colorants below
    // are adapted and add up to D50, X 0.9642. Mixing up the two whites would fail one of these
    // checks.
    EXPECT_FLOAT_EQ(p->xyzTag(sig("wtpt"))->X, white.X);
    EXPECT_FLOAT_EQ(p->mediaWhitePoint().Z, white.Z);
    EXPECT_NEAR(p->mediaWhitePoint().X, 0.9505, 1e-3);

    // The colorants add up to the D50 white, and red is the known D50-adapted sRGB red.
    const sCIEXYZ& r = *p->xyzTag(sig("rXYZ"));
    const sCIEXYZ& g = *p->xyzTag(sig("gXYZ"));
    const sCIEXYZ& b = *p->xyzTag(sig("bXYZ"));
    EXPECT_NEAR(r.X + g.X + b.X, 0.9642, 1e-4);
    EXPECT_NEAR(r.Y + g.Y + b.Y, 1.0, 1e-4);
    EXPECT_NEAR(r.Z + g.Z + b.Z, 0.8249, 1e-4);
    EXPECT_NEAR(r.X, 0.4361, 2e-3);
    EXPECT_NEAR(r.Y, 0.2225, 2e-3);
    EXPECT_NEAR(b.Z, 0.7142, 2e-3);

    const sChromaticity& chrm = *p->chromaticityTag(sig("chrm"));
    // Exact equality holds only while the primaries are stored as given, neither adapted to D50
    // nor recomputed.
    EXPECT_EQ(chrm.Primaries[0].x, 0.64f);
    EXPECT_EQ(chrm.Primaries[1].y, 0.60f);
    EXPECT_EQ(chrm.Primaries[2].y, 0.06f);

    for (const char* name : {"rTRC", "gTRC", "bTRC"}) {
        const cCurve& c = *p->curveTag(sig(name));
        EXPECT_EQ(c.Type, 4) << name;
        ASSERT_EQ(c.count(), 1024u) << name;
        // Both ends are exact, so black and full intensity pass through the curve without an
        // offset.
        EXPECT_EQ(c.Samples[0], 0) << name;
        EXPECT_EQ(c.Samples[1023], 65535) << name;
        // The parameters are compared bit for bit, so even a change in how they are rounded fails
        // here.
        EXPECT_EQ(bitsOf(c.Params[0]), 0x4019999Au);
        EXPECT_EQ(bitsOf(c.Params[1]), 0x3F72A76Fu);
        EXPECT_EQ(bitsOf(c.Params[2]), 0x3D55891Au);
        EXPECT_EQ(bitsOf(c.Params[3]), 0x3D9E8391u);
        EXPECT_EQ(bitsOf(c.Params[4]), 0x3D25AEE6u);
        // Mid grey 0.5 is about 0.214 linear.
        EXPECT_NEAR(CurveEval16(c, 32768) / 65535.0, 0.2140, 2e-3);
    }
}

TEST(BuiltinProfiles, SrgbIsWrittenWithTablesAndVersion2Texts)
{
    cProfile::ptr_t p = makeSrgbProfile();
    const QByteArray bytes = vftest::saveToBytes(*p);
    for (const char* name : {"rTRC", "gTRC", "bTRC"}) {
        // In memory the curve has parameters as well as samples, but this version 2 profile must
        // be written with the sampled type.
        const QByteArray curve = vftest::tagBytes(bytes, name);
        EXPECT_EQ(curve.left(4), QByteArray("curv"));
        // 4 bytes of type signature, 4 reserved and 4 for the count, then 1024 samples of 2 bytes:
        // 2060 bytes.
        EXPECT_EQ(curve.size(), 12 + 1024 * 2);
    }
    EXPECT_EQ(vftest::tagBytes(bytes, "desc").left(4), QByteArray("desc"));
    // The first four bytes name the type of the data, not the tag, so 'dmdd' also begins with
    // 'desc'.
    EXPECT_EQ(vftest::tagBytes(bytes, "dmdd").left(4), QByteArray("desc"));
    EXPECT_EQ(vftest::tagBytes(bytes, "cprt").left(4), QByteArray("text"));
    cProfile::ptr_t q = vftest::loadFromBytes(bytes);
    ASSERT_TRUE(q);
    // The 16-bit samples must survive the round trip unchanged, not just approximately.
    EXPECT_EQ(q->curveTag(sig("gTRC"))->Samples, p->curveTag(sig("gTRC"))->Samples);
}

TEST(BuiltinProfiles, RgbProfileNamesItsWhite)
{
    sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    cProfile::ptr_t p = makeRgbProfile(&d65, primaries, nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->textTag(sig("desc")), "RGB " + IlluminantName(d65) + " virtual profile");
    EXPECT_TRUE(p->hasTag(sig("rXYZ")));
    // Without curves the colorants are still written, since they depend on the white and the
    // primaries alone.
    EXPECT_FALSE(p->hasTag(sig("rTRC")));

    cProfile::ptr_t bare = makeRgbProfile(nullptr, primaries, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare->textTag(sig("desc")), QStringLiteral("RGB virtual profile"));
    // With no white there is neither a 'wtpt' tag nor colorants, but 'chrm' remains because it
    // needs only the primaries.
    EXPECT_EQ(tagSet(*bare), sigs({"chrm", "cprt", "desc", "dmdd"}));
}

TEST(BuiltinProfiles, CollinearPrimariesMakeNoProfile)
{
    sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    // All three points lie on the line x = y, so they span no triangle. In the matrix of their x,
    // y and z the first two rows are equal, its determinant is 0, and no colorants can be solved
    // from it.
    const sCIExyY line[3] = {{0.2f, 0.2f, 1.0f}, {0.3f, 0.3f, 1.0f}, {0.4f, 0.4f, 1.0f}};
    EXPECT_FALSE(makeRgbProfile(&white, line, nullptr));
}

TEST(BuiltinProfiles, XyzIdentity)
{
    cProfile::ptr_t p = makeXyzIdentityProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deviceClass(), sig("abst"));
    EXPECT_EQ(p->colorSpace(), sig("XYZ "));
    EXPECT_EQ(p->pcs(), sig("XYZ "));
    EXPECT_EQ(*p->textTag(sig("desc")), QStringLiteral("XYZ identity"));
    EXPECT_EQ(*p->textTag(sig("dmdd")), QStringLiteral("XYZ built-in"));
    EXPECT_TRUE(p->hasTag(sig("cprt")));
    EXPECT_NEAR(p->xyzTag(sig("wtpt"))->X, 0.9642, 1e-6);
    EXPECT_NEAR(p->xyzTag(sig("wtpt"))->Z, 0.8249, 1e-6);
    for (const char* name : {"A2B0", "B2A0", "pre0"}) {
        const cLUT* t = p->lutTag(sig(name));
        ASSERT_TRUE(t) << name;
        ASSERT_TRUE(t->IsValid()) << name;
        // Takes a value next to zero, one in the middle and the maximum, so that both a rounding
        // loss and clipping at the top would show.
        const uint16_t in[3] = {1, 30000, 65535};
        uint16_t out[3] = {};
        t->Eval(in, out);
        EXPECT_EQ(out[0], 1);
        EXPECT_EQ(out[1], 30000);
        EXPECT_EQ(out[2], 65535);
    }
    // It survives a save and load.
    cProfile::ptr_t q = vftest::loadFromBytes(vftest::saveToBytes(*p));
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->lutTag(sig("pre0"))->IsValid());
}

TEST(BuiltinProfiles, LabIdentity)
{
    cProfile::ptr_t p = makeLabIdentityProfile(nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->textTag(sig("desc")), QStringLiteral("Lab identity"));
    EXPECT_EQ(*p->textTag(sig("dmdd")), QStringLiteral("Lab built-in"));
    // A null white means that no white tag is written; the second profile below gets one from its
    // argument.
    EXPECT_FALSE(p->hasTag(sig("wtpt")));
    EXPECT_FALSE(p->hasTag(sig("pre0")));
    EXPECT_TRUE(p->hasTag(sig("A2B0")));
    EXPECT_TRUE(p->hasTag(sig("B2A0")));
    EXPECT_EQ(p->colorSpace(), sig("Lab "));
    EXPECT_EQ(p->pcs(), sig("Lab "));

    sCIExyY d65;
    ASSERT_TRUE(WhitePointFromTemp(d65, 6504));
    cProfile::ptr_t q = makeLabIdentityProfile(&d65);
    EXPECT_EQ(*q->textTag(sig("desc")), "Lab " + IlluminantName(d65) + " identity");
    EXPECT_NEAR(q->mediaWhitePoint().X, 0.9505, 1e-3);
}

TEST(BuiltinProfiles, Gray)
{
    cProfile::ptr_t bare = makeGrayProfile(nullptr, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_EQ(tagSet(*bare), sigs({"desc", "dmdd"}));
    EXPECT_EQ(*bare->textTag(sig("desc")), QStringLiteral("Gray virtual profile"));
    EXPECT_EQ(bare->colorSpace(), sig("GRAY"));

    sCIExyY d50;
    // The white is passed as chromaticity, so D50 is converted first; the Z check at the end
    // confirms that it comes back as 0.8249.
    xyzToxyY(kD50White, d50);
    cCurve gamma;
    const float g = 2.0f;
    // One parameter makes a plain power curve, here with exponent 2.0, sampled at 256 points.
    makeParametricCurve(gamma, 256, 1, &g);
    cProfile::ptr_t p = makeGrayProfile(&d50, &gamma);
    EXPECT_EQ(tagSet(*p), sigs({"desc", "dmdd", "kTRC", "wtpt"}));
    EXPECT_EQ(p->curveTag(sig("kTRC"))->Samples, gamma.Samples);
    EXPECT_NEAR(p->mediaWhitePoint().Z, 0.8249, 1e-5);
}

TEST(BuiltinProfiles, CmykHasThePrinterShape)
{
    cProfile::ptr_t p = makeCmykProfile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->version(), 0x02100000u);
    EXPECT_EQ(p->deviceClass(), sig("prtr"));
    EXPECT_EQ(p->colorSpace(), sig("CMYK"));
    EXPECT_EQ(p->pcs(), sig("Lab "));
    EXPECT_FLOAT_EQ(p->illuminant().Y, 1.0f);
    // Loaded from the resource, which has both texts: no fallback texts are added but 'dmdd'.
    EXPECT_EQ(tagSet(*p),
              sigs({"desc", "cprt", "wtpt", "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "gamt", "dmdd"}));
    EXPECT_NE(*p->textTag(sig("desc")), QStringLiteral("CMYK virtual profile"));
    EXPECT_NEAR(p->mediaWhitePoint().X, kCmykMediaWhite.X, 1e-4);
    // Makes sure that the tag describes the paper and is not just a copy of the D50 white.
    EXPECT_GT(std::fabs(p->mediaWhitePoint().Z - kD50White.Z), 0.03);

    const QByteArray bytes = cmykProfileResource();
    for (const char* name : {"A2B0", "A2B1", "A2B2"}) {
        // Read from the resource bytes: 'mft2' holds 16-bit entries and 'mft1' 8-bit ones.
        EXPECT_EQ(vftest::tagBytes(bytes, name).left(4), QByteArray("mft2")) << name;
        const cLUT& t = *p->lutTag(sig(name));
        EXPECT_EQ(t.InputChannels, 4u);
        EXPECT_EQ(t.OutputChannels, 3u);
        // With four inputs the grid grows fast: 9 nodes per axis already make 9^4 = 6561 nodes,
        // against 33^3 = 35937 for the three-input tables below.
        EXPECT_EQ(t.ClutParams.samples, 9);
        EXPECT_TRUE(t.IsValid());
    }
    for (const char* name : {"B2A0", "B2A1", "B2A2", "gamt"}) {
        EXPECT_EQ(vftest::tagBytes(bytes, name).left(4), QByteArray("mft1")) << name;
        const cLUT& t = *p->lutTag(sig(name));
        EXPECT_EQ(t.InputChannels, 3u);
        // Only 'gamt' begins with g. It yields one value per colour, the other tables four inks.
        EXPECT_EQ(t.OutputChannels, name[0] == 'g' ? 1u : 4u);
        EXPECT_EQ(t.ClutParams.samples, 33);
        EXPECT_TRUE(t.IsValid());
    }
    EXPECT_EQ(vftest::tagBytes(bytes, "desc").left(4), QByteArray("desc"));
    EXPECT_EQ(vftest::tagBytes(bytes, "cprt").left(4), QByteArray("text"));
}

TEST(BuiltinProfiles, CmykTablesAreConsistent)
{
    cProfile::ptr_t p = makeCmykProfile();
    ASSERT_TRUE(p);
    const cLUT& toLab = *p->lutTag(sig("A2B0"));
    const cLUT& toInk = *p->lutTag(sig("B2A1"));

    // Paper is the connection white; black ink alone darkens monotonically.
    const uint16_t paper[4] = {0, 0, 0, 0};
    const sCIELab white = evalToLab(toLab, paper);
    EXPECT_NEAR(white.L, 100.0, 0.5);
    EXPECT_NEAR(white.a, 0.0, 0.5);
    // Starts above the highest L* of 100, so the first step, bare paper, also passes the strict
    // comparison.
    float previous = 101.0f;
    // 65535 / 4369 is 15, so the loop takes 16 steps and ends exactly on full black. The counter
    // has 32 bits because a 16-bit one would wrap after 65535 and never end the loop.
    for (uint32_t k = 0; k <= 65535; k += 4369) {
        const uint16_t ink[4] = {0, 0, 0, uint16_t(k)};
        const sCIELab lab = evalToLab(toLab, ink);
        EXPECT_LT(lab.L, previous) << k;
        EXPECT_NEAR(lab.a, 0.0, 3.0);
        previous = lab.L;
    }
    EXPECT_LT(previous, 30.0f);

    // Printable colours come back near themselves through the inverse tables.
    const uint16_t samples[][4] = {{20000, 10000, 5000, 0},
                                   {0, 40000, 40000, 0},
                                   {30000, 0, 50000, 10000},
                                   {10000, 10000, 10000, 20000}};
    for (const auto& ink : samples) {
        const sCIELab lab = evalToLab(toLab, ink);
        uint16_t labWords[3];
        encodeLab16(lab, labWords);
        uint16_t back[4] = {};
        toInk.Eval(labWords, back);
        // The colours are compared, not the inks: different ink mixes can print the same colour,
        // so the inverse table may rightly return other amounts than it was given.
        const sCIELab again = evalToLab(toLab, back);
        EXPECT_LT(deltaE76(lab, again), 4.0f) << ink[0] << " " << ink[1] << " " << ink[2] << " " << ink[3];
    }

    // The gamut table marks saturated blue-violet beyond the inks and passes mid grey.
    const cLUT& gamut = *p->lutTag(sig("gamt"));
    uint16_t grey[3], violet[3], out[1];
    encodeLab16({50, 0, 0}, grey);
    encodeLab16({30, 80, -110}, violet);
    // The gamut table gives 0 for a colour the inks can reach and a larger value for one beyond
    // them; the violet must pass half of the range.
    gamut.Eval(grey, out);
    EXPECT_EQ(out[0], 0);
    gamut.Eval(violet, out);
    EXPECT_GT(out[0], 0x8000);
}

TEST(BuiltinProfiles, CmykResourceIsReproducible)
{
    const QByteArray bytes = cmykProfileResource();
    // Stored one by one, the grids alone take 3 x 6561 x 3 x 2 bytes towards Lab, 3 x 35937 x 4
    // towards ink and 35937 for the gamut, 585279 bytes in total.
    EXPECT_GT(bytes.size(), 500000);
    // Loaded directly and not through makeCmykProfile, which adds a 'dmdd' text that the resource
    // lacks and so would change the bytes.
    cProfile::ptr_t p = vftest::loadFromBytes(bytes);
    ASSERT_TRUE(p);
    // Holds only if saving is deterministic and loading loses nothing, including tag order,
    // padding and table precision.
    EXPECT_EQ(vftest::saveToBytes(*p), bytes);
}
