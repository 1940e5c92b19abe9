// Colour transforms against a double-precision evaluation of the same profiles' curves and
// matrices, and the transform builder's decisions and failures.

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/Colorimetry.h"
#include "colour/SampledStages.h"
#include "colour/cLUT.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "support/IccTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa::CMM;

namespace {

constexpr cColorFormat kRgb16 = makeColorFormat(ColorModelRGB, 3, 0, Sample16);
constexpr cColorFormat kRgb8 = makeColorFormat(ColorModelRGB, 3, 0, Sample8);
constexpr cColorFormat kLabF = makeColorFormat(ColorModelLab, 3, 0, SampleFloat);
constexpr cColorFormat kLab16 = makeColorFormat(ColorModelLab, 3, 0, Sample16);
constexpr cColorFormat kGray16 = makeColorFormat(ColorModelGray, 1, 0, Sample16);
constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);

// ---- double-precision reference of matrix/TRC profiles ----

double curveAt(const cCurve& c, double x)
{
    const size_t n = c.Samples.size();
    const double p = std::clamp(x, 0.0, 1.0) * double(n - 1);
    const size_t i = std::min(size_t(p), n - 2);
    const double f = p - double(i);
    return (c.Samples[i] * (1 - f) + c.Samples[i + 1] * f) / 65535.0;
}

