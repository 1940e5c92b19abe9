// The data channel: construction, copy on write, converting copies, resize, uniformity, the
// tile-difference region and the tile accessors.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/UniformTileRegistry.h"
#include "support/ChannelOracle.h"

#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <stdexcept>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// A channel whose every element differs from its neighbours: element (x, y) = x + 3y.
DataChannel gradientChannel(ISize size)
{
    DataChannel ch(size, TypeU8);
    std::vector<uint8_t> buf(size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            buf[size_t(y) * size.width + x] = uint8_t(x + 3 * y);
    setData(ch, ch.rect(), buf.data(), unsigned(size.width));
    return ch;
}

ChannelTile* sharedTileOf(uint32_t size, const void* value)
{
    TileRef t;
    UniformTileRegistry::get(t, size, value);
    return t.get(); // the registry keeps it alive
}

} // namespace

TEST(DataChannel, NewChannelHoldsTheSharedZeroTile)
{
    DataChannel a(ISize(100, 50), TypeU16);
    DataChannel b(ISize(64, 64), TypeU16);
    EXPECT_EQ(a.tilesAcross(), 2u);
    EXPECT_EQ(a.tilesDown(), 1u);
    EXPECT_EQ(a.elementSize(), 2u);
    ASSERT_EQ(a.tileCount(), 2u);
    EXPECT_EQ(a.tileAt(0), a.tileAt(1));
    EXPECT_EQ(a.tileAt(0), b.tileAt(0));
    EXPECT_EQ(a.tileAt(0)->refCount(), 3u + 1u); // three slots and the registry
    uint16_t v = 99;
    EXPECT_TRUE(a.isUniform(&v));
    EXPECT_EQ(v, 0);
}

// The zero tile of an element size lives as long as the process: its references and writers are
// counted as for any tile, its readers are not; a writer never writes it in place, and the
// registry keeps it when it sweeps, so that later channels find the same tile.
TEST(DataChannel, TheSharedZeroTileIsImmortalAndCountsNoReaders)
{
    ChannelTile* zero = nullptr;
    {
        DataChannel a(ISize(100, 50), TypeU16);
        zero = a.tileAt(0);
        EXPECT_TRUE(zero->isImmortal());
        EXPECT_EQ(zero->elementSize(), 2u);
        ASSERT_EQ(zero->refCount(), 2u + 1u); // two slots and the registry
        {
            DataChannel::TileReadOnly r(&a, 0);
            DataChannel::TileReadOnly copy(r);
            DataChannel::TileReadOnly other(&a, 1);
            EXPECT_EQ(r.tile(), zero);
            EXPECT_EQ(zero->readerCount(), 0u);
            EXPECT_EQ(zero->refCount(), 3u);
            EXPECT_EQ(copy.elements<uint16_t>()[4095], 0);
        }
        EXPECT_EQ(zero->readerCount(), 0u);

        // Any other shared tile counts its readers.
        const uint16_t seven = 7;
        a.fillRect(IRect(0, 0, 64, 50), &seven);
        ChannelTile* sevens = a.tileAt(0);
        EXPECT_FALSE(sevens->isImmortal());
        {
            DataChannel::TileReadOnly r(&a, 0);
            EXPECT_EQ(sevens->readerCount(), 1u);
        }
        EXPECT_EQ(sevens->readerCount(), 0u);
        EXPECT_EQ(zero->refCount(), 2u);

        // Writing the slot that holds the zero tile copies it.
        {
            DataChannel::TileReadWrite w(&a, 1);
            EXPECT_NE(w.tile(), zero);
            w.elements<uint16_t>()[5] = 9;
        }
        EXPECT_EQ(zero->refCount(), 1u) << "only the registry holds it now";
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(zero->data())[5], 0);
    }

    // With no channel left on it, a sweep of the registry still keeps it.
    std::vector<TileRef> unused;
    for (uint16_t v = 2000; v < 2000 + UniformTileRegistry::kSweepThreshold; ++v)
        UniformTileRegistry::get(unused.emplace_back(), 2, &v);
    unused.clear();
    TileRef fresh(new ChannelTile(2));
    const uint16_t odd = 4243;
    for (int i = 0; i < ChannelTile::kElements; ++i)
        std::memcpy(fresh->data() + 2 * i, &odd, 2);
    fresh->setState(ChannelTile::Uniform);
    UniformTileRegistry::replace(fresh, 2);
    TileRef swept;
    uint32_t key = 0;
    const uint16_t dropped = 2000;
    ASSERT_FALSE(UniformTileRegistry::find(swept, key, 2, &dropped)) << "the sweep ran";
    DataChannel later(ISize(10, 10), TypeU16);
    EXPECT_EQ(later.tileAt(0), zero);
    const uint16_t zeroValue = 0;
    EXPECT_EQ(sharedTileOf(2, &zeroValue), zero);
}

TEST(DataChannel, DefaultChannelIsEmptyAndUniform)
{
    DataChannel ch;
    EXPECT_EQ(ch.type(), TypeU8);
    EXPECT_EQ(ch.tileCount(), 0u);
    uint8_t v = 42;
    EXPECT_TRUE(ch.isUniform(&v));
    EXPECT_EQ(v, 42);
}

TEST(DataChannel, InvalidTypesAreRefused)
{
    for (int type : {0, -5, 256, -1000}) {
        try {
            DataChannel ch(ISize(10, 10), type);
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
        }
    }
    DataChannel src(ISize(10, 10), TypeU8);
    EXPECT_THROW(DataChannel(src, 0), std::runtime_error);
    EXPECT_THROW(DataChannel(ISize(-1, 10), TypeU8), std::runtime_error);
}

TEST(DataChannel, TileAtChecksItsNumber)
{
    DataChannel ch(ISize(65, 1), TypeU8);
    EXPECT_NE(ch.tileAt(1), nullptr);
    try {
        ch.tileAt(2);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector");
    }
}

