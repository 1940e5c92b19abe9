// The whole-pixel steps of the RAW development on small float planes: the pixel-aspect scaling
// and its refused sizes, the highlight roll-off, the conversions through ProPhoto RGB (the
// four-pixel loops against the per-pixel formula at every width around the vector width), the
// four-colour path and the failures that leave the plane as it was.

#include "linalg/MatrixRoutines.h"
#include "formats/FileFormatError.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawColorSteps.h"
#include "formats/raw/RawImageRecord.h"
#include "frame/ProgressData.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::MatrixDynamic;
using Zenfa::Document::FileFormat::FileFormatError;

namespace {

const uint32_t kGcmyIds[4] = {3, 5, 6, 7};

PixelFormat floatFormat(const std::vector<uint32_t>& ids)
{
    return PixelFormat(ids.data(), ids.size(), -3);
}

// A float plane of the channels with the values, pixel by pixel.
PixelPlane floatPlane(const std::vector<uint32_t>& ids, int w, int h, const std::vector<float>& values)
{
    PixelPlane plane(floatFormat(ids), ISize(w, h), nullptr);
    tSetData<PixelPlane>(plane, IRect(0, 0, w, h), values.data(), 0, floatFormat(ids));
    return plane;
}

std::vector<float> valuesOf(const PixelPlane& plane, const std::vector<uint32_t>& ids)
{
    std::vector<float> values(size_t(plane.width()) * plane.height() * ids.size());
    tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), values.data(), 0, floatFormat(ids));
    return values;
}

std::vector<float> randomValues(size_t n, unsigned seed, float low, float high)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    std::vector<float> values(n);
    for (float& v : values)
        v = value(random);
    return values;
}

MatrixDynamic<double> matrix(int rows, int columns, std::initializer_list<double> values)
{
    MatrixDynamic<double> m(rows, columns);
    auto it = values.begin();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.at(r, c) = *it++;
    return m;
}

// A camera-to-XYZ matrix with a strong cross-talk, so that some results leave 0..1.
MatrixDynamic<double> camera3()
{
    return matrix(3, 3, {0.9, -0.3, 0.2, 0.1, 1.1, -0.25, -0.2, 0.15, 1.3});
}

// The product's f32 coefficients, row by row.
std::vector<float> coefficientsOf(const MatrixDynamic<double>& m)
{
    std::vector<float> out;
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.columns(); ++c)
            out.push_back(float(m.at(r, c)));
    return out;
}

// Per pixel: out_r = ((m_r0 x0 + m_r1 x1) + m_r2 x2) [+ m_r3 x3], in f32.
std::vector<float> product(const std::vector<float>& m, const std::vector<float>& in, int n)
{
    std::vector<float> out;
    for (size_t p = 0; p < in.size() / size_t(n); ++p)
        for (int r = 0; r < 3; ++r) {
            float s = m[size_t(r * n)] * in[p * n] + m[size_t(r * n + 1)] * in[p * n + 1];
            for (int k = 2; k < n; ++k)
                s = s + m[size_t(r * n + k)] * in[p * n + size_t(k)];
            out.push_back(s);
        }
    return out;
}

const MatrixDynamic<double>& proPhotoFromPcs()
{
    return ColorSpace_ProPhoto::Instance().FromPcsMatrix();
}

} // namespace

// The record's scales and the plane's new size for each pixel aspect and output shape.
TEST(RawScaleRaw, PixelAspectTable)
{
    const struct Case {
        float aspect;
        uint32_t outputW, outputH;
        int w, h;
        ISize size;
        float scaleH, scaleV;
    } cases[] = {
        {0.5f, 40, 30, 40, 30, ISize(40, 60), 1.0f, 2.0f},  // landscape: the vertical axis
        {0.5f, 30, 40, 30, 40, ISize(60, 40), 2.0f, 1.0f},  // portrait: the horizontal axis
        {0.5f, 30, 30, 30, 30, ISize(30, 60), 1.0f, 2.0f},  // square output counts as landscape
        {1.0f, 40, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},
        {1.5f, 40, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},
        {0.0f, 40, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},
        {-0.5f, 40, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},
        {0.5f, 0, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},   // unknown output size
        {0.5f, 0x80000000u, 30, 40, 30, ISize(40, 30), 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aspect << " " << c.outputW << " x " << c.outputH);
        RawImageRecord record;
        record.PixelAspect = c.aspect;
        record.OutputWidth = c.outputW;
        record.OutputHeight = c.outputH;
        PixelPlane plane = floatPlane({2, 3, 4, 13}, c.w, c.h, randomValues(size_t(c.w) * c.h * 4, 1, 0.0f, 1.0f));
        ScaleRaw(record, plane, nullptr);
        EXPECT_EQ(plane.width(), c.size.width);
        EXPECT_EQ(plane.height(), c.size.height);
        EXPECT_EQ(record.DefaultScaleH, c.scaleH);
        EXPECT_EQ(record.DefaultScaleV, c.scaleV);
        EXPECT_EQ(plane.channels(), ChannelSet(0x201C));
    }
}

