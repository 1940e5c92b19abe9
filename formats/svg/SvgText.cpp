/*
 * Turns one text element into text layer records in three stages. CollectTextRuns walks the
 * element's tree and emits one run per character with its style and any explicit position;
 * CollectTextBlocks moves a pen over the runs and joins neighbours of equal style into blocks;
 * BuildTextRecords opens a record at each block that starts one and adds the others to it. The
 * walk shares a stack of position frames and a TextWalk holding the character count, the held-back
 * blank and the path offset. Shape records for text paths are looked up in the file's maps, so
 * they must be built beforehand.
 */
#include "formats/svg/SvgText.h"

#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/raw/RawNumbers.h"
#include "formats/svg/FontNames.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"
#include "frame/RoundHalfAwayIndefinite.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPen>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DAffineTransform;
using Zenfa::DPoint;
using Zenfa::DataStorage::TruncateToInt32;

namespace {

// Sizes and pen moves along x that differ by no more than about a millionth count as equal.
constexpr double Epsilon = 9.999999974752427e-7;

// Maps CSS weights to QFont's 0 to 99 scale, where normal is 50 and bold is 75. A value between
// the hundreds, such as 550, gives normal.
int weightOf(int css)
{
    switch (css) {
    case 100:
        return 0;
    case 200:
        return 12;
    case 300:
        return 25;
    case 400:
        return 50;
    case 500:
        return 57;
    case 600:
        return 63;
    case 700:
        return 75;
    case 800:
        return 81;
    case 900:
        return 87;
    default:
        return 50;
    }
}

// The index runs from 1, the narrowest, to 9, with 5 as the normal 100 percent; any other index is
// also normal.
int stretchOf(int index)
{
    static const int table[] = {50, 62, 75, 87, 100, 112, 125, 150, 200};
    return index >= 1 && index <= 9 ? table[index - 1] : 100;
}

QVariant propertyOf(const std::shared_ptr<SvgNodeData>& node, const char* name)
{
    return node ? node->Property(name) : DefaultProperty(name);
}

void addValues(SvgFileStruct& file, std::vector<double>& out, const QVariant& value, double reference,
               double em)
{
    // A single value is treated as a list of one, and new values go behind those already in the
    // list.
    if (value.userType() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            out.push_back(file.ToUserUnits(item, reference, em));
    } else {
        out.push_back(file.ToUserUnits(value, reference, em));
    }
}

// The absolute value and the summed shifts of character n through the frames, innermost first.
void positionOf(const std::vector<PositionFrame>& frames, int32_t n, bool vertical,
                std::optional<double>& absolute, std::optional<double>& shift)
{
    // Shifts add up from the inside out until a frame gives an absolute value; that frame's own
    // shift still counts, those further out do not. Take an outer frame at base 0 with dx 1 2 3 4
    // and an inner one at base 2 with x 50 and dx 5: character 2 gets x 50 and shift 5, character
    // 3 gets no x and shift 4.
    double sum = 0.0;
    bool shifted = false;
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const int64_t i = int64_t(n) - frame->base;
        if (i < 0)
            continue;
        const std::vector<double>& d = vertical ? frame->dy : frame->dx;
        const std::vector<double>& a = vertical ? frame->y : frame->x;
        if (size_t(i) < d.size()) {
            sum += d[size_t(i)];
            shifted = true;
        }
        if (size_t(i) < a.size()) {
            absolute = a[size_t(i)];
            break;
        }
    }
    // Both results stay empty when no frame says anything, which tells the caller to let the text
    // flow on.
    if (shifted)
        shift = sum;
}

void emitRun(std::vector<TextRun>& runs, const std::vector<PositionFrame>& frames, const TextRun& templ,
             QChar c, TextWalk& walk)
{
    TextRun run = templ;
    run.character = c.unicode();
    // Both look-ups use the count before it is raised. Blanks that are dropped never get here, so
    // they use up no entry of the position lists.
    positionOf(frames, walk.count, false, run.x, run.dx);
    positionOf(frames, walk.count, true, run.y, run.dy);
    runs.push_back(run);
    ++walk.count;
}

