// The TIFF sample readers of the packed depths (1 to 7, 9 to 15 bits), the wide integers (24, 32,
// 64 bits) and the floats (half, 24, 32, 64 bits) on files built here, every case read on both
// roads: the one-plane plane, the two-plane image plane and its preview must all hold the worked
// values. Then the property that ties the roads together: for every depth and format, in every
// layout, the image plane equals the one-plane plane and the preview is its decimation.

#include "support/TiffFixtures.h"

#include "formats/tiff/FileFormatTiff.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::floatBits;
using vftest::packSamples;
using vftest::packWords;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Expected floats are compared by bit pattern, so this NaN matches only a result with the same
// sign and payload.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// What one file gives on both roads. The planes mean something only while error is empty, so
// callers test it first.
struct Roads {
    QString error;
    PixelPlane one;
    PixelPlane image;
    PixelPlane preview;
};

// The file through the one-plane dispatch (reduced by `division`) and the two-plane dispatch.
Roads readRoads(const QByteArray& file, uint32_t previewSize = 512, uint32_t division = 1)
{
    // The first failure wins: if the one-plane read reports an error, the two-plane read is
    // skipped and image and preview stay as constructed. The division reduces only the one-plane
    // read, previewSize only the preview.
    Roads r;
    r.error = vftest::readTiffPlane(file, r.one, nullptr, division);
    if (r.error.isEmpty())
        r.error = vftest::readTiffPlanes(file, r.image, r.preview, previewSize);
    return r;
}

// Float elements as bit patterns, so that NaN compares equal to NaN and -0 differs from +0.
std::vector<uint32_t> patterns(const std::vector<float>& values)
{
    std::vector<uint32_t> out;
    for (float v : values)
        out.push_back(uint32_t(floatBits(v)));
    return out;
}

std::vector<uint32_t> floatPatterns(const PixelPlane& plane)
{
    return patterns(vftest::planeFloats(plane));
}

// One row of `width` pixels from the given block bytes.
TiffSpec row(uint32_t width, uint32_t bits, uint32_t spp, int photometric, const QByteArray& bytes,
             bool little = true)
{
    // The bytes go in as the single block, already packed and already in the byte order that
    // `little` declares; nothing is swapped here. The height keeps the spec's default, so cases
    // with two rows set it themselves.
    TiffSpec s;
    s.width = width;
    s.bitsPerSample = bits;
    s.samplesPerPixel = spp;
    s.photometric = photometric;
    s.littleEndian = little;
    s.blocks = {bytes};
    return s;
}

// Sets the tag alone. The samples already in the spec are then read as differences from the pixel
// to the left, so a case lists differences as input and sums as expected output. Like the helpers
// below it takes and returns the spec by value, so the calls nest.
TiffSpec withPredictor(TiffSpec s)
{
    s.predictor = 2;
    return s;
}

// The map holds all reds, then all greens, then all blues, as a TIFF ColorMap does.
TiffSpec withMap(TiffSpec s, std::vector<uint16_t> map)
{
    s.colorMap = std::move(map);
    return s;
}

// Declares the last sample of each pixel as unassociated alpha (ExtraSamples 2). It adds no
// sample, so samplesPerPixel must already count it: gray with alpha is built with 2.
TiffSpec withExtra(TiffSpec s)
{
    s.extraSamples = {2};
    return s;
}

// The format is the TIFF SampleFormat: 1 for unsigned integers, 2 for signed integers, 3 for
// floating point.
TiffSpec withFormat(TiffSpec s, uint32_t format)
{
    s.sampleFormat = format;
    return s;
}

// The colour elements with an opaque alpha after every `colours` of them.
std::vector<uint32_t> opaque(const std::vector<uint32_t>& values, uint32_t colours, uint32_t full)
{
    // With three colours, a b c d e f becomes a b c full d e f full. `colours` must not be 0, and
    // a last pixel that is short of colours gets no alpha.
    std::vector<uint32_t> out;
    for (size_t i = 0; i < values.size(); ++i) {
        out.push_back(values[i]);
        if ((i + 1) % colours == 0)
            out.push_back(full);
    }
    return out;
}

