// The TIFF codec base (typed decodes and encodes in the file's byte order, FillOrder 2) and the
// uncompressed YCbCr codec.

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCCITTCodec.h"
#include "formats/tiff/codecs/TiffCodec.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"
#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffLZWYCbCrCodec.h"
#include "formats/tiff/codecs/TiffPackBitsCodec.h"
#include "formats/tiff/codecs/TiffSGILogCodec.h"
#include "formats/tiff/codecs/TiffThunderScanCodec.h"
#include "formats/tiff/codecs/TiffYCbCrCodec.h"
#include "formats/tiff/codecs/TiffZipCodec.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Codecs::TiffCodec;
using Codecs::TiffYCbCrCodec;

namespace {

// Members are built in declaration order and destroyed in reverse, so the device can point at
// bytes, and tiff at the device, for the whole life of the object. A codec built from tiff.get()
// holds no ownership and must not outlive its Stream.
struct Stream {
    QByteArray bytes;
    QBuffer device{&bytes};
    std::unique_ptr<TiffFileStruct> tiff;

    Stream(const QByteArray& data, uint16_t order)
    {
        // The buffer works through its pointer to bytes, so the content is put there before the
        // device opens.
        bytes = data;
        // Writable as well, because roundTrip encodes into the same stream that it decodes
        // afterwards and inspects the result in bytes.
        device.open(QIODevice::ReadWrite);
        tiff = std::make_unique<TiffFileStruct>(&device, order);
        // A 4 x 4 image in one strip gives a codec non-zero geometry to start from. Tests that
        // depend on other geometry overwrite these fields before they build their codec.
        tiff->ImageWidth = 4;
        tiff->ImageLength = 4;
        tiff->RowsPerStrip = 4;
    }
};

TEST(TiffCodec, SixteenBitValuesArriveInHostOrder)
{
    // The explicit length is needed: a QByteArray made from the bare literal would end at the zero
    // byte and hold only four bytes.
    const QByteArray data("\x12\x34\xAB\xCD\x00\x01", 6);
    // The same six bytes are read under both orders: 12 34 is 0x1234 when the high byte leads and
    // 0x3412 when the low byte leads. The checks compare numbers, not memory, so they hold
    // whatever the host's own order is.
    for (uint16_t order : {BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian}) {
        Stream s(data, order);
        TiffCodec codec(s.tiff.get());
        uint16_t values[3] = {};
        ASSERT_EQ(codec.DecodeUInt16(values, 3), 3);
        if (order == BaseReadWrite::BigEndian) {
            EXPECT_EQ(values[0], 0x1234);
            EXPECT_EQ(values[1], 0xABCD);
            EXPECT_EQ(values[2], 0x0001);
        } else {
            EXPECT_EQ(values[0], 0x3412);
            EXPECT_EQ(values[1], 0xCDAB);
            EXPECT_EQ(values[2], 0x0100);
        }
    }
}

// The result counts whole values, not bytes: 7 / 2 gives 3, although four were asked for. With no
// data at all the answer is 0 and not a negative error code.
TEST(TiffCodec, PartValuesAreNotCounted)
{
    Stream s(QByteArray(7, '\x11'), BaseReadWrite::BigEndian);
    TiffCodec codec(s.tiff.get());
    uint16_t values[4] = {};
    EXPECT_EQ(codec.DecodeUInt16(values, 4), 3); // 7 bytes: three whole values
    Stream empty(QByteArray(), BaseReadWrite::BigEndian);
    TiffCodec none(empty.tiff.get());
    EXPECT_EQ(none.DecodeUInt16(values, 4), 0);
}

TEST(TiffCodec, WiderValuesSwapInBigEndianFiles)
{
    const QByteArray data("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 11);
    Stream s(data, BaseReadWrite::BigEndian);
    TiffCodec codec(s.tiff.get());
    // Values of 24 bits come back as byte triples with the least significant byte first: 01 02 03
    // becomes 03 02 01, and the second triple, 04 05 06, starts with 6.
    uint8_t triple[6] = {};
    ASSERT_EQ(codec.DecodeUInt24(triple, 2), 2);
    EXPECT_EQ(triple[0], 3);
    EXPECT_EQ(triple[2], 1);
    EXPECT_EQ(triple[3], 6);
    // Decodes continue from the stream's position, so each width goes back to offset 0. Without
    // the seek the 32-bit read would begin after the six bytes that the two triples used.
    ASSERT_TRUE(s.tiff->Seek(0));
    uint32_t word = 0;
    ASSERT_EQ(codec.DecodeUInt32(&word, 1), 1);
    EXPECT_EQ(word, 0x01020304u);
    ASSERT_TRUE(s.tiff->Seek(0));
    uint64_t wide = 0;
    ASSERT_EQ(codec.DecodeUInt64(&wide, 1), 1);
    EXPECT_EQ(wide, 0x0102030405060708ull);
}

TEST(TiffCodec, FillOrderTwoReversesTheBitsOfEveryByte)
{
    Stream s(QByteArray("\x01\x03\xF0\x80", 4), BaseReadWrite::LittleEndian);
    // Set before the codec is built, so the result does not depend on whether the codec looks at
    // FillOrder at construction or at each decode.
    s.tiff->FillOrder = 2;
    TiffCodec codec(s.tiff.get());
    uint8_t out[4] = {};
    ASSERT_EQ(codec.DecodeUInt8(out, 4), 4);
    // Only the bits inside a byte turn round; the bytes keep their places. For example 0x03 is
    // 00000011 and becomes 11000000, which is 0xC0.
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(out[1], 0xC0);
    EXPECT_EQ(out[2], 0x0F);
    EXPECT_EQ(out[3], 0x01);
    // Both tables are indexed by the byte value itself, so they can be checked without a stream.
    EXPECT_EQ(TiffCodec::BitReversalTable()[0x01], 0x80);
    EXPECT_EQ(TiffCodec::IdentityTable()[0x01], 0x01);
    // A short read is returned as it is, reversed.
    Stream shortStream(QByteArray("\x01", 1), BaseReadWrite::LittleEndian);
    shortStream.tiff->FillOrder = 2;
    TiffCodec shortCodec(shortStream.tiff.get());
    EXPECT_EQ(shortCodec.DecodeUInt8(out, 4), 1);
    EXPECT_EQ(out[0], 0x80);
}

// The read without a copy: the buffer's own bytes from the device's position, the device moved
// past them as by a read, the bytes kept valid while the buffer changes; other devices refused.
TEST(TiffFileStruct, ReadInPlaceMovesABufferAsAReadWould)
{
    QByteArray bytes("0123456789");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    TiffFileStruct tiff(&buffer);
    // Starting at 3 rather than 0 shows that the device's position counts: the four bytes from
    // there are 3456, and the position ends at 3 + 4 = 7.
    ASSERT_TRUE(tiff.Seek(3));
    QByteArray holder;
    const uint8_t* data = nullptr;
    int64_t got = -1;
    ASSERT_TRUE(tiff.ReadInPlace(4, holder, data, got));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), int(got)), QByteArray("3456"));
    EXPECT_EQ(buffer.pos(), 7);
    // Writing over the buffer leaves the bytes given as they were.
    ASSERT_TRUE(buffer.seek(0));
    // QByteArray's implicit sharing makes this possible: while a holder shares the block, a write
    // to the buffer's array detaches it first and changes a new copy. The pointer in data is
    // therefore tied to the life of holder.
    ASSERT_EQ(buffer.write("abcdefghij", 10), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), int(got)), QByteArray("3456"));
    // Near and at the end: what is left, then nothing.
    ASSERT_TRUE(buffer.seek(8));
    // Asking for too much succeeds with a smaller count: from position 8 only 2 of the 100 bytes
    // exist. At the end the call still returns true with got at 0, so true alone does not mean
    // that there is data.
    ASSERT_TRUE(tiff.ReadInPlace(100, holder, data, got));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), int(got)), QByteArray("ij"));
    EXPECT_EQ(buffer.pos(), 10);
    ASSERT_TRUE(tiff.ReadInPlace(100, holder, data, got));
    EXPECT_EQ(got, 0);
    EXPECT_EQ(buffer.pos(), 10);
}

