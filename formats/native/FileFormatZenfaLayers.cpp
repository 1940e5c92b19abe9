/*
 * Saves and loads the layer tree of a document. For saving, ZenfaLayerVisitor walks the live
 * layers into a tree of ZenfaLayerStruct, which WriteLayerDocument and WriteLayerRecord then write
 * recursively: a fixed part, the sub-blocks, and last a directory of their ids and sizes. Loading
 * goes the other way: a reader takes the directory first, returns to the start for the fixed part,
 * notes the position after it as base, and finds sub-blocks relative to that base. ReadGroupLayer
 * and readKind recurse through the tree and insert layers into the DocumentData, whose size,
 * channels, type and profile must be set before.
 */
#include "formats/native/FileFormatZenfa.h"

#include "colour/ProfileRegistry.h"
#include "compositing/BlendModes.h"
#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/TextureLayerRender.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaLoadContext.h"
#include "frame/ProgressData.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelPlane.h"

#include <QImage>
#include <QTextDocument>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerCombiner;
using Zenfa::Document::LayerCombinerFilter;
using Zenfa::Document::LayerGroup;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::RasterLayer;
using Zenfa::Document::Scriptable;
using Zenfa::Document::Selection;

namespace {

// Marked noreturn so that code after a failed check may rely on the condition, as with a directory
// entry that was just tested for null.
[[noreturn]] void damagedFile()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Tells the child layers in a group's directory from its other entries, such as mask and effects.
// An id missing here is skipped before readKind sees it, so a new layer kind has to be added in
// both places.
bool isLayerKind(uint32_t id)
{
    switch (id) {
    case FileFormatZenfa::GroupLayerKind:
    case FileFormatZenfa::RasterLayerKind:
    case FileFormatZenfa::TextLayerKindV1:
    case FileFormatZenfa::AdjustLayerKind:
    case FileFormatZenfa::ShapesLayerKind:
    case FileFormatZenfa::TextureLayerKind:
    case FileFormatZenfa::TextLayerKind:
    case FileFormatZenfa::TextOnPathLayerKindV1:
    case FileFormatZenfa::TextOnPathLayerKind:
        return true;
    default:
        return false;
    }
}

// The window over a directory entry of a record whose sub-blocks start at base.
BlockFileStruct entryWindow(BaseReadWrite& window, uint64_t base, const BlockDirectoryEntry& entry)
{
    // Entry starts count from the end of the fixed part, not from the start of the record. With
    // base 120, start 40 and size 300 the window covers bytes 160 to 459 of the enclosing one.
    return BlockFileStruct(window, base + entry.start, entry.size);
}

// Used after ReadBlockDirectory, which moves the position: the fixed part has to be read from byte
// 0 of the window.
void seekStart(BaseReadWrite& window)
{
    if (!window.Seek(0))
        damagedFile();
}

// The mask of a layer record (current form first), with its thumbnail; null without one.
DataChannel::shared_ptr_t readMask(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
                                   ZenfaLoadContext& tiles, ProgressData* progress)
{
    const BlockDirectoryEntry* current =
        FileFormatZenfa::FindBlock(directory, FileFormatZenfa::LayerMaskBlock);
    // The older form is looked up only when the current one is absent, so a record listing both is
    // read in its current form. The choice also decides which channel reader is used below.
    const BlockDirectoryEntry* older =
        current ? nullptr : FileFormatZenfa::FindBlock(directory, FileFormatZenfa::LayerMaskBlockV1);
    if (!current && !older)
        return {};
    BlockFileStruct block = entryWindow(window, base, current ? *current : *older);
    DataChannel::shared_ptr_t mask(new DataChannel());
    if (current)
        FileFormatZenfa::ReadChannel(block, tiles, *mask, progress);
    else
        FileFormatZenfa::ReadChannelV1(block, tiles, *mask, progress);
    return mask;
}

// The mask must not be null, as it is dereferenced for the thumbnail. A thumbnail that can't be
// made is no error; the layer then simply keeps the mask without one.
void applyMask(Layer& layer, const DataChannel::shared_ptr_t& mask)
{
    layer.SetMask(mask);
    QImage thumbnail;
    // The second argument of SetThumbnail is true for a mask's thumbnail and false for the one
    // made from a layer's pixels.
    if (Zenfa::DataStorage::channelToQImage(thumbnail, *mask, Qt::white, 256) && !thumbnail.isNull())
        layer.SetThumbnail(thumbnail, true, QString());
}

// Effects go in one after the other in directory order, which is the order WriteLayerEffects wrote
// them. A record without the list leaves the layer's effects alone.
void readEffects(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory, Layer& layer)
{
    const BlockDirectoryEntry* entry =
        FileFormatZenfa::FindBlock(directory, FileFormatZenfa::EffectListBlock);
    if (!entry)
        return;
    BlockFileStruct block = entryWindow(window, base, *entry);
    std::vector<Scriptable::ptr_t> effects;
    FileFormatZenfa::ReadEffectList(block, effects);
    for (const Scriptable::ptr_t& effect : effects)
        layer.InsertEffect(effect, -1);
}

// The fill gradient and its geometry of a shape style, each when listed.
void readFill(BaseReadWrite& window, uint64_t base, const BlockDirectory& directory,
              Zenfa::Document::ShapeStyle& style)
{
    // A missing block leaves that part of the style as the fixed record set it. The path text
    // writer depends on this, since it writes both blocks for a gradient fill and neither
    // otherwise.
    if (const BlockDirectoryEntry* entry =
            FileFormatZenfa::FindBlock(directory, FileFormatZenfa::FillGradientBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        style.Gradient = FileFormatZenfa::ReadGradient(block);
    }
    if (const BlockDirectoryEntry* entry =
            FileFormatZenfa::FindBlock(directory, FileFormatZenfa::FillGeometryBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        FileFormatZenfa::ReadFillGeometry(block, style.GradientFill);
    }
}

// Inserts the layer at the front of the parent's children. A stored id of 0 or one already in
// the document would give two layers one id: the layer is numbered anew.
uint32_t insertLayer(DocumentData& document, Layer::ptr_t layer, uint32_t parentId, bool selected,
                     LayerSelectionState& selection)
{
    if (layer->Id() == 0 || document.FindLayer(layer->Id()))
        layer->SetId(0);
    // Going to the front each time reverses the file's order: records A, B, C end up as children
    // C, B, A. The writer's visitor makes up for it by walking the layers backwards.
    const uint32_t id = document.InsertLayer(layer, parentId, 0, 0);
    // An id of 0 means that the document took no layer, for example nothing can be placed under
    // it, and loading stops.
    if (id == 0)
        damagedFile();
    // The id recorded is the one the document returned, since the stored one may just have been
    // replaced.
    if (selected)
        selection.selectedIds.push_back(id);
    return id;
}

// Sends a child record to its reader with the id of the group it belongs to. Only the group reader
// needs the depth, as the other kinds don't nest. The older text kinds share a reader with the
// current ones and differ in the flag passed last.
void readKind(uint32_t kindId, BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
              LayerSelectionState& selection, uint32_t parentId, ProgressData* progress, int depth)
{
    switch (kindId) {
    case FileFormatZenfa::GroupLayerKind:
        FileFormatZenfa::ReadGroupLayer(window, tiles, document, selection, parentId, progress, depth);
        break;
    case FileFormatZenfa::RasterLayerKind:
        FileFormatZenfa::ReadRasterLayer(window, tiles, document, selection, parentId, progress);
        break;
    case FileFormatZenfa::AdjustLayerKind:
        FileFormatZenfa::ReadAdjustLayer(window, tiles, document, selection, parentId, progress);
        break;
    case FileFormatZenfa::ShapesLayerKind:
        FileFormatZenfa::ReadShapesLayer(window, tiles, document, selection, parentId, progress);
        break;
    case FileFormatZenfa::TextureLayerKind:
        FileFormatZenfa::ReadTextureLayer(window, tiles, document, selection, parentId, progress);
        break;
    case FileFormatZenfa::TextOnPathLayerKind:
    case FileFormatZenfa::TextOnPathLayerKindV1:
        FileFormatZenfa::ReadTextOnPathLayer(window, tiles, document, selection, parentId, progress,
                                             kindId == FileFormatZenfa::TextOnPathLayerKindV1);
        break;
    case FileFormatZenfa::TextLayerKind:
    case FileFormatZenfa::TextLayerKindV1:
        FileFormatZenfa::ReadTextLayer(window, tiles, document, selection, parentId, progress,
                                       kindId == FileFormatZenfa::TextLayerKindV1);
        break;
    default:
        // Kinds whose records this build does not read yet are left out with all below them.
        break;
    }
}

} // namespace

// ---- writing ---------------------------------------------------------------------------------

ZenfaLayerVisitor::ZenfaLayerVisitor(const LayerSelectionState& selection)
    : m_selection(selection), m_root(std::make_shared<ZenfaLayerStruct>())
{
    // Layers are visited from last to first, because insertLayer puts each record it reads at the
    // front of its parent and so turns the order round again.
    forwardOrder = false;
}

ZenfaLayerVisitor::~ZenfaLayerVisitor() = default;

// Copies what every layer kind has in common into a new struct; the Visit methods add the kind's
// own data. The mode passed in counts only for a layer without a combiner, otherwise the
// combiner's mode replaces it.
ZenfaLayerStruct::ptr_t ZenfaLayerVisitor::makeStruct(Layer& layer, uint32_t kindId, uint32_t mode) const
{
    auto s = std::make_shared<ZenfaLayerStruct>();
    s->kindId = kindId;
    s->blendMode = mode;
    s->id = layer.Id();
    s->name = layer.Name();
    s->flags = layer.Flags();
    s->extraFlags = layer.ExtraFlags();
    s->x = layer.Position().x;
    s->y = layer.Position().y;
    s->maskX = layer.MaskOffset().x;
    s->maskY = layer.MaskOffset().y;
    s->channelMask = layer.ChannelMask();
    if (const auto& combiner = layer.Combiner()) {
        s->blendMode = uint32_t(combiner->Mode());
        s->opacity = combiner->OpacityCoeff();
    }
    // Without a filter the struct keeps its own default bytes. The eight bytes hold this layer's
    // four limits first and the underlying layer's after them, the order in which ApplyLayerHeader
    // takes them apart.
    if (const auto& filter = layer.CombinerFilter()) {
        const auto& a = filter->ThisLayer;
        const auto& b = filter->UnderlyingLayer;
        const uint8_t bytes[8] = {a.MinBeg, a.MinEnd, a.MaxBeg, a.MaxEnd,
                                  b.MinBeg, b.MinEnd, b.MaxBeg, b.MaxEnd};
        std::copy(bytes, bytes + 8, s->blendIf);
    }
    // Selection is kept per layer in the file, not as a list, so the flag is looked up from the
    // state given to the constructor.
    s->selected = Zenfa::Document::containsId(m_selection.selectedIds, layer.Id());
    s->effects = layer.Effects();
    s->mask = layer.Mask();
    return s;
}

// The record goes to the innermost open group. A layer visited while no group is open is not
// stored.
void ZenfaLayerVisitor::append(const ZenfaLayerStruct::ptr_t& s)
{
    if (!m_stack.empty())
        m_stack.back()->push_back(s);
}

// A group with id 0 is the document's root: it replaces m_root and is not appended to a parent. In
// both cases its child list goes on the stack, so layers visited until LeaveGroup land in it.
void ZenfaLayerVisitor::EnterGroup(LayerGroup& group)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(group, FileFormatZenfa::GroupLayerKind, 1);
    if (group.Id() != 0)
        append(s);
    else
        m_root = s;
    // The stack holds bare pointers into structs, so a struct has to stay owned by m_root or by
    // its parent's list while its group is open.
    m_stack.push_back(&s->children);
}

// Closes the innermost group; without it the following siblings would be stored as children of
// this group.
void ZenfaLayerVisitor::LeaveGroup(LayerGroup&)
{
    if (!m_stack.empty())
        m_stack.pop_back();
}

// A layer without a plane gives a null handle, and WriteLayerRecord then writes no plane record,
// which the raster reader accepts.
void ZenfaLayerVisitor::VisitRasterLayer(RasterLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, FileFormatZenfa::RasterLayerKind, 2);
    s->plane = layer.PixelPlaneHandle();
    append(s);
}

