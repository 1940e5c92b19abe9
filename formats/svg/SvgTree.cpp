/*
 * Turns the parsed XML of an SVG file into a tree of SvgNodeData and measures how much room that
 * tree takes. BuildNode does the recursion: it reads an element's "defs" and style rules first,
 * then its attributes, then its children, handing the rules down. ReadDefs files finished nodes by
 * id in definitions, "use" elements and texts on a path fetch their targets by reference, and
 * instances remembers which target already stands unmoved in the tree. CollectBounds works
 * afterwards on the built nodes only and widens one rectangle over everything visible.
 */
#include "document/LayerGeometry.h"
#include "formats/FileFormatError.h"
#include "formats/svg/PathData.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgStyling.h"
#include "formats/svg/XmlReader.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DAffineTransform;

namespace {

// The offset sits in the last row because points are row vectors here: CollectBounds computes X as
// x * m11 + y * m21 + m31.
DAffineTransform translation(double x, double y)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, x, y, 1);
}

bool isIdentity(const DAffineTransform& m)
{
    return m == DAffineTransform();
}

// Keeps the walk's depth for the nodes built below it.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth(depth)
    {
        // A destructor does not run for an object whose constructor throws, so the count is taken
        // back before raising the error. Otherwise buildDepth would stay one too high after a file
        // nested too deeply.
        if (++depth > MaxXmlDepth) {
            --depth;
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
    }
    ~DepthGuard() { --depth; }
    int& depth;
};

// Elements that display takes away: the containers and graphics elements, each of which becomes a
// layer, and the text sub-elements. Display has no effect on the others (gradients and their
// stops, clip paths, markers), which paint wherever they are referenced.
bool isLayerElement(const QByteArray& tag)
{
    static const char* const tags[] = {"svg",     "g",    "switch",   "use",     "path",  "rect", "circle",
                                       "ellipse", "line", "polyline", "polygon", "image", "text"};
    return std::any_of(std::begin(tags), std::end(tags), [&](const char* t) { return tag == t; });
}

bool isTextPart(const QByteArray& tag)
{
    return tag == "tspan" || tag == "textPath" || tag == "tref" || tag == "altGlyph";
}

// NaN stands for an end that has no value yet. It needs its own test, since std::min(NaN, v)
// compares false and would keep the NaN for good. From unset ends, 5 gives 5 to 5, and a following
// 2 gives 2 to 5.
void include(double& minimum, double& maximum, double v)
{
    minimum = std::isnan(minimum) ? v : std::min(minimum, v);
    maximum = std::isnan(maximum) ? v : std::max(maximum, v);
}

} // namespace

