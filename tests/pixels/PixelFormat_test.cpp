/*
 * Builds pixel formats through the constructors and the static and member calls, and compares the
 * results with tables written out by hand. Most tests pass their format to checkFormat, which also
 * derives what the id index must hold for ids the table leaves out. The type codes in the tables
 * are literals: -1, -2, -3 and -4 are TypeU8, TypeU16, TypeFloat and TypeDouble, taking 1, 2, 4
 * and 8 bytes. Each test makes its own formats, so the tests do not depend on each other's order.
 */
#include "pixels/PixelFormat.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

// One row of an expected table. The type is signed because the built-in element types are
// negative, while the positive type 3 used in FromIdLists takes three bytes per entry.
struct Expect {
    uint32_t id;
    int type;
    uint32_t offset;
};

// Checks the entries, the offsets, the pixel size, the common type and every index slot
// against the rules: offsets are running sums, the index names the first entry of an id.
void checkFormat(const PixelFormat& f, const std::vector<Expect>& entries, uint32_t pixelSize, int commonType,
                 const std::vector<std::pair<uint32_t, uint32_t>>& indexed)
{
    // Fatal, because the loop below reads the format at every position of the expected table.
    ASSERT_EQ(f.count(), entries.size());
    for (uint32_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(f.channelId(k), entries[k].id) << "entry " << k;
        EXPECT_EQ(f.type(k), entries[k].type) << "entry " << k;
        EXPECT_EQ(f.offset(k), entries[k].offset) << "entry " << k;
    }
    EXPECT_EQ(f.pixelSize(), pixelSize);
    // A common type of 0 means there is none, either because the format is empty or because its
    // types differ.
    EXPECT_EQ(f.commonType(), commonType);
    // Starting from NoIndex in every slot means that an id missing from the table is checked too,
    // so an index left over from a removed entry fails.
    std::vector<uint32_t> expectedIndex(PixelFormat::IndexSlots, PixelFormat::NoIndex);
    for (auto [id, pos] : indexed)
        expectedIndex[id] = pos;
    for (uint32_t id = 0; id < PixelFormat::IndexSlots; ++id)
        EXPECT_EQ(f.index(id), expectedIndex[id]) << "index of " << id;
    // Large ids are legal arguments and answer NoIndex, like an id in range that the format lacks.
    EXPECT_EQ(f.index(31), PixelFormat::NoIndex);
    EXPECT_EQ(f.index(1000), PixelFormat::NoIndex);
}

} // namespace

TEST(PixelFormat, EmptyForms)
{
    const uint32_t endOnly[] = {PixelFormat::EndOfList};
    const PixelFormat::Entry entryEnd[] = {{PixelFormat::EndOfList, 0}};
    // A null list gives an empty format even when the count beside it is 3. The casts give the
    // null pointer a type, so that the intended list constructor is chosen.
    const PixelFormat forms[] = {
        PixelFormat(),
        PixelFormat(ChannelSet(0), TypeU8),
        PixelFormat(static_cast<const uint32_t*>(nullptr), TypeU8),
        PixelFormat(endOnly, TypeU8),
        PixelFormat(static_cast<const uint32_t*>(nullptr), 3u, TypeU8),
        PixelFormat(endOnly, 0u, TypeU8),
        PixelFormat(static_cast<const PixelFormat::Entry*>(nullptr)),
        PixelFormat(entryEnd),
    };
    for (const PixelFormat& f : forms) {
        // The element type passed to a constructor leaves no trace without entries: the common
        // type stays 0 and the format equals a default one.
        checkFormat(f, {}, 0, 0, {});
        EXPECT_EQ(f.channelSet(), 0u);
        EXPECT_EQ(f, PixelFormat());
    }
}

TEST(PixelFormat, FromChannelSet)
{
    const PixelFormat f(RgbAlphaSet, TypeFloat);
    // Entries follow ascending ids, whatever their meaning. Four floats give offsets 0, 4, 8 and
    // 12, and id 13 is found at entry 3.
    checkFormat(f, {{2, -3, 0}, {3, -3, 4}, {4, -3, 8}, {13, -3, 12}}, 16, -3,
                {{2, 0}, {3, 1}, {4, 2}, {13, 3}});
    EXPECT_EQ(f.channelSet(), RgbAlphaSet);
    EXPECT_EQ(f, rgbaFloatFormat());

    checkFormat(PixelFormat(CmykSet, TypeU16), {{5, -2, 0}, {6, -2, 2}, {7, -2, 4}, {8, -2, 6}}, 8, -2,
                {{5, 0}, {6, 1}, {7, 2}, {8, 3}});
    // A set of more than 16 bits is cut at 16 entries rather than overrunning the format.
    const PixelFormat big(0x7FFFFFFE, TypeU8);
    // Bits 1 to 30 are set, so ids 1 to 16 fill the format, entry 15 holds id 16, and the other
    // fourteen ids are dropped.
    EXPECT_EQ(big.count(), 16u);
    EXPECT_EQ(big.pixelSize(), 16u);
    EXPECT_EQ(big.channelId(15), 16u);
}

