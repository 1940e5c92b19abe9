#include "formats/BaseCodec.h"

#include "formats/BaseReadWrite.h"

namespace Zenfa::Document::FileFormat::Codecs {

BaseCodec::~BaseCodec() = default;

void BaseCodec::Start() {}

uint32_t BaseCodec::Finish()
{
    return 0;
}

int64_t BaseCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return m_stream->ReadData(buffer, count);
}

int64_t BaseCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    return m_stream->ReadUInt16Array(buffer, count);
}

int64_t BaseCodec::DecodeUInt24(uint8_t* buffer, int32_t count)
{
    return m_stream->ReadUInt24Array(buffer, count);
}

int64_t BaseCodec::DecodeUInt32(uint32_t* buffer, int32_t count)
{
    return m_stream->ReadUInt32Array(buffer, count);
}

int64_t BaseCodec::DecodeUInt64(uint64_t* buffer, int32_t count)
{
    return m_stream->ReadUInt64Array(buffer, count);
}

int64_t BaseCodec::DecodeFloat16(uint16_t* buffer, int32_t count)
{
    return m_stream->ReadFloat16Array(buffer, count);
}

int64_t BaseCodec::DecodeFloat24(uint8_t* buffer, int32_t count)
{
    return m_stream->ReadFloat24Array(buffer, count);
}

int64_t BaseCodec::DecodeFloat(float* buffer, int32_t count)
{
    return m_stream->ReadFloatArray(buffer, count);
}

int64_t BaseCodec::DecodeDouble(double* buffer, int32_t count)
{
    return m_stream->ReadDoubleArray(buffer, count);
}

int64_t BaseCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return m_stream->WriteData(buffer, count);
}

int64_t BaseCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    return m_stream->WriteUInt16Array(buffer, count);
}

int64_t BaseCodec::EncodeUInt32(const uint32_t* buffer, int32_t count)
{
    return m_stream->WriteUInt32Array(buffer, count);
}

int64_t BaseCodec::EncodeUInt64(const uint64_t* buffer, int32_t count)
{
    return m_stream->WriteUInt64Array(buffer, count);
}

int64_t BaseCodec::EncodeFloat(const float* buffer, int32_t count)
{
    return m_stream->WriteFloatArray(buffer, count);
}

int64_t BaseCodec::EncodeDouble(const double* buffer, int32_t count)
{
    return m_stream->WriteDoubleArray(buffer, count);
}

} // namespace Zenfa::Document::FileFormat::Codecs
