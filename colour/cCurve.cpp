/*
 * Makes, reverses, resamples and joins one-channel tone curves held as 16-bit samples, some of
 * which also carry the formula they came from. makeParametricCurve samples a formula and stamps
 * the curve with a checksum over type, parameters and samples. reverseCurve trusts the formula
 * only while that stamp still matches, and otherwise works from the samples. Functions that
 * replace the samples by a plain table therefore reset Type and Checksum to 0.
 */
#include "colour/cCurve.h"

#include "colour/CIEMath.h"
#include "colour/CurveEval.h"
#include "frame/RoundHalfAway.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zenfa::CMM {

// A bitwise division by the CRC-32 polynomial, highest bit of each byte first. Data bits enter at
// the low end of the register: from 0, the single byte 0x01 gives 1. Passing the result back in as
// reg continues the sum over further bytes.
uint32_t checksumBytes(uint32_t reg, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            const uint32_t top = reg >> 31;
            reg = (reg << 1) | ((bytes[i] >> bit) & 1u);
            if (top)
                reg ^= 0x04C11DB7u;
        }
    }
    return reg;
}

namespace {

uint32_t feedU32(uint32_t reg, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return checksumBytes(reg, b, 4);
}

// Parameter counts by the magnitude of the type; 0 for magnitudes without a function.
int parameterCount(int32_t type)
{
    // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
    switch (type < 0 ? -int64_t(type) : int64_t(type)) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 7;
    default:
        return 0;
    }
}

// A negative type undoes the positive one of the same magnitude. P must have seven readable
// values, however few the type uses.
float parametric(int32_t type, const float* P, float X)
{
    const float g = P[0], a = P[1], b = P[2], c = P[3], d = P[4], e = P[5], f = P[6];
    switch (type) {
    case 1:
        return std::pow(X, g);
    case 2:
        if (X >= -b / a) {
            const float v = a * X + b;
            return v > 0.0f ? std::pow(v, g) : 0.0f;
        }
        return 0.0f;
    case 3:
        return X >= -b / a ? std::pow(a * X + b, g) + c : c;
    case 4:
        if (X >= d) {
            const float v = a * X + b;
            return v > 0.0f ? std::pow(v, g) : 0.0f;
        }
        return c * X;
    case 5:
        return X >= d ? std::pow(a * X + b, g) + e : c * X + f;
    case -1:
        return std::pow(X, 1.0f / g);
    case -2:
        return std::max(0.0f, (std::pow(X, 1.0f / g) - b) / a);
    case -3:
        return X >= c ? std::max(0.0f, (std::pow(X - c, 1.0f / g) - b) / a) : -b / a;
    case -4: {
        // t is the curve's value at the joint d and decides which piece to undo. With g = 2, a =
        // 1, b = 0, c = 0.5 and d = 0.5, t is 0.25: an X of 0.36 returns 0.6 through the root, an
        // X of 0.1 returns 0.2 through the division.
        const float t = std::pow(a * d + b, g);
        return X >= t ? (std::pow(X, 1.0f / g) - b) / a : X / c;
    }
    case -5: {
        const float t = std::pow(a * d + b, g) + e;
        return X >= t ? (std::pow(X - e, 1.0f / g) - b) / a : (X - f) / c;
    }
    default:
        return 0.0f;
    }
}

// The 16-bit input of sample i of n evenly spaced samples; a single sample sits at 0.
uint16_t sampleInput(uint32_t i, uint32_t n)
{
    if (n < 2)
        return 0;
    return roundHalfAway<uint16_t>(float(i) * 65535.0f / float(n - 1));
}

} // namespace

uint32_t curveChecksum(const cCurve& curve)
{
    uint32_t reg = 0xFFFFFFFFu;
    reg = feedU32(reg, uint32_t(curve.Type));
    for (float p : curve.Params) {
        uint32_t bits;
        std::memcpy(&bits, &p, 4);
        reg = feedU32(reg, bits);
    }
    reg = feedU32(reg, curve.count());
    for (uint16_t s : curve.Samples) {
        const uint8_t b[2] = {uint8_t(s), uint8_t(s >> 8)};
        reg = checksumBytes(reg, b, 2);
    }
    return ~reg;
}

cCurve& makeParametricCurve(cCurve& curve, uint32_t n, int32_t type, const float* params)
{
    n = std::min<uint32_t>(n, 65530);
    curve.Checksum = 0;
    curve.Type = type;
    if (type != 0) {
        // The local block lets params point into curve.Params, and its zeros clear the values the
        // type does not use, so that leftovers do not enter the checksum.
        float block[10] = {};
        const int count = parameterCount(type);
        for (int i = 0; i < count; ++i)
            block[i] = params[i];
        std::memcpy(curve.Params, block, sizeof block);
    }
    curve.Samples.resize(n);
    if (n > 0) {
        if (parameterCount(type) == 0) {
            const int magnitude = type < 0 ? -type : type;
            qFatal("Unsupported parametric curve type=%d\n", magnitude - 1);
        }
        for (uint32_t i = 0; i < n; ++i) {
            // One sample has no spacing: its position 0/0 is not a number, and so is its value.
            const float X = n > 1 ? float(i) / float(n - 1) : std::numeric_limits<float>::quiet_NaN();
            curve.Samples[i] = roundHalfAway<uint16_t>(parametric(type, curve.Params, X) * 65535.0f);
        }
    }
    // Comes last because it covers the samples. A later edit to them makes the stored value stale,
    // and reverseCurve relies on that.
    curve.Checksum = curveChecksum(curve);
    return curve;
}