void characterData(SvgFileStruct& file, std::vector<TextRun>& runs, const std::vector<PositionFrame>& frames,
                   const std::shared_ptr<SvgNodeData>& parent, const SvgNodeData& data, TextWalk& walk,
                   const QByteArray& pathId, bool onPath)
{
    const QString t = DecodeValueText(file, data.content);
    if (t.isEmpty())
        return;
    QString s;
    // simplified() trims both ends, so an X guards each end whose blank must survive. Before the
    // first character only the end is guarded: "  a  b " becomes "a b ".
    if (walk.count == 0) {
        s = (t + QLatin1Char('X')).simplified();
        s.chop(1);
    } else if (!walk.pendingBlank) {
        // Inside the text both ends are guarded, so a blank at either side is reduced to one but
        // kept.
        s = (QLatin1Char('X') + t + QLatin1Char('X')).simplified();
        s = s.mid(1, s.size() - 2);
    } else {
        // A blank held back from the previous node is put in front, where it merges with any blank
        // this text starts with: "b" becomes " b".
        s = (QStringLiteral("X ") + t + QLatin1Char('X')).simplified();
        s = s.mid(1, s.size() - 2);
    }
    if (s.isEmpty())
        return;
    const bool leading = s.at(0).isSpace();
    walk.pendingBlank = leading;
    if (leading)
        s.remove(0, 1);
    TextRun templ;
    templ.onPath = onPath;
    templ.href = pathId;
    ReadRunStyle(file, templ, parent);
    // The separating blank is emitted only if the text flows on. If the next character has an
    // absolute x, the blank is dropped and that x is left for the first visible character.
    if (leading) {
        std::optional<double> x, dx;
        positionOf(frames, walk.count, false, x, dx);
        if (!x)
            emitRun(runs, frames, templ, QLatin1Char(' '), walk);
    }
    if (s.isEmpty())
        return;
    // A blank at the end is held back until more text follows, so "a " and "b" in two nodes give
    // a, blank, b, while a blank at the very end of the element vanishes. It takes the style of
    // the node that follows.
    if (s.back().isSpace()) {
        s.chop(1);
        walk.pendingBlank = true;
    } else {
        walk.pendingBlank = false;
    }
    for (QChar c : s)
        emitRun(runs, frames, templ, c, walk);
}

// The shapes record whose outline the text follows.
SVGLayerPtr pathRecordOf(SvgFileStruct& file, const SvgNodeData& text, const QByteArray& href)
{
    // A direct link to the path's node takes precedence over the id; if that node has no record,
    // the id is not tried.
    if (text.pathLink) {
        auto hit = file.shapeRecordsByNode.find(text.pathLink);
        return hit == file.shapeRecordsByNode.end() ? SVGLayerPtr() : hit->second;
    }
    auto hit = file.shapeRecordsById.find(href);
    return hit == file.shapeRecordsById.end() ? SVGLayerPtr() : hit->second;
}

DPoint mapPoint(const DAffineTransform& m, double x, double y)
{
    return m.map(x, y);
}

TextBlock finished(TextBlock block)
{
    // Measured only when the block's text is complete; CollectTextBlocks needs the width to align
    // text on a path.
    block.width = QFontMetricsF(block.font).horizontalAdvance(block.text);
    return block;
}

} // namespace

// An attribute that is absent leaves its list empty, so positionOf goes on to the enclosing frame.
void ReadPositionLists(SvgFileStruct& file, PositionFrame& frame, const SvgNodeData& node)
{
    // FontSizeOf takes a handle; the node's own look-up gives the same value.
    const double em = file.ToUserUnits(node.FontSize(), double(file.canvasHeight), 0.0);
    // Horizontal lists are measured against the canvas width, vertical ones against its height.
    const double w = double(file.canvasWidth), h = double(file.canvasHeight);
    if (node.HasAttribute("x"))
        addValues(file, frame.x, node.Attribute("x"), w, em);
    if (node.HasAttribute("dx"))
        addValues(file, frame.dx, node.Attribute("dx"), w, em);
    if (node.HasAttribute("y"))
        addValues(file, frame.y, node.Attribute("y"), h, em);
    if (node.HasAttribute("dy"))
        addValues(file, frame.dy, node.Attribute("dy"), h, em);
}

