/*
 * Parses the SVG byte stream by recursive descent into an item tree and fills the file's id index
 * on the way. Classify consumes an opening mark and tells the kind of item, Item passes control to
 * the matching reader, and Content calls Item again for an element's children. A null item ends
 * the current level, whether it comes from an end tag, the end of the data or markup that does not
 * parse. The methods share one stream position, so each must put back the byte that the next one
 * expects.
 */
#include "formats/svg/XmlReader.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgFileStruct.h"

#include <string>

namespace Zenfa::Document::FileFormat {

using namespace XmlBytes;

namespace {

constexpr int MaxStoredValue = 256;

class Reader {
public:
    explicit Reader(SvgFileStruct& file) : f(file) {}

    XmlDataPtr Document()
    {
        f.Seek(0);
        uint8_t bom[3];
        // A file shorter than three bytes also takes the rewind, so bytes read while looking for
        // the mark are not lost.
        if (f.ReadData(bom, 3) != 3 || bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF)
            f.Seek(0);
        auto root = std::make_shared<XmlNodeData>(QByteArrayLiteral("/"));
        while (XmlDataPtr item = Item()) {
            root->AddChild(item);
            Register(item);
        }
        return root;
    }

private:
    enum Class { Element = 1, Declaration, CData, Comment, Doctype, EndTag, Text, End, Skipped };

