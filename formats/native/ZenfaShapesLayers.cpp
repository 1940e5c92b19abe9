/*
 * Loads a shapes layer by reading its header, style and path list and rendering its pixels from
 * them, and holds the readers and writers of the style, the gradient geometry and the shape list.
 * Fields follow one another without tags, so reader and writer must keep the same order and
 * widths. Mode bytes outside their known range fall back to a default, while a count that the
 * bytes left cannot hold ends the read with an exception. Shape lists are read in three forms but
 * written only in that of ShapeListBlock.
 */
#include "formats/native/ZenfaShapesLayers.h"

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "gradient/GradientData.h"
#include "pixels/PixelPlane.h"

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::Shapes;
using Zenfa::Document::ShapeStyle;

namespace {

// The toolkit's pen values against the file's bytes (1 the first of each list).
constexpr int32_t kCaps[] = {0x00, 0x10, 0x20};  // flat, square, round
// The stored byte is the position in the list plus one: 0x40 stands at index 1 and is stored as 2.
// Reordering the values would change the meaning of saved files.
constexpr int32_t kJoins[] = {0x00, 0x40, 0x80}; // miter, bevel, round

// Bytes outside 1 to 3 give the first value, so an unknown cap is read as flat and an unknown join
// as miter.
int32_t penValueOf(uint8_t byte, const int32_t (&values)[3])
{
    return byte >= 1 && byte <= 3 ? values[byte - 1] : values[0];
}

// The inverse of penValueOf: 0x20 in kCaps stands at index 2 and gives 3. The search starts at
// index 1 because the first value and an unknown one both end as 1.
uint8_t byteOfPenValue(int32_t value, const int32_t (&values)[3])
{
    for (uint8_t i = 1; i < 3; ++i)
        if (values[i] == value)
            return uint8_t(i + 1);
    return 1;
}

// Two 8-byte doubles and the kind byte: 8 + 8 + 1. Both the count check and the size that
// WriteShapeList returns depend on it.
constexpr uint64_t kPointBytes = 17;

// Adds to the points the element already has. ReadEntryCount has tied n to the bytes left, so a
// false count ends in an exception before the reserve.
void readPoints(BaseReadWrite& stream, Shape_Elements& element)
{
    const uint32_t n = ReadEntryCount(stream, kPointBytes);
    element.PathPoints.reserve(element.PathPoints.size() + n);
    for (uint32_t i = 0; i < n; ++i) {
        Zenfa::Document::ShapePoint p;
        p.x = stream.ReadDouble();
        p.y = stream.ReadDouble();
        const uint8_t kind = stream.ReadUInt8();
        p.kind = kind >= 1 && kind <= 3 ? kind : 0;
        element.PathPoints.push_back(p);
    }
}

// The flags are loaded and stored in two separate steps, so no other thread may change them in
// between. ReadShapeList calls this on elements it has just created.
void setFlagBit(Shape_Elements& element, uint32_t bit, bool on)
{
    const uint32_t flags = element.flags();
    element.Flags.store(on ? flags | bit : flags & ~bit, std::memory_order_relaxed);
}

} // namespace

void ReadShapeStyle(BaseReadWrite& stream, ShapeStyle& style)
{
    const uint8_t fill = stream.ReadUInt8();
    style.FillMode = fill <= 2 ? fill : 0;
    style.FillColor = ReadColor(stream);
    style.AlignWithLayer = stream.ReadUInt8() != 0 ? 1 : 0;
    const uint8_t stroke = stream.ReadUInt8();
    style.PenEnabled = stroke <= 2 ? stroke : 0;
    style.PenCapStyle = penValueOf(stream.ReadUInt8(), kCaps);
    style.PenJoinStyle = penValueOf(stream.ReadUInt8(), kJoins);
    style.PenWidth = int32_t(stream.ReadUInt32());
    style.PenColor = ReadColor(stream);
    style.PenOpacity = int32_t(stream.ReadUInt32());
    const uint8_t dash = stream.ReadUInt8();
    style.PenStyle = dash >= 1 && dash <= 6 ? dash : 1;
    style.DashPattern.clear();
    // Only style 6 is followed by a count and the dash lengths. Reading a count for another style
    // would take the bytes of whatever comes next.
    if (style.PenStyle == 6) {
        const uint32_t n = ReadEntryCount(stream, 4);
        style.DashPattern.resize(n);
        for (float& v : style.DashPattern)
            v = stream.ReadFloat();
    }
}