// Returns null when the element yields no node: a null element, a "use" without a usable target,
// or a hidden part of a text. Callers have to test for that. The rules list belongs to the caller
// and can grow here, through a "defs" child.
SvgNodePtr SvgFileStruct::BuildNode(const XmlDataPtr& element, std::vector<StyleRule>& rules)
{
    if (!element)
        return {};
    // Counts nested elements and followed references alike, since a "use" also comes back through
    // BuildNode.
    const DepthGuard guard(buildDepth);
    auto bytesOf = [&](const char* name) { return ReadValueBytes(element->GetAttribute(name)); };
    // A position read as a plain number: a unit suffix or a percentage gives 0.
    auto position = [&](const char* name) {
        return element->HasAttribute(name) ? ToUserUnits(QVariant(bytesOf(name)), 0.0, 0.0) : 0.0;
    };
    const QByteArray id = bytesOf("id");
    DAffineTransform m;
    if (element->HasAttribute("transform"))
        ParseTransformList(m, bytesOf("transform"));
    const QByteArray tag = element->GetName();

    if (tag == "use" && element->HasAttribute("xlink:href")) {
        // Drops the leading "#": "#a" looks up the id "a".
        const QByteArray reference = bytesOf("xlink:href").mid(1);
        // Stops a reference that leads back to itself. If the group "a" holds a "use" of "#a",
        // building the group puts "a" on the list, and the inner "use" finds it there and yields
        // nothing instead of recursing until the depth limit fails the whole file.
        if (std::find(usesBuilding.begin(), usesBuilding.end(), reference) != usesBuilding.end())
            return {};
        SvgNodePtr u = ResolveReference(reference);
        // The fallback when ResolveReference gives nothing: the target is built on the spot from
        // its XML element, found by id.
        const auto xml = elementsById.find(reference);
        if (!u && xml != elementsById.end()) {
            usesBuilding.push_back(reference);
            try {
                u = BuildNode(xml->second, rules);
            } catch (...) {
                // The entry has to go on failure too, or later uses of the same target would be
                // taken for a cycle.
                usesBuilding.pop_back();
                throw;
            }
            usesBuilding.pop_back();
            // A fresh build is a copy too (copies inside it count again: the budget errs low).
            if (u)
                ChargeCopy(*u);
        }
        if (!u)
            return {};
        // Assigned even when empty, so that the placed node does not carry the id of its target a
        // second time.
        u->id = id;
        if (element->HasAttribute("display") && ReadValueBytes(element->GetAttribute("display")) == "none")
            u->hidden = true;
        if (element->HasAttribute("style")) {
            std::vector<StyleDeclaration> own;
            SplitDeclarations(own, bytesOf("style"));
            // From the style of a "use" only display is looked at here; trimming lets "display :
            // none" match as well.
            for (const StyleDeclaration& d : own)
                if (d.name.trimmed() == "display" && d.value.trimmed() == "none")
                    u->hidden = true;
        }
        for (int i = 0; i < element->GetAttributeCount(); ++i) {
            const QByteArray name = element->GetAttributeName(i);
            // These are either dealt with by hand around this loop or, like class, not passed on.
            // The remaining attributes of the "use" go onto the node it places.
            static const char* const skipped[] = {"id",    "x",         "y",          "class",
                                                  "style", "transform", "xlink:href", "display"};
            if (std::none_of(std::begin(skipped), std::end(skipped),
                             [&](const char* s) { return name == s; }))
                ApplyAttribute(u.get(), name, element->GetAttribute(name));
        }
        m = multiplyTransforms(translation(position("x"), position("y")), m);
        if (!isIdentity(m))
            u->transform = multiplyTransforms(u->TotalTransform(), m);
        else if (!instances.count(reference))
            instances[reference] = u.get();
        return u;
    }

    SvgNodePtr n = SvgNodeData::Create(tag);
    if (tag == "svg") {
        m = multiplyTransforms(translation(position("x"), position("y")), m);
        if (element->HasAttribute("viewBox")) {
            double box[4];
            // Only the box's first corner has an effect: it is moved to the origin. The other two
            // values just have to be greater, which rejects an empty or reversed box; they scale
            // nothing.
            if (ParseViewBox(QString::fromLatin1(bytesOf("viewBox")), box) && box[0] < box[2] &&
                box[1] < box[3])
                m = multiplyTransforms(translation(-box[0], -box[1]), m);
        }
    }
    if (!id.isEmpty())
        n->id = id;
    if (element->HasAttribute("class"))
        n->SetClasses(bytesOf("class"));
    n->transform = m;
    std::vector<StyleDeclaration> declarations;
    if (element->HasAttribute("style"))
        SplitDeclarations(declarations, bytesOf("style"));
    // Has to come before the copy below and before the children: the copy then includes the rules
    // found in "defs", and the children find the definitions in place.
    if (const XmlDataPtr defs = element->GetChild("defs"))
        ReadDefs(defs, rules);
    // A copy, so that rules from this element's own "style" child reach the element and its
    // descendants but not its siblings. Rules that ReadDefs added went into the caller's list and
    // do reach the siblings that follow.
    std::vector<StyleRule> local = rules;
    if (const XmlDataPtr style = element->GetChild("style"))
        ReadStyleElement(local, *style);
    for (int i = 0; i < element->GetAttributeCount(); ++i) {
        const QByteArray name = element->GetAttributeName(i);
        if (name == "id" || name == "class" || name == "style" || name == "transform")
            continue;
        const QVariant value = element->GetAttribute(name);
        if (name == "display" && ReadValueBytes(value) == "none")
            n->hidden = true;
        ApplyAttribute(n.get(), name, value);
    }
    // Comes after the attribute loop because in SVG a style rule outranks a presentation
    // attribute.
    ApplyStyleRules(n.get(), local, declarations);
    // Inkscape hides layers by style, not by attribute.
    const auto display = n->styleAttributes.find(QByteArrayLiteral("display"));
    if (display != n->styleAttributes.end() && ReadValueBytes(display->second).trimmed() == "none")
        n->hidden = true;
    // A hidden element that is a layer here stays, as a hidden layer, so that a hidden layer
    // saved comes back; a hidden part of a text draws nothing and cannot be hidden apart from its
    // text. Display does not apply to the other elements.
    if (n->hidden && isTextPart(tag))
        return {};
    if (!isLayerElement(tag))
        n->hidden = false;

    const int count = element->GetChildCount();
    for (int i = 0; i < count; ++i) {
        const XmlDataPtr child = element->GetChildAt(i);
        if (!child)
            continue;
        const QByteArray name = child->GetName();
        if (name == "style" || name == "defs" || name == "metadata")
            continue;
        // Children without a name are character data. Those that are XmlSimpleData become nodes
        // with an empty tag name, by which CollectBounds later tells them from elements.
        if (name.isEmpty()) {
            if (!dynamic_cast<const XmlSimpleData*>(child.get()))
                continue;
            SvgNodePtr text = SvgNodeData::Create(QByteArray());
            text->content = child->GetValue();
            n->AppendChild(text);
        } else if (name == "text") {
            // A text goes through BuildText because it may add two nodes to the parent, the path
            // it runs along and then itself.
            BuildText(*n, child, local);
        } else if (SvgNodePtr built = BuildNode(child, local)) {
            n->AppendChild(built);
        }
    }
    return n;
}

