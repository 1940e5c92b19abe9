#pragma once
// Adjustment layer records: the common header and the adjustment's code, then its parameter
// record in a sub-block. Codes outside 1 to 15 make no adjustment, and a sub-block for one is
// skipped.

#include <cstdint>
#include <memory>

#include "document/Adjustment.h"
#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document::FileFormat::Native {

void ReadAdjustLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                     Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                     Zenfa::DataStorage::ProgressData* progress);
std::shared_ptr<ZenfaLayerStruct> ReadAdjustKindRecord(BaseReadWrite& stream,
                                                       Zenfa::Document::Adjustment::ptr_t& adjustment);
// Writes code 0 for a layer without an adjustment the format stores.
uint64_t WriteAdjustKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
void ReadAdjustmentParams(BaseReadWrite& stream, Zenfa::Document::Adjustment& adjustment);
uint64_t WriteAdjustmentParams(BaseReadWrite& stream, const Zenfa::Document::Adjustment& adjustment);
// A new adjustment of the file's code with its defaults; null for a code without a class.
Zenfa::Document::Adjustment::ptr_t MakeAdjustment(uint32_t code);
// The file's code of the adjustment's class; 0 for none or one the format does not store.
uint32_t AdjustmentCode(const Zenfa::Document::Adjustment* adjustment);

} // namespace Zenfa::Document::FileFormat::Native
