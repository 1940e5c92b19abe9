// Type layers as editable text layers: the engine data's fonts, paragraph and style runs become a
// rich-text document, the type tool transform the layer's placement, rotation, scale and shear.

#include "formats/psd/PsdLayerBuilder.h"

#include "document/TextLayer.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdFills.h"
#include "formats/svg/FontNames.h"
#include "frame/RectList.h"
#include "pixels/PixelPlane.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::TextLayer;

// With lookups current, a name is resolved once and later requests get a copy from the map; a name
// that resolved to a substitute is remembered just the same. Without them, each call resolves the
// name anew.
QFont PsdFontLookups::Find(const QString& name)
{
    PsdFontLookups* lookups = Current();
    if (!lookups)
        return FontFromPostScriptName(name);
    auto it = lookups->m_fonts.find(name);
    if (it == lookups->m_fonts.end())
        it = lookups->m_fonts.emplace(name, FontFromPostScriptName(name)).first;
    return it->second;
}

namespace {

// Lookups that make nothing: the first child container or data node of the name, or null; a
// miss of the tree's own lookups makes a new empty node, and the reader asks for many keys a
// type layer leaves out.
template <class Node> const Node* named(const std::vector<std::shared_ptr<Node>>& nodes, const char* name)
{
    // The length first: most names differ in it, and equal ones need one comparison of bytes.
    const size_t length = std::strlen(name);
    // With several nodes of one name, the first in the list wins.
    for (const std::shared_ptr<Node>& n : nodes) {
        const QByteArray& own = n->Name();
        if (size_t(own.size()) == length && std::memcmp(own.constData(), name, length) == 0)
            return n.get();
    }
    return nullptr;
}

// A null node gives null, so a whole path can be written as nested calls and only its end result
// tested.
const ContainerNode* child(const ContainerNode* node, const char* name)
{
    return node ? named(node->Children(), name) : nullptr;
}

// The array item "[index]".
const ContainerNode* item(const ContainerNode* node, size_t index)
{
    // std::to_chars writes no terminator, and the limit passed to it keeps two bytes back for the
    // bracket and the zero. Even a 64-bit index has at most 20 digits, so it fits in the 32 bytes:
    // index 12 gives "[12]".
    char name[32] = "[";
    char* end = std::to_chars(name + 1, name + sizeof name - 2, index).ptr;
    end[0] = ']';
    end[1] = '\0';
    return child(node, name);
}

// The same null rule as child, for the data node that ends a path.
const DataNode* value(const ContainerNode* node, const char* name)
{
    return node ? named(node->Data(), name) : nullptr;
}

// A node that exists but is empty counts as left out, so callers keep their default instead of
// reading a value from it.
bool present(const DataNode* node)
{
    return node && !node->IsEmpty();
}

bool filled(const ContainerNode* node)
{
    return node && !node->IsEmpty();
}

// A run list of the engine data: its lengths and its items' sheets.
struct Runs {
    // A missing list gives null pointers and a count of 0; the loops over the runs then do
    // nothing, and the reader gives up on the empty result.
    Runs(const ContainerNode* engine, const char* name)
        : run(child(engine, name)), lengths(value(run, "RunLengthArray")), items(child(run, "RunArray")),
          count(lengths ? lengths->ValueCount() : 0)
    {
    }
    // The item's "<sheet>/<data>" container, or null.
    const ContainerNode* Sheet(uint32_t index, const char* sheet, const char* data) const
    {
        // Null as soon as one step of the path is missing, which includes an index beyond the
        // items, as count comes from the lengths and not from them.
        return child(child(item(items, index), sheet), data);
    }

