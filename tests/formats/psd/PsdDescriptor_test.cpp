/*
 * Checks the descriptor codec against bytes put together by hand. Small helpers give the file form
 * of keys, headers and values; read and write run ReadDescriptor and WriteDescriptor over an
 * in-memory buffer, and the tests compare trees, bytes and stream positions. Types have to be set
 * on a tree before it is written, which the tests do after reading one. The later tests cover
 * damaged input, where reading stops without an error, and a file shorter than its limit, where
 * FileFormatError is thrown.
 */
#include "formats/FileFormatError.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"

#include "tests/support/PsdBuilder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::psdPut16;
using vftest::psdPut32;

namespace {

// Descriptor pieces in file form.
QByteArray key(const QByteArray& name, bool lengthForm = false)
{
    QByteArray out;
    // A length of 0 stands for a name of exactly four characters; other names carry their real
    // length. lengthForm writes the length even for four characters, so "Rd  " can be given as 0
    // or as 4 before the same bytes.
    psdPut32(out, lengthForm || name.size() != 4 ? uint32_t(name.size()) : 0);
    return out + name;
}

QByteArray header(const QByteArray& classId, uint32_t items, bool lengthForm = false)
{
    QByteArray out;
    // The descriptor's name comes first, as a count of 2 and the UTF-16 units of "ab". With the
    // count that makes 8 bytes before the class id, an offset the write-back check relies on.
    psdPut32(out, 2);
    psdPut16(out, 'a');
    psdPut16(out, 'b');
    out += key(classId, lengthForm);
    psdPut32(out, items);
    return out;
}

QByteArray doub(double v)
{
    QByteArray out("doub");
    uint64_t bits;
    // Copies the bits of the double and puts the high word first, giving big-endian order whatever
    // the host's order is. The result is 12 bytes, 4 of type code and 8 of value, and tests cut it
    // at those places.
    std::memcpy(&bits, &v, 8);
    psdPut32(out, uint32_t(bits >> 32));
    psdPut32(out, uint32_t(bits));
    return out;
}

QByteArray text(const QString& s)
{
    QByteArray out("TEXT");
    // The count includes the closing zero unit, so "abc" is written as 4 followed by four units.
    psdPut32(out, uint32_t(s.size() + 1));
    for (QChar c : s)
        psdPut16(out, c.unicode());
    psdPut16(out, 0);
    return out;
}

// Reads one descriptor from the start of the bytes and returns the parent node, whose child is
// named by the class id. A negative limit means the whole array; a smaller limit hides the bytes
// after it from the reader.
ContainerNodePtr read(const QByteArray& bytes, int64_t limit = -1)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    auto parent = std::make_shared<ContainerNode>();
    ReadDescriptor(psd, parent, limit < 0 ? copy.size() : limit);
    return parent;
}

QByteArray write(const ContainerNodePtr& node, uint64_t* count = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct psd(&buffer, 1);
    const uint64_t n = WriteDescriptor(psd, node);
    if (count)
        *count = n;
    return out;
}

// Sets the type code the writer needs to choose the form of a value. The parameter is an array of
// five chars, so a literal that does not have exactly four characters fails to compile.
void typed(const DataNodePtr& node, const char (&code)[5])
{
    node->SetAttribute("Type", DescriptorType(code));
}

