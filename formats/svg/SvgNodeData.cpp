/*
 * Turns the text of SVG attributes into typed values and answers what an element's properties,
 * fonts and placement come to. Nodes form a tree with shared children and raw parent links; the
 * inherited look-ups climb those links, and Property ends in one shared table of defaults. Style
 * values may still be text when asked for, so the font methods and PropertyLength accept both text
 * and values already typed. Absolute lengths are held in inches from parsing on, and ToUserUnits
 * is where they meet the resolution.
 */
#include "formats/svg/SvgNodeData.h"

#include "document/LayerGeometry.h"
#include "formats/FileFormatError.h"
#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgFileStruct.h"
#include "frame/RoundHalfAway.h"

#include <QColor>
#include <QFont>
#include <QIODevice>

#include <cmath>
#include <set>

namespace Zenfa::Document::FileFormat {

namespace SVG {

// A value of another type, a list included, gives unit Invalid and 0, so callers can test the unit
// instead of the variant's type.
Length LengthOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<Length>())
        return value.value<Length>();
    return {};
}

} // namespace SVG

namespace {

SVG::Length length(uint32_t unit, double value)
{
    return SVG::Length{unit, value};
}

QVariant lengthValue(uint32_t unit, double value)
{
    return QVariant::fromValue(length(unit, value));
}

} // namespace

// A number without a suffix counts as User. Tokens that are not numbers are dropped without
// leaving a gap, so "1 x 3" gives a list of two. The result's type depends on the count, so
// callers must be ready for an invalid value, a Length or a QVariantList.
QVariant ParseLengthList(const QByteArray& bytes)
{
    QByteArray text = bytes;
    // Commas and line breaks become spaces first, so that simplified() can merge any run of
    // separators and the split yields no empty tokens between numbers.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t' || c == ',')
            c = ' ';
    // The divisor brings absolute units to inches: "36pt" is 36 / 72 = 0.5 and "25.4mm" is 1.
    // Relative units and px have divisor 1 and keep their number.
    static const struct {
        const char* suffix;
        uint32_t unit;
        double divisor;
    } suffixes[] = {{"em", Em, 1},      {"ex", Ex, 1},     {"pt", Inch, 72},
                    {"pc", Inch, 6},    {"in", Inch, 1},   {"cm", Inch, 2.54},
                    {"mm", Inch, 25.4}, {"%", Percent, 1}, {"px", User, 1}};
    QVariantList lengths;
    // Empty text still splits into one empty token; it fails the number conversion below and so
    // ends as an invalid value.
    for (QByteArray token : text.simplified().split(' ')) {
        token = token.simplified();
        uint32_t unit = User;
        double divisor = 1;
        for (const auto& s : suffixes)
            if (token.endsWith(s.suffix)) {
                token.chop(int(qstrlen(s.suffix)));
                unit = s.unit;
                divisor = s.divisor;
                // One suffix is taken off at most; the token has been shortened by now and must
                // not be matched again.
                break;
            }
        bool ok = false;
        const double number = token.toDouble(&ok);
        if (ok)
            lengths.push_back(lengthValue(unit, number / divisor));
    }
    if (lengths.isEmpty())
        return {};
    if (lengths.size() == 1)
        return lengths.front();
    return lengths;
}