// Builds the text like any other element, then looks for a "textPath" child. If its reference
// resolves, the text is linked to a path node in the tree: the one already placed, or a new one
// added to the parent just before the text. Without a "textPath", or with one that cannot be
// resolved, the text is simply appended.
void SvgFileStruct::BuildText(SvgNodeData& parent, const XmlDataPtr& element, std::vector<StyleRule>& rules)
{
    const SvgNodePtr t = BuildNode(element, rules);
    if (!t)
        return;
    const XmlDataPtr textPath = element->GetChild("textPath");
    if (textPath) {
        // The text's own transform is cleared and goes to the path instead, where it is read again
        // from the attribute below.
        t->transform = DAffineTransform();
        if (textPath->HasAttribute("xlink:href")) {
            const QByteArray reference = ReadValueBytes(textPath->GetAttribute("xlink:href")).mid(1);
            if (const SvgNodePtr path = ResolveReference(reference)) {
                for (int i = 0; i < element->GetAttributeCount(); ++i) {
                    const QByteArray name = element->GetAttributeName(i);
                    static const char* const skipped[] = {"id",    "x",         "y",          "class",
                                                          "style", "transform", "xlink:href", "display",
                                                          "fill",  "stroke"};
                    if (std::none_of(std::begin(skipped), std::end(skipped),
                                     [&](const char* s) { return name == s; }))
                        ApplyAttribute(path.get(), name, element->GetAttribute(name));
                }
                DAffineTransform q;
                ParseTransformList(q, ReadValueBytes(element->GetAttribute("transform")));
                const auto known = instances.find(reference);
                if (known != instances.end())
                    t->pathLink = known->second;
                // Three cases remain apart. No transform and a placed path: that node is shared
                // and nothing is added. No transform and none placed: the path is added and
                // remembered for later texts. With a transform: the text gets a path of its own,
                // which is not remembered, as it lies elsewhere.
                if (!(isIdentity(q) && known != instances.end())) {
                    if (!isIdentity(q)) {
                        DAffineTransform total = path->TotalTransform();
                        PrependTransform(total, q);
                        path->transform = total;
                    }
                    // The added path only guides the text: it gives up its id and gets invalid
                    // colours as fill and stroke.
                    path->id.clear();
                    path->SetProperty("fill", QColor());
                    path->SetProperty("stroke", QColor());
                    parent.AppendChild(path);
                    t->pathLink = path.get();
                    if (isIdentity(q))
                        instances[reference] = path.get();
                }
            }
        }
    }
    parent.AppendChild(t);
}

// The rules go into the caller's list before any child is built, so the definitions are styled by
// them. Children without an id are built but not kept, and of two with the same id the later one
// replaces the earlier.
void SvgFileStruct::ReadDefs(const XmlDataPtr& defs, std::vector<StyleRule>& rules)
{
    if (!defs)
        return;
    if (const XmlDataPtr style = defs->GetChild("style"))
        ReadStyleElement(rules, *style);
    for (int i = 0; i < defs->GetChildCount(); ++i) {
        const XmlDataPtr child = defs->GetChildAt(i);
        if (!child || child->GetName() == "style")
            continue;
        const SvgNodePtr built = BuildNode(child, rules);
        if (built && !built->id.isEmpty())
            definitions[built->id] = built;
    }
}

