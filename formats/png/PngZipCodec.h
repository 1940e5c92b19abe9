#pragma once
// The zlib codec of PNG image data: inflates the stream that a PngProxy joins from the IDAT
// chunks, or deflates into one that cuts it into chunks. The zlib stream is set up lazily by the
// first decode or encode; the proxy carries it alone (ZlibAlone says what that changes).

#include "formats/BaseCodec.h"
#include "formats/ZlibRows.h"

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
    State GetState() const;

private:
    ZlibRows m_rows;
};

} // namespace Zenfa::Document::FileFormat::Codecs
