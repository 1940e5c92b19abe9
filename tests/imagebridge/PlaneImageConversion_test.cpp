// Planes rendered into toolkit images: indexed grey for gray and single-channel planes, 32-bit
// colour otherwise, converted into the default RGB profile through the colour engine.

#include "imagebridge/PlaneImageConversion.h"

#include "colour/ColorFormat.h"
#include "colour/ProfileRegistry.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QVector>
#include <cstring>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using Zenfa::DataStorage::cManagerCMM_Profile;

namespace {

// The generator is seeded once and shared by the channels, so they receive different stretches of
// one sequence and the seed fixes the whole plane.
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

// QImage pads each scan line to a multiple of four bytes, so only width * bytesPerPixel of each
// line is copied. An 8-bit image 65 pixels wide has lines of 68 bytes, of which 3 are left out.
std::vector<uint8_t> imageBytes(const QImage& image, int bytesPerPixel)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y)
        out.insert(out.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * bytesPerPixel);
    return out;
}

// The rows follow each other without padding, like those of imageBytes, so the two results compare
// directly. The buffer is sized for the requested format, not for the plane's own type.
std::vector<uint8_t> planeBytes(const PixelPlane& plane, const PixelFormat& format)
{
    std::vector<uint8_t> out(size_t(plane.width()) * plane.height() * format.pixelSize());
    tGetData(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

} // namespace

TEST(QImageFromPixelPlane, EmptyPlaneGivesNullImage)
{
    // Starting from a valid image shows that the call clears it, and the empty plane still counts
    // as success.
    QImage out(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(qimageFromPixelPlane(out, PixelPlane(), false));
    EXPECT_TRUE(out.isNull());
}

TEST(QImageFromPixelPlane, GrayAndSingleChannelPlanesGiveIndexedGrey)
{
    // Grey with a uniform alpha: the alpha is left out of the grey image.
    PixelPlane gray = randomPlane(GraySet | channelBit(ChannelAlpha), TypeU16, ISize{70, 66}, 1);
    // The random fill left a varying alpha, which would make the result a colour image as in the
    // next test. One constant value over the whole plane brings back the indexed form.
    const uint16_t opaque = 65535;
    gray.channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, 70, 66), &opaque);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, gray, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    ASSERT_EQ(out.colorTable().size(), 256);
    // Entry 200 being grey 200 shows that an index is also its grey level, which lets the raw
    // index bytes be compared with the plane's 8-bit values.
    EXPECT_EQ(out.colorTable()[200], qRgb(200, 200, 200));
    const uint32_t id = ChannelGray;
    EXPECT_EQ(imageBytes(out, 1), planeBytes(gray, PixelFormat(&id, 1, TypeU8)));

    // The width of 65 forces padded scan lines, and the float elements have to arrive through the
    // same conversion to 8 bits that planeBytes uses.
    const PixelPlane mask = randomPlane(channelBit(ChannelMask), TypeFloat, ISize{65, 3}, 2);
    ASSERT_TRUE(qimageFromPixelPlane(out, mask, false));
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    const uint32_t maskId = ChannelMask;
    EXPECT_EQ(imageBytes(out, 1), planeBytes(mask, PixelFormat(&maskId, 1, TypeU8)));
}

// Grey with transparency is shown in colour: neutral RGB of the grey level, the alpha carried.
TEST(QImageFromPixelPlane, GrayWithVaryingAlphaGivesArgb)
{
    const PixelPlane gray = randomPlane(GraySet | channelBit(ChannelAlpha), TypeU8, ISize{40, 30}, 11);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, gray, false));
    ASSERT_EQ(out.format(), QImage::Format_ARGB32);
    const uint32_t ids[2] = {ChannelGray, ChannelAlpha};
    const std::vector<uint8_t> source = planeBytes(gray, PixelFormat(ids, 2, TypeU8));
    // Both profile pointers stay null, matching a plane made without a profile, so the reference
    // conversion runs between the defaults.
    Zenfa::CMM::cProfile::ptr_t from, to;
    const uint32_t grayId = ChannelGray;
    const ProcessingPtr p =
        makeCMMProcessing(PixelFormat(&grayId, 1, TypeU8), from, PixelFormat::bgra8(), to, -1, -1, 64);
    ASSERT_TRUE(p);
    for (int y = 0; y < 30; y += 7) {
        for (int x = 0; x < 40; x += 3) {
            // Two bytes per pixel, grey then alpha: pixel (3, 7) has its grey at (7 * 40 + 3) * 2
            // = 566 and its alpha at 567.
            const uint8_t level = source[(y * 40 + x) * 2];
            uint8_t expected[4] = {0, 0, 0, 0};
            // The reference input has no alpha, so expected[3] is not compared; the image's alpha
            // is checked against the plane instead. Bytes 0 and 2 are blue and red in bgra order.
            p->Process(&level, expected, 1);
            const QRgb c = out.pixel(x, y);
            EXPECT_EQ(qBlue(c), expected[0]);
            EXPECT_EQ(qRed(c), expected[2]);
            EXPECT_EQ(qAlpha(c), source[(y * 40 + x) * 2 + 1]);
        }
    }
}

