#pragma once
// Deflate (Compression 8, and the older value 32946): one zlib-wrapped stream per strip or tile.
// A block on a random-access device is inflated whole by libdeflate on its first decode and its
// rows handed out from memory: the stored bytes are the block's byte count when the reader opened
// that block (TiffFileStruct::NextBlock), or the rest of a device in memory. Anything libdeflate
// does not take whole (damaged or cut data, more output than the block's rows, a device that
// cannot seek, FillOrder 2) goes back to the block's start and through zlib (ZlibRows: input read
// 64 KiB at a time, output written through a 4096-byte buffer), which gives the rows it can and
// zlib's own failure. Either way, once a block's stream ends the device stands just after the
// compressed data, and while it has not, just after the input read so far. zlib's failures are
// thrown with zlib's own message, untranslated. Encoding is zlib's. FillOrder 2 is undone for
// 1-bit images only.
//
// State: Idle until the first decode or encode of a block; Start and Finish return to it, ending
// any zlib stream still open, so no zlib state outlives its block.

#include "formats/ZlibRows.h"
#include "formats/tiff/codecs/TiffCodec.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct libdeflate_decompressor;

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

    State GetState() const;

private:
    enum class Whole { Untried, Serving, Ended, Declined };

    // True when the block from the device's position is inflated into m_block; false leaves the
    // device at the block's start for zlib.
    bool inflateWhole();
    int64_t serveWhole(uint8_t* buffer, int32_t count);
    void endWhole();

    ZlibRows m_rows;
    Whole m_whole = Whole::Untried;
    libdeflate_decompressor* m_inflater = nullptr;
    std::vector<uint8_t> m_input;
    QByteArray m_held;
    std::vector<uint8_t> m_block;
    size_t m_blockSize = 0;
    size_t m_served = 0;
    int64_t m_streamEnd = 0;
};

} // namespace Zenfa::Document::FileFormat::Codecs
