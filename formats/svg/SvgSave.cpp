// The save side of the SVG format: the layer tree becomes records (the visitor), the raster
// records' pixels are converted, and the records are written through the element tree.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/FileFormatHelpers.h"
#include "formats/svg/FileFormatSVG.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "formats/svg/SvgLayerExport.h"
#include "formats/svg/SvgWriter.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <algorithm>
#include <deque>
#include <map>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// Builds the record tree during one walk over the layers. EnterGroup opens a group's list of
// children, the Visit methods append to the innermost open list, and LeaveGroup closes it. The
// names and links gathered on the way serve nameTextPaths once the walk has ended.
class SvgLayerVisitor : public Zenfa::Document::LayerVisitor {
public:
    explicit SvgLayerVisitor(const ISize& size) : documentArea(0, 0, size.width, size.height)
    {
        // The stack of lists works only if a group is entered before its children are visited.
        visitGroupFirst = true;
        forwardOrder = false;
    }

    void EnterGroup(Zenfa::Document::LayerGroup& group) override
    {
        SVGLayerPtr record = common(group, SVGLayerStruct::Group);
        // Tested before this group's own list is pushed: an empty stack means that no group
        // encloses it, which makes it the root. Any other group is added to the list of the group
        // around it.
        if (group.Id() == 0 || openLists.empty())
            rootRecord = record;
        else
            openLists.back()->push_back(record);
        record->children.reserve(group.Children().size());
        // The address of a vector inside the shared record, not of an element in the parent's
        // list, so it stays valid when the parent's list grows.
        openLists.push_back(&record->children);
    }

    void LeaveGroup(Zenfa::Document::LayerGroup&) override
    {
        if (!openLists.empty())
            openLists.pop_back();
    }

    void VisitRasterLayer(Zenfa::Document::RasterLayer& layer) override
    {
        SVGLayerPtr record = common(layer, SVGLayerStruct::Raster);
        IRect bounds(record->bounds[0], record->bounds[1], record->bounds[2], record->bounds[3]);
        // A layer with empty bounds still gets a plane, of the document's size, and keeps its
        // position.
        if (bounds.isEmpty()) {
            bounds = documentArea;
        } else {
            // The plane holds only the cut-out, so its origin moves to the corner of the bounds. A
            // layer at (10, 5) whose bounds start at (3, 4) is placed at (13, 9).
            record->position[0] += bounds.left;
            record->position[1] += bounds.top;
        }
        const PixelPlane& source = layer.PixelPlane();
        // Takes the type of the first channel, and the plane's colour type when that gives zero.
        const int type = source.channelType(0) ? source.channelType(0) : source.colorType();
        record->pixels = new PixelPlane(source.channels(), type, bounds.size(), PixelPlane::ProfilePtr());
        // The pixels are copied into the record's own plane, with the top left corner of the
        // bounds landing at (0, 0).
        Zenfa::DataStorage::copyRect(*record->pixels, source, source.channels(), bounds, IPoint(0, 0));
        append(record);
    }

    void VisitShapesLayer(Zenfa::Document::ShapesLayer& layer) override
    {
        SVGLayerPtr record = common(layer, SVGLayerStruct::Shapes);
        record->shapes = layer.Data();
        // Every shapes layer is noted, because the text that follows it may be visited later;
        // nameTextPaths picks out the ones in use.
        shapeNames.emplace_back(layer.Id(), record->name);
        append(record);
    }

    void VisitTextLayer(Zenfa::Document::TextLayer& layer) override
    {
        SVGLayerPtr record = common(layer, SVGLayerStruct::Text);
        record->textData = layer.Data();
        append(record);
    }

    void VisitTextOnPathLayer(Zenfa::Document::TextOnPathLayer& layer) override
    {
        SVGLayerPtr record = common(layer, SVGLayerStruct::TextOnPath);
        record->textOnPathData = layer.Data();
        if (record->textOnPathData)
            textPathLinks[layer.Id()] = record->textOnPathData->PathSourceId;
        append(record);
    }

    IRect documentArea;
    SVGLayerPtr rootRecord;
    // In visiting order; only text on a path, rare, needs them sorted.
    std::vector<std::pair<uint32_t, QString>> shapeNames;
    std::map<uint32_t, uint32_t> textPathLinks;

private:
    // Fills the fields that all kinds share. The caller adds the content for its kind and then
    // puts the record into the tree.
    SVGLayerPtr common(Zenfa::Document::Layer& layer, int kind)
    {
        auto record = std::make_shared<SVGLayerStruct>();
        record->id = int32_t(layer.Id());
        record->kind = kind;
        record->name = layer.Name();
        record->position[0] = layer.Position().x;
        record->position[1] = layer.Position().y;
        // Only raster records read their bounds; for the other kinds the model would scan their
        // rendered pixels for nothing.
        if (kind == SVGLayerStruct::Raster) {
            const IRect& bounds = layer.Bounds();
            record->bounds[0] = bounds.left;
            record->bounds[1] = bounds.top;
            record->bounds[2] = bounds.right;
            record->bounds[3] = bounds.bottom;
        }
        // A layer without a combiner counts as fully opaque.
        record->opacity = layer.Combiner() ? double(layer.Combiner()->OpacityCoeff()) : 1.0;
        record->visible = (layer.Flags() & Zenfa::Document::Layer::Visible) != 0;
        return record;
    }