TEST(PixelPlaneFromQImage, ImageFormatsAndGreyTables)
{
    // Grayscale8 is neither indexed nor 32-bit: red, green, blue and alpha.
    QImage grayscale(5, 4, QImage::Format_Grayscale8);
    // Each pixel gets its own value, so a mixed-up row or column shows: x = 3, y = 2 holds 23,
    // found below at byte (2 * 5 + 3) * 4.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            grayscale.scanLine(y)[x] = uchar(10 * y + x);
    PixelPlane plane;
    ASSERT_TRUE(pixelPlaneFromQImage(plane, grayscale, false, true));
    EXPECT_EQ(plane.channels(PixelPlane::AllChannels), RgbAlphaSet);
    std::vector<uint8_t> rgba = planeBytes(plane, PixelFormat::bgra8());
    EXPECT_EQ(rgba[(2 * 5 + 3) * 4], 23);
    EXPECT_EQ(rgba[(2 * 5 + 3) * 4 + 3], 255);

    // A reversed grey table gives the grey levels, not the indices (the toolkit's grey test of
    // this version takes only the identity table as grey, so the levels arrive as neutral RGB).
    QImage reversed(6, 2, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(255 - i, 255 - i, 255 - i);
    reversed.setColorTable(table);
    // The largest index is 40 * 5 + 1 = 201, which still fits a byte. The pixel at x = 4, y = 1
    // has index 161 and thus level 255 - 161 = 94 in the reversed table, while index 0 becomes
    // 255.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            reversed.scanLine(y)[x] = uchar(40 * x + y);
    ASSERT_TRUE(pixelPlaneFromQImage(plane, reversed, false, true));
    // The lowest set bit gives the id of the first channel, so the check works for a grey and for
    // an RGB result alike. It relies on a channel's bit position being its id and on at least one
    // bit being set, as the builtin is undefined for zero.
    const uint32_t first = uint32_t(__builtin_ctz(plane.channels(0x1FFE)));
    const std::vector<uint8_t> levels = planeBytes(plane, PixelFormat(&first, 1, TypeU8));
    EXPECT_EQ(levels[1 * 6 + 4], 255 - 161);
    EXPECT_EQ(levels[0], 255);
    EXPECT_TRUE(plane.hasChannel(ChannelAlpha));

    // The identity table gives a grey plane; without addAlpha it has no alpha.
    QImage identity = reversed;
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    // The indices stay as they were and only their meaning changes: index 161 now stands for grey
    // 161 instead of 94.
    identity.setColorTable(table);
    ASSERT_TRUE(pixelPlaneFromQImage(plane, identity, false, true));
    EXPECT_EQ(plane.channels(PixelPlane::AllChannels), GraySet | channelBit(ChannelAlpha));
    const uint32_t ids[2] = {ChannelGray, ChannelAlpha};
    const std::vector<uint8_t> grayAlpha = planeBytes(plane, PixelFormat(ids, 2, TypeU8));
    EXPECT_EQ(grayAlpha[(1 * 6 + 4) * 2], 161);
    EXPECT_EQ(grayAlpha[(1 * 6 + 4) * 2 + 1], 255);
    // Without addAlpha the grey plane has no alpha.
    ASSERT_TRUE(pixelPlaneFromQImage(plane, identity, false, false));
    EXPECT_EQ(plane.channels(PixelPlane::AllChannels), GraySet);
}

// Plane to image and back, pixel for pixel.
TEST(PixelPlaneFromQImage, RoundTrips)
{
    // With 8-bit channels and no profile of its own, the plane loses nothing to rounding or colour
    // conversion, so exact equality can be asked for.
    const PixelPlane rgba = randomPlane(RgbAlphaSet, TypeU8, ISize{67, 41}, 12);
    QImage image;
    ASSERT_TRUE(qimageFromPixelPlane(image, rgba, false));
    PixelPlane back;
    ASSERT_TRUE(pixelPlaneFromQImage(back, image, false, true));
    EXPECT_EQ(back.channels(PixelPlane::AllChannels), RgbAlphaSet);
    EXPECT_EQ(planeBytes(back, PixelFormat::bgra8()), planeBytes(rgba, PixelFormat::bgra8()));

    const PixelPlane gray = randomPlane(GraySet, TypeU8, ISize{67, 41}, 13);
    ASSERT_TRUE(qimageFromPixelPlane(image, gray, false));
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    // back still holds the RGB and alpha channels from above; without keepLayout the call has to
    // replace that layout, not add to it.
    ASSERT_TRUE(pixelPlaneFromQImage(back, image, false, false));
    EXPECT_EQ(back.channels(PixelPlane::AllChannels), GraySet);
    const uint32_t id = ChannelGray;
    EXPECT_EQ(planeBytes(back, PixelFormat(&id, 1, TypeU8)), planeBytes(gray, PixelFormat(&id, 1, TypeU8)));
}

// keepLayout: the plane keeps its channels, type and profile. Without a colour conversion the
// values arrive with the element-type conversion of the channels; otherwise as the colour engine
// converts the image's pixels (no profile: the default RGB one) into the plane's space.
TEST(PixelPlaneFromQImage, KeepLayoutConvertsIntoThePlane)
{
    QImage image(37, 23, QImage::Format_ARGB32);
    std::mt19937 rng(14);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = QRgb(rng());
    PixelPlane fromImage;
    ASSERT_TRUE(pixelPlaneFromQImage(fromImage, image, false, true));

    // Into 16 bits, the same space: the channels' own type conversion.
    PixelPlane wide(RgbAlphaSet, TypeU16, ISize{4, 4}, nullptr);
    // Only the channels, type and profile are kept. The 4 x 4 size is given up for that of the
    // image.
    ASSERT_TRUE(pixelPlaneFromQImage(wide, image, true, true));
    ASSERT_EQ(wide.size(), (ISize{37, 23}));
    EXPECT_EQ(wide.colorType(), TypeU16);
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
        // The reference is the 8-bit channel run through DataChannel's own type conversion,
        // wrapped in a one-channel plane so that planeBytes can read it.
        const PixelPlane expected(DataChannel(*fromImage.channel(id), TypeU16), id);
        const PixelPlane got(*wide.channel(id), id);
        EXPECT_EQ(planeBytes(got, PixelFormat(&id, 1, TypeU16)),
                  planeBytes(expected, PixelFormat(&id, 1, TypeU16)))
            << id;
    }

    struct Case {
        const char* name;
        ChannelSet set;
        int type;
        const char* profile;
    };
    const Case cases[] = {
        {"CMYK with its profile", CmykSet | channelBit(ChannelAlpha), TypeU8, "*CMYK"},
        {"grey in gamma 2.2", GraySet, TypeU16, "*Gray22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Zenfa::CMM::cProfile::ptr_t profile =
            cManagerCMM_Profile::instance()->GetProfile(QString::fromLatin1(c.profile));
        // Stops on a failed lookup, since a null profile would silently turn the case into a test
        // of the default one.
        ASSERT_TRUE(profile);
        PixelPlane plane(c.set, c.type, ISize{4, 4}, profile);
        // Alpha is asked for in both cases, yet the grey plane must end up without it: the kept
        // layout wins over addAlpha.
        ASSERT_TRUE(pixelPlaneFromQImage(plane, image, true, true));
        EXPECT_EQ(plane.channels(PixelPlane::AllChannels), c.set);
        EXPECT_EQ(plane.colorType(), c.type);
        EXPECT_EQ(plane.profile(), profile);
        ASSERT_EQ(plane.size(), (ISize{37, 23}));

        // The initialiser belongs to the second name only. from stays null, which selects the
        // default RGB profile for the image, and to is the plane's profile.
        Zenfa::CMM::cProfile::ptr_t from, to = profile;
        const ProcessingPtr p =
            makeCMMProcessing(PixelFormat::bgra8(), from, plane.pixelFormat(0x1FFFE), to, -1, -1, 64);
        ASSERT_TRUE(p);
        // The buffer and the final comparison both use the format the conversion reports, so they
        // agree on channel order and pixel size.
        const PixelFormat out = processingOutputFormat(*p);
        std::vector<uint8_t> expected(size_t(37) * 23 * out.pixelSize());
        // The source advances by scan line, which keeps the loop independent of the image's line
        // length, while row y of the result starts at y * 37 pixels.
        for (int y = 0; y < 23; ++y)
            convertPixels(*p, image.constScanLine(y), expected.data() + size_t(y) * 37 * out.pixelSize(), 37);
        EXPECT_EQ(planeBytes(plane, out), expected);
    }
}

TEST(QImageFromPixelPlane, RgbPlanesInTheDefaultProfileAreReadDirectly)
{
    const PixelPlane rgb = randomPlane(RgbSet, TypeU8, ISize{90, 70}, 3);
    QImage out;
    ASSERT_TRUE(qimageFromPixelPlane(out, rgb, false));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    // All four bytes are compared, so the unused byte of the RGB32 image must equal what the plane
    // reader supplies for the absent alpha. The order matches because a 32-bit pixel lies in
    // memory as blue, green, red, alpha on a little-endian machine.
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
    const ProcessingPtr p = makeCMMProcessing(source, from, PixelFormat::bgra8(), to, -1, -1, 64);
    ASSERT_TRUE(p);
    // Five bytes per pixel with alpha last, hence the * 5 + 4 in the alpha check below. The rows
    // are gapless, so one Process call can take all 80 * 70 pixels.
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
    // The same kind of plane would give an indexed image with false here. Only neutrality is
    // checked, as the colour conversion may move the level away from 128.
    ASSERT_TRUE(qimageFromPixelPlane(out, gray, true));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    const QRgb c = out.pixel(3, 3);
    EXPECT_EQ(qRed(c), qGreen(c));
    EXPECT_EQ(qGreen(c), qBlue(c));
    EXPECT_EQ(qAlpha(c), 255);
}
