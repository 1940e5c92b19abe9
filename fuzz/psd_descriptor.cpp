// Action descriptors from untrusted bytes: read into a tree, typed from the tree's own values,
// written, read again, typed and written again. The first write pads short names and leaves out
// the plain values of lists, as the writer does; after it, writing and reading must give the same
// bytes every time. Whatever the bytes, reading ends without a crash, a hang or an allocation
// larger than the input.

#include "formats/FileFormatError.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Zenfa::Document::FileFormat;

namespace {

void typeDescriptor(const ContainerNodePtr& node);

// An item's container as the reader shaped it: one data node is an enumeration (a byte string)
// or a unit value (a double), one child container not named "0" an object, anything else a list.
void typeItem(const ContainerNodePtr& item)
{
    if (item->Data().size() == 1 && item->Children().empty()) {
        const bool unit = item->GetDataAt(0)->GetValue(0).userType() == QMetaType::Double;
        item->SetAttribute("Type", unit ? DescriptorType("UntF") : DescriptorType("enum"));
    } else if (item->Data().empty() && item->Children().size() == 1 &&
               item->GetContainerAt(0)->Name() != "0") {
        item->SetAttribute("Type", DescriptorType("Objc"));
        typeDescriptor(item->GetContainerAt(0));
    } else {
        item->SetAttribute("Type", DescriptorType("VlLs"));
        for (const ContainerNodePtr& value : item->Children())
            typeItem(value);
    }
}

void typeDescriptor(const ContainerNodePtr& node)
{
    for (const DataNodePtr& data : node->Data()) {
        const int t = data->GetValue(0).userType();
        data->SetAttribute("Type", t == QMetaType::Int      ? DescriptorType("bool")
                                   : t == QMetaType::Double ? DescriptorType("doub")
                                   : t == QMetaType::UInt   ? DescriptorType("long")
                                                            : DescriptorType("TEXT"));
    }
    for (const ContainerNodePtr& child : node->Children())
        typeItem(child);
}

// The first descriptor of the bytes, or null.
ContainerNodePtr read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    PsdFileStruct stream(&buffer, 1);
    auto parent = std::make_shared<ContainerNode>();
    try {
        ReadDescriptor(stream, parent, bytes.size());
    } catch (const FileFormatError&) {
    }
    if (stream.GetPos() > bytes.size())
        abort();
    return parent->Children().empty() ? nullptr : parent->GetContainerAt(0);
}

QByteArray write(const ContainerNodePtr& tree)
{
    typeDescriptor(tree);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        abort();
    PsdFileStruct stream(&buffer, 1);
    if (WriteDescriptor(stream, tree) != uint64_t(bytes.size()))
        abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ContainerNodePtr first = read(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!first)
        return 0;
    const QByteArray once = write(first);
    const ContainerNodePtr second = read(once);
    if (!second)
        abort();
    const QByteArray twice = write(second);
    const ContainerNodePtr third = read(twice);
    if (!third || write(third) != twice)
        abort();
    return 0;
}
