/*
 * Turns the textual parts of SVG styling into node data. Presentation attributes go through
 * ApplyAttribute into a node's properties or attributes, while style sheet rules and the style
 * attribute are merged by ApplyStyleRules into the separate styleProperties and styleAttributes
 * maps, weakest selector first. ResolveReference hands out copies of defined nodes, filled up from
 * the nodes they link to. Each copy is first charged to a node budget held in SvgFileStruct,
 * together with the stack of ids being followed, so nested or circular references end.
 */
#include "formats/svg/SvgStyling.h"

#include "document/LayerGeometry.h"
#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/XmlReader.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DAffineTransform;

namespace {

// A finite number, or false.
bool number(const QByteArray& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A missing argument and one that does not parse are treated alike: both give the fallback.
double numberOr(const QList<QByteArray>& args, qsizetype i, double fallback)
{
    double v = 0;
    return i < args.size() && number(args[i], v) ? v : fallback;
}

// Points are row vectors here, so the offsets sit in the third row, and the left factor of a
// product acts first.
DAffineTransform translation(double tx, double ty)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

// The matrix of one transform piece; false when it is ignored.
bool pieceMatrix(const QByteArray& piece, DAffineTransform& k)
{
    // The prefix length counts the opening bracket too: "translate" has 9 letters, so its
    // arguments start at 10.
    static const struct {
        const char* keyword;
        int prefix;
    } keywords[] = {{"translate", 10}, {"rotate", 7}, {"scale", 6}, {"skewX", 6}, {"skewY", 6}, {"matrix", 7}};
    for (int kind = 0; kind < 6; ++kind) {
        if (!piece.startsWith(keywords[kind].keyword))
            continue;
        const int prefix = keywords[kind].prefix;
        // Without a closing bracket the arguments run to the end of the piece. split gives at
        // least one entry, even for empty text, so args[0] below exists.
        const qsizetype close = piece.indexOf(')', prefix);
        const QList<QByteArray> args =
            piece.mid(prefix, close < 0 ? -1 : close - prefix).simplified().split(' ');
        double a = 0;
        // The first five kinds need a valid first number; "matrix" checks its own argument count
        // further down.
        if (kind < 5 && !number(args[0], a))
            return false;
        const double radians = a * M_PI / 180.0;
        switch (kind) {
        case 0:
            k = translation(a, numberOr(args, 1, 0.0));
            return true;
        case 1: {
            // A centre counts only when both of its coordinates are given; otherwise the turn is
            // about the origin.
            const double cx = args.size() >= 3 ? numberOr(args, 1, 0.0) : 0.0;
            const double cy = args.size() >= 3 ? numberOr(args, 2, 0.0) : 0.0;
            const double c = std::cos(radians), s = std::sin(radians);
            // Moves the centre to the origin, turns, and moves it back. With "rotate(90 10 0)" the
            // point (10, 0) stays put and (0, 0) goes to (10, -10).
            k = multiplyTransforms(
                multiplyTransforms(translation(-cx, -cy), DAffineTransform(c, s, 0, -s, c, 0, 0, 0, 1)),
                translation(cx, cy));
            return true;
        }
        case 2:
            // With one argument the y factor repeats the x factor, so "scale(2)" is uniform.
            k = DAffineTransform(a, 0, 0, 0, numberOr(args, 1, a), 0, 0, 0, 1);
            return true;
        case 3:
            k = DAffineTransform(1, 0, 0, std::tan(radians), 1, 0, 0, 0, 1);
            return true;
        case 4:
            k = DAffineTransform(1, std::tan(radians), 0, 0, 1, 0, 0, 0, 1);
            return true;
        default:
            if (args.size() < 6)
                return false;
            // An entry that does not parse takes the identity's value at that place.
            k = DAffineTransform(numberOr(args, 0, 1), numberOr(args, 1, 0), 0, numberOr(args, 2, 0),
                                 numberOr(args, 3, 1), 0, numberOr(args, 4, 0), numberOr(args, 5, 0), 1);
            return true;
        }
    }
    return false;
}

} // namespace

void ParseTransformList(DAffineTransform& m, const QByteArray& text)
{
    // The test is negated so that a NaN determinant, for which every comparison is false, also
    // resets the matrix.
    if (!(std::fabs(m.determinant()) > double(0.000001f)))
        m = DAffineTransform();
    QByteArray prepared = text;
    // Commas become blanks first, so that the only commas left are those set after each ")".
    // "translate(10,20) scale(2)" then splits into "translate(10 20)", "scale(2)" and an empty
    // piece, which is skipped.
    prepared.replace(',', ' ').replace(")", "),");
    for (const QByteArray& raw : prepared.split(',')) {
        const QByteArray piece = raw.simplified();
        DAffineTransform k;
        if (!piece.isEmpty() && pieceMatrix(piece, k))
            m = multiplyTransforms(k, m);
    }
}

void SplitDeclarations(std::vector<StyleDeclaration>& declarations, const QByteArray& text)
{
    for (const QByteArray& piece : text.split(';')) {
        const QList<QByteArray> parts = piece.split(':');
        declarations.push_back({parts.first().trimmed(), parts.last().trimmed()});
    }
}

unsigned SelectorSpecificity(const QByteArray& selector)
{
    // The style attribute is given an empty selector by ApplyStyleRules; this weight sorts it
    // behind the usual rules.
    if (selector.isEmpty())
        return 1000;
    if (selector == "*")
        return 0;
    // A marker only sets the weight to come; it is counted once a name character follows. "g#a
    // .b:hover" adds 0, 100, 10 and 10, giving 120.
    unsigned total = 0, current = 0, weight = 0;
    for (const char c : selector) {
        unsigned next = 0;
        if (XmlBytes::IsSpace(uint8_t(c)) || c == '>')
            next = 0;
        else if (c == '#')
            next = 100;
        else if (c == '.' || c == ':')
            next = 10;
        else {
            current = weight;
            continue;
        }
        total += current;
        current = 0;
        weight = next;
    }
    return total + current;
}

bool SelectorMatches(const SvgNodeData* node, const QByteArray& selector)
{
    // Characters other than "." and "#" go into the part being read, so "g > a" becomes one
    // element name that equals no tag. An empty selector leaves all parts empty and matches every
    // node, as the style attribute requires.
    QByteArray element, className, id;
    bool inClass = false, inId = false;
    for (const char c : selector) {
        if (c == '.')
            inClass = true;
        else if (c == '#')
            inId = true;
        else if (inClass)
            className.append(c);
        else if (inId)
            id.append(c);
        else
            element.append(c);
    }
    if (!element.isEmpty() && (!node || element != node->tagName))
        return false;
    if (!className.isEmpty() && (!node || !node->classes.contains(className)))
        return false;
    return id.isEmpty() || (node && id == node->id);
}

} // namespace Zenfa::Document::FileFormat