// The types in this table matter to the callers: weight and stretch are ints, which FontWeight and
// FontStretch return as they are, and the font size is a Length of 1/6 inch, that is 12pt. The
// default stroke is a valid variant holding an invalid QColor, unlike the entries with no value at
// all.
const std::map<QByteArray, QVariant>& DefaultProperties()
{
    // The static's initialisation is thread-safe; the table is read-only afterwards.
    static const std::map<QByteArray, QVariant> table = [] {
        QFont times(QStringLiteral("Times"));
        times.setStyleHint(QFont::Serif);
        const QColor black(0, 0, 0), white(255, 255, 255);
        return std::map<QByteArray, QVariant>{
            {"opacity", 1.0},
            {"fill", black},
            {"fill-opacity", 1.0},
            {"fill-rule", QByteArray("nonzero")},
            {"flood-color", black},
            {"flood-opacity", 1.0},
            {"lighting-color", white},
            {"stroke", QColor()},
            {"stroke-width", 1},
            {"stroke-opacity", 1.0},
            {"stroke-linecap", 0},
            {"stroke-linejoin", 0},
            {"stop-color", black},
            {"stop-opacity", 1.0},
            {"style", QVariant()},
            {"transform", QVariant()},
            {"font-family", times.family()},
            {"font-style", 0},
            {"font-variant", QByteArray("normal")},
            {"font-weight", 400},
            {"font-stretch", 5},
            {"font-size", lengthValue(Inch, 1.0 / 6.0)},
            {"font-size-adjust", QVariant()},
            {"kerning", QByteArray("auto")},
            {"letter-spacing", QByteArray("normal")},
            {"word-spacing", QByteArray("normal")},
            {"text-decoration", QVariant()},
            {"text-anchor", QByteArray("start")},
            {"text-rendering", QByteArray("auto")},
            {"text-indent", 0},
            {"text-align", QVariant()},
            {"text-transform", QByteArray("none")},
            {"unicode-bidi", QByteArray("normal")},
            {"glyph-orientation-horizontal", 0},
            {"glyph-orientation-vertical", QByteArray("auto")},
            {"dominant-baseline", QByteArray("auto")},
            {"alignment-baseline", QByteArray("auto")},
            {"baseline-shift", QByteArray("baseline")},
            {"writing-mode", QByteArray("lr-tb")},
        };
    }();
    return table;
}

// An unknown name and a name whose default is empty both give an invalid variant, so the result
// does not tell them apart.
QVariant DefaultProperty(const QByteArray& name)
{
    const auto& table = DefaultProperties();
    const auto hit = table.find(name);
    return hit == table.end() ? QVariant() : hit->second;
}

// The match is case-sensitive. Some of these attributes can hold several numbers: ParseLengthList
// turns the points "0,0 10,5" into a list of four lengths.
bool IsLengthAttribute(const QByteArray& name)
{
    static const std::set<QByteArray> names = {"x",
                                               "y",
                                               "dx",
                                               "dy",
                                               "r",
                                               "rx",
                                               "ry",
                                               "cx",
                                               "cy",
                                               "x1",
                                               "y1",
                                               "x2",
                                               "y2",
                                               "width",
                                               "height",
                                               "stroke-width",
                                               "points",
                                               "startOffset",
                                               "letter-spacing"};
    return names.count(name) != 0;
}

bool IsPaintAttribute(const QByteArray& name)
{
    static const std::set<QByteArray> names = {"fill", "stroke", "stop-color", "flood-color",
                                               "lighting-color"};
    return names.count(name) != 0;
}

SvgNodeData::SvgNodeData(const SvgNodeData& other)
    : tagName(other.tagName), id(other.id), transform(other.transform), content(other.content),
      hidden(other.hidden), attributes(other.attributes), properties(other.properties),
      styleProperties(other.styleProperties)
{
    std::copy(other.box, other.box + 4, box);
    // AppendChild links every copied child to this new node, not to the original. The top of the
    // copy keeps a null parent, so look-ups that climb from inside the copy end there and inherit
    // nothing from the original's ancestors.
    for (const SvgNodePtr& child : other.children)
        if (child)
            AppendChild(std::make_shared<SvgNodeData>(*child));
}

// The child must not be null. Its parent link is a raw pointer that owns nothing, so this node has
// to stay alive for as long as the child is asked for inherited values.
void SvgNodeData::AppendChild(const SvgNodePtr& child)
{
    children.push_back(child);
    child->parent = this;
}

// Adds to the classes already present; a second call does not replace the first, and repeated
// names are kept.
void SvgNodeData::SetClasses(const QByteArray& value)
{
    for (const QByteArray& piece : value.split(' ')) {
        const QByteArray name = piece.simplified();
        if (!name.isEmpty())
            classes.push_back(name);
    }
}

