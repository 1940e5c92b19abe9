// The whole-row roads of the TIFF sample readers (12-bit rows unpacked many samples a step, half
// rows converted and split into one band per channel, wide elements moved into the plane a
// channel at a time) against the per-sample rules: every one of the 65,536 half patterns in each
// channel slot, and 12-bit rows of odd widths that start at every offset of the packing, in
// strips and tiles, with Predictor 2 on and off. The two-plane read (which takes the
// per-pixel road for its preview) must give the same plane.

#include "support/CancelAtStep.h"
#include "support/TiffFixtures.h"

#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/TiffSampleWalk.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

struct Layout {
    const char* name;
    uint32_t width, height, samples;
    bool alpha;
    uint32_t tile; // 0: strips of 5 rows
    bool predictor;
};

TiffSpec spec(const Layout& l, uint32_t bits, uint32_t format)
{
    TiffSpec s;
    s.width = l.width;
    s.height = l.height;
    s.bitsPerSample = bits;
    s.samplesPerPixel = l.samples;
    s.photometric = l.samples - (l.alpha ? 1 : 0) >= 3 ? 2 : 1;
    s.sampleFormat = format;
    if (l.alpha)
        s.extraSamples = {2};
    if (l.predictor)
        s.predictor = 2;
    if (l.tile) {
        s.tileWidth = s.tileLength = l.tile;
    } else {
        s.rowsPerStrip = 5;
    }
    return s;
}

uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// The plane expected from `value` by the per-sample rule `widen` (applied to the sample, or with
// Predictor 2 to the running value that `add` keeps per channel and tile row), with an opaque alpha last when
// the file has none; `opaque` is the alpha element's pattern.
template <class Sum, class Add, class Widen>
std::vector<uint32_t> expected(const Layout& l,
                               const std::function<uint64_t(uint32_t, uint32_t, uint32_t)>& value, Add add,
                               Widen widen, uint32_t opaque)
{
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < l.height; ++y) {
        std::vector<Sum> sums(l.samples, Sum(0));
        for (uint32_t x = 0; x < l.width; ++x) {
            if (l.tile && x % l.tile == 0) // each tile row starts its own running values
                std::fill(sums.begin(), sums.end(), Sum(0));
            for (uint32_t s = 0; s < l.samples; ++s) {
                const uint32_t v = uint32_t(value(x, y, s));
                if (l.predictor) {
                    sums[s] = add(sums[s], v);
                    out.push_back(widen(sums[s]));
                } else {
                    out.push_back(widen(v));
                }
            }
            if (!l.alpha)
                out.push_back(opaque);
        }
    }
    return out;
}

void checkRoads(const QByteArray& file, const std::vector<uint32_t>& want)
{
    PixelPlane one, image, preview;
    ASSERT_EQ(vftest::readTiffPlane(file, one), QString());
    ASSERT_EQ(vftest::readTiffPlanes(file, image, preview, 64), QString());
    const std::vector<uint32_t> got = vftest::comparableElements(one);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "element " << i;
    EXPECT_EQ(vftest::comparableElements(image), got);
}

// Half layouts whose samples run through all 65,536 patterns (and a little past) in order, so
// that each channel slot and each vector lane meets every pattern class; a second pass shifts
// the patterns by one sample.
const Layout kHalfLayouts[] = {
    {"rgba strips", 1029, 17, 4, true, 0, false},       {"rgba strips predictor", 1029, 17, 4, true, 0, true},
    {"rgba tiles", 1000, 17, 4, true, 16, false},       {"rgb strips", 1001, 23, 3, false, 0, false},
    {"gray alpha strips", 1027, 33, 2, true, 0, false}, {"gray strips", 4099, 17, 1, false, 0, false},
};

