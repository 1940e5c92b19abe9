/*
 * Checks the element type codes, channel ids, channel bit sets and log category against fixed
 * expected values. Most tests walk a local table and print the failing entry, so a new case is one
 * more row. The text form of a set is written into settings and not returned, so its test runs the
 * code through a settings group on an in-memory backend and then looks into the backend's map.
 */
#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"

#include "frame/Settings.h"
#include "frame/SettingsGroup.h"

#include <QMap>
#include <QMetaType>
#include <QVariant>
#include <gtest/gtest.h>

using namespace Zenfa::DataStorage;

namespace {

// A backend that only remembers what was written.
class MemorySettings : public Zenfa::ISettings {
public:
    void clear() override { values.clear(); }
    void sync() override {}
    int status() const override { return 0; }
    bool isWritable() const override { return true; }
    // No current group is kept here, so a group's name has to arrive as part of the key, as in
    // "Channels/Set".
    QString group() const override { return QString(); }
    bool hasKeys() const override { return !values.isEmpty(); }
    QStringList allKeys() const override { return values.keys(); }
    void setValue(const QString& key, const QVariant& value) override { values[key] = value; }
    QVariant value(const QString& key, const QVariant& def) const override { return values.value(key, def); }
    void remove(const QString& key) override { values.remove(key); }
    bool contains(const QString& key) const override { return values.contains(key); }

    // Public so that a test can inspect the stored entries directly, without going back through
    // the settings group.
    QMap<QString, QVariant> values;
};

} // namespace

TEST(ElementTypes, SizesAndFullScales)
{
    // The codes 1, 3 and 255 are their own byte size and have no full scale. Just outside that
    // range, 0 and 256 give size 0, as does the unknown negative code -5.
    struct Case {
        int type;
        uint32_t size;
        double full;
    } const cases[] = {
        {TypeU8, 1, 255.0}, {TypeU16, 2, 65535.0}, {TypeFloat, 4, 1.0}, {TypeDouble, 8, 1.0}, {1, 1, 0.0},
        {3, 3, 0.0},        {255, 255, 0.0},       {0, 0, 0.0},         {-5, 0, 0.0},         {256, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elementSize(c.type), c.size) << c.type;
        EXPECT_EQ(fullScale(c.type), c.full) << c.type;
    }
    static_assert(sizeof(ElementType<TypeU16>) == 2 && sizeof(ElementType<TypeDouble>) == 8, "");
}

TEST(ChannelIds, NamesOfEveryId)
{
    // The position in the array is the id, so the order matters: "Alpha" stands at 13 and
    // "(UserType0)" at 17.
    const char* const names[] = {"(None)",      "Gray",        "Red",         "Green",       "Blue",
                                 "Cyan",        "Magenta",     "Yellow",      "Black",       "L",
                                 "A",           "B",           "Indexed",     "Alpha",       "Mask",
                                 "Selection",   "Extra",       "(UserType0)", "(UserType1)", "(UserType2)",
                                 "(UserType3)", "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)"};
    for (uint32_t id = 0; id < 25; ++id)
        EXPECT_STREQ(channelIdName(id), names[id]) << id;
    // 25 is the first id past the names, 31 the last that fits a 32-bit set, 32 the first that
    // doesn't, and the last value is the largest uint32_t.
    for (uint32_t id : {25u, 31u, 32u, 4294967295u})
        EXPECT_STREQ(channelIdName(id), "(wrong channel id)") << id;
}

TEST(ChannelIds, EveryNameGivesItsIdBack)
{
    // Id 0 is left out because unrecognised text also gives 0, so a match there would prove
    // nothing.
    for (uint32_t id = 1; id < 25; ++id)
        EXPECT_EQ(channelIdFromName(QString::fromLatin1(channelIdName(id))), id) << channelIdName(id);
}

