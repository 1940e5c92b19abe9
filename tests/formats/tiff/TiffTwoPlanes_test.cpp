// The two-plane TIFF sample reader on files built here: the preview divisor, the image plane
// against the one-plane reader and the preview against the image for every layout at 8 and 16
// bits, the block walk's counters, short decodes and cancel, and the 8-bit, 16-bit and
// half-float members' arithmetic.

#include "support/CancelAtStep.h"
#include "support/TiffFixtures.h"
#include "support/TiffStepLog.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/TiffFileStruct.h"
#include "frame/ProgressData.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::packSamples;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Result of one two-plane read. The planes are kept even when error is set, which lets the failure
// tests look at the rows stored before the read stopped.
struct TwoPlanes {
    QString error;
    PixelPlane image;
    PixelPlane preview;
    // Block counter reported by the reader. It runs on through the passes of a planar file, so
    // three strips for each of three sample planes end at 9.
    uint32_t nextBlock = 0;
};

// Reads the file from memory and hands back whatever the reader left behind. Nothing is asserted
// here: a caller checks error first, and an empty string means success.
TwoPlanes readTwo(const QByteArray& file, uint32_t previewSize,
                  Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    TwoPlanes r;
    r.error = vftest::readTiffPlanes(file, r.image, r.preview, previewSize, progress, &r.nextBlock);
    return r;
}

