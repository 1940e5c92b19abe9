#include "formats/ImageList.h"

#include "formats/FileFormatHelpers.h"
#include "formats/jpeg/JpegFileStruct.h"

namespace Zenfa::Document::FileFormat {

namespace {

// The data node of that name, null when the container has none (GetData would make one).
DataNodePtr findData(const ContainerNode& node, const QByteArray& name)
{
    for (const DataNodePtr& data : node.Data()) {
        if (data->Name() == name)
            return data;
    }
    return nullptr;
}

bool hasData(const ContainerNode& node, const QByteArray& name)
{
    return findData(node, name) != nullptr;
}

uint32_t firstUInt(const ContainerNode& node, const QByteArray& name)
{
    const DataNodePtr data = findData(node, name);
    return data ? data->GetUInt(0) : 0;
}

// The stored size of the JPEG data at offset in the stream; false when it cannot be read.
bool measureJpeg(BaseReadWrite& stream, uint32_t offset, ImageListEntry& entry)
{
    try {
        JpegFileStruct jpeg(&stream, offset);
        jpeg.ReadHeader(0, false);
        // A JPEG inside a TIFF is held to the decoders' limit like any other picture.
        CheckImageSize(jpeg.GetWidth(), jpeg.GetHeight());
        entry.Width = jpeg.GetWidth();
        entry.Height = jpeg.GetHeight();
        entry.Compression = 6;
        return true;
    } catch (...) {
        return false;
    }
}

void addDirectory(BaseReadWrite& stream, const ContainerNode& node, const QByteArray& path, bool sub, ImageList& list)
{
    ImageListEntry entry;
    entry.Path = path;
    entry.Offset = node.GetAttribute("IFD").toUInt();
    entry.Page = firstUInt(node, "PageNumber");
    entry.Compression = firstUInt(node, "Compression");
    if (hasData(node, "NewSubfileType")) {
        const int32_t value = int32_t(firstUInt(node, "NewSubfileType"));
        entry.Kind = value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
    } else if (hasData(node, "SubfileType")) {
        entry.Kind = firstUInt(node, "SubfileType") == 2 ? ImageListEntry::Reduced : ImageListEntry::Full;
    }
    if (sub && entry.Kind == 0)
        entry.Kind = ImageListEntry::Full;

    if (hasData(node, "ImageWidth") && hasData(node, "ImageLength")) {
        entry.Width = firstUInt(node, "ImageWidth");
        entry.Height = firstUInt(node, "ImageLength");
        if (entry.Compression == 6 && hasData(node, "StripOffsets"))
            entry.Offset = firstUInt(node, "StripOffsets");
        list.push_back(entry);
    } else if (hasData(node, "JPEGInterchangeFormat") && hasData(node, "JPEGInterchangeFormatLength")) {
        entry.Offset = firstUInt(node, "JPEGInterchangeFormat");
        if (measureJpeg(stream, entry.Offset, entry))
            list.push_back(entry);
    } else if (entry.Compression != 0 && entry.Offset != 0) {
        entry.Kind = ImageListEntry::Unsized;
        list.push_back(entry);
    }
}

uint32_t sortKind(uint32_t kind)
{
    return (kind & ~ImageListEntry::Mask) == 0 ? kind | ImageListEntry::Full : kind;
}

bool comesBefore(const ImageListEntry& a, const ImageListEntry& b)
{
    const uint32_t sa = sortKind(a.Kind), sb = sortKind(b.Kind);
    if ((sa & ImageListEntry::Full) && (sb & ImageListEntry::Full) && a.Page != b.Page)
        return a.Page < b.Page;
    if (sa == sb) {
        // 64-bit areas: an image of 2^32 pixels or more never sorts below a small one.
        return uint64_t(a.Width) * a.Height > uint64_t(b.Width) * b.Height;
    }
    if ((sa & ImageListEntry::Full) && (sb & (ImageListEntry::Reduced | ImageListEntry::Unsized)))
        return true;
    return (sa & ImageListEntry::Reduced) && (sb & ImageListEntry::Unsized);
}

ImageList filtered(BaseReadWrite& stream, const ContainerNodePtr& root, uint32_t mask)
{
    ImageList list = BuildImageList(stream, root);
    list.remove_if([mask](const ImageListEntry& e) { return (e.Kind & mask) == 0; });
    return list;
}

} // namespace

ImageList BuildImageList(BaseReadWrite& stream, const ContainerNodePtr& root)
{
    ImageList list;
    if (!root)
        return list;
    const ContainerNodePtr tmp = root->GetContainer("TMP");
    for (const ContainerNodePtr& directory : tmp->Children()) {
        if (!directory->Name().startsWith("IFD"))
            continue;
        const QByteArray base = "/TMP/" + directory->Name();
        for (const ContainerNodePtr& sub : directory->Children()) {
            if (sub->Name().startsWith("SubIFD"))
                addDirectory(stream, *sub, base + '/' + sub->Name(), true, list);
        }
        addDirectory(stream, *directory, base, false, list);
    }

    const ContainerNodePtr preview = root->GetContainerByPath("/TMP/MakerNote/PreviewImage");
    const DataNodePtr jpegOffset = findData(*preview, "JPEGInterchangeFormat");
    if (jpegOffset && hasData(*preview, "JPEGInterchangeFormatLength")) {
        ImageListEntry entry;
        entry.Path = "/TMP/MakerNote/PreviewImage";
        entry.Offset = jpegOffset->GetAttribute("Offset").toUInt();
        entry.Kind = ImageListEntry::Reduced;
        if (measureJpeg(stream, entry.Offset, entry))
            list.push_back(entry);
    }

    list.sort(comesBefore); // std::list::sort is stable
    if (!list.empty()) {
        const uint32_t w = list.front().Width, h = list.front().Height;
        for (ImageListEntry& entry : list) {
            if (entry.Kind == 0)
                entry.Kind = entry.Width == w && entry.Height == h ? ImageListEntry::Full : ImageListEntry::Reduced;
        }
    }
    return list;
}

QList<QByteArray> ImageListPaths(BaseReadWrite& stream, const ContainerNodePtr& root, uint32_t mask)
{
    QList<QByteArray> paths;
    for (const ImageListEntry& entry : filtered(stream, root, mask))
        paths.append(entry.Path);
    return paths;
}

QList<QSize> ImageListSizes(BaseReadWrite& stream, const ContainerNodePtr& root, uint32_t mask)
{
    QList<QSize> sizes;
    for (const ImageListEntry& entry : filtered(stream, root, mask))
        sizes.append(QSize(int(entry.Width), int(entry.Height)));
    return sizes;
}

} // namespace Zenfa::Document::FileFormat
