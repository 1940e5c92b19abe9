// The shared colour set: one live set while holders exist, its settings round trip through the
// real settings file, hostile stored values, the rules of the custom slots, and a set outliving
// the application object.

#include "application/ZenfaApplication.h"
#include "pixels/ColorExchange.h"
#include "support/AppEnvironment.h"
#include "support/ColorValues.h"
#include "widgets/ColorSet.h"

#include <QColor>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::ColorSet;

using vftest::rgbValue;

// Fixture for tests that start and end ZenfaApplication themselves, often several times. The
// settings file stays the same within a test, so a later application reads what an earlier one
// left behind.
class ColorSetTest : public ::testing::Test {
protected:
    // Written before any test body creates its application, so the setting is already in place
    // when the application starts.
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }

    // The user's settings file as another reader sees it.
    QVariant stored(const QString& key) const
    {
        // Each call opens its own QSettings on the file, independent of the application's. A
        // missing key comes back as an invalid QVariant, which the tests use to tell an absent
        // value from a stored zero or empty string.
        QSettings file(env.settingsFile(), QSettings::NativeFormat);
        return file.value(QStringLiteral("Components/SharedColorSet/") + key);
    }
    QStringList storedKeys() const
    {
        QSettings file(env.settingsFile(), QSettings::NativeFormat);
        file.beginGroup(QStringLiteral("Components/SharedColorSet/customColors"));
        return file.allKeys();
    }

    // A member, so it outlives the applications created inside the test bodies.
    vftest::AppEnvironment env;
};

TEST_F(ColorSetTest, OneLiveSetWhileHeldAndAFreshOneAfterwards)
{
    ZenfaApplication app;
    std::shared_ptr<ColorSet> first = ColorSet::instance();
    // While first holds the set, every call returns the same object.
    EXPECT_EQ(ColorSet::instance(), first);
    EXPECT_EQ(first->customColors().size(), 25u);
    first->setForegroundColor(rgbValue(0.25f, 0.5f, 0.75f));
    const ColorSet* old = first.get();
    // Drops the last holder. The raw pointer old does not keep the set alive, so the next
    // instance() call has to make a new one and read its values from the settings.
    first.reset();
    std::shared_ptr<ColorSet> second = ColorSet::instance();
    // A new object (the old address may be reused, so compare what it read).
    Q_UNUSED(old);
    EXPECT_TRUE(second->foreground().isEqual(rgbValue(0.25f, 0.5f, 0.75f), false));
}

// Nothing but the NoInternet setting has been stored here, so the set falls back to black on white
// and to empty slots. A drawed value of 0 marks a slot as empty.
TEST_F(ColorSetTest, DefaultsWithoutStoredValues)
{
    ZenfaApplication app;
    auto set = ColorSet::instance();
    EXPECT_TRUE(set->foreground().isEqual(ColorExchange(QColor(Qt::black)), false));
    EXPECT_TRUE(set->background().isEqual(ColorExchange(QColor(Qt::white)), false));
    for (const ColorSet::CustomColor& slot : set->customColors()) {
        EXPECT_EQ(slot.drawed, 0u);
        EXPECT_TRUE(slot.name.isEmpty());
        EXPECT_TRUE(slot.color.isEqual(rgbValue(0, 0, 0), false));
    }
}

TEST_F(ColorSetTest, KeysRoundTripThroughTheSettingsFile)
{
    {
        ZenfaApplication app;
        // Declared after app and so destroyed before it at the closing brace. That order matters:
        // the values are saved while the application still exists.
        auto set = ColorSet::instance();
        set->setForegroundColor(rgbValue(1.0f, 0.5f, 0.0f));
        set->setBackgroundColor(rgbValue(0.0f, 0.25f, 1.0f));
        set->setCustomColor(2, rgbValue(1.0f, 0.0f, 0.0f));
        set->setCustomColor(24, rgbValue(0.0f, 0.0f, 1.0f, 0.5f));
    }
    // The keys count from 1 and the slots from 0, so slot 2 is stored under customColors/3 and
    // slot 24 under customColors/25.
    EXPECT_EQ(stored(QStringLiteral("customColors/3/drawed")).toUInt(), 0xFFFF0000u);
    // No name was ever given, yet a filled slot still writes the key. Only its presence is
    // checked.
    EXPECT_TRUE(stored(QStringLiteral("customColors/3/name")).isValid());
    // Alpha 0.5 becomes 128 in eight bits, as 127.5 rounds up.
    EXPECT_EQ(stored(QStringLiteral("customColors/25/drawed")).toUInt(), QColor(0, 0, 255, 128).rgba());
    // Empty slots leave only their drawed key.
    EXPECT_EQ(stored(QStringLiteral("customColors/1/drawed")).toUInt(), 0u);
    EXPECT_FALSE(stored(QStringLiteral("customColors/1/name")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("customColors/1/colorSpace")).isValid());
    {
        // A second application and a new set, so these values can only come from the file.
        ZenfaApplication app;
        auto set = ColorSet::instance();
        EXPECT_TRUE(set->foreground().isEqual(rgbValue(1.0f, 0.5f, 0.0f), false));
        EXPECT_TRUE(set->background().isEqual(rgbValue(0.0f, 0.25f, 1.0f), false));
        EXPECT_EQ(set->customColors()[2].drawed, 0xFFFF0000u);
        EXPECT_TRUE(set->customColors()[2].color.isEqual(rgbValue(1.0f, 0.0f, 0.0f), false));
        EXPECT_TRUE(set->customColors()[24].color.isEqual(rgbValue(0.0f, 0.0f, 1.0f, 0.5f), false));
    }
}

