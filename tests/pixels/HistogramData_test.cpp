/*
 * Checks channel histograms by comparing them with counts made element by element in the test
 * itself. makeChannel returns a channel together with its values as doubles; binOf, lumaOf and
 * maskPasses turn those doubles into the expected bins, which must equal what HistogramData yields
 * after setChannels and then compute. Smaller tests use fills whose counts can be worked out by
 * hand, and cover record order, masks, repeated counting, copies and cancelling. The last tests
 * drive Histogram alone: its cached statistics, saturation and resampling.
 */
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Neither side is a multiple of 64, so the 3 by 3 tile grid ends in a column 22 wide and a row 12
// tall. The loops in makeChannel rely on exactly three tiles per axis.
constexpr int W = 150, H = 140;

// Element values as doubles, so one oracle serves every type.
struct Values {
    int type;
    std::vector<double> v;
};

// The largest element value of a type. Both floating types give 1, which makeChannel also uses to
// tell them from the integer ones.
double fullOf(int type)
{
    return type == TypeU8 ? 255 : type == TypeU16 ? 65535 : 1;
}

// Bins by truncation, never by rounding. For 16 bits the divisor 257 maps 65535 to 255 and 256 to
// 0; a float 0.5 gives 127.5 and so bin 127.
int binOf(int type, double v)
{
    if (type == TypeU8)
        return int(v);
    if (type == TypeU16)
        return int(v) / 257;
    // TypeFloat multiplies in single precision, since a product rounded in double could fall on
    // the other side of a bin edge.
    const double p = type == TypeFloat ? double(float(v) * 255.0f) : v * 255.0;
    // The comparison is false for NaN, so NaN lands in bin 0 together with the negative values;
    // 1.7 is held at bin 255.
    return p > 0 ? int(std::min(p, 255.0)) : 0;
}

// Weights the channels by 299, 587 and 114 thousandths in the arithmetic of the element type. The
// grouping of the floating sums matters, because another order may round differently and move an
// element to the next bin.
int lumaOf(int type, double r, double g, double b)
{
    if (type == TypeU8)
        return (299 * int(r) + 587 * int(g) + 114 * int(b)) / 1000;
    // One division by 257 * 1000 truncates once. Full red gives 299 * 65535 / 257000 = 76.
    if (type == TypeU16)
        return int((299u * unsigned(r) + 587u * unsigned(g) + 114u * unsigned(b)) / 257000u);
    if (type == TypeFloat)
        return binOf(TypeFloat,
                     double(((299.0f * float(r) + 587.0f * float(g)) + 114.0f * float(b)) / 1000.0f));
    return binOf(TypeDouble, ((299.0 * r + 587.0 * g) + 114.0 * b) / 1000.0);
}