double inverseCurveAt(const cCurve& c, double y)
{
    double lo = 0, hi = 1;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (curveAt(c, mid) < y ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

struct Rgb {
    double m[3][3];
    const cCurve* trc[3];
};

Rgb rgbOf(const cProfile& p)
{
    Rgb r;
    const char* cols[3] = {"rXYZ", "gXYZ", "bXYZ"};
    const char* trcs[3] = {"rTRC", "gTRC", "bTRC"};
    for (int c = 0; c < 3; ++c) {
        const sCIEXYZ* v = p.xyzTag(vftest::sig(cols[c]));
        r.m[0][c] = v->X, r.m[1][c] = v->Y, r.m[2][c] = v->Z;
        r.trc[c] = p.curveTag(vftest::sig(trcs[c]));
    }
    return r;
}

void refRgbToXyz(const Rgb& p, const double rgb[3], double xyz[3])
{
    double lin[3];
    for (int c = 0; c < 3; ++c)
        lin[c] = curveAt(*p.trc[c], rgb[c]);
    for (int r = 0; r < 3; ++r)
        xyz[r] = p.m[r][0] * lin[0] + p.m[r][1] * lin[1] + p.m[r][2] * lin[2];
}

void invert3(const double a[3][3], double out[3][3])
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    out[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    out[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    out[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    out[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    out[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    out[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    out[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
}

void refXyzToRgb(const Rgb& p, const double xyz[3], double rgb[3])
{
    double inv[3][3];
    invert3(p.m, inv);
    for (int r = 0; r < 3; ++r) {
        const double lin = inv[r][0] * xyz[0] + inv[r][1] * xyz[1] + inv[r][2] * xyz[2];
        rgb[r] = inverseCurveAt(*p.trc[r], std::clamp(lin, 0.0, 1.0));
    }
}

double fLab(double t)
{
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (841.0 / 108.0) * t + 4.0 / 29.0;
}
sCIELab refXyzToLab(const double xyz[3])
{
    const double fx = fLab(xyz[0] / 0.9642), fy = fLab(xyz[1]), fz = fLab(xyz[2] / 0.8249);
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

sCIELab labOf16(const uint16_t w[3])
{
    sCIELab lab;
    decodeLab16(w, lab);
    return lab;
}

double dE(const sCIELab& a, const sCIELab& b)
{
    return std::sqrt(double(a.L - b.L) * (a.L - b.L) + double(a.a - b.a) * (a.a - b.a) +
                     double(a.b - b.b) * (a.b - b.b));
}

// RGB in 16-bit words as device coordinates, compared in Lab through the reference.
double rgbDeltaE(const Rgb& p, const uint16_t a[3], const double b[3])
{
    const double da[3] = {a[0] / 65535.0, a[1] / 65535.0, a[2] / 65535.0};
    double xa[3], xb[3];
    refRgbToXyz(p, da, xa);
    refRgbToXyz(p, b, xb);
    return dE(refXyzToLab(xa), refXyzToLab(xb));
}

std::vector<std::array<uint16_t, 3>> rgbGrid(int steps)
{
    std::vector<std::array<uint16_t, 3>> v;
    for (int r = 0; r < steps; ++r)
        for (int g = 0; g < steps; ++g)
            for (int b = 0; b < steps; ++b)
                v.push_back({uint16_t(r * 65535 / (steps - 1)), uint16_t(g * 65535 / (steps - 1)),
                             uint16_t(b * 65535 / (steps - 1))});
    return v;
}

struct Stats {
    double max = 0, sum = 0;
    int n = 0;
    void add(double v)
    {
        max = std::max(max, v);
        sum += v;
        ++n;
    }
    double mean() const { return n ? sum / n : 0; }
};

} // namespace

// sRGB to Lab, every intent (all served by the matrix-shaper), with and without black-point
// compensation, precalculated and per pixel.
TEST(cXForm, SrgbToLabMatchesDoublePrecision)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const Rgb ref = rgbOf(*srgb);
    // Absolute colorimetric with no adaptation undoes the profile's own adaptation to D50.
    Matrix3 chad;
    srgb->ReadAdaptationMatrix(chad);
    double chadM[3][3], unchad[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            chadM[r][c] = chad.m[r][c];
    invert3(chadM, unchad);
    for (int intent = 0; intent <= 3; ++intent) {
        for (uint32_t flags : {0u, 0x4u, 0x40u, 0x44u}) {
            SCOPED_TRACE(testing::Message() << "intent " << intent << " flags " << flags);
            cXForm x(srgb.get(), kRgb16, lab.get(), kLab16, intent, flags);
            ASSERT_TRUE(x.IsValid());
            Stats s;
            for (const auto& p : rgbGrid(17)) {
                uint16_t out[16] = {};
                x.evaluate16(p.data(), out);
                const double in[3] = {p[0] / 65535.0, p[1] / 65535.0, p[2] / 65535.0};
                double xyz[3];
                refRgbToXyz(ref, in, xyz);
                if (intent == 3) {
                    const double rel[3] = {xyz[0], xyz[1], xyz[2]};
                    for (int r = 0; r < 3; ++r)
                        xyz[r] = unchad[r][0] * rel[0] + unchad[r][1] * rel[1] + unchad[r][2] * rel[2];
                }
                s.add(dE(labOf16(out), refXyzToLab(xyz)));
            }
            // sRGB's black is 0 and the Lab identity's black is 0: compensation changes nothing.
            EXPECT_LT(s.max, (flags & 0x40) ? 0.2 : 1.0);
            EXPECT_LT(s.mean(), (flags & 0x40) ? 0.05 : 0.2);
        }
    }
}

TEST(cXForm, GrayToSrgbMatchesDoublePrecision)
{
    const auto srgb = makeSrgbProfile();
    cCurve gamma;
    const float g = 2.2f;
    makeParametricCurve(gamma, 4096, 1, &g);
    const sCIExyY d50 = {0.3457f, 0.3585f, 1.0f};
    const auto gray = makeGrayProfile(&d50, &gamma);
    const Rgb ref = rgbOf(*srgb);
    for (int intent = 0; intent <= 2; ++intent) {
        for (uint32_t flags : {0u, 0x4u, 0x40u}) {
            SCOPED_TRACE(testing::Message() << "intent " << intent << " flags " << flags);
            cXForm x(gray.get(), kGray16, srgb.get(), kRgb16, intent, flags);
            ASSERT_TRUE(x.IsValid());
            Stats s;
            for (int v = 0; v <= 65535; v += 257) {
                uint16_t in[16] = {uint16_t(v), uint16_t(v), uint16_t(v)}, out[16] = {};
                x.evaluate16(in, out);
                const double y = std::pow(v / 65535.0, 2.2);
                const double xyz[3] = {0.9642 * y, y, 0.8249 * y};
                double rgb[3];
                refXyzToRgb(ref, xyz, rgb);
                s.add(rgbDeltaE(ref, out, rgb));
            }
            EXPECT_LT(s.max, 1.0);
            EXPECT_LT(s.mean(), 0.3);
        }
    }
}

TEST(cXForm, LabToSrgbMatchesDoublePrecision)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const Rgb ref = rgbOf(*srgb);
    for (int intent = 0; intent <= 2; ++intent) {
        for (uint32_t flags : {0u, 0x4u, 0x40u, 0x80u, 0x100u}) {
            SCOPED_TRACE(testing::Message() << "intent " << intent << " flags " << flags);
            cXForm x(lab.get(), kLab16, srgb.get(), kRgb16, intent, flags);
            ASSERT_TRUE(x.IsValid());
            Stats s;
            // Colours inside sRGB: made from sRGB values through the reference.
            for (const auto& p : rgbGrid(9)) {
                const double rgb[3] = {p[0] / 65535.0, p[1] / 65535.0, p[2] / 65535.0};
                double xyz[3];
                refRgbToXyz(ref, rgb, xyz);
                const sCIELab l = refXyzToLab(xyz);
                uint16_t in[16], out[16] = {};
                encodeLab16(l, in);
                x.evaluate16(in, out);
                s.add(rgbDeltaE(ref, out, rgb));
            }
            // Evaluated per pixel whatever the flags: never through a grid.
            EXPECT_EQ(x.Evaluate, &cXForm::EvalStageChain);
            EXPECT_LT(s.max, 0.5);
            EXPECT_LT(s.mean(), 0.1);
        }
    }
}

// Only Lab into RGB skips the grid: every other pair keeps its precalculated table.
TEST(cXForm, OnlyLabIntoRgbIsEvaluatedPerPixel)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const auto cmyk = makeCmykProfile();
    ASSERT_TRUE(cmyk);
    cCurve gamma;
    const float g = 2.2f;
    makeParametricCurve(gamma, 4096, 1, &g);
    const sCIExyY d50 = {0.3457f, 0.3585f, 1.0f};
    const auto gray = makeGrayProfile(&d50, &gamma);
    struct Case {
        const char* name;
        const cProfile* in;
        cColorFormat inFormat;
        const cProfile* out;
        cColorFormat outFormat;
        bool perPixel;
    };
    const Case cases[] = {
        {"Lab to sRGB", lab.get(), kLab16, srgb.get(), kRgb16, true},
        {"Lab to sRGB, model 0", lab.get(), makeColorFormat(0, 3, 0, Sample16), srgb.get(),
         makeColorFormat(0, 3, 0, Sample16), true},
        {"Lab to CMYK", lab.get(), kLab16, cmyk.get(), kCmyk16, false},
        {"Lab to gray", lab.get(), kLab16, gray.get(), kGray16, false},
        {"sRGB to Lab", srgb.get(), kRgb16, lab.get(), kLab16, false},
        {"CMYK to sRGB", cmyk.get(), kCmyk16, srgb.get(), kRgb16, false},
        {"gray to sRGB", gray.get(), kGray16, srgb.get(), kRgb16, false},
        {"sRGB to sRGB", srgb.get(), kRgb16, srgb.get(), kRgb16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cXForm x(c.in, c.inFormat, c.out, c.outFormat, 0, 0);
        ASSERT_TRUE(x.IsValid());
        EXPECT_EQ(x.Evaluate == &cXForm::EvalStageChain, c.perPixel);
        EXPECT_EQ(x.DeviceLink.IsValid(), !c.perPixel);
    }
}

// Per pixel, the gamut check of a Lab-to-RGB transform goes through the connection-space gamut
// table: a Lab blue outside the printer's gamut gives the alarm codes, a gray converts.
TEST(cXForm, LabToRgbGamutAlarm)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    uint16_t blue[3], gray[3];
    encodeLab16({30.0f, 68.0f, -112.0f}, blue);
    encodeLab16({50.0f, 0.0f, 0.0f}, gray);
    for (uint32_t flags : {0x1u, 0x41u}) {
        SCOPED_TRACE(flags);
        cXForm x(lab.get(), kLab16, srgb.get(), kRgb16, 1, flags, cmyk.get(), 1);
        ASSERT_TRUE(x.IsValid());
        EXPECT_TRUE(x.GamutTable.IsValid());
        uint16_t out[16] = {};
        x.evaluate16(blue, out);
        EXPECT_EQ(std::vector<uint16_t>(out, out + 4), (std::vector<uint16_t>{0x8FFF, 0x8FFF, 0x8FFF, 0}));
        x.evaluate16(gray, out);
        EXPECT_NE(out[0], 0x8FFF);
        EXPECT_NEAR(out[0], out[1], 300);
    }
}

// The CMYK printer profile has tables only: sRGB to CMYK and back lands near the start for
// colours inside the printer's gamut, in every intent and with compensation on and off.
TEST(cXForm, SrgbToCmykAndBack)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    ASSERT_TRUE(cmyk);
    const auto lab = makeLabIdentityProfile(nullptr);
    for (int intent = 0; intent <= 3; ++intent) {
        for (uint32_t flags : {0u, 0x4u}) {
            SCOPED_TRACE(testing::Message() << "intent " << intent << " flags " << flags);
            cXForm to(srgb.get(), kRgb16, cmyk.get(), kCmyk16, intent, flags);
            cXForm back(cmyk.get(), kCmyk16, srgb.get(), kRgb16, intent, flags);
            cXForm toExact(srgb.get(), kRgb16, cmyk.get(), kCmyk16, intent, flags | 0x40);
            ASSERT_TRUE(to.IsValid());
            ASSERT_TRUE(back.IsValid());
            Stats grid;
            for (const auto& p : rgbGrid(9)) {
                uint16_t c1[16] = {}, c2[16] = {};
                to.evaluate16(p.data(), c1);
                toExact.evaluate16(p.data(), c2);
                double d = 0;
                for (int k = 0; k < 4; ++k)
                    d = std::max(d, std::abs(double(c1[k]) - c2[k]));
                grid.add(d / 65535.0);
            }
            // The grid stays close to the exact chain it was sampled from.
            EXPECT_LT(grid.max, 0.03);
            EXPECT_LT(grid.mean(), 0.005);
            // Muted colours (inside any printer's gamut) survive the round trip.
            Stats trip;
            const Rgb ref = rgbOf(*srgb);
            for (int r = 0; r < 5; ++r)
                for (int g = 0; g < 5; ++g)
                    for (int b = 0; b < 5; ++b) {
                        const uint16_t in[3] = {uint16_t(20000 + r * 6000), uint16_t(20000 + g * 6000),
                                                uint16_t(20000 + b * 6000)};
                        uint16_t c[16] = {}, out[16] = {};
                        to.evaluate16(in, c);
                        back.evaluate16(c, out);
                        const double d[3] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0};
                        trip.add(rgbDeltaE(ref, out, d));
                    }
            // The printer profile's 8-bit inverse tables bound the round trip; each direction on
            // its own matches LittleCMS within 1.5 dE76 (Lcms_test).
            EXPECT_LT(trip.max, 15.0);
            EXPECT_LT(trip.mean(), 4.0);
        }
    }
}

// Joined and two-record paths of an RGB pair agree, and the joined record matches doubles.
TEST(cXForm, JoinedShaperMatrixPath)
{
    const auto srgb = makeSrgbProfile();
    const sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    const sCIExyY prim[3] = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    cCurve curves[3];
    const float g = 2.2f;
    for (auto& c : curves)
        makeParametricCurve(c, 4096, 1, &g);
    const auto adobe = makeRgbProfile(&white, prim, curves);
    ASSERT_TRUE(adobe);
    cXForm joined(srgb.get(), kRgb16, adobe.get(), kRgb16, 1, 0x40);
    ASSERT_EQ(joined.Evaluate, &cXForm::EvalJoinedShaper);
    // Compensation forces the two-record chain.
    cXForm chain(srgb.get(), kRgb16, adobe.get(), kRgb16, 1, 0x44);
    ASSERT_EQ(chain.Evaluate, &cXForm::EvalStageChain);
    cXForm grid(srgb.get(), kRgb16, adobe.get(), kRgb16, 1, 0);
    // Pre-linearisation curves make it a general table, interpolated tetrahedrally.
    EXPECT_TRUE(grid.DeviceLink.ClutParams.tetrahedral);
    const Rgb a = rgbOf(*srgb), b = rgbOf(*adobe);
    Stats vsDouble, vsChain, vsGrid;
    for (const auto& p : rgbGrid(13)) {
        uint16_t o1[16] = {}, o2[16] = {}, o3[16] = {};
        joined.evaluate16(p.data(), o1);
        chain.evaluate16(p.data(), o2);
        grid.evaluate16(p.data(), o3);
        const double in[3] = {p[0] / 65535.0, p[1] / 65535.0, p[2] / 65535.0};
        double xyz[3], rgb[3];
        refRgbToXyz(a, in, xyz);
        refXyzToRgb(b, xyz, rgb);
        vsDouble.add(rgbDeltaE(b, o1, rgb));
        const double d2[3] = {o2[0] / 65535.0, o2[1] / 65535.0, o2[2] / 65535.0};
        const double d3[3] = {o3[0] / 65535.0, o3[1] / 65535.0, o3[2] / 65535.0};
        vsChain.add(rgbDeltaE(b, o1, d2));
        vsGrid.add(rgbDeltaE(b, o1, d3));
    }
    EXPECT_LT(vsDouble.max, 0.5);
    EXPECT_LT(vsChain.max, 0.5);
    EXPECT_LT(vsGrid.max, 1.0);
    EXPECT_LT(vsGrid.mean(), 0.2);
}

TEST(cXForm, InvalidTransformsAreReportedAndNeverEvaluated)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    struct Case {
        cProfile::ptr_t in;
        cColorFormat inFormat;
        cProfile::ptr_t out;
        cColorFormat outFormat;
        const char* message;
    };
    cProfile::ptr_t named(new cProfile);
    named->SetDeviceClass(vftest::sig("nmcl"));
    cProfile::ptr_t noTags(new cProfile);
    noTags->SetDeviceClass(vftest::sig("mntr"));
    cProfile::ptr_t link(new cProfile);
    link->SetDeviceClass(vftest::sig("link"));
    link->SetColorSpace(vftest::sig("RGB "));
    link->SetPcs(vftest::sig("RGB "));
    const Case cases[] = {
        {named, 0, srgb, kRgb16, "Named color not supported\n"},
        {srgb, 0, named, 0, "Named color profiles are not supported as output\n"},
        {srgb, kLab16, lab, kLab16, "Input profile is operating on wrong colorspace\n"},
        {srgb, kRgb16, lab, kRgb16, "Output profile is operating on wrong colorspace\n"},
        {noTags, kRgb16, lab, kLab16, "Profile is unsuitable for input"},
        {lab, kLab16, noTags, kRgb16, "Profile is unsuitable for output"},
        {noTags, kRgb16, srgb, kRgb16, "Unable to smelt shaper-matrix, required tags missing"},
        {link, kLab16, nullptr, kRgb16, "Device link is operating on wrong colorspace on input\n"},
        {link, kRgb16, nullptr, kLab16, "Device link is operating on wrong colorspace on output\n"},
        {link, kRgb16, nullptr, kRgb16, "Noncompliant device-link profile\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        vftest::CmmMessages messages;
        const cXForm::ptr_t x(new cXForm(c.in.get(), c.inFormat, c.out.get(), c.outFormat, 1, 0));
        EXPECT_FALSE(x->IsValid());
        EXPECT_TRUE(messages.contains(QString::fromLatin1(c.message))) << messages.all().toStdString();
        // A processor over it leaves the pixels as they were.
        const uint16_t src[4] = {1, 2, 3, 4};
        uint16_t dst[4] = {9, 9, 9, 9};
        cInternalProcessing p(x.get(), makeColorFormat(0, 3, 0, 2), makeColorFormat(0, 3, 0, 2));
        p.Process(src, dst, 1);
        EXPECT_EQ(dst[0], 9);
    }
}

TEST(cXForm, ModelZeroAcceptsAnyColourSpace)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cXForm x(srgb.get(), makeColorFormat(0, 3, 0, 2), lab.get(), makeColorFormat(0, 3, 0, 2), 0, 0);
    EXPECT_TRUE(x.IsValid());
}

TEST(cXForm, DeviceLinkKeepsItsReadInterpolation)
{
    cProfile::ptr_t link(new cProfile);
    link->SetDeviceClass(vftest::sig("link"));
    link->SetColorSpace(vftest::sig("RGB "));
    link->SetPcs(vftest::sig("RGB "));
    cLUT grid(3, 3, 3, false);
    grid.SampleCLUT(
        [](const uint16_t* in, uint16_t* out, void*) {
            out[0] = in[1], out[1] = in[2], out[2] = in[0];
            return 1;
        },
        nullptr, 0);
    ASSERT_TRUE(link->SetLUTTag(vftest::sig("A2B0"), grid));
    vftest::CmmMessages messages;
    const auto srgb = makeSrgbProfile();
    cXForm x(link.get(), kRgb16, srgb.get(), kRgb16, 0, 0, srgb.get(), 1);
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(messages.contains("Proofing not supported on device link transforms\n"));
    EXPECT_TRUE(messages.contains("Output Profile profile should be nullptr"));
    EXPECT_EQ(x.Evaluate, &cXForm::EvalGridTrilinear);
    EXPECT_TRUE(x.DeviceLink.ClutParams.tetrahedral);
    const uint16_t in[3] = {1000, 30000, 60000};
    uint16_t out[4] = {};
    x.evaluate16(in, out);
    EXPECT_NEAR(out[0], 30000, 2);
    EXPECT_NEAR(out[1], 60000, 2);
    EXPECT_NEAR(out[2], 1000, 2);
}

TEST(cXForm, ProofingProfileWithoutPreviewIsDropped)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    cProfile::ptr_t useless(new cProfile);
    useless->SetDeviceClass(vftest::sig("prtr"));
    useless->SetColorSpace(vftest::sig("CMYK"));
    useless->SetPcs(vftest::sig("Lab "));
    vftest::CmmMessages messages;
    cXForm proofed(srgb.get(), kRgb16, lab.get(), kLab16, 1, 0x42, useless.get(), 1);
    cXForm plain(srgb.get(), kRgb16, lab.get(), kLab16, 1, 0x40);
    ASSERT_TRUE(proofed.IsValid());
    EXPECT_TRUE(messages.contains("Sorry, the proof profile has not previewing capabilities\n"));
    EXPECT_EQ(proofed.Stage2.routine, nullptr);
    for (const auto& p : rgbGrid(5)) {
        uint16_t a[16] = {}, b[16] = {};
        proofed.evaluate16(p.data(), a);
        plain.evaluate16(p.data(), b);
        EXPECT_EQ(std::vector<uint16_t>(a, a + 3), std::vector<uint16_t>(b, b + 3));
    }
}

// Saturated sRGB primaries lie outside the printer's gamut: with the gamut-check flag they give
// the alarm codes, without it they convert.
TEST(cXForm, GamutAlarm)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const uint16_t blue[3] = {0, 0, 65535}, gray[3] = {30000, 30000, 30000};
    for (uint32_t flags : {0x1u, 0x41u}) {
        SCOPED_TRACE(flags);
        cXForm x(srgb.get(), kRgb16, lab.get(), kLab16, 1, flags, cmyk.get(), 1);
        ASSERT_TRUE(x.IsValid());
        uint16_t out[16] = {};
        x.evaluate16(blue, out);
        EXPECT_EQ(out[0], 0x8FFF);
        EXPECT_EQ(out[1], 0x8FFF);
        EXPECT_EQ(out[2], 0x8FFF);
        EXPECT_EQ(out[3], 0);
        x.evaluate16(gray, out);
        EXPECT_NE(out[0], 0x8FFF);
    }
    cXForm unchecked(srgb.get(), kRgb16, lab.get(), kLab16, 1, 0, cmyk.get(), 1);
    uint16_t out[16] = {};
    unchecked.evaluate16(blue, out);
    EXPECT_NE(out[0], 0x8FFF);
}

TEST(cXForm, WhiteFixupPutsWhiteOnWhite)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    cXForm x(srgb.get(), kRgb16, cmyk.get(), kCmyk16, 0, 0);
    const uint16_t white[3] = {65535, 65535, 65535};
    uint16_t out[16] = {1, 1, 1, 1};
    x.evaluate16(white, out);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 4), std::vector<uint16_t>(4, 0));
}

