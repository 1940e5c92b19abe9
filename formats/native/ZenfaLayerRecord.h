#pragma once
// What every layer record shares: the common header that opens each kind record, and the
// sub-blocks any kind may list (the mask, the effect list, a shape style's fill), read through
// windows over the record's directory entries. The kind readers build on these.

#include <cstdint>
#include <memory>

#include "document/Layer.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaLayerReading.h"
#include "pixels/DataChannel.h"

namespace Zenfa::Document {
struct ShapeStyle;
} // namespace Zenfa::Document

namespace Zenfa::Document::FileFormat::Native {

uint64_t WriteLayerHeader(BaseReadWrite& stream, const ZenfaLayerStruct& layer);
std::shared_ptr<ZenfaLayerStruct> ReadLayerHeader(BaseReadWrite& stream);
void ApplyLayerHeader(Zenfa::Document::Layer& layer, const ZenfaLayerStruct& header);

// The window over a directory entry of a record whose sub-blocks start at base.
BlockFileStruct EntryWindow(BaseReadWrite& window, uint64_t base, const BlockDirectoryEntry& entry);
// Back to the record's start after its directory was read; "Damaged file!" when it cannot.
void SeekStart(BaseReadWrite& window);
// Whether a layer may hold colour channels of the element type: the types documents are made in
// (8-bit, 16-bit, float), which the vector layers draw their planes in and layer blending takes.
bool IsLayerColourType(int type);
// The mask of a layer record (current form first); null without one. A mask is one 8-bit channel:
// any other element type is "Damaged file!".
Zenfa::DataStorage::DataChannel::shared_ptr_t ReadMask(BaseReadWrite& window, uint64_t base,
                                                       const BlockDirectory& directory,
                                                       ZenfaLoadContext& tiles,
                                                       Zenfa::DataStorage::ProgressData* progress);
// Sets the mask and its thumbnail.
void ApplyMask(Zenfa::Document::Layer& layer, const Zenfa::DataStorage::DataChannel::shared_ptr_t& mask);
// The listed effects, appended to the layer's.
void ReadEffects(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
                 Zenfa::Document::Layer& layer);
// The fill gradient and its geometry of a shape style, each when listed.
void ReadFill(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
              Zenfa::Document::ShapeStyle& style);
// Inserts the layer at the front of the parent's children. A stored id of 0 or one already in
// the document would give two layers one id: the layer is numbered anew. Returns the id.
uint32_t InsertLayer(Zenfa::Document::DocumentData& document, Zenfa::Document::Layer::ptr_t layer,
                     uint32_t parentId, bool selected, Zenfa::Document::LayerSelectionState& selection);

} // namespace Zenfa::Document::FileFormat::Native
