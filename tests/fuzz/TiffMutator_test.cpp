// The TIFF directory mutator of the fuzz targets: a file read and written back unchanged is the
// same file; every mutation kind leaves a file the mutator reads again; the walk and the output
// keep their bounds; and what it cannot read goes to byte mutation.

#include "fuzz/mutator/TiffMutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace fuzz::tiff;

// ---- a small TIFF writer of the tests' own ----

struct TestEntry {
    TestEntry(uint16_t tag, uint16_t type, std::vector<uint64_t> units, int directory = -1,
              std::vector<int> blocks = {}, bool raw = false, uint32_t rawCount = 0,
              std::vector<uint8_t> rawField = {})
        : tag(tag), type(type), units(std::move(units)), directory(directory), blocks(std::move(blocks)),
          raw(raw), rawCount(rawCount), rawField(std::move(rawField))
    {
    }
    uint16_t tag;
    uint16_t type;
    std::vector<uint64_t> units;
    // The value is the offset of that directory, or the offsets of those blocks.
    int directory;
    std::vector<int> blocks;
    // Written as they are instead of the values: the count and the 4-byte field.
    bool raw;
    uint32_t rawCount;
    std::vector<uint8_t> rawField;
};

struct TestDirectory {
    std::vector<TestEntry> entries;
    int next = -1;
};

uint32_t testUnitSize(uint16_t type)
{
    switch (type) {
    case 3:
    case 8:
        return 2;
    case 4:
    case 5:
    case 9:
    case 10:
    case 11:
    case 13:
        return 4;
    case 12:
        return 8;
    default:
        return 1;
    }
}

void put(std::vector<uint8_t>& out, size_t at, uint32_t size, uint64_t v, bool little)
{
    for (uint32_t i = 0; i < size; ++i)
        out[at + (little ? i : size - 1 - i)] = uint8_t(v >> (8 * i));
}

// Header, then each directory followed by its out-of-line values, then the blocks.
std::vector<uint8_t> build(bool little, std::vector<TestDirectory> dirs,
                           const std::vector<std::vector<uint8_t>>& blocks)
{
    std::vector<size_t> dirAt(dirs.size()), blockAt(blocks.size());
    size_t pos = 8;
    for (size_t d = 0; d < dirs.size(); ++d) {
        dirAt[d] = pos;
        pos += 2 + 12 * dirs[d].entries.size() + 4;
        for (const TestEntry& e : dirs[d].entries) {
            const size_t units = e.blocks.empty() ? e.units.size() : e.blocks.size();
            const size_t bytes = units * testUnitSize(e.type);
            if (!e.raw && bytes > 4)
                pos += bytes + (bytes & 1);
        }
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        blockAt[b] = pos;
        pos += blocks[b].size() + (blocks[b].size() & 1);
    }
    std::vector<uint8_t> out(pos, 0);
    out[0] = out[1] = little ? 'I' : 'M';
    put(out, 2, 2, 42, little);
    put(out, 4, 4, dirAt[0], little);
    for (size_t d = 0; d < dirs.size(); ++d) {
        size_t at = dirAt[d];
        size_t extra = at + 2 + 12 * dirs[d].entries.size() + 4;
        put(out, at, 2, dirs[d].entries.size(), little);
        at += 2;
        for (TestEntry& e : dirs[d].entries) {
            if (e.directory >= 0)
                e.units = {dirAt[size_t(e.directory)]};
            if (!e.blocks.empty()) {
                e.units.clear();
                for (int b : e.blocks)
                    e.units.push_back(blockAt[size_t(b)]);
            }
            const uint32_t size = testUnitSize(e.type);
            const uint32_t per = e.type == 5 || e.type == 10 ? 2 : 1;
            put(out, at, 2, e.tag, little);
            put(out, at + 2, 2, e.type, little);
            if (e.raw) {
                put(out, at + 4, 4, e.rawCount, little);
                std::copy(e.rawField.begin(), e.rawField.end(), out.begin() + std::ptrdiff_t(at + 8));
            } else {
                put(out, at + 4, 4, e.units.size() / per, little);
                size_t where = at + 8;
                if (e.units.size() * size > 4) {
                    put(out, at + 8, 4, extra, little);
                    where = extra;
                    extra += e.units.size() * size + ((e.units.size() * size) & 1);
                }
                for (size_t k = 0; k < e.units.size(); ++k)
                    put(out, where + k * size, size, e.units[k], little);
            }
            at += 12;
        }
        put(out, at, 4, dirs[d].next >= 0 ? dirAt[size_t(dirs[d].next)] : 0, little);
    }
    for (size_t b = 0; b < blocks.size(); ++b)
        std::copy(blocks[b].begin(), blocks[b].end(), out.begin() + std::ptrdiff_t(blockAt[b]));
    return out;
}

