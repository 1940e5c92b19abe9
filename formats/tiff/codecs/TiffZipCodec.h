#pragma once
// Deflate (Compression 8, and the older value 32946): one zlib-wrapped stream per strip or tile,
// inflated and deflated by zlib (ZlibRows: input read 64 KiB at a time, output written through a
// 4096-byte buffer). When a block's stream ends, the bytes zlib did not consume are given back to
// the device, so it stands just after the compressed data. zlib's failures are thrown with zlib's own message, untranslated. FillOrder 2 is undone
// for 1-bit images only.
//
// State: Idle until the first decode or encode of a block; Start and Finish return to it, ending
// any zlib stream still open, so no zlib state outlives its block.

#include "formats/ZlibRows.h"
#include "formats/tiff/codecs/TiffCodec.h"

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

class TiffZipCodec : public TiffCodec {
public:
    enum State : uint32_t {
        Inflating = 0,
        InflatingData = 1,
        InflateEnded = 2,
        Deflating = 3,
        DeflatingData = 4,
        Idle = 5
    };

    explicit TiffZipCodec(TiffFileStruct* stream);
    ~TiffZipCodec() override;

    void Start() override;
    // Writing: flushes the stream and returns the bytes written. Reading: gives the unconsumed
    // input back to the device.
    uint32_t Finish() override;
    // Count bytes, or 0 when the block yields no input at its start or ends before the request is
    // met (zlib's buffer error).
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    // The compressed bytes written during the call.
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;

    State GetState() const { return State(m_rows.GetState()); }

private:
    ZlibRows m_rows;
};

} // namespace Zenfa::Document::FileFormat::Codecs
