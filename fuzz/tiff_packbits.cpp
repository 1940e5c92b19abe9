// Runs the PackBits codec on a block of the input, and its encoder's output back through it.
// Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each: row bytes - 1, rows to request, FillOrder 2 when odd. The rest is the
// block, and also the rows that are encoded and decoded again.

#include "fuzz/FuzzReader.h"
#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffPackBitsCodec.h"

#include <cstddef>
#include <cstdint>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint32_t width = uint32_t(in.take()) + 1;
    const uint32_t rows = uint32_t(in.take() % 32) + 1;
    const uint8_t flags = in.take();
    fuzz::TiffBlock block(in.p, in.n, width, rows);
    block.stream->FillOrder = flags & 1 ? 2 : 1;
    Codecs::TiffPackBitsCodec codec(block.stream.get());
    fuzz::decodeRows(codec, codec.BytesPerRowValue(), rows);
    fuzz::roundTrip<Codecs::TiffPackBitsCodec>(in.p, in.n, width);
    return 0;
}
