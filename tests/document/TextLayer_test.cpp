// The text layer against the toolkit's own text drawing: untransformed texts in one piece and in
// tiles, rotated texts, the text size and plane size rules, the resolution, the first-line reserve,
// moves, transforms and conversions to the document's format.

#include "document/DocumentData.h"
#include "document/LayerGeometry.h"
#include "document/NameMapTriple.h"
#include "document/TextLayer.h"
#include "frame/JpegScanCounter.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "document/TextLayerFixtures.h"
#include "support/JpegFixtures.h"
#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using texttest::kHtml;
using texttest::makeHolder;

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

constexpr ChannelSet kRgb = channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue);
constexpr ChannelSet kRgba = kRgb | channelBit(ChannelAlpha);

// count copies of "<word> <n> " numbered from 0, as plain text.
QString numberedWords(const QString& word, int count)
{
    // Joins the numbered words with a trailing space after each: "word" and 120 give "word0 word1
    // ... word119 ". The changing numbers make the words differ, so a piece of text drawn at the
    // wrong place does not match its neighbour by chance.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1%2 ").arg(word).arg(i);
    return text;
}

// Runs the renderer with a default paint context. An empty dirty list stands for the whole text,
// and changed, when given, receives the rectangles of the plane that the renderer reports as
// altered.
void render(TextLayer::sDataHolder& data, const RectList& dirty = RectList(), RectList* changed = nullptr)
{
    QAbstractTextDocumentLayout::PaintContext context;
    TextLayer::RenderToPlane(data, dirty, context, changed);
}

RectList region(const IRect& r)
{
    RectList out;
    out.unite(r);
    return out;
}

// The toolkit's own drawing of the holder's document into a premultiplied image of size, under
// transform, un-premultiplied pixel by pixel by the toolkit's own function.
QImage toolkitDrawing(const TextLayer::sDataHolder& data, ISize size, const QTransform& transform = QTransform())
{
    // The image starts at the document's origin, so image pixels and plane pixels share
    // coordinates. Its resolution is copied from the holder's paint device before the painter
    // opens: fonts sized in points are resolved against the device's resolution, and at another
    // one the glyphs would not fit the layout being drawn.
    QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    image.setDotsPerMeterX(data.PaintDevice.dotsPerMeterX());
    image.setDotsPerMeterY(data.PaintDevice.dotsPerMeterY());
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::TextAntialiasing, data.Antialiasing != 0);
    painter.setTransform(transform);
    QAbstractTextDocumentLayout::PaintContext context;
    // Words without a colour of their own take the palette's Text brush. Setting it to black keeps
    // the expected drawing independent of the application's palette.
    context.palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::black));
    data.TextDocument->documentLayout()->draw(&painter, context);
    painter.end();
    // Pixel by pixel: the toolkit's whole-image conversion rounds some halves the other way.
    QImage out(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = qUnpremultiply(from[x]);
    }
    return out;
}

// One channel over rect, as 16-bit values whatever the element type.
std::vector<uint16_t> channelValues(const PixelPlane& plane, uint32_t id, const IRect& rect)
{
    // A channel that the plane does not have reads as zeros, so comparing it with an expected
    // colour counts differing pixels and does not crash.
    const std::size_t n = std::size_t(rect.width()) * std::size_t(rect.height());
    std::vector<uint16_t> out(n, 0);
    const DataChannel* c = plane.channel(id);
    if (!c)
        return out;
    // The row pitch handed to getData is in bytes, hence twice the width for 16-bit elements,
    // while the last argument stays 1 for both types. The 8-bit branch reads into a byte buffer
    // first and widens each value without scaling it: 200 stays 200.
    if (plane.channelType(0) == TypeU16) {
        getData(*c, rect, out.data(), unsigned(rect.width() * 2), 1);
    } else {
        std::vector<uint8_t> bytes(n);
        getData(*c, rect, bytes.data(), unsigned(rect.width()), 1);
        std::copy(bytes.begin(), bytes.end(), out.begin());
    }
    return out;
}

// Takes one byte of each ARGB pixel, row by row in the same order as channelValues, so that the
// two vectors can be compared index by index. The shift is 24 for alpha, 16 for red, 8 for green
// and 0 for blue. A scale of 257 widens to the full 16-bit range: 128 gives 32896 and 255 gives
// 65535. The rectangle must lie inside the image.
std::vector<uint16_t> imageValues(const QImage& image, int shift, const IRect& rect, int scale)
{
    std::vector<uint16_t> out;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            out.push_back(uint16_t(((image.pixel(x, y) >> shift) & 0xFF) * scale));
    return out;
}

