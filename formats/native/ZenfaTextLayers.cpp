/*
 * Reads the record of a text layer into a rendered layer and writes its kind record. Reading lists
 * the sub-blocks first, then returns to the start for the kind record, fills the holder's text
 * document from the font and HTML blocks, adds mask and effects, and renders before the layer is
 * inserted. The fields carry no tags, so the read and write functions must keep the same order and
 * widths.
 */
#include "formats/native/ZenfaTextLayers.h"

#include "document/DocumentData.h"
#include "document/TextLayer.h"
#include "formats/BaseReadWrite.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaLayerStruct.h"
#include "formats/native/ZenfaReadBounds.h"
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
using Zenfa::Document::TextLayer;

// The placement pair after the shear is the holder's Perspective; the older kind has no such
// pair and leaves it at (0, 0).
std::shared_ptr<ZenfaLayerStruct> ReadTextKindRecord(BaseReadWrite& stream, bool older,
                                                     TextLayer::sDataHolder& data)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    // Both kinds leave here under the current id, so nothing after this call sees the older one.
    header->kindId = TextLayerKind;
    // Signed values travel as their 32-bit pattern: -1 is stored as 0xFFFFFFFF and the cast brings
    // it back.
    data.BoxWidth = int32_t(stream.ReadUInt32());
    data.BoxHeight = int32_t(stream.ReadUInt32());
    data.Angle = stream.ReadFloat();
    data.Scale.x = stream.ReadDouble();
    data.Scale.y = stream.ReadDouble();
    data.Shear.x = stream.ReadDouble();
    data.Shear.y = stream.ReadDouble();
    if (!older) {
        data.Perspective.x = stream.ReadDouble();
        data.Perspective.y = stream.ReadDouble();
    }
    // Held in locals because the antialiasing byte still follows in the stream; the pair then goes
    // in through SetDPI together.
    const double dpiX = stream.ReadDouble();
    const double dpiY = stream.ReadDouble();
    data.Antialiasing = stream.ReadUInt8() != 0 ? 1 : 0;
    data.SetDPI(dpiX, dpiY);
    return header;
}

uint64_t WriteTextKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    const uint64_t size = WriteLayerHeader(stream, layer);
    // A layer without a text holder still gets a record of full length, with scale 1, antialiasing
    // on and zeros elsewhere, so the reader's offsets hold.
    const TextLayer::sDataHolder* d = layer.text.get();
    stream.WriteUInt32(uint32_t(d ? d->BoxWidth : 0));
    stream.WriteUInt32(uint32_t(d ? d->BoxHeight : 0));
    stream.WriteFloat(d ? d->Angle : 0.0f);
    // Same order as the reader takes them: scale, shear, perspective, resolution. The perspective
    // pair is written unconditionally, so this record must be read with older false.
    const double values[] = {d ? d->Scale.x : 1.0, d ? d->Scale.y : 1.0,       d ? d->Shear.x : 0.0,
                             d ? d->Shear.y : 0.0, d ? d->Perspective.x : 0.0, d ? d->Perspective.y : 0.0,
                             d ? d->DpiX : 0.0,    d ? d->DpiY : 0.0};
    for (double v : values)
        stream.WriteDouble(v);
    stream.WriteUInt8(d ? d->Antialiasing : 1);
    // The fixed fields come to 77 bytes on top of the header: three of 4, eight doubles and one
    // flag byte. A field added above must be counted here too.
    return size + 4 + 4 + 4 + 8 * 8 + 1;
}

void ReadTextLayer(BaseReadWrite& window, ZenfaLoadContext& tiles, DocumentData& document,
                   LayerSelectionState& selection, uint32_t parentId, ProgressData* progress, bool older)
{
    using Zenfa::Document::TextLayer;
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    TextLayer::DataHandle data(new TextLayer::sDataHolder());
    const ZenfaLayerStruct::ptr_t header = ReadTextKindRecord(window, older, *data);
    // Sub-block windows are placed from the end of the kind record, so the position is taken
    // before anything else is read from the window.
    const uint64_t base = uint64_t(window.GetPos());
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    ApplyLayerHeader(*layer, *header);
    QTextDocument& text = *data->TextDocument;
    // Undo is off while the content is put in, so that loading leaves no undo steps; the former
    // setting comes back once the text is complete.
    const bool undo = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);
    if (data->BoxCounts())
        text.setTextWidth(data->BoxWidth);
    // The default font goes in before the HTML, which falls back on it wherever it names no font
    // of its own.
    if (const BlockDirectoryEntry* entry = FindBlock(directory, TextFontBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        QFont font = ReadFont(block);
        // Underline and strike-out belong to the characters, never to the whole text.
        font.setUnderline(false);
        font.setStrikeOut(false);
        // The strategy is built from the flag of the kind record and replaces the one the stored
        // font brought along.
        const auto strategy = QFont::StyleStrategy(
            QFont::PreferQuality | (data->Antialiasing ? QFont::PreferAntialias : QFont::NoAntialias));
        if (font.styleStrategy() != strategy)
            font.setStyleStrategy(strategy);
        text.setDefaultFont(font);
    }
    if (const BlockDirectoryEntry* entry = FindBlock(directory, TextHtmlBlock)) {
        BlockFileStruct block = EntryWindow(window, base, *entry);
        text.setHtml(ReadCodedText(block));
    }
    Zenfa::DataStorage::ProgressStage stage(progress);
    if (DataChannel::shared_ptr_t mask = ReadMask(window, base, directory, tiles, progress))
        ApplyMask(*layer, mask);
    ReadEffects(window, base, directory, *layer);
    text.setUndoRedoEnabled(undo);
    // The plane takes channels, data type and profile from the document and has to be in place
    // before the render below draws into it.
    data->Plane = PixelPlane(document.Channels(), document.DataType(), {0, 0}, document.Profile());
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*data, Zenfa::RectList(), paint, nullptr);
    layer->SetData(data);
    InsertLayer(document, Layer::ptr_t(layer.get()), parentId, header->selected, selection);
}

} // namespace Zenfa::Document::FileFormat::Native
