// LayerCombiner::Combine through the Normal mode: the pass-through no-op, the channel set's
// colour and alpha parts, the alpha union with the opacity, uniform tiles, the layer and alpha
// offsets, a shared destination alpha, and targets that cannot be combined. Also the scratch-plane
// cache.

#include "document/LayerCombiner.h"
#include "pixels/tBufferMgr.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::Document::LayerCombiner;

namespace {

constexpr int kSide = 128; // 2 x 2 tiles
const ChannelSet kRgbAlpha = RgbAlphaSet;

PixelPlane makePlane(ChannelSet set, int type)
{
    return PixelPlane(set, type, ISize(kSide, kSide), PixelPlane::ProfilePtr());
}

void fill(PixelPlane& p, uint32_t id, float v, const IRect& r = IRect(0, 0, kSide, kSide))
{
    p.channelForWrite(id)->fillRect(r, &v);
}

void fill8(PixelPlane& p, uint32_t id, uint8_t v, const IRect& r = IRect(0, 0, kSide, kSide))
{
    p.channelForWrite(id)->fillRect(r, &v);
}

template <class T> std::vector<T> read(const DataChannel& ch)
{
    std::vector<T> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(T)), 1);
    return out;
}

template <class T> void write(DataChannel& ch, const std::vector<T>& v)
{
    setData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(T)), 1);
}

RectList whole()
{
    RectList r;
    r.unite(IRect(0, 0, kSide, kSide));
    return r;
}

// A float backdrop (colour 0.2, alpha 0.5) and layer (colour 0.8, alpha 1.0).
struct FloatScene {
    PixelPlane target = makePlane(kRgbAlpha, TypeFloat);
    PixelPlane layer = makePlane(kRgbAlpha, TypeFloat);
    FloatScene()
    {
        for (uint32_t id : {2u, 3u, 4u}) {
            fill(target, id, 0.2f);
            fill(layer, id, 0.8f);
        }
        fill(target, ChannelAlpha, 0.5f);
        fill(layer, ChannelAlpha, 1.0f);
    }
    void combine(const LayerCombiner& c, ChannelSet set, IPoint offset = IPoint(0, 0), bool follows = false)
    {
        c.Combine(target, whole(), set, layer, *layer.channel(ChannelAlpha), offset, follows, nullptr);
    }
};

TEST(LayerCombine, PassThroughChangesNothing)
{
    FloatScene s;
    LayerCombiner c;
    c.SetMode(1);
    c.SetOpacityCoeff(0.7f);
    s.combine(c, kRgbAlpha);
    for (uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(read<float>(*s.target.channel(id)), std::vector<float>(kSide * kSide, 0.2f));
    EXPECT_EQ(read<float>(*s.target.channel(ChannelAlpha)), std::vector<float>(kSide * kSide, 0.5f));
}

// Opacity 0.5 over backdrop alpha 0.5 with layer alpha 1: alpha 0.5 + 0.5 - 0.25 = 0.75, and the
// colour (0.8 x 0.5 + 0.2 x 0.5 x 0.5) / 0.75 = 0.6.
TEST(LayerCombine, ColourThenAlphaUnionWithTheOpacity)
{
    struct Case {
        ChannelSet set;
        float colour, alpha;
    };
    const Case cases[] = {
        {kRgbAlpha, 0.6f, 0.75f},
        {RgbSet, 0.6f, 0.5f},                    // no Alpha: the alpha stays
        {channelBit(ChannelAlpha), 0.2f, 0.75f}, // Alpha only: only the union
        {channelBit(ChannelRed) | channelBit(ChannelMask), 0.6f, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.set);
        FloatScene s;
        LayerCombiner c;
        c.SetOpacityCoeff(0.5f);
        s.combine(c, k.set);
        for (uint32_t id : {2u, 3u, 4u}) {
            const float want = (k.set & channelBit(id)) ? k.colour : 0.2f;
            for (float v : read<float>(*s.target.channel(id)))
                ASSERT_NEAR(v, want, 1e-6f) << id;
        }
        for (float v : read<float>(*s.target.channel(ChannelAlpha)))
            ASSERT_NEAR(v, k.alpha, 1e-6f);
    }
}

TEST(LayerCombine, OpaqueLayerAtFullOpacityGivesOpaqueAlphaAndTheLayerColour)
{
    FloatScene s;
    LayerCombiner c;
    s.combine(c, kRgbAlpha);
    for (float v : read<float>(*s.target.channel(ChannelRed)))
        ASSERT_EQ(v, 0.8f);
    for (float v : read<float>(*s.target.channel(ChannelAlpha)))
        ASSERT_EQ(v, 1.0f);
}

// A layer alpha uniformly 0 over the first tile leaves that tile's colour and alpha as they were;
// the other tiles change.
TEST(LayerCombine, TransparentLayerTileLeavesTheTile)
{
    PixelPlane target = makePlane(kRgbAlpha, TypeU8), layer = makePlane(kRgbAlpha, TypeU8);
    std::vector<uint8_t> alpha(kSide * kSide), colour(kSide * kSide);
    for (size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = uint8_t(i * 7 % 251);
        colour[i] = uint8_t(i * 13 % 256);
    }
    for (uint32_t id : {2u, 3u, 4u}) {
        write(*target.channelForWrite(id), colour);
        fill8(layer, id, 200);
    }
    write(*target.channelForWrite(ChannelAlpha), alpha);
    fill8(layer, ChannelAlpha, 180);
    fill8(layer, ChannelAlpha, 0, IRect(0, 0, 64, 64));
    LayerCombiner c;
    c.SetOpacityCoeff(0.8f);
    c.Combine(target, whole(), kRgbAlpha, layer, *layer.channel(ChannelAlpha), IPoint(0, 0), true, nullptr);
    const std::vector<uint8_t> a = read<uint8_t>(*target.channel(ChannelAlpha));
    const std::vector<uint8_t> r = read<uint8_t>(*target.channel(ChannelRed));
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y) * kSide + x;
            if (x < 64 && y < 64) {
                ASSERT_EQ(a[i], alpha[i]) << x << "," << y;
                ASSERT_EQ(r[i], colour[i]) << x << "," << y;
            } else {
                changed += a[i] != alpha[i];
            }
        }
    EXPECT_GT(changed, 0);
}

