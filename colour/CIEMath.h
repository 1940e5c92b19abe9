#pragma once
// The numeric vocabulary of the colour engine: CIE colour descriptions and their conversions in
// single precision, the 16-bit XYZ and L*a*b* encodings carried between stages, the CIE 1976
// colour difference, daylight white points, per-colour-space tables and 3x3 matrix inversion.

#include <cstdint>

namespace Zenfa::CMM {

struct sCIELab {
    float L, a, b;
};
struct sCIEXYZ {
    float X, Y, Z;
};
struct sCIExyY {
    float x, y, Y;
};

// Row-major; vectors are columns multiplied on the right.
struct Matrix3 {
    float m[3][3];

    static Matrix3 identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
};

// The D50 reference white of the connection space.
constexpr sCIEXYZ kD50White = {0.9642f, 1.0f, 0.8249f};

// An ICC four-character signature, most significant byte first.
constexpr uint32_t iccSignature(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

void labToXYZ(const sCIELab& lab, sCIEXYZ& xyz);
void xyzToLab(const sCIEXYZ& xyz, sCIELab& lab);
void xyYToXYZ(const sCIExyY& xyY, sCIEXYZ& xyz);
void xyzToxyY(const sCIEXYZ& xyz, sCIExyY& xyY);

// Cube root of t > 0 by a rational approximation, within 3e-8 on [0.125, 1] after reduction.
float cubeRootApprox(float t);

// XYZ as u1Fixed15Number (0x8000 = 1.0).
void decodeXYZ16(const uint16_t in[3], sCIEXYZ& xyz);
void encodeXYZ16(const sCIEXYZ& xyz, uint16_t out[3]);
// L*a*b* in the lut16 encoding (L 100 = 0xFF00, a and b 0 = 0x8000).
void decodeLab16(const uint16_t in[3], sCIELab& lab);
void encodeLab16(const sCIELab& lab, uint16_t out[3]);

// 65536 when either colour is outside L >= 0, -200 <= a, b <= 200.
float deltaE76(const sCIELab& lab1, const sCIELab& lab2);

// The CIE daylight chromaticity of a colour temperature in 4000..25000 K. Outside that range
// it logs, leaves the output unchanged and returns false.
bool WhitePointFromTemp(sCIExyY& white, int temperature);

// The engine's colour model number of an ICC colour-space signature (0 when unknown).
int colorModelOfSpace(uint32_t space);
// The channel count of a colour space (3 for anything not listed).
int channelsOfSpace(uint32_t space);
// The channel count and, when asked, the 16-bit white and black of a colour space; 0 and
// nothing written for spaces without known end points.
int endPointsOfSpace(uint32_t space, const uint16_t** white, const uint16_t** black);

// Gauss-Jordan with partial pivoting; false for a pivot of magnitude at most 1e-6.
bool invertMatrix3(const Matrix3& in, Matrix3& out);

} // namespace Zenfa::CMM
