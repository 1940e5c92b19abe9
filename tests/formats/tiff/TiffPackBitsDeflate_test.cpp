// The PackBits and Deflate codecs: worked encodings, the decoders' cuts and skips, fresh zlib
// streams per block and the device left after a block, zlib's own failure texts, FillOrder left
// alone, and the encoders' output read back by libtiff, by zlib and by the decoders.

#include "support/SequentialBytes.h"
#include "support/TiffCodecStream.h"
#include "support/TiffFixtures.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffPackBitsCodec.h"
#include "formats/tiff/codecs/TiffZipCodec.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Codecs::TiffPackBitsCodec;
using Codecs::TiffZipCodec;
using vftest::bytesOf;
using vftest::CodecStream;

namespace {

// Encodes the input with a single call on a fresh stream and returns the bytes that reached it.
// The count the encoder returns must match those bytes, so each use of this helper checks it too.
// It uses EXPECT because a gtest ASSERT returns without a value, which does not compile in a
// function that returns one.
QByteArray packBits(const QByteArray& input)
{
    CodecStream s(QByteArray(), 8);
    TiffPackBitsCodec codec(s.tiff.get());
    const int64_t written =
        codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(input.constData()), int32_t(input.size()));
    EXPECT_EQ(written, s.bytes.size());
    return s.bytes;
}

TEST(TiffPackBits, WorkedEncodings)
{
    const QByteArray b128(128, 'b');
    QByteArray distinct;
    for (int i = 0; i < 130; ++i)
        distinct += char(i);
    struct Case {
        const char* name;
        QByteArray input;
        QByteArray output;
    };
    // A header n from 0 to 127 stands before n + 1 literal bytes, and one from -127 to -1 before a
    // byte repeated 1 - n times. So 0x81, which is -127, gives 128 copies, the longest run, and a
    // 129th equal byte needs a packet of its own, here a literal of one. Likewise 0x7F covers 128
    // literals, and the last two of 130 follow behind 0x01.
    const Case cases[] = {
        {"one byte", QByteArray("b"), bytesOf({0x00, 'b'})},
        {"128 equal", b128, bytesOf({0x81, 'b'})},
        {"129 equal", QByteArray(129, 'b'), bytesOf({0x81, 'b', 0x00, 'b'})},
        {"130 distinct", distinct,
         bytesOf({0x7F}) + distinct.left(128) + bytesOf({0x01}) + distinct.mid(128)},
        {"p q r r s", QByteArray("pqrrs"), bytesOf({0x01, 'p', 'q', 0xFF, 'r', 0x00, 's'})},
        {"pair at the end", QByteArray("abcc"), bytesOf({0x01, 'a', 'b', 0xFF, 'c'})},
        {"nothing", QByteArray(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(packBits(c.input).toHex(' '), c.output.toHex(' '));
    }
}

TEST(TiffPackBits, DecodeSkipsNoOpsAndCutsAtTheCount)
{
    // -128 is skipped; the run of 5 is cut at the request's end and the rest of it is dropped.
    CodecStream s(bytesOf({0x80, 0x01, 'x', 'y', 0xFC, 'z', 0x02, 'a', 'b', 'c'}), 8);
    TiffPackBitsCodec codec(s.tiff.get());
    // The three requests below share the position this one Start sets up, so each depends on where
    // the one before it stopped.
    codec.Start();
    uint8_t out[8] = {};
    // After the no-op, 0x01 gives x and y. Then 0xFC, which is -4, stands for five copies of z:
    // two fill the request and three are lost.
    ASSERT_EQ(codec.DecodeUInt8(out, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 4), QByteArray("xyzz"));
    // The next request begins at the next header, not inside the dropped run.
    ASSERT_EQ(codec.DecodeUInt8(out, 2), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 2), QByteArray("ab"));
    // A literal cut by the count leaves its last byte unread; the data then ends.
    try {
        // At most the single byte c is left, too few for a request of three. Even taken as a
        // header, 0x63 would promise 100 literals that are not there. The decoder has to throw
        // here, not return a short count.
        codec.DecodeUInt8(out, 3);
        ADD_FAILURE() << "the end of the data was not reported";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
    }
}

TEST(TiffPackBits, LongBlocksReadBackInAnyWholeRows)
{
    // Literals and runs of every length over many read-ahead chunks, encoded a row at a time.
    std::mt19937 random(5);
    QByteArray rows;
    // Even turns add random bytes and odd turns a run, each 1 to 300 bytes long, so both kinds can
    // exceed the 128 bytes one packet holds. The fixed seed makes the rows the same each time.
    for (int i = 0; rows.size() < 60000; ++i) {
        const int length = 1 + int(random() % 300);
        if (i % 2)
            rows += QByteArray(length, char(random()));
        else
            for (int k = 0; k < length; ++k)
                rows += char(random());
    }
    constexpr int rowBytes = 600;
    // The loop stops between 60000 and 60299 bytes, so the cut leaves exactly 60000, or 100 rows.
    // All three request sizes below (600, 6000 and 60000) divide that; otherwise the last request
    // would write past the end of the output.
    rows.truncate(rows.size() / rowBytes * rowBytes);
    QByteArray block;
    // One call per row means no packet spans two rows. Requests of whole rows therefore end
    // between packets, where nothing is dropped.
    for (int at = 0; at < rows.size(); at += rowBytes)
        block += packBits(rows.mid(at, rowBytes));
    ASSERT_GT(block.size(), 3 * 4096);
    for (int request : {rowBytes, rowBytes * 10, int(rows.size())}) {
        SCOPED_TRACE(request);
        CodecStream s(block, 8);
        TiffPackBitsCodec codec(s.tiff.get());
        codec.Start();
        QByteArray out(rows.size(), '\0');
        for (int at = 0; at < out.size(); at += request)
            ASSERT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()) + at, request), request);
        EXPECT_EQ(out, rows);
    }
}

