// The combine functions of Normal, Dissolve and the separable modes against a double-precision
// reference of the compositing rule, the CMYK and Lab rules, the channel mask, and the scratch-plane
// cache.

#include "compositing/CombineFunctions.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"
#include "support/CompositingReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

const ChannelSet kRgba = RgbAlphaSet;
const ChannelSet kCmyk = channelBit(5) | channelBit(6) | channelBit(7) | channelBit(8);
const ChannelSet kAlpha = channelBit(13);
const ChannelSet kLab = channelBit(9) | channelBit(10) | channelBit(11);

double maxOf(int type)
{
    return type == TypeU8 ? 255.0 : type == TypeU16 ? 65535.0 : 1.0;
}

// Elements of any of the three types as doubles in units of the type's full scale.
std::vector<double> readUnits(const DataChannel& ch, const IRect& r)
{
    const size_t n = size_t(r.width()) * r.height();
    std::vector<double> out(n);
    if (ch.type() == TypeU8) {
        std::vector<uint8_t> v(n);
        getData(ch, r, v.data(), unsigned(r.width()), 1);
        std::copy(v.begin(), v.end(), out.begin());
    } else if (ch.type() == TypeU16) {
        std::vector<uint16_t> v(n);
        getData(ch, r, v.data(), unsigned(r.width() * 2), 1);
        std::copy(v.begin(), v.end(), out.begin());
    } else {
        std::vector<float> v(n);
        getData(ch, r, v.data(), unsigned(r.width() * 4), 1);
        std::copy(v.begin(), v.end(), out.begin());
    }
    return out;
}

void writeUnits(DataChannel& ch, const IRect& r, const std::vector<double>& in)
{
    const size_t n = size_t(r.width()) * r.height();
    if (ch.type() == TypeU8) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = uint8_t(in[i]);
        setData(ch, r, v.data(), unsigned(r.width()), 1);
    } else if (ch.type() == TypeU16) {
        std::vector<uint16_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = uint16_t(in[i]);
        setData(ch, r, v.data(), unsigned(r.width() * 2), 1);
    } else if (ch.type() == TypeDouble) {
        setData(ch, r, in.data(), unsigned(r.width() * 8), 1);
    } else {
        std::vector<float> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = float(in[i]);
        setData(ch, r, v.data(), unsigned(r.width() * 4), 1);
    }
}

void fillUnit(PixelPlane& p, uint32_t id, double unit)
{
    DataChannel* ch = p.channelForWrite(id);
    const IRect r(0, 0, p.width(), p.height());
    writeUnits(*ch, r,
               std::vector<double>(size_t(r.width()) * r.height(),
                                   std::round(unit * maxOf(ch->type()) * 1e6) / 1e6));
}

// Random elements; a quarter of the alphas are 0 or full, so that Ao = 0 and opaque cases occur.
void randomize(PixelPlane& p, ChannelSet set, std::mt19937& rng)
{
    for (uint32_t id = 1; id <= 16; ++id) {
        if (!(set & channelBit(id)))
            continue;
        DataChannel* ch = p.channelForWrite(id);
        const IRect r(0, 0, p.width(), p.height());
        std::vector<double> v(size_t(r.area()));
        const double m = maxOf(ch->type());
        for (double& e : v) {
            const int pick = std::uniform_int_distribution<int>(0, 7)(rng);
            double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
            if (id == 13 && pick == 0)
                u = 0.0;
            if (id == 13 && pick == 1)
                u = 1.0;
            e = m == 1.0 ? u : std::floor(u * m + 0.5);
        }
        writeUnits(*ch, r, v);
    }
}

struct ModeCase {
    const char* name;
    CombineFunction fn;
};

