// The ThunderScan and SGI Log codecs. ThunderScan blocks built here (runs across a half byte,
// 2- and 3-bit deltas that wrap and skip, raw codes, runs and deltas at the row's end) decode as
// libtiff decodes them. SGI Log: the worked LogL values, LogLuv's black and neutral cases, the
// run-length planes' cuts and skips, and files libtiff wrote from float XYZ, whose every sample
// must match libtiff's own float decode taken through the conversion formulas within a stated
// bound.

#include "support/TiffCodecStream.h"
#include "support/TiffFixtures.h"

#include "formats/tiff/codecs/TiffSGILogCodec.h"
#include "formats/tiff/codecs/TiffThunderScanCodec.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::bytesOf;
using vftest::CodecStream;

namespace {

QByteArray thunderScan(const QByteArray& codes, uint32_t width, uint32_t rows, int64_t* got = nullptr)
{
    CodecStream s(codes, width);
    s.tiff->BitsPerSample = 4;
    Codecs::TiffThunderScanCodec codec(s.tiff.get());
    codec.Start();
    const uint32_t rowBytes = (width + 1) / 2;
    QByteArray out(int(rowBytes * rows), '\0');
    const int64_t n = codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
    if (got)
        *got = n;
    else
        EXPECT_EQ(n, out.size());
    return out;
}

TEST(TiffThunderScan, BlocksDecodeAsLibtiffDecodesThem)
{
    struct Case {
        const char* name;
        uint32_t width;
        QByteArray codes;
        QByteArray row;
    };
    const Case cases[] = {
        // Raw 5, a run of 4 from the middle of a byte (it completes that byte first), raw 9 into
        // the low half left open, raw 1 and 2.
        {"run across a half byte", 8, bytesOf({0xC5, 0x04, 0xC9, 0xC1, 0xC2}),
         bytesOf({0x55, 0x55, 0x59, 0x12})},
        // A run of 0 after an odd count changes nothing.
        {"empty run", 4, bytesOf({0xC7, 0x00, 0xC8, 0xC1, 0xC2}), bytesOf({0x78, 0x12})},
        // 2-bit deltas: -1 from 0 wraps to 15; field 2 sets no pixel.
        {"2-bit deltas wrap and skip", 2, bytesOf({0x7B}), bytesOf({0xFE})},
        // 3-bit deltas: field 4 sets no pixel; +1, then -3 and -1 wrap.
        {"3-bit deltas", 4, bytesOf({0xA1, 0xAF, 0xC7}), bytesOf({0x1E, 0xD7})},
        // Deltas past the row's width are dropped: the row is 6 pixels and the last delta of the
        // third code byte would be the seventh.
        {"deltas past the width", 6, bytesOf({0xC3, 0x03, 0x5C}), bytesOf({0x33, 0x33, 0x43})},
        // Two rows: each starts from pixel 0 (the second row's delta +1 gives 1).
        {"rows start from zero", 2, bytesOf({0xC8, 0xC9, 0x54}), bytesOf({0x89, 0x12})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t rows = uint32_t(c.row.size()) / ((c.width + 1) / 2);
        EXPECT_EQ(thunderScan(c.codes, c.width, rows).toHex(' '), c.row.toHex(' '));
        vftest::TiffSpec spec;
        spec.width = c.width;
        spec.height = rows;
        spec.bitsPerSample = 4;
        spec.compression = 32809;
        spec.rowsPerStrip = rows;
        spec.blocks = {c.codes};
        const vftest::TiffDecoded d = vftest::decodeWithLibtiff(vftest::makeTiff(spec));
        ASSERT_TRUE(d.ok);
        for (uint32_t y = 0; y < rows; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                const uint8_t b = uint8_t(c.row[int(y * ((c.width + 1) / 2) + x / 2)]);
                EXPECT_EQ(d.at(x, y, 0), uint32_t(x % 2 ? b & 0x0F : b >> 4)) << x << "," << y;
            }
    }
}

TEST(TiffThunderScan, ARunReachingTheRowsEndWritesNothingAndEndsTheRow)
{
    // Width 4: raw 3, then a run of 3 that would reach the end: the row ends with its second
    // byte as it was; the next row starts at the next code.
    CodecStream s(bytesOf({0xC3, 0x03, 0xC1, 0xC2, 0xC3, 0xC4}), 4);
    s.tiff->BitsPerSample = 4;
    Codecs::TiffThunderScanCodec codec(s.tiff.get());
    codec.Start();
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(codec.DecodeUInt8(out, 4), 4);
    EXPECT_EQ(bytesOf({out[0], out[1], out[2], out[3]}), bytesOf({0x33, 0xEE, 0x12, 0x34}));
}

TEST(TiffThunderScan, TheEndOfTheDataKeepsTheCompleteRows)
{
    int64_t got = 0;
    thunderScan(bytesOf({0xC1, 0xC2, 0xC3}), 2, 2, &got);
    EXPECT_EQ(got, 1);
}

// One row of run-length planes: each plane as the codes given.
QByteArray planes(std::initializer_list<QByteArray> list)
{
    QByteArray out;
    for (const QByteArray& p : list)
        out += p;
    return out;
}

QByteArray literal(const std::vector<uint8_t>& bytes)
{
    QByteArray out(1, char(bytes.size()));
    for (uint8_t b : bytes)
        out += char(b);
    return out;
}

std::vector<uint16_t> decode16(Codecs::TiffCodec& codec, uint32_t values)
{
    codec.Start();
    std::vector<uint16_t> out(values, 0xEEEE);
    EXPECT_EQ(codec.DecodeUInt16(out.data(), int32_t(values)), int64_t(values));
    return out;
}

TEST(TiffSGILog, LogLValues)
{
    const std::vector<uint16_t> le = {0, 0x8000 | 9000, 8192, 16383, 16384, 32767, 12000};
    std::vector<uint8_t> high, low;
    for (uint16_t v : le) {
        high.push_back(uint8_t(v >> 8));
        low.push_back(uint8_t(v));
    }
    CodecStream s(planes({literal(high), literal(low)}), uint32_t(le.size()));
    s.tiff->BitsPerSample = 16;
    s.tiff->PhotometricInterpretation = 32844;
    Codecs::TiffSGILogCodec codec(s.tiff.get());
    const std::vector<uint16_t> out = decode16(codec, uint32_t(le.size()));
    const double y12000 = std::pow(2.0, (12000 + 0.5) / 256 - 64);
    const std::vector<uint16_t> expected = {
        0, 0, 1, 65490, 65535, 65535, uint16_t(65535 * std::sqrt(y12000))};
    EXPECT_EQ(out, expected);
}

TEST(TiffSGILog, LogLWithMoreSamplesDeliversZeroPastTheCodedValues)
{
    // Width 2, two samples a pixel: a row codes two values; the other two are 0.
    CodecStream s(planes({bytesOf({130, 0x3F}), bytesOf({130, 0xFF})}), 2);
    s.tiff->BitsPerSample = 16;
    s.tiff->SamplesPerPixel = 2;
    s.tiff->PhotometricInterpretation = 32844;
    Codecs::TiffSGILogCodec codec(s.tiff.get());
    const std::vector<uint16_t> out = decode16(codec, 4);
    EXPECT_EQ(out, (std::vector<uint16_t>{65490, 65490, 0, 0}));
}

TEST(TiffSGILog, PlanesCutRunsAtTheWidthAndSkipEmptyLiterals)
{
    // Width 3 LogL: the high plane is a run of 4 (cut at 3), the low plane an empty literal, then
    // a literal of 5 of which 3 are read (the other two are left unread).
    CodecStream s(planes({bytesOf({130, 0x30}), bytesOf({0, 5, 1, 2, 3})}), 3);
    s.tiff->BitsPerSample = 16;
    s.tiff->PhotometricInterpretation = 32844;
    Codecs::TiffSGILogCodec codec(s.tiff.get());
    codec.Start();
    std::vector<uint16_t> out(3);
    ASSERT_EQ(codec.DecodeUInt16(out.data(), 3), 3);
    for (int i = 0; i < 3; ++i) {
        const double y = std::pow(2.0, (double(0x3000 + i + 1) + 0.5) / 256 - 64);
        EXPECT_EQ(out[size_t(i)], uint16_t(65535 * std::sqrt(y))) << i;
    }
}

// The conversion written out in double precision: XYZ of (L, u', v') and the fixed primaries,
// each channel 65535 x sqrt, limited.
std::vector<double> rgbOf(double X, double Y, double Z)
{
    const double rgb[3] = {2.690 * X - 1.276 * Y - 0.414 * Z, -1.022 * X + 1.978 * Y + 0.044 * Z,
                           0.061 * X - 0.224 * Y + 1.163 * Z};
    std::vector<double> out;
    for (double c : rgb)
        out.push_back(c <= 0 ? 0.0 : std::min(65535.0, 65535.0 * std::sqrt(c)));
    return out;
}

std::vector<double> rgbOfLuv(double L, double u, double v)
{
    const double s = 1.0 / (6 * u - 16 * v + 12), x = 9 * u * s, y = 4 * v * s;
    return rgbOf(x / y * L, L, (1 - x - y) / y * L);
}

TEST(TiffSGILog, LogLuv24BlackAndNeutral)
{
    // Le 0 is black whatever the cell; cells 16289 and above are the neutral point.
    const uint32_t pixels[] = {1234, 16383, (700u << 14) | 16289, (700u << 14) | 16383};
    QByteArray block;
    for (uint32_t p : pixels)
        block += bytesOf({int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)});
    CodecStream s(block, 4);
    s.tiff->SamplesPerPixel = 3;
    s.tiff->BitsPerSample = 16;
    Codecs::TiffSGILog24Codec codec(s.tiff.get());
    const std::vector<uint16_t> out = decode16(codec, 12);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[size_t(i)], 0) << i;
    const std::vector<double> neutral = rgbOfLuv(std::pow(2.0, 700.5 / 64 - 12), 4.0 / 19, 9.0 / 19);
    for (int i = 6; i < 12; ++i)
        EXPECT_NEAR(out[size_t(i)], neutral[size_t(i % 3)], 1.0) << i;
}