// Each device breaks an assumption of reading in place: a file has no byte array to share, text
// mode turns \r\n into \n as it reads, a write-only buffer may not be read, and a transaction must
// be able to roll its reads back.
TEST(TiffFileStruct, ReadInPlaceRefusesDevicesWhoseReadsDiffer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("bytes")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write("0123456789", 10), 10);
    QByteArray textBytes("01\r\n2345");
    QBuffer text(&textBytes);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly | QIODevice::Text));
    QByteArray writeBytes("0123456789");
    QBuffer writeOnly(&writeBytes);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    QByteArray pendingBytes("0123456789");
    QBuffer pending(&pendingBytes);
    ASSERT_TRUE(pending.open(QIODevice::ReadOnly));
    // All four stand at 2, so a call that moved its device would show. The file needs the seek in
    // any case, since writing left it at its end. The transaction starts afterwards, at this same
    // position.
    for (QIODevice* device : std::initializer_list<QIODevice*>{&file, &text, &writeOnly, &pending})
        ASSERT_TRUE(device->seek(2));
    pending.startTransaction();
    const struct {
        const char* name;
        QIODevice* device;
    } cases[] = {{"file", &file}, {"text", &text}, {"write only", &writeOnly}, {"transaction", &pending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFileStruct tiff(c.device);
        QByteArray holder;
        const uint8_t* data = nullptr;
        int64_t got = -1;
        // A refusal leaves no trace: the position, got and holder stay as they were, so a caller
        // can go on with an ordinary read from the same place. The test uses isNull because an
        // assigned but empty array could pass isEmpty.
        EXPECT_FALSE(tiff.ReadInPlace(4, holder, data, got));
        EXPECT_EQ(c.device->pos(), 2);
        EXPECT_EQ(got, -1);
        EXPECT_TRUE(holder.isNull());
    }
}

