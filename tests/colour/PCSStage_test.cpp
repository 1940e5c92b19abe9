/*
 * Checks the step that carries colours between the XYZ and Lab connection spaces: which routine a
 * stage gets, its 16.16 fixed-point matrix and offset, and the 16-bit words it produces. Most
 * tests obtain a stage from a small builder with D50 defaults, while the evaluation tests set the
 * routine on a default stage by hand. A null routine means that no conversion is needed or
 * possible, so it has to be ruled out before eval is called.
 */
#include "colour/PCSStage.h"
#include "frame/RoundHalfAway.h"

#include <gtest/gtest.h>

using namespace Zenfa::CMM;

namespace {

const sCIEXYZ kBlack = {0, 0, 0};
const Matrix3 kUnit = Matrix3::identity();

// Fixes the input white and both illuminants at D50 and both matrices at identity, so a result
// depends only on the arguments a test varies. By default the blacks are zero and adaptation is
// full.
sPCSStage build(bool absolute, int32_t in, int32_t out, bool bpc, const sCIEXYZ& blackIn = kBlack,
                const sCIEXYZ& blackOut = kBlack, const sCIEXYZ& whiteOut = kD50White,
                float adaptation = 1.0f)
{
    sPCSStage s;
    buildPCSStage(s, absolute, in, blackIn, kD50White, kD50White, kUnit, out, blackOut, whiteOut, kD50White,
                  kUnit, bpc, adaptation);
    return s;
}

} // namespace

TEST(PCSStage, RoutineChoice)
{
    EXPECT_EQ(build(false, PCSXYZ, PCSXYZ, false).routine, nullptr);
    EXPECT_EQ(build(false, PCSLab, PCSLab, false).routine, nullptr);
    const sPCSStage xl = build(false, PCSXYZ, PCSLab, false);
    EXPECT_EQ(xl.routine, &sPCSStage::evalXYZToLab);
    // Matrix entries are 16.16 fixed point, so 65536 is 1.0 and this is the identity. The stage
    // stays because the space still changes.
    EXPECT_EQ(xl.matrix[0], 65536);
    EXPECT_EQ(xl.matrix[4], 65536);
    EXPECT_EQ(xl.matrix[8], 65536);
    EXPECT_EQ(xl.matrix[1], 0);
    EXPECT_EQ(build(false, PCSLab, PCSXYZ, false).routine, &sPCSStage::evalLabToXYZ);
    // Equal whites under full adaptation: the absolute matrix is the identity and is dropped.
    EXPECT_EQ(build(true, PCSXYZ, PCSXYZ, false).routine, nullptr);
    // Black points at zero with equal illuminants: compensation is the identity, dropped.
    EXPECT_EQ(build(false, PCSXYZ, PCSXYZ, true).routine, nullptr);
    // Another output white: absolute scaling stays.
    const sPCSStage abs =
        build(true, PCSLab, PCSLab, false, kBlack, kBlack, {0.9642f / 2, 0.5f, 0.8249f / 2});
    EXPECT_EQ(abs.routine, &sPCSStage::evalLabToLab);
    // The output white is half the input white, so absolute scaling is 1 / 0.5 = 2.0, or 131072.
    EXPECT_EQ(abs.matrix[0], 131072);
    // Unknown output space: no stage.
    EXPECT_EQ(build(false, PCSXYZ, 5, false).routine, nullptr);
}

TEST(PCSStage, InvalidInputSpaceIsFatal)
{
    // An unknown input space ends the process, unlike an unknown output space, which just yields
    // no stage.
    EXPECT_DEATH(build(false, 2, PCSXYZ, false), "phase error");
}

