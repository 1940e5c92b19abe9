#include "formats/psd/PsdLayerBuilder.h"

#include "compositing/BlendModes.h"
#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/Scriptable.h"
#include "document/ShapesLayer.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <QImage>

#include <algorithm>
#include <optional>
#include <set>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::Scriptable;

namespace {

constexpr int32_t TransparencyId = 13;
constexpr int32_t UserMaskId = 14;
constexpr int32_t RealUserMaskId = 16;
constexpr ChannelSet MaskBit = 0x4000;

[[noreturn]] void damagedFile()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

ChannelSet modelChannels(uint32_t model)
{
    static const ChannelSet table[] = {0x201C, 0x2002, 0x201C, 0x21E0, 0x2E00};
    return table[model <= 4 ? model : 0];
}

const ChannelInfo* findChannel(const ImageInfoRecord& record, int32_t id)
{
    for (const ChannelInfo& info : record.Channels)
        if (info.ChannelId == id)
            return &info;
    return nullptr;
}

bool isMaskChannel(const ChannelInfo& info)
{
    return info.ChannelId == UserMaskId || info.ChannelId == RealUserMaskId;
}

bool emptyRect(const ImageInfoRecord::Rect& r)
{
    return !(r[2] > r[0] && r[3] > r[1]);
}

void setAttributes(Layer& layer, const ImageInfoRecord& record, uint32_t flags)
{
    layer.SetName(record.Name);
    layer.SetFlags(flags);
    layer.SetExtraFlags(record.Locks);
    layer.SetPosition({record.Position[0], record.Position[1]});
}

// The mask channel placed in a channel that covers at least the document, filled elsewhere with
// the default colour; its offset puts it where the file's rectangle says.
void buildLayerMask(Layer& layer, const DocumentData& document, const ChannelInfo& entry,
                    const ImageInfoRecord& record)
{
    ImageInfoRecord::Rect rect = record.MaskBounds;
    if (entry.DataLength > 2 && emptyRect(rect))
        rect = record.Bounds;
    const ISize docSize = document.Size();
    const int64_t rectWidth = std::max<int64_t>(int64_t(rect[2]) - rect[0], 0);
    const int64_t rectHeight = std::max<int64_t>(int64_t(rect[3]) - rect[1], 0);
    const int64_t width = std::max<int64_t>(rectWidth, docSize.width);
    const int64_t height = std::max<int64_t>(rectHeight, docSize.height);
    CheckImageSize(width, height);
    DataChannel::shared_ptr_t mask(
        new DataChannel(ISize(int32_t(width), int32_t(height)), Zenfa::DataStorage::TypeU8));
    const uint8_t fill = record.MaskDefaultColor;
    mask->fillRect(IRect(0, 0, int32_t(width), int32_t(height)), &fill);
    if (entry.Data) {
        const ISize dataSize = entry.Data->size();
        copyRect(*mask, *entry.Data, IRect(0, 0, dataSize.width, dataSize.height),
                 IPoint(std::max(rect[0], 0), std::max(rect[1], 0)));
    }
    const IPoint offset(std::min(rect[0], 0), std::min(rect[1], 0));
    layer.SetMask(mask);
    layer.SetMaskOffset(offset);

    if (docSize.width <= 0 || docSize.height <= 0)
        return;
    DataChannel view(docSize, Zenfa::DataStorage::TypeU8);
    copyRect(view, *mask, IRect(-offset.x, -offset.y, docSize.width - offset.x, docSize.height - offset.y),
             IPoint(0, 0));
    QImage thumbnail;
    if (Zenfa::DataStorage::channelToQImage(thumbnail, view, Qt::white, Layer::ThumbnailSide) &&
        !thumbnail.isNull())
        layer.SetThumbnail(thumbnail, true, QString());
}

// The document's channels without the mask bit; with the user mask (built here) the bit follows
// the mask's disabled flag; restricted channels are left out.
void setChannelMask(Layer& layer, const DocumentData& document, const ImageInfoRecord& record, bool withMask)
{
    ChannelSet set = document.Channels() & ~MaskBit;
    if (withMask)
        if (const ChannelInfo* mask = findChannel(record, UserMaskId)) {
            buildLayerMask(layer, document, *mask, record);
            if (!(record.MaskFlags & 2))
                set |= MaskBit;
        }
    for (const ChannelInfo& info : record.Channels)
        if (info.ChannelId != UserMaskId && record.ChannelRestrictions.count(uint32_t(int32_t(info.PsdId))))
            set &= ~(ChannelSet(1) << (uint32_t(info.ChannelId) % 32));
    layer.SetChannelMask(set);
}

void setCombiner(Layer& layer, const ImageInfoRecord& record, bool blendIf)
{
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
    combiner->SetMode(BlendModeInRangeOrNormal(record.BlendMode));
    const float opacity = record.Opacity;
    combiner->SetOpacityCoeff(opacity >= 0.0f ? std::min(opacity, 1.0f) : 0.0f);
    layer.SetCombiner(combiner);
    if (!blendIf)
        return;
    const BlendRange& r = record.GrayBlendRange;
    const Zenfa::Document::BlendIfRange source{r.SrcMinBeg, r.SrcMinEnd, r.SrcMaxBeg, r.SrcMaxEnd};
    const Zenfa::Document::BlendIfRange destination{r.DstMinBeg, r.DstMinEnd, r.DstMaxBeg, r.DstMaxEnd};
    if (source.isNeutral() && destination.isNeutral())
        return;
    Zenfa::Document::LayerCombinerFilterHandle filter(new Zenfa::Document::LayerCombinerFilter());
    filter->ThisLayer = source;
    filter->UnderlyingLayer = destination;
    layer.SetCombinerFilter(filter);
}

} // namespace

