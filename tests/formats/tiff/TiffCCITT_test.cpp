// The CCITT codecs: bilevel images written by libtiff's own encoders in every scheme (modified
// Huffman rows on bytes and on words, T.4 one- and two-dimensional, with fill bits, T.6, both
// fill orders) decode to the image and to libtiff's decode; and blocks built bit by bit here for
// what encoders do not write: rows ending inside a byte, a leading white run of 0, runs past 2560,
// fill bits before an EOL, short and overlong rows, invalid codes and data that ends early.

#include "support/TiffCodecStream.h"
#include "support/TiffFixtures.h"

#include "formats/tiff/codecs/TiffCCITTCodec.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::CodecStream;

namespace {

// A bilevel picture with long runs, short runs, rows that start black, a full black row and
// a full white row, packed most significant bit first, 1 for black.
QByteArray picture(uint32_t width, uint32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    const uint32_t rowBytes = (width + 7) / 8;
    QByteArray rows(int(rowBytes * height), '\0');
    for (uint32_t y = 0; y < height; ++y) {
        bool black = y % 3 == 1;
        uint32_t x = 0;
        while (x < width) {
            uint32_t run;
            switch (random() % 4) {
            case 0:
                run = 1 + random() % 3;
                break;
            case 1:
                run = 1 + random() % 70;
                break;
            case 2:
                run = 1 + random() % 700;
                break;
            default:
                run = 1 + random() % 3000;
                break;
            }
            if (y == 4)
                black = true, run = width;
            if (y == 5)
                black = false, run = width;
            for (uint32_t i = 0; i < run && x < width; ++i, ++x)
                if (black)
                    rows[int(y * rowBytes + x / 8)] =
                        char(uint8_t(rows[int(y * rowBytes + x / 8)]) | (0x80 >> (x % 8)));
            black = !black;
        }
    }
    return rows;
}

// The plane's gray values as the bits they came from (the images below are WhiteIsZero, so
// black reads as 0 and white as 255).
QByteArray planeBits(const Zenfa::DataStorage::PixelPlane& plane)
{
    const std::vector<uint32_t> e = vftest::planeElements(plane);
    const uint32_t width = uint32_t(plane.width());
    const uint32_t rowBytes = (width + 7) / 8;
    QByteArray rows(int(rowBytes * uint32_t(plane.height())), '\0');
    for (uint32_t y = 0; y < uint32_t(plane.height()); ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (e[(size_t(y) * width + x) * 2] == 0)
                rows[int(y * rowBytes + x / 8)] =
                    char(uint8_t(rows[int(y * rowBytes + x / 8)]) | (0x80 >> (x % 8)));
    return rows;
}

struct Scheme {
    const char* name;
    uint16_t compression;
    uint32_t t4Options;
    uint16_t fillOrder;
    uint32_t rowsPerStrip;
};

TEST(TiffCCITT, LibtiffsEncodingsDecodeToTheImage)
{
    const Scheme schemes[] = {
        // (libtiff's own word-aligned writer makes rows its reader refuses; those blocks are built
        // below instead.)
        {"rle", 2, 0, 0, 0},         {"g3", 3, 0, 0, 0},
        {"g3 fill", 3, 4, 0, 0},     {"g3 2d", 3, 1, 0, 0},
        {"g3 2d fill", 3, 5, 0, 0},  {"g3 2d strips", 3, 1, 0, 7},
        {"g4", 4, 0, 0, 0},          {"g4 strips", 4, 0, 0, 9},
        {"g4 lsb2msb", 4, 0, 2, 0},  {"g3 2d lsb2msb", 3, 1, 2, 0},
        {"rle lsb2msb", 2, 0, 2, 0},
    };
    for (uint32_t width : {1u, 8u, 13u, 3001u}) {
        const uint32_t height = 23;
        const QByteArray rows = picture(width, height, width);
        for (const Scheme& s : schemes) {
            SCOPED_TRACE(std::string(s.name) + " width " + std::to_string(width));
            vftest::LibtiffImage image;
            image.width = width;
            image.height = height;
            image.bitsPerSample = 1;
            image.photometric = 0;
            image.compression = s.compression;
            image.t4Options = s.t4Options;
            image.fillOrder = s.fillOrder;
            image.rowsPerStrip = s.rowsPerStrip;
            image.rows = rows;
            const QByteArray file = vftest::writeWithLibtiff(image);
            ASSERT_FALSE(file.isEmpty());
            const vftest::TiffDecoded d = vftest::decodeWithLibtiff(file);
            ASSERT_TRUE(d.ok);
            Zenfa::DataStorage::PixelPlane plane;
            ASSERT_EQ(vftest::readTiffPlane(file, plane), QString());
            EXPECT_EQ(planeBits(plane), rows);
            std::vector<uint32_t> ours;
            for (uint32_t e : vftest::planeElements(plane))
                ours.push_back(e);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    ASSERT_EQ(ours[(size_t(y) * width + x) * 2], d.at(x, y, 0) ? 0u : 255u) << x << "," << y;
        }
    }
}

// Bits of a block, most significant bit of each byte first.
struct Bits {
    std::string text;
    Bits& operator<<(const std::string& codes)
    {
        for (char c : codes)
            if (c == '0' || c == '1')
                text += c;
        return *this;
    }
    Bits& pad()
    {
        while (text.size() % 8)
            text += '0';
        return *this;
    }
    QByteArray bytes() const
    {
        QByteArray out;
        for (size_t i = 0; i < text.size(); i += 8) {
            uint8_t b = 0;
            for (size_t k = 0; k < 8; ++k)
                if (i + k < text.size() && text[i + k] == '1')
                    b |= uint8_t(0x80 >> k);
            out += char(b);
        }
        return out;
    }
};

// The codes used below.
const std::string W0 = "00110101", W1 = "000111", W2 = "0111", W3 = "1000", W4 = "1011", W5 = "1100";
const std::string W8 = "10011", W64 = "11011", W2560 = "000000011111", W1728 = "010011011";
const std::string B1 = "010", B2 = "11", B3 = "10", B4 = "011", B5 = "0011";
const std::string EOL = "000000000001";
const std::string V0 = "1", VR1 = "011", VL1 = "010", H = "001", P = "0001";

template <class Codec>
QByteArray decodeBlock(const QByteArray& block, uint32_t width, uint32_t rows, int64_t* delivered = nullptr,
                       uint32_t t4Options = 0, uint32_t fillOrder = 1)
{
    CodecStream s(block, width);
    s.tiff->BitsPerSample = 1;
    s.tiff->T4Options = t4Options;
    s.tiff->FillOrder = fillOrder;
    Codec codec(s.tiff.get());
    codec.Start();
    const uint32_t rowBytes = (width + 7) / 8;
    QByteArray out(int(rowBytes * rows), '\x5A');
    const int64_t got = codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()));
    if (delivered)
        *delivered = got;
    else
        EXPECT_EQ(got, out.size());
    return out;
}