    // Members are initialised in the order of their declaration: run has to stay ahead of lengths
    // and items, and lengths ahead of count, because each is made from the earlier ones.
    const ContainerNode* run;
    const DataNode* lengths;
    const ContainerNode* items;
    uint32_t count;
};

// The defaults of the style runs.
struct DefaultStyle {
    // An index into the reader's font list; readDefaults keeps it below the list's size, so it can
    // be used without another check.
    uint32_t font = 0;
    double size = 12.0;
    bool underline = false;
    bool strikeOut = false;
    QFont::Capitalization caps = QFont::MixedCase;
    QTextCharFormat::VerticalAlignment baseline = QTextCharFormat::AlignNormal;
    QBrush brush = QBrush(Qt::black, Qt::SolidPattern);
};

// The first of the four values is alpha, then red, green and blue: 1, 0.5, 0, 0 is an opaque half
// red. Without the values node the brush is fully transparent black.
QBrush brushOf(const ContainerNode* colour)
{
    const DataNode* values = value(colour, "Values");
    const auto component = [&](uint32_t i) {
        const double v = values ? values->GetDouble(i) : 0.0;
        // NaN needs its own test, since std::clamp would hand it on; the colour is made from
        // components within 0..1 only.
        return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    };
    return QBrush(QColor::fromRgbF(component(1), component(2), component(3), component(0)), Qt::SolidPattern);
}

// A key that is missing or empty leaves the member's own initial value, and a null sheet leaves
// them all.
DefaultStyle readDefaults(const ContainerNode* sheet, size_t fonts, double dpiY)
{
    DefaultStyle d;
    if (const DataNode* n = value(sheet, "Font"); present(n))
        d.font = n->GetUInt(0) < fonts ? n->GetUInt(0) : 0;
    // Sizes are stored in pixels and turned into points: 24 at 144 dpi gives 12. The style runs
    // use the same conversion.
    if (const DataNode* n = value(sheet, "FontSize"); present(n))
        d.size = n->GetDouble(0) * 72.0 / dpiY;
    if (const DataNode* n = value(sheet, "Underline"); present(n))
        d.underline = n->GetBool(0);
    if (const DataNode* n = value(sheet, "Strikethrough"); present(n))
        d.strikeOut = n->GetBool(0);
    if (const DataNode* n = value(sheet, "FontCaps"); present(n))
        d.caps = n->GetUInt(0) == 2 ? QFont::AllUppercase : QFont::MixedCase;
    if (const DataNode* n = value(sheet, "FontBaseline"); present(n)) {
        const int v = n->GetInt(0);
        d.baseline = v == 1   ? QTextCharFormat::AlignSuperScript
                     : v == 2 ? QTextCharFormat::AlignSubScript
                              : QTextCharFormat::AlignNormal;
    }
    if (const ContainerNode* colour = child(sheet, "FillColor"); filled(colour))
        d.brush = brushOf(colour);
    return d;
}

} // namespace