void SetUpBuiltLayer(Layer& layer, const DocumentData& document, const ImageInfoRecord& record)
{
    setChannelMask(layer, document, record, true);
    setCombiner(layer, record, true);
}

namespace {

bool isSelected(const PsdFileStruct& stream, const ImageInfoRecord& record)
{
    if (stream.m_selectedLayerIds.empty())
        return int64_t(record.LayerId) == int64_t(int16_t(stream.m_targetLayer));
    return stream.m_selectedLayerIds.count(record.LayerId) != 0;
}

} // namespace

namespace {

// The ids that one build gives its layers, each the smallest id the document does not hold, as the
// document's insert would find it, without a walk over the whole tree for every layer: the tree's
// ids are gathered once and only the build adds layers while it runs. The outermost BuildLayers
// holds one for its thread and document.
class BuildIds {
public:
    explicit BuildIds(const DocumentData& document) : m_document(&document), m_outer(current)
    {
        Zenfa::Document::FnMakeLayerId visitor;
        if (document.Root())
            document.Root()->Accept(visitor);
        m_taken.insert(visitor.ids.begin(), visitor.ids.end());
        current = this;
    }
    ~BuildIds() { current = m_outer; }
    BuildIds(const BuildIds&) = delete;
    BuildIds& operator=(const BuildIds&) = delete;

    // The build of this thread that fills the document, or null.
    static BuildIds* Of(const DocumentData& document)
    {
        return current && current->m_document == &document ? current : nullptr;
    }

    // Gives a layer without an id the next one; a layer with an id keeps it and holds it taken.
    void Assign(Layer& layer)
    {
        if (layer.Id() != 0) {
            m_taken.insert(layer.Id());
            return;
        }
        while (m_taken.count(m_next) != 0)
            ++m_next;
        layer.SetId(m_next);
        m_taken.insert(m_next);
    }

private:
    static thread_local BuildIds* current;
    const DocumentData* m_document;
    BuildIds* m_outer;
    std::set<uint32_t> m_taken;
    uint32_t m_next = 1;
};

thread_local BuildIds* BuildIds::current = nullptr;

// Inserts at the front of the parent, the layer given its id by the build when one runs; the
// layer's id, or 0 when the parent is missing.
uint32_t insertFront(DocumentData& document, Layer::ptr_t& layer, uint32_t parentId)
{
    if (BuildIds* ids = BuildIds::Of(document))
        ids->Assign(*layer);
    return document.InsertLayer(layer, parentId, 0, 1);
}

} // namespace

