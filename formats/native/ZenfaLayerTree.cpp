/*
 * Stores a document as nested records and rebuilds it from them. Each record is a run of fixed
 * fields, then its sub-blocks, then a directory of their ids and sizes; child layers are
 * sub-blocks too, listed under their kind id. Saving recurses through WriteLayerRecord, whose byte
 * count becomes the size in the parent's directory. Loading goes from ReadLayerDocument to
 * ReadGroupLayer, through readKind to the reader of each kind, and back to ReadGroupLayer for
 * nested groups. Readers take the directory first, seek back, read the fixed fields, and use the
 * position reached as the base of the entries.
 */
#include "formats/native/ZenfaLayerTree.h"

#include "colour/ProfileRegistry.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/FileFormatHelpers.h"
#include "formats/native/ZenfaAdjustLayers.h"
#include "formats/native/ZenfaEffects.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaMetaTree.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "formats/native/ZenfaShapesLayers.h"
#include "formats/native/ZenfaTextLayers.h"
#include "formats/native/ZenfaTextOnPathLayers.h"
#include "formats/native/ZenfaTextureLayers.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelPlane.h"

#include <QImage>
#include <QTextDocument>

#include <algorithm>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerGroup;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::MetaData;
using Zenfa::Document::RasterLayer;
using Zenfa::Document::Selection;

namespace {

// Separates child layers from the other blocks a group lists, such as its mask and effects. An id
// handled in readKind must be listed here as well, or ReadGroupLayer skips it before readKind is
// called.
bool isLayerKind(uint32_t id)
{
    switch (id) {
    case GroupLayerKind:
    case RasterLayerKind:
    case TextLayerKindV1:
    case AdjustLayerKind:
    case ShapesLayerKind:
    case TextureLayerKind:
    case TextLayerKind:
    case TextOnPathLayerKindV1:
    case TextOnPathLayerKind:
        return true;
    default:
        return false;
    }
}

void readKind(uint32_t kindId, BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
              LayerSelectionState& selection, uint32_t parentId, ProgressData* progress, int depth)
{
    switch (kindId) {
    case GroupLayerKind:
        // Only groups take the depth, as they are the kind that nests and checks it against the
        // limit.
        ReadGroupLayer(window, tiles, document, selection, parentId, progress, depth);
        break;
    case RasterLayerKind:
        ReadRasterLayer(window, tiles, document, selection, parentId, progress);
        break;
    case AdjustLayerKind:
        ReadAdjustLayer(window, tiles, document, selection, parentId, progress);
        break;
    case ShapesLayerKind:
        ReadShapesLayer(window, tiles, document, selection, parentId, progress);
        break;
    case TextureLayerKind:
        ReadTextureLayer(window, tiles, document, selection, parentId, progress);
        break;
    case TextOnPathLayerKind:
    case TextOnPathLayerKindV1:
        // Both ids share one reader; the last argument tells it that the record has the older
        // form.
        ReadTextOnPathLayer(window, tiles, document, selection, parentId, progress,
                            kindId == TextOnPathLayerKindV1);
        break;
    case TextLayerKind:
    case TextLayerKindV1:
        ReadTextLayer(window, tiles, document, selection, parentId, progress, kindId == TextLayerKindV1);
        break;
    default:
        // Kinds whose records this build does not read yet are left out with all below them.
        break;
    }
}

} // namespace

