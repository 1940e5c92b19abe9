/*
 * Serves one archive folder's entries to a view and decodes them on request. setFolder() picks the
 * record to list; data() then passes an entry's header offset and kind to loadEntry(), or the
 * offset alone to readEntryName(). Both check the local header and fetch bytes through readAt(),
 * which moves the shared device's position. They also write to scratch buffers although they are
 * const, so two calls must not overlap. Pictures are not cached, so each request reads and decodes
 * the entry again.
 */
#include "product/cListModel.h"

#include "formats/FileFormatManager.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace Zenfa::ZipViewer {

namespace {

constexpr int localHeaderSize = 30;
constexpr uint32_t localSignature = 0x04034b50;
// The largest entry (packed or unpacked) the reader takes; the built-in textures are a few
// megabytes at most.
constexpr int64_t maxEntryBytes = int64_t(256) << 20;
// Deflate cannot expand its input by more than about 1032 times; a header that claims more is
// lying, and is refused before its output buffer is allocated.
constexpr int64_t maxDeflateRatio = 1032;
constexpr unsigned thumbnailSide = 100;

} // namespace

// The device and the catalogue are borrowed and have to outlive the model; only the format manager
// is owned.
cListModel::cListModel(QIODevice* device_, ZipCatalogue* catalogue_, QObject* parent)
    : QAbstractListModel(parent), device(device_),
      formats(std::make_unique<Zenfa::Document::FileFormat::FileFormatManager>(nullptr)),
      catalogue(catalogue_)
{
}

// Defined here because the header only forward-declares FileFormatManager, and unique_ptr needs
// the full type to delete it.
cListModel::~cListModel() = default;

int cListModel::rowCount(const QModelIndex&) const
{
    // Until setFolder() has found a record there is nothing to list, and the model is simply
    // empty.
    return currentEntries ? int(currentEntries->size()) : 0;
}

QVariant cListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !currentEntries || index.row() < 0 ||
        size_t(index.row()) >= currentEntries->size())
        return QVariant();
    const ZipEntry& entry = *(*currentEntries)[size_t(index.row())];
    switch (role) {
    case Qt::DecorationRole: {
        QImage image;
        // A failed load gives an empty QVariant, so a delegate asking for the picture receives a
        // null image.
        if (!loadEntry(entry.offset, entry.kind, true, &image, nullptr)) {
            qCritical("ZipViewer::cListModel::loadThumb() failed\n");
            return QVariant();
        }
        return image;
    }
    case ImageRole: {
        QImage image;
        if (!loadEntry(entry.offset, entry.kind, false, &image, nullptr)) {
            qCritical("ZipViewer::cListModel::loadImage() failed\n");
            return QVariant();
        }
        return image;
    }
    case NameRole: {
        QString name;
        // Unlike the picture roles, a failed name still yields a text that can be shown.
        if (!readEntryName(entry.offset, name))
            return QStringLiteral("Not available");
        return name;
    }
    default:
        return QVariant();
    }
}

QVariant cListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    return orientation == Qt::Horizontal ? QStringLiteral("Column %1").arg(section)
                                         : QStringLiteral("Row %1").arg(section);
}

bool cListModel::setFolder(const QModelIndex& folder, bool* changed)
{
    // An invalid index leaves the present listing as it was and does not touch *changed.
    if (!folder.isValid())
        return false;
    if (currentFolder.isValid() && currentFolder == folder) {
        if (changed)
            *changed = false;
        return true;
    }
    // The folder's record index comes from the folder model; an index from another model, or a
    // record that does not exist, lists nothing rather than reading outside the catalogue.
    bool ok = false;
    const int record = folder.data(Qt::UserRole).toInt(&ok);
    currentFolder = folder;
    // Points into the catalogue itself, so the catalogue's records must stay in place while the
    // folder is listed. A missing record still counts as a change and returns true, with zero
    // rows.
    currentEntries = (ok && catalogue && record >= 0 && size_t(record) < catalogue->size())
                         ? &(*catalogue)[size_t(record)]
                         : nullptr;
    if (changed)
        *changed = true;
    return true;
}

bool cListModel::readAt(int64_t position, char* target, int64_t count) const
{
    // Comparing count with the bytes left avoids a sum that could overflow: with 100 bytes and
    // position 90, a count of 11 exceeds the remaining 10 and is refused.
    if (!device || position < 0 || count < 0 || position > device->size() ||
        count > device->size() - position)
        return false;
    if (!device->seek(position))
        return false;
    return device->read(target, count) == count;
}

bool cListModel::readEntryName(int64_t offset, QString& name) const
{
    char header[localHeaderSize];
    if (!readAt(offset, header, localHeaderSize) || qFromLittleEndian<uint32_t>(header) != localSignature)
        return false;
    const int length = qFromLittleEndian<uint16_t>(header + 26);
    // Borrows the buffer that loadEntry() inflates into and only ever grows it; anything an
    // earlier load left there is overwritten.
    unpackedBuffer.resize(std::max(unpackedBuffer.size(), length + 1));
    if (!readAt(offset + localHeaderSize, unpackedBuffer.data(), length))
        return false;
    unpackedBuffer[length] = '\0';
    name = QString::fromLocal8Bit(unpackedBuffer.constData(), length);
    return true;
}