// Repeatable noise for sample s of pixel (x, y). Unsigned arithmetic wraps modulo 2^32, and s + 1
// keeps the third factor in play for sample 0, so pixel (0, 0) does not start from zero. Callers
// mask the result down to the width they need.
uint32_t hashValue(uint32_t x, uint32_t y, uint32_t s)
{
    uint32_t h = x * 73856093u ^ y * 19349663u ^ (s + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

TEST(TiffTwoPlanes, PreviewDivisor)
{
    struct Case {
        uint32_t width, height, size, divisor;
    };
    // The expected values fit the largest of 1, 2, 4 and 8 whose product with the size does not
    // exceed the longer side. With 512, a side of 4096 reaches 8 x 512 and gives 8, while 4095
    // falls one short and gives 4. The shorter side has no say, as 5000 x 3 shows, and size 0
    // gives 8.
    const Case cases[] = {{600, 400, 512, 1},   {1024, 100, 512, 2},  {4096, 4096, 512, 8},
                          {4095, 10, 512, 4},   {5000, 3, 512, 8},    {1001, 1100, 512, 2},
                          {1023, 1000, 512, 1}, {4000, 3000, 512, 4}, {1, 1, 0, 8},
                          {0, 0, 0, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(PreviewDivisor(c.width, c.height, c.size), c.divisor) << c.width << " x " << c.height;

    // The preview plane's size is rounded up: column 1000 of a 1001-wide image is the last one.
    TiffSpec s;
    s.width = 1001;
    s.height = 1100;
    s.rowsPerStrip = 64;
    const QByteArray file =
        vftest::makeLayoutTiff(s, [](uint32_t x, uint32_t y, uint32_t) { return (x + y) & 0xFF; });
    TwoPlanes r = readTwo(file, 512);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.preview.size(), Zenfa::ISize(501, 550));
    const std::vector<uint32_t> px = vftest::planeElements(r.preview);
    // The last preview pixel (500, 549) comes from image pixel (1000, 1098). Gray planes hold two
    // elements a pixel, gray then alpha, hence the factor 2 in the index.
    EXPECT_EQ(px[(549 * 501 + 500) * 2], (1000 + 1098) & 0xFFu);
}

// Every layout at 8 and 16 bits: the image plane is the one-plane reader's plane, and preview
// pixel (i, j) is image pixel (i x d, j x d), alpha included.
TEST(TiffTwoPlanes, ImageAsOnePlaneAndPreviewDecimated)
{
    // One sample arrangement. The numeric fields go into the TIFF tags unchanged: planar 1
    // interleaves the samples and 2 stores them plane by plane, predictor 2 stores horizontal
    // differences, and extra lists the ExtraSamples values.
    struct Layout {
        const char* name;
        uint32_t spp;
        int photometric;
        uint32_t planar;
        uint32_t predictor;
        std::vector<uint16_t> extra;
        bool palette;
    };
    const Layout layouts[] = {
        {"gray", 1, 1, 1, 1, {}, false},
        {"white is zero", 1, 0, 1, 1, {}, false},
        {"rgb chunky", 3, 2, 1, 1, {}, false},
        {"rgba chunky", 4, 2, 1, 1, {2}, false},
        {"rgb planar", 3, 2, 2, 1, {}, false},
        {"rgba planar", 4, 2, 2, 1, {1}, false},
        {"cmyk planar", 4, 5, 2, 1, {}, false},
        {"lab chunky", 3, 8, 1, 1, {}, false},
        {"lab planar", 3, 8, 2, 1, {}, false},
        {"rgb predictor", 3, 2, 1, 2, {}, false},
        {"gray alpha planar predictor", 2, 1, 2, 2, {2}, false},
        {"palette", 1, 3, 1, 1, {}, true},
        {"palette alpha chunky", 2, 3, 1, 1, {2}, true},
        {"palette alpha planar", 2, 3, 2, 2, {2}, true},
    };
    // A TIFF colour map is three runs, all reds, then all greens, then all blues, so 256 entries
    // need 768 values.
    std::vector<uint16_t> map(3 * 256);
    for (uint32_t i = 0; i < map.size(); ++i)
        map[i] = uint16_t(hashValue(i, 7, 7));
    // Two depths, two block shapes and 14 layouts give 56 files, and each is read at four preview
    // sizes.
    for (uint32_t bits : {8u, 16u}) {
        for (bool tiled : {false, true}) {
            for (const Layout& l : layouts) {
                TiffSpec s;
                // Neither side divides evenly. Tiles of 16 leave 8 columns and 4 rows at the
                // edges, and strips of 7 leave a last strip of one row. Strip starts such as row 7
                // also miss the rows a divisor of 2, 4 or 8 keeps, so the preview rows must be
                // counted from the image's top and not from the strip's.
                s.width = 40;
                s.height = 36;
                s.bitsPerSample = bits;
                s.samplesPerPixel = l.spp;
                s.photometric = l.photometric;
                s.planar = l.planar;
                s.predictor = l.predictor;
                s.extraSamples = l.extra;
                // The 16-bit files are big-endian and the 8-bit ones little-endian; byte order has
                // an effect on samples just in the 16-bit case.
                s.littleEndian = bits == 8;
                if (l.palette)
                    s.colorMap = map;
                if (tiled) {
                    s.tileWidth = 16;
                    s.tileLength = 16;
                } else {
                    s.rowsPerStrip = 7;
                }
                // Palette indices stay inside the 256-entry map, differenced ones too.
                const QByteArray file = vftest::makeLayoutTiff(s, [&](uint32_t x, uint32_t y, uint32_t k) {
                    // With predictor 2 the returned value is a stored difference. A strip row
                    // starts at 127 or less and then climbs by 1 a column, reaching at most 127 +
                    // 39 = 166. Without the predictor the index is cut to 8 bits even in 16-bit
                    // files, since the map ends at entry 255.
                    const uint32_t v = hashValue(x, y, k);
                    return l.palette && k == 0 ? (l.predictor == 2 ? (x ? 1u : v & 0x7F) : v & 0xFF)
                                               : v & ((1u << bits) - 1);
                });
                // The one-plane reader's result is the reference for both planes, so it has to
                // succeed before the comparisons mean anything.
                PixelPlane single;
                ASSERT_TRUE(vftest::readTiffPlane(file, single).isEmpty());
                const std::vector<uint32_t> expected = vftest::planeElements(single);
                // For the longer side of 40 these sizes give the divisors 8, 4, 2 and 1.
                for (uint32_t size : {5u, 10u, 20u, 1000u}) {
                    SCOPED_TRACE(testing::Message()
                                 << l.name << ", " << bits << " bits, " << (tiled ? "tiles" : "strips")
                                 << ", preview size " << size);
                    const TwoPlanes r = readTwo(file, size);
                    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
                    EXPECT_EQ(vftest::planeElements(r.image), expected);
                    EXPECT_EQ(r.image.channels(), single.channels());
                    EXPECT_EQ(r.preview.channels(), single.channels());
                    EXPECT_EQ(r.preview.colorType(), single.colorType());
                    const uint32_t d = PreviewDivisor(40, 36, size);
                    // Sizes round up: with d = 8 the preview is 5 x 5, the last row standing for
                    // image row 32. The assertion comes before the element check, which relies on
                    // these dimensions.
                    ASSERT_EQ(r.preview.size(), Zenfa::ISize(int((40 + d - 1) / d), int((36 + d - 1) / d)));
                    const std::vector<uint32_t> small = vftest::planeElements(r.preview);
                    // Elements per pixel including alpha, found from the plane itself so that
                    // gray, RGB and CMYK share the same check.
                    const uint32_t n = uint32_t(expected.size() / (40 * 36));
                    EXPECT_TRUE(vftest::isDecimation(small, uint32_t(r.preview.width()), expected, 40, n, d));
                }
            }
        }
    }
}

// A palette image whose ExtraSamples names an alpha plane the file does not carry: the index pass
// is the last pass, so it makes the preview.
TEST(TiffTwoPlanes, PaletteWithoutItsAlphaPlaneStillHasAPreview)
{
    TiffSpec s;
    s.width = 32;
    s.height = 32;
    s.photometric = 3;
    s.planar = 2;
    s.extraSamples = {2};
    // With every map entry at 0xFFFF, index 9 yields 255 in each colour, which tells a filled
    // preview from one left at zero.
    s.colorMap = std::vector<uint16_t>(3 * 256, 0xFFFF);
    s.rowsPerStrip = 32;
    const QByteArray file = vftest::makeLayoutTiff(s, [](uint32_t, uint32_t, uint32_t) { return 9u; });
    const TwoPlanes r = readTwo(file, 8);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    const std::vector<uint32_t> px = vftest::planeElements(r.preview);
    ASSERT_EQ(r.preview.size(), Zenfa::ISize(8, 8));
    EXPECT_EQ(px[0], 255u);
    // The third colour of the last pixel (7, 7), four elements to a pixel; together with px[0] it
    // shows that the preview was filled to its end.
    EXPECT_EQ(px[(8 * 8 - 1) * 4 + 2], 255u);
}

TEST(TiffTwoPlanes, CountersAndProgress)
{
    // Planar RGB strips, 40 rows of 16: three strips a pass, nine in all, 120 steps.
    TiffSpec s;
    s.width = 16;
    s.height = 40;
    s.samplesPerPixel = 3;
    s.photometric = 2;
    s.planar = 2;
    s.rowsPerStrip = 16;
    const QByteArray planar =
        vftest::makeLayoutTiff(s, [](uint32_t x, uint32_t, uint32_t k) { return x + k; });
    vftest::TiffStepLog log;
    TwoPlanes r = readTwo(planar, 512, &log);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.nextBlock, 9u);
    // One step is counted per row and pass, 3 x 40. The total announced to the progress object
    // must be the same number, or the bar would stop short or overrun.
    EXPECT_EQ(log.steps, 120);
    EXPECT_EQ(log.lastTotal, 120);
    EXPECT_TRUE(log.stages.empty());

    // RowsPerStrip above the image length: one strip.
    TiffSpec one = s;
    // Interleaving the samples is what brings the count down to one block; separate planes would
    // need a strip for each of the three.
    one.planar = 1;
    one.rowsPerStrip = 100;
    r = readTwo(vftest::makeLayoutTiff(one, [](uint32_t x, uint32_t, uint32_t) { return x; }), 512);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.nextBlock, 1u);

    // 100 x 100 in 64 x 64 tiles: four tiles, the right and bottom ones clipped in both planes.
    TiffSpec tiles;
    tiles.width = 100;
    tiles.height = 100;
    tiles.tileWidth = 64;
    tiles.tileLength = 64;
    r = readTwo(
        vftest::makeLayoutTiff(tiles, [](uint32_t x, uint32_t y, uint32_t) { return (x ^ y) & 0xFF; }), 50);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.nextBlock, 4u);
    EXPECT_EQ(r.preview.size(), Zenfa::ISize(50, 50));
    const std::vector<uint32_t> px = vftest::planeElements(r.preview);
    // Preview (49, 49) is image (98, 98), which lies in the fourth tile, 34 columns and rows from
    // its corner.
    EXPECT_EQ(px[(49 * 50 + 49) * 2], (98u ^ 98u) & 0xFF);
    // Preview (40, 49) is image (80, 98), and 80 xor 98 is 50, a value other than zero, so an
    // unfilled corner would fail here.
    EXPECT_EQ(px[(49 * 50 + 40) * 2], (80u ^ 98u) & 0xFF);
}

