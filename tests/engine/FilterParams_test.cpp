/*
 * Checks the conversions between three forms of the filter settings: ProcessParams used by the
 * engine, the fixed-size FilterParamRecord and the key and value tree. setUiFromParams and
 * setParamsFromUi go between the first two, writeFilterParams and readFilterParams between the
 * record and the tree. Helpers build records with known bytes and trees with chosen items, while
 * LogCapture collects messages so that tests can count what was reported. Much of the attention
 * goes to bad input, which has to end in a clamped value, a default or an empty path, and to bytes
 * that a conversion has to leave alone.
 */
#include "engine/FilterParams.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Owns copies of the strings, since the context handed to a message handler is not to be relied on
// after the handler returns.
struct LogLine {
    QString category;
    QtMsgType kind;
    QString text;
};
// Where captureMessage stores its lines. Qt takes a plain function as handler, which cannot carry
// an object, so the living LogCapture is reached through this pointer; null means that nothing is
// collected.
std::vector<LogLine>* g_log = nullptr;

void captureMessage(QtMsgType kind, const QMessageLogContext& context, const QString& text)
{
    if (g_log)
        g_log->push_back({QString::fromLatin1(context.category ? context.category : ""), kind, text});
}

// Collects what is logged while it lives.
class LogCapture {
public:
    // The target is set before the handler is installed, so no message can arrive without a place
    // to go. Only one capture may live at a time, because they share g_log.
    LogCapture()
    {
        g_log = &lines;
        previous = qInstallMessageHandler(captureMessage);
    }
    // Undoes the constructor in reverse: the handler goes first, then the pointer to lines that
    // are about to be destroyed.
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        g_log = nullptr;
    }
    // Keeps only the category of the tested code, so that messages from elsewhere, such as Qt's
    // own, do not upset the counts.
    std::vector<LogLine> panels() const
    {
        std::vector<LogLine> out;
        for (const LogLine& l : lines)
            if (l.category == "lib.cmp.panels")
                out.push_back(l);
        return out;
    }
    std::vector<LogLine> lines;

private:
    // The handler that was active before, put back by the destructor. It receives nothing during
    // the capture.
    QtMessageHandler previous;
};

// Sets every byte of the record, padding included, so that a test can tell written bytes from
// untouched ones.
FilterParamRecord filled(std::uint8_t byte)
{
    FilterParamRecord r;
    std::memset(&r, byte, sizeof r);
    return r;
}

// Zeroed first, so that bytes which setUiFromParams leaves alone have a known value. EXPECT is
// used because a failing ASSERT returns without a value, which this return type does not permit.
FilterParamRecord defaultRecord()
{
    FilterParamRecord r{};
    EXPECT_TRUE(setUiFromParams(r, ProcessParams()));
    return r;
}

// Stores the lowest byte first, whatever the byte order of the machine: 100 becomes 64 00 00 00 in
// hexadecimal. The vector must already reach at + 4.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// One entry as the reader expects it: value, key, type and flags. The type is "long" even for
// colours, paths and booleans, so the tests using it also show that the reader goes by the key.
Zenfa::ParamTree item(const std::string& key, const std::string& value)
{
    Zenfa::ParamTree i;
    i.put("v", value);
    i.put("n", key);
    i.put("t", "long");
    i.put("f", 0);
    return i;
}

// push_back keeps items with equal names side by side in the given order, where put would replace
// the earlier one.
Zenfa::ParamTree treeOf(const std::vector<Zenfa::ParamTree>& items, const char* name = "z")
{
    Zenfa::ParamTree t;
    for (const auto& i : items)
        t.push_back({name, i});
    return t;
}

// Compares field by field because operator== leaves out fields that do not matter in the current
// mode, which would hide a conversion error in them.
void expectSameParams(const ProcessParams& a, const ProcessParams& b)
{
    EXPECT_EQ(a.monoColorUse, b.monoColorUse);
    EXPECT_EQ(a.monoColor, b.monoColor);
    EXPECT_EQ(a.kIn, b.kIn);
    EXPECT_EQ(a.colorPow, b.colorPow);
    EXPECT_EQ(a.TMode, b.TMode);
    EXPECT_EQ(a.TScale, b.TScale);
    EXPECT_EQ(a.TRotate, b.TRotate);
    EXPECT_EQ(a.useColor, b.useColor);
    EXPECT_EQ(a.TMColor, b.TMColor);
    EXPECT_EQ(a.Sv_x, b.Sv_x);
    EXPECT_EQ(a.Sv_y, b.Sv_y);
    EXPECT_EQ(a.ru, b.ru);
    EXPECT_EQ(a.texturePath, b.texturePath);
}

} // namespace