// Looks at the direct children on each level, not at deeper descendants. As the result is a copy
// with no parent, changing it leaves the tree alone, and its properties and TotalTransform no
// longer take in the ancestors it had. Each hit copies the whole subtree.
SvgNodePtr SvgNodeData::FindById(const QByteArray& key) const
{
    for (const SvgNodeData* node = this; node; node = node->parent)
        for (const SvgNodePtr& child : node->children)
            if (child && child->id == key)
                return std::make_shared<SvgNodeData>(*child);
    return {};
}

Zenfa::DAffineTransform SvgNodeData::TotalTransform() const
{
    Zenfa::DAffineTransform total = transform;
    // The order of the factors counts: the first one applies first. With a shift of 5 inside a
    // parent scaled by 2, the child's origin lands at 10; swapped factors would put it at 5.
    for (const SvgNodeData* node = parent; node; node = node->parent)
        total = multiplyTransforms(total, node->transform);
    return total;
}

void PrependTransform(Zenfa::DAffineTransform& a, const Zenfa::DAffineTransform& b)
{
    a = multiplyTransforms(b, a);
}

// The nearest entry ends the search even if its value is invalid.
QVariant SvgNodeData::StyleProperty(const QByteArray& name) const
{
    for (const SvgNodeData* node = this; node; node = node->parent) {
        const auto hit = node->styleProperties.find(name);
        if (hit != node->styleProperties.end())
            return hit->second;
    }
    return {};
}

// The table of defaults is reached when no node up to the root has an answer. An entry in
// properties ends the search even when it holds an invalid value, which is why callers test
// isValid() although a default exists.
QVariant SvgNodeData::Property(const QByteArray& name) const
{
    for (const SvgNodeData* node = this; node; node = node->parent) {
        const QVariant styled = node->StyleProperty(name);
        if (styled.isValid())
            return styled;
        const auto own = node->properties.find(name);
        if (own != node->properties.end())
            return own->second;
    }
    return DefaultProperty(name);
}

// Covers this node alone, with the style-declared value ahead of the plain one. HasAttribute looks
// at the plain map only, so it can say no where this finds a value. A copied node has no style
// attributes and answers from the plain ones.
QVariant SvgNodeData::Attribute(const QByteArray& name) const
{
    const auto styled = styleAttributes.find(name);
    if (styled != styleAttributes.end())
        return styled->second;
    const auto own = attributes.find(name);
    return own == attributes.end() ? QVariant() : own->second;
}

QVariant SvgNodeData::StyleAttribute(const QByteArray& name) const
{
    const auto hit = styleAttributes.find(name);
    return hit == styleAttributes.end() ? QVariant() : hit->second;
}

// The parent's size is worked out first, as the base for relative words and the fallback for text
// that cannot be read. The result can carry any unit: "1.5em" comes back as Em 1.5, not as inches.
QVariant SvgNodeData::FontSize() const
{
    const QVariant base = parent ? parent->FontSize() : DefaultProperty("font-size");
    const QVariant v = Property("font-size");
    if (!v.isValid())
        return base;
    if (v.userType() == qMetaTypeId<SVG::Length>())
        return v;
    const QByteArray text = v.toByteArray();
    // Sizes in inches, with medium at 12pt (12 / 72 = 0.16667) and neighbouring words about a
    // factor of 1.2 apart.
    static const struct {
        const char* word;
        double inches;
    } sizes[] = {{"xx-small", 0.09645}, {"x-small", 0.11574}, {"small", 0.13889}, {"medium", 0.16667},
                 {"large", 0.2},        {"x-large", 0.24},    {"xx-large", 0.288}};
    for (const auto& s : sizes)
        if (text == s.word)
            return lengthValue(Inch, s.inches);
    const bool larger = text == "larger";
    if (larger || text == "smaller") {
        if (base.userType() != qMetaTypeId<SVG::Length>())
            return base;
        // The base keeps its unit and only the number is scaled: under a parent of 0.2 inch,
        // "larger" gives 0.24 and "smaller" 0.16667.
        const SVG::Length b = base.value<SVG::Length>();
        return lengthValue(b.unit, larger ? b.value * 1.2 : b.value / 1.2);
    }
    // Text with several lengths parses to a list, which is no size, so it falls back to the base
    // just as unreadable text does.
    const QVariant parsed = ParseLengthList(text);
    return parsed.userType() == qMetaTypeId<SVG::Length>() ? parsed : base;
}

