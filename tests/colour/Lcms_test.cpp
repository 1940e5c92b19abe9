// Our transforms against LittleCMS 2 on the same profiles, as an independent engine. The library
// is loaded at run time (only its header is used at build time), so nothing of ours links it.
// Figures are printed as max and mean over dense input grids.

#include "LcmsOracle.h"
#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "support/IccTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace Zenfa::CMM;

namespace {

// The first call loads the library through LcmsOracle's static instance; later calls reuse the
// same handle and function pointers.
vftest::LcmsOracle& lcms()
{
    return vftest::LcmsOracle::get();
}

// Serialises the profile and lets LittleCMS parse those bytes, so both engines work from the same
// profile data. The byte array may die on return because a memory profile opened for reading keeps
// its own copy. The caller closes the handle.
cmsHPROFILE open(const cProfile::ptr_t& p)
{
    const QByteArray bytes = vftest::saveToBytes(*p);
    return lcms().openMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

// CIEDE2000 difference with all three weighting factors at 1. It complements dE76, which
// overstates differences between saturated colours.
double deltaE2000(const sCIELab& a, const sCIELab& b)
{
    const double pi = 3.14159265358979323846;
    const double c1 = std::hypot(a.a, a.b), c2 = std::hypot(b.a, b.b), cm = (c1 + c2) / 2;
    // g stretches a* for colours near neutral: at mean chroma 0 it is 0.5, so a* grows by half; at
    // 25 it is about 0.146, and it fades to 0 for strong colours.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * a.a, a2 = (1 + g) * b.a;
    const double cp1 = std::hypot(a1, a.b), cp2 = std::hypot(a2, b.b);
    // Hue in degrees from 0 up to 360. atan2 returns negative angles for negative b*, so -90
    // becomes 270; a neutral has no hue and gets 0.
    auto hue = [&](double x, double y) {
        if (x == 0 && y == 0)
            return 0.0;
        double h = std::atan2(y, x) * 180 / pi;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(a1, a.b), h2 = hue(a2, b.b);
    const double dL = b.L - a.L, dC = cp2 - cp1;
    // The hue difference stays 0 when either colour is neutral, and otherwise takes the short way
    // round the circle: from 350 to 10 gives -340, which becomes 20.
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    // dh is in degrees, so dividing by 360 both halves the angle and takes it to radians.
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh * pi / 360);
    const double lm = (a.L + b.L) / 2, cpm = (cp1 + cp2) / 2;
    // If one colour is neutral its hue is 0, so the plain sum already is the other colour's hue
    // and must not be halved.
    double hm = h1 + h2;
    // The mean hue must lie on the shorter arc. Hues 350 and 30 differ by 320, and (380 - 360) / 2
    // gives 10; hues 200 and 10 sum to 210, and (210 + 360) / 2 gives 285. A plain average would
    // land on the opposite side.
    if (cp1 * cp2 != 0) {
        if (std::fabs(h1 - h2) > 180)
            hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
        else
            hm = (h1 + h2) / 2;
    }
    const double t = 1 - 0.17 * std::cos((hm - 30) * pi / 180) + 0.24 * std::cos(2 * hm * pi / 180) +
                     0.32 * std::cos((3 * hm + 6) * pi / 180) - 0.20 * std::cos((4 * hm - 63) * pi / 180);
    // The rotation term couples chroma and hue differences around hue 275, in the blues. dTheta
    // peaks there at 30 degrees and is close to 0 elsewhere, which leaves rt near 0.
    const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cpm, 7) / (std::pow(cpm, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    const double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
    const double rt = -std::sin(2 * dTheta * pi / 180) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

// Plain Euclidean distance in Lab; the squares and their sum are formed in double.
double dE76(const sCIELab& a, const sCIELab& b)
{
    return std::sqrt(double(a.L - b.L) * (a.L - b.L) + double(a.a - b.a) * (a.a - b.a) +
                     double(a.b - b.b) * (a.b - b.b));
}

// Running maximum and sum of both measures over the colour pairs added. With no pairs the mean is
// 0 / 0, a NaN, and since NaN compares false an EXPECT_LT on the mean fails instead of passing on
// nothing.
struct Figures {
    double max76 = 0, sum76 = 0, max2000 = 0, sum2000 = 0;
    int n = 0;
    void add(const sCIELab& a, const sCIELab& b)
    {
        const double e = dE76(a, b), f = deltaE2000(a, b);
        max76 = std::max(max76, e), sum76 += e;
        max2000 = std::max(max2000, f), sum2000 += f;
        ++n;
    }
    double mean76() const { return sum76 / n; }
    void print(const char* what) const
    {
        std::printf("%-40s dE76 max %.3f mean %.3f | dE2000 max %.3f mean %.3f (%d colours)\n", what, max76,
                    mean76(), max2000, sum2000 / n, n);
    }
};

constexpr cColorFormat kRgb16 = makeColorFormat(ColorModelRGB, 3, 0, Sample16);
constexpr cColorFormat kGray16 = makeColorFormat(ColorModelGray, 1, 0, Sample16);
constexpr cColorFormat kCmyk16 = makeColorFormat(ColorModelCMYK, 4, 0, Sample16);
// Our side takes Lab as float while LittleCMS is given TYPE_Lab_DBL, so Lab data needs separate
// buffers for the two engines.
constexpr cColorFormat kLabF = makeColorFormat(ColorModelLab, 3, 0, SampleFloat);

// Our transform and LittleCMS's on the same inputs, both judged in Lab through one LittleCMS
// measuring transform of the output profile (so the measure is the same for both results).
struct Comparison {
    // Each LittleCMS format must describe the same sample layout as our word beside it, and the
    // channel counts must fit both, because compare sizes its buffers from them.
    cProfile::ptr_t in, out;
    cmsUInt32Number lcmsIn, lcmsOut;
    cColorFormat oursIn, oursOut;
    int inChannels, outChannels;
};

// Runs inputs through both engines and returns the Lab differences. Inputs are 16-bit words,
// inChannels to a pixel; for a Lab source they are encoded Lab triplets. If either transform
// cannot be built, a failure is recorded and the figures come back empty.
Figures compare(const Comparison& c, int intent, bool bpc, const std::vector<uint16_t>& inputs,
                uint32_t extra = 0)
{
    vftest::LcmsOracle& l = lcms();
    cmsHPROFILE hin = open(c.in), hout = open(c.out), hlab = l.lab4(nullptr);
    const bool outIsLab = c.out->colorSpace() == vftest::sig("Lab ");
    // A Lab side uses LittleCMS's built-in Lab profile, with the default D50 white, in place of
    // our serialised one. The handle just opened is closed before it is replaced.
    if (c.in->colorSpace() == vftest::sig("Lab ")) {
        l.close(hin);
        hin = l.lab4(nullptr);
    }
    if (outIsLab) {
        l.close(hout);
        hout = l.lab4(nullptr);
    }
    const cmsUInt32Number flags = bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    cmsHTRANSFORM theirs = l.create(hin, c.lcmsIn, hout, c.lcmsOut, cmsUInt32Number(intent), flags);
    // Lab results need no measuring, so this stays null for a Lab output and must then be neither
    // run nor destroyed. Relative colorimetric without compensation keeps the measure from adding
    // a black point shift of its own.
    cmsHTRANSFORM measure =
        outIsLab ? nullptr : l.create(hout, c.lcmsOut, hlab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    EXPECT_TRUE(theirs);
    // The extra flags reach our transform alone, so the LittleCMS result stays a fixed reference
    // while our flags vary.
    cXForm ours(c.in.get(), c.oursIn, c.out.get(), c.oursOut, intent,
                (bpc ? uint32_t(cXForm::FlagBlackPointCompensation) : 0u) | extra);
    EXPECT_TRUE(ours.IsValid());
    Figures f;
    // EXPECT_TRUE records a failure but carries on, so this return keeps a null or invalid
    // transform from being run.
    if (!theirs || !ours.IsValid())
        return f;
    const size_t count = inputs.size() / c.inChannels;
    std::vector<uint16_t> a(count * c.outChannels), b(count * c.outChannels);
    const cInternalProcessing p(&ours, c.oursIn, c.oursOut);
    // Both engines get the same decoded Lab values, since widening a float to double is exact.
    // Results go to the 16-bit buffers a and b, so this branch serves a Lab source with a 16-bit
    // device output.
    if (c.oursIn == kLabF) {
        std::vector<float> labIn(inputs.size());
        std::vector<double> labD(inputs.size());
        for (size_t i = 0; i < count; ++i) {
            sCIELab v;
            decodeLab16(&inputs[3 * i], v);
            labIn[3 * i] = v.L, labIn[3 * i + 1] = v.a, labIn[3 * i + 2] = v.b;
            labD[3 * i] = v.L, labD[3 * i + 1] = v.a, labD[3 * i + 2] = v.b;
        }
        p.Process(labIn.data(), a.data(), int32_t(count));
        l.run(theirs, labD.data(), b.data(), cmsUInt32Number(count));
    } else if (outIsLab) {
        std::vector<float> la(count * 3);
        std::vector<double> lb(count * 3);
        p.Process(inputs.data(), la.data(), int32_t(count));
        l.run(theirs, inputs.data(), lb.data(), cmsUInt32Number(count));
        for (size_t i = 0; i < count; ++i)
            f.add({la[3 * i], la[3 * i + 1], la[3 * i + 2]},
                  {float(lb[3 * i]), float(lb[3 * i + 1]), float(lb[3 * i + 2])});
    } else {
        p.Process(inputs.data(), a.data(), int32_t(count));
        l.run(theirs, inputs.data(), b.data(), cmsUInt32Number(count));
    }
    // Device results of both engines pass through the one measuring transform, so any error in it
    // falls on both sides alike.
    if (!outIsLab) {
        std::vector<double> la(count * 3), lb(count * 3);
        l.run(measure, a.data(), la.data(), cmsUInt32Number(count));
        l.run(measure, b.data(), lb.data(), cmsUInt32Number(count));
        for (size_t i = 0; i < count; ++i)
            f.add({float(la[3 * i]), float(la[3 * i + 1]), float(la[3 * i + 2])},
                  {float(lb[3 * i]), float(lb[3 * i + 1]), float(lb[3 * i + 2])});
        l.destroy(measure);
    }
    l.destroy(theirs);
    l.close(hin);
    l.close(hout);
    l.close(hlab);
    return f;
}

// Lists steps to the power of channels pixels by reading k as a number in base steps, with channel
// 0 as the fastest digit. grid(3, 17) gives 4913 pixels. steps must be at least 2, because the
// level divides by steps - 1.
std::vector<uint16_t> grid(int channels, int steps)
{
    std::vector<uint16_t> v;
    int total = 1;
    for (int c = 0; c < channels; ++c)
        total *= steps;
    for (int k = 0; k < total; ++k) {
        int rest = k;
        for (int c = 0; c < channels; ++c) {
            // Multiplying before dividing makes the top digit land on 65535 exactly. With 17 steps
            // digit 1 gives 4095; with 256 steps the levels are exact multiples of 257.
            v.push_back(uint16_t((rest % steps) * 65535 / (steps - 1)));
            rest /= steps;
        }
    }
    return v;
}

// Lab values inside sRGB: sRGB colours measured by LittleCMS.
std::vector<uint16_t> labInputs()
{
    const auto rgb = grid(3, 17);
    std::vector<uint16_t> out;
    vftest::LcmsOracle& l = lcms();
    cmsHPROFILE s = open(makeSrgbProfile()), lab = l.lab4(nullptr);
    cmsHTRANSFORM t = l.create(s, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::vector<double> v(rgb.size());
    l.run(t, rgb.data(), v.data(), cmsUInt32Number(rgb.size() / 3));
    for (size_t i = 0; i < v.size(); i += 3) {
        uint16_t w[3];
        // The values are stored as Lab words because compare takes 16-bit input and decodes them
        // again for both engines.
        encodeLab16({float(v[i]), float(v[i + 1]), float(v[i + 2])}, w);
        out.insert(out.end(), w, w + 3);
    }
    l.destroy(t);
    l.close(s);
    l.close(lab);
    return out;
}

class AgainstLcms : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP also returns from SetUp, so the call below never goes through a null function
        // pointer, and the test body does not run.
        if (!lcms().ok())
            GTEST_SKIP() << "liblcms2.so.2 not available";
        // The adaptation state is global to the library and bears on absolute colorimetric only;
        // the tests here use intents 0 to 2.
        lcms().adaptation(0);
    }
};

cProfile::ptr_t gray22()
{
    cCurve gamma;
    const float g = 2.2f;
    makeParametricCurve(gamma, 4096, 1, &g);
    // The white is D50, the illuminant of the profile connection space, so the gray axis needs no
    // chromatic adaptation.
    const sCIExyY d50 = {0.3457f, 0.3585f, 1.0f};
    return makeGrayProfile(&d50, &gamma);
}

} // namespace

// Matrix/TRC and Lab conversions: the goal (mean dE76 below 0.5, max below 2) holds.
TEST_F(AgainstLcms, MatrixShaperConversions)
{
    const auto srgb = makeSrgbProfile();
    const auto lab = makeLabIdentityProfile(nullptr);
    const auto gray = gray22();
    const Comparison toLab{srgb, lab, TYPE_RGB_16, TYPE_Lab_DBL, kRgb16, kLabF, 3, 3};
    const Comparison grayToRgb{gray, srgb, TYPE_GRAY_16, TYPE_RGB_16, kGray16, kRgb16, 1, 3};
    const Comparison labToRgb{lab, srgb, TYPE_Lab_DBL, TYPE_RGB_16, kLabF, kRgb16, 3, 3};
    const auto rgbIn = grid(3, 17), grayIn = grid(1, 256), labIn = labInputs();
    // Perceptual, relative colorimetric and saturation; absolute colorimetric (3) is not compared.
    for (int intent : {0, 1, 2}) {
        for (bool bpc : {false, true}) {
            char name[80];
            std::snprintf(name, sizeof name, "sRGB->Lab intent %d bpc %d", intent, bpc);
            Figures f = compare(toLab, intent, bpc, rgbIn);
            f.print(name);
            EXPECT_LT(f.mean76(), 0.5) << name;
            EXPECT_LT(f.max76, 2.0) << name;
            std::snprintf(name, sizeof name, "gray->sRGB intent %d bpc %d", intent, bpc);
            f = compare(grayToRgb, intent, bpc, grayIn);
            f.print(name);
            EXPECT_LT(f.mean76(), 0.5) << name;
            EXPECT_LT(f.max76, 2.0) << name;
            // Lab into RGB is never sampled into a grid, whatever the flags ask: a 33-point grid
            // costs up to about 3 dE76 at saturated corners.
            for (uint32_t extra :
                 {0u, uint32_t(cXForm::FlagNoPrecalculation), uint32_t(cXForm::FlagHighResPrecalc)}) {
                std::snprintf(name, sizeof name, "Lab->sRGB intent %d bpc %d flags 0x%x", intent, bpc, extra);
                f = compare(labToRgb, intent, bpc, labIn, extra);
                f.print(name);
                EXPECT_LT(f.mean76(), 0.5) << name;
                EXPECT_LT(f.max76, 2.0) << name;
            }
        }
    }
}

// The printer profile's tables in both directions.
TEST_F(AgainstLcms, CmykConversions)
{
    const auto srgb = makeSrgbProfile();
    const auto cmyk = makeCmykProfile();
    const Comparison toCmyk{srgb, cmyk, TYPE_RGB_16, TYPE_CMYK_16, kRgb16, kCmyk16, 3, 4};
    const Comparison fromCmyk{cmyk, srgb, TYPE_CMYK_16, TYPE_RGB_16, kCmyk16, kRgb16, 4, 3};
    // 17 levels of three channels give 4913 colours and 9 levels of four give 6561.
    const auto rgbIn = grid(3, 17), cmykIn = grid(4, 9);
    for (int intent : {0, 1, 2}) {
        for (bool bpc : {false, true}) {
            char name[80];
            std::snprintf(name, sizeof name, "sRGB->CMYK intent %d bpc %d", intent, bpc);
            Figures f = compare(toCmyk, intent, bpc, rgbIn);
            f.print(name);
            // Only the perceptual and saturation intents with compensation get wider limits;
            // relative colorimetric (1) keeps the tight ones even with compensation on.
            if (bpc && intent != 1) {
                // The printer's perceptual black point is its darkest colorant through the
                // perceptual table (L* clipped to 50, neutral); LittleCMS estimates a destination
                // black point by its own fit, so the compensated darks differ (max about 5.1,
                // mean about 0.66 dE76). Our rule stands.
                EXPECT_LT(f.mean76(), 0.8) << name;
                EXPECT_LT(f.max76, 6.0) << name;
            } else {
                EXPECT_LT(f.mean76(), 0.5) << name;
                EXPECT_LT(f.max76, 2.0) << name;
            }
            std::snprintf(name, sizeof name, "CMYK->sRGB intent %d bpc %d", intent, bpc);
            // From CMYK to sRGB the tight limits hold for each intent, with and without
            // compensation.
            f = compare(fromCmyk, intent, bpc, cmykIn);
            f.print(name);
            EXPECT_LT(f.mean76(), 0.5) << name;
            EXPECT_LT(f.max76, 2.0) << name;
        }
    }
}
