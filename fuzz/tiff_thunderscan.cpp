// Runs the ThunderScan codec on a block of the input with a row width and depth from its head.
// Checks that every request is answered with at most the bytes asked for. Any crash, hang,
// sanitizer report or broken check is a finding.
//
// Head, one byte each: width - 1, rows to request, bits per sample (4 as written, others to test
// the row bounds), samples per pixel. The rest is the block.

#include "fuzz/FuzzReader.h"
#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffThunderScanCodec.h"

#include <cstddef>
#include <cstdint>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint32_t width = uint32_t(in.take()) + 1;
    const uint32_t rows = uint32_t(in.take() % 32) + 1;
    const uint32_t bits = uint32_t(in.take() % 9);
    const uint32_t samples = uint32_t(in.take() % 3) + 1;
    fuzz::TiffBlock block(in.p, in.n, width, rows);
    block.stream->BitsPerSample = bits;
    block.stream->SamplesPerPixel = samples;
    Codecs::TiffThunderScanCodec codec(block.stream.get());
    fuzz::decodeRows(codec, codec.BytesPerRowValue(), rows);
    return 0;
}