TEST(TiffTwoPlanes, ShortDecodeKeepsTheRowsBeforeIt)
{
    // Eight rows of 4 pixels in two strips; the second strip lies two bytes before the file's end.
    TiffSpec s;
    s.width = 4;
    s.height = 8;
    s.rowsPerStrip = 4;
    // Each strip is 16 bytes of its own gray level, so a value found in the plane names the strip
    // it came from.
    s.blocks = {packSamples(std::vector<uint32_t>(16, 50), 8), packSamples(std::vector<uint32_t>(16, 60), 8)};
    TiffSpec cut = s;
    // The second offset leaves 2 of the strip's 16 bytes to read, not even one full row of 4. The
    // uncut file is built first because its size is needed for the offset.
    cut.offsetsOverride = {8, uint32_t(vftest::makeTiff(s).size() - 2)};
    // Size 3 against the longer side of 8 gives divisor 2, as 3 x 4 would exceed 8. The preview is
    // therefore 2 x 4.
    const TwoPlanes r = readTwo(vftest::makeTiff(cut), 3);
    EXPECT_EQ(r.error, QStringLiteral("Read error!"));
    const std::vector<uint32_t> image = vftest::planeElements(r.image);
    const std::vector<uint32_t> preview = vftest::planeElements(r.preview);
    ASSERT_EQ(r.preview.size(), Zenfa::ISize(2, 4));
    EXPECT_EQ(preview[(2 * 2) * 2], 0u); // preview row 2 would be image row 4
    // Image row 3 is the last row of the intact strip and must survive the failure that follows
    // it.
    EXPECT_EQ(image[(3 * 4) * 2], 50u);
    EXPECT_EQ(image[(4 * 4) * 2], 0u);
    EXPECT_EQ(image[1], 0u);              // no alpha fill after a failure
    EXPECT_EQ(preview[(1 * 2) * 2], 50u); // preview row 1 is image row 2
    EXPECT_EQ(preview[(1 * 2 + 1) * 2 + 1], 0u);
}

