/*
 * Works in two passes: parsed elements become a tree of layer records, and the records then become
 * layers of the document. In the first pass BuildLayerRecords and the group and defs builders call
 * each other down the element tree. In the second, CreateRecordLayer picks a function by kind, and
 * a group passes its new layer id on as the parent of its children. The layer id is stored back in
 * the record, which lets a text on a path find its path's layer.
 */
#include "formats/svg/SvgLayers.h"

#include "compositing/BlendModes.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGeometry.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/Scriptable.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgPaint.h"
#include "formats/svg/SvgShapes.h"
#include "formats/svg/SvgText.h"
#include "frame/ProgressData.h"
#include "frame/RectList.h"
#include "geometry/MapBoundingRect.h"

#include <QTextDocument>

#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// Name, flags, position, mask offset, channel mask and a Normal combiner; then the layer is
// inserted at the front of the parent and its id returned.
uint32_t insert(DocumentData& document, Layer::ptr_t layer, const SVGLayerStruct& record, IPoint position,
                IPoint maskOffset, double opacity, uint32_t parentId)
{
    layer->SetName(record.name);
    layer->SetFlags(record.visible ? std::uint32_t(Layer::Visible) : 0u);
    layer->SetExtraFlags(0);
    layer->SetPosition(position);
    layer->SetMaskOffset(maskOffset);
    layer->SetChannelMask(document.Channels() & ~Zenfa::DataStorage::ChannelSet(0x4000));
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
    combiner->SetMode(BlendNormal);
    // The combiner clamps to 0..1; a value that is not a number is transparent.
    combiner->SetOpacityCoeff(std::isnan(opacity) ? 0.0f : float(std::clamp(opacity, 0.0, 1.0)));
    layer->SetCombiner(combiner);
    return document.InsertLayer(layer, parentId, 0, 1);
}

// Takes channels, data type and profile from the document, so that layers rendered into such a
// plane match its pixel format.
PixelPlane emptyPlane(const DocumentData& document, const ISize& size)
{
    return PixelPlane(document.Channels(), document.DataType(), size, document.Profile());
}

} // namespace

// Appends the records of an element's children to the parent in document order. Null children and
// those without a tag name are passed over, and a child that yields no record adds nothing.
void BuildLayerRecords(SvgFileStruct& file, SVGLayerStruct& parent,
                       const std::shared_ptr<SvgNodeData>& element)
{
    if (!element)
        return;
    for (const std::shared_ptr<SvgNodeData>& child : element->children) {
        if (!child || child->tagName.isEmpty())
            continue;
        // One element can add no record, one or several, so the start is remembered to reach
        // exactly its own records when it is hidden.
        const size_t first = parent.children.size();
        // Text is handled here and not in the table of builders, because it returns a list of
        // records.
        if (child->tagName == "text") {
            for (SVGLayerPtr& record : BuildTextRecords(file, child))
                parent.children.push_back(std::move(record));
        } else if (SVGLayerPtr record = BuildElementRecord(file, child)) {
            // The outline is built from the record and so has to come before the move, which
            // leaves the pointer empty. It is appended after its shape, and since layers are
            // inserted at the front of their parent, it ends up above the fill.
            SVGLayerPtr outline = record->kind == SVGLayerStruct::Shapes
                                      ? BuildGradientStrokeRecord(file, child, *record)
                                      : nullptr;
            parent.children.push_back(std::move(record));
            if (outline)
                parent.children.push_back(std::move(outline));
        }
        // Every layer the element made, its gradient outline and each of a text's blocks.
        if (child->hidden)
            for (size_t i = first; i < parent.children.size(); ++i)
                parent.children[i]->visible = false;
    }
}

// Looks the tag name up by exact match and calls its builder. Unknown names and a null element
// give a null record, which the caller skips.
SVGLayerPtr BuildElementRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element)
{
    using Builder = SVGLayerPtr (*)(SvgFileStruct&, const std::shared_ptr<SvgNodeData>&);
    static const std::pair<const char*, Builder> builders[] = {
        {"use", BuildGroupRecord},    {"svg", BuildGroupRecord},         {"g", BuildGroupRecord},
        {"switch", BuildGroupRecord}, {"defs", BuildDefsRecord},         {"path", BuildPathRecord},
        {"rect", BuildRectRecord},    {"circle", BuildCircleRecord},     {"ellipse", BuildEllipseRecord},
        {"line", BuildLineRecord},    {"polyline", BuildPolylineRecord}, {"polygon", BuildPolygonRecord},
        {"image", BuildImageRecord},
    };
    if (!element)
        return {};
    for (const auto& [name, build] : builders)
        if (element->tagName == name)
            return build(file, element);
    return {};
}

