#pragma once
// Transform lists, style attribute text and simple selectors of the SVG reader.

#include "formats/svg/StyleSheet.h"
#include "geometry/DAffineTransform.h"

#include <QByteArray>

#include <vector>

namespace Zenfa::Document::FileFormat {

class SvgNodeData;

// Applies the list's transforms onto m, each later one to points before the earlier ones; a
// nearly singular m (|det| at most 1e-6) is reset to the identity first. Pieces that do not
// parse are skipped.
void ParseTransformList(Zenfa::DAffineTransform& m, const QByteArray& text);
// Appends one declaration per ";" piece: the trimmed text before the first ":" and after the last.
void SplitDeclarations(std::vector<StyleDeclaration>& declarations, const QByteArray& text);
// Ids weigh 100, classes and pseudo-classes 10, names 0; "*" 0, the empty selector 1000.
unsigned SelectorSpecificity(const QByteArray& selector);
// An element name, ".class" and "#id" in any combination; a combinator or pseudo-class never
// matches.
bool SelectorMatches(const SvgNodeData* node, const QByteArray& selector);

} // namespace Zenfa::Document::FileFormat