TEST_F(ColorSetTest, AnEmptiedSlotForgetsItsOlderKeys)
{
    {
        ZenfaApplication app;
        auto set = ColorSet::instance();
        // The first of three runs: fill the slot and save it, empty it in the second, then read
        // what remains in the third.
        set->setCustomColor(0, rgbValue(0.0f, 1.0f, 0.0f));
    }
    {
        ZenfaApplication app;
        auto set = ColorSet::instance();
        // Attached after the slot was loaded, so it counts only the change below.
        QSignalSpy changed(set.get(), &ColorSet::customChanged);
        set->setCustomColor(0, ColorExchange(QColor(Qt::transparent)));
        ASSERT_EQ(changed.count(), 1);
        // Emptied, but the value itself is kept in memory.
        EXPECT_EQ(set->customColors()[0].drawed, 0u);
        // Within this run drawed alone tells that the slot is empty, and color still holds the
        // green.
        EXPECT_TRUE(set->customColors()[0].color.isEqual(rgbValue(0.0f, 1.0f, 0.0f), false));
    }
    // Read after the second set has saved. The slot's older colour key must be gone, or the next
    // run would load the green again.
    EXPECT_FALSE(stored(QStringLiteral("customColors/1/colorSpace")).isValid());
    ZenfaApplication app;
    auto set = ColorSet::instance();
    EXPECT_TRUE(set->customColors()[0].color.isEqual(rgbValue(0, 0, 0), false));
}

TEST_F(ColorSetTest, ForegroundAndBackgroundIgnoreAlpha)
{
    ZenfaApplication app;
    auto set = ColorSet::instance();
    QSignalSpy fore(set.get(), &ColorSet::foregroundChanged);
    QSignalSpy back(set.get(), &ColorSet::backgroundChanged);
    // The defaults are black and white, so these two calls differ from the current colours in
    // alpha only and must not signal.
    set->setForegroundColor(rgbValue(0, 0, 0, 0.25f));
    set->setBackgroundColor(rgbValue(1, 1, 1, 0.0f));
    EXPECT_EQ(fore.count(), 0);
    EXPECT_EQ(back.count(), 0);
    // A change in a colour component does signal, once for each of the two.
    set->setForegroundColor(rgbValue(0.5f, 0, 0));
    set->setBackgroundColor(rgbValue(0.5f, 0, 0));
    EXPECT_EQ(fore.count(), 1);
    EXPECT_EQ(back.count(), 1);
}

TEST_F(ColorSetTest, CustomSlotRules)
{
    ZenfaApplication app;
    auto set = ColorSet::instance();
    QSignalSpy changed(set.get(), &ColorSet::customChanged);
    // One call to setCustomColor with its expected outcome. The steps build on each other, since
    // each starts from the slot as the previous one left it, so their order cannot be changed.
    struct Step {
        int index;
        ColorExchange color;
        bool signalled;
        uint32_t drawed; // of the slot after the step (index 5 unless out of range)
    };
    const ColorExchange transparent{QColor(Qt::transparent)};
    const std::vector<Step> steps = {
        {5, transparent, false, 0u},                                       // empty stays empty
        {5, rgbValue(1, 0, 0), true, 0xFFFF0000u},                         // filled
        {5, rgbValue(1, 0, 0), false, 0xFFFF0000u},                        // same colour
        {5, rgbValue(1, 0, 0, 0.5f), true, QColor(255, 0, 0, 128).rgba()}, // other alpha: updated
        {5, rgbValue(1, 0, 0, 0.5f), false, QColor(255, 0, 0, 128).rgba()},
        {-1, rgbValue(0, 1, 0), false, QColor(255, 0, 0, 128).rgba()}, // ignored
        {25, rgbValue(0, 1, 0), false, QColor(255, 0, 0, 128).rgba()},
        {5, rgbValue(0, 1, 0, 0.0f), true, 0u}, // alpha 0 empties
        {5, rgbValue(0, 1, 0, 0.0f), false, 0u},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared for each step, so the count is 0 or 1 for that call alone.
        changed.clear();
        set->setCustomColor(steps[i].index, steps[i].color);
        EXPECT_EQ(changed.count(), steps[i].signalled ? 1 : 0);
        if (steps[i].signalled) {
            // The signal carries the slot's index counted from 0, unlike the keys in the settings.
            EXPECT_EQ(changed.first().first().toInt(), steps[i].index);
        }
        // Slot 5 is read after every step. For the indexes -1 and 25, just outside the valid 0 to
        // 24, this shows that the call did not touch it.
        EXPECT_EQ(set->customColors()[5].drawed, steps[i].drawed);
    }
}