const std::vector<ModeCase>& modes()
{
    static const std::vector<ModeCase> table = {
        {"Normal", &CombineNormal},           {"Darken", &CombineDarken},
        {"Multiply", &CombineMultiply},       {"ColorBurn", &CombineColorBurn},
        {"LinearBurn", &CombineLinearBurn},   {"Lighten", &CombineLighten},
        {"Screen", &CombineScreen},           {"ColorDodge", &CombineColorDodge},
        {"LinearDodge", &CombineLinearDodge}, {"Overlay", &CombineOverlay},
        {"SoftLight", &CombineSoftLight},     {"HardLight", &CombineHardLight},
        {"LinearLight", &CombineLinearLight}, {"VividLight", &CombineVividLight},
        {"PinLight", &CombinePinLight},       {"HardMix", &CombineHardMix},
        {"Difference", &CombineDifference},   {"Exclusion", &CombineExclusion},
        {"Subtract", &CombineSubtract},       {"Divide", &CombineDivide},
    };
    return table;
}

// Modes whose blend jumps (hard mix; the burn and dodge families at their ends) can land on the
// other side of a step when the single-precision fractions round across it.
bool hasSteps(const std::string& name)
{
    return name == "HardMix" || name == "ColorBurn" || name == "ColorDodge" || name == "VividLight" ||
           name == "Divide";
}

// The element types of one run: target colour and alpha, layer colour and alpha.
struct TypeCase {
    int target, targetAlpha, layer, layerAlpha;
    const char* name;
    double tolerance; // in elements of the target's type
    // Cyan, magenta, yellow and black with alpha instead of RGB with alpha: the modes that then
    // compose the complements of the colours are compared with the complemented reference.
    bool cmykOnly = false;
    // L, a and b with alpha: only the a and b channels are compared, with the plus-ab rule.
    bool labAB = false;
};

