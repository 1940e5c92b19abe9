/*
 * Turns a laid-out rich text document, or text bound to a path, into writer nodes with attributes.
 * For rich text, the document is first flattened into runs of equal format; then an origin on the
 * first baseline is found in page coordinates, mapped back through the layer's transform for x and
 * y, and that transform is put on the element. Text on a path takes a single style for the whole
 * string and no transform, so resolution goes into its font size. The checks that drop a record
 * stand before BeginText, so no element is left open, and each Begin call is paired with its End
 * call in nesting order.
 */
#include "formats/svg/SvgTextExport.h"

#include "document/NameMapTriple.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "formats/svg/SvgLayerExport.h"
#include "formats/svg/SvgLength.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgWriter.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document::FileFormat {

using SVG::DocumentWriter;
using SVG::Node;
using SVG::Number;

namespace {

// Font sizes are written in inches, which SVG resolves at 96 units per inch; dividing a layer's
// resolution by this gives the extra scale it needs.
constexpr double LayoutResolution = 96.0;
constexpr double PointsPerInch = 72.0;
using SVG::DegreesPerRadian;
using SVG::Exactness;

// A stretch of text with one character format inside one block. A format change starts a new run,
// and so does a new block even when the format stays the same.
struct ExportTextRun {
    QString text;
    // True for the first run of a block; the exporter looks at blockPosition and blockRect just
    // for these runs.
    bool startsBlock = false;
    QPointF blockPosition;
    QRectF blockRect;
    QColor colour;
    double pointSize = 0.0;
    QString family;
    int weight = 50;
    QFont font;
    QTextCharFormat format;
};

// Takes weights on Qt's 0 to 99 scale, not CSS numbers, and matches them exactly: 63 gives "600",
// while 50 and values between the named steps, such as 70, give "normal".
QByteArray weightName(int weight)
{
    switch (weight) {
    case 0:
        return QByteArrayLiteral("100");
    case 12:
        return QByteArrayLiteral("200");
    case 25:
        return QByteArrayLiteral("300");
    case 57:
        return QByteArrayLiteral("500");
    case 63:
        return QByteArrayLiteral("600");
    case 75:
        return QByteArrayLiteral("bold");
    case 81:
        return QByteArrayLiteral("800");
    case 87:
        return QByteArrayLiteral("900");
    default:
        return QByteArrayLiteral("normal");
    }
}

// Matches Qt's stretch percentages exactly; 100, the unset value 0 and unlisted values such as 110
// all end as "normal".
QByteArray stretchName(int stretch)
{
    switch (stretch) {
    case 50:
        return QByteArrayLiteral("ultra-condensed");
    case 62:
        return QByteArrayLiteral("extra-condensed");
    case 75:
        return QByteArrayLiteral("condensed");
    case 87:
        return QByteArrayLiteral("semi-condensed");
    case 112:
        return QByteArrayLiteral("semi-expanded");
    case 125:
        return QByteArrayLiteral("expanded");
    case 150:
        return QByteArrayLiteral("extra-expanded");
    case 200:
        return QByteArrayLiteral("ultra-expanded");
    default:
        return QByteArrayLiteral("normal");
    }
}

// Walks blocks and their fragments, joining neighbours of equal format. A block without valid
// fragments, such as an empty paragraph, adds no run, so a document of empty paragraphs gives an
// empty result.
std::vector<ExportTextRun> collectRuns(QTextDocument& document)
{
    std::vector<ExportTextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF position = layout ? layout->position() : QPointF();
        const QRectF rect = layout ? layout->boundingRect() : QRectF();
        bool first = true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // The test of first must come before runs.back(): it protects the empty vector at the
            // start and keeps a new block from being joined to the last run of the block before.
            if (first || format != runs.back().format) {
                ExportTextRun run;
                run.text = fragment.text();
                run.startsBlock = first;
                run.blockPosition = position;
                run.blockRect = rect;
                // A format without a foreground yields Qt's default brush, whose colour is opaque
                // black, so unstyled text comes out black.
                run.colour = format.foreground().color();
                // A format without family or size draws in the document's default font; an empty
                // family or a size of 0 in the file would hide the text.
                const QFont fallback = document.defaultFont();
                run.pointSize = format.property(QTextFormat::FontPointSize).toDouble();
                // Written as a negated comparison so that NaN takes the fallback as well. A
                // default font sized in pixels reports -1 points, which leads on to 12.
                if (!(run.pointSize > 0.0))
                    run.pointSize = fallback.pointSizeF() > 0.0 ? fallback.pointSizeF() : 12.0;
                run.family = format.property(QTextFormat::FontFamily).toString();
                if (run.family.isEmpty())
                    run.family = fallback.family();
                run.weight = format.hasProperty(QTextFormat::FontWeight)
                                 ? format.intProperty(QTextFormat::FontWeight)
                                 : 50;
                run.font = format.font();
                run.format = format;
                runs.push_back(std::move(run));
                first = false;
            } else {
                runs.back().text += fragment.text();
            }
        }
    }
    return runs;
}

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

