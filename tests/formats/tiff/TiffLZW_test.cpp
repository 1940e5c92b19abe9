// The LZW codec: worked encodings, the two bit orders told apart by the block's first bytes,
// codes not yet in the table, strings cut by a request's end, the width held at 12 bits once the
// table is full, the encoder's Clear at code 4093, the refusals (no leading Clear, a code above
// 257 after Clear), blocks of the old variant built here and checked by libtiff, and YCbCr data
// units decompressed before their conversion.

#include "support/TiffCodecStream.h"
#include "support/TiffFixtures.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffLZWYCbCrCodec.h"
#include "formats/tiff/codecs/TiffYCbCrCodec.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Codecs::TiffLZWCodec;
using vftest::bytesOf;
using vftest::CodecStream;

namespace {

QByteArray encode(const QByteArray& input, int rowBytes = 0)
{
    CodecStream s(QByteArray(), 8);
    TiffLZWCodec codec(s.tiff.get());
    const int step = rowBytes ? rowBytes : std::max(1, int(input.size()));
    for (int at = 0; at < input.size(); at += step)
        EXPECT_EQ(codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(input.constData()) + at,
                                    int32_t(std::min(step, int(input.size()) - at))),
                  std::min(step, int(input.size()) - at));
    EXPECT_EQ(codec.Finish(), 0u);
    return s.bytes;
}

// Decodes `size` bytes in requests of the given sizes, cycled.
QByteArray decode(const QByteArray& block, int size, std::vector<int> requests = {})
{
    if (requests.empty())
        requests = {size};
    CodecStream s(block, 8);
    TiffLZWCodec codec(s.tiff.get());
    codec.Start();
    QByteArray out;
    for (size_t i = 0; out.size() < size; ++i) {
        const int n = std::min(requests[i % requests.size()], size - int(out.size()));
        QByteArray part(n, '\0');
        EXPECT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(part.data()), n), n);
        out += part;
    }
    return out;
}