    void append(const SVGLayerPtr& record)
    {
        // A layer visited outside any group has no list to go into and is left out of the tree.
        if (!openLists.empty())
            openLists.back()->push_back(record);
    }

    // The groups entered and not yet left, the innermost last. The lists belong to their records;
    // this holds only pointers to them.
    std::deque<std::vector<SVGLayerPtr>*> openLists;
};

// The names of the outlines that text on a path follows: a name that is ASCII without white
// space serves as the element id, any other gets "SVG::Shape<n>", numbered in ascending layer id.
void nameTextPaths(const SvgLayerVisitor& visitor, FileSaveOptionsSVG& options)
{
    if (visitor.textPathLinks.empty())
        return;
    // Sorted by id, so that the generated numbers depend on the ids and not on how the layers are
    // stacked.
    std::vector<std::pair<uint32_t, QString>> shapeNames = visitor.shapeNames;
    std::sort(shapeNames.begin(), shapeNames.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, name] : shapeNames) {
        bool followed = false;
        for (const auto& link : visitor.textPathLinks)
            followed = followed || link.second == id;
        if (!followed)
            continue;
        // The two forms agree only for plain names. "Curve1" is the same in both and is used as it
        // is; "Curve 1" gives "Curve_1" against "Curve 1", and a letter such as "é" takes two
        // bytes in UTF-8 but one in Latin-1, so these get a generated id.
        const QByteArray u = name.simplified().toUtf8().replace(' ', '_');
        const QByteArray l = name.toLatin1();
        // An unnamed outline needs a generated id as much as one whose name is no id.
        if (!l.isEmpty() && u == l) {
            options.pathNames[id] = l;
        } else {
            // The number is the count of ids generated so far, read before this one is inserted,
            // so the first is "SVG::Shape0".
            const QByteArray generated =
                "SVG::Shape" + QByteArray::number(qulonglong(options.generatedIds.size()));
            options.generatedIds.insert(id);
            options.pathNames[id] = generated;
        }
    }
}

// Finds what an SVG 1.1 file cannot hold, as the save checks' lost bits: layer effects, adjustment
// layers, and as lost layers blend modes other than normal (a group's pass-through is SVG's own
// group), layer masks and clipping; and what the writer leaves out, a raster layer's opacity.
class DroppedFeatures : public Zenfa::Document::LayerVisitor {
public:
    DroppedFeatures() { visitGroupFirst = true; }

    void VisitLayer(Zenfa::Document::Layer& layer) override
    {
        // The root, with id 0, only holds the document's layers, so its own settings are not
        // counted.
        if (layer.Id() == 0)
            return;
        // Without a combiner the layer blends normally. Several findings may apply to one layer;
        // the bits add up over the whole walk and none is cleared.
        const int mode = layer.Combiner() ? layer.Combiner()->Mode() : int(BlendNormal);
        if (mode != BlendNormal && mode != BlendPassThrough)
            lost |= LostLayers;
        if (layer.Mask() || (layer.Flags() & Zenfa::Document::Layer::Clipped))
            lost |= LostLayers;
        if (!layer.Effects().empty())
            lost |= LostLayerEffects;
        if (layer.Kind() == Zenfa::Document::Layer::AdjustKind)
            lost |= LostAdjustments;
        // The image element is written without the layer's opacity.
        if (layer.Kind() == Zenfa::Document::Layer::RasterKind && layer.Combiner() &&
            layer.Combiner()->OpacityCoeff() < 1.0f)
            lost |= LostLayers;
    }

    uint32_t lost = 0;
};

// Walks the groups depth first and converts each raster record to the same channels and type.
// Shapes and text records hold no pixels to convert and stay as they are.
void convertRecordTree(const SVGLayerStruct& parent, ChannelSet targetSet, int targetType, bool keepProfile)
{
    for (const SVGLayerPtr& child : parent.children) {
        if (!child)
            continue;
        if (child->kind == SVGLayerStruct::Group) {
            convertRecordTree(*child, targetSet, targetType, keepProfile);
        } else if (child->kind == SVGLayerStruct::Raster && child->pixels) {
            // The record's own copy: the document's layer keeps its plane.
            child->pixels = new PixelPlane(*child->pixels);
            ConvertPlaneForSave(*child->pixels, targetSet, targetType, keepProfile);
        }
    }
}

} // namespace

