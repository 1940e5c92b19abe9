#include "formats/tiff/codecs/TiffZipCodec.h"

namespace Zenfa::Document::FileFormat::Codecs {

TiffZipCodec::TiffZipCodec(TiffFileStruct* stream)
    : TiffCodec(stream), m_rows(m_stream, QString(), OneBitFillOrder() ? BitReversalTable() : nullptr)
{
    ReverseStoredBytes = OneBitFillOrder();
}

TiffZipCodec::~TiffZipCodec() = default;

void TiffZipCodec::Start()
{
    TiffCodec::Start();
    m_rows.End();
}

int64_t TiffZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_rows.Inflate(buffer, count);
}

int64_t TiffZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return m_rows.Deflate(buffer, count);
}

uint32_t TiffZipCodec::Finish()
{
    return m_rows.Finish();
}

} // namespace Zenfa::Document::FileFormat::Codecs
