#pragma once
// Builds ZIP archives in memory for tests, including damaged ones: every field the texture
// archive reader looks at can be forged per entry or for the whole archive.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace vftest {

struct ZipItem {
    QByteArray name;
    // The entry's bytes before compression; empty for a folder.
    QByteArray data;
    // Sets the MS-DOS directory attribute in the central record.
    bool folder = false;
    // 0 stored, 8 deflated (the data are compressed with raw deflate).
    uint16_t method = 0;
    uint16_t flags = 0;

    // Forged local-header fields; the true values when absent.
    std::optional<uint16_t> localMethod;
    std::optional<uint32_t> localCrc;
    std::optional<uint32_t> localPackedSize;
    std::optional<uint32_t> localUnpackedSize;
    std::optional<uint16_t> localNameLength;
    // Forged central-record fields.
    std::optional<uint32_t> centralOffset;
    std::optional<uint16_t> centralNameLength;
    // Packed bytes cut to this many (after compression), leaving the header sizes as they were.
    std::optional<int> truncatePacked;
};

struct ZipOptions {
    // Bytes in front of the archive; the stored offsets do not count them.
    QByteArray prefix;
    QByteArray comment;
    std::optional<uint16_t> entryCount;
    std::optional<uint32_t> directorySize;
    std::optional<uint32_t> directoryOffset;
};

QByteArray buildZip(const std::vector<ZipItem>& items, const ZipOptions& options = {});

// Raw deflate (no zlib header), as ZIP stores it.
QByteArray rawDeflate(const QByteArray& data);
uint32_t crc32Of(const QByteArray& data);

// The image encoded by the toolkit's writer ("png", "bmp", "jpg").
QByteArray encodeImage(const QImage& image, const char* format, int quality = -1);
// A deterministic RGB picture whose every pixel differs from its neighbours.
QImage patternImage(int width, int height, int seed);

// Convenience items.
ZipItem folderItem(const QByteArray& name);
ZipItem fileItem(const QByteArray& name, const QByteArray& data, uint16_t method = 0);

} // namespace vftest