TEST(FilterParams, DefaultRecordBytes)
{
    // The flag bytes and the last two reserved bytes belong to the filter entry.
    FilterParamRecord r = filled(0xAA);
    ASSERT_TRUE(setUiFromParams(r, ProcessParams()));

    std::vector<std::uint8_t> golden(1096, 0);
    put32(golden, 4, 1); // RGB
    for (int w = 0; w < 4; ++w)
        put16(golden, 8 + 2 * w, 0xFFFF); // white: alpha, red, green, blue
    put32(golden, 20, 100);
    put32(golden, 24, 10);
    put32(golden, 28, 100);
    put32(golden, 40, 1);
    put16(golden, 44, 0xFFFF); // dark yellow
    // The 8-bit channel value 128 widened to 16 bits: 128 x 257 = 32896.
    put16(golden, 46, 32896);
    put16(golden, 48, 32896);
    // The record keeps a third of the value in hundredths: 0.99 / 3 x 100 = 33.
    put32(golden, 64, 33);
    std::memcpy(&golden[68], "base64:", 7);
    // The path field takes 1024 bytes from offset 68, so these four bytes at 1092 are the ones
    // behind it and must keep the filler.
    golden[1092] = golden[1093] = golden[1094] = golden[1095] = 0xAA;

    std::vector<std::uint8_t> bytes(1096);
    std::memcpy(bytes.data(), &r, sizeof r);
    EXPECT_EQ(bytes, golden);
}

TEST(FilterParams, DefaultRecordGivesDefaultParams)
{
    ProcessParams p;
    p.TMode = 2;
    setParamsFromUi(defaultRecord(), p);
    ProcessParams expected;
    expected.TMode = 2; // not carried by the record
    expectSameParams(p, expected);
    EXPECT_EQ(p.ru, 0.99f);
}

// The record holds whole numbers: hundredths for kIn, TScale and the light, tenths for colorPow,
// plain values for TRotate and useColor. ru counts in steps of 0.03, so 34 gives 34 x 3 / 100 =
// 1.02.
TEST(FilterParams, RecordToParamsScaling)
{
    FilterParamRecord r = defaultRecord();
    r.monoColorUse = 1;
    r.kIn = 150;
    r.colorPow = 37;
    r.TScale = 150;
    r.TRotate = -45;
    r.useColor = 60;
    r.Sv_x = -12;
    r.Sv_y = 13;
    r.ru = 34;
    ProcessParams p;
    setParamsFromUi(r, p);
    EXPECT_TRUE(p.monoColorUse);
    EXPECT_EQ(p.kIn, 1.5f);
    EXPECT_EQ(p.colorPow, 3.7f);
    EXPECT_EQ(p.TScale, 1.5f);
    EXPECT_EQ(p.TRotate, -45);
    EXPECT_EQ(p.useColor, 60);
    // The division is done in float and widened afterwards, so the result is not the double
    // nearest to -0.12. Comparing with -0.12 itself would fail.
    EXPECT_EQ(p.Sv_x, double(-12.0f / 100.0f));
    EXPECT_EQ(p.Sv_y, double(13.0f / 100.0f));
    EXPECT_EQ(p.ru, 1.02f);
}

// Eighths are exact in binary, so 0.125 x 100 is exactly 12.5 and tests the halfway case. Halves
// go towards plus infinity: 12.5 becomes 13 but -12.5 becomes -12, where rounding away from zero
// would give -13.
TEST(FilterParams, ParamsToRecordRoundsHalvesUp)
{
    struct Case {
        double sv;
        std::int32_t stored;
    } cases[] = {{-0.125, -12}, {0.125, 13}, {-0.375, -37}, {0.375, 38},
                 {-0.994, -99}, {1.0, 100},  {-1.0, -100}};
    for (const Case& c : cases) {
        ProcessParams p;
        p.Sv_x = c.sv;
        p.Sv_y = -c.sv;
        FilterParamRecord r{};
        ASSERT_TRUE(setUiFromParams(r, p));
        EXPECT_EQ(r.Sv_x, c.stored) << c.sv;
    }
    ProcessParams p;
    p.ru = 3.0f;
    p.kIn = 0.105f;
    p.TScale = 1.994f;
    p.colorPow = 2.25f;
    FilterParamRecord r{};
    ASSERT_TRUE(setUiFromParams(r, p));
    // 3.0 is the top of the ru range and maps to 100. For TScale, 199.4 goes down to 199.
    EXPECT_EQ(r.ru, 100);
    EXPECT_EQ(r.kIn, 11);
    EXPECT_EQ(r.TScale, 199);
    EXPECT_EQ(r.colorPow, 23); // 22.5 goes up
}

// Converting NaN or a number beyond 32 bits to an integer is undefined in C++, so the result must
// be chosen before the conversion. INT32_MIN is the chosen value, and for kIn the lower limit of
// 10 then turns it into 0.1 on reading.
TEST(FilterParams, NonFiniteParamsStoreADefinedValue)
{
    ProcessParams p;
    p.kIn = std::numeric_limits<float>::quiet_NaN();
    p.Sv_x = 1e300;
    FilterParamRecord r{};
    ASSERT_TRUE(setUiFromParams(r, p));
    EXPECT_EQ(r.kIn, INT32_MIN);
    EXPECT_EQ(r.Sv_x, INT32_MIN);
    ProcessParams back;
    setParamsFromUi(r, back);
    EXPECT_EQ(back.kIn, 0.1f); // clamped when read back
}

// Records from the host may hold any number. The limits are 10 to 200 for kIn and TScale and 0 to
// 100 for colorPow and ru, which after scaling give 0.1 to 2, 0 to 10 and 0 to 3. A case pairs a
// record field with the parameter it feeds, using pointers to members.
TEST(FilterParams, HostRecordIsClampedToControlRanges)
{
    struct Case {
        std::int32_t FilterParamRecord::*field;
        std::int32_t value;
        float ProcessParams::*out;
        float expected;
    } cases[] = {
        {&FilterParamRecord::kIn, 0, &ProcessParams::kIn, 0.1f},
        {&FilterParamRecord::kIn, 5000, &ProcessParams::kIn, 2.0f},
        {&FilterParamRecord::colorPow, -1, &ProcessParams::colorPow, 0.0f},
        {&FilterParamRecord::colorPow, INT32_MAX, &ProcessParams::colorPow, 10.0f},
        {&FilterParamRecord::TScale, 0, &ProcessParams::TScale, 0.1f},
        {&FilterParamRecord::TScale, -7, &ProcessParams::TScale, 0.1f},
        {&FilterParamRecord::TScale, 201, &ProcessParams::TScale, 2.0f},
        {&FilterParamRecord::ru, INT32_MAX, &ProcessParams::ru, 3.0f}, // no overflow in ru x 3
        {&FilterParamRecord::ru, INT32_MIN, &ProcessParams::ru, 0.0f},
    };
    for (const Case& c : cases) {
        // Starts from fresh defaults, so just the one field is out of range.
        FilterParamRecord r = defaultRecord();
        r.*c.field = c.value;
        ProcessParams p;
        setParamsFromUi(r, p);
        EXPECT_EQ(p.*c.out, c.expected) << c.value;
    }

    FilterParamRecord r = defaultRecord();
    r.TRotate = 999;
    r.useColor = -5;
    r.monoColorUse = 7;
    r.Sv_x = 250; // no control range: kept
    ProcessParams p;
    setParamsFromUi(r, p);
    EXPECT_EQ(p.TRotate, 180);
    EXPECT_EQ(p.useColor, 0);
    EXPECT_TRUE(p.monoColorUse);
    EXPECT_EQ(p.Sv_x, 2.5);
    // The same record is used again, now with the opposite ends of the two ranges.
    r.TRotate = -999;
    r.useColor = 101;
    setParamsFromUi(r, p);
    EXPECT_EQ(p.TRotate, -180);
    EXPECT_EQ(p.useColor, 100);

    // Until here the limits were applied to p only. This call writes them into the record itself,
    // and turns the 7 in monoColorUse into 1.
    clampFilterParamRecord(r);
    EXPECT_EQ(r.TRotate, -180);
    EXPECT_EQ(r.useColor, 100);
    EXPECT_EQ(r.monoColorUse, 1);
    EXPECT_EQ(r.Sv_x, 250);
}

// A zero scale would make no sense for a texture, so the lower limit lifts TScale from 0 to 10,
// which is 0.1. An all-zero record is otherwise accepted: neither its colours nor its empty path
// are reported.
TEST(FilterParams, FreshAllZeroRecordHasNoZeroScale)
{
    FilterParamRecord r{};
    ProcessParams p;
    LogCapture log;
    setParamsFromUi(r, p);
    EXPECT_EQ(p.TScale, 0.1f);
    EXPECT_EQ(p.kIn, 0.1f);
    EXPECT_FALSE(p.monoColorUse);
    EXPECT_TRUE(p.texturePath.isEmpty()); // the run's check then reports the missing texture
    EXPECT_FALSE(p.monoColor.isValid());  // a zero model is the toolkit's invalid colour
    EXPECT_FALSE(p.TMColor.isValid());
    EXPECT_TRUE(log.panels().empty());
}

// The model is checked as a full 32-bit number: 0x01000001 has the valid value 1 in its lowest
// byte and must still be refused. The last two cases have a known model but a hue past the circle,
// as hue is kept in hundredths of a degree: 40000 would be 400 degrees.
TEST(FilterParams, UnknownColourModelGivesDefaultColour)
{
    struct Case {
        std::int32_t model;
        std::uint16_t hue;
    } cases[] = {{6, 0}, {-1, 0}, {0x01000001, 0}, {QColor::Hsv, 40000}, {QColor::Hsl, 36001}};
    for (const Case& c : cases) {
        FilterParamRecord r = defaultRecord();
        r.monoColor.model = c.model;
        r.monoColor.words[1] = c.hue;
        r.TMColor.model = c.model;
        r.TMColor.words[1] = c.hue;
        ProcessParams p;
        // A colour other than the default, so that white can only come from the conversion and not
        // from an untouched field.
        p.monoColor = Qt::red;
        LogCapture log;
        setParamsFromUi(r, p);
        EXPECT_EQ(p.monoColor, QColor(Qt::white)) << c.model;
        EXPECT_EQ(p.TMColor, QColor(Qt::darkYellow)) << c.model;
        // One message for either colour.
        EXPECT_EQ(log.panels().size(), 2u) << c.model;

        clampFilterParamRecord(r);
        EXPECT_EQ(r.monoColor.model, 1);
        // Black is the fallback offered here, so getting dark yellow shows that the record itself
        // was repaired.
        EXPECT_EQ(colorFromRecord(r.TMColor, Qt::black), QColor(Qt::darkYellow));
    }
}

// The samples include 16-bit channels that 8 bits could not hold, a grey without a hue and an
// invalid colour. Going through an RGB conversion on the way would change some of them.
TEST(FilterParams, ColoursOfEveryModelKeepTheirExactValue)
{
    const QColor colours[] = {
        QColor::fromRgba64(1, 2, 65535, 300),
        QColor::fromHsv(359, 12, 200, 7),
        QColor::fromHsv(-1, 0, 80), // achromatic
        QColor::fromCmyk(1, 2, 3, 4, 5),
        QColor::fromHsl(100, 200, 50, 255),
        QColor(),
    };
    for (const QColor& c : colours) {
        ProcessParams p;
        p.monoColor = c;
        p.TMColor = c;
        FilterParamRecord r{};
        ASSERT_TRUE(setUiFromParams(r, p));
        EXPECT_EQ(r.monoColor.model, int(c.spec()));
        // Padding has to be zero because records are also compared byte by byte.
        EXPECT_EQ(r.monoColor.padding[0] | r.monoColor.padding[1], 0);
        ProcessParams back;
        setParamsFromUi(r, back);
        EXPECT_EQ(back.monoColor, c) << c.name().toStdString();
        EXPECT_EQ(back.monoColor.spec(), c.spec());
        EXPECT_EQ(back.TMColor, c);
    }
}

// Base64 keeps the field in plain ASCII, so names with accents or other scripts come back whole.
// An empty path is stored as the bare prefix.
TEST(FilterParams, PathRoundTripsThroughTheRecord)
{
    const QString paths[] = {
        QString(),
        QStringLiteral("osfile:///home/u/Texturen/Grüße – 木目.png"),
        QStringLiteral("zipframe://Wood/oak.jpg"),
    };
    for (const QString& path : paths) {
        ProcessParams p;
        p.texturePath = path;
        FilterParamRecord r{};
        ASSERT_TRUE(setUiFromParams(r, p));
        EXPECT_EQ(std::strncmp(r.texturePath, "base64:", 7), 0);
        ProcessParams back;
        setParamsFromUi(r, back);
        EXPECT_EQ(back.texturePath, path);
    }

    // A field holding plain UTF-8 without the prefix is read as it is.
    FilterParamRecord r = defaultRecord();
    const QByteArray plain = QStringLiteral("osfile:///tmp/ä.png").toUtf8();
    // The extra byte is the zero that QByteArray keeps behind its data; it ends the path whatever
    // the field held before.
    std::memcpy(r.texturePath, plain.constData(), plain.size() + 1);
    ProcessParams p;
    setParamsFromUi(r, p);
    EXPECT_EQ(p.texturePath, QStringLiteral("osfile:///tmp/ä.png"));
}

TEST(FilterParams, PathThatDoesNotFitIsRefused)
{
    // "base64:" and 4 x 254 Base64 characters fill 1023 bytes: 762 bytes of path fit, 763 do not.
    ProcessParams fits;
    fits.texturePath = QString(762, QLatin1Char('a'));
    FilterParamRecord r{};
    QString error;
    ASSERT_TRUE(setUiFromParams(r, fits, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(std::strlen(r.texturePath), 1023u);
    ProcessParams back;
    setParamsFromUi(r, back);
    EXPECT_EQ(back.texturePath, fits.texturePath);

    ProcessParams tooLong;
    // One byte more starts another group of four characters: 7 + 4 x 255 = 1027, too many for 1023
    // and the closing zero.
    tooLong.texturePath = QString(763, QLatin1Char('a'));
    tooLong.TScale = 1.5f;
    EXPECT_FALSE(setUiFromParams(r, tooLong, &error));
    EXPECT_TRUE(error.contains("too long")) << error.toStdString();
    EXPECT_EQ(r.TScale, 150); // the other fields are still filled
    // The record still held the path of 762 characters from the first call, so an empty result
    // shows that a refused path clears the field and does not leave the old one.
    setParamsFromUi(r, back);
    EXPECT_TRUE(back.texturePath.isEmpty());   // never a cut, different path
    EXPECT_FALSE(setUiFromParams(r, tooLong)); // the message is optional
}

// Without a zero byte in the field, reading it as a C string would run on into the bytes behind
// it. The search must stop at the end of the field; both the conversion and the tree writer then
// treat the path as empty.
TEST(FilterParams, UnterminatedPathFieldGivesEmptyPath)
{
    FilterParamRecord r = defaultRecord();
    std::memset(r.texturePath, 'a', sizeof r.texturePath);
    r.showDialog = 0; // no zero byte right after the field either
    r.hostParams = 'b';
    ProcessParams p;
    // An old value that has to be replaced, not kept, when the field cannot be read.
    p.texturePath = "old";
    LogCapture log;
    setParamsFromUi(r, p);
    EXPECT_TRUE(p.texturePath.isEmpty());
    ASSERT_EQ(log.panels().size(), 1u);
    EXPECT_TRUE(log.panels()[0].text.contains("not terminated"));

    Zenfa::ParamTree tree;
    writeFilterParams(r, tree);
    EXPECT_EQ(tree.size(), 12u);
    // Makes the test fail if the path item is missing, since the check inside the loop would then
    // never run.
    bool seen = false;
    for (const auto& i : tree)
        if (i.second.get<std::string>("n") == "kZIm") {
            EXPECT_EQ(i.second.get<std::string>("v"), "");
            seen = true;
        }
    EXPECT_TRUE(seen);
}

// Numbers go out as the record's own integers, without scaling, so TScale 150 is written as "150".
// Colours are written as names with two digits a channel, which drops the alpha value 0x80 given
// here.
TEST(FilterParams, WriterItemsOrderAndTypes)
{
    FilterParamRecord r = defaultRecord();
    r.monoColorUse = 1;
    r.TScale = 150;
    r.TRotate = -30;
    r.useColor = 40;
    r.kIn = 120;
    r.colorPow = 25;
    r.ru = 50;
    r.Sv_x = -12;
    r.Sv_y = 99;
    colorToRecord(QColor(0x12, 0xab, 0xef, 0x80), r.monoColor);
    Zenfa::ParamTree tree;
    writeFilterParams(r, tree);

    struct Expected {
        const char* key;
        const char* type;
        const char* value;
    } expected[] = {
        {"kZuM", "bool", "true"},    {"kZMC", "TEXT", "#12abef"}, {"kZSc", "long", "150"},
        {"kZRo", "long", "-30"},     {"kZuT", "long", "40"},      {"kZTC", "TEXT", "#808000"},
        {"kZIm", "TEXT", "base64:"}, {"kZkI", "long", "120"},     {"kZCP", "long", "25"},
        {"kZRu", "long", "50"},      {"kZSx", "long", "-12"},     {"kZSy", "long", "99"},
    };
    // Stops the test on a wrong count, as the loop below uses the position in the tree as an index
    // into expected.
    ASSERT_EQ(tree.size(), 12u);
    std::size_t i = 0;
    for (const auto& child : tree) {
        EXPECT_EQ(child.first, "z");
        EXPECT_EQ(child.second.get<std::string>("n"), expected[i].key);
        EXPECT_EQ(child.second.get<std::string>("t"), expected[i].type) << expected[i].key;
        EXPECT_EQ(child.second.get<std::string>("v"), expected[i].value) << expected[i].key;
        EXPECT_EQ(child.second.get<int>("f"), 0);
        ++i;
    }
}

// Both records start with the same filler, so bytes that belong to neither conversion are equal
// and memcmp can cover the whole record. Reading no items must leave exactly what default
// parameters give.
TEST(FilterParams, EmptyTreeGivesDefaultRecord)
{
    FilterParamRecord r = filled(0x5C);
    readFilterParams(r, Zenfa::ParamTree());
    FilterParamRecord expected = filled(0x5C);
    ASSERT_TRUE(setUiFromParams(expected, ProcessParams()));
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
    EXPECT_EQ(r.kIn, 100);
    EXPECT_EQ(r.colorPow, 10);
    EXPECT_EQ(r.TScale, 100);
    EXPECT_EQ(r.ru, 33);
}

// The hexadecimal key is the four ASCII codes of its letters, the first in the highest byte: 6B is
// k, 5A is Z, 75 is u and 4D is M. Limits are applied to the numbers in record units, so 5000
// becomes 200, while the light has no limits and keeps -1234.
TEST(FilterParams, ReaderResetsThenReadsAndClamps)
{
    FilterParamRecord r = defaultRecord();
    r.TRotate = 77; // left over from an earlier run: reset first
    r.useColor = 50;
    const Zenfa::ParamTree tree = treeOf({
        item("kZSc", "150"),
        item("0x6B5A754D", "true"), // kZuM as hexadecimal key text
        item("kZkI", "5000"),
        item("kZCP", "-3"),
        item("kZRu", "34"),
        item("kZSx", "-1234"),
        item("kZSy", "12"),
        item("kZzz", "1"),
    });
    LogCapture log;
    readFilterParams(r, tree);
    EXPECT_TRUE(log.panels().empty()); // an unknown key is ignored silently
    EXPECT_EQ(r.TScale, 150);
    EXPECT_EQ(r.monoColorUse, 1);
    EXPECT_EQ(r.kIn, 200);
    EXPECT_EQ(r.colorPow, 0);
    EXPECT_EQ(r.ru, 34);
    EXPECT_EQ(r.Sv_x, -1234);
    EXPECT_EQ(r.Sv_y, 12);
    EXPECT_EQ(r.TRotate, 0);
    EXPECT_EQ(r.useColor, 0);
    ProcessParams p;
    setParamsFromUi(r, p);
    EXPECT_EQ(p.TScale, 1.5f);
    EXPECT_EQ(p.ru, 1.02f);

    const struct {
        const char* key;
        const char* value;
        std::int32_t FilterParamRecord::*field;
        std::int32_t expected;
    } clamps[] = {
        {"kZSc", "500", &FilterParamRecord::TScale, 200},
        {"kZSc", "0", &FilterParamRecord::TScale, 10},
        {"kZRo", "-999", &FilterParamRecord::TRotate, -180},
        {"kZRo", "181", &FilterParamRecord::TRotate, 180},
        {"kZuT", "101", &FilterParamRecord::useColor, 100},
        {"kZRu", "-1", &FilterParamRecord::ru, 0},
    };
    for (const auto& c : clamps) {
        // The record is reused without cleaning, because a read first resets the fields to their
        // defaults.
        readFilterParams(r, treeOf({item(c.key, c.value)}));
        EXPECT_EQ(r.*c.field, c.expected) << c.key << " " << c.value;
    }
}

// The other trees here name their items "z"; with "y" the item must still be found through its
// key.
TEST(FilterParams, ReaderIgnoresTheItemName)
{
    FilterParamRecord r{};
    readFilterParams(r, treeOf({item("kZRo", "12")}, "y"));
    EXPECT_EQ(r.TRotate, 12);
}

// An item that cannot be read costs one message and leaves its field at the default, and reading
// goes on with the next. A number beyond 32 bits is skipped, not clamped: kIn stays at 100 and
// does not become 200. A path must fit into 1023 characters and contain no zero byte, which would
// cut it short; the length 3 is given because the literal would otherwise end at that zero.
TEST(FilterParams, BadValuesAreLoggedAndSkipped)
{
    Zenfa::ParamTree noValue;
    noValue.put("n", "kZSc");
    const Zenfa::ParamTree tree = treeOf({
        item("kZRo", "forty"),
        noValue,
        item("kZuM", "maybe"),
        item("kZkI", "99999999999"), // beyond 32 bits
        item("kZIm", std::string(1024, 'x')),
        item("kZIm", std::string("a\0b", 3)),
        item("kZuT", "25"),
    });
    FilterParamRecord r{};
    LogCapture log;
    readFilterParams(r, tree);
    const auto lines = log.panels();
    // Stops here on another count, since lines and keys are walked with the same index. Messages
    // must come in the order of the items.
    ASSERT_EQ(lines.size(), 6u);
    const char* keys[] = {"kZRo", "kZSc", "kZuM", "kZkI", "kZIm", "kZIm"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].kind, QtCriticalMsg);
        EXPECT_TRUE(lines[i].text.startsWith("ptree_error caught, ")) << lines[i].text.toStdString();
        EXPECT_TRUE(lines[i].text.endsWith(QString(", key = %1\n").arg(keys[i])))
            << lines[i].text.toStdString();
    }
    EXPECT_EQ(r.TRotate, 0);
    EXPECT_EQ(r.TScale, 100);
    EXPECT_EQ(r.monoColorUse, 0);
    EXPECT_EQ(r.kIn, 100);
    EXPECT_STREQ(r.texturePath, "base64:");
    EXPECT_EQ(r.useColor, 25); // items after bad ones are still read
}

// The prefix and 1016 characters make 1023, which with the closing zero fill the field of 1024
// bytes exactly. The text is copied as it stands, without decoding.
TEST(FilterParams, LongestPathTextIsCopiedWhole)
{
    const std::string text = "base64:" + std::string(1016, 'Q');
    FilterParamRecord r{};
    readFilterParams(r, treeOf({item("kZIm", text)}));
    EXPECT_EQ(std::string(r.texturePath), text);
}

// One item has a value but no key and the other is empty altogether. With no key to report, the
// message ends after the equals sign, and no exception may reach the caller.
TEST(FilterParams, ItemWithoutKeyIsLoggedAndSkipped)
{
    Zenfa::ParamTree noKey;
    noKey.put("v", "5");
    Zenfa::ParamTree nothing;
    FilterParamRecord r{};
    LogCapture log;
    EXPECT_NO_THROW(readFilterParams(r, treeOf({item("kZRo", "12"), noKey, nothing, item("kZuT", "9")})));
    EXPECT_EQ(r.TRotate, 12);
    EXPECT_EQ(r.useColor, 9); // read after the bad items
    const auto lines = log.panels();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.kind, QtCriticalMsg);
        EXPECT_TRUE(line.text.startsWith("ptree_error caught, ")) << line.text.toStdString();
        EXPECT_TRUE(line.text.endsWith(", key = \n")) << line.text.toStdString();
    }
}

