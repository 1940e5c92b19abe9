/*
 * Builds a tree of SVG elements and writes it out as XML text. DocumentWriter keeps a stack of
 * open groups: a new node is hung under the innermost one, and each Begin call needs its matching
 * End. WriteDocument then has a prepared copy made, adds the gradients to it and lets the nodes
 * write themselves recursively, each indenting by its depth. Numbers, names and text pass through
 * the helpers at the end, which fix their form and escaping, and the text put together here
 * reaches the device through WriteBytes, where a failed write raises an error.
 */
#include "formats/svg/SvgWriter.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgAttributeWriter.h"
#include "formats/svg/SvgPresentation.h"
#include "frame/ProgressData.h"

#include <QIODevice>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Zenfa::Document::FileFormat::SVG {

using Zenfa::DataStorage::ProgressData;
using Zenfa::DataStorage::ProgressStage;

namespace {

// The indentation of the depth and the start of the element's tag.
void appendStart(QByteArray& text, int depth, const QByteArray& name)
{
    text.append(3 * depth, ' ');
    text += '<';
    text += name;
}

// The length of the well-formed UTF-8 sequence at i that XML 1.0 allows, 0 for one to leave out.
int allowedSequence(const unsigned char* s, int i, int n)
{
    // The lead byte decides how many continuation bytes must follow. C0 and C1 could only start
    // overlong forms and 80 to BF cannot start a sequence, so both fall through to 0, as does
    // everything above F4.
    const unsigned char c = s[i];
    if (c < 0x80)
        return (c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D) ? 1 : 0;
    // The test against n comes first, so a sequence cut off at the end of the text is rejected
    // without reading past it.
    auto cont = [&](int k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const unsigned char c1 = s[i + 1];
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))
            return 0; // overlong, or a surrogate
        if (c == 0xEF && c1 == 0xBF && (s[i + 2] == 0xBE || s[i + 2] == 0xBF))
            return 0; // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const unsigned char c1 = s[i + 1];
        // The first test refuses overlong forms, the second code points above U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

// Looks only at the known names of the same length and returns the shared constant on a match,
// otherwise a fresh copy of the name. A new entry must go among those of its length, or the range
// for that length would also span entries of other lengths, and memcmp could read past a shorter
// one.
QByteArray AttributeName(const char* name)
{
    // In order of length; constants of static data, shared without a reference count.
    static const QByteArray known[] = {
        QByteArrayLiteral("d"),
        QByteArrayLiteral("r"),
        QByteArrayLiteral("x"),
        QByteArrayLiteral("y"),
        QByteArrayLiteral("cx"),
        QByteArrayLiteral("cy"),
        QByteArrayLiteral("dy"),
        QByteArrayLiteral("id"),
        QByteArrayLiteral("rx"),
        QByteArrayLiteral("ry"),
        QByteArrayLiteral("x1"),
        QByteArrayLiteral("x2"),
        QByteArrayLiteral("y1"),
        QByteArrayLiteral("y2"),
        QByteArrayLiteral("fill"),
        QByteArrayLiteral("width"),
        QByteArrayLiteral("xmlns"),
        QByteArrayLiteral("height"),
        QByteArrayLiteral("offset"),
        QByteArrayLiteral("points"),
        QByteArrayLiteral("stroke"),
        QByteArrayLiteral("display"),
        QByteArrayLiteral("opacity"),
        QByteArrayLiteral("version"),
        QByteArrayLiteral("fill-rule"),
        QByteArrayLiteral("font-size"),
        QByteArrayLiteral("transform"),
        QByteArrayLiteral("font-style"),
        QByteArrayLiteral("stop-color"),
        QByteArrayLiteral("xlink:href"),
        QByteArrayLiteral("font-family"),
        QByteArrayLiteral("font-weight"),
        QByteArrayLiteral("startOffset"),
        QByteArrayLiteral("text-anchor"),
        QByteArrayLiteral("xmlns:xlink"),
        QByteArrayLiteral("fill-opacity"),
        QByteArrayLiteral("font-stretch"),
        QByteArrayLiteral("stop-opacity"),
        QByteArrayLiteral("stroke-width"),
        QByteArrayLiteral("gradientUnits"),
        QByteArrayLiteral("letter-spacing"),
        QByteArrayLiteral("stroke-linecap"),
        QByteArrayLiteral("stroke-opacity"),
        QByteArrayLiteral("stroke-linejoin"),
        QByteArrayLiteral("text-decoration"),
        QByteArrayLiteral("gradientTransform"),
    };
    // Has to be at least the length of the longest entry, "gradientTransform", because the lengths
    // index the array below.
    constexpr size_t longest = 17;
    // Per length, the first entry of that length and the one after the last.
    static const std::array<std::pair<int, int>, longest + 1> ranges = [] {
        std::array<std::pair<int, int>, longest + 1> r{};
        const int n = int(sizeof(known) / sizeof(known[0]));
        // Walking backwards, the first entry met of a length sets the end and each further one
        // moves the start down. The four names of one letter give 0 to 4, the ten of two letters 4
        // to 14. A length without entries stays 0 to 0, so its loop does not run.
        for (int i = n - 1; i >= 0; --i) {
            auto& range = r[size_t(known[i].size())];
            range.first = i;
            if (range.second == 0)
                range.second = i + 1;
        }
        return r;
    }();
    const size_t length = std::strlen(name);
    if (length <= longest)
        for (int i = ranges[length].first; i < ranges[length].second; ++i)
            if (std::memcmp(known[i].constData(), name, length) == 0)
                return known[i];
    return QByteArray(name);
}

Node::~Node() = default;

QByteArray Node::AttributeBytes(const QByteArray& key) const
{
    const auto it = attributes.find(key);
    return it == attributes.end() ? QByteArray() : it->second.toByteArray();
}

void Node::Write(QIODevice* device, ProgressData* progress, int depth) const
{
    QByteArray text;
    text.reserve(256);
    appendStart(text, depth, name);
    AppendAttributes(*this, text, device, progress);
    text += "/>\n";
    WriteBytes(device, text);
}

// With several "defs" the one added last comes first, and it is then the one FindOrCreateDefs
// returns.
void GroupNode::AddChild(const NodePtr& child)
{
    if (child->name == "defs")
        children.push_front(child);
    else
        children.push_back(child);
}

// Writes the start tag, the children one level deeper and the end tag. The progress is divided
// evenly among the children, 0.25 each for four of them, while the group's own attributes get
// none. A group without children still gets both tags.
void GroupNode::Write(QIODevice* device, ProgressData* progress, int depth) const
{
    QByteArray text;
    appendStart(text, depth, name);
    AppendAttributes(*this, text, device, nullptr);
    text += ">\n";
    WriteBytes(device, text);
    {
        ProgressStage stage(progress);
        const double share = children.empty() ? 1.0 : 1.0 / double(children.size());
        for (const NodePtr& child : children) {
            if (progress)
                progress->setNextWeight(share);
            child->Write(device, progress, depth + 1);
        }
    }
    text.clear();
    text.append(3 * depth, ' ');
    text += "</";
    text += name;
    text += ">\n";
    WriteBytes(device, text);
}

// A run without attributes needs no element around it: its escaped characters go out as an
// indented line inside the parent.
void Tspan::Write(QIODevice* device, ProgressData* progress, int depth) const
{
    ProgressStage stage(progress);
    const QByteArray body = EscapeText(Utf8(text), false);
    QByteArray out;
    if (attributes.empty()) {
        out.append(3 * depth, ' ');
        out += body;
        out += '\n';
        WriteBytes(device, out);
        return;
    }
    appendStart(out, depth, name);
    AppendAttributes(*this, out, device, nullptr);
    out += '>';
    out += body;
    out += "</";
    out += name;
    out += ">\n";
    WriteBytes(device, out);
}

// Returns null if the root is null or not a group. A child that is named "defs" but is a plain
// Node is passed over, since nothing can be added to it.
GroupPtr FindOrCreateDefs(const NodePtr& root)
{
    auto* group = dynamic_cast<GroupNode*>(root.get());
    if (!group)
        return {};
    for (const NodePtr& child : group->children)
        if (child->name == "defs")
            if (GroupPtr defs = std::dynamic_pointer_cast<GroupNode>(child))
                return defs;
    GroupPtr defs = std::make_shared<GroupNode>("defs");
    group->AddChild(defs);
    return defs;
}

GroupNode* DocumentWriter::BeginDocument()
{
    // Whatever was still open is closed, so after this call the root is the only open group, also
    // on a second call.
    openGroups.clear();
    if (!root) {
        auto svg = std::make_shared<GroupNode>("svg");
        svg->SetAttribute("version", QByteArrayLiteral("1.1"));
        svg->SetAttribute("xmlns", QByteArrayLiteral("http://www.w3.org/2000/svg"));
        svg->SetAttribute("xmlns:xlink", QByteArrayLiteral("http://www.w3.org/1999/xlink"));
        root = svg;
    }
    // The static cast holds because root is set nowhere but above, to a GroupNode.
    GroupPtr group = std::static_pointer_cast<GroupNode>(root);
    openGroups.push_back(group);
    return group.get();
}

GroupNode* DocumentWriter::BeginGroup()
{
    auto group = std::make_shared<GroupNode>("g");
    // Attached before it is opened. The other way round the group would be the innermost open one
    // and become its own child, a cycle of shared pointers that is never freed. BeginText and
    // BeginTextPath keep the same order.
    attach(group);
    openGroups.push_back(group);
    return group.get();
}

Text* DocumentWriter::BeginText()
{
    auto text = std::make_shared<Text>();
    attach(text);
    openGroups.push_back(text);
    return text.get();
}

TextOnPath* DocumentWriter::BeginTextPath()
{
    auto path = std::make_shared<TextOnPath>();
    attach(path);
    openGroups.push_back(path);
    return path.get();
}

GroupNode* DocumentWriter::BeginDefs()
{
    // A document begun here stays open when the matching EndDefs closes "defs", so nodes added
    // afterwards go into the root.
    if (!root)
        BeginDocument();
    GroupPtr defs = FindOrCreateDefs(root);
    openGroups.push_back(defs);
    return defs.get();
}

Path* DocumentWriter::AddPath()
{
    auto path = std::make_shared<Path>();
    attach(path);
    return path.get();
}

Tspan* DocumentWriter::AddTspan(const QString& text)
{
    auto span = std::make_shared<Tspan>(text);
    attach(span);
    return span.get();
}

Node* DocumentWriter::AddNode(const QByteArray& name)
{
    auto node = std::make_shared<Node>(name);
    attach(node);
    return node.get();
}

void DocumentWriter::attach(const NodePtr& node)
{
    if (!openGroups.empty())
        openGroups.back()->AddChild(node);
    else
        orphans.push_back(node);
}

void DocumentWriter::close()
{
    if (!openGroups.empty())
        openGroups.pop_back();
}

void DocumentWriter::WriteDocument(QIODevice* device, ProgressData* progress) const
{
    WriteBytes(device, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"));
    if (!root)
        return;
    GradientCollection gradients;
    const NodePtr prepared = PrepareTree(root, gradients);
    // Has to come before the write, because the gradients become part of the prepared tree.
    // Without a root the file holds the declaration line only.
    WriteGradients(gradients, prepared);
    prepared->Write(device, progress, 0);
}

namespace {

// Writes |value| rounded to six significant digits in the fixed form the toolkit's general
// format picks for decimal exponents -4 to 5, with the digits of the exact binary value and ties
// rounded away from zero, as the toolkit's conversion does. Returns the length, or 0 for a value
// outside that range (the caller then asks the toolkit).
int fixedSixDigits(double value, char* out)
{
    const double a = std::fabs(value);
    if (!(a >= 5e-7 && a < 1e6))
        return 0;
    int binaryExponent = 0;
    // The fraction lies in [0.5, 1), so times 2^53 it is a whole number and nothing is lost; all
    // further steps are integer arithmetic.
    const double fraction = std::frexp(a, &binaryExponent);
    // a = mantissa x 2^e exactly.
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    const int e = binaryExponent - 53;
    // floor(log10(a)) or one below it; corrected below on the exact digits.
    int decimal = int(std::floor(double(binaryExponent - 1) * 0.30102999566398120));
    static constexpr uint64_t powersOfFive[] = {1,       5,        25,        125,        625,
                                                3125,    15625,    78125,     390625,     1953125,
                                                9765625, 48828125, 244140625, 1220703125, 6103515625};
    uint64_t digits = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // a x 10^scale = mantissa x 5^scale x 2^(scale + e), which holds six integer digits when
        // the decimal exponent is right.
        const int scale = 5 - decimal;
        if (scale < 0 || scale > 14)
            return 0;
        // At most 2^53 times 5^14, about 2^86, which fits into 128 bits.
        const unsigned __int128 n = static_cast<unsigned __int128>(mantissa) * powersOfFive[scale];
        // Below a million the 53-bit mantissa leaves a binary fraction: the shift is to the right.
        const int k = -(scale + e);
        if (k < 1 || k > 120)
            return 0;
        const unsigned __int128 whole = n >> k;
        const unsigned __int128 rest = n - (whole << k);
        // The remainder is at least half a unit. The sign is handled separately, so rounding up
        // the magnitude is rounding away from zero.
        const bool up = rest >= (static_cast<unsigned __int128>(1) << (k - 1));
        if (whole < 100000) {
            --decimal;
            continue;
        }
        // The estimate was one too low. For 12.5 it is 0, which scales to 1250000; with 1 the
        // scale becomes 4 and the digits 125000.
        if (whole > 999999) {
            ++decimal;
            continue;
        }
        digits = uint64_t(whole) + (up ? 1 : 0);
        break;
    }
    if (digits == 0)
        return 0;
    // Rounding carried into a seventh digit. 9.9999995 becomes 100000 with exponent 1 and prints
    // as "10"; 999999.5 gets exponent 6, which the next test hands back to the caller.
    if (digits == 1000000) {
        digits = 100000;
        ++decimal;
    }
    if (decimal < -4 || decimal > 5)
        return 0;
    char text[6];
    for (int i = 5; i >= 0; --i) {
        text[i] = char('0' + digits % 10);
        digits /= 10;
    }
    int count = 6;
    while (count > 1 && text[count - 1] == '0')
        --count;
    char* p = out;
    if (value < 0)
        *p++ = '-';
    // The number of digits before the decimal point. 12.5 has the digits "125" and point 2.
    // 0.0001234 has exponent -4 and point -3, hence three zeros after "0.". If the point lies
    // beyond the digits kept, zeros fill the gap.
    const int point = decimal + 1;
    if (point <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -point; ++i)
            *p++ = '0';
        for (int i = 0; i < count; ++i)
            *p++ = text[i];
    } else if (point >= count) {
        for (int i = 0; i < count; ++i)
            *p++ = text[i];
        for (int i = count; i < point; ++i)
            *p++ = '0';
    } else {
        for (int i = 0; i < point; ++i)
            *p++ = text[i];
        *p++ = '.';
        for (int i = point; i < count; ++i)
            *p++ = text[i];
    }
    return int(p - out);
}

} // namespace

