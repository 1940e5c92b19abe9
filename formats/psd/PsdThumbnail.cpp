// What the thumbnail readers take from a file without reading its layers: the image data position
// from the layer section's length, and the stored JPEG.

#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>

#include <algorithm>
#include <exception>

namespace Zenfa::Document::FileFormat {

uint64_t PsdFileStruct::CheckedSectionEnd(uint64_t position, uint64_t headerWidth, uint64_t length)
{
    const int64_t size = GetSize();
    const uint64_t fileSize = size > 0 ? uint64_t(size) : 0;
    if (position > fileSize || headerWidth > fileSize - position ||
        length > fileSize - position - headerWidth)
        ThrowReadError();
    return position + headerWidth + length;
}

void PsdFileStruct::FindImageDataBySectionLength()
{
    if (m_layerInfoPos > uint64_t(INT64_MAX) || !Seek(int64_t(m_layerInfoPos)))
        ThrowReadError();
    const uint64_t width = uint64_t(LengthWidth());
    const uint64_t length = width == 8 ? ReadUInt64() : ReadUInt32();
    m_imageDataPos = CheckedSectionEnd(m_layerInfoPos, width, length);
    // A negative layer count beside it marks merged transparency, as writers set it for a channel
    // after the colour channels.
    if (length >= width + 2) {
        const uint64_t layers = width == 8 ? ReadUInt64() : ReadUInt32();
        if (layers >= 2 && layers <= length - width) {
            m_hasLayerInfo = layers > 2;
            m_negativeLayerCount = int16_t(ReadUInt16()) < 0;
        }
    }
}

bool PsdFileStruct::DecodeThumbnail(Zenfa::DataStorage::PixelPlane& plane, uint32_t minimum,
                                    Zenfa::DataStorage::ProgressData* progress)
{
    if (m_thumbnail.isEmpty())
        return false;
    try {
        QBuffer buffer(&m_thumbnail);
        if (!buffer.open(QIODevice::ReadOnly))
            return false;
        JpegFileStruct jpeg(&buffer);
        jpeg.ReadHeader(1, false);
        if (std::max(jpeg.GetWidth(), jpeg.GetHeight()) < minimum)
            return false;
        jpeg.ReadPlane(plane, 1, false, 1, progress);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace Zenfa::Document::FileFormat