void ZenfaLayerVisitor::VisitShapesLayer(Zenfa::Document::ShapesLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, FileFormatZenfa::ShapesLayerKind, 2);
    s->shapes = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitTextOnPathLayer(Zenfa::Document::TextOnPathLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, FileFormatZenfa::TextOnPathLayerKind, 2);
    s->textOnPath = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitTextLayer(Zenfa::Document::TextLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, FileFormatZenfa::TextLayerKind, 2);
    s->text = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, FileFormatZenfa::AdjustLayerKind, 2);
    // An adjustment layer's record carries no effects list.
    s->effects.clear();
    s->adjustment = layer.GetAdjustment();
    append(s);
}

// Writes the fixed part shared by the layer kinds. ReadLayerHeader reads these fields in the same
// order, and nothing in the stream marks them, so a change here has to be made there too. The kind
// is not part of it: it is the block id under which the record is listed.
uint64_t FileFormatZenfa::WriteLayerHeader(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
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
    // The top bit is cleared here and again on reading, so it never reaches a layer from a file.
    stream.WriteUInt32(layer.channelMask & 0x7FFFFFFF);
    stream.WriteUInt32(layer.blendMode);
    stream.WriteFloat(layer.opacity);
    stream.WriteData(layer.blendIf, 8);
    stream.WriteUInt8(layer.selected ? 1 : 0);
    // Nine 4-byte fields follow the name, from flags to opacity, then the 8 blend-if bytes and the
    // selected byte. With the id that makes 49 bytes plus the name.
    return size + 4 * 9 + 8 + 1;
}

