/*
 * Checks that ReadDocument turns the bytes behind an SvgFileStruct into the expected tree of
 * elements, attributes and value items. Fixed texts go through Loaded, and dump flattens the tree
 * into one line that a table can hold. Long values stay in the tree as FileDataRef ranges, so the
 * stream has to live until the last ReadValueBytes call for that tree. The last test compares
 * random documents as two event lists, one from QXmlStreamReader and one from the tree.
 */
#include "formats/svg/XmlReader.h"

#include "formats/FileFormatError.h"
#include "formats/svg/SvgFileStruct.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <random>

using namespace Zenfa::Document::FileFormat;

namespace {

// The tree as text: an element is name{key=value;...}(child,...), a value item its bytes in
// quotes, an attribute range @position+length.
QByteArray dump(SvgFileStruct& file, const XmlDataPtr& item)
{
    if (!item)
        return "null";
    // A valid value marks an item of character data; ReadValueBytes gives its bytes whether the
    // tree holds them or only a range.
    const QVariant value = item->GetValue();
    if (value.isValid())
        return "'" + file.ReadValueBytes(value) + "'";
    QByteArray out = item->GetName();
    if (item->GetAttributeCount() > 0) {
        out += "{";
        // Attributes come in the order of their keys, not of the text: version, encoding and
        // standalone print as encoding, standalone, version.
        for (int i = 0; i < item->GetAttributeCount(); ++i) {
            const QByteArray key = item->GetAttributeName(i);
            const QVariant v = item->GetAttribute(key);
            out += (i ? ";" : "") + key + "=";
            if (v.userType() == qMetaTypeId<SVG::FileDataRef>()) {
                const auto r = v.value<SVG::FileDataRef>();
                out += "@" + QByteArray::number(qulonglong(r.position)) + "+" +
                       QByteArray::number(qulonglong(r.length));
            } else {
                out += v.toByteArray();
            }
        }
        out += "}";
    }
    if (item->GetChildCount() > 0) {
        out += "(";
        for (int i = 0; i < item->GetChildCount(); ++i)
            out += (i ? "," : "") + dump(file, item->GetChildAt(i));
        out += ")";
    }
    return out;
}

struct Loaded {
    // Members are initialized in the order of their declaration, so bytes must stand before buffer
    // and buffer before file. The comma expression opens the device before SvgFileStruct receives
    // it.
    explicit Loaded(const QByteArray& text)
        : bytes(text), buffer(&bytes), file((buffer.open(QIODevice::ReadOnly), &buffer))
    {
    }
    QByteArray bytes;
    QBuffer buffer;
    SvgFileStruct file;
};

QByteArray nested(int depth)
{
    return QByteArray("<g>").repeated(depth) + QByteArray("</g>").repeated(depth);
}

} // namespace

