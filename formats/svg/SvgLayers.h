#pragma once
// Layers from the SVG element tree, in two stages: the children of every element become layer
// records (groups, defs, shapes, raster, text), and the records become the document's layers,
// each with a Normal combiner, inserted at the front of its parent group so that the first
// element of the file ends up last.

#include "formats/svg/SVGLayerStruct.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document {
class DocumentData;
}

namespace Zenfa::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

// Appends the records of the element's children to parent's children.
void BuildLayerRecords(SvgFileStruct& file, SVGLayerStruct& parent,
                       const std::shared_ptr<SvgNodeData>& element);
// The record of one element by its tag name; null for names without a builder.
SVGLayerPtr BuildElementRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element);
// A group with the element's own opacity (its ancestors' groups apply theirs); null without
// children.
SVGLayerPtr BuildGroupRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element);
// Named "Defs" with opacity 0; never a layer. Null without children.
SVGLayerPtr BuildDefsRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element);

// The creators insert the record's layer under parentId and store its id in the record.
void CreateGroupLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                      Zenfa::DataStorage::ProgressData* progress);
void CreateShapesLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       Zenfa::DataStorage::ProgressData* progress);
// No layer for a placement that is singular or not finite.
void CreateRasterLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       Zenfa::DataStorage::ProgressData* progress);
void CreateTextLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                     Zenfa::DataStorage::ProgressData* progress);
void CreateTextOnPathLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record,
                           uint32_t parentId);

// The creator of the record's kind, with its share of the progress; kinds without a creator
// (defs) are skipped. Returns whether a creator ran.
bool CreateRecordLayer(Zenfa::Document::DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       Zenfa::DataStorage::ProgressData* progress);

} // namespace Zenfa::Document::FileFormat
