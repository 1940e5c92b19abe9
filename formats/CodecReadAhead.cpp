/*
 * Serves bytes out of a block held in m_data, with m_next marking the first unused one. When the
 * block runs short, ensure refills it through the stream's ReadData. giveBack finally seeks the
 * stream back to the first unused byte.
 */
#include "formats/CodecReadAhead.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat {

uint8_t CodecReadAhead::refill()
{
    if (ensure(1) == 0)
        ThrowReadError();
    return m_data[m_next++];
}

size_t CodecReadAhead::ensure(size_t count)
{
    size_t ready = m_data.size() - m_next;
    if (ready >= count)
        return ready;
    // The unused tail moves to the front and the block fills up behind it.
    if (ready)
        std::memmove(m_data.data(), m_data.data() + m_next, ready);
    m_next = 0;
    // The block is opened to full size for the read and then cut to what arrived, so m_data.size()
    // marks the end of the valid bytes.
    m_data.resize(std::max(Block, ready));
    const int64_t got = m_stream->ReadData(m_data.data() + ready, int64_t(m_data.size() - ready));
    ready += size_t(std::max<int64_t>(got, 0));
    m_data.resize(ready);
    return ready;
}

int64_t CodecReadAhead::read(uint8_t* buffer, int64_t size)
{
    int64_t given = 0;
    while (given < size) {
        const size_t ready = ensure(1);
        if (ready == 0)
            break;
        const size_t k = size_t(std::min<int64_t>(int64_t(ready), size - given));
        std::memcpy(buffer + given, m_data.data() + m_next, k);
        m_next += k;
        given += int64_t(k);
    }
    return given;
}

void CodecReadAhead::giveBack()
{
    const int64_t unread = int64_t(m_data.size() - m_next);
    m_data.clear();
    m_next = 0;
    // With 65536 bytes read and 100 used, the stream goes back 65436.
    if (unread > 0)
        m_stream->Seek(m_stream->GetPos() - unread);
}

} // namespace Zenfa::Document::FileFormat