// The list has no fixed part: its records start at byte 0, which is why ReadEffectList uses a base
// of 0. If none of the effects has a block id the result is 0 with nothing written, and the caller
// lists no block.
uint64_t FileFormatZenfa::WriteLayerEffects(ZenfaFileStruct& stream,
                                            const std::vector<Scriptable::ptr_t>& effects)
{
    std::vector<BlockDirectoryItem> items;
    uint64_t total = 0;
    for (const Scriptable::ptr_t& effect : effects) {
        // The id is asked for before writing, so an effect the format can't hold leaves no stray
        // bytes between the listed records.
        const uint32_t id = EffectBlockId(effect.get());
        if (id == 0)
            continue;
        const uint64_t size = WriteLayerEffect(stream, *effect);
        items.push_back({id, size});
        total += size;
    }
    if (items.empty())
        return 0;
    return total + WriteBlockDirectory(stream, items);
}

// Writes one layer with everything below it and returns the bytes written, which the parent enters
// in its own directory as the size of this child. A null layer writes nothing and returns 0. The
// order is fixed part, sub-blocks, directory, and the directory has to come last because it needs
// the sizes.
uint64_t FileFormatZenfa::WriteLayerRecord(ZenfaFileStruct& stream, const ZenfaLayerStruct::ptr_t& layer)
{
    if (!layer)
        return 0;
    const bool adjust = layer->kindId == AdjustLayerKind;
    const bool text = layer->kindId == TextLayerKind;
    const bool shapes = layer->kindId == ShapesLayerKind;
    const bool onPath = layer->kindId == TextOnPathLayerKind;
    // The kind chooses the fixed part; groups, raster layers and shapes use the plain header.
    // These bytes count in the total but get no directory item, as they lie before the reader's
    // base.
    uint64_t total = adjust   ? WriteAdjustKindRecord(stream, *layer)
                     : text   ? WriteTextKindRecord(stream, *layer)
                     : onPath ? WriteTextOnPathKindRecord(stream, *layer)
                              : WriteLayerHeader(stream, *layer);
    // The style belongs to the fixed part of a shapes record, so it must come before the first
    // listed block. Without shape data a default style is written, because ReadShapesLayer reads
    // one in any case.
    if (shapes)
        total +=
            WriteShapeStyle(stream, layer->shapes ? layer->shapes->Style : Zenfa::Document::ShapeStyle());
    std::vector<BlockDirectoryItem> items;
    // An item has an id and a size but no position, so blocks must be added in the order they are
    // written: sizes 10, 20 and 30 put their starts at 0, 10 and 30. A block that wrote nothing is
    // not listed, so the reader sees it as absent.
    auto add = [&](uint32_t id, uint64_t size) {
        if (size > 0)
            items.push_back({id, size});
        total += size;
    };
    // The fill gradient and its geometry of a shape style.
    auto writeFill = [&](const Zenfa::Document::ShapeStyle& style) {
        // The gradient is written while the argument is evaluated, before add records its size.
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
        // Path text stores the gradient blocks only for a gradient fill, whereas a shapes layer
        // writes them whatever its fill mode.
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
    // Only groups have children, since EnterGroup is the one place that opens a child list. The
    // child's kind serves as its block id, which is how isLayerKind recognises it on loading.
    for (const ZenfaLayerStruct::ptr_t& child : layer->children)
        if (child)
            add(child->kindId, WriteLayerRecord(stream, child));
    return total + WriteBlockDirectory(stream, items);
}

// Writes one document as a block of its own. The fixed part holds name, size, channels, data type
// and active selection; metadata, profile, layer tree and selections follow as listed blocks.
// ReadLayerDocument and ReadLayerDocumentInfo both depend on the order of the fixed part.
uint64_t FileFormatZenfa::WriteLayerDocument(ZenfaFileStruct& stream, const LayerDocumentRecord& record,
                                             bool writeMetadata, bool writeProfile)
{
    uint64_t total = WriteUtf16String(stream, record.name);
    stream.WriteUInt32(record.width);
    stream.WriteUInt32(record.height);
    stream.WriteUInt32(record.channels & 0x7FFFFFFF);
    // Data types can be negative and are kept as one byte: -1 is stored as 255 and becomes -1
    // again through the reader's int8_t.
    stream.WriteUInt8(uint8_t(record.dataType & 0xFF));
    stream.WriteUInt32(record.activeSelectionId);
    // Four 4-byte fields and the type byte, on top of the name.
    total += 17;
    std::vector<BlockDirectoryItem> items;
    auto add = [&](uint32_t id, uint64_t size) {
        if (size > 0)
            items.push_back({id, size});
        total += size;
    };
    // The flag doesn't switch the tree off: it decides whether the capture sections go in, and the
    // other sections are written either way.
    add(MetaTreeBlock, WriteMetaTree(stream, record.metadata, writeMetadata));
    // A document saved without its profile gets the default one for its channels when it is
    // loaded.
    if (writeProfile && record.profile)
        add(ProfileBlock, WriteProfileBlock(stream, record.profile));
    // The root group is written as an ordinary group record, and the reader refuses a document
    // that has none.
    add(GroupLayerKind, WriteLayerRecord(stream, record.root));
    // Selections share one block id, so their order in the directory is what tells them apart, and
    // the reader puts them back in that order.
    for (const Selection::ptr_t& selection : record.selections)
        if (selection)
            add(SelectionBlock, WriteSelection(stream, *selection));
    return total + WriteBlockDirectory(stream, items);
}

// ---- reading ---------------------------------------------------------------------------------

int FileFormatZenfa::ColorModelOfChannelSet(uint32_t channels)
{
    return ColorModelOfChannels(channels);
}

// Leaves the stream just after the header, where a kind's own fixed fields or its first sub-block
// begin. The kind is not stored in the header, so the caller sets it.
ZenfaLayerStruct::ptr_t FileFormatZenfa::ReadLayerHeader(BaseReadWrite& stream)
{
    auto s = std::make_shared<ZenfaLayerStruct>();
    s->id = stream.ReadUInt32();
    s->name = ReadUtf16String(stream);
    s->flags = stream.ReadUInt32();
    s->extraFlags = stream.ReadUInt32();
    // Offsets may be negative, for a layer that starts left of or above the canvas: 0xFFFFFFF6 is
    // read as -10.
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

// Carries the header over to a new layer before insertLayer is called, which needs the stored id
// to see whether it is free. The selected flag is not a property of the layer and is passed to
// insertLayer by the reader.
void FileFormatZenfa::ApplyLayerHeader(Layer& layer, const ZenfaLayerStruct& header)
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
    // These bytes are the full range for both layers and so limit nothing. They leave the layer
    // without a filter; any other value, such as 10 in the first byte, creates one.
    static constexpr uint8_t neutral[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    if (!std::equal(header.blendIf, header.blendIf + 8, neutral)) {
        Zenfa::Document::LayerCombinerFilterHandle filter(new LayerCombinerFilter());
        const uint8_t* b = header.blendIf;
        filter->ThisLayer = {b[0], b[1], b[2], b[3]};
        filter->UnderlyingLayer = {b[4], b[5], b[6], b[7]};
        layer.SetCombinerFilter(filter);
    }
}

// An entry whose id has no effect row yields null and is dropped, and the effects after it are
// still found because each has its own window.
void FileFormatZenfa::ReadEffectList(BaseReadWrite& window, std::vector<Scriptable::ptr_t>& effects)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    for (const BlockDirectoryEntry& entry : directory) {
        BlockFileStruct block = entryWindow(window, 0, entry);
        if (Scriptable::ptr_t effect = ReadLayerEffect(entry.id, block))
            effects.push_back(effect);
    }
}

// Reads a group and, through readKind, everything below it. Depth 0 is the document's root, which
// is not inserted as a layer: its header is read just to get past it, and its children go under id
// 0. Deeper groups become layers, and their new id is the parent of what they contain.
void FileFormatZenfa::ReadGroupLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                     LayerSelectionState& selection, uint32_t parentId,
                                     ProgressData* progress, int depth)
{
    // Nesting comes from the file and each level is a recursive call, so the limit keeps a deeply
    // nested file from using up the stack. A depth equal to the limit is still read.
    if (depth > MaxGroupDepth)
        damagedFile();
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = GroupLayerKind;
    // Taken right after the header, before a sub-block is read, because it is the origin of the
    // starts in the directory.
    const uint64_t base = uint64_t(window.GetPos());
    // Divides the progress among the entries. The mask is read without progress and taken out of
    // the count: a mask and three layers give n = 3 and a third for each layer.
    size_t n = directory.size();
    uint32_t groupId = 0;
    if (depth > 0) {
        Layer::ptr_t group(new LayerGroup());
        ApplyLayerHeader(*group, *header);
        if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, nullptr)) {
            applyMask(*group, mask);
            --n;
        }
        readEffects(window, base, directory, *group);
        // The group goes in before its children are read, since they need its final id, which may
        // differ from the stored one.
        groupId = insertLayer(document, group, parentId, header->selected, selection);
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    for (const BlockDirectoryEntry& entry : directory) {
        // Mask and effects are in the same directory and were handled above; ids unknown to this
        // reader are passed over here as well.
        if (!isLayerKind(entry.id))
            continue;
        BlockFileStruct child = entryWindow(window, base, entry);
        if (progress && n > 0)
            progress->setNextWeight(1.0 / double(n));
        readKind(entry.id, child, tiles, document, selection, groupId, progress, depth + 1);
    }
}