void ReadRunStyle(SvgFileStruct& file, TextRun& run, const std::shared_ptr<SvgNodeData>& node)
{
    // Read first, because the stroke width and the letter spacing below take it as their em.
    run.fontSize = file.ToUserUnits(FontSizeOf(node), double(file.canvasHeight), 0.0);
    run.fontWeight = node ? weightOf(node->FontWeight()) : 50;
    run.fontStyle = node ? node->FontStyle() : 0;
    run.fontStretch = node ? stretchOf(node->FontStretch()) : 100;
    run.fill = propertyOf(node, "fill");
    const QVariant stroke = ReadStrokePaint(file, node);
    // Only a plain colour is kept; with any other stroke paint the run has no stroke colour.
    if (stroke.userType() == QMetaType::QColor)
        run.colour = stroke.value<QColor>();
    const QVariant width = propertyOf(node, "stroke-width");
    if (width.isValid()) {
        const double pixels =
            file.ToUserUnits(PropertyLength(width), double(file.canvasWidth), run.fontSize) *
            file.canvasScale;
        // Two forms of the width in canvas pixels: a whole number for text on a path and a
        // fraction for the outline of plain text. At scale 1 a width of 0.4 gives 0 and 0.4. A
        // non-finite width gives no outline.
        run.strokeWidth = Zenfa::roundHalfAwayIndefinite(pixels);
        run.outlineWidth = std::isfinite(pixels) ? std::clamp(pixels, 0.0, 1000.0) : 0.0;
    }
    const QVariant family = propertyOf(node, "font-family");
    // The family may be plain bytes, as style rules store it, or a value that must be read through
    // the file.
    if (family.isValid())
        run.fontFamily =
            family.userType() == QMetaType::QByteArray ? family.toByteArray() : file.ReadValueBytes(family);
    const QVariant decoration = propertyOf(node, "text-decoration");
    if (decoration.isValid()) {
        // The whole value is compared, so a list of several decorations sets none of them.
        const QByteArray d = decoration.toByteArray();
        run.underline = d == "underline";
        run.overline = d == "overline";
        run.lineThrough = d == "line-through";
    }
    const QVariant anchor = propertyOf(node, "text-anchor");
    if (anchor.isValid()) {
        const QByteArray a = anchor.toByteArray();
        // These are Qt's alignment flags: 1 left, 2 right, 4 centre. BuildTextRecords casts them
        // straight to Qt::Alignment.
        run.anchor = a == "middle" ? 4 : a == "end" ? 2 : 1;
    }
    const QVariant spacing = propertyOf(node, "letter-spacing");
    if (spacing.isValid())
        run.letterSpacing = file.ToUserUnits(PropertyLength(spacing), double(file.canvasWidth), run.fontSize);
}

bool SameRunStyle(const TextRun& a, const TextRun& b)
{
    // The anchor and the positions are left out on purpose of the comparison: CollectTextBlocks
    // tests those itself. The path's id matters only when the text is on a path.
    return a.fill == b.fill && a.colour == b.colour && a.fontFamily == b.fontFamily &&
           std::fabs(a.fontSize - b.fontSize) <= Epsilon &&
           std::fabs(a.fontWeight - b.fontWeight) <= Epsilon &&
           std::fabs(a.letterSpacing - b.letterSpacing) <= Epsilon && a.strokeWidth == b.strokeWidth &&
           std::fabs(a.outlineWidth - b.outlineWidth) <= Epsilon && a.fontStyle == b.fontStyle &&
           a.fontStretch == b.fontStretch && a.underline == b.underline && a.overline == b.overline &&
           a.lineThrough == b.lineThrough && a.onPath == b.onPath && (!a.onPath || a.href == b.href);
}

