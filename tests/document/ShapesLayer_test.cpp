// The shapes layer against the toolkit's own painter: solid fills and outlines drawn in one piece,
// in chunks and through a transform; gradient fills from separately computed coverage, gradient
// and outline planes; the style's equality rules, margins, alignment and plane sizes; moves,
// transforms and validation.

#include "document/DocumentData.h"
#include "document/GradientFill.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/ScratchImages.h"
#include "document/ShapesLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane.h"
#include "support/ShapeFixtures.h"

#include <gtest/gtest.h>

#include <climits>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using shapestest::document;
using shapestest::makeLayer;
using shapestest::maxOf;
using shapestest::rgb;
using shapestest::solidStyle;

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

// Without the alpha bit a plane holds colours alone. comparePlane then checks no alpha at all, so
// the RGB cases prove only the colours inside the drawing.
constexpr ChannelSet kRgb = channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue);
constexpr ChannelSet kRgba = kRgb | channelBit(ChannelAlpha);

using vftest::channelBytes;
// The four numbers are two corners, not a corner and a size: rectangle(10, 10, 110, 60) is 100
// wide and 50 high, as the alignment case below confirms through its bounds.
auto rectangle = vftest::rectanglePath;
auto ellipse = vftest::ellipsePath;

// An open zig-zag, so that caps and joins show.
Shape_Elements::ptr_t zigzag(double x0, double y0)
{
    // The path is left unclosed, so the outline has two free ends where the cap style shows and
    // two inner corners where the join style shows. A fill still treats it as closed, as QPainter
    // does with every open subpath.
    Shape_Elements::ptr_t e(new Shape_Elements);
    e->MoveTo(x0, y0 + 40);
    e->LineTo(x0 + 30, y0);
    e->LineTo(x0 + 60, y0 + 40);
    e->LineTo(x0 + 90, y0 + 5);
    e->SetWindingFill(true);
    return e;
}

// Builds the pen straight from the style's fields, apart from the layer's own rendering, so that
// the two can be compared. PenOpacity is not read here: a translucent outline has to come in
// through the colour argument.
QPen referencePen(const ShapeStyle& s, const QColor& colour)
{
    QPen pen(colour);
    pen.setStyle(Qt::PenStyle(s.PenStyle));
    pen.setCapStyle(Qt::PenCapStyle(s.PenCapStyle));
    pen.setJoinStyle(Qt::PenJoinStyle(s.PenJoinStyle));
    // A QPen of width 0 is cosmetic, one device pixel wide under whatever transform. Raising the
    // width to at least 1 keeps the reference pen geometric, so it scales with the painter.
    pen.setWidth(std::max(1, s.PenWidth));
    pen.setMiterLimit(2.0);
    // QPen counts dash lengths in pen widths, not pixels. With width 3 the pattern 3, 1.5, 0.5,
    // 1.5 gives a dash of 9 pixels, a gap of 4.5, a dash of 1.5 and a gap of 4.5, before the caps
    // lengthen the dashes.
    if (s.PenStyle == Qt::CustomDashLine) {
        QVector<qreal> dashes;
        for (float d : s.DashPattern)
            dashes.append(d);
        pen.setDashPattern(dashes);
    }
    return pen;
}

// The path drawn by the toolkit in one straight ARGB image of the given size.
// With a clip, the drawing is limited to that rectangle in path coordinates.
QImage toolkitDrawing(const QPainterPath& path, ISize size, const QBrush& brush, const QPen& pen,
                      const QTransform& transform = QTransform(), const QRectF& clip = QRectF())
{
    QImage image(size.width, size.height, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Clearing it to transparent black gives unpainted pixels
    // alpha 0 and colour 0, which the comparisons below rely on.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The transform is set before the clip because QPainter reads a clip rectangle in the
    // coordinates current at that moment. In the other order the clip would cut along the image's
    // axes instead of turning with the path.
    painter.setTransform(transform);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawPath(path);
    return image;
}

// Gives the brush that matches the style's fill mode: none for 0, white for 2 and the fill colour
// otherwise. White for a gradient makes the drawing's alpha a pure measure of coverage times
// opacity, which the gradient test uses as its mask.
QBrush solidBrush(const ShapeStyle& s)
{
    if (s.FillMode == 0)
        return Qt::NoBrush;
    QColor c = s.FillMode == 2 ? QColor(Qt::white) : s.FillColor.toQColor();
    // The opacity is a percentage and replaces whatever alpha the colour had. Opacity 80 gives 0.8
    // * 255 = 204, the alpha that later tests expect inside a solid fill.
    c.setAlphaF(s.GradientFill.Opacity / 100.0);
    return QBrush(c);
}

// Every pixel of the plane against the image laid over it at (0, 0): colour and alpha inside
// the image, no alpha outside. Returns the count of differing pixels and the first one.
std::string comparePlane(const PixelPlane& plane, const QImage& expected, int tolerance = 0)
{
    // Signed integers are compared, so a difference in either direction counts. With the default
    // tolerance of 0 this is plain equality.
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    const bool alpha = plane.hasChannel(ChannelAlpha);
    const auto r = channelBytes(plane, ChannelRed), g = channelBytes(plane, ChannelGreen),
               b = channelBytes(plane, ChannelBlue), a = channelBytes(plane, ChannelAlpha);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < plane.height(); ++y) {
        for (int x = 0; x < plane.width(); ++x) {
            const size_t i = size_t(y) * size_t(plane.width()) + size_t(x);
            // Planes are rounded up to multiples of 64 and so are usually larger than the drawing.
            // In that surplus the wanted pixel is 0, which demands transparency, while the colours
            // there are ignored.
            const bool inside = x < expected.width() && y < expected.height();
            const QRgb want = inside ? expected.pixel(x, y) : 0;
            bool ok = !alpha || near(a[i], qAlpha(want));
            // With a tolerance the colours are compared premultiplied, as coverage weighs them.
            const int have = alpha && tolerance ? a[i] : 255,
                      wanted = alpha && tolerance ? qAlpha(want) : 255;
            // Compares colour times alpha, so faint pixels may differ more in colour. With
            // tolerance 1 the limit is 510: at alpha 1 a red of 200 against 0 differs by 200 and
            // passes, while at alpha 255 only a difference of up to 2 does. Rounding of straight
            // colours at low alpha makes a plain comparison meaningless there.
            auto same = [&](int v, int w) {
                return std::abs(v * have - w * wanted) <= (tolerance + 1) * 255;
            };
            // With tolerance 0 the colours have to match exactly, even under transparent pixels,
            // where the reference image holds 0. The premultiplied test is used only when a
            // tolerance is given.
            if (inside)
                ok = ok && (tolerance ? same(r[i], qRed(want)) && same(g[i], qGreen(want)) &&
                                            same(b[i], qBlue(want))
                                      : r[i] == qRed(want) && g[i] == qGreen(want) && b[i] == qBlue(want));
            // The increment sits behind the check of ok, so it runs once for each bad pixel, and
            // its old value of 0 picks out the first one for the message.
            if (!ok && wrong++ == 0)
                first = "at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(r[i]) +
                        " " + std::to_string(g[i]) + " " + std::to_string(b[i]) + " " + std::to_string(a[i]) +
                        " want " + std::to_string(qRed(want)) + " " + std::to_string(qGreen(want)) + " " +
                        std::to_string(qBlue(want)) + " " + std::to_string(qAlpha(want));
        }
    }
    // An empty string means a match. Comparing the result with "" therefore makes a failing test
    // print the count and the first bad pixel.
    return wrong == 0 ? std::string() : std::to_string(wrong) + " pixels differ, first " + first;
}

} // namespace