TEST(TiffSampleRows, EveryHalfPatternInEveryLayout)
{
    for (const Layout& l : kHalfLayouts)
        for (uint32_t shift = 0; shift < 2; ++shift) {
            SCOPED_TRACE(testing::Message() << l.name << " shift " << shift);
            const auto value = [&](uint32_t x, uint32_t y, uint32_t s) {
                return uint64_t(((uint64_t(y) * l.width + x) * l.samples + s + shift) & 0xFFFF);
            };
            const QByteArray file = vftest::makeLayoutTiff(spec(l, 16, 3), value);
            const auto add = [](float sum, uint32_t v) {
                return HalfSamples::Accumulate(sum, HalfToFloat(uint16_t(v)));
            };
            const auto widen = [&](auto v) {
                if constexpr (std::is_same_v<decltype(v), float>)
                    return bitsOf(HalfSamples::Widen(v));
                else
                    return bitsOf(HalfSamples::Widen(HalfToFloat(uint16_t(v))));
            };
            checkRoads(file, expected<float>(l, value, add, widen, bitsOf(1.0f)));
        }
}

// 12-bit layouts of odd widths: a row of gray or RGB starts at every half-byte offset, and tile
// rows start inside the tile buffer.
const Layout k12Layouts[] = {
    {"gray 4096 values", 4096, 3, 1, false, 0, false},
    {"gray odd", 1001, 7, 1, false, 0, false},
    {"gray short rows", 13, 9, 1, false, 0, false},
    {"gray predictor", 1001, 7, 1, false, 0, true},
    {"rgb odd", 333, 7, 3, false, 0, false},
    {"rgb predictor", 333, 7, 3, false, 0, true},
    {"rgba odd", 101, 6, 4, true, 0, false},
    {"gray alpha odd", 257, 5, 2, true, 0, false},
    {"gray tiles", 150, 40, 1, false, 32, false},
    {"rgb tiles", 70, 20, 3, false, 16, false},
    {"rgb tiles predictor", 70, 20, 3, false, 16, true},
};

TEST(TiffSampleRows, TwelveBitRowsOfOddWidths)
{
    for (const Layout& l : k12Layouts) {
        SCOPED_TRACE(l.name);
        const auto value = [&](uint32_t x, uint32_t y, uint32_t s) {
            const uint64_t i = (uint64_t(y) * l.width + x) * l.samples + s;
            return l.width == 4096 ? uint64_t((x + y) & 0xFFF) : uint64_t((i * 2654435761u >> 7) & 0xFFF);
        };
        const QByteArray file = vftest::makeLayoutTiff(spec(l, 12, 0), value);
        const auto add = [](uint32_t sum, uint32_t v) { return (sum + v) & 0xFFFu; };
        const auto widen = [](uint32_t v) { return uint32_t(v * 65535u / 4095u); };
        checkRoads(file, expected<uint32_t>(l, value, add, widen, 65535));
    }
}

// Sets the rows' road for a scope and puts the previous one back.
class RoadScope {
public:
    explicit RoadScope(TiffRowRoad road) : m_previous(SetTiffRowRoad(road)) {}
    ~RoadScope() { SetTiffRowRoad(m_previous); }
    RoadScope(const RoadScope&) = delete;
    RoadScope& operator=(const RoadScope&) = delete;

private:
    TiffRowRoad m_previous;
};

struct RoadResult {
    QString error;
    std::vector<uint32_t> elements;
    std::string uniform; // per channel id and tile: 'u' uniform, 'm' mixed
};

// With cancelAt above 0 the read is cancelled when that row is counted.
RoadResult readBy(TiffRowRoad road, const QByteArray& file, int cancelAt)
{
    RoadScope scope(road);
    PixelPlane plane;
    RoadResult r;
    vftest::CancelAtStep progress(cancelAt);
    r.error = vftest::readTiffPlane(file, plane, cancelAt > 0 ? &progress : nullptr);
    r.elements = vftest::comparableElements(plane);
    for (uint32_t id = 1; id <= 13; ++id)
        if (const Zenfa::DataStorage::DataChannel* ch = plane.channel(id))
            for (uint32_t t = 0; t < ch->tileCount(); ++t)
                r.uniform += ch->isTileUniform(t) ? 'u' : 'm';
    return r;
}

