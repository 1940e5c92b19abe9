#include "ZipWriter.h"

#include <stdexcept>
#include <zlib.h>

namespace {

// A fixed time stamp (2024-01-01 00:00, MS-DOS form) keeps the archive the same on every build.
constexpr uint16_t dosTime = 0;
constexpr uint16_t dosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;

void put16(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QByteArray rawDeflate(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(int(produced));
    return out;
}

} // namespace

void ZipWriter::addFolder(const QByteArray& name)
{
    addEntry(name, QByteArray(), 0, 0, 0, true);
}

void ZipWriter::addFile(const QByteArray& name, const QByteArray& data, bool deflate)
{
    const uint32_t crc = uint32_t(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    if (deflate) {
        const QByteArray packed = rawDeflate(data);
        if (packed.size() < data.size()) {
            addEntry(name, packed, 8, crc, uint32_t(data.size()), false);
            return;
        }
    }
    addEntry(name, data, 0, crc, uint32_t(data.size()), false);
}

void ZipWriter::addEntry(const QByteArray& name, const QByteArray& packed, uint16_t method, uint32_t crc,
                         uint32_t size, bool folder)
{
    if (name.size() > 0xFFFF || uint64_t(body.size()) + packed.size() + name.size() + 30 > 0xFFFFFFFFu ||
        count == 0xFFFF)
        throw std::runtime_error("archive too large for a ZIP without ZIP64");
    const uint32_t offset = uint32_t(body.size());

    put32(body, 0x04034b50);
    put16(body, 20); // version needed: 2.0 (deflate, folders)
    put16(body, 0);  // flags: no encryption, no data descriptor
    put16(body, method);
    put16(body, dosTime);
    put16(body, dosDate);
    put32(body, crc);
    put32(body, uint32_t(packed.size()));
    put32(body, size);
    put16(body, uint32_t(name.size()));
    put16(body, 0);
    body.append(name);
    body.append(packed);

    put32(directory, 0x02014b50);
    put16(directory, 20); // made by: MS-DOS attributes, version 2.0
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, method);
    put16(directory, dosTime);
    put16(directory, dosDate);
    put32(directory, crc);
    put32(directory, uint32_t(packed.size()));
    put32(directory, size);
    put16(directory, uint32_t(name.size()));
    put16(directory, 0);                    // extra
    put16(directory, 0);                    // comment
    put16(directory, 0);                    // disk
    put16(directory, 0);                    // internal attributes
    put32(directory, folder ? 0x10 : 0x20); // directory or archive attribute
    put32(directory, offset);
    directory.append(name);
    ++count;
}

QByteArray ZipWriter::finish() const
{
    QByteArray out = body;
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, uint32_t(directory.size()));
    put32(out, uint32_t(body.size()));
    put16(out, 0);
    return out;
}
