/*
 * Runs the codecs behind PsdFileStruct on in-memory buffers: raw, PackBits, zip and zip with
 * prediction, chosen by compression codes 0 to 3. Rows go through encodeRows, which selects a
 * codec, writes and finishes it, and the coded bytes are then compared with hand-made ones, with
 * references coded here, or with the result of decoding them again. Selecting a codec comes before
 * any coding or decoding. The remaining tests look at the device position after a codec is done
 * and at damaged or shortened input, where PackBits throws and a cut zip stream merely yields
 * fewer bytes.
 */
#include "formats/psd/PsdCodecs.h"
#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/PackBitsRuns.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Bytes = std::vector<uint8_t>;

namespace {

QByteArray toQt(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

Bytes fromQt(const QByteArray& b)
{
    return Bytes(b.begin(), b.end());
}

// Encodes rows with the codec of the compression code; Finish (through the stream's end) flushes.
template <class T, class Encode>
Bytes encodeRows(uint16_t compression, const std::vector<std::vector<T>>& rows, Encode encode)
{
    // The inner scope ends the struct and the buffer before data is read. Callers name T
    // explicitly because a braced list of rows gives the compiler nothing to deduce it from.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct psd(&buffer, 1);
        psd.SelectCodec(compression);
        for (const auto& row : rows)
            encode(psd, row);
        // Without this call, bytes still held by a compressing codec would be absent from data.
        psd.GetCodec()->Finish();
    }
    return fromQt(data);
}

Bytes packBits(const Bytes& row)
{
    return encodeRows<uint8_t>(
        1, {row}, [](PsdFileStruct& s, const Bytes& r) { s.EncodeUInt8(r.data(), int32_t(r.size())); });
}

TEST(PsdCodecs, SelectCodecByCompressionCode)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    EXPECT_TRUE(psd.SelectCodec(1));
    EXPECT_NE(dynamic_cast<Codecs::PackBitsCodec*>(psd.GetCodec().get()), nullptr);
    EXPECT_TRUE(psd.SelectCodec(2));
    auto* zip = dynamic_cast<Codecs::ZipCodec*>(psd.GetCodec().get());
    ASSERT_NE(zip, nullptr);
    // The cast to ZipCodec alone would not tell code 2 from a predicting codec, so the second cast
    // rules that out.
    EXPECT_EQ(dynamic_cast<Codecs::ZipPredCodec*>(zip), nullptr);
    EXPECT_EQ(zip->GetState(), Codecs::ZlibRows::Idle);
    EXPECT_TRUE(psd.SelectCodec(3));
    EXPECT_NE(dynamic_cast<Codecs::ZipPredCodec*>(psd.GetCodec().get()), nullptr);
    // Of these codes just 0 is accepted. A refused code must leave neither a PackBits nor a zip
    // codec in place.
    for (uint16_t code : {0, 4, 0xFFFF}) {
        EXPECT_EQ(psd.SelectCodec(code), code == 0) << code;
        EXPECT_EQ(dynamic_cast<Codecs::PackBitsCodec*>(psd.GetCodec().get()), nullptr);
        EXPECT_EQ(dynamic_cast<Codecs::ZipCodec*>(psd.GetCodec().get()), nullptr);
    }
}

