// The tile drivers against a per-element reference: pieces across tile edges and unaligned source
// offsets, the shortcut codes, the outside fill, progress, cancellation and the type check.

#include "pixels/ApplyProcessing.h"

#include "frame/ProgressData.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/OperatorRows.h"
#include "support/CancelAtStep.h"
#include "support/OperatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::Plane;

namespace {

// Destination u16, n u8 sources: d += 1 + sum of (k + 1) x s_k. Adding to the old value shows an
// element computed twice; the weights show a source read at the wrong place.
class SumOp : public BaseDataProcessing {
public:
    explicit SumOp(int sources) : BaseDataProcessing(0.0f), m_sources(sources) {}

    int32_t planeType(int32_t plane) const override
    {
        return plane == 0 ? TypeU16 : plane <= m_sources ? TypeU8 : 0;
    }
    bool alwaysCheckShortcut() const override { return always; }
    int32_t checkShortcut(const void* u1) override { return shortcut(u1 != nullptr); }
    int32_t checkShortcut(const void* u1, const void* u2) override { return shortcut(u1 && u2); }
    int32_t checkShortcut(const void* u1, const void* u2, const void* u3) override
    {
        return shortcut(u1 && u2 && u3);
    }

    void processTile(void* d, const void* s1, const ISize& dims, int32_t tile) override
    {
        const void* s[] = {s1};
        kernel(d, s, dims, tile);
    }
    void processTile(void* d, const void* s1, const void* s2, const ISize& dims, int32_t tile) override
    {
        const void* s[] = {s1, s2};
        kernel(d, s, dims, tile);
    }
    void processTile(void* d, const void* s1, const void* s2, const void* s3, const ISize& dims,
                     int32_t tile) override
    {
        const void* s[] = {s1, s2, s3};
        kernel(d, s, dims, tile);
    }
    void processTile(void* d, const void* s1, const void* s2, const void* s3, const void* s4,
                     const ISize& dims, int32_t tile) override
    {
        const void* s[] = {s1, s2, s3, s4};
        kernel(d, s, dims, tile);
    }
    void processTile(void* d, const void* s1, const void* s2, const void* s3, const void* s4, const void* s5,
                     const ISize& dims, int32_t tile) override
    {
        const void* s[] = {s1, s2, s3, s4, s5};
        kernel(d, s, dims, tile);
    }

    // -3 means: the default rule.
    int32_t code = -3;
    bool always = false;
    int shortcutCalls = 0;
    std::vector<ISize> calls;
    std::vector<int32_t> tiles;

private:
    int32_t shortcut(bool allUniform)
    {
        ++shortcutCalls;
        return code == -3 ? (allUniform ? -1 : 0) : code;
    }
    void kernel(void* dst, const void* const* s, const ISize& dims, int32_t tile)
    {
        calls.push_back(dims);
        tiles.push_back(tile);
        auto* d = static_cast<uint16_t*>(dst);
        for (int y = 0; y < dims.height; ++y)
            for (int x = 0; x < dims.width; ++x) {
                uint32_t v = d[y * 64 + x] + 1u;
                for (int k = 0; k < m_sources; ++k)
                    v += uint32_t(k + 1) * static_cast<const uint8_t*>(s[k])[y * 64 + x];
                d[y * 64 + x] = uint16_t(v);
            }
    }

    int m_sources;
};

void run(SumOp& op, const ProcessingTarget& t, const std::vector<ProcessingSource>& s,
         ProgressData* p = nullptr)
{
    switch (s.size()) {
    case 1:
        return applyProcessing(op, t, s[0], p);
    case 2:
        return applyProcessing(op, t, s[0], s[1], p);
    case 3:
        return applyProcessing(op, t, s[0], s[1], s[2], p);
    case 4:
        return applyProcessing(op, t, s[0], s[1], s[2], s[3], p);
    default:
        return applyProcessing(op, t, s[0], s[1], s[2], s[3], s[4], p);
    }
}

struct OffsetCase {
    int sources;
    std::vector<IPoint> origins;
    std::vector<IRect> region;
};

class DriverOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DriverOffsets, EveryElementComputedOnceFromTheRightSourceElements)
{
    const OffsetCase& c = GetParam();
    constexpr int W = 200, H = 130;
    const Plane<uint16_t> init = vftest::randomPlane<uint16_t>(W, H, 1);
    DataChannel dst = vftest::makeChannel(init);
    std::vector<Plane<uint8_t>> planes;
    std::vector<DataChannel> channels;
    for (int k = 0; k < c.sources; ++k)
        planes.push_back(vftest::randomPlane<uint8_t>(W + 10 * k, H - 7 * k, 10 + k));
    for (int k = 0; k < c.sources; ++k)
        channels.push_back(vftest::makeChannel(planes[k]));
    std::vector<ProcessingSource> sources;
    for (int k = 0; k < c.sources; ++k)
        sources.push_back({&channels[k], c.origins[k]});

    ProcessingTarget target;
    target.channel = &dst;
    for (const IRect& r : c.region)
        target.region.unite(r);
    SumOp op(c.sources);
    run(op, target, sources);