void CollectTextRuns(SvgFileStruct& file, std::vector<TextRun>& runs, std::vector<PositionFrame>& frames,
                     const std::shared_ptr<SvgNodeData>& node, TextWalk& walk, const QByteArray& pathId,
                     bool onPath)
{
    if (!node)
        return;
    PositionFrame frame;
    // Characters inside this element are numbered from here, so the first one takes entry 0 of its
    // lists. The frame must be on the stack before the children are walked and is removed after
    // them.
    frame.base = walk.count;
    ReadPositionLists(file, frame, *node);
    frames.push_back(std::move(frame));
    for (const std::shared_ptr<SvgNodeData>& child : node->children) {
        if (!child)
            continue;
        // A child without a tag name is character data; it takes its style from this node.
        if (child->tagName.isEmpty()) {
            characterData(file, runs, frames, node, *child, walk, pathId, onPath);
        } else if (child->tagName == "textPath" && child->HasAttribute("xlink:href")) {
            const QByteArray id = file.ReadValueBytes(child->Attribute("xlink:href")).mid(1);
            const QByteArray anchor = child->Property("text-anchor").toByteArray();
            const SVGLayerPtr path = pathRecordOf(file, *node, id);
            // Without a record for the path a length of 100 is assumed.
            const double length = path ? path->pathLength : 100.0;
            if (child->HasAttribute("startOffset"))
                walk.startOffset = file.ToUserUnits(child->Attribute("startOffset"), length, 0.0);
            // Makes the offset count from the path's middle or end, to suit the record's
            // alignment: a startOffset of 100 on a path of length 200 becomes 0 for "middle" and
            // -100 for "end".
            if (anchor == "middle")
                walk.startOffset -= length * 0.5;
            else if (anchor == "end")
                walk.startOffset -= length;
            CollectTextRuns(file, runs, frames, child, walk, id, true);
        } else {
            CollectTextRuns(file, runs, frames, child, walk, pathId, onPath);
        }
    }
    frames.pop_back();
}

QFont BlockFont(SvgFileStruct& file, const QByteArray& family)
{
    // Only the first family of the list is used; single quotes around it become blanks and are
    // trimmed off.
    QString name = DecodeValueText(file, family.split(',').front());
    name.replace(QLatin1Char('\''), QLatin1Char(' '));
    name = name.trimmed();
    // An installed family by its own name; PostScript names break multi-word families apart.
    static const QStringList families = QFontDatabase().families();
    // Comparing without case and returning the installed spelling lets "arial" find "Arial". The
    // list of families is read once, on the first call.
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0) {
            QFont font(f);
            return font;
        }
    return FontFromPostScriptName(name);
}

