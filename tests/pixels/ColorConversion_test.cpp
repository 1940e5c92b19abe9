// Colour-managed transfers of planes: the processor choice, tiled plane-to-plane conversion
// against the same processor run over the interleaved pixels, uniform tiles, offsets that
// straddle tiles, and plane rectangles to and from memory.

#include "pixels/ColorConversion.h"

#include "colour/BuiltinProfiles.h"
#include "colour/ProfileRegistry.h"
#include "colour/cCurve.h"
#include "frame/RectList.h"
#include "pixels/CMMPixelFormat.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::CMM::cProfile;

namespace {

// A gray profile of gamma 1.8: another gray profile than the registry's.
cProfile::ptr_t gray18Profile()
{
    Zenfa::CMM::cCurve curve;
    const float gamma = 1.8f;
    Zenfa::CMM::makeParametricCurve(curve, 1024, 1, &gamma);
    return Zenfa::CMM::makeGrayProfile(nullptr, &curve);
}

PixelFormat formatOf(std::initializer_list<uint32_t> ids, int type)
{
    PixelFormat f;
    for (uint32_t id : ids)
        f.append(id, type);
    return f;
}

cProfile::ptr_t registryProfile(const char* name)
{
    return cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(name));
}

// A plane of the colour set plus alpha: random pixels everywhere except the first tile, which
// holds one colour, so that both tile roads run.
PixelPlane makeSource(ChannelSet colours, int type, ISize size, uint32_t seed)
{
    PixelPlane plane(colours | channelBit(ChannelAlpha), type, size, nullptr);
    std::mt19937 rng(seed);
    for (uint32_t id = 1; id <= ChannelAlpha; ++id) {
        if (!plane.hasChannel(id))
            continue;
        DataChannel* ch = plane.channelForWrite(id);
        vftest::randomize(rng, *ch);
        uint8_t value[8];
        vftest::randomElement(rng, type, value);
        ch->fillRect(IRect(0, 0, 64, 64), value, sizeof value);
    }
    return plane;
}

std::vector<uint8_t> readPixels(const PixelPlane& plane, const IRect& rect, const PixelFormat& format)
{
    std::vector<uint8_t> out(size_t(rect.area()) * format.pixelSize());
    tGetData(plane, rect, out.data(), 0, format);
    return out;
}

PixelFormat inputFormatOf(const Zenfa::CMM::cProcessing& p)
{
    return Zenfa::CMM::pixelFormatFromCMMFormat(p.transform()->inputFormat());
}
PixelFormat outputFormatOf(const Zenfa::CMM::cProcessing& p)
{
    return Zenfa::CMM::pixelFormatFromCMMFormat(p.transform()->outputFormat());
}

// The oracle: the processor run over the source rectangle's interleaved pixels in one call.
std::vector<uint8_t> convertDirectly(const Zenfa::CMM::cProcessing& p, const PixelPlane& source,
                                     const IRect& rect)
{
    const PixelFormat in = inputFormatOf(p), out = outputFormatOf(p);
    const std::vector<uint8_t> pixels = readPixels(source, rect, in);
    std::vector<uint8_t> result(size_t(rect.area()) * out.pixelSize());
    p.Process(pixels.data(), result.data(), int(rect.area()));
    return result;
}

} // namespace

TEST(MakeCMMProcessing, ProcessorChoice)
{
    const PixelFormat rgb = formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeU8);
    const PixelFormat gray = formatOf({ChannelGray}, TypeU8);

    cProfile::ptr_t a, b;
    EXPECT_FALSE(makeCMMProcessing(rgb, a, rgb, b));
    EXPECT_FALSE(a) << "nothing to convert: the profiles stay as they were";

    const cProfile::ptr_t srgb = registryProfile("*sRGB");
    ASSERT_TRUE(srgb);
    b = srgb;
    EXPECT_FALSE(makeCMMProcessing(rgb, a, rgb, b));
    EXPECT_EQ(a, srgb) << "the null profile became the registry's default object";

    a.reset();
    b.reset();
    const ProcessingPtr p = makeCMMProcessing(gray, a, rgb, b);
    ASSERT_TRUE(p);
    EXPECT_EQ(a, registryProfile("*Gray22"));
    EXPECT_EQ(b, srgb);
    EXPECT_EQ(inputFormatOf(*p), gray);
    EXPECT_EQ(outputFormatOf(*p), rgb);

    cProfile::ptr_t c, d;
    const PixelFormat redGreen = formatOf({ChannelRed, ChannelGreen}, TypeU8);
    EXPECT_FALSE(makeCMMProcessing(redGreen, c, rgb, d));
    EXPECT_FALSE(c) << "no known kind keeps its null profile";

    cProfile::ptr_t e, f;
    EXPECT_FALSE(makeCMMProcessing(formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeDouble), e, gray, f))
        << "double elements have no format word";

    EXPECT_EQ(colorKindOfChannels(0x201C), 2);
    EXPECT_EQ(colorKindOfChannels(0x1000), 5);
    EXPECT_EQ(colorKindOfChannels(0x1C | 0x2), 0);
}