// Hexadecimal digits may be of either case. A name that is not known replaces the default dark
// yellow with the invalid colour, unlike an unknown model number in a record, which gives the
// default.
TEST(FilterParams, ColourNames)
{
    FilterParamRecord r{};
    readFilterParams(r, treeOf({item("kZMC", "#0a0B0c"), item("kZTC", "no such colour")}));
    EXPECT_EQ(colorFromRecord(r.monoColor, Qt::black), QColor(10, 11, 12));
    EXPECT_EQ(r.TMColor.model, 0); // the toolkit's invalid colour
}

TEST(FilterParams, RecordTreeRecordRoundTrip)
{
    ProcessParams p;
    p.monoColorUse = true;
    p.monoColor = QColor(10, 20, 30, 40); // alpha is lost in the name
    p.kIn = 1.37f;
    p.colorPow = 6.5f;
    p.TScale = 0.42f;
    p.TRotate = -170;
    p.useColor = 88;
    p.TMColor = QColor::fromRgba64(0x1234, 0x5678, 0x9abc); // 16-bit detail is lost in the name
    p.Sv_x = 0.61;
    p.Sv_y = -0.29;
    p.ru = 2.4f;
    p.texturePath = QStringLiteral("osfile:///data/ñ/texture 1.jpg");
    // Both this record and the one read back start from 0x11, so the bytes that neither function
    // writes agree in the final memcmp.
    FilterParamRecord r = filled(0x11);
    ASSERT_TRUE(setUiFromParams(r, p));

    Zenfa::ParamTree tree;
    writeFilterParams(r, tree);
    FilterParamRecord back = filled(0x11);
    readFilterParams(back, tree);

    // The record that should come back: equal to the first except for the colours, which pass
    // through names of eight bits a channel. 0x1234 keeps its high byte 0x12, and the alpha value
    // 40 returns to opaque.
    FilterParamRecord expected = r;
    colorToRecord(QColor(10, 20, 30), expected.monoColor);
    colorToRecord(QColor(0x12, 0x56, 0x9a), expected.TMColor);
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);

    ProcessParams q;
    setParamsFromUi(back, q);
    EXPECT_EQ(q.texturePath, p.texturePath);
    EXPECT_EQ(q.monoColor, QColor(10, 20, 30));
    EXPECT_EQ(q.TRotate, -170);
    // 0.61 is stored as 61 and divided in float on the way back, so it does not return as the
    // original double.
    EXPECT_EQ(q.Sv_x, double(61.0f / 100.0f));
}

