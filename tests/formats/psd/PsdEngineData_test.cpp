/*
 * Checks the engine data code in both directions: text to node tree through ParseEngineData, and
 * tree to text through WriteEngineDataDictionary. Small helpers run one parse or one write over an
 * in-memory buffer, and the tests compare the result with literal values or exact bytes. Seeded
 * random trees then go through both directions and are compared node by node. The last two tests
 * carry engine data inside a descriptor and hand the written text to the Python package psd_tools.
 */
#include "formats/psd/PsdEngineData.h"

#include "formats/BaseReadWrite.h"
#include "formats/FileFormatError.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include "tests/support/ChildProcess.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace Zenfa::Document::FileFormat;

namespace {

// The item parsed under "EngineData"; null when nothing was added.
ContainerNodePtr parse(const QByteArray& text, uint32_t limit = UINT32_MAX)
{
    // QBuffer works on a pointer to a non-const array that has to outlive it, so the const
    // argument is copied to a local.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    // The limit is clamped to the text's size, so with the default the reader never expects more
    // bytes than exist. Items longer than their stream need a reader built by hand, as in
    // StreamPositionAndItemsLongerThanTheStream.
    EngineDataReader reader{stream, std::min<uint32_t>(limit, uint32_t(text.size()))};
    auto parent = std::make_shared<ContainerNode>();
    ParseEngineData(reader, "EngineData", parent);
    return parent->Children().empty() ? nullptr : parent->Children()[0];
}

QByteArray written(const ContainerNodePtr& container, uint32_t level = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataWriter writer{stream, level};
    // The returned count has to match the bytes that reached the buffer; checking it here covers
    // every test that writes through this helper.
    const uint32_t n = WriteEngineDataDictionary(writer, container);
    EXPECT_EQ(n, uint32_t(bytes.size()));
    return bytes;
}

// Only the dictionary's inside, from the writer at level.
QByteArray writtenNode(const DataNodePtr& node, uint32_t level)
{
    // The container's name does not appear in the output, so any name will do. level must be at
    // least 1, because level - 1 is unsigned and would wrap at 0.
    auto container = std::make_shared<ContainerNode>("x");
    container->AddData(node);
    const QByteArray all = written(container, level - 1);
    const QByteArray open = QByteArray(int(level - 1), '\t') + "<<\n";
    // The opening line and the closing ">>" line have the same length, so one size trims both
    // ends. At level 2 the whole text is "\t<<\n\t\t/V .1\n\t>>\n"; open is 4 bytes, and cutting 4
    // from each end leaves "\t\t/V .1\n".
    return all.mid(open.size(), all.size() - 2 * open.size());
}

// Returns the first data node with the name, or null. Container children are not searched, so a
// key holding a dictionary is not found here but through child().
DataNodePtr data(const ContainerNodePtr& c, const char* name)
{
    for (const DataNodePtr& d : c->Data())
        if (d->Name() == name)
            return d;
    return nullptr;
}

ContainerNodePtr child(const ContainerNodePtr& c, const char* name)
{
    for (const ContainerNodePtr& d : c->Children())
        if (d->Name() == name)
            return d;
    return nullptr;
}

// Compares names, values and order, but not attributes: a parsed tree may differ from the built
// one in its "Type" marks and still pass. path only labels failures with the place in the tree.
void expectSameTree(const ContainerNodePtr& a, const ContainerNodePtr& b, const std::string& path = "")
{
    // A failed ASSERT returns from this call only; the callers up the recursion go on with their
    // next child. The size checks below are ASSERTs as well, because the loops index both trees
    // with one counter.
    ASSERT_TRUE(a && b) << path;
    EXPECT_EQ(a->Name(), b->Name()) << path;
    ASSERT_EQ(a->Data().size(), b->Data().size()) << path;
    for (size_t i = 0; i < a->Data().size(); ++i) {
        EXPECT_EQ(a->Data()[i]->Name(), b->Data()[i]->Name()) << path;
        ASSERT_EQ(a->Data()[i]->Values().size(), b->Data()[i]->Values().size())
            << path << "/" << a->Data()[i]->Name().toStdString();
        for (size_t v = 0; v < a->Data()[i]->Values().size(); ++v) {
            const QVariant& x = a->Data()[i]->Values()[v];
            const QVariant& y = b->Data()[i]->Values()[v];
            // QVariant's == converts between numeric types, so the int 1 equals the double 1.0.
            // The separate type check is what catches a number that came back as the other kind.
            EXPECT_EQ(x.type(), y.type()) << path << "/" << a->Data()[i]->Name().toStdString();
            EXPECT_EQ(x, y) << path << "/" << a->Data()[i]->Name().toStdString();
        }
    }
    ASSERT_EQ(a->Children().size(), b->Children().size()) << path;
    for (size_t i = 0; i < a->Children().size(); ++i)
        expectSameTree(a->Children()[i], b->Children()[i],
                       path + "/" + a->Children()[i]->Name().toStdString());
}

} // namespace