TEST(PsdCodecs, PackBitsEncoding)
{
    // One byte more than a literal can hold: the first 128 follow header 0x7F, and the last, 128,
    // gets a literal of its own with header 0.
    Bytes distinct(129);
    for (size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = uint8_t(i);
    Bytes distinctCoded(distinct.begin(), distinct.begin() + 128);
    distinctCoded.insert(distinctCoded.begin(), 0x7F);
    distinctCoded.push_back(0x00);
    distinctCoded.push_back(128);
    // A run header is 257 minus the length and a literal header is the length minus one. 200 equal
    // bytes split into 128 (0x81) and 72 (0xB9).
    const struct {
        const char* name;
        Bytes row;
        Bytes coded;
    } cases[] = {
        {"one byte", {0x55}, {0x00, 0x55}},
        {"two equal", {7, 7}, {0xFF, 7}},
        {"run then literal", {0x41, 0x41, 0x41, 0x42, 0x43}, {0xFE, 0x41, 0x01, 0x42, 0x43}},
        {"200 equal", Bytes(200, 9), {0x81, 9, 0xB9, 9}},
        {"129 distinct", distinct, distinctCoded},
        {"literal stops before a pair", {1, 2, 3, 3}, {0x01, 1, 2, 0xFF, 3}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packBits(c.row), c.coded) << c.name;
}

namespace {

// The coding rule, a byte at a time: two equal bytes start a run of that byte, as long as it lasts
// and at most 128; any other byte starts a literal that ends before a pair of equal bytes, at the
// row's end, or at 128 bytes.
Bytes packBitsByRule(const Bytes& row)
{
    Bytes out;
    const size_t n = row.size();
    size_t i = 0;
    while (i < n) {
        size_t length = 1;
        if (i + 1 < n && row[i] == row[i + 1]) {
            // length starts at 1 for the byte at i, and the bound is tested before the index, so
            // the loop can't read past the row.
            while (i + length < n && length < 128 && row[i + length] == row[i])
                ++length;
            out.push_back(uint8_t(257 - length));
            out.push_back(row[i]);
        } else {
            // The literal takes its first byte unseen and stops where the next byte begins a pair.
            // In {1, 2, 3, 3} it takes 1 and 2, and the pair of threes becomes a run on the next
            // turn.
            while (i + length < n && length < 128 &&
                   !(i + length + 1 < n && row[i + length] == row[i + length + 1]))
                ++length;
            out.push_back(uint8_t(length - 1));
            out.insert(out.end(), row.begin() + long(i), row.begin() + long(i + length));
        }
        i += length;
    }
    return out;
}

// Distinct neighbours, starting at first.
Bytes literalBytes(size_t length, uint8_t first)
{
    // The values restart after 200 steps, and the jump back still differs from its neighbour, so
    // no pair appears in a row of any length.
    Bytes b(length);
    for (size_t i = 0; i < length; ++i)
        b[i] = uint8_t(first + i % 200);
    return b;
}

} // namespace

// The encoder against the rule on crafted rows (runs and literal stretches around 128 long, at
// every alignment, at row ends) and random ones; its coded bytes are appended to what the output
// already holds, within count + count / 3 + 1.
TEST(PsdCodecs, PackBitsEncoderFollowsTheRule)
{
    std::vector<Bytes> rows;
    const size_t lengths[] = {1, 2, 3, 7, 8, 9, 16, 17, 127, 128, 129, 130, 255, 256, 257};
    for (size_t shift : {0, 1, 3, 7})
        for (size_t run : lengths)
            for (size_t literal : lengths) {
                const Bytes lead = literalBytes(shift, 50);
                Bytes row = lead;
                const Bytes l = literalBytes(literal, 1);
                row.insert(row.end(), l.begin(), l.end());
                // The literal gives up its last byte to this run, which is therefore run + 1 long:
                // 127 here makes exactly one full run of 128.
                row.insert(row.end(), run, l.back()); // the run continues the literal's last byte
                row.insert(row.end(), l.begin(), l.end());
                row.insert(row.end(), run, 0xEE);
                rows.push_back(row);
                // The same row cut right after the first run, so that the row's end falls on a run
                // too.
                rows.push_back(Bytes(row.begin(), row.begin() + long(shift + literal + run)));
            }
    for (size_t run : lengths)
        rows.push_back(Bytes(run, 0x33));
    // The costliest rows: a single byte between pairs, its header paid by one byte in three.
    Bytes pairs;
    // Three bytes cost four: header and byte for the single one, header and byte for the pair.
    for (int i = 0; i < 300; ++i)
        pairs.insert(pairs.end(), {uint8_t(i), uint8_t(i + 100), uint8_t(i + 100)});
    rows.push_back(pairs);
    rows.push_back(Bytes(pairs.begin() + 1, pairs.end()));
    std::mt19937 rng(11);
    // One symbol gives pure runs, two or three give short mixed ones, and 256 gives mostly
    // literals. Lengths start at 0, so empty rows occur as well.
    for (int alphabet : {1, 2, 3, 256})
        for (int i = 0; i < 400; ++i) {
            Bytes row(rng() % 700);
            for (uint8_t& b : row)
                b = uint8_t(rng() % unsigned(alphabet));
            rows.push_back(row);
        }

    for (const Bytes& row : rows) {
        const Bytes expected = packBitsByRule(row);
        // Two marker bytes stand in the output beforehand; the encoder must leave them alone and
        // append after them.
        Bytes coded{0xA5, 0x5A};
        Codecs::PackBitsEncode(row.data(), int32_t(row.size()), coded);
        ASSERT_GE(coded.size(), 2u);
        EXPECT_EQ(coded[0], 0xA5);
        EXPECT_EQ(coded[1], 0x5A);
        const Bytes own(coded.begin() + 2, coded.end());
        ASSERT_EQ(own, expected) << "a row of " << row.size() << " bytes";
        EXPECT_LE(own.size(), row.size() + row.size() / 3 + 1) << row.size();
    }
    // Shows that the size limit is nearly reached: 900 bytes become 1200, one short of the 1201
    // allowed.
    EXPECT_EQ(packBitsByRule(pairs).size(), pairs.size() + pairs.size() / 3);
}

TEST(PsdCodecs, PackBitsDecoding)
{
    // left counts coded bytes. A run cut short has used up its header and value, so nothing of it
    // goes back: 0xF9 promises eight bytes, three are taken, and the two bytes of the next literal
    // remain. A literal cut short gives back its unread bytes.
    const struct {
        const char* name;
        Bytes coded;
        int32_t count;
        Bytes row;
        int64_t left; // bytes of the input not read
    } cases[] = {
        {"no-op header skipped", {0x80, 0xFE, 5}, 3, {5, 5, 5}, 0},
        {"run cut at the count", {0xF9, 4, 0x00, 8}, 3, {4, 4, 4}, 2},
        {"literal cut at the count", {0x03, 1, 2, 3, 4}, 2, {1, 2}, 2},
        {"run then literal", {0xFE, 0x41, 0x01, 0x42, 0x43}, 5, {0x41, 0x41, 0x41, 0x42, 0x43}, 0},
    };
    for (const auto& c : cases) {
        QByteArray data = toQt(c.coded);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct psd(&buffer, 1);
        psd.SelectCodec(1);
        Bytes row(size_t(c.count), 0xEE);
        EXPECT_EQ(psd.DecodeUInt8(row.data(), c.count), c.count) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        // The codec reads ahead; replacing it gives back what it did not decode.
        psd.SelectCodec(0);
        EXPECT_EQ(buffer.bytesAvailable(), c.left) << c.name;
    }
    // The header promises six bytes and two follow. PackBits treats this as an error rather than
    // returning a short row.
    QByteArray cut = toQt({0x05, 1, 2});
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.SelectCodec(1);
    Bytes row(6);
    EXPECT_THROW(psd.DecodeUInt8(row.data(), 6), FileFormatError);
}

// Literals that cross the end of a block read ahead, in one request and cut by the input's end.
TEST(PsdCodecs, PackBitsLiteralsAcrossTheReadAhead)
{
    for (const int cutBy : {0, 1}) {
        SCOPED_TRACE(cutBy);
        // Runs of 128 bytes up to 6 coded bytes before the block's end, then a literal of 128.
        const size_t runs = (CodecReadAhead::Block - 6) / 2;
        Bytes coded;
        Bytes expected;
        for (size_t i = 0; i < runs; ++i) {
            // Two coded bytes stand for 128 decoded ones, so the block is filled nearly to its end
            // with little input.
            coded.insert(coded.end(), {0x81, uint8_t(i)});
            expected.insert(expected.end(), 128, uint8_t(i));
        }
        // With an even block size this header sits six bytes before the end, so five literal bytes
        // lie in the first block and 123 have to come from the next.
        coded.push_back(0x7F);
        for (int i = 0; i < 128; ++i) {
            coded.push_back(uint8_t(i * 7 + 1));
            expected.push_back(uint8_t(i * 7 + 1));
        }
        // With cutBy at 1 the literal lacks its final byte, so the failure arises after the
        // refill, not before it.
        coded.resize(coded.size() - size_t(cutBy));
        QByteArray data = toQt(coded);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct psd(&buffer, 1);
        psd.SelectCodec(1);
        Bytes row(expected.size(), 0xEE);
        if (cutBy) {
            EXPECT_THROW(psd.DecodeUInt8(row.data(), int32_t(row.size())), FileFormatError);
            continue;
        }
        EXPECT_EQ(psd.DecodeUInt8(row.data(), int32_t(row.size())), int64_t(row.size()));
        EXPECT_EQ(row, expected);
    }
}

// Random rows of each width through every codec, decoded again row by row.
TEST(PsdCodecs, RandomRowsRoundTripThroughEveryCodec)
{
    std::mt19937 random(150);
    const int32_t width = 301;
    const int rows = 7;
    for (uint16_t code : {0, 1, 2, 3}) {
        std::vector<Bytes> rows8(rows, Bytes(width));
        std::vector<std::vector<uint16_t>> rows16(rows, std::vector<uint16_t>(width));
        std::vector<std::vector<float>> rows32(rows, std::vector<float>(width));
        for (int r = 0; r < rows; ++r)
            for (int32_t i = 0; i < width; ++i) {
                // Runs as well as noise, so that PackBits codes both kinds.
                const bool run = (i / 20) % 2 == 0;
                rows8[size_t(r)][size_t(i)] = uint8_t(run ? r : random());
                rows16[size_t(r)][size_t(i)] = uint16_t(run ? 0x1234 : random());
                // The runs are NaNs whose payload changes with the row. A codec that passed them
                // through float arithmetic, or mixed up rows, could alter these bits.
                const uint32_t bits = run ? 0x7FC00001u + uint32_t(r) : uint32_t(random());
                std::memcpy(&rows32[size_t(r)][size_t(i)], &bits, 4);
            }
        const Bytes coded8 = encodeRows<uint8_t>(code, rows8, [](PsdFileStruct& s, const Bytes& row) {
            s.EncodeUInt8(row.data(), int32_t(row.size()));
        });
        const Bytes coded16 = encodeRows<uint16_t>(code, rows16, [](PsdFileStruct& s, const auto& row) {
            s.EncodeUInt16(row.data(), int32_t(row.size()));
        });
        const Bytes coded32 = encodeRows<float>(code, rows32, [](PsdFileStruct& s, const auto& row) {
            s.EncodeFloat(row.data(), int32_t(row.size()));
        });
        // One struct decodes all rows in order, so the codec has to carry its state over row
        // boundaries, as it did when encoding.
        auto decode = [&](const Bytes& coded, auto decodeRow) {
            QByteArray data = toQt(coded);
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            PsdFileStruct psd(&buffer, 1);
            psd.SelectCodec(code);
            for (int r = 0; r < rows; ++r)
                decodeRow(psd, r);
        };
        decode(coded8, [&](PsdFileStruct& s, int r) {
            Bytes row(width);
            ASSERT_EQ(s.DecodeUInt8(row.data(), width), width) << code;
            EXPECT_EQ(row, rows8[size_t(r)]) << code << " row " << r;
        });
        decode(coded16, [&](PsdFileStruct& s, int r) {
            std::vector<uint16_t> row(width);
            ASSERT_EQ(s.DecodeUInt16(row.data(), width), width) << code;
            EXPECT_EQ(row, rows16[size_t(r)]) << code << " row " << r;
        });
        decode(coded32, [&](PsdFileStruct& s, int r) {
            std::vector<float> row(width);
            ASSERT_EQ(s.DecodeFloat(row.data(), width), width) << code;
            // Bit patterns, NaN payloads included.
            EXPECT_EQ(std::memcmp(row.data(), rows32[size_t(r)].data(), size_t(width) * 4), 0)
                << code << " row " << r;
        });
        if (code == 0) {
            // Raw data is big-endian.
            EXPECT_EQ(coded16[0], 0x12);
            EXPECT_EQ(coded16[1], 0x34);
        }
        if (code >= 2) {
            // Every zip stream is a plain zlib stream.
            for (const Bytes* coded : {&coded8, &coded16, &coded32}) {
                // Sized for the widest samples: 301 × 7 × 4 bytes plus a little room. The 8-bit
                // and 16-bit streams need less.
                Bytes out(size_t(width) * rows * 4 + 16);
                uLongf outSize = uLongf(out.size());
                EXPECT_EQ(uncompress(out.data(), &outSize, coded->data(), uLong(coded->size())), Z_OK)
                    << code;
            }
        }
    }
}

// The prediction filter against a reference coded here: differences of the samples in the file's
// byte order, and for 32 bits the four byte planes coded as one sequence.
TEST(PsdCodecs, PredictionMatchesReference)
{
    const std::vector<uint16_t> row16{0x0102, 0x0100, 0xFFFF, 0x0003};
    const std::vector<float> row32{1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN()};
    const Bytes row8{10, 5, 250, 251};
    auto inflated = [](const Bytes& coded) {
        Bytes out(256);
        uLongf size = uLongf(out.size());
        EXPECT_EQ(uncompress(out.data(), &size, coded.data(), uLong(coded.size())), Z_OK);
        out.resize(size);
        return out;
    };
    // Each byte is stored as its difference from the one before, modulo 256: 5 - 10 gives 251, 250
    // - 5 gives 245 and 251 - 250 gives 1.
    EXPECT_EQ(inflated(encodeRows<uint8_t>(
                  3, {row8}, [](PsdFileStruct& s, const Bytes& r) { s.EncodeUInt8(r.data(), 4); })),
              (Bytes{10, 251, 245, 1}));
    // Differences are taken between whole 16-bit samples and then stored high byte first: 0x0100 -
    // 0x0102 is 0xFFFE, and 0x0003 - 0xFFFF wraps to 0x0004. Subtracting byte by byte would lose
    // the borrow.
    EXPECT_EQ(inflated(encodeRows<uint16_t>(
                  3, {row16}, [](PsdFileStruct& s, const auto& r) { s.EncodeUInt16(r.data(), 4); })),
              (Bytes{0x01, 0x02, 0xFF, 0xFE, 0xFE, 0xFF, 0x00, 0x04}));
    Bytes planes;
    // Collects the top byte of each float first, then the next lower ones, so similar bytes lie
    // together: the first plane here starts with 0x3F and 0xBE.
    for (int plane = 0; plane < 4; ++plane)
        for (float v : row32) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            planes.push_back(uint8_t(bits >> (24 - 8 * plane)));
        }
    Bytes expected(planes.size());
    // The chain isn't restarted between planes: the first byte of a plane is predicted from the
    // last byte of the plane before it.
    for (size_t i = 0; i < planes.size(); ++i)
        expected[i] = uint8_t(planes[i] - (i ? planes[i - 1] : 0));
    EXPECT_EQ(inflated(encodeRows<float>(
                  3, {row32}, [](PsdFileStruct& s, const auto& r) { s.EncodeFloat(r.data(), 3); })),
              expected);

    // A row of one sample comes back as inflated.
    const Bytes one = encodeRows<uint16_t>(
        3, {{0xBEEF}}, [](PsdFileStruct& s, const auto& r) { s.EncodeUInt16(r.data(), 1); });
    QByteArray data = toQt(one);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.SelectCodec(3);
    uint16_t sample = 0;
    EXPECT_EQ(psd.DecodeUInt16(&sample, 1), 1);
    EXPECT_EQ(sample, 0xBEEF);
}

TEST(PsdCodecs, ZipStreamEndLeavesTheDeviceAfterIt)
{
    const Bytes row{1, 2, 3, 4, 5, 6};
    Bytes file =
        encodeRows<uint8_t>(2, {row}, [](PsdFileStruct& s, const Bytes& r) { s.EncodeUInt8(r.data(), 6); });
    const size_t streamEnd = file.size();
    // Two foreign bytes behind the stream reveal whether the codec hands back what it read ahead.
    file.insert(file.end(), {0xCA, 0xFE});
    QByteArray data = toQt(file);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.SelectCodec(2);
    Bytes got(6);
    // Asking for more than the stream holds ends it early.
    Bytes more(10, 0xEE);
    // The row asks for ten bytes and the stream holds six: the return value is the count
    // delivered, and the call doesn't throw.
    EXPECT_EQ(psd.DecodeUInt8(more.data(), 10), 6);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), more.begin()));
    // The device must stand right behind the stream, or the direct read that follows would miss
    // 0xCA.
    EXPECT_EQ(buffer.pos(), int64_t(streamEnd));
    EXPECT_EQ(psd.ReadUInt8(), 0xCA);
    got.assign(6, 0x77);
    // Once the stream has ended, further requests give 0 and leave the caller's buffer as it was,
    // although the device still has a byte to offer.
    EXPECT_EQ(psd.DecodeUInt8(got.data(), 6), 0);
    EXPECT_EQ(got, Bytes(6, 0x77));
}

