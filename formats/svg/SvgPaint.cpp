/*
 * Turns the fill, stroke and opacity of SVG elements into shapes-layer settings and hands out ids
 * for gradients. CreateShapesRecord sets the pen and opacities, registers the record in two maps
 * of the file and leaves the fill off; ReadFillPaint resolves a colour or referenced gradient,
 * which ApplyFillPaint stores. A gradient stroke first becomes a pen in its first stop's colour,
 * and BuildGradientStrokeRecord needs that enabled pen before it can swap it for a filled outline.
 * Both gradient routes meet in readPaint, which places the gradient relative to a box in document
 * pixels. DecodeValueText and GradientId work independently of that path.
 */
#include "formats/svg/SvgPaint.h"

#include "document/NameMapTriple.h"
#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgStyling.h"
#include "frame/RoundHalfAway.h"

#include <QColor>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DAffineTransform;
using Zenfa::DPoint;
using Zenfa::IRect;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientPoint;

namespace {

// The absolute difference up to which GradientEquals takes two fields as equal. The index search
// in GradientId derives its window from it, so both change together.
constexpr double Tolerance = 9.999999974752427e-7;

// A variant that does not convert gives 0, not an error, so an unreadable opacity ends up as fully
// transparent.
double numberOf(const QVariant& value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok ? v : 0.0;
}

// The text a colour property stands for: a colour's six-digit form, black for an invalid one.
QByteArray colourText(const QVariant& value)
{
    if (value.userType() == QMetaType::QColor) {
        const QColor c = value.value<QColor>();
        return c.isValid() ? c.name().toLatin1() : QByteArray("#000000");
    }
    return value.toByteArray();
}

ColorExchange exchange(const QColor& colour)
{
    return ColorExchange(colour);
}

// The element a paint reference names: a node of the tree near the element, else a definition.
std::shared_ptr<SvgNodeData> referenced(SvgFileStruct& file, const SvgNodeData& node, const QVariant& paint)
{
    // Only bytes starting with '#' count as a reference; the rest of the bytes are the id. Other
    // variants give null, which callers treat as no gradient.
    if (paint.userType() != QMetaType::QByteArray)
        return {};
    const QByteArray bytes = paint.toByteArray();
    if (!bytes.startsWith('#'))
        return {};
    const QByteArray id = bytes.mid(1);
    // The search from the node comes first, so when an id exists in both places the nearer element
    // wins over the file's definition.
    if (std::shared_ptr<SvgNodeData> near = node.FindById(id))
        return near;
    return file.ResolveReference(id);
}

// Names and codes are paired by index and both need three entries. Text that matches no name is
// tried as an integer and passed on as it is, so "32" gives 32; anything else gives 0.
int32_t keyword(const QVariant& value, const char* const names[3], const int32_t codes[3])
{
    const QByteArray text = value.toByteArray();
    for (int i = 0; i < 3; ++i)
        if (text == names[i])
            return codes[i];
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : 0;
}

// The XML 1.0 references of the text replaced; other ampersand sequences stay as written.
QString replaceReferences(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        const int end = text.indexOf(QLatin1Char(';'), i + 1);
        // The name is what lies between '&' and ';', at most 11 characters: in "&amp;" i is 0 and
        // end is 4, which leaves "amp". With no semicolon, or one too far off, the name stays
        // empty and the ampersand is copied as plain text.
        const QString name = end > i && end - i <= 12 ? text.mid(i + 1, end - i - 1) : QString();
        static const std::pair<const char*, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}, {"quot", '"'}};
        QString replacement;
        for (const auto& [entity, c] : named)
            if (name == QLatin1String(entity))
                replacement = QChar(QLatin1Char(c));
        // A numeric reference, decimal or with a lower-case 'x' hexadecimal: "#x41" leaves the
        // digits "41", which give code 65, the letter A.
        if (replacement.isEmpty() && name.startsWith(QLatin1Char('#')) && name.size() > 1) {
            const bool hex = name[1] == QLatin1Char('x');
            const QString digits = name.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            // Each digit is checked by hand because toUInt would also take a sign or surrounding
            // blanks, and isDigit alone accepts digits of other scripts. The mask keeps the
            // argument of isxdigit within its valid range.
            for (const QChar d : digits)
                ok = ok && (hex ? std::isxdigit(d.unicode() & 0x7F) && d.unicode() < 0x80
                                : d.isDigit() && d.unicode() < 0x80);
            const uint code = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            // Zero, surrogates and codes above the Unicode range leave the replacement empty, as
            // does a number that overflows toUInt, so the reference stays in the text as written.
            if (ok && code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                replacement = QString::fromUcs4(&code, 1);
        }
        if (replacement.isEmpty()) {
            out += text[i];
            continue;
        }
        out += replacement;
        // Continues after the semicolon, so replaced text is not scanned again: "&amp;lt;" becomes
        // "&lt;" and not "<".
        i = end;
    }
    return out;
}

