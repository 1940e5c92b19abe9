// Wide TIFF pictures less tall than a tile row, as facsimile codes make them in a few bytes (a
// row that ends early is completed white): their strip rows reach the plane in bands of the same
// byte bound as a tall picture's, and the rows of one value a band brings into a shared tile
// leave it shared. Allocations from a size on fail here, so that a band larger than the bound
// refuses the read.

#include "support/AllocationFailure.h"
#include "support/TiffFixtures.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vftest::TiffSpec;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Group 3 one-dimensional rows (T4Options 0), most significant bit first: each row an EOL code,
// then, when its count of blacks is above 0, a white run of 0 and a black run of that many (1 to
// 3) pixels; the decoder completes the row white. `ends` EOL codes end the block (the last row
// ends at the first of them; six are the end of a page).
QByteArray faxRowsOf(const std::vector<uint32_t>& blacks, int ends = 6)
{
    static const char* const blackCodes[] = {"", "010", "11", "10"};
    std::string bits;
    for (const uint32_t black : blacks) {
        bits += "000000000001";
        if (black)
            bits += std::string("00110101") + blackCodes[black];
    }
    for (int i = 0; i < ends; ++i)
        bits += "000000000001";
    bits.append((8 - bits.size() % 8) % 8, '0');
    QByteArray bytes;
    for (size_t i = 0; i < bits.size(); i += 8)
        bytes.append(char(std::stoi(bits.substr(i, 8), nullptr, 2)));
    return bytes;
}

// `rows` rows of `black` black pixels each.
QByteArray faxRows(uint32_t rows, uint32_t black, int ends = 6)
{
    return faxRowsOf(std::vector<uint32_t>(rows, black), ends);
}

TiffSpec faxSpec(uint32_t width, uint32_t height, uint32_t bits, uint32_t samples, int photometric,
                 const QByteArray& rows)
{
    TiffSpec s;
    s.width = width;
    s.height = height;
    s.bitsPerSample = bits;
    s.samplesPerPixel = samples;
    s.photometric = photometric;
    s.compression = 3;
    s.blocks = {rows};
    return s;
}

// At each row's progress step before the last, the tiles of the plane's channels that are not
// shared: tiles written with part of the picture.
class PrivateTileWatch : public Zenfa::DataStorage::ProgressData {
public:
    PrivateTileWatch(const PixelPlane& plane, int rows) : m_plane(plane), m_rows(rows) {}
    void step() override
    {
        Zenfa::DataStorage::ProgressData::step();
        if (++steps >= m_rows)
            return;
        for (uint32_t id = 1; id <= 13; ++id)
            if (const DataChannel* ch = m_plane.channel(id))
                for (uint32_t t = 0; t < ch->tileCount(); ++t)
                    privateTiles += ch->tileAt(t)->isSharedValueTile() ? 0 : 1;
    }
    int steps = 0;
    uint64_t privateTiles = 0;

private:
    const PixelPlane& m_plane;
    const int m_rows;
};

struct BandCase {
    const char* name;
    uint32_t width, height, bits, samples;
    int photometric;
    // Allocations of this many bytes fail: more than a band of the byte bound takes, less than
    // the picture's rows in one band.
    size_t cap;
};

// Rows of 4 MB and more (a byte bound of 16 MB: bands of one, two or four rows) on each road a
// strip row takes: one channel, interleaved 8-bit channels, 16-bit channels split one band each,
// 1-bit rows converted into the tiles (whose band holds the rows as decoded). Each row is two
// black pixels and white. A read that kept the picture as one band would fail on its band; the
// tiles right of the black pixels' column stay the fresh plane's.
TEST(TiffShortBands, AShortPictureTakesBandsOfTheByteBound)
{
    const BandCase cases[] = {
        {"gray 32-bit", 1u << 21, 3, 32, 1, 1, size_t(20) << 20},
        {"CMYK 8-bit", 1u << 21, 3, 8, 4, 5, size_t(20) << 20},
        {"RGB 16-bit", 1u << 21, 3, 16, 3, 2, size_t(20) << 20},
        {"gray 1-bit", 1u << 22, 6, 1, 1, 1, size_t(5) << 19},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = vftest::makeTiff(
            faxSpec(c.width, c.height, c.bits, c.samples, c.photometric, faxRows(c.height, 2)));
        PixelPlane plane;
        PrivateTileWatch watch(plane, int(c.height));
        {
            const vftest::AllocationFailureScope cap(c.cap);
            ASSERT_EQ(vftest::readTiffPlane(file, plane, &watch), QString());
        }
        EXPECT_EQ(watch.steps, int(c.height));
        // Tile column 0 of each colour channel, written by the first band already.
        EXPECT_GT(watch.privateTiles, 0u);
        const DataChannel* first = plane.channel(plane.pixelFormat(0x1FFE).channelId(0));
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->isTileUniform(0));
        for (uint32_t t = 1; t < first->tileCount(); ++t)
            ASSERT_TRUE(first->tileAt(t)->isSharedValueTile()) << t;
    }
}

struct HeldCase {
    const char* name;
    uint32_t width, bits, samples;
    int photometric;
    std::vector<uint16_t> extraSamples;
    uint32_t planar;
    // The first channel's value throughout.
    uint32_t value;
};

