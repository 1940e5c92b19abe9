/*
 * Checks the run-length scanline codec against packet bytes worked out by hand, then against
 * itself. Small helpers wrap the codec in an in-memory big-endian stream, so a test deals only in
 * byte vectors: pixels go in as four interleaved bytes, and coded bytes come out as a four-byte
 * header followed by the components one after another. The encoder tests fix the exact bytes, the
 * round trip joins both directions, and the last tests feed the decoder unusual or damaged input
 * and the encoder a device that refuses writes.
 */
#include "formats/hdr/HdrCodecs.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

using Bytes = std::vector<uint8_t>;

// One component of the given values, taken every 4th byte as the encoder reads them.
Bytes encodeComponent(const Bytes& values)
{
    // Only the first byte of each group of four is set, so a wrong stride in the encoder would
    // bring zeros into the output.
    Bytes pixels(values.size() * 4, 0);
    for (size_t i = 0; i < values.size(); ++i)
        pixels[i * 4] = values[i];
    Bytes out;
    Codecs::NewRleCodec::EncodeComponent(pixels.data(), uint32_t(values.size()), out);
    return out;
}

Bytes encodeScanline(const Bytes& pixels, int64_t* result = nullptr)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    Codecs::NewRleCodec codec(&stream);
    const int64_t written = codec.EncodeUInt8(pixels.data(), int32_t(pixels.size()));
    if (result)
        *result = written;
    return Bytes(data.begin(), data.end());
}

// Decodes one scanline of n bytes from coded; the count the decoder returned.
int64_t decodeScanline(const Bytes& coded, int32_t n, Bytes* out = nullptr)
{
    QByteArray data(reinterpret_cast<const char*>(coded.data()), int(coded.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    Codecs::NewRleCodec codec(&stream);
    // The filler 0xEE makes bytes the decoder never reached differ from decoded zeros. n counts
    // bytes, four to a pixel.
    Bytes pixels(size_t(n), 0xEE);
    const int64_t got = codec.DecodeUInt8(pixels.data(), n);
    if (out)
        *out = pixels;
    return got;
}

Bytes repeat(uint8_t value, size_t n)
{
    return Bytes(n, value);
}

Bytes ascending(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i);
    return b;
}

} // namespace