// Loads a layer of pixels: header, plane with its thumbnail, mask and effects. The layer is
// inserted last, so if a block fails to read, the exception leaves no half-filled layer in the
// document.
void FileFormatZenfa::ReadRasterLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                      LayerSelectionState& selection, uint32_t parentId,
                                      ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = RasterLayerKind;
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    ApplyLayerHeader(*raster, *header);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::DataStorage::ProgressStage stage(progress);
    // With two or more entries the plane gets 0.8 of the progress and the mask 0.2; a plane alone
    // gets all of it. The number of entries decides, not whether one of them is a mask.
    const double maskShare = directory.size() >= 2 ? 0.2 : 0.0;
    // A layer saved without pixels has no plane record and loads without pixels.
    if (const BlockDirectoryEntry* entry = FindBlock(directory, PlaneRecordBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        if (progress)
            progress->setNextWeight(1.0 - maskShare);
        RasterLayer::PlaneHandle plane(new PixelPlane());
        ReadPlane(block, tiles, *plane, progress);
        raster->SetPixelPlane(plane);
        const PixelPlane& pixels = raster->PixelPlane();
        // An empty plane, or one whose first type is 0, has nothing to show and gets no thumbnail,
        // but the layer is kept.
        if (pixels.width() > 0 && pixels.height() > 0 && pixels.channelType(0) != 0) {
            // The thumbnail shows the layer where it lies on the document's canvas.
            PixelPlane canvas(pixels.channels(0x7FFFFFFE), pixels.channelType(0), document.Size(), {});
            copyRectConverted(canvas, pixels, Zenfa::IRect(0, 0, pixels.width(), pixels.height()),
                              raster->Position());
            canvas.setProfile(pixels.profile());
            QImage thumbnail;
            if (Zenfa::DataStorage::planeToQImage(thumbnail, canvas, 256) && !thumbnail.isNull())
                raster->SetThumbnail(thumbnail, false, QString());
        }
    }
    // Weights apply to the next stage of work, so this has to come just before the mask is read.
    if (progress)
        progress->setNextWeight(maskShare);
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*raster, mask);
    readEffects(window, base, directory, *raster);
    insertLayer(document, Layer::ptr_t(raster.get()), parentId, header->selected, selection);
}