TEST(cXForm, GridPointsFor)
{
    const uint32_t rgb = vftest::sig("RGB "), cmyk = vftest::sig("CMYK"), gray = vftest::sig("GRAY");
    EXPECT_EQ(cXForm::GridPointsFor(rgb, 0), 33u);
    EXPECT_EQ(cXForm::GridPointsFor(cmyk, 0), 17u);
    EXPECT_EQ(cXForm::GridPointsFor(cmyk, 0x80), 23u);
    EXPECT_EQ(cXForm::GridPointsFor(rgb, 0x80), 49u);
    EXPECT_EQ(cXForm::GridPointsFor(gray, 0x100), 33u);
    EXPECT_EQ(cXForm::GridPointsFor(rgb, 0x100), 17u);
    EXPECT_EQ(cXForm::GridPointsFor(vftest::sig("6CLR"), 0), 7u);
}

namespace {

// A printer of n inks (nCLR, n in hex) whose tables have two points per axis: a few hundred
// bytes on disk whatever the grid a transform from it would sample. The ink-to-Lab table darkens
// with the first ink.
cProfile::ptr_t manyInkPrinter(uint32_t inks)
{
    const char digits[] = "0123456789ABCDEF";
    const char space[5] = {digits[inks], 'C', 'L', 'R', 0};
    cProfile::ptr_t p(new cProfile);
    p->SetDeviceClass(vftest::sig("prtr"));
    p->SetColorSpace(vftest::sig(space));
    p->SetPcs(vftest::sig("Lab "));
    p->SetXYZTag(vftest::sig("wtpt"), sCIEXYZ{0.9642f, 1.0f, 0.8249f});
    cLUT toLab(2, inks, 3, false);
    toLab.TagType = vftest::sig("mft2");
    const size_t nodes = toLab.Table.size() / 3;
    for (size_t k = 0; k < nodes; ++k) {
        const bool firstInk = k >= nodes / 2;
        toLab.Table[3 * k] = firstInk ? 0x4000 : 0xFF00;
        toLab.Table[3 * k + 1] = toLab.Table[3 * k + 2] = 0x8000;
    }
    cLUT toInks(2, 3, inks, false);
    toInks.TagType = vftest::sig("mft2");
    p->SetLUTTag(vftest::sig("A2B0"), toLab);
    p->SetLUTTag(vftest::sig("B2A0"), toInks);
    bool saved = false;
    const QByteArray bytes = vftest::saveToBytes(*p, &saved);
    EXPECT_TRUE(saved);
    return vftest::loadFromBytes(bytes);
}

} // namespace

