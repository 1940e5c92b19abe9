// The image resource section: blocks of "8BIM", a 16-bit id, an even Pascal name, a 32-bit size
// and the data padded to even. The full reader fills the stream's fields and the metadata tree;
// the scan of the thumbnail readers takes only the few resources they need.

#include "formats/psd/PsdFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/tags/TagsFileStruct.h"
#include "geometry/GuideLineText.h"

#include <QBuffer>

#include <algorithm>

namespace Zenfa::Document::FileFormat {

namespace {

constexpr uint32_t ResourceSignature = 0x3842494D; // "8BIM"
// Six 32-bit fields and two 16-bit ones, as ReadResourceData takes them.
constexpr uint32_t ThumbnailHeaderSize = 28;

// The child of parent called name, added when it is missing.
ContainerNodePtr child(const ContainerNodePtr& parent, const QByteArray& name)
{
    ContainerNodePtr node = parent->GetContainer(name);
    // An empty node is taken as not yet part of the tree, so it is named and attached here.
    if (node->IsEmpty()) {
        node->SetName(name);
        parent->AddContainer(node);
    }
    return node;
}

} // namespace

void PsdFileStruct::readResourceBlocks(uint64_t position, const ContainerNodePtr* root)
{
    // The position comes as unsigned but seeking takes a signed value, so anything above that
    // range is refused before the cast.
    if (position > uint64_t(INT64_MAX) || !Seek(int64_t(position)))
        ThrowReadError();
    const uint32_t length = ReadUInt32();
    // The end of this section, stored before any block is read so that it holds even when the loop
    // stops early.
    m_layerInfoPos = CheckedSectionEnd(position, 4, length);
    uint64_t remaining = length;
    while (remaining > 0) {
        // A wrong signature ends the reading without an error, and what earlier blocks gave is
        // kept.
        if (ReadUInt32() != ResourceSignature)
            return;
        const uint16_t id = ReadUInt16();
        // The name's bytes after its length byte, padding included. Setting the lowest bit makes
        // the total with the length byte even: a length of 0 gives 1, 4 gives 5 and 5 stays 5.
        const uint32_t nameBytes = ReadUInt8() | 1u;
        if (!Skip(nameBytes))
            ThrowReadError();
        // In 32 bits, as the format has it: a size of 0xFFFFFFFF pads to 0 and has no data.
        const uint32_t padded = (ReadUInt32() + 1) & ~1u;
        // The 11 covers signature, id, the name's length byte and the size field. An empty name
        // with 5 bytes of data gives 6 + 1 + 11 = 18, the sum writeResource returns for it.
        const uint64_t blockBytes = uint64_t(padded) + nameBytes + 11;
        // Nothing of a block that claims more than the section or the file is read or allocated.
        if (blockBytes > remaining || padded > std::max<int64_t>(GetSize() - GetPos(), 0))
            ThrowReadError();
        if (padded != 0)
            ReadResourceData(id, padded, root);
        // Cannot wrap below zero, because larger blocks were refused above.
        remaining -= blockBytes;
    }
}

void PsdFileStruct::ReadThumbnailResources(uint64_t position)
{
    readResourceBlocks(position, nullptr);
}

void PsdFileStruct::ReadImageResources(uint64_t position, const ContainerNodePtr& root)
{
    readResourceBlocks(position, &root);
    // Set only by the full read, after all blocks have been taken in; the thumbnail scan leaves it
    // alone.
    m_mergedHasTransparency = MergedAlpha();
}

void PsdFileStruct::ReadResourceData(uint16_t id, uint32_t padded, const ContainerNodePtr* root)
{
    const int64_t end = GetPos() + int64_t(padded);
    // Reads whatever padded says at the time of the call, since it is captured by reference. The
    // thumbnail case depends on this: it lowers padded by the header first and then gets only the
    // image data. A pad byte is included.
    const auto bytes = [&] {
        const QByteArray data = ReadByteArray(padded);
        if (uint32_t(data.size()) != padded)
            ThrowReadError();
        return data;
    };
    switch (id) {
    case 1036:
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
            padded -= ThumbnailHeaderSize;
            m_thumbnail = bytes();
        }
        break;
    case 1039:
        m_iccProfile = bytes();
        break;
    case 1046:
        // Sixteen bits are certain to be there, because padded is even and not zero.
        m_indexedColorCount = ReadUInt16();
        break;
    case 1047:
        m_transparentIndex = int16_t(ReadUInt16());
        break;
    case 1053:
        // Up to three bytes that do not fill an id are left for the seek at the end.
        for (uint32_t i = 0; i < padded / 4; ++i)
            m_alphaIds.insert(ReadUInt32());
        break;
    default:
        // The thumbnail scan passes no root and so skips all metadata.
        if (root)
            ReadMetadataResource(id, padded, *root);
        break;
    }
    // Whatever a reader took, the next block starts after the padded data.
    if (!Seek(end))
        ThrowReadError();
}