TEST_F(ColorSetTest, HostileStoredValuesLoadAsDefaultsOrAsRead)
{
    const QString nan = QStringLiteral("nan");
    struct Entry {
        const char* key;
        QString value;
    };
    // The key numbers are one above the slot indexes checked below. In slots 0 to 2 drawed is
    // negative, too large for 32 bits or no number at all. Slots 3 and 4 have a valid drawed but
    // an unknown kind or a NaN component.
    const std::vector<Entry> entries = {
        {"ForegroundColor/colorSpace", QStringLiteral("seven")},
        {"BackgroundColor/colorSpace", QStringLiteral("2")},
        {"BackgroundColor/R", nan},
        {"customColors/1/drawed", QStringLiteral("-5")},
        {"customColors/1/colorSpace", QStringLiteral("2")},
        {"customColors/2/drawed", QStringLiteral("99999999999999")},
        {"customColors/3/drawed", QStringLiteral("lots")},
        {"customColors/4/drawed", QString::number(0xFF00FF00u)},
        {"customColors/4/colorSpace", QStringLiteral("99")},
        {"customColors/5/drawed", QString::number(0xFF00FF00u)},
        {"customColors/5/colorSpace", QStringLiteral("2")},
        {"customColors/5/G", nan},
    };
    for (const Entry& e : entries)
        env.setUserSetting(QStringLiteral("Components/SharedColorSet/") + QLatin1String(e.key), e.value);
    // Created after all entries are written, so the set loads them on its first use.
    ZenfaApplication app;
    auto set = ColorSet::instance();
    // A kind that is no number falls back to the default colour.
    EXPECT_TRUE(set->foreground().isEqual(ColorExchange(QColor(Qt::black)), false));
    // NaN components come back as the reader gives them; they never compare equal.
    EXPECT_TRUE(std::isnan(set->background().component(0)));
    // Each of the three unreadable drawed values makes the slot empty.
    for (int i : {0, 1, 2})
        EXPECT_EQ(set->customColors()[size_t(i)].drawed, 0u) << i;
    // The two parts of a slot load separately: drawed keeps its stored green although the unknown
    // kind 99 turns the colour into the transparent default.
    EXPECT_EQ(set->customColors()[3].drawed, 0xFF00FF00u);
    EXPECT_TRUE(set->customColors()[3].color.isEqual(ColorExchange(QColor(Qt::transparent)), false));
    EXPECT_TRUE(std::isnan(set->customColors()[4].color.component(1)));
    // A NaN slot can still be replaced and emptied.
    QSignalSpy changed(set.get(), &ColorSet::customChanged);
    set->setCustomColor(4, rgbValue(0, 0, 1));
    set->setCustomColor(4, ColorExchange(QColor(Qt::transparent)));
    // One signal for replacing the NaN colour and one for emptying the slot.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ColorSetTest, ASetOutlivingTheApplicationSavesNothing)
{
    // Declared outside the inner block, so the set is still held when the application ends.
    std::shared_ptr<ColorSet> set;
    {
        ZenfaApplication app;
        set = ColorSet::instance();
        set->setForegroundColor(rgbValue(0.5f, 0.5f, 0.5f));
    }
    // The set is destroyed here with no application alive, and the grey set above is never
    // written. In the round-trip test the set goes first and its values are stored.
    set.reset();
    EXPECT_FALSE(stored(QStringLiteral("ForegroundColor/colorSpace")).isValid());
    ZenfaApplication app;
    // A new application therefore starts from the default black.
    EXPECT_TRUE(ColorSet::instance()->foreground().isEqual(ColorExchange(QColor(Qt::black)), false));
}

} // namespace