// Decodes bytes already in memory. Codes 2 and 3 are handled alike as 16-bit units and 4 as 32-bit
// units; an unknown code clears ok, which makes DecodeValueText fall back to the variant's own
// string.
QString decodeBytes(const char* data, qsizetype size, int32_t encoding, bool& ok)
{
    ok = true;
    switch (encoding) {
    case 0:
        return QString::fromLatin1(data, int(size));
    case 1:
        return QString::fromUtf8(data, int(size));
    case 2:
    case 3: {
        // The units are copied out because a byte pointer need not be aligned for wider types. The
        // division drops an incomplete unit at the end: 7 bytes give 3 units.
        std::vector<ushort> units(size_t(size / 2));
        std::memcpy(units.data(), data, units.size() * 2);
        return QString::fromUtf16(units.data(), int(units.size()));
    }
    case 4: {
        std::vector<uint> units(size_t(size / 4));
        std::memcpy(units.data(), data, units.size() * 4);
        return QString::fromUcs4(units.data(), int(units.size()));
    }
    default:
        ok = false;
        return {};
    }
}

} // namespace

int32_t PercentOf(double fraction)
{
    // For example 0.125 becomes 12.5 and is stored as 13, while 1.7 is held at 100.
    return roundHalfAway<int32_t>(fraction * 100.0, 0, 100);
}

double OwnOpacity(const SvgNodeData& node)
{
    const auto styled = node.styleProperties.find("opacity");
    // A style declaration decides even when it is not a number: it then gives 0, and the attribute
    // is not consulted.
    if (styled != node.styleProperties.end())
        return numberOf(styled->second);
    const auto own = node.properties.find("opacity");
    return own != node.properties.end() ? numberOf(own->second) : 1.0;
}

// Builds the record without its outline: ShapeSet is not set here, and the fill mode stays NoFill
// until ApplyFillPaint changes it. A null node gives a record with an empty holder that is entered
// in neither map.
SVGLayerPtr CreateShapesRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node)
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Shapes;
    record->shapes = new Zenfa::Document::ShapesLayer::sDataHolder();
    if (!node)
        return record;
    if (!node->id.isEmpty()) {
        record->name = DecodeValueText(file, node->id);
        // An element without an id is found by its node alone. When an id occurs twice, the later
        // record takes the entry of the earlier one.
        file.shapeRecordsById[node->id] = record;
    }
    // The key is the bare node address and does not keep the node alive, so the entry is
    // meaningful only while the tree exists.
    file.shapeRecordsByNode[node.get()] = record;

    const double own = OwnOpacity(*node);
    // The comparison is false for a value that is not a number, so that gives 0 just as a negative
    // one does; 1.5 is cut to 1.0.
    record->opacity = own >= 0.0 ? std::min(own, 1.0) : 0.0;

    Zenfa::Document::ShapeStyle& style = record->shapes->Style;
    style.FillMode = Zenfa::Document::ShapeStyle::NoFill;
    // Set here for solid fills too, because ApplyFillPaint never writes the opacity.
    style.GradientFill.Opacity = uint32_t(PercentOf(numberOf(node->Property("fill-opacity"))));
    // The pen starts off and transparent, and stays so unless ReadStrokePaint gives a valid
    // colour.
    ColorExchange transparent(ColorExchange::KindRGB);
    transparent.setComponent(3, 0.0f);
    style.PenColor = transparent;
    style.PenEnabled = 0;
    const QVariant stroke = ReadStrokePaint(file, node);
    // A referenced gradient arrives here as its first stop's colour and so turns the pen on.
    // BuildGradientStrokeRecord returns null for a record whose pen is off.
    if (stroke.userType() == QMetaType::QColor && stroke.value<QColor>().isValid()) {
        style.PenEnabled = 1;
        style.PenColor = exchange(stroke.value<QColor>());
    }
    // The font size has to be resolved first, since the stroke width conversion takes it as its
    // em.
    const double em = file.ToUserUnits(FontSizeOf(node), double(file.canvasHeight), 0.0);
    const double width =
        file.ToUserUnits(PropertyLength(node->Property("stroke-width")), double(file.canvasWidth), em) *
        file.canvasScale;
    // The conversion gives user units; canvasScale turns them into pixels before rounding, so a
    // width of 1.5 at scale 2 is stored as 3.
    style.PenWidth = roundHalfAway<int32_t>(width, 0, 1000);
    style.PenOpacity = PercentOf(numberOf(node->Property("stroke-opacity")));
    // The shapes layer draws its outline with the pen colour's alpha alone.
    if (style.PenEnabled)
        style.PenColor.setComponent(3, style.PenColor.component(3) * float(style.PenOpacity) / 100.0f);
    style.PenStyle = 1;
    static const char* const caps[] = {"butt", "round", "square"};
    static const int32_t capCodes[] = {0, 32, 16};
    static const char* const joins[] = {"miter", "round", "bevel"};
    static const int32_t joinCodes[] = {0, 128, 64};
    style.PenCapStyle = keyword(node->Property("stroke-linecap"), caps, capCodes);
    style.PenJoinStyle = keyword(node->Property("stroke-linejoin"), joins, joinCodes);
    return record;
}

