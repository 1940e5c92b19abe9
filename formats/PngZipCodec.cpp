/*
 * Inflates or deflates one zlib stream piece by piece, moving the compressed side through the
 * 4096-byte m_buffer. The first decode or encode leaves Idle and sets up m_zip, and later calls go
 * on from there. Both directions share m_zip and m_buffer, so the codec must be Idle again before
 * it changes direction. Decoding gets there at the stream's end, while encoding needs Finish to
 * write the last bytes.
 */
#include "formats/PngZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

QString zlibText(const z_stream& zip)
{
    return QString::fromLatin1(zip.msg ? zip.msg : "");
}

} // namespace

PngZipCodec::PngZipCodec(BaseReadWrite* stream, bool raw, int32_t level)
    : BaseCodec(stream), m_level(level), m_raw(raw)
{
}

PngZipCodec::~PngZipCodec()
{
    // Finish may still write deflated bytes, so the stream must outlive the codec. It also frees
    // zlib's state when decoding stopped early.
    if (m_state != Idle) {
        try {
            Finish();
        } catch (...) {
            // An error of the final flush cannot be reported from here; writers finish explicitly.
        }
    }
}

void PngZipCodec::failInflate()
{
    const QString text = zlibText(m_zip);
    inflateEnd(&m_zip);
    m_state = Idle;
    throw FileFormatError(text);
}

int64_t PngZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (m_state == Idle) {
        // Null allocator fields make zlib use its own allocation, and an avail_in of 0 makes the
        // loop below read input first.
        std::memset(&m_zip, 0, sizeof m_zip);
        const int result = m_raw ? inflateInit2(&m_zip, -15) : inflateInit(&m_zip);
        if (result != Z_OK)
            throw FileFormatError(zlibText(m_zip));
        m_state = Inflating;
    }
    m_zip.next_out = buffer;
    m_zip.avail_out = uInt(count);
    for (;;) {
        if (m_zip.avail_in == 0) {
            const int64_t got = m_stream->ReadData(m_buffer, sizeof m_buffer);
            if (got < 0)
                throw FileFormatError(zlibText(m_zip));
            if (m_state == Inflating) {
                // No input yet: the state stays Inflating and the next call reads again. Later, an
                // empty read goes on to inflate, which may still hold output.
                if (got == 0)
                    return 0;
                m_state = InflatingData;
            }
            m_zip.next_in = m_buffer;
            m_zip.avail_in = uInt(got);
        }
        const int result = inflate(&m_zip, Z_SYNC_FLUSH);
        if (result == Z_BUF_ERROR) {
            // The input ran out before the stream's end: the data end here.
            inflateEnd(&m_zip);
            m_state = Idle;
            return count - int64_t(m_zip.avail_out);
        }
        if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT ||
            result == Z_STREAM_ERROR)
            failInflate();
        if (result == Z_STREAM_END) {
            inflateEnd(&m_zip);
            m_state = Idle;
            // A short count marks the end: with 1000 bytes asked for and avail_out at 400, 600 is
            // returned.
            return count - int64_t(m_zip.avail_out);
        }
        if (m_zip.avail_out == 0) {
            finishIfEnded();
            return count;
        }
    }
}

void PngZipCodec::finishIfEnded()
{
    // A stream that ends exactly where the request does still holds its checksum: take it now,
    // so that the codec is idle after the last row. An error here is reported by the next call.
    if (m_zip.avail_in == 0) {
        const int64_t got = m_stream->ReadData(m_buffer, sizeof m_buffer);
        if (got <= 0)
            return;
        m_zip.next_in = m_buffer;
        m_zip.avail_in = uInt(got);
    }
    // The output is full here, so inflate can take in the checksum but put out nothing. On any
    // other result the next decode goes on with the input left.
    if (inflate(&m_zip, Z_SYNC_FLUSH) == Z_STREAM_END) {
        inflateEnd(&m_zip);
        m_state = Idle;
    }
}

int64_t PngZipCodec::flushOutput()
{
    const int64_t pending = int64_t(sizeof m_buffer) - int64_t(m_zip.avail_out);
    if (pending > 0)
        m_stream->WriteData(m_buffer, pending);
    m_zip.next_out = m_buffer;
    m_zip.avail_out = sizeof m_buffer;
    return pending;
}

int64_t PngZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (m_state == Idle) {
        std::memset(&m_zip, 0, sizeof m_zip);
        if (deflateInit(&m_zip, m_level) != Z_OK)
            throw FileFormatError(zlibText(m_zip));
        m_state = Deflating;
    }
    int64_t written = 0;
    m_zip.next_in = const_cast<Bytef*>(buffer);
    m_zip.avail_in = count > 0 ? uInt(count) : 0;
    m_zip.next_out = m_buffer;
    m_zip.avail_out = sizeof m_buffer;
    while (m_zip.avail_in > 0) {
        if (deflate(&m_zip, Z_NO_FLUSH) != Z_OK)
            throw FileFormatError(zlibText(m_zip));
        if (m_zip.avail_out == 0)
            written += flushOutput();
    }
    // The count can be 0 for a whole row, because deflate holds input back; those bytes leave in a
    // later call or in Finish.
    written += flushOutput();
    m_state = DeflatingData;
    return written;
}

uint32_t PngZipCodec::Finish()
{
    int64_t written = 0;
    if (m_state == Deflating || m_state == DeflatingData) {
        int result = Z_OK;
        // Each round offers an empty buffer, so 10000 remaining bytes leave as 4096, 4096 and
        // 1808. Nothing older is overwritten, as EncodeUInt8 flushes before it returns.
        do {
            m_zip.next_out = m_buffer;
            m_zip.avail_out = sizeof m_buffer;
            result = deflate(&m_zip, Z_FINISH);
            if (result != Z_OK && result != Z_STREAM_END) {
                const QString text = zlibText(m_zip);
                deflateEnd(&m_zip);
                m_state = Idle;
                throw FileFormatError(text);
            }
            written += flushOutput();
        } while (result != Z_STREAM_END);
        deflateEnd(&m_zip);
    } else if (m_state == Inflating || m_state == InflatingData) {
        inflateEnd(&m_zip);
    }
    m_state = Idle;
    return uint32_t(written);
}

} // namespace Zenfa::Document::FileFormat::Codecs