// Every mode of the list (the names also key the reference) over random planes of the given types,
// a layer placed across tile edges, against the double-precision reference; prints the largest
// difference.
void compareWithReference(const TypeCase& t, const std::vector<ModeCase>& list)
{
    const float opacity = 0.7f;
    // A 65 x 65 layer placed across the tile edges of a 160 x 160 target.
    const ISize targetSize(160, 160), layerSize(65, 65);
    const IPoint offset(37, 50);
    RectList rects;
    // The piece from 64 to 96 is two groups of 16 wide: the row kernels take it where the
    // processor offers them.
    rects.unite(IRect(40, 52, 96, 90));
    rects.unite(IRect(60, 90, 102, 115));
    const ChannelSet set = t.cmykOnly ? kCmyk | kAlpha : t.labAB ? kLab | kAlpha : kRgba;
    const std::vector<uint32_t> ids = t.cmykOnly ? std::vector<uint32_t>{5, 6, 7, 8, 13}
                                      : t.labAB  ? std::vector<uint32_t>{10, 11, 13}
                                                 : std::vector<uint32_t>{2, 3, 4, 13};
    double worstOfType = 0;
    for (const ModeCase& m : list) {
        SCOPED_TRACE(testing::Message() << m.name << " " << t.name);
        const vftest::ReferenceBlend blend = vftest::referenceBlend(t.labAB ? "PlusAb" : m.name);
        ASSERT_NE(blend, nullptr);
        const bool steps = !t.labAB && hasSteps(m.name);
        std::mt19937 rng(1234u + unsigned(-t.target) + 10u * unsigned(t.target - t.layer) +
                         100u * unsigned(t.target - t.layerAlpha));
        PixelPlane target(set, t.target, targetSize, PixelPlane::ProfilePtr());
        target.setChannelType(13, t.targetAlpha);
        PixelPlane layer(set, t.layer, layerSize, PixelPlane::ProfilePtr());
        layer.setChannelType(13, t.layerAlpha);
        randomize(target, set, rng);
        randomize(layer, set, rng);
        const PixelPlane before(target);
        std::vector<std::vector<double>> b(14), l(14);
        for (uint32_t id : ids) {
            b[id] = readUnits(*before.channel(id), IRect(IPoint(), targetSize));
            l[id] = readUnits(*layer.channel(id), IRect(IPoint(), layerSize));
        }
        // The colour operators read the backdrop alpha converted to the backdrop colour's type: an
        // alpha of a finer type than its colours composes on the colours' grid.
        const std::vector<double> colourAlpha =
            readUnits(DataChannel(*before.channel(13), t.target), IRect(IPoint(), targetSize));
        const DataChannel alpha(*target.channel(13));
        m.fn(target, rects, set, target, &alpha, layer, *layer.channel(13), offset, offset, opacity, nullptr);

        double worst = 0;
        int stepped = 0, compared = 0;
        for (uint32_t id : ids) {
            const std::vector<double> out = readUnits(*target.channel(id), IRect(IPoint(), targetSize));
            const double mx = maxOf(target.channelType(id));
            for (int y = 0; y < targetSize.height; ++y)
                for (int x = 0; x < targetSize.width; ++x) {
                    const size_t i = size_t(y) * targetSize.width + x;
                    const bool inside = intersects(rects, IRect(x, y, x + 1, y + 1));
                    if (!inside) {
                        ASSERT_EQ(out[i], b[id][i]) << "outside the rects at " << x << "," << y;
                        continue;
                    }
                    const size_t j = size_t(y - offset.y) * layerSize.width + (x - offset.x);
                    const double ab = b[13][i] / maxOf(t.targetAlpha), as = l[13][j] / maxOf(t.layerAlpha);
                    double want;
                    if (id == 13) {
                        want = ab + as * opacity - ab * as * opacity;
                    } else if (t.cmykOnly) {
                        want =
                            1.0 - vftest::compositeReference(blend, 1.0 - b[id][i] / mx, colourAlpha[i] / mx,
                                                             1.0 - l[id][j] / maxOf(t.layer), as, opacity);
                    } else {
                        want = vftest::compositeReference(blend, b[id][i] / mx, colourAlpha[i] / mx,
                                                          l[id][j] / maxOf(t.layer), as, opacity);
                    }
                    const double diff = std::abs(out[i] - want * mx);
                    // The alpha step of the combine functions works on the layer alpha's own grid:
                    // one step of it, in target elements, is as close as it can come.
                    const double alphaStep =
                        t.layerAlpha == TypeFloat ? 0.0 : maxOf(t.targetAlpha) / maxOf(t.layerAlpha);
                    // An integer alpha rounds to its own grid, whatever its colours' type.
                    const double alphaRounding = t.targetAlpha == TypeFloat ? 0.0 : 0.5 + 1e-3;
                    const double tolerance =
                        id == 13 ? std::max({maxOf(t.targetAlpha) * t.tolerance / maxOf(t.target), alphaStep,
                                             alphaRounding})
                                 : t.tolerance;
                    ++compared;
                    if (id != 13 && steps && diff > tolerance) {
                        ++stepped; // across a step of the rule; counted, and kept rare below
                        continue;
                    }
                    if (id != 13)
                        worst = std::max(worst, diff);
                    ASSERT_LE(diff, tolerance) << "channel " << id << " at " << x << "," << y << ": "
                                               << out[i] << " against " << want * mx;
                }
        }
        EXPECT_LE(stepped * 200, compared) << "elements across a step";
        if (steps)
            std::cout << m.name << ", " << t.name << ": " << stepped << " of " << compared
                      << " colour elements across a step of the rule\n";
        worstOfType = std::max(worstOfType, worst);
    }
    std::cout << "largest colour difference from the double reference, " << t.name << ": " << worstOfType
              << " (units of one element)\n";
}

TEST(CombineFunctions, EveryModeMatchesTheCompositingRuleOnUniformTypes)
{
    const TypeCase types[] = {{TypeU8, TypeU8, TypeU8, TypeU8, "8-bit", 1.0},
                              {TypeU16, TypeU16, TypeU16, TypeU16, "16-bit", 2.0},
                              {TypeFloat, TypeFloat, TypeFloat, TypeFloat, "float", 2e-6}};
    for (const TypeCase& t : types)
        compareWithReference(t, modes());
}