TEST(PsdDescriptor, ReadAndWriteBack)
{
    // "null" with one "doub" item: the same bytes back but for the name.
    const QByteArray null = header("null", 1) + key("Rd  ") + doub(2.5);
    const ContainerNodePtr tree = read(null)->GetContainer("null");
    ASSERT_FALSE(tree->IsEmpty());
    EXPECT_EQ(tree->GetData("Rd  ")->GetValue(0).toDouble(), 2.5);
    EXPECT_TRUE(tree->Attributes().isEmpty());
    typed(tree->GetData("Rd  "), "doub");
    uint64_t count = 0;
    const QByteArray back = write(tree, &count);
    // The name "ab" is not kept: the writer puts a count of 1 and a single zero unit, 6 bytes in
    // place of the 8 that mid(8) cuts off. From the class id on, the bytes must be identical.
    EXPECT_EQ(back, QByteArray("\0\0\0\1\0\0", 6) + null.mid(8));
    EXPECT_EQ(count, uint64_t(back.size()));

    // The length form of a class id and a key; a key of three characters.
    const QByteArray stroke = header("strokeStyle", 2, true) + key("strokeStyleVersion") + doub(1) +
                              key("Nm ") + text(QStringLiteral("abc"));
    const ContainerNodePtr style = read(stroke)->GetContainer("strokeStyle");
    ASSERT_FALSE(style->IsEmpty());
    EXPECT_EQ(style->GetData("Nm ")->GetString(0), "abc");
    typed(style->GetData("strokeStyleVersion"), "doub");
    typed(style->GetData("Nm "), "TEXT");
    QByteArray expected("\0\0\0\1\0\0", 6);
    // A class id that is not four characters long is written with a closing zero inside its
    // length, 11 + 1 = 12. The long key gets no such zero, and the three-character key "Nm " is
    // filled up with a blank to four.
    psdPut32(expected, 12);
    expected += QByteArray("strokeStyle\0", 12);
    psdPut32(expected, 2);
    expected += key("strokeStyleVersion") + doub(1) + key("Nm  ") + text(QStringLiteral("abc"));
    EXPECT_EQ(write(style), expected);
    EXPECT_EQ(read(expected)->GetContainer("strokeStyle")->GetData("Nm  ")->GetString(0), "abc");
}

TEST(PsdDescriptor, ListsEnumsAndUnits)
{
    QByteArray objects("VlLs");
    psdPut32(objects, 3);
    for (int i = 0; i < 3; ++i)
        objects += QByteArray("Objc") + header("Clr ", 1) + key("Rd  ") + doub(i);
    QByteArray plain("VlLs");
    psdPut32(plain, 2);
    plain += doub(1) + doub(2);
    // mid(4) drops the "doub" code, because a unit value holds its unit, "#Ang", and then the bare
    // 8 bytes of the number.
    QByteArray units = QByteArray("UntF#Ang") + doub(45).mid(4);
    QByteArray enumeration = QByteArray("enum") + key("BlnM") + key("Mltp");
    const QByteArray bytes = header("Desc", 6) + key("list") + objects + key("nums") + plain + key("Angl") +
                             units + key("Md  ") + enumeration + key("Nm  ") + text("x") + key("Nm  ") +
                             text("y");
    const ContainerNodePtr tree = read(bytes)->GetContainer("Desc");
    const ContainerNodePtr list = tree->GetContainer("list");
    ASSERT_EQ(list->Children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // List items are named by their index, and the object's class is one level deeper, so the
        // path to a value is list, "0", "Clr ", "Rd  ".
        const ContainerNodePtr item = list->GetContainer(QByteArray::number(i));
        EXPECT_EQ(item->GetContainer("Clr ")->GetData("Rd  ")->GetValue(0).toDouble(), double(i));
    }
    EXPECT_EQ(tree->GetContainer("nums")->GetData("1")->GetValue(0).toDouble(), 2.0);
    EXPECT_EQ(tree->GetContainer("Angl")->GetData("#Ang")->GetValue(0).toDouble(), 45.0);
    EXPECT_EQ(tree->GetContainer("Md  ")->GetData("BlnM")->GetValue(0).toByteArray(), "Mltp");
    // The second item of a key replaces the first.
    EXPECT_EQ(tree->Data().size(), 1u);
    EXPECT_EQ(tree->GetData("Nm  ")->GetString(0), "y");

    // Written with types: a list of plain values gets a count of 0, the rest reads back.
    const auto type = [](const ContainerNodePtr& node, const char(&code)[5]) {
        node->SetAttribute("Type", DescriptorType(code));
    };
    type(list, "VlLs");
    for (const ContainerNodePtr& item : list->Children()) {
        type(item, "Objc");
        typed(item->GetContainerAt(0)->GetDataAt(0), "doub");
    }
    type(tree->GetContainer("nums"), "VlLs");
    type(tree->GetContainer("Angl"), "UntF");
    type(tree->GetContainer("Md  "), "enum");
    typed(tree->GetData("Nm  "), "TEXT");
    const ContainerNodePtr again = read(write(tree))->GetContainer("Desc");
    EXPECT_EQ(
        again->GetContainer("list")->GetContainer("2")->GetContainer("Clr ")->GetData("Rd  ")->GetValue(0),
        2.0);
    EXPECT_TRUE(again->GetContainer("nums")->Data().empty());
    EXPECT_EQ(again->GetContainer("Angl")->GetData("#Ang")->GetValue(0).toDouble(), 45.0);
    EXPECT_EQ(again->GetContainer("Md  ")->GetData("BlnM")->GetValue(0).toByteArray(), "Mltp");
    EXPECT_EQ(again->GetData("Nm  ")->GetString(0), "y");
}

