// Colour values: construction from toolkit colours, Lab and pixels; writing pixels directly and
// through the colour engine; comparison; the settings form.

#include "pixels/ColorExchange.h"

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/ColorConversion.h"
#include "pixels/DragAndDropColorExchange.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::CMM::cProfile;

namespace {

// Elements lie in the pixel in the order of the ids, since each append goes behind the one before,
// and they share one type. {ChannelGray, ChannelAlpha} at TypeU8 therefore puts gray in byte 0 and
// alpha in byte 1.
PixelFormat formatOf(std::initializer_list<uint32_t> ids, int type)
{
    PixelFormat f;
    for (uint32_t id : ids)
        f.append(id, type);
    return f;
}

// Copies the full set of ComponentCount components, so one comparison also covers those the kind
// does not use. The floats are compared exactly, which suits values such as 0, 0.25 and 1 but not
// the results of a conversion.
std::vector<float> comps(const ColorExchange& c)
{
    return std::vector<float>(c.components(), c.components() + ColorExchange::ComponentCount);
}

// Leaves the value without a profile and component 4 at the constructor's 0. Nothing is clamped
// here: the range and NaN tests need odd components to arrive unchanged.
ColorExchange rgb(float r, float g, float b, float a = 1.0f)
{
    ColorExchange c(ColorExchange::KindRGB);
    c.setComponent(0, r);
    c.setComponent(1, g);
    c.setComponent(2, b);
    c.setComponent(3, a);
    return c;
}

} // namespace

TEST(ColorExchange, ConstructionFromKindColourAndLab)
{
    EXPECT_EQ(comps(ColorExchange(ColorExchange::KindRGB)), (std::vector<float>{0, 0, 0, 1.0f, 0}));
    // The fourth component is 1 whatever the kind, even where it is CMYK's black.
    EXPECT_EQ(comps(ColorExchange(ColorExchange::KindCMYK)), (std::vector<float>{0, 0, 0, 1.0f, 0}));

    const ColorExchange red(QColor(255, 0, 0, 128));
    EXPECT_EQ(red.kind(), ColorExchange::KindRGB);
    EXPECT_FALSE(red.profile());
    EXPECT_FLOAT_EQ(red.component(0), 1.0f);
    EXPECT_FLOAT_EQ(red.component(1), 0.0f);
    // 128 / 255 is about 0.50196. QColor keeps its channels as 16-bit integers, hence a tolerance
    // instead of an exact comparison.
    EXPECT_NEAR(red.component(3), 128.0 / 255.0, 1e-6);

    // Components hold Lab scaled to 0..1: L / 100 and (a or b + 128) / 255.99609375. So 50 gives
    // 0.5, -128 gives 0, and 127.99609375, the top of the range, gives exactly 1.
    const ColorExchange lab(Zenfa::CMM::sCIELab{50.0f, -128.0f, 127.99609375f});
    EXPECT_EQ(lab.kind(), ColorExchange::KindLab);
    EXPECT_FLOAT_EQ(lab.component(0), 0.5f);
    EXPECT_FLOAT_EQ(lab.component(1), 0.0f);
    EXPECT_FLOAT_EQ(lab.component(2), 1.0f);
    EXPECT_FLOAT_EQ(lab.component(3), 1.0f);
}