QVariant ReadStrokePaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node)
{
    if (!node)
        return {};
    const QVariant v = node->Property("stroke");
    if (!v.isValid() || v.userType() == QMetaType::QColor)
        return v;
    const std::shared_ptr<SvgNodeData> target = referenced(file, *node, v);
    // The suffix test admits linear and radial gradients alike, as only a colour is taken from
    // them.
    if (!target || !target->tagName.endsWith("Gradient"))
        return {};
    for (const auto& child : target->children)
        if (child && child->tagName == "stop") {
            QColor colour = ParseColor(colourText(child->Property("stop-color")));
            // The stop's own opacity is not read here; the alpha is made full so that
            // stroke-opacity alone decides the pen's alpha.
            colour.setAlpha(255);
            return colour;
        }
    return {};
}

void ApplyFillPaint(Zenfa::Document::ShapesLayer::sDataHolder& shapes, const QVariant& paint)
{
    Zenfa::Document::ShapeStyle& style = shapes.Style;
    if (paint.userType() == QMetaType::QColor) {
        const QColor colour = paint.value<QColor>();
        // The fill mode is left as it was, which is NoFill for a record fresh from
        // CreateShapesRecord.
        if (!colour.isValid())
            return;
        style.FillMode = Zenfa::Document::ShapeStyle::SolidFill;
        style.FillColor = exchange(colour);
    } else if (paint.userType() == qMetaTypeId<SVG::Gradient>()) {
        const SVG::Gradient g = paint.value<SVG::Gradient>();
        style.FillMode = Zenfa::Document::ShapeStyle::GradientFillMode;
        // Set along with offsets and a scale that placeGradient measured relative to the box. The
        // dx and dy of the gradient are not carried over.
        style.AlignWithLayer = 1;
        style.Gradient.Points = g.stops;
        style.Gradient.Smooth = 0;
        style.GradientFill.Type = uint32_t(g.type);
        style.GradientFill.Offset[0] = g.x;
        style.GradientFill.Offset[1] = g.y;
        style.GradientFill.Angle = g.angle;
        style.GradientFill.Scale = g.scale;
        style.GradientFill.Reverse = 0;
        style.GradientFill.Dither = 0;
    }
}

// A file range is read and decoded by its unit width, while bytes go straight to decodeBytes. If
// the range does not fit, the read comes up short or the encoding is unknown, the variant's own
// string is returned with its references unreplaced.
QString DecodeValueText(SvgFileStruct& file, const QVariant& value)
{
    bool ok = false;
    QString text;
    if (value.userType() == qMetaTypeId<SVG::FileDataRef>()) {
        const SVG::FileDataRef range = value.value<SVG::FileDataRef>();
        const int64_t size = file.GetSize();
        // The position is compared before it is subtracted, otherwise the unsigned difference
        // could wrap round. In a file of 100 bytes, position 90 with length 20 fails because only
        // 10 bytes remain. The length limit keeps the later conversions to int in range.
        if (range.length <= uint64_t(INT32_MAX) && range.position <= uint64_t(size) &&
            range.length <= uint64_t(size) - range.position) {
            const int64_t length = int64_t(range.length);
            int64_t offset = int64_t(range.position);
            const int32_t e = file.textEncoding;
            if (e == 0 || e == 1) {
                QByteArray bytes(int(length), '\0');
                // A short read leaves ok false, so partly filled bytes are never decoded.
                if (file.ReadDataAt(bytes.data(), length, offset) == length)
                    text = decodeBytes(bytes.constData(), length, e, ok);
            } else if (e == 2 || e == 3) {
                // Wide text is read as whole units through the file's typed reads; a byte left
                // over at the end of the range is not read.
                std::vector<uint16_t> units(size_t(length / 2));
                if (file.ReadUInt16ArrayAt(units.data(), int64_t(units.size()), offset) ==
                    int64_t(units.size())) {
                    text =
                        QString::fromUtf16(reinterpret_cast<const ushort*>(units.data()), int(units.size()));
                    ok = true;
                }
            } else if (e == 4) {
                std::vector<uint32_t> units(size_t(length / 4));
                if (file.ReadUInt32ArrayAt(units.data(), int64_t(units.size()), offset) ==
                    int64_t(units.size())) {
                    text = QString::fromUcs4(reinterpret_cast<const uint*>(units.data()), int(units.size()));
                    ok = true;
                }
            }
        }
    } else if (value.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        text = decodeBytes(bytes.constData(), bytes.size(), file.textEncoding, ok);
    }
    if (!ok)
        return value.toString();
    return replaceReferences(text);
}