void CollectTextBlocks(SvgFileStruct& file, std::vector<TextBlock>& blocks,
                       const std::shared_ptr<SvgNodeData>& text)
{
    std::vector<TextRun> runs;
    std::vector<PositionFrame> frames;
    TextWalk walk;
    CollectTextRuns(file, runs, frames, text, walk, QByteArray(), false);
    const DAffineTransform m = text ? text->TotalTransform() : DAffineTransform();
    // The pen starts at the path offset carried through the element's transform; for other text
    // the offset is normally 0.
    const double x0 = std::fabs(walk.startOffset) > Epsilon ? mapPoint(m, walk.startOffset, 0.0).x : 0.0;
    double penX = x0, lastY = 0.0;
    bool moved = false;
    // Points into runs, which is not changed any more, so it stays valid.
    const TextRun* previous = nullptr;
    std::optional<TextBlock> current;
    // The caller's vector may already hold blocks; the alignment at the end must touch only those
    // added here.
    const size_t first = blocks.size();
    for (const TextRun& r : runs) {
        if (r.x) {
            // An x that equals the place the pen has reached does not count as a move, so such
            // text stays in one record.
            if (std::fabs(penX - *r.x) > Epsilon)
                moved = true;
            penX = *r.x;
        }
        // A character without y stays on the line of the one before it. The shift is added to that
        // line and kept in lastY, so a dy of 5 on one character lowers all that follow until
        // another y or dy.
        double penY = r.y ? *r.y : lastY;
        if (r.dx) {
            if (std::fabs(penX - (penX + *r.dx)) > Epsilon)
                moved = true;
            penX += *r.dx;
        }
        if (r.dy)
            penY += *r.dy;
        // A run joins the current block only if nothing moved and the style is equal. Lines are
        // compared exactly, without the tolerance used along x.
        const bool continues = previous && !moved && SameRunStyle(r, *previous) && penY == lastY;
        if (!continues) {
            if (current)
                blocks.push_back(finished(*current));
            TextBlock b;
            // A style change within the line; text on another path starts a record of its own,
            // or a style block would drop it.
            if (previous && !moved && penY == lastY && r.anchor == previous->anchor &&
                r.onPath == previous->onPath && (!r.onPath || r.href == previous->href)) {
            } else {
                // Only a block that starts a record needs a name, an anchor and a transform; the
                // others are added to the open record. The first run always comes here, as it has
                // no predecessor.
                b.startsRecord = true;
                b.name = text ? DecodeValueText(file, text->id) : QString();
                b.anchor = r.anchor;
                DAffineTransform t = m;
                PrependTransform(t, DAffineTransform(1, 0, 0, 0, 1, 0, penX, penY, 1));
                // The pen is on the baseline but the record is placed by its top, so the origin
                // goes up by the font size: pen (10, 50) with size 12 gives (10, 38) before m.
                PrependTransform(t, DAffineTransform(1, 0, 0, 0, 1, 0, 0, -r.fontSize, 1));
                b.transform = t;
                b.onPath = r.onPath;
                b.href = r.href;
                b.letterSpacing = r.letterSpacing;
                // In canvas pixels, cut towards zero, with y counted upwards. For text on a path
                // the first value later becomes the offset along it.
                b.position[0] = TruncateToInt32(penX * file.canvasScale);
                b.position[1] = TruncateToInt32(-penY * file.canvasScale);
                moved = false;
            }
            // A style block on a path says so, so that its characters stay on that path.
            b.onPath = r.onPath;
            b.href = r.href;
            b.fill = r.fill;
            b.colour = r.colour;
            b.strokeWidth = r.strokeWidth;
            b.outlineWidth = r.outlineWidth;
            QFont font = r.fontFamily.isEmpty() ? QFont() : BlockFont(file, r.fontFamily);
            // User units to points: a size of 16 at 96 units per inch gives 12. QFont refuses
            // sizes that are not positive, so for those the font keeps its default.
            const double points = r.fontSize * 72.0 / file.YResolution;
            if (points > 0 && std::isfinite(points))
                font.setPointSizeF(std::min(points, 16000.0));
            // The clamps keep the values inside the ranges QFont accepts.
            font.setWeight(std::clamp(TruncateToInt32(r.fontWeight), 0, 99));
            font.setStyle(QFont::Style(std::clamp(r.fontStyle, 0, 2)));
            font.setStretch(std::clamp(r.fontStretch, 1, 4000));
            font.setUnderline(r.underline);
            font.setOverline(r.overline);
            font.setStrikeOut(r.lineThrough);
            b.font = font;
            current = b;
        }
        const QString c(QChar(r.character));
        current->text += c;
        // The pen follows the measured width of each character, so it tells where the text would
        // go on if the next run has no x of its own.
        penX += QFontMetricsF(current->font).horizontalAdvance(c);
        lastY = penY;
        previous = &r;
    }
    if (current)
        blocks.push_back(finished(*current));
    if (blocks.size() > first) {
        // The full advance of the element, gaps included. On a path each block is aligned by
        // itself, so it has to be shifted to keep its place in the whole.
        const double total = penX - x0;
        for (size_t i = first; i < blocks.size(); ++i) {
            TextBlock& b = blocks[i];
            if (!b.onPath)
                continue;
            // Two blocks of width 60 and 40 starting at 0 and 60, scale 1, total 100: anchored at
            // the end they get -40 and 0, so the first stops 40 before the second does.
            if (b.anchor == 2)
                b.position[0] = TruncateToInt32(b.position[0] + b.width - total);
            else if (b.anchor == 4)
                b.position[0] = TruncateToInt32(b.position[0] + (total - b.width) * -0.5);
        }
    }
}