// Profiles of many inks load from a few hundred bytes; a transform from one samples a grid of 7
// points per ink (6 at low resolution), and for eight inks, the most a table can interpolate, that
// grid of millions of nodes is refused as a transform that cannot be precalculated, before any of
// it is made. Into such a printer the grid is over RGB, and without precalculation there is none.
TEST(cXForm, ManyInkGridsAreBounded)
{
    const auto srgb = makeSrgbProfile();
    struct Case {
        uint32_t inks;
        uint32_t flags;
        bool valid;
    };
    const Case cases[] = {
        {5, 0, true},
        {8, 0, false},
        {8, cXForm::FlagLowResPrecalc, false},
        {8, cXForm::FlagGamutCheck, false},
        {8, cXForm::FlagNoPrecalculation, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inks << " inks, flags " << c.flags);
        const cProfile::ptr_t printer = manyInkPrinter(c.inks);
        ASSERT_TRUE(printer);
        const cColorFormat inks = makeColorFormat(uint32_t(colorModelOfSpace(printer->colorSpace())), c.inks, 0, Sample16);
        vftest::CmmMessages messages;
        const cProfile* proof = c.flags & cXForm::FlagGamutCheck ? srgb.get() : nullptr;
        cXForm from(printer.get(), inks, srgb.get(), kRgb16, 0, c.flags, proof);
        ASSERT_EQ(from.IsValid(), c.valid);
        if (c.valid) {
            // No ink is paper white, the first ink alone a dark gray.
            uint16_t in[16] = {}, out[16] = {};
            from.evaluate16(in, out);
            EXPECT_GT(out[0], 60000);
            in[0] = 65535;
            from.evaluate16(in, out);
            EXPECT_LT(out[0], 30000);
            EXPECT_NEAR(out[0], out[2], 1500);
        } else {
            EXPECT_TRUE(messages.contains(QString::asprintf("Cannot precalculate %u->3 channels transform!\n", c.inks)))
                << messages.all().toStdString();
        }
        cXForm into(srgb.get(), kRgb16, printer.get(), inks, 0, c.flags & ~cXForm::FlagGamutCheck);
        EXPECT_TRUE(into.IsValid());
    }
    // Nor is the gamut alarm's table, indexed by the inks on a grid of the same points, sampled.
    const auto lab = makeLabIdentityProfile(nullptr);
    cLUT gamut(2, 3, 1, false);
    buildGamutCheckStage(gamut, manyInkPrinter(8).get(), *srgb, 0, *lab);
    EXPECT_FALSE(gamut.IsValid());
    buildGamutCheckStage(gamut, manyInkPrinter(5).get(), *srgb, 0, *lab);
    EXPECT_TRUE(gamut.IsValid());
    EXPECT_EQ(gamut.InputChannels, 5u);
}

