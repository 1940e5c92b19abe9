// Tiles (states, scans, lifetime) and the uniform-tile registry (sharing, keys, sweep).

#include "pixels/ChannelTile.h"
#include "pixels/UniformTileRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// A private tile of the size whose elements are all the value.
TileRef makeTile(uint32_t size, const void* value)
{
    TileRef ref(new ChannelTile(size));
    for (int i = 0; i < ChannelTile::kElements; ++i)
        std::memcpy(ref->data() + size_t(i) * size, value, size);
    return ref;
}

template <class T> TileRef makeTileOf(T value)
{
    return makeTile(sizeof(T), &value);
}

} // namespace

TEST(ChannelTile, StateQueryResolvesUntestedTileOnce)
{
    TileRef uniform = makeTileOf<uint16_t>(0x1234);
    uniform->setState(ChannelTile::Untested);
    EXPECT_EQ(uniform->state(), ChannelTile::FoundUniform);
    EXPECT_EQ(uniform->state(), int(ChannelTile::Uniform));
    uint16_t v = 0;
    uniform->value(&v);
    EXPECT_EQ(v, 0x1234);

    TileRef mixed = makeTileOf<uint16_t>(0x1234);
    reinterpret_cast<uint16_t*>(mixed->data())[4095] = 1;
    mixed->setState(ChannelTile::Untested);
    EXPECT_EQ(mixed->state(), int(ChannelTile::Mixed));
    EXPECT_EQ(mixed->rawState(), uint32_t(ChannelTile::Mixed));
    EXPECT_EQ(mixed->readerCount(), 0u);
}

// References, readers and writers are counted apart, each beyond 16 bits, and the tile lives
// until the last of any kind is let go (the address sanitizer sees a tile freed early or leaked).
TEST(ChannelTile, CountsOfEachKindStayApart)
{
    auto* tile = new ChannelTile(1);
    tile->addRef();
    constexpr uint32_t kReaders = 70000;
    for (uint32_t i = 0; i < kReaders; ++i)
        tile->lock(0);
    for (int i = 0; i < 3; ++i)
        tile->lock(1);
    EXPECT_EQ(tile->refCount(), 1u);
    EXPECT_EQ(tile->readerCount(), kReaders);
    EXPECT_EQ(tile->writerCount(), 3u);

    tile->release();
    EXPECT_EQ(tile->refCount(), 0u);
    for (uint32_t i = 0; i < kReaders; ++i)
        tile->unlock(0);
    EXPECT_EQ(tile->readerCount(), 0u);
    EXPECT_EQ(tile->writerCount(), 3u);
    tile->unlock(1);
    tile->unlock(1);
    EXPECT_EQ(tile->writerCount(), 1u);
    tile->data()[4095] = 1; // still alive under its last writer
    tile->unlock(1);        // frees it
}

// Word-wise scans must not take a repeating multi-element word for a uniform tile.
TEST(ChannelTile, FullTestFindsEveryKindOfDifference)
{
    struct Case {
        uint32_t size;
        size_t byteToChange; // 0xFFFFFFFF: leave the tile uniform
        bool periodicWord;   // fill with a word of differing elements (1 0 2 0 ...) instead
        bool uniform;
    };
    const Case cases[] = {
        {1, size_t(-1), false, true}, {1, 4095, false, false},      {1, 1, false, false},
        {1, size_t(-1), true, false}, {2, size_t(-1), false, true}, {2, 8191, false, false},
        {2, size_t(-1), true, false}, {4, size_t(-1), false, true}, {4, 3, false, false},
        {3, size_t(-1), false, true}, {3, 12287, false, false},     {8, size_t(-1), false, true},
        {8, 32767, false, false},     {16, 100, false, false},      {4, 0, false, false},
        {3, 0, false, false},         {3, 6001, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " byte " << c.byteToChange);
        uint8_t value[16];
        for (uint32_t i = 0; i < c.size; ++i)
            value[i] = uint8_t(0xA0 + i);
        TileRef t = makeTile(c.size, value);
        if (c.periodicWord)
            for (size_t i = 0; i < size_t(c.size) * ChannelTile::kElements; i += 4)
                std::memcpy(t->data() + i, "\x01\x00\x02\x00", 4);
        if (c.byteToChange != size_t(-1))
            t->data()[c.byteToChange] ^= 0x5A;
        t->setState(ChannelTile::Untested);
        EXPECT_EQ(t->testUniform(c.size), c.uniform);
        EXPECT_EQ(t->rawState(),
                  c.uniform ? uint32_t(ChannelTile::Uniform) : uint32_t(ChannelTile::Untested));
        if (c.uniform) {
            uint8_t out[16] = {};
            t->value(out);
            EXPECT_EQ(std::memcmp(out, value, c.size), 0);
        }
    }
}

