#pragma once
// The metadata data tree: the neutral shape into which formats read tag directories, IPTC
// records, XMP packets and text chunks before they reach the document, and from which writers
// build them again. A container holds child containers and data nodes; a data node holds one or
// more values; both carry attributes (the tag engine keeps a tag's "Id", "Type" and "Length"
// there). The tree has the shape of the document's metadata: the root container stands for the
// section "/", a child container for a subsection and a data node for a key.
//
// Nodes live in shared pointers; a node handed out by a lookup is shared with the tree, so
// changing it changes the tree. A lookup that finds nothing returns a new empty node attached to
// nothing; test a result with IsEmpty(), never by its name. Nodes have no lock: a tree is built
// and read by the one thread that loads or saves the file.
//
// Paths and the sections the system uses:
//   "/STD"            standard information: "Width", "Height", "XResolution", "YResolution",
//                     "ResolutionUnit", "Make", "Model", "Author", "Copyright", "Title",
//                     "Comment", "DateTime", "CreationDate"
//   "/TMP"            transient data of the last load (not counted by the save checks), with
//                     "FileHints" ("FileFormat", "OriginalFilename"), "IFD0", "IFD1", "MakerNote",
//                     "TEXT", "LensInfo", "FILTER_Raw"
//   "/EXIF"           the EXIF directory, with "Interoperability"; "InterColorProfile"
//   "/GPS", "/IPTC"   the GPS directory and the IPTC records
//   "/XMP"            "XMLPacket"
//   "/ZENFA"          the product's own data ("Guidelines")

#include "document/MetaData.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

class DataNode;
class ContainerNode;

using DataNodePtr = std::shared_ptr<DataNode>;
using ContainerNodePtr = std::shared_ptr<ContainerNode>;
using NodeAttributes = QMap<QByteArray, QVariant>;

class DataNode {
public:
    DataNode() = default;
    explicit DataNode(const QByteArray& name) : m_name(name) {}

    const QByteArray& Name() const { return m_name; }
    void SetName(const QByteArray& name);

    // The values become exactly this one.
    void SetValue(const QVariant& value);
    void AddValue(const QVariant& value);
    // A copy of the value at index; the invalid variant at or beyond the count.
    QVariant GetValue(uint32_t index) const;
    int GetInt(uint32_t index) const { return GetValue(index).toInt(); }
    // 0 or false for a missing value or one that does not convert.
    double GetDouble(uint32_t index) const { return GetValue(index).toDouble(); }
    bool GetBool(uint32_t index) const { return GetValue(index).toBool(); }
    uint32_t GetUInt(uint32_t index) const { return GetValue(index).toUInt(); }
    QString GetString(uint32_t index) const { return GetValue(index).toString(); }
    const std::vector<QVariant>& Values() const { return m_values; }
    uint32_t ValueCount() const { return uint32_t(m_values.size()); }

    void SetAttribute(const QByteArray& key, const QVariant& value) { m_attributes.insert(key, value); }
    // The invalid variant when there is none.
    QVariant GetAttribute(const QByteArray& key) const { return m_attributes.value(key); }
    const NodeAttributes& Attributes() const { return m_attributes; }

    // No values and no attributes.
    bool IsEmpty() const { return m_values.empty() && m_attributes.isEmpty(); }

private:
    NodeAttributes m_attributes;
    QByteArray m_name;
    std::vector<QVariant> m_values;
};

class ContainerNode {
public:
    ContainerNode();
    explicit ContainerNode(const QByteArray& name);

    const QByteArray& Name() const { return m_name; }
    void SetName(const QByteArray& name);

    // Removes the first child of the same name (compared byte-wise), then appends the new one. A
    // long list keeps a count of its names, so that adding a new name costs no scan of the list.
    void AddContainer(const ContainerNodePtr& child);
    void AddData(const DataNodePtr& data);

    // The first child of that name, shared with the tree; otherwise a new empty container.
    ContainerNodePtr GetContainer(const QByteArray& name) const;
    ContainerNodePtr GetContainerAt(int index) const;
    // Leading '/' are dropped; the rest splits at every '/' (empty components included), each
    // component looked up by GetContainer. Never the node itself; nothing is added.
    ContainerNodePtr GetContainerByPath(const QByteArray& path) const;
    DataNodePtr GetData(const QByteArray& name) const;
    DataNodePtr GetDataAt(int index) const;
    // The first data node whose attribute of that key equals the value (a missing attribute is
    // the invalid variant).
    DataNodePtr FindDataByAttribute(const QByteArray& key, const QVariant& value) const;

    const std::vector<ContainerNodePtr>& Children() const { return m_children; }
    const std::vector<DataNodePtr>& Data() const { return m_data; }

    void SetAttribute(const QByteArray& key, const QVariant& value) { m_attributes.insert(key, value); }
    QVariant GetAttribute(const QByteArray& key) const { return m_attributes.value(key); }
    const NodeAttributes& Attributes() const { return m_attributes; }

    // No data, no children and no attributes.
    bool IsEmpty() const { return m_data.empty() && m_children.empty() && m_attributes.isEmpty(); }

    // How many entries of a long list carry each name. Only long lists have one; a copy of the
    // container counts its own lists again when they grow.
    struct NameCounts;

    ContainerNode(const ContainerNode& other);
    ContainerNode& operator=(const ContainerNode& other);
    ~ContainerNode();

private:
    NodeAttributes m_attributes;
    QByteArray m_name;
    std::vector<DataNodePtr> m_data;
    std::vector<ContainerNodePtr> m_children;
    std::unique_ptr<NameCounts> m_dataNames;
    std::unique_ptr<NameCounts> m_childNames;
};

// A new data node with the name and the one value.
DataNodePtr MakeDataNode(const QByteArray& name, const QVariant& value);

// Copies the container's subtree into the section: child containers into subsections (made when
// absent, names matched without regard to case), data nodes into keys (no value: the invalid
// variant; one value: it; more: a QVariantList of them), overwriting keys of the same name.
// Attributes are not copied; an empty container copies nothing.
void ContainerToMetaDataSection(Zenfa::Document::MetaDataSection::ptr_t& section,
                                const ContainerNode& container);
// Copies the section into the container: subsections into containers, keys into data nodes (a
// QVariantList key into one value per element). A null section copies nothing.
void MetaDataSectionToContainer(ContainerNode& container,
                                const Zenfa::Document::MetaDataSection::ptr_t& section);
// Puts the tree into the metadata's root section (detaching what it writes); sections and keys the
// tree does not name stay. A null handle gets a new metadata object.
void SetDocumentMetaData(Zenfa::Document::MetaData::ptr_t& metadata, const ContainerNode& container);

} // namespace Zenfa::Document::FileFormat
