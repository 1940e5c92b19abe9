#pragma once
// Shapes layer records: the style in the kind record, the fill gradient and its geometry, and
// the shape list (the current form written, two older ones read).

#include <cstdint>

#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document {
struct GradientFillSettings;
class Shapes;
struct ShapeStyle;
} // namespace Zenfa::Document

namespace Zenfa::Document::FileFormat::Native {

void ReadShapesLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                     Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                     Zenfa::DataStorage::ProgressData* progress);
void ReadShapeStyle(BaseReadWrite& stream, Zenfa::Document::ShapeStyle& style);
uint64_t WriteShapeStyle(BaseReadWrite& stream, const Zenfa::Document::ShapeStyle& style);
void ReadFillGeometry(BaseReadWrite& stream, Zenfa::Document::GradientFillSettings& fill);
uint64_t WriteFillGeometry(BaseReadWrite& stream, const Zenfa::Document::GradientFillSettings& fill);
// Appends the elements of the list of the form (its sub-block id) and replaces the list's
// placement.
void ReadShapeList(BaseReadWrite& stream, Zenfa::Document::Shapes& shapes, uint32_t form);
uint64_t WriteShapeList(BaseReadWrite& stream, const Zenfa::Document::Shapes& shapes);

} // namespace Zenfa::Document::FileFormat::Native