TEST(TiffPackBits, FillOrderIsNotApplied)
{
    for (uint32_t fill : {1u, 2u}) {
        // A literal of two bytes, then 0xFE, which is -2, for three copies of 0x80. These bytes
        // change when their bits are reversed: the first header 0x01 would become 0x80, a no-op,
        // and the output would differ between the two fill orders.
        CodecStream s(bytesOf({0x01, 0x01, 0x03, 0xFE, 0x80}), 8);
        s.tiff->FillOrder = fill;
        TiffPackBitsCodec codec(s.tiff.get());
        codec.Start();
        uint8_t out[5] = {};
        ASSERT_EQ(codec.DecodeUInt8(out, 5), 5);
        EXPECT_EQ(bytesOf({out[0], out[1], out[2], out[3], out[4]}), bytesOf({0x01, 0x03, 0x80, 0x80, 0x80}));
    }
}

// Whether a literal's bytes cross the offset in the block, its header standing before it.
bool literalCrosses(const QByteArray& block, int offset)
{
    // Steps from header to header, since a byte's role is known only by walking the packets from
    // the start. The block must be well formed and begin at a header.
    for (int at = 0; at < block.size();) {
        const int n = int8_t(block[at]);
        // The end of the packet: the header plus n + 1 literals, the header alone for -128, or the
        // header and one repeated byte. For example, a header of 4 at position 8 covers bytes 9 to
        // 13 and ends at 14, so it crosses offset 10.
        const int end = at + 1 + (n >= 0 ? n + 1 : n == -128 ? 0 : 1);
        if (n >= 0 && at < offset && end > offset)
            return true;
        at = end;
    }
    return false;
}