std::vector<float> opaque(const std::vector<float>& values, uint32_t colours)
{
    // Float planes hold 1.0 as full scale, so the alpha needs no parameter.
    std::vector<float> out;
    for (size_t i = 0; i < values.size(); ++i) {
        out.push_back(values[i]);
        if ((i + 1) % colours == 0)
            out.push_back(1.0f);
    }
    return out;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// A map of `entries` whose red of entry i is red(i), green 0 and blue 65535.
template <class Red> std::vector<uint16_t> map(uint32_t entries, Red red)
{
    // The three parts lie one after the other, each `entries` long. Green keeps the initial 0.
    // Three unlike columns make a mix-up of channels visible, since only the red depends on the
    // index.
    std::vector<uint16_t> m(3 * entries, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        m[i] = uint16_t(red(i));
        m[2 * entries + i] = 0xFFFF;
    }
    return m;
}

// The plane's elements, or for float planes their bit patterns.
std::vector<uint32_t> comparable(const PixelPlane& plane)
{
    // Together with the two overloads below this lets checkCases compare planes and expected lists
    // of either element type as plain 32-bit vectors.
    return vftest::comparableElements(plane);
}

std::vector<uint32_t> comparable(const std::vector<uint32_t>& elements)
{
    return elements;
}

// Must convert in the same way as the plane overload, or equal floats would compare unequal.
std::vector<uint32_t> comparable(const std::vector<float>& elements)
{
    return patterns(elements);
}

// One file built for each case, read on both roads; every element, alpha included, of the
// one-plane plane, the image plane and the preview is the case's.
template <class E> struct Case {
    // Shown by the trace when a check fails, since all cases of a test run through the same lines.
    const char* name;
    TiffSpec spec;
    std::vector<E> expected;
};
using IntegerCase = Case<uint32_t>;
using FloatCase = Case<float>;

// Builds each case's file, reads it on both roads and compares three planes with one list. That
// works because the pictures are at most 10 pixels wide and 2 high, far below the default preview
// size of 512, and the division is 1, so nothing is reduced.
template <class E> void checkCases(const std::vector<Case<E>>& cases)
{
    for (const Case<E>& c : cases) {
        SCOPED_TRACE(c.name);
        const Roads r = readRoads(vftest::makeTiff(c.spec));
        // A fatal check: it leaves the function, so a case that cannot be read also ends the cases
        // after it.
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        // The plane type follows from the case: -3 for float elements, -1 for integer depths up to
        // 8 bits, -2 for deeper integers. A float expectation decides before the depth does, as
        // half samples have 16 bits but still give a float plane.
        const int type = std::is_same_v<E, float> ? -3 : (c.spec.bitsPerSample <= 8 ? -1 : -2);
        EXPECT_EQ(r.one.colorType(), type);
        EXPECT_EQ(r.image.colorType(), type);
        const std::vector<uint32_t> want = comparable(c.expected);
        EXPECT_EQ(comparable(r.one), want);
        EXPECT_EQ(comparable(r.image), want);
        EXPECT_EQ(comparable(r.preview), want);
    }
}

TEST(TiffSampleFormats, OneToSevenBits)
{
    const auto gray8 = [](std::vector<uint32_t> v) { return opaque(v, 1, 255); };
    // One row of gray samples, as wide as the list is long, so width and data cannot disagree.
    const auto gray2 = [](uint32_t bits, std::vector<uint32_t> samples) {
        return row(uint32_t(samples.size()), bits, 1, 1, packSamples(samples, int(bits)));
    };
    // Ten 1-bit pixels take two bytes a row. Row 0 is FF FF, whose last six bits are padding that
    // must not leak into row 1. Row 1 is 80 7F: a one, eight zeros, and a one as pixel 9.
    TiffSpec tenWide = row(10, 1, 1, 1, bytes({0xFF, 0xFF, 0x80, 0x7F}));
    tenWide.height = 2;
    TiffSpec threeWide = row(3, 3, 1, 1, bytes({0xF5, 0xFF, 0x20, 0x00}));
    threeWide.height = 2; // rows 7, 5, 3 (last 7 bits of byte 2 set) and 1, 0, 0
    // In the Lab case a and b are recentred after widening: (3, 0, 1) widens to 255, 0, 85 and is
    // stored as 255, 128, 213. In the palette alpha case 0x60 is 01 10: index 0 with alpha 1, then
    // index 1 with alpha 0. The 6-bit predictor row adds 21 + 63 = 84, which wraps to 20 and
    // widens to 80. In the palette predictor the sum is the index: 60 + 10 wraps to entry 6.
    const std::vector<IntegerCase> cases = {
        {"1-bit 0xA5", row(8, 1, 1, 1, bytes({0xA5})), gray8({255, 0, 255, 0, 0, 255, 0, 255})},
        {"1-bit white is zero 0xA5", row(8, 1, 1, 0, bytes({0xA5})), gray8({0, 255, 0, 255, 255, 0, 255, 0})},
        {"2-bit 0x1B", row(4, 2, 1, 1, bytes({0x1B})), gray8({0, 85, 170, 255})},
        {"4-bit 0x3C", row(2, 4, 1, 1, bytes({0x3C})), gray8({51, 204})},
        {"1-bit rows of 10 pixels", tenWide,
         gray8({255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255})},
        {"1-bit gray with alpha 0x90", withExtra(row(2, 1, 2, 1, bytes({0x90}))), {255, 0, 0, 255}},
        {"2-bit palette 0xE4",
         withMap(row(4, 2, 1, 3, bytes({0xE4})), map(4, [](uint32_t i) { return i << 12; })),
         opaque({0x30, 0, 255, 0x20, 0, 255, 0x10, 0, 255, 0, 0, 255}, 3, 255)},
        {"1-bit palette alpha",
         withExtra(withMap(row(2, 1, 2, 3, bytes({0x60})), map(2, [](uint32_t i) { return 0xFF00 * i; }))),
         {0, 0, 255, 255, 255, 0, 255, 0}},
        {"2-bit Lab", row(2, 2, 3, 8, packSamples({3, 0, 1, 0, 2, 3}, 2)),
         opaque({255, 128, 213, 0, 42, 127}, 3, 255)},
        {"3-bit 05 39 77", row(8, 3, 1, 1, bytes({0x05, 0x39, 0x77})),
         gray8({0, 36, 72, 109, 145, 182, 218, 255})},
        {"5-bit 00 44 32 14 C7", row(8, 5, 1, 1, bytes({0x00, 0x44, 0x32, 0x14, 0xC7})),
         gray8({0, 8, 16, 24, 32, 41, 49, 57})},
        {"5-bit FF BB CD EB 38", row(8, 5, 1, 1, bytes({0xFF, 0xBB, 0xCD, 0xEB, 0x38})),
         gray8({255, 246, 238, 230, 222, 213, 205, 197})},
        {"6-bit 01 5A BF", row(4, 6, 1, 1, bytes({0x01, 0x5A, 0xBF})), gray8({0, 85, 170, 255})},
        {"7-bit FE 02 00 1F C0 9F 83", row(8, 7, 1, 1, bytes({0xFE, 0x02, 0x00, 0x1F, 0xC0, 0x9F, 0x83})),
         gray8({255, 0, 128, 2, 252, 4, 126, 6})},
        {"7-bit 0 1 126 127", gray2(7, {0, 1, 126, 127}), gray8({0, 2, 252, 255})},
        {"3-bit rows of 3 pixels", threeWide, gray8({255, 182, 109, 36, 0, 0})},
        {"3-bit RGB row of 5 pixels",
         row(5, 3, 3, 2, packSamples({0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}, 3)),
         opaque({0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}, 3, 255)},
        {"3-bit white is zero", row(2, 3, 1, 0, packSamples({1, 7}, 3)), gray8({219, 0})},
        {"6-bit white is zero", row(2, 6, 1, 0, packSamples({0, 63}, 6)), gray8({255, 0})},
        {"3-bit Lab", row(1, 3, 3, 8, packSamples({7, 4, 0}, 3)), opaque({255, 17, 128}, 3, 255)},
        // Predictor 2 sums the raw samples modulo 2^n, then widens.
        {"1-bit predictor 1 1 1 0", withPredictor(gray2(1, {1, 1, 1, 0})), gray8({255, 0, 255, 255})},
        {"4-bit predictor 15 1", withPredictor(gray2(4, {15, 1})), gray8({255, 0})},
        {"3-bit predictor 1 1 1", withPredictor(gray2(3, {1, 1, 1})), gray8({36, 72, 109})},
        {"3-bit predictor 7 1", withPredictor(gray2(3, {7, 1})), gray8({255, 0})},
        {"6-bit predictor 21 63", withPredictor(gray2(6, {21, 63})), gray8({85, 80})},
        {"7-bit predictor 64 127", withPredictor(gray2(7, {64, 127})), gray8({128, 126})},
        {"6-bit palette predictor 60 10",
         withPredictor(
             withMap(row(2, 6, 1, 3, packSamples({60, 10}, 6)), map(64, [](uint32_t i) { return i << 8; }))),
         opaque({60, 0, 255, 6, 0, 255}, 3, 255)},
    };
    checkCases(cases);
}

TEST(TiffSampleFormats, NineToFifteenBits)
{
    // Depths 9 to 15 widen to 16-bit elements, so opaque is 65535 here.
    const auto gray16 = [](std::vector<uint32_t> v) { return opaque(v, 1, 65535); };
    const auto gray = [](uint32_t bits, std::vector<uint32_t> samples) {
        return row(uint32_t(samples.size()), bits, 1, 1, packSamples(samples, int(bits)));
    };
    // The same eight bytes are read at 12, 13, 14 and 15 bits, and at 12 and 15 also from an MM
    // file with the same result: packed samples are a bit stream, and the file's byte order must
    // not swap their bytes. The first sample is 0xABC at 12 bits and 0xABCD >> 3 = 5497 at 13.
    const QByteArray eight = bytes({0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x9A});
    // Nine 12-bit samples are 108 bits, so each row is padded from 13.5 to 14 bytes. A reader that
    // ran on without the padding would take row 1 half a byte early. The 4095 stands right before
    // that padding.
    TiffSpec rgb12 =
        row(3, 12, 3, 2,
            vftest::packRows({1, 2, 3, 4, 5, 6, 7, 8, 4095, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 9, 12));
    rgb12.height = 2;
    // Worked through: 80 00 40 at 9 bits is 100000000 and then 000000001, so 256 and 1, widened to
    // 32831 and 128. 11-bit Lab a = 1023 widens to 32751, and recentring wraps it to 65519. The
    // 12-bit predictor row runs 100, 4195 - 4096 = 99, then 101. White is zero inverts after
    // widening: 10-bit 1 becomes 64 and then 65471.
    const std::vector<IntegerCase> cases = {
        {"9-bit 80 00 40", row(2, 9, 1, 1, bytes({0x80, 0x00, 0x40})), gray16({32831, 128})},
        {"10-bit FF C0 00 00 01", row(4, 10, 1, 1, bytes({0xFF, 0xC0, 0x00, 0x00, 0x01})),
         gray16({65535, 0, 0, 64})},
        {"11-bit 80 1F FC", row(2, 11, 1, 1, bytes({0x80, 0x1F, 0xFC})), gray16({32783, 65535})},
        // Samples 2 and 5 of an 11-bit row span three bytes; the last sample of 8 reads the spare byte.
        {"11-bit across three bytes", gray(11, {0, 0, 2047, 0, 0, 1025, 0, 2047}),
         gray16({0, 0, 65535, 0, 0, 32815, 0, 65535})},
        {"12-bit AB CD EF 12 34 56 78 9A", row(5, 12, 1, 1, eight),
         gray16({43978, 57085, 4657, 17764, 30871})},
        {"12-bit in an MM file", row(5, 12, 1, 1, eight, false), gray16({43978, 57085, 4657, 17764, 30871})},
        {"13-bit AB CD EF 12 34 56 78 9A", row(4, 13, 1, 1, eight), gray16({43980, 48613, 18641, 11065})},
        {"14-bit AB CD EF 12 34 56 78 9A", row(4, 14, 1, 1, eight), gray16({43982, 31685, 9028, 23009})},
        {"15-bit AB CD EF 12 34 56 78 9A", row(4, 15, 1, 1, eight), gray16({43980, 63368, 36116, 53010})},
        {"15-bit in an MM file", row(4, 15, 1, 1, eight, false), gray16({43980, 63368, 36116, 53010})},
        {"half scale 12", gray(12, {2048, 4094}), gray16({32775, 65518})},
        {"half scale 13", gray(13, {4096}), gray16({32771})},
        {"half scale 14", gray(14, {8192}), gray16({32769})},
        {"half scale 15", gray(15, {16384, 32766}), gray16({32768, 65532})},
        {"15-bit one pixel", row(1, 15, 1, 1, bytes({0xFF, 0xFE})), gray16({65535})},
        {"12-bit RGB rows of 3 pixels", rgb12,
         opaque({16, 32, 48, 64, 80, 96, 112, 128, 65535, 144, 160, 176, 192, 208, 224, 240, 256, 272}, 3,
                65535)},
        {"10-bit white is zero", row(3, 10, 1, 0, packSamples({0, 1, 1023}, 10)), gray16({65535, 65471, 0})},
        {"12-bit white is zero", row(3, 12, 1, 0, packSamples({0x123, 0, 0xFFF}, 12)),
         gray16({60878, 65535, 0})},
        {"11-bit Lab", row(2, 11, 3, 8, packSamples({2047, 0, 1023, 0, 1024, 2047}, 11)),
         opaque({65535, 32768, 65519, 0, 15, 32767}, 3, 65535)},
        {"10-bit palette",
         withMap(row(2, 10, 1, 3, packSamples({1000, 0}, 10)), map(1024, [](uint32_t i) { return i * 61; })),
         opaque({61000, 0, 65535, 0, 0, 65535}, 3, 65535)},
        {"12-bit palette alpha",
         withExtra(withMap(row(1, 12, 2, 3, packSamples({0xABC, 0xFFF}, 12)),
                           map(4096, [](uint32_t i) { return i * 3; }))),
         {2748 * 3, 0, 65535, 65535}},
        {"9-bit predictor 1 1 510", withPredictor(gray(9, {1, 1, 510})), gray16({128, 256, 0})},
        {"11-bit predictor 2047 1 1 2046", withPredictor(gray(11, {2047, 1, 1, 2046})),
         gray16({65535, 0, 32, 65535})},
        {"12-bit predictor 100 4095 2", withPredictor(gray(12, {100, 4095, 2})), gray16({1600, 1584, 1616})},
        {"9-bit palette predictor 511 1",
         withPredictor(withMap(row(2, 9, 1, 3, packSamples({511, 1}, 9)),
                               map(512, [](uint32_t i) { return i * 100; }))),
         opaque({51100, 0, 65535, 0, 0, 65535}, 3, 65535)},
    };
    checkCases(cases);
}

// Tile rows of packed samples start on their own byte: row 1 of a 9-bit RGB tile 16 pixels wide
// is byte 54, of a 5-bit gray tile byte 10.
TEST(TiffSampleFormats, PackedTileRows)
{
    // Three kinds of tile: 5-bit gray, 9-bit chunky RGB, and 10-bit gray stored as separate
    // planes.
    for (uint32_t bits : {5u, 9u, 10u}) {
        SCOPED_TRACE(bits);
        TiffSpec s;
        s.width = 16;
        s.height = 16;
        s.tileWidth = 16;
        s.tileLength = 16;
        s.bitsPerSample = bits;
        s.samplesPerPixel = bits == 9 ? 3 : 1;
        s.photometric = bits == 9 ? 2 : 1;
        s.planar = bits == 10 ? 2 : 1;
        const uint32_t max = (1u << bits) - 1;
        // Only the first pixel of row 1 is lit, so a wrong row start moves it or loses it. Taking
        // k off gives the RGB samples three different values, 511, 510 and 509.
        const QByteArray file =
            vftest::makeLayoutTiff(s, [&](uint32_t x, uint32_t y, uint32_t k) -> uint64_t {
                return x == 0 && y == 1 ? max - k : 0;
            });
        const Roads r = readRoads(file);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        const std::vector<uint32_t> px = vftest::planeElements(r.image);
        // Pixels in the plane carry an alpha after their samples, hence one element more than the
        // file has.
        const uint32_t n = s.samplesPerPixel + 1;
        const uint32_t full = bits <= 8 ? 255 : 65535;
        // The picture is 16 pixels wide, so pixel 16 is the first of row 1. Its neighbour, pixel
        // 17, and pixel 0 above it must stay 0, which rules out bits spilling over from the lit
        // sample.
        EXPECT_EQ(px[16 * n], full);
        EXPECT_EQ(px[0], 0u);
        EXPECT_EQ(px[17 * n], 0u);
        EXPECT_EQ(vftest::planeElements(r.one), px);
    }
}

// Samples that fill whole bytes, so `bits` must be a multiple of 8. Unlike the packed depths these
// depend on the byte order, and `little` therefore goes both to the packing and to the file
// header. The width is the sample count divided by spp, which should leave no remainder.
TiffSpec words(uint32_t bits, uint32_t spp, int photometric, const std::vector<uint64_t>& samples,
               bool little = true)
{
    return row(uint32_t(samples.size() / spp), bits, spp, photometric,
               packWords(samples, int(bits / 8), little), little);
}

std::vector<float> gray(std::vector<float> v)
{
    return opaque(v, 1);
}

TEST(TiffSampleFormats, WideIntegers)
{
    // Divides in double and rounds once at the end, because a float cannot hold 4294967295 or
    // every 32-bit sample.
    const auto q32 = [](uint32_t v) { return float(double(v) / 4294967295.0); };
    // Float is enough here: 24-bit integers are exact in a float, so only the division rounds.
    const auto q24 = [](uint32_t v) { return float(v) / 16777215.0f; };
    // Entry 5 is full red and entry 8 is 32768, which a float plane holds as 32768 / 65535 =
    // 0.50000763. All other entries are black.
    const auto colour = [](uint32_t i) { return i == 5 ? 65535 : (i == 8 ? 32768 : 0); };
    // Integer samples are divided by their full scale, after any sum, recentring or inversion. The
    // Lab shift wraps in integers: 0x7FFFFFFF becomes 0xFFFFFFFF, so 1.0, and 0x80000000 becomes
    // 0. Palette indices use the low 16 bits: 0x00010005 selects entry 5. The signed -1 counts as
    // the unsigned 0xFFFFFFFF and gives 1.0. For 64 bits, 2^64 - 2^40 is 1 - 2^-24, the float just
    // below 1.
    const std::vector<FloatCase> cases = {
        {"32-bit FF FF FF FF", words(32, 1, 1, {0xFFFFFFFF}), gray({1.0f})},
        {"32-bit FF FF FF FF in MM", words(32, 1, 1, {0xFFFFFFFF}, false), gray({1.0f})},
        {"32-bit 00 00 00 80", row(1, 32, 1, 1, bytes({0, 0, 0, 0x80})), gray({0.5f})},
        {"32-bit 80 00 00 00 in MM", row(1, 32, 1, 1, bytes({0x80, 0, 0, 0}), false), gray({0.5f})},
        {"32-bit half and one below", words(32, 1, 1, {0x7FFFFFFF, 0x80000000, 4294967294u, 1}),
         gray({0.5f, 0.5f, 1.0f, 2.3283064e-10f})},
        {"32-bit signed -1", withFormat(words(32, 1, 1, {0xFFFFFFFF}), 2), gray({1.0f})},
        {"24-bit 56 34 12", row(1, 24, 1, 1, bytes({0x56, 0x34, 0x12})), gray({0.07111109f})},
        {"24-bit 12 34 56 in MM", row(1, 24, 1, 1, bytes({0x12, 0x34, 0x56}), false), gray({0.07111109f})},
        {"24-bit 01 00 80 and in MM", words(24, 1, 1, {0x800001, 0}, false), gray({0.5000001f, 0.0f})},
        {"24-bit scale", words(24, 1, 1, {0, 1, 8388607, 8388608, 16777214, 16777215}),
         gray({0.0f, 5.960465e-08f, 0.49999997f, 0.50000006f, 0.99999994f, 1.0f})},
        {"64-bit 2^63", words(64, 1, 1, {uint64_t(1) << 63}), gray({0.5f})},
        {"64-bit 2^63 in MM", words(64, 1, 1, {uint64_t(1) << 63}, false), gray({0.5f})},
        {"64-bit scale", words(64, 1, 1, {0, 1, ~uint64_t(0), ~uint64_t(0) - (uint64_t(1) << 40) + 1}),
         gray({0.0f, 5.421011e-20f, 1.0f, 0.99999994f})},
        {"32-bit Lab", words(32, 3, 8, {0xFFFFFFFF, 0, 0x7FFFFFFF, 0, 0x80000000, 0xFFFFFFFF}),
         opaque({1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f}, 3)},
        {"24-bit Lab", words(24, 3, 8, {0x800000, 0x7FFFFF, 0x800000, 0, 0, 0xFFFFFF}),
         opaque({0.50000006f, 1.0f, 0.0f, 0.0f, 0.50000006f, 0.49999997f}, 3)},
        {"64-bit Lab", words(64, 3, 8, {0, 0, ~uint64_t(0), 0, uint64_t(1) << 62, 0}),
         opaque({0.0f, 0.5f, 0.5f, 0.0f, 0.75f, 0.5f}, 3)},
        {"32-bit predictor", withPredictor(words(32, 1, 1, {100, 0xFFFFFFFF, 5})),
         gray({q32(100), q32(99), q32(104)})},
        {"32-bit predictor wraps", withPredictor(words(32, 1, 1, {4294967295u, 2})),
         gray({1.0f, 2.3283064e-10f})},
        {"24-bit predictor", withPredictor(words(24, 1, 1, {10, 0xFFFFFF, 0xFFFFFF})),
         gray({q24(10), q24(9), q24(8)})},
        {"64-bit predictor wraps", withPredictor(words(64, 1, 1, {~uint64_t(0), 2})),
         gray({1.0f, 5.421011e-20f})},
        {"32-bit white is zero", words(32, 1, 0, {0, 0xFFFFFFFF}), gray({1.0f, 0.0f})},
        {"24-bit white is zero", words(24, 1, 0, {0, 1, 16777215}), gray({1.0f, 0.99999994f, 0.0f})},
        {"32-bit palette 0x00010005", withMap(words(32, 1, 3, {0x00010005, 8}), map(16, colour)),
         opaque({1.0f, 0.0f, 1.0f, 0.50000763f, 0.0f, 1.0f}, 3)},
        {"24-bit palette 0x010005",
         withMap(words(24, 1, 3, {0x010005, 0x012345}),
                 map(0x2346, [](uint32_t i) { return i == 5 ? 65535 : (i == 0x2345 ? 32768 : 0); })),
         opaque({1.0f, 0.0f, 1.0f, 0.50000763f, 0.0f, 1.0f}, 3)},
        {"32-bit palette alpha",
         withExtra(withMap(words(32, 2, 3, {5, 0xFFFFFFFF, 5, 0}), map(16, colour))),
         {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
        // 0xFFFFFE selects entry 0xFFFE, beyond the map: black; the sum wraps to 5.
        {"24-bit palette predictor", withPredictor(withMap(words(24, 1, 3, {0xFFFFFE, 7}), map(16, colour))),
         opaque({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f}, 3)},
    };
    checkCases(cases);
}

// Floating-point samples (SampleFormat 3) of the given bit patterns.
TiffSpec ieee(uint32_t bits, uint32_t spp, int photometric, const std::vector<uint64_t>& samples,
              bool little = true)
{
    // The samples are bit patterns and not numbers, so a case can state patterns that no float
    // literal gives, such as the 24-bit floats.
    return withFormat(words(bits, spp, photometric, samples, little), 3);
}

uint64_t d64(double v)
{
    return vftest::doubleBits(v);
}

TEST(TiffSampleFormats, Floats)
{
    // The smallest subnormal float, 2^-149. It must come through as it is; a reader that flushed
    // subnormals to 0 would fail the limits case.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const auto colour = [](uint32_t i) { return i == 3 ? 65535 : (i == 8 ? 32768 : 0); };
    // Indices drop their fraction towards zero and then keep the low 16 bits: 3.7 selects entry 3,
    // and -1.5 becomes -1 and selects entry 65535. Both entries are red, so rounding down to -2
    // would show as black.
    TiffSpec palette64 = withMap(ieee(64, 1, 3, {d64(3.7), d64(-1.5), d64(1e10), d64(std::nan(""))}),
                                 map(65536, [](uint32_t i) { return i == 3 || i == 65535 ? 65535 : 0; }));
    // Values are limited to 0..1 only when stored: the predictor row 0.75, 0.5, -0.5 sums to 0.75,
    // 1.25, 0.75 and is stored as 0.75, 1.0, 0.75. NaN stays NaN and -0 becomes +0. A 24-bit float
    // has a sign, seven exponent bits with bias 63 and 16 mantissa bits, so 0x3E8000 is 1.5 x 2^-1
    // = 0.75. Half patterns with exponent 31 count as large finite values, so 0x7E00 gives 1.0 and
    // not NaN.
    const std::vector<FloatCase> cases = {
        {"float32 limits",
         ieee(32, 1, 1,
              {floatBits(-0.25f), floatBits(1.5f), floatBits(0.3f), floatBits(NaN), floatBits(Inf),
               floatBits(-Inf), floatBits(-0.0f), floatBits(tiny), floatBits(0.25f)}),
         gray({0.0f, 1.0f, 0.3f, NaN, 1.0f, 0.0f, 0.0f, tiny, 0.25f})},
        {"float32 3F 80 00 00 in MM", withFormat(row(1, 32, 1, 1, bytes({0x3F, 0x80, 0, 0}), false), 3),
         gray({1.0f})},
        {"float32 3F 80 00 00 in II", withFormat(row(1, 32, 1, 1, bytes({0x3F, 0x80, 0, 0})), 3),
         gray({std::ldexp(float(0x803F), -149)})},
        {"float64 limits",
         ieee(64, 1, 1,
              {d64(1e300), d64(1e-50), d64(0.1), d64(1.0000000001), d64(std::nan("")), d64(-1e-50)}),
         gray({1.0f, 0.0f, 0.1f, 1.0f, NaN, 0.0f})},
        {"float64 in MM", ieee(64, 1, 1, {d64(0.1)}, false), gray({0.1f})},
        {"float white is zero", ieee(32, 1, 0, {floatBits(2.0f), floatBits(0.25f), floatBits(NaN)}),
         gray({0.0f, 0.75f, NaN})},
        {"float24 patterns",
         ieee(24, 1, 1,
              {0x3F0000, 0x3E0000, 0x3E8000, 0, 0x800000, 0x400000, 0x7F0000, 0xBF0000, 0x000001, 0x010000}),
         gray({1.0f, 0.5f, 0.75f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, std::ldexp(1.0f, -78),
               std::ldexp(1.0f, -62)})},
        {"float24 in MM", ieee(24, 1, 1, {0x3E8000}, false), gray({0.75f})},
        // Half samples are exact on both roads: 1.0 is 1.0.
        {"half",
         withFormat(row(6, 16, 1, 1, packSamples({0x0000, 0x3800, 0x3C00, 0x7C00, 0x8000, 0x0001}, 16)), 3),
         gray({0.0f, 0.5f, 1.0f, 1.0f, 0.0f, std::ldexp(1.0f, -24)})},
        // Ten samples, so that eight take the row loop's vector lanes: -0, the largest finite
        // half, exponent 31 (finite, then limited), subnormals, the smallest normal, just below
        // and just above 1.
        {"half row",
         withFormat(
             row(10, 16, 1, 1,
                 packSamples({0x8000, 0x7BFF, 0x7E00, 0x0001, 0x03FF, 0x0400, 0x3BFF, 0x3C01, 0xB800, 0x3800},
                             16)),
             3),
         gray({0.0f, 1.0f, 1.0f, std::ldexp(1.0f, -24), std::ldexp(1023.0f, -24), std::ldexp(1.0f, -14),
               1.0f - std::ldexp(1.0f, -11), 1.0f, 0.0f, 0.5f})},
        {"float32 predictor",
         withPredictor(ieee(32, 1, 1, {floatBits(0.75f), floatBits(0.5f), floatBits(-0.5f)})),
         gray({0.75f, 1.0f, 0.75f})},
        {"float64 predictor", withPredictor(ieee(64, 1, 1, {d64(0.75), d64(0.5), d64(-0.5)})),
         gray({0.75f, 1.0f, 0.75f})},
        {"float24 predictor", withPredictor(ieee(24, 1, 1, {0x3E0000, 0x3E0000, 0xBE0000})),
         gray({0.5f, 1.0f, 0.5f})},
        // Zero differences add nothing: the running value stays.
        {"half predictor zero differences",
         withFormat(withPredictor(row(3, 16, 1, 1, packSamples({0x3800, 0, 0}, 16))), 3),
         gray({0.5f, 0.5f, 0.5f})},
        {"float24 predictor zero differences", withPredictor(ieee(24, 1, 1, {0x3E0000, 0, 0})),
         gray({0.5f, 0.5f, 0.5f})},
        // Lab a and b take 0.5 before the limit: negative values stay below neutral.
        {"float32 Lab",
         ieee(32, 3, 8,
              {floatBits(0.5f), floatBits(-0.25f), floatBits(0.75f), floatBits(1.5f), floatBits(-1.0f),
               floatBits(NaN)}),
         opaque({0.5f, 0.25f, 1.0f, 1.0f, 0.0f, NaN}, 3)},
        {"half Lab", withFormat(row(1, 16, 3, 8, packSamples({0x3800, 0xB400, 0x3400}, 16)), 3),
         opaque({0.5f, 0.25f, 0.75f}, 3)},
        {"float64 Lab predictor",
         withPredictor(ieee(64, 3, 8, {d64(0.5), d64(-0.25), d64(0.0), d64(0.0), d64(-0.5), d64(0.25)})),
         opaque({0.5f, 0.25f, 0.5f, 0.5f, 0.0f, 0.75f}, 3)},
        {"float32 palette 3.7 -1.5",
         withMap(ieee(32, 1, 3, {floatBits(3.7f), floatBits(-1.5f), floatBits(8.0f)}),
                 map(65536, [&](uint32_t i) { return i == 65535 ? 0 : colour(i); })),
         opaque({1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.50000763f, 0.0f, 1.0f}, 3)},
        {"float64 palette, huge and NaN give 0", palette64,
         opaque({1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, 3)},
        {"float24 palette 8.125 -1.0",
         withMap(ieee(24, 1, 3, {0x420400, 0xBF0000}),
                 map(65536, [](uint32_t i) { return i == 8 ? 32768 : (i == 65535 ? 65535 : 0); })),
         opaque({0.50000763f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}, 3)},
        {"half palette 5.0 0",
         withFormat(withMap(row(2, 16, 1, 3, packSamples({0x4500, 0x0000}, 16)),
                            map(8, [](uint32_t i) { return i == 5 ? 65535 : 0; })),
                    3),
         opaque({1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, 3)},
        {"float32 palette predictor",
         withPredictor(withMap(ieee(32, 1, 3, {floatBits(1.5f), floatBits(1.75f)}), map(8, colour))),
         opaque({0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}, 3)},
        {"float32 palette alpha",
         withExtra(
             withMap(ieee(32, 2, 3, {floatBits(3.0f), floatBits(2.0f), floatBits(3.0f), floatBits(NaN)}),
                     map(8, colour))),
         {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, NaN}},
    };
    checkCases(cases);
}

// Predictor 2 with a one-plane division: the running value adds the dropped columns.
TEST(TiffSampleFormats, FloatPredictorAddsDroppedColumns)
{
    // Four columns at division 2 leave columns 0 and 2. Column 2 must still include the difference
    // of column 1, which is not stored in the plane.
    TiffSpec s =
        withPredictor(ieee(32, 1, 1, {floatBits(0.1f), floatBits(0.2f), floatBits(0.3f), floatBits(0.4f)}));
    s.height = 2;
    // The second row repeats the first, to fill a height of 2. The division drops it again, so the
    // expected plane is one row of two pixels.
    s.blocks[0] += s.blocks[0];
    PixelPlane plane;
    ASSERT_TRUE(vftest::readTiffPlane(vftest::makeTiff(s), plane, nullptr, 2).isEmpty());
    // Added from left to right as the reader's running value is. Float addition depends on the
    // order, and the comparison is by bits, so 0.1f + (0.2f + 0.3f) would not be a valid
    // expectation.
    const float sum = (0.1f + 0.2f) + 0.3f;
    EXPECT_EQ(floatPatterns(plane), patterns(gray({0.1f, sum})));
}

// Every depth and format in every layout: the two-plane image plane is the one-plane plane, and
// preview pixel (i, j) is image pixel (i x d, j x d).
TEST(TiffSampleFormats, BothRoadsAgreeOnEveryDepth)
{
    // The tags that vary between the files. `planar` is 1 for interleaved samples and 2 for
    // separate planes, and `spp` counts the entries of `extra`.
    struct Layout {
        const char* name;
        uint32_t spp;
        int photometric;
        uint32_t planar;
        uint32_t predictor;
        std::vector<uint16_t> extra;
    };
    // Chosen so that each photometric kind meets the predictor, separate planes or an alpha at
    // least once, without trying every combination.
    const Layout layouts[] = {
        {"gray", 1, 1, 1, 1, {}},
        {"white is zero predictor", 1, 0, 1, 2, {}},
        {"rgba chunky", 4, 2, 1, 1, {2}},
        {"rgb planar predictor", 3, 2, 2, 2, {}},
        {"lab chunky", 3, 8, 1, 1, {}},
        {"lab planar predictor", 3, 8, 2, 2, {}},
        {"cmyk alpha planar", 5, 5, 2, 1, {1}},
        {"palette alpha chunky", 2, 3, 1, 1, {2}},
        {"palette planar predictor", 1, 3, 2, 2, {}},
    };
    struct Depth {
        uint32_t bits, format;
    };
    // 23 depths in all: integers of 1 to 16, 24, 32 and 64 bits, and floats of 16, 24, 32 and 64.
    // With two block kinds and nine layouts this makes 414 files, each read at three preview
    // sizes.
    std::vector<Depth> depths;
    for (uint32_t bits = 1; bits <= 16; ++bits)
        depths.push_back({bits, 1});
    for (uint32_t bits : {24u, 32u, 64u})
        depths.push_back({bits, 1});
    for (uint32_t bits : {16u, 24u, 32u, 64u})
        depths.push_back({bits, 3});
    std::vector<uint16_t> colorMap(3 * 65536);
    // The unsigned product wraps at 2^32 and its top 16 bits are kept, which scatters neighbouring
    // entries. A lookup that is off by one entry or one channel therefore gives a clearly
    // different colour.
    for (uint32_t i = 0; i < colorMap.size(); ++i)
        colorMap[i] = uint16_t(i * 2654435761u >> 16);
    for (const Depth& depth : depths) {
        // Hides the function `ieee` of the same name for the rest of this loop.
        const bool ieee = depth.format == 3;
        // Sample patterns of the depth: for floats a spread of values in and out of 0..1, NaN and
        // infinities among them; palette indices small enough for the map.
        const auto sample = [&](uint32_t x, uint32_t y, uint32_t k, bool index) -> uint64_t {
            // The value depends on x, y and k alone, so the fixture may ask for samples in any
            // order, as strips, tiles and separate planes need, and still describe the same
            // picture.
            const uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ ((k + 1) * 83492791u);
            const uint32_t mix = (h ^ (h >> 13)) * 0x5bd1e995u;
            if (!ieee) {
                const uint64_t wide = uint64_t(mix) << 32 | (mix * 2654435761u);
                // 64 bits are handled apart because shifting a 64-bit one by 64 is undefined.
                const uint64_t v = depth.bits == 64 ? wide : wide & ((uint64_t(1) << depth.bits) - 1);
                // An index stays below 256, and below 2^bits at smaller depths, so it always lies
                // in the map built further down.
                return index ? v & 0xFF : v;
            }
            const float choices[] = {0.0f, 0.25f, 0.5f, 1.0f,   -0.5f, 2.0f,
                                     NaN,  Inf,   -Inf, 0.125f, 7.0f,  -0.0f};
            // The offset is one of sixteen steps from 0 to 15/64, so the twelve choices spread
            // into many values; NaN and the infinities absorb it. Indices are whole numbers from 0
            // to 39.
            const float f = index ? float(mix % 40) : choices[mix % 12] + float(mix >> 28) / 64.0f;
            switch (depth.bits) {
            case 16: {
                // half: the float's sign, exponent (rebased) and top mantissa bits
                const uint32_t b = uint32_t(floatBits(f));
                // Moves the exponent from bias 127 to the half's bias 15: for 0.5 it is 126 - 127
                // + 15 = 14, giving 0x3800.
                const int e = int((b >> 23) & 0xFF) - 127 + 15;
                const uint32_t sign = (b >> 16) & 0x8000;
                // NaN needs its own pattern, since the exponent limit below would turn it into
                // infinity.
                if (std::isnan(f))
                    return 0x7E00;
                // Values too small for a normal half become a signed zero, and exponents of 31 and
                // more become infinity. The mantissa is cut to its top ten bits, not rounded.
                return sign | (e <= 0 ? 0 : e >= 31 ? 0x7C00 : uint32_t(e) << 10 | ((b >> 13) & 0x3FF));
            }
            case 24: {
                const uint32_t b = uint32_t(floatBits(f));
                // The new bias is 63, so 0.5 gives 126 - 64 = 62 and the pattern 0x3E0000.
                const int e = int((b >> 23) & 0xFF) - 64;
                // The sign moves from bit 31 to bit 23 and the top 16 of the 23 mantissa bits are
                // kept. Infinity and NaN arrive with e = 191 and are held at 127, the largest
                // exponent seven bits can carry.
                return (b >> 8 & 0x800000) |
                       (e <= 0 ? 0 : uint32_t(std::min(e, 127)) << 16 | ((b >> 7) & 0xFFFF));
            }
            case 32:
                return floatBits(f);
            default:
                // The small addend gives most doubles bits that a float cannot hold, so both roads
                // have to narrow them in the same way.
                return vftest::doubleBits(double(f) + 1e-12 * (mix & 0xFF));
            }
        };
        for (bool tiled : {false, true}) {
            for (const Layout& l : layouts) {
                const bool palette = l.photometric == 3;
                TiffSpec s;
                // The size fits no block evenly: tiles of 16 x 32 need three across and two down,
                // with 5 columns and 2 rows used in the last ones, and strips of 5 rows leave 4 in
                // the last.
                s.width = 37;
                s.height = 34;
                s.bitsPerSample = depth.bits;
                s.sampleFormat = depth.format;
                s.samplesPerPixel = l.spp;
                s.photometric = l.photometric;
                s.planar = l.planar;
                s.predictor = l.predictor;
                s.extraSamples = l.extra;
                // Strips and tiles of one depth get opposite byte orders, so every depth is read
                // in both: 16 bits as II in strips and MM in tiles.
                s.littleEndian = (depth.bits + (tiled ? 1 : 0)) % 2 == 0;
                // A map has 2^bits entries per channel up to 16 bits and 65536 for the deeper
                // samples, which matches the low 16 bits they use as an index.
                if (palette)
                    s.colorMap.assign(colorMap.begin(),
                                      colorMap.begin() +
                                          3 * (depth.bits <= 16 ? (size_t(1) << depth.bits) : 65536));
                if (tiled) {
                    s.tileWidth = 16;
                    s.tileLength = 32;
                } else {
                    s.rowsPerStrip = 5;
                }
                // Only sample 0 of a palette pixel is an index; the alpha after it takes the full
                // range of patterns.
                const QByteArray file = vftest::makeLayoutTiff(s, [&](uint32_t x, uint32_t y, uint32_t k) {
                    return sample(x, y, k, palette && k == 0);
                });
                // Two sizes smaller than the 37 x 34 picture and one larger than it.
                for (uint32_t size : {4u, 9u, 1000u}) {
                    SCOPED_TRACE(testing::Message()
                                 << l.name << ", " << depth.bits << " bits, format " << depth.format << ", "
                                 << (tiled ? "tiles" : "strips") << ", preview size " << size);
                    const Roads r = readRoads(file, size);
                    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
                    const std::vector<uint32_t> one = comparable(r.one);
                    const std::vector<uint32_t> image = comparable(r.image);
                    const std::vector<uint32_t> small = comparable(r.preview);
                    // Fatal, because the preview is then judged against the one-plane elements,
                    // and that would say little if the two roads already differed.
                    ASSERT_EQ(image, one);
                    EXPECT_EQ(r.preview.colorType(), r.one.colorType());
                    const uint32_t d = PreviewDivisor(37, 34, size);
                    // Sides round up, so a partial step at the right or bottom edge still gives a
                    // pixel: with d = 4 the preview would be 10 x 9.
                    ASSERT_EQ(r.preview.size(), Zenfa::ISize(int((37 + d - 1) / d), int((34 + d - 1) / d)));
                    // Elements per pixel, taken from the plane itself so that alpha and the number
                    // of colours need no separate rule for each layout.
                    const uint32_t n = uint32_t(one.size() / (37 * 34));
                    EXPECT_TRUE(vftest::isDecimation(small, uint32_t(r.preview.width()), one, 37, n, d));
                }
            }
        }
    }
}

} // namespace