TEST(DataChannel, CopySharesTilesUntilOneSideWrites)
{
    DataChannel original = gradientChannel(ISize(128, 128));
    const auto before = vftest::ChannelOracle::contents(original);
    DataChannel copy(original);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(copy.tileAt(n), original.tileAt(n));

    {
        DataChannel::TileReadWrite w(&copy, 1);
        w.elements<uint8_t>()[5] = 0xEE;
    }
    EXPECT_NE(copy.tileAt(1), original.tileAt(1));
    for (uint32_t n : {0u, 2u, 3u})
        EXPECT_EQ(copy.tileAt(n), original.tileAt(n));
    EXPECT_EQ(vftest::ChannelOracle::contents(original), before);
    auto expected = before;
    expected[64 + 5] = 0xEE;
    EXPECT_EQ(vftest::ChannelOracle::contents(copy), expected);

    // The original writing now copies its tile too; the copy keeps what it saw.
    original.fillRect(IRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(vftest::ChannelOracle::contents(copy), expected);
}

TEST(DataChannel, UniformResultGoesBackToTheSharedTile)
{
    const uint8_t seven = 7;
    ChannelTile* shared = sharedTileOf(1, &seven);

    DataChannel ch = gradientChannel(ISize(128, 64));
    {
        DataChannel::TileReadWrite w(&ch, 0, DataChannel::TileReadWrite::FullCheck);
        std::memset(w.data(), 7, 4096);
    }
    EXPECT_EQ(ch.tileAt(0), shared); // full check: shared at once

    {
        DataChannel::TileReadWrite w(&ch, 1); // quick check defers to the next state query
        std::memset(w.data(), 7, 4096);
    }
    EXPECT_NE(ch.tileAt(1), shared);
    EXPECT_EQ(ch.tileAt(1)->rawState(), uint32_t(ChannelTile::Untested));
    EXPECT_TRUE(ch.isTileUniform(1));
    EXPECT_EQ(ch.tileAt(1), shared);
    uint8_t v = 0;
    ch.tileValue(1, &v);
    EXPECT_EQ(v, 7);
}

// Setting a tile's value gives the slot the registry's shared tile of that value, whatever the
// slot held: another shared tile, a private tile that happens to hold the value (found uniform
// by a state query that did not swap it), or the shared tile itself, which then stays.
TEST(DataChannel, SetTileValueAlwaysEndsOnTheSharedTile)
{
    const uint8_t seven = 7, nine = 9;
    ChannelTile* sevens = sharedTileOf(1, &seven);
    ChannelTile* nines = sharedTileOf(1, &nine);

    DataChannel ch(ISize(128, 64), TypeU8);
    ch.setTileValue(0, &seven);
    EXPECT_EQ(ch.tileAt(0), sevens);
    const uint32_t refs = sevens->refCount();
    ch.setTileValue(0, &seven);
    EXPECT_EQ(ch.tileAt(0), sevens);
    EXPECT_EQ(sevens->refCount(), refs);
    ch.setTileValue(0, &nine);
    EXPECT_EQ(ch.tileAt(0), nines);
    ch.setTileValue(0, nullptr);
    EXPECT_TRUE(ch.tileAt(0)->isImmortal());

    {
        DataChannel::TileReadWrite w(&ch, 1);
        std::memset(w.data(), 7, 4096);
    }
    ChannelTile* own = ch.tileAt(1);
    ASSERT_NE(own, sevens);
    EXPECT_EQ(own->state(), ChannelTile::FoundUniform);
    ch.setTileValue(1, &seven);
    EXPECT_EQ(ch.tileAt(1), sevens);

    // From one shared value to another and back.
    ch.setTileValue(1, &nine);
    ch.setTileValue(1, &seven);
    EXPECT_EQ(ch.tileAt(1), sevens);
    uint8_t v = 0;
    ch.tileValue(1, &v);
    EXPECT_EQ(v, 7);
}

TEST(DataChannel, BlankWriteAccessorCopiesAndReturnsTheZeroTile)
{
    DataChannel ch(ISize(128, 128), TypeFloat);
    ChannelTile* zero = ch.tileAt(3);
    {
        DataChannel::TileReadWrite w(&ch, 3);
        EXPECT_NE(w.tile(), zero);
        EXPECT_EQ(ch.tileAt(3), w.tile());
    }
    EXPECT_EQ(ch.tileAt(3)->rawState(), uint32_t(ChannelTile::Untested));
    EXPECT_TRUE(ch.isTileUniform(3));
    EXPECT_EQ(ch.tileAt(3), zero);
}

TEST(DataChannel, ReadAccessorOnConstantChannelUsesTheSharedTile)
{
    DataChannel ch(ISize(200, 100), TypeU16);
    const uint16_t v = 0x1234;
    ch.fillRect(ch.rect(), &v);
    ChannelTile* shared = sharedTileOf(2, &v);
    DataChannel::TileReadOnly r(&ch, 5);
    EXPECT_EQ(r.tile(), shared);
    uint16_t out = 0;
    r.value(&out);
    EXPECT_EQ(out, 0x1234);
    EXPECT_EQ(r.elements<uint16_t>()[4095], 0x1234);
    for (uint32_t n = 0; n < ch.tileCount(); ++n)
        EXPECT_EQ(ch.tileAt(n), shared);
}

// The valid 36 x 36 area of the bottom-right tile of a 100 x 100 channel holds one value: the tile
// becomes the shared one whatever it held outside that area.
TEST(DataChannel, EdgeTileIsExaminedOverItsValidArea)
{
    DataChannel ch(ISize(100, 100), TypeU8);
    {
        DataChannel::TileReadWrite w(&ch, 3);
        for (int i = 0; i < 4096; ++i)
            w.elements<uint8_t>()[i] = uint8_t(i);
        for (int y = 0; y < 36; ++y)
            std::memset(w.elements<uint8_t>() + y * 64, 9, 36);
    }
    const uint8_t nine = 9;
    EXPECT_EQ(ch.tileAt(3), sharedTileOf(1, &nine));
    EXPECT_EQ(ch.tileAt(3)->data()[4095], 9);

    {
        DataChannel::TileReadWrite w(&ch, 3);
        w.elements<uint8_t>()[35 * 64 + 35] = 1;
    }
    EXPECT_EQ(ch.tileAt(3)->rawState(), uint32_t(ChannelTile::Mixed));
}

// A writer released without examination leaves its tile as written, edge tiles included, even
// when it has turned out uniform: a later writer's check finds it so.
TEST(DataChannel, AWriterThatChecksNothingLeavesItsTileUnexamined)
{
    using Writer = DataChannel::TileReadWrite;
    struct Case {
        ISize size;
        uint32_t tile;
    };
    for (const Case& c : {Case{ISize(100, 100), 3}, Case{ISize(128, 128), 0}}) {
        SCOPED_TRACE(c.size.width);
        DataChannel ch(c.size, TypeU8);
        {
            Writer w(&ch, c.tile, Writer::NoCheck, Writer::KeepContent);
            std::memset(w.data(), 9, 4096);
        }
        const uint8_t nine = 9;
        EXPECT_NE(ch.tileAt(c.tile), sharedTileOf(1, &nine));
        EXPECT_EQ(ch.tileAt(c.tile)->rawState(), uint32_t(ChannelTile::Mixed));
        EXPECT_EQ(ch.tileAt(c.tile)->refCount(), 1u);
        { Writer w(&ch, c.tile, Writer::FullCheck, Writer::KeepContent); }
        EXPECT_EQ(ch.tileAt(c.tile), sharedTileOf(1, &nine));
    }
}

// Channels cut by the tile grid on one side only: the last tile along that side is still an
// edge tile, examined over its valid area alone.
TEST(DataChannel, EdgeTileOnOneSideIsExaminedOverItsValidArea)
{
    struct Case {
        ISize size;
        uint32_t tile;
    };
    for (const Case& c : {Case{ISize(100, 64), 1}, Case{ISize(64, 100), 1}, Case{ISize(128, 70), 3}}) {
        DataChannel ch(c.size, TypeU8);
        const int validW = c.size.width % 64 ? c.size.width % 64 : 64;
        const int validH = c.size.height % 64 ? c.size.height % 64 : 64;
        {
            DataChannel::TileReadWrite w(&ch, c.tile);
            for (int i = 0; i < 4096; ++i)
                w.elements<uint8_t>()[i] = uint8_t(i);
            for (int y = 0; y < validH; ++y)
                std::memset(w.elements<uint8_t>() + y * 64, 9, size_t(validW));
        }
        const uint8_t nine = 9;
        EXPECT_EQ(ch.tileAt(c.tile), sharedTileOf(1, &nine)) << c.size.width << "x" << c.size.height;
    }
}

TEST(DataChannel, OnlyTheLastCopyOfAWriteAccessorExaminesTheTile)
{
    DataChannel ch = gradientChannel(ISize(64, 64));
    auto* first = new DataChannel::TileReadWrite(&ch, 0, DataChannel::TileReadWrite::FullCheck);
    std::memset(first->data(), 3, 4096);
    auto* second = new DataChannel::TileReadWrite(*first);
    EXPECT_EQ(second->tile(), first->tile());
    EXPECT_EQ(first->tile()->writerCount(), 2u);
    ChannelTile* priv = first->tile();
    delete first;
    EXPECT_EQ(ch.tileAt(0), priv);
    EXPECT_EQ(priv->rawState(), uint32_t(ChannelTile::Mixed));
    delete second;
    const uint8_t three = 3;
    EXPECT_EQ(ch.tileAt(0), sharedTileOf(1, &three));
}

TEST(DataChannel, AccessorAssignmentAndSwitching)
{
    DataChannel ch = gradientChannel(ISize(128, 128));
    DataChannel::TileReadOnly a(&ch, 0), b(&ch, 3);
    ChannelTile* t0 = a.tile();
    a = *&a; // self-assignment keeps the binding
    EXPECT_EQ(a.tile(), t0);
    EXPECT_EQ(t0->readerCount(), 1u);
    a = b;
    EXPECT_EQ(t0->readerCount(), 0u);
    EXPECT_EQ(b.tile()->readerCount(), 2u);
    a.switchTo(3); // the same number: nothing happens
    EXPECT_EQ(b.tile()->readerCount(), 2u);
    a.switchTo(DataChannel::NoTile);
    EXPECT_FALSE(a.isBound());
    EXPECT_EQ(a.tileNumber(), DataChannel::NoTile);
    EXPECT_EQ(b.tile()->readerCount(), 1u);
    a.switchTo(1);
    EXPECT_EQ(a.elements<uint8_t>()[0], uint8_t(64));

    DataChannel::TileReadOnly unbound(&ch, 17); // stores the number, binds nothing
    EXPECT_EQ(unbound.tileNumber(), 17u);
    EXPECT_FALSE(unbound.isBound());
}

// A group switch does what switchTo does for each accessor: the same number keeps its reader,
// an out-of-range number unbinds, the others pin their new tiles.
TEST(DataChannel, GroupSwitchBindsLikeSwitchTo)
{
    DataChannel ch = gradientChannel(ISize(128, 128));
    DataChannel::TileReadOnly a(&ch, 0), b(&ch, 1), c(&ch, DataChannel::NoTile);
    ChannelTile* t0 = a.tile();
    ChannelTile* t1 = b.tile();
    DataChannel::TileReadOnly* const group[3] = {&a, &b, &c};
    const uint32_t nums[3] = {0, 3, 2};
    DataChannel::TileReadOnly::switchGroup(group, nums, 3);
    EXPECT_EQ(a.tile(), t0);
    EXPECT_EQ(t0->readerCount(), 1u);
    EXPECT_EQ(t1->readerCount(), 0u);
    EXPECT_EQ(b.tileNumber(), 3u);
    EXPECT_EQ(b.elements<uint8_t>()[0], DataChannel::TileReadOnly(&ch, 3).elements<uint8_t>()[0]);
    EXPECT_EQ(c.tileNumber(), 2u);
    EXPECT_EQ(c.tile()->readerCount(), 1u);

    const uint32_t away[3] = {DataChannel::NoTile, 7, 2};
    DataChannel::TileReadOnly::switchGroup(group, away, 3);
    EXPECT_FALSE(a.isBound());
    EXPECT_FALSE(b.isBound()) << "7 lies beyond the four tiles";
    EXPECT_EQ(b.tileNumber(), DataChannel::NoTile);
    EXPECT_TRUE(c.isBound());
    EXPECT_EQ(t0->readerCount(), 0u);
}

namespace {
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext& ctx, const QString& text)
{
    if (QString::fromLatin1(ctx.category) == QLatin1String("lib.ds"))
        g_messages << text;
}
} // namespace

