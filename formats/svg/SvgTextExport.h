#pragma once
// Text layers and text on a path to SVG text. A text layer becomes one "text" element placed
// and transformed so that it lands where the layer shows it, with one "tspan" per run of equal
// character format; text on a path becomes "text" with a "textPath" that refers to the outline
// it follows by element id.
//
// Left out, so that no number that is not finite reaches the file: a text layer without runs or
// whose transform into the element's coordinates is singular (resolution or scale 0); the start
// offset of a text path of length 0.

#include "formats/svg/SVGLayerStruct.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsSVG;

namespace SVG {
class DocumentWriter;
class Node;
} // namespace SVG

void ExportTextRecord(SVG::DocumentWriter& writer, const SVGLayerStruct& record);
void ExportTextOnPathRecord(SVG::DocumentWriter& writer, const SVGLayerStruct& record,
                            const FileSaveOptionsSVG& options);

void AppendRotate(SVG::Node& node, double angle);
void AppendSkew(SVG::Node& node, double skewX, double skewY);
void AppendScale(SVG::Node& node, double sx, double sy);

} // namespace Zenfa::Document::FileFormat