// A channel with whole uniform tiles, mixed tiles and, for floats, values outside 0..1 and NaN.
DataChannel makeChannel(std::mt19937& rng, int type, std::vector<double>& values, bool mask)
{
    DataChannel ch(ISize(W, H), type);
    values.assign(size_t(W) * H, 0);
    const double full = fullOf(type);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            // The mask's pattern is shifted by one tile so that the pairings differ: tile 0 is
            // uniform in both, tile 1 is a uniform channel under a mixed mask, tile 2 is mixed in
            // both, and tile 3 is a mixed channel under an all-zero mask.
            const int kind = (tx + 3 * ty + (mask ? 1 : 0)) % 4; // 0, 1: uniform, else mixed
            // 0.4f is widened from float so that the oracle holds exactly the value a float
            // channel stores. For 8 bits the uniform value is 102.
            const double uniformValue = kind == 0 ? 0 : full == 1 ? double(0.4f) : std::floor(full * 0.4);
            for (int y = 64 * ty; y < std::min(H, 64 * ty + 64); ++y)
                for (int x = 64 * tx; x < std::min(W, 64 * tx + 64); ++x) {
                    double v = uniformValue;
                    if (kind >= 2) {
                        // One draw per element picks the kind of value. An integer mask is zero
                        // for about four in ten elements; a floating mask is zero for two in ten
                        // and gets -0.3 for another one, which still passes.
                        const int k = pick(rng);
                        if (type == TypeU8 || type == TypeU16)
                            v = mask && k < 4
                                    ? 0
                                    : std::floor(std::uniform_real_distribution<double>(0, full + 1)(rng));
                        else if (k == 0)
                            v = mask ? 0 : std::nan("");
                        else if (k == 1)
                            v = mask ? 0 : 1.7;
                        else if (k == 2)
                            v = -0.3;
                        else
                            v = std::uniform_real_distribution<double>(0, 1)(rng);
                        // Rounds the oracle's value to what the channel will store; otherwise
                        // binOf could be judging a slightly different number.
                        if (type == TypeFloat)
                            v = double(float(v));
                    }
                    values[size_t(y) * W + x] = v;
                }
        }
    const uint32_t es = elementSize(type);
    std::vector<uint8_t> bytes(values.size() * es);
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // The buffer is plain bytes, so wider elements are copied in with memcpy rather than
        // written through a cast pointer.
        uint8_t* at = &bytes[i * es];
        if (type == TypeU8) {
            *at = uint8_t(v);
        } else if (type == TypeU16) {
            const uint16_t e = uint16_t(v);
            std::memcpy(at, &e, 2);
        } else if (type == TypeFloat) {
            const float e = float(v);
            std::memcpy(at, &e, 4);
        } else {
            std::memcpy(at, &v, 8);
        }
    }
    setData(ch, ch.rect(), bytes.data(), unsigned(W * es));
    // Bulk writes may leave private tiles; the uniform ones must be shared to take the
    // shortcut.
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            // Clipped to the channel, as the last column and row of tiles are only partly covered.
            const IRect r = IRect(64 * tx, 64 * ty, 64 * tx + 64, 64 * ty + 64).intersected(ch.rect());
            // Eight bytes hold one element of the widest type, a double.
            uint8_t value[8];
            if (ch.isRectUniform(r, value))
                ch.fillRect(r, value, sizeof value);
        }
    return ch;
}

bool maskPasses(double m)
{
    // Any non-zero value passes in full, negative ones included; -0.0 equals zero and does not.
    return m != 0.0; // NaN counts
}

} // namespace

TEST(HistogramData, EveryChannelAndMaskTypeAgainstABruteForceCount)
{
    std::mt19937 rng(7);
    const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    for (int t : types) {
        // Zero stands for a plane without an alpha channel, in which case every element is
        // counted.
        for (int m : {0, int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble)}) {
            std::vector<double> values, maskValues;
            PixelPlane plane;
            plane.setChannel(ChannelGray, makeChannel(rng, t, values, false));
            if (m)
                plane.setChannel(ChannelAlpha, makeChannel(rng, m, maskValues, true));
            std::vector<uint32_t> expected(256, 0);
            for (size_t i = 0; i < values.size(); ++i)
                if (!m || maskPasses(maskValues[i]))
                    ++expected[size_t(binOf(t, values[i]))];

            HistogramData data;
            data.setChannels(channelBit(ChannelGray));
            data.compute(plane, nullptr);
            ASSERT_EQ(data.count(), 1);
            EXPECT_EQ(data.histogram(0).bins, expected) << "type " << t << " mask " << m;
        }
    }
}

