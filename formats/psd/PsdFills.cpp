/*
 * Turns descriptor trees into the fill and pen fields of a ShapeStyle, and builds such trees from
 * a style for writing. The readers set defaults, then overwrite them with whatever nodes are
 * present, so a missing key keeps its default. The writers mirror this: the gradient writer leaves
 * out settings that equal those defaults, and each finished tree goes through writeBody, whose
 * byte count is returned. Gradient stops pass through maps keyed by whole-number location, because
 * the tree keeps colours and opacities in two separate lists while the style keeps one list of
 * points.
 */
#include "formats/psd/PsdFills.h"

#include "formats/psd/PsdColorDescriptor.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::GradientPoint;
using Zenfa::Document::ShapeStyle;

namespace {

// The scale of stop locations on writing, stored as "Intr": position 0.25 becomes 1024.
constexpr int32_t GradientRange = 4096;

// Treats a null pointer and an empty node alike, so callers need one test before they read a
// value.
bool present(const ContainerNodePtr& node)
{
    return node && !node->IsEmpty();
}

bool present(const DataNodePtr& node)
{
    return node && !node->IsEmpty();
}

// The double of a unit container's node, when both are present.
bool unitValue(const ContainerNodePtr& parent, const char* key, const char* unit, double& value)
{
    // The parent is dereferenced at once, so callers check it first. On a false return value is
    // left untouched, which lets a caller pass a field that already holds its default.
    const ContainerNodePtr item = parent->GetContainer(key);
    if (!present(item))
        return false;
    const DataNodePtr node = item->GetData(unit);
    if (!present(node))
        return false;
    value = node->GetValue(0).toDouble();
    return true;
}

// A missing container or node gives an empty array, which matches no entry of the name tables, so
// the caller falls back to its default.
QByteArray enumValue(const ContainerNodePtr& parent, const char* key, const char* type)
{
    const ContainerNodePtr item = parent->GetContainer(key);
    if (!present(item))
        return {};
    const DataNodePtr node = item->GetData(type);
    return present(node) ? node->GetValue(0).toByteArray() : QByteArray();
}

// The array reference of five takes four characters and the terminator, so a type code of another
// length does not compile. Padding spaces count.
ContainerNodePtr typed(const QByteArray& name, const char (&type)[5])
{
    auto node = std::make_shared<ContainerNode>(name);
    node->SetAttribute("Type", QVariant(DescriptorType(type)));
    return node;
}

DataNodePtr typedData(const QByteArray& name, const QVariant& value, const char (&type)[5])
{
    DataNodePtr node = MakeDataNode(name, value);
    node->SetAttribute("Type", QVariant(DescriptorType(type)));
    return node;
}

// Builds the shape unitValue takes apart: a container under the key, holding one data node named
// after the unit.
ContainerNodePtr unit(const QByteArray& name, const char* unitName, const QVariant& value)
{
    ContainerNodePtr node = typed(name, "UntF");
    node->AddData(MakeDataNode(unitName, value));
    return node;
}

ContainerNodePtr enumeration(const QByteArray& name, const QByteArray& type, const QByteArray& value)
{
    ContainerNodePtr node = typed(name, "enum");
    node->AddData(MakeDataNode(type, value));
    return node;
}

uint32_t writeBody(PsdFileStruct& stream, const ContainerNodePtr& object)
{
    stream.WriteUInt32(16);
    // The 4 is the version word just written; the rest is the descriptor's own count.
    return uint32_t(4 + WriteDescriptor(stream, object));
}

// The index is the style's gradient type in both directions, so reordering the entries changes the
// meaning of stored types. The trailing spaces belong to the codes and take part in the
// comparison.
const char* const GradientTypes[] = {"Lnr ", "Rdl ", "Angl", "Rflc", "Dmnd"};

// Missing ends of a stop map take the nearest stop's value; fewer than two stops become the two
// given ends.
template <class T> void complete(std::map<int32_t, T>& stops, int32_t range, const T& first, const T& last)
{
    // A lone stop is dropped together with its value, not stretched over the range.
    if (stops.size() < 2) {
        stops.clear();
        stops[0] = first;
        stops[range] = last;
        return;
    }
    // With stops at 1024 and 3072 and a range of 4096, location 0 copies the stop at 1024 and
    // location 4096 the one at 3072. C++17 evaluates the right side of an assignment first, so
    // begin() and rbegin() are looked up before the new entry exists.
    if (!stops.count(0))
        stops[0] = stops.begin()->second;
    if (!stops.count(range))
        stops[range] = stops.rbegin()->second;
}

ColorExchange rgb(float v)
{
    ColorExchange c(ColorExchange::KindRGB);
    for (int i = 0; i < 3; ++i)
        c.setComponent(i, v);
    return c;
}

} // namespace

