/*
 * Attaches a codec kind to a stream with SelectCodec, runs element arrays through the stream's
 * encode and decode calls, and checks the stored bytes independently with zlib. Kinds 1 and 2 are
 * lossless zlib bodies, where kind 2 puts a zero byte in front of runs of exactly 4096 elements;
 * kind 3 deflates the quantised transform coefficients of 4096-element tiles. The codec must be
 * selected before the first call, and a stream that was written must be sought back to 0 before it
 * is read. Several tests place a marker byte behind a body to prove that decoding stops exactly at
 * its end.
 */
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaLossyCodec.h"
#include "formats/native/ZenfaZipPredCodec.h"

#include "NativeFixtures.h"
#include "support/SequentialBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zenfa::Document::FileFormat;
using nativetest::errorOf;
using nativetest::MemoryStream;

namespace {

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    // The standard fixes this generator's sequence, so the same length and seed give the same
    // bytes in each run and a failure can be repeated. Where no random byte is drawn, seven
    // neighbours share a value: indices 7 to 13 hold 1.
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    // Runs of repeated bytes, so that deflate has something to find.
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t((rng() % 4 == 0) ? rng() : (i / 7) & 0xFF);
    return out;
}

// The body's bytes inflated by zlib itself; fails the test when zlib refuses them.
QByteArray zlibInflate(const QByteArray& body, size_t expected)
{
    // The 16 spare bytes let a stream that holds slightly more than expected still inflate, so the
    // caller's comparison shows the surplus. They also give an empty result a real buffer.
    QByteArray out(int(expected + 16), '\0');
    uLongf length = uLongf(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(body.constData()), uLong(body.size()));
    EXPECT_EQ(result, Z_OK);
    out.resize(int(length));
    return out;
}

QByteArray zlibDeflate(const QByteArray& raw)
{
    // compressBound is the largest size one compress call can need, so lack of room cannot be the
    // reason for a failure.
    QByteArray out(int(compressBound(uLong(raw.size()))), '\0');
    uLongf length = uLongf(out.size());
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size())),
              Z_OK);
    out.resize(int(length));
    return out;
}

// Picks the call by element width in bytes, so data must point to elements of that type; a width
// other than 1, 2 or 4 is taken as double. The result counts bytes written, whereas decode returns
// elements.
int64_t encode(BaseReadWrite& s, const void* data, int32_t count, int width)
{
    switch (width) {
    case 1:
        return s.EncodeUInt8(static_cast<const uint8_t*>(data), count);
    case 2:
        return s.EncodeUInt16(static_cast<const uint16_t*>(data), count);
    case 4:
        return s.EncodeFloat(static_cast<const float*>(data), count);
    default:
        return s.EncodeDouble(static_cast<const double*>(data), count);
    }
}

// The counterpart of encode with the same choice by width. The buffer must have room for count
// elements of that width.
int64_t decode(BaseReadWrite& s, void* data, int32_t count, int width)
{
    switch (width) {
    case 1:
        return s.DecodeUInt8(static_cast<uint8_t*>(data), count);
    case 2:
        return s.DecodeUInt16(static_cast<uint16_t*>(data), count);
    case 4:
        return s.DecodeFloat(static_cast<float*>(data), count);
    default:
        return s.DecodeDouble(static_cast<double*>(data), count);
    }
}

struct ZipCase {
    uint32_t kind;
    int width;
    // Counted in elements, not bytes: 4096 with width 8 is a body of 32768 raw bytes.
    int32_t count;
    // Whether the inflated body is expected to start with the extra zero byte, which depends on
    // the kind and the element count but not on the width.
    bool leadingZero;
};

class ZipBodies : public ::testing::TestWithParam<ZipCase> {};

