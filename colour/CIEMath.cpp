/*
 * Converts colours between L*a*b*, XYZ and xyY in single precision, packs them into 16-bit words
 * and answers questions about colour-space signatures. The two L*a*b* directions go through
 * labForward and labInverse, whose constants must stay matched for a round trip to return the same
 * colour. The signature lookups try fixed names first and then parse n-colour signatures with
 * colourCount. No call changes shared state, so order does not matter.
 */
#include "colour/CIEMath.h"

#include "colour/CmmLog.h"
#include "frame/RoundHalfAway.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::CMM {

namespace {

// The inverse of the CIE L*a*b* companding function.
float labInverse(float t)
{
    if (t > 0.20689656f)
        return t * t * t;
    // The straight part below 6/29, with 0.13793103 = 16/116 and slope 3 * (6/29)^2. For t under
    // 16/116 the line goes negative and is cut to 0, so no XYZ component is negative.
    const float v = (t - 0.13793103f) * 0.12841855f;
    return v > 0.0f ? v : 0.0f;
}

float labForward(float t)
{
    // Both branches give about 0.2069 at the switch point (6/29)^3, so the curve has no jump. The
    // test also keeps zero and negative t away from cubeRootApprox, which needs t > 0.
    return t > 0.008856452f ? cubeRootApprox(t) : 7.787037f * t + 0.13793103f;
}

} // namespace