// The separable modes on mixed tuples of element types: every family takes them all.
TEST(CombineFunctions, SeparableModesMatchTheCompositingRuleOnMixedTypes)
{
    std::vector<ModeCase> list;
    for (const ModeCase& m : modes())
        if (std::string(m.name) != "Normal")
            list.push_back(m);
    // Bounds per destination type: one element in 8 bits and two in 16 (the single-precision
    // composite and the row kernels' ties), 2e-6 in float.
    const TypeCase types[] = {
        {TypeU8, TypeU8, TypeFloat, TypeU16, "8-bit over float, 16-bit layer alpha", 1.0},
        {TypeU8, TypeU16, TypeU16, TypeU8, "8-bit with 16-bit alpha over 16-bit", 1.0},
        {TypeU16, TypeU16, TypeU8, TypeFloat, "16-bit over 8-bit, float layer alpha", 2.0},
        {TypeFloat, TypeFloat, TypeU16, TypeU16, "float over 16-bit", 2e-6}};
    for (const TypeCase& t : types)
        compareWithReference(t, list);
}

// On a target whose colour channels are all inks, linear burn, linear dodge, subtract, divide,
// difference and exclusion compose the complements of backdrop and layer and store the complement
// of the result; colour burn and colour dodge, darken and lighten, multiply and screen swap to each
// other's family, which on the inks themselves gives that same complement of the mode on the
// complements. The other modes leave the inks as they are, and have their own tests.
TEST(CombineFunctions, ComplementingModesMatchTheCompositingRuleOnCmykOnlyTargets)
{
    std::vector<ModeCase> list;
    for (const ModeCase& m : modes())
        if (std::string(m.name) == "LinearBurn" || std::string(m.name) == "LinearDodge" ||
            std::string(m.name) == "Subtract" || std::string(m.name) == "Divide" ||
            std::string(m.name) == "Difference" || std::string(m.name) == "Exclusion" ||
            std::string(m.name) == "ColorBurn" || std::string(m.name) == "ColorDodge" ||
            std::string(m.name) == "Darken" || std::string(m.name) == "Lighten" ||
            std::string(m.name) == "Multiply" || std::string(m.name) == "Screen")
            list.push_back(m);
    ASSERT_EQ(list.size(), 12u);
    // The same bounds per destination type as on RGB targets.
    const TypeCase types[] = {
        {TypeU8, TypeU8, TypeU8, TypeU8, "CMYK 8-bit", 1.0, true},
        {TypeU8, TypeU8, TypeFloat, TypeU16, "CMYK 8-bit over float, 16-bit layer alpha", 1.0, true},
        {TypeU16, TypeU16, TypeU8, TypeFloat, "CMYK 16-bit over 8-bit, float layer alpha", 2.0, true},
        {TypeU16, TypeU8, TypeFloat, TypeFloat, "CMYK 16-bit with 8-bit alpha over float", 2.0, true},
        {TypeFloat, TypeFloat, TypeU16, TypeU8, "CMYK float over 16-bit, 8-bit layer alpha", 2e-6, true}};
    for (const TypeCase& t : types)
        compareWithReference(t, list);
}

// The Lab a and b channels of the darkening, lightening, burn and dodge modes take the plus-ab
// family, whatever the mode, on every tuple: 16-bit and float Lab targets under layers of other
// types, with the bounds of the RGB targets.
TEST(CombineFunctions, LabAAndBChannelsTakePlusAbOnMixedTypes)
{
    const std::vector<std::string> names = {"Darken",  "Multiply", "ColorBurn",  "LinearBurn",
                                            "Lighten", "Screen",   "ColorDodge", "LinearDodge"};
    std::vector<ModeCase> list;
    for (const ModeCase& m : modes())
        if (std::find(names.begin(), names.end(), m.name) != names.end())
            list.push_back(m);
    ASSERT_EQ(list.size(), names.size());
    const TypeCase types[] = {
        {TypeU16, TypeU16, TypeU8, TypeFloat, "Lab 16-bit over 8-bit, float layer alpha", 2.0, false, true},
        {TypeU16, TypeU8, TypeFloat, TypeU16, "Lab 16-bit with 8-bit alpha over float", 2.0, false, true},
        {TypeFloat, TypeFloat, TypeU16, TypeU8, "Lab float over 16-bit, 8-bit layer alpha", 2e-6, false,
         true},
        {TypeFloat, TypeFloat, TypeU8, TypeFloat, "Lab float over 8-bit", 2e-6, false, true}};
    for (const TypeCase& t : types)
        compareWithReference(t, list);
}