// Loads an adjustment layer. ReadAdjustKindRecord returns the header and hands back the adjustment
// through its second argument; if that stays null, the layer is still inserted so that its place,
// name and mask are not lost. No effects are read, as the writer stores none for this kind.
void FileFormatZenfa::ReadAdjustLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                      LayerSelectionState& selection, uint32_t parentId,
                                      ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    Zenfa::Document::Adjustment::ptr_t adjustment;
    const ZenfaLayerStruct::ptr_t header = ReadAdjustKindRecord(window, adjustment);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    ApplyLayerHeader(*layer, *header);
    const BlockDirectoryEntry* params = FindBlock(directory, AdjustmentParamsBlock);
    // Without an adjustment to read into, the parameter record is passed over.
    if (adjustment && params && params->size > 0) {
        // An invert is listed with size 0 and doesn't come this far: there is nothing to read for
        // it.
        BlockFileStruct block = entryWindow(window, base, *params);
        ReadAdjustmentParams(block, *adjustment);
    }
    layer->SetAdjustment(adjustment);
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*layer, mask);
    insertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

// Reads the fixed part of a texture record: the common header, the flags, four floats and two
// colours. The stream ends up at the first sub-block, and the caller takes its base there.
std::shared_ptr<ZenfaLayerStruct> FileFormatZenfa::ReadTextureKindRecord(BaseReadWrite& stream,
                                                                         TextureLayerParams& params)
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

