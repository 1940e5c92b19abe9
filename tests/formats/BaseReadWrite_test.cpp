/*
 * Checks a reader and writer of typed values in a chosen byte order over a QIODevice, and the
 * codec object it carries. Most cases wrap bytes in a QBuffer, make typed calls and compare
 * values, returned counts and the device position. Short input is reported in two ways: scalar
 * reads throw FileFormatError, while array reads return the number of whole elements. Positioned
 * reads take an offset by reference, advance it by what they read and put the device position
 * back. Decode and encode calls go through the codec to the stream it is bound to, which need not
 * be the stream they were called on.
 */
#include "formats/BaseCodec.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace Zenfa::Document::FileFormat;

namespace {

// Byte-order words for the constructor. Bytes 12 34 read as 0x3412 under LE and as 0x1234 under
// BE.
constexpr uint32_t LE = 0x4949;
constexpr uint32_t BE = 0x4D4D;

// A buffer open for reading over the bytes.
struct Source {
    explicit Source(const QByteArray& data) : bytes(data), buffer(&bytes)
    {
        // Opened for reading alone, which also makes it a device that refuses writes.
        buffer.open(QIODevice::ReadOnly);
    }
    // Declared before the buffer, which works on this array through a pointer, so the array exists
    // first and is destroyed last.
    QByteArray bytes;
    QBuffer buffer;
};

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The message of the FileFormatError that f throws; "(none)" when it throws nothing.
template <class F> QString errorOf(F&& f)
{
    // Only FileFormatError is caught; an exception of another type leaves the helper and fails the
    // test.
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QStringLiteral("(none)");
}

// Counts the device writes and can fail reads.
class CountingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Counts calls, not bytes: 40 bytes handed over in one block count as 1.
    int writes = 0;
    bool failReads = false;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        ++writes;
        return QBuffer::writeData(data, len);
    }
    // QIODevice uses -1 for a failed read, as distinct from 0 bytes read.
    qint64 readData(char* data, qint64 len) override { return failReads ? -1 : QBuffer::readData(data, len); }
};

// Counts the scalar 32-bit writes.
class CountingStream : public BaseReadWrite {
public:
    using BaseReadWrite::BaseReadWrite;
    // Tells whether an array write went through the virtual scalar call for each element or passed
    // it by.
    int scalarWrites = 0;
    int64_t WriteUInt32(uint32_t value) override
    {
        ++scalarWrites;
        return BaseReadWrite::WriteUInt32(value);
    }
};

// A window that starts 2 bytes into the device: positions are shifted, and every byte read through
// ReadUInt8 is inverted.
class ShiftedStream : public BaseReadWrite {
public:
    using BaseReadWrite::BaseReadWrite;
    // GetPos and Seek must shift by the same amount in opposite directions, or a saved position
    // could not be restored. Seek(0) puts the device at 2, and GetPos then gives 0 again.
    int64_t GetPos() override { return BaseReadWrite::GetPos() - 2; }
    bool Seek(int64_t position) override { return BaseReadWrite::Seek(position + 2); }
    uint8_t ReadUInt8() override { return uint8_t(~BaseReadWrite::ReadUInt8()); }
};

} // namespace

TEST(BaseReadWrite, ByteOrderWord)
{
    // The low 16 bits decide: 0x12344D4D selects big-endian, while 0x4D4D0000 has a low half of 0
    // and does not. The other words, 0 and the near miss 0x4D4C included, fall back to 0x4949.
    const struct {
        uint32_t word;
        uint16_t order;
    } cases[] = {
        {0, 0x4949},          {0x4949, 0x4949}, {0x4D4D, 0x4D4D},
        {0x12344D4D, 0x4D4D}, {0x4D4C, 0x4949}, {0x4D4D0000, 0x4949},
    };
    for (const auto& c : cases) {
        Source s(bytesOf({0x12, 0x34}));
        BaseReadWrite stream(&s.buffer, c.word);
        EXPECT_EQ(stream.ByteOrder(), c.order) << std::hex << c.word;
        EXPECT_EQ(stream.ReadUInt16(), c.order == 0x4949 ? 0x3412 : 0x1234) << std::hex << c.word;
    }
}