// The plane over (0, 0, size) equals the image's straight ARGB, channel by channel.
void expectPlaneEquals(const PixelPlane& plane, const QImage& image, int scale)
{
    // The rectangle comes from the image, so the plane's padding to the next multiple of 64 is not
    // compared. Differences are counted and checked once per channel, which keeps a bad render
    // from printing a failure for each pixel.
    const IRect rect(0, 0, image.width(), image.height());
    const struct {
        uint32_t id;
        int shift;
        const char* name;
    } channels[] = {{ChannelRed, 16, "red"}, {ChannelGreen, 8, "green"}, {ChannelBlue, 0, "blue"},
                    {ChannelAlpha, 24, "alpha"}};
    for (const auto& c : channels) {
        const std::vector<uint16_t> expected = imageValues(image, c.shift, rect, scale);
        const std::vector<uint16_t> actual = channelValues(plane, c.id, rect);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            differing += expected[i] != actual[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

// An empty vector gives 0, because max_element would return the end iterator, which must not be
// dereferenced.
int maxValue(const std::vector<uint16_t>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

TEST(TextLayer, AnUntransformedTextIsTheToolkitsDrawingInTheDocumentsFormat)
{
    const struct {
        const char* name;
        int type;
        int scale;
        bool antialiasing;
    } cases[] = {{"8-bit", TypeU8, 1, true}, {"16-bit", TypeU16, 257, true}, {"8-bit aliased", TypeU8, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 120.0, 12, kRgba, c.type, 400.0);
        data->Antialiasing = c.antialiasing;
        const ISize size = data->TextSize();
        ASSERT_GT(size.width, 0);
        ASSERT_GT(size.height, 0);
        RectList changed;
        render(*data, RectList(), &changed);
        // Each side of the plane is the text's side rounded up to a multiple of 64: a width of 400
        // gives 463 / 64 = 7 blocks, which is 448. The changed area checked below is the text's
        // own rectangle without this padding.
        EXPECT_EQ(data->Plane.size(), ISize((size.width + 63) / 64 * 64, (size.height + 63) / 64 * 64));
        EXPECT_EQ(data->Plane.channelType(0), c.type);
        EXPECT_EQ(changed.boundingRect(), IRect(0, 0, size.width, size.height));
        const QImage expected = toolkitDrawing(*data, size);
        expectPlaneEquals(data->Plane, expected, c.scale);
        // The comparison would also pass if both drawings had lost their colours. Uncoloured words
        // are black and have red 0, so a red value above 0 must come from the coloured spans.
        EXPECT_GT(maxValue(channelValues(data->Plane, ChannelRed, IRect(IPoint(), size))), 0)
            << "the coloured words keep their colour";
    }
}

TEST(TextLayer, AWideTextPaintedInTwoClippedTilesEqualsOneDraw)
{
    // The holder starts with an empty text because the words are set afterwards as plain text. The
    // text width of 3000 set here stays with the document, which is why the size asserted below is
    // exactly 3000, and the plane is then (3000 + 63) / 64 * 64 = 3008 wide.
    TextLayer::DataHandle data = makeHolder(QString(), 96.0, 20, kRgba, TypeU8, 3000.0);
    data->TextDocument->setPlainText(numberedWords(QStringLiteral("word"), 120));
    const ISize size = data->TextSize();
    ASSERT_EQ(size.width, 3000);
    RectList changed;
    render(*data, RectList(), &changed);
    EXPECT_EQ(data->Plane.width(), 3008);
    ASSERT_EQ(changed.boundingRect(), IRect(0, 0, 3000, size.height));
    expectPlaneEquals(data->Plane, toolkitDrawing(*data, size), 1);
}

TEST(TextLayer, ARotatedTextMatchesOneDrawWithItsMatrix)
{
    TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 14, kRgba, TypeU8, 300.0);
    data->Angle = 30.0f;
    const ISize size = data->TextSize();
    // Builds the matrix the renderer is expected to use, from the same angle and text size as the
    // holder. The angle is set before SetRect, and the matrix is read after both.
    LayerGeometry g;
    g.angle = 30.0f;
    g.SetRect(IPoint(), size);
    DRect bounds;
    g.MapRect(bounds, DRect(0, 0, size.width, size.height));
    // The rotated box is rounded to whole pixels to get the expected picture size. A text of 300 x
    // 100 at 30 degrees would be 300 * 0.866 + 100 * 0.5 = 309.8 wide, so 310 pixels, in a plane
    // 320 wide.
    const IRect b(int(std::round(bounds.x1)), int(std::round(bounds.y1)), int(std::round(bounds.x2)),
                  int(std::round(bounds.y2)));
    // The expected image begins at the origin and is drawn with the bare matrix, without a further
    // translation. This holds only if the geometry has already moved the rotated box so that its
    // corner is at (0, 0).
    ASSERT_EQ(b.topLeft(), IPoint(0, 0));
    render(*data);
    EXPECT_EQ(data->Plane.size(), ISize((b.width() + 63) / 64 * 64, (b.height() + 63) / 64 * 64));
    // Both matrix types multiply row vectors and keep the translation in the third row, so the
    // nine values are passed in the same order without transposing.
    const QTransform m(g.matrix.m11, g.matrix.m12, g.matrix.m13, g.matrix.m21, g.matrix.m22, g.matrix.m23,
                       g.matrix.m31, g.matrix.m32, g.matrix.m33);
    const QImage expected = toolkitDrawing(*data, b.size(), m);
    const std::vector<uint16_t> want = imageValues(expected, 24, IRect(IPoint(), b.size()), 1);
    const std::vector<uint16_t> got = channelValues(data->Plane, ChannelAlpha, IRect(IPoint(), b.size()));
    int worst = 0;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
        covered += want[i] > 0;
    }
    // Two blank pictures would also differ by 0. Requiring more than 500 covered pixels makes sure
    // the comparison below has glyphs to look at.
    EXPECT_GT(covered, 500u);
    // The tiles' clip rectangles are whole text pixels around the tile and the painter draws the
    // same glyphs through the same matrix: measured equal (largest difference 0), allowed one
    // step of rounding.
    EXPECT_LE(worst, 1);
}

// The renderer's rules, one case each.
TEST(TextLayer, RenderAndHolderRules)
{
    // Each rule is a lambda of its own, so a failing ASSERT returns from that lambda alone and the
    // remaining rules still run. The name is put in the trace to tell which one failed.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a document wider than 16000 gives 16000",
         [] {
             // The limit applies to the reported width and does not lay the text out again: the
             // height still has to be that of the document at its width of 20000.
             TextLayer::DataHandle data = makeHolder(QStringLiteral("wide"), 96.0, 12, kRgba, TypeU8, 20000.0);
             const ISize size = data->TextSize();
             EXPECT_EQ(size.width, 16000);
             EXPECT_EQ(size.height, int(data->TextDocument->size().height()));
         }},
        {"a tall document is limited to 16000 high",
         [] {
             // 3000 line breaks make 3001 paragraphs, so any line higher than about 5.4 pixels
             // takes the document past 16000. The ASSERT checks this first, since a shorter
             // document would say nothing about the limit.
             TextLayer::DataHandle data = makeHolder(QString(), 96.0, 12);
             data->TextDocument->setPlainText(QStringLiteral("x\n").repeated(3000));
             ASSERT_GT(data->TextDocument->size().height(), 16000.0);
             EXPECT_EQ(data->TextSize().height, 16000);
         }},
        {"a box gives its own size",
         [] {
             // With both sides above 0 the box replaces the laid-out size entirely, whatever the
             // text needs. Setting one side back to 0 turns the box off and the document's own
             // size counts again.
             TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml));
             data->BoxWidth = 200;
             data->BoxHeight = 100;
             EXPECT_EQ(data->TextSize(), ISize(200, 100));
             data->BoxHeight = 0;
             EXPECT_NE(data->TextSize(), ISize(200, 0)) << "a box counts only with both sides";
         }},
        {"an empty text gives no size and clears the alpha",
         [] {
             // A first render fills the plane, so that there is something to clear. When the text
             // becomes empty the plane keeps its size, and the whole of it, padding included, is
             // cleared and reported as changed; otherwise the old words would stay visible.
             TextLayer::DataHandle data = makeHolder(QStringLiteral("gone"));
             render(*data);
             ASSERT_GT(maxValue(channelValues(data->Plane, ChannelAlpha, IRect(IPoint(), data->Plane.size()))), 0);
             const ISize before = data->Plane.size();
             data->TextDocument->setPlainText(QString());
             EXPECT_EQ(data->TextSize(), ISize(0, 0));
             RectList changed;
             render(*data, RectList(), &changed);
             EXPECT_EQ(data->Plane.size(), before);
             EXPECT_EQ(changed.boundingRect(), IRect(IPoint(), before));
             EXPECT_EQ(maxValue(channelValues(data->Plane, ChannelAlpha, IRect(IPoint(), before))), 0);
         }},
        {"the resolution in dots per metre, and a repeat doing nothing",
         [] {
             // Dots per metre are the dpi divided by 0.0254 and rounded: 72 gives 2834.6, so 2835,
             // and 300 gives 11811.02, so 11811. The text has no fixed width here, so its natural
             // width grows with the resolution by about 300 / 72 = 4.17; the bound of 3.5 leaves
             // room for rounding of the glyph widths.
             TextLayer::DataHandle data = makeHolder(QStringLiteral("dpi"), 72.0);
             EXPECT_EQ(data->PaintDevice.dotsPerMeterX(), 2835);
             EXPECT_EQ(data->PaintDevice.dotsPerMeterY(), 2835);
             const double width72 = data->TextDocument->size().width();
             data->SetDPI(300.0, 300.0);
             EXPECT_EQ(data->PaintDevice.dotsPerMeterX(), 11811);
             EXPECT_EQ(data->PaintDevice.dotsPerMeterY(), 11811);
             EXPECT_GT(data->TextDocument->size().width(), 3.5 * width72) << "laid out again at 300 dpi";
             // The value 1000 is a marker written behind the holder's back. If SetDPI did its work
             // again for an unchanged resolution, it would overwrite the marker with 11811.
             data->PaintDevice.setDotsPerMeterX(1000);
             data->SetDPI(300.0, 300.0);
             EXPECT_EQ(data->PaintDevice.dotsPerMeterX(), 1000);
         }},
        {"a 500 x 80 box into a plane of size 0: 512 x 128 in one tile",
         [] {
             // The plane's sides follow from the box: (500 + 63) / 64 * 64 = 512 and (80 + 63) /
             // 64 * 64 = 128. The single changed rectangle shows that one tile was enough, and it
             // ends at the box, not at the plane's edge.
             TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 12, kRgba, TypeU8, 500.0);
             data->BoxWidth = 500;
             data->BoxHeight = 80;
             RectList changed;
             render(*data, RectList(), &changed);
             EXPECT_EQ(data->Plane.size(), ISize(512, 128));
             ASSERT_EQ(changed.size(), 1u);
             EXPECT_EQ(changed[0], IRect(0, 0, 500, 80));
         }},
        {"a plane less than 1.6 times the text's area is kept, a larger one shrunk",
         [] {
             TextLayer::DataHandle data = makeHolder(QStringLiteral("size"), 96.0, 12, kRgba, TypeU8, 100.0);
             const ISize size = data->TextSize();
             for (const auto& [side, planeSide] : {std::pair<int, int>{900, 1024}, {700, 704}}) {
                 // Each pass starts with a new 1024 x 1024 plane, and the scale stretches the text
                 // to side x side. For 900 the areas compare as 1048576 / 810000 = 1.29, below
                 // 1.6, so the plane stays, although a new one would be 960. For 700 the ratio is
                 // 2.14 and the plane becomes 763 / 64 * 64 = 704.
                 data->Plane = PixelPlane(kRgba, TypeU8, ISize(1024, 1024), PixelPlane::ProfilePtr());
                 data->Scale = DPoint(double(side) / size.width, double(side) / size.height);
                 render(*data);
                 EXPECT_EQ(data->Plane.size(), ISize(planeSide, planeSide)) << side;
             }
         }},
        {"a partial render equals the full render there, with and without the first-line reserve",
         [] {
             for (bool aa : {true, false}) {
                 TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 16, kRgba, TypeU8, 200.0);
                 data->Antialiasing = aa;
                 // This full render is the reference. The alpha is then cleared by filling with a
                 // null value, so in the partial render a pixel drawn outside the dirty part
                 // stands out against 0.
                 render(*data);
                 const IRect whole(IPoint(), data->TextSize());
                 const std::vector<uint16_t> full = channelValues(data->Plane, ChannelAlpha, whole);
                 data->Plane.channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint(), data->Plane.size()), nullptr);
                 const IRect part(10, 25, 150, whole.bottom);
                 RectList changed;
                 render(*data, region(part), &changed);
                 EXPECT_EQ(changed.boundingRect(), IRect(0, 0, data->Plane.width(), data->Plane.height()))
                     << "the plane outside the text counts as cleared";
                 const std::vector<uint16_t> now = channelValues(data->Plane, ChannelAlpha, whole);
                 for (int y = whole.top; y < whole.bottom; ++y)
                     for (int x = whole.left; x < whole.right; ++x) {
                         const std::size_t i = std::size_t(y) * whole.width() + x;
                         // No test against part.bottom is needed, because the part reaches down to
                         // the bottom of the text.
                         const bool inside = x >= part.left && x < part.right && y >= part.top;
                         ASSERT_EQ(now[i], inside ? full[i] : 0) << aa << " at " << x << ", " << y;
                     }
             }
         }},
        {"a first line taller than a scratch image renders without the reserve",
         [] {
             TextLayer::DataHandle data = makeHolder(QStringLiteral("H"), 96.0, 12);
             QFont big(QStringLiteral("DejaVu Sans"));
             // A pixel size does not depend on the resolution, so the line height follows from the
             // font alone. The ASSERT confirms that it reaches 2048, the height at which this rule
             // begins to apply.
             big.setPixelSize(1900);
             data->TextDocument->setDefaultFont(big);
             data->TextDocument->setPlainText(QStringLiteral("H"));
             ASSERT_GE(data->TextDocument->begin().layout()->lineAt(0).height(), 2048.0);
             // The part begins below the top of the line and ends beyond row 2048. The expected
             // image still starts at (0, 0) and extends to the part's far corner, so the same
             // rectangle can be read from both.
             const IRect part(0, 100, data->TextSize().width, 2200);
             RectList changed;
             render(*data, region(part), &changed);
             const std::vector<uint16_t> got = channelValues(data->Plane, ChannelAlpha, part);
             EXPECT_GT(maxValue(got), 0) << "the stem of the H is drawn";
             const QImage expected = toolkitDrawing(*data, ISize(part.right, part.bottom));
             EXPECT_EQ(got, imageValues(expected, 24, part, 1));
         }},
        {"a transform beyond any plane leaves everything as it was",
         [] {
             TextLayer::DataHandle data = makeHolder(QStringLiteral("far"));
             render(*data);
             const ISize before = data->Plane.size();
             // Comparisons with NaN are false, so a check that merely asks whether the size is too
             // large would let it through, and converting it or 1e300 to an integer is undefined.
             // Both must be turned down before the plane is resized or a change is reported.
             for (double p : {std::nan(""), 1e300}) {
                 data->Scale = DPoint(p, 1e9);
                 RectList changed;
                 render(*data, RectList(), &changed);
                 EXPECT_EQ(data->Plane.size(), before);
                 EXPECT_TRUE(changed.isEmpty());
             }
         }},
        {"un-premultiplying alpha 0, 128 and 255",
         [] {
             QImage from(2, 3, QImage::Format_ARGB32_Premultiplied);
             QImage to(2, 3, QImage::Format_ARGB32);
             // The target is filled with a marker to show which rows are written: the block begins
             // at row 1 and covers rows 1 and 2, so row 0 must keep the marker.
             to.fill(0x12345678);
             from.fill(0);
             // Alpha 0 must give 0 even when colour bits are set. For 0x80400000 the red is 64 *
             // 255 / 128 = 127.5, rounded up to 128, or 0x80. With alpha 255 the pixel passes
             // through unchanged.
             reinterpret_cast<uint32_t*>(from.scanLine(1))[0] = 0x00FF00FFu;
             reinterpret_cast<uint32_t*>(from.scanLine(1))[1] = 0x80400000u;
             reinterpret_cast<uint32_t*>(from.scanLine(2))[0] = 0xFF102030u;
             unpremultiplyBlock(from, to, 1, 2, 2);
             EXPECT_EQ(to.pixel(0, 0), 0x12345678u) << "rows above the block are left alone";
             EXPECT_EQ(reinterpret_cast<const uint32_t*>(to.constScanLine(1))[0], 0u);
             EXPECT_EQ(reinterpret_cast<const uint32_t*>(to.constScanLine(1))[1], 0x80800000u);
             EXPECT_EQ(reinterpret_cast<const uint32_t*>(to.constScanLine(2))[0], 0xFF102030u);
         }},
        {"the holder's defaults and its copy",
         [] {
             TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 150.0);
             TextLayer::sDataHolder fresh;
             EXPECT_EQ(fresh.PaintDevice.format(), QImage::Format_Mono);
             EXPECT_EQ(fresh.TextDocument->documentMargin(), 0.0);
             EXPECT_EQ(fresh.TextDocument->indentWidth(), 40.0);
             EXPECT_EQ(fresh.TextDocument->defaultTextOption().wrapMode(), QTextOption::WordWrap);
             data->Angle = 12.0f;
             TextLayer::sDataHolder copy(*data);
             EXPECT_NE(copy.tag(), data->tag());
             EXPECT_NE(copy.TextDocument, data->TextDocument);
             // The layout holds a plain pointer to its paint device. A copy must point to its own
             // device, or it would measure text with the first holder's resolution and be left
             // with a dangling pointer once that holder is gone.
             EXPECT_EQ(copy.TextDocument->documentLayout()->paintDevice(), &copy.PaintDevice);
             EXPECT_EQ(copy.TextSize(), data->TextSize()) << "laid out at the copied resolution";
             EXPECT_EQ(copy.Angle, 12.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

DocumentData document(ChannelSet channels, int type)
{
    DocumentData d;
    d.SetSize(ISize(600, 400));
    d.SetChannelSet(channels);
    d.SetDataType(type);
    return d;
}

// Returns a raw pointer that the callers put into a Layer::ptr_t straight away. The layer works on
// the holder it is given, so a test can still reach the layer's text and plane through its own
// handle.
TextLayer* makeLayer(const TextLayer::DataHandle& data, IPoint position)
{
    auto* layer = new TextLayer;
    layer->SetData(data);
    layer->SetPosition(position);
    return layer;
}

TEST(TextLayer, LayerSlots)
{
    TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 12, kRgba, TypeU8, 250.0);
    render(*data);
    Layer::ptr_t owner(makeLayer(data, IPoint(40, 30)));
    auto& layer = static_cast<TextLayer&>(*owner);
    EXPECT_EQ(layer.Kind(), 3);
    EXPECT_EQ(layer.Capabilities(), 22u);
    EXPECT_EQ(layer.CreateUI(nullptr), nullptr);
    EXPECT_EQ(layer.objectName(), QStringLiteral("TextLayer"));
    EXPECT_EQ(&layer.PixelPlane(), &data->Plane);

    Layer::ptr_t copy(layer.Clone());
    EXPECT_EQ(static_cast<TextLayer&>(*copy).Data().get(), data.get()) << "copies share the holder";

    // The bounds are updated before the flags are read, so the comparison after Move shows the
    // effect of Move alone. The unchanged alpha pointer shows that moving a text shifts its
    // position, here (40, 30) to (50, 25), without rendering or replacing pixels.
    layer.UpdateBounds(nullptr);
    const std::uint32_t flags = layer.Flags();
    const DataChannel* alpha = data->Plane.channel(ChannelAlpha);
    layer.Move(IPoint(10, -5), ISize(600, 400), nullptr, 0);
    EXPECT_EQ(layer.Position(), IPoint(50, 25));
    EXPECT_EQ(layer.Flags(), flags);
    EXPECT_EQ(data->Plane.channel(ChannelAlpha), alpha);

    const LayerGeometry g = layer.Geometry(nullptr, true);
    EXPECT_EQ(g.rect, IRect(IPoint(50, 25), data->TextSize()));
    EXPECT_EQ(layer.Geometry(nullptr, false).rect.topLeft(), IPoint(0, 0));

    // A layer that was given no holder must still answer: its plane has width 0 and its bounds are
    // empty.
    TextLayer bare;
    EXPECT_EQ(bare.PixelPlane().width(), 0);
    bare.UpdateBounds(nullptr);
    EXPECT_TRUE(bare.Bounds().isEmpty());
}

TEST(TextLayer, TransformFoldsIntoParametersOrResolution)
{
    // One transform and the parameters expected after it, starting from angle 12, scale (1.5, 1)
    // and 72 dpi. A wantScale.x of 0 marks a case whose parameters cannot be written down simply;
    // it is checked through the size of the mapped box, and its wantAngle is not read.
    struct Case {
        const char* name;
        float angle;
        DPoint scale;
        double dpiBuffer; // 0: none
        float wantAngle;
        DPoint wantScale;
        double wantDpi;
    };
    // The rotation adds up to 12 + 30 = 42. In the second case the resolution of 144 takes up the
    // scale of 2, so the angle and scale stay as they were. In the third the resolution does not
    // change, so the scale (2, 1) has to be folded into the parameters; applied after a rotation
    // of 12 degrees, it brings in a shear.
    const Case cases[] = {
        {"a rotation adds its angle", 30.0f, {1, 1}, 0.0, 42.0f, {1.5, 1.0}, 72.0},
        {"a DPI value with a pure scale sets the resolution", 0.0f, {2, 2}, 144.0, 12.0f, {1.5, 1.0}, 144.0},
        {"a DPI value equal to the resolution is ignored", 0.0f, {2, 1}, 72.0, 0.0f, {0.0, 0.0}, 72.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 72.0, 12, kRgba, TypeU8, 250.0);
        data->Angle = 12.0f;
        data->Scale = DPoint(1.5, 1.0);
        render(*data);
        Layer::ptr_t owner(makeLayer(data, IPoint(40, 30)));
        auto& layer = static_cast<TextLayer&>(*owner);
        // The clone makes the holder shared. Transform must then work on a copy, or the other
        // layer would turn and rescale along with this one.
        Layer::ptr_t sharing(layer.Clone());

        NameMapTriple context;
        // The value must be in the context before Geometry and Transform are called with it. With
        // dpiBuffer 0 no buffer is created.
        if (c.dpiBuffer > 0)
            *static_cast<double*>(context.GetValueBuffer(QStringLiteral("DPI"), 1, true)) = c.dpiBuffer;
        const LayerGeometry old = layer.Geometry(&context, true);
        // The target describes the change relative to the old rectangle, not the final state: its
        // angle and scale come on top of the ones the holder already has.
        LayerGeometry target;
        target.angle = c.angle;
        target.scale = c.scale;
        target.SetRect(old.rect.topLeft(), old.rect.size());
        layer.Transform(layer, target, ISize(600, 400), &context, 0, nullptr);

        // Read from the layer after Transform, because data still refers to the old holder, which
        // the clone keeps using.
        const TextLayer::sDataHolder& now = *layer.Data();
        EXPECT_NE(&now, data.get()) << "a shared holder is copied first";
        EXPECT_EQ(static_cast<TextLayer&>(*sharing).Data()->Angle, 12.0f);
        EXPECT_EQ(now.DpiY, c.wantDpi);
        EXPECT_EQ(now.DpiX, c.wantDpi);
        if (c.wantScale.x > 0) {
            EXPECT_FLOAT_EQ(now.Angle, c.wantAngle);
            EXPECT_DOUBLE_EQ(now.Scale.x, c.wantScale.x);
            EXPECT_DOUBLE_EQ(now.Scale.y, c.wantScale.y);
        } else {
            // Decomposed from the whole matrix: the old rotation and the new scale together.
            LayerGeometry composed;
            composed.angle = now.Angle;
            composed.scale = now.Scale;
            composed.shear = now.Shear;
            composed.SetRect(IPoint(), now.TextSize());
            DRect want, got;
            // The factor on the left is applied first: the old matrix places the box in the
            // document, the translation brings the old rectangle's corner to the origin, and the
            // target matrix applies the change. The composed geometry sits at the origin, so the
            // sizes of the two boxes are compared and not their positions.
            const DAffineTransform mc = multiplyTransforms(
                multiplyTransforms(old.matrix, DAffineTransform(1, 0, 0, 0, 1, 0, -old.rect.left, -old.rect.top, 1)),
                target.matrix);
            want = Zenfa::GPU::MapBoundingRect(mc, DRect(0, 0, old.rect.width(), old.rect.height()));
            composed.MapRect(got, DRect(0, 0, now.TextSize().width, now.TextSize().height));
            EXPECT_NEAR(got.x2 - got.x1, want.x2 - want.x1, 1e-4);
            EXPECT_NEAR(got.y2 - got.y1, want.y2 - want.y1, 1e-4);
        }
        // The position: the floor of the box's corners carried through the old and the target
        // matrices, by the toolkit's own arithmetic.
        auto q = [](const DAffineTransform& m) {
            return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
        };
        const QRectF moved = (q(old.matrix) * QTransform::fromTranslate(-old.rect.left, -old.rect.top) *
                              q(target.matrix))
                                 .mapRect(QRectF(0, 0, old.rect.width(), old.rect.height()));
        // floor and a plain conversion differ for negative coordinates: a left edge of -0.5
        // belongs to pixel -1, while the conversion would give 0.
        EXPECT_EQ(layer.Position(), IPoint(int(std::floor(moved.left())), int(std::floor(moved.top()))));
        const ISize size = now.TextSize();
        if (c.wantDpi == 144.0) {
            EXPECT_GT(size.height, data->TextSize().height * 3 / 2) << "laid out again at the new resolution";
        }
        EXPECT_GT(maxValue(channelValues(now.Plane, ChannelAlpha, IRect(IPoint(), now.Plane.size()))), 0)
            << "rendered again";
        EXPECT_GE(now.Plane.height(), size.height);
    }

    // An empty target rectangle does nothing at all.
    TextLayer::DataHandle data = makeHolder(QStringLiteral("still"));
    // The holder is shared here as well, so a copy made before the empty width is noticed would
    // show up as a different holder. The angle of 45 degrees would likewise leave a trace if it
    // were applied.
    Layer::ptr_t owner(makeLayer(data, IPoint(5, 5)));
    Layer::ptr_t sharing(owner->Clone());
    auto& layer = static_cast<TextLayer&>(*owner);
    const std::uint32_t flags = layer.Flags();
    LayerGeometry empty;
    empty.angle = 45.0f;
    empty.SetRect(IPoint(3, 3), ISize(0, 10));
    layer.Transform(layer, empty, ISize(100, 100), nullptr, 0, nullptr);
    EXPECT_EQ(layer.Data().get(), data.get());
    EXPECT_EQ(layer.Flags(), flags);
    EXPECT_EQ(layer.Position(), IPoint(5, 5));
}

TEST(TextLayer, ValidationConvertsOrRendersAgain)
{
    TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 12, kRgba, TypeU8, 250.0);
    render(*data);
    // The layer and data refer to one holder, so emptying the text through data below also empties
    // the layer's text. A render at that point would clear the alpha, and values that survive can
    // only come from converting the old pixels.
    Layer::ptr_t owner(makeLayer(data, IPoint()));
    auto& layer = static_cast<TextLayer&>(*owner);
    const IRect rect(IPoint(), data->TextSize());
    const std::vector<uint16_t> alpha8 = channelValues(data->Plane, ChannelAlpha, rect);
    // The text changes without a render: a conversion must not show the change.
    data->TextDocument->setPlainText(QString());

    layer.Validate(document(kRgba, TypeU16), true);
    EXPECT_EQ(layer.PixelPlane().channelType(0), TypeU8) << "the mask-only step converts nothing";

    layer.Validate(document(kRgba, TypeU16), false);
    ASSERT_EQ(layer.PixelPlane().channelType(0), TypeU16);
    // Each 8-bit value is expected as itself times 257, which takes 0 to 0 and 255 to 65535
    // exactly.
    std::vector<uint16_t> scaled = alpha8;
    for (uint16_t& v : scaled)
        v = uint16_t(v * 257);
    EXPECT_EQ(channelValues(layer.PixelPlane(), ChannelAlpha, rect), scaled) << "converted, not rendered";

    // Another channel set: a fresh plane, rendered again.
    TextLayer::DataHandle alphaOnly = makeHolder(QString::fromUtf8(kHtml), 96.0, 12, channelBit(ChannelAlpha));
    // A plane with nothing but alpha has no colours to convert. The text is still in place this
    // time, so the new plane can be compared with the toolkit's drawing in all four channels.
    render(*alphaOnly);
    Layer::ptr_t second(makeLayer(alphaOnly, IPoint()));
    auto& other = static_cast<TextLayer&>(*second);
    other.Validate(document(kRgba, TypeU8), false);
    EXPECT_EQ(other.PixelPlane().channels(0x1FFFE), kRgba);
    expectPlaneEquals(other.PixelPlane(), toolkitDrawing(*other.Data(), other.Data()->TextSize()), 1);
}