// The same block from a buffer in memory, which the codec decodes in place, and from a file,
// whose bytes it reads into chunks of its own; 8-bit, and 1-bit with FillOrder 2, whose stored
// bytes are bit-reversed in the codec's memory. Literals cross the ends of the read-ahead chunks.
TEST(TiffPackBits, EveryDeviceGivesTheSameRowsAcrossTheReadAheadChunks)
{
    constexpr int rowBytes = 1000;
    std::mt19937 random(21);
    QByteArray rows, block;
    // Rows are added until the packed block fills at least four read-ahead chunks. Only every
    // third row may contain runs; the others are random bytes, which pack mostly into long
    // literals, the packets that must straddle the chunk ends.
    for (int r = 0; block.size() < 4 * int(TiffPackBitsCodec::ReadAheadChunk); ++r) {
        QByteArray row;
        while (row.size() < rowBytes) {
            const int length = 1 + int(random() % 200);
            if (r % 3 == 2 && random() % 2)
                row += QByteArray(length, char(random()));
            else
                for (int k = 0; k < length; ++k)
                    row += char(random());
        }
        // The last stretch can overshoot the row by up to 199 bytes, and the rows must all be the
        // same length for the requests below to end between packets.
        row.truncate(rowBytes);
        rows += row;
        block += packBits(row);
    }
    // This checks the test data, not the codec: at every chunk boundary inside the block a literal
    // must be in progress, or the case this test is for would not be exercised. A change to the
    // seed, the row mix or the chunk size can make it fail.
    for (int k = 1; k * TiffPackBitsCodec::ReadAheadChunk < block.size(); ++k)
        ASSERT_TRUE(literalCrosses(block, k * int(TiffPackBitsCodec::ReadAheadChunk))) << k;
    // The same packets with the bits of each byte reversed. Decoding them with FillOrder 2 must
    // give the same rows as the plain block, so one expected result serves both.
    QByteArray reversed = block;
    Codecs::TiffCodec::ReverseBitsInPlace(reinterpret_cast<uint8_t*>(reversed.data()), reversed.size());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool oneBit : {false, true}) {
        const QByteArray& stored = oneBit ? reversed : block;
        const QString path = dir.filePath(oneBit ? QStringLiteral("one-bit") : QStringLiteral("eight-bit"));
        QFile write(path);
        ASSERT_TRUE(write.open(QIODevice::WriteOnly));
        ASSERT_EQ(write.write(stored), stored.size());
        write.close();
        for (const bool inMemory : {true, false}) {
            for (const int request : {rowBytes, 3 * rowBytes}) {
                SCOPED_TRACE(testing::Message() << "one bit " << oneBit << ", in memory " << inMemory
                                                << ", request " << request);
                // A copy of its own for the buffer, which works on the array it is pointed at; the
                // array has to outlive the device.
                QByteArray bytes = stored;
                QBuffer buffer(&bytes);
                QFile file(path);
                // Both devices are constructed, but only the chosen one is opened and read.
                QIODevice& device = inMemory ? static_cast<QIODevice&>(buffer) : file;
                ASSERT_TRUE(device.open(QIODevice::ReadOnly));
                TiffFileStruct tiff(&device);
                tiff.ResetDirectoryFields(1);
                // In 1-bit form 8000 pixels take 1000 bytes, so both depths have the same row size
                // and can share the requests and the expected rows.
                tiff.ImageWidth = oneBit ? 8 * rowBytes : rowBytes;
                tiff.ImageLength = tiff.RowsPerStrip = uint32_t(rows.size() / rowBytes);
                tiff.BitsPerSample = oneBit ? 1 : 8;
                tiff.SamplesPerPixel = 1;
                tiff.FillOrder = oneBit ? 2 : 1;
                TiffPackBitsCodec codec(&tiff);
                ASSERT_EQ(codec.BytesPerRowValue(), uint32_t(rowBytes));
                codec.Start();
                QByteArray out(rows.size(), '\0');
                int at = 0;
                // Only requests that fit whole are made. With three rows at a time, one or two
                // rows may be left over, and the comparison then covers just the part that was
                // decoded.
                for (; at + request <= out.size(); at += request)
                    ASSERT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()) + at, request),
                              request);
                out.truncate(at);
                // Comparing inside EXPECT_TRUE keeps a failure from printing both large arrays.
                EXPECT_TRUE(out == rows.left(at));
                // The block is used up: the next request meets the end of the data.
                if (at == rows.size()) {
                    EXPECT_THROW(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()), 1),
                                 FileFormatError);
                }
            }
        }
    }
}