TEST(PsdEngineData, TypedValues)
{
    // The form of the token decides the type: 1 and -3 give an int, 2.5 and 1e3 a double, (x) a
    // QString, and the bare word a QByteArray.
    const ContainerNodePtr c = parse("<< /A 1 /B 2.5 /K true /D (x) /E word /F false /G -3 /H 1e3 >>");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name(), QByteArray("EngineData"));
    struct Case {
        const char* key;
        QVariant value;
    };
    for (const Case& e :
         {Case{"A", 1}, Case{"B", 2.5}, Case{"K", true}, Case{"D", QStringLiteral("x")},
          Case{"E", QByteArray("word")}, Case{"F", false}, Case{"G", -3}, Case{"H", 1000.0}}) {
        const DataNodePtr d = data(c, e.key);
        ASSERT_TRUE(d) << e.key;
        ASSERT_EQ(d->Values().size(), 1u) << e.key;
        EXPECT_EQ(d->GetValue(0).type(), e.value.type()) << e.key;
        EXPECT_EQ(d->GetValue(0), e.value) << e.key;
    }
}

TEST(PsdEngineData, ArraysAndTheirThreeForms)
{
    ContainerNodePtr c = parse("<< /A [ 1 2 3 ] >>");
    ASSERT_TRUE(data(c, "A"));
    EXPECT_EQ(data(c, "A")->Values(), (std::vector<QVariant>{1, 2, 3}));
    EXPECT_FALSE(child(c, "A"));

    // An array of dictionaries becomes a child container instead of a data node, and its entries
    // are named by position.
    c = parse("<< /R [ << /X 1 >> << /X 2 >> ] >>");
    EXPECT_FALSE(data(c, "R"));
    ASSERT_TRUE(child(c, "R"));
    ASSERT_EQ(child(c, "R")->Children().size(), 2u);
    EXPECT_EQ(child(c, "R")->Children()[0]->Name(), QByteArray("[0]"));
    EXPECT_EQ(child(c, "R")->Children()[1]->Name(), QByteArray("[1]"));
    EXPECT_EQ(data(child(c, "R")->Children()[1], "X")->GetValue(0), QVariant(2));

    // A mixed array is split over two nodes with the same name: the dictionary goes into child
    // container M and the 5 into data node M. Code looking up such a key has to ask for both.
    c = parse("<< /M [ << >> 5 ] >>");
    ASSERT_TRUE(child(c, "M"));
    EXPECT_EQ(child(c, "M")->Children()[0]->Name(), QByteArray("[0]"));
    ASSERT_TRUE(data(c, "M"));
    EXPECT_EQ(data(c, "M")->Values(), std::vector<QVariant>{5});

    // No closing bracket before the limit: nothing of the array.
    c = parse("<< /A [ 1 2 >>");
    // Only the unclosed array is dropped; the dictionary around it is still returned.
    ASSERT_TRUE(c);
    EXPECT_FALSE(data(c, "A"));
    EXPECT_FALSE(child(c, "A"));
    // The limit ends the item before the bytes after it.
    c = parse("<< /A 1 >> << /B 2 >>", 10);
    // The limit of 10 is exactly the length of "<< /A 1 >>".
    EXPECT_TRUE(data(c, "A"));
    EXPECT_FALSE(data(c, "B"));
}