TEST(TextLayer, TheOverflowOfABoxNeverReachesThePlane)
{
    // The text is laid out 400 wide while the box is 200 x 100, so it runs over the right edge as
    // well as the bottom. The rotation makes the box's edges slanted in the plane, where clipping
    // to an upright rectangle would let some of the overflow through.
    TextLayer::DataHandle data = makeHolder(QString(), 96.0, 14, kRgba, TypeU8, 400.0);
    data->TextDocument->setPlainText(numberedWords(QStringLiteral("overflowing text "), 40));
    data->BoxWidth = 200;
    data->BoxHeight = 100;
    data->Angle = 30.0f;
    ASSERT_GT(data->TextDocument->size().height(), 100.0);
    render(*data);
    LayerGeometry g;
    g.angle = 30.0f;
    g.SetRect(IPoint(), ISize(200, 100));
    const IRect all(IPoint(), data->Plane.size());
    const std::vector<uint16_t> alpha = channelValues(data->Plane, ChannelAlpha, all);
    std::size_t inside = 0;
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x) {
            if (!alpha[std::size_t(y) * all.width() + x])
                continue;
            // The inverse matrix takes the pixel's centre back to the upright box, where being
            // inside is a plain range check. The whole plane is searched, padding included.
            const DPoint p = g.inverse.map(x + 0.5, y + 0.5);
            // Antialiased edges of the clip reach half a pixel and its rotation beyond the box.
            ASSERT_TRUE(p.x > -1.5 && p.x < 201.5 && p.y > -1.5 && p.y < 101.5) << x << ", " << y;
            ++inside;
        }
    // An empty plane would pass the loop without a single check, so enough drawn pixels are
    // required.
    EXPECT_GT(inside, 200u);
}

} // namespace

