#pragma once
// Small images for the colour-similarity brush tests: 8-bit Lab planes drawn by a function, and
// 8-bit channels moved to and from flat arrays.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vftest {

using Lab = std::array<std::uint8_t, 3>;

// A plane with the channels L, a and b (ids 9, 10, 11), 8-bit.
inline Zenfa::DataStorage::PixelPlane makeLabPlane(int w, int h, const std::function<Lab(int, int)>& colour)
{
    Zenfa::DataStorage::PixelPlane plane(0xE00, -1, Zenfa::ISize(w, h), {});
    for (std::uint32_t k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bytes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = colour(x, y)[k];
        Zenfa::DataStorage::setData(*plane.channelForWrite(9 + k), Zenfa::IRect(0, 0, w, h), bytes.data(),
                                    unsigned(w));
    }
    return plane;
}

// The colour distance of the brush in plain terms: lightness counts a thirteenth.
inline int labDistance(const Lab& s, const Lab& v)
{
    const int dl = v[0] - s[0], da = v[1] - s[1], db = v[2] - s[2];
    return dl * dl / 13 + da * da + db * db;
}

// The plain meaning of one growth: a 4-connected flood from the seed over untouched (0) pixels of
// the w-wide map whose colour is within the threshold of the seed's colour; they become 255.
inline void referenceFlood(const std::function<Lab(int, int)>& colour, int w, int h,
                           std::vector<std::uint8_t>& map, int threshold, int sx, int sy)
{
    const Lab s = colour(sx, sy);
    std::deque<std::pair<int, int>> queue;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        std::uint8_t& m = map[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        if (m != 0 || labDistance(s, colour(x, y)) >= threshold)
            return;
        m = 255;
        queue.emplace_back(x, y);
    };
    visit(sx, sy);
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        visit(x, y - 1);
        visit(x - 1, y);
        visit(x + 1, y);
        visit(x, y + 1);
    }
}

inline std::vector<std::uint8_t> channelBytes(const Zenfa::DataStorage::DataChannel& ch)
{
    std::vector<std::uint8_t> bytes(std::size_t(ch.width()) * std::size_t(ch.height()));
    Zenfa::DataStorage::getData(ch, ch.rect(), bytes.data(), unsigned(ch.width()));
    return bytes;
}

inline void setChannelBytes(Zenfa::DataStorage::DataChannel& ch, const std::vector<std::uint8_t>& bytes)
{
    Zenfa::DataStorage::setData(ch, ch.rect(), bytes.data(), unsigned(ch.width()));
}

// "equal", or the first element where two images of width w differ.
inline std::string firstDifference(const std::vector<std::uint8_t>& got,
                                   const std::vector<std::uint8_t>& want, int w)
{
    if (got.size() != want.size())
        return "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "(" + std::to_string(i % std::size_t(w)) + ", " + std::to_string(i / std::size_t(w)) +
                   "): " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
    return "equal";
}

} // namespace vftest