Decomposition DecomposeTransform(const DAffineTransform& m)
{
    const DPoint p00 = m.map(0, 0), p10 = m.map(1, 0), p01 = m.map(0, 1), p11 = m.map(1, 1);
    auto distance = [](DPoint a, DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    // Works from the images of the unit square's corners: a is the length of the x axis, d and e
    // are the two diagonals.
    const double a = distance(p10, p00), d = distance(p10, p01), e = distance(p11, p00);
    Decomposition out;
    // Signs come from the diagonal entries, so a half turn is stored as two negative scales with
    // rotation 0.
    out.scaleX = m.m11 < 0 ? -a : a;
    // The area divided by the x axis gives the height at right angles to it, free of shear: scale
    // (2, 3) has area 6 and gives 3. A collapsed x axis gives 0 instead of a division by zero.
    const double sy = a > 0 ? std::fabs(m.m11 * m.m22 - m.m12 * m.m21) / a : 0.0;
    out.scaleY = m.m22 < 0 ? -sy : sy;
    // Equal diagonals mean that the axes are at right angles, so the shear stays at its default.
    if (std::fabs(e - d) > 1e-5) {
        const double b = distance(p01, p00);
        // The law of cosines gives the cosine of the angle between the axes, and the next line
        // turns it into the cotangent. A 45 degree skewX has a = 1, b squared = 2, d = 1, so c is
        // 0.707 and the shear 1. Parallel axes give 0.
        const double c = a > 0 && b > 0 ? (b * b + a * a - d * d) / (2 * a * b) : 0.0;
        out.shear = c * c < 1 ? c / std::sqrt(1 - c * c) : 0.0;
    }
    // The quotient's arc tangent, its limit where m11 is 0 (a quarter turn) and 0 for no x axis.
    out.rotation = m.m11 != 0  ? std::atan(m.m12 / m.m11) * 57.29577951308232
                   : m.m12 > 0 ? 90.0
                   : m.m12 < 0 ? -90.0
                               : 0.0;
    return out;
}

void PlaceTextRecord(const SVGLayerPtr& record, const DAffineTransform& m, int32_t anchor)
{
    using Zenfa::Document::TextLayer;
    if (!record || !record->textData)
        return;
    // A holder shared with another record is copied first, so that the changes below do not reach
    // that record.
    if (record->textData->refCount() >= 2)
        record->textData = TextLayer::DataHandle(new TextLayer::sDataHolder(*record->textData));
    TextLayer::sDataHolder& data = *record->textData;
    // The size is measured from the document, so all text must have been inserted before this is
    // called.
    const Zenfa::ISize size = data.TextSize();
    const double w = size.width, h = size.height;
    const bool box = data.BoxWidth > 0 && data.BoxHeight >= 1;
    // A text box keeps its own left edge. Free text is moved left of the anchor point: text 80
    // wide anchored in the middle runs from -40 to 40.
    const double offset = box ? 0.0 : anchor == 4 ? w * 0.5 : anchor == 2 ? w : 0.0;
    const DPoint corners[4] = {m.map(-offset, 0), m.map(w - offset, 0), m.map(-offset, h),
                               m.map(w - offset, h)};
    // The position is the upper left corner of the area the turned and scaled text covers, not the
    // image of its own corner.
    double left = corners[0].x, top = corners[0].y;
    for (const DPoint& p : corners) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
    }
    record->position[0] = Zenfa::roundHalfAwayIndefinite(left);
    record->position[1] = Zenfa::roundHalfAwayIndefinite(top);
    const Decomposition dec = DecomposeTransform(m);
    data.Angle = Zenfa::DataStorage::NarrowToFloat(dec.rotation);
    data.Scale = DPoint(dec.scaleX, dec.scaleY);
    data.Shear = DPoint(dec.shear, 0.0);
}