TEST(BaseReadWrite, ScalarsRoundTripInBothOrders)
{
    for (uint32_t order : {LE, BE}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        BaseReadWrite stream(&buffer, order);
        EXPECT_EQ(stream.WriteUInt8(0xA5), 1);
        EXPECT_EQ(stream.WriteUInt16(0x1234), 2);
        EXPECT_EQ(stream.WriteUInt32(0x01020304u), 4);
        EXPECT_EQ(stream.WriteUInt64(0x0102030405060708ull), 8);
        EXPECT_EQ(stream.WriteFloat(1.5f), 4);
        EXPECT_EQ(stream.WriteDouble(-2.25), 8);
        // 1 + 2 + 4 + 8 + 4 + 8 bytes, with no padding between the values.
        ASSERT_EQ(bytes.size(), 27);
        // The 32-bit value starts at 3, after the 8-bit and the 16-bit one.
        EXPECT_EQ(bytes.mid(3, 4), order == LE ? bytesOf({4, 3, 2, 1}) : bytesOf({1, 2, 3, 4}));
        ASSERT_TRUE(stream.Seek(0));
        EXPECT_EQ(stream.ReadUInt8(), 0xA5);
        EXPECT_EQ(stream.ReadUInt16(), 0x1234);
        EXPECT_EQ(stream.ReadUInt32(), 0x01020304u);
        EXPECT_EQ(stream.ReadUInt64(), 0x0102030405060708ull);
        // 1.5 and -2.25 are exact in binary floating point, so plain equality is right here.
        EXPECT_EQ(stream.ReadFloat(), 1.5f);
        EXPECT_EQ(stream.ReadDouble(), -2.25);
    }
}

// A plain scalar read does not go back after failing: the three bytes that were there are used up.
// The positioned reads differ, as they restore the position even when they throw.
TEST(BaseReadWrite, ShortScalarReadThrowsAfterConsuming)
{
    Source s(bytesOf({1, 2, 3}));
    BaseReadWrite stream(&s.buffer, BE);
    EXPECT_EQ(errorOf([&] { stream.ReadUInt32(); }), QStringLiteral("Read error!"));
    EXPECT_EQ(stream.GetPos(), 3);
}

TEST(BaseReadWrite, ArrayReadsCountWholeElements)
{
    for (uint32_t order : {LE, BE}) {
        Source s(bytesOf({1, 2, 3, 4, 5}));
        BaseReadWrite stream(&s.buffer, order);
        uint16_t out[3] = {0, 0, 0xEEEE};
        // Five bytes hold two whole 16-bit elements and one byte over.
        EXPECT_EQ(stream.ReadUInt16Array(out, 3), 2);
        EXPECT_EQ(out[0], order == LE ? 0x0201 : 0x0102);
        EXPECT_EQ(out[1], order == LE ? 0x0403 : 0x0304);
        // The fifth byte lands as read in the low byte of the third element.
        EXPECT_EQ(out[2] & 0xFF, 5);
        // The odd byte is consumed too, so the position is 5 although the count accounts for 4
        // bytes.
        EXPECT_EQ(stream.GetPos(), 5);
    }
    Source s(bytesOf({1, 2, 3, 4, 5, 6}));
    BaseReadWrite stream(&s.buffer, BE);
    uint8_t packed[6];
    EXPECT_EQ(stream.ReadUInt24Array(packed, 2), 2);
    // Big-endian input has each group of three reversed, so packed 24-bit values end up with their
    // low byte first.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(packed), 6), bytesOf({3, 2, 1, 6, 5, 4}));
}