// Every body of kinds 1 and 2 is one zlib stream that zlib inflates to the raw elements (after
// the one zero byte of a kind-2 tile), and decodes back bit for bit, NaN payloads included; the
// stream then stands right after the body.
TEST_P(ZipBodies, AreZlibStreamsOfTheRawElements)
{
    const ZipCase c = GetParam();
    const size_t bytes = size_t(c.count) * size_t(c.width);
    std::vector<uint8_t> raw = randomBytes(bytes, uint32_t(c.count * 31 + c.width));
    // A NaN never compares equal to itself, so the payload can only be checked on bytes. This is
    // why raw, original and back are byte arrays whatever the element type.
    if (c.width == 4 && c.count > 1) {
        const uint32_t nan = 0x7FC01234;
        std::memcpy(raw.data(), &nan, 4);
    }
    // Taken before encoding, so that a codec that reorders or filters the elements in the caller's
    // buffer is noticed.
    const std::vector<uint8_t> original = raw;
    MemoryStream m;
    Native::SelectCodec(*m.stream, c.kind);
    const int64_t written = encode(*m.stream, raw.data(), c.count, c.width);
    EXPECT_EQ(raw, original) << "the caller's elements are not changed";
    ASSERT_EQ(written, m.bytes.size());
    QByteArray expected(reinterpret_cast<const char*>(raw.data()), int(bytes));
    if (c.leadingZero)
        expected.prepend('\0');
    EXPECT_EQ(zlibInflate(m.bytes, size_t(expected.size())), expected);

    // The marker goes in only after the size and zlib checks above, because it is appended to the
    // same m.bytes they look at.
    m.stream->WriteUInt8(0xA5);
    m.stream->Seek(0);
    // The spare bytes give the zero-count cases a real buffer to point to; they are cut off before
    // the comparison.
    std::vector<uint8_t> back(bytes + 8, 0);
    EXPECT_EQ(decode(*m.stream, back.data(), c.count, c.width), c.count);
    back.resize(bytes);
    EXPECT_EQ(back, original);
    EXPECT_EQ(m.stream->ReadUInt8(), 0xA5);
}

// The kind 2 rows with 4095 and 4097 elements sit on both sides of the tile size, so the zero byte
// is shown to belong to 4096 alone and not to large runs in general.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ZipBodies,
    ::testing::Values(ZipCase{1, 1, 0, false}, ZipCase{1, 1, 4096, false}, ZipCase{1, 2, 4096, false},
                      ZipCase{1, 4, 4096, false}, ZipCase{1, 8, 4096, false}, ZipCase{1, 1, 70000, false},
                      ZipCase{2, 1, 4096, true}, ZipCase{2, 2, 4096, true}, ZipCase{2, 4, 4096, true},
                      ZipCase{2, 8, 4096, true}, ZipCase{2, 1, 4095, false}, ZipCase{2, 1, 4097, false},
                      ZipCase{2, 2, 1, false}, ZipCase{2, 1, 0, false}));

TEST(NativeZipCodec, EmptyRunIsAnEightByteZlibStream)
{
    MemoryStream m;
    Native::SelectCodec(*m.stream, 1);
    // Two header bytes, two for an empty final deflate block and four for the checksum make 8. No
    // elements are read, so a null pointer is accepted with a count of 0.
    EXPECT_EQ(m.stream->EncodeUInt8(nullptr, 0), 8);
    EXPECT_EQ(m.bytes.size(), 8);
}

// Counts between writer and reader: a larger count gets what is stored, a smaller one what it
// asks for, and in both cases the stream stands after the body's checksum.
TEST(NativeZipCodec, DecodeCountsOtherThanTheStoredOne)
{
    struct Case {
        uint32_t kind;
        int32_t written;
        int32_t asked;
        // For kind 2 with 100 written and 4096 asked, the body has no extra byte, yet the reader
        // skips one as it would for a tile: 99 elements arrive, starting with written element 1.
        int64_t delivered;
        int32_t firstIndex; // the index of the written element that lands first
    };
    const Case cases[] = {
        {1, 100, 200, 100, 0}, {1, 100, 10, 10, 0}, {1, 5000, 4096, 4096, 0},
        // A kind-2 body of another count read as a tile loses its first byte to the skipped one.
        {2, 100, 4096, 99, 1},
        {2, 4096, 100, 100, -1}, // a tile body read with another count starts with the zero byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.written << " " << c.asked);
        const std::vector<uint8_t> raw = randomBytes(size_t(c.written), 7);
        MemoryStream m;
        Native::SelectCodec(*m.stream, c.kind);
        m.stream->EncodeUInt8(raw.data(), c.written);
        m.stream->WriteUInt8(0x5A);
        m.stream->Seek(0);
        // Sized for the larger of the two counts. The non-zero fill makes the case that expects a
        // leading 0 fail if nothing was delivered.
        std::vector<uint8_t> back(size_t(std::max(c.asked, c.written)) + 1, 0xEE);
        EXPECT_EQ(m.stream->DecodeUInt8(back.data(), c.asked), c.delivered);
        if (c.firstIndex >= 0)
            EXPECT_EQ(back[0], raw[size_t(c.firstIndex)]);
        else
            EXPECT_EQ(back[0], 0);
        // With 5000 written and 4096 asked, 904 elements are never delivered, yet the next byte
        // must be the marker: the decoder has to run through the rest of the body and its
        // checksum.
        EXPECT_EQ(m.stream->ReadUInt8(), 0x5A);
    }
}