TEST(ChannelTile, FullTestDoesNotScanResolvedTiles)
{
    TileRef t = makeTileOf<uint8_t>(5);
    t->setState(ChannelTile::Mixed);
    EXPECT_FALSE(t->testUniform(1)); // a mixed tile stays mixed until a writer says otherwise
}

TEST(ChannelTile, RectangleTestUsesChannelCoordinates)
{
    TileRef t = makeTileOf<uint32_t>(7);
    auto* e = reinterpret_cast<uint32_t*>(t->data());
    e[10 * 64 + 20] = 8; // element (20, 10)
    // The tile at column 1, row 2 of a channel: its element (20, 10) is channel (84, 138).
    EXPECT_TRUE(t->isRectUniform(4, IRect(64, 128, 84, 192)));
    EXPECT_TRUE(t->isRectUniform(4, IRect(85, 128, 128, 192)));
    EXPECT_FALSE(t->isRectUniform(4, IRect(80, 130, 90, 140)));
    EXPECT_TRUE(t->isRectUniform(4, IRect(84, 138, 85, 139)));
    EXPECT_TRUE(t->isRectUniform(4, IRect(90, 140, 90, 150)));
}

TEST(ChannelTile, LargeElementValueIsElementZero)
{
    const double d = 0.25;
    TileRef t = makeTileOf(d);
    t->setState(ChannelTile::Uniform);
    double out = 0;
    t->value(&out);
    EXPECT_EQ(out, 0.25);
}

// The tile outlives its last reference while a reader is bound; ASan reports the access otherwise,
// and LeakSanitizer reports a tile that the last release forgot to free.
TEST(ChannelTile, ReaderKeepsDroppedTileAlive)
{
    TileRef ref = makeTileOf<uint8_t>(3);
    ChannelTile* t = ref.get();
    t->lock(0);
    t->lock(1);
    ref.reset();
    EXPECT_EQ(t->refCount(), 0u);
    t->unlock(1);
    EXPECT_EQ(t->data()[4095], 3);
    t->unlock(0);
}

TEST(UniformTileRegistry, KeysCarryThreeBytesAndTheSize)
{
    const uint8_t u8 = 0x7F;
    const uint16_t u16 = 0x007F;
    const uint32_t f = 0x11223344;
    const uint8_t big[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(UniformTileRegistry::key(1, &u8), 0x7F01u);
    EXPECT_EQ(UniformTileRegistry::key(2, &u16), 0x7F02u);
    EXPECT_EQ(UniformTileRegistry::key(4, &f), 0x22334404u);
    EXPECT_EQ(UniformTileRegistry::key(8, big), 0x03020108u);
    EXPECT_NE(UniformTileRegistry::key(1, &u8), UniformTileRegistry::key(2, &u16));
}

TEST(UniformTileRegistry, OneSharedTilePerSizeAndValue)
{
    TileRef a, b, c;
    const uint8_t u8 = 0x7F;
    const uint16_t u16 = 0x007F;
    UniformTileRegistry::get(a, 1, &u8);
    UniformTileRegistry::get(b, 1, &u8);
    UniformTileRegistry::get(c, 2, &u16);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(a->rawState(), uint32_t(ChannelTile::Uniform));
    EXPECT_EQ(a->data()[4095], 0x7F);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(c->data())[4095], 0x7F);
    EXPECT_EQ(a->refCount(), 3u); // a, b and the registry

    // A null value is the all-zero element.
    const uint16_t zero = 0;
    TileRef z1, z2;
    UniformTileRegistry::get(z1, 2, nullptr);
    UniformTileRegistry::get(z2, 2, &zero);
    EXPECT_EQ(z1.get(), z2.get());
    EXPECT_EQ(reinterpret_cast<uint16_t*>(z1->data())[17], 0);
}

