// Conversion of pyramid levels into texture pixels, into plain buffers: the texture format and
// mode each layout takes, hidden channels, inverted CMYK, the colour-managed path against the
// colour engine applied directly, the marks an edit leaves, and the shared entries.

#include "colour/FixedProcessors.h"
#include "colour/ProfileRegistry.h"
#include "colour/XFormCache.h"
#include "display/TextureGrid.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLDisplay.h"
#include "support/QtApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;
using Entry = cTextureGrid::sCacheEntry;

namespace {

// Looks a profile up by name in the shared registry. Profiles are compared by pointer, so a level
// whose profile is the same object as the monitor's needs no transform.
Zenfa::CMM::cProfile::ptr_t profile(const char* name)
{
    return cManagerCMM_Profile::instance()->GetProfile(name);
}

// A pyramid of the layout whose pixels come from the function (one value per entry, in the
// entry's type, written as doubles).
template <class T, class F>
std::unique_ptr<DataPyramid> makePyramid(const PixelFormat& layout, ISize size,
                                         const Zenfa::CMM::cProfile::ptr_t& p, F value)
{
    // T has to be the C++ type of the layout's entries: the vector is sized by count() while the
    // row stride comes from pixelSize(), and the two agree only then. Entries are interleaved in
    // layout order, row after row, without padding.
    PixelPlane plane(layout, size, p);
    std::vector<T> pixels(std::size_t(size.width) * size.height * layout.count());
    std::size_t i = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            for (std::uint32_t k = 0; k < layout.count(); ++k)
                pixels[i++] = T(value(x, y, k));
    tSetData(plane, IRect(0, 0, size.width, size.height), pixels.data(),
             unsigned(size.width * layout.pixelSize()), layout);
    return std::make_unique<DataPyramid>(plane);
}

// The order of the ids becomes the order of the entries in a pixel, so {2, 3, 4, 13} stores red,
// green, blue, alpha.
PixelFormat layoutOf(std::initializer_list<std::uint32_t> ids, int type)
{
    PixelFormat f;
    for (std::uint32_t id : ids)
        f.append(id, type);
    return f;
}

// Passes pixels on to the converter it wraps and counts them.
class CountingProcessing : public Zenfa::CMM::cProcessing {
public:
    // Holds on to the real converter, so this object can take its place in an entry without
    // changing a pixel.
    explicit CountingProcessing(Zenfa::CMM::cProcessing::ptr_t inner) : m_inner(std::move(inner)) {}
    void Process(const void* source, void* destination, std::int32_t count) const override
    {
        pixels += count;
        m_inner->Process(source, destination, count);
    }
    mutable std::int64_t pixels = 0;

private:
    Zenfa::CMM::cProcessing::ptr_t m_inner;
};

class TileConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        monitor = profile("*SCREEN0");
        ASSERT_TRUE(monitor);
    }
    Zenfa::CMM::cProfile::ptr_t monitor;
};

} // namespace

// A level that already has the monitor's profile needs no transform, so mode 0 just reorders and
// narrows the entries. Each 16-bit value is a byte times 257, which narrows back to exactly that
// byte: at x = 69 blue is 89 x 257 and must come out as 89.
TEST_F(TileConversion, SixteenBitRgbaOnTheMonitorProfileIsDirect)
{
    auto pyramid =
        makePyramid<std::uint16_t>(layoutOf({2, 3, 4, 13}, TypeU16), ISize(70, 5), monitor,
                                   [](int x, int y, std::uint32_t k) { return ((x + 10 * k) & 255) * 257; });
    ASSERT_EQ(monitor, profile("*sRGB"));
    Entry entry(pyramid.get());
    entry.Setup(0, RgbSet, monitor);
    EXPECT_EQ(entry.textureFormat, TF_32BGRA);
    EXPECT_EQ(entry.mode, 0u);
    EXPECT_FALSE(entry.zeroHidden);
    // 70 pixels reach past the first 64-pixel tile, so x = 69 is read from the second one. A byte
    // left unwritten would keep the fill pattern.
    std::vector<std::uint8_t> buffer(70 * 4 * 5, 0xAB);
    ASSERT_TRUE(entry.Convert(0, IRect(0, 0, 70, 5), buffer.data(), 70 * 4));
    for (int x : {0, 33, 69}) {
        const std::uint8_t* p = &buffer[std::size_t(2 * 70 + x) * 4];
        EXPECT_EQ(p[0], (x + 20) & 255); // blue
        EXPECT_EQ(p[1], (x + 10) & 255); // green
        EXPECT_EQ(p[2], x & 255);        // red
        EXPECT_EQ(p[3], (x + 30) & 255); // alpha
    }

    // Red and green shown: blue is written as 0.
    Entry some(pyramid.get());
    some.Setup(0, channelBit(2) | channelBit(3), monitor);
    EXPECT_TRUE(some.zeroHidden);
    EXPECT_EQ(some.textureFormat, TF_32BGRA);
    // The buffer still holds the pixels of the first conversion, where blue at x = 5 was 25, so
    // the 0 below has really been written. Alpha is not in the selection and yet comes through as
    // 35.
    ASSERT_TRUE(some.Convert(0, IRect(0, 0, 70, 5), buffer.data(), 70 * 4));
    const std::uint8_t* p = &buffer[std::size_t(3 * 70 + 5) * 4];
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 15);
    EXPECT_EQ(p[2], 5);
    EXPECT_EQ(p[3], 35);
}

