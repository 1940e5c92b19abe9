// The non-separable blend modes: the frame they share (gray partners, the scratch plane, the
// channel mask, backdrops without a blend value of their own), Darker Color and Lighter Color with
// their vector form, Color and Luminosity, Hue and Saturation, each against values worked out
// by hand or a double-precision reference of the same steps.

#include "compositing/CombineFunctions.h"
#include "compositing/CombineNonSeparable.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;
namespace NS = Zenfa::Document::NonSeparable;

namespace {

// One over 255 as a float. The exact comparisons below need unit values formed by multiplying with
// this constant, since a division may round the last bit differently. 255 * kUnit8 rounds to
// exactly 1.0f, which lets full 8-bit values be compared with float inputs of 1.
constexpr float kUnit8 = 0.003921569f;
constexpr float kUnit16 = 1.5259022e-05f;
constexpr int kSide = 70; // crosses a tile edge in both directions

using Buffers = tBufferMgr<PixelPlane>;

RectList rectsOf(std::initializer_list<IRect> list)
{
    RectList r;
    for (const IRect& rect : list)
        r.unite(rect);
    return r;
}

RectList whole()
{
    return rectsOf({IRect(0, 0, kSide, kSide)});
}

// Stored value: 8-bit and 16-bit raw integers, floats as they are.
void fillRaw(DataChannel& ch, double raw, const IRect& r = IRect(0, 0, kSide, kSide))
{
    // Integer types take raw as a stored value and drop a fraction, so 100 is 100/255 in 8 bits
    // but 100/65535 in 16. A float or double plane takes the same number unscaled, so callers
    // choose raw values to suit the type.
    if (ch.type() == TypeU8) {
        const uint8_t v = uint8_t(raw);
        ch.fillRect(r, &v);
    } else if (ch.type() == TypeU16) {
        const uint16_t v = uint16_t(raw);
        ch.fillRect(r, &v);
    } else if (ch.type() == TypeDouble) {
        ch.fillRect(r, &raw);
    } else {
        const float v = float(raw);
        ch.fillRect(r, &v);
    }
}

// Reads one pixel as a unit float with the same multiplication the expected values use, so that
// integer planes can be compared with EXPECT_EQ. A double is narrowed to float, and floats are
// returned unclamped.
float unitAt(const DataChannel& ch, int x = 0, int y = 0)
{
    const IRect r(x, y, x + 1, y + 1);
    if (ch.type() == TypeU8) {
        uint8_t v = 0;
        getData(ch, r, &v, 1, 1);
        return float(v) * kUnit8;
    }
    if (ch.type() == TypeU16) {
        uint16_t v = 0;
        getData(ch, r, &v, 2, 1);
        return float(v) * kUnit16;
    }
    if (ch.type() == TypeDouble) {
        double d = 0;
        getData(ch, r, &d, 8, 1);
        return float(d);
    }
    float v = 0;
    getData(ch, r, &v, 4, 1);
    return v;
}

// The ids come out in ascending order, and the tests rely on it: the i-th raw value in plane() and
// the i-th result of blendValue() both belong to the i-th id listed here.
std::vector<uint32_t> idsOf(ChannelSet set)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 12; ++id)
        if (set & channelBit(id))
            ids.push_back(id);
    return ids;
}

