#include "formats/native/ZenfaZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// zlib counts its buffers in 32 bits: longer runs are handed over in pieces of this size.
constexpr uint64_t kPiece = uint64_t(1) << 30;

QString zlibText(const z_stream& zip)
{
    return QString::fromLatin1(zip.msg ? zip.msg : "");
}

// Ends the zlib stream on every way out of a call.
struct DeflateGuard {
    z_stream* zip;
    ~DeflateGuard() { deflateEnd(zip); }
};
struct InflateGuard {
    z_stream* zip;
    ~InflateGuard() { inflateEnd(zip); }
};

} // namespace

ZenfaZipCodec::ZenfaZipCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

ZenfaZipCodec::~ZenfaZipCodec() = default;

int64_t ZenfaZipCodec::deflateBytes(const uint8_t* data, uint64_t size)
{
    z_stream zip{};
    if (deflateInit(&zip, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw FileFormatError(zlibText(zip));
    DeflateGuard guard{&zip};
    uint64_t left = size;
    auto feed = [&] {
        const uint64_t piece = std::min(left, kPiece);
        zip.next_in = const_cast<Bytef*>(data + (size - left));
        zip.avail_in = uInt(piece);
        left -= piece;
    };
    feed();
    zip.next_out = m_io;
    zip.avail_out = sizeof m_io;
    for (;;) {
        const int result = deflate(&zip, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            throw FileFormatError(zlibText(zip));
        if (zip.avail_out == 0) {
            m_stream->WriteData(m_io, sizeof m_io);
            zip.next_out = m_io;
            zip.avail_out = sizeof m_io;
        }
        if (result == Z_STREAM_END)
            break;
        if (zip.avail_in == 0 && left > 0)
            feed();
    }
    const uint32_t pending = uint32_t(sizeof m_io - zip.avail_out);
    if (pending > 0)
        m_stream->WriteData(m_io, pending);
    return int64_t(zip.total_out);
}

uint64_t ZenfaZipCodec::inflateBytes(uint8_t* out, uint64_t size)
{
    z_stream zip{};
    if (inflateInit(&zip) != Z_OK)
        throw FileFormatError(zlibText(zip));
    InflateGuard guard{&zip};
    uint64_t delivered = 0;
    uint8_t discard[256];
    for (;;) {
        if (zip.avail_in == 0) {
            const int64_t got = m_stream->ReadData(m_io, sizeof m_io);
            if (got < 0)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            if (got == 0)
                return delivered;
            zip.next_in = m_io;
            zip.avail_in = uInt(got);
        }
        const bool toCaller = delivered < size;
        if (toCaller) {
            zip.next_out = out + delivered;
            zip.avail_out = uInt(std::min(size - delivered, kPiece));
        } else {
            // The caller's count is reached: the rest of the zlib stream, its checksum included,
            // is read to its end so that the stream stands after the body.
            zip.next_out = discard;
            zip.avail_out = sizeof discard;
        }
        const uInt room = zip.avail_out;
        const int result = inflate(&zip, Z_SYNC_FLUSH);
        if (toCaller)
            delivered += room - zip.avail_out;
        if (result == Z_STREAM_END)
            break;
        if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT ||
            result == Z_STREAM_ERROR)
            throw FileFormatError(zlibText(zip));
    }
    // The read-ahead beyond the zlib stream goes back, last byte first.
    for (uInt i = zip.avail_in; i > 0; --i)
        m_stream->Unget(zip.next_in[i - 1]);
    return delivered;
}

int64_t ZenfaZipCodec::encodeElements(const void* buffer, int32_t count, int width)
{
    if (count < 0)
        return 0;
    const uint64_t bytes = uint64_t(count) * uint64_t(width);
    if (width == 1 || m_stream->IsLittleEndian())
        return deflateBytes(static_cast<const uint8_t*>(buffer), bytes);
    void* copy = nullptr;
    switch (width) {
    case 2:
        m_scratch16.resize(size_t(count));
        copy = m_scratch16.data();
        break;
    case 4:
        m_scratch32.resize(size_t(count));
        copy = m_scratch32.data();
        break;
    default:
        m_scratch64.resize(size_t(count));
        copy = m_scratch64.data();
        break;
    }
    if (bytes > 0)
        std::memcpy(copy, buffer, bytes);
    BaseReadWrite::ReverseElements(copy, count, width);
    return deflateBytes(static_cast<const uint8_t*>(copy), bytes);
}

int64_t ZenfaZipCodec::decodeElements(void* buffer, int32_t count, int width)
{
    if (count < 0)
        return 0;
    const uint64_t bytes = inflateBytes(static_cast<uint8_t*>(buffer), uint64_t(count) * uint64_t(width));
    const int64_t whole = int64_t(bytes / uint64_t(width));
    if (width > 1 && !m_stream->IsLittleEndian())
        BaseReadWrite::ReverseElements(buffer, whole, width);
    return whole;
}

int64_t ZenfaZipCodec::DecodeUInt8(uint8_t* buffer, int32_t count)
{
    return decodeElements(buffer, count, 1);
}

int64_t ZenfaZipCodec::DecodeUInt16(uint16_t* buffer, int32_t count)
{
    return decodeElements(buffer, count, 2);
}

int64_t ZenfaZipCodec::DecodeFloat(float* buffer, int32_t count)
{
    return decodeElements(buffer, count, 4);
}

int64_t ZenfaZipCodec::DecodeDouble(double* buffer, int32_t count)
{
    return decodeElements(buffer, count, 8);
}

int64_t ZenfaZipCodec::EncodeUInt8(const uint8_t* buffer, int32_t count)
{
    return encodeElements(buffer, count, 1);
}

int64_t ZenfaZipCodec::EncodeUInt16(const uint16_t* buffer, int32_t count)
{
    return encodeElements(buffer, count, 2);
}

int64_t ZenfaZipCodec::EncodeFloat(const float* buffer, int32_t count)
{
    return encodeElements(buffer, count, 4);
}

int64_t ZenfaZipCodec::EncodeDouble(const double* buffer, int32_t count)
{
    return encodeElements(buffer, count, 8);
}

} // namespace Zenfa::Document::FileFormat::Codecs