// Compresses the data into one complete zlib stream, header and checksum included. The buffer
// starts at zlib's upper bound; compress2 then sets the size to the bytes really written, and the
// resize drops the rest, which would otherwise look like data after the stream.
QByteArray zlibBlock(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), level),
              Z_OK);
    out.resize(int(size));
    return out;
}

// Gives the same bytes for the same seed, each from 0 to alphabet - 1. The alphabet sets how well
// they compress: a few values pack tightly, while 256 leaves next to nothing to gain.
QByteArray randomRows(uint32_t seed, int size, int alphabet)
{
    std::mt19937 random(seed);
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out += char(random() % uint32_t(alphabet));
    return out;
}

TEST(TiffDeflate, TwoBlocksEachAFreshStreamAndTheDeviceAfterEach)
{
    const QByteArray first = randomRows(1, 300, 7);
    const QByteArray second = randomRows(2, 300, 200);
    const QByteArray a = zlibBlock(first);
    const QByteArray b = zlibBlock(second);
    // Something that is not Deflate data follows each block.
    CodecStream s(a + QByteArray("tail") + b + QByteArray("more"), 30);
    TiffZipCodec codec(s.tiff.get());
    // The second block starts 4 bytes after the first ends, past the word "tail".
    const struct {
        int offset;
        QByteArray data;
    } blocks[] = {{0, first}, {a.size() + 4, second}};
    for (const auto& block : blocks) {
        ASSERT_TRUE(s.tiff->Seek(block.offset));
        // Start comes after the seek, because the stream is read from where the device stands. It
        // also has to discard the ended state the first block left behind.
        codec.Start();
        QByteArray out(300, '\0');
        for (int row = 0; row < 10; ++row)
            ASSERT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()) + row * 30, 30), 30);
        EXPECT_EQ(out, block.data);
        // Asking past the stream's end meets its end: no bytes, and the device stands right after it.
        uint8_t extra[8];
        EXPECT_EQ(codec.DecodeUInt8(extra, 8), 0);
        EXPECT_EQ(codec.GetState(), TiffZipCodec::InflateEnded);
        const int end = block.offset + (block.offset ? b.size() : a.size());
        EXPECT_EQ(s.tiff->GetPos(), end);
        // Reading the next byte proves the position by content: t opens "tail" and m opens "more".
        // It moves the device on by one, which does no harm as the next turn seeks first.
        EXPECT_EQ(s.tiff->ReadUInt8(), uint8_t(block.offset ? 'm' : 't'));
        EXPECT_EQ(codec.DecodeUInt8(extra, 8), 0); // ended until the next Start
    }
}

// A device that cannot seek: the bytes read ahead past the stream's end are pushed back into it.
TEST(TiffDeflate, ADeviceThatCannotSeekGetsTheUnusedInputBack)
{
    const QByteArray data = randomRows(5, 300, 7);
    vftest::SequentialBytes device(zlibBlock(data) + QByteArray("tail"));
    TiffFileStruct tiff(&device);
    tiff.ResetDirectoryFields(1);
    tiff.ImageWidth = 30;
    tiff.ImageLength = tiff.RowsPerStrip = 10;
    tiff.BitsPerSample = 8;
    tiff.SamplesPerPixel = 1;
    TiffZipCodec codec(&tiff);
    codec.Start();
    QByteArray out(300, '\0');
    for (int row = 0; row < 10; ++row)
        ASSERT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()) + row * 30, 30), 30);
    EXPECT_EQ(out, data);
    uint8_t extra[8];
    EXPECT_EQ(codec.DecodeUInt8(extra, 8), 0);
    EXPECT_EQ(codec.GetState(), TiffZipCodec::InflateEnded);
    // Five bytes are asked for but only four exist, so this shows both that none of the tail was
    // lost and that no byte of the stream came back with it.
    EXPECT_EQ(device.read(5), QByteArray("tail"));
}