namespace {

double length(DPoint p)
{
    return std::hypot(p.x, p.y);
}

// Steps shared by both kinds: the mapped start P, the angle and the distance L between the
// mapped isolines through start and end; false when the isoline image has no length.
bool mappedAxis(const DAffineTransform& m, DPoint s, DPoint e, DPoint& p, double& theta, double& l)
{
    p = m.map(s);
    const DPoint q = m.map(e);
    // The axis turned by a quarter gives the direction in which the colour is constant. Its image
    // need not be perpendicular to the mapped axis once the transform skews, which is why it is
    // mapped separately.
    const DPoint d(e.x - s.x, e.y - s.y);
    const DPoint pp = m.map(s.x - d.y, s.y + d.x);
    const DPoint iso(pp.x - p.x, pp.y - p.y);
    const double sigma = m.m11 < 0 ? -1.0 : 1.0;
    // A mirror in y reverses the mapped isoline; tau undoes that. With m22 = -1 and the axis (0,0)
    // to (10,0), iso is (0,-10) and k is -1, so n is still (10,0).
    const double tau = m.m22 < 0 ? -1.0 : 1.0;
    const double isoLength = length(iso);
    // Written as a negated comparison so that a value that is not a number fails too.
    if (!(isoLength > 0.0))
        return false;
    // Scales the normal of the isoline to the length of the mapped axis. The formula for l below
    // holds only because these two lengths are equal.
    const double k = sigma * length(DPoint(q.x - p.x, q.y - p.y)) / (tau * isoLength);
    const DPoint n(k * iso.y, -k * iso.x);
    const double nn = n.x * n.x + n.y * n.y;
    if (!(nn > 0.0))
        return false;
    theta = std::atan2(n.y, n.x);
    const DPoint miss(p.x + n.x - q.x, p.y + n.y - q.y);
    // By the law of cosines this is the mapped axis projected on n, signed by sigma. Where x' = x
    // + y, the axis (0,0) to (10,0) has iso (10,10) and n (7.07,-7.07); the squared miss is 58.6,
    // so l is 10 * (1 - 0.293) = 7.07.
    l = std::sqrt(nn) * sigma * (1.0 - (miss.x * miss.x + miss.y * miss.y) / (2.0 * nn));
    // Only the angle turns; l stays negative and so does the scale made from it. Mirrored in x,
    // the axis (0,0) to (10,0) has theta = pi and l = -10; after the half turn the pair still
    // leads to (-10,0).
    if (l < 0)
        theta += M_PI;
    return std::isfinite(theta) && std::isfinite(l);
}

// The box length along the angle: w / max(|cos|, |sin| w / h).
double boxSpan(double theta, double w, double h)
{
    // In a box of 200 by 100 this gives 200 at 0 degrees, 100 at 90 and 141.4 at 45. Both sides
    // must be positive, which placeGradient checks before calling.
    return w / std::max(std::fabs(std::cos(theta)), std::fabs(std::sin(theta)) * w / h);
}

// Angle, offset and scale of either kind: a linear gradient's midpoint and span, a radial one's
// centre and twice its radius, relative to the box.
bool placeGradient(SVG::Gradient& g, const DAffineTransform& m, DPoint s, DPoint e, const IRect& box,
                   bool radial)
{
    DPoint p;
    double theta = 0, l = 0;
    const double w = double(box.right) - box.left, h = double(box.bottom) - box.top;
    if (!(w > 0 && h > 0) || !mappedAxis(m, s, e, p, theta, l))
        return false;
    // A linear gradient is anchored halfway along its axis, a radial one at its centre, which is
    // the start point itself.
    const double half = radial ? 0.0 : l / 2;
    // The results go into a copy, so the caller's gradient changes only once they have all proved
    // finite.
    SVG::Gradient out = g;
    // Radians to degrees, with the sign turned because y grows downwards in the box.
    out.angle = -theta * 57.29577951308232;
    out.x = (p.x + std::cos(theta) * half - (double(box.left) + box.right) / 2) / w;
    out.y = (p.y + std::sin(theta) * half - (double(box.top) + box.bottom) / 2) / h;
    // In a box of 200 by 100, a linear axis from (50,50) with l = 100 and angle 0 has its midpoint
    // at (100,50): offset 0, scale 100 / 200 = 0.5. A radial gradient centred there with l = 50
    // gets 50 / (200 * 0.5) = 0.5 as well.
    out.scale = l / (boxSpan(theta, w, h) * (radial ? 0.5 : 1.0));
    if (!(std::isfinite(out.scale) && std::isfinite(out.angle) && std::isfinite(out.x) &&
          std::isfinite(out.y)))
        return false;
    g = out;
    return true;
}

} // namespace

