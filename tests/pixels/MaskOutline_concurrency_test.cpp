// The outline traced on several threads at once from one mask whose tiles are shared with a copy
// that another thread keeps editing: each trace reads only the mask as it was and gives the same
// contours as a trace alone. Also runs under ThreadSanitizer (scripts/tsan.sh).

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Disks on a 300 x 260 mask, some of them on tile edges, some overlapping.
DataChannel disks()
{
    const int w = 300, h = 260;
    std::vector<uint8_t> values(size_t(w) * h, 0);
    std::mt19937 rng(5);
    for (int i = 0; i < 60; ++i) {
        const int cx = int(rng() % w), cy = int(rng() % h), r = 2 + int(rng() % 14);
        for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    values[size_t(y) * w + x] = 255;
    }
    DataChannel ch(ISize(w, h), TypeU8);
    setData(ch, ch.rect(), values.data(), unsigned(w));
    return ch;
}

std::vector<ContourPoint> trace(const DataChannel& mask)
{
    std::vector<OutlineSegment> segments;
    maskContoursForRect(mask, mask.rect(), 127, segments);
    std::vector<ContourPoint> contours;
    traceContours(segments, contours);
    return contours;
}

bool same(const std::vector<ContourPoint>& a, const std::vector<ContourPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].flags != b[i].flags)
            return false;
    return true;
}

} // namespace

TEST(MaskOutlineConcurrency, TracesOfASharedMaskAgreeWhileACopyIsEdited)
{
    const DataChannel mask = disks();
    const std::vector<ContourPoint> alone = trace(mask);
    ASSERT_GT(alone.size(), 100u);

    DataChannel edited = mask; // shares the tiles until written
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> tracers;
    for (int t = 0; t < 3; ++t)
        tracers.emplace_back([&] {
            for (int round = 0; round < 6; ++round)
                if (!same(trace(mask), alone))
                    mismatches.fetch_add(1);
        });
    std::thread editor([&] {
        std::vector<uint8_t> block(32 * 32);
        for (int round = 0; !stop.load(); ++round) {
            std::fill(block.begin(), block.end(), uint8_t(round & 1 ? 255 : 0));
            const int x = (round * 37) % 268, y = (round * 53) % 228;
            setData(edited, IRect(x, y, x + 32, y + 32), block.data(), 32);
            (void)trace(edited);
        }
    });
    for (std::thread& t : tracers)
        t.join();
    stop.store(true);
    editor.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_TRUE(same(trace(mask), alone));
}
