// Runs the LZW codec on a block of the input, in either bit order (the block's first bytes
// choose), or the LZW YCbCr codec with subsampling factors from the head; and the encoder's
// output of the block back through the decoder. Any crash, hang, sanitizer report or broken
// check is a finding.
//
// Head, one byte each: row width - 1, rows to request, selector (bit 0 YCbCr; bits 1-2 and 3-4
// the horizontal and vertical factor 1, 2, 4 or 3, a refused one), request size in rows (1-4).
// The rest is the block.

#include "fuzz/FuzzReader.h"
#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffLZWCodec.h"
#include "formats/tiff/codecs/TiffLZWYCbCrCodec.h"

#include <cstddef>
#include <cstdint>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint32_t width = uint32_t(in.take()) + 1;
    const uint32_t rows = uint32_t(in.take() % 32) + 1;
    const uint8_t selector = in.take();
    const uint32_t perRequest = uint32_t(in.take() % 4) + 1;
    const uint16_t factors[4] = {1, 2, 4, 3};
    fuzz::TiffBlock block(in.p, in.n, width, rows);
    if (selector & 1) {
        block.stream->PhotometricInterpretation = 6;
        block.stream->SamplesPerPixel = 3;
        block.stream->YCbCrSubSampling[0] = factors[(selector >> 1) & 3];
        block.stream->YCbCrSubSampling[1] = factors[(selector >> 3) & 3];
        Codecs::TiffLZWYCbCrCodec codec(block.stream.get());
        fuzz::decodeRows(codec, codec.BytesPerRowValue() * perRequest, rows);
    } else {
        Codecs::TiffLZWCodec codec(block.stream.get());
        fuzz::decodeRows(codec, codec.BytesPerRowValue() * perRequest, rows);
    }
    fuzz::roundTrip<Codecs::TiffLZWCodec>(in.p, in.n, width);
    return 0;
}
