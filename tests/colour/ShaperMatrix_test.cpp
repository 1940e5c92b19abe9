#include "colour/BuiltinProfiles.h"
#include "colour/ShaperMatrix.h"
#include "colour/cProfile.h"
#include "support/IccTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zenfa::CMM;

namespace {

cCurve identityCurve(uint32_t n)
{
    cCurve c;
    for (uint32_t k = 0; k < n; ++k)
        c.Samples.push_back(uint16_t(std::lround(k * 65535.0 / (n - 1))));
    return c;
}

cCurve gammaCurve(float g, uint32_t n = 4096)
{
    cCurve c;
    makeParametricCurve(c, n, 1, &g);
    return c;
}

double curveAt(const cCurve& c, double x)
{
    const size_t n = c.Samples.size();
    const double p = x * double(n - 1);
    const size_t i = std::min(size_t(p), n - 2);
    const double f = p - double(i);
    return (c.Samples[i] * (1 - f) + c.Samples[i + 1] * f) / 65535.0;
}

} // namespace

TEST(ShaperMatrix, ModesWithoutParts)
{
    cShaperMatrix r;
    r.Build(Matrix3::identity(), nullptr, cShaperMatrix::InputIsDevice);
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.Flags, uint32_t(cShaperMatrix::InputIsDevice));
    const uint16_t in[3] = {65535, 0, 32768};
    uint16_t out[3];
    r.Eval(in, out);
    EXPECT_EQ(out[0], 32768);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 16384);

    r.Build(Matrix3::identity(), nullptr, cShaperMatrix::OutputIsDevice);
    const uint16_t in2[3] = {0x8000, 0xFFFF, 0};
    r.Eval(in2, out);
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 65535);
    EXPECT_EQ(out[2], 0);
}

TEST(ShaperMatrix, RowsSummingToOneKeepWhite)
{
    cShaperMatrix r;
    const Matrix3 m = {{{0.5f, 0.25f, 0.25f}, {0.25f, 0.5f, 0.25f}, {0.125f, 0.125f, 0.75f}}};
    r.Build(m, nullptr, cShaperMatrix::InputIsDevice);
    EXPECT_EQ(r.Flags & cShaperMatrix::HasMatrix, uint32_t(cShaperMatrix::HasMatrix));
    const uint16_t in[3] = {65535, 65535, 65535};
    uint16_t out[3];
    r.Eval(in, out);
    EXPECT_EQ(out[0], 32768);
    EXPECT_EQ(out[1], 32768);
    EXPECT_EQ(out[2], 32768);
}

TEST(ShaperMatrix, SmeltingAProfileWithItselfIsTheIdentity)
{
    const sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    const sCIExyY prim[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const cCurve curves[3] = {identityCurve(256), identityCurve(256), identityCurve(256)};
    const auto p = makeRgbProfile(&white, prim, curves);
    cShaperMatrix r;
    smeltShaperMatrix(*p, *p, r);
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.Flags, uint32_t(cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice));
    const uint16_t in[3] = {123, 40000, 65535};
    uint16_t out[3];
    r.Eval(in, out);
    EXPECT_EQ(out[0], 123);
    EXPECT_EQ(out[1], 40000);
    EXPECT_EQ(out[2], 65535);
}

TEST(ShaperMatrix, MissingTagsOrSingularMatrixLeaveNoKernel)
{
    auto p = makeSrgbProfile();
    p->RemoveTag(vftest::sig("bXYZ"));
    cShaperMatrix r;
    EXPECT_FALSE(buildInputShaperMatrix(*p, r).IsValid());
    auto q = makeSrgbProfile();
    q->SetXYZTag(vftest::sig("bXYZ"), *q->xyzTag(vftest::sig("rXYZ")));
    EXPECT_FALSE(buildOutputShaperMatrix(*q, r).IsValid());
    EXPECT_TRUE(buildInputShaperMatrix(*q, r).IsValid());
}

// The kernels keep the matrix in 16.16 fixed point: a coefficient from 32768 on, or no number,
// cannot be held and leaves the record without a kernel instead of an overflowed coefficient.
TEST(ShaperMatrix, CoefficientsBeyondTheFixedRangeLeaveNoKernel)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float Value;
        bool Valid;
    } cases[] = {{32767.0f, true}, {-32767.0f, true}, {32768.0f, false}, {-1e10f, false},
                 {inf, false},     {std::nanf(""), false}};
    for (const auto& c : cases) {
        Matrix3 m = Matrix3::identity();
        m.m[1][2] = c.Value;
        cShaperMatrix r;
        r.Build(m, nullptr, cShaperMatrix::InputIsDevice);
        EXPECT_EQ(r.IsValid(), c.Valid) << c.Value;
        r.Build(m, nullptr, nullptr, cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
        EXPECT_EQ(r.IsValid(), c.Valid) << c.Value;
    }
    // A colorant matrix that is invertible but nearly singular has an inverse far beyond the
    // range: no output kernel, no joined one, and a transform to it reports the profile unusable.
    auto p = makeSrgbProfile();
    p->SetXYZTag(vftest::sig("rXYZ"), sCIEXYZ{1, 0, 0});
    p->SetXYZTag(vftest::sig("gXYZ"), sCIEXYZ{0, 1, 0});
    p->SetXYZTag(vftest::sig("bXYZ"), sCIEXYZ{0, 0, 1e-5f});
    cShaperMatrix r;
    EXPECT_TRUE(buildInputShaperMatrix(*p, r).IsValid());
    EXPECT_FALSE(buildOutputShaperMatrix(*p, r).IsValid());
    EXPECT_FALSE(smeltShaperMatrix(*makeSrgbProfile(), *p, r).IsValid());
}