// alphaFollowsLayer false with a non-zero offset: the layer colour is read shifted, the layer
// alpha unshifted. Over an opaque backdrop at full opacity the result is lerp(Cb, Cs, As).
TEST(LayerCombine, AlphaFollowsLayerDecidesTheAlphaOffset)
{
    for (bool follows : {false, true}) {
        SCOPED_TRACE(follows);
        PixelPlane target = makePlane(kRgbAlpha, TypeFloat), layer = makePlane(kRgbAlpha, TypeFloat);
        std::vector<float> colour(kSide * kSide), alpha(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                colour[size_t(y) * kSide + x] = float((x * 3 + y * 5) % 97) / 96.0f;
                alpha[size_t(y) * kSide + x] = float((x * 11 + y * 2) % 89) / 88.0f;
            }
        for (uint32_t id : {2u, 3u, 4u}) {
            fill(target, id, 0.25f);
            write(*layer.channelForWrite(id), colour);
        }
        fill(target, ChannelAlpha, 1.0f);
        write(*layer.channelForWrite(ChannelAlpha), alpha);
        LayerCombiner c;
        const IPoint offset(3, 5);
        c.Combine(target, whole(), kRgbAlpha, layer, *layer.channel(ChannelAlpha), offset, follows, nullptr);
        const std::vector<float> got = read<float>(*target.channel(ChannelGreen));
        for (int y = 5; y < kSide; ++y)
            for (int x = 3; x < kSide; ++x) {
                const float cs = colour[size_t(y - 5) * kSide + (x - 3)];
                const float as =
                    follows ? alpha[size_t(y - 5) * kSide + (x - 3)] : alpha[size_t(y) * kSide + x];
                ASSERT_NEAR(got[size_t(y) * kSide + x], 0.25f * (1.0f - as) + cs * as, 1e-6f)
                    << x << "," << y;
            }
        // Outside the shifted layer the backdrop stays.
        EXPECT_EQ(got[0], 0.25f);
    }
}

TEST(LayerCombine, SharedDestinationAlphaIsCopiedFirst)
{
    FloatScene s;
    PixelPlane other = s.target; // shares every channel
    LayerCombiner c;
    c.SetOpacityCoeff(0.5f);
    s.combine(c, kRgbAlpha);
    EXPECT_EQ(read<float>(*other.channel(ChannelAlpha)), std::vector<float>(kSide * kSide, 0.5f));
    EXPECT_EQ(read<float>(*other.channel(ChannelRed)), std::vector<float>(kSide * kSide, 0.2f));
    for (float v : read<float>(*s.target.channel(ChannelAlpha)))
        ASSERT_NEAR(v, 0.75f, 1e-6f);
}