// Every pair of colour kinds at 8, 16 and float bits (and a few mixed sizes): the tiled transfer
// equals the processor run over the interleaved pixels, alpha is copied, and a uniform source tile
// gives uniform destination tiles.
class PlaneConversion : public ::testing::TestWithParam<std::tuple<int, int, std::pair<int, int>>> {};

TEST_P(PlaneConversion, TiledTransferEqualsOneRunOfTheProcessor)
{
    static const ChannelSet kSets[] = {GraySet, RgbSet, CmykSet, LabSet};
    const ChannelSet from = kSets[std::get<0>(GetParam())], to = kSets[std::get<1>(GetParam())];
    const auto [srcType, dstType] = std::get<2>(GetParam());
    const ISize size{150, 100};
    const PixelPlane source = makeSource(from, srcType, size, 7u + from + to);
    // Within one kind a second profile object makes the conversion (the engine's own profiles of
    // the kind, built anew).
    cProfile::ptr_t destinationProfile;
    if (from == to)
        destinationProfile = to == GraySet   ? gray18Profile()
                             : to == RgbSet  ? Zenfa::CMM::makeSrgbProfile()
                             : to == CmykSet ? Zenfa::CMM::makeCmykProfile()
                                             : Zenfa::CMM::makeLabIdentityProfile(nullptr);
    PixelPlane destination(to | channelBit(ChannelAlpha), dstType, size, destinationProfile);

    copyRectConverted(destination, source, IRect(0, 0, size.width, size.height), IPoint{0, 0});

    const ProcessingPtr p = makePlaneProcessing(source, destination);
    ASSERT_TRUE(p);
    const IRect all(0, 0, size.width, size.height);
    EXPECT_EQ(readPixels(destination, all, outputFormatOf(*p)), convertDirectly(*p, source, all));

    // Alpha follows the element rules of a plain copy.
    DataChannel expectedAlpha(*source.channel(ChannelAlpha), dstType);
    EXPECT_EQ(vftest::contents(destination.channel(ChannelAlpha)), vftest::contents(&expectedAlpha));

    for (uint32_t id = 1; id < ChannelAlpha; ++id) {
        if (to & channelBit(id)) {
            EXPECT_TRUE(destination.channel(id)->isTileUniform(0)) << "channel " << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndTypes, PlaneConversion,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, 4),
                                            ::testing::Values(std::make_pair(int(TypeU8), int(TypeU8)),
                                                              std::make_pair(int(TypeU16), int(TypeU16)),
                                                              std::make_pair(int(TypeFloat), int(TypeFloat)),
                                                              std::make_pair(int(TypeU8), int(TypeFloat)),
                                                              std::make_pair(int(TypeU16), int(TypeU8)))));