// Rows of one value other than the fresh plane's (white where 0 is white, read as full scale)
// reach each tile in several bands; the tiles stay shared all along, each taking the shared tile
// of the rows' value when its last row arrives.
TEST(TiffShortBands, RowsOfOneValueLeaveTheirTilesShared)
{
    const HeldCase cases[] = {
        {"gray 8-bit", 1u << 22, 8, 1, 0, {}, 1, 255},
        {"gray and alpha 16-bit", 1u << 21, 16, 2, 0, {2}, 1, 65535},
        {"separate gray and alpha 8-bit", 1u << 22, 8, 2, 0, {2}, 2, 255},
    };
    constexpr uint32_t height = 5;
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiffSpec s = faxSpec(c.width, height, c.bits, c.samples, c.photometric, faxRows(height, 0));
        s.extraSamples = c.extraSamples;
        s.planar = c.planar;
        if (c.planar == 2)
            s.blocks = {faxRows(height, 0), faxRows(height, 0)};
        PixelPlane plane;
        PrivateTileWatch watch(plane, int(height));
        ASSERT_EQ(vftest::readTiffPlane(vftest::makeTiff(s), plane, &watch), QString());
        EXPECT_EQ(watch.privateTiles, 0u);
        const DataChannel* gray = plane.channel(1);
        ASSERT_NE(gray, nullptr);
        for (uint32_t t = 0; t < gray->tileCount(); ++t) {
            ASSERT_TRUE(gray->tileAt(t)->isSharedValueTile()) << t;
            uint32_t v = 0;
            gray->tileValue(t, &v);
            ASSERT_EQ(v, c.value) << t;
        }
    }
}

// The preview of a short wide picture: rows of one pixel throughout leave its tiles shared while
// the picture is read, and a row of other pixels among them (row 8, two black pixels first) reaches
// the preview where it belongs, the white rows above and below it around it.
TEST(TiffShortBands, PreviewRowsOfOnePixelLeaveItsTilesShared)
{
    constexpr uint32_t width = 1u << 16, height = 17, divisor = 8;
    for (const bool blackRow : {false, true}) {
        SCOPED_TRACE(blackRow);
        std::vector<uint32_t> blacks(height, 0);
        blacks[8] = blackRow ? 2 : 0;
        const TiffSpec s = faxSpec(width, height, 8, 1, 0, faxRowsOf(blacks));
        PixelPlane image, preview;
        PrivateTileWatch watch(preview, int(height));
        ASSERT_EQ(vftest::readTiffPlanes(vftest::makeTiff(s), image, preview, 512, &watch), QString());
        ASSERT_EQ(preview.width(), int(width / divisor));
        ASSERT_EQ(preview.height(), 3);
        if (!blackRow) {
            EXPECT_EQ(watch.privateTiles, 0u);
        }
        const DataChannel* gray = preview.channel(1);
        const DataChannel* full = image.channel(1);
        ASSERT_NE(gray, nullptr);
        ASSERT_NE(full, nullptr);
        const auto at = [](const DataChannel* ch, uint32_t x, uint32_t y) {
            DataChannel::TileReadOnly r(ch, (y / 64) * ch->tilesAcross() + x / 64);
            return r.elements<uint8_t>()[(y % 64) * 64 + x % 64];
        };
        EXPECT_EQ(at(full, 0, 8) != 255, blackRow);
        for (const uint32_t x : {0u, 1u, width / divisor - 1})
            for (uint32_t y = 0; y < 3; ++y)
                EXPECT_EQ(at(gray, x, y), at(full, x * divisor, y * divisor)) << x << ", " << y;
        for (uint32_t t = 1; t < gray->tileCount(); ++t)
            ASSERT_TRUE(gray->tileAt(t)->isSharedValueTile()) << t;
    }
}

// A read that fails part-way writes the rows a shared tile held back, so that the plane holds
// every row stored before the failure and zeros below: five white rows (255) of seven, with
// bands of four rows, and a second strip past the end of the file.
TEST(TiffShortBands, AFailureWritesTheRowsHeldBack)
{
    constexpr uint32_t width = 1u << 22, height = 7, rows = 5;
    TiffSpec s = faxSpec(width, height, 8, 1, 0, faxRows(rows, 0));
    s.rowsPerStrip = rows;
    s.blocks.push_back(faxRows(height - rows, 0));
    s.offsetsOverride = {uint32_t(vftest::makeTiff(s).indexOf(s.blocks[0])), 0x7FFFFFF0u};
    const QByteArray file = vftest::makeTiff(s);
    PixelPlane plane;
    EXPECT_EQ(vftest::readTiffPlane(file, plane), QString("Read error!"));
    const DataChannel* gray = plane.channel(1);
    ASSERT_NE(gray, nullptr);
    for (const uint32_t x : {0u, 4095u, width - 1}) {
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t v = 7;
            DataChannel::TileReadOnly r(gray, (y / 64) * gray->tilesAcross() + x / 64);
            v = r.elements<uint8_t>()[(y % 64) * 64 + x % 64];
            EXPECT_EQ(v, y < rows ? 255 : 0) << x << ", " << y;
        }
    }
}

} // namespace