TEST(DataChannel, SwitchingOutOfRangeUnbindsWithADebugMessage)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.debug=true"));
    qInstallMessageHandler(collect);
    DataChannel ch(ISize(128, 64), TypeU8);
    DataChannel::TileReadOnly r(&ch, 1);
    DataChannel::TileReadWrite w(&ch, 0);
    r.switchTo(DataChannel::NoTile);
    EXPECT_TRUE(g_messages.isEmpty());
    r.switchTo(1);
    r.switchTo(5);
    w.switchTo(9);
    qInstallMessageHandler(nullptr);
    EXPECT_FALSE(r.isBound());
    EXPECT_FALSE(w.isBound());
    ASSERT_EQ(g_messages.size(), 2);
    EXPECT_EQ(g_messages[0],
              QStringLiteral("DataChannel::TileReadOnly::switchTo() -- tNum_ = 1, tileNum = 5, size = 2\n"));
    EXPECT_EQ(g_messages[1],
              QStringLiteral("DataChannel::TileReadWrite::switchTo() -- tNum_ = 0, tileNum = 9, size = 2\n"));
}

TEST(DataChannel, ConvertingCopyOfUniformTilesSharesTheConvertedValue)
{
    DataChannel bytes(ISize(130, 70), TypeU8);
    bytes.fillRectMax(bytes.rect());
    DataChannel floats(bytes, TypeFloat);
    EXPECT_EQ(floats.type(), TypeFloat);
    EXPECT_EQ(floats.elementSize(), 4u);
    const float one = 1.0f;
    ChannelTile* shared = sharedTileOf(4, &one);
    for (uint32_t n = 0; n < floats.tileCount(); ++n)
        EXPECT_EQ(floats.tileAt(n), shared);
}

