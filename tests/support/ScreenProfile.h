#pragma once
// A test-made screen profile for the colour-managed widgets: while a ScopedScreenProfile lives,
// "*SCREEN0" is a wide-gamut RGB profile, so a widget that converts its colours for the screen
// shows values other than the colour's own; engineScreenColor gives the colour engine's answer.

#include "colour/BuiltinProfiles.h"
#include "colour/ProfileRegistry.h"
#include "colour/cCurve.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelFormat.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace vftest {

inline Zenfa::CMM::cProfile::ptr_t wideGamutProfile()
{
    const Zenfa::CMM::sCIExyY white = {0.3127f, 0.3290f, 1.0f};
    const Zenfa::CMM::sCIExyY primaries[3] = {
        {0.68f, 0.32f, 1.0f}, {0.265f, 0.69f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    Zenfa::CMM::cCurve curves[3];
    const float gamma = 2.2f;
    for (auto& curve : curves)
        Zenfa::CMM::makeParametricCurve(curve, 4096, 1, &gamma);
    return Zenfa::CMM::makeRgbProfile(&white, primaries, curves);
}

class ScopedScreenProfile {
public:
    ScopedScreenProfile() : profile(wideGamutProfile())
    {
        auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
        registry->SetProfile("*SCREEN0", profile);
    }
    ~ScopedScreenProfile()
    {
        auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
        registry->SetProfile("*SCREEN0", registry->GetProfile(QStringLiteral("*sRGB")));
    }
    ScopedScreenProfile(const ScopedScreenProfile&) = delete;
    ScopedScreenProfile& operator=(const ScopedScreenProfile&) = delete;

    // The colour engine's conversion of an sRGB colour into the screen profile, opaque: one 8-bit
    // BGRA pixel, without a precalculated table.
    QColor engineScreenColor(const QColor& color) const
    {
        using Zenfa::DataStorage::PixelFormat;
        uint8_t in[4] = {uint8_t(color.blue()), uint8_t(color.green()), uint8_t(color.red()), 255};
        uint8_t out[4] = {0, 0, 0, 0};
        Zenfa::CMM::cProfile::ptr_t source;
        Zenfa::CMM::cProfile::ptr_t target = profile;
        const auto processing = Zenfa::DataStorage::makeCMMProcessing(
            PixelFormat::bgra8(), source, PixelFormat::bgra8(), target, -1, -1, 64);
        if (!processing)
            return QColor();
        Zenfa::DataStorage::convertPixels(*processing, in, out, 1);
        return QColor(out[2], out[1], out[0]);
    }

    Zenfa::CMM::cProfile::ptr_t profile;
};

} // namespace vftest
