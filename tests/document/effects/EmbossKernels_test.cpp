// The emboss family's kernels: the highlight and shadow split (values, limits, uniform and cut
// tiles) and the squared-distance walk with its blocking and limit rules.

#include "EffectFixtures.h"

#include "document/effects/EdgeDistance.h"
#include "document/effects/HighlightShadowSplit.h"
#include "pixels/ElementCode.h"
#include "pixels/PixelPlane_ops.h"
#include "support/EffectOracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace fxtest;

template <class T> T full()
{
    return std::is_same<T, float>::value ? T(1) : std::numeric_limits<T>::max();
}

// One pixel of h and s through a real split on a 1 x 1 target: alpha, side and red.
template <class T> void splitCase(T h, T s, float hf, float sf, T alpha, bool shadowSide)
{
    const int type = DataStorage::typeCodeOf<T>();
    DataChannel hc(ISize(1, 1), type), sc(ISize(1, 1), type);
    DataStorage::setData(hc, hc.rect(), &h, sizeof(T), 1);
    DataStorage::setData(sc, sc.rect(), &s, sizeof(T), 1);
    PixelPlane target(PixelFormat(0x201C, type), ISize(1, 1), PixelPlane::ProfilePtr());
    T hp[4] = {full<T>(), T(0), T(0), full<T>()}, sp[4] = {T(0), T(0), full<T>(), full<T>()};
    {
        HighlightShadowSplit<T> split(&hc, &sc, &target, hp, sp);
        EXPECT_EQ(split.ColorCount, 3);
        split.HighlightFactor = hf;
        split.ShadowFactor = sf;
        split.Run(IRect(0, 0, 1, 1));
    }
    T a{}, side{}, red{}, blue{};
    DataStorage::getData(hc, hc.rect(), &a, sizeof(T), 1);
    DataStorage::getData(sc, sc.rect(), &side, sizeof(T), 1);
    DataStorage::getData(*target.channel(2), IRect(0, 0, 1, 1), &red, sizeof(T), 1);
    DataStorage::getData(*target.channel(4), IRect(0, 0, 1, 1), &blue, sizeof(T), 1);
    EXPECT_EQ(a, alpha);
    EXPECT_EQ(side, shadowSide ? full<T>() : T(0));
    EXPECT_EQ(red, shadowSide ? T(0) : full<T>()) << "the highlight colour is red, the shadow blue";
    EXPECT_EQ(blue, shadowSide ? full<T>() : T(0));
}

TEST(EmbossKernels, SplitValues)
{
    splitCase<std::uint8_t>(77, 77, 1.0f, 1.0f, 0, true); // equal: the shadow side, alpha 0
    splitCase<std::uint8_t>(200, 50, 0.5f, 1.0f, 75, false);
    splitCase<std::uint16_t>(1000, 3000, 1.0f, 0.5f, 1000, true);
    splitCase<float>(0.25f, 0.75f, 1.0f, 1.0f, 0.5f, true);
    splitCase<std::uint8_t>(10, 3, 0.5f, 1.0f, 3, false); // 3.5 truncated
    // Opacities beyond 0..100 stay within the element type.
    splitCase<std::uint8_t>(255, 0, 2.5f, 1.0f, 255, false);
    splitCase<std::uint16_t>(0, 65535, 3.0f, 3.0f, 65535, true);
    splitCase<std::uint8_t>(200, 50, -1.0f, 1.0f, 0, false);
    splitCase<std::uint16_t>(200, 50, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0, false);
    splitCase<float>(0.75f, 0.25f, 0.5f, 1.0f, 0.25f, false);
}

// Uniform inputs over a whole tile become uniform outputs; the same values in a cut tile go
// through the pixel loop with the same result inside the rectangle and nothing outside.
TEST(EmbossKernels, SplitOverUniformAndCutTiles)
{
    const ISize size(150, 70);
    DataChannel hc(size, DataStorage::TypeU8), sc(size, DataStorage::TypeU8);
    const std::uint8_t h = 40, s = 240;
    for (std::uint32_t t = 0; t < hc.tileCount(); ++t) {
        hc.setTileValue(t, &h);
        sc.setTileValue(t, &s);
    }
    PixelPlane target = markedPlane(size, DataStorage::TypeU8);
    const PixelPlane before = target;
    const std::uint8_t hp[4] = {255, 255, 255, 255}, sp[4] = {10, 20, 30, 255};
    const IRect r(0, 0, 100, 64);
    {
        HighlightShadowSplit<std::uint8_t> split(&hc, &sc, &target, hp, sp);
        split.ShadowFactor = 0.5f;
        split.RunRegion([&] {
            RectList l;
            l.unite(r);
            return l;
        }());
    }
    EXPECT_TRUE(hc.isTileUniform(0));
    EXPECT_TRUE(target.channel(3)->isTileUniform(0));
    EXPECT_FALSE(hc.isTileUniform(1)) << "cut by the rectangle";
    const Grid a = unitValues(hc), side = unitValues(sc), g = unitValues(*target.channel(3)),
               old = unitValues(*before.channel(3));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const bool inside = r.contains(IPoint(x, y));
            ASSERT_EQ(a.at(x, y) * 255, inside ? 100.0 : 40.0) << x << "," << y;
            ASSERT_EQ(side.at(x, y) * 255, inside ? 255.0 : 240.0) << x << "," << y;
            ASSERT_EQ(g.at(x, y), inside ? 20.0 / 255 : old.at(x, y)) << x << "," << y;
        }
    EXPECT_EQ(bytesOf(*target.channel(13)), bytesOf(*before.channel(13))) << "the alpha is no colour";
}

