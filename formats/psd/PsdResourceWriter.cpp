// Writing the image resource section: every block with an empty name, its data padded to even,
// and the section's length filled in at the end.

#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/tags/TagsFileStruct.h"
#include "geometry/GuideLineText.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QDateTime>
#include <QSize>
#include <QStringList>

#include <cmath>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace {

constexpr uint32_t ResourceSignature = 0x3842494D; // "8BIM"

// Unsigned 16.16 fixed point, rounded to nearest and held within the field: 72.25 becomes 4734976,
// and zero or a negative value becomes 0.
uint32_t fixed16(double value)
{
    const double scaled = std::floor(value * 65536.0 + 0.5);
    return scaled <= 0 ? 0 : scaled >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(scaled);
}

// The bytes that write puts into a big-endian stream of their own.
template <class Write> QByteArray bigEndianBytes(Write&& write)
{
    // The block is built in memory because its header, with the size, goes out before the data.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite out(&buffer, BaseReadWrite::BigEndian);
    write(out);
    buffer.close();
    return data;
}

} // namespace

// Returns the bytes written: 4 for the signature, 2 for the id, 2 for the name and 4 for the size.
// The size passed in is that of the data without padding.
int64_t PsdFileStruct::writeResourceHeader(uint16_t id, uint32_t size)
{
    WriteUInt32(ResourceSignature);
    WriteUInt16(id);
    WriteUInt16(0); // empty name, padded
    WriteUInt32(size);
    return 12;
}

// The result counts the pad byte although the size field does not. Five bytes of data give a size
// field of 5 and a result of 12 + 5 + 1 = 18. WriteImageResources relies on this sum for the
// section's length.
int64_t PsdFileStruct::writeResource(uint16_t id, const QByteArray& data)
{
    int64_t written = writeResourceHeader(id, uint32_t(data.size()));
    written += WriteData(data.constData(), data.size());
    if (data.size() % 2)
        written += WriteUInt8(0);
    return written;
}

int64_t PsdFileStruct::WriteResolutionInfo()
{
    // The reverse of the mapping in ReadMetadataResource, where 1 is read as unit 2 and anything
    // else as 3. Both axes are written in the same unit.
    const uint16_t unit = m_resolutionUnit == 2 ? 1 : 2;
    return writeResource(1005, bigEndianBytes([&](BaseReadWrite& out) {
                             for (double value : {m_resolutionX, m_resolutionY}) {
                                 out.WriteUInt32(fixed16(value));
                                 out.WriteUInt16(unit);
                                 out.WriteUInt16(3);
                             }
                         }));
}

int64_t PsdFileStruct::WriteIptcResource(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    // Here, as in the other optional writers, returning 0 means that not even a header was
    // written, so the section's sum stays right.
    const QByteArray records = metadata ? TagsFileStruct::WriteIPTC(metadata) : QByteArray();
    return records.isEmpty() ? 0 : writeResource(1028, records);
}

int64_t PsdFileStruct::WriteGuidesResource(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata || !metadata->HasSection("ZENFA"))
        return 0;
    const auto& section = metadata->FindSection("ZENFA");
    if (!section || !section->HasKey("Guidelines"))
        return 0;
    std::vector<double> horizontal;
    std::vector<double> vertical;
    const QStringList entries =
        section->GetValue("Guidelines").toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        Zenfa::DataView::GuideLine guide;
        if (!Zenfa::DataView::GuideLineFromString(guide, entry))
            continue;
        // The sign of the angle does not matter. Guides at 0 or 180 degrees keep only their y,
        // those at 90 only their x, and guides at other angles are left out because an entry holds
        // just one position and a direction.
        const float a = std::fabs(guide.angle);
        if (a <= 1e-6f || std::fabs(a - 180.0f) <= 1e-6f)
            horizontal.push_back(guide.y);
        else if (std::fabs(a - 90.0f) <= 1e-6f)
            vertical.push_back(guide.x);
    }
    const size_t count = horizontal.size() + vertical.size();
    if (count == 0)
        return 0;
    // In 1/32 pixel after the six significant digits of the text form; positions outside the
    // field's range (negative ones among them) are held at its ends.
    const auto position = [](double value) {
        // For example, 100.3 gives 3209.6, which is cut to 3209.
        const double scaled = QString::number(value, 'g', 6).toDouble() * 32.0;
        // Written as a negated comparison so that a value that is not a number also ends up as 0.
        return !(scaled > 0) ? 0u : scaled >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(scaled);
    };
    return writeResource(1032, bigEndianBytes([&](BaseReadWrite& out) {
                             // Sixteen bytes come before the entries, and each entry takes five.
                             // The reader skips the first twelve, takes the count and then steps
                             // by five, so both sides have to change together.
                             out.WriteUInt32(1);
                             out.WriteUInt32(576);
                             out.WriteUInt32(576);
                             // The count covers both lists, so every guide in them must be written
                             // below.
                             out.WriteUInt32(uint32_t(count));
                             for (double y : horizontal) {
                                 out.WriteUInt32(position(y));
                                 // 1 marks a horizontal guide and 0 a vertical one, as the reader
                                 // tells them apart.
                                 out.WriteUInt8(1);
                             }
                             for (double x : vertical) {
                                 out.WriteUInt32(position(x));
                                 out.WriteUInt8(0);
                             }
                         }));
}