TEST(PsdDescriptor, DamagedDescriptorsEndWhereTheyGoWrong)
{
    struct Case {
        std::string name;
        QByteArray bytes;
        int64_t limit;
        std::function<void(const ContainerNodePtr&)> check;
    };
    QByteArray hugeText("TEXT");
    // Promises 0x7FFFFFFF units with no bytes behind them; the reader has to compare the count
    // with what is left in the block before it reads.
    psdPut32(hugeText, 0x7FFFFFFF);
    QByteArray deep;
    // Builds 40 nested objects. Each level holds a number and a "next" item of type "Objc", whose
    // content is the header added by the next round; the last level ends right after its type
    // code.
    for (int i = 0; i < 40; ++i)
        deep += header("Lvl" + QByteArray::number(i % 10), 2) + key("Rd  ") + doub(i) + key("next") + "Objc";
    // Damage keeps what was read before it: "Rd  " survives in the first four cases. The size of
    // an unknown type cannot be known, so nothing after "zzzz" can be found, and a huge item count
    // has to end with the bytes and not with the counter.
    const std::vector<Case> cases = {
        {"an unknown type ends the descriptor",
         header("Desc", 3) + key("Rd  ") + doub(1) + key("odd ") + "zzzz" + key("Gr  ") + doub(2), -1,
         [](const ContainerNodePtr& tree) {
             const ContainerNodePtr desc = tree->GetContainer("Desc");
             EXPECT_FALSE(desc->GetData("Rd  ")->IsEmpty());
             EXPECT_TRUE(desc->GetData("Gr  ")->IsEmpty());
         }},
        {"a text past the block is not read",
         header("Desc", 2) + key("Rd  ") + doub(1) + key("Nm  ") + hugeText, -1,
         [](const ContainerNodePtr& tree) {
             EXPECT_FALSE(tree->GetContainer("Desc")->GetData("Rd  ")->IsEmpty());
             EXPECT_TRUE(tree->GetContainer("Desc")->GetData("Nm  ")->IsEmpty());
         }},
        {"items past the limit are not read",
         header("Desc", 2) + key("Rd  ") + doub(1) + key("Gr  ") + doub(2),
         int64_t((header("Desc", 2) + key("Rd  ") + doub(1)).size()),
         [](const ContainerNodePtr& tree) {
             EXPECT_FALSE(tree->GetContainer("Desc")->GetData("Rd  ")->IsEmpty());
             EXPECT_TRUE(tree->GetContainer("Desc")->GetData("Gr  ")->IsEmpty());
         }},
        {"a count of four billion items", header("Desc", 0xFFFFFFFF) + key("Rd  ") + doub(1), -1,
         [](const ContainerNodePtr& tree) {
             EXPECT_EQ(tree->GetContainer("Desc")->GetData("Rd  ")->GetValue(0).toDouble(), 1.0);
         }},
        {"nesting stops at the depth limit", deep, -1,
         [](const ContainerNodePtr& tree) {
             int depth = 0;
             ContainerNodePtr node = tree->GetContainerAt(0);
             // Both tests are needed, since the walk may end at a null node or at an empty one.
             // The outermost object is counted too, hence the limit plus one, and 40 levels must
             // exceed that for the limit to be what stops the reading.
             while (node && !node->IsEmpty()) {
                 ++depth;
                 node = node->GetContainer("next")->GetContainerAt(0);
             }
             EXPECT_EQ(depth, MaxDescriptorDepth + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read(c.bytes, c.limit));
    }
}

TEST(PsdDescriptor, LongDescriptorsLeaveTheStreamRightAfterThem)
{
    // Several kilobytes of items, a text and engine data with items after it, then bytes that are
    // not the descriptor's: every value reads, and the stream stands at the first of those bytes.
    QByteArray items;
    for (int i = 0; i < 600; ++i)
        items += key(QByteArray::number(1000 + i)) + doub(i * 0.5);
    QString longText;
    for (int i = 0; i < 3000; ++i)
        longText.append(QChar(0x41 + i % 26));
    const QByteArray engine = "\n\n<<\n\t/Size 24.5\n>>";
    QByteArray engineItem("tdta");
    psdPut32(engineItem, uint32_t(engine.size()));
    engineItem += engine;
    // The count of 603 is the 600 numbers plus the text, the engine data and "Last". The keys
    // "1000" to "1599" have four characters and use the short form.
    const QByteArray bytes = header("Desc", 603) + items + key("Nm  ") + text(longText) + key("EngD") +
                             engineItem + key("Last") + doub(7);
    QByteArray file = bytes + "TAIL";
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&buffer, 1);
    auto parent = std::make_shared<ContainerNode>();
    ReadDescriptor(psd, parent, file.size());
    const ContainerNodePtr desc = parent->GetContainer("Desc");
    EXPECT_EQ(desc->GetData("1000")->GetValue(0).toDouble(), 0.0);
    EXPECT_EQ(desc->GetData("1599")->GetValue(0).toDouble(), 299.5);
    EXPECT_EQ(desc->GetData("Nm  ")->GetString(0), longText);
    EXPECT_EQ(desc->GetContainer("EngD")->GetData("Size")->GetValue(0).toDouble(), 24.5);
    EXPECT_EQ(desc->GetData("Last")->GetValue(0).toDouble(), 7.0);
    // "TAIL" lies inside the limit but outside the descriptor, so a reader that took bytes ahead
    // would fail here unless it stepped back. The next four bytes read big-endian as 0x5441494C.
    EXPECT_EQ(psd.GetPos(), int64_t(bytes.size()));
    EXPECT_EQ(psd.ReadUInt32(), 0x5441494Cu);
}

TEST(PsdDescriptor, ValuesCutByTheFileEndAreReadErrors)
{
    // A limit past the end of the file: what the limit allows but the file lacks fails as a short
    // read, except a key, which is taken short.
    QByteArray shortText("TEXT");
    psdPut32(shortText, 4);
    psdPut16(shortText, 'a');
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    // Where each case is cut: after 3 of the 8 bytes of a number; after one of four promised
    // units; after 16 header bytes, just before the item count; and after "Rd", where the short
    // key passes and the missing type code raises the error.
    const std::vector<Case> cases = {
        {"a number", header("Desc", 1) + key("Rd  ") + doub(1).left(7)},
        {"a text", header("Desc", 1) + key("Nm  ") + shortText},
        {"the item count", header("Desc", 1).left(16)},
        {"a type code after a short key", header("Desc", 1) + key("Rd  ").left(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray copy = c.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct psd(&buffer, 1);
        auto parent = std::make_shared<ContainerNode>();
        try {
            // The 100 extra bytes make the limit useless as a guard, so the end of the file itself
            // has to be noticed.
            ReadDescriptor(psd, parent, copy.size() + 100);
            ADD_FAILURE() << "no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Read error!"));
        }
    }
}

} // namespace
