/*
 * Turns a texture layer record into an ordinary raster layer. The kind record gives the shading
 * values, the sub-blocks the texture, its heights and an optional relief map, and one render call
 * bakes them into pixels in the document's format. The checks on channels, sizes and types all
 * come before that render, which is given the gathered parameters as they are. Afterwards only the
 * raster layer goes into the document, and the texture parameters are dropped.
 */
#include "formats/native/ZenfaTextureLayers.h"

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "formats/native/TextureLayerRender.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::RasterLayer;

// Fills the parameters in stream order and leaves the stream at the end of the kind record, the
// base for the sub-blocks. The image and channel members are not touched here; they come from the
// sub-blocks.
std::shared_ptr<ZenfaLayerStruct> ReadTextureKindRecord(BaseReadWrite& stream, TextureLayerParams& params)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    header->kindId = TextureLayerKind;
    params.flags = stream.ReadUInt32();
    params.reliefScale = stream.ReadFloat();
    params.reliefDepth = stream.ReadFloat();
    params.fillOpacity = stream.ReadFloat();
    params.colourMix = stream.ReadFloat();
    params.colour1 = ReadColor(stream);
    params.colour2 = ReadColor(stream);
    return header;
}

void ReadTextureLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                      LayerSelectionState& selection, uint32_t parentId, ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    // No valid record has an empty directory: one without a picture has to list the block that
    // says so, and one with a picture lists the picture.
    if (directory.empty())
        ThrowDamagedFile();
    SeekStart(window);
    TextureLayerParams params;
    const ZenfaLayerStruct::ptr_t header = ReadTextureKindRecord(window, params);
    // Position just behind the kind record, from which the image, channel, mask and effect blocks
    // are located.
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    ApplyLayerHeader(*raster, *header);
    // A channel of the current id, else of the older one; null when neither is listed.
    auto channelOf = [&](uint32_t current, uint32_t older) -> DataChannel::shared_ptr_t {
        const BlockDirectoryEntry* entry = FindBlock(directory, current);
        // The id that was found decides the reader, as the two channel forms are laid out
        // differently. When both ids are listed, the current one wins.
        const bool isOlder = !entry;
        if (!entry)
            entry = FindBlock(directory, older);
        if (!entry)
            return {};
        BlockFileStruct block = EntryWindow(window, base, *entry);
        DataChannel::shared_ptr_t channel(new DataChannel());
        if (isOlder)
            ReadChannelV1(block, tiles, *channel, nullptr);
        else
            ReadChannel(block, tiles, *channel, nullptr);
        return channel;
    };
    Zenfa::DataStorage::ProgressStage stage(progress);
    // With the no-image block present, texture and heights stay null and the checks on them are
    // skipped; without it, the image and both channels must be there.
    if (!FindBlock(directory, TextureNoImageBlock)) {
        const BlockDirectoryEntry* image = FindBlock(directory, TextureImageBlock);
        if (!image)
            ThrowDamagedFile();
        params.texture = PixelPlane::shared_ptr_t(new PixelPlane());
        BlockFileStruct block = EntryWindow(window, base, *image);
        ReadPlane(block, tiles, *params.texture, nullptr);
        params.textureHeight = channelOf(TextureHeightBlock, TextureHeightBlockV1);
        // The second channel is required, read and not used.
        if (!params.textureHeight || !channelOf(TextureSecondBlock, TextureSecondBlockV1))
            ThrowDamagedFile();
        // Every one of these channels has to exist before the render; a texture lacking just one
        // refuses the whole layer.
        for (uint32_t id : {2u, 3u, 4u, 13u})
            if (!params.texture->hasChannel(id))
                ThrowDamagedFile();
        // The texture lies in document coordinates: one larger than the document would only make
        // the render's buffers grow past what the document holds.
        if (params.texture->width() > document.Size().width ||
            params.texture->height() > document.Size().height)
            ThrowDamagedFile();
        // Heights and texture must match pixel for pixel: a 200 by 100 texture needs a 200 by 100
        // height channel.
        if (params.textureHeight->size().width != params.texture->width() ||
            params.textureHeight->size().height != params.texture->height())
            ThrowDamagedFile();
        // Heights of another scalar type are converted to float for the shading; others have no
        // conversion.
        if (params.textureHeight->type() < -4 || params.textureHeight->type() > -1)
            ThrowDamagedFile();
    }
    // The relief map is optional and read with or without an image: null passes, but one that is
    // present must be of a scalar type.
    params.reliefMap = channelOf(ReliefMapBlock, ReliefMapBlockV1);
    if (params.reliefMap && (params.reliefMap->type() < -4 || params.reliefMap->type() > -1))
        ThrowDamagedFile();
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*raster, mask);
    ReadEffects(window, base, directory, *raster);
    // The pointer is tested first because a record without an image has none. Such a layer, or one
    // with an empty texture, gets no pixels here but is still inserted with its header, mask and
    // effects.
    if (params.texture && params.texture->width() > 0 && params.texture->height() > 0) {
        // The result has the texture's size but the document's channels, data type and profile, so
        // it fits the other layers.
        RasterLayer::PlaneHandle plane(new PixelPlane(document.Channels(), document.DataType(),
                                                      params.texture->size(), document.Profile()));
        // Work buffers for this one render, released at the end of the block.
        Zenfa::DataStorage::tBufferMgr<PixelPlane> buffers;
        RenderTextureLayer(params, *plane, buffers);
        raster->SetPixelPlane(plane);
    }
    InsertLayer(document, Layer::ptr_t(raster.get()), parentId, header->selected, selection);
}

} // namespace Zenfa::Document::FileFormat::Native