    Plane<uint16_t> expected = init;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool inside = false;
            for (const IRect& r : target.region)
                inside = inside || r.contains(IPoint(x, y));
            uint32_t v = init.at(x, y) + 1u;
            for (int k = 0; k < c.sources; ++k) {
                const int sx = x - c.origins[k].x, sy = y - c.origins[k].y;
                if (sx < 0 || sy < 0 || sx >= planes[k].width || sy >= planes[k].height)
                    inside = false;
                else
                    v += uint32_t(k + 1) * planes[k].at(sx, sy);
            }
            if (inside)
                expected.at(x, y) = uint16_t(v);
        }
    const Plane<uint16_t> got = vftest::readChannel<uint16_t>(dst);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(got.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;

    // No piece crosses a tile edge: a call is at most one tile wide, or whole rows as one row.
    for (const ISize& d : op.calls) {
        if (d.height == 1 && d.width > 64)
            EXPECT_EQ(d.width % 64, 0);
        else
            EXPECT_TRUE(d.width < 64 || (d.width == 64 && d.height == 1)) << d.width << " x " << d.height;
        EXPECT_LE(d.height, 64);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, DriverOffsets,
    ::testing::Values(OffsetCase{1, {{0, 0}}, {{0, 0, 200, 130}}},
                      OffsetCase{1, {{32, 0}}, {{0, 0, 200, 130}}},
                      OffsetCase{1, {{0, 32}}, {{5, 3, 190, 129}}},
                      OffsetCase{1, {{63, 63}}, {{0, 0, 200, 130}}},
                      // Aligned sources under rectangles that cut tiles: some tiles lie whole in
                      // one rectangle, others are shared by two or cut by an edge.
                      OffsetCase{2, {{0, 0}, {0, 0}}, {{0, 0, 100, 70}, {100, 0, 200, 40}, {0, 70, 64, 130}}},
                      OffsetCase{1, {{64, 0}}, {{64, 0, 128, 64}, {128, 0, 150, 64}, {0, 64, 192, 128}}},
                      // Three and five sources on the destination's grid: whole tiles go by runs.
                      OffsetCase{3, {{0, 0}, {64, 0}, {0, 0}}, {{0, 0, 200, 130}}},
                      OffsetCase{5, {{0, 0}, {0, 0}, {-64, 0}, {0, 0}, {0, 0}}, {{0, 0, 200, 130}}},
                      OffsetCase{2, {{0, 0}, {32, 32}}, {{0, 0, 200, 130}}},
                      OffsetCase{2, {{63, 0}, {-32, 63}}, {{10, 10, 70, 140}, {100, 0, 180, 60}}},
                      OffsetCase{3, {{32, 63}, {0, 0}, {-63, -32}}, {{0, 0, 200, 130}}},
                      OffsetCase{4, {{1, 2}, {32, 0}, {63, 63}, {0, 32}}, {{0, 0, 200, 130}}},
                      OffsetCase{5, {{0, 0}, {32, 32}, {63, 0}, {-1, 63}, {17, -5}}, {{3, 4, 199, 129}}}));

TEST(Driver, WholeRowsOfAPieceReachTheKernelAsOneRow)
{
    DataChannel dst(ISize(200, 130), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(200, 130, 3));
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite({64, 0, 128, 10});
    SumOp op(1);
    applyProcessing(op, target, {&src, {0, 0}});
    ASSERT_EQ(op.calls.size(), 1u);
    EXPECT_EQ(op.calls[0], ISize(640, 1));
    EXPECT_EQ(op.tiles[0], 1);
}

TEST(Driver, SourceOffsetByHalfATileSplitsEveryTileIntoTwoOrFourPieces)
{
    DataChannel dst(ISize(128, 128), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(256, 256, 4));
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite({0, 0, 64, 64});
    SumOp across(1);
    applyProcessing(across, target, {&src, {-32, 0}});
    ASSERT_EQ(across.calls.size(), 2u);
    EXPECT_EQ(across.calls[0], ISize(32, 64));
    EXPECT_EQ(across.calls[1], ISize(32, 64));

    SumOp both(1);
    applyProcessing(both, target, {&src, {-32, -32}});
    EXPECT_EQ(both.calls.size(), 4u);
}

// A u8 source with one uniform tile (tile 0, value 9) and mixed tiles elsewhere.
struct UniformFixture {
    DataChannel dst{ISize(200, 130), TypeU16};
    DataChannel src;
    UniformFixture()
    {
        vftest::Plane<uint8_t> p = vftest::randomPlane<uint8_t>(200, 130, 5);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                p.at(x, y) = 9;
        src = vftest::makeChannel(p);
        const uint16_t init = 1000;
        dst.fillRect(dst.rect(), &init);
    }
    ProcessingTarget target(const IRect& r)
    {
        ProcessingTarget t;
        t.channel = &dst;
        t.region.unite(r);
        return t;
    }
};

TEST(Driver, UniformFullTileWithTheDefaultShortcutBecomesTheSharedTileOfOneComputedElement)
{
    UniformFixture f;
    SumOp op(1);
    applyProcessing(op, f.target({0, 0, 64, 64}), {&f.src, {0, 0}});
    ASSERT_EQ(op.calls.size(), 1u);
    EXPECT_EQ(op.calls[0], ISize(1, 1));
    // The one-element buffer starts at 0: 0 + 1 + 9.
    uint16_t value = 0;
    EXPECT_TRUE(f.dst.isRectUniform({0, 0, 64, 64}, &value));
    EXPECT_EQ(value, 10);
    DataChannel other(ISize(64, 64), TypeU16);
    other.fillRect(other.rect(), &value);
    EXPECT_EQ(f.dst.tileAt(0), other.tileAt(0));
}

// A run of whole tiles over a uniform source, each destination slot holding a tile that another
// channel shares: only the slot that holds the shared tile of the computed element keeps its tile.
TEST(Driver, RunTilesOfAUniformSourceKeepOnlyTheSharedTileOfTheComputedElement)
{
    DataChannel src(ISize(64 * 4, 64), TypeU8);
    const uint8_t nine = 9;
    src.fillRect(src.rect(), &nine);
    DataChannel dst(ISize(64 * 4, 64), TypeU16);
    // SumOp's one computed element: 0 + 1 + 9; 0x010A differs from it in the second byte only.
    const uint16_t computed = 10, other = 0x010A;
    dst.fillRect({0, 0, 64, 64}, &computed);
    dst.fillRect({64, 0, 128, 64}, &other);
    // Tile 2 keeps the zero tile. Tile 3 is mixed, its first and last 64 bytes the computed
    // element, which its release takes for a possible uniform value until a scan finds it mixed.
    {
        DataChannel::TileReadWrite writer(&dst, 3);
        uint16_t* e = writer.elements<uint16_t>();
        std::fill_n(e, ChannelTile::kElements, computed);
        e[64 * 30 + 7] = 99;
    }
    // Resolves every tile (tile 3 scanned: mixed) and shares them all.
    const DataChannel sharing(dst);
    ASSERT_FALSE(sharing.isTileUniform(3));
    ChannelTile* const held = dst.tileAt(0);

    SumOp op(1);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(op, target, {&src, {0, 0}});
    EXPECT_EQ(op.calls, std::vector<ISize>(4, ISize(1, 1)));
    EXPECT_EQ(dst.tileAt(0), held);
    for (uint32_t t = 0; t < 4; ++t) {
        uint16_t value = 0;
        EXPECT_TRUE(dst.isTileUniform(t)) << t;
        dst.tileValue(t, &value);
        EXPECT_EQ(value, computed) << t;
        EXPECT_EQ(dst.tileAt(t), held) << t;
    }
    const Plane<uint16_t> kept = vftest::readChannel<uint16_t>(sharing);
    EXPECT_EQ(kept.at(0, 0), computed);
    EXPECT_EQ(kept.at(64, 0), other);
    EXPECT_EQ(kept.at(128, 0), 0);
    EXPECT_EQ(kept.at(3 * 64 + 7, 30), 99);
}

TEST(Driver, PartialPieceOfMinusOneIsFilledAndTheRestOfTheTileKept)
{
    UniformFixture f;
    SumOp op(1);
    applyProcessing(op, f.target({10, 20, 30, 25}), {&f.src, {0, 0}});
    const Plane<uint16_t> got = vftest::readChannel<uint16_t>(f.dst);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(got.at(x, y), (x >= 10 && x < 30 && y >= 20 && y < 25) ? 10 : 1000) << x << "," << y;
}

TEST(Driver, MinusTwoLeavesTheDestinationUntouched)
{
    UniformFixture f;
    SumOp op(1);
    op.code = -2;
    op.always = true;
    ChannelTile* before = f.dst.tileAt(2);
    applyProcessing(op, f.target(f.dst.rect()), {&f.src, {0, 0}});
    EXPECT_TRUE(op.calls.empty());
    EXPECT_EQ(op.shortcutCalls, 12); // 4 x 3 tiles, one piece each
    EXPECT_EQ(f.dst.tileAt(2), before);
    uint16_t value = 0;
    EXPECT_TRUE(f.dst.isUniform(&value));
    EXPECT_EQ(value, 1000);
}

TEST(Driver, WithoutAlwaysTheShortcutIsAskedOnlyForPiecesWithAUniformSource)
{
    UniformFixture f;
    SumOp op(1);
    op.code = -2;
    applyProcessing(op, f.target(f.dst.rect()), {&f.src, {0, 0}});
    EXPECT_EQ(op.shortcutCalls, 1);
    EXPECT_EQ(op.calls.size(), 11u);
}

TEST(Driver, CodeKCopiesTheSourceConvertedToTheDestinationType)
{
    UniformFixture f;
    SumOp op(1);
    op.code = 1;
    op.always = true;
    const IRect region{0, 0, 150, 100};
    applyProcessing(op, f.target(region), {&f.src, {0, 0}});
    EXPECT_TRUE(op.calls.empty());
    const Plane<uint8_t> src = vftest::readChannel<uint8_t>(f.src);
    const Plane<uint16_t> got = vftest::readChannel<uint16_t>(f.dst);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(got.at(x, y), region.contains(IPoint(x, y)) ? src.at(x, y) * 257 : 1000)
                << x << "," << y;
    // The uniform tile 0 (value 9) was converted once and stored as the shared tile of 9 x 257.
    DataChannel other(ISize(64, 64), TypeU16);
    const uint16_t v = 9 * 257;
    other.fillRect(other.rect(), &v);
    EXPECT_EQ(f.dst.tileAt(0), other.tileAt(0));
}

// Destination and source u8: code 1 on a whole tile shares the source's tile.
class CopyOp : public BaseDataProcessing {
public:
    CopyOp() : BaseDataProcessing(0.0f) {}
    int32_t planeType(int32_t plane) const override { return plane <= 1 ? TypeU8 : 0; }
    bool alwaysCheckShortcut() const override { return true; }
    int32_t checkShortcut(const void*) override { return 1; }
};

TEST(Driver, CodeKOnAWholeTileOfTheSameTypeSharesTheSourceTile)
{
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(128, 128, 6));
    DataChannel dst(ISize(128, 128), TypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite({0, 0, 128, 100});
    CopyOp op;
    applyProcessing(op, target, {&src, {0, 0}});
    EXPECT_EQ(dst.tileAt(0), src.tileAt(0));
    EXPECT_EQ(dst.tileAt(1), src.tileAt(1));
    EXPECT_NE(dst.tileAt(2), src.tileAt(2)); // only 36 rows of it: copied
    const Plane<uint8_t> s = vftest::readChannel<uint8_t>(src), d = vftest::readChannel<uint8_t>(dst);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(d.at(x, y), y < 100 ? s.at(x, y) : 0);
}

// d = s + 1 in 8 bits: applied to a channel that reads itself one tile to the left, every tile
// must see its left neighbour as the run has already left it.
class IncrementOp : public BaseDataProcessing {
public:
    IncrementOp() : BaseDataProcessing(0.0f) {}
    int32_t planeType(int32_t plane) const override { return plane <= 1 ? TypeU8 : 0; }
    void processTile(void* d, const void* s, const ISize& dims, int32_t) override
    {
        for (int y = 0; y < dims.height; ++y)
            for (int x = 0; x < dims.width; ++x)
                static_cast<uint8_t*>(d)[y * 64 + x] =
                    uint8_t(static_cast<const uint8_t*>(s)[y * 64 + x] + 1);
    }
};

TEST(Driver, ADestinationReadingItselfSeesTheTilesAlreadyWrittenInTheRun)
{
    // Shared tiles are copied when first written (or only made private, for a run that
    // overwrites), private ones written where they are; either way a tile read after its
    // neighbour was written must show the new values.
    for (const bool shared : {false, true})
        for (const bool overwrites : {false, true}) {
            SCOPED_TRACE(std::string(shared ? "tiles shared with another channel" : "private tiles") +
                         (overwrites ? ", overwriting run" : ""));
            constexpr int W = 320, H = 130;
            const Plane<uint8_t> p = vftest::randomPlane<uint8_t>(W, H, 31);
            DataChannel ch = vftest::makeChannel(p);
            const DataChannel keep = shared ? DataChannel(ch) : DataChannel();
            ProcessingTarget target;
            target.channel = &ch;
            target.region.unite(ch.rect());
            target.overwrites = overwrites;
            IncrementOp op;
            applyProcessing(op, target, {&ch, {64, 0}});

            // Tile columns from left to right: column c (c >= 1) holds column 0 plus c.
            const Plane<uint8_t> got = vftest::readChannel<uint8_t>(ch);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(got.at(x, y), uint8_t(p.at(x % 64, y) + x / 64)) << "at " << x << ", " << y;
            if (shared) {
                EXPECT_EQ(vftest::readChannel<uint8_t>(keep).v, p.v);
            }
        }
}

// In place over part of the channel: a run that overwrites reads each shared tile as it was,
// writes only its region, and keeps the rest of every tile it touches, at the edges too.
TEST(Driver, AnOverwritingRunInPlaceKeepsWhatLiesOutsideItsRegionAndTheSharingChannel)
{
    constexpr int W = 320, H = 130;
    const Plane<uint8_t> p = vftest::randomPlane<uint8_t>(W, H, 33);
    const IRect part(10, 5, 300, 128);
    for (const bool shared : {false, true})
        for (const bool overwrites : {false, true}) {
            SCOPED_TRACE(std::string(shared ? "shared" : "private") + (overwrites ? ", overwriting" : ""));
            DataChannel ch = vftest::makeChannel(p);
            const DataChannel keep = shared ? DataChannel(ch) : DataChannel();
            ProcessingTarget target;
            target.channel = &ch;
            target.region.unite(part);
            target.overwrites = overwrites;
            IncrementOp op;
            applyProcessing(op, target, {&ch, {0, 0}});
            const Plane<uint8_t> got = vftest::readChannel<uint8_t>(ch);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
                    ASSERT_EQ(got.at(x, y), uint8_t(p.at(x, y) + (inside ? 1 : 0)))
                        << "at " << x << ", " << y;
                }
            if (shared) {
                EXPECT_EQ(vftest::readChannel<uint8_t>(keep).v, p.v);
            }
        }
}

