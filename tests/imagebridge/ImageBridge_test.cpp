// Planes and channels as bounded toolkit images, the 2 x 2 averaging downscale, and cursors from
// the compiled-in resources.

#include "imagebridge/ImageBridge.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Tries channel ids 1 to 30 and fills those the layout has, in ascending order from one generator,
// so equal arguments give equal contents again.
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

// One element of the channel at (x, y), from its native bytes.
template <typename T> void putElement(DataChannel& ch, int x, int y, T value)
{
    // Rectangles are half-open, so x + 1 and y + 1 enclose a single element. T has to be the C++
    // type behind the channel's element type: the bytes go in unconverted and nothing here checks
    // the match.
    setData(ch, IRect(x, y, x + 1, y + 1), &value, unsigned(sizeof(T)));
}

// The ramp entry that one element of the channel picks, read back from a black-to-white ramp.
template <typename T> int entryOf(int type, T value)
{
    DataChannel ch(ISize{1, 1}, type);
    putElement(ch, 0, 0, value);
    QImage out;
    // Between black and white the table value at index i is (127 + 255 * i) / 255 = i, so the red
    // byte returned below is the index itself.
    channelRampImage(out, ch, QColor(0, 0, 0), QColor(255, 255, 255));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    return qRed(out.pixel(0, 0));
}

QGuiApplication& guiApp()
{
    // QGuiApplication keeps referring to argc and argv for its whole life, so they are static too.
    // The first caller creates the application and later callers share it, as Qt permits one per
    // process.
    static int argc = 1;
    static char name[] = "test_imagebridge_ImageBridge";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Never cleared, so a test that counts the entries relies on no earlier test having collected a
// critical message.
QStringList g_messages;
// Qt takes a plain function pointer without user data, hence the global list. Other message types
// are dropped, so a stray warning cannot upset a count.
void collectMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << QString::fromUtf8(context.category) + QStringLiteral(": ") + text;
}

} // namespace

TEST(ChannelRampImage, IntegerElementsUseTheirFullScale)
{
    struct Case {
        int type;
        uint32_t value;
        int entry;
    };
    // An 8-bit value is its own index; a 16-bit value is divided by 257 and rounded down. So 256
    // gives 0 and 257 gives 1, 65534 / 257 = 254.99 still gives 254, and 32896 is exactly 128 *
    // 257.
    const Case cases[] = {
        {TypeU8, 0, 0},        {TypeU8, 1, 1},        {TypeU8, 200, 200}, {TypeU8, 255, 255},
        {TypeU16, 0, 0},       {TypeU16, 256, 0},     {TypeU16, 257, 1},  {TypeU16, 32896, 128},
        {TypeU16, 65534, 254}, {TypeU16, 65535, 255},
    };
    for (const Case& c : cases) {
        const int got = c.type == TypeU8 ? entryOf<uint8_t>(c.type, uint8_t(c.value))
                                         : entryOf<uint16_t>(c.type, uint16_t(c.value));
        EXPECT_EQ(got, c.entry) << "type " << c.type << " value " << c.value;
    }
}

TEST(ChannelRampImage, FloatElementsNeverIndexOutsideTheTable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int entry;
    };
    // Values are scaled by 255, rounded to nearest and held within 0 to 255, with NaN of either
    // sign going to 0. So 0.5 gives 127.5 and then 128, 0.998 gives 254.49 and then 254, and
    // 0.9999 gives 254.97 and then 255.
    const Case cases[] = {
        {0.0, 0},    {0.5, 128},  {1.0 / 255, 1}, {0.25, 64},  {1.0, 255},   {-0.0, 0},
        {-0.001, 0}, {-1e30, 0},  {-inf, 0},      {nan, 0},    {-nan, 0},    {1.0001, 255},
        {2.0, 255},  {1e30, 255}, {inf, 255},     {1e-300, 0}, {0.998, 254}, {0.9999, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryOf<float>(TypeFloat, float(c.value)), c.entry) << "float " << c.value;
        EXPECT_EQ(entryOf<double>(TypeDouble, c.value), c.entry) << "double " << c.value;
    }
    // These two are finite but beyond the range of float, so they are tried only as double.
    EXPECT_EQ(entryOf<double>(TypeDouble, 1e300), 255);
    EXPECT_EQ(entryOf<double>(TypeDouble, -1e300), 0);
}