FileSaveOptionsPtr FileFormatSVG::MakeSaveOptions(const SaveOptionsRequest& r)
{
    return FileSaveOptionsPtr(
        new FileSaveOptionsSVG(this, r.colorModel, r.dataType, r.size, r.available, r.lost, r.settingsGroup));
}

void FileFormatSVG::CheckSaveDocument(const DocumentList& documents, const PixelPlane& image,
                                      uint32_t& available, uint32_t& lost)
{
    // The base class sets both words first; the layer findings are then only added to "lost", so
    // nothing it reported is taken away. Without a document or a root its result stands alone.
    FileFormatBase::CheckSaveDocument(documents, image, available, lost);
    const DocumentListEntry* entry = documents.Pick();
    if (!entry || !entry->document || !entry->document->Root())
        return;
    DroppedFeatures visitor;
    entry->document->Root()->Accept(visitor);
    // What the file leaves out of the layers goes into the save checks' lost word, which a caller
    // warns with.
    lost |= visitor.lost;
}

void FileFormatSVG::ExportDocument(FileSaveOptionsPtr& options, const DocumentList& documents,
                                   const PixelPlane& image)
{
    auto* record = dynamic_cast<FileSaveOptionsSVG*>(options.get());
    const DocumentListEntry* entry = documents.Pick();
    // Other options, or a list without a document, skip the record tree and go straight to the
    // base class.
    if (record && entry && entry->document) {
        Zenfa::Document::DocumentData& document = *entry->document;
        SvgLayerVisitor visitor(document.Size());
        if (document.Root())
            document.Root()->Accept(visitor);
        // Filled before the base class runs its export, so that the steps it starts find the tree
        // in the options.
        record->rootRecord = visitor.rootRecord;
        record->documentSize = document.Size();
        // The same options may be exported again: names from an earlier run must go, and the
        // numbers of generated ids start from 0 again.
        record->pathNames.clear();
        record->generatedIds.clear();
        nameTextPaths(visitor, *record);
    }
    FileFormatBase::ExportDocument(options, documents, image);
}

void FileFormatSVG::PrepareSaveImage(FileSaveOptionsPtr& options)
{
    auto* record = dynamic_cast<FileSaveOptionsSVG*>(options.get());
    if (!record)
        return;
    // Pixels need converting only when the save changes the colour model, the data type or the
    // profile. The profile also counts as changed when it could be kept but is not in use.
    const bool changes = record->lostFeatures & (LostColorModel | LostDataType | LostProfile);
    const bool profileDropped =
        (record->availableFeatures & CapProfile) && !(record->usedFeatures & CapProfile);
    if ((!changes && !profileDropped) || !record->rootRecord)
        return;
    const PixelPlane& image = record->plane;
    const ChannelSet imageSet = image.channels(0x1FFFE);
    const ChannelSet alpha = Zenfa::DataStorage::channelBit(Zenfa::DataStorage::ChannelAlpha);
    // Alpha follows the image and not the save channels: it is removed from the latter and added
    // back only if the image has it. The target is worked out once from the whole image, so that
    // all raster records end up alike.
    const ChannelSet targetSet = ((GetSaveChannels(imageSet) & 0x1FFFE) & ~alpha) | (imageSet & alpha);
    const int targetType = GetSaveDataType(image.colorType());
    // A profile is kept only if it is both available and asked for.
    const bool keepProfile = (record->usedFeatures & CapProfile) && (record->availableFeatures & CapProfile);
    convertRecordTree(*record->rootRecord, targetSet, targetType, keepProfile);
}

// Runs wholly between BeginDocument and EndDocument. The root record gets no element of its own:
// its size goes onto the document element and its children are exported in order. Without a root
// record the result is an empty drawing of the document's size.
void FileFormatSVG::BuildDocument(SVG::DocumentWriter& writer, const FileSaveOptionsSVG& options)
{
    SVG::GroupNode* root = writer.BeginDocument();
    root->SetAttribute("width", options.documentSize.width);
    root->SetAttribute("height", options.documentSize.height);
    if (options.rootRecord)
        for (const SVGLayerPtr& child : options.rootRecord->children)
            ExportLayerRecord(writer, child, options);
    writer.EndDocument();
}

bool FileFormatSVG::Save(FileSaveOptionsPtr& options, ProgressData* progress)
{
    return Guarded("Save", LogCatch::Yes, [&] {
        const auto* record = dynamic_cast<const FileSaveOptionsSVG*>(options.get());
        // Thrown inside the guarded callable, so that missing options or a missing device are
        // handled in the same way as an error during writing.
        if (!record || !record->device)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
        SVG::DocumentWriter writer;
        BuildDocument(writer, *record);
        writer.WriteDocument(record->device, progress);
        return true;
    });
}

} // namespace Zenfa::Document::FileFormat