TEST(DataChannel, ConvertingCopyConvertsEveryElement)
{
    std::mt19937 rng(5);
    const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    for (int from : types) {
        DataChannel src(ISize(100, 70), from);
        vftest::ChannelOracle o(100, 70, src.elementSize());
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x)
                vftest::randomElement(rng, from, o.at(x, y));
        setData(src, src.rect(), o.bytes.data(), unsigned(o.stride()));
        for (int to : types) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            DataChannel dst(src, to);
            const auto got = vftest::ChannelOracle::contents(dst);
            const uint32_t ds = elementSize(to);
            std::vector<uint8_t> want(got.size());
            // Element by element: the scalar rule (the vector rows equal it away from ties).
            for (size_t i = 0; i < size_t(100) * 70; ++i)
                convertMemory(&want[i * ds], &o.bytes[i * src.elementSize()], to, from, 1);
            EXPECT_EQ(got, want);
            EXPECT_NE(dst.tag(), src.tag());
        }
    }
}

TEST(DataChannel, ConvertingCopyBetweenUserAndStandardTypesGivesZero)
{
    DataChannel user(ISize(70, 10), 3);
    const uint8_t v[3] = {1, 2, 3};
    user.fillRect(IRect(0, 0, 70, 10), v, sizeof v);
    user.fillRect(IRect(0, 0, 1, 1), nullptr);
    DataChannel other(user, TypeU8); // the converter logs its critical message per tile
    uint8_t out = 1;
    EXPECT_TRUE(other.isUniform(&out));
    EXPECT_EQ(out, 0);
    DataChannel same(user, 3);
    EXPECT_EQ(vftest::ChannelOracle::contents(same), vftest::ChannelOracle::contents(user));
}

TEST(DataChannel, ResizeKeepsOverlappingTiles)
{
    DataChannel ch = gradientChannel(ISize(100, 100));
    std::vector<ChannelTile*> old;
    for (uint32_t n = 0; n < 4; ++n)
        old.push_back(ch.tileAt(n));
    const int32_t tag = ch.tag();
    ch.resize(ISize(200, 200), true);
    EXPECT_EQ(ch.tag(), tag);
    ASSERT_EQ(ch.tilesAcross(), 4u);
    ASSERT_EQ(ch.tileCount(), 16u);
    EXPECT_EQ(ch.tileAt(0), old[0]);
    EXPECT_EQ(ch.tileAt(1), old[1]);
    EXPECT_EQ(ch.tileAt(4), old[2]);
    EXPECT_EQ(ch.tileAt(5), old[3]);
    ChannelTile* zero = sharedTileOf(1, nullptr);
    for (uint32_t n : {2u, 3u, 6u, 7u, 8u, 15u})
        EXPECT_EQ(ch.tileAt(n), zero);

    ch.resize(ISize(50, 30), false);
    EXPECT_EQ(ch.tileCount(), 1u);
    EXPECT_EQ(ch.tileAt(0), zero);
    EXPECT_EQ(ch.width(), 50);
    EXPECT_EQ(ch.height(), 30);
}

TEST(DataChannel, AssignmentAndSwapKeepTags)
{
    DataChannel a = gradientChannel(ISize(70, 70));
    DataChannel b(ISize(10, 10), TypeFloat);
    const int32_t ta = a.tag(), tb = b.tag();
    EXPECT_NE(ta, tb);
    b = a;
    EXPECT_EQ(b.tag(), tb);
    EXPECT_EQ(b.tileAt(3), a.tileAt(3));
    EXPECT_EQ(b.type(), TypeU8);

    DataChannel c(ISize(5, 5), TypeU16);
    c.swap(a);
    EXPECT_EQ(a.tag(), ta);
    EXPECT_EQ(a.type(), TypeU16);
    EXPECT_EQ(c.width(), 70);
    c.swap(c);
    EXPECT_EQ(c.width(), 70);
    EXPECT_EQ(&c.swapContent(a), &c);
    EXPECT_EQ(c.type(), TypeU16);
    c = *&c;
    EXPECT_EQ(c.width(), 5);
}

TEST(DataChannel, TagsComeFromOneCounter)
{
    DataChannel a;
    DataChannel b(a);
    DataChannel c(ISize(1, 1), TypeU8);
    EXPECT_EQ(b.tag(), a.tag() + 1);
    EXPECT_EQ(c.tag(), a.tag() + 2);
}

TEST(DataChannel, SharedPointerDestroysAtZeroAndTravelsAsMetaType)
{
    DataChannel::shared_ptr_t p(new DataChannel(ISize(64, 64), TypeU8));
    EXPECT_EQ(p->refCount(), 1);
    {
        DataChannel::shared_ptr_t q = p;
        EXPECT_EQ(p->refCount(), 2);
        const int id = QMetaType::type("Zenfa::DataStorage::DataChannel::shared_ptr_t");
        ASSERT_NE(id, int(QMetaType::UnknownType));
        QVariant v = QVariant::fromValue(q);
        EXPECT_EQ(v.userType(), id);
        EXPECT_EQ(v.value<DataChannel::shared_ptr_t>().get(), p.get());
    }
    EXPECT_EQ(p->refCount(), 1);
    p.reset(); // ASan reports a leak or double release otherwise
}

TEST(DataChannel, ShareTileWithinAndAcrossChannels)
{
    DataChannel a = gradientChannel(ISize(128, 128));
    DataChannel b(ISize(128, 128), TypeU8);
    b.shareTile(2, a, 1);
    EXPECT_EQ(b.tileAt(2), a.tileAt(1));
    a.shareTile(0, a, 3);
    EXPECT_EQ(a.tileAt(0), a.tileAt(3));
    a.shareTile(3, a, 3);
    EXPECT_EQ(a.tileAt(0), a.tileAt(3));
}

