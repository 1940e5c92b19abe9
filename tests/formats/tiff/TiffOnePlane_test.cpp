// The one-plane TIFF sample reader on files built here: the eight layout cases, what a pass reads
// and what it leaves alone, the block walk and its refusals, division, progress and cancel, what a
// strip pass allocates before its first row, and the dispatch in front of it (colour classes,
// depths, orientation).

#include "support/AllocationFailure.h"
#include "support/CancelAtStep.h"
#include "support/TiffFixtures.h"
#include "support/TiffStepLog.h"

#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffSampleWalk.h"
#include "frame/ProgressData.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <new>
#include <numeric>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::packRows;
using vftest::packSamples;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

// px is the plane laid out flat, row by row with the channels side by side: element c of pixel (x,
// y) is at (y x width + x) x channels + c. A gray picture has two channels, gray and alpha, so its
// gray values are at the even positions.
struct Result {
    QString error;
    PixelPlane plane;
    std::vector<uint32_t> px;
};

// px is filled even when the read failed, because a failed read can leave rows behind that the
// error and cancel tests look at. An empty error is the only sign of success.
Result read(const TiffSpec& spec, Zenfa::DataStorage::ProgressData* progress = nullptr, uint32_t division = 1)
{
    Result r;
    r.error = vftest::readTiffPlane(vftest::makeTiff(spec), r.plane, progress, division);
    r.px = vftest::planeElements(r.plane);
    return r;
}

std::vector<uint32_t> iota(size_t n, uint32_t start = 0)
{
    std::vector<uint32_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(TiffOnePlane, ChunkyRgbIgnoresAFourthSampleWithoutExtraSamples)
{
    TiffSpec s;
    s.width = 3;
    s.height = 2;
    s.samplesPerPixel = 4;
    s.photometric = 2;
    s.blocks = {packSamples(iota(24, 10), 8)};
    const Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    // One bit per channel: 0x201C has four bits set, so each pixel takes four elements of px, the
    // last being alpha.
    EXPECT_EQ(r.plane.channels(PixelPlane::AllChannels), 0x201Cu);
    ASSERT_EQ(r.px.size(), 24u);
    for (uint32_t p = 0; p < 6; ++p) {
        // Pixel p starts at stored value 10 + 4p. Pixel 1, for example, stores 14, 15, 16, 17, of
        // which 17 must not appear anywhere.
        EXPECT_EQ(r.px[p * 4 + 0], 10 + p * 4);
        EXPECT_EQ(r.px[p * 4 + 1], 11 + p * 4);
        EXPECT_EQ(r.px[p * 4 + 2], 12 + p * 4);
        EXPECT_EQ(r.px[p * 4 + 3], 255u); // filled, not sample 3
    }
}

TEST(TiffOnePlane, AlphaFromTheFirstOfTwoExtraSamples)
{
    // Chunky: five samples a pixel.
    TiffSpec s;
    s.width = 2;
    s.height = 1;
    s.samplesPerPixel = 5;
    s.photometric = 2;
    // Two samples beyond RGB: the first, of type 2, is unassociated alpha. The second is dropped,
    // so 5 and 10 are missing from the expected pixels.
    s.extraSamples = {2, 0};
    s.blocks = {packSamples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 2, 3, 4, 6, 7, 8, 9}));

    // Planar: planes 0 to 3 are read; plane 4's strip lies past the file and is never opened.
    s.planar = 2;
    // Only four blocks are given for five planes; extraOffsets supplies the offset of the fifth.
    s.blocks = {packSamples({1, 6}, 8), packSamples({2, 7}, 8), packSamples({3, 8}, 8),
                packSamples({4, 9}, 8)};
    s.extraOffsets = {0x7FFFFFF0};
    vftest::TiffStepLog log;
    r = read(s, &log);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(log.steps, 4);     // four passes of one row
    // The total counts the plane that is skipped as well, so a successful read can end at 4 of 5.
    EXPECT_EQ(log.lastTotal, 5); // SamplesPerPixel x rows

    // Tiles as well.
    TiffSpec t = s;
    t.planar = 1;
    // A chunky tile is one block for all samples, so the offset that belonged to the fifth plane
    // has to go.
    t.extraOffsets.clear();
    t.tileWidth = 16;
    t.tileLength = 16;
    std::vector<uint32_t> tile(16 * 16 * 5, 0);
    // The first ten samples of the tile are pixels 0 and 1 of its first row; the other 14 pixels
    // of that row are padding beyond the image width of 2.
    for (uint32_t i = 0; i < 10; ++i)
        tile[i] = i + 1;
    t.blocks = {packSamples(tile, 8)};
    r = read(t);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
}

TEST(TiffOnePlane, StripsLongerAndShorterThanTheImage)
{
    // RowsPerStrip above the image length: one strip.
    TiffSpec s;
    s.width = 2;
    s.height = 3;
    s.rowsPerStrip = 100;
    s.blocks = {packSamples(iota(6, 1), 8)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255}));

    // Planar, 2 rows a strip over 3 rows: plane 1 starts at its own first strip although plane 0
    // ended inside a short one.
    s.photometric = 1;
    s.samplesPerPixel = 2;
    s.extraSamples = {1};
    s.planar = 2;
    s.rowsPerStrip = 2;
    // Blocks are stored plane after plane: strips 0 and 1 belong to the gray plane, 2 and 3 to
    // alpha. The second strip of each holds only row 2, two bytes and not four.
    s.blocks = {packSamples({1, 2, 3, 4}, 8), packSamples({5, 6}, 8), packSamples({11, 12, 13, 14}, 8),
                packSamples({15, 16}, 8)};
    r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16}));
}

