#include "engine/doProcess.h"

#include "engine/BufferRescale.h"
#include "frame/ThreadAnnotations.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane_data.h"
#include "support/AllocationFailure.h"
#include "support/BgrPlanes.h"
#include "support/QtPrint.h"
#include "workimages/DataUtils.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

using namespace Zenfa::DataStorage;
using vftest::lum;
using vftest::maskOf;
using vftest::readBgr;
using vftest::rgbPlane;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

const std::uint32_t kBgr[] = {ChannelBlue, ChannelGreen, ChannelRed, PixelFormat::EndOfList};
const std::uint32_t kBgra[] = {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha, PixelFormat::EndOfList};
constexpr ChannelSet kRgbSet = (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue);

using Bytes = std::vector<std::uint8_t>;

// An RGB plane whose pixel (x, y) is colour(x, y) as B, G, R.
PixelPlane rgbPlane(int w, int h, const std::function<std::array<std::uint8_t, 3>(int, int)>& colour)
{
    Bytes bgr(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = colour(x, y);
            std::copy(c.begin(), c.end(), bgr.begin() + (std::size_t(y) * w + x) * 3);
        }
    return vftest::rgbPlane(w, h, bgr);
}

PixelPlane greyPlane(int w, int h, const std::function<int(int, int)>& value)
{
    return rgbPlane(w, h, [&](int x, int y) {
        const auto v = std::uint8_t(value(x, y));
        return std::array<std::uint8_t, 3>{v, v, v};
    });
}

// Collects the warnings a run logs.
struct LogCapture {
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> guard(lock());
        lines() << text;
    }
    QtMessageHandler previous;
    LogCapture() : previous(qInstallMessageHandler(&LogCapture::handler)) {}
    ~LogCapture() { qInstallMessageHandler(previous); }
    bool contains(const QString& text) const
    {
        std::lock_guard<std::mutex> guard(lock());
        return lines().contains(text);
    }
};

struct TextureMapping : ::testing::Test {
    Zenfa::DataUtils owner;
    doProcess thread{&owner};

    // Source and target of w x h, uniform grey `shade`, the whole image selected.
    void scene(int w, int h, int shade = 122)
    {
        thread.source = greyPlane(w, h, [shade](int, int) { return shade; });
        thread.target = thread.source;
        thread.mask = maskOf(w, h, IRect(0, 0, w, h));
    }

    void setTexture(const PixelPlane& texture)
    {
        owner.planeB() = texture;
        thread.texture = texture;
    }

    // Validates, runs the mapping step on the thread and waits for it.
    void runMapping()
    {
        ASSERT_TRUE(thread.checkParamData()) << qPrintable(thread.errorText);
        thread.steps = doProcess::StepMapping;
        thread.start();
        Zenfa::joinThread(thread);
    }

    void expectSuccess()
    {
        EXPECT_TRUE(thread.errorText.isEmpty()) << qPrintable(thread.errorText);
        EXPECT_FALSE(thread.progress.cancel.load());
        EXPECT_TRUE(thread.progress.stages.empty());
    }
};

// With a uniform shade s, colour power 1 and kIn 1, a grey texture value v becomes
// v x s x N / (sum of the looked-up values): the luminance of the selection follows the shade.
void expectShadedGrey(const Bytes& result, int w, int h, int shade,
                      const std::function<int(int, int)>& expected, int tolerance)
{
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum += expected(x, y);
    const double factor = double(shade) * w * h / sum;
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double want = expected(x, y) * factor;
            for (int c = 0; c < 3; ++c) {
                const int got = result[(std::size_t(y) * w + x) * 3 + c];
                if (std::abs(got - want) > tolerance && bad++ < 10)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << got << " want "
                                  << want;
            }
        }
}

int textureValue(int x, int y)
{
    return 30 + (x * 7 + y * 13) % 200;
}

} // namespace

TEST(TextureMappingLookup, BilinearWrapsAroundTheBox)
{
    // 4 x 2 box: row 0 holds 0, 40, 80, 120 in every channel, row 1 holds 200 in every column.
    Bytes box(4 * 2 * 4, 0);
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c) {
            box[std::size_t(x) * 4 + c] = std::uint8_t(40 * x + c);
            box[std::size_t(4 + x) * 4 + c] = std::uint8_t(200 + c);
        }
    struct Case {
        float s, t;
        int blue; // channel 0; channels 1 and 2 follow from the same weights
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0},    {2.0f, 0.0f, 80},
        {-0.25f, 0.0f, 30}, // 0.25 of the last column (120) and 0.75 of the first (0)
        {3.5f, 0.0f, 60},   // half the last column, half the first
        {1.0f, 0.5f, 120},  // half row 0 (40), half row 1 (200)
        {1.0f, -0.5f, 120}, // wraps to the last row the same way
        {6.0f, 4.0f, 80},   // whole periods away
        {-3.0f, -2.0f, 40}, // negative whole periods
        {1.0f, 1.0f, 200},  // the next row
        {NAN, 1.0f, 0},     // not finite: reads (0, 0)
        {1.0e30f, 0.0f, 0}, // a huge multiple of the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.s << "," << c.t);
        std::uint8_t out[4] = {0, 0, 0, 99};
        sampleBoxBilinear(box.data(), 4, 2, c.s, c.t, out);
        EXPECT_EQ(out[0], c.blue);
        EXPECT_EQ(out[3], 99) << "only three bytes are written";
    }
    std::uint8_t out[3];
    sampleBoxBilinear(box.data(), 4, 2, -0.25f, 0.0f, out);
    EXPECT_EQ(out[1], int(121.0f * 0.25f + 1.0f * 0.75f));
    EXPECT_EQ(out[2], int(122.0f * 0.25f + 2.0f * 0.75f));
}