TEST(TiffCodec, RowGeometryFromTheDirectory)
{
    Stream s(QByteArray(), BaseReadWrite::LittleEndian);
    s.tiff->ImageWidth = 37;
    s.tiff->SamplesPerPixel = 3;
    s.tiff->BitsPerSample = 5;
    s.tiff->RowsPerStrip = 7;
    // A row is rounded up to whole bytes: 5 x 3 x 37 = 555 bits need 70 bytes. In separate planes
    // a row holds one sample per pixel, so 185 bits need 24. Each check builds a new codec, so it
    // sees the fields as they are at that moment.
    EXPECT_EQ(TiffCodec(s.tiff.get()).BytesPerRowValue(), (5u * 3 * 37 + 7) / 8);
    s.tiff->PlanarConfiguration = 2;
    EXPECT_EQ(TiffCodec(s.tiff.get()).BytesPerRowValue(), (5u * 37 + 7) / 8);
    EXPECT_EQ(TiffCodec(s.tiff.get()).RowsPerBlockValue(), 7u);
    s.tiff->Tiled = true;
    s.tiff->TileWidth = 16;
    s.tiff->TileLength = 32;
    // For tiles the tile size replaces the image width and RowsPerStrip. The planes are still
    // separate here, so a row is 5 x 16 = 80 bits, or 10 bytes.
    EXPECT_EQ(TiffCodec(s.tiff.get()).BytesPerRowValue(), 10u);
    EXPECT_EQ(TiffCodec(s.tiff.get()).RowsPerBlockValue(), 32u);
}

