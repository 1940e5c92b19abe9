// The per-depth members of the TIFF sample readers: taking sample k out of packed bytes, widening
// to the plane's element, Predictor 2's running sums, and the palette, CIELab and WhiteIsZero
// arithmetic, with the worked values of each depth group.

#include "support/TiffFixtures.h"

#include "formats/tiff/PackedSamples.h"
#include "formats/tiff/SampleDepth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// Copies the packed bytes into a buffer of the depth's own Raw elements, as Fetch takes a pointer
// to those and not to the byte array, then returns samples 0 to count - 1 widened to 32 bits so
// that one comparison type serves every depth.
template <int D> std::vector<uint32_t> fetchAll(const QByteArray& bytes, uint32_t count)
{
    using M = SampleDepth<D>;
    // RawElements turns a byte count into an element count; the buffer must span at least
    // bytes.size() bytes for the copy below. Whatever lies beyond the copied bytes stays 0, so a
    // Fetch that looks there gets a fixed value.
    std::vector<typename M::Raw> raw(M::RawElements(uint32_t(bytes.size())), 0);
    std::memcpy(raw.data(), bytes.constData(), size_t(bytes.size()));
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < count; ++k)
        out.push_back(M::Fetch(raw.data(), k));
    return out;
}

// Runs the checks that hold at any depth D: a round trip through packSamples, Widen against its
// formula, and the wrap of Accumulate. The generator comes by reference, so each depth goes on
// from where the last one stopped.
template <int D> void checkDepth(std::mt19937& random)
{
    using M = SampleDepth<D>;
    SCOPED_TRACE(D);
    // Every sample of a packed row comes back, at every bit offset, with the spare byte after it.
    std::vector<uint32_t> samples(61);
    // MaxSample doubles as the mask of the low D bits. With 61 samples, an odd number, the row
    // fills whole bytes only at depths 8 and 16; elsewhere the last byte is partly padding.
    for (uint32_t& v : samples)
        v = random() & M::MaxSample;
    // All ones at both ends show up a lost first or last bit, which a random value could hide.
    samples[0] = M::MaxSample;
    samples.back() = M::MaxSample;
    EXPECT_EQ(fetchAll<D>(vftest::packSamples(samples, D), uint32_t(samples.size())), samples);
    // Widening is the exact truncated quotient, 0 and full scale at the ends.
    for (uint32_t v = 0; v <= M::MaxSample; v += (D > 12 ? 37 : 1))
        ASSERT_EQ(uint32_t(M::Widen(v)), uint32_t(uint64_t(v) * M::FullScale / M::MaxSample)) << v;
    // Checked apart from the loop because steps of 37 miss the last value above 12 bits: 8191
    // leaves a remainder of 14.
    EXPECT_EQ(uint32_t(M::Widen(M::MaxSample)), M::FullScale);
    EXPECT_EQ(M::Accumulate(M::MaxSample, 1), 0u);
}

// The sequence counts from 0, so D + 1 runs the depths 1 to 16. The comma fold calls them from
// left to right, which keeps the random samples of each depth the same from run to run.
template <int... D> void checkDepths(std::integer_sequence<int, D...>)
{
    std::mt19937 random(11);
    (checkDepth<D + 1>(random), ...);
}

