/*
 * Builds the 3x3 matrices that lead from RGB to XYZ and from one white to another, and puts a name
 * to a white point. AdaptMatrixToD50 and AdaptXYZ rest on ChromaticAdaptationMatrix and leave
 * their output as it was when it fails. Matrices act on column vectors, so in a product the right
 * factor is applied first. IlluminantName searches known whites before it estimates a temperature.
 */
#include "colour/Colorimetry.h"

#include <cmath>
#include <cstdio>

namespace Zenfa::CMM {

Matrix3 operator*(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

sCIEXYZ operator*(const Matrix3& m, const sCIEXYZ& v)
{
    return {m.m[0][0] * v.X + m.m[0][1] * v.Y + m.m[0][2] * v.Z,
            m.m[1][0] * v.X + m.m[1][1] * v.Y + m.m[1][2] * v.Z,
            m.m[2][0] * v.X + m.m[2][1] * v.Y + m.m[2][2] * v.Z};
}

bool RgbToXyzMatrix(Matrix3& out, const sCIExyY& white, const sCIExyY primaries[3])
{
    Matrix3 p;
    for (int c = 0; c < 3; ++c) {
        p.m[0][c] = primaries[c].x;
        p.m[1][c] = primaries[c].y;
        p.m[2][c] = 1.0f - primaries[c].x - primaries[c].y;
    }
    Matrix3 inverse;
    if (!invertMatrix3(p, inverse))
        return false;
    // Only the chromaticity of the white counts: its Y is not read, and its y must not be 0.
    // Solving for s gives the amount of each primary needed to add up to this white.
    const sCIEXYZ w = {white.x / white.y, 1.0f, (1.0f - white.x - white.y) / white.y};
    const sCIEXYZ s = inverse * w;
    const float scale[3] = {s.X, s.Y, s.Z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] *= scale[c];
    out = p;
    return true;
}

bool ChromaticAdaptationMatrix(Matrix3& out, const sCIEXYZ& from, const sCIEXYZ& to, const Matrix3* cone)
{
    const Matrix3& k = cone ? *cone : kBradford;
    Matrix3 kInverse;
    if (!invertMatrix3(k, kInverse))
        return false;
    const sCIEXYZ rhoFrom = k * from;
    const sCIEXYZ rhoTo = k * to;
    // Each cone response is scaled by its own ratio, so none of the source white's responses may
    // be 0. Equal whites give ratios of 1 and, up to rounding, the identity matrix.
    Matrix3 d = {{{rhoTo.X / rhoFrom.X, 0, 0}, {0, rhoTo.Y / rhoFrom.Y, 0}, {0, 0, rhoTo.Z / rhoFrom.Z}}};
    out = kInverse * (d * k);
    return true;
}

void AdaptMatrixToD50(Matrix3& matrix, const sCIExyY& sourceWhite)
{
    sCIEXYZ white;
    xyYToXYZ(sourceWhite, white);
    Matrix3 a;
    if (ChromaticAdaptationMatrix(a, white, kD50White))
        matrix = a * matrix;
}

void AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& illuminant, const sCIEXYZ& value)
{
    Matrix3 a;
    if (ChromaticAdaptationMatrix(a, sourceWhite, illuminant))
        out = a * value;
}

namespace {

struct Isotemperature {
    float mired, u, v, t;
};

// Robertson's isotemperature lines: reciprocal megakelvin, u, v and slope.
const Isotemperature kRobertson[31] = {
    {0, 0.18006f, 0.26352f, -0.24341f},   {10, 0.18066f, 0.26589f, -0.25479f},
    {20, 0.18133f, 0.26846f, -0.26876f},  {30, 0.18208f, 0.27119f, -0.28539f},
    {40, 0.18293f, 0.27407f, -0.30470f},  {50, 0.18388f, 0.27709f, -0.32675f},
    {60, 0.18494f, 0.28021f, -0.35156f},  {70, 0.18611f, 0.28342f, -0.37915f},
    {80, 0.18740f, 0.28668f, -0.40955f},  {90, 0.18880f, 0.28997f, -0.44278f},
    {100, 0.19032f, 0.29326f, -0.47888f}, {125, 0.19462f, 0.30141f, -0.58204f},
    {150, 0.19962f, 0.30921f, -0.70471f}, {175, 0.20525f, 0.31647f, -0.84901f},
    {200, 0.21142f, 0.32312f, -1.0182f},  {225, 0.21807f, 0.32909f, -1.2168f},
    {250, 0.22511f, 0.33439f, -1.4512f},  {275, 0.23247f, 0.33904f, -1.7298f},
    {300, 0.24010f, 0.34308f, -2.0637f},  {325, 0.24792f, 0.34655f, -2.4681f},
    {350, 0.25591f, 0.34951f, -2.9641f},  {375, 0.26400f, 0.35200f, -3.5814f},
    {400, 0.27218f, 0.35407f, -4.3633f},  {425, 0.28039f, 0.35577f, -5.3762f},
    {450, 0.28863f, 0.35714f, -6.7262f},  {475, 0.29685f, 0.35823f, -8.5955f},
    {500, 0.30505f, 0.35907f, -11.324f},  {525, 0.31320f, 0.35968f, -15.628f},
    {550, 0.32129f, 0.36011f, -23.325f},  {575, 0.32931f, 0.36038f, -40.770f},
    {600, 0.33724f, 0.36051f, -116.45f},
};

struct NamedIlluminant {
    char name[32];
    sCIExyY white;
};

} // namespace

QString IlluminantName(const sCIExyY& white)
{
    NamedIlluminant table[113] = {
        {"CIE illuminant A", {0.4476f, 0.4074f, 1.0f}},
        {"CIE illuminant C", {0.3101f, 0.3162f, 1.0f}},
        {"D65 (daylight)", {0.3127f, 0.3291f, 1.0f}},
    };
    // D40 to D149 cover 4000 to 14900 K, inside the range WhitePointFromTemp accepts. The first
    // match wins, so the fixed entries stand in front: 6500 K daylight is reported as "D65
    // (daylight)", not "D65".
    for (int i = 0; i < 110; ++i) {
        std::snprintf(table[3 + i].name, sizeof table[3 + i].name, "D%d", 40 + i);
        WhitePointFromTemp(table[3 + i].white, 4000 + 100 * i);
    }
    for (const NamedIlluminant& e : table) {
        const float dx = white.x - e.white.x, dy = white.y - e.white.y;
        if (dx * dx + dy * dy <= 5e-6f)
            return QString::fromLatin1(e.name);
    }

    // CIE 1960 u and v, the coordinates in which the Robertson table is given.
    const float den = -white.x + 6.0f * white.y + 1.5f;
    const float u = 2.0f * white.x / den, v = 3.0f * white.y / den;
    float previous = 0.0f;
    for (int i = 0; i < 31; ++i) {
        const Isotemperature& row = kRobertson[i];
        const float d = ((v - row.v) - (u - row.u) * row.t) / std::sqrt(1.0f + row.t * row.t);
        if (i > 0 && previous / d < 0.0f) {
            // The signed distances to two neighbouring lines differ in sign, so the white lies
            // between them and the fraction stays within 0..1. Distances 0.003 and -0.001 between
            // the 150 and 175 lines give 168.75, or about 5926 K.
            const float m0 = kRobertson[i - 1].mired;
            const float m = m0 + (row.mired - m0) * previous / (previous - d);
            const float t = 1000000.0f / m;
            // A reciprocal temperature of 0 would mean an infinite one, which gets no name.
            if (!(t > 0.0f) || std::isinf(t))
                return QString();
            return QStringLiteral("%1K").arg(std::floor(double(t) + 0.5), 0, 'f', 0);
        }
        previous = d;
    }
    // No two neighbouring lines enclose the white, so no temperature can be interpolated.
    return QString();
}

} // namespace Zenfa::CMM