TEST(TiffTwoPlanes, CancelAfterTheFirstRowStoresIt)
{
    TiffSpec s;
    s.width = 3;
    s.height = 4;
    s.blocks = {packSamples(std::vector<uint32_t>(12, 70), 8)};
    vftest::CancelAtStep progress(1);
    // The flag is raised before the read starts, yet row 0 is expected in both planes: a row is
    // stored before the cancel takes effect, and row 1 is not reached.
    progress.cancel.exchange(true);
    const TwoPlanes r = readTwo(vftest::makeTiff(s), 1000, &progress);
    EXPECT_EQ(r.error, QStringLiteral("Canceled by user"));
    const std::vector<uint32_t> image = vftest::planeElements(r.image);
    const std::vector<uint32_t> preview = vftest::planeElements(r.preview);
    EXPECT_EQ(image[0], 70u);
    EXPECT_EQ(image[3 * 2], 0u);
    EXPECT_EQ(preview[0], 70u);
    // Size 1000 exceeds both sides, so the divisor is 1 and the preview has the image's indices.
    // Element 3 x 2 opens row 1 in either plane.
    EXPECT_EQ(preview[3 * 2], 0u);
    EXPECT_TRUE(progress.stages.empty());
}

// One pixel of a one-row image through the two-plane dispatch; elements of the image plane.
struct MemberCase {
    const char* name;
    TiffSpec spec;
    std::vector<uint32_t> expected;
};