TEST(NativeZipCodec, BodiesBackToBackDecodeInSequence)
{
    for (uint32_t kind : {1u, 2u}) {
        MemoryStream m;
        Native::SelectCodec(*m.stream, kind);
        const std::vector<uint8_t> a = randomBytes(4096, 1), b = randomBytes(4096, 2);
        const std::vector<uint8_t> tiny = {9, 8, 7};
        m.stream->EncodeUInt8(a.data(), 4096);
        m.stream->EncodeUInt8(tiny.data(), 3);
        m.stream->EncodeUInt8(b.data(), 4096);
        // One codec's later bodies are the same bytes as fresh zlib streams of their input.
        auto fresh = [&](const std::vector<uint8_t>& raw, bool tile) {
            QByteArray input(reinterpret_cast<const char*>(raw.data()), int(raw.size()));
            // Only the 4096-element runs of kind 2 carry the zero byte, so the three-element body
            // in the middle is plain in both kinds.
            if (tile && kind == 2)
                input.prepend('\0');
            return zlibDeflate(input);
        };
        // The codec has to start each body with clean deflate state. History kept from the
        // previous one would allow references back into it, and the bytes would differ from a
        // separate compress call. Equality also ties the codec to zlib's default level.
        EXPECT_EQ(m.bytes, fresh(a, true) + fresh(tiny, false) + fresh(b, true));
        m.stream->Seek(0);
        std::vector<uint8_t> back(4096);
        ASSERT_EQ(m.stream->DecodeUInt8(back.data(), 4096), 4096);
        EXPECT_EQ(back, a);
        ASSERT_EQ(m.stream->DecodeUInt8(back.data(), 3), 3);
        EXPECT_TRUE(std::equal(tiny.begin(), tiny.end(), back.begin()));
        ASSERT_EQ(m.stream->DecodeUInt8(back.data(), 4096), 4096);
        EXPECT_EQ(back, b);
        // The three bodies together must use up the whole stream, with no byte left over or read
        // twice.
        EXPECT_EQ(m.stream->GetPos(), m.bytes.size());
    }
}

// A zlib stream flushed after every byte is far longer than any default-level stream of its
// elements: it decodes all the same, and the stream stands right after it.
TEST(NativeZipCodec, BodiesOfAnyLengthDecode)
{
    const std::vector<uint8_t> raw = randomBytes(4096, 4);
    // Sixteen bytes of room for each input byte plus 64, so 65600 in all, because a full flush
    // after each byte adds its own block overhead.
    QByteArray body(int(raw.size()) * 16 + 64, '\0');
    // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own
    // allocation.
    z_stream zip{};
    ASSERT_EQ(deflateInit(&zip, Z_DEFAULT_COMPRESSION), Z_OK);
    zip.next_out = reinterpret_cast<Bytef*>(body.data());
    zip.avail_out = uInt(body.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const bool last = i + 1 == raw.size();
        // zlib only reads through next_in, but the field is not const by default, hence the cast.
        zip.next_in = const_cast<Bytef*>(&raw[i]);
        zip.avail_in = 1;
        ASSERT_EQ(deflate(&zip, last ? Z_FINISH : Z_FULL_FLUSH), last ? Z_STREAM_END : Z_OK);
    }
    // The length has to be taken from the stream object before deflateEnd tears it down.
    body.resize(int(zip.total_out));
    deflateEnd(&zip);
    // Guards the premise of the test: unless the body is more than twice the usual upper bound, it
    // would not show that the codec copes with unusually long input.
    ASSERT_GT(body.size(), int(compressBound(uLong(raw.size()))) * 2);
    MemoryStream m(BaseReadWrite::LittleEndian, body + QByteArray("\x5A", 1));
    Native::SelectCodec(*m.stream, 1);
    std::vector<uint8_t> back(4096);
    ASSERT_EQ(m.stream->DecodeUInt8(back.data(), 4096), 4096);
    EXPECT_EQ(back, raw);
    EXPECT_EQ(m.stream->ReadUInt8(), 0x5A);
}