TEST(TiffOnePlane, EdgeTilesAreDecodedWholeAndStoredClipped)
{
    TiffSpec s;
    s.width = 20;
    s.height = 17;
    s.tileWidth = 16;
    s.tileLength = 16;
    // 20 x 17 needs two tiles across and two down. Sample i of tile t is (50t + i) mod 256, so a
    // wrong tile as well as a wrong place inside the tile changes the value.
    for (uint32_t t = 0; t < 4; ++t) {
        std::vector<uint32_t> tile(256);
        for (uint32_t i = 0; i < 256; ++i)
            tile[i] = (t * 50 + i) & 0xFF;
        s.blocks.push_back(packSamples(tile, 8));
    }
    const Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    ASSERT_EQ(r.plane.width(), 20);
    ASSERT_EQ(r.plane.height(), 17);
    // The factor 2 steps over the alpha element of each pixel.
    auto gray = [&](int x, int y) { return r.px[(size_t(y) * 20 + x) * 2]; };
    EXPECT_EQ(gray(0, 0), 0u);
    EXPECT_EQ(gray(15, 15), 255u);
    EXPECT_EQ(gray(16, 0), 50u);
    // Column 19 is column 3 of tile 1: 50 + 15 x 16 + 3 = 293, which is 37 in a byte.
    EXPECT_EQ(gray(19, 15), (50u + 15 * 16 + 3) & 0xFF);
    EXPECT_EQ(gray(0, 16), 100u);
    // Row 16 is the first row of the lower tiles, so this is tile 3 at column 3.
    EXPECT_EQ(gray(19, 16), 150u + 3);

    // A 1 x 1 image in one 16 x 16 tile stores one pixel.
    TiffSpec one;
    one.tileWidth = 16;
    one.tileLength = 16;
    one.blocks = {packSamples(std::vector<uint32_t>(256, 77), 8)};
    const Result small = read(one);
    ASSERT_TRUE(small.error.isEmpty()) << qPrintable(small.error);
    EXPECT_EQ(small.px, (std::vector<uint32_t>{77, 255}));
}

// Whole chunky rows of 1, 2, 4 and 12-bit gray, with and without alpha, in strips and tiles:
// every sample widened exactly (v x full scale / (2^n - 1), truncated), including the samples of a
// row's last, partly filled byte, and WhiteIsZero complemented after the widening.
TEST(TiffOnePlane, PackedChunkyRowsWidenEverySample)
{
    struct Case {
        int bits;
        uint32_t width;
        bool alpha;
        bool tiled;
        int photometric;
    };
    const Case cases[] = {{1, 13, false, false, 1}, {1, 9, true, false, 1},   {1, 13, false, true, 0},
                          {1, 16, false, false, 0}, {2, 7, false, false, 1},  {2, 5, true, true, 1},
                          {4, 3, false, false, 1},  {4, 9, true, false, 0},   {12, 5, false, false, 1},
                          {12, 3, true, false, 1},  {12, 13, false, true, 1}, {12, 1, false, false, 0}};
    for (const Case& c : cases) {
        const uint32_t spp = c.alpha ? 2 : 1, height = 3, max = (1u << c.bits) - 1;
        // Depths up to 8 bits are widened to a byte and the 12-bit cases to 16 bits, so the full
        // scale, which is also the alpha fill, is 255 or 65535.
        const uint32_t full = c.bits <= 8 ? 255 : 65535;
        // A tile always stores 16 x 16 pixels whatever the image size. The padding gets values
        // too, so a reader that took it for picture data would be noticed.
        const uint32_t rowWidth = c.tiled ? 16 : c.width, rows = c.tiled ? 16 : height;
        std::vector<uint32_t> samples(size_t(rowWidth) * rows * spp);
        // A fixed scramble of the index gives neighbouring samples differing values, and the same
        // ones on every run, so a failure can be repeated.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint32_t(i * 2654435761u >> 7) & max;
        TiffSpec s;
        s.width = c.width;
        s.height = height;
        s.bitsPerSample = uint32_t(c.bits);
        s.samplesPerPixel = spp;
        s.photometric = c.photometric;
        if (c.alpha)
            s.extraSamples = {2};
        if (c.tiled) {
            s.tileWidth = 16;
            s.tileLength = 16;
        }
        // Each row starts on a new byte: 13 samples of 1 bit take two bytes, with three bits
        // unused at the end.
        s.blocks = {packRows(samples, rowWidth * spp, c.bits)};
        const Result r = read(s);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        std::vector<uint32_t> expected;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                // The row stride is the stored width, 16 for tiles, while x runs over the image
                // width only, so the padding is skipped.
                const size_t at = (size_t(y) * rowWidth + x) * spp;
                // Integer division truncates: 1 in 2 bits is 1 x 255 / 3 = 85, and 4000 in 12 bits
                // is 4000 x 65535 / 4095 = 64014.
                const uint32_t gray = samples[at] * full / max;
                // Only gray is complemented for photometric 0; the alpha pushed next keeps its
                // sense.
                expected.push_back(c.photometric == 0 ? full - gray : gray);
                expected.push_back(c.alpha ? samples[at + 1] * full / max : full);
            }
        EXPECT_EQ(r.px, expected) << c.bits << "-bit, width " << c.width << (c.alpha ? ", alpha" : "")
                                  << (c.tiled ? ", tiled" : "") << ", photometric " << c.photometric;
    }
}