TEST(DataChannel, RectUniformity)
{
    DataChannel ch(ISize(200, 100), TypeU16);
    const uint16_t five = 5, six = 6;
    ch.fillRect(IRect(0, 0, 200, 100), &five);
    ch.fillRect(IRect(70, 10, 80, 20), &six); // inside tile 1
    uint16_t out = 0;
    EXPECT_TRUE(ch.isRectUniform(IRect(0, 0, 64, 64), &out));
    EXPECT_EQ(out, 5);
    EXPECT_FALSE(ch.isRectUniform(IRect(0, 0, 200, 100), &out));
    EXPECT_FALSE(ch.isRectUniform(IRect(64, 0, 128, 64), nullptr)); // the mixed tile, whole
    out = 0;
    EXPECT_TRUE(ch.isRectUniform(IRect(70, 10, 80, 20), &out)); // part of it, all equal
    EXPECT_EQ(out, 6);
    out = 0;
    EXPECT_TRUE(ch.isRectUniform(IRect(0, 0, 70, 100), &out)); // uniform tiles and a mixed part
    EXPECT_EQ(out, 5);
    EXPECT_FALSE(ch.isRectUniform(IRect(60, 5, 71, 11), &out));
    out = 77;
    EXPECT_TRUE(ch.isRectUniform(IRect(300, 300, 400, 400), &out)); // outside: untouched output
    EXPECT_TRUE(ch.isRectUniform(IRect(10, 10, 10, 20), &out));
    EXPECT_EQ(out, 77);
    EXPECT_TRUE(ch.isRectUniform(IRect(-50, -50, 70, 10), &out)); // clipped
    EXPECT_EQ(out, 5);

    // An edge tile whose invalid area differs is uniform over the channel.
    DataChannel edge(ISize(100, 100), TypeU8);
    {
        DataChannel::TileReadWrite w(&edge, 3);
        w.elements<uint8_t>()[63 * 64 + 63] = 1;
    }
    uint8_t b = 9;
    EXPECT_TRUE(edge.isRectUniform(IRect(64, 64, 100, 100), &b));
    EXPECT_EQ(b, 0);
}

TEST(DataChannel, DiffRegionMarksTilesThatDiffer)
{
    DataChannel a = gradientChannel(ISize(150, 100));
    DataChannel b(a);
    RectList out;
    a.diffRegion(b, out);
    EXPECT_TRUE(out.isEmpty());
    a.diffRegion(a, out);
    EXPECT_TRUE(out.isEmpty());

    const uint8_t v = 1;
    b.fillRect(IRect(140, 70, 141, 71), &v); // in tile 5, the bottom-right edge tile
    a.diffRegion(b, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], IRect(128, 64, 150, 100));

    // Equal uniform tiles are one shared tile and count as equal.
    DataChannel c(ISize(150, 100), TypeU8), d(ISize(150, 100), TypeU8);
    c.fillRect(IRect(0, 0, 64, 64), &v);
    d.fillRect(IRect(0, 0, 64, 64), &v);
    RectList none;
    c.diffRegion(d, none);
    EXPECT_TRUE(none.isEmpty());

    DataChannel small(ISize(10, 10), TypeU8);
    RectList whole;
    a.diffRegion(small, whole);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], IRect(0, 0, 150, 100));
}

