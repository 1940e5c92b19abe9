// Histogram bars drawn into small images, every pixel against bars worked out by hand.

#include "pixels/HistogramData.h"
#include "widgets/HistogramImage.h"

#include <QImage>
#include <QSize>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zenfa::DataStorage::Histogram;
using Zenfa::GUI::drawHistogramImage;
using Zenfa::GUI::RenderHistogram;

// Checks drawHistogramImage, which paints into an image it is handed, and RenderHistogram, which
// returns a new one, by comparing pixels. The helper hist builds the input, blank supplies a
// magenta image, and picture turns the result into rows of text to set beside the expected bars.
// Bars stand on the bottom row, their heights are rounded up, and the scale is the smaller of the
// peak and four times the mean. The tests share constants but no changing state, so their order
// does not matter.
constexpr QRgb kBack = 0xFF202020;
const QColor kBackground(0x20, 0x20, 0x20);
// The alpha of the foreground is not used: bars are opaque.
const QColor kForeground(10, 20, 30, 100);
// kForeground as it must appear in the image: 10, 20, 30 is 0A, 14, 1E, with the alpha of 100
// replaced by FF.
constexpr QRgb kFore = 0xFF0A141E;

// Sets just the channel and the bins; whatever else a Histogram holds keeps its default.
Histogram hist(int channel, std::vector<std::uint32_t> bins)
{
    Histogram h;
    h.channel = channel;
    h.bins = std::move(bins);
    return h;
}

// Rows top to bottom, one character per pixel through the legend; '?' for anything else.
std::vector<std::string> picture(const QImage& image, const std::vector<std::pair<char, QRgb>>& legend)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // An unexpected colour stays in the text as '?', so a failed comparison shows where it
            // is instead of stopping at the first bad pixel.
            char c = '?';
            for (const auto& [symbol, rgb] : legend)
                if (image.pixel(x, y) == rgb)
                    c = symbol;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// Magenta is in none of the legends, so a pixel the drawing code skips shows up as '?' and cannot
// pass for background.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

TEST(HistogramImage, OneChannelBarsRoundUp)
{
    // Peak 4 (4 x mean 2 is larger); bars ceil(bin x 5 / 4) = 2, 3, 4, 5.
    const std::vector<Histogram> list{hist(3, {9, 9, 9, 9}), hist(2, {1, 2, 3, 4})};
    // The channel 3 entry comes first in the list and would fill all four columns, so the stepped
    // picture also proves that the histogram is picked by its channel number and not by its
    // position.
    QImage image = blank(4, 5);
    drawHistogramImage(image, list, 2, true, kBackground, kForeground);
    EXPECT_EQ(picture(image, {{'.', kBack}, {'r', 0xFFE22D11}}),
              (std::vector<std::string>{"...r", "..rr", ".rrr", "rrrr", "rrrr"}));

    // Not coloured: the foreground, opaque.
    drawHistogramImage(image, list, 2, false, kBackground, kForeground);
    // The image still holds the red bars of the first call. Red is missing from this legend, so a
    // bar pixel that was not painted again would read '?'.
    EXPECT_EQ(picture(image, {{'.', kBack}, {'f', kFore}}),
              (std::vector<std::string>{"...f", "..ff", ".fff", "ffff", "ffff"}));
}

// One bin in a 1 x 1 image is its own peak, so the bar covers the single pixel and the test reads
// the pure channel colour.
TEST(HistogramImage, ChannelColours)
{
    // Indexed by channel - 2: the first entry belongs to channel 2 and the last to channel 8.
    const QRgb expected[] = {0xFFE22D11, 0xFF18FF13, 0xFF2125F6, 0xFF00AEEF,
                             0xFFEC008C, 0xFFFFF200, 0xFF000000};
    for (int channel = 2; channel <= 8; ++channel) {
        QImage image = blank(1, 1);
        drawHistogramImage(image, {hist(channel, {5})}, channel, true, kBackground, kForeground);
        EXPECT_EQ(image.pixel(0, 0), expected[channel - 2]) << channel;
    }
    // A channel outside the coloured ones draws in the foreground even when coloured.
    QImage image = blank(1, 1);
    drawHistogramImage(image, {hist(1, {5})}, 1, true, kBackground, kForeground);
    EXPECT_EQ(image.pixel(0, 0), kFore);
}

