/*
 * Tests the tone correction of loaded Radiance images at three levels: the statistics that choose
 * a low, mid and high point, the kernel that maps a plane with those points, and a whole load that
 * runs both. The same RGBE pixels are given to the statistics directly and, as a tiny file, to the
 * loader, so that the chosen points and the final values can be checked against one hand
 * calculation.
 */
#include "formats/hdr/HdrCorrection.h"

#include "formats/hdr/FileFormatHDR.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

using Bytes = std::vector<uint8_t>;

// The loaded red, green, blue, alpha of a flat file of one scanline of the given pixels.
std::vector<float> loadRow(const std::vector<Bytes>& pixels)
{
    // The application is set up before the format is used. The blank line ends the header, and the
    // resolution line gives one row of n pixels.
    vftest::offscreenApplication<QGuiApplication>();
    QByteArray file = "#?RADIANCE\n\n-Y 1 +X " + QByteArray::number(int(pixels.size())) + "\n";
    for (const Bytes& p : pixels)
        file.append(reinterpret_cast<const char*>(p.data()), 4);
    QBuffer buffer(&file);
    FileFormatHDR format;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    // EXPECT is used because ASSERT can't leave a function that returns a value.
    EXPECT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
        << format.GetLastError().toStdString();
    std::vector<float> out(pixels.size() * 4);
    // Channel mask 0x201C is the three colours (0x1C) plus alpha (0x2000), so a pixel takes four
    // floats, or 16 bytes of the row stride.
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, int(pixels.size()), 1), out.data(),
                                             unsigned(pixels.size() * 16),
                                             PixelFormat(0x201C, Zenfa::DataStorage::TypeFloat));
    return out;
}

HdrToneStatistics statisticsOf(const std::vector<Bytes>& pixels)
{
    HdrToneStatistics stats;
    for (const Bytes& p : pixels) {
        float rgb[3];
        // The shared exponent is biased by 128 and the mantissa has 8 bits, hence 136. Half a step
        // is added to each mantissa: 128 with exponent 129 gives 128.5 / 128 = 1.00390625.
        // Exponent 0 means black.
        const float f = p[3] ? std::ldexp(1.0f, int(p[3]) - 136) : 0.0f;
        for (int k = 0; k < 3; ++k)
            rgb[k] = p[3] ? (float(p[k]) + 0.5f) * f : 0.0f;
        stats.Add(p.data(), rgb);
    }
    return stats;
}

// One float channel of the given values, corrected in place.
std::vector<float> correct(const std::vector<float>& values, float low, float mid, float high)
{
    const int n = int(values.size());
    PixelPlane plane(0x2002, Zenfa::DataStorage::TypeFloat, ISize(n, 1), nullptr);
    const PixelFormat gray(0x2, Zenfa::DataStorage::TypeFloat);
    Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, 0, n, 1), values.data(), unsigned(n * 4), gray);
    // Alpha starts at its maximum so that the check below can prove the correction changes the
    // colour channel alone.
    plane.channelForOverwrite(13)->fillRectMax(IRect(0, 0, n, 1));
    ApplyHdrCorrection(plane, low, mid, high);
    std::vector<float> out(values.size());
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, n, 1), out.data(), unsigned(n * 4), gray);
    std::vector<float> alpha(values.size());
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, n, 1), alpha.data(), unsigned(n * 4),
                                             PixelFormat(0x2000, Zenfa::DataStorage::TypeFloat));
    for (float a : alpha)
        EXPECT_EQ(a, 1.0f);
    return out;
}

} // namespace