struct Scene {
    PixelPlane target, layer;
    DataChannel layerAlpha;
    RectList rects;
};

// Opaque backdrop and layer of one set and type, every channel at the given unit values.
Scene opaqueScene(ChannelSet set, int type, double backdrop, double layer, ISize size = ISize(64, 64))
{
    Scene s{PixelPlane(set | kAlpha, type, size, {}), PixelPlane(set | kAlpha, type, size, {}),
            DataChannel(size, type), RectList()};
    for (uint32_t id = 1; id <= 12; ++id)
        if (set & channelBit(id)) {
            fillUnit(s.target, id, backdrop);
            fillUnit(s.layer, id, layer);
        }
    fillUnit(s.target, 13, 1.0);
    fillUnit(s.layer, 13, 1.0);
    s.layerAlpha = *s.layer.channel(13);
    s.rects.unite(IRect(IPoint(), size));
    return s;
}

double unitAt(const PixelPlane& p, uint32_t id, int x = 3, int y = 3)
{
    return readUnits(*p.channel(id), IRect(x, y, x + 1, y + 1))[0] / maxOf(p.channelType(id));
}

void run(CombineFunction fn, Scene& s, ChannelSet channels, float opacity = 1.0f)
{
    const DataChannel alpha(*s.target.channel(13));
    fn(s.target, s.rects, channels, s.target, &alpha, s.layer, s.layerAlpha, IPoint(), IPoint(), opacity,
       nullptr);
}

TEST(CombineFunctions, DarkenOnRgbAndOnCmykOnly)
{
    Scene rgb = opaqueScene(RgbSet, TypeFloat, 0.2, 0.6);
    run(&CombineDarken, rgb, RgbSet | kAlpha);
    EXPECT_NEAR(unitAt(rgb.target, 2), 0.2, 1e-6);
    Scene cmyk = opaqueScene(kCmyk, TypeFloat, 0.2, 0.6);
    run(&CombineDarken, cmyk, kCmyk | kAlpha);
    EXPECT_NEAR(unitAt(cmyk.target, 5), 0.6, 1e-6) << "the lighten family on ink values";
}

TEST(CombineFunctions, DifferenceOfIdenticalImages)
{
    Scene rgb = opaqueScene(RgbSet, TypeU8, 0.4, 0.4);
    run(&CombineDifference, rgb, RgbSet | kAlpha);
    EXPECT_EQ(unitAt(rgb.target, 3), 0.0);
    Scene cmyk = opaqueScene(kCmyk, TypeU8, 0.4, 0.4);
    run(&CombineDifference, cmyk, kCmyk | kAlpha);
    for (uint32_t id = 5; id <= 8; ++id)
        EXPECT_EQ(unitAt(cmyk.target, id), 1.0) << "full ink in channel " << id;
}

TEST(CombineFunctions, MultiplyOnFloatLabTakesPlusAbForAAndB)
{
    const ChannelSet lab = channelBit(9) | channelBit(10) | channelBit(11);
    Scene s = opaqueScene(lab, TypeFloat, 0.5, 0.5);
    fillUnit(s.target, 9, 0.8);
    fillUnit(s.layer, 9, 0.5);
    run(&CombineMultiply, s, lab | kAlpha);
    EXPECT_NEAR(unitAt(s.target, 9), 0.4, 1e-6);
    EXPECT_NEAR(unitAt(s.target, 10), 0.5, 1e-6);
    EXPECT_NEAR(unitAt(s.target, 11), 0.5, 1e-6);
}

TEST(CombineFunctions, OverlayOnCmykUsesTheStoredInk)
{
    Scene s = opaqueScene(kCmyk, TypeFloat, 0.25, 0.5);
    run(&CombineOverlay, s, kCmyk | kAlpha);
    EXPECT_NEAR(unitAt(s.target, 6), 0.25, 1e-6) << "2 x 0.25 x 0.5, no complements";
}