// Reads the file by every road: each must give the band road's error, elements and uniform
// tiles; returns the band road's result.
RoadResult checkSameOnEveryRoad(const QByteArray& file, int cancelAt = 0)
{
    const RoadResult band = readBy(TiffRowRoad::Band, file, cancelAt);
    for (const TiffRowRoad road : {TiffRowRoad::Narrow, TiffRowRoad::Wide, TiffRowRoad::Widest}) {
        SCOPED_TRACE(road == TiffRowRoad::Narrow ? "narrow" : road == TiffRowRoad::Wide ? "wide" : "widest");
        const RoadResult got = readBy(road, file, cancelAt);
        EXPECT_EQ(got.error, band.error);
        EXPECT_EQ(got.uniform, band.uniform);
        EXPECT_EQ(got.elements.size(), band.elements.size());
        if (got.elements.size() == band.elements.size())
            for (size_t i = 0; i < got.elements.size(); ++i)
                if (got.elements[i] != band.elements[i]) {
                    ADD_FAILURE() << "element " << i << ": " << got.elements[i] << " against "
                                  << band.elements[i];
                    break;
                }
    }
    return band;
}

struct BitLayout {
    const char* name;
    uint32_t width, height, rowsPerStrip;
    int photometric; // 0 WhiteIsZero, 1 BlackIsZero
    uint32_t fillOrder;
    uint32_t tile; // 0: strips
};

// Bit x of row y: every byte value at every byte offset of a row (a hashed pattern), with a run
// of all-black and all-white rows so that whole tiles are uniform.
uint32_t bitAt(uint32_t x, uint32_t y)
{
    if (y >= 64 && y < 128)
        return x < 128 ? 0u : 1u; // uniform tiles of both values, then mixed ones in the same rows
    const uint32_t h = (x / 8 * 2654435761u) ^ (y * 40503u);
    return ((h >> 11) + x / 8 + y) >> (7 - x % 8) & 1u;
}

// Strips (rowsPerStrip rows each) or tiles of 1-bit samples packed most significant bit first,
// bytes bit-reversed for FillOrder 2.
TiffSpec bitSpec(const BitLayout& l)
{
    TiffSpec s;
    s.width = l.width;
    s.height = l.height;
    s.bitsPerSample = 1;
    s.photometric = l.photometric;
    s.fillOrder = l.fillOrder;
    const auto pack = [&](uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
        const uint32_t rowBytes = (w + 7) / 8;
        QByteArray block(int(rowBytes * h), '\0');
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t px = x0 + x, py = y0 + y;
                const uint32_t bit = px < l.width && py < l.height ? bitAt(px, py) : 0u;
                if (bit)
                    block[int(y * rowBytes + x / 8)] =
                        char(uint8_t(block[int(y * rowBytes + x / 8)]) |
                             (l.fillOrder == 2 ? 1u << (x % 8) : 0x80u >> (x % 8)));
            }
        return block;
    };
    if (l.tile) {
        s.tileWidth = s.tileLength = l.tile;
        for (uint32_t ty = 0; ty < l.height; ty += l.tile)
            for (uint32_t tx = 0; tx < l.width; tx += l.tile)
                s.blocks.push_back(pack(tx, ty, l.tile, l.tile));
    } else {
        s.rowsPerStrip = l.rowsPerStrip;
        for (uint32_t top = 0; top < l.height; top += l.rowsPerStrip)
            s.blocks.push_back(pack(0, top, l.width, std::min(l.rowsPerStrip, l.height - top)));
    }
    return s;
}

QByteArray bitFile(const BitLayout& l)
{
    return vftest::makeTiff(bitSpec(l));
}