TEST(ChannelRampImage, TableRunsFromTheFirstToTheSecondColour)
{
    // A u8 channel holding 0..255 across shows every table entry once.
    DataChannel ch(ISize{256, 3}, TypeU8);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 3; ++y)
            putElement<uint8_t>(ch, x, y, uint8_t(x));
    const QColor from(200, 10, 77), to(20, 250, 77);
    QImage out;
    channelRampImage(out, ch, from, to);
    ASSERT_EQ(out.size(), QSize(256, 3));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 1), qRgb(200, 10, 77));
    EXPECT_EQ(out.pixel(255, 2), qRgb(20, 250, 77));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = out.pixel(i, 0);
        // Adding 127 before the division rounds to nearest. For red, i = 1 gives (51000 + 127 -
        // 180) / 255 = 199 and i = 255 gives 5227 / 255 = 20. The numerator stays positive, so the
        // division rounds down throughout.
        EXPECT_EQ(qRed(c), (200 * 255 + 127 + i * (20 - 200)) / 255) << i;
        EXPECT_EQ(qGreen(c), (10 * 255 + 127 + i * (250 - 10)) / 255) << i;
        EXPECT_EQ(qBlue(c), 77) << i;
        EXPECT_EQ(qAlpha(c), 255);
    }
}

TEST(ChannelRampImage, WalksEveryTileIncludingPartialEdgeTiles)
{
    std::mt19937 rng(11);
    DataChannel ch(ISize{130, 70}, TypeU16);
    // The returned bytes hold the elements row after row without gaps, two bytes each, which the
    // index (y * 130 + x) * 2 below relies on.
    const std::vector<uint8_t> bytes = vftest::randomize(rng, ch);
    QImage out;
    channelRampImage(out, ch, QColor(0, 0, 0), QColor(255, 255, 255));
    ASSERT_EQ(out.size(), QSize(130, 70));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            uint16_t v;
            std::memcpy(&v, &bytes[(size_t(y) * 130 + x) * 2], 2);
            ASSERT_EQ(qGreen(out.pixel(x, y)), v / 257) << x << "," << y;
        }
}

TEST(ChannelRampImage, EmptyChannelGivesANullImage)
{
    // The image starts out valid, so a call that left it untouched would fail the test; an empty
    // channel has to replace it.
    QImage out(3, 3, QImage::Format_RGB32);
    channelRampImage(out, DataChannel(), QColor(0, 0, 0), QColor(255, 255, 255));
    EXPECT_TRUE(out.isNull());
}

// Alpha is averaged like the three colour bytes and does not weight them: in the first block the
// pixel with alpha 0 counts as much as the opaque ones beside it.
TEST(FastDownscale, HalvingAveragesEachBlockPerByteRoundingDown)
{
    QImage src(4, 4, QImage::Format_ARGB32);
    const QRgb block[4][4] = {
        {qRgba(0, 0, 0, 0), qRgba(255, 1, 10, 255), qRgba(9, 9, 9, 9), qRgba(9, 9, 9, 9)},
        {qRgba(255, 2, 20, 255), qRgba(0, 3, 31, 1), qRgba(9, 9, 9, 9), qRgba(9, 9, 9, 9)},
        {qRgba(1, 1, 1, 1), qRgba(2, 2, 2, 2), qRgba(100, 0, 0, 255), qRgba(101, 0, 0, 255)},
        {qRgba(3, 3, 3, 3), qRgba(4, 4, 4, 4), qRgba(102, 0, 0, 255), qRgba(104, 0, 0, 255)},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, block[y][x]);

    const QImage out = fastDownscale(src, 2, 2);
    ASSERT_EQ(out.size(), QSize(2, 2));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    // avg(avg(a, b), avg(c, d)), each average rounding down per byte.
    auto avg = [](int a, int b) { return (a + b) / 2; };
    // For blue in the first block avg(0, 10) = 5 and avg(20, 31) = 25 give 15. For red in the last
    // one 100 and 103 give 101, although the exact mean is 101.75.
    auto four = [&](int a, int b, int c, int d) { return avg(avg(a, b), avg(c, d)); };
    EXPECT_EQ(out.pixel(0, 0),
              qRgba(four(0, 255, 255, 0), four(0, 1, 2, 3), four(0, 10, 20, 31), four(0, 255, 255, 1)));
    EXPECT_EQ(out.pixel(1, 0), qRgba(9, 9, 9, 9));
    EXPECT_EQ(out.pixel(0, 1), qRgba(2, 2, 2, 2));
    EXPECT_EQ(out.pixel(1, 1), qRgba(four(100, 101, 102, 104), 0, 0, 255));
}

