/*
 * Rewrites an element tree into a copy that needs less attribute text, and writes the gradients
 * that the copy refers to. PrepareTree filters the root's attributes, CopyWithInheritance copies
 * the children with their inherited values still typed, and HoistCommonAttributes then turns the
 * values into text and moves shared ones up. Gradients enter the collection while values become
 * text, so WriteGradients belongs after PrepareTree with the same collection. Name lookups in all
 * these steps share one static index over the table of defaults.
 */
#include "formats/svg/SvgPresentation.h"

#include "formats/svg/SvgColors.h"
#include "formats/svg/SvgLength.h"
#include "pixels/PixelPlane.h"

#include <QColor>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace Zenfa::Document::FileFormat::SVG {

namespace {

// Points into the static table of PresentationDefaults, which is never modified once built, so the
// pointer stays good and a lookup copies no QVariant.
struct PresentationEntry {
    QByteArray name;
    const QVariant* value;
};

// The table's entries in byte order of their names, and per name length the positions of the
// entries of that length.
struct PresentationIndex {
    std::vector<PresentationEntry> entries;
    // Indexed directly by name length. The longest names, such as "text-decoration", have 15
    // letters, so 16 slots suffice; a longer name in the table needs a larger array and a wider
    // range check in presentationPosition.
    std::vector<int> bySize[16];
};

const PresentationIndex& presentationIndex()
{
    static const PresentationIndex index = [] {
        PresentationIndex t;
        for (const auto& [name, value] : PresentationDefaults()) {
            t.bySize[name.size()].push_back(int(t.entries.size()));
            t.entries.push_back({name, &value});
        }
        return t;
    }();
    return index;
}

// The position of the key among the presentation attributes, -1 for another attribute. Every
// node asks for each of its attributes several times: the names are told apart by their length
// and first letter before any comparison of bytes.
int presentationPosition(const QByteArray& key)
{
    const int size = key.size();
    // Checked before the first letter is read and before bySize is indexed: it keeps out an empty
    // key and any length beyond the array. "fill" is the shortest name with 4 letters.
    if (size < 4 || size > 15)
        return -1;
    const char first = key.at(0);
    // These are the first letters of the names in the table. A new default that starts with
    // another letter would never be found unless it is added here.
    if (first != 'f' && first != 's' && first != 'o' && first != 't' && first != 'l')
        return -1;
    const PresentationIndex& index = presentationIndex();
    for (const int i : index.bySize[size])
        if (std::memcmp(index.entries[size_t(i)].name.constData(), key.constData(), size_t(size)) == 0)
            return i;
    return -1;
}

const QVariant* presentationDefault(const QByteArray& key)
{
    const int i = presentationPosition(key);
    return i < 0 ? nullptr : presentationIndex().entries[size_t(i)].value;
}

bool isPresentation(const QByteArray& key)
{
    return presentationDefault(key) != nullptr;
}

// Meant for keys that are presentation attributes. PrepareTree asks isPresentation first, and
// HoistCommonAttributes passes on only names taken from the index.
const QVariant& defaultOf(const QByteArray& key)
{
    if (const QVariant* value = presentationDefault(key))
        return *value;
    return PresentationDefaults().at(key);
}

bool equalsDefault(const QVariant& value, const QVariant& fallback)
{
    // A value of another type counts as different and is kept: a double 1.0 for "stroke-width"
    // does not match the table's int 1. Keeping it costs some text but never changes the drawing.
    if (value.userType() != fallback.userType())
        return false;
    if (value.userType() == qMetaTypeId<Length>()) {
        const Length a = value.value<Length>(), b = fallback.value<Length>();
        // The units must agree, with no conversion between them: 12 in user units is not taken for
        // the default font size of 1/6 inch.
        return a.unit == b.unit && std::fabs(a.value - b.value) <= Exactness;
    }
    if (value.userType() == QMetaType::Double)
        return std::fabs(value.toDouble() - fallback.toDouble()) <= Exactness;
    return value == fallback;
}

// Gives the attribute text by the value's stored type. Kinds without a text form give an empty
// array. A value that is already a QByteArray comes back unchanged, so values that an inner group
// has already turned into text can be formatted again by the outer one.
QByteArray valueText(const QVariant& value, GradientCollection* collection)
{
    const int type = value.userType();
    if (type == qMetaTypeId<Zenfa::DataStorage::PixelPlane>())
        return {};
    // Without a collection there is nowhere to register the gradient, so no reference is made.
    if (collection && type == qMetaTypeId<Gradient>())
        return "url(#" + GradientId(*collection, value.value<Gradient>()) + ')';
    if (type == qMetaTypeId<Length>()) {
        const Length length = value.value<Length>();
        switch (length.unit) {
        case User:
            return Number(length.value);
        case Inch:
            // An inch is 72 points, so the default font size of 1/6 inch becomes 12pt.
            return Number(length.value * 72.0) + "pt";
        case Percent:
            return Number(length.value) + '%';
        case Em:
            return Number(length.value) + "em";
        default:
            return {};
        }
    }
    if (type == QMetaType::Double)
        return Number(value.toDouble());
    if (type == QMetaType::QVariantList || type == QMetaType::QImage)
        return {};
    if (type == QMetaType::Float)
        return Number(double(value.toFloat()));
    if (type == QMetaType::QColor)
        return ColorName(value.value<QColor>());
    return value.toByteArray();
}

} // namespace