TEST(PixelFormat, FromIdLists)
{
    const uint32_t ids[] = {2, 3, PixelFormat::EndOfList};
    checkFormat(PixelFormat(ids, TypeU16), {{2, -2, 0}, {3, -2, 2}}, 4, -2, {{2, 0}, {3, 1}});

    // No end marker is needed when a count is given. A count of 1 takes id 13 alone; a count of 2
    // keeps the list order 13, 1 instead of sorting it.
    const uint32_t counted[] = {13, 1};
    checkFormat(PixelFormat(counted, 1u, TypeDouble), {{13, -4, 0}}, 8, -4, {{13, 0}});
    checkFormat(PixelFormat(counted, 2u, 3), {{13, 3, 0}, {1, 3, 3}}, 6, 3, {{13, 0}, {1, 1}});

    // Seventeen ids without an end marker: the list is cut after 16.
    uint32_t many[17];
    for (uint32_t i = 0; i < 17; ++i)
        many[i] = i + 1;
    const PixelFormat cut(many, TypeU8);
    EXPECT_EQ(cut.count(), 16u);
    EXPECT_EQ(cut.pixelSize(), 16u);
    // A count above 16 is cut at the same place as the unterminated list.
    EXPECT_EQ(PixelFormat(many, 17u, TypeU8), cut);

    // Id 0 in an entry list takes up its two bytes and gets an index like other ids: 1 + 4 puts it
    // at offset 5, and the pixel ends at 7.
    const PixelFormat::Entry entries[] = {{1, -1}, {13, -3}, {0, -2}, {PixelFormat::EndOfList, 0}};
    checkFormat(PixelFormat(entries), {{1, -1, 0}, {13, -3, 1}, {0, -2, 5}}, 7, 0, {{1, 0}, {13, 1}, {0, 2}});
}

TEST(PixelFormat, Bgra8)
{
    const PixelFormat& f = PixelFormat::bgra8();
    checkFormat(f, {{4, -1, 0}, {3, -1, 1}, {2, -1, 2}, {13, -1, 3}}, 4, -1,
                {{4, 0}, {3, 1}, {2, 2}, {13, 3}});
    // The set tells which ids occur but not their order, so it cannot tell this format from an
    // RGBA one.
    EXPECT_EQ(f.channelSet(), RgbAlphaSet);
    EXPECT_NE(f, PixelFormat(RgbAlphaSet, TypeU8)) << "same ids in another order";
}

TEST(PixelFormat, MixedTypesHaveNoCommonType)
{
    // The float starts at offset 1 directly behind the byte. Formats are packed without alignment
    // padding, so readers must not assume aligned elements.
    const PixelFormat::Entry entries[] = {{2, -1}, {3, -3}, {PixelFormat::EndOfList, 0}};
    checkFormat(PixelFormat(entries), {{2, -1, 0}, {3, -3, 1}}, 5, 0, {{2, 0}, {3, 1}});
    // Once lost, the common type does not come back with a later entry of the first type.
    const PixelFormat::Entry three[] = {{2, -1}, {3, -2}, {4, -1}, {PixelFormat::EndOfList, 0}};
    EXPECT_EQ(PixelFormat(three).commonType(), 0);
}

TEST(PixelFormat, MaskedKeepsTheLayout)
{
    const PixelFormat f(RgbAlphaSet, TypeU16);
    PixelFormat m;
    // A masked entry changes its id to 0 but keeps its type and offset, so the pixel stays 8 bytes
    // wide and the remaining channels stay where they were.
    PixelFormat::masked(m, f, channelBit(ChannelAlpha));
    checkFormat(m, {{2, -2, 0}, {3, -2, 2}, {4, -2, 4}, {0, -2, 6}}, 8, -2, {{2, 0}, {3, 1}, {4, 2}, {0, 3}});

    // Bit 20 names no entry and has no effect. Three entries now share id 0, and the index names
    // the first of them.
    PixelFormat::masked(m, f, RgbSet | channelBit(20));
    checkFormat(m, {{0, -2, 0}, {0, -2, 2}, {0, -2, 4}, {13, -2, 6}}, 8, -2, {{0, 0}, {13, 3}});
    EXPECT_EQ(m.channelSet(), channelBit(0) | channelBit(13));

    PixelFormat::masked(m, f, 0);
    EXPECT_EQ(m, f);
    // The output may be the input.
    PixelFormat same = f;
    PixelFormat::masked(same, same, channelBit(ChannelRed));
    EXPECT_EQ(same.channelId(0), 0u);
    EXPECT_EQ(same.index(ChannelRed), PixelFormat::NoIndex);
}