// Without the cap the scale would be the peak of 106. With P = 60 the spike works out at 106 x 6 /
// 60 = 10.6 rows and has to be cut to 6, while a bin of 2 gives 0.2 and still gets one row.
TEST(HistogramImage, SpikeIsCappedAtFourTimesTheMean)
{
    // Mean 120 / 8 = 15, so P = 60: the spike fills the height and the rest round up to one row.
    QImage image = blank(8, 6);
    drawHistogramImage(image, {hist(4, {2, 2, 2, 2, 2, 2, 2, 106})}, 4, false, kBackground, kForeground);
    EXPECT_EQ(
        picture(image, {{'.', kBack}, {'f', kFore}}),
        (std::vector<std::string>{".......f", ".......f", ".......f", ".......f", ".......f", "ffffffff"}));
}

// The sum of the bins, 5000000000, and the product 4000000000 x 100 both exceed 32 bits. The scale
// is the peak, as four times the mean is 10000000000, so the second bar is 100 x 1 / 4 = 25 rows.
TEST(HistogramImage, LargeCountsDoNotOverflow)
{
    QImage image = blank(2, 100);
    drawHistogramImage(image, {hist(2, {4000000000u, 1000000000u})}, 2, false, kBackground, kForeground);
    int first = 0, second = 0;
    for (int y = 0; y < 100; ++y) {
        // The comparison adds 1 for a lit pixel and 0 otherwise, which gives the height of the bar
        // in each column.
        first += image.pixel(0, y) == kFore;
        second += image.pixel(1, y) == kFore;
    }
    EXPECT_EQ(first, 100);
    EXPECT_EQ(second, 25);
}

// Channel 17 asks for the separate channels drawn together. With peak 4 and height 4 a bin is as
// high as its count: column 0 has red to row 4 and green to row 2, so the lower two rows mix and
// the upper two stay red. Column 1 is the reverse, and the empty channel 4 adds nothing.
TEST(HistogramImage, RedOverGreenMixes)
{
    const std::vector<Histogram> list{hist(2, {4, 2}), hist(3, {2, 4}), hist(4, {0, 0})};
    QImage image = blank(2, 4);
    drawHistogramImage(image, list, 17, true, kBackground, kForeground);
    EXPECT_EQ(picture(image, {{'.', kBack}, {'r', 0xFFE22D11}, {'g', 0xFF18FF13}, {'y', 0xFFE3F012}}),
              (std::vector<std::string>{"rg", "rg", "yy", "yy"}));
}

// Column x has the channels of x's bits on at full height, off elsewhere.
std::vector<Histogram> bitColumns(int firstChannel, int channels)
{
    // One column for each on/off combination of the channels, so 3 channels need 8 columns and 4
    // need 16.
    const int columns = 1 << channels;
    std::vector<Histogram> list;
    for (int c = 0; c < channels; ++c) {
        std::vector<std::uint32_t> bins(size_t(columns), 0);
        for (int x = 0; x < columns; ++x)
            if (x & (1 << (channels - 1 - c)))
                bins[size_t(x)] = 50;
        // The first channel takes the highest bit. With three channels from 2 up, column 6 (binary
        // 110) lights channels 2 and 3 but not 4. Each channel is lit in half the columns, so its
        // mean is 25, the scale stays at the peak of 50 and lit bars reach the full height.
        list.push_back(hist(firstChannel + c, bins));
    }
    return list;
}

