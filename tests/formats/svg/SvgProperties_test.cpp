/*
 * Checks how SVG properties are inherited, parsed and computed, using small node trees and byte
 * buffers built in memory. The property tests fill a parent and child pair with raw bytes, ask the
 * child for a value and compare the result with a table. Variants are compared as text that
 * carries their type or unit, so a value of the wrong kind fails even when its number is right.
 * The later tests cover the standalone value parsers, node lookup and copying, transform order and
 * style sheet parsing.
 */
#include "formats/svg/SvgNodeData.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgFileStruct.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

namespace {

// A parent and a child; properties given as "name=value" are attributes, "style:name=value"
// style declarations, all as raw bytes.
struct Pair {
    SvgNodePtr parent = SvgNodeData::Create("g");
    SvgNodePtr child = SvgNodeData::Create("rect");
    Pair() { parent->AppendChild(child); }
};

// A null value leaves the property unset, which is how the tables below say that a node declares
// nothing. An empty string would still be stored.
void put(SvgNodeData& node, const char* name, const char* value, bool style)
{
    if (!value)
        return;
    (style ? node.styleProperties : node.properties)[name] = QByteArray(value);
}

// Lengths print as unit code and value to six significant digits, so 12pt shows as "L2 0.166667".
// Lists recurse into their items, and an empty list gives "[]" rather than "invalid".
QByteArray show(const QVariant& v)
{
    if (!v.isValid())
        return "invalid";
    if (v.userType() == qMetaTypeId<SVG::Length>()) {
        const SVG::Length l = v.value<SVG::Length>();
        return "L" + QByteArray::number(l.unit) + " " + QByteArray::number(l.value, 'g', 6);
    }
    if (v.userType() == QMetaType::QVariantList) {
        QByteArray out;
        for (const QVariant& item : v.toList())
            out += (out.isEmpty() ? "" : ", ") + show(item);
        return "[" + out + "]";
    }
    if (v.userType() == QMetaType::QColor) {
        const QColor c = v.value<QColor>();
        // An invalid QColor also names itself #000000, so without this test "no colour" would look
        // like black.
        return c.isValid() ? "colour " + c.name().toLatin1() : "no colour";
    }
    return QByteArray(v.typeName()) + " " + v.toByteArray();
}

} // namespace

TEST(SvgProperties, InheritanceAndInitialValues)
{
    Pair p;
    EXPECT_EQ(show(p.child->Property("fill")), QByteArray("colour #000000"));
    EXPECT_EQ(show(p.child->Property("stroke")), QByteArray("no colour"));
    EXPECT_EQ(show(p.child->Property("stroke-width")), QByteArray("int 1"));
    EXPECT_EQ(show(p.child->Property("font-family")), QByteArray("QString Times"));
    EXPECT_EQ(show(p.child->Property("font-size")), QByteArray("L2 0.166667"));
    EXPECT_EQ(show(p.child->Property("style")), QByteArray("invalid"));
    EXPECT_EQ(show(p.child->Property("no-such")), QByteArray("invalid"));
    // Pins the size of the table of initial values, so adding or removing an entry means changing
    // this number too.
    EXPECT_EQ(DefaultProperties().size(), 39u);

    // A style declaration on the group beats an attribute on the rect itself (first row), while
    // between two attributes the nearer node wins (third row).
    const struct {
        const char* groupStyle;
        const char* groupAttribute;
        const char* rectAttribute;
        const char* fill;
    } cases[] = {
        {"red", nullptr, "blue", "red"},
        {nullptr, "red", nullptr, "red"},
        {nullptr, "red", "blue", "blue"},
        {"red", "green", nullptr, "red"},
    };
    for (const auto& c : cases) {
        Pair q;
        put(*q.parent, "fill", c.groupStyle, true);
        put(*q.parent, "fill", c.groupAttribute, false);
        put(*q.child, "fill", c.rectAttribute, false);
        // A property that was set comes back as its raw bytes, here "red", not as a parsed colour.
        EXPECT_EQ(q.child->Property("fill").toByteArray(), QByteArray(c.fill));
    }

    // The rect between the two nodes sets no opacity, so the lookup has to climb two levels.
    put(*p.parent, "opacity", "0.5", false);
    auto inner = SvgNodeData::Create("g");
    p.child->AppendChild(inner);
    EXPECT_EQ(inner->Property("opacity").toByteArray(), QByteArray("0.5"));

    // Unlike Property, Attribute does not look at the parent. On the node itself a style attribute
    // wins even over a value set after it.
    p.parent->SetAttribute("width", QByteArray("10"));
    EXPECT_FALSE(p.child->Attribute("width").isValid());
    p.child->styleAttributes["width"] = QByteArray("3");
    p.child->SetAttribute("width", QByteArray("4"));
    EXPECT_EQ(p.child->Attribute("width").toByteArray(), QByteArray("3"));
}

