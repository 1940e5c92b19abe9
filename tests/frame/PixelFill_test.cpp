/*
 * Compares the pixel fills with a slow, obvious version of the same job. Buffers start out filled
 * with a marker byte and are compared whole, so a write before, between or after the intended
 * pixels fails just like a wrong pixel. Fixed tables cover chosen sizes, and random rounds with
 * constant seeds cover combinations of size, stride and alignment.
 */
#include "frame/PixelFill.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Zenfa;

namespace {

// Differs from the bytes pixelOf() makes for the sizes used here, so a written byte cannot pass
// for an untouched one.
constexpr unsigned char kUntouched = 0xC3;

// Gives the bytes of a pixel different values, for example 31 42 53 in hex for three bytes, so a
// pattern that is shifted or starts at the wrong byte shows up.
std::vector<unsigned char> pixelOf(uint32_t bytes)
{
    std::vector<unsigned char> p(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        p[i] = uint8_t(0x11 * (i + 1) + 0x20);
    return p;
}

// The plain statement of a strided fill: the value at every position, nothing elsewhere.
std::vector<unsigned char> oracle(size_t size, size_t start, const std::vector<unsigned char>& value,
                                  uint32_t width, int64_t height, uint32_t pixelStride, int32_t rowStride)
{
    // The buffer must be large enough for the last row; positions are not checked. A height of
    // zero or less leaves the marker everywhere.
    std::vector<unsigned char> out(size, kUntouched);
    for (int64_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(&out[start + size_t(y * rowStride) + size_t(x) * pixelStride], value.data(),
                        value.size());
    return out;
}

} // namespace

TEST(PixelFill, RowOfEveryPixelSize)
{
    for (uint32_t bytes : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 16u}) {
        const auto pixel = pixelOf(bytes);
        // Counts on both sides of powers of two reach the places where a fill working in blocks
        // has to finish with a remainder.
        for (int count : {1, 2, 3, 7, 8, 15, 16, 17, 31, 33, 64, 100, 4096}) {
            // Starts of 1 and 3 make the destination unaligned, and the bytes in front of it
            // reveal a write that begins too early.
            for (size_t start : {0, 1, 3}) {
                // The 8 extra bytes reveal a write past the end.
                std::vector<unsigned char> buf(start + size_t(count) * bytes + 8, kUntouched);
                fillRow(&buf[start], pixel.data(), int32_t(bytes), count);
                ASSERT_EQ(buf, oracle(buf.size(), start, pixel, uint32_t(count), 1, bytes, 0))
                    << bytes << " bytes x " << count << " at " << start;
            }
        }
    }
}

TEST(PixelFill, RowOfNoPixelsWritesNothing)
{
    std::vector<unsigned char> buf(32, kUntouched);
    const auto pixel = pixelOf(4);
    fillRow(buf.data(), pixel.data(), 4, 0);
    // Counts and pixel sizes of zero or below are valid input and mean nothing to do.
    fillRow(buf.data(), pixel.data(), 4, -5);
    fillRow(buf.data(), pixel.data(), 0, 5);
    fillRow(buf.data(), pixel.data(), -4, 5);
    EXPECT_EQ(buf, std::vector<unsigned char>(32, kUntouched));
}

TEST(PixelFill, ThreeBytePixelsWithAStride)
{
    std::vector<unsigned char> buf(40, kUntouched);
    const unsigned char pixel[3] = {1, 2, 3};
    fillPixels(buf.data(), pixel, 3, 5, 2, 16);
    for (size_t i = 0; i < buf.size(); ++i) {
        // Five pixels of 3 bytes cover 0 to 14, and the second row starts at 16 and ends at 30, so
        // byte 15 is a gap that must survive. The pattern restarts with the row: byte 20 is offset
        // 4 in its row, which is pixel[1].
        const bool written = i <= 14 || (i >= 16 && i <= 30);
        EXPECT_EQ(buf[i], written ? pixel[(i % 16) % 3] : kUntouched) << i;
    }
}

TEST(PixelFill, BlocksAgainstTheOracle)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 300; ++round) {
        const uint32_t bytes = 1 + rng() % 10;
        // Heights run from 0 to 5, so a block without rows is among the cases.
        const uint32_t width = 1 + rng() % 70, height = rng() % 6;
        // Every other round the rows are contiguous, which takes the one-run path.
        const int32_t stride = int32_t(width * bytes + (round % 2 ? 0 : 1 + rng() % 9));
        const size_t start = rng() % 4;
        const auto pixel = pixelOf(bytes);
        // One row more than needed keeps the start address valid for height 0 and leaves room to
        // see an extra row being written.
        std::vector<unsigned char> buf(start + size_t(stride) * (height + 1) + 8, kUntouched);
        fillPixels(&buf[start], pixel.data(), bytes, width, height, stride);
        ASSERT_EQ(buf, oracle(buf.size(), start, pixel, width, height, bytes, stride))
            << bytes << " bytes " << width << "x" << height << " stride " << stride;
    }
}