// u8 from two u8 sources: d = a + 2b + 1. A uniform tile of a settles its tile by its value:
// 1 leaves the destination (-2), 2 gives one computed element (-1), 3 and 4 copy source 1 or 2.
class CodeByValueOp : public BaseDataProcessing {
public:
    CodeByValueOp() : BaseDataProcessing(0.0f) {}
    int32_t planeType(int32_t plane) const override { return plane <= 2 ? TypeU8 : 0; }
    int32_t checkShortcut(const void* u1, const void*) override
    {
        static constexpr int32_t kCodes[] = {0, -2, -1, 1, 2, 0};
        events.push_back(-1);
        return u1 ? kCodes[*static_cast<const uint8_t*>(u1) % 6] : 0;
    }
    void processTile(void* d, const void* s1, const void* s2, const ISize& dims, int32_t tile) override
    {
        calls.push_back(dims);
        tiles.push_back(tile);
        events.push_back(tile);
        auto* out = static_cast<uint8_t*>(d);
        const auto *a = static_cast<const uint8_t*>(s1), *b = static_cast<const uint8_t*>(s2);
        for (int y = 0; y < dims.height; ++y)
            for (int x = 0; x < dims.width; ++x)
                out[y * 64 + x] = uint8_t(a[y * 64 + x] + 2 * b[y * 64 + x] + 1);
    }
    std::vector<ISize> calls;
    std::vector<int32_t> tiles;
    // Shortcut checks (-1) and kernel calls (the tile) in the order they came.
    std::vector<int32_t> events;
};