TEST(HdrCorrection, WorkedImagesChooseTheirPointsAndLoadToTheirValues)
{
    {
        // Mid is the mean of the pixels: (0 + 1.00390625) / 2 = 0.501953125. The two pixels sit on
        // low and high, so they load as exactly 0 and 1.
        const std::vector<Bytes> pixels = {{0, 0, 0, 0}, {128, 128, 128, 129}};
        float low = -1, mid = -1, high = -1;
        ASSERT_TRUE(statisticsOf(pixels).Choose(low, mid, high));
        EXPECT_EQ(low, 0.0f);
        EXPECT_EQ(high, 1.00390625f);
        EXPECT_EQ(mid, 0.501953125f);
        const std::vector<float> row = loadRow(pixels);
        EXPECT_EQ(row, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1}));
    }
    {
        const std::vector<Bytes> pixels = {{0, 0, 0, 0}, {64, 64, 64, 129}, {128, 128, 128, 130}};
        float low = -1, mid = -1, high = -1;
        ASSERT_TRUE(statisticsOf(pixels).Choose(low, mid, high));
        EXPECT_EQ(low, 0.0f);
        EXPECT_EQ(high, 2.0078125f);
        EXPECT_NEAR(mid, 0.8372396f, 1e-7);
        // 0.6931472 is ln 2. The exponent ln 2 / ln((high - low) / (mid - low)) is the one that
        // sends mid to one half.
        EXPECT_NEAR(0.6931472f / std::log((high - low) / (mid - low)), 0.79245f, 1e-5);
        const std::vector<float> row = loadRow(pixels);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(row[k], 0.0f);
            // The middle pixel is 64.5 / 128 = 0.50390625. Divided by high this is 0.25097, and
            // raised to 0.79245 it gives 0.33438.
            EXPECT_NEAR(row[4 + k], 0.33438f, 1e-5);
            EXPECT_EQ(row[8 + k], 1.0f);
        }
        EXPECT_EQ(row[7], 1.0f);
    }
}

TEST(HdrCorrection, OneDistinctValueLeavesTheConvertedValues)
{
    float low = 0, mid = 0, high = 0;
    // With a single distinct value Choose returns false, and the load then skips the mapping:
    // 100.5 / 32 = 3.140625 stays above 1.
    EXPECT_FALSE(statisticsOf({{100, 100, 100, 131}, {100, 100, 100, 131}}).Choose(low, mid, high));
    const std::vector<float> row = loadRow({{100, 100, 100, 131}, {100, 100, 100, 131}});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(row[k], 100.5f / 32);
    EXPECT_EQ(row[3], 1.0f);
}

TEST(HdrCorrection, AFewBrightPixelsInADarkImageStayFewWhenLowEqualsHigh)
{
    // 200 black pixels and one bright one: both walks stop at 0, so low = high = 0.
    std::vector<Bytes> pixels(200, Bytes{0, 0, 0, 0});
    pixels.push_back({200, 200, 200, 140});
    float low = -1, mid = -1, high = -1;
    // Choose still succeeds here, unlike with one distinct value, so the kernel runs without a
    // range: values at low become 0 and the bright pixel becomes 1.
    ASSERT_TRUE(statisticsOf(pixels).Choose(low, mid, high));
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
    const std::vector<float> row = loadRow(pixels);
    EXPECT_EQ(row[0], 0.0f);
    EXPECT_EQ(row[199 * 4], 0.0f);
    EXPECT_EQ(row[200 * 4], 1.0f);
    EXPECT_EQ(row[200 * 4 + 3], 1.0f);
}

TEST(HdrCorrection, KernelClampsAndMapsMidToHalf)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float low, mid, high;
        std::vector<float> in, out;
    };
    // For 1, 2, 5 the exponent is ln 2 / ln 4 = 0.5, so 2 maps to the square root of 1/4, which is
    // 0.5. NaN becomes 0 and the infinities clamp to the ends. With mid at low that formula has no
    // value, so the mapping is linear: 1 / 4 = 0.25.
    const Case cases[] = {
        {"range",
         1.0f,
         2.0f,
         5.0f,
         {0.5f, 1.0f, 2.0f, 5.0f, 9.0f, nan, inf, -inf},
         {0, 0, 0.5f, 1, 1, 0, 1, 0}},
        {"mid at low: gamma 1", 0.0f, 0.0f, 4.0f, {1.0f, 2.0f}, {0.25f, 0.5f}},
        {"no range", 3.0f, 3.0f, 3.0f, {2.0f, 3.0f, 3.5f, nan}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = correct(c.in, c.low, c.mid, c.high);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.out[i], 1e-6) << c.name << " " << i;
    }
}