int64_t PsdFileStruct::WriteUrlResource()
{
    return writeResource(1035, SoftwareName());
}

int64_t PsdFileStruct::WriteThumbnailResource()
{
    // MakeThumbnail has to run first when the thumbnail should show the current image; an empty
    // one gives no block.
    if (m_thumbnail.isEmpty())
        return 0;
    // Six 32-bit and two 16-bit fields make the 28 bytes that the reader expects ahead of the
    // image data, in this same order.
    const QByteArray header = bigEndianBytes([&](BaseReadWrite& out) {
        for (uint32_t value : {m_thumbFormat, m_thumbWidth, m_thumbHeight, m_thumbRowBytes, m_thumbTotalSize,
                               m_thumbCompressedSize})
            out.WriteUInt32(value);
        out.WriteUInt16(m_thumbBitsPerPixel);
        out.WriteUInt16(m_thumbPlanes);
    });
    return writeResource(1036, header + m_thumbnail);
}

int64_t PsdFileStruct::WriteIccResource()
{
    return m_iccProfile.isEmpty() ? 0 : writeResource(1039, m_iccProfile);
}

int64_t PsdFileStruct::WriteExifResource(const ContainerNodePtr& exifTree)
{
    if (!exifTree || exifTree->IsEmpty())
        return 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct block(&buffer, BigEndian);
    // The header of a TIFF block: byte order mark, the number 42 and the offset of the first
    // directory. That offset is 8 because the directory follows this 8-byte header directly.
    block.WriteUInt16(BigEndian);
    block.WriteUInt16(42);
    block.WriteUInt32(8);
    std::vector<int32_t> offsets;
    int32_t next = 0;
    // Everything so far went to the memory buffer, so giving up here leaves the file's stream
    // untouched.
    if (TagsFileStruct::WriteIFD(exifTree, block, offsets, next) == 0)
        return 0;
    buffer.close();
    return writeResource(1058, bytes);
}

int64_t PsdFileStruct::WriteXmpResource(const Zenfa::Document::MetaData::ptr_t& metadata)
{
    if (!metadata || !metadata->HasSection("XMP"))
        return 0;
    const auto& section = metadata->FindSection("XMP");
    if (!section || !section->HasKey("XMLPacket"))
        return 0;
    const QByteArray packet = section->GetValue("XMLPacket").toByteArray();
    return packet.isEmpty() ? 0 : writeResource(1060, packet);
}

int64_t PsdFileStruct::WriteLayerSelectionResource()
{
    if (m_selectedLayerIds.empty())
        return 0;
    return writeResource(1069, bigEndianBytes([&](BaseReadWrite& out) {
                             // The count field has 16 bits, so the loop stops at the same limit.
                             // With 70000 selected layers, 65535 is written as the count, followed
                             // by that many ids.
                             out.WriteUInt16(uint16_t(std::min<size_t>(m_selectedLayerIds.size(), 0xFFFF)));
                             size_t n = 0;
                             for (uint32_t id : m_selectedLayerIds)
                                 if (n++ < 0xFFFF)
                                     out.WriteUInt32(id);
                         }));
}

// Every writer called here must return exactly the bytes it put out, padding included, since the
// sum serves both as the section's length and as the distance of the final seek. The resolution
// fields must be set beforehand, as MapSaveMetadata does.
void PsdFileStruct::WriteImageResources(const Zenfa::Document::MetaData::ptr_t& metadata,
                                        const ContainerNodePtr& exifTree, bool hasLayers)
{
    const int64_t start = GetPos();
    // Holds the place of the length, which is known only after the blocks.
    WriteUInt32(0);
    int64_t length = WriteResolutionInfo();
    // The target layer and the layer selection are written only for a file with layers.
    if (hasLayers)
        length +=
            writeResource(1024, bigEndianBytes([&](BaseReadWrite& out) { out.WriteUInt16(m_targetLayer); }));
    length += WriteIptcResource(metadata);
    length += WriteGuidesResource(metadata);
    length += WriteUrlResource();
    length += WriteThumbnailResource();
    length += WriteIccResource();
    if (!m_alphaIds.empty())
        length += writeResource(1053, bigEndianBytes([&](BaseReadWrite& out) {
                                    for (uint32_t id : m_alphaIds)
                                        out.WriteUInt32(id);
                                }));
    length += WriteExifResource(exifTree);
    length += WriteXmpResource(metadata);
    if (hasLayers)
        length += WriteLayerSelectionResource();
    if (!Seek(start))
        throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Write error!")));
    // The length does not count its own four bytes, hence the extra 4 in the seek that returns to
    // the end of the section.
    WriteUInt32(uint32_t(length));
    if (!Seek(start + 4 + length))
        throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Write error!")));
}