// Rounding half up in f32; channels above 16 are dropped; the profile and element type stay; float
// values above 1 survive for the highlight roll-off that follows.
TEST(RawScaleRaw, ScalePlaneSizesAndUnclampedValues)
{
    {
        PixelPlane plane(PixelFormat(RgbSet, -3), ISize(1001, 3), nullptr);
        ScalePlane(plane, nullptr, 0.5f, 1.0f);
        EXPECT_EQ(plane.size(), ISize(501, 3));
    }
    std::vector<float> ramp;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ramp.push_back(0.5f + 0.3f * float(x)); // up to 2.0
    PixelPlane plane = floatPlane({2, 20}, 6, 4, [&] {
        std::vector<float> v;
        for (float r : ramp) {
            v.push_back(r);
            v.push_back(r);
        }
        return v;
    }());
    const PixelPlane before = plane;
    ScalePlane(plane, nullptr, 2.0f, 1.0f);
    EXPECT_EQ(plane.size(), ISize(12, 4));
    EXPECT_EQ(plane.channels(), ChannelSet(1u << 2));
    const std::vector<float> scaled = valuesOf(plane, {2});
    EXPECT_GT(*std::max_element(scaled.begin(), scaled.end()), 1.5f);
    // The same resampling with the default clamp, for comparison.
    DataChannel clamped(ISize(12, 4), -3);
    ASSERT_TRUE(rescaleBilinear(&clamped, before.channel(2), clamped.rect(), before.channel(2)->rect(), nullptr));
    PixelPlane clampedPlane(clamped, 2);
    const std::vector<float> held = valuesOf(clampedPlane, {2});
    for (size_t i = 0; i < scaled.size(); ++i)
        ASSERT_EQ(held[i], std::min(scaled[i], 1.0f)) << i;
}

// A pixel aspect that would make a huge or impossible plane is refused before any plane is made,
// and a cancel after the first channel; the plane stays as it was.
TEST(RawScaleRaw, RefusedSizesAndCancelLeaveThePlane)
{
    const std::vector<float> values = randomValues(10 * 8 * 3, 2, 0.0f, 1.0f);
    const struct Case {
        const char* what;
        float aspect, scaleH;
        const char* message;
    } cases[] = {
        {"tiny aspect", 1e-9f, 1.0f, "Image is too large!"},
        {"the smallest float", 1.4e-45f, 1.0f, "Image is too large!"},
        {"NaN scale", 1.0f, std::nanf(""), "Damaged file!"},
        {"zero scale", 1.0f, 0.0f, "Damaged file!"},
        {"negative scale", 1.0f, -3.0f, "Damaged file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawImageRecord record;
        record.PixelAspect = c.aspect;
        record.DefaultScaleH = c.scaleH;
        record.OutputWidth = 10;
        record.OutputHeight = 8;
        PixelPlane plane = floatPlane({2, 3, 4}, 10, 8, values);
        try {
            ScaleRaw(record, plane, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QString(c.message));
        }
        EXPECT_EQ(plane.size(), ISize(10, 8));
        EXPECT_EQ(valuesOf(plane, {2, 3, 4}), values);
    }
    PixelPlane plane = floatPlane({2, 3, 4}, 10, 8, values);
    ProgressData progress;
    progress.cancel = true;
    try {
        ScalePlane(plane, &progress, 2.0f, 2.0f);
        ADD_FAILURE() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QString("Canceled by user"));
    }
    EXPECT_EQ(plane.size(), ISize(10, 8));
    EXPECT_EQ(valuesOf(plane, {2, 3, 4}), values);
    EXPECT_TRUE(progress.stages.empty());
}