TEST(ChannelIds, NamesAreJudgedOnTheirFirstCharacters)
{
    // A short prefix decides, and the fallback isn't always the first name: "A" alone is 10 but
    // "Ax" is 13, and "Bla" is 8 while "Bx" is 4. User types need a digit from 0 to 7 but not the
    // closing bracket. Case counts, and a leading space isn't skipped.
    struct Case {
        const char* text;
        uint32_t id;
    } const cases[] = {
        {"Alpha", 13},    {"A", 10},           {"Ax", 13},         {"Black", 8},       {"Blue", 4},
        {"B", 11},        {"Bx", 4},           {"Bla", 8},         {"Gray", 1},        {"Green", 3},
        {"G", 3},         {"Magenta", 6},      {"Mask", 14},       {"M", 14},          {"Cxyz", 5},
        {"Extra", 16},    {"Indexed", 12},     {"L", 9},           {"Red", 2},         {"Selection", 15},
        {"Yellow", 7},    {"(UserType7)", 24}, {"(UserType0", 17}, {"(UserType8)", 0}, {"(None)", 0},
        {"(UserType", 0}, {"(usertype1)", 0},  {"red", 0},         {"alpha", 0},       {"", 0},
        {"Z", 0},         {" Red", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelIdFromName(QString::fromLatin1(c.text)), c.id) << '"' << c.text << '"';
}

TEST(ChannelSets, NamedSetsHoldTheirIds)
{
    EXPECT_EQ(GraySet, channelBit(ChannelGray));
    EXPECT_EQ(RgbSet, channelBit(2) | channelBit(3) | channelBit(4));
    EXPECT_EQ(CmykSet, channelBit(5) | channelBit(6) | channelBit(7) | channelBit(8));
    EXPECT_EQ(LabSet, channelBit(9) | channelBit(10) | channelBit(11));
    EXPECT_EQ(IndexedSet, channelBit(12));
    EXPECT_EQ(ColorChannelsSet, GraySet | RgbSet | CmykSet | LabSet | IndexedSet);
    EXPECT_EQ(NonColorChannelsSet, channelBit(13) | channelBit(14) | channelBit(15) | channelBit(16));
    EXPECT_EQ(RgbAlphaSet, RgbSet | channelBit(ChannelAlpha));
    // A bit past the 32-bit set must come out as an empty set; a plain shift by 32 would be
    // undefined in C++.
    EXPECT_EQ(channelBit(32), 0u);
}

TEST(ChannelSets, ColourModelCodesCountSubsetsOfOneModel)
{
    // Non-colour bits are ignored, and what remains must lie within one model. Gray with Alpha
    // gives 1, Gray with Red gives 0, and bit 8 alone is enough for 3.
    const struct {
        ChannelSet set;
        int model;
    } cases[] = {
        {0, 0},
        {channelBit(ChannelAlpha), 0},
        {GraySet | channelBit(ChannelAlpha), 1},
        {GraySet | channelBit(ChannelRed), 0},
        {RgbSet, 2},
        {channelBit(ChannelGreen) | channelBit(ChannelAlpha) | channelBit(14), 2},
        {CmykSet, 3},
        {channelBit(8), 3},
        {LabSet, 4},
        {channelBit(10) | channelBit(11), 4},
        {IndexedSet, 5},
        {IndexedSet | channelBit(ChannelRed), 0},
        {channelBit(ChannelRed) | channelBit(5), 0},
        {channelBit(9) | channelBit(4), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelSetColorModel(c.set), c.model) << std::hex << c.set;
}

TEST(ChannelSets, TextFormJoinsNamesInAscendingOrder)
{
    // Each set bit adds one name, lowest bit first: 0x201C has bits 2, 3, 4 and 13. Bits without a
    // name still add their error text.
    struct Case {
        ChannelSet set;
        const char* text;
    } const cases[] = {
        {0x201C, "Red|Green|Blue|Alpha"},
        {GraySet | 0x80000000u, "Gray|(wrong channel id)"},
        {0, ""},
        {0x1, "(None)"},
        {0x1E000, "Alpha|Mask|Selection|Extra"},
        {0x01000000, "(UserType7)"},
        {0x02000000, "(wrong channel id)"},
    };
    for (const Case& c : cases) {
        // A fresh backend for each case, so that an entry left by an earlier set can't satisfy the
        // check below.
        MemorySettings backend;
        Zenfa::SettingsGroupRW group(&backend, QStringLiteral("Channels"));
        channelMaskText(c.set, group);
        // The key must exist even for the empty set, which is stored as empty text.
        ASSERT_TRUE(backend.values.contains(QStringLiteral("Channels/Set")))
            << backend.allKeys().join(',').toStdString();
        const QVariant v = backend.values.value(QStringLiteral("Channels/Set"));
        // Checked apart from the text, because toString() would also convert a number.
        EXPECT_EQ(v.type(), QVariant::String);
        EXPECT_EQ(v.toString().toStdString(), c.text) << std::hex << c.set;
    }
}

TEST(ChannelSets, TravelAsTheirOwnMetaType)
{
    // Looked up by name first: qMetaTypeId below can itself register the type and would hide a
    // missing registration.
    const int id = QMetaType::type("Zenfa::DataStorage::ChannelSet");
    ASSERT_NE(id, int(QMetaType::UnknownType));
    EXPECT_EQ(id, qMetaTypeId<ChannelSet>());
    const QVariant v = QVariant::fromValue<ChannelSet>(RgbAlphaSet);
    EXPECT_EQ(v.value<ChannelSet>(), RgbAlphaSet);
    // Touch the library so that its registration runs even if nothing else here did.
    EXPECT_STREQ(channelIdName(0), "(None)");
}

TEST(StorageLog, CategoryIsLibDs)
{
    EXPECT_STREQ(dataStorageLog().categoryName(), "lib.ds");
    // Equal addresses show that repeated calls return one shared category object.
    EXPECT_EQ(&dataStorageLog(), &dataStorageLog());
}