QString decodeError(const QByteArray& block, int size)
{
    CodecStream s(block, 8);
    TiffLZWCodec codec(s.tiff.get());
    try {
        codec.Start();
        std::vector<uint8_t> out(size_t(size) + 1);
        codec.DecodeUInt8(out.data(), size);
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

TEST(TiffLZW, WorkedEncodings)
{
    struct Case {
        QByteArray input;
        QByteArray output;
    };
    const Case cases[] = {
        {bytesOf({0x61}), bytesOf({0x80, 0x18, 0x60, 0x20})},
        // Clear, 97, 258 (a code equal to the table size when it is read), 97, end.
        {bytesOf({0x61, 0x61, 0x61, 0x61}), bytesOf({0x80, 0x18, 0x60, 0x46, 0x18, 0x08})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(c.input).toHex(' '), c.output.toHex(' '));
        EXPECT_EQ(decode(c.output, c.input.size()), c.input);
    }
    // Runs continue from one encode call to the next within a block.
    EXPECT_EQ(encode(bytesOf({0x61, 0x61, 0x61, 0x61}), 1).toHex(' '),
              bytesOf({0x80, 0x18, 0x60, 0x46, 0x18, 0x08}).toHex(' '));
}

// A code stream packed as the two variants pack it: most significant bit first with the width
// growing one code early, or least significant bit first one code later.
struct CodeWriter {
    explicit CodeWriter(bool lsb) : lsbFirst(lsb) {}
    bool lsbFirst;
    QByteArray out;
    uint64_t buffer = 0;
    int bits = 0;

    void put(uint32_t code, int width)
    {
        if (lsbFirst) {
            buffer |= uint64_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                out += char(buffer & 0xFF);
                buffer >>= 8;
                bits -= 8;
            }
        } else {
            buffer = (buffer << width) | code;
            bits += width;
            while (bits >= 8) {
                out += char((buffer >> (bits - 8)) & 0xFF);
                bits -= 8;
            }
        }
    }
    QByteArray finish()
    {
        if (bits > 0)
            out += lsbFirst ? char(buffer & 0xFF) : char((buffer << (8 - bits)) & 0xFF);
        return out;
    }
};

int bitsFor(uint32_t v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// Clear, the codes, end of information, each at the width a reader expects: codes after the
// first each add one entry, and the width follows the table's size (plus one for the standard
// variant), never above 12 bits.
QByteArray packCodes(const std::vector<uint32_t>& codes, bool oldStyle)
{
    CodeWriter w(oldStyle);
    w.put(256, 9);
    uint32_t size = 258;
    int width = 9;
    for (size_t i = 0; i < codes.size(); ++i) {
        w.put(codes[i], width);
        if (i > 0 && size < 4096)
            ++size;
        if (i > 0)
            width = std::min(12, bitsFor(size + (oldStyle ? 0 : 1)));
    }
    w.put(257, width);
    return w.finish();
}

// The codes of the input by a plain dictionary, without Clear (the input must stay small enough
// for the table).
std::vector<uint32_t> lzwCodes(const QByteArray& input)
{
    std::map<std::string, uint32_t> table;
    for (int b = 0; b < 256; ++b)
        table[std::string(1, char(b))] = uint32_t(b);
    uint32_t next = 258;
    std::vector<uint32_t> codes;
    std::string w;
    for (char c : input) {
        const std::string wc = w + c;
        if (table.count(wc)) {
            w = wc;
            continue;
        }
        codes.push_back(table[w]);
        table[wc] = next++;
        w = std::string(1, c);
    }
    if (!w.empty())
        codes.push_back(table[w]);
    return codes;
}

QByteArray lowEntropy(uint32_t seed, int size, int alphabet, char first)
{
    std::mt19937 random(seed);
    QByteArray out(1, first);
    while (out.size() < size)
        out += char(random() % uint32_t(alphabet));
    return out;
}

TEST(TiffLZW, TheFirstBytesChooseTheVariant)
{
    // Long enough for the width to reach 11 bits, where the variants change at different codes.
    const QByteArray data = lowEntropy(3, 6000, 4, 0);
    const std::vector<uint32_t> codes = lzwCodes(data);
    ASSERT_GT(codes.size(), 1100u);
    ASSERT_LT(codes.size(), 3800u);
    const QByteArray old = packCodes(codes, true);
    const QByteArray standard = packCodes(codes, false);
    ASSERT_EQ(old.left(2), bytesOf({0x00, 0x01}));
    ASSERT_EQ(standard.left(2), bytesOf({0x80, 0x00}));
    EXPECT_EQ(decode(old, data.size(), {100}), data);
    EXPECT_EQ(decode(standard, data.size(), {100}), data);
    // libtiff, the oracle, reads both blocks the same.
    EXPECT_EQ(vftest::libtiffGrayBytes(old, 100, 60, 5), data);
    EXPECT_EQ(vftest::libtiffGrayBytes(standard, 100, 60, 5), data);
    {
        CodecStream s(old, 8);
        TiffLZWCodec codec(s.tiff.get());
        codec.Start();
        EXPECT_TRUE(codec.OldStyle());
        EXPECT_EQ(s.tiff->GetPos(), 0); // Start looked at two bytes and stepped back
    }
    // 00 02 is the standard variant, whose first code (0) is then not Clear.
    EXPECT_EQ(decodeError(bytesOf({0x00, 0x02, 0x00, 0x00}), 4), QStringLiteral("Read error!"));
}

TEST(TiffLZW, RequestsEndingInsideStrings)
{
    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data += "abcdefgh";
    const QByteArray block = encode(data);
    // Long strings form quickly; requests of 1 to 7 bytes cut them everywhere.
    EXPECT_EQ(decode(block, data.size(), {1, 2, 3, 5, 7}), data);
    EXPECT_EQ(decode(block, data.size(), {64}), data);
}

TEST(TiffLZW, EveryRequestSizeGivesTheSameBytes)
{
    // Long runs, short periods and noise, over several Clears and read-ahead chunks: strings
    // copied from a request's own output, strings older than the request and strings cut by it.
    std::mt19937 random(21);
    QByteArray data;
    for (int part = 0; part < 24; ++part) {
        const int kind = part % 3;
        for (int i = 0; i < 2500; ++i)
            data += kind == 0   ? char(part)
                    : kind == 1 ? char("abcdefghi"[i % (1 + part % 9)])
                                : char(random());
    }
    // The old variant's block, without Clear, holds a run and noise past one read-ahead chunk.
    const QByteArray mixed = data.left(2500) + data.mid(5000, 2500) + data.mid(12500, 1100);
    const std::vector<uint32_t> codes = lzwCodes(mixed);
    ASSERT_LT(codes.size(), 3838u);
    const struct {
        QByteArray block, data;
    } cases[] = {{encode(data, 997), data}, {packCodes(codes, true), mixed}};
    for (const auto& c : cases) {
        ASSERT_GT(c.block.size(), 4096);
        // Requests of 7 to 9 bytes end every few strings just before, at and past the room a
        // short string's whole-entry store needs.
        for (const std::vector<int>& requests :
             {std::vector<int>{}, std::vector<int>{997}, std::vector<int>{1, 3, 8, 13},
              std::vector<int>{4101}, std::vector<int>{7, 8, 9}}) {
            SCOPED_TRACE(requests.empty() ? 0 : requests[0]);
            EXPECT_EQ(decode(c.block, c.data.size(), requests), c.data);
        }
    }
}

TEST(TiffLZW, TheWidthStaysAtTwelveOnceTheTableIsFull)
{
    // 5000 codes without Clear: the table fills at 4096 entries and nothing moves after that.
    // (libtiff keeps adding entries it cannot name up to 5119, so the codes stay below that.)
    std::vector<uint32_t> codes(4700, 'a');
    codes[4500] = 4095; // the last entry: "a" + its first byte, i.e. "aa"
    const QByteArray block = packCodes(codes, false);
    const QByteArray expected(4701, 'a');
    EXPECT_EQ(decode(block, expected.size()), expected);
    EXPECT_EQ(vftest::libtiffGrayBytes(block, 1567, 3, 5), expected);
}

TEST(TiffLZW, AFullTableKeepsItsEntriesInBothVariants)
{
    // Each code names the entry just being added, so entry k is k - 256 zero bytes and the table
    // fills with strings up to 3839 bytes long (a first byte 0 gives the old variant's leading
    // 00 01). Past that, codes of both kinds name entries while nothing may be added or
    // overwritten.
    std::vector<uint32_t> codes{0};
    QByteArray expected(1, '\0');
    for (uint32_t k = 258; k < 4096; ++k) {
        codes.push_back(k);
        expected += QByteArray(int(k - 256), '\0');
    }
    for (uint32_t k : {uint32_t('b'), 4095u, uint32_t('c'), 300u, 4095u, 259u}) {
        codes.push_back(k);
        expected += k < 256 ? QByteArray(1, char(k)) : QByteArray(int(k - 256), '\0');
    }
    for (bool oldStyle : {false, true}) {
        SCOPED_TRACE(oldStyle);
        const QByteArray block = packCodes(codes, oldStyle);
        ASSERT_EQ(block.left(2) == bytesOf({0x00, 0x01}), oldStyle);
        // Requests that hold the longest strings whole and that cut them, so that strings are
        // copied from the request and walked back through the table.
        for (const std::vector<int>& requests :
             {std::vector<int>{}, std::vector<int>{4101}, std::vector<int>{1 << 20}}) {
            EXPECT_EQ(decode(block, expected.size(), requests), expected);
        }
        if (!oldStyle) {
            EXPECT_EQ(vftest::libtiffGrayBytes(block, uint32_t(expected.size()), 1, 5), expected);
        }
    }
}

// The codes of an encoded block, read back with the reader's width rule; Clear restarts it.
std::vector<uint32_t> readCodes(const QByteArray& block)
{
    std::vector<uint32_t> codes;
    uint64_t buffer = 0;
    int bits = 0, width = 9;
    uint32_t size = 258;
    bool afterClear = false;
    for (char c : block) {
        buffer = (buffer << 8) | uint8_t(c);
        bits += 8;
        while (bits >= width) {
            bits -= width;
            const uint32_t code = uint32_t(buffer >> bits) & ((1u << width) - 1);
            codes.push_back(code);
            if (code == 257)
                return codes;
            if (code == 256) {
                size = 258;
                width = 9;
                afterClear = true;
                continue;
            }
            if (!afterClear && size < 4096)
                ++size;
            afterClear = false;
            width = std::min(12, bitsFor(size + 1));
        }
    }
    return codes;
}

TEST(TiffLZW, TheEncoderClearsOnceCode4093IsGiven)
{
    std::mt19937 random(9);
    QByteArray data;
    for (int i = 0; i < 9000; ++i)
        data += char(random() & 0xFF);
    const QByteArray block = encode(data, 900);
    const std::vector<uint32_t> codes = readCodes(block);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 256u);
    // Codes 258 to 4093 are given by the 3836 codes written after the first Clear.
    ASSERT_GT(codes.size(), 3838u);
    EXPECT_EQ(codes[3837], 256u);
    for (size_t i = 1; i < 3837; ++i)
        ASSERT_NE(codes[i], 256u) << i;
    EXPECT_EQ(codes.back(), 257u);
    EXPECT_EQ(decode(block, data.size(), {900}), data);
    EXPECT_EQ(vftest::libtiffGrayBytes(block, 900, 10, 5), data);
}

TEST(TiffLZW, EncoderRowsReadBackThroughLibtiffAndTheDecoder)
{
    QByteArray fixture;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 97; ++x)
            fixture += char((x / 9 + y / 4) % 2 ? 30 : (x ^ y) & 0xFF);
    std::mt19937 random(4);
    QByteArray noise;
    for (int i = 0; i < 97 * 80; ++i)
        noise += char(random() % 5 ? random() & 0xFF : 0);
    // Long uniform input passes the ratio checkpoints, where the encoder may clear early.
    QByteArray wide(97 * 80 * 4, '\x33');
    for (int i = 0; i < wide.size(); i += 501)
        wide[i] = char(i);
    for (const auto& [rows, height] :
         {std::pair{fixture, 80u}, std::pair{noise, 80u}, std::pair{wide, 320u}}) {
        const QByteArray block = encode(rows, 97);
        EXPECT_EQ(decode(block, rows.size(), {97}), rows);
        EXPECT_EQ(vftest::libtiffGrayBytes(block, 97, height, 5), rows);
    }
}