uint32_t InsertBuiltLayer(PsdFileStruct& stream, DocumentData& document, Layer::ptr_t layer,
                          const ImageInfoRecord& record, std::vector<uint32_t>& selection, uint32_t parentId)
{
    const uint32_t id = insertFront(document, layer, parentId);
    if (id == 0)
        damagedFile();
    if (isSelected(stream, record))
        selection.push_back(id);
    return id;
}

namespace {

uint32_t insert(PsdFileStruct& stream, DocumentData& document, Layer::ptr_t layer,
                const ImageInfoRecord& record, std::vector<uint32_t>& selection, uint32_t parentId)
{
    return InsertBuiltLayer(stream, document, layer, record, selection, parentId);
}

// The header record's attributes on the group its divider opened.
void finishGroup(PsdFileStruct& stream, DocumentData& document, const ImageInfoRecord& record,
                 std::vector<uint32_t>& selection, uint32_t groupId)
{
    Layer::ptr_t& group = document.FindLayerForWrite(groupId);
    if (!group)
        damagedFile();
    Scriptable::DetachForWrite(group);
    group->SetFlags(record.Flags | (record.SectionType == 2 ? 0x200u : 0u));
    group->SetExtraFlags(record.Locks);
    group->SetName(record.Name);
    setChannelMask(*group, document, record, true);
    setCombiner(*group, record, false);
    if (isSelected(stream, record))
        selection.push_back(groupId);
}

} // namespace

bool ReadShapesLayer(PsdFileStruct& stream, DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId)
{
    using Zenfa::Document::ShapesLayer;
    if ((record.NameSource != PsdKey("shap") && record.NameSource != PsdKey("cont")) || !record.ShapesData)
        return false;
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    setAttributes(*layer, record, record.Flags);

    // The real user mask first; the user mask only when it was not rendered from the paths.
    ChannelSet set = document.Channels() & ~MaskBit;
    const ChannelInfo* mask = findChannel(record, RealUserMaskId);
    if (!mask && !(record.MaskFlags & 8))
        mask = findChannel(record, UserMaskId);
    if (mask) {
        buildLayerMask(*layer, document, *mask, record);
        if (!(record.MaskFlags & 2))
            set |= MaskBit;
    }
    for (const ChannelInfo& info : record.Channels)
        if (info.ChannelId != UserMaskId && record.ChannelRestrictions.count(uint32_t(int32_t(info.PsdId))))
            set &= ~(ChannelSet(1) << (uint32_t(info.ChannelId) % 32));
    layer->SetChannelMask(set);
    setCombiner(*layer, record, true);

    if (record.ShapesData->refCount() > 1)
        record.ShapesData = ShapesLayer::sDataHolder::ptr_t(new ShapesLayer::sDataHolder(*record.ShapesData));
    ShapesLayer::sDataHolder& data = *record.ShapesData;
    {
        Zenfa::Document::NameMapTriple context;
        const Zenfa::Document::LayerGeometry geometry = data.Geometry(context, &layer->Position());
        data.AlignToLayer(*layer, geometry, context);
    }
    PsdBuildRenders::Add(
        PsdBuildRenders::Shapes, [held = record.ShapesData, position = layer->Position(), &document] {
            Zenfa::Document::NameMapTriple context;
            RenderBuiltPlane(held->Plane, document, [&] {
                ShapesLayer::RenderToPlane(*held, document.Size(), position, context, nullptr);
            });
        });
    layer->SetData(record.ShapesData);
    insert(stream, document, Layer::ptr_t(layer.get()), record, selection, parentId);
    return true;
}

void PsdBuildRenders::Add(Kind kind, std::function<void()> render)
{
    if (PsdBuildRenders* renders = Current())
        renders->m_queued[kind].push_back(std::move(render));
    else
        render();
}

void PsdBuildRenders::Run()
{
    for (auto& queued : m_queued) {
        std::vector<std::function<void()>> renders;
        renders.swap(queued);
        for (const auto& render : renders)
            render();
    }
}