const AttributeMap& PresentationDefaults()
{
    // A function-local static: built once under the runtime's own lock, read-only afterwards.
    static const AttributeMap table = [] {
        AttributeMap t;
        t["opacity"] = 1.0;
        t["fill"] = QColor(Qt::black);
        t["fill-opacity"] = 1.0;
        t["fill-rule"] = QByteArrayLiteral("nonzero");
        // An invalid QColor stands for no stroke paint.
        t["stroke"] = QColor();
        t["stroke-width"] = 1;
        t["stroke-opacity"] = 1.0;
        t["stroke-linecap"] = QByteArrayLiteral("butt");
        t["stroke-linejoin"] = QByteArrayLiteral("miter");
        t["flood-color"] = QColor(Qt::black);
        t["flood-opacity"] = 1.0;
        t["lighting-color"] = QColor(Qt::white);
        t["font-family"] = QStringLiteral("Times");
        t["font-size"] = QVariant::fromValue(Length{Inch, 1.0 / 6.0});
        t["font-weight"] = QByteArrayLiteral("normal");
        t["font-stretch"] = QByteArrayLiteral("normal");
        t["font-style"] = QByteArrayLiteral("normal");
        t["text-decoration"] = QByteArrayLiteral("none");
        t["text-anchor"] = QByteArrayLiteral("start");
        t["text-rendering"] = QByteArrayLiteral("auto");
        t["text-indent"] = 0;
        t["text-transform"] = QByteArrayLiteral("none");
        return t;
    }();
    return table;
}

QByteArray FormatAttributeValue(const QVariant& value)
{
    return valueText(value, nullptr);
}

QByteArray FormatAttributeValue(const QVariant& value, GradientCollection& collection)
{
    return valueText(value, &collection);
}

NodePtr PrepareTree(const NodePtr& root, GradientCollection& collection)
{
    AttributeMap own;
    // Values equal to their default are dropped here, so that the children do not inherit them as
    // if they had been set. isPresentation comes first because defaultOf expects a known key.
    for (const auto& [key, value] : root->attributes)
        if (!(isPresentation(key) && value == defaultOf(key)))
            own[key] = value;
    auto prepared = std::make_shared<GroupNode>(root->name);
    const auto* group = dynamic_cast<const GroupNode*>(root.get());
    const bool hasChildren = root->HasContent() && group;
    // The children inherit from the filtered map while its values are still typed. Hoisting must
    // wait until all copies exist, as it replaces values with their texts.
    if (hasChildren)
        for (const NodePtr& child : group->children)
            prepared->AddChild(CopyWithInheritance(child, own));
    prepared->attributes = own;
    if (hasChildren)
        HoistCommonAttributes(*prepared, collection, true);
    return prepared;
}

namespace {

// An empty node of the same kind as the given one.
NodePtr emptyCopy(const Node& node)
{
    // The kinds the exporters make, by their exact type first.
    const std::type_info& type = typeid(node);
    // CopyWithInheritance casts the copy to GroupNode without a check, so whatever derives from
    // GroupNode must get a copy that does too. The special kinds are tested before the general
    // GroupNode and Path, which would otherwise claim a derived node and lose its kind.
    if (type == typeid(Path))
        return std::make_shared<Path>();
    if (type == typeid(Node))
        return std::make_shared<Node>(node.name);
    if (type == typeid(GroupNode))
        return std::make_shared<GroupNode>(node.name);
    if (dynamic_cast<const Text*>(&node))
        return std::make_shared<Text>();
    if (dynamic_cast<const TextOnPath*>(&node))
        return std::make_shared<TextOnPath>();
    if (dynamic_cast<const GroupNode*>(&node))
        return std::make_shared<GroupNode>(node.name);
    if (const auto* span = dynamic_cast<const Tspan*>(&node))
        return std::make_shared<Tspan>(span->text);
    if (dynamic_cast<const Path*>(&node))
        return std::make_shared<Path>();
    return std::make_shared<Node>(node.name);
}

} // namespace