// Column numbers serve directly as indices into the expected tables, because bitColumns gives each
// combination of lit channels its own column.
TEST(HistogramImage, MixTables)
{
    // Bit 4 stands for channel 2, bit 2 for channel 3 and bit 1 for channel 4. Entries 4, 2 and 1
    // are therefore the single colours that ChannelColours expects, and the others are mixes.
    const QRgb rgb[] = {kBack,      0xFF2125F6, 0xFF18FF13, 0xFF1AFAF5,
                        0xFFE22D11, 0xFFEC18DF, 0xFFE3F012, 0xFF5E715E};
    // Here bit 8 is channel 5, bit 4 channel 6, bit 2 channel 7 and bit 1 channel 8.
    const QRgb cmyk[] = {kBack,      0xFF000000, 0xFFFFF200, 0xFF7F7C3F, 0xFFEC008C, 0xFF763B5D,
                         0xFFF52B00, 0xFFA34936, 0xFF00AEEF, 0xFF3B6777, 0xFF00F71B, 0xFF36A443,
                         0xFF5000ED, 0xFF58349E, 0xFFF30056, 0xFF7A685E};
    QImage image = blank(8, 1);
    drawHistogramImage(image, bitColumns(2, 3), 17, true, kBackground, kForeground);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.pixel(x, 0), rgb[x]) << "rgb " << x;

    image = blank(16, 1);
    drawHistogramImage(image, bitColumns(5, 4), 17, true, kBackground, kForeground);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(image.pixel(x, 0), cmyk[x]) << "cmyk " << x;

    // Not coloured: every lit pixel in the foreground.
    drawHistogramImage(image, bitColumns(5, 4), 17, false, kBackground, kForeground);
    // Column 0 has no channel lit and must remain background; the other fifteen must look alike
    // however many channels overlap.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(image.pixel(x, 0), x ? kFore : kBack) << "plain " << x;
}

TEST(HistogramImage, InkOverLight)
{
    // Red and cyan both lit: the ink table paints last.
    const std::vector<Histogram> list{hist(2, {8, 8}), hist(5, {8, 0}), hist(17, {1000, 1000})};
    // At a height of one row any non-zero bin lights its pixel, so only the choice of colour is
    // under test.
    QImage image = blank(2, 1);
    drawHistogramImage(image, list, 17, true, kBackground, kForeground);
    // Channel 5 covers channel 2 here without blending: this is its plain colour. In the next
    // column channel 5 is empty and the red shows through.
    EXPECT_EQ(image.pixel(0, 0), 0xFF00AEEFu);
    EXPECT_EQ(image.pixel(1, 0), 0xFFE22D11u);
}

// With nothing to draw, the image must still be painted over with the background. The cases cover
// lists with no matching histogram, with no bins, and with a peak of 0, which gives no usable
// scale.
TEST(HistogramImage, NothingToDrawLeavesTheBackground)
{
    struct Case {
        const char* name;
        std::vector<Histogram> list;
        int channel;
    };
    const Case cases[] = {
        {"empty list", {}, 2},
        {"missing channel", {hist(2, {5, 5, 5})}, 3},
        {"all-zero bins", {hist(2, {0, 0, 0})}, 2},
        {"all-zero bins, all channels", {hist(2, {0, 0}), hist(3, {0, 0, 0, 0, 0})}, 17},
        {"no bins at all", {hist(2, {})}, 2},
        {"only channels from 17 up", {hist(17, {5, 5, 5}), hist(23, {4, 4})}, 17},
    };
    for (const Case& c : cases) {
        // A fresh magenta image for each case, so background left by an earlier case cannot
        // satisfy the check.
        QImage image = blank(3, 3);
        drawHistogramImage(image, c.list, c.channel, true, kBackground, kForeground);
        EXPECT_EQ(picture(image, {{'.', kBack}}), (std::vector<std::string>{"...", "...", "..."})) << c.name;
    }
    // A null image has no pixels to paint; the call has to return and leave it null.
    QImage null;
    drawHistogramImage(null, {hist(2, {5})}, 2, true, kBackground, kForeground);
    EXPECT_TRUE(null.isNull());
}

TEST(HistogramImage, BinsAreResampledToTheWidth)
{
    // 4 bins into 2 columns: the pairs add up (3, 7); peak 7.
    QImage image = blank(2, 7);
    drawHistogramImage(image, {hist(2, {1, 2, 3, 4})}, 2, false, kBackground, kForeground);
    int first = 0;
    for (int y = 0; y < 7; ++y)
        first += image.pixel(0, y) == kFore;
    // The column sums have a mean of 5, so the scale is the peak of 7 and, at a height of 7, each
    // bar is as high as its sum.
    EXPECT_EQ(first, 3);
    // Bars grow from the bottom, so a lit top pixel is enough to show that the second bar is 7
    // high.
    EXPECT_EQ(image.pixel(1, 0), kFore);
}