void setFontWeight(Node& node, int weight)
{
    node.SetAttribute("font-weight", weightName(weight));
}

} // namespace

// Compares the formatted number rather than the double, so an angle that would be written as 0
// adds no transform.
void AppendRotate(Node& node, double angle)
{
    const QByteArray a = Number(angle);
    if (a != "0")
        SVG::AppendTransform(node, "rotate(" + a + ')');
}

void AppendSkew(Node& node, double skewX, double skewY)
{
    const QByteArray x = Number(skewX), y = Number(skewY);
    QByteArray text;
    if (x != "0")
        text = "skewX(" + x + ')';
    if (y != "0") {
        if (!text.isEmpty())
            text += ' ';
        text += "skewY(" + y + ')';
    }
    if (!text.isEmpty())
        SVG::AppendTransform(node, text);
}

// Equal factors are written once, as in scale(2), unequal ones as scale(2 3), and a scale that
// formats as 1 on both axes is left out.
void AppendScale(Node& node, double sx, double sy)
{
    const QByteArray x = Number(sx), y = Number(sy);
    if (x == "1" && y == "1")
        return;
    QByteArray text = "scale(" + x;
    if (x != y)
        text += ' ' + y;
    SVG::AppendTransform(node, text + ')');
}

// Writes one text element whose x and y are in its own transformed coordinates. The corner points
// of the text box fix where the layer's top left position puts the baseline, and each run then
// becomes a span.
void ExportTextRecord(DocumentWriter& writer, const SVGLayerStruct& record)
{
    if (!record.textData || !record.textData->TextDocument)
        return;
    const Zenfa::Document::TextLayer::sDataHolder& data = *record.textData;
    const ISize size = data.TextSize();
    const std::vector<ExportTextRun> runs = collectRuns(*data.TextDocument);
    if (runs.empty())
        return;

    const double rotation = double(data.Angle);
    const double h = data.Shear.x, v = data.Shear.y;
    // Joins layer scale and resolution in one factor. At 192 dpi and scale 1, kx is 2: a 12 point
    // font is 16 units at 96 per inch, and the element's scale makes it 32 pixels.
    const double kx = data.DpiX * data.Scale.x / LayoutResolution;
    const double ky = data.DpiY * data.Scale.y / LayoutResolution;
    // Both factors are divisors below, so zero must be refused as well as values that are not
    // finite.
    if (!(std::isfinite(kx) && std::isfinite(ky) && kx != 0.0 && ky != 0.0 && std::isfinite(rotation) &&
          std::isfinite(h) && std::isfinite(v)))
        return;
    // QTransform calls act on a point in reverse order: it is scaled first, then sheared, then
    // rotated. Resolution is absent here because the box size and F already are in pixels at the
    // layer's resolution.
    QTransform layout;
    layout.rotate(rotation);
    layout.shear(h, v);
    layout.scale(data.Scale.x, data.Scale.y);
    // Takes page coordinates to element coordinates by the opposite steps in the opposite order:
    // rotation, shear, then scale. Without rotation or shear and with kx 2, page x 100 becomes 50.
    QTransform toElement;
    toElement.scale(1.0 / kx, 1.0 / ky);
    toElement.shear(-h, -v);
    toElement.rotate(-rotation);

    // The first run's font size in pixels stands for the distance from the top of the box to the
    // first baseline. 12 points at 96 dpi give 16.
    const double F = data.DpiY * runs.front().pointSize / PointsPerInch;
    const double w = size.width, ht = size.height;
    const QPointF corners[4] = {layout.map(QPointF(0, -F)), layout.map(QPointF(w, -F)),
                                layout.map(QPointF(0, ht - F)), layout.map(QPointF(w, ht - F))};
    // Rotation or a negative scale can make any corner the leftmost or topmost, so the minimum is
    // taken over all four.
    double mx = corners[0].x(), my = corners[0].y();
    for (const QPointF& c : corners) {
        mx = std::min(mx, c.x());
        my = std::min(my, c.y());
    }
    // The record's position is the top left of the transformed bounds, while SVG text is placed by
    // its baseline. With F 16, no transform and a position y of 100, my is -16 and the baseline
    // lands at 116.
    const QPointF origin(record.position[0] - mx, record.position[1] - my);
    const QPointF start = toElement.map(origin);
    if (!finite(origin) || !finite(start))
        return;

    Node* text = writer.BeginText();
    if (!record.name.isEmpty())
        text->SetAttribute("id", SVG::Utf8(record.name));
    // The anchor comes from the first block alone. Left alignment writes nothing, since start is
    // SVG's default.
    if (!data.BoxCounts()) {
        const QTextBlock first = data.TextDocument->begin();
        const int alignment = first.isValid() ? int(first.blockFormat().alignment()) : 0;
        if (alignment & Qt::AlignRight)
            text->SetAttribute("text-anchor", QByteArrayLiteral("end"));
        else if (alignment & Qt::AlignHCenter)
            text->SetAttribute("text-anchor", QByteArrayLiteral("middle"));
    }
    text->SetAttribute("x", start.x());
    text->SetAttribute("y", start.y());
    AppendRotate(*text, rotation);
    // Shear factors are tangents and SVG skews are angles in degrees, so a factor of 1 becomes 45.
    // The sequence rotate, skew, scale matches the one used for layout, as SVG also applies the
    // rightmost transform to a point first.
    AppendSkew(*text, std::atan(h) * DegreesPerRadian, std::atan(v) * DegreesPerRadian);
    AppendScale(*text, kx, ky);

    // Where the next block would begin if its text simply continued: x grows by block widths, y
    // stays on the first baseline.
    QPointF expected = origin;
    for (const ExportTextRun& run : runs) {
        Node* span = writer.AddTspan(run.text);
        // An outlined text that the reader made leaves its fill transparent: not black.
        span->SetFill(run.colour.alpha() == 0 ? QColor() : run.colour);
        const QPen outline = run.format.textOutline();
        if (run.format.hasProperty(QTextFormat::TextOutline) && outline.style() != Qt::NoPen &&
            outline.color().alpha() > 0) {
            span->SetStroke(outline.color());
            span->SetAttribute("stroke-width", outline.widthF());
        }
        span->SetAttribute("font-size",
                           QVariant::fromValue(SVG::Length{Inch, run.pointSize / PointsPerInch}));
        span->SetAttribute("font-family", run.family);
        setFontWeight(*span, run.weight);
        const QFont::Style style = run.font.style();
        span->SetAttribute("font-style", style == QFont::StyleItalic    ? QByteArrayLiteral("italic")
                                         : style == QFont::StyleOblique ? QByteArrayLiteral("oblique")
                                                                        : QByteArrayLiteral("normal"));
        span->SetAttribute("font-stretch", stretchName(run.font.stretch()));
        span->SetAttribute("text-decoration", run.font.strikeOut()   ? QByteArrayLiteral("line-through")
                                              : run.font.underline() ? QByteArrayLiteral("underline")
                                              : run.font.overline()  ? QByteArrayLiteral("overline")
                                                                     : QByteArrayLiteral("none"));
        if (run.startsBlock) {
            const QPointF p = origin + run.blockPosition;
            const QPointF local = toElement.map(p);
            // A coordinate is written just where the block departs from that point. A first block
            // at (0, 0) needs none, as the text element has them; a second at (0, 20) after one 80
            // wide gets both, x to return to the left edge and y to move down.
            if (!(p.x() == expected.x()) && std::isfinite(local.x()))
                span->SetAttribute("x", local.x());
            if (!(p.y() == expected.y()) && std::isfinite(local.y()))
                span->SetAttribute("y", local.y());
            expected.setX(expected.x() + run.blockRect.width());
        }
    }
    writer.EndText();
}

