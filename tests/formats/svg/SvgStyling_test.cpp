/*
 * Checks how styling data gets from text into nodes: transform lists into matrices, declarations
 * and style rules into a node's style maps, attributes into its own maps, and links between
 * gradients into merged copies. Small tables hold most expectations, and random transform lists
 * are compared with QTransform. The tests that need an SvgFileStruct fill its members directly
 * instead of reading a document, so they depend on definitions being entered before
 * ResolveReference is called.
 */
#include "formats/svg/SvgStyling.h"

#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlData.h"

#include <QBuffer>
#include <QColor>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DAffineTransform;
using Zenfa::DPoint;

namespace {

// The order of the members matters: buffer holds the address of bytes, and file takes the buffer.
// The buffer is opened within file's initializer because the constructor's body would run only
// after file had been built.
struct InMemory {
    InMemory() : buffer(&bytes), file((buffer.open(QIODevice::ReadOnly), &buffer)) {}
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
};

// Starts from the default matrix, which leaves points where they are, as the case with the empty
// list shows.
DPoint mapped(const char* list, DPoint p)
{
    DAffineTransform m;
    ParseTransformList(m, list);
    return m.map(p);
}

// The last piece of a list acts on the point first: (1, 1) is scaled to (2, 2), then moved to (12,
// 22). For rotate(90, 10, 0) the origin is taken relative to the centre as (-10, 0), turned to (0,
// -10) and moved back to (10, -10). The matrix case gives 1 + 3 + 5 = 9 and 2 + 4 + 6 = 12.
TEST(SvgTransforms, ListsMapPoints)
{
    const struct {
        const char* list;
        DPoint in, out;
    } cases[] = {
        {"translate(10,20) scale(2)", {1, 1}, {12, 22}},
        {"rotate(90)", {1, 0}, {0, 1}},
        {"rotate(90 10 0)", {10, 0}, {10, 0}},
        {"rotate(90, 10, 0)", {0, 0}, {10, -10}},
        // Two arguments are not a centre.
        {"rotate(90 10)", {1, 0}, {0, 1}},
        {"scale(2)", {3, 4}, {6, 8}},
        {"scale(2 x)", {3, 4}, {6, 8}},
        {"translate(5)", {1, 1}, {6, 1}},
        {"skewX(45)", {0, 2}, {2, 2}},
        {"skewY(45)", {2, 0}, {2, 2}},
        {"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
        {"matrix(x 0 0 1 5 0)", {1, 1}, {6, 1}},
        // Ignored: five matrix numbers, a blank before the bracket, unknown or unparsable pieces.
        {"matrix(1 2 3 4 5)", {1, 1}, {1, 1}},
        {"translate (5 5)", {1, 1}, {1, 1}},
        {"spin(4) translate(q) translate(1 1)", {0, 0}, {1, 1}},
        {"", {7, 8}, {7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const DPoint p = mapped(c.list, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-12);
        EXPECT_NEAR(p.y, c.out.y, 1e-12);
    }
}

// A start matrix that is nearly singular is dropped, its offset of 3 included, and the list is
// applied to the identity. An ordinary start is kept, and the list acts before it: (0, 0) goes to
// (1, 2), then doubles to (2, 4).
TEST(SvgTransforms, NearlySingularStartIsReplaced)
{
    DAffineTransform m(1e-4, 0, 0, 0, 1e-4, 0, 3, 3, 1);
    ParseTransformList(m, "translate(1 2)");
    EXPECT_EQ(m, DAffineTransform(1, 0, 0, 0, 1, 0, 1, 2, 1));
    DAffineTransform kept(2, 0, 0, 0, 2, 0, 0, 0, 1);
    ParseTransformList(kept, "translate(1 2)");
    EXPECT_EQ(kept.map(DPoint(0, 0)), DPoint(2, 4));
}

// Random lists of every keyword, with commas, blanks and the optional arguments, map points as
// the toolkit's transform built call by call in list order; measured error about 1e-13 on
// coordinates up to 1e3, bound 1e-9.
TEST(SvgTransforms, RandomListsMapAsTheToolkitsTransform)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(5);
    // The angles stop at 80 degrees because the skews use the tangent, which grows without bound
    // towards 90.
    std::uniform_real_distribution<double> value(-3, 3), angle(-80, 80);
    // 17 significant digits bring a double back exactly, so the parsed list and the QTransform
    // calls start from the same numbers.
    auto num = [&](double v) { return QByteArray::number(v, 'g', 17); };
    double worst = 0;
    for (int trial = 0; trial < 500; ++trial) {
        QByteArray list;
        QTransform expected;
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i) {
            const QByteArray sep = (random() & 1) ? "," : " ";
            // Drawn before the switch, whether or not the chosen keyword uses them.
            const double a = value(random), b = value(random);
            const double deg = angle(random);
            switch (random() % 9) {
            case 0:
                list += "translate(" + num(a) + sep + num(b) + ")";
                expected.translate(a, b);
                break;
            case 1:
                list += "translate(" + num(a) + ")";
                expected.translate(a, 0);
                break;
            case 2:
                list += "scale(" + num(a) + sep + num(b) + ")";
                expected.scale(a, b);
                break;
            case 3:
                list += "scale(" + num(a) + ")";
                expected.scale(a, a);
                break;
            case 4:
                list += "rotate(" + num(deg) + ")";
                expected.rotate(deg);
                break;
            case 5:
                list += "rotate(" + num(deg) + sep + num(a) + sep + num(b) + ")";
                // A turn about a centre is three calls. QTransform puts each new call before the
                // earlier ones, so the point is first moved by (-a, -b), then turned, then moved
                // back.
                expected.translate(a, b);
                expected.rotate(deg);
                expected.translate(-a, -b);
                break;
            case 6:
                list += "skewX(" + num(deg) + ")";
                expected.shear(std::tan(deg * M_PI / 180), 0);
                break;
            case 7:
                list += "skewY(" + num(deg) + ")";
                expected.shear(0, std::tan(deg * M_PI / 180));
                break;
            default: {
                const double c = value(random), d = value(random), e = value(random), f = value(random);
                list += "matrix(" + num(a) + sep + num(b) + sep + num(c) + sep + num(d) + sep + num(e) + sep +
                        num(f) + ")";
                // QTransform maps row vectors, so the factor on the left acts first. That is the
                // order translate(), rotate() and the other calls use too.
                expected = QTransform(a, b, c, d, e, f) * expected;
            }
            }
            // The separator also follows the last piece, so a trailing comma or blanks must do no
            // harm.
            list += (random() & 1) ? ", " : "  ";
        }
        DAffineTransform m;
        ParseTransformList(m, list);
        for (const QPointF p : {QPointF(0, 0), QPointF(1, -2), QPointF(-3.5, 7)}) {
            const DPoint ours = m.map(p.x(), p.y());
            const QPointF theirs = expected.map(p);
            worst = std::max({worst, std::fabs(ours.x - theirs.x()), std::fabs(ours.y - theirs.y())});
        }
    }
    EXPECT_LT(worst, 1e-9);
}

// The second call appends to the list. The first text gives three entries, because the piece after
// its last semicolon counts as an empty one. A piece with two colons keeps the part after the
// last, and one without a colon is both name and value.
TEST(SvgStyles, DeclarationsOfAStyleAttribute)
{
    std::vector<StyleDeclaration> list;
    SplitDeclarations(list, "fill:red; stroke : blue ;");
    SplitDeclarations(list, "font: a:b;bare");
    ASSERT_EQ(list.size(), 5u);
    const std::pair<const char*, const char*> expected[] = {
        {"fill", "red"}, {"stroke", "blue"}, {"", ""}, {"font", "b"}, {"bare", "bare"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i].name, QByteArray(expected[i].first)) << i;
        EXPECT_EQ(list[i].value, QByteArray(expected[i].second)) << i;
    }
}

// A class or a pseudo-class weighs 10, an id 100, and a tag name or * nothing, so #x.a.b has 120.
// The empty selector, which matches everything here, weighs 1000.
TEST(SvgStyles, SelectorWeightsAndMatches)
{
    const std::pair<const char*, unsigned> weights[] = {
        {"", 1000}, {"*", 0}, {"rect", 0}, {".a", 10}, {"#x", 100}, {"rect.a#x", 110},
        {"g rect", 0}, {"rect:hover", 10}, {"a > .b", 10}, {".", 0}, {"#x.a.b", 120}};
    for (const auto& [selector, weight] : weights)
        EXPECT_EQ(SelectorSpecificity(selector), weight) << selector;

    // The double blank between the classes must not hide b. A tag combined with one class or id
    // matches, but two classes together, a descendant selector and * do not.
    SvgNodePtr rect = SvgNodeData::Create("rect");
    rect->id = "x";
    rect->SetClasses("a  b");
    const std::pair<const char*, bool> matches[] = {
        {"rect", true},     {".a", true},        {".b", true},     {"#x", true},   {"rect.a", true},
        {"rect#x", true},   {"g rect", false},   {"rect:hover", false}, {".a.b", false}, {"*", false},
        {"circle", false},  {"#y", false},       {"", true}};
    for (const auto& [selector, match] : matches)
        EXPECT_EQ(SelectorMatches(rect.get(), selector), match) << selector;
}

TEST(SvgStyles, RulesApplyByWeightThenOrderWithTheStyleAttributeLast)
{
    InMemory memory;
    SvgNodePtr rect = SvgNodeData::Create("rect");
    rect->SetClasses("a");
    // The .a rule stands before rect, so order alone would let rect win. By weight rect comes
    // first and .a overrides its fill with blue; the later .a then changes opacity from 0.5 to
    // 0.25. Stroke goes from green to red and ends as #010203 from the style attribute. The g rect
    // rule does not match.
    const std::vector<StyleRule> rules = {
        {".a", {{"fill", "blue"}, {"stroke", "red"}}},
        {"rect", {{"fill", "green"}, {"stroke", "green"}, {"opacity", "0.5"}}},
        {".a", {{"opacity", "0.25"}, {"x", "3px"}, {"offset", "50%"}, {"stroke-width", "2"}}},
        {"g rect", {{"fill", "black"}}},
    };
    memory.file.ApplyStyleRules(rect.get(), rules, {{"stroke", "#010203"}});
    EXPECT_EQ(rect->styleProperties["fill"].value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(rect->styleProperties["stroke"].value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(rect->styleProperties["opacity"], QVariant(QByteArray("0.25")));
    // A length-valued property stays text; length attributes and "offset" are parsed.
    EXPECT_EQ(rect->styleProperties["stroke-width"], QVariant(QByteArray("2")));
    EXPECT_EQ(SVG::LengthOf(rect->styleAttributes["x"]).value, 3.0);
    EXPECT_EQ(SVG::LengthOf(rect->styleAttributes["offset"]).unit, uint32_t(Percent));
}

// Presentation attributes such as fill go to properties and the others to attributes. How a value
// is parsed depends on its name and, for d, on the node's tag.
TEST(SvgStyles, AttributesGoToTheirMaps)
{
    InMemory memory;
    SvgFileStruct& file = memory.file;
    SvgNodePtr path = SvgNodeData::Create("path");
    SvgNodePtr rect = SvgNodeData::Create("rect");
    file.ApplyAttribute(path.get(), "fill", QByteArray("#ff0000"));
    file.ApplyAttribute(path.get(), "stroke-width", QByteArray("2.5"));
    file.ApplyAttribute(path.get(), "opacity", QByteArray("0.5"));
    file.ApplyAttribute(path.get(), "offset", QByteArray("0.5"));
    file.ApplyAttribute(rect.get(), "offset", QByteArray("50%"));
    file.ApplyAttribute(rect.get(), "x", QByteArray("10 20"));
    file.ApplyAttribute(path.get(), "d", QByteArray("M1 2L3 4"));
    file.ApplyAttribute(rect.get(), "d", QByteArray("M1 2L3 4"));
    file.ApplyAttribute(rect.get(), "offset", QByteArray("half"));
    // A null node must be accepted without effect.
    file.ApplyAttribute(nullptr, "x", QByteArray("1"));

    EXPECT_EQ(path->properties["fill"].value<QColor>(), QColor(255, 0, 0));
    // As an attribute the stroke width is parsed into a length, whereas a style rule leaves it as
    // text.
    EXPECT_EQ(SVG::LengthOf(path->properties["stroke-width"]).value, 2.5);
    EXPECT_EQ(path->properties["opacity"], QVariant(QByteArray("0.5")));
    // A plain number for offset is a fraction: 0.5 is stored as 50 percent.
    for (const SvgNodePtr& node : {path}) {
        const SVG::Length l = SVG::LengthOf(node->attributes["offset"]);
        EXPECT_EQ(l.unit, uint32_t(Percent));
        EXPECT_EQ(l.value, 50.0);
    }
    // The unreadable "half" came after a valid 50%, and the earlier value must not survive it.
    EXPECT_FALSE(rect->attributes["offset"].isValid());
    EXPECT_EQ(rect->attributes["x"].toList().size(), 2);
    // On a path, d becomes a list of commands, here M and L; on the rect it stays text.
    EXPECT_EQ(path->attributes["d"].toList().size(), 2);
    EXPECT_EQ(qvariant_cast<SVG::Command>(path->attributes["d"].toList()[1]).command, 'L');
    EXPECT_EQ(rect->attributes["d"], QVariant(QByteArray("M1 2L3 4")));
}

// Only the first text child is read, so .b never appears, and text inside a CDATA child counts as
// well. A child element of another name adds nothing. The calls append to the same vector, which
// ends with one rule from each of the first two.
TEST(SvgStyles, StyleElementContent)
{
    InMemory memory;
    std::vector<StyleRule> rules;
    XmlNodeData plain("style");
    plain.AddChild(std::make_shared<XmlSimpleData>(QByteArray(".a { fill: red }")));
    plain.AddChild(std::make_shared<XmlSimpleData>(QByteArray(".b { fill: red }")));
    memory.file.ReadStyleElement(rules, plain);
    XmlNodeData wrapped("style");
    auto cdata = std::make_shared<XmlNodeData>("CDATA");
    cdata->AddChild(std::make_shared<XmlSimpleData>(QByteArray("rect { stroke: blue }")));
    wrapped.AddChild(cdata);
    memory.file.ReadStyleElement(rules, wrapped);
    XmlNodeData element("style");
    element.AddChild(std::make_shared<XmlNodeData>("g"));
    memory.file.ReadStyleElement(rules, element);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].selector, QByteArray(".a"));
    EXPECT_EQ(rules[1].selector, QByteArray("rect"));
}

// The id is set both as a field and as an attribute; the attribute lets a test see whether a link
// overwrites it. Without a link the node has no xlink:href at all.
SvgNodePtr gradient(const char* tag, const char* id, int stops, const char* link = nullptr)
{
    SvgNodePtr node = SvgNodeData::Create(tag);
    node->id = id;
    node->SetAttribute("id", QByteArray(id));
    for (int i = 0; i < stops; ++i)
        node->AppendChild(SvgNodeData::Create("stop"));
    if (link)
        node->SetAttribute("xlink:href", QByteArray(link));
    return node;
}

// A node's own attributes win over linked ones, so x1 stays 1 while gradientUnits is taken over.
// Stops are taken only from a target with two or more, so single gets x2 but no children. Across
// gradient types r is not taken, yet the three stops join the one already there, making 4.
TEST(SvgReferences, LinksTakeAttributesAndTwoOrMoreStops)
{
    InMemory memory;
    SvgFileStruct& file = memory.file;
    file.definitions["base"] = gradient("linearGradient", "base", 2);
    file.definitions["base"]->SetAttribute("x1", QByteArray("5"));
    file.definitions["base"]->SetAttribute("gradientUnits", QByteArray("userSpaceOnUse"));
    file.definitions["one"] = gradient("linearGradient", "one", 1);
    file.definitions["one"]->SetAttribute("x2", QByteArray("7"));
    file.definitions["radial"] = gradient("radialGradient", "radial", 3);
    file.definitions["radial"]->SetAttribute("r", QByteArray("9"));
    file.definitions["same"] = gradient("linearGradient", "same", 0, "#base");
    file.definitions["same"]->SetAttribute("x1", QByteArray("1"));
    file.definitions["single"] = gradient("linearGradient", "single", 0, "#one");
    file.definitions["other"] = gradient("linearGradient", "other", 1, "#radial");
    file.definitions["missing"] = gradient("linearGradient", "missing", 0, "#nowhere");

    EXPECT_EQ(file.ResolveReference("nowhere"), nullptr);
    const SvgNodePtr same = file.ResolveReference("same");
    EXPECT_EQ(same->attributes["x1"], QVariant(QByteArray("1")));
    EXPECT_EQ(same->attributes["gradientUnits"], QVariant(QByteArray("userSpaceOnUse")));
    EXPECT_EQ(same->attributes["id"], QVariant(QByteArray("same")));
    ASSERT_EQ(same->children.size(), 2u);
    // The copied stops must point to the copy as their parent, not to the definition they came
    // from.
    EXPECT_EQ(same->children[0]->parent, same.get());

    const SvgNodePtr single = file.ResolveReference("single");
    EXPECT_EQ(single->attributes["x2"], QVariant(QByteArray("7")));
    EXPECT_TRUE(single->children.empty());

    const SvgNodePtr other = file.ResolveReference("other");
    EXPECT_FALSE(other->attributes.count("r"));
    EXPECT_EQ(other->children.size(), 4u);

    // A link to an unknown id still yields the copy of the node itself.
    EXPECT_TRUE(file.ResolveReference("missing"));
    // Copies are fresh: changing one leaves the definition as it was.
    same->attributes["x1"] = QByteArray("99");
    EXPECT_EQ(file.ResolveReference("same")->attributes["x1"], QVariant(QByteArray("1")));
}

// Following a, b and c collects 2 + 2 + 2 stops and ends on meeting a again; a node linked to
// itself keeps its own two. Afterwards following must be empty, or later calls would take those
// ids for part of a cycle.
TEST(SvgReferences, CyclesEndAndCopiesHaveABudget)
{
    InMemory memory;
    SvgFileStruct& file = memory.file;
    file.definitions["a"] = gradient("linearGradient", "a", 2, "#b");
    file.definitions["b"] = gradient("linearGradient", "b", 2, "#c");
    file.definitions["c"] = gradient("linearGradient", "c", 2, "#a");
    file.definitions["self"] = gradient("linearGradient", "self", 2, "#self");
    const SvgNodePtr a = file.ResolveReference("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->children.size(), 6u);
    EXPECT_EQ(file.ResolveReference("self")->children.size(), 2u);
    EXPECT_TRUE(file.following.empty());

    SvgNodePtr big = SvgNodeData::Create("g");
    for (int i = 0; i < 1000; ++i)
        big->AppendChild(SvgNodeData::Create("rect"));
    file.definitions["big"] = big;
    // The copies made above have already been counted, so the counter starts again from 0. One
    // copy of big costs 1001 nodes, the g and its 1000 children. The loop makes as many copies as
    // fit in MaxCopiedNodes, and the next one must throw.
    file.copiedNodes = 0;
    for (uint64_t i = 0; i < MaxCopiedNodes / 1001; ++i)
        file.ResolveReference("big");
    EXPECT_THROW(file.ResolveReference("big"), FileFormatError);
}

} // namespace
