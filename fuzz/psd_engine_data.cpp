// Text engine data from untrusted bytes: the bytes are one item, parsed into a tree, written with
// array marks where a node holds several values or a container holds the "[0]", "[1]", ...
// dictionaries of an array, parsed again and written again. The first write settles what the
// text form cannot carry (numbers to four decimals, words that are no numbers as 0); after it the
// tree parses back to itself and writes the same bytes. Whatever the bytes, parsing ends without a
// crash, a hang or a read past the item.

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/psd/PsdEngineData.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Zenfa::Document::FileFormat;

namespace {

void mark(const ContainerNodePtr& node)
{
    for (const DataNodePtr& data : node->Data())
        if (data->Values().size() > 1)
            data->SetAttribute("Type", QByteArray("Array"));
    for (const ContainerNodePtr& child : node->Children()) {
        if (!child->Children().empty() && child->Children()[0]->Name() == "[0]")
            child->SetAttribute("Type", QByteArray("Array"));
        mark(child);
    }
}

// The item of the bytes, or null; aborts on a read past them.
ContainerNodePtr parse(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataReader reader{stream, uint32_t(bytes.size())};
    auto parent = std::make_shared<ContainerNode>();
    try {
        ParseEngineData(reader, "EngineData", parent);
    } catch (const FileFormatError&) {
        return nullptr;
    }
    if (reader.consumed > reader.limit || stream.GetPos() > bytes.size())
        abort();
    return parent->Children().empty() ? nullptr : parent->GetContainerAt(0);
}

QByteArray write(const ContainerNodePtr& tree)
{
    mark(tree);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        abort();
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataWriter writer{stream};
    if (WriteEngineDataDictionary(writer, tree) != uint32_t(bytes.size()))
        abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ContainerNodePtr tree = parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!tree)
        return 0;
    const QByteArray first = write(tree);
    const ContainerNodePtr again = parse(first);
    if (!again)
        abort();
    const QByteArray second = write(again);
    const ContainerNodePtr third = parse(second);
    if (!third || write(third) != second)
        abort();
    return 0;
}