std::vector<uint64_t> ascii(const std::string& text)
{
    std::vector<uint64_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// A baseline JPEG stream of 64 x 48 in three components (its coded data is not a real scan).
std::vector<uint8_t> jpegStream()
{
    return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x30, 0x00, 0x40, 0x03, 0x01, 0x22,
            0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
            0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9};
}

// A DNG-like file with a preview in IFD0 (two strips and a JPEG interchange stream), a tiled
// second directory in the chain whose first tile is a JPEG stream, the raw image in a SubIFD, an
// EXIF directory with an interoperability directory below it, and entries the mutator writes as
// read: a type it does not know, values past the end of the file, and padding of an inline value.
std::vector<uint8_t> camera(bool little)
{
    std::vector<TestDirectory> dirs(5);
    dirs[0].entries = {
        {254, 4, {1}},
        {256, 4, {64}},
        {257, 4, {48}},
        {258, 3, {8, 8, 8}},
        {259, 3, {}, -1, {}, true, 1, {1, 0, 0xAB, 0xCD}},
        {262, 3, {2}},
        {270, 2, {}, -1, {}, true, 0xFFFFFFF0u, {8, 0, 0, 0}},
        {271, 2, ascii("Vestiform")},
        {273, 4, {}, -1, {0, 1}},
        {277, 3, {3}},
        {278, 4, {24}},
        {279, 4, {16, 16}},
        {282, 5, {72, 1}},
        {330, 4, {}, 2},
        {513, 4, {}, -1, {2}},
        {514, 4, {uint64_t(jpegStream().size())}},
        {34665, 4, {}, 3},
        {50706, 1, {1, 4, 0, 0}},
        {50800, 99, {}, -1, {}, true, 3, {1, 2, 3, 4}},
    };
    dirs[0].next = 1;
    dirs[1].entries = {
        {254, 4, {1}},
        {256, 4, {64}},
        {257, 4, {48}},
        {259, 3, {7}},
        {322, 4, {32}},
        {323, 4, {32}},
        {324, 4, {}, -1, {3, 4, 5, 6}},
        {325, 4, {uint64_t(jpegStream().size()), 8, 8, 8}},
    };
    dirs[2].entries = {
        {254, 4, {0}},
        {256, 4, {64}},
        {257, 4, {48}},
        {259, 3, {1}},
        {262, 3, {32803}},
        {273, 4, {}, -1, {7}},
        {279, 4, {32}},
        {33421, 3, {2, 2}},
        {33422, 1, {0, 1, 1, 2}},
        {50721, 10, {10000, 10000, 0, 10000, 0, 10000, 0, 10000, 10000, 10000}},
        {50829, 4, {0, 0, 48, 64}},
        {50730, 12, {0x3FF0000000000000ull}},
    };
    dirs[3].entries = {
        {33434, 5, {1, 125}},
        {34855, 3, {400}},
        {36867, 2, ascii("2024:05:06 07:08:09")},
        {40965, 4, {}, 4},
    };
    dirs[4].entries = {
        {1, 2, ascii("R98")},
        {2, 7, {'0', '1', '0', '0'}},
    };
    std::vector<std::vector<uint8_t>> blocks = {std::vector<uint8_t>(16, 0x11),
                                                std::vector<uint8_t>(16, 0x22),
                                                jpegStream(),
                                                jpegStream(),
                                                std::vector<uint8_t>(8, 0x33),
                                                std::vector<uint8_t>(8, 0x44),
                                                std::vector<uint8_t>(8, 0x55),
                                                std::vector<uint8_t>(32, 0x66)};
    return build(little, dirs, blocks);
}

// A plain TIFF of n directories in a chain, each of one entry.
std::vector<uint8_t> chain(size_t n)
{
    std::vector<TestDirectory> dirs(n);
    for (size_t d = 0; d < n; ++d) {
        dirs[d].entries = {{256, 4, {d + 1}}};
        dirs[d].next = d + 1 < n ? int(d + 1) : -1;
    }
    return build(true, dirs, {});
}

size_t totalEntries(const File& file)
{
    size_t n = 0;
    for (const Directory& d : file.directories)
        n += d.entries.size();
    return n;
}

struct Fixture {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t directories;
};

std::vector<Fixture> fixtures()
{
    return {
        {"camera-II", camera(true), 5},
        {"camera-MM", camera(false), 5},
        {"chain-of-3", chain(3), 3},
    };
}

