// Runs one of the three SGI Log codecs (LogL, LogLuv 32, LogLuv 24) on a block of the input,
// with a width and samples per pixel from its head. Checks that every request is answered with
// at most the values asked for. Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each: codec (0 LogL, 1 LogLuv 32, 2 LogLuv 24), width - 1, samples per pixel
// (1 to 4), rows to request. The rest is the block.

#include "fuzz/FuzzReader.h"
#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffSGILogCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Zenfa::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in{data, size};
    const uint32_t kind = uint32_t(in.take() % 3);
    const uint32_t width = uint32_t(in.take()) + 1;
    const uint32_t samples = uint32_t(in.take() % 4) + 1;
    const uint32_t rows = uint32_t(in.take() % 32) + 1;
    fuzz::TiffBlock block(in.p, in.n, width, rows);
    block.stream->BitsPerSample = 16;
    block.stream->SamplesPerPixel = samples;
    block.stream->PhotometricInterpretation = kind == 0 ? 32844 : 32845;
    std::unique_ptr<Codecs::TiffSGILogCodec> codec;
    if (kind == 0)
        codec = std::make_unique<Codecs::TiffSGILogCodec>(block.stream.get());
    else if (kind == 1)
        codec = std::make_unique<Codecs::TiffSGILog32Codec>(block.stream.get());
    else
        codec = std::make_unique<Codecs::TiffSGILog24Codec>(block.stream.get());
    const int32_t values = int32_t(width * samples);
    std::vector<uint16_t> out(size_t(values) + 1);
    try {
        codec->Start();
        for (uint32_t r = 0; r < rows; ++r) {
            const int64_t got = codec->DecodeUInt16(out.data(), values);
            if (got > values)
                std::abort();
            if (got < values)
                break;
        }
    } catch (const FileFormatError&) {
    }
    return 0;
}