TEST(CombineFunctions, RgbWithCmykIsNotCmykOnly)
{
    Scene s = opaqueScene(RgbSet | kCmyk, TypeFloat, 0.2, 0.6);
    run(&CombineDarken, s, RgbSet | kCmyk | kAlpha);
    EXPECT_NEAR(unitAt(s.target, 5), 0.2, 1e-6) << "darken itself";
}

TEST(CombineFunctions, TheIndexedChannelIsBlendedNumerically)
{
    Scene s = opaqueScene(channelBit(12), TypeU8, 100.0 / 255, 60.0 / 255);
    run(&CombineLighten, s, channelBit(12) | kAlpha);
    EXPECT_EQ(unitAt(s.target, 12) * 255, 100.0);
    run(&CombineDarken, s, channelBit(12) | kAlpha);
    EXPECT_EQ(unitAt(s.target, 12) * 255, 60.0);
}

TEST(CombineFunctions, TheChannelMaskDecidesWhatChanges)
{
    // Without id 13 the alpha stays, while the colours blend against it.
    Scene s = opaqueScene(RgbSet, TypeFloat, 0.2, 0.6);
    fillUnit(s.target, 13, 0.5);
    run(&CombineMultiply, s, RgbSet, 0.5f);
    EXPECT_NEAR(unitAt(s.target, 13), 0.5, 1e-7);
    const double as = 0.5, ab = 0.5, ao = ab + as - ab * as;
    EXPECT_NEAR(unitAt(s.target, 2), (0.2 * ab * (1 - as) + 0.6 * as * (1 - ab) + ab * as * 0.12) / ao, 1e-6);

    // Only id 13 changes only the alpha.
    Scene a = opaqueScene(RgbSet, TypeFloat, 0.2, 0.6);
    fillUnit(a.target, 13, 0.5);
    run(&CombineScreen, a, kAlpha, 0.5f);
    EXPECT_NEAR(unitAt(a.target, 13), 0.75, 1e-6);
    EXPECT_NEAR(unitAt(a.target, 2), 0.2, 1e-7);

    // A channel the layer lacks is skipped.
    Scene g = opaqueScene(RgbSet, TypeFloat, 0.2, 0.6);
    g.layer.removeChannel(3);
    run(&CombineLighten, g, RgbSet | kAlpha);
    EXPECT_NEAR(unitAt(g.target, 3), 0.2, 1e-7);
    EXPECT_NEAR(unitAt(g.target, 2), 0.6, 1e-7);
}

TEST(CombineFunctions, UnsupportedTypesSkipTheColoursAndStillCombineTheAlpha)
{
    // A layer of double-precision colour over an 8-bit backdrop: no blend family has members for it.
    Scene s = opaqueScene(RgbSet, TypeU8, 0.2, 0.6);
    PixelPlane layerD(RgbAlphaSet, TypeDouble, ISize(64, 64), {});
    fillUnit(layerD, 2, 0.6);
    fillUnit(layerD, 13, 1.0);
    fillUnit(s.target, 13, 0.0);
    const DataChannel alpha(*s.target.channel(13));
    CombineLinearDodge(s.target, s.rects, RgbSet | kAlpha, s.target, &alpha, layerD, s.layerAlpha, IPoint(),
                       IPoint(), 1.0f, nullptr);
    EXPECT_NEAR(unitAt(s.target, 2), 51.0 / 255, 1e-9);
    EXPECT_EQ(unitAt(s.target, 13), 1.0);

    // A 16-bit layer is a tuple the family takes: over a transparent backdrop the layer colour itself.
    Scene d = opaqueScene(RgbSet, TypeU8, 0.2, 0.6);
    PixelPlane layer16(RgbAlphaSet, TypeU16, ISize(64, 64), {});
    fillUnit(layer16, 2, 0.6);
    fillUnit(layer16, 13, 1.0);
    fillUnit(d.target, 13, 0.0);
    const DataChannel dAlpha(*d.target.channel(13));
    CombineLinearDodge(d.target, d.rects, RgbSet | kAlpha, d.target, &dAlpha, layer16, d.layerAlpha, IPoint(),
                       IPoint(), 1.0f, nullptr);
    EXPECT_EQ(unitAt(d.target, 2), 153.0 / 255);
}

