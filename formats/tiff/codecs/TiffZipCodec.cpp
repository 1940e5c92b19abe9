#include "formats/tiff/codecs/TiffZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

constexpr uInt BufferSize = 4096;

} // namespace

TiffZipCodec::TiffZipCodec(TiffFileStruct* stream) : TiffCodec(stream), m_buffer(BufferSize, 0)
{
    ReverseStoredBytes = OneBitFillOrder();
}

TiffZipCodec::~TiffZipCodec()
{
    endStream();
}

void TiffZipCodec::endStream()
{
    if (m_state <= InflateEnded)
        inflateEnd(&m_zip);
    else if (m_state <= DeflatingData)
        deflateEnd(&m_zip);
    m_state = Idle;
}

void TiffZipCodec::Start()
{
    TiffCodec::Start();
    endStream();
}

void TiffZipCodec::fail()
{
    const QString text = QString::fromLatin1(m_zip.msg ? m_zip.msg : "");
    endStream();
    throw FileFormatError(text);
}

void TiffZipCodec::unreadInput()
{
    for (uInt i = m_zip.avail_in; i > 0; --i)
        m_stream->Unget(ReverseStoredBytes ? BitReversalTable()[m_zip.next_in[i - 1]] : m_zip.next_in[i - 1]);
    m_zip.avail_in = 0;
}

int64_t TiffZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    if (m_state == InflateEnded)
        return 0;
    if (count <= 0)
        return 0;
    if (m_state != Idle && m_state != Inflating && m_state != InflatingData)
        endStream();
    if (m_state == Idle) {
        std::memset(&m_zip, 0, sizeof m_zip);
        m_zip.next_in = m_buffer.data();
        if (inflateInit(&m_zip) != Z_OK) {
            const QString text = QString::fromLatin1(m_zip.msg ? m_zip.msg : "");
            throw FileFormatError(text);
        }
        m_state = Inflating;
    }
    m_zip.next_out = buffer;
    m_zip.avail_out = uInt(count);
    for (;;) {
        if (m_zip.avail_in == 0) {
            const int64_t got = m_stream->ReadData(m_buffer.data(), BufferSize);
            if (got < 0)
                fail();
            if (ReverseStoredBytes)
                ReverseBitsInPlace(m_buffer.data(), got);
            if (m_state != InflatingData) {
                if (got == 0)
                    return 0;
                m_state = InflatingData;
            }
            m_zip.next_in = m_buffer.data();
            m_zip.avail_in = uInt(got);
        }
        const int result = inflate(&m_zip, Z_SYNC_FLUSH);
        switch (result) {
        case Z_BUF_ERROR:
            return 0;
        case Z_MEM_ERROR:
        case Z_DATA_ERROR:
        case Z_NEED_DICT:
            fail();
        case Z_STREAM_END:
            m_state = InflateEnded;
            unreadInput();
            return count - int64_t(m_zip.avail_out);
        default:
            break;
        }
        if (m_zip.avail_out == 0)
            return count;
    }
}

int64_t TiffZipCodec::writeOutput()
{
    const int64_t bytes = int64_t(BufferSize - m_zip.avail_out);
    if (bytes > 0)
        m_stream->WriteData(m_buffer.data(), bytes);
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    return bytes;
}

int64_t TiffZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    if (m_state != Idle && m_state != Deflating && m_state != DeflatingData)
        endStream();
    if (m_state == Idle) {
        std::memset(&m_zip, 0, sizeof m_zip);
        if (deflateInit(&m_zip, Z_DEFAULT_COMPRESSION) != Z_OK) {
            const QString text = QString::fromLatin1(m_zip.msg ? m_zip.msg : "");
            throw FileFormatError(text);
        }
        m_state = Deflating;
    }
    m_zip.next_in = const_cast<Bytef*>(buffer);
    m_zip.avail_in = count > 0 ? uInt(count) : 0;
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    int64_t written = 0;
    for (;;) {
        // A buffer error with no input left only says that there was nothing more to do.
        const int result = deflate(&m_zip, Z_NO_FLUSH);
        if (result != Z_OK && !(result == Z_BUF_ERROR && m_zip.avail_in == 0))
            fail();
        if (m_zip.avail_out != 0)
            break;
        written += writeOutput();
    }
    written += writeOutput();
    m_state = DeflatingData;
    return written;
}

uint32_t TiffZipCodec::Finish()
{
    if (m_state == Idle)
        return 0;
    if (m_state <= InflateEnded) {
        unreadInput();
        endStream();
        return 0;
    }
    m_zip.next_in = nullptr;
    m_zip.avail_in = 0;
    m_zip.next_out = m_buffer.data();
    m_zip.avail_out = BufferSize;
    int64_t written = 0;
    for (;;) {
        const int result = deflate(&m_zip, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            fail();
        written += writeOutput();
        if (result == Z_STREAM_END)
            break;
    }
    endStream();
    return uint32_t(written);
}

} // namespace Zenfa::Document::FileFormat::Codecs
