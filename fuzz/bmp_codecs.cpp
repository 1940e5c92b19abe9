// The bitmap pixel codecs on untrusted streams. The first byte picks the codec (run-length 8 or 4,
// bit fields of 16 or 32 bits), four 32-bit words the masks, a 16-bit word the row length; the
// rest is the stream, decoded row after row into buffers of exactly the row's length, so that a
// write past a row shows at once. Each 8-bit row decoded is also encoded and decoded again: the
// run-length coder must give it back unchanged.

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/bmp/BmpCodecs.h"

#include "fuzz/FuzzReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

void roundTrip(const std::vector<uint8_t>& row)
{
    QByteArray encoded;
    {
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        BaseReadWrite stream(&out, BaseReadWrite::LittleEndian);
        Codecs::RLE8 coder(&stream);
        if (coder.EncodeUInt8(row.data(), int32_t(row.size())) != encoded.size())
            abort();
    }
    QBuffer in(&encoded);
    in.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&in, BaseReadWrite::LittleEndian);
    Codecs::RLE8 decoder(&stream);
    std::vector<uint8_t> back(row.size());
    if (decoder.DecodeUInt8(back.data(), int32_t(back.size())) != int64_t(row.size()) || back != row ||
        in.pos() != encoded.size())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader reader{data, size};
    const uint8_t kind = reader.take<uint8_t>() % 4;
    uint32_t masks[4];
    for (uint32_t& mask : masks)
        mask = reader.take<uint32_t>();
    const int32_t length = reader.take<uint16_t>() % 4097;
    QByteArray bytes(reinterpret_cast<const char*>(reader.p), int(reader.n));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    std::unique_ptr<Codecs::BaseCodec> codec;
    switch (kind) {
    case 0:
        codec = std::make_unique<Codecs::RLE8>(&stream);
        break;
    case 1:
        codec = std::make_unique<Codecs::RLE4>(&stream);
        break;
    case 2:
        codec = std::make_unique<Codecs::BitFields16>(&stream, masks[0], masks[1], masks[2], masks[3]);
        break;
    default:
        codec = std::make_unique<Codecs::BitFields32>(&stream, masks[0], masks[1], masks[2], masks[3]);
        break;
    }
    for (int rowIndex = 0; rowIndex < 256 && !buffer.atEnd(); ++rowIndex) {
        std::vector<uint8_t> row(static_cast<size_t>(length));
        int64_t got = 0;
        try {
            got = codec->DecodeUInt8(row.data(), length);
        } catch (const FileFormatError&) {
            // Only the bit-field codecs raise, on a pixel the stream cannot give.
            if (kind < 2)
                abort();
            break;
        }
        if (got < 0 || got > length)
            abort();
        if (kind == 0 && length > 0 && got == length)
            roundTrip(row);
    }
    return 0;
}