QByteArray row(std::initializer_list<int> bytes)
{
    return vftest::bytesOf(bytes);
}

TEST(TiffCCITT, ModifiedHuffmanRowsStartOnBytesOrWords)
{
    // Width 8: white 1, black 7 (11 bits, ending inside the second byte); then a row that starts
    // black (white 0) with black 8.
    Bits rle;
    rle << W1 << "00011";        // black 7
    rle.pad() << W0 << "000101"; // black 8
    rle.pad();
    EXPECT_EQ(decodeBlock<Codecs::TiffCCITTRLECodec>(rle.bytes(), 8, 2).toHex(' '),
              row({0x7F, 0xFF}).toHex(' '));
    // Words: a first row of 7 bits is followed by fill to the word, not to the byte.
    Bits words;
    words << W4 << B4;
    words.pad() << "00000000";
    words << W0 << "000101";
    words.pad();
    words << W8;
    words.pad();
    EXPECT_EQ(decodeBlock<Codecs::TiffCCITTRLEWCodec>(words.bytes(), 8, 3).toHex(' '),
              row({0x0F, 0xFF, 0x00}).toHex(' '));
    // libtiff reads the byte-aligned block so. (Its word-aligned reader is no oracle: it refuses
    // the rows of its own word-aligned writer, and reads this block's second row as white.)
    for (const auto& [compression, block, expected] : {std::tuple{2u, rle.bytes(), row({0x7F, 0xFF})}}) {
        vftest::TiffSpec spec;
        spec.width = 8;
        spec.height = uint32_t(expected.size());
        spec.bitsPerSample = 1;
        spec.photometric = 0;
        spec.compression = compression;
        spec.blocks = {block};
        const vftest::TiffDecoded d = vftest::decodeWithLibtiff(vftest::makeTiff(spec));
        ASSERT_TRUE(d.ok) << compression;
        for (uint32_t y = 0; y < spec.height; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                EXPECT_EQ(d.at(x, y, 0), (uint8_t(expected[int(y)]) >> (7 - x)) & 1u)
                    << compression << " " << x << "," << y;
    }
    // The same data read on bytes takes the fill byte for a row of its own.
    EXPECT_NE(decodeBlock<Codecs::TiffCCITTRLECodec>(words.bytes(), 8, 3).toHex(' '),
              row({0x0F, 0xFF, 0x00}).toHex(' '));
}

TEST(TiffCCITT, LongRunsTakeSeveralMakeUpCodes)
{
    // Width 6000: white 2560 + 2560 + 64 + 8 = 5192, black 808 (make-up 768 + 40).
    const std::string black768 = "0000001001100", black40 = "000001101100";
    Bits b;
    b << W2560 << W2560 << W64 << W8 << black768 << black40;
    b.pad();
    const QByteArray out = decodeBlock<Codecs::TiffCCITTRLECodec>(b.bytes(), 6000, 1);
    for (int x = 0; x < 6000; x += 1) {
        const bool black = uint8_t(out[x / 8]) & (0x80 >> (x % 8));
        ASSERT_EQ(black, x >= 5192) << x;
    }
}

TEST(TiffCCITT, ShortAndOverlongRowsAreCompletedWhite)
{
    struct Case {
        const char* name;
        std::string codes;
        QByteArray expected;
    };
    const Case cases[] = {
        // white 2, black 3, then an invalid code: the rest of the row is white.
        {"short", W2 + B3 + "0000000011110000", row({0x38, 0x00})},
        // white 4, black 8 and 4 more than the width: the last run goes, the rest is white.
        {"overlong", W4 + "000101" + W8, row({0x0F, 0xF0})},
        // A first white run of 0: the row starts black.
        {"starts black", W0 + B4 + W8 + B4, row({0xF0, 0x0F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bits b;
        b << c.codes;
        b.pad();
        EXPECT_EQ(decodeBlock<Codecs::TiffCCITTRLECodec>(b.bytes(), 16, 1).toHex(' '), c.expected.toHex(' '));
    }
}

TEST(TiffCCITT, T4FillBitsTagBitsAndTheRowAbove)
{
    // Width 16. Row 1 (1-D, after 3 fill bits): white 4, black 8, white 4. Row 2 (2-D, after a
    // byte-aligned EOL with many fill bits): V0 at 4, VR1 at 13 (black 9), then V0 to the end.
    // Row 3 (1-D again): white 16.
    Bits b;
    b << "000" << EOL << "1" << W4 << "000101" << W4;
    b.pad() << "00000000"
            << "0000" << EOL << "0" << V0 << VR1 << V0;
    b << EOL << "1"
      << "101010"; // white 16
    b.pad();
    const QByteArray out = decodeBlock<Codecs::TiffCCITT_T4Codec>(b.bytes(), 16, 3, nullptr, 1);
    EXPECT_EQ(out.toHex(' '), row({0x0F, 0xF0, 0x0F, 0xF8, 0x00, 0x00}).toHex(' '));
    // Without T4Options bit 0 there are no tag bits: 1-D rows after each EOL.
    Bits one;
    one << EOL << W4 << "000101" << W4 << "0000000" << EOL << W0 << "000101" << W8;
    one.pad();
    EXPECT_EQ(decodeBlock<Codecs::TiffCCITT_T4Codec>(one.bytes(), 16, 2).toHex(' '),
              row({0x0F, 0xF0, 0xFF, 0x00}).toHex(' '));
}

TEST(TiffCCITT, T6PassHorizontalAndVerticalModes)
{
    // Row 1 against the white line above: H (white 4, black 4), V0 to the end (4 + 4 + 8 white).
    // Row 2: P passes the black run above (a0 to 8), then H white 2 black 2 (black at 10..11),
    // then V0 to the end.
    Bits b;
    b << H << W4 << B4 << V0;
    b << P << H << W2 << B2 << V0;
    b << EOL << EOL;
    b.pad();
    int64_t got = 0;
    const QByteArray out = decodeBlock<Codecs::TiffCCITT_T6Codec>(b.bytes(), 16, 3, &got);
    EXPECT_EQ(out.left(4).toHex(' '), row({0x0F, 0x00, 0x00, 0x30}).toHex(' '));
    // The end-of-facsimile-block code stops the block after two rows.
    EXPECT_EQ(got, 4);
}

TEST(TiffCCITT, FillOrderTwoIsTheSameDataReversed)
{
    const QByteArray rows = picture(300, 12, 5);
    vftest::LibtiffImage image;
    image.width = 300;
    image.height = 12;
    image.bitsPerSample = 1;
    image.photometric = 0;
    image.compression = 4;
    image.rows = rows;
    const QByteArray file = vftest::writeWithLibtiff(image);
    vftest::OpenedTiff tiff(file);
    ASSERT_TRUE(tiff.ok());
    const uint32_t offset = tiff.stream().BlockOffsets[0];
    const QByteArray block = file.mid(int(offset), int(tiff.stream().BlockByteCounts[0]));
    QByteArray reversed = block;
    for (char& c : reversed) {
        uint8_t v = uint8_t(c), r = 0;
        for (int i = 0; i < 8; ++i)
            if (v & (1 << i))
                r |= uint8_t(0x80 >> i);
        c = char(r);
    }
    const QByteArray plain = decodeBlock<Codecs::TiffCCITT_T6Codec>(block, 300, 12);
    EXPECT_EQ(plain, rows);
    EXPECT_EQ(decodeBlock<Codecs::TiffCCITT_T6Codec>(reversed, 300, 12, nullptr, 0, 2), plain);
}

TEST(TiffCCITT, BlackIsOneWhateverThePhotometric)
{
    Bits b;
    b << W4 << B4;
    b.pad();
    for (uint32_t photometric : {0u, 1u}) {
        CodecStream s(b.bytes(), 8);
        s.tiff->BitsPerSample = 1;
        s.tiff->PhotometricInterpretation = photometric;
        Codecs::TiffCCITTRLECodec codec(s.tiff.get());
        codec.Start();
        uint8_t out = 0;
        ASSERT_EQ(codec.DecodeUInt8(&out, 1), 1);
        EXPECT_EQ(out, 0x0F);
    }
}

TEST(TiffCCITT, TheEndOfTheDataEndsTheCallAfterTheCompleteRows)
{
    // Two complete rows, then a row cut in its middle; a last code that ends on the data's last
    // bit still counts.
    Bits b;
    b << W8;
    b.pad() << W8;
    b.pad() << W4 << B4;
    b.pad() << W2;
    const QByteArray block = b.bytes();
    int64_t got = 0;
    const QByteArray out = decodeBlock<Codecs::TiffCCITTRLECodec>(block, 8, 4, &got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(out.left(3).toHex(' '), row({0x00, 0x00, 0x0F}).toHex(' '));
    // A 1-D row with codes only up to its last bit (no padding after it).
    Bits exact;
    exact << W5 << B3;
    const QByteArray one = decodeBlock<Codecs::TiffCCITTRLECodec>(exact.bytes(), 8, 1);
    EXPECT_EQ(uint8_t(one[0]), 0x07);
    // T.4 data without any EOL: nothing is delivered, and the search stops at the data's end.
    const QByteArray noEol(64, '\x55');
    decodeBlock<Codecs::TiffCCITT_T4Codec>(noEol, 8, 2, &got);
    EXPECT_EQ(got, 0);
}

TEST(TiffCCITT, CodesThatWouldLeaveTheReferenceLineEndTheRow)
{
    // T.6 with width 8 against an all-white line: VL1 puts a1 at 7, and the pass after it would
    // need a reference change past the line's end. The row ends there, completed white, and
    // decoding goes on.
    Bits b;
    b << VL1 << P << P << H << W8 << B1;
    b.pad() << "11111111";
    int64_t got = 0;
    const QByteArray out = decodeBlock<Codecs::TiffCCITT_T6Codec>(b.bytes(), 8, 4, &got);
    EXPECT_GE(got, 1);
    EXPECT_EQ(uint8_t(out[0]), 0x00);
}

TEST(TiffCCITT, RowsWithMoreChangesThanTheListHoldsEndThere)
{
    // Width 4 (a list of 32 runs): 40 horizontal pairs of white 0 and black 0 would be 80 runs;
    // the row ends when the list is full and is completed white. The run array is never overrun.
    Bits b;
    for (int i = 0; i < 40; ++i)
        b << H << W0 << "0000110111";
    b.pad();
    int64_t got = 0;
    const QByteArray out = decodeBlock<Codecs::TiffCCITT_T6Codec>(b.bytes(), 4, 2, &got);
    EXPECT_GE(got, 1);
    EXPECT_EQ(uint8_t(out[0]), 0x00);
}

} // namespace
