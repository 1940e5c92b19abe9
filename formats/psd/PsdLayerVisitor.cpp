/*
 * Each callback builds one local record and appends it to Records once it is complete, so the
 * order of the calls is the order of the list. The shared steps run first: they take the next
 * number from NextIndex, note a selected layer under that number in SelectedIndices, and add the
 * mask entry. Transparency and colour entries follow, either as stubs without data for groups or
 * as channels cut from a pixel plane. The constructor takes the channel set, rectangle, selection
 * and element type that all these steps read, so it has to see the same document that is walked
 * afterwards.
 */
#include "formats/psd/PsdLayerVisitor.h"

#include "compositing/BlendModes.h"
#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "formats/psd/PsdLayerKeys.h"
#include "formats/psd/PsdTypeToolBuilder.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::Layer;

namespace {

constexpr uint32_t AlphaId = 13;
constexpr uint32_t MaskId = 14;
// Bits 1 to 12, the same ids that the colour loop of addPixelChannels runs through.
constexpr ChannelSet ColourChannels = 0x1FFE;

ImageInfoRecord::Rect toRect(const IRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

IRect fromRect(const ImageInfoRecord::Rect& r)
{
    return {r[0], r[1], r[2], r[3]};
}

// The rectangle r moved by at, as the record's fields hold it. Where the sum would leave the 32
// bits of the fields (a position that the int range only just holds, such as a text box far out),
// the rectangle moves back within them as a whole: it keeps its size, which its channels have.
ImageInfoRecord::Rect placedRect(const IRect& r, const IPoint& at)
{
    // The sums are made in 64 bits so that they cannot overflow before they are clamped, and an
    // inverted rectangle counts as zero wide or high. For example, a width of 100 at left 0 moved
    // by 2147483600 is held at left 2147483547, which puts its right edge exactly at 2147483647.
    const int64_t w = std::clamp<int64_t>(int64_t(r.right) - r.left, 0, INT32_MAX);
    const int64_t h = std::clamp<int64_t>(int64_t(r.bottom) - r.top, 0, INT32_MAX);
    const int64_t left = std::clamp<int64_t>(int64_t(r.left) + at.x, INT32_MIN, INT32_MAX - w);
    const int64_t top = std::clamp<int64_t>(int64_t(r.top) + at.y, INT32_MIN, INT32_MAX - h);
    return {int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)};
}

bool hasChannel(ChannelSet set, uint32_t id)
{
    return (set & (ChannelSet(1) << id)) != 0;
}

// A whole channel at the full scale of its type; other element types count as full.
bool fullScale(const DataChannel& channel)
{
    // Receives the uniform element in the channel's own type, so the cases below read it back by
    // that type, the wider ones through memcpy. A channel with differing elements has already
    // failed by then.
    alignas(8) unsigned char value[16] = {};
    if (!channel.isUniform(value))
        return false;
    switch (channel.type()) {
    case Zenfa::DataStorage::TypeU8:
        return value[0] == 255;
    case Zenfa::DataStorage::TypeU16: {
        uint16_t v;
        std::memcpy(&v, value, sizeof v);
        return v == 65535;
    }
    case Zenfa::DataStorage::TypeFloat: {
        float v;
        std::memcpy(&v, value, sizeof v);
        return v == 1.0f;
    }
    default:
        return true;
    }
}

// A channel of size and type holding source's rectangle at its origin (all zero elsewhere).
DataChannel::shared_ptr_t cutChannel(ISize size, int type, const DataChannel* source, const IRect& rect)
{
    // A null source or an empty rectangle still gives a channel, left at zero, so callers can
    // store the result without a test.
    DataChannel::shared_ptr_t channel(new DataChannel(size, type));
    if (source && !rect.isEmpty())
        copyRect(*channel, *source, rect, IPoint(0, 0));
    return channel;
}

} // namespace

PsdLayerVisitor::PsdLayerVisitor()
{
    visitGroupFirst = true;
}

PsdLayerVisitor::PsdLayerVisitor(const Zenfa::Document::DocumentData& document, bool withTypeTool,
                                 bool withShapes)
    : PsdLayerVisitor()
{
    // Alpha and mask get entries of their own, so they must not be counted among the colours. A
    // set of 0x200E, with bits 1, 2, 3 and 13, becomes 0x000E.
    DocumentChannels = document.Channels() & ~((ChannelSet(1) << AlphaId) | (ChannelSet(1) << MaskId));
    DocumentRect = IRect(IPoint(0, 0), document.Size());
    // Only the address is kept, so the document has to outlive the walk.
    SelectionState = &document.GetLayerSelection();
    ElementType = document.DataType();
    WithTypeTool = withTypeTool;
    WithShapes = withShapes;
}

