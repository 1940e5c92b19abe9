// Runs a CCITT codec on a block of the input: modified Huffman on bytes or words, T.4 with the
// input's T4Options, or T.6, in either fill order. Checks that every request is answered with at
// most the bytes asked for. Any crash, hang, sanitizer report or broken check is a finding.
//
// Head: scheme (low 2 bits: 2, 32771, 3, 4; bit 2 FillOrder 2; bit 3 two samples a pixel, so
// that rows hold bytes the painter leaves alone), T4Options, width (16 bits, little-endian,
// up to 8191), rows to request. The rest is the block.

#include "fuzz/FuzzReader.h"
#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffCCITTCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint8_t scheme = in.take();
    const uint32_t options = in.take();
    const uint32_t width = uint32_t(in.take<uint16_t>() % 8192) + 1;
    const uint32_t rows = uint32_t(in.take() % 64) + 1;
    fuzz::TiffBlock block(in.p, in.n, width, rows);
    block.stream->BitsPerSample = 1;
    block.stream->SamplesPerPixel = scheme & 8 ? 2 : 1;
    block.stream->FillOrder = scheme & 4 ? 2 : 1;
    block.stream->T4Options = options;
    std::unique_ptr<Codecs::TiffCCITTCodec> codec;
    switch (scheme & 3) {
    case 0:
        codec = std::make_unique<Codecs::TiffCCITTRLECodec>(block.stream.get());
        break;
    case 1:
        codec = std::make_unique<Codecs::TiffCCITTRLEWCodec>(block.stream.get());
        break;
    case 2:
        codec = std::make_unique<Codecs::TiffCCITT_T4Codec>(block.stream.get());
        break;
    default:
        codec = std::make_unique<Codecs::TiffCCITT_T6Codec>(block.stream.get());
        break;
    }
    fuzz::decodeRows(*codec, codec->BytesPerRowValue(), rows);
    return 0;
}
