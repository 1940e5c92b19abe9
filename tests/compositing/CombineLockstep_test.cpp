// The lockstep road of the 8-bit normal blend against the channel-by-channel road it stands in
// for: the same bytes and the same uniform tiles over every opacity, alpha, region, offset and
// target case, and its rows against each plane's own source-over rows.

#include "compositing/CombineFunctions.h"
#include "compositing/CombineLockstep.h"
#include "compositing/CompositingRows.h"
#include "frame/RectList.h"
#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

// How an alpha plane is filled: random bytes with many 0 and 255; the same with a block of
// zeros where the other plane is zero too (no coverage at all); random with a few whole tiles
// uniform (0, 255 and a middle value), which the walk leaves to the other road; 255 throughout.
enum class Alpha { Random, Holes, SomeUniformTiles, Opaque };

void fillRandom(DataChannel& ch, std::mt19937& rng, bool alphaLike)
{
    std::vector<uint8_t> v(size_t(ch.width()) * ch.height());
    for (uint8_t& e : v) {
        const uint32_t r = rng();
        e = alphaLike && (r & 7) == 0 ? 0 : alphaLike && (r & 7) == 1 ? 255 : uint8_t(r >> 8);
    }
    setData(ch, ch.rect(), v.data(), unsigned(ch.width()), 1);
}

void fillAlpha(DataChannel& ch, Alpha kind, std::mt19937& rng)
{
    fillRandom(ch, rng, true);
    if (kind == Alpha::Holes) {
        const uint8_t zero = 0;
        ch.fillRect(IRect(8, 8, 120, 40), &zero);
    } else if (kind == Alpha::SomeUniformTiles) {
        const uint8_t values[] = {0, 255, 77};
        int k = 0;
        for (int32_t y = 0; y + 64 <= ch.height(); y += 128)
            for (int32_t x = 64; x + 64 <= ch.width(); x += 128)
                ch.fillRect(IRect(x, y, x + 64, y + 64), &values[k++ % 3]);
    } else if (kind == Alpha::Opaque) {
        const uint8_t opaque = 255;
        ch.fillRect(ch.rect(), &opaque);
    }
}

PixelPlane makePlane(ChannelSet set, ISize size, Alpha alpha, uint32_t seed)
{
    std::mt19937 rng(seed);
    PixelPlane p(set, TypeU8, size, PixelPlane::ProfilePtr());
    for (uint32_t id = 1; id <= 12; ++id)
        if (p.hasChannel(id))
            fillRandom(*p.channelForWrite(id), rng, false);
    fillAlpha(*p.channelForWrite(ChannelAlpha), alpha, rng);
    return p;
}

struct Case {
    const char* name = "";
    ChannelSet set = RgbAlphaSet;
    ISize target{256, 192};
    ISize layer{256, 192};
    IPoint layerOffset;
    bool alphaFollowsLayer = true;
    float opacity = 0.8f;
    std::vector<IRect> region = std::vector<IRect>(1, IRect(0, 0, 256, 192));
    ChannelSet channels = RgbAlphaSet;
    Alpha backdropAlpha = Alpha::Random;
    Alpha layerAlpha = Alpha::Random;
};

Case named(const char* name)
{
    Case c;
    c.name = name;
    return c;
}

std::vector<uint8_t> bytesOf(const DataChannel& ch)
{
    std::vector<uint8_t> v(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), v.data(), unsigned(ch.width()), 1);
    return v;
}

std::vector<bool> uniformTiles(const DataChannel& ch)
{
    std::vector<bool> u(ch.tileCount());
    for (uint32_t t = 0; t < ch.tileCount(); ++t)
        u[t] = ch.isTileUniform(t);
    return u;
}