PsdLayerVisitor::~PsdLayerVisitor() = default;

// Call this after setting the record's starting PsdFlags and BlendMode and before adding other
// channels: flags are added to what is there, the blend mode is replaced only if the layer has a
// combiner, and the mask entry has to come first.
void PsdLayerVisitor::FillRecord(ImageInfoRecord& record, Layer& layer)
{
    record.LayerId = NextIndex++;
    record.Name = layer.Name();
    const IRect bounds = layer.Bounds();
    const IPoint position = layer.Position();
    record.Position = {position.x, position.y};
    record.Bounds = placedRect(bounds, position);
    // A visitor made by the default constructor has no selection and leaves SelectedIndices empty.
    // The ids searched are the document's, while the number stored is the record's.
    if (SelectionState) {
        const std::vector<uint32_t>& ids = SelectionState->selectedIds;
        if (std::find(ids.begin(), ids.end(), layer.Id()) != ids.end())
            SelectedIndices.insert(record.LayerId);
    }
    // Without a combiner the record keeps the mode and opacity it came with, such as the
    // pass-through mode LeaveGroup sets.
    if (const Zenfa::Document::LayerCombinerHandle& combiner = layer.Combiner()) {
        record.BlendMode = combiner->Mode();
        record.Opacity = combiner->OpacityCoeff();
    }
    record.Locks = layer.ExtraFlags();
    record.Flags = layer.Flags();
    // The sense is inverted here: the record's bit 1 is set when the layer's bit 0 is clear. A
    // raster record starting at 8, with that bit clear and lock bit 4 set, ends as 8 | 2 | 1 = 11.
    if (!(record.Flags & 1))
        record.PsdFlags |= 2;
    // Three separate lock bits fold into one PSD flag; Locks itself keeps them apart.
    if (record.Locks & (2 | 4 | 16))
        record.PsdFlags |= 1;
    if (record.Flags & 0x400)
        record.Clipping = 1;
    if (record.Flags & 0x800)
        record.BlendClipped = 1;
    // This reads BlendClipped as the flag test just above left it, so it has to stay below that
    // test.
    record.WriteBlendClipped = record.BlendClipped == 1 ? ImageInfoRecord::BlendClippedBlock::Never
                                                        : ImageInfoRecord::BlendClippedBlock::Always;
    if (const Layer::ChannelHandle& mask = layer.Mask()) {
        IRect r = Zenfa::DataStorage::maskBounds(*mask, mask->rect());
        // A mask without a set element gives an inverted rectangle: no area.
        if (r.isEmpty())
            r = IRect();
        // The cut channel is made in the document's element type. A mask with no set element still
        // gets its entry, with an empty channel.
        DataChannel::shared_ptr_t cut = cutChannel(r.size(), ElementType, mask.get(), r);
        const IPoint offset = layer.MaskOffset();
        // The mask is placed by its own offset and not by the layer's position: a cut of 10, 5,
        // 20, 10 with offset 3, -2 is stored as 13, 3, 23, 8.
        record.MaskBounds = placedRect(r, offset);
        ChannelInfo entry;
        entry.PsdId = -2;
        entry.ChannelId = int32_t(MaskId);
        entry.DataLength = 0;
        entry.Data = cut;
        record.Channels.push_back(entry);
        if (!(record.Flags & 2))
            record.MaskFlags |= 1;
        if (!hasChannel(layer.ChannelMask(), MaskId))
            record.MaskFlags |= 2;
    }
}

// Group records list the document's channels without any data. A null group, as for the divider,
// means that no channel is restricted.
void PsdLayerVisitor::addGroupChannels(ImageInfoRecord& record, const Layer* group) const
{
    ChannelInfo transparency;
    transparency.PsdId = -1;
    transparency.ChannelId = int32_t(AlphaId);
    transparency.DataLength = 2;
    record.Channels.push_back(transparency);
    // PSD ids are dense while channel ids may have gaps: document channels 1, 2 and 4 become 0, 1
    // and 2. Restrictions are kept by PSD id, so a restriction on channel 4 is stored as 2.
    int16_t p = 0;
    for (uint32_t id = 1; id < 32; ++id) {
        if (!hasChannel(DocumentChannels, id))
            continue;
        ChannelInfo entry;
        entry.PsdId = p;
        entry.ChannelId = int32_t(id);
        entry.DataLength = 2;
        record.Channels.push_back(entry);
        if (group && !hasChannel(group->ChannelMask(), id))
            record.ChannelRestrictions.insert(uint32_t(p));
        ++p;
    }
}