// A wide region of whole tiles goes by runs of a tile row: the destination's tiles mix private
// ones, ones shared with another channel and the shared zero tile; the sources mix uniform tiles
// of every shortcut code with mixed ones; the rows are longer than a run, a second rectangle cuts
// the rows and the last tile row, and the edge column is partial. Every element, every sharing
// channel's elements, the kernel's calls and their order come out as tile by tile, and each
// shortcut check comes right before its own tile's kernel call (an operation may keep state
// between the two).
TEST(Driver, RunsOfWholeTilesMatchTheTileByTileRule)
{
    constexpr int kAcross = 37, W = 64 * kAcross + 20, H = 64 * 3;
    const Plane<uint8_t> init = vftest::randomPlane<uint8_t>(W, H, 41);
    Plane<uint8_t> a = vftest::randomPlane<uint8_t>(W, H, 42);
    // b is read at (x + 64, y - 64): the destination's first tile row lies outside it.
    Plane<uint8_t> b = vftest::randomPlane<uint8_t>(W + 64, H, 43);
    auto fillTile = [](Plane<uint8_t>& p, int c, int r, uint8_t v) {
        for (int y = r * 64; y < std::min(p.height, r * 64 + 64); ++y)
            for (int x = c * 64; x < std::min(p.width, c * 64 + 64); ++x)
                p.at(x, y) = v;
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c <= kAcross; ++c) {
            if ((c + r) % 6 != 0)
                fillTile(a, c, r, uint8_t((c + r) % 6));
            if ((c + 2 * r) % 4 == 0)
                fillTile(b, c, r, 9);
        }
    const DataChannel ca = vftest::makeChannel(a), cb = vftest::makeChannel(b);
    DataChannel dst = vftest::makeChannel(init);
    const DataChannel keep(dst);
    for (uint32_t t = 0; t < dst.tileCount(); ++t) {
        if (t % 3 == 0)
            DataChannel::TileReadWrite own(&dst, t);
        else if (t % 5 == 1) {
            const int x = int(t % dst.tilesAcross()) * 64, y = int(t / dst.tilesAcross()) * 64;
            dst.fillRect(IRect(x, y, x + 64, y + 64), nullptr);
        }
    }
    Plane<uint8_t> start = vftest::readChannel<uint8_t>(dst);

    ProcessingTarget target;
    target.channel = &dst;
    const IRect left(0, 0, 64 * 10, H), right(64 * 10, 0, W, H - 30);
    target.region.unite(left);
    target.region.unite(right);
    CodeByValueOp op;
    applyProcessing(op, target, {&ca, {0, 0}}, {&cb, {-64, 64}});

    Plane<uint8_t> expected = start;
    std::vector<int32_t> order, events;
    // The walk: the region's rectangles clipped to where b reaches, in their order.
    RectList walked = target.region;
    walked.clipTo(IRect(0, 64, W, H));
    for (const IRect& r : walked)
        for (int ty = r.top / 64; ty * 64 < r.bottom; ++ty)
            for (int tx = r.left / 64; tx * 64 < r.right; ++tx) {
                const IRect piece = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(r);
                if (piece.isEmpty())
                    continue;
                const uint8_t au = a.at(piece.left, piece.top);
                const bool aUniform = (tx + ty) % 6 != 0;
                const int32_t code = aUniform ? std::array<int32_t, 6>{0, -2, -1, 1, 2, 0}[au % 6] : 0;
                // b's tile (tx + 1, ty - 1); its column 38 is the partial edge, never filled.
                const bool bUniform = tx + 1 < kAcross + 1 && (tx + 1 + 2 * (ty - 1)) % 4 == 0;
                if (aUniform || bUniform)
                    events.push_back(-1);
                if (code == 0 || code == -1) {
                    order.push_back(ty * int(dst.tilesAcross()) + tx);
                    events.push_back(order.back());
                }
                for (int y = piece.top; y < piece.bottom; ++y)
                    for (int x = piece.left; x < piece.right; ++x) {
                        const int px = code == -1 ? piece.left : x, py = code == -1 ? piece.top : y;
                        const uint8_t av = a.at(px, py), bv = b.at(px + 64, py - 64);
                        uint8_t& e = expected.at(x, y);
                        e = code == -2 ? e : code == 1 ? av : code == 2 ? bv : uint8_t(av + 2 * bv + 1);
                    }
            }
    const Plane<uint8_t> got = vftest::readChannel<uint8_t>(dst);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(got.at(x, y), expected.at(x, y)) << "at " << x << ", " << y;
    EXPECT_EQ(vftest::readChannel<uint8_t>(keep).v, init.v);
    EXPECT_EQ(op.tiles, order);
    EXPECT_EQ(op.events, events);
    // Tile (13, 1): a uniform 2, one computed element; (15, 2): a uniform 5, the kernel.
    EXPECT_TRUE(dst.isTileUniform(1 * dst.tilesAcross() + 13));
    EXPECT_FALSE(dst.isTileUniform(2 * dst.tilesAcross() + 15));
    // Tile (9, 1): a uniform 4 is settled by b's mixed tile (10, 0): the destination shares it.
    EXPECT_EQ(dst.tileAt(1 * dst.tilesAcross() + 9), cb.tileAt(10));
}