TEST(TextureMappingLookup, WholeCoordinatesWrapAsTheirRemainderOnEitherSideOfTheIntRange)
{
    // 3 x 5 box, every texel its own value: at a whole coordinate the look-up reads one texel,
    // the one at the non-negative remainders of the coordinates by the box's sides.
    const int w = 3, h = 5;
    Bytes box(std::size_t(w) * h * 4, 0);
    for (int i = 0; i < w * h; ++i)
        box[std::size_t(i) * 4] = std::uint8_t(10 + 10 * i);
    const auto remainder = [](float v, int n) {
        double r = std::fmod(double(v), double(n));
        if (r < 0.0)
            r += n;
        return int(r);
    };
    // Powers of two and their neighbours leave different remainders by 3 and by 5; the largest
    // floats below 2^31 in size, and 2^31 itself, stand on either side of the int range.
    const float values[] = {0.0f,          -0.0f,         1.0f,          -1.0f,          4.0f,
                            -7.0f,         16777216.0f,   -16777216.0f,  1073741824.0f,  -1073741824.0f,
                            2147483520.0f, -2147483520.0f, 2147483648.0f, -2147483648.0f, 3221225472.0f,
                            -3221225472.0f, 1.0e10f,      -1.0e10f,      3.0e38f,        -3.0e38f};
    for (const float s : values)
        for (const float t : {0.0f, -3.0f, 2147483520.0f, -2147483648.0f, 1.0e10f}) {
            SCOPED_TRACE(::testing::Message() << s << "," << t);
            std::uint8_t out[3] = {0, 0, 0};
            sampleBoxBilinear(box.data(), w, h, s, t, out);
            EXPECT_EQ(out[0], box[(std::size_t(remainder(t, h)) * w + remainder(s, w)) * 4]);
        }
}

TEST_F(TextureMapping, PlainColourLuminanceFollowsTheShade)
{
    const int w = 16, h = 12;
    const auto shadeAt = [](int x, int y) { return 60 + 4 * x + 3 * y; };
    struct Case {
        float kIn, colorPow;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.8f, 1.0f}, Case{1.0f, 2.0f}, Case{1.2f, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "kIn " << c.kIn << " colorPow " << c.colorPow);
        doProcess t(&owner);
        t.source = greyPlane(w, h, shadeAt);
        t.target = rgbPlane(w, h, [](int, int) { return std::array<std::uint8_t, 3>{1, 2, 3}; });
        t.mask = maskOf(w, h, IRect(0, 0, w, h));
        t.params.monoColorUse = true;
        t.params.monoColor = QColor(150, 110, 90);
        t.params.kIn = c.kIn;
        t.params.colorPow = c.colorPow;
        ASSERT_TRUE(t.checkParamData());
        t.steps = doProcess::StepMapping;
        t.start();
        t.wait();
        ASSERT_TRUE(t.errorText.isEmpty()) << qPrintable(t.errorText);
        const Bytes result = readBgr(owner.resultPlane());
        // Y' = s^p x kIn x sum(s) / sum(s^p): the new luminances sum to kIn times the shades'.
        double sumS = 0.0, sumSp = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                sumS += shadeAt(x, y);
                sumSp += std::pow(double(shadeAt(x, y)), double(c.colorPow));
            }
        const float monoCb = -0.16874f * 150 - 0.33126f * 110 + 0.5f * 90;
        const float monoCr = 0.5f * 150 - 0.41869f * 110 - 0.08131f * 90;
        double sumY = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* px = &result[(std::size_t(y) * w + x) * 3];
                const float Y = lum(px[2], px[1], px[0]);
                const double want =
                    std::pow(double(shadeAt(x, y)), double(c.colorPow)) * c.kIn * sumS / sumSp;
                sumY += Y;
                EXPECT_NEAR(Y, want, 1.0) << x << "," << y;
                EXPECT_NEAR(-0.16874f * px[2] - 0.33126f * px[1] + 0.5f * px[0], monoCb, 1.0);
                EXPECT_NEAR(0.5f * px[2] - 0.41869f * px[1] - 0.08131f * px[0], monoCr, 1.0);
            }
        EXPECT_NEAR(sumY, c.kIn * sumS, 0.5 * w * h);
    }
}

TEST_F(TextureMapping, BlackColourGivesBlackAndMaskBlendsJustOverHalf)
{
    // The luminance sum of a black colour is 0: the selected pixels become black, blended with
    // the target by the mask, and nothing undefined reaches the conversion.
    const int w = 8, h = 4;
    thread.source = greyPlane(w, h, [](int x, int) { return 40 + 20 * x; });
    thread.target = greyPlane(w, h, [](int, int) { return 200; });
    thread.mask = maskOf(w, h, IRect(0, 0, w, h), 128);
    thread.params.monoColorUse = true;
    thread.params.monoColor = QColor(0, 0, 0);
    runMapping();
    expectSuccess();
    // 200 x (1 - 128 / 255) = 99.6
    for (std::uint8_t v : readBgr(owner.resultPlane()))
        ASSERT_EQ(v, 100);

    // White over a white source onto black: 255 x 128 / 255 = 128, just over half.
    thread.source = greyPlane(w, h, [](int, int) { return 255; });
    thread.target = greyPlane(w, h, [](int, int) { return 0; });
    thread.params.monoColor = QColor(255, 255, 255);
    runMapping();
    expectSuccess();
    for (std::uint8_t v : readBgr(owner.resultPlane()))
        ASSERT_EQ(v, 128);
}