    [[noreturn]] static void Fail() { ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!")); }

    uint8_t Byte() { return f.TakeByte(); }
    void Unget(uint8_t c) { f.Unget(c); }

    uint8_t SkipSpace()
    {
        uint8_t c = Byte();
        while (IsSpace(c))
            c = Byte();
        return c;
    }

    // Runs once an item is complete, so inner elements are registered before the one around them,
    // and of several items with the same id the last to finish stays in the index. Value items
    // have no attributes and drop out at the validity test.
    void Register(const XmlDataPtr& item)
    {
        const QVariant id = item->GetAttribute(QByteArrayLiteral("id"));
        if (id.isValid())
            f.elementsById[f.ReadValueBytes(id)] = item;
    }

    // Skips to the ">" of markup the reader does not know; the end of the data ends it quietly.
    Class SkipMarkup()
    {
        uint8_t c = 0;
        while (f.NextByte(c))
            if (c == '>')
                return Skipped;
        return End;
    }

    // On return the opening mark is consumed for Element, Declaration, CData and Comment, while
    // for Text and EndTag the bytes are back in the stream. Control bytes in front are dropped but
    // a space is printable: a line break and two spaces before a tag give a text item of two
    // spaces.
    Class Classify()
    {
        uint8_t c = 0;
        do {
            if (!f.NextByte(c))
                return End;
        } while (!IsPrintable(c));
        if (c != '<') {
            Unget(c);
            return Text;
        }
        uint8_t b = 0;
        if (!f.NextByte(b))
            return End;
        if (b == '/') {
            // Bytes come back in reverse order of putting back, so "/" goes first and Content then
            // reads "<" followed by "/".
            Unget(b);
            Unget(c);
            return EndTag;
        }
        if (b == '?') {
            char x[3];
            for (char& ch : x) {
                uint8_t n = 0;
                if (!f.NextByte(n))
                    return End;
                ch = char(n);
                if (n == '>')
                    return Skipped;
            }
            if (x[0] == 'x' && x[1] == 'm' && x[2] == 'l')
                return Declaration;
            return SkipMarkup();
        }
        if (b == '!') {
            char x[7];
            for (int i = 0; i < 7; ++i) {
                uint8_t n = 0;
                if (!f.NextByte(n))
                    return End;
                x[i] = char(n);
                // The test comes after two bytes because a comment's content starts right here;
                // reading all seven would swallow part of it.
                if (i == 1 && x[0] == '-' && x[1] == '-')
                    return Comment;
                if (n == '>')
                    return Skipped;
            }
            const QByteArray seven(x, 7);
            if (seven == "[CDATA[")
                return CData;
            if (seven == "DOCTYPE")
                return Doctype;
            return SkipMarkup();
        }
        Unget(b);
        return Element;
    }

    XmlDataPtr Item()
    {
        for (;;) {
            switch (Classify()) {
            case Element:
                return ReadElement();
            case Declaration:
                return ReadDeclaration();
            case CData: {
                auto item = std::make_shared<XmlNodeData>(QByteArrayLiteral("CDATA"));
                item->AddChild(std::make_shared<XmlSimpleData>(ReadUntil('>', ']')));
                return item;
            }
            case Comment:
                // A comment becomes a bare value item just like character data, whereas CDATA is
                // wrapped in a named item.
                return std::make_shared<XmlSimpleData>(ReadUntil('>', '-'));
            case Doctype:
                return ReadDoctype();
            case Text:
                return ReadText();
            case Skipped:
                continue;
            case EndTag:
            case End:
                return {};
            }
        }
    }

    // Returns an empty name when the next byte cannot start one. The byte that stops the name is
    // put back, but white space in front of it stays consumed. Bytes from 0x80 up end a name.
    QByteArray Name()
    {
        scratch.clear();
        uint8_t c = SkipSpace();
        for (;;) {
            const bool start = IsLetter(c) || c == ':' || c == '_';
            if (!(start || (!scratch.empty() && (IsDigit(c) || c == '-' || c == '.'))))
                break;
            scratch.push_back(char(c));
            c = Byte();
        }
        Unget(c);
        return QByteArray(scratch.data(), int(scratch.size()));
    }

    bool Attribute(QByteArray& name, QVariant& value)
    {
        name = Name();
        uint8_t c = SkipSpace();
        if (c != '=') {
            // This is the normal way out of an attribute list: the ">", "/" or "?" goes back for
            // the caller to judge.
            Unget(c);
            return false;
        }
        const uint8_t q = SkipSpace();
        if (q != '\'' && q != '"')
            return false;
        // Taken before the scan, so that it points at the first byte after the opening quote. A
        // value of 256 bytes is still copied; one of 257 becomes a range starting here.
        const int64_t p = f.GetPos();
        char stored[MaxStoredValue];
        const uint64_t n = f.ScanTo(q, stored, MaxStoredValue);
        if (n <= MaxStoredValue)
            value = QByteArray(stored, int(n));
        else
            value = QVariant::fromValue(SVG::FileDataRef{uint64_t(p), n});
        return true;
    }

    XmlDataPtr ReadElement()
    {
        // The root item does not count: 256 nested elements pass, and the 257th fails even if it
        // is empty, since the test precedes its name.
        if (depth >= MaxXmlDepth)
            Fail();
        auto item = std::make_shared<XmlNodeData>(Name());
        QByteArray key;
        QVariant value;
        // A repeated attribute overwrites the earlier one.
        while (Attribute(key, value))
            item->SetAttribute(key, value);
        const uint8_t c = SkipSpace();
        if (c == '>') {
            ++depth;
            Content(*item);
            --depth;
            return item;
        }
        if (c == '/' && Byte() == '>')
            return item;
        return {};
    }

    void Content(XmlNodeData& element)
    {
        while (XmlDataPtr child = Item()) {
            element.AddChild(child);
            Register(child);
        }
        // Whatever stopped the children, the stream is moved past this element's own end tag. End
        // tags with other names are skipped: in "<b></c></b>" the "</c>" ends the children and
        // "</b>" ends the element.
        for (;;) {
            while (Byte() != '<') {
            }
            const uint8_t c = Byte();
            if (c != '/') {
                // The byte may itself be the "<" of the end tag, as in "<</a>", so it has to be
                // looked at again.
                Unget(c);
                continue;
            }
            const QByteArray name = Name();
            while (Byte() != '>') {
            }
            if (name == element.name)
                return;
        }
    }

    XmlDataPtr ReadDeclaration()
    {
        auto item = std::make_shared<XmlNodeData>(QByteArrayLiteral("XMLDecl"));
        QByteArray key;
        QVariant value;
        while (Attribute(key, value)) {
            if (key == "version") {
                bool ok = false;
                const double version = f.ReadValueBytes(value).toDouble(&ok);
                // A version that is not a number is left out; "1.0" is stored as a double, unlike
                // the other two attributes, which keep the form they were read in.
                if (ok)
                    item->SetAttribute(key, version);
            } else if (key == "encoding" || key == "standalone") {
                item->SetAttribute(key, value);
            }
        }
        const uint8_t c = SkipSpace();
        if (c != '?') {
            Unget(c);
            return {};
        }
        const uint8_t e = Byte();
        if (e != '>') {
            Unget(e);
            return {};
        }
        return item;
    }

    // The range up to the first "<mark><mark>>", which is consumed and not counted.
    QVariant ReadUntil(uint8_t last, uint8_t mark)
    {
        const int64_t p = f.GetPos();
        uint64_t n = 0;
        int marks = 0;
        for (;;) {
            const uint8_t c = Byte();
            // More than two marks are accepted, and only the last two are left out of the length:
            // "]]]>" has counted three bytes at the ">", giving a range of one "]".
            if (c == last && marks >= 2)
                return QVariant::fromValue(SVG::FileDataRef{uint64_t(p), n - 2});
            marks = c == mark ? marks + 1 : 0;
            ++n;
        }
    }

    XmlDataPtr ReadDoctype()
    {
        for (uint8_t c = Byte(); c != '>'; c = Byte())
            if (c == '[')
                while (Byte() != ']') {
                }
        return std::make_shared<XmlNodeData>(QByteArrayLiteral("DOCTYPE"));
    }

    XmlDataPtr ReadText()
    {
        // Classify has put the first byte back, so this relies on GetPos treating such a byte as
        // unread.
        const int64_t p = f.GetPos();
        uint64_t n = 0;
        uint8_t c = 0;
        for (;;) {
            // Text that runs to the end of the data without a "<" gives no item, which ends the
            // level for the caller.
            if (!f.NextByte(c))
                return {};
            if (c == '<')
                break;
            ++n;
        }
        Unget(c);
        if (n == 0)
            return {};
        return std::make_shared<XmlSimpleData>(QVariant::fromValue(SVG::FileDataRef{uint64_t(p), n}));
    }

    SvgFileStruct& f;
    int depth = 0;
    // The bytes of the name being read, kept between names for its capacity.
    std::string scratch;
};

} // namespace

XmlDataPtr ReadDocument(SvgFileStruct& file)
{
    return Reader(file).Document();
}

} // namespace Zenfa::Document::FileFormat
