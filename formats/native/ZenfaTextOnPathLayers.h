#pragma once
// Text-on-path layer records: the holder's values and shape style in the kind record (the older
// kind with a fill colour in place of the style), the fill sub-blocks for a gradient fill, and
// the text. The path's points are not stored.

#include <cstdint>
#include <memory>

#include "document/TextOnPathLayer.h"
#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document::FileFormat::Native {

void ReadTextOnPathLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                         Zenfa::Document::DocumentData& document,
                         Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                         Zenfa::DataStorage::ProgressData* progress, bool older);
std::shared_ptr<ZenfaLayerStruct>
ReadTextOnPathKindRecord(BaseReadWrite& stream, bool older,
                         Zenfa::Document::TextOnPathLayer::sDataHolder& data);
uint64_t WriteTextOnPathKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);

} // namespace Zenfa::Document::FileFormat::Native