TEST(PsdCodecs, ZipFailures)
{
    // A damaged stream: zlib's own message.
    QByteArray damaged = toQt({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF});
    QBuffer buffer(&damaged);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    psd.SelectCodec(2);
    Bytes row(8);
    try {
        psd.DecodeUInt8(row.data(), 8);
        // Reached only if decoding didn't throw; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "damaged stream decoded";
    } catch (const FileFormatError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // A bad header.
    QByteArray header = toQt({0x12, 0x34, 0, 0});
    QBuffer headerBuffer(&header);
    headerBuffer.open(QIODevice::ReadOnly);
    PsdFileStruct bad(&headerBuffer, 1);
    // Uses the predicting codec, so that the failure is also seen through code 3.
    bad.SelectCodec(3);
    EXPECT_THROW(bad.DecodeUInt8(row.data(), 8), FileFormatError);
    // Input that ends early is no error: nothing is produced.
    const Bytes whole = encodeRows<uint8_t>(
        2, {Bytes(100, 3)}, [](PsdFileStruct& s, const Bytes& r) { s.EncodeUInt8(r.data(), 100); });
    // Three bytes are the two of the zlib header and one of compressed data, too few to produce
    // any output.
    QByteArray cut = toQt(Bytes(whole.begin(), whole.begin() + 3));
    QBuffer cutBuffer(&cut);
    cutBuffer.open(QIODevice::ReadOnly);
    PsdFileStruct short_(&cutBuffer, 1);
    short_.SelectCodec(2);
    Bytes big(100);
    EXPECT_EQ(short_.DecodeUInt8(big.data(), 100), 0);
}

} // namespace
