/*
 * Drives the run-length and bit-field row codecs over byte streams held in memory and compares
 * rows, return values and the final stream position with tables worked out by hand. A Source wraps
 * the bytes as a stream, makeCodec picks the codec, and one codec then serves successive row
 * requests, so what it carries from row to row is tested too. Finish must come after the last
 * request and before the position is looked at, because the run-length codecs read ahead. The
 * encoder is checked by a table of its own and by a round trip of random rows long enough to cross
 * several read-ahead blocks.
 */
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/bmp/BmpCodecs.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// Takes ints because a braced list of char would reject constants above 127, such as 0xFF, as
// narrowing; the cast keeps the low eight bits.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The expected-row twin of bytesOf. Its int elements let a row mix plain numbers with the fill
// constant e, and an empty list gives an empty row.
std::vector<uint8_t> vec(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// A little-endian stream reading the bytes.
struct Source {
    // The members are initialised in the order of their declaration: the buffer points at the byte
    // array beside it and the stream at that buffer. Reordering the fields would hand out pointers
    // to members not yet constructed.
    explicit Source(const QByteArray& data) : bytes(data), buffer(&bytes), stream(&buffer, 0x4949)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer buffer;
    BaseReadWrite stream;
};

enum class Kind { RLE8, RLE4, Fields16, Fields32 };

// One codec run. Entry i of requests, results and rows belongs to the same call, so the three
// lists must have equal lengths.
struct DecodeCase {
    const char* name;
    Kind kind;
    QByteArray stream;
    // Row requests in bytes, and for each the expected result and the bytes it leaves.
    std::vector<int32_t> requests;
    // What DecodeUInt8 returns: less than the request when a run-length stream or bitmap ends
    // early, but the full request of 3 in the bit-field case that reads nothing.
    std::vector<int64_t> results;
    // As long as the request, not as the result: bytes the codec leaves alone are listed as the
    // fill value.
    std::vector<std::vector<uint8_t>> rows;
    // Where the stream stands after the last request.
    int64_t endPosition;
    // Red, green, blue, alpha. The run-length cases omit them and makeCodec ignores them there.
    uint32_t masks[4] = {0, 0, 0, 0};
};

// The codec works on the caller's stream through a plain pointer, so the stream has to be declared
// before the codec and outlive it.
std::unique_ptr<Codecs::BaseCodec> makeCodec(Kind kind, BaseReadWrite* stream, const uint32_t* masks)
{
    switch (kind) {
    case Kind::RLE8:
        return std::make_unique<Codecs::RLE8>(stream);
    case Kind::RLE4:
        return std::make_unique<Codecs::RLE4>(stream);
    case Kind::Fields16:
        return std::make_unique<Codecs::BitFields16>(stream, masks[0], masks[1], masks[2], masks[3]);
    case Kind::Fields32:
        return std::make_unique<Codecs::BitFields32>(stream, masks[0], masks[1], masks[2], masks[3]);
    }
    return nullptr;
}

// Takes the case by value, so a braced list can be passed straight in and the filled copy returned
// into the table.
DecodeCase withMasks(DecodeCase c, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    c.masks[0] = r;
    c.masks[1] = g;
    c.masks[2] = b;
    c.masks[3] = a;
    return c;
}

} // namespace