// A target without Alpha or an empty layer alpha combines nothing.
TEST(LayerCombine, TargetsThatCannotBeCombinedStayAsTheyAre)
{
    PixelPlane target = makePlane(RgbSet, TypeU8), layer = makePlane(kRgbAlpha, TypeU8);
    fill8(target, ChannelRed, 10);
    fill8(layer, ChannelRed, 200);
    fill8(layer, ChannelAlpha, 255);
    LayerCombiner c;
    c.Combine(target, whole(), kRgbAlpha, layer, *layer.channel(ChannelAlpha), IPoint(0, 0), false, nullptr);
    EXPECT_EQ(read<uint8_t>(*target.channel(ChannelRed)), std::vector<uint8_t>(kSide * kSide, 10));
    EXPECT_FALSE(target.hasChannel(ChannelAlpha));

    FloatScene s;
    const DataChannel empty(ISize(0, 0), TypeFloat);
    c.Combine(s.target, whole(), kRgbAlpha, s.layer, empty, IPoint(0, 0), false, nullptr);
    EXPECT_EQ(read<float>(*s.target.channel(ChannelRed)), std::vector<float>(kSide * kSide, 0.2f));
    EXPECT_EQ(read<float>(*s.target.channel(ChannelAlpha)), std::vector<float>(kSide * kSide, 0.5f));
}

// Mixed element types: an 8-bit target under a 16-bit layer with a float alpha. The opaque
// backdrop takes the lerp on the 16-bit scale: 32768 brought to 8 bits is (32768 + 127) div 257.
TEST(LayerCombine, MixedTypesCombine)
{
    PixelPlane target = makePlane(kRgbAlpha, TypeU8), layer = makePlane(RgbSet, TypeU16);
    DataChannel layerAlpha(ISize(kSide, kSide), TypeFloat);
    const float half = 0.5f;
    layerAlpha.fillRect(layerAlpha.rect(), &half);
    for (uint32_t id : {2u, 3u, 4u}) {
        fill8(target, id, 0);
        uint16_t v = 65535;
        layer.channelForWrite(id)->fillRect(IRect(0, 0, kSide, kSide), &v);
    }
    fill8(target, ChannelAlpha, 255);
    LayerCombiner c;
    c.Combine(target, whole(), kRgbAlpha, layer, layerAlpha, IPoint(0, 0), false, nullptr);
    EXPECT_EQ(read<uint8_t>(*target.channel(ChannelBlue)), std::vector<uint8_t>(kSide * kSide, 127));
    EXPECT_EQ(read<uint8_t>(*target.channel(ChannelAlpha)), std::vector<uint8_t>(kSide * kSide, 255));
}

TEST(ScratchPlanes, GetBufferNamesSizesAndChannels)
{
    tBufferMgr<PixelPlane> cache;
    PixelPlane& f = cache.GetBuffer("CmbFn_HSL", TypeFloat, ISize(100, 50), RgbSet, false);
    EXPECT_EQ(f.size(), ISize(100, 50));
    EXPECT_EQ(f.channels(), ChannelSet(RgbSet));
    EXPECT_EQ(f.channelType(ChannelRed), TypeFloat);
    // Grows to at least the size in each dimension, keeps the larger one.
    PixelPlane& g = cache.GetBuffer("CmbFn_HSL", TypeFloat, ISize(60, 80), GraySet, false);
    EXPECT_EQ(&g, &f);
    EXPECT_EQ(g.size(), ISize(100, 80));
    EXPECT_EQ(g.channels(), ChannelSet(RgbSet | GraySet));
    // Exact resizes to the size.
    EXPECT_EQ(cache.GetBuffer("CmbFn_HSL", TypeFloat, ISize(10, 10), RgbSet, true).size(), ISize(10, 10));
    EXPECT_EQ(cache.size(), 1u);
    // Each type its own entry; another type code the bare name.
    PixelPlane& b8 = cache.GetBuffer("CmbFn_HSL", TypeU8, ISize(4, 4), RgbSet, true);
    PixelPlane& b16 = cache.GetBuffer("CmbFn_HSL", TypeU16, ISize(4, 4), RgbSet, true);
    EXPECT_NE(&b8, &f);
    EXPECT_NE(&b8, &b16);
    EXPECT_EQ(b8.channelType(ChannelRed), TypeU8);
    EXPECT_EQ(b16.channelType(ChannelRed), TypeU16);
    EXPECT_EQ(cache.size(), 3u);
    cache.GetBuffer("x", -4, ISize(4, 4), GraySet, true);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(&cache.GetBuffer("x", -4, ISize(-5, 2), GraySet, true),
              &cache.GetBuffer("x", -4, ISize(0, 2), GraySet, true));
}

} // namespace