TEST(PlaneConversion, ProfilesDecideBetweenCopyAndConversion)
{
    const ISize size{80, 70};
    PixelPlane source = makeSource(RgbSet | channelBit(ChannelMask), TypeU8, size, 3);
    const IRect all(0, 0, size.width, size.height);

    // Same kind, same profile: every channel is copied as it is.
    PixelPlane same(RgbSet | channelBit(ChannelAlpha) | channelBit(ChannelMask), TypeU8, size, nullptr);
    copyRectConverted(same, source, all, IPoint{0, 0});
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha, ChannelMask})
        EXPECT_EQ(vftest::contents(same.channel(id)), vftest::contents(source.channel(id))) << id;

    // RGB to CMYK: colours converted, alpha and mask copied unchanged.
    PixelPlane cmyk(CmykSet | channelBit(ChannelAlpha) | channelBit(ChannelMask), TypeU8, size, nullptr);
    copyRectConverted(cmyk, source, all, IPoint{0, 0});
    const ProcessingPtr p = makePlaneProcessing(source, cmyk);
    ASSERT_TRUE(p);
    EXPECT_EQ(readPixels(cmyk, all, outputFormatOf(*p)), convertDirectly(*p, source, all));
    EXPECT_EQ(vftest::contents(cmyk.channel(ChannelAlpha)), vftest::contents(source.channel(ChannelAlpha)));
    EXPECT_EQ(vftest::contents(cmyk.channel(ChannelMask)), vftest::contents(source.channel(ChannelMask)));

    // White takes no ink; a different RGB profile object makes the RGB copy a conversion.
    uint8_t white[3] = {255, 255, 255};
    setData(*source.channelForWrite(ChannelRed), IRect(0, 0, 1, 1), white, 1);
    setData(*source.channelForWrite(ChannelGreen), IRect(0, 0, 1, 1), white + 1, 1);
    setData(*source.channelForWrite(ChannelBlue), IRect(0, 0, 1, 1), white + 2, 1);
    copyRectConverted(cmyk, source, all, IPoint{0, 0});
    uint8_t ink[4];
    tGetData(cmyk, IRect(0, 0, 1, 1), ink, 0,
             formatOf({ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack}, TypeU8));
    for (uint8_t v : ink)
        EXPECT_LT(v, 8);
}

TEST(PlaneConversion, OffsetsStraddlingTilesMatchAnAlignedConversion)
{
    const ISize size{140, 130};
    const PixelPlane source = makeSource(RgbSet, TypeU16, size, 11);
    const IRect srcRect(5, 3, 135, 120);

    PixelPlane aligned(LabSet | channelBit(ChannelAlpha), TypeU16, size, nullptr);
    copyRectConverted(aligned, source, srcRect, IPoint{5, 3});
    PixelPlane moved(LabSet | channelBit(ChannelAlpha), TypeU16, ISize{160, 150}, nullptr);
    copyRectConverted(moved, source, srcRect, IPoint{15, 13});

    const PixelFormat lab = formatOf({ChannelL, ChannelA, ChannelB, ChannelAlpha}, TypeU16);
    EXPECT_EQ(readPixels(moved, IRect(15, 13, 145, 130), lab), readPixels(aligned, srcRect, lab));
    // Nothing outside the target was touched.
    const std::vector<uint8_t> outside = readPixels(moved, IRect(0, 0, 15, 150), lab);
    EXPECT_EQ(outside, std::vector<uint8_t>(outside.size(), 0));

    // A destination point partly outside the plane clips both sides alike.
    PixelPlane clipped(LabSet | channelBit(ChannelAlpha), TypeU16, ISize{100, 100}, nullptr);
    copyRectConverted(clipped, source, srcRect, IPoint{-20, -10});
    EXPECT_EQ(readPixels(clipped, IRect(0, 0, 100, 100), lab),
              readPixels(aligned, IRect(25, 13, 125, 113), lab));

    // The region form: each rectangle at its own place plus the offset, nothing elsewhere.
    PixelPlane full(LabSet | channelBit(ChannelAlpha), TypeU16, size, nullptr);
    copyRectConverted(full, source, IRect(0, 0, size.width, size.height), IPoint{0, 0});
    RectList region;
    region.unite(IRect(0, 0, 30, 30));
    region.unite(IRect(70, 64, 130, 100));
    PixelPlane regional(LabSet | channelBit(ChannelAlpha), TypeU16, size, nullptr);
    copyRegionConverted(regional, source, region, IPoint{3, 2});
    EXPECT_EQ(readPixels(regional, IRect(3, 2, 33, 32), lab), readPixels(full, IRect(0, 0, 30, 30), lab));
    EXPECT_EQ(readPixels(regional, IRect(73, 66, 133, 102), lab),
              readPixels(full, IRect(70, 64, 130, 100), lab));
    const std::vector<uint8_t> between = readPixels(regional, IRect(40, 0, 70, 60), lab);
    EXPECT_EQ(between, std::vector<uint8_t>(between.size(), 0));
}

