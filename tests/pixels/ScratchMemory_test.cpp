// Named raw scratch memory of the scratch cache: growth that keeps the contents, requests that
// fit, blocks made only on request, and requests that cannot be served (a size beyond 64 bits, an
// allocation the system refuses) leaving the block as it was.

#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

// A refused allocation returns null here instead of ending the program under the address
// sanitizer; the program's other options stay as the environment sets them.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Buffers = tBufferMgr<PixelPlane>;

TEST(ScratchMemory, GrowsKeepingItsContentsAndServesSmallerRequests)
{
    Buffers b;
    auto* bytes = b.GetMemory<std::uint8_t>(QStringLiteral("Data_buf"), 300, true);
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 300; ++i)
        bytes[i] = std::uint8_t(i * 7);
    auto* words = b.GetMemory<std::uint16_t>(QStringLiteral("Data_buf"), 100, true);
    EXPECT_EQ(static_cast<void*>(words), static_cast<void*>(bytes)) << "200 bytes fit in 300";
    auto* floats = b.GetMemory<float>(QStringLiteral("Data_buf"), 200, false);
    ASSERT_NE(floats, nullptr);
    const auto* kept = reinterpret_cast<const std::uint8_t*>(floats);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(kept[i], std::uint8_t(i * 7)) << i;
    // All 800 bytes are the block's (the address sanitizer checks each).
    std::memset(floats, 0, 800);
    EXPECT_EQ(b.memoryBlocks(), 1u);
    // Names are distinct from the plane side and case-sensitive.
    EXPECT_EQ(b.GetMemory<float>(QStringLiteral("data_buf"), 1, false), nullptr);
    b.GetBuffer(QStringLiteral("Data_buf"), TypeU8, ISize(8, 8), 0x2000, false);
    EXPECT_EQ(b.GetMemory<float>(QStringLiteral("Data_buf"), 200, false), floats);
}

TEST(ScratchMemory, BlocksAreMadeOnlyWhenAsked)
{
    Buffers b;
    EXPECT_EQ(b.GetMemory<float>(QStringLiteral("Float_buf"), 10, false), nullptr);
    EXPECT_EQ(b.memoryBlocks(), 0u);
    EXPECT_NE(b.GetMemory<float>(QStringLiteral("Float_buf"), 10, true), nullptr);
    EXPECT_EQ(b.memoryBlocks(), 1u);
    EXPECT_EQ(b.GetMemory<std::uint8_t>(QStringLiteral("Mask_buf"), 0, true), nullptr)
        << "a new block of nothing";
    EXPECT_EQ(b.memoryBlocks(), 2u);
    // An 8-byte element type is served the same way.
    auto* d = b.GetMemory<double>(QStringLiteral("Mask_buf"), 3, true);
    ASSERT_NE(d, nullptr);
    d[2] = 1.5;
}

TEST(ScratchMemory, UnservableRequestsLeaveTheBlock)
{
    Buffers b;
    auto* base = b.GetMemory<std::uint8_t>(QStringLiteral("Data_buf2"), 64, true);
    ASSERT_NE(base, nullptr);
    std::memset(base, 0xA5, 64);
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(b.GetMemory<float>(QStringLiteral("Data_buf2"), most / 2, true), nullptr) << "beyond 64 bits";
    EXPECT_EQ(b.GetMemory<std::uint16_t>(QStringLiteral("Data_buf2"), most / 2 + 1, true), nullptr);
    EXPECT_EQ(b.GetMemory<std::uint8_t>(QStringLiteral("Data_buf2"), std::uint64_t(1) << 52, true), nullptr)
        << "refused by the system";
    EXPECT_EQ(b.GetMemory<std::uint8_t>(QStringLiteral("Data_buf2"), 64, false), base)
        << "the block is as it was";
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(base[i], 0xA5) << i;
    // A new block whose first request fails stays empty but exists.
    EXPECT_EQ(b.GetMemory<float>(QStringLiteral("Float_buf5"), most, true), nullptr);
    EXPECT_NE(b.GetMemory<float>(QStringLiteral("Float_buf5"), 4, false), nullptr);
}

} // namespace