TEST(NativeZipCodec, BigEndianStreamsHoldBigEndianElements)
{
    for (uint32_t kind : {1u, 2u}) {
        for (int32_t count : {3, 4096}) {
            std::vector<uint16_t> samples(static_cast<size_t>(count));
            // Starts at 0x1234 so that the two bytes of the first element differ and their order
            // can be seen. The last value, 0x1234 + 4095 * 3 = 16945, still fits into 16 bits.
            for (int32_t i = 0; i < count; ++i)
                samples[size_t(i)] = uint16_t(0x1234 + i * 3);
            const std::vector<uint16_t> original = samples;
            MemoryStream m(BaseReadWrite::BigEndian);
            Native::SelectCodec(*m.stream, kind);
            m.stream->EncodeUInt16(samples.data(), count);
            EXPECT_EQ(samples, original);
            // Swapping the byte order does not move the extra byte: a 4096-element body of kind 2
            // inflates to 8193 bytes with the first element at index 1, a 3-element one to 6 bytes
            // with it at index 0.
            const bool lead = kind == 2 && count == 4096;
            const QByteArray raw = zlibInflate(m.bytes, size_t(count) * 2 + 1);
            ASSERT_EQ(raw.size(), count * 2 + (lead ? 1 : 0));
            EXPECT_EQ(uint8_t(raw[lead ? 1 : 0]), 0x12);
            EXPECT_EQ(uint8_t(raw[lead ? 2 : 1]), 0x34);
            m.stream->Seek(0);
            std::vector<uint16_t> back(static_cast<size_t>(count));
            EXPECT_EQ(m.stream->DecodeUInt16(back.data(), count), count);
            EXPECT_EQ(back, original);
        }
    }
}

TEST(NativeZipCodec, LeadingByteOfATileIsIgnored)
{
    QByteArray raw(4097, '\0');
    // The codec itself writes 0 here. A different value shows that the reader drops the byte
    // without checking it or passing it on.
    raw[0] = char(0x55);
    for (int i = 1; i < raw.size(); ++i)
        raw[i] = char(i * 13);
    MemoryStream m(BaseReadWrite::LittleEndian, zlibDeflate(raw));
    Native::SelectCodec(*m.stream, 2);
    std::vector<uint8_t> back(4096);
    ASSERT_EQ(m.stream->DecodeUInt8(back.data(), 4096), 4096);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), 4096), raw.mid(1));
}

// A read of a failing device, a damaged body and a body cut short, each followed by a good call
// on the same codec.
class FailingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Can be switched between calls, so one open device can fail a read and then work again under
    // the same codec.
    bool fail = false;

protected:
    // -1 is how a QIODevice reports a failed read, as opposed to 0 for no data.
    qint64 readData(char* data, qint64 len) override { return fail ? -1 : QBuffer::readData(data, len); }
};

