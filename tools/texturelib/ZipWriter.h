#pragma once
// Writes a ZIP archive in the form the texture archive reader reads: one disk, no ZIP64, every
// entry's sizes and CRC-32 in its local header (no data descriptors), stored or raw-deflated data,
// folder entries marked with the MS-DOS directory attribute. Entries keep the order they are
// added in, so a folder added before its files precedes them in the archive.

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
