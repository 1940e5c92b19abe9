// Reads the input as the payload of a WebP file's EXIF chunk: the first two bytes give the size
// of the payload the reader is told (at most the input's rest), so that reads past a payload
// shorter than its buffer are caught too. The tree goes through the document's metadata to the
// writer, whose block must read again with every value it holds.
// Any crash, hang, sanitizer report or broken check is a finding.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/webp/WebpExif.h"
#include "fuzz/FuzzReader.h"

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

size_t values(const ContainerNode& node)
{
    size_t count = 0;
    for (const DataNodePtr& data : node.Data()) {
        check(!data->Name().isEmpty());
        count += data->ValueCount();
    }
    for (const ContainerNodePtr& child : node.Children())
        count += values(*child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    fuzz::Reader reader{data, size};
    const size_t told = std::min<size_t>(reader.take<uint16_t>(), reader.n);
    // A copy of exactly the size told, so that a read beyond it is a sanitizer report.
    std::vector<uint8_t> payload(reader.p, reader.p + told);
    ContainerNodePtr root;
    WebpExifReader(root, payload.empty() ? nullptr : payload.data(), payload.size());
    check(root && root->Name() == "/");
    check(!root->GetContainer("STD")->Name().isEmpty() && !root->GetContainer("EXIF")->Name().isEmpty());
    values(*root);

    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    SetDocumentMetaData(metadata, *root);
    QByteArray block;
    QString messages;
    WebpExifWriter(metadata, block, messages, WebpExifFromStd);
    check(block.size() >= 32 && block.startsWith(QByteArray("II*\0\x08\0\0\0", 8)));
    ContainerNodePtr again;
    WebpExifReader(again, reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()));
    // Every entry the writer made is read back: the block names no value outside itself. The
    // sensitivity and the Flash value (kept as plain values when they came from IFD0, or from
    // "ISOSpeedRatings") read back from the EXIF directory as their containers.
    auto u16 = [&](int at) { return uint32_t(uint8_t(block[at]) | uint8_t(block[at + 1]) << 8); };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t k0 = u16(8);
    check(k0 >= 1 && u16(10 + 12 * int(k0 - 1)) == 0x8769);
    const uint32_t exifAt = u32(10 + 12 * int(k0 - 1) + 8);
    check(exifAt + 2 <= uint32_t(block.size()));
    const uint32_t k1 = u16(int(exifAt));
    const ContainerNodePtr exif = again->GetContainer("EXIF");
    size_t expanded = 0;
    for (const char* name : {"PhotographicSensitivity", "Flash"})
        expanded += exif->GetContainer(name)->Name().isEmpty() ? 0 : 1;
    check(exif->Data().size() + expanded == k0 - 1 + k1);
    return 0;
}