TEST(NativeZipCodec, FailuresAndTheCodecAfterThem)
{
    const std::vector<uint8_t> raw = randomBytes(4096, 3);
    MemoryStream good;
    Native::SelectCodec(*good.stream, 1);
    good.stream->EncodeUInt8(raw.data(), 4096);

    QByteArray bytes = good.bytes;
    FailingBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    BaseReadWrite s(&device, BaseReadWrite::LittleEndian);
    Native::SelectCodec(s, 1);
    std::vector<uint8_t> back(4096);
    device.fail = true;
    EXPECT_EQ(errorOf([&] { s.DecodeUInt8(back.data(), 4096); }), "Read error!");
    device.fail = false;
    // Returns to the start of the body, however much the failed call had consumed. The decode that
    // follows must not be affected by inflate state left from the failure.
    s.Seek(0);
    EXPECT_EQ(s.DecodeUInt8(back.data(), 4096), 4096);
    EXPECT_EQ(back, raw);

    QByteArray damaged = good.bytes;
    // zlib requires the first two bytes, read as one big-endian number, to be a multiple of 31.
    // 0x789C is 996 * 31, while 0x799C leaves a remainder of 8. The header is refused before any
    // element is produced, so reading a kind 1 body as kind 2 makes no difference here.
    damaged[0] = char(0x79);
    MemoryStream bad(BaseReadWrite::LittleEndian, damaged);
    Native::SelectCodec(*bad.stream, 2);
    EXPECT_EQ(errorOf([&] { bad.stream->DecodeUInt8(back.data(), 4096); }), "incorrect header check");
    QByteArray corrupt = good.bytes;
    // The last byte belongs to the checksum, so all 4096 elements inflate correctly and only the
    // final check fails. The codec must therefore read to the end of the stream even when it
    // already has its elements.
    corrupt[corrupt.size() - 1] = char(corrupt[corrupt.size() - 1] ^ 1);
    MemoryStream sum(BaseReadWrite::LittleEndian, corrupt);
    Native::SelectCodec(*sum.stream, 1);
    EXPECT_EQ(errorOf([&] { sum.stream->DecodeUInt8(back.data(), 4096); }), "incorrect data check");

    MemoryStream cut(BaseReadWrite::LittleEndian, good.bytes.left(good.bytes.size() / 2));
    Native::SelectCodec(*cut.stream, 1);
    // A body that merely ends early is not an error: the call returns the smaller count, and the
    // elements delivered must be a true prefix of the original.
    const int64_t got = cut.stream->DecodeUInt8(back.data(), 4096);
    EXPECT_GT(got, 0);
    EXPECT_LT(got, 4096);
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + got, back.begin()));
}