// Builds a spec whose single block holds the given samples. The flag little governs both the
// packing and the declared byte order, so they agree unless a test changes littleEndian
// afterwards.
TiffSpec oneRow(uint32_t width, uint32_t bits, uint32_t spp, int photometric,
                const std::vector<uint32_t>& samples, bool little = true)
{
    TiffSpec s;
    s.width = width;
    s.bitsPerSample = bits;
    s.samplesPerPixel = spp;
    s.photometric = photometric;
    s.littleEndian = little;
    s.blocks = {packSamples(samples, int(bits), little)};
    return s;
}

TEST(TiffTwoPlanes, EightBitMembers)
{
    TiffSpec palette = oneRow(1, 8, 1, 3, {2});
    // A map of four entries per colour: red occupies 0 to 3, green 4 to 7 and blue 8 to 11, so
    // index 2 finds its colours at 2, 6 and 10. An 8-bit plane takes the high byte, turning 0x80FF
    // into 128 and 0x00FF into 0.
    palette.colorMap = std::vector<uint16_t>(3 * 4, 0);
    palette.colorMap[2] = 0xFFFF;
    palette.colorMap[4 + 2] = 0x80FF;
    palette.colorMap[8 + 2] = 0x00FF;
    TiffSpec paletteAlpha = oneRow(1, 8, 2, 3, {2, 77});
    paletteAlpha.colorMap = palette.colorMap;
    paletteAlpha.extraSamples = {2};
    // Differences add up modulo 256: 10, 30, then 280 which wraps to 24, then 31.
    TiffSpec predictor = oneRow(4, 8, 1, 1, {10, 20, 250, 7});
    predictor.predictor = 2;
    // Three colours and two extra samples. The first extra, 4, becomes the alpha and the 5 is
    // dropped.
    TiffSpec twoExtras = oneRow(1, 8, 5, 2, {1, 2, 3, 4, 5});
    twoExtras.extraSamples = {1, 2};
    // The predictor has to be undone before the palette lookup. Looking up the stored 100 instead
    // of the sum 44 would give black in place of 0x12.
    TiffSpec paletteSum = oneRow(2, 8, 1, 3, {200, 100});
    paletteSum.predictor = 2;
    paletteSum.colorMap = std::vector<uint16_t>(3 * 256, 0);
    paletteSum.colorMap[44] = 0x1234; // (200 + 100) mod 256
    // White-is-zero values become 255 - v. The signed a* and b* of Lab are shifted by 128, so 0x7F
    // (127) reads 255 and 0x80 (-128) reads 0, while L* stays as stored.
    const MemberCase cases[] = {
        {"white is zero 0", oneRow(1, 8, 1, 0, {0}), {255, 255}},
        {"white is zero 255", oneRow(1, 8, 1, 0, {255}), {0, 255}},
        {"lab 0", oneRow(1, 8, 3, 8, {0x64, 0x00, 0x00}), {0x64, 128, 128, 255}},
        {"lab 127 -128", oneRow(1, 8, 3, 8, {0x64, 0x7F, 0x80}), {0x64, 255, 0, 255}},
        {"palette", palette, {255, 128, 0, 255}},
        {"palette alpha", paletteAlpha, {255, 128, 0, 77}},
        {"predictor", predictor, {10, 255, 30, 255, 24, 255, 31, 255}},
        {"palette predictor", paletteSum, {0, 0, 0, 255, 0x12, 0, 0, 255}},
        {"first extra sample", twoExtras, {1, 2, 3, 4}},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoPlanes r = readTwo(vftest::makeTiff(c.spec), 512);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_EQ(vftest::planeElements(r.image), c.expected);
        EXPECT_EQ(vftest::planeElements(r.preview), c.expected);
    }
}

