#pragma once
// The zlib codec of PNG image data: inflates the stream that a PngProxy joins from the IDAT
// chunks, or deflates into one that cuts it into chunks. The zlib stream is set up lazily by the
// first decode or encode.

#include "formats/BaseCodec.h"

#include <zlib.h>

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs {

class PngZipCodec : public BaseCodec {
public:
    // raw: a deflate stream without zlib header and checksum (CgBI files).
    PngZipCodec(BaseReadWrite* stream, bool raw, int32_t level);
    ~PngZipCodec() override;

    uint32_t Finish() override;
    int64_t DecodeUInt8(uint8_t* buffer, int32_t count) override;
    int64_t EncodeUInt8(const uint8_t* buffer, int32_t count) override;

    enum State : uint32_t { Inflating = 0, InflatingData = 1, Deflating = 2, DeflatingData = 3, Idle = 4 };
    State GetState() const { return m_state; }

private:
    [[noreturn]] void failInflate();
    void finishIfEnded();
    int64_t flushOutput();

    int32_t m_level;
    z_stream m_zip{};
    uint8_t m_buffer[4096];
    bool m_raw;
    State m_state = Idle;
};

} // namespace Zenfa::Document::FileFormat::Codecs