TEST(PsdEngineData, Strings)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // After a feff mark the text is read as two-byte units, and a backslash may stand before
    // either byte. In the first case 00 5c 29 is the unit 0029, a ")", while the last 29 closes
    // the string. In the last case 5c 41 is no escape and stays the unit 5C41, and the single 00
    // before the closing 29 adds no character.
    for (const Case& c :
         {Case{QByteArray::fromHex("28feff0048005c29006929"), QString::fromUtf16(u"H)i")},
          Case{"(a(b)c)", "a(b)c"}, Case{"(a\\nb)", "a\nb"}, Case{"(x\\\ny)", "xy"},
          Case{"(\\(\\)\\\\\\t)", "()\\\t"}, Case{"(unclosed", "unclosed >>"},
          Case{QByteArray::fromHex("28feffd83dde0029"), QString::fromUtf16(u"\U0001F600")},
          // A backslash byte at a unit's start escapes the unit's high byte.
          Case{QByteArray::fromHex("28feff5c298500615c5c2829"), QString::fromUtf16(u"\u2985a\u5C28")},
          Case{QByteArray::fromHex("28feff5c4100295c"), QString::fromUtf16(u"\u5C41")}}) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        // The unclosed string runs on to the limit, which is why its expected text includes the "
        // >>" added here.
        const ContainerNodePtr t = parse("<< /S " + c.bytes + " >>");
        ASSERT_TRUE(t && data(t, "S"));
        EXPECT_EQ(data(t, "S")->GetValue(0).toString(), c.text);
    }
}

TEST(PsdEngineData, KeysGivenTwiceKeepTheLastAndStrayBytesAreSkipped)
{
    const ContainerNodePtr c = parse("<< \x80 /A 1 { } // < /A 2 \xff /B << /C (x) >> >>");
    ASSERT_TRUE(c);
    // data() returns the first match, so getting 2 shows that the earlier /A 1 is not left in
    // front of the later one.
    EXPECT_EQ(data(c, "A")->GetValue(0), QVariant(2));
    ASSERT_TRUE(child(c, "B"));
    EXPECT_EQ(data(child(c, "B"), "C")->GetValue(0).toString(), QStringLiteral("x"));
    // Blank text is no error; the parse adds no node and the helper gives null.
    EXPECT_FALSE(parse("   "));
}

TEST(PsdEngineData, NestingPastTheLimitIsAParseError)
{
    // Each repeat opens a dictionary as the value of the previous one's /A. Two levels past
    // MaxEngineDataDepth throw, while exactly MaxEngineDataDepth levels parse.
    const QByteArray deep = QByteArray("<< /A ").repeated(MaxEngineDataDepth + 2) +
                            QByteArray(" >>").repeated(MaxEngineDataDepth + 2);
    EXPECT_THROW(parse(deep), FileFormatError);
    const QByteArray fits =
        QByteArray("<< /A ").repeated(MaxEngineDataDepth) + QByteArray(" >>").repeated(MaxEngineDataDepth);
    EXPECT_TRUE(parse(fits));
}