TEST(TiffTwoPlanes, SixteenBitMembers)
{
    TiffSpec bigEndian = oneRow(1, 16, 1, 1, {0x1234}, false);
    TiffSpec littleEndian = oneRow(1, 16, 1, 1, {0x1234}, false);
    littleEndian.littleEndian = true; // the same bytes 0x12 0x34 in an "II" file
    TiffSpec signedGray = oneRow(1, 16, 1, 1, {0xFFFF});
    TiffSpec rgbPredictor = oneRow(2, 16, 3, 2, {100, 200, 300, 65535, 65535, 65535});
    rgbPredictor.predictor = 2;
    // The second row shows that the differences start afresh with each row: 5, 6, 7 stays itself
    // and is not added to the 99, 199, 299 ending row 0. Within row 0, adding 65535 modulo 65536
    // takes 1 away.
    rgbPredictor.height = 2;
    // Both rows belong to the one strip, so the second row's bytes are appended to the existing
    // block.
    rgbPredictor.blocks[0] += packSamples({5, 6, 7, 1, 1, 1}, 16);
    // Five entries per colour put green at 5 + 3 and blue at 10 + 3. At 16 bits the map values
    // arrive whole, not cut to their high byte.
    TiffSpec palette = oneRow(1, 16, 1, 3, {3});
    palette.colorMap = std::vector<uint16_t>(3 * 5, 0);
    palette.colorMap[3] = 0xABCD;
    palette.colorMap[5 + 3] = 0x0102;
    palette.colorMap[10 + 3] = 0xFFFF;
    const MemberCase cases[] = {
        {"big-endian 0x12 0x34", bigEndian, {0x1234, 65535}},
        {"little-endian 0x12 0x34", littleEndian, {0x3412, 65535}},
        {"white is zero", oneRow(3, 16, 1, 0, {0, 1000, 65535}), {65535, 65535, 64535, 65535, 0, 65535}},
        {"lab",
         oneRow(2, 16, 3, 8, {7, 0x0000, 0xFFFF, 8, 0x7FFF, 0x8000}),
         {7, 0x8000, 0x7FFF, 65535, 8, 0xFFFF, 0, 65535}},
        {"signed -1", signedGray, {65535, 65535}},
        {"rgb predictor",
         rgbPredictor,
         {100, 200, 300, 65535, 99, 199, 299, 65535, 5, 6, 7, 65535, 6, 7, 8, 65535}},
        {"palette", palette, {0xABCD, 0x0102, 0xFFFF, 65535}},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TwoPlanes r = readTwo(vftest::makeTiff(c.spec), 512);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_EQ(r.image.colorType(), -2);
        EXPECT_EQ(vftest::planeElements(r.image), c.expected);
        EXPECT_EQ(vftest::planeElements(r.preview), c.expected);
    }
}

