/*
 * Builds the archive in two buffers that grow side by side. Files and folders both end up in
 * addEntry, which appends header, name and data to body and a matching record to directory. finish
 * joins the two and closes them with the end record, whose directory offset is simply the size of
 * body. The ZipRecords functions append bytes and keep no state, so the order of the calls is the
 * order of the fields.
 */
#include "ZipWriter.h"

#include <stdexcept>
#include <zlib.h>

namespace {

// A fixed time stamp (2024-01-01 00:00, MS-DOS form) keeps the archive the same on every build.
constexpr uint16_t dosTime = 0;
// Years since 1980 start at bit 9, the month at bit 5, the day at bit 0: 44 << 9 | 1 << 5 | 1 is
// 0x5821.
constexpr uint16_t dosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;

} // namespace

namespace ZipRecords {

// Low byte first; bits above the lower 16 are dropped, so 0x12345 is written as 45 23.
void put16(QByteArray& out, uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

namespace {

void putShared(QByteArray& out, const EntryFields& fields)
{
    put16(out, fields.flags);
    put16(out, fields.method);
    put16(out, fields.time);
    put16(out, fields.date);
    put32(out, fields.crc);
    put32(out, fields.packedSize);
    put32(out, fields.size);
    put16(out, fields.nameLength);
    put16(out, 0); // extra field
}

} // namespace

void putLocalHeader(QByteArray& out, const EntryFields& fields, const QByteArray& name)
{
    put32(out, 0x04034b50);
    put16(out, 20); // version needed: 2.0 (deflate, folders)
    putShared(out, fields);
    out.append(name);
}

void putCentralRecord(QByteArray& out, const EntryFields& fields, uint32_t externalAttributes,
                      uint32_t localOffset, const QByteArray& name)
{
    put32(out, 0x02014b50);
    put16(out, 20); // made by: MS-DOS attributes, version 2.0
    put16(out, 20);
    putShared(out, fields);
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, externalAttributes);
    put32(out, localOffset);
    out.append(name);
}

void putEndRecord(QByteArray& out, uint16_t entries, uint32_t directorySize, uint32_t directoryOffset,
                  const QByteArray& comment)
{
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, entries);
    put16(out, entries);
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, uint32_t(comment.size()) & 0xFFFF);
    out.append(comment);
}

QByteArray rawDeflate(const QByteArray& data, int memoryLevel, const char* text)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error(text);
    // deflateBound is the worst case, so a single Z_FINISH call can complete; any result but
    // Z_STREAM_END is therefore an error.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    // Runs before the result is tested, so that a failed deflate also frees the zlib state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error(text);
    out.resize(int(produced));
    return out;
}

uint32_t crc32Of(const QByteArray& data)
{
    return uint32_t(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

} // namespace ZipRecords

void ZipWriter::addFolder(const QByteArray& name)
{
    addEntry(name, QByteArray(), 0, 0, 0, true);
}

void ZipWriter::addFile(const QByteArray& name, const QByteArray& data, bool deflate)
{
    const uint32_t crc = ZipRecords::crc32Of(data);
    if (deflate) {
        const QByteArray packed = ZipRecords::rawDeflate(data, 9, "deflate failed");
        // Equal size counts as no gain. Empty data deflates to 2 bytes, so it is stored with
        // method 0.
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
    // Tested before anything is appended, so a throw leaves the archive as it was. 30 is the fixed
    // part of a local header, and the sum is made in 64 bits. Entry 65535 is still taken, the next
    // one throws.
    if (name.size() > 0xFFFF || uint64_t(body.size()) + packed.size() + name.size() + 30 > 0xFFFFFFFFu ||
        count == 0xFFFF)
        throw std::runtime_error("archive too large for a ZIP without ZIP64");
    // Taken before the append, because the central record must point at the start of the local
    // header. After a first folder "wood/" the next offset is 30 + 5 = 35.
    const uint32_t offset = uint32_t(body.size());
    ZipRecords::EntryFields fields;
    fields.method = method; // flags 0: no encryption, no data descriptor
    fields.time = dosTime;
    fields.date = dosDate;
    fields.crc = crc;
    fields.packedSize = uint32_t(packed.size());
    fields.size = size;
    fields.nameLength = uint16_t(name.size());
    ZipRecords::putLocalHeader(body, fields, name);
    body.append(packed);
    // The directory or the archive attribute.
    ZipRecords::putCentralRecord(directory, fields, folder ? 0x10 : 0x20, offset, name);
    ++count;
}

QByteArray ZipWriter::finish() const
{
    QByteArray out = body;
    out.append(directory);
    ZipRecords::putEndRecord(out, uint16_t(count), uint32_t(directory.size()), uint32_t(body.size()),
                             QByteArray());
    return out;
}
