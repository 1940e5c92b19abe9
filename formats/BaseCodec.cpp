/*
 * Forwards each sample call straight to the bound stream and hands back the stream's own result,
 * holding no data between calls, which is why Start and Finish have nothing to do.
 */
#include "formats/BaseCodec.h"

#include "formats/BaseReadWrite.h"

namespace Zenfa::Document::FileFormat::Codecs {

// The bound stream is not deleted here, since the codec only borrows it.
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

// The other pass-through slots move elements with the stream's array read or write of their name.
#define VF_PASS_DECODE(Name, Type, Width)                                                              \
    int64_t BaseCodec::Decode##Name(Type* buffer, int32_t count)                                       \
    {                                                                                                  \
        return m_stream->Read##Name##Array(buffer, count);                                             \
    }
// The row X(UInt24, uint8_t, 3) becomes DecodeUInt24, which calls ReadUInt24Array. Width goes
// unused, so count stays in elements: a count of 10 needs a 30-byte buffer.
VF_CODEC_DECODE_SLOTS(VF_PASS_DECODE)
VF_CODEC_RAW_DECODE_SLOTS(VF_PASS_DECODE)
#undef VF_PASS_DECODE

int64_t BaseCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return m_stream->WriteData(buffer, count);
}

#define VF_PASS_ENCODE(Name, Type, Width)                                                              \
    int64_t BaseCodec::Encode##Name(const Type* buffer, int32_t count)                                 \
    {                                                                                                  \
        return m_stream->Write##Name##Array(buffer, count);                                            \
    }
// These rows lack UInt24, Float16 and Float24, so those types have a decode slot but no encode
// slot.
VF_CODEC_ENCODE_SLOTS(VF_PASS_ENCODE)
#undef VF_PASS_ENCODE

} // namespace Zenfa::Document::FileFormat::Codecs
