#pragma once
// The element tree of an SVG file being written and its serialiser. The exporters hang elements
// under the innermost open group; WriteDocument writes the XML declaration and a prepared copy of
// the tree (inherited presentation attributes made explicit, then moved up into groups, defaults
// dropped, gradients collected into "defs"), one element per line, three blanks per level,
// attributes in byte order of their names.
//
// Every write to the device is checked: a failed or short write raises "Write error!". Text and
// attribute values leave out what XML 1.0 does not allow (control characters but tab, line feed
// and carriage return, U+FFFE, U+FFFF, surrogates, malformed UTF-8) so that the file stays
// well-formed whatever a layer name holds.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVariant>

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <vector>

class QIODevice;

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa::Document::FileFormat::SVG {

using AttributeMap = std::map<QByteArray, QVariant>;

// The name as bytes: for the attributes the exporters write, one shared constant (a tree of
// thousands of elements would otherwise allocate each name on each element).
QByteArray AttributeName(const char* name);

class Node {
public:
    explicit Node(const QByteArray& name) : name(name) {}
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual bool HasContent() const { return false; }
    virtual void Write(QIODevice* device, Zenfa::DataStorage::ProgressData* progress, int depth) const;

    void SetAttribute(const QByteArray& key, const QVariant& value) { attributes[key] = value; }
    void SetAttribute(const char* key, const QVariant& value) { attributes[AttributeName(key)] = value; }
    // A QColor or a gradient.
    void SetFill(const QVariant& value) { attributes[AttributeName("fill")] = value; }
    void SetStroke(const QColor& colour) { attributes[AttributeName("stroke")] = colour; }
    // The attribute as bytes, empty when absent.
    QByteArray AttributeBytes(const QByteArray& key) const;

    const QByteArray name;
    AttributeMap attributes;
};

using NodePtr = std::shared_ptr<Node>;

class Path : public Node {
public:
    Path() : Node("path") {}
};

class GroupNode : public Node {
public:
    explicit GroupNode(const QByteArray& name) : Node(name) {}
    bool HasContent() const override { return !children.empty(); }
    void Write(QIODevice* device, Zenfa::DataStorage::ProgressData* progress, int depth) const override;
    // Appends, except that "defs" goes in front.
    void AddChild(const NodePtr& child);

    std::list<NodePtr> children;
};

using GroupPtr = std::shared_ptr<GroupNode>;

class Text : public GroupNode {
public:
    Text() : GroupNode("text") {}
};

class TextOnPath : public GroupNode {
public:
    TextOnPath() : GroupNode("textPath") {}
};

// A run of characters; without attributes it is written as bare text inside its parent.
class Tspan : public Node {
public:
    explicit Tspan(const QString& text) : Node("tspan"), text(text) {}
    bool HasContent() const override { return !text.isEmpty(); }
    void Write(QIODevice* device, Zenfa::DataStorage::ProgressData* progress, int depth) const override;

    const QString text;
};

// The root's first "defs" child, or a new one in front of the other children.
GroupPtr FindOrCreateDefs(const NodePtr& root);

class DocumentWriter {
public:
    // Creates the "svg" root on the first call (version and namespaces), then opens it.
    GroupNode* BeginDocument();
    void EndDocument() { close(); }
    GroupNode* BeginGroup();
    void EndGroup() { close(); }
    Text* BeginText();
    void EndText() { close(); }
    TextOnPath* BeginTextPath();
    void EndTextPath() { close(); }
    GroupNode* BeginDefs();
    void EndDefs() { close(); }
    Path* AddPath();
    Tspan* AddTspan(const QString& text);
    Node* AddNode(const QByteArray& name);

    // The declaration line, then the prepared tree. The builder's tree is left as it is, so a
    // second call writes the same text.
    void WriteDocument(QIODevice* device, Zenfa::DataStorage::ProgressData* progress) const;

    const NodePtr& Root() const { return root; }
    // The group that new nodes go into; null when none is open.
    GroupNode* OpenGroup() const { return openGroups.empty() ? nullptr : openGroups.back().get(); }

private:
    // Without an open group a new node has no parent: it is kept alive with the writer and never
    // written. Closing with none open does nothing.
    void attach(const NodePtr& node);
    void close();

    NodePtr root;
    std::deque<GroupPtr> openGroups;
    std::vector<NodePtr> orphans;
};

// The tolerance of the writer's comparisons: 1e-6 in single precision, widened.
constexpr double Exactness = 9.999999974752427e-7;
constexpr double DegreesPerRadian = 57.29577951308232;

// The number text of the writer: six significant digits, the shortest of fixed and exponent
// form; a value that is not finite is written as 0.
QByteArray Number(double value);
void AppendNumber(QByteArray& out, double value);

// Appends a transform's text to the node's "transform", after a blank when it has one.
void AppendTransform(Node& node, const QByteArray& text);
// UTF-8 of the text without its lone surrogates (which the toolkit would turn into "?").
QByteArray Utf8(const QString& text);
// Writes all bytes or raises "Write error!".
void WriteBytes(QIODevice* device, const QByteArray& bytes);
// UTF-8 text with "&", "<" and ">" escaped and what XML 1.0 forbids left out; in attribute
// values also the double quote and, so that they survive attribute normalisation, tab, line feed
// and carriage return as character references.
QByteArray EscapeText(const QByteArray& utf8, bool attribute);

} // namespace Zenfa::Document::FileFormat::SVG