TEST(PixelFormat, CompactedDropsPlaceholders)
{
    // The source offsets are 0, 1, 5 and 13 in a 15-byte pixel. Without the two placeholders the
    // float moves to 0 and the 16-bit entry to 4.
    const PixelFormat::Entry entries[] = {{0, -1}, {2, -3}, {0, -4}, {13, -2}, {PixelFormat::EndOfList, 0}};
    PixelFormat c;
    PixelFormat::compacted(c, PixelFormat(entries));
    checkFormat(c, {{2, -3, 0}, {13, -2, 4}}, 6, 0, {{2, 0}, {13, 1}});

    const PixelFormat plain(RgbAlphaSet, TypeU8);
    PixelFormat::compacted(c, plain);
    EXPECT_EQ(c, plain);

    PixelFormat masked;
    PixelFormat::masked(masked, plain, channelBit(ChannelGreen));
    // Output and input are the same object here. Dropping green closes its gap, so blue moves from
    // byte 2 to 1 and alpha from 3 to 2.
    PixelFormat::compacted(masked, masked);
    checkFormat(masked, {{2, -1, 0}, {4, -1, 1}, {13, -1, 2}}, 3, -1, {{2, 0}, {4, 1}, {13, 2}});
}

TEST(PixelFormat, Append)
{
    PixelFormat f;
    // An appended placeholder takes its byte but sets neither the index nor the common type,
    // whereas id 0 from an entry list is indexed.
    f.append(ChannelNone, TypeU8);
    checkFormat(f, {{0, -1, 0}}, 1, 0, {});

    PixelFormat g;
    g.append(ChannelRed, TypeU8);
    checkFormat(g, {{2, -1, 0}}, 1, -1, {{2, 0}});
    g.append(ChannelGreen, TypeU16);
    checkFormat(g, {{2, -1, 0}, {3, -2, 1}}, 3, 0, {{2, 0}, {3, 1}});

    PixelFormat h(RgbSet, TypeFloat);
    h.append(ChannelAlpha, TypeFloat);
    EXPECT_EQ(h, rgbaFloatFormat());
    EXPECT_EQ(h.commonType(), TypeFloat);
    // A placeholder does not spoil the common type; a repeated id takes over the index.
    h.append(ChannelNone, TypeU8);
    EXPECT_EQ(h.commonType(), TypeFloat);
    h.append(ChannelRed, TypeFloat);
    // Four floats fill 16 bytes and the placeholder takes byte 16, so the second red is entry 5,
    // from 17 to 21. An entry list with a repeated id indexes the first one instead.
    EXPECT_EQ(h.index(ChannelRed), 5u);
    EXPECT_EQ(h.pixelSize(), 21u);
    EXPECT_EQ(h.offset(5), 17u);

    // A full format takes no more entries.
    PixelFormat full(0x1FFFE, TypeU8);
    ASSERT_EQ(full.count(), 16u);
    full.append(ChannelUserType0, TypeU8);
    EXPECT_EQ(full.count(), 16u);
    EXPECT_EQ(full.pixelSize(), 16u);
}

TEST(PixelFormat, RemoveTakesTheIndexedEntry)
{
    const PixelFormat::Entry entries[] = {{2, -1}, {13, -2}, {2, -3}, {PixelFormat::EndOfList, 0}};
    PixelFormat f(entries);
    EXPECT_EQ(f.index(2), 0u);
    // Entry 0 goes, and the index moves on to the later entry with the same id, now at position 1
    // and offset 2.
    f.remove(2);
    checkFormat(f, {{13, -2, 0}, {2, -3, 2}}, 6, 0, {{13, 0}, {2, 1}});
    f.remove(2);
    // With one entry left the common type is back at -2: removal works it out again from what
    // remains, while append never restores a lost one.
    checkFormat(f, {{13, -2, 0}}, 2, -2, {{13, 0}});

    PixelFormat g(RgbAlphaSet, TypeU8);
    const PixelFormat before = g;
    // Removing an id the format lacks does nothing, even for values far beyond any channel id.
    for (uint32_t absent : {1u, 14u, 30u, 31u, 0xFFFFFFFFu})
        g.remove(absent);
    EXPECT_EQ(g, before);
    checkFormat(g, {{2, -1, 0}, {3, -1, 1}, {4, -1, 2}, {13, -1, 3}}, 4, -1,
                {{2, 0}, {3, 1}, {4, 2}, {13, 3}});
    g.remove(ChannelGreen);
    checkFormat(g, {{2, -1, 0}, {4, -1, 1}, {13, -1, 2}}, 3, -1, {{2, 0}, {4, 1}, {13, 2}});
}

TEST(PixelFormat, ClearAndEquality)
{
    PixelFormat f(RgbAlphaSet, TypeU8);
    f.clear();
    checkFormat(f, {}, 0, 0, {});
    EXPECT_EQ(f, PixelFormat());

    const PixelFormat a(RgbSet, TypeU8);
    EXPECT_NE(a, PixelFormat(RgbSet, TypeU16));
    EXPECT_NE(a, PixelFormat(RgbAlphaSet, TypeU8));
    // Equality depends on the resulting entries and not on how they were built, so three appends
    // match the set constructor.
    PixelFormat b;
    b.append(2, TypeU8);
    b.append(3, TypeU8);
    b.append(4, TypeU8);
    EXPECT_EQ(a, b);
    PixelFormat copy = a;
    EXPECT_EQ(copy, a);
}