struct Maps {
    int w, h;
    std::vector<float> dist;
    std::vector<std::uint8_t> cls;
    Maps(int w_, int h_)
        : w(w_), h(h_), dist(std::size_t(w_) * h_, std::numeric_limits<float>::infinity()),
          cls(std::size_t(w_) * h_, 0)
    {
    }
    float& d(int x, int y) { return dist[std::size_t(y) * w + x]; }
    std::uint8_t& c(int x, int y) { return cls[std::size_t(y) * w + x]; }
    void walk(int x0, int y0, int x1, int y1, float cx, float cy, float limit)
    {
        propagateSquaredDistance(dist.data(), cls.data(), x0, y0, w, x1, y1, cx, cy, limit);
    }
    int lowered() const
    {
        int n = 0;
        for (float v : dist)
            n += v != std::numeric_limits<float>::infinity();
        return n;
    }
};

float sq(float x, float y, float cx, float cy)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

TEST(EmbossKernels, WalkOfOnePixelColumnAndRow)
{
    Maps m(16, 16);
    m.c(5, 5) = 2;
    m.walk(5, 5, 5, 5, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(m.d(5, 5), 50.0f) << "no class and no limit test";
    EXPECT_EQ(m.lowered(), 1);

    Maps col(16, 16);
    col.c(5, 6) = 2;
    col.walk(5, 5, 5, 12, 5.0f, 5.0f, 100.0f);
    EXPECT_EQ(col.lowered(), 0) << "blocked at its first pixel";

    Maps row(16, 16);
    row.c(12, 3) = 2;
    row.walk(4, 3, 15, 3, 4.25f, 3.0f, 30.0f);
    // x = 5 .. 10 lowered (9: 22.6 within 30; 10: 33 beyond it, lowered, then the walk stops).
    for (int x = 0; x < 16; ++x) {
        const bool want = x >= 5 && x <= 10;
        EXPECT_EQ(row.d(x, 3) != std::numeric_limits<float>::infinity(), want) << x;
        if (want) {
            EXPECT_EQ(row.d(x, 3), sq(float(x), 3.0f, 4.25f, 3.0f));
        }
    }
    EXPECT_EQ(row.d(4, 3), std::numeric_limits<float>::infinity()) << "the start pixel is the caller's";

    // Walking up a column toward a blocker: it stops before it.
    Maps up(16, 16);
    up.c(2, 3) = 2;
    up.walk(2, 10, 2, 0, 2.0f, 10.0f, 1000.0f);
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(up.d(2, y) != std::numeric_limits<float>::infinity(), y >= 4 && y <= 9) << y;
}

TEST(EmbossKernels, QuadrantWalks)
{
    // Unblocked and within the limit: every pixel of the quadrant gets its squared distance.
    Maps open(20, 20);
    open.walk(10, 10, 19, 0, 10.4f, 9.8f, 1e9f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inQuadrant = x >= 11 && y <= 9;
            ASSERT_EQ(open.d(x, y), inQuadrant ? sq(float(x), float(y), 10.4f, 9.8f)
                                               : std::numeric_limits<float>::infinity())
                << x << "," << y;
        }

    // A blocker at the first pixel (k = j = 0) is lowered, and nothing else.
    Maps first(20, 20);
    first.c(11, 11) = 2;
    first.walk(10, 10, 19, 19, 10.0f, 10.0f, 1e9f);
    EXPECT_EQ(first.lowered(), 1);
    EXPECT_EQ(first.d(11, 11), 2.0f);

    // Below the diagonal (k = 3 > j = 1): this column goes on, later columns do not.
    Maps below(20, 20);
    below.c(13, 11) = 2;
    below.walk(9, 9, 19, 19, 9.0f, 9.0f, 1e9f);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(below.d(x, y) != std::numeric_limits<float>::infinity(), x >= 10 && x <= 13 && y >= 10)
                << x << "," << y;

    // Above the diagonal (k = 1 < j = 4): this column ends there and later columns at that row.
    Maps above(20, 20);
    above.c(11, 14) = 2;
    above.walk(9, 9, 19, 19, 9.0f, 9.0f, 1e9f);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
            const bool want = x >= 10 && y >= 10 && (x == 10 || y <= 14);
            ASSERT_EQ(above.d(x, y) != std::numeric_limits<float>::infinity(), want) << x << "," << y;
        }

    // Beyond the limit a column ends; the next one starts again at its first row.
    Maps limited(20, 20);
    limited.walk(0, 0, 19, 19, 0.0f, 0.0f, 20.0f);
    EXPECT_NE(limited.d(1, 4), std::numeric_limits<float>::infinity()) << "17: within";
    EXPECT_NE(limited.d(1, 5), std::numeric_limits<float>::infinity()) << "26: lowered, then the column ends";
    EXPECT_EQ(limited.d(1, 6), std::numeric_limits<float>::infinity());
    EXPECT_NE(limited.d(2, 1), std::numeric_limits<float>::infinity()) << "the next column starts again";
    EXPECT_NE(limited.d(5, 1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(limited.d(1, 19), std::numeric_limits<float>::infinity());

    // An existing smaller value stays.
    Maps kept(8, 8);
    kept.d(3, 3) = 0.5f;
    kept.walk(2, 2, 7, 7, 2.0f, 2.0f, 1e9f);
    EXPECT_EQ(kept.d(3, 3), 0.5f);
    EXPECT_EQ(kept.d(4, 3), 5.0f);
}

} // namespace

namespace {

// The edge map over row-major maps of w x h elements.
EdgeMap<std::uint8_t> edgeMapOver(std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& cls,
                                  std::vector<float>& dist, int w, int h, float thr, float limit, int window)
{
    EdgeMap<std::uint8_t> map;
    map.data = data.data();
    map.cls = cls.data();
    map.dist = dist.data();
    map.w = w;
    map.h = h;
    map.thr = thr;
    map.limit = limit;
    map.window = window;
    return map;
}

// One isolated opaque pixel is the only edge pixel, its edge point its centre: every pixel within
// its window gets its squared distance to it, capped where a walk passes the limit; the rest keep
// the limit. Against a brute force over random sizes, places, windows and limits.
TEST(EmbossKernels, EdgeMapOfOnePointAgainstBruteForce)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + int(rng() % 24), h = 1 + int(rng() % 24);
        const int px = int(rng() % unsigned(w)), py = int(rng() % unsigned(h));
        const int window = int(rng() % 30);
        const float limit = float(rng() % 400) + 0.5f;
        std::vector<std::uint8_t> data(std::size_t(w) * h, 0), cls(data.size());
        std::vector<float> dist(data.size());
        data[std::size_t(py) * w + px] = 255;
        const EdgeMap<std::uint8_t> map = edgeMapOver(data, cls, dist, w, h, 25.5f, limit, window);
        ASSERT_TRUE(map.classify(nullptr));
        ASSERT_EQ(cls[std::size_t(py) * w + px], 2);
        ASSERT_TRUE(map.spread(nullptr));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float d2 = float((x - px) * (x - px) + (y - py) * (y - py));
                const bool inWindow = std::abs(x - px) <= window && std::abs(y - py) <= window;
                const float got = dist[std::size_t(y) * w + x];
                // A walk stops after the first pixel beyond the limit: within the window every
                // pixel nearer than the limit is reached, and none ends below its distance.
                if (inWindow && d2 < limit)
                    ASSERT_EQ(got, d2) << round << ": " << x << " " << y;
                else
                    ASSERT_TRUE(got == limit || got == d2) << round << ": " << x << " " << y;
            }
    }
}

} // namespace