void RenderBuiltPlane(PixelPlane& plane, const DocumentData& document, const std::function<void()>& render)
{
    plane = PixelPlane(document.Channels(), document.DataType(), ISize(), document.Profile());
    render();
    // The render rounds its size up to whole tiles of 64 and keeps a given plane larger both ways
    // than the render and less than 1.6 times its area; the test errs towards rendering again.
    const ISize doc = document.Size();
    const ISize fitted = plane.size();
    const bool mayKeep =
        fitted.width <= 0 || fitted.height <= 0 ||
        (int64_t(doc.width) > int64_t(fitted.width) - 64 &&
         int64_t(doc.height) > int64_t(fitted.height) - 64 &&
         double(doc.width) * double(doc.height) < 1.6 * double(fitted.width) * double(fitted.height));
    if (!mayKeep)
        return;
    plane = PixelPlane(document.Channels(), document.DataType(), doc, document.Profile());
    render();
}

bool ReadAdjustLayer(PsdFileStruct& stream, DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId)
{
    if (!record.Adjustment)
        return false;
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    setAttributes(*layer, record, record.Flags | 0x28);
    layer->SetAdjustment(record.Adjustment);
    setChannelMask(*layer, document, record, true);
    setCombiner(*layer, record, true);
    insert(stream, document, Layer::ptr_t(layer.get()), record, selection, parentId);
    return true;
}

bool ReadRasterLayer(PsdFileStruct& stream, DocumentData& document, ImageInfoRecord& record,
                     std::vector<uint32_t>& selection, uint32_t parentId)
{
    stream.ReadDeferredChannels(record);
    ImageInfoRecord::Rect b = record.Bounds;
    int64_t width = std::max<int64_t>(int64_t(b[2]) - b[0], 0);
    int64_t height = std::max<int64_t>(int64_t(b[3]) - b[1], 0);
    if (width > 0 && height > 0)
        CheckImageSize(width, height);
    const ChannelSet channels = modelChannels(stream.m_colorModel);
    // Pixels that no channel of the record fills (a record without channels, or with masks and
    // channels of other colour models only) cost the file nothing: such a rectangle is held to the
    // document, where they show, so that a few bytes cannot make a layer of hundreds of megapixels
    // that every save then writes row by row. The channels that are there have their samples in
    // the file, so a large layer with data keeps its rectangle.
    const bool filled =
        std::any_of(record.Channels.begin(), record.Channels.end(), [&](const ChannelInfo& info) {
            return info.Data && !isMaskChannel(info) && info.ChannelId != 0 &&
                   (channels & (ChannelSet(1) << uint32_t(info.ChannelId)));
        });
    if (!filled && width > 0 && height > 0) {
        const ISize doc = document.Size();
        b = {std::max(b[0], 0), std::max(b[1], 0), std::min(b[2], std::max(doc.width, 0)),
             std::min(b[3], std::max(doc.height, 0))};
        width = std::max<int64_t>(int64_t(b[2]) - b[0], 0);
        height = std::max<int64_t>(int64_t(b[3]) - b[1], 0);
        // Wholly outside, the layer keeps the record's corner with an empty plane.
        if (width == 0 || height == 0)
            b = record.Bounds;
    }
    const ISize size(width > 0 && height > 0 ? int32_t(width) : 0,
                     width > 0 && height > 0 ? int32_t(height) : 0);
    PixelPlane::shared_ptr_t plane(new PixelPlane(channels, stream.m_dataType, size, {}));

    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    setAttributes(*layer, record, record.Flags);
    // The pixels lie at the record's rectangle, whatever position a vector mask gave the record.
    const IPoint position(b[0], b[1]);
    if (DataChannel* alpha = plane->channelForOverwrite(uint32_t(TransparencyId)))
        alpha->fillRectMax(IRect(0, 0, size.width, size.height));

    ChannelSet set = document.Channels() & ~MaskBit;
    if (const ChannelInfo* mask = findChannel(record, UserMaskId)) {
        buildLayerMask(*layer, document, *mask, record);
        if (!(record.MaskFlags & 2))
            set |= MaskBit;
    }
    for (const ChannelInfo& info : record.Channels) {
        // The real user mask and channels the colour model lacks have no place in the plane.
        if (isMaskChannel(info) || info.ChannelId == 0 || !info.Data)
            continue;
        if (!(channels & (ChannelSet(1) << uint32_t(info.ChannelId))))
            continue;
        if (DataChannel* target = plane->channelForOverwrite(uint32_t(info.ChannelId))) {
            const ISize dataSize = info.Data->size();
            copyRect(*target, *info.Data, IRect(0, 0, dataSize.width, dataSize.height), IPoint(0, 0));
        }
    }
    for (const ChannelInfo& info : record.Channels)
        if (info.ChannelId != UserMaskId && record.ChannelRestrictions.count(uint32_t(int32_t(info.PsdId))))
            set &= ~(ChannelSet(1) << (uint32_t(info.ChannelId) % 32));
    layer->SetChannelMask(set);
    ResolvePlaneTiles(*plane);
    layer->SetPixelPlane(plane);
    layer->SetPosition(position);

    const ISize docSize = document.Size();
    if (size.width > 0 && size.height > 0 && docSize.width > 0 && docSize.height > 0) {
        PixelPlane canvas(channels, stream.m_dataType, docSize, {});
        copyRectConverted(canvas, *plane, IRect(0, 0, size.width, size.height), position);
        canvas.setProfile(document.Profile());
        QImage thumbnail;
        if (Zenfa::DataStorage::planeToQImage(thumbnail, canvas, Layer::ThumbnailSide) && !thumbnail.isNull())
            layer->SetThumbnail(thumbnail, false, QString());
    }
    setCombiner(*layer, record, true);
    insert(stream, document, Layer::ptr_t(layer.get()), record, selection, parentId);
    return true;
}

