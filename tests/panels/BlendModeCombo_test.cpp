// The blend-mode combo of the property panels: its rows, texts and hints, and its updates in place.

#include "panels/BlendModeCombo.h"

#include "compositing/BlendModes.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// The rows of a combo: the code of each mode item, 0 for a separator.
std::vector<int> rows(const QComboBox& combo)
{
    std::vector<int> out;
    for (int i = 0; i < combo.count(); ++i) {
        const QVariant d = combo.itemData(i, Qt::UserRole);
        out.push_back(d.isValid() ? d.toInt() : 0);
    }
    return out;
}

const std::vector<int> kFullList = {1,  0,  2,  3,  0,  10, 11, 12, 13, 14, 0,  20, 21, 22, 23, 24, 0,
                                    30, 31, 32, 34, 33, 35, 36, 0,  40, 41, 42, 43, 0,  51, 52, 53, 54};

TEST(FillBlendModeCombo, EffectListHas31Rows)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, false, true, 2);
    std::vector<int> expected(kFullList.begin() + 2, kFullList.end());
    expected.erase(expected.begin() + 1); // no Dissolve
    EXPECT_EQ(combo.count(), 31);
    EXPECT_EQ(rows(combo), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.property("typeTag").toInt(), 5);
    EXPECT_EQ(combo.maxVisibleItems(), 31);
}

TEST(FillBlendModeCombo, FullListWithItemTextsAndHints)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, true, false, 3);
    EXPECT_EQ(combo.count(), 34);
    EXPECT_EQ(rows(combo), kFullList);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.property("typeTag").toInt(), 3);
    EXPECT_EQ(combo.maxVisibleItems(), 34);
    for (int i = 0; i < combo.count(); ++i) {
        const int code = rows(combo)[i];
        if (code == 0)
            continue;
        EXPECT_EQ(combo.itemText(i), BlendModeDisplayName(code));
        EXPECT_EQ(combo.itemData(i, Qt::UserRole + 1).toString(), BlendModeHint(code));
        EXPECT_TRUE(combo.itemIcon(i).isNull());
    }
    // Vivid Light before Linear Light.
    EXPECT_EQ(combo.itemText(20), QStringLiteral("Vivid Light"));
    EXPECT_EQ(combo.itemText(21), QStringLiteral("Linear Light"));
}

TEST(FillBlendModeCombo, UpdatesInPlace)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, true, false, 3);

    // Pass Through dropped: only the first two rows go.
    FillBlendModeCombo(&combo, false, false, 3);
    EXPECT_EQ(rows(combo), std::vector<int>(kFullList.begin() + 2, kFullList.end()));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.property("typeTag").toInt(), 1);

    // Pass Through back, with its hint, and Dissolve dropped: 3 is gone, so index 0 is selected.
    FillBlendModeCombo(&combo, true, true, 3);
    std::vector<int> expected = kFullList;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(rows(combo), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemData(0, Qt::UserRole + 1).toString(), BlendModeHint(1));
    EXPECT_EQ(combo.property("typeTag").toInt(), 7);
    EXPECT_EQ(combo.maxVisibleItems(), 33);

    // Dissolve back after Normal.
    FillBlendModeCombo(&combo, true, false, 3);
    EXPECT_EQ(rows(combo), kFullList);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.itemData(3, Qt::UserRole + 1).toString(), BlendModeHint(3));
}

TEST(FillBlendModeCombo, SameCompositionOnlyChangesTheSelection)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, false, 31);
    QSignalSpy spy(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    ASSERT_TRUE(spy.isValid());
    FillBlendModeCombo(&combo, false, 31);
    EXPECT_EQ(spy.count(), 0);
    const std::vector<int> before = rows(combo);

    // Another mode on the same list: selected, with the signal.
    FillBlendModeCombo(&combo, false, false, 54);
    EXPECT_EQ(rows(combo), before);
    EXPECT_EQ(rows(combo)[combo.currentIndex()], 54);
    EXPECT_EQ(spy.count(), 1);
    // A mode the list lacks selects the first row.
    FillBlendModeCombo(&combo, false, false, 99);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 2);
    FillBlendModeCombo(nullptr, false, 2);
}

TEST(FillBlendModeCombo, AComboFilledByOthersIsRebuilt)
{
    app();
    QComboBox combo;
    combo.addItem(QStringLiteral("stranger"));
    FillBlendModeCombo(&combo, false, 2);
    EXPECT_EQ(rows(combo), std::vector<int>(kFullList.begin() + 2, kFullList.end()));
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace
