/*
 * Tests settings kept in an XML file: the text form of single values, the layout of groups and
 * items, loading, and writing. Most tests fill a SettingsXML inside a block, let its destructor
 * write the changed map, and read the file back through a second object. Others load hand-written
 * text and compare status, keys and the last error text. The order of calls counts throughout,
 * because setValue marks the map as modified, while load and sync clear that mark even when they
 * fail. A few tests change process-wide state such as the umask, a file size limit or a signal
 * handler, and put it back before they go on.
 */
#include "frame/SettingsXML.h"

#include "frame/SettingsGroup.h"
#include "support/QtPrint.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPolygon>
#include <QRect>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <thread>

using namespace Zenfa;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A type that QVariant can hold but for which no stream operators are registered, so it has no
// stored form. The metatype declaration below must stand at global scope, which keeps this struct
// out of the unnamed namespace.
struct Unstreamable {
    int x = 0;
};
Q_DECLARE_METATYPE(Unstreamable)

namespace {

// Packs four characters with the first in the highest byte: "ABCD" gives 0x41424344. The array of
// five counts the closing zero, so literals with zero bytes inside, such as "AB\0\0", keep their
// full length. Going through uchar stops a negative char from spreading its sign bit.
constexpr quint32 fourCC(const char (&c)[5])
{
    return quint32(uchar(c[0])) << 24 | quint32(uchar(c[1])) << 16 | quint32(uchar(c[2])) << 8 | uchar(c[3]);
}

// Returns a marker instead of empty bytes on failure, so that a missing file cannot pass for an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Returns void because the fatal assertions of googletest need that; a failure ends this helper
// and not its caller. The file is closed on return, so it can be loaded at once.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Keeps the permission bits with the setuid, setgid and sticky bits and drops the file type. A
// path that cannot be examined gives 0, which none of the expected modes equals.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Collects the warnings logged while it lives.
class WarningCatcher {
public:
    // One catcher at a time: a second would take over current and leave it null when it ends. The
    // pointer is set before the handler is installed, and the destructor undoes the two in
    // reverse, so messages never arrive without a target.
    WarningCatcher()
    {
        current = this;
        previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList messages;

private:
    // Keeps warnings of this one category. Other messages are dropped while a catcher lives, since
    // nothing is passed on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && current && QByteArray(context.category) == "lib.kernel")
            current->messages << text;
    }
    static inline WarningCatcher* current = nullptr;
    QtMessageHandler previous = nullptr;
};

class SettingsXMLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString path(const QString& name) const { return tmp.path() + "/" + name; }

    // Loads xml from a file of its own and returns the keys read, with their values.
    std::unique_ptr<SettingsXML> loadText(const QByteArray& xml)
    {
        // The counter gives doc1.xml, doc2.xml and so on, so several documents loaded in one test
        // do not overwrite each other.
        const QString file = path(QString("doc%1.xml").arg(++files));
        writeAll(file, xml);
        return std::make_unique<SettingsXML>(file, true);
    }

    QTemporaryDir tmp;
    int files = 0;
};

TEST_F(SettingsXMLTest, WritesGroupsAndItemsAndReadsThemBackWithTheirTypes)
{
    const QString file = path("doc.xml");
    {
        // With false as second argument nothing is read. There is no call to sync here either: the
        // end of the block destroys s, and its destructor writes the modified map.
        SettingsXML s(file, false);
        s.setValue("z", true);
        s.setValue("a/c", 2.5);
        s.setValue("a/b/y", "t");
        s.setValue("a/b/x", 1);
    }
    // The file follows key order and not the order of the calls: "a/b/x", "a/b/y", "a/c", "z".
    // Each path step but the last becomes a group, and the last name becomes the attribute of an
    // item.
    EXPECT_EQ(readAll(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<Zenfa>\n"
                                        "    <group name=\"a\">\n"
                                        "        <group name=\"b\">\n"
                                        "            <item x=\"1\"/>\n"
                                        "            <item y=\"t\"/>\n"
                                        "        </group>\n"
                                        "        <item c=\"2.5\"/>\n"
                                        "    </group>\n"
                                        "    <item z=\"true\"/>\n"
                                        "</Zenfa>\n"));
    SettingsXML back(file, true);
    EXPECT_EQ(back.status(), 0);
    EXPECT_FALSE(back.isModified());
    EXPECT_THAT(back.allKeys(), ElementsAre("a/b/x", "a/b/y", "a/c", "z"));
    // The file stores no type names for these values. The type is found again from the text: "1"
    // is an int, "2.5" a double, "true" a bool and "t" a string.
    EXPECT_EQ(back.value("a/b/x"), QVariant(1));
    EXPECT_EQ(back.value("a/b/y"), QVariant(QString("t")));
    EXPECT_EQ(back.value("a/c"), QVariant(2.5));
    EXPECT_EQ(back.value("z"), QVariant(true));
}

TEST_F(SettingsXMLTest, KeepsCommonGroupsOpenAndWritesEmptyGroups)
{
    const QString file = path("doc.xml");
    {
        SettingsXML s(file, false);
        // The writer sees the keys as "a/b/c/d", "a/b/x", "a/e/@{nil}@". Going from the first to
        // the second it closes only "c", because "a/b" is common to both; opening "a" and "b" anew
        // would split the group in the file.
        s.setValue("a/b/x", 1);
        s.setValue("a/b/c/d", 2);
        // The name "@{nil}@" marks a group without content. It is written as an empty group
        // element and not as an item.
        s.setValue("a/e/@{nil}@", QString());
    }
    EXPECT_EQ(readAll(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<Zenfa>\n"
                                        "    <group name=\"a\">\n"
                                        "        <group name=\"b\">\n"
                                        "            <group name=\"c\">\n"
                                        "                <item d=\"2\"/>\n"
                                        "            </group>\n"
                                        "            <item x=\"1\"/>\n"
                                        "        </group>\n"
                                        "        <group name=\"e\"/>\n"
                                        "    </group>\n"
                                        "</Zenfa>\n"));
}

TEST_F(SettingsXMLTest, EmptyGroupElementsSurviveALoadAndAWrite)
{
    // An empty element and a pair of tags with nothing between them both give the marker key. "h"
    // and "full" get none, because something lies inside them.
    auto s = loadText(
        "<Zenfa><group name=\"empty\"/><group name=\"g\"><group name=\"inner\"></group>"
        "<item k=\"1\"/></group><group name=\"h\"><group name=\"full\"><item k=\"2\"/></group></group>"
        "</Zenfa>");
    EXPECT_EQ(s->status(), 0);
    EXPECT_THAT(s->allKeys(), ElementsAre("empty/@{nil}@", "g/inner/@{nil}@", "g/k", "h/full/k"));
    EXPECT_EQ(s->value("empty/@{nil}@"), QVariant(QString()));
    // Without a change sync would not write, and the test would read back the original text.
    s->setValue("g/k", 3);
    s->sync();
    SettingsXML back(s->fileName(), true);
    EXPECT_EQ(back.allKeys(), s->allKeys());
    EXPECT_THAT(readAll(s->fileName()).toStdString(), HasSubstr("<group name=\"empty\"/>"));
}

TEST(SettingsXMLText, ValuesToText)
{
    AdobeEnumerated e;
    e.type = fourCC("ABCD");
    e.value = fourCC("Nrml");
    AdobeEnumerated shortCodes;
    // The type is padded with zero bytes and gives "AB". The value begins with a zero byte and
    // gives no text, so the whole becomes "@Enum(AB )" with the blank still in place.
    shortCodes.type = fourCC("AB\0\0");
    shortCodes.value = fourCC("\0xyz"); // the text ends at the first zero byte
    AdobeUntF u;
    u.unit = fourCC("ABCD");
    // This type keeps a single decimal, so 12.34 is written as 12.3.
    u.value = 12.34;
    // Doubles have at most six decimals and at least one: 1.0 / 3 gives 0.333333, and 10.0 keeps
    // its ".0", as a bare "10" would read back as an int. A leading "@" is doubled because it
    // opens the typed forms, while one further on stays single. A rectangle is written as position
    // and size: corners (10, 20) and (109, 69) give a width of 109 - 10 + 1 = 100 and a height of
    // 69 - 20 + 1 = 50. A value that cannot be stored gives empty text.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), "@Invalid()"},
        {QVariant(true), "true"},
        {QVariant(false), "false"},
        {QVariant(-5), "-5"},
        {QVariant(4000000000u), "4000000000"},
        {QVariant(qlonglong(-99999999999)), "-99999999999"},
        {QVariant(qulonglong(18446744073709551615ull)), "18446744073709551615"},
        {QVariant(QString("@x")), "@@x"},
        {QVariant(QString("a@@b")), "a@@b"},
        {QVariant(QString()), ""},
        {QVariant(QKeySequence("Ctrl+Shift+S")), "Ctrl+Shift+S"},
        {QVariant(1.0), "1.0"},
        {QVariant(0.1f), "0.1"},
        {QVariant(1e-7), "0.0"},
        {QVariant(-1e-7), "-0.0"},
        {QVariant(10.0), "10.0"},
        {QVariant(2.5), "2.5"},
        {QVariant(1.0 / 3), "0.333333"},
        {QVariant(-1234.5678906), "-1234.567891"},
        {QVariant(QRect(QPoint(10, 20), QPoint(109, 69))), "@Rect(10 20 100 50)"},
        {QVariant(QSize(3, 4)), "@Size(3 4)"},
        {QVariant(QPoint(-1, 2)), "@Point(-1 2)"},
        {QVariant::fromValue(e), "@Enum(ABCD Nrml)"},
        {QVariant::fromValue(shortCodes), "@Enum(AB )"},
        {QVariant::fromValue(u), "@UntF(ABCD 12.3)"},
        {QVariant::fromValue(Unstreamable{}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(variantToText(c.first), c.second) << c.first.typeName();
    // A colour has no readable form of its own and goes through the binary one, of which only the
    // beginning is compared.
    EXPECT_THAT(variantToText(QVariant(QColor(1, 2, 3))).toStdString(), StartsWith("@Variant("));
}

TEST(SettingsXMLText, TextToValues)
{
    // Only an optional "-", ASCII digits and at most one "." make a number; "1e5", "--5" and "5-"
    // stay strings, as does 99999999999, which does not fit an int. A typed form with the wrong
    // number of fields or no closing bracket is kept as plain text. Fields are split at single
    // blanks, so "@Rect(1  2 3)" has four of them, the second empty and read as 0. Fields that are
    // not numbers count as 0 as well.
    const std::pair<QString, QVariant> cases[] = {
        {"t", QString("t")},
        {"fals", QString("fals")},
        {"true1", QString("true1")},
        {"true", true},
        {"false", false},
        {"12:30", QString("12:30")},
        {"1-2", QString("1-2")},
        {"5-", QString("5-")},
        {"1.2.3", QString("1.2.3")},
        {"--5", QString("--5")},
        {"1_000", QString("1_000")},
        {"50%", QString("50%")},
        {"#12", QString("#12")},
        {"1e5", QString("1e5")},
        {"-", QString("-")},
        {QString::fromUtf8("\xd9\xa3"), QString::fromUtf8("\xd9\xa3")}, // a digit of another script
        {"-5", -5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"99999999999", QString("99999999999")},
        {"2.5", 2.5},
        {"-0.5", -0.5},
        {"@@x", QString("@x")},
        {"@@Invalid()", QString("@Invalid()")},
        {"@Invalid()", QVariant()},
        {"@Rect(1 2 3)", QString("@Rect(1 2 3)")},
        {"@Rect(1  2 3)", QVariant(QRect(1, 0, 2, 3))},
        {"@Rect(10 20 100 50)", QRect(QPoint(10, 20), QPoint(109, 69))},
        {"@Size(3 4)", QSize(3, 4)},
        {"@Size(a b)", QSize(0, 0)},
        {"@Size(3 4", QString("@Size(3 4")},
        {"@Point(-7 8)", QPoint(-7, 8)},
        {"@Point()", QString("@Point()")},
        {"@Other(1 2)", QString("@Other(1 2)")},
        {"", QString("")},
    };
    for (const auto& c : cases) {
        const QVariant v = textToVariant(c.first);
        // The type is compared separately because comparing two QVariants may convert between
        // types, so that 1 equals 1.0.
        EXPECT_EQ(v.userType(), c.second.userType()) << qPrintable(c.first);
        EXPECT_EQ(v, c.second) << qPrintable(c.first);
    }

    // Codes shorter than four characters are filled up with zero bytes, the reverse of the cut
    // made when writing.
    const QVariant e = textToVariant("@Enum(AB Nrml)");
    ASSERT_EQ(e.userType(), qMetaTypeId<AdobeEnumerated>());
    EXPECT_EQ(e.value<AdobeEnumerated>().type, fourCC("AB\0\0"));
    EXPECT_EQ(e.value<AdobeEnumerated>().value, fourCC("Nrml"));
    // A value that is not a number reads as 0.0 and the unit is kept. Three fields, as in the last
    // check, leave the text as it is.
    const QVariant u = textToVariant("@UntF(#Prc x)");
    ASSERT_EQ(u.userType(), qMetaTypeId<AdobeUntF>());
    EXPECT_EQ(u.value<AdobeUntF>().unit, fourCC("#Prc"));
    EXPECT_EQ(u.value<AdobeUntF>().value, 0.0);
    EXPECT_EQ(textToVariant("@Enum(A B C)"), QVariant(QString("@Enum(A B C)")));
}

// Extreme rectangles must not overflow while converting between corners and sizes.
TEST(SettingsXMLText, ExtremeRectanglesStayDefined)
{
    // The width is 2147483647 + 2147483648 + 1 = 4294967296, which needs more than 32 bits.
    const QRect wide(QPoint(INT_MIN, 0), QPoint(INT_MAX, 0));
    EXPECT_EQ(variantToText(wide), "@Rect(-2147483648 0 4294967296 1)");
    // The right edge would be 2147483647 + 2147483647 - 1, far beyond an int, and is held at
    // INT_MAX.
    const QVariant back = textToVariant("@Rect(2147483647 0 2147483647 1)");
    EXPECT_EQ(back.toRect().right(), INT_MAX);
}

TEST_F(SettingsXMLTest, ValuesOfEveryKindSurviveTheFile)
{
    AdobeEnumerated e;
    e.type = fourCC("BlnM");
    e.value = fourCC("Mltp");
    AdobeUntF u;
    u.unit = fourCC("#Ang");
    u.value = -12.25;
    QVariantMap nested;
    // Lists inside a list inside a map, with an invalid value among them, so that the kinds have
    // to survive at each level.
    nested["list"] = QVariantList{1, QString("two"), QVariantList{3.5, QVariant()}};
    // The length is given because the bytes contain a zero, at which the constructor would
    // otherwise stop.
    nested["bytes"] = QByteArray("\0\1\2\xff", 4);
    // Each entry must come back with the same type and value. "at" is a string that looks like a
    // stored rectangle and must not become one. Control characters such as U+0001, lone surrogates
    // and U+FFFE are not allowed in XML 1.0, not even as character references, so they cannot be
    // written as plain attribute text. The "controls" literal is split after "\x01" because the
    // following "b" would be taken as another hex digit.
    const std::pair<QString, QVariant> values[] = {
        {"bool", true},
        {"int", -2147483647 - 1},
        {"double", 0.125},
        {"string", QString("plain text with blanks  and <markup> & \"quotes\"")},
        {"at", QString("@Rect(1 2 3 4)")},
        {"empty", QString("")},
        {"controls", QString("a\x01"
                             "b\tc\nd\re\x1f")},
        {"unicode", QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80")},
        {"surrogate", QString(QChar(0xD800)) + "x"},
        {"nonchar", QString(QChar(0xFFFE))},
        {"rect", QRect(-5, 6, 7, 8)},
        {"size", QSize(640, 480)},
        {"point", QPoint(3, -4)},
        {"list", QVariantList{1, QString("@x"), true}},
        {"map", nested},
        {"strings", QStringList{"a", "", "c"}},
        {"bytes", QByteArray("\0binary\n", 8)},
        {"colour", QColor(10, 20, 30, 40)},
        {"date", QDate(2021, 2, 28)},
        {"datetime", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58), Qt::UTC)},
        {"pointf", QPointF(1.5, -2.25)},
        {"rectf", QRectF(0.5, 1.5, 2.5, 3.5)},
        {"polygon", QPolygon(QVector<QPoint>{{1, 2}, {3, 4}})},
        {"invalid", QVariant()},
    };
    const QString file = path("all.xml");
    {
        SettingsXML s(file, false);
        for (const auto& v : values)
            s.setValue("v/" + v.first, v.second);
        s.setValue("v/enum", QVariant::fromValue(e));
        s.setValue("v/untf", QVariant::fromValue(u));
        // sync is called here so that the status can be read while the object still exists.
        s.sync();
        EXPECT_EQ(s.status(), 0);
    }
    SettingsXML back(file, true);
    ASSERT_EQ(back.status(), 0) << qPrintable(SettingsXML::lastErrorText());
    for (const auto& v : values) {
        // The default tells a lost key from a stored invalid value: losing "invalid" would give
        // the string "missing" instead of an invalid QVariant.
        const QVariant got = back.value("v/" + v.first, "missing");
        EXPECT_EQ(got.userType(), v.second.userType()) << qPrintable(v.first);
        EXPECT_EQ(got, v.second) << qPrintable(v.first);
    }
    // The two structs are compared field by field instead of through QVariant. The value -12.25
    // lies halfway between two one-decimal numbers and is stored as -12.3, so this kind does not
    // survive exactly.
    const AdobeEnumerated e2 = back.value("v/enum").value<AdobeEnumerated>();
    EXPECT_EQ(e2.type, e.type);
    EXPECT_EQ(e2.value, e.value);
    const AdobeUntF u2 = back.value("v/untf").value<AdobeUntF>();
    EXPECT_EQ(u2.unit, u.unit);
    EXPECT_EQ(u2.value, -12.3); // one decimal is kept
}

TEST_F(SettingsXMLTest, NestedGroupsAndArraysThroughGroups)
{
    const QString file = path("presets.xml");
    {
        SettingsXML s(file, false);
        // The groups and arrays refer to s and are declared after it, so they end first and the
        // destructor of s writes what they have stored.
        SettingsGroupRW root(&s, "");
        SettingsGroupRW panel(root, "Panels/Levels");
        panel.setValue("Current", 2);
        {
            // With a count of -1 the size follows from the indices used: 0, 1 and 4 make a size of
            // 5, read back below.
            SettingsArrayRW presets(panel, "presets", -1);
            for (int i : {0, 1, 4}) {
                presets.setArrayIndex(i);
                presets.setValue("Name", QString("Preset %1").arg(i));
                // The group is opened after setArrayIndex, so its keys lie under the element
                // chosen at that moment.
                SettingsGroupRW params(presets, "Params");
                params.setValue("Gamma", 1.0 + i);
                params.setValue("Region", QRect(i, i, 10, 10));
            }
        }
        {
            // The stated size of 2 is kept although only element 0 is written.
            SettingsArrayRW fixed(panel, "fixed", 2);
            fixed.setArrayIndex(0);
            fixed.setValue("v", "first");
        }
    }
    SettingsXML back(file, true);
    ASSERT_EQ(back.status(), 0);
    SettingsGroupRO panel(&back, "Panels/Levels");
    EXPECT_EQ(panel.value("Current"), QVariant(2));
    // An array is listed like any other group of the panel.
    EXPECT_THAT(panel.childGroups(), ElementsAre("fixed", "presets"));
    SettingsArrayRO presets(panel, "presets");
    ASSERT_EQ(presets.size(), 5);
    for (int i : {0, 1, 4}) {
        presets.setArrayIndex(i);
        EXPECT_EQ(presets.value("Name"), QVariant(QString("Preset %1").arg(i)));
        SettingsGroupRO params(presets, "Params");
        EXPECT_EQ(params.value("Gamma"), QVariant(1.0 + i));
        EXPECT_EQ(params.value("Region"), QVariant(QRect(i, i, 10, 10)));
    }
    // Element 2 lies within the size but was never written, so it reads as an invalid value.
    presets.setArrayIndex(2);
    EXPECT_FALSE(presets.value("Name").isValid());
    SettingsArrayRO fixed(panel, "fixed");
    EXPECT_EQ(fixed.size(), 2);
    fixed.setArrayIndex(0);
    EXPECT_EQ(fixed.value("v"), QVariant(QString("first")));
}

TEST_F(SettingsXMLTest, ReadsArraysOfArrayItems)
{
    // Element names are recognised whatever their case. An aitem takes exactly two attributes, idx
    // and one value, whereas an item may carry further attributes, which are ignored.
    auto s = loadText("<?xml version=\"1.0\"?>\n<ZENFA><GROUP name=\"g\"><Array name=\"arr\" size=\"2\">"
                      "<aitem idx=\"1\" v=\"a\"/><AITEM idx=\"2\" v=\"7\" ignored=\"x\"/></Array>"
                      "<Item k=\"@@at\" extra=\"ignored\"/></GROUP></ZENFA>");
    // The second aitem has three attributes and is refused.
    EXPECT_EQ(s->status(), 1);
    EXPECT_THAT(SettingsXML::lastErrorText().toStdString(), StartsWith("Error[2]: Invalid Array item"));
    // Reading stops at the refused element. The first one is kept, and "g/k", which comes later in
    // the document, is never reached.
    EXPECT_THAT(s->allKeys(), ElementsAre("g/arr/1/v"));

    auto ok = loadText("<Zenfa><group name=\"g\"><array name=\"arr\" size=\"2\">"
                       "<aitem idx=\"1\" v=\"a\"/><aitem idx=\"2\" v=\"7\"/></array>"
                       "<item k=\"@@at\" extra=\"ignored\"/></group></Zenfa>");
    EXPECT_EQ(ok->status(), 0);
    // The idx of an aitem goes into the key unchanged, so idx "1" becomes "g/arr/1/v".
    EXPECT_THAT(ok->allKeys(), ElementsAre("g/arr/1/v", "g/arr/2/v", "g/k"));
    EXPECT_EQ(ok->value("g/arr/2/v"), QVariant(7));
    EXPECT_EQ(ok->value("g/k"), QVariant(QString("@at")));
}

// One faulty document, how its error text begins, and the keys that must remain, listed in the
// order allKeys gives them.
struct BadDocument {
    const char* name;
    const char* xml;
    const char* error; // the start of the last error text
    QStringList keys;  // what was read before the error
};

TEST_F(SettingsXMLTest, MalformedDocumentsFailWithTheirErrorAndKeepWhatWasRead)
{
    // The number tells the kind of error: 4 when the text ends too early, which includes an empty
    // file, 3 when it is not well-formed XML, and 2 when the XML is well-formed but breaks a rule
    // for groups, arrays or items. For the binary case only the common beginning is fixed. An
    // array must have a size that fits an int and is at least 1, may not contain another array,
    // and takes no more aitems than its size. In "nested arrays" the aitem before the inner array
    // is still kept.
    const BadDocument cases[] = {
        {"empty file", "", "Error[4]: ", {}},
        {"truncated", "<Zenfa><group name=\"g\"><item a=\"1\"/>", "Error[4]: ", {"g/a"}},
        {"truncated tag", "<Zenfa><item a=\"1\"/><ite", "Error[4]: ", {"a"}},
        {"declaration only", "<?xml version=\"1.0\"?>", "Error[4]: ", {}},
        {"bad nesting", "<Zenfa><group name=\"g\"><item a=\"1\"/></Zenfa></group>", "Error[3]: ", {"g/a"}},
        {"two roots", "<Zenfa/><Zenfa/>", "Error[3]: ", {}},
        {"text before root", "junk<Zenfa/>", "Error[3]: ", {}},
        {"binary", "\x01\x02\xff\xfe", "Error[", {}},
        {"bad attribute", "<Zenfa><item a=1/></Zenfa>", "Error[3]: ", {}},
        {"duplicate attribute", "<Zenfa><item a=\"1\" a=\"2\"/></Zenfa>", "Error[3]: ", {}},
        {"undeclared prefix", "<Zenfa><item p:a=\"1\"/></Zenfa>", "Error[3]: ", {}},
        {"item without attributes",
         "<Zenfa><item b=\"2\"/><item/></Zenfa>",
         "Error[2]: Expectied Attributes (L: 1",
         {"b"}},
        {"group without attributes", "<Zenfa><group/></Zenfa>", "Error[2]: Expectied Attributes", {}},
        {"group without name", "<Zenfa><group x=\"1\"/></Zenfa>", "Error[2]: Expectied Group Name", {}},
        {"group with empty name", "<Zenfa><group name=\"\"/></Zenfa>", "Error[2]: Expectied Group Name", {}},
        {"array without name", "<Zenfa><array size=\"1\"/></Zenfa>", "Error[2]: Expectied Array Name", {}},
        {"array size 0", "<Zenfa><array name=\"a\" size=\"0\"/></Zenfa>", "Error[2]: Invalid Array Size", {}},
        {"array size negative",
         "<Zenfa><array name=\"a\" size=\"-3\"/></Zenfa>",
         "Error[2]: Invalid Array Size",
         {}},
        {"array size text",
         "<Zenfa><array name=\"a\" size=\"x\"/></Zenfa>",
         "Error[2]: Invalid Array Size",
         {}},
        {"array size overflow",
         "<Zenfa><array name=\"a\" size=\"99999999999\"/></Zenfa>",
         "Error[2]: Invalid Array Size",
         {}},
        {"nested arrays",
         "<Zenfa><array name=\"a\" size=\"2\"><aitem idx=\"1\" v=\"1\"/><array name=\"b\" "
         "size=\"1\"/></array></Zenfa>",
         "Error[2]: Invalid Array Size",
         {"a/1/v"}},
        {"aitem outside an array",
         "<Zenfa><aitem idx=\"1\" v=\"1\"/></Zenfa>",
         "Error[2]: Invalid Array item",
         {}},
        {"too many aitems",
         "<Zenfa><array name=\"a\" size=\"1\"><aitem idx=\"1\" v=\"1\"/><aitem idx=\"2\" "
         "v=\"2\"/></array></Zenfa>",
         "Error[2]: Invalid Array item",
         {"a/1/v"}},
        {"aitem with one attribute",
         "<Zenfa><array name=\"a\" size=\"1\"><aitem idx=\"1\"/></array></Zenfa>",
         "Error[2]: Invalid Array item",
         {}},
    };
    WarningCatcher warnings;
    for (const BadDocument& c : cases) {
        auto s = loadText(c.xml);
        EXPECT_EQ(s->status(), 1) << c.name;
        // Since the map does not count as modified, the destructor leaves the faulty file as it
        // is.
        EXPECT_FALSE(s->isModified()) << c.name;
        EXPECT_THAT(SettingsXML::lastErrorText().toStdString(), StartsWith(c.error)) << c.name;
        EXPECT_EQ(s->allKeys(), c.keys) << c.name;
        ASSERT_FALSE(warnings.messages.isEmpty()) << c.name;
        // The log line carries the file name and the same text that lastErrorText returns.
        EXPECT_EQ(warnings.messages.last(),
                  QString("SettingsXML::load(%1): %2").arg(s->fileName(), SettingsXML::lastErrorText()))
            << c.name;
    }
}

TEST_F(SettingsXMLTest, UnknownElementsAndAnotherRootAreTransparent)
{
    // Elements with unknown names add nothing to the path, so the item inside wrap is "g/a".
    // Comments, processing instructions and text between elements are skipped, and the root may
    // have any name.
    auto s = loadText("<!-- c --><Other><?pi x?><wrap><group name=\"g\"><item a=\"1\"/>text</group></wrap>"
                      "<item b=\"x\"/></Other>");
    EXPECT_EQ(s->status(), 0);
    EXPECT_EQ(SettingsXML::lastErrorText(), QString());
    EXPECT_THAT(s->allKeys(), ElementsAre("b", "g/a"));
}

TEST_F(SettingsXMLTest, HugeDepthIsReadWithoutRecursion)
{
    // At this depth a reader that calls itself once per element would risk running out of stack,
    // both while parsing and while cleaning up.
    const int depth = 100000;
    QByteArray xml = "<Zenfa>";
    // One level takes 16 characters to open and 8 to close, so 40 per level avoids growing the
    // buffer.
    xml.reserve(depth * 40);
    for (int i = 0; i < depth; ++i)
        xml += "<group name=\"g\">";
    xml += "<item a=\"1\"/>";
    for (int i = 0; i < depth; ++i)
        xml += "</group>";
    xml += "</Zenfa>";
    auto s = loadText(xml);
    EXPECT_EQ(s->status(), 0);
    ASSERT_EQ(s->allKeys().size(), 1);
    // The key is "g/" 100000 times and then "a", which makes 200001 characters.
    EXPECT_EQ(s->allKeys().first().size(), depth * 2 + 1);

    // Unknown elements as deep, and a deep document that never ends.
    QByteArray others = "<Zenfa>";
    // None of these elements is closed, so the reader holds them all open when the text ends.
    for (int i = 0; i < depth; ++i)
        others += "<x>";
    auto t = loadText(others);
    EXPECT_EQ(t->status(), 1);
    EXPECT_THAT(SettingsXML::lastErrorText().toStdString(), StartsWith("Error[4]"));

    QByteArray empties = "<Zenfa>";
    for (int i = 0; i < depth; ++i)
        empties += "<group name=\"e\">";
    for (int i = 0; i < depth; ++i)
        empties += "</group>";
    empties += "</Zenfa>";
    auto u = loadText(empties);
    EXPECT_EQ(u->status(), 0);
    EXPECT_EQ(u->allKeys().size(), 1); // only the innermost group is empty
}

TEST_F(SettingsXMLTest, EntityTricksReadNothingFromOutside)
{
    const QString secret = path("secret.txt");
    writeAll(secret, "SECRET");
    QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE Zenfa [<!ENTITY l0 \"lollollollollollollollollol\">";
    // Each entity repeats the one before it ten times, so l9 would expand to 10 to the power of 9
    // copies of l0. The load has to fail without storing the item.
    for (int i = 1; i < 10; ++i)
        laughs += QString("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                      .arg(i)
                      .arg(i - 1)
                      .toUtf8();
    laughs += "]><Zenfa><item a=\"&l9;\"/></Zenfa>";
    auto bomb = loadText(laughs);
    EXPECT_EQ(bomb->status(), 1);
    EXPECT_FALSE(bomb->contains("a"));

    // Here the entities stand in the text of a group and not in an attribute. The status is left
    // open; the test only demands that at most one key comes out of it.
    auto inContent = loadText("<?xml version=\"1.0\"?><!DOCTYPE Zenfa [<!ENTITY l0 \"lol\"><!ENTITY l1 "
                              "\"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">]>"
                              "<Zenfa><group name=\"g\">&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;</group></Zenfa>");
    EXPECT_LE(inContent->allKeys().size(), 1);

    // Points an entity at a file outside the document and uses it both as a value and as a group
    // name. Whether the load succeeds is left open: if no keys are read, the loop below has
    // nothing to check.
    auto external =
        loadText(QString("<?xml version=\"1.0\"?><!DOCTYPE Zenfa [<!ENTITY x SYSTEM \"file://%1\">]>"
                         "<Zenfa><item a=\"&x;\"/><group name=\"&x;\"/></Zenfa>")
                     .arg(secret)
                     .toUtf8());
    for (const QString& k : external->allKeys()) {
        EXPECT_FALSE(k.contains("SECRET"));
        EXPECT_FALSE(external->value(k).toString().contains("SECRET"));
    }

    // Entities with their text inside the document are still expanded, and before the value is
    // interpreted, so the doubled "@" becomes a single one.
    auto internal = loadText("<!DOCTYPE Zenfa [<!ENTITY v \"@@value\">]><Zenfa><item a=\"&v;\"/></Zenfa>");
    EXPECT_EQ(internal->status(), 0);
    EXPECT_EQ(internal->value("a"), QVariant(QString("@value")));
}

// Wraps raw stream bytes in the form in which binary values are stored, so that a test can hand
// the reader bytes no writer would produce.
QString variantText(const QByteArray& streamBytes)
{
    return "@Variant(" + QString::fromLatin1(streamBytes.toBase64()) + ")";
}

QByteArray stream(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // A fixed version keeps the byte layout the same whichever Qt the tests are built with.
    s.setVersion(7);
    write(s);
    return bytes;
}

// Stored binary variants come from files anyone may hand over: counts that the data cannot hold,
// nesting beyond reason and kinds whose readers cannot be bounded read as no value.
TEST(SettingsXMLText, HostileBinaryVariantsReadAsNoValue)
{
    // The type numbers with which a streamed QVariant begins. The cases write this number by hand
    // and then the count or length that belongs to the type.
    const quint32 list = 9, map = 8, stringList = 11, hash = 28, polygon = 71, image = 70, user = 127;
    QByteArray deep;
    // 100000 lists of one element, each inside the one before, with no innermost value. A reader
    // that follows them without a limit would recurse once per list.
    for (int i = 0; i < 100000; ++i)
        deep += stream([&](QDataStream& s) { s << list << quint32(1); });
    // Most cases announce far more elements than the few bytes that follow, so reserving memory by
    // the count would ask for gigabytes. "truncated list" announces two elements and holds one.
    const std::pair<const char*, QByteArray> cases[] = {
        {"list count", stream([&](QDataStream& s) { s << list << quint32(0x7fffffff); })},
        {"list count max", stream([&](QDataStream& s) { s << list << quint32(0xffffffff); })},
        {"map count", stream([&](QDataStream& s) { s << map << quint32(0x10000000); })},
        {"hash count", stream([&](QDataStream& s) { s << hash << quint32(0x7fffffff); })},
        {"string list count", stream([&](QDataStream& s) { s << stringList << quint32(0x7ffffff0); })},
        {"polygon count", stream([&](QDataStream& s) { s << polygon << quint32(0x7fffffff) << 1 << 2; })},
        {"string length", stream([&](QDataStream& s) { s << quint32(10) << quint32(0xfffffff0); })},
        {"nested lists", deep},
        {"image", stream([&](QDataStream& s) { s << image << quint32(0); })},
        {"user type", stream([&](QDataStream& s) { s << user << QByteArray("AdobeEnumerated"); })},
        {"unknown type", stream([&](QDataStream& s) { s << quint32(0x0fffffff); })},
        {"truncated list", stream([&](QDataStream& s) { s << list << quint32(2) << quint32(2) << 5; })},
        {"empty", QByteArray()},
    };
    // Such text gives an invalid value and not the text itself, unlike a malformed "@Rect(", which
    // stays a string.
    for (const auto& c : cases)
        EXPECT_FALSE(textToVariant(variantText(c.second)).isValid()) << c.first;
    EXPECT_FALSE(textToVariant("@Variant(!!!not base64 at all)").isValid());

    // A list of modest depth still reads.
    QVariant nested = 1;
    // Twenty lists around one number. A limit on nesting must lie above this, or ordinary values
    // would be lost.
    for (int i = 0; i < 20; ++i)
        nested = QVariantList{nested};
    EXPECT_EQ(textToVariant(variantToText(nested)), nested);
}

TEST_F(SettingsXMLTest, NewFilesAndFoldersAreUserOnlyAndExistingOnesKeepTheirMode)
{
    // With the mask at 0 the system removes no permission bits, so the modes checked below must
    // come from the code that creates the file and the folders. The mask belongs to the whole
    // process and is put back before the checks.
    const mode_t oldMask = umask(0);
    const QString file = path("sub/dir/new.presets");
    {
        SettingsXML s(file, false);
        s.setValue("k", 1);
    }
    umask(oldMask);
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(path("sub/dir")), mode_t(0700));
    EXPECT_EQ(modeOf(path("sub")), mode_t(0700));

    // The modes differ from each other and mostly from the 0600 of a new file, so replacing a file
    // without copying its mode would show. The octal mode is part of the name, as in
    // existing640.presets.
    for (const mode_t mode : {mode_t(0640), mode_t(0400 | 0200), mode_t(0604)}) {
        const QString existing = path(QString("existing%1.presets").arg(mode, 0, 8));
        writeAll(existing, "<Zenfa/>");
        // chmod sets the mode exactly, whereas the mode of a newly created file depends on the
        // umask.
        ASSERT_EQ(chmod(QFile::encodeName(existing).constData(), mode), 0);
        {
            SettingsXML s(existing, true);
            s.setValue("k", 2);
        }
        EXPECT_EQ(modeOf(existing), mode);
        EXPECT_EQ(SettingsXML(existing, true).value("k"), QVariant(2));
    }
}

TEST_F(SettingsXMLTest, WriteFailuresSetTheStatusAndAreNotRetried)
{
    // "plain" is a file, so the folder that child.xml would need cannot be created.
    writeAll(path("plain"), "x");
    SettingsXML blocked(path("plain/child.xml"), false);
    blocked.setValue("k", 1);
    blocked.sync();
    EXPECT_EQ(blocked.status(), 1);
    // The flag is cleared although nothing was stored. Otherwise the destructor would try the same
    // write again.
    EXPECT_FALSE(blocked.isModified());

    // A device at the name is never written nor replaced.
    if (QFile::exists("/dev/full")) {
        WarningCatcher warnings;
        SettingsXML full("/dev/full", false);
        full.setValue("k", QString(100000, 'x'));
        full.sync();
        EXPECT_EQ(full.status(), 1);
        // Exactly one warning stands for one attempt to write.
        ASSERT_EQ(warnings.messages.size(), 1);
        EXPECT_THAT(warnings.messages.first().toStdString(), StartsWith("SettingsXML::sync(/dev/full): "));
    }
}

// A write that fails part way (here at the process's file size limit, as at a full disk) is logged
// and leaves the previous settings whole and readable, with their mode, and no temporary file
// beside them; the next write that succeeds replaces them.
TEST_F(SettingsXMLTest, AWriteThatFailsPartWayLeavesThePreviousFileWhole)
{
    const QString file = path("kept.xml");
    {
        SettingsXML s(file, false);
        s.setValue("group/a", 1);
        s.setValue("group/b", "before");
    }
    // A mode other than the 0600 of new files, so that the check after the failed write can tell a
    // kept mode from a fresh one.
    ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QByteArray before = readAll(file);

    WarningCatcher warnings;
    {
        SettingsXML s(file, true);
        ASSERT_EQ(s.status(), 0);
        // The value must be much longer than the 512 bytes allowed below, or the write would
        // succeed.
        s.setValue("group/b", QString(100000, 'x'));
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Only the soft limit is lowered, because an unprivileged process may raise it again up to
        // the hard limit.
        struct rlimit small = old;
        small.rlim_cur = 512; // past the first 512 bytes every write fails with EFBIG
        // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write returns an error instead.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        s.sync();
        // Limit and handler apply to the whole process, so both are restored before any check can
        // write output.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(s.status(), 1);
        // This also protects the comparison below: the limit is lifted again, so a second attempt
        // in the destructor would succeed and replace the old file.
        EXPECT_FALSE(s.isModified());
    }
    ASSERT_EQ(warnings.messages.size(), 1);
    EXPECT_THAT(warnings.messages.first().toStdString(),
                StartsWith(("SettingsXML::sync(" + file + "): ").toStdString()));
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(modeOf(file), mode_t(0640));
    // Hidden entries are listed as well, so a leftover temporary file whose name begins with a dot
    // would be found.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kept.xml"});
    SettingsXML back(file, true);
    EXPECT_EQ(back.status(), 0);
    EXPECT_EQ(back.value("group/a"), QVariant(1));
    EXPECT_EQ(back.value("group/b"), QVariant("before"));

    {
        SettingsXML s(file, true);
        s.setValue("group/b", "after");
    }
    EXPECT_EQ(SettingsXML(file, true).value("group/b"), QVariant("after"));
    EXPECT_EQ(modeOf(file), mode_t(0640));
}

// A link to the settings stays a link: the file it names is replaced.
TEST_F(SettingsXMLTest, ALinkedFileIsReplacedBehindItsLink)
{
    const QString real = path("real.xml"), link = path("link.xml");
    writeAll(real, "<Zenfa/>");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
    {
        SettingsXML s(link, true);
        s.setValue("k", 5);
    }
    // Renaming a new file onto the path of the link would turn the link into a regular file and
    // leave the real one unchanged.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(SettingsXML(real, true).value("k"), QVariant(5));
}

// A key whose last name cannot be an attribute name would make the whole file unreadable; it is
// left out, the write reports the failure, and every other key is stored.
TEST_F(SettingsXMLTest, KeysThatCannotBeStoredAreLeftOutAndReported)
{
    const QString file = path("names.xml");
    WarningCatcher warnings;
    // Each key breaks one rule: a name beginning with a digit, a blank, quotes and "=", a colon
    // that would need a declared prefix, the reserved name xmlns, an empty last name, an empty
    // group name, and a control character in an item and in a group name.
    const QStringList bad{"g/2", "g/a b", "g/x=\"1\" y", "g/p:q",  "g/xmlns",
                          "g/",  "a//b",  "g/t\x01",     "g\x02/t"};
    {
        SettingsXML s(file, false);
        // Group names are stored as attribute values and not as attribute names, so one may begin
        // with a digit.
        s.setValue("1/x", "group named 1");
        s.setValue("g/ok", 1);
        s.setValue("g/_under.dot-dash", 2);
        s.setValue(QString::fromUtf8("g/\xc3\xa4"), 3);
        for (const QString& k : bad)
            s.setValue(k, "bad");
        s.sync();
        EXPECT_EQ(s.status(), 1);
    }
    // One warning for each refused key, and nothing more from the destructor, which has run by
    // now.
    EXPECT_EQ(warnings.messages.size(), bad.size());
    SettingsXML back(file, true);
    EXPECT_EQ(back.status(), 0);
    EXPECT_THAT(back.allKeys(),
                ElementsAre("1/x", "g/_under.dot-dash", "g/ok", QString::fromUtf8("g/\xc3\xa4")));
}

TEST_F(SettingsXMLTest, UnchangedFilesAreNeverRewritten)
{
    const QString file = path("keep.xml");
    // The comment and the odd spacing would be lost if the map were written out again, so
    // comparing the bytes shows any rewrite.
    const QByteArray original = "<Zenfa>  <item a=\"1\"/><!-- mine --></Zenfa>";
    writeAll(file, original);
    {
        SettingsXML loaded(file, true);
    }
    EXPECT_EQ(readAll(file), original);
    {
        // An object that neither loads nor changes anything has an empty map, and writing that
        // would wipe the file.
        SettingsXML notLoaded(file, false);
    }
    EXPECT_EQ(readAll(file), original);
    {
        SettingsXML broken(path("broken.xml"), false);
        // The faulty text is put in place after the object exists and before load. setValue marks
        // the map, load clears the mark, and so the destructor leaves the text alone.
        writeAll(path("broken.xml"), "<Zenfa><item");
        broken.setValue("x", 1);
        broken.load(path("broken.xml")); // loading clears the flag, whatever it finds
        EXPECT_FALSE(broken.isModified());
    }
    EXPECT_EQ(readAll(path("broken.xml")), QByteArray("<Zenfa><item"));

    {
        // The file is not read first, so the write holds only the new key. Writing replaces the
        // content and does not merge with it.
        SettingsXML replacing(file, false);
        replacing.setValue("b", "new");
    }
    SettingsXML back(file, true);
    EXPECT_THAT(back.allKeys(), ElementsAre("b"));
}

TEST_F(SettingsXMLTest, LoadAddsToTheMapAndReportsMissingFiles)
{
    const QString first = path("first.xml"), second = path("second.xml");
    writeAll(first, "<Zenfa><item a=\"1\"/><item b=\"1\"/></Zenfa>");
    writeAll(second, "<Zenfa><item b=\"2\"/><item c=\"2\"/></Zenfa>");
    SettingsXML s(first, true);
    s.setValue("own", 0);
    // Keys from the second file join those already in the map. "b" is in both files and takes the
    // later value, and "own", set by hand, stays. The object now belongs to the second file.
    s.load(second);
    EXPECT_EQ(s.status(), 0);
    EXPECT_EQ(s.fileName(), second);
    EXPECT_THAT(s.allKeys(), ElementsAre("a", "b", "c", "own"));
    EXPECT_EQ(s.value("b"), QVariant(2));

    WarningCatcher warnings;
    SettingsXML missing(path("missing.xml"), true);
    EXPECT_EQ(missing.status(), 1);
    EXPECT_FALSE(missing.hasKeys());
    EXPECT_TRUE(warnings.messages.isEmpty()); // no parse ran, and the last one succeeded
}

TEST_F(SettingsXMLTest, OnlyRegularFilesAreReadAndFIFOsNeverWritten)
{
    // A FIFO would wait for a writer forever, a device may never end: both fail like a file that
    // cannot be read, and nothing is read.
    const QString fifo = path("fifo.xml");
    // Created with read and write permission for the user, so an error cannot come from a lack of
    // rights.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ::alarm(30); // a wait ends the test with a signal instead of hanging it
    // A FIFO, an endless device and a folder: three names that exist but are not regular files.
    for (const QString& name : {fifo, QString("/dev/zero"), tmp.path()}) {
        SettingsXML s(name, true);
        EXPECT_EQ(s.status(), 1) << name.toStdString();
        EXPECT_FALSE(s.hasKeys()) << name.toStdString();
        EXPECT_FALSE(s.isModified()) << name.toStdString();
    }
    // Nobody reads the FIFO: the write fails at once instead of waiting.
    SettingsXML s(fifo, false);
    s.setValue("k", 1);
    s.sync();
    EXPECT_EQ(s.status(), 1);
    ::alarm(0);
}

TEST_F(SettingsXMLTest, TheLastErrorTextBelongsToEachThread)
{
    // The text ends after seven characters on the first line, which is where the "(L: 1, C: 7)" in
    // the error comes from.
    writeAll(path("bad.xml"), "<Zenfa>");
    writeAll(path("good.xml"), "<Zenfa/>");
    SettingsXML bad(path("bad.xml"), true);
    const QString mine = SettingsXML::lastErrorText();
    EXPECT_THAT(mine.toStdString(), StartsWith("Error[4]: "));
    EXPECT_THAT(mine.toStdString(), HasSubstr("(L: 1, C: 7)"));

    // Both start with a text that is not empty, so a thread that never assigned them would not
    // pass the checks.
    QString other = "unset", afterGood = "unset";
    std::thread t([&] {
        other = SettingsXML::lastErrorText();
        SettingsXML good(path("good.xml"), true);
        afterGood = SettingsXML::lastErrorText();
    });
    // The thread writes to these locals by reference, so they may be read only after join.
    t.join();
    // A new thread starts without an error text although another thread has one, and its own
    // successful load leaves the text of this thread unchanged.
    EXPECT_EQ(other, QString());
    EXPECT_EQ(afterGood, QString());
    EXPECT_EQ(SettingsXML::lastErrorText(), mine);

    // In the same thread a successful load clears the text of the earlier failure.
    SettingsXML good(path("good.xml"), true);
    EXPECT_EQ(SettingsXML::lastErrorText(), QString());
}

} // namespace
