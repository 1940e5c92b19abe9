/*
 * Reads the record of a text-on-path layer into a rendered layer and writes its kind record. The
 * kind record fills the holder, the fill blocks complete its style and the text block gives its
 * string; only then is the holder rendered and the layer inserted. The two kinds differ in the
 * middle and at the end of the record, and the shared tail lies between, so the order of the reads
 * is the format itself.
 */
#include "formats/native/ZenfaTextOnPathLayers.h"

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/TextOnPathLayer.h"
#include "formats/BaseReadWrite.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaShapesLayers.h"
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
using Zenfa::Document::TextOnPathLayer;

namespace {

// The 29 bytes both kinds share: seven 32-bit fields and one flag byte. The offsets and the
// spacing may be negative and are stored as their 32-bit pattern, so -5 travels as 0xFFFFFFFB.
void readTail(BaseReadWrite& stream, TextOnPathLayer::sDataHolder& data)
{
    data.FontCapitalization = int32_t(stream.ReadUInt32());
    data.VerticalAlignment = int32_t(stream.ReadUInt32());
    data.PathFlags = stream.ReadUInt32();
    data.Antialiasing = stream.ReadUInt8() != 0 ? 1 : 0;
    data.Alignment = int32_t(stream.ReadUInt32());
    data.StartOffset = int32_t(stream.ReadUInt32());
    data.BaselineOffset = int32_t(stream.ReadUInt32());
    data.LetterSpacing = int32_t(stream.ReadUInt32());
}

} // namespace

// The older kind lacks two doubles after the resolution and has a colour ahead of the tail, where
// the current kind has a whole style after it. The window must stand at the start of the record,
// and it is left at the record's end, which the caller uses as base.
std::shared_ptr<ZenfaLayerStruct> ReadTextOnPathKindRecord(BaseReadWrite& stream, bool older,
                                                           TextOnPathLayer::sDataHolder& data)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    // Older records are written back in the current form.
    header->kindId = TextOnPathLayerKind;
    data.PathSourceId = stream.ReadUInt32();
    data.DpiX = stream.ReadDouble();
    data.DpiY = stream.ReadDouble();
    // Two doubles of the current kind are read only to move past them, or the font family would
    // start 16 bytes too early. The writer puts 1.0 in both.
    if (!older) {
        stream.ReadDouble();
        stream.ReadDouble();
    }
    data.FontFamily = ReadUtf16String(stream);
    data.FontPointSize = int32_t(stream.ReadUInt32());
    data.FontWeight = int32_t(stream.ReadUInt32());
    data.FontItalic = stream.ReadUInt8() != 0;
    // Only the fill colour comes from an older record; the rest of the style keeps the defaults of
    // the fresh holder.
    if (older)
        data.Style.FillColor = ReadColor(stream);
    readTail(stream, data);
    if (!older)
        ReadShapeStyle(stream, data.Style);
    return header;
}

uint64_t WriteTextOnPathKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    uint64_t size = WriteLayerHeader(stream, layer);
    // Stands in for a missing holder, so that a layer without one still gives a complete record of
    // default values.
    const TextOnPathLayer::sDataHolder fresh;
    const TextOnPathLayer::sDataHolder& d = layer.textOnPath ? *layer.textOnPath : fresh;
    stream.WriteUInt32(d.PathSourceId);
    for (double v : {d.DpiX, d.DpiY, 1.0, 1.0})
        stream.WriteDouble(v);
    // The id takes 4 bytes and the four doubles 32; the family name varies in length, so its own
    // writer reports its size.
    size += 4 + 32 + WriteUtf16String(stream, d.FontFamily);
    stream.WriteUInt32(uint32_t(d.FontPointSize));
    stream.WriteUInt32(uint32_t(d.FontWeight));
    stream.WriteUInt8(d.FontItalic ? 1 : 0);
    stream.WriteUInt32(uint32_t(d.FontCapitalization));
    stream.WriteUInt32(uint32_t(d.VerticalAlignment));
    stream.WriteUInt32(d.PathFlags);
    stream.WriteUInt8(d.Antialiasing ? 1 : 0);
    for (int32_t v : {d.Alignment, d.StartOffset, d.BaselineOffset, d.LetterSpacing})
        stream.WriteUInt32(uint32_t(v));
    // The fixed fields after the name come to 38 bytes; the last 16 are the four values of the
    // loop above.
    size += 4 + 4 + 1 + 4 + 4 + 4 + 1 + 16;
    return size + WriteShapeStyle(stream, d.Style);
}

void ReadTextOnPathLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                         LayerSelectionState& selection, uint32_t parentId, ProgressData* progress,
                         bool older)
{
    using Zenfa::Document::TextOnPathLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    TextOnPathLayer::sDataHolder::ptr_t data(new TextOnPathLayer::sDataHolder());
    const ZenfaLayerStruct::ptr_t header = ReadTextOnPathKindRecord(window, older, *data);
    // Taken right after the kind record: the fill, text, mask and effects are all located from
    // this position.
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<TextOnPathLayer> layer(new TextOnPathLayer());
    ApplyLayerHeader(*layer, *header);
    // Works on the style the kind record has just filled, so it cannot come earlier, and the
    // render needs its result.
    ReadFill(window, base, directory, data->Style);
    if (const BlockDirectoryEntry* entry = FindBlock(directory, PathTextBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        data->Text = ReadUtf16String(block);
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*layer, mask);
    ReadEffects(window, base, directory, *layer);
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    Zenfa::Document::NameMapTriple context;
    // Runs after text, style and plane are set, since it draws from the holder. It also takes the
    // layer's position, so the header has to be applied before it.
    data->RenderToPlane(document.Size(), layer->Position(), context, nullptr);
    layer->SetData(data);
    InsertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

} // namespace Zenfa::Document::FileFormat::Native
