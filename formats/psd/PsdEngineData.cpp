/*
 * Turns engine data text into a metadata tree and such a tree back into text. ParseEngineData
 * loads the item's bytes into an Input, and the parse then works on that buffer alone: nextToken
 * classifies what comes next, and parseDictionary and parseArray call each other and the value
 * readers, all moving one shared position. WriteEngineDataDictionary walks a tree the other way,
 * with the indentation kept in the EngineDataWriter and the helpers returning the bytes they
 * wrote. The type of a value decides its written form, so an int and a double of equal value come
 * out differently.
 */
#include "formats/psd/PsdEngineData.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace Zenfa::Document::FileFormat {

namespace {

enum class Token {
    // Only the end of the item gives this; a byte without meaning gives Ignored, so that the parse
    // loops go on after it.
    Nothing,
    Word,
    String,
    Name,
    DictionaryStart,
    DictionaryEnd,
    ArrayStart,
    ArrayEnd,
    Ignored
};

bool isSpace(uint8_t b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
}

// Bytes of 128 and up are no word characters, as in the C locale.
bool isWord(uint8_t b)
{
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
        return true;
    switch (b) {
    case '!':
    case '#':
    case '$':
    case '&':
    case '+':
    case '-':
    case '.':
    case '=':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

// The item's bytes, read from the stream at once: a byte at a time through the device costs more
// than the whole parse. Bytes past those the stream held and within the item's length are the
// stream's end, as a read of them would have been.
struct Input {
    const uint8_t* data;
    uint32_t available;
    uint32_t limit;
    uint32_t consumed;
};

bool more(const Input& r)
{
    return r.consumed < r.limit;
}

uint8_t take(Input& r)
{
    // Inside the item but past the bytes the stream held. Callers test the limit first, so
    // reaching the limit itself does not throw.
    if (r.consumed >= r.available)
        ThrowReadError();
    return r.data[r.consumed++];
}

void putBack(Input& r)
{
    --r.consumed;
}

// The next token; the bytes of a word, a name or a string are left for their readers. Never reads
// past the item: its end is no token.
Token nextToken(Input& r)
{
    while (more(r)) {
        const uint8_t b = take(r);
        if (isSpace(b))
            continue;
        if (isWord(b)) {
            putBack(r);
            return Token::Word;
        }
        switch (b) {
        case '(':
            return Token::String;
        case '[':
            return Token::ArrayStart;
        case ']':
            return Token::ArrayEnd;
        case '/':
        case '<':
        case '>': {
            if (!more(r))
                return b == '/' ? Token::Name : Token::Ignored;
            // A doubled byte makes one token: "<<" opens a dictionary. In "</Key" the slash is put
            // back, the "<" is Ignored and the next call returns Name.
            const uint8_t next = take(r);
            if (next == b)
                return b == '/' ? Token::Ignored : b == '<' ? Token::DictionaryStart : Token::DictionaryEnd;
            putBack(r);
            return b == '/' ? Token::Name : Token::Ignored;
        }
        default:
            return Token::Ignored;
        }
    }
    return Token::Nothing;
}

QByteArray readWord(Input& r)
{
    const uint32_t start = r.consumed;
    while (more(r)) {
        const uint8_t b = take(r);
        if (!isWord(b)) {
            putBack(r);
            break;
        }
    }
    return QByteArray(reinterpret_cast<const char*>(r.data + start), int(r.consumed - start));
}

QVariant readValue(Input& r)
{
    const QByteArray word = readWord(r);
    if (word.isEmpty())
        return {};
    bool ok = false;
    const int i = word.toInt(&ok, 10);
    if (ok)
        return i;
    const double d = word.toDouble(&ok);
    if (ok)
        return d;
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return word;
}

QChar escaped(uint8_t b)
{
    switch (b) {
    case 'b':
        return QChar(8);
    case 'f':
        return QChar(12);
    case 'n':
        return QChar(10);
    case 'r':
        return QChar(13);
    case 't':
        return QChar(9);
    default:
        return QChar(b);
    }
}

bool escapesHighByte(uint8_t b)
{
    return b == '(' || b == ')' || b == '\\';
}

// Starts after the opening parenthesis and takes the closing one as well. Text cut off by the
// item's limit is returned as far as it was read.
QString readString(Input& r)
{
    bool wide = false;
    // Without a mark both bytes belong to what follows, and the first may already be the closing
    // parenthesis, as in "()", so they are put back.
    if (r.limit - r.consumed >= 2) {
        const uint8_t first = take(r);
        const uint8_t second = take(r);
        wide = first == 0xFE && second == 0xFF;
        if (!wide) {
            putBack(r);
            putBack(r);
        }
    }
    QString text;
    int depth = 0;
    bool escape = false;
    while (more(r)) {
        const uint8_t b = take(r);
        // An escape covers one byte in wide strings too: 00 5C 28 gives "(". A backslash before a
        // line break drops the break. This test stands before the one for ")", so that an escaped
        // parenthesis does not end the string.
        if (escape) {
            if (b != '\n' && b != '\r')
                text.append(escaped(b));
            escape = false;
            continue;
        }
        // The end is a single byte even in a wide string, so it has to be found before a second
        // byte is taken for the unit.
        if (b == ')' && depth == 0)
            break;
        uint16_t c = b;
        if (wide) {
            if (!more(r))
                break;
            const uint8_t low = take(r);
            // A backslash byte before a parenthesis or a backslash at a unit's start escapes the
            // unit's high byte: the writer's form of units such as U+2985, whose plain high byte
            // would end the string.
            if (b == '\\' && escapesHighByte(low)) {
                if (!more(r))
                    break;
                text.append(QChar(uint16_t(low << 8 | take(r))));
                continue;
            }
            c = uint16_t(b << 8 | low);
        }
        if (c == '\\') {
            escape = true;
        } else if (c == ')') {
            if (depth == 0)
                break;
            text.append(QChar(')'));
            --depth;
        } else {
            // Balanced parentheses need no escape: in "(a(b)c)" the inner pair raises and lowers
            // depth, and the text is "a(b)c".
            if (c == '(')
                ++depth;
            text.append(QChar(c));
        }
    }
    return text;
}

ContainerNodePtr parseDictionary(Input& r, const QByteArray& name, int depth);

// Sorts the elements by kind: words and strings go into one data node, dictionaries into one
// container, both under the same key, so the order between the two kinds is lost. An empty part is
// not added, and an array cut off by the limit adds nothing.
void parseArray(Input& r, const QByteArray& key, const ContainerNodePtr& parent, int depth)
{
    auto values = std::make_shared<DataNode>(key);
    auto dictionaries = std::make_shared<ContainerNode>(key);
    int index = 0;
    while (more(r)) {
        switch (nextToken(r)) {
        case Token::String:
            values->AddValue(readString(r));
            break;
        case Token::Word:
            values->AddValue(readValue(r));
            break;
        case Token::DictionaryStart:
            dictionaries->AddContainer(
                parseDictionary(r, "[" + QByteArray::number(index++) + "]", depth + 1));
            break;
        case Token::ArrayEnd:
            if (!dictionaries->IsEmpty())
                parent->AddContainer(dictionaries);
            if (!values->IsEmpty())
                parent->AddData(values);
            return;
        default:
            break;
        }
    }
}

// Reads up to the matching ">>", whose "<<" has already been taken, or to the item's limit, and
// returns what it has. The caller adds the container only after the return, so an exception drops
// all levels read so far.
ContainerNodePtr parseDictionary(Input& r, const QByteArray& name, int depth)
{
    // The outermost dictionary has depth 0, so 64 further levels pass and the next one throws.
    // This bounds the recursion, since parseArray recurses only through here.
    if (depth > MaxEngineDataDepth)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    auto container = std::make_shared<ContainerNode>(name);
    // A value before the first name gets the dictionary's own name. A key also stays in force
    // after its value, until the next name replaces it.
    QByteArray key = name;
    while (more(r)) {
        switch (nextToken(r)) {
        case Token::String:
            container->AddData(MakeDataNode(key, readString(r)));
            break;
        case Token::Word:
            container->AddData(MakeDataNode(key, readValue(r)));
            break;
        case Token::Name:
            key = readWord(r);
            break;
        case Token::DictionaryStart:
            container->AddContainer(parseDictionary(r, key, depth + 1));
            break;
        case Token::ArrayStart:
            parseArray(r, key, container, depth);
            break;
        case Token::DictionaryEnd:
            return container;
        default:
            break;
        }
    }
    return container;
}

bool isArray(const QVariant& type)
{
    return type.toByteArray() == "Array";
}

uint32_t write(EngineDataWriter& w, const QByteArray& bytes)
{
    return uint32_t(w.stream.WriteData(bytes.constData(), bytes.size()));
}

uint32_t indent(EngineDataWriter& w)
{
    if (uint32_t(w.tabs.size()) < w.level)
        w.tabs = QByteArray(int(w.level + 1), '\t');
    return uint32_t(w.stream.WriteData(w.tabs.constData(), w.level));
}

uint32_t open(EngineDataWriter& w)
{
    const uint32_t n = indent(w) + write(w, "<<\n");
    // Raised after the line of "<<" and lowered in close before that of ">>", so the two share a
    // level and the contents stand one deeper.
    ++w.level;
    return n;
}

uint32_t close(EngineDataWriter& w)
{
    if (w.level > 0)
        --w.level;
    return indent(w) + write(w, ">>\n");
}

uint32_t writeKey(EngineDataWriter& w, const QByteArray& name)
{
    return indent(w) + write(w, "/" + name);
}

uint32_t writeString(EngineDataWriter& w, const QString& text)
{
    // The explicit length takes just the parenthesis and the two mark bytes. Plain ASCII is
    // written as UTF-16 too: "A)" becomes 28 FE FF 00 41 00 5C 29 29.
    QByteArray bytes("(\xFE\xFF", 3);
    for (QChar c : text) {
        const uint16_t u = c.unicode();
        // The escape is the backslash unit and one byte, the escaped character.
        const uint8_t high = uint8_t(u >> 8), low = uint8_t(u & 0xFF);
        if (u == '(' || u == ')' || u == '\\') {
            bytes.append('\0');
            bytes.append('\\');
            bytes.append(char(u));
        } else if (high == ')' || (high == '\\' && escapesHighByte(low))) {
            // A plain high byte ")" would end the string, and a plain high byte backslash before
            // one of these bytes would read as an escape: both get a backslash byte before them.
            bytes.append('\\');
            bytes.append(char(high));
            bytes.append(char(low));
        } else {
            bytes.append(char(u >> 8));
            bytes.append(char(u & 0xFF));
        }
    }
    bytes.append(')');
    return write(w, bytes);
}

uint32_t writeValue(EngineDataWriter& w, const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Bool:
        return write(w, value.toBool() ? "true" : "false");
    case QMetaType::Int:
        return write(w, QByteArray::number(value.toInt()));
    case QMetaType::UInt:
        return write(w, QByteArray::number(value.toUInt()));
    case QMetaType::Double:
        return write(w, TrimmedEngineNumber(value.toDouble()));
    case QMetaType::Float:
        return write(w, TrimmedEngineNumber(double(value.toFloat())));
    case QMetaType::QString:
        return writeString(w, value.toString());
    default:
        return write(w, QByteArray::number(value.toInt()));
    }
}

uint32_t writeNode(EngineDataWriter& w, const DataNodePtr& node)
{
    uint32_t n = writeKey(w, node->Name()) + write(w, " ");
    if (isArray(node->GetAttribute("Type"))) {
        n += write(w, "[ ");
        for (const QVariant& value : node->Values())
            n += writeValue(w, value) + write(w, " ");
        n += write(w, "]\n");
    } else {
        n += writeValue(w, node->GetValue(0)) + write(w, "\n");
    }
    return n;
}

uint32_t writeContents(EngineDataWriter& w, const ContainerNodePtr& container);

uint32_t writeContainer(EngineDataWriter& w, const ContainerNodePtr& container)
{
    uint32_t n = writeKey(w, container->Name());
    if (!isArray(container->GetAttribute("Type"))) {
        n += write(w, "\n") + open(w) + writeContents(w, container) + close(w);
        return n;
    }
    n += write(w, " [\n");
    // Elements are written without their names, so only their order counts, and they stand at the
    // level of the key. Data nodes of an array container are not written.
    for (const ContainerNodePtr& child : container->Children())
        n += WriteEngineDataDictionary(w, child);
    return n + indent(w) + write(w, "]\n");
}

uint32_t writeContents(EngineDataWriter& w, const ContainerNodePtr& container)
{
    uint32_t n = 0;
    for (const DataNodePtr& node : container->Data())
        n += writeNode(w, node);
    for (const ContainerNodePtr& child : container->Children())
        n += writeContainer(w, child);
    return n;
}

} // namespace

void ParseEngineData(EngineDataReader& reader, const QByteArray& key, const ContainerNodePtr& parent)
{
    // The min keeps the subtraction from wrapping when consumed is already past the limit; the
    // length is then 0.
    const uint32_t length = reader.limit - std::min(reader.consumed, reader.limit);
    if (length == 0)
        return;
    const int64_t start = reader.stream.GetPos();
    // Read in blocks, so that a length beyond the stream's end costs no more than the stream.
    constexpr uint32_t block = 64 * 1024;
    std::vector<uint8_t> bytes;
    while (bytes.size() < length) {
        const size_t at = bytes.size();
        const size_t want = std::min<size_t>(length - at, block);
        bytes.resize(at + want);
        const int64_t got = reader.stream.ReadData(bytes.data() + at, int64_t(want));
        // A short read is no error yet: the parse may close its outer dictionary before the
        // missing bytes, and take throws only when it needs them. A negative result counts as 0
        // bytes.
        if (got < int64_t(want)) {
            bytes.resize(at + size_t(std::max<int64_t>(got, 0)));
            break;
        }
    }
    Input input{bytes.data(), uint32_t(bytes.size()), length, 0};
    const auto finish = [&] {
        reader.consumed += input.consumed;
        // The stream stands after the bytes the parse took, as if it had read them one by one.
        if (input.consumed < bytes.size())
            reader.stream.Seek(start + int64_t(input.consumed));
    };
    try {
        // Normally the outer "<<", used up here so that the parse starts inside it. An item of
        // blanks alone gives Nothing and adds no container.
        if (nextToken(input) != Token::Nothing)
            parent->AddContainer(parseDictionary(input, key, 0));
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

uint32_t WriteEngineDataDictionary(EngineDataWriter& writer, const ContainerNodePtr& container)
{
    return open(writer) + writeContents(writer, container) + close(writer);
}

QByteArray TrimmedEngineNumber(double value)
{
    const QByteArray s = QByteArray::number(value, 'f', 4);
    const int dot = s.indexOf('.');
    if (dot < 0)
        return s + ".0";
    const QByteArray whole = s.left(dot);
    QByteArray fraction = s.mid(dot + 1);
    while (fraction.size() > 1 && fraction.endsWith('0'))
        fraction.chop(1);
    // Tested before the whole part, so that 0 gives "0.0" and not ".0".
    if (fraction == "0")
        return whole + ".0";
    // Only a bare "0" is dropped: 0.25 gives ".25", while -0.25 stays "-0.25".
    if (whole == "0")
        return "." + fraction;
    return whole + "." + fraction;
}

} // namespace Zenfa::Document::FileFormat
