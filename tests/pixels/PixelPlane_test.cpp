/*
 * Pins down how a plane holds its channels and when copies of it share them. Sharing has two
 * levels: copied planes point to the same channel object until `channelForWrite` gives one of them
 * its own, and that new object still shares its tiles until pixels are written. Pointer
 * comparisons check both levels, and byte comparisons check that the other holder is unchanged.
 * The remaining tests cover what a plane reports about itself, such as its common type, channel
 * count and tile grid, after edits.
 */
#include "pixels/PixelPlane.h"

#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "support/PlaneFixtures.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::contents;
using vftest::profileOf;

namespace {

// True for an empty vector as well, so callers check the channel's size separately.
bool allZero(const std::vector<uint8_t>& v)
{
    for (uint8_t b : v)
        if (b)
            return false;
    return true;
}

// `v` must point to one whole element of the channel's type; the rectangle excludes its right and
// bottom edges and so covers one pixel. The write goes straight into `ch`, so pass a channel
// obtained for writing, or other planes holding it see the change.
void setPixel(DataChannel* ch, int x, int y, const void* v)
{
    setData(*ch, IRect(x, y, x + 1, y + 1), v, ch->elementSize());
}

// `T` must be as wide as the channel's element, since one element is read into `v`.
template <class T> T getPixel(const DataChannel* ch, int x, int y)
{
    T v{};
    getData(*ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

} // namespace

TEST(PixelPlane, ConstructionFromASet)
{
    const auto profile = profileOf("RGB ");
    PixelPlane p(RgbSet | 1u /* id 0 is never filled */, TypeU8, ISize(100, 70), profile);
    EXPECT_EQ(p.channels(), ChannelSet(RgbSet));
    EXPECT_EQ(p.channelCount(), 3u);
    EXPECT_EQ(p.tilesAcross(), 2u);
    EXPECT_EQ(p.tilesDown(), 2u);
    // Id 0 asks for the type common to the whole plane, not for a channel.
    EXPECT_EQ(p.channelType(0), TypeU8);
    EXPECT_EQ(p.profile(), profile);
    EXPECT_FALSE(p.palette());
    EXPECT_NE(p.channel(ChannelRed), p.channel(ChannelGreen));
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
        ASSERT_TRUE(p.hasChannel(id));
        EXPECT_EQ(p.channel(id)->size(), ISize(100, 70));
        EXPECT_TRUE(allZero(contents(p.channel(id))));
    }
    EXPECT_FALSE(p.hasChannel(ChannelAlpha));
    EXPECT_EQ(p.channel(ChannelAlpha), nullptr);
    EXPECT_EQ(p.channel(IRect(1, 2, 3, 4), ChannelRed), p.channel(ChannelRed));
}

TEST(PixelPlane, ConstructionFromAFormatSkipsPlaceholders)
{
    const PixelFormat::Entry entries[] = {{ChannelGray, TypeU16},
                                          {ChannelNone, TypeU8},
                                          {ChannelAlpha, TypeFloat},
                                          {PixelFormat::EndOfList, 0}};
    PixelPlane p(PixelFormat(entries), ISize(10, 10), {});
    EXPECT_EQ(p.channels(), GraySet | channelBit(ChannelAlpha));
    EXPECT_EQ(p.channelType(ChannelGray), TypeU16);
    EXPECT_EQ(p.channelType(ChannelAlpha), TypeFloat);
    // For id 0 a result of 0 means the channel types differ; for another id, as with red below, it
    // means the channel is absent.
    EXPECT_EQ(p.channelType(0), 0);
    EXPECT_EQ(p.colorType(), TypeU16);
    EXPECT_EQ(p.channelType(ChannelRed), 0);
}

TEST(PixelPlane, DefaultIsEmpty)
{
    PixelPlane p;
    EXPECT_EQ(p.size(), ISize(0, 0));
    EXPECT_EQ(p.channels(), 0u);
    EXPECT_EQ(p.channelType(0), 0);
    EXPECT_FALSE(p.profile());
    EXPECT_TRUE(p.isProfileCompatible(profileOf("CMYK")));
}

TEST(PixelPlane, CopySharesUntilOneSideWrites)
{
    std::mt19937 rng(3);
    const auto profile = profileOf("RGB ");
    PixelPlane a(RgbSet, TypeU8, ISize(130, 90), profile);
    const std::vector<uint8_t> red = vftest::randomize(rng, *a.channelForWrite(ChannelRed));

    PixelPlane b(a);
    EXPECT_NE(a.tag(), b.tag());
    EXPECT_EQ(b.profile(), profile) << "the profile travels with the plane";
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        EXPECT_EQ(a.channel(id), b.channel(id));

    const DataChannel* before = a.channel(ChannelRed);
    // Write access must detach the slot first; otherwise changes through `w` would show up in `a`.
    DataChannel* w = b.channelForWrite(ChannelRed);
    EXPECT_EQ(a.channel(ChannelRed), before) << "the first plane keeps its channel object";
    EXPECT_NE(w, before);
    EXPECT_EQ(b.channelForWrite(ChannelRed), w) << "a private slot is not copied again";
    // The detached channel is a new object that still points to the old tiles, so detaching alone
    // copies no pixels.
    for (uint32_t t = 0; t < w->tileCount(); ++t)
        EXPECT_EQ(w->tileAt(t), before->tileAt(t)) << "tiles stay shared until written";
    EXPECT_EQ(b.channel(ChannelGreen), a.channel(ChannelGreen));

    const uint8_t v = 0xAB;
    setPixel(w, 5, 5, &v);
    EXPECT_EQ(getPixel<uint8_t>(b.channel(ChannelRed), 5, 5), 0xAB);
    EXPECT_EQ(contents(a.channel(ChannelRed)), red);
}

TEST(PixelPlane, ChannelForOverwriteDropsSharedContentOnly)
{
    std::mt19937 rng(4);
    PixelPlane a(GraySet, TypeU16, ISize(70, 70), {});
    const auto gray = vftest::randomize(rng, *a.channelForWrite(ChannelGray));
    PixelPlane b(a);
    // A caller that overwrites has no use for the old content, so a shared slot gets a fresh
    // zeroed channel of the same type and size instead of the old tiles.
    DataChannel* o = b.channelForOverwrite(ChannelGray);
    EXPECT_NE(o, a.channel(ChannelGray));
    EXPECT_EQ(o->type(), TypeU16);
    EXPECT_EQ(o->size(), ISize(70, 70));
    EXPECT_TRUE(allZero(contents(o)));
    EXPECT_EQ(contents(a.channel(ChannelGray)), gray);
    // A private slot is returned as it is, content and all.
    EXPECT_EQ(a.channelForOverwrite(ChannelGray), a.channel(ChannelGray));
    EXPECT_EQ(contents(a.channel(ChannelGray)), gray);
    EXPECT_EQ(a.channelForWrite(ChannelAlpha), nullptr);
    EXPECT_EQ(a.channelForOverwrite(40), nullptr);
}

// One `setChannelType` call and the state it should leave. `commonAfter` is 0 when the channels
// end up with different types; with a single channel it is that channel's type.
struct TypeEdit {
    const char* name;
    ChannelSet start;
    int startType;
    uint32_t id;
    int type;
    int commonAfter;
    uint32_t countAfter;
};

TEST(PixelPlane, SetChannelTypeCommonTypeRules)
{
    const TypeEdit cases[] = {
        {"new slot, same type", RgbSet, TypeU8, ChannelAlpha, TypeU8, TypeU8, 4},
        {"new slot, other type", RgbSet, TypeU8, ChannelAlpha, TypeFloat, 0, 4},
        {"convert the only channel", GraySet, TypeU8, ChannelGray, TypeU16, TypeU16, 1},
        {"convert one of several", RgbSet, TypeU8, ChannelRed, TypeU16, 0, 3},
        {"same type again", RgbSet, TypeU16, ChannelGreen, TypeU16, TypeU16, 3},
        {"first channel of an empty plane", 0, TypeU8, ChannelMask, TypeDouble, TypeDouble, 1},
    };
    for (const TypeEdit& c : cases) {
        // For the empty start set, the u8 passed here plays no part later: the first channel added
        // decides the common type.
        PixelPlane p(c.start, c.startType, ISize(40, 40), {});
        p.setChannelType(c.id, c.type);
        EXPECT_EQ(p.channelType(0), c.commonAfter) << c.name;
        EXPECT_EQ(p.channelCount(), c.countAfter) << c.name;
        EXPECT_EQ(p.channelType(c.id), c.type) << c.name;
    }
}

TEST(PixelPlane, SetChannelTypeConvertsOrKeepsTheChannel)
{
    PixelPlane p(RgbSet, TypeU8, ISize(80, 80), {});
    const uint8_t v = 200;
    p.channelForWrite(ChannelRed)->fillRect(IRect(0, 0, 80, 80), &v);
    setPixel(p.channelForWrite(ChannelRed), 70, 3, &v);
    const DataChannel* green = p.channel(ChannelGreen);
    p.setChannelType(ChannelGreen, TypeU8);
    EXPECT_EQ(p.channel(ChannelGreen), green) << "same type: the object is left alone";

    // The second holder makes the conversion below work on a shared channel, so it must build a
    // new one instead of changing this one in place.
    PixelPlane shared(p);
    p.setChannelType(ChannelRed, TypeU16);
    EXPECT_EQ(getPixel<uint16_t>(p.channel(ChannelRed), 70, 3), 200 * 257);
    EXPECT_EQ(getPixel<uint8_t>(shared.channel(ChannelRed), 70, 3), 200) << "the other holder is untouched";
    EXPECT_THROW(p.setChannelType(ChannelAlpha, 0), std::runtime_error);
}

TEST(PixelPlane, RemoveChannelRecomputesACommonTypeOfZero)
{
    PixelPlane p(GraySet | channelBit(ChannelAlpha), TypeU8, ISize(20, 20), {});
    p.setChannelType(ChannelMask, TypeFloat);
    EXPECT_EQ(p.channelType(0), 0);
    p.removeChannel(ChannelMask);
    // With the float mask gone, gray and alpha are both u8, so the 0 must be worked out anew from
    // what is left.
    EXPECT_EQ(p.channelType(0), TypeU8);
    EXPECT_EQ(p.channelCount(), 2u);

    p.removeChannel(ChannelMask); // absent: nothing
    EXPECT_EQ(p.channelCount(), 2u);

    p.setChannelType(ChannelMask, TypeFloat);
    p.setChannelType(ChannelExtra, TypeU16);
    p.removeChannel(ChannelMask);
    EXPECT_EQ(p.channelType(0), 0) << "the remaining channels still differ";

    PixelPlane one(GraySet, TypeU16, ISize(5, 5), {});
    one.removeChannel(ChannelGray);
    EXPECT_EQ(one.channelCount(), 0u);
    // The last channel takes the common type with it; u16 must not linger on a plane without
    // channels.
    EXPECT_EQ(one.channelType(0), 0);
}

TEST(PixelPlane, SetChannelSharesTilesAndAdoptsTheOnlyChannelsShape)
{
    std::mt19937 rng(5);
    DataChannel mask(ISize(150, 20), TypeU16);
    const auto bytes = vftest::randomize(rng, mask);
    // The plane takes its size and type from this channel, whose object stays the caller's; the
    // plane makes its own, which shares the tiles.
    PixelPlane p(mask, ChannelMask);
    EXPECT_EQ(p.size(), ISize(150, 20));
    EXPECT_EQ(p.tilesAcross(), 3u);
    EXPECT_EQ(p.channelType(0), TypeU16);
    EXPECT_NE(p.channel(ChannelMask), &mask);
    EXPECT_EQ(p.channel(ChannelMask)->tileAt(1), mask.tileAt(1));
    EXPECT_EQ(contents(p.channel(ChannelMask)), bytes);

    // The argument is a temporary, which works because the plane keeps its own channel object. Its
    // u8 beside the u16 mask makes the common type 0.
    p.setChannel(ChannelAlpha, DataChannel(ISize(150, 20), TypeU8));
    EXPECT_EQ(p.channelType(0), 0);
    EXPECT_EQ(p.channelCount(), 2u);
}

TEST(PixelPlane, ColorTypeAndPixelFormat)
{
    PixelPlane p(RgbSet | channelBit(ChannelAlpha), TypeU16, ISize(4, 4), {});
    p.setChannelType(ChannelAlpha, TypeU8);
    EXPECT_EQ(p.channelType(0), 0);
    EXPECT_EQ(p.colorType(), TypeU16);
    p.setChannelType(ChannelBlue, TypeFloat);
    EXPECT_EQ(p.colorType(), 0);

    const PixelFormat f = p.pixelFormat(RgbSet | channelBit(ChannelAlpha));
    ASSERT_EQ(f.count(), 4u);
    EXPECT_EQ(f.channelId(0), ChannelRed);
    EXPECT_EQ(f.type(2), TypeFloat);
    EXPECT_EQ(f.type(3), TypeU8);
    // Red and green take 2 bytes each, float blue 4 and u8 alpha 1, so a pixel is 9 bytes with no
    // padding.
    EXPECT_EQ(f.pixelSize(), 2u + 2 + 4 + 1);
    EXPECT_EQ(p.pixelFormat(channelBit(ChannelAlpha)).count(), 1u);
    EXPECT_EQ(p.channels(RgbSet), ChannelSet(RgbSet));
}

struct ProfileCase {
    const char* name;
    ChannelSet channels;
    ISize size;
    const char* space; // null: no profile
    bool compatible;
};

// The colour channels must be exactly the set that belongs to the profile's colour space; alpha
// beside them is ignored, and an indexed plane goes with RGB. A null profile fits even a mix such
// as gray and red.
TEST(PixelPlane, IsProfileCompatible)
{
    const ProfileCase cases[] = {
        {"RGB plane, RGB profile", RgbSet | channelBit(ChannelAlpha), {8, 8}, "RGB ", true},
        {"RGB plane, gray profile", RgbSet, {8, 8}, "GRAY", false},
        {"gray plane", GraySet, {8, 8}, "GRAY", true},
        {"CMYK plane", CmykSet, {8, 8}, "CMYK", true},
        {"Lab plane", LabSet, {8, 8}, "Lab ", true},
        {"indexed plane takes RGB", IndexedSet, {8, 8}, "RGB ", true},
        {"gray and red", GraySet | channelBit(ChannelRed), {8, 8}, "RGB ", false},
        {"partial RGB", channelBit(ChannelRed) | channelBit(ChannelGreen), {8, 8}, "RGB ", false},
        {"no colour channels", channelBit(ChannelAlpha), {8, 8}, "RGB ", false},
        {"null profile", GraySet | channelBit(ChannelRed), {8, 8}, nullptr, true},
        {"empty plane", 0, {0, 0}, "CMYK", true},
    };
    for (const ProfileCase& c : cases) {
        PixelPlane p(c.channels, TypeU8, c.size, {});
        Zenfa::CMM::cProfile::ptr_t profile;
        if (c.space) {
            profile = new Zenfa::CMM::cProfile;
            // The four characters are packed with the first one highest, so "RGB " becomes
            // 0x52474220. Going through `uint8_t` first keeps a negative `char` from spreading its
            // sign bits over the others.
            profile->SetColorSpace(uint32_t(uint8_t(c.space[0])) << 24 | uint32_t(uint8_t(c.space[1])) << 16 |
                                   uint32_t(uint8_t(c.space[2])) << 8 | uint32_t(uint8_t(c.space[3])));
        }
        EXPECT_EQ(p.isProfileCompatible(profile), c.compatible) << c.name;
    }
}

TEST(PixelPlane, ResizeKeepsOrClearsContent)
{
    std::mt19937 rng(6);
    for (bool keep : {false, true}) {
        PixelPlane p(GraySet, TypeU8, ISize(100, 100), {});
        const auto gray = vftest::randomize(rng, *p.channelForWrite(ChannelGray));
        // Alpha already has the target size, which differs from the plane's 100 x 100; resizing
        // must then leave that object alone while gray is rebuilt.
        p.setChannel(ChannelAlpha, DataChannel(ISize(60, 200), TypeU8));
        const DataChannel* alpha = p.channel(ChannelAlpha);
        PixelPlane before(p);

        p.resize(ISize(60, 200), keep);
        EXPECT_EQ(p.size(), ISize(60, 200));
        EXPECT_EQ(p.tilesAcross(), 1u);
        EXPECT_EQ(p.tilesDown(), 4u);
        EXPECT_EQ(p.channel(ChannelAlpha), alpha) << "a channel of the new size is kept as it is";
        const DataChannel* g = p.channel(ChannelGray);
        EXPECT_EQ(g->size(), ISize(60, 200));
        EXPECT_EQ(p.channelType(0), TypeU8);
        const auto now = contents(g);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 60; ++x) {
                // Old and new rows have different strides: pixel (5, 10) is byte 1005 before and
                // 605 after. Rows from 100 on did not exist and read 0 even when content is kept.
                const uint8_t expected = keep && y < 100 ? gray[size_t(y) * 100 + x] : 0;
                ASSERT_EQ(now[size_t(y) * 60 + x], expected) << keep << " " << x << "," << y;
            }
        if (keep) {
            EXPECT_EQ(g->tileAt(0), before.channel(ChannelGray)->tileAt(0))
                << "overlapping tiles stay shared";
        }
        EXPECT_EQ(contents(before.channel(ChannelGray)), gray) << "the other holder keeps the old channel";
    }
}

