// Compositing by mode code: a destination without alpha over an opaque scratch alpha, Pass
// Through, the alpha-only destination, withAlpha, the dissolve target (coverage, outside fill,
// offsets), an unsupported destination type, and the reuse of the scratch planes.

#include "compositing/CombineByMode.h"
#include "document/LayerCombiner.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::Document::CombineByMode;
using Zenfa::Document::CombineIntoPlane;

namespace {

constexpr int kSide = 128; // 2 x 2 tiles
const ChannelSet kAlphaBit = channelBit(ChannelAlpha);

PixelPlane makePlane(ChannelSet set, int type, ISize size = ISize(kSide, kSide))
{
    return PixelPlane(set, type, size, PixelPlane::ProfilePtr());
}

template <class T> void fill(PixelPlane& p, uint32_t id, T v, const IRect& r = IRect(0, 0, kSide, kSide))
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

RectList regionOf(const IRect& r)
{
    RectList list;
    list.unite(r);
    return list;
}

std::vector<uint8_t> noise(std::size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& e : v)
        e = uint8_t(rng());
    return v;
}

// An 8-bit RGB layer of noise whose alpha is full on the left half and 0 on the right half.
struct Layer8 {
    PixelPlane plane = makePlane(RgbAlphaSet, TypeU8);
    Layer8()
    {
        for (uint32_t id : {2u, 3u, 4u})
            write(*plane.channelForWrite(id), noise(kSide * kSide, id));
        fill<uint8_t>(plane, ChannelAlpha, 0);
        fill<uint8_t>(plane, ChannelAlpha, 255, IRect(0, 0, kSide / 2, kSide));
    }
    const DataChannel& alpha() const { return *plane.channel(ChannelAlpha); }
};

// Without an alpha of its own the destination is laid under the layer as if opaque: the layer
// wins where its alpha is full, the backdrop stays where it is 0, and no Alpha channel appears.
TEST(CombineIntoPlane, DestinationWithoutAlphaIsOpaque)
{
    Layer8 layer;
    PixelPlane dst = makePlane(RgbSet, TypeU8);
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t id : {2u, 3u, 4u}) {
        write(*dst.channelForWrite(id), noise(kSide * kSide, 10 + id));
        before.push_back(read<uint8_t>(*dst.channel(id)));
    }
    tBufferMgr<PixelPlane> buffers;
    CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), RgbSet, layer.plane, layer.alpha(),
                     IPoint(0, 0), IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
    EXPECT_FALSE(dst.hasChannel(ChannelAlpha));
    for (uint32_t id : {2u, 3u, 4u}) {
        const auto got = read<uint8_t>(*dst.channel(id));
        const auto over = read<uint8_t>(*layer.plane.channel(id));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::size_t i = std::size_t(y) * kSide + x;
                ASSERT_EQ(got[i], x < kSide / 2 ? over[i] : before[id - 2][i]) << id << " " << x << " " << y;
            }
    }
    EXPECT_EQ(buffers.size(), 1u);
}

TEST(CombineIntoPlane, PassThroughLeavesTheDestination)
{
    Layer8 layer;
    PixelPlane dst = makePlane(RgbAlphaSet, TypeU8);
    for (uint32_t id : {2u, 3u, 4u, 13u})
        write(*dst.channelForWrite(id), noise(kSide * kSide, 20 + id));
    const PixelPlane copy = dst;
    tBufferMgr<PixelPlane> buffers;
    CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), RgbAlphaSet, layer.plane, layer.alpha(),
                     IPoint(0, 0), IPoint(0, 0), Document::BlendPassThrough, true, buffers, 0, 1.0f);
    for (uint32_t id : {2u, 3u, 4u, 13u})
        EXPECT_EQ(read<uint8_t>(*dst.channel(id)), read<uint8_t>(*copy.channel(id))) << id;
}

// The destination's own alpha is the backdrop alpha; withAlpha decides whether it is updated.
TEST(CombineIntoPlane, WithAlphaDecidesTheDestinationAlpha)
{
    for (bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha);
        Layer8 layer;
        PixelPlane dst = makePlane(RgbAlphaSet, TypeU8);
        for (uint32_t id : {2u, 3u, 4u})
            fill<uint8_t>(dst, id, 40);
        fill<uint8_t>(dst, ChannelAlpha, 100);
        tBufferMgr<PixelPlane> buffers;
        CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), RgbAlphaSet, layer.plane, layer.alpha(),
                         IPoint(0, 0), IPoint(0, 0), Document::BlendNormal, withAlpha, buffers, 0, 1.0f);
        // No opaque scratch: the destination had its own alpha.
        EXPECT_EQ(buffers.size(), 0u);
        const auto alpha = read<uint8_t>(*dst.channel(ChannelAlpha));
        const auto red = read<uint8_t>(*dst.channel(2));
        const auto layerRed = read<uint8_t>(*layer.plane.channel(2));
        for (int x : {0, kSide / 2 - 1, kSide / 2, kSide - 1}) {
            EXPECT_EQ(red[x], x < kSide / 2 ? layerRed[x] : 40) << x;
            EXPECT_EQ(alpha[x], withAlpha && x < kSide / 2 ? 255 : 100) << x;
        }
    }
}

