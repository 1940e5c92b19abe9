/*
 * Walks small SVG fragments into node trees and checks the tree's shape, its properties and
 * transforms, and the bounds of its content. Each test builds a Walked, which wraps the fragment
 * in an svg root, parses it through a buffer and keeps the file structure, the style rules and the
 * root node together. The checks then read the root's element children in document order, or the
 * definitions filed while walking. Fragments that would copy or recurse too much must end in a
 * FileFormatError out of Walked's constructor.
 */
#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"

#include <QBuffer>
#include <QColor>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DAffineTransform;
using Zenfa::DPoint;

namespace {

struct Walked {
    // Members are initialised in the order of their declaration below: buffer points at bytes, and
    // the comma operator opens the buffer before file receives it. Declaring file ahead of either
    // would hand it a device that is not yet built.
    explicit Walked(const QByteArray& svg)
        : bytes("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>" + svg + "</svg>"), buffer(&bytes),
          file((buffer.open(QIODevice::ReadOnly), &buffer))
    {
        const XmlDataPtr document = ReadDocument(file);
        root = file.BuildNode(document->GetChild("svg"), rules);
    }
    // The children of the root that are elements.
    std::vector<SvgNodePtr> elements() const
    {
        // Character data has an empty tagName and is left out, so the indices in the tests count
        // elements alone.
        std::vector<SvgNodePtr> out;
        for (const SvgNodePtr& child : root->children)
            if (!child->tagName.isEmpty())
                out.push_back(child);
        return out;
    }
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
    std::vector<StyleRule> rules;
    SvgNodePtr root;
};

QByteArray tags(const std::vector<SvgNodePtr>& nodes)
{
    QByteArray out;
    for (const SvgNodePtr& n : nodes)
        out += (out.isEmpty() ? "" : " ") + (n->tagName.isEmpty() ? QByteArray("#text") : n->tagName);
    return out;
}

DPoint origin(const SvgNodePtr& node)
{
    return node->TotalTransform().map(0, 0);
}

TEST(SvgTree, UseElementsBecomeCopies)
{
    Walked w("<defs><rect id='a' transform='translate(1 2)' fill='blue' width='3'/></defs>"
             "<use xlink:href='#a' x='10' y='5' fill='red'/><use xlink:href='#a' x='10' y='5'/>"
             "<use xlink:href='#a' x='10px'/><use xlink:href='#nowhere'/><use x='4'/>"
             "<use xlink:href='#a' id='u' display='none'/>");
    const auto e = w.elements();
    ASSERT_EQ(tags(e), "rect rect rect use rect");
    // The use's x and y add to the definition's own translate: 10 + 1 and 5 + 2.
    EXPECT_EQ(origin(e[0]), DPoint(11, 7));
    EXPECT_NE(e[0].get(), e[1].get());
    EXPECT_EQ(e[0]->Property("fill").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(e[1]->Property("fill").value<QColor>(), QColor(0, 0, 255));
    EXPECT_TRUE(e[0]->id.isEmpty());
    // "10px" is no plain number.
    EXPECT_EQ(origin(e[2]), DPoint(1, 2));
    EXPECT_EQ(e[4]->id, QByteArray("u"));
    EXPECT_TRUE(e[4]->hidden);
    EXPECT_FALSE(e[0]->hidden);
    ASSERT_EQ(w.file.definitions.count("a"), 1u);
    // The filed definition has no parent: the nodes in the tree are copies of it.
    EXPECT_EQ(w.file.definitions["a"]->parent, nullptr);
}

TEST(SvgTree, UsesOutsideDefsBuildAfreshWithTheCallersRules)
{
    Walked w("<style>.c { fill: #00ff00 }</style><g><use xlink:href='#r'/></g>"
             "<rect id='r' class='c'/><g id='loop'><use xlink:href='#loop'/></g>");
    const auto e = w.elements();
    ASSERT_EQ(tags(e), "g rect g");
    ASSERT_EQ(e[0]->children.size(), 1u);
    // The class rule reaches the copy, although r stands after the use that names it.
    EXPECT_EQ(e[0]->children[0]->Property("fill").value<QColor>(), QColor(0, 255, 0));
    // The use inside the group it names: the inner repeat of the same use is unresolvable.
    ASSERT_EQ(e[2]->children.size(), 1u);
    EXPECT_EQ(e[2]->children[0]->tagName, QByteArray("g"));
    EXPECT_TRUE(e[2]->children[0]->children.empty());
}

TEST(SvgTree, ElementsDisplayAndCharacterData)
{
    Walked w("<g display='none'><rect/></g><g display=' none'>a<rect/>b<!--c--></g>"
             "<metadata><rect/></metadata><defs><rect id='x'/></defs><defs><rect id='y'/></defs>"
             "<use xlink:href='#y'/>");
    const auto e = w.elements();
    // The hidden group stays, marked, to become a hidden layer; " none" is no keyword.
    ASSERT_EQ(tags(e), "g g rect");
    EXPECT_TRUE(e[0]->hidden);
    EXPECT_EQ(tags(e[0]->children), "rect");
    EXPECT_FALSE(e[1]->hidden);
    // These are "a", the rect, "b" and the comment's "c": a comment's content is kept as character
    // data too.
    EXPECT_EQ(tags(e[1]->children), "#text rect #text #text");
    EXPECT_EQ(w.file.ReadValueBytes(e[1]->children[2]->content), QByteArray("b"));
    EXPECT_EQ(w.file.ReadValueBytes(e[1]->children[3]->content), QByteArray("c"));
    EXPECT_EQ(e[1]->attributes["display"], QVariant(QByteArray(" none")));
    // Only the first defs files definitions; "y" still resolves through its XML element.
    EXPECT_EQ(w.file.definitions.count("x"), 1u);
    EXPECT_EQ(w.file.definitions.count("y"), 0u);
}

TEST(SvgTree, NestedSvgIsShiftedNotScaled)
{
    Walked w("<svg x='3' viewBox='10 10 100 50' width='200' height='200'><rect/></svg>"
             "<svg viewBox='10 10 0 50'><rect/></svg>");
    const auto e = w.elements();
    ASSERT_EQ(tags(e), "svg svg");
    const DAffineTransform& m = e[0]->transform;
    // x 3 less the viewBox origin 10 is -7, and 0 less 10 is -10. The point (1, 1) lands just one
    // unit further, although 200 over 100 would suggest a scale of 2.
    EXPECT_EQ(m.map(0, 0), DPoint(-7, -10));
    EXPECT_EQ(m.map(1, 1), DPoint(-6, -9));
    // A viewBox of zero width leaves the identity, without even the shift by 10.
    EXPECT_EQ(e[1]->transform, DAffineTransform());
}

TEST(SvgTree, TextPathsFollowAnUnpaintedCopy)
{
    Walked w("<defs><path id='p' d='M0 0L10 0' fill='red'/></defs>"
             "<text font-size='20' fill='blue'><textPath xlink:href='#p'>a</textPath></text>"
             "<text><textPath xlink:href='#p'>b</textPath></text>"
             "<text transform='scale(2)'><textPath xlink:href='#p'>c</textPath></text>");
    const auto e = w.elements();
    ASSERT_EQ(tags(e), "path text text path text");
    // The first two texts link to one shared copy, which stands ahead of both; the links are
    // compared by address.
    EXPECT_EQ(e[1]->pathLink, e[0].get());
    EXPECT_EQ(e[2]->pathLink, e[0].get());
    EXPECT_FALSE(e[0]->Property("fill").value<QColor>().isValid());
    EXPECT_FALSE(e[0]->Property("stroke").value<QColor>().isValid());
    EXPECT_TRUE(e[0]->id.isEmpty());
    // The path in the defs sets no font size, but the first text does.
    EXPECT_EQ(e[0]->properties.count("font-size"), 1u);
    // A text with a transform gets a copy of its own, mapped by it; the text keeps none.
    EXPECT_EQ(e[4]->pathLink, e[3].get());
    EXPECT_EQ(e[3]->transform.map(1, 1), DPoint(2, 2));
    EXPECT_EQ(e[4]->transform, DAffineTransform());
}

TEST(SvgTree, ContentBounds)
{
    const struct {
        const char* svg;
        // Left, top, right, bottom. An odd last number in points is dropped, so the polygon spans
        // 1 to 3 by 2 to 4, and the line widens that to {-1, 0, 3, 9}. Curves count by their end
        // points: control points at 100 and -100 still leave {1, 1, 7, 6}. The text adds nothing.
        double box[4];
    } cases[] = {
        {"<g transform='translate(5 0)'><rect x='10' y='20' width='30' height='40'/></g>", {15, 20, 45, 60}},
        {"<rect width='30' height='40'/>", {30, 40, 30, 40}},
        {"<circle cx='10' cy='10' r='5'/><ellipse cx='50' cy='0' rx='2' ry='1'/>", {5, -1, 52, 15}},
        {"<polygon points='1 2 3 4 5'/><line x1='-1' x2='0' y1='0' y2='9'/>", {-1, 0, 3, 9}},
        {"<path d='M1 1C100 100 -100 -100 5 6Q50 50 7 2Z'/>", {1, 1, 7, 6}},
        {"<text x='5' y='5'>t</text>", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        Walked w(c.svg);
        double box[4] = {0, 0, 0, 0};
        w.file.CollectBounds(w.root.get(), box);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(box[i], c.box[i]) << i;
    }
}

// Thirty levels of definitions, each using the one below twice, would build 2^30 nodes; a chain
// of 300 uses built afresh would recurse 300 deep.
TEST(SvgTree, CopiesAndReferenceChainsAreBounded)
{
    QByteArray doubling = "<defs><rect id='d0'/>";
    for (int i = 1; i <= 30; ++i)
        doubling += "<g id='d" + QByteArray::number(i) + "'><use xlink:href='#d" + QByteArray::number(i - 1) +
                    "'/><use xlink:href='#d" + QByteArray::number(i - 1) + "'/></g>";
    doubling += "</defs><use xlink:href='#d30'/>";
    EXPECT_THROW(Walked{doubling}, FileFormatError);

    // These groups stand outside defs, so what grows is the depth of the recursion, not the number
    // of nodes.
    QByteArray chain = "<rect id='c0'/>";
    for (int i = 1; i <= 300; ++i)
        chain += "<g id='c" + QByteArray::number(i) + "'><use xlink:href='#c" + QByteArray::number(i - 1) + "'/></g>";
    chain += "<use xlink:href='#c300'/>";
    EXPECT_THROW(Walked{chain}, FileFormatError);
}

} // namespace