TEST(PixelPlane, SwapAndSwapChannel)
{
    const auto pa = profileOf("RGB ");
    PixelPlane a(RgbSet, TypeU8, ISize(10, 20), pa);
    PixelPlane b(GraySet, TypeU16, ISize(30, 40), {});
    const DataChannel* red = a.channel(ChannelRed);
    const int tagA = a.tag();
    a.swap(b);
    // The tag belongs to the plane object and stays put while size, channels, types and profile
    // are exchanged.
    EXPECT_EQ(a.tag(), tagA);
    EXPECT_EQ(a.size(), ISize(30, 40));
    EXPECT_EQ(a.channels(), ChannelSet(GraySet));
    EXPECT_EQ(a.channelType(0), TypeU16);
    EXPECT_FALSE(a.profile());
    EXPECT_EQ(b.profile(), pa);
    EXPECT_EQ(b.channel(ChannelRed), red);
    swap(a, b);
    EXPECT_EQ(a.channel(ChannelRed), red);
    a.swap(a);
    EXPECT_EQ(a.channel(ChannelRed), red);

    // An occupied slot exchanged with an empty one moves the channel; counts stay.
    a.swapChannel(ChannelRed, b, ChannelAlpha);
    EXPECT_FALSE(a.hasChannel(ChannelRed));
    EXPECT_EQ(b.channel(ChannelAlpha), red);
    EXPECT_EQ(a.channelCount(), 3u);
    EXPECT_EQ(b.channelCount(), 1u);
    // Within one plane.
    b.swapChannel(ChannelAlpha, b, ChannelMask);
    EXPECT_EQ(b.channel(ChannelMask), red);
    EXPECT_FALSE(b.hasChannel(ChannelAlpha));
}