NodePtr CopyWithInheritance(const NodePtr& node, const AttributeMap& inherited)
{
    // "opacity" applies to an element and everything under it as a whole; handed down it would
    // apply again on every descendant that does not set its own.
    AttributeMap in;
    // Also drops attributes such as "id" or "width", which belong to one element and must not
    // spread to its children.
    for (const auto& [key, value] : inherited)
        if (isPresentation(key) && key != "opacity")
            in.emplace_hint(in.end(), key, value);
    // Both maps are in key order: the node's attributes merge into the inherited ones in one walk.
    auto next = in.begin();
    for (const auto& [key, value] : node->attributes) {
        while (next != in.end() && next->first < key)
            ++next;
        // The node's own value wins even when it equals the default: a black fill below a red
        // group must stay, or the red would apply.
        if (next != in.end() && next->first == key) {
            next->second = value;
            ++next;
            continue;
        }
        // Nothing is inherited for this key, so a default value is already in force and can go.
        // Attributes outside the table have no fallback and are kept.
        const QVariant* fallback = presentationDefault(key);
        if (!fallback || !equalsDefault(value, *fallback))
            in.emplace_hint(next, key, value);
    }
    NodePtr copy = emptyCopy(*node);
    // The merged map is handed down before it is moved into the copy; afterwards it would be
    // empty.
    if (const auto* group = dynamic_cast<const GroupNode*>(node.get())) {
        auto* target = static_cast<GroupNode*>(copy.get());
        for (const NodePtr& child : group->children)
            target->AddChild(CopyWithInheritance(child, in));
    }
    copy->attributes = std::move(in);
    return copy;
}

void HoistCommonAttributes(GroupNode& group, GradientCollection& collection, bool isTop)
{
    const PresentationIndex& index = presentationIndex();
    // One flag per table entry, set when at least one child carries the attribute. Going through
    // the flags instead of the children handles each attribute once and in a fixed order.
    std::vector<bool> counted(index.entries.size(), false);
    for (const NodePtr& child : group.children) {
        // Inner groups go first, so that the values they have taken from their own children are
        // candidates at this level too.
        if (auto* inner = dynamic_cast<GroupNode*>(child.get()))
            HoistCommonAttributes(*inner, collection, false);
        for (const auto& entry : child->attributes) {
            const int i = presentationPosition(entry.first);
            if (i >= 0 && entry.first != "opacity")
                counted[size_t(i)] = true;
        }
    }
    // In byte order of the names, as the gradients are numbered in the order they are met.
    for (size_t i = 0; i < counted.size(); ++i) {
        if (!counted[i])
            continue;
        const QByteArray& key = index.entries[i].name;
        if (isTop) {
            // Nothing moves into the root: the values only become their texts, the group's own
            // first, as the candidates would take them.
            const auto own = group.attributes.find(key);
            if (own != group.attributes.end())
                FormatAttributeValue(own->second, collection);
            for (const NodePtr& child : group.children) {
                const auto it = child->attributes.find(key);
                if (it != child->attributes.end())
                    it->second = FormatAttributeValue(it->second, collection);
            }
            continue;
        }
        // This call also changes the children: each one now holds the key as text, and those
        // without it got the group's value. The replacement and the comparison below depend on
        // that.
        const std::vector<AttributeCandidate> candidates =
            CollectAttributeCandidates(group, key, collection, isTop);
        if (candidates.empty() || candidates.front().count == 0)
            continue;
        const AttributeCandidate& winner = candidates.front();
        // When the default wins, the group needs no attribute at all. Otherwise its former value
        // can be overwritten, since every child now states its own and only those equal to the new
        // one drop it. No minimum saving is asked for: with a single child the score is 0, yet the
        // value moves up and can join its siblings there.
        if (winner.isDefault)
            group.attributes.erase(key);
        else
            group.attributes[key] = winner.text;
        for (const NodePtr& child : group.children) {
            const auto it = child->attributes.find(key);
            if (it != child->attributes.end() && it->second.toByteArray() == winner.text)
                child->attributes.erase(it);
        }
    }
}