// A plane of the colour set and alpha, each colour channel filled with its raw value.
PixelPlane plane(ChannelSet set, int type, const std::vector<double>& raw, double alphaRaw = -1)
{
    // Alpha is added whatever the set. The caller may pass more values than the set has colours,
    // and the surplus is ignored: four values for RgbSet fill three channels. With fewer values,
    // the remaining channels stay as the constructor left them.
    PixelPlane p(set | channelBit(ChannelAlpha), type, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    const std::vector<uint32_t> ids = idsOf(set);
    for (size_t i = 0; i < ids.size() && i < raw.size(); ++i)
        fillRaw(*p.channelForWrite(ids[i]), raw[i]);
    // A negative alphaRaw, the default, stands for the full alpha of the type, which the caller
    // then need not know. Zero is a real value and gives a transparent plane.
    if (alphaRaw < 0)
        p.channelForWrite(ChannelAlpha)->fillRectMax(IRect(0, 0, kSide, kSide));
    else
        fillRaw(*p.channelForWrite(ChannelAlpha), alphaRaw);
    return p;
}

// The target is passed as its own backdrop, colour and alpha alike, so the call overwrites its
// input: a test that needs the earlier state must copy the plane first. The default mask 0x3FFE
// has bits 1 to 13 set. A null buffers is passed where the blend needs no scratch plane.
void run(CombineFunction fn, PixelPlane& target, const PixelPlane& layer, Buffers* buffers,
         ChannelSet channels = 0x3FFE, const RectList& rects = whole(), float opacity = 1.0f)
{
    fn(target, rects, channels, target, target.channel(ChannelAlpha), layer, *layer.channel(ChannelAlpha),
       IPoint(0, 0), IPoint(0, 0), opacity, buffers);
}

// Finds the plane by the name and type under which the combine stored it, so it is meant to be
// called after run() with the same buffers. The returned reference belongs to buffers and must not
// outlive it.
PixelPlane& scratchOf(Buffers& buffers)
{
    // Asking for no size and no channels neither shrinks the cached plane nor adds to it.
    return buffers.GetBuffer(QStringLiteral("CmbFn_HSL"), TypeFloat, ISize(0, 0), 0, false);
}

// The blend value of the pixel (0, 0) of a uniform backdrop and layer, read from the scratch plane.
std::vector<float> blendValue(CombineFunction fn, ChannelSet set, int type, const std::vector<double>& b,
                              const std::vector<double>& s)
{
    // Alphas are full and the opacity is 1, but the result is still taken from the scratch plane
    // and not from the target: the scratch is float, so an 8-bit case shows the value before it is
    // rounded back to a byte. The buffers are local, so nothing from an earlier call can be read
    // by mistake.
    PixelPlane target = plane(set, type, b);
    const PixelPlane layer = plane(set, type, s);
    Buffers buffers;
    run(fn, target, layer, &buffers);
    std::vector<float> out;
    for (uint32_t id : idsOf(set))
        out.push_back(unitAt(*scratchOf(buffers).channel(id)));
    return out;
}

// Compares stored bytes, not numbers, so 0.0f and -0.0f count as different. Both planes must be
// kSide square and share one element type, because both byte buffers are sized from the first
// plane's channel.
bool samePlanes(const PixelPlane& a, const PixelPlane& b)
{
    if (a.channels() != b.channels())
        return false;
    for (uint32_t id = 0; id < 31; ++id) {
        if (!a.hasChannel(id))
            continue;
        const DataChannel& ca = *a.channel(id);
        const DataChannel& cb = *b.channel(id);
        std::vector<char> va(size_t(kSide) * kSide * ca.elementSize()), vb(va.size());
        getData(ca, ca.rect(), va.data(), unsigned(kSide * ca.elementSize()), 1);
        getData(cb, cb.rect(), vb.data(), unsigned(kSide * cb.elementSize()), 1);
        if (va != vb)
            return false;
    }
    return true;
}

// The order matters: the gray test below pairs entry m of this table with entry m of its partners
// table.
const CombineFunction kSix[] = {&CombineDarkerColor, &CombineLighterColor, &CombineHue,
                                &CombineSaturation,  &CombineColor,        &CombineLuminosity};

// ---- The frame -------------------------------------------------------------------------------

TEST(CombineNonSeparableFrame, GrayBackdropGivesThePartnerResultWithoutScratch)
{
    // With a single channel, keeping the whole darker colour is the same as taking the smaller
    // value, so Darken is the partner of Darker Color and Lighten that of Lighter Color. A gray
    // has no hue or saturation to exchange, and the other four modes are expected to match Normal.
    const CombineFunction partners[] = {&CombineDarken, &CombineLighten, &CombineNormal,
                                        &CombineNormal, &CombineNormal,  &CombineNormal};
    for (int m = 0; m < 6; ++m) {
        PixelPlane target = plane(GraySet, TypeU8, {100}, 200);
        fillRaw(*target.channelForWrite(ChannelGray), 30, IRect(0, 0, 40, 40));
        const PixelPlane layer = plane(GraySet, TypeU8, {180}, 128);
        // The copy has to be made before the first run, which writes into target. Alphas of 200
        // and 128 are both partial, so the comparison covers the compositing of alpha as well as
        // the blend value.
        PixelPlane expected(target);
        Buffers buffers;
        run(kSix[m], target, layer, &buffers);
        run(partners[m], expected, layer, nullptr);
        EXPECT_TRUE(samePlanes(target, expected)) << "mode " << m;
        // No buffer may have been requested at all: a scratch plane that was made and then left
        // unused would fail here too.
        EXPECT_EQ(buffers.size(), 0u) << "mode " << m;
    }
}

TEST(CombineNonSeparableFrame, ScratchPlaneHasTheBackdropSizeAndColourChannels)
{
    PixelPlane target = plane(CmykSet, TypeU16, {1000, 2000, 3000, 4000});
    const PixelPlane layer = plane(CmykSet, TypeU16, {5000, 6000, 7000, 8000});
    Buffers buffers;
    // Only cyan in the mask: every channel of the set is still computed.
    run(&CombineHue, target, layer, &buffers, channelBit(ChannelCyan), rectsOf({IRect(0, 0, 10, 10)}));
    ASSERT_EQ(buffers.size(), 1u);
    const PixelPlane& scratch = scratchOf(buffers);
    // The rect is only 10 by 10, yet the scratch plane is expected at the full backdrop size, so
    // pixels have the same coordinates in both planes and need no offset.
    EXPECT_EQ(scratch.size(), ISize(kSide, kSide));
    EXPECT_EQ(scratch.channels(ColorChannelsSet), ChannelSet(CmykSet));
    EXPECT_EQ(scratch.channelType(0), int(TypeFloat));
    // Reads pixel (0, 0), which lies inside the rect. A value other than 0 shows that magenta was
    // computed although the mask names cyan alone.
    EXPECT_NE(unitAt(*scratch.channel(ChannelMagenta)), 0.0f);
}

TEST(CombineNonSeparableFrame, MaskWithoutColourChannelsChangesOnlyAlpha)
{
    for (CombineFunction fn : kSix) {
        // The partial alphas leave room for the alpha step to show. By source-over, 100 over 100
        // gives 100 + 100 - 100 * 100 / 255, about 161, so alpha must rise while the colours keep
        // their values.
        PixelPlane target = plane(RgbSet, TypeU8, {10, 200, 40}, 100);
        const PixelPlane layer = plane(RgbSet, TypeU8, {250, 20, 90}, 100);
        PixelPlane before(target);
        Buffers buffers;
        run(fn, target, layer, &buffers, channelBit(ChannelAlpha));
        for (uint32_t id : idsOf(RgbSet))
            EXPECT_EQ(unitAt(*target.channel(id), 5, 5), unitAt(*before.channel(id), 5, 5));
        EXPECT_GT(unitAt(*target.channel(ChannelAlpha), 5, 5), unitAt(*before.channel(ChannelAlpha), 5, 5));
    }
}

TEST(CombineNonSeparableFrame, EmptyRectListChangesNothing)
{
    for (CombineFunction fn : kSix) {
        PixelPlane target = plane(LabSet, TypeFloat, {0.3, 0.2, 0.9}, 0.5);
        const PixelPlane layer = plane(LabSet, TypeFloat, {0.7, 0.8, 0.1}, 0.5);
        PixelPlane before(target);
        Buffers buffers;
        run(fn, target, layer, &buffers, 0x3FFE, RectList());
        EXPECT_TRUE(samePlanes(target, before));
    }
}

TEST(CombineNonSeparableFrame, FullAlphasAtOpacityOneGiveTheBlendValue)
{
    for (CombineFunction fn : kSix) {
        PixelPlane target = plane(RgbSet, TypeFloat, {0.8, 0.3, 0.1});
        const PixelPlane layer = plane(RgbSet, TypeFloat, {0.2, 0.5, 0.9});
        Buffers buffers;
        // Two rects, one across the tile edges.
        run(fn, target, layer, &buffers, 0x3FFE, rectsOf({IRect(0, 0, 3, 3), IRect(60, 60, 70, 70)}));
        for (uint32_t id : idsOf(RgbSet)) {
            // Pixel (65, 66) lies in the second rect and (1, 1) in the first. The planes are
            // uniform, so one blend value must appear in both. The comparison is exact: full
            // alphas at opacity 1 may not add any rounding of their own.
            const float b = unitAt(*scratchOf(buffers).channel(id), 65, 66);
            EXPECT_EQ(unitAt(*target.channel(id), 65, 66), b);
            EXPECT_EQ(unitAt(*target.channel(id), 1, 1), b);
            // Outside the rects the backdrop stays.
            EXPECT_EQ(unitAt(*target.channel(id), 30, 30), unitAt(*plane(RgbSet, TypeFloat, {0.8, 0.3, 0.1}).channel(id)));
        }
    }
}

// Indexed backdrops, sets outside the table and other element types blend as Normal, whatever an
// earlier call left in the scratch plane.
TEST(CombineNonSeparableFrame, BackdropsWithoutBlendValueBlendAsNormal)
{
    // One row for each way of having no blend value: an indexed set, a mix of two colour sets, a
    // double element type, and a 16-bit backdrop whose layer is swapped for an 8-bit one further
    // down.
    struct Case {
        ChannelSet set;
        int type;
    } cases[] = {{IndexedSet, TypeU8}, {GraySet | RgbSet, TypeU8}, {RgbSet, TypeDouble}, {RgbSet, TypeU16}};
    for (const Case& c : cases) {
        for (CombineFunction fn : kSix) {
            PixelPlane target = plane(c.set, c.type, {3, 40, 50, 60}, 0);
            // Alpha is set here and not through plane(), since a double plane takes the unit value
            // 0.5 where integer planes take a raw 100. Both alphas are partial, so a wrong blend
            // value would reach the result.
            fillRaw(*target.channelForWrite(ChannelAlpha), c.type == TypeDouble ? 0.5 : 100);
            PixelPlane layer = plane(c.set, c.type, {7, 90, 20, 10}, 0);
            fillRaw(*layer.channelForWrite(ChannelAlpha), c.type == TypeDouble ? 0.7 : 150);
            if (c.type == TypeU16 && c.set == RgbSet) {
                // A layer of another type than the backdrop: not read as the backdrop's type.
                layer = plane(c.set, TypeU8, {7, 90, 20}, 150);
            }
            PixelPlane expected(target);
            Buffers buffers;
            // Puts a plane with the combine's own name and type into the cache and fills it with
            // 0.987. If a mode read the scratch plane without having written it, that value would
            // show in the target and the comparison with Normal would fail.
            PixelPlane& stale = buffers.GetBuffer(QStringLiteral("CmbFn_HSL"), TypeFloat, ISize(kSide, kSide),
                                                  ColorChannelsSet, true);
            for (uint32_t id = 1; id <= 12; ++id)
                fillRaw(*stale.channelForWrite(id), 0.987);
            run(fn, target, layer, &buffers);
            CombineNormal(expected, whole(), 0x3FFE, expected, expected.channel(ChannelAlpha), layer,
                          *layer.channel(ChannelAlpha), IPoint(0, 0), IPoint(0, 0), 1.0f, nullptr);
            EXPECT_TRUE(samePlanes(target, expected)) << std::hex << c.set << std::dec << " " << c.type;
        }
    }
}

// ---- Darker Color and Lighter Color ----------------------------------------------------------

TEST(CombineDarkerLighterColor, KeepsTheWholeColourOfTheChosenSide)
{
    // The expected sides fit the luma weights in lumD below. Red over blue compares 0.299 with
    // 0.114, so Darker Color keeps the layer's blue and Lighter Color the backdrop's red. In the
    // 16-bit row, green at 30000/65535 weighs about 0.269 against red's 0.299, so the backdrop is
    // the darker. On a tie both modes take the layer.
    struct Case {
        const char* what;
        ChannelSet set;
        int type;
        std::vector<double> b, s;
        char darker, lighter; // 'b' or 's': the colour kept
    } cases[] = {
        {"identical colours", RgbSet, TypeU8, {90, 90, 90}, {90, 90, 90}, 's', 's'},
        {"red over blue", RgbSet, TypeU8, {255, 0, 0}, {0, 0, 255}, 's', 'b'},
        {"16-bit", RgbSet, TypeU16, {0, 30000, 0}, {65535, 0, 0}, 'b', 's'},
        {"full black against colour", CmykSet, TypeU8, {50, 80, 20, 255}, {20, 20, 20, 0}, 'b', 's'},
        {"two full blacks tie", CmykSet, TypeU16, {0, 0, 0, 65535}, {65535, 100, 0, 65535}, 's', 's'},
        {"Lab L 0.4 under 0.6", LabSet, TypeFloat, {0.4, 0.1, 0.9}, {0.6, 0.7, 0.2}, 'b', 's'},
        {"Lab equal L", LabSet, TypeFloat, {0.5, 0.1, 0.9}, {0.5, 0.7, 0.2}, 's', 's'},
        {"float outside 0..1", RgbSet, TypeFloat, {1.5, -0.2, 0.3}, {0.2, 0.2, 0.2}, 's', 'b'},
    };
    for (const Case& c : cases) {
        for (int lighter = 0; lighter < 2; ++lighter) {
            const std::vector<float> got =
                blendValue(lighter ? &CombineLighterColor : &CombineDarkerColor, c.set, c.type, c.b, c.s);
            const char keep = lighter ? c.lighter : c.darker;
            const std::vector<double>& kept = keep == 'b' ? c.b : c.s;
            for (size_t i = 0; i < got.size(); ++i) {
                float u = c.type == TypeU8    ? float(kept[i]) * kUnit8
                          : c.type == TypeU16 ? float(kept[i]) * kUnit16
                                              : float(kept[i]);
                // CMYK is compared through its RGB complement and turned back afterwards. In
                // float, 1 - (1 - u) can differ from u in the last bits, so the expected value has
                // to make the same round trip to pass an exact comparison.
                if (c.set == CmykSet)
                    u = 1.0f - (1.0f - u);
                // The scratch plane holds clamped values: in the last row the backdrop's 1.5 is
                // kept as 1 and its -0.2 as 0.
                u = u < 0 ? 0 : (u > 1 ? 1 : u);
                EXPECT_EQ(got[i], u) << c.what << (lighter ? " lighter" : " darker") << " channel " << i;
            }
        }
    }
}

TEST(CombineDarkerLighterColor, VectorFormEqualsScalarFormBitForBit)
{
    std::mt19937 rng(47);
    const ChannelSet sets[] = {RgbSet, CmykSet, LabSet};
    const int types[] = {TypeU8, TypeU16, TypeFloat};
    const float specials[] = {NAN, INFINITY, -INFINITY, -0.0f, 0.0f, 1.0f, 2.5f, -1.0f};
    for (ChannelSet set : sets) {
        for (int type : types) {
            for (int lighter = 0; lighter < 2; ++lighter) {
                // The short counts test runs with little or nothing to group. 67 is 64 + 3 and
                // 4099 is 4096 + 3, so a loop that takes 4 pixels at a time is left with a tail of
                // 3.
                for (int count : {1, 2, 3, 4, 5, 6, 7, 67, 4099}) {
                    // Four bytes per value are enough for the widest type here, so one buffer size
                    // serves all three. Narrower types leave the rest unread. Four channels are
                    // set up even for the three-channel sets.
                    const size_t bytes = size_t(count) * 4;
                    std::vector<std::vector<uint8_t>> b(4, std::vector<uint8_t>(bytes)), s = b;
                    for (auto* v : {&b, &s})
                        for (auto& ch : *v)
                            for (size_t i = 0; i < bytes; ++i)
                                ch[i] = uint8_t(rng());
                    // Random bits seldom form a float between 0 and 1, and nearly every comparison
                    // would then be decided by the clamp. Every third value is therefore replaced
                    // by a special value or by an ordinary one from 0 to 1 inclusive.
                    if (type == TypeFloat) {
                        // Some specials and some ordinary unit values among the random bits.
                        for (auto* v : {&b, &s})
                            for (auto& ch : *v)
                                for (int i = 0; i < count; i += 3) {
                                    const float f = (rng() & 1) ? specials[rng() % 8] : float(rng() % 1000) / 999.0f;
                                    std::memcpy(ch.data() + size_t(i) * 4, &f, 4);
                                }
                    }
                    std::vector<std::vector<float>> o1(4, std::vector<float>(size_t(count))), o2 = o1;
                    const void* bp[4];
                    const void* sp[4];
                    float* p1[4];
                    float* p2[4];
                    for (int c = 0; c < 4; ++c) {
                        bp[c] = b[c].data();
                        sp[c] = s[c].data();
                        p1[c] = o1[c].data();
                        p2[c] = o2[c].data();
                    }
                    // The two calls differ only in the last argument, which selects the form, and
                    // in where they write. Outputs start as zeros on both sides, so a channel that
                    // neither form writes still compares equal.
                    NS::CompareColorsRun(set, type, lighter, bp, sp, p1, count, false);
                    NS::CompareColorsRun(set, type, lighter, bp, sp, p2, count, true);
                    for (int c = 0; c < 4; ++c) {
                        // memcmp compares bits, so even a zero of the other sign counts as a
                        // difference. Once it has passed, checking the range of o2 alone covers
                        // both outputs, and a NaN would fail that check because its comparisons
                        // are false.
                        ASSERT_EQ(std::memcmp(o1[c].data(), o2[c].data(), size_t(count) * 4), 0)
                            << std::hex << set << std::dec << " type " << type << " count " << count;
                        for (float v : o2[c])
                            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v; // NaN is written as 0
                    }
                }
            }
        }
    }
}

// ---- Color and Luminosity --------------------------------------------------------------------

TEST(CombineColorLuminosity, PartValuesToSixDecimals)
{
    // Color keeps the layer's chroma at the backdrop's luma, and Luminosity does the reverse. The
    // first row can be checked by hand: 0.299 * 1 + 0.587 * 0.286733 + 0.114 * 0.286728 is 0.5,
    // the luma of the grey. In the Luminosity row, 0.886 * 0.225734 gives 0.2.
    struct Case {
        const char* what;
        CombineFunction fn;
        int type;
        std::vector<double> b, s;
        std::vector<float> expected;
    } cases[] = {
        {"red over mid grey", &CombineColor, TypeFloat, {0.5, 0.5, 0.5}, {1, 0, 0}, {1.0f, 0.286733f, 0.286728f}},
        {"8-bit red over 128", &CombineColor, TypeU8, {128, 128, 128}, {255, 0, 0}, {1.0f, 0.289531f, 0.289525f}},
        {"yellow under 0.2 grey", &CombineLuminosity, TypeFloat, {1, 1, 0}, {0.2, 0.2, 0.2}, {0.225733f, 0.225734f, 0}},
        {"cyan over dark red", &CombineColor, TypeFloat, {0.4, 0, 0}, {0, 1, 1}, {0, 0.170613f, 0.170615f}},
        {"0.7 grey over 0.2 grey", &CombineColor, TypeFloat, {0.2, 0.2, 0.2}, {0.7, 0.7, 0.7}, {0.2f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = blendValue(c.fn, RgbSet, c.type, c.b, c.s);
        // The tolerance is half a unit of the sixth decimal, the precision to which the expected
        // values are written.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[size_t(i)], c.expected[size_t(i)], 5e-7) << c.what << " channel " << i;
    }
}

TEST(CombineColorLuminosity, WhiteAndBlackBackdropsUnderColor)
{
    std::mt19937 rng(5);
    for (int n = 0; n < 200; ++n) {
        const double r = (rng() % 256), g = (rng() % 256), b = (rng() % 256);
        // A luma of 0 or 1 leaves no room for chroma, as any offset would push a channel out of
        // the cube. The chroma must therefore be scaled away completely, and the test asks for
        // exactly 0 or 1 whatever the layer's colour.
        for (double grey : {0.0, 255.0}) {
            const std::vector<float> got = blendValue(&CombineColor, RgbSet, TypeU8, {grey, grey, grey}, {r, g, b});
            for (float v : got)
                ASSERT_EQ(v, float(grey / 255)) << r << " " << g << " " << b;
        }
    }
}

TEST(CombineColorLuminosity, CmykBlackIsTheLayersAndTheRestFollowsTheRgbView)
{
    for (CombineFunction fn : {&CombineColor, &CombineLuminosity, &CombineHue, &CombineSaturation}) {
        const std::vector<float> got =
            blendValue(fn, CmykSet, TypeU8, {10, 200, 90, 30}, {240, 40, 128, 77});
        // Black is compared with the plain unit value, without the complement taken by the other
        // three inks.
        EXPECT_EQ(got[3], float(77) * kUnit8);
        float b[3], s[3];
        const double braw[] = {10, 200, 90}, sraw[] = {240, 40, 128};
        for (int i = 0; i < 3; ++i) {
            b[i] = 1.0f - float(braw[i]) * kUnit8;
            s[i] = 1.0f - float(sraw[i]) * kUnit8;
        }
        // For Hue and Saturation this test checks black only. For the other two modes the expected
        // colour is built with the same SetLum and Lum calls: colour from the layer and luma from
        // the backdrop for Color, the sides swapped for Luminosity.
        if (fn == &CombineColor || fn == &CombineLuminosity) {
            const bool color = fn == &CombineColor;
            const NS::Rgb v = color ? NS::SetLum(s[0], s[1], s[2], NS::Lum(b[0], b[1], b[2]))
                                    : NS::SetLum(b[0], b[1], b[2], NS::Lum(s[0], s[1], s[2]));
            EXPECT_EQ(got[0], 1.0f - v.r);
            EXPECT_EQ(got[1], 1.0f - v.g);
            EXPECT_EQ(got[2], 1.0f - v.b);
        }
    }
}

TEST(CombineColorLuminosity, LabCopiesTakeLFromOneSideAndABFromTheOther)
{
    const std::vector<double> b = {40, 200, 10}, s = {220, 30, 250};
    const std::vector<float> color = blendValue(&CombineColor, LabSet, TypeU8, b, s);
    const std::vector<float> lum = blendValue(&CombineLuminosity, LabSet, TypeU8, b, s);
    // Color takes L from the backdrop and a and b from the layer, and Luminosity the other way
    // round. These values are divided by 255 and not multiplied by kUnit8, so they may differ in
    // the last bit, hence a tolerance in place of equality.
    const std::vector<float> wantColor = {40 / 255.0f, 30 / 255.0f, 250 / 255.0f};
    const std::vector<float> wantLum = {220 / 255.0f, 200 / 255.0f, 10 / 255.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(color[size_t(i)], wantColor[size_t(i)], 1e-7);
        EXPECT_NEAR(lum[size_t(i)], wantLum[size_t(i)], 1e-7);
    }
}

TEST(CombineColorLuminosity, FloatInputsOutsideTheUnitRangeAreClampedFirst)
{
    const double nan = std::nan("");
    for (CombineFunction fn : {&CombineColor, &CombineLuminosity, &CombineHue, &CombineSaturation}) {
        // A luma above 1 with no chroma would divide by zero unclamped.
        const std::vector<float> got = blendValue(fn, RgbSet, TypeFloat, {3, 3, 3}, {nan, 2, -1});
        // NaN makes both comparisons false, so this also rejects a NaN carried through from the
        // layer's red.
        for (float v : got)
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        // Inside 0..1 the values are the unclamped ones.
        const std::vector<float> in = blendValue(fn, RgbSet, TypeFloat, {1, 1, 1}, {0, 0, 1});
        const std::vector<float> in8 = blendValue(fn, RgbSet, TypeU8, {255, 255, 255}, {0, 0, 255});
        // Byte 255 converts to exactly 1.0f and byte 0 to 0.0f, so both calls start from the same
        // floats. Equal results show that the clamp on float input does not alter values already
        // in range.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(in[i], in8[i]);
    }
}

TEST(ClipColor, StaysInTheUnitCubeForUnitInputs)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), c(-0.5f, 0.5f);
    for (int n = 0; n < 100000; ++n) {
        // C++ does not fix the order in which the three draws are made, so the triples may differ
        // between compilers. The property holds for any such triple, so the test does not depend
        // on it.
        const NS::Rgb v = NS::ClipColor(u(rng), c(rng), c(rng));
        ASSERT_TRUE(v.r >= 0 && v.r <= 1 && v.g >= 0 && v.g <= 1 && v.b >= 0 && v.b <= 1);
    }
}

// Four pixels at a time give each pixel the bits of the one-pixel form: unit lumas with chroma
// pairs inside and far outside the cube, zero pairs (a zero divisor), exact boundary values, and
// arbitrary float bits (NaN and infinities included), in every lane position. A NaN result is
// compared as NaN: which NaN operand an operation passes on is the compiler's choice.
TEST(ClipColor, FourAtATimeEqualsOneAtATimeBitForBit)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), c(-0.5f, 0.5f), wide(-4.0f, 4.0f);
    const float special[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-30f, -1e-30f, 0.886f, -0.886f, 0.701f, -0.701f};
    // Maps every NaN to one bit pattern and leaves other values as they are, so 0.0f and -0.0f
    // still compare as different.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return std::isnan(v) ? 0x7FC00000u : b;
    };
    for (int n = 0; n < 200000; ++n) {
        float y[4], cb[4], cr[4];
        for (int k = 0; k < 4; ++k) {
            // Neighbouring lanes get different kinds of input: n = 0 gives kinds 0, 1, 2, 3 and n
            // = 1 gives 1, 2, 3, 4. Pixels that need clipping therefore sit beside pixels that do
            // not, which would expose a correction applied to the whole group. Over five rounds
            // each lane meets each kind.
            switch ((n + k) % 5) {
            case 0:
                y[k] = u(rng), cb[k] = c(rng), cr[k] = c(rng);
                break;
            case 1:
                y[k] = u(rng), cb[k] = wide(rng), cr[k] = wide(rng);
                break;
            case 2:
                y[k] = special[rng() % 10], cb[k] = special[rng() % 10], cr[k] = special[rng() % 10];
                break;
            case 3: {
                const uint32_t w[3] = {uint32_t(rng()), uint32_t(rng()), uint32_t(rng())};
                std::memcpy(&y[k], &w[0], 4);
                std::memcpy(&cb[k], &w[1], 4);
                std::memcpy(&cr[k], &w[2], 4);
                break;
            }
            default:
                y[k] = u(rng), cb[k] = 0.0f, cr[k] = 0.0f;
            }
        }
        float r[4], g[4], b[4];
        NS::ClipColor4(y, cb, cr, r, g, b);
        for (int k = 0; k < 4; ++k) {
            const NS::Rgb one = NS::ClipColor(y[k], cb[k], cr[k]);
            ASSERT_EQ(bits(r[k]), bits(one.r)) << n << " " << k << " " << y[k] << " " << cb[k] << " " << cr[k];
            ASSERT_EQ(bits(g[k]), bits(one.g)) << n << " " << k << " " << y[k] << " " << cb[k] << " " << cr[k];
            ASSERT_EQ(bits(b[k]), bits(one.b)) << n << " " << k << " " << y[k] << " " << cb[k] << " " << cr[k];
        }
    }
}

