/*
 * Assembles a ZIP archive in memory from a list of items, and makes the small pictures and items
 * that go into it. One pass over the items fills two buffers, the local entries and the central
 * directory, which are then joined behind the prefix and closed with the end record. For each
 * field the true value is worked out first and a forged one, if given, replaces it as the record
 * is written, so one forged field leaves the others correct.
 */
#include "support/ZipBuilder.h"

#include "tools/texturelib/ZipWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

namespace vftest {

uint32_t crc32Of(const QByteArray& data)
{
    return ZipRecords::crc32Of(data);
}

QByteArray rawDeflate(const QByteArray& data)
{
    return ZipRecords::rawDeflate(data, 8, "deflate");
}

QByteArray buildZip(const std::vector<ZipItem>& items, const ZipOptions& options)
{
    QByteArray body;
    QByteArray directory;
    for (const ZipItem& item : items) {
        // Method 8 alone compresses. With another number the bytes go in unchanged under that
        // number, which allows entries with a method a reader does not know.
        QByteArray packed = item.method == 8 ? rawDeflate(item.data) : item.data;
        const uint32_t crc = crc32Of(item.data);
        const uint32_t packedSize = uint32_t(packed.size());
        const uint32_t unpackedSize = uint32_t(item.data.size());
        // Cut after packedSize was taken: a stored entry of 100 bytes cut to 40 still claims 100.
        // Later offsets stay right because they come from the real size of the body.
        if (item.truncatePacked)
            packed.truncate(*item.truncatePacked);
        // Taken before the local header is appended, since the central record must point at the
        // header and not at the data.
        const uint32_t offset = uint32_t(body.size());

        ZipRecords::EntryFields local;
        local.flags = item.flags;
        local.method = item.localMethod.value_or(item.method);
        local.crc = item.localCrc.value_or(crc);
        local.packedSize = item.localPackedSize.value_or(packedSize);
        local.size = item.localUnpackedSize.value_or(unpackedSize);
        // Only the length field is forged; the name is passed on unchanged.
        local.nameLength = item.localNameLength.value_or(uint16_t(item.name.size()));
        ZipRecords::putLocalHeader(body, local, item.name);
        body.append(packed);

        ZipRecords::EntryFields central;
        central.flags = item.flags;
        // The central record keeps the item's method, so setting localMethod makes the two records
        // disagree.
        central.method = item.method;
        central.crc = crc;
        central.packedSize = packedSize;
        central.size = unpackedSize;
        central.nameLength = item.centralNameLength.value_or(uint16_t(item.name.size()));
        ZipRecords::putCentralRecord(directory, central, item.folder ? 0x10 : 0,
                                     item.centralOffset.value_or(offset), item.name);
    }

    QByteArray out = options.prefix;
    out.append(body);
    // Measured on the body, not on the output: with a prefix of 10 bytes and a body of 200 the
    // field holds 200, though the directory starts at byte 210.
    const uint32_t directoryOffset = uint32_t(body.size());
    out.append(directory);
    ZipRecords::putEndRecord(out, options.entryCount.value_or(uint16_t(items.size())),
                             options.directorySize.value_or(uint32_t(directory.size())),
                             options.directoryOffset.value_or(directoryOffset), options.comment);
    return out;
}

QByteArray encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the encoder's own default in place.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(("cannot encode " + std::string(format)).c_str());
    return bytes;
}

QImage patternImage(int width, int height, int seed)
{
    // Channels wrap at 256 and the seed shifts all three. Pixel (1, 2) with seed 0 is (7, 22, 2),
    // and with seed 1 it is (38, 39, 3).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y, qRgb((x * 7 + seed * 31) & 0xFF, (y * 11 + seed * 17) & 0xFF, (x * y + seed) & 0xFF));
    }
    return image;
}

ZipItem folderItem(const QByteArray& name)
{
    ZipItem item;
    item.name = name;
    item.folder = true;
    return item;
}

ZipItem fileItem(const QByteArray& name, const QByteArray& data, uint16_t method)
{
    ZipItem item;
    item.name = name;
    item.data = data;
    item.method = method;
    return item;
}

} // namespace vftest
