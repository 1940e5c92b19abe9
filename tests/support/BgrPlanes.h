#pragma once
// Small 8-bit RGB planes for the engine's tests, filled from and read into interleaved B, G, R
// bytes (the byte order of the engine's working buffers), and a rectangular selection mask.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <cstdint>
#include <vector>

namespace vftest {

inline const std::uint32_t kBgrIds[] = {Zenfa::DataStorage::ChannelBlue, Zenfa::DataStorage::ChannelGreen,
                                        Zenfa::DataStorage::ChannelRed,
                                        Zenfa::DataStorage::PixelFormat::EndOfList};

// An RGB plane (with an alpha channel, left zero, when asked) from interleaved B, G, R bytes.
inline Zenfa::DataStorage::PixelPlane rgbPlane(int w, int h, const std::vector<std::uint8_t>& bgr,
                                               bool alpha = false)
{
    using namespace Zenfa::DataStorage;
    ChannelSet set = (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue);
    if (alpha)
        set |= 1u << ChannelAlpha;
    PixelPlane plane(set, TypeU8, Zenfa::ISize(w, h), nullptr);
    tSetData(plane, Zenfa::IRect(0, 0, w, h), bgr.data(), unsigned(w * 3), PixelFormat(kBgrIds, TypeU8));
    return plane;
}

// The whole plane as interleaved B, G, R bytes.
inline std::vector<std::uint8_t> readBgr(const Zenfa::DataStorage::PixelPlane& plane)
{
    using namespace Zenfa::DataStorage;
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * 3);
    tGetData(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), out.data(),
             unsigned(plane.width() * 3), PixelFormat(kBgrIds, TypeU8));
    return out;
}

// A w x h 8-bit mask holding value inside selected and 0 elsewhere.
inline Zenfa::DataStorage::DataChannel maskOf(int w, int h, const Zenfa::IRect& selected,
                                              std::uint8_t value = 255)
{
    Zenfa::DataStorage::DataChannel m(Zenfa::ISize(w, h), Zenfa::DataStorage::TypeU8);
    m.fillRect(selected, &value);
    return m;
}

// The engine's luminance weights.
inline float lum(float r, float g, float b)
{
    return 0.587f * g + 0.299f * r + 0.114f * b;
}

} // namespace vftest