TEST(TiffDeflate, FinishGivesTheUnusedInputBack)
{
    const QByteArray data = randomRows(3, 90, 3);
    const QByteArray block = zlibBlock(data);
    // The long filler gives the codec something to read ahead into, so the position before Finish
    // lies beyond the block.
    CodecStream s(block + QByteArray(5000, 'x'), 30);
    TiffZipCodec codec(s.tiff.get());
    codec.Start();
    uint8_t out[60];
    ASSERT_EQ(codec.DecodeUInt8(out, 60), 60); // the stream's end not met yet
    EXPECT_GT(s.tiff->GetPos(), block.size()); // zlib's buffer read ahead
    EXPECT_EQ(codec.Finish(), 0u);
    EXPECT_EQ(codec.GetState(), TiffZipCodec::Idle);
    // Only a range is checked. The stream was left with 30 of its 90 bytes undelivered, and how
    // much input zlib had consumed by then is its own affair; it cannot be more than the block,
    // nor nothing.
    EXPECT_LE(s.tiff->GetPos(), block.size());
    EXPECT_GT(s.tiff->GetPos(), 0);
}

TEST(TiffDeflate, ShortAndEmptyBlocksGiveZero)
{
    const QByteArray data = randomRows(4, 200, 50);
    const QByteArray block = zlibBlock(data);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Half a block may still inflate to some bytes, yet the request must give 0, not a partial
    // count. Running out of input is thus told apart from corrupt data, which throws.
    const Case cases[] = {{"no input", QByteArray()}, {"cut", block.left(block.size() / 2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodecStream s(c.bytes, 200);
        TiffZipCodec codec(s.tiff.get());
        codec.Start();
        uint8_t out[200];
        EXPECT_EQ(codec.DecodeUInt8(out, 200), 0);
    }
}

// The message zlib itself gives for the data.
QString zlibMessage(const QByteArray& data)
{
    // Zeroed fields give zlib its default allocator and an empty input, as inflateInit expects
    // them to be set beforehand.
    z_stream zip{};
    EXPECT_EQ(inflateInit(&zip), Z_OK);
    std::vector<uint8_t> out(4096);
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zip.avail_in = uInt(data.size());
    zip.next_out = out.data();
    zip.avail_out = uInt(out.size());
    // The return code is not looked at, since only the text matters here. It stays null when zlib
    // finds nothing wrong, and the result is then an empty string.
    inflate(&zip, Z_SYNC_FLUSH);
    const QString text = QString::fromLatin1(zip.msg ? zip.msg : "");
    inflateEnd(&zip);
    return text;
}

TEST(TiffDeflate, CorruptDataThrowsZlibsText)
{
    QByteArray badType = zlibBlock(randomRows(5, 100, 4));
    // Byte 2 is the first after the two-byte zlib header. Its lowest bit marks the last block and
    // the next two bits hold the type, so 0xFF makes that type 3.
    badType[2] = char(0xFF); // block type 3 does not exist
    // A zlib header read as a big-endian number must be a multiple of 31. 0x7800 is 30720, which
    // leaves 30, so the header check fails before any data is inflated.
    const QByteArray badHeader = bytesOf({0x78, 0x00, 0x01, 0x02});
    for (const QByteArray& data : {badType, badHeader}) {
        const QString expected = zlibMessage(data);
        // Without this, data that zlib accepts would give an empty text, and the comparison below
        // would say nothing about zlib's messages.
        ASSERT_FALSE(expected.isEmpty());
        CodecStream s(data, 100);
        TiffZipCodec codec(s.tiff.get());
        codec.Start();
        uint8_t out[100];
        try {
            codec.DecodeUInt8(out, 100);
            ADD_FAILURE() << "no error for corrupt data";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        // A failure must also close the stream, so the codec is not left in the middle of
        // inflating.
        EXPECT_EQ(codec.GetState(), TiffZipCodec::Idle);
    }
}

TEST(TiffDeflate, FillOrderIsNotApplied)
{
    // None of these values survives a reversal of its bits, so a reversed output would show.
    // Reversed input would fail earlier: the leading 0x78 would become 0x1E, which does not name
    // the Deflate method.
    const QByteArray data = bytesOf({0x01, 0x02, 0x80, 0x0F});
    CodecStream s(zlibBlock(data), 4);
    s.tiff->FillOrder = 2;
    TiffZipCodec codec(s.tiff.get());
    codec.Start();
    uint8_t out[4];
    ASSERT_EQ(codec.DecodeUInt8(out, 4), 4);
    EXPECT_EQ(bytesOf({out[0], out[1], out[2], out[3]}), data);
}

// Rows of a fixture and random rows, each encoded as one block of a gray 8-bit file.
std::vector<QByteArray> encoderInputs()
{
    // A checkerboard of cells 7 wide and 5 high, flat at 200 in one colour and with varying
    // products in the other, so short runs and literals alternate within a row. The remaining
    // inputs are noise, a three-value alphabet and a single repeated byte.
    QByteArray fixture;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 61; ++x)
            fixture += char((x / 7 + y / 5) % 2 ? 200 : (x * y) & 0xFF);
    return {fixture, randomRows(6, 61 * 40, 256), randomRows(7, 61 * 40, 3), QByteArray(61 * 40, '\x11')};
}

// Encodes row by row on one codec, as one block. Finish must come before the bytes are taken,
// since the Deflate encoder holds back output until then. No Start is needed for encoding.
template <class Codec> QByteArray encodeRows(const QByteArray& rows, uint32_t width)
{
    CodecStream s(QByteArray(), width);
    Codec codec(s.tiff.get());
    for (int at = 0; at < rows.size(); at += int(width))
        codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(rows.constData()) + at, int32_t(width));
    codec.Finish();
    return s.bytes;
}

// Decodes on a new stream and a new codec, so nothing from the encoder can help the result along.
// Each request must return a full row.
template <class Codec> QByteArray decodeRows(const QByteArray& block, uint32_t width, uint32_t rows)
{
    CodecStream s(block, width);
    Codec codec(s.tiff.get());
    codec.Start();
    QByteArray out(int(width * rows), '\0');
    for (uint32_t r = 0; r < rows; ++r)
        EXPECT_EQ(codec.DecodeUInt8(reinterpret_cast<uint8_t*>(out.data()) + r * width, int32_t(width)),
                  int64_t(width));
    return out;
}

TEST(TiffEncoders, PackBitsAndDeflateRowsReadBackEverywhere)
{
    const uint32_t width = 61, height = 40;
    for (const QByteArray& rows : encoderInputs()) {
        const QByteArray packed = encodeRows<TiffPackBitsCodec>(rows, width);
        const QByteArray deflated = encodeRows<TiffZipCodec>(rows, width);
        EXPECT_EQ(decodeRows<TiffPackBitsCodec>(packed, width, height), rows);
        EXPECT_EQ(decodeRows<TiffZipCodec>(deflated, width, height), rows);
        // The buffer is exactly the size of the rows: a longer stream makes uncompress fail, and a
        // shorter one lowers the size and fails the comparison.
        QByteArray inflated(rows.size(), '\0');
        uLongf size = uLongf(inflated.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                             reinterpret_cast<const Bytef*>(deflated.constData()), uLong(deflated.size())),
                  Z_OK);
        EXPECT_EQ(inflated.left(int(size)), rows);
        // These are the Compression tag values for PackBits and Deflate, under which libtiff reads
        // the same blocks.
        for (const auto& [compression, block] : {std::pair{32773u, packed}, std::pair{8u, deflated}}) {
            SCOPED_TRACE(compression);
            EXPECT_EQ(vftest::libtiffGrayBytes(block, width, height, compression), rows);
        }
    }
}