TEST(ColorExchange, ReadingPixels)
{
    // Bytes are in the format's order, blue first, while components are in the kind's order, red
    // first. Component 0 must therefore come from the third byte, and a mix-up of the two orders
    // shows because blue and red differ.
    const uint8_t bgra[4] = {0, 128, 255, 255};
    const cProfile::ptr_t profile = vftest::profileOf("RGB ");
    const ColorExchange a(PixelFormat::bgra8(), profile, bgra);
    EXPECT_EQ(a.kind(), ColorExchange::KindRGB);
    EXPECT_EQ(a.profile(), profile);
    EXPECT_FLOAT_EQ(a.component(0), 1.0f);
    EXPECT_FLOAT_EQ(a.component(1), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(a.component(2), 0.0f);
    EXPECT_FLOAT_EQ(a.component(3), 1.0f);

    const uint16_t rgb16[3] = {65535, 0, 32768};
    const ColorExchange b(formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeU16), nullptr, rgb16);
    EXPECT_FLOAT_EQ(b.component(0), 1.0f);
    EXPECT_FLOAT_EQ(b.component(3), 1.0f) << "a pixel without alpha reads as opaque";

    // One colour channel is enough to settle the kind. The colours the format lacks read as 0 and
    // the missing alpha as 1.
    const float green[1] = {0.25f};
    const ColorExchange c(formatOf({ChannelGreen}, TypeFloat), nullptr, green);
    EXPECT_EQ(c.kind(), ColorExchange::KindRGB);
    EXPECT_EQ(comps(c), (std::vector<float>{0, 0.25f, 0, 1.0f, 0}));

    const uint16_t mask[1] = {65535};
    // A mask id names no colour kind, so the value remembers the channel instead. A real profile
    // is passed in on purpose, to see it dropped.
    const ColorExchange d(formatOf({ChannelMask}, TypeU16), profile, mask);
    EXPECT_EQ(d.kind(), ColorExchange::KindPlain);
    EXPECT_EQ(d.channel(), ChannelMask);
    EXPECT_FALSE(d.profile()) << "a plain value never keeps a profile";
    EXPECT_FLOAT_EQ(d.component(0), 1.0f);

    // Colour ids of two kinds make a plain value; without a pixel the kind's defaults.
    const ColorExchange e(formatOf({ChannelRed, ChannelCyan, ChannelAlpha}, TypeU8), nullptr, nullptr);
    EXPECT_EQ(e.kind(), ColorExchange::KindPlain);
    EXPECT_EQ(e.channel(), ChannelAlpha);
    // A plain value has its default 1 in component 1, where the colour kinds made above have it in
    // component 3.
    EXPECT_EQ(comps(e), (std::vector<float>{0, 1.0f, 0, 0, 0}));
    const ColorExchange f(formatOf({ChannelL, ChannelA, ChannelB}, TypeU8), nullptr, nullptr);
    EXPECT_EQ(f.kind(), ColorExchange::KindLab);
    EXPECT_EQ(comps(f), (std::vector<float>{0, 0, 0, 1.0f, 0}));
}

TEST(ColorExchange, DirectWrites)
{
    ColorExchange plain(formatOf({ChannelAlpha}, TypeFloat), nullptr, nullptr);
    plain.setComponent(0, 0.5f);
    uint8_t grayAlpha[2] = {};
    // The value goes into the gray element although its own channel is alpha; the alpha element
    // takes component 1, still at its default 1. Hence 0.5 * 255 = 127.5, rounded up to 128,
    // beside a full 255.
    plain.toPixel(formatOf({ChannelGray, ChannelAlpha}, TypeU8), nullptr, grayAlpha);
    EXPECT_EQ(grayAlpha[0], 128);
    EXPECT_EQ(grayAlpha[1], 255);

    // The third element is a sentinel behind a format of two. The others both take the plain
    // value, whatever its channel: 0.5 * 65535 = 32767.5, rounded to 32768.
    uint16_t extras[3] = {1, 2, 3};
    plain.toPixel(formatOf({ChannelMask, ChannelSelection}, TypeU16), nullptr, extras);
    EXPECT_EQ(extras[0], 32768);
    EXPECT_EQ(extras[1], 32768);
    EXPECT_EQ(extras[2], 3) << "nothing beyond the format";

    // Same kind, no profiles: copied by channel id without the engine; missing alpha is full.
    uint16_t rgb16[4] = {};
    rgb(1.0f, 0.5f, 0.0f)
        .toPixel(formatOf({ChannelRed, ChannelGreen, ChannelBlue, ChannelMask}, TypeU16), nullptr, rgb16);
    EXPECT_EQ(rgb16[0], 65535);
    EXPECT_EQ(rgb16[1], 32768);
    EXPECT_EQ(rgb16[2], 0);
    // An RGB value has nothing to offer a mask element, so it is written full rather than left at
    // the 0 it held before.
    EXPECT_EQ(rgb16[3], 65535);

    uint8_t bgra[4] = {};
    // An alpha of 0 must be written as 0 and must not scale the colours: 0.6, 0.4 and 0.2 times
    // 255 still give 153, 102 and 51.
    rgb(0.2f, 0.4f, 0.6f, 0.0f).toPixel(PixelFormat::bgra8(), nullptr, bgra);
    EXPECT_EQ(bgra[0], 153);
    EXPECT_EQ(bgra[1], 102);
    EXPECT_EQ(bgra[2], 51);
    EXPECT_EQ(bgra[3], 0);
}