TEST(FastDownscale, FormatsAndDegenerateSizes)
{
    QImage indexed(8, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30)});
    indexed.fill(0);
    QImage out = fastDownscale(indexed, 4, 4);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(2, 2), qRgb(10, 20, 30));

    QImage withAlpha(8, 8, QImage::Format_RGBA8888);
    withAlpha.fill(QColor(40, 50, 60, 70));
    // Neither 8 to 3 nor 8 to 5 is a whole factor, and the proportions change. The uniform fill
    // makes the expected pixel independent of which samples are averaged.
    out = fastDownscale(withAlpha, 3, 5);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(out.size(), QSize(3, 5));
    EXPECT_EQ(out.pixel(1, 4), qRgba(40, 50, 60, 70));

    // Sizes below 1 become 1; growing samples stay inside the source (checked by the sanitizer).
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(1, 2, 3));
    EXPECT_EQ(fastDownscale(rgb, 0, -4).size(), QSize(1, 1));
    out = fastDownscale(rgb, 17, 11);
    EXPECT_EQ(out.size(), QSize(17, 11));
    EXPECT_EQ(out.pixel(16, 10), qRgb(1, 2, 3));
    EXPECT_TRUE(fastDownscale(QImage(), 4, 4).isNull());
}

TEST(ScaleImageToFit, ScalesTheLargerSideToTheMaximum)
{
    QImage src(100, 40, QImage::Format_RGB32);
    src.fill(qRgb(5, 6, 7));
    const QImage same = scaleImageToFit(src, 100);
    EXPECT_EQ(same, src);
    // constBits() does not detach, so differing pointers show that the function itself made the
    // copy.
    EXPECT_NE(same.constBits(), src.constBits()); // a copy, not a shared image

    struct Case {
        QSize in;
        int max;
        QSize out;
    };
    // 300 x 101 gives a height of 33.67, rounded to 34. 1000 x 1 would give 0.01 and is held at 1.
    // 30 x 10 shows that a smaller image is enlarged to the maximum.
    const Case cases[] = {
        {{400, 100}, 100, {100, 25}}, {{100, 400}, 100, {25, 100}}, {{300, 101}, 100, {100, 34}},
        {{30, 10}, 60, {60, 20}},     {{1000, 1}, 10, {10, 1}},     {{3, 3}, 2, {2, 2}},
    };
    for (const Case& c : cases) {
        QImage in(c.in, QImage::Format_RGB32);
        in.fill(qRgb(1, 1, 1));
        EXPECT_EQ(scaleImageToFit(in, c.max).size(), c.out) << c.in.width() << "x" << c.in.height();
    }
    EXPECT_TRUE(scaleImageToFit(QImage(), 10).isNull());
}

TEST(PlaneToQImage, SizesFollowTheTarget)
{
    struct Case {
        ISize plane;
        int max;
        QSize out;
    };
    // The maximum is only a ceiling here: 150 x 100 stays as it is under 200, where
    // scaleImageToFit would enlarge it. 401 x 400 gives a height of 199.5, rounded to 200, and
    // 3000 x 7 gives 0.23, held at 1.
    const Case cases[] = {
        {{1000, 500}, 200, {200, 100}}, // through the scaler at 400 x 200
        {{300, 150}, 200, {200, 100}},  // rendered at full size
        {{150, 100}, 200, {150, 100}},  // unscaled
        {{200, 200}, 200, {200, 200}},  {{500, 1000}, 200, {100, 200}},
        {{3000, 7}, 100, {100, 1}},     {{401, 400}, 200, {200, 200}},
    };
    for (const Case& c : cases) {
        const PixelPlane plane = randomPlane(RgbSet, TypeU8, c.plane, 1);
        QImage out;
        ASSERT_TRUE(planeToQImage(out, plane, c.max));
        EXPECT_EQ(out.size(), c.out) << c.plane.width << "x" << c.plane.height;
        EXPECT_EQ(out.format(), QImage::Format_RGB32);
    }
}