// With the ProPhoto space as camera space the roll-off matrix is (nearly) the identity: (1, 1, 1)
// has s = 3, d = 1.5, green doubled and k = 1 / 2.125, so it becomes about (4 - 3 k, 4 - 2 k,
// 4 - 3 k); (0.7, 0.7, 0.7) has s = 1.47 and stays bit for bit.
TEST(RawRollOffHighlights, KnownPixels)
{
    RawImageRecord record;
    record.CameraToPCS = ColorSpace_ProPhoto::Instance().ToPcsMatrix();
    PixelPlane plane = floatPlane({2, 3, 4}, 2, 1, {1.0f, 1.0f, 1.0f, 0.7f, 0.7f, 0.7f});
    RollOffHighlights(record, plane, nullptr);
    const std::vector<float> out = valuesOf(plane, {2, 3, 4});
    const float k = 1.0f / 2.125f;
    EXPECT_NEAR(out[0], 4.0f - 3.0f * k, 2e-6f);
    EXPECT_NEAR(out[1], 4.0f - 2.0f * k, 2e-6f);
    EXPECT_NEAR(out[2], 4.0f - 3.0f * k, 2e-6f);
    EXPECT_EQ(out[3], 0.7f);
    EXPECT_EQ(out[4], 0.7f);
    EXPECT_EQ(out[5], 0.7f);
}

// Through a real camera matrix: the pixels above the threshold follow N (4 - (4 - M v') k) with
// M = P x K and N its inverse; the others stay.
TEST(RawRollOffHighlights, FollowsTheCameraMatrix)
{
    RawImageRecord record;
    record.CameraToPCS = camera3();
    const MatrixDynamic<double> m = proPhotoFromPcs() * record.CameraToPCS;
    const std::vector<float> mf = coefficientsOf(m), nf = coefficientsOf(Zenfa::Invert(m));
    const std::vector<float> in = randomValues(70 * 3 * 3, 3, 0.0f, 1.3f);
    PixelPlane plane = floatPlane({2, 3, 4}, 70, 3, in);
    RollOffHighlights(record, plane, nullptr);
    const std::vector<float> out = valuesOf(plane, {2, 3, 4});
    int rolled = 0;
    for (size_t p = 0; p < in.size() / 3; ++p) {
        const float* v = &in[p * 3];
        const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (s <= 1.5f) {
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(out[p * 3 + size_t(j)], v[j]);
            continue;
        }
        ++rolled;
        const float d = s - 1.5f, k = 1.0f / (d * d * 0.5f + 1.0f);
        const std::vector<float> lifted = {v[0], v[1] * (d / 1.5f + 1.0f), v[2]};
        std::vector<float> q = product(mf, lifted, 3);
        for (float& e : q)
            e = 4.0f - (4.0f - e) * k;
        const std::vector<float> expected = product(nf, q, 3);
        for (int j = 0; j < 3; ++j)
            ASSERT_NEAR(out[p * 3 + size_t(j)], expected[size_t(j)], 1e-5f) << p;
    }
    EXPECT_GT(rolled, 20);
}

// The four-pixel loops and the one-pixel tail give the per-pixel formula's floats exactly, at
// widths around the vector width and across a tile edge; FromProPhoto holds results to 0..1 and
// CameraToProPhoto does not.
TEST(RawColorConversion, ThreeColoursAtEveryWidth)
{
    const MatrixDynamic<double> toProPhoto = proPhotoFromPcs() * camera3();
    const MatrixDynamic<double> toSrgb =
        ColorSpace_sRGB::Instance().FromPcsMatrix() * ColorSpace_ProPhoto::Instance().ToPcsMatrix();
    bool negative = false, clampedLow = false, clampedHigh = false;
    for (int w : {1, 3, 4, 5, 7, 8, 9, 66, 131}) {
        SCOPED_TRACE(w);
        const int h = w > 64 ? 66 : 2;
        const std::vector<float> in = randomValues(size_t(w) * h * 3, unsigned(w), -0.2f, 1.4f);

        PixelPlane plane = floatPlane({2, 3, 4}, w, h, in);
        CameraToProPhoto(plane, camera3(), nullptr);
        const std::vector<float> pro = valuesOf(plane, {2, 3, 4});
        ASSERT_EQ(pro, product(coefficientsOf(toProPhoto), in, 3));
        negative = negative || *std::min_element(pro.begin(), pro.end()) < 0.0f;

        FromProPhoto(plane, nullptr);
        std::vector<float> expected = product(coefficientsOf(toSrgb), pro, 3);
        for (float& e : expected) {
            clampedLow = clampedLow || e < 0.0f;
            clampedHigh = clampedHigh || e > 1.0f;
            e = e > 0.0f ? (e < 1.0f ? e : 1.0f) : 0.0f;
        }
        ASSERT_EQ(valuesOf(plane, {2, 3, 4}), expected);
    }
    EXPECT_TRUE(negative && clampedLow && clampedHigh);
}

