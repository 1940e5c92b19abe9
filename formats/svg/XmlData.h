#pragma once
// The item tree of the SVG reader's own XML parser: element items (a name, attributes ordered by
// byte comparison, children in reading order) and value items. Character data, comments, CDATA
// content and attribute values over 256 bytes are not copied: they are FileDataRef ranges of the
// file, readable only while the load's device is open.

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat::SVG {

struct FileDataRef {
    uint64_t position = 0;
    uint64_t length = 0;
};

} // namespace Zenfa::Document::FileFormat::SVG

Q_DECLARE_METATYPE(Zenfa::Document::FileFormat::SVG::FileDataRef)

namespace Zenfa::Document::FileFormat {

class XmlData;
using XmlDataPtr = std::shared_ptr<XmlData>;

class XmlData {
public:
    virtual ~XmlData() = default;
    virtual QByteArray GetName() const { return {}; }
    virtual int GetAttributeCount() const { return 0; }
    virtual bool HasAttribute(const QByteArray&) const { return false; }
    virtual QVariant GetAttribute(const QByteArray&) const { return {}; }
    // The key at that place in key order; empty past the end.
    virtual QByteArray GetAttributeName(int) const { return {}; }
    virtual void SetAttribute(const QByteArray&, const QVariant&) {}
    virtual int GetChildCount() const { return 0; }
    virtual void AddChild(const XmlDataPtr&) {}
    virtual bool HasChild(const QByteArray&) const { return false; }
    // The first direct child with exactly that name.
    virtual XmlDataPtr GetChild(const QByteArray&) const { return {}; }
    virtual XmlDataPtr GetChildAt(int) const { return {}; }
    virtual QVariant GetValue() const { return {}; }
};

class XmlNodeData : public XmlData {
public:
    explicit XmlNodeData(const QByteArray& name) : name(name) {}

    QByteArray GetName() const override { return name; }
    int GetAttributeCount() const override { return int(attributes.size()); }
    bool HasAttribute(const QByteArray& key) const override { return attributes.count(key) != 0; }
    QVariant GetAttribute(const QByteArray& key) const override;
    QByteArray GetAttributeName(int index) const override;
    void SetAttribute(const QByteArray& key, const QVariant& value) override { attributes[key] = value; }
    int GetChildCount() const override { return int(children.size()); }
    void AddChild(const XmlDataPtr& item) override { children.push_back(item); }
    bool HasChild(const QByteArray& childName) const override { return bool(GetChild(childName)); }
    XmlDataPtr GetChild(const QByteArray& childName) const override;
    XmlDataPtr GetChildAt(int index) const override;

    QByteArray name;
    // QByteArray's operator< compares bytes.
    std::map<QByteArray, QVariant> attributes;
    std::vector<XmlDataPtr> children;
};

class XmlSimpleData : public XmlData {
public:
    explicit XmlSimpleData(const QVariant& value) : value(value) {}
    QVariant GetValue() const override { return value; }

    QVariant value;
};

} // namespace Zenfa::Document::FileFormat