namespace {

void buildRecords(PsdFileStruct& stream, DocumentData& document, size_t& position,
                  LayerSelectionState& selection, uint32_t parentId, int depth);

} // namespace

void BuildLayers(PsdFileStruct& stream, DocumentData& document, size_t& position,
                 LayerSelectionState& selection, uint32_t parentId, int depth)
{
    if (depth > MaxPsdGroupDepth)
        damagedFile();
    if (depth == 0) {
        PsdFontLookups fonts;
        BuildIds ids(document);
        PsdBuildRenders renders;
        buildRecords(stream, document, position, selection, parentId, depth);
        renders.Run();
        return;
    }
    buildRecords(stream, document, position, selection, parentId, depth);
}

namespace {

void buildRecords(PsdFileStruct& stream, DocumentData& document, size_t& position,
                  LayerSelectionState& selection, uint32_t parentId, int depth)
{
    ImageInfoRecords& records = stream.m_layerRecords;
    for (; position < records.size(); ++position) {
        ImageInfoRecord& record = records[position];
        if (record.Clipping != 0)
            record.Flags |= 0x400;
        if (record.BlendClipped != 0)
            record.Flags |= 0x800;
        switch (record.SectionType) {
        case 0:
            if (stream.m_editableText &&
                ReadTextLayer(stream, document, record, selection.selectedIds, parentId))
                break;
            if (!(stream.m_editableShapes &&
                  ReadShapesLayer(stream, document, record, selection.selectedIds, parentId)) &&
                !ReadAdjustLayer(stream, document, record, selection.selectedIds, parentId))
                ReadRasterLayer(stream, document, record, selection.selectedIds, parentId);
            break;
        case 3: {
            Layer::ptr_t group(new Zenfa::Document::LayerGroup());
            const uint32_t groupId = insertFront(document, group, parentId);
            if (groupId == 0)
                damagedFile();
            // The tree holds the group alone, so finishing it does not copy it.
            group.reset();
            ++position;
            BuildLayers(stream, document, position, selection, groupId, depth + 1);
            if (position >= records.size())
                return;
            finishGroup(stream, document, records[position], selection.selectedIds, groupId);
            break;
        }
        default:
            if (parentId == 0)
                damagedFile();
            return;
        }
    }
}

} // namespace

} // namespace Zenfa::Document::FileFormat