// Writes the text with its single style and, if the followed path has a known element id, wraps it
// in a textPath. Alignment 3 writes nothing at all.
void ExportTextOnPathRecord(DocumentWriter& writer, const SVGLayerStruct& record,
                            const FileSaveOptionsSVG& options)
{
    if (!record.textOnPathData)
        return;
    Zenfa::Document::TextOnPathLayer::sDataHolder& data = *record.textOnPathData;
    if (data.Alignment == 3)
        return;
    const Zenfa::Document::ShapeStyle& style = data.Style;

    Node* text = writer.BeginText();
    if (!record.name.isEmpty())
        text->SetAttribute("id", SVG::Utf8(record.name));
    if (style.PenEnabled == 1) {
        text->SetStroke(style.PenColor.toQColor());
        text->SetAttribute("stroke-width", style.PenWidth);
    }
    QVariant fill = style.FillColor.toQColor();
    const uint32_t type = style.GradientFill.Type;
    // Gradient types other than 0 and 1 fall back to the plain fill colour.
    if (style.FillMode == 2 && (type == 0 || type == 1)) {
        IRect box;
        // A gradient aligned with the layer spans the text's rectangle, moved by the record's
        // position into document coordinates; otherwise it spans the whole document.
        if (style.AlignWithLayer) {
            Zenfa::Document::NameMapTriple context;
            box = data.TextRect(context, false);
            box = IRect(box.left + record.position[0], box.top + record.position[1],
                        box.right + record.position[0], box.bottom + record.position[1]);
        } else {
            box = IRect(0, 0, options.documentSize.width, options.documentSize.height);
        }
        // Edges are widened to 64 bits before subtracting, so far apart coordinates cannot
        // overflow the width or height.
        const SVG::Gradient gradient =
            BoxGradient(style, box.left, box.top, double(int64_t(box.right) - box.left),
                        double(int64_t(box.bottom) - box.top));
        fill = QVariant::fromValue(gradient);
    }
    // The size carries the resolution because this element gets no scale. 12 points at 144 dpi
    // become 18/72, or 0.25 inch, which is 24 units at 96 per inch.
    text->SetAttribute("font-family", data.FontFamily);
    text->SetAttribute("font-size",
                       QVariant::fromValue(SVG::Length{
                           Inch, (data.DpiY / LayoutResolution * data.FontPointSize) / PointsPerInch}));
    setFontWeight(*text, data.FontWeight);
    text->SetFill(fill);
    text->SetAttribute("font-style",
                       data.FontItalic ? QByteArrayLiteral("italic") : QByteArrayLiteral("normal"));

    // The id must already be in pathNames when this runs. Without it the string is still written,
    // as a plain span with no textPath.
    const auto name = options.pathNames.find(data.PathSourceId);
    if (name == options.pathNames.end()) {
        writer.AddTspan(data.Text);
        writer.EndText();
        return;
    }
    Zenfa::Document::NameMapTriple context;
    const double length = data.PathLength(context);
    // Multiplied by 100 up front, so that dividing by the path length gives a percentage directly.
    const double o = double(int64_t(data.StartOffset) * 100);
    const bool measurable = std::isfinite(length) && length > 0.0;
    double startOffset = 0.0;
    // The anchor's base point is the start, middle or end of the path, and the offset is added to
    // it. An offset of 30 on a path of length 200 is 15%, so the three cases give 15%, 65% and
    // 115%. Other alignments keep offset 0 and set no anchor.
    switch (data.Alignment) {
    case 0:
        text->SetAttribute("text-anchor", QByteArrayLiteral("start"));
        startOffset = measurable ? o / length : 0.0;
        break;
    case 1:
        text->SetAttribute("text-anchor", QByteArrayLiteral("middle"));
        startOffset = (measurable ? o / length : 0.0) + 50.0;
        break;
    case 2:
        text->SetAttribute("text-anchor", QByteArrayLiteral("end"));
        startOffset = (measurable ? o / length : 0.0) + 100.0;
        break;
    default:
        break;
    }
    Node* path = writer.BeginTextPath();
    path->SetAttribute("xlink:href", '#' + name->second);
    // An offset of about zero is SVG's default and is not written. A path without a usable length
    // gets none either, even when centred or end aligned.
    if (measurable && std::isfinite(startOffset) && std::fabs(startOffset) > Exactness)
        path->SetAttribute("startOffset", Number(startOffset) + '%');
    Node* span = writer.AddTspan(data.Text);
    // SVG's y axis points down, so a positive baseline offset becomes a negative dy. Widening
    // before the negation keeps the smallest 32-bit value from overflowing.
    if (data.BaselineOffset != 0)
        span->SetAttribute("dy", qlonglong(-int64_t(data.BaselineOffset)));
    // Set on the textPath node, from which the span inherits it.
    if (data.LetterSpacing != 0)
        path->SetAttribute("letter-spacing", data.LetterSpacing);
    writer.EndTextPath();
    writer.EndText();
}

} // namespace Zenfa::Document::FileFormat