// ---- Hue and Saturation ----------------------------------------------------------------------

TEST(CombineHueSaturation, GreysGiveTheBackdropLuma)
{
    // The luma is 0.2392 + 0.1761 + 0.0114 = 0.4267. A grey layer gives Hue no direction to
    // follow, and in the last loop it gives Saturation a length of zero, so both end as a grey of
    // the backdrop's luma. The middle loop makes the backdrop grey instead.
    const float lum = NS::Lum(0.8f, 0.3f, 0.1f);
    for (float v : blendValue(&CombineHue, RgbSet, TypeFloat, {0.8, 0.3, 0.1}, {0.5, 0.5, 0.5}))
        EXPECT_NEAR(v, lum, 1e-6);
    for (float v : blendValue(&CombineSaturation, RgbSet, TypeFloat, {0.4, 0.4, 0.4}, {0.9, 0.1, 0.3}))
        EXPECT_NEAR(v, 0.4f, 1e-6);
    for (float v : blendValue(&CombineSaturation, RgbSet, TypeFloat, {0.8, 0.3, 0.1}, {0.6, 0.6, 0.6}))
        EXPECT_NEAR(v, lum, 1e-6);
}

TEST(CombineHueSaturation, SetSatThresholds)
{
    // SetSat scales a pair to a given length unless the pair is too short to have a usable
    // direction. The last argument decides whether a pair exactly at the threshold is scaled: with
    // false, length 0.0001 comes back unchanged, while 0.00011 is stretched to 5.
    const NS::Pair at{0.0001f, 0.0f};
    const NS::Pair r = NS::SetSat(at, 5.0f, 0.0001f, false);
    EXPECT_EQ(r.x, at.x);
    EXPECT_EQ(r.y, at.y);
    const NS::Pair above = NS::SetSat({0.0f, 0.00011f}, 5.0f, 0.0001f, false);
    EXPECT_NEAR(above.x, 0.0f, 1e-6);
    EXPECT_NEAR(above.y, 5.0f, 1e-6);
    // With true the threshold itself counts as long enough, so a pair of length 0.8 is scaled to
    // 2.
    const NS::Pair lab = NS::SetSat({0.8f, 0.0f}, 2.0f, 0.8f, true);
    EXPECT_EQ(lab.x, 2.0f);
}