TEST(HistogramData, CompositeCountsAgainstABruteForceCount)
{
    std::mt19937 rng(8);
    for (int t : {TypeU8, TypeU16, TypeFloat, TypeDouble}) {
        for (int m : {0, int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble)}) {
            for (ChannelSet set : {ChannelSet(RgbSet), ChannelSet(CmykSet)}) {
                PixelPlane plane;
                std::vector<std::vector<double>> v;
                std::vector<uint32_t> ids;
                // Ids are gathered in ascending order, the order in which the records are expected
                // below.
                for (uint32_t id = 1; id < 16; ++id)
                    if (set & channelBit(id)) {
                        v.emplace_back();
                        plane.setChannel(id, makeChannel(rng, t, v.back(), false));
                        ids.push_back(id);
                    }
                std::vector<double> maskValues;
                if (m)
                    plane.setChannel(ChannelAlpha, makeChannel(rng, m, maskValues, true));
                const size_t n = ids.size();
                std::vector<std::vector<uint32_t>> expected(n + 1, std::vector<uint32_t>(256, 0));
                const double full = fullOf(t);
                for (size_t i = 0; i < v[0].size(); ++i) {
                    if (m && !maskPasses(maskValues[i]))
                        continue;
                    double e[4] = {};
                    for (size_t k = 0; k < n; ++k) {
                        // Four channels mean CMYK, which is counted as complements: an 8-bit 255
                        // goes to bin 0. Out-of-range floats swap ends, so 1.7 becomes -0.7 and
                        // bin 0, while -0.3 becomes 1.3 and bin 255.
                        e[k] = n == 4 ? full - v[k][i] : v[k][i];
                        if (t == TypeFloat)
                            e[k] = double(float(e[k]));
                        ++expected[k][size_t(binOf(t, e[k]))];
                    }
                    // Luminosity is taken from the first three values after complementing, and its
                    // record follows those of the channels.
                    ++expected[n][size_t(lumaOf(t, e[0], e[1], e[2]))];
                }
                HistogramData data;
                data.setChannels(set | channelBit(HistogramData::LumaChannel));
                data.compute(plane, nullptr);
                ASSERT_EQ(size_t(data.count()), n + 1);
                for (size_t k = 0; k <= n; ++k)
                    EXPECT_EQ(data.histogram(int(k)).bins, expected[k])
                        << "type " << t << " mask " << m << " record " << k;
                EXPECT_EQ(data.histogram(int(n)).channel, HistogramData::LumaChannel);
            }
        }
    }
}

TEST(HistogramData, BinsOfTheElementTypes)
{
    struct Case {
        int type;
        std::vector<double> rgb;
        // The bin expected for the first channel and the one for luminosity. For the float 0.2
        // these are 0.2 * 255 = 51 and 0.299 * 0.2 * 255 = 15.2, truncated to 15.
        int bin, luma;
    } cases[] = {
        {TypeU16, {256, 0, 0}, 0, 0},       {TypeU16, {257, 0, 0}, 1, 0},
        {TypeU16, {65535, 0, 0}, 255, 76},  {TypeFloat, {0.2, 0, 0}, 51, 15},
        {TypeFloat, {0.5, 0, 0}, 127, 38},  {TypeFloat, {1.0, 1.0, 1.0}, 255, 255},
        {TypeU8, {255, 0, 0}, 255, 76},     {TypeU8, {255, 255, 255}, 255, 255},
        {TypeDouble, {1.0, 0, 0}, 255, 76},
    };
    for (const Case& c : cases) {
        PixelPlane plane(RgbSet, c.type, ISize(3, 2), {});
        for (int k = 0; k < 3; ++k) {
            uint8_t bytes[8];
            const double v = c.rgb[size_t(k)];
            if (c.type == TypeU8)
                bytes[0] = uint8_t(v);
            else if (c.type == TypeU16) {
                const uint16_t e = uint16_t(v);
                std::memcpy(bytes, &e, 2);
            } else if (c.type == TypeFloat) {
                const float e = float(v);
                std::memcpy(bytes, &e, 4);
            } else
                std::memcpy(bytes, &v, 8);
            // Relies on red, green and blue having consecutive ids.
            plane.channelForWrite(ChannelRed + uint32_t(k))->fillRect(IRect(0, 0, 3, 2), bytes, sizeof bytes);
        }
        HistogramData data;
        data.setChannels(RgbSet | channelBit(HistogramData::LumaChannel));
        data.compute(plane, nullptr);
        ASSERT_EQ(data.count(), 4);
        // All 3 * 2 = 6 elements hold the same value, so one bin must hold all of them.
        EXPECT_EQ(data.histogram(0).bins[size_t(c.bin)], 6u) << c.type << " " << c.rgb[0];
        EXPECT_EQ(data.histogram(3).bins[size_t(c.luma)], 6u) << c.type << " " << c.rgb[0];
    }

    // CMYK counted with luminosity shows the complements; black does not enter the luminosity.
    PixelPlane cmyk(CmykSet, TypeU8, ISize(4, 4), {});
    const uint8_t full = 255;
    cmyk.channelForWrite(ChannelCyan)->fillRect(IRect(0, 0, 4, 4), &full);
    HistogramData data;
    data.setChannels(CmykSet | channelBit(HistogramData::LumaChannel));
    data.compute(cmyk, nullptr);
    ASSERT_EQ(data.count(), 5);
    EXPECT_EQ(data.histogram(0).bins[0], 16u);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(data.histogram(k).bins[255], 16u);
    // The complements are 0, 255 and 255, so the luminosity is (587 + 114) * 255 / 1000 = 178.
    EXPECT_EQ(data.histogram(4).bins[178], 16u);
}