namespace {

// Pixels of the plane that are clearly red and opaque.
int redPixels(const PixelPlane& plane)
{
    // The thresholds are meant for 8-bit values, the type makeHolder uses by default. Black text
    // has red 0 and is not counted, and the limits on green and alpha leave out white and the
    // faint pixels of soft edges.
    const IRect rect(IPoint{0, 0}, plane.size());
    const std::vector<uint16_t> r = channelValues(plane, ChannelRed, rect);
    const std::vector<uint16_t> g = channelValues(plane, ChannelGreen, rect);
    const std::vector<uint16_t> a = channelValues(plane, ChannelAlpha, rect);
    int n = 0;
    for (std::size_t i = 0; i < r.size(); ++i)
        n += r[i] > 200 && g[i] < 50 && a[i] > 200;
    return n;
}

// The red picture shows (at least 20 x 20 red pixels) or no red pixel does.
void expectRedShows(const PixelPlane& plane, bool shows)
{
    // The pictures are 24 x 24, or 576 pixels, so asking for 400 leaves room for edges that are
    // blended or placed between pixels. The other side has no tolerance: one red pixel means that
    // the resource was read.
    if (shows) {
        EXPECT_GE(redPixels(plane), 20 * 20);
    } else {
        EXPECT_EQ(redPixels(plane), 0);
    }
}

} // namespace