TEST(PlaneToQImage, ReducedPlanesKeepTheirPicture)
{
    // Blocks of 100 x 100 of distinct colours stay their colour in the middle of each block.
    PixelPlane plane(RgbSet, TypeU16, ISize{1000, 500}, nullptr);
    auto colourOf = [](int bx, int by) { return QColor(bx * 25, by * 50, 255 - bx * 20); };
    for (int by = 0; by < 5; ++by)
        for (int bx = 0; bx < 10; ++bx) {
            const QColor c = colourOf(bx, by);
            // Multiplying by 257 widens 8 bits to 16 without loss: 225 becomes 57825, and 57825 /
            // 257 is 225 again, so the colours can be compared without a tolerance.
            const uint16_t rgb[3] = {uint16_t(c.red() * 257), uint16_t(c.green() * 257),
                                     uint16_t(c.blue() * 257)};
            // Adding k to ChannelRed needs red, green and blue to have consecutive ids in this
            // order.
            for (int k = 0; k < 3; ++k)
                plane.channelForWrite(ChannelRed + uint32_t(k))
                    ->fillRect(IRect(bx * 100, by * 100, bx * 100 + 100, by * 100 + 100), &rgb[k]);
        }
    const PixelPlane before(plane);
    QImage out;
    ASSERT_TRUE(planeToQImage(out, plane, 200));
    ASSERT_EQ(out.size(), QSize(200, 100));
    // Each block shrinks by five to 20 x 20 pixels. The sample lies 10 pixels in, far enough from
    // the edges to stay clear of blending with a neighbouring colour.
    for (int by = 0; by < 5; ++by)
        for (int bx = 0; bx < 10; ++bx)
            EXPECT_EQ(out.pixel(bx * 20 + 10, by * 20 + 10), colourOf(bx, by).rgb()) << bx << "," << by;
    // The source plane is not touched by the reduction.
    for (uint32_t id = ChannelRed; id <= ChannelBlue; ++id)
        EXPECT_EQ(vftest::contents(plane.channel(id)), vftest::contents(before.channel(id)));
}

TEST(PlaneToQImage, EverySupportedLayoutAndType)
{
    struct Case {
        ChannelSet set;
        QImage::Format format;
    };
    const Case cases[] = {
        {RgbSet, QImage::Format_RGB32},
        {RgbAlphaSet, QImage::Format_ARGB32},
        {GraySet | channelBit(ChannelAlpha), QImage::Format_ARGB32},
        {CmykSet, QImage::Format_RGB32},
    };
    const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    // Both sizes are 3 : 2, so the maximum of 64 gives each a height of 64 * 2 / 3 = 42.67,
    // rounded to 43.
    for (const Case& c : cases)
        for (int type : types)
            for (ISize size : {ISize{90, 60}, ISize{300, 200}}) {
                const PixelPlane plane = randomPlane(c.set, type, size, 7);
                QImage out;
                ASSERT_TRUE(planeToQImage(out, plane, 64)) << c.set << " " << type;
                EXPECT_EQ(out.format(), c.format) << c.set << " " << type;
                EXPECT_EQ(out.size(), QSize(64, 43)) << c.set << " " << type;
            }
}

