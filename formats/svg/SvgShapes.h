#pragma once
// The shape builders: one element node of the reader's tree becomes one layer record. The basic
// shapes and paths become shapes records whose outlines are built in the element's own user
// units, measured there, then mapped into document coordinates by the node's total transform and
// given their fill; images become raster records placed by a matrix.

#include "formats/svg/SVGLayerStruct.h"

#include <memory>

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

using SvgNode = std::shared_ptr<SvgNodeData>;

// The element's "d" path (no "d": no shapes); a segment before any moveto fails with "Read
// error!". All sub-paths go into one shape, so that the fill rule applies across them (the
// shapes of one layer unite); pathLength sums them.
SVGLayerPtr BuildPathRecord(SvgFileStruct& file, const SvgNode& node);
// A missing corner radius takes the other's value; radii are cut to half the side.
SVGLayerPtr BuildRectRecord(SvgFileStruct& file, const SvgNode& node);
SVGLayerPtr BuildCircleRecord(SvgFileStruct& file, const SvgNode& node);
SVGLayerPtr BuildEllipseRecord(SvgFileStruct& file, const SvgNode& node);
// Never filled; pathLength is the distance of the end points.
SVGLayerPtr BuildLineRecord(SvgFileStruct& file, const SvgNode& node);
// Null when "points" is not a list of two or more values; a trailing odd value is ignored.
SVGLayerPtr BuildPolylineRecord(SvgFileStruct& file, const SvgNode& node);
SVGLayerPtr BuildPolygonRecord(SvgFileStruct& file, const SvgNode& node);
// Null when no picture decodes or it has no pixels. The picture is scaled to width x height
// (uniformly, by the smaller factor, unless preserveAspectRatio is "none") and always starts at
// (x, y): alignment and slicing are not applied.
SVGLayerPtr BuildImageRecord(SvgFileStruct& file, const SvgNode& node);

} // namespace Zenfa::Document::FileFormat
