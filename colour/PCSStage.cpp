/*
 * Joins two profiles in the connection space: buildPCSStage works out a matrix and offset in
 * floating point, rounds them to 16.16 and picks one of four routines by the two spaces. Each
 * routine brings its input to XYZ, applies fixedCore and, for Lab output, converts the result
 * back. A null routine means there is nothing to apply, and eval calls through the pointer without
 * a test, so callers must check it first.
 */
#include "colour/PCSStage.h"

#include "colour/Colorimetry.h"
#include "colour/CurveEval.h"
#include "frame/RoundHalfAway.h"

#include <QtGlobal>
#include <cmath>
#include <utility>

namespace Zenfa::CMM {

void sPCSStage::fixedCore(const uint16_t xyz[3], uint16_t out[3]) const
{
    // Doubling turns the 1.15 encoding into 16.16: 32768, which is 1.0, becomes 65536.
    const int32_t v[3] = {2 * xyz[0], 2 * xyz[1], 2 * xyz[2]};
    int32_t w[3];
    MatrixEvalFixed(w, matrix, v);
    for (int i = 0; i < 3; ++i) {
        // The sum is taken in 64 bits so that a large product and offset cannot overflow before
        // the clamp.
        const int64_t r = int64_t(w[i]) + offset[i];
        // 131072 is 2.0 in 16.16, just past the encoding's range. 131071 halves to 65535, and
        // 65536 halves back to 32768.
        out[i] = r < 0 ? 0 : r >= 131072 ? 65535 : uint16_t(r >> 1);
    }
}

void sPCSStage::evalXYZToXYZ(const uint16_t in[3], uint16_t out[3]) const
{
    fixedCore(in, out);
}

void sPCSStage::evalLabToXYZ(const uint16_t in[3], uint16_t out[3]) const
{
    sCIELab lab;
    sCIEXYZ xyz;
    uint16_t x[3];
    decodeLab16(in, lab);
    labToXYZ(lab, xyz);
    encodeXYZ16(xyz, x);
    fixedCore(x, out);
}

namespace {

void xyz16ToLab16(const uint16_t x[3], uint16_t out[3])
{
    // Black is written directly so that it stays exactly neutral: 0x8000 is the code for a* = b* =
    // 0.
    if (x[0] == 0 && x[1] == 0 && x[2] == 0) {
        out[0] = 0;
        out[1] = out[2] = 0x8000;
        return;
    }
    sCIEXYZ xyz;
    sCIELab lab;
    decodeXYZ16(x, xyz);
    xyzToLab(xyz, lab);
    encodeLab16(lab, out);
}

} // namespace

void sPCSStage::evalXYZToLab(const uint16_t in[3], uint16_t out[3]) const
{
    uint16_t x[3];
    // The matrix must run before the Lab conversion, because it is linear only in XYZ.
    fixedCore(in, x);
    xyz16ToLab16(x, out);
}

void sPCSStage::evalLabToLab(const uint16_t in[3], uint16_t out[3]) const
{
    uint16_t x[3];
    // This call already applies the matrix and offset, so only the conversion to Lab is left.
    evalLabToXYZ(in, x);
    xyz16ToLab16(x, out);
}

Matrix3 absoluteIntentMatrix(const sCIEXYZ& whiteIn, const Matrix3& a, const sCIEXYZ& whiteOut,
                             const Matrix3& b, float adaptationState)
{
    const sCIEXYZ num = a * whiteIn;
    const sCIEXYZ den = b * whiteOut;
    // Each component is scaled by the ratio of the adapted whites: 0.9 over 0.8 gives 1.125.
    const Matrix3 scale = {{{num.X / den.X, 0, 0}, {0, num.Y / den.Y, 0}, {0, 0, num.Z / den.Z}}};
    if (adaptationState == 1.0f)
        return scale;
    // Partial adaptation is not offered: every other state undoes the input adaptation. When it
    // cannot be undone the scaling alone is kept.
    Matrix3 aInverse;
    if (!invertMatrix3(a, aInverse))
        return scale;
    return aInverse * (scale * b);
}

void buildPCSStage(sPCSStage& stage, bool absolute, int32_t inSpace, const sCIEXYZ& blackIn,
                   const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn, const Matrix3& adaptationIn,
                   int32_t outSpace, const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut,
                   const sCIEXYZ& illuminantOut, const Matrix3& adaptationOut, bool bpc,
                   float adaptationState)
{
    // Cleared first, so that each early return leaves the junction without a stage.
    stage.routine = nullptr;
    Matrix3 m = Matrix3::identity();
    float o[3] = {0, 0, 0};

    if (inSpace != PCSXYZ && inSpace != PCSLab)
        qFatal("(internal) phase error\n");
    if (outSpace != PCSXYZ && outSpace != PCSLab)
        return;

    static const sPCSStage::Routine routines[2][2] = {
        {&sPCSStage::evalXYZToXYZ, &sPCSStage::evalXYZToLab},
        {&sPCSStage::evalLabToXYZ, &sPCSStage::evalLabToLab},
    };
    const bool sameSpace = inSpace == outSpace;
    // The absolute intent takes precedence; bpc is ignored when both are set.
    if (absolute) {
        m = absoluteIntentMatrix(whiteIn, adaptationIn, whiteOut, adaptationOut, adaptationState);
    } else if (bpc) {
        sCIEXYZ bpIn = blackIn, bpOut = blackOut;
        AdaptXYZ(bpIn, whiteIn, illuminantIn, blackIn);
        AdaptXYZ(bpOut, whiteOut, illuminantOut, blackOut);
        const float in[3] = {bpIn.X, bpIn.Y, bpIn.Z}, out[3] = {bpOut.X, bpOut.Y, bpOut.Z};
        const float illIn[3] = {illuminantIn.X, illuminantIn.Y, illuminantIn.Z};
        const float illOut[3] = {illuminantOut.X, illuminantOut.Y, illuminantOut.Z};
        // Each component gets a line that sends the input black to the output black and, when both
        // illuminants are equal, keeps the illuminant in place. With illuminant 1.0 and blacks
        // 0.02 and 0.01, t is -0.98, the scale about 1.0102 and the offset about -0.0102, so 0.02
        // maps to 0.01.
        for (int k = 0; k < 3; ++k) {
            const float t = in[k] - illIn[k];
            // A black point on the illuminant leaves nothing to compensate in that component.
            if (t == 0.0f)
                continue;
            m.m[k][k] = (out[k] - illOut[k]) / t;
            o[k] = (out[k] - in[k]) * (-illOut[k]) / t;
        }
    } else if (sameSpace) {
        return;
    }
    stage.routine = routines[inSpace][outSpace];

    // Only equal spaces may drop an identity matrix; a mixed pair still needs its conversion. The
    // tolerance of 1e-5 is below one 16.16 step, about 1.5e-5.
    if (sameSpace) {
        bool identity = true;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                identity = identity && std::fabs(m.m[i][j] - (i == j ? 1.0f : 0.0f)) <= 1e-5f;
            identity = identity && std::fabs(o[i]) <= 1e-5f;
        }
        if (identity) {
            stage.routine = nullptr;
            return;
        }
    }
    // The matrix is stored row by row, and 0.5 becomes 32768.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            stage.matrix[3 * i + j] = roundHalfAway(double(m.m[i][j]) * 65536.0, INT32_MIN, INT32_MAX, 0);
        stage.offset[i] = roundHalfAway(double(o[i]) * 65536.0, INT32_MIN, INT32_MAX, 0);
    }
}

void clearPCSStage(sPCSStage& stage)
{
    // The null routine is enough to switch the stage off; matrix and offset keep their old values.
    stage.routine = nullptr;
}

void swapPCSStage(sPCSStage& a, sPCSStage& b)
{
    std::swap(a, b);
}

} // namespace Zenfa::CMM
