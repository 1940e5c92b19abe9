#pragma once
// Layer records to elements of the writer's tree: groups as "g", raster layers as "image" with
// the pixels as a data URI, shapes layers as one element each with their paint. Outlines that are
// exactly a rectangle, an ellipse or circle, a rounded rectangle, a line, a polyline or a polygon
// become that basic shape (rotated about its centre when needed), every other one a "path".
// Elements go under the writer's innermost open group.

#include "formats/svg/SVGLayerStruct.h"
#include "formats/svg/SvgPaint.h"

namespace Zenfa::Document::FileFormat {

class FileSaveOptionsSVG;

namespace SVG {
class DocumentWriter;
class Node;
} // namespace SVG

// Kinds other than group, shapes, raster, text and text on a path write nothing.
void ExportLayerRecord(SVG::DocumentWriter& writer, const SVGLayerPtr& record,
                       const FileSaveOptionsSVG& options);

// The linear or radial gradient of the style over the box of W x H at (left, top): a linear one
// from its start point along its vector, a radial one with its radius and centre.
SVG::Gradient BoxGradient(const Zenfa::Document::ShapeStyle& style, double left, double top, double W,
                          double H);

// The transform texts of the exporters: each appends to the element's "transform", blank-separated.
void AppendRotateAbout(SVG::Node& node, double angle, double cx, double cy);
void AppendTranslate(SVG::Node& node, double tx, double ty);

} // namespace Zenfa::Document::FileFormat