// Converting a double outside the target range to an integer is undefined in C++, so the limits
// and not-a-number are handled before the cast. 3.9 gives 3, -3.9 gives -3 and 3e9 gives
// INT32_MAX.
int32_t TruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

void ReadGradientFill(ShapeStyle& style, const ContainerNodePtr& tree)
{
    const ContainerNodePtr object = tree ? tree->GetContainer("null") : nullptr;
    if (!present(object))
        return;
    auto& settings = style.GradientFill;
    style.FillMode = ShapeStyle::GradientFillMode;
    // These defaults stand for the keys WriteGradientFill omits. Changing one here without
    // changing the writer's test would alter such files on reading. They also clear what an
    // earlier gradient left in the style.
    style.AlignWithLayer = 1;
    settings.Angle = 0.0;
    settings.Scale = 1.0;
    settings.Reverse = 0;
    settings.Dither = 0;
    settings.Type = 0;
    settings.Offset[0] = settings.Offset[1] = 0.0;
    if (const DataNodePtr n = object->GetData("Algn"); present(n))
        style.AlignWithLayer = n->GetValue(0).toInt() != 0;
    if (const DataNodePtr n = object->GetData("Dthr"); present(n))
        settings.Dither = n->GetValue(0).toInt() != 0;
    if (const DataNodePtr n = object->GetData("Rvrs"); present(n))
        settings.Reverse = n->GetValue(0).toInt() != 0;
    unitValue(object, "Angl", "#Ang", settings.Angle);
    // An unknown or missing type matches nothing and leaves 0, the linear gradient.
    const QByteArray type = enumValue(object, "Type", "GrdT");
    for (uint32_t t = 0; t < 5; ++t)
        if (type == GradientTypes[t])
            settings.Type = t;
    double scale;
    // Percentages in the tree are fractions in the style: 150 becomes 1.5. The offsets below
    // follow the same rule.
    if (unitValue(object, "Scl ", "#Prc", scale))
        settings.Scale = scale / 100.0;
    const ContainerNodePtr point = object->GetContainerByPath("Ofst/Pnt ");
    double offset;
    if (present(point) && unitValue(point, "Hrzn", "#Prc", offset))
        settings.Offset[0] = offset / 100.0;
    if (present(point) && unitValue(point, "Vrtc", "#Prc", offset))
        settings.Offset[1] = offset / 100.0;

    const ContainerNodePtr gradient = object->GetContainerByPath("Grad/Grdn");
    if (!present(gradient))
        return;
    // Starts from the stored range and grows to the largest stop location in either list, so no
    // position exceeds 1. With "Intr" 4096 and a stop at 5000 the range becomes 5000, and a stop
    // at 2500 lands at 0.5.
    int32_t range = 0;
    if (const DataNodePtr n = gradient->GetData("Intr"); present(n))
        range = TruncatedInt(n->GetValue(0).toDouble());
    std::map<int32_t, ColorExchange> colours;
    const ContainerNodePtr colourList = gradient->GetContainer("Clrs");
    for (const ContainerNodePtr& element : colourList->Children()) {
        const ContainerNodePtr stop = element->GetContainer("Clrt");
        const DataNodePtr location = present(stop) ? stop->GetData("Lctn") : nullptr;
        if (!present(location))
            continue;
        const int32_t l = location->GetValue(0).toInt();
        range = std::max(range, l);
        const ContainerNodePtr colour = stop->GetContainer("Clr ");
        // Stops sharing a location collapse into one, the last read winning.
        if (present(colour))
            colours[l] = ReadColorDescriptor(colour);
    }
    std::map<int32_t, double> opacities;
    const ContainerNodePtr opacityList = gradient->GetContainer("Trns");
    for (const ContainerNodePtr& element : opacityList->Children()) {
        const ContainerNodePtr stop = element->GetContainer("TrnS");
        const DataNodePtr location = present(stop) ? stop->GetData("Lctn") : nullptr;
        if (!present(location))
            continue;
        const int32_t l = location->GetValue(0).toInt();
        range = std::max(range, l);
        double opacity;
        if (unitValue(stop, "Opct", "#Prc", opacity))
            opacities[l] = opacity;
    }
    // A range of 0 would divide by zero: it reads as the one the writer always writes.
    if (range <= 0)
        range = GradientRange;
    // Runs after both lists are read, since the end key is the final range. Without usable stops
    // the gradient goes from white to black at full opacity.
    complete(colours, range, rgb(1.0f), rgb(0.0f));
    complete(opacities, range, 100.0, 100.0);
    // The union of both lists, sorted and without duplicates, gives one point per location.
    // Colours at 0 and 4096 with opacities at 0, 2048 and 4096 give three points, the middle one
    // at 0.5 carrying opacity only.
    std::set<int32_t> locations;
    for (const auto& c : colours)
        locations.insert(c.first);
    for (const auto& o : opacities)
        locations.insert(o.first);
    std::vector<GradientPoint> points;
    for (int32_t l : locations) {
        GradientPoint p;
        p.Position = float(double(l) / double(range));
        const auto c = colours.find(l);
        // The flag tells a real stop from a filler value. WriteGradientFill tests it to split the
        // points into two lists again, so the black and the 100 used as fillers are not written as
        // stops.
        p.ColorEnabled = c != colours.end();
        p.Color = p.ColorEnabled ? c->second : ColorExchange(ColorExchange::KindRGB);
        if (!p.ColorEnabled)
            for (int i = 0; i < 3; ++i)
                p.Color.setComponent(i, 0.0f);
        const auto o = opacities.find(l);
        p.OpacityEnabled = o != opacities.end();
        p.Opacity = p.OpacityEnabled ? TruncatedInt(o->second) : 100;
        points.push_back(p);
    }
    style.Gradient.Points = std::move(points);
}

