/*
 * Writes a preview image as a plane record and reads previews back from such a record or from an
 * older JPEG stream. Both readers decode to a plane and share one conversion, which limits the
 * size and reports failure.
 */
#include "formats/native/ZenfaThumbnails.h"

#include "formats/FileFormatError.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaRecords.h"
#include "imagebridge/ImageBridge.h"
#include "imagebridge/PlaneImageConversion.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QImage>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::PixelPlane;

namespace {

// The result goes through a local image, so the caller's picture is unchanged when the conversion
// fails. A null image counts as failure too.
void toThumbnail(const PixelPlane& plane, QImage& out, int size)
{
    QImage image;
    if (!Zenfa::DataStorage::planeToQImage(image, plane, size) || image.isNull())
        ThrowDamagedFile();
    out = image;
}

} // namespace

uint64_t WriteThumbnailBlock(ZenfaFileStruct& stream, const QImage& image)
{
    // Red, green and blue in 8 bits; the image brings its size and alpha.
    PixelPlane plane(0x1C, -1, {0, 0}, {});
    // The mask 0x1C above sets bits 2, 3 and 4, one for each colour channel.
    pixelPlaneFromQImage(plane, image, false, true);
    return WritePlane(stream, plane);
}

void ReadPlaneThumbnail(BaseReadWrite& window, ZenfaLoadContext& tiles, QImage& out, int size)
{
    PixelPlane plane;
    ReadPlane(window, tiles, plane, nullptr);
    toThumbnail(plane, out, size);
}

void ReadJpegThumbnail(BaseReadWrite& window, QImage& out, int size)
{
    // The decoder reads raw bytes, which a window does not bound: it gets the block's bytes alone.
    if (!window.Seek(0))
        ThrowDamagedFile();
    const int64_t length = int64_t(BytesLeft(window));
    // The byte array takes an int length, so the limit lies just under the largest int; an empty
    // block is refused as well.
    if (length <= 0 || length > 0x7FFFFFF0)
        ThrowDamagedFile();
    QByteArray bytes(int(length), Qt::Uninitialized);
    if (window.ReadData(bytes.data(), length) != length)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // The buffer refers to the byte array without copying it, so the array must outlive the
    // decoder.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.ReadHeader(1, false);
    PixelPlane plane;
    jpeg.ReadPlane(plane, 1, false, 1, nullptr);
    toThumbnail(plane, out, size);
}

} // namespace Zenfa::Document::FileFormat::Native