TEST(PlaneToQImage, OneChannelPlanesBecomeAGrayRamp)
{
    PixelPlane plane(channelBit(ChannelMask), TypeFloat, ISize{40, 20}, nullptr);
    // The plane is smaller than the maximum of 100, so its coordinates are also those of the
    // image. Out-of-range elements follow the ramp rules: NaN turns black and 7.0 is held at
    // white.
    DataChannel* ch = plane.channelForWrite(ChannelMask);
    putElement<float>(*ch, 3, 4, 0.5f);
    putElement<float>(*ch, 5, 6, std::numeric_limits<float>::quiet_NaN());
    putElement<float>(*ch, 7, 8, 7.0f);
    QImage out;
    ASSERT_TRUE(planeToQImage(out, plane, 100));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(40, 20));
    EXPECT_EQ(out.pixel(3, 4), qRgb(128, 128, 128));
    EXPECT_EQ(out.pixel(5, 6), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(7, 8), qRgb(255, 255, 255));

    // Large: reduced by the scaler, then halved.
    PixelPlane wide(channelBit(ChannelGray), TypeU8, ISize{2000, 100}, nullptr);
    const uint8_t v = 77;
    wide.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 2000, 100), &v);
    ASSERT_TRUE(planeToQImage(out, wide, 100));
    EXPECT_EQ(out.size(), QSize(100, 5));
    EXPECT_EQ(out.pixel(50, 2), qRgb(77, 77, 77));
}

TEST(PlaneToQImage, EmptyPlaneGivesANullImage)
{
    QImage out(2, 2, QImage::Format_RGB32);
    // An empty plane counts as success, so a true result alone does not promise an image with
    // pixels.
    EXPECT_TRUE(planeToQImage(out, PixelPlane(), 100));
    EXPECT_TRUE(out.isNull());
}

TEST(ChannelToQImage, BoundsAndColour)
{
    struct Case {
        ISize size;
        int max;
        QSize out;
    };
    const Case cases[] = {{{50, 30}, 100, {50, 30}},
                          {{150, 30}, 100, {100, 20}},
                          {{1000, 10}, 100, {100, 1}},
                          {{10, 999}, 50, {1, 50}}};
    for (const Case& c : cases) {
        DataChannel ch(c.size, TypeU8);
        // 255 picks the last ramp entry, which is the colour passed in, so the pixel must match
        // that colour exactly.
        const uint8_t full = 255;
        ch.fillRect(ch.rect(), &full);
        QImage out;
        ASSERT_TRUE(channelToQImage(out, ch, QColor(10, 200, 30), c.max));
        EXPECT_EQ(out.size(), c.out);
        EXPECT_EQ(out.pixel(0, 0), qRgb(10, 200, 30));
    }
}

TEST(LoadCursor, FindsImagesInEitherFolder)
{
    // Pixmaps and cursors need the application object to exist first.
    guiApp();
    struct Case {
        const char* name;
        int hotX, hotY;
    };
    const Case cases[] = {
        {"EyeDrop_32x32.png", 1, 30},   {"ZoomIn.png", 12, 12},         {"move_cursor.svg", 16, 16},
        {"Dragging_32x32.png", 16, 16}, {"MagicWand_32x32.png", 3, 29}, {"paint_bucket_32x32.png", 27, 27},
    };
    for (const Case& c : cases) {
        const QCursor cursor = loadCursor(c.name, c.hotX, c.hotY);
        // A name that is not found yields the arrow shape, so a bitmap cursor shows that an image
        // was really loaded.
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.name;
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.name;
        EXPECT_EQ(cursor.hotSpot(), QPoint(c.hotX, c.hotY)) << c.name;
    }
    // The name present only in the second folder is found there.
    EXPECT_TRUE(QPixmap(":/cursors/Dragging_32x32.png").isNull());
    EXPECT_FALSE(QPixmap(":/cursors/Resources/Dragging_32x32.png").isNull());
}

TEST(LoadCursor, MissingNameLogsOnceAndGivesTheArrow)
{
    guiApp();
    // The handler is in place for this one call and comes out before the first ASSERT, whose early
    // return would otherwise leave it installed for later tests.
    qInstallMessageHandler(collectMessages);
    const QCursor cursor = loadCursor("NoSuchCursor.png", 4, 4);
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
    // Two folders are searched but only one message may result. The check also guards front(),
    // which needs a non-empty list.
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_EQ(g_messages.front(),
              "default: Resource 'NoSuchCursor.png' not found (searched: :/cursors and :/cursors/Resources)");
}
