/*
 * Moves the common layer header between the stream, a ZenfaLayerStruct and a live layer, and reads
 * the sub-blocks a record may list. A kind reader parses the header, applies it to a new layer,
 * then has the mask, effects or fill looked up by id in the record's directory, each read through
 * a window of its own. InsertLayer has to follow ApplyLayerHeader, because it checks the id that
 * the header set.
 */
#include "formats/native/ZenfaLayerRecord.h"

#include "compositing/BlendModes.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/ShapesLayer.h"
#include "formats/native/ZenfaEffects.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaShapesLayers.h"
#include "formats/native/ZenfaValues.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataTypes.h"

#include <QImage>

#include <algorithm>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerCombiner;
using Zenfa::Document::LayerCombinerFilter;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::Scriptable;

BlockFileStruct EntryWindow(BaseReadWrite& window, uint64_t base, const BlockDirectoryEntry& entry)
{
    // Entry offsets count from base, not from the window's start: with base 60 and start 100 the
    // block opens at 160.
    return BlockFileStruct(window, base + entry.start, entry.size);
}

void SeekStart(BaseReadWrite& window)
{
    if (!window.Seek(0))
        ThrowDamagedFile();
}

bool IsLayerColourType(int type)
{
    return type == Zenfa::DataStorage::TypeU8 || type == Zenfa::DataStorage::TypeU16 ||
           type == Zenfa::DataStorage::TypeFloat;
}

DataChannel::shared_ptr_t ReadMask(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
                                   ZenfaLoadContext& tiles, ProgressData* progress)
{
    const BlockDirectoryEntry* current = FindBlock(directory, LayerMaskBlock);
    const BlockDirectoryEntry* older = current ? nullptr : FindBlock(directory, LayerMaskBlockV1);
    if (!current && !older)
        return {};
    BlockFileStruct block = EntryWindow(window, base, current ? *current : *older);
    DataChannel::shared_ptr_t mask(new DataChannel());
    // The id that was found picks the reader; the older form is looked up only when the current
    // one is missing, so just one of the two pointers is set here.
    if (current)
        ReadChannel(block, tiles, *mask, progress);
    else
        ReadChannelV1(block, tiles, *mask, progress);
    // The element type is known only after the channel is read, so the check stands between
    // reading and handing the mask to a layer.
    if (mask->type() != Zenfa::DataStorage::TypeU8)
        ThrowDamagedFile();
    return mask;
}

void ApplyMask(Layer& layer, const DataChannel::shared_ptr_t& mask)
{
    layer.SetMask(mask);
    QImage thumbnail;
    // The mask stays set even when no thumbnail can be made. The flag true files the picture as
    // the mask's; ReadRasterLayer passes false for the pixels'.
    if (Zenfa::DataStorage::channelToQImage(thumbnail, *mask, Qt::white, 256) && !thumbnail.isNull())
        layer.SetThumbnail(thumbnail, true, QString());
}

void ReadEffects(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory, Layer& layer)
{
    const BlockDirectoryEntry* entry = FindBlock(directory, EffectListBlock);
    if (!entry)
        return;
    BlockFileStruct block = EntryWindow(window, base, *entry);
    std::vector<Scriptable::ptr_t> effects;
    ReadEffectList(block, effects);
    // Index -1 appends, so the effects keep their stored order.
    for (const Scriptable::ptr_t& effect : effects)
        layer.InsertEffect(effect, -1);
}