TEST(TiffMutatorTest, ReadAndWrittenBackUnchangedIsTheSameFile)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        File file;
        ASSERT_TRUE(parse(f.bytes.data(), f.bytes.size(), file));
        EXPECT_EQ(file.directories.size(), f.directories);
        std::vector<uint8_t> out;
        ASSERT_TRUE(write(file, f.bytes.size(), out));
        EXPECT_EQ(out, f.bytes);
    }
}

TEST(TiffMutatorTest, WalkFindsTheChainSubIfdsExifAndJpegStreams)
{
    File file;
    const std::vector<uint8_t> bytes = camera(true);
    ASSERT_TRUE(parse(bytes.data(), bytes.size(), file));
    ASSERT_EQ(file.directories.size(), 5u);
    // The SubIFD and the EXIF directory are read from IFD0's entries, the interoperability
    // directory from the EXIF one's, and the chain's second directory after them.
    std::vector<uint16_t> firstTags;
    for (const Directory& d : file.directories)
        firstTags.push_back(d.entries.front().tag);
    EXPECT_EQ(firstTags, (std::vector<uint16_t>{254, 254, 33434, 1, 254}));
    EXPECT_EQ(file.directories[4].link.kind, Link::Next);
    EXPECT_EQ(file.directories[1].link.kind, Link::Value);
    // The JPEG interchange stream and the first tile.
    EXPECT_EQ(file.jpegs.size(), 2u);
}

TEST(TiffMutatorTest, EveryMutationKindLeavesAFileItReadsAgain)
{
    for (const Fixture& f : fixtures()) {
        File original;
        ASSERT_TRUE(parse(f.bytes.data(), f.bytes.size(), original));
        const bool hasJpeg = !original.jpegs.empty();
        for (int k = 0; k < int(Mutation::Count); ++k) {
            const Mutation kind = Mutation(k);
            SCOPED_TRACE(std::string(f.name) + " kind " + std::to_string(k));
            const bool jpegKind = kind >= Mutation::JpegSize;
            // Some kinds need what the small chain lacks (arrays, strips, streams).
            const bool applies =
                std::string(f.name) != "chain-of-3" ||
                !(jpegKind || kind == Mutation::RepeatOffset || kind == Mutation::BranchValue ||
                  kind == Mutation::PastTheEnd || kind == Mutation::RemoveEntry);
            if (jpegKind && !hasJpeg)
                continue;
            int mutated = 0;
            for (uint64_t seed = 0; seed < 40; ++seed) {
                File file = original;
                Random random(seed);
                if (!mutate(file, kind, random))
                    continue;
                std::vector<uint8_t> out;
                ASSERT_TRUE(write(file, f.bytes.size() + 4096, out));
                ASSERT_LE(out.size(), f.bytes.size() + 4096);
                File again;
                ASSERT_TRUE(parse(out.data(), out.size(), again)) << "seed " << seed;
                // Read again, it writes back as it is.
                std::vector<uint8_t> twice;
                ASSERT_TRUE(write(again, out.size(), twice));
                EXPECT_EQ(twice, out) << "seed " << seed;
                if (kind == Mutation::AddEntry) {
                    EXPECT_GE(totalEntries(again), totalEntries(original) + 1) << "seed " << seed;
                }
                if (out != f.bytes)
                    ++mutated;
            }
            if (applies) {
                EXPECT_GT(mutated, 0);
            } else {
                EXPECT_EQ(mutated, 0);
            }
        }
    }
}