TEST(TiffEncoders, DeflateWritesAsItGoesAndFinishesEachBlock)
{
    const QByteArray rows = randomRows(8, 20000, 256);
    CodecStream s(QByteArray(), 1000);
    TiffZipCodec codec(s.tiff.get());
    int64_t during = 0;
    for (int at = 0; at < rows.size(); at += 1000)
        during += codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(rows.constData()) + at, 1000);
    EXPECT_EQ(codec.GetState(), TiffZipCodec::DeflatingData);
    EXPECT_GT(during, 0); // incompressible input fills the buffer before the end
    const uint32_t last = codec.Finish();
    EXPECT_EQ(codec.GetState(), TiffZipCodec::Idle);
    // The calls report the bytes they wrote, not the bytes they took in, and Finish reports what
    // it flushed. Together they must account for everything on the device.
    EXPECT_EQ(during + last, s.bytes.size());
    // A second block after Finish is a stream of its own.
    const int firstSize = s.bytes.size();
    codec.EncodeUInt8(reinterpret_cast<const uint8_t*>(rows.constData()), 100);
    codec.Finish();
    QByteArray out(100, '\0');
    uLongf size = 100;
    // Inflating from where the first block ended shows that the second has its own header and
    // checksum and does not refer back to earlier data.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(s.bytes.constData()) + firstSize,
                         uLong(s.bytes.size() - firstSize)),
              Z_OK);
    EXPECT_EQ(out, rows.left(100));
}