// Each row request is decoded into a buffer pre-filled with 0xEE, so that bytes a codec leaves
// untouched show.
TEST(BmpCodecs, DecodeTable)
{
    const auto e = 0xEE;
    // The delta case, traced: 3 5 writes three fives, then 0 2 2 1 moves two columns right and one
    // row down, from x 3 to x 5. The first row therefore ends in five zeros and the second starts
    // with five, before 1 9 puts the nine at index 5 and the end of line clears the last two.
    const DecodeCase cases[] = {
        {"rle8 runs, stretch, end of line consumed with the full row",
         Kind::RLE8,
         bytesOf({4, 7, 0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 2, 9}),
         {8, 2},
         {8, 2},
         {vec({7, 7, 7, 7, 1, 2, 3, 4}), vec({9, 9})},
         14},
        {"rle8 run longer than the room loses its excess",
         Kind::RLE8,
         bytesOf({5, 6, 1, 8}),
         {3, 1},
         {3, 1},
         {vec({6, 6, 6}), vec({8})},
         4},
        {"rle8 delta owes zeros into the next row",
         Kind::RLE8,
         bytesOf({3, 5, 0, 2, 2, 1, 1, 9, 0, 0}),
         {8, 8},
         {8, 8},
         {vec({5, 5, 5, 0, 0, 0, 0, 0}), vec({0, 0, 0, 0, 0, 9, 0, 0})},
         10},
        {"rle8 stretch of 3 takes a pad byte, of 4 none",
         Kind::RLE8,
         bytesOf({0, 3, 1, 2, 3, 0x55, 0, 4, 4, 5, 6, 7, 1, 8}),
         {3, 4, 1},
         {3, 4, 1},
         {vec({1, 2, 3}), vec({4, 5, 6, 7}), vec({8})},
         14},
        {"rle8 stretch cut to the room, its rest skipped",
         Kind::RLE8,
         bytesOf({0, 5, 1, 2, 3, 4, 5, 0, 1, 9}),
         {2, 1},
         {2, 1},
         {vec({1, 2}), vec({9})},
         10},
        {"rle8 end of line on an empty row gives zeros",
         Kind::RLE8,
         bytesOf({0, 0}),
         {3},
         {3},
         {vec({0, 0, 0})},
         2},
        {"rle8 end of bitmap leaves the rest",
         Kind::RLE8,
         bytesOf({2, 4, 0, 1}),
         {4},
         {2},
         {vec({4, 4, e, e})},
         4},
        {"rle8 end of stream ends the row short",
         Kind::RLE8,
         bytesOf({2, 4, 3}),
         {4},
         {2},
         {vec({4, 4, e, e})},
         3},
        {"rle8 zero-length request reads nothing", Kind::RLE8, bytesOf({2, 4}), {0}, {0}, {vec({})}, 0},
        {"rle8 bytes after a full row other than an end of line stay",
         Kind::RLE8,
         bytesOf({2, 4, 0, 1}),
         {2},
         {2},
         {vec({4, 4})},
         2},
        {"rle4 run alternates halves",
         Kind::RLE4,
         bytesOf({5, 0x3C, 0, 0}),
         {3},
         {3},
         {vec({0x3C, 0x3C, 0x30})},
         4},
        {"rle4 stretch of 3 takes 4 bytes",
         Kind::RLE4,
         bytesOf({0, 3, 0x12, 0x30, 0, 0}),
         {2},
         {2},
         {vec({0x12, 0x30})},
         6},
        {"rle4 stretch of 5 takes 4 bytes, cut to the room",
         Kind::RLE4,
         bytesOf({0, 5, 0x12, 0x34, 0x50, 0x00, 2, 0x99}),
         {1, 1},
         {1, 1},
         {vec({0x12}), vec({0x99})},
         8},
        {"rle4 delta counts pixels",
         Kind::RLE4,
         bytesOf({1, 0x50, 0, 2, 1, 1, 2, 0x77}),
         {2, 2},
         {2, 2},
         {vec({0x50, 0x00}), vec({0x00, 0x77})},
         8},
        {"rle4 end of bitmap gives the whole bytes",
         Kind::RLE4,
         bytesOf({3, 0x12, 0, 1}),
         {4},
         {1},
         {vec({0x12, 0x1E, e, e})},
         4},
        withMasks({"bitfields16 5-5-5",
                   Kind::Fields16,
                   bytesOf({0xFF, 0x7F, 0x10, 0x42}),
                   {8},
                   {8},
                   {vec({255, 255, 255, 255, 132, 132, 132, 255})},
                   4},
                  0x7C00, 0x3E0, 0x1F, 0),
        withMasks({"bitfields16 5-6-5 green",
                   Kind::Fields16,
                   bytesOf({0xE0, 0x07}),
                   {4},
                   {4},
                   {vec({0, 255, 0, 255})},
                   2},
                  0xF800, 0x7E0, 0x1F, 0),
        withMasks({"bitfields16 4-4-4-4",
                   Kind::Fields16,
                   bytesOf({0x21, 0x43}),
                   {4},
                   {4},
                   {vec({0x11, 0x22, 0x33, 0x44})},
                   2},
                  0x0F00, 0x00F0, 0x000F, 0xF000),
        withMasks({"bitfields32 bytes",
                   Kind::Fields32,
                   bytesOf({1, 2, 3, 4, 5, 6, 7, 8}),
                   {8},
                   {8},
                   {vec({1, 2, 3, 255, 5, 6, 7, 255})},
                   8},
                  0xFF0000, 0xFF00, 0xFF, 0),
        withMasks({"bitfields32 with alpha and a one-bit mask",
                   Kind::Fields32,
                   bytesOf({1, 2, 3, 0x80}),
                   {4},
                   {4},
                   {vec({255, 2, 1, 0x80})},
                   4},
                  0xFF, 0xFF00, 0x80000000u, 0xFF000000u),
        withMasks({"bitfields32 whole-word mask",
                   Kind::Fields32,
                   bytesOf({0x44, 0x33, 0x22, 0x11}),
                   {4},
                   {4},
                   {vec({0, 0, 0x11, 255})},
                   4},
                  0xFFFFFFFFu, 0, 0, 0),
        withMasks({"bitfields request under 4 reads nothing",
                   Kind::Fields32,
                   bytesOf({1, 2, 3, 4}),
                   {3},
                   {3},
                   {vec({e, e, e})},
                   0},
                  0xFF0000, 0xFF00, 0xFF, 0),
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Source source(c.stream);
        auto codec = makeCodec(c.kind, &source.stream, c.masks);
        // The codec is kept across requests, since zeros owed by a delta and a stretch cut by the
        // room are settled in the next call.
        for (size_t r = 0; r < c.requests.size(); ++r) {
            SCOPED_TRACE(r);
            // Four extra bytes behind the request act as a guard zone; the loop below checks them
            // before the resize cuts them off.
            std::vector<uint8_t> row(size_t(c.requests[r]) + 4, uint8_t(e));
            EXPECT_EQ(codec->DecodeUInt8(row.data(), c.requests[r]), c.results[r]);
            // Nothing is written past the request.
            for (size_t k = size_t(c.requests[r]); k < row.size(); ++k)
                EXPECT_EQ(row[k], uint8_t(e));
            row.resize(c.rows[r].size());
            EXPECT_EQ(row, c.rows[r]);
        }
        // The run-length codecs read ahead: finishing gives back what they did not decode.
        codec->Finish();
        EXPECT_EQ(source.buffer.pos(), c.endPosition);
    }
}

