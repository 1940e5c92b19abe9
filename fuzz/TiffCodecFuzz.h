#pragma once
// The frame of the TIFF codec targets: a TIFF stream over the block bytes of the input with the
// directory fields a target sets, rows decoded through a codec until a short count or a failure,
// and the round trip of the encoders: the bytes encoded in rows and decoded again must be the
// bytes. Any crash, hang, sanitizer report or broken check is a finding.

#include "formats/FileFormatError.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {

struct TiffBlock {
    QByteArray bytes;
    QBuffer device{&bytes};
    std::unique_ptr<Zenfa::Document::FileFormat::TiffFileStruct> stream;

    TiffBlock(const uint8_t* data, size_t size, uint32_t width, uint32_t rows)
        : bytes(reinterpret_cast<const char*>(data), int(size))
    {
        device.open(QIODevice::ReadWrite);
        stream = std::make_unique<Zenfa::Document::FileFormat::TiffFileStruct>(&device);
        stream->ResetDirectoryFields(1);
        stream->ImageWidth = width;
        stream->ImageLength = rows;
        stream->RowsPerStrip = rows;
        stream->BitsPerSample = 8;
        stream->SamplesPerPixel = 1;
        stream->PhotometricInterpretation = 1;
    }
};

// Requests `rows` rows of rowBytes bytes one by one; a request answered with more than was asked
// for is a finding.
template <class Codec> void decodeRows(Codec& codec, uint32_t rowBytes, uint32_t rows)
{
    std::vector<uint8_t> out(size_t(rowBytes) + 1);
    try {
        codec.Start();
        for (uint32_t r = 0; r < rows; ++r) {
            const int64_t got = codec.DecodeUInt8(out.data(), int32_t(rowBytes));
            if (got > int64_t(rowBytes))
                std::abort();
            if (got < int64_t(rowBytes))
                break;
        }
    } catch (const Zenfa::Document::FileFormat::FileFormatError&) {
    }
}

// Encodes the bytes in rows of rowBytes, finishes the block and decodes it back in rows.
template <class Codec> void roundTrip(const uint8_t* data, size_t size, uint32_t rowBytes)
{
    if (rowBytes == 0 || size == 0)
        return;
    const size_t rows = size / rowBytes;
    if (rows == 0)
        return;
    TiffBlock encoded(nullptr, 0, rowBytes, uint32_t(rows));
    {
        Codec encoder(encoded.stream.get());
        for (size_t r = 0; r < rows; ++r)
            encoder.EncodeUInt8(data + r * rowBytes, int32_t(rowBytes));
        encoder.Finish();
    }
    TiffBlock block(reinterpret_cast<const uint8_t*>(encoded.bytes.constData()), size_t(encoded.bytes.size()),
                    rowBytes, uint32_t(rows));
    Codec decoder(block.stream.get());
    decoder.Start();
    std::vector<uint8_t> row(rowBytes);
    for (size_t r = 0; r < rows; ++r) {
        if (decoder.DecodeUInt8(row.data(), int32_t(rowBytes)) != int64_t(rowBytes))
            std::abort();
        if (std::memcmp(row.data(), data + r * rowBytes, rowBytes) != 0)
            std::abort();
    }
}

// The byte codecs' targets (PackBits, Deflate): head bytes row bytes - 1, rows to request,
// FillOrder 2 when odd; the rest is the block, and also the rows encoded and decoded again.
template <class Codec> int byteCodecInput(const uint8_t* data, size_t size)
{
    const uint32_t width = size > 0 ? uint32_t(data[0]) + 1 : 1;
    const uint32_t rows = size > 1 ? uint32_t(data[1] % 32) + 1 : 1;
    const uint8_t flags = size > 2 ? data[2] : 0;
    const size_t head = size < 3 ? size : 3;
    TiffBlock block(data + head, size - head, width, rows);
    block.stream->FillOrder = flags & 1 ? 2 : 1;
    Codec codec(block.stream.get());
    decodeRows(codec, codec.BytesPerRowValue(), rows);
    roundTrip<Codec>(data + head, size - head, width);
    return 0;
}

} // namespace fuzz
