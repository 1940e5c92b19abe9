/*
 * Moves blocks of elements through the base deflate codec, adding a one-byte prefix when the count
 * is exactly TileElements. Both directions build the prefixed block in m_work, so each such call
 * overwrites what the last one left there.
 */
#include "formats/native/ZenfaZipPredCodec.h"

#include "formats/BaseReadWrite.h"

#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

ZenfaZipPredCodec::ZenfaZipPredCodec(BaseReadWrite* stream) : ZenfaZipCodec(stream) {}

int64_t ZenfaZipPredCodec::encodeElements(const void* buffer, int32_t count, int width)
{
    if (count != TileElements)
        return ZenfaZipCodec::encodeElements(buffer, count, width);
    const size_t bytes = size_t(TileElements) * size_t(width);
    m_work.resize(1 + bytes);
    m_work[0] = 0;
    std::memcpy(m_work.data() + 1, buffer, bytes);
    // Reversed in the copy, so the caller's buffer keeps its byte order.
    if (width > 1 && !m_stream->IsLittleEndian())
        BaseReadWrite::ReverseElements(m_work.data() + 1, TileElements, width);
    return deflateBytes(m_work.data(), m_work.size());
}

int64_t ZenfaZipPredCodec::decodeElements(void* buffer, int32_t count, int width)
{
    if (count != TileElements)
        return ZenfaZipCodec::decodeElements(buffer, count, width);
    const size_t bytes = size_t(TileElements) * size_t(width);
    m_work.resize(1 + bytes);
    const uint64_t got = inflateBytes(m_work.data(), m_work.size());
    // got is unsigned, so zero must leave before got - 1 would wrap round.
    if (got == 0)
        return 0;
    // The leading byte is skipped whatever its value.
    const int64_t whole = int64_t((got - 1) / uint64_t(width));
    // With width 2 and 8 bytes got, whole is 7 / 2 = 3: 6 bytes are copied and the odd one is
    // dropped.
    std::memcpy(buffer, m_work.data() + 1, size_t(whole) * size_t(width));
    if (width > 1 && !m_stream->IsLittleEndian())
        BaseReadWrite::ReverseElements(buffer, whole, width);
    return whole;
}

} // namespace Zenfa::Document::FileFormat::Codecs