namespace Zenfa::Document::FileFormat {

namespace {

QVariant percentValue(const QByteArray& bytes)
{
    // A length that does not parse is stored as an invalid variant, not as zero.
    const SVG::Length length = ParsePercent(bytes);
    return length.unit == Invalid ? QVariant() : QVariant::fromValue(length);
}

// The nodes of the subtree, and its depth in `deepest`; stops counting past the budget or the
// depth bound.
uint64_t nodeCount(const SvgNodeData& node, int depth, int limit, int& deepest)
{
    // The depth is recorded before the bound is tested, so a tree that is too deep leaves limit +
    // 1 here and ChargeCopy can detect it.
    deepest = std::max(deepest, depth);
    if (depth > limit)
        return 1;
    uint64_t n = 1;
    // Once the count is over the budget its exact value no longer matters, so further children are
    // not visited.
    for (const SvgNodePtr& child : node.children)
        if (child && n <= MaxCopiedNodes)
            n += nodeCount(*child, depth + 1, limit, deepest);
    return n;
}

} // namespace

void SvgFileStruct::ApplyAttribute(SvgNodeData* node, const QByteArray& name, const QVariant& value)
{
    if (!node)
        return;
    // Known properties are tested first, so a name that is both a property and a length ends up
    // among the properties. Path data is parsed only on a "path" element; elsewhere "d" is kept as
    // it came.
    if (DefaultProperties().count(name)) {
        if (IsPaintAttribute(name))
            node->SetProperty(name, ParsePaint(value));
        else if (IsLengthAttribute(name))
            node->SetProperty(name, ParseLengthList(ReadValueBytes(value)));
        else
            node->SetProperty(name, value);
    } else if (name == "offset") {
        node->SetAttribute(name, percentValue(ReadValueBytes(value)));
    } else if (IsLengthAttribute(name)) {
        node->SetAttribute(name, ParseLengthList(ReadValueBytes(value)));
    } else if (name == "d" && node->tagName == "path") {
        node->SetAttribute(name, ParsePathData(value, *this));
    } else {
        node->SetAttribute(name, value);
    }
}

void SvgFileStruct::ReadStyleElement(std::vector<StyleRule>& rules, const XmlData& style)
{
    // The sheet's text is a child with an empty name, either inside a CDATA node or directly below
    // the element. Only the first child is looked at.
    const XmlDataPtr cdata = style.GetChild(QByteArrayLiteral("CDATA"));
    const XmlDataPtr text = cdata ? cdata->GetChildAt(0) : style.GetChildAt(0);
    if (text && text->GetName().isEmpty())
        ParseStyleSheet(*this, rules, text->GetValue());
}

void SvgFileStruct::ApplyStyleRules(SvgNodeData* node, const std::vector<StyleRule>& rules,
                                    const std::vector<StyleDeclaration>& styleAttribute)
{
    if (!node)
        return;
    // Works on a copy, so the node's own style attribute does not leak into the rules used for
    // other nodes.
    std::vector<StyleRule> sorted = rules;
    if (!styleAttribute.empty())
        sorted.push_back({QByteArray(), styleAttribute});
    // Later writes replace earlier ones, so the strongest selector must come last. The stable sort
    // keeps rules of equal weight in sheet order, letting the later rule win.
    std::stable_sort(sorted.begin(), sorted.end(), [](const StyleRule& a, const StyleRule& b) {
        return SelectorSpecificity(a.selector) < SelectorSpecificity(b.selector);
    });
    for (const StyleRule& rule : sorted) {
        if (!SelectorMatches(node, rule.selector))
            continue;
        for (const StyleDeclaration& d : rule.declarations) {
            // Length properties stay as bytes here, whereas ApplyAttribute parses them, so readers
            // of a property meet both forms.
            if (DefaultProperties().count(d.name))
                node->styleProperties[d.name] = IsPaintAttribute(d.name) ? ParsePaint(d.value) : QVariant(d.value);
            else if (d.name == "offset")
                node->styleAttributes[d.name] = percentValue(d.value);
            else if (IsLengthAttribute(d.name))
                node->styleAttributes[d.name] = ParseLengthList(d.value);
            else
                node->styleAttributes[d.name] = d.value;
        }
    }
}

void SvgFileStruct::ChargeCopy(const SvgNodeData& original)
{
    // The allowed depth shrinks as the build is nested deeper. The node count adds up over all
    // calls on this file object, so many small copies can exhaust it as well as one large one.
    const int limit = 2 * MaxXmlDepth - buildDepth;
    int deepest = 0;
    copiedNodes += nodeCount(original, 0, limit, deepest);
    if (copiedNodes > MaxCopiedNodes || deepest > limit)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

SvgNodePtr SvgFileStruct::ResolveReference(const QByteArray& id)
{
    const auto found = definitions.find(id);
    if (found == definitions.end() || !found->second)
        return {};
    // Charged before copying, so a subtree over the limit throws without being duplicated.
    ChargeCopy(*found->second);
    auto copy = std::make_shared<SvgNodeData>(*found->second);
    const auto link = copy->attributes.find(QByteArrayLiteral("xlink:href"));
    if (link == copy->attributes.end())
        return copy;
    // Drops the leading "#" of the link.
    const QByteArray target = ReadValueBytes(link->second).mid(1);
    // Ends circular links: if a links to b and b to a, resolving a pushes a, and b then finds its
    // target in the list and returns its plain copy. The size test bounds long chains.
    if (following.size() >= size_t(MaxXmlDepth) ||
        std::find(following.begin(), following.end(), id) != following.end() ||
        std::find(following.begin(), following.end(), target) != following.end() || target == id)
        return copy;
    following.push_back(id);
    SvgNodePtr base;
    try {
        base = ResolveReference(target);
    } catch (...) {
        // The list outlives this call, so the id must be removed on failure too, or later look-ups
        // would take it for a cycle.
        following.pop_back();
        throw;
    }
    following.pop_back();
    // The copy's own attributes win, and only a base with the same tag passes any on. The base was
    // resolved first, so it already carries what it took from its own link.
    if (base && base->tagName == copy->tagName)
        for (const auto& [name, value] : base->attributes)
            if (name != "xlink:href" && !copy->attributes.count(name))
                copy->attributes[name] = base->Attribute(name);
    // Children are taken whatever the base's tag, after the copy's own, but a base with a single
    // child passes none on.
    if (base && base->children.size() >= 2)
        for (const SvgNodePtr& child : base->children)
            copy->AppendChild(child);
    return copy;
}

} // namespace Zenfa::Document::FileFormat
