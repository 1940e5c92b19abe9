#pragma once
// The presentation attributes of the writer: the table of SVG defaults, the text of attribute
// values, and the rewrite of the element tree before writing. Every node of the prepared copy
// carries the non-default presentation attributes in force for it; then, bottom-up, each group
// takes the value of each attribute that saves the most text and its children drop it (the root
// takes nothing). "opacity" neither moves up nor is handed down: it applies to an element's whole
// subtree at once, so a copy on a descendant would apply twice. Gradient paints become "url(#SVG::GradientN)"
// references and are written as definitions into "defs".

#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgWriter.h"

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <map>
#include <vector>

namespace Zenfa::Document::FileFormat::SVG {

// The 22 presentation attributes with their defaults; built once, never changed, any thread.
const AttributeMap& PresentationDefaults();

// The value's text; the second form also turns gradients into references, collecting them.
QByteArray FormatAttributeValue(const QVariant& value);
QByteArray FormatAttributeValue(const QVariant& value, GradientCollection& collection);

struct AttributeCandidate {
    QByteArray text;
    uint32_t weight = 0;
    uint32_t count = 0;
    bool isDefault = false;
};

NodePtr PrepareTree(const NodePtr& root, GradientCollection& collection);
NodePtr CopyWithInheritance(const NodePtr& node, const AttributeMap& inherited);
void HoistCommonAttributes(GroupNode& group, GradientCollection& collection, bool isTop);
std::vector<AttributeCandidate> CollectAttributeCandidates(GroupNode& group, const QByteArray& key,
                                                           GradientCollection& collection, bool isTop);
// The text a candidate saves when set on the group: (weight + text + 2) x (count + default - 1).
int32_t SavingsScore(const AttributeCandidate& candidate);
void WriteGradients(const GradientCollection& collection, const NodePtr& root);

} // namespace Zenfa::Document::FileFormat::SVG
