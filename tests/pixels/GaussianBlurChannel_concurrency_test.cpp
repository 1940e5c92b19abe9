/*
 * Runs blurs and region searches on two threads at once and compares the blur results with those
 * computed beforehand on one thread. The sources are built to share uniform tile values, so both
 * threads work with the same tile contents.
 */
#include "pixels/ConnectedRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Noise tiles between uniform tiles of a few shared values, so that both blurs keep asking the
// uniform-tile registry for the same tiles.
DataChannel makeSource(unsigned seed)
{
    // A fixed seed gives the same noise on every run, so the expected and threaded results start
    // from equal input.
    std::mt19937 rng(seed);
    DataChannel ch(ISize(320, 256), TypeU8);
    std::vector<uint8_t> v(320 * 256);
    for (auto& b : v)
        b = uint8_t(rng());
    setData(ch, ch.rect(), v.data(), 320);
    // Every third tile keeps its noise. The others take 0, 40, 80 or 120 by index, whatever the
    // seed, so tile 1 is 40 in both sources.
    for (uint32_t t = 0; t < ch.tileCount(); ++t)
        if (t % 3 != 0) {
            const uint8_t value = uint8_t(40 * (t % 4));
            ch.setTileValue(t, &value);
        }
    return ch;
}

std::vector<uint8_t> contents(const DataChannel& ch)
{
    std::vector<uint8_t> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()));
    return out;
}

} // namespace

// Two blurs (and two labellings) on two threads give what each gives alone.
TEST(GaussianBlurChannelConcurrency, TwoThreadsMeetInTheUniformTileRegistry)
{
    const DataChannel a = makeSource(1), b = makeSource(2);
    auto blurOf = [](const DataChannel& src, float sigma) {
        // Each call has its own destination; the threads share no output channel.
        DataChannel dst(src.size(), TypeU8);
        gaussianBlurChannel<uint8_t>(src, dst, sigma, sigma, src.rect(), src.rect(), nullptr, true);
        return contents(dst);
    };
    // Computed before either thread starts, as the single-threaded reference.
    const std::vector<uint8_t> expectA = blurOf(a, 2.0f), expectB = blurOf(b, 5.0f);
    std::vector<uint8_t> gotA, gotB;
    size_t regionsA = 0, regionsB = 0;
    std::thread t1([&] {
        // Repeating the blur gives the threads more time to overlap; only the last result is kept
        // for comparison.
        for (int i = 0; i < 5; ++i)
            gotA = blurOf(a, 2.0f);
        DataChannel labels;
        std::vector<RegionInfo> regions;
        findRegions(labels, regions, a, 0, 1, 3, 0);
        regionsA = regions.size();
    });
    std::thread t2([&] {
        for (int i = 0; i < 5; ++i)
            gotB = blurOf(b, 5.0f);
        DataChannel labels;
        std::vector<RegionInfo> regions;
        findRegions(labels, regions, b, 0, 1, 3, 0);
        regionsB = regions.size();
    });
    // Both joins must come before the checks, since the threads write the results through
    // references to these locals.
    t1.join();
    t2.join();
    EXPECT_EQ(gotA, expectA);
    EXPECT_EQ(gotB, expectB);
    EXPECT_GT(regionsA, 0u);
    EXPECT_GT(regionsB, 0u);
}