// An alpha-only destination keeps its own alpha as the backdrop alpha: the union with a layer
// alpha of 128 over 128 is about 192, not the 255 an opaque backdrop would give.
TEST(CombineIntoPlane, AlphaOnlyDestinationKeepsItsAlpha)
{
    PixelPlane dst = makePlane(kAlphaBit, TypeU8);
    fill<uint8_t>(dst, ChannelAlpha, 128);
    PixelPlane layer = makePlane(kAlphaBit, TypeU8);
    fill<uint8_t>(layer, ChannelAlpha, 128);
    tBufferMgr<PixelPlane> buffers;
    CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), kAlphaBit, layer, *layer.channel(ChannelAlpha),
                     IPoint(0, 0), IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
    EXPECT_EQ(buffers.size(), 0u);
    const auto alpha = read<uint8_t>(*dst.channel(ChannelAlpha));
    EXPECT_NEAR(alpha[0], 192, 1);
    EXPECT_NEAR(alpha.back(), 192, 1);
}

// Channels of different types have no common type: nothing is done, and no scratch is made.
TEST(CombineIntoPlane, UnsupportedDestinationTypeIsANoOp)
{
    Layer8 layer;
    PixelPlane dst = makePlane(RgbSet, TypeU8);
    dst.setChannelType(3, TypeU16);
    ASSERT_EQ(dst.channelType(0), 0);
    fill<uint8_t>(dst, 2, 9);
    tBufferMgr<PixelPlane> buffers;
    CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), RgbSet, layer.plane, layer.alpha(),
                     IPoint(0, 0), IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
    EXPECT_EQ(read<uint8_t>(*dst.channel(2)), std::vector<uint8_t>(kSide * kSide, 9));
    EXPECT_EQ(buffers.size(), 0u);
}