bool LinearGradientGeometry(SVG::Gradient& g, const DAffineTransform& m, DPoint start, DPoint end,
                            const IRect& box)
{
    return placeGradient(g, m, start, end, box, false);
}

// The radius is given as a point on the circle's edge, not as a length, so that it can be mapped
// like the end of a linear axis.
bool RadialGradientGeometry(SVG::Gradient& g, const DAffineTransform& m, DPoint centre, DPoint radius,
                            const IRect& box)
{
    return placeGradient(g, m, centre, radius, box, true);
}

namespace {

// 0 pad, 1 reflect, 2 repeat.
int spreadOf(SvgFileStruct& file, const SvgNodeData& g)
{
    if (!g.HasAttribute("spreadMethod"))
        return 0;
    const QByteArray method = file.ReadValueBytes(g.Attribute("spreadMethod")).trimmed();
    return method == "reflect" ? 1 : method == "repeat" ? 2 : 0;
}

// The model pads beyond its ends, so a reflected or repeated gradient is written out: the stops
// of every period from `first` to `last` (the whole periods around lowest..highest, in axis
// units) on one axis that long. The periods are bounded; beyond them the last colour pads.
bool unrollPeriods(std::vector<GradientPoint>& stops, int spread, double lowest, double highest, int& first,
                   int& last)
{
    constexpr double MaxPeriods = 64;
    constexpr size_t MaxStops = 4096;
    // When the box lies within one period, plain padding already gives the right picture and the
    // stops stay as they are.
    if (stops.empty() || !(lowest < 0.0 || highest > 1.0))
        return false;
    // The bounds are applied before the conversion to int, as a huge double would not fit. A range
    // of -0.5 to 2.2 gives first = -1 and last = 3, four periods.
    first = int(std::max(-MaxPeriods, std::floor(lowest)));
    last = int(std::min(MaxPeriods, std::ceil(highest)));
    // Drops periods from the far end first, then from the near end, so the period from 0 to 1
    // survives. With 100 stops, 64 periods would make 6400 stops, so 40 periods remain.
    while (size_t(last - first) * stops.size() > MaxStops && last - first > 1) {
        if (last > 1)
            --last;
        else
            ++first;
    }
    const int n = last - first;
    if (n <= 1)
        return false;
    std::vector<GradientPoint> out;
    out.reserve(size_t(n) * stops.size());
    for (int k = first; k < last; ++k) {
        // The test against zero matters: -1 % 2 is -1 in C++, and period -1 has to be mirrored
        // like period 1.
        const bool mirrored = spread == 1 && (k % 2 != 0);
        for (size_t i = 0; i < stops.size(); ++i) {
            // A mirrored period is read backwards so that ascending stops stay ascending: one at
            // 0.2 lands at 0.8.
            GradientPoint p = stops[mirrored ? stops.size() - 1 - i : i];
            const double within = mirrored ? 1.0 - double(p.Position) : double(p.Position);
            // With first = -1 and n = 4, a stop at 0.5 in period 0 moves to (1 + 0.5) / 4 = 0.375.
            p.Position = float((double(k - first) + within) / n);
            out.push_back(p);
        }
    }
    stops = std::move(out);
    return true;
}

} // namespace

namespace {

QVariant readPaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node, const IRect& box,
                   const IRect* geometry, const char* property);

} // namespace

QVariant ReadFillPaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node, const IRect& box)
{
    return readPaint(file, node, box, nullptr, "fill");
}