TEST(PCSStage, BlackPointCompensation)
{
    // Output black at 0.1 in every component: Y 0 maps to 0.1, Y 1 stays 1.
    const sPCSStage s = build(false, PCSXYZ, PCSXYZ, true, kBlack, {0.09642f, 0.1f, 0.08249f});
    ASSERT_EQ(s.routine, &sPCSStage::evalXYZToXYZ);
    // Scale is (1 - 0.1) / (1 - 0) = 0.9 and offset 0.1, both in 16.16; the tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(s.matrix[4], 0.9 * 65536, 1);
    EXPECT_NEAR(s.offset[1], 0.1 * 65536, 1);
    uint16_t out[3];
    // XYZ words hold 1.0 as 0x8000, so D50 is 0.9642 * 32768 = 31595, 32768 and 0.8249 * 32768 =
    // 27030.
    const uint16_t zero[3] = {0, 0, 0}, white[3] = {31595, 0x8000, 27030};
    s.eval(zero, out);
    EXPECT_NEAR(out[1], 0.1 * 32768, 1);
    s.eval(white, out);
    EXPECT_NEAR(out[1], 0x8000, 1);
    // A black point on the illuminant leaves that component uncompensated instead of dividing
    // by zero.
    const sPCSStage degenerate = build(false, PCSXYZ, PCSXYZ, true, kD50White, {0.09642f, 0.1f, 0.08249f});
    EXPECT_EQ(degenerate.matrix[0], 65536);
}

TEST(PCSStage, FixedPointEvaluation)
{
    sPCSStage s;
    s.routine = &sPCSStage::evalXYZToXYZ;
    // A default stage has an identity matrix and no offset, and must return each 16-bit word
    // unchanged, with no rounding drift.
    for (uint32_t v = 0; v <= 65535; v += 1) {
        const uint16_t in[3] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v / 2)};
        uint16_t out[3];
        s.eval(in, out);
        ASSERT_EQ(out[0], in[0]);
        ASSERT_EQ(out[1], in[1]);
        ASSERT_EQ(out[2], in[2]);
    }
    // An offset of -1.0 takes 0x8000 from the word: 0x7FFF would become -1 and clamps to 0, while
    // 0xC000 leaves 0x4000.
    s.offset[0] = -65536;
    const uint16_t below[3] = {0x7FFF, 0, 0}, above[3] = {0xC000, 0, 0};
    uint16_t out[3];
    s.eval(below, out);
    EXPECT_EQ(out[0], 0);
    s.eval(above, out);
    EXPECT_EQ(out[0], 0x4000);
    // Plus 2.0 adds 0x10000, so 0xC000 passes the 16-bit range and saturates.
    s.offset[0] = 131072;
    s.eval(above, out);
    EXPECT_EQ(out[0], 65535);
}

TEST(PCSStage, LabRoutines)
{
    sPCSStage s;
    s.routine = &sPCSStage::evalXYZToLab;
    const uint16_t zero[3] = {0, 0, 0};
    uint16_t out[3];
    s.eval(zero, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0x8000);
    s.routine = &sPCSStage::evalLabToLab;
    // The first entry is white: L* 100 is 0xFF00 and a neutral a* or b* is 0x8000. The round trip
    // through XYZ may lose 8 words of L*, about 0.012, and 16 of a* or b*, about 0.06.
    const uint16_t labs[][3] = {{0xFF00, 0x8000, 0x8000}, {30000, 25000, 40000}, {52000, 36000, 30000}};
    for (const auto& lab : labs) {
        s.eval(lab, out);
        EXPECT_NEAR(out[0], lab[0], 8);
        EXPECT_NEAR(out[1], lab[1], 16);
        EXPECT_NEAR(out[2], lab[2], 16);
    }
}

TEST(PCSStage, RoundingAndSwap)
{
    // Fixed-point entries round half away from zero through roundHalfAway; values beyond 32 bits
    // saturate, NaN is 0.
    EXPECT_EQ(Zenfa::roundHalfAway(1.5, INT32_MIN, INT32_MAX, 0), 2);
    EXPECT_EQ(Zenfa::roundHalfAway(-1.5, INT32_MIN, INT32_MAX, 0), -2);
    EXPECT_EQ(Zenfa::roundHalfAway(1e12, INT32_MIN, INT32_MAX, 0), INT32_MAX);
    EXPECT_EQ(Zenfa::roundHalfAway(NAN, INT32_MIN, INT32_MAX, 0), 0);
    sPCSStage s = build(true, PCSXYZ, PCSLab, false, kBlack, kBlack, {0.9642f / 2, 0.5f, 0.8249f / 2});
    EXPECT_EQ(s.matrix[0], 131072);
    sPCSStage other;
    // Swapping with a default stage moves the matrix out and leaves s with no routine.
    swapPCSStage(s, other);
    EXPECT_EQ(s.routine, nullptr);
    EXPECT_EQ(other.matrix[0], 131072);
    clearPCSStage(other);
    EXPECT_EQ(other.routine, nullptr);
}