TEST(TiffMutatorTest, MutationsLandWhereTheyAim)
{
    const std::vector<uint8_t> bytes = camera(false);
    File original;
    ASSERT_TRUE(parse(bytes.data(), bytes.size(), original));
    const auto find = [](const File& file, uint16_t tag) -> const Entry* {
        for (const Directory& d : file.directories)
            for (const Entry& e : d.entries)
                if (e.tag == tag)
                    return &e;
        return nullptr;
    };
    for (uint64_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        // A byte count past the end: some strip, tile or stream claims more than the file holds.
        {
            File file = original;
            Random random(seed);
            ASSERT_TRUE(mutate(file, Mutation::PastTheEnd, random));
            std::vector<uint8_t> out;
            ASSERT_TRUE(write(file, bytes.size(), out));
            File again;
            ASSERT_TRUE(parse(out.data(), out.size(), again));
            bool past = false;
            for (const Directory& d : again.directories)
                for (const Entry& counts : d.entries) {
                    const uint16_t offsetTag = counts.tag == 279   ? 273
                                               : counts.tag == 325 ? 324
                                               : counts.tag == 514 ? 513
                                                                   : 0;
                    if (!offsetTag)
                        continue;
                    for (const Entry& offsets : d.entries)
                        if (offsets.tag == offsetTag)
                            for (size_t k = 0; k < counts.units.size(); ++k)
                                past = past || offsets.units[std::min(k, offsets.units.size() - 1)] +
                                                       counts.units[k] >
                                                   out.size();
                }
            EXPECT_TRUE(past);
        }
        // An added entry in a moved directory: the directory is found through its new link.
        {
            File file = original;
            Random random(seed);
            ASSERT_TRUE(mutate(file, Mutation::AddEntry, random));
            std::vector<uint8_t> out;
            ASSERT_TRUE(write(file, bytes.size() + 4096, out));
            EXPECT_GT(out.size(), bytes.size());
            File again;
            ASSERT_TRUE(parse(out.data(), out.size(), again));
            EXPECT_GE(again.directories.size(), original.directories.size());
            EXPECT_GE(totalEntries(again), totalEntries(original) + 1);
        }
    }
    // A repeated offset array names one value throughout.
    size_t repeated = 0;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        File file = original;
        Random random(seed);
        ASSERT_TRUE(mutate(file, Mutation::RepeatOffset, random));
        std::vector<uint8_t> out;
        ASSERT_TRUE(write(file, bytes.size(), out));
        File again;
        ASSERT_TRUE(parse(out.data(), out.size(), again));
        for (uint16_t tag : {273, 279, 324, 325}) {
            const Entry* e = find(again, tag);
            ASSERT_NE(e, nullptr);
            if (e->units == find(original, tag)->units)
                continue;
            ++repeated;
            EXPECT_TRUE(
                std::all_of(e->units.begin(), e->units.end(), [&](uint64_t u) { return u == e->units[0]; }));
        }
    }
    EXPECT_GT(repeated, 0u);
}

TEST(TiffMutatorTest, WalkStaysWithinItsBounds)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t directories;
    };
    std::vector<uint8_t> loop = chain(1);
    // The directory's next link names itself.
    put(loop, 8 + 2 + 12, 4, 8, true);
    // A directory of one entry more than the walk reads, with room for all of them.
    std::vector<uint8_t> huge = chain(1);
    huge.resize(8 + 2 + 12 * (kMaxEntries + 1) + 4);
    put(huge, 8, 2, kMaxEntries + 1, true);
    // Strip offsets written as doubles, whose 64 bits name no place of the file (a fuzz find:
    // the largest ones wrapped round when the walk looked for a JPEG stream there).
    TestDirectory doubles;
    doubles.entries = {
        {256, 4, {16}}, {273, 12, {~uint64_t(0) - 1, ~uint64_t(0)}}, {279, 12, {~uint64_t(0), 8}}};
    const std::vector<Case> cases = {
        {"chain of 100", chain(100), kMaxDirectories},
        {"loop", loop, 1},
        {"too many entries", huge, 0},
        {"offsets past any file", build(true, {doubles}, {}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        EXPECT_EQ(parse(c.bytes.data(), c.bytes.size(), file), c.directories > 0);
        EXPECT_EQ(file.directories.size(), c.directories);
    }
}

size_t byteCalls = 0;
size_t countingByteMutation(uint8_t* data, size_t size, size_t)
{
    ++byteCalls;
    if (size)
        data[0] ^= 1;
    return size;
}

TEST(TiffMutatorTest, InputItCannotReadGoesToByteMutation)
{
    const std::vector<std::vector<uint8_t>> inputs = {{},
                                                      {'I', 'I', 42, 0},
                                                      {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0},
                                                      {'M', 'M', 0, 42, 0xFF, 0, 0, 0, 0, 0},
                                                      {0x89, 'P', 'N', 'G', 13, 10, 26, 10}};
    for (const std::vector<uint8_t>& input : inputs) {
        for (unsigned seed = 0; seed < 8; ++seed) {
            std::vector<uint8_t> data = input;
            data.resize(input.size() + 64);
            byteCalls = 0;
            EXPECT_EQ(mutateInput(data.data(), input.size(), data.size(), seed, &countingByteMutation),
                      input.size());
            EXPECT_EQ(byteCalls, 1u);
        }
    }
    byteCalls = 0;
}

TEST(TiffMutatorTest, OutputNeverExceedsTheMaximumSize)
{
    const std::vector<uint8_t> bytes = camera(true);
    size_t structural = 0;
    for (unsigned seed = 0; seed < 400; ++seed) {
        std::vector<uint8_t> data = bytes;
        byteCalls = 0;
        const size_t size = mutateInput(data.data(), bytes.size(), bytes.size(), seed, &countingByteMutation);
        EXPECT_LE(size, bytes.size());
        structural += byteCalls == 0;
    }
    // Most inputs get a structural mutation, which appends nothing for most kinds.
    EXPECT_GT(structural, 100u);
    byteCalls = 0;
}

} // namespace
