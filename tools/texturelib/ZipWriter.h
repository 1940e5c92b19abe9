#pragma once
// Writes a ZIP archive in the form the texture archive reader reads: one disk, no ZIP64, every
// entry's sizes and CRC-32 in its local header (no data descriptors), stored or raw-deflated data,
// folder entries marked with the MS-DOS directory attribute. Entries keep the order they are
// added in, so a folder added before its files precedes them in the archive.
//
// The records themselves are written by the functions below ZipWriter, which the tests' archive
// builder also uses to forge the fields of damaged archives.

#include <QByteArray>
#include <QString>

#include <cstdint>

class ZipWriter {
public:
    // name ends in "/"; the folder's parents must have been added before.
    void addFolder(const QByteArray& name);
    // Stored, or deflated when deflate is set (and it makes the entry smaller).
    void addFile(const QByteArray& name, const QByteArray& data, bool deflate);
    // The whole archive: local entries, central directory, end record.
    QByteArray finish() const;

private:
    void addEntry(const QByteArray& name, const QByteArray& packed, uint16_t method, uint32_t crc,
                  uint32_t size, bool folder);

    QByteArray body;
    QByteArray directory;
    uint32_t count = 0;
};

namespace ZipRecords {

// The fields a local header and a central record share, as they are written (a forged value
// stands as given).
struct EntryFields {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint16_t nameLength = 0;
};

// Little-endian fields.
void put16(QByteArray& out, uint32_t value);
void put32(QByteArray& out, uint32_t value);

// A local header (version needed 2.0, no extra field) followed by the name.
void putLocalHeader(QByteArray& out, const EntryFields& fields, const QByteArray& name);
// A central record (made by and needed 2.0, no extra field or comment, disk 0) followed by the name.
void putCentralRecord(QByteArray& out, const EntryFields& fields, uint32_t externalAttributes,
                      uint32_t localOffset, const QByteArray& name);
// The end record of a one-disk archive, with its comment.
void putEndRecord(QByteArray& out, uint16_t entries, uint32_t directorySize, uint32_t directoryOffset,
                  const QByteArray& comment);

// Raw deflate (no zlib header), as ZIP stores it, at level 9 and this memory level; throws
// std::runtime_error with text when zlib fails.
QByteArray rawDeflate(const QByteArray& data, int memoryLevel, const char* text);
uint32_t crc32Of(const QByteArray& data);

} // namespace ZipRecords