// Encodes into an empty stream, checks size and leading byte, then decodes the same bytes again.
// The values must not be empty, because the first one is inspected. The function returns void, as
// the ASSERT macros require; a failed one leaves this helper only, and the calling test goes on.
template <class T> void roundTrip(uint16_t order, const std::vector<T>& values)
{
    Stream s(QByteArray(), order);
    TiffCodec codec(s.tiff.get());
    if constexpr (std::is_same_v<T, uint16_t>)
        codec.EncodeUInt16(values.data(), int32_t(values.size()));
    else if constexpr (std::is_same_v<T, uint32_t>)
        codec.EncodeUInt32(values.data(), int32_t(values.size()));
    else if constexpr (std::is_same_v<T, uint64_t>)
        codec.EncodeUInt64(values.data(), int32_t(values.size()));
    else if constexpr (std::is_same_v<T, float>)
        codec.EncodeFloat(values.data(), int32_t(values.size()));
    else
        codec.EncodeDouble(values.data(), int32_t(values.size()));
    ASSERT_EQ(s.bytes.size(), int(values.size() * sizeof(T)));
    // The first value's most significant byte leads in a big-endian file.
    T first = values[0];
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &first, sizeof(T));
    // On a little-endian host raw holds the least significant byte first, so the leading byte of a
    // big-endian file is raw's last. For 0x1234 raw is 34 12 and the file starts with 12. This
    // catches a swap missing from both directions, which the round trip alone would hide.
    EXPECT_EQ(uint8_t(s.bytes[0]), order == BaseReadWrite::BigEndian ? raw[sizeof(T) - 1] : raw[0]);
    ASSERT_TRUE(s.tiff->Seek(0));
    std::vector<T> back(values.size());
    int64_t got = 0;
    if constexpr (std::is_same_v<T, uint16_t>)
        got = codec.DecodeUInt16(back.data(), int32_t(back.size()));
    else if constexpr (std::is_same_v<T, uint32_t>)
        got = codec.DecodeUInt32(back.data(), int32_t(back.size()));
    else if constexpr (std::is_same_v<T, uint64_t>)
        got = codec.DecodeUInt64(back.data(), int32_t(back.size()));
    else if constexpr (std::is_same_v<T, float>)
        got = codec.DecodeFloat(back.data(), int32_t(back.size()));
    else
        got = codec.DecodeDouble(back.data(), int32_t(back.size()));
    EXPECT_EQ(got, int64_t(values.size()));
    // Exact equality is right for float and double too, since the bytes are only reordered and no
    // arithmetic touches them.
    EXPECT_EQ(back, values);
}

TEST(TiffCodec, TypedEncodesRoundTripInBothByteOrders)
{
    for (uint16_t order : {BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian}) {
        SCOPED_TRACE(order);
        roundTrip<uint16_t>(order, {0x1234, 0xFFFE, 1});
        roundTrip<uint32_t>(order, {0x12345678u, 7u});
        roundTrip<uint64_t>(order, {0x0102030405060708ull, 9ull});
        roundTrip<float>(order, {1.5f, -0.25f, 3.0e20f});
        roundTrip<double>(order, {1.0 / 3.0, -2.0});
    }
}

// A 3-pixel-wide tile of 2 x 2 units: two units a band, six bytes each.
QByteArray unit(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3, uint8_t cb, uint8_t cr)
{
    // The four lumas go row by row, then the one Cb and Cr they share. The casts avoid a narrowing
    // error in the braces.
    const char b[6] = {char(y0), char(y1), char(y2), char(y3), char(cb), char(cr)};
    return QByteArray(b, 6);
}

// Describes 8-bit YCbCr data over a Stream; the length and RowsPerStrip of 4 remain from there.
// The first subsampling value is horizontal and the second vertical. Tests build the codec after
// this, and may change a field in between.
struct YCbCr {
    Stream s;
    explicit YCbCr(const QByteArray& data, uint32_t width, uint16_t h, uint16_t v)
        : s(data, BaseReadWrite::LittleEndian)
    {
        s.tiff->ImageWidth = width;
        s.tiff->SamplesPerPixel = 3;
        s.tiff->BitsPerSample = 8;
        s.tiff->PhotometricInterpretation = 6;
        s.tiff->YCbCrSubSampling[0] = h;
        s.tiff->YCbCrSubSampling[1] = v;
    }
};