// The target's planes after the combine: owned (every tile its own) or a copy sharing the
// backdrop's tiles, by either road.
std::vector<std::vector<uint8_t>> combined(const Case& c, bool copy, bool lockstep,
                                           std::vector<std::vector<bool>>* uniform = nullptr)
{
    const PixelPlane backdrop = makePlane(c.set, c.target, c.backdropAlpha, 1);
    const PixelPlane layer = makePlane(c.set, c.layer, c.layerAlpha, 2);
    PixelPlane target(backdrop);
    if (!copy) {
        target = PixelPlane(c.set, TypeU8, c.target, PixelPlane::ProfilePtr());
        for (uint32_t id = 1; id <= 13; ++id)
            if (target.hasChannel(id)) {
                const std::vector<uint8_t> v = bytesOf(*backdrop.channel(id));
                setData(*target.channelForWrite(id), target.channel(id)->rect(), v.data(),
                        unsigned(c.target.width), 1);
            }
    }
    RectList region;
    for (const IRect& r : c.region)
        region.unite(r);
    const DataChannel* backdropAlpha = target.channel(ChannelAlpha);
    const IPoint alphaOffset = c.alphaFollowsLayer ? c.layerOffset : IPoint(0, 0);
    forceChannelByChannelCombine(!lockstep);
    CombineNormal(target, region, c.channels, target, backdropAlpha, layer, *layer.channel(ChannelAlpha),
                  c.layerOffset, alphaOffset, c.opacity, nullptr);
    forceChannelByChannelCombine(false);
    std::vector<std::vector<uint8_t>> out;
    for (uint32_t id = 1; id <= 13; ++id)
        if (target.hasChannel(id)) {
            out.push_back(bytesOf(*target.channel(id)));
            if (uniform)
                uniform->push_back(uniformTiles(*target.channel(id)));
        }
    return out;
}

std::vector<Case> cases()
{
    std::vector<Case> v;
    v.push_back(named("partial opacity, whole plane"));
    v.push_back(named("full opacity"));
    v.back().opacity = 1.0f;
    v.push_back(named("opacity that quantises to full, alpha step below it"));
    v.back().opacity = 0.999f;
    v.push_back(named("opacity that quantises to zero"));
    v.back().opacity = 0.001f;
    v.push_back(named("small opacity"));
    v.back().opacity = 0.05f;
    v.push_back(named("no coverage in a block"));
    v.back().backdropAlpha = v.back().layerAlpha = Alpha::Holes;
    v.push_back(named("uniform backdrop alpha tiles"));
    v.back().backdropAlpha = Alpha::SomeUniformTiles;
    v.push_back(named("uniform layer alpha tiles, full opacity"));
    v.back().layerAlpha = Alpha::SomeUniformTiles;
    v.back().opacity = 1.0f;
    v.push_back(named("uniform tiles in both"));
    v.back().backdropAlpha = v.back().layerAlpha = Alpha::SomeUniformTiles;
    v.push_back(named("edge tiles"));
    v.back().target = v.back().layer = ISize(200, 150);
    v.back().region = {IRect(0, 0, 200, 150)};
    v.push_back(named("region off the grid"));
    v.back().region = {IRect(5, 7, 201, 131)};
    v.push_back(named("pieces 48 and 16 wide"));
    v.back().region = {IRect(16, 0, 64, 100), IRect(128, 64, 144, 192)};
    v.push_back(named("opaque backdrop"));
    v.back().backdropAlpha = Alpha::Opaque;
    v.push_back(named("opaque backdrop, part of a tile"));
    v.back().backdropAlpha = Alpha::Opaque;
    v.back().region = {IRect(10, 20, 50, 60)};
    v.push_back(named("two rectangles in one tile"));
    v.back().region = {IRect(0, 0, 30, 30), IRect(32, 32, 64, 64)};
    v.push_back(named("rectangles outside the plane"));
    v.back().region = {IRect(-100, -50, 70, 70), IRect(200, 150, 400, 400)};
    v.push_back(named("layer on the grid, moved"));
    v.back().layerOffset = IPoint(64, -64);
    v.push_back(named("layer smaller, alpha at the origin"));
    v.back().layer = ISize(128, 128);
    v.back().layerOffset = IPoint(64, 0);
    v.back().alphaFollowsLayer = false;
    // Rows of 19 tiles: the walk binds its tiles in runs of 16, which here go on from one tile row
    // into the next and pass over tiles left to the other road.
    v.push_back(named("rows longer than a run, uniform backdrop tiles among them"));
    v.back().target = v.back().layer = ISize(1216, 128);
    v.back().region = {IRect(3, 5, 1210, 128)};
    v.back().backdropAlpha = Alpha::SomeUniformTiles;
    v.push_back(named("rows longer than a run, tiles with the alpha step only among them"));
    v.back().target = v.back().layer = ISize(1216, 128);
    v.back().layerOffset = IPoint(64, 0);
    v.back().alphaFollowsLayer = false;
    v.back().region = {IRect(0, 0, 1216, 128)};
    v.push_back(named("layer off the grid"));
    v.back().layerOffset = IPoint(3, 5);
    v.push_back(named("colours only"));
    v.back().channels = RgbSet;
    v.push_back(named("one colour and alpha"));
    v.back().channels = channelBit(3) | channelBit(ChannelAlpha);
    v.push_back(named("gray"));
    v.back().set = v.back().channels = channelBit(1) | channelBit(ChannelAlpha);
    return v;
}