// The group with id 0 gives no records. LeaveGroup makes the same test, and the two must agree or
// dividers and group records would no longer pair up.
void PsdLayerVisitor::EnterGroup(Zenfa::Document::LayerGroup& group)
{
    if (group.Id() == 0)
        return;
    ImageInfoRecord record;
    // The divider takes a number of its own but skips FillRecord, so it has no mask and can never
    // be selected.
    record.LayerId = NextIndex++;
    record.Name = QStringLiteral("</Layer group>");
    record.NameSource = PsdKey("lset");
    record.SectionType = 3;
    record.PsdFlags = 24;
    addGroupChannels(record, nullptr);
    Records.push_back(record);
}

void PsdLayerVisitor::LeaveGroup(Zenfa::Document::LayerGroup& group)
{
    if (group.Id() == 0)
        return;
    ImageInfoRecord record;
    record.NameSource = PsdKey("lset");
    record.SectionType = (group.Flags() & 0x200) ? 2 : 1;
    record.PsdFlags = 24;
    // Set before FillRecord, which overwrites it when the group has a combiner.
    record.BlendMode = BlendPassThrough;
    FillRecord(record, group);
    addGroupChannels(record, &group);
    Records.push_back(record);
}

void PsdLayerVisitor::copyBlendIf(ImageInfoRecord& record, const Layer& layer)
{
    const Zenfa::Document::LayerCombinerFilterHandle& filter = layer.CombinerFilter();
    if (!filter)
        return;
    // ThisLayer goes to the source fields and UnderlyingLayer to the destination fields. Without a
    // filter the record's default range stands.
    BlendRange& r = record.GrayBlendRange;
    r.SrcMinBeg = filter->ThisLayer.MinBeg;
    r.SrcMinEnd = filter->ThisLayer.MinEnd;
    r.SrcMaxBeg = filter->ThisLayer.MaxBeg;
    r.SrcMaxEnd = filter->ThisLayer.MaxEnd;
    r.DstMinBeg = filter->UnderlyingLayer.MinBeg;
    r.DstMinEnd = filter->UnderlyingLayer.MinEnd;
    r.DstMaxBeg = filter->UnderlyingLayer.MaxBeg;
    r.DstMaxEnd = filter->UnderlyingLayer.MaxEnd;
}

void PsdLayerVisitor::addPixelChannels(ImageInfoRecord& record, Layer& layer, const PixelPlane& plane,
                                       const IRect& source, bool fullScaleAlpha) const
{
    // The size comes from the record and not from the layer, because VisitRasterLayer may have
    // replaced the bounds by then.
    const IRect bounds = fromRect(record.Bounds);
    const ISize size(std::max(bounds.width(), 0), std::max(bounds.height(), 0));
    const int type = plane.channelType(0);
    const DataChannel* alpha = plane.channel(AlphaId);
    // A background record: the first, covering the document, locked as a file's background
    // reads back, and opaque throughout.
    const bool opaque = alpha ? fullScale(*alpha) : fullScaleAlpha;
    const bool background = record.LayerId == 1 && bounds.left == DocumentRect.left &&
                            bounds.top == DocumentRect.top && bounds.right == DocumentRect.right &&
                            bounds.bottom == DocumentRect.bottom &&
                            (record.Locks == 4 || record.Locks == 5) && opaque;
    // A background gets no transparency entry and keeps the name source its caller set. A first
    // record covering a 640 by 480 document with Locks 4 and uniform 8-bit alpha of 255 qualifies;
    // with Locks 0 it gets a transparency entry like any other layer.
    if (!background) {
        record.NameSource = PsdKey("layr");
        ChannelInfo entry;
        entry.PsdId = -1;
        entry.ChannelId = int32_t(AlphaId);
        if (alpha) {
            entry.Data = cutChannel(size, type, alpha, source);
        } else {
            // For a plane without alpha, the caller decides between full scale and zero.
            entry.Data = DataChannel::shared_ptr_t(new DataChannel(size, type));
            if (fullScaleAlpha)
                entry.Data->fillRectMax(entry.Data->rect());
        }
        record.Channels.push_back(entry);
    }
    int16_t p = 0;
    for (uint32_t id = 1; id <= 12; ++id) {
        const DataChannel* channel = plane.channel(id);
        if (!channel)
            continue;
        ChannelInfo entry;
        entry.PsdId = p;
        entry.ChannelId = int32_t(id);
        entry.Data = cutChannel(size, type, channel, source);
        record.Channels.push_back(entry);
        if (!hasChannel(layer.ChannelMask(), id))
            record.ChannelRestrictions.insert(uint32_t(p));
        ++p;
    }
}