namespace {

TEST(EmbossKernels, EdgeMapOfRandomCoveragesAgainstTheModel)
{
    std::mt19937 rng(23);
    for (int round = 0; round < 80; ++round) {
        const int w = 2 + int(rng() % 20), h = 2 + int(rng() % 20);
        vftest::oracle::EdgeDistanceModel model{w, h, {}, 100.0f, float(rng() % 300) + 0.5f, int(rng() % 12)};
        std::vector<std::uint8_t> data(std::size_t(w) * h), cls(data.size());
        std::vector<float> dist(data.size());
        // Four levels, two on each side of the threshold: edges, blockers and islands everywhere.
        for (std::uint8_t& b : data)
            b = std::uint8_t((rng() % 4) * 85);
        model.v.assign(data.begin(), data.end());
        const EdgeMap<std::uint8_t> map =
            edgeMapOver(data, cls, dist, w, h, model.thr, model.limit, model.window);
        ASSERT_TRUE(map.classify(nullptr));
        model.classify();
        for (std::size_t i = 0; i < cls.size(); ++i)
            ASSERT_EQ(int(cls[i]), model.cls[i]) << i % std::size_t(w) << "," << i / std::size_t(w);
        ASSERT_TRUE(map.spread(nullptr));
        const std::vector<float> want = model.run();
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(dist[i], want[i]) << round << ": " << i % std::size_t(w) << "," << i / std::size_t(w);
    }
}

} // namespace