TEST(HdrCodecs, ComponentsEncodeAsTheShortestPacketsOfTheirKind)
{
    struct Case {
        const char* name;
        Bytes values;
        Bytes expected;
    };
    // A literal packet holds at most 127 values here, so 130 different ones split into a count of
    // 127 with 0 to 126, then a count of 3 with 127, 128 and 129.
    Bytes literal130 = {127};
    for (int i = 0; i < 127; ++i)
        literal130.push_back(uint8_t(i));
    literal130.insert(literal130.end(), {3, 127, 128, 129});
    // A run is coded as 128 plus its length, a literal as its plain length. 200 equal values give
    // 255 (127 of them) and 201 (the other 73).
    const Case cases[] = {
        {"literal, run, last", {1, 2, 3, 3, 3, 4}, {2, 1, 2, 131, 3, 1, 4}},
        {"two equal", {9, 9}, {130, 9}},
        {"two different", {7, 8}, {2, 7, 8}},
        {"single", {5}, {1, 5}},
        {"200 equal", repeat(6, 200), {255, 6, 201, 6}},
        {"130 different", ascending(130), literal130},
        {"run ends at the scanline's end", {1, 4, 4}, {1, 1, 130, 4}},
        {"literal to the end", {1, 2, 3}, {3, 1, 2, 3}},
        {"run of 127 then one", repeat(2, 128), {255, 2, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeComponent(c.values), c.expected) << c.name;
}

TEST(HdrCodecs, ScanlineOfWidthOneAndTheWidthLimit)
{
    int64_t written = -1;
    // The returned count leaves out the header: 12 bytes reach the stream, but four components of
    // two bytes each make 8.
    EXPECT_EQ(encodeScanline({10, 20, 30, 140}, &written), (Bytes{2, 2, 0, 1, 1, 10, 1, 20, 1, 30, 1, 140}));
    EXPECT_EQ(written, 8);

    // 32768 is 0x8000, one more than 15 bits hold. The header still goes out, but no component
    // follows and the count is 0.
    const Bytes wide(size_t(32768) * 4, 1);
    EXPECT_EQ(encodeScanline(wide, &written), (Bytes{2, 2, 0x80, 0x00}));
    EXPECT_EQ(written, 0);
}

TEST(HdrCodecs, EncodedScanlinesDecodeToTheirPixels)
{
    // The fixed seed repeats the same pixels on each run. Widths 127, 128 and 129 straddle the
    // longest packet.
    std::mt19937 random(145);
    for (uint32_t width : {1u, 2u, 3u, 127u, 128u, 129u, 300u, 1000u}) {
        Bytes pixels(size_t(width) * 4);
        // Runs and noise mixed, so that both packet kinds and their borders occur.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (random() % 3 == 0) ? uint8_t(random()) : uint8_t(i / 40);
        const Bytes coded = encodeScanline(pixels);
        Bytes decoded;
        EXPECT_EQ(decodeScanline(coded, int32_t(pixels.size()), &decoded), int64_t(pixels.size())) << width;
        EXPECT_EQ(decoded, pixels) << width;
    }
}

TEST(HdrCodecs, DecoderTakesTheRequestedLengthAndLongLiterals)
{
    // The header claims 9 pixels; the request for 2 alone counts.
    const Bytes coded = {2, 2, 0, 9, 130, 1, 130, 2, 2, 3, 4, 130, 5};
    Bytes out;
    EXPECT_EQ(decodeScanline(coded, 8, &out), 8);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 5, 1, 2, 4, 5}));

    // A literal of 128 values is accepted though the encoder never writes one.
    Bytes long128 = {2, 2, 0, 128, 128};
    for (int i = 0; i < 128; ++i)
        long128.push_back(uint8_t(i));
    // The other three components need 128 values each: a run of 127 (code 255) and a run of 1
    // (code 129).
    for (int k = 0; k < 3; ++k)
        long128.insert(long128.end(), {255, 7, 129, 7});
    EXPECT_EQ(decodeScanline(long128, 512, &out), 512);
    EXPECT_EQ(out[4 * 100], 100);
    EXPECT_EQ(out[4 * 127 + 3], 7);
}

TEST(HdrCodecs, DamagedScanlinesDecodeShort)
{
    struct Case {
        const char* name;
        Bytes coded;
        int32_t n;
        int64_t expected;
    };
    // The expected number is how many bytes were decoded before the damage. A literal cut off by
    // the end of data still counts the value it delivered (2 + 1 = 3), while a run of 72 (code
    // 200) into a component of 2 adds nothing to the 6 before it.
    const Case cases[] = {
        {"code 0 in the first component", {2, 2, 0, 2, 0}, 8, 0},
        {"code 0 after one component", {2, 2, 0, 2, 130, 1, 0}, 8, 2},
        {"run past the request", {2, 2, 0, 2, 130, 1, 130, 2, 130, 3, 200, 4}, 8, 6},
        {"literal past its component", {2, 2, 0, 2, 3, 1, 2, 3}, 8, 2},
        {"data end inside a literal", {2, 2, 0, 2, 130, 1, 2, 9}, 8, 3},
        {"data end inside the header", {2, 2}, 8, 0},
        {"no data after the header", {2, 2, 0, 2}, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeScanline(c.coded, c.n), c.expected) << c.name;
}

TEST(HdrCodecs, AFailedWriteThrows)
{
    QByteArray data;
    QBuffer buffer(&data);
    // A QBuffer opened for reading only refuses writes, which is the failure the encoder has to
    // turn into an exception.
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    Codecs::NewRleCodec codec(&stream);
    const Bytes pixels = {1, 2, 3, 4};
    EXPECT_THROW(codec.EncodeUInt8(pixels.data(), 4), FileFormatError);
}