TEST(ColorExchange, OutOfRangeComponentsNeverWrapIntegerTargets)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint8_t out[4] = {};
    // The limits must apply before the cast to an integer: 1.5 * 255 is about 382, which cut to a
    // byte would be 126. NaN fails every ordered comparison, so a clamp has to treat it
    // deliberately to end at 0.
    rgb(1.5f, -0.01f, nan, 2.0f)
        .toPixel(formatOf({ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}, TypeU8), nullptr, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 255);
    // Float targets take the components as they are.
    float f[4] = {};
    rgb(1.5f, -0.01f, 0.0f).toPixel(rgbaFloatFormat(), nullptr, f);
    EXPECT_FLOAT_EQ(f[0], 1.5f);
    EXPECT_FLOAT_EQ(f[1], -0.01f);
}

TEST(ColorExchange, ConversionsThroughTheEngine)
{
    // White and black keep their meaning in every kind.
    const ColorExchange white = rgb(1, 1, 1);
    ColorExchange lab(ColorExchange::KindLab);
    white.convertTo(lab);
    EXPECT_NEAR(lab.component(0), 1.0f, 0.01f);
    // Neutral a and b are 0 in Lab, which the component scale stores as 128 / 255.99609375, about
    // 0.500008. The tolerance of 0.01 is roughly 2.5 units of a or b.
    EXPECT_NEAR(lab.component(1), 128.0f / 255.99609375f, 0.01f);
    EXPECT_NEAR(lab.component(2), 128.0f / 255.99609375f, 0.01f);
    EXPECT_FLOAT_EQ(lab.component(3), 1.0f);
    EXPECT_EQ(lab.kind(), ColorExchange::KindLab) << "the target keeps its kind";

    ColorExchange gray(ColorExchange::KindGray);
    rgb(0, 0, 0, 0.25f).convertTo(gray);
    EXPECT_NEAR(gray.component(0), 0.0f, 0.01f);
    // Gray keeps its alpha in component 1, not 3, so the value has to move between components on
    // the way. One step of 16 bits is allowed as error.
    EXPECT_NEAR(gray.component(1), 0.25f, 1.0f / 65535) << "alpha passes through as an extra channel";

    // A mid gray into RGB comes out neutral.
    ColorExchange midGray(ColorExchange::KindGray);
    midGray.setComponent(0, 0.5f);
    uint8_t rgb8[3] = {};
    midGray.toPixel(formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeU8), nullptr, rgb8);
    // Neutrality is checked exactly, the level only within 12 of 128, because the gray and the RGB
    // profile need not share a tone curve.
    EXPECT_EQ(rgb8[0], rgb8[1]);
    EXPECT_EQ(rgb8[1], rgb8[2]);
    EXPECT_NEAR(rgb8[0], 128, 12);

    // RGB to Lab and back returns close to the start.
    const ColorExchange start = rgb(0.8f, 0.3f, 0.1f);
    ColorExchange viaLab(ColorExchange::KindLab);
    start.convertTo(viaLab);
    ColorExchange back(ColorExchange::KindRGB);
    // Both legs start without a profile, so each must settle on the same defaults for the colour
    // to come back.
    viaLab.convertTo(back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back.component(i), start.component(i), 0.01f) << i;

    // A plain value into a colour target goes through the gray layout.
    ColorExchange plain(formatOf({ChannelExtra}, TypeFloat), nullptr, nullptr);
    // As a gray level 1 means white, which in CMYK is no ink. The limit of 2000 is about 3% of
    // 65535 and leaves room for the profile's rounding.
    plain.setComponent(0, 1.0f);
    uint16_t cmyk[4] = {1, 1, 1, 1};
    plain.toPixel(formatOf({ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack}, TypeU16), nullptr,
                  cmyk);
    for (uint16_t v : cmyk)
        EXPECT_LT(v, 2000) << "white takes (almost) no ink";

    // Neither the value's nor the caller's profile is changed by the default profiles.
    cProfile::ptr_t none;
    // Different kinds and no profile on either side force the use of defaults. makeCMMProcessing
    // fills in null profiles it is handed, so toPixel has to work on copies for the caller's
    // pointer to stay null.
    rgb(0.5f, 0.5f, 0.5f).toPixel(formatOf({ChannelGray}, TypeU8), none, rgb8);
    EXPECT_FALSE(none);
}

