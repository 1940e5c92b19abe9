// The built-in CMYK printer profile, generated from a small ink model: four inks, each absorbing
// part of three reflectance bands, with dot gain. The bands are linear RGB with D50-adapted sRGB
// primaries, so paper (no ink) is the connection white and relative colorimetry holds in the
// tables; the paper's absolute white is the profile's media white.

#include "colour/BuiltinProfiles.h"

#include "colour/Colorimetry.h"
#include "frame/RoundHalfAwayExact.h"

#include <QBuffer>
#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace Zenfa::CMM {

namespace {

constexpr uint32_t sig(const char (&s)[5])
{
    return iccSignature(s);
}

// Absorption of each ink at full coverage in the red, green and blue bands.
constexpr float kAbsorption[4][3] = {
    {0.88f, 0.24f, 0.06f},   // cyan
    {0.10f, 0.86f, 0.22f},   // magenta
    {0.02f, 0.09f, 0.84f},   // yellow
    {0.955f, 0.955f, 0.95f}, // black
};

constexpr Matrix3 kBandsToXYZ = {{{0.4360747f, 0.3850649f, 0.1430804f},
                                  {0.2225045f, 0.7168786f, 0.0606169f},
                                  {0.0139322f, 0.0971045f, 0.7141733f}}};

// Dot gain: the area an ink covers grows most in the mid tones; monotone on 0..1.
float effectiveCoverage(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * (1.0f + 0.25f * (1.0f - x));
}

void reflectance(const float ink[4], float bands[3])
{
    for (int b = 0; b < 3; ++b) {
        float r = 1.0f;
        for (int i = 0; i < 4; ++i)
            r *= 1.0f - kAbsorption[i][b] * effectiveCoverage(ink[i]);
        bands[b] = r;
    }
}

sCIELab inkToLab(const float ink[4])
{
    float bands[3];
    reflectance(ink, bands);
    const sCIEXYZ xyz = kBandsToXYZ * sCIEXYZ{bands[0], bands[1], bands[2]};
    sCIELab lab;
    xyzToLab(xyz, lab);
    return lab;
}

// Black generation: dark, low-chroma colours get black ink, replacing part of the others.
float blackFor(const sCIELab& lab)
{
    const float chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    if (lab.L >= 65.0f)
        return 0.0f;
    const float k = std::pow((65.0f - lab.L) / 65.0f, 1.4f);
    return std::clamp(k * (1.0f - std::min(chroma / 90.0f, 1.0f) * 0.6f), 0.0f, 1.0f);
}

// Cyan, magenta and yellow for the Lab target with the black fixed: a few damped Gauss-Newton
// steps on the band reflectances, inside the unit cube.
void labToInk(const sCIELab& lab, float ink[4])
{
    sCIEXYZ xyz;
    labToXYZ(lab, xyz);
    static const Matrix3 toBands = [] {
        Matrix3 inv;
        invertMatrix3(kBandsToXYZ, inv);
        return inv;
    }();
    const sCIEXYZ t = toBands * xyz;
    const float target[3] = {std::clamp(t.X, 1e-4f, 1.0f), std::clamp(t.Y, 1e-4f, 1.0f),
                             std::clamp(t.Z, 1e-4f, 1.0f)};
    ink[3] = blackFor(lab);
    for (int i = 0; i < 3; ++i)
        ink[i] = std::clamp(1.0f - target[i], 0.0f, 1.0f);

    for (int iteration = 0; iteration < 12; ++iteration) {
        float bands[3];
        reflectance(ink, bands);
        // Log reflectance makes the ink response nearly linear.
        float residual[3], jacobian[3][3];
        for (int b = 0; b < 3; ++b)
            residual[b] = std::log(bands[b]) - std::log(target[b]);
        for (int i = 0; i < 3; ++i) {
            float probe[4] = {ink[0], ink[1], ink[2], ink[3]};
            const float h = probe[i] > 0.5f ? -1e-3f : 1e-3f;
            probe[i] += h;
            float moved[3];
            reflectance(probe, moved);
            for (int b = 0; b < 3; ++b)
                jacobian[b][i] = (std::log(moved[b]) - std::log(bands[b])) / h;
        }
        Matrix3 j = {{{jacobian[0][0], jacobian[0][1], jacobian[0][2]},
                      {jacobian[1][0], jacobian[1][1], jacobian[1][2]},
                      {jacobian[2][0], jacobian[2][1], jacobian[2][2]}}};
        Matrix3 inverse;
        if (!invertMatrix3(j, inverse))
            break;
        const sCIEXYZ step = inverse * sCIEXYZ{residual[0], residual[1], residual[2]};
        ink[0] = std::clamp(ink[0] - step.X, 0.0f, 1.0f);
        ink[1] = std::clamp(ink[1] - step.Y, 0.0f, 1.0f);
        ink[2] = std::clamp(ink[2] - step.Z, 0.0f, 1.0f);
    }
}

// The Lab of an input node of an 8-bit table toward the device: the 16-bit connection value
// reaches the grid scaled by 257/256, so the last node is L 100 and a, b +127.
sCIELab nodeLab(const uint16_t* in)
{
    return {float(in[0]) * 100.0f / 65535.0f, float(in[1]) * 255.0f / 65535.0f - 128.0f,
            float(in[2]) * 255.0f / 65535.0f - 128.0f};
}

int sampleDeviceToLab(const uint16_t* in, uint16_t* out, void*)
{
    const float ink[4] = {in[0] / 65535.0f, in[1] / 65535.0f, in[2] / 65535.0f, in[3] / 65535.0f};
    encodeLab16(inkToLab(ink), out);
    return 1;
}

int sampleLabToDevice(const uint16_t* in, uint16_t* out, void*)
{
    float ink[4];
    labToInk(nodeLab(in), ink);
    // 8-bit tables keep their values as byte x 257, so the writer stores them unchanged; an ink
    // that is not a number is byte 0.
    for (int i = 0; i < 4; ++i)
        out[i] = uint16_t(roundHalfAwayExact(ink[i] * 255.0f, 0, 255, 0) * 257);
    return 1;
}

// Out of gamut where the printed colour misses the target by more than a just noticeable step.
int sampleGamut(const uint16_t* in, uint16_t* out, void*)
{
    const sCIELab target = nodeLab(in);
    float ink[4];
    labToInk(target, ink);
    for (float& v : ink)
        v = std::round(v * 255.0f) / 255.0f;
    out[0] = deltaE76(target, inkToLab(ink)) > 5.0f ? uint16_t(255 * 257) : 0;
    return 1;
}

QByteArray generate()
{
    cProfile profile;
    profile.SetVersion(0x02100000);
    profile.SetDeviceClass(sig("prtr"));
    profile.SetColorSpace(sig("CMYK"));
    profile.SetPcs(sig("Lab "));
    profile.SetCreated(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::LocalTime));
    profile.SetTextTag(sig("desc"), QStringLiteral("Vestiform generic CMYK"));
    profile.SetTextTag(sig("cprt"), QStringLiteral("Generated by Vestiform from an ink model"));
    profile.SetXYZTag(sig("wtpt"), kCmykMediaWhite);

    cLUT toLab(9, 4, 3, false);
    toLab.TagType = sig("mft2");
    toLab.SampleCLUT(sampleDeviceToLab, nullptr, 0);
    for (uint32_t tag : {sig("A2B0"), sig("A2B1"), sig("A2B2")})
        profile.SetLUTTag(tag, toLab);

    cLUT toDevice(33, 3, 4, false);
    toDevice.TagType = sig("mft1");
    toDevice.SampleCLUT(sampleLabToDevice, nullptr, 0);
    for (uint32_t tag : {sig("B2A0"), sig("B2A1"), sig("B2A2")})
        profile.SetLUTTag(tag, toDevice);

    cLUT gamut(33, 3, 1, false);
    gamut.TagType = sig("mft1");
    gamut.SampleCLUT(sampleGamut, nullptr, 0);
    profile.SetLUTTag(sig("gamt"), gamut);

    QBuffer buffer;
    if (!profile.SaveToDevice(&buffer))
        return QByteArray();
    return buffer.data();
}

} // namespace

QByteArray cmykProfileResource()
{
    static const QByteArray bytes = generate();
    return bytes;
}

} // namespace Zenfa::CMM