TEST(TiffTwoPlanes, HalfFloatMembers)
{
    struct Half {
        uint16_t bits;
        float value;
    };
    // Expected values are those after limiting to 0..1. 2.0 and the patterns for positive infinity
    // and NaN give 1, negative ones give 0. NaN can be limited this way because the decoder treats
    // exponent 31 as an ordinary number.
    const Half table[] = {{0x0000, 0.0f},
                          {0x8000, 0.0f},
                          {0x0001, std::ldexp(1.0f, -24)},
                          {0x0400, std::ldexp(1.0f, -14)},
                          {0x3555, 0.333251953125f},
                          {0x3800, 0.5f},
                          {0x3C00, 1.0f},
                          {0x4000, 1.0f},
                          {0xBC00, 0.0f},
                          {0x7C00, 1.0f},
                          {0xFC00, 0.0f},
                          {0x7E00, 1.0f},
                          {0xFE00, 0.0f}};
    std::vector<uint32_t> samples;
    for (const Half& h : table)
        samples.push_back(h.bits);
    TiffSpec gray = oneRow(uint32_t(samples.size()), 16, 1, 1, samples);
    gray.sampleFormat = 3;
    TwoPlanes r = readTwo(vftest::makeTiff(gray), 512);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.image.colorType(), -3);
    std::vector<float> px = vftest::planeFloats(r.image);
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(px[2 * i], table[i].value) << std::hex << table[i].bits;
        EXPECT_EQ(px[2 * i + 1], 1.0f); // opaque alpha fill
    }
    EXPECT_EQ(vftest::planeFloats(r.preview), px);

    // The decode beyond the clamp: exponent 31 continues the normal formula.
    EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
    EXPECT_EQ(HalfToFloat(0xFBFF), -65504.0f);
    EXPECT_EQ(HalfToFloat(0x7FFF), 131008.0f);

    // White-is-zero floats become 1 - v within 0..1: 0.5 stays, 0 turns to 1, and 2.0 ends at 0.
    TiffSpec white = oneRow(3, 16, 1, 0, {0x3800, 0x0000, 0x4000});
    white.sampleFormat = 3;
    r = readTwo(vftest::makeTiff(white), 512);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(vftest::planeFloats(r.image), (std::vector<float>{0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f}));

    // Palette: 5.0 selects entry 5, -1.0 entry 65535; 65535 is 1.0.
    TiffSpec palette = oneRow(2, 16, 1, 3, {0x4500, 0xBC00});
    palette.sampleFormat = 3;
    // The map needs all 65536 entries per colour, since -1.0 selects the very last one. The test
    // puts red in entry 5 and green in entry 65535, so the two pixels cannot be mistaken for each
    // other.
    palette.colorMap = std::vector<uint16_t>(3 * 65536, 0);
    palette.colorMap[5] = 65535;
    palette.colorMap[65536 + 65535] = 65535;
    r = readTwo(vftest::makeTiff(palette), 512);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(vftest::planeFloats(r.image),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST(TiffTwoPlanes, OrientationTurnsBothPlanes)
{
    TiffSpec s;
    s.width = 100;
    s.height = 50;
    s.orientation = 6;
    // One bright pixel at the stored origin marks the corner. It also lands in the preview,
    // because pixel (0, 0) is kept for any divisor.
    const QByteArray file = vftest::makeLayoutTiff(
        s, [](uint32_t x, uint32_t y, uint32_t) { return x == 0 && y == 0 ? 200u : 1u; });
    const TwoPlanes r = readTwo(file, 50);
    ASSERT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.image.size(), Zenfa::ISize(50, 100));
    // The divisor is 2, so the stored preview is 50 x 25 and the turn swaps it to 25 x 50.
    EXPECT_EQ(r.preview.size(), Zenfa::ISize(25, 50));
    // Orientation 6 puts the stored top-left pixel at the top right.
    EXPECT_EQ(vftest::planeElements(r.image)[49 * 2], 200u);
    EXPECT_EQ(vftest::planeElements(r.preview)[24 * 2], 200u);
}

TEST(TiffTwoPlanes, DepthsWithoutAReader)
{
    for (uint32_t bits : {20u, 48u}) {
        SCOPED_TRACE(bits);
        TiffSpec s = oneRow(8, 8, 1, 1, std::vector<uint32_t>(8, 1));
        s.bitsPerSample = bits;
        // Eight pixels of 48 bits need 48 bytes. With 64 present, the refusal must come from the
        // depth and not from a short block.
        s.blocks = {QByteArray(64, '\0')};
        EXPECT_EQ(readTwo(vftest::makeTiff(s), 512).error, QStringLiteral("Unsupported bit depth!"));
    }
}

} // namespace
