#pragma once
// The stage at the junction of two profiles in the connection space: a 3x3 matrix and offset in
// 16.16 fixed point applied in XYZ, framed by the conversions that the two connection spaces
// need, evaluated on 16-bit values.

#include "colour/CIEMath.h"

#include <cstdint>

namespace Zenfa::CMM {

// Connection-space codes of the builder.
enum PCSCode : int32_t { PCSXYZ = 0, PCSLab = 1 };

struct sPCSStage {
    using Routine = void (sPCSStage::*)(const uint16_t in[3], uint16_t out[3]) const;

    Routine routine = nullptr; // empty: no stage at this junction
    int32_t matrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    int32_t offset[3] = {}; // 65536 = an XYZ value of 1.0

    // XYZ in the u1Fixed15Number encoding, Lab in the lut16 encoding.
    void evalXYZToXYZ(const uint16_t in[3], uint16_t out[3]) const;
    void evalLabToLab(const uint16_t in[3], uint16_t out[3]) const;
    void evalXYZToLab(const uint16_t in[3], uint16_t out[3]) const;
    void evalLabToXYZ(const uint16_t in[3], uint16_t out[3]) const;

    void eval(const uint16_t in[3], uint16_t out[3]) const { (this->*routine)(in, out); }

private:
    void fixedCore(const uint16_t xyz[3], uint16_t out[3]) const;
};

// Fills the stage for the junction of an input and an output connection space: the absolute
// colorimetric scaling when `absolute`, otherwise black-point compensation when `bpc`. An input
// space other than XYZ or Lab is a caller error and ends the process.
void buildPCSStage(sPCSStage& stage, bool absolute, int32_t inSpace, const sCIEXYZ& blackIn,
                   const sCIEXYZ& whiteIn, const sCIEXYZ& illuminantIn, const Matrix3& adaptationIn,
                   int32_t outSpace, const sCIEXYZ& blackOut, const sCIEXYZ& whiteOut,
                   const sCIEXYZ& illuminantOut, const Matrix3& adaptationOut, bool bpc,
                   float adaptationState);

Matrix3 absoluteIntentMatrix(const sCIEXYZ& whiteIn, const Matrix3& adaptationIn, const sCIEXYZ& whiteOut,
                             const Matrix3& adaptationOut, float adaptationState);

void clearPCSStage(sPCSStage& stage);
void swapPCSStage(sPCSStage& a, sPCSStage& b);

} // namespace Zenfa::CMM