// The item among other bytes of a stream: the stream stands after the bytes the parse took, and a
// length past the stream's end parses what the stream holds unless the parse needs more.
TEST(PsdEngineData, StreamPositionAndItemsLongerThanTheStream)
{
    // An end of 0 marks the cases that must throw, and parses is then not looked at. In the last
    // case nothing is parsed, yet the three blanks are consumed, so its end is 3.
    struct Case {
        QByteArray item;
        uint32_t limit;
        bool parses;
        int64_t end; // position after the parse, from the item's start
    };
    // The second case has room for both dictionaries but stops at 10, after the first. The open
    // string and the unfinished 12 throw because the limit promises bytes the stream lacks; with a
    // limit clamped to the text, as in parse(), an open string is accepted.
    for (const Case& c : {Case{"<< /A 1 >>tail", 10, true, 10}, Case{"<< /A 1 >> << /B 2 >>", 21, true, 10},
                          Case{"<< /A 1 >>", 4000, true, 10}, Case{"<< /A (open", 4000, false, 0},
                          Case{"<< /A 12", 4000, false, 0}, Case{"   ", 3, false, 3}}) {
        SCOPED_TRACE(c.item.toStdString());
        // Four bytes in front make the item start at 4, so a position counted from the stream's
        // start instead of the item's would show.
        QByteArray bytes = "head" + c.item;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
        ASSERT_TRUE(stream.Seek(4));
        EngineDataReader reader{stream, c.limit};
        auto parent = std::make_shared<ContainerNode>();
        if (c.end == 0) {
            EXPECT_THROW(ParseEngineData(reader, "EngineData", parent), FileFormatError);
            // A failed parse must leave the parent untouched, without a half-built item.
            EXPECT_TRUE(parent->Children().empty());
            continue;
        }
        ParseEngineData(reader, "EngineData", parent);
        EXPECT_EQ(!parent->Children().empty(), c.parses);
        EXPECT_EQ(reader.consumed, uint32_t(c.end));
        EXPECT_EQ(stream.GetPos(), 4 + c.end);
        if (c.parses) {
            EXPECT_EQ(data(parent->GetContainerAt(0), "A")->GetValue(0), QVariant(1));
        }
    }
}

TEST(PsdEngineData, StringAndNumberWrites)
{
    // The escape goes between the two bytes of a unit: "(" is 0028 and is written as 00 5c 28.
    EXPECT_EQ(writtenNode(MakeDataNode("S", QStringLiteral("a(b")), 1),
              QByteArray("\t/S ") + QByteArray::fromHex("28feff0061005c28006229") + "\n");
    // Units whose plain high byte would end the string or read as an escape.
    EXPECT_EQ(writtenNode(MakeDataNode("S", QString::fromUtf16(u"\u2985\u5C29\u5C41\u2841")), 1),
              QByteArray("\t/S ") + QByteArray::fromHex("28feff5c29855c5c295c41284129") + "\n");
    // An empty string still carries its feff mark between the parentheses.
    EXPECT_EQ(writtenNode(MakeDataNode("S", QString()), 1),
              QByteArray("\t/S ") + QByteArray::fromHex("28feff29") + "\n");
    EXPECT_EQ(writtenNode(MakeDataNode("V", 0.1), 2), QByteArray("\t\t/V .1\n"));
    // The ".0" keeps a whole double apart from an int, so 3.0 is parsed back as a double and the 3
    // below as an int.
    EXPECT_EQ(writtenNode(MakeDataNode("V", 3.0), 1), QByteArray("\t/V 3.0\n"));
    EXPECT_EQ(writtenNode(MakeDataNode("V", 3), 1), QByteArray("\t/V 3\n"));
    EXPECT_EQ(writtenNode(MakeDataNode("V", true), 1), QByteArray("\t/V true\n"));
    // A bare word does not survive a write: the parser yields it as a QByteArray, and the writer
    // puts 0 in its place.
    EXPECT_EQ(writtenNode(MakeDataNode("V", QByteArray("word")), 1), QByteArray("\t/V 0\n"));
    EXPECT_EQ(writtenNode(MakeDataNode("V", QVariant(1.5f)), 1), QByteArray("\t/V 1.5\n"));
    struct Case {
        double value;
        const char* text;
    };
    // At most four decimals are kept and trailing zeros dropped down to one, so 2.00004 becomes
    // 2.0 and 1/3 becomes .3333. The zero before the point goes for .5 but stays for -0.5.
    for (const Case& c : {Case{0, "0.0"}, Case{1, "1.0"}, Case{100, "100.0"}, Case{0.5, ".5"},
                          Case{0.25, ".25"}, Case{1.5, "1.5"}, Case{-0.5, "-0.5"}, Case{1.0 / 3.0, ".3333"},
                          Case{2.00004, "2.0"}, Case{std::numeric_limits<double>::infinity(), "inf.0"}})
        EXPECT_EQ(TrimmedEngineNumber(c.value), QByteArray(c.text)) << c.value;
}