TEST(TiffOnePlane, DivisionTakesEveryOtherRowAndColumn)
{
    TiffSpec s;
    s.width = 5;
    s.height = 5;
    s.rowsPerStrip = 2;
    const std::vector<uint32_t> samples = iota(25, 1);
    s.blocks = {packSamples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8),
                packSamples({11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 8),
                packSamples({21, 22, 23, 24, 25}, 8)};
    vftest::TiffStepLog log;
    const Result r = read(s, &log, 2);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    // Rows 0, 2 and 4 and columns 0, 2 and 4 remain, so 5 becomes 3: the division rounds up.
    ASSERT_EQ(r.plane.width(), 3);
    ASSERT_EQ(r.plane.height(), 3);
    std::vector<uint32_t> gray;
    for (size_t i = 0; i < r.px.size(); i += 2)
        gray.push_back(r.px[i]);
    EXPECT_EQ(gray, (std::vector<uint32_t>{1, 3, 5, 11, 13, 15, 21, 23, 25}));
    // One step for each row kept, not for each of the five rows stored.
    EXPECT_EQ(log.steps, 3);

    // Predictor 2: the dropped columns still add to the sums.
    TiffSpec p;
    p.width = 5;
    p.bitsPerSample = 16;
    p.predictor = 2;
    // The sums are 10, 11, 12, 13, 14, and columns 0, 2 and 4 keep 10, 12, 14. Adding up only the
    // kept columns would give 10, 11, 12.
    p.blocks = {packSamples({10, 1, 1, 1, 1}, 16)};
    const Result q = read(p, nullptr, 2);
    ASSERT_TRUE(q.error.isEmpty()) << qPrintable(q.error);
    EXPECT_EQ(q.px, (std::vector<uint32_t>{10, 65535, 12, 65535, 14, 65535}));
}

TEST(TiffOnePlane, PredictorTwoOnStripAndTileRows)
{
    // 16-bit strip rows: 100, 65535, 2 are 100, 99, 101; every row starts again.
    TiffSpec s;
    s.width = 3;
    s.height = 2;
    s.bitsPerSample = 16;
    s.predictor = 2;
    s.littleEndian = false;
    // Adding 65535 in 16 bits is the same as subtracting 1. The samples are big-endian here, so
    // the bytes must be put in order before they are summed.
    s.blocks = {packSamples({100, 65535, 2, 5, 1, 1}, 16, false)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{100, 65535, 99, 65535, 101, 65535, 5, 65535, 6, 65535, 7, 65535}));

    // 12 bits: 4000, 200 give 4000, 104.
    TiffSpec twelve;
    twelve.width = 2;
    twelve.bitsPerSample = 12;
    twelve.predictor = 2;
    // 4000 + 200 = 4200 wraps at 4096 to 104. The sum has to be made at 12 bits and widened
    // afterwards: 4000 becomes 64014 and 104 becomes 1664.
    twelve.blocks = {packSamples({4000, 200}, 12)};
    r = read(twelve);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{64014, 65535, 1664, 65535}));

    // 13 bits wrap at 8192: 100, 8191 gives 99.
    TiffSpec thirteen = twelve;
    thirteen.bitsPerSample = 13;
    // Widened from 13 bits, 100 x 65535 / 8191 gives 800 and 99 gives 792.
    thirteen.blocks = {packSamples({100, 8191}, 13)};
    r = read(thirteen);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{800, 65535, 792, 65535}));

    // Tile rows are summed too, each row from 0: 8-bit 250, 10, 10 gives 250, 4, 14.
    TiffSpec t;
    t.width = 3;
    t.height = 2;
    t.tileWidth = 16;
    t.tileLength = 16;
    t.predictor = 2;
    std::vector<uint32_t> tile(256, 0);
    tile[0] = 250;
    tile[1] = 10;
    tile[2] = 10;
    // Sample 16 starts the tile's second row. Its sum restarts, so the row reads 1, 2, 3; carried
    // on from the row above, it would start at 15.
    tile[16] = 1;
    tile[17] = 1;
    tile[18] = 1;
    t.blocks = {packSamples(tile, 8)};
    r = read(t);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{250, 255, 4, 255, 14, 255, 1, 255, 2, 255, 3, 255}));
}

// Each plane is read in a pass of its own. If the alpha pass inverted the gray again, 0 and 200
// would come back in place of 255 and 55. Alpha 7 and 9 must pass through unchanged.
TEST(TiffOnePlane, WhiteIsZeroInvertedOnceWhenPlanar)
{
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled);
        TiffSpec s;
        s.width = 2;
        s.height = 1;
        s.photometric = 0;
        s.samplesPerPixel = 2;
        s.extraSamples = {2};
        s.planar = 2;
        if (tiled) {
            s.tileWidth = 16;
            s.tileLength = 16;
            std::vector<uint32_t> gray(256, 0), alpha(256, 0);
            gray[1] = 200;
            alpha[0] = 7;
            alpha[1] = 9;
            s.blocks = {packSamples(gray, 8), packSamples(alpha, 8)};
        } else {
            s.blocks = {packSamples({0, 200}, 8), packSamples({7, 9}, 8)};
        }
        const Result r = read(s);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_EQ(r.px, (std::vector<uint32_t>{255, 7, 55, 9}));
    }
}

TEST(TiffOnePlane, LabRecentredPerPlane)
{
    TiffSpec s;
    s.width = 2;
    s.photometric = 8;
    s.samplesPerPixel = 3;
    // In this colour space a and b are stored signed, while the plane wants them moved up by 0x80:
    // 0x80 (-128) becomes 0x00, 0 becomes 0x80, 0x7F becomes 0xFF and 0xFF (-1) becomes 0x7F. L
    // stays as stored.
    s.blocks = {packSamples({50, 0x80, 0x7F, 60, 0, 0xFF}, 8)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.plane.channels(PixelPlane::AllChannels), 0x2E00u);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{50, 0x00, 0xFF, 255, 60, 0x80, 0x7F, 255}));
    // The same picture in planes: the shift must now hit the second and third pass but not the
    // first, which is L.
    s.planar = 2;
    s.blocks = {packSamples({50, 60}, 8), packSamples({0x80, 0}, 8), packSamples({0x7F, 0xFF}, 8)};
    r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{50, 0x00, 0xFF, 255, 60, 0x80, 0x7F, 255}));
}

// The map lists all reds, then all greens, then all blues, in 16 bits, of which the high byte is
// used. Entry 0 is 0xFFFF, 0x8000, 0x00FF and reads as 255, 128, 0; entry 1 reads as 16, 17, 18
// and entry 2 as 32, 33, 34. The caller has to add the blocks.
TiffSpec paletteSpec()
{
    TiffSpec s;
    s.width = 3;
    s.height = 1;
    s.bitsPerSample = 2;
    s.photometric = 3;
    // Three entries: index 3 lies past the map.
    s.colorMap = {0xFFFF, 0x1000, 0x2000, 0x8000, 0x1100, 0x2100, 0x00FF, 0x1200, 0x2200};
    return s;
}