TEST(Driver, CodeKNamingTheDestinationItselfInPlaceKeepsIt)
{
    Plane<uint8_t> p = vftest::randomPlane<uint8_t>(100, 100, 7);
    DataChannel ch = vftest::makeChannel(p);
    ProcessingTarget target;
    target.channel = &ch;
    target.region.unite(ch.rect());
    CopyOp op;
    applyProcessing(op, target, {&ch, {0, 0}});
    EXPECT_EQ(vftest::readChannel<uint8_t>(ch).v, p.v);
}

TEST(Driver, FillOutsideWritesTheConvertedFillValueWhereTheSourceDoesNotReach)
{
    for (const int type : {TypeU8, TypeU16, TypeFloat}) {
        SCOPED_TRACE(type);
        DataChannel dst(ISize(200, 130), type);
        DataChannel src(ISize(100, 100), type);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite({0, 0, 150, 130});
        target.fillOutside = 1;
        target.fillValue = 255;
        // An operator that writes nothing: the kernel does not touch the destination.
        struct Nop : BaseDataProcessing {
            explicit Nop(int t) : BaseDataProcessing(0.0f), type(t) {}
            int32_t planeType(int32_t plane) const override { return plane <= 1 ? type : 0; }
            int32_t checkShortcut(const void*) override { return -2; }
            int type;
        } op(type);
        applyProcessing(op, target, {&src, {50, 20}});
        uint8_t expected[4] = {};
        const uint16_t full16 = 65535;
        const float fullFloat = 1.0f;
        if (type == TypeU8)
            expected[0] = 255;
        else if (type == TypeU16)
            std::memcpy(expected, &full16, 2);
        else
            std::memcpy(expected, &fullFloat, 4);
        const size_t size = elementSize(type);
        std::vector<uint8_t> all(size_t(200) * 130 * size);
        getData(dst, dst.rect(), all.data(), unsigned(200 * size));
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool outside = x < 150 && !(x >= 50 && y >= 20 && y < 120);
                const uint8_t zero[4] = {};
                ASSERT_EQ(std::memcmp(&all[(size_t(y) * 200 + x) * size], outside ? expected : zero, size), 0)
                    << x << "," << y;
            }
    }
}

