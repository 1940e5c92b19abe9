#pragma once
// Text layer records: the holder's placement, resolution and antialiasing in the kind record
// (the older kind without the third placement pair), the default font and the HTML text in
// sub-blocks. The layer is rendered in the document's format once read.

#include <cstdint>
#include <memory>

#include "document/TextLayer.h"
#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document::FileFormat::Native {

void ReadTextLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                   Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                   Zenfa::DataStorage::ProgressData* progress, bool older);
std::shared_ptr<ZenfaLayerStruct> ReadTextKindRecord(BaseReadWrite& stream, bool older,
                                                     Zenfa::Document::TextLayer::sDataHolder& data);
uint64_t WriteTextKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);

} // namespace Zenfa::Document::FileFormat::Native