// A writer that overwrites the whole tile: the channels it shared the tile with keep their
// elements, the elements it writes are what the channel shows, a tile already private keeps what
// it held, and an edge tile keeps its elements beyond the channel's edge.
TEST(DataChannel, OverwritingWriterLeavesSharersAndEdgesAlone)
{
    using W = DataChannel::TileReadWrite;
    const uint8_t five = 5;
    DataChannel ch(ISize(100, 70), TypeU8);
    ch.fillRect(ch.rect(), &five);
    DataChannel other(ch);
    for (uint32_t n = 0; n < ch.tileCount(); ++n) {
        const IRect inside =
            IRect(int(n % 2) * 64, int(n / 2) * 64, int(n % 2) * 64 + 64, int(n / 2) * 64 + 64)
                .intersected(ch.rect());
        W w(&ch, n, W::QuickCheck, W::OverwriteContent);
        ASSERT_TRUE(w.isBound());
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                w.elements<uint8_t>()[(y % 64) * 64 + x % 64] = uint8_t(x + 3 * y);
    }
    for (uint32_t n = 0; n < other.tileCount(); ++n)
        EXPECT_TRUE(other.isTileUniform(n)) << n;
    uint8_t v = 0;
    EXPECT_TRUE(other.isUniform(&v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(vftest::ChannelOracle::contents(ch),
              vftest::ChannelOracle::contents(gradientChannel(ch.size())));
    // Beyond the right edge of tile 1 and the bottom edge of tile 2: the shared tile's value.
    DataChannel::TileReadOnly right(&ch, 1), bottom(&ch, 2);
    EXPECT_EQ(right.elements<uint8_t>()[10 * 64 + 40], 5);
    EXPECT_EQ(bottom.elements<uint8_t>()[63 * 64 + 3], 5);

    // Private already: the binding hands over the tile as it is.
    const uint8_t before = vftest::ChannelOracle::contents(ch)[7];
    W again(&ch, 0, W::QuickCheck, W::OverwriteContent);
    EXPECT_EQ(again.elements<uint8_t>()[7], before);
}

// A run of four tiles: private, shared with another channel, the shared zero tile, and a private
// edge tile. Only the private inner tile is pinned for writing, and only where wanted; a reading
// run takes every tile, resolving an untested one as a reader's binding does.
TEST(DataChannelRuns, PinsForWritingOnlyPrivateInnerTilesAndResolvesWhatItReads)
{
    std::vector<uint8_t> bytes(200 * 64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 13 + 5);
    DataChannel ch(ISize(200, 64), TypeU8);
    setData(ch, ch.rect(), bytes.data(), 200);
    const DataChannel sharer(ch);
    {
        DataChannel::TileReadWrite own(&ch, 0);
    }
    {
        DataChannel::TileReadWrite own(&ch, 3);
    }
    ch.fillRect(IRect(128, 0, 192, 64), nullptr);
    ChannelTile* const tiles[4] = {ch.tileAt(0), ch.tileAt(1), ch.tileAt(2), ch.tileAt(3)};
    ASSERT_TRUE(tiles[2]->isImmortal());

    for (const bool wantFirst : {true, false}) {
        SCOPED_TRACE(wantFirst ? "all wanted" : "first not wanted");
        const bool wanted[4] = {wantFirst, true, true, true};
        DataChannel::PinnedRun run;
        ch.pinRunForWriting(0, 4, wanted, run);
        EXPECT_EQ(run.tiles[0], wantFirst ? tiles[0] : nullptr);
        EXPECT_EQ(run.tiles[1], nullptr) << "shared with another channel";
        EXPECT_EQ(run.tiles[2], nullptr) << "the shared zero tile";
        EXPECT_EQ(run.tiles[3], nullptr) << "an edge tile";
        ch.unpinRunForWriting(run);
        EXPECT_EQ(tiles[0]->writerCount(), 0u);
    }

    // Tile 0 written with one value throughout: the run's end leaves it untested, and a reading
    // run resolves it into the shared tile of the value.
    {
        const bool wanted[1] = {true};
        DataChannel::PinnedRun run;
        ch.pinRunForWriting(0, 1, wanted, run);
        ASSERT_EQ(run.tiles[0], tiles[0]);
        std::memset(run.tiles[0]->data(), 7, ChannelTile::kElements);
        ch.unpinRunForWriting(run);
    }
    DataChannel::PinnedRun read;
    ch.pinRunForReading(0, 4, read);
    EXPECT_TRUE(read.tiles[0]->isRegistered());
    EXPECT_EQ(read.tiles[0]->rawState(), uint32_t(ChannelTile::Uniform));
    EXPECT_EQ(read.tiles[0], ch.tileAt(0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(read.tiles[i], tiles[i]);
    ch.unpinRunForReading(read);
    EXPECT_EQ(vftest::ChannelOracle::contents(sharer), bytes);
}

// A run pinned for writing counts no writer on its tiles until a writer meets one of them: that
// writer then leaves the examination to the run, and the run's end examines every tile it wrote.
TEST(DataChannelRuns, WriteRunsHandTheLastExaminationToTheLastWriter)
{
    DataChannel ch = gradientChannel(ISize(64 * 4, 64));
    const DataChannel sharer(gradientChannel(ISize(64 * 4, 64)));
    ch.shareTile(3, sharer, 3);
    ChannelTile* const tiles[4] = {ch.tileAt(0), ch.tileAt(1), ch.tileAt(2), ch.tileAt(3)};
    {
        DataChannel::TileReadWrite bound(&ch, 2);
        const bool wanted[4] = {true, true, true, true};
        DataChannel::PinnedRun run;
        ch.pinRunForWriting(0, 4, wanted, run);
        EXPECT_EQ(run.tiles[0], tiles[0]);
        EXPECT_EQ(run.tiles[1], tiles[1]);
        EXPECT_EQ(run.tiles[2], nullptr) << "a writer is bound";
        EXPECT_EQ(run.tiles[3], nullptr) << "shared with another channel";
        EXPECT_EQ(tiles[0]->writerCount(), 0u);
        // A second run over the same tiles leaves them to the writer's road.
        DataChannel::PinnedRun second;
        ch.pinRunForWriting(0, 2, wanted, second);
        EXPECT_EQ(second.tiles[0], nullptr);
        EXPECT_EQ(second.tiles[1], nullptr);
        ch.unpinRunForWriting(second);

        std::memset(tiles[0]->data(), 7, ChannelTile::kElements);
        std::memset(tiles[1]->data(), 9, ChannelTile::kElements);
        {
            DataChannel::TileReadWrite meets(&ch, 0);
            EXPECT_EQ(meets.tile(), tiles[0]);
            EXPECT_EQ(tiles[0]->writerCount(), 2u);
        }
        // Not the last writer: the tile stays mixed for as long as the run writes it.
        EXPECT_EQ(tiles[0]->writerCount(), 1u);
        EXPECT_EQ(tiles[0]->rawState(), uint32_t(ChannelTile::Mixed));
        ch.unpinRunForWriting(run);
        EXPECT_EQ(tiles[0]->writerCount(), 0u);
        EXPECT_EQ(tiles[1]->writerCount(), 0u);
    }
    for (uint32_t n : {0u, 1u})
        EXPECT_TRUE(ch.isTileUniform(n)) << "tile " << n;
    EXPECT_FALSE(ch.isTileUniform(2));
    EXPECT_FALSE(ch.isTileUniform(3));

    // A tile that leaves the run early is examined then; the rest at the run's end.
    DataChannel other = gradientChannel(ISize(64 * 2, 64));
    ChannelTile* const mine[2] = {other.tileAt(0), other.tileAt(1)};
    const bool wanted[2] = {true, true};
    DataChannel::PinnedRun run;
    other.pinRunForWriting(0, 2, wanted, run);
    std::memset(mine[0]->data(), 3, ChannelTile::kElements);
    other.unpinRunTile(run, 0);
    EXPECT_EQ(mine[0]->rawState(), uint32_t(ChannelTile::Untested));
    other.setTileValue(0, nullptr);
    EXPECT_EQ(mine[1]->rawState(), uint32_t(ChannelTile::Mixed));
    other.unpinRunForWriting(run);
    EXPECT_FALSE(other.isTileUniform(1));
}

// While a run is pinned, the tiles of the run that its channel lets go of stay alive: the run
// keeps a reference until it ends, and only to its own tiles. Across an exchange of grids the
// written tiles carry a writer count, so that the other channel's writers count the run.
TEST(DataChannelRuns, PinnedRunsKeepTheTilesTheirChannelLetsGo)
{
    DataChannel ch = gradientChannel(ISize(64 * 3, 64));
    ChannelTile* const tiles[3] = {ch.tileAt(0), ch.tileAt(1), ch.tileAt(2)};
    DataChannel::PinnedRun read, first;
    ch.pinRunForReading(0, 2, read);
    ch.pinRunForReading(0, 1, first);
    EXPECT_EQ(read.tiles[0], tiles[0]);
    EXPECT_EQ(read.tiles[1], tiles[1]);
    EXPECT_EQ(tiles[0]->readerCount(), 0u) << "the run is held by the channel";
    const uint8_t seven = 7;
    ch.setTileValue(0, &seven);
    DataChannel sharer(gradientChannel(ISize(64 * 3, 64)));
    ch.shareTile(1, sharer, 1);
    ch.shareTile(1, sharer, 0);
    EXPECT_EQ(tiles[0]->refCount(), 2u) << "kept by both runs";
    EXPECT_EQ(tiles[1]->refCount(), 1u);
    EXPECT_EQ(sharer.tileAt(1)->refCount(), 1u) << "not a tile of the runs";
    ch.unpinRunForReading(read);
    EXPECT_EQ(tiles[0]->refCount(), 1u) << "the other run still keeps it";
    EXPECT_EQ(tiles[0]->data()[64 * 3 + 1], uint8_t(1 + 9));
    ch.unpinRunForReading(first);

    const bool wanted[1] = {true};
    DataChannel::PinnedRun run;
    ch.pinRunForWriting(2, 1, wanted, run);
    ASSERT_EQ(run.tiles[0], tiles[2]);
    DataChannel swapped(ISize(64 * 3, 64), TypeU8);
    ch.swap(swapped);
    EXPECT_EQ(tiles[2]->writerCount(), 1u);
    EXPECT_EQ(swapped.tileAt(2), tiles[2]);
    EXPECT_EQ(tiles[2]->refCount(), 2u) << "kept for the run";
    ch.unpinRunForWriting(run);
    EXPECT_EQ(tiles[2]->writerCount(), 0u);
    EXPECT_EQ(tiles[2]->refCount(), 1u);
}

// A fill gives each whole tile it covers (edge tiles too, when it reaches the edge) the value's
// shared tile with one reference per slot, lets each replaced tile go once per slot that held
// it, leaves the slots that already hold the value as they are and fills the partial tiles in
// place; for every element size, the zero value included.
TEST(DataChannel, FillRectCountsEveryWholeTileOnce)
{
    for (const int type : {int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble), 3, 255}) {
        SCOPED_TRACE(type);
        const uint32_t size = elementSize(type);
        uint8_t v[256], w[256];
        for (uint32_t i = 0; i < size; ++i) {
            v[i] = uint8_t(0xA1 + 7 * i);
            w[i] = uint8_t(0x3C + 5 * i);
        }
        const uint8_t zeroValue[256] = {};
        ChannelTile* const zero = sharedTileOf(size, zeroValue);
        ChannelTile* const vTile = sharedTileOf(size, v);
        ChannelTile* const wTile = sharedTileOf(size, w);
        const uint32_t zeroRefs = zero->refCount(), vRefs = vTile->refCount(), wRefs = wTile->refCount();
        {
            // 6 x 4 tiles, the last column and row partly outside the channel.
            DataChannel ch(ISize(64 * 5 + 7, 64 * 3 + 9), type);
            ASSERT_EQ(ch.tileCount(), 24u);
            ch.fillRect(ch.rect(), v, sizeof v);
            for (uint32_t n = 0; n < 24; ++n)
                EXPECT_EQ(ch.tileAt(n), vTile) << n;
            EXPECT_EQ(vTile->refCount(), vRefs + 24u);
            EXPECT_EQ(zero->refCount(), zeroRefs);

            // From x = 30 and y = 64 to the edges: column 0 is filled in place, the edge tiles
            // are whole.
            DataChannel copy(ch);
            copy.fillRect(IRect(30, 64, 64 * 6, 64 * 4), w, sizeof w);
            for (uint32_t n = 0; n < 24; ++n) {
                const uint32_t col = n % 6, row = n / 6;
                if (row == 0)
                    EXPECT_EQ(copy.tileAt(n), vTile) << n;
                else if (col > 0)
                    EXPECT_EQ(copy.tileAt(n), wTile) << n;
                else
                    EXPECT_EQ(copy.tileAt(n)->refCount(), 1u) << n;
            }
            EXPECT_EQ(vTile->refCount(), vRefs + 24u + 6u);
            EXPECT_EQ(wTile->refCount(), wRefs + 15u);
            uint8_t out[256];
            EXPECT_TRUE(copy.isRectUniform(IRect(30, 64, copy.width(), copy.height()), out));
            EXPECT_EQ(std::memcmp(out, w, size), 0);
            EXPECT_TRUE(copy.isRectUniform(IRect(0, 64, 30, copy.height()), out));
            EXPECT_EQ(std::memcmp(out, v, size), 0);

            // Again, over slots of which most hold the value already.
            copy.fillRect(IRect(0, 0, 64 * 6, 64 * 2), w, sizeof w);
            EXPECT_EQ(vTile->refCount(), vRefs + 24u + 6u - 6u);
            EXPECT_EQ(wTile->refCount(), wRefs + 15u + 6u + 1u);
            for (uint32_t n = 0; n < 12; ++n)
                EXPECT_EQ(copy.tileAt(n), wTile) << n;

            // The zero value: every slot of the copy back on the zero tile, the channel it was
            // copied from untouched.
            copy.fillRect(IRect(-5, -5, 1000, 1000), nullptr);
            for (uint32_t n = 0; n < 24; ++n) {
                EXPECT_EQ(copy.tileAt(n), zero) << n;
                EXPECT_EQ(ch.tileAt(n), vTile) << n;
            }
            EXPECT_EQ(zero->refCount(), zeroRefs + 24u);
            EXPECT_EQ(vTile->refCount(), vRefs + 24u);
            EXPECT_EQ(wTile->refCount(), wRefs);
        }
        EXPECT_EQ(zero->refCount(), zeroRefs);
        EXPECT_EQ(vTile->refCount(), vRefs);
    }
}

// A fill over a slot with a writer bound, or a slot of a pinned run, gives the slot the value's
// tile as setTileValue does: the writer and the run keep the tile they hold until they let go.
TEST(DataChannel, FillRectLeavesBoundTilesToTheirHolders)
{
    const uint8_t seven = 7;
    ChannelTile* const sevenTile = sharedTileOf(1, &seven);
    const uint32_t sevenRefs = sevenTile->refCount();
    DataChannel ch = gradientChannel(ISize(64 * 4, 64 * 2));
    ChannelTile* const tiles[8] = {ch.tileAt(0), ch.tileAt(1), ch.tileAt(2), ch.tileAt(3),
                                   ch.tileAt(4), ch.tileAt(5), ch.tileAt(6), ch.tileAt(7)};
    DataChannel::PinnedRun read;
    ch.pinRunForReading(1, 2, read);
    {
        DataChannel::TileReadWrite writer(&ch, 5);
        ASSERT_EQ(writer.tile(), tiles[5]);
        ch.fillRect(ch.rect(), &seven);
        for (uint32_t n = 0; n < 8; ++n)
            EXPECT_EQ(ch.tileAt(n), sevenTile) << n;
        EXPECT_EQ(sevenTile->refCount(), sevenRefs + 8u);
        EXPECT_EQ(tiles[1]->refCount(), 1u) << "kept for the run";
        EXPECT_EQ(tiles[2]->refCount(), 1u) << "kept for the run";
        EXPECT_EQ(tiles[2]->data()[64 * 1 + 1], uint8_t(64 * 2 + 1 + 3));
        EXPECT_EQ(tiles[5]->refCount(), 0u);
        EXPECT_EQ(tiles[5]->writerCount(), 1u);
        writer.elements<uint8_t>()[0] = 1; // the writer's tile, no longer the channel's
    }
    ch.unpinRunForReading(read); // ASan reports a leak or double release of the kept tiles
    uint8_t v = 0;
    EXPECT_TRUE(ch.isUniform(&v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(sevenTile->refCount(), sevenRefs + 8u);

    // Slots that hold the value's tile already are left as they are, for every element size: a
    // run pinned on them keeps nothing.
    for (const int type : {int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble), 3}) {
        SCOPED_TRACE(type);
        uint8_t value[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
        DataChannel same(ISize(64 * 4, 64 * 2), type);
        same.fillRect(same.rect(), value, sizeof value);
        ChannelTile* const valueTile = sharedTileOf(elementSize(type), value);
        const uint32_t refs = valueTile->refCount();
        DataChannel::PinnedRun again;
        same.pinRunForReading(0, 8, again);
        same.fillRect(same.rect(), value, sizeof value);
        EXPECT_EQ(again.kept, 0u);
        EXPECT_EQ(valueTile->refCount(), refs);
        same.unpinRunForReading(again);
        EXPECT_EQ(same.tileAt(7), valueTile);
    }
}

// A run of slots given one tile takes all its references at once and lets each tile it replaces
// go as many times as slots held it; a channel's construction and destruction count the zero tile
// the same way, and the slots a pinned run holds keep their tiles for the run.
TEST(DataChannel, ShareTilesCountsEverySlotOnce)
{
    const uint8_t zeroValue = 0;
    ChannelTile* const zero = sharedTileOf(1, &zeroValue);
    const uint32_t zeroRefs = zero->refCount();
    {
        DataChannel big(ISize(64 * 73 + 5, 64 * 81 + 9), TypeU8);
        EXPECT_EQ(zero->refCount(), zeroRefs + 74u * 82u);
    }
    EXPECT_EQ(zero->refCount(), zeroRefs);

    DataChannel a = gradientChannel(ISize(64 * 4, 64 * 2));
    ChannelTile* tiles[8];
    for (uint32_t i = 0; i < 8; ++i)
        tiles[i] = a.tileAt(i);
    {
        DataChannel copy(a);
        // The source slot lies inside the run it fills.
        copy.shareTiles(0, 8, copy, 3);
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(copy.tileAt(i), tiles[3]);
            EXPECT_EQ(tiles[i]->refCount(), i == 3 ? 9u : 1u) << i;
        }
        // Runs of equal tiles in both the slots given up and the slots left at the end.
        DataChannel mixed(ISize(64 * 4, 64 * 2), TypeU8);
        mixed.shareTiles(1, 3, a, 5);
        mixed.shareTiles(5, 2, a, 6);
        EXPECT_EQ(tiles[5]->refCount(), 4u);
        EXPECT_EQ(zero->refCount(), zeroRefs + 3u);
        mixed.shareTiles(0, 7, copy, 0);
        EXPECT_EQ(tiles[5]->refCount(), 1u);
        EXPECT_EQ(tiles[6]->refCount(), 1u);
        EXPECT_EQ(zero->refCount(), zeroRefs + 1u);
        EXPECT_EQ(tiles[3]->refCount(), 16u);
        mixed.shareTiles(7, 0, a, 1);
        EXPECT_EQ(mixed.tileAt(7), zero);
    }
    EXPECT_EQ(tiles[3]->refCount(), 1u);
    EXPECT_EQ(zero->refCount(), zeroRefs);

    DataChannel::PinnedRun read;
    a.pinRunForReading(1, 2, read);
    DataChannel sharer(ISize(64 * 4, 64 * 2), TypeU8);
    a.shareTiles(0, 8, sharer, 0);
    EXPECT_EQ(tiles[1]->refCount(), 1u) << "kept for the run";
    EXPECT_EQ(tiles[2]->refCount(), 1u) << "kept for the run";
    EXPECT_EQ(tiles[2]->data()[64 * 1 + 1], uint8_t(64 * 2 + 1 + 3));
    EXPECT_EQ(zero->refCount(), zeroRefs + 16u);
    a.unpinRunForReading(read); // ASan reports a leak or double release of the kept tiles

    // Runs that hold a tile's last references free it, when replaced and when dropped (a leak
    // otherwise, which LeakSanitizer reports).
    for (const bool drop : {false, true}) {
        DataChannel owner = gradientChannel(ISize(64 * 4, 64));
        owner.shareTiles(1, 3, owner, 0);
        ASSERT_EQ(owner.tileAt(0)->refCount(), 4u);
        if (!drop)
            owner.shareTiles(0, 4, sharer, 0);
    }
    uint8_t v = 1;
    EXPECT_TRUE(a.isUniform(&v));
    EXPECT_EQ(v, 0);
}

// A value that differs from a tile's in one byte only is another value: each road that leaves a
// slot as it is when its tile holds the value already (the fill of whole tiles, the fill of part
// of a tile, the tile's value set) tells them apart, whichever byte differs.
TEST(DataChannel, FillsTellValuesApartByEveryByte)
{
    for (const int type : {int(TypeU8), int(TypeU16), 3, int(TypeFloat), int(TypeDouble), 255}) {
        const uint32_t size = elementSize(type);
        uint8_t v[256];
        for (uint32_t i = 0; i < size; ++i)
            v[i] = uint8_t(0x51 + 13 * i);
        for (uint32_t k = 0; k < size; k += (size > 8 ? 127u : 1u)) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", byte " << k);
            uint8_t w[256], out[256];
            std::memcpy(w, v, size);
            w[k] ^= 0x80;
            // 3 x 2 tiles, the last column partly outside the channel.
            DataChannel ch(ISize(64 * 2 + 5, 64 * 2), type);

            ch.fillRect(ch.rect(), v, sizeof v);
            ch.fillRect(ch.rect(), w, sizeof w);
            ASSERT_TRUE(ch.isRectUniform(ch.rect(), out));
            EXPECT_EQ(std::memcmp(out, w, size), 0);

            ch.fillRect(ch.rect(), v, sizeof v);
            ch.fillRect(IRect(10, 70, 30, 90), w, sizeof w);
            ASSERT_TRUE(ch.isRectUniform(IRect(10, 70, 30, 90), out));
            EXPECT_EQ(std::memcmp(out, w, size), 0);
            ASSERT_TRUE(ch.isRectUniform(IRect(0, 64, 10, 128), out));
            EXPECT_EQ(std::memcmp(out, v, size), 0);

            ch.setTileValue(1, v);
            ch.setTileValue(1, w);
            ch.tileValue(1, out);
            EXPECT_EQ(std::memcmp(out, w, size), 0);
        }
    }
}