void PsdFileStruct::ReadMetadataResource(uint16_t id, uint32_t padded, const ContainerNodePtr& root)
{
    switch (id) {
    case 1005: {
        // The value is 16.16 fixed point: 4718592 reads as 72.
        m_resolutionX = ReadUInt32() / 65536.0;
        const uint16_t horizontalUnit = ReadUInt16();
        m_resolutionUnit = horizontalUnit == 1 ? 2 : 3;
        ReadUInt16();
        m_resolutionY = ReadUInt32() / 65536.0;
        const uint16_t verticalUnit = ReadUInt16();
        // One unit serves both axes, so a vertical value in the other unit is converted to the
        // horizontal one's. With 300 per inch across and 118.11 per centimetre down, the latter
        // becomes 118.11 * 2.54, or about 300.
        if (verticalUnit != horizontalUnit)
            m_resolutionY = horizontalUnit == 1 ? m_resolutionY * 2.54 : m_resolutionY / 2.54;
        break;
    }
    case 1024:
        m_targetLayer = ReadUInt16();
        break;
    case 1026:
        for (uint32_t i = 0; i < padded / 2; ++i)
            m_layerGroupIds.push_back(ReadUInt16());
        break;
    case 1028:
        TagsFileStruct::ReadIPTC(root, ReadByteArray(padded));
        break;
    case 1032: {
        // Version and the two grid cycles, then the entries in 1/32 pixel.
        if (padded < 16)
            break;
        Skip(12);
        uint32_t count = ReadUInt32();
        uint32_t left = padded - 16;
        QString text;
        // Stops at the stated count or when less than a whole entry is left, so an exaggerated
        // count cannot read beyond the block.
        for (; count > 0 && left >= 5; --count, left -= 5) {
            const double value = ReadUInt32() / 32.0;
            Zenfa::DataView::GuideLine guide;
            // An entry gives one coordinate; the other is put at the middle of the image, so the
            // width and height must be known by now. A stored 3209 with a direction of 1 gives a
            // horizontal guide at y 100.28125.
            if (ReadUInt8() != 0)
                guide = {m_width / 2.0, value, 0.0f};
            else
                guide = {value, m_height / 2.0, 90.0f};
            // Each guide ends with the semicolon at which WriteGuidesResource splits the text.
            text += QStringLiteral("%1;").arg(Zenfa::DataView::GuideLineToString(guide));
        }
        if (!text.isEmpty())
            child(root, "ZENFA")->AddData(MakeDataNode("Guidelines", text));
        break;
    }
    case 1058:
    case 1059: {
        // The buffer reads directly from this array, so the array has to live as long as the
        // buffer.
        QByteArray block = ReadByteArray(padded);
        QBuffer buffer(&block);
        if (buffer.open(QIODevice::ReadOnly)) {
            TagsFileStruct tags(&buffer, BigEndian);
            tags.ReadIFDs(root);
        }
        break;
    }
    case 1060: {
        auto xmp = std::make_shared<ContainerNode>("XMP");
        xmp->AddData(MakeDataNode("XMLPacket", ReadByteArray(padded)));
        root->AddContainer(xmp);
        break;
    }
    case 1069: {
        // Limited to the ids that fit after the count: 10 bytes hold at most (10 - 2) / 4 = 2. The
        // inner minimum keeps the subtraction from wrapping.
        const uint32_t count = std::min<uint32_t>(ReadUInt16(), (padded - std::min(padded, 2u)) / 4);
        for (uint32_t i = 0; i < count; ++i)
            m_selectedLayerIds.insert(ReadUInt32());
        break;
    }
    default:
        break;
    }
}

// Call this after the resources and the image size have been read, since it copies the resolution
// and size fields and takes its texts from the directory at /TMP/IFD0.
void PsdFileStruct::ReadStdInfo(const ContainerNodePtr& root) const
{
    const ContainerNodePtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    const ContainerNodePtr std = child(root, "STD");
    std->AddData(MakeDataNode("XResolution", m_resolutionX));
    std->AddData(MakeDataNode("YResolution", m_resolutionY));
    std->AddData(MakeDataNode("ResolutionUnit", m_resolutionUnit));
    std->AddData(MakeDataNode("Width", m_width));
    std->AddData(MakeDataNode("Height", m_height));
    static const std::pair<const char*, const char*> texts[] = {
        {"Make", "Make"}, {"Model", "Model"}, {"Artist", "Author"}, {"Copyright", "Copyright"}};
    // Each pair maps an Exif tag to its standard name, so Artist becomes Author; MapSaveMetadata
    // goes the other way. Texts that are blank after trimming are not added.
    for (const auto& [tag, name] : texts) {
        const QString text = ifd0->GetData(tag)->GetString(0).trimmed();
        if (!text.isEmpty())
            std->AddData(MakeDataNode(name, text));
    }
}

void PsdFileStruct::AddFileHints(const ContainerNodePtr& root)
{
    // An existing TMP node is reused, so whatever reading has put there stays beside the hints.
    child(child(root, "TMP"), "FileHints")->AddData(MakeDataNode("FileFormat", QStringLiteral("PSD")));
}

} // namespace Zenfa::Document::FileFormat