TEST(ShaperMatrix, GrayInputGivesTheWhite)
{
    const sCIExyY d50 = {0.3457f, 0.3585f, 1.0f};
    const cCurve c = identityCurve(256);
    const auto gray = makeGrayProfile(&d50, &c);
    cShaperMatrix r;
    buildInputShaperMatrix(*gray, r);
    ASSERT_TRUE(r.IsValid());
    const uint16_t in[3] = {65535, 65535, 65535};
    uint16_t out[3];
    r.Eval(in, out);
    // The connection white, not the media white (which here lies a little off D50).
    const sCIEXYZ& w = kD50White;
    EXPECT_NEAR(out[0], w.X * 32768, 3);
    EXPECT_NEAR(out[1], w.Y * 32768, 3);
    EXPECT_NEAR(out[2], w.Z * 32768, 3);
    // Gray out again: the Y of the white is full scale, and a gray of 40 % of the white's Y
    // comes back as 40 % whatever the white's X.
    cShaperMatrix o;
    buildOutputShaperMatrix(*gray, o);
    ASSERT_TRUE(o.IsValid());
    uint16_t back[3];
    o.Eval(out, back);
    EXPECT_NEAR(back[0], 65535, 2);
    const uint16_t mid[3] = {uint16_t(0.4 * w.X * 32768), uint16_t(0.4 * 32768), uint16_t(0.4 * w.Z * 32768)};
    o.Eval(mid, back);
    EXPECT_NEAR(back[0], 0.4 * 65535, 8);
}

// Curves of one set with different lengths (a gamma curve next to a 256-entry table) are each
// evaluated over their own samples, and the record matches doubles.
TEST(ShaperMatrix, MixedLengthCurvesMatchDoublePrecision)
{
    const sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    const sCIExyY prim[3] = {{0.64f, 0.33f, 1.0f}, {0.30f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const cCurve curves[3] = {gammaCurve(2.2f, 4096), gammaCurve(1.8f, 256), gammaCurve(2.4f, 1024)};
    const auto p = makeRgbProfile(&white, prim, curves);
    cShaperMatrix r;
    buildInputShaperMatrix(*p, r);
    ASSERT_TRUE(r.IsValid());
    double m[3][3];
    const char* cols[3] = {"rXYZ", "gXYZ", "bXYZ"};
    for (int c = 0; c < 3; ++c) {
        const sCIEXYZ* v = p->xyzTag(vftest::sig(cols[c]));
        m[0][c] = v->X, m[1][c] = v->Y, m[2][c] = v->Z;
    }
    const cCurve* trc[3] = {p->curveTag(vftest::sig("rTRC")), p->curveTag(vftest::sig("gTRC")),
                            p->curveTag(vftest::sig("bTRC"))};
    ASSERT_NE(trc[0]->count(), trc[1]->count());
    double worst = 0;
    for (int a = 0; a <= 16; ++a)
        for (int b = 0; b <= 16; ++b)
            for (int c = 0; c <= 16; ++c) {
                const uint16_t in[3] = {uint16_t(a * 4095), uint16_t(b * 4095), uint16_t(c * 4095)};
                uint16_t out[3];
                r.Eval(in, out);
                double lin[3];
                for (int k = 0; k < 3; ++k)
                    lin[k] = curveAt(*trc[k], in[k] / 65535.0);
                for (int row = 0; row < 3; ++row) {
                    const double xyz = m[row][0] * lin[0] + m[row][1] * lin[1] + m[row][2] * lin[2];
                    worst = std::max(worst, std::fabs(out[row] - std::min(xyz * 32768, 65535.0)));
                }
            }
    // Within 3 units of the 16-bit XYZ encoding (1.0 = 32768).
    EXPECT_LE(worst, 3.0);

    // The output record inverts it per curve as well.
    cShaperMatrix o;
    buildOutputShaperMatrix(*p, o);
    ASSERT_TRUE(o.IsValid());
    double back = 0;
    for (int v = 12000; v < 54000; v += 3000) {
        const uint16_t in[3] = {uint16_t(v), uint16_t(65535 - v), uint16_t(v / 2)};
        uint16_t xyz[3], out[3];
        r.Eval(in, xyz);
        o.Eval(xyz, out);
        for (int k = 0; k < 3; ++k)
            back = std::max(back, std::fabs(double(out[k]) - in[k]));
    }
    EXPECT_LT(back, 400.0);
}