TEST(TiffSGILog, LogLuv32NegativeLuminanceIsBlack)
{
    // Two pixels: sign set (with a large Le), and a plain one; four planes of literals.
    const uint32_t pixels[] = {0x80000000u | (20000u << 16) | (90u << 8) | 190u,
                               (15000u << 16) | (90u << 8) | 190u};
    std::vector<uint8_t> p[4];
    for (uint32_t v : pixels)
        for (int k = 0; k < 4; ++k)
            p[k].push_back(uint8_t(v >> (24 - 8 * k)));
    CodecStream s(planes({literal(p[0]), literal(p[1]), literal(p[2]), literal(p[3])}), 2);
    s.tiff->SamplesPerPixel = 3;
    s.tiff->BitsPerSample = 16;
    s.tiff->PhotometricInterpretation = 32845;
    Codecs::TiffSGILog32Codec codec(s.tiff.get());
    const std::vector<uint16_t> out = decode16(codec, 6);
    EXPECT_EQ(out[0] | out[1] | out[2], 0);
    const std::vector<double> want = rgbOfLuv(std::pow(2.0, 15000.5 / 256 - 64), 90.5 / 410, 190.5 / 410);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[size_t(3 + i)], want[size_t(i)], 1.0) << i;
}

// A 37 x 19 picture of float XYZ (or Y) over several decades, some of it above 1 and some black.
QByteArray xyzRows(uint32_t width, uint32_t height, int channels)
{
    std::mt19937 random(21);
    std::vector<float> v;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const float Y =
                x == 0 ? 0.0f : float(std::pow(10.0, -4.0 + 4.6 * double(random() % 1000) / 1000.0));
            if (channels == 1) {
                v.push_back(Y);
                continue;
            }
            // A chromaticity near the middle of the gamut.
            const double cx = 0.2 + 0.25 * double(random() % 100) / 100,
                         cy = 0.25 + 0.2 * double(random() % 100) / 100;
            v.push_back(float(cx / cy * Y));
            v.push_back(Y);
            v.push_back(float((1 - cx - cy) / cy * Y));
        }
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size() * 4));
}