void PsdFileStruct::MakeThumbnail(const Zenfa::DataStorage::PixelPlane& image)
{
    QSize size;
    m_thumbnail = MakeFlatJpeg(image, 160, 100, &size);
    m_thumbFormat = 1;
    m_thumbWidth = uint32_t(size.width());
    m_thumbHeight = uint32_t(size.height());
    // Rows are rounded up to a multiple of four bytes: a width of 107 needs 321 bytes and gets
    // 324. This and the total describe the unpacked image, not the JPEG data.
    m_thumbRowBytes = (m_thumbWidth * 3 + 3) & ~3u;
    m_thumbTotalSize = m_thumbRowBytes * m_thumbHeight;
    m_thumbCompressedSize = uint32_t(m_thumbnail.size());
    m_thumbBitsPerPixel = 24;
    m_thumbPlanes = 1;
}

// Besides building the Exif tree, this sets the resolution fields that WriteResolutionInfo writes.
// That happens before the early return, so it is worth calling even when no metadata is to be
// saved.
ContainerNodePtr PsdFileStruct::MapSaveMetadata(const Zenfa::Document::MetaData::ptr_t& metadata,
                                                const Zenfa::CMM::cProfile::ptr_t& profile, uint32_t width,
                                                uint32_t height, bool withMetadata)
{
    // The screen's resolution stands in until the /STD section, if there is one, supplies its own.
    m_resolutionX = m_resolutionY = double(ScreenResolution());
    m_resolutionUnit = 2;
    Zenfa::Document::MetaDataSection::ptr_t standard;
    if (metadata && metadata->HasSection("/STD")) {
        standard = metadata->FindSection("/STD");
        StdResolution(metadata, m_resolutionX, m_resolutionY, m_resolutionUnit);
    }
    auto ifd0 = std::make_shared<ContainerNode>(QByteArray("IFD0"));
    if (!withMetadata || !metadata)
        return ifd0;
    // An absent key gives an empty array, which setText skips, so an entry copied from the old
    // directory is then left alone.
    const auto text = [&](const char* key) {
        return standard && standard->HasKey(key) ? standard->GetValue(key).toString().toLocal8Bit()
                                                 : QByteArray();
    };
    // Gives a named node even when the metadata has no such section, so callers can add to it
    // without a test.
    const auto copyOf = [&](const char* path, const char* name) {
        auto node = std::make_shared<ContainerNode>(QByteArray(name));
        if (metadata->HasSection(path))
            MetaDataSectionToContainer(*node, metadata->FindSection(path));
        // Named again after the conversion, so that the node carries the requested name whatever
        // the section brought along.
        node->SetName(name);
        return node;
    };
    // The directory kept from reading is the base; the fields that describe the saved file are
    // added after it.
    ifd0 = copyOf("/TMP/IFD0", "IFD0");
    const auto setText = [&](const char* name, const QByteArray& value) {
        if (!value.isEmpty())
            ifd0->AddData(MakeDataNode(name, value));
    };
    setText("Make", text("Make"));
    setText("Model", text("Model"));
    ifd0->AddData(MakeDataNode("Orientation", 1));
    ifd0->AddData(MakeDataNode("Software", SoftwareName()));
    ifd0->AddData(MakeDataNode("DateTime", QDateTime::currentDateTime()));
    ifd0->AddData(MakeDataNode("XResolution", m_resolutionX));
    ifd0->AddData(MakeDataNode("YResolution", m_resolutionY));
    ifd0->AddData(MakeDataNode("ResolutionUnit", m_resolutionUnit));
    setText("Artist", text("Author"));
    setText("Copyright", text("Copyright"));

    const ContainerNodePtr exif = copyOf("/EXIF", "EXIF");
    exif->AddData(MakeDataNode("ExifVersion", QStringLiteral("0230")));
    exif->AddData(MakeDataNode("PixelXDimension", int(width)));
    exif->AddData(MakeDataNode("PixelYDimension", int(height)));
    // Without a profile, colour mode 3 counts as sRGB. With one, only its description decides, and
    // a profile lacking a description counts as not sRGB.
    bool srgb = m_colorMode == 3;
    if (profile) {
        const QString* description = profile->textTag(0x64657363); // 'desc'
        srgb = description && description->startsWith(QLatin1String("sRGB"));
    }
    // In Exif, 1 stands for sRGB and 65535 for uncalibrated.
    exif->AddData(MakeDataNode("ColorSpace", srgb ? 1 : 65535));
    if (standard && standard->HasKey("CreationDate")) {
        const QDateTime created = standard->GetValue("CreationDate").toDateTime();
        if (created.isValid())
            exif->AddData(MakeDataNode("DateTimeOriginal", created));
    }
    ifd0->AddContainer(exif);
    ifd0->AddContainer(copyOf("GPS", "GPS"));
    return ifd0;
}

} // namespace Zenfa::Document::FileFormat
