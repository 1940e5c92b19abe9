/*
 * Checks that a kernel release string splits into three numbers, with absent parts read as zero,
 * and that queries about the running machine give believable values.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

using Zenfa::Platform::parseSystemVersion;

TEST(SystemInfo, ParsesKernelReleases)
{
    // An overlong run of digits still ends at its dot: the fourteen-digit major gives 9999999 and
    // parsing goes on to 2 and 3.
    struct Case {
        const char* release;
        int major, minor, patch;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
        {"4.19", 4, 19, 0},
        {"10", 10, 0, 0},
        {"", 0, 0, 0},
        {"rc1", 0, 0, 0},
        {"99999999999999.2.3", 9999999, 2, 3},
    };
    for (const auto& c : cases) {
        const auto v = parseSystemVersion(c.release);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.patch, c.patch) << c.release;
    }
}

TEST(SystemInfo, ProcessorAndMemoryArePlausible)
{
    EXPECT_GE(Zenfa::Platform::processorCount(), 1);
    EXPECT_GT(Zenfa::Platform::physicalMemoryBytes(), 1u << 20);
    std::string features;
    if (Zenfa::Platform::processorFeatures(features)) {
        EXPECT_NE(features.find("SSE2"), std::string::npos);
    }
}