// "CmbFn_Alpha" is one cached plane per type, reused by a second call and resized with the
// destination.
TEST(CombineIntoPlane, OpaqueScratchIsReusedAndResized)
{
    Layer8 layer;
    PixelPlane dst = makePlane(RgbSet, TypeU8);
    tBufferMgr<PixelPlane> buffers;
    auto run = [&] {
        CombineIntoPlane(dst, regionOf(IRect(0, 0, 64, 64)), RgbSet, layer.plane, layer.alpha(), IPoint(0, 0),
                         IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
    };
    run();
    // A growing lookup with a smaller size neither creates nor shrinks the plane.
    PixelPlane* first =
        &buffers.GetBuffer(QStringLiteral("CmbFn_Alpha"), TypeU8, ISize(1, 1), kAlphaBit, false);
    EXPECT_EQ(first->size(), ISize(kSide, kSide));
    EXPECT_EQ(first->channels(), kAlphaBit);
    uint8_t v = 0;
    EXPECT_TRUE(first->channel(ChannelAlpha)->isRectUniform(IRect(0, 0, 64, 64), &v));
    EXPECT_EQ(v, 255);
    run();
    EXPECT_EQ(buffers.size(), 1u);
    EXPECT_EQ(&buffers.GetBuffer(QStringLiteral("CmbFn_Alpha"), TypeU8, ISize(1, 1), kAlphaBit, false),
              first);
    dst.resize(ISize(200, 90), true);
    run();
    EXPECT_EQ(buffers.size(), 1u);
    EXPECT_EQ(first->size(), ISize(200, 90));
    // Another element type has a plane of its own.
    PixelPlane wide = makePlane(RgbSet, TypeFloat);
    CombineIntoPlane(wide, regionOf(IRect(0, 0, 64, 64)), RgbSet, layer.plane, layer.alpha(), IPoint(0, 0),
                     IPoint(0, 0), Document::BlendNormal, true, buffers, 0, 1.0f);
    EXPECT_EQ(buffers.size(), 2u);
}

// The dissolve target as the combine function will read it.
struct DissolveRun {
    PixelPlane dst = makePlane(RgbAlphaSet, TypeU8);
    PixelPlane layer = makePlane(RgbAlphaSet, TypeU8);
    DataChannel target;
    tBufferMgr<PixelPlane> buffers;

    explicit DissolveRun(ISize targetSize) : target(targetSize, TypeU8)
    {
        // A marker the run must overwrite inside the region and keep outside it.
        const uint8_t marker = 77;
        target.fillRect(target.rect(), &marker);
    }
    void run(const IRect& region, IPoint alphaOffset, float opacity)
    {
        CombineByMode(dst, regionOf(region), RgbAlphaSet, dst, dst.channel(ChannelAlpha), layer,
                      *layer.channel(ChannelAlpha), &target, IPoint(0, 0), alphaOffset,
                      Document::BlendDissolve, true, buffers, 0, opacity);
    }
    uint8_t at(int x, int y) const { return read<uint8_t>(target)[std::size_t(y) * target.width() + x]; }
};

TEST(CombineByMode, DissolveKeepsAllWithFullAlphaAndNoneWithZero)
{
    for (uint8_t alpha : {uint8_t(255), uint8_t(0)}) {
        DissolveRun r(ISize(kSide, kSide));
        fill<uint8_t>(r.layer, ChannelAlpha, alpha);
        r.run(IRect(0, 0, kSide, kSide), IPoint(0, 0), 1.0f);
        EXPECT_EQ(read<uint8_t>(r.target), std::vector<uint8_t>(kSide * kSide, alpha)) << int(alpha);
    }
}

// The part of the region that the layer alpha does not cover becomes 0 in the dissolve target.
TEST(CombineByMode, DissolveFillsTheUncoveredPartWithZero)
{
    DissolveRun r(ISize(kSide, kSide));
    r.layer = makePlane(RgbAlphaSet, TypeU8, ISize(100, 70));
    fill<uint8_t>(r.layer, ChannelAlpha, 255, IRect(0, 0, 100, 70));
    r.run(IRect(0, 0, 120, 90), IPoint(0, 0), 1.0f);
    EXPECT_EQ(r.at(0, 0), 255);
    EXPECT_EQ(r.at(99, 69), 255);
    EXPECT_EQ(r.at(100, 0), 0);
    EXPECT_EQ(r.at(0, 70), 0);
    EXPECT_EQ(r.at(119, 89), 0);
    // Outside the region the target is not written.
    EXPECT_EQ(r.at(120, 0), 77);
    EXPECT_EQ(r.at(0, 90), 77);
}

// With the layer alpha's origin at (10, 20) in the destination, the region is dissolved where the
// combine function reads it: moved by (-10, -20), in the layer alpha's own coordinates.
TEST(CombineByMode, DissolveFollowsTheLayerAlphaOffset)
{
    DissolveRun r(ISize(kSide, kSide));
    fill<uint8_t>(r.layer, ChannelAlpha, 255);
    r.run(IRect(10, 20, 60, 70), IPoint(10, 20), 1.0f);
    EXPECT_EQ(r.at(0, 0), 255);
    EXPECT_EQ(r.at(49, 49), 255);
    EXPECT_EQ(r.at(50, 0), 77);
    EXPECT_EQ(r.at(0, 50), 77);
    EXPECT_EQ(r.at(55, 65), 77);
}

// CombineIntoPlane takes the dissolve target from the cache, of the layer alpha's type and size.
TEST(CombineIntoPlane, DissolveUsesItsScratchTarget)
{
    Layer8 layer;
    PixelPlane dst = makePlane(RgbAlphaSet, TypeU8);
    fill<uint8_t>(dst, ChannelAlpha, 255);
    tBufferMgr<PixelPlane> buffers;
    CombineIntoPlane(dst, regionOf(IRect(0, 0, kSide, kSide)), RgbAlphaSet, layer.plane, layer.alpha(),
                     IPoint(0, 0), IPoint(0, 0), Document::BlendDissolve, true, buffers, 0, 1.0f);
    ASSERT_EQ(buffers.size(), 1u);
    PixelPlane& dissolved =
        buffers.GetBuffer(QStringLiteral("CmbFn_dissAlpha"), TypeU8, ISize(1, 1), kAlphaBit, false);
    EXPECT_EQ(buffers.size(), 1u);
    EXPECT_EQ(dissolved.size(), ISize(kSide, kSide));
    EXPECT_EQ(read<uint8_t>(*dissolved.channel(ChannelAlpha)), read<uint8_t>(layer.alpha()));
}

} // namespace
