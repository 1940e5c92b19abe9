#include "widgets/ScreenColor.h"

#include "colour/ProfileRegistry.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"

#include <cstdint>

namespace Zenfa::GUI {

namespace {
// The colour engine's flag for a conversion without a precalculated table: one pixel at a time.
constexpr int kOnePixelFlags = 64;
} // namespace

QColor screenColor(const QColor& color, const QWidget* widget)
{
    using Zenfa::DataStorage::cManagerCMM_Profile;
    using Zenfa::DataStorage::PixelFormat;
    const QRgb rgb = color.rgb();
    uint8_t pixel[4] = {uint8_t(qBlue(rgb)), uint8_t(qGreen(rgb)), uint8_t(qRed(rgb)), 255};
    if (cManagerCMM_Profile* registry = cManagerCMM_Profile::instance()) {
        Zenfa::CMM::cProfile::ptr_t source;
        Zenfa::CMM::cProfile::ptr_t screen =
            registry->GetProfile(cManagerCMM_Profile::ScreenProfileName(widget));
        if (screen) {
            const auto processing = Zenfa::DataStorage::makeCMMProcessing(
                PixelFormat::bgra8(), source, PixelFormat::bgra8(), screen, -1, -1, kOnePixelFlags);
            if (processing) {
                uint8_t converted[4] = {0, 0, 0, 255};
                Zenfa::DataStorage::convertPixels(*processing, pixel, converted, 1);
                return QColor(converted[2], converted[1], converted[0]);
            }
        }
    }
    return QColor(pixel[2], pixel[1], pixel[0]);
}

} // namespace Zenfa::GUI