SVGLayerPtr BuildGradientStrokeRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node,
                                      SVGLayerStruct& shapes)
{
    using Zenfa::Document::Shape_Elements;
    using Zenfa::Document::ShapesLayer;
    // Needs the finished record: the ShapeSet must be filled in and the pen already turned on by
    // CreateShapesRecord.
    if (!node || !shapes.shapes || !shapes.shapes->ShapeSet || !shapes.shapes->Style.PenEnabled)
        return {};
    const QVariant stroke = node->Property("stroke");
    if (!stroke.isValid() || stroke.userType() == QMetaType::QColor)
        return {};
    ShapesLayer::sDataHolder& holder = *shapes.shapes;
    Zenfa::Document::NameMapTriple context;
    // The outline the layer would draw, as an area of its own.
    QPainterPathStroker stroker(Zenfa::Document::outlinePen(holder.Style, Qt::black));
    const QPainterPath outline = stroker.createStroke(holder.ShapeSet->PainterPath(context));
    if (outline.isEmpty())
        return {};
    Shape_Elements::ptr_t shape(new Shape_Elements());
    // The outline from the stroker can overlap itself at joins and tight bends; with the odd-even
    // rule those overlaps would become holes.
    shape->SetWindingFill(true);
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            shape->MoveTo(e.x, e.y);
        } else if (e.type == QPainterPath::LineToElement) {
            shape->LineTo(e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < outline.elementCount()) {
            const QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
            shape->CubicTo({e.x, e.y}, {c2.x, c2.y}, {end.x, end.y});
            i += 2;
        }
    }
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Shapes;
    record->opacity = shapes.opacity;
    record->shapes = new ShapesLayer::sDataHolder();
    record->shapes->ShapeSet = Zenfa::Document::Shapes::ptr_t(new Zenfa::Document::Shapes("ShapesLayer"));
    record->shapes->ShapeSet->Elements.push_back(shape);
    Zenfa::Document::ShapeStyle& style = record->shapes->Style;
    style.FillMode = Zenfa::Document::ShapeStyle::NoFill;
    style.PenEnabled = 0;
    // The stroke is now a filled area, so the stroke's opacity takes the place of fill-opacity.
    style.GradientFill.Opacity = uint32_t(holder.Style.PenOpacity);
    // Two boxes are needed: the shape without its outline defines the gradient's box units, while
    // the placement is relative to the new outline's area.
    const IRect geometry = holder.ShapeSet->Bounds(context);
    const QVariant paint =
        readPaint(file, node, record->shapes->ShapeSet->Bounds(context), &geometry, "stroke");
    // A gradient that collapses to one colour comes back as a QColor. Null is then returned before
    // the pen is switched off, so the original record still draws its stroke.
    if (paint.userType() != qMetaTypeId<SVG::Gradient>())
        return {};
    ApplyFillPaint(*record->shapes, paint);
    // The element's own record keeps its fill; the outline is this record's.
    holder.Style.PenEnabled = 0;
    return record;
}