TEST(HistogramData, UniformHundredByHundredCountsEveryTile)
{
    PixelPlane plane(GraySet, TypeU8, ISize(100, 100), {});
    const uint8_t seven = 7;
    plane.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 100, 100), &seven);
    HistogramData data;
    data.setChannels(GraySet);
    data.compute(plane, nullptr);
    std::vector<uint32_t> expected(256, 0);
    // Four tiles of different sizes add up to this: 4096 + 2304 + 2304 + 1296.
    expected[7] = 10000;
    EXPECT_EQ(data.histogram(0).bins, expected);
}

TEST(HistogramData, UniformChannelTileUnderAVaryingMaskCountsOnlyPassingElements)
{
    PixelPlane plane(GraySet | channelBit(ChannelAlpha), TypeU8, ISize(64, 64), {});
    const uint8_t v = 42, on = 255;
    plane.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 64, 64), &v);
    // Only the 10 leftmost columns pass, 10 * 64 = 640 elements, although the grey tile itself is
    // uniform.
    plane.channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, 10, 64), &on);
    HistogramData data;
    data.setChannels(GraySet | RgbSet);
    data.setChannels(GraySet);
    data.compute(plane, nullptr);
    EXPECT_EQ(data.histogram(0).bins[42], 640u);
    // Statistics are cached in the object they are asked of, so the total is taken from a copy of
    // the record.
    EXPECT_EQ(Histogram(data.histogram(0)).totalCount(), 640);
}

