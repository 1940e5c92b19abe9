#pragma once
// Checksums of benchmark results, taken after the timed part: a faster road must give the same
// bytes, so its checksum must not change.

#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vfbench {

// FNV-1a of every channel's samples, row by row: equal before and after a change that gives the
// same pixels.
inline double planeChecksum(const Zenfa::DataStorage::PixelPlane& plane)
{
    const auto format = plane.pixelFormat();
    const unsigned stride = unsigned(plane.width()) * format.pixelSize();
    std::vector<uint8_t> row(stride);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < plane.height(); ++y) {
        Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(
            plane, Zenfa::IRect(0, y, plane.width(), y + 1), row.data(), stride, format);
        for (const uint8_t b : row)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return double(hash >> 12); // 52 bits, exact in a counter
}

// FNV-1a of bytes, as a counter.
inline double bytesChecksum(const char* data, size_t size)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ uint8_t(data[i])) * 1099511628211ull;
    return double(hash >> 12);
}

} // namespace vfbench