// Blocks inflated whole come out as zlib's streaming gives them, on a device in memory and on a
// file, whatever the stored byte count says: the same counts and rows for every request, the
// device just after the stream once it ends, and data that cannot be taken whole (a count that
// cuts the stream, more rows than the block holds, damage) left to zlib from the block's start.
TEST(TiffDeflate, WholeBlocksGiveTheStreamingRowsOnEveryDevice)
{
    constexpr int width = 500, rowsPerStrip = 12;
    const QByteArray full = randomRows(31, width * rowsPerStrip, 23);
    const QByteArray stream = zlibBlock(full, 6);
    QByteArray damaged = stream;
    // Flips bits in the middle, so the header is intact and the damage is met only part way
    // through, if not at the checksum.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
    struct Case {
        const char* name;
        QByteArray block;
        int64_t stored; // the block's byte count; -1 none, so the reader's block is not known
        int request;
    };
    const QByteArray tail("after the block");
    // The block is 12 rows of 500, or 6000 bytes. Seven rows at a time do not divide it, so the
    // second request finds only 2500 bytes; the shorter stream holds 2517, which also ends inside
    // a request. The cut stream loses its 4-byte checksum and 5 bytes of compressed data, and it
    // alone has no tail.
    const Case cases[] = {
        {"exact count, a row at a time", stream + tail, stream.size(), width},
        {"exact count, three rows at a time", stream + tail, stream.size(), 3 * width},
        {"count past the stream", stream + tail, stream.size() + tail.size(), width},
        {"count cutting the stream", stream + tail, stream.size() / 3, width},
        {"no count", stream + tail, -1, 7 * width},
        {"stream shorter than the block", zlibBlock(full.left(width * 5 + 17)) + tail, -1, 2 * width},
        {"stream longer than the block", zlibBlock(full + full) + tail, -1, width},
        {"damaged stream", damaged + tail, damaged.size(), width},
        {"cut stream", stream.left(stream.size() - 9), stream.size() - 9, width},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("block"));
        {
            // The file name is reused for every case, so it is truncated, or a shorter block would
            // keep the end of a longer one. The inner scope closes the file, which flushes it
            // before it is opened for reading.
            QFile write(path);
            ASSERT_TRUE(write.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(write.write(c.block), c.block.size());
        }
        // What one decode shows from outside: the count of each request, the bytes delivered, the
        // error text if it threw, and the device position when the stream was first seen to end,
        // or -1 if it never was.
        struct Run {
            std::vector<int64_t> counts;
            QByteArray rows;
            QString error;
            int64_t endedAt = -1;
        };
        // Runs a case on a device with a file structure and codec of its own, so no state passes
        // between devices.
        auto decode = [&](QIODevice& device) {
            TiffFileStruct tiff(&device);
            tiff.ResetDirectoryFields(1);
            tiff.ImageWidth = width;
            tiff.ImageLength = tiff.RowsPerStrip = rowsPerStrip;
            tiff.BitsPerSample = 8;
            tiff.SamplesPerPixel = 1;
            if (c.stored >= 0) {
                tiff.BlockOffsets = {0};
                tiff.BlockByteCounts = {uint32_t(c.stored)};
                tiff.NextBlock = 1;
            }
            TiffZipCodec codec(&tiff);
            codec.Start();
            Run run;
            std::vector<uint8_t> out(size_t(c.request));
            try {
                // Requests go on for three times the block's size. At 500 bytes that is 36
                // requests: 12 for the block itself and the rest for whatever comes after it, be
                // it a longer stream's further rows or repeated zeros.
                for (int i = 0; i * c.request < 3 * width * rowsPerStrip; ++i) {
                    const int64_t got = codec.DecodeUInt8(out.data(), c.request);
                    run.counts.push_back(got);
                    run.rows.append(reinterpret_cast<const char*>(out.data()), int(std::max<int64_t>(got, 0)));
                    if (run.endedAt < 0 && codec.GetState() == TiffZipCodec::InflateEnded)
                        run.endedAt = tiff.GetPos();
                }
            } catch (const FileFormatError& e) {
                // The counts and rows gathered before the throw are kept, so the devices must also
                // agree on how far they got.
                run.error = e.Message();
            }
            return run;
        };
        // The reference run: this device cannot seek, so its results stand for plain streaming,
        // and the other two are held against them.
        vftest::SequentialBytes sequential(c.block);
        const Run expected = decode(sequential);
        QByteArray bytes = c.block;
        QBuffer memory(&bytes);
        ASSERT_TRUE(memory.open(QIODevice::ReadOnly));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (QIODevice* device : {static_cast<QIODevice*>(&memory), static_cast<QIODevice*>(&file)}) {
            SCOPED_TRACE(device == &memory ? "in memory" : "file");
            const Run run = decode(*device);
            EXPECT_EQ(run.counts, expected.counts);
            EXPECT_TRUE(run.rows == expected.rows);
            EXPECT_EQ(run.error, expected.error);
            if (expected.endedAt >= 0) {
                // The end is worked out from the block's bytes, not taken from the sequential
                // run's position.
                const int64_t end = c.block.size() - (c.block.endsWith(tail) ? tail.size() : 0);
                EXPECT_EQ(run.endedAt, end);
            }
        }
    }
}