TEST(CombineHueSaturation, Lab)
{
    // Maps -120..120 to the stored 0..1 range: 0 becomes 0.5 and 30 becomes 0.625.
    auto enc = [](float abStar) { return (abStar + 120.0) / 240.0; };
    // 8-bit a = b = 128 is achromatic in both modes: the direction colour keeps its pair.
    for (CombineFunction fn : {&CombineHue, &CombineSaturation}) {
        const bool hue = fn == &CombineHue;
        const std::vector<double> grey = {100, 128, 128}, colour = {200, 250, 10};
        // The direction comes from the layer in Hue and from the backdrop in Saturation, so the
        // arguments are swapped to make the grey the direction colour in both modes.
        const std::vector<float> got = blendValue(fn, LabSet, TypeU8, hue ? colour : grey, hue ? grey : colour);
        // Byte 128 is not quite the middle: it decodes to about 0.47, and the pair has length
        // 0.67. That is too short to be given the other colour's length, so the expected result is
        // the same pair encoded again.
        const float star = 240.0f * (128.0f * kUnit8) - 120.0f;
        EXPECT_NEAR(got[1], (star + 120.0f) / 240.0f, 1e-7);
        EXPECT_NEAR(got[2], (star + 120.0f) / 240.0f, 1e-7);
        // L is the backdrop's.
        EXPECT_NEAR(got[0], float((hue ? colour : grey)[0]) * kUnit8, 1e-6);
    }
    // A direction colour of Sat 0.85: Saturation turns it to the other's length, Hue keeps it.
    const std::vector<double> dir = {0.5, enc(0.85f), enc(0.0f)}, len = {0.3, enc(30.0f), enc(40.0f)};
    // The pair (30, 40) has length 50, so the direction (0.85, 0) becomes (50, 0), stored as 170 /
    // 240 = 0.7083.
    const std::vector<float> sat = blendValue(&CombineSaturation, LabSet, TypeFloat, dir, len);
    EXPECT_NEAR(sat[1], enc(50.0f), 1e-5);
    EXPECT_NEAR(sat[2], enc(0.0f), 1e-5);
    EXPECT_NEAR(sat[0], 0.5f, 1e-6);
    // The same two colours with their sides swapped, so dir again gives the direction. Here 0.85
    // is left unscaled, so the two modes do not share one threshold for Lab.
    const std::vector<float> hue = blendValue(&CombineHue, LabSet, TypeFloat, len, dir);
    EXPECT_NEAR(hue[1], enc(0.85f), 1e-5);
    EXPECT_NEAR(hue[2], enc(0.0f), 1e-5);
    EXPECT_NEAR(hue[0], 0.3f, 1e-6);
    // Rotated pairs near the corners leave -120..120 and clamp.
    const std::vector<float> corner = blendValue(&CombineHue, LabSet, TypeFloat, {0.5, 1, 1}, {0.5, 1, 0.5});
    // The backdrop pair (120, 120) has length 169.7. Turned onto the a axis it becomes (169.7, 0),
    // so a is clamped to 120 and stored as exactly 1, and b stays in the middle.
    EXPECT_EQ(corner[1], 1.0f);
    EXPECT_NEAR(corner[2], 0.5f, 1e-5);
    const std::vector<float> low = blendValue(&CombineSaturation, LabSet, TypeFloat, {0.5, 0, 0}, {0.5, 0, 0});
    EXPECT_EQ(low[1], 0.0f);
    EXPECT_EQ(low[2], 0.0f);
}