TEST(TiffYCbCrCodec, UnitsCoverTheirPixelsWithOneChroma)
{
    // Neutral chroma: every pixel is its luma (+ the 0.5 offset, truncated).
    YCbCr y(unit(10, 20, 30, 40, 128, 128) + unit(50, 60, 70, 80, 128, 128), 3, 2, 2);
    TiffYCbCrCodec codec(y.s.tiff.get());
    codec.Start();
    uint8_t rows[18] = {};
    ASSERT_EQ(codec.DecodeUInt8(rows, 18), 18); // two rows of 9 bytes
    // The first row takes the upper lumas of both units, 10 20 and 50, the second the lower ones,
    // 30 40 and 70. Lumas 60 and 80 belong to a fourth column outside the 3-pixel width and are
    // dropped.
    const uint8_t expected[18] = {10, 10, 10, 20, 20, 20, 50, 50, 50, 30, 30, 30, 40, 40, 40, 70, 70, 70};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(rows[i], expected[i]) << i;
}

TEST(TiffYCbCrCodec, ConversionValues)
{
    struct Case {
        uint8_t y, cb, cr;
        uint8_t r, g, b;
    };
    // The last row traced: red is 100 + 1.402 x (60 - 128) = 4.66, green 100 - 0.344 x 72 + 0.714
    // x 68 = 123.78, blue 100 + 1.772 x 72 = 227.58. Adding 0.5 and truncating gives 5, 124 and
    // 228.
    const Case cases[] = {
        {128, 128, 128, 128, 128, 128},
        {255, 128, 255, 255, 164, 255}, // red clamped; green 255-91 = 164.3
        {0, 128, 0, 0, 91, 0},          // red below zero raised to 0
        {100, 200, 60, 5, 124, 228},
    };
    for (const Case& c : cases) {
        // 1 x 1 units: Y, Cb, Cr for one pixel.
        const char unitBytes[3] = {char(c.y), char(c.cb), char(c.cr)};
        YCbCr y(QByteArray(unitBytes, 3), 1, 1, 1);
        TiffYCbCrCodec codec(y.s.tiff.get());
        codec.Start();
        uint8_t px[3] = {};
        ASSERT_EQ(codec.DecodeUInt8(px, 3), 3);
        EXPECT_EQ(px[0], c.r) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
        EXPECT_EQ(px[1], c.g);
        EXPECT_EQ(px[2], c.b);
    }
}

TEST(TiffYCbCrCodec, ShortBandEndsTheCall)
{
    YCbCr y(unit(10, 20, 30, 40, 128, 128) + unit(50, 60, 70, 80, 128, 128).left(3), 3, 2, 2);
    TiffYCbCrCodec codec(y.s.tiff.get());
    codec.Start();
    uint8_t rows[18] = {};
    // A band of two units needs 12 bytes and only 9 are there. Although the first unit is
    // complete, no part of the row is delivered: the count is 0.
    EXPECT_EQ(codec.DecodeUInt8(rows, 9), 0);
}

TEST(TiffYCbCrCodec, OtherGeometriesDeliverNothing)
{
    YCbCr y(QByteArray(64, '\x80'), 4, 2, 2);
    // There is plenty of data, so the 0 comes from the 16-bit depth and not from a short read.
    y.s.tiff->BitsPerSample = 16;
    TiffYCbCrCodec codec(y.s.tiff.get());
    codec.Start();
    uint8_t rows[64] = {};
    EXPECT_EQ(codec.DecodeUInt8(rows, 24), 0);
}