uint32_t WriteGradientFill(PsdFileStruct& stream, const ShapeStyle& style)
{
    const auto& settings = style.GradientFill;
    ContainerNodePtr object = typed("null", "Objc");
    if (settings.Dither)
        object->AddData(typedData("Dthr", true, "bool"));
    if (settings.Reverse)
        object->AddData(typedData("Rvrs", true, "bool"));
    if (!style.AlignWithLayer)
        object->AddData(typedData("Algn", false, "bool"));
    // Kept to hundredths of a degree: 45.678 becomes 4568 and is written as 45.68. An angle that
    // rounds to 0 is left out.
    const int32_t angle = roundHalfAway(settings.Angle * 100.0, kWholeLo, kWholeHi, 0);
    if (angle != 0)
        object->AddContainer(unit("Angl", "#Ang", angle / 100.0));
    // Types the format lacks are written linear.
    object->AddContainer(enumeration("Type", "GrdT", GradientTypes[settings.Type <= 4 ? settings.Type : 0]));
    // Rounded to a whole percent, so 0.996 counts as 100 and is left out.
    const int32_t scale = roundHalfAway(settings.Scale * 100.0, kWholeLo, kWholeHi, 0);
    if (scale != 100)
        object->AddContainer(unit("Scl ", "#Prc", double(scale)));
    // Rounding only decides whether the offset is written: both parts below 0.000005 in size count
    // as none. Otherwise both go out unrounded, even if one is 0.
    if (roundHalfAway(settings.Offset[0] * 100000.0, kWholeLo, kWholeHi, 0) != 0 ||
        roundHalfAway(settings.Offset[1] * 100000.0, kWholeLo, kWholeHi, 0) != 0) {
        ContainerNodePtr offset = typed("Ofst", "Objc");
        ContainerNodePtr point = typed("Pnt ", "Objc");
        point->AddContainer(unit("Hrzn", "#Prc", settings.Offset[0] * 100.0));
        point->AddContainer(unit("Vrtc", "#Prc", settings.Offset[1] * 100.0));
        offset->AddContainer(point);
        object->AddContainer(offset);
    }
    ContainerNodePtr grad = typed("Grad", "Objc");
    ContainerNodePtr gradient = typed("Grdn", "Objc");
    gradient->AddData(typedData("Nm  ", QStringLiteral("Custom"), "TEXT"));
    gradient->AddData(typedData("Intr", double(GradientRange), "doub"));
    gradient->AddContainer(enumeration("GrdF", "GrdF", "CstS"));
    std::map<int32_t, ColorExchange> colours;
    std::map<int32_t, double> opacities;
    for (const GradientPoint& p : style.Gradient.Points) {
        // Points that round to the same location merge, the later one replacing the earlier. The
        // maps also put the stops in ascending order, whatever the order of the points.
        const int32_t l = roundHalfAway(double(p.Position) * GradientRange, kWholeLo, kWholeHi, 0);
        if (p.ColorEnabled)
            colours[l] = p.Color;
        if (p.OpacityEnabled)
            opacities[l] = p.Opacity;
    }
    ContainerNodePtr colourList = typed("Clrs", "VlLs");
    int i = 0;
    for (const auto& [l, colour] : colours) {
        // List elements are named by their index, counted separately for each list.
        ContainerNodePtr element = typed(QByteArray::number(i++), "Objc");
        ContainerNodePtr stop = typed("Clrt", "Objc");
        stop->AddData(typedData("Lctn", l, "long"));
        stop->AddData(typedData("Mdpn", 50, "long"));
        stop->AddContainer(WriteColorDescriptor(colour));
        stop->AddContainer(enumeration("Type", "Clry", "UsrS"));
        element->AddContainer(stop);
        colourList->AddContainer(element);
    }
    ContainerNodePtr opacityList = typed("Trns", "VlLs");
    int j = 0;
    for (const auto& [l, opacity] : opacities) {
        ContainerNodePtr element = typed(QByteArray::number(j++), "Objc");
        ContainerNodePtr stop = typed("TrnS", "Objc");
        stop->AddData(typedData("Lctn", l, "long"));
        stop->AddData(typedData("Mdpn", 50, "long"));
        stop->AddContainer(unit("Opct", "#Prc", opacity));
        element->AddContainer(stop);
        opacityList->AddContainer(element);
    }
    gradient->AddContainer(colourList);
    gradient->AddContainer(opacityList);
    grad->AddContainer(gradient);
    object->AddContainer(grad);
    return writeBody(stream, object);
}

