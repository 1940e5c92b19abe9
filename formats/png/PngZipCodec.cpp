#include "formats/png/PngZipCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

PngZipCodec::PngZipCodec(BaseReadWrite* stream, bool raw, int32_t level)
    : BaseCodec(stream), m_rows(stream, ZlibAlone{raw, level})
{
}

PngZipCodec::~PngZipCodec()
{
    if (m_rows.GetState() != ZlibRows::Idle) {
        try {
            m_rows.Finish();
        } catch (...) {
            // An error of the final flush cannot be reported from here; writers finish explicitly.
        }
    }
}

PngZipCodec::State PngZipCodec::GetState() const
{
    switch (m_rows.GetState()) {
    case ZlibRows::Inflating:
        return Inflating;
    case ZlibRows::InflatingData:
        return InflatingData;
    case ZlibRows::Deflating:
        return Deflating;
    case ZlibRows::DeflatingData:
        return DeflatingData;
    case ZlibRows::InflateEnded: // a stream read alone becomes Idle at its end
    case ZlibRows::Idle:
        break;
    }
    return Idle;
}

int64_t PngZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_rows.Inflate(buffer, count);
}

int64_t PngZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return m_rows.Deflate(buffer, count);
}

uint32_t PngZipCodec::Finish()
{
    return m_rows.Finish();
}

} // namespace Zenfa::Document::FileFormat::Codecs
