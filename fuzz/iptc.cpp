// Reads the input as an IPTC record block into a metadata tree, copies the tree into a document's
// metadata and writes its section "IPTC" back as a block. Checks that what the writer makes reads
// back whole, and that every dataset it holds is well formed. Any crash, sanitizer report or
// broken check is a finding.

#include "document/MetaData.h"
#include "formats/DataTree.h"
#include "formats/tags/TagsFileStruct.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray block(reinterpret_cast<const char*>(data), int(size));
    auto root = std::make_shared<ContainerNode>();
    TagsFileStruct::ReadIPTC(root, block);
    check(root->GetContainer("IPTC")->Name() == "IPTC");

    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    SetDocumentMetaData(metadata, *root);
    const QByteArray written = TagsFileStruct::WriteIPTC(metadata);

    // Datasets of records 1 and 2 with lengths that fit, back to back to the end.
    int pos = 0;
    while (pos < written.size()) {
        check(pos + 5 <= written.size());
        check(uint8_t(written[pos]) == 0x1C);
        check(written[pos + 1] == 1 || written[pos + 1] == 2);
        const int length = uint8_t(written[pos + 3]) << 8 | uint8_t(written[pos + 4]);
        check(length < 0x8000);
        pos += 5 + length;
    }
    check(pos == written.size());
    auto again = std::make_shared<ContainerNode>();
    check(TagsFileStruct::ReadIPTC(again, written));
    return 0;
}
