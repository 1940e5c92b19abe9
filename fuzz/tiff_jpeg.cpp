// Runs the JPEG codec of TIFF on the input: a selector picks the constructor (tables stream,
// old-style table offsets, or tables from the block only), the directory fields, tables, offsets
// and the block come from the input, and rows are decoded until a short count. Then the input's
// bytes are encoded as rows of an 8-bit directory and decoded back: every row must come back.
// Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each unless noted: selector (% 3), width - 1 (16-bit), rows - 1, samples per
// pixel (% 6), bits per sample, photometric, subsampling (high nibble horizontal, low vertical,
// each % 5), flags (bit 0 FillOrder 2, bit 1 tiled 16 x 16), quality, tables length (16-bit);
// then the tables stream, or for the old-style constructor three counts (% 6) and as many 16-bit
// offsets into the block for each list; the rest is the block.

#include "fuzz/FuzzReader.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffJpegCodec.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

struct Directory {
    uint32_t width, rows, samples, bits, photometric;
    uint16_t horizontal, vertical;
    uint8_t flags;
};

void setFields(TiffFileStruct& stream, const Directory& d)
{
    stream.ResetDirectoryFields(1);
    stream.ImageWidth = d.width;
    stream.ImageLength = d.rows;
    stream.RowsPerStrip = d.rows;
    stream.BitsPerSample = d.bits;
    stream.SamplesPerPixel = d.samples;
    stream.PhotometricInterpretation = d.photometric;
    stream.YCbCrSubSampling[0] = d.horizontal;
    stream.YCbCrSubSampling[1] = d.vertical;
    stream.FillOrder = d.flags & 1 ? 2 : 1;
    stream.Compression = 7;
    if (d.flags & 2) {
        stream.Tiled = true;
        stream.TileWidth = 16;
        stream.TileLength = 16;
    }
}

void decodeRows(Codecs::TiffJpegCodec& codec, uint32_t rows)
{
    try {
        codec.Start();
    } catch (const FileFormatError&) {
        return;
    }
    // The frame header sets the row length. Whole rows, and every other request a row and a half,
    // which ends inside a row.
    const uint32_t rowBytes = codec.BytesPerRowValue();
    std::vector<uint8_t> out(size_t(rowBytes) * 2 + 1);
    for (uint32_t r = 0; r < rows; ++r) {
        const int32_t ask = int32_t(r % 2 ? rowBytes + rowBytes / 2 : rowBytes);
        const int64_t got = codec.DecodeUInt8(out.data(), ask);
        if (got > ask)
            std::abort();
        if (got < ask)
            break;
    }
}

// The bytes as rows of 8-bit samples, encoded as one strip and decoded back.
void roundTrip(const uint8_t* data, size_t size, const Directory& d, uint32_t quality)
{
    const uint32_t samples = d.samples == 0 || d.samples == 2 || d.samples > 4 ? 3 : d.samples;
    const uint32_t width = d.width % 64 + 1;
    const size_t rowBytes = size_t(width) * samples;
    const size_t rows = std::min<size_t>(size / rowBytes, 48);
    if (rows == 0)
        return;
    Directory e = d;
    e.width = width;
    e.rows = uint32_t(rows);
    e.samples = samples;
    e.bits = 8;
    e.photometric = samples == 1 ? 1 : samples == 4 ? 5 : 6;
    e.horizontal = e.vertical = d.horizontal % 2 + 1;
    e.flags = 0;

    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::ReadWrite);
    TiffFileStruct target(&out, BaseReadWrite::LittleEndian);
    setFields(target, e);
    target.ColorClass = samples == 4 ? 3 : 2;
    QByteArray tables;
    {
        Codecs::TiffJpegCodec encoder(&target, quality);
        tables = Codecs::TiffJpegCodec::MakeJpegTables(encoder);
        encoder.SetStripRows(uint32_t(rows));
        for (size_t r = 0; r < rows; ++r)
            encoder.EncodeUInt8(data + r * rowBytes, int32_t(rowBytes));
        encoder.Finish();
    }
    QBuffer in(&encoded);
    in.open(QIODevice::ReadOnly);
    TiffFileStruct source(&in);
    setFields(source, e);
    Codecs::TiffJpegCodec decoder(&source, tables);
    decoder.Start();
    std::vector<uint8_t> row(rowBytes);
    for (size_t r = 0; r < rows; ++r)
        if (decoder.DecodeUInt8(row.data(), int32_t(rowBytes)) != int64_t(rowBytes))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint8_t selector = in.take() % 3;
    Directory d;
    d.width = uint32_t(in.take<uint16_t>()) + 1;
    d.rows = uint32_t(in.take()) + 1;
    d.samples = in.take() % 6;
    d.bits = in.take();
    d.photometric = in.take();
    const uint8_t sub = in.take();
    d.horizontal = uint16_t((sub >> 4) % 5);
    d.vertical = uint16_t((sub & 0x0F) % 5);
    d.flags = in.take();
    const uint32_t quality = in.take();
    const uint16_t tablesLength = in.take<uint16_t>();
    const size_t take = std::min<size_t>(tablesLength, in.n);
    const QByteArray tables(reinterpret_cast<const char*>(in.p), int(take));
    if (selector == 0) {
        in.p += take;
        in.n -= take;
    }
    std::vector<uint32_t> lists[3];
    if (selector == 1) {
        const uint8_t counts[3] = {uint8_t(in.take() % 6), uint8_t(in.take() % 6), uint8_t(in.take() % 6)};
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < counts[l]; ++k)
                lists[l].push_back(in.take<uint16_t>());
    }

    QByteArray body(reinterpret_cast<const char*>(in.p), int(in.n));
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct stream(&device);
    setFields(stream, d);
    try {
        std::unique_ptr<Codecs::TiffJpegCodec> codec;
        if (selector == 0)
            codec = std::make_unique<Codecs::TiffJpegCodec>(&stream, tables);
        else if (selector == 1)
            codec = std::make_unique<Codecs::TiffJpegCodec>(&stream, lists[0], lists[1], lists[2]);
        else
            codec = std::make_unique<Codecs::TiffJpegCodec>(&stream);
        stream.Seek(0);
        decodeRows(*codec, d.rows);
    } catch (const FileFormatError&) {
    }
    roundTrip(data, size, d, quality);
    return 0;
}