void ReadSolidColorFill(ShapeStyle& style, const ContainerNodePtr& tree)
{
    const ContainerNodePtr colour = tree ? tree->GetContainerByPath("/null/Clr ") : nullptr;
    if (present(colour))
        style.FillColor = ReadColorDescriptor(colour);
}

uint32_t WriteSolidColorFill(PsdFileStruct& stream, const ColorExchange& colour)
{
    ContainerNodePtr object = typed("null", "Objc");
    object->AddContainer(WriteColorDescriptor(colour));
    return writeBody(stream, object);
}

namespace {

struct NamedStyle {
    int32_t value;
    const char* name;
};
// The last entry is the fallback of nameOf, and its value 0 is what valueOf returns for an unknown
// name, so it has to stay last. The joins follow the same layout.
const NamedStyle Caps[] = {
    {0x10, "strokeStyleSquareCap"}, {0x20, "strokeStyleRoundCap"}, {0x00, "strokeStyleButtCap"}};
const NamedStyle Joins[] = {
    {0x40, "strokeStyleBevelJoin"}, {0x80, "strokeStyleRoundJoin"}, {0x00, "strokeStyleMiterJoin"}};

const char* nameOf(const NamedStyle (&table)[3], int32_t value)
{
    for (const NamedStyle& s : table)
        if (s.value == value)
            return s.name;
    return table[2].name;
}

int32_t valueOf(const NamedStyle (&table)[3], const QByteArray& name)
{
    for (const NamedStyle& s : table)
        if (name == s.name)
            return s.value;
    return 0;
}

// Styles 2 to 5 pick entries 1 to 4: style 4 gives 4, 2, 1, 2. Others, such as solid 1 and custom
// 6, get the empty list. The table is static, so the returned reference stays valid.
const std::vector<float>& dashes(int32_t style)
{
    static const std::vector<float> table[] = {{}, {4, 2}, {1, 2}, {4, 2, 1, 2}, {4, 2, 1, 2, 1, 2}};
    return table[style >= 2 && style <= 5 ? style - 1 : 0];
}

} // namespace