bool cListModel::loadEntry(int64_t offset, int kind, bool asThumbnail, QImage* image,
                           Zenfa::DataStorage::PixelPlane* plane) const
{
    if (!image && !plane)
        return false;
    // Kinds other than 2, 3 and 4 are treated as png. The extension tells the format manager which
    // decoder to use.
    const QString extension = kind == 2   ? QStringLiteral("bmp")
                              : kind == 3 ? QStringLiteral("jpg")
                              : kind == 4 ? QStringLiteral("tiff")
                                          : QStringLiteral("png");

    char header[localHeaderSize];
    if (!readAt(offset, header, localHeaderSize) || qFromLittleEndian<uint32_t>(header) != localSignature)
        return false;
    const uint16_t flags = qFromLittleEndian<uint16_t>(header + 6);
    const uint16_t method = qFromLittleEndian<uint16_t>(header + 8);
    const uint32_t crc = qFromLittleEndian<uint32_t>(header + 14);
    const int64_t packedSize = qFromLittleEndian<uint32_t>(header + 18);
    const int64_t unpackedSize = qFromLittleEndian<uint32_t>(header + 22);
    if (method != 0 && method != 8)
        return false;
    // A stored entry is its own output, so both sizes must agree; the copy further down relies on
    // this when it takes unpackedSize bytes from the packed buffer.
    if (method == 0 && packedSize != unpackedSize)
        return false;

    // Every size is checked against the file and the caps before anything is allocated.
    const int64_t dataStart = offset + localHeaderSize + qFromLittleEndian<uint16_t>(header + 26) +
                              qFromLittleEndian<uint16_t>(header + 28);
    const int64_t fileSize = device->size();
    // The first test keeps fileSize - dataStart from going negative. The caps also make the later
    // casts to int and uInt lossless.
    if (dataStart > fileSize || packedSize > fileSize - dataStart || packedSize > maxEntryBytes ||
        unpackedSize > maxEntryBytes)
        return false;
    // The 64 gives tiny entries some slack: 10 packed bytes may claim up to 10 * 1032 + 64 = 10384
    // unpacked ones.
    if (method == 8 && unpackedSize > packedSize * maxDeflateRatio + 64)
        return false;

    if (packedBuffer.size() < packedSize)
        packedBuffer.resize(int(packedSize));
    if (!readAt(dataStart, packedBuffer.data(), packedSize))
        return false;
    // Bit 0 marks an encrypted entry, which this reader cannot decode.
    if (flags & 1)
        return false;

    const char* bytes = packedBuffer.constData();
    if (method == 8) {
        if (unpackedBuffer.size() < unpackedSize + 8)
            unpackedBuffer.resize(int(unpackedSize + 8));
        z_stream stream{};
        stream.next_in = reinterpret_cast<Bytef*>(packedBuffer.data());
        stream.avail_in = uInt(packedSize);
        stream.next_out = reinterpret_cast<Bytef*>(unpackedBuffer.data());
        stream.avail_out = uInt(unpackedSize);
        // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
        if (inflateInit2(&stream, -15) != Z_OK)
            return false;
        // One call is enough because the output space equals the declared size. An entry that
        // inflates to more never reaches Z_STREAM_END, and one that gives less fails the length
        // test.
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || int64_t(produced) != unpackedSize)
            return false;
        const uLong sum =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(unpackedBuffer.constData()),
                  uInt(unpackedSize));
        if (sum != crc)
            return false;
        bytes = unpackedBuffer.constData();
    }

    // The scratch buffers may be longer than this entry, so the decoder gets a copy of exactly its
    // bytes.
    QByteArray copy(bytes, int(unpackedSize));
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);

    if (asThumbnail) {
        QImage thumbnail;
        if (!formats->LoadThumbnailFromDevice(&buffer, extension, &thumbnail, thumbnailSide, nullptr) ||
            thumbnail.isNull())
            return false;
        if (image)
            *image = thumbnail;
        if (plane)
            pixelPlaneFromQImage(*plane, thumbnail, false, true);
        return true;
    }

    // Decoding into a local plane leaves the caller's image and plane untouched when the decoder
    // fails.
    Zenfa::DataStorage::PixelPlane decoded;
    if (!formats->LoadImageFromDevice(&buffer, extension, &decoded, nullptr, nullptr) ||
        decoded.width() <= 0 || decoded.height() <= 0)
        return false;
    if (image)
        qimageFromPixelPlane(*image, decoded, false);
    if (plane)
        *plane = decoded;
    return true;
}

} // namespace Zenfa::ZipViewer