TEST(PsdEngineData, ArraysWrittenOnlyWhenMarked)
{
    auto node = std::make_shared<DataNode>("K");
    for (int v : {4, 5, 6})
        node->AddValue(v);
    // Without the "Type" attribute only the first of the three values is written, so code building
    // an array node has to set the mark itself.
    EXPECT_EQ(writtenNode(node, 1), QByteArray("\t/K 4\n"));
    node->SetAttribute("Type", QByteArray("Array"));
    EXPECT_EQ(writtenNode(node, 1), QByteArray("\t/K [ 4 5 6 ]\n"));

    auto root = std::make_shared<ContainerNode>("x");
    auto list = std::make_shared<ContainerNode>("L");
    list->SetAttribute("Type", QByteArray("Array"));
    for (int i = 0; i < 2; ++i) {
        auto entry = std::make_shared<ContainerNode>("[" + QByteArray::number(i) + "]");
        entry->AddData(MakeDataNode("X", i));
        list->AddContainer(entry);
    }
    // A container marked as an array writes its child containers only; this data node must be
    // absent from the text below, as are the entries' own names.
    list->AddData(MakeDataNode("ignored", 1));
    root->AddContainer(list);
    EXPECT_EQ(written(root), QByteArray("<<\n\t/L [\n\t<<\n\t\t/X 0\n\t>>\n\t<<\n\t\t/X 1\n\t>>\n\t]\n>>\n"));

    // A plain nested dictionary: its brackets at its key's indentation.
    auto outer = std::make_shared<ContainerNode>("x");
    auto inner = std::make_shared<ContainerNode>("D");
    inner->AddData(MakeDataNode("Y", 2));
    outer->AddData(MakeDataNode("Z", 1));
    outer->AddContainer(inner);
    EXPECT_EQ(written(outer), QByteArray("<<\n\t/Z 1\n\t/D\n\t<<\n\t\t/Y 2\n\t>>\n>>\n"));
}

