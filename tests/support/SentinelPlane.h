#pragma once
// A small plane that no decoded file can equal, handed to a loader so that a test can tell
// whether a refusal left the caller's plane as it was.

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cstdint>

namespace vftest {

// 3 x 2 gray with alpha, without a profile.
inline Zenfa::DataStorage::PixelPlane sentinelPlane()
{
    Zenfa::DataStorage::PixelPlane plane(0x2002, -1, Zenfa::ISize(3, 2), nullptr);
    const uint8_t values[12] = {1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255};
    Zenfa::DataStorage::tSetData<Zenfa::DataStorage::PixelPlane>(plane, Zenfa::IRect(0, 0, 3, 2), values, 6,
                                                                 plane.pixelFormat(0x2002));
    return plane;
}

inline bool isSentinel(const Zenfa::DataStorage::PixelPlane& plane)
{
    if (plane.width() != 3 || plane.height() != 2 || plane.channels() != 0x2002 || plane.profile())
        return false;
    uint8_t values[12] = {};
    Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(plane, Zenfa::IRect(0, 0, 3, 2), values, 6,
                                                                 plane.pixelFormat(0x2002));
    const uint8_t expected[12] = {1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 255};
    return std::equal(values, values + 12, expected);
}

} // namespace vftest