TEST(PixelFill, ContiguousRowsEqualTheRowByRowForm)
{
    // A whole 64 x 64 tile of 16-bit elements.
    const auto pixel = pixelOf(2);
    std::vector<unsigned char> one(64 * 64 * 2 + 4, kUntouched), rows(one.size(), kUntouched);
    // The row stride of 128 equals 64 pixels of 2 bytes, so there is no gap between rows.
    fillPixels(one.data(), pixel.data(), 2, 64, 64, 128);
    for (int y = 0; y < 64; ++y)
        fillPixels(&rows[size_t(y) * 128], pixel.data(), 2, 64, 1, 0);
    EXPECT_EQ(one, rows);
    EXPECT_EQ(one, oracle(one.size(), 0, pixel, 64, 64, 2, 128));
}

TEST(PixelFill, OneChannelOfInterleavedPixels)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        const uint32_t bytes = 1 + rng() % 9;
        // In every third round the stride equals the value size, which leaves no gaps and makes
        // the job a plain fill.
        const uint32_t pixelStride = bytes + (round % 3 == 0 ? 0 : 1 + rng() % 12);
        const uint32_t width = 1 + rng() % 50;
        const int64_t height = int64_t(rng() % 5);
        const int32_t stride = int32_t(width * pixelStride + (round % 2 ? 0 : rng() % 7));
        const size_t start = rng() % 4;
        const auto value = pixelOf(bytes);
        std::vector<unsigned char> buf(start + size_t(stride) * (height + 1) + 8, kUntouched);
        fillPixelsConvert(&buf[start], value.data(), bytes, width, height, pixelStride, stride);
        ASSERT_EQ(buf, oracle(buf.size(), start, value, width, height, pixelStride, stride))
            << bytes << " bytes every " << pixelStride << ", " << width << "x" << height << " stride "
            << stride;
    }
}

TEST(PixelFill, OneByteValueEveryFourthByte)
{
    std::vector<unsigned char> buf(32, kUntouched);
    const unsigned char v = 0x42;
    // Two rows of four positions, 4 bytes apart, with rows 16 bytes apart: the value lands on 0,
    // 4, 8 and so on up to 28.
    fillPixelsConvert(buf.data(), &v, 1, 4, 2, 4, 16);
    for (size_t i = 0; i < buf.size(); ++i)
        EXPECT_EQ(buf[i], i % 4 == 0 ? 0x42 : kUntouched) << i;

    std::vector<unsigned char> a(64, kUntouched), b(64, kUntouched);
    const unsigned char pixel[4] = {9, 8, 7, 6};
    // When the pixel stride equals the value size the result must be that of fillPixels(), here
    // with 12 bytes used out of each 20-byte row.
    fillPixelsConvert(a.data(), pixel, 4, 3, 3, 4, 20);
    fillPixels(b.data(), pixel, 4, 3, 3, 20);
    EXPECT_EQ(a, b);

    std::vector<unsigned char> none(16, kUntouched);
    // The height is signed, and zero or negative heights write nothing.
    fillPixelsConvert(none.data(), &v, 1, 4, 0, 4, 16);
    fillPixelsConvert(none.data(), &v, 1, 4, -3, 4, 16);
    EXPECT_EQ(none, std::vector<unsigned char>(16, kUntouched));
}