// Loads a texture layer by rendering it at once into an ordinary raster layer. The parameters live
// only in this call, so saving the document again stores the resulting pixels under the raster
// kind. The checks on image, height and relief come before RenderTextureLayer, which gets its
// input after they have passed.
void FileFormatZenfa::ReadTextureLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                       LayerSelectionState& selection, uint32_t parentId,
                                       ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    // A record needs at least the image or the entry that says there is none, so an empty
    // directory can't be valid.
    if (directory.empty())
        damagedFile();
    seekStart(window);
    TextureLayerParams params;
    const ZenfaLayerStruct::ptr_t header = ReadTextureKindRecord(window, params);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<RasterLayer> raster(new RasterLayer());
    ApplyLayerHeader(*raster, *header);
    // A channel of the current id, else of the older one; null when neither is listed.
    auto channelOf = [&](uint32_t current, uint32_t older) -> DataChannel::shared_ptr_t {
        // Which id was found also selects the channel reader, as the older ids hold the older
        // channel layout.
        const BlockDirectoryEntry* entry = FindBlock(directory, current);
        const bool isOlder = !entry;
        if (!entry)
            entry = FindBlock(directory, older);
        if (!entry)
            return {};
        BlockFileStruct block = entryWindow(window, base, *entry);
        DataChannel::shared_ptr_t channel(new DataChannel());
        if (isOlder)
            ReadChannelV1(block, tiles, *channel, nullptr);
        else
            ReadChannel(block, tiles, *channel, nullptr);
        return channel;
    };
    Zenfa::DataStorage::ProgressStage stage(progress);
    // When the record says there is no image, the texture stays null and the layer is inserted
    // without pixels. Otherwise the image, its height and the second channel are all required.
    if (!FindBlock(directory, TextureNoImageBlock)) {
        const BlockDirectoryEntry* image = FindBlock(directory, TextureImageBlock);
        if (!image)
            damagedFile();
        params.texture = PixelPlane::shared_ptr_t(new PixelPlane());
        BlockFileStruct block = entryWindow(window, base, *image);
        ReadPlane(block, tiles, *params.texture, nullptr);
        params.textureHeight = channelOf(TextureHeightBlock, TextureHeightBlockV1);
        // The second channel is required, read and not used.
        if (!params.textureHeight || !channelOf(TextureSecondBlock, TextureSecondBlockV1))
            damagedFile();
        // A texture that lacks one of these channels is refused here, before the renderer is given
        // the plane.
        for (uint32_t id : {2u, 3u, 4u, 13u})
            if (!params.texture->hasChannel(id))
                damagedFile();
        // The texture lies in document coordinates: one larger than the document would only make
        // the render's buffers grow past what the document holds.
        if (params.texture->width() > document.Size().width ||
            params.texture->height() > document.Size().height)
            damagedFile();
        // Height and image must agree in size, so that a height value exists for each texture
        // pixel.
        if (params.textureHeight->size().width != params.texture->width() ||
            params.textureHeight->size().height != params.texture->height())
            damagedFile();
        // Heights of another scalar type are converted to float for the shading; others have no
        // conversion.
        if (params.textureHeight->type() < -4 || params.textureHeight->type() > -1)
            damagedFile();
    }
    params.reliefMap = channelOf(ReliefMapBlock, ReliefMapBlockV1);
    // The relief map is optional, but if present it must be of a type from -4 to -1, the same
    // range as the height.
    if (params.reliefMap && (params.reliefMap->type() < -4 || params.reliefMap->type() > -1))
        damagedFile();
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*raster, mask);
    readEffects(window, base, directory, *raster);
    if (params.texture && params.texture->width() > 0 && params.texture->height() > 0) {
        // The result takes the document's channels, type and profile, and the texture's size, not
        // the canvas size.
        RasterLayer::PlaneHandle plane(new PixelPlane(document.Channels(), document.DataType(),
                                                      params.texture->size(), document.Profile()));
        Zenfa::DataStorage::tBufferMgr<PixelPlane> buffers;
        RenderTextureLayer(params, *plane, buffers);
        raster->SetPixelPlane(plane);
    }
    insertLayer(document, Layer::ptr_t(raster.get()), parentId, header->selected, selection);
}