cCurve makeCurveFromFloats(const std::vector<float>& values, float max)
{
    cCurve curve;
    curve.Samples.resize(values.size());
    // max has to be above zero, as it divides. With a max of 1, the value 0.25 becomes 16384
    // (16383.75 rounded).
    const float scale = 65535.0f / max;
    for (size_t i = 0; i < values.size(); ++i) {
        const float v = values[i];
        if (v <= 0.0f)
            curve.Samples[i] = 0;
        else if (v >= max)
            curve.Samples[i] = 65535;
        else
            curve.Samples[i] = roundHalfAway<uint16_t>(v * scale);
    }
    return curve;
}

bool isCurveNonDecreasing(const cCurve& curve)
{
    const auto& s = curve.Samples;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] > s[i])
            return false;
    return true;
}

bool isCurveFullRange(const cCurve& curve)
{
    return !curve.Samples.empty() && curve.Samples.front() == 0 && curve.Samples.back() == 65535;
}

void limitCurveStartSlope(cCurve& curve)
{
    const uint32_t n = curve.count();
    if (n < 50)
        return;
    // The samples before k become a straight line from 0 towards sample k, which itself stays. For
    // 256 samples k is 5; with 1000 there, they become 0, 200, 400, 600 and 800. Fewer than 50
    // samples would give k = 0 and a division by zero.
    const uint32_t k = n / 50;
    const float slope = float(curve.Samples[k]) / float(k);
    for (uint32_t i = 0; i < k; ++i)
        curve.Samples[i] = roundHalfAway<uint16_t>(float(i) * slope);
}

cCurve& reverseCurve(const cCurve& source, cCurve& destination, uint32_t n)
{
    if (n == 0)
        n = source.count();
    // While the checksum matches, a type 1 curve with exponent 2.2 simply becomes type -1 with the
    // same parameter. An edited curve, a tabulated one or one that is already a reverse goes
    // through the samples below.
    if (source.Type >= 1 && source.Type <= 5 && source.Checksum == curveChecksum(source)) {
        float params[10];
        std::memcpy(params, source.Params, sizeof params);
        return makeParametricCurve(destination, n, -source.Type, params);
    }
    // Built apart from destination, so that destination may be the source itself.
    cCurve result;
    result.Samples.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i)
        result.Samples[i] = CurveEvalReverse(source, sampleInput(i, n));
    // Params are left as they were; a tabulated curve does not read them.
    destination.Checksum = 0;
    destination.Type = 0;
    destination.Samples = std::move(result.Samples);
    return destination;
}

std::vector<float> sampleCurveToFloats(const cCurve& curve, uint32_t n)
{
    std::vector<float> out(n);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = float(CurveEval16(curve, sampleInput(i, n)));
    return out;
}

void resampleCurve(cCurve& curve, uint32_t n)
{
    // An equal count leaves the curve alone, type and checksum included; otherwise it becomes a
    // tabulated one.
    if (curve.count() == n)
        return;
    cCurve resampled = makeCurveFromFloats(sampleCurveToFloats(curve, n), 65535.0f);
    curve.Checksum = 0;
    curve.Type = 0;
    curve.Samples = std::move(resampled.Samples);
}

cCurve& joinCurves(cCurve& result, const cCurve& first, const cCurve& second)
{
    std::vector<uint16_t> samples(256);
    // Looks up the input at which second gives what first gives for 257 * j, so joining a rising
    // curve with itself yields roughly the identity. 257 * 255 is 65535, so both ends are sampled.
    for (uint32_t j = 0; j < 256; ++j)
        samples[j] = CurveEvalReverse(second, CurveEval16(first, uint16_t(257 * j)));
    result.Checksum = 0;
    result.Type = 0;
    result.Samples = std::move(samples);
    return result;
}

void grayCurveToXYZCurves(const cCurve& gray, CurveTriple& triple)
{
    std::vector<uint16_t> sx(4096), sy(4096), sz(4096);
    for (uint32_t i = 0; i < 4096; ++i) {
        const uint16_t v = CurveEval16(gray, sampleInput(i, 4096));
        // The curve's output is read as lightness, 65535 being L* = 100. Dividing X by 0.9642 and
        // Z by 0.8249, the D50 white, brings all three curves to full scale there. At L* = 50, Y
        // is about 0.184 and its sample about 12070.
        const sCIELab lab = {(float(v) * 100.0f) * (1.0f / 65535.0f), 0.0f, 0.0f};
        sCIEXYZ xyz;
        labToXYZ(lab, xyz);
        // The white lands on 65535 within float error; the clamp keeps it from wrapping to 0.
        sx[i] = roundHalfAway<uint16_t>((xyz.X * 65535.0f) / 0.9642f);
        sy[i] = roundHalfAway<uint16_t>(xyz.Y * 65535.0f);
        sz[i] = roundHalfAway<uint16_t>((xyz.Z * 65535.0f) / 0.8249f);
    }
    std::vector<uint16_t>* samples[3] = {&sx, &sy, &sz};
    for (int c = 0; c < 3; ++c) {
        triple[c].Checksum = 0;
        triple[c].Type = 0;
        triple[c].Samples = std::move(*samples[c]);
    }
}

void makeIdentityCurveTriple(CurveTriple& triple)
{
    cCurve& first = triple[0];
    first.Checksum = 0;
    first.Type = 0;
    first.Samples.resize(257);
    for (uint32_t i = 0; i < 256; ++i)
        first.Samples[i] = uint16_t(i * 257);
    first.Samples[256] = 65535;
    const float gamma[1] = {1.0f};
    // An exponent of 1 keeps a formula with the samples, so reverseCurve can work from it; the
    // copy below takes over the matching checksum.
    makeParametricCurve(triple[1], 257, 1, gamma);
    triple[2] = triple[1];
}

} // namespace Zenfa::CMM