TEST(HistogramData, RecordOrderSumAndDroppedLuminosity)
{
    std::mt19937 rng(3);
    PixelPlane plane(RgbSet | channelBit(ChannelAlpha), TypeU8, ISize(70, 70), {});
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
        std::vector<uint8_t> v(70 * 70);
        for (uint8_t& x : v)
            x = uint8_t(rng());
        setData(*plane.channelForWrite(id), IRect(0, 0, 70, 70), v.data(), 70);
    }
    // Half-opaque alpha does not weight the counts: the totals below are still the full 70 * 70.
    const uint8_t half = 128;
    plane.channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, 70, 70), &half);

    HistogramData sum;
    sum.setChannels(RgbSet | channelBit(HistogramData::SumChannel));
    sum.compute(plane, nullptr);
    ASSERT_EQ(sum.count(), 4);
    const int order[] = {2, 3, 4, 23};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sum.histogram(k).channel, order[k]);
    // The sum record adds the counts bin by bin; it does not bin the sum of the element values.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(sum.histogram(3).bins[size_t(b)], sum.histogram(0).bins[size_t(b)] +
                                                        sum.histogram(1).bins[size_t(b)] +
                                                        sum.histogram(2).bins[size_t(b)]);

    HistogramData luma;
    luma.setChannels(RgbSet | channelBit(HistogramData::LumaChannel) | channelBit(HistogramData::SumChannel));
    luma.compute(plane, nullptr);
    // Luminosity comes before the sum although its id, 24, is the higher one.
    const int order2[] = {2, 3, 4, 24, 23};
    ASSERT_EQ(luma.count(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(luma.histogram(k).channel, order2[k]);
    EXPECT_EQ(Histogram(luma.histogram(3)).totalCount(), 70 * 70);

    HistogramData dropped;
    dropped.setChannels(channelBit(ChannelRed) | channelBit(HistogramData::LumaChannel));
    // Luminosity next to an incomplete set of colours is already removed by setChannels, before
    // anything is counted. Requested alone, as below, it keeps its record but counts nothing.
    EXPECT_EQ(dropped.channels(), channelBit(ChannelRed));
    dropped.compute(plane, nullptr);
    EXPECT_EQ(dropped.count(), 1);

    HistogramData alone;
    alone.setChannels(channelBit(HistogramData::LumaChannel));
    alone.compute(plane, nullptr);
    ASSERT_EQ(alone.count(), 1);
    EXPECT_EQ(alone.histogram(0).bins, std::vector<uint32_t>(256, 0));

    // Alpha counts every element, without the mask; an id the plane lacks gives 256 zeros.
    HistogramData other;
    other.setChannels(channelBit(ChannelAlpha) | channelBit(ChannelGray));
    other.compute(plane, nullptr);
    ASSERT_EQ(other.count(), 2);
    EXPECT_EQ(other.histogram(0).bins, std::vector<uint32_t>(256, 0));
    EXPECT_EQ(other.histogram(1).bins[128], 70u * 70u);
}

TEST(HistogramData, CompositeOfMixedTypesCountsEachAloneAndLeavesLuminosityEmpty)
{
    PixelPlane plane(RgbSet, TypeU8, ISize(10, 10), {});
    plane.setChannel(ChannelGreen, DataChannel(ISize(10, 10), TypeU16));
    HistogramData data;
    data.setChannels(RgbSet | channelBit(HistogramData::LumaChannel));
    data.compute(plane, nullptr);
    ASSERT_EQ(data.count(), 4);
    EXPECT_EQ(data.histogram(1).bins[0], 100u);
    EXPECT_EQ(data.histogram(3).bins, std::vector<uint32_t>(256, 0));
}

TEST(HistogramData, SecondComputeKeepsTheCountsAndCopiesStayApart)
{
    PixelPlane a(GraySet, TypeU8, ISize(10, 10), {}), b(GraySet, TypeU8, ISize(20, 20), {});
    const uint8_t one = 1, two = 2;
    a.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 10, 10), &one);
    b.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 20, 20), &two);
    HistogramData data;
    data.setChannels(GraySet);
    data.compute(a, nullptr);
    // Once counted, the object ignores further calls, even with another plane, until setChannels
    // is called again.
    data.compute(b, nullptr);
    EXPECT_EQ(data.histogram(0).bins[1], 100u);

    // The copy shares the records until it counts again; the original keeps its counts.
    HistogramData copy = data;
    // Setting the same channels again is enough to make the next compute count.
    copy.setChannels(GraySet);
    copy.compute(b, nullptr);
    EXPECT_EQ(copy.histogram(0).bins[2], 400u);
    EXPECT_EQ(data.histogram(0).bins[1], 100u);
    EXPECT_EQ(data.histogram(0).bins[2], 0u);
}