TEST(cXForm, ManyThreadsGiveTheSameResultsAsOne)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    for (uint32_t flags : {0u, 0x40u}) {
        const cXForm::ptr_t x(new cXForm(srgb.get(), kRgb8, cmyk.get(), kCmyk16, 0, flags));
        ASSERT_TRUE(x->IsValid());
        std::vector<uint8_t> src(3 * 4096);
        std::mt19937 rng(7);
        for (auto& v : src)
            v = uint8_t(rng());
        const cProcessing::ptr_t proc(new cInternalProcessing(x.get(), kRgb8, kCmyk16));
        std::vector<uint16_t> expected(4 * 4096);
        proc->Process(src.data(), expected.data(), 4096);
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                std::vector<uint16_t> out(4 * 4096);
                for (int rep = 0; rep < 3; ++rep) {
                    proc->Process(src.data(), out.data(), 4096);
                    if (out != expected)
                        ++mismatches;
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(mismatches.load(), 0);
    }
}

// A version 2 gray display profile whose media white is D65, without an adaptation tag (as
// ghostscript's default_gray): gray is neutral in the connection space, so device white gives
// L* 100 with a* = b* = 0 in the relative and perceptual intents, precalculated or not, and every
// gray is neutral; only the absolute intent shows the media white.
TEST(cXForm, GrayOfAVersion2ProfileWithAD65WhiteIsNeutral)
{
    sCIExyY d65 = {};
    WhitePointFromTemp(d65, 6504);
    cCurve gamma;
    const float g = 2.2f;
    makeParametricCurve(gamma, 4096, 1, &g);
    const auto gray = makeGrayProfile(&d65, &gamma);
    ASSERT_LT(gray->version(), 0x04000000u);
    ASSERT_FALSE(gray->hasTag(vftest::sig("chad")));
    const auto lab = makeLabIdentityProfile(nullptr);
    const uint16_t in[3] = {65535, 32768, 9000};
    for (int intent : {IntentPerceptual, IntentRelativeColorimetric}) {
        for (uint32_t flags : {0u, uint32_t(cXForm::FlagNoPrecalculation)}) {
            cXForm x(gray.get(), kGray16, lab.get(), kLabF, intent, flags);
            ASSERT_TRUE(x.IsValid());
            float out[9];
            cInternalProcessing(&x, kGray16, kLabF).Process(in, out, 3);
            EXPECT_NEAR(out[0], 100.0f, 0.02f) << intent << " " << flags;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(out[3 * k + 1], 0.0f, 0.02f) << intent << " " << flags << " gray " << in[k];
                EXPECT_NEAR(out[3 * k + 2], 0.0f, 0.02f) << intent << " " << flags << " gray " << in[k];
            }
        }
    }
    cXForm absolute(gray.get(), kGray16, lab.get(), kLabF, IntentAbsoluteColorimetric, 0);
    ASSERT_TRUE(absolute.IsValid());
    float out[3];
    cInternalProcessing(&absolute, kGray16, kLabF).Process(in, out, 1);
    EXPECT_LT(out[2], -10.0f); // the bluish D65 white against D50
}