TEST(SvgProperties, Lengths)
{
    // Absolute units are stored as inches under code 2: 20mm is 20 / 25.4 = 0.787402 and 2pc is 2
    // / 6. A lone length is returned bare, not as a list of one, and unreadable words are skipped,
    // so "abc 5" gives just the 5.
    const struct {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"10, 20mm 3", "[L1 10, L2 0.787402, L1 3]"},
        {"12pt", "L2 0.166667"},
        {"2pc", "L2 0.333333"},
        {"1in", "L2 1"},
        {"2.54cm", "L2 1"},
        {"50%", "L3 50"},
        {"1.5em", "L4 1.5"},
        {"3ex", "L5 3"},
        {"7px", "L1 7"},
        {"\t1\r\n2", "[L1 1, L1 2]"},
        {"abc", "invalid"},
        {"abc 5", "L1 5"},
        {"", "invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(ParseLengthList(c.text)), QByteArray(c.parsed)) << c.text;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct file(&buffer);
    // 12pt is 1/6 inch, and at 96 units to the inch that makes 16. The second argument is the base
    // for percentages and the third the size for em. An ex length, a list or unreadable bytes give
    // 0.
    EXPECT_DOUBLE_EQ(file.ToUserUnits(ParseLengthList("12pt"), 0, 0), 16.0);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(ParseLengthList("50%"), 300, 0), 150.0);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(ParseLengthList("2em"), 0, 16), 32.0);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(ParseLengthList("2ex"), 10, 16), 0.0);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(ParseLengthList("1 2"), 10, 16), 0.0);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(QByteArray("7.5"), 0, 0), 7.5);
    EXPECT_DOUBLE_EQ(file.ToUserUnits(QByteArray("x"), 0, 0), 0.0);
}

TEST(SvgProperties, ComputedFontValues)
{
    // The relative keywords scale by 1.2. An inherited keyword is applied again at the child:
    // "larger" on the parent gives 0.166667 * 1.2 = 0.2 there and 0.2 * 1.2 = 0.24 below. A
    // percentage stays a percentage, and junk falls back to the parent's size.
    const struct {
        const char* parent;
        const char* child;
        const char* size;
    } sizes[] = {
        {"12pt", "larger", "L2 0.2"},    {nullptr, "medium", "L2 0.16667"},  {nullptr, "150%", "L3 150"},
        {"12pt", "junk", "L2 0.166667"}, {"24pt", "smaller", "L2 0.277778"}, {"larger", nullptr, "L2 0.24"},
    };
    for (const auto& c : sizes) {
        Pair p;
        put(*p.parent, "font-size", c.parent, false);
        put(*p.child, "font-size", c.child, false);
        EXPECT_EQ(show(p.child->FontSize()), QByteArray(c.size))
            << (c.parent ? c.parent : "") << " " << (c.child ? c.child : "");
    }
    EXPECT_EQ(show(FontSizeOf(nullptr)), QByteArray("L2 0.166667"));

    // Numbers are rounded to hundreds and clamped to 100..900, so 550 gives 600 and -5000 gives
    // 100. A number too large to parse counts as junk and takes the inherited 400. "bolder" adds
    // 100 at both levels when inherited: 400, 500, 600.
    const struct {
        const char* parent;
        const char* child;
        int weight;
    } weights[] = {
        {"800", "bolder", 900},
        {"900", "bolder", 900},
        {"100", "lighter", 100},
        {nullptr, "550", 600},
        {nullptr, "1000", 900},
        {nullptr, "0", 100},
        {"700", "junk", 700},
        {"bold", "normal", 400},
        {"bolder", nullptr, 600},
        {nullptr, "-5000", 100},
        {nullptr, "99999999999999999999", 400},
    };
    for (const auto& c : weights) {
        Pair p;
        put(*p.parent, "font-weight", c.parent, false);
        put(*p.child, "font-weight", c.child, false);
        EXPECT_EQ(p.child->FontWeight(), c.weight)
            << (c.parent ? c.parent : "") << " " << (c.child ? c.child : "");
    }

    // Widths run from 1 to 9 with 5 as the initial value, and the relative keywords stop at the
    // ends.
    const struct {
        const char* parent;
        const char* child;
        int stretch;
    } stretches[] = {{"ultra-expanded", "wider", 9},
                     {"ultra-condensed", "narrower", 1},
                     {nullptr, "condensed", 3},
                     {"expanded", "junk", 7},
                     {nullptr, nullptr, 5}};
    for (const auto& c : stretches) {
        Pair p;
        put(*p.parent, "font-stretch", c.parent, false);
        put(*p.child, "font-stretch", c.child, false);
        EXPECT_EQ(p.child->FontStretch(), c.stretch) << (c.child ? c.child : "");
    }

    Pair p;
    EXPECT_EQ(p.child->FontStyle(), 0);
    put(*p.parent, "font-style", "italic", true);
    EXPECT_EQ(p.child->FontStyle(), 1);
    put(*p.child, "font-style", "oblique", false);
    EXPECT_EQ(p.child->FontStyle(), 1); // an ancestor's style declaration wins
    Pair q;
    put(*q.parent, "font-style", "oblique", false);
    put(*q.child, "font-style", "junk", false);
    EXPECT_EQ(q.child->FontStyle(), 2);
}