// Loads a layer of vector shapes and draws its pixels. The style is part of the fixed part and is
// read before base is taken; fill and shape list are sub-blocks. Rendering needs the style, the
// shapes and the layer's position, so it comes after all of them.
void FileFormatZenfa::ReadShapesLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                      LayerSelectionState& selection, uint32_t parentId,
                                      ProgressData* progress)
{
    using Zenfa::Document::ShapesLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = ShapesLayerKind;
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder());
    ReadShapeStyle(window, data->Style);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    ApplyLayerHeader(*layer, *header);
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*layer, mask);
    readEffects(window, base, directory, *layer);
    readFill(window, base, directory, data->Style);
    // Forms are tried from the current one down to the oldest, and the break stops at the first
    // one listed, so shapes stored in several forms are not loaded twice.
    for (uint32_t form : {ShapeListBlock, ShapeListBlockV2, ShapeListBlockV1})
        if (const BlockDirectoryEntry* entry = FindBlock(directory, form)) {
            BlockFileStruct block = entryWindow(window, base, *entry);
            // The list is read into a separate set, which replaces the old one once reading has
            // succeeded.
            Zenfa::Document::Shapes::ptr_t set(data->ShapeSet ? data->ShapeSet->Clone()
                                                              : new Zenfa::Document::Shapes("ShapesLayer"));
            ReadShapeList(block, *set, form);
            data->ShapeSet = set;
            break;
        }
    // Pixels are not stored for this kind. The plane starts empty in the document's format and is
    // filled by the render below.
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    Zenfa::Document::NameMapTriple context;
    ShapesLayer::RenderToPlane(*data, document.Size(), layer->Position(), context, nullptr);
    layer->SetData(data);
    insertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