TEST_F(TextureMapping, CentreCropOfALargeTexture)
{
    // 20 x 20 work rectangle: box 24 x 24, offset (2, 2). A 40 x 30 texture covers the box, so
    // box (x, y) is texture (8 + x, 3 + y) and work pixel (x, y) reads texture (x + 10, y + 5).
    const int w = 20, h = 20;
    scene(w, h);
    setTexture(greyPlane(40, 30, textureValue));
    runMapping();
    expectSuccess();
    expectShadedGrey(
        readBgr(owner.resultPlane()), w, h, 122, [](int x, int y) { return textureValue(x + 10, y + 5); }, 1);
}

TEST_F(TextureMapping, ScaledCentreCropMatchesTheResampledTexture)
{
    // f = 2 turns a 20 x 16 texture into 40 x 32, which covers the 24 x 24 box: the crop comes from
    // the resampled texture, the same bytes as the buffer resampling gives.
    const int w = 20, h = 20;
    scene(w, h);
    const PixelPlane texture = greyPlane(20, 16, textureValue);
    setTexture(texture);
    thread.params.TScale = 2.0f;
    runMapping();
    expectSuccess();
    Bytes small(20 * 16 * 4), large(40 * 32 * 4);
    tGetData(texture, IRect(0, 0, 20, 16), small.data(), 20 * 4, PixelFormat(kBgra, TypeU8));
    rescaleBSpline<unsigned char, 4>(large.data(), 40, 32, small.data(), 20, 16, nullptr, false);
    // Box (x, y) is texture (8 + x, 4 + y); work pixel (x, y) is box (x + 2, y + 2).
    expectShadedGrey(
        readBgr(owner.resultPlane()), w, h, 122,
        [&](int x, int y) { return int(large[(std::size_t(y + 6) * 40 + x + 10) * 4]); }, 1);
}

TEST_F(TextureMapping, QuarterTurnSwapsTheBox)
{
    // 20 x 10: box 24 x 12, turned by 90 degrees 12 x 24. The 40 x 40 texture covers it: box
    // (x, y) is texture (14 + x, 8 + y). Work (x, y) turns about (10, 5) to (5 + y, 15 - x), plus
    // the offset (-4, 7): box (y + 1, 22 - x), texture (15 + y, 30 - x).
    const int w = 20, h = 10;
    scene(w, h);
    setTexture(greyPlane(40, 40, textureValue));
    thread.params.TRotate = 90;
    runMapping();
    expectSuccess();
    // The turn is exact up to the rounding of the angle, which the truncating look-up can cost one.
    expectShadedGrey(
        readBgr(owner.resultPlane()), w, h, 122, [](int x, int y) { return textureValue(15 + y, 30 - x); },
        2);
}