TEST(Driver, EmptyRegionOrDisjointSourceWritesNothingEvenWithFillOutside)
{
    DataChannel dst(ISize(200, 130), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(50, 50, 8));
    ProcessingTarget target;
    target.channel = &dst;
    target.fillOutside = 1;
    target.fillValue = 7;
    SumOp op(1);
    applyProcessing(op, target, {&src, {0, 0}});
    target.region.unite({0, 0, 200, 130});
    applyProcessing(op, target, {&src, {300, 0}});
    applyProcessing(op, target, {&src, {-50, 0}});
    EXPECT_TRUE(op.calls.empty());
    uint16_t value = 1;
    EXPECT_TRUE(dst.isUniform(&value));
    EXPECT_EQ(value, 0);
}

TEST(Driver, ProgressCountsEveryVisitedTileAndATileOfTwoRectanglesTwice)
{
    DataChannel dst(ISize(200, 130), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(200, 130, 9));
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite({0, 0, 10, 10});
    target.region.unite({20, 0, 150, 70}); // tiles 0-2 x rows 0-1: 6
    ProgressData progress;
    SumOp op(1);
    applyProcessing(op, target, {&src, {0, 0}}, &progress);
    EXPECT_EQ(progress.total.load(), 7);
    EXPECT_EQ(progress.count.load(), 7);
}