// Widens bounds by the node's own extent, mapped through its total transform, and then by its
// children's. The extent is first gathered in the node's own coordinates. Returning early for a
// hidden node leaves out its whole subtree.
void SvgFileStruct::CollectBounds(const SvgNodeData* node, double bounds[4])
{
    // Hidden content draws nothing: it does not size the canvas.
    if (!node || node->hidden)
        return;
    const double unset = std::nan("");
    double minX = unset, minY = unset, maxX = unset, maxY = unset;
    bool any = false;
    if (node->box[0] < node->box[2] && node->box[1] < node->box[3]) {
        minX = node->box[0];
        minY = node->box[1];
        maxX = node->box[2];
        maxY = node->box[3];
        any = true;
    }
    const DAffineTransform g = node->TotalTransform();
    const double em = ToUserUnits(node->FontSize(), 100.0, 0.0);
    auto has = [&](const char* name) { return node->attributes.count(name) != 0; };
    auto length = [&](const char* name) { return ToUserUnits(node->Attribute(name), 100.0, em); };
    auto inX = [&](double v) {
        include(minX, maxX, v);
        any = true;
    };
    auto inY = [&](double v) {
        include(minY, maxY, v);
        any = true;
    };
    const QByteArray& tag = node->tagName;
    if (tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" || tag == "polyline" ||
        tag == "polygon") {
        double x = 0, y = 0;
        // The value is kept in x as well, because width is measured from it: x = 10 and width = 20
        // include 10 and 30.
        if (has("x"))
            inX(x = length("x"));
        if (has("y"))
            inY(y = length("y"));
        const double r = has("r") ? length("r") : 0.0;
        const double rx = has("rx") ? length("rx") : 0.0;
        const double ry = has("ry") ? length("ry") : 0.0;
        if (has("width"))
            inX(x + length("width"));
        if (has("height"))
            inY(y + length("height"));
        if (has("cx")) {
            const double cx = length("cx");
            // r and rx default to 0, so one loop serves circles and ellipses: cx = 50 with r = 5
            // and no rx gives 45, 50, 55 and 50, hence 45 to 55.
            for (const double v : {cx - r, cx - rx, cx + r, cx + rx})
                inX(v);
        }
        if (has("cy")) {
            const double cy = length("cy");
            for (const double v : {cy - r, cy - ry, cy + r, cy + ry})
                inY(v);
        }
        for (const char* name : {"x1", "x2"})
            if (has(name))
                inX(length(name));
        for (const char* name : {"y1", "y2"})
            if (has(name))
                inY(length(name));
        if (has("points")) {
            const QVariant points = node->Attribute("points");
            // A single value that is not a list is wrapped in one; it then makes no pair and adds
            // nothing. An odd last coordinate is dropped in the same way.
            const QVariantList list =
                points.userType() == QMetaType::QVariantList ? points.toList() : QVariantList{points};
            for (int i = 0; i + 1 < list.size(); i += 2) {
                inX(ToUserUnits(list[i], 100.0, em));
                inY(ToUserUnits(list[i + 1], 100.0, em));
            }
        }
    } else if (tag == "path" && has("d")) {
        for (const QVariant& item : node->Attribute("d").toList()) {
            const SVG::Command c = qvariant_cast<SVG::Command>(item);
            // Picks the end point of the segment: the second point of a quadratic curve, the third
            // of a cubic one. Control points do not count. The size test below skips a command
            // with too few points.
            const size_t index = c.command == 'Q' ? 1 : c.command == 'C' ? 2 : 0;
            if ((c.command == 'M' || c.command == 'L' || c.command == 'Z' || c.command == 'Q' ||
                 c.command == 'C') &&
                index < c.points.size()) {
                inX(c.points[index].x);
                inY(c.points[index].y);
            }
        }
    }
    if (any) {
        // All four corners are mapped, not just two, since a rotation or skew can make any of them
        // the outermost.
        const double corners[4][2] = {{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}};
        Zenfa::DPoint mapped[4];
        const bool projective = std::fabs(g.m13) > double(0.000001f) ||
                                std::fabs(g.m23) > double(0.000001f) ||
                                std::fabs(g.m33 - 1) > double(0.000001f);
        for (int i = 0; i < 4; ++i) {
            const double x = corners[i][0], y = corners[i][1];
            double X = x * g.m11 + y * g.m21 + g.m31, Y = x * g.m12 + y * g.m22 + g.m32;
            // A matrix with a perspective part needs the division by w; for an affine one w is 1
            // and the step is left out.
            if (projective) {
                const double w = x * g.m13 + y * g.m23 + g.m33;
                X /= w;
                Y /= w;
            }
            mapped[i] = Zenfa::DPoint(X, Y);
        }
        // Bounds without width or height count as empty and start afresh at the first mapped
        // corner. A caller can therefore pass four zeros without the origin becoming part of the
        // result.
        if (bounds[2] <= bounds[0] || bounds[3] <= bounds[1]) {
            bounds[0] = bounds[2] = mapped[0].x;
            bounds[1] = bounds[3] = mapped[0].y;
        }
        for (const Zenfa::DPoint& p : mapped) {
            bounds[0] = std::min(bounds[0], p.x);
            bounds[1] = std::min(bounds[1], p.y);
            bounds[2] = std::max(bounds[2], p.x);
            bounds[3] = std::max(bounds[3], p.y);
        }
    }
    for (const SvgNodePtr& child : node->children)
        if (child && !child->tagName.isEmpty())
            CollectBounds(child.get(), bounds);
}

} // namespace Zenfa::Document::FileFormat