// A single shown ink becomes a luminance texture in which no ink is white and full ink is black.
// Float ink is not clamped: 2 gives 2 rather than 0, while NaN and 1e20 end up as 0.
TEST_F(TileConversion, CmykChannelShownAsGrayIsInverted)
{
    struct Case {
        int type;
        double ink;
        std::uint8_t shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {TypeU8, 0, 255},    {TypeU8, 255, 0},  {TypeU16, 0, 255},   {TypeU16, 65535, 0},
        {TypeFloat, 0, 255}, {TypeFloat, 1, 0}, {TypeFloat, nan, 0}, {TypeFloat, 1e20, 0},
        {TypeFloat, 2, 2}, // (1 - 2) x 255 + 0.5 = -254.5, truncated to -254, whose low byte is 2
    };
    for (const Case& c : cases) {
        std::unique_ptr<DataPyramid> pyramid;
        const PixelFormat layout = layoutOf({5, 6, 7, 8}, c.type);
        auto value = [&](int, int, std::uint32_t k) { return k == 0 ? c.ink : 0.0; };
        if (c.type == TypeU8)
            pyramid = makePyramid<std::uint8_t>(layout, ISize(3, 3), nullptr, value);
        else if (c.type == TypeU16)
            pyramid = makePyramid<std::uint16_t>(layout, ISize(3, 3), nullptr, value);
        else
            pyramid = makePyramid<float>(layout, ISize(3, 3), nullptr, value);
        Entry entry(pyramid.get());
        entry.Setup(0, channelBit(ChannelCyan), profile("*SCREEN0"));
        EXPECT_EQ(entry.textureFormat, TF_8L);
        std::uint8_t out[9];
        std::memset(out, 0x5A, sizeof out);
        ASSERT_TRUE(entry.Convert(0, IRect(0, 0, 3, 3), out, 3));
        EXPECT_EQ(out[4], c.shown) << c.type << " " << c.ink;
    }
}

// Red is (255 - C)(255 - K) / 255 with the division last and truncating; green and blue come
// likewise from M and Y. At x = 0 the inks 200, 100, 0, 51 give red 55 x 204 / 255 = 44, green 124
// and blue 204.
TEST_F(TileConversion, CmykWithoutTransformGetsItsColoursFromTheInks)
{
    auto pyramid = makePyramid<std::uint8_t>(layoutOf({5, 6, 7, 8}, TypeU8), ISize(4, 2), nullptr,
                                             [](int x, int, std::uint32_t k) {
                                                 return std::array<int, 4>{200, 100, 0, 51}[k] + x;
                                             });
    Entry entry(pyramid.get());
    entry.Setup(0, CmykSet, monitor);
    EXPECT_EQ(entry.mode, 0u);
    EXPECT_EQ(entry.textureFormat, TF_32BGRX);
    std::vector<std::uint8_t> buffer(4 * 4 * 2, 0xA5); // a stale pattern in the staging buffer
    ASSERT_TRUE(entry.Convert(0, IRect(0, 0, 4, 2), buffer.data(), 16));
    for (int x = 0; x < 4; ++x) {
        const int c = 200 + x, m = 100 + x, y = x, k = 51 + x;
        const std::uint8_t* p = &buffer[std::size_t(4 + x) * 4];
        EXPECT_EQ(p[2], (255 - c) * (255 - k) / 255) << x;
        EXPECT_EQ(p[1], (255 - m) * (255 - k) / 255) << x;
        EXPECT_EQ(p[0], (255 - y) * (255 - k) / 255) << x;
    }
}

