// Runs the PackBits codec on a block of the input, and its encoder's output back through it.
// Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each: row bytes - 1, rows to request, FillOrder 2 when odd. The rest is the
// block, and also the rows that are encoded and decoded again.

#include "fuzz/TiffCodecFuzz.h"

#include "formats/tiff/codecs/TiffPackBitsCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::byteCodecInput<Zenfa::Document::FileFormat::Codecs::TiffPackBitsCodec>(data, size);
}