TEST(Driver, CancelStopsAfterTheCurrentTileAndSkipsTheOutsideFill)
{
    DataChannel dst(ISize(200, 130), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(150, 130, 10));
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    target.fillOutside = 1;
    target.fillValue = 1;
    vftest::CancelAtStep progress(1);
    SumOp op(1);
    applyProcessing(op, target, {&src, {0, 0}}, &progress);
    EXPECT_EQ(progress.count.load(), 1);
    ASSERT_EQ(op.tiles.size(), 1u);
    EXPECT_EQ(op.tiles[0], 0);
    // Only tile 0 changed; the part beyond the source (x >= 150) was not filled.
    const Plane<uint16_t> got = vftest::readChannel<uint16_t>(dst);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x) {
            if (x >= 64 || y >= 64) {
                ASSERT_EQ(got.at(x, y), 0) << x << "," << y;
            }
        }
}

TEST(Driver, CancelBeforeTheCallReturnsAtOnce)
{
    DataChannel dst(ISize(200, 130), TypeU16);
    DataChannel src = vftest::makeChannel(vftest::randomPlane<uint8_t>(200, 130, 11));
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    ProgressData progress;
    progress.cancel.exchange(true);
    SumOp op(1);
    applyProcessing(op, target, {&src, {0, 0}}, &progress);
    EXPECT_TRUE(op.calls.empty());
    EXPECT_EQ(progress.total.load(), 0);
}

TEST(DriverDeathTest, TypeMismatchStopsTheProcessNamingTheArgument)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataChannel dst(ISize(10, 10), TypeU16);
    DataChannel wrongDst(ISize(10, 10), TypeFloat);
    DataChannel src(ISize(10, 10), TypeU8);
    DataChannel wrongSrc(ISize(10, 10), TypeU16);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    SumOp op(2);
    EXPECT_DEATH(applyProcessing(op, target, {&src, {0, 0}}, {&wrongSrc, {0, 0}}),
                 "Different type of argument2 \\( DataChannel: -2, Function: -1 \\)");
    target.channel = &wrongDst;
    EXPECT_DEATH(applyProcessing(op, target, {&src, {0, 0}}, {&src, {0, 0}}),
                 "Different type of argument0 \\( DataChannel: -3, Function: -2 \\)");
}

// Records the calling thread's store road at every tile call of a one-source SumOp.
class RoadProbe : public SumOp {
public:
    RoadProbe() : SumOp(1) {}
    using SumOp::processTile;
    void processTile(void* d, const void* s1, const ISize& dims, int32_t tile) override
    {
        roads.push_back(Simd::cachedStores());
        SumOp::processTile(d, s1, dims, tile);
    }
    std::vector<bool> roads;
};

struct StoreLimit {
    explicit StoreLimit(int64_t bytes) { Simd::cachedStoreLimitOverride.store(bytes); }
    ~StoreLimit() { Simd::cachedStoreLimitOverride.store(-1); }
};

// A run stores through the cache when the tiles of all its planes (here a u16 destination and a
// u8 source: 3 x 4096 bytes a tile) take at most the limit; the thread's road before the run
// comes back after it, whichever road the run took.
TEST(Driver, StoresThroughTheCacheOnlyForRunsWithinTheLimit)
{
    constexpr int64_t kTileBytes = 3 * 4096;
    struct Case {
        int64_t limit;
        IRect region;
        bool before;
        bool cached;
    };
    const Case cases[] = {
        {kTileBytes, {0, 0, 64, 64}, false, true},
        {kTileBytes - 1, {0, 0, 64, 64}, true, false},
        {kTileBytes, {10, 10, 20, 20}, false, true},
        // A region across a tile edge touches two tiles.
        {2 * kTileBytes, {60, 0, 68, 8}, false, true},
        {2 * kTileBytes - 1, {60, 0, 68, 8}, false, false},
        {0, {0, 0, 64, 64}, true, false},
        {int64_t(1) << 40, {0, 0, 128, 128}, false, true},
    };
    const Plane<uint8_t> src = vftest::randomPlane<uint8_t>(128, 128, 5);
    const DataChannel cs = vftest::makeChannel(src);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "limit " << c.limit << " region " << c.region.left << "," << c.region.top << " "
                     << c.region.width() << "x" << c.region.height());
        const StoreLimit limit(c.limit);
        const Simd::CachedStoresScope outer(c.before);
        RoadProbe op;
        DataChannel dst(ISize(128, 128), TypeU16);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(c.region);
        applyProcessing(op, target, {&cs, {0, 0}});
        ASSERT_FALSE(op.roads.empty());
        for (bool road : op.roads)
            EXPECT_EQ(road, c.cached);
        EXPECT_EQ(Simd::cachedStores(), c.before);
    }
}