// The level has the non-colour channels beside red, green and blue, but a texture pixel has room
// for one. The entry keeps alpha even though just RgbSet is asked for, and that fourth channel
// makes the format BGRA instead of BGRX.
TEST_F(TileConversion, OnlyTheLowestNonColourChannelStays)
{
    auto pyramid = std::make_unique<DataPyramid>(ChannelSet(RgbSet | NonColorChannelsSet), TypeU8,
                                                 ISize(8, 8), Zenfa::CMM::cProfile::ptr_t());
    Entry entry(pyramid.get());
    entry.Setup(0, RgbSet, monitor);
    EXPECT_EQ(entry.sourceLayout.channelSet(), ChannelSet(RgbSet | channelBit(ChannelAlpha)));
    EXPECT_EQ(entry.textureFormat, TF_32BGRA);
}

TEST_F(TileConversion, MixedGrayAndRgbIsRefused)
{
    auto pyramid = std::make_unique<DataPyramid>(ChannelSet(GraySet | RgbSet), TypeU8, ISize(8, 8),
                                                 Zenfa::CMM::cProfile::ptr_t());
    // Must exist before Configure so that the message is caught.
    vftest::MessageCapture capture;
    cTextureGrid grid;
    EXPECT_FALSE(grid.Configure(pyramid.get(), GraySet | RgbSet, monitor));
    EXPECT_EQ(capture.texts("lib.dv", QtCriticalMsg),
              std::vector<QString>{"Unsupported channel set format\n"});
    EXPECT_FALSE(grid.IsConfigured());
    EXPECT_EQ(grid.GetTextureFormat(), TF_None);
    std::uint8_t out[4];
    // The refused grid still has an entry, with an empty texture layout, so Convert can be called
    // and simply returns false.
    EXPECT_FALSE(grid.Entry()->Convert(0, IRect(0, 0, 1, 1), out, 4));
    EXPECT_EQ(grid.Entry()->textureLayout.count(), 0u);
}

// The expected pixels come from the engine run over the whole level at once, the tested ones from
// Convert with its tiles and cache; both must agree byte for byte. The reference uses the entry's
// own inputWord and sourceLayout, so both sides read the same pixel layout.
TEST_F(TileConversion, ColourManagedPixelsEqualTheEngine)
{
    const auto cmyk = profile("*CMYK");
    ASSERT_TRUE(cmyk);
    const ISize size(150, 70);
    auto pyramid = makePyramid<std::uint8_t>(
        layoutOf({5, 6, 7, 8}, TypeU8), size, cmyk,
        [](int x, int y, std::uint32_t k) { return (x * 7 + y * 3 + k * 50) & 255; });
    Entry entry(pyramid.get());
    entry.Setup(0, CmykSet, monitor);
    ASSERT_EQ(entry.mode, 1u);
    ASSERT_TRUE(entry.converter);

    // The engine on the level's own pixels.
    auto xform =
        cManagerCMM_XForm::instance()->GetXForm(cmyk, entry.inputWord, monitor, kScreenBGR, {},
                                                std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1));
    ASSERT_TRUE(xform);
    auto engine = makeDisplayProcessing(xform);
    ASSERT_TRUE(engine);
    for (int level : {0, 1}) {
        const ISize ls = pyramid->level(level).size();
        std::vector<std::uint8_t> source(std::size_t(ls.width) * ls.height * 4);
        pyramid->level(level).getData(IRect(0, 0, ls.width, ls.height), source.data(), 0, entry.sourceLayout);
        std::vector<std::uint8_t> expected(std::size_t(ls.width) * ls.height * 3);
        // The engine writes packed 3-byte pixels, while Convert writes 4-byte texture pixels; this
        // is why the two indices below differ and the fourth byte is not compared.
        engine->Process(source.data(), expected.data(), ls.width * ls.height);

        const std::uint32_t pitch = 4 * 128;
        std::vector<std::uint8_t> buffer(std::size_t(pitch) * 128, 0);
        const IRect rect(0, 0, std::min(128, ls.width), std::min(128, ls.height));
        // Twice: converted, then read from the cache.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(entry.Convert(level, rect, buffer.data(), pitch));
            for (int y = 0; y < rect.bottom; y += 7)
                for (int x = 0; x < rect.right; x += 5)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(buffer[std::size_t(y) * pitch + x * 4 + c],
                                  expected[(std::size_t(y) * ls.width + x) * 3 + c])
                            << level << " " << x << "," << y;
        }
    }
}

