#pragma once
// PackBits (Compression 32773): a header byte n, then n + 1 literal bytes for n >= 0, or one
// byte repeated 1 - n times for n < 0; -128 is a no-op. Decoding stops at the request's end even
// inside a run or a literal, so a block may be read in any whole-row requests as long as no run
// crosses a row, which the writers of this scheme never do. FillOrder 2 is undone for 1-bit images
// only.
//
// The encoder makes every call one self-contained sequence: runs never continue into the next
// call, two equal bytes always become a run, and a literal stops before any pair of equal bytes.

#include "formats/tiff/codecs/TiffCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

class TiffPackBitsCodec : public TiffCodec {
public:
    explicit TiffPackBitsCodec(TiffFileStruct* stream) : TiffCodec(stream)
    {
        ReverseStoredBytes = OneBitFillOrder();
    }

    // Count bytes; the end of the data throws "Read error!".
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    // The encoded bytes written.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;
};

} // namespace Zenfa::Document::FileFormat::Codecs