TEST(BaseReadWrite, NegativeOrOverflowingCountsMoveNothing)
{
    Source s(QByteArray(64, 'x'));
    BaseReadWrite stream(&s.buffer, BE);
    uint32_t out[4];
    // 2^62 - 1 elements. At 4 bytes each that is 2^64 - 4, beyond int64_t, so the count has to be
    // refused before a byte length is worked out from it.
    const int64_t huge = std::numeric_limits<int64_t>::max() / 2;
    EXPECT_EQ(stream.ReadUInt32Array(out, -1), 0);
    EXPECT_EQ(stream.ReadUInt32Array(out, huge), 0);
    EXPECT_EQ(stream.ReadUInt64Array(reinterpret_cast<uint64_t*>(out), huge), 0);
    int64_t offset = 4;
    EXPECT_EQ(stream.ReadUInt32ArrayAt(out, huge, offset), 0);
    // A refused count leaves the caller's offset and the device position as they were.
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(stream.GetPos(), 0);

    QByteArray bytes;
    QBuffer sink(&bytes);
    sink.open(QIODevice::WriteOnly);
    BaseReadWrite writer(&sink, LE);
    EXPECT_EQ(writer.WriteUInt32Array(out, -3), 0);
    EXPECT_EQ(writer.WriteUInt32Array(out, huge), 0);
    EXPECT_EQ(writer.WriteData(out, -1), 0);
    // Big-endian array writes take a different route from little-endian ones, so the refusal is
    // checked on both.
    BaseReadWrite bigWriter(&sink, BE);
    EXPECT_EQ(bigWriter.WriteDoubleArray(reinterpret_cast<const double*>(out), huge), 0);
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(BaseReadWrite, PositionedReads)
{
    Source s(bytesOf({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
    BaseReadWrite stream(&s.buffer, BE);
    // A position other than 0, so that the later checks can tell restoring it from rewinding to
    // the start.
    ASSERT_TRUE(stream.Seek(1));

    int64_t offset = 2;
    EXPECT_EQ(stream.ReadUInt16At(offset), 0x1213);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(stream.GetPos(), 1);

    // Two array reads on one offset variable read adjacent data.
    offset = 0;
    uint16_t a[2], b[2];
    EXPECT_EQ(stream.ReadUInt16ArrayAt(a, 2, offset), 2);
    EXPECT_EQ(stream.ReadUInt16ArrayAt(b, 2, offset), 2);
    EXPECT_EQ(a[1], 0x1213);
    EXPECT_EQ(b[0], 0x1415);
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(stream.GetPos(), 1);

    // A buffer refuses to seek past its end.
    offset = 100;
    EXPECT_EQ(errorOf([&] { stream.ReadUInt32At(offset); }), QStringLiteral("Seek error!"));
    EXPECT_EQ(offset, 100);
    EXPECT_EQ(stream.GetPos(), 1);
    // Two of the four bytes needed are left. The read throws, and the offset stays at 6 instead of
    // moving past the partial data.
    offset = 6;
    EXPECT_EQ(errorOf([&] { stream.ReadUInt32At(offset); }), QStringLiteral("Read error!"));
    EXPECT_EQ(offset, 6);
    EXPECT_EQ(stream.GetPos(), 1);

    // A seek the device refuses.
    offset = -5;
    EXPECT_EQ(errorOf([&] { stream.ReadUInt8At(offset); }), QStringLiteral("Seek error!"));
    EXPECT_EQ(offset, -5);
    char raw[4];
    // Where the scalar call throws on a refused seek, the raw read returns 0.
    EXPECT_EQ(stream.ReadDataAt(raw, 4, offset), 0);
    EXPECT_EQ(offset, -5);

    // A short array read advances by what arrived.
    offset = 6;
    uint32_t word = 0;
    // No whole element arrives, yet the offset moves from 6 to 8 because two bytes were read. The
    // next offset therefore cannot be worked out from the returned count.
    EXPECT_EQ(stream.ReadUInt32ArrayAt(&word, 1, offset), 0);
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(stream.GetPos(), 1);
}

TEST(BaseReadWrite, FailingDeviceReadsCountNothing)
{
    QByteArray bytes(16, 'a');
    CountingBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    device.failReads = true;
    BaseReadWrite stream(&device, BE);
    char raw[4];
    uint16_t words[4] = {1, 2, 3, 4};
    // The raw read passes on the device's -1, while the array and positioned reads below turn the
    // failure into a count of 0.
    EXPECT_EQ(stream.ReadData(raw, 4), -1);
    EXPECT_EQ(stream.ReadUInt16Array(words, 4), 0);
    // The caller's array is left alone; an element swapped in spite of the failure would no longer
    // be 1.
    EXPECT_EQ(words[0], 1);
    int64_t offset = 4;
    EXPECT_EQ(stream.ReadUInt16ArrayAt(words, 2, offset), 0);
    EXPECT_EQ(stream.ReadDataAt(raw, 2, offset), 0);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(errorOf([&] { stream.ReadUInt16(); }), QStringLiteral("Read error!"));
}

TEST(BaseReadWrite, Writes)
{
    {
        QByteArray bytes;
        QBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&sink, LE);
        // A null pointer writes nothing, whereas an empty string writes its terminating zero.
        stream.WriteString(nullptr);
        EXPECT_TRUE(bytes.isEmpty());
        stream.WriteString("");
        EXPECT_EQ(bytes, QByteArray(1, '\0'));
        stream.WriteString("ab");
        // The length is given because the expected bytes begin with a zero, the one written for
        // the empty string before.
        EXPECT_EQ(bytes, QByteArray("\0ab\0", 4));
    }
    const uint32_t values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    {
        QByteArray bytes;
        CountingBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        CountingStream stream(&sink, BE);
        EXPECT_EQ(stream.WriteUInt32Array(values, 10), 40);
        // Big-endian elements go one at a time through the virtual WriteUInt32, so an override
        // sees all ten. The little-endian case below bypasses the override and reaches the device
        // as a single block of 40 bytes.
        EXPECT_EQ(stream.scalarWrites, 10);
        EXPECT_EQ(bytes.left(4), bytesOf({0, 0, 0, 1}));
        EXPECT_EQ(stream.WriteUInt32Array(values, 0), 0);
    }
    {
        QByteArray bytes;
        CountingBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        CountingStream stream(&sink, LE);
        EXPECT_EQ(stream.WriteUInt32Array(values, 10), 40);
        EXPECT_EQ(stream.scalarWrites, 0);
        EXPECT_EQ(sink.writes, 1);
        EXPECT_EQ(bytes.size(), 40);
    }
}

TEST(BaseReadWrite, DeviceRefusingWritesGivesWriteError)
{
    Source s(QByteArray(8, 'x'));
    const uint16_t words[2] = {1, 2};
    // Both orders are tried because array writes take a different route in each; either way the
    // refusal must surface as the same error text.
    for (uint32_t order : {LE, BE}) {
        BaseReadWrite stream(&s.buffer, order);
        EXPECT_EQ(errorOf([&] { stream.WriteUInt8(1); }), QStringLiteral("Write error!"));
        EXPECT_EQ(errorOf([&] { stream.WriteUInt32(1); }), QStringLiteral("Write error!"));
        EXPECT_EQ(errorOf([&] { stream.WriteData("ab", 2); }), QStringLiteral("Write error!"));
        EXPECT_EQ(errorOf([&] { stream.WriteUInt16Array(words, 2); }), QStringLiteral("Write error!"));
        EXPECT_EQ(errorOf([&] { stream.WriteString("a"); }), QStringLiteral("Write error!"));
    }
    EXPECT_EQ(s.bytes, QByteArray(8, 'x'));
}

// Positioned reads and Skip must use the overridden calls, not the device directly, or a stream
// that shifts its window would read from the wrong place.
TEST(BaseReadWrite, OverriddenSeekAndReadChangePositionedReadsAndSkip)
{
    Source s(bytesOf({0xAA, 0xBB, 0x00, 0x01, 0x02, 0x03, 0x04}));
    ShiftedStream stream(&s.buffer, BE);
    ASSERT_TRUE(stream.Seek(0));
    EXPECT_EQ(s.buffer.pos(), 2);
    int64_t offset = 1;
    // Offset 1 becomes device position 3, where 0x01 is stored, and the overridden read inverts it
    // to 0xFE.
    EXPECT_EQ(stream.ReadUInt8At(offset), uint8_t(~0x01));
    EXPECT_EQ(offset, 2);
    EXPECT_EQ(stream.GetPos(), 0);
    EXPECT_TRUE(stream.Skip(3));
    // Skip(3) starts from the restored position 0 and seeks to 3, which is 5 on the device.
    EXPECT_EQ(s.buffer.pos(), 5);
    EXPECT_EQ(stream.GetPos(), 3);
}

TEST(BaseReadWrite, RawHelpersAndUnget)
{
    Source s(QByteArray("abcdef"));
    BaseReadWrite stream(&s.buffer, LE);
    EXPECT_EQ(stream.ReadUInt8(), 'a');
    // The byte put back need not be the one that was read. It comes out first, and reading then
    // goes on at 'b'.
    stream.Unget('z');
    EXPECT_EQ(stream.ReadUInt8(), 'z');
    EXPECT_EQ(stream.ReadByteArray(2), QByteArray("bc"));
    EXPECT_EQ(stream.ReadAll(), QByteArray("def"));
    // The full size of the device, not what is left, which is nothing after ReadAll.
    EXPECT_EQ(stream.GetSize(), 6);
}

TEST(BaseReadWrite, WorksOnAFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    BaseReadWrite stream(&file, BE);
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    // Array writes return bytes, here 6, while the array read below returns elements, here 3.
    EXPECT_EQ(stream.WriteUInt16Array(words, 3), 6);
    ASSERT_TRUE(stream.Seek(0));
    uint16_t back[3] = {};
    EXPECT_EQ(stream.ReadUInt16Array(back, 3), 3);
    EXPECT_EQ(std::memcmp(back, words, 6), 0);
    int64_t offset = 2;
    EXPECT_EQ(stream.ReadUInt16At(offset), 0x0304);
    EXPECT_EQ(stream.GetPos(), 6);
    EXPECT_EQ(errorOf([&] { stream.ReadUInt8(); }), QStringLiteral("Read error!"));
    // Past the end of a file the seek succeeds, the read is short and the position comes back.
    offset = 100;
    EXPECT_EQ(errorOf([&] { stream.ReadUInt32At(offset); }), QStringLiteral("Read error!"));
    EXPECT_EQ(offset, 100);
    EXPECT_EQ(stream.GetPos(), 6);
}

TEST(BaseReadWrite, CopiesShareDeviceAndOrderButNotTheCodec)
{
    Source s(QByteArray(4, 'x'));
    BaseReadWrite a(&s.buffer, BE);
    BaseReadWrite b(a);
    EXPECT_EQ(b.Device(), &s.buffer);
    EXPECT_EQ(b.ByteOrder(), 0x4D4D);
    EXPECT_NE(a.GetCodec(), b.GetCodec());
    // The copy gets a codec of its own, bound to itself. With a shared one, decoding on the copy
    // would read through the original stream.
    EXPECT_EQ(b.GetCodec()->Stream(), &b);
    const auto codec = std::make_shared<Codecs::BaseCodec>(&a);
    a.SetCodec(codec);
    EXPECT_EQ(a.GetCodec(), codec);
    EXPECT_NE(b.GetCodec(), codec);
    // The local variable and a hold the codec; the copy made earlier takes no share in it.
    EXPECT_EQ(codec.use_count(), 2);
}

TEST(BaseCodec, PassThroughForwardsToTheBoundStream)
{
    Source s(bytesOf({1, 2, 3, 4, 5}));
    BaseReadWrite stream(&s.buffer, BE);
    uint16_t words[3] = {};
    EXPECT_EQ(stream.DecodeUInt16(words, 0), 0);
    EXPECT_EQ(stream.GetPos(), 0);
    // Counts like the array reads: two whole elements from five bytes, with the odd byte consumed.
    EXPECT_EQ(stream.DecodeUInt16(words, 3), 2);
    EXPECT_EQ(words[0], 0x0102);
    EXPECT_EQ(words[1], 0x0304);
    EXPECT_EQ(stream.GetPos(), 5);

    Source t(bytesOf({1, 2, 3}));
    BaseReadWrite stream24(&t.buffer, BE);
    uint8_t packed[4] = {};
    EXPECT_EQ(stream24.DecodeUInt24(packed, 1), 1);
    uint32_t value = 0;
    // Three bytes go into the low end of a zeroed 32-bit value, which gives the number on a
    // little-endian machine.
    std::memcpy(&value, packed, 3);
    EXPECT_EQ(value, 0x010203u);

    Codecs::BaseCodec& codec = *stream.GetCodec();
    codec.Start();
    // For the pass-through codec, Start and Finish neither move the stream nor add output.
    EXPECT_EQ(codec.Finish(), 0u);
    EXPECT_EQ(stream.GetPos(), 5);
}

TEST(BaseCodec, BoundToAnotherStreamReadsFromIt)
{
    Source a(QByteArray("AAAA"));
    Source b(QByteArray("BBBB"));
    BaseReadWrite streamA(&a.buffer, LE);
    BaseReadWrite streamB(&b.buffer, LE);
    // The codec's stream decides where data comes from: decoding on streamB advances streamA and
    // leaves streamB at 0.
    streamB.SetCodec(std::make_shared<Codecs::BaseCodec>(&streamA));
    uint8_t out[2] = {};
    EXPECT_EQ(streamB.DecodeUInt8(out, 2), 2);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(streamA.GetPos(), 2);
    EXPECT_EQ(streamB.GetPos(), 0);

    QByteArray written;
    QBuffer sink(&written);
    sink.open(QIODevice::WriteOnly);
    BaseReadWrite writer(&sink, BE);
    // This stream's own device is open for reading alone, so an encode that went there would throw
    // instead of reaching the sink.
    BaseReadWrite other(&b.buffer, BE);
    other.SetCodec(std::make_shared<Codecs::BaseCodec>(&writer));
    const uint16_t w = 0x0102;
    // One element in, two bytes out: encoding returns bytes, while decoding returns elements.
    EXPECT_EQ(other.EncodeUInt16(&w, 1), 2);
    EXPECT_EQ(written, bytesOf({1, 2}));
}