constexpr QRgb kWhite = 0xFFFFFFFF;
// The opaque form of the pen colour; PenAlphaIsNotUsed expects it even from a pen with alpha 40.
constexpr QRgb kRed = 0xFFC01020;

TEST(RenderHistogram, BarsOnWhiteRoundUp)
{
    // Scale 4 (peak 4 below 4 x mean 2 x 4); bars ceil(bin x 5 / 4) = 2, 3, 4, 5, plus a 0.
    const QImage image = RenderHistogram(hist(2, {1, 0, 2, 3, 4}), QSize(5, 5), QColor(kRed));
    ASSERT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(picture(image, {{'.', kWhite}, {'#', kRed}}),
              (std::vector<std::string>{"....#", "...##", "..###", "#.###", "#.###"}));
}

TEST(RenderHistogram, PenAlphaIsNotUsed)
{
    const QImage image = RenderHistogram(hist(2, {1}), QSize(1, 2), QColor(0xC0, 0x10, 0x20, 40));
    EXPECT_EQ(picture(image, {{'.', kWhite}, {'#', kRed}}), (std::vector<std::string>{"#", "#"}));
}

// The bins add up to 107 and 107 / 8 is cut to 13. At a height of 4 a bin of 1 gives 4 / 52,
// rounded up to 1, and the 100 gives 7.7, cut to 4.
TEST(RenderHistogram, SpikesAreDrawnAtFullHeight)
{
    // Mean of the non-empty bins 13, so the scale is 52 and the 100 is cut to the full height; the
    // ones round up to one pixel.
    const QImage image = RenderHistogram(hist(2, {1, 1, 1, 1, 1, 1, 1, 100}), QSize(8, 4), Qt::black);
    EXPECT_EQ(picture(image, {{'.', kWhite}, {'#', 0xFF000000}}),
              (std::vector<std::string>{".......#", ".......#", ".......#", "########"}));
}

// One negative side discards the other as well: QSize(-3, 40) does not keep its 40. Bars are
// ceil(bin x 4 / 5), so bins 0 to 5 give 0, 1, 2, 3, 4 and 4 rows.
TEST(RenderHistogram, NegativeSizesTakeTheBins)
{
    // Six bins give 6 x 4 whichever side is negative; bins 0..5 against the scale 5.
    const Histogram h = hist(2, {0, 1, 2, 3, 4, 5});
    for (const QSize size : {QSize(-1, -1), QSize(-3, 40), QSize(40, -2)}) {
        const QImage image = RenderHistogram(h, size, Qt::black);
        ASSERT_EQ(image.size(), QSize(6, 4)) << size.width() << " x " << size.height();
        EXPECT_EQ(picture(image, {{'.', kWhite}, {'#', 0xFF000000}}),
                  (std::vector<std::string>{"....##", "...###", "..####", ".#####"}));
    }
}

// Separates two kinds of empty result: without bins the image keeps the requested size but is
// fully transparent, while bins that are all zero give the ordinary white ground. A zero side
// gives an empty image.
TEST(RenderHistogram, NothingToDraw)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> bins;
        QSize size;
        QSize expected;
        // Not compared where the expected size is 0 x 0, because the pixel loops then have nothing
        // to visit.
        QRgb fill;
    };
    const std::vector<Case> cases{
        {"no bins", {}, QSize(3, 2), QSize(3, 2), 0u},
        {"no bins, negative size", {}, QSize(-1, -1), QSize(0, 0), 0u},
        {"zero width", {1, 2}, QSize(0, 5), QSize(0, 0), 0u},
        {"zero height", {1, 2}, QSize(5, 0), QSize(0, 0), 0u},
        {"empty bins", {0, 0, 0}, QSize(3, 2), QSize(3, 2), kWhite},
    };
    for (const Case& c : cases) {
        const QImage image = RenderHistogram(hist(2, c.bins), c.size, Qt::black);
        EXPECT_EQ(image.size(), c.expected) << c.name;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), c.fill) << c.name << " at " << x << ", " << y;
    }
}

} // namespace