// Odd widths (a row ends inside a byte and inside a 64-pixel step), one pixel, widths of whole
// steps, both fill orders and both photometrics, strips of any height, a band that ends inside a
// tile row (a row of 270,001 pixels makes bands of 62 rows), and tiles.
const BitLayout kBitLayouts[] = {
    {"odd width", 1001, 150, 7, 1, 1, 0},
    {"odd width white is zero", 1001, 150, 7, 0, 1, 0},
    {"fill order 2", 203, 140, 3, 1, 2, 0},
    {"fill order 2 white is zero", 203, 140, 3, 0, 2, 0},
    {"one pixel", 1, 1, 1, 1, 1, 0},
    {"narrow", 9, 130, 130, 0, 1, 0},
    {"whole steps", 256, 129, 64, 1, 1, 0},
    {"one step and a bit", 65, 200, 1, 1, 1, 0},
    {"bands inside tile rows", 270001, 66, 40, 1, 1, 0},
    {"tiles", 300, 200, 0, 0, 1, 32},
};

TEST(TiffSampleRows, OneBitRowsOnEveryRoad)
{
    for (const BitLayout& l : kBitLayouts) {
        SCOPED_TRACE(l.name);
        const RoadResult band = checkSameOnEveryRoad(bitFile(l));
        ASSERT_EQ(band.error, QString());
        // The band road against the per-sample rule, alpha opaque (the widest file only by roads).
        if (l.width > 10000)
            continue;
        ASSERT_EQ(band.elements.size(), size_t(l.width) * l.height * 2);
        for (uint32_t y = 0; y < l.height; ++y)
            for (uint32_t x = 0; x < l.width; ++x) {
                const size_t i = (size_t(y) * l.width + x) * 2;
                // BlackIsZero: a set bit is white; WhiteIsZero: a set bit is black.
                const uint32_t white = bitAt(x, y) ^ (l.photometric == 0 ? 1u : 0u);
                ASSERT_EQ(band.elements[i], white ? 255u : 0u) << x << ", " << y;
                ASSERT_EQ(band.elements[i + 1], 255u);
            }
        if (l.height >= 128 && l.width >= 256) {
            EXPECT_NE(band.uniform.find('u'), std::string::npos);
        }
    }
}

// A read cancelled halfway stores the same rows on every road: the band then holds 36 rows, half
// a tile row.
TEST(TiffSampleRows, OneBitRowsOfACancelledReadOnEveryRoad)
{
    const BitLayout l{"cancelled", 1001, 150, 7, 0, 1, 0};
    const RoadResult band = checkSameOnEveryRoad(bitFile(l), 100);
    EXPECT_EQ(band.error, QStringLiteral("Canceled by user"));
}

// A picture of one value with one pixel of the other, in strips of 10 rows of 600 x 70 pixels
// (ten columns of tiles, the last 24 pixels wide, and two rows, the last 6 high); the bits after
// each row's last pixel are set or clear as `padding` says.
QByteArray onePixelFile(uint32_t background, int32_t px, int32_t py, uint32_t padding, int photometric)
{
    constexpr uint32_t width = 600, height = 70, rowBytes = (width + 7) / 8;
    TiffSpec s;
    s.width = width;
    s.height = height;
    s.bitsPerSample = 1;
    s.photometric = photometric;
    s.rowsPerStrip = 10;
    for (uint32_t top = 0; top < height; top += 10) {
        QByteArray block(int(rowBytes * 10), '\0');
        for (uint32_t y = top; y < top + 10; ++y)
            for (uint32_t x = 0; x < rowBytes * 8; ++x) {
                const uint32_t bit = x >= width                             ? padding
                                     : int32_t(x) == px && int32_t(y) == py ? 1u - background
                                                                            : background;
                if (bit)
                    block[int((y - top) * rowBytes + x / 8)] =
                        char(uint8_t(block[int((y - top) * rowBytes + x / 8)]) | 0x80u >> (x % 8));
            }
        s.blocks.push_back(block);
    }
    return vftest::makeTiff(s);
}