uint64_t WriteLayerRecord(ZenfaFileStruct& stream, const ZenfaLayerStruct::ptr_t& layer)
{
    // A null layer writes nothing, and its size of 0 keeps it out of the parent's directory.
    if (!layer)
        return 0;
    const bool adjust = layer->kindId == AdjustLayerKind;
    const bool text = layer->kindId == TextLayerKind;
    const bool shapes = layer->kindId == ShapesLayerKind;
    const bool onPath = layer->kindId == TextOnPathLayerKind;
    // Adjust, text and text-on-path layers have writers of their own for the fixed part; groups,
    // rasters and shapes open with the plain header.
    uint64_t total = adjust   ? WriteAdjustKindRecord(stream, *layer)
                     : text   ? WriteTextKindRecord(stream, *layer)
                     : onPath ? WriteTextOnPathKindRecord(stream, *layer)
                              : WriteLayerHeader(stream, *layer);
    // The style belongs to the fixed part, so a shapes layer without data still gets a default
    // one. Leaving it out would move the point from which sub-block offsets count.
    if (shapes)
        total +=
            WriteShapeStyle(stream, layer->shapes ? layer->shapes->Style : Zenfa::Document::ShapeStyle());
    std::vector<BlockDirectoryItem> items;
    // Call it right after the block is written: an item holds just an id and a size, so the order
    // of items has to match the order of blocks. A block of size 0 is not listed.
    auto add = [&](uint32_t id, uint64_t size) {
        if (size > 0)
            items.push_back({id, size});
        total += size;
    };
    // The fill gradient and its geometry of a shape style.
    auto writeFill = [&](const Zenfa::Document::ShapeStyle& style) {
        add(FillGradientBlock, WriteGradient(stream, style.Gradient));
        add(FillGeometryBlock, WriteFillGeometry(stream, style.GradientFill));
    };
    // Listed also when empty: an invert has no parameters.
    if (adjust && AdjustmentCode(layer->adjustment.get()) != 0) {
        const uint64_t size = WriteAdjustmentParams(stream, *layer->adjustment);
        items.push_back({AdjustmentParamsBlock, size});
        total += size;
    }
    if (text && layer->text && layer->text->TextDocument) {
        add(TextFontBlock, WriteFont(stream, layer->text->TextDocument->defaultFont()));
        add(TextHtmlBlock, WriteCodedText(stream, layer->text->TextDocument->toHtml()));
    }
    if (shapes && layer->shapes) {
        writeFill(layer->shapes->Style);
        if (layer->shapes->ShapeSet)
            add(ShapeListBlock, WriteShapeList(stream, *layer->shapes->ShapeSet));
    }
    if (onPath && layer->textOnPath) {
        // Text on a path stores its fill blocks only in gradient mode, while a shapes layer offers
        // them in every mode.
        if (layer->textOnPath->Style.FillMode == Zenfa::Document::ShapeStyle::GradientFillMode)
            writeFill(layer->textOnPath->Style);
        add(PathTextBlock, WriteUtf16String(stream, layer->textOnPath->Text));
    }
    if (layer->mask)
        add(LayerMaskBlock, WriteChannel(stream, *layer->mask));
    if (!layer->effects.empty())
        add(EffectListBlock, WriteLayerEffects(stream, layer->effects));
    if (layer->plane)
        add(PlaneRecordBlock, WritePlane(stream, *layer->plane));
    // Siblings of one kind share an id, so the directory can hold it several times. The order of
    // children, bottom layer first, is kept in the file, and the reader relies on it.
    for (const ZenfaLayerStruct::ptr_t& child : layer->children)
        if (child)
            add(child->kindId, WriteLayerRecord(stream, child));
    // The directory counts towards the record: fixed fields of 60 bytes, one block of 1000 and a
    // directory of 30 would return 1090.
    return total + WriteBlockDirectory(stream, items);
}

uint64_t WriteLayerDocument(ZenfaFileStruct& stream, const LayerDocumentRecord& record, bool writeMetadata,
                            bool writeProfile)
{
    uint64_t total = WriteUtf16String(stream, record.name);
    stream.WriteUInt32(record.width);
    stream.WriteUInt32(record.height);
    stream.WriteUInt32(record.channels & 0x7FFFFFFF);
    // The type is signed and kept as one byte: -1 is written as 0xFF, and the reader's cast to
    // int8_t turns it back into -1.
    stream.WriteUInt8(uint8_t(record.dataType & 0xFF));
    stream.WriteUInt32(record.activeSelectionId);
    // Four 4-byte fields and the type byte; the name is already in total.
    total += 17;
    std::vector<BlockDirectoryItem> items;
    auto add = [&](uint32_t id, uint64_t size) {
        if (size > 0)
            items.push_back({id, size});
        total += size;
    };
    add(MetaTreeBlock, WriteMetaTree(stream, record.metadata, writeMetadata));
    if (writeProfile && record.profile)
        add(ProfileBlock, WriteProfileBlock(stream, record.profile));
    // The root is listed as a group whatever its kindId says. It must not be null, since
    // ReadLayerDocument treats a document without this entry as damaged.
    add(GroupLayerKind, WriteLayerRecord(stream, record.root));
    for (const Selection::ptr_t& selection : record.selections)
        if (selection)
            add(SelectionBlock, WriteSelection(stream, *selection));
    return total + WriteBlockDirectory(stream, items);
}