TEST_F(TextureMapping, RepetitionAndMirroredRepetition)
{
    // 21 x 21 work rectangle: box 25 x 25, offset (2, 2). A 10 x 10 texture repeats 2.5 times.
    const int w = 21, h = 21;
    const auto mirrored = [](int i) { return (i / 10) % 2 ? 9 - i % 10 : i % 10; };
    struct Case {
        int mode;
        std::function<int(int, int)> expected;
    };
    const Case cases[] = {
        {1, [](int x, int y) { return textureValue((x + 2) % 10, (y + 2) % 10); }},
        {2, [&](int x, int y) { return textureValue(mirrored(x + 2), mirrored(y + 2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        scene(w, h);
        setTexture(greyPlane(10, 10, textureValue));
        thread.params.TMode = c.mode;
        runMapping();
        expectSuccess();
        expectShadedGrey(readBgr(owner.resultPlane()), w, h, 122, c.expected, 1);
    }
    // Box column 10 (work column 8) holds texture column 9 when mirrored.
    EXPECT_EQ(mirrored(8 + 2), 9);
}

namespace {

// Two colours of (nearly) one luminance, about 122: any mix of them keeps that luminance, so a
// uniform shade of 122 keeps them as they are, and the look-up shows through the shading.
const std::array<std::uint8_t, 3> kColourA{110, 100, 170}; // B, G, R
const std::array<std::uint8_t, 3> kColourB{100, 147, 82};

PixelPlane twoColourTexture(int w, int h)
{
    return rgbPlane(
        w, h, [](int x, int y) { return ((x / 3) + (y / 2) * 2 + (x * y) % 3) % 3 ? kColourA : kColourB; });
}

// Distance of a pixel from the line through A and B, and its place t along it (0 at A, 1 at B).
void placeOnLine(const std::uint8_t* px, double& distance, double& t)
{
    double d[3], p[3], dd = 0.0, dp = 0.0;
    for (int c = 0; c < 3; ++c) {
        d[c] = double(kColourB[c]) - kColourA[c];
        p[c] = double(px[c]) - kColourA[c];
        dd += d[c] * d[c];
        dp += d[c] * p[c];
    }
    t = dp / dd;
    distance = 0.0;
    for (int c = 0; c < 3; ++c)
        distance += (p[c] - t * d[c]) * (p[c] - t * d[c]);
    distance = std::sqrt(distance);
}

} // namespace

TEST_F(TextureMapping, SynthesisKeepsTheSampleColours)
{
    // TMode 0 with a 12 x 12 texture under a 24 x 24 box: the simple road grows the box by
    // synthesis, which copies sample pixels only; shading keeps them (equal luminance).
    const int w = 20, h = 20;
    scene(w, h, 122);
    setTexture(twoColourTexture(12, 12));
    LogCapture log;
    runMapping();
    expectSuccess();
    EXPECT_TRUE(log.contains("doProcess::Execute(), isSimple = true\n"));
    const Bytes result = readBgr(owner.resultPlane());
    int nearA = 0, nearB = 0;
    for (std::size_t i = 0; i < result.size(); i += 3) {
        double distance, t;
        placeOnLine(&result[i], distance, t);
        ASSERT_LT(distance, 2.5) << "pixel " << i / 3;
        ASSERT_TRUE(std::abs(t) < 0.05 || std::abs(t - 1.0) < 0.05) << "pixel " << i / 3 << " t " << t;
        (t < 0.5 ? nearA : nearB)++;
    }
    EXPECT_GT(nearA, 0);
    EXPECT_GT(nearB, 0);
}

TEST_F(TextureMapping, ScaledSynthesisMixesOnlyTheSampleColours)
{
    // The other road: f = 0.5 grows the 12 x 12 texture to 24 x 24, shrinks it back and grows the
    // box from it; f = 2 grows a 12 x 12 box from the 8 x 8 texture and enlarges it. Resampling
    // mixes neighbours, so every result lies on the line between the two colours (cubic overshoot
    // allowed) at their common luminance.
    struct Case {
        float scale;
        int side;
    };
    for (const Case c : {Case{0.5f, 12}, Case{2.0f, 8}}) {
        SCOPED_TRACE(c.scale);
        const int w = 20, h = 20;
        scene(w, h, 122);
        setTexture(twoColourTexture(c.side, c.side));
        thread.params.TScale = c.scale;
        LogCapture log;
        runMapping();
        expectSuccess();
        EXPECT_TRUE(log.contains("doProcess::Execute(), isSimple = false\n"));
        const Bytes result = readBgr(owner.resultPlane());
        double lowest = 1.0, highest = 0.0;
        for (std::size_t i = 0; i < result.size(); i += 3) {
            double distance, t;
            placeOnLine(&result[i], distance, t);
            ASSERT_LT(distance, 3.0) << "pixel " << i / 3;
            ASSERT_GT(t, -0.25);
            ASSERT_LT(t, 1.25);
            lowest = std::min(lowest, t);
            highest = std::max(highest, t);
            EXPECT_NEAR(lum(result[i + 2], result[i + 1], result[i]), 122.0, 2.0);
        }
        EXPECT_GT(highest - lowest, 0.5) << "both colours show";
    }
}

TEST_F(TextureMapping, RoadAndStepTotals)
{
    // In simple mode the record counts count / total of the mapping step alone, unclamped.
    struct Case {
        const char* name;
        int mode;
        float scale;
        int tw, th;
        bool simple;
        int total;
    };
    const Case cases[] = {
        // 2 (W / 75 + 1)(H / 75 + 1) = 2, plus S, plus 8.
        {"repetition", 1, 1.0f, 10, 10, true, 2 + 5 + 8},
        // M 10, K 5: g(24, 24) = 2 x 4 x 4, S = 32 + 10.
        {"synthesis", 0, 1.0f, 10, 10, true, 2 + 42 + 8},
        // M 12, K 6: g(24, 24) = 32, e = g(24, 24) + 10, S = 32 + 42 + 5.
        {"shrink", 0, 0.5f, 12, 12, false, 2 + 79 + 8},
        // M 8, K 4, box grown at 12 x 12: g = 2 x 3 x 3, S = 18 + 5 + 5.
        {"enlarge", 0, 2.0f, 8, 8, false, 2 + 28 + 8},
        // Over 999 pixels wide and shrunk: the simple road. M 2, K 1: g(24, 24) = 2 x 24 x 24.
        {"wide texture", 0, 0.5f, 1000, 4, true, 2 + 1152 + 10 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doProcess t(&owner);
        t.source = greyPlane(20, 20, [](int x, int y) { return 60 + x + y; });
        t.target = t.source;
        t.mask = maskOf(20, 20, IRect(0, 0, 20, 20));
        const PixelPlane texture = twoColourTexture(c.tw, c.th);
        owner.planeB() = texture;
        t.texture = texture;
        t.params.TMode = c.mode;
        t.params.TScale = c.scale;
        t.progress.simple = true;
        ASSERT_TRUE(t.checkParamData());
        t.steps = doProcess::StepMapping;
        LogCapture log;
        t.start();
        t.wait();
        ASSERT_TRUE(t.errorText.isEmpty()) << qPrintable(t.errorText);
        EXPECT_TRUE(
            log.contains(QString("doProcess::Execute(), isSimple = %1\n").arg(c.simple ? "true" : "false")));
        EXPECT_EQ(t.progress.total.load(), c.total);
        EXPECT_LE(t.progress.count.load(), t.progress.total.load());
        EXPECT_GT(t.progress.count.load(), 8);
    }

    doProcess mono(&owner);
    mono.source = greyPlane(20, 20, [](int x, int) { return 50 + x; });
    mono.target = mono.source;
    mono.mask = maskOf(20, 20, IRect(0, 0, 20, 20));
    mono.params.monoColorUse = true;
    mono.progress.simple = true;
    ASSERT_TRUE(mono.checkParamData());
    mono.steps = doProcess::StepMapping;
    mono.start();
    mono.wait();
    EXPECT_EQ(mono.progress.total.load(), 6);
    EXPECT_LE(mono.progress.count.load(), 6);
}

TEST_F(TextureMapping, ProgressStaysWithinItsRangeAndStagesClose)
{
    const int w = 20, h = 20;
    scene(w, h);
    setTexture(twoColourTexture(10, 10));
    runMapping();
    expectSuccess();
    EXPECT_GT(thread.progress.progress.load(), 0.5);
    EXPECT_LE(thread.progress.progress.load(), 1.0);
}

TEST_F(TextureMapping, TexturesTooSmallFailBeforeAnyWork)
{
    struct Case {
        const char* name;
        ISize texture;
        float scale;
        const char* error;
    };
    const Case cases[] = {
        {"one column", {1, 9}, 1.0f, "Texture image is too small..."},
        {"one row", {9, 1}, 1.0f, "Texture image is too small..."},
        {"scaled to one column", {3, 9}, 0.4f, "Scaled texture image is too small..."},
        {"scaled to nothing", {4, 4}, 0.1f, "Scaled texture image is too small..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doProcess t(&owner);
        t.source = greyPlane(12, 12, [](int x, int) { return 60 + x; });
        t.target = t.source;
        t.mask = maskOf(12, 12, IRect(0, 0, 12, 12));
        // Passes the checks with a usable texture, then meets the small one in the mapping step.
        t.texture = greyPlane(4, 4, textureValue);
        ASSERT_TRUE(t.checkParamData());
        t.texture = greyPlane(c.texture.width, c.texture.height, textureValue);
        t.params.TScale = c.scale;
        owner.planeA() = greyPlane(2, 2, [](int, int) { return 7; });
        t.steps = doProcess::StepMapping;
        t.start();
        t.wait();
        EXPECT_EQ(t.errorText, QString(c.error));
        EXPECT_EQ(readBgr(owner.planeA()), Bytes(12, 7));
        EXPECT_TRUE(t.progress.stages.empty());
        EXPECT_EQ(t.progress.count.load(), 0) << "no step of the mapping was taken";

        // The plain colour needs no texture at all.
        t.params.monoColorUse = true;
        t.errorText.clear();
        t.start();
        t.wait();
        EXPECT_TRUE(t.errorText.isEmpty()) << qPrintable(t.errorText);
        EXPECT_EQ(owner.planeA().width(), 12);
    }
}

TEST_F(TextureMapping, SynthesisFailureReportsItsText)
{
    // The synthesis's own working storage cannot be had; the buffers of the mapping step can.
    const int w = 100, h = 100;
    scene(w, h);
    setTexture(twoColourTexture(60, 60));
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepMapping;
    // A first run sets up what the process keeps (worker threads, their scratch buffers).
    thread.start();
    Zenfa::joinThread(thread);
    ASSERT_TRUE(thread.errorText.isEmpty());
    owner.planeA() = greyPlane(2, 2, [](int, int) { return 7; });
    // The sample pyramid takes 60 x 120 pixels of 16 bytes; the largest buffer before it is the
    // box, 120 x 120 x 4 bytes.
    vftest::failAllocationsFrom.store(100000);
    thread.start();
    Zenfa::joinThread(thread);
    vftest::failAllocationsFrom.store(0);
    EXPECT_EQ(thread.errorText, QString("texture synthesis: not enough memory"));
    EXPECT_EQ(readBgr(owner.planeA()), Bytes(12, 7));
    EXPECT_TRUE(thread.progress.stages.empty());
}

TEST_F(TextureMapping, SteppedShrinkHoldsOnlyOneStepAtATime)
{
    // f = 0.09 on a 100 x 100 texture asks for a 1111 x 1111 expanse, over a million pixels: it is
    // reached in halving steps, none of which may hold the whole expanse.
    const int w = 60, h = 60;
    scene(w, h);
    setTexture(twoColourTexture(100, 100));
    thread.params.TScale = 0.09f;
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepMapping;
    vftest::failAllocationsFrom.store(std::size_t(1111) * 1111 * 4);
    thread.start();
    Zenfa::joinThread(thread);
    vftest::failAllocationsFrom.store(0);
    expectSuccess();
    EXPECT_EQ(owner.resultPlane().width(), w);
}

TEST_F(TextureMapping, ReliefBendsTheTextureAndBothRoadsSucceed)
{
    // A lit sphere: with the relief on, the stripes follow the surface instead of lying flat.
    const int w = 64, h = 64;
    const auto sphere = [](int x, int y) {
        const double dx = (x - 32) / 28.0, dy = (y - 32) / 28.0, r2 = dx * dx + dy * dy;
        if (r2 >= 1.0)
            return 20;
        const double nz = std::sqrt(1.0 - r2);
        return int(30 + 200 * std::max(0.0, 0.5 * dx * -1 + 0.5 * dy * -1 + 0.707 * nz));
    };
    Bytes results[2];
    for (int relief = 0; relief < 2; ++relief) {
        SCOPED_TRACE(relief);
        doProcess t(&owner);
        t.source = greyPlane(w, h, sphere);
        t.target = t.source;
        t.mask = maskOf(w, h, IRect(4, 4, 60, 60));
        const PixelPlane texture = rgbPlane(16, 16, [](int x, int) {
            return x % 4 < 2 ? std::array<std::uint8_t, 3>{40, 40, 200}
                             : std::array<std::uint8_t, 3>{220, 200, 60};
        });
        owner.planeB() = texture;
        t.texture = texture;
        t.params.TMode = 1;
        t.params.ru = relief ? 0.99f : 0.0f;
        t.params.Sv_x = relief ? -0.5 : 0.0;
        t.params.Sv_y = relief ? -0.5 : 0.0;
        ASSERT_TRUE(t.checkParamData());
        t.steps = doProcess::StepMapping;
        t.start();
        t.wait();
        ASSERT_TRUE(t.errorText.isEmpty()) << qPrintable(t.errorText);
        results[relief] = readBgr(owner.resultPlane());
    }
    EXPECT_NE(results[0], results[1]);
}

TEST_F(TextureMapping, CancelDuringSynthesisLeavesTheResultPlane)
{
    // 300 x 300: the 20 x 20 texture grows into a 360 x 360 box on a 35 x 35 grid of patches, far
    // more than the few a cancel takes to be seen.
    const int w = 300, h = 300;
    scene(w, h);
    setTexture(twoColourTexture(20, 20));
    owner.planeA() = greyPlane(2, 2, [](int, int) { return 7; });
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepMapping;
    // In simple mode the count runs on through the whole mapping step. Before the synthesis the
    // step counts 4 (source, shade, texture, edge map); the synthesis reports 1 and 2 first, so a
    // cancel once the count reaches 6 lands inside it.
    thread.progress.simple = true;
    thread.start();
    std::thread watcher([this] {
        while (thread.isRunning() && thread.progress.count.load() < 6)
            std::this_thread::yield();
        thread.setCancel();
    });
    watcher.join();
    Zenfa::joinThread(thread);
    EXPECT_TRUE(thread.errorText.isEmpty()) << qPrintable(thread.errorText);
    EXPECT_TRUE(thread.progress.cancel.load());
    EXPECT_GE(thread.progress.count.load(), 6);
    EXPECT_LT(thread.progress.count.load(), 4 + 5 + 2 * 35 * 35) << "the synthesis did not finish";
    EXPECT_EQ(readBgr(owner.planeA()), Bytes(12, 7));
}

TEST_F(TextureMapping, ConvertersAreKeptWhileTheSourceKeepsItsFormat)
{
    scene(8, 8);
    thread.params.monoColorUse = true;
    runMapping();
    expectSuccess();
    // An RGB source without a profile is already in the default RGB profile.
    EXPECT_FALSE(thread.toBgr);
    EXPECT_FALSE(thread.fromBgr);

    const PixelPlane grey(1u << ChannelGray, TypeU8, ISize(8, 8), nullptr);
    thread.source = grey;
    thread.target = grey;
    runMapping();
    expectSuccess();
    ASSERT_TRUE(thread.toBgr);
    ASSERT_TRUE(thread.fromBgr);
    const auto* to = thread.toBgr.get();
    const auto* from = thread.fromBgr.get();
    EXPECT_FALSE(thread.sourceProfile) << "the source's own (null) profile is recorded";

    thread.source = PixelPlane(1u << ChannelGray, TypeU8, ISize(8, 8), nullptr);
    runMapping();
    expectSuccess();
    EXPECT_EQ(thread.toBgr.get(), to);
    EXPECT_EQ(thread.fromBgr.get(), from);

    // The registry's own sRGB object is the default: no conversion again.
    PixelPlane srgb(kRgbSet, TypeU8, ISize(8, 8), defaultProfileOfKind(2));
    thread.source = srgb;
    thread.target = srgb;
    runMapping();
    expectSuccess();
    EXPECT_FALSE(thread.toBgr);
    EXPECT_FALSE(thread.fromBgr);
}

TEST_F(TextureMapping, WhiteOnAGreySourceKeepsTheShading)
{
    const int w = 16, h = 8;
    PixelPlane grey(1u << ChannelGray, TypeU8, ISize(w, h), nullptr);
    Bytes values(std::size_t(w) * h);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint8_t(20 + 14 * (i % w) + (i / w));
    setData(*grey.channelForWrite(ChannelGray), IRect(0, 0, w, h), values.data(), unsigned(w));
    thread.source = grey;
    thread.target = grey;
    thread.mask = maskOf(w, h, IRect(0, 0, w, h));
    thread.params.monoColorUse = true;
    runMapping();
    expectSuccess();
    const PixelPlane& result = owner.resultPlane();
    ASSERT_EQ(result.channels(), 1u << ChannelGray) << "the result keeps the source's format";
    Bytes out(values.size());
    getData(*result.channel(ChannelGray), IRect(0, 0, w, h), out.data(), unsigned(w));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(out[i], values[i], 2) << "pixel " << i;
}

TEST_F(TextureMapping, LabSourceGoesThroughTheConverters)
{
    // The same saturated picture as RGB and as Lab: white over it gives the same grey shading
    // either way, which needs the Lab pixels to arrive as blue, green, red in that order.
    const int w = 12, h = 6;
    const PixelPlane rgb = rgbPlane(w, h, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x < 6 ? 220 : 30), std::uint8_t(40 + 10 * y),
                                           std::uint8_t(x < 6 ? 30 : 230)};
    });
    PixelPlane lab((1u << ChannelL) | (1u << ChannelA) | (1u << ChannelB), TypeU8, ISize(w, h), nullptr);
    copyRectConverted(lab, rgb, IRect(0, 0, w, h), IPoint(0, 0));

    thread.mask = maskOf(w, h, IRect(0, 0, w, h));
    thread.params.monoColorUse = true;
    thread.source = rgb;
    thread.target = rgb;
    runMapping();
    expectSuccess();
    const Bytes fromRgb = readBgr(owner.resultPlane());

    thread.source = lab;
    thread.target = lab;
    runMapping();
    expectSuccess();
    ASSERT_TRUE(thread.toBgr);
    const PixelPlane labResult = owner.resultPlane();
    ASSERT_EQ(labResult.channels(), lab.channels());
    PixelPlane back(kRgbSet, TypeU8, ISize(w, h), nullptr);
    copyRectConverted(back, labResult, IRect(0, 0, w, h), IPoint(0, 0));
    const Bytes fromLab = readBgr(back);
    for (std::size_t i = 0; i < fromRgb.size(); ++i)
        EXPECT_NEAR(fromLab[i], fromRgb[i], 4) << "byte " << i;
    // Blue pixels on the left are darker than red pixels on the right.
    EXPECT_LT(fromLab[0], fromLab[(w - 1) * 3]);
}

namespace {

// A plane of the channel set and element type whose element (x, y) of channel id is
// value(id, x, y) on the 0 .. 1 scale, stored as the type's nearest element.
PixelPlane typedPlane(ChannelSet set, int type, int w, int h,
                      const std::function<double(std::uint32_t, int, int)>& value)
{
    PixelPlane plane(set, type, ISize(w, h), nullptr);
    const std::size_t size = elementSize(type);
    for (std::uint32_t id = 1; id < 32; ++id) {
        if (!(set & channelBit(id)))
            continue;
        Bytes data(std::size_t(w) * h * size);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v = value(id, x, y);
                std::uint8_t* at = &data[(std::size_t(y) * w + x) * size];
                if (type == TypeU8) {
                    *at = std::uint8_t(std::lround(v * 255.0));
                } else if (type == TypeU16) {
                    const auto e = std::uint16_t(std::lround(v * 65535.0));
                    std::memcpy(at, &e, 2);
                } else {
                    const auto e = float(v);
                    std::memcpy(at, &e, 4);
                }
            }
        setData(*plane.channelForWrite(id), IRect(0, 0, w, h), data.data(), unsigned(w * size));
    }
    return plane;
}

Bytes channelBytes(const PixelPlane& plane, std::uint32_t id)
{
    const DataChannel* channel = plane.channel(id);
    Bytes out(std::size_t(plane.width()) * plane.height() * channel->elementSize());
    getData(*channel, IRect(0, 0, plane.width(), plane.height()), out.data(),
            unsigned(plane.width() * channel->elementSize()));
    return out;
}

// Element i of a channel's bytes on the 8-bit scale.
double asByteScale(const Bytes& bytes, int type, std::size_t i)
{
    if (type == TypeU8)
        return bytes[i];
    if (type == TypeU16) {
        std::uint16_t e;
        std::memcpy(&e, &bytes[i * 2], 2);
        return e / 257.0;
    }
    float e;
    std::memcpy(&e, &bytes[i * 4], 4);
    return double(e) * 255.0;
}

} // namespace

TEST_F(TextureMapping, UnselectedSamplesKeepTheirExactValues)
{
    // The work rectangle (the bounds of the selection) holds unselected holes, single pixels and
    // whole rows. Target samples are odd values that no 8-bit round trip returns (16-bit ones are
    // no multiples of 257); they must come back bit for bit wherever the mask is 0, while
    // selected pixels take half the shade of the source (grey 128 at kIn 0.5).
    const int w = 100, h = 90;
    const IRect selection(0, 0, 100, 88);
    const auto maskValue = [&](int x, int y) -> std::uint8_t {
        if (!selection.contains(Zenfa::IPoint{x, y}))
            return 0;
        if (x < 64 && y < 64)
            return 255; // a whole tile selected throughout
        if ((x >= 70 && x < 90 && y >= 10 && y < 40) || y == 70 || (x * 7 + y * 3) % 11 == 0)
            return 0;
        return (x + y) % 13 == 0 ? 128 : 255;
    };
    DataChannel mask(ISize(w, h), TypeU8);
    {
        Bytes m(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m[std::size_t(y) * w + x] = maskValue(x, y);
        setData(mask, IRect(0, 0, w, h), m.data(), unsigned(w));
    }
    const auto odd = [](std::uint32_t id, int x, int y) {
        double v = 0.05 + 0.9 * double((x * 131 + y * 517 + int(id) * 7919) % 9973) / 9973.0;
        if (std::lround(v * 65535.0) % 257 == 0)
            v += 1.0 / 65535.0;
        return v;
    };
    const auto shadeOf = [](std::uint32_t, int x, int y) { return (40.0 + x + y) / 255.0; };
    constexpr ChannelSet kGreySet = 1u << ChannelGray;

    struct Case {
        const char* name;
        ChannelSet set;
        int type;
    };
    const Case cases[] = {
        {"RGB 16-bit with alpha", kRgbSet | (1u << ChannelAlpha), TypeU16},
        {"RGB float", kRgbSet, TypeFloat},
        {"grey 8-bit", kGreySet, TypeU8},
        {"grey 16-bit", kGreySet, TypeU16},
    };
    for (const Case& c : cases) {
        for (const bool mono : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (mono ? ", plain colour" : ", texture"));
            doProcess t(&owner);
            t.source = typedPlane(c.set & ColorChannelsSet, c.type, w, h, shadeOf);
            t.target = typedPlane(c.set, c.type, w, h, odd);
            t.mask = mask;
            t.params.kIn = 0.5f;
            t.params.monoColorUse = mono;
            t.params.monoColor = QColor(128, 128, 128);
            const PixelPlane texture = greyPlane(16, 16, [](int, int) { return 128; });
            owner.planeB() = texture;
            t.texture = texture;
            t.params.TMode = 1;
            ASSERT_TRUE(t.checkParamData()) << qPrintable(t.errorText);
            ASSERT_EQ(t.workRect, selection);
            t.steps = doProcess::StepMapping;
            t.start();
            t.wait();
            ASSERT_TRUE(t.errorText.isEmpty()) << qPrintable(t.errorText);
            const PixelPlane& result = owner.resultPlane();
            ASSERT_EQ(result.channels(), c.set);
            // Half the shade, taken where the run takes it: in 8-bit RGB of the default profile.
            PixelPlane halfShade =
                typedPlane(c.set & ColorChannelsSet, c.type, w, h,
                           [&](std::uint32_t id, int x, int y) { return shadeOf(id, x, y) / 2; });
            if (c.set & kGreySet) {
                PixelPlane rgb(kRgbSet, TypeU8, ISize(w, h), nullptr);
                copyRectConverted(rgb, t.source, IRect(0, 0, w, h), IPoint(0, 0));
                Bytes bgr = readBgr(rgb);
                for (std::uint8_t& v : bgr)
                    v = std::uint8_t(std::lround(v / 2.0));
                rgb = rgbPlane(w, h, bgr);
                copyRectConverted(halfShade, rgb, IRect(0, 0, w, h), IPoint(0, 0));
            }

            for (std::uint32_t id = 1; id < 32; ++id) {
                if (!(c.set & channelBit(id)))
                    continue;
                SCOPED_TRACE(channelIdName(id));
                const Bytes before = channelBytes(t.target, id), after = channelBytes(result, id);
                const Bytes shade = channelBytes(halfShade, id == ChannelAlpha ? ChannelRed : id);
                const std::size_t size = elementSize(c.type);
                int bad = 0, selected = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const std::size_t i = std::size_t(y) * w + x;
                        const std::uint8_t m = maskValue(x, y);
                        if (m == 0 || id == ChannelAlpha) {
                            if (std::memcmp(&before[i * size], &after[i * size], size) && bad++ < 5)
                                ADD_FAILURE() << "unselected " << x << "," << y << " changed";
                        } else if (m == 255) {
                            // The source is grey: every colour channel shows its luminance.
                            ++selected;
                            const double want = asByteScale(shade, c.type, i);
                            if (std::abs(asByteScale(after, c.type, i) - want) > 3.0 && bad++ < 5)
                                ADD_FAILURE() << "selected " << x << "," << y << ": "
                                              << asByteScale(after, c.type, i) << " want " << want;
                        }
                    }
                if (id != ChannelAlpha) {
                    EXPECT_GT(selected, w * h / 2);
                }
            }
        }
    }
}

TEST_F(TextureMapping, TexturesInOtherFormatsMatchTheirRgbEquivalents)
{
    // Each texture is laid beside its 8-bit RGB equivalent (the colour engine's own conversion, or
    // the same values at 8 bits): both runs must give one result, never black. Scale 2 goes through
    // the plane resampler or the synthesis.
    const auto value = [](std::uint32_t, int x, int y) { return textureValue(x, y) / 255.0; };
    // 16-bit values off the multiples of 257 that still round to the 8-bit ones.
    const auto deep = [](std::uint32_t id, int x, int y) {
        return (textureValue(x, y) * 257.0 + 60.0 - 30.0 * (id % 3)) / 65535.0;
    };
    const auto colourful = [](std::uint32_t id, int x, int y) {
        return id == ChannelRed    ? (40 + (x * 9) % 200) / 255.0
               : id == ChannelBlue ? (40 + (y * 11) % 200) / 255.0
                                   : (30 + (x * y) % 190) / 255.0;
    };
    // The equivalent through a converter built as the mapping step builds its own.
    const auto converted = [](const PixelPlane& plane) {
        Zenfa::CMM::cProfile::ptr_t from = plane.profile(), to = defaultProfileOfKind(2);
        const PixelFormat bgr(kBgr, TypeU8);
        const ProcessingPtr toBgr =
            makeCMMProcessing(plane.pixelFormat(ColorChannelsSet), from, bgr, to, -1, -1, 64);
        Bytes pixels(std::size_t(plane.width()) * plane.height() * 3);
        getDataConverted(plane, IRect(0, 0, plane.width(), plane.height()), pixels.data(), 0, *toBgr);
        return rgbPlane(plane.width(), plane.height(), pixels);
    };
    const auto lab = [](const PixelPlane& rgb) {
        PixelPlane plane((1u << ChannelL) | (1u << ChannelA) | (1u << ChannelB), TypeU8, rgb.size(), nullptr);
        copyRectConverted(plane, rgb, IRect(0, 0, rgb.width(), rgb.height()), IPoint(0, 0));
        return plane;
    };
    constexpr ChannelSet kGreySet = 1u << ChannelGray;

    struct Case {
        const char* name;
        PixelPlane texture;
        PixelPlane equivalent;
        float scale;
        int tolerance;
    };
    const PixelPlane grey8 = typedPlane(kGreySet, TypeU8, 40, 30, value);
    const PixelPlane grey16 = typedPlane(kGreySet, TypeU16, 40, 30, deep);
    const PixelPlane small16 = typedPlane(kRgbSet, TypeU16, 20, 16, deep);
    const PixelPlane colour8 = typedPlane(kRgbSet, TypeU8, 40, 30, colourful);
    const Case cases[] = {
        {"grey 8-bit", grey8, converted(grey8), 1.0f, 0},
        {"grey 16-bit", grey16, converted(grey8), 1.0f, 1},
        {"RGB 16-bit", typedPlane(kRgbSet, TypeU16, 40, 30, deep), typedPlane(kRgbSet, TypeU8, 40, 30, value),
         1.0f, 0},
        {"RGB 16-bit scaled", small16, typedPlane(kRgbSet, TypeU8, 20, 16, value), 2.0f, 0},
        // Under the box even when doubled: the synthesis road, which reads the texture itself.
        {"RGB 16-bit synthesised", typedPlane(kRgbSet, TypeU16, 10, 10, deep),
         typedPlane(kRgbSet, TypeU8, 10, 10, value), 2.0f, 0},
        {"RGB float with alpha",
         typedPlane(
             kRgbSet | (1u << ChannelAlpha), TypeFloat, 40, 30,
             [&](std::uint32_t id, int x, int y) { return id == ChannelAlpha ? 0.5 : value(id, x, y); }),
         typedPlane(kRgbSet, TypeU8, 40, 30, value), 1.0f, 0},
        {"Lab", lab(colour8), converted(lab(colour8)), 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes results[2];
        for (int equivalent = 0; equivalent < 2; ++equivalent) {
            const int w = 20, h = 20;
            scene(w, h);
            setTexture(equivalent ? c.equivalent : c.texture);
            thread.params.TScale = c.scale;
            runMapping();
            expectSuccess();
            results[equivalent] = readBgr(owner.resultPlane());
        }
        double sum = 0.0;
        int bad = 0;
        for (std::size_t i = 0; i < results[0].size(); ++i) {
            sum += results[0][i];
            if (std::abs(int(results[0][i]) - int(results[1][i])) > c.tolerance && bad++ < 5)
                ADD_FAILURE() << "byte " << i << ": " << int(results[0][i]) << " against "
                              << int(results[1][i]);
        }
        EXPECT_NEAR(sum / double(results[0].size()), 122.0, 10.0) << "the texture shows, not black";
    }
}