// ---- Against the toolkit's painter ------------------------------------------------------------

TEST(ShapesLayer, ThePlaneIsTheToolkitsDrawingInTheDocumentsLayout)
{
    struct Case {
        const char* name;
        ChannelSet channels;
        std::function<void(ShapeStyle&)> style;
    };
    const std::vector<Case> cases = {
        {"solid fill without pen, RGBA", kRgba, [](ShapeStyle& s) { s = solidStyle(false); }},
        {"solid fill without pen, RGB", kRgb, [](ShapeStyle& s) { s = solidStyle(false); }},
        {"solid fill with pen, RGBA", kRgba, [](ShapeStyle& s) { s = solidStyle(true); }},
        {"solid fill with pen, RGB", kRgb, [](ShapeStyle& s) { s = solidStyle(true); }},
        {"pen only, dashes", kRgba,
         [](ShapeStyle& s) {
             s = solidStyle(true);
             // Fill mode 0 leaves the brush out on both sides, so nothing hides the gaps between
             // the dashes.
             s.FillMode = 0;
             s.PenStyle = Qt::DashLine;
         }},
        {"custom dashes, round caps", kRgba,
         [](ShapeStyle& s) {
             s = solidStyle(true);
             s.PenStyle = Qt::CustomDashLine;
             s.DashPattern = {3.0f, 1.5f, 0.5f, 1.5f};
             s.PenCapStyle = Qt::RoundCap;
         }},
        {"square caps, bevel joins, wide pen", kRgba,
         [](ShapeStyle& s) {
             s = solidStyle(true);
             s.PenCapStyle = Qt::SquareCap;
             s.PenJoinStyle = Qt::BevelJoin;
             s.PenWidth = 9;
         }},
        {"miter joins", kRgba,
         [](ShapeStyle& s) {
             s = solidStyle(true);
             s.PenJoinStyle = Qt::MiterJoin;
             s.PenWidth = 6;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeStyle style;
        c.style(style);
        // Each case gets a context of its own, so no cached scratch content or gradient from an
        // earlier case can influence its pixels.
        NameMapTriple context;
        const DocumentData doc = document(ISize(300, 200), c.channels);
        // The rectangle is 49.5 wide and 39.75 high, so wherever alignment puts it, some edges
        // fall between pixels and antialiased coverage is compared too. The layer's position of
        // (5, 7) is not to show up in the plane, which starts at the shapes' own box.
        ShapesLayer::ptr_t layer =
            makeLayer({ellipse(80, 70, 50, 35), zigzag(120, 90), rectangle(20.5, 120.25, 70, 160)}, style,
                      doc, context, IPoint(5, 7));
        const ShapesLayer::sDataHolder& data = *layer->Data();
        const IRect box = data.Bounds(context);
        // The reference is drawn in path coordinates from the image's corner and laid over the
        // plane at (0, 0). That only lines up once alignment has moved the box's corner to the
        // origin, hence an assertion that stops the test.
        ASSERT_EQ(box.topLeft(), IPoint(0, 0));
        ASSERT_EQ(data.Plane.channels(), c.channels);
        const QImage expected = toolkitDrawing(
            data.ShapeSet->PainterPath(context), box.size(), solidBrush(style),
            style.PenEnabled ? referencePen(style, style.PenColor.toQColor()) : QPen(Qt::NoPen));
        EXPECT_EQ(comparePlane(data.Plane, expected), "");
        // Plane sides are whole multiples of 64: a box of 116 x 66, for instance, gets a plane of
        // 128 x 128.
        EXPECT_EQ(data.Plane.width() % 64, 0);
        EXPECT_EQ(data.Plane.height() % 64, 0);
    }
}

TEST(ShapesLayer, ChunkedAndTransformedRendersEqualOneDrawing)
{
    // Angle and scale belong to the whole set, not to single elements. The tolerance is handed to
    // comparePlane and stays 0 unless a case names it, so three of the four cases demand identical
    // pixels.
    struct Case {
        const char* name;
        std::vector<Shape_Elements::ptr_t> elements;
        float angle;
        DPoint scale;
        // The toolkit's rasteriser gives an edge pixel of a turned and scaled outline a level of
        // coverage more or less when the drawing is moved by a chunk's offset.
        int tolerance = 0;
    };
    const std::vector<Case> cases = {
        {"a shape over 2048 pixels wide",
         {ellipse(1600, 150, 1550, 120), rectangle(3000, 20, 3100, 290)},
         0.0f,
         DPoint(1, 1)},
        {"a shape over 2048 pixels high", {ellipse(150, 1300, 120, 1290)}, 0.0f, DPoint(1, 1)},
        {"a rotated set", {ellipse(100, 70, 80, 40), zigzag(20, 100)}, 30.0f, DPoint(1, 1)},
        {"a rotated and scaled set over several chunks",
         {ellipse(600, 200, 590, 150)},
         20.0f,
         DPoint(2.0, 1.5),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeStyle style = solidStyle(true);
        NameMapTriple context;
        const DocumentData doc = document(ISize(4000, 3000), kRgba);
        // The callback runs before the layer is aligned and rendered, so the angle and scale
        // already take part in the first alignment and no render of the untransformed set comes
        // before.
        ShapesLayer::ptr_t layer = makeLayer(c.elements, style, doc, context, IPoint(), [&c](Shapes& set) {
            set.Angle = c.angle;
            set.Scale = c.scale;
        });
        const ShapesLayer::sDataHolder& data = *layer->Data();
        const LayerGeometry g = data.Geometry(context, nullptr);
        const IRect box = data.Bounds(context);
        DRect mapped;
        // The reference image needs the size of the box after rotation and scaling. For a turned
        // set that is the upright rectangle around the turned box, which is larger than the box
        // itself.
        g.MapRect(mapped, DRect(0, 0, box.width(), box.height()));
        const ISize size(int(std::lround(mapped.x2)), int(std::lround(mapped.y2)));
        // The mapped box has to begin at the plane's origin, or the reference image would cut off
        // part of the drawing. Rounding absorbs the small remainders that rotation leaves in the
        // coordinates.
        ASSERT_EQ(std::lround(mapped.x1), 0);
        ASSERT_EQ(std::lround(mapped.y1), 0);
        // QTransform takes its nine values row by row, and the geometry's matrix is passed in the
        // same order. Swapping rows and columns would turn the reference the other way.
        const QTransform t(g.matrix.m11, g.matrix.m12, g.matrix.m13, g.matrix.m21, g.matrix.m22, g.matrix.m23,
                           g.matrix.m31, g.matrix.m32, g.matrix.m33);
        // A transformed layer is drawn within its box in path coordinates.
        const QImage expected = toolkitDrawing(data.ShapeSet->PainterPath(context), size, solidBrush(style),
                                               referencePen(style, style.PenColor.toQColor()), t,
                                               QRectF(0, 0, box.width(), box.height()));
        EXPECT_EQ(comparePlane(data.Plane, expected, c.tolerance), "");
    }
}

// ---- Gradient fills ------------------------------------------------------------------------------

TEST(ShapesLayer, AGradientFillTakesColourFromTheGradientAndAlphaFromCoverageOpacityAndGradient)
{
    for (bool pen : {false, true}) {
        SCOPED_TRACE(pen ? "with pen" : "without pen");
        ShapeStyle style;
        // AlignWithLayer keeps its default here, which is on, so the gradient is laid over the
        // shapes' own extent. The separate gradient plane below is built to that rule.
        style.FillMode = 2;
        style.GradientFill.Opacity = 70;
        style.GradientFill.Angle = 30.0;
        style.Gradient.Points.front().Color = rgb(250, 40, 10);
        // A translucent last stop makes the gradient's own alpha vary, so the test can tell
        // gradient alpha from the fill's opacity. At full coverage near that stop, 0.7 * 0.4 =
        // 0.28, an alpha of about 71.
        style.Gradient.Points.back().Opacity = 40;
        style.PenEnabled = pen;
        style.PenColor = rgb(10, 200, 30);
        style.PenWidth = 4;
        style.PenJoinStyle = Qt::RoundJoin;
        NameMapTriple context;
        const DocumentData doc = document(ISize(400, 300), kRgba);
        ShapesLayer::ptr_t layer = makeLayer({ellipse(120, 90, 100, 60), rectangle(150, 20, 240, 200)}, style,
                                             doc, context, IPoint(12, 9));
        const ShapesLayer::sDataHolder& data = *layer->Data();
        const QPainterPath& path = data.ShapeSet->PainterPath(context);
        const ISize box = data.Bounds(context).size();

        // Coverage, gradient and outline, each on its own.
        const QImage coverage = toolkitDrawing(path, box, solidBrush(style), QPen(Qt::NoPen));
        const QImage outline = toolkitDrawing(path, box, Qt::NoBrush, referencePen(style, Qt::white));
        // The rectangle starts inside out, with left and top at the far side and right and bottom
        // at 0, so the first covered pixel sets all four sides. Right and bottom are exclusive: a
        // single covered pixel at (3, 4) gives 3, 4, 4, 5.
        IRect mb(box.width, box.height, 0, 0);
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                if (qAlpha(coverage.pixel(x, y)) != 0)
                    mb = IRect(std::min(mb.left, x), std::min(mb.top, y), std::max(mb.right, x + 1),
                               std::max(mb.bottom, y + 1));
        PixelPlane gradient(kRgba, TypeU8, mb.size(), PixelPlane::ProfilePtr());
        GradientFillParams params;
        // The gradient spans the pixels the fill covers, not the whole box, which also has room
        // for the outline. Using the box size would stretch the gradient as soon as the pen is on.
        gradientFillGeometry(params, style.GradientFill, IRect(IPoint(), mb.size()));
        // The renderer paints only the areas in this list, so the whole plane is put in to get a
        // value for each pixel that the loop below reads.
        RectList all;
        all.unite(IRect(IPoint(), mb.size()));
        renderGradientFill(gradient, style.Gradient, params, all, nullptr, 0, nullptr);
        const auto gr = channelBytes(gradient, ChannelRed), gg = channelBytes(gradient, ChannelGreen),
                   gb = channelBytes(gradient, ChannelBlue), ga = channelBytes(gradient, ChannelAlpha);

        const auto r = channelBytes(data.Plane, ChannelRed), g = channelBytes(data.Plane, ChannelGreen),
                   b = channelBytes(data.Plane, ChannelBlue), a = channelBytes(data.Plane, ChannelAlpha);
        int wrong = 0;
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                const size_t i = size_t(y) * size_t(data.Plane.width()) + size_t(x);
                const double cov = qAlpha(coverage.pixel(x, y)) / 255.0;
                double fa = 0, fr = 0, fg = 0, fb = 0;
                if (cov > 0) {
                    // The gradient plane begins at the corner of the covered area, so that corner
                    // is subtracted. The index stays in range because a pixel with coverage lies
                    // within mb by construction.
                    const size_t j = size_t(y - mb.top) * size_t(mb.width()) + size_t(x - mb.left);
                    fa = cov * ga[j] / 255.0;
                    fr = gr[j], fg = gg[j], fb = gb[j];
                }
                const double sa = pen ? qAlpha(outline.pixel(x, y)) / 255.0 : 0.0;
                // This is the usual source-over rule with the outline on top. An outline alpha of
                // 0.5 over a fill alpha of 0.28 gives 0.5 + 0.28 * 0.5 = 0.64.
                const double oa = sa + fa * (1 - sa);
                auto over = [&](double s, double f) {
                    // The weighted sum is divided by the result's alpha because the plane stores
                    // straight colours. With the alphas 0.5 and 0.28, an outline red of 10 over a
                    // fill red of 250 gives (5 + 35) / 0.64 = 62.5.
                    return oa > 0 ? (s * sa + f * fa * (1 - sa)) / oa : f;
                };
                // Alpha may be off by 1.5 and a colour by 3, since the layer rounds to bytes at
                // steps this calculation does in doubles. Below alpha 8 colours are not compared,
                // as one level of rounding there shifts the straight colour widely. The constants
                // 10, 200 and 30 are the pen colour set above.
                const bool ok = std::abs(a[i] - oa * 255) <= 1.5 &&
                                (oa * 255 < 8 ||
                                 (std::abs(r[i] - over(10, fr)) <= 3 && std::abs(g[i] - over(200, fg)) <= 3 &&
                                  std::abs(b[i] - over(30, fb)) <= 3));
                // At most three pixels are reported in full, yet the counter goes on for all of
                // them, so the final check shows the true total.
                if (!ok && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(r[i]) << " " << int(g[i]) << " "
                                  << int(b[i]) << " " << int(a[i]) << " want alpha " << oa * 255;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A gradient fill aligned with the document, from the first colour to the second.
ShapeStyle documentGradient(const ColorExchange& first, const ColorExchange& last)
{
    ShapeStyle style;
    style.FillMode = 2;
    // With alignment off the gradient spans the document, so a pixel's colour depends on where the
    // layer stands in it.
    style.AlignWithLayer = 0;
    style.Gradient.Points.front().Color = first;
    style.Gradient.Points.back().Color = last;
    return style;
}

// The point (100, 50) lies inside the rectangle both before and after the move, but at different
// plane pixels: (60, 30) with the layer at (40, 20), then (90, 30) at (10, 20). Equal reds
// therefore mean the plane was painted anew from the document's gradient, not just carried along.
TEST(ShapesLayer, ADocumentAlignedGradientStaysWithTheDocumentAcrossMoves)
{
    ShapeStyle style = documentGradient(rgb(250, 0, 0), rgb(0, 0, 250));
    NameMapTriple context;
    const DocumentData doc = document(ISize(300, 100), kRgba);
    ShapesLayer::ptr_t layer = makeLayer({rectangle(0, 0, 100, 60)}, style, doc, context, IPoint(40, 20));
    auto redAt = [&](IPoint document) {
        const PixelPlane& plane = layer->PixelPlane();
        uint8_t v = 0;
        // The document point is turned into a plane coordinate with the layer's current position.
        // The lambda holds the layer by reference, so the same call reads the new plane after a
        // move. One byte is enough because the document is 8-bit.
        getData(*plane.channel(ChannelRed), IRect(document - layer->Position(), ISize(1, 1)), &v, 1);
        return int(v);
    };
    const int before = redAt(IPoint(100, 50));
    // The counter takes no context and runs on across layers, so tests take a reading and compare
    // against it rather than expect an absolute number.
    const uint64_t renders = Private::shapesGradientRenders();
    layer->Move(IPoint(-30, 0), doc.Size(), &context, 0);
    EXPECT_EQ(layer->Position(), IPoint(10, 20));
    EXPECT_EQ(redAt(IPoint(100, 50)), before) << "the document point keeps its colour";
    EXPECT_EQ(Private::shapesGradientRenders(), renders) << "the document's gradient is still the cached one";

    // Aligned with the layer, a move renders nothing: the pixels travel with it.
    style.AlignWithLayer = 1;
    ShapesLayer::ptr_t aligned = makeLayer({rectangle(0, 0, 100, 60)}, style, doc, context, IPoint(40, 20));
    const auto pixels = channelBytes(aligned->PixelPlane(), ChannelRed);
    const std::uint32_t flags = aligned->Flags();
    // This reading is taken after the second layer was made, because its first render may paint a
    // gradient of its own. Only the move that follows is measured.
    const uint64_t alignedRenders = Private::shapesGradientRenders();
    aligned->Move(IPoint(-30, 5), doc.Size(), &context, 0);
    EXPECT_EQ(aligned->Position(), IPoint(10, 25));
    EXPECT_EQ(aligned->Flags(), flags);
    EXPECT_EQ(channelBytes(aligned->PixelPlane(), ChannelRed), pixels);
    EXPECT_EQ(Private::shapesGradientRenders(), alignedRenders);
}

TEST(ShapesLayer, ACachedGradientFilledOverSeveralRendersEqualsOneFilledAtOnce)
{
    // The cached document-sized gradient is painted only under the shapes that read it. A layer
    // moved across the document reads tiles painted in earlier renders and tiles painted now; its
    // pixels equal those of the same layer rendered once with a fresh context, dither included.
    const ShapeStyle style = documentGradient(rgb(250, 10, 0), rgb(0, 30, 250));
    // Dither has to be on by default for this test to show that the pattern does not depend on the
    // order in which parts of the gradient were painted.
    ASSERT_TRUE(style.GradientFill.Dither);
    const DocumentData doc = document(ISize(700, 400), kRgba);
    NameMapTriple context;
    ShapesLayer::ptr_t moved =
        makeLayer({ellipse(50, 40, 45, 35), rectangle(100, 60, 160, 90)}, style, doc, context, IPoint(10, 20));
    const uint64_t renders = Private::shapesGradientRenders();
    // The steps add up to (380, 210), which takes the layer from (10, 20) to (390, 230), the
    // position at which the second layer is made. Changing a step means changing that position
    // too.
    for (const IPoint step : {IPoint(150, 0), IPoint(0, 170), IPoint(230, 40)})
        moved->Move(step, doc.Size(), &context, 0);
    EXPECT_EQ(Private::shapesGradientRenders(), renders) << "one gradient served every render";

    NameMapTriple fresh;
    ShapesLayer::ptr_t once =
        makeLayer({ellipse(50, 40, 45, 35), rectangle(100, 60, 160, 90)}, style, doc, fresh, IPoint(390, 230));
    // Position, size and alpha are asserted first because the loop below uses one index and one
    // alpha mask for both planes. If they differed, the colour comparison would set unrelated
    // pixels side by side.
    ASSERT_EQ(once->Position(), moved->Position());
    ASSERT_EQ(once->PixelPlane().size(), moved->PixelPlane().size());
    const auto alpha = channelBytes(once->PixelPlane(), ChannelAlpha);
    ASSERT_EQ(channelBytes(moved->PixelPlane(), ChannelAlpha), alpha);
    // The colour check skips transparent pixels, so an empty pair of planes would pass it. This
    // count makes sure there is enough painted area to compare.
    ASSERT_GT(std::count_if(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 0; }), 5000);
    // A moved plane keeps what its transparent pixels held; the painted ones must agree.
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
        const auto a = channelBytes(moved->PixelPlane(), id), b = channelBytes(once->PixelPlane(), id);
        int wrong = 0;
        for (std::size_t i = 0; i < alpha.size(); ++i)
            wrong += alpha[i] != 0 && a[i] != b[i];
        EXPECT_EQ(wrong, 0) << "channel " << id;
    }
}

// A context's cached gradient plane serves documents of one element type: after an 8-bit render, a
// 16-bit document of the same size and channels gets a gradient of its own type, so its layer
// equals one rendered with a fresh context.
TEST(ShapesLayer, ACachedGradientOfAnotherElementTypeIsNotReused)
{
    ShapeStyle style;
    style.FillMode = 2;
    style.AlignWithLayer = 0;
    style.Gradient.Points.front().Color = rgb(250, 0, 0);
    style.Gradient.Points.back().Color = rgb(0, 0, 250);
    const DocumentData eight = document(ISize(300, 100), kRgba, TypeU8);
    const DocumentData sixteen = document(ISize(300, 100), kRgba, TypeU16);
    // Reads the red channel as 16-bit samples. The row stride is given in bytes, hence the width
    // times 2; this fits only layers of a TypeU16 document.
    auto redOf = [](const ShapesLayer::ptr_t& layer) {
        const PixelPlane& plane = layer->PixelPlane();
        std::vector<uint16_t> out(size_t(plane.width()) * size_t(plane.height()));
        getData(*plane.channel(ChannelRed), IRect(IPoint(), plane.size()), out.data(),
                unsigned(plane.width()) * 2);
        return out;
    };
    NameMapTriple shared;
    // The layer itself is dropped at once. It is made only to leave an 8-bit gradient in the
    // shared context before the 16-bit render.
    makeLayer({rectangle(0, 0, 100, 60)}, style, eight, shared, IPoint(40, 20));
    const ShapesLayer::ptr_t reused = makeLayer({rectangle(0, 0, 100, 60)}, style, sixteen, shared, IPoint(40, 20));
    NameMapTriple fresh;
    const ShapesLayer::ptr_t alone = makeLayer({rectangle(0, 0, 100, 60)}, style, sixteen, fresh, IPoint(40, 20));
    ASSERT_EQ(reused->PixelPlane().channelType(0), TypeU16);
    EXPECT_EQ(redOf(reused), redOf(alone));
}

// The stroke plane of a context serves every layer rendered with it: a chunk that one render does
// not paint must not take the outline another render left there.
TEST(ShapesLayer, AnUnpaintedChunkDoesNotTakeAnEarlierOutline)
{
    ShapeStyle style;
    style.FillMode = 2;
    style.PenEnabled = 1;
    style.PenColor = rgb(255, 255, 0);
    style.PenWidth = 2;
    style.PenJoinStyle = Qt::RoundJoin;
    NameMapTriple context;
    // The document is wide enough for shapes that cross three chunks of 2048 pixels. The first
    // layer draws an outline through all of them, and the second has the same extent but nothing
    // in the middle one.
    const DocumentData doc = document(ISize(6000, 200), kRgba);
    makeLayer({rectangle(0, 0, 5100, 100)}, style, doc, context);
    ShapesLayer::ptr_t ends =
        makeLayer({rectangle(0, 0, 100, 100), rectangle(5000, 0, 5100, 100)}, style, doc, context);
    const PixelPlane& plane = ends->PixelPlane();
    ASSERT_GT(plane.width(), 4096) << "three chunks across";
    // This is the context's own plane, shared by both renders, not a copy belonging to the layer.
    // Looking at it directly shows that the old outline is gone there too, not merely absent from
    // the result.
    const PixelPlane& stroke = Private::sShapesLayerFillCache::Get(context).StrokePlane;
    // Equal sizes let one index address the same pixel in the stroke plane and in the layer's
    // plane.
    ASSERT_EQ(stroke.size(), plane.size());
    const auto outline = channelBytes(stroke, ChannelAlpha), alpha = channelBytes(plane, ChannelAlpha);
    // Row 1 is where the first layer's outline ran: a round-join pen of width 2 has a margin of 1,
    // so the top edge lies at y = 1 and the line covers rows 0 and 1. The middle chunk is sampled
    // at every seventh pixel.
    for (int x = 2048; x < 4096; x += 7) {
        const size_t i = size_t(1) * size_t(plane.width()) + size_t(x);
        ASSERT_EQ(int(outline[i]), 0) << "x " << x;
        ASSERT_EQ(int(alpha[i]), 0) << "x " << x;
    }
    // Pixel 5050 lies in the third chunk, over the top edge of the right square. It guards against
    // passing the checks above by drawing no outline at all.
    const size_t edge = size_t(1) * size_t(plane.width()) + 5050;
    EXPECT_EQ(int(alpha[edge]), 255) << "the right square's outline shows";
}

// ---- Rules and sizes -------------------------------------------------------------------------------

TEST(ShapesLayer, StyleEqualityCountsOnlyWhatTheFillModeAndPenUse)
{
    using Change = std::function<void(ShapeStyle&)>;
    struct Case {
        const char* name;
        Change both;
        Change change;
        bool equal;
    };
    // The change is empty, so the default style itself stands for the solid fill with the pen off.
    const Change solid = [](ShapeStyle&) {};
    const Change none = [](ShapeStyle& s) { s.FillMode = 0; };
    const Change gradient = [](ShapeStyle& s) { s.FillMode = 2; };
    const Change pen = [](ShapeStyle& s) { s.PenEnabled = 1; };
    const Change dashes = [](ShapeStyle& s) {
        s.PenEnabled = 1, s.PenStyle = 6, s.DashPattern = {1, 2, 3, 4};
    };
    // Tolerance differs by field: a gradient offset or stop position may differ by less than 1e-6,
    // while angle and scale count at the slightest change. With the pen off its colour and opacity
    // are ignored, but its width and join still count. Dashes count only for the custom style, and
    // the fill colour does not count for a gradient.
    const std::vector<Case> cases = {
        {"solid: another gradient type", solid, [](ShapeStyle& s) { s.GradientFill.Type = 3; }, true},
        {"solid: another alignment", solid, [](ShapeStyle& s) { s.AlignWithLayer = 0; }, true},
        {"solid: another fill colour", solid, [](ShapeStyle& s) { s.FillColor = rgb(1, 2, 3); }, false},
        {"solid: another opacity", solid, [](ShapeStyle& s) { s.GradientFill.Opacity = 50; }, false},
        {"solid against gradient", solid, [](ShapeStyle& s) { s.FillMode = 2; }, false},
        {"no fill: another colour and opacity", none,
         [](ShapeStyle& s) { s.FillColor = rgb(1, 2, 3), s.GradientFill.Opacity = 5; }, true},
        {"gradient: offset within 1e-6", gradient, [](ShapeStyle& s) { s.GradientFill.Offset[0] = 5e-7; },
         true},
        {"gradient: another angle", gradient, [](ShapeStyle& s) { s.GradientFill.Angle = 1e-9; }, false},
        {"gradient: another scale", gradient, [](ShapeStyle& s) { s.GradientFill.Scale = 1.0000001; }, false},
        {"gradient: another dither", gradient, [](ShapeStyle& s) { s.GradientFill.Dither = 0; }, false},
        {"gradient: another alignment", gradient, [](ShapeStyle& s) { s.AlignWithLayer = 0; }, false},
        {"gradient: another smoothness", gradient, [](ShapeStyle& s) { s.Gradient.Smooth = 3; }, false},
        {"gradient: a stop moved within 1e-6", gradient,
         [](ShapeStyle& s) { s.Gradient.Points.back().Position -= 4e-7f; }, true},
        {"gradient: a stop of another colour", gradient,
         [](ShapeStyle& s) { s.Gradient.Points.back().Color = rgb(9, 9, 9); }, false},
        {"gradient: one stop more", gradient, [](ShapeStyle& s) { s.Gradient.InsertPoint(0.5f); }, false},
        {"gradient: another fill colour", gradient, [](ShapeStyle& s) { s.FillColor = rgb(9, 9, 9); }, true},
        {"pen off: another pen colour and opacity", solid,
         [](ShapeStyle& s) { s.PenColor = rgb(1, 2, 3), s.PenOpacity = 3; }, true},
        {"pen off: another width", solid, [](ShapeStyle& s) { s.PenWidth = 7; }, false},
        {"pen off: another join", solid, [](ShapeStyle& s) { s.PenJoinStyle = Qt::RoundJoin; }, false},
        {"pen on: another colour", pen, [](ShapeStyle& s) { s.PenColor = rgb(1, 2, 3); }, false},
        {"pen on: another opacity", pen, [](ShapeStyle& s) { s.PenOpacity = 30; }, false},
        {"pen on, solid line: other dashes", pen,
         [](ShapeStyle& s) {
             s.DashPattern = {1, 2};
         },
         true},
        {"pen on, custom dashes: other dashes", dashes, [](ShapeStyle& s) { s.DashPattern.back() = 4.5f; },
         false},
        {"pen on, custom dashes: fewer dashes", dashes, [](ShapeStyle& s) { s.DashPattern.pop_back(); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeStyle a, b;
        c.both(a);
        c.both(b);
        // Both styles start out equal, so an inequality found afterwards can come only from the
        // one change made to b.
        EXPECT_TRUE(a == b);
        c.change(b);
        // Both directions are checked because the outcome must not depend on which style stands on
        // the left, as with the two dash patterns of different length.
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
    }
}

TEST(ShapesLayer, StrokeMargins)
{
    struct Case {
        int enabled, width, join, margin;
    };
    // Round and bevel joins need half the width, rounded down: 5 gives 2 and 3 gives 1. Miter
    // joins need twice the width, 5 giving 10, except that width 1 gives 0. The limit of 1000 has
    // to be applied before doubling, since INT_MAX times 2 does not fit an int.
    const Case cases[] = {
        {1, 1, Qt::MiterJoin, 0},
        {1, 5, Qt::BevelJoin, 2},
        {1, 5, Qt::MiterJoin, 10},
        {1, 2, Qt::RoundJoin, 1},
        {1, 3, Qt::RoundJoin, 1},
        {0, 50, Qt::MiterJoin, 0},
        {1, 0, Qt::MiterJoin, 0},
        // A width beyond the panel's 1000 counts as 1000.
        {1, 1000, Qt::MiterJoin, 2000},
        {1, 5000, Qt::MiterJoin, 2000},
        {1, 5000, Qt::BevelJoin, 500},
        {1, INT_MAX, Qt::MiterJoin, 2000},
    };
    for (const Case& c : cases) {
        ShapesLayer::sDataHolder data;
        data.Style.PenEnabled = c.enabled;
        data.Style.PenWidth = c.width;
        data.Style.PenJoinStyle = c.join;
        EXPECT_EQ(data.StrokeMargin(), c.margin) << c.width << " " << c.join;
    }
}

TEST(ShapesLayer, AlignmentPlaneSizesAndEmptyRenders)
{
    const DocumentData doc = document(ISize(1000, 1000), kRgba);
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a rectangle with a width-4 miter pen moves by (-2, -2) and the layer by (+2, +2)",
         [&] {
             ShapeStyle s = solidStyle(true);
             s.PenWidth = 4;
             s.PenJoinStyle = Qt::MiterJoin;
             NameMapTriple context;
             ShapesLayer::ptr_t layer = makeLayer({rectangle(10, 10, 110, 60)}, s, doc, context);
             // A miter pen of width 4 has a margin of 8, so the shape's corner goes from 10 to 8
             // and the layer takes up the difference of 2. In the document the corner stays put,
             // as 8 + 2 = 10.
             EXPECT_EQ(layer->Position(), IPoint(2, 2));
             const DRect b = layer->Data()->ShapeSet->Elements[0]->Bounds();
             EXPECT_EQ(b, DRect(8, 8, 108, 58));
             // The box adds the margin on both sides: 100 + 2 * 8 = 116 and 50 + 2 * 8 = 66. Each
             // side is then rounded up to a multiple of 64 for the plane.
             EXPECT_EQ(layer->Data()->Bounds(context), IRect(0, 0, 116, 66));
             EXPECT_EQ(layer->PixelPlane().size(), ISize(128, 128));
         }},
        {"a 512 plane is kept for 450 and replaced by 320 for 300",
         [&] {
             NameMapTriple context;
             ShapesLayer::ptr_t layer =
                 makeLayer({rectangle(0, 0, 512, 512)}, solidStyle(false), doc, context);
             ASSERT_EQ(layer->PixelPlane().size(), ISize(512, 512));
             ShapesLayer::sDataHolder& data = *layer->DataForEdit();
             // The element is exchanged directly in the holder, without aligning again. That works
             // here because the new rectangle also starts at (0, 0) and the pen is off.
             data.ShapeSet->Elements[0] = rectangle(0, 0, 450, 450);
             ShapesLayer::RenderToPlane(data, doc.Size(), layer->Position(), context, nullptr);
             // 450 rounds up to 512, so the existing plane fits and its old pixels have to be
             // cleared where the smaller shape no longer reaches. 300 rounds up to 320, which
             // calls for another plane.
             EXPECT_EQ(data.Plane.size(), ISize(512, 512));
             const auto a = channelBytes(data.Plane, ChannelAlpha);
             EXPECT_EQ(int(a[460 * 512 + 460]), 0) << "the old area outside the target is cleared";
             EXPECT_EQ(int(a[440 * 512 + 440]), 204);
             data.ShapeSet->Elements[0] = rectangle(0, 0, 300, 300);
             ShapesLayer::RenderToPlane(data, doc.Size(), layer->Position(), context, nullptr);
             EXPECT_EQ(data.Plane.size(), ISize(320, 320));
         }},
        {"a new holder renders nothing and clears an existing plane's alpha",
         [&] {
             NameMapTriple context;
             ShapesLayer::sDataHolder data;
             RectList changed;
             // The holder has neither elements nor a plane, so there is nothing to clear and no
             // area to report as changed.
             ShapesLayer::RenderToPlane(data, doc.Size(), IPoint(), context, &changed);
             EXPECT_TRUE(changed.isEmpty());
             EXPECT_EQ(data.Plane.size(), ISize(0, 0));
             data.Plane = PixelPlane(kRgba, TypeU8, ISize(128, 64), PixelPlane::ProfilePtr());
             // The alpha is filled to its maximum first. Otherwise the zero found after the render
             // could simply be what the new plane started with.
             data.Plane.channelForWrite(ChannelAlpha)->fillRectMax(IRect(0, 0, 128, 64));
             ShapesLayer::RenderToPlane(data, doc.Size(), IPoint(), context, &changed);
             // Clearing is reported for the whole plane, so that whatever showed the old pixels
             // can be redrawn even though nothing was painted.
             EXPECT_EQ(changed.rects(), std::vector<IRect>{IRect(0, 0, 128, 64)});
             EXPECT_EQ(maxOf(channelBytes(data.Plane, ChannelAlpha)), 0);
         }},
        {"a solid fill of opacity 0 without pen clears the alpha instead of painting",
         [&] {
             NameMapTriple context;
             ShapesLayer::ptr_t layer =
                 makeLayer({rectangle(0, 0, 100, 100)}, solidStyle(false), doc, context);
             ShapesLayer::sDataHolder& data = *layer->DataForEdit();
             data.Style.GradientFill.Opacity = 0;
             RectList changed;
             ShapesLayer::RenderToPlane(data, doc.Size(), layer->Position(), context, &changed);
             // The changed area is the full 128 x 128 plane, not just the 100 x 100 square,
             // because the alpha is cleared as a whole.
             EXPECT_EQ(changed.rects(), std::vector<IRect>{IRect(0, 0, 128, 128)});
             EXPECT_EQ(maxOf(channelBytes(data.Plane, ChannelAlpha)), 0);
         }},
        {"an unchanged gradient renders once for two renders",
         [&] {
             NameMapTriple context;
             ShapeStyle s;
             s.FillMode = 2;
             const uint64_t first = Private::shapesGradientRenders();
             ShapesLayer::ptr_t layer = makeLayer({ellipse(50, 50, 40, 30)}, s, doc, context);
             EXPECT_EQ(Private::shapesGradientRenders(), first + 1);
             const auto pixels = channelBytes(layer->PixelPlane(), ChannelRed);
             ShapesLayer::RenderToPlane(*layer->DataForEdit(), doc.Size(), layer->Position(), context,
                                        nullptr);
             EXPECT_EQ(Private::shapesGradientRenders(), first + 1);
             EXPECT_EQ(channelBytes(layer->PixelPlane(), ChannelRed), pixels);
             // Reversing the gradient changes what the cached plane would hold, so the next render
             // has to paint it again and the count rises by one more.
             layer->DataForEdit()->Style.GradientFill.Reverse = 1;
             ShapesLayer::RenderToPlane(*layer->DataForEdit(), doc.Size(), layer->Position(), context,
                                        nullptr);
             EXPECT_EQ(Private::shapesGradientRenders(), first + 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// ---- Layer operations --------------------------------------------------------------------------------

TEST(ShapesLayer, TransformDependsOnlyOnTheSourceAndTheTarget)
{
    NameMapTriple context;
    const DocumentData doc = document(ISize(600, 600), kRgba);
    ShapesLayer::ptr_t source =
        makeLayer({rectangle(0, 0, 100, 50)}, solidStyle(false), doc, context, IPoint(100, 100));
    LayerGeometry target = source->Geometry(&context, true);
    // Only the angle changes, while the rectangle's corner and size are set again from the values
    // it already had. The source geometry is a copy here, so the layer itself is not altered.
    target.angle = 90.0f;
    target.SetRect(target.rect.topLeft(), target.rect.size());

    ShapesLayer::ptr_t once(source->Clone());
    once->Transform(*source, target, doc.Size(), &context, 0, nullptr);
    ShapesLayer::ptr_t twice(source->Clone());
    twice->Transform(*source, target, doc.Size(), &context, 0, nullptr);
    // The second call starts from the source again, not from the result of the first. Were the
    // turns to add up, 180 degrees would give a 100 x 50 box instead of the 50 x 100 checked
    // below.
    twice->Transform(*source, target, doc.Size(), &context, 0, nullptr);

    for (const ShapesLayer* l : {once.get(), twice.get()}) {
        EXPECT_EQ(l->Position(), IPoint(100, 100)) << "the turned box starts where the target puts it";
        const DRect b = l->Data()->ShapeSet->Elements[0]->Bounds();
        // Rotation goes through floating point, so the turned sides are compared with a tiny
        // margin, while the position and plane size are whole numbers and have to match exactly.
        EXPECT_NEAR(b.x2 - b.x1, 50.0, 1e-9);
        EXPECT_NEAR(b.y2 - b.y1, 100.0, 1e-9);
        EXPECT_EQ(l->PixelPlane().size(), ISize(64, 128));
    }
    EXPECT_EQ(channelBytes(once->PixelPlane(), ChannelAlpha),
              channelBytes(twice->PixelPlane(), ChannelAlpha));
    // A clone shares its source's holder at first, so transforming one has to work on a copy of
    // the holder and of its shapes. Exact equality shows the source's path was not turned along.
    EXPECT_EQ(source->Data()->ShapeSet->Elements[0]->Bounds(), DRect(0, 0, 100, 50))
        << "the source is untouched";

    // A null target changes nothing.
    const IPoint before = once->Position();
    once->Transform(*source, LayerGeometry(), doc.Size(), &context, 0, nullptr);
    EXPECT_EQ(once->Position(), before);
}

TEST(ShapesLayer, ValidationConvertsThePlaneToTheDocumentsFormat)
{
    NameMapTriple context;
    const DocumentData rgb8 = document(ISize(300, 300), kRgba);
    ShapesLayer::ptr_t layer = makeLayer({rectangle(0, 0, 100, 100)}, solidStyle(false), rgb8, context);
    // The raw address only identifies the holder. The layer keeps it alive for the whole test, so
    // the comparisons below cannot meet a reused address.
    const ShapesLayer::sDataHolder* before = layer->Data().get();
    ShapesLayer::ptr_t copy(layer->Clone());
    EXPECT_EQ(copy->Data().get(), before) << "a copy shares the holder";

    const DocumentData rgb16 = document(ISize(300, 300), kRgba, TypeU16);
    copy->Validate(rgb16, false);
    EXPECT_NE(copy->Data().get(), before) << "the shared holder was copied first";
    EXPECT_EQ(copy->PixelPlane().channelType(0), TypeU16);
    EXPECT_EQ(copy->PixelPlane().size(), layer->PixelPlane().size());
    std::vector<uint16_t> alpha(128 * 128);
    // The last argument is the row stride in bytes: 128 samples of 2 bytes make 256.
    getData(*copy->PixelPlane().channel(ChannelAlpha), IRect(0, 0, 128, 128), alpha.data(), 256);
    // Widening from 8 to 16 bits multiplies by 257, so that 255 becomes 65535. Opacity 80 gives
    // 204, which becomes 52428.
    EXPECT_EQ(alpha[50 * 128 + 50], 204 * 257);
    EXPECT_EQ(layer->PixelPlane().channelType(0), TypeU8) << "the original keeps its plane";

    // Validating for the mask only converts nothing.
    ShapesLayer::ptr_t other(layer->Clone());
    other->Validate(rgb16, true);
    EXPECT_EQ(other->PixelPlane().channelType(0), TypeU8);

    // A layer without holder answers as an empty one.
    ShapesLayer empty;
    EXPECT_EQ(empty.PixelPlane().size(), ISize(0, 0));
    EXPECT_TRUE(empty.Geometry(&context, true).IsNull());
    // A layer without a holder still has a position, so a move changes it although there are no
    // pixels to carry. The transform and validation that follow leave the layer empty and do not
    // create a holder.
    empty.Move(IPoint(3, 4), rgb8.Size(), &context, 0);
    EXPECT_EQ(empty.Position(), IPoint(3, 4));
    empty.Transform(*layer, layer->Geometry(&context, true), rgb8.Size(), &context, 0, nullptr);
    EXPECT_EQ(empty.PixelPlane().size(), ISize(0, 0));
    empty.Validate(rgb16, false);
    EXPECT_EQ(empty.Kind(), 5);
    EXPECT_EQ(empty.Capabilities(), 6u);
}

// Content from a damaged document: what cannot be drawn leaves the plane as it was, and what the
// toolkit's pen would walk without end is drawn with a solid line.
TEST(ShapesLayer, DamagedContentRendersSafely)
{
    const DocumentData doc = document(ISize(300, 300), kRgba);
    struct Case {
        const char* name;
        // The damage is done to the holder after a normal first render, so there is a good plane
        // to keep or to replace. keepsPlane tells which of the two outcomes the case expects.
        std::function<void(ShapesLayer::sDataHolder&)> damage;
        bool keepsPlane;
    };
    const std::vector<Case> cases = {
        {"a not-a-number set angle", [](ShapesLayer::sDataHolder& d) { d.ShapeSet->Angle = std::nanf(""); },
         true},
        {"a scale that maps the box beyond any document",
         [](ShapesLayer::sDataHolder& d) {
             d.ShapeSet->Angle = 1.0f;
             d.ShapeSet->Scale = DPoint(1e4, 1e4);
         },
         true},
        {"a scale that maps the box past 4096 x 4096 pixels and 16 times the document",
         [](ShapesLayer::sDataHolder& d) { d.ShapeSet->Scale = DPoint(64, 64); }, true},
        {"a dash pattern with a zero entry",
         [](ShapesLayer::sDataHolder& d) {
             d.Style.PenStyle = 6, d.Style.DashPattern = {2.0f, 0.0f};
         },
         false},
        {"a dash pattern of one entry",
         [](ShapesLayer::sDataHolder& d) { d.Style.PenStyle = 6, d.Style.DashPattern = {3}; }, false},
        {"a pen style the toolkit does not know", [](ShapesLayer::sDataHolder& d) { d.Style.PenStyle = 11; },
         false},
        {"a dash pattern of more entries than 64",
         [](ShapesLayer::sDataHolder& d) {
             d.Style.PenStyle = 6, d.Style.DashPattern = std::vector<float>(65, 1.0f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameMapTriple context;
        ShapeStyle style = solidStyle(true);
        // Without a fill the alpha comes from the outline alone, so a wrongly dashed or missing
        // line cannot hide behind it.
        style.FillMode = 0;
        ShapesLayer::ptr_t layer = makeLayer({ellipse(60, 50, 40, 30)}, style, doc, context);
        const std::vector<uint8_t> before = channelBytes(layer->PixelPlane(), ChannelAlpha);
        ShapesLayer::sDataHolder& data = *layer->DataForEdit();
        c.damage(data);
        RectList changed;
        ShapesLayer::RenderToPlane(data, doc.Size(), layer->Position(), context, &changed);
        // A refused render must report no changed area as well as leave the alpha alone; a
        // reported area would claim a change that did not happen.
        if (c.keepsPlane) {
            EXPECT_TRUE(changed.isEmpty());
            EXPECT_EQ(channelBytes(data.Plane, ChannelAlpha), before);
            continue;
        }
        ShapeStyle solid = data.Style;
        // The reference keeps the damaged pattern in its style, but referencePen reads the pattern
        // only for custom dashes. Setting the solid style is therefore enough to draw a plain
        // line.
        solid.PenStyle = Qt::SolidLine;
        const QImage expected =
            toolkitDrawing(data.ShapeSet->PainterPath(context), data.Bounds(context).size(), Qt::NoBrush,
                           referencePen(solid, solid.PenColor.toQColor()));
        EXPECT_EQ(comparePlane(data.Plane, expected), "");
    }
}

// Past 1024 x 1024 pixels a target is rendered while it stays within 16 times the document's area.
TEST(ShapesLayer, ALargeTargetRendersWithinSixteenDocumentAreas)
{
    struct Case {
        int documentSide;
        int scale;
        bool rendered;
    };
    // A 100 x 100 square scaled 42 times asks for 4200 x 4200 = 17,640,000 pixels: within
    // 16 x 1100^2 = 19,360,000, beyond 16 x 1000^2. Over a document of 100 x 100 (16 times:
    // 160,000) 1000 x 1000 is within 1024 x 1024 = 1,048,576, and 1100 x 1100 beyond.
    for (const Case c :
         {Case{1100, 42, true}, Case{1000, 42, false}, Case{100, 10, true}, Case{100, 11, false}}) {
        SCOPED_TRACE(testing::Message() << c.documentSide << " " << c.scale);
        const DocumentData doc = document(ISize(c.documentSide, c.documentSide), kRgba);
        NameMapTriple context;
        ShapesLayer::ptr_t layer = makeLayer({rectangle(0, 0, 100, 100)}, solidStyle(false), doc, context);
        const ISize before = layer->PixelPlane().size();
        ShapesLayer::sDataHolder& data = *layer->DataForEdit();
        // The scale is set after the small first render, so a refused case has an earlier plane
        // whose size can be compared.
        data.ShapeSet->Scale = DPoint(c.scale, c.scale);
        RectList changed;
        ShapesLayer::RenderToPlane(data, doc.Size(), layer->Position(), context, &changed);
        if (!c.rendered) {
            EXPECT_TRUE(changed.isEmpty());
            EXPECT_EQ(data.Plane.size(), before);
            continue;
        }
        const int side = 100 * c.scale;
        // The plane may be larger than the square because of the rounding to 64: a side of 4200
        // needs 4224, and one of 1000 needs 1024.
        ASSERT_GE(data.Plane.width(), side);
        ASSERT_GE(data.Plane.height(), side);
        // The bounds of the non-zero alpha must be exactly the scaled square. This shows that
        // painting reached the far corner, across all chunks, and did not spill into the surplus.
        // The pen is off, so no margin is added.
        EXPECT_EQ(maskBounds(*data.Plane.channel(ChannelAlpha), data.Plane.channel(ChannelAlpha)->rect()),
                  IRect(0, 0, side, side));
    }
}