int ColorModelOfChannelSet(uint32_t channels)
{
    return ColorModelOfChannels(channels);
}

void ReadGroupLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                    LayerSelectionState& selection, uint32_t parentId, ProgressData* progress, int depth)
{
    // Checked before anything is read, which bounds the recursion: depth 64 still loads, 65 is
    // refused.
    if (depth > MaxGroupDepth)
        ThrowDamagedFile();
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = GroupLayerKind;
    const uint64_t base = uint64_t(window.GetPos());
    size_t n = directory.size();
    uint32_t groupId = 0;
    // Depth 0 is the document's own root: its header is read only to reach the sub-blocks, no
    // layer is made for it, and its children go in under parent 0.
    if (depth > 0) {
        Layer::ptr_t group(new LayerGroup());
        ApplyLayerHeader(*group, *header);
        if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, nullptr)) {
            ApplyMask(*group, mask);
            // A mask is no child layer, so it takes no share of the progress: a mask and three
            // layers give n = 3 and a weight of 1/3 for each layer.
            --n;
        }
        ReadEffects(window, base, directory, *group);
        // The group goes in before its children, because they need its id as their parent. The
        // returned id is used, as the stored one may have been replaced.
        groupId = InsertLayer(document, group, parentId, header->selected, selection);
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    // Directory order matters here: it runs from the bottom layer up, and InsertLayer puts each
    // one in front of those before it.
    for (const BlockDirectoryEntry& entry : directory) {
        if (!isLayerKind(entry.id))
            continue;
        BlockFileStruct child = EntryWindow(window, base, entry);
        if (progress && n > 0)
            progress->setNextWeight(1.0 / double(n));
        readKind(entry.id, child, tiles, document, selection, groupId, progress, depth + 1);
    }
}

void ReadRasterLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                     LayerSelectionState& selection, uint32_t parentId, ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = RasterLayerKind;
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    ApplyLayerHeader(*raster, *header);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::DataStorage::ProgressStage stage(progress);
    // With two or more entries a fifth of the progress is kept for the mask; a lone entry leaves
    // the whole share to the plane.
    const double maskShare = directory.size() >= 2 ? 0.2 : 0.0;
    // A layer saved without pixels has no plane record and loads without pixels.
    if (const BlockDirectoryEntry* entry = FindBlock(directory, PlaneRecordBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        if (progress)
            progress->setNextWeight(1.0 - maskShare);
        RasterLayer::PlaneHandle plane(new PixelPlane());
        ReadPlane(block, tiles, *plane, progress);
        if (!IsLayerColourType(plane->channelType(0)))
            ThrowDamagedFile();
        raster->SetPixelPlane(plane);
        const PixelPlane& pixels = raster->PixelPlane();
        if (pixels.width() > 0 && pixels.height() > 0 && pixels.channelType(0) != 0) {
            // The thumbnail shows the layer where it lies on the document's canvas.
            PixelPlane canvas(pixels.channels(0x7FFFFFFE), pixels.channelType(0), document.Size(), {});
            // Position() comes from the header, so ApplyLayerHeader has to run before this.
            copyRectConverted(canvas, pixels, Zenfa::IRect(0, 0, pixels.width(), pixels.height()),
                              raster->Position());
            // The canvas was made without a profile; it takes the layer's so that the thumbnail is
            // made from the same colours.
            canvas.setProfile(pixels.profile());
            QImage thumbnail;
            if (Zenfa::DataStorage::planeToQImage(thumbnail, canvas, 256) && !thumbnail.isNull())
                raster->SetThumbnail(thumbnail, false, QString());
        }
    }
    if (progress)
        progress->setNextWeight(maskShare);
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*raster, mask);
    ReadEffects(window, base, directory, *raster);
    // Inserted last, so a layer whose plane or mask turns out damaged never enters the document.
    InsertLayer(document, Layer::ptr_t(raster.get()), parentId, header->selected, selection);
}