// A text from a file names pictures and style sheets: the layer reads none of them from the
// machine (a FIFO would hang the render, any path could be read), only data: URIs of the text.
TEST(TextLayer, ATextReadsNoResourceButTheDataUrisItCarries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a FIFO for reading blocks until something opens it for writing, which nothing does
    // here. A layer that tried to read it would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray png;
    {
        // The block closes the buffer before its bytes are used for the data URI.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(red.save(&buffer, "PNG"));
    }
    const QString picture = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    const QString sheet = dir.filePath(QStringLiteral("red.css"));
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The sheet colours both the letters and their background red, so reading it would show up
        // in the same pixel count as reading the picture.
        file.write("p { color: #ff0000; background-color: #ff0000 }");
    }
    const QString fileUrl = QUrl::fromLocalFile(picture).toString();
    const QString dataUri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());

    const struct {
        const char* what;
        QString html;
        bool redShows;
    } cases[] = {
        {"a FIFO as a picture", QStringLiteral("<p>ab<img src=\"%1\">cd</p>").arg(fifo), false},
        {"a FIFO as a sized picture", QStringLiteral("<p><img src=\"%1\" width=20 height=20>x</p>").arg(fifo),
         false},
        {"a picture by its path", QStringLiteral("<p>ab<img src=\"%1\">cd</p>").arg(picture), false},
        {"a picture by a file URL", QStringLiteral("<p>ab<img src=\"%1\">cd</p>").arg(fileUrl), false},
        {"a style sheet by its path",
         QStringLiteral(
             "<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body><p>MMMM</p></body></html>")
             .arg(sheet),
         false},
        {"a background picture by its path",
         QStringLiteral("<table><tr><td background=\"%1\" width=30 height=30>x</td></tr></table>")
             .arg(picture),
         false},
        {"a data: picture", QStringLiteral("<p>ab<img src=\"%1\">cd</p>").arg(dataUri), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayer::DataHandle data = makeHolder(c.html);
        render(*data);
        // Zero red pixels prove nothing about a plane of size 0, so the text around the picture
        // must have been rendered.
        ASSERT_GT(data->Plane.size().width, 0);
        expectRedShows(data->Plane, c.redShows);
        // A copy of the holder keeps the rule.
        TextLayer::DataHandle copy(new TextLayer::sDataHolder(*data));
        render(*copy);
        EXPECT_EQ(redPixels(copy->Plane), redPixels(data->Plane));
    }
}

