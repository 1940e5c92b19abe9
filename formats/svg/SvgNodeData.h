#pragma once
// One element of an SVG file as the reader keeps it: what the file says about it in four maps
// (plain and style-declared attributes, presentation properties given as attributes and by
// style), its class list and its own transform, with the look-ups the later stages ask: properties
// inherited up to the initial values, attributes of the node alone, and the computed font size,
// weight, style and stretch. Nodes nest no deeper than the XML reader reads, which bounds every
// recursion over them.

#include "formats/svg/StyleSheet.h"
#include "formats/svg/SvgLength.h"
#include "geometry/DAffineTransform.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;
using SvgNodePtr = std::shared_ptr<SvgNodeData>;

class SvgNodeData {
public:
    explicit SvgNodeData(const QByteArray& tagName) : tagName(tagName) {}
    // A deep copy without parent, style attributes, classes or path link.
    SvgNodeData(const SvgNodeData& other);
    SvgNodeData& operator=(const SvgNodeData&) = delete;

    static SvgNodePtr Create(const QByteArray& tagName) { return std::make_shared<SvgNodeData>(tagName); }

    void AppendChild(const SvgNodePtr& child);
    void SetProperty(const QByteArray& name, const QVariant& value) { properties[name] = value; }
    void SetAttribute(const QByteArray& name, const QVariant& value) { attributes[name] = value; }
    bool HasAttribute(const QByteArray& name) const { return attributes.count(name) != 0; }
    void SetClasses(const QByteArray& value);
    // A copy of the child with that id of this node or of an ancestor, the nearest first.
    SvgNodePtr FindById(const QByteArray& key) const;
    // The own transform, then the ancestors' from the nearest outwards.
    Zenfa::DAffineTransform TotalTransform() const;

    QVariant Property(const QByteArray& name) const;
    QVariant StyleProperty(const QByteArray& name) const;
    QVariant Attribute(const QByteArray& name) const;
    QVariant StyleAttribute(const QByteArray& name) const;

    QVariant FontSize() const;
    int FontWeight() const;
    int FontStyle() const;
    int FontStretch() const;

    SvgNodeData* parent = nullptr;
    QByteArray tagName;
    QByteArray id;
    double box[4] = {0, 0, 0, 0};
    Zenfa::DAffineTransform transform;
    QVariant content;
    SvgNodeData* pathLink = nullptr;
    // display="none" (or its style form) on an element that becomes a layer: a hidden layer.
    bool hidden = false;
    std::vector<SvgNodePtr> children;
    std::map<QByteArray, QVariant> attributes;
    std::map<QByteArray, QVariant> styleAttributes;
    std::map<QByteArray, QVariant> properties;
    std::map<QByteArray, QVariant> styleProperties;
    QList<QByteArray> classes;
};

// The initial values of the 39 presentation properties; built once, read-only afterwards.
const std::map<QByteArray, QVariant>& DefaultProperties();
QVariant DefaultProperty(const QByteArray& name);
bool IsLengthAttribute(const QByteArray& name);
bool IsPaintAttribute(const QByteArray& name);
constexpr double circleConstant = 0.5522847498307932;

QVariant FontSizeOf(const SvgNodePtr& node);
// A length-valued property as a length: style declarations keep their values as text, so
// "stroke-width: 2px" arrives as the bytes "2px". Other values pass unchanged.
QVariant PropertyLength(const QVariant& value);
// A becomes B x A: B applies first, then the old A.
void PrependTransform(Zenfa::DAffineTransform& a, const Zenfa::DAffineTransform& b);
// A reference (the bytes inside "url(...)") or a colour.
QVariant ParsePaint(const QVariant& value);
SVG::Length ParsePercent(const QByteArray& bytes);
namespace SVG {
// A preserveAspectRatio value: where the content goes along each axis (0 start, 0.5 middle, 1
// end), whether it covers the box instead of fitting in, and "none", which stretches it.
struct AspectRatio {
    double alignX = 0.5;
    double alignY = 0.5;
    bool slice = false;
    bool none = false;
};
} // namespace SVG
// The default xMidYMid meet for what it does not know.
SVG::AspectRatio ParseAspectRatio(const QByteArray& bytes);
// {left, top, right, bottom}; false, the box untouched, for fewer than four numbers.
bool ParseViewBox(const QString& text, double box[4]);
// Appends the rules of a style element's content; "Read error!" for content of neither form.
void ParseStyleSheet(SvgFileStruct& file, std::vector<StyleRule>& rules, const QVariant& content);

} // namespace Zenfa::Document::FileFormat
