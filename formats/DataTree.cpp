/*
 * Holds a tree of named containers and data nodes and copies it to and from the document's
 * metadata sections. Additions go through replaceOrAppend, which replaces an older entry of the
 * same name and consults a count of names on long lists; renaming a node makes those counts stale
 * through one shared counter. Lookups scan in list order and hand out either shared nodes or new
 * detached ones. SetDocumentMetaData carries a finished tree into the document by way of the
 * recursive ContainerToMetaDataSection.
 */
#include "formats/DataTree.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <atomic>

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::MetaData;
using Zenfa::Document::MetaDataSection;
using Zenfa::Document::Scriptable;

void DataNode::SetValue(const QVariant& value)
{
    m_values.assign(1, value);
}

void DataNode::AddValue(const QVariant& value)
{
    m_values.push_back(value);
}

QVariant DataNode::GetValue(uint32_t index) const
{
    return index < m_values.size() ? m_values[index] : QVariant();
}

// The names' counts, and the rename count they were taken at: a node renamed anywhere since
// makes them be counted again.
struct ContainerNode::NameCounts {
    QHash<QByteArray, uint32_t> counts;
    uint64_t renames = 0;
};

namespace {

// Every rename of a node: a count of names taken before it may be stale.
std::atomic<uint64_t> renameCount{0};

// Lists up to this long are scanned; longer ones count their names.
constexpr size_t kCountedLength = 32;

// Adding a second B to A, B, C gives A, C, B: the replacement goes to the end, not into the old
// place. When a rename has left two entries of one name, only the first is removed.
template <class Ptr>
void replaceOrAppend(std::vector<Ptr>& list, std::unique_ptr<ContainerNode::NameCounts>& names,
                     const Ptr& node)
{
    if (!node)
        return;
    const QByteArray& name = node->Name();
    // Additions to a list all pass through here, and an entry leaves only when another takes its
    // place, so counts once taken stay true until a rename or an assignment to the container.
    if (list.size() >= kCountedLength) {
        // Relaxed order is enough because the number is only compared for equality and guards no
        // other data.
        const uint64_t renames = renameCount.load(std::memory_order_relaxed);
        if (!names || names->renames != renames) {
            if (!names)
                names = std::make_unique<ContainerNode::NameCounts>();
            names->counts.clear();
            // Room for twice the present entries puts off rehashing as the list grows; the cap
            // keeps the number within int.
            names->counts.reserve(int(std::min<size_t>(list.size() * 2, size_t(INT32_MAX / 2))));
            for (const Ptr& p : list)
                ++names->counts[p->Name()];
            names->renames = renames;
        }
        if (!names->counts.contains(name)) {
            // A new name: nothing to replace.
            names->counts.insert(name, 1);
            list.push_back(node);
            return;
        }
        // The count stays: one entry of the name leaves, one comes.
    }
    auto same = std::find_if(list.begin(), list.end(), [&](const Ptr& p) { return p->Name() == name; });
    if (same != list.end())
        list.erase(same);
    list.push_back(node);
}

} // namespace

ContainerNode::ContainerNode() = default;

ContainerNode::ContainerNode(const QByteArray& name) : m_name(name) {}

// The copy is shallow: both containers hold the same nodes, so a change inside a node shows in
// both, while adding to one list leaves the other alone.
ContainerNode::ContainerNode(const ContainerNode& other)
    : m_attributes(other.m_attributes), m_name(other.m_name), m_data(other.m_data),
      m_children(other.m_children)
{
}

ContainerNode& ContainerNode::operator=(const ContainerNode& other)
{
    if (this != &other) {
        m_attributes = other.m_attributes;
        m_name = other.m_name;
        m_data = other.m_data;
        m_children = other.m_children;
        // These counts describe the lists just replaced; if kept, they could report an existing
        // name as new and let a duplicate in.
        m_dataNames.reset();
        m_childNames.reset();
    }
    return *this;
}

ContainerNode::~ContainerNode() = default;

// A node does not know which containers hold it, so the counter is global, and one rename makes
// each counted list recount at its next addition. It is atomic because trees used by other threads
// share it.
void DataNode::SetName(const QByteArray& name)
{
    m_name = name;
    renameCount.fetch_add(1, std::memory_order_relaxed);
}

void ContainerNode::SetName(const QByteArray& name)
{
    m_name = name;
    renameCount.fetch_add(1, std::memory_order_relaxed);
}

void ContainerNode::AddContainer(const ContainerNodePtr& child)
{
    replaceOrAppend(m_children, m_childNames, child);
}

void ContainerNode::AddData(const DataNodePtr& data)
{
    replaceOrAppend(m_data, m_dataNames, data);
}

ContainerNodePtr ContainerNode::GetContainer(const QByteArray& name) const
{
    for (const ContainerNodePtr& child : m_children) {
        if (child->Name() == name)
            return child;
    }
    return std::make_shared<ContainerNode>();
}