// Brings the mode values into the ranges that ReadShapeStyle accepts and returns the bytes
// written. Without the two colors and a dash pattern that is 1 + 4 + 4 + 5 = 14.
uint64_t WriteShapeStyle(BaseReadWrite& stream, const ShapeStyle& style)
{
    uint64_t size = 1;
    stream.WriteUInt8(uint8_t(style.FillMode >= 0 && style.FillMode <= 2 ? style.FillMode : 0));
    size += WriteColor(stream, style.FillColor);
    stream.WriteUInt8(style.AlignWithLayer ? 1 : 0);
    stream.WriteUInt8(uint8_t(style.PenEnabled >= 0 && style.PenEnabled <= 2 ? style.PenEnabled : 0));
    stream.WriteUInt8(byteOfPenValue(style.PenCapStyle, kCaps));
    stream.WriteUInt8(byteOfPenValue(style.PenJoinStyle, kJoins));
    stream.WriteUInt32(uint32_t(style.PenWidth));
    // The first 4 stands for the align, stroke, cap and join bytes, the second for the pen width.
    size += 4 + 4 + WriteColor(stream, style.PenColor);
    stream.WriteUInt32(uint32_t(style.PenOpacity));
    const uint8_t dash = style.PenStyle >= 2 && style.PenStyle <= 6 ? uint8_t(style.PenStyle) : 1;
    stream.WriteUInt8(dash);
    size += 5;
    if (dash == 6) {
        stream.WriteUInt32(uint32_t(style.DashPattern.size()));
        for (float v : style.DashPattern)
            stream.WriteFloat(v);
        // The count and 4 bytes per length: a pattern of 3 lengths adds 4 + 12 = 16.
        size += 4 + 4 * uint64_t(style.DashPattern.size());
    }
    return size;
}

// Opacity and mode are taken as stored; only the type is limited, with values above 4 becoming 0.
void ReadFillGeometry(BaseReadWrite& stream, Zenfa::Document::GradientFillSettings& fill)
{
    fill.Opacity = stream.ReadUInt32();
    fill.Mode = stream.ReadUInt32();
    fill.Reverse = stream.ReadUInt8() != 0 ? 1 : 0;
    fill.Dither = stream.ReadUInt8() != 0 ? 1 : 0;
    const uint8_t type = stream.ReadUInt8();
    fill.Type = type <= 4 ? type : 0;
    fill.Offset[0] = stream.ReadDouble();
    fill.Offset[1] = stream.ReadDouble();
    fill.Angle = stream.ReadDouble();
    fill.Scale = stream.ReadDouble();
}

uint64_t WriteFillGeometry(BaseReadWrite& stream, const Zenfa::Document::GradientFillSettings& fill)
{
    stream.WriteUInt32(fill.Opacity);
    stream.WriteUInt32(fill.Mode);
    stream.WriteUInt8(fill.Reverse ? 1 : 0);
    stream.WriteUInt8(fill.Dither ? 1 : 0);
    stream.WriteUInt8(uint8_t(fill.Type <= 4 ? fill.Type : 0));
    // The order of this list is the order in the file and must match the four reads in
    // ReadFillGeometry.
    for (double v : {fill.Offset[0], fill.Offset[1], fill.Angle, fill.Scale})
        stream.WriteDouble(v);
    return 4 + 4 + 3 + 4 * 8;
}

// Adds the stored elements to the list in shapes and replaces its transform. The form decides
// which fields an element has; those missing from an older form keep what the new element was
// built with.
void ReadShapeList(BaseReadWrite& stream, Shapes& shapes, uint32_t form)
{
    shapes.Angle = stream.ReadFloat();
    shapes.Scale.x = stream.ReadDouble();
    shapes.Scale.y = stream.ReadDouble();
    shapes.Shear.x = stream.ReadDouble();
    shapes.Shear.y = stream.ReadDouble();
    // The smallest element of each form, without points.
    const uint64_t elementBytes = form == ShapeListBlock ? 31 : form == ShapeListBlockV2 ? 10 : 6;
    // The count is unsigned here, unlike in ReadEntryCount, so one with its top bit set is not
    // taken as an empty list but has to fit as well. The test covers only the elements' fixed
    // parts: 100 elements of ShapeListBlock need 3100 bytes. Their points are checked one element
    // at a time in readPoints.
    const uint32_t n = uint32_t(stream.ReadUInt32());
    if (uint64_t(n) * elementBytes > BytesLeft(stream))
        ThrowReadBeyond();
    for (uint32_t i = 0; i < n; ++i) {
        Shape_Elements::ptr_t element(new Shape_Elements());
        if (form == ShapeListBlock)
            element->Reserved = int32_t(stream.ReadUInt32());
        if (form != ShapeListBlockV1)
            element->SubpathStart = int32_t(stream.ReadUInt32());
        if (form == ShapeListBlock) {
            element->RelativePoint.x = stream.ReadDouble();
            element->RelativePoint.y = stream.ReadDouble();
        }
        const uint8_t rule = stream.ReadUInt8();
        element->SetCombineMode(rule <= 2 ? rule : 0);
        setFlagBit(*element, Shape_Elements::ClosedTriangle, stream.ReadUInt8() != 0);
        if (form == ShapeListBlock)
            setFlagBit(*element, Shape_Elements::WindingFill, stream.ReadUInt8() != 0);
        readPoints(stream, *element);
        element->MarkChanged(true);
        shapes.Elements.push_back(element);
    }
}

