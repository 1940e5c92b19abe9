/*
 * Resamples a histogram's bins to one per image column, finds the peak count and scales each
 * column's bar to it. The single-channel path and RenderHistogram share drawBars, which scales to
 * that histogram's own peak. The combined path scales all its channels to one common peak, so
 * their heights can be compared. The resampling writes to local copies, and the input histograms
 * are only read.
 */
#include "widgets/HistogramImage.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdint>

namespace Zenfa::GUI {

using Zenfa::DataStorage::Histogram;

namespace {

constexpr int kAllChannels = 17;

constexpr QRgb kChannelColours[] = {0xFFE22D11, 0xFF18FF13, 0xFF2125F6, 0xFF00AEEF,
                                    0xFFEC008C, 0xFFFFF200, 0xFF000000};

// Indexed by red x 4 + green x 2 + blue.
constexpr QRgb kRgbMix[] = {0,          0xFF2125F6, 0xFF18FF13, 0xFF1AFAF5,
                            0xFFE22D11, 0xFFEC18DF, 0xFFE3F012, 0xFF5E715E};

// Indexed by cyan x 8 + magenta x 4 + yellow x 2 + black.
constexpr QRgb kCmykMix[] = {0,          0xFF000000, 0xFFFFF200, 0xFF7F7C3F, 0xFFEC008C, 0xFF763B5D,
                             0xFFF52B00, 0xFFA34936, 0xFF00AEEF, 0xFF3B6777, 0xFF00F71B, 0xFF36A443,
                             0xFF5000ED, 0xFF58349E, 0xFFF30056, 0xFF7A685E};

// The bar of one bin, ceil(min(P, bin) x H / P); in 64 bits, as a sum histogram passes 2^31.
int barHeight(std::uint32_t bin, std::int64_t peak, int height)
{
    // Rounding up gives a bin that isn't empty at least one pixel. With peak 10, height 8 and bin
    // 3, (3 x 8 + 9) / 10 is 3, where plain division would give 2. The peak must be positive,
    // which both callers check first.
    const std::int64_t v = std::min<std::int64_t>(peak, bin);
    return int((v * height + peak - 1) / peak);
}

// The bars of one resampled histogram, bottom up; bars are opaque.
void drawBars(QImage& image, Histogram& resampled, QRgb colour)
{
    const std::int64_t peak = resampled.updateStats();
    if (peak <= 0)
        return;
    const int h = image.height();
    for (int x = 0; x < image.width() && size_t(x) < resampled.bins.size(); ++x) {
        const int height = barHeight(resampled.bins[size_t(x)], peak, h);
        for (int k = 0; k < height; ++k)
            image.setPixel(x, h - 1 - k, colour);
    }
}

} // namespace

void drawHistogramImage(QImage& image, const std::vector<Histogram>& histograms, int channel, bool coloured,
                        const QColor& background, const QColor& foreground)
{
    if (image.isNull())
        return;
    image.fill(background);
    if (histograms.empty())
        return;
    const int w = image.width();
    const int h = image.height();
    const QRgb fore = foreground.rgb();

    if (channel != kAllChannels) {
        // The table starts at channel 2, so channel 5 reads entry 3; ids outside 2..8 use the
        // foreground.
        const QRgb bar = coloured && channel >= 2 && channel <= 8 ? kChannelColours[channel - 2] : fore;
        const auto found = std::find_if(histograms.begin(), histograms.end(),
                                        [channel](const Histogram& hist) { return hist.channel == channel; });
        if (found == histograms.end())
            return;
        Histogram resampled;
        found->resampleTo(resampled, w);
        drawBars(image, resampled, bar);
        return;
    }

    // Slots by channel id 2..8; a channel the list lacks stays off.
    Histogram resampled[7];
    bool present[7] = {};
    std::int64_t peak = 0;
    for (const Histogram& hist : histograms) {
        if (hist.channel >= kAllChannels)
            continue;
        Histogram r;
        hist.resampleTo(r, w);
        // Every channel below 17 can raise the common peak, even an id that is not drawn or a
        // repeated one. For drawing, the first entry with a given id is kept.
        peak = std::max(peak, r.updateStats());
        if (hist.channel >= 2 && hist.channel <= 8 && !present[hist.channel - 2]) {
            present[hist.channel - 2] = true;
            resampled[hist.channel - 2].swap(r);
        }
    }
    if (peak <= 0)
        return;
    for (int x = 0; x < w; ++x) {
        int heights[7] = {};
        for (int c = 0; c < 7; ++c)
            if (present[c] && size_t(x) < resampled[c].bins.size())
                heights[c] = barHeight(resampled[c].bins[size_t(x)], peak, h);
        // Each row asks which bars reach it. With red 5 high, green 3 and blue 0, rows 0 to 2 get
        // index 6 and rows 3 and 4 index 4; rows above keep the background.
        for (int k = 0; k < h; ++k) {
            const int rgb = (heights[0] > k) * 4 + (heights[1] > k) * 2 + (heights[2] > k);
            const int cmyk =
                (heights[3] > k) * 8 + (heights[4] > k) * 4 + (heights[5] > k) * 2 + (heights[6] > k);
            if (rgb)
                image.setPixel(x, h - 1 - k, coloured ? kRgbMix[rgb] : fore);
            // Drawn second, so this group covers the first where both reach the same row.
            if (cmyk)
                image.setPixel(x, h - 1 - k, coloured ? kCmykMix[cmyk] : fore);
        }
    }
}

QImage RenderHistogram(const Histogram& histogram, const QSize& size, const QColor& pen)
{
    const int bins = int(histogram.bins.size());
    int w = size.width();
    int h = size.height();
    // 256 bins give 256 x 129. Without bins the width becomes 0, so the next test returns a null
    // image before the transparent fill is reached.
    if (w < 0 || h < 0) {
        w = bins;
        h = bins / 2 + 1;
    }
    if (w < 1 || h < 1)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32);
    if (bins == 0) {
        image.fill(Qt::transparent);
        return image;
    }
    image.fill(Qt::white);
    Histogram resampled;
    histogram.resampleTo(resampled, w);
    drawBars(image, resampled, pen.rgb());
    return image;
}

} // namespace Zenfa::GUI