// Needed before ToUserUnits, which would read the bytes "2px" as 0 because they are not a plain
// number. Bytes that do not hold exactly one length are returned as they came.
QVariant PropertyLength(const QVariant& value)
{
    if (value.userType() != QMetaType::QByteArray)
        return value;
    const QVariant parsed = ParseLengthList(value.toByteArray());
    return parsed.userType() == qMetaTypeId<SVG::Length>() ? parsed : value;
}

// Lets callers without a node still get a size, the default of 1/6 inch.
QVariant FontSizeOf(const SvgNodePtr& node)
{
    return node ? node->FontSize() : DefaultProperty("font-size");
}

int SvgNodeData::FontWeight() const
{
    const int w = parent ? parent->FontWeight() : 400;
    const QVariant v = Property("font-weight");
    if (!v.isValid())
        return w;
    // An int is a value already typed, such as the default 400, and needs no parsing.
    if (v.userType() == QMetaType::Int)
        return v.toInt();
    const QByteArray text = v.toByteArray();
    if (text == "normal")
        return 400;
    if (text == "bold")
        return 700;
    if (text == "bolder")
        return std::min(w, 800) + 100;
    if (text == "lighter")
        return std::max(w, 200) - 100;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok)
        return w;
    // Rounding is done in hundreds, so the result is a multiple of 100: "700" becomes 7 and then
    // 700. The clamp keeps very large numbers within a small range before the conversion to
    // double.
    return roundHalfAway(double(std::clamp<qlonglong>(n, -100000, 100000)) / 100.0, 1, 9) * 100;
}

// Gives 0 for normal, 1 for italic and 2 for oblique. Property is not used, since its default
// would hide the difference between a missing value and a given one. A missing or unknown word,
// such as "inherit", passes the question to the parent, and the root answers 0.
int SvgNodeData::FontStyle() const
{
    QVariant v = StyleProperty("font-style");
    if (!v.isValid()) {
        const auto own = properties.find("font-style");
        if (own != properties.end())
            v = own->second;
    }
    if (v.isValid()) {
        const QByteArray text = v.toByteArray();
        if (text == "normal")
            return 0;
        if (text == "italic")
            return 1;
        if (text == "oblique")
            return 2;
    }
    return parent ? parent->FontStyle() : 0;
}

// Stretch runs from 1 to 9 with normal at 5. Unknown words give the parent's value.
int SvgNodeData::FontStretch() const
{
    const int s = parent ? parent->FontStretch() : 5;
    const QVariant v = Property("font-stretch");
    if (!v.isValid() || v.userType() == QMetaType::Int)
        return v.isValid() ? v.toInt() : s;
    const QByteArray text = v.toByteArray();
    static const char* const words[] = {"ultra-condensed", "extra-condensed", "condensed",
                                        "semi-condensed",  "normal",          "semi-expanded",
                                        "expanded",        "extra-expanded",  "ultra-expanded"};
    // The position in the list is the value less one, so the order of the words must stay:
    // "condensed" at index 2 gives 3.
    for (int i = 0; i < 9; ++i)
        if (text == words[i])
            return i + 1;
    // Both steps stay within 1 to 9: a parent at 5 gives 6 for "wider", one at 9 stays at 9, and
    // one at 1 stays at 1 for "narrower".
    if (text == "wider")
        return std::min(s, 8) + 1;
    if (text == "narrower")
        return std::max(s, 2) - 1;
    return s;
}