void ReadLayerDocument(BaseReadWrite& window, ZenfaLoadContext& tiles, std::vector<DocumentListEntry>& out,
                       ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    const QString name = ReadUtf16String(window);
    const uint32_t width = window.ReadUInt32();
    const uint32_t height = window.ReadUInt32();
    const uint32_t channels = window.ReadUInt32() & 0x7FFFFFFF;
    const int8_t type = int8_t(window.ReadUInt8());
    const uint32_t activeSelection = window.ReadUInt32();
    // Checked before the sizes are cast to int and before a document is made from them.
    CheckImageSize(width, height);
    // The layers that draw their own pixels (shapes, text, texture) make them in this type.
    if (!IsLayerColourType(type))
        ThrowDamagedFile();
    Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
    // Channel set, type and size have to be in place before the layers are read: the raster
    // thumbnail, for one, is drawn on a canvas of document.Size().
    document->SetChannelSet(channels);
    document->SetDataType(type);
    document->SetSize({int(width), int(height)});
    const uint64_t base = uint64_t(window.GetPos());

    MetaData::ptr_t metadata(new MetaData());
    if (const BlockDirectoryEntry* entry = FindBlock(directory, MetaTreeBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        ReadMetaBlock(block, tiles, metadata);
    }
    // A document without a metadata block still gets an empty MetaData object.
    document->SetMetaData(metadata);

    Zenfa::CMM::cProfile::ptr_t profile;
    bool haveProfile = false;
    if (const BlockDirectoryEntry* entry = FindBlock(directory, ProfileBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        haveProfile = ReadProfileBlock(block, profile) && profile;
    }
    // A missing block, a failed read and a null result all end here, with the default profile for
    // the colour model of the document's channels.
    if (!haveProfile)
        profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(ColorModelOfChannelSet(channels)));
    document->SetProfile(profile);

    const BlockDirectoryEntry* rootEntry = FindBlock(directory, GroupLayerKind);
    if (!rootEntry)
        ThrowDamagedFile();
    LayerSelectionState layerSelection;
    {
        BlockFileStruct block = EntryWindow(window, base, *rootEntry);
        ReadGroupLayer(block, tiles, *document, layerSelection, 0, progress, 0);
    }

    uint32_t previous = 0, active = 0;
    for (const BlockDirectoryEntry& entry : directory) {
        if (entry.id != SelectionBlock)
            continue;
        BlockFileStruct block = EntryWindow(window, base, entry);
        Selection::ptr_t selection(new Selection());
        ReadSelection(block, tiles, *selection);
        // Stored ids are dropped and the document numbers each selection on insertion; the active
        // one is matched by that new number.
        selection->SetId(0);
        // The first selection goes in without a neighbour, each later one relative to the
        // selection inserted just before it.
        const uint32_t id = document->InsertSelection(selection, previous, previous == 0 ? 0 : 2);
        if (id == activeSelection && active == 0)
            active = id;
        previous = id;
    }
    // Stays 0 when no selection matched.
    document->SetActiveSelection(active);
    if (!layerSelection.selectedIds.empty())
        document->SetLayerSelection(layerSelection);
    // Reached only when everything was read, so a damaged document leaves the list as it was.
    out.push_back({document, name});
}

bool ReadLayerDocumentInfo(BaseReadWrite& stream, ImageInfo& info)
{
    // Reads the same fixed fields in the same order as ReadLayerDocument, without the directory or
    // any layer; a change to that layout has to be made in both.
    SeekStart(stream);
    // The name is read only to get past it, as its length varies.
    ReadUtf16String(stream);
    info.width = stream.ReadUInt32();
    info.height = stream.ReadUInt32();
    const uint32_t channels = stream.ReadUInt32() & 0x7FFFFFFF;
    // One bit stands for one channel: a set of 0b1111 counts as 4.
    info.channels = uint32_t(__builtin_popcount(channels));
    info.colorModel = uint32_t(ColorModelOfChannelSet(channels));
    const int type = int8_t(stream.ReadUInt8());
    // Comes before the shift below and limits it to 3. On false, size, channel count and colour
    // model are already filled in, but bitsPerSample is not.
    if (type < -4)
        return false;
    // Negative types give a power of two: -1 is 1 byte, -2 is 2, -3 is 4 and -4 is 8, so -3 yields
    // 32 bits. Other types are the byte count themselves.
    const uint32_t bytes = type < 0 ? 1u << (-type - 1) : uint32_t(type);
    info.bitsPerSample = 8 * bytes;
    // Skips the active selection id, which leaves the stream where the sub-blocks start.
    stream.ReadUInt32();
    return true;
}

} // namespace Zenfa::Document::FileFormat::Native
