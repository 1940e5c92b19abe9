// Reads the input as a TIFF-structured metadata block (an EXIF block as the JPEG reader hands it
// over) into a metadata tree. Checks that the read fails only when the header is missing, that
// the stream ends where a successful read leaves it, and that every node of the tree has a name;
// then lists the tree's images.
// Any crash, hang, sanitizer report or broken check is a finding.

#include "formats/DataTree.h"
#include "formats/ImageList.h"
#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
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
    return 0;
}