ContainerNodePtr ContainerNode::GetContainerAt(int index) const
{
    if (index < 0 || size_t(index) >= m_children.size())
        return std::make_shared<ContainerNode>();
    return m_children[size_t(index)];
}

ContainerNodePtr ContainerNode::GetContainerByPath(const QByteArray& path) const
{
    // Only the leading separators are dropped; an empty component inside the path names a child
    // with an empty name.
    // Components are looked up in place, without copies of them.
    int start = 0;
    while (start < path.size() && path[start] == '/')
        ++start;
    const ContainerNode* parent = this;
    ContainerNodePtr node;
    for (;;) {
        int end = path.indexOf('/', start);
        if (end < 0)
            end = int(path.size());
        // The component borrows the bytes of path, which works because GetContainer only compares
        // it and path outlives the loop.
        const QByteArray component = QByteArray::fromRawData(path.constData() + start, end - start);
        // A miss yields a detached empty container and the walk goes on through it, so no null
        // test is needed. For "/IFD0/" the last component is empty, so the lookup ends at a child
        // of IFD0 with an empty name, not at IFD0.
        node = parent->GetContainer(component);
        if (end >= path.size())
            return node;
        // node keeps this parent alive, even a detached one, until the next lookup has returned.
        parent = node.get();
        start = end + 1;
    }
}

DataNodePtr ContainerNode::GetData(const QByteArray& name) const
{
    for (const DataNodePtr& data : m_data) {
        if (data->Name() == name)
            return data;
    }
    return std::make_shared<DataNode>();
}

DataNodePtr ContainerNode::GetDataAt(int index) const
{
    if (index < 0 || size_t(index) >= m_data.size())
        return std::make_shared<DataNode>();
    return m_data[size_t(index)];
}

DataNodePtr ContainerNode::FindDataByAttribute(const QByteArray& key, const QVariant& value) const
{
    for (const DataNodePtr& data : m_data) {
        if (data->GetAttribute(key) == value)
            return data;
    }
    return std::make_shared<DataNode>();
}

DataNodePtr MakeDataNode(const QByteArray& name, const QVariant& value)
{
    auto node = std::make_shared<DataNode>(name);
    node->SetValue(value);
    return node;
}

void ContainerToMetaDataSection(MetaDataSection::ptr_t& section, const ContainerNode& container)
{
    if (!section || container.IsEmpty())
        return;
    for (const ContainerNodePtr& child : container.Children()) {
        // Attributes are not copied, so a child without data and children would only leave an
        // empty section behind.
        if (child->Data().empty() && child->Children().empty())
            continue;
        MetaDataSection::ptr_t& sub = section->GetSection(child->Name());
        if (!sub)
            continue;
        // sub refers to the handle itself, and it is detached before the recursive call writes
        // through it.
        Scriptable::DetachForWrite(sub);
        ContainerToMetaDataSection(sub, *child);
    }
    for (const DataNodePtr& data : container.Data()) {
        const std::vector<QVariant>& values = data->Values();
        QVariant value;
        if (values.size() == 1) {
            value = values.front();
        } else if (values.size() > 1) {
            QVariantList list;
            list.reserve(int(values.size()));
            for (const QVariant& v : values)
                list.append(v);
            value = list;
        }
        section->SetValue(data->Name(), value);
    }
}

void MetaDataSectionToContainer(ContainerNode& container, const MetaDataSection::ptr_t& section)
{
    if (!section)
        return;
    for (const MetaDataSection::ptr_t& sub : section->Subsections()) {
        if (!sub)
            continue;
        auto child = std::make_shared<ContainerNode>(sub->Name());
        MetaDataSectionToContainer(*child, sub);
        // The child is complete when added; of two subsections with the same name, the later
        // replaces the earlier.
        container.AddContainer(child);
    }
    for (const MetaDataSection::Entry& entry : section->Entries()) {
        auto data = std::make_shared<DataNode>(entry.key);
        // A list is spread over several values, which ContainerToMetaDataSection gathers again.
        // Only their number decides the shape there, so a list holding just 72 returns as a plain
        // 72, and an empty list as the invalid variant.
        if (qstrcmp(entry.value.typeName(), "QVariantList") == 0) {
            for (const QVariant& v : entry.value.toList())
                data->AddValue(v);
        } else {
            data->AddValue(entry.value);
        }
        container.AddData(data);
    }
}

void SetDocumentMetaData(MetaData::ptr_t& metadata, const ContainerNode& container)
{
    if (!metadata)
        metadata = new MetaData();
    // The metadata is detached before its root is fetched, so that root is taken from the object
    // about to be written.
    Scriptable::DetachForWrite(metadata);
    MetaDataSection::ptr_t& root = metadata->GetSection(QByteArray("/"));
    Scriptable::DetachForWrite(root);
    ContainerToMetaDataSection(root, container);
}

} // namespace Zenfa::Document::FileFormat