void ReadFill(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
              Zenfa::Document::ShapeStyle& style)
{
    // A block that is not listed leaves its part of the style as the caller set it.
    if (const BlockDirectoryEntry* entry = FindBlock(directory, FillGradientBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        style.Gradient = ReadGradient(block);
    }
    if (const BlockDirectoryEntry* entry = FindBlock(directory, FillGeometryBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        ReadFillGeometry(block, style.GradientFill);
    }
}

uint32_t InsertLayer(DocumentData& document, Layer::ptr_t layer, uint32_t parentId, bool selected,
                     LayerSelectionState& selection)
{
    if (layer->Id() == 0 || document.FindLayer(layer->Id()))
        layer->SetId(0);
    // Children are stored bottom first, and each goes in at the front, which restores the order:
    // C, B, A read in turn ends as A, B, C.
    const uint32_t id = document.InsertLayer(layer, parentId, 0, 0);
    if (id == 0)
        ThrowDamagedFile();
    // The id recorded is the one the document returned, which can differ from the stored one after
    // renumbering.
    if (selected)
        selection.selectedIds.push_back(id);
    return id;
}

uint64_t WriteLayerHeader(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    uint64_t size = 4;
    stream.WriteUInt32(layer.id);
    size += WriteUtf16String(stream, layer.name);
    stream.WriteUInt32(layer.flags);
    stream.WriteUInt32(layer.extraFlags);
    stream.WriteUInt32(uint32_t(layer.x));
    stream.WriteUInt32(uint32_t(layer.y));
    stream.WriteUInt32(uint32_t(layer.maskX));
    stream.WriteUInt32(uint32_t(layer.maskY));
    // Bit 31 is cleared here and again on reading, so it never reaches a layer's channel mask.
    stream.WriteUInt32(layer.channelMask & 0x7FFFFFFF);
    stream.WriteUInt32(layer.blendMode);
    stream.WriteFloat(layer.opacity);
    stream.WriteData(layer.blendIf, 8);
    stream.WriteUInt8(layer.selected ? 1 : 0);
    // The id's 4 bytes and the name are already counted; nine 4-byte fields, 8 blend-if bytes and
    // the selected flag add 45. Callers build directory sizes from this sum, so a new field must
    // be added here and, at the same place, in ReadLayerHeader.
    return size + 4 * 9 + 8 + 1;
}

ZenfaLayerStruct::ptr_t ReadLayerHeader(BaseReadWrite& stream)
{
    // The kind is not part of the header, so kindId stays 0 until the caller sets it.
    auto s = std::make_shared<ZenfaLayerStruct>();
    s->id = stream.ReadUInt32();
    s->name = ReadUtf16String(stream);
    s->flags = stream.ReadUInt32();
    s->extraFlags = stream.ReadUInt32();
    s->x = int32_t(stream.ReadUInt32());
    s->y = int32_t(stream.ReadUInt32());
    s->maskX = int32_t(stream.ReadUInt32());
    s->maskY = int32_t(stream.ReadUInt32());
    s->channelMask = stream.ReadUInt32() & 0x7FFFFFFF;
    s->blendMode = stream.ReadUInt32();
    s->opacity = stream.ReadFloat();
    for (uint8_t& b : s->blendIf)
        b = stream.ReadUInt8();
    s->selected = stream.ReadUInt8() != 0;
    return s;
}

void ApplyLayerHeader(Layer& layer, const ZenfaLayerStruct& header)
{
    layer.SetId(header.id);
    layer.SetName(header.name);
    layer.SetFlags(header.flags);
    layer.SetExtraFlags(header.extraFlags);
    layer.SetPosition({header.x, header.y});
    layer.SetMaskOffset({header.maskX, header.maskY});
    layer.SetChannelMask(header.channelMask);
    Zenfa::Document::LayerCombinerHandle combiner(new LayerCombiner());
    // Codes outside the mode table are Normal.
    combiner->SetMode(BlendModeInRangeOrNormal(header.blendMode));
    combiner->SetOpacityCoeff(header.opacity);
    layer.SetCombiner(combiner);
    static constexpr uint8_t neutral[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    // The filter is made only when a byte differs from neutral: a third byte of 200 gives
    // ThisLayer {0, 0, 200, 255} and leaves UnderlyingLayer at its full range.
    if (!std::equal(header.blendIf, header.blendIf + 8, neutral)) {
        Zenfa::Document::LayerCombinerFilterHandle filter(new LayerCombinerFilter());
        const uint8_t* b = header.blendIf;
        filter->ThisLayer = {b[0], b[1], b[2], b[3]};
        filter->UnderlyingLayer = {b[4], b[5], b[6], b[7]};
        layer.SetCombinerFilter(filter);
    }
}

} // namespace Zenfa::Document::FileFormat::Native