void labToXYZ(const sCIELab& lab, sCIEXYZ& xyz)
{
    if (lab.L < 0.0f) {
        xyz = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float fy = (lab.L + 16.0f) / 116.0f;
    // 0.002 and 0.005 are 1/500 and 1/200, undoing the factors in xyzToLab. L 100 with a = b = 0
    // gives the D50 white.
    const float fx = fy + 0.002f * lab.a;
    const float fz = fy - 0.005f * lab.b;
    xyz.X = 0.9642f * labInverse(fx);
    xyz.Y = labInverse(fy);
    xyz.Z = 0.8249f * labInverse(fz);
}

void xyzToLab(const sCIEXYZ& xyz, sCIELab& lab)
{
    // Near-black becomes exact zeros; otherwise rounding in 116 * fy - 16 could leave L just below
    // 0, which deltaE76 treats as outside its range.
    if (std::fabs(xyz.X) <= 1e-6f && std::fabs(xyz.Y) <= 1e-6f && std::fabs(xyz.Z) <= 1e-6f) {
        lab = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float fx = labForward(xyz.X / 0.9642f);
    const float fy = labForward(xyz.Y);
    const float fz = labForward(xyz.Z / 0.8249f);
    lab.L = 116.0f * fy - 16.0f;
    lab.a = 500.0f * (fx - fy);
    lab.b = 200.0f * (fy - fz);
}

float cubeRootApprox(float t)
{
    int e = 0;
    const float m = std::frexp(t, &e);
    const int r = e % 3; // sign of e, as truncating division gives
    // s is -2, -1 or 0, which makes e - s a multiple of 3 and puts mm in [0.125, 1). For t = 8, m
    // = 0.5 and e = 4 give s = -2, mm = 0.125 and q = 2; the root 0.5 scaled by 2^2 is 2.
    const int s = r <= 0 ? r : r - 3;
    const double mm = double(std::ldexp(m, s));
    const int q = (e - s) / 3;
    const double p =
        (((45.2548339756803 * mm + 192.2798368355061) * mm + 119.16548242855816) * mm + 13.432501390862399) *
            mm +
        0.16361612265857542;
    const double d = (((14.808840932191346 * mm + 151.97140510444356) * mm + 168.52544141015682) * mm +
                      33.99059413502156) *
                         mm +
                     1.0;
    return std::ldexp(float(p / d), q);
}

void xyYToXYZ(const sCIExyY& in, sCIEXYZ& out)
{
    out.X = (in.x / in.y) * in.Y;
    out.Y = in.Y;
    out.Z = ((1.0f - in.x - in.y) / in.y) * in.Y;
}

void xyzToxyY(const sCIEXYZ& in, sCIExyY& out)
{
    const float s = in.X + in.Y + in.Z;
    const float k = 1.0f / s;
    out.x = in.X * k;
    out.y = in.Y * k;
    out.Y = in.Y;
}

void decodeXYZ16(const uint16_t in[3], sCIEXYZ& xyz)
{
    const float k = 1.0f / 65536.0f;
    xyz.X = float(2 * in[0]) * k;
    xyz.Y = float(2 * in[1]) * k;
    xyz.Z = float(2 * in[2]) * k;
}

void encodeXYZ16(const sCIEXYZ& xyz, uint16_t out[3])
{
    if (xyz.Y < 0.0f) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    // The cap 1.99996 scales to about 65534.7 and rounds to 65535, so large values saturate
    // instead of overflowing the word.
    const float c[3] = {xyz.X, xyz.Y, xyz.Z};
    for (int i = 0; i < 3; ++i) {
        // A value that is not a number encodes as 0, like a negative one.
        if (!(c[i] >= 0.0f))
            out[i] = 0;
        else
            out[i] = roundHalfAway<uint16_t>(std::min(c[i], 1.99996f) * 32768.0f);
    }
}

void decodeLab16(const uint16_t in[3], sCIELab& lab)
{
    // The factor is 100 / 65280, so words above 0xFF00 decode past 100: 0xFFFF gives about 100.39.
    lab.L = float(in[0]) * 0.0015318628f;
    lab.a = float(in[1]) * (1.0f / 256.0f) - 128.0f;
    lab.b = float(in[2]) * (1.0f / 256.0f) - 128.0f;
}

void encodeLab16(const sCIELab& lab, uint16_t out[3])
{
    // A value that is not a number fails these tests and encodes as 0, which for a and b stands
    // for -128, not neutral. The cap 127.9961 maps to 65535.
    out[0] = lab.L >= 0.0f ? roundHalfAway<uint16_t>(std::min(lab.L, 100.0f) * 652.8f) : 0;
    out[1] = lab.a >= -128.0f ? roundHalfAway<uint16_t>((std::min(lab.a, 127.9961f) + 128.0f) * 256.0f) : 0;
    out[2] = lab.b >= -128.0f ? roundHalfAway<uint16_t>((std::min(lab.b, 127.9961f) + 128.0f) * 256.0f) : 0;
}

float deltaE76(const sCIELab& p, const sCIELab& q)
{
    auto outside = [](const sCIELab& c) {
        return c.L < 0.0f || c.a < -200.0f || c.a > 200.0f || c.b < -200.0f || c.b > 200.0f;
    };
    if (outside(p) || outside(q))
        return 65536.0f;
    const float dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

bool WhitePointFromTemp(sCIExyY& white, int temperature)
{
    const float t = float(temperature);
    // The powers are taken in float because even 4000 cubed overflows a 32-bit int. At 6500 K the
    // result is x about 0.3128 and y about 0.3292.
    const float t2 = t * t;
    const float t3 = t2 * t;
    float x;
    if (temperature >= 4000 && temperature <= 7000)
        x = (1e3f / t) * 0.09911f + ((1e9f / t3) * -4.6070f + (1e6f / t2) * 2.9678f) + 0.244063f;
    else if (temperature >= 7001 && temperature <= 25000)
        x = (1e3f / t) * 0.24748f + ((1e9f / t3) * -2.0064f + (1e6f / t2) * 1.9018f) + 0.23704f;
    else {
        VF_CMM_CRITICAL() << "WhitePointFromTemp: invalid temperature\n";
        return false;
    }
    white.x = x;
    white.y = (-3.0f * (x * x) + 2.87f * x) - 0.275f;
    white.Y = 1.0f;
    return true;
}

namespace {

// 0..15 for the hexadecimal digit of an n-colour signature, -1 otherwise.
int hexDigit(uint32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// The count of an 'nCLR' or 'MCHn' signature, or -1.
int colourCount(uint32_t space, bool* isMCH)
{
    // The mask drops the digit's byte and compares the three fixed letters. isMCH is written only
    // on a match, so callers set it beforehand.
    if ((space & 0x00FFFFFFu) == (iccSignature("xCLR") & 0x00FFFFFFu)) {
        *isMCH = false;
        return hexDigit(space >> 24);
    }
    if ((space & 0xFFFFFF00u) == (iccSignature("MCHx") & 0xFFFFFF00u)) {
        *isMCH = true;
        return hexDigit(space & 0xFF);
    }
    return -1;
}

} // namespace

int colorModelOfSpace(uint32_t space)
{
    switch (space) {
    case iccSignature("XYZ "):
        return 3;
    case iccSignature("Lab "):
        return 4;
    case iccSignature("GRAY"):
        return 5;
    case iccSignature("RGB "):
        return 6;
    case iccSignature("CMY "):
        return 7;
    case iccSignature("CMYK"):
        return 8;
    case iccSignature("YCbr"):
        return 9;
    case iccSignature("Luv "):
        return 10;
    case iccSignature("LuvK"):
        return 11;
    case iccSignature("HSV "):
        return 12;
    case iccSignature("HLS "):
        return 13;
    case iccSignature("Yxy "):
        return 14;
    default:
        break;
    }
    bool mch = false;
    const int n = colourCount(space, &mch);
    // '6CLR' and 'MCH6' both give 15, and 15 colours give 24, which still fits the five model bits
    // of a format word.
    return n >= 6 ? 15 + (n - 6) : 0;
}

int channelsOfSpace(uint32_t space)
{
    switch (space) {
    case iccSignature("GRAY"):
        return 1;
    case iccSignature("CMYK"):
    case iccSignature("LuvK"):
        return 4;
    default:
        break;
    }
    bool mch = false;
    const int n = colourCount(space, &mch);
    // The two families have different minimums: '2CLR' has 2 channels, while 'MCH4' falls through
    // to 3.
    if (!mch && n >= 2)
        return n;
    if (mch && n >= 5)
        return n;
    return 3;
}

int endPointsOfSpace(uint32_t space, const uint16_t** white, const uint16_t** black)
{
    // Static storage keeps the returned pointers valid after the call. Lab white uses 65280, the
    // word encodeLab16 produces for L 100.
    static const uint16_t rgbWhite[] = {65535, 65535, 65535}, rgbBlack[] = {0, 0, 0};
    static const uint16_t cmykWhite[] = {0, 0, 0, 0}, cmykBlack[] = {65535, 65535, 65535, 65535};
    static const uint16_t labWhite[] = {65280, 32768, 32768}, labBlack[] = {0, 32768, 32768};
    static const uint16_t cmyWhite[] = {0, 0, 0}, cmyBlack[] = {65535, 65535, 65535};
    static const uint16_t grayWhite[] = {65535}, grayBlack[] = {0};

    const uint16_t *w = nullptr, *b = nullptr;
    int count = 0;
    switch (space) {
    case iccSignature("RGB "):
        w = rgbWhite, b = rgbBlack, count = 3;
        break;
    case iccSignature("CMYK"):
        w = cmykWhite, b = cmykBlack, count = 4;
        break;
    case iccSignature("Lab "):
        w = labWhite, b = labBlack, count = 3;
        break;
    case iccSignature("CMY "):
        w = cmyWhite, b = cmyBlack, count = 3;
        break;
    case iccSignature("GRAY"):
        w = grayWhite, b = grayBlack, count = 1;
        break;
    default:
        return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = b;
    return count;
}

bool invertMatrix3(const Matrix3& in, Matrix3& out)
{
    // Working on copies lets in and out be the same matrix. Each row operation on w is repeated on
    // r, which turns the identity into the inverse.
    Matrix3 w = in;
    Matrix3 r = Matrix3::identity();
    for (int k = 0; k < 3; ++k) {
        int p = k;
        for (int i = k + 1; i < 3; ++i)
            if (std::fabs(w.m[i][k]) > std::fabs(w.m[p][k]))
                p = i;
        if (p != k) {
            std::swap(w.m[p], w.m[k]);
            std::swap(r.m[p], r.m[k]);
        }
        // The negated comparison also rejects a pivot that is not a number. On failure out still
        // receives the half-reduced r, so callers must not use it.
        if (!(std::fabs(w.m[k][k]) > 1e-6f)) {
            out = r;
            return false;
        }
        const float inv = 1.0f / w.m[k][k];
        for (int j = 0; j < 3; ++j) {
            w.m[k][j] *= inv;
            r.m[k][j] *= inv;
        }
        for (int i = 0; i < 3; ++i) {
            if (i == k)
                continue;
            // Saved first, because the loop clears w.m[i][k] at j = k while later columns still
            // need the factor.
            const float f = w.m[i][k];
            for (int j = 0; j < 3; ++j) {
                w.m[i][j] -= f * w.m[k][j];
                r.m[i][j] -= f * r.m[k][j];
            }
        }
    }
    out = r;
    return true;
}

} // namespace Zenfa::CMM