// The same bodies, back to back and followed by one more byte, through every kind of device a
// load meets: a byte buffer (read in place), a subclass of one and a file (read through), a pipe
// (streamed). Each decodes them alike and leaves the device right after each body; a buffer that
// is not open for reading is a read error, as on the other roads.
TEST(NativeZipCodec, EveryDeviceDecodesTheSameBodies)
{
    const std::vector<uint8_t> a = randomBytes(4096, 5), b = randomBytes(4096, 6);
    const std::vector<uint8_t> tiny = {4, 5, 6};
    MemoryStream m;
    Native::SelectCodec(*m.stream, 2);
    m.stream->EncodeUInt8(a.data(), 4096);
    // The body ends are noted while writing, to be compared with the position after each decode
    // below.
    const int64_t firstEnd = m.stream->GetPos();
    m.stream->EncodeUInt8(tiny.data(), 3);
    const int64_t secondEnd = m.stream->GetPos();
    m.stream->EncodeUInt8(b.data(), 4096);
    m.stream->WriteUInt8(0xA7);
    const QByteArray bytes = m.bytes;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("bodies.bin");
    {
        // The inner scope closes the file, so its contents are written out before it is opened
        // again for reading.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    QByteArray plainBytes = bytes, subclassBytes = bytes;
    QBuffer plain(&plainBytes);
    FailingBuffer subclass(&subclassBytes);
    QFile file(path);
    vftest::SequentialBytes pipe(bytes);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    ASSERT_TRUE(subclass.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The element type is spelled out because the four pointers have different types and none
    // could be deduced.
    for (QIODevice* device : std::initializer_list<QIODevice*>{&plain, &subclass, &file, &pipe}) {
        // FailingBuffer declares no meta-object of its own, so it appears as QBuffer in the trace,
        // just like the plain buffer before it.
        SCOPED_TRACE(device->metaObject()->className());
        BaseReadWrite s(device, BaseReadWrite::LittleEndian);
        Native::SelectCodec(s, 2);
        std::vector<uint8_t> back(4096);
        ASSERT_EQ(s.DecodeUInt8(back.data(), 4096), 4096);
        EXPECT_EQ(back, a);
        // A sequential device has no position to compare; for the pipe, the next body and the
        // final marker byte show that nothing was read too far.
        if (!device->isSequential()) {
            EXPECT_EQ(s.GetPos(), firstEnd);
        }
        ASSERT_EQ(s.DecodeUInt8(back.data(), 3), 3);
        EXPECT_TRUE(std::equal(tiny.begin(), tiny.end(), back.begin()));
        if (!device->isSequential()) {
            EXPECT_EQ(s.GetPos(), secondEnd);
        }
        ASSERT_EQ(s.DecodeUInt8(back.data(), 4096), 4096);
        EXPECT_EQ(back, b);
        EXPECT_EQ(s.ReadUInt8(), 0xA7);
    }

    QByteArray unreadable = bytes;
    QBuffer writeOnly(&unreadable);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    BaseReadWrite s(&writeOnly, BaseReadWrite::LittleEndian);
    Native::SelectCodec(s, 2);
    std::vector<uint8_t> back(4096);
    EXPECT_EQ(errorOf([&] { s.DecodeUInt8(back.data(), 4096); }), "Read error!");
}

TEST(NativeCodecKinds, SelectAndRecogniseEveryKind)
{
    MemoryStream m;
    // For each kind, the returned codec must be the very object the stream now holds, and
    // CodecKindOf must lead back from it to the number.
    for (uint32_t kind = 0; kind <= 3; ++kind) {
        auto codec = Native::SelectCodec(*m.stream, kind);
        ASSERT_TRUE(codec);
        EXPECT_EQ(m.stream->GetCodec(), codec);
        EXPECT_EQ(Native::CodecKindOf(codec.get()), kind);
    }
    const auto kept = m.stream->GetCodec();
    // An unknown kind gives null and leaves the stream with the codec it had, here the one of kind
    // 3 from the last round of the loop.
    EXPECT_FALSE(Native::SelectCodec(*m.stream, 4));
    EXPECT_EQ(m.stream->GetCodec(), kept);
}

using Codecs::ZenfaLossyCodec;

TEST(NativeLossyCodec, ConstantTables)
{
    const auto& q = ZenfaLossyCodec::LossyQuantTable();
    EXPECT_EQ(q[0][0], 16u);
    EXPECT_EQ(q[0][15], 85u);
    EXPECT_EQ(q[15][0], 85u);
    EXPECT_EQ(q[3][3], 40u);
    EXPECT_EQ(q[3][4], 45u);
    EXPECT_EQ(q[9][9], 100u);
    EXPECT_EQ(q[15][15], 100u);
    const auto& scan = ZenfaLossyCodec::LossyScanOrder();
    const std::array<uint8_t, 2> startA[] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(scan[i], startA[i]) << i;
    // The scan runs along antidiagonals, each from the highest first index down. The diagonals
    // with index sums 0 to 15 hold 1 + 2 + ... + 16 = 136 positions, so index 135 closes the
    // longest one and 136 opens the next, which has 15 positions and ends at 150.
    EXPECT_EQ((scan[135]), (std::array<uint8_t, 2>{0, 15}));
    EXPECT_EQ((scan[136]), (std::array<uint8_t, 2>{15, 1}));
    EXPECT_EQ((scan[137]), (std::array<uint8_t, 2>{14, 2}));
    EXPECT_EQ((scan[150]), (std::array<uint8_t, 2>{1, 15}));
    EXPECT_EQ((scan[151]), (std::array<uint8_t, 2>{15, 2}));
    EXPECT_EQ((scan[255]), (std::array<uint8_t, 2>{15, 15}));
    const auto& b = ZenfaLossyCodec::LossyBasis();
    EXPECT_EQ(b[7][0], 0.25f);
    // Compared exactly, so the rounding steps matter: the root is rounded to float first, the
    // product is formed in double, and only then is it rounded again.
    EXPECT_EQ(b[0][1], float(double(float(std::sqrt(0.125))) * std::cos(M_PI / 32)));
}

// The forward transform without the division against an orthonormal DCT-II in double.
TEST(NativeLossyCodec, ForwardTransformIsTheOrthonormalDct)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> sample(-128.0f, 127.0f);
    std::vector<float> tile(4096), scratch(4096);
    for (float& v : tile)
        v = sample(rng);
    const std::vector<float> input = tile;
    // The transform overwrites the tile with its coefficients, using scratch as work space, which
    // is why the input was copied before.
    ZenfaLossyCodec::ForwardTransform(tile.data(), scratch.data(), false);
    double worst = 0.0;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx)
            for (int v = 0; v < 16; ++v)
                for (int u = 0; u < 16; ++u) {
                    // The 64-wide tile is a grid of 4 by 4 blocks of 16 by 16 samples. Block row
                    // 1, block column 2, y 3, x 4 is index (16 + 3) * 64 + 32 + 4 = 1252.
                    // Coefficients stay at their block's place in the same layout.
                    double sum = 0.0;
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            sum += double(input[size_t((by * 16 + y) * 64 + bx * 16 + x)]) *
                                   std::cos((2 * x + 1) * u * M_PI / 32) * std::cos((2 * y + 1) * v * M_PI / 32);
                    // These factors make the transform orthonormal. For a block of constant value
                    // c, the first coefficient is 256 * c * 0.25 * 0.25 = 16 * c.
                    sum *= (u == 0 ? 0.25 : std::sqrt(0.125)) * (v == 0 ? 0.25 : std::sqrt(0.125));
                    worst = std::max(worst, std::abs(sum - double(tile[size_t((by * 16 + v) * 64 + bx * 16 + u)])));
                }
    // Measured: 5.4e-5 on coefficients up to about 2000 (float sums of 16 terms, twice).
    RecordProperty("worst", std::to_string(worst));
    EXPECT_LT(worst, 5e-4);
}