// Loads text that runs along a path and draws its pixels anew, as for shapes. The flag for the
// older kind matters only to ReadTextOnPathKindRecord, which reads the fixed part; the sub-blocks
// are found in the same way for both.
void FileFormatZenfa::ReadTextOnPathLayer(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                          DocumentData& document, LayerSelectionState& selection,
                                          uint32_t parentId, ProgressData* progress, bool older)
{
    using Zenfa::Document::TextOnPathLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    TextOnPathLayer::sDataHolder::ptr_t data(new TextOnPathLayer::sDataHolder());
    const ZenfaLayerStruct::ptr_t header = ReadTextOnPathKindRecord(window, older, *data);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<TextOnPathLayer> layer(new TextOnPathLayer());
    ApplyLayerHeader(*layer, *header);
    // Nothing is listed here unless the fill was a gradient, and the style then keeps what the
    // fixed part gave it.
    readFill(window, base, directory, data->Style);
    if (const BlockDirectoryEntry* entry = FindBlock(directory, PathTextBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        data->Text = ReadUtf16String(block);
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*layer, mask);
    readEffects(window, base, directory, *layer);
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    Zenfa::Document::NameMapTriple context;
    // Rendering comes after style, text and position are known, and before the layer is handed the
    // data.
    data->RenderToPlane(document.Size(), layer->Position(), context, nullptr);
    layer->SetData(data);
    insertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

// Loads a text layer: the fixed part fills the data holder, then font and HTML go into its
// QTextDocument, and the pixels are drawn from that. The record must leave a text document in the
// holder, as it is dereferenced without a test.
void FileFormatZenfa::ReadTextLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                                    LayerSelectionState& selection, uint32_t parentId, ProgressData* progress,
                                    bool older)
{
    using Zenfa::Document::TextLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    TextLayer::DataHandle data(new TextLayer::sDataHolder());
    const ZenfaLayerStruct::ptr_t header = ReadTextKindRecord(window, older, *data);
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    ApplyLayerHeader(*layer, *header);
    QTextDocument& text = *data->TextDocument;
    const bool undo = text.isUndoRedoEnabled();
    // Undo is off while the document is filled, so that loading doesn't become steps the user
    // could undo. The former setting is put back before rendering.
    text.setUndoRedoEnabled(false);
    // Without a counting box the width is left alone, and the text is not wrapped to the stored
    // box width.
    if (data->BoxCounts())
        text.setTextWidth(data->BoxWidth);
    if (const BlockDirectoryEntry* entry = FindBlock(directory, TextFontBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        QFont font = ReadFont(block);
        // Underline and strike-out belong to the characters, never to the whole text.
        font.setUnderline(false);
        font.setStrikeOut(false);
        // Whether glyphs are smoothed is taken from the layer's own setting, which overrides the
        // strategy stored with the font.
        const auto strategy = QFont::StyleStrategy(
            QFont::PreferQuality | (data->Antialiasing ? QFont::PreferAntialias : QFont::NoAntialias));
        if (font.styleStrategy() != strategy)
            font.setStyleStrategy(strategy);
        text.setDefaultFont(font);
    }
    if (const BlockDirectoryEntry* entry = FindBlock(directory, TextHtmlBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        text.setHtml(ReadCodedText(block));
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = readMask(window, base, directory, tiles, progress))
        applyMask(*layer, mask);
    readEffects(window, base, directory, *layer);
    text.setUndoRedoEnabled(undo);
    // The pixels are not in the file: the plane takes the document's format at size 0 by 0 and
    // RenderToPlane is left to fill it.
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*data, Zenfa::RectList(), paint, nullptr);
    layer->SetData(data);
    insertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

// Reads one document block and appends the finished document to the list. Size, channels, type and
// profile are set before the layer tree is read, because the layer readers create their planes
// from them. The append comes last, so a document that throws on the way is not added.
void FileFormatZenfa::ReadLayerDocument(BaseReadWrite& window, ZenfaLoadContext& tiles,
                                        std::vector<DocumentListEntry>& out, ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    seekStart(window);
    const QString name = ReadUtf16String(window);
    const uint32_t width = window.ReadUInt32();
    const uint32_t height = window.ReadUInt32();
    const uint32_t channels = window.ReadUInt32() & 0x7FFFFFFF;
    const int8_t type = int8_t(window.ReadUInt8());
    const uint32_t activeSelection = window.ReadUInt32();
    // The check comes before the casts to int and before a plane of this size is made.
    CheckImageSize(width, height);
    Zenfa::IntrusivePtr<DocumentData> document(new DocumentData());
    document->SetChannelSet(channels);
    document->SetDataType(type);
    document->SetSize({int(width), int(height)});
    const uint64_t base = uint64_t(window.GetPos());

    // A document without a metadata block gets an empty tree, not a null handle.
    MetaData::ptr_t metadata(new MetaData());
    if (const BlockDirectoryEntry* entry = FindBlock(directory, MetaTreeBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        ReadMetaBlock(block, tiles, metadata);
    }
    document->SetMetaData(metadata);

    Zenfa::CMM::cProfile::ptr_t profile;
    bool haveProfile = false;
    if (const BlockDirectoryEntry* entry = FindBlock(directory, ProfileBlock)) {
        BlockFileStruct block = entryWindow(window, base, *entry);
        // A block that can't be read and one that yields no profile are treated alike: the default
        // profile for the channels' colour model is used.
        haveProfile = ReadProfileBlock(block, profile) && profile;
    }
    if (!haveProfile)
        profile = Zenfa::DataStorage::cManagerCMM_Profile::instance()->GetProfile(
            Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(ColorModelOfChannelSet(channels)));
    document->SetProfile(profile);

    const BlockDirectoryEntry* rootEntry = FindBlock(directory, GroupLayerKind);
    if (!rootEntry)
        damagedFile();
    LayerSelectionState layerSelection;
    {
        BlockFileStruct block = entryWindow(window, base, *rootEntry);
        // Parent 0 and depth 0 mark this as the root, so the group itself is not inserted as a
        // layer.
        ReadGroupLayer(block, tiles, *document, layerSelection, 0, progress, 0);
    }

    // Each selection is inserted with the id of the one before it as reference, which keeps the
    // file's order; the first has none and passes 0.
    uint32_t previous = 0, active = 0;
    for (const BlockDirectoryEntry& entry : directory) {
        if (entry.id != SelectionBlock)
            continue;
        BlockFileStruct block = entryWindow(window, base, entry);
        Selection::ptr_t selection(new Selection());
        ReadSelection(block, tiles, *selection);
        // The stored id is cleared so that the document assigns one. The active selection is then
        // found by comparing with the id returned from the insertion.
        selection->SetId(0);
        const uint32_t id = document->InsertSelection(selection, previous, previous == 0 ? 0 : 2);
        if (id == activeSelection && active == 0)
            active = id;
        previous = id;
    }
    // Stays 0, no active selection, when none of the ids matched.
    document->SetActiveSelection(active);
    if (!layerSelection.selectedIds.empty())
        document->SetLayerSelection(layerSelection);
    out.push_back({document, name});
}

// Fills in the image facts from the fixed part alone, with no directory, layers or pixels read.
// The fields must be taken in the order WriteLayerDocument wrote them, so the name is read just to
// get past it.
bool FileFormatZenfa::ReadLayerDocumentInfo(BaseReadWrite& stream, ImageInfo& info)
{
    seekStart(stream);
    ReadUtf16String(stream);
    info.width = stream.ReadUInt32();
    info.height = stream.ReadUInt32();
    const uint32_t channels = stream.ReadUInt32() & 0x7FFFFFFF;
    // The mask has one bit per channel: 0x1C, for red, green and blue, counts as 3.
    info.channels = uint32_t(__builtin_popcount(channels));
    info.colorModel = uint32_t(ColorModelOfChannelSet(channels));
    const int type = int8_t(stream.ReadUInt8());
    // Types below -4 have no known sample size. The info already holds size and channels at this
    // point, so on false the caller should not use it.
    if (type < -4)
        return false;
    // Negative types stand for a power of two: -1 is 1 byte, -2 is 2, -3 is 4 and -4 is 8. Other
    // types are the byte count themselves, so 2 gives 16 bits.
    const uint32_t bytes = type < 0 ? 1u << (-type - 1) : uint32_t(type);
    info.bitsPerSample = 8 * bytes;
    // The active selection id is read and dropped, which leaves the stream at the end of the fixed
    // part.
    stream.ReadUInt32();
    return true;
}

} // namespace Zenfa::Document::FileFormat
