/*
 * Turns small images and metadata into blocks of the native file, and stored thumbnail blocks back
 * into a QImage. The two thumbnail readers take different encodings, a plane record or a JPEG
 * stream, but both decode to a PixelPlane and finish in toThumbnail, which throws when no image
 * results. The two writers return the bytes they wrote, and WriteMetaTree returns 0 with the
 * stream untouched when no section qualifies, so a caller can leave the block out.
 */
#include "formats/native/FileFormatZenfa.h"

#include "formats/FileFormatError.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaLoadContext.h"
#include "imagebridge/ImageBridge.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QImage>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;

namespace {

// The sections that belong to the picture's capture and go only where metadata is asked for.
bool isCaptureSection(const QByteArray& name)
{
    return name == "EXIF" || name == "IPTC" || name == "GPS" || name == "XMP";
}

void toThumbnail(const PixelPlane& plane, QImage& out, int size)
{
    // The image is built in a local, so a failed conversion throws with the caller's image
    // unchanged.
    QImage image;
    if (!Zenfa::DataStorage::planeToQImage(image, plane, size) || image.isNull())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    out = image;
}

} // namespace

uint64_t FileFormatZenfa::WriteThumbnailBlock(ZenfaFileStruct& stream, const QImage& image)
{
    // Red, green and blue in 8 bits; the image brings its size and alpha.
    PixelPlane plane(0x1C, -1, {0, 0}, {});
    pixelPlaneFromQImage(plane, image, false, true);
    return WritePlane(stream, plane);
}

uint64_t FileFormatZenfa::WriteMetaTree(ZenfaFileStruct& stream, const MetaData::ptr_t& metadata,
                                        bool sections)
{
    if (!metadata || !metadata->Root())
        return 0;
    // Sections are gathered first, because whether there are any must be known before the leading
    // bytes go out.
    std::vector<const MetaDataSection*> kept;
    for (const MetaDataSection::ptr_t& child : metadata->Root()->Subsections()) {
        if (!child || (child->Entries().empty() && child->Subsections().empty()))
            continue;
        const QByteArray& name = child->Name();
        if (name == "TMP" || (!sections && isCaptureSection(name)))
            continue;
        kept.push_back(child.get());
    }
    if (kept.empty())
        return 0;
    // The length is given because the zero byte is part of the data.
    stream.WriteData("/\0", 2);
    uint64_t total = 2;
    std::vector<BlockDirectoryItem> items;
    for (const MetaDataSection* section : kept) {
        const uint64_t size = WriteMetaSection(stream, *section);
        if (size > 0)
            items.push_back({MetaContainerBlock, size});
        total += size;
    }
    return total + WriteBlockDirectory(stream, items);
}

void FileFormatZenfa::ReadPlaneThumbnail(BaseReadWrite& window, ZenfaLoadContext& tiles, QImage& out,
                                         int size)
{
    PixelPlane plane;
    ReadPlane(window, tiles, plane, nullptr);
    toThumbnail(plane, out, size);
}

void FileFormatZenfa::ReadJpegThumbnail(BaseReadWrite& window, QImage& out, int size)
{
    // The decoder reads raw bytes, which a window does not bound: it gets the block's bytes alone.
    if (!window.Seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int64_t length = int64_t(BytesLeft(window));
    // The upper bound keeps the cast to int and the size of the QByteArray in range; an empty
    // block is refused too.
    if (length <= 0 || length > 0x7FFFFFF0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    QByteArray bytes(int(length), Qt::Uninitialized);
    if (window.ReadData(bytes.data(), length) != length)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // QBuffer works on this array without owning it, so bytes has to outlive the decoder.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, false);
    PixelPlane plane;
    jpeg.ReadPlane(plane, 1, false, 1, nullptr);
    toThumbnail(plane, out, size);
}

} // namespace Zenfa::Document::FileFormat
