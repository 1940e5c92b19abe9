// Table lookups over runs: the wide road (on processors with AVX2) and the element loop give every
// byte's entry, for runs of every length around the wide block, in place and into another buffer.

#include "document/adjustments/TableRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Zenfa::Document;

namespace {

struct NarrowRoad {
    explicit NarrowRoad(bool on) { narrowAdjustmentRowsForced.store(on); }
    ~NarrowRoad() { narrowAdjustmentRowsForced.store(false); }
};

} // namespace

TEST(TableRows, EveryByteTakesItsEntryOnBothRoads)
{
    std::mt19937 rng(5);
    std::vector<std::uint8_t> table(256);
    for (auto& e : table)
        e = std::uint8_t(rng());
    // Every value in every position of a 32-byte block (the value i at index i, then shifted by
    // one), then random bytes.
    std::vector<std::uint8_t> source(3 * 256 + 1000);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = i < 256 ? std::uint8_t(i) : i < 512 ? std::uint8_t(i * 7 + 3) : std::uint8_t(rng());
    for (const bool narrow : {false, true}) {
        const NarrowRoad road(narrow);
        for (const std::size_t offset : {std::size_t(0), std::size_t(1), std::size_t(13)})
            for (const std::size_t n : {0, 1, 7, 31, 32, 33, 63, 64, 65, 255, 256, 1000, 1500}) {
                std::vector<std::uint8_t> out(n + 2, 0xA5),
                    in(source.begin() + std::ptrdiff_t(offset), source.begin() + std::ptrdiff_t(offset + n));
                lookupRun(out.data() + 1, in.data(), n, table.data());
                std::vector<std::uint8_t> same = in;
                lookupRun(same.data(), same.data(), n, table.data());
                for (std::size_t i = 0; i < n; ++i) {
                    ASSERT_EQ(out[i + 1], table[in[i]]) << i << " of " << n << (narrow ? " narrow" : " wide");
                    ASSERT_EQ(same[i], table[in[i]]) << i << " of " << n << " in place";
                }
                // Nothing outside the run is written.
                EXPECT_EQ(out.front(), 0xA5);
                EXPECT_EQ(out.back(), 0xA5);
            }
    }
}
