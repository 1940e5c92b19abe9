// What the thumbnail readers take from a file without reading its layers: a scan of the image
// resources, the image data position from the layer section's length, and the stored JPEG.

#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/JpegFileStruct.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>

#include <algorithm>
#include <exception>

namespace Zenfa::Document::FileFormat {

namespace {

constexpr uint32_t ResourceSignature = 0x3842494D; // "8BIM"
constexpr uint32_t ThumbnailHeaderSize = 28;

[[noreturn]] void readError()
{
    throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Read error!")));
}

} // namespace

uint64_t PsdFileStruct::CheckedSectionEnd(uint64_t position, uint64_t headerWidth, uint64_t length)
{
    const int64_t size = GetSize();
    const uint64_t fileSize = size > 0 ? uint64_t(size) : 0;
    if (position > fileSize || headerWidth > fileSize - position || length > fileSize - position - headerWidth)
        readError();
    return position + headerWidth + length;
}

void PsdFileStruct::ReadThumbnailResources(uint64_t position)
{
    if (position > uint64_t(INT64_MAX) || !Seek(int64_t(position)))
        readError();
    const uint32_t length = ReadUInt32();
    m_layerInfoPos = CheckedSectionEnd(position, 4, length);
    uint64_t remaining = length;
    while (remaining > 0) {
        if (ReadUInt32() != ResourceSignature)
            return;
        const uint16_t id = ReadUInt16();
        const uint32_t nameBytes = ReadUInt8() | 1u;
        if (!Skip(nameBytes))
            readError();
        const uint32_t size = ReadUInt32();
        const uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
        const uint64_t blockBytes = padded + nameBytes + 11;
        // Nothing of a block that claims more than the section or the file is read or allocated.
        if (blockBytes > remaining || padded > uint64_t(std::max<int64_t>(GetSize() - GetPos(), 0)))
            readError();
        if (padded != 0)
            ReadResourceData(id, padded);
        remaining -= blockBytes;
    }
}

void PsdFileStruct::ReadResourceData(uint16_t id, uint64_t padded)
{
    const int64_t end = GetPos() + int64_t(padded);
    switch (id) {
    case 1036:
        ReadThumbnailData(padded);
        break;
    case 1039:
        m_iccProfile = ReadByteArray(int64_t(padded));
        if (uint64_t(m_iccProfile.size()) != padded)
            readError();
        break;
    case 1046:
        m_indexedColorCount = ReadUInt16();
        break;
    case 1047:
        m_transparentIndex = int16_t(ReadUInt16());
        break;
    case 1053:
        ReadAlphaIds(padded);
        break;
    default:
        break;
    }
    // Whatever a reader took, the next block starts after the padded data.
    if (!Seek(end))
        readError();
}

void PsdFileStruct::ReadThumbnailData(uint64_t padded)
{
    // A block too short for the header holds no thumbnail.
    if (padded >= ThumbnailHeaderSize) {
        m_thumbFormat = ReadUInt32();
        m_thumbWidth = ReadUInt32();
        m_thumbHeight = ReadUInt32();
        m_thumbRowBytes = ReadUInt32();
        m_thumbTotalSize = ReadUInt32();
        m_thumbCompressedSize = ReadUInt32();
        m_thumbBitsPerPixel = ReadUInt16();
        m_thumbPlanes = ReadUInt16();
        m_thumbnail = ReadByteArray(int64_t(padded - ThumbnailHeaderSize));
        if (uint64_t(m_thumbnail.size()) != padded - ThumbnailHeaderSize)
            readError();
    }
}

void PsdFileStruct::ReadAlphaIds(uint64_t padded)
{
    for (uint64_t i = 0; i < padded / 4; ++i)
        m_alphaIds.insert(ReadUInt32());
}

void PsdFileStruct::FindImageDataBySectionLength()
{
    if (m_layerInfoPos > uint64_t(INT64_MAX) || !Seek(int64_t(m_layerInfoPos)))
        readError();
    const uint64_t length = m_version == 2 ? ReadUInt64() : ReadUInt32();
    m_imageDataPos = CheckedSectionEnd(m_layerInfoPos, uint64_t(LengthWidth()), length);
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