// Tiles that are uniform but for one pixel (at a tile's first or last pixel in each run of
// columns, the last pixel of an edge tile, the image's last pixel), or uniform with the row's
// unused bits the other way:
// each road must find the same uniform tiles and elements as the band road, and the elements
// must be the picture's.
TEST(TiffSampleRows, OneBitTilesUniformButForOnePixel)
{
    struct Case {
        const char* name;
        int32_t x, y; // the odd pixel; -1: none
    };
    const Case cases[] = {
        {"none", -1, -1},
        {"first pixel", 0, 0},
        {"tile's last pixel", 63, 63},
        {"second tile's first", 64, 0},
        {"eighth tile's last", 511, 63},
        {"ninth tile's last", 575, 63},
        {"edge tile's last in its first row", 599, 0},
        {"edge tile's last", 599, 63},
        {"image's last", 599, 69},
        {"bottom tile", 5, 64},
        {"eighth bottom tile's last", 511, 69},
    };
    for (const int photometric : {0, 1})
        for (const uint32_t background : {0u, 1u})
            for (const uint32_t padding : {0u, 1u})
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(c.name) + " photometric " + std::to_string(photometric) +
                                 " background " + std::to_string(background) + " padding " +
                                 std::to_string(padding));
                    const RoadResult band =
                        checkSameOnEveryRoad(onePixelFile(background, c.x, c.y, padding, photometric));
                    ASSERT_EQ(band.error, QString());
                    ASSERT_EQ(band.elements.size(), size_t(600 * 70 * 2));
                    for (uint32_t y = 0; y < 70; ++y)
                        for (uint32_t x = 0; x < 600; ++x) {
                            const uint32_t bit =
                                int32_t(x) == c.x && int32_t(y) == c.y ? 1u - background : background;
                            const uint32_t white = bit ^ (photometric == 0 ? 1u : 0u);
                            ASSERT_EQ(band.elements[(size_t(y) * 600 + x) * 2], white ? 255u : 0u)
                                << x << ", " << y;
                        }
                    // Gray's twenty tiles, then alpha's, all uniform but the odd pixel's.
                    std::string want(20, 'u');
                    if (c.x >= 0)
                        want[size_t(c.y / 64 * 10 + c.x / 64)] = 'm';
                    EXPECT_EQ(band.uniform, want + std::string(20, 'u'));
                }
}

// A strip that starts 50 bytes before the end of the file (three rows of 13 bytes and a part of
// a fourth) fails the read on every road with the same rows stored.
TEST(TiffSampleRows, OneBitRowsOfAShortStripOnEveryRoad)
{
    for (const uint32_t strip : {0u, 3u, 6u}) {
        SCOPED_TRACE(strip);
        TiffSpec s = bitSpec({"short strip", 100, 70, 10, 1, 1, 0});
        const QByteArray whole = vftest::makeTiff(s);
        for (const QByteArray& block : s.blocks)
            s.offsetsOverride.push_back(uint32_t(whole.indexOf(block)));
        s.offsetsOverride[strip] = uint32_t(whole.size() - 50);
        const QByteArray file = vftest::makeTiff(s);
        ASSERT_EQ(file.size(), whole.size());
        const RoadResult band = checkSameOnEveryRoad(file);
        EXPECT_EQ(band.error, QStringLiteral("Read error!"));
        ASSERT_EQ(band.elements.size(), size_t(100 * 70 * 2));
        // The rows before the short strip are the picture's, the rows after its three whole
        // ones were never stored.
        for (uint32_t y = 0; y < 70; ++y)
            for (uint32_t x = 0; x < 100; ++x) {
                const uint32_t want = y < strip * 10       ? (bitAt(x, y) ? 255u : 0u)
                                      : y < strip * 10 + 3 ? 1000u
                                                           : 0u;
                if (want != 1000u) {
                    ASSERT_EQ(band.elements[(size_t(y) * 100 + x) * 2], want) << x << ", " << y;
                }
            }
    }
}