// Recurses into the children and drops the group when none of them produced a record, so no empty
// group layers arise. The elements "use", "svg" and "switch" come here as well and are treated
// like "g".
SVGLayerPtr BuildGroupRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element)
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Group;
    record->name = DecodeValueText(file, element->id);
    record->opacity = OwnOpacity(*element);
    BuildLayerRecords(file, *record, element);
    return record->children.empty() ? SVGLayerPtr() : record;
}

// Built like a group, but its kind keeps it out of the document: CreateGroupLayer passes over it,
// and CreateRecordLayer has no case for it.
SVGLayerPtr BuildDefsRecord(SvgFileStruct& file, const std::shared_ptr<SvgNodeData>& element)
{
    auto record = std::make_shared<SVGLayerStruct>();
    record->kind = SVGLayerStruct::Defs;
    record->name = QStringLiteral("Defs");
    record->opacity = 0.0;
    BuildLayerRecords(file, *record, element);
    return record->children.empty() ? SVGLayerPtr() : record;
}

// True means that the kind has a creator, not that a layer was made: a raster record without
// pixels, for one, returns true and inserts nothing.
bool CreateRecordLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       ProgressData* progress)
{
    // A null record is mapped to -1, so it ends in the default branch and is not dereferenced.
    switch (record ? record->kind : -1) {
    case SVGLayerStruct::Group:
        CreateGroupLayer(document, record, parentId, progress);
        return true;
    case SVGLayerStruct::Shapes:
        CreateShapesLayer(document, record, parentId, progress);
        return true;
    case SVGLayerStruct::Raster:
        CreateRasterLayer(document, record, parentId, progress);
        return true;
    case SVGLayerStruct::Text:
        CreateTextLayer(document, record, parentId, progress);
        return true;
    case SVGLayerStruct::TextOnPath:
        CreateTextOnPathLayer(document, record, parentId);
        return true;
    default:
        return false;
    }
}

void CreateGroupLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                      ProgressData* progress)
{
    Layer::ptr_t group(new Zenfa::Document::LayerGroup());
    // The group goes in before its children, because they need its id as their parent.
    record->id = int32_t(insert(document, group, *record, IPoint(), IPoint(), record->opacity, parentId));
    Zenfa::DataStorage::ProgressStage stage(progress);
    // Each child gets an equal part of the progress, 0.25 for four children; the test keeps an
    // empty group from dividing by zero.
    const double share = record->children.empty() ? 1.0 : 1.0 / double(record->children.size());
    for (const SVGLayerPtr& child : record->children) {
        if (!child || child->kind == SVGLayerStruct::Defs)
            continue;
        if (progress)
            progress->setNextWeight(share);
        CreateRecordLayer(document, child, uint32_t(record->id), progress);
    }
}

// Aligns the data to the layer and renders it before inserting. A record without shapes gets empty
// data and still becomes a layer.
void CreateShapesLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       ProgressData* progress)
{
    using Zenfa::Document::ShapesLayer;
    Zenfa::DataStorage::ProgressStage stage(progress);
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    if (!record->shapes)
        record->shapes = ShapesLayer::DataHandle(new ShapesLayer::sDataHolder());
    else if (record->shapes->refCount() > 1)
        record->shapes = ShapesLayer::DataHandle(new ShapesLayer::sDataHolder(*record->shapes));
    record->shapes->Plane = emptyPlane(document, ISize(0, 0));
    layer->SetData(record->shapes);
    // Set up before the render so that the geometry sees the layer's position.
    layer->SetPosition(IPoint());
    Zenfa::Document::NameMapTriple context;
    ShapesLayer::sDataHolder& data = *layer->DataForEdit();
    data.AlignToLayer(*layer, layer->Geometry(&context, true), context);
    ShapesLayer::RenderToPlane(data, document.Size(), layer->Position(), context, nullptr);
    // Read only after aligning and rendering. The insert helper sets the position again from its
    // argument, so a value taken earlier would undo a move made by the alignment.
    const IPoint position = layer->Position();
    record->id = int32_t(
        insert(document, Layer::ptr_t(layer.get()), *record, position, IPoint(), record->opacity, parentId));
}

