// The whole-row roads of the TIFF sample readers (12-bit rows unpacked many samples a step, half
// rows converted and split into one band per channel, wide elements moved into the plane a
// channel at a time) against the per-sample rules: every one of the 65,536 half patterns in each
// channel slot, and 12-bit rows of odd widths that start at every offset of the packing, in
// strips and tiles, with Predictor 2 on and off. The two-plane read (which takes the
// per-pixel road for its preview) must give the same plane.

#include "support/TiffFixtures.h"

#include "formats/tiff/HalfSamples.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

struct Layout {
    const char* name;
    uint32_t width, height, samples;
    bool alpha;
    uint32_t tile; // 0: strips of 5 rows
    bool predictor;
};

TiffSpec spec(const Layout& l, uint32_t bits, uint32_t format)
{
    TiffSpec s;
    s.width = l.width;
    s.height = l.height;
    s.bitsPerSample = bits;
    s.samplesPerPixel = l.samples;
    s.photometric = l.samples - (l.alpha ? 1 : 0) >= 3 ? 2 : 1;
    s.sampleFormat = format;
    if (l.alpha)
        s.extraSamples = {2};
    if (l.predictor)
        s.predictor = 2;
    if (l.tile) {
        s.tileWidth = s.tileLength = l.tile;
    } else {
        s.rowsPerStrip = 5;
    }
    return s;
}

uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// The plane expected from `value` by the per-sample rule `widen` (applied to the sample, or with
// Predictor 2 to the running value that `add` keeps per channel and tile row), with an opaque alpha last when
// the file has none; `opaque` is the alpha element's pattern.
template <class Sum, class Add, class Widen>
std::vector<uint32_t> expected(const Layout& l,
                               const std::function<uint64_t(uint32_t, uint32_t, uint32_t)>& value, Add add,
                               Widen widen, uint32_t opaque)
{
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < l.height; ++y) {
        std::vector<Sum> sums(l.samples, Sum(0));
        for (uint32_t x = 0; x < l.width; ++x) {
            if (l.tile && x % l.tile == 0) // each tile row starts its own running values
                std::fill(sums.begin(), sums.end(), Sum(0));
            for (uint32_t s = 0; s < l.samples; ++s) {
                const uint32_t v = uint32_t(value(x, y, s));
                if (l.predictor) {
                    sums[s] = add(sums[s], v);
                    out.push_back(widen(sums[s]));
                } else {
                    out.push_back(widen(v));
                }
            }
            if (!l.alpha)
                out.push_back(opaque);
        }
    }
    return out;
}

void checkRoads(const QByteArray& file, const std::vector<uint32_t>& want)
{
    PixelPlane one, image, preview;
    ASSERT_EQ(vftest::readTiffPlane(file, one), QString());
    ASSERT_EQ(vftest::readTiffPlanes(file, image, preview, 64), QString());
    const std::vector<uint32_t> got = vftest::comparableElements(one);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "element " << i;
    EXPECT_EQ(vftest::comparableElements(image), got);
}

// Half layouts whose samples run through all 65,536 patterns (and a little past) in order, so
// that each channel slot and each vector lane meets every pattern class; a second pass shifts
// the patterns by one sample.
const Layout kHalfLayouts[] = {
    {"rgba strips", 1029, 17, 4, true, 0, false},       {"rgba strips predictor", 1029, 17, 4, true, 0, true},
    {"rgba tiles", 1000, 17, 4, true, 16, false},       {"rgb strips", 1001, 23, 3, false, 0, false},
    {"gray alpha strips", 1027, 33, 2, true, 0, false}, {"gray strips", 4099, 17, 1, false, 0, false},
};

TEST(TiffSampleRows, EveryHalfPatternInEveryLayout)
{
    for (const Layout& l : kHalfLayouts)
        for (uint32_t shift = 0; shift < 2; ++shift) {
            SCOPED_TRACE(testing::Message() << l.name << " shift " << shift);
            const auto value = [&](uint32_t x, uint32_t y, uint32_t s) {
                return uint64_t(((uint64_t(y) * l.width + x) * l.samples + s + shift) & 0xFFFF);
            };
            const QByteArray file = vftest::makeLayoutTiff(spec(l, 16, 3), value);
            const auto add = [](float sum, uint32_t v) {
                return HalfSamples::Accumulate(sum, HalfToFloat(uint16_t(v)));
            };
            const auto widen = [&](auto v) {
                if constexpr (std::is_same_v<decltype(v), float>)
                    return bitsOf(HalfSamples::Widen(v));
                else
                    return bitsOf(HalfSamples::Widen(HalfToFloat(uint16_t(v))));
            };
            checkRoads(file, expected<float>(l, value, add, widen, bitsOf(1.0f)));
        }
}

// 12-bit layouts of odd widths: a row of gray or RGB starts at every half-byte offset, and tile
// rows start inside the tile buffer.
const Layout k12Layouts[] = {
    {"gray 4096 values", 4096, 3, 1, false, 0, false},
    {"gray odd", 1001, 7, 1, false, 0, false},
    {"gray short rows", 13, 9, 1, false, 0, false},
    {"gray predictor", 1001, 7, 1, false, 0, true},
    {"rgb odd", 333, 7, 3, false, 0, false},
    {"rgb predictor", 333, 7, 3, false, 0, true},
    {"rgba odd", 101, 6, 4, true, 0, false},
    {"gray alpha odd", 257, 5, 2, true, 0, false},
    {"gray tiles", 150, 40, 1, false, 32, false},
    {"rgb tiles", 70, 20, 3, false, 16, false},
    {"rgb tiles predictor", 70, 20, 3, false, 16, true},
};

TEST(TiffSampleRows, TwelveBitRowsOfOddWidths)
{
    for (const Layout& l : k12Layouts) {
        SCOPED_TRACE(l.name);
        const auto value = [&](uint32_t x, uint32_t y, uint32_t s) {
            const uint64_t i = (uint64_t(y) * l.width + x) * l.samples + s;
            return l.width == 4096 ? uint64_t((x + y) & 0xFFF) : uint64_t((i * 2654435761u >> 7) & 0xFFF);
        };
        const QByteArray file = vftest::makeLayoutTiff(spec(l, 12, 0), value);
        const auto add = [](uint32_t sum, uint32_t v) { return (sum + v) & 0xFFFu; };
        const auto widen = [](uint32_t v) { return uint32_t(v * 65535u / 4095u); };
        checkRoads(file, expected<uint32_t>(l, value, add, widen, 65535));
    }
}

} // namespace