// The chain under test is fill, flushUpdated, the Updated signal, SetTransaction and then the
// pending region of the converted cache. A tile is 64 pixels square, so the edit at 130..140 by
// 70..75 lies in one tile, 128..192 by 64..128.
TEST_F(TileConversion, AnEditMarksOnlyItsTiles)
{
    const auto cmyk = profile("*CMYK");
    auto pyramid = std::make_unique<DataPyramid>(CmykSet, TypeU8, ISize(300, 200), cmyk);
    pyramid->flushUpdated(); // the new image's own change
    Entry entry(pyramid.get());
    entry.Setup(0, CmykSet, monitor);
    ASSERT_EQ(entry.mode, 1u);
    std::vector<std::uint8_t> buffer(4 * 300 * 200);
    // Converting the whole level fills the cache and clears its marks; without this the later
    // marks could not be told from those of tiles not yet converted.
    ASSERT_TRUE(entry.Convert(0, IRect(0, 0, 300, 200), buffer.data(), 4 * 300));
    const std::uint32_t id = entry.convertedCache[0].plane.pixelFormat().channelId(0);
    EXPECT_TRUE(entry.convertedCache[0].pending.region(id).isEmpty());

    int transaction = 0;
    // In this test the connection is how the entry hears of the edit. flushUpdated must run the
    // handler before it returns, because transaction is checked right after.
    QObject::connect(pyramid.get(), &DataPyramid::Updated, [&](int t) {
        transaction = t;
        entry.SetTransaction(t);
    });
    const std::uint8_t ink[4] = {255, 0, 0, 0};
    RectList region;
    region.unite(IRect(130, 70, 140, 75));
    pyramid->fill(region, ink, PixelFormat(CmykSet, TypeU8));
    pyramid->flushUpdated();
    ASSERT_NE(transaction, 0);
    // A reference to the cache's own region, so it has to be read before the next Convert clears
    // it.
    const RectList& dirty = entry.convertedCache[0].pending.region(id);
    ASSERT_FALSE(dirty.isEmpty());
    for (const IRect& r : dirty)
        EXPECT_TRUE(IRect(128, 64, 192, 128).contains(r))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;

    ASSERT_TRUE(entry.Convert(0, IRect(128, 0, 256, 128), buffer.data(), 4 * 128));
    EXPECT_TRUE(entry.convertedCache[0].pending.region(id).isEmpty());
    // The edited pixel shows the converted ink, not the old white.
    const std::uint8_t* p = &buffer[std::size_t(72) * 4 * 128 + 4 * 4];
    EXPECT_LT(int(p[2]), 128); // cyan ink takes red away
}

// The shared entry lives as long as a grid holds it: resetting a changes nothing while b remains,
// and resetting b removes the entry, leaving the one of red.
TEST_F(TileConversion, GridsOfOnePyramidShareOneEntry)
{
    const std::size_t before = cTextureGrid::RegistrySize();
    auto pyramid = std::make_unique<DataPyramid>(RgbSet, TypeU8, ISize(16, 16), monitor);
    auto a = std::make_unique<cTextureGrid>();
    auto b = std::make_unique<cTextureGrid>();
    ASSERT_TRUE(a->Configure(pyramid.get(), RgbSet, monitor));
    ASSERT_TRUE(b->Configure(pyramid.get(), RgbSet, monitor));
    EXPECT_EQ(a->Entry(), b->Entry());
    EXPECT_EQ(cTextureGrid::RegistrySize(), before + 1);
    EXPECT_TRUE(a->IsProfileIndependent() == false); // RGB words are set even without a transform

    // Another selection gets its own entry.
    cTextureGrid red;
    ASSERT_TRUE(red.Configure(pyramid.get(), channelBit(ChannelRed), monitor));
    EXPECT_NE(red.Entry(), a->Entry());
    EXPECT_EQ(red.GetTextureFormat(), TF_8L);
    EXPECT_EQ(cTextureGrid::RegistrySize(), before + 2);

    // A raw pointer takes no share in the entry, so the last count depends on the grids alone.
    Entry* shared = a->Entry().get();
    a.reset();
    EXPECT_EQ(b->Entry().get(), shared);
    EXPECT_EQ(cTextureGrid::RegistrySize(), before + 2);
    b.reset();
    EXPECT_EQ(cTextureGrid::RegistrySize(), before + 1);
}