TEST(TiffLZW, Refusals)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> codes; // written after a Clear unless noted
        bool clear;
        QString message;
    };
    const Case cases[] = {
        {"no leading clear", {97, 98}, false, QStringLiteral("Read error!")},
        {"code above 257 after clear", {300}, true, QStringLiteral("Read error!")},
        {"two clears", {256, 97, 98}, true, QString()},
        {"end right after clear", {257}, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeWriter w(false);
        if (c.clear)
            w.put(256, 9);
        for (uint32_t code : c.codes)
            w.put(code, 9);
        w.put(257, 9);
        EXPECT_EQ(decodeError(w.finish(), 2), c.message);
    }
    // The data ending before end of information; fewer than two bytes for Start.
    EXPECT_EQ(decodeError(encode(QByteArray(50, 'q')).left(3), 50), QStringLiteral("Read error!"));
    EXPECT_EQ(decodeError(bytesOf({0x80}), 1), QStringLiteral("Read error!"));
}

TEST(TiffLZW, AfterEndOfInformationTheBlockYieldsZeros)
{
    const QByteArray block = encode(QByteArray("xyz"));
    CodecStream s(block + QByteArray(8, '\x7F'), 8);
    TiffLZWCodec codec(s.tiff.get());
    codec.Start();
    uint8_t out[6];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(codec.DecodeUInt8(out, 6), 6);
    EXPECT_EQ(bytesOf({out[0], out[1], out[2], out[3], out[4], out[5]}), bytesOf({'x', 'y', 'z', 0, 0, 0}));
    ASSERT_EQ(codec.DecodeUInt8(out, 2), 2);
    EXPECT_EQ(out[0] | out[1], 0);
    // Start begins the next block afresh.
    ASSERT_TRUE(s.tiff->Seek(0));
    codec.Start();
    ASSERT_EQ(codec.DecodeUInt8(out, 3), 3);
    EXPECT_EQ(out[2], 'z');
}