// Each case changes a default record one way, on one side only or on both, and says whether the
// two records still ask for the same result.
TEST(FilterParams, EqualityFollowsTheModeAndTheTint)
{
    using Change = void (*)(ProcessParams&);
    // A case holds two functions that change default parameters, one for either side. Lambdas
    // without captures convert to such plain function pointers.
    const struct {
        const char* what;
        Change left;
        Change right;
        bool equal;
    } cases[] = {
        {"defaults", [](ProcessParams&) {}, [](ProcessParams&) {}, true},
        {"brightness", [](ProcessParams& p) { p.kIn = 1.1f; }, [](ProcessParams&) {}, false},
        {"deepness in mono mode",
         [](ProcessParams& p) {
             // Mono mode is set on both sides, so the strength is the only difference left.
             p.monoColorUse = true;
             p.colorPow = 2.0f;
         },
         [](ProcessParams& p) { p.monoColorUse = true; }, false},
        {"mode", [](ProcessParams& p) { p.monoColorUse = true; }, [](ProcessParams&) {}, false},
        {"mono mode ignores the texture fields",
         [](ProcessParams& p) {
             // With a mono colour no texture is drawn, so differences in the fields that describe
             // the texture, its tint, light and repetition must not count.
             p.monoColorUse = true;
             p.TScale = 0.5f;
             p.TRotate = 90;
             p.useColor = 40;
             p.TMColor = Qt::red;
             p.Sv_x = 0.5;
             p.ru = 2.0f;
             p.texturePath = QStringLiteral("zipframe://Stone/Slate.png");
             p.TMode = 2;
         },
         [](ProcessParams& p) { p.monoColorUse = true; }, true},
        {"mono colour in mono mode",
         [](ProcessParams& p) {
             // The counterpart of the case above: the mono colour counts in this mode, and the
             // next case shows that it does not count in texture mode.
             p.monoColorUse = true;
             p.monoColor = Qt::blue;
         },
         [](ProcessParams& p) { p.monoColorUse = true; }, false},
        {"mono colour in texture mode", [](ProcessParams& p) { p.monoColor = Qt::blue; },
         [](ProcessParams&) {}, true},
        {"repetition", [](ProcessParams& p) { p.TMode = 1; }, [](ProcessParams&) {}, false},
        {"scale", [](ProcessParams& p) { p.TScale = 0.5f; }, [](ProcessParams&) {}, false},
        {"angle", [](ProcessParams& p) { p.TRotate = -1; }, [](ProcessParams&) {}, false},
        {"tint strength", [](ProcessParams& p) { p.useColor = 1; }, [](ProcessParams&) {}, false},
        {"tint colour without a tint", [](ProcessParams& p) { p.TMColor = Qt::red; }, [](ProcessParams&) {},
         true},
        {"tint colour with a tint",
         [](ProcessParams& p) {
             // With a strength of 30 the tint colour matters; at strength 0, as in the case
             // before, it has no effect and is ignored.
             p.useColor = 30;
             p.TMColor = Qt::red;
         },
         [](ProcessParams& p) { p.useColor = 30; }, false},
        {"light within 1e-12", [](ProcessParams& p) { p.Sv_x = 0.3 + 0.9e-12; },
         [](ProcessParams& p) { p.Sv_x = 0.3; }, true},
        {"light beyond 1e-12", [](ProcessParams& p) { p.Sv_y = 0.3 + 2e-12; },
         [](ProcessParams& p) { p.Sv_y = 0.3; }, false},
        {"light NaN on both sides",
         [](ProcessParams& p) { p.Sv_x = std::numeric_limits<double>::quiet_NaN(); },
         [](ProcessParams& p) { p.Sv_x = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"warping", [](ProcessParams& p) { p.ru = 1.0f; }, [](ProcessParams&) {}, false},
        {"warping NaN on both sides",
         [](ProcessParams& p) { p.ru = std::numeric_limits<float>::quiet_NaN(); },
         [](ProcessParams& p) { p.ru = std::numeric_limits<float>::quiet_NaN(); }, false},
        {"brightness NaN in mono mode",
         [](ProcessParams& p) {
             p.monoColorUse = true;
             // NaN is not equal to itself, so settings that contain one in a compared field never
             // match, not even a copy of themselves.
             p.kIn = std::numeric_limits<float>::quiet_NaN();
         },
         [](ProcessParams& p) {
             p.monoColorUse = true;
             p.kIn = std::numeric_limits<float>::quiet_NaN();
         },
         false},
        {"texture path", [](ProcessParams& p) { p.texturePath = QStringLiteral("osfile:///a.png"); },
         [](ProcessParams&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessParams a, b;
        c.left(a);
        c.right(b);
        // Checked in both orders and through operator!= as well, so the comparison must be
        // symmetric and the two operators must agree.
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}
