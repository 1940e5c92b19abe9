// The walks that hold LibRaw's parsers to bounded work before open_buffer sees a file.

#include "formats/raw/RawFrameLayout.h"
#include "support/TiffBlockBuilder.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

constexpr uint16_t kCfaPattern = 33422;
constexpr uint16_t kSubIfds = 330;

// A directory of `entries` entries whose first is a CFA pattern of 4 without its repeat, which the
// CFA walk refuses wherever it reads it.
uint32_t strayPatternDirectory(vftest::TiffBlockBuilder& tiff, uint16_t entries)
{
    const uint32_t ifd = tiff.reserveIfd(entries);
    tiff.entry(ifd, kCfaPattern, 1, 4, QByteArray("\0\1\1\2", 4));
    return ifd;
}

// The same without a CFA pattern: empty entries of tag 0.
uint32_t plainDirectory(vftest::TiffBlockBuilder& tiff, uint16_t entries)
{
    const uint32_t ifd = tiff.reserveIfd(entries);
    tiff.entry(ifd, 256, 3, 1, tiff.u16(16));
    return ifd;
}

} // namespace

// LibRaw's parse_tiff_ifd returns at once from a directory of more than 512 entries, and its
// callers then stop: the main chain reads no directory after it, a SubIFD list no SubIFD after
// it. The CFA walk leaves out the same directories, so that a forged file of directories of
// 65,535 entries costs it no more than one of 512, and still refuses every stray pattern LibRaw
// reads.
TEST(RawDirectoryWalk, LeavesOutTheDirectoriesLibRawSkipsForTheirSize)
{
    enum class Shape { Alone, FirstOfChain, FirstOfSubIfds };
    const struct Case {
        const char* what;
        Shape shape;
        uint16_t entries;
        bool refused;
    } cases[] = {
        {"a pattern in a directory of 512 entries", Shape::Alone, 512, true},
        {"a pattern in a directory of 513 entries", Shape::Alone, 513, false},
        {"a pattern in a directory of 65,535 entries", Shape::Alone, 65535, false},
        {"a pattern behind a directory of 512 entries in the chain", Shape::FirstOfChain, 512, true},
        {"a pattern behind a directory of 513 entries in the chain", Shape::FirstOfChain, 513, false},
        {"a pattern in the SubIFD after one of 512 entries", Shape::FirstOfSubIfds, 512, true},
        {"a pattern in the SubIFD after one of 513 entries", Shape::FirstOfSubIfds, 513, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool little : {true, false}) {
            vftest::TiffBlockBuilder tiff(little);
            switch (c.shape) {
            case Shape::Alone:
                tiff.setFirst(strayPatternDirectory(tiff, c.entries));
                break;
            case Shape::FirstOfChain: {
                const uint32_t first = plainDirectory(tiff, c.entries);
                tiff.setFirst(first);
                tiff.setNext(first, strayPatternDirectory(tiff, 2));
                break;
            }
            case Shape::FirstOfSubIfds: {
                const uint32_t top = tiff.reserveIfd(1);
                tiff.setFirst(top);
                const uint32_t large = plainDirectory(tiff, c.entries);
                const uint32_t stray = strayPatternDirectory(tiff, 2);
                tiff.entry(top, kSubIfds, 4, 2, tiff.longs({large, stray}));
                break;
            }
            }
            EXPECT_EQ(CfaPatternsFitTheirRepeat(tiff.bytes()), !c.refused) << (little ? "II" : "MM");
        }
    }
}

// LibRaw reads a SubIFD alone, not the chain behind it: a too large directory in that chain
// leaves the list's next SubIFD to be read.
TEST(RawDirectoryWalk, ALargeDirectoryBehindASubIfdLeavesTheNextSubIfdRead)
{
    vftest::TiffBlockBuilder tiff(true);
    const uint32_t top = tiff.reserveIfd(1);
    tiff.setFirst(top);
    const uint32_t sub = plainDirectory(tiff, 2);
    tiff.setNext(sub, plainDirectory(tiff, 600));
    const uint32_t stray = strayPatternDirectory(tiff, 2);
    tiff.entry(top, kSubIfds, 4, 2, tiff.longs({sub, stray}));
    EXPECT_FALSE(CfaPatternsFitTheirRepeat(tiff.bytes()));
}