// Colour-managed conversion of a size that is no multiple of 64, with a uniform tile, asked for
// first in a rectangle that cuts tiles (row-by-row pieces, a full-width piece, the edge tiles),
// then as a whole: every pixel equals the engine on the level's own pixels, and the uniform
// source tile becomes one shared value in each channel of the converted cache.
TEST_F(TileConversion, ColourManagedTilesAndTheUniformShortcut)
{
    struct Case {
        const char* name;
        PixelFormat layout;
        const char* profileName;
        std::uint32_t outWord;
    };
    const Case cases[] = {
        {"cmyk8", layoutOf({5, 6, 7, 8}, TypeU8), "*CMYK", kScreenBGR},
        {"lab16+alpha", layoutOf({9, 10, 11, 13}, TypeU16), "*Lab", kScreenBGRA},
    };
    const ISize size(150, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = profile(c.profileName);
        ASSERT_TRUE(source);
        const bool wide = c.layout.commonType() == TypeU16;
        // The 16-bit values get 1 added on odd columns, so they are not all exact multiples of
        // 257. The expected pixels are computed from what the level stores, so this function need
        // not be repeated there.
        auto value = [&](int x, int y, std::uint32_t k) {
            const int v = (x * 7 + y * 3 + int(k) * 50) & 255;
            return wide ? v * 257 + (x & 1) : v;
        };
        std::unique_ptr<DataPyramid> pyramid = wide
                                                   ? makePyramid<std::uint16_t>(c.layout, size, source, value)
                                                   : makePyramid<std::uint8_t>(c.layout, size, source, value);
        // Tile (1, 0) made one value in every channel.
        std::vector<std::uint8_t> pixel(c.layout.pixelSize());
        // The 8-bit case copies just the first byte of v, which on a little-endian machine is the
        // low one; its values 40, 90, 140 and 190 fit in it.
        for (std::uint32_t k = 0; k < c.layout.count(); ++k) {
            const std::uint16_t v = wide ? std::uint16_t(20000 + 9000 * k) : std::uint16_t(40 + 50 * k);
            std::memcpy(&pixel[c.layout.offset(k)], &v, wide ? 2 : 1);
        }
        RectList tile;
        tile.unite(IRect(64, 0, 128, 64));
        pyramid->fill(tile, pixel.data(), c.layout);
        pyramid->flushUpdated();
        // The pixel counts below hold only if the level has really recorded tile 1, the second of
        // the first row, as uniform.
        for (std::uint32_t k = 0; k < c.layout.count(); ++k)
            ASSERT_TRUE(pyramid->level(0).channel(IRect(), c.layout.channelId(k))->isTileUniform(1));

        Entry entry(pyramid.get());
        // Alpha is taken out of the selection, yet the entry still delivers it: the second case is
        // compared with BGRA output, four bytes a pixel.
        entry.Setup(0, c.layout.channelSet() & ColorChannelsSet, monitor);
        ASSERT_EQ(entry.mode, 1u);
        auto xform =
            cManagerCMM_XForm::instance()->GetXForm(source, entry.inputWord, monitor, c.outWord, {},
                                                    std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1));
        auto engine = makeDisplayProcessing(xform);
        ASSERT_TRUE(engine);
        const std::size_t count = std::size_t(size.width) * size.height;
        std::vector<std::uint8_t> levelPixels(count * entry.sourceLayout.pixelSize());
        pyramid->level(0).getData(IRect(0, 0, size.width, size.height), levelPixels.data(), 0,
                                  entry.sourceLayout);
        const std::uint32_t outPixel = c.outWord == kScreenBGRA ? 4 : 3;
        std::vector<std::uint8_t> expected(count * outPixel);
        engine->Process(levelPixels.data(), expected.data(), std::int32_t(count));

        // The entry takes ownership of the counter, so the raw pointer is valid only while the
        // entry keeps this converter. The swap comes after Setup, which supplies the converter
        // being wrapped.
        auto* counter = new CountingProcessing(entry.converter);
        entry.converter = Zenfa::CMM::cProcessing::ptr_t(counter);

        // The first rectangle meets an empty cache: 130 x 65 = 8450 pixels, less the 64 x 59 =
        // 3776 in the uniform tile, plus 1 for that tile, makes 4675. The second may convert
        // little more than what is new: 10500 - 8450 - 320 + 4 = 1734 at most, so pixels done
        // before must come from the cache.
        const IRect rects[] = {IRect(10, 5, 140, 70), IRect(0, 0, 150, 70)};
        for (const IRect& rect : rects) {
            counter->pixels = 0;
            const std::uint32_t pitch = 4 * std::uint32_t(rect.width());
            std::vector<std::uint8_t> buffer(std::size_t(pitch) * rect.height(), 0x5A);
            ASSERT_TRUE(entry.Convert(0, rect, buffer.data(), pitch));
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x)
                    for (std::uint32_t b = 0; b < outPixel; ++b)
                        ASSERT_EQ(
                            buffer[std::size_t(y - rect.top) * pitch + std::size_t(x - rect.left) * 4 + b],
                            expected[(std::size_t(y) * size.width + x) * outPixel + b])
                            << x << "," << y << " byte " << b;
            // The uniform tile's part costs one pixel.
            if (rect.left == 10)
                EXPECT_EQ(counter->pixels, 130 * 65 - 64 * 59 + 1);
            else
                EXPECT_LE(counter->pixels, 150 * 70 - 130 * 65 - 64 * 5 + 4);
        }
        // Tile 0 was filled from varying pixels and must not be marked, which shows that the
        // uniform mark is kept per tile.
        const PixelPlane& cache = entry.convertedCache[0].plane;
        for (std::uint32_t id : {ChannelBlue, ChannelGreen, ChannelRed}) {
            EXPECT_TRUE(cache.channel(id)->isTileUniform(1)) << id;
            EXPECT_FALSE(cache.channel(id)->isTileUniform(0)) << id;
        }
    }
}