// The toolkit decodes every scan of a carried JPEG in full, one that only repeats the one before
// it too: a picture of more scans than an encoder writes is refused before it is read.
TEST(TextLayer, ACarriedJpegOfTooManyScansIsRefused)
{
    // Three bytes per pixel, and the loop sets the first of each three to 255, which makes a plain
    // red picture.
    std::vector<uint8_t> red(24 * 24 * 3);
    for (std::size_t i = 0; i < red.size(); i += 3)
        red[i] = 255;
    // Its last scan codes the first bits of a band, which libjpeg decodes again at each repeat
    // without a warning.
    vftest::JpegEncodeOptions options;
    // A progressive scan script: one scan with the first coefficient of all three components, then
    // one scan per component for coefficients 1 to 63. Progressive JPEG allows several components
    // in a scan for the first coefficient but a single one for the others, so there are four
    // scans.
    options.scans = {
        {3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}, {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}};
    const QByteArray jpeg = vftest::encodeJpeg(red, 24, 24, 3, JCS_RGB, options);
    const int scans = int(CountJpegScans(jpeg.constData(), uint64_t(jpeg.size())));
    // More than one scan shows that the script was used. Staying below the limit is needed because
    // the cases reach their scan counts by adding repeats, and that number must not be negative.
    ASSERT_GT(scans, 1);
    ASSERT_LT(scans, int(MaxJpegScans));

    const struct {
        const char* what;
        int scans;
        bool redShows;
    } cases[] = {
        {"as the encoder wrote it", scans, true},
        {"at the limit", int(MaxJpegScans), true},
        {"one past the limit", int(MaxJpegScans) + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray picture = vftest::withLastScanRepeated(jpeg, c.scans - scans);
        // Counting again makes sure that the altered picture really has the wanted number of
        // scans. With 4 scans to start from, the cases add 0, MaxJpegScans - 4 and MaxJpegScans -
        // 3 repeats; the limit itself is still accepted and one more is refused.
        ASSERT_EQ(CountJpegScans(picture.constData(), uint64_t(picture.size()), 1000), unsigned(c.scans));
        const QString html = QStringLiteral("<p>ab<img src=\"data:image/jpeg;base64,%1\">cd</p>")
                                 .arg(QString::fromLatin1(picture.toBase64()));
        TextLayer::DataHandle data = makeHolder(html);
        render(*data);
        ASSERT_GT(data->Plane.size().width, 0);
        expectRedShows(data->Plane, c.redShows);
    }
}