// Tries the cheap ways first: zero and values that are not finite, then whole numbers, then
// fixedSixDigits. What is left, such as 0.00001 or 2500000, goes to Qt's general format. The
// buffer is ample: the longest text put into it is a sign, "0.", three zeros and six digits.
void AppendNumber(QByteArray& out, double value)
{
    // Also -0, which would print with its sign.
    if (!std::isfinite(value) || value == 0.0) {
        out += '0';
        return;
    }
    char buffer[24];
    // Whole numbers below a million print as their digits in the general form too.
    if (std::fabs(value) < 1e6 && value == std::trunc(value)) {
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), int64_t(value));
        out.append(buffer, int(r.ptr - buffer));
        return;
    }
    if (const int length = fixedSixDigits(value, buffer)) {
        out.append(buffer, length);
        return;
    }
    out += QByteArray::number(value, 'g', 6);
}

QByteArray Number(double value)
{
    QByteArray out;
    AppendNumber(out, value);
    return out;
}

// In an SVG transform list the rightmost entry acts on the points first, so the appended text
// applies inside the transforms already there.
void AppendTransform(Node& node, const QByteArray& text)
{
    QByteArray transform = node.AttributeBytes("transform");
    if (!transform.isEmpty())
        transform += ' ';
    node.SetAttribute("transform", transform + text);
}