// Hidden Lab channels convert as L 50, a 0, b 0: a neutral gray of middle lightness whatever the
// hidden channel holds.
TEST_F(TileConversion, HiddenLabChannelsReadAsNeutral)
{
    struct Case {
        const char* name;
        ChannelSet shown;
        std::array<int, 3> lab; // 8-bit encoded L, a, b
    };
    // The hidden channel holds an extreme value and the shown ones neutral values: in the first
    // row an L of 255 would give white if it leaked through, and in the others the b of 255 or the
    // a of 0 would give a tint. An encoded 128 means 0 for a and b and about 50 for L.
    const Case cases[] = {
        {"lightness hidden", channelBit(ChannelA) | channelBit(ChannelB), {255, 128, 128}},
        {"b hidden", channelBit(ChannelL) | channelBit(ChannelA), {128, 128, 255}},
        {"a hidden", channelBit(ChannelL) | channelBit(ChannelB), {128, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pyramid = makePyramid<std::uint8_t>(layoutOf({9, 10, 11}, TypeU8), ISize(70, 3), profile("*Lab"),
                                                 [&](int, int, std::uint32_t k) { return c.lab[k]; });
        Entry entry(pyramid.get());
        entry.Setup(0, c.shown, monitor);
        ASSERT_EQ(entry.mode, 1u);
        EXPECT_EQ(entry.textureFormat, TF_32BGRX);
        std::vector<std::uint8_t> buffer(70 * 4 * 3, 0);
        ASSERT_TRUE(entry.Convert(0, IRect(0, 0, 70, 3), buffer.data(), 70 * 4));
        for (int x : {0, 65}) {
            const std::uint8_t* p = &buffer[std::size_t(70 + x) * 4];
            EXPECT_NEAR(p[0], p[1], 2) << x;
            EXPECT_NEAR(p[1], p[2], 2) << x;
            EXPECT_NEAR(p[1], 119, 4) << x; // sRGB of L 50
        }
    }
}

// The direct walk over several tiles, an edge, a uniform tile and a rectangle that does not start
// on a tile: inks shown inverted, red, green and blue from the inks (a hidden ink counts as none),
// the placeholder byte left as the staging buffer held it; on level 0 and on a derived level.
TEST_F(TileConversion, CmykWalkAcrossTiles)
{
    struct Case {
        const char* name;
        int type;
        ChannelSet shown;
    };
    const Case cases[] = {
        {"8-bit all", TypeU8, CmykSet},
        {"16-bit all", TypeU16, CmykSet},
        {"8-bit black hidden", TypeU8, ChannelSet(CmykSet & ~channelBit(ChannelBlack))},
        {"16-bit cyan", TypeU16, channelBit(ChannelCyan)},
    };
    const ISize size(150, 140);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelFormat layout = layoutOf({5, 6, 7, 8}, c.type);
        auto value = [&](int x, int y, std::uint32_t k) {
            const int v = (x * 5 + y * 11 + int(k) * 70) & 255;
            return c.type == TypeU16 ? v * 257 + (y & 3) : v;
        };
        std::unique_ptr<DataPyramid> pyramid = c.type == TypeU16
                                                   ? makePyramid<std::uint16_t>(layout, size, nullptr, value)
                                                   : makePyramid<std::uint8_t>(layout, size, nullptr, value);
        std::vector<std::uint8_t> ink(layout.pixelSize());
        // The 8-bit copy takes the low byte on a little-endian machine, so 1000, 40000, 65535 and
        // 300 become 232, 64, 255 and 44. The exact values do not matter, as the expected pixels
        // are read back from the level.
        for (std::uint32_t k = 0; k < 4; ++k)
            std::memcpy(&ink[layout.offset(k)], &std::array<std::uint16_t, 4>{1000, 40000, 65535, 300}[k],
                        c.type == TypeU16 ? 2 : 1);
        RectList tile;
        tile.unite(IRect(64, 64, 128, 128));
        pyramid->fill(tile, ink.data(), layout);
        pyramid->flushUpdated();

        Entry entry(pyramid.get());
        entry.Setup(0, c.shown, monitor);
        ASSERT_EQ(entry.mode, 0u);
        const bool gray = c.shown == channelBit(ChannelCyan);
        ASSERT_EQ(entry.textureFormat, gray ? TF_8L : TF_32BGRX);
        const std::uint32_t pixel = gray ? 1 : 4;
        // Level 1 is checked against its own stored pixels, so the test does not depend on how the
        // pyramid derives them.
        for (int level : {0, 1}) {
            SCOPED_TRACE(level);
            const ISize ls = pyramid->level(level).size();
            std::vector<std::uint8_t> raw(std::size_t(ls.width) * ls.height * layout.pixelSize());
            pyramid->level(level).getData(IRect(0, 0, ls.width, ls.height), raw.data(), 0, layout);
            // Gives the ink's byte as shown, with 255 for no ink. A hidden ink also reads 255:
            // with black hidden the factor k / 255 is 1 and red is just the inverted cyan.
            // ChannelCyan + k relies on the four ink ids following one another.
            auto inverted = [&](int x, int y, std::uint32_t k) -> std::uint32_t {
                if (!(c.shown & channelBit(ChannelCyan + k)))
                    return 255;
                const std::uint8_t* p =
                    &raw[(std::size_t(y) * ls.width + x) * layout.pixelSize() + layout.offset(k)];
                if (c.type == TypeU8)
                    return 255u - *p;
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                // Rounds (65535 - v) / 257 to the nearest byte, as 65662 is 65535 + 127: v = 0
                // gives 255, 65535 gives 0 and 1000 gives 251.
                return (65662u - v) / 257u;
            };
            const IRect rect(5, 3, ls.width, ls.height);
            // Eight spare bytes a row make the stride differ from the row's own length, so a
            // conversion that ignored the pitch would misplace the rows after the first.
            const std::uint32_t pitch = pixel * std::uint32_t(rect.width()) + 8;
            std::vector<std::uint8_t> buffer(std::size_t(pitch) * rect.height(), 0xA5);
            ASSERT_TRUE(entry.Convert(level, rect, buffer.data(), pitch));
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) {
                    const std::uint8_t* p =
                        &buffer[std::size_t(y - rect.top) * pitch + (x - rect.left) * pixel];
                    if (gray) {
                        ASSERT_EQ(p[0], inverted(x, y, 0)) << x << "," << y;
                        continue;
                    }
                    const std::uint32_t k = inverted(x, y, 3);
                    ASSERT_EQ(p[2], inverted(x, y, 0) * k / 255) << x << "," << y;
                    ASSERT_EQ(p[1], inverted(x, y, 1) * k / 255) << x << "," << y;
                    ASSERT_EQ(p[0], inverted(x, y, 2) * k / 255) << x << "," << y;
                    ASSERT_EQ(p[3], 0xA5) << x << "," << y;
                }
        }
    }
}
