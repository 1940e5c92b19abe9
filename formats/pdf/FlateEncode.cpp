/*
 * A write-only device that deflates what it is given and passes the result to a target device,
 * which must outlive it. writeData feeds zlib, and drain empties the output buffer into the target
 * after each deflate call. Finish belongs after the last write, as it brings out what zlib still
 * holds; the destructor calls it too, but drops its result.
 */
#include "formats/pdf/FlateEncode.h"

#include "formats/FileFormatError.h"

#include <QString>

#include <algorithm>

namespace Zenfa::Document::FileFormat::Filters {

namespace {

constexpr size_t kBufferSize = 1024;

} // namespace

FlateEncode::FlateEncode(QIODevice* target) : m_target(target), m_buffer(kBufferSize, 0)
{
    QIODevice::open(QIODevice::WriteOnly);
    const int result = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) {
        const QString message = QString::fromLatin1(m_stream.msg ? m_stream.msg : zError(result));
        throw FileFormatError(message);
    }
    m_state = Open;
    m_finished = false;
}

FlateEncode::~FlateEncode()
{
    if (m_state != Closed) {
        Finish();
        deflateEnd(&m_stream);
        m_state = Closed;
    }
}

bool FlateEncode::drain(int flush)
{
    for (;;) {
        m_stream.next_out = m_buffer.data();
        m_stream.avail_out = uInt(m_buffer.size());
        const int result = deflate(&m_stream, flush);
        // Z_BUF_ERROR only says that no progress was possible, as when the round before filled the
        // buffer exactly.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        const qint64 produced = qint64(m_buffer.size() - m_stream.avail_out);
        if (produced > 0 &&
            m_target->write(reinterpret_cast<const char*>(m_buffer.data()), produced) != produced)
            return false;
        // Space left in the buffer means the input is used up; a full buffer may hide more output,
        // so the loop goes on. Finishing ends only at Z_STREAM_END.
        if (flush == Z_FINISH ? result == Z_STREAM_END : m_stream.avail_out != 0)
            return true;
    }
}

qint64 FlateEncode::writeData(const char* data, qint64 size)
{
    if (m_state == Closed || m_finished || size < 0)
        return -1;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
    qint64 left = size;
    // zlib counts its input in 32 bits: larger writes go in pieces.
    do {
        const uInt piece = uInt(std::min<qint64>(left, qint64(1) << 30));
        m_stream.next_in = const_cast<unsigned char*>(in);
        m_stream.avail_in = piece;
        if (!drain(Z_NO_FLUSH))
            return -1;
        in += piece;
        left -= piece;
    } while (left > 0);
    m_state = Written;
    return size;
}

bool FlateEncode::Finish()
{
    if (m_state == Closed)
        return false;
    if (m_finished)
        return m_finishResult;
    // Set before draining, so later writes are refused and a repeated call returns the stored
    // result.
    m_finished = true;
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    m_finishResult = drain(Z_FINISH);
    return m_finishResult;
}

} // namespace Zenfa::Document::FileFormat::Filters