namespace {

QVariant readPaint(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& node, const IRect& box,
                   const IRect* geometry, const char* property)
{
    if (!node)
        return {};
    const DAffineTransform t = node->TotalTransform();
    const QVariant v = node->Property(property);
    if (!v.isValid() || v.userType() == QMetaType::QColor)
        return v;
    const double em = file.ToUserUnits(FontSizeOf(node), double(file.canvasHeight), 0.0);
    const std::shared_ptr<SvgNodeData> g = referenced(file, *node, v);
    if (!g || (g->tagName != "linearGradient" && g->tagName != "radialGradient"))
        return {};
    const bool linear = g->tagName == "linearGradient";

    std::vector<GradientPoint> stops;
    QColor last;
    for (const auto& child : g->children) {
        if (!child || child->tagName != "stop")
            continue;
        GradientPoint stop;
        stop.Position = float(file.ToUserUnits(child->Attribute("offset"), 1.0, em));
        // Kept after the loop: the last stop's colour is the solid colour returned when the
        // gradient cannot be drawn.
        last = ParseColor(colourText(child->Property("stop-color")));
        last.setAlpha(255);
        stop.Color = exchange(last);
        // The colour stays opaque and the transparency goes only into stop.Opacity, otherwise it
        // would count twice.
        stop.Color.setComponent(3, 1.0f);
        stop.Opacity = PercentOf(numberOf(child->Property("stop-opacity")));
        stop.ColorEnabled = 1;
        stop.OpacityEnabled = 1;
        stops.push_back(stop);
    }
    if (stops.empty())
        return {};

    const double det = t.determinant();
    const DAffineTransform inverse = t.inverted();
    // The shape's own box, without its outline, is the one the box units span.
    const IRect& spanned = geometry ? *geometry : box;
    // The box is in document pixels but gradient coordinates are in the element's user space, so
    // its corners are mapped back. For a singular transform the results go unused, as the
    // determinant test below returns first.
    const DPoint a1 = inverse.map(double(spanned.left), double(spanned.top));
    const DPoint a2 = inverse.map(double(spanned.right), double(spanned.bottom));
    auto value = [&](const char* name, bool horizontal, double fallback) {
        if (!g->HasAttribute(name))
            return fallback;
        return file.ToUserUnits(g->Attribute(name), double(horizontal ? file.canvasWidth : file.canvasHeight),
                                em);
    };
    const QVariant solid = QVariant(last);
    // A single stop has nothing to blend towards, and without an inverse the box corners above
    // mean nothing; both give the last stop's colour.
    if (stops.size() < 2 || !(std::fabs(det) > 0.0))
        return solid;

    // The default units are the box's: with coordinates or a transform of its own the gradient
    // is drawn in a unit square stretched over the box. Without either, the defaults below
    // already span the box.
    static const char* const geometryNames[] = {"x1", "y1", "x2", "y2", "cx", "cy", "r", "gradientTransform"};
    const bool userSpace = g->HasAttribute("gradientUnits") &&
                           file.ReadValueBytes(g->Attribute("gradientUnits")).trimmed() == "userSpaceOnUse";
    const bool boxUnits = !userSpace && std::any_of(std::begin(geometryNames), std::end(geometryNames),
                                                    [&](const char* name) { return g->HasAttribute(name); });
    DAffineTransform m = t;
    // Maps (0,0) to a1 and (1,1) to a2: with a1 = (10,20) and a2 = (110,70), the point (0.5,0.5)
    // goes to (60,45). This has to enter m before gradientTransform, which in box units acts
    // inside the unit square.
    if (boxUnits)
        PrependTransform(m, DAffineTransform(a2.x - a1.x, 0, 0, 0, a2.y - a1.y, 0, a1.x, a1.y, 1));
    if (g->HasAttribute("gradientTransform"))
        ParseTransformList(m, file.ReadValueBytes(g->Attribute("gradientTransform")));
    auto coordinate = [&](const char* name, bool horizontal, double fallback, double unitFallback) {
        if (!boxUnits)
            return value(name, horizontal, fallback);
        return g->HasAttribute(name) ? file.ToUserUnits(g->Attribute(name), 1.0, em) : unitFallback;
    };
    SVG::Gradient gradient;
    // Stops are added at 0 and 1 in the nearest colour, so stops at 0.2 and 0.8 become four.
    // unrollPeriods relies on this: with gaps at the ends, neighbouring periods would blend into
    // each other.
    if (stops.front().Position > 1e-6f) {
        GradientPoint first = stops.front();
        first.Position = 0.0f;
        gradient.stops.push_back(first);
    }
    gradient.stops.insert(gradient.stops.end(), stops.begin(), stops.end());
    if (stops.back().Position < 0.999999f) {
        GradientPoint end = stops.back();
        end.Position = 1.0f;
        gradient.stops.push_back(end);
    }
    const int spread = spreadOf(file, *g);
    bool placed = false;
    if (linear) {
        // Without attributes the axis runs level along the top of the box from left to right; y2
        // therefore falls back to a1.y, not a2.y.
        double x1 = coordinate("x1", true, a1.x, 0.0), y1 = coordinate("y1", false, a1.y, 0.0);
        double x2 = coordinate("x2", true, a2.x, 1.0), y2 = coordinate("y2", false, a1.y, 0.0);
        // In box units the axis has a length only once mapped onto the box.
        const DPoint p1 = boxUnits ? m.map(x1, y1) : DPoint(x1, y1);
        const DPoint p2 = boxUnits ? m.map(x2, y2) : DPoint(x2, y2);
        // An axis shorter than half a unit in both directions counts as having no length and takes
        // the last stop's colour.
        if (std::fabs(p2.x - p1.x) < 0.5 && std::fabs(p2.y - p1.y) < 0.5)
            return solid;
        gradient.type = 0;
        if (spread != 0) {
            // The axis parameter of each box corner, in gradient space.
            const DAffineTransform back = m.inverted();
            const double dx = x2 - x1, dy = y2 - y1, dd = dx * dx + dy * dy;
            double lowest = 0.0, highest = 1.0;
            for (const DPoint corner : {DPoint(box.left, box.top), DPoint(box.right, box.top),
                                        DPoint(box.left, box.bottom), DPoint(box.right, box.bottom)}) {
                const DPoint q = back.map(corner.x, corner.y);
                // The corner projected on the axis, 0 at the start and 1 at the end. For an axis
                // from x = 0 to 100, a corner at x = 250 gives 2.5, so three periods are needed.
                const double u = ((q.x - x1) * dx + (q.y - y1) * dy) / dd;
                if (std::isfinite(u)) {
                    lowest = std::min(lowest, u);
                    highest = std::max(highest, u);
                }
            }
            int first = 0, last = 1;
            if (unrollPeriods(gradient.stops, spread, lowest, highest, first, last)) {
                // The end is moved first because it is computed from the old start. With x1 = 0,
                // dx = 100, first = -1 and last = 3, x2 becomes 300 and then x1 becomes -100.
                x2 = x1 + last * dx;
                y2 = y1 + last * dy;
                x1 += first * dx;
                y1 += first * dy;
            }
        }
        placed = LinearGradientGeometry(gradient, m, DPoint(x1, y1), DPoint(x2, y2), box);
    } else {
        const double cx = coordinate("cx", true, (a1.x + a2.x) / 2, 0.5);
        const double cy = coordinate("cy", false, (a1.y + a2.y) / 2, 0.5);
        double r = coordinate("r", true, (a2.x - a1.x) / 2, 0.5);
        const DPoint c0 = m.map(cx, cy), c1 = m.map(cx + r, cy);
        // In box units r is a fraction, so its mapped length is tested instead. The negated
        // comparison also sends a negative radius or one that is not a number to the solid colour.
        if (!((boxUnits ? std::hypot(c1.x - c0.x, c1.y - c0.y) : r) >= 0.1))
            return solid;
        gradient.type = 1;
        if (spread != 0) {
            const DAffineTransform back = m.inverted();
            double highest = 1.0;
            for (const DPoint corner : {DPoint(box.left, box.top), DPoint(box.right, box.top),
                                        DPoint(box.left, box.bottom), DPoint(box.right, box.bottom)}) {
                const DPoint q = back.map(corner.x, corner.y);
                // The corner's distance from the centre counted in radii, which tells how many
                // rings it takes to reach it.
                const double u = std::hypot(q.x - cx, q.y - cy) / r;
                if (std::isfinite(u))
                    highest = std::max(highest, u);
            }
            int first = 0, last = 1;
            // Rings only grow outwards, so the lowest value is 0 and first stays 0; the centre
            // does not move. With r = 50 and last = 3 the radius becomes 150, matching the stops
            // spread over three periods.
            if (unrollPeriods(gradient.stops, spread, 0.0, highest, first, last))
                r *= last;
        }
        placed = RadialGradientGeometry(gradient, m, DPoint(cx, cy), DPoint(cx + r, cy), box);
    }
    return placed ? QVariant::fromValue(gradient) : solid;
}

} // namespace