// The reference is what 100 percent stands for, so 25 percent of 200 is 50; emSize is the length
// of one em in user units. Neither is used for other units.
double SvgFileStruct::ToUserUnits(const QVariant& value, double reference, double emSize) const
{
    if (value.userType() != qMetaTypeId<SVG::Length>()) {
        if (value.userType() == QMetaType::QVariantList)
            return 0.0;
        // Plain numbers, such as the default stroke width of 1, count as user units already; text
        // that is not a number gives 0.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? number : 0.0;
    }
    const SVG::Length l = value.value<SVG::Length>();
    switch (l.unit) {
    case User:
        return l.value;
    case Inch:
        return l.value * YResolution;
    case Percent:
        return l.value * reference / 100.0;
    case Em:
        return l.value * emSize;
    default:
        return 0.0;
    }
}

QVariant ParsePaint(const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    if (bytes.startsWith("url(") && bytes.endsWith(')')) {
        // The search starts behind "url(" and always succeeds, since the text is known to end with
        // a bracket. A reference keeps its hash sign: "url(#g)" gives the bytes "#g".
        const int close = bytes.indexOf(')', 4);
        return bytes.mid(4, close - 4);
    }
    return ParseColor(bytes);
}

// A bare number is a fraction and is scaled to match: "0.5" and "50%" both give Percent 50.
// Unreadable text gives unit Invalid, which sets it apart from a real 0 percent.
SVG::Length ParsePercent(const QByteArray& bytes)
{
    QByteArray text = bytes.simplified();
    bool ok = false;
    double number = 0;
    if (text.endsWith('%')) {
        text.chop(1);
        number = text.toDouble(&ok);
    } else {
        number = text.toDouble(&ok) * 100.0;
    }
    return ok ? length(Percent, number) : length(Invalid, 0.0);
}

SVG::AspectRatio ParseAspectRatio(const QByteArray& bytes)
{
    SVG::AspectRatio a;
    QList<QByteArray> words = bytes.simplified().split(' ');
    if (!words.isEmpty() && words.first() == "defer")
        words.removeFirst();
    // Splitting empty text still leaves one empty word, so the list is empty only when "defer"
    // stood alone.
    if (words.isEmpty())
        return a;
    const QByteArray& align = words.first();
    if (align == "none") {
        // The length test comes first, so index 4 is within the word. "xMidYMax" splits into "Mid"
        // and "Max", giving 0.5 and 1; an unknown part falls back to the middle on its own axis
        // without affecting the other.
        a.none = true;
    } else if (align.size() == 8 && align.startsWith('x') && align[4] == 'Y') {
        auto place = [](const QByteArray& word, double fallback) {
            if (word == "Min")
                return 0.0;
            if (word == "Mid")
                return 0.5;
            if (word == "Max")
                return 1.0;
            return fallback;
        };
        a.alignX = place(align.mid(1, 3), 0.5);
        a.alignY = place(align.mid(5, 3), 0.5);
    }
    a.slice = words.size() > 1 && words[1] == "slice";
    return a;
}

bool ParseViewBox(const QString& text, double box[4])
{
    const QStringList pieces = text.simplified()
                                   .replace(QLatin1Char(' '), QLatin1Char(','))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() < 4)
        return false;
    // The numbers are collected here first, so a bad one leaves the caller's box as it was.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = pieces[i].toDouble(&ok);
        if (!ok)
            return false;
    }
    box[0] = v[0];
    box[1] = v[1];
    // The file gives width and height, the box wants the far edges: "10 20 100 50" becomes 10, 20,
    // 110, 70. Numbers after the fourth are ignored.
    box[2] = v[0] + v[2];
    box[3] = v[1] + v[3];
    return true;
}

void ParseStyleSheet(SvgFileStruct& file, std::vector<StyleRule>& rules, const QVariant& content)
{
    const std::unique_ptr<DataSource> source = file.ValueSource(content);
    // The tokenizer is given a bare pointer, so the source is declared before it and is destroyed
    // after it.
    StyleTokenizer tokenizer(source.get());
    // Rules are gathered apart and appended once reading has finished: an exception on the way
    // leaves the caller's list unchanged, and rules from earlier style elements stay in front.
    std::vector<StyleRule> read;
    ReadStyleRules(read, tokenizer);
    rules.insert(rules.end(), read.begin(), read.end());
}

} // namespace Zenfa::Document::FileFormat
