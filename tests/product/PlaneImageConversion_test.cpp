// Planes rendered into toolkit images: indexed grey for gray and single-channel planes, 32-bit
// colour otherwise, converted into the default RGB profile through the colour engine.

#include "product/PlaneImageConversion.h"

#include "colour/ColorFormat.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

PixelPlane randomPlane(ChannelSet set, int type, ISize size, uint32_t seed)
{
    PixelPlane plane(set, type, size, nullptr);
    std::mt19937 rng(seed);
    for (uint32_t id = 1; id <= 30; ++id) {
        if (plane.hasChannel(id))
            vftest::randomize(rng, *plane.channelForWrite(id));
    }
    return plane;
}

std::vector<uint8_t> imageBytes(const QImage& image, int bytesPerPixel)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y)
        out.insert(out.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * bytesPerPixel);
    return out;
}

std::vector<uint8_t> planeBytes(const PixelPlane& plane, const PixelFormat& format)
{
    std::vector<uint8_t> out(size_t(plane.width()) * plane.height() * format.pixelSize());
    tGetData(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

} // namespace

TEST(QImageFromPixelPlane, EmptyPlaneGivesNullImage)
{
    QImage out(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(qimageFromPixelPlane(out, PixelPlane(), false));
    EXPECT_TRUE(out.isNull());
}

TEST(QImageFromPixelPlane, GrayAndSingleChannelPlanesGiveIndexedGrey)
{
    const PixelPlane gray = randomPlane(GraySet | channelBit(ChannelAlpha), TypeU16, ISize{70, 66}, 1);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, gray, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    ASSERT_EQ(out.colorTable().size(), 256);
    EXPECT_EQ(out.colorTable()[200], qRgb(200, 200, 200));
    const uint32_t id = ChannelGray;
    EXPECT_EQ(imageBytes(out, 1), planeBytes(gray, PixelFormat(&id, 1, TypeU8)));

    const PixelPlane mask = randomPlane(channelBit(ChannelMask), TypeFloat, ISize{65, 3}, 2);
    ASSERT_TRUE(qimageFromPixelPlane(out, mask, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    const uint32_t maskId = ChannelMask;
    EXPECT_EQ(imageBytes(out, 1), planeBytes(mask, PixelFormat(&maskId, 1, TypeU8)));
}

TEST(QImageFromPixelPlane, RgbPlanesInTheDefaultProfileAreReadDirectly)
{
    const PixelPlane rgb = randomPlane(RgbSet, TypeU8, ISize{90, 70}, 3);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, rgb, false));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(imageBytes(out, 4), planeBytes(rgb, PixelFormat::bgra8()));

    const PixelPlane rgba = randomPlane(RgbAlphaSet, TypeU16, ISize{90, 70}, 4);
    ASSERT_TRUE(qimageFromPixelPlane(out, rgba, false));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(imageBytes(out, 4), planeBytes(rgba, PixelFormat::bgra8()));
}

TEST(QImageFromPixelPlane, OtherColourSpacesGoThroughTheEngine)
{
    const PixelPlane cmyk = randomPlane(CmykSet | channelBit(ChannelAlpha), TypeU8, ISize{80, 70}, 5);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, cmyk, false));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);

    PixelFormat source = cmyk.pixelFormat(ColorChannelsSet | channelBit(ChannelAlpha));
    Zenfa::CMM::cProfile::ptr_t from, to;
    const ProcessingPtr p = makeCMMProcessing(source, from, PixelFormat::bgra8(), to);
    ASSERT_TRUE(p);
    const std::vector<uint8_t> pixels = planeBytes(cmyk, source);
    std::vector<uint8_t> expected(size_t(80) * 70 * 4);
    p->Process(pixels.data(), expected.data(), 80 * 70);
    EXPECT_EQ(imageBytes(out, 4), expected);
    // Alpha is carried across unchanged.
    EXPECT_EQ(qAlpha(out.pixel(7, 9)), pixels[(9 * 80 + 7) * 5 + 4]);

    // Forced colour shows gray as neutral RGB.
    PixelPlane gray(GraySet, TypeU8, ISize{10, 10}, nullptr);
    const uint8_t mid = 128;
    gray.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 10, 10), &mid);
    ASSERT_TRUE(qimageFromPixelPlane(out, gray, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    const QRgb c = out.pixel(3, 3);
    EXPECT_EQ(qRed(c), qGreen(c));
    EXPECT_EQ(qGreen(c), qBlue(c));
    EXPECT_EQ(qAlpha(c), 255);
}