// Resamples the picture through the record's transform and places the result. Missing or empty
// pixels and an unusable transform return early, leaving the record's id as it was and the
// document unchanged.
void CreateRasterLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                       ProgressData* progress)
{
    if (!record->pixels || record->pixels->width() <= 0 || record->pixels->height() <= 0)
        return;
    const Zenfa::DAffineTransform& m = record->transform;
    const double det = m.determinant();
    const Zenfa::DAffineTransform inverse = m.inverted();
    // The inverse is tested along with the matrix, because a determinant that is tiny but not zero
    // can still make its entries overflow to infinity.
    const double entries[] = {m.m11,       m.m12,       m.m13,       m.m21,       m.m22,       m.m23,
                              m.m31,       m.m32,       m.m33,       inverse.m11, inverse.m12, inverse.m13,
                              inverse.m21, inverse.m22, inverse.m23, inverse.m31, inverse.m32, inverse.m33};
    if (det == 0.0 || !std::isfinite(det))
        return;
    for (double e : entries)
        if (!std::isfinite(e))
            return;
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetPixelPlane(record->pixels);
    const ISize pixels(record->pixels->width(), record->pixels->height());
    const IRect corners = Zenfa::GPU::MapRectCorners(m, IRect(IPoint(), pixels));
    const ISize target(corners.right - corners.left, corners.bottom - corners.top);
    // Resampled into a plane of the image's own extent, which the layer's position then carries
    // to its place; resampled where it lands, the plane would reach back to the origin.
    const Zenfa::DAffineTransform back(1, 0, 0, 0, 1, 0, -double(corners.left), -double(corners.top), 1);
    Zenfa::Document::LayerGeometry geometry;
    geometry.rect = IRect(IPoint(), pixels);
    // The transform applies first, then the shift back. For a 20 x 10 image moved by (100, 50),
    // the corners start at (100, 50), the target is 20 x 10, and the shift of (-100, -50) puts the
    // image at the plane's origin.
    geometry.matrix = multiplyTransforms(m, back);
    geometry.inverse = geometry.matrix.inverted();
    Zenfa::Document::NameMapTriple context;
    layer->Transform(*layer, geometry, target, &context, 0x1000, progress);
    // The corner is added to the layer's position, so an offset the layer has after Transform is
    // kept.
    const IPoint position(layer->Position().x + corners.left, layer->Position().y + corners.top);
    record->id = int32_t(insert(document, Layer::ptr_t(layer.get()), *record, position,
                                IPoint(record->maskOffset[0], record->maskOffset[1]), 1.0, parentId));
}

// Renders the text into a plane of the document's size before handing the data to the layer. A
// record without text data makes no layer.
void CreateTextLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId,
                     ProgressData* progress)
{
    using Zenfa::Document::TextLayer;
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (!record->textData)
        return;
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    // The document settings and the plane are changed in place below, so data with another holder
    // is copied first.
    if (record->textData->refCount() > 1)
        record->textData = TextLayer::DataHandle(new TextLayer::sDataHolder(*record->textData));
    TextLayer::sDataHolder& data = *record->textData;
    if (data.TextDocument)
        data.TextDocument->setUndoRedoEnabled(true);
    data.Plane = emptyPlane(document, document.Size());
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(data, Zenfa::RectList(), paint, nullptr);
    layer->SetData(record->textData);
    record->id = int32_t(insert(document, Layer::ptr_t(layer.get()), *record,
                                IPoint(record->position[0], record->position[1]), IPoint(), 1.0, parentId));
}

// Needs the path's layer to be created earlier. Only the id stored in the path's record is copied
// here, and a later change to that record does not reach this layer.
void CreateTextOnPathLayer(DocumentData& document, const SVGLayerPtr& record, uint32_t parentId)
{
    using Zenfa::Document::TextOnPathLayer;
    if (!record->textOnPathData)
        return;
    Zenfa::IntrusivePtr<TextOnPathLayer> layer(new TextOnPathLayer());
    if (record->textOnPathData->refCount() > 1)
        record->textOnPathData =
            TextOnPathLayer::DataHandle(new TextOnPathLayer::sDataHolder(*record->textOnPathData));
    TextOnPathLayer::sDataHolder& data = *record->textOnPathData;
    if (record->pathRecord)
        data.PathSourceId = uint32_t(record->pathRecord->id);
    data.Plane = emptyPlane(document, document.Size());
    layer->SetData(record->textOnPathData);
    record->id = int32_t(insert(document, Layer::ptr_t(layer.get()), *record,
                                IPoint(record->position[0], record->position[1]), IPoint(), 1.0, parentId));
}

} // namespace Zenfa::Document::FileFormat