// Width, style, join, cap and opacity must match the values ReadVectorStroke resets to, or an
// outline that is left out on writing would come back different.
bool IsDefaultStroke(const ShapeStyle& style)
{
    return style.FillMode != ShapeStyle::NoFill && style.PenEnabled == 1 && style.PenOpacity == 100 &&
           style.PenWidth == 1 && style.PenStyle == 1 && style.PenJoinStyle == 0 && style.PenCapStyle == 0 &&
           style.PenColor == rgb(0.0f);
}

void ReadVectorStroke(ShapeStyle& style, const ContainerNodePtr& tree, uint8_t& strokeEnabled,
                      uint8_t& fillEnabled)
{
    // The reset comes before the object is looked up, so a tree without one still yields a plain
    // pen. The pen's colour, its dash pattern and the two flags keep the caller's values.
    style.PenWidth = 1;
    style.PenStyle = 1;
    style.PenCapStyle = 0;
    style.PenJoinStyle = 0;
    style.PenOpacity = 100;
    const ContainerNodePtr object = tree ? tree->GetContainer("strokeStyle") : nullptr;
    if (!present(object))
        return;
    double resolution = 72.0;
    if (const DataNodePtr n = object->GetData("strokeStyleResolution"); present(n))
        resolution = n->GetValue(0).toDouble();
    if (const DataNodePtr n = object->GetData("strokeEnabled"); present(n))
        strokeEnabled = n->GetValue(0).toBool();
    if (const DataNodePtr n = object->GetData("fillEnabled"); present(n))
        fillEnabled = n->GetValue(0).toBool();
    // Points become pixels, truncated: 3 points at 144 pixels per inch give 6, and 1.5 points at
    // 72 give 1.
    double width;
    if (unitValue(object, "strokeStyleLineWidth", "#Pnt", width)) {
        // Held below the outline margin's 32-bit limit.
        style.PenWidth = std::clamp(TruncatedInt(resolution * width / 72.0), INT32_MIN / 4, INT32_MAX / 4);
    }
    style.PenCapStyle = valueOf(Caps, enumValue(object, "strokeStyleLineCapType", "strokeStyleLineCapType"));
    style.PenJoinStyle =
        valueOf(Joins, enumValue(object, "strokeStyleLineJoinType", "strokeStyleLineJoinType"));
    double opacity;
    if (unitValue(object, "strokeStyleOpacity", "#Prc", opacity))
        style.PenOpacity = TruncatedInt(opacity);
    const ContainerNodePtr colour = object->GetContainerByPath("strokeStyleContent/solidColorLayer/Clr ");
    if (present(colour))
        style.PenColor = ReadColorDescriptor(colour);
    const ContainerNodePtr list = object->GetContainer("strokeStyleLineDashSet");
    if (!present(list))
        return;
    // Lengths are raised to at least 0.001, so a zero dash stays positive in the style;
    // WriteVectorStroke turns anything under 0.01 back into 0.
    std::vector<float> values;
    for (const ContainerNodePtr& element : list->Children()) {
        const DataNodePtr n = present(element) ? element->GetData("#Nne") : nullptr;
        if (present(n))
            values.push_back(float(std::max(n->GetValue(0).toDouble(), 0.001)));
    }
    if (values.empty())
        return;
    // A list equal to a preset within 0.01 per entry becomes that preset: 4.005, 2 is read as
    // style 2. The lengths are compared first, so the inner loop stays within both lists.
    for (int32_t s = 2; s <= 5; ++s) {
        const std::vector<float>& known = dashes(s);
        if (known.size() != values.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < known.size(); ++i)
            same = same && std::fabs(double(values[i]) - double(known[i])) < 0.01;
        if (same) {
            style.PenStyle = s;
            return;
        }
    }
    // Style 6 marks a custom pattern, the one case in which the list itself is kept.
    style.PenStyle = 6;
    style.DashPattern = values;
}