// A kind 3 body inflates to one signed byte per coefficient, 4096 for a whole tile.
QByteArray lossyCoefficients(const QByteArray& body)
{
    return zlibInflate(body, 4096);
}

TEST(NativeLossyCodec, UniformEightBitTiles)
{
    struct Case {
        uint8_t value;
        // 128 is subtracted from each sample, the transform multiplies a constant block by 16 and
        // the first quantiser step of 16 divides it out again. A value of 0 thus gives -128 and
        // 255 gives 127, the two ends of the signed byte.
        int8_t dc;
    };
    for (const Case c : {Case{128, 0}, Case{0, -128}, Case{255, 127}}) {
        SCOPED_TRACE(int(c.value));
        std::vector<uint8_t> tile(4096, c.value);
        MemoryStream m;
        Native::SelectCodec(*m.stream, 3);
        const int64_t written = m.stream->EncodeUInt8(tile.data(), 4096);
        EXPECT_EQ(written, m.bytes.size());
        const QByteArray coefficients = lossyCoefficients(m.bytes);
        ASSERT_EQ(coefficients.size(), 4096);
        // The 16 parts A of 136 bytes each come first, so the DC values sit at 0, 136 and so on up
        // to 2040. From 2176 on, the other parts follow, which hold no DC.
        for (int i = 0; i < 4096; ++i) {
            // The DC coefficients are the first byte of each block's part A.
            const bool dc = i < 16 * 136 && i % 136 == 0;
            ASSERT_EQ(int8_t(coefficients[i]), dc ? c.dc : 0) << i;
        }
        m.stream->Seek(0);
        // Filled with 1, which none of the tiles contains, so that samples left unwritten would
        // show.
        std::vector<uint8_t> back(4096, 1);
        EXPECT_EQ(m.stream->DecodeUInt8(back.data(), 4096), 4096);
        EXPECT_EQ(back, tile);
    }
}

TEST(NativeLossyCodec, FloatOutputStaysInTheUnitRange)
{
    std::vector<float> tile(4096);
    // Mixes values above, below and inside the unit range. Multiples of 5 win over multiples of 7,
    // so index 35 holds 40.
    for (int i = 0; i < 4096; ++i)
        tile[size_t(i)] = (i % 5 == 0) ? 40.0f : (i % 7 == 0) ? -3.0f : float(i % 3);
    tile[5] = std::numeric_limits<float>::quiet_NaN();
    tile[6] = std::numeric_limits<float>::infinity();
    tile[9] = 1e30f;
    MemoryStream m;
    Native::SelectCodec(*m.stream, 3);
    m.stream->EncodeFloat(tile.data(), 4096);
    m.stream->Seek(0);
    std::vector<float> back(4096);
    EXPECT_EQ(m.stream->DecodeFloat(back.data(), 4096), 4096);
    // Both comparisons are false for NaN, so a NaN in the output fails here as well.
    for (float v : back)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    std::vector<double> doubles(4096);
    m.stream->Seek(0);
    EXPECT_EQ(m.stream->DecodeDouble(doubles.data(), 4096), 4096);
    // Widening a float to double loses nothing, so exact equality shows that both element types
    // decode to the same values.
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(doubles[size_t(i)], double(back[size_t(i)]));
}