// Reads the file and compares every sample with libtiff's float decode through the formulas;
// returns the largest difference.
double worstDifference(const QByteArray& file, int channels, uint32_t width, uint32_t height)
{
    const std::vector<float> floats = vftest::libtiffLogFloats(file);
    EXPECT_EQ(floats.size(), size_t(width) * height * size_t(channels));
    Zenfa::DataStorage::PixelPlane plane;
    const QString error = vftest::readTiffPlane(file, plane);
    EXPECT_EQ(error, QString());
    if (!error.isEmpty() || floats.size() != size_t(width) * height * size_t(channels))
        return 1e9;
    const std::vector<uint32_t> e = vftest::planeElements(plane);
    const uint32_t stride = channels == 1 ? 2 : 4;
    double worst = 0;
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        std::vector<double> want;
        if (channels == 1) {
            const double Y = floats[i];
            want = {Y <= 0 ? 0.0 : std::min(65535.0, 65535.0 * std::sqrt(Y))};
        } else {
            want = rgbOf(floats[i * 3], floats[i * 3 + 1], floats[i * 3 + 2]);
        }
        for (size_t c = 0; c < want.size(); ++c)
            worst = std::max(worst, std::fabs(double(e[i * stride + c]) - want[c]));
    }
    return worst;
}

