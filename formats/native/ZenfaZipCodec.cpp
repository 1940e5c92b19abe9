#include "formats/native/ZenfaZipCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace Zenfa::Document::FileFormat::Codecs {

namespace {

// zlib counts its buffers in 32 bits: longer runs are handed over in pieces of this size.
constexpr uint64_t kPiece = uint64_t(1) << 30;
// The deflate output gathers in pieces of this size before it is written.
constexpr size_t kDeflateOut = size_t(64) << 10;
// Bodies up to this size inflate in one call.
constexpr uint64_t kWholeOut = uint64_t(16) << 20;
// Reads of a whole body up to this length do not ask for the device's size.
constexpr uint64_t kSizedRead = uint64_t(64) << 10;

QString zlibText(const z_stream& zip)
{
    return QString::fromLatin1(zip.msg ? zip.msg : "");
}

// Ends the inflate stream on every way out of a call.
struct InflateGuard {
    z_stream* zip;
    ~InflateGuard() { inflateEnd(zip); }
};

// Up to count bytes from start (got of them) of a device that holds its bytes in memory and reads
// them as they are: a plain byte buffer (not a subclass, whose reads may differ from its bytes),
// open for reading and not in text mode. Null for every other device, which is read through, and
// at or past the end.
const uint8_t* directBytes(QIODevice* device, qint64 start, uint64_t count, size_t& got)
{
    if (typeid(*device) != typeid(QBuffer) || !device->isReadable() || device->isTextModeEnabled())
        return nullptr;
    const QByteArray& bytes = static_cast<const QBuffer*>(device)->data();
    if (start < 0 || start >= bytes.size())
        return nullptr;
    got = size_t(std::min<uint64_t>(count, uint64_t(bytes.size() - start)));
    return reinterpret_cast<const uint8_t*>(bytes.constData()) + start;
}

// A plain file open for reading alone and not in text mode (not a subclass, whose reads may be its
// own): nothing waits to be written, and a peek reads what a read would.
bool peeksInPlace(QIODevice* device)
{
    return typeid(*device) == typeid(QFile) && device->isReadable() && !device->isWritable() &&
           !device->isTextModeEnabled();
}

} // namespace

ZenfaZipCodec::ZenfaZipCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

ZenfaZipCodec::~ZenfaZipCodec()
{
    if (m_deflater) {
        deflateEnd(m_deflater);
        delete m_deflater;
    }
    libdeflate_free_decompressor(m_inflater);
}

int64_t ZenfaZipCodec::deflateBytes(const uint8_t* data, uint64_t size)
{
    // A reset stream is a fresh one that keeps its memory: the bytes are those of deflateInit.
    if (!m_deflater) {
        auto zip = std::make_unique<z_stream>();
        if (deflateInit(zip.get(), Z_DEFAULT_COMPRESSION) != Z_OK)
            throw FileFormatError(zlibText(*zip));
        m_deflater = zip.release();
    } else if (deflateReset(m_deflater) != Z_OK) {
        throw FileFormatError(zlibText(*m_deflater));
    }
    z_stream& zip = *m_deflater;
    m_deflated.resize(kDeflateOut);
    uint64_t left = size;
    auto feed = [&] {
        const uint64_t piece = std::min(left, kPiece);
        zip.next_in = const_cast<Bytef*>(data + (size - left));
        zip.avail_in = uInt(piece);
        left -= piece;
    };
    feed();
    zip.next_out = m_deflated.data();
    zip.avail_out = uInt(m_deflated.size());
    for (;;) {
        const int result = deflate(&zip, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            throw FileFormatError(zlibText(zip));
        if (zip.avail_out == 0) {
            m_stream->WriteData(m_deflated.data(), int64_t(m_deflated.size()));
            zip.next_out = m_deflated.data();
            zip.avail_out = uInt(m_deflated.size());
        }
        if (result == Z_STREAM_END)
            break;
        if (zip.avail_in == 0 && left > 0)
            feed();
    }
    const uint32_t pending = uint32_t(m_deflated.size() - zip.avail_out);
    if (pending > 0)
        m_stream->WriteData(m_deflated.data(), pending);
    return int64_t(zip.total_out);
}

bool ZenfaZipCodec::inflateWhole(uint8_t* out, uint64_t size, uint64_t& delivered)
{
    QIODevice* device = m_stream->Device();
    if (!device || device->isSequential() || size == 0 || size > kWholeOut)
        return false;
    const qint64 start = device->pos();
    if (start < 0)
        return false;
    if (!m_inflater && !(m_inflater = libdeflate_alloc_decompressor()))
        return false;
    // Enough for the largest zlib stream of size bytes; what lies beyond the stream goes back.
    // Only reads longer than a tile's are cut to the device's size first (a file's size is a
    // question to the system): a shorter read simply ends at the end.
    uint64_t want = compressBound(uLong(size)) + 64;
    if (want > kSizedRead) {
        const qint64 left = device->size() - start;
        if (left <= 0)
            return false;
        want = std::min<uint64_t>(want, uint64_t(left));
    }
    size_t got = 0;
    const uint8_t* input = directBytes(device, start, want, got);
    const bool peeks = !input && peeksInPlace(device);
    if (!input) {
        m_inflateInput.resize(size_t(want));
        char* to = reinterpret_cast<char*>(m_inflateInput.data());
        // A plain file is peeked at: its read-ahead stays for the bodies that follow, where a read
        // and the seek back over what the body left unused would throw it away at every body.
        const qint64 n = peeks ? device->peek(to, qint64(want)) : device->read(to, qint64(want));
        got = n > 0 ? size_t(n) : 0;
        input = m_inflateInput.data();
    }
    size_t used = 0, produced = 0;
    const bool whole = got > 0 && libdeflate_zlib_decompress_ex(m_inflater, input, got, out, size_t(size),
                                                                &used, &produced) == LIBDEFLATE_SUCCESS;
    // The device goes on after the body: a peeked file takes the body's bytes from its read-ahead
    // (a seek would ask the system), the others seek.
    bool after = false;
    if (whole) {
        after = peeks &&
                device->read(reinterpret_cast<char*>(m_inflateInput.data()), qint64(used)) == qint64(used);
        after = after || device->seek(start + qint64(used));
    }
    // Any other outcome (a damaged or short body, more output than asked) takes the streaming
    // road from the same place, which reports or delivers it as it always has.
    if (!after) {
        device->seek(start);
        return false;
    }
    delivered = produced;
    return true;
}

uint64_t ZenfaZipCodec::inflateBytes(uint8_t* out, uint64_t size)
{
    uint64_t whole = 0;
    if (inflateWhole(out, size, whole))
        return whole;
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