TEST(NativeLossyCodec, OtherCountsAndShortBodies)
{
    std::vector<uint8_t> tile(4097, 50);
    MemoryStream m;
    Native::SelectCodec(*m.stream, 3);
    // Kind 3 handles whole tiles only: another count returns 0 and leaves the stream without a
    // single byte.
    EXPECT_EQ(m.stream->EncodeUInt8(tile.data(), 4095), 0);
    EXPECT_EQ(m.stream->EncodeUInt8(tile.data(), 4097), 0);
    EXPECT_EQ(m.bytes.size(), 0);
    EXPECT_EQ(m.stream->DecodeUInt8(tile.data(), 4097), 0);

    // Coefficients that arrive only in part: the rest decode as 0, and the count says so.
    QByteArray coefficients(1000, '\0');
    coefficients[0] = char(10);
    MemoryStream s(BaseReadWrite::LittleEndian, zlibDeflate(coefficients));
    Native::SelectCodec(*s.stream, 3);
    std::vector<uint8_t> back(4096);
    // The result counts the coefficients that arrived, not the samples: all 4096 samples are still
    // filled in.
    EXPECT_EQ(s.stream->DecodeUInt8(back.data(), 4096), 1000);
    // Block (0,0) carries DC 10 x 16 = 160: 160 / 16 + 128 = 138; the other blocks are 128.
    EXPECT_EQ(back[0], 138);
    // Row 63, column 63 lies in the last block, which received no coefficient other than 0.
    EXPECT_EQ(back[63 * 64 + 63], 128);
}

// The round trip of photo-like tiles, measured per element type.
TEST(NativeLossyCodec, RoundTripErrorOfPhotoLikeTiles)
{
    double sum8 = 0, worst8 = 0, sum16 = 0, sumF = 0;
    const int tiles = 8;
    for (int t = 0; t < tiles; ++t) {
        const std::vector<double> photo = nativetest::photoTile(uint32_t(t + 1));
        std::vector<uint8_t> u8(4096), back8(4096);
        std::vector<uint16_t> u16(4096), back16(4096);
        std::vector<float> f(4096), backF(4096);
        for (size_t i = 0; i < 4096; ++i) {
            u8[i] = uint8_t(std::lround(photo[i] * 255));
            u16[i] = uint16_t(std::lround(photo[i] * 65535));
            f[i] = float(photo[i]);
        }
        // One stream holds all three bodies, so they must be decoded in the order they were
        // encoded.
        MemoryStream m;
        Native::SelectCodec(*m.stream, 3);
        m.stream->EncodeUInt8(u8.data(), 4096);
        m.stream->EncodeUInt16(u16.data(), 4096);
        m.stream->EncodeFloat(f.data(), 4096);
        m.stream->Seek(0);
        ASSERT_EQ(m.stream->DecodeUInt8(back8.data(), 4096), 4096);
        ASSERT_EQ(m.stream->DecodeUInt16(back16.data(), 4096), 4096);
        ASSERT_EQ(m.stream->DecodeFloat(backF.data(), 4096), 4096);
        for (size_t i = 0; i < 4096; ++i) {
            const double e8 = std::abs(double(back8[i]) - double(u8[i]));
            sum8 += e8;
            worst8 = std::max(worst8, e8);
            // 65535 / 255 = 257, which brings 16-bit errors to the same scale as 8-bit ones: a
            // difference of 514 counts as 2 levels.
            sum16 += std::abs(double(back16[i]) - double(u16[i])) / 257.0;
            sumF += std::abs(double(backF[i]) - double(f[i])) * 255.0;
        }
    }
    const double n = 4096.0 * tiles;
    // Measured: a mean error of 3.6 levels of 255 for every element type (most of it the pixel
    // noise of the tiles, which the coarse high frequencies drop), the worst 51 levels, at the
    // disc's sharp edge.
    EXPECT_LT(sum8 / n, 4.5);
    EXPECT_LT(sum16 / n, 4.5);
    EXPECT_LT(sumF / n, 4.5);
    EXPECT_LT(worst8, 70.0);
    // Recorded in the test report, so a drift can be seen while the limits above still hold.
    RecordProperty("mean8", std::to_string(sum8 / n));
    RecordProperty("worst8", std::to_string(worst8));
}

} // namespace