TEST(TiffSGILog, FilesLibtiffWroteFromFloatXYZ)
{
    const uint32_t width = 37, height = 19;
    struct Case {
        const char* name;
        uint16_t photometric;
        uint16_t compression;
        int channels;
        double bound;
    };
    // The bound, measured on these files: at most 1.001 of 65535 in every mode (the codecs'
    // single-precision steps and truncation against the formulas in double over libtiff's
    // floats), so 1.5 is allowed.
    const Case cases[] = {
        {"LogL", 32844, 34676, 1, 1.5},
        {"LogLuv 32", 32845, 34676, 3, 1.5},
        {"LogLuv 24", 32845, 34677, 3, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::LibtiffImage image;
        image.width = width;
        image.height = height;
        image.samplesPerPixel = uint16_t(c.channels);
        image.bitsPerSample = 32;
        image.sampleFormat = 3;
        image.photometric = c.photometric;
        image.compression = c.compression;
        image.sgilogDataFormat = 0; // float
        image.rowsPerStrip = 5;
        image.rows = xyzRows(width, height, c.channels);
        const QByteArray file = vftest::writeWithLibtiff(image);
        ASSERT_FALSE(file.isEmpty());
        const double worst = worstDifference(file, c.channels, width, height);
        EXPECT_LE(worst, c.bound);
        std::printf("%s: largest difference %.3f\n", c.name, worst);
    }
}

TEST(TiffSGILog, TheEndOfTheDataKeepsTheCompleteRows)
{
    // Width 2 LogL: one complete row, then a row whose low plane is missing.
    const QByteArray rows = planes({bytesOf({130, 0x20}), bytesOf({130, 0x00})}) + bytesOf({130, 0x20});
    CodecStream s(rows, 2);
    s.tiff->BitsPerSample = 16;
    s.tiff->PhotometricInterpretation = 32844;
    Codecs::TiffSGILogCodec codec(s.tiff.get());
    codec.Start();
    uint16_t out[4];
    EXPECT_EQ(codec.DecodeUInt16(out, 4), 2);
}

} // namespace