// A backdrop alpha of another element type than the colour is read as its converted copy: the
// colours come out as over a backdrop whose alpha was converted beforehand, in every family frame
// (Normal, a separable mode, a non-separable one), on tiles that the region crosses.
TEST(CombineFunctions, ABackdropAlphaOfAnotherTypeIsReadConverted)
{
    struct Case {
        const char* mode;
        CombineFunction fn;
        int colourType, alphaType;
    };
    const Case cases[] = {
        {"Normal", &CombineNormal, TypeU8, TypeU16},     {"Normal", &CombineNormal, TypeU16, TypeFloat},
        {"Normal", &CombineNormal, TypeFloat, TypeU8},   {"Multiply", &CombineMultiply, TypeU8, TypeFloat},
        {"Multiply", &CombineMultiply, TypeU16, TypeU8}, {"Color", &CombineColor, TypeU8, TypeU16},
        {"Color", &CombineColor, TypeFloat, TypeU16},
    };
    const IRect all(0, 0, 80, 70);
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        PixelPlane backdrop(RgbSet, c.colourType, all.size(), {});
        backdrop.setChannelType(13, c.alphaType);
        randomize(backdrop, RgbAlphaSet, rng);
        PixelPlane layer(RgbAlphaSet, c.colourType, all.size(), {});
        randomize(layer, RgbAlphaSet, rng);
        RectList rects;
        rects.unite(IRect(5, 3, 75, 68));

        PixelPlane mixed(backdrop);
        const DataChannel mixedAlpha(*mixed.channel(13));
        PixelPlane converted(backdrop);
        converted.setChannel(13, DataChannel(*backdrop.channel(13), c.colourType));
        const DataChannel convertedAlpha(*converted.channel(13));
        tBufferMgr<PixelPlane> buffers;
        c.fn(mixed, rects, RgbSet, mixed, &mixedAlpha, layer, *layer.channel(13), IPoint(), IPoint(), 0.7f,
             &buffers);
        c.fn(converted, rects, RgbSet, converted, &convertedAlpha, layer, *layer.channel(13), IPoint(),
             IPoint(), 0.7f, &buffers);
        for (uint32_t id = 2; id <= 4; ++id) {
            EXPECT_EQ(readUnits(*mixed.channel(id), all), readUnits(*converted.channel(id), all))
                << c.mode << " colour " << c.colourType << " alpha " << c.alphaType << " channel " << id;
            EXPECT_NE(readUnits(*mixed.channel(id), all), readUnits(*backdrop.channel(id), all))
                << c.mode << " colour " << c.colourType << " alpha " << c.alphaType << " channel " << id;
        }
        EXPECT_EQ(mixed.channelType(13), c.alphaType);
    }
}

// Each separable mode and Normal into a copy whose tiles it shares with the backdrop (whole
// tiles are then made private without being copied first) gives what it gives into a target of
// its own, under every kernel the operators choose: layer alphas partial, uniformly zero or full,
// the backdrop's opaque in places, full and partial opacity; and the backdrop keeps its elements.
TEST(CombineFunctions, EveryModeIntoACopySharingItsTilesEqualsTheModeIntoAnOwnedTarget)
{
    const ISize size(200, 130);
    const IRect all(IPoint(), size);
    std::mt19937 rng(23);
    PixelPlane backdrop(RgbAlphaSet, TypeU8, size, {});
    randomize(backdrop, RgbAlphaSet, rng);
    PixelPlane layer(RgbAlphaSet, TypeU8, size, {});
    randomize(layer, RgbAlphaSet, rng);
    const uint8_t zero = 0, full = 255;
    layer.channelForWrite(13)->fillRect(IRect(0, 0, 64, 64), &zero);
    layer.channelForWrite(13)->fillRect(IRect(64, 0, 128, 64), &full);
    backdrop.channelForWrite(13)->fillRect(IRect(0, 64, 128, 128), &full);
    RectList rects;
    rects.unite(IRect(0, 0, 192, 128));
    rects.unite(IRect(192, 0, 200, 5));
    const std::vector<double> kept = readUnits(*backdrop.channel(2), all);
    for (const ModeCase& mode : modes())
        for (const float opacity : {1.0f, 0.6f}) {
            PixelPlane owned(RgbAlphaSet, TypeU8, size, {});
            for (uint32_t id : {2u, 3u, 4u, 13u})
                writeUnits(*owned.channelForWrite(id), all, readUnits(*backdrop.channel(id), all));
            PixelPlane copy(backdrop);
            for (PixelPlane* target : {&owned, &copy}) {
                const DataChannel* alpha = target->channel(13);
                mode.fn(*target, rects, RgbAlphaSet, *target, alpha, layer, *layer.channel(13), IPoint(),
                        IPoint(), opacity, nullptr);
            }
            for (uint32_t id : {2u, 3u, 4u, 13u})
                EXPECT_EQ(readUnits(*copy.channel(id), all), readUnits(*owned.channel(id), all))
                    << mode.name << " opacity " << opacity << " channel " << id;
        }
    EXPECT_EQ(readUnits(*backdrop.channel(2), all), kept);
}

