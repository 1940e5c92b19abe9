// Runs the uncompressed YCbCr codec on a block of the input with its directory fields from the
// input's head: subsampling factors (valid or not), bits and samples per pixel, block width, fill
// order. Checks that every request is answered with at most the bytes asked for.
// Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each: width - 1, horizontal and vertical subsampling, bits per sample, samples
// per pixel, flags (bit 0 FillOrder 2, bit 1 tiled with a 16 x 16 tile), rows to request.

#include "fuzz/FuzzReader.h"

#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffYCbCrCodec.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint32_t width = uint32_t(in.take()) + 1;
    const uint16_t horizontal = uint16_t(in.take() % 6);
    const uint16_t vertical = uint16_t(in.take() % 6);
    const uint32_t bits = in.take() % 20;
    const uint32_t samples = in.take() % 6;
    const uint8_t flags = in.take();
    const uint32_t rows = uint32_t(in.take() % 16) + 1;

    QByteArray body(reinterpret_cast<const char*>(in.p), int(in.n));
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct stream(&device);
    stream.ResetDirectoryFields(1);
    stream.ImageWidth = width;
    stream.ImageLength = rows;
    stream.RowsPerStrip = rows;
    stream.BitsPerSample = bits;
    stream.SamplesPerPixel = samples;
    stream.PhotometricInterpretation = 6;
    stream.YCbCrSubSampling[0] = horizontal;
    stream.YCbCrSubSampling[1] = vertical;
    stream.FillOrder = flags & 1 ? 2 : 1;
    if (flags & 2) {
        stream.Tiled = true;
        stream.TileWidth = 16;
        stream.TileLength = 16;
    }
    Codecs::TiffYCbCrCodec codec(&stream);
    codec.Start();
    const uint32_t rowBytes = codec.BytesPerRowValue();
    std::vector<uint8_t> out(size_t(rowBytes) * 2 + 1);
    for (uint32_t r = 0; r < rows; ++r) {
        // One row, then a row and a part, as a reader never asks but a later codec might.
        const int32_t ask = int32_t(r % 2 ? rowBytes : rowBytes + rowBytes / 2);
        const int64_t got = codec.DecodeUInt8(out.data(), ask);
        if (got > ask)
            std::abort();
        if (got < ask)
            break;
    }
    return 0;
}