// The older Deflate value 32946 reads as 8 does, and as libtiff reads it.
TEST(TiffDeflate, TheOlderCompressionValueReadsAsTheNewer)
{
    const QByteArray rows = randomRows(10, 23 * 9, 40);
    vftest::TiffSpec spec;
    spec.width = 23;
    spec.height = 9;
    spec.rowsPerStrip = 4;
    // The nine rows fall into strips of 4, 4 and 1, so the last stream holds only 23 bytes.
    for (int y = 0; y < 9; y += 4)
        spec.blocks.push_back(zlibBlock(rows.mid(y * 23, 23 * std::min(4, 9 - y))));
    // Writes the spec out as a file with the given Compression value and reads it back; an empty
    // text from the reader means success. The compressed blocks are the same for both values, so
    // only the tag can make a difference.
    const auto plane = [&spec](uint32_t compression) {
        spec.compression = compression;
        Zenfa::DataStorage::PixelPlane p;
        EXPECT_EQ(vftest::readTiffPlane(vftest::makeTiff(spec), p), QString());
        return vftest::planeElements(p);
    };
    const std::vector<uint32_t> old = plane(32946);
    EXPECT_EQ(old, plane(8));
    const vftest::TiffDecoded d = vftest::decodeWithLibtiff(vftest::makeTiff(spec));
    ASSERT_TRUE(d.ok);
    // Each sample's value stands at an even index of the plane's elements, two elements to a
    // sample.
    for (size_t i = 0; i < d.samples.size(); ++i)
        ASSERT_EQ(old[i * 2], d.samples[i]) << i;
    for (size_t i = 0; i < d.samples.size(); ++i)
        ASSERT_EQ(d.samples[i], uint32_t(uint8_t(rows[int(i)]))) << i;
}

} // namespace
