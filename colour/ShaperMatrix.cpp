/*
 * Turns matrix/TRC profiles into records that convert one pixel of three 16-bit words, and holds
 * the kernels that do the arithmetic. A builder clears the record, reads the profile's tags,
 * prepares curves and matrix for its direction and calls Build. Build stores the matrix in fixed
 * point, copies the curves worth applying, notes both in Flags and lets ChooseKernel map Flags to
 * one template instance. Kernel stays null until that last step, so a build that stops early
 * leaves a record that reports itself invalid and must not be evaluated.
 */
#include "colour/ShaperMatrix.h"

#include "colour/Colorimetry.h"
#include "colour/CurveEval.h"
#include "colour/cLUT.h"
#include "colour/cProfile.h"
#include "frame/RoundHalfAway.h"

#include <QtGlobal>
#include <cmath>

namespace Zenfa::CMM {

namespace {

using Set = cShaperMatrix::sCurveTableSet;

inline int32_t curve32(const Set& set, int c, uint16_t v)
{
    const std::vector<uint16_t>& s = set.Samples[c];
    return CurveEvalInt(uint32_t(s.size()), v, s.data());
}
inline uint16_t curve16(const Set& set, int c, uint16_t v)
{
    return uint16_t(curve32(set, c, v));
}

// 0 below zero, 65535 from 2.0 on, else the fixed-domain value halved into the XYZ encoding.
inline uint16_t xyzOutputStep(int32_t v)
{
    // 131071 halves to 65535, the largest value that fits; 131072 would halve to 65536 and wrap to
    // 0, hence the explicit limit. 1.0, held as 65536, becomes 32768.
    return v < 0 ? 0 : v >= 131072 ? 65535 : uint16_t(v >> 1);
}

// M, C and IC switch the matrix, the output curves and the input curves at compile time. Without
// input curves the words are still widened, because the matrix works on values where 65536 stands
// for 1.0.
template <bool M, bool C, bool IC>
void kernelDeviceToDevice(const cShaperMatrix& r, const uint16_t in[3], uint16_t out[3])
{
    int32_t t[3];
    for (int c = 0; c < 3; ++c)
        t[c] = IC ? curve32(r.InputCurves, c, in[c]) : Detail::toFixedDomain(in[c]);
    if (M) {
        int32_t m[3];
        MatrixEvalFixed(m, r.Matrix, t);
        for (int c = 0; c < 3; ++c)
            t[c] = m[c];
    }
    for (int c = 0; c < 3; ++c) {
        // The matrix can leave values outside the 16-bit range, and the output curve is indexed by
        // a 16-bit word, so the narrowing comes before the curve.
        const uint16_t v = Detail::fromFixedDomain(t[c]);
        out[c] = C ? curve16(r.Curves, c, v) : v;
    }
}

template <bool M, bool C>
void kernelDeviceToXYZ(const cShaperMatrix& r, const uint16_t in[3], uint16_t out[3])
{
    int32_t t[3];
    for (int c = 0; c < 3; ++c)
        t[c] = C ? curve32(r.Curves, c, in[c]) : Detail::toFixedDomain(in[c]);
    if (M) {
        int32_t m[3];
        MatrixEvalFixed(m, r.Matrix, t);
        for (int c = 0; c < 3; ++c)
            out[c] = xyzOutputStep(m[c]);
    } else if (C) {
        for (int c = 0; c < 3; ++c)
            out[c] = xyzOutputStep(t[c]);
    } else {
        for (int c = 0; c < 3; ++c)
            out[c] = uint16_t(t[c] >> 1);
    }
}

template <bool M, bool C>
void kernelXYZToDevice(const cShaperMatrix& r, const uint16_t in[3], uint16_t out[3])
{
    int32_t t[3];
    // Undoes the halving of the XYZ encoding: 32768 becomes 65536, that is 1.0, and 65535 becomes
    // 131070, so values up to nearly 2.0 reach the matrix.
    for (int c = 0; c < 3; ++c)
        t[c] = 2 * int32_t(in[c]);
    if (M) {
        int32_t m[3];
        MatrixEvalFixed(m, r.Matrix, t);
        for (int c = 0; c < 3; ++c)
            t[c] = m[c];
    }
    for (int c = 0; c < 3; ++c) {
        const uint16_t v = Detail::fromFixedDomain(t[c]);
        out[c] = C ? curve16(r.Curves, c, v) : v;
    }
}

// One curve that fails keeps all three in use. An empty curve counts as identity. Longer ones are
// compared with a straight ramp, with a tolerance of 3 steps: of three samples the middle one is
// expected at 32768, so 32765 passes and 32764 does not.
bool curvesAreIdentity(const cCurve* curves)
{
    for (int c = 0; c < 3; ++c) {
        const uint32_t n = curves[c].count();
        if (n == 0)
            continue;
        // One sample gives no ramp to compare with, and n - 1 would be a zero divisor below.
        if (n == 1)
            return false;
        for (uint32_t k = 0; k < n; ++k) {
            const float ideal = float(k) * 65535.0f / float(n - 1);
            const int32_t expect = roundHalfAway<int32_t>(ideal);
            if (std::abs(int32_t(curves[c].Samples[k]) - expect) > 3)
                return false;
        }
    }
    return true;
}

// Copies the curves and reports whether the set is in use.
bool fillSet(Set& set, const cCurve* curves)
{
    set = Set();
    if (!curves || curvesAreIdentity(curves))
        return false;
    for (int c = 0; c < 3; ++c)
        set.Samples[c] = curves[c].Samples;
    // Entries and Domain follow the first curve; the kernels here go by the size of each vector
    // instead.
    set.Entries = curves[0].count();
    set.Domain = set.Entries ? set.Entries - 1 : 0;
    return true;
}

// The kernels hold the matrix in 16.16 fixed point, so a coefficient must lie within +-32768 (the
// s15Fixed16 range of the profile's own numbers). The inverse of a nearly singular colorant matrix
// can lie far outside, or be no number at all: such a matrix is refused and the record stays
// invalid, so that the transform reports the profile as unsuitable.
bool storeMatrix(cShaperMatrix& r, const Matrix3& m)
{
    // Written as a negated less-than so that a NaN, for which the comparison is false, is refused
    // too. At 32768 the scaled value would be 2^31, one more than int32_t holds.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(m.m[i][j]) < 32768.0f))
                return false;
    bool identity = true;
    // 1e-5 is about two thirds of a 16.16 unit, so a matrix this near to identity is stored as
    // exactly that, and HasMatrix stays clear, which drops the matrix step from the kernel.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            identity = identity && std::fabs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) <= 1e-5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.Matrix[3 * i + j] =
                identity ? (i == j ? 65536 : 0) : roundHalfAway<int32_t>(double(m.m[i][j]) * 65536.0);
    if (!identity)
        r.Flags |= cShaperMatrix::HasMatrix;
    return true;
}

// The colorants form the columns, so that multiplying by the linear device values (1, 0, 0) gives
// the red colorant's XYZ. m is written only when all three tags are there.
bool colorantMatrix(const cProfile& p, Matrix3& m)
{
    const sCIEXYZ* r = p.xyzTag(iccSignature("rXYZ"));
    const sCIEXYZ* g = p.xyzTag(iccSignature("gXYZ"));
    const sCIEXYZ* b = p.xyzTag(iccSignature("bXYZ"));
    if (!r || !g || !b)
        return false;
    m = {{{r->X, g->X, b->X}, {r->Y, g->Y, b->Y}, {r->Z, g->Z, b->Z}}};
    return true;
}

bool rgbCurves(const cProfile& p, const cCurve* out[3])
{
    out[0] = p.curveTag(iccSignature("rTRC"));
    out[1] = p.curveTag(iccSignature("gTRC"));
    out[2] = p.curveTag(iccSignature("bTRC"));
    return out[0] && out[1] && out[2];
}

// The three curves of a gray profile on the connection-space side.
void grayCurves(const cProfile& p, const cCurve& gray, cCurve curves[3])
{
    // With a Lab connection space the gray curve yields lightness, so it is first turned into
    // curves for X, Y and Z relative to the white. Either way the callers bring in the white
    // through their matrix.
    if (p.pcs() == iccSignature("Lab ")) {
        CurveTriple t;
        grayCurveToXYZCurves(gray, t);
        for (int c = 0; c < 3; ++c)
            curves[c] = t[c];
    } else {
        for (int c = 0; c < 3; ++c)
            curves[c] = gray;
    }
}

} // namespace

cShaperMatrix& cShaperMatrix::operator=(const cShaperMatrix& other)
{
    // The copy is made before anything is changed: if allocating its samples throws, this record
    // is still whole.
    cShaperMatrix copy(other);
    swap(copy);
    return *this;
}

void cShaperMatrix::swap(cShaperMatrix& other) noexcept
{
    std::swap(Flags, other.Flags);
    std::swap(Matrix, other.Matrix);
    std::swap(Curves, other.Curves);
    std::swap(InputCurves, other.InputCurves);
    std::swap(Kernel, other.Kernel);
}

// Kernel is cleared before the matrix is judged, so rebuilding a valid record with a refused
// matrix does not keep the old kernel. Curves that are null or close to identity set no flag, and
// the chosen kernel skips them.
void cShaperMatrix::Build(const Matrix3& matrix, const cCurve* curves, uint32_t mode)
{
    Flags = mode & (InputIsDevice | OutputIsDevice);
    Curves = Set();
    InputCurves = Set();
    Kernel = nullptr;
    if (!storeMatrix(*this, matrix))
        return;
    if (fillSet(Curves, curves))
        Flags |= HasCurves;
    ChooseKernel();
}

// mode needs both bits when the input curves are in use; ChooseKernel ends the process otherwise.
void cShaperMatrix::Build(const Matrix3& matrix, const cCurve* inputCurves, const cCurve* outputCurves,
                          uint32_t mode)
{
    Flags = mode & (InputIsDevice | OutputIsDevice);
    Curves = Set();
    InputCurves = Set();
    Kernel = nullptr;
    if (!storeMatrix(*this, matrix))
        return;
    if (fillSet(InputCurves, inputCurves))
        Flags |= HasInputCurves;
    if (fillSet(Curves, outputCurves))
        Flags |= HasCurves;
    ChooseKernel();
}

// The values of HasMatrix, HasCurves and HasInputCurves (1, 2 and 4) serve as the table index, so
// the enum and the order of the tables must change together. Matrix plus input curves, for
// example, gives 5, the instance with M and IC true and C false.
void cShaperMatrix::ChooseKernel()
{
    const uint32_t mode = Flags & (InputIsDevice | OutputIsDevice);
    const uint32_t parts = Flags & (HasMatrix | HasCurves | HasInputCurves);
    if (mode == (InputIsDevice | OutputIsDevice)) {
        static const KernelFn table[8] = {
            kernelDeviceToDevice<false, false, false>, kernelDeviceToDevice<true, false, false>,
            kernelDeviceToDevice<false, true, false>,  kernelDeviceToDevice<true, true, false>,
            kernelDeviceToDevice<false, false, true>,  kernelDeviceToDevice<true, false, true>,
            kernelDeviceToDevice<false, true, true>,   kernelDeviceToDevice<true, true, true>,
        };
        Kernel = table[parts];
        return;
    }
    // With input curves ruled out, parts is at most 3 and stays within the four entries of the
    // tables below.
    if (parts & HasInputCurves)
        qFatal("Unexpected flag combination: %x\n", Flags);
    if (mode == InputIsDevice) {
        static const KernelFn table[4] = {kernelDeviceToXYZ<false, false>, kernelDeviceToXYZ<true, false>,
                                          kernelDeviceToXYZ<false, true>, kernelDeviceToXYZ<true, true>};
        Kernel = table[parts];
    } else {
        static const KernelFn table[4] = {kernelXYZToDevice<false, false>, kernelXYZToDevice<true, false>,
                                          kernelXYZToDevice<false, true>, kernelXYZToDevice<true, true>};
        Kernel = table[parts];
    }
}

cShaperMatrix& buildInputShaperMatrix(const cProfile& profile, cShaperMatrix& record)
{
    record = cShaperMatrix();
    if (profile.colorSpace() == iccSignature("GRAY")) {
        const cCurve* gray = profile.curveTag(iccSignature("kTRC"));
        if (!gray)
            return record;
        cCurve curves[3];
        grayCurves(profile, *gray, curves);
        // Gray is neutral in the connection space: device white lands on the connection white
        // in the relative intents, whatever the media white (a version 2 profile may state D65
        // without an adaptation tag). The absolute intent's scaling by the media white is the
        // connection stage's work.
        const sCIEXYZ& w = kD50White;
        // Each column is a third of the white, so three equal channels of 1.0 add up to the white.
        const Matrix3 m = {
            {{w.X / 3, w.X / 3, w.X / 3}, {w.Y / 3, w.Y / 3, w.Y / 3}, {w.Z / 3, w.Z / 3, w.Z / 3}}};
        record.Build(m, curves, cShaperMatrix::InputIsDevice);
        return record;
    }
    Matrix3 m;
    const cCurve* trc[3];
    if (!rgbCurves(profile, trc) || !colorantMatrix(profile, m))
        return record;
    const cCurve curves[3] = {*trc[0], *trc[1], *trc[2]};
    record.Build(m, curves, cShaperMatrix::InputIsDevice);
    return record;
}

cShaperMatrix& buildOutputShaperMatrix(const cProfile& profile, cShaperMatrix& record)
{
    record = cShaperMatrix();
    if (profile.colorSpace() == iccSignature("GRAY")) {
        const cCurve* gray = profile.curveTag(iccSignature("kTRC"));
        if (!gray)
            return record;
        cCurve forward[3], curves[3];
        grayCurves(profile, *gray, forward);
        for (int c = 0; c < 3; ++c)
            reverseCurve(forward[c], curves[c]);
        // Every output row takes the connection space's Y relative to the white's Y: the gray
        // packer reads row 0, and scaling it by the white's X instead would brighten every gray
        // by Yw / Xw (a gray-to-gray conversion would not return its input). The white is the
        // connection white, as on the input side.
        const sCIEXYZ& w = kD50White;
        if (!(w.Y > 0))
            return record;
        const Matrix3 m = {{{0, 1 / w.Y, 0}, {0, 1 / w.Y, 0}, {0, 1 / w.Y, 0}}};
        record.Build(m, curves, cShaperMatrix::OutputIsDevice);
        return record;
    }
    Matrix3 m, inverse;
    const cCurve* trc[3];
    if (!rgbCurves(profile, trc) || !colorantMatrix(profile, m) || !invertMatrix3(m, inverse))
        return record;
    cCurve curves[3];
    for (int c = 0; c < 3; ++c)
        reverseCurve(*trc[c], curves[c]);
    record.Build(inverse, curves, cShaperMatrix::OutputIsDevice);
    return record;
}

// Joins two profiles without a stop at 16-bit XYZ: between the two sets of curves the values stay
// in the wider fixed-point form. Only the RGB tags are read, so a profile without them leaves the
// record invalid.
cShaperMatrix& smeltShaperMatrix(const cProfile& input, const cProfile& output, cShaperMatrix& record)
{
    record = cShaperMatrix();
    Matrix3 mIn, mOut, mOutInverse;
    if (!colorantMatrix(input, mIn) || !colorantMatrix(output, mOut) || !invertMatrix3(mOut, mOutInverse))
        return record;
    const cCurve *trcIn[3], *trcOut[3];
    if (!rgbCurves(input, trcIn) || !rgbCurves(output, trcOut))
        return record;
    const cCurve inCurves[3] = {*trcIn[0], *trcIn[1], *trcIn[2]};
    cCurve outCurves[3];
    for (int c = 0; c < 3; ++c)
        reverseCurve(*trcOut[c], outCurves[c]);
    // The right-hand matrix acts first: input device to XYZ, then XYZ to output device. With equal
    // colorants the product comes out near identity, and storeMatrix can then drop the matrix
    // step.
    record.Build(mOutInverse * mIn, inCurves, outCurves,
                 cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
    return record;
}

} // namespace Zenfa::CMM