// Rows of 1,000 bytes in strips of 7 rows (the last of 6), 300 rows: uncompressed strips that lie
// one after another in the file are read together, 256 rows at a time (four bands), so reads span
// strips, bands and the end of the buffer. Strips in file order, in reverse order, with a gap after
// every fifth, and cancelled halfway must give the band road's rows, which read strip by strip;
// a run of strips that leads past the end of the file fails after the same rows.
TEST(TiffSampleRows, OneBitStripsReadTogetherOnEveryRoad)
{
    const BitLayout l{"strips together", 8000, 300, 7, 1, 1, 0};
    const TiffSpec plain = bitSpec(l);
    const size_t strips = plain.blocks.size();
    const auto picture = [&](const RoadResult& band) {
        ASSERT_EQ(band.elements.size(), size_t(l.width) * l.height * 2);
        for (uint32_t y = 0; y < l.height; ++y)
            for (uint32_t x = 0; x < l.width; ++x)
                ASSERT_EQ(band.elements[(size_t(y) * l.width + x) * 2], bitAt(x, y) ? 255u : 0u)
                    << x << ", " << y;
    };
    // The offsets of the blocks stored in `order`, each found after the one stored before it.
    const auto stored = [&](const std::vector<QByteArray>& blocks, const std::vector<size_t>& order) {
        TiffSpec s = plain;
        s.blocks.clear();
        for (const size_t i : order)
            s.blocks.push_back(blocks[i]);
        const QByteArray whole = vftest::makeTiff(s);
        std::vector<uint32_t> offsets(strips);
        int from = 0;
        for (const size_t i : order) {
            offsets[i] = uint32_t(whole.indexOf(blocks[i], from));
            from = int(offsets[i]) + blocks[i].size();
        }
        s.offsetsOverride = offsets;
        return s;
    };
    std::vector<size_t> inOrder(strips), reversed(strips);
    for (size_t i = 0; i < strips; ++i)
        inOrder[i] = i, reversed[i] = strips - 1 - i;
    std::vector<QByteArray> gapped = plain.blocks;
    for (size_t i = 4; i < strips; i += 5)
        gapped[i] += QByteArray(6, '\xA5');
    const std::pair<const char*, TiffSpec> cases[] = {
        {"one after another", plain},
        {"reversed", stored(plain.blocks, reversed)},
        {"a gap after every fifth", stored(gapped, inOrder)},
    };
    for (const auto& [name, s] : cases) {
        SCOPED_TRACE(name);
        const QByteArray file = vftest::makeTiff(s);
        const RoadResult band = checkSameOnEveryRoad(file);
        ASSERT_EQ(band.error, QString());
        picture(band);
        EXPECT_NE(band.uniform.find('u'), std::string::npos);
        EXPECT_EQ(checkSameOnEveryRoad(file, 150).error, QStringLiteral("Canceled by user"));
    }
    {
        // Strips 10 and on one after another from 17,000 bytes before the end: 10 and 11 whole,
        // three rows of 12, then the end of the file.
        SCOPED_TRACE("past the end");
        TiffSpec s = plain;
        const QByteArray whole = vftest::makeTiff(s);
        int from = 0;
        for (const QByteArray& block : s.blocks) {
            s.offsetsOverride.push_back(uint32_t(whole.indexOf(block, from)));
            from = int(s.offsetsOverride.back()) + block.size();
        }
        for (size_t i = 10; i < strips; ++i)
            s.offsetsOverride[i] = uint32_t(whole.size() - 17000 + int((i - 10) * 7000));
        const QByteArray file = vftest::makeTiff(s);
        ASSERT_EQ(file.size(), whole.size());
        const RoadResult band = checkSameOnEveryRoad(file);
        EXPECT_EQ(band.error, QStringLiteral("Read error!"));
        ASSERT_EQ(band.elements.size(), size_t(l.width) * l.height * 2);
        for (uint32_t x = 0; x < l.width; ++x) {
            ASSERT_EQ(band.elements[(size_t(69) * l.width + x) * 2], bitAt(x, 69) ? 255u : 0u) << x;
            ASSERT_EQ(band.elements[(size_t(128) * l.width + x) * 2], 0u) << x;
        }
    }
}