// The same steps in double precision.
struct RgbD {
    double r, g, b;
};
// The weights add up to 1, so a grey has its own value as luma.
double lumD(double r, double g, double b)
{
    return (0.299 * r + 0.587 * g) + 0.114 * b;
}
// Each row of weights adds up to 0, so a grey gives a pair of zero apart from rounding. Pure red
// gives cb = -0.16874 and cr = 0.5.
void chromaD(double r, double g, double b, double& cb, double& cr)
{
    cb = (r * -0.16874 + g * -0.33126) + b * 0.5;
    cr = (r * 0.5 + g * -0.41869) + b * -0.08131;
}
// Shrinks both chroma parts by a common factor whenever green, blue or red would leave 0..1, which
// keeps the luma and the hue. For y = 0.5 with red's chroma, only the upper red limit is hit: k =
// 0.5 / (0.5 * 1.402) = 0.7133, which gives (1, 0.28674, 0.28672), the red over mid grey result
// above. Since no factor exceeds 1 for a luma in 0..1, a limit already met stays met.
RgbD clipD(double y, double cb, double cr)
{
    auto green = [&] { return (cb * -0.34414 + y) + cr * -0.71414; };
    double g = green(), k;
    if (0 > g) {
        // The comma operator fixes the order: k is computed from the old pair before either part
        // is scaled. The divisor is positive here, since green can be negative only when this sum
        // exceeds y.
        k = y / (cb * 0.34414 + cr * 0.71414), cb *= k, cr *= k;
        g = green();
    }
    if (g > 1)
        k = (y - 1) / (cb * 0.34414 + cr * 0.71414), cb *= k, cr *= k;
    if (y / -1.772 > cb)
        k = -y / (cb * 1.772), cb *= k, cr *= k;
    if (cb > (1 - y) / 1.772)
        k = (1 - y) / (cb * 1.772), cb *= k, cr *= k;
    if (y / -1.402 > cr)
        k = -y / (cr * 1.402), cb *= k, cr *= k;
    if (cr > (1 - y) / 1.402)
        k = (1 - y) / (cr * 1.402), cb *= k, cr *= k;
    // The scaling brings a channel onto its limit only up to rounding, and this removes what is
    // left over.
    auto cl = [](double v) { return v < 0 ? 0 : std::min(1.0, v); };
    return {cl(cr * 1.402 + y), cl(cr * -0.71414 + (cb * -0.34414 + y)), cl(cb * 1.772 + y)};
}

