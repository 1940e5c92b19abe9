#pragma once
// Texture layers of older files, never written: rendered once into a raster layer. A record
// with a texture image needs its height and second channel; the image needs red, green, blue
// and alpha, and the height channel its size ("Damaged file!").

#include <cstdint>
#include <memory>

#include "formats/native/ZenfaLayerReading.h"

namespace Zenfa::Document::FileFormat {

struct TextureLayerParams;

namespace Native {

void ReadTextureLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::DocumentData& document,
                      Zenfa::Document::LayerSelectionState& selection, uint32_t parentId,
                      Zenfa::DataStorage::ProgressData* progress);
std::shared_ptr<ZenfaLayerStruct> ReadTextureKindRecord(BaseReadWrite& stream, TextureLayerParams& params);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