// Half RGBA strips straight into the tiles against the band road: odd widths, a band that ends
// inside a tile row (rows of 20,001 pixels), uniform tiles, and a read cancelled halfway.
TEST(TiffSampleRows, HalfRowsOnEveryRoad)
{
    const Layout layouts[] = {
        {"rgba odd", 1029, 150, 4, true, 0, false},
        {"rgba bands inside tile rows", 20001, 70, 4, true, 0, false},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const auto value = [&](uint32_t x, uint32_t y, uint32_t s) {
            if (y < 64 && x < 128)
                return uint64_t(s == 3 ? 0x3C00 : 0x3800); // uniform tiles: 0.5, alpha 1
            return uint64_t(((uint64_t(y) * l.width + x) * 4 + s) * 40503u >> 3 & 0xFFFF);
        };
        TiffSpec s = spec(l, 16, 3);
        s.rowsPerStrip = 9;
        const QByteArray file = vftest::makeLayoutTiff(s, value);
        const RoadResult band = checkSameOnEveryRoad(file);
        EXPECT_EQ(band.error, QString());
        EXPECT_NE(band.uniform.find('u'), std::string::npos);
        EXPECT_EQ(checkSameOnEveryRoad(file, 60).error, QStringLiteral("Canceled by user"));
    }
}

// Counts, at each row's progress step before the last, the tiles of the gray channel that are
// not uniform: tiles written with a part of a short image, which stay private until its last
// rows reach them.
class PartTileWatch : public Zenfa::DataStorage::ProgressData {
public:
    PartTileWatch(const PixelPlane& plane, int rows) : m_plane(plane), m_rows(rows) {}
    void step() override
    {
        Zenfa::DataStorage::ProgressData::step();
        if (++steps >= m_rows)
            return;
        if (const Zenfa::DataStorage::DataChannel* gray = m_plane.channel(1))
            for (uint32_t t = 0; t < gray->tileCount(); ++t)
                mixed += gray->isTileUniform(t) ? 0 : 1;
    }
    int steps = 0;
    uint64_t mixed = 0;

private:
    const PixelPlane& m_plane;
    const int m_rows;
};

// An image less tall than a tile row reaches the plane as one band however wide its rows, so that
// each tile is written once, whole: three rows of 4,194,304 white pixels (a Group 4 strip of one
// bit a row, as wide as the pixel limit lets a picture a tile row high be) leave no tile private
// on any road, where bands of a row or two would have made all 65,536 tiles of the row private
// (268 MB for a picture of 12.6 MB) until the last row.
TEST(TiffSampleRows, AShortImageIsOneBandAtAnyWidth)
{
    TiffSpec s;
    s.width = 4u << 20;
    s.height = 3;
    s.bitsPerSample = 1;
    s.photometric = 0;
    s.compression = 4;
    s.blocks = {QByteArray(1, char(0xE0))};
    const QByteArray file = vftest::makeTiff(s);
    for (const TiffRowRoad road : {TiffRowRoad::Widest, TiffRowRoad::Band}) {
        SCOPED_TRACE(int(road));
        RoadScope scope(road);
        PixelPlane plane;
        PartTileWatch watch(plane, 3);
        ASSERT_EQ(vftest::readTiffPlane(file, plane, &watch), QString());
        EXPECT_EQ(watch.steps, 3);
        EXPECT_EQ(watch.mixed, 0u);
        const Zenfa::DataStorage::DataChannel* gray = plane.channel(1);
        ASSERT_NE(gray, nullptr);
        for (uint32_t t = 0; t < gray->tileCount(); ++t)
            ASSERT_TRUE(gray->isTileUniform(t)) << t;
        EXPECT_EQ(vftest::planeElements(plane).back(), 255u);
    }
}

} // namespace