// u8 to u8, d = 255 - s, recording the calling thread's store road at every tile call.
class InvertProbe : public BaseDataProcessing {
public:
    InvertProbe() : BaseDataProcessing(0.0f) {}
    int32_t planeType(int32_t plane) const override { return plane <= 1 ? TypeU8 : 0; }
    using BaseDataProcessing::processTile;
    void processTile(void* d, const void* s1, const ISize& dims, int32_t) override
    {
        roads.push_back(Simd::cachedStores());
        auto* out = static_cast<uint8_t*>(d);
        const auto* in = static_cast<const uint8_t*>(s1);
        for (int y = 0; y < dims.height; ++y)
            for (int x = 0; x < dims.width; ++x)
                out[y * 64 + x] = uint8_t(255 - in[y * 64 + x]);
    }
    std::vector<bool> roads;
};

// A run in place stores through the cache even where the size of the run says stream: the kernel
// reads each line just before it writes it, and a streamed line would be fetched again for the rest
// of its elements. The result is the same on either road.
TEST(Driver, RunInPlaceStoresThroughTheCache)
{
    const StoreLimit limit(0);
    const Simd::CachedStoresScope outer(false);
    const Plane<uint8_t> src = vftest::randomPlane<uint8_t>(130, 70, 7);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate source");
        DataChannel dst = vftest::makeChannel(src);
        const DataChannel other = vftest::makeChannel(src);
        InvertProbe op;
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        applyProcessing(op, target, {inPlace ? &dst : &other, {0, 0}});
        ASSERT_FALSE(op.roads.empty());
        for (bool road : op.roads)
            EXPECT_EQ(road, inPlace);
        EXPECT_FALSE(Simd::cachedStores());
        const Plane<uint8_t> out = vftest::readChannel<uint8_t>(dst);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                ASSERT_EQ(out.at(x, y), uint8_t(255 - src.at(x, y))) << x << "," << y;
    }
}

// A run cancelled after its first tile still gives the thread's road back.
TEST(Driver, CancelledRunRestoresTheStoreRoad)
{
    const StoreLimit limit(0);
    const Simd::CachedStoresScope outer(true);
    const Plane<uint8_t> src = vftest::randomPlane<uint8_t>(128, 128, 6);
    const DataChannel cs = vftest::makeChannel(src);
    RoadProbe op;
    DataChannel dst(ISize(128, 128), TypeU16);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    vftest::CancelAtStep progress(1);
    applyProcessing(op, target, {&cs, {0, 0}}, &progress);
    EXPECT_EQ(op.roads, std::vector<bool>{false});
    EXPECT_TRUE(Simd::cachedStores());
}

TEST(CacheSize, ReadsTheSystemsRecordsAndRefusesEverythingElse)
{
    const std::pair<const char*, int64_t> cases[] = {
        {"32768K", int64_t(32) << 20},
        {"1M", int64_t(1) << 20},
        {"512", 512},
        {"2G", int64_t(2) << 30},
        {"1024G", int64_t(1) << 40},
        {"1025G", 0},
        {"1099511627777", 0},
        {"99999999999999999999999K", 0},
        {"", 0},
        {"K", 0},
        {"12KB", 0},
        {"12k", 0},
        {"-5K", 0},
        {" 5K", 0},
        {"5 K", 0},
        {"1T", 0},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(parseCacheSize(text), bytes) << '"' << text << '"';
}

TEST(RectSubtract, PiecesComeInTheirOrder)
{
    struct Case {
        IRect a, b;
        std::vector<IRect> out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {3, 3, 6, 6}, {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
        {{0, 0, 10, 10}, {0, 0, 4, 4}, {{4, 0, 10, 4}, {0, 4, 10, 10}}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        {{0, 0, 10, 10}, {-5, -5, 15, 15}, {}},
        {{0, 0, 0, 10}, {0, 0, 4, 4}, {}},
        {{0, 0, 10, 10}, {5, 5, 5, 9}, {}},
    };
    for (const Case& c : cases) {
        IRect out[4];
        const int n = rectSubtract(c.a, c.b, out);
        EXPECT_EQ(std::vector<IRect>(out, out + n), c.out);
    }
}

TEST(SubtractRegion, RemovesEveryRectangleAndEmptiesItselfMinusItself)
{
    RectList a, b;
    a.unite({0, 0, 100, 100});
    b.unite({10, 10, 20, 20});
    b.unite({50, 0, 100, 100});
    subtractRegion(a, b);
    int64_t area = 0;
    for (const IRect& r : a) {
        area += r.area();
        EXPECT_FALSE(r.intersects({10, 10, 20, 20}));
        EXPECT_FALSE(r.intersects({50, 0, 100, 100}));
    }
    EXPECT_EQ(area, 5000 - 100);
    subtractRegion(a, a);
    EXPECT_TRUE(a.isEmpty());
}

} // namespace
