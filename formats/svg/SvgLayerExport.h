#pragma once
// Layer records to elements of the writer's tree: groups as "g", raster layers as "image" with
// the pixels as a data URI, shapes layers as one element each with their paint. Outlines that are
// exactly a rectangle, an ellipse or circle, a rounded rectangle, a line, a polyline or a polygon
// become that basic shape (rotated about its centre when needed), every other one a "path".
// Elements go under the writer's innermost open group.

#include "formats/svg/SVGLayerStruct.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsSVG;

namespace SVG {
class DocumentWriter;
class Node;
} // namespace SVG

// Kinds other than group, shapes, raster, text and text on a path write nothing.
void ExportLayerRecord(SVG::DocumentWriter& writer, const SVGLayerPtr& record, const FileSaveOptionsSVG& options);

// The transform texts of the exporters: each appends to the element's "transform", blank-separated.
void AppendRotateAbout(SVG::Node& node, double angle, double cx, double cy);
void AppendTranslate(SVG::Node& node, double tx, double ty);

} // namespace Zenfa::Document::FileFormat