TEST(TiffOnePlane, PaletteLayouts)
{
    // The pixels are entry 0, entry 1 and the index past the map, which gives opaque black and not
    // an error.
    const std::vector<uint32_t> expected = {255, 128, 0, 255, 16, 17, 18, 255, 0, 0, 0, 255};
    // Chunky strips, index 3 black.
    TiffSpec s = paletteSpec();
    s.blocks = {packSamples({0, 1, 3}, 2)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, expected);

    // With an alpha sample, chunky and planar, strips and tiles.
    const std::vector<uint32_t> withAlpha = {255, 128, 0, 85, 16, 17, 18, 170, 0, 0, 0, 255};
    TiffSpec a = paletteSpec();
    a.samplesPerPixel = 2;
    a.extraSamples = {2};
    // Index and alpha alternate. The 2-bit alphas 1, 2, 3 widen to 85, 170, 255, while the indexes
    // must not be widened, as they select a map entry.
    a.blocks = {packSamples({0, 1, 1, 2, 3, 3}, 2)};
    r = read(a);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, withAlpha);

    TiffSpec ap = a;
    ap.planar = 2;
    ap.blocks = {packSamples({0, 1, 3}, 2), packSamples({1, 2, 3}, 2)};
    r = read(ap);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, withAlpha);

    TiffSpec at = a;
    at.tileWidth = 16;
    at.tileLength = 16;
    std::vector<uint32_t> tile(16 * 16 * 2, 0);
    const uint32_t chunky[] = {0, 1, 1, 2, 3, 3};
    std::copy(std::begin(chunky), std::end(chunky), tile.begin());
    // 32 samples a row are 16 pixels of two samples; at 2 bits that is 8 bytes a row.
    at.blocks = {packRows(tile, 32, 2)};
    r = read(at);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, withAlpha);

    TiffSpec apt = at;
    apt.planar = 2;
    std::vector<uint32_t> index(256, 0), alpha(256, 0);
    index[1] = 1;
    index[2] = 3;
    alpha[0] = 1;
    alpha[1] = 2;
    alpha[2] = 3;
    // The index tile and the alpha tile are separate blocks, and the palette lookup must apply to
    // the first one only.
    apt.blocks = {packSamples(index, 2), packSamples(alpha, 2)};
    r = read(apt);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, withAlpha);

    // Predictor 2 sums the indexes: 0, 1, 2 as differences 0, 1, 1.
    TiffSpec p = paletteSpec();
    p.predictor = 2;
    // The sum must come before the lookup: the stored 1, 1 stand for entries 1 and 2. Looked up
    // directly, both pixels would show entry 1.
    p.blocks = {packSamples({0, 1, 1}, 2)};
    r = read(p);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{255, 128, 0, 255, 16, 17, 18, 255, 32, 33, 34, 255}));
}

TEST(TiffOnePlane, FewerSamplesThanChannelsStayInsideTheRow)
{
    // RGB stated over two samples a pixel: red and green read, blue left 0.
    TiffSpec s;
    s.width = 2;
    s.photometric = 2;
    s.samplesPerPixel = 2;
    s.blocks = {packSamples({1, 2, 3, 4}, 8)};
    Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    // The missing blue stays 0, but alpha, which the file does not declare, is still filled with
    // 255.
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 2, 0, 255, 3, 4, 0, 255}));
    s.planar = 2;
    s.blocks = {packSamples({1, 3}, 8), packSamples({2, 4}, 8)};
    r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.px, (std::vector<uint32_t>{1, 2, 0, 255, 3, 4, 0, 255}));
    // A palette with an extra sample but one sample a pixel reads no alpha.
    TiffSpec p = paletteSpec();
    p.extraSamples = {2};
    p.blocks = {packSamples({0, 1, 2}, 2)};
    r = read(p);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    // Alpha is declared here, so it is not filled as opaque, yet there is no sample to read it
    // from; it stays 0.
    EXPECT_EQ(r.px[3], 0u);
}

TEST(TiffOnePlane, ReadErrors)
{
    TiffSpec s;
    s.width = 2;
    s.height = 4;
    s.rowsPerStrip = 2;
    s.blocks = {packSamples({1, 2, 3, 4}, 8), packSamples({5, 6, 7, 8}, 8)};

    // The second strip past the end: the first strip's rows are stored, no alpha fill. The
    // blocks come right after the 8-byte header.
    TiffSpec seek = s;
    seek.offsetsOverride = {8, 0x7FFFFF00};
    Result r = read(seek);
    EXPECT_EQ(r.error, QStringLiteral("Read error!"));
    ASSERT_EQ(r.px.size(), 16u);
    EXPECT_EQ(r.px[0], 1u);
    EXPECT_EQ(r.px[6], 4u);
    // Gray is at the even places, so px[6] is the last pixel of row 1. The 0 in the alpha place
    // shows that the fill with 255 happens only after the rows have been read without error.
    EXPECT_EQ(r.px[1], 0u); // alpha not filled
    EXPECT_EQ(r.px[8], 0u);

    // Fewer offsets than strips.
    TiffSpec few = s;
    few.offsetsOverride = {8};
    r = read(few);
    EXPECT_EQ(r.error, QStringLiteral("Read error!"));
    // The strip that does have an offset is still read and stored before the error.
    EXPECT_EQ(r.px[2], 2u);

    // A strip one byte short: the second one starts three bytes before the end of the file.
    TiffSpec shortStrip = s;
    // Strips here are 2 x 2 = 4 bytes, and only 3 remain from this offset. Changing an offset's
    // value does not change the file's length, so the size of the unmodified file can be used.
    shortStrip.offsetsOverride = {8, uint32_t(vftest::makeTiff(s).size() - 3)};
    const QByteArray file = vftest::makeTiff(shortStrip);
    PixelPlane plane;
    EXPECT_EQ(vftest::readTiffPlane(file, plane), QStringLiteral("Read error!"));
}

