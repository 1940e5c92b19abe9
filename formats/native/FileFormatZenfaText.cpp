/*
 * Stores a text layer's record and reads it back: the layer header, then box, angle, placement
 * pairs, resolution and an antialiasing byte. The fields carry no tags or lengths, so reader and
 * writer must keep exactly the same order and widths. The reader takes two layouts, chosen by the
 * caller's flag, while the writer produces the current one.
 */
#include "formats/native/FileFormatZenfa.h"

#include "document/TextLayer.h"
#include "formats/BaseReadWrite.h"
#include "formats/native/ZenfaLayerStruct.h"

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::TextLayer;

// The placement pair after the shear is the holder's Perspective; the older kind has no such
// pair and leaves it at (0, 0).
std::shared_ptr<ZenfaLayerStruct> FileFormatZenfa::ReadTextKindRecord(BaseReadWrite& stream, bool older,
                                                                      TextLayer::sDataHolder& data)
{
    std::shared_ptr<ZenfaLayerStruct> header = ReadLayerHeader(stream);
    header->kindId = TextLayerKind;
    data.BoxWidth = int32_t(stream.ReadUInt32());
    data.BoxHeight = int32_t(stream.ReadUInt32());
    data.Angle = stream.ReadFloat();
    data.Scale.x = stream.ReadDouble();
    data.Scale.y = stream.ReadDouble();
    data.Shear.x = stream.ReadDouble();
    data.Shear.y = stream.ReadDouble();
    // Reading this pair from an older record would consume its resolution as perspective.
    if (!older) {
        data.Perspective.x = stream.ReadDouble();
        data.Perspective.y = stream.ReadDouble();
    }
    const double dpiX = stream.ReadDouble();
    const double dpiY = stream.ReadDouble();
    data.Antialiasing = stream.ReadUInt8() != 0 ? 1 : 0;
    data.SetDPI(dpiX, dpiY);
    return header;
}

uint64_t FileFormatZenfa::WriteTextKindRecord(BaseReadWrite& stream, const ZenfaLayerStruct& layer)
{
    const uint64_t size = WriteLayerHeader(stream, layer);
    // A layer without text data still gets a full-length record, with scale 1, zero shear and
    // resolution, and antialiasing 1.
    const TextLayer::sDataHolder* d = layer.text.get();
    stream.WriteUInt32(uint32_t(d ? d->BoxWidth : 0));
    stream.WriteUInt32(uint32_t(d ? d->BoxHeight : 0));
    stream.WriteFloat(d ? d->Angle : 0.0f);
    const double values[] = {d ? d->Scale.x : 1.0, d ? d->Scale.y : 1.0,       d ? d->Shear.x : 0.0,
                             d ? d->Shear.y : 0.0, d ? d->Perspective.x : 0.0, d ? d->Perspective.y : 0.0,
                             d ? d->DpiX : 0.0,    d ? d->DpiY : 0.0};
    for (double v : values)
        stream.WriteDouble(v);
    stream.WriteUInt8(d ? d->Antialiasing : 1);
    // After the header come three 4-byte fields, eight doubles and one byte, 77 bytes in all; a
    // new field must be added here too.
    return size + 4 + 4 + 4 + 8 * 8 + 1;
}

} // namespace Zenfa::Document::FileFormat