// Writes the ShapeListBlock form and returns its size. One element with 3 points gives 40 + 31 + 3
// * 17 = 122 bytes.
uint64_t WriteShapeList(BaseReadWrite& stream, const Shapes& shapes)
{
    stream.WriteFloat(shapes.Angle);
    for (double v : {shapes.Scale.x, shapes.Scale.y, shapes.Shear.x, shapes.Shear.y})
        stream.WriteDouble(v);
    uint64_t size = 4 + 32 + 4;
    // Null elements are left out of the file, so they must be left out of the count too; otherwise
    // the reader would look for elements that are not there.
    uint32_t count = 0;
    for (const Shape_Elements::ptr_t& e : shapes.Elements)
        count += e ? 1 : 0;
    stream.WriteUInt32(count);
    for (const Shape_Elements::ptr_t& e : shapes.Elements) {
        if (!e)
            continue;
        stream.WriteUInt32(uint32_t(e->Reserved));
        stream.WriteUInt32(uint32_t(e->SubpathStart));
        stream.WriteDouble(e->RelativePoint.x);
        stream.WriteDouble(e->RelativePoint.y);
        stream.WriteUInt8(uint8_t(e->CombineMode >= 0 && e->CombineMode <= 2 ? e->CombineMode : 0));
        stream.WriteUInt8((e->flags() & Shape_Elements::ClosedTriangle) ? 1 : 0);
        stream.WriteUInt8((e->flags() & Shape_Elements::WindingFill) ? 1 : 0);
        stream.WriteUInt32(uint32_t(e->PathPoints.size()));
        for (const Zenfa::Document::ShapePoint& p : e->PathPoints) {
            stream.WriteDouble(p.x);
            stream.WriteDouble(p.y);
            stream.WriteUInt8(uint8_t(p.kind >= 1 && p.kind <= 3 ? p.kind : 0));
        }
        // The fixed part is 4 + 4 + 16 + 3 + 4 = 31 bytes, the last 4 being the point count. It
        // equals the smallest element size that ReadShapeList assumes for this form.
        size += 31 + kPointBytes * uint64_t(e->PathPoints.size());
    }
    return size;
}

// Builds the layer and its data apart from the document. The pixels are not read from the record
// but rendered from the shapes, so style, fill and shape list have to be complete before
// RenderToPlane.
void ReadShapesLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                     LayerSelectionState& selection, uint32_t parentId, ProgressData* progress)
{
    using Zenfa::Document::ShapesLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    const ZenfaLayerStruct::ptr_t header = ReadLayerHeader(window);
    header->kindId = ShapesLayerKind;
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder());
    ReadShapeStyle(window, data->Style);
    // Block starts in the directory count from the end of the style, so this position must be
    // taken right after ReadShapeStyle and before any block is read.
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    ApplyLayerHeader(*layer, *header);
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*layer, mask);
    ReadEffects(window, base, directory, *layer);
    ReadFill(window, base, directory, data->Style);
    // The forms are tried from the current one to the oldest, and the first one found ends the
    // search, so a record with several lists yields only one. Without a list, the shape set stays
    // as the data holder made it.
    for (uint32_t form : {ShapeListBlock, ShapeListBlockV2, ShapeListBlockV1})
        if (const BlockDirectoryEntry* entry = FindBlock(directory, form)) {
            BlockFileStruct block = EntryWindow(window, base, *entry);
            // Reading goes into a clone or a new set, which replaces the old one only after the
            // whole list has been read.
            Zenfa::Document::Shapes::ptr_t set(data->ShapeSet ? data->ShapeSet->Clone()
                                                              : new Zenfa::Document::Shapes("ShapesLayer"));
            ReadShapeList(block, *set, form);
            data->ShapeSet = set;
            break;
        }
    // The plane takes its channels, element type and profile from the document, so the shapes are
    // rendered in the document's own pixel format.
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    Zenfa::Document::NameMapTriple context;
    ShapesLayer::RenderToPlane(*data, document.Size(), layer->Position(), context, nullptr);
    layer->SetData(data);
    // Insertion comes last, so a record that throws earlier adds no layer to the document.
    InsertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

} // namespace Zenfa::Document::FileFormat::Native