// The shift brings the highest set bit of a mask to bit 7. 0x7C00 has its top bit at 14, giving 7;
// 0x1F has it at 4, giving -3, a shift to the left; an empty mask counts as bit -1 and gives -8.
TEST(BmpCodecs, BitFieldShifts)
{
    EXPECT_EQ(Codecs::BitFieldShift(0x00FF0000), 16);
    EXPECT_EQ(Codecs::BitFieldShift(0x7C00), 7);
    EXPECT_EQ(Codecs::BitFieldShift(0x3E0), 2);
    EXPECT_EQ(Codecs::BitFieldShift(0x1F), -3);
    EXPECT_EQ(Codecs::BitFieldShift(0), -8);
    EXPECT_EQ(Codecs::BitFieldShift(0x80000000u), 24);
}

TEST(BmpCodecs, BitFieldShortPixelIsAReadError)
{
    // Six bytes hold one 32-bit pixel and half of another. A run-length codec would return a short
    // row here, while the bit-field codec throws.
    Source source(bytesOf({1, 2, 3, 4, 5, 6}));
    Codecs::BitFields32 codec(&source.stream, 0xFF0000, 0xFF00, 0xFF, 0);
    std::vector<uint8_t> row(9);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
    try {
        codec.DecodeUInt8(row.data(), 8);
        FAIL() << "no error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Read error!"));
    }
}

namespace {

QByteArray encodeRow(const std::vector<uint8_t>& row, int64_t* result)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite stream(&buffer, 0x4949);
    Codecs::RLE8 codec(&stream);
    *result = codec.EncodeUInt8(row.data(), int32_t(row.size()));
    return out;
}

} // namespace