// Gray to Lab precalculated follows the gray curve in the shadows: L* within 0.05 of the
// per-pixel chain for every input (a 33-node grid strays by about 2.7 there, input 1028 giving
// L* 10.3 instead of 13.0 for a gamma 2.2 curve).
TEST(cXForm, PrecalculatedGrayFollowsItsCurveInTheShadows)
{
    EXPECT_EQ(cXForm::precalculationGridPoints(vftest::sig("GRAY"), 0), cXForm::kOneChannelGridPoints);
    EXPECT_EQ(cXForm::precalculationGridPoints(vftest::sig("RGB "), 0), 33u);
    const sCIExyY d50 = {0.3457f, 0.3585f, 1.0f};
    cCurve gamma;
    const float g = 2.2f;
    makeParametricCurve(gamma, 4096, 1, &g);
    const auto gray = makeGrayProfile(&d50, &gamma);
    const auto lab = makeLabIdentityProfile(nullptr);
    cXForm grid(gray.get(), kGray16, lab.get(), kLabF, IntentRelativeColorimetric, 0);
    cXForm exact(gray.get(), kGray16, lab.get(), kLabF, IntentRelativeColorimetric,
                 cXForm::FlagNoPrecalculation);
    ASSERT_TRUE(grid.IsValid() && exact.IsValid());
    std::vector<uint16_t> in(65536);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint16_t(i);
    std::vector<float> a(in.size() * 3), b(in.size() * 3);
    cInternalProcessing(&grid, kGray16, kLabF).Process(in.data(), a.data(), int32_t(in.size()));
    cInternalProcessing(&exact, kGray16, kLabF).Process(in.data(), b.data(), int32_t(in.size()));
    float worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const float e = std::fabs(a[3 * i] - b[3 * i]);
        if (e > worst)
            worst = e, at = i;
    }
    EXPECT_LT(worst, 0.05f) << "input " << at << ": L* " << a[3 * at] << " against " << b[3 * at];
}

