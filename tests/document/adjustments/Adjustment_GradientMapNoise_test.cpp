// Noise gradient map: the built gradient (flat rows, reversed bounds, kept goldens), the pixels
// of each colour kind with dithering and transparency, what is left alone, and the record.

#include "document/adjustments/Adjustment_GradientMapNoise.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "document/adjustments/GradientMapSolidKernel.h"
#include "document/adjustments/PerlinNoiseGen.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/OperatorRows.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Filters::nsGradientMap;
using namespace adjtest;

namespace {

using NM = Adjustment_GradientMapNoise;
using Px4 = std::array<std::uint8_t, 4>;

// One built gradient of 1024 entries. Colour holds three interleaved floats per entry, so
// component c of entry i is at i * 3 + c; alpha has one float per entry.
struct Gradient {
    std::vector<float> colour = std::vector<float>(1024 * 3, 0.0f);
    std::vector<float> alpha = std::vector<float>(1024, 0.0f);
};

// Gives the gradient the pixel tests take their expected values from. The generator is made anew
// from the seed on each call, so equal parameters give equal gradients. Roughness goes from
// percent to a fraction without being limited here, which leaves the limits to BuildNoiseGradient.
Gradient build(const GradientMapNoiseParams& p)
{
    Gradient g;
    PerlinNoiseGen gen(p.Seed);
    const float lo[3] = {p.Channel1Min, p.Channel2Min, p.Channel3Min}, hi[3] = {p.Channel1Max, p.Channel2Max, p.Channel3Max};
    BuildNoiseGradient(gen, p.Roughness / 100.0f, 1024, lo, hi, 3, p.UseTransparency, g.colour.data(), g.alpha.data());
    return g;
}

NM noise(int seed, bool dither = false, bool transparency = false)
{
    NM a;
    a.Params.Seed = seed;
    a.Params.Dithering = dither;
    a.Params.UseTransparency = transparency;
    return a;
}

// T must agree with type: -1 goes with 8-bit, -2 with 16-bit and -3 with float elements. Channels
// 1 to 13 that are in the set are filled in ascending order from one generator, so the same set,
// size and seed repeat the same pixels.
template <class T>
PixelPlane randomPlane(ChannelSet set, int type, ISize size, unsigned seed)
{
    PixelPlane p = makePlane(set, type, size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (std::uint32_t id = 1; id <= 13; ++id) {
        if (!(set & (1u << id)))
            continue;
        std::vector<T> v(std::size_t(size.width * size.height));
        for (T& x : v)
            x = std::is_same_v<T, float> ? T(u(rng)) : T(u(rng) * (std::is_same_v<T, std::uint8_t> ? 255 : 65535));
        writeChannel(p, id, v);
    }
    return p;
}

// Generates zero gradients, so every noise row is flat.
class FlatGen : public PerlinNoiseGen {
public:
    // InitTables is called in this constructor because a virtual call made while the base
    // constructor runs would reach the base's Random and not the override below.
    FlatGen() : PerlinNoiseGen(0) { InitTables(0); }
    // A request for 513 values, 0 to 512, gets the middle one, 256, which stands for a zero
    // gradient.
    std::int64_t Random(std::int64_t n) override { return n == 513 ? 256 : 0; }
};

} // namespace

TEST(Adjustment_GradientMapNoise, GradientRowsAndBounds)
{
    // A flat row is 0.5 before the bounds act.
    FlatGen flat;
    Gradient g;
    // The three pairs cover a full, a narrowed and a reversed range. At 0.5 the second gives 0.2 +
    // 0.4 * 0.5 = 0.4, compared with a small tolerance because these bounds are not exact in
    // binary; the others give exactly 0.5.
    const float lo[3] = {0.0f, 0.2f, 1.0f}, hi[3] = {1.0f, 0.6f, 0.0f};
    BuildNoiseGradient(flat, 0.5f, 1024, lo, hi, 3, true, g.colour.data(), g.alpha.data());
    for (int i = 0; i < 1024; i += 97) {
        EXPECT_EQ(g.colour[std::size_t(i) * 3], 0.5f);
        EXPECT_FLOAT_EQ(g.colour[std::size_t(i) * 3 + 1], 0.4f);
        EXPECT_EQ(g.colour[std::size_t(i) * 3 + 2], 0.5f);
        EXPECT_EQ(g.alpha[std::size_t(i)], 0.5f);
    }
    // Each component spans its bounds; a reversed pair runs the gradient backwards.
    GradientMapNoiseParams p;
    p.Seed = 3;
    const Gradient fwd = build(p);
    p.Channel1Min = 1;
    p.Channel1Max = 0;
    const Gradient rev = build(p);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 1024; ++i) {
        lowest = std::min(lowest, fwd.colour[std::size_t(i) * 3]);
        highest = std::max(highest, fwd.colour[std::size_t(i) * 3]);
        // Exact equality is meant: swapping the bounds 0 and 1 has to give 1 - v for the same
        // noise v, and must leave the second component alone.
        EXPECT_EQ(rev.colour[std::size_t(i) * 3], 1.0f - fwd.colour[std::size_t(i) * 3]);
        EXPECT_EQ(rev.colour[std::size_t(i) * 3 + 1], fwd.colour[std::size_t(i) * 3 + 1]);
        // With UseTransparency off, the alpha curve is a constant 1.
        EXPECT_EQ(fwd.alpha[std::size_t(i)], 1.0f);
    }
    // The row reaches both bounds exactly, so the noise is stretched to its full range and not
    // merely kept inside it.
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
    // Roughness beyond 0..100 is limited while building; NaN counts as 0.
    for (auto [given, limited] : {std::pair<float, float>{250.0f, 100.0f}, {-40.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
        GradientMapNoiseParams a, b;
        a.Roughness = given;
        b.Roughness = limited;
        EXPECT_EQ(build(a).colour, build(b).colour) << given;
    }
}

TEST(Adjustment_GradientMapNoise, GradientGoldens)
{
    // The gradients follow from the parameters alone, on every platform: kept as fingerprints.
    struct Case {
        int seed;
        float roughness;
        bool transparency;
        std::uint64_t print;
    };
    // The three cases take both ends and the middle of the roughness range, with and without an
    // alpha curve.
    const Case cases[] = {
        {0, 50.0f, false, 0x6408acd9eb8876a1ull},
        {7, 0.0f, true, 0xc240b59c2009d0efull},
        {1000, 100.0f, true, 0x2b6a3f1b8eb026cfull},
    };
    for (const Case& c : cases) {
        GradientMapNoiseParams p;
        p.Seed = c.seed;
        p.Roughness = c.roughness;
        p.UseTransparency = c.transparency;
        const Gradient g = build(p);
        // The raw bytes of the floats are hashed, colour first and then alpha, 16384 bytes in all.
        // Even a last-bit change from reordered arithmetic therefore shows, and changing this
        // layout would change the prints too.
        std::vector<std::uint8_t> bytes(g.colour.size() * 4 + g.alpha.size() * 4);
        std::memcpy(bytes.data(), g.colour.data(), g.colour.size() * 4);
        std::memcpy(bytes.data() + g.colour.size() * 4, g.alpha.data(), g.alpha.size() * 4);
        // On a mismatch the message gives the new fingerprint in hex; std::hex comes after the
        // seed, so the seed stays decimal.
        EXPECT_EQ(vftest::fingerprint(bytes), c.print) << "seed " << c.seed << std::hex << " 0x" << vftest::fingerprint(bytes);
    }
}

TEST(Adjustment_GradientMapNoise, RgbPixels)
{
    // Luminance 0 and 1 (and beyond) pick the end entries; RGB planes take the table as it is.
    const NM map = noise(11);
    const Gradient g = build(map.Params);
    // 0x201C is the bits of channels 2, 3, 4 and 13: the three colours and alpha.
    PixelPlane f = makePlane(0x201C, -3, ISize(4, 1));
    writePixels<float, 3>(f, 2, {{0, 0, 0}, {1, 1, 1}, {-2, -2, -2}, {3, 3, 3}});
    fillChannel<float>(f, 13, 0.5f);
    runInPlace(map, f, 0x201C);
    const auto out = readPixels<float, 3>(f, 2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(out[0][c], g.colour[std::size_t(c)]);
        EXPECT_EQ(out[1][c], g.colour[1023 * 3 + std::size_t(c)]);
        // Float pixels may lie outside 0..1. They have to end on the first or last entry and not
        // index past the table.
        EXPECT_EQ(out[2][c], out[0][c]);
        EXPECT_EQ(out[3][c], out[1][c]);
    }
    EXPECT_EQ(readChannel<float>(f, 13), std::vector<float>(4, 0.5f));

    // Identical passes, dithering included; alpha exact without transparency.
    for (bool dither : {false, true}) {
        // b is copied before the first pass, so both passes start from the same pixels. Equal
        // results with dithering on mean that the dither does not depend on state carried over
        // from an earlier call.
        PixelPlane a = randomPlane<std::uint8_t>(0x201C, -1, ISize(70, 9), 4), b = a;
        const auto alpha = readChannel<std::uint8_t>(a, 13);
        runInPlace(noise(11, dither), a, 0x201C);
        runInPlace(noise(11, dither), b, 0x201C);
        for (std::uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(readChannel<std::uint8_t>(a, id), readChannel<std::uint8_t>(b, id)) << dither << " " << id;
        EXPECT_EQ(readChannel<std::uint8_t>(a, 13), alpha);
        PixelPlane c = randomPlane<std::uint16_t>(0x201C, -2, ISize(5, 5), 6);
        const auto alpha16 = readChannel<std::uint16_t>(c, 13);
        runInPlace(noise(11, dither), c, 0x201C);
        EXPECT_EQ(readChannel<std::uint16_t>(c, 13), alpha16);
    }
    // Dithering moves some pixels by an entry or so, never far.
    PixelPlane plain = randomPlane<std::uint8_t>(0x201C, -1, ISize(64, 4), 8), dithered = plain;
    runInPlace(noise(2), plain, 0x201C);
    runInPlace(noise(2, true), dithered, 0x201C);
    EXPECT_NE(readChannel<std::uint8_t>(plain, 2), readChannel<std::uint8_t>(dithered, 2));

    // Transparency scales alpha by the alpha curve at the pixel's entry.
    const NM clear = noise(5, false, true);
    const Gradient ga = build(clear.Params);
    // The colours of a new plane are zero, so the pixel is black and picks entry 0. Its alpha 200
    // is scaled by ga.alpha[0] and rounded half away from zero.
    PixelPlane t = makePlane(0x201C, -1, ISize(1, 1));
    fillChannel<std::uint8_t>(t, 13, 200);
    runInPlace(clear, t, 0x201C);
    EXPECT_EQ(readChannel<std::uint8_t>(t, 13)[0],
              Zenfa::roundHalfAwayIndefinite(200.0f / 255 * ga.alpha[0] * 255));
}

// 8-bit RGB pixels go through tables built once per call, in the planes' own tiles when
// undithered; they must give the pixel loop's values exactly: every red and green value beside a
// spread of blues and alphas, with and without dithering and transparency, from the RGB, HSB and
// Lab models, with and without an alpha channel, in place and into another plane, over a region of
// two rectangles whose edges cut tiles.
TEST(Adjustment_GradientMapNoise, TableRoadGivesThePixelLoopsValuesFor8BitRgb)
{
    // Switches the row code to its scalar form for the length of a scope. The destructor always
    // sets it back to false, not to an earlier state, so these scopes must not be nested.
    struct ScalarRoad {
        explicit ScalarRoad(bool on) { DataStorage::Simd::forceScalarRows(on); }
        ~ScalarRoad() { DataStorage::Simd::forceScalarRows(false); }
    };
    constexpr int side = 256;
    std::vector<std::array<std::uint8_t, 3>> rgb(side * side);
    std::vector<std::uint8_t> alpha(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::size_t i = std::size_t(y * side + x);
            // Red is x and green is y, so each pair occurs once. Blue and alpha wrap at 256: at x
            // = 100, y = 10 blue is 830 & 255 = 62 and alpha is 310 & 255 = 54.
            rgb[i] = {std::uint8_t(x), std::uint8_t(y), std::uint8_t((x * 7 + y * 13) & 255)};
            alpha[i] = std::uint8_t((x * 3 + y) & 255);
        }
    // Right and bottom edges are exclusive. Columns 100 to 129 lie between the two rectangles and
    // belong to neither, so the comparison also covers pixels that must stay as they were.
    RectList region;
    region.unite(IRect(1, 2, 100, 255));
    region.unite(IRect(130, 0, 256, 200));
    // Runs one combination on newly made planes and returns the whole output, including the pixels
    // outside the region. The two results being compared thus differ only in the road taken.
    const auto once = [&](const NM& map, ChannelSet set, bool inPlace, bool scalar) {
        // Has to exist before Process runs and is undone when the lambda returns, so the next call
        // starts with the setting off.
        const ScalarRoad road(scalar);
        PixelPlane src = makePlane(set, -1, ISize(side, side));
        PixelPlane dst = makePlane(set, -1, ISize(side, side));
        writePixels<std::uint8_t, 3>(src, 2, rgb);
        const bool withAlpha = (set & (1u << 13)) != 0;
        if (withAlpha)
            writeChannel(src, 13, alpha);
        PixelPlane& out = inPlace ? src : dst;
        // New caches for each run keep a table built on one road from being reused on the other.
        Adjustment::ProcessingCaches caches;
        map.Process(src, out, ChannelRegions(set, region), 0, nullptr, caches);
        const auto colours = readPixels<std::uint8_t, 3>(out, 2);
        // Without an alpha channel zeros stand in, so both kinds of set can be compared as
        // four-value pixels.
        const auto a =
            withAlpha ? readChannel<std::uint8_t>(out, 13) : std::vector<std::uint8_t>(colours.size(), 0);
        std::vector<Px4> px;
        for (std::size_t i = 0; i < colours.size(); ++i)
            px.push_back({colours[i][0], colours[i][1], colours[i][2], a[i]});
        return px;
    };
    for (const std::uint32_t model : {0u, 1u, 2u})
        for (const bool dither : {false, true})
            for (const bool transparency : {false, true})
                for (const ChannelSet set : {ChannelSet(0x201C), ChannelSet(0x1C)})
                    for (const bool inPlace : {true, false}) {
                        NM map = noise(7, dither, transparency);
                        map.Params.ColorModelType = model;
                        // Moves one bound and the roughness off their defaults, so a road that
                        // ignored these parameters would not match.
                        map.Params.Channel2Min = 0.2f;
                        map.Params.Roughness = 80.0f;
                        const auto fast = once(map, set, inPlace, false),
                                   plain = once(map, set, inPlace, true);
                        // Stops at the first differing pixel and reports its input colour together
                        // with the combination, since 48 of them pass through here.
                        for (std::size_t i = 0; i < fast.size(); ++i)
                            ASSERT_EQ(fast[i], plain[i])
                                << "model " << model << " dither " << dither << " transparency "
                                << transparency << " set " << set
                                << (inPlace ? " in place" : " into another plane") << " pixel "
                                << int(rgb[i][0]) << ", " << int(rgb[i][1]) << ", " << int(rgb[i][2]) << ", "
                                << int(alpha[i]);
                    }
}

TEST(Adjustment_GradientMapNoise, OtherKindsAndWhatStays)
{
    // A model without a conversion leaves a CMYK plane's table at zero.
    NM odd = noise(1);
    odd.Params.ColorModelType = 3;
    // The plane starts with random values, so the zeros expected below must have been written by
    // the adjustment and cannot be left over from makePlane.
    PixelPlane cmyk = randomPlane<std::uint8_t>(0x21E0, -1, ISize(3, 3), 2);
    runInPlace(odd, cmyk, 0x21E0);
    for (std::uint32_t id = 5; id <= 8; ++id)
        EXPECT_EQ(readChannel<std::uint8_t>(cmyk, id), std::vector<std::uint8_t>(9, 0));
    // Gray maps by its value into gray levels; HSB and Lab gradients convert as well.
    for (std::uint32_t model : {0u, 1u, 2u}) {
        NM m = noise(4);
        m.Params.ColorModelType = model;
        PixelPlane gray = makePlane(0x2002, -1, ISize(2, 1));
        // The lowest and the highest gray pick opposite ends of the gradient, which for this seed
        // differ in all three models.
        writeChannel<std::uint8_t>(gray, 1, {0, 255});
        runInPlace(m, gray, 0x2002);
        EXPECT_NE(readChannel<std::uint8_t>(gray, 1)[0], readChannel<std::uint8_t>(gray, 1)[1]) << model;
        PixelPlane lab = makePlane(0x2E00, -1, ISize(2, 1));
        // Both pixels have the same first component, 100, and very different second and third
        // ones. Equal results show that only the first component chooses the entry.
        writePixels<std::uint8_t, 3>(lab, 9, {{100, 0, 255}, {100, 200, 3}});
        runInPlace(m, lab, 0x2E00);
        const auto l = readPixels<std::uint8_t, 3>(lab, 9);
        EXPECT_EQ(l[0], l[1]) << model;
    }
    // Indexed planes and colour sets without a layout stay; so does another element type.
    for (ChannelSet set : {ChannelSet(0x1000), ChannelSet(0xC)}) {
        PixelPlane p = randomPlane<std::uint8_t>(set, -1, ISize(4, 2), 3);
        const PixelPlane before = p;
        runInPlace(noise(0), p, set);
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (set & (1u << id)) {
                EXPECT_EQ(readChannel<std::uint8_t>(p, id), readChannel<std::uint8_t>(before, id));
            }
        }
    }
    // Without alpha the colours map and no alpha appears; only the region's rectangles change.
    PixelPlane rgb = makePlane(0x1C, -1, ISize(5, 1));
    RectList two;
    two.unite(IRect(0, 0, 1, 1));
    two.unite(IRect(3, 0, 5, 1));
    Adjustment::ProcessingCaches caches;
    NM bright = noise(0);
    // With equal bounds the first component is 1 whatever the noise gives, so each mapped pixel
    // gets exactly 255 in channel 2.
    bright.Params.Channel1Min = bright.Params.Channel1Max = 1.0f;
    bright.Process(rgb, rgb, ChannelRegions(0x1C, two), 0, nullptr, caches);
    EXPECT_FALSE(rgb.hasChannel(13));
    // Pixels 1 and 2 lie between the rectangles [0, 1) and [3, 5) and keep their zeros.
    EXPECT_EQ(readChannel<std::uint8_t>(rgb, 2), (std::vector<std::uint8_t>{255, 0, 0, 255, 255}));
    // A cancel writes nothing.
    DataStorage::ProgressData cancelled;
    // Set before the run starts. The same adjustment would otherwise write 255 into channel 2, so
    // the zeros below show that nothing was written.
    cancelled.cancel = true;
    PixelPlane q = makePlane(0x1C, -1, ISize(2, 1));
    runInPlace(bright, q, 0x1C, &cancelled);
    EXPECT_EQ(readChannel<std::uint8_t>(q, 2), (std::vector<std::uint8_t>{0, 0}));
}

TEST(Adjustment_GradientMapNoise, NoOtherRandomNumbersMove)
{
    std::srand(123);
    // The first number after srand(123) is the reference. After seeding again, a single rand() or
    // srand() call inside the adjustment would very likely make the last line give another number.
    // randomPlane has its own generator and leaves this sequence alone.
    const int first = std::rand();
    std::srand(123);
    PixelPlane p = randomPlane<std::uint8_t>(0x201C, -1, ISize(8, 8), 1);
    runInPlace(noise(9, true, true), p, 0x201C);
    EXPECT_EQ(std::rand(), first);
}

TEST(Adjustment_GradientMapNoise, RecordFormatAndCopies)
{
    EXPECT_TRUE(NM().IsEqual(noise(0)));
    const GradientMapNoiseParams d;
    EXPECT_EQ(d.ColorModelType, 0u);
    EXPECT_EQ(d.Roughness, 50.0f);
    EXPECT_EQ(d.Channel2Max, 1.0f);
    SettingsMap map;
    SettingsGroupRW root(&map, QStringLiteral("Layer"));
    NM a = noise(17, true, true);
    a.Params.ColorModelType = 2;
    a.Params.Channel2Min = 0.37f;
    a.Params.Roughness = 12.0f;
    a.Save(root);
    EXPECT_EQ(map.value(QStringLiteral("Layer/GradientMapNoise/Seed")).toInt(), 17);
    NM loaded;
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsEqual(a));
    // The float has to come back bit for bit from the settings, hence EXPECT_EQ and not a
    // tolerance.
    EXPECT_EQ(loaded.Params.Channel2Min, 0.37f);
    // Loading from a group that does not exist replaces the values loaded before with the
    // defaults, so no earlier setting survives.
    loaded.Load(SettingsGroupRO(&map, QStringLiteral("Nothing")));
    EXPECT_TRUE(loaded.IsEqual(NM()));

    NM step = a;
    // The smallest possible float step already makes the records unequal: the comparison has no
    // tolerance.
    step.Params.Channel3Max = std::nextafter(a.Params.Channel3Max, 0.0f);
    EXPECT_FALSE(step.IsEqual(a));
    NM dither = a;
    dither.Params.Dithering = false;
    EXPECT_FALSE(dither.IsEqual(a));
    dither.Reset();
    EXPECT_TRUE(dither.IsEqual(NM()));

    // Clone hands over ownership of a raw pointer, which the unique_ptr takes. The checks then go
    // through the base class, as code that knows only Adjustment would.
    std::unique_ptr<Adjustment> copy(a.Clone());
    EXPECT_TRUE(copy->IsEqual(a));
    EXPECT_EQ(copy->TypeId(), 12);
    EXPECT_TRUE(copy->ChangesAlpha());
    EXPECT_TRUE(copy->IsApplicable(1));
    DataStorage::ChannelSet set = 0x21E0;
    int type = -2;
    Zenfa::CMM::cProfile::ptr_t profile;
    // Set and type are passed as variables the call could change; both must come back as they
    // were.
    copy->ProcessingFormat(set, type, profile);
    EXPECT_EQ(set, 0x21E0u);
    EXPECT_EQ(type, -2);
}