// Gives false for text that an editable layer would not show the same way or that lacks needed
// data. The document, the selection and the render queue are touched only after the last of these
// exits, so a false leaves them as they were and the caller can build the layer in another way. A
// new check belongs before that point too.
bool ReadTextLayer(PsdFileStruct& stream, DocumentData& document, ImageInfoRecord& record,
                   std::vector<uint32_t>& selection, uint32_t parentId)
{
    const ContainerNode* tree = record.TypeToolTree.get();
    if (!tree || tree->IsEmpty())
        return false;
    // Each level of the paths the reader needs is looked up once.
    const ContainerNode* typeLayer = child(tree, "TxLr");
    const ContainerNode* engineData = child(typeLayer, "EngineData");
    // Only horizontal text is taken; a missing orientation counts as horizontal. The warp test
    // below works the same way.
    if (const DataNode* n = value(child(typeLayer, "Ornt"), "Ornt");
        present(n) && n->GetValue(0).toByteArray() != "Hrzn")
        return false;
    if (const DataNode* n = value(child(child(tree, "warp"), "warpStyle"), "warpStyle");
        present(n) && n->GetValue(0).toByteArray() != "warpNone")
        return false;

    const ContainerNode* engine = child(engineData, "EngineDict");
    int32_t x = record.Position[0];
    int32_t y = record.Position[1];
    uint8_t antialiasing = 1;
    if (const DataNode* n = value(engine, "AntiAlias"); present(n))
        antialiasing = n->GetUInt(0) != 0;

    int32_t boxWidth = 0, boxHeight = 0;
    const ContainerNode* cookie = child(
        child(item(child(child(child(engine, "Rendered"), "Shapes"), "Children"), 0), "Cookie"), "Photoshop");
    // A box replaces the record's position, while a point base is added to it: x 40 with a base of
    // 2.6 gives 40 + 3 = 43. Text with neither is refused. A transform, if there is one, replaces
    // x and y again further down.
    if (const DataNode* box = value(cookie, "BoxBounds"); present(box)) {
        x = roundHalfAway(box->GetDouble(0), kWholeLo, kWholeHi, 0);
        y = roundHalfAway(box->GetDouble(1), kWholeLo, kWholeHi, 0);
        boxWidth = roundHalfAway(box->GetDouble(2), kWholeLo, kWholeHi, 0);
        boxHeight = roundHalfAway(box->GetDouble(3), kWholeLo, kWholeHi, 0);
    } else if (const DataNode* base = value(cookie, "PointBase"); present(base)) {
        x = roundHalfAway(double(x) + double(roundHalfAway(base->GetDouble(0), kWholeLo, kWholeHi, 0)),
                          kWholeLo, kWholeHi, 0);
        y = roundHalfAway(double(y) + double(roundHalfAway(base->GetDouble(1), kWholeLo, kWholeHi, 0)),
                          kWholeLo, kWholeHi, 0);
    } else {
        return false;
    }
    // A missing resolution becomes 72, which also keeps the divisions by dpiY away from zero.
    const double dpiX = stream.m_resolutionX > 0 ? stream.m_resolutionX : 72.0;
    const double dpiY = stream.m_resolutionY > 0 ? stream.m_resolutionY : 72.0;

    // An entry without a name keeps its place with the toolkit's default font.
    std::vector<QFont> fonts;
    const ContainerNode* fontSet = child(child(engineData, "ResourceDict"), "FontSet");
    const size_t fontCount = fontSet ? fontSet->Children().size() : 0;
    for (size_t i = 0; i < fontCount; ++i) {
        // The style runs refer to fonts by index, so the list must have one entry for each child
        // of the set, found or not.
        const DataNode* entry = value(item(fontSet, i), "Name");
        const QString name = entry ? entry->GetString(0) : QString();
        fonts.push_back(name.isEmpty() ? QFont() : PsdFontLookups::Find(name));
    }
    if (fonts.empty())
        return false;
    QFont defaultFont = fonts[0];
    const auto strategy = QFont::StyleStrategy(QFont::PreferQuality |
                                               (antialiasing ? QFont::PreferAntialias : QFont::NoAntialias));
    if (defaultFont.styleStrategy() != strategy)
        defaultFont.setStyleStrategy(strategy);

    const DataNode* editorText = value(child(engine, "Editor"), "Text");
    QString content = editorText ? editorText->GetString(0) : QString();
    // One closing line end is cut, but the run lengths may still count it, so the last run can
    // reach one past the content.
    if (content.endsWith(QChar(13)) || content.endsWith(QChar(10)))
        content.chop(1);
    if (content.isEmpty())
        return false;

    // The document's settings all go in before its first layout; the text below lays it out.
    const bool box = boxWidth > 0 && boxHeight > 0;
    TextLayer::DataHandle data(
        new TextLayer::sDataHolder(defaultFont, box ? qreal(boxWidth) : 0.0, dpiX, dpiY));
    data->Antialiasing = antialiasing;
    data->BoxWidth = boxWidth;
    data->BoxHeight = boxHeight;
    QTextDocument& text = *data->TextDocument;
    // Recording is off while the text is built, so that the steps below do not become undo steps;
    // the earlier setting is put back once the layer is set up.
    const bool undo = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);

    // Each format is paired with its length in UTF-16 units, the unit in which content is cut
    // below.
    std::vector<std::pair<QTextBlockFormat, int32_t>> paragraphs;
    int firstJustification = 0;
    const Runs paragraphRuns(engine, "ParagraphRun");
    for (uint32_t i = 0; i < paragraphRuns.count; ++i) {
        const ContainerNode* p = paragraphRuns.Sheet(i, "ParagraphSheet", "Properties");
        if (!filled(p))
            return false;
        QTextBlockFormat format;
        if (const DataNode* n = value(p, "Justification"); present(n)) {
            // The codes are not in the toolkit's order: 1 is right and 2 is centre. A code not
            // listed leaves the alignment unset. The first paragraph's code is also kept, as it
            // decides where the transform's origin lies in the text.
            const int j = n->GetInt(0);
            if (i == 0)
                firstJustification = j;
            if (j == 0)
                format.setAlignment(Qt::AlignLeft);
            else if (j == 1)
                format.setAlignment(Qt::AlignRight);
            else if (j == 2)
                format.setAlignment(Qt::AlignHCenter);
            else if (j == 6)
                format.setAlignment(Qt::AlignJustify);
        }
        if (const DataNode* n = value(p, "FirstLineIndent"); present(n))
            format.setTextIndent(n->GetDouble(0));
        if (const DataNode* n = value(p, "StartIndent"); present(n))
            format.setLeftMargin(n->GetDouble(0));
        if (const DataNode* n = value(p, "EndIndent"); present(n))
            format.setRightMargin(n->GetDouble(0));
        paragraphs.emplace_back(format, paragraphRuns.lengths->GetInt(i));
    }
    if (paragraphs.empty())
        return false;

    const DefaultStyle defaults = readDefaults(
        child(item(child(child(engineData, "DocumentResources"), "StyleSheetSet"), 0), "StyleSheetData"),
        fonts.size(), dpiY);
    std::vector<std::pair<QTextCharFormat, int32_t>> styles;
    bool haveShift = false;
    double shift = 0.0;
    const Runs styleRuns(engine, "StyleRun");
    for (uint32_t i = 0; i < styleRuns.count; ++i) {
        const ContainerNode* s = styleRuns.Sheet(i, "StyleSheet", "StyleSheetData");
        if (!filled(s))
            return false;
        // Automatic leading may be absent or true; a run with a fixed line distance makes the
        // whole layer fall back.
        if (const DataNode* n = value(s, "AutoLeading"); present(n) && !n->GetBool(0))
            return false;
        // The negated comparison also refuses NaN, which a plain "greater than 0.01" would let
        // through. 1.005 passes, 1.02 does not.
        for (const char* key : {"HorizontalScale", "VerticalScale"})
            if (const DataNode* n = value(s, key); present(n) && !(std::fabs(n->GetDouble(0) - 1.0) <= 0.01))
                return false;
        if (const DataNode* n = value(s, "BaselineShift"); present(n)) {
            // There is one shift for the whole layer, used for its placement, so runs that state
            // different shifts are refused. Runs that state none are not compared.
            if (haveShift && !(std::fabs(shift - n->GetDouble(0)) <= 0.0001))
                return false;
            if (!haveShift)
                shift = n->GetDouble(0);
            haveShift = true;
        }
        const DataNode* fontIndex = value(s, "Font");
        // An index beyond the list falls back to the default, which is valid because the list is
        // known not to be empty here.
        QFont font = fonts[present(fontIndex) && fontIndex->GetUInt(0) < fonts.size() ? fontIndex->GetUInt(0)
                                                                                      : defaults.font];
        const DataNode* size = value(s, "FontSize");
        font.setPointSizeF(present(size) ? size->GetDouble(0) * 72.0 / dpiY : defaults.size);
        const DataNode* bold = value(s, "FauxBold");
        const DataNode* italic = value(s, "FauxItalic");
        // A face's style name outweighs weight and italic in the font's matching: a synthesised
        // style must leave the named face for the family's own bold or italic face.
        if ((present(bold) && bold->GetBool(0)) || (present(italic) && italic->GetBool(0)))
            font.setStyleName(QString());
        if (present(bold) && bold->GetBool(0))
            font.setWeight(QFont::Bold);
        // Italic stays on for a face that is itself italic or oblique, even when no synthesised
        // italic is asked for.
        font.setItalic((present(italic) && italic->GetBool(0)) || font.style() != QFont::StyleNormal);
        QTextCharFormat format;
        // Has to come before the underline, strike-out and capitalisation, since setFont writes
        // those properties from the font and would undo them.
        format.setFont(font);
        const DataNode* underline = value(s, "Underline");
        format.setFontUnderline((present(underline) && underline->GetBool(0)) || defaults.underline);
        const DataNode* strike = value(s, "Strikethrough");
        format.setFontStrikeOut((present(strike) && strike->GetBool(0)) || defaults.strikeOut);
        QFont::Capitalization caps = defaults.caps;
        // Code 1 sets mixed case explicitly, even against an upper-case default; other codes than
        // 1 and 2 keep the default.
        if (const DataNode* n = value(s, "FontCaps"); present(n))
            caps = n->GetUInt(0) == 1   ? QFont::MixedCase
                   : n->GetUInt(0) == 2 ? QFont::AllUppercase
                                        : defaults.caps;
        format.setFontCapitalization(caps);
        QTextCharFormat::VerticalAlignment baseline = defaults.baseline;
        if (const DataNode* n = value(s, "FontBaseline"); present(n))
            baseline = n->GetInt(0) == 1   ? QTextCharFormat::AlignSuperScript
                       : n->GetInt(0) == 2 ? QTextCharFormat::AlignSubScript
                                           : defaults.baseline;
        format.setVerticalAlignment(baseline);
        const ContainerNode* colour = child(s, "FillColor");
        format.setForeground(filled(colour) ? brushOf(colour) : defaults.brush);
        styles.emplace_back(format, styleRuns.lengths->GetInt(i));
    }
    if (styles.empty())
        return false;

    // One edit block: the document is laid out once, at its end, instead of after every format
    // and every piece of text.
    QTextCursor cursor(&text);
    cursor.beginEditBlock();
    // pos, styleEnd and paraEnd count from the start of the text, and each piece ends where the
    // nearer run ends. Paragraphs of 4 and 6 with styles of 6 and 4 give the pieces 0-4, 4-6 and
    // 6-10.
    int64_t pos = 0;
    size_t s = 0;
    int64_t styleEnd = styles[0].second;
    int64_t paraEnd = 0;
    double firstLine = 0.0;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        // Set before the paragraph's text goes in: the line end that closes a paragraph makes
        // insertText open a new block, and that is the block the cursor stands in on the next
        // pass.
        cursor.setBlockFormat(paragraphs[p].first);
        cursor.setBlockCharFormat(styles[s].first);
        paraEnd += paragraphs[p].second;
        for (;;) {
            const int64_t end = std::min(styleEnd, paraEnd);
            // Nothing is left for this paragraph, or the style runs are used up before it ends.
            if (end <= pos)
                break;
            // mid cuts at the end of the string, so a run that still counts the removed line end
            // does no harm: "Hi" with a run of 3 gives "Hi".
            const QString piece = content.mid(int(std::min<int64_t>(pos, INT32_MAX)),
                                              int(std::min<int64_t>(end - pos, INT32_MAX)));
            cursor.insertText(piece, styles[s].first);
            if (p == 0) {
                // Finds the distance from the top to the first baseline as the largest over the
                // pieces of the first paragraph. The metrics use the data's own paint device, so
                // that they match the layout's resolution. In a box the height of a "^" is taken
                // off.
                const QFontMetricsF metrics(styles[s].first.font(), &data->PaintDevice);
                double height = metrics.ascent() + metrics.leading();
                if (box)
                    height -= metrics.tightBoundingRect(QStringLiteral("^")).height();
                firstLine = std::max(firstLine, height);
            }
            // When both runs end together the style moves on first, so the next paragraph starts
            // with the right one. The last style is never left, which keeps s a valid index.
            if (styleEnd <= paraEnd && s + 1 < styles.size()) {
                ++s;
                styleEnd += styles[s].second;
            }
            pos = end;
            if (pos >= content.size())
                break;
        }
    }
    cursor.endEditBlock();

    if (const DataNode* t = value(tree, "Transform"); present(t)) {
        const double m[6] = {t->GetDouble(0), t->GetDouble(1), t->GetDouble(2),
                             t->GetDouble(3), t->GetDouble(4), t->GetDouble(5)};
        // A point (u, v) goes to (m0 * u + m2 * v + m4, m1 * u + m3 * v + m5), so the first
        // column's length is the horizontal scale.
        const double d1 = std::hypot(m[0], m[1]);
        // A first column of zero has no rotation or scale to give: the pixels are used instead.
        if (!(d1 > 0.0) || !std::isfinite(d1))
            return false;
        // Asked for only after the edit block has ended, when the document has been laid out with
        // all its text.
        const ISize size = data->TextSize();
        const double w = size.width;
        const double h = size.height;
        const double a = shift + firstLine;
        // Point text hangs from its origin by the first paragraph's alignment: the right edge for
        // 1, the middle for 2, otherwise the left. Box text starts at its left edge.
        const double xoff = box ? 0.0 : firstJustification == 1 ? w : firstJustification == 2 ? w * 0.5 : 0.0;
        // The layer's position is the top left of the transformed text's bounds. Centred text of
        // 100 by 20 with a = 15 has corners from (-50, -15) to (50, 5); unrotated and moved by
        // (200, 80) it lands at (150, 65).
        double minX = HUGE_VAL, minY = HUGE_VAL;
        for (const auto& corner :
             {std::pair<double, double>{-xoff, h - a}, {-xoff, -a}, {w - xoff, -a}, {w - xoff, h - a}}) {
            minX = std::min(minX, m[0] * corner.first + m[2] * corner.second);
            minY = std::min(minY, m[1] * corner.first + m[3] * corner.second);
        }
        x = roundHalfAway(m[4] + minX, kWholeLo, kWholeHi, 0);
        y = roundHalfAway(m[5] + minY, kWholeLo, kWholeHi, 0);
        // The images of the unit square's corners (0, 0), (0, 1), (1, 1), (1, 0).
        const DPoint q0(0, 0), q1(m[2], m[3]), q2(m[0] + m[2], m[1] + m[3]), q3(m[0], m[1]);
        const auto length = [](const DPoint& u, const DPoint& v) { return std::hypot(u.x - v.x, u.y - v.y); };
        data->Scale.x = m[0] < 0 ? -d1 : d1;
        // The determinant is the area of the transformed unit square; divided by its base d1 it
        // gives the height across the base, which shear does not change. For 2, 0, 1, 3 that is 6
        // / 2 = 3.
        const double sy = std::fabs(m[0] * m[3] - m[2] * m[1]) / d1;
        data->Scale.y = m[3] < 0 ? -sy : sy;
        data->Shear = DPoint(0.0, 0.0);
        // The diagonals of a parallelogram are equal only when its sides meet at right angles, so
        // equal ones mean no shear.
        if (std::fabs(length(q2, q0) - length(q3, q1)) > 0.00001) {
            const double d2 = length(q3, q1);
            const double d3 = length(q1, q0);
            // The law of cosines gives the angle at q0, and the shear is its cotangent. For 2, 0,
            // 1, 3 the squared sides are 4 and 10 and d2 squared is 10, so c is about 0.316, the
            // sine 0.949 and the shear 1/3.
            const double c = (d3 * d3 + d1 * d1 - d2 * d2) / (2 * d1 * d3);
            const double sine = std::sqrt(1 - c * c);
            // Parallel columns make the sine zero, or NaN through rounding; the shear is then 0.
            data->Shear.x = std::isfinite(c / sine) ? c / sine : 0.0;
        }
        // The arctangent stays within -90 to 90 degrees; a first column that points left is
        // covered by the negative Scale.x. The test of d1 has ruled out 0 / 0, and a zero m0 alone
        // gives a quarter turn.
        data->Angle = float(std::atan(m[1] / m[0]) * 57.29577951308232);
    }

    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    layer->SetName(record.Name);
    layer->SetFlags(record.Flags);
    layer->SetExtraFlags(record.Locks);
    SetUpBuiltLayer(*layer, document, record);
    layer->SetPosition(IPoint(x, y));
    text.setUndoRedoEnabled(undo);
    // The drawing is queued, not done here. The closure holds its own handle to data, but only a
    // reference to the document, which therefore has to outlive the queue.
    PsdBuildRenders::Add(PsdBuildRenders::Text, [data, &document] {
        QAbstractTextDocumentLayout::PaintContext paint;
        RenderBuiltPlane(data->Plane, document,
                         [&] { TextLayer::RenderToPlane(*data, Zenfa::RectList(), paint, nullptr); });
    });
    layer->SetData(data);
    // Comes last, when the layer has its position and data, so that the document receives it
    // complete.
    InsertBuiltLayer(stream, document, Layer::ptr_t(layer.get()), record, selection, parentId);
    return true;
}

} // namespace Zenfa::Document::FileFormat
