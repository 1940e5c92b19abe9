/*
 * Stores the record of a text that follows a path and reads it back: header, path source,
 * resolution, font, layout settings and style. The two layouts differ in the middle and at the
 * end, so the reader branches on the caller's flag around a shared run of fields. The writer
 * produces the current layout and returns its exact size.
 */
#include "formats/native/FileFormatZenfa.h"

#include "document/TextOnPathLayer.h"
#include "formats/BaseReadWrite.h"
#include "formats/native/ZenfaLayerStruct.h"

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::TextOnPathLayer;

namespace {

// Reads the run of fields that both layouts share; the older one has its fill colour before this
// run, the current one its shape style after it.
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

std::shared_ptr<ZenfaLayerStruct>
FileFormatZenfa::ReadTextOnPathKindRecord(BaseReadWrite& stream, bool older,
                                          TextOnPathLayer::sDataHolder& data)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    // Older records are written back in the current form.
    header->kindId = TextOnPathLayerKind;
    data.PathSourceId = stream.ReadUInt32();
    data.DpiX = stream.ReadDouble();
    data.DpiY = stream.ReadDouble();
    if (!older) {
        // These two doubles are dropped, but they must be consumed or the font family would start
        // 16 bytes early. The writer fills them with 1.0.
        stream.ReadDouble();
        stream.ReadDouble();
    }
    data.FontFamily = ReadUtf16String(stream);
    data.FontPointSize = int32_t(stream.ReadUInt32());
    data.FontWeight = int32_t(stream.ReadUInt32());
    data.FontItalic = stream.ReadUInt8() != 0;
    if (older)
        data.Style.FillColor = ReadColor(stream);
    readTail(stream, data);
    if (!older)
        ReadShapeStyle(stream, data.Style);
    return header;
}

uint64_t FileFormatZenfa::WriteTextOnPathKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    uint64_t size = WriteLayerHeader(stream, layer);
    const TextOnPathLayer::sDataHolder fresh;
    // Without path text data the record is written from a default holder, so its layout stays
    // complete.
    const TextOnPathLayer::sDataHolder& d = layer.textOnPath ? *layer.textOnPath : fresh;
    stream.WriteUInt32(d.PathSourceId);
    for (double v : {d.DpiX, d.DpiY, 1.0, 1.0})
        stream.WriteDouble(v);
    // 4 bytes for the source id and 32 for the four doubles, plus the string with its terminator.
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
    size += 4 + 4 + 1 + 4 + 4 + 4 + 1 + 16;
    return size + WriteShapeStyle(stream, d.Style);
}

} // namespace Zenfa::Document::FileFormat