QByteArray Utf8(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (!c.isSurrogate()) {
            kept += c;
        }
    }
    return kept.toUtf8();
}

void WriteBytes(QIODevice* device, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (!device || device->write(bytes) != bytes.size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

// Takes text that is not escaped yet: an "&amp;" in the input comes out as "&amp;amp;". Runs of
// bytes that need no change are copied in one piece, and only the bytes between them are handled
// singly.
QByteArray EscapeText(const QByteArray& utf8, bool attribute)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.constData());
    const int n = utf8.size();
    // Printable ASCII but the markup characters is copied as it is; most texts are nothing else
    // and are returned shared.
    auto plain = [attribute](unsigned char c) {
        return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && !(attribute && c == '"');
    };
    int i = 0;
    while (i < n && plain(s[i]))
        ++i;
    if (i == n)
        return utf8;
    QByteArray out;
    out.reserve(n + 16);
    // Bytes from `run` to i are written as they are.
    int run = 0;
    auto flush = [&] {
        if (i > run)
            out.append(utf8.constData() + run, i - run);
    };
    while (i < n) {
        if (plain(s[i])) {
            ++i;
            continue;
        }
        const int length = allowedSequence(s, i, n);
        // A valid sequence of several bytes stays in the current run and is copied with it.
        if (length > 1) {
            i += length;
            continue;
        }
        flush();
        if (length == 1) {
            switch (s[i]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            // Keeps "]]>" out of character data.
            case '>':
                out += "&gt;";
                break;
            // Reached for attribute values only; in character data the quote counts as plain.
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\r':
                out += attribute ? "&#13;" : "\r";
                break;
            default:
                out += char(s[i]);
                break;
            }
        }
        // Moves on by one byte, whether it was replaced or left out. After a broken sequence the
        // next byte is therefore judged afresh: of E2 41 only the E2 is lost and the "A" stays.
        run = ++i;
    }
    flush();
    return out;
}

} // namespace Zenfa::Document::FileFormat::SVG