// An XYZ-connection printer table on a coarse grid (ghostscript's CMYK has 5 points per axis and
// a matrix that scales XYZ to the white): neutral colours run along the cube's diagonal, which
// tetrahedral interpolation follows exactly. Here K falls linearly with min(X, Y, Z) of the
// nodes, so a neutral of Y gives K = 1 - Y; trilinear cells would blend in the off-diagonal
// corners and give K near 1 in the shadows.
TEST(cXForm, XYZOutputTablesFollowTheNeutralAxis)
{
    cLUT table(5, 3, 4, false);
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 5; ++j)
            for (uint32_t k = 0; k < 5; ++k) {
                uint16_t* node = &table.Table[((i * 5 + j) * 5 + k) * 4];
                node[3] = uint16_t(65535 - std::min({i, j, k}) * 65535 / 4);
            }
    // 2 / white: the 1.15 encoding of XYZ to the full range of each axis.
    const int32_t scale[9] = {int32_t(std::lround(2 / 0.9642 * 65536)), 0, 0, 0, 131072, 0, 0, 0,
                              int32_t(std::lround(2 / 0.8249 * 65536))};
    table.SetMatrix(cLUT::StageMatrix, scale, nullptr);
    ASSERT_TRUE(table.IsValid());
    cProfile::ptr_t printer(new cProfile);
    printer->SetDeviceClass(vftest::sig("prtr"));
    printer->SetColorSpace(vftest::sig("CMYK"));
    printer->SetPcs(vftest::sig("XYZ "));
    printer->SetLUTTag(vftest::sig("B2A0"), table);
    const auto lab = makeLabIdentityProfile(nullptr);
    for (uint32_t flags : {0u, uint32_t(cXForm::FlagNoPrecalculation)}) {
        cXForm x(lab.get(), kLabF, printer.get(), kCmyk16, IntentRelativeColorimetric, flags);
        ASSERT_TRUE(x.IsValid());
        for (float L : {5.0f, 20.0f, 35.0f, 50.0f, 80.0f}) {
            const float in[3] = {L, 0, 0};
            uint16_t out[4];
            cInternalProcessing(&x, kLabF, kCmyk16).Process(in, out, 1);
            sCIEXYZ xyz;
            labToXYZ({L, 0, 0}, xyz);
            EXPECT_NEAR(out[3], 65535 * (1 - xyz.Y), 200) << "L* " << L << " flags " << flags;
        }
    }
}