std::vector<AttributeCandidate> CollectAttributeCandidates(GroupNode& group, const QByteArray& key,
                                                           GradientCollection& collection, bool isTop)
{
    const uint32_t weight = uint32_t(key.size()) + 1;
    QByteArray groupText;
    bool groupDefault = false;
    const auto own = group.attributes.find(key);
    if (own != group.attributes.end()) {
        groupText = FormatAttributeValue(own->second, collection);
    } else {
        groupText = FormatAttributeValue(defaultOf(key));
        groupDefault = true;
    }
    // The lambdas below keep positions, not pointers, because growing the vector moves its
    // elements. A pointer from record is good only until the next append, and the positions end
    // with the sort.
    std::vector<AttributeCandidate> candidates;
    // A group of thousands of children may hold as many different values.
    QHash<QByteArray, size_t> index;
    auto record = [&](const QByteArray& text) -> AttributeCandidate* {
        const auto it = index.constFind(text);
        return it == index.constEnd() ? nullptr : &candidates[it.value()];
    };
    auto append = [&](const AttributeCandidate& c) {
        index.insert(c.text, candidates.size());
        candidates.push_back(c);
    };
    uint32_t missing = 0;
    for (const NodePtr& child : group.children) {
        const auto it = child->attributes.find(key);
        if (it == child->attributes.end()) {
            // A child without the attribute relies on the group's value, which may be about to
            // change, so it gets that value in writing. With four children of "evenodd" and one
            // without "fill-rule", the group takes "evenodd" and the fifth keeps "nonzero".
            if (!isTop) {
                child->attributes[key] = groupText;
                ++missing;
            }
            continue;
        }
        const QByteArray text = FormatAttributeValue(it->second, collection);
        it->second = text;
        if (AttributeCandidate* c = record(text))
            ++c->count;
        else
            append({text, weight, 1, false});
    }
    if (missing > 0) {
        if (AttributeCandidate* c = record(groupText))
            c->count += missing;
        else
            append({groupText, weight, missing, groupDefault});
    }
    // Stable, so that equal scores keep the order of the children and the output does not vary
    // between runs. For "fill-rule", three "evenodd" score 19 x 2 = 38 and two implied "nonzero"
    // score 19 x 2 = 38; "evenodd" wins as it was met first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const AttributeCandidate& a, const AttributeCandidate& b) {
                         return SavingsScore(a) > SavingsScore(b);
                     });
    return candidates;
}

int32_t SavingsScore(const AttributeCandidate& c)
{
    // Setting a value on the group costs one copy of the text, hence the -1; a default costs none,
    // so its bonus cancels that. The casts keep the sum signed, as an unsigned count of 0 would
    // wrap around.
    return (int32_t(c.weight) + int32_t(c.text.size()) + 2) * (int32_t(c.count) + (c.isDefault ? 1 : 0) - 1);
}

void WriteGradients(const GradientCollection& collection, const NodePtr& root)
{
    // Leaves before FindOrCreateDefs, so a drawing without gradients gets no empty "defs".
    if (collection.empty())
        return;
    const GroupPtr defs = FindOrCreateDefs(root);
    if (!defs)
        return;
    for (const auto& [id, g] : collection) {
        GroupPtr element;
        if (g.type == 1) {
            element = std::make_shared<GroupNode>("radialGradient");
            element->SetAttribute("cx", g.x);
            element->SetAttribute("cy", g.y);
            element->SetAttribute("r", g.scale);
            const QByteArray angle = Number(-g.angle);
            // Compared after formatting, so an angle that rounds to 0 in the text adds no
            // transform either. An angle of 30 around (10, 20) gives "rotate(-30 10 20)"; the
            // centre is left out only when both coordinates are 0, the origin being the default
            // centre.
            if (angle != "0") {
                QByteArray transform = "rotate(" + angle;
                const QByteArray x = Number(g.x), y = Number(g.y);
                if (!(x == "0" && y == "0"))
                    transform += ' ' + x + ' ' + y;
                element->SetAttribute("gradientTransform", transform + ')');
            }
        } else if (g.type == 0) {
            element = std::make_shared<GroupNode>("linearGradient");
            element->SetAttribute("x1", g.x);
            element->SetAttribute("y1", g.y);
            element->SetAttribute("x2", g.x + g.dx);
            element->SetAttribute("y2", g.y + g.dy);
        } else {
            continue;
        }
        element->SetAttribute("id", id);
        // The coordinates above are absolute; without this, SVG would read them as fractions of
        // the painted shape's box.
        element->SetAttribute("gradientUnits", QByteArrayLiteral("userSpaceOnUse"));
        for (const Zenfa::Document::GradientPoint& stop : g.stops) {
            auto node = std::make_shared<Node>("stop");
            node->SetAttribute("offset", Number(double(stop.Position)));
            const QByteArray colour = ColorName(stop.Color.toQColor());
            // Black is the SVG default for "stop-color", just as 1 is for "stop-opacity", so both
            // are left out. Opacity is held in percent: 50 is written as 0.5, and 100 not at all.
            if (colour != "black")
                node->SetAttribute("stop-color", colour);
            if (stop.OpacityEnabled && stop.Opacity <= 99)
                node->SetAttribute("stop-opacity", Number(stop.Opacity / 100.0));
            element->AddChild(node);
        }
        defs->AddChild(element);
    }
}

} // namespace Zenfa::Document::FileFormat::SVG