uint32_t WriteVectorStroke(PsdFileStruct& stream, const ShapeStyle& style, double resolution)
{
    ContainerNodePtr object = typed("strokeStyle", "Objc");
    object->AddData(typedData("strokeStyleVersion", 2, "long"));
    object->AddData(typedData("strokeEnabled", style.PenEnabled == 1, "bool"));
    object->AddData(typedData("fillEnabled", style.FillMode != ShapeStyle::NoFill, "bool"));
    object->AddData(typedData("strokeStyleMiterLimit", 100.0, "doub"));
    object->AddData(typedData("strokeStyleScaleLock", false, "bool"));
    object->AddData(typedData("strokeStyleStrokeAdjust", false, "bool"));
    object->AddData(typedData("strokeStyleResolution", resolution, "doub"));
    // The inverse of the reader's conversion: 6 pixels at 144 per inch are written as 3 points.
    // The resolution is stored beside it so that a reader can undo the step.
    object->AddContainer(unit("strokeStyleLineWidth", "#Pnt", double(style.PenWidth) * 72.0 / resolution));
    object->AddContainer(unit("strokeStyleLineDashOffset", "#Pnt", 0.0));
    object->AddContainer(
        enumeration("strokeStyleLineCapType", "strokeStyleLineCapType", nameOf(Caps, style.PenCapStyle)));
    object->AddContainer(
        enumeration("strokeStyleLineJoinType", "strokeStyleLineJoinType", nameOf(Joins, style.PenJoinStyle)));
    object->AddContainer(
        enumeration("strokeStyleLineAlignment", "strokeStyleLineAlignment", "strokeStyleAlignCenter"));
    // A solid pen yields an empty list and no dash set, which ReadVectorStroke takes as style 1.
    std::vector<float> list = style.PenStyle == 6 ? style.DashPattern : dashes(style.PenStyle);
    if (!list.empty()) {
        ContainerNodePtr set = typed("strokeStyleLineDashSet", "VlLs");
        for (size_t i = 0; i < list.size(); ++i)
            set->AddContainer(
                unit(QByteArray::number(int(i)), "#Nne", QVariant(list[i] < 0.01f ? 0.0f : list[i])));
        object->AddContainer(set);
    }
    object->AddContainer(enumeration("strokeStyleBlendMode", "BlnM", "Nrml"));
    object->AddContainer(unit("strokeStyleOpacity", "#Prc", style.PenOpacity));
    // The nesting has to match the path ReadVectorStroke follows to find the pen's colour.
    ContainerNodePtr content = typed("strokeStyleContent", "Objc");
    ContainerNodePtr layer = typed("solidColorLayer", "Objc");
    layer->AddContainer(WriteColorDescriptor(style.PenColor));
    content->AddContainer(layer);
    object->AddContainer(content);
    return writeBody(stream, object);
}

} // namespace Zenfa::Document::FileFormat