TEST(SvgProperties, ValueParsers)
{
    EXPECT_EQ(show(ParsePaint(QByteArray("url(#a)"))), QByteArray("QByteArray #a"));
    EXPECT_EQ(show(ParsePaint(QByteArray("url(#a"))), QByteArray("no colour"));
    EXPECT_EQ(show(ParsePaint(QByteArray("red"))), QByteArray("colour #ff0000"));
    // A plain number is a fraction and is scaled by 100, while one with a percent sign is taken as
    // it stands. Failure shows as unit 0.
    EXPECT_EQ(show(QVariant::fromValue(ParsePercent("0.25"))), QByteArray("L3 25"));
    EXPECT_EQ(show(QVariant::fromValue(ParsePercent(" 25% "))), QByteArray("L3 25"));
    EXPECT_EQ(show(QVariant::fromValue(ParsePercent("x"))), QByteArray("L0 0"));

    for (const char* text : {"0 0 100 50", "0,0,100,50", " 0, 0 ,100 ,50 7"}) {
        double box[4] = {9, 9, 9, 9};
        ASSERT_TRUE(ParseViewBox(QString::fromLatin1(text), box)) << text;
        EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 100, 50})) << text;
    }
    for (const char* text : {"0 0 100", "0 0 100 x", ""}) {
        // The nines reveal writes: "0 0 100 x" begins with a readable 0, yet a failed parse must
        // leave the first entry at 9.
        double box[4] = {9, 9, 9, 9};
        EXPECT_FALSE(ParseViewBox(QString::fromLatin1(text), box)) << text;
        EXPECT_EQ(box[0], 9);
    }
}

TEST(SvgProperties, TreeOperations)
{
    auto root = SvgNodeData::Create("svg");
    auto group = SvgNodeData::Create("g");
    auto sibling = SvgNodeData::Create("rect");
    sibling->id = "s";
    auto nested = SvgNodeData::Create("circle");
    nested->id = "n";
    sibling->AppendChild(nested);
    auto leaf = SvgNodeData::Create("path");
    root->AppendChild(group);
    root->AppendChild(sibling);
    group->AppendChild(leaf);
    // The lookup climbs from the leaf and finds a sibling of its group, but returns a detached
    // copy whose children point to the copy as their parent. The circle inside that sibling is not
    // found from here.
    const SvgNodePtr found = leaf->FindById("s");
    ASSERT_TRUE(found);
    EXPECT_NE(found.get(), sibling.get());
    EXPECT_EQ(found->parent, nullptr);
    ASSERT_EQ(found->children.size(), 1u);
    EXPECT_EQ(found->children[0]->parent, found.get());
    EXPECT_FALSE(leaf->FindById("n"));

    // Classes accumulate over calls, the double space adds no empty name, and copying a node drops
    // them.
    sibling->SetClasses("a  b");
    sibling->SetClasses("c");
    EXPECT_EQ(sibling->classes, (QList<QByteArray>{"a", "b", "c"}));
    const SvgNodeData copy(*sibling);
    EXPECT_TRUE(copy.classes.isEmpty());

    // The leaf's own transform applies first, then its ancestors'.
    leaf->transform = Zenfa::DAffineTransform(1, 0, 0, 0, 1, 0, 10, 0, 1);
    // The point (1, 1) moves to (11, 1) and then doubles to (22, 2). In the opposite order x would
    // be 2 + 10 = 12.
    group->transform = Zenfa::DAffineTransform(2, 0, 0, 0, 2, 0, 0, 0, 1);
    const Zenfa::DPoint mapped = leaf->TotalTransform().map(1, 1);
    EXPECT_DOUBLE_EQ(mapped.x, 22);
    EXPECT_DOUBLE_EQ(mapped.y, 2);
    Zenfa::DAffineTransform a = group->transform;
    PrependTransform(a, leaf->transform);
    EXPECT_DOUBLE_EQ(a.map(1, 1).x, 22);
}

TEST(SvgProperties, StyleSheetContent)
{
    QByteArray bytes("<style>rect{fill:red}</style>");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SvgFileStruct file(&buffer);
    std::vector<StyleRule> rules;
    // The range skips the 7 bytes of the opening tag and covers the 14 bytes of the rule. The next
    // call passes the text itself and appends to the same vector.
    ParseStyleSheet(file, rules, QVariant::fromValue(SVG::FileDataRef{7, 14}));
    ParseStyleSheet(file, rules, QByteArray("g{stroke:blue}"));
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].selector, QByteArray("rect"));
    EXPECT_EQ(rules[1].declarations[0].value, QByteArray("blue"));
    EXPECT_THROW(ParseStyleSheet(file, rules, QVariant::fromValue(SVG::Length{})), FileFormatError);
    // In 64 bits this offset plus its length wraps round to 0, so a check of the sum alone would
    // accept the range.
    EXPECT_THROW(ParseStyleSheet(file, rules, QVariant::fromValue(SVG::FileDataRef{~0ull, 1})),
                 FileFormatError);
}