TEST(PsdEngineData, RandomTreesWrittenAndParsedBackAreEqual)
{
    // The standard fixes the sequence of mt19937, so seed 11 builds the same trees on each run and
    // a failing round can be repeated.
    std::mt19937 random(11);
    const auto text = [&] {
        QString s;
        const int n = int(random() % 8);
        for (int i = 0; i < n; ++i) {
            switch (random() % 7) {
            case 0:
                s += QChar("()\\"[random() % 3]);
                break;
            case 1:
                // Lies outside the 16-bit range, so it takes two units, a surrogate pair.
                s += QString::fromUtf16(u"\U0001F98A");
                break;
            case 2:
                s += QChar(char16_t(0x4E00 + random() % 100));
                break;
            case 5:
                // The first unit has the high byte 28 or 29, the second the high byte 5c with a
                // low byte of "(", ")", "\" or "A". These are the units where the writer has to
                // decide about escaping the high byte.
                s += QChar(char16_t(0x2800 + random() % 0x200));
                s += QChar(char16_t(0x5C00 | uint8_t("()\\A"[random() % 4])));
                break;
            case 3:
                s += QChar('\r');
                break;
            default:
                s += QChar(char16_t('a' + random() % 26));
                break;
            }
        }
        return s;
    };
    const auto value = [&]() -> QVariant {
        switch (random() % 5) {
        case 0:
            return int(random() % 2001) - 1000;
        case 1:
            // Quarters from -500 to 500 need at most two decimals, so the writer's four-decimal
            // limit loses nothing and the values can be compared exactly.
            return double(int(random() % 4001) - 2000) / 4.0;
        case 2:
            return bool(random() % 2);
        default:
            return text();
        }
    };
    // A std::function because the lambda calls itself, which it could not do through an auto
    // variable.
    std::function<ContainerNodePtr(const QByteArray&, int)> build = [&](const QByteArray& name, int depth) {
        auto c = std::make_shared<ContainerNode>(name);
        const int values = int(random() % 4);
        for (int i = 0; i < values; ++i) {
            // Keys must be unique within a dictionary, since a parse keeps only the last of equal
            // keys. The prefixes v, a and c with an index ensure that.
            auto d = std::make_shared<DataNode>("v" + QByteArray::number(i));
            const int count = random() % 3 == 0 ? 2 + int(random() % 3) : 1;
            for (int k = 0; k < count; ++k)
                d->AddValue(value());
            // Needed for the round trip: an unmarked node would lose all values but its first.
            if (count > 1)
                d->SetAttribute("Type", QByteArray("Array"));
            c->AddData(d);
        }
        if (depth < 4) {
            const int children = int(random() % 3);
            for (int i = 0; i < children; ++i) {
                if (random() % 3 == 0) {
                    auto list = std::make_shared<ContainerNode>("a" + QByteArray::number(i));
                    list->SetAttribute("Type", QByteArray("Array"));
                    const int n = 1 + int(random() % 3);
                    // Entries take the names the parser will give them, "[0]", "[1]" and so on,
                    // because expectSameTree compares names.
                    for (int k = 0; k < n; ++k)
                        list->AddContainer(build("[" + QByteArray::number(k) + "]", depth + 1));
                    c->AddContainer(list);
                } else {
                    c->AddContainer(build("c" + QByteArray::number(i), depth + 1));
                }
            }
        }
        return c;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // The root needs the name that parse() passes on, or the first name comparison would fail.
        const ContainerNodePtr tree = build("EngineData", 0);
        const QByteArray bytes = written(tree);
        const ContainerNodePtr back = parse(bytes);
        expectSameTree(tree, back);
        // Stops at the first bad tree instead of repeating similar failures for up to 200 rounds.
        if (HasFailure())
            break;
    }
}

TEST(PsdEngineData, DescriptorsCarryEngineDataBothWays)
{
    auto descriptor = std::make_shared<ContainerNode>("TxLr");
    auto engine = std::make_shared<ContainerNode>("EngineData");
    // This mark makes the descriptor writer store the container as a raw data item holding engine
    // data text.
    engine->SetAttribute("Type", QVariant(DescriptorType("tdta")));
    auto editor = std::make_shared<ContainerNode>("Editor");
    editor->AddData(MakeDataNode("Text", QStringLiteral("Hello (world)\r")));
    engine->AddContainer(editor);
    engine->AddData(MakeDataNode("Size", 24.5));
    descriptor->AddContainer(engine);
    auto after = MakeDataNode("Nm  ", QStringLiteral("after"));
    after->SetAttribute("Type", QVariant(DescriptorType("TEXT")));
    descriptor->AddData(after);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct psd(&buffer, 1);
    const uint64_t n = WriteDescriptor(psd, descriptor);
    EXPECT_EQ(n, uint64_t(bytes.size()));
    const int tdta = bytes.indexOf("tdta");
    ASSERT_GT(tdta, 0);
    // The type code takes 4 bytes and the data length another 4, so the text starts at tdta + 8.
    // Inside a descriptor it begins with two newlines, which written() does not add.
    EXPECT_EQ(bytes.mid(tdta + 8, 4), QByteArray("\n\n<<"));
    psd.Seek(0);
    auto parent = std::make_shared<ContainerNode>();
    ReadDescriptor(psd, parent, bytes.size());
    ASSERT_EQ(parent->Children().size(), 1u);
    const ContainerNodePtr read = parent->Children()[0];
    ASSERT_TRUE(child(read, "EngineData"));
    // engine carries the "tdta" mark, which does not matter here because attributes are not
    // compared.
    expectSameTree(child(read, "EngineData"), engine);
    ASSERT_TRUE(data(read, "Nm  "));
    EXPECT_EQ(data(read, "Nm  ")->GetValue(0).toString(), QStringLiteral("after"));
}