TEST(CombineHueSaturation, AgainstADoublePrecisionReference)
{
    std::mt19937 rng(104);
    double worst[2] = {0, 0};
    for (int hue = 0; hue < 2; ++hue) {
        const int n = 300;
        // Several distinct pixels in one call: a float plane holding random colours.
        PixelPlane target = plane(RgbSet, TypeFloat, {0, 0, 0});
        PixelPlane layer = plane(RgbSet, TypeFloat, {0, 0, 0});
        std::vector<std::vector<float>> bv(3, std::vector<float>(size_t(kSide) * kSide)), sv = bv;
        for (int c = 0; c < 3; ++c) {
            // Drawing from 100001 values includes both 0 and 1, so colours on the faces of the
            // cube can occur.
            for (float& v : bv[size_t(c)])
                v = float(rng() % 100001) / 100000.0f;
            for (float& v : sv[size_t(c)])
                v = float(rng() % 100001) / 100000.0f;
            setData(*target.channelForWrite(uint32_t(ChannelRed + c)), IRect(0, 0, kSide, kSide), bv[size_t(c)].data(), kSide * 4, 1);
            setData(*layer.channelForWrite(uint32_t(ChannelRed + c)), IRect(0, 0, kSide, kSide), sv[size_t(c)].data(), kSide * 4, 1);
        }
        Buffers buffers;
        run(hue ? &CombineHue : &CombineSaturation, target, layer, &buffers);
        std::vector<float> got[3];
        for (int c = 0; c < 3; ++c) {
            got[c].resize(size_t(kSide) * kSide);
            getData(*scratchOf(buffers).channel(uint32_t(ChannelRed + c)), IRect(0, 0, kSide, kSide), got[c].data(), kSide * 4, 1);
        }
        // The step is 4900 / 300 = 16 in integer division, so 307 of the blended pixels are
        // compared.
        for (size_t i = 0; i < size_t(kSide) * kSide; i += size_t(kSide * kSide / n)) {
            const double b[3] = {bv[0][i], bv[1][i], bv[2][i]}, s[3] = {sv[0][i], sv[1][i], sv[2][i]};
            // Hue takes its direction from the layer and its chroma length from the backdrop, and
            // Saturation the reverse.
            const double* dir = hue ? s : b;
            const double* len = hue ? b : s;
            double x, y, lx, ly;
            chromaD(dir[0], dir[1], dir[2], x, y);
            chromaD(len[0], len[1], len[2], lx, ly);
            // Skip colours next to the achromatic threshold, where float and double may choose apart.
            const double sat = std::sqrt(x * x + y * y);
            if (std::fabs(sat - 0.0001) < 1e-6)
                continue;
            if (sat > 0.0001) {
                // Turns the other colour's chroma length onto this direction through the angle. At
                // or below the threshold the block is skipped and the short pair is used as it is.
                const double a = std::atan2(y, x), l = std::sqrt(lx * lx + ly * ly);
                x = l * std::cos(a), y = l * std::sin(a);
            }
            // The luma is the backdrop's in both modes, whichever side gave the direction.
            const RgbD want = clipD(lumD(b[0], b[1], b[2]), x, y);
            worst[hue] = std::max({worst[hue], std::fabs(want.r - got[0][i]), std::fabs(want.g - got[1][i]),
                                   std::fabs(want.b - got[2][i])});
        }
    }
    // Measured about 1e-6: the float steps round each product and sum, and ClipColor's factors
    // carry that into the result.
    EXPECT_LT(worst[0], 1e-5) << "Hue";
    EXPECT_LT(worst[1], 1e-5) << "Saturation";
    std::printf("largest difference from the double reference: Hue %.3g, Saturation %.3g\n", worst[0], worst[1]);
}

} // namespace