void PsdLayerVisitor::VisitRasterLayer(Zenfa::Document::RasterLayer& layer)
{
    ImageInfoRecord record;
    record.NameSource = PsdKey("bgnd");
    record.PsdFlags = 8;
    FillRecord(record, layer);
    const PixelPlane& own = layer.PixelPlane();
    IRect source = layer.Bounds();
    bool fullScaleAlpha = false;
    // Declared outside the branch because plane may point to it until the channels have been
    // added.
    PixelPlane empty;
    const PixelPlane* plane = &own;
    if (own.channels(ColourChannels | (ChannelSet(1) << AlphaId)) == 0) {
        // No plane: transparent channels of the document's set and type.
        empty = PixelPlane(DocumentChannels | (ChannelSet(1) << AlphaId), ElementType, ISize(), nullptr);
        plane = &empty;
        source = IRect();
    } else if (!own.hasChannel(AlphaId)) {
        // Without alpha the plane has no content bounds, yet every pixel of it is content.
        source = IRect(0, 0, own.width(), own.height());
        const IPoint position = layer.Position();
        record.Bounds = placedRect(IRect(0, 0, own.width(), own.height()), position);
        fullScaleAlpha = true;
    }
    if (fromRect(record.Bounds).isEmpty()) {
        // A layer without area is saved at the document's size. The emptied source means that
        // nothing is copied into its channels.
        record.Bounds = toRect(DocumentRect);
        source = IRect();
    }
    copyBlendIf(record, layer);
    addPixelChannels(record, layer, *plane, source, fullScaleAlpha);
    Records.push_back(record);
}

bool PsdLayerVisitor::fillRendered(ImageInfoRecord& record, Layer& layer, uint8_t psdFlags, bool hasData)
{
    record.NameSource = PsdKey("bgnd");
    record.PsdFlags = psdFlags;
    // This runs before the data test, so a dropped record leaves a gap in the numbers. LayerId
    // therefore cannot serve as an index into Records.
    FillRecord(record, layer);
    if (!hasData)
        return false;
    // A copy sharing the channels of the cached rendering.
    const PixelPlane plane(layer.PixelPlane());
    copyBlendIf(record, layer);
    addPixelChannels(record, layer, plane, layer.Bounds(), false);
    return true;
}

void PsdLayerVisitor::VisitTextLayer(Zenfa::Document::TextLayer& layer)
{
    ImageInfoRecord record;
    // A text without pixels has nothing to save.
    if (!fillRendered(record, layer, 8, !layer.Bounds().isEmpty()))
        return;
    if (WithTypeTool)
        MakeTypeToolInfo(record, &layer.Data());
    Records.push_back(record);
}

void PsdLayerVisitor::VisitShapesLayer(Zenfa::Document::ShapesLayer& layer)
{
    ImageInfoRecord record;
    if (!fillRendered(record, layer, 24, bool(layer.Data())))
        return;
    if (WithShapes) {
        // This has to follow fillRendered, which sets the name source itself. The rendered pixels
        // stay in the record beside the shapes.
        record.NameSource = PsdKey("shap");
        record.ShapesData = layer.Data();
    }
    Records.push_back(record);
}

// An adjustment has no pixel entries; a mask gives the only channel its record can have.
void PsdLayerVisitor::VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer)
{
    ImageInfoRecord record;
    record.NameSource = PsdKey("cont");
    record.PsdFlags = 24;
    record.Adjustment = layer.GetAdjustment();
    FillRecord(record, layer);
    Records.push_back(record);
}

} // namespace Zenfa::Document::FileFormat