TEST(CombineLockstep, EveryCaseGivesTheBytesAndUniformTilesOfTheChannelByChannelRoad)
{
    for (const Case& c : cases())
        for (bool copy : {false, true})
            for (bool sse2 : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (copy ? ", copied target" : ", owned target") +
                             (sse2 ? ", 16-element rows" : ""));
                Simd::forceSse2BlendRows(sse2);
                std::vector<std::vector<bool>> uniformOld, uniformNew;
                const auto old = combined(c, copy, false, &uniformOld);
                const auto now = combined(c, copy, true, &uniformNew);
                Simd::forceSse2BlendRows(false);
                ASSERT_EQ(old.size(), now.size());
                for (size_t k = 0; k < old.size(); ++k) {
                    EXPECT_EQ(old[k], now[k]) << "plane " << k;
                    EXPECT_EQ(uniformOld[k], uniformNew[k]) << "plane " << k;
                }
            }
}

// Over an opaque backdrop the alpha step keeps every alpha byte. A target that is its own backdrop
// keeps its uniform alpha tiles as they are, not rewritten into private copies that the next
// reader has to scan again.
TEST(CombineLockstep, AnOwnedTargetKeepsItsOpaqueAlphaTilesAsTheyAre)
{
    const PixelPlane layer = makePlane(RgbAlphaSet, ISize(256, 192), Alpha::Random, 2);
    for (const IRect& r : {IRect(0, 0, 256, 192), IRect(10, 20, 50, 60)}) {
        SCOPED_TRACE(r.width());
        PixelPlane target = makePlane(RgbAlphaSet, ISize(256, 192), Alpha::Opaque, 1);
        const DataChannel& alpha = *target.channel(ChannelAlpha);
        for (uint32_t t = 0; t < alpha.tileCount(); ++t)
            ASSERT_TRUE(alpha.isTileUniform(t));
        RectList region;
        region.unite(r);
        CombineNormal(target, region, RgbAlphaSet, target, &alpha, layer, *layer.channel(ChannelAlpha),
                      IPoint(0, 0), IPoint(0, 0), 0.8f, nullptr);
        ASSERT_EQ(target.channel(ChannelAlpha), &alpha);
        for (uint32_t t = 0; t < alpha.tileCount(); ++t)
            EXPECT_EQ(alpha.tileAt(t)->rawState(), ChannelTile::Uniform) << "tile " << t;
    }
}

TEST(CombineLockstep, TheScalarLoopsAgreeToo)
{
    Case c = named("scalar");
    c.region = {IRect(0, 0, 256, 192)};
    Simd::forceScalarRows(true);
    const auto old = combined(c, true, false);
    const auto now = combined(c, true, true);
    Simd::forceScalarRows(false);
    EXPECT_EQ(old, now);
}