// Green, cyan, magenta and yellow become a new red, green, blue and alpha plane (alpha still
// blank) through the 3 x 4 product; the roll-off leaves four-colour planes as they are.
TEST(RawColorConversion, FourColours)
{
    const MatrixDynamic<double> camera =
        matrix(3, 4, {0.4, 0.3, 0.2, 0.1, 0.2, 0.5, -0.1, 0.3, 0.1, 0.2, 0.6, -0.05});
    const std::vector<uint32_t> gcmy(std::begin(kGcmyIds), std::end(kGcmyIds));
    for (int w : {5, 70}) {
        SCOPED_TRACE(w);
        const std::vector<float> in = randomValues(size_t(w) * 3 * 4, unsigned(w), 0.0f, 2.0f);
        PixelPlane plane = floatPlane(gcmy, w, 3, in);
        RawImageRecord record;
        record.CameraToPCS = camera;
        RollOffHighlights(record, plane, nullptr);
        ASSERT_EQ(valuesOf(plane, gcmy), in);

        CameraToProPhoto(plane, camera, nullptr);
        EXPECT_EQ(plane.channels(), ChannelSet(RgbAlphaSet));
        EXPECT_EQ(plane.channelType(2), -3);
        EXPECT_EQ(plane.size(), ISize(w, 3));
        ASSERT_EQ(valuesOf(plane, {2, 3, 4}), product(coefficientsOf(proPhotoFromPcs() * camera), in, 4));
        for (float a : valuesOf(plane, {13}))
            ASSERT_EQ(a, 0.0f);
    }
}

// A matrix the steps cannot use, or a plane of the wrong kind, fails before any pixel changes.
TEST(RawColorConversion, FailuresLeaveThePlane)
{
    const std::vector<float> in = randomValues(9 * 4 * 3, 4, 0.5f, 1.2f);
    const MatrixDynamic<double> empty, singular = matrix(3, 3, {1, 2, 3, 2, 4, 6, 0, 0, 1}),
                                       wide = matrix(3, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    const struct Case {
        const char* what;
        std::function<void(PixelPlane&)> step;
        bool matrixError;
    } cases[] = {
        {"convert, empty matrix", [&](PixelPlane& p) { CameraToProPhoto(p, empty, nullptr); }, true},
        {"convert, 3 x 4 for three colours", [&](PixelPlane& p) { CameraToProPhoto(p, wide, nullptr); }, true},
        {"roll-off, empty matrix",
         [&](PixelPlane& p) {
             RawImageRecord r;
             RollOffHighlights(r, p, nullptr);
         },
         true},
        {"roll-off, singular matrix",
         [&](PixelPlane& p) {
             RawImageRecord r;
             r.CameraToPCS = singular;
             RollOffHighlights(r, p, nullptr);
         },
         true},
        {"16-bit plane", [&](PixelPlane& p) { p.setChannelType(3, -2); FromProPhoto(p, nullptr); }, false},
        {"no blue", [&](PixelPlane& p) { p.removeChannel(4); CameraToProPhoto(p, camera3(), nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane = floatPlane({2, 3, 4}, 9, 4, in);
        if (c.matrixError)
            EXPECT_THROW(c.step(plane), Zenfa::MatrixError);
        else
            EXPECT_THROW(c.step(plane), FileFormatError);
        PixelFormat format = floatFormat({2});
        std::vector<float> red(9 * 4);
        tGetData<PixelPlane>(plane, IRect(0, 0, 9, 4), red.data(), 0, format);
        for (size_t i = 0; i < red.size(); ++i)
            ASSERT_EQ(red[i], in[i * 3]) << i;
    }
}

// A cancelled record stops a colour step after its first tile and closes the step's stage.
TEST(RawColorConversion, CancelStopsAfterTheCurrentTile)
{
    const std::vector<float> in = randomValues(130 * 3 * 3, 5, 0.1f, 0.9f);
    PixelPlane plane = floatPlane({2, 3, 4}, 130, 3, in);
    ProgressData progress;
    progress.cancel = true;
    FromProPhoto(plane, &progress);
    EXPECT_TRUE(progress.stages.empty());
    const std::vector<float> out = valuesOf(plane, {2, 3, 4});
    for (int x = 0; x < 130; ++x)
        EXPECT_EQ(out[size_t(x) * 3] != in[size_t(x) * 3], x < 64) << x;
}