TEST(TiffSampleDepth, EveryDepthUnpacksAndWidens)
{
    checkDepths(std::make_integer_sequence<int, 16>());
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

TEST(TiffSampleDepth, OneToSevenBits)
{
    // The first sample sits in the highest bits: 0xE4 is 11 10 01 00, read as 3, 2, 1, 0.
    EXPECT_EQ(fetchAll<2>(bytes({0xE4}), 4), (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(fetchAll<4>(bytes({0xA5}), 2), (std::vector<uint32_t>{10, 5}));
    // A 3-bit row of three: the third takes the low two bits of byte 0 and the top bit of byte 1.
    EXPECT_EQ(fetchAll<3>(bytes({0b00101001, 0b10000000}), 3), (std::vector<uint32_t>{1, 2, 3}));
    // A one-pixel 7-bit row: b0 >> 1, the second byte being the spare.
    EXPECT_EQ(fetchAll<7>(bytes({0xFF}), 1), (std::vector<uint32_t>{127}));
    struct Widen {
        int depth;
        uint32_t value, stored;
    };
    // Expected values are truncated, not rounded: 3-bit 4 is 4 x 255 / 7 = 145.7, stored as 145,
    // and 5-bit 16 is 131.6, stored as 131.
    const Widen cases[] = {{1, 1, 255},  {2, 1, 85},   {2, 2, 170}, {3, 4, 145},  {4, 10, 170}, {5, 1, 8},
                           {5, 16, 131}, {5, 31, 255}, {6, 1, 4},   {6, 32, 129}, {7, 1, 2},    {7, 64, 128}};
    for (const Widen& c : cases) {
        uint32_t got = 0;
        // The depth is a template argument and must be a constant, so a depth read from the table
        // has to be mapped to its instance by hand. A new depth in the table needs a case here, or
        // got stays 0.
        switch (c.depth) {
        case 1:
            got = SampleDepth<1>::Widen(c.value);
            break;
        case 2:
            got = SampleDepth<2>::Widen(c.value);
            break;
        case 3:
            got = SampleDepth<3>::Widen(c.value);
            break;
        case 4:
            got = SampleDepth<4>::Widen(c.value);
            break;
        case 5:
            got = SampleDepth<5>::Widen(c.value);
            break;
        case 6:
            got = SampleDepth<6>::Widen(c.value);
            break;
        case 7:
            got = SampleDepth<7>::Widen(c.value);
            break;
        }
        EXPECT_EQ(got, c.stored) << c.depth << "-bit " << c.value;
    }
    // 2-bit Predictor 2: 3 + 1 wraps to 0.
    EXPECT_EQ(SampleDepth<2>::Accumulate(3, 1), 0u);
}

TEST(TiffSampleDepth, NineToTwelveBits)
{
    EXPECT_EQ(fetchAll<12>(bytes({0xAB, 0xCD, 0xEF}), 2), (std::vector<uint32_t>{0xABC, 0xDEF}));
    EXPECT_EQ(SampleDepth<12>::Widen(0xABC), 43978);
    EXPECT_EQ(SampleDepth<12>::Widen(0xDEF), 57085);
    // Each 10-bit sample is a one and nine zeros, and they start at bit offsets 0, 2, 4 and 6 of
    // their bytes, so the four cover every offset this depth can have.
    EXPECT_EQ(fetchAll<10>(bytes({0x80, 0x20, 0x08, 0x02, 0x00}), 4),
              (std::vector<uint32_t>{512, 512, 512, 512}));
    EXPECT_EQ(SampleDepth<10>::Widen(512), 32799);
    EXPECT_EQ(fetchAll<9>(bytes({0xFF, 0x80}), 2), (std::vector<uint32_t>{511, 0}));
    EXPECT_EQ(fetchAll<11>(bytes({0xFF, 0xE0}), 1), (std::vector<uint32_t>{2047}));
    EXPECT_EQ(SampleDepth<11>::Widen(2047), 65535);
    EXPECT_EQ(SampleDepth<9>::Widen(1), 128);
    EXPECT_EQ(SampleDepth<10>::Widen(1), 64);
    EXPECT_EQ(SampleDepth<11>::Widen(1), 32);
    EXPECT_EQ(SampleDepth<12>::Widen(1), 16);
    EXPECT_EQ(SampleDepth<9>::Widen(256), 32831);
    EXPECT_EQ(SampleDepth<11>::Widen(1024), 32783);
    EXPECT_EQ(SampleDepth<12>::Widen(2048), 32775); // not bit replication's 32776
    // Predictor 2 at 12 bits: 4000 + 200 wraps to 104.
    const uint32_t second = SampleDepth<12>::Accumulate(4000, 200);
    EXPECT_EQ(second, 104u);
    EXPECT_EQ(SampleDepth<12>::Widen(4000), 64014);
    EXPECT_EQ(SampleDepth<12>::Widen(second), 1664);
    // CIELab on the widened 12-bit values.
    EXPECT_EQ(SampleDepth<12>::LabRecentre(SampleDepth<12>::Widen(0x800)), 7);
    EXPECT_EQ(SampleDepth<12>::LabRecentre(SampleDepth<12>::Widen(0)), 32768);
    EXPECT_EQ(SampleDepth<12>::LabRecentre(SampleDepth<12>::Widen(0xFFF)), 32767);
    EXPECT_EQ(SampleDepth<12>::InvertWhiteIsZero(SampleDepth<12>::Widen(0)), 65535);
}

TEST(TiffSampleDepth, ThirteenToFifteenBits)
{
    struct Widen {
        int depth;
        uint32_t value, stored;
    };
    // Most depths are probed on both sides of the middle, where truncation shows: 13-bit 4096 is
    // 4096 x 65535 / 8191 = 32771.5, stored as 32771.
    const Widen cases[] = {{13, 1, 8},         {13, 4095, 32763}, {13, 4096, 32771},  {13, 8190, 65526},
                           {13, 8191, 65535},  {14, 1, 4},        {14, 8191, 32765},  {14, 8192, 32769},
                           {14, 16383, 65535}, {15, 1, 2},        {15, 16383, 32766}, {15, 16384, 32768},
                           {15, 32767, 65535}};
    for (const Widen& c : cases) {
        const uint32_t got = c.depth == 13   ? SampleDepth<13>::Widen(c.value)
                             : c.depth == 14 ? SampleDepth<14>::Widen(c.value)
                                             : SampleDepth<15>::Widen(c.value);
        EXPECT_EQ(got, c.stored) << c.depth << "-bit " << c.value;
    }
    EXPECT_EQ(fetchAll<13>(bytes({0xFF, 0xF8, 0x00, 0x00}), 2), (std::vector<uint32_t>{8191, 0}));
    // The second sample starts at bit 13 and takes three bits of byte 1, all of byte 2 and two
    // bits of byte 3, so it needs three bytes.
    EXPECT_EQ(fetchAll<13>(bytes({0x00, 0x07, 0xFF, 0xC0}), 2), (std::vector<uint32_t>{0, 8191}));
    const uint8_t row[3] = {0xFF, 0xFE, 0x00};
    EXPECT_EQ(GetPacked15(row, 0), 32767u); // the spare third byte changes nothing
    // Predictor 2 sums wrap at 2^n before widening: 100 + 8191 is 99, not full scale.
    EXPECT_EQ(SampleDepth<13>::Accumulate(100, 8191), 99u);
    EXPECT_EQ(SampleDepth<13>::Widen(100), 800);
    EXPECT_EQ(SampleDepth<13>::Widen(101), 808);
    EXPECT_EQ(SampleDepth<13>::InvertWhiteIsZero(SampleDepth<13>::Widen(8191)), 0);
    EXPECT_EQ(SampleDepth<15>::LabRecentre(SampleDepth<15>::Widen(16384)), 0);
    EXPECT_EQ(SampleDepth<15>::LabRecentre(SampleDepth<15>::Widen(0)), 32768);
}

TEST(TiffSampleDepth, EightAndSixteenBits)
{
    using B8 = SampleDepth<8>;
    EXPECT_EQ(B8::Accumulate(250, 10), 4u);
    EXPECT_EQ(B8::Accumulate(4, 10), 14u);
    EXPECT_EQ(B8::LabRecentre(0x80), 0x00);
    EXPECT_EQ(B8::LabRecentre(0x7F), 0xFF);
    EXPECT_EQ(B8::LabRecentre(0x00), 0x80);
    EXPECT_EQ(B8::InvertWhiteIsZero(0), 255);
    // Planes of 8-bit elements keep the high byte of a 16-bit map entry, without rounding: 0x00FF
    // gives 0. Depths above 8 keep the entry whole, as the 16-bit and 10-bit checks below show.
    EXPECT_EQ(B8::PaletteValue(0xFFFF), 255);
    EXPECT_EQ(B8::PaletteValue(0x8000), 128);
    EXPECT_EQ(B8::PaletteValue(0x00FF), 0);
    EXPECT_EQ(SampleDepth<4>::PaletteValue(0x8000), 128);

    using B16 = SampleDepth<16>;
    EXPECT_EQ(B16::Accumulate(100, 65535), 99u);
    EXPECT_EQ(B16::Accumulate(99, 2), 101u);
    EXPECT_EQ(B16::InvertWhiteIsZero(0), 65535);
    EXPECT_EQ(B16::InvertWhiteIsZero(1), 65534);
    EXPECT_EQ(B16::InvertWhiteIsZero(65535), 0);
    EXPECT_EQ(B16::LabRecentre(0x0000), 32768);
    EXPECT_EQ(B16::LabRecentre(0xFFFF), 32767);
    EXPECT_EQ(B16::LabRecentre(0x7FFF), 65535);
    EXPECT_EQ(B16::LabRecentre(0x8000), 0);
    EXPECT_EQ(B16::PaletteValue(0x1234), 0x1234);
    EXPECT_EQ(SampleDepth<10>::PaletteValue(0x1234), 0x1234);
}

} // namespace