TEST(TiffLZW, FillOrderIsNotApplied)
{
    const QByteArray block = encode(QByteArray("fill order"));
    CodecStream s(block, 8);
    s.tiff->FillOrder = 2;
    TiffLZWCodec codec(s.tiff.get());
    codec.Start();
    uint8_t out[10];
    ASSERT_EQ(codec.DecodeUInt8(out, 10), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 10), QByteArray("fill order"));
}

// Data units of a 7 x 4 image with 2 x 2 subsampling, stored plainly and LZW-compressed.
TEST(TiffLZWYCbCr, UnitsDecompressBeforeTheirConversion)
{
    std::mt19937 random(12);
    QByteArray units;
    for (int band = 0; band < 2; ++band)
        for (int u = 0; u < 4; ++u)
            for (int i = 0; i < 6; ++i)
                units += char(random() & 0xFF);
    vftest::TiffSpec spec;
    spec.width = 7;
    spec.height = 4;
    spec.samplesPerPixel = 3;
    spec.photometric = 6;
    spec.rowsPerStrip = 4;
    const auto file = [&spec](const QByteArray& block, uint32_t compression) {
        spec.blocks = {block};
        spec.compression = compression;
        return vftest::makeTiffChain(
            {vftest::TiffDirectory{spec, {vftest::TiffTag{530, 3, {2, 2}, {}}}, {}, {}}});
    };
    const QByteArray plain = file(units, 1);
    const QByteArray lzw = file(encode(units), 5);
    Zenfa::DataStorage::PixelPlane a, b;
    ASSERT_EQ(vftest::readTiffPlane(plain, a), QString());
    ASSERT_EQ(vftest::readTiffPlane(lzw, b), QString());
    EXPECT_EQ(a.channels(Zenfa::DataStorage::PixelPlane::AllChannels), 0x201Cu);
    EXPECT_EQ(vftest::planeElements(b), vftest::planeElements(a));
    // Data that end inside the second band give the first band's rows, then a short count.
    const QByteArray block = encode(units);
    CodecStream cut(block.left(block.size() * 6 / 10), 7);
    cut.tiff->SamplesPerPixel = 3;
    cut.tiff->PhotometricInterpretation = 6;
    cut.tiff->YCbCrSubSampling[0] = 2;
    cut.tiff->YCbCrSubSampling[1] = 2;
    Codecs::TiffLZWYCbCrCodec codec(cut.tiff.get());
    codec.Start();
    uint8_t rows[42];
    EXPECT_EQ(codec.DecodeUInt8(rows, 42), 42);
    EXPECT_EQ(codec.DecodeUInt8(rows, 42), 0);
}

} // namespace
