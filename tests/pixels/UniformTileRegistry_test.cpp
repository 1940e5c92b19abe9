// The uniform-tile registry's sweep on demand: what nothing references goes, what a channel or a
// binding holds stays alive, and the registry shares tiles as before afterwards.

#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/UniformTileRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

bool registered(uint32_t size, const void* value, TileRef* found = nullptr)
{
    TileRef slot;
    uint32_t key = 0;
    const bool hit = UniformTileRegistry::find(slot, key, size, value);
    if (found)
        *found = slot;
    return hit;
}

} // namespace

// Each element size takes its own path through the registry's lookup.
TEST(UniformTileRegistrySweep, DropsWhatOnlyTheRegistryReferences)
{
    const uint8_t u8 = 0x5B;
    const uint16_t u16 = 0x5B17;
    const float f32 = -3.25f;
    const double f64 = 1.0 / 7.0;
    const struct {
        uint32_t size;
        const void* value;
    } cases[] = {{1, &u8}, {2, &u16}, {4, &f32}, {8, &f64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        {
            TileRef held;
            UniformTileRegistry::get(held, c.size, c.value);
            UniformTileRegistry::sweepUnreferenced();
            EXPECT_TRUE(registered(c.size, c.value)) << "kept while referenced";
        }
        ASSERT_TRUE(registered(c.size, c.value)) << "get and letting go never sweep";
        EXPECT_GE(UniformTileRegistry::sweepUnreferenced(), 1u);
        EXPECT_FALSE(registered(c.size, c.value));
    }
}

TEST(UniformTileRegistrySweep, KeepsTheTileAChannelHoldsUntilTheChannelGoes)
{
    const uint16_t v = 0x6C21;
    ChannelTile* shared = nullptr;
    {
        DataChannel channel(ISize(150, 70), TypeU16);
        channel.fillRect(channel.rect(), &v);
        shared = channel.tileAt(0);
        ASSERT_TRUE(shared->isRegistered());
        DataChannel copy(channel);
        UniformTileRegistry::sweepUnreferenced();
        TileRef found;
        ASSERT_TRUE(registered(2, &v, &found));
        EXPECT_EQ(found.get(), shared);
        // Another channel filled with the value after the sweep still shares the channel's tile.
        DataChannel later(ISize(64, 64), TypeU16);
        later.fillRect(later.rect(), &v);
        EXPECT_EQ(later.tileAt(0), shared);
        uint16_t out = 0;
        EXPECT_TRUE(copy.isUniform(&out));
        EXPECT_EQ(out, v);
    }
    UniformTileRegistry::sweepUnreferenced();
    EXPECT_FALSE(registered(2, &v));
}

// A binding pins its tile without a reference: a channel that lets go of the tile under it leaves
// the registry the only reference, and the sweep must not free the tile before the binding goes.
TEST(UniformTileRegistrySweep, APinnedTileOutlivesItsEntry)
{
    const uint8_t v = 0xA7, other = 0x3C;
    DataChannel channel(ISize(64, 64), TypeU8);
    channel.fillRect(channel.rect(), &v);
    {
        DataChannel::TileReadOnly r(&channel, 0);
        channel.fillRect(channel.rect(), &other);
        UniformTileRegistry::sweepUnreferenced();
        EXPECT_FALSE(registered(1, &v));
        EXPECT_EQ(r.elements<uint8_t>()[0], v);
        EXPECT_EQ(r.elements<uint8_t>()[4095], v);
    }
    EXPECT_TRUE(registered(1, &other));
}

TEST(UniformTileRegistrySweep, TheRegistrySharesAsBeforeAfterASweep)
{
    const uint16_t v = 0x7E03, zeroValue = 0;
    TileRef zero;
    UniformTileRegistry::get(zero, 2, &zeroValue);
    ChannelTile* zeroTile = zero.get();
    zero.reset();
    {
        TileRef t;
        UniformTileRegistry::get(t, 2, &v);
    }
    UniformTileRegistry::sweepUnreferenced();
    ASSERT_FALSE(registered(2, &v));

    TileRef a, b;
    UniformTileRegistry::get(a, 2, &v);
    UniformTileRegistry::get(b, 2, &v);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_TRUE(a->isRegistered());
    EXPECT_EQ(a->rawState(), uint32_t(ChannelTile::Uniform));
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(a->data())[4095], v);
    DataChannel channel(ISize(64, 64), TypeU16);
    channel.fillRect(channel.rect(), &v);
    EXPECT_EQ(channel.tileAt(0), a.get());

    // The zero tile of the size is the same one across the sweep.
    EXPECT_EQ(DataChannel(ISize(8, 8), TypeU16).tileAt(0), zeroTile);
    EXPECT_TRUE(zeroTile->isImmortal());
}