void ScaleTextOnPathRecord(const SVGLayerPtr& record, const DAffineTransform& m)
{
    using Zenfa::Document::TextOnPathLayer;
    if (!record || !record->textOnPathData)
        return;
    // A shared holder is copied here too, before its resolution is changed.
    if (record->textOnPathData->refCount() >= 2)
        record->textOnPathData =
            TextOnPathLayer::DataHandle(new TextOnPathLayer::sDataHolder(*record->textOnPathData));
    const Decomposition dec = DecomposeTransform(m);
    // The size of the transform goes into the resolution, as the text has no scale of its own
    // here. Signs are dropped because a resolution must not be negative.
    record->textOnPathData->DpiX *= std::fabs(dec.scaleX);
    record->textOnPathData->DpiY *= std::fabs(dec.scaleY);
}

std::vector<SVGLayerPtr> BuildTextRecords(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& text)
{
    using Zenfa::Document::TextLayer;
    using Zenfa::Document::TextOnPathLayer;
    std::vector<SVGLayerPtr> out;
    std::vector<TextBlock> blocks;
    CollectTextBlocks(file, blocks, text);
    SVGLayerPtr open;
    // The cursor of the most recently opened text record.
    QTextCursor cursor;
    DAffineTransform matrix;
    int32_t anchor = 1;
    // Closes the open record, which must exist. Placement waits until here because it needs the
    // size of the complete text.
    auto finish = [&] {
        if (open->textOnPathData)
            ScaleTextOnPathRecord(open, matrix);
        else if (open->textData)
            PlaceTextRecord(open, matrix, anchor);
        out.push_back(open);
        open.reset();
    };
    auto addText = [&](const TextBlock& block) {
        // A cursor made by default has no document (and no private part to ask for one).
        if (cursor.isNull())
            return;
        QTextCharFormat format = cursor.charFormat();
        QColor colour =
            block.fill.userType() == QMetaType::QColor ? block.fill.value<QColor>() : QColor(Qt::black);
        // "none" arrives as the invalid colour, which a brush would paint black.
        if (!colour.isValid())
            colour = QColor(Qt::transparent);
        format.setForeground(QBrush(colour));
        // The format comes from the cursor and may still hold the previous block's outline, so a
        // block without a visible stroke must clear it.
        if (block.colour.isValid() && block.colour.alpha() > 0 && block.outlineWidth > 0.0)
            format.setTextOutline(QPen(QBrush(block.colour), block.outlineWidth));
        else
            format.clearProperty(QTextFormat::TextOutline);
        format.setFont(block.font);
        cursor.insertText(block.text, format);
    };
    for (const TextBlock& block : blocks) {
        if (block.startsRecord && open)
            finish();
        // A block that starts no record is on the same path, or equally off any path, as the
        // record that is open, so the cursor used by addText belongs to that record.
        if (!block.startsRecord && open) {
            // A style change along a path keeps its characters in the path's one style.
            if (!block.onPath)
                addText(block);
            else if (open->textOnPathData)
                open->textOnPathData->Text += block.text;
            continue;
        }
        open = std::make_shared<SVGLayerStruct>();
        open->name = block.name;
        // Kept for finish, which runs only after later blocks have been seen.
        matrix = block.transform;
        if (!block.onPath) {
            open->kind = SVGLayerStruct::Text;
            anchor = block.anchor;
            open->textData = TextLayer::DataHandle(new TextLayer::sDataHolder());
            TextLayer::sDataHolder& data = *open->textData;
            data.TextDocument->setUndoRedoEnabled(false);
            // Set before any text goes in, since the measured size depends on the resolution.
            data.SetDPI(file.XResolution, file.YResolution);
            // Replaces the cursor of the previous record, so the following style blocks write into
            // this document.
            cursor = QTextCursor(data.TextDocument);
            QTextBlockFormat blockFormat = cursor.blockFormat();
            blockFormat.setAlignment(Qt::Alignment(block.anchor));
            cursor.setBlockFormat(blockFormat);
            addText(block);
            continue;
        }
        open->kind = SVGLayerStruct::TextOnPath;
        // Stays null when no shapes record is known for the path.
        open->pathRecord = text ? pathRecordOf(file, *text, block.href) : SVGLayerPtr();
        open->textOnPathData = TextOnPathLayer::DataHandle(new TextOnPathLayer::sDataHolder());
        TextOnPathLayer::sDataHolder& data = *open->textOnPathData;
        data.Text = block.text;
        data.DpiX = file.XResolution;
        data.DpiY = file.YResolution;
        data.FontFamily = block.font.family();
        data.FontPointSize = TruncateToInt32(block.font.pointSizeF());
        data.FontWeight = block.font.weight();
        data.FontItalic = block.font.style() != QFont::StyleNormal;
        data.FontCapitalization = int32_t(block.font.capitalization());
        // The holder keeps no position of its own: the pen's start is the offset along the path.
        data.StartOffset = block.position[0];
        data.LetterSpacing = TruncateToInt32(block.letterSpacing);
        // The anchor's flags are renumbered for this record: left 0, centre 1, right 2.
        data.Alignment = block.anchor == 2 ? 2 : block.anchor == 4 ? 1 : 0;
        // Without a valid stroke colour the pen settings stay at the holder's defaults.
        if (block.colour.isValid()) {
            data.Style.PenEnabled = 1;
            data.Style.PenColor = Zenfa::DataStorage::ColorExchange(block.colour);
            data.Style.PenWidth = std::clamp(block.strokeWidth, 0, 1000);
        }
        // Set first, so a paint that is neither a valid colour nor a gradient leaves the text
        // unfilled.
        data.Style.FillMode = Zenfa::Document::ShapeStyle::NoFill;
        // The fill is read from the text element and not from the block, with the whole canvas as
        // its area. The canvas size is unsigned, so it is capped to keep the rectangle from
        // turning negative.
        const QVariant paint =
            ReadFillPaint(file, text,
                          Zenfa::IRect(0, 0, int32_t(std::min<uint32_t>(file.canvasWidth, INT32_MAX)),
                                       int32_t(std::min<uint32_t>(file.canvasHeight, INT32_MAX))));
        if (paint.userType() == QMetaType::QColor && paint.value<QColor>().isValid()) {
            data.Style.FillMode = Zenfa::Document::ShapeStyle::SolidFill;
            data.Style.FillColor = Zenfa::DataStorage::ColorExchange(paint.value<QColor>());
        } else if (paint.userType() == qMetaTypeId<SVG::Gradient>()) {
            const SVG::Gradient g = paint.value<SVG::Gradient>();
            Zenfa::Document::ShapeStyle& style = data.Style;
            style.FillMode = Zenfa::Document::ShapeStyle::GradientFillMode;
            // The gradient was worked out for the canvas area above, so it is not tied to the
            // layer's bounds.
            style.AlignWithLayer = 0;
            style.Gradient.Points = g.stops;
            style.Gradient.Smooth = 100;
            style.GradientFill.Type = uint32_t(g.type);
            style.GradientFill.Reverse = 0;
            style.GradientFill.Dither = 1;
            style.GradientFill.Offset[0] = g.x;
            style.GradientFill.Offset[1] = g.y;
            style.GradientFill.Angle = g.angle;
            style.GradientFill.Scale = g.scale;
        }
    }
    // The last record has no following block to close it. With no blocks at all the result is
    // empty.
    if (open)
        finish();
    return out;
}

} // namespace Zenfa::Document::FileFormat