TEST(HistogramData, CancelLeavesPartialCountsAndTheNextComputeCountsAgain)
{
    PixelPlane plane(RgbSet, TypeU8, ISize(200, 200), {});
    const uint8_t v = 9;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        plane.channelForWrite(id)->fillRect(IRect(0, 0, 200, 200), &v);
    HistogramData data;
    data.setChannels(RgbSet | channelBit(HistogramData::SumChannel));
    ProgressData progress;
    progress.cancel = true;
    data.compute(plane, &progress);
    EXPECT_TRUE(progress.stages.empty());
    ASSERT_EQ(data.count(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(data.histogram(k).bins, std::vector<uint32_t>(256, 0));

    ProgressData fresh;
    // No setChannels is needed here: a cancelled run does not mark the counts as done, unlike a
    // completed one.
    data.compute(plane, &fresh);
    EXPECT_EQ(data.histogram(0).bins[9], 40000u);
    EXPECT_EQ(data.histogram(3).bins[9], 120000u);
    EXPECT_NEAR(fresh.progress.load(), 1.0, 1e-9);
}

TEST(Histogram, StatisticsAreCachedAndSixtyFourBit)
{
    Histogram h;
    h.bins.assign(256, 0);
    EXPECT_EQ(h.updateStats(), 0);
    EXPECT_EQ(h.updateStats(), 0);

    Histogram g;
    g.bins.assign(256, 0);
    g.bins[0] = 1000;
    for (int b = 1; b < 10; ++b)
        g.bins[size_t(b)] = 50 + (b == 1 ? 50 : 0);
    EXPECT_EQ(g.updateStats(), 600);
    EXPECT_EQ(g.peak, 1000);
    // 1500 elements over the ten non-empty bins make 150; dividing by all 256 bins would give 5.
    EXPECT_EQ(g.mean, 150);
    EXPECT_EQ(g.totalCount(), 1500);
    // Cached until invalidated.
    g.bins[0] = 0;
    EXPECT_EQ(g.totalCount(), 1500);
    g.invalidate();
    EXPECT_EQ(g.totalCount(), 500);

    Histogram big;
    // A single bin already exceeds a signed 32-bit integer, and the total exceeds any 32-bit one.
    big.bins.assign(256, 3000000000u);
    EXPECT_EQ(big.totalCount(), int64_t(3000000000) * 256);
    EXPECT_EQ(big.updateStats(), int64_t(3000000000));
}

TEST(Histogram, MergedBinsSaturate)
{
    Histogram h;
    h.bins.assign(256, 0);
    h.bins[4] = 10;
    // Bins 4 and 5 merge into bin 2, where a wrapping sum would leave 8 instead of the maximum.
    h.bins[5] = std::numeric_limits<uint32_t>::max() - 1;
    Histogram target;
    h.resampleTo(target, 128);
    EXPECT_EQ(target.bins[2], std::numeric_limits<uint32_t>::max());
}

TEST(Histogram, Resampling)
{
    Histogram h;
    h.setChannel(4);
    for (int b = 0; b < 256; ++b)
        h.bins.push_back(uint32_t(b * 3 + 1));
    // Fills the statistics first, so that the copy of equal size can be seen to carry them over.
    h.updateStats();

    Histogram same;
    h.resampleTo(same, 256);
    EXPECT_EQ(same.bins, h.bins);
    EXPECT_EQ(same.displayMax, h.displayMax);
    EXPECT_EQ(same.total, h.total);

    Histogram half;
    h.resampleTo(half, 128);
    ASSERT_EQ(half.bins.size(), 128u);
    EXPECT_EQ(half.channel, 4);
    // -1 marks statistics not yet computed: those of the source do not fit the merged bins.
    EXPECT_EQ(half.displayMax, -1);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(half.bins[size_t(k)], h.bins[size_t(2 * k)] + h.bins[size_t(2 * k + 1)]);

    Histogram back;
    half.resampleTo(back, 256);
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(back.bins[size_t(k)], half.bins[size_t(k / 2)]);
    // Enlarging repeats each count in full instead of sharing it out, hence the doubled total.
    EXPECT_EQ(back.totalCount(), 2 * half.totalCount());

    // Three to two: the middle bin straddles the boundary and is split, truncating each share.
    Histogram three;
    three.bins = {10, 11, 12};
    Histogram two;
    three.resampleTo(two, 2);
    // The 11 splits into 5.5 and 5.5, each cut to 5, so the total drops from 33 to 32.
    EXPECT_EQ(two.bins, (std::vector<uint32_t>{10 + 5, 5 + 12}));

    Histogram empty, zeros;
    empty.resampleTo(zeros, 5);
    EXPECT_EQ(zeros.bins, std::vector<uint32_t>(5, 0));
    Histogram none;
    h.resampleTo(none, 0);
    EXPECT_TRUE(none.bins.empty());
    h.resampleTo(none, -3);
    EXPECT_TRUE(none.bins.empty());
}