TEST(ColorExchange, ToQColor)
{
    // A plain value becomes a gray QColor, and an opaque one, even though its channel is a mask.
    ColorExchange plain(formatOf({ChannelMask}, TypeFloat), nullptr, nullptr);
    plain.setComponent(0, 0.5f);
    const QColor p = plain.toQColor();
    EXPECT_NEAR(p.redF(), 0.5, 1e-3);
    EXPECT_EQ(p.alpha(), 255);

    ColorExchange gray(ColorExchange::KindGray);
    gray.setComponent(0, 0.25f);
    gray.setComponent(1, 0.5f);
    const QColor g = gray.toQColor();
    EXPECT_NEAR(g.greenF(), 0.25, 1e-3);
    EXPECT_NEAR(g.alphaF(), 0.5, 1e-3);

    const QColor c = rgb(0.2f, 0.4f, 0.6f, 0.8f).toQColor();
    EXPECT_NEAR(c.redF(), 0.2, 1e-3);
    EXPECT_NEAR(c.blueF(), 0.6, 1e-3);
    EXPECT_NEAR(c.alphaF(), 0.8, 1e-3);
    // A value built from a QColor is already rounded to what QColor stores, so two built from the
    // same one match exactly, alpha included.
    EXPECT_TRUE(ColorExchange(c).isEqual(ColorExchange(c), false));
}

TEST(ColorExchange, Equality)
{
    ColorExchange a(ColorExchange::KindGray), b(ColorExchange::KindGray);
    // Component 1 is gray's alpha, so the two differ in alpha alone. The second argument of
    // isEqual set to true ignores that difference; operator== does not.
    a.setComponent(1, 0.5f);
    EXPECT_TRUE(a.isEqual(b, true));
    EXPECT_FALSE(a.isEqual(b, false));
    EXPECT_FALSE(a == b);

    // Equality is not reflexive: an indexed value, or one holding a NaN, differs even from itself.
    // Code that looks for a value by comparing must not count on finding these.
    const ColorExchange indexed(ColorExchange::KindIndexed);
    EXPECT_FALSE(indexed.isEqual(indexed, false));

    ColorExchange nan = rgb(0, 0, 0);
    nan.setComponent(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan.isEqual(nan, false));

    // The fifth component is not part of an RGB value.
    ColorExchange x = rgb(0.1f, 0.2f, 0.3f), y = rgb(0.1f, 0.2f, 0.3f);
    y.setComponent(4, 9.0f);
    EXPECT_TRUE(x == y);
    EXPECT_FALSE(x.isEqual(ColorExchange(ColorExchange::KindLab), true)) << "kinds differ";

    // A profile equals none only when it is the kind's default.
    y.setProfile(defaultProfileOfKind(ColorExchange::KindRGB));
    ASSERT_TRUE(y.profile());
    // Asked in both directions, because the side without a profile is the one that has to be
    // resolved to the kind's default.
    EXPECT_TRUE(x == y);
    EXPECT_TRUE(y == x);
    y.setProfile(vftest::profileOf("RGB "));
    EXPECT_FALSE(x == y);
    ColorExchange z = y;
    EXPECT_TRUE(z == y) << "a copy shares the profile";
    // Profiles are told apart by object, not by content: a fresh one of the same colour space
    // already makes the values unequal.
    z.setProfile(vftest::profileOf("RGB "));
    EXPECT_FALSE(z == y) << "two different profile objects";

    ColorExchange p(formatOf({ChannelMask}, TypeFloat), nullptr, nullptr);
    ColorExchange q(formatOf({ChannelSelection}, TypeFloat), nullptr, nullptr);
    EXPECT_FALSE(p == q) << "channels differ";
    // The channel has to travel with the components, otherwise a swapped plain value would keep
    // its old meaning.
    p.swap(q);
    EXPECT_EQ(p.channel(), ChannelSelection);
    EXPECT_EQ(q.channel(), ChannelMask);
}

