#include "support/ZipBuilder.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>
#include <zlib.h>

namespace vftest {

namespace {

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

} // namespace

uint32_t crc32Of(const QByteArray& data)
{
    return uint32_t(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

QByteArray rawDeflate(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(int(produced));
    return out;
}

QByteArray buildZip(const std::vector<ZipItem>& items, const ZipOptions& options)
{
    QByteArray body;
    QByteArray directory;
    for (const ZipItem& item : items) {
        QByteArray packed = item.method == 8 ? rawDeflate(item.data) : item.data;
        const uint32_t crc = crc32Of(item.data);
        const uint32_t packedSize = uint32_t(packed.size());
        const uint32_t unpackedSize = uint32_t(item.data.size());
        if (item.truncatePacked)
            packed.truncate(*item.truncatePacked);
        const uint32_t offset = uint32_t(body.size());

        put32(body, 0x04034b50);
        put16(body, 20);
        put16(body, item.flags);
        put16(body, item.localMethod.value_or(item.method));
        put32(body, 0); // time and date
        put32(body, item.localCrc.value_or(crc));
        put32(body, item.localPackedSize.value_or(packedSize));
        put32(body, item.localUnpackedSize.value_or(unpackedSize));
        put16(body, item.localNameLength.value_or(uint16_t(item.name.size())));
        put16(body, 0);
        body.append(item.name);
        body.append(packed);

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, item.flags);
        put16(directory, item.method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, packedSize);
        put32(directory, unpackedSize);
        put16(directory, item.centralNameLength.value_or(uint16_t(item.name.size())));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, item.folder ? 0x10 : 0);
        put32(directory, item.centralOffset.value_or(offset));
        directory.append(item.name);
    }

    QByteArray out = options.prefix;
    out.append(body);
    const uint32_t directoryOffset = uint32_t(body.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    const uint16_t count = options.entryCount.value_or(uint16_t(items.size()));
    put16(out, count);
    put16(out, count);
    put32(out, options.directorySize.value_or(uint32_t(directory.size())));
    put32(out, options.directoryOffset.value_or(directoryOffset));
    put16(out, uint32_t(options.comment.size()) & 0xFFFF);
    out.append(options.comment);
    return out;
}

QByteArray encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(("cannot encode " + std::string(format)).c_str());
    return bytes;
}

QImage patternImage(int width, int height, int seed)
{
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