TEST(TiffCodecFactory, EachCompressionGetsItsCodecAndColourClass)
{
    // The codec member can be a reference because type_info objects live until the program ends.
    struct Case {
        uint32_t compression;
        uint32_t photometric;
        uint32_t samples;
        const std::type_info& codec;
        uint32_t colorClass;
    };
    using namespace Codecs;
    // Compression alone does not settle the choice: 5 gives another codec when the photometric
    // value is 6, and 34676 differs between 32844 and 32845. The colour class follows photometric
    // value and sample count, as the two rows with 34676 and 32844 show: one sample gives 1, three
    // give 2.
    const Case cases[] = {
        {2, 0, 1, typeid(TiffCCITTRLECodec), 1},
        {32771, 0, 1, typeid(TiffCCITTRLEWCodec), 1},
        {3, 1, 1, typeid(TiffCCITT_T4Codec), 1},
        {4, 0, 1, typeid(TiffCCITT_T6Codec), 1},
        {5, 2, 3, typeid(TiffLZWCodec), 2},
        {5, 6, 3, typeid(TiffLZWYCbCrCodec), 2},
        {8, 2, 3, typeid(TiffZipCodec), 2},
        {32946, 1, 1, typeid(TiffZipCodec), 1},
        {32773, 5, 4, typeid(TiffPackBitsCodec), 3},
        {32809, 1, 1, typeid(TiffThunderScanCodec), 1},
        {34676, 32844, 1, typeid(TiffSGILogCodec), 1},
        {34676, 32844, 3, typeid(TiffSGILogCodec), 2},
        {34676, 32845, 3, typeid(TiffSGILog32Codec), 2},
        {34677, 32845, 3, typeid(TiffSGILog24Codec), 2},
        {7, 6, 3, typeid(TiffJpegCodec), 2},
        {7, 2, 3, typeid(TiffJpegCodec), 2},
        {6, 6, 3, typeid(TiffJpegCodec), 2},
        {7, 1, 1, typeid(TiffJpegCodec), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compression);
        Stream s(QByteArray(), BaseReadWrite::LittleEndian);
        s.tiff->Compression = c.compression;
        s.tiff->PhotometricInterpretation = c.photometric;
        s.tiff->SamplesPerPixel = c.samples;
        s.tiff->BitsPerSample = 8;
        FileFormatTiff::CreateCodec(*s.tiff);
        const auto codec = s.tiff->GetCodec();
        ASSERT_TRUE(codec);
        // typeid on a reference to a polymorphic object gives its dynamic type, so a subclass
        // would not pass for its base.
        const auto& made = *codec;
        EXPECT_EQ(std::string(typeid(made).name()), std::string(c.codec.name()));
        EXPECT_EQ(FileFormatTiff::ColorClass(*s.tiff), c.colorClass);
    }
}

// The codec is installed before the colour class is tested, and the colour class before the
// depth: YCbCr under Deflate at 20 bits is refused for its colour space.
TEST(TiffCodecFactory, TheColourSpaceIsRefusedBeforeTheDepth)
{
    Stream s(QByteArray(64, '\0'), BaseReadWrite::LittleEndian);
    s.tiff->Compression = 8;
    s.tiff->PhotometricInterpretation = 6;
    s.tiff->SamplesPerPixel = 3;
    s.tiff->BitsPerSample = 20;
    s.tiff->BlockOffsets = {0};
    s.tiff->BlockByteCounts = {64};
    Zenfa::DataStorage::PixelPlane plane;
    try {
        FileFormatTiff::ReadSamples(*s.tiff, plane, 1, nullptr);
        // ADD_FAILURE does not return, so the codec is still checked below.
        ADD_FAILURE() << "read";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unsupported color space!"));
    }
    // The codec stays installed although the read was refused, which shows that it was set before
    // the colour test threw.
    const auto& kept = *s.tiff->GetCodec();
    EXPECT_EQ(std::string(typeid(kept).name()), std::string(typeid(Codecs::TiffZipCodec).name()));
}

} // namespace