TEST(PsdEngineData, PsdToolsReadsOurText)
{
    const char* python = "/usr/bin/python3";
    // The import is tried in a child process first, so a machine without the package skips the
    // test instead of failing it.
    if (vftest::runChild(python, {"-c", "import psd_tools"}).exitCode != 0)
        GTEST_SKIP() << "psd-tools is not installed";
    auto tree = std::make_shared<ContainerNode>("EngineData");
    int i = 0;
    // The same finite doubles as in StringAndNumberWrites, here named N0 to N8, to check that
    // another reader understands forms such as ".5" and "-0.5".
    for (double v : {0.0, 1.0, 100.0, 0.5, 0.25, 1.5, -0.5, 1.0 / 3.0, 2.00004})
        tree->AddData(MakeDataNode("N" + QByteArray::number(i++), v));
    tree->AddData(MakeDataNode("I", 7));
    tree->AddData(MakeDataNode("T", true));
    tree->AddData(MakeDataNode("S", QStringLiteral("a(b)c\\d \u00e9")));
    auto list = std::make_shared<DataNode>("L");
    for (int v : {6, 6})
        list->AddValue(v);
    list->SetAttribute("Type", QByteArray("Array"));
    tree->AddData(list);
    auto runs = std::make_shared<ContainerNode>("R");
    runs->SetAttribute("Type", QByteArray("Array"));
    for (int k = 0; k < 2; ++k) {
        auto entry = std::make_shared<ContainerNode>("[" + QByteArray::number(k) + "]");
        entry->AddData(MakeDataNode("X", k));
        runs->AddContainer(entry);
    }
    tree->AddContainer(runs);
    auto nested = std::make_shared<ContainerNode>("D");
    nested->AddData(MakeDataNode("F", false));
    tree->AddContainer(nested);
    // Adds the two leading newlines that the text has inside a descriptor.
    const QByteArray text = "\n\n" + written(tree);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("engine.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes QFile's buffer; the child process opens the file by name and could otherwise
    // find it incomplete.
    file.close();
    const vftest::ChildResult r =
        vftest::runChild(python, {"-c",
                                  "import sys\nfrom psd_tools.psd.engine_data import EngineData\n"
                                  "print(EngineData.frombytes(open(sys.argv[1], 'rb').read()))",
                                  file.fileName().toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The output is Python's printed form of the dictionary, which doubles the one backslash in S.
    // N7 and N8 show the four-decimal limit: 1/3 arrives as 0.3333 and 2.00004 as 2.0.
    EXPECT_EQ(
        r.out,
        "{'N0': 0.0, 'N1': 1.0, 'N2': 100.0, 'N3': 0.5, 'N4': 0.25, 'N5': 1.5, 'N6': -0.5, 'N7': 0.3333, "
        "'N8': 2.0, 'I': 7, 'T': True, 'S': 'a(b)c\\\\d \u00e9', 'L': [6, 6], 'R': [{'X': 0}, {'X': 1}], "
        "'D': {'F': False}}\n");
}