TEST(CombineFunctions, DissolveCopiesWholeLayerPixelsWhereItsAlphaIsNotZero)
{
    Scene s = opaqueScene(RgbSet, TypeU8, 0.2, 0.6);
    fillUnit(s.target, 13, 0.0);
    const uint8_t zero = 0;
    s.layerAlpha.fillRect(IRect(0, 0, 32, 64), &zero);
    run(&CombineDissolve, s, RgbSet | kAlpha, 0.25f);
    EXPECT_NEAR(unitAt(s.target, 2, 40, 3), 153.0 / 255, 1e-9) << "copied whole, whatever the opacity";
    EXPECT_NEAR(unitAt(s.target, 2, 10, 3), 51.0 / 255, 1e-9) << "kept where the alpha is 0";
    EXPECT_NEAR(unitAt(s.target, 13, 40, 3), 64.0 / 255, 1.0 / 255) << "the opacity acts in the alpha step";
    EXPECT_EQ(unitAt(s.target, 13, 10, 3), 0.0);
}

TEST(CombineFunctions, ScratchPlanesByNameAndType)
{
    tBufferMgr<PixelPlane> buffers;
    PixelPlane& p = buffers.GetBuffer("CmbFn_HSL", TypeFloat, ISize(100, 80), RgbSet, true);
    EXPECT_EQ(p.size(), ISize(100, 80));
    EXPECT_EQ(p.channels(), ChannelSet(RgbSet));
    EXPECT_EQ(p.channelType(2), TypeFloat);
    fillUnit(p, 2, 0.5);

    PixelPlane& q = buffers.GetBuffer("CmbFn_HSL", TypeFloat, ISize(120, 60), RgbSet, true);
    EXPECT_EQ(&q, &p);
    EXPECT_EQ(q.size(), ISize(120, 60));
    EXPECT_EQ(unitAt(q, 2), 0.0) << "an exact resize blanks";
    fillUnit(q, 2, 0.5);

    PixelPlane& r = buffers.GetBuffer("CmbFn_HSL", TypeFloat, ISize(50, 50), RgbSet, false);
    EXPECT_EQ(&r, &p);
    EXPECT_EQ(r.size(), ISize(120, 60));
    EXPECT_EQ(unitAt(r, 2), 0.5) << "kept without a resize";

    PixelPlane& e = buffers.GetBuffer("CmbFn_HSL", TypeU8, ISize(50, 50), RgbSet, false);
    EXPECT_NE(&e, &p);
    EXPECT_EQ(e.channelType(2), TypeU8);

    PixelPlane& w = buffers.GetBuffer("CmbFn_HSL", TypeFloat, ISize(50, 50), RgbSet | kAlpha, false);
    EXPECT_EQ(&w, &p);
    EXPECT_EQ(w.channels(), ChannelSet(RgbSet | kAlpha));
    EXPECT_EQ(unitAt(w, 2), 0.5) << "the other channels are kept";
}

} // namespace