TEST(TiffOnePlane, CancelAfterTheThirdRow)
{
    TiffSpec s;
    s.width = 2;
    s.height = 6;
    s.blocks = {packSamples(iota(12, 1), 8)};
    // Steps count from 0, so 2 is the third row. That row is stored before its step is reported,
    // which is why the cancel leaves it in the plane.
    vftest::CancelAtStep progress(2);
    const Result r = read(s, &progress);
    EXPECT_EQ(r.error, QStringLiteral("Canceled by user"));
    // Row 2 starts at element 2 rows x 2 pixels x 2 channels = 8 and holds the fifth stored
    // sample.
    EXPECT_EQ(r.px[2 * 2 * 2], 5u); // row 2 stored
    EXPECT_EQ(r.px[3 * 2 * 2], 0u); // row 3 not
    EXPECT_TRUE(progress.stages.empty());
}

TEST(TiffOnePlane, StepTotalsAndCounters)
{
    struct Case {
        const char* name;
        TiffSpec spec;
        int steps;
        int total;
    };
    TiffSpec chunky;
    chunky.width = 16;
    chunky.height = 20;
    chunky.samplesPerPixel = 3;
    chunky.photometric = 2;
    chunky.rowsPerStrip = 8;
    // 20 rows in strips of 8 make 8, 8 and 4 rows, at 48 bytes a row.
    for (int i = 0; i < 3; ++i)
        chunky.blocks.push_back(QByteArray(16 * 3 * (i < 2 ? 8 : 4), '\x10'));
    TiffSpec planar = chunky;
    planar.planar = 2;
    planar.blocks.clear();
    // Nine strips, three for each plane; every third one is the short one.
    for (int i = 0; i < 9; ++i)
        planar.blocks.push_back(QByteArray(16 * (i % 3 < 2 ? 8 : 4), '\x10'));
    TiffSpec tiles = chunky;
    tiles.tileWidth = 16;
    tiles.tileLength = 16;
    tiles.blocks = {QByteArray(16 * 16 * 3, '\x10'), QByteArray(16 * 16 * 3, '\x10')};
    TiffSpec planarTiles = tiles;
    planarTiles.planar = 2;
    planarTiles.blocks = std::vector<QByteArray>(6, QByteArray(256, '\x10'));
    // Strips step once for each row in each plane: 20, or 3 x 20 = 60. Tiles step once for each
    // block: a 16 x 20 image needs two tiles, or six in three planes.
    const Case cases[] = {{"chunky strips", chunky, 20, 20},
                          {"planar strips", planar, 60, 60},
                          {"chunky tiles", tiles, 2, 2},
                          {"planar tiles", planarTiles, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::TiffStepLog log;
        vftest::OpenedTiff tiff(vftest::makeTiff(c.spec));
        ASSERT_TRUE(tiff.ok());
        TiffFileStruct& stream = tiff.stream();
        // A leftover position from an earlier pass. ReadSamples has to start again at block 0,
        // otherwise the final count below would not equal the number of blocks.
        stream.NextBlock = 5;
        PixelPlane plane;
        FileFormatTiff::ReadSamples(stream, plane, 1, &log);
        EXPECT_EQ(log.steps, c.steps);
        EXPECT_EQ(log.lastTotal, c.total);
        EXPECT_EQ(stream.NextBlock, uint32_t(c.spec.blocks.size()));
        if (!c.spec.tileWidth) {
            // The last strip holds 20 - 16 = 4 rows. Only the strip pass is held to this counter.
            EXPECT_EQ(stream.RowsReadInStrip, 4u);
        }
        EXPECT_TRUE(log.stages.empty());
    }
}

TEST(TiffOnePlane, GeometryRefusedBeforeThePlane)
{
    struct Case {
        const char* name;
        TiffSpec spec;
        const char* message;
    };
    TiffSpec base;
    base.width = 32;
    base.height = 32;
    base.tileWidth = 16;
    base.tileLength = 16;
    base.blocks = std::vector<QByteArray>(4, QByteArray(256, '\0'));
    TiffSpec odd = base;
    // TIFF tile sides are multiples of 16; 24 is not.
    odd.tileWidth = 24;
    TiffSpec huge = base;
    // 2^20 x 2^20 is 2^40 pixels. The four small blocks do not matter, because the size is refused
    // before any of them is read.
    huge.width = 1u << 20;
    huge.height = 1u << 20;
    TiffSpec wideTile = base;
    wideTile.tileWidth = 1u << 20;
    // One such tile would hold 2^32 bytes, although the image itself is only 32 x 32.
    wideTile.tileLength = 1u << 12;
    // As wide as the pixel limit lets a picture be: 33 samples of 16 bits make its row 264 MiB. Its
    // LZW strip is as long as the densest code of that row, so that only the cap refuses it.
    TiffSpec wideRow;
    wideRow.width = 1u << 22;
    wideRow.samplesPerPixel = 33;
    wideRow.bitsPerSample = 16;
    wideRow.photometric = 2;
    // 33 samples less the three of RGB leave 30 extra ones, each declared as unspecified.
    wideRow.extraSamples.assign(30, 0);
    wideRow.compression = 5;
    wideRow.blocks = {QByteArray(70000, '\0')};
    TiffSpec predictor3 = base;
    predictor3.predictor = 3;
    const Case cases[] = {
        {"tile width 24", odd, "Damaged file!"},
        {"too large", huge, "Image is too large!"},
        {"tile over the cap", wideTile, "Damaged file!"},
        {"row over the cap", wideRow, "Damaged file!"},
        {"floating point predictor", predictor3, "Unsupported compression: floating point predictor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable 3 x 3 plane goes in. If it is still 3 wide afterwards, the refusal came
        // before the plane was set up anew.
        PixelPlane plane(0x2002, -1, Zenfa::ISize(3, 3), PixelPlane::ProfilePtr());
        const QString error = vftest::readTiffPlane(vftest::makeTiff(c.spec), plane);
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_EQ(plane.width(), 3); // untouched
    }
}

// The byte position of the entry of `tag` in the first directory of a little-endian file, -1
// when there is none.
int entryOf(const QByteArray& file, uint16_t tag)
{
    const auto u16 = [&](int at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8;
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory. That starts with a 2-byte
    // count, followed by entries of 12 bytes that each begin with their tag.
    const int ifd = int(u16(4) | u16(6) << 16);
    for (int i = 0; i < int(u16(ifd)); ++i)
        if (u16(ifd + 2 + 12 * i) == tag)
            return ifd + 2 + 12 * i;
    return -1;
}

// The file without the entry of `tag`: the entries after it and the next-directory link move up
// in place, so every offset in the file stays right.
QByteArray withoutEntry(QByteArray file, uint16_t tag)
{
    const int at = entryOf(file, tag);
    if (at < 0)
        return file;
    // Only the two low bytes of the directory offset are read, so the helper suits files whose
    // first directory starts below 64 KiB, as in the small files built here.
    const int ifd = int(uint8_t(file[4])) | int(uint8_t(file[5])) << 8;
    const int count = int(uint8_t(file[ifd])) | int(uint8_t(file[ifd + 1])) << 8;
    const int end = ifd + 2 + 12 * count + 4;
    // The piece moved includes the 4-byte link. It is written over the same number of bytes, so
    // the file keeps its length and the last 12 bytes of the old directory stay behind unused.
    file.replace(at, end - at - 12, file.mid(at + 12, end - at - 12));
    // Just the low byte of the count is written, which is enough for a directory of fewer than 256
    // entries.
    file[ifd] = char(count - 1);
    return file;
}

// The file with the LONG entry of `tag` holding the one value given.
QByteArray withOneValue(QByteArray file, uint16_t tag, uint32_t value)
{
    // The tag must be present: unlike withoutEntry, this helper does not test for -1.
    const int at = entryOf(file, tag);
    // Bytes 4 to 7 of an entry are the count and 8 to 11 the value. A single LONG fits into the
    // entry itself, so what was there, even an offset to a list, is replaced by the value.
    for (int i = 0; i < 4; ++i) {
        file[at + 4 + i] = char(i == 0 ? 1 : 0);
        file[at + 8 + i] = char(value >> (8 * i));
    }
    return file;
}

TEST(TiffOnePlane, CompressedBlocksNeedTheirByteCounts)
{
    // Group 4 rows of white, each the one vertical-mode bit that repeats the white line above.
    TiffSpec g4;
    g4.width = 64;
    g4.height = 3;
    g4.bitsPerSample = 1;
    g4.photometric = 0;
    g4.compression = 4;
    // 0xE0 is 1110 0000: three one-bits, one for each of the three rows, and then padding.
    g4.blocks = {QByteArray(1, char(0xE0))};
    TiffSpec strips = g4;
    strips.rowsPerStrip = 2;
    // Two rows in the first strip need two bits, 0xC0, and the single row of the second needs one,
    // 0x80.
    strips.blocks = {QByteArray(1, char(0xC0)), QByteArray(1, char(0x80))};
    TiffSpec tiles = g4;
    tiles.width = tiles.height = tiles.tileWidth = tiles.tileLength = 16;
    // 16 tile rows take 16 one-bits, two bytes of 0xFF.
    tiles.blocks = {QByteArray(2, char(0xFF))};
    // Two samples a pixel in planes: gray reads plane 0 only, so plane 1 needs no count.
    TiffSpec planar = g4;
    planar.samplesPerPixel = 2;
    planar.planar = 2;
    planar.extraOffsets = {8};
    TiffSpec plain = g4;
    plain.compression = 1;
    // 64 pixels of 1 bit are 8 bytes a row, 24 for the three rows. Its length follows from the
    // geometry, so the strip can be read without a byte count.
    plain.blocks = {QByteArray(24, char(0))};
    const QByteArray g4File = vftest::makeTiff(g4);
    struct Case {
        const char* name;
        QByteArray file;
        const char* message; // null: read
    };
    const Case cases[] = {
        {"with its count", g4File, nullptr},
        {"no StripByteCounts", withoutEntry(g4File, 279), "Damaged file!"},
        {"a count of 0", withOneValue(g4File, 279, 0), "Damaged file!"},
        {"one count for two strips", withOneValue(vftest::makeTiff(strips), 279, 1), "Damaged file!"},
        {"no TileByteCounts", withoutEntry(vftest::makeTiff(tiles), 325), "Damaged file!"},
        {"a plane not read without a count", vftest::makeTiff(planar), nullptr},
        {"uncompressed without StripByteCounts", withoutEntry(vftest::makeTiff(plain), 279), nullptr},
    };
    // Every file read holds the same three white rows.
    const vftest::TiffDecoded white = vftest::decodeWithLibtiff(g4File);
    ASSERT_TRUE(white.ok);
    ASSERT_EQ(white.samples, std::vector<uint32_t>(64 * 3, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(0x2002, -1, Zenfa::ISize(3, 3), PixelPlane::ProfilePtr());
        const QString error = vftest::readTiffPlane(c.file, plane);
        if (c.message) {
            EXPECT_EQ(error, QString::fromLatin1(c.message));
            EXPECT_EQ(plane.width(), 3); // refused before the plane
            continue;
        }
        ASSERT_EQ(error, QString());
        ASSERT_EQ(plane.size(), Zenfa::ISize(64, 3));
        const std::vector<uint32_t> px = vftest::planeElements(plane);
        // The samples from libtiff are the stored bits, where photometric 0 makes 0 white; the
        // plane holds them already inverted, so 0 must appear as 255.
        for (uint32_t i = 0; i < 64 * 3; ++i)
            ASSERT_EQ(px[i * 2], white.samples[i] ? 0u : 255u) << i;
    }
}

// A strip pass that fails on its first row has allocated one raw row and one converted row, no
// band of the rows it never decoded and no buffer its road does not use: every larger allocation
// fails here, and the read still ends in the codec's "Read error!".
TEST(TiffOnePlane, NothingBeyondARowBeforeTheFirstRow)
{
    struct Case {
        const char* name;
        uint32_t width, height, bits;
        TiffRowRoad road;
        // Allocations of this size or more fail during the read: 3 MB against a band of 16 MB, 1.5
        // MB against raw rows of 2 MB together, and 2.5 MB against a row of 4 MB.
        size_t failFrom; // bytes
    };
    // Each limit lies below what a pass holding its band whole from the start, or a buffer of a
    // road it does not take, would ask for: a band of 16 rows of 1 MB; a band of 16 raw rows of
    // 128 KB; the tile road's transfer buffer, a row of 4 MB.
    const Case cases[] = {
        {"8-bit band", 1u << 20, 64, 8, TiffRowRoad::Band, size_t(3) << 20},
        {"1-bit raw band", 1u << 20, 64, 1, TiffRowRoad::Widest, size_t(3) << 19},
        {"1-bit wide rows", 1u << 22, 16, 1, TiffRowRoad::Widest, size_t(5) << 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffSpec s;
        s.width = c.width;
        s.height = c.height;
        s.bitsPerSample = c.bits;
        s.compression = 5;
        // LZW data that does not start with a clear code: the first row fails.
        s.blocks = {QByteArray(20000, '\0')};
        // Built before the limit is set, so that the test's own buffers are not counted.
        const QByteArray file = vftest::makeTiff(s);
        // The road is a setting that outlives this read, so the previous one is kept and put back
        // after the try block, whether the read returned or threw.
        const TiffRowRoad previous = SetTiffRowRoad(c.road);
        PixelPlane plane;
        QString error;
        try {
            vftest::AllocationFailureScope limit(c.failFrom);
            error = vftest::readTiffPlane(file, plane);
        } catch (const std::bad_alloc&) {
            // An allocation that fails and escapes the reader gets its own text, so the comparison
            // below names the cause in place of ending the test with an exception.
            error = QStringLiteral("allocation failed");
        }
        SetTiffRowRoad(previous);
        EXPECT_EQ(error, QStringLiteral("Read error!"));
    }
}

TEST(TiffOnePlane, TileFieldsTheWalkCannotTakeAreDamaged)
{
    TiffSpec s;
    s.width = 16;
    s.height = 16;
    s.tileWidth = 16;
    s.tileLength = 16;
    s.blocks = {QByteArray(256, '\0')};
    QByteArray file = vftest::makeTiff(s);
    // The fields are changed on the opened stream, after the directory has been parsed, so it is
    // the checks of ReadSamples that have to notice them.
    const std::vector<void (*)(TiffFileStruct&)> damage = {
        [](TiffFileStruct& t) { t.TileDepth = 0; },
        [](TiffFileStruct& t) { t.TileWidth = 0; },
        [](TiffFileStruct& t) { t.TileLength = 8; },
        [](TiffFileStruct& t) { t.SamplesPerPixel = 0; },
    };
    for (size_t i = 0; i < damage.size(); ++i) {
        SCOPED_TRACE(i);
        // Opened anew for each case, so that one damaged field does not carry over to the next.
        vftest::OpenedTiff tiff(file);
        ASSERT_TRUE(tiff.ok());
        TiffFileStruct& stream = tiff.stream();
        damage[i](stream);
        PixelPlane plane;
        try {
            // Called directly, ReadSamples reports by throwing FileFormatError. Coming back
            // normally is the failure here.
            FileFormatTiff::ReadSamples(stream, plane, 1, nullptr);
            ADD_FAILURE() << "read";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Damaged file!"));
        }
    }
}

TEST(TiffOnePlane, RowsPerStripZeroReadsAsOneStrip)
{
    TiffSpec s;
    s.width = 2;
    s.height = 2;
    s.blocks = {packSamples({1, 2, 3, 4}, 8)};
    vftest::OpenedTiff tiff(vftest::makeTiff(s));
    ASSERT_TRUE(tiff.ok());
    TiffFileStruct& stream = tiff.stream();
    // Set after opening, so the value reaches the walk as it is. Used as a divisor or as a strip
    // height, 0 would yield no rows; it has to count as the full image height, which is one block.
    stream.RowsPerStrip = 0;
    PixelPlane plane;
    FileFormatTiff::ReadSamples(stream, plane, 1, nullptr);
    EXPECT_EQ(vftest::planeElements(plane), (std::vector<uint32_t>{1, 255, 2, 255, 3, 255, 4, 255}));
    EXPECT_EQ(stream.NextBlock, 1u);
}

TEST(TiffOnePlane, DispatchByColourClassAndDepth)
{
    struct Case {
        const char* name;
        int photometric;
        uint32_t bits;
        uint32_t samples;
        uint32_t compression;
        const char* message;
        uint32_t channels;
        int elementType;
    };
    // The element types -1, -2 and -3 are 1, 2 and 4 bytes wide. 9 bits are stored in 2 bytes,
    // while 24 and 64 bits both end in 4. The photometric 32803 case also has the unsupported
    // depth 20, but must report the colour space: colour is checked first.
    const Case cases[] = {
        {"gray 8", 1, 8, 1, 1, nullptr, 0x2002, -1},
        {"mask 1", 4, 1, 1, 1, nullptr, 0x2002, -1},
        {"rgb 8", 2, 8, 3, 1, nullptr, 0x201C, -1},
        {"rgb 16", 2, 16, 3, 1, nullptr, 0x201C, -2},
        {"rgb 9", 2, 9, 3, 1, nullptr, 0x201C, -2},
        {"cmyk 8", 5, 8, 4, 1, nullptr, 0x21E0, -1},
        {"lab 16", 8, 16, 3, 1, nullptr, 0x2E00, -2},
        {"ycbcr 8", 6, 8, 3, 1, nullptr, 0x201C, -1},
        {"ycbcr 1 sample", 6, 8, 1, 1, "Unsupported color space!", 0, 0},
        {"ycbcr 12 bits", 6, 12, 3, 1, "Unsupported color space!", 0, 0},
        {"ycbcr packbits", 6, 8, 3, 32773, "Unsupported color space!", 0, 0},
        {"separations 9", 9, 8, 3, 1, "Unsupported color space!", 0, 0},
        {"32803 before the depth", 32803, 20, 1, 1, "Unsupported color space!", 0, 0},
        {"20 bits", 1, 20, 1, 1, "Unsupported bit depth!", 0, 0},
        {"48 bits", 2, 48, 3, 1, "Unsupported bit depth!", 0, 0},
        {"24 bits", 1, 24, 1, 1, nullptr, 0x2002, -3},
        {"rgb 64 bits", 2, 64, 3, 1, nullptr, 0x201C, -3},
        {"33 bits", 1, 33, 1, 1, "Unsupported bit depth!", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffSpec s;
        s.width = 2;
        s.height = 2;
        s.photometric = c.photometric;
        s.bitsPerSample = c.bits;
        s.samplesPerPixel = c.samples;
        s.compression = c.compression;
        s.blocks = {QByteArray(64, '\x40')};
        PixelPlane plane;
        const QString error = vftest::readTiffPlane(vftest::makeTiff(s), plane);
        if (c.message) {
            EXPECT_EQ(error, QString::fromLatin1(c.message));
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(plane.channels(PixelPlane::AllChannels), c.channels);
        // Pixel size is the number of channel bits times the element size. For "rgb 64 bits"
        // 0x201C has four bits set, so 4 x 4 = 16 bytes; for "cmyk 8" 0x21E0 has five, so 5 bytes.
        EXPECT_EQ(plane.pixelFormat(PixelPlane::AllChannels).pixelSize(),
                  uint32_t(__builtin_popcount(c.channels)) *
                      uint32_t(c.elementType == -3 ? 4 : -c.elementType));
    }
}

// SampleFormat chooses the floating-point readers at 16, 24, 32 and 64 bits only; at the other
// depths every format reads integers.
TEST(TiffOnePlane, SampleFormatChoosesTheReader)
{
    struct Case {
        uint32_t bits, format;
        FileFormatTiff::PlaneSampleReader one;
        FileFormatTiff::SampleReader two;
    };
    // Format 3 is floating point; 1, 2 and 4 go to the integer readers. At 11 bits and at 1 bit
    // format 3 is ignored, and depths without a reader give null in both tables whatever the
    // format.
    const Case cases[] = {
        {16, 3, FileFormatTiff::ReadPlaneSamplesFloat16, FileFormatTiff::ReadSamplesFloat16},
        {16, 2, FileFormatTiff::ReadPlaneSamples16, FileFormatTiff::ReadSamples16},
        {11, 3, FileFormatTiff::ReadPlaneSamples11, FileFormatTiff::ReadSamples11},
        {24, 3, FileFormatTiff::ReadPlaneSamplesFloat24, FileFormatTiff::ReadSamplesFloat24},
        {24, 1, FileFormatTiff::ReadPlaneSamples24, FileFormatTiff::ReadSamples24},
        {32, 3, FileFormatTiff::ReadPlaneSamplesFloat32, FileFormatTiff::ReadSamplesFloat32},
        {32, 2, FileFormatTiff::ReadPlaneSamples32, FileFormatTiff::ReadSamples32},
        {64, 3, FileFormatTiff::ReadPlaneSamplesFloat64, FileFormatTiff::ReadSamplesFloat64},
        {64, 4, FileFormatTiff::ReadPlaneSamples64, FileFormatTiff::ReadSamples64},
        {1, 3, FileFormatTiff::ReadPlaneSamples1, FileFormatTiff::ReadSamples1},
        {17, 1, nullptr, nullptr},
        {48, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, format " << c.format);
        // Both choosers are asked with the same values, so a depth added to one of them and not to
        // the other is noticed.
        EXPECT_EQ(FileFormatTiff::OnePlaneReader(c.bits, c.format), c.one);
        EXPECT_EQ(FileFormatTiff::TwoPlaneReader(c.bits, c.format), c.two);
    }
}

TEST(TiffOnePlane, OrientationTurnsThePlane)
{
    TiffSpec s;
    s.width = 100;
    s.height = 50;
    s.orientation = 6;
    std::vector<uint32_t> samples(5000, 0);
    samples[0] = 9; // top left
    s.blocks = {packSamples(samples, 8)};
    const Result r = read(s);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.plane.width(), 50);
    EXPECT_EQ(r.plane.height(), 100);
    // Orientation 6: the stored top-left lands at the top right.
    EXPECT_EQ(r.px[49 * 2], 9u);
}

TEST(TiffOnePlane, ThePlaneIsReplacedWhole)
{
    // The old plane differs from the result in channels, element type and size, so anything left
    // over from it would show.
    PixelPlane plane(0x21E0, -2, Zenfa::ISize(7, 7), PixelPlane::ProfilePtr());
    TiffSpec s;
    s.width = 2;
    s.blocks = {packSamples({3, 4}, 8)};
    ASSERT_TRUE(vftest::readTiffPlane(vftest::makeTiff(s), plane).isEmpty());
    EXPECT_EQ(plane.channels(PixelPlane::AllChannels), 0x2002u);
    EXPECT_EQ(plane.width(), 2);
    // ReadSamples-level reading attaches no profile even though the picture is complete; a caller
    // who needs one has to set it.
    EXPECT_FALSE(plane.profile());
}

} // namespace