TEST(UniformTileRegistry, FloatsSharingAKeyAreToldApart)
{
    float f1, f2;
    const uint32_t w1 = 0x3F001234, w2 = 0x40001234; // differ in the highest byte only
    std::memcpy(&f1, &w1, 4);
    std::memcpy(&f2, &w2, 4);
    ASSERT_EQ(UniformTileRegistry::key(4, &f1), UniformTileRegistry::key(4, &f2));
    TileRef a, b, a2;
    UniformTileRegistry::get(a, 4, &f1);
    UniformTileRegistry::get(b, 4, &f2);
    UniformTileRegistry::get(a2, 4, &f1);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a.get(), a2.get());
    float out = 0;
    b->value(&out);
    EXPECT_EQ(std::memcmp(&out, &w2, 4), 0);

    // Larger elements compare the full value too.
    const uint8_t e1[8] = {1, 2, 3, 4, 5, 6, 7, 8}, e2[8] = {1, 2, 3, 9, 9, 9, 9, 9};
    TileRef c, d;
    UniformTileRegistry::get(c, 8, e1);
    UniformTileRegistry::get(d, 8, e2);
    EXPECT_NE(c.get(), d.get());
}

TEST(UniformTileRegistry, ReplaceSharesOrRegisters)
{
    const uint8_t v = 0x42;
    TileRef slot = makeTileOf<uint8_t>(0x42);
    slot->setState(ChannelTile::Uniform);
    ChannelTile* own = slot.get();
    UniformTileRegistry::replace(slot, 1);
    EXPECT_EQ(slot.get(), own); // first of its value: it becomes the shared tile
    TileRef other;
    UniformTileRegistry::get(other, 1, &v);
    EXPECT_EQ(other.get(), own);

    TileRef second = makeTileOf<uint8_t>(0x42);
    second->setState(ChannelTile::Uniform);
    UniformTileRegistry::replace(second, 1);
    EXPECT_EQ(second.get(), own); // later ones take the shared tile
}

TEST(UniformTileRegistry, FindReportsTheKeyOnAMiss)
{
    const uint16_t v = 0xBEEF;
    TileRef slot;
    uint32_t key = 0;
    EXPECT_FALSE(UniformTileRegistry::find(slot, key, 2, &v));
    EXPECT_EQ(key, 0xBEEF02u);
    EXPECT_FALSE(slot);
    UniformTileRegistry::get(slot, 2, &v);
    TileRef found;
    EXPECT_TRUE(UniformTileRegistry::find(found, key, 2, &v));
    EXPECT_EQ(found.get(), slot.get());
}

TEST(UniformTileRegistry, SweepDropsTilesNoOneUsesOnceFull)
{
    UniformTileRegistry* reg = UniformTileRegistry::instance();
    ASSERT_NE(reg, nullptr);
    // 40 values stay in use, 80 are dropped by their holders; get never sweeps.
    std::vector<TileRef> kept;
    for (uint16_t v = 1000; v < 1120; ++v) {
        TileRef t;
        UniformTileRegistry::get(t, 2, &v);
        if (v < 1040)
            kept.push_back(t);
    }
    const size_t before = reg->entryCount();
    ASSERT_GE(before, UniformTileRegistry::kSweepThreshold);

    TileRef fresh = makeTileOf<uint16_t>(4242);
    fresh->setState(ChannelTile::Uniform);
    UniformTileRegistry::replace(fresh, 2);
    // Only the tiles still held remain registered (nothing else of the process holds any), and
    // the immortal zero tiles that earlier cases of this process made.
    size_t zeros = 0;
    const uint8_t zero[8] = {};
    for (uint32_t size : {1u, 2u, 4u, 8u}) {
        TileRef z;
        uint32_t key = 0;
        zeros += UniformTileRegistry::find(z, key, size, zero) && z->isImmortal();
    }
    EXPECT_EQ(reg->entryCount(), kept.size() + 1 + zeros);

    // The kept tiles are still the shared ones; a dropped value gets a new tile.
    for (uint16_t v = 1000; v < 1040; ++v) {
        TileRef t;
        UniformTileRegistry::get(t, 2, &v);
        EXPECT_EQ(t.get(), kept[v - 1000].get());
    }
    TileRef again;
    uint16_t dropped = 1100;
    uint32_t key;
    EXPECT_FALSE(UniformTileRegistry::find(again, key, 2, &dropped));
}