// Numbers are compared within a tolerance, but colours, opacities and flags exactly. A field that
// is not a number equals nothing, so such a gradient does not even equal itself.
bool GradientEquals(const SVG::Gradient& a, const SVG::Gradient& b)
{
    auto near = [](double x, double y) { return std::fabs(x - y) <= Tolerance; };
    if (a.type != b.type || !near(a.scale, b.scale) || !near(a.angle, b.angle) || !near(a.x, b.x) ||
        !near(a.y, b.y) || !near(a.dx, b.dx) || !near(a.dy, b.dy) || a.stops.size() != b.stops.size())
        return false;
    for (size_t i = 0; i < a.stops.size(); ++i) {
        const GradientPoint &p = a.stops[i], &q = b.stops[i];
        if (!(std::fabs(p.Position - q.Position) <= 1e-6f) || p.ColorEnabled != q.ColorEnabled ||
            p.OpacityEnabled != q.OpacityEnabled || p.Opacity != q.Opacity || p.Color != q.Color)
            return false;
    }
    return true;
}

QByteArray GradientId(std::map<QByteArray, SVG::Gradient>& collection, const SVG::Gradient& g)
{
    for (const auto& [id, known] : collection)
        if (GradientEquals(known, g))
            return id;
    // Checked after the search, so a gradient of an unwritable type still gets the id of an equal
    // one already in the collection.
    if (g.type >= 2)
        return {};
    const QByteArray id = "SVG::Gradient" + QByteArray::number(qulonglong(collection.size()));
    collection[id] = g;
    return id;
}

QByteArray GradientId(SVG::GradientCollection& collection, const SVG::Gradient& g)
{
    // A gradient whose x is not finite equals none, so only finite ones are indexed.
    if (collection.indexed != collection.size()) {
        // The stored iterators survive insertions into a std::map, so only a changed count calls
        // for a rebuild.
        collection.byX.clear();
        for (auto it = collection.cbegin(); it != collection.cend(); ++it)
            if (std::isfinite(it->second.x))
                collection.byX.emplace(it->second.x, it);
        collection.indexed = collection.size();
    }
    const QByteArray* found = nullptr;
    if (std::isfinite(g.x)) {
        // Wider than the tolerance: the comparison decides.
        const double low = std::nextafter(g.x - 2 * Tolerance, -HUGE_VAL);
        const double high = std::nextafter(g.x + 2 * Tolerance, HUGE_VAL);
        for (auto it = collection.byX.lower_bound(low); it != collection.byX.end() && it->first <= high;
             ++it) {
            const auto known = it->second;
            // Candidates come in order of x, not of id, so the search goes on for a smaller id.
            // Ids compare as bytes, which puts "SVG::Gradient10" before "SVG::Gradient2".
            if (found && !(known->first < *found))
                continue;
            if (GradientEquals(known->second, g))
                found = &known->first;
        }
    }
    if (found)
        return *found;
    if (g.type >= 2)
        return {};
    const QByteArray id = "SVG::Gradient" + QByteArray::number(qulonglong(collection.size()));
    const auto [added, fresh] = collection.insert_or_assign(id, g);
    // The index can be extended in place only if this entry is the one thing it lacks. A replaced
    // entry would leave its old x in byX, and the count alone would not show it.
    if (fresh && collection.indexed + 1 == collection.size()) {
        if (std::isfinite(g.x))
            collection.byX.emplace(g.x, added);
        // Counts the entry even when its x is not finite and it was left out of byX, or each later
        // call would rebuild the index.
        collection.indexed = collection.size();
    } else {
        // An entry replaced, or some added past the index: built again on the next call.
        collection.indexed = 0;
    }
    return id;
}

} // namespace Zenfa::Document::FileFormat
