// Reads the input as a TIFF-structured metadata block (an EXIF block as the JPEG reader hands it
// over) into a metadata tree. Checks that the read fails only when the header is missing, that
// the stream ends where a successful read leaves it, and that every node of the tree has a name;
// then lists the tree's images, and writes each directory it read with the IFD writer (the main
// chain's with the EXIF and GPS directories below them) and reads the result again: it must
// hold a directory whenever the writer reported entries.
// Any crash, hang, sanitizer report or broken check is a finding.

#include "formats/DataTree.h"
#include "formats/ImageList.h"
#include "formats/tags/TagDictionary.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

size_t visit(const ContainerNode& node)
{
    size_t count = 1;
    check(!node.Name().isEmpty());
    for (const DataNodePtr& data : node.Data()) {
        check(!data->Name().isEmpty());
        count += data->ValueCount();
    }
    for (const ContainerNodePtr& child : node.Children())
        count += visit(*child);
    return count;
}

// The directory as the JPEG writer hands it over, behind a header, read again.
void rewrite(const ContainerNodePtr& root, const ContainerNodePtr& directory, uint16_t order)
{
    auto copy = std::make_shared<ContainerNode>(directory->Name());
    for (const DataNodePtr& data : directory->Data())
        copy->AddData(data);
    for (const ContainerNodePtr& child : directory->Children())
        copy->AddContainer(child);
    copy->AddContainer(root->GetContainer("EXIF"));
    copy->AddContainer(root->GetContainer("GPS"));
    QByteArray bytes = order == BaseReadWrite::LittleEndian ? QByteArray("II*\0\x08\0\0\0", 8)
                                                            : QByteArray("MM\0*\0\0\0\x08", 8);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(8);
    TagsFileStruct writer(&buffer, order);
    std::vector<int32_t> offsets;
    int32_t next = -1;
    const int count = TagsFileStruct::WriteIFD(copy, writer, offsets, next);
    check(count >= 0);
    for (int32_t position : offsets)
        check(position >= 8 && int64_t(position) + 4 <= bytes.size());
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct reader(&buffer, 0);
    auto again = std::make_shared<ContainerNode>(QByteArray("/"));
    check(reader.ReadIFDs(again));
    if (count > 0) {
        check(next == 10 + 12 * count);
        check(!again->GetContainerByPath("/TMP/IFD0")->IsEmpty() || !again->GetContainer("EXIF")->IsEmpty() ||
              !again->GetContainer("GPS")->IsEmpty());
    }
    visit(*again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), TiffTags::InitTagTables(), true);
    (void)installed;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct stream(&buffer, 0);
    auto root = std::make_shared<ContainerNode>(QByteArray("/"));
    const bool ok = stream.ReadIFDs(root);
    check(ok == (size >= 8));
    if (ok)
        check(stream.GetPos() == 8);
    visit(*root);
    // The image list measures embedded JPEG data wherever the tree's offsets point.
    BuildImageList(stream, root);
    // Held by name: a missing folder is a fresh node that only this pointer keeps alive.
    const ContainerNodePtr directories = root->GetContainer("TMP");
    for (const ContainerNodePtr& directory : directories->Children())
        rewrite(root, directory, stream.ByteOrder());
    return 0;
}
