// The sensor readers: on LibRaw processors whose public data the tests fill, for layouts and
// failures no DNG reaches (odd margins, SuperCCD frames, bad patterns and sizes), and on the DNG
// fixtures of tests/support/make_dng.py against LibRaw's own unprocessed_raw and dcraw_emu.

#include "formats/FileFormatError.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaic.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawReaders.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/ChildProcess.h"
#include "support/CriticalLogCapture.h"
#include "support/DngFixtures.h"

#include <libraw/libraw.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::FileFormat::FileFormatError;

namespace {

using LogCapture = vftest::CriticalLogCapture;

// A processor with a raw frame of the test's own samples; the record filled from it as the
// pipeline fills it.
struct Sensor {
    std::unique_ptr<LibRaw> raw{new LibRaw(0)};
    // rawdata.raw_image points into this vector, so it must not be resized after the constructor;
    // tests change its values in place.
    std::vector<uint16_t> samples;
    RawImageRecord record;

    // The default filters word gives RGGB: read two bits at a time from the low end, 0x94 is 0, 1,
    // 1, 2, which index R, G, G, B in "RGBG".
    Sensor(uint32_t width, uint32_t height, uint32_t left = 0, uint32_t top = 0, const char* cdesc = "RGBG",
           unsigned filters = 0x94949494)
    {
        libraw_data_t& d = raw->imgdata;
        std::strcpy(d.idata.cdesc, cdesc);
        d.idata.colors = 3;
        d.idata.filters = filters;
        d.color.raw_bps = 16;
        // The sizes go into imgdata.sizes and into their twins in rawdata.sizes, so the reader
        // finds the same numbers in either place. Some failure cases later change just the rawdata
        // copy.
        d.sizes.raw_width = d.rawdata.sizes.raw_width = uint16_t(width);
        d.sizes.raw_height = d.rawdata.sizes.raw_height = uint16_t(height);
        d.sizes.raw_pitch = d.rawdata.sizes.raw_pitch = width * 2;
        d.sizes.left_margin = d.rawdata.sizes.left_margin = uint16_t(left);
        d.sizes.top_margin = d.rawdata.sizes.top_margin = uint16_t(top);
        setVisible(width - left, height - top);
        samples.resize(size_t(width) * height);
        // Values run from 100 to 3099, so a sample cannot be mistaken for the 0 of an empty
        // channel. 37 and 3000 share no factor, so 3000 samples in a row all differ and a shifted
        // read shows.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint16_t(100 + (i * 37) % 3000);
        d.rawdata.raw_image = samples.data();
    }
    // Members are destroyed in reverse order, samples before raw, so without this body LibRaw
    // would still hold a pointer to freed memory when its own destructor runs.
    ~Sensor()
    {
        // The buffers are the test's; the processor must not free them.
        raw->imgdata.rawdata.raw_image = nullptr;
        raw->imgdata.rawdata.color3_image = nullptr;
        raw->imgdata.rawdata.color4_image = nullptr;
    }
    // Changes the active area and leaves frame size and margins alone. What is left over becomes
    // the right and bottom margin: a frame 24 wide with left margin 3 and width 20 leaves 24 - 3 -
    // 20 = 1 column.
    void setVisible(uint32_t width, uint32_t height)
    {
        libraw_data_t& d = raw->imgdata;
        d.sizes.width = d.rawdata.sizes.width = uint16_t(width);
        d.sizes.height = d.rawdata.sizes.height = uint16_t(height);
    }
    libraw_data_t& data() { return raw->imgdata; }
    // Call it once the layout is set. Tests that change the processor afterwards, or need other
    // flags, edit the record by hand.
    RawImageRecord& fill()
    {
        FillCameraSensor(record, *raw);
        return record;
    }
    // Takes frame positions, margins included; for a visible site the caller adds the left and top
    // margin first.
    uint16_t sample(uint32_t x, uint32_t y) const { return samples[size_t(y) * raw->imgdata.rawdata.sizes.raw_width + x]; }
};

// LibRaw's colour of a visible site.
int libRawColor(const libraw_iparams_t& idata, uint32_t x, uint32_t y)
{
    // LibRaw marks an X-Trans sensor with filters == 9 and keeps its colours in the 6 x 6 table
    // instead of in the word.
    if (idata.filters == 9)
        return idata.xtrans[y % 6][x % 6];
    // Two bits for each site, two columns by eight rows. For 0x16161616 at x = 0, y = 1 the shift
    // is ((2 & 14) | 0) << 1 = 4, and (0x16 >> 4) & 3 is 1, a green.
    return int((idata.filters >> ((((y << 1) & 14) | (x & 1)) << 1)) & 3);
}

std::vector<uint16_t> pixels(const PixelPlane& plane, const PixelFormat& format)
{
    std::vector<uint16_t> out(size_t(plane.width()) * plane.height() * format.count());
    // The samples come back interleaved with no gap between rows, so channel c of pixel (x, y) is
    // at (y * width + x) * count + c, as the tests index it.
    tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

const PixelFormat& rgb16()
{
    static const PixelFormat format(RgbSet, -2);
    return format;
}

const PixelFormat& gmcy16()
{
    // The order of the ids sets the slot order in the interleaved output, so letter k of "GMCY"
    // can be compared with slot k directly.
    static const uint32_t ids[4] = {3, 5, 6, 7};
    static const PixelFormat format(ids, 4, -2);
    return format;
}

// Every visible site in the channel LibRaw gives it (letter index mapped through `toChannel`),
// 0 in the others; and the pattern left for the kernels names the same channel there.
void expectSitesInTheirChannels(Sensor& s, const PixelPlane& plane, const PixelFormat& format,
                                const std::function<int(int)>& toChannel)
{
    const libraw_data_t& d = s.data();
    ASSERT_EQ(uint32_t(plane.width()), uint32_t(d.sizes.width));
    ASSERT_EQ(uint32_t(plane.height()), uint32_t(d.sizes.height));
    const std::vector<uint16_t> out = pixels(plane, format);
    const uint32_t n = format.count();
    for (uint32_t y = 0; y < uint32_t(plane.height()); ++y)
        for (uint32_t x = 0; x < uint32_t(plane.width()); ++x) {
            // The colour is looked up at the visible position, while the sample is fetched from
            // the frame with the margins added. With no margins the two positions coincide, so it
            // takes the cases with margins to tell them apart.
            const int channel = toChannel(libRawColor(d.idata, x, y));
            const int pattern = d.idata.filters == 9 ? CfaPattern6x6(s.record.CFAPattern).Color(x, y)
                                                     : CfaPattern2x8(s.record.CFAPattern).Color(x, y);
            ASSERT_EQ(pattern, channel) << x << "," << y;
            // The other channels are checked for 0, so a sample that lands in two channels is
            // found as well.
            for (uint32_t c = 0; c < n; ++c)
                ASSERT_EQ(out[(size_t(y) * plane.width() + x) * n + c],
                          int(c) == channel ? s.sample(x + d.sizes.left_margin, y + d.sizes.top_margin) : 0)
                    << x << "," << y << " channel " << c;
        }
}

// Seven characters a row: six digits and the terminator of the string literal. A digit is an index
// into "RGBG": 0 red, 1 green, 2 blue.
const char kXTrans[6][7] = {"110112", "112110", "201021", "112110", "110112", "021201"};

void setXTrans(Sensor& s)
{
    // Has to precede fill() for the record to be flagged as X-Trans; after fill() the test must
    // set the flag itself.
    s.data().idata.filters = 9;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            s.data().idata.xtrans[r][c] = char(kXTrans[r][c] - '0');
}

// The k-th smallest value (1-based) of the colour's sites, the reference for a percentile with
// distinct values: the count reaches k first there.
uint16_t kthValue(const std::vector<uint32_t>& histogram, uint64_t k)
{
    // Adds up the bins until k samples are covered. With fewer than k samples in the histogram the
    // result is 0.
    uint64_t sum = 0;
    uint32_t bin = 0;
    for (uint32_t count : histogram) {
        sum += count;
        if (sum >= k)
            return uint16_t(bin);
        ++bin;
    }
    return 0;
}

// Rounds up: for 1728 and 256, (1728 + 255) / 256 = 7, where the plain quotient is 6.
uint64_t ceilDiv(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

std::vector<uint16_t> listToVector(const std::list<uint16_t>& list)
{
    return std::vector<uint16_t>(list.begin(), list.end());
}

PixelPlane marker()
{
    // A small gray plane whose size no successful read in these tests produces, so finding it 3
    // wide after a call shows that the plane was not replaced.
    return PixelPlane(GraySet, -2, ISize(3, 2), nullptr);
}

} // namespace

TEST(RawReaders, ColorNumbersByLetter)
{
    // Opened before the first call, so the four known letters are shown to log nothing and the
    // list ends with the single line for 'X'.
    LogCapture log;
    EXPECT_EQ(color_num_by_char('R'), 0);
    EXPECT_EQ(color_num_by_char('G'), 1);
    EXPECT_EQ(color_num_by_char('B'), 2);
    EXPECT_EQ(color_num_by_char('E'), 3);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(color_num_by_char('X'), -1);
    EXPECT_EQ(log.lines(), QStringList{"color_num_by_char: unknown component in raw data"});
}

TEST(RawReaders, PatternLookupsReadTheirEntryFromAPrivateCopy)
{
    // Byte i holds i, so a lookup returns the index it used. For the 6 x 6 pattern, (7, 13)
    // reduces to (1, 1) and gives 1 * 6 + 1 = 7.
    QByteArray bytes(36, '\0');
    for (int i = 0; i < 36; ++i)
        bytes[i] = char(i);
    const CfaPattern2x8 bayer(bytes);
    const CfaPattern4x4 rotated(bytes);
    const CfaPattern6x6 xtrans(bytes);
    // Overwrites the source once the lookups are built. If they still read the caller's bytes, the
    // values below would be 0x7f.
    bytes.fill('\x7f');
    EXPECT_EQ(xtrans.Color(7, 13), 7);
    // Two columns by eight rows: (3, 9) becomes (1, 1), index 1 * 2 + 1 = 3. The 4 x 4 lookup
    // turns (6, 5) into (2, 1), index 1 * 4 + 2 = 6.
    EXPECT_EQ(bayer.Color(3, 9), 3);
    EXPECT_EQ(rotated.Color(6, 5), 6);
    EXPECT_EQ(bayer.Color(0xFFFFFFFFu, 0xFFFFFFFFu), 15);
    // 0xFFFFFFFF % 6 is 3, so the index is 3 * 6 + 3 = 21. Coordinates must be reduced as unsigned
    // numbers; taken as signed, this one would be -1.
    EXPECT_EQ(xtrans.Color(0xFFFFFFFFu, 0xFFFFFFFFu), (0xFFFFFFFFu % 6) * 6 + 0xFFFFFFFFu % 6);
}

TEST(RawReaders, HistogramPercentile)
{
    // The result is the first bin where 256 times the running count reaches the threshold. With
    // counts {0, 0, 1, 1}, a threshold of 256 is met in bin 2 and 257 in bin 3. A threshold of 0
    // gives bin 0, and so does one that the total cannot reach.
    const struct Case {
        const char* what;
        std::vector<uint32_t> histogram;
        uint64_t threshold;
        uint32_t bin;
    } cases[] = {
        {"empty", {}, 5, 0},
        {"threshold 0", {0, 3, 4}, 0, 0},
        {"reached in the bin", {0, 0, 1, 1}, 256, 2},
        {"needs two counts", {0, 0, 1, 1}, 257, 3},
        {"above 256 times the total", {1, 1}, 513, 0},
        {"exactly 256 times the total", {1, 1}, 512, 1},
        // 2^24 counts times 256 wraps a 32-bit sum to 0.
        {"wide sum", {0, 1u << 24}, 1, 1},
        {"threshold above 32 bits", {0, 0xFFFFFFFFu, 0xFFFFFFFFu}, uint64_t(0xFFFFFFFFu) * 300, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistogramPercentile(c.histogram, c.threshold), c.bin) << c.what;
}

// Odd margins on a Bayer frame and margins off the period of an X-Trans frame: every visible
// site lands in the channel LibRaw's pattern gives it at its visible position.
TEST(RawReaders, SitesGoToTheirVisibleColourWhateverTheMargins)
{
    const struct Case {
        const char* what;
        uint32_t left, top;
        bool xtrans;
    } cases[] = {
        {"Bayer, no margins", 0, 0, false}, {"Bayer, odd margins", 3, 1, false},
        {"Bayer, odd top", 2, 5, false},    {"X-Trans, no margins", 0, 0, true},
        {"X-Trans, margins 6", 6, 6, true}, {"X-Trans, margins 4 and 1", 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sensor s(24, 20, c.left, c.top);
        s.data().idata.filters = 0x16161616; // BGGR rows: a pattern that changes under a shift
        if (c.xtrans)
            setXTrans(s);
        // Cuts one column and two rows at the far edges, so the frame is larger than the active
        // area on those sides too, and RightMargin must come out as 1.
        s.setVisible(24 - c.left - 1, 20 - c.top - 2);
        RawImageRecord& record = s.fill();
        ASSERT_EQ(record.IsXTrans, c.xtrans);
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        EXPECT_EQ(record.CFAPattern.size(), c.xtrans ? 36 : 16);
        EXPECT_EQ(record.RightMargin, 1u);
        // Letter 3 is the second G of "RGBG" and shares channel 1 with the first.
        expectSitesInTheirChannels(s, plane, rgb16(), [](int letter) { return letter == 3 ? 1 : letter; });
    }
}

// A flat grey sensor with odd margins, read and then demosaiced with the pattern the reader left:
// grey everywhere, as only a pattern that matches the delivered plane gives.
TEST(RawReaders, FlatGreyWithOddMarginsDemosaicsGrey)
{
    for (uint32_t left : {0u, 1u, 3u}) {
        SCOPED_TRACE(left);
        Sensor s(30, 24, left, 1, "RGBG", 0x16161616);
        for (size_t i = 0; i < s.samples.size(); ++i) {
            const uint32_t x = uint32_t(i % 30), y = uint32_t(i / 30);
            // Only the visible sites are grey; the margins hold something else.
            s.samples[i] = x < left || y < 1 ? 60000 : 20000;
        }
        RawImageRecord& record = s.fill();
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        // A site taken for the wrong colour would bring the 0 of an empty channel into the
        // interpolation, and one read from a margin would bring in 60000. Either way some pixel
        // would not be exactly 20000.
        DeMosaicBayer(plane, record.CFAPattern, nullptr);
        const std::vector<uint16_t> out = pixels(plane, rgb16());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], 20000) << "pixel " << i / 3 << " channel " << i % 3;
    }
}

TEST(RawReaders, FourColourSitesGoToTheirLetterSlot)
{
    for (uint32_t margin : {0u, 1u, 3u}) {
        SCOPED_TRACE(margin);
        // The top margin is one larger than the left, so exactly one of the two is odd in each
        // pass and row and column offsets are tested apart.
        Sensor s(20, 18, margin, margin + 1, "GMCY", 0xE1E4E1E4);
        s.data().idata.colors = 4;
        // The width leaves the same margin on the right as on the left; the height reaches the
        // last row. For a margin of 3 that is 14 x 14 in a 20 x 18 frame with top margin 4.
        s.setVisible(20 - 2 * margin, 17 - margin);
        RawImageRecord& record = s.fill();
        ASSERT_TRUE(record.IsGmcy);
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        expectSitesInTheirChannels(s, plane, gmcy16(), [](int letter) { return letter; });
        EXPECT_EQ(record.AsShotNeutral, record.AutoNeutral);
        ASSERT_EQ(record.AutoNeutral.size(), 4u);
        auto neutral = record.AutoNeutral.begin();
        // The multipliers are the reciprocals of the neutral: a neutral of 0.5 gives a white
        // balance of 2.
        for (int k = 0; k < 4; ++k, ++neutral)
            EXPECT_EQ(record.WhiteBalance[k], float(1.0 / *neutral));
    }
}

// Black levels as the raw frame's percentiles. Sample values are distinct, so the percentile is
// the k-th smallest value of the colour, k = ceil(threshold / 256).
TEST(RawReaders, BlackLevelEstimates)
{
    const struct Case {
        const char* what;
        bool xtrans, gmcy, exr, presetBlack;
        // The threshold is the number of sites over the divisor. For Bayer red, 6912 / 4 = 1728
        // leads to the 7th smallest value of that colour. The EXR divisors are an eighth as large,
        // so the threshold becomes 13824 and the 54th smallest is taken.
        std::vector<double> divisors; // empty: the levels are kept
    } cases[] = {
        {"Bayer", false, false, false, false, {4, 2, 4}},
        {"Bayer with a black pattern", false, false, false, true, {}},
        {"EXR Bayer", false, false, true, false, {4.0 / 8, 2.0 / 8, 4.0 / 8}},
        {"X-Trans", true, false, false, false, {2, 1, 2}},
        {"X-Trans, EXR", true, false, true, false, {2.0 / 8, 1.0 / 8, 2.0 / 8}},
        {"GMCY, levels given", false, true, false, true, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 96 x 72 raw, 80 x 60 output: N differs between the frame and the output.
        Sensor s(96, 72, 4, 6, c.gmcy ? "GMCY" : "RGBG", c.gmcy ? 0xE1E4E1E4 : 0x94949494);
        for (size_t i = 0; i < s.samples.size(); ++i)
            s.samples[i] = uint16_t((i * 7919) % 65536); // distinct: 7919 is prime to 65536
        s.setVisible(80, 60);
        if (c.gmcy)
            s.data().idata.colors = 4;
        if (c.xtrans)
            setXTrans(s);
        RawImageRecord& record = s.fill();
        record.IsExr = c.exr;
        const std::vector<uint16_t> preset = {11, 12, 13, 14};
        // Levels present before the read are kept for Bayer but replaced by estimates for GMCY,
        // which is why that case has both a preset and divisors.
        if (c.presetBlack)
            record.BlackLevels.assign(preset.begin(), preset.begin() + (c.gmcy ? 4 : 3));
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        if (c.divisors.empty()) {
            EXPECT_EQ(listToVector(record.BlackLevels), std::vector<uint16_t>(preset.begin(), preset.begin() + 3));
            continue;
        }
        // GMCY counts the 80 x 60 = 4800 output sites, the others the 96 x 72 = 6912 sites of the
        // whole frame. The GMCY threshold is 4800 / 4 = 1200, hence the 5th smallest value.
        const uint64_t n = c.gmcy ? 80 * 60 : 96 * 72;
        std::vector<uint16_t> expected;
        auto histogram = record.Histograms.begin();
        for (double divisor : c.divisors) {
            // Divided as double because the EXR divisors are fractions, such as 4.0 / 8 = 0.5, and
            // then cut to an integer.
            const uint64_t threshold = c.gmcy ? n / 4 : uint64_t(double(n) / divisor);
            expected.push_back(kthValue(*histogram++, ceilDiv(threshold, 256)));
        }
        EXPECT_EQ(listToVector(record.BlackLevels), expected);
        // Guards the comparison itself: kthValue gives 0 for a histogram with too few samples, and
        // zeros on both sides would match.
        EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0);
    }
}

TEST(RawReaders, FullColourReaders)
{
    const uint32_t w = 6, h = 5;
    // Filled below with 1000 to 1089 for three colours and 5000 to 5119 for four, so a pixel tells
    // which of the two images it was read from.
    std::vector<uint16_t> three(size_t(w) * h * 3), four(size_t(w) * h * 4);
    for (size_t i = 0; i < three.size(); ++i)
        three[i] = uint16_t(1000 + i);
    for (size_t i = 0; i < four.size(); ++i)
        four[i] = uint16_t(5000 + i);
    const struct Case {
        const char* what;
        int colours;
        bool rawImage, color3, color4;
        const char* error; // null: read
    } cases[] = {
        {"one colour", 1, true, false, false, nullptr},
        {"three colours, only color3_image", 3, false, true, false, nullptr},
        {"three colours, color4_image first", 3, true, true, true, nullptr},
        {"two colours", 2, false, true, false, nullptr},
        {"three colours, no colour image", 3, true, false, false, "ReadFullColorImage: empty data-source"},
        {"one colour, no raw image", 1, false, true, false, "ReadFullColorImage: empty data-source"},
        {"nothing", 3, false, false, false, "ReadFullColorImage: rawdata and color4_image are null"},
        {"four colours", 4, false, false, true, "ReadImage: unsupported image type or colorspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sensor s(w, h, 1, 2);
        s.setVisible(w - 2, h - 2);
        // A filters word of 0 means no mosaic; fill() then flags the record as full colour, which
        // the assertion below makes sure of.
        s.data().idata.filters = 0;
        s.data().idata.colors = c.colours;
        std::strcpy(s.data().idata.cdesc, c.colours == 1 ? "G" : "RGBG");
        if (!c.rawImage)
            s.data().rawdata.raw_image = nullptr;
        // LibRaw declares these images as pointers to groups of 3 or 4 samples, while the test
        // data is a flat vector, hence the casts.
        if (c.color3)
            s.data().rawdata.color3_image = reinterpret_cast<uint16_t(*)[3]>(three.data());
        // Where both colour images are set, this one is expected to be used; its fourth sample is
        // not delivered.
        if (c.color4)
            s.data().rawdata.color4_image = reinterpret_cast<uint16_t(*)[4]>(four.data());
        RawImageRecord& record = s.fill();
        record.ColorCount = uint32_t(c.colours);
        ASSERT_TRUE(record.IsFullColor);
        LogCapture log;
        PixelPlane plane = marker();
        const bool read = ReadImage(record, *s.raw, plane);
        if (c.error) {
            EXPECT_FALSE(read);
            EXPECT_EQ(log.lines(), QStringList{c.error});
            EXPECT_EQ(plane.width(), 3);
            EXPECT_EQ(plane.channels(), ChannelSet(GraySet));
            continue;
        }
        ASSERT_TRUE(read) << log.lines().join('\n').toStdString();
        ASSERT_EQ(plane.width(), int(w - 2));
        ASSERT_EQ(plane.height(), int(h - 2));
        EXPECT_EQ(plane.channels(), ChannelSet(c.colours == 1 ? GraySet : RgbSet));
        EXPECT_EQ(record.Histograms.size(), size_t(c.colours));
        const PixelFormat gray(GraySet, -2);
        const std::vector<uint16_t> out = pixels(plane, c.colours == 1 ? gray : rgb16());
        const uint32_t n = c.colours == 1 ? 1 : 3;
        for (uint32_t y = 0; y < h - 2; ++y)
            for (uint32_t x = 0; x < w - 2; ++x)
                for (uint32_t k = 0; k < n; ++k) {
                    // Frame index of the visible pixel, with top margin 2 and left margin 1: pixel
                    // (0, 0) is site 2 * 6 + 1 = 13.
                    const size_t site = size_t(y + 2) * w + x + 1;
                    // Stays 0 for the third channel of a two-colour image, which is still
                    // delivered as an RGB plane.
                    uint16_t expected = 0;
                    if (c.colours == 1)
                        expected = s.samples[site];
                    else if (int(k) < c.colours)
                        expected = c.color4 ? four[site * 4 + k] : three[site * 3 + k];
                    ASSERT_EQ(out[(size_t(y) * (w - 2) + x) * n + k], expected) << x << "," << y << "," << k;
                }
    }
}

TEST(RawReaders, ReaderChoiceByFlags)
{
    // Several cases also set flags of lower rank: full colour wins over Fuji, Fuji over GMCY, and
    // GMCY over RGBG. With no flag set, ReadImage reports the failure itself.
    const struct Case {
        const char* what;
        bool fullColor, fujiRotated, direct, gmcy, rgbg;
        const char* message; // what the chosen reader says without a raw image
    } cases[] = {
        {"full colour and every other flag", true, true, true, true, true,
         "ReadFullColorImage: rawdata and color4_image are null"},
        {"Fuji before GMCY", false, true, false, true, true, "ReadRafImage: rawdata -> raw image is null"},
        {"direct Fuji", false, true, true, false, true, "ReadDirectRafImage: rawdata -> raw image is null"},
        {"GMCY and RGBG", false, false, false, true, true, "ReadGMCYImage: rawdata -> raw image is null"},
        {"RGBG", false, false, false, false, true, "ReadBayerImage: rawdata -> raw image is null"},
        {"none", false, false, false, false, false, "ReadImage: unknown colorspace type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sensor s(8, 8);
        // Without a raw image the chosen reader stops at an early check and names itself in the
        // log, so the choice can be seen without any pixels.
        s.data().rawdata.raw_image = nullptr;
        RawImageRecord& record = s.fill();
        record.IsFullColor = c.fullColor;
        record.IsFujiRotated = c.fujiRotated;
        record.IsDirectRafCamera = c.direct;
        record.IsGmcy = c.gmcy;
        record.IsRgbg = c.rgbg;
        LogCapture log;
        PixelPlane plane = marker();
        EXPECT_FALSE(ReadImage(record, *s.raw, plane));
        EXPECT_EQ(log.lines(), QStringList{c.message});
        EXPECT_EQ(plane.width(), 3);
    }
}

TEST(RawReaders, FailuresLeaveThePlane)
{
    const struct Case {
        const char* what;
        // Runs after fill(), so it decides which side is spoilt: s.data() changes the processor
        // behind a finished record, s.record changes the record itself.
        std::function<void(Sensor&)> change;
        const char* message;
    } cases[] = {
        {"Bayer, empty frame",
         [](Sensor& s) { s.data().rawdata.sizes.raw_height = 0; }, "ReadBayerImage: rawdata -> raw image is null"},
        {"Bayer, one colour", [](Sensor& s) { s.record.ColorCount = 1; },
         "ReadImage: unsupported image type or colorspace"},
        {"Bayer, short pitch", [](Sensor& s) { s.data().rawdata.sizes.raw_pitch = 8 * 2 - 1; },
         "ReadBayerImage: Access violation in read image"},
        {"Bayer, unknown letter",
         [](Sensor& s) { s.data().idata.cdesc[1] = 'X'; },
         // once for each of the eight pattern entries with that letter
         "color_num_by_char: unknown component in raw data\ncolor_num_by_char: unknown component in raw data\n"
         "color_num_by_char: unknown component in raw data\ncolor_num_by_char: unknown component in raw data\n"
         "color_num_by_char: unknown component in raw data\ncolor_num_by_char: unknown component in raw data\n"
         "color_num_by_char: unknown component in raw data\ncolor_num_by_char: unknown component in raw data\n"
         "ReadBayerImage: Access violation in read image"},
        {"Bayer, emerald has no slot",
         [](Sensor& s) { s.data().idata.cdesc[2] = 'E'; }, "ReadBayerImage: Access violation in read image"},
        {"X-Trans, index outside the letters",
         [](Sensor& s) {
             // The pattern is set after fill() here, so the record's flag has to be set by hand as
             // well. cdesc has letters at 0 to 3, and the 5 written below lies outside them.
             setXTrans(s);
             s.record.IsXTrans = true;
             s.data().idata.xtrans[2][3] = 5;
         },
         "ReadBayerImage: Access violation in read image"},
        {"Bayer, active area past the frame", [](Sensor& s) { s.setVisible(8, 8); },
         "ReadBayerImage: Access violation in read image"},
        {"GMCY, eight bits",
         [](Sensor& s) {
             s.record.IsGmcy = true;
             s.record.BitsPerSample = 8;
         },
         "ReadGMCYImage: not supported color space"},
        {"GMCY, one colour",
         [](Sensor& s) {
             s.record.IsGmcy = true;
             s.record.ColorCount = 1;
         },
         "ReadGMCYImage: not supported color space"},
        {"GMCY, short pitch",
         [](Sensor& s) {
             s.record.IsGmcy = true;
             s.data().rawdata.sizes.raw_pitch = 2;
         },
         "ReadGMCYImage: Access violation in read image"},
        {"direct RAF, one colour",
         [](Sensor& s) {
             s.record.IsFujiRotated = s.record.IsDirectRafCamera = true;
             s.record.ColorCount = 1;
         },
         "ReadDirectRafImage: unsupported image type or colorspace"},
        {"RAF, one colour",
         [](Sensor& s) {
             s.record.IsFujiRotated = true;
             s.record.ColorCount = 1;
         },
         "ReadRafImage: unsupported image type or colorspace"},
        {"RAF, odd top margin",
         [](Sensor& s) {
             s.record.IsFujiRotated = true;
             s.record.TopMargin = 1;
         },
         "ReadRafImage: Access violation in read image"},
        {"RAF, wide frame smaller than the fixed size",
         [](Sensor& s) {
             s.record.IsFujiRotated = true;
             // Height 6 against width 8 makes the frame wide, the layout that is read with a fixed
             // size, which this small frame cannot hold.
             s.data().rawdata.sizes.raw_height = 6;
         },
         "ReadRafImage: Access violation in read image"},
        {"direct RAF, unknown letter",
         [](Sensor& s) {
             s.record.IsFujiRotated = s.record.IsDirectRafCamera = true;
             s.data().idata.cdesc[0] = 'Q';
         },
         "color_num_by_char: unknown component in raw data\ncolor_num_by_char: unknown component in raw "
         "data\nReadDirectRafImage: Access violation in read image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A layout with a margin of 1 on all four sides once the visible size is set: 8 - 1 - 6
        // and 10 - 1 - 8 both leave 1. The change in each case then accounts for the failure.
        Sensor s(8, 10, 1, 1);
        s.setVisible(6, 8);
        s.fill();
        c.change(s);
        LogCapture log;
        PixelPlane plane = marker();
        EXPECT_FALSE(ReadImage(s.record, *s.raw, plane));
        // Compares the whole log, so the number of lines and their order count too.
        EXPECT_EQ(log.lines().join('\n'), QString::fromLatin1(c.message));
        EXPECT_EQ(plane.width(), 3);
        EXPECT_EQ(plane.height(), 2);
        EXPECT_EQ(plane.channels(), ChannelSet(GraySet));
    }
}

TEST(RawReaders, SizesTheImageCheckRefusesThrowBeforeAnyBuffer)
{
    // Only 64 samples stand behind raw_image, so a read that went past the size check would soon
    // leave the buffer.
    Sensor s(8, 8);
    s.fill();
    // A frame of 65535 x 65535 sites, its samples never there: the size check stops the read.
    s.data().rawdata.sizes.raw_width = s.data().rawdata.sizes.raw_height = 65535;
    s.setVisible(65535, 65535);
    PixelPlane plane = marker();
    // This failure is thrown, where the others return false; the caller's plane must stay as it
    // was all the same.
    EXPECT_THROW(ReadImage(s.record, *s.raw, plane), FileFormatError);
    EXPECT_EQ(plane.width(), 3);
}

// A Fuji DNG reads the whole raw frame with the rotated pattern.
TEST(RawReaders, FujiDngKeepsTheWholeFrame)
{
    Sensor s(12, 10);
    // A DNG version together with a Fuji width selects this path: the record is not flagged as
    // rotated, yet its FujiWidth is above 0.
    s.data().idata.dng_version = 0x01040000;
    s.data().rawdata.ioparams.fuji_width = 6;
    RawImageRecord& record = s.fill();
    ASSERT_FALSE(record.IsFujiRotated);
    ASSERT_GT(int32_t(record.FujiWidth), 0);
    PixelPlane plane = marker();
    ASSERT_TRUE(ReadImage(record, *s.raw, plane));
    EXPECT_EQ(plane.width(), 12);
    EXPECT_EQ(plane.height(), 10);
    // RGGB at the corner: F(0,0) R, F(0,1) G, F(1,0) G, F(1,1) B.
    EXPECT_EQ(record.CFAPattern, QByteArray("\1\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0", 16));
    const std::vector<uint16_t> out = pixels(plane, rgb16());
    // Looks the channels up through the pattern the reader left, with no margin added, since plane
    // and frame share their corner.
    const CfaPattern4x4 lookup(record.CFAPattern);
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < 12; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                ASSERT_EQ(out[(y * 12 + x) * 3 + c], c == lookup.Color(x, y) ? s.sample(x, y) : 0);
}

TEST(RawReaders, SuperCcdFrames)
{
    const QByteArray rotated("\1\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0", 16);
    // The colours by which the tall frame's sites are checked: even rows alternate red and blue,
    // odd rows are green. The literals hold zero bytes, hence the explicit length of 16.
    const QByteArray superCcd("\0\2\0\2\1\1\1\1\2\0\2\0\1\1\1\1", 16);
    {
        SCOPED_TRACE("tall frame");
        Sensor s(6, 10);
        RawImageRecord& record = s.fill();
        record.IsFujiRotated = true;
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        ASSERT_EQ(plane.width(), 12);
        ASSERT_EQ(plane.height(), 5);
        EXPECT_EQ(record.CFAPattern, rotated);
        const std::vector<uint16_t> out = pixels(plane, rgb16());
        const CfaPattern4x4 read(superCcd);
        for (uint32_t k = 0; k < 5; ++k)
            for (uint32_t j = 0; j < 6; ++j)
                for (uint32_t q = 0; q < 2; ++q) {
                    // Two frame rows interleave into one output row: site (j, 2k + q) goes to
                    // column 2j + q of row k, which turns 6 x 10 into 12 x 5. Frame site (1, 3)
                    // ends in column 3 of row 1.
                    const uint32_t y = 2 * k + q;
                    for (uint32_t c = 0; c < 3; ++c)
                        ASSERT_EQ(out[(k * 12 + 2 * j + q) * 3 + c], c == read.Color(j, y) ? s.sample(j, y) : 0)
                            << j << "," << y;
                }
        EXPECT_EQ(record.OutputWidth, 12u);
        EXPECT_EQ(record.OutputHeight, 5u);
    }
    {
        SCOPED_TRACE("wide frame");
        // Wider than tall, so the output has the fixed size of 2944 x 1084 and does not follow the
        // frame's width. At two frame rows to one output row, 1084 rows use up the 2168 given
        // here.
        Sensor s(2200, 2168);
        RawImageRecord& record = s.fill();
        record.IsFujiRotated = true;
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        EXPECT_EQ(plane.width(), 2944);
        EXPECT_EQ(plane.height(), 1084);
        // Row stride of the file: output row 1, column 1 is frame row 3, column 0.
        const std::vector<uint16_t> out = pixels(plane, rgb16());
        const size_t at = (size_t(2944) + 1) * 3;
        // One channel holds the sample and the others are 0, so the sum gives the value without
        // naming its colour.
        EXPECT_EQ(out[at] + out[at + 1] + out[at + 2], s.sample(0, 3));
    }
    {
        SCOPED_TRACE("direct, margins");
        // The direct reader takes the left and top margins off the far sides too: 14 - 2 * 2 = 10
        // columns and 11 - 2 * 1 = 9 rows, so the right margin becomes 2 and the bottom one 1.
        Sensor s(14, 11, 2, 1);
        RawImageRecord& record = s.fill();
        record.IsFujiRotated = record.IsDirectRafCamera = true;
        const std::vector<uint16_t> black = {1, 2, 3};
        record.BlackLevels.assign(black.begin(), black.end());
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *s.raw, plane));
        ASSERT_EQ(plane.width(), 10);
        ASSERT_EQ(plane.height(), 9);
        EXPECT_EQ(record.RightMargin, 2u);
        EXPECT_EQ(record.BottomMargin, 1u);
        EXPECT_EQ(record.CFAPattern, rotated);
        EXPECT_EQ(listToVector(record.BlackLevels), black);
        const std::vector<uint16_t> out = pixels(plane, rgb16());
        // Here the pattern is looked up at the frame position, margins added, for the colour as
        // well as for the sample.
        const CfaPattern4x4 lookup(rotated);
        for (uint32_t y = 0; y < 9; ++y)
            for (uint32_t x = 0; x < 10; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(out[(y * 10 + x) * 3 + c], c == lookup.Color(x + 2, y + 1) ? s.sample(x + 2, y + 1) : 0);
    }
}

// The DNG fixtures against LibRaw's own programs.
namespace {

// Keeps zero sizes and no data when the file cannot be opened, which the callers' size checks then
// report.
struct Tiff16 {
    uint32_t width = 0, height = 0, samples = 0;
    std::vector<uint16_t> data;
};

// The single uncompressed strip of a little-endian 16-bit TIFF as LibRaw's samples write it.
Tiff16 readTiff16(const QString& path)
{
    QFile file(path);
    Tiff16 t;
    if (!file.open(QIODevice::ReadOnly))
        return t;
    const QByteArray b = file.readAll();
    // The bytes go through uint8_t because char may be signed: 0xFF would otherwise widen to a
    // number with all its high bits set.
    auto u16 = [&](int at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t ifd = u32(4);
    uint32_t offset = 0;
    for (uint32_t i = 0, n = u16(ifd); i < n; ++i) {
        // The directory at ifd has a two-byte count and then entries of 12 bytes, with the tag at
        // 0, the type at 2 and the value at 8. Entry 2 starts at ifd + 26.
        const int e = ifd + 2 + 12 * i;
        const uint32_t tag = u16(e), type = u16(e + 2);
        // Type 3 is a 16-bit number in the front half of the four-byte field. The strip offset can
        // be taken from the entry itself because there is one strip; with several, the field would
        // point to a list.
        const uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256)
            t.width = value;
        else if (tag == 257)
            t.height = value;
        else if (tag == 277)
            t.samples = value;
        else if (tag == 273)
            offset = value;
    }
    t.data.resize(size_t(t.width) * t.height * t.samples);
    // Data that would run past the end of the file gives an empty vector while the sizes stay, so
    // callers have to test the data as well.
    if (offset + t.data.size() * 2 <= size_t(b.size()))
        std::memcpy(t.data.data(), b.constData() + offset, t.data.size() * 2);
    else
        t.data.clear();
    return t;
}

Tiff16 runLibRawSample(const char* fixture, const std::vector<std::string>& program)
{
    const std::string path = vftest::dngFixtures().path(fixture).toStdString();
    // program[0] is the path of the executable; the rest are its options, and the fixture's path
    // goes last.
    std::vector<std::string> args(program.begin() + 1, program.end());
    args.push_back(path);
    const vftest::ChildResult result = vftest::runChild(program[0], args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const QString out = QString::fromStdString(path + ".tiff");
    Tiff16 t = readTiff16(out);
    // Both programs write to the same name, the fixture's path with .tiff added, so the file is
    // removed before a later run could take it for its own output.
    QFile::remove(out);
    return t;
}

} // namespace

TEST(RawReaders, DngSensorValuesMatchLibRawsPrograms)
{
    const struct Case {
        const char* fixture;
        bool mosaic;      // dcraw_emu without interpolation gives each site's channel
        bool rawFrame;    // unprocessed_raw reads it
    } cases[] = {
        {"bayer.dng", true, true},      {"described.dng", true, true},     {"xtrans.dng", true, true},
        {"gmcy.dng", false, true},      {"linear-mono.dng", false, true}, {"linear-rgb.dng", false, false},
        {"activearea.dng", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        vftest::DngProcessor dng(c.fixture);
        RawImageRecord record;
        FillCameraSensor(record, *dng.raw);
        LogCapture log;
        PixelPlane plane = marker();
        ASSERT_TRUE(ReadImage(record, *dng.raw, plane)) << log.lines().join('\n').toStdString();
        const libraw_image_sizes_t& sizes = dng.raw->imgdata.sizes;
        ASSERT_EQ(plane.width(), int(sizes.width));
        ASSERT_EQ(plane.height(), int(sizes.height));
        // The gray format is a temporary, so the whole expression yields a temporary copy, whose
        // life the const reference extends to the end of the loop body.
        const PixelFormat& format = record.IsGmcy ? gmcy16()
                                    : record.ColorCount == 1 && record.IsFullColor ? PixelFormat(GraySet, -2)
                                                                                   : rgb16();
        const uint32_t n = format.count();
        const std::vector<uint16_t> out = pixels(plane, format);
        if (c.rawFrame) {
            // This output covers the full frame, which is why it is compared with raw_width and
            // raw_height and indexed with the margins added.
            const Tiff16 frame = runLibRawSample(c.fixture, {"/usr/bin/unprocessed_raw", "-q", "-T"});
            ASSERT_EQ(frame.width, uint32_t(sizes.raw_width));
            ASSERT_EQ(frame.height, uint32_t(sizes.raw_height));
            ASSERT_FALSE(frame.data.empty());
            for (uint32_t y = 0; y < uint32_t(plane.height()); ++y)
                for (uint32_t x = 0; x < uint32_t(plane.width()); ++x) {
                    // A mosaic site has its sample in one channel and 0 in the rest, so the sum is
                    // the raw value whatever the colour; the dcraw_emu comparison below tests the
                    // channel. A mono plane has a single term.
                    uint32_t sum = 0;
                    for (uint32_t k = 0; k < n; ++k)
                        sum += out[(size_t(y) * plane.width() + x) * n + k];
                    ASSERT_EQ(sum, frame.data[size_t(y + sizes.top_margin) * frame.width + x + sizes.left_margin])
                        << x << "," << y;
                }
        } else if (record.IsFullColor) {
            // Three samples per site, as the file stores them.
            const auto* colour = dng.raw->imgdata.rawdata.color3_image;
            const auto* colour4 = dng.raw->imgdata.rawdata.color4_image;
            ASSERT_TRUE(colour || colour4);
            // The same index runs through the plane and LibRaw's image, which holds as long as the
            // fixture's frame has no margins.
            for (size_t i = 0; i < out.size() / 3; ++i)
                for (uint32_t k = 0; k < 3; ++k)
                    ASSERT_EQ(out[i * 3 + k], colour4 ? colour4[i][k] : colour[i][k]);
        }
        if (c.mosaic) {
            // The options switch off what would change a value: no interpolation, raw colour,
            // multipliers of 1, no automatic brightening, 16 bits, linear gamma, black 0 and white
            // 65535. What remains is each sample in its own channel.
            const Tiff16 sites = runLibRawSample(
                c.fixture, {"/usr/bin/dcraw_emu", "-disinterp", "-o", "0", "-r", "1", "1", "1", "1", "-W", "-6", "-g",
                            "1", "1", "-k", "0", "-S", "65535", "-T"});
            ASSERT_EQ(sites.width, uint32_t(plane.width()));
            ASSERT_EQ(sites.height, uint32_t(plane.height()));
            ASSERT_EQ(sites.samples, 3u);
            ASSERT_EQ(sites.data.size(), out.size());
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], sites.data[i]) << "pixel " << i / 3 << " channel " << i % 3;
        }
        if (std::string(c.fixture) == "described.dng") {
            // Its black pattern is the record's black levels, kept as they are.
            EXPECT_FALSE(record.BlackLevels.empty());
        }
        // One neutral value for each delivered colour: four for GMCY, one for mono, three
        // otherwise.
        EXPECT_EQ(record.AutoNeutral.size(), record.IsGmcy ? 4u : record.ColorCount == 1 ? 1u : 3u);
    }
}
