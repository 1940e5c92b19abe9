#pragma once
// Layer documents: the document record (name, size, channels, type, active selection) with its
// metadata, profile, root group and selections, and the group and raster layer records. Each
// other kind's record is read and written by the unit of its kind.

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/FileFormatBase.h"
#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document::FileFormat {

class ZenfaFileStruct;
struct LayerDocumentRecord;

namespace Native {

uint64_t WriteLayerDocument(ZenfaFileStruct& stream, const LayerDocumentRecord& record, bool writeMetadata,
                            bool writeProfile);
uint64_t WriteLayerRecord(ZenfaFileStruct& stream, const std::shared_ptr<ZenfaLayerStruct>& layer);

// Appends the document of the block to out. Its size passes CheckImageSize before anything of
// that size is made.
void ReadLayerDocument(BaseReadWrite& window, ZenfaLoadContext& tiles, std::vector<DocumentListEntry>& out,
                       Zenfa::DataStorage::ProgressData* progress);
bool ReadLayerDocumentInfo(BaseReadWrite& stream, ImageInfo& info);
// The kind readers. depth counts the groups above the record, 0 for the block's top record,
// which is the document's root whatever its id. A stored id of 0, or one the document already
// has, is replaced by a new one.
void ReadGroupLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                    Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                    Zenfa::DataStorage::ProgressData* progress, int depth = 0);
// A record without pixels gives a raster layer without pixels, as it was saved.
void ReadRasterLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                     Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                     Zenfa::DataStorage::ProgressData* progress);
// The colour model of a channel set by its bits 1 to 12, 0 when it is none of the five.
int ColorModelOfChannelSet(uint32_t channels);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