TEST(PlaneConversion, MemoryTransfers)
{
    const ISize size{100, 90};
    const PixelPlane source = makeSource(CmykSet, TypeU8, size, 5);
    cProfile::ptr_t planeProfile = source.profile(), screen;
    const ProcessingPtr toScreen =
        makeCMMProcessing(source.pixelFormat(ColorChannelsSet), planeProfile, PixelFormat::bgra8(), screen);
    ASSERT_TRUE(toScreen);

    // A rectangle larger than the plane: only the part inside is written, at its place.
    const IRect asked(-10, -5, 110, 95);
    const unsigned stride = unsigned(asked.width() * 4 + 12);
    std::vector<uint8_t> buffer(size_t(stride) * asked.height(), 0xCD);
    getDataConverted(source, asked, buffer.data(), stride, *toScreen);

    const IRect inside(0, 0, size.width, size.height);
    const std::vector<uint8_t> expected = convertDirectly(*toScreen, source, inside);
    for (int y = asked.top; y < asked.bottom; ++y) {
        for (int x = asked.left; x < asked.right; ++x) {
            const uint8_t* got = &buffer[size_t(y - asked.top) * stride + size_t(x - asked.left) * 4];
            if (inside.intersected(IRect(x, y, x + 1, y + 1)).isEmpty()) {
                ASSERT_EQ(got[0], 0xCD) << x << "," << y;
            } else {
                ASSERT_EQ(std::memcmp(got, &expected[(size_t(y) * size.width + x) * 4], 4), 0)
                    << x << "," << y;
            }
        }
    }

    // And back: interleaved RGB into a Lab plane through a processor, against one run of it.
    PixelPlane lab(LabSet, TypeFloat, size, nullptr);
    cProfile::ptr_t none, labProfile;
    const PixelFormat rgb = formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeU8);
    const ProcessingPtr toLab = makeCMMProcessing(rgb, none, lab.pixelFormat(), labProfile);
    ASSERT_TRUE(toLab);
    std::vector<uint8_t> pixels(size_t(size.width) * size.height * 3);
    std::mt19937 rng(9);
    for (auto& v : pixels)
        v = uint8_t(rng());
    setDataConverted(lab, IRect(0, 0, size.width, size.height), pixels.data(), 0, *toLab);
    std::vector<uint8_t> direct(size_t(size.width) * size.height * 12);
    toLab->Process(pixels.data(), direct.data(), size.width * size.height);
    EXPECT_EQ(readPixels(lab, inside, lab.pixelFormat()), direct);
}

// Writing through a processor over a plane of shared uniform tiles: the tile the rectangle covers
// whole takes the converted pixels, the tiles it covers in part (and the edge tiles) keep their
// other elements, and a copy of the plane that shared the tiles keeps them all.
TEST(ColorConversion, SetDataConvertedOverSharedTiles)
{
    const ISize size(150, 100);
    PixelPlane lab(LabSet, TypeFloat, size, nullptr);
    const float fill = 0.25f;
    for (uint32_t id = 1; id <= ChannelAlpha; ++id)
        if (lab.hasChannel(id))
            lab.channelForWrite(id)->fillRect(IRect(0, 0, size.width, size.height), &fill);
    const PixelPlane before = lab;

    cProfile::ptr_t none, labProfile;
    const PixelFormat rgb = formatOf({ChannelRed, ChannelGreen, ChannelBlue}, TypeU8);
    const ProcessingPtr toLab = makeCMMProcessing(rgb, none, lab.pixelFormat(), labProfile);
    ASSERT_TRUE(toLab);
    const IRect rect(10, 0, size.width, size.height);
    std::vector<uint8_t> pixels(size_t(rect.area()) * 3);
    std::mt19937 rng(5);
    for (auto& v : pixels)
        v = uint8_t(rng());
    setDataConverted(lab, rect, pixels.data(), 0, *toLab);

    std::vector<uint8_t> direct(size_t(rect.area()) * 12);
    toLab->Process(pixels.data(), direct.data(), int(rect.area()));
    EXPECT_EQ(readPixels(lab, rect, lab.pixelFormat()), direct);
    const IRect left(0, 0, rect.left, size.height);
    const std::vector<float> kept(size_t(left.area()) * 3, fill);
    std::vector<uint8_t> keptBytes(kept.size() * sizeof(float));
    std::memcpy(keptBytes.data(), kept.data(), keptBytes.size());
    EXPECT_EQ(readPixels(lab, left, lab.pixelFormat()), keptBytes);
    const std::vector<float> all(size_t(size.width) * size.height * 3, fill);
    std::vector<uint8_t> allBytes(all.size() * sizeof(float));
    std::memcpy(allBytes.data(), all.data(), allBytes.size());
    EXPECT_EQ(readPixels(before, IRect(0, 0, size.width, size.height), before.pixelFormat()), allBytes);
}