TEST(ColorExchange, SettingsForm)
{
    SettingsMap map;
    SettingsGroupRW root(&map, "colours");
    // Differs from every value saved below, so a load that falls back by mistake cannot pass as a
    // match.
    const ColorExchange fallback(QColor(1, 2, 3));

    struct Case {
        const char* name;
        ColorExchange value;
        // Expected in sorted order, where capitals come before small letters: "T" stands before
        // "a" and "colorSpace". The key "T" is present just where alpha is not 1, as the pair rgb
        // and rgbAlpha shows.
        QStringList keys;
        bool loadsEqual;
    };
    // With black in component 3, CMYK's alpha sits in component 4. Both are set to different
    // values so that exchanging them on save or load would be noticed.
    ColorExchange cmyk(ColorExchange::KindCMYK);
    cmyk.setComponent(0, 0.1f);
    cmyk.setComponent(3, 0.4f);
    cmyk.setComponent(4, 0.5f);
    ColorExchange plain(formatOf({ChannelSelection}, TypeFloat), nullptr, nullptr);
    plain.setComponent(0, 0.75f);
    ColorExchange lab(Zenfa::CMM::sCIELab{40.0f, 10.0f, -20.0f});
    lab.setComponent(3, 0.0f);
    ColorExchange gray(ColorExchange::KindGray);
    gray.setComponent(0, 0.3f);
    gray.setComponent(1, 1.0f); // the kind alone leaves gray's alpha at 0
    // An indexed value can be saved but not loaded: its keys are written, yet load answers with
    // the fallback.
    ColorExchange indexed(ColorExchange::KindIndexed);
    indexed.setComponent(0, 7.0f);
    const Case cases[] = {
        {"rgb", rgb(0.25f, 0.5f, 1.0f), {"B", "G", "R", "colorSpace"}, true},
        {"rgbAlpha", rgb(0.25f, 0.5f, 1.0f, 0.5f), {"B", "G", "R", "T", "colorSpace"}, true},
        {"cmyk", cmyk, {"C", "K", "M", "T", "Y", "colorSpace"}, true},
        {"lab", lab, {"L", "T", "a", "b", "colorSpace"}, true},
        {"gray", gray, {"L", "colorSpace"}, true},
        {"plain", plain, {"Extra", "L", "colorSpace"}, true},
        {"indexed", indexed, {"Extra", "L", "colorSpace"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left-overs of an earlier value are removed first.
        map.setValue(QString("colours/%1/stale").arg(c.name), 1);
        c.value.save(root, c.name);
        // The exact key list proves that save empties the group first; merely overwriting its own
        // keys would leave "stale" behind.
        QStringList keys = SettingsGroupRO(root, c.name).allKeys();
        keys.sort();
        EXPECT_EQ(keys, c.keys);
        const ColorExchange loaded = ColorExchange::load(root, c.name, fallback);
        if (c.loadsEqual)
            EXPECT_TRUE(loaded == c.value);
        else
            EXPECT_TRUE(loaded.isEqual(fallback, false));
    }
    // These numbers are the stored form of the kinds. Renumbering them would make settings already
    // saved load as another kind or as the default.
    EXPECT_EQ(map.value("colours/rgb/colorSpace").toInt(), 2);
    EXPECT_EQ(map.value("colours/indexed/colorSpace").toInt(), 5);
    EXPECT_EQ(map.value("colours/indexed/Extra").toInt(), 0);
    EXPECT_EQ(map.value("colours/plain/Extra").toInt(), int(ChannelSelection));

    // A profile other than the default is saved as Lab; the default profile is not.
    ColorExchange profiled = rgb(1, 1, 1);
    profiled.setProfile(defaultProfileOfKind(ColorExchange::KindRGB));
    profiled.save(root, "default");
    EXPECT_EQ(map.value("colours/default/colorSpace").toInt(), 2);

    ColorExchange wide{QColor(Qt::white)};
    wide.setComponent(3, 0.5f);
    // A second sRGB object: same colours, but not the registry's default object.
    cProfile::ptr_t other = Zenfa::CMM::makeSrgbProfile();
    ASSERT_TRUE(other);
    wide.setProfile(other);
    wide.save(root, "profiled");
    EXPECT_EQ(map.value("colours/profiled/colorSpace").toInt(), 4);
    EXPECT_FALSE(map.contains("colours/profiled/R"));
    // L is stored on the component scale, so white is 1.0 and not 100. Alpha survives the detour
    // through Lab.
    EXPECT_NEAR(map.value("colours/profiled/L").toDouble(), 1.0, 0.01);
    EXPECT_NEAR(map.value("colours/profiled/T").toDouble(), 0.5, 1e-4);

    // Missing or unknown kinds, and plain values of other channels, give the default.
    EXPECT_TRUE(ColorExchange::load(root, "absent", fallback) == fallback);
    map.setValue("colours/odd/colorSpace", 9);
    EXPECT_TRUE(ColorExchange::load(root, "odd", fallback) == fallback);
    // Kind 0 is a valid plain value, as the selection case above shows; here it is the channel in
    // Extra that load turns down.
    map.setValue("colours/alphaPlain/colorSpace", 0);
    map.setValue("colours/alphaPlain/Extra", 12);
    EXPECT_TRUE(ColorExchange::load(root, "alphaPlain", fallback) == fallback);
    // Missing components read as 0, missing alpha as opaque.
    map.setValue("colours/sparse/colorSpace", 2);
    map.setValue("colours/sparse/G", 0.5);
    EXPECT_TRUE(ColorExchange::load(root, "sparse", fallback) == rgb(0, 0.5f, 0));
}

TEST(ColorExchange, MetaTypeAndDragAndDrop)
{
    // Asked by name before this test first uses the type in a QVariant, since that use would
    // itself register it. The full name with its namespaces has to be known to Qt by then.
    const int id = QMetaType::type("Zenfa::DataStorage::ColorExchange");
    ASSERT_NE(id, QMetaType::UnknownType);
    const QVariant v = QVariant::fromValue(rgb(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(v.userType(), id);
    EXPECT_TRUE(v.value<ColorExchange>() == rgb(0.1f, 0.2f, 0.3f));

    DragAndDropColorExchange drop(rgb(0.5f, 0.5f, 0.5f));
    // Seen through the base class, as a drop handler receives it, so fromMimeData has to recognise
    // the object by its dynamic type. Other mime data and a null pointer both give null, which
    // leaves callers a single check.
    const QMimeData& asMime = drop;
    ASSERT_NE(DragAndDropColorExchange::fromMimeData(&asMime), nullptr);
    EXPECT_TRUE(*DragAndDropColorExchange::fromMimeData(&asMime) == rgb(0.5f, 0.5f, 0.5f));
    QMimeData plainMime;
    EXPECT_EQ(DragAndDropColorExchange::fromMimeData(&plainMime), nullptr);
    EXPECT_EQ(DragAndDropColorExchange::fromMimeData(nullptr), nullptr);
}