// The rows on random tiles, some with runs of no coverage: over this many lanes a good number land
// near a half and take the float road.
TEST(CombineLockstep, RowsGiveEachPlaneTheBytesOfItsOwnRows)
{
    if (!processorHasAvx2())
        GTEST_SKIP() << "the lockstep rows need AVX2";
    std::mt19937 rng(7);
    const ISize shapes[] = {ISize(4096, 1), ISize(64 * 5, 1), ISize(48, 3), ISize(32, 64), ISize(16, 2)};
    for (int round = 0; round < 60; ++round) {
        const ISize dims = shapes[round % 5];
        const bool fullOpacity = round % 4 == 0;
        const float opacity = fullOpacity ? 1.0f : float(rng() % 1000 + 1) / 1001.0f;
        std::vector<uint8_t> a1(4096), a2(4096), x1[3], x2[3], mine[3], theirs[3];
        for (size_t i = 0; i < 4096; ++i) {
            a1[i] = round % 3 == 0 && i % 97 < 20 ? 0 : uint8_t(rng());
            a2[i] = round % 3 == 0 && i % 89 < 20 ? 0 : uint8_t(rng());
        }
        uint8_t* dst[3];
        const uint8_t* b[3];
        const uint8_t* l[3];
        for (int c = 0; c < 3; ++c) {
            x1[c].resize(4096);
            x2[c].resize(4096);
            for (size_t i = 0; i < 4096; ++i) {
                x1[c][i] = uint8_t(rng());
                x2[c][i] = uint8_t(rng());
            }
            theirs[c] = x1[c];
            mine[c] = x1[c];
            if (fullOpacity)
                Simd::blendFullOpacityRows<-1, -1, -1, -1, -1>(dims, theirs[c].data(), x1[c].data(),
                                                               a1.data(), x2[c].data(), a2.data());
            else
                Simd::blendRows<-1, -1, -1, -1, -1>(dims, theirs[c].data(), x1[c].data(), a1.data(),
                                                    x2[c].data(), a2.data(), opacity);
            // In place, as the combine runs: the backdrop colour is the destination.
            dst[c] = mine[c].data();
            b[c] = mine[c].data();
            l[c] = x2[c].data();
        }
        // The alpha step beside the colours: in place over the backdrop alpha on odd rounds, as on an
        // owned target, into a plane of its own on even ones, as on a copied one. Its opacity may be
        // below 1 where the colours' quantises to full.
        const float alphaOpacity = fullOpacity && round % 8 == 4 ? 0.999f : opacity;
        std::vector<uint8_t> alphaTheirs = a1, alphaMine = a1, a1Kept = a1;
        if (alphaOpacity == 1.0f)
            Simd::alphaBlendFullOpacityRows<-1, -1, -1>(dims, alphaTheirs.data(), a1.data(), a2.data());
        else
            Simd::alphaBlendRows<-1, -1, -1>(dims, alphaTheirs.data(), a1.data(), a2.data(), alphaOpacity);
        const bool inPlace = round % 2 == 1;
        const uint8_t* backdropAlpha = inPlace ? alphaMine.data() : a1Kept.data();
        ASSERT_TRUE(Simd::blendPlanesInLockstep(dims, 3, dst, b, l, backdropAlpha, a2.data(), fullOpacity,
                                                alphaOpacity, alphaMine.data()));
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(mine[c], theirs[c]) << "round " << round << ", plane " << c;
        ASSERT_EQ(alphaMine, alphaTheirs) << "round " << round << ", alpha";
    }
}

TEST(CombineLockstep, RowsDeclineWhatTheWideRoadDoesNotTake)
{
    uint8_t plane[4096] = {};
    uint8_t* dst[1] = {plane};
    const uint8_t* src[1] = {plane};
    EXPECT_FALSE(Simd::blendPlanesInLockstep(ISize(40, 1), 1, dst, src, src, plane, plane, false, 0.5f));
    Simd::forceSse2BlendRows(true);
    EXPECT_FALSE(Simd::blendPlanesInLockstep(ISize(64, 1), 1, dst, src, src, plane, plane, false, 0.5f));
    Simd::forceSse2BlendRows(false);
}

} // namespace