// A stretch needs at least three bytes, since a zero followed by 0, 1 or 2 is an escape. That is
// why 1 2 becomes two runs of one, and why a last single byte is written as a run.
TEST(BmpCodecs, EncodeTable)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> row;
        QByteArray encoded;
    };
    const Case cases[] = {
        {"run then stretch then final single", vec({7, 7, 7, 7, 1, 2, 3, 4}),
         bytesOf({4, 7, 0, 3, 1, 2, 3, 0, 1, 4, 0, 0})},
        {"stretch of four, final single", vec({1, 2, 3, 4, 5}), bytesOf({0, 4, 1, 2, 3, 4, 1, 5, 0, 0})},
        {"one byte", vec({9}), bytesOf({1, 9, 0, 0})},
        {"two different bytes", vec({1, 2}), bytesOf({1, 1, 1, 2, 0, 0})},
        {"empty row", vec({}), bytesOf({0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t result = 0;
        const QByteArray out = encodeRow(c.row, &result);
        EXPECT_EQ(out.toHex(' '), c.encoded.toHex(' '));
        // The return value counts everything written, including pad bytes and the end of line: 12
        // for the first row of 8 pixels.
        EXPECT_EQ(result, out.size());
    }
    // A run is cut at 255.
    int64_t result = 0;
    // The count is one byte, so 600 equal pixels split into 255 + 255 + 90.
    const QByteArray long600 = encodeRow(std::vector<uint8_t>(600, 3), &result);
    EXPECT_EQ(long600.toHex(' '), bytesOf({255, 3, 255, 3, 90, 3, 0, 0}).toHex(' '));
}

// Rows of long runs mixed with noise survive encoding and decoding, row after row through one
// stream of several read-ahead blocks, so that runs, stretches and end-of-line escapes meet the
// blocks' ends; finishing after any row leaves the stream right after that row's bytes.
TEST(BmpCodecs, RandomRowsRoundTrip)
{
    // The seed and the plain modulo draws give the same rows with every standard library, so a
    // failure can be repeated.
    std::mt19937 random(74);
    std::vector<std::vector<uint8_t>> rows;
    for (int r = 0; r < 1500; ++r) {
        std::vector<uint8_t> row(size_t(1 + random() % 900));
        size_t i = 0;
        while (i < row.size()) {
            const size_t stretch = std::min<size_t>(row.size() - i, 1 + random() % 400);
            const bool run = random() % 2;
            const uint8_t value = uint8_t(random());
            // In every third row the noise has just three values, so short runs turn up inside the
            // stretches.
            for (size_t k = 0; k < stretch; ++k)
                row[i + k] = run ? value : uint8_t(random() % (r % 3 == 0 ? 3 : 256));
            i += stretch;
        }
        rows.push_back(row);
    }
    QByteArray encoded;
    // Entry r is the offset just past row r, its end of line included.
    std::vector<int64_t> ends;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&buffer, 0x4949);
        Codecs::RLE8 codec(&stream);
        int64_t total = 0;
        for (const auto& row : rows) {
            total += codec.EncodeUInt8(row.data(), int32_t(row.size()));
            ends.push_back(total);
        }
        EXPECT_EQ(total, encoded.size());
    }
    // Guards the test itself: with less data the escapes might never meet the end of a block.
    ASSERT_GT(encoded.size(), 3 * int(CodecReadAhead::Block));
    // Bytes after the rows that the codec reads ahead but must give back.
    encoded.append(QByteArray(100, '\x07'));
    // Each count decodes again from the start with a new codec and stops at a different place
    // within a read-ahead block.
    for (const size_t count : {size_t(1), size_t(137), size_t(301), size_t(1000), rows.size()}) {
        SCOPED_TRACE(count);
        Source source(encoded);
        Codecs::RLE8 decoder(&source.stream);
        for (size_t r = 0; r < count; ++r) {
            const auto& row = rows[r];
            std::vector<uint8_t> out(row.size());
            ASSERT_EQ(decoder.DecodeUInt8(out.data(), int32_t(out.size())), int64_t(row.size()));
            ASSERT_EQ(out, row) << r;
        }
        decoder.Finish();
        EXPECT_EQ(source.buffer.pos(), ends[count - 1]);
    }
}
