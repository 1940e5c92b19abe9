// The ICC profiles a user actually has: every profile installed under /usr/share/color/icc
// (Debian's icc-profiles-free, colord-data and libgs-common) loaded by our engine and by
// LittleCMS 2 side by side. Device to Lab and sRGB to device are compared for the perceptual and
// relative colorimetric intents on a fixed grid, with one line of figures per profile; a saved
// profile must give the same transforms after reloading. Skips when no profile is installed.
// Lab pictures in the 8-bit and 16-bit encodings go to the built-in sRGB on a grid of Lab colours.

#include "LcmsOracle.h"
#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/Colorimetry.h"
#include "colour/Intents.h"
#include "colour/ProcessorFactory.h"
#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "colour/cXForm.h"
#include "support/IccTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa::CMM;
using vftest::LcmsOracle;

namespace {

const char* const kProfileFolder = "/usr/share/color/icc";

struct Installed {
    QString path, name; // name: relative to the folder
    QByteArray bytes;
};

const std::vector<Installed>& installedProfiles()
{
    static const std::vector<Installed> list = [] {
        std::vector<Installed> v;
        QDirIterator it(QString::fromLatin1(kProfileFolder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString suffix = QFileInfo(path).suffix().toLower();
            if (suffix != QLatin1String("icc") && suffix != QLatin1String("icm"))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            v.push_back({path, path.mid(int(std::strlen(kProfileFolder)) + 1), f.readAll()});
        }
        std::sort(v.begin(), v.end(), [](const Installed& a, const Installed& b) { return a.name < b.name; });
        return v;
    }();
    return list;
}

cProfile::ptr_t loadOurs(const Installed& p)
{
    cProfile::ptr_t profile(new cProfile);
    if (!profile->LoadFromFile(p.path))
        return nullptr;
    return profile;
}

// How device values of a colour space are handed to both engines.
struct Device {
    cColorFormat ours = 0;
    cmsUInt32Number theirs = 0;
    int channels = 0;
    bool lab = false; // float Lab on both sides, the grid taken as 16-bit version 2 words
};

bool deviceOf(uint32_t space, Device& d)
{
    switch (space) {
    case iccSignature("GRAY"):
        d = {makeColorFormat(ColorModelGray, 1, 0, Sample16), TYPE_GRAY_16, 1, false};
        return true;
    case iccSignature("RGB "):
        d = {makeColorFormat(ColorModelRGB, 3, 0, Sample16), TYPE_RGB_16, 3, false};
        return true;
    case iccSignature("CMYK"):
        d = {makeColorFormat(ColorModelCMYK, 4, 0, Sample16), TYPE_CMYK_16, 4, false};
        return true;
    case iccSignature("Lab "):
        d = {makeColorFormat(ColorModelLab, 3, 0, SampleFloat), TYPE_Lab_DBL, 3, true};
        return true;
    case iccSignature("XYZ "):
        // Both engines take 16-bit XYZ as 1.15 fixed point, the encoding of the table inputs.
        d = {makeColorFormat(ColorModelNone, 3, 0, Sample16), TYPE_XYZ_16, 3, false};
        return true;
    default:
        return false;
    }
}

// A regular grid, steps per channel, first channel fastest.
std::vector<uint16_t> grid(int channels, int steps)
{
    std::vector<uint16_t> v;
    int total = 1;
    for (int c = 0; c < channels; ++c)
        total *= steps;
    for (int k = 0; k < total; ++k) {
        int rest = k;
        for (int c = 0; c < channels; ++c) {
            v.push_back(uint16_t(int64_t(rest % steps) * 65535 / (steps - 1)));
            rest /= steps;
        }
    }
    return v;
}

// Nine steps per channel; a single channel is sampled densely, so that its shadows are seen.
std::vector<uint16_t> deviceGrid(int channels)
{
    return grid(channels, channels == 1 ? 1025 : 9);
}

// The working pixel holds Lab in the 16-bit version 2 encoding, so L stays in 0..100.39 and a and b
// in -128..127.996 whatever the output sample size: float Lab carries that range too.
sCIELab workingRange(double L, double a, double b)
{
    auto clamp = [](double v, double lo, double hi) { return float(std::min(std::max(v, lo), hi)); };
    return {clamp(L, 0, 65535 / 652.8), clamp(a, -128, 127.9961), clamp(b, -128, 127.9961)};
}

// Whether the D50 XYZ of a Lab colour has no negative component, that is whether the 16-bit
// working XYZ (1.15 fixed point) can hold it: each CIE inverse function is negative below 4/29.
bool holdsInWorkingXYZ(double L, double a, double b)
{
    const double fy = (L + 16) / 116, edge = 4.0 / 29;
    return fy >= edge && fy + a / 500 >= edge && fy - b / 200 >= edge;
}

double dE76(const sCIELab& a, const sCIELab& b)
{
    return std::sqrt(double(a.L - b.L) * (a.L - b.L) + double(a.a - b.a) * (a.a - b.a) +
                     double(a.b - b.b) * (a.b - b.b));
}

struct Figures {
    double max = 0, sum = 0;
    int n = 0;
    int worst = 0; // the input of the largest difference
    sCIELab ours = {}, theirs = {};
    void add(const sCIELab& a, const sCIELab& b)
    {
        const double e = dE76(a, b);
        if (e > max)
            max = e, worst = n, ours = a, theirs = b;
        sum += e;
        ++n;
    }
    double mean() const { return n ? sum / n : 0; }
};

// Inputs in the memory layout of both engines.
struct Inputs {
    std::vector<uint16_t> words;
    std::vector<float> labF;
    std::vector<double> labD;
    size_t count = 0;
};

Inputs inputsFor(const Device& d, const std::vector<uint16_t>& words)
{
    Inputs in;
    in.words = words;
    in.count = words.size() / size_t(d.channels);
    if (d.lab)
        for (size_t i = 0; i < in.count; ++i) {
            sCIELab v;
            decodeLab16(&words[3 * i], v);
            in.labF.insert(in.labF.end(), {v.L, v.a, v.b});
            in.labD.insert(in.labD.end(), {double(v.L), double(v.a), double(v.b)});
        }
    return in;
}

const void* oursIn(const Inputs& in, const Device& d)
{
    return d.lab ? static_cast<const void*>(in.labF.data()) : in.words.data();
}

const void* theirsIn(const Inputs& in, const Device& d)
{
    return d.lab ? static_cast<const void*>(in.labD.data()) : in.words.data();
}

constexpr cColorFormat kLabF = makeColorFormat(ColorModelLab, 3, 0, SampleFloat);
constexpr cColorFormat kLab16 = makeColorFormat(ColorModelLab, 3, 0, Sample16);
constexpr cColorFormat kRgb16 = makeColorFormat(ColorModelRGB, 3, 0, Sample16);

struct LcmsProfile {
    cmsHPROFILE h = nullptr;
    explicit LcmsProfile(const QByteArray& b)
        : h(LcmsOracle::get().openMem(b.constData(), cmsUInt32Number(b.size())))
    {
    }
    explicit LcmsProfile(cmsHPROFILE p) : h(p) {}
    ~LcmsProfile()
    {
        if (h)
            LcmsOracle::get().close(h);
    }
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;
};

struct LcmsTransform {
    cmsHTRANSFORM h = nullptr;
    LcmsTransform(cmsHPROFILE a, cmsUInt32Number fa, cmsHPROFILE b, cmsUInt32Number fb, int intent,
                  cmsUInt32Number flags = 0)
        : h(a && b ? LcmsOracle::get().create(a, fa, b, fb, cmsUInt32Number(intent), flags) : nullptr)
    {
    }
    ~LcmsTransform()
    {
        if (h)
            LcmsOracle::get().destroy(h);
    }
    LcmsTransform(const LcmsTransform&) = delete;
    LcmsTransform& operator=(const LcmsTransform&) = delete;
};

// Our transforms compensate the black point in the perceptual and saturation intents whenever
// either profile is of version 4; LittleCMS is asked for the compensation in those cases, so that
// both engines follow the same rule.
cmsUInt32Number compensationFor(const cProfile& a, const cProfile& b, int intent)
{
    const bool v4 = a.version() >= 0x04000000 || b.version() >= 0x04000000;
    return v4 && (intent == IntentPerceptual || intent == IntentSaturation) ? cmsFLAGS_BLACKPOINTCOMPENSATION
                                                                            : 0;
}

// Device to Lab (D50) through both engines; false when either cannot build the transform. Both
// Lab profiles are version 2 identities, so that the version 4 rules (black-point compensation
// forced on in the perceptual intent) apply alike: LittleCMS's version 4 Lab profile would turn
// the compensation on for every profile in the perceptual intent on its side only. `held` gets
// the colours whose LittleCMS result the working XYZ can hold.
bool deviceToLab(const cProfile::ptr_t& ours, const QByteArray& bytes, const Device& d, int intent,
                 Figures& f, Figures& held, QString& why)
{
    LcmsOracle& l = LcmsOracle::get();
    const cProfile::ptr_t lab = makeLabIdentityProfile(nullptr);
    cXForm mine(ours.get(), d.ours, lab.get(), kLabF, intent, 0);
    LcmsProfile theirsProfile(bytes), lab2(l.lab2(nullptr));
    LcmsTransform theirs(theirsProfile.h, d.theirs, lab2.h, TYPE_Lab_DBL, intent,
                         compensationFor(*ours, *lab, intent));
    if (!mine.IsValid() || !theirs.h) {
        why = QStringLiteral("ours %1, LittleCMS %2")
                  .arg(mine.IsValid() ? "valid" : "invalid", theirs.h ? "valid" : "invalid");
        return false;
    }
    const Inputs in = inputsFor(d, deviceGrid(d.channels));
    std::vector<float> a(in.count * 3);
    std::vector<double> b(in.count * 3);
    cInternalProcessing(&mine, d.ours, kLabF).Process(oursIn(in, d), a.data(), int32_t(in.count));
    l.run(theirs.h, theirsIn(in, d), b.data(), cmsUInt32Number(in.count));
    for (size_t i = 0; i < in.count; ++i) {
        const sCIELab mine = {a[3 * i], a[3 * i + 1], a[3 * i + 2]};
        const sCIELab theirs = workingRange(b[3 * i], b[3 * i + 1], b[3 * i + 2]);
        f.add(mine, theirs);
        if (holdsInWorkingXYZ(b[3 * i], b[3 * i + 1], b[3 * i + 2]))
            held.add(mine, theirs);
    }
    return true;
}

// sRGB to the device through both engines, both results measured in Lab by one LittleCMS
// transform of the device profile (relative colorimetric), so the measure is the same for both.
bool srgbToDevice(const cProfile::ptr_t& ours, const QByteArray& bytes, const Device& d, int intent,
                  Figures& f, QString& why)
{
    LcmsOracle& l = LcmsOracle::get();
    const cProfile::ptr_t srgb = makeSrgbProfile();
    cXForm mine(srgb.get(), kRgb16, ours.get(), d.ours, intent, 0);
    LcmsProfile srgbTheirs(vftest::saveToBytes(*srgb)), device(bytes), lab2(l.lab2(nullptr));
    LcmsTransform theirs(srgbTheirs.h, TYPE_RGB_16, device.h, d.theirs, intent,
                         compensationFor(*srgb, *ours, intent));
    if (!mine.IsValid() || !theirs.h) {
        why = QStringLiteral("ours %1, LittleCMS %2")
                  .arg(mine.IsValid() ? "valid" : "invalid", theirs.h ? "valid" : "invalid");
        return false;
    }
    const std::vector<uint16_t> rgb = grid(3, 9);
    const size_t count = rgb.size() / 3;
    const cInternalProcessing processor(&mine, kRgb16, d.ours);
    std::vector<double> la(count * 3), lb(count * 3);
    if (d.lab) {
        std::vector<float> a(count * 3);
        processor.Process(rgb.data(), a.data(), int32_t(count));
        l.run(theirs.h, rgb.data(), lb.data(), cmsUInt32Number(count));
        std::copy(a.begin(), a.end(), la.begin());
    } else {
        LcmsTransform measure(device.h, d.theirs, lab2.h, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC);
        if (!measure.h) {
            why = QStringLiteral("no LittleCMS measure");
            return false;
        }
        std::vector<uint16_t> a(count * size_t(d.channels)), b(count * size_t(d.channels));
        processor.Process(rgb.data(), a.data(), int32_t(count));
        l.run(theirs.h, rgb.data(), b.data(), cmsUInt32Number(count));
        l.run(measure.h, a.data(), la.data(), cmsUInt32Number(count));
        l.run(measure.h, b.data(), lb.data(), cmsUInt32Number(count));
    }
    for (size_t i = 0; i < count; ++i)
        f.add(workingRange(la[3 * i], la[3 * i + 1], la[3 * i + 2]),
              workingRange(lb[3 * i], lb[3 * i + 1], lb[3 * i + 2]));
    return true;
}

bool usesTables(const cProfile& p)
{
    for (const char* t : {"A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2"})
        if (p.hasTag(vftest::sig(t)))
            return true;
    return false;
}

// Where the engine's own rules make it differ from LittleCMS on a profile, by more than the
// goals allow: the profile, the comparison ("lab" device to Lab, "dev" sRGB to device, intent
// -1 for both), the allowed figures and the rule. A rule about negative XYZ also asks that the
// goals hold on every colour whose LittleCMS result has no negative XYZ component, so that the
// allowance covers nothing else.
struct Allowance {
    const char* profile;
    const char* comparison;
    int intent;
    double mean, max;
    const char* rule;
    bool heldWithinGoals = false;
};

const Allowance kAllowances[] = {
    // The red colorant has a negative Z. The working XYZ is 1.15 fixed point (0 to 2) and holds
    // no negative value, so pure red loses about 2.4 of its b*.
    {"colord/CIE-RGB.icc", "lab", -1, 0.1, 2.5, "working XYZ holds no negative value", true},
    {"colord/NTSC-RGB.icc", "lab", -1, 0.1, 2.5, "working XYZ holds no negative value", true},
    // sRGB blues outside NTSC's gamut clip at the nodes of the 33-point precalculated grid and are
    // interpolated between clipped nodes; per pixel the figures are max 0.03, mean 0.005.
    {"colord/NTSC-RGB.icc", "dev", -1, 0.1, 1.3, "33-point precalculation of clipped colours"},
    // The white fix-up of a precalculated grid writes the Lab white end point at device white.
    // This profile's device Lab is ITU-encoded, and LittleCMS gives 100/-0.25/-32.3 there; per
    // pixel (no grid, no fix-up) the figures are max 0.13, mean 0.012.
    {"ITULab.icc", "dev", -1, 0.5, 33, "white fix-up of the precalculated grid"},
    // Version 4 perceptual: the compensation is on in both engines (ours forces it for a
    // version 4 profile; LittleCMS is asked for it, as it forces it only for a version 4 output).
    // It maps the profile's perceptual black (the perceptual reference black, L* 3.1) to the Lab
    // profile's zero black, so that every XYZ component below the black point's goes negative:
    // the darkest colours of these tables, and dark colours short of one component (ps_cmyk's
    // dark yellows lose their Z). The working XYZ clamps such components one by one; LittleCMS
    // keeps them (gray_to_k's black comes out at L* -3.1, its worst point at -1.4).
    // gray_to_k measures max 6.15, mean 0.030; on the 5,790 of its 6,561 colours that LittleCMS
    // keeps at non-negative XYZ, max 0.15, mean 0.015.
    {"ghostscript/gray_to_k.icc", "lab", 0, 0.04, 6.2, "working XYZ holds no negative value", true},
    {"ghostscript/ps_cmyk.icc", "lab", 0, 0.5, 3.5, "working XYZ holds no negative value", true},
};

const Allowance* allowanceFor(const QString& name, const char* comparison, int intent)
{
    for (const Allowance& a : kAllowances)
        if (a.profile && name == QLatin1String(a.profile) && std::strcmp(a.comparison, comparison) == 0 &&
            (a.intent < 0 || a.intent == intent))
            return &a;
    return nullptr;
}

// The same element, allowing zero bytes that a writer added after its end within the tag size.
bool sameElement(const QByteArray& a, const QByteArray& b)
{
    const int n = std::min(a.size(), b.size());
    const QByteArray& longer = a.size() > b.size() ? a : b;
    return a.left(n) == b.left(n) && longer.mid(n).count('\0') == longer.size() - n;
}

class RealProfiles : public testing::Test {
protected:
    void SetUp() override
    {
        if (installedProfiles().empty())
            GTEST_SKIP() << "no ICC profiles under " << kProfileFolder;
    }
};

class RealProfilesAgainstLcms : public RealProfiles {
protected:
    void SetUp() override
    {
        RealProfiles::SetUp();
        if (IsSkipped())
            return;
        if (!LcmsOracle::get().ok())
            GTEST_SKIP() << "liblcms2.so.2 not available";
        LcmsOracle::get().adaptation(0);
    }

    void compareAll(const char* comparison)
    {
        for (const Installed& p : installedProfiles()) {
            const cProfile::ptr_t ours = loadOurs(p);
            ASSERT_TRUE(ours) << p.name.toStdString();
            Device d;
            if (ours->deviceClass() == iccSignature("nmcl")) {
                std::printf("%-36s %s: named colours are no transform end\n", qPrintable(p.name), comparison);
                continue;
            }
            ASSERT_TRUE(deviceOf(ours->colorSpace(), d)) << p.name.toStdString();
            const bool tables = usesTables(*ours);
            for (int intent : {IntentPerceptual, IntentRelativeColorimetric}) {
                Figures f, held;
                QString why;
                const bool built = std::strcmp(comparison, "lab") == 0
                                       ? deviceToLab(ours, p.bytes, d, intent, f, held, why)
                                       : srgbToDevice(ours, p.bytes, d, intent, f, why);
                EXPECT_TRUE(built) << p.name.toStdString() << " " << comparison << " intent " << intent
                                   << ": " << why.toStdString();
                if (!built)
                    continue;
                const double goalMean = tables ? 0.5 : 0.1, goalMax = tables ? 2.0 : 0.5;
                double mean = goalMean, max = goalMax;
                const Allowance* a = allowanceFor(p.name, comparison, intent);
                if (a)
                    mean = a->mean, max = a->max;
                std::printf(
                    "%-36s %s intent %d %-6s dE76 max %7.3f mean %6.3f%s%s | worst #%d %.2f/%.2f/%.2f "
                    "against %.2f/%.2f/%.2f\n",
                    qPrintable(p.name), comparison, intent, tables ? "tables" : "matrix", f.max, f.mean(),
                    a ? " allowed: " : "", a ? a->rule : "", f.worst, f.ours.L, f.ours.a, f.ours.b,
                    f.theirs.L, f.theirs.a, f.theirs.b);
                EXPECT_LE(f.mean(), mean)
                    << p.name.toStdString() << " " << comparison << " intent " << intent;
                EXPECT_LE(f.max, max) << p.name.toStdString() << " " << comparison << " intent " << intent;
                if (a && a->heldWithinGoals) {
                    std::printf(
                        "%-36s %s intent %d non-negative XYZ: %d colours, dE76 max %7.3f mean %6.3f\n",
                        qPrintable(p.name), comparison, intent, held.n, held.max, held.mean());
                    EXPECT_GT(held.n, 0) << p.name.toStdString();
                    EXPECT_LE(held.mean(), goalMean) << p.name.toStdString() << " non-negative XYZ";
                    EXPECT_LE(held.max, goalMax) << p.name.toStdString() << " non-negative XYZ";
                }
            }
        }
    }
};

} // namespace

TEST_F(RealProfiles, EveryProfileLoads)
{
    for (const Installed& p : installedProfiles()) {
        vftest::CmmMessages messages;
        EXPECT_TRUE(loadOurs(p)) << p.name.toStdString() << ": " << messages.all().toStdString();
    }
}

TEST_F(RealProfilesAgainstLcms, DeviceToLab)
{
    compareAll("lab");
}

TEST_F(RealProfilesAgainstLcms, SrgbToDevice)
{
    compareAll("dev");
}

// A saved profile keeps every curve element byte for byte and gives the same transforms.
TEST_F(RealProfiles, SaveAndReloadKeepsTransforms)
{
    const cProfile::ptr_t lab = makeLabIdentityProfile(nullptr);
    const cProfile::ptr_t srgb = makeSrgbProfile();
    for (const Installed& p : installedProfiles()) {
        const std::string name = p.name.toStdString();
        const cProfile::ptr_t ours = loadOurs(p);
        ASSERT_TRUE(ours) << name;
        bool saved = false;
        const QByteArray bytes = vftest::saveToBytes(*ours, &saved);
        ASSERT_TRUE(saved) << name;
        const cProfile::ptr_t again = vftest::loadFromBytes(bytes);
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(vftest::saveToBytes(*again), bytes) << name << ": a second save differs";
        for (const char* curve : {"rTRC", "gTRC", "bTRC", "kTRC"})
            EXPECT_TRUE(sameElement(vftest::tagBytes(bytes, curve), vftest::tagBytes(p.bytes, curve)))
                << name << " " << curve;
        Device d;
        if (ours->deviceClass() == iccSignature("nmcl") || !deviceOf(ours->colorSpace(), d))
            continue;
        const Inputs in = inputsFor(d, deviceGrid(d.channels));
        const std::vector<uint16_t> rgb = grid(3, 9);
        for (int intent : {IntentPerceptual, IntentRelativeColorimetric}) {
            cXForm before(ours.get(), d.ours, lab.get(), kLab16, intent, 0);
            cXForm after(again.get(), d.ours, lab.get(), kLab16, intent, 0);
            ASSERT_EQ(before.IsValid(), after.IsValid()) << name;
            std::vector<uint16_t> a(in.count * 3, 1), b(in.count * 3, 2);
            cInternalProcessing(&before, d.ours, kLab16).Process(oursIn(in, d), a.data(), int32_t(in.count));
            cInternalProcessing(&after, d.ours, kLab16).Process(oursIn(in, d), b.data(), int32_t(in.count));
            EXPECT_EQ(a, b) << name << " to Lab, intent " << intent;

            if (d.lab)
                continue;
            cXForm toBefore(srgb.get(), kRgb16, ours.get(), d.ours, intent, 0);
            cXForm toAfter(srgb.get(), kRgb16, again.get(), d.ours, intent, 0);
            ASSERT_EQ(toBefore.IsValid(), toAfter.IsValid()) << name;
            const size_t n = rgb.size() / 3;
            std::vector<uint16_t> c(n * size_t(d.channels), 1), e(n * size_t(d.channels), 2);
            cInternalProcessing(&toBefore, kRgb16, d.ours).Process(rgb.data(), c.data(), int32_t(n));
            cInternalProcessing(&toAfter, kRgb16, d.ours).Process(rgb.data(), e.data(), int32_t(n));
            EXPECT_EQ(c, e) << name << " from sRGB, intent " << intent;
        }
    }
}

// ghostscript's default CMYK profile is of version 2, one table serving A2B0, A2B1 and A2B2.
// Between version 2 profiles nothing is compensated, so its perceptual road is its relative one,
// word for word. In the perceptual intent ours compensates when either profile is of version 4,
// LittleCMS unasked when its output profile is: LittleCMS's version 4 Lab profile against our
// version 2 identity differs by up to 17.6 (mean 5.3), one side compensating and the other not,
// with dark colours lighter on ours. Given a version 4 Lab identity too, ours lands the darkest
// colorant on the perceptual reference black, the black point of a version 4 perceptual table
// that is no matrix-shaper, where LittleCMS gives a Lab identity a zero black point: dark colours
// then differ by up to 6.3 (mean 1.5).
TEST_F(RealProfilesAgainstLcms, LabVersionDecidesPerceptualCompensation)
{
    const auto found =
        std::find_if(installedProfiles().begin(), installedProfiles().end(), [](const Installed& p) {
            return p.name == QLatin1String("ghostscript/default_cmyk.icc");
        });
    if (found == installedProfiles().end())
        GTEST_SKIP() << "ghostscript/default_cmyk.icc not installed";
    const cProfile::ptr_t cmyk = loadOurs(*found);
    ASSERT_TRUE(cmyk);
    ASSERT_LT(cmyk->version(), 0x04000000u);
    Device d;
    ASSERT_TRUE(deviceOf(cmyk->colorSpace(), d));
    const Inputs in = inputsFor(d, deviceGrid(d.channels));
    const size_t black = in.count - 1; // every ink at 100%

    auto toLab = [&](const cProfile::ptr_t& lab, int intent) {
        cXForm xform(cmyk.get(), d.ours, lab.get(), kLab16, intent, 0);
        EXPECT_TRUE(xform.IsValid());
        std::vector<uint16_t> out(in.count * 3);
        cInternalProcessing(&xform, d.ours, kLab16).Process(in.words.data(), out.data(), int32_t(in.count));
        return out;
    };
    const cProfile::ptr_t lab2 = makeLabIdentityProfile(nullptr);
    const std::vector<uint16_t> relative = toLab(lab2, IntentRelativeColorimetric);
    EXPECT_EQ(toLab(lab2, IntentPerceptual), relative);

    cProfile::ptr_t lab4 = makeLabIdentityProfile(nullptr);
    lab4->SetVersion(0x04200000);
    const std::vector<uint16_t> compensated = toLab(lab4, IntentPerceptual);
    EXPECT_EQ(toLab(lab4, IntentRelativeColorimetric), relative);
    sCIELab reference, got, uncompensated;
    xyzToLab(kPerceptualBlack, reference);
    decodeLab16(&compensated[3 * black], got);
    decodeLab16(&relative[3 * black], uncompensated);
    EXPECT_NEAR(got.L, reference.L, 0.05) << "uncompensated " << uncompensated.L;
    EXPECT_GT(uncompensated.L, 10.0f);

    // The figures of both setups against LittleCMS's version 4 Lab profile, for the record.
    LcmsOracle& l = LcmsOracle::get();
    LcmsProfile theirsProfile(found->bytes), theirsLab(l.lab4(nullptr));
    LcmsTransform theirs(theirsProfile.h, d.theirs, theirsLab.h, TYPE_Lab_DBL, IntentPerceptual);
    ASSERT_TRUE(theirs.h);
    std::vector<double> b(in.count * 3);
    l.run(theirs.h, in.words.data(), b.data(), cmsUInt32Number(in.count));
    Figures mixed, both;
    for (size_t i = 0; i < in.count; ++i) {
        sCIELab two, four;
        decodeLab16(&relative[3 * i], two);
        decodeLab16(&compensated[3 * i], four);
        const sCIELab t = workingRange(b[3 * i], b[3 * i + 1], b[3 * i + 2]);
        mixed.add(two, t);
        both.add(four, t);
    }
    std::printf("ours version 2 Lab against LittleCMS version 4 Lab: dE76 max %.3f mean %.3f\n", mixed.max,
                mixed.mean());
    std::printf("ours version 4 Lab against LittleCMS version 4 Lab: dE76 max %.3f mean %.3f\n", both.max,
                both.mean());
    // Compensating on both sides leaves only the difference of the two black points.
    EXPECT_LT(both.mean(), mixed.mean());
}

// Lab pictures go to sRGB through the built-in Lab identity and the built-in sRGB profile (the
// WebP and PNG writers convert them so). On a grid of Lab colours in the 8-bit and in the 16-bit
// encoding, both engines' results are measured in Lab by one LittleCMS transform of the sRGB
// profile, on the colours whose exact (floating-point) conversion lies inside sRGB. A plane's
// 8-bit Lab is L x 255 / 100 with a and b offset by 128, its 16-bit Lab L x 65535 / 100 with a
// and b offset by 128 and scaled by 257 (the version 4 encodings, which LittleCMS takes as
// TYPE_Lab_8 and TYPE_Lab_16); the white is D50 on both sides and nothing is compensated. Ours
// evaluates Lab into RGB per pixel, and so does LittleCMS here: its default precalculated grid
// strays by up to about 2.5 dE76 from the exact conversion near the gamut's faces.
TEST(LabToSrgbAgainstLcms, EightAndSixteenBitGrids)
{
    LcmsOracle& l = LcmsOracle::get();
    if (!l.ok())
        GTEST_SKIP() << "liblcms2.so.2 not available";
    l.adaptation(0);
    sCIExyY d50;
    xyzToxyY(kD50White, d50);
    const cProfile::ptr_t lab = makeLabIdentityProfile(&d50);
    const cProfile::ptr_t srgb = makeSrgbProfile();
    LcmsProfile labTheirs(l.lab2(nullptr)), srgbTheirs(vftest::saveToBytes(*srgb)),
        measureLab(l.lab2(nullptr));
    for (const bool sixteen : {false, true}) {
        // 8-bit: every fifth code of each channel; 16-bit: 41 words a channel.
        std::vector<uint16_t> words;
        std::vector<uint8_t> bytes;
        std::vector<double> exact;
        const int steps = sixteen ? 41 : 52;
        for (int k = 0; k < steps * steps * steps; ++k) {
            const int idx[3] = {k % steps, k / steps % steps, k / (steps * steps)};
            double v[3];
            for (int c = 0; c < 3; ++c) {
                if (sixteen) {
                    words.push_back(uint16_t(int64_t(idx[c]) * 65535 / (steps - 1)));
                } else {
                    bytes.push_back(uint8_t(idx[c] * 5));
                }
            }
            if (sixteen) {
                const uint16_t* w = &words[words.size() - 3];
                v[0] = w[0] * 100.0 / 65535.0, v[1] = w[1] / 257.0 - 128.0, v[2] = w[2] / 257.0 - 128.0;
            } else {
                const uint8_t* b = &bytes[bytes.size() - 3];
                v[0] = b[0] * 100.0 / 255.0, v[1] = b[1] - 128.0, v[2] = b[2] - 128.0;
            }
            exact.insert(exact.end(), v, v + 3);
        }
        const size_t count = exact.size() / 3;
        std::vector<double> truth(count * 3);
        LcmsTransform floats(labTheirs.h, TYPE_Lab_DBL, srgbTheirs.h, TYPE_RGB_DBL,
                             IntentRelativeColorimetric);
        ASSERT_TRUE(floats.h);
        l.run(floats.h, exact.data(), truth.data(), cmsUInt32Number(count));
        const cColorFormat labFormat = makeColorFormat(ColorModelLab, 3, 0, sixteen ? Sample16 : Sample8);
        const cColorFormat rgbFormat = makeColorFormat(ColorModelRGB, 3, 0, sixteen ? Sample16 : Sample8);
        const void* input = sixteen ? static_cast<const void*>(words.data()) : bytes.data();
        for (int intent : {IntentPerceptual, IntentRelativeColorimetric}) {
            SCOPED_TRACE(std::string(sixteen ? "16" : "8") + "-bit Lab, intent " + std::to_string(intent));
            // The processor the planes' conversions use.
            const cXForm::ptr_t mine(new cXForm(lab.get(), labFormat, srgb.get(), rgbFormat, intent, 0));
            ASSERT_TRUE(mine->IsValid());
            const cProcessing::ptr_t processing = Zenfa::DataStorage::createCMMProcessing(mine);
            ASSERT_TRUE(processing);
            LcmsTransform theirs(labTheirs.h, sixteen ? TYPE_Lab_16 : TYPE_Lab_8, srgbTheirs.h,
                                 sixteen ? TYPE_RGB_16 : TYPE_RGB_8, intent, cmsFLAGS_NOOPTIMIZE);
            LcmsTransform measure(srgbTheirs.h, sixteen ? TYPE_RGB_16 : TYPE_RGB_8, measureLab.h,
                                  TYPE_Lab_DBL, IntentRelativeColorimetric);
            ASSERT_TRUE(theirs.h && measure.h);
            const size_t sampleBytes = sixteen ? 2 : 1;
            std::vector<uint8_t> a(count * 3 * sampleBytes), b(count * 3 * sampleBytes);
            processing->Process(input, a.data(), int32_t(count));
            l.run(theirs.h, input, b.data(), cmsUInt32Number(count));
            std::vector<double> la(count * 3), lb(count * 3);
            l.run(measure.h, a.data(), la.data(), cmsUInt32Number(count));
            l.run(measure.h, b.data(), lb.data(), cmsUInt32Number(count));
            Figures f;
            for (size_t i = 0; i < count; ++i) {
                bool inside = true;
                for (int c = 0; c < 3; ++c)
                    inside = inside && truth[3 * i + c] > 0.002 && truth[3 * i + c] < 0.998;
                if (inside)
                    f.add({float(la[3 * i]), float(la[3 * i + 1]), float(la[3 * i + 2])},
                          {float(lb[3 * i]), float(lb[3 * i + 1]), float(lb[3 * i + 2])});
            }
            std::printf(
                "Lab %2d-bit to sRGB intent %d: %d colours inside sRGB, dE76 max %6.3f mean %6.3f | worst "
                "%.2f/%.2f/%.2f against %.2f/%.2f/%.2f\n",
                sixteen ? 16 : 8, intent, f.n, f.max, f.mean(), f.ours.L, f.ours.a, f.ours.b, f.theirs.L,
                f.theirs.a, f.theirs.b);
            EXPECT_GT(f.n, int(count / 20));
            // In 8-bit sRGB one level near black is up to about 1.2 dE76, and a rounding may
            // fall either side.
            EXPECT_LE(f.mean(), 0.1);
            EXPECT_LE(f.max, sixteen ? 0.5 : 2.0);
        }
    }
}