TEST(SvgXmlReader, Documents)
{
    // The two lengths stand on either side of the limit: 256 bytes are kept in the tree, one more
    // makes a range. Its position is 6 because the tag up to and including the quote takes bytes 0
    // to 5.
    const QByteArray a256(256, 'a');
    const QByteArray a257(257, 'a');
    // The leading / is the root's own name, so a tree of just / means that nothing was kept. The
    // error rows differ in reach: a blank between / and > loses the b after it too, while an
    // unquoted value of two bytes drops b and its sibling c, and reading goes on with d.
    const struct {
        const char* name;
        QByteArray text;
        QByteArray tree;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<svg/>", "/(svg)"},
        {"declaration keeps three attributes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" foo=\"x\" standalone='no'?>\n<svg/>",
         "/(XMLDecl{encoding=UTF-8;standalone=no;version=1},svg)"},
        {"declaration not closed by ?> ends the document", "<?xml version=\"1.0\"><svg/>", "/"},
        {"256 bytes stay a value", "<a v=\"" + a256 + "\"/>", "/(a{v=" + a256 + "})"},
        {"257 bytes become a range after the quote", "<a v=\"" + a257 + "\"/>", "/(a{v=@6+257})"},
        {"quotes inside the other quotes", "<a x='say \"hi\"' y=\"it's\"/>", "/(a{x=say \"hi\";y=it's})"},
        {"a later attribute replaces an earlier one", "<a x='1' x='2'/>", "/(a{x=2})"},
        {"blank between / and > fails", "<a/ ><b/>", "/"},
        {"two-byte unquoted value skips the parent's rest", "<r><a/><b x=12 y='1'/><c/></r><d/>",
         "/(r(a),d)"},
        {"one-byte unquoted value before >", "<r><b x=1></b></r>", "/(r(b))"},
        {"blanks and text are values, line feeds and tabs are not", "<a>\n\t hello <b/> </a>",
         "/(a(' hello ',b,' '))"},
        {"comments, empty too", "<a><!----><!-- x --></a>", "/(a('',' x '))"},
        {"CDATA ending in ]", "<a><![CDATA[x]<y]]]></a>", "/(a(CDATA('x]<y]')))"},
        {"DOCTYPE with an internal subset", "<!DOCTYPE svg [ <!ENTITY e \"a>b\"> ]><svg/>", "/(DOCTYPE,svg)"},
        {"non-ASCII character data", "<t>\xC3\x84rger</t>", "/(t('\xC3\x84rger'))"},
        {"unknown markup is skipped", "<?php echo 1 ?><!ELEMENT x><svg><?pi?></svg>", "/(svg)"},
        {"foreign end tags are skipped", "<a><b></c>text</b></a>", "/(a(b))"},
        {"prefixes and references stay", "<svg:rect xlink:href='#a' t=\"&amp;\"/>",
         "/(svg:rect{t=&amp;;xlink:href=#a})"},
        {"names", "<a_1.b-c :x='1'/>", "/(a_1.b-c{:x=1})"},
        {"end of data in text ends quietly", "<a/>tail", "/(a)"},
        {"deepest nesting", nested(MaxXmlDepth),
         QByteArray("/") + QByteArray("(g").repeated(MaxXmlDepth) + QByteArray(")").repeated(MaxXmlDepth)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded in(c.text);
        EXPECT_EQ(dump(in.file, ReadDocument(in.file)), c.tree);
    }
}

TEST(SvgXmlReader, VersionIsADouble)
{
    Loaded in("<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>");
    const XmlDataPtr root = ReadDocument(in.file);
    const QVariant version = root->GetChild("XMLDecl")->GetAttribute("version");
    EXPECT_EQ(version.userType(), int(QMetaType::Double));
    EXPECT_EQ(version.toDouble(), 1.0);
    EXPECT_EQ(root->GetChild("XMLDecl")->GetAttribute("encoding").userType(), int(QMetaType::QByteArray));
}

TEST(SvgXmlReader, Failures)
{
    // MaxXmlDepth + 1 is one level past the deepest nesting that Documents accepts. In the DOCTYPE
    // text the > stands inside the open bracket and so does not close the declaration.
    for (const QByteArray& text :
         {QByteArray("<a><b>"), QByteArray("<a x='1"), QByteArray("<a><!-- x"), QByteArray("<a><![CDATA[x]]"),
          QByteArray("<!DOCTYPE [ >"), nested(MaxXmlDepth + 1), QByteArray("<g>").repeated(100000)}) {
        SCOPED_TRACE(text.left(40).constData());
        Loaded in(text);
        try {
            ReadDocument(in.file);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Read error!"));
        }
    }
}

TEST(SvgXmlReader, ElementsById)
{
    // Two elements share each of x and y, and the one that ends last keeps the id: b ends before
    // the a around it, c before d. The id of 300 bytes is too long to be held as a value, yet the
    // map's key is its bytes.
    Loaded in("<a id='x'><b id='x'/></a><c id='y'/><d id='y'/><e id='" + QByteArray(300, 'z') + "'/>");
    ReadDocument(in.file);
    ASSERT_EQ(in.file.elementsById.size(), 3u);
    EXPECT_EQ(in.file.elementsById["x"]->GetName(), QByteArray("a"));
    EXPECT_EQ(in.file.elementsById["y"]->GetName(), QByteArray("d"));
    EXPECT_EQ(in.file.elementsById[QByteArray(300, 'z')]->GetName(), QByteArray("e"));
}

TEST(SvgXmlReader, ValueBytesOfARangeLeaveThePosition)
{
    Loaded in("<a>hello</a>");
    in.file.Seek(2);
    EXPECT_EQ(in.file.ReadValueBytes(QVariant::fromValue(SVG::FileDataRef{3, 5})), QByteArray("hello"));
    EXPECT_EQ(in.file.GetPos(), 2);
    // Short and out-of-file ranges give nothing.
    EXPECT_EQ(in.file.ReadValueBytes(QVariant::fromValue(SVG::FileDataRef{10, 5})), QByteArray());
    // A sum of position and length would wrap round here and in the next check: ~0 + 5 gives 4 and
    // 1 + ~0 gives 0, both of which look like ends inside the 12 bytes.
    EXPECT_EQ(in.file.ReadValueBytes(QVariant::fromValue(SVG::FileDataRef{~0ull, 5})), QByteArray());
    EXPECT_EQ(in.file.ReadValueBytes(QVariant::fromValue(SVG::FileDataRef{1, ~0ull})), QByteArray());
    EXPECT_EQ(in.file.ReadValueBytes(QByteArray("abc")), QByteArray("abc"));
}

// The stream reads ahead in blocks of 64 KiB: names, short and long values and the pushed-back
// byte after a name fall on each side of a block's end as the padding shifts them.
TEST(SvgXmlReader, ItemsAcrossReadAheadBlocks)
{
    const QByteArray tail = "<rect id='abc' width=\"12\" d='" + QByteArray(300, 'p') + "'>text</rect>";
    // The padding is 65213 + shift bytes long, so the first block ends 323 - shift bytes into the
    // tail: within the run of p at shift 0, just before the rect tag at 323, and in the padding's
    // last bytes after that.
    for (int shift = 0; shift < 330; ++shift) {
        SCOPED_TRACE(shift);
        const QByteArray padding = "<!--" + QByteArray(65536 - 330 + shift, '-') + "-->";
        Loaded in(padding + tail);
        const XmlDataPtr root = ReadDocument(in.file);
        ASSERT_EQ(root->GetChildCount(), 2);
        // Item 0 is the padding comment. The 29 is the length of the tail up to and including the
        // quote that opens d's value.
        EXPECT_EQ(dump(in.file, root->GetChildAt(1)),
                  "rect{d=@" + QByteArray::number(padding.size() + 29) + "+300;id=abc;width=12}('text')");
        ASSERT_EQ(in.file.elementsById.count("abc"), 1u);
    }
}

namespace {

QString randomText(std::mt19937& rng, int maxLength, const char* excluded)
{
    // At least one character is drawn, so no text is empty, and maxLength must be 1 or more.
    // Excluded characters are drawn again and do not count towards the length.
    std::uniform_int_distribution<int> length(1, maxLength);
    std::uniform_int_distribution<int> ch(0x20, 0x7E);
    QString out;
    const int n = length(rng);
    while (out.size() < n) {
        const char c = char(ch(rng));
        if (!strchr(excluded, c))
            out += QLatin1Char(c);
    }
    return out;
}

QString randomName(std::mt19937& rng)
{
    // Only the first character can be a capital, so a name can never be CDATA, by which ourEvents
    // recognizes a CDATA section. The sizeof minus 1 leaves out the closing zero.
    static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const char rest[] = "abcdefghijklmnopqrstuvwxyz0123456789-._";
    QString name{QLatin1Char(first[rng() % (sizeof(first) - 1)])};
    for (int i = int(rng() % 8); i > 0; --i)
        name += QLatin1Char(rest[rng() % (sizeof(rest) - 1)]);
    return name;
}

// Characters the writer would escape, so that the file holds exactly the generated text.
constexpr const char* kEscaped = "&<>\"'";

void writeElement(QXmlStreamWriter& w, std::mt19937& rng, int depth)
{
    w.writeStartElement(randomName(rng));
    QSet<QString> used;
    for (int i = int(rng() % 4); i > 0; --i) {
        const QString name = randomName(rng);
        // A repeated name would make the text invalid XML, which the toolkit's reader rejects.
        if (used.contains(name))
            continue;
        used.insert(name);
        w.writeAttribute(name, randomText(rng, rng() % 3 == 0 ? 600 : 20, kEscaped));
    }
    bool lastWasText = false;
    const int children = depth > 0 ? int(rng() % 4) : 0;
    for (int i = 0; i < children; ++i) {
        switch (rng() % 4) {
        case 0:
            // Two runs of characters in a row would stand in the file as one text, so the second
            // is left out; the continue keeps lastWasText set for the next turn.
            if (!lastWasText)
                w.writeCharacters(randomText(rng, 40, kEscaped));
            lastWasText = true;
            continue;
        case 1:
            // XML forbids two dashes within a comment and a dash at its end, so the dash is
            // excluded as well.
            w.writeComment(randomText(rng, 30, "&<>\"'-"));
            break;
        case 2:
            w.writeCDATA(randomText(rng, 30, kEscaped));
            break;
        default:
            writeElement(w, rng, depth - 1);
        }
        lastWasText = false;
    }
    w.writeEndElement();
}

QByteArray randomDocument(unsigned seed, int depth)
{
    std::mt19937 rng(seed);
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    // A chain for the depth, then random content.
    for (int i = 0; i < depth; ++i)
        w.writeStartElement(QStringLiteral("g"));
    writeElement(w, rng, 5);
    for (int i = 0; i < depth; ++i)
        w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QStringList toolkitEvents(const QByteArray& bytes)
{
    QStringList out;
    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute& a : r.attributes())
                attributes << a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString();
            // Both lists sort the joined name=value strings. The tree's order by key would not
            // match: a stands before a-b as a key, but a-b=1 sorts before a=1, since - comes
            // before =.
            attributes.sort();
            out << QStringLiteral("<") + r.qualifiedName().toString() + QLatin1Char(' ') +
                       attributes.join(QLatin1Char(' '));
            break;
        }
        case QXmlStreamReader::EndElement:
            out << QStringLiteral(">");
            break;
        // CDATA sections arrive as Characters too. Text, CDATA and comments all become V: lines,
        // so the comparison covers their content and order but not their kind.
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
            out << QStringLiteral("V:") + r.text().toString();
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so without this check a shortened list could pass as
    // complete.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

void ourEvents(SvgFileStruct& file, const XmlDataPtr& item, QStringList& out)
{
    const QVariant value = item->GetValue();
    if (value.isValid()) {
        out << QStringLiteral("V:") + QString::fromUtf8(file.ReadValueBytes(value));
        return;
    }
    // The text hangs below the CDATA item as its child. The item itself gives no line, because the
    // toolkit reports a section as text alone.
    if (item->GetName() == "CDATA") {
        ourEvents(file, item->GetChildAt(0), out);
        return;
    }
    QStringList attributes;
    for (int i = 0; i < item->GetAttributeCount(); ++i) {
        const QByteArray key = item->GetAttributeName(i);
        attributes << QString::fromUtf8(key + "=" + file.ReadValueBytes(item->GetAttribute(key)));
    }
    attributes.sort();
    out << QStringLiteral("<") + QString::fromUtf8(item->GetName()) + QLatin1Char(' ') +
               attributes.join(QLatin1Char(' '));
    for (int i = 0; i < item->GetChildCount(); ++i)
        ourEvents(file, item->GetChildAt(i), out);
    out << QStringLiteral(">");
}

} // namespace

TEST(SvgXmlReader, RandomDocumentsReadAsTheToolkitReadsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Every fifth seed adds a chain of 200 g elements, up to 206 levels with the random part,
        // which MaxXmlDepth must allow.
        const QByteArray bytes = randomDocument(seed, seed % 5 == 0 ? 200 : 0);
        const QStringList expected = toolkitEvents(bytes);
        for (bool fromFile : {false, true}) {
            std::unique_ptr<QIODevice> device;
            QByteArray copy = bytes;
            if (fromFile) {
                auto file = std::make_unique<QFile>(dir.filePath(QStringLiteral("doc%1.svg").arg(seed)));
                ASSERT_TRUE(file->open(QIODevice::WriteOnly));
                file->write(bytes);
                file->close();
                ASSERT_TRUE(file->open(QIODevice::ReadOnly));
                device = std::move(file);
            } else {
                device = std::make_unique<QBuffer>(&copy);
                device->open(QIODevice::ReadOnly);
            }
            SvgFileStruct file(device.get());
            const XmlDataPtr root = ReadDocument(file);
            ASSERT_EQ(root->GetChildAt(0)->GetName(), QByteArray("XMLDecl"));
            QStringList actual;
            for (int i = 1; i < root->GetChildCount(); ++i)
                ourEvents(file, root->GetChildAt(i), actual);
            EXPECT_EQ(actual, expected) << fromFile;
        }
    }
}
