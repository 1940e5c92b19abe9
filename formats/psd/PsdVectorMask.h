#pragma once
// The vector mask of a shape layer ("vmsk", also "vsms"): path records of 26 bytes, subpaths of
// Bezier knots in 8.24 fixed-point fractions of the document's height and width, read into the
// paths of a shape set (in layer coordinates, the layer placed at their top-left) and written
// back from one.

#include "document/ShapePaths.h"
#include "formats/psd/ImageInfoRecord.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat {

class PsdFileStruct;

// Reads exactly length bytes at the stream's position. With at least one subpath of knots the
// paths join the holder's set (made private first) and the record's position becomes their
// top-left. Knots before any subpath record are skipped; a knot count only reserves what the rest
// of the block can hold.
void ReadVectorMask(PsdFileStruct& stream, Zenfa::Document::ShapesLayer::sDataHolder& holder,
                    ImageInfoRecord& record, uint32_t length);
// The block body from the holder's paths placed at position; a multiple of 4 bytes.
uint32_t WriteVectorMask(PsdFileStruct& stream, const Zenfa::Document::ShapesLayer::sDataHolder& holder,
                         const std::array<int32_t, 2>& position);
// One path in document pixels as its subpaths; the bytes written. A single-point subpath is one
// knot whose three points are that point.
uint32_t WriteShapeElements(PsdFileStruct& stream, const Zenfa::Document::Shape_Elements& path);

} // namespace Zenfa::Document::FileFormat
