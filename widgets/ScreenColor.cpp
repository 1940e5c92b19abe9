#include "widgets/ScreenColor.h"

#include "colour/ProfileRegistry.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zenfa::GUI {

namespace {
// The colour engine's flag for a conversion without a precalculated table: one pixel at a time.
constexpr int kOnePixelFlags = 64;

// The conversion from the default RGB profile into the widget's screen profile for 8-bit
// Blue-Green-Red-Alpha pixels; null when the screen needs none or none can be made.
Zenfa::DataStorage::ProcessingPtr screenProcessing(const QWidget* widget)
{
    using Zenfa::DataStorage::cManagerCMM_Profile;
    using Zenfa::DataStorage::PixelFormat;
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    if (!registry)
        return nullptr;
    Zenfa::CMM::cProfile::ptr_t source;
    Zenfa::CMM::cProfile::ptr_t screen = registry->GetProfile(cManagerCMM_Profile::ScreenProfileName(widget));
    if (!screen)
        return nullptr;
    return Zenfa::DataStorage::makeCMMProcessing(PixelFormat::bgra8(), source, PixelFormat::bgra8(), screen,
                                                 -1, -1, kOnePixelFlags);
}

} // namespace

QColor screenColor(const QColor& color, const QWidget* widget)
{
    const QRgb rgb = color.rgb();
    uint8_t pixel[4] = {uint8_t(qBlue(rgb)), uint8_t(qGreen(rgb)), uint8_t(qRed(rgb)), 255};
    if (const auto processing = screenProcessing(widget)) {
        uint8_t converted[4] = {0, 0, 0, 255};
        Zenfa::DataStorage::convertPixels(*processing, pixel, converted, 1);
        return QColor(converted[2], converted[1], converted[0]);
    }
    return QColor(pixel[2], pixel[1], pixel[0]);
}

void convertToScreen(QRgb* pixels, long long count, const QWidget* widget)
{
    if (count <= 0)
        return;
    const auto processing = screenProcessing(widget);
    if (!processing)
        return;
    // An ARGB32 value lies in memory as the bytes blue, green, red, alpha on this little-endian
    // machine: the processor's own layout. Chunks through a buffer, as the processor is not
    // promised to work in place; the alpha is taken back from the input.
    constexpr long long kChunk = 4096;
    std::vector<QRgb> converted(size_t(std::min(kChunk, count)));
    for (long long done = 0; done < count; done += kChunk) {
        const int n = int(std::min(kChunk, count - done));
        QRgb* run = pixels + done;
        Zenfa::DataStorage::convertPixels(*processing, run, converted.data(), n);
        for (int i = 0; i < n; ++i)
            run[i] = (run[i] & 0xFF000000u) | (converted[size_t(i)] & 0x00FFFFFFu);
    }
}

} // namespace Zenfa::GUI