TEST(PixelPlane, MoveLeavesTheSourceEmptyAndAssignmentShares)
{
    PixelPlane a(RgbSet, TypeU8, ISize(10, 10), profileOf("RGB "));
    const DataChannel* red = a.channel(ChannelRed);
    PixelPlane m(std::move(a));
    EXPECT_EQ(m.channel(ChannelRed), red);
    // The moved-from plane is read on purpose: it must be a valid empty plane, like a default one.
    EXPECT_EQ(a.channels(), 0u);
    EXPECT_EQ(a.size(), ISize(0, 0));

    PixelPlane c;
    c = m;
    EXPECT_EQ(c.channel(ChannelRed), red);
    EXPECT_EQ(c.profile(), m.profile());
    // Self-assignment: letting go of the old channels before taking the new ones would lose them
    // here.
    c = *&c;
    EXPECT_EQ(c.channel(ChannelRed), red);
    PixelPlane d;
    d = std::move(c);
    EXPECT_EQ(d.channel(ChannelRed), red);
    EXPECT_EQ(c.channels(), 0u);
}

TEST(PixelPlane, FromAPyramidLevelSharesItsChannels)
{
    vftest::TestPyramid pyr;
    EXPECT_EQ(PixelPlane(pyr).channels(), 0u) << "a pyramid without levels gives an empty plane";

    const auto profile = profileOf("RGB ");
    DataPalette::shared_ptr_t palette(new DataPalette);
    pyr.setProfile(profile);
    pyr.setPalette(palette);
    pyr.addLevel(ISize(200, 100));
    DataChannel::shared_ptr_t idx(new DataChannel(ISize(200, 100), TypeU8));
    DataChannel::shared_ptr_t alpha(new DataChannel(ISize(200, 100), TypeU8));
    pyr.setChannel(0, ChannelIndexed, idx.get());
    pyr.setChannel(0, ChannelAlpha, alpha.get());

    PixelPlane p(pyr);
    EXPECT_EQ(p.size(), ISize(200, 100));
    EXPECT_EQ(p.tilesAcross(), 4u);
    EXPECT_EQ(p.channelCount(), 2u);
    EXPECT_EQ(p.channelType(0), TypeU8);
    // The plane holds the level's own channel objects, whereas building from a bare `DataChannel`
    // makes a new object with shared tiles.
    EXPECT_EQ(p.channel(ChannelIndexed), idx.get());
    EXPECT_EQ(p.channel(ChannelAlpha), alpha.get());
    EXPECT_EQ(p.palette(), palette);
    EXPECT_EQ(p.profile(), profile);

    // Writing through the plane leaves the level's channel alone.
    DataChannel* w = p.channelForWrite(ChannelIndexed);
    EXPECT_NE(w, idx.get());
    const uint8_t v = 9;
    setPixel(w, 1, 1, &v);
    EXPECT_EQ(getPixel<uint8_t>(idx.get(), 1, 1), 0);

    PixelPlane q;
    q = pyr.level(0);
    EXPECT_EQ(q.channel(ChannelAlpha), alpha.get());
}

TEST(PixelPlane, TravelsInAToolkitVariant)
{
    // `QMetaType::type` returns 0 for a name that is not registered, so this checks registration
    // under the fully qualified name.
    EXPECT_NE(QMetaType::type("Zenfa::DataStorage::PixelPlane"), 0);
    PixelPlane p(GraySet, TypeU8, ISize(3, 3), {});
    const QVariant v = QVariant::fromValue(p);
    const PixelPlane back = v.value<PixelPlane>();
    // The value passes through copies into and out of the variant, and each copy shares the
    // channel, so the pointer survives the round trip.
    EXPECT_EQ(back.channel(ChannelGray), p.channel(ChannelGray));
}
